// Effects that end or move what a creature is: petrification, replacement
// by another creature, the teleport modes and the movie effect's refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "EffectEntry.h"
#include "areas/AreaFileTestSupport.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

namespace {

// Each test stands creatures made from QOLDONE in the SWAP area, builds one effect record, applies
// it to a creature directly rather than through its effect lists, and then reads what it left: the
// finished flag, the derived state, the pending-removal flag, the position or the message queue.
// Party membership and the options live in the shared game object, so a test sets them before it
// applies the effect and the tear-down puts them back.
class ReplacementEffectsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddCreature("QNEWONE",
                    {{"animation", 0x6000}, {"scriptName", "QNEWONE"}, {"hitPoints", 9}, {"maxHitPoints", 9}});
        AddCreature("QOLDONE", {{"animation", 0x6000}, {"hitPoints", 12}, {"maxHitPoints", 12}});
        // Room(40, 40) is counted in search-map cells of 16 by 12 pixels, so the map ends at y =
        // 40 * 12 = 480. The teleport test checks against that edge.
        AddBitmap("SWAPSR", SearchRows(Room(40, 40)));
        m_pArea = LoadArea("SWAP");
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_worldTime.m_gameTime = 1000;
    }
    // Undoes what tests write into the shared game object, then takes creatures out of the area
    // before the base class tears down. A creature that already left the area has no m_pArea and
    // is skipped.
    void TearDown() override {
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = -1;
        Game()->m_nCharacters = 0;
        Game()->m_bPartyDeath = 0;
        Game()->m_cOptions.m_nTovaniRange = 0;
        for (CGameSprite* p : m_apPlaced) {
            if (p->m_pArea != nullptr) p->RemoveFromArea();
        }
        // The replacement is made by the effect and not by Placed, so it is missing from
        // m_apPlaced and has to be found by its resource name.
        CGameSprite* pNew = Named("QNEWONE");
        if (pNew != nullptr && pNew->m_pArea != nullptr) pNew->RemoveFromArea();
        AreaFileTest::TearDown();
    }
    // Makes a creature from QOLDONE and enters it into the area. It is remembered in m_apPlaced so
    // that TearDown can take it out again. The null check is an EXPECT because a gtest ASSERT can
    // stand only in a function that returns void.
    CGameSprite* Placed(POINT pt = {200, 200}) {
        CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QOLDONE"), 0, CGameSprite::NO_REMOVAL, 0, 0,
                                                         0x7FFFFFFF, 0, 0, 0);
        EXPECT_NE(p, nullptr);
        p->m_bGlobal = TRUE;
        p->EnterAreaAt(m_pArea, pt, 0);
        m_apPlaced.push_back(p);
        return p;
    }
    // The creature made from the file that stands in the area.
    CGameSprite* Named(const char* szName) {
        for (CGameSprite* p : ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE)) {
            // IsNotEqual is negated, so this is the match. The first creature with that name is
            // returned, which is why a test that makes several replacements takes each out of the
            // area before the next. With no match the result is null, and one test relies on that.
            if (!p->m_resRef.IsNotEqual(CResRef(szName))) return p;
        }
        return nullptr;
    }
    // Builds an effect that belongs to no list; ApplyDone frees it. The defaults of (-1, -1) and
    // -1 are what the tests pass when a case has no target point or no source creature.
    static CGameEffect* Effect(WORD nOpcode, LONG nParam1, LONG nParam2, const char* szRes = "",
                               POINT ptTarget = {-1, -1}, LONG nSource = -1) {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2, szRes);
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, ptTarget);
    }
    // Applied once; the test keeps whether it finished.
    bool ApplyDone(CGameEffect* p, CGameSprite* pSprite) {
        // Takes over the effect and deletes it, so a caller must not use the pointer again. The
        // finished flag is copied out first because it lives in the deleted object.
        p->ApplyEffect(pSprite);
        const bool bDone = p->m_done != 0;
        delete p;
        return bDone;
    }
    // Collects the add-effect messages, which are those of subtype 1, without taking them from the
    // queue. The pointers stay the queue's own and are good only until it is emptied.
    std::vector<CMessageAddEffect*> QueuedEffects() {
        std::vector<CMessageAddEffect*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() == 1) a.push_back(static_cast<CMessageAddEffect*>(p));
        }
        return a;
    }
    // Tests the dead bit 0x800 in the derived state, not in the stored state word, so it shows
    // what the last application wrote for the current pass.
    static bool Dead(CGameSprite* p) { return (p->m_derivedStats.m_generalState & 0x800) != 0; }

    CGameArea* m_pArea = nullptr;
    std::vector<CGameSprite*> m_apPlaced;
};

// The fallen-party case runs first and must queue nothing, so the single message counted after the
// second application can come only from that one. The petrification itself reports finished both
// times; the kill is left to a separate queued effect.
TEST_F(ReplacementEffectsTest, PetrificationSendsAStoneDeathUnlessThePartyHasFallen) {
    CGameSprite* p = Placed();
    Game()->m_bPartyDeath = 1;
    EXPECT_TRUE(ApplyDone(Effect(134, 0, 0, "", {-1, -1}, 77), p));
    EXPECT_TRUE(QueuedEffects().empty());
    Game()->m_bPartyDeath = 0;
    EXPECT_TRUE(ApplyDone(Effect(134, 0, 0, "", {-1, -1}, 77), p));
    const std::vector<CMessageAddEffect*> a = QueuedEffects();
    ASSERT_EQ(a.size(), 1u);
    // The queued effect still belongs to its message, so it is read here and not deleted.
    const CGameEffect* pDeath = a[0]->m_pEffect;
    EXPECT_EQ(pDeath->m_effectId, 13u);
    EXPECT_EQ(pDeath->m_dwFlags, 16) << "the statue's death";
    EXPECT_EQ(pDeath->m_durationType, 1u);
    EXPECT_EQ(pDeath->m_sourceId, 77) << "the petrifier stays its source";
}

// In each row the old creature is either killed or marked for removal, never both. A party member
// is killed with parameter 2 at 0. An outsider is removed with parameter 2 at 0 even when the
// option is on, and with parameter 2 at 1 it is killed only if the option is on too.
TEST_F(ReplacementEffectsTest, ReplacementPutsTheNewCreatureInTheOldOnesPlace) {
    struct SCase {
        bool bMember;
        LONG nParam2;
        LONG nGore;
        bool bDead;
        bool bRemoved;
    };
    const SCase aCases[] = {
        {true, 0, 0, true, false},
        {false, 0, 1, false, true},
        {false, 1, 0, false, true},
        {false, 1, 1, true, false},
    };
    for (const SCase& c : aCases) {
        CGameSprite* pOld = Placed();
        if (c.bMember) {
            // Membership means an entry in both character arrays and a count that covers it, so
            // all three are written together here and cleared together at the end of the round.
            Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pOld->m_id;
            Game()->m_nCharacters = 1;
        }
        // The row's nGore goes into m_nTovaniRange. It decides between the last two rows, which
        // are otherwise equal: 0 gives removal and 1 gives a death.
        Game()->m_cOptions.m_nTovaniRange = c.nGore;
        Game()->m_bPartyDeath = 0;
        EXPECT_TRUE(ApplyDone(Effect(151, 0, c.nParam2, "QNEWONE"), pOld));
        EXPECT_EQ(Dead(pOld), c.bDead) << c.bMember << c.nParam2 << c.nGore;
        EXPECT_EQ(pOld->m_bRemovePending != 0, c.bRemoved) << c.bMember << c.nParam2 << c.nGore;
        CGameSprite* pNew = Named("QNEWONE");
        // This stops the test when no replacement came, since the lines below read through the
        // pointer.
        ASSERT_NE(pNew, nullptr) << c.bMember << c.nParam2 << c.nGore;
        EXPECT_EQ(pNew->m_pArea, m_pArea);
        // The newcomer may land beside the old creature rather than on its exact point. The margin
        // of 48 pixels is three cells across or four cells down.
        EXPECT_LE(std::abs(pNew->m_pos.x - pOld->m_pos.x), 48);
        EXPECT_LE(std::abs(pNew->m_pos.y - pOld->m_pos.y), 48);
        // Without this the next round's Named could return this round's creature and pass although
        // nothing new had been made.
        pNew->RemoveFromArea();
        // The later rows describe outsiders, so the membership of the first row must not carry
        // over to them.
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = -1;
        Game()->m_nCharacters = 0;
    }
}

TEST_F(ReplacementEffectsTest, AReplacementWithNoCreatureToComeLeavesTheOldOneUntouched) {
    // A resource that exists but is no usable creature: ten bytes, made of the eight-byte
    // signature and version followed by two more. It tests a failed load, where NOSUCH tests a
    // name with no file.
    AddResource("QBROKEN.CRE", std::vector<uint8_t>{'C', 'R', 'E', ' ', 'V', '9', '.', '0', 1, 2});
    CGameSprite* pOld = Placed();
    // The old creature is a party member and parameter 2 is 0, the combination that kills it in
    // the test above. Finding it alive shows that a replacement that cannot be made is refused
    // before the old creature is harmed.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pOld->m_id;
    Game()->m_nCharacters = 1;
    for (const char* szName : {"NOSUCH", "", "QBROKEN"}) {
        EXPECT_TRUE(ApplyDone(Effect(151, 0, 0, szName), pOld)) << szName;
        EXPECT_FALSE(Dead(pOld)) << szName;
        EXPECT_FALSE(pOld->m_bRemovePending) << szName;
    }
    // Outside every area there is no place to take.
    CGameSprite* pNowhere = new CGameSprite();
    // The creature gets an id from the object array but never enters an area. The name given to
    // the effect is a good one this time, so the missing area is what stops the replacement.
    ASSERT_EQ(Objects().Add(&pNowhere->m_id, pNowhere), CGameObjectArray::SUCCESS);
    EXPECT_TRUE(ApplyDone(Effect(151, 0, 0, "QNEWONE"), pNowhere));
    EXPECT_FALSE(pNowhere->m_bRemovePending);
    EXPECT_EQ(Named("QNEWONE"), nullptr);
}

// The deactivation effect takes a creature out of play where it stands; a
// creature in no area has nothing to leave.
TEST_F(ReplacementEffectsTest, DeactivationTakesOnlyACreatureInAnAreaOutOfPlay) {
    CGameSprite* p = Placed();
    // Unlike the other effects in these tests this one does not finish when applied; it has to
    // stay with the creature to keep it out of play.
    EXPECT_FALSE(ApplyDone(Effect(260, 0, 0), p)) << "it lasts";
    EXPECT_NE(p->GetDeactivated(), 0);
    CGameSprite* pNowhere = new CGameSprite();
    ASSERT_EQ(Objects().Add(&pNowhere->m_id, pNowhere), CGameObjectArray::SUCCESS);
    // The finished flag is ignored for the creature without an area. What counts is that its
    // deactivation stays at zero.
    ApplyDone(Effect(260, 0, 0), pNowhere);
    EXPECT_EQ(pNowhere->GetDeactivated(), 0);
}

// The rows run in order on the same two creatures, and each starts where the last one ended. Mode
// 0 takes the target from (300, 300) to the effect's point, mode 2 takes it to its saved place,
// modes 3 and -1 must leave it there, and mode 1 brings the caster to it. Reordering the rows
// would make the expected positions wrong.
TEST_F(ReplacementEffectsTest, TeleportModesMoveTheRightCreatureAndOthersNobody) {
    CGameSprite* pCaster = Placed({100, 100});
    CGameSprite* p = Placed({300, 300});
    // This is the place the mode 2 row returns to: point (200, 240) and facing 6.
    p->SaveLocation(200, 240, 6);
    struct SCase {
        LONG nMode;
        POINT ptTarget;
        POINT ptTarget2;  // where the target is after
        POINT ptCaster;   // where the caster is after
        SHORT nFacing;    // the target's wanted facing after; -1 unchanged
        // The margin is multiplied by the cell size. One cell allows 16 by 12 pixels, and the 3 of
        // the last row allows 48 by 36 for a caster who cannot stand on the occupied point.
        LONG nCells;      // how many cells from its point the caster may stand
    };
    const SCase aCases[] = {
        {0, {400, 360}, {400, 360}, {100, 100}, -1, 1},
        {2, {-1, -1}, {200, 240}, {100, 100}, 6, 1},
        {3, {400, 360}, {200, 240}, {100, 100}, -1, 1},
        {-1, {400, 360}, {200, 240}, {100, 100}, -1, 1},
        // The target stands on the point already: the caster lands beside it.
        {1, {-1, -1}, {200, 240}, {200, 240}, -1, 3},
    };
    for (const SCase& c : aCases) {
        // Read anew in each round, because mode 2 changes the facing to 6 and the later rows must
        // be compared with that and not with the facing at the start.
        const SHORT nFacingBefore = p->m_nDirectionWanted;
        EXPECT_TRUE(ApplyDone(Effect(124, 0, c.nMode, "", c.ptTarget, pCaster->m_id), p)) << c.nMode;
        EXPECT_NEAR(p->m_pos.x, c.ptTarget2.x, 16) << c.nMode;
        EXPECT_NEAR(p->m_pos.y, c.ptTarget2.y, 12) << c.nMode;
        EXPECT_NEAR(pCaster->m_pos.x, c.ptCaster.x, 16 * c.nCells) << c.nMode;
        EXPECT_NEAR(pCaster->m_pos.y, c.ptCaster.y, 12 * c.nCells) << c.nMode;
        EXPECT_EQ(p->m_nDirectionWanted, c.nFacing >= 0 ? c.nFacing : nFacingBefore) << c.nMode;
    }
    // A point outside the map from a record, or a saved one, stays on it.
    EXPECT_TRUE(ApplyDone(Effect(124, 0, 0, "", {-5000, 90000}, -1), p));
    // Only the two edges that the point overshoots are checked: -5000 lies past the left edge and
    // 90000 past the bottom, which is at 480.
    EXPECT_GE(p->m_pos.x, 0);
    EXPECT_LT(p->m_pos.y, 40 * 12);
    // The saved place is bad in all three values. Both coordinates must be held to the map, and
    // the facing of 99 must come out below 16.
    p->SaveLocation(-300, 30000, 99);
    EXPECT_TRUE(ApplyDone(Effect(124, 0, 2, ""), p));
    EXPECT_GE(p->m_pos.x, 0);
    EXPECT_LT(p->m_pos.y, 40 * 12);
    EXPECT_LT(p->m_nDirectionWanted, 16);
}

TEST_F(ReplacementEffectsTest, AMovieEffectOfNoMovieEndsWithoutPlaying) {
    CGameSprite* p = Placed();
    // Besides a name with no file the list has one with a path in it. Each must leave the effect
    // finished, so that it does not stay on the creature and try again.
    for (const char* szName : {"", "NOSUCH", "..\\X"}) {
        EXPECT_TRUE(ApplyDone(Effect(152, 0, 0, szName), p)) << szName;
    }
}

}  // namespace
