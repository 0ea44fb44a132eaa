// The network connection of a test's session over loopback: TCP/IP, the
// host listening on every address and a joiner looking on this machine; and
// the wait that runs both ends of it until what a test waits for is there.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "net/TkNetwork.h"

inline bool ConnectOverLoopback(CNetwork& net, bool bHosting) {
    if (!net.EnumerateServiceProviders()) return false;
    for (int i = 0; i < net.GetServiceProviderCount(); i++) {
        int nType = 0;
        if (net.GetServiceProviderType(i, nType) && nType == CNetwork::PROVIDER_TCPIP) {
            net.SelectServiceProvider(i);
            net.SetIPAddress(bHosting ? "" : "127.0.0.1");
            return net.InitializeConnection(bHosting) == TRUE;
        }
    }
    return false;
}

// Runs both ends' network steps until fn holds or nMs have passed; fn's last
// answer.
inline bool PumpUntil(CNetwork& a, CNetwork& b, const std::function<bool()>& fn, int nMs = 15000) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        a.AsynchronousUpdate();
        b.AsynchronousUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fn();
}
