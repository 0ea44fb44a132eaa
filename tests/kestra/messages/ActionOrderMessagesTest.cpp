// The orders another machine sends a scripted object: end the current
// action (C/6), drop pending triggers (C/8), join the party (C/29), lose a
// slot's item (C/34) and remember an attacker (C/46). Each body is written
// by one message and read by another, as two machines would; every reader
// refuses short bodies, left-over bytes and targets not mapped here.
#include <functional>
#include <memory>

#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageBytesTestSupport.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "objects/ScriptedTestSupport.h"

namespace {

// Checks order messages in two ways: as bytes, by writing a packet with one object and reading it
// into another made from the packet's subtype, and as effects, by calling Run directly on a
// message built here. The byte test covers all five kinds through one table of factories; the
// effect tests cover ending an action, clearing triggers and joining the party. Run can post
// further messages, so the queue is emptied where they are counted and again before the base
// fixture is torn down.
class ActionOrderMessagesTest : public ScriptedTest {
protected:
    void TearDown() override {
        DropMessages();
        ScriptedTest::TearDown();
    }
};

TEST_F(ActionOrderMessagesTest, BodiesAreTheTargetAndTheirFieldsExactly) {
    CGameSprite* pCreature = Mapped(Make<CGameSprite>());
    CGameSprite* pUnmapped = Make<CGameSprite>();
    // This creature has a remote address but is not passed through Mapped, so a packet written for
    // it names a target that reading cannot resolve.
    pUnmapped->m_remotePlayerID = 4;
    pUnmapped->m_remoteObjectID = 999;
    const LONG nId = pCreature->GetId();
    CAIObjectType cAttacker(255, 2, 1, 2, 0, 1, 0, nId);
    struct SCase {
        const char* szWhat;
        std::function<CMessage*(LONG)> fMake;
        // Body bytes after the 3-byte header; 0 means the length is not checked. C/6 thus makes a
        // packet of 3 + 8 = 11 bytes and C/34 one of 3 + 10 = 13.
        size_t nBody;
    } aCases[] = {
        {"C/6", [](LONG n) { return new CMessageEndCurrentAction(n, n); }, 8},
        {"C/8", [](LONG n) { return new CMessageClearTriggers(n, n); }, 8},
        {"C/29", [](LONG n) { return new CMessageJoinParty(n, n); }, 8},
        {"C/34", [](LONG n) { return new CMessageDestroySlotItem(20, n, n); }, 10},
        {"C/46", [&cAttacker](LONG n) { return new CMessageSetLastAttacker(n, n, cAttacker); }, 0},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CMessage> pOut(c.fMake(nId));
        const std::vector<BYTE> a = MessagePacket(*pOut);
        if (c.nBody != 0) {
            EXPECT_EQ(a.size(), 3 + c.nBody) << c.szWhat;
        }
        // The third header byte is the subtype, which picks the class that reads the packet.
        std::unique_ptr<CMessage> pIn(CMessage::CreateFromSubType(a[2]));
        ASSERT_NE(pIn, nullptr) << c.szWhat;
        EXPECT_TRUE(pIn->Unmarshal(a.data(), static_cast<DWORD>(a.size()))) << c.szWhat;
        EXPECT_EQ(pIn->m_targetId, nId) << c.szWhat;
        // Writing the message again compares all the bytes at once, including fields that have no
        // check of their own here.
        EXPECT_EQ(MessagePacket(*pIn), a) << c.szWhat << " writes what it read";
        // Tries each shorter length, from no bytes up to one missing, so cuts inside the header
        // are refused as well as cuts inside the body.
        for (size_t n = 0; n < a.size(); n++) {
            std::unique_ptr<CMessage> pShort(CMessage::CreateFromSubType(a[2]));
            EXPECT_FALSE(pShort->Unmarshal(a.data(), static_cast<DWORD>(n))) << c.szWhat << " cut to " << n;
        }
        std::vector<BYTE> aLong(a);
        aLong.push_back(0);
        std::unique_ptr<CMessage> pLong(CMessage::CreateFromSubType(a[2]));
        EXPECT_FALSE(pLong->Unmarshal(aLong.data(), static_cast<DWORD>(aLong.size()))) << c.szWhat << " too long";
        // An address no machine here maps.
        std::unique_ptr<CMessage> pStray(c.fMake(pUnmapped->GetId()));
        const std::vector<BYTE> aStray = MessagePacket(*pStray);
        std::unique_ptr<CMessage> pDropped(CMessage::CreateFromSubType(a[2]));
        EXPECT_FALSE(pDropped->Unmarshal(aStray.data(), static_cast<DWORD>(aStray.size())))
            << c.szWhat << " for an unmapped target";
    }
    // A 29 whose creature is gone goes as no object and changes nothing.
    CMessageJoinParty cGone(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
    const std::vector<BYTE> aGone = MessagePacket(cGone);
    ASSERT_EQ(aGone.size(), 11u);
    CMessageJoinParty cNone;
    // Unlike the unmapped address above, the address written for INVALID_INDEX is accepted on
    // reading; it is Run that then finds no creature to add.
    EXPECT_TRUE(cNone.Unmarshal(aGone.data(), static_cast<DWORD>(aGone.size())));
    cNone.Run();
    EXPECT_EQ(Game().m_nCharacters, 0);
    // A slot outside 0..38 is refused whole.
    std::vector<BYTE> aSlot = MessagePacket(*std::unique_ptr<CMessage>(aCases[3].fMake(nId)));
    // The slot follows the 3 header bytes and the 8-byte target, so its low byte is at offset 11.
    // Writing 39 over the 20 gives the first value past the allowed range. The packet comes from
    // row 3 of the table, so this depends on the order of the rows.
    aSlot[11] = 39;
    CMessageDestroySlotItem cSlot;
    EXPECT_FALSE(cSlot.Unmarshal(aSlot.data(), static_cast<DWORD>(aSlot.size())));
}

TEST_F(ActionOrderMessagesTest, EndingTheCurrentActionStopsOnlyPathActions) {
    CGameSprite* pCreature = Make<CGameSprite>();
    struct SCase {
        SHORT nAction;
        BOOL bEnds;
    } aCases[] = {{137, TRUE}, {8, TRUE}, {139, TRUE}, {198, TRUE}, {3, FALSE}, {0, FALSE}};
    for (const SCase& c : aCases) {
        // The count of messages 20 below must cover this row alone.
        DropMessages();
        pCreature->SetCurrAction(Own(c.nAction));
        CMessageEndCurrentAction(pCreature->GetId(), pCreature->GetId()).Run();
        // An ended action leaves id 0. For 137 that means id 0 and one message 20; for 3 the id
        // stays 3 and nothing is posted. The row for 0 expects id 0 too, but without a message.
        EXPECT_EQ(pCreature->m_currAction.m_nId, c.bEnds ? 0 : c.nAction) << c.nAction;
        EXPECT_EQ(Queued(20).size(), c.bEnds && c.nAction != 0 ? 1u : 0u) << c.nAction;
    }
    // Another kind of object is left alone.
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    // 137 is ended on a creature in the loop above, so here only the kind of object can be what
    // keeps it.
    pDoor->SetCurrAction(Own(137));
    CMessageEndCurrentAction(pDoor->GetId(), pDoor->GetId()).Run();
    EXPECT_EQ(pDoor->m_currAction.m_nId, 137);
}

TEST_F(ActionOrderMessagesTest, TriggersAreDroppedAndCreaturesJoin) {
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    // Without a pending trigger at the start, the empty list after Run would prove nothing.
    ASSERT_FALSE(pDoor->m_pendingTriggers.IsEmpty()) << "a new object waits for its first pass";
    CMessageClearTriggers(pDoor->GetId(), pDoor->GetId()).Run();
    EXPECT_TRUE(pDoor->m_pendingTriggers.IsEmpty());

    CGameSprite* pCreature = Make<CGameSprite>();
    CMessageJoinParty(pCreature->GetId(), pCreature->GetId()).Run();
    // Portrait 0 is the first place, as the party was empty before.
    EXPECT_EQ(Game().GetCharacterPortraitNum(pCreature->GetId()), 0);
    CMessageJoinParty(pCreature->GetId(), pCreature->GetId()).Run();
    EXPECT_EQ(Game().m_nCharacters, 1) << "a member joins once";
    CMessageJoinParty(pDoor->GetId(), pDoor->GetId()).Run();
    EXPECT_EQ(Game().m_nCharacters, 1) << "a door joins nothing";
    // The creature really joined the game's party, so it is taken out again before the fixture is
    // torn down.
    Game().RemoveCharacterFromParty(pCreature->GetId(), nullptr);
}

}  // namespace
