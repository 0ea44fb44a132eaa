// The store, temple, inn, tavern and bag screen. The world screen hands it a
// store for one visit (StartStore) and takes it back (StopStore); in between
// the party trades through the customer, the party member of the selected
// portrait slot.
//
// Layout "GUISTORE": panel 0 the side bar, 1 the portraits, 2 buy and sell,
// 3 the bottom bar (15 with chat in a session), 4 identify, 5 healing, 7
// rent, 8 drinks, 6 steal and 9 donate (loaded, never shown), 10 and 11 the
// message pop-ups, 12 the item description, 14 the spell description, 20
// the quantity pop-up. The screen works without the layout too: its lists,
// totals and transactions are its own state, the panels only show them.
//
// Threads: input, the update and every transaction run on the update thread
// under the UI manager's lock; the render runs on the main thread. Creatures
// are reached through the object registry only.
#pragma once

#include <atomic>
#include <vector>

#include "WinTypes.h"
#include "creatures/Store.h"
#include "res/TkResRef.h"
#include "screens/ScreenStoreDoor.h"
#include "screens/VntScreen.h"
#include "script/AIObjectType.h"

class CItem;
class CStore;
class CGameSprite;
class CVntGame;

#define CSCREENSTORE_NUM_BOTTOMBUTTONS 4
#define CSCREENSTORE_ERROR_BUTTONS 3
#define CSCREENSTORE_KEYS 90

// One entry of the screen's four lists.
struct CStoreListItem {
    CResRef m_resRef;          // spell list: the spell
    CItem* m_pItem = nullptr;  // item lists: the item shown
    BOOL m_bSelected = FALSE;
    BOOL m_bEnabled = FALSE;
    INT m_nSlot = -1;          // backpack position, bag or store line, spell index
    DWORD m_nValue = 0;        // count times the unit value; a service's price
    DWORD m_nSingleValue = 0;  // what one unit costs or fetches
    DWORD m_nCount = 1;
    DWORD m_nMaxCount = 1;
    DWORD m_nStoreCount = 1;
};

class CScreenStore : public CKestraScreen, public CScreenStoreDoor {
public:
    // Panels.
    static constexpr DWORD PANEL_SIDEBAR = 0;
    static constexpr DWORD PANEL_PORTRAITS = 1;
    static constexpr DWORD PANEL_BUYSELL = 2;
    static constexpr DWORD PANEL_BAR = 3;
    static constexpr DWORD PANEL_IDENTIFY = 4;
    static constexpr DWORD PANEL_HEALING = 5;
    static constexpr DWORD PANEL_STEAL = 6;
    static constexpr DWORD PANEL_RENT = 7;
    static constexpr DWORD PANEL_DRINKS = 8;
    static constexpr DWORD PANEL_DONATE = 9;
    static constexpr DWORD PANEL_MESSAGE = 10;
    static constexpr DWORD PANEL_QUESTION = 11;
    static constexpr DWORD PANEL_ITEM_DESCRIPTION = 12;
    static constexpr DWORD PANEL_SPELL_DESCRIPTION = 14;
    static constexpr DWORD PANEL_BAR_CHAT = 15;
    static constexpr DWORD PANEL_QUANTITY = 20;
    static constexpr DWORD NO_PANEL = 0xFFFFFFFF;
    // Store types.
    static constexpr DWORD TYPE_STORE = 0;
    static constexpr DWORD TYPE_TAVERN = 1;
    static constexpr DWORD TYPE_INN = 2;
    static constexpr DWORD TYPE_TEMPLE = 3;
    static constexpr DWORD TYPE_BAG = 4;
    static constexpr DWORD TYPE_NONE = 5;
    // Store flags.
    static constexpr DWORD FLAG_SELLS = 0x1;
    static constexpr DWORD FLAG_BUYS = 0x2;
    static constexpr DWORD FLAG_IDENTIFIES = 0x4;
    static constexpr DWORD FLAG_STEALS = 0x8;
    static constexpr DWORD FLAG_CURES = 0x20;
    static constexpr DWORD FLAG_DRINKS = 0x40;
    // Item categories and flags the trade tells apart.
    static constexpr WORD ITEM_TYPE_BAG = 58;
    // The kinds a stock row shows no count on.
    static constexpr WORD ITEM_TYPE_POTION = 9;
    static constexpr WORD ITEM_TYPE_GEM = 34;
    static constexpr DWORD ITEM_FLAG_STOLEN = 0x4;
    static constexpr DWORD STATE_DEAD = 0x800;
    static constexpr BYTE EA_HOSTILE = 255;
    // Backpack positions and slots.
    static constexpr int BACKPACK_SIZE = 16;
    static constexpr SHORT FIRST_BACKPACK_SLOT = 18;
    static constexpr DWORD MAX_BAG_COUNT = 999;
    // Refusals and texts.
    static constexpr LONG STRREF_OK = 11973;
    static constexpr LONG STRREF_BUY_TOO_DEAR = 11047;
    static constexpr LONG STRREF_CURE_TOO_DEAR = 11048;
    static constexpr LONG STRREF_DRINK_TOO_DEAR = 11049;
    static constexpr LONG STRREF_IDENTIFY_TOO_DEAR = 11050;
    static constexpr LONG STRREF_ROOM_TOO_DEAR = 11051;
    static constexpr LONG STRREF_CANNOT_SELL = 20644;
    static constexpr LONG STRREF_DRUNK = 10832;
    static constexpr LONG STRREF_REST_QUESTION = 15358;
    static constexpr LONG STRREF_REST = 17199;
    static constexpr LONG STRREF_CANCEL = 13727;
    static constexpr LONG STRREF_RESTED = 16476;
    static constexpr LONG STRREF_NOT_A_BAG = 26285;
    // Message pop-up kinds.
    enum { ERROR_REST_QUESTION = 0, ERROR_REST_REFUSED = 1, ERROR_REFUSAL = 2 };
    // A rest in a room lasts this many game ticks (eight hours).
    static constexpr DWORD REST_TICKS = 36000;

    CScreenStore();
    ~CScreenStore() override;

    // ---- Screen slots ----
    void OnGameStarted() override;
    void OnGameEnded() override;
    void OnActivated() override;
    void OnDeactivated() override;
    SHORT GetNumVirtualKeys() override { return CSCREENSTORE_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    void OnKeyDown(SHORT nCount) override;
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    // A portrait or key "1".."6": that member becomes the customer when it
    // may trade here.
    void SelectCharacter(int nSlot) override;
    void OnLeaveScreen() override;
    void OnPartyGoldChanged() override { RefreshPanels(); }
    // The customer's backpack changed (another machine's message among
    // them): the lists that point into it are built anew at the screen's
    // next update, before anything draws them, and never under a trade
    // that walks them.
    void OnInventoryChanged(LONG nCharacterId) override;
    void RefreshPanels();

    // ---- A visit (the world screen's hand-over) ----
    // Takes up the store of that name for the proprietor and the customer;
    // FALSE, no store taken, when the customer is no party member or the
    // store cannot be read.
    BOOL StartStore(const CAIObjectType& cProprietor, const CAIObjectType& cCustomer, const CResRef& cStore);
    // Lets the store go (a bag open inside it is closed first); nothing
    // without a store.
    void StopStore();
    void FreeStore();
    void CloseStore() override;
    // The first sub-panel of the store's kind; NO_PANEL for a store of type
    // 5 and without a store.
    DWORD GetDefaultMainPanel() const;
    // The bottom buttons a kind and its flags give, in order; NO_PANEL for
    // a button without one.
    static void GetKindButtons(DWORD nType, DWORD nFlags, DWORD aPanels[CSCREENSTORE_NUM_BOTTOMBUTTONS]);
    DWORD GetBottomButtonPanel(int nButton) const;
    // The kind's picture; empty for type 5 and without a store.
    CResRef GetBottomButtonImage() const;
    LONG GetBottomButtonToolTip(int nButton) const;
    SHORT GetBottomButtonFrame(int nButton) const;
    void SetMainPanel(DWORD nPanel);
    DWORD GetMainPanel() const { return m_nMainPanel; }
    void ResetMainPanel();
    void UpdateMainPanel() override;
    void TakeOverChangedHands() override;
    // The sub-panels' and the bar's refresh from the lists and totals.
    void UpdateBottomBar();
    void UpdateBuySellPanel();
    void UpdateIdentifyPanel();
    void UpdateSpellPanel();
    void UpdateRentPanel();
    void UpdateDrinkPanel();
    void UpdateMessagePopup();
    // The healing panel's text area shows what the cure does.
    void ShowSpellDescription(const CResRef& cSpell);
    // A row's text: its name, its total as "ITEMCOST", and "(n)" for a
    // counted stock.
    static CString RowText(const CStoreListItem& c, BOOL bShowCost, BOOL bShowStock);
    // Whether the visit must end now: no customer, a dead one (outside the
    // healing sub-panel), one another player controls, a bag store whose
    // item the customer no longer carries; a proprietor gone, hostile or
    // dead.
    BOOL ShouldLeave();
    BOOL CanLeave() const;
    void OnDone();
    void OnEscape();
    // Bags opened inside the buy and sell sub-panel. FALSE, with a refusal,
    // when the bag's store cannot be read or is not a bag's.
    BOOL OpenBag(const CResRef& cBag);
    // Whether the bag item's store holds anything: a bag is sold only
    // empty, so that nothing in it is lost with it.
    static BOOL BagHoldsItems(const CItem& cBag);
    void CloseBag(BOOL bSave);

    // ---- Customers ----
    BOOL IsCustomerEligible(int nSlot);
    BOOL IsCustomerLocal();
    BOOL IsCharacterAlive(int nSlot);
    LONG GetCustomerId() const override { return m_cAICustomer.m_nInstance; }

    // ---- Lists (selection kept across a rebuild) ----
    void UpdateGroupItems() override;
    void UpdateStoreItems() override;
    void UpdateSpellItems();
    void UpdateIdentifyItems();
    void DestroyGroupItems(BOOL bNow);
    void DestroyStoreItems(BOOL bNow);
    void DestroySpellItems();
    void DestroyIdentifyItems();
    LONG GetNumGroupItems() const { return static_cast<LONG>(m_lGroupItems.size()); }
    LONG GetNumStoreItems() const { return static_cast<LONG>(m_lStoreItems.size()); }
    LONG GetNumSpellItems() const { return static_cast<LONG>(m_lSpellItems.size()); }
    LONG GetNumIdentifyItems() const { return static_cast<LONG>(m_lIdentifyItems.size()); }
    LONG GetNumDrinkItems() const;
    // Entry n, or the default entry outside the list.
    void GetGroupItem(LONG n, CStoreListItem& cItem) const;
    void GetStoreItem(LONG n, CStoreListItem& cItem) const;
    void GetSpellItem(LONG n, CStoreListItem& cItem) const;
    void GetIdentifyItem(LONG n, CStoreListItem& cItem) const;
    void SetGroupItemCount(LONG n, DWORD nCount);
    void SetStoreItemCount(LONG n, DWORD nCount);
    void SelectGroupItem(LONG n, BOOL bSelect);
    void SelectStoreItem(LONG n, BOOL bSelect);
    void SelectSpellItem(LONG n, BOOL bSelect);
    void SelectIdentifyItem(LONG n, BOOL bSelect);
    void SelectAllGroupItems(BOOL bSelect);
    void SelectAllStoreItems(BOOL bSelect);
    void SelectAllSpellItems(BOOL bSelect);
    void SelectAllIdentifyItems(BOOL bSelect);
    void UpdateGroupCost() override;
    void UpdateStoreCost() override;
    void UpdateSpellCost();
    void UpdateIdentifyCost();
    void SetTopGroupItem(LONG n);
    void SetTopStoreItem(LONG n);
    void SetTopSpellItem(LONG n);
    void SetTopIdentifyItem(LONG n);
    void SetTopDrinkItem(LONG n);

    // ---- Trade ----
    BOOL CanBuy();
    BOOL CanSell();
    void BuyItems();
    void SellItems();

    // ---- Services ----
    BOOL IsAnyIdentifySelected() const;
    void IdentifyItems();
    BOOL IsSpellUseful(int nSlot, const CResRef& cSpell);
    BOOL IsAnySpellSelected();
    void BuySpells();
    BOOL IsRoomSelected() const { return m_nRoomType != 0; }
    DWORD GetRoomPrice() const;
    void RentRoom();
    void RestInRoom();
    void BuyDrink(int nButton);

    // ---- Pop-ups ----
    void SummonPopup(DWORD nPanel);
    void DismissPopup();
    // The same, the item or cure described and the open-bag offer forgotten
    // (Done and Cancel of any pop-up).
    void DismissDescriptionPopup();
    DWORD GetTopPopup() const;
    void OnPopupOpened(CUIPanel* pPanel) override;
    void OnPopupClosed(CUIPanel* pPanel) override;
    void OnMainPanelCovered(BOOL bCovered) override;
    // The message pop-up with one button that says what was refused.
    void Refuse(LONG nStrRef);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton) const;
    void OnErrorButtonClick(int nButton);
    void OnPopupDone();
    void OnPopupCancel();
    // The contents of a pop-up just summoned: the item or cure described,
    // or the count asked for.
    void UpdatePopupPanel(DWORD nPanel);
    void UpdateItemDescriptionPopup();
    void UpdateSpellDescriptionPopup();
    void UpdateQuantityPopup();
    void IncreaseQuantity();
    void DecreaseQuantity();
    // A count typed into the quantity pop-up's field: kept when it is 1 to
    // the entry's most, the field shown again either way.
    void OnQuantityTyped(const CString& sText);
    // The row's item shown in the item description pop-up; the open-bag
    // offer only for a bag the customer carries while no bag is open.
    void DescribeItem(CItem* pItem, BOOL bOfferBag);
    void DescribeSpell(const CResRef& cSpell);
    // The customer's bag opened in place of the backpack, both lists shown
    // from their first rows with nothing chosen. FALSE when it cannot be.
    BOOL OpenBagAndShow(const CResRef& cBag);
    // The item description pop-up's open-bag button.
    void OpenDescribedBag();

    // The text lines a sub-panel's text area received since the visit began
    // (identified descriptions, rumours, the rest); the panel shows them.
    std::vector<CString> m_aServiceText;

    CKeyInfo m_aKeys[CSCREENSTORE_KEYS];
    BYTE m_aPressedKeys[CSCREENSTORE_KEYS];
    DWORD m_nMainPanel = NO_PANEL;
    DWORD m_nButtonBar = NO_PANEL;
    std::vector<CStoreListItem*> m_lGroupItems;
    std::vector<CStoreListItem*> m_lStoreItems;
    std::vector<CStoreListItem*> m_lSpellItems;
    std::vector<CStoreListItem*> m_lIdentifyItems;
    LONG m_nTopGroupItem = 0;
    LONG m_nTopStoreItem = 0;
    LONG m_nTopSpellItem = 0;
    LONG m_nTopIdentifyItem = 0;
    LONG m_nTopDrinkItem = 0;
    DWORD m_nStoreCost = 0;
    DWORD m_nGroupCost = 0;
    DWORD m_nSpellCost = 0;
    DWORD m_nIdentifyCost = 0;
    DWORD m_nBottomButtonPanel[CSCREENSTORE_NUM_BOTTOMBUTTONS];
    CAIObjectType m_cAIProprietor;
    CAIObjectType m_cAICustomer;
    BYTE m_nCustomerCharisma = 9;
    INT m_nRoomType = 0;
    LONG m_nDrinkRumour = -1;
    LONG m_nDonationRumour = -1;
    CItem* m_pItemDescription = nullptr;
    CResRef m_cResSpellDescription;
    BOOL m_bShowOpenBag = FALSE;
    INT m_nErrorKind = ERROR_REFUSAL;
    INT m_nErrorButtons = 1;
    LONG m_strrefError = -1;
    LONG m_strrefErrorButtons[CSCREENSTORE_ERROR_BUTTONS];
    DWORD m_nQuantity = 1;
    LONG m_nQuantityItem = -1;
    BOOL m_bQuantityFromStore = TRUE;
    BOOL m_bLeavingScreen = FALSE;
    // The buy and sell panel's list scroll bar the pointer last came near:
    // the mouse wheel scrolls it. None until the pointer moved there (the
    // stock's then).
    CUIControlScrollBar* m_pBuySellScrollBar = nullptr;
    // The customer's backpack changed since the lists were built.
    std::atomic<BOOL> m_bCustomerItemsChanged{FALSE};
    // Set by the world screen when this machine's player controls the
    // customer: only then may the screen be left by its own buttons.
    BOOL m_bStoreOwner = TRUE;

private:
    // The stock lines the store list was last built from, entry by entry,
    // and the charisma and reputation its prices were taken at: a rebuild
    // keeps the item and price of a line that has not changed.
    std::vector<CStoreItem> m_aShownLines;
    BYTE m_nPricedCharisma = 0;
    SHORT m_nPricedReputation = -1;
    // The customer's party slot's id; -1 beyond the party.
    LONG CustomerSlotId() const;
    // Scrolls a list to a remembered first row, as the buy and sell do.
    void ScrollToTop(LONG nNew, LONG& nTop, LONG nCount);
    // Both lists and their costs read again after a trade, each scrolled to
    // the first row the trade changed.
    void RefreshTradeLists(LONG nStoreTop, LONG nGroupTop);
    void DisposeEntries(std::vector<CStoreListItem*>& l, BOOL bOwned, BOOL bNow);
    void AddServiceText(const CString& s);
    // The list scroll bar nId of the panel places its knob, and becomes
    // what the mouse wheel scrolls.
    void ShowListScrollBar(CUIPanel* pPanel, DWORD nId, BOOL bWheel);
    // The wheel scrolls the scroll bar of the panel's control nId.
    void SetWheelScrollBar(CUIPanel* pPanel, DWORD nId);
    // Item row nId of the panel shows the entry's item: its count (none for
    // an item that does not stack, nor for a potion or a gem on a stock row,
    // or on the customer's side while a bag is open), the count chosen when
    // bChosen, and, when bUsableMark, the mark of an item the customer
    // cannot use.
    void ShowRowItem(CUIPanel* pPanel, DWORD nId, const CStoreListItem& c, BOOL bStockRow, BOOL bChosen,
                     BOOL bUsableMark);
    void PostStoreRemove(const CResRef& cStore, const CResRef& cItem, DWORD dwFlags, BOOL bOnlyWhenFound);
    void PostStoreAdd(const CResRef& cStore, const CItem& cItem);
};
