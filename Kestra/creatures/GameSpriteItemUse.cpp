// Using an ability of a carried item (a wand, a potion, a scroll) at an
// object or at a point: the item found by name or slot, the walk into the
// ability's range, the turn, the casting cycle item use shares with spells,
// the projectile with the ability's effects, and the charge it spends.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "script/AIAction.h"
#include "script/AITrigger.h"

#include <atomic>

namespace {

// Carries one item use from lookup to spent charge, in stages that each may send the caller away
// to try again. An object use and a point use share one routine, which answers done or an error
// only when the use is over and otherwise expects another call. Progress between calls lives in
// the creature: the current item, its slot and ability, the swing flag and the casting count.
// Walking and turning must be finished before the casting cycle is looked at, and the charge is
// spent only after the projectile is fired.
constexpr WORD DEPLETION_VANISHES = 1;
constexpr WORD DEPLETION_NEEDS_CHARGES = 3;
constexpr SHORT TRIGGER_OUT_OF_CHARGES = 9;
constexpr DWORD BASE_STATE_DEAD = 0x800;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr SHORT STAT_SANCTUARY = 63;
constexpr WORD OPCODE_END_INVISIBILITY = 136;
constexpr WORD OPCODE_END_SANCTUARY = 160;
constexpr WORD ITEM_TYPE_POTION = 9;
constexpr LONG CASTING_WAIT_TICKS = 20;
constexpr LONG PAUSE_ITEM_USED = 64;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;

constexpr int MAX_USES_LOGGED = 200;

using MessagePosting::Post;

// A party member's item use, for whoever follows a game through its log; a
// script that has members use items without end stops being logged.
void LogPartyItemUse(CGameSprite& cUser, const CResRef& cItem, SHORT nSlot, WORD nUsesLeft) {
    // Counting and reading in one atomic step gives each call its own number: 0 to 199 are logged,
    // 200 writes the closing line once, and higher ones stay silent.
    static std::atomic<int> s_nLogged{0};
    if (!cUser.IsPartyMember()) return;
    const int n = s_nLogged.fetch_add(1);
    if (n < MAX_USES_LOGGED) {
        PlatformLog("Party member %s used %s from slot %d, %u use%s left", static_cast<LPCSTR>(cUser.GetName()),
                    static_cast<LPCSTR>(cItem.GetResRefString()), nSlot, nUsesLeft, nUsesLeft == 1 ? "" : "s");
    } else if (n == MAX_USES_LOGGED) {
        PlatformLog("Party members' item uses: %d logged; later ones are not", MAX_USES_LOGGED);
    }
}

}  // namespace

SHORT CGameSprite::UseItemAbilityOnObject(CGameObject* pTarget) { return UseItemAbility(pTarget, FALSE); }

SHORT CGameSprite::UseItemAbilityOnPoint() { return UseItemAbility(nullptr, TRUE); }

// A name in the action wins over its slot number, and the lowest slot with that name is taken.
// Success also records the slot, which the charge and the quick slot rely on later; a failed
// search leaves the old slot number standing.
CItem* CGameSprite::FindActionItem() {
    const CString sName = m_currAction.m_sParam1;
    if (sName.IsEmpty()) {
        const LONG nSlot = m_currAction.m_nParam1;
        if (nSlot < 0 || nSlot >= CGameSpriteEquipment::NUM_SLOTS) return nullptr;
        m_nCurrentItemSlot = static_cast<SHORT>(nSlot);
        return m_equipment.m_items[nSlot];
    }
    for (SHORT n = 0; n < CGameSpriteEquipment::NUM_SLOTS; n++) {
        CItem* pItem = m_equipment.m_items[n];
        if (pItem != nullptr && pItem->GetResRef().IsEqualString(sName)) {
            m_nCurrentItemSlot = n;
            return pItem;
        }
    }
    return nullptr;
}

SHORT CGameSprite::UseItemAbility(CGameObject* pTarget, BOOL bAtPoint) {
    m_nCurrentItemAbility = 0;
    if (!bAtPoint && pTarget == nullptr) return ACTION_ERROR;
    // A new action must not reuse the item of the one before; later ticks keep the item already
    // found.
    if (m_nActionTicks == 0) m_pCurrentItem = nullptr;
    if (m_pCurrentItem == nullptr) m_pCurrentItem = FindActionItem();
    CItemAbility cAbility;
    if (m_pCurrentItem == nullptr || !m_pCurrentItem->GetAbility(m_currAction.m_nParam2, cAbility)) {
        return ACTION_ERROR;
    }
    m_nCurrentItemAbility = static_cast<SHORT>(m_currAction.m_nParam2);
    // All three conditions must hold: an ability whose own charge count is 0 passes even with no
    // uses left.
    if (cAbility.GetDepletion() == DEPLETION_NEEDS_CHARGES && m_pCurrentItem->GetUsageCount(m_nCurrentItemAbility) == 0 &&
        cAbility.GetCharges() > 0) {
        CAITrigger cSpent(TRIGGER_OUT_OF_CHARGES, 0);
        cSpent.m_sParam1 = m_pCurrentItem->GetResRef().GetResRefString();
        Post(new CMessageAddTrigger(m_id, m_id, cSpent));
        return ACTION_ERROR;
    }

    // Reach, in search cells; a dead target is used on from where the user
    // stands.
    const POINT ptTarget = bAtPoint ? m_currAction.m_ptParam : *pTarget->GetPos();
    CGameSprite* pCreature = !bAtPoint && pTarget->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(pTarget)
                                                                                  : nullptr;
    DWORD nTargetState = 0;
    // The state is four bytes wide while the base stats are addressed by the byte, so it is copied
    // out whole.
    if (pCreature != nullptr) memcpy(&nTargetState, &pCreature->BaseStat(CGAMESPRITE_BASESTATS_STATE), 4);
    if (pCreature != nullptr && (nTargetState & BASE_STATE_DEAD) != 0) {
        if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));
    } else {
        // Both positions are cut down to cells before subtracting: x 100 and x 200 are cells 6 and
        // 12, so dx is -6. Distances stay squared, which needs no root, and 64 bits keep the
        // products from overflowing.
        const LONGLONG dx = m_pos.x / CELL_WIDTH - ptTarget.x / CELL_WIDTH;
        const LONGLONG dy = m_pos.y / CELL_HEIGHT - ptTarget.y / CELL_HEIGHT;
        const LONGLONG nDistance = dx * dx + dy * dy;
        const LONGLONG nRange = static_cast<LONGLONG>(cAbility.GetRange()) + 1;
        const BYTE nOwn = m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 1;
        BYTE nSize = static_cast<BYTE>((nOwn - 1) >> 1);
        if (pCreature != nullptr) {
            const BYTE nTheirs =
                pCreature->m_animation.m_animation != nullptr ? pCreature->m_animation.GetPersonalSpace() : 1;
            nSize = static_cast<BYTE>(nSize + ((nTheirs - 1) >> 1) - 1);
        }
        const LONGLONG nReach = nRange + nSize;
        // Once the swing flag is set, one more cell is allowed, so a target that shifts slightly
        // does not start the walk again. With a reach of 5, a squared distance of 30 is too far at
        // first but passes during the swing, up to 36.
        BOOL bOut = (nDistance > nReach * nReach && !m_bInSwing) || nDistance > (nReach + 1) * (nReach + 1);
        // Objects that are not creatures are judged by distance alone; sight is checked for points
        // and creatures.
        if (!bOut && (bAtPoint || pCreature != nullptr) && m_pArea != nullptr) {
            const BOOL bArg = bAtPoint ? FALSE : pCreature->CanAcceptOrders(FALSE);
            bOut = !m_pArea->CheckLineOfSight(ptTarget, m_pos, GetVisibleTerrainTable(), bArg);
        }
        if (bOut) {
            const SHORT nWalk = bAtPoint ? WalkToPoint(ptTarget) : MoveToObject(pTarget);
            // Arriving is not the end of the action: a finished walk is reported as still running,
            // so that the next call checks the reach again and goes on.
            return nWalk == ACTION_DONE ? ACTION_INTERRUPTABLE : nWalk;
        }
    }
    m_bInSwing = TRUE;

    // The turn is only posted here, so the use waits for a later call that finds the creature
    // facing the target.
    if (m_nDirection != GetDirection(ptTarget)) {
        Post(new CMessageSetDirectionToward(m_id, m_id, ptTarget));
        return ACTION_NORMAL;
    }

    // The casting cycle: a cycle still running from before must end first.
    if (m_nActionTicks == 0 && m_nCastingTicks != -1) m_bCastingStarted = FALSE;
    // A count of -1 means the earlier cycle is over. It restarts at 0 and opens the started flag,
    // without which the check below holds back even a potion, though a potion skips the 20 ticks.
    if (m_nCastingTicks == -1) {
        m_nCastingTicks = 0;
        m_bCastingStarted = TRUE;
    }
    const LONG nWait = m_pCurrentItem->GetItemType() == ITEM_TYPE_POTION ? 0 : CASTING_WAIT_TICKS;
    if (m_nActionTicks < nWait || !m_bCastingStarted) return ACTION_INTERRUPTABLE;

    const BOOL bSelf = !bAtPoint && pTarget == this;
    // Using an item on oneself breaks neither invisibility nor sanctuary; a point counts as
    // someone else.
    if ((m_derivedStats.m_generalState & STATE_INVISIBLE) != 0 && !bSelf) PostSelfEffect(OPCODE_END_INVISIBILITY);
    if (m_derivedStats.GetStat(STAT_SANCTUARY) != 0 && !bSelf) PostSelfEffect(OPCODE_END_SANCTUARY);

    // Searched again because the items may have changed during the wait. This also refreshes the
    // slot from which the charge is spent.
    m_pCurrentItem = FindActionItem();
    if (m_pCurrentItem == nullptr || !m_pCurrentItem->GetAbility(m_nCurrentItemAbility, cAbility)) return ACTION_ERROR;

    const WORD nProjectile = cAbility.GetProjectileType();
    // The creature owns this pointer, so a projectile still held from before is freed before it is
    // replaced.
    delete m_pCurrentProjectile;
    m_pCurrentProjectile = CProjectile::CreateProjectile(nProjectile, this);
    if (m_pCurrentProjectile == nullptr) return ACTION_ERROR;
    for (WORD n = 0; n < cAbility.GetFeatureCount(); n++) {
        CGameEffect* pEffect = m_pCurrentItem->GetAbilityEffect(m_nCurrentItemAbility, n, this);
        if (pEffect == nullptr) continue;
        pEffect->m_source = m_pos;
        pEffect->m_sourceId = m_id;
        pEffect->m_target = ptTarget;
        // Adjusted before routing, so that the effect already carries the bonus when it is passed
        // on.
        AdjustDamageByTypeBonus(this, pEffect);
        RouteSpellEffect(pEffect, m_pCurrentProjectile, bAtPoint ? nullptr : pTarget, m_pCurrentItem->GetResRef());
    }

    const LONG nTargetId = bAtPoint ? CGameObjectArray::INVALID_INDEX : pTarget->GetId();
    FireCurrentProjectile(nProjectile, nTargetId, ptTarget);

    const WORD nUses = m_pCurrentItem->GetUsageCount(m_nCurrentItemAbility);
    // The test keeps a count of 0 from wrapping round to 65535.
    if (nUses > 0) m_pCurrentItem->SetUsageCount(m_nCurrentItemAbility, static_cast<WORD>(nUses - 1));
    const SHORT nSlot = m_nCurrentItemSlot;
    const SHORT nAbility = m_nCurrentItemAbility;
    LogPartyItemUse(*this, m_pCurrentItem->GetResRef(), nSlot, m_pCurrentItem->GetUsageCount(nAbility));
    // Comes after the log line, which still reads the item. When the charge takes the item away,
    // the pointer is cleared so that no later call follows it.
    const BOOL bVanished = cAbility.GetDepletion() == DEPLETION_VANISHES && UseItemCharge(nSlot, nAbility);
    if (bVanished) m_pCurrentItem = nullptr;
    if (cAbility.GetCharges() > 0) {
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
        cButton.m_abilityRef.m_slot = nSlot;
        cButton.m_abilityRef.m_abilityIndex = nAbility;
        AdjustQuickSlotCount(cButton, -1, bVanished);
    }
    SetAutoPauseInfo(PAUSE_ITEM_USED);
    return ACTION_DONE;
}
