/*
 * Runs the start menu, with its start-up movies, menu song and pop-ups, whose answers lead to
 * quitting, hosting a game or joining a session. UpdateScreen advances that state, while
 * RenderScreen does the steps kept for the main thread: the shutdown, the provider list and the
 * display mode switch. m_lOpenPopups holds the open panels in order; OpenPopup disables the one
 * beneath and ClosePopup enables it again. Messages share one error state and one set of texts,
 * which have to be set before OpenPopup fills the panel from them, and OnErrorButtonClick later
 * acts on that state.
 */
#include "screens/VntScreenConnection.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinMessages.h"
#include "WinRandom.h"
#include "WinTime.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/SaveGameSlot.h"
#include "screens/KestraProjector.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// The new-game kind of the expansion's start, which may take a ready party.
constexpr int GAME_KIND_EXPANSION = 2;

// The pop-up panels, hidden until they are opened.
const DWORD s_aPopups[] = {1, 3, 4, 6, 7, 8, 11, 5, 12, 21, 19, 20, 22, 23, 24, 25};

const int MENU_SONG = 1;
const int MENU_SONG_TRANSITION = 2;

}  // namespace

// Starts with no protocol, so OnGameTypeDone treats the player as alone until one is chosen, and
// with game kind 1, which OpenPopup sets again each time the kind pop-up opens.
CScreenConnection::CScreenConnection()
    : m_bStartPending(FALSE),
      m_bFirstUpdate(TRUE),
      m_nMenuMusicState(0),
      m_nStartMode(0),
      m_nStartTime(0),
      m_aKeysFlags{},
      m_lOpenPopups(10),
      m_nErrorState(0),
      m_strErrorText(-1),
      m_nNumErrorButtons(0),
      m_strErrorButtonText{-1, -1},
      m_bQuitConfirmed(FALSE),
      m_bPlayEnding(FALSE),
      m_strVersionText(-1),
      m_nProtocol(CSCREENCONNECTION_PROTOCOL_NONE),
      m_nModemAddress(-1),
      m_nSerialPort(1),
      m_nSerialBaudRate(38400),
      m_bAllowInput(TRUE),
      m_bFirstActivation(TRUE),
      m_nSessionIndex(-1),
      m_bReleaseConnection(FALSE),
      m_bJoinRequested(0),
      m_bJoinDone(0),
      m_nJoinOp(0),
      m_nJoinError(0),
      m_bJoinResult(0),
      m_bConnectPending(0),
      m_bConnectModeSwitched(0),
      m_bConnectExclusive(0),
      m_nConnectOp(0),
      m_nConnectPhase(0),
      m_bLoadGame(FALSE),
      m_nGameType(1) {
    // The many keys are there so that the pop-ups' fields take typing.
    const int nKeys = FillWatchedKeys(m_aKeys, StandardKeyDelay);
    // OnKeyDown caps its count at this same constant, so the number of watched keys has to agree
    // with it.
    TK_ASSERT(nKeys == CSCREENCONNECTION_KEYS);
    SelectVideoMode(0);
}

CScreenConnection::~CScreenConnection() {}

void CScreenConnection::PrepareStart(int nMode) {
    // Only notes the request, its mode and the time at which it was made; nothing is started here.
    m_bStartPending = TRUE;
    m_nStartMode = nMode;
    m_nStartTime = GetTickCount();
}

void CScreenConnection::OnThreadsStarted() {
    LoadCentredLayout(CResRef("GUICONN"));
    // A panel that the layout does not have is passed over, so the list may name more than are
    // there.
    for (DWORD nPanel : s_aPopups) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel != nullptr) pPanel->SetActive(FALSE);
    }
}

void CScreenConnection::OnApplicationShutDown() { m_cUIManager.Unload(); }

void CScreenConnection::OnActivated() {
    if (m_bFirstActivation) {
        // The main thread's dice start afresh where play starts: from a
        // named seed again, or from the clock now, with one number drawn.
        BOOL bNamed = FALSE;
        const unsigned nSeed = CTalvik::ChooseRandomSeed(bNamed);
        CTalvik::LogRandomSeed(nSeed, bNamed, "the main thread");
        WinSrand(nSeed);
        WinRand();
        // Cleared before the space check, so neither the seeding nor the check is repeated on a
        // later activation, even when the check fails.
        m_bFirstActivation = FALSE;
        // A failed check ends the activation here, before the cursor, the music and any movie, and
        // leaves m_bFirstStart as it was.
        if (!CheckStartUpSpace()) return;
    }
    CString sMovie;
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bFirstStart) {
        // Cleared as it is read, so the movie from the command line is looked for once and not
        // again when the movie screen returns here.
        g_pKestraTalvik->m_bFirstStart = 0;
        PlatformLog("Connection screen: first start");
        // "+movie NAME" on the command line plays that movie first; the
        // movie screen comes back here when it ends.
        sMovie = CKestraProjector::MovieFromCommandLine(g_pKestraTalvik->m_sCommandLine);
    }
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, TRUE);
    }
    m_cUIManager.InvalidateRect(nullptr);
    // On the very first call this only moves the music state from 0 to 1, so no song begins before
    // the movies.
    UpdateMenuMusic();
    CKestraProjector* pProjector =
        g_pKestraTalvik != nullptr ? static_cast<CKestraProjector*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR))
                                   : nullptr;
    // Left to the end, so the activation is complete before the movie screen takes over.
    if (!sMovie.IsEmpty() && pProjector != nullptr) pProjector->PlayMovie(sMovie);
}

// The logo from its own archive, then the opening movie from whichever
// archive of it the installation has; nothing when neither archive is there.
BOOL CScreenConnection::PlayStartUpMovies() {
    CKestraProjector* pProjector =
        g_pKestraTalvik != nullptr ? static_cast<CKestraProjector*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR))
                                   : nullptr;
    if (pProjector == nullptr) return FALSE;
    // Answers whether an aliased name leads to a real file. A name that cannot be resolved or a
    // directory counts as missing.
    auto Exists = [](const char* szAliased) {
        CString sPath;
        if (!g_pKestraTalvik->m_lAliases.ResolveFileName(szAliased, sPath)) return FALSE;
        const DWORD nAttributes = GetFileAttributesA(sPath);
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // requires.
        return static_cast<BOOL>(nAttributes != INVALID_FILE_ATTRIBUTES && !(nAttributes & FILE_ATTRIBUTE_DIRECTORY));
    };
    const BOOL bLogo = Exists("hd0:\\data\\MVEfileL.duv");
    if (bLogo) {
        pProjector->PlayMovie("OXNLOGO");
        // Looked for only when the logo is there, because it is queued behind the logo and does
        // not start a showing of its own.
        if (Exists("hd0:\\data\\eMOVPLMQ.duv")) pProjector->QueueMovie("PLMQ");
    }
    // The second place is tried only when the first has no such file.
    const BOOL bIntro = Exists("hd0:\\data\\MVEfile1.duv") || Exists("cd2:\\data\\MVEfile1.duv");
    if (bIntro) {
        if (bLogo) {
            // The first movie has to be started with PlayMovie and later ones queued behind it.
            // With the logo present the intro is queued; without it the intro is the first and is
            // played directly.
            pProjector->QueueMovie("INTRO");
        } else {
            pProjector->PlayMovie("INTRO");
        }
    }
    // FALSE tells UpdateScreen that no movie will bring the screen back, so it has to see to the
    // music itself.
    return bLogo || bIntro;
}

// Activations come on the update thread (screen changes) and on the main
// thread (the program coming back to the foreground): each step of the
// state is taken whole, and a song started twice is started once.
void CScreenConnection::UpdateMenuMusic() {
    if (g_pKestraTalvik == nullptr) return;
    CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
    // State 0 is before the first call, 1 means that the song is due and 2 that it has been
    // started. One call makes at most one step: the first activation goes from 0 to 1, and the
    // next call goes from 1 to 2 and starts the song.
    int nState = m_nMenuMusicState;
    if (nState == 0) {
        m_nMenuMusicState.compare_exchange_strong(nState, 1);
    } else if (nState == 1) {
        // Of two threads that both read 1, only one can make the exchange to 2, and that one
        // starts the song.
        if (m_nMenuMusicState.compare_exchange_strong(nState, 2)) cMixer.StartSong(MENU_SONG, MENU_SONG_TRANSITION);
    } else if (cMixer.GetMusicPlayingSong() != MENU_SONG && cMixer.GetCurrentSong() != MENU_SONG) {
        // The song is neither playing nor current, so it becomes due again; the call after this
        // one starts it.
        m_nMenuMusicState.compare_exchange_strong(nState, 1);
    }
}

// ---------------------------------------------------------------------------
// Input

void CScreenConnection::OnKeyDown(SHORT nKeysFlags) {
    // No input while a network operation is under way.
    if (m_bConnectPending) return;
    // The count is capped to the size of the key array before it is used to read from it.
    if (nKeysFlags > CSCREENCONNECTION_KEYS) nKeysFlags = CSCREENCONNECTION_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        BYTE nKey = m_aKeysFlags[i];
        if (nKey == VK_ESCAPE) {
            // Escape and Return belong to the pop-ups and are not passed on to the controls, even
            // when no pop-up is open.
            if (!m_lOpenPopups.IsEmpty()) OnCancelPopup();
            continue;
        }
        if (nKey == VK_RETURN) {
            if (!m_lOpenPopups.IsEmpty()) OnDonePopup();
            continue;
        }
        // A key that the controls take, such as typing in a field, goes no further, so Tab and the
        // screenshot key act only when nothing else wanted them.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_SNAPSHOT && m_pVidMode != nullptr) {
            m_pVidMode->RequestScreenShot();
        }
    }
}

// The first update plays the start-up movies, after which the screen comes
// back and starts the menu song. While no movie can be played, the menu
// song starts here instead of after them.
void CScreenConnection::UpdateScreen() {
    if (m_bFirstUpdate) {
        // Cleared before the movies start, so the updates after their return do not play them
        // again.
        m_bFirstUpdate = FALSE;
        if (!PlayStartUpMovies()) UpdateMenuMusic();
    }
    TakeJoinResult();
    // When this answers TRUE the rest of the update is left for a later one, including the session
    // list and the mouse.
    if (TakeConnectOp()) return;
    RefreshSessionList();
    StartCommandLineSession();
    // With no provider chosen the menu stands for single play: the reserved
    // provider without a transport.
    if (m_bProvidersListed && g_pKestraTalvik != nullptr && Network()->m_nServiceProvider == -1) {
        Network()->SelectServiceProvider(0);
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenConnection::RenderScreen() {
    if (m_bQuitConfirmed) {
        PlatformLog("Connection screen: quitting");
        // OnErrorButtonClick only sets the flag; the shutdown itself is made here, on the main
        // thread, and nothing more is drawn.
        if (g_pTalvik != nullptr) g_pTalvik->ShutDown(-1, nullptr, nullptr);
        return;
    }
    RunPendingNetworkCalls();
    // The provider list may ask the session service's own windows, so it is
    // made here on the main thread, once.
    if (!m_bProvidersListed && g_pKestraTalvik != nullptr) {
        if (!Network()->EnumerateServiceProviders()) {
            PlatformLog("Connection screen: the session service lists no providers");
        }
        // Set even when the listing fails, so it is tried once and not in every frame.
        m_bProvidersListed = TRUE;
    }
    // A pending operation first leaves or takes back exclusive full screen,
    // and draws nothing in that frame.
    if (m_bConnectPending && !m_bConnectModeSwitched) {
        // The mode is switched once per operation: the flag set next lets the following frames
        // draw normally while the operation is still pending.
        if (g_pTalvik != nullptr) g_pTalvik->cVideo.SetExclusiveMode(m_bConnectExclusive);
        m_bConnectModeSwitched = 1;
        return;
    }
    RenderPanels();
}

void CScreenConnection::DropFocus() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Only a keyboard capture is given up, so a field stops taking typing while any other kind of
    // capture is left alone.
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) m_cUIManager.ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Quitting

void CScreenConnection::OnQuitButtonClick() {
    PlatformLog("Connection screen: asking whether to quit");
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The state and all the texts are set before the pop-up opens, because opening it fills the
    // panel from them. Button 0 confirms and button 1 only closes.
    m_nErrorState = CSCREENCONNECTION_ERROR_QUIT;
    m_strErrorText = 19532;
    SetErrorButtonText(0, 15417);
    SetErrorButtonText(1, 13727);
    OpenPopup(CSCREENCONNECTION_PANEL_QUESTION);
}

// ---------------------------------------------------------------------------
// Pop-ups

LONG CScreenConnection::GetTopPopup() {
    // Panel numbers are not negative, so -1 can stand for no open pop-up.
    if (m_lOpenPopups.IsEmpty()) return -1;
    return static_cast<LONG>(static_cast<CUIPanel*>(m_lOpenPopups.GetTail())->m_nID);
}

void CScreenConnection::ShowPopupPanel(CUIPanel* pPanel, BOOL bShow) { ShowPopupOver(pPanel, bShow, POPUP_UNDER_SCREEN); }

void CScreenConnection::OpenPopup(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    // Nothing has been changed yet, so a missing panel leaves the stack and the panel below as
    // they were.
    if (pPanel == nullptr) {
        PlatformLog("Connection screen: the layout has no pop-up panel %u", static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    // Looked up before the new panel is added, since afterwards the tail would be the new panel
    // itself. With an empty stack it is the main panel that loses the input.
    CUIPanel* pBelow = m_lOpenPopups.IsEmpty() ? m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_MAIN)
                                               : static_cast<CUIPanel*>(m_lOpenPopups.GetTail());
    if (pBelow != nullptr) pBelow->SetEnabled(FALSE);
    m_lOpenPopups.AddTail(pPanel);
    PlatformLog("Connection screen: pop-up %u shown", static_cast<unsigned>(nPanel));
    // The kind pop-up opens with the first kind each time, whatever was chosen before.
    if (nPanel == CSCREENCONNECTION_PANEL_GAME_KIND) SetGameType(1);
    if (nPanel == CSCREENCONNECTION_PANEL_WAIT || nPanel == CSCREENCONNECTION_PANEL_MESSAGE ||
        nPanel == CSCREENCONNECTION_PANEL_QUESTION) {
        ResetErrorPanel(pPanel);
    } else if (nPanel == CSCREENCONNECTION_PANEL_VERSION) {
        ResetVersionPopup(pPanel);
    } else if (nPanel == CSCREENCONNECTION_PANEL_PROTOCOL) {
        ResetProtocolPopup();
        UpdateProtocolPopup();
    } else if (nPanel == CSCREENCONNECTION_PANEL_TCPIP) {
        ResetTcpIpPopup();
        UpdateTcpIpPopup();
    } else if (nPanel == CSCREENCONNECTION_PANEL_READY_PARTY) {
        ResetReadyPartyPopup(pPanel);
    } else {
        FillFieldsFromCommandLine(pPanel);
        // The session pop-ups say what they ask for.
        if (nPanel == CSCREENCONNECTION_PANEL_HOST) SetPopupText(nPanel, 13, 11320);
        if (nPanel == CSCREENCONNECTION_PANEL_SESSIONS) {
            ResetSessionsPopup();
            SetPopupText(nPanel, 5, 11321);
            UpdateSessionsPopup();
        }
    }
    // The panel is filled first and shown afterwards, so its old contents do not appear.
    ShowPopupPanel(pPanel, TRUE);
    pPanel->SetEnabled(TRUE);
}

// Undoes one OpenPopup: the top panel is hidden and the one below, or the main panel when none is
// left, is enabled again. With nothing open it does nothing.
void CScreenConnection::ClosePopup() {
    if (m_lOpenPopups.IsEmpty()) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lOpenPopups.RemoveTail());
    ShowPopupPanel(pPanel, FALSE);
    CUIPanel* pBelow = m_lOpenPopups.IsEmpty() ? m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_MAIN)
                                               : static_cast<CUIPanel*>(m_lOpenPopups.GetTail());
    if (pBelow != nullptr) pBelow->SetEnabled(TRUE);
}

void CScreenConnection::ClosePopups() {
    while (!m_lOpenPopups.IsEmpty()) ClosePopup();
}

void CScreenConnection::OnCancelPopup() {
    LONG nTop = GetTopPopup();
    // The wait message stays until its wait is over.
    if (nTop == -1 || nTop == CSCREENCONNECTION_PANEL_WAIT) return;
    // nTop was read before this, because after closing it would name the panel underneath.
    ClosePopup();
    if (nTop == CSCREENCONNECTION_PANEL_TCPIP || nTop == CSCREENCONNECTION_PANEL_SESSIONS) StopSessionSearch();
    // A session given up before it opened the load screen leaves no notice
    // for a later one.
    if (nTop == CSCREENCONNECTION_PANEL_HOST) {
        if (CVntGame* pGame = Game()) pGame->m_bShowLoadNotice = 0;
    }
}

// Pop-ups with work to do go to their own handler, which decides whether to close them. The rest
// simply close.
void CScreenConnection::OnDonePopup() {
    LONG nTop = GetTopPopup();
    if (nTop == CSCREENCONNECTION_PANEL_GAME_KIND) {
        OnGameTypeDone();
        return;
    }
    if (nTop == CSCREENCONNECTION_PANEL_PLAYER_NAME) {
        OnJoinPlayerNameDone();
        return;
    }
    if (nTop == CSCREENCONNECTION_PANEL_PROTOCOL) {
        OnProtocolDone();
        return;
    }
    if (nTop == CSCREENCONNECTION_PANEL_TCPIP) {
        OnTcpIpJoinDone();
        return;
    }
    if (nTop == CSCREENCONNECTION_PANEL_PASSWORD) {
        OnJoinPasswordDone();
        return;
    }
    if (nTop == CSCREENCONNECTION_PANEL_WAIT || nTop == CSCREENCONNECTION_PANEL_MESSAGE ||
        nTop == CSCREENCONNECTION_PANEL_QUESTION) {
        // Done stands for the first button, so on the quit question it confirms. On the wait
        // message, whose state is neither of the two questions, it goes the same way as on a plain
        // message.
        OnErrorButtonClick(0);
    } else if (nTop != -1) {
        ClosePopup();
    }
}

void CScreenConnection::ResetErrorPanel(CUIPanel* pPanel) {
    switch (pPanel->m_nID) {
        case CSCREENCONNECTION_PANEL_WAIT:
            // The wait message has no buttons, so the loop below sets no text on it.
            m_nNumErrorButtons = 0;
            break;
        case CSCREENCONNECTION_PANEL_MESSAGE:
            m_nNumErrorButtons = 1;
            break;
        default:
            m_nNumErrorButtons = 2;
            break;
    }
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0));
    if (pText != nullptr) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(m_strErrorText)));
    }
    // Control 0 is the text, so button n of the panel shows text n - 1: controls 1 and 2 take
    // texts 0 and 1.
    for (int n = 1; n <= m_nNumErrorButtons; n++) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(n)));
        if (pButton != nullptr) pButton->SetText(FetchString(GetErrorButtonText(n - 1)));
    }
}

void CScreenConnection::SetErrorButtonText(int nButton, LONG nStrRef) {
    // An index outside the array is ignored here and reads as -1 in GetErrorButtonText, so neither
    // reaches past its end.
    if (nButton >= 0 && nButton < CSCREENCONNECTION_ERROR_BUTTONS) m_strErrorButtonText[nButton] = nStrRef;
}

LONG CScreenConnection::GetErrorButtonText(int nButton) {
    return nButton >= 0 && nButton < CSCREENCONNECTION_ERROR_BUTTONS ? m_strErrorButtonText[nButton] : -1;
}

void CScreenConnection::OnErrorButtonClick(int nButton) {
    if (nButton != 0 && nButton != 1) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_nErrorState == CSCREENCONNECTION_ERROR_QUIT) {
        ClosePopup();
        if (nButton == 0) {
            DropFocus();
            // Only marks the decision; RenderScreen sees the flag in its next frame and shuts the
            // program down.
            m_bQuitConfirmed = TRUE;
        }
        return;
    }
    if (m_nErrorState == CSCREENCONNECTION_ERROR_JOIN_QUESTION) {
        ClosePopup();
        // The question is closed first, so whatever the join opens next lies on the panel that was
        // under it.
        if (nButton == 0) ContinueJoin();
        return;
    }
    // The other messages only close.
    if (nButton == 0) ClosePopup();
}

void CScreenConnection::ResetVersionPopup(CUIPanel* pPanel) {
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0));
    if (pText == nullptr) return;
    // Emptied first, because the text area would otherwise keep the message of an earlier
    // mismatch.
    pText->RemoveAll();
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(m_strVersionText)));
}

// The movies play with the movie player; the request waits for it here.
void CScreenConnection::SetPlayEnding() { m_bPlayEnding = TRUE; }

void CScreenConnection::ForgetLoadGame() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_bLoadGame = FALSE;
}

void CScreenConnection::ShowSessionEndMessage() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CKestraMessage* pLayer = MessageLayer();
    // A version mismatch has a pop-up of its own that tells both values; any other end of a
    // session gets the general message.
    if (pLayer != nullptr && pLayer->m_bVersionMismatch) {
        ShowVersionMismatch();
        // The mismatch is used up once shown, so the next session that ends is not reported as
        // another one.
        pLayer->m_bVersionMismatch = 0;
        return;
    }
    ShowErrorMessage(10803);
}

void CScreenConnection::ShowErrorMessage(LONG nStrRef, int nErrorState) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Sets the state before opening, as OnErrorButtonClick decides by it what the answer does.
    // Only button 0 gets a text, since the message panel has one button.
    m_nErrorState = nErrorState;
    m_strErrorText = nStrRef;
    SetErrorButtonText(0, 11973);
    OpenPopup(CSCREENCONNECTION_PANEL_MESSAGE);
}

void CScreenConnection::ShowLostGame(LONG nStrRef) {
    CVntGame* pGame = Game();
    // The game is dropped and this screen selected before the message opens, so the message
    // appears on the menu and not over a game that is gone.
    if (pGame != nullptr) pGame->DestroyGame(FALSE, FALSE);
    SelectScreen(this);
    ShowErrorMessage(nStrRef);
}

void CScreenConnection::ShowLoadFailed(const CString& sSaveFolder, BOOL bGameLost) {
    if (g_pKestraTalvik == nullptr) return;
    CString sName;
    LONG nNumber = 0;
    // The name shown to the player is taken out of the folder name; the number parsed with it is
    // not used here.
    CSaveGameSlot::ParseFolderName(sSaveFolder, sName, nNumber);
    // Set before the message opens, because the text that names the save is fetched while the
    // panel is being filled.
    g_pKestraTalvik->m_cTlkTable.SetToken("SAVEGAMENAME", sName);
    if (bGameLost) {
        ShowLostGame(STRREF_LOAD_FAILED_NAMED);
    } else {
        ShowErrorMessage(STRREF_LOAD_FAILED_NAMED);
    }
}

void CScreenConnection::ShowVersionMismatch() {
    if (g_pKestraTalvik == nullptr) return;
    CKestraMessage* pLayer = MessageLayer();
    // The remote value is shown as the server's and the local one as the client's. Both tokens
    // have to be set before OpenPopup, which fetches the text.
    g_pKestraTalvik->m_cTlkTable.SetToken("SERVERVERSION", pLayer->m_sMismatchRemoteValue);
    g_pKestraTalvik->m_cTlkTable.SetToken("CLIENTVERSION", pLayer->m_sMismatchLocalValue);
    switch (pLayer->m_nVersionMismatchKind) {
        case CKestraMessage::MISMATCH_VERSION:
            m_strVersionText = 11830;
            break;
        case CKestraMessage::MISMATCH_RESERVED:
            m_strVersionText = 11832;
            break;
        case CKestraMessage::MISMATCH_FRAME_RATE:
            m_strVersionText = 1614;
            break;
        default:
            // An unknown kind clears the reference, so the text of an earlier mismatch is not
            // shown again.
            m_strVersionText = -1;
            break;
    }
    OpenPopup(CSCREENCONNECTION_PANEL_VERSION);
}

// ---------------------------------------------------------------------------
// The new-game pop-up

void CScreenConnection::SetGameType(int nGameType) {
    // The kinds run from 1 to 3, and the text index and the toggles below are worked out from the
    // number, so any other value is refused before it is stored.
    if (nGameType < 1 || nGameType > 3) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nGameType = nGameType;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_GAME_KIND);
    if (pPanel == nullptr) return;
    static const LONG s_aTexts[] = {24870, 24872, 24874};
    if (CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3))) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(s_aTexts[nGameType - 1])));
    }
    for (DWORD nToggle = 4; nToggle <= 6; nToggle++) {
        CUIControlButtonToggle* p = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(nToggle));
        // Toggles 4 to 6 stand for kinds 1 to 3, so for kind 2 toggle 5 is selected and the other
        // two are cleared.
        if (p != nullptr) p->SetSelected(static_cast<int>(nToggle) - 3 == nGameType);
    }
}

void CScreenConnection::OnGameTypeDone() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const BOOL bLoad = m_nGameType == 3;
    {
        // The inner block ends the lock before HostLoadedGame or HostNewGame is called, so neither
        // runs with this lock still held.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        m_bLoadGame = bLoad;
        // The saved game's road opens the load screen with its notice, which
        // tells a player who finds the list empty that nothing was saved yet.
        pGame->m_bShowLoadNotice = bLoad ? 1 : 0;
        pGame->m_bExpansionStart = m_nGameType == GAME_KIND_EXPANSION ? 1 : 0;
        pGame->m_bExpansionStartChosen = 0;
        // With a protocol chosen the game is not hosted yet: the kind pop-up gives way to the
        // session pop-up, while m_bLoadGame and the game's flags keep the choice.
        if (m_nProtocol != CSCREENCONNECTION_PROTOCOL_NONE) {
            ClosePopup();
            OpenPopup(CSCREENCONNECTION_PANEL_HOST);
            return;
        }
        // Alone, the expansion's start first asks whether the party is the
        // ready-made one.
        if (m_nGameType == GAME_KIND_EXPANSION) {
            ClosePopup();
            OpenPopup(CSCREENCONNECTION_PANEL_READY_PARTY);
            return;
        }
    }
    if (bLoad) {
        HostLoadedGame();
    } else {
        HostNewGame();
    }
}

void CScreenConnection::SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    CUIControlTextDisplay* pText =
        pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl)) : nullptr;
    // Unlike a missing string, a missing panel or control is logged and otherwise ignored, so the
    // pop-up still opens without its text.
    if (pText == nullptr) {
        PlatformLog("Connection screen: pop-up %u has no text area %u", static_cast<unsigned>(nPanel),
                    static_cast<unsigned>(nControl));
        return;
    }
    pText->RemoveAll();
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
}

void CScreenConnection::ResetReadyPartyPopup(CUIPanel* pPanel) {
    m_bPremadeCharacters = FALSE;
    CVntGame* pGame = Game();
    if (pGame != nullptr) {
        // Looks for the numbered character files and stops at the first one found, so a single
        // file is enough. If only number 3 exists, 1 and 2 give FALSE, 3 gives TRUE and the loop
        // ends.
        for (int n = 1; n <= CVNTGAME_MAX_CHARACTERS && !m_bPremadeCharacters; n++) {
            CString sFile;
            sFile.Format("%sqvr%01d.chr", static_cast<LPCSTR>(pGame->GetCharactersFolder()), n);
            const DWORD dwAttributes = GetFileAttributesA(sFile);
            m_bPremadeCharacters = dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        }
    }
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(4));
    // The two texts ask different questions, and OnReadyPartyAnswer reads the second button
    // accordingly.
    SetPopupText(CSCREENCONNECTION_PANEL_READY_PARTY, 0, m_bPremadeCharacters ? 26317 : 26318);
    for (DWORD nButton = 1; nButton <= 2; nButton++) {
        if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nButton))) p->SetEnabled(TRUE);
    }
    PlatformLog("Connection screen: the ready party is %s", m_bPremadeCharacters ? "there" : "missing");
}

// With the ready party there, answer 0 takes it and any other answer starts with a party of one's
// own. Without it, answer 0 goes on with one's own party and any other answer closes the pop-up
// and hosts nothing.
void CScreenConnection::OnReadyPartyAnswer(int nAnswer) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (nAnswer == 0) {
        pGame->m_bExpansionStartChosen = m_bPremadeCharacters ? 1 : 0;
    } else if (m_bPremadeCharacters) {
        pGame->m_bExpansionStartChosen = 0;
    } else {
        OnCancelPopup();
        return;
    }
    PlatformLog("Connection screen: the expansion's start %s", pGame->m_bExpansionStartChosen ? "with the ready party"
                                                                                                  : "with a party of one's own");
    // Reached only when the start goes ahead; m_bExpansionStartChosen has been settled by then for
    // the new game.
    HostNewGame();
}
