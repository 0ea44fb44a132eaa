/*
 * Holds projectiles that differ from their base classes in a few settings or in one overridden
 * step. Two missiles are set up wholly in their constructors, and a sphere holds back its base
 * update for a while. Another adjusts the saving throw on its effects just before the base
 * delivers them, and the last puts creatures into the area and never flies.
 */
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileVariants.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;

// Values from 31 to 199 count as neither good nor evil.
BOOL IsGood(BYTE n) { return n <= 30; }
BOOL IsEvil(BYTE n) { return n >= 200; }

}  // namespace

CProjectileMagicMissile::CProjectileMagicMissile(WORD nColourSwitch) : CProjectileTravel(0) {
    SetAnimation(CResRef("MMissiT"));
    m_pCell->SetSequence(0);
    TK_ASSERT(nColourSwitch == 0 || nColourSwitch == 1);
    if (nColourSwitch == 1) SetColorRange(0, 33);
}

CProjectileSchoolMissile::CProjectileSchoolMissile(const CResRef& cAnimation) : CExpansionProjectileBAM(cAnimation) {
    m_drawOptions.SetFlagBit9(1);
    m_pCell->SetSequence(0);
    // Doubles the speed the base constructor has set, so it must follow that constructor.
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 2);
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bShadow = FALSE;
    m_activateId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectName = CString();
    m_bUseHeight = 1;
    m_fireSound = CResRef("TRA_02");
    m_arrivalSound = CResRef();
}

CProjectileDelayedSphere::CProjectileDelayedSphere() : CExpansionProjectileBAM(CResRef("OFSpheT")), m_nTickCount(0) {
    m_bVisible = FALSE;
}

void CProjectileDelayedSphere::AIUpdate() {
    const CVntGame* pGame = Game();
    if (pGame == nullptr || (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id)) return;
    // The base update is held back too, so the sphere neither shows nor moves while it waits. If
    // WAIT_TICKS were 10, nine updates would return here and the tenth would go on; updates
    // stopped by the exclusive actor do not count.
    if (++m_nTickCount < WAIT_TICKS) return;
    m_bVisible = TRUE;
    CExpansionProjectileBAM::AIUpdate();
}

void CProjectileEnemySave::ApplyEffectsToTarget() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pSource = cObjects.Share(m_sourceId);
    if (pSource == nullptr) return;
    CGameObject* pTarget = cObjects.Share(m_targetId);
    if (pTarget == nullptr) {
        cObjects.ReleaseShare(m_sourceId, T);
        return;
    }
    if ((pTarget->GetObjectType() & CGameObject::TYPE_SPRITE) != 0) {
        const BYTE a = pSource->GetAIType()->m_nEA;
        const BYTE b = pTarget->GetAIType()->m_nEA;
        // Set to 1 when good meets evil, either way round, and to 0 otherwise: 10 against 255
        // gives 1, 10 against 128 gives 0. It overwrites what the effects held, while a target
        // that is no sprite leaves them alone.
        const DWORD nSave = (IsGood(a) && IsEvil(b)) || (IsEvil(a) && IsGood(b)) ? 1 : 0;
        for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr;) m_lEffects.GetNext(pos)->m_savingThrow = nSave;
    }
    cObjects.ReleaseShare(m_targetId, T);
    cObjects.ReleaseShare(m_sourceId, T);
    // Runs after both shares are released and the saving throws are written, since this call
    // delivers the effects.
    CProjectile::ApplyEffectsToTarget();
}

void CProjectileSummonCreatures::Fire(CGameArea* pArea, LONG /*sourceId*/, LONG /*targetId*/, LONG /*x*/, LONG /*y*/,
                                      SHORT /*nHeight*/, BYTE /*nVariant*/) {
    struct SPlace {
        LONG x, y;
        SHORT nFacing;
    };
    // Search-map squares, made pixels below.
    static constexpr SPlace PLACES[] = {
        {2930, 1847, 14}, {2785, 1786, 14}, {2792, 1906, 14}, {2657, 2037, 12}, {2816, 2068, 12}};
    CVntGame* pGame = Game();
    const BOOL bHost = Hosting();
    // Creatures are made on the host alone; other machines go straight to the delete.
    if (bHost && pArea != nullptr && pGame != nullptr) {
        for (const SPlace& c : PLACES) {
            CGameSprite* pSprite =
                CGameSprite::CreateFromResource(CResRef("corcat"), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, -1, -1, 0);
            if (pSprite == nullptr) continue;
            CGameObject* p = nullptr;
            if (pGame->m_cObjectArray.GetDenyWaiting(pSprite->m_id, T, &p) != CGameObjectArray::SUCCESS) {
                // Nobody else knows of a creature it could not place.
                if (pGame->m_cObjectArray.DeleteWaiting(pSprite->m_id, T, nullptr) == CGameObjectArray::SUCCESS) {
                    delete pSprite;
                }
                continue;
            }
            // A square is 16 by 12 pixels, so the first place, 2930 and 1847, becomes (46880,
            // 22164). The deny taken above is held until the creature has entered.
            pSprite->EnterAreaAt(pArea, POINT{c.x * 16, c.y * 12}, c.nFacing);
            pGame->m_cObjectArray.ReleaseDeny(pSprite->m_id, T);
        }
    }
    // It never enters an area and nobody else holds it.
    delete this;
}
