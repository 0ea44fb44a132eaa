// A stand-in for the matchmaking service's master server, on loopback: it
// records the heartbeats that reach it with the time of a clock that the
// test supplies, sends queries to a game's query port and collects the
// packets that come back. It carries its own computation of the challenge
// answer, written apart from the game's, to check the game's.
//
// Used by the client's tests in their own process and by the program that
// plays the master server against a game process.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "WinSock.h"

class CTestMasterServer {
public:
    struct SPacket {
        uint32_t nTime;
        uint16_t nFromPort;
        std::string sText;
    };

    // nAddress: the loopback address it sends from and listens on.
    explicit CTestMasterServer(std::function<uint32_t()> fnClock, uint32_t nAddress = LOOPBACK)
        : m_fnClock(std::move(fnClock)) {
        WSADATA data;
        m_bStarted = WSAStartup(MAKEWORD(2, 0), &data) == 0;
        m_hHeartbeats = Open(nAddress);
        m_hQueries = Open(nAddress);
    }
    ~CTestMasterServer() {
        if (m_hHeartbeats != INVALID_SOCKET) closesocket(m_hHeartbeats);
        if (m_hQueries != INVALID_SOCKET) closesocket(m_hQueries);
        if (m_bStarted) WSACleanup();
    }
    CTestMasterServer(const CTestMasterServer&) = delete;
    CTestMasterServer& operator=(const CTestMasterServer&) = delete;

    bool IsOpen() const { return m_hHeartbeats != INVALID_SOCKET && m_hQueries != INVALID_SOCKET; }
    // The port the heartbeats are to be sent to.
    uint16_t GetPort() const { return PortOf(m_hHeartbeats); }

    // Takes whatever has arrived: heartbeats on one socket, answers to the
    // queries on the other.
    void Poll() {
        Drain(m_hHeartbeats, m_aHeartbeats);
        Drain(m_hQueries, m_aAnswers);
    }
    const std::vector<SPacket>& Heartbeats() const { return m_aHeartbeats; }
    const std::vector<SPacket>& Answers() const { return m_aAnswers; }
    void ClearAnswers() { m_aAnswers.clear(); }

    // Polls until so many heartbeats (answers) have come, generously.
    bool WaitHeartbeats(size_t nCount, int nMs = 10000) {
        return WaitFor([&] { return m_aHeartbeats.size() >= nCount; }, nMs);
    }
    bool WaitAnswers(size_t nCount, int nMs = 10000) {
        return WaitFor([&] { return m_aAnswers.size() >= nCount; }, nMs);
    }
    // Polls for a while to be sure nothing more arrives.
    void Settle(int nMs = 200) {
        WaitFor([] { return false; }, nMs);
    }

    void Query(uint16_t nPort, const std::string& sQuery) {
        SOCKADDR_IN a = Address(LOOPBACK, nPort);
        sendto(m_hQueries, sQuery.data(), static_cast<int>(sQuery.size()), 0, reinterpret_cast<SOCKADDR*>(&a),
               sizeof(a));
    }

    // The challenge answer that the game must give: the challenge's first
    // six bytes (zeros after a shorter one) through the cipher keyed with
    // the secret, in Base64.
    static std::string Validate(const std::string& sChallenge, const std::string& sKey) {
        unsigned int aState[256];
        for (unsigned int i = 0; i < 256; i++) aState[i] = i;
        unsigned int j = 0;
        for (unsigned int i = 0; i < 256; i++) {
            j = (j + static_cast<unsigned char>(sKey[i % sKey.size()]) + aState[i]) % 256;
            std::swap(aState[i], aState[j]);
        }
        unsigned char aBytes[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < 6 && i < sChallenge.size(); i++) aBytes[i] = static_cast<unsigned char>(sChallenge[i]);
        unsigned int x = 0, y = 0;
        for (unsigned char& b : aBytes) {
            x = (x + b + 1) % 256;
            y = (y + aState[x]) % 256;
            std::swap(aState[x], aState[y]);
            b = static_cast<unsigned char>(b ^ aState[(aState[x] + aState[y]) % 256]);
        }
        const std::string sAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string sCode;
        uint32_t nBits = 0;
        int nCount = 0;
        for (unsigned char b : aBytes) {
            nBits = (nBits << 8) | b;
            nCount += 8;
            while (nCount >= 6) {
                nCount -= 6;
                sCode += sAlphabet[(nBits >> nCount) & 0x3F];
            }
        }
        return "\\validate\\" + sCode;
    }

    // The port of a socket opened to find a free one; 0 when none.
    static uint16_t FreePort() {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 0), &data) != 0) return 0;
        SOCKET s = Open(LOOPBACK);
        uint16_t nPort = PortOf(s);
        if (s != INVALID_SOCKET) closesocket(s);
        WSACleanup();
        return nPort;
    }

    static const uint32_t LOOPBACK = 0x7F000001u;

private:
    static SOCKADDR_IN Address(uint32_t nAddress, uint16_t nPort) {
        SOCKADDR_IN a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(nPort);
        a.sin_addr.s_addr = htonl(nAddress);
        return a;
    }
    static SOCKET Open(uint32_t nAddress) {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (s == INVALID_SOCKET) return s;
        DWORD nOn = 1;
        SOCKADDR_IN a = Address(nAddress, 0);
        if (ioctlsocket(s, FIONBIO, &nOn) != 0 || bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof(a)) != 0) {
            closesocket(s);
            return INVALID_SOCKET;
        }
        return s;
    }
    static uint16_t PortOf(SOCKET s) {
        if (s == INVALID_SOCKET) return 0;
        SOCKADDR_IN a = {};
        int nSize = sizeof(a);
        if (getsockname(s, reinterpret_cast<SOCKADDR*>(&a), &nSize) != 0) return 0;
        return ntohs(a.sin_port);
    }
    void Drain(SOCKET s, std::vector<SPacket>& aInto) {
        char aBuffer[2048];
        for (;;) {
            SOCKADDR_IN a = {};
            int nSize = sizeof(a);
            int n = recvfrom(s, aBuffer, sizeof(aBuffer), 0, reinterpret_cast<SOCKADDR*>(&a), &nSize);
            if (n == SOCKET_ERROR) return;
            aInto.push_back(SPacket{m_fnClock(), ntohs(a.sin_port), std::string(aBuffer, static_cast<size_t>(n))});
        }
    }
    bool WaitFor(const std::function<bool()>& fn, int nMs) {
        auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        for (;;) {
            Poll();
            if (fn()) return true;
            if (std::chrono::steady_clock::now() >= tEnd) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::function<uint32_t()> m_fnClock;
    bool m_bStarted = false;
    SOCKET m_hHeartbeats = INVALID_SOCKET;
    SOCKET m_hQueries = INVALID_SOCKET;
    std::vector<SPacket> m_aHeartbeats;
    std::vector<SPacket> m_aAnswers;
};
