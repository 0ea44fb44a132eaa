// The multiplayer party screen in a session whose players the test puts
// into the network object (nothing on the wire, so a host never answers):
// the Done rule, the waits on a silent host, which stay bounded and leave
// the UI lock free, the pop-up stack with the chat field, and the game
// start's clean-up roads of a client.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DisplayFixture.h"
#include "FrameServer.h"
#include "ServePeer.h"
#include "WinMessages.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/controls/PartyControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

class MultiPlayerScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame(640);
        for (int nScreen : {KESTRA_SCREEN_CONNECTION, KESTRA_SCREEN_MULTIPLAYER}) {
            m_pApp->GetScreen(nScreen)->OnThreadsStarted();
            ASSERT_TRUE(m_pApp->GetScreen(nScreen)->GetManager()->m_bLoaded) << "screen " << nScreen;
        }
        // The main thread's part of the waits for a frame.
        m_cFrames.Start(m_pApp);
        // Waits on a silent host end after a second rather than the default.
        m_pApp->m_cKestraMessage.m_nClientTimeout = 1;
    }
    void TearDown() override {
        m_bStop = true;
        m_cFrames.Stop();
        if (m_cLockProbe.joinable()) m_cLockProbe.join();
        if (m_pApp != nullptr) {
            m_pApp->cNetwork.m_bSessionOpen = FALSE;
            m_pApp->cNetwork.m_bSessionHosting = FALSE;
            for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) m_pApp->cNetwork.SetVisiblePlayer(i, 0, "");
        }
        DisplayTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CMultiplayerSettings& Settings() { return Game()->m_cMultiplayerSettings; }
    CScreenMultiPlayer* Party() { return static_cast<CScreenMultiPlayer*>(m_pApp->GetScreen(KESTRA_SCREEN_MULTIPLAYER)); }
    CScreenConnection* Connection() {
        return static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    }
    static DWORD IdOf(int nSlot) { return 100u + static_cast<DWORD>(nSlot); }
    // Players in slots 0 and 1, the host at 0, this machine at nLocal, the
    // party screen active in party formation with the game loaded.
    void OpenSession(int nLocal) {
        CNetwork& n = m_pApp->cNetwork;
        n.m_nServiceProvider = 1;
        n.m_bSessionOpen = TRUE;
        n.m_bSessionHosting = nLocal == 0;
        n.SetVisiblePlayer(0, IdOf(0), "Hal");
        n.SetVisiblePlayer(1, IdOf(1), "Ann");
        n.SetHostSlot(0);
        n.SetLocalSlot(nLocal);
        Settings().m_bGameLoaded = 1;
        Party()->m_nPartyMode = 1;
        m_pApp->SelectScreen(Party());
        ASSERT_EQ(m_pApp->GetActiveScreen(), Party());
    }
    // This machine a client in a session whose two players are ready, the
    // party's one character made and ready.
    void OpenSessionReadyToStart() {
        OpenSession(1);
        MakeReady(IdOf(0));
        MakeReady(IdOf(1));
        Game()->m_aCharacters[0] = 4242;
        Settings().m_pbCharacterStatus[0] = 1;
        Settings().m_pbCharacterReady[0] = 1;
    }
    void MakeReady(DWORD nId) {
        for (DWORD& n : Settings().m_pnPlayerReady) {
            if (n == 0) {
                n = nId;
                return;
            }
        }
    }
    LONG TopPopup() {
        CUIPanel* p = Party()->GetTopPopup();
        return p != nullptr ? static_cast<LONG>(p->m_nID) : -1;
    }
    CUIControlButton* Button(DWORD nPanel, DWORD nID) {
        CUIPanel* pPanel = Party()->GetManager()->GetPanel(nPanel);
        return pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nID)) : nullptr;
    }
    // Tries the UI lock from another thread while the screen waits, and
    // notes whether it was free while the given pop-up was on top.
    void ProbeLockDuring(LONG nPopup) {
        m_cLockProbe = std::thread([this, nPopup]() {
            CCriticalSection* pLock = Party()->GetManager()->GetUILock();
            while (!m_bStop && !m_bProbeDone) {
                if (pLock->Lock(0)) {
                    if (TopPopup() == nPopup) {
                        m_bLockFreeInWait = true;
                        if (m_pApp->m_pCursor != nullptr && !m_pApp->m_pCursor->m_bVisible) m_bPointerOffInWait = true;
                    }
                    pLock->Unlock();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void StopProbe() {
        m_bProbeDone = true;
        if (m_cLockProbe.joinable()) m_cLockProbe.join();
    }

    CFrameServer m_cFrames;
    std::thread m_cLockProbe;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bProbeDone{false};
    std::atomic<bool> m_bLockFreeInWait{false};
    std::atomic<bool> m_bPointerOffInWait{false};
};

TEST_F(MultiPlayerScreenTest, TheHostsDoneWaitsForEveryPlayerAndCharacter) {
    OpenSession(0);
    // A party character in slot 0 (the id alone: the rule asks only whether
    // the slot is filled).
    Game()->m_aCharacters[0] = 4242;
    Settings().m_pbCharacterStatus[0] = 1;
    MakeReady(IdOf(0));
    struct Case {
        const char* szWhat;
        BOOL bOtherReady;
        BOOL bCharacterReady;
        BYTE nOtherStatus;
        BOOL bAwaiting;
        BOOL bDone;
    };
    const Case aCases[] = {
        {"the other player has not got the party", FALSE, TRUE, 0, FALSE, FALSE},
        {"a character is not ready", TRUE, FALSE, 0, FALSE, FALSE},
        {"a slot is being created", TRUE, TRUE, 2, FALSE, FALSE},
        {"this machine still awaits the party", TRUE, TRUE, 0, TRUE, FALSE},
        {"everyone ready", TRUE, TRUE, 0, FALSE, TRUE},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        for (DWORD& n : Settings().m_pnPlayerReady) {
            if (n == IdOf(1)) n = 0;
        }
        if (c.bOtherReady) MakeReady(IdOf(1));
        Settings().m_pbCharacterReady[0] = c.bCharacterReady ? 1 : 0;
        Settings().m_pbCharacterStatus[3] = c.nOtherStatus;
        Settings().m_bJoined = c.bAwaiting ? 1 : 0;
        EXPECT_EQ(Party()->IsDoneEnabled(), c.bDone);
    }
    Game()->m_aCharacters[0] = -1;
    EXPECT_FALSE(Party()->IsDoneEnabled()) << "an empty first slot";
    // A client never starts by Done while the host keeps party formation on.
    Game()->m_aCharacters[0] = 4242;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    Settings().m_bCharacterArbitration = 1;
    EXPECT_FALSE(Party()->IsDoneEnabled());
    Settings().m_bCharacterArbitration = 0;
    EXPECT_TRUE(Party()->IsDoneEnabled());
    Game()->m_aCharacters[0] = -1;
}

TEST_F(MultiPlayerScreenTest, APartyThatNeverArrivesEndsOnTheConnectionScreenWithTheLockFree) {
    OpenSession(1);
    Settings().m_bJoined = 1;
    Settings().m_bCharacterArbitration = 1;
    ProbeLockDuring(CSCREENPARTY_PANEL_NOTICE);
    const auto tStart = std::chrono::steady_clock::now();
    Party()->UpdateScreen();
    const auto tSpent = std::chrono::steady_clock::now() - tStart;
    StopProbe();
    EXPECT_TRUE(m_bLockFreeInWait) << "the notice was drawn while the host was waited for";
    EXPECT_TRUE(m_bPointerOffInWait) << "no pointer while nothing can be clicked";
    ASSERT_NE(m_pApp->m_pCursor, nullptr);
    EXPECT_TRUE(m_pApp->m_pCursor->m_bVisible) << "the pointer is back after the download";
    // Six slots of three 5-second tries would be 90 s; the client time-out
    // (1 s here) bounds the whole download.
    EXPECT_LT(tSpent, std::chrono::seconds(20));
    EXPECT_FALSE(m_pApp->cNetwork.GetSessionOpen());
    EXPECT_EQ(m_pApp->GetActiveScreen(), Connection());
    EXPECT_EQ(Connection()->m_strErrorText, 10803) << "the session-end message";
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(Settings().m_bJoined, 0);
}

// The game joins a session that a bare network object hosts over loopback;
// the host answers every slot demand with an empty slot. The joined player
// sees 10247 while the party comes, then 10637, and is ready.
TEST_F(MultiPlayerScreenTest, AJoinedPlayerGetsThePartyFromItsHostAndIsReady) {
    // The session service's objects are made without the program's window,
    // which is not this test's.
    auto connect = [&](CNetwork& net, bool bHosting) {
        HWND hWnd = m_pApp->m_wnd.Detach();
        bool bConnected = false;
        if (net.EnumerateServiceProviders()) {
            for (int i = 0; i < net.GetServiceProviderCount() && !bConnected; i++) {
                int nType = 0;
                if (net.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) {
                    net.SelectServiceProvider(i);
                    net.SetIPAddress(bHosting ? "" : "127.0.0.1");
                    bConnected = net.InitializeConnection(bHosting) == TRUE;
                    break;
                }
            }
        }
        m_pApp->m_wnd.Attach(hWnd);
        return bConnected;
    };
    CNetwork cHost;
    CNetwork& cNet = m_pApp->cNetwork;
    std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string sIni = ReadFile("Quorvel.ini");
    bool bHosting = false;
    for (int nTry = 0; nTry < 30 && !bHosting; nTry++) {
        WriteFile("Quorvel.ini", sIni + "\n[Multiplayer]\nPort=" + std::to_string(20000 + cPick() % 30000) + "\n");
        ASSERT_TRUE(connect(cHost, true));
        cHost.SetSessionName("Keep");
        bHosting = cHost.HostSession() == TRUE;
    }
    ASSERT_TRUE(bHosting);
    int nError = 0;
    cHost.SetPlayerName("Hal");
    ASSERT_TRUE(cHost.CreatePlayer(nError));
    ASSERT_TRUE(connect(cNet, false));
    ASSERT_TRUE(cNet.EnumerateSessions(FALSE, FALSE) && cNet.SelectSession(0));
    cNet.SetPlayerName("Ann");
    ASSERT_TRUE(cNet.JoinSession(nError) && cNet.CreatePlayer(nError));
    const auto tMet = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < tMet &&
           (cNet.FindPlayerIDByName("Hal", TRUE) == 0 || cHost.FindPlayerIDByName("Ann", TRUE) == 0)) {
        cNet.AsynchronousUpdate();
        cHost.AsynchronousUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    cNet.MakePlayersVisible();
    cHost.MakePlayersVisible();
    ASSERT_FALSE(CKestraMessage::GetHostName().IsEmpty());

    std::mutex mxAsked;
    std::vector<int> aAsked;
    // The ready requests the host got: the player's id and the flag.
    std::vector<std::vector<BYTE>> aReady;
    std::atomic<bool> bHostStop{false};
    std::thread cHostThread([&] {
        ServePeerUntil(bHostStop, cNet, cHost, [&](const BYTE* p, DWORD nSize) {
            if (nSize == 5 && p[0] == 0xFF && p[1] == 'P' && p[2] == 'D') {
                {
                    std::lock_guard<std::mutex> lock(mxAsked);
                    aAsked.push_back(p[3] | (p[4] << 8));
                }
                const BYTE aEmpty[3] = {p[3], p[4], 0};
                cHost.SendSpecificMessage("Ann", CNetwork::SEND_SPECIAL, 'P', 'd', aEmpty, 3);
            }
            if (nSize == 8 && p[0] == 0xFF && p[1] == 'M' && p[2] == 'y') {
                std::lock_guard<std::mutex> lock(mxAsked);
                aReady.emplace_back(p + 3, p + 8);
            }
        });
    });
    Settings().m_bGameLoaded = 1;
    Settings().m_bJoined = 1;
    Settings().m_bCharacterArbitration = 1;
    Party()->m_nPartyMode = 1;
    m_pApp->SelectScreen(Party());
    CUIPanel* pMain = Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_MAIN);
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pMain->GetControl(CSCREENMULTIPLAYER_CONTROL_CHAT));
    ASSERT_NE(pText, nullptr);
    pText->RemoveAll();
    std::atomic<bool> bNoticeSeen{false};
    m_cLockProbe = std::thread([&] {
        CCriticalSection* pLock = Party()->GetManager()->GetUILock();
        while (!m_bStop && !m_bProbeDone) {
            if (pLock->Lock(0)) {
                if (TopPopup() == CSCREENPARTY_PANEL_NOTICE && Party()->m_strErrorText == 10247) bNoticeSeen = true;
                pLock->Unlock();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto tStart = std::chrono::steady_clock::now();
    Party()->UpdateScreen();
    const auto tSpent = std::chrono::steady_clock::now() - tStart;
    StopProbe();
    bHostStop = true;
    cHostThread.join();
    {
        std::lock_guard<std::mutex> lock(mxAsked);
        EXPECT_EQ(aAsked, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "each slot asked once, in order";
    }
    EXPECT_TRUE(bNoticeSeen) << "10247 while the party comes";
    EXPECT_TRUE(cNet.GetSessionOpen());
    EXPECT_EQ(m_pApp->GetActiveScreen(), Party());
    EXPECT_EQ(TopPopup(), -1) << "the notice is gone";
    EXPECT_EQ(Settings().m_bJoined, 0);
    // The last string, whatever lines the chat's width wraps it into.
    ASSERT_GE(pText->GetStringCount(), 1);
    CString sLabel, sLast;
    ASSERT_TRUE(pText->GetString(pText->GetStringCount() - 1, sLabel, sLast));
    // Its lines are joined as the wrap cut them, spaces and all or not.
    auto Words = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    EXPECT_NE(Words(static_cast<LPCSTR>(sLast)).find(Words("The party has arrived. You are ready.")), std::string::npos)
        << static_cast<LPCSTR>(sLast);
    // A client's ready flag is the host's to set: it is asked for.
    const DWORD nAnn = cNet.GetLocalPlayerID();
    const std::vector<BYTE> aAnnReady{static_cast<BYTE>(nAnn), static_cast<BYTE>(nAnn >> 8),
                                      static_cast<BYTE>(nAnn >> 16), static_cast<BYTE>(nAnn >> 24), 1};
    const auto tAsked = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto readyAsked = [&] {
        std::lock_guard<std::mutex> lock(mxAsked);
        return std::find(aReady.begin(), aReady.end(), aAnnReady) != aReady.end();
    };
    while (!readyAsked() && std::chrono::steady_clock::now() < tAsked) {
        cNet.AsynchronousUpdate();
        cHost.AsynchronousUpdate();
        int nSlot = -2, nLocal = -2;
        DWORD nSize = 0;
        if (BYTE* p = cHost.FetchMessage(nSlot, nLocal, nSize)) {
            if (nSize == 8 && p[0] == 0xFF && p[1] == 'M' && p[2] == 'y') {
                std::lock_guard<std::mutex> lock(mxAsked);
                aReady.emplace_back(p + 3, p + 8);
            }
            delete[] p;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(readyAsked()) << "the host is asked to mark the player ready";
    // Each answer ends its slot's wait: no try runs out its 5 seconds.
    EXPECT_LT(tSpent, std::chrono::seconds(4));
    cNet.CloseSession(TRUE);
    cHost.CloseSession(TRUE);
}

// Once the game is saved, the host serves the others' demands for it over
// 100 polls of 60 ms, and with another player in the session waits every
// one of them out (a demand that comes late is still answered); alone it
// waits for no one.
TEST_F(MultiPlayerScreenTest, TheHostsStartWaitsOutItsHundredPollsOnlyWithAnotherPlayer) {
    OpenSession(0);
    m_pApp->cNetwork.SetVisiblePlayer(1, 0, "");
    auto timed = [&] {
        const auto tStart = std::chrono::steady_clock::now();
        Party()->ServeStartDemands();
        return std::chrono::steady_clock::now() - tStart;
    };
    EXPECT_LT(timed(), std::chrono::milliseconds(60)) << "alone: not one poll";
    m_pApp->cNetwork.SetVisiblePlayer(1, IdOf(1), "Ann");
    const auto tWithAnn = timed();
    EXPECT_GE(tWithAnn, std::chrono::milliseconds(100 * 60)) << "with Ann, a silent player: every poll";
    EXPECT_LT(tWithAnn, std::chrono::seconds(20));
}

TEST_F(MultiPlayerScreenTest, ASilentHostLeavesCreateAndDeleteAfterTheTimeOutWithTheLockFree) {
    OpenSession(1);
    MakeReady(IdOf(1));
    Settings().m_pnCharacterControlledByPlayer[2] = IdOf(1);
    Game()->m_cPermission.SetPermission(CGamePermission::MODIFY_CHARACTERS, 1);
    Party()->OnCharacterButtonClick(2);
    ASSERT_EQ(TopPopup(), CSCREENPARTY_PANEL_CHARACTER);
    Party()->UpdatePopupPanel(CSCREENPARTY_PANEL_CHARACTER);
    CUIControlButton* pCreate = Button(CSCREENPARTY_PANEL_CHARACTER, 0);
    ASSERT_NE(pCreate, nullptr);
    ASSERT_TRUE(pCreate->m_bEnabled);
    // The click comes under the UI manager's lock, as the manager delivers
    // it; the wait itself runs in the screen's next update.
    {
        CSingleLock lock(Party()->GetManager()->GetUILock(), TRUE);
        pCreate->OnLButtonClick(0, 0);
    }
    ProbeLockDuring(CSCREENPARTY_PANEL_CHARACTER);
    const auto tStart = std::chrono::steady_clock::now();
    Party()->UpdateScreen();
    const auto tSpent = std::chrono::steady_clock::now() - tStart;
    StopProbe();
    EXPECT_GE(tSpent, std::chrono::milliseconds(900)) << "the host was waited for";
    EXPECT_LT(tSpent, std::chrono::seconds(20));
    EXPECT_TRUE(m_bLockFreeInWait);
    EXPECT_EQ(Settings().GetCharacterStatus(2), 0) << "the host never gave the slot";
    EXPECT_EQ(m_pApp->GetActiveScreen(), Party()) << "no creation without the host's word";
    EXPECT_EQ(TopPopup(), CSCREENPARTY_PANEL_CHARACTER);
    // Without permission 7 neither button is offered.
    Game()->m_cPermission.SetPermission(CGamePermission::MODIFY_CHARACTERS, 0);
    Party()->UpdatePopupPanel(CSCREENPARTY_PANEL_CHARACTER);
    EXPECT_FALSE(pCreate->m_bEnabled);
    EXPECT_FALSE(Button(CSCREENPARTY_PANEL_CHARACTER, 3)->m_bEnabled);
}

TEST_F(MultiPlayerScreenTest, ThePopupStackCarriesTheTypedLineAndKeepsPanelsInStep) {
    OpenSession(0);
    CUIPanel* pMain = Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_MAIN);
    CUIPanel* pPermissions = Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_PERMISSIONS);
    auto* pMainEdit = dynamic_cast<CUIControlEdit*>(pMain->GetControl(CSCREENMULTIPLAYER_CONTROL_CHAT_EDIT));
    auto* pPopupEdit =
        dynamic_cast<CUIControlEdit*>(pPermissions->GetControl(CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT_EDIT));
    ASSERT_NE(pMainEdit, nullptr);
    ASSERT_NE(pPopupEdit, nullptr);
    pMainEdit->SetText("hello");
    Party()->OpenPopup(CSCREENPARTY_PANEL_PERMISSIONS);
    EXPECT_EQ(pPopupEdit->GetText(), CString("hello"));
    EXPECT_FALSE(pMain->m_bEnabled);
    Party()->OpenPopup(CSCREENPARTY_PANEL_OPTIONS);
    EXPECT_FALSE(pPermissions->m_bEnabled);
    // Escape on the options goes back to the permissions, not the main panel.
    Party()->OnCancelPopup();
    EXPECT_EQ(TopPopup(), CSCREENPARTY_PANEL_PERMISSIONS);
    EXPECT_TRUE(pPermissions->m_bEnabled);
    EXPECT_FALSE(pMain->m_bEnabled);
    pPopupEdit->SetText("hello there");
    Party()->OnCancelPopup();
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_TRUE(pMain->m_bEnabled);
    EXPECT_EQ(pMainEdit->GetText(), CString("hello there"));
    // Escape on the main panel in party formation does nothing.
    Party()->OnCancelButtonClick();
    EXPECT_EQ(m_pApp->GetActiveScreen(), Party());
}

TEST_F(MultiPlayerScreenTest, AClientWhoseHostNeverSavesEndsOnTheConnectionScreenWithMptempEmptied) {
    OpenSessionReadyToStart();
    ASSERT_TRUE(Party()->IsDoneEnabled());
    std::filesystem::create_directories(PathOf("mptemp"));
    std::ofstream(PathOf("mptemp/stale.txt")) << "x";
    Party()->StartGame();
    Game()->m_aCharacters[0] = -1;
    EXPECT_FALSE(m_pApp->cNetwork.GetSessionOpen());
    EXPECT_EQ(m_pApp->GetActiveScreen(), Connection());
    EXPECT_EQ(Connection()->m_strErrorText, 10803);
    EXPECT_FALSE(std::filesystem::exists(PathOf("mptemp/stale.txt")));
    EXPECT_EQ(Party()->m_bStartingGame, 0);
}

TEST_F(MultiPlayerScreenTest, AClientWhoseSavedGameFolderCannotBeEmptiedLeavesWithAReason) {
    OpenSessionReadyToStart();
    // A file the folder lists but that cannot be deleted by that name.
    std::filesystem::create_directories(PathOf("mpsave/default"));
    std::ofstream(PathOf("mpsave/default") + "/a\\b") << "x";
    Party()->StartGame();
    Game()->m_aCharacters[0] = -1;
    std::filesystem::remove(PathOf("mpsave/default") + "/a\\b");
    EXPECT_FALSE(m_pApp->cNetwork.GetSessionOpen());
    EXPECT_EQ(m_pApp->GetActiveScreen(), Connection());
    EXPECT_EQ(Connection()->m_strErrorText, 26930);
    EXPECT_EQ(Party()->m_bStartingGame, 0);
}

TEST_F(MultiPlayerScreenTest, StatusLinesFollowTheAwaitedPartyAndTheLoadedGame) {
    OpenSession(0);
    CUIPanel* pMain = Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_MAIN);
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pMain->GetControl(CSCREENMULTIPLAYER_CONTROL_CHAT));
    ASSERT_NE(pText, nullptr);
    auto Lines = [&]() { return pText->GetStringCount(); };
    pText->RemoveAll();
    Settings().m_bJoined = 1;
    Settings().m_bGameLoaded = 0;
    Party()->UpdateStatusText(1);
    EXPECT_EQ(Lines(), 2) << "10314, then 11547";
    pText->RemoveAll();
    Settings().m_bJoined = 0;
    Party()->UpdateStatusText(2);
    EXPECT_EQ(Lines(), 0);
    // The game becomes loaded in party formation: 20605 once.
    Party()->m_nPartyMode = 1;
    Party()->UpdateStatusText(1);
    pText->RemoveAll();
    Settings().m_bGameLoaded = 1;
    Party()->UpdateScreen();
    Party()->UpdateScreen();
    EXPECT_EQ(Lines(), 1);
}

TEST_F(MultiPlayerScreenTest, EachPermissionToggleSetsItsPermissionForItsPlayer) {
    OpenSession(0);
    struct Case {
        DWORD nControl;
        int nPlayer;
        int nPermission;
    };
    // The other player's column of each permission, the leader last (it
    // grants every other one).
    const Case aCases[] = {{14, 1, 7}, {20, 1, 0}, {26, 1, 1}, {32, 1, 2}, {38, 1, 3}, {50, 1, 4}, {56, 1, 6}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nControl);
        const BYTE bBefore = Settings().GetPermission(c.nPlayer, c.nPermission);
        Party()->OnPermissionButtonClick(c.nControl, bBefore != 0);
        EXPECT_EQ(Settings().GetPermission(c.nPlayer, c.nPermission) != 0, bBefore == 0);
    }
}

TEST_F(MultiPlayerScreenTest, TheJoinedPlayersNameIsRefusedWithItsReasonOrLeadsToTheParty) {
    OpenSession(1);
    m_pApp->cNetwork.SetVisiblePlayer(1, 0, "");
    m_pApp->SelectScreen(Connection());
    CUIPanel* pPanel = Connection()->GetManager()->GetPanel(CSCREENCONNECTION_PANEL_PLAYER_NAME);
    ASSERT_NE(pPanel, nullptr);
    auto* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(5));
    ASSERT_NE(pEdit, nullptr);
    struct Case {
        const char* szName;
        LONG nText;
    };
    // A name a player of the session has; one the session layer cannot make
    // here (no transport in this test).
    const Case aCases[] = {{" Hal ", 18987}, {"Zed", 17193}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        Connection()->OpenPopup(CSCREENCONNECTION_PANEL_PLAYER_NAME);
        pEdit->SetText(c.szName);
        Connection()->OnDonePopup();
        EXPECT_EQ(Connection()->GetTopPopup(), CSCREENCONNECTION_PANEL_MESSAGE);
        EXPECT_EQ(Connection()->m_strErrorText, c.nText);
        while (Connection()->GetTopPopup() != -1) Connection()->ClosePopup();
    }
    EXPECT_EQ(m_pApp->GetActiveScreen(), Connection());
    // A blank name does nothing.
    Connection()->OpenPopup(CSCREENCONNECTION_PANEL_PLAYER_NAME);
    pEdit->SetText("   ");
    Connection()->OnDonePopup();
    EXPECT_EQ(Connection()->GetTopPopup(), CSCREENCONNECTION_PANEL_PLAYER_NAME);
    // Made: the party screen in party formation, awaiting the party.
    m_pApp->cNetwork.m_nServiceProvider = 0;
    pEdit->SetText("Zed");
    Connection()->OnDonePopup();
    EXPECT_EQ(Connection()->GetTopPopup(), -1);
    EXPECT_EQ(Settings().m_bJoined, 1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_SINGLEPLAYER));
}

}  // namespace

namespace {

// A slot made ready by its toggle shows the tick in its box; made not ready
// again, the box is empty.
TEST_F(MultiPlayerScreenTest, AReadySlotsBoxShowsItsTick) {
    OpenSession(0);
    CUIPanel* pMain = Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_MAIN);
    auto* pReady = dynamic_cast<CUIControlButtonMultiPlayerReady*>(pMain->GetControl(CSCREENMULTIPLAYER_CONTROL_READY0));
    ASSERT_NE(pReady, nullptr);
    const RECT rBox = pReady->GetScreenRect();
    const DWORD TICK = Rgb(230, 190, 60);
    auto Ticked = [&]() {
        Party()->UpdateMainPanel();
        FillBack(0);
        Party()->GetManager()->InvalidateRect(nullptr);
        Party()->GetManager()->Render();
        int n = 0;
        for (int y = rBox.top; y < rBox.bottom; y++) {
            for (int x = rBox.left; x < rBox.right; x++) n += Pixel(x, y) == TICK ? 1 : 0;
        }
        return n;
    };
    ASSERT_EQ(Settings().GetCharacterReady(0), 0);
    EXPECT_EQ(Ticked(), 0);
    pReady->OnLButtonClick(0, 0);
    ASSERT_NE(Settings().GetCharacterReady(0), 0);
    EXPECT_GT(Ticked(), 10) << "the ready slot's box";
    pReady->OnLButtonClick(0, 0);
    ASSERT_EQ(Settings().GetCharacterReady(0), 0);
    EXPECT_EQ(Ticked(), 0);
}

// A slot's portrait sits 4 pixels into its button; a name with no picture
// behind it, or a picture of 16 or 32 bits, shows the small stand-in
// "NOPORTSM" (grey inside a dark frame), and an empty name leaves the
// button bare.
TEST_F(MultiPlayerScreenTest, APortraitWithoutItsPictureShowsTheStandIn) {
    OpenSession(0);
    CUIPanel* pMain = Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_MAIN);
    auto* pPortrait = dynamic_cast<CUIControlButtonPartyPortrait*>(pMain->GetControl(CSCREENPARTY_CONTROL_PORTRAIT0));
    ASSERT_NE(pPortrait, nullptr);
    const RECT rButton = pPortrait->GetScreenRect();
    const DWORD STAND_IN = Rgb(160, 160, 160);
    struct Case {
        const char* szName;
        BOOL bStandIn;
    };
    // The two deep pictures are red all over: a 16- or 32-bit picture is
    // not drawn as itself.
    const Case aCases[] = {{"QVNOPICT", TRUE}, {"", FALSE}, {"QVDEEP16", TRUE}, {"QVDEEP32", TRUE}};
    for (const char* szDeep : {"QVDEEP16", "QVDEEP32"}) {
        // The file is there, of its depth: the stand-in is not for a
        // missing picture.
        const std::string sFile = ReadFile(std::string("override/") + szDeep + ".BMP");
        ASSERT_GE(sFile.size(), 30u) << szDeep;
        EXPECT_EQ(static_cast<unsigned char>(sFile[28]), std::string(szDeep).substr(6) == "16" ? 16 : 32) << szDeep;
    }
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        pPortrait->SetActive(TRUE);
        pPortrait->SetInactiveRender(TRUE);
        pPortrait->SetPortrait(CResRef(c.szName));
        FillBack(0);
        Party()->GetManager()->InvalidateRect(nullptr);
        Party()->GetManager()->Render();
        EXPECT_EQ(Pixel(rButton.left + 4 + 5, rButton.top + 4 + 5) == STAND_IN, c.bStandIn != FALSE);
        // The stand-in's own dark frame starts 4 pixels in.
        if (c.bStandIn) {
            EXPECT_EQ(Pixel(rButton.left + 4, rButton.top + 4), Rgb(30, 30, 30));
        }
    }
}

}  // namespace
