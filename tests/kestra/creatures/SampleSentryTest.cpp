// The sample area's watchdog, built from its creature file and its script
// as the sample data builder writes them: in an area, with the clock
// running, it turns an eighth of the way round, waits one to three seconds
// and turns again.
#include <fstream>
#include <sstream>

#include "CreatureTestSupport.h"
#include "ScriptTestSupport.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "objects/ScriptedTestSupport.h"

namespace {

class SampleSentryTest : public CreatureTest {
protected:
    void TearDown() override {
        CAIIdList::SetSourceFolder(CString());
        CreatureTest::TearDown();
    }
};

TEST_F(SampleSentryTest, TheWatchdogTurnsAndWaitsAsItsScriptSays) {
    UseProjectIdLists();
    LoadSampleActionLists(*Game());
    Game()->m_worldTime.m_active = TRUE;
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    CGameSprite* p = Make(SampleFile("QSENTRY"));
    ASSERT_NE(p, nullptr);
    std::ifstream cIn(QV_SOURCE_DIR "/data/scripts/QSENTRY.src", std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    p->SetScript(0, CompileScript(ss.str()));
    p->AddToArea(pArea, {360, 220}, 0, CGameObject::LIST_FRONT);
    pArea->UpdateSortedLists();
    WinSrand(5);

    // The facings it turns to, and the ticks between two turns.
    std::vector<SHORT> aFacings = {p->m_nDirectionWanted};
    std::vector<int> aGaps;
    int nLastTurn = 0;
    for (int nTick = 1; nTick <= 15 * 20; nTick++) {
        Game()->m_worldTime.m_gameTime++;
        p->AIUpdate();
        if (p->m_nDirectionWanted != aFacings.back()) {
            aFacings.push_back(p->m_nDirectionWanted);
            if (nLastTurn != 0) aGaps.push_back(nTick - nLastTurn);
            nLastTurn = nTick;
        }
    }
    ASSERT_GE(aFacings.size(), 5u);
    for (size_t i = 1; i < aFacings.size(); i++) {
        EXPECT_EQ(aFacings[i], (aFacings[i - 1] + 2) % 16) << "an eighth at a time, turn " << i;
    }
    // A wait of 15 to 45 ticks, and the script pass that comes for the next
    // turn at most 16 ticks later.
    for (int nGap : aGaps) {
        EXPECT_GE(nGap, 15);
        EXPECT_LE(nGap, 45 + 16 + 2);
    }
    p->RemoveFromArea();
}

}  // namespace
