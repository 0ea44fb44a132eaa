// The party's session messages as the receiver takes them: the membership
// ('p'), the characters' texts ('b'), the journal ('j'), the game tables
// (C/81, C/7), the party's moves ('X', 'x') and the control and deletion of
// shared objects ('O'); each with the bodies a peer could lie in.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "JsonLibrary.h"
#include "WinDebug.h"

#include "CreatureWriter.h"
#include "MessagesTestSupport.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/GameSaveCharacter.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/MessageParty.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "strings/TkTlkTable.h"

namespace {

const LONG NONE = CGameObjectArray::INVALID_INDEX;

class PartyMessagesTest : public ReadySessionTest {
protected:
    // A creature controlled by a player of the session, mapped as that
    // player's object nRemote.
    CGameSprite* Creature(int nSlot, LONG nRemote) {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot));
        p->m_remoteObjectID = nRemote;
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(nSlot)), nRemote, p->m_id);
        return p;
    }
    static std::vector<BYTE> Arrangement(std::vector<std::pair<DWORD, LONG>> aSlots,
                                         std::vector<std::pair<DWORD, LONG>> aWaiting) {
        aSlots.resize(6, {0, NONE});
        std::vector<BYTE> a;
        for (auto& c : aSlots) {
            Put32(a, c.first);
            Put32(a, static_cast<DWORD>(c.second));
        }
        a.push_back(static_cast<BYTE>(aWaiting.size()));
        for (auto& c : aWaiting) {
            Put32(a, c.first);
            Put32(a, static_cast<DWORD>(c.second));
        }
        return a;
    }
    std::vector<LONG> Slots() { return std::vector<LONG>(Game()->m_aCharacters, Game()->m_aCharacters + 6); }
    int JournalEntries() {
        int n = 0;
        for (LONG i = 0; i < 7; i++) n += static_cast<int>(Game()->m_cJournal.GetChapter(i)->GetCount());
        return n;
    }
    void OpenOverride() {
        ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    }
    std::string Override(DWORD nStrRef) {
        CString s;
        if (!m_pApp->m_cTlkTable.FetchOverride(nStrRef, s)) return "<none>";
        return static_cast<LPCSTR>(s);
    }
};

TEST_F(PartyMessagesTest, AClientTakesTheHostsMembershipAndCountsItsWaitingCreatures) {
    Open(1, 0);
    CGameSprite* a = Creature(0, 500);
    CGameSprite* b = Creature(1, 600);
    CGameSprite* c = Creature(0, 700);
    Deliver(0, Packet('p', 'A', Arrangement({{IdOf(0), 500}, {0, NONE}, {IdOf(1), 600}}, {{IdOf(9), 7}})));
    EXPECT_EQ(Slots(), (std::vector<LONG>(6, NONE))) << "a waiting creature not mapped here refuses the whole";
    Deliver(0, Packet('p', 'A', Arrangement({{IdOf(0), 500}, {0, NONE}, {IdOf(1), 600}}, {{IdOf(0), 700}})));
    EXPECT_EQ(Slots(), (std::vector<LONG>{a->m_id, NONE, b->m_id, NONE, NONE, NONE}));
    EXPECT_EQ(Game()->m_nPendingPartyCount, 1);
    ASSERT_EQ(Game()->m_aPendingPartyIds.GetSize(), 1);
    EXPECT_EQ(static_cast<LONG>(Game()->m_aPendingPartyIds[0]), c->m_id);
}

TEST_F(PartyMessagesTest, AnArrangementWhoseCountLiesOrFromAnotherPlayerIsRefused) {
    Open(1, 0);
    CGameSprite* a = Creature(0, 500);
    std::vector<BYTE> aPacket = Packet('p', 'A', Arrangement({{IdOf(0), 500}}, {}));
    aPacket[51] = 2;
    Deliver(0, aPacket);
    aPacket[51] = 0;
    aPacket.push_back(0);
    Deliver(0, aPacket);
    Deliver(0, {0xFF, 'p', 'A'});
    Deliver(2, Packet('p', 'A', Arrangement({{IdOf(0), 500}}, {})));
    EXPECT_EQ(Slots()[0], NONE);
    Deliver(0, Packet('p', 'A', Arrangement({{IdOf(0), 500}}, {})));
    EXPECT_EQ(Slots()[0], a->m_id);
}

// A client's arrangement used to be granted to anyone; rearranging the
// party is now the leader's.
TEST_F(PartyMessagesTest, TheHostTakesAClientsArrangementOnlyFromALeader) {
    Open(0, 0);
    CGameSprite* a = Creature(1, 600);
    Settings().SetPermission(1, CGamePermission::LEADER, 0, FALSE);
    Deliver(1, Packet('p', 'R', Arrangement({{IdOf(1), 600}}, {})));
    EXPECT_EQ(Slots()[0], NONE);
    Settings().SetPermission(1, CGamePermission::LEADER, 1, FALSE);
    Deliver(1, Packet('p', 'R', Arrangement({{IdOf(1), 600}}, {})));
    EXPECT_EQ(Slots()[0], a->m_id);
}

TEST_F(PartyMessagesTest, ACharactersTextChangesOnAClientOnlyWithTheHostsWord) {
    OpenOverride();
    Open(1, 0);
    CGameSprite* a = Creature(0, 500);
    Game()->m_aCharacters[2] = a->m_id;
    Game()->SetCharacterText(2, "Asked");
    EXPECT_EQ(Override(62018), "<none>") << "the client asks the host and waits";
    Deliver(0, Packet('b', 'C', Text(4, "Told", 2)));
    EXPECT_EQ(Override(62018), "Told");
    DWORD nRef = 0;
    memcpy(&nRef, &a->BaseStat(416), 4);
    EXPECT_EQ(nRef, 62018u);
    // A length past the body, a slot outside the party, or another player's
    // word change nothing.
    for (const std::vector<BYTE>& aBody : {Text(400000000, "Lies", 2), Text(3, "Lies", 2), Text(4, "Lies", 6)}) {
        Deliver(0, Packet('b', 'C', aBody));
    }
    Deliver(2, Packet('b', 'C', Text(4, "Lies", 2)));
    EXPECT_EQ(Override(62018), "Told");
    m_pApp->m_cTlkTable.CloseOverride();
}

TEST_F(PartyMessagesTest, TheHostSetsAClientsTextItself) {
    OpenOverride();
    Open(0, 0);
    CGameSprite* a = Creature(1, 600);
    Game()->m_aCharacters[1] = a->m_id;
    Deliver(1, Packet('b', 'c', Text(6, "Chosen", 1)));
    EXPECT_EQ(Override(62017), "Chosen");
    m_pApp->m_cTlkTable.CloseOverride();
}

TEST_F(PartyMessagesTest, AClientsJournalEntryAppearsOnlyAfterTheHostsWord) {
    Open(1, 0);
    Game()->m_cJournal.AddEntryToChapter(77, 1, 300, 0);
    EXPECT_EQ(JournalEntries(), 0);
    std::vector<BYTE> a;
    Put32(a, 77);
    Put32(a, 9);
    Put32(a, 300);
    Deliver(0, Packet('j', 'A', a));
    EXPECT_EQ(JournalEntries(), 1);
    EXPECT_EQ(Game()->m_cJournal.GetChapter(6)->GetCount(), 1) << "chapter 9 is held to 6";
    Deliver(0, Packet('j', 'A', a));
    EXPECT_EQ(JournalEntries(), 1) << "an entry stands once";
    a.push_back(0);
    Deliver(0, Packet('j', 'A', a));
    // A note whose length runs past its body is refused.
    std::vector<BYTE> aNote;
    Put32(aNote, 0x7FFFFFFF);
    aNote.insert(aNote.end(), {'N', 'o', 't', 'e', 1});
    Put32(aNote, 2);
    Put32(aNote, 30);
    Put32(aNote, 0);
    Deliver(0, Packet('j', 'U', aNote));
    EXPECT_EQ(JournalEntries(), 1);
}

// The host's note change reaches a client's note at that position and no
// other; the client applies it as the host's word, without asking again.
TEST_F(PartyMessagesTest, AClientsNoteChangesOnTheHostsWord) {
    OpenOverride();
    Open(1, 0);
    auto note = [](const std::string& sText, BYTE nMask, DWORD nChapter, const DWORD* pTime, DWORD nPosition) {
        std::vector<BYTE> a;
        Put32(a, static_cast<DWORD>(sText.size()));
        a.insert(a.end(), sText.begin(), sText.end());
        a.push_back(nMask);
        Put32(a, nChapter);
        if (pTime != nullptr) Put32(a, *pTime);
        Put32(a, nPosition);
        return a;
    };
    const DWORD nTime = 30;
    Deliver(0, Packet('j', 'U', note("First", 0xFF, 2, &nTime, 0)));
    Deliver(0, Packet('j', 'U', note("Second", 0xFF, 2, &nTime, 1)));
    auto texts = [&] {
        std::vector<std::string> a;
        auto* pList = Game()->m_cJournal.GetChapter(2);
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            a.push_back(Override(static_cast<DWORD>(pList->GetNext(pos)->m_strText)));
        }
        return a;
    };
    ASSERT_EQ(texts(), (std::vector<std::string>{"First", "Second"}));
    Deliver(0, Packet('j', 'C', note("Changed", 0xFF, 2, nullptr, 1)));
    EXPECT_EQ(texts(), (std::vector<std::string>{"First", "Changed"}));
    m_pApp->m_cTlkTable.CloseOverride();
}

TEST_F(PartyMessagesTest, APoolNameTravelsWholeAndOnlyTheFirstEqualNameGoes) {
    CMessageRemoveFromNamePool cSent(CResRef("FAMCAT"), 8, 8, NONE, NONE);
    BYTE aBuffer[CMessage::STATICBUFFERSIZE];
    BYTE* pBuffer = aBuffer;
    DWORD nSize = 0;
    cSent.Marshal(&pBuffer, &nSize);
    ASSERT_EQ(nSize, 10u);
    std::vector<BYTE> aPacket{0xFF, 'C', 81};
    aPacket.insert(aPacket.end(), aBuffer, aBuffer + nSize);
    CPtrList& lPool = Game()->m_aAlignmentLevelLists[8 * 9 + 8];
    lPool.AddTail(new CResRef("FAMCAT"));
    lPool.AddTail(new CResRef("FAMDOG"));
    lPool.AddTail(new CResRef("FAMCAT"));
    CMessage* pReceived = CMessage::CreateFromSubType(81);
    ASSERT_NE(pReceived, nullptr);
    ASSERT_TRUE(pReceived->Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size())));
    pReceived->Run();
    EXPECT_EQ(lPool.GetCount(), 2);
    EXPECT_STREQ(static_cast<CResRef*>(lPool.GetHead())->GetResRefString(), "FAMDOG");
    aPacket[11] = 9;
    ASSERT_TRUE(pReceived->Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size())));
    pReceived->Run();
    EXPECT_EQ(lPool.GetCount(), 2) << "row 9 changes nothing";
    aPacket.pop_back();
    EXPECT_FALSE(pReceived->Unmarshal(aPacket.data(), static_cast<DWORD>(aPacket.size())));
    delete pReceived;
    while (!lPool.IsEmpty()) delete static_cast<CResRef*>(lPool.RemoveHead());
}

TEST_F(PartyMessagesTest, TheRowIsTheAlignmentsAndTheColumnTheClampedLevel) {
    CPtrList& lLast = Game()->m_aAlignmentLevelLists[8 * 9 + 8];
    CPtrList& lFirst = Game()->m_aAlignmentLevelLists[0];
    lLast.AddTail(new CResRef("LASTONE"));
    lFirst.AddTail(new CResRef("FIRSTONE"));
    CString sName;
    Game()->TakeFamiliarResRef(12, 0x33, sName);
    EXPECT_STREQ(sName, "LASTONE");
    Game()->TakeFamiliarResRef(0, 0x11, sName);
    EXPECT_STREQ(sName, "FIRSTONE");
    CPtrList& l = Handler().m_lMessages;
    while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
}

// The timed-object slot of a received C/7 used to index the table unchecked.
TEST_F(PartyMessagesTest, ATimedObjectSlotOutsideTheTableIsIgnored) {
    CObject* pKept = new CObject();
    Game()->m_apTimedObjects[3] = pKept;
    for (SHORT nEntry : {static_cast<SHORT>(100), static_cast<SHORT>(-1), static_cast<SHORT>(30000)}) {
        CMessageDeleteGameEntry c(nEntry);
        c.Run();
    }
    EXPECT_EQ(Game()->m_apTimedObjects[3], pKept);
    CMessage* p = CMessage::CreateFromSubType(7);
    ASSERT_NE(p, nullptr);
    std::vector<BYTE> aPacket{0xFF, 'C', 7, 3, 0};
    ASSERT_TRUE(p->Unmarshal(aPacket.data(), 5));
    p->Run();
    EXPECT_EQ(Game()->m_apTimedObjects[3], nullptr);
    EXPECT_FALSE(p->Unmarshal(aPacket.data(), 4));
    delete p;
}

// The host alone: a granted crossing moves the party at once, with nobody
// to wait for.
TEST_F(PartyMessagesTest, APausedOrTalkingHostRefusesItsOwnTransition) {
    OpenSession(0, 0, {0});
    MakeReady(IdOf(0));
    // The granted move saves first, and the save waits for a frame.
    ServeFrames();
    CGameSprite* a = Creature(0, 500);
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = TRUE;
    EXPECT_EQ(Layer().RequestAreaTransition(a->m_id, a->m_id, "AR0602"), CKestraMessage::MOVE_REFUSED);
    EXPECT_EQ(Layer().RequestAreaMove(a->m_id, 1, 2, 3, "AR0602", ""), CKestraMessage::MOVE_NOT_NOW);
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = FALSE;
    Game()->m_nInputMode = CGameDialog::INPUT_MODE_LOCAL;
    EXPECT_EQ(Layer().RequestAreaTransition(a->m_id, a->m_id, "AR0602"), CKestraMessage::MOVE_REFUSED);
    EXPECT_EQ(Layer().RequestAreaMove(a->m_id, 1, 2, 3, "AR0602", ""), CKestraMessage::MOVE_REFUSED);
    Game()->m_nInputMode = 0;
    Settings().m_bDialogLocked = 1;
    EXPECT_EQ(Layer().RequestAreaTransition(a->m_id, a->m_id, "AR0602"), CKestraMessage::MOVE_REFUSED);
    Settings().m_bDialogLocked = 0;
    EXPECT_EQ(Layer().RequestAreaTransition(a->m_id, a->m_id, "AR0602"), CKestraMessage::MOVE_DONE);
    Net().m_bSessionOpen = FALSE;
    EXPECT_EQ(Layer().RequestAreaTransition(a->m_id, a->m_id, "AR0602"), CKestraMessage::MOVE_REFUSED);
}

TEST_F(PartyMessagesTest, AClientKeepsTheHostsAnswerUntilItIsCollected) {
    Open(1, 0);
    Deliver(0, Packet('x', 'r', {1}));
    EXPECT_TRUE(Layer().m_bTransitionReplyReceived);
    EXPECT_EQ(Layer().m_nTransitionReply, 1);
    Deliver(0, Packet('X', 'r', {3, 3}));
    EXPECT_FALSE(Layer().m_bAreaMoveReplyReceived) << "a two-byte answer is refused";
    Deliver(0, Packet('X', 'r', {3}));
    EXPECT_TRUE(Layer().m_bAreaMoveReplyReceived);
    Layer().m_bAreaMoveRequestPending = 1;
    EXPECT_EQ(Layer().RequestAreaMove(NONE, 0, 0, 0, "AR0602", ""), CKestraMessage::MOVE_YOURSELF);
    EXPECT_FALSE(Layer().m_bAreaMoveRequestPending);
    Layer().CancelAreaTransitionRequest();
    EXPECT_FALSE(Layer().m_bTransitionReplyReceived);
}

// The area and picture names of a move ask for files in the temporary save
// folder: a name of other than resource-name characters is refused whole,
// while a sound one is read (and answered: the paused host says no).
TEST_F(PartyMessagesTest, AMoveToANameThatIsNoAreaNameIsRefused) {
    Open(0, 0);
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = TRUE;
    auto name = [](std::vector<BYTE>& a, const std::string& s) {
        a.push_back(static_cast<BYTE>(s.size()));
        a.insert(a.end(), s.begin(), s.end());
    };
    const struct {
        const char* szArea;
        const char* szPicture;
        BOOL bRead;
    } aCases[] = {
        {"AR0602", "", TRUE},     {"AR0602", "PICTURE", TRUE}, {"..\\AR01", "", FALSE}, {"A/B", "", FALSE},
        {"AR 01", "", FALSE},     {"", "", FALSE},             {"AR0602", "..\\P", FALSE},
        {"AR0602\x01", "", FALSE}, {"AREANAME9", "", FALSE},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::string(c.szArea) + " / " + c.szPicture);
        std::vector<BYTE> aCrossing;
        for (DWORD n : {IdOf(1), 500u, IdOf(1), 501u}) Put32(aCrossing, n);
        name(aCrossing, c.szArea);
        if (c.szPicture[0] == 0) {
            const std::vector<BYTE> a = Packet('x', 'R', aCrossing);
            EXPECT_EQ(Layer().OnAreaTransitionRequest(1, a.data(), static_cast<DWORD>(a.size())), c.bRead);
        }
        std::vector<BYTE> aMove;
        for (DWORD n : {IdOf(1), 500u, 40u, 50u}) Put32(aMove, n);
        aMove.insert(aMove.end(), {3, 0});
        name(aMove, c.szPicture);
        name(aMove, c.szArea);
        const std::vector<BYTE> a = Packet('X', 'R', aMove);
        EXPECT_EQ(Layer().OnAreaMoveRequest(1, a.data(), static_cast<DWORD>(a.size())), c.bRead);
    }
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = FALSE;
}

// 'O' 'c' used to take the new controller from its body; control now goes
// to the player who asked, here the player whose party slot holds it.
TEST_F(PartyMessagesTest, ControlGoesToThePlayerWhoAskedWhateverTheBodySays) {
    Open(0, 0);
    CGameSprite* a = Creature(0, 500);
    Game()->m_aCharacters[2] = a->m_id;
    Settings().m_pnCharacterControlledByPlayer[2] = IdOf(1);
    std::vector<BYTE> aBody;
    Put32(aBody, IdOf(0));
    Put32(aBody, 500);
    Put32(aBody, 999);
    Put32(aBody, 77);
    Deliver(1, Packet('O', 'c', aBody));
    LONG nLocal = NONE;
    EXPECT_FALSE(Game()->m_cRemoteObjectArray.Find(999, 77, &nLocal));
    ASSERT_TRUE(Game()->m_cRemoteObjectArray.Find(static_cast<LONG>(IdOf(1)), 77, &nLocal));
    EXPECT_EQ(nLocal, a->m_id);
    aBody.pop_back();
    EXPECT_FALSE(Layer().OnObjectControlRequest(1, Packet('O', 'c', aBody).data(), 18));
}

// The host grants control only to the player whose party slot holds the
// object (or who answers its offer, over loopback): another player's
// request, or one for an object no slot holds, changes no controller.
TEST_F(PartyMessagesTest, TheHostGrantsControlOnlyToThePlayerWhoseSlotHoldsTheObject) {
    Open(0, 0);
    auto Asks = [&](int nSlot, CGameSprite* p) {
        std::vector<BYTE> aBody;
        Put32(aBody, static_cast<DWORD>(p->m_remotePlayerID));
        Put32(aBody, static_cast<DWORD>(p->m_remoteObjectID));
        Put32(aBody, IdOf(nSlot));
        Put32(aBody, 90);
        Deliver(nSlot, Packet('O', 'c', aBody));
        LONG nLocal = NONE;
        return Game()->m_cRemoteObjectArray.Find(static_cast<LONG>(IdOf(nSlot)), 90, &nLocal) && nLocal == p->m_id;
    };
    CGameSprite* pMember = Creature(0, 510);
    Game()->m_aCharacters[0] = pMember->m_id;
    Settings().m_pnCharacterControlledByPlayer[0] = IdOf(1);
    EXPECT_FALSE(Asks(2, pMember)) << "the slot is the first guest's";
    EXPECT_TRUE(Asks(1, pMember));
    CGameSprite* pOther = Creature(0, 520);
    EXPECT_FALSE(Asks(1, pOther)) << "in no slot and never offered";
}

TEST_F(PartyMessagesTest, OnlyTheControllerDeletesAnObjectAndAClientAsksNothingOfItsOwn) {
    Open(0, 0);
    CGameSprite* a = Creature(1, 600);
    std::vector<BYTE> aBody;
    Put32(aBody, IdOf(1));
    Put32(aBody, 600);
    Deliver(2, Packet('O', 'd', aBody));
    CGameObject* p = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(a->m_id, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
    Game()->m_cObjectArray.ReleaseShare(a->m_id, CGameObjectArray::THREAD_ASYNCH);
    const LONG nId = a->m_id;
    Deliver(1, Packet('O', 'd', aBody));
    EXPECT_NE(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS)
        << "the controller's deletion removes the host's copy";
    // A client that controls an object asks nobody for control of it.
    Open(1, 0);
    CGameSprite* b = Creature(1, 700);
    EXPECT_FALSE(Layer().RequestObjectControl(b->m_id));
}

// A client removes its copy of an object on the host's word only: another
// player's word, or a body of another size, leaves it; a copy in no area
// goes from the game, one in an area leaves the area.
TEST_F(PartyMessagesTest, AClientRemovesItsCopyOnlyOnTheHostsWord) {
    Open(1, 0);
    CGameSprite* a = Creature(2, 800);
    const LONG nId = a->m_id;
    std::vector<BYTE> aBody;
    Put32(aBody, IdOf(2));
    Put32(aBody, 800);
    std::vector<BYTE> aLong = aBody;
    aLong.push_back(0);
    const std::vector<BYTE> aShort(aBody.begin(), aBody.end() - 1);
    const std::pair<int, std::vector<BYTE>> aIgnored[] = {{2, aBody}, {0, aLong}, {0, aShort}};
    CGameObject* p = nullptr;
    for (const auto& c : aIgnored) {
        Deliver(c.first, Packet('O', 'D', c.second));
        ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS)
            << "from slot " << c.first << ", " << c.second.size() << " bytes";
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    Deliver(0, Packet('O', 'D', aBody));
    EXPECT_NE(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);

    auto* pArea = TheArea("AR0100");
    CGameSprite* b = Creature(2, 801);
    b->AddToArea(pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
    const LONG nInArea = b->m_id;
    ASSERT_EQ(b->m_pArea, pArea);
    aBody[4] = 801 & 0xFF;
    aBody[5] = 801 >> 8;
    Deliver(0, Packet('O', 'D', aBody));
    if (Game()->m_cObjectArray.GetShare(nInArea, CGameObjectArray::THREAD_ASYNCH, &p) == CGameObjectArray::SUCCESS) {
        Game()->m_cObjectArray.ReleaseShare(nInArea, CGameObjectArray::THREAD_ASYNCH);
        EXPECT_EQ(p->m_pArea, nullptr) << "the copy left its area";
    }
}

}  // namespace

// ---- Party characters demanded from their players ('P' 'd') ----

namespace {

class CharacterSlotTest : public PartyMessagesTest {
protected:
    // A 'P' 'd' body of the creature as its player would send it, with the
    // fields a peer could lie in set by the test.
    static std::vector<BYTE> Slot(SHORT nSlot, CGameSprite* p, const std::string& sName, DWORD nOffset = 387,
                                  int nSizeChange = 0, int nTextChange = 0) {
        std::vector<BYTE> a{static_cast<BYTE>(nSlot & 0xFF), static_cast<BYTE>((nSlot >> 8) & 0xFF), 1};
        CGameSaveCharacter cRecord;
        std::vector<BYTE> aFile;
        p->MarshalSaveCharacter(cRecord, aFile, TRUE);
        cRecord.m_creatureOffset = nOffset;
        cRecord.m_creatureSize = static_cast<DWORD>(static_cast<int>(aFile.size()) + nSizeChange);
        const BYTE* pRecord = reinterpret_cast<const BYTE*>(&cRecord);
        a.insert(a.end(), pRecord, pRecord + sizeof(cRecord));
        a.insert(a.end(), aFile.begin(), aFile.end());
        Put32(a, static_cast<DWORD>(static_cast<int>(sName.size()) + nTextChange));
        a.insert(a.end(), sName.begin(), sName.end());
        return Packet('P', 'd', a);
    }
    CGameSprite* Wolf() {
        CGameSprite* p = NewCreature(SampleCreatureFile("WOLF"));
        p->m_bGlobal = TRUE;
        return p;
    }
};

TEST_F(CharacterSlotTest, TheHostsCharacterFillsTheSlotWithItsName) {
    OpenOverride();
    Open(1, 0);
    CGameSprite* pSent = Wolf();
    Deliver(0, Slot(3, pSent, "Greywind"));
    const LONG nId = Game()->GetCharacterSlot(3);
    ASSERT_NE(nId, NONE);
    EXPECT_NE(nId, pSent->m_id) << "a character of its own";
    CGameObject* p = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
    const DWORD nRef = static_cast<DWORD>(static_cast<CGameSprite*>(p)->GetNameRef());
    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_EQ(Override(nRef), "Greywind");
    // An empty answer empties the slot.
    Deliver(0, Packet('P', 'd', {3, 0, 0}));
    EXPECT_EQ(Game()->GetCharacterSlot(3), NONE);
    m_pApp->m_cTlkTable.CloseOverride();
}

// The slot, the creature-data offset and the sizes of a 'P' 'd' used to be
// trusted; an answer that lies in any of them is refused whole.
TEST_F(CharacterSlotTest, AnAnswerThatLiesInItsSlotOffsetOrSizesIsRefused) {
    Open(1, 0);
    CGameSprite* pSent = Wolf();
    const std::vector<BYTE> aCases[] = {
        Slot(6, pSent, "X"),           Slot(-1, pSent, "X"),        Slot(2, pSent, "X", 388),
        Slot(2, pSent, "X", 387, 1),   Slot(2, pSent, "X", 387, -1), Slot(2, pSent, "X", 387, 0, 1),
        Slot(2, pSent, "X", 387, 0, -2), Packet('P', 'd', {2, 0}),    Packet('P', 'd', {2, 0, 0, 0}),
    };
    for (const std::vector<BYTE>& a : aCases) Deliver(0, a);
    for (int i = 0; i < 6; i++) EXPECT_EQ(Game()->GetCharacterSlot(i), NONE) << i;
}

// A slot answer whose sizes hold may carry a damaged creature file: it is
// refused in a line naming the player and the fault, and the slot keeps
// the character it had.
TEST_F(CharacterSlotTest, AnAnswerWhoseCreatureFileIsDamagedIsRefusedNamingThePlayer) {
    Open(1, 0);
    CGameSprite* pSent = Wolf();
    Deliver(0, Slot(3, pSent, ""));
    const LONG nHeld = Game()->GetCharacterSlot(3);
    ASSERT_NE(nHeld, NONE);
    std::vector<BYTE> a = Slot(3, pSent, "");
    // The creature file follows the slot, the flag and the record.
    a[3 + 3 + sizeof(CGameSaveCharacter)] = 'X';
    PlatformSetLogFile(PathOf("slot.log").c_str());
    Deliver(0, a);
    PlatformSetLogFile(nullptr);
    EXPECT_EQ(Game()->GetCharacterSlot(3), nHeld);
    std::ifstream cLog(PathOf("slot.log"));
    std::stringstream ss;
    ss << cLog.rdbuf();
    EXPECT_NE(ss.str().find("Character slot answer for slot 3 from player slot 0 refused: its creature file has no "
                            "creature file signature"),
              std::string::npos)
        << ss.str();
}

// 'P' 'd' is served from any slot for a joiner not yet accepted, but a slot
// is filled only by the host or the player it was asked of.
TEST_F(CharacterSlotTest, OnlyTheHostOrThePlayerAskedFillsASlot) {
    Open(1, 0);
    CGameSprite* pSent = Wolf();
    Deliver(2, Slot(1, pSent, ""));
    EXPECT_EQ(Game()->GetCharacterSlot(1), NONE);
    Layer().DemandCharacterSlot(1, FALSE, 2);
    Deliver(2, Slot(1, pSent, ""));
    EXPECT_NE(Game()->GetCharacterSlot(1), NONE);
    EXPECT_FALSE(Layer().DemandCharacterSlot(7, FALSE, 2));
}

}  // namespace
