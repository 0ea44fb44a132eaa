// The area projectiles that choose among the objects they reach: by
// level, hit points, count, race or flag, or one target alone.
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

// ---- Areas that choose among the chosen ----

CExpansionAreaDSpell::CExpansionAreaDSpell() : CExpansionProjectileArea(256) {
    // Set after the base constructor has run, so 300 stands whatever that made of its 256.
    m_nRadius = 300;
    SetCentre(*this, "DSpellX", "EFF_M42");
}

// What a creature of this level takes from the budget. Level 4 costs 2 and level 5 already 10;
// above 8 the result is -1, which the caller reads as out of reach.
LONG CExpansionAreaDSpell::CostOfLevel(LONG nLevel) {
    if (nLevel <= 1) return 1;
    if (nLevel <= 4) return 2;
    if (nLevel <= 6) return 10;
    if (nLevel <= 8) return 20;
    return -1;
}

// Spends a budget on creatures in list order. One that costs too much is passed over and the
// search goes on: with 15, levels 5, 6 and 1 cost 10, 10 and 1, so the first and third are chosen
// and 4 is left.
void CExpansionAreaDSpell::ApplyToTargets(std::vector<LONG>& aIds) {
    LONG nBudget = m_nFixedBudget;
    // A positive fixed budget replaces the four rolls.
    if (nBudget <= 0) nBudget = Roll(20) + Roll(20) + Roll(20) + Roll(20);
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (p == nullptr) continue;
        if (p->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const CDerivedStats& s = static_cast<CGameSprite*>(p)->m_derivedStats;
            // The highest of the three levels sets the price, so a creature of levels 3, 7 and 0
            // costs 20.
            const LONG nLevel = std::max({s.m_nLevel1, s.m_nLevel2, s.m_nLevel3});
            const LONG nCost = CostOfLevel(nLevel);
            if (nCost > 0 && nCost <= nBudget) {
                nBudget -= nCost;
                aChosen.push_back(nId);
            }
        }
        Release(nId);
    }
    // The base class applies the payload to the chosen ids alone; it is called even when nobody
    // was chosen.
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

CExpansionAreaPWKill::CExpansionAreaPWKill() : CExpansionProjectileArea(256) {
    m_nRadius = 100;
    SetCentre(*this, "PWKillX", "EFF_M39");
}

// Works like the level budget, but pays with hit points. With 30 left, a creature of 40 is passed
// over and a later one of 25 can still be taken, leaving 5.
void CExpansionAreaPWKill::ApplyToTargets(std::vector<LONG>& aIds) {
    LONG nBudget = BUDGET;
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (p == nullptr) continue;
        if (p->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const LONG nHitPoints = static_cast<CGameSprite*>(p)->GetBaseHitPoints();
            // Two separate limits: a creature above MOST_HIT_POINTS is left out even when the
            // budget would cover it.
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

void CExpansionAreaExcludeCaster::ApplyToTargets(std::vector<LONG>& aIds) {
    // Removes the source's id from the caller's own list, at its first place; a source that is not
    // in the list changes nothing.
    auto it = std::find(aIds.begin(), aIds.end(), m_sourceId);
    if (it != aIds.end()) aIds.erase(it);
    CExpansionProjectileArea::ApplyToTargets(aIds);
}

namespace {

// Whether the object is a creature without the expansion state flag; for
// any other object nothing is known of its flags.
BOOL IsUnflaggedCreature(CGameObject* pObject, DWORD nFlag) {
    // The type test must come first, since the cast holds only for a sprite. If nFlag has several
    // bits, one of them being set is enough for FALSE.
    return pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
           (static_cast<CGameSprite*>(pObject)->m_derivedStats.m_dwExpansionStateFlags & nFlag) == 0;
}

}  // namespace

CExpansionAreaFirstUnflagged::CExpansionAreaFirstUnflagged() : CExpansionProjectileArea(100) {}

// An object that cannot be read stops the choice: nobody is chosen.
void CExpansionAreaFirstUnflagged::ApplyToTargets(std::vector<LONG>& aIds) {
    for (LONG nId : aIds) {
        CGameObject* pObject = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (pObject == nullptr) return;
        const BOOL bChosen = IsUnflaggedCreature(pObject, STATE_FLAG);
        // The share goes back before the payload is applied, which needs just the id.
        Release(nId);
        if (bChosen) {
            ApplyToTarget(nId);
            return;
        }
    }
}

CExpansionAreaUnflagged::CExpansionAreaUnflagged() : CExpansionProjectileArea(100) {}

// Takes all unflagged creatures, not just the first, and an object that cannot be read is skipped
// here instead of stopping the choice.
void CExpansionAreaUnflagged::ApplyToTargets(std::vector<LONG>& aIds) {
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* pObject = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (pObject == nullptr) continue;
        if (IsUnflaggedCreature(pObject, STATE_FLAG)) aChosen.push_back(nId);
        Release(nId);
    }
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

// ---- Counts, experience and the single target ----

CExpansionAreaEnchanCounted::CExpansionAreaEnchanCounted(SHORT nRadius, std::initializer_list<BYTE> lRaces,
                                                         BOOL bExcept)
    : CExpansionProjectileArea(256), m_aRaces(lRaces), m_bExcept(bExcept) {
    m_nRadius = nRadius;
    SetCentre(*this, "EnchanX", "ARE_M21");
}

// Chooses creatures in list order until n of them have been counted; m_bExcept decides who counts.
// With TRUE, races in the set are left out and the others are taken and counted. With FALSE every
// creature reached is taken, but only races in the set count. For set {103, 105, 117} and n = 2,
// races 103, 50, 105, 117 give the first three: 50 is taken uncounted, and 105 ends the search.
void CExpansionAreaEnchanCounted::ApplyToTargets(std::vector<LONG>& aIds) {
    const LONG n = m_nFixedCount > 0 ? m_nFixedCount : Roll(4);
    LONG i = 0;
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (p == nullptr) continue;
        const BOOL bCreature = p->GetObjectType() == CGameObject::TYPE_SPRITE;
        // Read before the release, because p must not be used once the share is given back.
        const BYTE nRace = p->GetAIType()->m_nRace;
        Release(nId);
        if (!bCreature) continue;
        const BOOL bInSet = std::find(m_aRaces.begin(), m_aRaces.end(), nRace) != m_aRaces.end();
        if (m_bExcept && bInSet) continue;
        aChosen.push_back(nId);
        if (m_bExcept || bInSet) {
            // The creature was added above, so the one that brings the count to n is still
            // included.
            if (++i == n) break;
        }
    }
    CExpansionProjectileArea::ApplyToTargets(aChosen);
}

CExpansionAreaEnchanCount::CExpansionAreaEnchanCount() : CExpansionAreaEnchanCounted(200, {103, 105, 117}, FALSE) {}
// TRUE turns the set into a list of races to leave out.
CExpansionAreaEnchanExcept::CExpansionAreaEnchanExcept() : CExpansionAreaEnchanCounted(200, {108, 115, 167}, TRUE) {}
CExpansionAreaEnchanRaceSet::CExpansionAreaEnchanRaceSet()
    : CExpansionAreaEnchanCounted(150, {1, 2, 3, 4, 5, 6, 110, 111, 112, 120, 155, 157, 160, 163}, FALSE) {}

CExpansionAreaEnchanBudget::CExpansionAreaEnchanBudget() : CExpansionProjectileArea(256) {
    m_nRadius = 150;
    SetCentre(*this, "EnchanX", "ARE_M21");
}

// The experience value is the price, and values outside 0 to 4 are left out. With a budget of 5,
// values 4, 3, 1, 0 take the first, skip the 3, then take the 1 and the 0, since a value of 0 fits
// even a spent budget.
void CExpansionAreaEnchanBudget::ApplyToTargets(std::vector<LONG>& aIds) {
    LONG nBudget = Roll(4) + Roll(4);
    std::vector<LONG> aChosen;
    for (LONG nId : aIds) {
        CGameObject* p = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
        if (p == nullptr) continue;
        if (p->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const LONG nXP = static_cast<LONG>(static_cast<CGameSprite*>(p)->m_derivedStats.m_nXPValue);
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

// Applies the payload to the first id alone, whatever else was reached. With an empty list no
// payload is applied; instead a source that is a sprite gets a hit effect and a feedback message.
void CExpansionAreaSingleTarget::ApplyToTargets(std::vector<LONG>& aIds) {
    if (!aIds.empty()) {
        ApplyToTarget(aIds.front());
        return;
    }
    CGameObject* pSource = ShareGameObject(m_sourceId, CGameObjectArray::SHARE_ONCE);
    if (pSource == nullptr) return;
    if (pSource->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pSource);
        pSprite->PlayHitEffect(2, 0, 30, 0);
        pSprite->FeedBack(57, 0, 0, 0, -1, 0);
    }
    // Outside the type test, so the share is given back for a source that is not a sprite too.
    Release(m_sourceId);
}
