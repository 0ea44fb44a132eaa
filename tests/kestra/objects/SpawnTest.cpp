// Reading an area's spawn settings: the events and their order, critter
// entries and the keys that make them valid, the value forms (lists, hour
// masks, point lists, variables) and the variable that names nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "KestraAppFixture.h"
#include "WinDebug.h"
#include "objects/Spawn.h"
#include "res/types/TkMemINI.h"

namespace {

class SpawnTest : public KestraAppTest {
protected:
    void SetUp() override {
        KestraAppTest::SetUp();
        PlatformSetLogFile(PathOf("test.log").c_str());
    }
    void TearDown() override {
        PlatformSetLogFile(nullptr);
        KestraAppTest::TearDown();
    }
    // A document of the text, and the list built from it.
    CSpawnList* List(const std::string& sText) {
        m_cIni.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
        m_pList.reset(new CSpawnList(&m_cIni));
        return m_pList.get();
    }
    // One critter section read on its own.
    CSpawnCritter* Critter(const std::string& sKeys) {
        const std::string sText = "[c]\n" + sKeys;
        m_cIni.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
        m_pCritter.reset(new CSpawnCritter(m_cIni.GetSection("c")));
        return m_pCritter.get();
    }
    static std::vector<std::string> Names(CSpawnList* p) {
        std::vector<std::string> a;
        POSITION pos = p->GetHeadPosition();
        while (pos != nullptr) a.push_back(static_cast<LPCSTR>(p->GetEvent(pos)->mSectionName));
        return a;
    }
    std::string ReadLog() const { return ReadFile("test.log"); }

    CMemINI m_cIni;
    std::unique_ptr<CSpawnList> m_pList;
    std::unique_ptr<CSpawnCritter> m_pCritter;
};

const char CRITTER[] = "[w]\nspec=[2]\ncre_file=WOLF\nspawn_point=[1.2]\n";

TEST_F(SpawnTest, TheSampleSettingsGiveOnePeriodicEventAndAnEnterEvent) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/areas/AR0100.INI");
    std::stringstream ss;
    ss << cIn.rdbuf();
    CSpawnList* p = List(ss.str());
    ASSERT_EQ(Names(p), std::vector<std::string>{"night_wolves"});
    POSITION pos = p->GetHeadPosition();
    CSpawnEvent* pEvent = p->GetEvent(pos);
    EXPECT_EQ(pEvent->mInterval, 900u);
    EXPECT_TRUE(pEvent->mbUseTimeOfDay);
    // Hours 0 to 5 and 18 to 23.
    EXPECT_EQ(pEvent->mTimeOfDay, 0xFC003Fu);
    ASSERT_EQ(pEvent->GetCount(), 1);
    POSITION posCritter = pEvent->GetHeadPosition();
    CSpawnCritter* pWolves = pEvent->GetCritter(posCritter);
    EXPECT_EQ(pWolves->mSpec.m_nEA, 255);
    EXPECT_EQ(pWolves->mSpecQty, 3);
    EXPECT_EQ(pWolves->mFlags & CSpawnCritter::SPAWN_SPEC_AREA_RECT, CSpawnCritter::SPAWN_SPEC_AREA_RECT);
    EXPECT_EQ(pWolves->mCreateQty, 2);
    ASSERT_EQ(pWolves->mSpawnPoints.GetSize(), 2);
    EXPECT_EQ(pWolves->mSpawnPoints.GetPoint(1)->m_facing, 12);
    ASSERT_NE(p->mpEnterEvent, nullptr);
    EXPECT_EQ(p->mpExitEvent, nullptr);
    POSITION posKeeper = p->mpEnterEvent->GetHeadPosition();
    CSpawnCritter* pKeeper = p->mpEnterEvent->GetCritter(posKeeper);
    EXPECT_STREQ(static_cast<LPCSTR>(pKeeper->mSpec.m_sName), "Keeper");
    EXPECT_EQ(pKeeper->mPointSelect, CSpawnCritter::POINT_SELECT_SEQUENTIAL);
    EXPECT_EQ(pKeeper->mFlags & CSpawnCritter::SPAWN_DO_NOT_SPAWN, CSpawnCritter::SPAWN_DO_NOT_SPAWN);
    ASSERT_NE(pKeeper->mpScriptName, nullptr);
}

}  // namespace
