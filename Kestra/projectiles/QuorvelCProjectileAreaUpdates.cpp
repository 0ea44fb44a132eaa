// The area projectiles with an update of their own: the cloud that
// follows its course, the caster's aura, the gate switch and the delayed
// breath.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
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
    m_linger.m_bCloud = 1;
    // The last pulse, at count 400, comes on update 401 after arrival, so a duration below 401
    // would end the cloud before it.
    SetDuration(500);
}

// Replaces the periodic pulse of the base class with three fixed ones. Hits go straight from
// CollectInRange to ApplyToTarget, so m_nPeriod and m_nHitInterval have no effect here.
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
    // Targets are collected anew at each pulse. A creature inside for the whole course takes 1 + 2
    // + 1 = 4 payloads; one that steps in at count 250 and stays takes 3.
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
    if (--m_nDuration < 1) RemoveSelf();
}

// ---- The aura ----

CExpansionAreaCasterAura::CExpansionAreaCasterAura() : CExpansionProjectileArea(256), m_nUpdates(0) { m_nRadius = 250; }

// Follows the caster and counts down no duration: the aura ends when the caster is dead or can no
// longer be found.
void CExpansionAreaCasterAura::AIUpdate() {
    if (IsHeld()) return;
    // Runs on the first update and then once every CHECK_PERIOD updates. The period has to be
    // above 1, since a remainder by 1 is 0 and no check would run.
    if (++m_nUpdates % CHECK_PERIOD != 1) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pSource = nullptr;
    const BYTE nResult = pGame->m_cObjectArray.GetShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource);
    if (nResult != CGameObjectArray::SUCCESS) {
        // A source that is gone for good would leave the aura in the area for
        // ever, and no game could be saved there again.
        if (nResult != CGameObjectArray::SHARED && nResult != CGameObjectArray::DENIED) RemoveSelf();
        return;
    }
    // The share on the caster is held from here to the end of the check, so each way out below has
    // to release it.
    m_pos = *pSource->GetPos();
    if (pSource->GetObjectType() == CGameObject::TYPE_SPRITE && IsCreatureDead(static_cast<CGameSprite*>(pSource))) {
        Release(m_sourceId);
        RemoveSelf();
        return;
    }
    std::vector<LONG> aIds;
    CollectInRange(aIds, TRUE);
    for (LONG nId : aIds) {
        if (nId == m_sourceId) continue;
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        // One object that cannot be shared ends this check. It and those after it are not marked
        // in this pass, so a later check can still reach them.
        if (p == nullptr) break;
        const BOOL bCreature = (p->GetObjectType() & TYPE_CREATURE_LIKE) != 0;
        Release(nId);
        // insert runs for creatures alone and reports FALSE for a known id, so a creature that
        // leaves and comes back is not hit again.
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

// Swaps the two halves of the eight sequences: 1 gives 5 and 5 gives 1, so toggling twice restores
// a gate. Outside 0 to 7 the result is -1.
SHORT CExpansionAreaStaticToggle::ToggledSequence(SHORT n) {
    if (n < 0 || n > 7) return -1;
    return static_cast<SHORT>((n + 4) % 8);
}

// Returns FALSE as soon as one object cannot be shared, and AIUpdate then tries again.
// m_setSwitched lasts between the calls; without it a retry would toggle finished gates back.
BOOL CExpansionAreaStaticToggle::SwitchGates(const std::vector<LONG>& aIds) {
    for (LONG nId : aIds) {
        if (m_setSwitched.count(nId) != 0) continue;
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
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
    const BOOL bExcludeUntyped = m_bExcludeUntyped;
    // The flag is raised for this one scan and then put back. The scan does not ask for line of
    // sight.
    m_bExcludeUntyped = TRUE;
    CollectInRange(aIds, FALSE);
    m_bExcludeUntyped = bExcludeUntyped;
    if (!SwitchGates(aIds)) return;  // again on the next update
    constexpr WORD PORTAL_TYPE = static_cast<WORD>(PORTAL_INDEX + CProjectile::FIRST_EXPANSION_TYPE);
    for (const POINT& pt : PORTAL_POINTS) {
        CProjectile* pPortal = CreateExpansionProjectile(PORTAL_INDEX, nullptr);
        if (g_pKestraTalvik != nullptr) {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageFireProjectile(PORTAL_TYPE, pt, 0, m_id, m_id, 0),
                                                          0);
        }
        // This area is the source and target of each portal, so RemoveSelf waits until the loop is
        // done.
        pPortal->Fire(m_pFireArea, m_id, m_id, pt.x, pt.y, 0, 0);
    }
    RemoveSelf();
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

void CExpansionAreaDBreat::AIUpdate() {
    // Before update DELAY nothing happens. On that update the area arrives and the base update
    // follows at once, so the first pulse can come in the same update.
    if (++m_nUpdates == DELAY) CExpansionProjectileArea::OnArrival();
    if (m_nUpdates >= DELAY) CExpansionProjectileArea::AIUpdate();
}
