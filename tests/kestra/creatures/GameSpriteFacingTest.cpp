// Tests of a creature's facing and sequence: the direction between two
// points, turning the short way, the sequence changes it accepts and what
// they show, and the launch point behind the creature.
#include <gtest/gtest.h>

#include "CreatureWalkTestSupport.h"
#include "areas/PathSearch.h"

namespace {

class GameSpriteFacingTest : public CreatureAreaTest {};

TEST(GetDirectionBetweenPointsTest, TheSixteenFacingsAndTheSlopesOnTheirLimits) {
    struct SCase {
        POINT to;
        SHORT nExpected;
    };
    // From (0, 0); y grows down the screen. A slope exactly on a limit
    // keeps the facing nearer the x axis.
    const SCase aCases[] = {
        {{0, 0}, 0},      {{10, 0}, 12},    {{-10, 0}, 4},    {{0, 10}, 0},     {{0, -10}, 8},   {{27, 6}, 12},
        {{27, 7}, 13},    {{27, 16}, 13},   {{27, 17}, 14},   {{24, 38}, 14},   {{24, 39}, 15},  {{7, 38}, 15},
        {{7, 39}, 0},     {{-27, 7}, 3},    {{-27, 17}, 2},   {{-24, 39}, 1},   {{-7, -39}, 8},  {{27, -7}, 11},
        {{27, -17}, 10},  {{24, -39}, 9},   {{-27, -7}, 5},   {{-27, -17}, 6},  {{-24, -39}, 7}, {{1000, -1}, 12},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(GetDirectionBetweenPoints({0, 0}, c.to), c.nExpected) << c.to.x << "," << c.to.y;
    }
    // Points from effects and peers may lie at the ends of the range.
    EXPECT_EQ(GetDirectionBetweenPoints({-2147483647 - 1, 0}, {2147483647, 0}), 12);
    EXPECT_EQ(GetDirectionBetweenPoints({0, 2147483647}, {0, -2147483647 - 1}), 8);
}

TEST_F(GameSpriteFacingTest, TurningTakesTheShortWayAndAHalfTurnAlwaysStepsForward) {
    struct SCase {
        SHORT nFrom;
        SHORT nTo;
        SHORT nStep;
        std::vector<SHORT> aTicks;
    };
    // Two steps a turning tick; an exact half turn waits two steps' worth
    // at its start and makes them up with the next.
    const SCase aCases[] = {
        {0, 12, -1, {14, 12}}, {12, 0, 1, {14, 0}}, {0, 8, 1, {2, 6, 8}}, {8, 0, 1, {10, 14, 0}},
        {3, 4, 1, {4}},        {15, 1, 1, {1}},      {4, 20, -1, {4}},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Placed({200, 200});
        p->SetDirectionNow(c.nFrom);
        p->SetDirection(c.nTo);
        EXPECT_EQ(p->m_nTurnStep, c.nStep) << c.nFrom << " to " << c.nTo;
        std::vector<SHORT> aSeen;
        for (size_t i = 0; i < c.aTicks.size(); i++) {
            p->UpdateFacing();
            aSeen.push_back(p->m_nDirection);
        }
        EXPECT_EQ(aSeen, c.aTicks) << c.nFrom << " to " << c.nTo;
        EXPECT_EQ(p->m_pAnimation->m_nFacing, c.aTicks.back());
    }
}

// A creature facing west given a walk east: a short path is walked
// backwards without turning, the animation running back; a longer one
// turns round first.
TEST_F(GameSpriteFacingTest, AShortPathIsWalkedBackwardsAndALongerOneTurnsRound) {
    struct SCase {
        const char* szWhy;
        SHORT nCells;
        BOOL bTurnsRound;
    };
    const SCase aCases[] = {{"short", 3, FALSE}, {"long", 6, TRUE}};
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(6, 15));
        p->SetDirectionNow(4);
        LONG* pPath = new LONG[c.nCells];
        for (SHORT i = 0; i < c.nCells; i++) pPath[i] = CPathSearch::GetKey(6 + i, 15);
        ASSERT_TRUE(p->SetPath(pPath, c.nCells));
        BOOL bWantedEast = FALSE;
        for (int i = 0; i < 80 && p->m_pPath != nullptr; i++) {
            Tick(p);
            bWantedEast = bWantedEast || p->m_nDirectionWanted == 12;
            if (!c.bTurnsRound) {
                EXPECT_EQ(p->m_nDirection, 4) << c.szWhy << " tick " << i;
            }
        }
        EXPECT_EQ(p->m_pPath, nullptr) << c.szWhy;
        EXPECT_EQ(p->m_pos.x / 16, 6 + c.nCells - 1) << c.szWhy;
        EXPECT_EQ(bWantedEast, c.bTurnsRound) << c.szWhy;
        EXPECT_EQ(p->m_nDirection, c.bTurnsRound ? 12 : 4) << c.szWhy;
        p->RemoveFromArea();
    }
}

TEST_F(GameSpriteFacingTest, FacingsFromScriptsAndPeersAreTakenModuloSixteen) {
    CWalker* p = Placed({200, 200});
    for (SHORT n : {16, 17, -1, 31, -16}) {
        p->SetDirectionNow(n);
        EXPECT_GE(p->m_nDirection, 0);
        EXPECT_LT(p->m_nDirection, 16);
        EXPECT_EQ(p->m_nDirection, ((n % 16) + 16) % 16);
        p->SetDirection(static_cast<SHORT>(n + 3));
        EXPECT_EQ(p->m_nDirectionWanted, (((n + 3) % 16) + 16) % 16);
    }
}

TEST_F(GameSpriteFacingTest, SlowWalkersTurnOnEveryOtherTickOnTheirOwnBeat) {
    CWalker* p = Placed({200, 200}, 4);
    p->SetDirectionNow(0);
    p->SetDirection(4);
    int nTurned = 0;
    for (int i = 0; i < 4 && p->m_nDirection != 4; i++) {
        const SHORT nBefore = p->m_nDirection;
        p->UpdateFacing();
        if (p->m_nDirection != nBefore) {
            nTurned++;
            EXPECT_EQ(Game()->m_worldTime.m_gameTime % 2, static_cast<DWORD>(p->m_id) % 2);
        }
        Game()->m_worldTime.m_gameTime++;
    }
    EXPECT_EQ(nTurned, 2);
    EXPECT_EQ(p->m_nDirection, 4);
}

TEST_F(GameSpriteFacingTest, GetDirectionOfTheOwnPositionIsTheWantedFacing) {
    CWalker* p = Placed({200, 200});
    p->SetDirectionNow(2);
    p->SetDirection(6);
    EXPECT_EQ(p->GetDirection({200, 200}), 6);
    // Heights count by 4/3: 30 pixels up and 40 across is the diagonal.
    EXPECT_EQ(p->GetDirection({240, 170}), 10);
}

TEST_F(GameSpriteFacingTest, SequencesNoCreatureShowsAreRefused) {
    CWalker* p = Placed({200, 200});
    p->SetSequence(CGameSprite::SEQ_TURN);
    for (SHORT n : {11, 12, 13, 16, 18, 255, -1, 0x7FFF}) {
        const size_t nAsked = p->m_pAnimation->m_aSequences.size();
        p->SetSequence(n);
        EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_TURN) << n;
        EXPECT_EQ(p->m_pAnimation->m_aSequences.size(), nAsked) << n;
    }
}

TEST_F(GameSpriteFacingTest, WhatEachSequenceShows) {
    CWalker* p = Placed({200, 200});
    // Ready is applied again, and shows the idle animation but for the
    // hostile stance.
    p->SetSequence(CGameSprite::SEQ_READY);
    p->SetSequence(CGameSprite::SEQ_READY);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(p->m_pAnimation->m_aSequences, (std::vector<SHORT>{6, 6}));
    p->m_typeAI.m_nEA = 255;
    p->SetSequence(CGameSprite::SEQ_READY);
    EXPECT_EQ(p->m_pAnimation->m_aSequences.back(), 7);
    // A sleeper that dies stays lying as it is.
    p->SetSequence(17);
    p->SetSequence(5);
    EXPECT_EQ(p->m_nSequence, 17);
    // Damage starts the flash.
    p->SetSequence(4);
    EXPECT_EQ(p->m_nDamageFlash, 128);
    EXPECT_EQ(p->m_nFlashTicks, 128);
    EXPECT_TRUE(p->m_bFlash);
    // An attack without a weapon shows Ready, and takes to the fist.
    p->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON + 2;
    p->SetSequence(0);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, CGameSpriteEquipment::SLOT_FIST);
    // Without a step there is no walking.
    CWalker* pRooted = Placed({300, 200}, 0);
    pRooted->SetSequence(CGameSprite::SEQ_WALK);
    EXPECT_EQ(pRooted->m_nSequence, CGameSprite::SEQ_TURN);
}

TEST_F(GameSpriteFacingTest, EverySequenceButWalkShowsAnEvenFacing) {
    CWalker* p = Placed({200, 200});
    p->SetDirectionNow(5);
    p->SetSequence(CGameSprite::SEQ_WALK);
    EXPECT_EQ(p->m_nDirection, 5);
    p->SetSequence(CGameSprite::SEQ_READY);
    EXPECT_EQ(p->m_nDirection, 4);
    EXPECT_EQ(p->m_nDirectionWanted, 4);
    // While turning, only the current facing snaps.
    p->SetDirectionNow(7);
    p->SetDirection(12);
    p->SetSequence(CGameSprite::SEQ_TURN);
    EXPECT_EQ(p->m_nDirection, 6);
    EXPECT_EQ(p->m_nDirectionWanted, 12);
}

TEST_F(GameSpriteFacingTest, TheLaunchPointLiesOneStepBehind) {
    struct SCase {
        SHORT nFacing;
        POINT ptExpected;
    };
    // Step 8: 8 across, 6 down or up.
    const SCase aCases[] = {{0, {200, 194}}, {4, {208, 200}}, {8, {200, 206}}, {12, {192, 200}},
                            {2, {208, 194}}, {6, {208, 206}}, {10, {192, 206}}, {14, {192, 194}}};
    for (const SCase& c : aCases) {
        CWalker* p = Placed({200, 200});
        p->SetDirectionNow(c.nFacing);
        p->UpdateLaunchPoint();
        EXPECT_EQ(p->m_posLast.x, c.ptExpected.x) << c.nFacing;
        EXPECT_EQ(p->m_posLast.y, c.ptExpected.y) << c.nFacing;
        EXPECT_EQ(p->m_ptLaunch.x, p->m_posLast.x);
        EXPECT_EQ(p->m_ptLaunch.y, p->m_posLast.y);
    }
}

}  // namespace
