#include "screens/controls/StoreControls.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "screens/VntScreenStore.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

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
    CStoreListItem c;
    (p->*pfnGet)(n, c);
    if (c.m_pItem == nullptr || !c.m_bEnabled) return FALSE;
    (p->*pfnSelect)(n, !c.m_bSelected);
    (p->*pfnCost)();
    return TRUE;
}

// The quantity pop-up for a row, offering the whole stack up to its most.
void AskQuantity(CScreenStore* p, LONG n, const CStoreListItem& c, BOOL bFromStore) {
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
    const DWORD nPanel = p->GetBottomButtonPanel(static_cast<int>(m_nID) - 1);
    if (nPanel == CScreenStore::NO_PANEL) return;
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    p->SetMainPanel(nPanel);
}

BOOL CUIControlButtonStoreButtonBar::Render(BOOL bForce) {
    if (!IsShown() || (m_nRedraw <= 0 && !bForce)) return FALSE;
    if (CScreenStore* p = Store()) m_cVidCell.SetSequence(p->GetBottomButtonFrame(static_cast<int>(m_nID) - 1));
    return CUIControlButtonToggle::Render(bForce);
}

CUIControlButtonStoreStoreItem::CUIControlButtonStoreStoreItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {}

void CUIControlButtonStoreStoreItem::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    const LONG n = p->m_nTopStoreItem + static_cast<LONG>(m_nID) - 5;
    if (!ToggleItemRow(p, n, &CScreenStore::GetStoreItem, &CScreenStore::SelectStoreItem,
                       &CScreenStore::UpdateStoreCost)) {
        return;
    }
    p->UpdateMainPanel();
}

void CUIControlButtonStoreStoreItem::OnLButtonDoubleClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    const LONG n = p->m_nTopStoreItem + static_cast<LONG>(m_nID) - 5;
    CStoreListItem c;
    p->GetStoreItem(n, c);
    if (c.m_pItem == nullptr) return;
    AskQuantity(p, n, c, TRUE);
}

CUIControlButtonStoreGroupItem::CUIControlButtonStoreGroupItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {}

void CUIControlButtonStoreGroupItem::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    if (p->GetMainPanel() == CScreenStore::PANEL_IDENTIFY) {
        const LONG n = p->m_nTopIdentifyItem + static_cast<LONG>(m_nID) - 8;
        if (!ToggleItemRow(p, n, &CScreenStore::GetIdentifyItem, &CScreenStore::SelectIdentifyItem,
                           &CScreenStore::UpdateIdentifyCost)) {
            return;
        }
    } else {
        const LONG n = p->m_nTopGroupItem + static_cast<LONG>(m_nID) - 13;
        if (!ToggleItemRow(p, n, &CScreenStore::GetGroupItem, &CScreenStore::SelectGroupItem,
                           &CScreenStore::UpdateGroupCost)) {
            return;
        }
    }
    p->UpdateMainPanel();
}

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
    if (c.m_pItem == nullptr || c.m_pItem->GetItemType() != CScreenStore::ITEM_TYPE_BAG) return;
    if (!p->OpenBag(c.m_pItem->GetResRef())) return;
    p->UpdateStoreItems();
    p->SelectAllStoreItems(FALSE);
    p->SetTopStoreItem(0);
    p->UpdateStoreCost();
    p->UpdateGroupItems();
    p->SelectAllGroupItems(FALSE);
    p->SetTopGroupItem(0);
    p->UpdateGroupCost();
    p->UpdateMainPanel();
}

CUIControlButtonStoreSpellItem::CUIControlButtonStoreSpellItem(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {}

void CUIControlButtonStoreSpellItem::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    const LONG n = p->m_nTopSpellItem + static_cast<LONG>(m_nID) - 8;
    CStoreListItem c;
    p->GetSpellItem(n, c);
    if (c.m_resRef.IsEmpty() || !p->IsSpellUseful(p->GetSelectedCharacter(), c.m_resRef)) return;
    const BOOL bSelect = !c.m_bSelected;
    p->SelectAllSpellItems(FALSE);
    p->SelectSpellItem(n, bSelect);
    p->UpdateSpellCost();
    p->UpdateMainPanel();
}

CUIControlButtonStoreRoom::CUIControlButtonStoreRoom(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {}

void CUIControlButtonStoreRoom::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    CSingleLock cLock(p->GetManager()->GetUILock(), TRUE);
    const int nRoom = static_cast<int>(m_nID % 4) + 1;
    if (p->GetStore() == nullptr || (p->GetStore()->GetRoomFlags() & (1u << (nRoom - 1))) == 0) return;
    p->m_nRoomType = nRoom;
    p->UpdateMainPanel();
}

CUIControlButtonStoreAction::CUIControlButtonStoreAction(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonStoreAction::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStore* p = Store();
    TK_ASSERT(p != nullptr);
    const DWORD nPanel = m_pPanel->m_nID;
    const int nId = static_cast<int>(m_nID);
    switch (nPanel) {
        case CScreenStore::PANEL_BUYSELL:
            if (nId == 2) p->BuyItems();
            if (nId == 3) p->SellItems();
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
            p->IdentifyItems();
            break;
        case CScreenStore::PANEL_HEALING:
            p->BuySpells();
            break;
        case CScreenStore::PANEL_RENT:
            p->RentRoom();
            break;
        case CScreenStore::PANEL_DRINKS:
            p->BuyDrink(nId);
            break;
        case CScreenStore::PANEL_MESSAGE:
        case CScreenStore::PANEL_QUESTION:
            p->OnErrorButtonClick(nId);
            break;
        case CScreenStore::PANEL_ITEM_DESCRIPTION:
        case CScreenStore::PANEL_SPELL_DESCRIPTION:
            p->OnPopupDone();
            break;
        case CScreenStore::PANEL_QUANTITY:
            if (nId == 1) p->OnPopupCancel();
            if (nId == 2) p->OnPopupDone();
            if (nId == 3) p->IncreaseQuantity();
            if (nId == 4) p->DecreaseQuantity();
            break;
        default:
            break;
    }
}
