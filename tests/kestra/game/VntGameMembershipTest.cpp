// The party brought to a whole membership, as the host settles it: who
// leaves and who joins the six character slots and the pending ids, what
// each gets, and a membership that cannot be had changing nothing.
#include <gtest/gtest.h>

#include "GameStateTestSupport.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteValues.h"

namespace {

// Sends slot and pending lists through the fixture's Apply into Game().ApplyPartyMembership, then
// checks the slots, the pending ids, the creatures' allegiances and the messages posted. Creatures
// get an id in the object array first, because a membership names them only by id. The tests read
// the posted messages as they wait and do not run them, so the creature changes checked here are
// those the call itself makes.
const LONG NONE = CGameObjectArray::INVALID_INDEX;

// A creature that counts what it drops.
class CDroppingSprite : public CGameSprite {
public:
    // Records its arguments and drops nothing, so a test sees how often and with what the game
    // asked for the drop.
    SHORT DropInventoryItem(BOOL bAll, const CString& sName) override {
        m_nDrops++;
        m_bAll = bAll;
        m_sName = sName;
        return ACTION_DONE;
    }
    int m_nDrops = 0;
    // Starts at the opposite of what the dead leaver's test expects, as the name below does, so
    // FALSE and an empty name can only come from a call.
    BOOL m_bAll = TRUE;
    CString m_sName = "unset";
};

class MembershipTest : public GameStateTest {
protected:
    // The creature is registered but not yet in the party; a test adds it itself. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    CDroppingSprite* Dropper() {
        CDroppingSprite* p = new CDroppingSprite();
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        return p;
    }
    BOOL Apply(std::vector<LONG> aSlots, std::vector<LONG> aPending = {}) {
        // Unnamed slots become NONE, so {a, c} is passed as a, c and four empty slots, and an
        // empty list asks everybody to leave. The vector is a copy, so the caller's list keeps its
        // length.
        aSlots.resize(CVNTGAME_MAX_CHARACTERS, NONE);
        return Game().ApplyPartyMembership(aSlots.data(), static_cast<SHORT>(aPending.size()), aPending.data());
    }
    // The triggers posted, as (target, trigger id) in order.
    std::vector<std::pair<LONG, SHORT>> Triggers() {
        std::vector<std::pair<LONG, SHORT>> a;
        for (CMessage* p : Posted()) {
            // The subtype must be tested before the cast: only a message of subtype 52 is read as
            // a CMessageAddTrigger.
            if (p->GetMsgSubType() == 52) a.push_back({p->m_targetId, static_cast<CMessageAddTrigger*>(p)->m_trigger.m_nId});
        }
        return a;
    }
};

TEST_F(MembershipTest, TheSameMembershipChangesNothingAndPostsNothing) {
    CGameSprite* a = Member();
    CGameSprite* b = Member();
    a->m_liveType.m_nEA = 2;
    const std::vector<LONG> aBefore = Slots();
    EXPECT_TRUE(Apply({a->GetId(), b->GetId()}));
    EXPECT_EQ(Slots(), aBefore);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(MembershipTest, ALeaverAndAJoinerGetTheirAllegianceTriggersAndViewerMessages) {
    CGameSprite* a = Member();
    CGameSprite* b = Member();
    CGameSprite* c = Creature();
    c->m_dialog = CResRef("TALK");
    // b stands in slot 1 and c is to take that slot, so one call has to empty it and fill it
    // again.
    EXPECT_TRUE(Apply({a->GetId(), c->GetId()}));
    EXPECT_EQ(Slots(), (std::vector<LONG>{a->GetId(), c->GetId(), NONE, NONE, NONE, NONE}));
    // The leaver's allegiance must change in the live type, the start type and the AI type alike;
    // changing one alone would leave the three disagreeing.
    EXPECT_EQ(b->m_liveType.m_nEA, 128);
    EXPECT_EQ(b->m_startType.m_nEA, 128);
    EXPECT_EQ(b->GetAIType()->m_nEA, 128);
    EXPECT_EQ(c->m_liveType.m_nEA, 2);
    EXPECT_STREQ(c->m_dialog.GetResRefString(), "") << "a joiner's dialog is emptied";
    // The leaver tells the members it left (not itself), the joiner every
    // member, itself included.
    EXPECT_EQ(Triggers(), (std::vector<std::pair<LONG, SHORT>>{{a->GetId(), 5}, {a->GetId(), 4}, {c->GetId(), 4}}));
    int nViewers = 0;
    // Each comparison adds 0 or 1. One leaver and one joiner give 2; the targets are compared in
    // the next test.
    for (CMessage* p : Posted()) nViewers += p->GetMsgSubType() == 66;
    EXPECT_EQ(nViewers, 2);
}

// On a client, a leaver another player plays is told to the party and
// taken off the visibility map by that player's machine, not by this one;
// its allegiance changes here all the same.
TEST_F(MembershipTest, ALeaverAnotherPlayerPlaysPostsNoTriggerAndNoViewerMessageHere) {
    const DWORD nHere = 3, nThere = 4;
    OpenSession(nHere, FALSE);
    CGameSprite* a = Member();
    CGameSprite* pTheirs = Member();
    CGameSprite* pMine = Member();
    // pMine and pTheirs leave in the same call and differ only in the player who controls them, so
    // any difference in what is posted comes from that.
    a->m_remotePlayerID = pMine->m_remotePlayerID = static_cast<LONG>(nHere);
    pTheirs->m_remotePlayerID = static_cast<LONG>(nThere);
    EXPECT_TRUE(Apply({a->GetId()}));
    EXPECT_EQ(Slots(), (std::vector<LONG>{a->GetId(), NONE, NONE, NONE, NONE, NONE}));
    EXPECT_EQ(pTheirs->m_liveType.m_nEA, 128);
    EXPECT_EQ(pTheirs->GetAIType()->m_nEA, 128);
    std::vector<LONG> aTriggerSources, aViewers;
    for (CMessage* p : Posted()) {
        // A trigger is told by its source, the leaver that speaks, and a viewer message by its
        // target, the creature it concerns.
        if (p->GetMsgSubType() == 52) aTriggerSources.push_back(p->m_sourceId);
        if (p->GetMsgSubType() == 66) aViewers.push_back(p->m_targetId);
    }
    // Only a remains to be told, so pMine posts a single trigger. One posted for pTheirs would add
    // a second entry.
    EXPECT_EQ(aTriggerSources, std::vector<LONG>{pMine->GetId()});
    EXPECT_EQ(aViewers, std::vector<LONG>{pMine->GetId()});
}

TEST_F(MembershipTest, ADeadLeaverDropsItsItemsAndALivingOneKeepsThem) {
    CDroppingSprite* pDead = Dropper();
    CDroppingSprite* pLiving = Dropper();
    ASSERT_TRUE(Game().AddCharacterToParty(pDead->GetId(), -1));
    ASSERT_TRUE(Game().AddCharacterToParty(pLiving->GetId(), -1));
    // Set after joining, and with an OR so that other state bits stay as they are.
    pDead->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    pDead->BaseStat(CGAMESPRITE_BASESTATS_FLAGS) |= 0x2;
    Game().m_worldTime.m_gameTime = 4321;
    // No slot is named, so the dead and the living member leave in the same call under the same
    // conditions.
    EXPECT_TRUE(Apply({}));
    EXPECT_EQ(pDead->m_nDrops, 1);
    EXPECT_FALSE(pDead->m_bAll);
    EXPECT_STREQ(pDead->m_sName, "");
    EXPECT_EQ(pDead->m_expiryTime, 4321u) << "flag bit 1 restarts its time in the area";
    EXPECT_EQ(pLiving->m_nDrops, 0);
    EXPECT_EQ(Game().m_nCharacters, 0);
}

TEST_F(MembershipTest, ACreatureFromThePendingIdsIntoASlotGetsTriggerFiveThenFour) {
    CGameSprite* a = Member();
    CGameSprite* p = Creature();
    Game().AddPendingPartyId(p->GetId());
    // The pending list passed is empty, so p leaves the pending ids and joins slot 1 at once: a
    // hears 5 for the leaving, then a and p hear 4 for the joining.
    EXPECT_TRUE(Apply({a->GetId(), p->GetId()}));
    EXPECT_EQ(Game().m_aPendingPartyIds.GetSize(), 0);
    EXPECT_EQ(Slots()[1], p->GetId());
    EXPECT_EQ(Triggers(), (std::vector<std::pair<LONG, SHORT>>{{a->GetId(), 5}, {a->GetId(), 4}, {p->GetId(), 4}}));
}

TEST_F(MembershipTest, TwoAdjacentPendingLeaversBothGoAndANewPendingIdJoins) {
    CGameSprite* p1 = Creature();
    CGameSprite* p2 = Creature();
    CGameSprite* p3 = Creature();
    Game().AddPendingPartyId(p1->GetId());
    Game().AddPendingPartyId(p2->GetId());
    // Taking p1 out moves p2 down to index 0. A forward walk that stepped on after each removal
    // would pass p2 over and leave two ids instead of one.
    EXPECT_TRUE(Apply({}, {p3->GetId()}));
    // An ASSERT, because the next line reads element 0, which an empty array does not have.
    ASSERT_EQ(Game().m_aPendingPartyIds.GetSize(), 1);
    EXPECT_EQ(static_cast<LONG>(Game().m_aPendingPartyIds[0]), p3->GetId());
    EXPECT_EQ(p1->m_liveType.m_nEA, 128);
    EXPECT_EQ(p3->m_liveType.m_nEA, 2);
}

// A membership that stopped half-way used to leave this machine differing
// from the others; now every id is checked first and nothing changes.
TEST_F(MembershipTest, AMembershipThatCannotBeHadChangesNothing) {
    CGameSprite* a = Member();
    CGameSprite* b = Member();
    CGameSprite* c = Creature();
    const std::vector<LONG> aBefore = Slots();
    struct SCase {
        const char* szWhy;
        std::vector<LONG> aSlots;
        std::vector<LONG> aPending;
    };
    // Each case mixes valid ids with one fault, so a change made before the fault is found would
    // show. In the first, b would already have left slot 1; in the third, b stands in slot 1 and
    // is asked for in slot 0.
    const SCase aCases[] = {
        {"a creature that is gone", {a->GetId(), MakeId(300, 1)}, {}},
        {"a pending id that is gone", {a->GetId(), b->GetId()}, {MakeId(301, 1)}},
        {"a member moving to an earlier slot", {b->GetId(), NONE, c->GetId()}, {}},
        {"one creature in two slots", {a->GetId(), b->GetId(), c->GetId(), c->GetId()}, {}},
    };
    // The cases share one party, and each relies on the one before having changed nothing.
    for (const SCase& k : aCases) {
        EXPECT_FALSE(Apply(k.aSlots, k.aPending)) << k.szWhy;
        EXPECT_EQ(Slots(), aBefore) << k.szWhy;
        EXPECT_EQ(Game().m_nCharacters, 2) << k.szWhy;
        EXPECT_EQ(Game().m_aPendingPartyIds.GetSize(), 0) << k.szWhy;
        EXPECT_TRUE(Posted().empty()) << k.szWhy;
        // A joiner's allegiance becomes 2, so 0 shows that c was not even begun on.
        EXPECT_EQ(c->m_liveType.m_nEA, 0) << k.szWhy;
    }
}

TEST_F(MembershipTest, AJoinIntoALaterSlotLeavesNoCopyInTheFirstEmptyOne) {
    CGameSprite* a = Member();
    CGameSprite* c = Creature();
    // Slots 1 and 2 stay empty. Slot 1 is the first free one, so a join that went there on its way
    // to slot 3 would have to clear it again.
    EXPECT_TRUE(Apply({a->GetId(), NONE, NONE, c->GetId()}));
    EXPECT_EQ(Slots(), (std::vector<LONG>{a->GetId(), NONE, NONE, c->GetId(), NONE, NONE}));
    // The portrait number counts members and not slots: c is the second member, hence 1, though it
    // stands in slot 3.
    EXPECT_EQ(Game().GetCharacterPortraitNum(c->GetId()), 1);
}

}  // namespace
