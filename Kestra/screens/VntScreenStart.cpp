/*
 * Runs a four-button menu whose entries depend on the page shown, with a stack of message pop-ups
 * over it. Button and key handlers change the page, hand over to another screen or open a pop-up,
 * and the controls are then rewritten from m_nMenuPage and the error fields. A pop-up's text and
 * labels must be stored in those fields before OpenPopup, which copies them into the panel;
 * m_nErrorState then decides what a click on it does. Confirming the quit question only sets a
 * flag, and the next RenderScreen shuts the program down.
 */
#include "screens/VntScreenStart.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenMovies.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

namespace {

// The texts of the four menu buttons by page; -1 hides the button.
const LONG s_aPageTexts[3][4] = {
    {15413, 15414, 15415, 15417},
    {13728, 13729, 24110, 15416},
    {11825, 20642, 15416, -1},
};

// The application's margin panels around the 640 x 480 layout.
const LONG s_aMarginPanels[] = {-5, -4, -3, -2};

}  // namespace

// The key list must have as many entries as CSCREENSTART_KEYS, which also sizes the buffer of
// pressed keys. The 10 given to m_lOpenPopups is the step by which the list allocates nodes, so
// the list itself starts empty.
CScreenStart::CScreenStart()
    : m_aKeys{CKeyInfo(VK_ESCAPE), CKeyInfo(VK_TAB, 255), CKeyInfo(VK_SNAPSHOT, 255), CKeyInfo('8'),
              CKeyInfo(VK_RETURN)},
      m_aKeysFlags{},
      m_bCtrlKeyDown(0),
      m_bQuitConfirmed(FALSE),
      m_nMenuPage(0),
      m_lOpenPopups(10),
      m_nErrorState(0),
      m_strErrorText(-1),
      m_nNumErrorButtons(0),
      m_strErrorButtonText{-1, -1, -1} {
    SelectVideoMode(0);
}

// The pop-up list frees its own nodes but not the panels in it; those come from m_cUIManager.
CScreenStart::~CScreenStart() {}

// The program never comes here on its own; the layout is loaded with the
// others at start so that the screens that lead here find a working menu.
void CScreenStart::OnThreadsStarted() {
    LoadCentredLayout(CResRef("START"));
    // Panel 0, the menu, keeps its state; panels 1 to 4 are switched off, and an id the layout
    // lacks is passed over.
    for (DWORD nPanel = 1; nPanel <= CSCREENSTART_PANEL_TEXT; nPanel++) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel != nullptr) pPanel->SetActive(FALSE);
    }
}

void CScreenStart::OnApplicationShutDown() { m_cUIManager.Unload(); }

void CScreenStart::OnActivated() {
    // With a pop-up open the menu is left alone, because UpdateMainPanel would enable the buttons
    // under it. ClosePopup does the update when the last pop-up goes.
    if (m_cUIManager.GetPanel(CSCREENSTART_PANEL_MENU) != nullptr && m_lOpenPopups.IsEmpty()) UpdateMainPanel();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_cUIManager.InvalidateRect(nullptr);
}

// ---------------------------------------------------------------------------
// Input

void CScreenStart::OnMouseMove(int x, int y) { m_cUIManager.OnMouseMove(x, y); }

void CScreenStart::OnLButtonDown(int x, int y) {
    SetPointerPressed(TRUE);
    m_cUIManager.OnLButtonDown(x, y);
}

void CScreenStart::OnLButtonUp(int x, int y) {
    SetPointerPressed(FALSE);
    m_cUIManager.OnLButtonUp(x, y);
}

void CScreenStart::OnKeyDown(SHORT nKeysFlags) {
    // The count comes from the caller; the clamp keeps the loop inside m_aKeysFlags.
    if (nKeysFlags > CSCREENSTART_KEYS) nKeysFlags = CSCREENSTART_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        BYTE nKey = m_aKeysFlags[i];
        // A key that a control takes goes no further, so typing into a control cannot also work
        // the menu.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        // Read anew for each key, since an earlier key of the same batch may have closed or opened
        // a pop-up.
        LONG nTop = GetTopPopup();
        switch (nKey) {
            case VK_TAB:
                m_cUIManager.ForceToolTip();
                break;
            // Return stands for the first button of a message. On the two-button quit question
            // that is the confirming one.
            case VK_RETURN:
                if (nTop == CSCREENSTART_PANEL_MESSAGE1 || nTop == CSCREENSTART_PANEL_MESSAGE2) OnErrorButtonClick(0);
                break;
            // Escape takes the button that backs out: the only one on the one-button panel, the
            // second on the two-button panel. With no pop-up open it leads from page 1 or 2 to the
            // main page, and on the main page it does nothing.
            case VK_ESCAPE:
                if (nTop == CSCREENSTART_PANEL_MESSAGE1) {
                    OnErrorButtonClick(0);
                } else if (nTop == CSCREENSTART_PANEL_MESSAGE2) {
                    OnErrorButtonClick(1);
                } else if (nTop == -1 && m_nMenuPage != 0) {
                    ShowMainPage();
                }
                break;
            case VK_SNAPSHOT:
                if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
                break;
            default:
                break;
        }
    }
}

void CScreenStart::UpdateScreen() {
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenStart::RenderScreen() {
    // The shutdown waits for the draw call, so it does not run inside the click handler, which
    // holds the UI lock. No panels are drawn once the flag is set.
    if (m_bQuitConfirmed) {
        PlatformLog("Start screen: quitting");
        if (g_pTalvik != nullptr) g_pTalvik->ShutDown(-1, nullptr, nullptr);
        return;
    }
    RenderPanels();
}

void CScreenStart::DropFocus() {
    // The lock keeps the capture from changing between the test and the release. OpenPopup,
    // ClosePopup and OnErrorButtonClick call this with the lock already held, so it must be a lock
    // that one thread can take twice. A capture of another kind, such as the mouse's, is left as
    // it is.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) m_cUIManager.ReleaseCapture();
}


// ---------------------------------------------------------------------------
// Menu pages

void CScreenStart::UpdateMainPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSTART_PANEL_MENU);
    // The page is the row index into s_aPageTexts, which has rows 0 to 2 only.
    if (pPanel == nullptr || m_nMenuPage < 0 || m_nMenuPage > 2) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    for (DWORD nButton = 0; nButton < 4; nButton++) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nButton));
        if (pButton == nullptr) continue;
        LONG nText = s_aPageTexts[m_nMenuPage][nButton];
        // This happens for the last button of the multiplayer page. Invalidating its rectangle
        // makes the panel repaint the place where the label of the page before stood.
        if (nText == -1) {
            pButton->SetActive(FALSE);
            pButton->SetInactiveRender(FALSE);
            RECT r = pButton->GetScreenRect();
            pPanel->InvalidateRect(&r);
            continue;
        }
        pButton->SetText(FetchString(nText));
        pButton->SetEnabled(TRUE);
    }
}

void CScreenStart::ShowMainPage() {
    m_nMenuPage = 0;
    UpdateMainPanel();
}

void CScreenStart::ShowSinglePlayerPage() {
    m_nMenuPage = 1;
    UpdateMainPanel();
    // The chat is cleared on entering this page only; the multiplayer page keeps it.
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->ClearChat();
}

void CScreenStart::ShowMultiPlayerPage() {
    m_nMenuPage = 2;
    UpdateMainPanel();
}

void CScreenStart::OnMenuButtonClick(DWORD nButton) {
    // Page and button are folded into one number. The second button of the multiplayer page gives
    // 2 * 4 + 1 = 9, the connection. A button number above 3 would run into the next page's
    // entries. 11 has no case, as that button is hidden.
    switch (m_nMenuPage * 4 + static_cast<int>(nButton)) {
        case 0:
            ShowSinglePlayerPage();
            break;
        case 1:
            ShowMultiPlayerPage();
            break;
        case 2:
            DropFocus();
            if (g_pKestraTalvik != nullptr) {
                if (auto* pMovies = dynamic_cast<CScreenMovies*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MOVIES))) {
                    pMovies->Open();
                }
            }
            break;
        case 3:
            OnQuitButtonClick();
            break;
        case 4:
            OnNewGameButtonClick();
            break;
        case 5:
            OnLoadGameButtonClick();
            break;
        // The same way as case 5, except that the flag is put on the game before the load screen
        // opens.
        case 6:
            if (CVntGame* pGame = Game()) {
                pGame->m_bShowLoadNotice = 1;
            }
            OnLoadGameButtonClick();
            break;
        // The way back stands at button 3 of page 1 (4 + 3 = 7) but at button 2 of page 2 (8 + 2 =
        // 10).
        case 7:
        case 10:
            ShowMainPage();
            break;
        case 8:
            OnCreateCharacterButtonClick();
            break;
        case 9:
            OnConnectButtonClick();
            break;
        default:
            break;
    }
}

void CScreenStart::OnNewGameButtonClick() {
    CVntGame* pGame = Game();
    CScreenCreateChar* pCreate =
        g_pKestraTalvik != nullptr ? static_cast<CScreenCreateChar*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR))
                                   : nullptr;
    // Both are tested before NewGame, so that a missing screen leaves the present game untouched.
    if (pGame == nullptr || pCreate == nullptr) return;
    DropFocus();
    pGame->NewGame(1, 0);
    pGame->GetMultiplayerSettings()->SignalCharacterStatus(0, 8, TRUE, TRUE);
    pCreate->StartCreateChar(0, CSCREENCREATECHAR_MODE_NEW_GAME);
    SelectScreen(pCreate);
    // Set without UpdateMainPanel: OnActivated rewrites the buttons when this screen is shown
    // again.
    m_nMenuPage = 0;
}

void CScreenStart::OnLoadGameButtonClick() {
    DropFocus();
    CScreenLoad* pLoad =
        g_pKestraTalvik != nullptr ? static_cast<CScreenLoad*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD)) : nullptr;
    TK_ASSERT_MSG(pLoad != nullptr, "pLoad != NULL");
    // The test stands beside the assertion for the case that the program goes on after it.
    if (pLoad == nullptr) return;
    pLoad->StartLoad(CScreenLoad::MODE_START);
    SelectScreen(pLoad);
    m_nMenuPage = 0;
}

void CScreenStart::OnCreateCharacterButtonClick() {
    CScreenCreateChar* pCreate =
        g_pKestraTalvik != nullptr ? static_cast<CScreenCreateChar*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR))
                                   : nullptr;
    if (pCreate == nullptr) return;
    DropFocus();
    // Slot -1 goes with the export mode: unlike OnNewGameButtonClick, no new game is made first.
    // The menu page is kept too, so the multiplayer page is still the one shown on a return to
    // this screen.
    pCreate->StartCreateChar(-1, CSCREENCREATECHAR_MODE_EXPORT);
    SelectScreen(pCreate);
}

void CScreenStart::OnQuitButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // State, text and labels come before OpenPopup, which reads them. Label 0 belongs to the
    // confirming button and label 1 to the one that only closes the question.
    m_nErrorState = CSCREENSTART_ERROR_QUIT;
    m_strErrorText = 19532;
    SetErrorButtonText(0, 15417);
    SetErrorButtonText(1, 13727);
    OpenPopup(CSCREENSTART_PANEL_MESSAGE2);
}

void CScreenStart::OnConnectButtonClick() {
    DropFocus();
    CKestraScreen* pConnection =
        g_pKestraTalvik != nullptr ? static_cast<CKestraScreen*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION)) : nullptr;
    if (pConnection == nullptr) return;
    // The cache size is compared in bytes: 140 MB as the settings count it.
    if (g_pKestraTalvik->cDimm.m_cResCache.m_nCacheSize < CSCREENSTART_CONNECT_CACHE) {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        m_nErrorState = CSCREENSTART_ERROR_MESSAGE;
        m_strErrorText = 20692;
        SetErrorButtonText(0, 11973);
        OpenPopup(CSCREENSTART_PANEL_MESSAGE1);
        return;
    }
    SelectScreen(pConnection);
}

// ---------------------------------------------------------------------------
// Pop-ups

LONG CScreenStart::GetTopPopup() {
    if (m_lOpenPopups.IsEmpty()) return -1;
    // The tail is the pop-up opened last.
    return static_cast<LONG>(static_cast<CUIPanel*>(m_lOpenPopups.GetTail())->m_nID);
}

void CScreenStart::OpenPopup(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        PlatformLog("Start screen: the layout has no pop-up panel %u", static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    // What was on top is disabled before the new panel joins the list; after AddTail, GetTopPopup
    // would already name the new one.
    if (!m_lOpenPopups.IsEmpty()) {
        EnablePopupPanel(static_cast<DWORD>(GetTopPopup()), FALSE);
    } else {
        EnableMainPanel(FALSE);
    }
    m_lOpenPopups.AddTail(pPanel);
    // The texts are filled in before the panel is shown, so it does not appear with those of an
    // earlier message.
    ResetPopupPanel(nPanel);
    ShowPopupPanel(nPanel, TRUE);
    EnablePopupPanel(nPanel, TRUE);
}

void CScreenStart::ClosePopup() {
    if (m_lOpenPopups.IsEmpty()) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lOpenPopups.RemoveTail());
    ShowPopupPanel(pPanel->m_nID, FALSE);
    // The pop-up beneath was only disabled when this one opened, so it is shown and enabled again.
    // With none left, the menu takes input again and its buttons are rewritten, which also makes
    // up for an update that OnActivated left out.
    if (!m_lOpenPopups.IsEmpty()) {
        DWORD nTop = static_cast<DWORD>(GetTopPopup());
        ShowPopupPanel(nTop, TRUE);
        EnablePopupPanel(nTop, TRUE);
    } else {
        EnableMainPanel(TRUE);
        UpdateMainPanel();
    }
}

void CScreenStart::ShowPopupPanel(DWORD nPanel, BOOL bShow) {
    // The sound depends on what ShowPopupOver returns, not on bShow itself.
    if (ShowPopupOver(m_cUIManager.GetPanel(nPanel), bShow, CSCREENSTART_PANEL_MENU)) PlayGuiSound(g_cSoundPopupShow);
}

void CScreenStart::EnablePopupPanel(DWORD nPanel, BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel != nullptr) pPanel->SetEnabled(bEnable);
}

void CScreenStart::EnableMainPanel(BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSTART_PANEL_MENU);
    if (pPanel == nullptr) return;
    pPanel->SetEnabled(bEnable);
    BOOL bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    // The margins follow the menu only when the screen is wider than the layout. A width of 1280
    // with doubling counts as 640 and has none to switch; 1280 without doubling does.
    if ((bDoubleSize ? g_nScreenWidth / 2 : g_nScreenWidth) != 640) {
        for (LONG nMargin : s_aMarginPanels) {
            CUIPanel* pMargin = m_cUIManager.GetPanel(static_cast<DWORD>(nMargin));
            if (pMargin != nullptr) pMargin->SetEnabled(bEnable);
        }
    }
    // Heard when the menu gets its input back, so closing one pop-up over another does not play
    // it.
    if (bEnable) PlayGuiSound(g_cSoundPopupHide);
}

void CScreenStart::ResetPopupPanel(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    // The panel's number less one is its count of buttons: panel 2 has one, panel 3 has two, and
    // panel 1 would have text alone. Other panels hold no message and are left unchanged.
    if (pPanel == nullptr || nPanel < 1 || nPanel > 3) return;
    ResetErrorPanel(pPanel, static_cast<int>(nPanel) - 1);
}

void CScreenStart::ResetErrorPanel(CUIPanel* pPanel, int nButtons) {
    m_nNumErrorButtons = nButtons;
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0));
    if (pText != nullptr) {
        pText->RemoveAll();
        // The string is passed as an argument of "%s", so a percent sign in it is not read as a
        // format.
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(m_strErrorText)));
    }
    // Control 0 is the text, so the buttons start at 1 and control n shows label n - 1.
    for (int n = 1; n <= nButtons; n++) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(n)));
        if (pButton != nullptr) pButton->SetText(FetchString(GetErrorButtonText(n - 1)));
    }
}

// A button number out of range is ignored here and reads as -1 in GetErrorButtonText.
void CScreenStart::SetErrorButtonText(int nButton, LONG nStrRef) {
    if (nButton >= 0 && nButton < CSCREENSTART_ERROR_BUTTONS) m_strErrorButtonText[nButton] = nStrRef;
}

LONG CScreenStart::GetErrorButtonText(int nButton) {
    return nButton >= 0 && nButton < CSCREENSTART_ERROR_BUTTONS ? m_strErrorButtonText[nButton] : -1;
}

void CScreenStart::OnErrorButtonClick(int nButton) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // A click that fits neither the state nor a button of it does nothing, and the pop-up stays
    // open.
    if (m_nErrorState == CSCREENSTART_ERROR_MESSAGE && nButton == 0) {
        ClosePopup();
    } else if (m_nErrorState == CSCREENSTART_ERROR_QUIT && nButton == 0) {
        ClosePopup();
        DropFocus();
        // Set last, after the pop-up is closed and the focus released, because drawing acts on it
        // as soon as it sees it.
        m_bQuitConfirmed = TRUE;
    } else if (m_nErrorState == CSCREENSTART_ERROR_QUIT && nButton == 1) {
        ClosePopup();
    }
}
