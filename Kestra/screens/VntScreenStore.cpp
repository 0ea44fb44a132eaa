/*
 * Runs a visit to a store: reading its stock, choosing among the trade, identify, healing, room
 * and drink panels, opening a bag inside it, and giving everything back at the end. StartStore
 * fills m_pStore and the bottom bar; SetMainPanel refills the chosen panel's lists and costs, and
 * UpdateMainPanel shows them. UpdateScreen checks whether the visit must end and takes up
 * inventory changes that were only flagged. In a session the host keeps the stock, and it is
 * demanded and released by call or message; alone, it is written to the game's temporary
 * directory. Leaving by a key changes the active screen first and stops the store after.
 */
#include "screens/VntScreenStore.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"
#include "messages/MessageStore.h"
#include "objects/GameObjectArray.h"
#include "res/TkResTypes.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"
#include "video/TkVideo.h"

namespace {

// Each sub-panel's bottom button: its cell sequence and tooltip.
struct SBottomButton {
    DWORD nPanel;
    SHORT nFrame;
    LONG nToolTip;
};
// Looked up by panel, so the order of rows has no effect; GetKindButtons sets the order of the
// buttons on the bar.
const SBottomButton BOTTOM_BUTTONS[] = {
    {CScreenStore::PANEL_BUYSELL, 0, 14288}, {CScreenStore::PANEL_IDENTIFY, 1, 14292},
    {CScreenStore::PANEL_HEALING, 3, 12138}, {CScreenStore::PANEL_RENT, 6, 14287},
    {CScreenStore::PANEL_DRINKS, 5, 14289},
};

// Returns a pointer into the constant table, or null for a panel without a row, NO_PANEL among
// them. The callers then fall back to frame 0 and tooltip -1.
const SBottomButton* FindBottomButton(DWORD nPanel) {
    for (const SBottomButton& b : BOTTOM_BUTTONS) {
        if (b.nPanel == nPanel) return &b;
    }
    return nullptr;
}

}  // namespace

CScreenStore::CScreenStore() : m_aPressedKeys{}, m_strrefErrorButtons{-1, -1, -1} {
    for (DWORD& n : m_nBottomButtonPanel) n = NO_PANEL;
    // The number pad's plus and minus repeat while held.
    const int nKeys = FillWatchedKeys(
        m_aKeys, [](BYTE nKey) -> BYTE { return nKey == VK_ADD || nKey == VK_SUBTRACT ? 0 : StandardKeyDelay(nKey); });
    // The watched keys must fill the table exactly, as CSCREENSTORE_KEYS also bounds the loop in
    // OnKeyDown.
    TK_ASSERT(nKeys == CSCREENSTORE_KEYS);
    SelectVideoMode(0);
}

CScreenStore::~CScreenStore() {
    // The bag goes first, while m_pBag still tells that the group list holds the bag's copies and
    // not the customer's own items. Nothing is saved here.
    CloseBag(FALSE);
    DestroyGroupItems(TRUE);
    DestroyStoreItems(TRUE);
    DestroySpellItems();
    DestroyIdentifyItems();
    delete m_pStore;
}

// ---------------------------------------------------------------------------
// Loading, activation

void CScreenStore::OnGameStarted() {
    LoadCentredLayout(CResRef("GUISTORE"));
    m_nSelectedCharacter = 0;
    // The scroll bars are pointers into a layout, so none from an earlier one may stay.
    // OnMouseMove finds them again.
    m_pWheelScrollBar = nullptr;
    m_pBuySellScrollBar = nullptr;
    m_nMainPanel = NO_PANEL;
    m_nTopGroupItem = m_nTopStoreItem = m_nTopSpellItem = m_nTopIdentifyItem = m_nTopDrinkItem = 0;
    m_nStoreCost = m_nGroupCost = m_nSpellCost = m_nIdentifyCost = 0;
    m_nDrinkRumour = m_nDonationRumour = -1;
    m_nButtonBar = NO_PANEL;
    m_lPopupPanels.RemoveAll();
    // The state above is reset even when the layout failed to load; only the panels need it.
    if (!m_cUIManager.m_bLoaded) return;
    // These panels start switched off. SetMainPanel and StartStore switch on the main panel and
    // the bar that a visit needs.
    for (DWORD nPanel : {4u, 2u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 14u, 3u, 15u, 20u}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetActive(FALSE);
    }
}

void CScreenStore::OnGameEnded() {
    // The visit ends before the layout is unloaded, since ending it still switches off the main
    // panel.
    StopStore();
    m_nMainPanel = NO_PANEL;
    m_lPopupPanels.RemoveAll();
    // The scroll bars go with the layout.
    m_pWheelScrollBar = nullptr;
    m_pBuySellScrollBar = nullptr;
    m_cUIManager.Unload();
}

void CScreenStore::OnActivated() {
    // Only a change of the program's focus: pausing at every visit would
    // leave the game paused after it.
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER);
    if (!m_cUIManager.m_bLoaded) return;
    if (CUIPanel* pBar = m_nButtonBar != NO_PANEL ? m_cUIManager.GetPanel(m_nButtonBar) : nullptr) {
        // Control 0 of the bar is not one of these buttons: button i is control i + 1. The
        // tooltips are set here because StartStore only records which panel each button opens.
        for (int i = 0; i < CSCREENSTORE_NUM_BOTTOMBUTTONS; i++) {
            CUIControlBase* pButton = pBar->GetControl(static_cast<DWORD>(i + 1));
            if (pButton != nullptr) pButton->SetToolTipStrRef(static_cast<DWORD>(GetBottomButtonToolTip(i)));
        }
    }
    UpdateSideBarButtons();
    UpdateCursorShape();
    UpdateMainPanel();
    // Every panel is drawn whole once: the bar's controls that no refresh
    // changes would otherwise never be drawn over what the world screen left.
    InvalidateScreen();
    // The counted units and the party gold tell, in a session, whether every
    // player sees the same stock and purse.
    unsigned long nUnits = 0;
    // The store is tested in the loop's condition, so without one the count stays 0. Unlimited
    // stock is left out because its value is a marker and not a number of units: stocks of 3,
    // unlimited and 2 give 5.
    for (LONG i = 0; m_pStore != nullptr && i < m_pStore->GetNumUniqueItems(); i++) {
        const DWORD nStock = m_pStore->GetItemStock(i);
        if (nStock != CStore::STOCK_UNLIMITED) nUnits += nStock;
    }
    const CVntGame* pGame = Game();
    PlatformLog("Store screen: shown for %s on panel %lu, %lu counted units in stock, party gold %lu",
                static_cast<LPCSTR>(m_cResStore.GetResRefString()), static_cast<unsigned long>(m_nMainPanel), nUnits,
                static_cast<unsigned long>(pGame != nullptr ? pGame->m_nPartyGold : 0));
}

void CScreenStore::OnDeactivated() { PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER); }

void CScreenStore::RenderScreen() {
    // The game is brought up to date before the panels are drawn, so that the frame shows its
    // result.
    if (CVntGame* pGame = Game()) pGame->SynchronousUpdate();
    RenderPanels();
}

// ---------------------------------------------------------------------------
// Kinds and the bottom bar

void CScreenStore::GetKindButtons(DWORD nType, DWORD nFlags, DWORD aPanels[CSCREENSTORE_NUM_BOTTOMBUTTONS]) {
    // All places are cleared first, so those that no service takes read as NO_PANEL.
    for (int i = 0; i < CSCREENSTORE_NUM_BOTTOMBUTTONS; i++) aPanels[i] = NO_PANEL;
    // No kind lets the party steal from the counter here.
    nFlags &= ~FLAG_STEALS;
    int n = 0;
    // Offered services close up from the left. A tavern that identifies but does not trade gets
    // drinks and identify side by side, with no gap for the counter. Services beyond the bar's
    // last place are dropped.
    auto Add = [&](DWORD nPanel, BOOL bOffered) {
        if (bOffered && n < CSCREENSTORE_NUM_BOTTOMBUTTONS) aPanels[n++] = nPanel;
    };
    // Buying or selling alone is enough for the counter to be offered.
    const BOOL bTrades = (nFlags & (FLAG_SELLS | FLAG_BUYS)) != 0;
    // The first service of each kind is offered whatever the flags say. It is the same panel that
    // GetDefaultMainPanel returns for the kind, so the panel a visit opens on has its button; keep
    // the two in step.
    switch (nType) {
        case TYPE_STORE:
        case TYPE_BAG:
            Add(PANEL_BUYSELL, TRUE);
            Add(PANEL_IDENTIFY, (nFlags & FLAG_IDENTIFIES) != 0);
            Add(PANEL_HEALING, (nFlags & FLAG_CURES) != 0);
            break;
        case TYPE_TAVERN:
            Add(PANEL_DRINKS, TRUE);
            Add(PANEL_BUYSELL, bTrades);
            Add(PANEL_IDENTIFY, (nFlags & FLAG_IDENTIFIES) != 0);
            break;
        case TYPE_INN:
            Add(PANEL_RENT, TRUE);
            Add(PANEL_BUYSELL, bTrades);
            Add(PANEL_DRINKS, (nFlags & FLAG_DRINKS) != 0);
            break;
        case TYPE_TEMPLE:
            Add(PANEL_HEALING, TRUE);
            Add(PANEL_BUYSELL, bTrades);
            Add(PANEL_IDENTIFY, (nFlags & FLAG_IDENTIFIES) != 0);
            break;
        default:
            break;
    }
}

DWORD CScreenStore::GetBottomButtonPanel(int nButton) const {
    // An empty store name means that no visit is running, and then no button leads anywhere.
    if (nButton < 0 || nButton >= CSCREENSTORE_NUM_BOTTOMBUTTONS || m_cResStore.IsEmpty()) return NO_PANEL;
    return m_nBottomButtonPanel[nButton];
}

SHORT CScreenStore::GetBottomButtonFrame(int nButton) const {
    const SBottomButton* p = FindBottomButton(GetBottomButtonPanel(nButton));
    return p != nullptr ? p->nFrame : 0;
}

LONG CScreenStore::GetBottomButtonToolTip(int nButton) const {
    const SBottomButton* p = FindBottomButton(GetBottomButtonPanel(nButton));
    return p != nullptr ? p->nToolTip : -1;
}

CResRef CScreenStore::GetBottomButtonImage() const {
    // Without a store, or for a type not listed, the name returned is empty.
    if (m_pStore == nullptr || m_cResStore.IsEmpty()) return CResRef();
    switch (m_pStore->GetType()) {
        case TYPE_STORE:
        case TYPE_BAG:
            return CResRef("STORSTOR");
        case TYPE_TAVERN:
            return CResRef("STORTVRN");
        case TYPE_INN:
            return CResRef("STORINN");
        case TYPE_TEMPLE:
            return CResRef("STORTMPL");
        default:
            return CResRef();
    }
}

// The panel a visit starts on. It must be one that GetKindButtons offers for the same type.
DWORD CScreenStore::GetDefaultMainPanel() const {
    if (m_pStore == nullptr) return NO_PANEL;
    switch (m_pStore->GetType()) {
        case TYPE_TAVERN:
            return PANEL_DRINKS;
        case TYPE_INN:
            return PANEL_RENT;
        case TYPE_TEMPLE:
            return PANEL_HEALING;
        case TYPE_NONE:
            return NO_PANEL;
        default:
            // A store, a bag, and a type no kind knows: the counter.
            return PANEL_BUYSELL;
    }
}

void CScreenStore::SetMainPanel(DWORD nPanel) {
    // A bag does not stay open over a change of panel. It is closed before ResetMainPanel refills
    // the party's list, which would otherwise still be filled from the bag.
    if (m_pBag != nullptr) {
        CloseBag(TRUE);
        UpdateStoreItems();
    }
    if (CUIPanel* pOld = m_nMainPanel != NO_PANEL ? m_cUIManager.GetPanel(m_nMainPanel) : nullptr) {
        pOld->SetActive(FALSE);
    }
    // Set before the two calls below, as both switch on it.
    m_nMainPanel = nPanel;
    if (CUIPanel* pNew = m_cUIManager.GetPanel(nPanel)) {
        pNew->SetActive(TRUE);
        pNew->InvalidateRect(nullptr);
    }
    ResetMainPanel();
    UpdateMainPanel();
}

void CScreenStore::ResetMainPanel() {
    // For the list panels the order counts: fill the lists, clear the selection, go to the top
    // row, and reckon the cost last, so that the cost belongs to the empty selection and not to
    // rows chosen before.
    switch (m_nMainPanel) {
        case PANEL_BUYSELL:
            UpdateGroupItems();
            UpdateStoreItems();
            SelectAllGroupItems(FALSE);
            SelectAllStoreItems(FALSE);
            SetTopGroupItem(0);
            SetTopStoreItem(0);
            UpdateGroupCost();
            UpdateStoreCost();
            break;
        case PANEL_IDENTIFY:
            UpdateIdentifyItems();
            SelectAllIdentifyItems(FALSE);
            SetTopIdentifyItem(0);
            UpdateIdentifyCost();
            break;
        case PANEL_HEALING:
            UpdateSpellItems();
            SelectAllSpellItems(FALSE);
            SetTopSpellItem(0);
            UpdateSpellCost();
            break;
        case PANEL_RENT:
            m_nRoomType = 1;
            break;
        case PANEL_DRINKS:
            SetTopDrinkItem(0);
            break;
        default:
            break;
    }
}

void CScreenStore::UpdateMainPanel() {
    // Called from several places, also when no visit is running; there is nothing to show then.
    if (m_pStore == nullptr) return;
    UpdateBottomBar();
    switch (m_nMainPanel) {
        case PANEL_BUYSELL:
            UpdateBuySellPanel();
            break;
        case PANEL_IDENTIFY:
            UpdateIdentifyPanel();
            break;
        case PANEL_HEALING:
            UpdateSpellPanel();
            break;
        case PANEL_RENT:
            UpdateRentPanel();
            break;
        case PANEL_DRINKS:
            UpdateDrinkPanel();
            break;
        default:
            break;
    }
    // An open message or question lies over the panel and is brought up to date with it.
    if (GetTopPopup() == PANEL_MESSAGE || GetTopPopup() == PANEL_QUESTION) {
        UpdateMessagePopup();
    }
    if (CUIPanel* pMain = m_nMainPanel != NO_PANEL ? m_cUIManager.GetPanel(m_nMainPanel) : nullptr) {
        pMain->InvalidateRect(nullptr);
    }
}

void CScreenStore::RefreshPanels() {
    // With a pop-up open the refresh is left out, not kept for later.
    if (!HasPopups()) UpdateMainPanel();
}

void CScreenStore::OnInventoryChanged(LONG nCharacterId) {
    // Only a flag is set; UpdateScreen rebuilds the lists under the UI lock. Changes to a member
    // other than the selected one are ignored, as the lists do not show that member's items.
    if (m_pStore != nullptr && nCharacterId == CustomerSlotId()) m_bCustomerItemsChanged = TRUE;
}

// ---------------------------------------------------------------------------
// A visit

BOOL CScreenStore::StartStore(const CAIObjectType& cProprietor, const CAIObjectType& cCustomer, const CResRef& cStore) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || cStore.IsEmpty()) return FALSE;
    if (m_pBag != nullptr) CloseBag(TRUE);
    if (m_pStore != nullptr) FreeStore();
    // Tested before anything of the visit is stored, so a refusal leaves no store name or customer
    // behind.
    const int nPortrait = pGame->GetCharacterPortraitNum(cCustomer.m_nInstance);
    if (nPortrait < 0) {
        PlatformLog("Store %s: the customer is no party member; the store stays shut",
                    static_cast<LPCSTR>(cStore.GetResRefString()));
        return FALSE;
    }
    m_cResStore = cStore;
    m_cAIProprietor = cProprietor;
    m_cAICustomer = cCustomer;
    m_nDrinkRumour = m_nDonationRumour = -1;
    // A client trades on the host's copy, fetched afresh: its own file may
    // lag behind what other players bought. A host that cannot give it ends
    // the session, as a bag that cannot be fetched does.
    if (SessionGuest()) {
        if (!g_pKestraTalvik->m_cKestraMessage.DemandResourceFromServer(cStore.GetResRefString(), CRES_TYPE_STO,
                                                                       TRUE, TRUE, TRUE)) {
            PlatformLog("Store %s could not be fetched from the host; the session ends",
                        static_cast<LPCSTR>(cStore.GetResRefString()));
            Network()->CloseSession(TRUE);
            m_cResStore = CResRef();
            return FALSE;
        }
    }
    m_pStore = new CStore();
    // The host demands its server copy before reading the store, and the failure branch below
    // releases it, so that each demand here has its release.
    if (Hosting()) pGame->DemandServerStore(cStore, TRUE);
    if (!m_pStore->Unmarshal(cStore)) {
        PlatformLog("Store %s cannot be read; the store stays shut", static_cast<LPCSTR>(cStore.GetResRefString()));
        if (Hosting()) pGame->ReleaseServerStore(cStore);
        delete m_pStore;
        m_pStore = nullptr;
        m_cResStore = CResRef();
        return FALSE;
    }
    // Sent only once the stock has been read, so a store that stays shut marks nobody as being in
    // it. StopStore sends the opposite message for whoever is the customer then.
    g_pKestraTalvik->m_cMessageHandler.AddMessage(
        new CMessageSetInStore(cCustomer.m_nInstance, cCustomer.m_nInstance, 1, 0), 0);
    SetSelectedCharacter(nPortrait);
    // Prices: alone, the first member who may trade here speaks for the
    // party; in a session the customer speaks for itself.
    m_nCustomerCharisma = 9;
    // The loop ends at the first member that fits and can be read. Without one, the 9 set above
    // stays.
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = pGame->GetPortraitCharacterId(i);
        // In a session everyone but the customer is skipped. Alone, the members who may not trade
        // are: if the first of three stands in another area than the proprietor and the second
        // stands beside him, the second one's charisma counts.
        if (SessionOpen() ? nId != cCustomer.m_nInstance : !IsCustomerEligible(i)) continue;
        auto* pSprite = static_cast<CGameSprite*>(
            ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) continue;
        m_nCustomerCharisma = static_cast<BYTE>(pSprite->m_derivedStats.m_nCHR);
        // Each object shared must be released on every way out. The value is copied first, as the
        // sprite must not be used after this.
        ReleaseGameObject(nId);
        break;
    }
    GetKindButtons(m_pStore->GetType(), m_pStore->GetFlags(), m_nBottomButtonPanel);
    // Both bars are switched off first, so that the one of an earlier visit does not stay beside
    // the one chosen below.
    for (DWORD nBar : {PANEL_BAR, PANEL_BAR_CHAT}) {
        if (CUIPanel* pBar = m_cUIManager.GetPanel(nBar)) pBar->SetActive(FALSE);
    }
    // Single play runs in a session of its own too: only a game over the
    // network has other players to chat with.
    m_nButtonBar = (SessionOpen() && !PlaysAlone()) ? PANEL_BAR_CHAT : PANEL_BAR;
    if (CUIPanel* pBar = m_cUIManager.GetPanel(m_nButtonBar)) pBar->SetActive(TRUE);
    m_aServiceText.clear();
    return TRUE;
}

void CScreenStore::StopStore() {
    if (m_pStore == nullptr) return;
    // An open bag has a store of its own to save or release, so it is closed before the store
    // around it.
    if (m_pBag != nullptr) CloseBag(TRUE);
    CVntGame* pGame = Game();
    // The stock goes back in one of three ways: the host releases its server copy, a guest asks
    // the host to release it, and alone it is written to the temporary directory.
    if (SessionOpen()) {
        if (Hosting()) {
            if (pGame != nullptr) pGame->ReleaseServerStore(m_cResStore);
        } else {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageStoreRelease(m_cResStore), 0);
        }
    } else if (pGame != nullptr && !m_pStore->Marshal(pGame->m_sTempDir)) {
        // Alone, what was bought and sold stays with the store as a bag's
        // contents do: without it every visit found the stock it began with.
        PlatformLog("Store %s could not be written", static_cast<LPCSTR>(m_cResStore.GetResRefString()));
    }
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageSetInStore(m_cAICustomer.m_nInstance, m_cAICustomer.m_nInstance, 0, 0), 0);
    }
    PlatformLog("Store screen: left %s", static_cast<LPCSTR>(m_cResStore.GetResRefString()));
    // Comes last: it clears m_cResStore, which the release and the log line above still need.
    FreeStore();
}

// Drops only what this screen holds of the visit. Nothing is saved or released to the host here;
// StopStore does that before calling it.
void CScreenStore::FreeStore() {
    delete m_pStore;
    m_pStore = nullptr;
    if (CUIPanel* pMain = m_nMainPanel != NO_PANEL ? m_cUIManager.GetPanel(m_nMainPanel) : nullptr) {
        pMain->SetActive(FALSE);
    }
    m_nMainPanel = NO_PANEL;
    m_nButtonBar = NO_PANEL;
    m_cResStore = CResRef();
    for (DWORD& n : m_nBottomButtonPanel) n = NO_PANEL;
    DestroyGroupItems(FALSE);
    DestroyStoreItems(FALSE);
    DestroySpellItems();
    DestroyIdentifyItems();
}

BOOL CScreenStore::OpenBag(const CResRef& cBag) {
    CVntGame* pGame = Game();
    // A bag opens only within a running visit, and one at a time. A second call while one is open
    // fails and leaves the open one alone.
    if (pGame == nullptr || m_pStore == nullptr || m_pBag != nullptr) return FALSE;
    // The host is asked for the bag before it is read, and the failure branch gives it back the
    // same way. Alone there is nobody to ask.
    if (SessionOpen()) {
        if (Hosting()) {
            pGame->DemandServerStore(cBag, TRUE);
        } else {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageStoreDemand(cBag), 0);
        }
    }
    CStore* pBag = new CStore();
    // A bag item whose store is missing or is not a bag's is game data gone
    // wrong: the player is told, the bag stays shut.
    if (!pBag->Unmarshal(cBag) || pBag->GetType() != TYPE_BAG) {
        PlatformLog("Bag %s: its store is missing or not a bag's; it stays shut",
                    static_cast<LPCSTR>(cBag.GetResRefString()));
        delete pBag;
        // Undoes the demand made above, so a bag that stays shut is not left demanded at the host.
        if (SessionOpen()) {
            if (Hosting()) {
                pGame->ReleaseServerStore(cBag);
            } else {
                g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageStoreRelease(cBag), 0);
            }
        }
        Refuse(STRREF_NOT_A_BAG);
        return FALSE;
    }
    // The group list holds the customer's own items until now; once the bag
    // is open its entries are taken for the bag's copies and disposed of
    // with them, so they go first while they are still the customer's.
    DestroyGroupItems(TRUE);
    // Assigned only now, after the group list was emptied, because m_pBag decides how that list is
    // treated.
    m_pBag = pBag;
    m_cResBag = cBag;
    return TRUE;
}

BOOL CScreenStore::BagHoldsItems(const CItem& cBag) {
    // Reads the bag's store into a local copy and leaves m_pBag untouched. An item that is no bag,
    // a store that cannot be read and an empty bag all give FALSE.
    if (cBag.GetItemType() != ITEM_TYPE_BAG) return FALSE;
    CStore cStore;
    return cStore.Unmarshal(cBag.GetResRef()) && cStore.GetNumUniqueItems() > 0;
}

void CScreenStore::CloseBag(BOOL bSave) {
    if (m_pBag == nullptr) return;
    CVntGame* pGame = Game();
    // bSave counts only when playing alone. In a session the release goes out whatever it says,
    // since the contents are kept by the host.
    if (SessionOpen()) {
        if (Hosting()) {
            if (pGame != nullptr) pGame->ReleaseServerStore(m_cResBag);
        } else {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageStoreRelease(m_cResBag), 0);
        }
    } else if (bSave && pGame != nullptr) {
        m_pBag->Marshal(pGame->m_sTempDir);
    }
    // The list is emptied while the bag still exists, as its entries are the bag's items. Deleting
    // the bag first would leave them pointing at nothing.
    DestroyGroupItems(FALSE);
    delete m_pBag;
    m_pBag = nullptr;
    m_cResBag = CResRef();
}

// ---------------------------------------------------------------------------
// Customers

LONG CScreenStore::CustomerSlotId() const {
    CVntGame* pGame = Game();
    // The selection is a portrait number. One that no longer fits the party's size gives
    // INVALID_INDEX, not some other member's id.
    if (pGame == nullptr || m_nSelectedCharacter < 0 || m_nSelectedCharacter >= pGame->m_nCharacters) {
        return CGameObjectArray::INVALID_INDEX;
    }
    return pGame->GetPortraitCharacterId(m_nSelectedCharacter);
}

BOOL CScreenStore::IsCustomerEligible(int nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->m_nCharacters) return FALSE;
    const LONG nOwner = m_cAIProprietor.m_nInstance;
    auto* pOwner = static_cast<CGameSprite*>(
        ShareGameObject(nOwner, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pOwner == nullptr) return FALSE;
    // Only the pointer is taken, to be compared below, and the proprietor is released before the
    // member is shared. So no two objects are held at once, and neither return in between leaves
    // one held.
    CGameArea* pArea = pOwner->m_pArea;
    ReleaseGameObject(nOwner);
    const LONG nId = pGame->GetPortraitCharacterId(nSlot);
    auto* pMember = static_cast<CGameSprite*>(
        ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pMember == nullptr) return FALSE;
    const BOOL bHere = pMember->m_pArea == pArea;
    const BOOL bDown = pMember->GetBaseHitPoints() <= 0;
    ReleaseGameObject(nId);
    // Healing also takes members with no hit points left, wherever they lie; the other panels ask
    // for the proprietor's area. A member at 0 hit points in another area can be chosen for
    // healing but not for trade.
    return m_nMainPanel == PANEL_HEALING ? bDown || bHere : bHere;
}

BOOL CScreenStore::IsCustomerLocal() {
    const LONG nId = m_cAICustomer.m_nInstance;
    auto* pSprite = static_cast<CGameSprite*>(
        ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return FALSE;
    // Outside a session a customer that can be read is local. In one, the player who controls the
    // sprite decides.
    const BOOL bLocal =
        !SessionOpen() || static_cast<DWORD>(pSprite->m_remotePlayerID) == Network()->GetLocalPlayerID();
    ReleaseGameObject(nId);
    return bLocal;
}

BOOL CScreenStore::IsCharacterAlive(int nSlot) {
    CVntGame* pGame = Game();
    // A missing game or a creature that cannot be read counts as alive; only the dead state itself
    // gives FALSE.
    if (pGame == nullptr) return TRUE;
    const LONG nId = pGame->GetPortraitCharacterId(nSlot);
    auto* pSprite = static_cast<CGameSprite*>(
        ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return TRUE;
    const BOOL bAlive = (pSprite->m_derivedStats.m_generalState & STATE_DEAD) == 0;
    ReleaseGameObject(nId);
    return bAlive;
}

void CScreenStore::SelectCharacter(int nSlot) {
    CVntGame* pGame = Game();
    // Ignored while a pop-up is open, so the customer cannot change under a question about that
    // customer's goods.
    if (pGame == nullptr || m_pStore == nullptr || HasPopups() || !IsCustomerEligible(nSlot)) return;
    const LONG nPrevious = m_cAICustomer.m_nInstance;
    m_nSelectedCharacter = nSlot;
    const LONG nId = pGame->GetPortraitCharacterId(nSlot);
    if (SessionOpen() && nId != CGameObjectArray::INVALID_INDEX) {
        // Prices and lists follow the member as its player has it now.
        for (int nCharacterSlot = 0; nCharacterSlot < CVNTGAME_MAX_CHARACTERS; nCharacterSlot++) {
            // The request goes by character slot, which need not equal the portrait number, so the
            // slot that holds this id is looked up.
            if (pGame->GetSlotCharacterId(nCharacterSlot) == nId) {
                g_pKestraTalvik->m_cKestraMessage.RequestCharacterUpdates(FALSE, nCharacterSlot, FALSE);
            }
        }
    }
    auto* pSprite = static_cast<CGameSprite*>(
        ShareGameObject(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite != nullptr) {
        m_cAICustomer = pSprite->m_liveType;
        // The other methods find the customer through this instance id, so it is set to the id
        // used to share the sprite, whatever the copied type held.
        m_cAICustomer.m_nInstance = nId;
        ReleaseGameObject(nId);
        // The new customer is marked before the old one is cleared. For the same member nothing is
        // sent; otherwise the second message would take away the mark that the first had set.
        if (nId != nPrevious) {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetInStore(nId, nId, 1, 0), 0);
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetInStore(nPrevious, nPrevious, 0, 0), 0);
        }
    }
    // The bag was the former customer's, so it is closed and saved before the list is filled for
    // the new one.
    if (m_pBag != nullptr) {
        CloseBag(TRUE);
        UpdateStoreItems();
    }
    // Only what belongs to the member is rebuilt. The rows chosen in the store's stock stay
    // chosen, and the room and drink panels hold no list of the member's to refill.
    switch (m_nMainPanel) {
        case PANEL_BUYSELL:
            UpdateGroupItems();
            SelectAllGroupItems(FALSE);
            m_nTopGroupItem = 0;
            UpdateGroupCost();
            break;
        case PANEL_IDENTIFY:
            UpdateIdentifyItems();
            SelectAllIdentifyItems(FALSE);
            m_nTopIdentifyItem = 0;
            UpdateIdentifyCost();
            break;
        case PANEL_HEALING:
            UpdateSpellItems();
            UpdateSpellCost();
            break;
        default:
            break;
    }
    UpdateMainPanel();
}

// ---------------------------------------------------------------------------
// Leaving

BOOL CScreenStore::ShouldLeave() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pStore == nullptr) return TRUE;
    const LONG nCustomer = m_cAICustomer.m_nInstance;
    auto* pCustomer = static_cast<CGameSprite*>(
        ShareGameObject(nCustomer, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    const BOOL bCustomer = pCustomer != nullptr;
    // On the healing panel a customer who is dead, cannot be found or belongs to another player
    // does not end the visit, since a fallen member may be the one being treated there.
    if (m_nMainPanel != PANEL_HEALING) {
        BOOL bLeave = !bCustomer;
        if (bCustomer) {
            // Derived and base state are both looked at; death in either one is enough.
            const DWORD nDead = STATE_DEAD;
            bLeave =
                (pCustomer->m_derivedStats.m_generalState & nDead) != 0 || (pCustomer->GetBaseState() & nDead) != 0;
            if (SessionOpen() &&
                static_cast<DWORD>(pCustomer->m_remotePlayerID) != Network()->GetLocalPlayerID()) {
                bLeave = TRUE;
            }
        }
        if (bLeave) {
            // The sprite is still shared at this point and must be released before the early
            // return.
            if (bCustomer) ReleaseGameObject(nCustomer);
            return TRUE;
        }
    }
    if (bCustomer) {
        BOOL bLeave = FALSE;
        auto Carries = [pCustomer](const CResRef& cItem) {
            for (SHORT n = 0; n < CGameSpriteEquipment::NUM_SLOTS; n++) {
                const CItem* p = pCustomer->m_equipment.m_items[n];
                if (p != nullptr && !p->GetResRef().IsNotEqual(cItem)) return TRUE;
            }
            return FALSE;
        };
        // A visit to a bag lasts only as long as the customer has it in one of the equipment
        // slots. The next line holds a bag opened inside a store to the same rule, so handing it
        // over or dropping it ends the visit.
        if (m_pStore->GetType() == TYPE_BAG && !Carries(m_cResStore)) bLeave = TRUE;
        if (m_pBag != nullptr && !Carries(m_cResBag)) bLeave = TRUE;
        ReleaseGameObject(nCustomer);
        if (bLeave) return TRUE;
    }
    const LONG nOwner = m_cAIProprietor.m_nInstance;
    auto* pOwner = static_cast<CGameSprite*>(
        ShareGameObject(nOwner, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    // No proprietor, or one who has turned hostile or died, ends the visit on each panel, the
    // healing panel included.
    if (pOwner == nullptr) return TRUE;
    const BOOL bGone =
        pOwner->GetAIType()->m_nEA == EA_HOSTILE || (pOwner->m_derivedStats.m_generalState & STATE_DEAD) != 0;
    ReleaseGameObject(nOwner);
    return bGone;
}

void CScreenStore::CloseStore() {
    if (m_pStore == nullptr) return;
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? CScreenWorld::Get() : nullptr;
    // With no world screen to go back to, the visit is ended directly.
    if (pWorld == nullptr) {
        StopStore();
        return;
    }
    // Only from this screen: a dream or another screen put up meanwhile
    // goes back to the world by itself.
    if (g_pKestraTalvik->GetActiveScreen() == this) SelectScreen(pWorld);
    pWorld->StopStore();
}

void CScreenStoreDoor::PostPartyLeaves(CVntGame* pGame) {
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    // One message goes out for each member found, and not just for the customer, so that nobody
    // stays marked as being in the store. The loop is bounded by the party's size and by the size
    // of the portrait table.
    for (int nSlot = 0; nSlot < pGame->m_nCharacters && nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        const LONG nId = pGame->GetPortraitCharacterId(nSlot);
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetInStore(nId, nId, 0, 1), 0);
    }
}

void CScreenStore::UpdateScreen() {
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? CScreenWorld::Get() : nullptr;
    // Tested before all else. CloseStore may end the visit and free the store, so nothing below
    // may run after it.
    if (ShouldLeave()) {
        CloseStore();
        return;
    }
    if (pWorld != nullptr) pWorld->AsynchronousUpdate(FALSE);
    // The flag is read and cleared in one step, before the lists are rebuilt. A change that
    // arrives during the rebuild sets it again and is taken up on the next pass instead of being
    // lost.
    if (m_bCustomerItemsChanged.exchange(FALSE)) {
        CSingleLock cLock(m_cUIManager.GetUILock(), TRUE);
        // With a bag open the party's list holds the bag's own items.
        if (m_pBag == nullptr) {
            UpdateGroupItems();
            UpdateGroupCost();
        }
        // The identify list is refilled whether a bag is open or not.
        UpdateIdentifyItems();
        UpdateIdentifyCost();
        RefreshPanels();
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

// Holds back OnEscape and OnDone for a player who does not own the visit. CloseStore does not ask
// it, so a visit that ShouldLeave ends is ended for everyone.
BOOL CScreenStore::CanLeave() const { return m_bStoreOwner; }

// The player whose member traded here left: the host ends the visit for
// everyone when it is done, and nothing waits on the leaver's input.
void CScreenStore::TakeOverChangedHands() {
    // The flag is cleared even when the other tests fail, so a handover that comes while this
    // screen is not shown is dropped and not acted on later.
    if (!m_bChangedHands.exchange(0) || m_pStore == nullptr || g_pTalvik->GetActiveScreen() != this) return;
    m_bStoreOwner = TRUE;
    if (CScreenWorld* pWorld = CScreenWorld::Get()) pWorld->m_bStoreIsLocal = 1;
    UpdateMainPanel();
    if (CVntGame* pGame = Game()) pGame->m_nInputMode = CVNTGAME_INPUT_ALL;
}

void CScreenStore::OnEscape() {
    if (!CanLeave()) return;
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (pWorld == nullptr) return;
    // The world screen is made active before the visit is stopped. This leads to the world from a
    // bag store as well, unlike OnDone.
    SelectScreen(pWorld);
    pWorld->StopStore();
}

void CScreenStore::OnDone() {
    if (!CanLeave()) return;
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (pWorld == nullptr) return;
    // A bag store was opened from the inventory: back there.
    CKestraScreen* pBack = pWorld;
    // Read before the visit is stopped, since ending it frees the store.
    if (m_pStore != nullptr && m_pStore->GetType() == TYPE_BAG) {
        pBack = static_cast<CKestraScreen*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_INVENTORY));
    }
    SelectScreen(pBack);
    pWorld->StopStore();
}

void CScreenStore::OnLeaveScreen() {
    // Each OnPopupCancel has to take a pop-up off the list, or this loop would not end.
    // m_bLeavingScreen is set for just these calls.
    m_bLeavingScreen = TRUE;
    while (HasPopups()) OnPopupCancel();
    m_bLeavingScreen = FALSE;
}

// The pointer goes to the panels: the rows, the buttons and the pop-ups take
// it as the controls they are. Where it is chooses first which of the
// panel's two lists the mouse wheel scrolls: on the buy and sell panel the
// stock on the screen's left half, the party's on the right; on the
// identify panel the list left of the text area, the text right of it.
void CScreenStore::OnMouseMove(int x, int y) {
    const int nSize = m_cUIManager.m_bDoubleSize ? 2 : 1;
    CUIPanel* pTrade = m_cUIManager.GetPanel(PANEL_BUYSELL);
    CUIPanel* pIdentify = m_cUIManager.GetPanel(PANEL_IDENTIFY);
    if (pTrade != nullptr && pTrade->m_bActive) {
        // The halves are those of the full screen width: at 1024, x = 511 picks control 11 and x =
        // 512 picks control 12.
        const DWORD nId = x < static_cast<int>(g_nScreenWidth) / 2 ? 11 : 12;
        m_pBuySellScrollBar = dynamic_cast<CUIControlScrollBar*>(pTrade->GetControl(nId));
        m_pWheelScrollBar = m_pBuySellScrollBar;
    } else if (pIdentify != nullptr && pIdentify->m_bActive) {
        const int nBorder = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_borderPanels[0].m_nWidth : 0;
        // The border and the 340 are in layout units and are doubled with the layout. With a
        // border 80 wide the line lies at 420, or at 840 when doubled; x = 419 then picks control
        // 7 and x = 420 control 24 in the single size.
        const DWORD nId = x < (nBorder + 340) * nSize ? 7 : 24;
        m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pIdentify->GetControl(nId));
    }
    m_cUIManager.OnMouseMove(x, y);
}

void CScreenStore::OnLButtonDown(int x, int y) {
    m_cUIManager.OnLButtonDown(x, y);
    SetPointerPressed(TRUE);
}

void CScreenStore::OnLButtonUp(int x, int y) {
    m_cUIManager.OnLButtonUp(x, y);
    SetPointerPressed(FALSE);
}

void CScreenStore::OnLButtonDblClk(int x, int y) { m_cUIManager.OnLButtonDblClk(x, y); }

void CScreenStore::OnRButtonDown(int x, int y) { m_cUIManager.OnRButtonDown(x, y); }

void CScreenStore::OnRButtonUp(int x, int y) { m_cUIManager.OnRButtonUp(x, y); }

void CScreenStore::OnKeyDown(SHORT nCount) {
    for (SHORT i = 0; i < nCount && i < CSCREENSTORE_KEYS; i++) {
        const BYTE nKey = m_aPressedKeys[i];
        // A key taken by a control, such as a digit typed into a field, does not reach the
        // shortcuts below.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        switch (nKey) {
            case VK_RETURN:
                // Return and Escape go to the open pop-up first. Only with none open do they leave
                // the store.
                if (HasPopups()) {
                    OnPopupDone();
                } else {
                    OnDone();
                }
                break;
            case VK_ESCAPE:
                if (HasPopups()) {
                    OnPopupCancel();
                } else {
                    OnEscape();
                }
                break;
            case VK_ADD:
                if (GetTopPopup() == PANEL_QUANTITY) IncreaseQuantity();
                break;
            case VK_SUBTRACT:
                if (GetTopPopup() == PANEL_QUANTITY) DecreaseQuantity();
                break;
            default:
                // '1' to '6' become portraits 0 to 5, so '3' selects portrait 2. In a party of
                // four, '5' and '6' do nothing, because SelectCharacter turns down a slot beyond
                // the party.
                if (nKey >= '1' && nKey <= '6' && !HasPopups()) SelectCharacter(nKey - '1');
                break;
        }
    }
}
