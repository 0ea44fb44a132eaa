// What a benchmark of two network objects on loopback needs around them: the
// network thread's step loop, the host's side and a bounded wait for a
// session to settle.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "KestraTalvik.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"

// A step loop as the network thread runs it.
class CBenchNetStepper {
public:
    explicit CBenchNetStepper(CNetwork& net) : m_net(net), m_bStop(false), m_cThread([this] { Run(); }) {}
    ~CBenchNetStepper() {
        m_bStop = true;
        m_cThread.join();
    }

private:
    void Run() {
        while (!m_bStop) {
            int n = m_net.AsynchronousUpdate();
            if (n > 0) {
                WaitForSingleObject(m_net.GetActivityEvent(), static_cast<DWORD>(n));
            } else if (n < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    CNetwork& m_net;
    std::atomic<bool> m_bStop;
    std::thread m_cThread;
};

// The host's side of a benchmark until bStop: every message that comes to
// cHost handed to fnTake (the packet and its length) and freed.
inline void BenchServeHost(CNetwork& cHost, const std::atomic<bool>& bStop,
                           const std::function<void(const BYTE*, DWORD)>& fnTake) {
    while (!bStop) {
        int nSlot = 0, nLocal = 0;
        DWORD nLength = 0;
        const ULONGLONG nSeen = cHost.GetArrivalCount();
        BYTE* p = cHost.FetchMessage(nSlot, nLocal, nLength);
        if (p == nullptr) {
            cHost.WaitForArrival(nSeen, 5);
            continue;
        }
        fnTake(p, nLength);
        delete[] p;
    }
}

// One benchmark run between two network objects: each stepped on a thread of
// its own, and the host's side served by fnTake on another, until the run
// goes out of scope.
class CBenchLoopbackRun {
public:
    CBenchLoopbackRun(CNetwork& cHost, CNetwork& cClient, std::function<void(const BYTE*, DWORD)> fnTake)
        : m_cHostSteps(cHost),
          m_cClientSteps(cClient),
          m_cServer([this, &cHost, fnTake = std::move(fnTake)] { BenchServeHost(cHost, m_bStop, fnTake); }) {}
    ~CBenchLoopbackRun() {
        m_bStop = true;
        m_cServer.join();
    }

private:
    CBenchNetStepper m_cHostSteps;
    CBenchNetStepper m_cClientSteps;
    std::atomic<bool> m_bStop{false};
    std::thread m_cServer;
};

// Polls for up to 20 seconds: a loaded machine can take long to connect.
inline bool BenchWaitFor(const std::function<bool()>& fn) {
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The game's application with the port of its sessions set by the benchmark.
class CBenchPortTalvik : public CKestraTalvik {
public:
    WORD GetMultiplayerPort() override { return m_nPort; }
    WORD m_nPort = 0;
};

// The host hosts a session named szSession over TCP/IP on a free port of
// loopback and the application's own network object joins it as "Client";
// true once each sees the other and the client knows its host.
inline bool BenchConnectLoopback(CBenchPortTalvik& app, CNetwork& cHost, const char* szSession) {
    CNetwork& cClient = app.cNetwork;
    std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    bool bHosted = false;
    for (int nTry = 0; nTry < 50 && !bHosted; nTry++) {
        app.m_nPort = static_cast<WORD>(20000 + cPick() % 30000);
        cHost.EnumerateServiceProviders();
        cHost.SelectServiceProvider(1);
        cHost.SetIPAddress("");
        cHost.InitializeConnection(TRUE);
        cHost.SetSessionName(szSession);
        bHosted = cHost.HostSession() == TRUE;
    }
    int nError = 0;
    cHost.SetPlayerName("Host");
    if (!bHosted || !cHost.CreatePlayer(nError)) return false;
    cClient.EnumerateServiceProviders();
    cClient.SelectServiceProvider(1);
    cClient.SetIPAddress("127.0.0.1");
    if (!cClient.InitializeConnection(FALSE) || !cClient.EnumerateSessions(FALSE, FALSE) ||
        !cClient.SelectSession(0) || !cClient.JoinSession(nError)) {
        return false;
    }
    cClient.SetPlayerName("Client");
    if (!cClient.CreatePlayer(nError)) return false;
    const bool bSeen = BenchWaitFor([&] {
        cHost.AsynchronousUpdate();
        cClient.AsynchronousUpdate();
        return cHost.FindPlayerIDByName("Client", TRUE) != 0 && cClient.FindPlayerIDByName("Host", TRUE) != 0;
    });
    cHost.MakePlayersVisible();
    cClient.MakePlayersVisible();
    return bSeen && !CKestraMessage::GetHostName().IsEmpty();
}
