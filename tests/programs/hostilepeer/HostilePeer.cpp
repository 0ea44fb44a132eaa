// A hostile peer for the program tests: it joins a session as a bare session
// object and writes the network object's frames itself, as an attacker's
// script would, driven by commands on its standard input, one report line
// each on its standard output.
//
//   qv_hostilepeer
//
// Commands:
//   join <port> <player>        joined | join failed
//   flood big|bad <frames>      flooded <frames taken in order>
//       big: frames of one 8,000-byte message each; bad: frames of 60
//       malformed copies each (a fragment count of 0). Sent go-back-N: a
//       burst, then on from the host's acknowledgement.
//   idle <port> <count>         idle <opened>: TCP connections that never
//                               speak, held until the process ends
//   ghosts <port> <count>       ghosts <joined>: that many joins, each with
//                               a player, each closed at once without a word
//                               of the game
//   speakers <port> <seconds>   speakers <joined>: joins one after another
//                               for that long, each with a player that sends
//                               the host one frame of the game, each closed
//                               at once after it
//   quit
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "WinSessionEndpoint.h"
#include "talvik/net/NetTestSupport.h"

namespace {

// The host's player, the server player of the roster.
DPID FindHost(IDirectPlay4A* p) {
    DPID nHost = 0;
    p->EnumPlayers(
        nullptr,
        [](DPID nId, DWORD, const DPNAME*, DWORD nFlags, void* pContext) -> BOOL {
            if (nFlags & DPENUMPLAYERS_SERVERPLAYER) *static_cast<DPID*>(pContext) = nId;
            return TRUE;
        },
        &nHost, 0);
    return nHost;
}

std::vector<BYTE> Body(bool bBig) {
    if (bBig) return CopyJM(Noise(8000, 7), 1);
    std::vector<std::vector<BYTE>> aParts;
    for (int i = 0; i < 60; i++) aParts.push_back(CopyJM(Bytes(""), 0));
    return Join(aParts);
}

}  // namespace

int main() {
    CNetTestApp app;
    CNetwork& net = app.cNetwork;
    CRawPeer cPeer;
    DPID nHost = 0;
    std::vector<int> aIdle;
    std::string sLine;
    while (std::getline(std::cin, sLine)) {
        std::istringstream in(sLine);
        std::string sCommand, a, b;
        in >> sCommand >> a >> b;
        if (sCommand == "quit") break;
        if (sCommand == "join") {
            bool bOk = cPeer.JoinAt(static_cast<WORD>(std::stoi(a)), b.c_str());
            nHost = bOk ? FindHost(cPeer.Get()) : 0;
            std::cout << (bOk && nHost != 0 ? "joined" : "join failed") << std::endl;
        } else if (sCommand == "flood") {
            const std::vector<BYTE> aBody = Body(a == "big");
            const WORD nFrames = static_cast<WORD>(std::stoi(b));
            const WORD nBurst = 32;
            WORD nBase = 0;
            // Ends when the host has taken every frame or has taken none for
            // 3 seconds (it dropped this peer).
            auto tProgress = std::chrono::steady_clock::now();
            while (nBase < nFrames && std::chrono::steady_clock::now() - tProgress < std::chrono::seconds(3)) {
                for (WORD i = nBase; i < nFrames && i < nBase + nBurst; i++) {
                    cPeer.Send(nHost, MakeFrame(net, CNetworkWindow::FRAME_DATA, i, 0xFFFF, aBody));
                }
                // The host acknowledges the last frame it took in order.
                std::vector<BYTE> aFrame;
                auto tWait = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
                while (std::chrono::steady_clock::now() < tWait && cPeer.NextFrame(aFrame, 50)) {
                    if (aFrame.size() < CNetworkWindow::FRAME_HEADER) continue;
                    WORD nAck = static_cast<WORD>((aFrame[3] << 8) | aFrame[4]);
                    WORD nNext = static_cast<WORD>(nAck + 1);
                    if (nNext > nBase && nNext <= nFrames) {
                        nBase = nNext;
                        tProgress = std::chrono::steady_clock::now();
                    }
                }
            }
            std::cout << "flooded " << nBase << std::endl;
        } else if (sCommand == "ghosts") {
            int nJoined = 0;
            for (int i = 0; i < std::stoi(b); i++) {
                CRawPeer cGhost;
                if (cGhost.JoinAt(static_cast<WORD>(std::stoi(a)), ("Ghost" + std::to_string(i)).c_str())) nJoined++;
            }
            std::cout << "ghosts " << nJoined << std::endl;
        } else if (sCommand == "speakers") {
            int nJoined = 0;
            const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(std::stoi(b));
            for (int i = 0; std::chrono::steady_clock::now() < tEnd; i++) {
                CRawPeer cGhost;
                if (!cGhost.JoinAt(static_cast<WORD>(std::stoi(a)), ("Speaker" + std::to_string(i)).c_str())) continue;
                const DPID nTo = FindHost(cGhost.Get());
                if (nTo == 0) continue;
                cGhost.Send(nTo, MakeFrame(net, CNetworkWindow::FRAME_DATA, 0, 0xFFFF, CopyJM(Bytes("hello"), 1)));
                nJoined++;
            }
            std::cout << "speakers " << nJoined << std::endl;
        } else if (sCommand == "idle") {
            int nOpened = 0;
            for (int i = 0; i < std::stoi(b); i++) {
                int s = SessionConnect(0x7F000001, static_cast<WORD>(std::stoi(a)), 3000);
                if (s >= 0) {
                    aIdle.push_back(s);
                    nOpened++;
                }
            }
            std::cout << "idle " << nOpened << std::endl;
        }
    }
    for (int s : aIdle) SessionCloseSocket(s);
    std::cout << "bye" << std::endl;
    return 0;
}
