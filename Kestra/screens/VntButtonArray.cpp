/*
 * Drives a twelve-position action bar: a state number decides which button type stands at each
 * position, and the types decide the icon, frame, tooltip, count and flags shown. SetState reads
 * the list a choice state needs from the leader, ApplyLayout takes that list over and sets the
 * types, and UpdateButtons fills the entries and passes their tooltips to the world screen's
 * panel. Paging only moves m_nFirstEntry and fills again. The leader is reached through a
 * CLeaderShare, which UpdateButtons holds for the whole fill, so the fill helpers get the sprite
 * as a parameter. m_pButtonList belongs to the bar and is replaced on each state change.
 */
#include "screens/VntButtonArray.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/ButtonArraySupport.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlBase.h"
#include "ui/UIPanel.h"

#include <string>

using namespace ButtonArraySupport;

namespace {

// The world screen's panel of the bar's twelve positions.
constexpr DWORD BAR_PANEL = 3;
// The derived statistic that is 1 while the creature wears another shape,
// in which it uses no items.
constexpr SHORT STAT_POLYMORPHED = 59;

BOOL MayUseItems(CGameSprite* pLeader) { return pLeader->m_derivedStats.GetStat(STAT_POLYMORPHED) != 1; }

// Frames of the action cell (normal, selected) and default tooltips by type.
struct SButtonFace {
    // Both frames are -1 for a type without a case in FaceOf, and a tooltip of -1 means none.
    // Types with equal frames, such as 0, 1 and 15, look the same selected or not.
    LONG nFrame;
    LONG nSelectedFrame;
    LONG nTooltip;
};
SButtonFace FaceOf(LONG nType) {
    switch (nType) {
    case 0:
        return {64, 64, -1};
    case 1:
        return {66, 66, -1};
    case 2:
        return {22, 24, 4918};
    case 3:
        return {12, 52, 4688};
    case 4:
        return {34, 36, 4927};
    case 5:
        return {4, 6, 4933};
    case 7:
        return {0, 2, 15925};
    case 8:
        return {14, 16, 4666};
    case 9:
        return {40, 40, 4958};
    case 10:
        return {38, 54, 4954};
    case 11:
        return {30, 32, 4968};
    case 12:
        return {26, 28, 4971};
    case 13:
        return {8, 10, 4974};
    case 14:
        return {18, 56, 4978};
    case 15:
        return {58, 58, 15924};
    case CVntButtonArray::BUTTON_PAGE_BACK:
        return {64, 64, -1};
    case CVntButtonArray::BUTTON_PAGE_NEXT:
        return {66, 66, -1};
    default:
        return {-1, -1, -1};
    }
}

// Positions 3 to 6 of the class layouts; the rest is the same for all.
const LONG CLASS_LAYOUTS[18][4] = {
    {28, 24, 25, 3}, {28, 29, 30, 100}, {28, 13, 24, 3}, {28, 4, 12, 11}, {28, 2, 12, 3}, {28, 29, 13, 3},
    {28, 24, 25, 3}, {28, 13, 24, 3},   {28, 4, 12, 11}, {4, 12, 11, 3},  {28, 24, 25, 3}, {28, 29, 11, 3},
    {4, 12, 11, 3},  {28, 13, 24, 3},   {4, 13, 11, 3},  {28, 24, 25, 3}, {28, 13, 24, 3}, {28, 13, 11, 3},
};
// Positions 4 to 8 hold types 16 to 20, which FillButton maps to the game's quick formations 0 to
// 4.
const LONG GROUP_LAYOUT[12] = {7, 5, 8, 15, 16, 17, 18, 19, 20, 100, 100, 100};


// The creature's disabled-button flag that a button type answers to.
int DisableFlagOf(LONG nType) {
    // The result indexes m_abDisabledButtons. Types 24 to 26 have a flag each (25 gives 3 + 25 -
    // 24 = 4), while types 0, 1 and 2 share flag 6. With -1 no flag applies, and AllowedFor must
    // test for that before it indexes the array.
    switch (nType) {
    case 11:
        return 0;
    case 12:
        return 1;
    case 3:
        return 2;
    case 24:
    case 25:
    case 26:
        return static_cast<int>(3 + nType - 24);
    case 0:
    case 1:
    case 2:
        return 6;
    default:
        return -1;
    }
}

// Needs a leader that is not null and is held by the caller; IsButtonAllowed and UpdateButtons
// both check this first.
BOOL AllowedFor(CGameSprite* pLeader, LONG nType) {
    const int nFlag = DisableFlagOf(nType);
    return nFlag < 0 || !pLeader->m_derivedStats.m_abDisabledButtons[nFlag];
}

}  // namespace

CVntButtonArray::CVntButtonArray()
    : m_nState(0),
      m_nPreviousState(0),
      m_nQuickSlot(0),
      m_nFirstEntry(0),
      m_nSelectedType(BUTTON_NONE),
      m_pButtonList(nullptr),
      m_nListEnteredFrom(0) {
    // State 0: every position empty. The bar is built with its game, which
    // is not yet the application's: nothing here may reach a game.
    for (LONG& n : m_buttonTypes) n = BUTTON_NONE;
}

CVntButtonArray::~CVntButtonArray() { FreeButtonList(); }

// The pointer is cleared because GetListCount and FillListEntries take null to mean that there is
// no list.
void CVntButtonArray::FreeButtonList() {
    DeleteList(m_pButtonList);
    m_pButtonList = nullptr;
}

int CVntButtonArray::GetListCount() const { return m_pButtonList != nullptr ? m_pButtonList->GetCount() : 0; }

// Reads the list before anything on the bar changes. The share of the leader taken in
// GetCreatureButtonList has ended by the time SetStateWithList makes UpdateButtons take its own,
// so the two never nest. Without a leader the list is null, and the state is entered all the same.
void CVntButtonArray::SetState(LONG nState) {
    CButtonDataList* pList = nullptr;
    switch (nState) {
    case STATE_WEAPON_ABILITY:
        // Weapon quick slots are passed on as 35 plus the slot, so quick slot 2 asks for 37. The
        // other lists get the bare quick slot.
        pList = GetButtonList(static_cast<SHORT>(35 + m_nQuickSlot), LIST_WEAPON, FALSE);
        break;
    case STATE_QUICK_SPELL:
    case STATE_CAST_SPELL:
        pList = GetButtonList(static_cast<SHORT>(m_nQuickSlot), LIST_SPELLS, FALSE);
        break;
    case STATE_QUICK_ITEM:
    case STATE_USE_ITEM:
        // The flag is TRUE only for STATE_USE_ITEM, which makes GetCreatureButtonList pass over
        // the quick item mapping and return the full item list.
        pList = GetButtonList(static_cast<SHORT>(m_nQuickSlot), LIST_ITEMS, nState == STATE_USE_ITEM);
        break;
    case STATE_SPECIAL:
        pList = GetButtonList(static_cast<SHORT>(m_nQuickSlot), LIST_SPECIAL, FALSE);
        break;
    case STATE_QUICK_ITEM_CHOICE:
        pList = GetButtonList(static_cast<SHORT>(m_nQuickSlot), LIST_ITEM_BUTTONS, FALSE);
        break;
    case STATE_SONG:
        pList = GetButtonList(static_cast<SHORT>(m_nQuickSlot), LIST_SONGS, FALSE);
        break;
    default:
        break;
    }
    SetStateWithList(nState, pList);
}

// Takes ownership of pList, which may be null. It must not be the list the bar already holds,
// since that one is freed before the new one is stored.
void CVntButtonArray::SetStateWithList(LONG nState, CButtonDataList* pList) {
    // The line is written on every fill of a list, so it is built in one
    // buffer.
    const int nCount = pList != nullptr ? static_cast<int>(pList->GetCount()) : 0;
    if (nState == STATE_QUICK_SPELL || nState == STATE_CAST_SPELL) {
        // Each name takes one blank and at most CRESREF_SIZE characters, so this size is an upper
        // bound and the writes below stay inside it. The resize afterwards cuts off the unused
        // tail.
        std::string sSpells(static_cast<size_t>(nCount) * (CRESREF_SIZE + 1), ' ');
        size_t nLength = 0;
        for (POSITION pos = pList != nullptr ? pList->GetHeadPosition() : nullptr; pos != nullptr;) {
            const BYTE* pName = pList->GetNext(pos)->m_abilityRef.m_spellRes.GetData();
            sSpells[nLength++] = ' ';
            // A name that fills all its bytes has no closing zero, so the loop is bounded by the
            // size as well.
            for (int k = 0; k < CRESREF_SIZE && pName[k] != 0; k++) sSpells[nLength++] = static_cast<char>(pName[k]);
        }
        sSpells.resize(nLength);
        PlatformLog("Action bar: the spell list holds %d%s", nCount, sSpells.c_str());
    } else if (nState == STATE_USE_ITEM) {
        std::string sItems;
        for (POSITION pos = pList != nullptr ? pList->GetHeadPosition() : nullptr; pos != nullptr;) {
            sItems += " slot ";
            sItems += std::to_string(pList->GetNext(pos)->m_abilityRef.m_slot);
        }
        PlatformLog("Action bar: the item list holds %d%s", nCount, sItems.c_str());
    }
    // The old list goes first, because ApplyLayout overwrites m_pButtonList without freeing it,
    // and for a state without a list leaves it as it is. UpdateButtons comes last, as it reads the
    // new types and the new list.
    FreeButtonList();
    ApplyLayout(nState, pList);
    UpdateButtons();
}

// Sets m_buttonTypes, m_nState and m_nPreviousState, and either keeps pList or deletes it. The
// faces are stale until UpdateButtons runs. Layouts 1 to 18 and the group layout record themselves
// as the previous state too, so that SetPreviousState leads back to them from a choice opened on
// top.
void CVntButtonArray::ApplyLayout(LONG nState, CButtonDataList* pList) {
    const bool bChoice = (nState >= STATE_WEAPON_ABILITY && nState <= STATE_FORMATION) ||
                         (nState >= STATE_BLANK && nState <= STATE_SONG);
    const bool bList = nState == STATE_WEAPON_ABILITY || (nState >= STATE_QUICK_SPELL && nState <= STATE_SPECIAL) ||
                       nState == STATE_QUICK_ITEM_CHOICE || nState == STATE_SONG;
    if (bList) {
        m_pButtonList = pList;
    } else {
        DeleteList(pList);
    }
    // More than twelve entries give up the first and last entry positions to the paging buttons:
    // 12 entries fit without paging, 13 do not. ListRange makes the same test and must stay in
    // step with this one.
    const bool bPaged = m_pButtonList != nullptr && m_pButtonList->GetCount() > NUM_BUTTONS;
    // Gives a run of positions consecutive types: Entries(1, 10, BUTTON_ENTRY_FIRST) puts the
    // first entry type at position 1 and BUTTON_ENTRY_FIRST + 9 at position 10.
    auto Entries = [this](int nFrom, int nTo, LONG nFirstType) {
        for (int i = nFrom; i <= nTo; i++) m_buttonTypes[i] = nFirstType + (i - nFrom);
    };
    if (nState >= 1 && nState <= 18) {
        const LONG aFixed[12] = {7, 5, 27, 0, 0, 0, 0, 14, 21, 22, 23, 10};
        for (int i = 0; i < NUM_BUTTONS; i++) m_buttonTypes[i] = aFixed[i];
        // States count from 1 and rows from 0. State 5 uses row 4, {28, 2, 12, 3}, so the bar
        // reads 7, 5, 27, 28, 2, 12, 3, 14, 21, 22, 23, 10.
        for (int i = 0; i < 4; i++) m_buttonTypes[3 + i] = CLASS_LAYOUTS[nState - 1][i];
        m_nState = m_nPreviousState = nState;
        return;
    }
    if (nState == STATE_GROUP) {
        for (int i = 0; i < NUM_BUTTONS; i++) m_buttonTypes[i] = GROUP_LAYOUT[i];
        m_nState = m_nPreviousState = nState;
        return;
    }
    // An unknown state ends as state 0 with every position empty, and no previous state is kept to
    // go back to.
    if (!bChoice) {
        for (LONG& n : m_buttonTypes) n = BUTTON_NONE;
        m_nState = m_nPreviousState = 0;
        return;
    }
    switch (nState) {
    case STATE_WEAPON_ABILITY:
    case STATE_QUICK_FORMATION:
    case STATE_FORMATION:
        Entries(0, 11, BUTTON_ENTRY_FIRST);
        break;
    case STATE_SPECIAL:
        m_nFirstEntry = 0;
        // The state being left is noted here, before m_nState is overwritten at the end. ListRange
        // needs it to know that position 0 holds button type 12 and not an entry.
        m_nListEnteredFrom = m_nState;
        if (m_nState == 15) {
            m_buttonTypes[0] = 12;
            if (bPaged) {
                m_buttonTypes[1] = BUTTON_PAGE_BACK;
                Entries(2, 10, BUTTON_ENTRY_FIRST);
                m_buttonTypes[11] = BUTTON_PAGE_NEXT;
            } else {
                Entries(1, 11, BUTTON_ENTRY_FIRST);
            }
            break;
        }
        [[fallthrough]];
    case STATE_QUICK_SPELL:
    case STATE_CAST_SPELL:
    case STATE_QUICK_ITEM:
    case STATE_USE_ITEM:
    case STATE_QUICK_ITEM_CHOICE:
    case STATE_SONG:
        // STATE_SPECIAL also arrives here by falling through and must keep the value it has just
        // stored; the other lists clear it.
        if (nState != STATE_SPECIAL) m_nListEnteredFrom = 0;
        m_nFirstEntry = 0;
        if (bPaged) {
            m_buttonTypes[0] = BUTTON_PAGE_BACK;
            Entries(1, 10, BUTTON_ENTRY_FIRST);
            m_buttonTypes[11] = BUTTON_PAGE_NEXT;
        } else {
            Entries(0, 11, BUTTON_ENTRY_FIRST);
        }
        break;
    case STATE_BLANK:
    default:
        for (LONG& n : m_buttonTypes) n = BUTTON_NONE;
        break;
    }
    // The order matters: the old state has to be saved before it is replaced. A choice opened from
    // layout 5 leaves 5 here as the state to return to.
    m_nPreviousState = m_nState;
    m_nState = nState;
}

BOOL CVntButtonArray::SetPreviousState() {
    // A previous state of 0 means there is none, and the current state is then built again.
    SetState(m_nPreviousState != 0 ? m_nPreviousState : m_nState);
    return TRUE;
}

void CVntButtonArray::UpdateState() {
    // Entering a choice state again would record that state as its own previous one, and
    // SetPreviousState could no longer leave it. The value is therefore put back after the
    // rebuild. The rebuild also reads the list anew and returns to its first entry.
    const LONG nPrevious = m_nPreviousState;
    SetState(m_nState);
    m_nPreviousState = nPrevious;
}

// Finds the first position with the type that the last fill left enabled; 255 stands for none, so
// a caller must test for it before using the result as an index.
BYTE CVntButtonArray::FindButton(LONG nType) const {
    for (int i = 0; i < NUM_BUTTONS; i++) {
        if (m_buttonTypes[i] == nType && !m_buttons[i].m_bDisabled) return static_cast<BYTE>(i);
    }
    return 255;
}

CButtonDataList* CVntButtonArray::GetButtonList(SHORT nIndex, SHORT nKind, BOOL bFlag) {
    return GetCreatureButtonList(nIndex, nKind, bFlag, LeaderId());
}

// The returned list belongs to the caller and outlives the share of the creature, which ends on
// return. Null comes back for a kind outside LIST_WEAPON to LIST_SONGS and for a creature that
// cannot be had.
CButtonDataList* CVntButtonArray::GetCreatureButtonList(SHORT nIndex, SHORT nKind, BOOL bFlag, LONG nCreatureId) {
    if (nKind < LIST_WEAPON || nKind > LIST_SONGS) return nullptr;
    CLeaderShare cLeader(nCreatureId);
    CGameSprite* p = cLeader.Get();
    if (p == nullptr) return nullptr;
    switch (nKind) {
    case LIST_WEAPON:
        return p->GetItemAbilityButtons(nIndex, CGameSprite::LOCATION_WEAPON, -1);
    case LIST_ITEMS:
        if (Game()->m_cOptions.m_nQuickItemMapping != 0 && !bFlag) {
            // With the mapping on, a quick item slot offers only the abilities of its own item,
            // found at 15 plus the slot: quick slot 2 looks at 17.
            return p->GetItemAbilityButtons(static_cast<SHORT>(15 + nIndex), CGameSprite::LOCATION_ITEM, -1);
        }
        return p->GetSpellButtons(LIST_ITEMS, FALSE);
    case LIST_ITEM_BUTTONS:
        return p->GetItemButtons();
    default:
        return p->GetSpellButtons(nKind, FALSE);
    }
}

BYTE CVntButtonArray::GetLeaderModalState() {
    CLeaderShare cLeader;
    return cLeader.Get() != nullptr ? cLeader.Get()->m_nModalState : 0;
}

// Kind 1 is a weapon, 2 a spell and 3 an item, as in QuickSlotOf. Returns 1 when there is no
// leader, 4 when the leader cannot be had, else 0. An unknown kind or a slot out of range also
// returns 0 and leaves cButton untouched, so 0 alone does not show that a button was read.
int CVntButtonArray::GetQuickButton(SHORT nButton, CButtonData& cButton, int nKind) {
    if (LeaderId() == CGameObjectArray::INVALID_INDEX) return 1;
    CLeaderShare cLeader;
    CGameSprite* p = cLeader.Get();
    if (p == nullptr) return 4;
    switch (nKind) {
    case 1:
        if (nButton >= 0 && nButton < QUICK_WEAPONS) p->GetQuickWeaponButton(nButton, cButton);
        break;
    case 2:
        if (nButton >= 0 && nButton < QUICK_SPELLS) cButton = p->GetQuickSpellButton(nButton);
        break;
    case 3:
        if (nButton >= 0 && nButton < QUICK_ITEMS) {
            // The name is refreshed before the button is copied, so that the copy is taken after
            // the update.
            p->UpdateQuickItemName(nButton);
            cButton = p->GetQuickItemButton(nButton);
        }
        break;
    default:
        break;
    }
    return 0;
}

int CVntButtonArray::GetCurrentItemButton(CButtonData& cButton) {
    CLeaderShare cLeader;
    if (cLeader.Get() == nullptr) return 4;
    cLeader.Get()->GetCurrentItemButton(cButton);
    return 0;
}

// Without a leader every type is allowed, as no flags can forbid it.
BOOL CVntButtonArray::IsButtonAllowed(LONG nType) {
    CLeaderShare cLeader;
    return cLeader.Get() == nullptr || AllowedFor(cLeader.Get(), nType);
}

// FillButton resets each entry, the leader's flags can then only disable more, and FillListEntries
// puts the list's contents into the entry positions. Run in another order, the reset would wipe
// out the later results. The tooltips go to the controls last, once they are final.
BOOL CVntButtonArray::UpdateButtons() {
    CLeaderShare cLeader;
    CGameSprite* pLeader = cLeader.Get();
    // Lives for one fill only, so what it remembers about the leader's lists is never carried over
    // to a later change.
    SFill cFill;
    for (int i = 0; i < NUM_BUTTONS; i++) FillButton(i, m_buttonTypes[i], pLeader, cFill);
    if (pLeader != nullptr) {
        for (int i = 0; i < NUM_BUTTONS; i++) {
            CButtonArrayEntry& e = m_buttons[i];
            if (e.m_bActive && !e.m_bDisabled && !AllowedFor(pLeader, m_buttonTypes[i])) e.m_bDisabled = TRUE;
        }
    }
    FillListEntries();
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? CScreenWorld::Get() : nullptr;
    CUIPanel* pBar = pWorld != nullptr ? pWorld->GetManager()->GetPanel(BAR_PANEL) : nullptr;
    // Without the panel the entries are still filled, so FindButton works on current flags.
    if (pBar == nullptr) return TRUE;
    // Each control tells what its position does when the pointer rests on
    // it; none (-1) shows no tooltip.
    for (int i = 0; i < NUM_BUTTONS; i++) {
        if (CUIControlBase* pButton = pBar->GetControl(static_cast<DWORD>(i))) {
            pButton->SetToolTipStrRef(static_cast<DWORD>(m_buttons[i].m_strTooltip));
        }
    }
    // The faces changed: the bar is drawn again, unless a bottom panel
    // stands in its place.
    if (pWorld->GetBottomPanelId() == -1) pBar->InvalidateRect(nullptr);
    return TRUE;
}

// A negative value means not asked yet. Several positions can depend on one list: types 24, 25 and
// 3 of the first class layout all ask for LIST_SPELLS, and the leader is searched once for the
// three.
BOOL CVntButtonArray::SFill::HasEntry(CGameSprite* pLeader, SHORT nList) {
    if (aHasEntry[nList] < 0) aHasEntry[nList] = HasFirstEntry(pLeader, nList) ? 1 : 0;
    return aHasEntry[nList] == 1;
}

// Types 21 to 23 are items (kind 3), 24 to 26 spells (kind 2) and 27 to 30 weapons (kind 1), with
// slots counted from 0: type 25 is spell slot 1, type 29 weapon slot 2. For another type the out
// values stay as they were.
BOOL CVntButtonArray::QuickSlotOf(LONG nType, int& nKind, SHORT& nSlot) {
    if (nType < 21 || nType > 30) return FALSE;
    nKind = nType >= 27 ? 1 : nType >= 24 ? 2 : 3;
    nSlot = static_cast<SHORT>(nType - (nKind == 1 ? 27 : nKind == 2 ? 24 : 21));
    return TRUE;
}

// Entries are reused between states, so the common fields are reset first, and each branch then
// sets the icon, frame and tooltip fields. pLeader may be null, in which case the button keeps its
// plain look and is not disabled here. Entry positions get only an empty frame, as FillListEntries
// supplies their contents.
void CVntButtonArray::FillButton(int nPosition, LONG t, CGameSprite* pLeader, SFill& cFill) {
    CButtonArrayEntry& e = m_buttons[nPosition];
    e.m_bSelected = t == m_nSelectedType;
    e.m_bDisabled = FALSE;
    e.m_bActive = TRUE;
    e.m_bHighlight = FALSE;
    e.m_nCount = 0;
    e.m_bShowZero = FALSE;
    e.m_vcIcon = CResRef();
    e.m_vcLauncher = CResRef();
    const SButtonFace cFace = FaceOf(t);
    auto Face = [&]() {
        e.m_bIcon = FALSE;
        e.m_bActionFrame = TRUE;
        e.m_nFrame = cFace.nFrame;
        e.m_nSelectedFrame = cFace.nSelectedFrame;
        e.m_strTooltip = cFace.nTooltip;
    };
    auto IconOnly = [&]() {
        e.m_bIcon = TRUE;
        e.m_bActionFrame = FALSE;
        e.m_nFrame = e.m_nSelectedFrame = -1;
    };
    const BYTE nModal = pLeader != nullptr ? pLeader->m_nModalState : 0;
    int nKind = 0;
    SHORT n = 0;
    if (QuickSlotOf(t, nKind, n)) {
        IconOnly();
        CButtonData cButton;
        // The caller holds the leader already: a second share of it on this
        // thread would wait behind an exclusive request that waits for us.
        if (pLeader != nullptr) {
            switch (nKind) {
            case 1:
                pLeader->GetQuickWeaponButton(n, cButton);
                break;
            case 2:
                cButton = pLeader->GetQuickSpellButton(n);
                break;
            default:
                pLeader->UpdateQuickItemName(n);
                cButton = pLeader->GetQuickItemButton(n);
                break;
            }
        }
        const char* szEmpty = nKind == 1 ? "STONWEAP" : nKind == 2 ? "STONSPEL" : "STONITEM";
        const LONG nEmptyTip = nKind == 1 ? 4950 : nKind == 2 ? 4938 : 4937;
        e.m_vcIcon = cButton.m_icon.IsEmpty() ? CResRef(szEmpty) : cButton.m_icon;
        e.m_strTooltip = cButton.m_nameRef == -1 ? nEmptyTip : cButton.m_nameRef;
        e.m_nCount = cButton.m_bShowCount ? cButton.m_useCount : 0;
        if (pLeader == nullptr) return;
        if (nKind == 3) {
            // The count is already 0 here when the button shows none, so such an item is disabled
            // too unless its name is reference 24727.
            if ((e.m_nCount <= 0 && e.m_strTooltip != 24727) || !MayUseItems(pLeader)) e.m_bDisabled = TRUE;
        } else if (nKind == 2) {
            if (!cFill.HasEntry(pLeader, LIST_SPELLS)) e.m_bDisabled = TRUE;
            // Asks for a 0 to be shown only when a real spell stands in the slot; the placeholder
            // icon gets no number.
            e.m_bShowZero = e.m_nCount == 0 && e.m_vcIcon.IsNotEqualText("STONSPEL");
        } else {
            e.m_vcLauncher = cButton.m_launcherIconRes;
            if (cButton.m_icon.IsEqualText("FIST")) {
                // Positions are filled from left to right, so the leftmost fist keeps its icon.
                // With fists in types 27 and 29, type 29 shows the STONWEAP placeholder and
                // returns before the comparison below, so that only one of them can be
                // highlighted.
                if (!cFill.bFirstFist) {
                    e.m_vcIcon = CResRef("STONWEAP");
                    e.m_vcLauncher = CResRef();
                    e.m_bSelected = FALSE;
                    return;
                }
                cFill.bFirstFist = FALSE;
            }
            CButtonData cCurrent;
            pLeader->GetCurrentItemButton(cCurrent);
            // Both slot and ability must match, since one weapon can offer several abilities.
            const bool bCurrent = cCurrent.m_abilityRef.m_slot == cButton.m_abilityRef.m_slot &&
                                  cCurrent.m_abilityRef.m_abilityIndex == cButton.m_abilityRef.m_abilityIndex;
            e.m_bHighlight = bCurrent;
            // Replaces the plain type comparison made at the top: while any weapon type is
            // selected, the mark follows the current weapon. If type 28 is selected but the
            // current weapon stands at type 27, then 27 is marked.
            e.m_bSelected = bCurrent && m_nSelectedType >= 27 && m_nSelectedType <= 30;
        }
        return;
    }
    switch (t) {
    case 0:
    case 1:
    case BUTTON_PAGE_BACK:
    case BUTTON_PAGE_NEXT:
        Face();
        if (t == BUTTON_PAGE_BACK || t == BUTTON_PAGE_NEXT) e.m_bSelected = FALSE;
        return;
    case 5:
    case 7:
    case 8:
    case 12:
    case 15:
        Face();
        return;
    case 2: {
        Face();
        // Set after Face, which clears it: this button draws the action frame and an icon
        // together. The icon is that of quick spell slot 0.
        e.m_bIcon = TRUE;
        if (pLeader == nullptr) return;
        e.m_bSelected = nModal == MODAL_SONG;
        const CButtonData& cSong = pLeader->GetQuickSpellButton(0);
        if (cSong.m_icon.IsEmpty()) {
            e.m_vcIcon = CResRef("SpLn151B");
            e.m_strTooltip = 26268;
        } else {
            e.m_vcIcon = cSong.m_icon;
            e.m_strTooltip = cSong.m_nameRef;
        }
        if (!cFill.HasEntry(pLeader, LIST_SONGS)) e.m_bDisabled = TRUE;
        return;
    }
    case 3:
        Face();
        if (pLeader != nullptr && !cFill.HasEntry(pLeader, LIST_SPELLS)) e.m_bDisabled = TRUE;
        return;
    case 4:
        Face();
        e.m_bSelected = pLeader != nullptr && nModal == MODAL_TRAPS;
        return;
    case 9:
        Face();
        if (pLeader != nullptr &&
            pLeader->m_derivedStats.GetPriestLevel(pLeader->GetAIType()->m_nClass) < 7) {
            e.m_bDisabled = TRUE;
        }
        return;
    case 10:
        Face();
        // State 15 leaves the button enabled even when the creature knows no innate ability.
        if (pLeader != nullptr && m_nState != 15 && pLeader->GetKnownSpellInnate(0, 0) == nullptr) {
            e.m_bDisabled = TRUE;
        }
        return;
    case 11:
        Face();
        if (pLeader == nullptr) return;
        e.m_bSelected = nModal == MODAL_STEALTH;
        if (pLeader->m_nActionBarRestore > 0) e.m_bDisabled = TRUE;
        return;
    case 13:
        Face();
        if (pLeader == nullptr) return;
        if (pLeader->GetTurnUndeadLevel() < 1) e.m_bDisabled = TRUE;
        e.m_bSelected = nModal == MODAL_TURN_UNDEAD;
        return;
    case 14:
        Face();
        if (pLeader != nullptr && (!cFill.HasEntry(pLeader, LIST_ITEMS) || !MayUseItems(pLeader))) {
            e.m_bDisabled = TRUE;
        }
        return;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: {
        IconOnly();
        CVntGame* pGame = Game();
        const SHORT nFormation = pGame != nullptr ? pGame->m_aQuickFormations[t - 16] : -1;
        if (nFormation < 0 || nFormation > 11) {
            e.m_vcIcon = CResRef("STONFORM");
        } else {
            // The last character is one digit or letter: formation 9 gives FORM9, and 10 + 55 is
            // 65, the letter A, for FORMA. The check above limits the value to 11, so FORMB is the
            // last.
            char szName[6] = {'F', 'O', 'R', 'M', static_cast<char>(nFormation < 10 ? '0' + nFormation : nFormation + 55),
                              0};
            e.m_vcIcon = CResRef(szName);
        }
        e.m_strTooltip = 4935;
        e.m_bSelected = pGame != nullptr && nFormation == pGame->m_nCurrentFormation;
        return;
    }
    default:
        if (t >= BUTTON_ENTRY_FIRST && t < BUTTON_ENTRY_FIRST + NUM_BUTTONS) {
            IconOnly();
            e.m_bSelected = FALSE;
            e.m_strTooltip = -1;
            return;
        }
        e.m_bActive = e.m_bIcon = e.m_bActionFrame = FALSE;
        e.m_nFrame = e.m_nSelectedFrame = -1;
        e.m_bSelected = FALSE;
        e.m_strTooltip = -1;
        return;
    }
}

// The range is half open and must match the positions ApplyLayout gave to entries: 0 to 11 without
// paging, 1 to 10 with it. A special list entered from state 15 starts one position later, behind
// button type 12.
void CVntButtonArray::ListRange(int& nFirst, int& nEnd) const {
    const bool bPaged = GetListCount() > NUM_BUTTONS;
    nFirst = bPaged ? 1 : 0;
    nEnd = bPaged ? 11 : 12;
    if (m_nState == STATE_SPECIAL && m_nListEnteredFrom == 15) nFirst++;
}

void CVntButtonArray::FillListEntries() {
    if (m_nState == STATE_QUICK_FORMATION || m_nState == STATE_FORMATION) {
        for (int k = 0; k < NUM_BUTTONS; k++) {
            char szName[6] = {'F', 'O', 'R', 'M', static_cast<char>(k < 10 ? '0' + k : k + 55), 0};
            m_buttons[k].m_vcIcon = CResRef(szName);
        }
        return;
    }
    const bool bList = m_nState == STATE_WEAPON_ABILITY ||
                       (m_nState >= STATE_QUICK_SPELL && m_nState <= STATE_SPECIAL) ||
                       m_nState == STATE_QUICK_ITEM_CHOICE || m_nState == STATE_SONG;
    if (!bList || m_pButtonList == nullptr) return;
    int nFirst = 0;
    int nEnd = NUM_BUTTONS;
    int nEntry = m_nFirstEntry;
    if (m_nState == STATE_WEAPON_ABILITY) {
        // ApplyLayout gives this state all twelve positions and does not reset m_nFirstEntry,
        // which may still hold the page of an earlier list.
        nEntry = 0;
    } else {
        ListRange(nFirst, nEnd);
    }
    const char* szEmpty = "STONSPEL";
    LONG nDefaultTip = 4938;
    bool bSourceTip = false;
    bool bDisabledFromEntry = true;
    switch (m_nState) {
    case STATE_WEAPON_ABILITY:
        szEmpty = "STONWEAP";
        nDefaultTip = 4950;
        bSourceTip = true;
        bDisabledFromEntry = false;
        break;
    case STATE_QUICK_ITEM:
    case STATE_USE_ITEM:
    case STATE_SPECIAL:
        szEmpty = "STONITEM";
        nDefaultTip = 4950;
        bSourceTip = true;
        bDisabledFromEntry = false;
        break;
    case STATE_QUICK_ITEM_CHOICE:
        bSourceTip = true;
        break;
    default:
        break;
    }
    for (int nPosition = nFirst; nPosition < nEnd; nPosition++, nEntry++) {
        CButtonArrayEntry& e = m_buttons[nPosition];
        CButtonData* pEntry = EntryAt(m_pButtonList, nEntry);
        // Positions past the end of the list are switched off, so a short list leaves no empty
        // buttons to press.
        if (pEntry == nullptr) {
            e.m_bActive = FALSE;
            continue;
        }
        e.m_bActive = TRUE;
        e.m_vcIcon = pEntry->m_icon.IsEmpty() ? CResRef(szEmpty) : pEntry->m_icon;
        const LONG nTip = bSourceTip ? pEntry->m_abilityRef.m_tooltipRef : pEntry->m_nameRef;
        e.m_strTooltip = nTip == -1 ? nDefaultTip : nTip;
        e.m_nCount = pEntry->m_bShowCount ? pEntry->m_useCount : 0;
        // Only ever disables, so a position disabled earlier in the fill stays so. Spells, songs
        // and the item choice honour the entry's grey mark; weapon abilities, items and specials
        // ignore it.
        if (bDisabledFromEntry && pEntry->m_bGreyed) e.m_bDisabled = TRUE;
    }
}

// Moves by ten entries and fills again without SetState, which would read the list anew and go
// back to its start. Returns FALSE for a type that is no paging button.
BOOL CVntButtonArray::Page(LONG nType) {
    const int nCount = GetListCount();
    if (nType == BUTTON_PAGE_BACK) {
        m_nFirstEntry = m_nFirstEntry > 10 ? m_nFirstEntry - 10 : 0;
    } else if (nType == BUTTON_PAGE_NEXT) {
        if (nCount > m_nFirstEntry + 10) {
            m_nFirstEntry += 10;
            // The last page is pulled back so that it stays full. With 25 entries the first entry
            // goes from 0 to 10, then to 20 cut to 15, and stays there because 25 is not above 15
            // + 10. Going back gives 5, then 0.
            if (m_nFirstEntry > nCount - 10) m_nFirstEntry = nCount - 10;
        }
    } else {
        return FALSE;
    }
    UpdateButtons();
    return TRUE;
}
