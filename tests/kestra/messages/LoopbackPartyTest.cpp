// What the host sends of the party and of the objects it shares, seen by
// the other player over loopback: objects created at run time, control
// handed to a player, the membership sent again where a change did not
// happen, and the characters' texts it is asked to set.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "LoopbackTestSupport.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameJournal.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/MessageDoor.h"
#include "messages/MessageParty.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "strings/TkTlkTable.h"

namespace {

class LoopbackPartyTest : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        m_pArea = TheArea("AR0100");
        MakeReady(Net().GetLocalPlayerID());
    }
    // The next packet of that pair the peer receives; the others pass.
    bool ReceivePair(BYTE nFirst, BYTE nSecond, std::vector<BYTE>& a) {
        return ReceiveRunning(a, [&](const BYTE* p, DWORD n) { return n >= 3 && p[1] == nFirst && p[2] == nSecond; });
    }
    // Everything the peer has received by now is passed over.
    void Drain() {
        Until(
            [&] {
                Handler().ProcessMessages();
                int nSlot = -2, nLocal = -2;
                DWORD nSize = 0;
                while (BYTE* p = m_cPeer.FetchMessage(nSlot, nLocal, nSize)) delete[] p;
                return false;
            },
            500);
    }
    static std::vector<BYTE> Identity(DWORD nPlayer, DWORD nRemote) {
        std::vector<BYTE> a;
        Put32(a, nPlayer);
        Put32(a, nRemote);
        return a;
    }
    static DWORD Dword(const std::vector<BYTE>& a, size_t n) {
        return a[n] | (a[n + 1] << 8) | (a[n + 2] << 16) | (static_cast<DWORD>(a[n + 3]) << 24);
    }
    CGameSprite* Kitten() {
        CGameSprite* p = NewCreature(CreatureFile({{"allegiance", 255}, {"hitPoints", 8}}));
        p->SetResRef(CResRef("KITTEN"));
        return p;
    }
    // The peer's packet to the game.
    void PeerSends(BYTE nFirst, BYTE nSecond, const std::vector<BYTE>& aBody) {
        ASSERT_TRUE(m_cPeer.SendSpecificMessage(m_bGameHosts ? "Hal" : "Ann", CNetwork::SEND_SPECIAL, nFirst, nSecond,
                                                const_cast<BYTE*>(aBody.data()), static_cast<DWORD>(aBody.size())));
    }
    // A party of a member this machine plays and one the peer plays, whose
    // reputation a script raises by 2; the members whose reaction to it was
    // posted to run here.
    std::vector<LONG> ScriptRaisesTheReputation() {
        Game()->m_nReputation = 100;
        CGameSprite* pMine = Kitten();
        CGameSprite* pTheirs = Kitten();
        pMine->m_remotePlayerID = static_cast<LONG>(Net().GetLocalPlayerID());
        pTheirs->m_remotePlayerID = static_cast<LONG>(PeerId());
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMine->m_id;
        Game()->m_aCharacters[1] = Game()->m_aCharacterPortraits[1] = pTheirs->m_id;
        Game()->m_nCharacters = 2;
        auto* pActor = new CGameAIBase();
        EXPECT_EQ(Game()->m_cObjectArray.Add(&pActor->m_id, pActor), CGameObjectArray::SUCCESS);
        pActor->SetCurrAction(CAIAction(163, CAIObjectType(), 2, 0, 0));
        pActor->ExecuteAction();
        EXPECT_EQ(Game()->m_nReputation, 120);
        std::vector<LONG> a;
        CPtrList& l = Handler().m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (auto* p = dynamic_cast<CMessageSetReactionValue*>(static_cast<CMessage*>(l.GetNext(pos)))) {
                a.push_back(p->m_targetId);
            }
        }
        return a;
    }
    bool LineQueued() {
        CPtrList& l = Handler().m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (dynamic_cast<CMessageDisplayText*>(static_cast<CMessage*>(l.GetNext(pos))) != nullptr) return true;
        }
        return false;
    }
    void ForgetParty() {
        for (int i = 0; i < 2; i++) Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = CGameObjectArray::INVALID_INDEX;
        Game()->m_nCharacters = 0;
    }
    CGameArea* m_pArea = nullptr;
};

// The host changes the reputation as a script asks: the member it plays
// reacts here, the peer's member is left to the peer's machine, and the
// peer reads the party's line.
TEST_F(LoopbackPartyTest, AReputationChangeMovesOnlyTheMembersThisMachinePlays) {
    Game()->m_cOptions.m_nEffectTextLevel |= 0x10;
    const std::vector<LONG> aReacting = ScriptRaisesTheReputation();
    ASSERT_EQ(aReacting.size(), 1u);
    EXPECT_EQ(aReacting[0], Game()->m_aCharacters[0]);
    EXPECT_TRUE(LineQueued());
    bool bTheirsReacted = false;
    std::vector<BYTE> a;
    EXPECT_TRUE(ReceiveRunning(a, [&](const BYTE* p, DWORD n) {
        if (n >= 3 && p[1] == 'C' && p[2] == 44) bTheirsReacted = true;
        return n >= 3 && p[1] == 'C' && p[2] == 16;
    })) << "the peer reads the line";
    EXPECT_FALSE(bTheirsReacted) << "the peer's member reacts on the peer's machine";
    ForgetParty();
}

// A creature that enters an area at run time and a container registered
// outside an area load are announced to the others under this player's id,
// with what their machines build the copy from.
TEST_F(LoopbackPartyTest, ACreaturePlacedAndAContainerRegisteredAtRunTimeAreAnnounced) {
    const DWORD nHost = Net().GetLocalPlayerID();
    CGameSprite* pSprite = Kitten();
    pSprite->AddToArea(m_pArea, {520, 380}, 0, CGameObject::LIST_FRONT);
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceivePair('O', 'A', a));
    std::vector<BYTE> aExpected{0xFF, 'O', 'A'};
    Put32(aExpected, nHost);
    Put32(aExpected, static_cast<DWORD>(pSprite->m_id));
    aExpected.push_back(CGameObject::TYPE_SPRITE);
    Put32(aExpected, 23);
    for (const std::string s : {"KITTEN", "AR0100"}) {
        aExpected.push_back(static_cast<BYTE>(s.size()));
        aExpected.insert(aExpected.end(), s.begin(), s.end());
    }
    Put32(aExpected, static_cast<DWORD>(pSprite->m_pos.x));
    Put32(aExpected, static_cast<DWORD>(pSprite->m_pos.y));
    aExpected.push_back(255);
    EXPECT_EQ(a, aExpected);

    CAreaFileContainer cRecord{};
    cRecord.m_posX = 300;
    cRecord.m_posY = 200;
    auto* pContainer = new CGameContainer(m_pArea, cRecord, nullptr, 0, nullptr, 0);
    ASSERT_NE(pContainer->m_id, CGameObjectArray::INVALID_INDEX);
    ASSERT_TRUE(ReceivePair('O', 'A', a));
    ASSERT_GE(a.size(), 3u + 13 + 7);
    EXPECT_EQ(Dword(a, 3), nHost);
    EXPECT_EQ(Dword(a, 7), static_cast<DWORD>(pContainer->m_id));
    EXPECT_EQ(a[11], CGameObject::TYPE_CONTAINER);
    EXPECT_EQ(Dword(a, 12), a.size() - 16) << "the size counts the data that follows";
    EXPECT_EQ(a[16], 6) << "the area name's length";
    EXPECT_EQ(std::string(a.begin() + 17, a.begin() + 23), "AR0100");
}

// A creature placed while a saved game loads is not announced: every
// machine loads it from the save. One the area's spawner makes while an
// area loads is announced all the same, without the creature-state update
// (what a creature last told the others is what that update wrote).
TEST_F(LoopbackPartyTest, ACreaturePlacedWhileAGameLoadsIsNotAnnouncedAndOneSpawnedWhileAnAreaLoadsIs) {
    CGameSprite* pLoaded = Kitten();
    CGameSprite* pSpawned = Kitten();
    CGameSprite* pPlaced = Kitten();
    Game()->m_bInLoadGame = 1;
    pLoaded->AddToArea(m_pArea, {420, 380}, 0, CGameObject::LIST_FRONT);
    Game()->m_bInLoadGame = 0;
    Game()->m_bInLoadArea = 1;
    m_pArea->m_bSpawning = TRUE;
    pSpawned->AddToArea(m_pArea, {520, 380}, 0, CGameObject::LIST_FRONT);
    m_pArea->m_bSpawning = FALSE;
    Game()->m_bInLoadArea = 0;
    pPlaced->AddToArea(m_pArea, {620, 380}, 0, CGameObject::LIST_FRONT);
    std::vector<DWORD> aAnnounced;
    std::vector<BYTE> a;
    while (aAnnounced.size() < 2 && ReceivePair('O', 'A', a)) aAnnounced.push_back(Dword(a, 7));
    EXPECT_EQ(aAnnounced, (std::vector<DWORD>{static_cast<DWORD>(pSpawned->m_id), static_cast<DWORD>(pPlaced->m_id)}));
    EXPECT_TRUE(pLoaded->m_syncState.m_sArea.IsEmpty());
    EXPECT_TRUE(pSpawned->m_syncState.m_sArea.IsEmpty()) << "the spawned one is not sent its state";
    EXPECT_EQ(pPlaced->m_syncState.m_sArea, CString("AR0100"));
}

// While the game is taken down, every machine drops its own objects: the
// host tells nobody of an object of its own that goes then, and tells all
// of one that goes while the game runs.
TEST_F(LoopbackPartyTest, AnObjectGoneWithTheGameIsNotDeletedForTheOthers) {
    CGameSprite* pGoneWithTheGame = Kitten();
    CGameSprite* pGone = Kitten();
    const LONG nGone = pGone->m_id;
    for (CGameSprite* p : {pGoneWithTheGame, pGone}) {
        Game()->m_bInDestroyGame = p == pGoneWithTheGame;
        EXPECT_EQ(Game()->m_cObjectArray.Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr),
                  CGameObjectArray::SUCCESS);
        Game()->m_bInDestroyGame = 0;
        delete p;
    }
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceivePair('O', 'D', a));
    EXPECT_EQ(Dword(a, 7), static_cast<DWORD>(nGone)) << "the first deletion told is the one while the game runs";
}

// A player's change of a note is made by the host, in its own journal, and
// told to every player as the host's word.
TEST_F(LoopbackPartyTest, APlayersNoteChangeIsMadeByTheHostAndToldToAll) {
    ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    CGameJournal& cJournal = Game()->m_cJournal;
    ASSERT_TRUE(cJournal.InsertNote("Old", 0, 2, 30, 0xFF, 0));
    auto text = [&] {
        auto* pList = cJournal.GetChapter(2);
        CString s;
        if (pList->GetCount() != 1 ||
            !m_pApp->m_cTlkTable.FetchOverride(static_cast<DWORD>(pList->GetHead()->m_strText), s)) {
            return std::string("<none>");
        }
        return std::string(static_cast<LPCSTR>(s));
    };
    ASSERT_EQ(text(), "Old");
    std::vector<BYTE> aChange;
    Put32(aChange, 3);
    aChange.insert(aChange.end(), {'N', 'e', 'w', 0xFF});
    Put32(aChange, 2);
    Put32(aChange, 0);
    PeerSends('j', 'c', aChange);
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceivePair('j', 'C', a));
    EXPECT_EQ(a, Packet('j', 'C', aChange));
    EXPECT_EQ(text(), "New");
    m_pApp->m_cTlkTable.CloseOverride();
}

// The host hands an object to a player by telling that player, who then
// asks for it; an object the player controls already is not handed.
TEST_F(LoopbackPartyTest, ControlIsHandedByTellingThePlayerWhoIsToTakeIt) {
    const DWORD nHost = Net().GetLocalPlayerID();
    const int nAnn = Net().FindPlayerLocationByName("Ann", FALSE);
    CGameSprite* pTheirs = Kitten();
    pTheirs->m_remotePlayerID = static_cast<LONG>(PeerId());
    pTheirs->m_remoteObjectID = 31;
    Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(PeerId()), 31, pTheirs->m_id);
    EXPECT_FALSE(Layer().GiveObjectControl(pTheirs->m_id, nAnn));
    EXPECT_FALSE(Layer().GiveObjectControl(pTheirs->m_id, 5)) << "an empty slot";
    CGameSprite* pOurs = Kitten();
    ASSERT_TRUE(Layer().GiveObjectControl(pOurs->m_id, nAnn));
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceivePair('O', 's', a));
    std::vector<BYTE> aExpected = Packet('O', 's', Identity(nHost, static_cast<DWORD>(pOurs->m_id)));
    EXPECT_EQ(a, aExpected) << "the first hand-over the peer hears of is the one made";
}

// The host grants control to the player it offered an object for as long as
// the offer holds: a request for an object never offered, or for one the
// host took back before the answer, leaves the controller as it was.
TEST_F(LoopbackPartyTest, ControlGoesOnlyToThePlayerTheObjectWasOffered) {
    const DWORD nHost = Net().GetLocalPlayerID();
    const int nAnn = Net().FindPlayerLocationByName("Ann", FALSE);
    auto Asks = [&](CGameSprite* p, DWORD nTheirs) {
        std::vector<BYTE> aBody = Identity(nHost, static_cast<DWORD>(p->m_id));
        Put32(aBody, PeerId());
        Put32(aBody, nTheirs);
        PeerSends('O', 'c', aBody);
        LONG nLocal = CGameObjectArray::INVALID_INDEX;
        return Until(
                   [&] {
                       Handler().ProcessMessages();
                       return Game()->m_cRemoteObjectArray.Find(static_cast<LONG>(PeerId()), static_cast<LONG>(nTheirs),
                                                                &nLocal);
                   },
                   1500) &&
               nLocal == p->m_id;
    };
    CGameSprite* pNever = Kitten();
    EXPECT_FALSE(Asks(pNever, 61)) << "never offered";
    CGameSprite* pBack = Kitten();
    ASSERT_TRUE(Layer().GiveObjectControl(pBack->m_id, nAnn));
    // The host gives it to itself: it keeps what it had, and the offer ends.
    EXPECT_FALSE(Layer().GiveObjectControl(pBack->m_id, Net().GetLocalSlot()));
    EXPECT_FALSE(Asks(pBack, 62)) << "taken back before the answer";
    CGameSprite* pOffered = Kitten();
    ASSERT_TRUE(Layer().GiveObjectControl(pOffered->m_id, nAnn));
    EXPECT_TRUE(Asks(pOffered, 63));
}

// The game plays a client of the peer's session.
class LoopbackClientPartyTest : public LoopbackPartyTest {
protected:
    LoopbackClientPartyTest() { m_bGameHosts = false; }
};

// The host's reputation change is applied here and not sent back; a change
// made here is sent. The first change the host hears of is the client's own.
TEST_F(LoopbackClientPartyTest, TheHostsReputationChangeIsAppliedAndNotSentBack) {
    Game()->m_nReputation = 100;
    // The change names the party's protagonist.
    CGameSprite* pMember = Kitten();
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->m_id;
    Game()->m_nCharacters = 1;
    std::vector<BYTE> aBody = Identity(0xFFFFFFFF, 0xFFFFFFFF);
    aBody.push_back(20);
    aBody.push_back(0);
    PeerSends('C', 36, aBody);
    ASSERT_TRUE(Until([&] {
        Handler().ProcessMessages();
        return Game()->m_nReputation == 120;
    }));
    EXPECT_EQ(m_pApp->GetKestraMessage()->m_bReplayingReputation, 0) << "only while the host's change runs";
    Game()->ChangeReputation(-5, FALSE);
    EXPECT_EQ(Game()->m_nReputation, 115);
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceivePair('C', 36, a));
    ASSERT_EQ(a.size(), 3u + 10);
    EXPECT_EQ(static_cast<SHORT>(a[11] | (a[12] << 8)), -5) << "the host's own change did not come back";
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = CGameObjectArray::INVALID_INDEX;
    Game()->m_nCharacters = 0;
}

// A client's script change of the reputation moves the member it plays and
// shows no line: the party's line is the host's to tell.
TEST_F(LoopbackClientPartyTest, AClientsReputationChangeShowsNoLine) {
    Game()->m_cOptions.m_nEffectTextLevel |= 0x10;
    const std::vector<LONG> aReacting = ScriptRaisesTheReputation();
    ASSERT_EQ(aReacting.size(), 1u);
    EXPECT_EQ(aReacting[0], Game()->m_aCharacters[0]);
    EXPECT_FALSE(LineQueued());
    ForgetParty();
}

// Told by the host to take an object, a client asks the host for it; of an
// object it controls already or does not know it asks nothing.
TEST_F(LoopbackClientPartyTest, AClientToldToTakeAnObjectAsksTheHostForIt) {
    ASSERT_FALSE(Net().GetSessionHosting());
    const DWORD nHal = PeerId();
    const DWORD nAnn = Net().GetLocalPlayerID();
    CGameSprite* pOurs = Kitten();
    CGameSprite* pTheirs = Kitten();
    pTheirs->m_remotePlayerID = static_cast<LONG>(nHal);
    pTheirs->m_remoteObjectID = 44;
    Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(nHal), 44, pTheirs->m_id);
    PeerSends('O', 's', Identity(nAnn, static_cast<DWORD>(pOurs->m_id)));
    PeerSends('O', 's', Identity(nHal, 999));
    PeerSends('O', 's', Identity(nHal, 44));
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceivePair('O', 'c', a));
    std::vector<BYTE> aExpected = Identity(nHal, 44);
    Put32(aExpected, nAnn);
    Put32(aExpected, static_cast<DWORD>(pTheirs->m_id));
    EXPECT_EQ(a, Packet('O', 'c', aExpected)) << "the first request the host hears of is for the object handed";
}

// The host's membership goes out again whenever a change did not happen:
// for the same membership, for one that cannot be had, and for a request
// of a player without the Leader permission; the other machines come back
// to the host's. A membership applied, the same one included, is followed
// by the session settings once more.
TEST_F(LoopbackPartyTest, TheHostSendsItsMembershipAgainWhereNothingChanged) {
    CGameSprite* pMember = Kitten();
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    // What the joining sent is passed over.
    Drain();
    const std::vector<LONG> aSlots(Game()->m_aCharacters, Game()->m_aCharacters + 6);
    std::vector<BYTE> aExpected{0xFF, 'p', 'A'};
    Put32(aExpected, static_cast<DWORD>(pMember->m_remotePlayerID));
    Put32(aExpected, static_cast<DWORD>(pMember->m_remoteObjectID));
    for (int i = 1; i < 6; i++) {
        Put32(aExpected, 0);
        Put32(aExpected, 0xFFFFFFFF);
    }
    aExpected.push_back(0);

    LONG aGone[6];
    std::copy(aSlots.begin(), aSlots.end(), aGone);
    aGone[1] = 0x7FFF0123;
    const int nAnn = Net().FindPlayerLocationByName("Ann", FALSE);
    Settings().m_pPlayerPermissions[nAnn].SetPermission(CGamePermission::LEADER, 0);
    std::vector<BYTE> aRequest = std::vector<BYTE>(aExpected.begin() + 3, aExpected.end());
    std::fill(aRequest.begin(), aRequest.begin() + 8, 0);
    std::fill(aRequest.begin() + 4, aRequest.begin() + 8, 0xFF);
    struct SCase {
        const char* szWhat;
        std::function<void()> fnDo;
        // The settings follow the membership once more.
        bool bSettingsAfter;
    };
    const SCase aCases[] = {
        {"the same membership", [&] { EXPECT_TRUE(Game()->ApplyPartyMembership(aSlots.data(), 0, nullptr)); }, true},
        {"a creature that is gone", [&] { EXPECT_FALSE(Game()->ApplyPartyMembership(aGone, 0, nullptr)); }, false},
        {"a request without Leader", [&] { PeerSends('p', 'R', aRequest); }, false},
    };
    for (const SCase& c : aCases) {
        c.fnDo();
        std::vector<BYTE> a;
        ASSERT_TRUE(ReceivePair('p', 'A', a)) << c.szWhat;
        EXPECT_EQ(a, aExpected) << c.szWhat;
        if (c.bSettingsAfter) {
            std::vector<BYTE> aNext;
            ASSERT_TRUE(ReceiveRunning(aNext)) << c.szWhat;
            ASSERT_GE(aNext.size(), 3u) << c.szWhat;
            EXPECT_EQ(std::string(aNext.begin() + 1, aNext.begin() + 3), "MS") << c.szWhat;
        }
        EXPECT_EQ(std::vector<LONG>(Game()->m_aCharacters, Game()->m_aCharacters + 6), aSlots) << c.szWhat;
    }
}

// A player's request for a character's text is told to everybody only
// when it reads and the character is that player's: a slot outside the
// party, a length that lies, or another player's character goes no
// further.
TEST_F(LoopbackPartyTest, ATextRequestForASlotOutsideThePartyOrAnothersCharacterIsToldToNobody) {
    Settings().m_pnCharacterControlledByPlayer[0] = Net().GetLocalPlayerID();
    Settings().m_pnCharacterControlledByPlayer[1] = PeerId();
    for (const std::vector<BYTE>& aBody :
         {Text(4, "Lies", 6), Text(4, "Lies", 200), Text(5, "Lies", 1), Text(4, "Lies", 0)}) {
        PeerSends('b', 'c', aBody);
    }
    PeerSends('b', 'c', Text(6, "Chosen", 1));
    std::vector<BYTE> a;
    ASSERT_TRUE(ReceivePair('b', 'C', a));
    EXPECT_EQ(a, Packet('b', 'C', Text(6, "Chosen", 1))) << "the first text told is the one that reads";
}

// The host's Done on the overflow panel closes it for every player, with
// whether its play was stopped before the panel opened.
TEST_F(LoopbackPartyTest, TheHostsDoneOnTheOverflowPanelIsToldToEveryPlayer) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_NE(pWorld, nullptr);
    Drain();
    for (BYTE bStopped : {BYTE{0}, BYTE{1}}) {
        Game()->m_nPendingPartyCount = 0;
        pWorld->m_bPausedBeforeModal = bStopped;
        pWorld->FinishOverflow();
        std::vector<BYTE> a;
        ASSERT_TRUE(ReceivePair('p', 'P', a)) << int(bStopped);
        EXPECT_EQ(a, Packet('p', 'P', {bStopped}));
    }
}

}  // namespace
