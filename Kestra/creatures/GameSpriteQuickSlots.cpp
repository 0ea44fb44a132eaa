// A party character's quick buttons and its current button: making a button
// current, entering target selection or queueing an ability aimed at the
// creature itself as a player order, choosing a quick weapon, and keeping
// the quick buttons' counts and names in step with spells and items.
#include <cstring>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "script/AIAction.h"

namespace {

typedef CGameSpriteEquipment E;

// Actions a button starts.
constexpr SHORT ACTION_SPELL = 31;
constexpr SHORT ACTION_USE_ITEM = 34;
constexpr SHORT ACTION_SPECIAL_INNATE = 113;
constexpr SHORT ACTION_SPECIAL_ABILITY = 191;
// Special buttons the bar makes.
constexpr SHORT KIND_SPECIAL_ABILITY = 3;
constexpr SHORT KIND_SPECIAL_INNATE = 4;
constexpr SHORT KIND_SPECIAL_IMMEDIATE = 5;
// Targeting modes and their pointers.
constexpr SHORT MODE_NONE = 0;
constexpr SHORT MODE_POINT = 1;
constexpr SHORT MODE_OBJECT = 2;
constexpr BYTE CURSOR_TARGET = 20;
constexpr BYTE CURSOR_ATTACK = 12;
// What the player's order holds the creature to.
constexpr SHORT ORDER_HOLD = 75;
// Target words of an ability.
constexpr SHORT TARGET_SELF = 5;
constexpr SHORT TARGET_NONE = 6;
// The bar's state that lists spells.
constexpr LONG BAR_STATE_SPELLS = 102;

// The line comes in as an argument, since __LINE__ used here would name this helper and not the
// check that failed.
void QuickBoundFailed(int nLine, LPCSTR szExpr) {
    AssertionFailed(nLine, __FILE__, szExpr, "Trying to access illegal duick weapon slot");
}

// Two buttons match on kind, slot, ability index and the full resource name. Target type, tooltip
// and count take no part, so a button still matches after its count has changed.
BOOL SameAbility(const CButtonAbility& a, const CButtonAbility& b) {
    return a.m_kind == b.m_kind && a.m_slot == b.m_slot && a.m_abilityIndex == b.m_abilityIndex &&
           memcmp(a.m_spellRes.GetData(), b.m_spellRes.GetData(), CRESREF_SIZE) == 0;
}

// The bar shows the changed counts when it goes back to what it showed;
// the world screen's panels redraw with it.
void RefreshBar(CVntGame* pGame) { pGame->m_cButtonArray.SetPreviousState(); }

}  // namespace

void CGameSprite::AssertQuickWeapon(SHORT buttonNum) {
    if (buttonNum < 0 || buttonNum >= NUM_QUICK_WEAPONS) {
        QuickBoundFailed(__LINE__, "buttonNum<CGAMESAVECHARACTER_NUM_QUICK_WEAPONS");
    }
}
void CGameSprite::AssertQuickSpell(SHORT buttonNum) {
    if (buttonNum < 0 || buttonNum >= NUM_QUICK_SPELLS) {
        QuickBoundFailed(__LINE__, "buttonNum<CGAMESAVECHARACTER_NUM_QUICK_SPELLS");
    }
}
void CGameSprite::AssertQuickItem(SHORT buttonNum) {
    if (buttonNum < 0 || buttonNum >= NUM_QUICK_ITEMS) {
        QuickBoundFailed(__LINE__, "buttonNum<CGAMESAVECHARACTER_NUM_QUICK_ITEMS");
    }
}

// The reference points into the creature's own array: when AdjustQuickSlotCount or
// RemoveQuickSpellEntries empties the button, a holder of the reference sees it change.
const CButtonData& CGameSprite::GetQuickSpellButton(SHORT buttonNum) {
    AssertQuickSpell(buttonNum);
    return m_quickSpells[buttonNum];
}
const CButtonData& CGameSprite::GetQuickItemButton(SHORT buttonNum) {
    AssertQuickItem(buttonNum);
    return m_quickItems[buttonNum];
}
void CGameSprite::SetQuickWeaponButton(SHORT buttonNum, const CButtonData& cButton) {
    AssertQuickWeapon(buttonNum);
    m_quickWeapons[buttonNum] = cButton;
}
void CGameSprite::SetQuickSpellButton(SHORT buttonNum, const CButtonData& cButton) {
    AssertQuickSpell(buttonNum);
    m_quickSpells[buttonNum] = cButton;
}
void CGameSprite::SetQuickItemButton(SHORT buttonNum, const CButtonData& cButton) {
    AssertQuickItem(buttonNum);
    m_quickItems[buttonNum] = cButton;
}

// TRUE tells the caller to do nothing more now: a target must be picked first, the target type is
// not handled here, or there is no game. FALSE comes only for types 5 and 6, after targeting has
// been switched off. Type 4 asks for a point, 1 and 3 for an object.
BOOL CGameSprite::BeginButtonTargeting() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    switch (m_currentButton.m_abilityRef.m_targetType) {
        case 1:
        case 3:
        case 4:
            pGame->m_nTargetingMode = m_currentButton.m_abilityRef.m_targetType == 4 ? MODE_POINT : MODE_OBJECT;
            pGame->m_nTargetingCursor = CURSOR_TARGET;
            pGame->m_targetingResRef = CResRef();
            return TRUE;
        case TARGET_SELF:
        case TARGET_NONE:
            pGame->m_nTargetingMode = MODE_NONE;
            pGame->m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
            pGame->m_cButtonArray.UpdateState();
            return FALSE;
        default:
            return TRUE;
    }
}

void CGameSprite::QueuePlayerOrder(const CAIAction& cAction) {
    // Earlier actions are cleared before the new one goes in; the other way round, the clearing
    // would reach the new order as well.
    ClearActions(0);
    m_nOrderScriptDelay = ORDER_HOLD;
    m_orderTargetId = -1;
    InsertAction(cAction);
    m_bPlayerOrder = TRUE;
}

// The creature's own type is the action's target. An item order carries the slot as first
// parameter and the ability index as the point's x, so slot 18 with ability 1 gives 18 and {1, 0}.
// Every other action carries the spell's name as its first string.
void CGameSprite::QueueSelfAction(SHORT nActionId) {
    if (CVntGame* pGame = Game()) pGame->SetLastOrderTarget(CGameObjectArray::INVALID_INDEX);
    CAIAction cAction(nActionId, *GetAIType(), 0, 0, 0);
    if (nActionId == ACTION_USE_ITEM) {
        cAction.SetParam1(m_currentButton.m_abilityRef.m_slot);
        cAction.SetPoint({m_currentButton.m_abilityRef.m_abilityIndex, 0});
    } else {
        cAction.SetString1(m_currentButton.m_abilityRef.m_spellRes.GetResRefString());
    }
    QueuePlayerOrder(cAction);
}

// bSelectOnly holds back just the queued action; the current button and the targeting mode change
// either way. The target type is tested again because BeginButtonTargeting also returns FALSE for
// type 6, which queues nothing here.
void CGameSprite::MakeSpellButtonCurrent(const CButtonData& cButton, BOOL bSelectOnly) {
    m_currentButton = cButton;
    if (BeginButtonTargeting() || bSelectOnly) return;
    if (m_currentButton.m_abilityRef.m_targetType == TARGET_SELF) QueueSelfAction(ACTION_SPELL);
}

void CGameSprite::MakeItemButtonCurrent(const CButtonData& cButton, BOOL bSelectOnly) {
    m_currentButton = cButton;
    if (BeginButtonTargeting() || bSelectOnly) return;
    if (m_currentButton.m_abilityRef.m_targetType == TARGET_SELF) QueueSelfAction(ACTION_USE_ITEM);
}

void CGameSprite::MakeQuickSpellCurrent(SHORT buttonNum, BOOL bSelectOnly) {
    AssertQuickSpell(buttonNum);
    const CButtonData cButton = m_quickSpells[buttonNum];
    MakeSpellButtonCurrent(cButton, bSelectOnly);
}

void CGameSprite::MakeQuickItemCurrent(SHORT buttonNum, BOOL bSelectOnly) {
    AssertQuickItem(buttonNum);
    const CButtonData cButton = m_quickItems[buttonNum];
    MakeItemButtonCurrent(cButton, bSelectOnly);
}

// Unlike the spell and item versions, this one chooses by the button's kind, so target types 5 and
// 6 both lead to an action. A kind other than the three special ones becomes current but starts
// nothing.
void CGameSprite::UseButton(const CButtonData& cButton, BOOL bSelectOnly) {
    m_currentButton = cButton;
    if (BeginButtonTargeting() || bSelectOnly) return;
    switch (m_currentButton.m_abilityRef.m_kind) {
        case KIND_SPECIAL_ABILITY:
            // Cleared before the order is queued, so no earlier choice of special ability is
            // carried into it.
            m_nSpecialAbility = -1;
            QueueSelfAction(ACTION_SPECIAL_ABILITY);
            break;
        case KIND_SPECIAL_INNATE:
            QueueSelfAction(ACTION_SPECIAL_INNATE);
            break;
        case KIND_SPECIAL_IMMEDIATE:
            // No action: the spell lands on the creature at once.
            CastSpellImmediate(m_currentButton.m_abilityRef.m_spellRes, this);
            break;
        default:
            break;
    }
}

// If the resource cannot be loaded, or has no ability for the creature's level, the current button
// stays as it was. Each way out releases the resource.
void CGameSprite::PrepareSpellFromKey(const CResRef& cSpell) {
    CSpell cResource;
    cResource.SetResRef(cSpell, FALSE, TRUE);
    if (!cResource.Demand()) {
        cResource.Release();
        return;
    }
    // The first class level decides which ability is used; a level of 0 is raised to 1 before the
    // choice.
    const WORD nLevel = static_cast<BYTE>(m_derivedStats.m_nLevel1);
    CSpellAbility cAbility;
    if (cResource.ChooseAbility(static_cast<WORD>(nLevel < 1 ? 1 : nLevel), &cAbility) >= 0) {
        m_currentButton.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
        m_currentButton.m_abilityRef.m_spellRes = cSpell;
        m_currentButton.m_abilityRef.m_targetType = static_cast<SHORT>(cAbility.GetTarget());
        if (!BeginButtonTargeting() && m_currentButton.m_abilityRef.m_targetType == TARGET_SELF) {
            QueueSelfAction(ACTION_SPELL);
        }
    }
    cResource.Release();
}

// BuildQuickSpellButton leaves the button blank for an empty name or a spell without a fitting
// ability, which the empty-name test catches. Its count covers memorised copies ready now, taken
// from the priest lists, then the mage lists, then the innate ones. TRUE means the spell was
// passed on to PrepareSpellFromKey, not that a cast was queued.
BOOL CGameSprite::UseQuickButton(const CResRef& cSpell) {
    CButtonData cButton;
    BuildQuickSpellButton(cSpell, cButton);
    // A key is no way round memorising: a spell without a copy ready is not
    // cast.
    if (cButton.m_abilityRef.m_spellRes.IsEmpty() || cButton.m_useCount < 1) return FALSE;
    PrepareSpellFromKey(cSpell);
    return TRUE;
}

void CGameSprite::SelectQuickWeapon(SHORT buttonNum) {
    BOOL bAttack = FALSE;
    // While a created weapon is in its slot, the button number is neither checked nor used and the
    // call goes straight to choosing a target.
    if (m_equipment.m_items[E::SLOT_CREATED_WEAPON] != nullptr) {
        bAttack = TRUE;
    } else {
        AssertQuickWeapon(buttonNum);
        const SHORT nSlot = m_quickWeapons[buttonNum].m_abilityRef.m_slot;
        const SHORT nAbility = m_quickWeapons[buttonNum].m_abilityRef.m_abilityIndex;
        if (nSlot == -1 || nAbility == -1) return;
        m_currentItemSlot = static_cast<BYTE>(nSlot);
        m_currentItemAbility = static_cast<BYTE>(nAbility);
        // This comparison has to come before SelectWeaponAbility, which changes the selection. The
        // first press on a button thus only takes up the weapon, and a second press starts an
        // attack. Only the slot counts, so picking another ability of the weapon in hand starts
        // one too.
        if (nSlot == m_equipment.m_selectedWeapon) bAttack = TRUE;
        SelectWeaponAbility(static_cast<BYTE>(nSlot), static_cast<BYTE>(nAbility), TRUE, TRUE);
        m_bPlayerOrder = TRUE;
    }
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->GetGroup()->m_bReorder = TRUE;
    if (!bAttack) return;
    if (pGame != nullptr) {
        pGame->m_nTargetingMode = MODE_OBJECT;
        pGame->m_nTargetingCursor = CURSOR_ATTACK;
        pGame->m_targetingResRef = CResRef();
    }
}

// Each kind of button treats an exhausted count differently. With a count of 1 and a change of -1,
// a weapon button is emptied, while spell and item buttons stay with 0. bReset empties a matching
// button whatever its count. Creatures without m_bGlobal are left alone.
void CGameSprite::AdjustQuickSlotCount(const CButtonData& cButton, SHORT nChange, BOOL bReset) {
    if (!m_bGlobal) return;
    const CButtonAbility& cRef = cButton.m_abilityRef;
    for (CButtonData& c : m_quickWeapons) {
        if (!SameAbility(c.m_abilityRef, cRef)) continue;
        c.m_useCount = static_cast<SHORT>(c.m_useCount + nChange);
        if (c.m_useCount <= 0 || bReset) c = CButtonData();
        break;
    }
    // There is no break here, unlike in the other two loops: the same spell may sit on several
    // buttons, and all of them must show the same count.
    for (CButtonData& c : m_quickSpells) {
        if (!SameAbility(c.m_abilityRef, cRef)) continue;
        c.m_useCount = static_cast<SHORT>(c.m_useCount + nChange);
        if (c.m_useCount < 0) c.m_useCount = 0;
        if (bReset) c = CButtonData();
    }
    for (CButtonData& c : m_quickItems) {
        if (!SameAbility(c.m_abilityRef, cRef)) continue;
        c.m_useCount = static_cast<SHORT>(c.m_useCount + nChange);
        if (bReset) c = CButtonData();
        break;
    }
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_group.IsMember(m_id)) RefreshBar(pGame);
}

// An out-of-range or empty equipment slot leaves the old name standing. Otherwise the item's name
// replaces both the button's name and its tooltip, including a tooltip that SetQuickSlotFromSave
// took from the rule tables.
void CGameSprite::UpdateQuickItemName(SHORT buttonNum) {
    AssertQuickItem(buttonNum);
    CButtonData& c = m_quickItems[buttonNum];
    const SHORT nSlot = c.m_abilityRef.m_slot;
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS || m_equipment.m_items[nSlot] == nullptr) return;
    c.m_nameRef = c.m_abilityRef.m_tooltipRef = m_equipment.m_items[nSlot]->GetName();
}

// Nothing is removed unless this creature is the sole member of the game's group.
void CGameSprite::RemoveQuickSpellEntries(const CString& sSpell, BOOL bPartial) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pGame->m_group.GetCount() != 1 || !pGame->m_group.IsMember(m_id)) return;
    CString sWanted = sSpell;
    sWanted.MakeUpper();
    for (CButtonData& c : m_quickSpells) {
        CString sName = c.m_abilityRef.m_spellRes.GetResRefString();
        sName.MakeUpper();
        // Both names are in capitals by now, so case does not matter. A partial match finds the
        // wanted text anywhere in the name: "spwi4" clears SPWI411, which a full comparison would
        // leave.
        const BOOL bMatch = bPartial ? sName.Find(sWanted) >= 0 : sName == sWanted;
        if (bMatch && !sName.IsEmpty()) c = CButtonData();
    }
    // The bar is redrawn only if it is listing spells and the world clock is active; in other
    // states the emptied buttons bring no redraw from here.
    if (pGame->m_cButtonArray.m_nState == BAR_STATE_SPELLS) {
        if (pGame->m_worldTime.m_active) pGame->m_cButtonArray.SetPreviousState();
    }
}
