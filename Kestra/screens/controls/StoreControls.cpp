/*
 * Runs the store screen's controls: the panel bar, the item and cure rows, the rooms, the action
 * buttons, the quantity pop-up and the list scroll bars. The controls keep no list of their own;
 * each handler fetches the store screen, turns its control id and the list's top row into a list
 * index, and lets the screen select, price or trade. A change is followed by UpdateMainPanel,
 * which refreshes what is shown. Rows draw from values copied in by SetItem or SetSpell. The
 * scroll bars share one base class that does the moving, while small subclasses say which list is
 * meant.
 */
#include "screens/controls/StoreControls.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "creatures/Store.h"
#include "screens/KestraScreenDoor.h"
#include "screens/VntScreenStore.h"
#include "screens/controls/SpellBookControls.h"
#include "ui/Icon.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// The cast is unchecked and relies on the store's screen number holding a CScreenStore. Click
// handlers assert that the result is not null; drawing, the quantity edit and the scroll bars do
// nothing without it.
CScreenStore* Store() {
    return g_pKestraTalvik != nullptr ? static_cast<CScreenStore*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE))
                                      : nullptr;
}

using RowGetter = void (CScreenStore::*)(LONG, CStoreListItem&) const;
using RowSelector = void (CScreenStore::*)(LONG, BOOL);
using CostUpdater = void (CScreenStore::*)();

// A click on an item row turns its selection over and prices the list again;
// an empty or disabled row does nothing.
BOOL ToggleItemRow(CScreenStore* p, LONG n, RowGetter pfnGet, RowSelector pfnSelect, CostUpdater pfnCost) {
    // The member pointers let the stock, party and identify lists share these steps. n is an index
    // into the whole list, not a row on the panel.
    CStoreListItem c;
    (p->*pfnGet)(n, c);
    // Leaves before anything is changed, and FALSE tells the caller that no refresh is needed.
    if (c.m_pItem == nullptr || !c.m_bEnabled) return FALSE;
    (p->*pfnSelect)(n, !c.m_bSelected);
    (p->*pfnCost)();
    // The selection was changed before the cost was updated, since the price depends on what is
    // selected. Refreshing the panel is left to the caller.
    return TRUE;
}

// The quantity pop-up for a row, offering the whole stack up to its most.
void AskQuantity(CScreenStore* p, LONG n, const CStoreListItem& c, BOOL bFromStore) {
    // The row, its side and the starting quantity are set before the pop-up is summoned, so it
    // opens with them in place. A stack of 20 with a most of 5 starts at 5; a stack of 3 starts at
    // 3.
    p->m_nQuantityItem = n;
    p->m_bQuantityFromStore = bFromStore;
    p->m_nQuantity = c.m_nCount < c.m_nMaxCount ? c.m_nCount : c.m_nMaxCount;
    p->SummonPopup(CScreenStore::PANEL_QUANTITY);
}

}  // namespace

CUIControlButtonStoreDone::CUIControlButtonStoreDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonStoreDone::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    p->OnDone();
}

CUIControlButtonStoreButtonBar::CUIControlButtonStoreButtonBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {}

void CUIControlButtonStoreButtonBar::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    // Bar buttons count from 1 and the screen's bar places from 0, so button 1 asks for place 0.
    const DWORD nPanel = p->GetBottomButtonPanel(static_cast<int>(m_nID) - 1);
    // A place without a panel leaves the current one showing.
    if (nPanel == CScreenStore::NO_PANEL) return;
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    p->SetMainPanel(nPanel);
}

BOOL CUIControlButtonStoreButtonBar::Render(BOOL bForce) {
    // Applies its own shown and redraw test first, so the sequence is not touched when nothing is
    // to be drawn.
    if (!IsShown() || (m_nRedraw <= 0 && !bForce)) return FALSE;
    // Must precede the base Render, which draws the button; a sequence set afterwards would not
    // show until the next draw.
    if (CScreenStore* p = Store()) m_cVidCell.SetSequence(p->GetBottomButtonFrame(static_cast<int>(m_nID) - 1));
    return CUIControlButtonToggle::Render(bForce);
}

CUIControlButtonStoreItemRow::CUIControlButtonStoreItemRow(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT) {}

// Copies what Render needs out of the item, so drawing does not go back to it. A null item gives
// an empty icon, zero counts and counts as identified, which leaves the row without an icon or
// marks.
void CUIControlButtonStoreItemRow::SetItem(const CItem* pItem, WORD nCount, WORD nChosen) {
    const CResRef cIcon = pItem != nullptr ? pItem->GetIcon() : CResRef();
    const BOOL bIdentified = pItem == nullptr || (pItem->m_flags & CItem::FLAG_IDENTIFIED) != 0;
    const BOOL bMadeUnidentified = pItem != nullptr && (pItem->m_flags & CItem::FLAG_UNIDENTIFIED_WHEN_MADE) != 0;
    if (pItem == nullptr) nCount = nChosen = 0;
    // A chosen count of 1 is stored as 0, so going from none to one chosen does not by itself
    // cause a redraw here; 3 stays 3.
    if (nChosen < 2) nChosen = 0;
    {
        // The comparison and the five writes happen under one lock, so code holding the same lock
        // sees the old set or the new set, not a mixture. The block ends before InvalidateRect,
        // which releases the lock first.
        CSingleLock cLock(GetUILock(), TRUE);
        if (!m_cIcon.IsNotEqual(cIcon) && m_nCount == nCount && m_nChosen == nChosen && m_bIdentified == bIdentified &&
            m_bUnidentifiedWhenMade == bMadeUnidentified) {
            return;
        }
        m_cIcon = cIcon;
        m_nCount = nCount;
        m_nChosen = nChosen;
        m_bIdentified = bIdentified;
        m_bUnidentifiedWhenMade = bMadeUnidentified;
    }
    InvalidateRect();
}

namespace {

// Draws a row's icon in the square at the row's left end, dimmed while the
// row is disabled; rClip and bDouble are what the row's marks are drawn
// with. FALSE when no part of the row shows.
BOOL RenderRowIcon(CUIControlButton& cRow, const CResRef& cIcon, WORD nCount, WORD nChosen, RECT& rClip,
                   BOOL& bDouble) {
    const RECT rRow = cRow.GetScreenRect();
    // IntersectRect answers FALSE when the row lies wholly outside its clip. bDouble is not
    // written in that case, so callers give it a starting value.
    if (!IntersectRect(&rClip, &rRow, &cRow.m_rClip)) return FALSE;
    bDouble = cRow.GetManager() != nullptr && cRow.GetManager()->m_bDoubleSize;
    // The shorter side makes the icon area square at the left: a row 200 wide and 36 high gets a
    // 36 by 36 icon.
    const LONG nSide = std::min<LONG>(cRow.m_nWidth, cRow.m_nHeight);
    CIcon::RenderIcon(POINT{rRow.left, rRow.top}, SIZE{nSide, cRow.m_nHeight}, rClip, cIcon, bDouble,
                      cRow.m_bEnabled ? 0 : CICON_LOOK_DISABLED, nCount, FALSE, nChosen, FALSE);
    return TRUE;
}

}  // namespace

BOOL CUIControlButtonStoreItemRow::Render(BOOL bForce) {
    if (!CUIControlButtonToggle::Render(bForce)) return FALSE;
    // The base class has already drawn the empty row, so the answer is still TRUE.
    if (m_cIcon.IsEmpty()) return TRUE;
    // The marks cover the icon: the row's text is written beside it.
    RECT rClip;
    BOOL bDouble = FALSE;
    if (!RenderRowIcon(*this, m_cIcon, m_nCount, m_nChosen, rClip, bDouble)) return TRUE;
    // Uses the clip and size that RenderRowIcon worked out, and comes after it so that the marks
    // lie over the icon.
    CIcon::RenderItemMarks(rClip, bDouble, m_bIdentified, m_bUsable, m_bUnidentifiedWhenMade);
    return TRUE;
}

CUIControlButtonStoreStoreItem::CUIControlButtonStoreStoreItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonStoreItemRow(pPanel, pRecord) {}

void CUIControlButtonStoreStoreItem::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    // Stock rows start at control 5: with the list's top at 8, control 6 is item 9. The lock is
    // taken first, so the top row cannot be moved by another holder of the lock between this sum
    // and its use.
    const LONG n = p->m_nTopStoreItem + static_cast<LONG>(m_nID) - 5;
    if (!ToggleItemRow(p, n, &CScreenStore::GetStoreItem, &CScreenStore::SelectStoreItem,
                       &CScreenStore::UpdateStoreCost)) {
        return;
    }
    // Reached only after a row was really turned over, since refused clicks have returned.
    p->UpdateMainPanel();
}

void CUIControlButtonStoreStoreItem::OnLButtonDoubleClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    const LONG n = p->m_nTopStoreItem + static_cast<LONG>(m_nID) - 5;
    CStoreListItem c;
    p->GetStoreItem(n, c);
    // An empty row has no stack to ask about, so no pop-up opens.
    if (c.m_pItem == nullptr) return;
    AskQuantity(p, n, c, TRUE);
}

void CUIControlButtonStoreStoreItem::OnRButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    CStoreListItem c;
    p->GetStoreItem(p->m_nTopStoreItem + static_cast<LONG>(m_nID) - 5, c);
    // Passes FALSE as the second argument for stock; a party item on the buy and sell panel passes
    // TRUE.
    p->DescribeItem(c.m_pItem, FALSE);
}

CUIControlButtonStoreGroupItem::CUIControlButtonStoreGroupItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonStoreItemRow(pPanel, pRecord) {}

// One class covers the party's rows on two panels. The main panel decides which list, which first
// control id and which price are used, so a new panel with these rows needs its own branch here.
void CUIControlButtonStoreGroupItem::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    if (p->GetMainPanel() == CScreenStore::PANEL_IDENTIFY) {
        // Identify rows start at control 8, so with the top at 4 control 10 is item 6.
        const LONG n = p->m_nTopIdentifyItem + static_cast<LONG>(m_nID) - 8;
        if (!ToggleItemRow(p, n, &CScreenStore::GetIdentifyItem, &CScreenStore::SelectIdentifyItem,
                           &CScreenStore::UpdateIdentifyCost)) {
            return;
        }
    } else {
        // The other panel's rows start at control 13: with the top at 4, control 15 is item 6.
        const LONG n = p->m_nTopGroupItem + static_cast<LONG>(m_nID) - 13;
        CStoreListItem c;
        p->GetGroupItem(n, c);
        // A bag that holds anything is not chosen; an empty one is like any
        // other item.
        if (c.m_pItem != nullptr && p->GetBag() == nullptr && CScreenStore::BagHoldsItems(*c.m_pItem)) return;
        // Reads the row a second time inside ToggleItemRow, which also refuses empty and disabled
        // rows.
        if (!ToggleItemRow(p, n, &CScreenStore::GetGroupItem, &CScreenStore::SelectGroupItem,
                           &CScreenStore::UpdateGroupCost)) {
            return;
        }
    }
    p->UpdateMainPanel();
}

// A double click has two meanings on the buy and sell panel: with a bag open it asks for a
// quantity, otherwise it opens the bag that was clicked. Other items do nothing without an open
// bag.
void CUIControlButtonStoreGroupItem::OnLButtonDoubleClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    if (p->GetMainPanel() != CScreenStore::PANEL_BUYSELL) return;
    const LONG n = p->m_nTopGroupItem + static_cast<LONG>(m_nID) - 13;
    CStoreListItem c;
    p->GetGroupItem(n, c);
    if (p->GetBag() != nullptr) {
        CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
        AskQuantity(p, n, c, FALSE);
        return;
    }
    // The null test has to come first, because an empty row has no item whose type could be asked.
    if (c.m_pItem == nullptr || c.m_pItem->GetItemType() != CScreenStore::ITEM_TYPE_BAG) return;
    p->OpenBagAndShow(c.m_pItem->GetResRef());
}

void CUIControlButtonStoreGroupItem::OnRButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    CStoreListItem c;
    if (p->GetMainPanel() == CScreenStore::PANEL_IDENTIFY) {
        p->GetIdentifyItem(p->m_nTopIdentifyItem + static_cast<LONG>(m_nID) - 8, c);
        // Here the screen's own flag is the second argument, where the buy and sell panel below
        // passes a fixed TRUE.
        p->DescribeItem(c.m_pItem, p->m_bShowOpenBag);
        return;
    }
    if (p->GetMainPanel() != CScreenStore::PANEL_BUYSELL) return;
    p->GetGroupItem(p->m_nTopGroupItem + static_cast<LONG>(m_nID) - 13, c);
    p->DescribeItem(c.m_pItem, TRUE);
}

CUIControlButtonStoreSpellItem::CUIControlButtonStoreSpellItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord, CUICONTROLBUTTON_LEFT | CUICONTROLBUTTON_RIGHT) {}

void CUIControlButtonStoreSpellItem::OnRButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    // Checked under the lock, so the panel cannot be changed by another holder of the lock before
    // the row is looked up.
    if (p->GetMainPanel() != CScreenStore::PANEL_HEALING) return;
    CStoreListItem c;
    p->GetSpellItem(p->m_nTopSpellItem + static_cast<LONG>(m_nID) - 8, c);
    p->DescribeSpell(c.m_resRef);
}

// Selects instead of turning over: a second click on the chosen cure leaves it chosen, unlike a
// second click on an item row.
void CUIControlButtonStoreSpellItem::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    if (p->GetMainPanel() != CScreenStore::PANEL_HEALING) return;
    const LONG n = p->m_nTopSpellItem + static_cast<LONG>(m_nID) - 8;
    CStoreListItem c;
    p->GetSpellItem(n, c);
    // Refuses an empty row and a cure that would not help the selected character. The current
    // choice survives, because nothing has been deselected yet.
    if (c.m_resRef.IsEmpty() || !p->IsSpellUseful(p->GetSelectedCharacter(), c.m_resRef)) return;
    // One cure at a time.
    p->SelectAllSpellItems(FALSE);
    // Follows the clearing of all rows, or it would be cleared as well. The cost is then worked
    // out from this one selection, and the panel is refreshed after that.
    p->SelectSpellItem(n, TRUE);
    p->UpdateSpellCost();
    p->UpdateMainPanel();
    p->ShowSpellDescription(c.m_resRef);
}

void CUIControlButtonStoreSpellItem::SetSpell(const CResRef& cSpell) {
    // An unchanged cure returns before the spell is loaded, so a panel refresh that repeats the
    // same cures does not read them again.
    if (!m_cSpell.IsNotEqual(cSpell)) return;
    m_cSpell = cSpell;
    m_cIcon = CResRef();
    if (!cSpell.IsEmpty()) {
        CSpell cLoaded(cSpell);
        CResRef cIcon;
        if (cLoaded.Demand()) cLoaded.GetIcon(cIcon);
        // Release runs whether or not Demand worked. After a failure cIcon is still empty, and
        // IconOf turns an empty name into an empty one.
        cLoaded.Release();
        m_cIcon = CUIControlButtonSpellBookSlot::IconOf(cIcon, 'B');
    }
    InvalidateRect();
}

BOOL CUIControlButtonStoreSpellItem::Render(BOOL bForce) {
    if (!CUIControlButtonToggle::Render(bForce)) return FALSE;
    if (m_cSpell.IsEmpty()) return TRUE;
    // The row's text is written across its middle.
    RECT rClip;
    BOOL bDouble = FALSE;
    // Cures have no stack, so both counts are 0.
    if (!RenderRowIcon(*this, m_cIcon, 0, 0, rClip, bDouble)) return TRUE;
    // A cure that does nothing for the customer is marked as an item the
    // customer cannot use.
    if (!m_bUsable) CIcon::RenderItemMarks(rClip, bDouble, TRUE, FALSE, FALSE);
    return TRUE;
}

CUIControlButtonStoreRoom::CUIControlButtonStoreRoom(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    // Controls 0 to 3 are the rooms' pictures, 4 to 7 their names.
    static const LONG s_aNames[4] = {14294, 14295, 14296, 14297};
    // Control 6 takes entry 2 of the table, 14296. The range test keeps the index inside the four
    // entries, and the picture controls get no text.
    if (m_nID >= 4 && m_nID <= 7) SetText(FetchString(s_aNames[m_nID - 4]));
}

void CUIControlButtonStoreRoom::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    // A room's picture and name share the remainder, so controls 2 and 6 both mean room 3. Rooms
    // count from 1.
    const int nRoom = static_cast<int>(m_nID % 4) + 1;
    // Each room has one bit in the store's flags: room 3 needs bit 2, value 4. A room that is not
    // offered, or a missing store, leaves the present choice alone.
    if (p->GetStore() == nullptr || (p->GetStore()->GetRoomFlags() & (1u << (nRoom - 1))) == 0) return;
    p->m_nRoomType = nRoom;
    p->UpdateMainPanel();
}

CUIControlButtonStoreAction::CUIControlButtonStoreAction(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    // The buttons whose texts never change; the others are written by their
    // sub-panel's or pop-up's refresh.
    if (pPanel->m_nID == CScreenStore::PANEL_IDENTIFY && m_nID == 5) SetText(FetchString(14133));
    // The panel is part of the test because ids repeat between panels: control 5 has one text on
    // the identify panel and another on this one.
    if (pPanel->m_nID == CScreenStore::PANEL_HEALING && m_nID == 5) SetText(FetchString(13703));
    if (pPanel->m_nID == CScreenStore::PANEL_RENT && m_nID == 11) SetText(FetchString(14293));
}

// The panel is looked at first and the id second, since the same id means different things on
// different panels. Panels not listed do nothing.
void CUIControlButtonStoreAction::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    const DWORD nPanel = m_pPanel->m_nID;
    const int nId = static_cast<int>(m_nID);
    switch (nPanel) {
        case CScreenStore::PANEL_BUYSELL:
            if (nId == 2) p->BuyItems();
            if (nId == 3) p->SellItems();
            // Does nothing unless a bag is open. After closing it both lists are built again, then
            // the selection and scroll position are reset so that nothing from before carries over
            // to the new rows. The cost follows the cleared selection, and the panel is refreshed
            // last, when all of this is settled.
            if (nId == 50 && p->GetBag() != nullptr) {
                p->CloseBag(TRUE);
                p->UpdateStoreItems();
                p->UpdateGroupItems();
                p->SelectAllGroupItems(FALSE);
                p->SetTopGroupItem(0);
                p->UpdateGroupCost();
                p->UpdateMainPanel();
            }
            break;
        case CScreenStore::PANEL_IDENTIFY:
            // This panel, healing and rent have a single action each, so the button's id is not
            // looked at.
            p->IdentifyItems();
            break;
        case CScreenStore::PANEL_HEALING:
            p->BuySpells();
            break;
        case CScreenStore::PANEL_RENT:
            p->RentRoom();
            break;
        case CScreenStore::PANEL_DRINKS:
            // The screen gets the control's id itself, not a row index, and has to allow for the
            // list's top row.
            p->BuyDrink(nId);
            break;
        case CScreenStore::PANEL_MESSAGE:
        case CScreenStore::PANEL_QUESTION:
            // The message and the question share this path, and the id goes over unshifted.
            p->OnErrorButtonClick(nId);
            break;
        default:
            break;
    }
}

CUIControlButtonStoreInfoDone::CUIControlButtonStoreInfoDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    SetText(FetchString(CScreenStore::STRREF_OK));
}

// Makes the same call as the quantity pop-up's button and passes nothing to tell them apart, so
// the screen must know which pop-up is open.
void CUIControlButtonStoreInfoDone::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    p->OnPopupDone();
}

CUIControlButtonStoreOpenBag::CUIControlButtonStoreOpenBag(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    SetText(FetchString(24891));
}

void CUIControlButtonStoreOpenBag::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    // No item is passed: the bag is the one the screen holds as described.
    p->OpenDescribedBag();
}

CUIControlButtonStoreQuantityCancel::CUIControlButtonStoreQuantityCancel(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    SetText(FetchString(CScreenStore::STRREF_CANCEL));
}

void CUIControlButtonStoreQuantityCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    p->OnPopupCancel();
}

CUIControlButtonStoreQuantityDone::CUIControlButtonStoreQuantityDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {
    SetText(FetchString(CScreenStore::STRREF_OK));
}

void CUIControlButtonStoreQuantityDone::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    p->OnPopupDone();
}

CUIControlButtonStoreQuantityPlusMinus::CUIControlButtonStoreQuantityPlusMinus(CUIPanel* pPanel,
                                                                               const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonAutoRepeat(pPanel, pRecord) {}

// Each repeat is one step under its own lock, so the lock is let go between steps while the button
// is held. Control 3 raises the quantity and control 4 lowers it.
void CUIControlButtonStoreQuantityPlusMinus::OnRepeat() {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    if (m_nID == 3) p->IncreaseQuantity();
    if (m_nID == 4) p->DecreaseQuantity();
}

CUIControlEditStoreQuantity::CUIControlEditStoreQuantity(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlEdit(pPanel, pRecord) {}

void CUIControlEditStoreQuantity::KillFocus() {
    // Hands the text over before the base class gives up the focus, so a typed quantity also
    // counts when the player leaves the field without pressing Enter.
    if (CScreenStore* p = Store()) p->OnQuantityTyped(GetText());
    CUIControlEdit::KillFocus();
}

void CUIControlEditStoreQuantity::OnEditReturn(const CString& sText) {
    if (CScreenStore* p = Store()) p->OnQuantityTyped(sText);
}

// ---------------------------------------------------------------------------
// The lists' scroll bars

CUIControlScrollBarStoreList::CUIControlScrollBarStoreList(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                           LONG nVisible, const char* szList)
    : CUIControlScrollBar(pPanel, pRecord), m_nVisible(nVisible), m_szList(szList) {}

// The highest top row that still fills the view: 10 entries with 4 visible give 6. A list shorter
// than the view gives 0, not a negative row.
LONG CUIControlScrollBarStoreList::GetMaxTop(const CScreenStore& cScreen) const {
    return std::max<LONG>(0, GetCount(cScreen) - m_nVisible);
}

void CUIControlScrollBarStoreList::OnScrollUp() {
    // Stops at row 0. At the end of its travel the target equals the present top, and MoveTo then
    // returns without a refresh.
    if (CScreenStore* p = Store()) MoveTo(std::max<LONG>(0, GetTop(*p) - 1), FALSE);
}

void CUIControlScrollBarStoreList::OnScrollDown() {
    if (CScreenStore* p = Store()) MoveTo(std::min<LONG>(GetMaxTop(*p), GetTop(*p) + 1), FALSE);
}

void CUIControlScrollBarStoreList::OnPageUp(SHORT nLines) {
    // A page of 0 lines means the visible rows. From top 3 with 4 visible the sum is -1, which is
    // raised to 0.
    if (CScreenStore* p = Store()) MoveTo(std::max<LONG>(0, GetTop(*p) - (nLines != 0 ? nLines : m_nVisible)), FALSE);
}

void CUIControlScrollBarStoreList::OnPageDown(SHORT nLines) {
    CScreenStore* p = Store();
    if (p == nullptr) return;
    // The lower of the two keeps the last page full: with a highest top of 6, paging by 4 from row
    // 4 stops at 6, not 8.
    MoveTo(std::min<LONG>(GetMaxTop(*p), GetTop(*p) + (nLines != 0 ? nLines : m_nVisible)), FALSE);
}

void CUIControlScrollBarStoreList::OnKnobMoved() {
    CScreenStore* p = Store();
    if (p == nullptr) return;
    // At least 1, so a bar whose knob has no travel does not divide by zero.
    const LONG nTravel = std::max<LONG>(1, m_nKnobRange);
    // Multiplies before dividing so that the integer division keeps its precision: a highest top
    // of 6 with offset 50 of 100 gives 3. The result is cut down, so offset 99 gives 5 and the
    // last row needs the full travel. TRUE forces a refresh even when the row stays the same,
    // which sets the bar from the row again.
    MoveTo(GetMaxTop(*p) * m_nKnobOffset / nTravel, TRUE);
}

// All moves of the list come through here, with nTop already limited by the caller; it is not
// checked again.
void CUIControlScrollBarStoreList::MoveTo(LONG nTop, BOOL bAlways) {
    CScreenStore* p = Store();
    if (p == nullptr) return;
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    if (nTop == GetTop(*p) && !bAlways) return;
    // Taken before SetTop, because afterwards the old position can no longer be compared.
    const BOOL bMoved = nTop != GetTop(*p);
    SetTop(*p, nTop);
    // RefreshScreen takes the UI lock again while it is held here, so that lock must be one the
    // same thread can enter twice.
    RefreshScreen();
    UpdateScrollBar();
    // A drag that stayed on the same row has been refreshed but is not logged.
    if (!bMoved) return;
    CString sRows;
    // Stops at the end of the list as well as the view, so a list of 3 entries logs three names,
    // not four.
    for (LONG i = 0; i < m_nVisible && nTop + i < GetCount(*p); i++) {
        if (i > 0) sRows += ", ";
        sRows += GetRowName(*p, nTop + i);
    }
    // Rows are logged counting from 1: top 0 of 10 entries reads as row 1 of 10.
    PlatformLog("Store screen: %s list from row %ld of %ld: %s", m_szList, static_cast<long>(nTop + 1),
                static_cast<long>(GetCount(*p)), static_cast<LPCSTR>(sRows));
}

void CUIControlScrollBarStoreList::RefreshScreen() {
    CScreenStore* p = Store();
    if (p == nullptr) return;
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    p->UpdateMainPanel();
}

void CUIControlScrollBarStoreList::UpdateScrollBar() {
    CScreenStore* p = Store();
    if (p == nullptr) return;
    // Uses the top row now in force, so this must run after SetTop, as it does in MoveTo.
    AdjustScrollBar(GetTop(*p), GetCount(*p), m_nVisible);
}

namespace {

CString ItemName(const CStoreListItem& c) {
    CString s;
    // An empty row, or no application to fetch the text from, gives an empty name, which callers
    // use as it is.
    if (c.m_pItem != nullptr && g_pKestraTalvik != nullptr) g_pKestraTalvik->FetchText(c.m_pItem->GetName(), s);
    return s;
}

}  // namespace

// Each subclass from here on gives the base its number of visible rows, a name for the log, and
// access to one list's top, count and row names. The visible count must match the rows on the
// panel, because GetMaxTop and the page steps are worked out from it.
CUIControlScrollBarStoreStock::CUIControlScrollBarStoreStock(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlScrollBarStoreList(pPanel, pRecord, 4, "stock") {}
LONG CUIControlScrollBarStoreStock::GetTop(const CScreenStore& c) const { return c.m_nTopStoreItem; }
LONG CUIControlScrollBarStoreStock::GetCount(const CScreenStore& c) const { return c.GetNumStoreItems(); }
void CUIControlScrollBarStoreStock::SetTop(CScreenStore& c, LONG nTop) const { c.SetTopStoreItem(nTop); }
CString CUIControlScrollBarStoreStock::GetRowName(const CScreenStore& c, LONG n) const {
    CStoreListItem cItem;
    c.GetStoreItem(n, cItem);
    return ItemName(cItem);
}

CUIControlScrollBarStoreGroup::CUIControlScrollBarStoreGroup(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlScrollBarStoreList(pPanel, pRecord, 4, "party") {}
LONG CUIControlScrollBarStoreGroup::GetTop(const CScreenStore& c) const { return c.m_nTopGroupItem; }
LONG CUIControlScrollBarStoreGroup::GetCount(const CScreenStore& c) const { return c.GetNumGroupItems(); }
void CUIControlScrollBarStoreGroup::SetTop(CScreenStore& c, LONG nTop) const { c.SetTopGroupItem(nTop); }
// Used for the log line in MoveTo; the names shown on the rows do not come from here.
CString CUIControlScrollBarStoreGroup::GetRowName(const CScreenStore& c, LONG n) const {
    CStoreListItem cItem;
    c.GetGroupItem(n, cItem);
    return ItemName(cItem);
}

CUIControlScrollBarStoreIdentify::CUIControlScrollBarStoreIdentify(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlScrollBarStoreList(pPanel, pRecord, 4, "identify") {}
LONG CUIControlScrollBarStoreIdentify::GetTop(const CScreenStore& c) const { return c.m_nTopIdentifyItem; }
LONG CUIControlScrollBarStoreIdentify::GetCount(const CScreenStore& c) const { return c.GetNumIdentifyItems(); }
void CUIControlScrollBarStoreIdentify::SetTop(CScreenStore& c, LONG nTop) const { c.SetTopIdentifyItem(nTop); }
CString CUIControlScrollBarStoreIdentify::GetRowName(const CScreenStore& c, LONG n) const {
    CStoreListItem cItem;
    c.GetIdentifyItem(n, cItem);
    return ItemName(cItem);
}

CUIControlScrollBarStoreSpell::CUIControlScrollBarStoreSpell(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlScrollBarStoreList(pPanel, pRecord, 4, "cure") {}
LONG CUIControlScrollBarStoreSpell::GetTop(const CScreenStore& c) const { return c.m_nTopSpellItem; }
LONG CUIControlScrollBarStoreSpell::GetCount(const CScreenStore& c) const { return c.GetNumSpellItems(); }
void CUIControlScrollBarStoreSpell::SetTop(CScreenStore& c, LONG nTop) const { c.SetTopSpellItem(nTop); }
CString CUIControlScrollBarStoreSpell::GetRowName(const CScreenStore& c, LONG n) const {
    CStoreListItem cItem;
    c.GetSpellItem(n, cItem);
    // Logs the spell's resource name, which avoids loading the spell just to find its text.
    return cItem.m_resRef.GetResRefString();
}

// This list shows five rows where the others show four, so 7 drinks give a highest top of 2.
CUIControlScrollBarStoreDrink::CUIControlScrollBarStoreDrink(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlScrollBarStoreList(pPanel, pRecord, 5, "drink") {}
LONG CUIControlScrollBarStoreDrink::GetTop(const CScreenStore& c) const { return c.m_nTopDrinkItem; }
LONG CUIControlScrollBarStoreDrink::GetCount(const CScreenStore& c) const { return c.GetNumDrinkItems(); }
void CUIControlScrollBarStoreDrink::SetTop(CScreenStore& c, LONG nTop) const { c.SetTopDrinkItem(nTop); }
CString CUIControlScrollBarStoreDrink::GetRowName(const CScreenStore& c, LONG n) const {
    LONG nName = -1;
    DWORD nPrice = 0;
    DWORD nRate = 0;
    CString s;
    // GetDrink fills the name along with a price and rate that are not used here. With no store,
    // no such drink or no application the name stays empty.
    if (c.GetStore() != nullptr && c.GetStore()->GetDrink(n, nName, nPrice, nRate) && g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->FetchText(nName, s);
    }
    return s;
}
