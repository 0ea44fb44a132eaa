#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileBurstOrb.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr LONG CONDITION_BURST = 63;

CGameObjectArray* Registry() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cObjectArray : nullptr;
}

CGameEffect* Sourced(CGameEffect* p, const char* szSpell) {
    if (p != nullptr) p->m_sourceRes = CResRef(szSpell);
    return p;
}

}  // namespace

CProjectileBurstOrbBase::CProjectileBurstOrbBase(const CResRef& cAnimation, const CResRef& cFireSound, SHORT nRadius,
                                                 const char* szSpell)
    : CExpansionProjectileBAM(cAnimation), m_szSpell(szSpell) {
    m_cCollector.m_pProjectile = this;
    m_cCollector.m_nRadius = nRadius;
    m_nSequenceMode = 1;
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 2);
    m_drawOptions.SetFlagBit9(1);
    SetUseHeight(1);
    m_fireSound = cFireSound;
}

LONG CProjectileBurstOrbBase::BurstLevel() const {
    return m_lEffects.IsEmpty() ? LEVEL_WITHOUT_PAYLOAD : m_lEffects.GetTail()->m_casterLevel;
}

void CProjectileBurstOrbBase::OnArrival() {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return;
    CGameObject* pTarget = nullptr;
    const BYTE nShare = pObjects->GetShare(m_targetId, T, &pTarget);
    if (nShare == CGameObjectArray::SHARED || nShare == CGameObjectArray::DENIED) {
        // A busy target: standing on its point, the orb tries again on the
        // next tick.
        return;
    }
    if (nShare != CGameObjectArray::SUCCESS) {
        // The target is gone for good: the orb ends without a burst and its
        // payload, which had no one else to go to, goes with it. Waiting
        // would keep it registered for ever and the area unsaveable.
        CProjectile::OnArrival();
        return;
    }
    const BOOL bImmune =
        pTarget->GetObjectType() == CGameObject::TYPE_SPRITE &&
        static_cast<CGameSprite*>(pTarget)->m_derivedStats.m_cImmunitiesProjectile.OnList(m_wProjectileType);
    pObjects->ReleaseShare(m_targetId, T);
    if (bImmune) {
        CProjectile::OnArrival();
        return;
    }
    // On a client the burst is only noted: the host's copy bursts, and it
    // flies without the payload, so at the level of an orb without one.
    const LONG nLevel = SessionGuest() ? LEVEL_WITHOUT_PAYLOAD : BurstLevel();
    CTypedPtrList<CPtrList, CGameEffect*> lHeld;
    while (!m_lEffects.IsEmpty()) lHeld.AddTail(m_lEffects.RemoveHead());
    CGameObject* pSource = nullptr;
    // Without its source the orb still hands the target its own payload,
    // rather than dropping the effects it holds; only the burst is lost.
    if (pObjects->GetShare(m_sourceId, T, &pSource) == CGameObjectArray::SUCCESS) {
        if (CGameEffect* pProtection = Sourced(
                CreateSpellProtectionOnConditionEffect(pSource, m_szSpell, CONDITION_BURST, 0, 0, 2), m_szSpell)) {
            AddEffectIfHost(pProtection);
        }
        if (CGameEffect* pDamage = Sourced(BurstDamage(pSource, nLevel), m_szSpell)) AddEffectIfHost(pDamage);
        pObjects->ReleaseShare(m_sourceId, T);
        m_cCollector.Update();
    }
    ClearEffects();
    while (!lHeld.IsEmpty()) m_lEffects.AddTail(lHeld.RemoveHead());
    CProjectile::OnArrival();
}

CProjectileBurstOrb::CProjectileBurstOrb()
    : CProjectileBurstOrbBase(CResRef("MFMissT"), CResRef("TRA_55"), 70, "SpWi422") {}

CGameEffect* CProjectileBurstOrb::BurstDamage(CGameObject* pSource, LONG nLevel) {
    return CreateMagicDamageEffect(pSource, 0, 0, nLevel, 4, 1);
}

CProjectileAcidBurstOrb::CProjectileAcidBurstOrb()
    : CProjectileBurstOrbBase(CResRef("VSpherT"), CResRef("TRA_60"), 80, "SpWi424") {}

CGameEffect* CProjectileAcidBurstOrb::BurstDamage(CGameObject* pSource, LONG nLevel) {
    return CreateAcidDamageEffect(pSource, nLevel / 5, 4, 0, 4, 16);
}
