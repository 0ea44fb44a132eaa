/*
 * Builds area projectiles on top of CExpansionProjectileArea: some only load a table of values
 * through Configure, others replace one step of the base's work. Ids gathered in range go to
 * ApplyToTargets, where many areas pick among them, and from there to ApplyToTarget, which puts
 * effects on a delivery projectile for one object. Areas with their own AIUpdate decide themselves
 * when that happens and when they remove themselves. Objects are reached by id through Share, and
 * a pointer that is not null has to be given back with Release, also on the early ways out.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameStatic.h"
#include "res/TkResRef.h"
#include "projectiles/ExpansionProjectileArea.h"

namespace {

// The two cutoffs leave a middle band: m_nEA from 0 to 30 counts as good, 200 and above as evil,
// and 31 to 199 as neither.
constexpr BYTE GOOD_CUTOFF = 30;
constexpr BYTE EVIL_CUTOFF = 200;
// What the creature-like objects share in their type codes.
constexpr BYTE TYPE_CREATURE_LIKE = 0x31;

BOOL IsGood(BYTE n) { return n <= GOOD_CUTOFF; }
BOOL IsEvil(BYTE n) { return n >= EVIL_CUTOFF; }
// TRUE only for two good or two evil objects. Two objects of the middle band, say 128 and 128, are
// not on the same side even though their values are equal.
BOOL SameSide(CGameObject* a, CGameObject* b) {
    const BYTE x = a->GetAIType()->m_nEA;
    const BYTE y = b->GetAIType()->m_nEA;
    return (IsGood(x) && IsGood(y)) || (IsEvil(x) && IsEvil(y));
}
// This is not the negation of SameSide: for 30 and 200 it is TRUE, but for 100 and 200 both
// functions return FALSE, so callers have a third case to handle.
BOOL OpposingSide(CGameObject* a, CGameObject* b) {
    const BYTE x = a->GetAIType()->m_nEA;
    const BYTE y = b->GetAIType()->m_nEA;
    return (IsGood(x) && IsEvil(y)) || (IsEvil(x) && IsGood(y));
}

// The remainder runs from 0 to nSize - 1 and the added 1 shifts it: with nSize 4 a remainder of 3
// gives 4. nSize must not be zero, as it is the divisor.
LONG Roll(LONG nSize) { return WinRand() % nSize + 1; }

// The values a configured area's constructor sets; null names stay empty.
struct SAreaValues {
    SHORT nRadius;
    const char* szCentre;
    const char* szCentreSound;
    const char* szSpread;
    // Both spread settings are read only when szSpread is given; without a name their values have
    // no effect.
    BYTE bSpreadRandom;
    LONG nMaxFlames;  // 0: the block's own
    const char* szLinger;
    const char* szLingerSound;
    // These three are handed on even when szLinger is null, unlike the spread settings.
    BYTE bWander, bLingerRandom, bPlayOnce;
    LONG nBaseChance;  // 0: the block's own
    // Period comes before hit interval; the rows below differ mainly in which of the two is 10 and
    // which 10000.
    LONG nPeriod, nHitInterval, nDuration;
    // One switch for the centre, spread and linger animations together; they cannot be blended
    // separately through the table.
    BYTE bBlend;
};

// Copies a table into the area's blocks. A null name or a zero limit or chance skips its setter,
// so the value from the base constructor survives; Configure can therefore not be used to set
// those to zero or to clear a name.
void Configure(CExpansionProjectileArea& a, const SAreaValues& c) {
    a.m_nRadius = c.nRadius;
    if (c.szCentre != nullptr) {
        a.SetCentreAnimation(c.szCentre);
        // Blending is asked for only after an animation has been set on the same block, here and
        // for spread and linger below.
        if (c.bBlend) a.SetCentreBlend(1);
    }
    if (c.szCentreSound != nullptr) a.SetCentreSound(c.szCentreSound);
    if (c.szSpread != nullptr) {
        a.SetSpreadAnimation(c.szSpread);
        if (c.bBlend) a.SetSpreadBlend(1);
        a.SetSpreadRandomSequence(c.bSpreadRandom);
        if (c.nMaxFlames != 0) a.SetSpreadMaxFlames(c.nMaxFlames);
    }
    if (c.szLinger != nullptr) {
        a.SetLingerAnimation(c.szLinger);
        if (c.bBlend) a.SetLingerBlend(1);
    }
    if (c.szLingerSound != nullptr) a.SetLingerSound(c.szLingerSound);
    a.SetLingerWander(c.bWander);
    a.SetLingerRandomSequence(c.bLingerRandom);
    a.SetLingerPlayOnce(c.bPlayOnce);
    if (c.nBaseChance != 0) a.SetLingerBaseChance(c.nBaseChance);
    a.SetPeriod(c.nPeriod);
    // The countdown is not part of the table: each area that goes through here gets 0.
    a.SetCountdown(0);
    a.SetHitInterval(c.nHitInterval);
    a.SetDuration(c.nDuration);
}

// An effect built as the areas' own: sourced at the source, target type 2,
// probability 100, dispellable, and with bBypass past magic resistance.
CGameEffect* OwnEffect(CGameObject* pSource, WORD nOpcode, LONG nParam1, LONG nParam2, DWORD nDuration, BYTE nPower,
                       DWORD nSave, BOOL bBypass, DWORD nTiming = CGameEffect::TIMING_DURATION) {
    ITEM_EFFECT cEntry;
    // The whole entry is zeroed before ClearItemEffect so that no field starts out indeterminate,
    // whatever that call itself writes.
    memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
    CGameEffect::ClearItemEffect(&cEntry, nOpcode);
    cEntry.targetType = 2;
    cEntry.spellLevel = nPower;
    cEntry.effectAmount = nParam1;
    cEntry.dwFlags = nParam2;
    // Bit 0x1 makes the effect dispellable and bit 0x2 lets it past magic resistance, so bypassing
    // effects carry 0x3 and the others 0x1.
    const WORD nFlags = static_cast<WORD>(bBypass ? 0x3 : 0x1);
    // Two values share one word: the timing in the low byte and the flags in the high byte. With
    // bBypass the flags add 0x300, without it 0x100, so a timing above 0xFF would run into the
    // flags.
    cEntry.durationType = static_cast<WORD>(nTiming | (nFlags << 8));
    cEntry.duration = nDuration;
    cEntry.probabilityUpper = 100;
    cEntry.probabilityLower = 0;
    cEntry.savingThrow = nSave;
    const POINT ptNone = {-1, -1};
    CGameEffect* p = CGameEffect::CreateFromItemEffect(&cEntry, ptNone, -1, ptNone);
    // The creation call was told nothing about the source, so its position and id are written in
    // afterwards. Both pointers are tested: a failed creation returns null to the caller, and an
    // effect without a source object is still returned.
    if (p != nullptr && pSource != nullptr) {
        p->m_source = pSource->m_pos;
        p->m_sourceId = pSource->GetId();
    }
    return p;
}

// Takes the null that OwnEffect may return, so callers can nest the two calls without a test of
// their own; a failed effect is left out and the rest of the delivery goes on.
void Give(CProjectile* pDelivery, CGameEffect* pEffect) {
    if (pEffect != nullptr) pDelivery->AddEffectIfHost(pEffect);
}

constexpr WORD OPCODE_CHANT = 131;
constexpr WORD OPCODE_CHANT_BAD = 137;
// For this opcode the icon number travels in nParam2 and nParam1 stays 0.
constexpr WORD OPCODE_ICON = 142;
constexpr WORD OPCODE_STR = 44;
constexpr WORD OPCODE_DEX = 15;
constexpr WORD OPCODE_DAMAGE_MOD = 73;
constexpr WORD OPCODE_ATTACKS = 1;
constexpr WORD OPCODE_THAC0 = 54;

}  // namespace

// ---- The configured areas ----

#define QV_CONFIGURED_AREA(NAME, ...)                            \
    NAME::NAME() : CExpansionProjectileArea(256) {               \
        static constexpr SAreaValues VALUES = {__VA_ARGS__};     \
        Configure(*this, VALUES);                                \
    }
// Rows with a null spread name also carry 0 for its random flag and flame limit. Where a spread is
// named the limit is 13 (CloudK, IPlagu, SCloud) or 26 (DFog). SStone is the exception in two
// ways: it uses the same animation for centre and linger, and its last value 0 leaves both
// unblended.
QV_CONFIGURED_AREA(CExpansionAreaAStorm, 200, "AStormX", nullptr, nullptr, 0, 0, "AStormA", "ARE_M04", 0, 1, 1, 250,
                   10, 10000, 45, 1)
QV_CONFIGURED_AREA(CExpansionAreaCloudK, 150, "CloudKX", "RNG_M01", "CloudKR", 1, 13, "CloudKA", "ARE_M02", 1, 1, 0,
                   500, 10, 10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaEntang, 200, "EntangX", nullptr, nullptr, 0, 0, "EntangA", "ARE_P01", 1, 1, 0, 450,
                   10, 10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaFStorm, 250, "FStormX", "EFF_P45", nullptr, 0, 0, "FStormA", "ARE_P03", 1, 1, 0, 250,
                   10, 10000, 100, 1)
QV_CONFIGURED_AREA(CExpansionAreaGrease, 100, "GreaseX", "EFF_M31b", nullptr, 0, 0, "GreaseA", "ARE_M01", 1, 1, 0,
                   1000, 10, 10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaIStorm, 200, "IStormX", nullptr, nullptr, 0, 0, "IStormA", "ARE_M04", 1, 1, 0, 250,
                   10, 10000, 100, 1)
QV_CONFIGURED_AREA(CExpansionAreaIPlagu, 250, "IPlaguX", "RNG_P01", "IPlaguR", 1, 13, "IPlaguA", "ARE_P02", 1, 1, 0,
                   250, 10, 10, 1500, 1)
QV_CONFIGURED_AREA(CExpansionAreaDFog, 250, "DFogX", "RNG_M01", "DFogR", 1, 26, "DFogA", "ARE_M02", 1, 1, 0, 500, 10,
                   10, 2000, 1)
QV_CONFIGURED_AREA(CExpansionAreaPFire, 60, "PFireX", "EFF_P45", nullptr, 0, 0, "PFireA", "ARE_P03", 1, 1, 0, 750, 10,
                   10000, 100, 1)
QV_CONFIGURED_AREA(CExpansionAreaSStone, 150, "SStoneA", "EFF_P48", nullptr, 0, 0, "SStoneA", "ARE_P04", 1, 1, 0, 500,
                   10, 10, 1200, 0)
QV_CONFIGURED_AREA(CExpansionAreaSCloud, 100, "SCloudX", "RNG_M01", "SCloudR", 1, 13, "SCloudA", "ARE_M02", 1, 1, 0,
                   1000, 10, 10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaWeb, 150, "WebX", "EFF_M19", nullptr, 0, 0, "WebA", "ARE_M03", 1, 1, 0, 450, 10, 10,
                   1500, 1)
#undef QV_CONFIGURED_AREA

CExpansionAreaFireba::CExpansionAreaFireba() : CExpansionProjectileArea(256) {
    // The spread "FirebaR" is limited to 20 flames, and all three linger flags are on: it wanders,
    // picks a random sequence and plays once.
    static constexpr SAreaValues VALUES = {200,       "FirebaX", "RNG_M03", "FirebaR", 1,  20, "FirebaA", nullptr,
                                           1,         1,         1,         250,       10000, 10, 45,        1};
    Configure(*this, VALUES);
    // Configure does not touch anything about travel, so these settings can neither be overwritten
    // by it nor come from the table.
    SetTravelAnimation(CResRef("FirebaT"));
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_06");
    m_drawOptions.SetFlagBit9(1);
}

CExpansionAreaSSSwar::CExpansionAreaSSSwar() : CExpansionProjectileArea(256) {
    // There is a spread with at most 26 flames but no linger; the zeros after the null names
    // switch the linger flags off and leave its base chance alone.
    static constexpr SAreaValues VALUES = {250, "SSSwarX", "RNG_M02", "SSSwarR", 1,     26, nullptr, nullptr,
                                           0,   0,         0,         0,         10000, 10, 45,      1};
    Configure(*this, VALUES);
    SetTravelAnimation(CResRef("SSSwarT"));
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_18");
    m_drawOptions.SetFlagBit9(1);
}

CExpansionAreaFSeeds::CExpansionAreaFSeeds() : CExpansionProjectileArea(256) {
    // Only the centre is configured, with the smallest radius in these tables after PFire's 60.
    static constexpr SAreaValues VALUES = {70, "FSeedsX", "EFF_P45", nullptr, 0,     0,  nullptr, nullptr,
                                           0,  0,         0,         0,       10000, 10, 45,      1};
    Configure(*this, VALUES);
    SetTravelAnimation(CResRef("MagicStn"));
    m_nSequenceMode = 16;
}

// ---- Effects of the area's own ----

CExpansionAreaSideBased::CExpansionAreaSideBased(SHORT nRadius, LONG nDefaultDuration)
    : CExpansionProjectileArea(256), m_nDefaultDuration(nDefaultDuration) {
    // The radius is assigned here and not through the base constructor, which gets 256 as in the
    // configured areas.
    m_nRadius = nRadius;
}

// Gives one creature-like object the effects chosen by the subclass plus copies of the payload.
// The subclass decides through the result of AddOwnEffects: on FALSE the target gets nothing at
// all, not even the payload.
void CExpansionAreaSideBased::ApplyToTarget(LONG nId) {
    CGameObject* pObject = Share(nId);
    if (pObject == nullptr) return;
    // The mask is met by one shared bit, so the sprite test that follows is a narrower one and
    // guards the cast.
    if ((pObject->GetObjectType() & TYPE_CREATURE_LIKE) == 0) {
        Release(nId);
        return;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        pSprite->m_posLast = pSprite->m_pos;
    }
    // When the caster stands in its own area the same id is shared twice, which is why the end
    // releases both ids without comparing them.
    CGameObject* pSource = Share(m_sourceId);
    if (pSource == nullptr || (pSource->GetObjectType() & TYPE_CREATURE_LIKE) == 0) {
        // A source of the wrong type has been shared and must be released; a null one has not. The
        // target is held in both cases.
        if (pSource != nullptr) Release(m_sourceId);
        Release(nId);
        return;
    }
    const LONG nLevel = PayloadLevel(TRUE);
    // Seven per level, so level 5 gives 35. Level 0 gives 0 and does not fall back: only a
    // negative level selects the default from the constructor.
    const LONG nDuration = nLevel >= 0 ? 7 * nLevel : m_nDefaultDuration;
    CProjectile* pDelivery = NewDelivery();
    // Own effects go in before the payload copies, and the delivery is not used again once
    // FireDelivery has it.
    if (AddOwnEffects(pDelivery, pSource, pObject, nDuration)) {
        AddPayloadCopies(pDelivery);
        FireDelivery(pDelivery, nId, *pObject->GetPos());
    } else {
        // A delivery that is never fired still belongs to this method, so it is deleted here.
        delete pDelivery;
    }
    Release(m_sourceId);
    Release(nId);
}

namespace {

constexpr SHORT SIDE_AREA_RADIUS = 600;

// Takes the base type, so the areas below that do not derive from CExpansionAreaSideBased use it
// as well; it turns centre blending on each time.
void SetCentre(CExpansionProjectileArea& a, const char* szAnimation, const char* szSound) {
    a.SetCentreAnimation(szAnimation);
    a.SetCentreSound(szSound);
    a.SetCentreBlend(1);
}

// The pair of effects the side areas give: the opcode and its icon, the
// same side past magic resistance.
void GiveWithIcon(CProjectile* pDelivery, CGameObject* pSource, WORD nOpcode, LONG nIcon, LONG nDuration, BYTE nPower,
                  BOOL bBypass) {
    // The duration is not negative here: it is either seven times a level of at least 0 or a
    // positive default.
    const DWORD d = static_cast<DWORD>(nDuration);
    // Both effects get the same duration, power and bypass flag, so the icon is dispelled or
    // resisted under the same settings as the effect it stands for.
    Give(pDelivery, OwnEffect(pSource, nOpcode, 2, 0, d, nPower, 0, bBypass));
    Give(pDelivery, OwnEffect(pSource, OPCODE_ICON, 0, nIcon, d, nPower, 0, bBypass));
}

}  // namespace

// The 70 passed as default duration has no bearing on the area's own effects, which use a constant
// of their own.
CExpansionAreaChant::CExpansionAreaChant() : CExpansionAreaSideBased(300, 70) { SetCentre(*this, "Area1X", "EFF_P99"); }

// Allies of the source get one opcode and opponents another, each with its icon. The level-based
// duration is ignored: a source of level 5 gives 70 here, not 35. An object in the middle band is
// on neither side and ends in FALSE, so its delivery is dropped.
BOOL CExpansionAreaChant::AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject,
                                        LONG /*nDuration*/) {
    constexpr DWORD CHANT_DURATION = 70;
    if (SameSide(pSource, pObject)) {
        Give(pDelivery, OwnEffect(pSource, OPCODE_CHANT, 1, 0, CHANT_DURATION, 2, 0, TRUE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_ICON, 0, 18, CHANT_DURATION, 2, 0, TRUE));
        return TRUE;
    }
    if (OpposingSide(pSource, pObject)) {
        // Opponents keep their magic resistance, as the bypass flag is FALSE; allies get theirs
        // past it.
        Give(pDelivery, OwnEffect(pSource, OPCODE_CHANT_BAD, 1, 0, CHANT_DURATION, 2, 0, FALSE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_ICON, 0, 33, CHANT_DURATION, 2, 0, FALSE));
        return TRUE;
    }
    return FALSE;
}

// The default of 35 equals what level 5 would give.
CExpansionAreaSideEffect244::CExpansionAreaSideEffect244() : CExpansionAreaSideBased(SIDE_AREA_RADIUS, 35) {
    SetCentre(*this, "Area1X", "EFF_P99");
}

// The first number after pSource is the opcode and the second the icon: 244 with icon 62 for the
// same side, 245 with icon 33 for the opposing one, both at power 3.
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

// Radius and centre are as for the previous area; the default of 49 is what level 7 would give.
CExpansionAreaSideEffect249::CExpansionAreaSideEffect249() : CExpansionAreaSideBased(SIDE_AREA_RADIUS, 49) {
    SetCentre(*this, "Area1X", "EFF_P99");
}

// Follows the same pattern as 244 with the pairs 249 and 64 or 250 and 33, at power 4. Neither
// side again means FALSE and no delivery.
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

// The only side-based area here that does not look at sides: it compares m_nAlign for exact
// equality, and always returns TRUE, so each creature-like target gets a delivery with the
// payload.
BOOL CExpansionAreaAbjura::AddOwnEffects(CProjectile* pDelivery, CGameObject* pSource, CGameObject* pObject,
                                         LONG nDuration) {
    constexpr WORD OPCODE_ABJURATION = 238;
    const DWORD d = static_cast<DWORD>(nDuration);
    // A match gives four effects with amount 2, except for the attacks at 1; a mismatch gives two
    // of them with amount 1. All go past magic resistance, whichever branch is taken.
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

// Sets its blocks one by one instead of through Configure, so the countdown and the linger base
// chance remain the base's own.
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

// Harm falls due on counts 1, 11, 21 and so on: 4 at count 1, 8 at 11 and 16 from 21 onwards. The
// counts between them, and 0, give none.
LONG CExpansionAreaDFogDamage::HarmAt(LONG t) {
    if (t % 10 != 1) return 0;
    return t == 1 ? 4 : t == 11 ? 8 : 16;
}

// Delivers the payload on each call, but adds damage and the two ability penalties only when
// HarmAt says so for this object's count. The source is shared first, so each failure after that
// has to release it.
void CExpansionAreaDFogDamage::ApplyToTarget(LONG nId) {
    CGameObject* pSource = Share(m_sourceId);
    if (pSource == nullptr) return;
    CGameObject* pObject = Share(nId);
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
    AddPayloadCopies(pDelivery);
    // Looked up with find, as indexing the map would create an entry. An object without a count is
    // treated as 0, for which HarmAt returns no harm.
    auto it = m_insideCounts.find(nId);
    const LONG nHarm = HarmAt(it != m_insideCounts.end() ? it->second : 0);
    if (nHarm != 0) {
        // Damage is sent with permanent timing and duration 0, while the penalties of -2 use the
        // default timing with duration 7. Only the penalties carry a saving throw value.
        Give(pDelivery, OwnEffect(pSource, static_cast<WORD>(CGameEffect::OPCODE_DAMAGE), nHarm, 0x10000, 0, 6, 0,
                                  FALSE, CGameEffect::TIMING_PERMANENT));
        Give(pDelivery, OwnEffect(pSource, OPCODE_STR, -2, 0, 7, 6, 1, FALSE));
        Give(pDelivery, OwnEffect(pSource, OPCODE_DEX, -2, 0, 7, 6, 1, FALSE));
    }
    FireDelivery(pDelivery, nId, *pObject->GetPos());
    Release(nId);
    Release(m_sourceId);
}

// ---- Areas that choose among the chosen ----

CExpansionAreaDSpell::CExpansionAreaDSpell() : CExpansionProjectileArea(256) {
    m_nRadius = 300;
    SetCentre(*this, "DSpellX", "EFF_M42");
}

// Prices a creature by level: up to 1 costs 1, 2 to 4 cost 2, 5 and 6 cost 10, 7 and 8 cost 20.
// From 9 on the result is -1, meaning it cannot be bought at any budget.
LONG CExpansionAreaDSpell::CostOfLevel(LONG nLevel) {
    if (nLevel <= 1) return 1;
    if (nLevel <= 4) return 2;
    if (nLevel <= 6) return 10;
    if (nLevel <= 8) return 20;
    return -1;
}

// Spends a budget in the order of the list and hands the bought ids to the base. A creature that
// is too dear is passed over without ending the loop: with 12 to spend and levels 6, 8 and 3, the
// first costs 10, the second is skipped at 20, and the third takes the last 2.
void CExpansionAreaDSpell::ApplyToTargets(std::vector<LONG>& aIds) {
    LONG nBudget = m_nFixedBudget;
    // Four rolls give 4 to 80; a positive m_nFixedBudget replaces them.
    if (nBudget <= 0) nBudget = Roll(20) + Roll(20) + Roll(20) + Roll(20);
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = Share(nId);
        if (p == nullptr) continue;
        if (p->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const CDerivedStats& s = static_cast<CGameSprite*>(p)->m_derivedStats;
            // The highest of the three levels counts, not their sum.
            const LONG nLevel = std::max({s.m_nLevel1, s.m_nLevel2, s.m_nLevel3});
            const LONG nCost = CostOfLevel(nLevel);
            // The test for a positive cost is needed: -1 would pass the budget test and then raise
            // the budget when subtracted.
            if (nCost > 0 && nCost <= nBudget) {
                nBudget -= nCost;
                aChosen.push_back(nId);
            }
        }
        // Released only here because s refers into the shared sprite.
        Release(nId);
    }
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

CExpansionAreaPWKill::CExpansionAreaPWKill() : CExpansionProjectileArea(256) {
    m_nRadius = 100;
    SetCentre(*this, "PWKillX", "EFF_M39");
}

// Works like the budget above, but the price is the creature's base hit points. One must be within
// both MOST_HIT_POINTS and what is left: with 20 left, 25 is skipped and a later 15 still fits.
void CExpansionAreaPWKill::ApplyToTargets(std::vector<LONG>& aIds) {
    LONG nBudget = BUDGET;
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = Share(nId);
        if (p == nullptr) continue;
        if (p->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const LONG nHitPoints = static_cast<CGameSprite*>(p)->GetBaseHitPoints();
            if (nHitPoints <= MOST_HIT_POINTS && nHitPoints <= nBudget) {
                nBudget -= nHitPoints;
                aChosen.push_back(nId);
            }
        }
        Release(nId);
    }
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

CExpansionAreaExcludeCaster::CExpansionAreaExcludeCaster(SHORT nRadius) : CExpansionProjectileArea(nRadius) {}

// Changes the caller's list in place and removes the first match only. The test against end() is
// required, as erasing end() is undefined.
void CExpansionAreaExcludeCaster::ApplyToTargets(std::vector<LONG>& aIds) {
    auto it = std::find(aIds.begin(), aIds.end(), m_sourceId);
    if (it != aIds.end()) aIds.erase(it);
    CExpansionProjectileArea::ApplyToTargets(aIds);
}

namespace {

// Whether the object is a creature without the expansion state flag; for
// any other object nothing is known of its flags.
BOOL IsUnflaggedCreature(CGameObject* pObject, DWORD nFlag) {
    // The type test comes first because the cast behind it is valid only for a sprite.
    return pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
           (static_cast<CGameSprite*>(pObject)->m_derivedStats.m_dwExpansionStateFlags & nFlag) == 0;
}

}  // namespace

CExpansionAreaFirstUnflagged::CExpansionAreaFirstUnflagged() : CExpansionProjectileArea(100) {}

// An object that cannot be read stops the choice: nobody is chosen.
void CExpansionAreaFirstUnflagged::ApplyToTargets(std::vector<LONG>& aIds) {
    for (LONG nId : aIds) {
        CGameObject* pObject = Share(nId);
        if (pObject == nullptr) return;
        // The flag is read while the object is held, and the object is released before
        // ApplyToTarget takes its own share.
        const BOOL bChosen = IsUnflaggedCreature(pObject, STATE_FLAG);
        Release(nId);
        if (bChosen) {
            ApplyToTarget(nId);
            return;
        }
    }
}

CExpansionAreaUnflagged::CExpansionAreaUnflagged() : CExpansionProjectileArea(100) {}

// In contrast to the area above, an object that cannot be read is merely skipped, and all
// unflagged creatures are passed on instead of the first.
void CExpansionAreaUnflagged::ApplyToTargets(std::vector<LONG>& aIds) {
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* pObject = Share(nId);
        if (pObject == nullptr) continue;
        if (IsUnflaggedCreature(pObject, STATE_FLAG)) aChosen.push_back(nId);
        Release(nId);
    }
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

// ---- Areas with their own update ----

CExpansionAreaICloud::CExpansionAreaICloud() : CExpansionProjectileArea(256), m_nUpdates(0) {
    m_nRadius = 100;
    SetCentre(*this, "ICloudX", "EFF_M40");
    SetSpreadAnimation("ICloudR");
    SetSpreadBlend(1);
    SetSpreadRandomSequence(1);
    SetSpreadMaxFlames(13);
    SetLingerAnimation("ICloudA");
    SetLingerBlend(1);
    SetLingerSound("ARE_M05");
    SetLingerWander(1);
    SetLingerRandomSequence(1);
    SetLingerBaseChance(1500);
    // Set on the linger block directly.
    m_linger.m_bCloud = 1;
    SetDuration(500);
}

// Replaces the base update altogether. Updates before arrival return early and are not counted, so
// m_nUpdates measures time since arrival.
void CExpansionAreaICloud::AIUpdate() {
    if (IsHeld()) return;
    if (!m_bArrived) {
        if (m_bTravels) {
            TravelStep();
        } else {
            m_pos = m_ptTarget;
            OnArrival();
        }
        return;
    }
    // Three bursts, the middle one applied twice: a target in range throughout is hit four times,
    // once at 200, twice at 300 and once at 400. The sound plays even when nobody is in range.
    if (m_nUpdates == 200 || m_nUpdates == 300 || m_nUpdates == 400) {
        PlaySound(CResRef("ARE_M05a"), FALSE, TRUE);
        std::vector<LONG> aIds;
        CollectInRange(aIds, TRUE);
        const int nTimes = m_nUpdates == 300 ? 2 : 1;
        for (LONG nId : aIds) {
            for (int i = 0; i < nTimes; i++) ApplyToTarget(nId);
        }
    }
    m_nUpdates++;
    // Runs after the burst check, so the burst at 400 happens in the 401st counted update; a
    // duration below 401 would lose it.
    if (--m_nDuration < 1) RemoveSelf();
}

// ---- Bursts on one enemy ----

CExpansionAreaBurst::CExpansionAreaBurst() : CExpansionProjectileArea(256) { m_nRadius = 450; }

// Placed at the source's launch point whatever the point given; it never
// arrives, so no explosion and no arrival sound.
void CExpansionAreaBurst::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                               BYTE /*nVariant*/) {
    // Shares the source by hand because placement depends on it. The order of the tests matters:
    // pGame is used only once it is known not to be null.
    CGameObject* pSource = nullptr;
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pArea == nullptr || pGame == nullptr ||
        pGame->m_cObjectArray.GetShareWaiting(sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        // On failure the projectile destroys itself, so a caller must not touch it after Fire.
        delete this;
        return;
    }
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_pFireArea = pArea;
    // A copy, so adjusting the launch point does not move the source.
    POINT pt = *pSource->GetPos();
    GetLaunchPoint(sourceId, pt, TRUE);
    const SHORT nHeight = GetTargetSize(pSource);
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        // Released before the delete, while this object still exists to make the call.
        Release(sourceId);
        delete this;
        return;
    }
    AddToArea(pArea, pt, nHeight, CGameObject::LIST_FRONT);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // Exact coordinates are scaled by 1024, with y stretched by a further 4/3: 300 becomes 307200
    // as x but 409600 as y. The 64-bit product keeps y * 4096 from overflowing before the
    // division.
    m_ptExact = POINT{pt.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(pt.y) * 4096 / 3)};
    m_pos = pt;
    // The given point is only recorded; the projectile stays at the launch point.
    m_ptTarget = POINT{x, y};
    Release(sourceId);
}

// Does all its work in a single update and removes itself whether or not anyone was hit.
// ApplyToTargets is the step the class-filtered bursts below replace.
void CExpansionAreaBurst::AIUpdate() {
    std::vector<LONG> aIds;
    CollectTargets(aIds);
    ApplyToTargets(aIds);
    RemoveSelf();
}

void CExpansionAreaBurst::CollectTargets(std::vector<LONG>& aIds) { CollectInRange(aIds, FALSE); }

// Applies to the first creature-like object on the side opposing the source, then stops. An object
// that cannot be shared also ends the search, and the source stays held until the loop is over.
void CExpansionAreaBurst::ApplyToTargets(std::vector<LONG>& aIds) {
    CGameObject* pSource = Share(m_sourceId);
    if (pSource == nullptr) return;
    // OpposingSide reads the source's side value, so a source that is not creature-like ends the
    // burst here.
    if ((pSource->GetObjectType() & TYPE_CREATURE_LIKE) == 0) {
        Release(m_sourceId);
        return;
    }
    for (LONG nId : aIds) {
        CGameObject* p = Share(nId);
        if (p == nullptr) break;
        const BOOL bChosen = (p->GetObjectType() & TYPE_CREATURE_LIKE) != 0 && OpposingSide(pSource, p);
        Release(nId);
        if (bChosen) {
            ApplyToTarget(nId);
            break;
        }
    }
    Release(m_sourceId);
}

namespace {

// Keeps the creature-like objects whose class is in the set and every other
// object; FALSE (nothing applied in this pass) when one cannot be had.
BOOL KeepClasses(std::vector<LONG>& aIds, std::initializer_list<BYTE> lClasses) {
    std::vector<LONG> aKept;
    for (LONG nId : aIds) {
        CGameObject* p = CExpansionAreaBurst::ShareObject(nId);
        // Returning before the swap leaves the caller's list as it was.
        if (p == nullptr) return FALSE;
        const BOOL bCreature = (p->GetObjectType() & TYPE_CREATURE_LIKE) != 0;
        const BYTE nClass = p->GetAIType()->GetClass();
        CExpansionAreaBurst::ReleaseObject(nId);
        // An object that is not creature-like is kept here; the burst's own loop drops it later.
        if (!bCreature || std::find(lClasses.begin(), lClasses.end(), nClass) != lClasses.end()) aKept.push_back(nId);
    }
    aIds.swap(aKept);
    return TRUE;
}

}  // namespace

// When the filter fails nothing is applied, and there is no second attempt, since the burst's
// update removes the projectile anyway.
void CExpansionAreaBurstClassA::ApplyToTargets(std::vector<LONG>& aIds) {
    if (KeepClasses(aIds, {2, 6, 7, 8, 9, 10, 12, 16, 17, 18})) CExpansionAreaBurst::ApplyToTargets(aIds);
}

// Classes 9 and 10 are in both sets, so such targets pass either filter.
void CExpansionAreaBurstClassB::ApplyToTargets(std::vector<LONG>& aIds) {
    if (KeepClasses(aIds, {4, 9, 10, 13, 15})) CExpansionAreaBurst::ApplyToTargets(aIds);
}

// ---- The aura ----

CExpansionAreaCasterAura::CExpansionAreaCasterAura() : CExpansionProjectileArea(256), m_nUpdates(0) {
    m_nRadius = 250;
}

// Follows its source and touches each creature-like object other than the source at most once,
// until the source is dead or gone.
void CExpansionAreaCasterAura::AIUpdate() {
    if (IsHeld()) return;
    // The counter is raised first, so the first update already does a check, followed by one each
    // CHECK_PERIOD updates. The period must be above 1, as a remainder of 1 could not occur
    // otherwise.
    if (++m_nUpdates % CHECK_PERIOD != 1) return;
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    CGameObject* pSource = nullptr;
    // Calls GetShare itself because the result code is needed: SHARED or DENIED means trying again
    // at the next check, while other failures end the aura.
    const BYTE nResult = pGame->m_cObjectArray.GetShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource);
    if (nResult != CGameObjectArray::SUCCESS) {
        // A source that is gone for good would leave the aura in the area for
        // ever, and no game could be saved there again.
        if (nResult != CGameObjectArray::SHARED && nResult != CGameObjectArray::DENIED) RemoveSelf();
        return;
    }
    // Moved before collecting, and also when the source turns out to be dead.
    m_pos = *pSource->GetPos();
    if (pSource->GetObjectType() == CGameObject::TYPE_SPRITE && !static_cast<CGameSprite*>(pSource)->IsAlive()) {
        Release(m_sourceId);
        RemoveSelf();
        return;
    }
    std::vector<LONG> aIds;
    CollectInRange(aIds, TRUE);
    for (LONG nId : aIds) {
        if (nId == m_sourceId) continue;
        CGameObject* p = Share(nId);
        // Leaves the loop and not the method, so the source is still released below.
        if (p == nullptr) break;
        const BOOL bCreature = (p->GetObjectType() & TYPE_CREATURE_LIKE) != 0;
        Release(nId);
        // insert reports FALSE in second for an id already present, so a creature that leaves and
        // returns is not touched again. Other objects never enter the set, because the first test
        // stops the evaluation.
        if (!bCreature || !m_setTouched.insert(nId).second) continue;
        ApplyToTarget(nId);
    }
    Release(m_sourceId);
}

// ---- The gates ----

namespace {

constexpr POINT PORTAL_POINTS[] = {{576, 320}, {607, 351}, {553, 341}, {543, 300}, {617, 295}};

}  // namespace

CExpansionAreaStaticToggle::CExpansionAreaStaticToggle() : CExpansionProjectileArea(256) {
    m_nRadius = 2000;
    m_targetType = CAIObjectType::PLAIN_OBJECT;
}

// Swaps the halves of 0 to 7: 0 becomes 4 and 7 becomes 3, and a second call leads back to the
// start. Other values give -1, which the caller takes as leave it alone.
SHORT CExpansionAreaStaticToggle::ToggledSequence(SHORT n) {
    if (n < 0 || n > 7) return -1;
    return static_cast<SHORT>((n + 4) % 8);
}

// FALSE means an object could not be shared and the pass must be repeated. m_setSwitched remembers
// the ids already handled, since switching a gate twice would put it back.
BOOL CExpansionAreaStaticToggle::SwitchGates(const std::vector<LONG>& aIds) {
    for (LONG nId : aIds) {
        if (m_setSwitched.count(nId) != 0) continue;
        CGameObject* p = Share(nId);
        if (p == nullptr) return FALSE;
        if (p->GetObjectType() == CGameObject::TYPE_STATIC) {
            CGameStatic* pStatic = static_cast<CGameStatic*>(p);
            if (CResRef(pStatic->m_staticObject.m_cellName).IsEqualText("1105MS1")) {
                const SHORT nNow = pStatic->m_cell.m_nCurrentSequence;
                const SHORT nNext = ToggledSequence(nNow);
                // The sequence comes from the area file: a gate showing
                // another is left as it is.
                if (nNext < 0) {
                    PlatformLogOnce("Static animation \"%s\" shows sequence %d, not 0 to 7; it is not switched",
                                    pStatic->m_staticObject.m_name, nNow);
                } else {
                    pStatic->m_cell.SetSequence(nNext);
                }
            }
        }
        // Marks each object looked at, gate or not, so a repeated pass resumes with those that
        // remain.
        m_setSwitched.insert(nId);
        Release(nId);
    }
    return TRUE;
}

void CExpansionAreaStaticToggle::AIUpdate() {
    if (IsHeld()) return;
    if (!m_bArrived && !m_bTravels) {
        m_pos = m_ptTarget;
        OnArrival();
        return;
    }
    std::vector<LONG> aIds;
    // The flag is forced on for this one collection and restored before the result is used, so an
    // early return below cannot leave it changed.
    const BOOL bExcludeUntyped = m_bExcludeUntyped;
    m_bExcludeUntyped = TRUE;
    CollectInRange(aIds, FALSE);
    m_bExcludeUntyped = bExcludeUntyped;
    if (!SwitchGates(aIds)) return;  // again on the next update
    // The message wants the full projectile type, while the factory below takes the bare index;
    // the two differ by FIRST_EXPANSION_TYPE.
    constexpr WORD PORTAL_TYPE = static_cast<WORD>(PORTAL_INDEX + CProjectile::FIRST_EXPANSION_TYPE);
    // Reached only after a complete gate pass, and followed by removal, so the five portals are
    // fired once. They use this area's id as source and target, which is why the removal comes
    // last.
    for (const POINT& pt : PORTAL_POINTS) {
        CProjectile* pPortal = CreateExpansionProjectile(PORTAL_INDEX, nullptr);
        if (g_pKestraTalvik != nullptr) {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageFireProjectile(PORTAL_TYPE, pt, 0, m_id, m_id, 0),
                                                          0);
        }
        pPortal->Fire(m_pFireArea, m_id, m_id, pt.x, pt.y, 0, 0);
    }
    RemoveSelf();
}

// ---- Counts, experience and the single target ----

CExpansionAreaEnchanCounted::CExpansionAreaEnchanCounted(SHORT nRadius, std::initializer_list<BYTE> lRaces,
                                                         BOOL bExcept)
    : CExpansionProjectileArea(256), m_aRaces(lRaces), m_bExcept(bExcept) {
    m_nRadius = nRadius;
    SetCentre(*this, "EnchanX", "ARE_M21");
}

// Without m_bExcept, races in the set use up the count and other creatures before the limit come
// along uncounted: with count 2, set {103, 105, 117} and races 103, 50, 105, 117, the first three
// are chosen. With m_bExcept, races in the set are skipped and all others count.
void CExpansionAreaEnchanCounted::ApplyToTargets(std::vector<LONG>& aIds) {
    const LONG n = m_nFixedCount > 0 ? m_nFixedCount : Roll(4);
    LONG i = 0;
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = Share(nId);
        if (p == nullptr) continue;
        const BOOL bCreature = p->GetObjectType() == CGameObject::TYPE_SPRITE;
        const BYTE nRace = p->GetAIType()->m_nRace;
        Release(nId);
        if (!bCreature) continue;
        const BOOL bInSet = std::find(m_aRaces.begin(), m_aRaces.end(), nRace) != m_aRaces.end();
        if (m_bExcept && bInSet) continue;
        aChosen.push_back(nId);
        if (m_bExcept || bInSet) {
            // Ends the whole choice, so uncounted creatures later in the list are left out too.
            if (++i == n) break;
        }
    }
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

CExpansionAreaEnchanCount::CExpansionAreaEnchanCount() : CExpansionAreaEnchanCounted(200, {103, 105, 117}, FALSE) {}
CExpansionAreaEnchanExcept::CExpansionAreaEnchanExcept() : CExpansionAreaEnchanCounted(200, {108, 115, 167}, TRUE) {}
CExpansionAreaEnchanRaceSet::CExpansionAreaEnchanRaceSet()
    : CExpansionAreaEnchanCounted(150, {1, 2, 3, 4, 5, 6, 110, 111, 112, 120, 155, 157, 160, 163}, FALSE) {}

CExpansionAreaEnchanBudget::CExpansionAreaEnchanBudget() : CExpansionProjectileArea(256) {
    m_nRadius = 150;
    SetCentre(*this, "EnchanX", "ARE_M21");
}

// The budget is 2 to 8 and the price is the experience value, of which only 0 to 4 is accepted.
// With 5 to spend and values 4, 3 and 1, the first and last are chosen; a value of 0 costs
// nothing.
void CExpansionAreaEnchanBudget::ApplyToTargets(std::vector<LONG>& aIds) {
    LONG nBudget = Roll(4) + Roll(4);
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = Share(nId);
        if (p == nullptr) continue;
        if (p->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const LONG nXP = static_cast<LONG>(static_cast<CGameSprite*>(p)->m_derivedStats.m_nXPValue);
            // The lower bound also keeps out a value that turned negative in the cast.
            if (nXP >= 0 && nXP <= 4 && nXP <= nBudget) {
                nBudget -= nXP;
                aChosen.push_back(nId);
            }
        }
        Release(nId);
    }
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

CExpansionAreaSingleTarget::CExpansionAreaSingleTarget() : CExpansionProjectileArea(256) {}

// Takes the first id as the list stands, without checking its type. With an empty list the source
// gets a hit effect and feedback instead, provided it is a sprite.
void CExpansionAreaSingleTarget::ApplyToTargets(std::vector<LONG>& aIds) {
    if (!aIds.empty()) {
        ApplyToTarget(aIds.front());
        return;
    }
    CGameObject* pSource = Share(m_sourceId);
    if (pSource == nullptr) return;
    if (pSource->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pSource);
        pSprite->PlayHitEffect(2, 0, 30, 0);
        pSprite->FeedBack(57, 0, 0, 0, -1, 0);
    }
    Release(m_sourceId);
}

// ---- The delayed breath ----

CExpansionAreaDBreat::CExpansionAreaDBreat() : CExpansionProjectileArea(256), m_nUpdates(0) {
    m_nRadius = 200;
    SetCentre(*this, "DBreatH", "ARE_M21");
    SetLingerAnimation("DBreatA");
    SetLingerBlend(1);
    SetLingerRandomSequence(1);
    SetLingerPlayOnce(1);
    SetLingerBaseChance(500);
}

// Updates before DELAY do nothing. At DELAY the base arrival runs and the base update follows in
// the same call, then in each later one. The equality test holds the arrival to one time, and
// naming the base class bypasses virtual dispatch.
void CExpansionAreaDBreat::AIUpdate() {
    if (++m_nUpdates == DELAY) CExpansionProjectileArea::OnArrival();
    if (m_nUpdates >= DELAY) CExpansionProjectileArea::AIUpdate();
}
