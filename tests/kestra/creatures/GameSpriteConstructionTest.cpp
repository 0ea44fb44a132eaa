// What building a creature sets beside its file: presence by the hour of its
// schedule, the hit points its constitution gives, death at no hit points,
// and the small operations on its specifiers.
#include <gtest/gtest.h>

#include "CreatureTestSupport.h"

namespace {

class GameSpriteConstructionTest : public CreatureTest {
protected:
    // The constitution bonuses of the sample rules, which a test game does
    // not load by itself.
    void LoadConstitutionTable() {
        std::ifstream cTable(std::filesystem::path(QV_SOURCE_DIR) / "data" / "rules" / "HPCONBON.2DA");
        std::stringstream ss;
        ss << cTable.rdbuf();
        AddResource("HPCONBON.2DA", ss.str());
        Game()->m_cRuleTables.m_tHPCONBon.Load(CResRef("HPCONBON"));
    }
    // A fighter of level 1 with the given hit points, constitution and state.
    static nlohmann::json Fighter(int nHitPoints, int nMax, int nCon, DWORD nState = 0) {
        nlohmann::json j = Source("creatures", "WOLF");
        j["class"] = 2;
        j["levels"] = {1, 0, 0};
        j["con"] = nCon;
        j["hitPoints"] = nHitPoints;
        j["maxHitPoints"] = nMax;
        j["state"] = nState;
        return j;
    }
};

TEST_F(GameSpriteConstructionTest, AScheduleOfHourZeroIsPresentOnlyInTheFirstHourOfEachDay) {
    struct SCase {
        DWORD nTime;
        LONG bPresent;
    };
    const SCase aCases[] = {{0, 1}, {4499, 1}, {4500, 0}, {107999, 0}, {108000, 1}, {108000 + 4499, 1}};
    for (const SCase& c : aCases) {
        Game()->m_worldTime.m_gameTime = c.nTime;
        CGameSprite* p = Make(SampleFile("WOLF"), 0, 0, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_bActiveBySchedule, c.bPresent) << "game time " << c.nTime;
        EXPECT_EQ(p->m_bActive && p->m_bPresenceAllowed, TRUE);
    }
    Game()->m_worldTime.m_gameTime = 4500;
    EXPECT_EQ(Make(SampleFile("WOLF"))->m_bActiveBySchedule, 1) << "the default schedule is every hour";
    Game()->m_worldTime.m_gameTime = 0;
}

// The facing given is taken by its low four bits; the turn sequence the new
// creature stands in then shows it at the even facing below.
TEST_F(GameSpriteConstructionTest, OnlyTheLowFourBitsOfTheFacingCount) {
    struct SCase {
        WORD nFacing;
        SHORT nShown;
    };
    for (const SCase& c : {SCase{4, 4}, SCase{19, 2}, SCase{16, 0}, SCase{0xFFFF, 14}}) {
        CGameSprite* p = Make(SampleFile("WOLF"), c.nFacing);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_nDirection, c.nShown) << c.nFacing;
        EXPECT_EQ(p->m_nDirectionWanted, c.nShown) << c.nFacing;
    }
}

TEST_F(GameSpriteConstructionTest, TheConstitutionAddsItsHitPointsOnceAndTheFileKeepsThemApart) {
    LoadConstitutionTable();
    struct SCase {
        const char* szWhat;
        nlohmann::json j;
        SHORT nHitPoints;
        SHORT nMax;
        BOOL bDead;
    };
    const SCase aCases[] = {
        {"a bonus of 5 on 10 of 20", Fighter(10, 20, 19), 15, 25, FALSE},
        {"the dead get none", Fighter(10, 20, 19, 0x800), 0, 25, TRUE},
        {"a bonus below 0 takes from both", Fighter(10, 20, 3), 8, 18, FALSE},
        {"a bonus below 0 kills nobody", Fighter(2, 20, 3), 1, 18, FALSE},
        {"the dead are not raised to one", Fighter(1, 20, 3, 0x800), -1, 18, TRUE},
        {"no hit points is death", Fighter(0, 20, 10), 0, 20, TRUE},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(File(c.j));
        ASSERT_NE(p, nullptr) << c.szWhat;
        EXPECT_EQ(p->GetBaseHitPoints(), c.nHitPoints) << c.szWhat;
        EXPECT_EQ(p->m_derivedStats.m_nMaxHitPoints, c.nMax) << c.szWhat;
        EXPECT_EQ((p->GetBaseState() & 0x800) != 0, c.bDead) << c.szWhat;
        EXPECT_EQ(p->m_bConHPBonusNew, FALSE);
        // Written without the bonus, read with it again.
        const std::vector<BYTE> aWritten = Written(p);
        EXPECT_EQ(static_cast<SHORT>(Word(aWritten, 38)), c.j["maxHitPoints"].get<int>()) << c.szWhat;
        CGameSprite* pRead = Make(aWritten);
        EXPECT_EQ(pRead->m_derivedStats.m_nMaxHitPoints, c.nMax) << c.szWhat;
        EXPECT_EQ(pRead->GetBaseHitPoints(), c.nHitPoints) << c.szWhat;
    }
    nlohmann::json jLow = Fighter(1, 0, 10);
    jLow["levels"] = {3, 0, 0};
    EXPECT_EQ(Make(File(jLow))->m_derivedStats.m_nMaxHitPoints, 3) << "at least the average level";
    // A sample creature that gave no constitution would count as one of
    // constitution 1 and lose two hit points a level.
    CGameSprite* pConjurer = Make(SampleFile("QCONJUR"));
    ASSERT_NE(pConjurer, nullptr);
    pConjurer->m_bEvaluateEffects = TRUE;
    pConjurer->ProcessEffectList();
    EXPECT_EQ(pConjurer->m_derivedStats.m_nMaxHitPoints, 30) << "the sample conjurer keeps the hit points it is given";
}

TEST_F(GameSpriteConstructionTest, TheSpecifiersCopyEachOther) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    p->m_liveType.m_nGeneral = 3;
    p->m_liveType.m_nEA = 200;
    p->ResetAIType();
    EXPECT_EQ(p->m_liveType.m_nGeneral, 3) << "the live specifier keeps its general byte";
    EXPECT_EQ(p->m_liveType.m_nEA, 2);
    EXPECT_EQ(p->m_typeAI.m_nGeneral, 1);
    p->SyncGeneral();
    EXPECT_EQ(p->m_typeAI.m_nGeneral, 3);
    EXPECT_EQ(p->m_startType.m_nGeneral, 3);
}

TEST_F(GameSpriteConstructionTest, APointAndADragSelectByTheSelectionRectangle) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    p->m_pos = {100, 100};
    // The animation's selection rectangle around the position.
    const RECT r = p->m_animation.GetSelectionRect();
    ASSERT_LT(r.left, 0);
    ASSERT_GT(r.right, 0);
    EXPECT_TRUE(p->IsOver({100 + r.left + 1, 100 + r.top + 1}));
    EXPECT_FALSE(p->IsOver({100 + r.right + 4, 95}));
    EXPECT_TRUE(p->IsInRect({100 + r.left - 40, 90, 100 + r.left, 95})) << "a drag ending on the left edge takes it";
    EXPECT_FALSE(p->IsInRect({100 + r.right, 90, 100 + r.right + 14, 95})) << "one starting on the right edge does not";
    p->m_typeAI.m_nEA = 255;
    p->m_bInvisible = 1;
    p->m_derivedStats.m_generalState |= 0x10;
    EXPECT_FALSE(p->IsOver({100, 100})) << "an invisible foe";
    p->m_typeAI.m_nEA = 2;
    EXPECT_TRUE(p->IsOver({100, 100})) << "an invisible ally";
    p->BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED) = 1;
    EXPECT_FALSE(p->IsOver({100, 100})) << "a deactivated one";
    p->BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED) = 0;
    p->m_bActiveBySchedule = FALSE;
    EXPECT_FALSE(p->IsOver({100, 100})) << "one absent by its schedule";
    p->m_bActiveBySchedule = TRUE;
    p->m_derivedStats.m_generalState |= 0x800;
    EXPECT_FALSE(p->IsOver({100, 100})) << "the dead";
}

}  // namespace
