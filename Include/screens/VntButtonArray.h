// The action bar: the twelve buttons under the world view through which the
// player gives the selected characters their orders. Its state picks a
// button type for every position (a class's layout, the group's, or a choice
// list); the positions are filled from the selection group's leader.
//
// The game object owns the one bar and drives it from the update thread; the
// main thread's drawing reads the records without a lock.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "screens/ButtonData.h"
#include "video/image/TkVidCell.h"

typedef CTypedPtrList<CPtrList, CButtonData*> CButtonDataList;

// One position of the bar as drawn.
class CButtonArrayEntry {
public:
    BOOL m_bActive = FALSE;
    // The icons are drawn on the face; the face is a frame of the action cell.
    BOOL m_bIcon = FALSE;
    BOOL m_bActionFrame = FALSE;
    LONG m_nFrame = -1;
    LONG m_nSelectedFrame = -1;
    // The main icon and the launcher drawn beneath it; empty for none.
    CResRef m_vcIcon;
    CResRef m_vcLauncher;
    BOOL m_bSelected = FALSE;
    BOOL m_bHighlight = FALSE;
    LONG m_strTooltip = -1;
    // Drawn as a 16-bit number on the icon; 0 draws none.
    LONG m_nCount = 0;
    // Greyed; clicks on it do nothing.
    BOOL m_bDisabled = FALSE;
    // A quick spell with no copy left shows a "0".
    BOOL m_bShowZero = FALSE;
};

class CVntButtonArray {
public:
    static constexpr int NUM_BUTTONS = 12;
    // The selected type when no cursor action is pending, and the type of an
    // empty position.
    static constexpr LONG BUTTON_NONE = 100;
    // Button types of the list positions and the page buttons.
    static constexpr LONG BUTTON_ENTRY_FIRST = 31;
    static constexpr LONG BUTTON_PAGE_BACK = 43;
    static constexpr LONG BUTTON_PAGE_NEXT = 44;
    // States besides the class layouts 1 to 18.
    static constexpr LONG STATE_WEAPON_ABILITY = 101;
    static constexpr LONG STATE_QUICK_SPELL = 102;
    static constexpr LONG STATE_CAST_SPELL = 103;
    static constexpr LONG STATE_QUICK_ITEM = 104;
    static constexpr LONG STATE_USE_ITEM = 105;
    static constexpr LONG STATE_SPECIAL = 106;
    static constexpr LONG STATE_QUICK_FORMATION = 107;
    static constexpr LONG STATE_FORMATION = 108;
    static constexpr LONG STATE_GROUP = 109;
    static constexpr LONG STATE_BLANK = 110;
    static constexpr LONG STATE_QUICK_ITEM_CHOICE = 111;
    static constexpr LONG STATE_SONG = 112;
    // Kinds of GetButtonList.
    enum { LIST_WEAPON = 1, LIST_SPELLS = 2, LIST_ITEMS = 3, LIST_SPECIAL = 4, LIST_ITEM_BUTTONS = 5, LIST_SONGS = 6 };

    // State 0, nothing selected.
    CVntButtonArray();
    ~CVntButtonArray();
    CVntButtonArray(const CVntButtonArray&) = delete;
    CVntButtonArray& operator=(const CVntButtonArray&) = delete;

    // Applies a state's layout (a choice list fetched from the leader), then
    // refreshes the buttons.
    void SetState(LONG nState);
    // The same with the choice list given (owned by the bar from then on;
    // null for none): the layout of a list state follows its size.
    void SetStateWithList(LONG nState, CButtonDataList* pList);
    // Returns to the state a choice list was entered from (re-applies the
    // current one when there is none); 1.
    BOOL SetPreviousState();
    // Re-applies the current state, keeping the state to return to.
    void UpdateState();
    // The first enabled position showing a type; 255 for none.
    BYTE FindButton(LONG nType) const;
    // A new list of the leader's buttons of a kind (the caller owns it);
    // null with nobody selected, the leader out of reach or another kind.
    CButtonDataList* GetButtonList(SHORT nIndex, SHORT nKind, BOOL bFlag);
    // The same for a given creature.
    CButtonDataList* GetCreatureButtonList(SHORT nIndex, SHORT nKind, BOOL bFlag, LONG nCreatureId);
    // The leader's modal state: 0 none, 1 song, 2 traps, 3 stealth, 4 turn
    // undead; 0 without a leader.
    BYTE GetLeaderModalState();
    void FreeButtonList();
    // Refreshes the twelve positions from the state and the leader; 1.
    BOOL UpdateButtons();
    // 0 when the leader's disabled-button flags forbid the type.
    BOOL IsButtonAllowed(LONG nType);
    // Quick weapon (kind 1), spell (2) or item (3) n of the leader into a
    // record: 1 (untouched) with nobody selected, 4 when the leader is out
    // of reach, 0 otherwise.
    int GetQuickButton(SHORT nButton, CButtonData& cButton, int nKind);
    int GetCurrentItemButton(CButtonData& cButton);

    // Left and right clicks on a position; 0 outside the bar
    // (VntButtonArrayClicks.cpp).
    BOOL OnLButtonClick(LONG nPosition);
    BOOL OnRButtonClick(LONG nPosition);
    // The leader takes quick weapon (kind 1), spell (2) or item (3) n into
    // use: 1 with nobody selected, 5 when the leader is out of reach, else 0.
    int UseLeaderQuickSlot(SHORT nButton, int nKind);
    // Stores a record in the leader's quick slot of a kind: 1 with nobody
    // selected, 4 when the leader is out of reach, else 0.
    int SetQuickButton(const CButtonData& cButton, SHORT nButton, int nKind);
    int SetCreatureQuickButton(const CButtonData& cButton, SHORT nButton, int nKind, LONG nCreatureId);
    // Hand a chosen entry to the leader (to use now, or only to keep as its
    // current button); FALSE with nobody to hand it to.
    BOOL ChooseItem(const CButtonData& cButton, BOOL bUseNow);
    BOOL ChooseSpell(const CButtonData& cButton, BOOL bUseNow);
    BOOL ChooseAbility(const CButtonData& cButton);
    BOOL UseButtonData(const CButtonData& cButton, BOOL bUseNow);
    BOOL UseCreatureButton(const CButtonData& cButton, BOOL bUseNow, LONG nCreatureId);
    // The battle song: song n of the creature's song list (counted as the
    // bar shows the list) becomes its chosen song, quick spell 0, and its
    // current button; nothing for a song the list does not have.
    void ChooseSong(LONG nSong, LONG nCreatureId);

    // The entries of the current list, when there is one.
    int GetListCount() const;

    // Drawing, on the main thread (VntButtonArrayDraw.cpp). The face of a
    // position at a screen point: TRUE when the bar drew it (or there is
    // nothing to draw), FALSE when the control draws its own face.
    BOOL DrawButtonFace(POINT ptAt, const RECT& rClip, BOOL bPressed, LONG nPosition);
    // The icons, highlight and count over the face; FALSE when the position
    // shows no icon.
    BOOL DrawButtonIcon(POINT ptAt, const RECT& rClip, BOOL bPressed, LONG nPosition);
    // Binds a cell to a name when it differs (an empty name binds nothing).
    static void SetCellResource(CVidCell& cCell, const CResRef& cName, BOOL bDoubleSize);
    // The grey of a disabled face and of a standing clock's dial.
    static constexpr DWORD GREY_TINT = 0xB4B4B4;

    CButtonArrayEntry m_buttons[NUM_BUTTONS];
    LONG m_buttonTypes[NUM_BUTTONS];
    LONG m_nState;
    LONG m_nPreviousState;
    // The quick slot the open choice list fills.
    LONG m_nQuickSlot;
    // The index of the first list entry on the bar; paging moves it by ten.
    LONG m_nFirstEntry;
    // The type drawn as selected because its cursor action is pending.
    LONG m_nSelectedType;
    // The action cell's names.
    static constexpr const char* ACTION_CELL = "GUIBTACT";
    static constexpr const char* BUTTON_CELL = "GUIBTBUT";
    static constexpr const char* HIGHLIGHT_CELL = "HIGHLGHT";
    // The selected faces of icon positions and the action faces; bound when
    // first drawn, so that building the bar reaches no resource.
    CVidCell m_vcButton;
    CVidCell m_vcAction;

private:
    void ApplyLayout(LONG nState, CButtonDataList* pList);
    // What one fill of the bar works out once for all its positions: whether
    // a fist was shown yet, and whether the leader has a first entry of each
    // list (-1 not asked yet).
    struct SFill {
        BOOL bFirstFist = TRUE;
        signed char aHasEntry[LIST_SONGS + 1] = {-1, -1, -1, -1, -1, -1, -1};
        BOOL HasEntry(class CGameSprite* pLeader, SHORT nList);
    };
    void FillButton(int nPosition, LONG nType, class CGameSprite* pLeader, SFill& cFill);
    // Types 21 to 30 are the quick slots: items 21 to 23 (kind 3), spells
    // 24 to 26 (kind 2), weapons 27 to 30 (kind 1), nSlot counted from each
    // kind's first; FALSE for any other type.
    static BOOL QuickSlotOf(LONG nType, int& nKind, SHORT& nSlot);
    void FillListEntries();
    // The first list position used and the first position after the range.
    void ListRange(int& nFirst, int& nEnd) const;
    // Pages the list; TRUE when the position's type was a page button.
    BOOL Page(LONG nType);
    // Clicks by the bar's state (VntButtonArrayClicks.cpp).
    void ClickChoice(LONG nPosition, LONG nType);
    void ClickGroup(LONG nType);
    void ClickLayout(LONG nPosition, LONG nType);
    // A pointer button (talk, attack, thieving) takes its pointer up and is
    // marked as nType; a second click on the same pointer puts it away.
    void TogglePointer(class CVntGame& cGame, BYTE nCursor, LONG nType);
    // The same for the guard button (7) and the guarding mode.
    void ToggleGuard(class CVntGame& cGame);
    // The list entry a position shows in the current state; null for none.
    CButtonData* EntryAtPosition(LONG nPosition) const;
    // Back to the state the list was opened from; with nothing handed over
    // the selection mark goes too.
    void CloseList(BOOL bHandedOver);

    CButtonDataList* m_pButtonList;
    // The state a special-ability list was entered from.
    LONG m_nListEnteredFrom;
};
