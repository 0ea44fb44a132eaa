// A process that takes part in a multiplayer session through the engine's
// network object, its network thread running as in the game, driven by
// commands on its standard input and reporting what happens on its standard
// output, one line each. The program tests start several and script them.
//
//   qv_netpeer --port <multiplayer port>
//
// Commands:
//   host <session> <player> [password]   hosted | host failed
//   enum                                 found <count> <milliseconds>
//   join <index> <player> [password]     joined | join error <n>
//   visible                              makes every player visible
//   send <player> <bytes>                a special message of that body size
//   listen <0|1>                         opens or closes the session to joins
//   leave                                left session
//   hold | fetch                         stops taking messages, as a wait at
//                                        a synchronisation point does, or
//                                        takes them again: held | fetching
//   kick <player>                        kicked | kick failed
//   memory                               memory <resident kilobytes>
//   quit
// Reports: player added <name>, player left <name>, notice <text>,
// message from <name> <bytes> ok|bad, session lost, session closed.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TkTalvik.h"
#include "WinSync.h"
#include "WinThread.h"
#include "net/TkNetwork.h"

namespace {

std::mutex g_mutexOut;

void Say(const std::string& s) {
    std::lock_guard<std::mutex> lock(g_mutexOut);
    std::cout << s << std::endl;
}

// The body of a test message of the given size.
std::vector<BYTE> Body(size_t n) {
    std::vector<BYTE> a(n);
    for (size_t i = 0; i < n; i++) a[i] = static_cast<BYTE>(i * 7 + 3);
    return a;
}

class CPeerApp : public CTalvik {
public:
    CPeerApp() { g_pTalvik = this; }
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override {}
    void TimerThreadLoop() override {}
    void SoundThreadLoop() override {}
    WORD GetMultiplayerPort() override { return m_nPort; }
    void OnSessionReset(CString& sJoin, CString& sKick, CString& sLeave) override {
        sJoin = "joined";
        sKick = "was dropped";
        sLeave = "left";
    }
    void OnSessionLost() override { Say("session lost"); }
    void OnSessionClose() override { Say("session closed"); }
    void OnMultiplayerJoin(DWORD /*nId*/, const CString& sName) override { Say("player added " + std::string(sName)); }
    void OnMultiplayerLeave(DWORD /*nId*/, const CString& sName) override { Say("player left " + std::string(sName)); }
    BOOL IsSpecialMessage(const BYTE* pData, DWORD nSize) override { return nSize >= 3 && pData[0] == 0xFF; }

    WORD m_nPort = 0;
};

void NetworkThreadEntry(void*) { g_pTalvik->NetworkThreadLoop(); }

// Takes every message as the message layer would and reports it.
void Fetch(CNetwork& net) {
    int nSlot = 0, nLocal = 0;
    DWORD nLength = 0;
    while (BYTE* p = net.FetchMessage(nSlot, nLocal, nLength)) {
        if (nSlot < 0) {
            Say("notice " + std::string(reinterpret_cast<const char*>(p) + 1, nLength > 0 ? nLength - 1 : 0));
        } else {
            CString sName;
            net.GetRawPlayerName(nSlot, sName);
            bool bOk = nLength >= 3 && p[0] == 0xFF && p[1] == 'N' && p[2] == '1';
            std::vector<BYTE> aExpected = Body(nLength >= 3 ? nLength - 3 : 0);
            bOk = bOk && memcmp(p + 3, aExpected.data(), aExpected.size()) == 0;
            Say("message from " + std::string(sName) + " " + std::to_string(nLength >= 3 ? nLength - 3 : 0) + " " +
                (bOk ? "ok" : "bad"));
        }
        delete[] p;
    }
}

bool Connect(CNetwork& net, bool bHosting, const char* szAddress) {
    if (!net.EnumerateServiceProviders()) return false;
    for (int i = 0; i < net.GetServiceProviderCount(); i++) {
        int nType = 0;
        if (net.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) {
            net.SelectServiceProvider(i);
            net.SetIPAddress(szAddress);
            return net.InitializeConnection(bHosting) == TRUE;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CPeerApp app;
    for (int i = 1; i + 1 < argc; i++) {
        if (strcmp(argv[i], "--port") == 0) app.m_nPort = static_cast<WORD>(atoi(argv[i + 1]));
    }
    CNetwork& net = app.cNetwork;
    app.m_eventStopWorkers = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    app.m_hNetworkThread = reinterpret_cast<HANDLE>(_beginthread(NetworkThreadEntry, 0, nullptr));

    std::atomic<bool> bStop(false);
    std::atomic<bool> bHold(false);
    std::thread cFetcher([&] {
        while (!bStop) {
            if (!bHold) Fetch(net);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    std::string sLine;
    while (std::getline(std::cin, sLine)) {
        std::istringstream in(sLine);
        std::string sCommand, a, b, c;
        in >> sCommand >> a >> b >> c;
        if (sCommand == "quit") break;
        if (sCommand == "host") {
            bool bOk = Connect(net, true, "");
            net.SetSessionName(a.c_str());
            if (!c.empty()) net.SetSessionPassword(c.c_str());
            bOk = bOk && net.HostSession();
            net.SetPlayerName(b.c_str());
            int nError = 0;
            bOk = bOk && net.CreatePlayer(nError);
            Say(bOk ? "hosted" : "host failed");
        } else if (sCommand == "enum") {
            auto t = std::chrono::steady_clock::now();
            bool bOk = Connect(net, false, "127.0.0.1") && net.EnumerateSessions(FALSE, FALSE);
            auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t);
            Say("found " + std::to_string(bOk ? net.GetSessionCount() : 0) + " " + std::to_string(nMs.count()));
        } else if (sCommand == "join") {
            int nError = 0;
            if (!b.empty() && !net.SelectSession(atoi(a.c_str()))) nError = 3;
            if (!c.empty()) net.SetSessionPassword(c.c_str());
            bool bOk = nError == 0 && net.JoinSession(nError);
            net.SetPlayerName(b.c_str());
            bOk = bOk && net.CreatePlayer(nError);
            Say(bOk ? "joined" : "join error " + std::to_string(nError));
        } else if (sCommand == "visible") {
            net.MakePlayersVisible();
        } else if (sCommand == "send") {
            std::vector<BYTE> aBody = Body(static_cast<size_t>(atoi(b.c_str())));
            bool bOk = net.SendSpecificMessage(a.c_str(), CNetwork::SEND_SPECIAL, 'N', '1', aBody.data(),
                                               static_cast<DWORD>(aBody.size()));
            Say(bOk ? "sent" : "send failed");
        } else if (sCommand == "listen") {
            net.SetListenToJoinRequests(a == "1");
            net.SetSessionDescription();
            Say("listening " + a);
        } else if (sCommand == "hold" || sCommand == "fetch") {
            bHold = sCommand == "hold";
            Say(bHold ? "held" : "fetching");
        } else if (sCommand == "kick") {
            DWORD nId = net.FindPlayerIDByName(a.c_str(), TRUE);
            Say(nId != 0 && net.KickPlayer(nId, TRUE) ? "kicked" : "kick failed");
        } else if (sCommand == "memory") {
            std::ifstream cStatus("/proc/self/status");
            std::string sKey, sValue;
            while (cStatus >> sKey && sKey != "VmRSS:") std::getline(cStatus, sValue);
            cStatus >> sValue;
            Say("memory " + sValue);
        } else if (sCommand == "leave") {
            net.CloseSession(TRUE);
            Say("left session");
        }
    }
    bStop = true;
    cFetcher.join();
    net.CloseSession(TRUE);
    // The network thread ends before the application does, as in the game.
    app.m_bNetworkStop = TRUE;
    SetEvent(app.m_eventStopWorkers);
    WaitForSingleObject(app.m_hNetworkThread, INFINITE);
    CloseHandle(app.m_hNetworkThread);
    app.m_hNetworkThread = nullptr;
    Say("bye");
    return 0;
}
