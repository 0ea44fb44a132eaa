// Scripted party moves: a script on the host, or a client's 'X' 'P', leaves
// the host's world screen a move due 90 ticks of game time later; when it is
// due, every party member outside the named area is handed the action that
// takes it there.
#include <map>
#include <string>

#include "MessagesTestSupport.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"

namespace {

// A party member that records the actions it carries out.
class CTravellingSprite : public CGameSprite {
public:
    // Stores the current action instead of carrying it out, so m_aRun lists, in order, what the
    // sprite was told to do. Neither its area nor its position changes here.
    SHORT ExecuteAction() override {
        m_aRun.push_back(m_currAction);
        return CGameAIBase::ACTION_NORMAL;
    }
    std::vector<CAIAction> m_aRun;
};

class AreaMoveMessagesTest : public MessagesTest {
protected:
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    template <class T>
    T* Register(T* p) {
        // Add is handed the address of m_id along with the object. The tests depend on that id
        // afterwards, when they put GetId() into the party slots and compare it with message
        // targets.
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        return p;
    }
    // The 'X' 'P' body as a client writes it.
    static std::vector<BYTE> Pending(LONG x, LONG y, SHORT nFacing, const std::string& sPicture,
                                     const std::string& sArea) {
        // Two 4-byte coordinates and a 2-byte facing come first, then two names, each behind a
        // one-byte length and without a terminator. With "PIC" and "AR0500" the body is 4 + 4 + 2
        // + 1 + 3 + 1 + 6 = 21 bytes, which the 3-byte packet header brings to 24.
        std::vector<BYTE> a;
        Put32(a, static_cast<DWORD>(x));
        Put32(a, static_cast<DWORD>(y));
        // Low byte first. A facing of -1 is sent as FF FF and has to come back as -1, so the
        // reader must treat the pair as signed.
        a.push_back(static_cast<BYTE>(nFacing & 0xFF));
        a.push_back(static_cast<BYTE>((nFacing >> 8) & 0xFF));
        a.push_back(static_cast<BYTE>(sPicture.size()));
        a.insert(a.end(), sPicture.begin(), sPicture.end());
        a.push_back(static_cast<BYTE>(sArea.size()));
        a.insert(a.end(), sArea.begin(), sArea.end());
        return Packet('X', 'P', a);
    }
    // Puts the record back to its default state, so that a pending move seen afterwards can only
    // come from the packet delivered since.
    void Forget() { World()->m_pendingAreaMove = CScreenWorld::SPendingAreaMove(); }
};

TEST_F(AreaMoveMessagesTest, TheHostsScriptLeavesAMoveDueNinetyTicksLater) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    Game()->m_worldTime.m_gameTime = 1000;
    CGameAIBase* pActor = Register(new CGameAIBase());
    CAIAction c;
    c.m_nId = 189;
    c.m_sParam1 = "AR0300";
    c.m_sParam2 = "LOADPIC";
    c.m_ptParam = {-40, 500};
    // Wider than 16 bits on purpose, to show what the move keeps of it.
    c.m_nParam1 = 0x12345;
    pActor->SetCurrAction(c);
    EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE);
    const CScreenWorld::SPendingAreaMove& m = World()->m_pendingAreaMove;
    ASSERT_TRUE(m.bPending);
    EXPECT_EQ(m.nDueTime, 1090u);
    EXPECT_EQ(m.pt.x, -40);
    EXPECT_EQ(m.pt.y, 500);
    EXPECT_EQ(m.nFacing, 0x2345) << "the number's low 16 bits";
    EXPECT_STREQ(m.sArea, "AR0300");
    EXPECT_STREQ(m.sPicture, "LOADPIC");
}

TEST_F(AreaMoveMessagesTest, TheHostRecordsAClientsMoveAndRefusesMalformedOnes) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    MakeReady(IdOf(1));
    Game()->m_worldTime.m_gameTime = 50;
    Deliver(1, Pending(7, -8, -1, "", "AR0200"));
    const CScreenWorld::SPendingAreaMove& m = World()->m_pendingAreaMove;
    ASSERT_TRUE(m.bPending);
    // The clock stood at 50 when the packet arrived, and 50 + 90 = 140: the delay is counted on
    // the host's clock, as the body carries no time.
    EXPECT_EQ(m.nDueTime, 140u);
    EXPECT_EQ(m.pt.x, 7);
    EXPECT_EQ(m.pt.y, -8);
    EXPECT_EQ(m.nFacing, -1);
    EXPECT_TRUE(m.sPicture.IsEmpty());
    EXPECT_STREQ(m.sArea, "AR0200");

    const std::vector<BYTE> aGood = Pending(1, 2, 3, "PIC", "AR0500");
    std::map<std::string, std::vector<BYTE>> mBad;
    // Takes each proper prefix of the packet, from no bytes at all up to 23 of the 24, so the cut
    // falls inside the header, inside each number and inside both names.
    for (size_t n = 0; n < aGood.size(); n++)
        mBad["cut to " + std::to_string(n)].assign(aGood.begin(), aGood.begin() + n);
    mBad["a byte left over"] = aGood;
    mBad["a byte left over"].push_back(0);
    mBad["a picture name past the end"] = aGood;
    // The picture's length byte follows the header and the 10 bytes of coordinates and facing, at
    // offset 13. The value 255 reaches far beyond the 10 bytes that remain.
    mBad["a picture name past the end"][3 + 10] = 0xFF;
    mBad["an area name past the end"] = aGood;
    // The area's length byte comes after the picture's length byte and its three letters, at
    // offset 3 + 11 + 3 = 17. Only 6 bytes follow it, not 200.
    mBad["an area name past the end"][3 + 11 + 3] = 200;
    for (const auto& e : mBad) {
        Forget();
        Deliver(1, e.second);
        EXPECT_FALSE(World()->m_pendingAreaMove.bPending) << e.first;
    }
    // The undamaged packet is accepted from the same sender, so the refusals above are due to the
    // damage and not to the session or the player.
    Forget();
    Deliver(1, aGood);
    EXPECT_TRUE(World()->m_pendingAreaMove.bPending);
    EXPECT_STREQ(World()->m_pendingAreaMove.sPicture, "PIC");
    // Only a host takes a move.
    OpenSession(1, 0);
    // The good packet above left a pending move, which would otherwise be mistaken for one taken
    // by the client.
    Forget();
    Deliver(0, aGood);
    EXPECT_FALSE(World()->m_pendingAreaMove.bPending) << "on a client";
}

TEST_F(AreaMoveMessagesTest, ADueMoveSendsOnlyTheMembersOutsideTheArea) {
    OpenSession(0, 0);
    MakeReady(IdOf(0));
    CGameArea* pThere = new CGameArea(0);
    pThere->m_resRef = CResRef("AR0300");
    CGameArea* pHere = new CGameArea(1);
    pHere->m_resRef = CResRef("AR0100");
    Game()->m_gameAreas[0] = pThere;
    Game()->m_gameAreas[1] = pHere;
    CTravellingSprite* pArrived = Register(new CTravellingSprite());
    pArrived->AddToArea(pThere, {10, 10}, 0, CGameObject::LIST_FRONT);
    CTravellingSprite* pBehind = Register(new CTravellingSprite());
    pBehind->AddToArea(pHere, {20, 20}, 0, CGameObject::LIST_FRONT);
    // Gives the queue something to lose; without this action the later check that it is empty
    // would prove nothing.
    pBehind->AddAction(CAIAction());
    CTravellingSprite* pStranger = Register(new CTravellingSprite());
    pStranger->AddToArea(pHere, {30, 30}, 0, CGameObject::LIST_FRONT);
    // The two members occupy slots 0 and 2 while the count is 2. A walk over the slots that
    // stopped at the count would never reach pBehind.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pArrived->GetId();
    Game()->m_aCharacters[2] = Game()->m_aCharacterPortraits[2] = pBehind->GetId();
    Game()->m_nCharacters = 2;
    // A member another player controls comes under the host's control.
    Settings().SetCharacterControlledByPlayer(2, 1, FALSE, FALSE);
    ASSERT_EQ(Settings().GetCharacterControllerId(2), IdOf(1));

    Game()->m_worldTime.m_gameTime = 0xFFFFFFF0u;
    // The sum wraps in 32 bits: 0xFFFFFFF0 is 16 short of the wrap, so the due time is 90 - 16 =
    // 74. The area comes before the picture here, the reverse of their order in the packet.
    World()->SetPendingAreaMove(0xFFFFFFF0u + 90, {400, 410}, 5, "AR0300", "");
    Game()->m_worldTime.m_gameTime += 89;
    World()->CheckPendingAreaMove(Game());
    EXPECT_TRUE(pBehind->m_aRun.empty()) << "not yet, across the wrap of the clock";
    // The clock goes from 73 to 74, exactly the due time, so a move is due on that tick and not
    // one later.
    Game()->m_worldTime.m_gameTime += 1;
    World()->CheckPendingAreaMove(Game());
    EXPECT_FALSE(World()->m_pendingAreaMove.bPending);
    ASSERT_EQ(pBehind->m_aRun.size(), 1u);
    EXPECT_EQ(pBehind->m_aRun[0].m_nId, 110);
    EXPECT_STREQ(pBehind->m_aRun[0].m_sParam1, "AR0300");
    EXPECT_EQ(pBehind->m_aRun[0].m_ptParam.x, 400);
    EXPECT_EQ(pBehind->m_aRun[0].m_ptParam.y, 410);
    EXPECT_TRUE(pBehind->m_actionQueue.IsEmpty()) << "its queue cleared";
    EXPECT_TRUE(pBehind->m_syncState.m_bForced) << "the others are sent all of it";
    // The member moved says so, and only that one.
    std::vector<LONG> aSaid;
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
        // The subtype is tested before the cast because static_cast checks nothing, and m_nTextRef
        // may be read only from a message of that class.
        if (pMessage->GetMsgSubType() == CMessageDisplayTextRef::SUBTYPE_DISPLAY &&
            static_cast<CMessageDisplayTextRef*>(pMessage)->m_nTextRef == 20679) {
            aSaid.push_back(pMessage->m_targetId);
        }
    }
    EXPECT_EQ(aSaid, (std::vector<LONG>{pBehind->GetId()}));
    EXPECT_EQ(Settings().GetCharacterControllerId(2), IdOf(0));
    EXPECT_TRUE(pArrived->m_aRun.empty()) << "already there";
    EXPECT_TRUE(pStranger->m_aRun.empty()) << "not of the party";
    // The clock is still at the due time, so it is the cleared pending mark that keeps the action
    // from being handed out again.
    World()->CheckPendingAreaMove(Game());
    EXPECT_EQ(pBehind->m_aRun.size(), 1u) << "once";

    // A client keeps no moves of its own: only the host performs them.
    OpenSession(1, 0);
    // A due time of 0 leaves nothing to wait for, so the count stays at 1 because of the client's
    // role and not because of the clock.
    World()->SetPendingAreaMove(0, {1, 1}, 0, "AR0300", "");
    World()->CheckPendingAreaMove(Game());
    EXPECT_EQ(pBehind->m_aRun.size(), 1u);
}

}  // namespace
