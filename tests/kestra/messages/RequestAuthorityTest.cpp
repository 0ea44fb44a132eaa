// A request that reaches the machine controlling its object (communication
// type 1) runs there only when the sender's own creature does to that object
// now what the request carries: a spell from where it stands, a blow at
// hand, the party's experience after its kill; the host, which speaks for
// the area's objects and the game's events, is heard without one. A source
// of ours is taken only while a projectile of ours flies from it, and what
// no machine sends to another is taken from nobody. Each packet goes through
// the dispatcher as a peer's would.
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "MessageBytesTestSupport.h"
#include "MessagesTestSupport.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageDialog.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "objects/GameTrigger.h"
#include "objects/ObjectsTestSupport.h"
#include "projectiles/Projectile.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_GIVE_ITEM = 15;
constexpr SHORT ACTION_PAY_GOLD = 171;
constexpr SHORT ACTION_ADD_EXPERIENCE_PARTY = 164;
constexpr WORD OPCODE_PORTRAIT_ICON = 142;
constexpr WORD OPCODE_EXPERIENCE = 104;
// Where a creature's experience stands in its record.
constexpr int BASE_XP = 24;

// The packet of a message made for it.
template <class TMessage>
std::vector<BYTE> PacketOf(TMessage&& cMessage) {
    return MessagePacket(cMessage);
}

class RequestAuthorityTest : public MessagesTest {
protected:
    void TearDown() override {
        Net().m_bSessionOpen = FALSE;
        CMessageAuthority::ForgetNotes();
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
    // A creature that the player in the slot controls, standing in the area
    // (by default in a row beside the others), with its hit points and the
    // experience it is worth.
    CGameSprite* Creature(int nSlot, LONG nRemote, CGameArea* pArea, POINT pt = {-1, -1}, int nHitPoints = 20,
                          int nWorth = 0) {
        CGameSprite* p = NewCreature(
            CreatureFile({{"allegiance", 255}, {"hitPoints", nHitPoints}, {"maxHitPoints", 20}, {"xpValue", nWorth}}));
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot));
        p->m_remoteObjectID = nRemote;
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(nSlot)), nRemote, p->m_id);
        if (pt.x < 0) pt = {100 + 10 * nSlot, 100};
        p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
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
    static std::vector<BYTE> EffectPacket(CGameSprite* pTarget, LONG nSource, WORD nOpcode, LONG nAmount,
                                          DWORD nTiming, DWORD nDuration) {
        ITEM_EFFECT e;
        CGameEffect::ClearItemEffect(&e, nOpcode);
        e.durationType = nTiming;
        e.duration = nDuration;
        e.effectAmount = nAmount;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1});
        CMessageAddEffect c(pEffect, nSource, pTarget->m_id);
        return MessagePacket(c);
    }
    // A portrait icon for a minute, from the source given: what a spell
    // leaves.
    static std::vector<BYTE> Effect(CGameSprite* pTarget, LONG nSource) {
        return EffectPacket(pTarget, nSource, OPCODE_PORTRAIT_ICON, 0, CGameEffect::TIMING_DURATION, 60);
    }
    // A weapon's damage, which names no resource.
    static std::vector<BYTE> Blow(CGameSprite* pTarget, LONG nSource, LONG nAmount) {
        return EffectPacket(pTarget, nSource, CGameEffect::OPCODE_DAMAGE, nAmount, CGameEffect::TIMING_PERMANENT, 0);
    }
    // The party's experience, which comes without a source.
    static std::vector<BYTE> Experience(CGameSprite* pTarget, LONG nAmount) {
        return EffectPacket(pTarget, CGameObjectArray::INVALID_INDEX, OPCODE_EXPERIENCE, nAmount,
                            CGameEffect::TIMING_PERMANENT, 0);
    }
    struct SCase {
        const char* szWhat;
        int nSender;
        std::function<std::vector<BYTE>()> fnPacket;
        std::function<int()> fnCount;
        bool bRuns;
    };
    template <size_t N>
    void Play(const SCase (&aCases)[N]) {
        for (const SCase& c : aCases) {
            SCOPED_TRACE(c.szWhat);
            const int nBefore = c.fnCount();
            Deliver(c.nSender, c.fnPacket());
            Handler().ProcessMessages();
            EXPECT_EQ(c.fnCount() != nBefore, c.bRuns);
        }
    }
    // What the game logs while fn runs.
    std::string LogOf(const std::function<void()>& fn) {
        PlatformSetLogFile(PathOf("requests.log").c_str());
        fn();
        PlatformSetLogFile(nullptr);
        std::ifstream cLog(PathOf("requests.log"));
        std::stringstream ss;
        ss << cLog.rdbuf();
        return ss.str();
    }
    static CAIAction ItemAction(SHORT nId, const CAIObjectType& cTarget, const char* szItem) {
        CAIAction c(nId, cTarget, 0, 0, 0);
        c.m_sParam1 = szItem;
        return c;
    }
    static int Queued(CGameSprite* p) { return static_cast<int>(p->m_actionQueue.GetCount()); }
    static int Effects(CGameSprite* p) {
        return static_cast<int>(p->m_timedEffects.GetCount() + p->m_equippedEffects.GetCount());
    }
    CGameArea* m_apArea[2] = {};
};

// On the host: its own creature stands in the first area with the first
// guest's beside it and another of that guest's across the area; the second
// guest's stands in the other area, the third guest has none. Standing in
// the area is no hand in a request: only what the sender's creature does to
// the target from where it stands.
TEST_F(RequestAuthorityTest, ARequestRunsOnlyForWhatTheSendersCreatureDoesToItsObject) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pBeside = Creature(1, 510, m_apArea[0]);
    CGameSprite* pAcross = Creature(1, 511, m_apArea[0], {3000, 3000});
    CGameSprite* pAway = Creature(2, 520, m_apArea[1]);
    const auto Queue = [&] { return Queued(pOurs); };
    const auto Listed = [&] { return Effects(pOurs); };
    const auto None = CGameObjectArray::INVALID_INDEX;
    const SCase aCases[] = {
        {"an action from a player whose creature is elsewhere", 2, [&] { return Action(pOurs, pAway->m_id); }, Queue,
         false},
        {"an action from a player with no creature", 3, [&] { return Action(pOurs, None); }, Queue, false},
        {"a spell from the sender's creature beside it", 1, [&] { return Effect(pOurs, pBeside->m_id); }, Listed,
         true},
        {"a spell from the sender's creature across the area", 1, [&] { return Effect(pOurs, pAcross->m_id); },
         Listed, false},
        {"a spell from the sender's creature in another area", 2, [&] { return Effect(pOurs, pAway->m_id); }, Listed,
         false},
        {"a spell without a source", 1, [&] { return Effect(pOurs, None); }, Listed, false},
        {"a spell whose source is its own target", 1, [&] { return Effect(pOurs, pOurs->m_id); }, Listed, false},
        {"a spell from another player's creature", 2, [&] { return Effect(pOurs, pBeside->m_id); }, Listed, false},
        {"experience for no kill", 1, [&] { return Experience(pOurs, 50); }, Listed, false},
    };
    Play(aCases);
}

// What a guest's creature beside ours can no longer do to it: each of these
// is refused with a line, and nothing of ours changes.
TEST_F(RequestAuthorityTest, ACreatureStandingBesideOursCannotStripOrCommandIt) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pBeside = Creature(1, 510, m_apArea[0]);
    const LONG nOurs = pOurs->m_id;
    struct SAsked {
        BYTE nSubType;
        std::function<std::vector<BYTE>()> fnPacket;
    };
    const SAsked aAsked[] = {
        {27,
         [&] { return PacketOf(CMessageAddAction(CAIAction(ACTION_PAY_GOLD, CAIObjectType(), 500, 0, 0), nOurs, nOurs)); }},
        // A move naming the sender's own creature.
        {27, [&] { return Action(pOurs, pBeside->m_id); }},
        {34, [&] { return PacketOf(CMessageDestroySlotItem(10, nOurs, nOurs)); }},
        {58, [&] { return PacketOf(CMessageReleaseFollower(nOurs, nOurs)); }},
        {61, [&] { return PacketOf(CMessageResetFollower(nOurs, nOurs)); }},
        {5, [&] { return PacketOf(CMessageClearActions(nOurs, nOurs)); }},
        // The pocket picked of an item the victim does not carry.
        {0, [&] {
             CAIObjectType cThief;
             cThief.m_nInstance = pBeside->m_id;
             return PacketOf(
                 CMessageInsertAction(ItemAction(ACTION_GIVE_ITEM, cThief, "QPOTION"), nOurs, nOurs));
         }},
    };
    const std::string sLog = LogOf([&] {
        for (const SAsked& c : aAsked) {
            Deliver(1, c.fnPacket());
            Handler().ProcessMessages();
        }
    });
    EXPECT_EQ(Queued(pOurs), 0);
    EXPECT_FALSE(pOurs->m_bSignal);
    for (const SAsked& c : aAsked) {
        EXPECT_NE(sLog.find("Message 'C' " + std::to_string(c.nSubType) + " from player slot 1 refused"),
                  std::string::npos)
            << "subtype " << int{c.nSubType} << "\n"
            << sLog;
    }
}

// A guest's creature kills a foe of ours here: the guest's game hands the
// party the experience the foe was worth, and no more.
TEST_F(RequestAuthorityTest, ThePartysExperienceFollowsAKillByTheSendersCreature) {
    Open(0);
    CGameSprite* pMember = Creature(0, 500, m_apArea[0]);
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    CGameSprite* pKiller = Creature(1, 510, m_apArea[0]);
    CGameSprite* pFoe = Creature(0, 501, m_apArea[0], {120, 110}, 5, 40);
    // Each experience taken raises the member's by its amount, at once.
    const auto Listed = [&] {
        DWORD n = 0;
        memcpy(&n, &pMember->BaseStat(BASE_XP), 4);
        return static_cast<int>(n);
    };
    const SCase aBefore[] = {
        {"experience before the kill", 1, [&] { return Experience(pMember, 40); }, Listed, false},
    };
    Play(aBefore);
    Deliver(1, Blow(pFoe, pKiller->m_id, 100));
    Handler().ProcessMessages();
    for (int i = 0; i < 3; i++) {
        pFoe->m_bEvaluateEffects = TRUE;
        pFoe->ProcessEffectList();
    }
    ASSERT_FALSE(pFoe->IsAlive()) << "the blow from beside was taken";
    const SCase aAfter[] = {
        // The game that hands it out adds to it for its difficulty, up to
        // as much again.
        {"more than twice what the foe was worth", 1, [&] { return Experience(pMember, 81); }, Listed, false},
        {"for a player whose creature did not kill it", 2, [&] { return Experience(pMember, 40); }, Listed, false},
        {"what the foe was worth", 1, [&] { return Experience(pMember, 40); }, Listed, true},
        {"as much again", 1, [&] { return Experience(pMember, 40); }, Listed, true},
        {"more", 1, [&] { return Experience(pMember, 1); }, Listed, false},
        {"to a creature outside the party", 1, [&] { return Experience(pKiller, 1); }, [&] { return Effects(pKiller); },
         false},
    };
    Play(aAfter);
}

// A guest's player chooses, in a conversation of a creature of his, a reply
// whose actions give the party experience: his game, which runs them, hands
// each member his share, and the host takes what the reply gives once it has
// heard the choice, and no more.
TEST_F(RequestAuthorityTest, ThePartysExperienceFollowsARewardingReplyTheSenderChose) {
    Open(0);
    CGameSprite* pMember = Creature(0, 500, m_apArea[0]);
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    CGameSprite* pSpeaker = Creature(1, 510, m_apArea[0]);
    // The conversation as every machine shows it: its state's second reply
    // gives the party 30.
    CGameDialog& cDialog = m_pApp->GetScreenWorld()->m_dialog;
    CGameDialogEntry* pState = new CGameDialogEntry();
    for (LONG nAmount : {0, 30}) {
        CGameDialogReply* pReply = new CGameDialogReply();
        pReply->m_dwFlags = CGAMEDIALOGREPLY_HAS_TEXT;
        if (nAmount != 0) {
            pReply->m_dwFlags |= CGAMEDIALOGREPLY_HAS_ACTIONS;
            pReply->m_actions.AddAction(CAIAction(ACTION_ADD_EXPERIENCE_PARTY, CAIObjectType(), nAmount, 0, 0));
        }
        pState->Add(pReply);
    }
    cDialog.m_aEntries.Add(pState);
    cDialog.m_aSortedEntries.Add(pState);
    const auto Chosen = [&](LONG nReply) {
        return PacketOf(CMessageDialogReplyChosen(0, nReply, 0, "Ann", pSpeaker->m_id, pSpeaker->m_id));
    };
    const auto Listed = [&] {
        DWORD n = 0;
        memcpy(&n, &pMember->BaseStat(BASE_XP), 4);
        return static_cast<int>(n);
    };
    const SCase aCases[] = {
        {"experience before any reply", 1, [&] { return Experience(pMember, 30); }, Listed, false},
        {"the reply that gives nothing", 1, [&] { return Chosen(0); }, Listed, false},
        {"experience after it", 1, [&] { return Experience(pMember, 30); }, Listed, false},
        {"the rewarding reply", 1, [&] { return Chosen(1); }, Listed, false},
        {"for a player who chose nothing", 2, [&] { return Experience(pMember, 30); }, Listed, false},
        {"what the reply gives", 1, [&] { return Experience(pMember, 30); }, Listed, true},
        // The game that hands it out adds to it for its difficulty, up to
        // as much again.
        {"as much again", 1, [&] { return Experience(pMember, 30); }, Listed, true},
        {"more", 1, [&] { return Experience(pMember, 1); }, Listed, false},
    };
    Play(aCases);
}

// A member handed from a guest to the host: the group's orders the guest
// gave while it held the member still arrive for a while, and are taken;
// another guest's are not.
TEST_F(RequestAuthorityTest, AGroupOrderReachesAMemberTheSenderHeldUntilMomentsAgo) {
    Open(0);
    CGameSprite* pMember = Creature(1, 530, m_apArea[0]);
    // The party screen hands it over: the host maps what it knows under its
    // own id already, and the object learns its new controller.
    Game()->m_cRemoteObjectArray.ChangeControl(static_cast<LONG>(IdOf(1)), 530, 0, 0, 1);
    ASSERT_EQ(pMember->m_remotePlayerID, static_cast<LONG>(IdOf(0)));
    CMessageReleaseFollower cRelease(pMember->m_id, pMember->m_id);
    Deliver(3, MessagePacket(cRelease));
    Handler().ProcessMessages();
    EXPECT_FALSE(pMember->m_bSignal) << "from a player that never held it";
    Deliver(1, MessagePacket(cRelease));
    Handler().ProcessMessages();
    EXPECT_TRUE(pMember->m_bSignal);
}

// A guest's player clicks a travel region of ours: the region's script hears
// it, with the guest's leader as the one who clicked, wherever in the
// region's area he stands (the player clicks what his view shows). Only a
// click, only by the sender's own creature in that area, and only on a
// region.
TEST_F(RequestAuthorityTest, ARegionHearsAGuestsClickFromAnywhereInItsArea) {
    Open(0);
    CGameTrigger* pRegion = new CGameTrigger(m_apArea[0], RegionRecord("ToInn", CGameTrigger::KIND_TRAVEL), nullptr, 0);
    ASSERT_NE(pRegion->m_id, CGameObjectArray::INVALID_INDEX);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pAcross = Creature(1, 511, m_apArea[0], {3000, 3000});
    CGameSprite* pAway = Creature(2, 520, m_apArea[1]);
    // What the region posts for itself as the player's click lands on it.
    const auto Heard = [](LONG nTarget, SHORT nTrigger, CGameSprite* pBy) {
        return PacketOf(CMessageAddTrigger(nTarget, nTarget, CAITrigger(nTrigger, *pBy->GetAIType(), 0)));
    };
    const auto Pending = [&] { return static_cast<int>(pRegion->m_pendingTriggers.GetCount()); };
    const auto OursPending = [&] { return static_cast<int>(pOurs->m_pendingTriggers.GetCount()); };
    const LONG nRegion = pRegion->m_id;
    const SHORT CLICKED = CGameTrigger::TRIGGER_CLICKED;
    const SCase aCases[] = {
        {"a click by the sender's creature across the area", 1, [&] { return Heard(nRegion, CLICKED, pAcross); },
         Pending, true},
        {"a click by the sender's creature in another area", 2, [&] { return Heard(nRegion, CLICKED, pAway); },
         Pending, false},
        {"a click naming another player's creature", 1, [&] { return Heard(nRegion, CLICKED, pOurs); }, Pending,
         false},
        {"a creature's entering, from across the area", 1,
         [&] { return Heard(nRegion, CGameTrigger::TRIGGER_ENTERED, pAcross); }, Pending, false},
        {"a click on a creature, from across the area", 1, [&] { return Heard(pOurs->m_id, CLICKED, pAcross); },
         OursPending, false},
    };
    Play(aCases);
    // A refused trigger says which it was and whose object it named.
    const std::string sLog = LogOf([&] {
        Deliver(1, Heard(nRegion, CGameTrigger::TRIGGER_TRAP_DETECTED, pOurs));
        Handler().ProcessMessages();
    });
    char szLine[160];
    snprintf(szLine, sizeof szLine, "Trigger %d for object %ld at ", static_cast<int>(CGameTrigger::TRIGGER_TRAP_DETECTED),
             static_cast<long>(nRegion));
    EXPECT_NE(sLog.find(szLine), std::string::npos) << sLog;
    snprintf(szLine, sizeof szLine, "refused: it names object %ld (another's) at ", static_cast<long>(pOurs->m_id));
    EXPECT_NE(sLog.find(szLine), std::string::npos) << sLog;
}

// Every game looks for the party members that see each creature it holds,
// its copy of ours too: a guest's game tells our member that it sees our
// creature beside it, though the guest's own creature stands across the
// area. A sighting where the member sees no creature at all is refused.
TEST_F(RequestAuthorityTest, AMemberHearsItSeesACreatureFromTheGameThatHoldsItsCopy) {
    Open(0);
    CGameSprite* pMember = Creature(0, 500, m_apArea[0], {100, 100});
    ASSERT_TRUE(Game()->AddCharacterToParty(pMember->m_id, -1));
    Creature(1, 511, m_apArea[0], {3000, 3000});
    CGameSprite* pLone = Creature(0, 502, m_apArea[0], {3000, 100});
    ASSERT_TRUE(Game()->AddCharacterToParty(pLone->m_id, -1));
    const auto Seen = [](CGameSprite* pTo, SHORT nTrigger) {
        return PacketOf(CMessageAddTrigger(pTo->m_id, pTo->m_id, CAITrigger(nTrigger, 0)));
    };
    const auto Pending = [&] { return static_cast<int>(pMember->m_pendingTriggers.GetCount()); };
    const auto LonePending = [&] { return static_cast<int>(pLone->m_pendingTriggers.GetCount()); };
    const SHORT SEEN = CGameSprite::TRIGGER_SEEN;
    const SCase aBefore[] = {
        {"a sighting with no creature in the member's sight", 1, [&] { return Seen(pMember, SEEN); }, Pending,
         false},
    };
    Play(aBefore);
    Creature(0, 501, m_apArea[0], {160, 110});
    const SCase aCases[] = {
        {"a sighting of our creature beside the member", 1, [&] { return Seen(pMember, SEEN); }, Pending, true},
        {"another trigger naming nothing, from beside", 1, [&] { return Seen(pMember, CGameTrigger::TRIGGER_CLICKED); },
         Pending, false},
        {"a sighting for the member that sees nobody", 1, [&] { return Seen(pLone, SEEN); }, LonePending, false},
    };
    Play(aCases);
}

// A copy of our projectile on another machine delivers there only what
// ours brings: while a projectile of ours flies from our creature, an
// effect that names the creature as its source and that the projectile
// does not carry is refused, from every peer (what a projectile carries is
// taken: ProjectileDeliveryTest).
TEST_F(RequestAuthorityTest, AnEffectFromOurCreatureIsRefusedUnlessItsProjectileCarriesIt) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    CGameSprite* pCaster = Creature(0, 501, m_apArea[0]);
    const auto Sent = [&](int nSender) {
        Deliver(nSender, Effect(pOurs, pCaster->m_id));
        Handler().ProcessMessages();
        return Effects(pOurs);
    };
    EXPECT_EQ(Sent(3), 0) << "nothing flies from the caster";
    CProjectile* pFlying = new CProjectile();
    pFlying->m_sourceId = pCaster->m_id;
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pFlying->m_id, pFlying), CGameObjectArray::SUCCESS);
    pFlying->AddToArea(m_apArea[0], {200, 200}, 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(Sent(3), 0) << "from a player with nothing, while a projectile that carries nothing flies";
    EXPECT_EQ(Sent(1), 0) << "from a guest, the same";
    pFlying->RemoveSelf();
}

// Some requests no machine sends to another: the controller posts them for
// itself.
TEST_F(RequestAuthorityTest, WhatNoMachineSendsAnotherIsRefusedFromEveryone) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 500, m_apArea[0]);
    Creature(1, 510, m_apArea[0]);
    CMessageSetHappiness cHappiness(7, pOurs->m_id, pOurs->m_id);
    Deliver(1, MessagePacket(cHappiness));
    Handler().ProcessMessages();
    EXPECT_NE(pOurs->m_nHappiness, 7);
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
