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
//   sessions <port> <count>     listing: from then on, every request for
//                               the sessions that reaches the UDP port gets
//                               <count> answers, each a session of its own
//                               ("Keep 01"...); the last one's name is as
//                               long as the wire takes, a line break in it
//   quit
#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WinSessionEndpoint.h"
#include "WinSessionWire.h"
#include "WinSock.h"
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

// Answers each listing request on the socket with nCount sessions until
// bStop is set.
void ServeListing(SOCKET nSocket, int nCount, const std::atomic<bool>& bStop) {
    std::vector<BYTE> aBuffer(WIRE_MAX_DATAGRAM);
    while (!bStop) {
        SOCKADDR_IN a = {};
        int nSize = sizeof(a);
        const int n = recvfrom(nSocket, reinterpret_cast<char*>(aBuffer.data()), static_cast<int>(aBuffer.size()), 0,
                               reinterpret_cast<SOCKADDR*>(&a), &nSize);
        SWireDatagram d;
        if (n <= 0 || !WireDecodeDatagram(aBuffer.data(), static_cast<size_t>(n), d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (d.nKind != WIRE_DGRAM_ENUM_REQUEST) continue;
        for (int i = 0; i < nCount; i++) {
            SWireDesc cDesc;
            cDesc.nMaxPlayers = 6;
            cDesc.nCurrentPlayers = 1;
            char szName[16];
            snprintf(szName, sizeof(szName), "Keep %02d", i + 1);
            cDesc.sName = szName;
            if (i == nCount - 1) cDesc.sName = "Raider\n\r" + std::string(240, 'Z');
            GUID guid = {};
            guid.Data1 = 0x5E550000u + static_cast<DWORD>(i);
            std::vector<BYTE> aReply;
            WireEncodeEnumReply(d.nNonce, guid, cDesc, 1, aReply);
            sendto(nSocket, reinterpret_cast<const char*>(aReply.data()), static_cast<int>(aReply.size()), 0,
                   reinterpret_cast<const SOCKADDR*>(&a), nSize);
        }
    }
}

// A UDP socket bound to the port on every address, whose reads do not wait;
// INVALID_SOCKET when the port cannot be had.
SOCKET OpenListing(WORD nPort) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return s;
    SOCKADDR_IN a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(nPort);
    DWORD nOn = 1;
    if (bind(s, reinterpret_cast<const SOCKADDR*>(&a), sizeof(a)) != 0 || ioctlsocket(s, FIONBIO, &nOn) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

}  // namespace

int main() {
    CNetTestApp app;
    CNetwork& net = app.cNetwork;
    CRawPeer cPeer;
    DPID nHost = 0;
    std::vector<int> aIdle;
    std::atomic<bool> bStopListing{false};
    std::thread cListing;
    WSADATA cWsa;
    WSAStartup(0x0202, &cWsa);
    SOCKET nListing = INVALID_SOCKET;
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
        } else if (sCommand == "sessions" && nListing == INVALID_SOCKET) {
            nListing = OpenListing(static_cast<WORD>(std::stoi(a)));
            if (nListing == INVALID_SOCKET) {
                std::cout << "listing failed" << std::endl;
                continue;
            }
            cListing = std::thread(ServeListing, nListing, std::stoi(b), std::cref(bStopListing));
            std::cout << "listing" << std::endl;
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
    bStopListing = true;
    if (cListing.joinable()) cListing.join();
    if (nListing != INVALID_SOCKET) closesocket(nListing);
    WSACleanup();
    for (int s : aIdle) SessionCloseSocket(s);
    std::cout << "bye" << std::endl;
    return 0;
}
