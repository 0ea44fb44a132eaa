// The game on the sample data folder: its rule tables loaded from the sample
// tables, its string table on the sample talk file. A test may write over a
// table of the game's set to show a case the sample tables do not hold.
#pragma once

#include <filesystem>

#include "SampleAppFixture.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

class RulesSampleTest : public SampleAppTest {
protected:
    CVntGame& Game() { return *m_pApp->GetObjectGame(); }
    CRuleTables& Rules() { return Game().m_cRuleTables; }
};

// A record with the three level fields set.
inline void SetLevels(CDerivedStats& cStats, WORD nLevel1, WORD nLevel2 = 0, WORD nLevel3 = 0) {
    cStats.m_nLevel1 = nLevel1;
    cStats.m_nLevel2 = nLevel2;
    cStats.m_nLevel3 = nLevel3;
}
