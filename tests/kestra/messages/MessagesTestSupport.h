// What the message tests share: an initialised game application in a
// session whose players the test chooses (the network object's slots filled
// directly, nothing on the wire), and packets written as a peer writes them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "KestraAppFixture.h"
#include "messages/KestraMessage.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageHandler.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"

class MessagesTest : public KestraAppTest {
protected:
    // The players of a session: slot n holds player 100 + n named NameOf(n).
    static DWORD IdOf(int nSlot) { return 100u + static_cast<DWORD>(nSlot); }
    static CString NameOf(int nSlot) {
        static const char* s_aNames[] = {"Hal", "Ann", "Bob", "Cid", "Dee", "Eve"};
        return s_aNames[nSlot];
    }

    // A session over a network provider with players in the given slots;
    // this machine at nLocal, the host at nHost.
    void OpenSession(int nLocal, int nHost, std::initializer_list<int> aSlots = {0, 1, 2}) {
        CNetwork& n = Net();
        n.m_bSessionOpen = TRUE;
        n.m_bSessionHosting = nLocal == nHost;
        n.m_nServiceProvider = 1;
        for (int nSlot : aSlots) n.SetVisiblePlayer(nSlot, IdOf(nSlot), NameOf(nSlot));
        n.SetHostSlot(nHost);
        n.SetLocalSlot(nLocal);
    }
    // Puts a player in the ready list as the host's settings would.
    void MakeReady(DWORD nId) {
        for (DWORD& n : Settings().m_pnPlayerReady) {
            if (n == 0) {
                n = nId;
                return;
            }
        }
    }

    CNetwork& Net() { return m_pApp->cNetwork; }
    CKestraMessage& Layer() { return m_pApp->m_cKestraMessage; }
    CMessageHandler& Handler() { return m_pApp->m_cMessageHandler; }
    CMultiplayerSettings& Settings() { return Game()->m_cMultiplayerSettings; }

    static void Put32(std::vector<BYTE>& a, DWORD n) {
        for (int i = 0; i < 4; i++) a.push_back(static_cast<BYTE>(n >> (8 * i)));
    }
    // 0xFF, the two letters and the body.
    // A character text body: its length as told, the text, the party slot.
    static std::vector<BYTE> Text(DWORD nLength, const std::string& s, BYTE nSlot) {
        std::vector<BYTE> a;
        Put32(a, nLength);
        a.insert(a.end(), s.begin(), s.end());
        a.push_back(nSlot);
        return a;
    }
    static std::vector<BYTE> Packet(BYTE nFirst, BYTE nSecond, std::vector<BYTE> aBody = {}) {
        std::vector<BYTE> a{0xFF, nFirst, nSecond};
        a.insert(a.end(), aBody.begin(), aBody.end());
        return a;
    }
    // The settings as a packet of the host; the test then edits the bytes.
    std::vector<BYTE> SettingsPacket() {
        BYTE* pBody = nullptr;
        DWORD nSize = 0;
        Settings().Marshal(&pBody, &nSize);
        std::vector<BYTE> a{0xFF, 'M', 'S'};
        a.insert(a.end(), pBody, pBody + nSize);
        delete[] pBody;
        return a;
    }
    // A packet from a player's slot, as the dispatcher receives it. Unless
    // the test keeps its senders on their way in (m_bSendersJoining), a
    // sender of what only a player in the game sends is one: it is put in
    // the ready list first, as its join would have.
    void Deliver(int nSlot, const std::vector<BYTE>& aPacket) {
        if (!m_bSendersJoining && nSlot >= 0 && aPacket.size() >= 3 && aPacket[0] == 0xFF &&
            (aPacket[1] == 'C' || !CMessageAuthority::IsJoiningPair(aPacket[1], aPacket[2])) &&
            Net().GetPlayerID(nSlot) != 0 && !Settings().IsPlayerIdReady(Net().GetPlayerID(nSlot))) {
            MakeReady(Net().GetPlayerID(nSlot));
        }
        Handler().DispatchPacket(static_cast<SHORT>(nSlot), aPacket.data(), static_cast<DWORD>(aPacket.size()));
    }
    bool m_bSendersJoining = false;
};

// A session whose local player is ready, so that the dispatcher serves every
// pair; closed when the test ends.
class ReadySessionTest : public MessagesTest {
protected:
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        MessagesTest::TearDown();
    }
    void Open(int nLocal, int nHost) {
        OpenSession(nLocal, nHost);
        MakeReady(IdOf(nLocal));
    }
};
