// The network connection of a test's session over loopback: TCP/IP, the
// host listening on every address and a joiner looking on this machine.
#pragma once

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
