// The area projectiles that build effects of their own for each object
// they reach, by its side or by time.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameStatic.h"
#include "projectiles/ExpansionAreaKindsSupport.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "res/TkResRef.h"

using namespace ExpansionAreaKinds;

// ---- Effects of the area's own ----

CExpansionAreaSideBased::CExpansionAreaSideBased(SHORT nRadius, LONG nDefaultDuration)
    : CExpansionProjectileArea(256), m_nDefaultDuration(nDefaultDuration) {
    // The base is built with a radius of 256 and then overwritten here, so the value handed to
    // this constructor is the one that counts.
    m_nRadius = nRadius;
}

// Turns one reached object into one delivery projectile. Each successful ShareGameObject has to be
// paired with a Release, so every early return below gives back exactly what was shared by then.
// Subclasses supply only AddOwnEffects; the sharing, duration, payload and firing stay here.
void CExpansionAreaSideBased::ApplyToTarget(LONG nId) {
    CGameObject* pObject = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
    if (pObject == nullptr) return;
    if ((pObject->GetObjectType() & TYPE_CREATURE_LIKE) == 0) {
        Release(nId);
        return;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        pSprite->m_posLast = pSprite->m_pos;
    }
    CGameObject* pSource = ShareGameObject(m_sourceId, CGameObjectArray::SHARE_ONCE);
    // A source that is gone or not creature-like ends the hit with no payload either. The inner
    // null test is needed because only a source that was found may be released.
    if (pSource == nullptr || (pSource->GetObjectType() & TYPE_CREATURE_LIKE) == 0) {
        if (pSource != nullptr) Release(m_sourceId);
        Release(nId);
        return;
    }
    // On a client the own effects are only noted: the host's copy gives
    // them, and it flies without the payload that tells the level.
    const LONG nLevel = SessionGuest() ? -1 : PayloadLevel(TRUE);
    // A level of 5 gives 35 and a level of 10 gives 70. The test is >= 0, so a level of 0 yields a
    // duration of 0 rather than the default; only a negative level, such as the guest's -1,
    // selects the default.
    const LONG nDuration = nLevel >= 0 ? 7 * nLevel : m_nDefaultDuration;
    CProjectile* pDelivery = NewDelivery();
    // The return value of AddOwnEffects decides the fate of the whole delivery. On FALSE the
    // payload copies are not added either, so an object on neither side receives nothing, and the
    // unfired projectile is still owned here and must be deleted.
    if (AddOwnEffects(pDelivery, pSource, pObject, nDuration)) {
        AddPayloadCopies(pDelivery);
        FireDelivery(pDelivery, nId, *pObject->GetPos());
    } else {
        delete pDelivery;
    }
    // Both shares are held until now because the effects are built from pSource and the target
    // position is read through pObject.
    Release(m_sourceId);
    Release(nId);
}

namespace {

constexpr SHORT SIDE_AREA_RADIUS = 600;

// The pair of effects the side areas give: the opcode and its icon, the
// same side past magic resistance.
void GiveWithIcon(CProjectile* pDelivery, CGameObject* pSource, WORD nOpcode, LONG nIcon, LONG nDuration, BYTE nPower,
                  BOOL bBypass) {
    const DWORD d = static_cast<DWORD>(nDuration);
    Give(pDelivery, OwnEffect(pSource, nOpcode, 2, 0, d, nPower, 0, bBypass));
    Give(pDelivery, OwnEffect(pSource, OPCODE_ICON, 0, nIcon, d, nPower, 0, bBypass));
}

}  // namespace

CExpansionAreaChant::CExpansionAreaChant() : CExpansionAreaSideBased(300, 70) { SetCentre(*this, "Area1X", "EFF_P99"); }

// Ignores the level-based duration: the effects last 70 whatever the payload says. A target on
// neither side returns FALSE, which makes ApplyToTarget discard the delivery.
BOOL CExpansionAreaChant::AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject,
                                        LONG /*nDuration*/) {
    constexpr DWORD CHANT_DURATION = 70;
    if (SameSide(pSource, pObject)) {
        Give(pDelivery, OwnEffect(pSource, OPCODE_CHANT, 1, 0, CHANT_DURATION, 2, 0, TRUE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_ICON, 0, 18, CHANT_DURATION, 2, 0, TRUE));
        return TRUE;
    }
    if (OpposingSide(pSource, pObject)) {
        Give(pDelivery, OwnEffect(pSource, OPCODE_CHANT_BAD, 1, 0, CHANT_DURATION, 2, 0, FALSE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_ICON, 0, 33, CHANT_DURATION, 2, 0, FALSE));
        return TRUE;
    }
    return FALSE;
}

CExpansionAreaSideEffect244::CExpansionAreaSideEffect244() : CExpansionAreaSideBased(SIDE_AREA_RADIUS, 35) {
    SetCentre(*this, "Area1X", "EFF_P99");
}

// The same side gets opcode 244 past resistance, the opposing side 245 without the bypass. With a
// level of 10 both last 70; the default of 35 equals what a level of 5 would give.
BOOL CExpansionAreaSideEffect244::AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject,
                                                LONG nDuration) {
    if (SameSide(pSource, pObject)) {
        GiveWithIcon(pDelivery, pSource, 244, 62, nDuration, 3, TRUE);
        return TRUE;
    }
    if (OpposingSide(pSource, pObject)) {
        GiveWithIcon(pDelivery, pSource, 245, 33, nDuration, 3, FALSE);
        return TRUE;
    }
    return FALSE;
}

CExpansionAreaSideEffect249::CExpansionAreaSideEffect249() : CExpansionAreaSideBased(SIDE_AREA_RADIUS, 49) {
    SetCentre(*this, "Area1X", "EFF_P99");
}

// Same pattern as the 244 area with opcodes 249 and 250 at power 4. The default of 49 is the
// duration a level of 7 would give.
BOOL CExpansionAreaSideEffect249::AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject,
                                                LONG nDuration) {
    if (SameSide(pSource, pObject)) {
        GiveWithIcon(pDelivery, pSource, 249, 64, nDuration, 4, TRUE);
        return TRUE;
    }
    if (OpposingSide(pSource, pObject)) {
        GiveWithIcon(pDelivery, pSource, 250, 33, nDuration, 4, FALSE);
        return TRUE;
    }
    return FALSE;
}

CExpansionAreaAbjura::CExpansionAreaAbjura() : CExpansionAreaSideBased(300, 63) {
    SetCentre(*this, "AbjuraX", "ARE_M20");
}

// Unlike the other side-based areas, this one compares the two alignments for exact equality
// instead of asking for sides, and it returns TRUE in both branches. The payload copies therefore
// go to every creature-like target it handles.
BOOL CExpansionAreaAbjura::AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject,
                                         LONG nDuration) {
    constexpr WORD OPCODE_ABJURATION = 238;
    const DWORD d = static_cast<DWORD>(nDuration);
    if (pSource->GetAIType()->m_nAlign == pObject->GetAIType()->m_nAlign) {
        Give(pDelivery, OwnEffect(pSource, OPCODE_THAC0, 2, 0, d, 5, 0, TRUE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_DAMAGE_MOD, 2, 0, d, 5, 0, TRUE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_ATTACKS, 1, 0, d, 5, 0, TRUE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_ABJURATION, 2, 0, d, 5, 0, TRUE));
    } else {
        Give(pDelivery, OwnEffect(pSource, OPCODE_THAC0, 1, 0, d, 5, 0, TRUE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_ABJURATION, 1, 0, d, 5, 0, TRUE));
    }
    return TRUE;
}

CExpansionAreaDFogDamage::CExpansionAreaDFogDamage() : CExpansionProjectileArea(256) {
    m_nRadius = 200;
    SetCentre(*this, "DFogX", "RNG_M01");
    SetSpreadAnimation("DFogR");
    SetSpreadBlend(1);
    SetSpreadRandomSequence(1);
    SetSpreadMaxFlames(20);
    SetLingerAnimation("DFogA");
    SetLingerBlend(1);
    SetLingerSound("ARE_M02");
    SetLingerWander(1);
    SetLingerRandomSequence(1);
    SetPeriod(10);
    SetHitInterval(2);
    SetDuration(1500);
}

// Harm falls on counts 1, 11, 21, 31 and so on: 4, then 8, then 16 from the third time onward. A
// count of 0, or one such as 12, gives 0, which the caller reads as no harm this time.
LONG CExpansionAreaDFogDamage::HarmAt(LONG t) {
    if (t % 10 != 1) return 0;
    return t == 1 ? 4 : t == 11 ? 8 : 16;
}

// Does its own sharing instead of using the side-based class, taking the source first and the
// target second. Each exit releases whichever of the two were obtained.
void CExpansionAreaDFogDamage::ApplyToTarget(LONG nId) {
    CGameObject* pSource = ShareGameObject(m_sourceId, CGameObjectArray::SHARE_ONCE);
    if (pSource == nullptr) return;
    CGameObject* pObject = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
    if (pObject == nullptr) {
        Release(m_sourceId);
        return;
    }
    if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) {
        Release(nId);
        Release(m_sourceId);
        return;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        pSprite->m_posLast = pSprite->m_pos;
    }
    CProjectile* pDelivery = NewDelivery();
    // The payload copies go in before the harm is worked out, so they are delivered on every hit,
    // including those where HarmAt returns 0.
    AddPayloadCopies(pDelivery);
    // find is used so that looking up an object with no entry does not insert one. A missing entry
    // counts as 0 and so does no harm.
    auto it = m_insideCounts.find(nId);
    const LONG nHarm = HarmAt(it != m_insideCounts.end() ? it->second : 0);
    // Damage and the strength and dexterity losses come together: at count 11 the target takes 8
    // harm plus -2 to each for 7, while at count 12 it gets only the payload.
    if (nHarm != 0) {
        Give(pDelivery, OwnEffect(pSource, static_cast<WORD>(CGameEffect::OPCODE_DAMAGE), nHarm, 0x10000, 0, 6, 0,
                                  FALSE, CGameEffect::TIMING_PERMANENT));
        Give(pDelivery, OwnEffect(pSource, OPCODE_STR, -2, 0, 7, 6, 1, FALSE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_DEX, -2, 0, 7, 6, 1, FALSE));
    }
    FireDelivery(pDelivery, nId, *pObject->GetPos());
    Release(nId);
    Release(m_sourceId);
}
