// What the message tests share: an initialised game application in a
// session whose players the test chooses (the network object's slots filled
// directly, nothing on the wire), and packets written as a peer writes them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "ItemWriter.h"
#include "KestraAppFixture.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "messages/KestraMessage.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageHandler.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameAIBase.h"
#include "script/AIScript.h"

// The object's first script becomes one block whose response is the action.
inline void GiveScript(CGameAIBase* p, const CAIAction& cAction) {
    auto* pScript = new CAIScript();
    CAIResponse cResponse;
    cResponse.AddAction(cAction);
    CAIResponseSet cSet;
    cSet.AddResponse(cResponse);
    pScript->AddConditionResponse(CAICondition(), cSet);
    p->SetScript(0, pScript);
}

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

    // The creature file the sample data builder writes from the source.
    static std::vector<BYTE> CreatureFile(const nlohmann::json& cSource) {
        std::vector<uint8_t> aBytes;
        std::string sError;
        EXPECT_TRUE(CCreatureWriter::CreatureFromJson(cSource, aBytes, sError)) << sError;
        return std::vector<BYTE>(aBytes.begin(), aBytes.end());
    }
    // The file of the sample creature data/creatures/<name>.json.
    static std::vector<BYTE> SampleCreatureFile(const char* szName) {
        std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "creatures" /
                              (std::string(szName) + ".json"));
        return CreatureFile(nlohmann::json::parse(cSource));
    }
    // A creature built from the file as an area's own is, registered; the
    // game's object array deletes it with the game.
    static CGameSprite* NewCreature(const std::vector<BYTE>& aFile) {
        auto* p = new CGameSprite(aFile.data(), static_cast<DWORD>(aFile.size()), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                  0x7FFFFFFF, -1, -1, 0);
        EXPECT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        return p;
    }

    // An empty area of that name, the game's first.
    CGameArea* TheArea(const char* szName) {
        auto* p = new CGameArea(0);
        p->m_resRef = CResRef(szName);
        Game()->m_gameAreas[0] = p;
        return p;
    }
    // A creature of a saved game, built as a load builds it: nobody's
    // while the game loads.
    CGameSprite* LoadedCreature(const std::vector<BYTE>& aFile) {
        Game()->m_bInLoadGame = 1;
        CGameSprite* p = NewCreature(aFile);
        Game()->m_bInLoadGame = 0;
        return p;
    }

    static void Put32(std::vector<BYTE>& a, DWORD n) {
        for (int i = 0; i < 4; i++) a.push_back(static_cast<BYTE>(n >> (8 * i)));
    }
    // A character text body: its length as told, the text, the party slot.
    static std::vector<BYTE> Text(DWORD nLength, const std::string& s, BYTE nSlot) {
        std::vector<BYTE> a;
        Put32(a, nLength);
        a.insert(a.end(), s.begin(), s.end());
        a.push_back(nSlot);
        return a;
    }
    // 0xFF, the two letters and the body. Sized whole before the body is
    // copied in: GCC 12, optimising, takes an insert after the three bytes
    // of the head for a copy out of bounds.
    static std::vector<BYTE> Packet(BYTE nFirst, BYTE nSecond, const std::vector<BYTE>& aBody = {}) {
        std::vector<BYTE> a(3 + aBody.size());
        a[0] = 0xFF;
        a[1] = nFirst;
        a[2] = nSecond;
        std::copy(aBody.begin(), aBody.end(), a.begin() + 3);
        return a;
    }
    // The settings as a packet of the host; the test then edits the bytes.
    std::vector<BYTE> SettingsPacket() {
        BYTE* pBody = nullptr;
        DWORD nSize = 0;
        Settings().Marshal(&pBody, &nSize);
        std::vector<BYTE> a = Packet('M', 'S', std::vector<BYTE>(pBody, pBody + nSize));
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

// The checks of what peers send, each packet delivered as a peer's and its
// refusal lines gathered: a minute passes on the peer log's clock before
// each delivery, so that every refusal writes a line, the whole one or the
// count of its cause. The game's notes of what peers did go when the case
// ends.
class AuthorityTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        CPeerLog::SetClock(Clock);
    }
    void TearDown() override {
        CMessageAuthority::ForgetNotes();
        CPeerLog::SetClock(nullptr);
        MessagesTest::TearDown();
    }
    // Delivers the packet as the slot's, runs what it queued, and says
    // whether a refusal line came; the lines gather in m_sLog.
    bool Refused(int nSlot, const std::vector<BYTE>& aPacket) {
        s_nNow += CPeerLog::COUNT_INTERVAL_MS + 1000;
        testing::internal::CaptureStderr();
        Deliver(nSlot, aPacket);
        Handler().ProcessMessages();
        const std::string sLog = testing::internal::GetCapturedStderr();
        m_sLog += sLog;
        return sLog.find("refused") != std::string::npos;
    }
    // An item of the sample data's, its resource written for the game from
    // its source.
    CItem* SampleItem(const char* szName) {
        std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "items" / (std::string(szName) + ".json"));
        std::vector<uint8_t> a;
        std::string sError;
        EXPECT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cSource), a, sError)) << sError;
        AddResource(std::string(szName) + ".ITM", std::string(a.begin(), a.end()));
        return new CItem(CResRef(szName), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    }
    // A packet of a sender's, written as the case is played, and whether
    // it is taken or refused with a line.
    struct SSent {
        const char* szWhat;
        int nSender;
        std::function<std::vector<BYTE>()> fnPacket;
        bool bTaken;
    };
    template <size_t N>
    void PlaySent(const SSent (&aCases)[N]) {
        for (const SSent& c : aCases) {
            SCOPED_TRACE(c.szWhat);
            EXPECT_EQ(Refused(c.nSender, c.fnPacket()), !c.bTaken) << m_sLog;
        }
    }
    static ULONGLONG Clock() { return s_nNow; }
    static inline ULONGLONG s_nNow = 0;
    std::string m_sLog;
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
