/*
 * Drives the inventory screen from outside events: a game's start and end, entering and leaving,
 * pointer and key input, the update tick, and changes reported by the game. OnGameStarted loads
 * the layout the other handlers work on and OnGameEnded unloads it, so panels and controls are
 * looked up on use and tested for null. The pop-up stack steers much of the flow: while a pop-up
 * is open, keys and change notices concern it, otherwise the main panel. The handlers share the
 * selected party slot, the item on the pointer and the ground scroll position, which must be set
 * before the panels are refreshed from them.
 */
#include "screens/VntScreenInventory.h"

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "WinMessages.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "game/VntKeymap.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSlotViewed.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameContainer.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/InventoryControls.h"
#include "ui/UIControlBase.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// The game's pointer number while the screen carries items.
constexpr BYTE CURSOR_ITEMS = 4;

}  // namespace

CScreenInventory::CScreenInventory()
    : m_pCursorItem(nullptr),
      m_nColorRange(0),
      m_nColorValue(0),
      m_aPressedKeys{},
      m_nGroundTop(0),
      m_nGroundPiles{-1, -1, -1, -1, -1, -1},
      m_bGroundPileValid{},
      m_nQuantity(-1),
      m_nPopupControl(-1),
      m_nChosenAbility(0),
      m_nErrorKind(0),
      m_strError(-1),
      m_nNumErrorButtons(0),
      m_strErrorButtons{-1, -1, -1},
      m_nCursorSourcePortrait(-1),
      m_nCursorSourceControl(-1),
      m_bHandleItems(TRUE),
      m_bItemPutAway(FALSE),
      m_bPauseWarningShown(0),
      m_ptMouse{0, 0},
      m_nSideBarEntries(0) {
    // The number pad's plus and minus repeat while held.
    const int nKeys = FillWatchedKeys(m_aKeys, [](BYTE nKey) -> BYTE {
        return nKey == VK_ADD || nKey == VK_SUBTRACT ? 0 : StandardKeyDelay(nKey);
    });
    // m_aKeys and m_aPressedKeys both have this fixed size and GetNumVirtualKeys reports it, so
    // the number of keys filled in has to match it exactly.
    TK_ASSERT(nKeys == CSCREENINVENTORY_KEYS);
    SelectVideoMode(0);
}

CScreenInventory::~CScreenInventory() {
    // The pointer item is owned here. Deleting null does nothing, so an empty pointer needs no
    // test.
    delete m_pCursorItem;
    SetAbilityButtons(nullptr);
}

// Only the topmost pop-up is refreshed, and only the three kinds whose content depends on the
// game's state; for the colour, message and rest panels this does nothing.
void CScreenInventory::RefreshTopPopup() {
    CUIPanel* pTop = GetTopPopupPanel();
    if (pTop == nullptr) return;
    switch (pTop->m_nID) {
        case PANEL_QUANTITY:
            UpdateQuantityPopup();
            break;
        case PANEL_DESCRIPTION:
            UpdateItemDescriptionPopup(FALSE);
            break;
        case PANEL_ABILITY:
            UpdateAbilityPopup();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Loading, activation

void CScreenInventory::OnGameStarted() {
    LoadCentredLayout(CResRef("GUIINV"));
    // An item may be left from an earlier game. Setting the pointer to null right after the delete
    // keeps OnGameEnded and the destructor from deleting it again.
    delete m_pCursorItem;
    m_pCursorItem = nullptr;
    m_pWheelScrollBar = nullptr;
    m_nSelectedCharacter = 0;
    m_nPopupControl = -1;
    m_nQuantity = -1;
    m_nColorRange = 0;
    m_nColorValue = 0;
    m_nChosenAbility = 0;
    m_bPauseWarningShown = 0;
    SetAbilityButtons(nullptr);
    ClearLearnCheck();
    m_nAbilityButtonMode = -1;
    m_nUseButtonMode = -1;
    m_nCursorSourcePortrait = -1;
    m_nCursorSourceControl = -1;
    m_bItemPutAway = FALSE;
    m_lPopupPanels.RemoveAll();
    // The state above is reset even when the layout did not load. In that case the pause warning
    // flag also keeps its 0, because the settings are read further down.
    if (!m_cUIManager.m_bLoaded) return;
    // The pop-up panels start hidden; the side bar, portraits and main panel (0 to 2) are left as
    // they are. An id the layout lacks is skipped.
    for (DWORD nPanel : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 50u}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetActive(FALSE);
    }
    if (CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN)) {
        const std::pair<DWORD, DWORD> aTips[] = {
            {LABEL_ARMOR_CLASS, 17183}, {LABEL_HIT_POINTS, 17184}, {LABEL_MAX_HIT_POINTS, 17378}};
        for (const auto& t : aTips) {
            if (CUIControlBase* p = pMain->GetControl(t.first)) p->SetToolTipStrRef(t.second);
        }
    }
    if (g_pKestraTalvik != nullptr) {
        // The flag is kept in the settings file, so it outlasts a single game.
        m_bPauseWarningShown = CGameSettings(g_pKestraTalvik->GetIniFileName()).ReadFlag(SETTING_INVENTORY_PAUSE_WARNING);
    }
}

void CScreenInventory::OnGameEnded() {
    delete m_pCursorItem;
    m_pCursorItem = nullptr;
    // The wheel's scroll bar and the pop-up list refer to parts of the layout, so both are cleared
    // before Unload.
    m_pWheelScrollBar = nullptr;
    m_lPopupPanels.RemoveAll();
    m_cUIManager.Unload();
}

void CScreenInventory::OnActivated() {
    CVntGame* pGame = Game();
    // Its connection check means a session over the network: the connected
    // flag is a joining client's, never raised on a host.
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    static const char* const s_aFonts[3] = {"VIRAZO", "STONESML", "TOOLFONT"};
    for (int i = 0; i < 3; i++) {
        m_aFonts[i].SetResRef(CResRef(s_aFonts[i]), m_cUIManager.m_bDoubleSize, TRUE);
        m_aFonts[i].RegisterFont3d();
    }
    // The focus pause and the fonts come before this test because OnDeactivated reverses both
    // without testing for a layout or a game.
    if (!m_cUIManager.m_bLoaded || pGame == nullptr) return;
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (pWorld != nullptr && !pWorld->m_bPaused) pGame->m_worldTime.StartTime();
    m_nGroundTop = 0;
    // Cached piles hold for one visit only, as members may have moved since. The flags must be
    // cleared before the panel refresh below asks for a pile.
    for (int i = 0; i < 6; i++) m_bGroundPileValid[i] = FALSE;
    if (CUIPanel* pTop = GetTopPopupPanel()) {
        UpdatePopupPanel(pTop->m_nID);
    } else {
        UpdateMainPanel(FALSE);
    }
    // A one-time notice: the flag is lowered once the message is set, so the next visit does not
    // repeat it.
    if (m_bItemPutAway) {
        SetMessage(STRREF_ITEM_PUT_AWAY, COLOR_WHITE);
        m_bItemPutAway = FALSE;
    }
    UpdateCursorShape();
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
    if (CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN)) {
        // dynamic_cast yields null both for a missing control and for one of another class, so one
        // test covers both. The bar has to follow m_nGroundTop, which went back to 0 above.
        if (auto* pScroll =
                dynamic_cast<CUIControlScrollBarInventoryGround*>(pMain->GetControl(CONTROL_GROUND_SCROLL))) {
            pScroll->UpdateScrollBar();
        }
    }
    m_cUIManager.InvalidateRect(nullptr);
    ReportViewedSlot(GetSelectedCharacter());
    PlatformLog("Inventory screen: shown for party slot %d", GetSelectedCharacter());
}

void CScreenInventory::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    for (CVidFont& cFont : m_aFonts) cFont.UnregisterFont3d();
    ReleaseKeyboardCapture();
    // Slot -1 tells the session that this player no longer looks at any member.
    ReportViewedSlot(-1);
}

// A host enters the slot in its own multiplayer settings, while a connected client sends a message
// instead. Without an open session nothing is reported.
void CScreenInventory::ReportViewedSlot(int nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr || !SessionOpen()) return;
    const DWORD nPlayer = Network()->GetLocalPlayerID();
    if (Hosting()) {
        pGame->m_cMultiplayerSettings.SetCharacterSlotBeingViewed(nPlayer, nSlot);
    } else if (SessionConnected()) {
        // For slot -1 there is no member to look up, so the message carries the invalid id and a
        // FALSE first argument.
        const LONG nId = nSlot >= 0 ? pGame->GetPortraitCharacterId(nSlot) : CGameObjectArray::INVALID_INDEX;
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSlotBeingViewed(nSlot >= 0, nPlayer, nSlot, nId, nId),
                                                      FALSE);
    }
}

void CScreenInventory::OnEnteredFromSideBar() {
    m_nSideBarEntries++;
    CheckPauseOnEnter();
}

// ---------------------------------------------------------------------------
// Input

void CScreenInventory::OnMouseMove(int x, int y) {
    // The position is stored before the panels get the event, so a control's handler that reads
    // m_ptMouse finds the current point. The button handlers below keep the same order.
    m_ptMouse = POINT{x, y};
    m_cUIManager.OnMouseMove(x, y);
}

void CScreenInventory::OnLButtonDblClk(int x, int y) {
    m_ptMouse = POINT{x, y};
    m_cUIManager.OnLButtonDblClk(x, y);
}

void CScreenInventory::OnLButtonDown(int x, int y) {
    m_ptMouse = POINT{x, y};
    m_cUIManager.OnLButtonDown(x, y);
    SetPointerPressed(TRUE);
}

void CScreenInventory::OnLButtonUp(int x, int y) {
    m_ptMouse = POINT{x, y};
    m_cUIManager.OnLButtonUp(x, y);
    SetPointerPressed(FALSE);
}

void CScreenInventory::OnRButtonDown(int x, int y) {
    m_ptMouse = POINT{x, y};
    m_cUIManager.OnRButtonDown(x, y);
}

void CScreenInventory::OnRButtonUp(int x, int y) {
    m_ptMouse = POINT{x, y};
    m_cUIManager.OnRButtonUp(x, y);
}

void CScreenInventory::OnKeyDown(SHORT nCount) {
    // The count is limited to the size of m_aPressedKeys, so the loop cannot read past its end.
    if (nCount > CSCREENINVENTORY_KEYS) nCount = CSCREENINVENTORY_KEYS;
    for (SHORT i = 0; i < nCount; i++) {
        const BYTE nKey = m_aPressedKeys[i];
        // Controls get each key first; one they consume does not also act as a shortcut.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        // Asked anew for each key, since an earlier key of the same batch may have opened or
        // closed a pop-up.
        const BOOL bPopup = !m_lPopupPanels.IsEmpty();
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_RETURN) {
            if (bPopup) OnDonePopup();
        } else if (nKey == VK_ESCAPE) {
            if (bPopup) {
                OnCancelPopup();
            } else if (g_pKestraTalvik != nullptr && CScreenWorld::Get() != nullptr) {
                SelectScreen(CScreenWorld::Get());
                // Another screen has been selected, so the remaining keys of the batch are
                // dropped.
                return;
            }
        } else if (nKey == VK_SNAPSHOT) {
            if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
        } else if ((nKey == VK_ADD || nKey == VK_SUBTRACT) && bPopup) {
            CUIPanel* pTop = GetTopPopupPanel();
            // Under any other pop-up, plus and minus do nothing. With no pop-up open they fail the
            // outer test and go on to the key map.
            if (pTop != nullptr && pTop->m_nID == PANEL_QUANTITY) {
                if (nKey == VK_ADD) {
                    IncreaseCount();
                } else {
                    DecreaseCount();
                }
            }
        } else if (nKey >= '1' && nKey <= '6' && !bPopup) {
            // Key '1' gives slot 0 and '6' gives slot 5; SelectCharacter ignores slots the party
            // does not fill.
            SelectCharacter(nKey - '1');
        } else if (!bPopup) {
            CVntGame* pGame = Game();
            // The key map's entry for this screen keeps it; the others switch.
            if (pGame != nullptr && pGame->FindKeymapAction(nKey) == CVNTKEYMAP_INVENTORY) continue;
            if (HandleKeymapAction(nKey)) return;
        }
    }
}

void CScreenInventory::UpdateScreen() {
    if (g_pKestraTalvik != nullptr && CScreenWorld::Get() != nullptr) {
        // The world screen is still updated while this screen is shown in its place.
        CScreenWorld::Get()->AsynchronousUpdate(FALSE);
    }
    UpdateLearnCheck();
    UpdateCursorShape();
    // The doll follows what the member wears, whoever changed it.
    if (CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN)) {
        auto* pDoll = dynamic_cast<CUIControlButtonInventoryPaperDoll*>(pMain->GetControl(CONTROL_PAPERDOLL));
        if (pDoll != nullptr && pDoll->IsShown()) pDoll->RefreshLayers();
    }
    m_cUIManager.UpdateMouseOver();
}

void CScreenInventory::RenderScreen() {
    if (CVntGame* pGame = Game()) pGame->SynchronousUpdate();
    RenderPanels();
}

// ---------------------------------------------------------------------------
// The member shown

void CScreenInventory::SelectCharacter(int nSlot) {
    CVntGame* pGame = Game();
    // In a party of four, key '5' arrives as slot 4 and is refused here, leaving the shown member
    // unchanged.
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->m_nCharacters) return;
    const int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    UpdateHandlingRight();
    // The scroll position belonged to the previous member's pile. It is reset before the scroll
    // bar and the ground slots are refreshed from it.
    m_nGroundTop = 0;
    CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN);
    if (pMain != nullptr) {
        if (auto* pScroll =
                dynamic_cast<CUIControlScrollBarInventoryGround*>(pMain->GetControl(CONTROL_GROUND_SCROLL))) {
            pScroll->UpdateScrollBar();
        }
    }
    UpdateCursorShape();
    {
        // The lock is taken on construction and released at the end of the block, so it covers the
        // panel refresh but not the redraw requests after it.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        UpdateMainPanel(TRUE);
    }
    if (pMain != nullptr) pMain->InvalidateRect(nullptr);
    if (CUIPanel* pPortraits = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS)) {
        // Portrait controls are numbered like the party slots. Both the old and the new one are
        // redrawn, as the selection moves from one to the other.
        for (int n : {nPrevious, nSlot}) {
            if (CUIControlBase* p = pPortraits->GetControl(static_cast<DWORD>(n))) p->InvalidateRect();
        }
    }
    ReportViewedSlot(nSlot);
    if (nPrevious != nSlot) PlatformLog("Inventory screen: party slot %d selected", nSlot);
}

void CScreenInventory::UpdateCursorShape() {
    CVntGame* pGame = Game();
    CVntCursor* pCursor = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_pCursor : nullptr;
    if (pGame == nullptr || pCursor == nullptr) return;
    if (pGame->m_nCurrentCursor != CURSOR_ITEMS) {
        pCursor->SetCursor(pGame->m_nCurrentCursor, FALSE);
    } else if (m_pCursorItem == nullptr || !m_lPopupPanels.IsEmpty()) {
        // While a pop-up is open the plain pointer is shown, although the item is still held in
        // m_pCursorItem.
        pCursor->SetCursor(0, FALSE);
    } else {
        // Only stackable items show a number: 12 pieces of a kind that stacks to 20 give 12, while
        // an item with a maximum of 1 gives -1.
        const int nCount = m_pCursorItem->GetMaxStackable() > 1 ? m_pCursorItem->m_useCount1 : -1;
        pCursor->SetCustomCursor(m_pCursorItem->GetIcon(), FALSE, nCount);
    }
}

// ---------------------------------------------------------------------------
// Notifications

void CScreenInventory::OnInventoryChanged(LONG nCharacterId) {
    CVntGame* pGame = Game();
    // Changes to members other than the one shown need no redraw here.
    if (pGame == nullptr || nCharacterId != pGame->GetPortraitCharacterId(GetSelectedCharacter())) return;
    if (!m_lPopupPanels.IsEmpty()) {
        RefreshTopPopup();
        return;
    }
    UpdateMainPanel(FALSE);
    if (CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN)) pMain->InvalidateRect(nullptr);
}

void CScreenInventory::OnContainerChanged(LONG nContainerId, int nItemSlot) {
    if (!m_lPopupPanels.IsEmpty()) {
        RefreshTopPopup();
        return;
    }
    // An invalid id is turned away first, since it could otherwise equal the answer for a member
    // without a pile.
    if (nContainerId == CGameObjectArray::INVALID_INDEX ||
        nContainerId != GetGroundPile(GetSelectedCharacter(), FALSE)) {
        return;
    }
    // The ground slots show the pile from its entry m_nGroundTop on.
    const int nShown = nItemSlot - static_cast<int>(m_nGroundTop);
    // With m_nGroundTop at 5, entry 7 is shown third, in control 70. Entry 4 gives -1 and entry 10
    // gives 5, both outside the five visible slots, so nothing is redrawn.
    if (nItemSlot >= 0 && nShown >= 0 && nShown <= static_cast<int>(CONTROL_LAST_GROUND - CONTROL_FIRST_GROUND)) {
        InvalidateSlotControl(CONTROL_FIRST_GROUND + static_cast<DWORD>(nShown));
    } else if (nItemSlot == -1) {
        // Slot -1 names no single entry, so all the ground slots are redrawn.
        for (DWORD n = CONTROL_FIRST_GROUND; n <= CONTROL_LAST_GROUND; n++) InvalidateSlotControl(n);
    }
}

void CScreenInventory::OnCharacterChanged(LONG nCharacterId) {
    // The base class hears of every character, before the test that limits the panel refresh to
    // the member shown.
    CKestraScreen::OnCharacterChanged(nCharacterId);
    CVntGame* pGame = Game();
    if (pGame != nullptr && m_lPopupPanels.IsEmpty() &&
        nCharacterId == pGame->GetPortraitCharacterId(GetSelectedCharacter())) {
        UpdateMainPanel(FALSE);
    }
}

void CScreenInventory::RefreshPanels() {
    if (m_lPopupPanels.IsEmpty()) UpdateMainPanel(FALSE);
}

void CScreenInventory::InvalidateSlotControl(DWORD nControl) {
    CUIPanel* pMain = m_cUIManager.GetPanel(PANEL_MAIN);
    if (pMain == nullptr) return;
    if (CUIControlBase* p = pMain->GetControl(nControl)) p->InvalidateRect();
}
