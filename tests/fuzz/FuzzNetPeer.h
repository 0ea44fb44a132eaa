// What the fuzz targets of a peer's frames stand on: a network object that
// hosts a session of two, this machine's player ("Me") and the peer
// (FUZZ_PEER, "Peer"), and the end of every run on it.
#pragma once

#include "net/TkNetwork.h"

const DWORD FUZZ_PEER = 60;

inline void FuzzHostWithPeer(CNetwork& net) {
    net.m_bSessionOpen = TRUE;
    net.m_bSessionHosting = TRUE;
    net.m_idLocalPlayer = 50;
    net.AddPlayer(50, "Me", TRUE, TRUE);
    net.AddPlayer(FUZZ_PEER, "Peer", FALSE, TRUE);
}

// Every message the network object still holds fetched in order, then the
// window's timers run once.
inline void FuzzFetchTheRest(CNetwork& net) {
    DWORD nLength = 0;
    int nSlot = 0, nLocal = 0;
    while (BYTE* p = net.FetchMessage(nSlot, nLocal, nLength)) delete[] p;
    net.SlidingWindowTimers();
}
