// The other end's player of a test's session over loopback, served on a
// thread while the game blocks on what it waits for.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "net/TkNetwork.h"

// Until bStop is set, runs both ends' network steps and hands each message
// the peer receives to fnTake, which must not keep the pointer; fnTurn, where
// given, runs on every turn before the peer looks for a message.
inline void ServePeerUntil(const std::atomic<bool>& bStop, CNetwork& cGame, CNetwork& cPeer,
                           const std::function<void(const BYTE*, DWORD)>& fnTake,
                           const std::function<void()>& fnTurn = nullptr) {
    while (!bStop) {
        cGame.AsynchronousUpdate();
        cPeer.AsynchronousUpdate();
        if (fnTurn) fnTurn();
        int nSlot = -2, nLocal = -2;
        DWORD nSize = 0;
        BYTE* p = cPeer.FetchMessage(nSlot, nLocal, nSize);
        if (p == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        fnTake(p, nSize);
        delete[] p;
    }
}
