// The connection screen: the program's main menu, where the player begins,
// choosing how to play. Its layout is "GUICONN": panel 0 the main panel,
// the others pop-ups opened over it.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "WinCom.h"
#include "screens/ScreenConnectionDoor.h"
#include "screens/VntScreenPanels.h"

#define CSCREENCONNECTION_PANEL_MAIN 0
#define CSCREENCONNECTION_PANEL_PROTOCOL 1
#define CSCREENCONNECTION_PANEL_TCPIP 5
#define CSCREENCONNECTION_PANEL_PASSWORD 7
#define CSCREENCONNECTION_PANEL_SESSIONS 11
#define CSCREENCONNECTION_PANEL_PHONE 12
#define CSCREENCONNECTION_PANEL_PLAYER_NAME 8
#define CSCREENCONNECTION_PANEL_HOST 6
#define CSCREENCONNECTION_PANEL_WAIT 19
#define CSCREENCONNECTION_PANEL_MESSAGE 20
#define CSCREENCONNECTION_PANEL_QUESTION 22
#define CSCREENCONNECTION_PANEL_VERSION 23
#define CSCREENCONNECTION_PANEL_GAME_KIND 24
#define CSCREENCONNECTION_PANEL_READY_PARTY 25
#define CSCREENCONNECTION_ERROR_BUTTONS 2
#define CSCREENCONNECTION_KEYS 90
// How often an open session list is asked for again (ms).
#define CSCREENCONNECTION_SESSIONS_REFRESH 5000

// What the open message pop-up's buttons do.
#define CSCREENCONNECTION_ERROR_PLAIN 0
#define CSCREENCONNECTION_ERROR_FAILED 1
#define CSCREENCONNECTION_ERROR_MESSAGE 2
#define CSCREENCONNECTION_ERROR_NO_TCPIP 6
#define CSCREENCONNECTION_ERROR_JOIN_QUESTION 7
#define CSCREENCONNECTION_ERROR_BAD_ADDRESS 8
#define CSCREENCONNECTION_ERROR_QUIT 9
// The wait notice while sessions are searched for a join.
#define CSCREENCONNECTION_ERROR_JOIN_WAIT 4

// The pending network operations.
#define CSCREENCONNECTION_OP_HOST_LOADED 0
#define CSCREENCONNECTION_HOST_START 10
#define CSCREENCONNECTION_OP_HOST_NEW 1
#define CSCREENCONNECTION_OP_FIND_SESSIONS 2

// Kinds of join attempt: a plain one, and one after the password pop-up.
#define CSCREENCONNECTION_JOIN_PLAIN 8
#define CSCREENCONNECTION_JOIN_PASSWORD 9
// The error of a join refused for its password.
#define CSCREENCONNECTION_JOIN_BAD_PASSWORD 4

// The protocols of the protocol pop-up.
#define CSCREENCONNECTION_PROTOCOL_NONE 0
#define CSCREENCONNECTION_PROTOCOL_IPX 1
#define CSCREENCONNECTION_PROTOCOL_TCPIP 2
#define CSCREENCONNECTION_PROTOCOL_MODEM 3
#define CSCREENCONNECTION_PROTOCOL_SERIAL 4

// A network game needs an archive cache of at least this many bytes.
#define CSCREENCONNECTION_NETWORK_CACHE 175000000LL
// A start needs at least this many free bytes on the game's disk.
#define CSCREENCONNECTION_START_FREE_BYTES 5000000ULL

class CScreenConnection : public CScreenPanels, public CScreenConnectionDoor {
public:
    CScreenConnection();
    ~CScreenConnection() override;

    // Prepares the screen's timed opening.
    void PrepareStart(int nMode);
    void OnActivated() override;
    void OnApplicationShutDown() override;
    void OnThreadsStarted() override;
    SHORT GetNumVirtualKeys() override { return CSCREENCONNECTION_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    void ClosePopups() override;

    void OnQuitButtonClick();

    // ---- Start-up, the last protocol and the command line ----
    // The first activation's check that the disk can take the game and its
    // archive cache; on refusal the program is told to close with its
    // message, and FALSE.
    BOOL CheckStartUpSpace();
    // Whether a disk with nFreeBytes free is enough to start.
    static BOOL HasRoomToStart(ULONGLONG nFreeBytes);
    // The network buttons' check: with a network provider selected and a
    // cache below 175,000,000 bytes, shows why and answers FALSE.
    BOOL CheckNetworkCache();
    // Selects the protocol and provider of the last session.
    void RestoreLastProtocol();
    // TRUE when a TCP/IP provider was found and selected; FALSE after
    // telling the player there is none.
    BOOL SelectTcpIpProtocol();
    // The main panel's protocol caption and the buttons the chosen
    // transport and the command line's switches allow.
    void UpdateMainPanel();
    // Prepares hosting after a start with "+host".
    void StartCommandLineHost();
    // Joins the first session at the command line's address.
    void StartCommandLineJoin();
    // Run once, by the update after the providers are listed: the command
    // line's session, or else the last protocol.
    void StartCommandLineSession();
    // Fills the host and player-name pop-ups' fields with the command
    // line's names.
    void FillFieldsFromCommandLine(CUIPanel* pPanel);
    // Operation 2: phase 1 lists the sessions, phase 2 joins the first.
    void RunFindSessions(BYTE nPhase);
    // Selects m_nSessionIndex and joins it, through the password pop-up
    // when the session asks for one.
    void JoinSelectedSession();
    // The menu's roads into a session: the transport, the join question
    // and what the transport asks next, the address and the password.
    void ResetProtocolPopup();
    void UpdateProtocolPopup();
    void OnProtocolToggle(DWORD nToggle);
    void OnProtocolDone();
    void AskToJoin();
    void ContinueJoin();
    void ResetTcpIpPopup();
    BOOL IsJoinDoneEnabled(DWORD nPanel);
    void OnTcpIpJoinDone();
    void OnJoinPasswordDone();
    // ---- The session lists of the TCP/IP pop-up (5) and the list pop-up (11) ----
    // Rebuilds the list control of the panel from the sessions the session
    // layer has found, the selected one found again by its GUID and
    // coloured, the top line kept where it was as far as the list allows.
    void UpdateSessionList(DWORD nPanel, DWORD nControl);
    // A clicked line of pop-up 5's or pop-up 11's list: the session of that
    // place in the session layer's list becomes the selected one.
    void SelectSessionLine(int nIndex);
    void SelectListedSession(int nIndex);
    // The two pop-ups' refresh: wheel target, list, Done.
    void ResetSessionsPopup();
    void UpdateTcpIpPopup();
    void UpdateSessionsPopup();
    // Update: with pop-up 5 or 11 on top, the sessions are asked for again
    // and the list rebuilt every CSCREENCONNECTION_SESSIONS_REFRESH ms.
    void RefreshSessionList();
    // A key typed into pop-up 5's address field: the address is what the
    // join goes to now, not the session picked from the list.
    void OnTcpIpAddressTyped();
    // The selected session's GUID, to find it again when the list is rebuilt.
    GUID m_sessionGuid{};
    // Tick count of the last refresh of the session list.
    DWORD m_nEnumerateSessionsTime = 0;
    // The background search the session lists started runs until the list
    // is cancelled or the screen is left: a joined game asks no more.
    BOOL m_bSearchingSessions = FALSE;
    void StopSessionSearch();
    void OnLeaveScreen() override;
    // The address the session is looked for at, typed or from the command
    // line: a host still starting there is asked again.
    CString m_sJoinAddress;
    // The "+connect" address without its surrounding blanks.
    static CString GetCommandLineAddress();
    // ---- Joining ----
    // Asks the next render for a join attempt of that kind.
    void RequestJoin(BYTE nKind);
    // Render (main thread): the requested attempt, and the release of the
    // connection that a failure asked for.
    void RunPendingNetworkCalls();
    // Update: hands a finished attempt to OnJoinResult.
    void TakeJoinResult();
    // A finished attempt: the player name pop-up on success; on failure the
    // reason (18985 for the password, else 18986), and after a plain join
    // the connection is released, while after the password pop-up it stays
    // for another try.
    void OnJoinResult(BYTE nKind);
    // The player name pop-up's Done after a join: the local player made
    // under the typed name, the settings reset for a newly joined client
    // awaiting its party, a new game, and the party screen in mode 1; a
    // refused name says why (18986 refused, 18987 in use, else 17193).
    void OnJoinPlayerNameDone();

    // ---- Hosting ----
    // Hosts a session for a new game with the host pop-up's names and
    // password (single player: at once); a failure shows 18986.
    void HostNewGame();
    void HostLoadedGame();
    // The main panel's load button: the session pop-up first when a
    // network protocol is chosen.
    void StartLoadGame();
    void SetHostStartCaption(BOOL bLoaded);
    // The two phases of a network operation, between a display switch of
    // the render and the update: 1 hosts a new game.
    void StartConnectOp(BYTE nOp);
    void RunConnectOp(BYTE nOp, BYTE nPhase);
    // Update: runs the phase whose display switch the render has made;
    // TRUE while an operation is pending (the update does nothing else).
    BOOL TakeConnectOp();
    // A hosting failure: the player is told.
    void ShowHostFailure();

    // Four dotted numbers 0..255 that make up the whole text.
    static BOOL IsValidIPAddress(const CString& sText);

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    // The id of the top pop-up, or -1 when none is open.
    LONG GetTopPopup();
    void OnCancelPopup();
    void OnDonePopup();
    void ResetErrorPanel(CUIPanel* pPanel);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);
    void OnErrorButtonClick(int nButton);
    // The version pop-up: the host's and this machine's values in the
    // text of the mismatch's kind.
    void ResetVersionPopup(CUIPanel* pPanel);

    // ---- The end of a session and of the game ----
    void SetPlayEnding() override;
    void ShowSessionEndMessage() override;
    // A message pop-up with one Done button, such as why a saved game
    // could not be loaded; nErrorState says what its Done then does.
    void ShowErrorMessage(LONG nStrRef, int nErrorState = 0);
    // A game that could not be entered is ended: the screen comes back with
    // the text that says so (the failed load's, STRREF_LOAD_FAILED).
    void ShowLostGame(LONG nStrRef);
    static constexpr LONG STRREF_LOAD_FAILED = 26900;
    // The failed load's text naming the saved game the player chose, as its
    // list shows the name; with bGameLost the game is ended as above.
    void ShowLoadFailed(const CString& sSaveFolder, BOOL bGameLost);
    static constexpr LONG STRREF_LOAD_FAILED_NAMED = 26906;
    // Shows the two differing values in the string of the mismatch kind.
    void ShowVersionMismatch();
    // The menu song: started when the screen comes back (not at its first
    // activation, which the start-up movies follow), and again when
    // something else has played meanwhile.
    void UpdateMenuMusic();
    // The start-up movies of the first update; TRUE when one was started.
    BOOL PlayStartUpMovies();

    BOOL m_bStartPending;
    BOOL m_bFirstUpdate;
    // 0 before the first activation, 1 when the menu song is due at the next
    // activation, 2 while it plays. The screen lives as long as the program.
    std::atomic<int> m_nMenuMusicState;
    int m_nStartMode;
    DWORD m_nStartTime;
    CKeyInfo m_aKeys[CSCREENCONNECTION_KEYS];
    BYTE m_aKeysFlags[CSCREENCONNECTION_KEYS];
    CPtrList m_lOpenPopups;
    int m_nErrorState;
    LONG m_strErrorText;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[CSCREENCONNECTION_ERROR_BUTTONS];
    std::atomic<BOOL> m_bQuitConfirmed;
    BOOL m_bPlayEnding;
    // The text of the last version mismatch shown; -1 for none.
    LONG m_strVersionText;
    // The protocol chosen: one of CSCREENCONNECTION_PROTOCOL_*.
    int m_nProtocol;
    int m_nModemAddress;
    int m_nSerialPort;
    int m_nSerialBaudRate;
    BOOL m_bAllowInput;
    // The free-space check runs on the first activation only.
    BOOL m_bFirstActivation;
    int m_nSessionIndex;
    // Set by the update thread, acted on by the next render.
    std::atomic<BYTE> m_bReleaseConnection;
    // A join attempt: requested by the update thread, made by the render,
    // its result taken by the update thread. The render writes the error
    // and result before it marks the attempt done.
    std::atomic<BYTE> m_bJoinRequested;
    std::atomic<BYTE> m_bJoinDone;
    BYTE m_nJoinOp;
    std::atomic<int> m_nJoinError;
    std::atomic<BYTE> m_bJoinResult;
    // The pending network operation: requested by the update thread, its
    // display switch made by the render.
    std::atomic<BYTE> m_bConnectPending;
    std::atomic<BYTE> m_bConnectModeSwitched;
    BYTE m_bConnectExclusive;
    BYTE m_nConnectOp;
    BYTE m_nConnectPhase;
    // The game to start is a saved one.
    BOOL m_bLoadGame;
    // A game that ended in defeat leaves no saved game chosen for the next
    // session's start.
    void ForgetLoadGame();
    // The choice of the new-game pop-up: 1 a new game, 2 the expansion's
    // start, 3 a saved game.
    int m_nGameType;
    // Set by the render once it has listed the session service's
    // providers; nothing is selected while it is clear.
    std::atomic<BOOL> m_bProvidersListed{FALSE};
    // The command line's session (or the last protocol) is still to be
    // started; and the join that the command line asked for is under way.
    BOOL m_bCommandLineDue{TRUE};
    BOOL m_bCommandLineJoin{FALSE};
    // The new-game pop-up's toggles and its Done.
    void SetGameType(int nGameType);
    void OnGameTypeDone();
    // Ready-made characters "qvr1.chr" to "qvr6.chr" lie in the characters
    // folder for the expansion's start.
    BOOL m_bPremadeCharacters = FALSE;
    // Empties a pop-up's text area and shows the text there.
    void SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef);
    // The ready-party pop-up: says whether the characters are there.
    void ResetReadyPartyPopup(CUIPanel* pPanel);
    // Its buttons: 0 starts with the ready party when there is one, 1 with
    // a party of one's own (or goes back when there is no ready party).
    void OnReadyPartyAnswer(int nAnswer);

private:
    // The player has a session now: the settings are the host's, the party
    // screen of the provider comes up with the new game.
    void HostGame(BOOL bLoaded);
    void FinishHosting(BOOL bLoaded);
    void FinishHostingNewGame();
    void FinishHostingLoadedGame();
    void StartHostSettings();
    // A text field of the host pop-up, blanks trimmed.
    CString HostPopupText(DWORD nControl);

public:

private:
    void DropFocus();
    void ShowPopupPanel(CUIPanel* pPanel, BOOL bShow);
};
