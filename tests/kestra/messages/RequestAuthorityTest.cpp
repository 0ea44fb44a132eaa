// A request that reaches the machine controlling its object (communication
// type 1) runs there only when its sender has a hand in it: an object the
// body names is the sender's, or a creature of the sender's stands in the
// object's area; the host, which speaks for the area's objects and the
// game's events, is heard without one. A source of ours is taken only while
// a projectile of ours flies from it, and what no machine sends to another
// is taken from nobody. Each packet goes through the dispatcher as a peer's
// would.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CreatureWriter.h"
#include "MessageBytesTestSupport.h"
#include "MessagesTestSupport.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "projectiles/Projectile.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr WORD OPCODE_PORTRAIT_ICON = 142;

class RequestAuthorityTest : public MessagesTest {
protected:
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        MessagesTest::TearDown();
    }
    // A session of four players, this machine at nLocal, the host in slot 0,
    // and two areas.
    void Open(int nLocal) {
        OpenSession(nLocal, 0, {0, 1, 2, 3});
        for (int i = 0; i < 4; i++) MakeReady(IdOf(i));
        for (int i = 0; i < 2; i++) {
            m_apArea[i] = new CGameArea(static_cast<BYTE>(i));
            m_apArea[i]->m_resRef = CResRef(i == 0 ? "AR0100" : "AR0200");
            Game()->m_gameAreas[i] = m_apArea[i];
        }
    }
    // A creature that the player in the slot controls, standing in the area.
    CGameSprite* Creature(int nSlot, LONG nRemote, CGameArea* pArea) {
        std::vector<uint8_t> a;
        std::string sError;
        EXPECT_TRUE(
            CCreatureWriter::CreatureFromJson(nlohmann::json{{"allegiance", 255}, {"hitPoints", 20}}, a, sError))
            << sError;
        auto* p = new CGameSprite(a.data(), static_cast<DWORD>(a.size()), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                  0x7FFFFFFF, -1, -1, 0);
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot));
        p->m_remoteObjectID = nRemote;
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(nSlot)), nRemote, p->m_id);
        p->AddToArea(pArea, {100 + 10 * nSlot, 100}, 0, CGameObject::LIST_FRONT);
        return p;
    }
    // An action for the back of the target's queue whose target is the
    // object given (none for INVALID_INDEX).
    static std::vector<BYTE> Action(CGameSprite* pTarget, LONG nNamed) {
        CAIObjectType cNamed;
        cNamed.m_nInstance = nNamed;
        CMessageAddAction c(CAIAction(ACTION_MOVE_TO_POINT, cNamed, 0, 0, 0), pTarget->m_id, pTarget->m_id);
        return MessagePacket(c);
    }
    // A portrait icon for a minute, from the source given.
    static std::vector<BYTE> Effect(CGameSprite* pTarget, LONG nSource) {
        ITEM_EFFECT e;
        CGameEffect::ClearItemEffect(&e, OPCODE_PORTRAIT_ICON);
        e.durationType = CGameEffect::TIMING_DURATION;
        e.duration = 60;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1});
        CMessageAddEffect c(pEffect, nSource, pTarget->m_id);
        return MessagePacket(c);
    }
    static int Queued(CGameSprite* p) { return static_cast<int>(p->m_actionQueue.GetCount()); }
    static int Effects(CGameSprite* p) {
        return static_cast<int>(p->m_timedEffects.GetCount() + p->m_equippedEffects.GetCount());
    }
    CGameArea* m_apArea[2] = {};
};

// On the host: its own creature stands in the first area beside the first
// guest's; the second guest's stands in the other area, the third guest has
// none.
TEST_F(RequestAuthorityTest, ARequestRunsOnlyForASenderWithAHandInIt) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pBeside = Creature(1, 510, m_apArea[0]);
    CGameSprite* pAway = Creature(2, 520, m_apArea[1]);
    struct SCase {
        const char* szWhat;
        int nSender;
        std::function<std::vector<BYTE>()> fnPacket;
        std::function<int()> fnCount;
        bool bRuns;
    };
    const auto Queue = [&] { return Queued(pOurs); };
    const auto Listed = [&] { return Effects(pOurs); };
    const auto None = CGameObjectArray::INVALID_INDEX;
    const SCase aCases[] = {
        {"an action from a player whose creature stands by", 1, [&] { return Action(pOurs, None); }, Queue, true},
        {"an action from a player whose creature is elsewhere", 2, [&] { return Action(pOurs, None); }, Queue, false},
        {"the same naming that creature", 2, [&] { return Action(pOurs, pAway->m_id); }, Queue, true},
        {"an action from a player with no creature", 3, [&] { return Action(pOurs, None); }, Queue, false},
        {"the same naming our creature", 3, [&] { return Action(pOurs, pOurs->m_id); }, Queue, false},
        {"an effect from the sender's creature elsewhere", 2, [&] { return Effect(pOurs, pAway->m_id); }, Listed, true},
        {"an effect without a source", 3, [&] { return Effect(pOurs, None); }, Listed, false},
        {"an effect whose source is its own target", 3, [&] { return Effect(pOurs, pOurs->m_id); }, Listed, false},
        {"an effect from another player's creature", 2, [&] { return Effect(pOurs, pBeside->m_id); }, Listed, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        const int nBefore = c.fnCount();
        Deliver(c.nSender, c.fnPacket());
        Handler().ProcessMessages();
        EXPECT_EQ(c.fnCount(), nBefore + (c.bRuns ? 1 : 0));
    }
}

// A copy of our projectile on another machine delivers its effects there
// after ours did here: an effect from our creature is taken while a
// projectile of ours from it flies, or came down moments ago.
TEST_F(RequestAuthorityTest, AnEffectFromOurCreatureIsTakenWhileItsProjectileFlies) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pCaster = Creature(0, 501, m_apArea[0]);
    CGameSprite* pThrower = Creature(0, 502, m_apArea[0]);
    const auto Sent = [&](CGameSprite* pSource) {
        Deliver(3, Effect(pOurs, pSource->m_id));
        Handler().ProcessMessages();
        return Effects(pOurs);
    };
    EXPECT_EQ(Sent(pCaster), 0) << "nothing flies from the caster";
    // A projectile on its way, as a firing puts it in the area.
    CProjectile* pFlying = new CProjectile();
    pFlying->m_sourceId = pCaster->m_id;
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pFlying->m_id, pFlying), CGameObjectArray::SUCCESS);
    pFlying->AddToArea(m_apArea[0], {200, 200}, 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(Sent(pCaster), 1) << "the caster's projectile flies";
    pFlying->RemoveSelf();
    EXPECT_EQ(Sent(pCaster), 2) << "it came down just now";
    EXPECT_EQ(Sent(pThrower), 2) << "nothing flew from the thrower";
    // One that arrives as it is fired.
    (new CProjectileInstant())->Fire(m_apArea[0], pThrower->m_id, pOurs->m_id, 0, 0, 0, 0);
    EXPECT_EQ(Sent(pThrower), 3);
}

// Some requests no machine sends to another: the controller posts them for
// itself. A follower's release, which the party's order posts for each
// member wherever it is given, runs for a player beside the member.
TEST_F(RequestAuthorityTest, WhatNoMachineSendsAnotherIsRefusedFromEveryone) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    Creature(1, 510, m_apArea[0]);
    CMessageSetHappiness cHappiness(7, pOurs->m_id, pOurs->m_id);
    Deliver(1, MessagePacket(cHappiness));
    Handler().ProcessMessages();
    EXPECT_NE(pOurs->m_nHappiness, 7);
    CMessageReleaseFollower cRelease(pOurs->m_id, pOurs->m_id);
    Deliver(3, MessagePacket(cRelease));
    Handler().ProcessMessages();
    EXPECT_FALSE(pOurs->m_bFollowerReleased) << "from a player with nothing in the area";
    Deliver(1, MessagePacket(cRelease));
    Handler().ProcessMessages();
    EXPECT_TRUE(pOurs->m_bFollowerReleased);
}

// On a guest: the host is heard for the guest's creature without a hand in
// the request, another guest is not.
TEST_F(RequestAuthorityTest, TheHostIsHeardWithoutAHandInTheRequest) {
    Open(1);
    CGameSprite* pOurs = Creature(1, 500, m_apArea[0]);
    Creature(2, 520, m_apArea[1]);
    Deliver(2, Action(pOurs, CGameObjectArray::INVALID_INDEX));
    Handler().ProcessMessages();
    EXPECT_EQ(Queued(pOurs), 0);
    Deliver(0, Action(pOurs, CGameObjectArray::INVALID_INDEX));
    Handler().ProcessMessages();
    EXPECT_EQ(Queued(pOurs), 1);
}

}  // namespace
