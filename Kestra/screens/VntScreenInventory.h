// The inventory screen: one party member's equipment, quick slots, quiver,
// backpack and the ground pile under it, with the party's gold, the
// member's main statistics and its load. Items travel on the pointer: the
// screen holds at most one item between its pick-up and its drop.
//
// Layout "GUIINV": panel 0 the side bar, 1 the portraits and the rest
// button, 2 the main panel (the 41 item slots, the paper doll 50, the
// ground scroll bar 66, the encumbrance 67, labels), 3 to 9 and 50 the
// pop-ups (colour, quantity, description, ability, three message panels,
// the rest question).
//
// Threads: input, the update and every exchange run on the update thread;
// the render runs on the main thread and draws what the slot buttons took
// from the game on the update thread, never an item of the game.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "screens/VntScreenPanels.h"
#include "video/TkVidFont.h"

class CGameSprite;
class CItem;
class CUIPanel;

#define CSCREENINVENTORY_ERROR_BUTTONS 3
#define CSCREENINVENTORY_KEYS 90

class CScreenInventory : public CScreenPanels {
public:
    static constexpr SHORT PERSONAL_INVENTORY_SIZE = 16;
    // Panels.
    static constexpr DWORD PANEL_MAIN = 2;
    static constexpr DWORD PANEL_COLOR = 3;
    static constexpr DWORD PANEL_QUANTITY = 4;
    static constexpr DWORD PANEL_DESCRIPTION = 5;
    static constexpr DWORD PANEL_ABILITY = 6;
    static constexpr DWORD PANEL_REST = 50;
    // Controls of the main panel.
    static constexpr DWORD CONTROL_PAPERDOLL = 50;
    static constexpr DWORD CONTROL_GROUND_SCROLL = 66;
    static constexpr DWORD CONTROL_ENCUMBRANCE = 67;
    static constexpr DWORD CONTROL_FIRST_GROUND = 68;
    static constexpr DWORD CONTROL_LAST_GROUND = 72;
    static constexpr DWORD CONTROL_FIRST_BACKPACK = 30;
    static constexpr DWORD CONTROL_LAST_BACKPACK = 45;
    static constexpr DWORD LABEL_NAME = 0x10000032;
    static constexpr DWORD LABEL_CLASS = 0x10000042;
    static constexpr DWORD LABEL_GOLD = 0x10000040;
    static constexpr DWORD LABEL_ARMOR_CLASS = 0x10000038;
    static constexpr DWORD LABEL_HIT_POINTS = 0x10000039;
    static constexpr DWORD LABEL_MAX_HIT_POINTS = 0x1000003A;
    static constexpr DWORD LABEL_MESSAGE = 0x1000003F;
    // The 41 slot controls in the order the hit test visits them.
    static constexpr int NUM_SLOT_CONTROLS = 41;
    static const DWORD SLOT_CONTROLS[NUM_SLOT_CONTROLS];
    // Message colours of the main panel (red in the low byte).
    static constexpr DWORD COLOR_WHITE = 0xFFFFFF;
    static constexpr DWORD COLOR_RED = 255;
    // Messages.
    static constexpr LONG STRREF_OUT_OF_REACH = 18002;
    static constexpr LONG STRREF_ITEM_PUT_AWAY = 11328;
    // Reach: dx² + dy² * 16 / 9 at most this (512 pixels across).
    static constexpr LONG REACH_SQUARED = 262144;
    // What a slot button shows and how it lights up.
    enum EHighlight { HIGHLIGHT_EQUIPMENT, HIGHLIGHT_WEAPON, HIGHLIGHT_BACKPACK, HIGHLIGHT_GROUND };
    struct SSlotInfo {
        SHORT nSlot;          // the member's item slot; -1 for the ground
        const char* szEmpty;  // empty-slot icon, "" for none
        LONG nToolTip;
        EHighlight eHighlight;
    };
    // The slot a control of the main panel stands for; FALSE for ids that
    // have none.
    static BOOL GetSlotInfo(DWORD nControl, SSlotInfo& cInfo);

    CScreenInventory();
    ~CScreenInventory() override;

    // ---- Screen slots ----
    // The game's start loads the layout; its end unloads it.
    void OnGameStarted() override;
    void OnGameEnded() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnMouseMove(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENINVENTORY_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    void OnKeyDown(SHORT nCount) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    // A party member becomes the one shown; slots beyond the party are
    // ignored.
    void SelectCharacter(int nSlot) override;
    void OnInventoryChanged(LONG nCharacterId) override;
    void OnContainerChanged(LONG nContainerId, int nItemSlot) override;
    void OnCharacterChanged(LONG nCharacterId) override;
    void OnPartyGoldChanged() override { RefreshPanels(); }
    void UpdateCursorShape() override;
    void ClosePopups() override;
    // The main panel again, unless a pop-up covers it.
    void RefreshPanels();
    // The step after the side bar made the screen active.
    void OnEnteredFromSideBar();
    // Called by the screen switch on the screen being left: an item still on
    // the pointer is put away and the ground piles are compressed.
    void OnLeaveScreen() override;

    // ---- Main panel, ground piles and reach ----
    void UpdateMainPanel(BOOL bClearMessage);
    void EnableMainPanel(BOOL bEnable);
    // The message line: a string reference (-1 empties it) in a colour.
    void SetMessage(LONG nStrRef, DWORD nColor);
    void UpdateHandlingRight();
    // The pile under the member of a portrait slot 0..5 (cached for one
    // visit); -1 without an area, or for the dying unless bEvenDead.
    LONG GetGroundPile(int nPortrait, BOOL bEvenDead);
    void CompressGroundPiles();
    // Whether the held item's source member can hand it to the member of
    // the portrait slot: same area, alive, 512 pixels across (384 down).
    BOOL IsWithinReach(int nPortrait);
    // The same test on two members' places and states.
    static BOOL IsWithinReach(const CResRef& cSourceArea, POINT ptSource, const CResRef& cTargetArea, POINT ptTarget,
                              BOOL bTargetDead);
    // The slot control (or the paper doll) under a main-panel point; -1.
    LONG GetSlotControlAt(int x, int y);
    // The portrait under a screen point; -1.
    LONG GetPortraitAt(int x, int y);

    // ---- Item exchange ----
    BOOL SwapWithSlot(DWORD nControl, BOOL bFeedback, WORD nCount, BOOL bMergeStacks);
    BOOL DropOnPortrait(int nPortrait, BOOL bFeedback);
    BOOL AutoPlaceItem();
    DWORD GetFirstFreeSlotControl(DWORD nFirst, DWORD nLast);
    BOOL IsSlotControlEnabled(DWORD nControl);
    SHORT GetSlotFromControlId(DWORD nControl);
    // What a slot control shows; the item pointer is for the update thread
    // only, under no lock: it may go as soon as the game changes the slot.
    void GetControlItemInfo(DWORD nControl, CItem** ppItem, LONG* pName, CResRef* pIcon, CResRef* pResRef,
                            WORD* pCount);
    // The item of the slot control the open pop-up is about, under the same
    // terms; nullptr when the pop-up is about no slot or the slot is empty.
    CItem* GetPopupItem();
    // The same; when the item is gone, the pop-up closes and says so.
    CItem* GetPopupItemOrDismiss();
    // The control the paper doll gives an item of a category; 0 for none.
    DWORD GetAutoPlaceControl(WORD nCategory);

    // ---- Swap sounds ----
    // The sound of an item put down (bDown) or picked up, by its category
    // and, for armour, its appearance code.
    static CResRef GetSwapSound(WORD nCategory, WORD nAnimationCode, BOOL bDown);
    // One sound: the item put down wins over the one picked up.
    void PlaySwapSound(const CItem* pItemDown, const CItem* pItemUp);
    // The sound of an item of that category and look set down, for a move
    // after which the mover no longer holds the item.
    void PlayDownSwapSound(WORD nCategory, WORD nAnimationCode);
    // The last sound PlaySwapSound chose (for the tests and the demo).
    CResRef m_cLastSwapSound;

    // The item on the pointer; owned.
    CItem* m_pCursorItem;
    BYTE m_nColorRange;
    BYTE m_nColorValue;
    CKeyInfo m_aKeys[CSCREENINVENTORY_KEYS];
    BYTE m_aPressedKeys[CSCREENINVENTORY_KEYS];
    LONG m_nGroundTop;
    LONG m_nGroundPiles[6];
    BOOL m_bGroundPileValid[6];
    LONG m_nQuantity;
    LONG m_nPopupControl;
    LONG m_nChosenAbility;
    // The choices of the ability pop-up; owned, records and list.
    CTypedPtrList<CPtrList, class CButtonData*>* m_lAbilityButtons = nullptr;
    LONG m_nErrorKind;
    LONG m_strError;
    LONG m_nNumErrorButtons;
    LONG m_strErrorButtons[CSCREENINVENTORY_ERROR_BUTTONS];
    LONG m_nCursorSourcePortrait;
    LONG m_nCursorSourceControl;
    BOOL m_bHandleItems;
    LONG m_nAbilityButtonMode = -1;
    LONG m_nUseButtonMode = -1;
    // The spell a scroll is being written for, and the ticks until the
    // result is shown (below 0: none pending).
    CResRef m_cResLearnSpell;
    LONG m_nLearnCountdown = -1;
    BOOL m_bItemPutAway;
    BYTE m_bPauseWarningShown;
    CVidFont m_aFonts[3];
    // The message line's last string reference and how many texts it showed.
    LONG m_nLastMessage = -1;
    LONG m_nMessagesShown = 0;
    // The last pointer position given to the screen.
    POINT m_ptMouse;
    int m_nSideBarEntries;

    // ---- Pop-ups and messages (VntScreenInventoryPopups.cpp) ----
    enum EPopupKind {
        ERROR_REST_REFUSED = 0,
        ERROR_REST = 1,
        ERROR_PAUSE_WARNING = 2,
        ERROR_IDENTIFY = 3,
        ERROR_LEARN_RESULT = 4,
        ERROR_NO_PAUSE_RIGHT = 5,
    };
    static constexpr DWORD PANEL_MESSAGE1 = 7;
    static constexpr DWORD PANEL_MESSAGE2 = 8;
    static constexpr DWORD PANEL_MESSAGE3 = 9;
    static constexpr LONG STRREF_ITEM_GONE = 10161;
    static constexpr DWORD LABEL_DESCRIPTION_NAME = 0x10000000;
    static constexpr DWORD LABEL_DESCRIPTION_NOTE = 0x1000000B;
    void SummonPopup(DWORD nPanel);
    void DismissPopup();
    void OnPopupOpened(CUIPanel* pPanel) override;
    void OnPopupClosed(CUIPanel* pPanel) override;
    void OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) override;
    void OnMainPanelCovered(BOOL bCovered) override;
    void ActivatePopupPanel(DWORD nPanel, BOOL bShow);
    void EnablePopupPanel(DWORD nPanel, BOOL bEnable);
    void InitPopupPanel(DWORD nPanel);
    void UpdatePopupPanel(DWORD nPanel);
    // Enter and Escape, and the pop-ups' done and cancel buttons.
    void OnDonePopup();
    void OnCancelPopup();
    void IncreaseCount();
    void DecreaseCount();
    void SetErrorButtonText(int n, LONG nStrRef);
    LONG GetErrorButtonText(int n);
    // Sets the kind, text and buttons of a message and summons its panel.
    void ShowMessage(LONG nKind, LONG nText, int nButtons, const LONG* pButtons, DWORD nPanel);
    void InitMessagePopup(DWORD nPanel);
    void UpdateMessagePopup(DWORD nPanel);
    BOOL IsErrorButtonEnabled(int n);
    void OnErrorButtonClick(int n);
    void RequestRest();
    void OnRestButtonClick() override { RequestRest(); }
    void SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef);
    // The pop-ups' refreshes.
    void UpdateQuantityPopup();
    void UpdateItemDescriptionPopup(BOOL bResetTop);
    void UpdateAbilityPopup();
    // The quantity typed into the field: kept when it is 1 to the stack.
    void OnQuantityTyped(const CString& sText);
    // A change in the game refreshes the quantity, description or ability
    // pop-up on top.
    void RefreshTopPopup();
    // The last sound of the pop-up stack ("GAM_03" shown, "GAM_04" the main
    // panels back), for the tests and the demo.
    CResRef m_cLastPopupSound;

    // ---- Item information and use (VntScreenInventoryItemUse.cpp) ----
    static constexpr LONG LEARN_OPCODE = 147;
    static constexpr WORD CATEGORY_POTION = 9;
    static constexpr WORD CATEGORY_SCROLL = 11;
    static constexpr WORD CATEGORY_BAG = 58;
    void InitItemDescriptionPopup();
    void UpdateItemDescriptionButtons();
    void SetAbilityButtonMode(LONG nMode);
    void SetUseButtonMode(LONG nMode);
    BOOL IsAbilityButtonEnabled();
    BOOL IsUseButtonEnabled();
    void OnAbilityButtonClick();
    void OnUseButtonClick();
    void IdentifySpell();
    void IdentifyScroll();
    // FALSE, and nothing taken, when the member cannot be held.
    BOOL LearnScroll();
    void StartLearnCheck(const CResRef& cSpell);
    void ClearLearnCheck();
    // The learn result when its countdown runs out (each tick).
    void UpdateLearnCheck();
    void DrinkPotion();
    // The spell a scroll teaches (its second ability's first effect, opcode
    // 147); empty for any other item.
    static CResRef GetScrollSpell(const CItem* pItem);

    // ---- Quick slot abilities (VntScreenInventoryPopups.cpp) ----
    void InitAbilityPopup();
    void ApplyAbilityChoice(CGameSprite* pSprite);
    void SetAbilityButtons(CTypedPtrList<CPtrList, class CButtonData*>* pList);

    // ---- Entering (VntScreenInventoryEnter.cpp) ----
    // The pause rules after the side bar or a portrait opened the screen.
    void CheckPauseOnEnter();

private:
    // Tells the session which member this player looks at (-1 none).
    void ReportViewedSlot(int nSlot);
    void InvalidateSlotControl(DWORD nControl);
    // The exchange with the ground, the backpack and the worn slots.
    BOOL SwapWithGround(DWORD nControl, WORD nCount, LONG& nReason);
    BOOL SwapWithEquipment(DWORD nControl, WORD nCount, LONG& nReason);
};
