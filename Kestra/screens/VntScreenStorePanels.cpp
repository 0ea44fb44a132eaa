// What the store screen's sub-panels and pop-ups show: labels, rows and
// buttons rewritten from the lists and totals after every change. Nothing
// here changes the game.
#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreenStore.h"
#include "screens/controls/InventoryPopupControls.h"
#include "screens/controls/SpellBookControls.h"
#include "screens/controls/StoreControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlButtonIcon.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD COLOR_WHITE = 0xFFFFFF;
constexpr DWORD COLOR_GREY = 0xA0A0A0;
// The text of a row with a price. It is filled through the tokens ITEMNAME and ITEMCOST, which
// have to be set before it is fetched.
constexpr LONG STRREF_ROW = 10162;
// Under the name of an item not yet identified.
constexpr LONG STRREF_UNIDENTIFIED_NOTE = 17108;
// The encumbrance control of the buy and sell panel.
constexpr DWORD CONTROL_ENCUMBRANCE = 44;
// The lists' scroll bars: the stock's and the party's on the buy and sell
// panel, the identify and healing panels' list, the drinks'; the rent
// panel's text scroll bar.
constexpr DWORD CONTROL_STOCK_SCROLL = 11;
constexpr DWORD CONTROL_GROUP_SCROLL = 12;
constexpr DWORD CONTROL_LIST_SCROLL = 7;
constexpr DWORD CONTROL_DRINK_SCROLL = 5;
constexpr DWORD CONTROL_RENT_TEXT_SCROLL = 13;
// The text area of the identify and healing panels.
constexpr DWORD CONTROL_TEXT = 23;
// A bag without a capacity holds any number of items.
constexpr LONG BAG_UNLIMITED = 2147483647;

// A negative reference gives an empty string, so callers can start from -1 and pass it on when a
// name could not be found.
CString Text(LONG nStrRef) {
    CString s;
    if (g_pKestraTalvik != nullptr && nStrRef >= 0) g_pKestraTalvik->FetchText(nStrRef, s);
    return s;
}

CString Number(DWORD n) {
    CString s;
    s.Format("%u", n);
    return s;
}

// A layout without the label leaves nothing to write.
void SetLabel(CUIPanel* pPanel, DWORD nId, const CString& s, DWORD rgb = COLOR_WHITE) {
    auto* p = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nId)) : nullptr;
    if (p == nullptr) return;
    p->SetText(s);
    p->SetForegroundColor(rgb);
}

// The two casts are independent: a toggle takes the selection, a button the enabled state, and a
// control that is neither is left alone. For a plain button bSelected has no effect. A missing
// panel or control ends as a null pointer, on which both casts fail quietly.
void SetButton(CUIPanel* pPanel, DWORD nId, BOOL bEnabled, BOOL bSelected) {
    CUIControlBase* p = pPanel != nullptr ? pPanel->GetControl(nId) : nullptr;
    if (auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(p)) pToggle->SetSelected(bSelected);
    if (auto* pButton = dynamic_cast<CUIControlButton*>(p)) pButton->SetEnabled(bEnabled);
}

void SetButtonText(CUIPanel* pPanel, DWORD nId, const CString& s) {
    if (auto* p = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nId)) : nullptr) p->SetText(s);
}

// The old text is removed first, so an empty list of lines clears the area.
void SetTextArea(CUIPanel* pPanel, DWORD nId, const std::vector<CString>& aLines) {
    auto* p = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nId)) : nullptr;
    if (p == nullptr) return;
    p->RemoveAll();
    for (const CString& s : aLines) p->DisplayString(CString(), s, COLOR_WHITE, COLOR_WHITE);
}

}  // namespace

// A missing panel, or a control of another type, clears the pointer, so the wheel does not keep a
// bar that belongs to another panel.
void CScreenStore::SetWheelScrollBar(CUIPanel* pPanel, DWORD nId) {
    m_pWheelScrollBar = pPanel != nullptr ? dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(nId)) : nullptr;
}

void CScreenStore::ShowListScrollBar(CUIPanel* pPanel, DWORD nId, BOOL bWheel) {
    auto* p = pPanel != nullptr ? dynamic_cast<CUIControlScrollBarStoreList*>(pPanel->GetControl(nId)) : nullptr;
    // The bar has to be refreshed after a rebuild, as the length of the list and its top entry may
    // both have changed.
    if (p != nullptr) p->UpdateScrollBar();
    if (bWheel) SetWheelScrollBar(pPanel, nId);
}

void CScreenStore::ShowRowItem(CUIPanel* pPanel, DWORD nId, const CStoreListItem& c, BOOL bStockRow, BOOL bChosen,
                               BOOL bUsableMark) {
    auto* pRow = pPanel != nullptr ? dynamic_cast<CUIControlButtonStoreItemRow*>(pPanel->GetControl(nId)) : nullptr;
    if (pRow == nullptr) return;
    WORD nCount = 0;
    // The stack size is shown for stackable items only. Potions and gems show it just in rows
    // outside the stock while no bag is open; in stock rows, or with a bag open, they pass 0.
    if (c.m_pItem != nullptr && c.m_pItem->GetMaxStackable() >= 2) {
        const WORD nType = c.m_pItem->GetItemType();
        const BOOL bUncounted = nType == ITEM_TYPE_POTION || nType == ITEM_TYPE_GEM;
        if (!bUncounted || (!bStockRow && m_pBag == nullptr)) nCount = c.m_pItem->m_useCount1;
    }
    // Capped before the cast to WORD, since a larger count would wrap round: 70000 would show as
    // 4464.
    const WORD nChosen = bChosen ? static_cast<WORD>(std::min<DWORD>(c.m_nCount, 0xFFFF)) : 0;
    pRow->SetItem(c.m_pItem, nCount, nChosen);
    // An empty row, or a list that asks for no mark, counts as usable and so is not marked.
    BOOL bUsable = TRUE;
    CVntGame* pGame = Game();
    if (bUsableMark && c.m_pItem != nullptr && pGame != nullptr) {
        bUsable = pGame->CanUseItem(static_cast<SHORT>(m_nSelectedCharacter), c.m_pItem, nullptr, TRUE);
    }
    pRow->SetUsable(bUsable);
}

CString CScreenStore::RowText(const CStoreListItem& c, BOOL bShowCost, BOOL bShowStock) {
    if (c.m_pItem == nullptr) return CString();
    CString s = Text(c.m_pItem->GetName());
    if (bShowCost && g_pKestraTalvik != nullptr) {
        // The tokens are shared by the whole text table, so they are set right before the row text
        // is fetched. If that text is empty, the plain name already in s is kept.
        g_pKestraTalvik->m_cTlkTable.SetToken(CString("ITEMNAME"), s);
        g_pKestraTalvik->m_cTlkTable.SetToken(CString("ITEMCOST"), Number(c.m_nValue));
        const CString sRow = Text(STRREF_ROW);
        if (!sRow.IsEmpty()) s = sRow;
    }
    // Limited stock is added in brackets, as in "Rope (3)". An unlimited stock gets no number,
    // because its count is a marker and not an amount.
    if (bShowStock && c.m_nStoreCount != CStore::STOCK_UNLIMITED) {
        CString sCount;
        sCount.Format("%s (%u)", static_cast<LPCSTR>(s), c.m_nStoreCount);
        s = sCount;
    }
    return s;
}

// Control 0 leaves the screen, and the panel buttons follow from control 1, hence the i + 1. The
// bar is optional: with NO_PANEL nothing is written.
void CScreenStore::UpdateBottomBar() {
    CUIPanel* pBar = m_nButtonBar != NO_PANEL ? m_cUIManager.GetPanel(m_nButtonBar) : nullptr;
    if (pBar == nullptr) return;
    SetButton(pBar, 0, CanLeave(), FALSE);
    for (int i = 0; i < CSCREENSTORE_NUM_BOTTOMBUTTONS; i++) {
        CUIControlBase* p = pBar->GetControl(static_cast<DWORD>(i + 1));
        if (p == nullptr) continue;
        const DWORD nPanel = GetBottomButtonPanel(i);
        // Both flags are set together, because a control that is merely inactive could still be
        // drawn. A button without a panel in this store is thus neither clickable nor visible.
        p->SetActive(nPanel != NO_PANEL);
        p->SetInactiveRender(nPanel != NO_PANEL);
        if (auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(p)) pToggle->SetSelected(nPanel == m_nMainPanel);
    }
    if (auto* pIcon = dynamic_cast<CUIControlButtonIcon*>(pBar->GetControl(5))) pIcon->SetIcon(GetBottomButtonImage());
}

void CScreenStore::UpdateBuySellPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_BUYSELL);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    // A scroll bar chosen earlier on this panel stays the wheel's target across updates; without
    // one, the wheel moves the stock list.
    m_pWheelScrollBar = m_pBuySellScrollBar;
    if (m_pWheelScrollBar == nullptr) SetWheelScrollBar(pPanel, CONTROL_STOCK_SCROLL);
    const BOOL bLocal = IsCustomerLocal();
    const BOOL bBagStore = m_pStore->GetType() == TYPE_BAG;
    // For a customer controlled elsewhere both are FALSE, so the rows and the buy and sell buttons
    // are disabled while the stock can still be read.
    const BOOL bSells = bLocal && (m_pStore->GetFlags() & FLAG_SELLS) != 0;
    const BOOL bBuys = bLocal && (m_pStore->GetFlags() & FLAG_BUYS) != 0;
    CString sCustomer;
    CGameSprite* pSprite = nullptr;
    DWORD nWeight = 0;
    DWORD nAllowance = 0;
    LONG nUse = 0;
    LONG nCapacity = 0;
    // An open bag stands in for the customer: its name, units and capacity are shown. Weight and
    // allowance then stay 0, since no creature is asked for them.
    if (m_pBag != nullptr) {
        sCustomer = Text(m_pBag->GetName());
        nUse = m_pBag->GetTotalStock();
        nCapacity = m_pBag->GetCapacity() != 0 ? static_cast<LONG>(m_pBag->GetCapacity()) : BAG_UNLIMITED;
    } else if (CGameObject* pCustomer = ShareGameObject(
                   m_cAICustomer.m_nInstance, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE)) {
        pSprite = static_cast<CGameSprite*>(pCustomer);
        // What the panel needs is copied out while the creature is shared; nothing below may read
        // through pSprite after the release.
        sCustomer = pSprite->GetName();
        pSprite->CarriedWeight(nWeight, nAllowance);
        SHORT nCount = 0;
        SHORT nSize = 0;
        pSprite->CountBackpackItems(nCount, nSize);
        nUse = nCount;
        nCapacity = nSize;
        ReleaseGameObject(m_cAICustomer.m_nInstance);
    }
    if (auto* pLoad = dynamic_cast<CUIControlButtonEncumbrance*>(pPanel->GetControl(CONTROL_ENCUMBRANCE))) {
        // For a customer who is not local the load is shown as zero, whatever was read above.
        pLoad->SetEncumbrance(bLocal ? static_cast<LONG>(nWeight) : 0, bLocal ? static_cast<LONG>(nAllowance) : 0);
        pLoad->SetIconState(bLocal ? nUse : 0, bLocal ? nCapacity : 0);
    }
    SetLabel(pPanel, 0x1000002E, sCustomer);
    SetLabel(pPanel, 0x10000003, Text(m_pStore->GetName()));
    SetLabel(pPanel, 0x0FFFFFFF, Text(bBagStore ? 26291 : 13978));
    SetLabel(pPanel, 0x1000002D, bBagStore ? Text(m_pStore->GetName()) : Text(13701));
    // A bag store with both markups at zero moves items without payment, so the gold, the totals
    // and their captions are blanked. If either markup is set they are shown as in a shop.
    const BOOL bNoGold = bBagStore && m_pStore->GetSellMarkup() == 0 && m_pStore->GetBuyMarkup() == 0;
    SetLabel(pPanel, 0x1000002A, bNoGold ? CString() : Number(pGame->m_nPartyGold));
    for (int i = 0; i < 4; i++) {
        CStoreListItem c;
        // Past the end of the list c is a blank entry. Its null item disables the button and
        // empties the label, so short lists need no case of their own.
        GetStoreItem(m_nTopStoreItem + i, c);
        const BOOL bEnabled = bSells && c.m_bEnabled && c.m_pItem != nullptr;
        SetButton(pPanel, 5 + static_cast<DWORD>(i), bEnabled, c.m_bSelected);
        ShowRowItem(pPanel, 5 + static_cast<DWORD>(i), c, TRUE, TRUE, TRUE);
        SetLabel(pPanel, 0x10000012 + static_cast<DWORD>(i), RowText(c, !bBagStore, TRUE),
                 bEnabled ? COLOR_WHITE : COLOR_GREY);
        CStoreListItem g;
        // When the customer is not local, g stays blank and the party's rows appear empty,
        // whatever the list holds.
        if (bLocal) GetGroupItem(m_nTopGroupItem + i, g);
        const BOOL bGroup = bBuys && g.m_bEnabled && g.m_pItem != nullptr;
        SetButton(pPanel, 13 + static_cast<DWORD>(i), bGroup, g.m_bSelected);
        ShowRowItem(pPanel, 13 + static_cast<DWORD>(i), g, FALSE, TRUE, TRUE);
        // Prices are left out in a bag store. The stock count belongs to the bag's lines, so this
        // side shows it only while a bag is open.
        SetLabel(pPanel, 0x1000001E + static_cast<DWORD>(i), RowText(g, !bBagStore, m_pBag != nullptr),
                 bGroup ? COLOR_WHITE : COLOR_GREY);
    }
    ShowListScrollBar(pPanel, CONTROL_STOCK_SCROLL, FALSE);
    ShowListScrollBar(pPanel, CONTROL_GROUP_SCROLL, FALSE);
    // CanBuy and CanSell do not look at who controls the customer, so the local test is added here
    // through bSells and bBuys.
    SetButton(pPanel, 2, CanBuy() && bSells, FALSE);
    SetButton(pPanel, 3, CanSell() && bBuys, FALSE);
    SetButtonText(pPanel, 2, Text(bBagStore ? 26287 : 13703));
    SetButtonText(pPanel, 3, Text(bBagStore ? 26288 : 13704));
    SetLabel(pPanel, 0x1000002F, bNoGold ? CString() : Text(13705));
    SetLabel(pPanel, 0x1000002B, bNoGold ? CString() : Number(m_nStoreCost));
    SetLabel(pPanel, 0x10000030, bNoGold ? CString() : Text(13706));
    SetLabel(pPanel, 0x1000002C, bNoGold ? CString() : Number(m_nGroupCost));
    // This control appears only while a bag is open, and is both inactive and undrawn otherwise.
    if (CUIControlBase* p = pPanel->GetControl(50)) {
        p->SetActive(m_pBag != nullptr);
        p->SetInactiveRender(m_pBag != nullptr);
    }
}

void CScreenStore::UpdateIdentifyPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_IDENTIFY);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    SetWheelScrollBar(pPanel, CONTROL_LIST_SCROLL);
    const BOOL bLocal = IsCustomerLocal();
    SetLabel(pPanel, 0x10000000, Text(m_pStore->GetName()));
    SetLabel(pPanel, 0x10000001, Number(pGame->m_nPartyGold));
    for (int i = 0; i < 4; i++) {
        CStoreListItem c;
        // A customer who is not local leaves the rows blank, and the button that starts the
        // service is disabled below for the same reason.
        if (bLocal) GetIdentifyItem(m_nTopIdentifyItem + i, c);
        SetButton(pPanel, 8 + static_cast<DWORD>(i), c.m_bEnabled, c.m_bSelected);
        // The rows are single items to be identified, so neither a chosen count nor the usable
        // mark is passed.
        ShowRowItem(pPanel, 8 + static_cast<DWORD>(i), c, FALSE, FALSE, FALSE);
        SetLabel(pPanel, 0x1000000C + static_cast<DWORD>(i), RowText(c, TRUE, FALSE));
    }
    ShowListScrollBar(pPanel, CONTROL_LIST_SCROLL, FALSE);
    SetLabel(pPanel, 0x10000003, Number(m_nIdentifyCost));
    SetButton(pPanel, 5, IsAnyIdentifySelected() && bLocal, FALSE);
    SetTextArea(pPanel, 23, m_aServiceText);
}

void CScreenStore::UpdateSpellPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_HEALING);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    SetWheelScrollBar(pPanel, CONTROL_LIST_SCROLL);
    SetLabel(pPanel, 0x10000000, Text(m_pStore->GetName()));
    SetLabel(pPanel, 0x10000001, Number(pGame->m_nPartyGold));
    for (int i = 0; i < 4; i++) {
        CStoreListItem c;
        GetSpellItem(m_nTopSpellItem + i, c);
        const DWORD nRow = 8 + static_cast<DWORD>(i);
        auto* pRow = dynamic_cast<CUIControlButtonStoreSpellItem*>(pPanel->GetControl(nRow));
        // Set for blank rows too, so that a row scrolled past the end does not keep the picture of
        // the spell it showed before.
        if (pRow != nullptr) pRow->SetSpell(c.m_resRef);
        // Usefulness is worked out on each update for the selected character, so the rows follow a
        // change of customer. It drives the button, the usable mark and the colour of the label
        // alike. The test for an empty name keeps blank rows away from IsSpellUseful.
        const BOOL bUseful = !c.m_resRef.IsEmpty() && IsSpellUseful(m_nSelectedCharacter, c.m_resRef);
        // A cure that does nothing for the customer cannot be chosen,
        // whatever its entry says.
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nRow))) pButton->SetUsable(bUseful);
        SetButton(pPanel, nRow, bUseful, c.m_bSelected);
        CString s;
        if (!c.m_resRef.IsEmpty() && g_pKestraTalvik != nullptr) {
            CSpell cSpell(c.m_resRef);
            // If the spell's data cannot be loaded the name is -1, which Text turns into an empty
            // string. The name must be read before the release.
            const LONG nName = cSpell.Demand() ? cSpell.GetName() : -1;
            cSpell.Release();
            g_pKestraTalvik->m_cTlkTable.SetToken(CString("ITEMNAME"), Text(nName));
            g_pKestraTalvik->m_cTlkTable.SetToken(CString("ITEMCOST"), Number(c.m_nValue));
            s = Text(STRREF_ROW);
        }
        SetLabel(pPanel, 0x1000000C + static_cast<DWORD>(i), s, bUseful ? COLOR_WHITE : COLOR_GREY);
    }
    ShowListScrollBar(pPanel, CONTROL_LIST_SCROLL, FALSE);
    SetLabel(pPanel, 0x10000003, Number(m_nSpellCost));
    SetButton(pPanel, 5, IsAnySpellSelected(), FALSE);
}

// Writes straight into the healing panel's text area in place of what stood there. The text keeps
// the control's own colours, unlike SetTextArea, which writes in white.
void CScreenStore::ShowSpellDescription(const CResRef& cSpell) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_HEALING);
    CVntGame* pGame = Game();
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(CONTROL_TEXT)) : nullptr;
    if (pText == nullptr || pGame == nullptr) return;
    CString sText;
    pGame->m_cRuleTables.GetSpellDescription(cSpell.GetResRefString(), sText);
    pText->RemoveAll();
    pText->DisplayString(CString(), sText, pText->m_rgbLabelColor, pText->m_rgbTextColor);
}

void CScreenStore::UpdateRentPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_RENT);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    SetWheelScrollBar(pPanel, CONTROL_RENT_TEXT_SCROLL);
    SetLabel(pPanel, 0x10000008, Text(m_pStore->GetName()));
    SetLabel(pPanel, 0x10000009, Number(pGame->m_nPartyGold));
    SetLabel(pPanel, 0x1000000D, Number(GetRoomPrice()));
    for (int i = 0; i < 4; i++) {
        // Bit i of the flags stands for room type i + 1: flags of 5 have bits 0 and 2 set, which
        // offers rooms 1 and 3.
        const BOOL bLet = (m_pStore->GetRoomFlags() & (1u << i)) != 0;
        SetButton(pPanel, static_cast<DWORD>(i), bLet, m_nRoomType == i + 1);
        // Each room has two controls, i and 4 + i, which must show the same state; room 3 uses 2
        // and 6.
        SetButton(pPanel, 4 + static_cast<DWORD>(i), bLet, m_nRoomType == i + 1);
    }
    static const LONG s_aRoomTexts[4] = {17389, 17517, 17521, 17519};
    // Room types run from 1 to 4 and the table from 0, so the range test also guards the index.
    // With no room chosen the text of the last service is shown, and if there is none the area
    // keeps what it has.
    if (m_nRoomType >= 1 && m_nRoomType <= 4) {
        SetTextArea(pPanel, 12, {Text(s_aRoomTexts[m_nRoomType - 1])});
    } else if (!m_aServiceText.empty()) {
        SetTextArea(pPanel, 12, m_aServiceText);
    }
    SetButton(pPanel, 11, IsRoomSelected(), FALSE);
}

void CScreenStore::UpdateDrinkPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_DRINKS);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    SetWheelScrollBar(pPanel, CONTROL_DRINK_SCROLL);
    SetLabel(pPanel, 0x10000011, Text(m_pStore->GetName()));
    SetLabel(pPanel, 0x10000012, Number(pGame->m_nPartyGold));
    // An ineligible customer sees no drinks at all, while one controlled elsewhere sees names and
    // prices on disabled buttons.
    const BOOL bEligible = IsCustomerEligible(m_nSelectedCharacter);
    const BOOL bLocal = IsCustomerLocal();
    for (int i = 0; i < 5; i++) {
        LONG nName = -1;
        DWORD nPrice = 0;
        DWORD nRate = 0;
        // The store is asked only for an eligible customer. Otherwise bDrink is FALSE and both the
        // name and the price are written as empty strings, which clears what an earlier update
        // left in the row.
        const BOOL bDrink = bEligible && m_pStore->GetDrink(m_nTopDrinkItem + i, nName, nPrice, nRate);
        SetButtonText(pPanel, static_cast<DWORD>(i), bDrink ? Text(nName) : CString());
        SetButton(pPanel, static_cast<DWORD>(i), bDrink && bLocal, FALSE);
        SetLabel(pPanel, 0x10000005 + static_cast<DWORD>(i), bDrink ? Number(nPrice) : CString());
    }
    ShowListScrollBar(pPanel, CONTROL_DRINK_SCROLL, FALSE);
    SetTextArea(pPanel, 13, m_aServiceText);
}

void CScreenStore::UpdateMessagePopup() {
    // The message goes to whichever pop-up is on top, so that pop-up must already be open when
    // this runs.
    const DWORD nPanel = GetTopPopup();
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) return;
    SetTextArea(pPanel, 3, {Text(m_strrefError)});
    // The answer buttons are controls 0 up to the count in use, and only their captions are
    // written here.
    for (int i = 0; i < m_nErrorButtons; i++) {
        SetButtonText(pPanel, static_cast<DWORD>(i), Text(GetErrorButtonText(i)));
    }
}

void CScreenStore::UpdateItemDescriptionPopup() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_ITEM_DESCRIPTION);
    if (pPanel == nullptr || m_pItemDescription == nullptr) return;
    const CItem* pItem = m_pItemDescription;
    SetWheelScrollBar(pPanel, 6);
    if (auto* p = dynamic_cast<CUIControlButtonInventoryDescriptionPicture*>(pPanel->GetControl(7))) {
        p->SetPicture(pItem->GetDescriptionPicture());
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(5))) {
        pText->RemoveAll();
        // The description is passed as an argument and not as the format, so a percent sign in the
        // text is printed as it stands.
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(Text(pItem->GetDescription())));
        // Puts the first line at the top, so a long description starts at its beginning. The
        // position is null when there are no lines, and the step is then skipped.
        if (POSITION pos = pText->GetLinePosition(0)) pText->SetTopString(pos);
    }
    if (auto* p = dynamic_cast<CUIControlButtonInventoryDescriptionIcon*>(pPanel->GetControl(2))) p->SetItem(pItem);
    SetLabel(pPanel, 0x10000000, Text(pItem->GetName()));
    // The note stands while the identified flag is clear. Otherwise the label is emptied, because
    // the pop-up is reused and may still show the note of another item.
    const BOOL bIdentified = (pItem->m_flags & CItem::FLAG_IDENTIFIED) != 0;
    SetLabel(pPanel, 0x10000007, bIdentified ? CString() : Text(STRREF_UNIDENTIFIED_NOTE));
    // The offer to open the item stands only for a bag of the customer's
    // while no bag is open.
    if (CUIControlBase* p = pPanel->GetControl(9)) {
        p->SetActive(m_bShowOpenBag);
        p->SetInactiveRender(m_bShowOpenBag);
    }
    pPanel->InvalidateRect(nullptr);
}

void CScreenStore::UpdateSpellDescriptionPopup() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_SPELL_DESCRIPTION);
    if (pPanel == nullptr) return;
    SetWheelScrollBar(pPanel, 4);
    // With no spell set, or one that cannot be loaded, both references stay -1. The pop-up then
    // shows an empty name and description, not those of the spell before.
    LONG nName = -1;
    LONG nDescription = -1;
    if (!m_cResSpellDescription.IsEmpty()) {
        CSpell cSpell(m_cResSpellDescription);
        if (cSpell.Demand()) {
            nName = cSpell.GetName();
            nDescription = cSpell.GetDescription();
        }
        cSpell.Release();
    }
    SetLabel(pPanel, 0x10000000, Text(nName));
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3))) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(Text(nDescription)));
    }
    if (auto* p = dynamic_cast<CUIControlButtonSpellBookInfoIcon*>(pPanel->GetControl(2))) {
        p->SetSpell(m_cResSpellDescription);
    }
    // The whole panel is redrawn once name, text and icon agree.
    pPanel->InvalidateRect(nullptr);
}

void CScreenStore::UpdateQuantityPopup() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_QUANTITY);
    CStoreListItem c;
    // The quantity applies to one entry of either list, read again on each update because a
    // rebuild may have changed its maximum.
    m_bQuantityFromStore ? GetStoreItem(m_nQuantityItem, c) : GetGroupItem(m_nQuantityItem, c);
    // The cap comes before the panel test, so the stored quantity is corrected even when there is
    // no panel to show it. With 12 entered and a maximum of 7 it becomes 7; a smaller quantity is
    // not raised.
    m_nQuantity = std::min(m_nQuantity, c.m_nMaxCount);
    if (pPanel == nullptr) return;
    if (auto* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(6))) {
        CString s;
        s.Format("%u", m_nQuantity);
        pEdit->SetText(s);
        // The field is written back even if the player typed the number, so a value above the
        // maximum is replaced on screen at once.
        pEdit->InvalidateRect();
    }
    if (auto* pIcon = dynamic_cast<CUIControlButtonStoreQuantityIcon*>(pPanel->GetControl(0))) {
        if (c.m_pItem != nullptr) pIcon->SetIcon(c.m_pItem->GetIcon());
    }
    // The casts match the %lu in the format, as the arguments of a variable list are not converted
    // to fit it.
    PlatformLog("Store screen: quantity of %s shows %lu of at most %lu",
                c.m_pItem != nullptr ? static_cast<LPCSTR>(c.m_pItem->GetResRef().GetResRefString()) : "nothing",
                static_cast<unsigned long>(m_nQuantity), static_cast<unsigned long>(c.m_nMaxCount));
}
