// The effects a sample creature of AR0100 carries, as the sample data builder
// writes them: the knight's plate sets his armour class while he wears it,
// and the strength his file gives him for a minute runs out; written back,
// he carries the same lists.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "creatures/Item.h"
#include "script/Variable.h"

namespace {

class SampleAreaEffectsTest : public SampleGameTest {
protected:
    static int Count(const CGameEffectList& l, DWORD nOpcode) {
        int n = 0;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) n += l.GetNext(pos)->m_effectId == nOpcode ? 1 : 0;
        return n;
    }
};

TEST_F(SampleAreaEffectsTest, TheKnightsArmourHoldsWhileHisMinuteOfStrengthRunsOut) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKnight = Named(pArea, "CORVIN");
    ASSERT_NE(pKnight, nullptr);
    StartPlay(pArea);
    for (int i = 0; i < 30; i++) Tick(pArea);

    EXPECT_EQ(Count(pKnight->m_equippedEffects, 0), 1) << "the plate's armour class, while he wears it";
    EXPECT_EQ(pKnight->m_derivedStats.m_nArmorClass, 2);
    EXPECT_EQ(Count(pKnight->m_timedEffects, 44), 1);
    EXPECT_EQ(pKnight->m_derivedStats.m_nSTR, 18) << "17 and the minute's 1";

    // Written back as a saved game writes him while the minute runs, the
    // strength goes with him and the armour stays with the plate.
    std::vector<BYTE> aFile;
    WORD nFacing = 0;
    pKnight->Marshal(aFile, nFacing, TRUE, TRUE);
    CGameSprite* pCopy = new CGameSprite(aFile.data(), static_cast<DWORD>(aFile.size()), 0, CGameSprite::EXPIRY_NEVER,
                                         0, 0, CGameSprite::SCHEDULE_ALWAYS, -1, -1, nFacing);
    ASSERT_NE(pCopy->m_id, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(Count(pCopy->m_timedEffects, 44), 1);
    EXPECT_EQ(Count(pCopy->m_timedEffects, 0), 0) << "the plate's effect is not a timed one";
    ASSERT_NE(pCopy->m_equipment.m_items[1], nullptr) << "the plate goes with him, and its armour class with it";
    EXPECT_TRUE(pCopy->m_equipment.m_items[1]->GetResRef().IsEqualText("QPLATE"));
    BYTE nResult;
    do {
        nResult = Game()->m_cObjectArray.Delete(pCopy->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    } while (nResult == CGameObjectArray::SHARED);
    delete pCopy;

    for (int i = 0; i < 61 * 15; i++) Tick(pArea);
    EXPECT_EQ(Count(pKnight->m_timedEffects, 44), 0) << "the minute is over";
    EXPECT_EQ(pKnight->m_derivedStats.m_nSTR, 17);
    EXPECT_EQ(pKnight->m_derivedStats.m_nArmorClass, 2) << "the plate is still worn";
}

}  // namespace
