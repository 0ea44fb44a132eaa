// The game on the sample data folder: its rule tables loaded from the sample
// tables, its string table on the sample talk file. A test may write over a
// table of the game's set to show a case the sample tables do not hold.
#pragma once

#include <filesystem>

#include "SampleData.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

class RulesSampleTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
        g_nTlkVariantMale = 0;
        g_nTlkVariantFemale = 1;
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        ASSERT_NE(m_pApp->GetObjectGame(), nullptr);
    }
    void TearDown() override {
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CVntGame& Game() { return *m_pApp->GetObjectGame(); }
    CRuleTables& Rules() { return Game().m_cRuleTables; }

    CKestraTalvik* m_pApp = nullptr;
};

// A record with the three level fields set.
inline void SetLevels(CDerivedStats& cStats, WORD nLevel1, WORD nLevel2 = 0, WORD nLevel3 = 0) {
    cStats.m_nLevel1 = nLevel1;
    cStats.m_nLevel2 = nLevel2;
    cStats.m_nLevel3 = nLevel3;
}
