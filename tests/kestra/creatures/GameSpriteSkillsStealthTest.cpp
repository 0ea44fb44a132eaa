// Hiding and the modal states: the stealth roll at its threshold under the
// light, the critical roll, an enemy in sight, hiding without a roll, the
// classes of each modal state, the end of a modal state, and becoming
// invisible again when no enemy is near.
#include "CastTestSupport.h"
#include "WinRandom.h"
#include "base/TkUtil.h"

namespace {

constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_REHIDE = 0x400000;
constexpr BYTE EA_ENEMY = 255;

class GameSpriteSkillsStealthTest : public CastTest {
protected:
    // The generator goes back to the state a thread starts with.
    void TearDown() override {
        WinSrand(1);
        CastTest::TearDown();
    }
    // A seed whose first roll of 0..99 gives the wanted value.
    static unsigned SeedRolling(int nRoll) {
        for (unsigned nSeed = 1;; nSeed++) {
            WinSrand(nSeed);
            if (RandomRange(100, 0) == nRoll) return nSeed;
        }
    }
    // A seed whose first number of the generator lies in nLow..nHigh.
    static unsigned SeedDrawing(int nLow, int nHigh) {
        for (unsigned nSeed = 1;; nSeed++) {
            WinSrand(nSeed);
            const int v = WinRand();
            if (v >= nLow && v <= nHigh) return nSeed;
        }
    }
    CFakeCreature* AddEnemy(const POINT& pt) {
        CFakeCreature* p = AddCaster(pt, 2);
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = EA_ENEMY;
        p->SetAITypeAll(cType, TRUE, TRUE);
        // The area's searches walk its sorted lists.
        m_pArea->UpdateSortedLists();
        return p;
    }
};

TEST_F(GameSpriteSkillsStealthTest, TheStealthRollMustReachTheThresholdTheLightLeaves) {
    CFakeCreature* pProbe = AddCaster(Centre(10, 10), 4);
    const LONG m = pProbe->GetLightStealthModifier();
    pProbe->Leave();
    const SHORT nStealth = 60;
    const LONG t = nStealth * (100 - m) / 100;
    ASSERT_GT(t, 1);
    ASSERT_LT(t, 99);
    struct SCase {
        const char* szWhat;
        int nRoll;  // the generator's 0..99; the check adds 1
        BOOL bEnemy;
        BOOL bHidden;
    };
    const SCase aCases[] = {
        {"a roll at the threshold", static_cast<int>(t) - 1, FALSE, TRUE},
        {"a roll above it", static_cast<int>(t), FALSE, FALSE},
        {"a low roll, an enemy in sight", 0, TRUE, FALSE},
        {"the critical roll", 99, FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        // It looks about: an enemy in sight is one its view reaches.
        CFakeCreature* p = AddCaster(Centre(10, 10), 4, 9, TRUE);
        p->m_derivedStats.m_nMoveSilently = c.nRoll == 99 ? 1000 : nStealth;
        CFakeCreature* pEnemy = c.bEnemy ? AddEnemy(Centre(16, 10)) : nullptr;
        WinSrand(SeedRolling(c.nRoll));
        EXPECT_EQ(p->Hide(), CGameAIBase::ACTION_DONE) << c.szWhat;
        const SCastTick cPosted = Posted();
        EXPECT_EQ(p->m_bHidden, c.bHidden) << c.szWhat;
        EXPECT_EQ(p->m_nModalState, c.bHidden ? 3 : 0) << c.szWhat;
        EXPECT_EQ(Game()->m_cButtonArray.m_nSelectedType, c.bHidden ? 11 : 100) << c.szWhat;
        const bool bInvisibility = !cPosted.aEffects.empty() && cPosted.aEffects[0].nOpcode == 20;
        EXPECT_EQ(bInvisibility, c.bHidden != 0) << c.szWhat;
        if (bInvisibility) {
            EXPECT_EQ(cPosted.aEffects[0].nTiming, 4096u);
            EXPECT_EQ(cPosted.aEffects[0].nDuration, Game()->m_worldTime.m_gameTime + 300);
            // Hidden already: nothing more happens.
            EXPECT_EQ(p->Hide(), CGameAIBase::ACTION_DONE);
            EXPECT_TRUE(Posted().aEffects.empty());
        }
        p->Leave();
        if (pEnemy != nullptr) pEnemy->Leave();
    }
}

// Luck shifts the roll within 1..100 only: under a threshold of 0 a lucky
// creature still fails, and an unlucky roll pushed past 100 is the critical
// failure.
TEST_F(GameSpriteSkillsStealthTest, LuckMovesTheHidingRollButNeverOutOfOneToAHundred) {
    struct SCase {
        const char* szWhat;
        LONG nLuck;
        SHORT nStealth;
        int nLow, nHigh;  // the generator's first number
        BOOL bHidden;
    };
    // 100..104 roll 0 of 100 (and 0..4 of a plain remainder); 31195..31198
    // roll 95, 95..98 of the remainder.
    const SCase aCases[] = {
        {"a lucky creature under a threshold of 0", 5, 0, 100, 104, FALSE},
        {"an unlucky roll pushed to 100", -5, 1000, 31195, 31198, FALSE},
        {"a lucky low roll under a high threshold", 5, 1000, 100, 104, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CFakeCreature* p = AddCaster(Centre(10, 10), 4);
        p->m_derivedStats.m_nLuck = c.nLuck;
        p->m_derivedStats.m_nMoveSilently = c.nStealth;
        WinSrand(SeedDrawing(c.nLow, c.nHigh));
        EXPECT_EQ(p->Hide(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->m_bHidden, c.bHidden);
        EXPECT_EQ(p->m_nModalState, c.bHidden ? 3 : 0);
        Posted();
        p->Leave();
    }
}

// While a spell, item or skill of the bar waits for its target, a hide
// order is not taken at all; what keeps a creature from staying hidden
// keeps it from hiding.
TEST_F(GameSpriteSkillsStealthTest, APendingCursorActionLeavesAHideOrderUntaken) {
    CFakeCreature* p = AddCaster(Centre(10, 10), 4);
    p->m_derivedStats.m_nMoveSilently = 1000;
    Game()->m_nTargetingMode = 2;
    for (BOOL bRoll : {TRUE, FALSE}) {
        SCOPED_TRACE(bRoll ? "with a roll" : "without one");
        p->m_nModalState = 2;
        WinSrand(SeedRolling(10));
        EXPECT_EQ(bRoll ? p->Hide() : p->HideAlways(), CGameAIBase::ACTION_DONE);
        EXPECT_FALSE(p->m_bHidden);
        EXPECT_EQ(p->m_nModalState, 2);
        const SCastTick cPosted = Posted();
        EXPECT_TRUE(cPosted.aEffects.empty());
        EXPECT_TRUE(cPosted.aSounds.empty());
        EXPECT_TRUE(cPosted.aTextRefs.empty());
    }
    Game()->m_nTargetingMode = 0;
    p->m_derivedStats.m_abDisabledButtons[0] = 1;
    WinSrand(SeedRolling(10));
    EXPECT_EQ(p->Hide(), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(p->m_bHidden) << "its first bar button disabled";
    EXPECT_EQ(p->m_nModalState, 0);
    p->m_derivedStats.m_abDisabledButtons[0] = 0;
    WinSrand(SeedRolling(10));
    EXPECT_EQ(p->Hide(), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(p->m_bHidden);
}

// A class-bound state entered by the member whose bar shows ends whatever
// cursor action the bar had waiting; another creature's leaves it.
TEST_F(GameSpriteSkillsStealthTest, AClassBoundStateOfTheBarsOwnerEndsItsPendingCursorAction) {
    for (BOOL bOwner : {TRUE, FALSE}) {
        SCOPED_TRACE(bOwner ? "the bar's owner" : "another creature");
        CFakeCreature* p = AddCaster(Centre(10, 10), 4);
        p->m_bSelected = bOwner;
        Game()->m_aCharacterPortraits[0] = p->m_id;
        Game()->m_nCharacters = 1;
        Game()->m_nTargetingMode = 2;
        EXPECT_EQ(p->EnterClassModalState(2), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Game()->m_nTargetingMode, bOwner ? 0 : 2);
        Game()->m_nTargetingMode = 0;
        Game()->m_aCharacterPortraits[0] = -1;
        Game()->m_nCharacters = 0;
        p->Leave();
    }
}

TEST_F(GameSpriteSkillsStealthTest, HidingWithoutARollAndTheEndOfAHiding) {
    CFakeCreature* p = AddCaster(Centre(10, 10), 2);
    AddEnemy(Centre(12, 10));
    EXPECT_EQ(p->HideAlways(), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(p->m_bHidden);
    EXPECT_EQ(p->m_nModalState, 3);
    ASSERT_FALSE(Posted().aEffects.empty());
    p->SetModalState(0);
    EXPECT_EQ(p->m_nModalState, 0);
    EXPECT_EQ(p->m_nActionBarRestore, 90);
    EXPECT_EQ(Game()->m_cButtonArray.m_nSelectedType, 100);
}

TEST_F(GameSpriteSkillsStealthTest, EachClassBoundStateTakesItsClassesOnly) {
    struct SCase {
        BYTE nClass;
        BYTE nState;
        SHORT nStatus;
    };
    const SCase aCases[] = {
        {15, 2, CGameAIBase::ACTION_DONE}, {15, 4, CGameAIBase::ACTION_DONE}, {4, 2, CGameAIBase::ACTION_DONE},
        {4, 4, CGameAIBase::ACTION_ERROR}, {5, 1, CGameAIBase::ACTION_DONE},  {3, 1, CGameAIBase::ACTION_ERROR},
        {2, 2, CGameAIBase::ACTION_ERROR}, {18, 4, CGameAIBase::ACTION_DONE},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10), c.nClass);
        p->AddAction(CAIAction(23, CAIObjectType(), 0, 0, 0));
        EXPECT_EQ(p->EnterClassModalState(c.nState), c.nStatus) << int(c.nClass) << " into " << int(c.nState);
        const bool bEntered = c.nStatus == CGameAIBase::ACTION_DONE;
        EXPECT_EQ(p->m_nModalState, bEntered ? c.nState : 0) << int(c.nClass);
        // Entering a state clears the queue.
        EXPECT_EQ(p->m_actionQueue.IsEmpty(), bEntered) << int(c.nClass);
        p->Leave();
    }
    // While the bar chooses from its list, action 276 changes nothing.
    CFakeCreature* p = AddCaster(Centre(10, 10), 5);
    Game()->m_cButtonArray.m_nState = 112;
    p->SetCurrAction(CAIAction(276, CAIObjectType(), 0, 0, 0));
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_nModalState, 0);
    Game()->m_cButtonArray.m_nState = 0;
}

// The battle song of a bard: the action's number picks the song of its list
// (counted from 0 in a list the bar shows whole), which becomes its chosen
// song and current button; a number past the list chooses nothing and the
// song still starts; another class neither sings nor chooses.
TEST_F(GameSpriteSkillsStealthTest, TheBattleSongActionChoosesItsSongFromTheBardsList) {
    struct SCase {
        BYTE nClass;
        LONG nSong;
        SHORT nStatus;
        const char* szChosen;  // "" for none
    };
    const SCase aCases[] = {
        {5, 0, CGameAIBase::ACTION_DONE, "SpIn151"},
        {5, 2, CGameAIBase::ACTION_DONE, "SpIn145"},
        {5, 3, CGameAIBase::ACTION_DONE, "SpIn146"},
        {5, 4, CGameAIBase::ACTION_DONE, ""},
        {5, -1, CGameAIBase::ACTION_DONE, ""},
        {4, 1, CGameAIBase::ACTION_ERROR, ""},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10), c.nClass);
        p->m_derivedStats.m_nLevel1 = 8;
        p->SetCurrAction(CAIAction(276, CAIObjectType(), c.nSong, 0, 0));
        EXPECT_EQ(p->ExecuteAction(), c.nStatus) << c.nSong;
        EXPECT_EQ(p->m_nModalState, c.nStatus == CGameAIBase::ACTION_DONE ? 1 : 0) << c.nSong;
        const CButtonData& cChosen = p->GetQuickSpellButton(0);
        EXPECT_TRUE(cChosen.m_abilityRef.m_spellRes.IsEqualText(c.szChosen)) << c.nSong;
        if (*c.szChosen != '\0') {
            EXPECT_TRUE(p->m_currentButton.m_abilityRef.m_spellRes.IsEqualText(c.szChosen)) << c.nSong;
        }
        p->Leave();
    }
}

TEST_F(GameSpriteSkillsStealthTest, ACreatureHidesAgainOnlyWithNoEnemyWithin400Pixels) {
    struct SCase {
        const char* szWhat;
        LONG nEnemyCellX;  // -1 for none
        DWORD nState;
        BOOL bInvisible;
    };
    const SCase aCases[] = {
        {"no enemy", -1, STATE_REHIDE, TRUE},
        {"an enemy near", 15, STATE_REHIDE, FALSE},
        {"an enemy far off", 38, STATE_REHIDE, TRUE},
        {"no re-hiding state", -1, 0, FALSE},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(5, 10), 4);
        CFakeCreature* pEnemy = c.nEnemyCellX >= 0 ? AddEnemy(Centre(c.nEnemyCellX, 10)) : nullptr;
        p->m_derivedStats.m_generalState = c.nState;
        m_pArea->UpdateSortedLists();
        p->RehideIfUnobserved();
        EXPECT_EQ((p->m_derivedStats.m_generalState & STATE_INVISIBLE) != 0, c.bInvisible != 0) << c.szWhat;
        p->Leave();
        if (pEnemy != nullptr) pEnemy->Leave();
    }
}

}  // namespace
