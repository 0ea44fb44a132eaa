// The connection screen's first update once the providers are listed: the
// session the command line asks for (hosting, or joining the session at an
// address over loopback) or else the protocol of the last session.
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DisplayFixture.h"
#include "GameSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

class ConnectionJoinTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame(640);
        Screen()->OnThreadsStarted();
        ASSERT_TRUE(Screen()->GetManager()->m_bLoaded);
        m_pApp->SelectScreen(Screen());
        // The test's window does not make the session service's objects as
        // the game's own window does: without one, the network object
        // makes them itself.
        m_hWnd = m_pApp->m_wnd.Detach();
    }
    void TearDown() override {
        if (m_pApp != nullptr) {
            if (m_hWnd != nullptr) m_pApp->m_wnd.Attach(m_hWnd);
            if (m_pApp->cNetwork.GetSessionOpen()) m_pApp->cNetwork.CloseSession(TRUE);
            m_pApp->cNetwork.ReleaseDirectPlay();
        }
        m_cHost.CloseSession(TRUE);
        m_cHost.ReleaseDirectPlay();
        DisplayTest::TearDown();
    }
    CScreenConnection* Screen() {
        return static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    }
    CGameSettings Settings() { return CGameSettings(m_pApp->GetIniFileName()); }
    // The command line of a new start, and the render's listing of the
    // providers, which the update waits for.
    void Start(const char* szCommandLine) {
        m_pApp->m_bCmdHost = m_pApp->m_bCmdConnect = FALSE;
        m_pApp->m_sCmdConnectAddress.Empty();
        m_pApp->m_sCmdHostName.Empty();
        m_pApp->m_sCmdPlayerName.Empty();
        m_pApp->m_sCommandLine = szCommandLine;
        m_pApp->ParseCommandLine();
        m_pApp->cNetwork.ClearServiceProviderSelection();
        Screen()->ClosePopups();
        Screen()->m_bConnectPending = 0;
        Screen()->m_nProtocol = CSCREENCONNECTION_PROTOCOL_NONE;
        Screen()->m_bCommandLineDue = TRUE;
        ASSERT_TRUE(m_pApp->cNetwork.EnumerateServiceProviders());
        Screen()->m_bProvidersListed = TRUE;
    }
    int SelectedType() {
        int nType = -1;
        int nIndex = m_pApp->cNetwork.m_nServiceProvider;
        if (nIndex < 0 || !m_pApp->cNetwork.GetServiceProviderType(nIndex, nType)) return -1;
        return nType;
    }
    CString Field(DWORD nPanel, DWORD nControl) {
        CUIPanel* pPanel = Screen()->GetManager()->GetPanel(nPanel);
        CUIControlEdit* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(nControl)) : nullptr;
        return pEdit != nullptr ? pEdit->GetText() : CString("(no field)");
    }
    // The render's display switch, then the update's phase.
    void RunPhase() {
        ASSERT_TRUE(Screen()->m_bConnectPending);
        Screen()->m_bConnectModeSwitched = 1;
        Screen()->UpdateScreen();
    }
    // A session hosted by another network object on a port of its own; the
    // game's settings name that port for both.
    void HostSession() {
        std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        bool bHeld = false;
        for (int nTry = 0; nTry < 30 && !bHeld; nTry++) {
            m_cHost.CloseSession(TRUE);
            Settings().WriteInt(SETTING_MULTIPLAYER_PORT, 20000 + static_cast<int>(cPick() % 30000));
            ASSERT_TRUE(m_cHost.EnumerateServiceProviders());
            for (int i = 0; i < m_cHost.GetServiceProviderCount(); i++) {
                int nType = 0;
                if (m_cHost.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) {
                    m_cHost.SelectServiceProvider(i);
                }
            }
            m_cHost.SetIPAddress("");
            ASSERT_TRUE(m_cHost.InitializeConnection(TRUE));
            m_cHost.SetSessionName("Keep");
            m_cHost.SetMaxPlayers(CNETWORK_MAX_PLAYERS);
            bHeld = m_cHost.HostSession() == TRUE;
        }
        ASSERT_TRUE(bHeld);
        m_cHost.SetPlayerName("Hal");
        int nError = 0;
        ASSERT_TRUE(m_cHost.CreatePlayer(nError));
    }
    CUIControlButton* MainButton(DWORD nID) {
        CUIPanel* pPanel = Screen()->GetManager()->GetPanel(CSCREENCONNECTION_PANEL_MAIN);
        return pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nID)) : nullptr;
    }
    std::string Caption() {
        CString s;
        MainButton(0)->GetText(s);
        return static_cast<LPCSTR>(s);
    }
    BOOL PointerShown() { return m_pApp->m_pCursor != nullptr && m_pApp->m_pCursor->m_bVisible; }
    CNetwork m_cHost;
    HWND m_hWnd = nullptr;
};

// Until the render has listed the providers there is nothing to select;
// then the first update starts what the command line asked for, once.
TEST_F(ConnectionJoinTest, TheFirstUpdateStartsTheCommandLineSessionOrTheLastProtocol) {
    struct Case {
        const char* szCommandLine;
        int nType;
        BYTE bJoining;
        LONG nTopPopup;
    };
    const Case aCases[] = {
        {"", CNetwork::PROVIDER_TCPIP, 0, -1},  // "Last Protocol Used" is 2
        {"+host Keep +hostname Camp +name Hal", CNetwork::PROVIDER_TCPIP, 0, -1},
        {"+connect \" 127.0.0.1 \" +name Ann", CNetwork::PROVIDER_TCPIP, 1, CSCREENCONNECTION_PANEL_WAIT},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szCommandLine);
        Settings().WriteText(SETTING_LAST_PROTOCOL_USED, "2");
        Settings().WriteText(SETTING_TCPIP_ADDRESS, "");
        Start(c.szCommandLine);
        Screen()->m_bProvidersListed = FALSE;
        Screen()->UpdateScreen();
        EXPECT_TRUE(Screen()->m_bCommandLineDue) << "nothing before the providers are listed";
        Screen()->m_bProvidersListed = TRUE;
        Screen()->UpdateScreen();
        EXPECT_FALSE(Screen()->m_bCommandLineDue);
        EXPECT_EQ(SelectedType(), c.nType);
        EXPECT_EQ(Screen()->m_nProtocol, CSCREENCONNECTION_PROTOCOL_TCPIP);
        EXPECT_EQ(Screen()->m_bConnectPending, c.bJoining);
        EXPECT_EQ(Screen()->GetTopPopup(), c.nTopPopup);
        if (c.bJoining) {
            EXPECT_EQ(Screen()->m_nConnectOp, CSCREENCONNECTION_OP_FIND_SESSIONS);
            EXPECT_STREQ(static_cast<LPCSTR>(Settings().ReadText(SETTING_TCPIP_ADDRESS)), "127.0.0.1");
        }
        // Later updates leave the choice alone.
        m_pApp->cNetwork.ClearServiceProviderSelection();
        Screen()->m_bConnectPending = 0;
        Screen()->UpdateScreen();
        EXPECT_NE(SelectedType(), CNetwork::PROVIDER_TCPIP);
    }
}

TEST_F(ConnectionJoinTest, TheCommandLineNamesFillTheHostAndPlayerNameFields) {
    Start("+host Keep +hostname Camp +name Hal");
    Screen()->OpenPopup(CSCREENCONNECTION_PANEL_HOST);
    EXPECT_STREQ(static_cast<LPCSTR>(Field(CSCREENCONNECTION_PANEL_HOST, 0)), "Camp");
    EXPECT_STREQ(static_cast<LPCSTR>(Field(CSCREENCONNECTION_PANEL_HOST, 1)), "Hal");
    Start("+connect 127.0.0.1 +name Ann");
    Screen()->OpenPopup(CSCREENCONNECTION_PANEL_PLAYER_NAME);
    EXPECT_STREQ(static_cast<LPCSTR>(Field(CSCREENCONNECTION_PANEL_PLAYER_NAME, 5)), "Ann");
}

// The connect switch finds the session at its address over loopback, joins
// it on the render thread and asks for the player's name, the wait notice
// gone.
TEST_F(ConnectionJoinTest, AConnectFindsTheSessionAtItsAddressAndAsksForTheName) {
    HostSession();
    Start("+connect 127.0.0.1 +name Ann");
    ASSERT_NE(m_pApp->m_pCursor, nullptr);
    Screen()->UpdateScreen();
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_WAIT);
    EXPECT_FALSE(PointerShown()) << "nothing to click while the session is searched for";
    RunPhase();
    EXPECT_EQ(m_pApp->cNetwork.GetSessionCount(), 1);
    EXPECT_FALSE(PointerShown());
    RunPhase();
    EXPECT_FALSE(Screen()->m_bConnectPending);
    EXPECT_EQ(Screen()->GetTopPopup(), -1) << "the wait notice goes before the join's answer";
    EXPECT_TRUE(PointerShown()) << "the pointer comes back with the wait's end";
    ASSERT_TRUE(Screen()->m_bJoinRequested);
    Screen()->RunPendingNetworkCalls();
    Screen()->UpdateScreen();
    EXPECT_TRUE(m_pApp->cNetwork.GetSessionOpen());
    EXPECT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_PLAYER_NAME);
    EXPECT_STREQ(static_cast<LPCSTR>(Field(CSCREENCONNECTION_PANEL_PLAYER_NAME, 5)), "Ann");
}

// A player joins from the menu: the protocol pop-up's TCP/IP and Done,
// the main panel's Join and its question, the address typed into the
// TCP/IP pop-up; the session is found there and the name is asked. None of
// these buttons did anything but close their pop-up.
TEST_F(ConnectionJoinTest, TheMenuChoosesTcpIpAndJoinsTheSessionAtTheTypedAddress) {
    HostSession();
    Start("");
    Screen()->UpdateScreen();
    CUIManager* pManager = Screen()->GetManager();
    auto Control = [&](DWORD nPanel, DWORD nID) {
        CUIPanel* pPanel = pManager->GetPanel(nPanel);
        return pPanel != nullptr ? pPanel->GetControl(nID) : nullptr;
    };
    auto Click = [&](DWORD nPanel, DWORD nID) {
        auto* p = dynamic_cast<CUIControlButton*>(Control(nPanel, nID));
        ASSERT_NE(p, nullptr) << nPanel << "/" << nID;
        p->OnLButtonClick(0, 0);
    };
    Click(CSCREENCONNECTION_PANEL_MAIN, 0);
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_PROTOCOL);
    Click(CSCREENCONNECTION_PANEL_PROTOCOL, 1);
    EXPECT_EQ(Screen()->m_nProtocol, CSCREENCONNECTION_PROTOCOL_TCPIP);
    EXPECT_TRUE(dynamic_cast<CUIControlButtonToggle*>(Control(CSCREENCONNECTION_PANEL_PROTOCOL, 1))->m_bSelected);
    EXPECT_FALSE(dynamic_cast<CUIControlButtonToggle*>(Control(CSCREENCONNECTION_PANEL_PROTOCOL, 10))->m_bSelected);
    Click(CSCREENCONNECTION_PANEL_PROTOCOL, 6);
    EXPECT_EQ(Screen()->GetTopPopup(), -1);
    EXPECT_EQ(SelectedType(), CNetwork::PROVIDER_TCPIP);
    EXPECT_STREQ(static_cast<LPCSTR>(Settings().ReadText(SETTING_LAST_PROTOCOL_USED)), "2");
    EXPECT_EQ(Caption(), static_cast<LPCSTR>(FetchString(13968))) << "the main panel names the transport";

    Click(CSCREENCONNECTION_PANEL_MAIN, 3);
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_QUESTION);
    EXPECT_EQ(Screen()->m_strErrorText, 20624);
    Screen()->OnErrorButtonClick(0);
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_TCPIP);
    auto* pAddress = dynamic_cast<CUIControlEdit*>(Control(CSCREENCONNECTION_PANEL_TCPIP, 1));
    ASSERT_NE(pAddress, nullptr);
    // Not an address: said so, and the pop-up stays under the message.
    pAddress->SetText("127.0.0");
    Click(CSCREENCONNECTION_PANEL_TCPIP, 3);
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_MESSAGE);
    EXPECT_EQ(Screen()->m_strErrorText, 20681);
    Screen()->OnErrorButtonClick(0);
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_TCPIP);

    pAddress->SetText(" 127.0.0.1 ");
    Click(CSCREENCONNECTION_PANEL_TCPIP, 3);
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_WAIT);
    EXPECT_STREQ(static_cast<LPCSTR>(Settings().ReadText(SETTING_TCPIP_ADDRESS)), "127.0.0.1");
    RunPhase();
    EXPECT_EQ(m_pApp->cNetwork.GetSessionCount(), 1);
    RunPhase();
    ASSERT_TRUE(Screen()->m_bJoinRequested);
    Screen()->RunPendingNetworkCalls();
    Screen()->UpdateScreen();
    EXPECT_TRUE(m_pApp->cNetwork.GetSessionOpen());
    EXPECT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_PLAYER_NAME);
}

// With no session found the join fails with its message, which its button
// closes back to the menu: no wait notice is left under it.
TEST_F(ConnectionJoinTest, AConnectThatFindsNothingSaysSoAndLeavesNoWaitNotice) {
    Start("+connect 127.0.0.1");
    ASSERT_NE(m_pApp->m_pCursor, nullptr);
    Screen()->UpdateScreen();
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_WAIT);
    EXPECT_FALSE(PointerShown());
    // The listing found nothing: straight to the join.
    Screen()->m_nConnectPhase = 2;
    RunPhase();
    Screen()->RunPendingNetworkCalls();
    Screen()->UpdateScreen();
    EXPECT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_MESSAGE);
    EXPECT_EQ(Screen()->m_strErrorText, 18986);
    EXPECT_TRUE(PointerShown()) << "the message's button can be clicked";
    Screen()->OnErrorButtonClick(0);
    EXPECT_EQ(Screen()->GetTopPopup(), -1);
}

// The host switch refreshes the main panel once TCP/IP is chosen: the
// protocol button names it and is off (the command line chose it), join
// comes back on over the transport once the providers are listed, and new
// game and load stay on.
TEST_F(ConnectionJoinTest, TheHostSwitchShowsItsTransportAndKeepsTheProtocolFixed) {
    Start("+host Keep +hostname Camp +name Hal");
    for (DWORD nID : {0u, 2u, 3u, 7u}) {
        ASSERT_NE(MainButton(nID), nullptr) << nID;
        MainButton(nID)->SetEnabled(TRUE);
    }
    MainButton(0)->SetText("(before)");
    Screen()->UpdateScreen();
    EXPECT_EQ(SelectedType(), CNetwork::PROVIDER_TCPIP);
    EXPECT_EQ(Caption(), std::string(static_cast<LPCSTR>(FetchString(13968))));
    EXPECT_FALSE(MainButton(0)->m_bEnabled);
    EXPECT_TRUE(MainButton(2)->m_bEnabled);
    EXPECT_TRUE(MainButton(3)->m_bEnabled);
    EXPECT_TRUE(MainButton(7)->m_bEnabled);
}

// The panel's own rules, by transport and switch: without a transport join
// is off; with the providers not yet listed load and join are off too.
TEST_F(ConnectionJoinTest, TheMainPanelFollowsTheTransportAndTheSwitches) {
    struct Case {
        const char* szCommandLine;
        int nProvider;  // -1 none selected, 0 single play, else TCP/IP
        BOOL bListed;
        LONG nCaption;
        BOOL bProtocol, bNewGame, bJoin, bLoad;
    };
    const Case aCases[] = {
        {"", 0, TRUE, 15413, TRUE, TRUE, FALSE, TRUE},
        {"", -1, TRUE, 15413, TRUE, TRUE, FALSE, TRUE},
        {"", 1, TRUE, 13968, TRUE, TRUE, TRUE, TRUE},
        {"", 1, FALSE, 13968, TRUE, TRUE, FALSE, FALSE},
        {"+host Keep", 0, TRUE, 15413, FALSE, TRUE, FALSE, TRUE},
        {"+connect 127.0.0.1", 1, TRUE, 13968, FALSE, FALSE, TRUE, TRUE},
        {"+connect 127.0.0.1", 1, FALSE, 13968, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.szCommandLine << "\" provider " << c.nProvider << " listed "
                                        << c.bListed);
        Start(c.szCommandLine);
        Screen()->m_bCommandLineDue = FALSE;
        if (c.nProvider == 0) m_pApp->cNetwork.SelectServiceProvider(0);
        if (c.nProvider > 0) {
            for (int i = 0; i < m_pApp->cNetwork.GetServiceProviderCount(); i++) {
                int nType = 0;
                if (m_pApp->cNetwork.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) {
                    m_pApp->cNetwork.SelectServiceProvider(i);
                }
            }
            ASSERT_EQ(SelectedType(), CNetwork::PROVIDER_TCPIP);
        }
        Screen()->m_bProvidersListed = c.bListed;
        for (DWORD nID : {0u, 2u, 3u, 7u}) MainButton(nID)->SetEnabled(TRUE);
        Screen()->UpdateMainPanel();
        EXPECT_EQ(Caption(), std::string(static_cast<LPCSTR>(FetchString(c.nCaption))));
        if (c.nProvider == -1) {
            EXPECT_EQ(m_pApp->cNetwork.m_nServiceProvider, 0) << "single play is chosen";
        }
        EXPECT_EQ(MainButton(0)->m_bEnabled, c.bProtocol);
        EXPECT_EQ(MainButton(2)->m_bEnabled, c.bNewGame);
        EXPECT_EQ(MainButton(3)->m_bEnabled, c.bJoin);
        EXPECT_EQ(MainButton(7)->m_bEnabled, c.bLoad);
    }
}

// The sessions listed by the session layer, in that order, as a search that
// heard these answers leaves them; each GUID is told by its number.
void ListSessions(CNetwork& cNetwork, const std::vector<std::pair<int, std::string>>& aSessions) {
    // A stop of the search empties the list whatever it held.
    cNetwork.EnumerateSessions(FALSE, TRUE);
    cNetwork.EnumerateSessions(FALSE, TRUE);
    ASSERT_EQ(cNetwork.GetSessionCount(), 0);
    for (const auto& p : aSessions) {
        GUID guid = {};
        guid.Data1 = static_cast<DWORD>(p.first);
        cNetwork.AddSession(p.second.c_str(), guid, FALSE);
    }
}

CUIControlTextDisplay* SessionList(CScreenConnection* pScreen, DWORD nPanel, DWORD nControl) {
    CUIPanel* pPanel = pScreen->GetManager()->GetPanel(nPanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl)) : nullptr;
}

// The TCP/IP pop-up lists the sessions the search hears while it is open:
// each refresh shows what came in since. A click on a line picks that
// session, coloured so; the address field is emptied and Done joins the
// picked session, which then asks for the player's name.
TEST_F(ConnectionJoinTest, TheTcpIpPopupListsTheSessionsHeardAndJoinsTheOnePicked) {
    HostSession();
    Start("");
    Screen()->m_bCommandLineDue = FALSE;
    // The first update's start-up movies would close the pop-up.
    Screen()->UpdateScreen();
    for (int i = 0; i < m_pApp->cNetwork.GetServiceProviderCount(); i++) {
        int nType = 0;
        if (m_pApp->cNetwork.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) {
            m_pApp->cNetwork.SelectServiceProvider(i);
        }
    }
    Settings().WriteText(SETTING_TCPIP_ADDRESS, "");
    Screen()->ContinueJoin();
    ASSERT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_TCPIP);
    CUIControlTextDisplay* pList = SessionList(Screen(), CSCREENCONNECTION_PANEL_TCPIP, 6);
    ASSERT_NE(pList, nullptr);
    // A refresh comes every five seconds; each is made due at once here.
    for (int i = 0; i < 100 && pList->GetStringCount() == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Screen()->m_nEnumerateSessionsTime -= CSCREENCONNECTION_SESSIONS_REFRESH;
        Screen()->UpdateScreen();
    }
    ASSERT_EQ(pList->GetStringCount(), 1) << "the hosted session is heard";
    CString sLabel, sText;
    ASSERT_TRUE(pList->GetString(0, sLabel, sText));
    // A line ends in the display's own blank.
    sText.TrimRight();
    EXPECT_STREQ(static_cast<LPCSTR>(sText), "Keep");
    auto* pDone = dynamic_cast<CUIControlButton*>(Screen()->GetManager()->GetPanel(5)->GetControl(3));
    ASSERT_NE(pDone, nullptr);
    EXPECT_FALSE(pDone->m_bEnabled) << "nothing picked, no address";

    auto* pAddress = dynamic_cast<CUIControlEdit*>(Screen()->GetManager()->GetPanel(5)->GetControl(1));
    ASSERT_NE(pAddress, nullptr);
    pAddress->SetText("10.1.1.1");
    pList->OnItemClick(pList->m_nX + 10, pList->m_nY + 2);
    EXPECT_EQ(Screen()->m_nSessionIndex, 0);
    DWORD rgbColor = 0;
    ASSERT_TRUE(pList->GetStringTextColor(0, rgbColor));
    EXPECT_EQ(rgbColor, 26367u) << "the picked line is coloured";
    EXPECT_STREQ(static_cast<LPCSTR>(pAddress->GetText()), "") << "the picked session, not the address, is joined";
    EXPECT_TRUE(pDone->m_bEnabled);
    // Another refresh finds the picked session again.
    Screen()->m_nEnumerateSessionsTime -= CSCREENCONNECTION_SESSIONS_REFRESH;
    Screen()->UpdateScreen();
    EXPECT_EQ(Screen()->m_nSessionIndex, 0);

    pDone->OnLButtonClick(0, 0);
    ASSERT_TRUE(Screen()->m_bJoinRequested);
    Screen()->RunPendingNetworkCalls();
    Screen()->UpdateScreen();
    EXPECT_TRUE(m_pApp->cNetwork.GetSessionOpen());
    EXPECT_EQ(Screen()->GetTopPopup(), CSCREENCONNECTION_PANEL_PLAYER_NAME);
}

// A rebuilt list finds the picked session again by its GUID wherever it
// now stands, and keeps the line it was scrolled to on top as far as the
// list still reaches; a session no longer heard, or a list emptied, leaves
// nothing picked. A clicked place the list does not hold picks nothing, and
// a name is shown on one line, cut short and without its line breaks.
TEST_F(ConnectionJoinTest, ARebuiltSessionListKeepsThePickedSessionAndTheTopLine) {
    Start("");
    Screen()->m_bCommandLineDue = FALSE;
    CNetwork& cNetwork = m_pApp->cNetwork;
    std::vector<std::pair<int, std::string>> aTwelve;
    for (int i = 0; i < 12; i++) aTwelve.emplace_back(100 + i, "Keep " + std::to_string(i));
    ListSessions(cNetwork, aTwelve);
    Screen()->OpenPopup(CSCREENCONNECTION_PANEL_SESSIONS);
    CUIControlTextDisplay* pList = SessionList(Screen(), CSCREENCONNECTION_PANEL_SESSIONS, 1);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetStringCount(), 12);
    EXPECT_EQ(pList->GetTopLineIndex(), 0);
    const LONG nVisible = pList->GetVisibleLines();
    ASSERT_GT(nVisible, 0);
    ASSERT_LT(nVisible, 8) << "the box shows fewer lines than the list holds";

    Screen()->SelectListedSession(7);
    EXPECT_EQ(Screen()->m_nSessionIndex, 7);
    pList->PageDown(5);
    const LONG nTop = pList->GetTopLineIndex();
    ASSERT_EQ(nTop, 4);

    std::vector<std::pair<int, std::string>> aReversed(aTwelve.rbegin(), aTwelve.rend());
    ListSessions(cNetwork, aReversed);
    Screen()->UpdateSessionsPopup();
    EXPECT_EQ(Screen()->m_nSessionIndex, 4) << "found again by its GUID";
    for (LONG i = 0; i < 12; i++) {
        DWORD rgbColor = 0;
        ASSERT_TRUE(pList->GetStringTextColor(i, rgbColor));
        EXPECT_EQ(rgbColor == 26367u, i == 4) << i;
    }
    EXPECT_EQ(pList->GetTopLineIndex(), nTop) << "the top line is kept";
    pList->OnItemClick(pList->m_nX + 10, pList->m_nY + 2);
    EXPECT_EQ(Screen()->m_nSessionIndex, nTop) << "the click picks the line shown on top";

    struct Case {
        std::vector<std::pair<int, std::string>> aSessions;
        int nSelected;
        LONG nTop;
    };
    const Case aCases[] = {
        // The picked one is gone; the top as far as the list reaches.
        {{{100, "a"}, {101, "b"}, {102, "c"}, {103, "d"}, {104, "e"}, {105, "f"}}, -1,
         std::min<LONG>(nTop, std::max<LONG>(6 - nVisible, 0))},
        {{}, -1, 0},  // nothing heard
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.aSessions.size());
        Screen()->SelectListedSession(static_cast<int>(nTop));
        ListSessions(cNetwork, c.aSessions);
        Screen()->UpdateSessionsPopup();
        EXPECT_EQ(Screen()->m_nSessionIndex, c.nSelected);
        EXPECT_EQ(pList->GetStringCount(), static_cast<LONG>(c.aSessions.size()));
        EXPECT_EQ(pList->GetTopLineIndex(), c.nTop);
    }

    ListSessions(cNetwork, {{1, "Keep"}, {2, "Raider\n\r" + std::string(180, 'Z')}});
    Screen()->UpdateSessionsPopup();
    for (int nIndex : {2, -1, 1000, -1000}) {
        SCOPED_TRACE(nIndex);
        Screen()->SelectListedSession(nIndex);
        EXPECT_EQ(Screen()->m_nSessionIndex, -1);
    }
    EXPECT_EQ(pList->GetLineCount(), 2) << "one line a session";
    CString sLabel, sText;
    ASSERT_TRUE(pList->GetString(1, sLabel, sText));
    sText.TrimRight();
    EXPECT_LE(sText.GetLength(), 32) << static_cast<LPCSTR>(sText);
    EXPECT_EQ(sText.Find('\n'), -1);
    EXPECT_EQ(sText.Find('\r'), -1);
    EXPECT_EQ(sText.Find("Raider"), 0);
}

}  // namespace
