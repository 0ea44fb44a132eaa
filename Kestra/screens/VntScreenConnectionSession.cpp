// The connection screen's start-up checks, the protocol of the last session
// and the sessions that the command line asks for.
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinMessages.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenPartyFormation.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIPanel.h"

namespace {

// Checks that the game can start, restores the last transport, and carries hosting and joining
// through to the next screen. Network work is split into requests and later steps that share
// flags: RequestJoin, RunPendingNetworkCalls and TakeJoinResult pass a join along, while
// StartConnectOp, TakeConnectOp and RunConnectOp run an operation in two phases. HostGame either
// hosts at once or goes through those phases, and both ways end in FinishHosting. The UI lock is
// held around pop-up and screen changes but released before a new game is loaded.
CGameSettings Settings() {
    return CGameSettings(g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetIniFileName() : ".\\Quorvel.ini");
}

// Reads one number as the standard "%d" conversion does: blanks, a sign,
// at least one digit. Values past the 32-bit range are kept clamped just
// above 255, so that they are refused without overflowing.
BOOL ReadDecimal(const char* szText, int nLength, int& p, long& nValue) {
    while (p < nLength && (szText[p] == ' ' || (szText[p] >= '\t' && szText[p] <= '\r'))) p++;
    // A sign is accepted, so "+5" reads as 5 and "-0" as 0, while "-5" is read in full and then
    // refused by the caller's range check.
    BOOL bNegative = FALSE;
    if (p < nLength && (szText[p] == '+' || szText[p] == '-')) {
        bNegative = szText[p] == '-';
        p++;
    }
    if (p >= nLength || szText[p] < '0' || szText[p] > '9') return FALSE;
    nValue = 0;
    while (p < nLength && szText[p] >= '0' && szText[p] <= '9') {
        // Digits past the limit are consumed but not added, so the value ends at 999999 at most.
        // For "1000000" it reaches 100000 after six digits and the seventh is skipped; the
        // position still moves past the whole number.
        if (nValue < 100000) nValue = nValue * 10 + (szText[p] - '0');
        p++;
    }
    if (bNegative) nValue = -nValue;
    return TRUE;
}

}  // namespace

// Accepts four numbers from 0 to 255 with a dot directly after each of the first three. Blanks may
// stand before a number but not after it: "10. 0.0.1" passes and "10 .0.0.1" does not. Host names
// are refused, as they do not start with a digit that leads to four numbers.
BOOL CScreenConnection::IsValidIPAddress(const CString& sText) {
    const char* szText = sText;
    int nLength = sText.GetLength();
    int p = 0;
    for (int n = 0; n < 4; n++) {
        if (n > 0) {
            if (p >= nLength || szText[p] != '.') return FALSE;
            p++;
        }
        long nValue = 0;
        if (!ReadDecimal(szText, nLength, p, nValue)) return FALSE;
        if (nValue < 0 || nValue > 255) return FALSE;
    }
    return p == nLength;
}

// ---------------------------------------------------------------------------
// Start-up

BOOL CScreenConnection::HasRoomToStart(ULONGLONG nFreeBytes) { return nFreeBytes >= CSCREENCONNECTION_START_FREE_BYTES; }

BOOL CScreenConnection::CheckStartUpSpace() {
    if (g_pKestraTalvik == nullptr) return TRUE;
    uint64_t nFree = 0;
    // A null path asks about the disk of the current directory. The first result is the space
    // available to this user, which may be less than the disk's free total where quotas apply.
    BOOL bKnown = GetDiskFreeSpaceExA(nullptr, &nFree, nullptr, nullptr);
    // The order matters: nFree means something only when the query succeeded. Both the fixed
    // minimum and the room for the full cache are required.
    if (bKnown && HasRoomToStart(nFree) && g_pKestraTalvik->cDimm.m_cResCache.HasFullCacheSpace(nFree)) return TRUE;
    if (bKnown) {
        PlatformLog("Connection screen: %llu bytes free on the game's disk are too few to start",
                    static_cast<unsigned long long>(nFree));
    } else {
        PlatformLog("Connection screen: the free space of the game's disk is not known; not starting");
    }
    // A stop icon and one button; the close handling shows it and ends.
    g_pKestraTalvik->m_nQuitBoxType = 16;
    g_pKestraTalvik->m_strrefQuit = 10248;
    HWND hWnd = g_pKestraTalvik->m_wnd.GetSafeHwnd();
    // Posted rather than sent, so this method returns before the window closes. The icon type and
    // text must already be stored, since the close handling reads them later.
    if (hWnd != nullptr) PostMessageA(hWnd, WM_CLOSE, 0, 0);
    return FALSE;
}

BOOL CScreenConnection::CheckNetworkCache() {
    if (g_pKestraTalvik == nullptr) return TRUE;
    // No provider selected (-1) and provider 0, which means no transport, both pass: the cache
    // minimum matters for network play alone.
    if (Network()->m_nServiceProvider <= 0) return TRUE;
    if (g_pKestraTalvik->cDimm.m_cResCache.m_nCacheSize >= CSCREENCONNECTION_NETWORK_CACHE) return TRUE;
    ShowErrorMessage(20692, CSCREENCONNECTION_ERROR_MESSAGE);
    return FALSE;
}

// ---------------------------------------------------------------------------
// The last protocol

void CScreenConnection::RestoreLastProtocol() {
    m_nProtocol = CSCREENCONNECTION_PROTOCOL_NONE;
    if (g_pKestraTalvik == nullptr) return;
    CNetwork& cNetwork = *Network();
    CGameSettings cSettings = Settings();
    // A session from the command line goes over TCP/IP, protocol 2, whatever was used last; the
    // saved setting is not read in that case.
    CString sProtocol = g_pKestraTalvik->m_bCmdHost || g_pKestraTalvik->m_bCmdConnect
                            ? CString("2")
                            : cSettings.ReadText(SETTING_LAST_PROTOCOL_USED);
    // Only the first character counts.
    int nProtocol = sProtocol.IsEmpty() ? -1 : sProtocol[0] - '0';
    // A saved "0", an empty setting and an unreadable one all end here, with m_nProtocol left at
    // "none" and no provider selected.
    if (nProtocol < CSCREENCONNECTION_PROTOCOL_IPX || nProtocol > CSCREENCONNECTION_PROTOCOL_SERIAL) return;
    m_nProtocol = nProtocol;

    int nWanted = -1;
    switch (nProtocol) {
        case CSCREENCONNECTION_PROTOCOL_IPX:
            nWanted = CNetwork::PROVIDER_IPX;
            break;
        case CSCREENCONNECTION_PROTOCOL_TCPIP:
            nWanted = CNetwork::PROVIDER_TCPIP;
            break;
        case CSCREENCONNECTION_PROTOCOL_MODEM: {
            CString sModem = cSettings.ReadText(SETTING_MODEM_SELECTED);
            if (!sModem.IsEmpty()) {
                // An earlier selection is dropped before the lookup, so that a saved modem which
                // is not found does not leave a different modem selected.
                if (cNetwork.GetModemSelected()) cNetwork.ClearModemSelection();
                int nModem = cNetwork.GetModemIndex(sModem);
                if (nModem >= 0) cNetwork.SelectModem(nModem);
            } else {
                m_nProtocol = CSCREENCONNECTION_PROTOCOL_NONE;
            }
            // A modem that is no longer installed leaves protocol 3 with no
            // provider.
            if (cNetwork.GetModemSelected()) {
                m_nModemAddress = cNetwork.GetSelectedModem();
                nWanted = CNetwork::PROVIDER_MODEM;
            }
            break;
        }
        case CSCREENCONNECTION_PROTOCOL_SERIAL: {
            DWORD nPort = static_cast<DWORD>(cSettings.ReadInt(SETTING_SERIAL_PORT));
            cNetwork.SetSerialPort(nPort);
            // The port is read back to see whether it was accepted; if not, port 1 is used. The
            // baud rate below is treated alike and falls back to 38400.
            if (cNetwork.GetSerialPort() != nPort) cNetwork.SetSerialPort(1);
            DWORD nRate = static_cast<DWORD>(cSettings.ReadInt(SETTING_SERIAL_BAUD));
            cNetwork.SetSerialBaudRate(nRate);
            if (cNetwork.GetSerialBaudRate() != nRate) cNetwork.SetSerialBaudRate(38400);
            // The members take what the network layer finally holds, not what the settings said,
            // so they reflect a fallback too.
            m_nSerialPort = static_cast<int>(cNetwork.GetSerialPort());
            m_nSerialBaudRate = static_cast<int>(cNetwork.GetSerialBaudRate());
            nWanted = CNetwork::PROVIDER_SERIAL;
            break;
        }
        default:
            break;
    }
    // Reached with -1 when the saved modem could not be selected; the current provider and the
    // saved setting then stay as they are.
    if (nWanted < 0) return;
    CString sNumber;
    sNumber.Format("%d", nProtocol);
    for (int i = 0; i < cNetwork.GetServiceProviderCount(); i++) {
        int nType = -1;
        if (!cNetwork.GetServiceProviderType(i, nType) || nType != nWanted) continue;
        cNetwork.SelectServiceProvider(i);
        // The protocol is written back only when a provider of its type was found and its
        // selection was requested.
        cSettings.WriteText(SETTING_LAST_PROTOCOL_USED, sNumber);
    }
}

// Unlike RestoreLastProtocol, this stops at the first TCP/IP provider. When there is none it shows
// the error itself, so callers need only give up on FALSE.
BOOL CScreenConnection::SelectTcpIpProtocol() {
    if (g_pKestraTalvik != nullptr) {
        CNetwork& cNetwork = *Network();
        for (int i = 0; i < cNetwork.GetServiceProviderCount(); i++) {
            int nType = -1;
            if (!cNetwork.GetServiceProviderType(i, nType) || nType != CNetwork::PROVIDER_TCPIP) continue;
            cNetwork.SelectServiceProvider(i);
            m_nProtocol = CSCREENCONNECTION_PROTOCOL_TCPIP;
            Settings().WriteText(SETTING_LAST_PROTOCOL_USED, "2");
            return TRUE;
        }
    }
    ShowErrorMessage(20276, CSCREENCONNECTION_ERROR_NO_TCPIP);
    return FALSE;
}

// ---------------------------------------------------------------------------
// The command line

CString CScreenConnection::GetCommandLineAddress() {
    if (g_pKestraTalvik == nullptr) return CString();
    CString sAddress = g_pKestraTalvik->m_sCmdConnectAddress;
    sAddress.TrimLeft();
    sAddress.TrimRight();
    return sAddress;
}

void CScreenConnection::StartCommandLineHost() {
    if (g_pKestraTalvik == nullptr) return;
    if (g_pKestraTalvik->m_bCmdLocation) Settings().WriteText(SETTING_MATCHMAKER_LOCATION, g_pKestraTalvik->m_sCmdLocation);
    // Nothing is hosted yet: this picks the transport and refreshes the main panel, which then
    // leaves the host no way to change it. Input is allowed even when the selection fails, so that
    // the error message can be answered.
    if (SelectTcpIpProtocol()) UpdateMainPanel();
    m_bAllowInput = TRUE;
}

// ---------------------------------------------------------------------------
// Joining

void CScreenConnection::RequestJoin(BYTE nKind) {
    m_nJoinOp = nKind;
    m_nJoinError = 0;
    m_bJoinResult = 0;
    m_bJoinDone = 0;
    m_bJoinRequested = 1;
}

void CScreenConnection::RunPendingNetworkCalls() {
    if (g_pKestraTalvik == nullptr) return;
    CNetwork& cNetwork = *Network();
    // The release comes before the join: a connection left over from a failed attempt is dropped
    // first and cannot take a newly requested join's connection with it afterwards.
    if (m_bReleaseConnection) {
        m_bReleaseConnection = FALSE;
        cNetwork.ReleaseDirectPlay();
    }
    // Requested but not done means waiting. Once m_bJoinDone is set the join is not tried again,
    // even if this runs several times before TakeJoinResult collects the answer.
    if (m_bJoinRequested && !m_bJoinDone) {
        int nError = 0;
        BOOL bJoined = cNetwork.JoinSession(nError);
        m_nJoinError = nError;
        m_bJoinResult = bJoined ? 1 : 0;
        // Set after the error and the result, because TakeJoinResult goes by this flag when it
        // decides that they can be read.
        m_bJoinDone = 1;
    }
}

void CScreenConnection::TakeJoinResult() {
    if (!m_bJoinRequested || !m_bJoinDone) return;
    // Both flags are cleared before the result is handled, so a new join requested from within the
    // handler would not be wiped out.
    m_bJoinRequested = 0;
    m_bJoinDone = 0;
    OnJoinResult(m_nJoinOp);
}

void CScreenConnection::OnJoinResult(BYTE nKind) {
    if (nKind != CSCREENCONNECTION_JOIN_PLAIN && nKind != CSCREENCONNECTION_JOIN_PASSWORD) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The pick is used up whether or not the join worked; the player has to choose again for
    // another attempt.
    m_nSessionIndex = -1;
    if (m_bJoinResult) {
        // On a plain join there is no password pop-up open, so closing one here would take away a
        // pop-up that belongs to something else.
        if (nKind == CSCREENCONNECTION_JOIN_PASSWORD) ClosePopup();
        OpenPopup(CSCREENCONNECTION_PANEL_PLAYER_NAME);
        return;
    }
    // After the password pop-up the connection stays, for another try.
    if (nKind == CSCREENCONNECTION_JOIN_PLAIN) m_bReleaseConnection = TRUE;
    if (m_nJoinError == CSCREENCONNECTION_JOIN_BAD_PASSWORD) {
        ShowErrorMessage(18985, CSCREENCONNECTION_ERROR_PLAIN);
    } else {
        ShowErrorMessage(18986, CSCREENCONNECTION_ERROR_FAILED);
    }
}

// Makes the joined session's player and moves to the party screen. An empty name or a failed
// CreatePlayer returns with the name pop-up still open. The multiplayer settings are prepared
// before NewGame runs, and the party screen is entered after it.
void CScreenConnection::OnJoinPlayerNameDone() {
    if (Game() == nullptr) return;
    CNetwork& cNetwork = *Network();
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_PLAYER_NAME);
        CUIControlEdit* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(5)) : nullptr;
        CString sName = pEdit != nullptr ? pEdit->GetText() : CString();
        sName.TrimLeft();
        sName.TrimRight();
        if (sName.IsEmpty()) return;
        Settings().WriteText(SETTING_PLAYER_NAME, sName);
        cNetwork.SetPlayerName(sName);
        int nError = 0;
        if (!cNetwork.CreatePlayer(nError)) {
            PlatformLog("Connection screen: the player \"%s\" was not made (error %d)", static_cast<LPCSTR>(sName),
                        nError);
            // Error 3 is reported like a failed join, error 1 has a message of its own, and other
            // values share a general one.
            ShowErrorMessage(nError == 3 ? 18986 : (nError == 1 ? 18987 : 17193),
                             nError == 3 ? CSCREENCONNECTION_ERROR_FAILED : CSCREENCONNECTION_ERROR_MESSAGE);
            return;
        }
        cSettings.InitializeSettings();
        cSettings.m_bJoined = 1;
        cSettings.SetPlayerReady(cNetwork.GetLocalPlayerID(), 0, TRUE);
        ClosePopup();
    }
    // The new game loads its tables without the screen's lock.
    pGame->NewGame(1, 0);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The argument is TRUE when a transport is in use, provider 0 meaning none. If no screen comes
    // back, the current one stays.
    if (CScreenPartyFormation* pParty = CScreenPartyFormation::EnterFormation(cNetwork.m_nServiceProvider != 0)) {
        SelectScreen(pParty);
    }
}

// ---------------------------------------------------------------------------
// Hosting

// Hosting that fails used to end with nothing said; the player now learns it.
void CScreenConnection::ShowHostFailure() {
    PlatformLog("Connection screen: the session could not be hosted");
    ShowErrorMessage(18986, CSCREENCONNECTION_ERROR_FAILED);
}

// Gives trimmed text, and empty text when the pop-up or field is missing. It takes no lock itself;
// HostGame calls it with the lock held.
CString CScreenConnection::HostPopupText(DWORD nControl) {
    CString sText;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_HOST);
    CUIControlEdit* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(nControl)) : nullptr;
    if (pEdit != nullptr) sText = pEdit->GetText();
    sText.TrimLeft();
    sText.TrimRight();
    return sText;
}

// The session pop-up's start button says which game it starts.
void CScreenConnection::SetHostStartCaption(BOOL bLoaded) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Remembers which kind of game was chosen along with the caption, so the two change together.
    m_bLoadGame = bLoaded;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_HOST);
    CUIControlButton* pStart =
        pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENCONNECTION_HOST_START)) : nullptr;
    if (pStart != nullptr) pStart->SetText(FetchString(bLoaded ? 13729 : 13728));
}

void CScreenConnection::StartLoadGame() {
    SetHostStartCaption(TRUE);
    // Over a transport the session needs a name and a player, so its pop-up comes first. Without
    // one there is nothing to ask and hosting goes ahead at once, with the lock not held.
    if (m_nProtocol != CSCREENCONNECTION_PROTOCOL_NONE) {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        OpenPopup(CSCREENCONNECTION_PANEL_HOST);
        return;
    }
    HostLoadedGame();
}

void CScreenConnection::HostNewGame() { HostGame(FALSE); }

void CScreenConnection::HostLoadedGame() { HostGame(TRUE); }

// A new game and a saved one are hosted alike; only the new game stops the
// menu music here (the load screen keeps it until a game is chosen), and
// each ends on its own screen.
void CScreenConnection::HostGame(BOOL bLoaded) {
    if (Game() == nullptr) return;
    CNetwork& cNetwork = *Network();
    CString sSession, sPassword, sPlayer;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        if (!bLoaded) {
            CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
            // Where the music stands is saved before StartSong stops it; afterwards the section
            // and position could no longer be read.
            g_pKestraTalvik->m_nSavedMusicSection = cMixer.GetMusicPlayingSection();
            g_pKestraTalvik->m_nSavedMusicPosition = cMixer.GetMusicPlayingPosition();
            cMixer.StartSong(-1, 1);
        }
        sSession = HostPopupText(0);
        sPassword = HostPopupText(4);
        sPlayer = HostPopupText(1);
    }
    if (m_nProtocol != CSCREENCONNECTION_PROTOCOL_NONE) {
        CGameSettings cSettings = Settings();
        cSettings.WriteText(SETTING_PLAYER_NAME, sPlayer);
        cSettings.WriteText(SETTING_SESSION_PASSWORD, sPassword);
        cSettings.WriteText(SETTING_SESSION_NAME, sSession);
    } else {
        if (sPlayer.IsEmpty()) sPlayer = "Player";
        if (sSession.IsEmpty()) sSession = "Session";
    }
    // An existing connection is reused. The second check asks the network layer for its actual
    // state instead of relying on the call having worked.
    if (!cNetwork.GetConnectionInitialized()) cNetwork.InitializeConnection(TRUE);
    if (!cNetwork.GetConnectionInitialized()) {
        ShowHostFailure();
        return;
    }
    // Session name, password and player limit are handed over before HostSession, which takes no
    // arguments and works with what was set.
    cNetwork.SetSessionName(sSession);
    if (!sPassword.IsEmpty()) cNetwork.SetSessionPassword(sPassword);
    cNetwork.SetMaxPlayers(CNETWORK_MAX_PLAYERS);
    cNetwork.SetSessionKeepAlive(TRUE);
    cNetwork.SetPlayerName(sPlayer);
    int nType = -1;
    cNetwork.GetServiceProviderType(cNetwork.m_nServiceProvider, nType);
    if (nType == CNetwork::PROVIDER_MODEM || nType == CNetwork::PROVIDER_TCPIP) {
        // Hosting may block and ask through the session service's own
        // windows: outside exclusive full screen, between two renders.
        StartConnectOp(bLoaded ? CSCREENCONNECTION_OP_HOST_LOADED : CSCREENCONNECTION_OP_HOST_NEW);
        return;
    }
    int nError = 0;
    if (!cNetwork.HostSession()) {
        m_bReleaseConnection = TRUE;
        ShowHostFailure();
        return;
    }
    if (!cNetwork.CreatePlayer(nError)) {
        m_bReleaseConnection = TRUE;
        // The session is already open at this point, so it is closed as well as the connection
        // being marked for release.
        cNetwork.CloseSession(TRUE);
        ShowHostFailure();
        return;
    }
    FinishHosting(bLoaded);
}

// Common end of both ways of hosting: HostGame calls it directly, RunConnectOp after its second
// phase. The session and the host's player must exist by then.
void CScreenConnection::FinishHosting(BOOL bLoaded) {
    if (bLoaded) {
        FinishHostingLoadedGame();
    } else {
        FinishHostingNewGame();
    }
}

// The session pop-up goes; the host holds every character slot and is
// ready.
void CScreenConnection::StartHostSettings() {
    // Both callers hold the UI lock, which closing the pop-up needs. The settings are initialized
    // before the slots and the ready mark are written, so these are laid over fresh values.
    CMultiplayerSettings& cSettings = Game()->m_cMultiplayerSettings;
    // The session pop-up is opened only over a transport; in single play there is none to close.
    if (m_nProtocol != CSCREENCONNECTION_PROTOCOL_NONE) ClosePopup();
    cSettings.InitializeSettings();
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) cSettings.SetCharacterControlledByPlayer(i, 0, TRUE, FALSE);
    cSettings.SetPlayerReady(Network()->GetLocalPlayerID(), 1, TRUE);
}

// The session's settings start as a new game's; the party comes from the
// saved game the load screen reads, and its party screen follows.
void CScreenConnection::FinishHostingLoadedGame() {
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    StartHostSettings();
    CScreenLoad* pLoad = static_cast<CScreenLoad*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD));
    TK_ASSERT_MSG(pLoad != nullptr, "pLoad != NULL");
    if (pLoad == nullptr) return;
    // The load screen is told what it is loading for before it is selected, so it comes up in the
    // right mode.
    pLoad->StartLoad(CScreenLoad::MODE_CONNECTION);
    SelectScreen(pLoad);
    pGame->LoadMultiplayerSettings();
    cSettings.SetGameLoaded(0);
    cSettings.SetCharacterArbitration(1);
}

void CScreenConnection::FinishHostingNewGame() {
    CNetwork& cNetwork = *Network();
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    {
        // The lock has its own block so that it is released before NewGame and taken again
        // afterwards for the screen change.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        StartHostSettings();
    }
    // The new game loads its tables and areas without the screen's lock.
    pGame->NewGame(1, 0);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CResRef cArea;
    POINT ptStart = {0, 0};
    // Follows NewGame, which loads the tables this reads; the party's starting place is set before
    // the party screen is entered.
    pGame->m_cRuleTables.GetStartArea(cArea, ptStart);
    cSettings.SetPartyLocation(cArea.GetResRefString(), ptStart.x, ptStart.y);
    if (CScreenPartyFormation* pParty = CScreenPartyFormation::EnterFormation(cNetwork.m_nServiceProvider != 0)) {
        SelectScreen(pParty);
    }
    cSettings.SetCharacterArbitration(1);
}

// Sets up the first of two phases. m_bConnectExclusive at 0 asks for the work to run outside
// exclusive full screen, and m_bConnectPending is raised last, once the rest describes the
// operation.
void CScreenConnection::StartConnectOp(BYTE nOp) {
    m_nConnectOp = nOp;
    m_nConnectPhase = 1;
    m_bConnectExclusive = 0;
    m_bConnectModeSwitched = 0;
    m_bConnectPending = 1;
}

// Returns TRUE as long as an operation was pending on entry, even if it could not run yet because
// the display mode has not been switched. FALSE means there was nothing to do.
BOOL CScreenConnection::TakeConnectOp() {
    if (!m_bConnectPending) return FALSE;
    if (m_bConnectModeSwitched) {
        // Must be cleared before the phase runs: phase 1 raises it again to ask for phase 2, and
        // clearing it afterwards would lose that second phase.
        m_bConnectPending = 0;
        RunConnectOp(m_nConnectOp, m_nConnectPhase);
    }
    return TRUE;
}

// For hosting, phase 1 runs with m_bConnectExclusive at 0 and does the call that may block. It
// then sets exclusive to 1 and phase to 2 and waits for another mode switch. Phase 2 checks the
// outcome, makes the player and finishes. The session search follows the same two steps in
// RunFindSessions.
void CScreenConnection::RunConnectOp(BYTE nOp, BYTE nPhase) {
    if (g_pKestraTalvik == nullptr) return;
    if (nOp == CSCREENCONNECTION_OP_FIND_SESSIONS) {
        RunFindSessions(nPhase);
        return;
    }
    if (nOp != CSCREENCONNECTION_OP_HOST_NEW && nOp != CSCREENCONNECTION_OP_HOST_LOADED) return;
    CNetwork& cNetwork = *Network();
    if (nPhase == 1) {
        int nType = -1;
        cNetwork.GetServiceProviderType(cNetwork.m_nServiceProvider, nType);
        // A session of the same name already listed here is seen before
        // hosting over it.
        if (nType == CNetwork::PROVIDER_TCPIP && cNetwork.GetConnectionInitialized()) {
            cNetwork.EnumerateSessions(FALSE, FALSE);
        }
        // A failure is not shown here but left for phase 2, when the display is back in its usual
        // mode and Hosting() tells that no session was made.
        if (!cNetwork.HostSession()) m_bReleaseConnection = TRUE;
        m_bConnectExclusive = 1;
        m_nConnectPhase = 2;
        m_bConnectModeSwitched = 0;
        m_bConnectPending = 1;
        return;
    }
    if (!Hosting()) {
        ShowHostFailure();
        return;
    }
    int nError = 0;
    if (!cNetwork.CreatePlayer(nError)) {
        m_bReleaseConnection = TRUE;
        cNetwork.CloseSession(TRUE);
        ShowHostFailure();
        return;
    }
    FinishHosting(nOp == CSCREENCONNECTION_OP_HOST_LOADED);
}
