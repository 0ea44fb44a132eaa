// The connection screen's start-up checks, the protocol kept from the last
// session, the command-line session switches and the typed address check.
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GameSettings.h"
#include "KestraAppFixture.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenStart.h"

namespace {

TEST(ConnectionAddressTest, OnlyFourDottedNumbersUpTo255MakeAnAddress) {
    struct Case {
        const char* szText;
        BOOL bValid;
    };
    const Case aCases[] = {
        {"0.0.0.0", TRUE},
        {"255.255.255.255", TRUE},
        {"127.0.0.1", TRUE},
        {" 127.0.0.1", TRUE},  // blanks before a number are read with it
        {"127. 0.\t0.1", TRUE},
        {"+1.2.3.4", TRUE},
        {"256.0.0.1", FALSE},
        {"1.2.3.256", FALSE},
        {"-1.0.0.1", FALSE},
        {"1.2.3.-0", TRUE},  // minus zero is still zero
        {"1.2.3.4.5", FALSE},
        {"1.2.3.4 ", FALSE},
        {"1.2.3", FALSE},
        {"1.2..3", FALSE},
        {"1 .2.3.4", FALSE},  // a blank before a dot is not a number's
        {"", FALSE},
        {"a.b.c.d", FALSE},
        {"99999999999999999999.0.0.1", FALSE},
        {"1.2.3.4x", FALSE},
        {"1.2.3.", FALSE},
    };
    for (const Case& c : aCases) {
        // The expectations do not stop the loop, so the trace is what tells which text failed.
        SCOPED_TRACE(c.szText);
        EXPECT_EQ(CScreenConnection::IsValidIPAddress(c.szText), c.bValid);
    }
}

// The limit itself is enough: 5000000 passes and one byte less fails.
TEST(ConnectionAddressTest, TheStartNeedsFiveMillionFreeBytes) {
    EXPECT_TRUE(CScreenConnection::HasRoomToStart(5000000ULL));
    EXPECT_FALSE(CScreenConnection::HasRoomToStart(4999999ULL));
    EXPECT_FALSE(CScreenConnection::HasRoomToStart(0));
}

class ConnectionSessionTest : public KestraAppTest {
protected:
    CScreenConnection* Screen() {
        // The cast is unchecked: it relies on the connection id being registered with a
        // CScreenConnection.
        return static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    }
    // Each call builds a new settings object over the same ini file name. A value written through
    // one temporary is read back through another, so it has to outlive the object that wrote it.
    CGameSettings Settings() { return CGameSettings(m_pApp->GetIniFileName()); }
    // The providers as the session service lists them: none, TCP/IP, IPX,
    // modem, serial.
    void ListProviders() { ASSERT_TRUE(m_pApp->cNetwork.EnumerateServiceProviders()); }
    // Gives the type of the selected provider, not its index. The result is -1 both when nothing
    // is selected and when the type cannot be had, and a negative index is never passed to the
    // lookup.
    int SelectedType() {
        int nType = -1;
        int nIndex = m_pApp->cNetwork.m_nServiceProvider;
        if (nIndex < 0 || !m_pApp->cNetwork.GetServiceProviderType(nIndex, nType)) return -1;
        return nType;
    }
};

// The need is the cache size plus a margin: 175000000 + 10000000 = 185000000 bytes. Exactly that
// much passes and one byte less does not.
TEST_F(ConnectionSessionTest, TheCacheIsFullWhenTheDiskHoldsItAndTenMillionMore) {
    CResCache& cCache = m_pApp->cDimm.m_cResCache;
    cCache.m_nCacheSize = 175000000LL;
    EXPECT_TRUE(cCache.HasFullCacheSpace(185000000ULL));
    EXPECT_FALSE(cCache.HasFullCacheSpace(184999999ULL));
    EXPECT_FALSE(cCache.HasFullCacheSpace(5000000ULL));
}

TEST_F(ConnectionSessionTest, OnlyTheFirstCharacterOfTheLastProtocolCounts) {
    ListProviders();
    struct Case {
        const char* szValue;
        int nProtocol;
        int nType;  // -1: no provider selected
    };
    const Case aCases[] = {
        {"", CSCREENCONNECTION_PROTOCOL_NONE, -1},
        {"0", CSCREENCONNECTION_PROTOCOL_NONE, -1},
        {"7", CSCREENCONNECTION_PROTOCOL_NONE, -1},
        {"x", CSCREENCONNECTION_PROTOCOL_NONE, -1},
        {"1", CSCREENCONNECTION_PROTOCOL_IPX, CNetwork::PROVIDER_IPX},
        {"2", CSCREENCONNECTION_PROTOCOL_TCPIP, CNetwork::PROVIDER_TCPIP},
        {"21", CSCREENCONNECTION_PROTOCOL_TCPIP, CNetwork::PROVIDER_TCPIP},
        {"4", CSCREENCONNECTION_PROTOCOL_SERIAL, CNetwork::PROVIDER_SERIAL},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szValue);
        // Cleared for each row, so that a provider seen afterwards was selected by this row's
        // restore and not left from the row before. The value "21" therefore has to select TCP/IP
        // by its leading 2 alone.
        m_pApp->cNetwork.ClearServiceProviderSelection();
        Settings().WriteText(SETTING_LAST_PROTOCOL_USED, c.szValue);
        Screen()->RestoreLastProtocol();
        EXPECT_EQ(Screen()->m_nProtocol, c.nProtocol);
        EXPECT_EQ(SelectedType(), c.nType);
    }
}

// The leading 3 of "31" chooses the modem protocol, and the stored modem name then decides how far
// the restore gets. An unknown name keeps the protocol without a provider; an empty name drops the
// protocol too, although the stored value is still "31".
TEST_F(ConnectionSessionTest, AModemProtocolNeedsTheNamedModemInstalled) {
    ListProviders();
    m_pApp->cNetwork.ClearServiceProviderSelection();
    // A name that no modem here has: protocol 3 stays, no provider.
    Settings().WriteText(SETTING_LAST_PROTOCOL_USED, "31");
    Settings().WriteText(SETTING_MODEM_SELECTED, "Far Modem");
    Screen()->RestoreLastProtocol();
    EXPECT_EQ(Screen()->m_nProtocol, CSCREENCONNECTION_PROTOCOL_MODEM);
    EXPECT_EQ(SelectedType(), -1);
    EXPECT_FALSE(m_pApp->cNetwork.GetModemSelected());
    // With no name at all: no protocol.
    Settings().WriteText(SETTING_MODEM_SELECTED, "");
    Screen()->RestoreLastProtocol();
    EXPECT_EQ(Screen()->m_nProtocol, CSCREENCONNECTION_PROTOCOL_NONE);
    EXPECT_EQ(SelectedType(), -1);
}

// Port 9 and baud 12345 are replaced by 1 and 38400. The second round stores 3 and 57600, which
// come through unchanged, so the fallback applies to refused values only and the settings are read
// afresh at each restore.
TEST_F(ConnectionSessionTest, RefusedSerialSettingsFallBackToPortOneAnd38400) {
    ListProviders();
    Settings().WriteText(SETTING_LAST_PROTOCOL_USED, "4");
    Settings().WriteInt(SETTING_SERIAL_PORT, 9);
    Settings().WriteInt(SETTING_SERIAL_BAUD, 12345);
    Screen()->RestoreLastProtocol();
    EXPECT_EQ(Screen()->m_nSerialPort, 1);
    EXPECT_EQ(Screen()->m_nSerialBaudRate, 38400);
    Settings().WriteInt(SETTING_SERIAL_PORT, 3);
    Settings().WriteInt(SETTING_SERIAL_BAUD, 57600);
    Screen()->RestoreLastProtocol();
    EXPECT_EQ(Screen()->m_nSerialPort, 3);
    EXPECT_EQ(Screen()->m_nSerialBaudRate, 57600);
}

TEST_F(ConnectionSessionTest, ASessionSwitchRestoresTcpIpWhateverWasLastUsed) {
    ListProviders();
    Settings().WriteText(SETTING_LAST_PROTOCOL_USED, "1");
    // The flag is set by hand, without parsing a command line. It outranks the stored "1", which
    // would select IPX, and the restore also writes "2" back, so the next start without the switch
    // would find TCP/IP as the last protocol.
    m_pApp->m_bCmdConnect = TRUE;
    Screen()->RestoreLastProtocol();
    EXPECT_EQ(Screen()->m_nProtocol, CSCREENCONNECTION_PROTOCOL_TCPIP);
    EXPECT_EQ(SelectedType(), CNetwork::PROVIDER_TCPIP);
    EXPECT_STREQ(static_cast<LPCSTR>(Settings().ReadText(SETTING_LAST_PROTOCOL_USED)), "2");
}

TEST_F(ConnectionSessionTest, HostingFromTheCommandLineStoresTheLocationAndSelectsTcpIp) {
    ListProviders();
    m_pApp->m_sCommandLine = "+host Keep +location EU";
    m_pApp->ParseCommandLine();
    ASSERT_TRUE(m_pApp->m_bCmdHost);
    // Input is turned off first, so that finding it on at the end proves that StartCommandLineHost
    // turned it on.
    Screen()->m_bAllowInput = FALSE;
    Screen()->StartCommandLineHost();
    EXPECT_STREQ(static_cast<LPCSTR>(Settings().ReadText(SETTING_MATCHMAKER_LOCATION)), "EU");
    EXPECT_EQ(SelectedType(), CNetwork::PROVIDER_TCPIP);
    EXPECT_EQ(Screen()->m_nProtocol, CSCREENCONNECTION_PROTOCOL_TCPIP);
    EXPECT_TRUE(Screen()->m_bAllowInput);
}

TEST_F(ConnectionSessionTest, TheConnectAddressIsUsedTrimmed) {
    // The quotes keep the blanks inside the argument, so the trimming is really put to work. The
    // address getter takes no screen and no text, so the command line has to be parsed before it
    // is called.
    m_pApp->m_sCommandLine = "+connect \" 127.0.0.1 \"";
    m_pApp->ParseCommandLine();
    ASSERT_TRUE(m_pApp->m_bCmdConnect);
    EXPECT_STREQ(static_cast<LPCSTR>(CScreenConnection::GetCommandLineAddress()), "127.0.0.1");
}

TEST_F(ConnectionSessionTest, WithoutATcpIpProviderTheCommandLineSessionSelectsNothing) {
    // The providers were never listed: none to select.
    EXPECT_FALSE(Screen()->SelectTcpIpProtocol());
    // The failure leaves an error state and its message for the screen to show, and the protocol
    // is not moved to TCP/IP in advance of a selection that did not happen.
    EXPECT_EQ(Screen()->m_nErrorState, CSCREENCONNECTION_ERROR_NO_TCPIP);
    EXPECT_EQ(Screen()->m_strErrorText, 20276);
    EXPECT_EQ(Screen()->m_nProtocol, CSCREENCONNECTION_PROTOCOL_NONE);
}

TEST_F(ConnectionSessionTest, NetworkGamesAskForA175MillionByteCache) {
    CResCache& cCache = m_pApp->cDimm.m_cResCache;
    struct Case {
        int nProvider;
        LONGLONG nCache;
        BOOL bPasses;
    };
    const Case aCases[] = {
        {0, 125000000LL, TRUE},  // a single-player game needs no cache
        {1, 175000000LL, TRUE},
        {1, 174999999LL, FALSE},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nCache);
        Screen()->m_nErrorState = -1;
        // The index is set directly, so no provider list is needed here. Index 0 is single play
        // and passes with 125000000 bytes; index 1 needs the full 175000000 and fails one byte
        // short.
        m_pApp->cNetwork.m_nServiceProvider = c.nProvider;
        cCache.m_nCacheSize = c.nCache;
        EXPECT_EQ(Screen()->CheckNetworkCache(), c.bPasses);
        // A pass must leave the error state at the -1 set above, not merely avoid the message.
        EXPECT_EQ(Screen()->m_nErrorState, c.bPasses ? -1 : CSCREENCONNECTION_ERROR_MESSAGE);
        if (!c.bPasses) {
            EXPECT_EQ(Screen()->m_strErrorText, 20692);
        }
    }
}

// Two independent choices are tabled. The error code picks the text: a bad password gives 18985,
// another error such as 3 gives 18986. The kind of join decides the release: a failed plain join
// asks for it, while a failed password join keeps the connection. A join that succeeds does
// neither.
TEST_F(ConnectionSessionTest, AFailedJoinSaysWhyAndKeepsTheConnectionOnlyAfterThePasswordPopup) {
    struct Case {
        BYTE nKind;
        BYTE bJoined;
        int nError;
        LONG strText;  // -1: no message
        BYTE bReleased;
    };
    const Case aCases[] = {
        {CSCREENCONNECTION_JOIN_PLAIN, 1, 0, -1, 0},
        {CSCREENCONNECTION_JOIN_PASSWORD, 1, 0, -1, 0},
        {CSCREENCONNECTION_JOIN_PLAIN, 0, CSCREENCONNECTION_JOIN_BAD_PASSWORD, 18985, 1},
        {CSCREENCONNECTION_JOIN_PASSWORD, 0, CSCREENCONNECTION_JOIN_BAD_PASSWORD, 18985, 0},
        {CSCREENCONNECTION_JOIN_PLAIN, 0, 3, 18986, 1},
        {CSCREENCONNECTION_JOIN_PASSWORD, 0, 3, 18986, 0},
    };
    CScreenConnection* pScreen = Screen();
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << int(c.nKind) << " " << int(c.bJoined) << " " << c.nError);
        pScreen->m_strErrorText = -1;
        pScreen->m_bReleaseConnection = 0;
        // A picked session is put in place so that the -1 expected below shows the pick being
        // dropped, after success and failure alike.
        pScreen->m_nSessionIndex = 2;
        pScreen->RequestJoin(c.nKind);
        // The render made the attempt.
        pScreen->m_nJoinError = c.nError;
        pScreen->m_bJoinResult = c.bJoined;
        // This flag is what makes the result ready to take; without it TakeJoinResult leaves the
        // request standing.
        pScreen->m_bJoinDone = 1;
        pScreen->TakeJoinResult();
        EXPECT_FALSE(pScreen->m_bJoinRequested);
        EXPECT_EQ(pScreen->m_nSessionIndex, -1);
        EXPECT_EQ(pScreen->m_strErrorText, c.strText);
        EXPECT_EQ(pScreen->m_bReleaseConnection, c.bReleased);
    }
}

// The join passes back and forth: the update requests it, RunPendingNetworkCalls makes the attempt
// and marks it done, and TakeJoinResult reads the outcome. The release goes the same way, as a
// flag raised by the update and cleared by the next RunPendingNetworkCalls.
TEST_F(ConnectionSessionTest, AJoinAttemptWaitsForTheRenderAndTheReleaseHappensThere) {
    CScreenConnection* pScreen = Screen();
    pScreen->RequestJoin(CSCREENCONNECTION_JOIN_PLAIN);
    pScreen->TakeJoinResult();  // not made yet: nothing to take
    EXPECT_TRUE(pScreen->m_bJoinRequested);
    EXPECT_EQ(pScreen->m_strErrorText, -1);
    // No session was selected: the render's attempt fails, the update says so.
    pScreen->RunPendingNetworkCalls();
    EXPECT_TRUE(pScreen->m_bJoinDone);
    pScreen->TakeJoinResult();
    EXPECT_EQ(pScreen->m_strErrorText, 18986);
    EXPECT_TRUE(pScreen->m_bReleaseConnection);
    pScreen->RunPendingNetworkCalls();
    EXPECT_FALSE(pScreen->m_bReleaseConnection);
}

// Over TCP/IP hosting runs in two phases around the render's display
// switches; a port another session holds makes it fail, and the player is
// told so rather than left on the menu with nothing said.
TEST_F(ConnectionSessionTest, HostingThatFailsSaysSo) {
    // A second network object takes the port first, so that the game's own hosting on it has to
    // fail.
    CNetwork cOther;
    auto selectTcpIp = [](CNetwork& net) {
        for (int i = 0; i < net.GetServiceProviderCount(); i++) {
            int nType = 0;
            if (net.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) net.SelectServiceProvider(i);
        }
    };
    std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    bool bHeld = false;
    // A random port from 20000 to 49999 may already be in use, so up to 30 are tried until one is
    // held. For example, a pick of 65000 leaves 5000 and gives port 25000. The ini file is
    // rewritten before each attempt, so it ends up naming the port that was held.
    for (int nTry = 0; nTry < 30 && !bHeld; nTry++) {
        WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n[Multiplayer]\nPort=" +
                                     std::to_string(20000 + static_cast<int>(cPick() % 30000)) + "\n");
        ASSERT_TRUE(cOther.EnumerateServiceProviders());
        selectTcpIp(cOther);
        cOther.SetIPAddress("");
        ASSERT_TRUE(cOther.InitializeConnection(TRUE));
        cOther.SetSessionName("Other");
        bHeld = cOther.HostSession() == TRUE;
    }
    ASSERT_TRUE(bHeld);

    ListProviders();
    selectTcpIp(m_pApp->cNetwork);
    m_pApp->cNetwork.SetIPAddress("");
    CScreenConnection* pScreen = Screen();
    pScreen->m_nProtocol = CSCREENCONNECTION_PROTOCOL_TCPIP;
    // This only queues the hosting. The work is done by TakeConnectOp, one phase for each display
    // switch.
    pScreen->HostNewGame();
    ASSERT_TRUE(pScreen->m_bConnectPending);
    EXPECT_EQ(pScreen->m_nConnectOp, 1);
    EXPECT_EQ(pScreen->m_bConnectExclusive, 0);
    // Until the render has switched the display, the update only waits.
    EXPECT_TRUE(pScreen->TakeConnectOp());
    EXPECT_EQ(pScreen->m_nConnectPhase, 1);
    pScreen->m_bConnectModeSwitched = 1;
    // The first phase asks for the old connection's release and for the display to go back to
    // exclusive, with no error reported yet. The hosting's failure comes out only in the second
    // phase.
    EXPECT_TRUE(pScreen->TakeConnectOp());
    EXPECT_TRUE(pScreen->m_bReleaseConnection);
    ASSERT_TRUE(pScreen->m_bConnectPending);
    EXPECT_EQ(pScreen->m_nConnectPhase, 2);
    EXPECT_EQ(pScreen->m_bConnectExclusive, 1);
    EXPECT_EQ(pScreen->m_strErrorText, -1);
    pScreen->m_bConnectModeSwitched = 1;
    // TRUE does not mean that hosting worked: the same value came back while waiting and comes
    // back here on failure. The error state and text carry the outcome.
    EXPECT_TRUE(pScreen->TakeConnectOp());
    EXPECT_FALSE(pScreen->m_bConnectPending);
    EXPECT_EQ(pScreen->m_nErrorState, CSCREENCONNECTION_ERROR_FAILED);
    EXPECT_EQ(pScreen->m_strErrorText, 18986);
    EXPECT_FALSE(m_pApp->cNetwork.GetSessionHosting());
    // Closed only now, because the port has to stay held through the whole attempt.
    cOther.CloseSession(TRUE);
}

// The session flags a machine looking for games on this one's port reads.
std::vector<DWORD> ListedSessionFlags(WORD nPort) {
    std::vector<DWORD> aFlags;
    IDirectPlay4A* pPlay = nullptr;
    IDirectPlayLobby3A* pLobby = nullptr;
    if (DirectPlayCreate(nullptr, &pPlay) != DP_OK || DirectPlayLobbyCreateA(&pLobby) != DP_OK) return aFlags;
    const char* szHost = "127.0.0.1";
    DPCOMPOUNDADDRESSELEMENT a[3] = {{DPAID_ServiceProvider, sizeof(GUID), &DPSPGUID_TCPIP},
                                     {DPAID_INet, static_cast<DWORD>(strlen(szHost) + 1), szHost},
                                     {DPAID_INetPort, 2, &nPort}};
    DWORD nSize = 0;
    // The call without a buffer only reports the size needed; the second one fills the address.
    pLobby->CreateCompoundAddress(a, 3, nullptr, &nSize);
    std::vector<BYTE> aAddress(nSize);
    pLobby->CreateCompoundAddress(a, 3, aAddress.data(), &nSize);
    pLobby->Release();
    if (pPlay->InitializeConnection(aAddress.data(), 0) == DP_OK) {
        DPSESSIONDESC2 d = {};
        // DirectPlay checks the size field, so it is set before the call. The application GUID
        // stays zero, which matches sessions of any application.
        d.dwSize = sizeof(d);
        // Without the asynchronous flag the call returns only when the enumeration is over, so the
        // callback can write to the local vector through the context pointer. Sessions that need a
        // password are asked for as well.
        pPlay->EnumSessions(
            &d, 3000,
            [](const DPSESSIONDESC2* pDesc, DWORD*, DWORD dwFlags, void* pContext) -> BOOL {
                // This has to come first: on a timeout there is no session description to read.
                // FALSE ends the enumeration, where TRUE would start another wait.
                if (dwFlags & DPESC_TIMEDOUT) return FALSE;
                static_cast<std::vector<DWORD>*>(pContext)->push_back(pDesc->dwFlags);
                return TRUE;
            },
            &aFlags, DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_PASSWORDREQUIRED);
    }
    pPlay->Release();
    return aFlags;
}

// A session hosted from the screen asks the session service to keep its
// players' links alive, so that a machine that went silent is dropped.
TEST_F(ConnectionSessionTest, AHostedSessionIsListedWithKeepAlive) {
    // The new game that follows the hosting waits for frames.
    ServeFrames();
    std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The highest pick is 49999, so the narrowing to a WORD loses nothing. The same number goes
    // into the ini file and into the listing below.
    const WORD nPort = static_cast<WORD>(20000 + cPick() % 30000);
    WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n[Multiplayer]\nPort=" + std::to_string(nPort) + "\n");
    ListProviders();
    for (int i = 0; i < m_pApp->cNetwork.GetServiceProviderCount(); i++) {
        int nType = 0;
        if (m_pApp->cNetwork.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) {
            m_pApp->cNetwork.SelectServiceProvider(i);
        }
    }
    m_pApp->cNetwork.SetIPAddress("");
    CScreenConnection* pScreen = Screen();
    // Without a protocol chosen on its pop-ups the screen names the session
    // and the player itself.
    pScreen->m_nProtocol = CSCREENCONNECTION_PROTOCOL_NONE;
    pScreen->HostNewGame();
    ASSERT_TRUE(pScreen->m_bConnectPending);
    // The render's two display switches around the hosting.
    for (int nPhase = 0; nPhase < 2; nPhase++) {
        // The flag is raised before each of the two calls, since a phase does not advance until
        // its switch is reported.
        pScreen->m_bConnectModeSwitched = 1;
        pScreen->TakeConnectOp();
    }
    ASSERT_TRUE(m_pApp->cNetwork.GetSessionHosting());
    const std::vector<DWORD> aFlags = ListedSessionFlags(nPort);
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_EQ(aFlags.size(), 1u);
    // Only the keep-alive bit is compared, so other flags the session carries do not matter.
    EXPECT_EQ(aFlags[0] & DPSESSION_KEEPALIVE, static_cast<DWORD>(DPSESSION_KEEPALIVE));
    m_pApp->cNetwork.CloseSession(TRUE);
}

}  // namespace
