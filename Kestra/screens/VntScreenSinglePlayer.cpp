#include "screens/VntScreenSinglePlayer.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "WinMessages.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenStart.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// The watched keys: code and repeat delay (0 takes the keyboard settings).
struct SWatchedKeys {
    BYTE m_nFirst;
    BYTE m_nLast;
    BYTE m_nDelay;
};

const SWatchedKeys s_aWatchedKeys[] = {
    {27, 27, 255}, {49, 57, 0},   {32, 32, 255},   {65, 90, 0},     {48, 48, 0},     {8, 8, 0},
    {35, 36, 255}, {37, 40, 0},   {44, 45, 255},   {46, 46, 0},     {96, 123, 255},  {144, 144, 255},
    {13, 13, 255}, {192, 192, 0}, {189, 189, 0},   {187, 187, 0},   {219, 219, 0},   {221, 221, 0},
    {220, 220, 0}, {186, 186, 0}, {222, 222, 0},   {188, 188, 0},   {190, 190, 0},   {191, 191, 0},
    {9, 9, 255},
};

}  // namespace

CScreenSinglePlayer::CScreenSinglePlayer()
    : m_aPressedKeys{},
      m_bCtrlState(0),
      m_bShiftState(FALSE),
      m_bCapsLockState(FALSE),
      m_lOpenPopups(10),
      m_nCharacterSlot(-1),
      m_nPartyMode(0),
      m_nChatMessageCount(0),
      m_nPopupChatMessageCount(0),
      m_nErrorState(CSCREENSINGLEPLAYER_ERROR_MESSAGE),
      m_strErrorText(-1),
      m_nNumErrorButtons(0),
      m_strErrorButtonText{-1, -1, -1},
      m_nKickPlayerSlot(-1),
      m_nSheetCharacterSlot(-1),
      m_bStartingGame(0),
      m_bGameLoadedShown(FALSE) {
    int n = 0;
    for (const SWatchedKeys& r : s_aWatchedKeys) {
        for (int nKey = r.m_nFirst; nKey <= r.m_nLast && n < CSCREENSINGLEPLAYER_KEYS; nKey++) {
            m_aWatchedKeys[n++] = CKeyInfo(static_cast<BYTE>(nKey), r.m_nDelay, 0);
        }
    }
    TK_ASSERT(n == CSCREENSINGLEPLAYER_KEYS);
    SelectVideoMode(0);
}

CScreenSinglePlayer::~CScreenSinglePlayer() {}

void CScreenSinglePlayer::OnThreadsStarted() {
    LoadCentredLayout(CResRef("GUISP"));
    for (DWORD nPanel = CSCREENSINGLEPLAYER_PANEL_PERMISSIONS; nPanel <= CSCREENSINGLEPLAYER_PANEL_HIDDEN; nPanel++) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel != nullptr) pPanel->SetActive(FALSE);
    }
}

void CScreenSinglePlayer::OnApplicationShutDown() { m_cUIManager.Unload(); }

void CScreenSinglePlayer::OnActivated() {
    PlatformLog("Single-player party screen: shown in mode %d", m_nPartyMode);
    UpdateCursorShape();
    if (m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_MAIN) != nullptr && m_lOpenPopups.IsEmpty()) {
        UpdateMainPanel();
    }
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenSinglePlayer::OnDeactivated() { DropFocus(); }

void CScreenSinglePlayer::DropFocus() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) m_cUIManager.ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Input

void CScreenSinglePlayer::OnMouseMove(int x, int y) { m_cUIManager.OnMouseMove(x, y); }

void CScreenSinglePlayer::OnLButtonDblClk(int x, int y) { m_cUIManager.OnLButtonDblClk(x, y); }

void CScreenSinglePlayer::OnLButtonDown(int x, int y) {
    SetPointerPressed(TRUE);
    m_cUIManager.OnLButtonDown(x, y);
}

void CScreenSinglePlayer::OnLButtonUp(int x, int y) {
    SetPointerPressed(FALSE);
    m_cUIManager.OnLButtonUp(x, y);
}

void CScreenSinglePlayer::OnRButtonDown(int x, int y) {
    SetPointerPressed(TRUE);
    m_cUIManager.OnRButtonDown(x, y);
}

void CScreenSinglePlayer::OnRButtonUp(int x, int y) {
    SetPointerPressed(FALSE);
    m_cUIManager.OnRButtonUp(x, y);
}

void CScreenSinglePlayer::OnKeyDown(SHORT nKeysFlags) {
    if (nKeysFlags > CSCREENSINGLEPLAYER_KEYS) nKeysFlags = CSCREENSINGLEPLAYER_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aPressedKeys[i];
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        switch (nKey) {
            case VK_TAB:
                m_cUIManager.ForceToolTip();
                break;
            case VK_RETURN:
                if (GetTopPopup() != nullptr) {
                    OnDonePopup();
                } else {
                    StartGame();
                }
                break;
            case VK_ESCAPE:
                if (GetTopPopup() != nullptr) {
                    OnCancelPopup();
                } else {
                    OnCancelButtonClick();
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

void CScreenSinglePlayer::UpdateScreen() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_MAIN) == nullptr) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        CUIPanel* pTop = GetTopPopup();
        if (m_nPartyMode == 2) {
            CScreenWorld* pWorld = g_pKestraTalvik->GetScreenWorld();
            if (pWorld != nullptr) pWorld->AsynchronousUpdate(FALSE);
        } else if (m_nPartyMode == 1) {
            m_bGameLoadedShown = cSettings.m_bGameLoaded;
        }
        if (pTop == nullptr) {
            UpdateMainPanel();
        } else {
            UpdatePopupPanel(pTop->m_nID);
        }
        if (g_pKestraTalvik->cNetwork.GetSessionOpen() && m_nPartyMode == 2 && cSettings.m_bCharacterArbitration) {
            if (g_pKestraTalvik->cNetwork.GetSessionHosting()) pGame->StoreLeaderAreaInSettings();
            m_nPartyMode = 1;
            UpdateStatusText(1);
        }
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenSinglePlayer::RenderScreen() { RenderPanels(); }

// ---------------------------------------------------------------------------
// Status lines

void CScreenSinglePlayer::AppendStatus(LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_MAIN);
    if (pPanel == nullptr) return;
    CUIControlTextDisplay* pText =
        dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(CSCREENSINGLEPLAYER_CONTROL_STATUS));
    if (pText == nullptr) return;
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
    pText->ScrollToBottom();
}

void CScreenSinglePlayer::UpdateStatusText(int nMode) {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    if (cSettings.m_bJoined) AppendStatus(10314);
    if (nMode == 1) {
        m_bGameLoadedShown = cSettings.m_bGameLoaded;
        if (!cSettings.m_bGameLoaded) AppendStatus(11547);
    }
}

// ---------------------------------------------------------------------------
// Pop-ups

CUIPanel* CScreenSinglePlayer::GetTopPopup() {
    return m_lOpenPopups.IsEmpty() ? nullptr : static_cast<CUIPanel*>(m_lOpenPopups.GetTail());
}

CUIPanel* CScreenSinglePlayer::GetTopPanel() {
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? pTop : m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_MAIN);
}

void CScreenSinglePlayer::ShowPopupPanel(DWORD nPanel, BOOL bShow) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) return;
    pPanel->SetActive(bShow);
    pPanel->SetInactiveRender(bShow);
    if (bShow) {
        pPanel->InvalidateRect(nullptr);
    } else {
        m_cUIManager.InvalidateRect(nullptr);
    }
}

void CScreenSinglePlayer::EnablePopupPanel(DWORD nPanel, BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel != nullptr) pPanel->SetEnabled(bEnable);
}

void CScreenSinglePlayer::EnableMainPanel(BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_MAIN);
    if (pPanel == nullptr) return;
    pPanel->SetEnabled(bEnable);
    // The margin panels only matter beside a layout narrower than the display.
    const int nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    if (g_nScreenWidth / nScale != 640) {
        for (LONG nMargin = -5; nMargin <= -2; nMargin++) {
            CUIPanel* pMargin = m_cUIManager.GetPanel(static_cast<DWORD>(nMargin));
            if (pMargin != nullptr) pMargin->SetEnabled(bEnable);
        }
    }
    if (bEnable) {
        PlayGuiSound(CResRef("GAM_04"));
        UpdateMainPanel();
    }
}

void CScreenSinglePlayer::OpenPopup(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        PlatformLog("Single-player party screen: the layout has no pop-up panel %u", static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    CUIPanel* pBelow = GetTopPopup();
    if (pBelow != nullptr) {
        pBelow->SetEnabled(FALSE);
    } else {
        EnableMainPanel(FALSE);
    }
    m_lOpenPopups.AddTail(pPanel);
    ResetPopupPanel(nPanel);
    ShowPopupPanel(nPanel, TRUE);
    PlayGuiSound(CResRef("GAM_03"));
    pPanel->SetEnabled(TRUE);
}

void CScreenSinglePlayer::ClosePopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_lOpenPopups.IsEmpty()) return;
    DropFocus();
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lOpenPopups.RemoveTail());
    ShowPopupPanel(pPanel->m_nID, FALSE);
    CUIPanel* pBelow = GetTopPopup();
    if (pBelow != nullptr) {
        ShowPopupPanel(pBelow->m_nID, TRUE);
        PlayGuiSound(CResRef("GAM_03"));
        pBelow->SetEnabled(TRUE);
    } else {
        EnableMainPanel(TRUE);
    }
}

void CScreenSinglePlayer::CloseAllPopups() {
    while (!m_lOpenPopups.IsEmpty()) OnCancelPopup();
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_nSavedMusicSection = g_pKestraTalvik->cSoundMixer.GetMusicPlayingSection();
        g_pKestraTalvik->m_nSavedMusicPosition = g_pKestraTalvik->cSoundMixer.GetMusicPlayingPosition();
    }
}

void CScreenSinglePlayer::ResetPopupPanel(DWORD nPanel) {
    switch (nPanel) {
        case CSCREENSINGLEPLAYER_PANEL_CHARACTER:
            UpdateCharacterPanel();
            break;
        case CSCREENSINGLEPLAYER_PANEL_SHEET:
            ResetCharacterSheet();
            break;
        case CSCREENSINGLEPLAYER_PANEL_MESSAGE:
        case CSCREENSINGLEPLAYER_PANEL_NOTICE:
        case CSCREENSINGLEPLAYER_PANEL_QUESTION:
            ResetErrorPanel(m_cUIManager.GetPanel(nPanel));
            break;
        default:
            break;
    }
}

void CScreenSinglePlayer::UpdatePopupPanel(DWORD nPanel) {
    if (nPanel == CSCREENSINGLEPLAYER_PANEL_CHARACTER) UpdateCharacterPanel();
}

void CScreenSinglePlayer::OnDonePopup() {
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr) return;
    switch (pTop->m_nID) {
        case CSCREENSINGLEPLAYER_PANEL_MESSAGE:
        case CSCREENSINGLEPLAYER_PANEL_QUESTION:
            OnErrorButtonClick(0);
            break;
        case CSCREENSINGLEPLAYER_PANEL_NOTICE:
            break;
        default:
            ClosePopup();
            break;
    }
}

void CScreenSinglePlayer::OnCancelPopup() {
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr) return;
    switch (pTop->m_nID) {
        case CSCREENSINGLEPLAYER_PANEL_QUESTION:
            OnErrorButtonClick(1);
            break;
        case CSCREENSINGLEPLAYER_PANEL_NOTICE:
            // The notice stays until the wait it stands for is over.
            break;
        default:
            ClosePopup();
            break;
    }
}

void CScreenSinglePlayer::SetErrorButtonText(int nButton, LONG nStrRef) {
    TK_ASSERT_MSG(0 <= nButton && nButton < CSCREENSINGLEPLAYER_ERROR_BUTTONS,
                  "0 <= nButton && nButton < CSCREENMULTIPLAYER_ERROR_BUTTONS");
    m_strErrorButtonText[nButton] = nStrRef;
}

LONG CScreenSinglePlayer::GetErrorButtonText(int nButton) {
    TK_ASSERT_MSG(0 <= nButton && nButton < CSCREENSINGLEPLAYER_ERROR_BUTTONS,
                  "0 <= nButton && nButton < CSCREENMULTIPLAYER_ERROR_BUTTONS");
    return m_strErrorButtonText[nButton];
}

void CScreenSinglePlayer::ResetErrorPanel(CUIPanel* pPanel) {
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    switch (pPanel->m_nID) {
        case CSCREENSINGLEPLAYER_PANEL_MESSAGE:
            m_nNumErrorButtons = 1;
            break;
        case CSCREENSINGLEPLAYER_PANEL_NOTICE:
            m_nNumErrorButtons = 0;
            break;
        case CSCREENSINGLEPLAYER_PANEL_QUESTION:
            m_nNumErrorButtons = 2;
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            return;
    }
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0));
    if (pText != nullptr) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(m_strErrorText)));
    }
    for (int n = 0; n < m_nNumErrorButtons; n++) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(n + 1)));
        if (pButton != nullptr) pButton->SetText(FetchString(m_strErrorButtonText[n]));
    }
}

void CScreenSinglePlayer::OnErrorButtonClick(int nButton) {
    TK_ASSERT_MSG(0 <= nButton && nButton < CSCREENSINGLEPLAYER_ERROR_BUTTONS,
                  "0 <= nButton && nButton < CSCREENMULTIPLAYER_ERROR_BUTTONS");
    BOOL bLeave = FALSE;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        switch (m_nErrorState) {
            case CSCREENSINGLEPLAYER_ERROR_MESSAGE:
                if (nButton == 0) ClosePopup();
                break;
            case CSCREENSINGLEPLAYER_ERROR_REFORM_PARTY:
                if (nButton == 0) StartPartyFormation();
                if (nButton <= 1) ClosePopup();
                break;
            case CSCREENSINGLEPLAYER_ERROR_LEAVE:
                if (nButton <= 1) ClosePopup();
                bLeave = nButton == 0;
                break;
            default:
                break;
        }
    }
    if (bLeave) LeaveSession();
}

void CScreenSinglePlayer::OnCancelButtonClick() {
    switch (m_nPartyMode) {
        case 1:
            break;
        case 2:
            SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD));
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            break;
    }
}

void CScreenSinglePlayer::OnLeaveButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nErrorState = CSCREENSINGLEPLAYER_ERROR_LEAVE;
    m_strErrorText = 11329;
    SetErrorButtonText(0, 13906);
    SetErrorButtonText(1, 13727);
    OpenPopup(CSCREENSINGLEPLAYER_PANEL_QUESTION);
}

void CScreenSinglePlayer::LeaveSession() {
    CScreenStart* pStart = static_cast<CScreenStart*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_START));
    if (pStart != nullptr) {
        pStart->m_nMenuPage = 0;
        SelectScreen(pStart);
    }
    g_pKestraTalvik->cNetwork.CloseSession(TRUE);
}
