// Fighting enemies no order named: running away from an object while
// striking what comes within reach (actions 29, 184, 250), and guarding a
// point (27) or an object (87) against whoever comes near or attacked it.
// None keeps an enemy from one tick to the next: each tick looks again.
#include <algorithm>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "messages/MessageSpriteState.h"
#include "script/AIObjectAccess.h"
#include "script/compiler/AIScriptText.h"
#include "messages/MessageHandler.h"

namespace {

typedef CGameSpriteEquipment E;

// Positions are divided by these before they are compared, so ranges below count cells of 16 by 12
// and not raw coordinates.
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr SHORT ACTION_RUN_AWAY_UNINTERRUPTED = 184;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT STAT_UNTARGETABLE_BY_ATTACK = 63;
// A squared distance in cells: 8 cells straight away (64) is still close, 8 across and 1 down (65)
// is not.
constexpr LONG FLEE_CLOSE = 65;
constexpr LONG FLEE_REPATH_TICKS = 15;
constexpr LONG ENCUMBERANCE_CANNOT_WALK = 2;
// In cells, already divided, unlike the action's own radius parameter.
constexpr LONG PROTECT_OBJECT_DEFAULT = 5000;

using MessagePosting::Post;

// Each coordinate is cut to its cell before subtracting, so points in one cell are 0 apart, while
// x 15 and x 16 lie in neighbouring cells and count as 1. The result is squared and must be
// compared with squared ranges.
LONG CellDistance2(const POINT& a, const POINT& b) {
    const LONG dx = a.x / CELL_WIDTH - b.x / CELL_WIDTH;
    const LONG dy = a.y / CELL_HEIGHT - b.y / CELL_HEIGHT;
    return dx * dx + dy * dy;
}

// Counts a diagonal step as one cell: 3 across and 4 down gives 4. Unlike CellDistance2, the
// result is not squared.
LONG LargerCellDifference(const POINT& a, const POINT& b) {
    return GetChebyshevDistance(POINT{a.x / CELL_WIDTH, a.y / CELL_HEIGHT}, POINT{b.x / CELL_WIDTH, b.y / CELL_HEIGHT});
}

// The name string is left out, so two specifiers that differ in name alone still count as the
// same.
BOOL SameEmpty(const CAIObjectType& a, const CAIObjectType& b) {
    return a.m_nEA == b.m_nEA && a.m_nGeneral == b.m_nGeneral && a.m_nRace == b.m_nRace && a.m_nClass == b.m_nClass &&
           a.m_nSpecific == b.m_nSpecific && a.m_nGender == b.m_nGender && a.m_nAlign == b.m_nAlign &&
           a.m_nInstance == b.m_nInstance;
}

// Unset, or the fixed specifier of all 255 bytes.
BOOL IsEmptySpecifier(const CAIObjectType& c) {
    const CAIObjectType cUnset(127, 255, 255, 255, 255, 255, 255, static_cast<LONG>(0x80000000u));
    return SameEmpty(c, cUnset) || SameEmpty(c, CAIObjectType::Unresolved());
}

// The upper bound is applied first and the lower last, so nLow wins should the two ever cross.
LONG Clamp(LONG n, LONG nLow, LONG nHigh) { return std::max(nLow, std::min(nHigh, n)); }

}  // namespace

// The selected weapon strikes now: it has that ability, no launcher alone,
// and no spent charges where they are needed.
BOOL CGameSprite::HasUsableWeapon(CItemAbility& cAbility) {
    CItem* pItem = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS];
    // Fills the caller's cAbility, which holds the weapon's data only once this call has
    // succeeded; callers read range and type from it after a TRUE.
    if (pItem == nullptr || !pItem->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility)) return FALSE;
    if (cAbility.GetType() == CItem::ABILITY_LAUNCHER) return FALSE;
    // Three things must coincide for a refusal: depletion kind 3, a usage count of 0, and an
    // ability that has charges at all. An ability listed with 0 charges is therefore not taken as
    // spent.
    return !(cAbility.GetDepletion() == 3 && pItem->GetUsageCount(m_equipment.m_selectedWeaponAbility) == 0 &&
             cAbility.GetCharges() != 0);
}

// Strikes at an enemy that needs no walking: the round goes on.
SHORT CGameSprite::StrikeWithoutReachTest(CGameSprite* pEnemy) {
    // The walk is dropped first, through a message to itself, since the enemy is already within
    // reach.
    if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));
    // ProcessAttackRound must not find -2 here, so that one value is moved on to -1; other round
    // times pass unchanged.
    if (m_nAttackRoundTime == -2) m_nAttackRoundTime = -1;
    return ProcessAttackRound(pEnemy);
}

// Ranged weapons measure the straight line, others the larger cell difference, both squared. A
// target 3 cells across and 4 down is at 25 for a bow but 16 for a sword, so a diagonal costs
// melee no extra reach.
LONG CGameSprite::WeaponDistance2(CGameSprite* pTarget, const CItemAbility& cAbility) {
    const LONG dx = m_pos.x / CELL_WIDTH - pTarget->m_pos.x / CELL_WIDTH;
    const LONG dy = m_pos.y / CELL_HEIGHT - pTarget->m_pos.y / CELL_HEIGHT;
    if (cAbility.GetType() == CItem::ABILITY_RANGED) return dx * dx + dy * dy;
    const LONG n = LargerCellDifference(m_pos, pTarget->m_pos);
    return n * n;
}

// Shared by both public variants: it counts the ticks, picks or renews a goal away from the
// object, then may strike a nearby enemy. bChecked decides just whether that enemy's protection
// from attack is looked at. An absent object or one in another area ends it with an error.
SHORT CGameSprite::RunAway(CGameObject* pObject, BOOL bChecked) {
    const SHORT nStatus = m_currAction.m_nId == ACTION_RUN_AWAY_UNINTERRUPTED ? ACTION_NORMAL : ACTION_INTERRUPTABLE;
    if (pObject == nullptr || pObject->m_pArea != m_pArea || m_pArea == nullptr) return ACTION_ERROR;
    // The old count is tested and the new one kept. With a parameter of 2, t runs 0, 1, 2 and the
    // fourth call finishes, resetting the count for the next flight.
    const SHORT t = m_nFleeTicks++;
    if (t > m_currAction.m_nParam1) {
        m_nFleeTicks = 0;
        if (m_nSequence != SEQ_READY) {
            Post(new CMessageClearPath(m_id, m_id));
            Post(new CMessageSetSequence(m_id, m_id, SEQ_READY));
        }
        return ACTION_DONE;
    }
    const POINT ptFrom = pObject->m_pos;
    const LONG nWidth = m_pArea->GetWidth();
    const LONG nHeight = m_pArea->GetHeight();
    BOOL bStrike = TRUE;
    if (CellDistance2(ptFrom, m_pos) < FLEE_CLOSE) {
        // The count was already raised above, so a flight starting at 0 first gets here on its
        // fifteenth tick and then every fifteenth. Asking for a path each tick would keep
        // replacing the goal.
        if (m_nFleeTicks % FLEE_REPATH_TICKS == 0) {
            // Mirrors the object through the creature: at x 300 with the object at 260 the goal is
            // 340, as far again on the other side. Clamping keeps it within the area's bounds.
            m_lastPathGoal = {Clamp(2 * m_pos.x - ptFrom.x, 0, nWidth), Clamp(2 * m_pos.y - ptFrom.y, 0, nHeight)};
            RequestPath(m_lastPathGoal, 0);
        }
    } else if (m_pPath == nullptr && m_currentSearchRequest == nullptr) {
        // These signs point away from the object; equal coordinates count as positive, so neither
        // is ever 0.
        const LONG sx = m_pos.x >= ptFrom.x ? 1 : -1;
        const LONG sy = m_pos.y >= ptFrom.y ? 1 : -1;
        // Tries 0 to 119 go straight away, 120 to 359 turn one axis back at random, and 360 to 479
        // turn both, towards the object. A cornered creature thus still finds somewhere to go.
        for (int n = 0; n < 480; n++) {
            LONG fx = sx;
            LONG fy = sy;
            if (n >= 360) {
                fx = -sx;
                fy = -sy;
            } else if (n >= 120) {
                if (WinRand() % 2 == 0) {
                    fx = -sx;
                } else {
                    fy = -sy;
                }
            }
            // Before clamping, the offset is 16 to 215 across and 12 to 211 down, so a goal is at
            // least one cell off on each axis.
            const POINT pt = {Clamp(m_pos.x + fx * (WinRand() % 200 + 16), 0, nWidth),
                              Clamp(m_pos.y + fy * (WinRand() % 200 + 12), 0, nHeight)};
            if (!m_pArea->CheckLineOfSight(m_pos, pt, GetVisibleTerrainTable(), FALSE)) continue;
            m_lastPathGoal = pt;
            // Clamping at the edge can give back the creature's own position, which needs no path.
            if (pt.x != m_pos.x || pt.y != m_pos.y) RequestPath(pt, 0);
            // Choosing a new goal uses up the tick without a strike. If all 480 tries fail,
            // bStrike stays TRUE and the creature may still hit out.
            bStrike = FALSE;
            break;
        }
    }
    if (!bStrike) return nStatus;

    CItemAbility cAbility;
    // Ranged weapons are refused as well, so flight is broken by melee blows alone.
    if (!HasUsableWeapon(cAbility) || cAbility.GetType() == CItem::ABILITY_RANGED) return nStatus;
    const LONG nRange = cAbility.GetRange() + 1;
    const LONG nSize = pObject->GetObjectType() == TYPE_SPRITE ? GetSizeTerm(static_cast<CGameSprite*>(pObject))
                                                               : GetSizeTerm(nullptr);
    const CAIObjectType cEnemy = m_typeAI.GetEnemyType();
    const LONG nFound = m_pArea->GetNearest(m_id, cEnemy, (nRange + nSize) * CELL_WIDTH, m_terrainTable, TRUE,
                                            CanSeeInvisible(), FALSE, 0);
    if (nFound == -1) return nStatus;
    CAIObjectType cFound = cEnemy;
    // Putting the found id into the enemy type makes the lookup name that one creature instead of
    // the whole kind.
    cFound.m_nInstance = nFound;
    CGameObject* pFound = GetObjectShareOfType(cFound, TYPE_SPRITE);
    if (pFound == nullptr) return nStatus;
    CGameSprite* pEnemy = static_cast<CGameSprite*>(pFound);
    if (!bChecked || (pEnemy->m_bUnattackable == 0 && pEnemy->m_derivedStats.GetStat(STAT_UNTARGETABLE_BY_ATTACK) == 0)) {
        // The strike's result is dropped on purpose of the flow: the running action reports its
        // own status, whatever became of the blow.
        StrikeWithoutReachTest(pEnemy);
    }
    // Pairs with the share taken above and must be reached whether or not the strike took place.
    ReleaseObject(pEnemy->GetId());
    return nStatus;
}

SHORT CGameSprite::RunAwayFromObject(CGameObject* pObject) { return RunAway(pObject, TRUE); }

SHORT CGameSprite::RunAwayFromObjectUnchecked(CGameObject* pObject) { return RunAway(pObject, FALSE); }

SHORT CGameSprite::GoBackToProtectedPoint() {
    // Too loaded to walk: the action ends without being queued again, so the guard ends with it.
    if (m_derivedStats.m_nEncumberance == ENCUMBERANCE_CANNOT_WALK) {
        FeedBack(FEEDBACK_NO_PATH_TO_OBJECT, 1, 0, 0, -1, 0);
        return ACTION_DONE;
    }
    const CAIAction cProtect = m_currAction;
    // The guard is queued before the move, which relies on InsertAction putting the newest action
    // in front: walk back first, then guard again. Swapping the two would resume the guard before
    // the walk.
    InsertAction(cProtect);
    CAIAction cMove;
    cMove.m_nId = ACTION_MOVE_TO_POINT;
    cMove.m_ptParam = cProtect.m_ptParam;
    cMove.m_nParam1 = 0;
    cMove.m_nParam2 = -1;
    cMove.m_nParam3 = 1;
    InsertAction(cMove);
    return ACTION_DONE;
}

// The checks run in a fixed order: weapon, distance from the point, then enemies. A guard outside
// its radius turns back before it looks for anyone, which is what stops a chase.
SHORT CGameSprite::ProtectPoint() {
    // Whole cells, rounded down: 100 becomes 6, and anything under 16 becomes 0, which sends the
    // guard back as soon as it leaves the point's cell.
    const LONG nRadius = m_currAction.m_nParam1 / CELL_WIDTH;
    // An empty hand costs this tick; the newly chosen weapon is used from the next one.
    if (m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS] == nullptr) {
        EquipMostDamagingMelee();
        return ACTION_INTERRUPTABLE;
    }
    CItemAbility cAbility;
    if (!HasUsableWeapon(cAbility)) return ACTION_INTERRUPTABLE;
    const POINT ptGuard = m_currAction.m_ptParam;
    if (CellDistance2(ptGuard, m_pos) > nRadius * nRadius) return GoBackToProtectedPoint();
    if (m_pArea == nullptr) return ACTION_INTERRUPTABLE;
    const CAIObjectType cEnemy = m_typeAI.GetEnemyType();
    const LONG nFound = m_pArea->GetNearest(m_id, cEnemy, GetVisualRange(), GetVisibleTerrainTable(), TRUE,
                                            CanSeeInvisible(), FALSE, 0);
    if (nFound == -1) {
        // With nobody in sight it may stand up to 2 cells off the point, so it does not keep
        // shuffling back for a small offset.
        return LargerCellDifference(m_pos, ptGuard) > 2 ? GoBackToProtectedPoint() : ACTION_INTERRUPTABLE;
    }
    CAIObjectType cFound = cEnemy;
    cFound.m_nInstance = nFound;
    CGameObject* pFound = GetObjectShareOfType(cFound, TYPE_SPRITE);
    if (pFound == nullptr) return ACTION_INTERRUPTABLE;
    CGameSprite* pEnemy = static_cast<CGameSprite*>(pFound);
    // Adds half of the guard's own space. With range 1 and a space of 3 the reach is 1 + 1 + 1 =
    // 3, so nNear is 9; with a radius of 6, nFar is 81.
    const LONG nReach = cAbility.GetRange() + 1 + ((PersonalSpaceOf() - 1) >> 1);
    const LONG nNear = nReach * nReach;
    const LONG nFar = (nReach + nRadius) * (nReach + nRadius);
    const LONG d = WeaponDistance2(pEnemy, cAbility);
    SHORT nStatus = ACTION_INTERRUPTABLE;
    if (d <= nNear) {
        nStatus = StrikeWithoutReachTest(pEnemy);
    } else if (d <= nFar) {
        // Between the two limits it closes in; beyond nFar the enemy is left alone and the guard
        // just waits.
        nStatus = MoveToObject(pEnemy);
        // Arriving at the enemy, or failing to, must not end the guard, so both results become a
        // status that keeps the action running.
        if (nStatus == ACTION_DONE || nStatus == ACTION_ERROR) nStatus = ACTION_INTERRUPTABLE;
    }
    ReleaseObject(pEnemy->GetId());
    return nStatus;
}

// Picks a target from two memories, the last object noted by the guarded one and by the guard
// itself. Without a target it follows its charge; with one it strikes, approaches or ignores by
// distance from the guard.
SHORT CGameSprite::ProtectObject(CGameObject* pObject) {
    LONG nRadius = m_currAction.m_nParam1 / CELL_WIDTH;
    // A parameter under 16 rounds to 0 and is read as practically no limit, unlike ProtectPoint,
    // where 0 is a real radius.
    if (nRadius == 0) nRadius = PROTECT_OBJECT_DEFAULT;
    if (pObject == nullptr) return ACTION_ERROR;
    if (m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS] == nullptr) {
        EquipMostDamagingMelee();
        return ACTION_INTERRUPTABLE;
    }
    CItemAbility cAbility;
    if (!HasUsableWeapon(cAbility)) return ACTION_INTERRUPTABLE;

    CGameAIBase* pGuarded = (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) ? static_cast<CGameAIBase*>(pObject) : nullptr;
    // An object that is no AI base has no such memory; the unresolved specifier counts as empty
    // below, so the guard's own memory decides.
    const CAIObjectType cA = pGuarded != nullptr ? pGuarded->m_lastObject0 : CAIObjectType::Unresolved();
    const CAIObjectType cB = m_lastObject0;
    CGameObject* pA = nullptr;
    CGameObject* pB = nullptr;
    CGameObject* pChosen = nullptr;
    if (IsEmptySpecifier(cA)) {
        pB = GetObjectShareOfType(cB, TYPE_SPRITE);
        pChosen = pB;
    } else {
        pA = GetObjectShareOfType(cA, TYPE_SPRITE);
        if (!IsEmptySpecifier(cB)) pB = GetObjectShareOfType(cB, TYPE_SPRITE);
        const BYTE nAlign = m_typeAI.m_nAlign;
        if (pA == nullptr) {
            pChosen = pB;
        } else if (pB == nullptr) {
            pChosen = pA;
        } else if (nAlign == 0x13 || nAlign == 0x23 || nAlign == 0x33) {
            pChosen = pB;
        } else if (nAlign == 0x12 || nAlign == 0x22 || nAlign == 0x32) {
            pChosen = WinRand() % 2 == 0 ? pB : pA;
        } else {
            pChosen = pA;
        }
    }
    SHORT nStatus = ACTION_INTERRUPTABLE;
    if (pChosen == nullptr) {
        // Follows at no more than 6 cells: the default radius of 5000 gives 6, while a radius of 3
        // gives 3.
        if (LargerCellDifference(m_pos, pObject->m_pos) > std::min<LONG>(nRadius, 6)) {
            nStatus = MoveToObject(pObject);
            if (nStatus == ACTION_DONE || nStatus == ACTION_ERROR) nStatus = ACTION_INTERRUPTABLE;
        }
    } else {
        CGameSprite* pTarget = static_cast<CGameSprite*>(pChosen);
        // Here the target's size widens the reach, where ProtectPoint uses the guard's own space.
        const LONG nReach = cAbility.GetRange() + 1 + GetSizeTerm(pTarget);
        const LONG d = WeaponDistance2(pTarget, cAbility);
        if (d > (nReach + nRadius) * (nReach + nRadius)) {
            nStatus = ACTION_INTERRUPTABLE;
        } else if (d > nReach * nReach) {
            nStatus = MoveToObject(pTarget);
            if (nStatus == ACTION_DONE || nStatus == ACTION_ERROR) nStatus = ACTION_INTERRUPTABLE;
        } else {
            nStatus = StrikeWithoutReachTest(pTarget);
        }
    }
    // Both shares go back, including the one not chosen; pChosen is just a second pointer to one
    // of them and needs no release.
    if (pA != nullptr) ReleaseObject(pA->GetId());
    if (pB != nullptr) ReleaseObject(pB->GetId());
    return nStatus;
}

// Without an animation the space is taken as 3, which adds one cell to ProtectPoint's reach.
BYTE CGameSprite::PersonalSpaceOf() {
    return m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 3;
}
