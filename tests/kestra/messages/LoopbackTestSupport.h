// A session over loopback between the game and a bare network object that
// reads what the game sends: the game hosts as "Hal" and the object joins as
// "Ann", or the other way round.
#pragma once

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackConnect.h"
#include "ServePeer.h"
#include "MessagesTestSupport.h"

class LoopbackTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        ASSERT_TRUE(HostAndJoin());
        // The peer plays in the game the host runs: what it sends is a
        // player's, not a joiner's.
        if (m_bGameHosts) MakeReady(PeerId());
    }
    void TearDown() override {
        // A test that played the guest gives the game back its host's role
        // before the session closes.
        if (m_nHostWhileGuest != 0) {
            Net().m_idLocalPlayer = m_nHostWhileGuest;
            Net().m_bSessionHosting = TRUE;
        }
        m_cPeer.CloseSession(TRUE);
        MessagesTest::TearDown();
    }
    // From here to the test's end the game, which hosts, plays a guest of
    // the peer's id, which the session knows as ready; answers the host's
    // own id.
    DWORD PlayTheGuest() {
        m_nHostWhileGuest = Net().GetLocalPlayerID();
        Net().m_bSessionHosting = FALSE;
        Net().m_idLocalPlayer = PeerId();
        MakeReady(PeerId());
        return m_nHostWhileGuest;
    }

    bool Until(const std::function<bool()>& fn, int nMs = 15000) { return PumpUntil(Net(), m_cPeer, fn, nMs); }
    // Hal hosts and Ann joins: the game is Hal unless m_bGameHosts is
    // cleared before SetUp, when the bare object hosts and the game joins.
    bool HostAndJoin() {
        CNetwork& cHost = m_bGameHosts ? Net() : m_cPeer;
        CNetwork& cGuest = m_bGameHosts ? m_cPeer : Net();
        std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        bool bHosted = false;
        for (int nTry = 0; nTry < 30 && !bHosted; nTry++) {
            int nPort = 20000 + static_cast<int>(cPick() % 30000);
            WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n[Multiplayer]\nPort=" + std::to_string(nPort) + "\n");
            if (!ConnectOverLoopback(cHost, true)) return false;
            cHost.SetSessionName("Keep");
            bHosted = cHost.HostSession() == TRUE;
        }
        int nError = 0;
        cHost.SetPlayerName("Hal");
        if (!bHosted || !cHost.CreatePlayer(nError)) return false;
        if (!ConnectOverLoopback(cGuest, false) || !cGuest.EnumerateSessions(FALSE, FALSE) || !cGuest.SelectSession(0)) {
            return false;
        }
        cGuest.SetPlayerName("Ann");
        if (!cGuest.JoinSession(nError) || !cGuest.CreatePlayer(nError)) return false;
        if (!Until([&] {
                return cHost.FindPlayerIDByName("Ann", TRUE) != 0 && cGuest.FindPlayerIDByName("Hal", TRUE) != 0;
            })) {
            return false;
        }
        Net().MakePlayersVisible();
        m_cPeer.MakePlayersVisible();
        if (!m_bGameHosts) return true;
        // The host greets a new player with its version and Nightmare Mode.
        std::vector<BYTE> a;
        return Receive(a) && a[1] == 'V' && a[2] == 's' && Receive(a) && a[1] == 'M' && a[2] == 'N';
    }
    // The next message the peer receives from the game.
    bool Receive(std::vector<BYTE>& aPacket) {
        return Until([&] {
            int nSlot = -2, nLocal = -2;
            DWORD nSize = 0;
            BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize);
            if (p == nullptr) return false;
            aPacket.assign(p, p + nSize);
            delete[] p;
            return nSlot >= 0;
        });
    }
    // The next message the peer receives that fnAccept takes (any, without
    // one), the host running its posted messages meanwhile; the others are
    // passed over.
    bool ReceiveRunning(std::vector<BYTE>& aPacket,
                        const std::function<bool(const BYTE*, DWORD)>& fnAccept = nullptr) {
        return Until([&] {
            Handler().ProcessMessages();
            int nSlot = -2, nLocal = -2;
            DWORD nSize = 0;
            BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize);
            if (p == nullptr) return false;
            const bool bTaken = !fnAccept || fnAccept(p, nSize);
            if (bTaken) aPacket.assign(p, p + nSize);
            delete[] p;
            return bTaken;
        });
    }
    // The host runs its posted messages; what the peer has received since
    // is appended to aPackets.
    void TakeRunning(std::vector<std::vector<BYTE>>& aPackets) {
        Handler().ProcessMessages();
        int nSlot = -2, nLocal = -2;
        DWORD nSize = 0;
        while (BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize)) {
            aPackets.emplace_back(p, p + nSize);
            delete[] p;
        }
    }
    DWORD PeerId() { return m_cPeer.GetLocalPlayerID(); }

    CNetwork m_cPeer;
    bool m_bGameHosts = true;
    DWORD m_nHostWhileGuest = 0;
};
