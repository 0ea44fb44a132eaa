// The sample area's hunting wolf against the keeper, both as the sample data
// builder writes them into AR0100: the wolf sees the keeper across open
// ground, walks up to it and bites in rounds, swinging and striking.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "script/Variable.h"

namespace {

class SampleAreaFightTest : public SampleGameTest {
protected:
    CGameSprite* Named(CGameArea* pArea, const char* szName) {
        CVariable* pEntry = pArea->GetNamedCreatures()->FindKey(CString(szName));
        if (pEntry == nullptr) return nullptr;
        CGameObject* p = nullptr;
        if (Game()->m_cObjectArray.GetShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH, &p) !=
            CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<CGameSprite*>(p);
    }
};

TEST_F(SampleAreaFightTest, TheWolfWalksUpToTheKeeperAndBitesItInRounds) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pWolf = Named(pArea, "WOLF_ALPHA") != nullptr ? Named(pArea, "WOLF_ALPHA") : Named(pArea, "WOLF");
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pWolf, nullptr);
    ASSERT_NE(pKeeper, nullptr);
    // The keeper stands for the party, as the area demo makes it.
    CAIObjectType cType(*pKeeper->GetAIType());
    cType.m_nEA = 2;
    pKeeper->SetAITypeAll(cType, TRUE, TRUE);
    pArea->m_cVisibility.SetAreaExplored();
    pArea->m_cVisibility.AddCharacter(*pKeeper->GetPos(), pKeeper->GetId(), pKeeper->GetVisibleTerrainTable());
    pArea->m_nCharacters = 1;
    ASSERT_TRUE(Game()->AddCharacterToParty(pKeeper->GetId(), -1));
    Game()->m_worldTime.m_active = TRUE;
    // Not the area on screen: it runs without waiting for a first frame.
    Game()->m_visibleArea = static_cast<BYTE>((pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    WinSrand(7);

    const POINT ptStart = *pWolf->GetPos();
    const SHORT nKeeperHp = pKeeper->GetBaseHitPoints();
    int nSwings = 0;
    BOOL bSwinging = FALSE;
    LONG nClosest = LONG_MAX;
    // A minute of game time at 15 ticks a second.
    for (int nTick = 0; nTick < 60 * 15; nTick++) {
        Game()->m_worldTime.m_gameTime++;
        pArea->AIUpdate();
        m_pApp->m_cMessageHandler.ProcessMessages();
        const LONG dx = pWolf->GetPos()->x - pKeeper->GetPos()->x;
        const LONG dy = pWolf->GetPos()->y - pKeeper->GetPos()->y;
        nClosest = std::min(nClosest, dx * dx + dy * dy);
        const BOOL bSwing = pWolf->m_nSequence == 0;
        if (bSwing && !bSwinging) nSwings++;
        bSwinging = bSwing;
    }
    const LONG dx = ptStart.x - pKeeper->GetPos()->x;
    EXPECT_LT(nClosest, dx * dx / 4) << "the wolf closes in";
    EXPECT_GE(nSwings, 3) << "it bites round after round";
    EXPECT_LT(pKeeper->GetBaseHitPoints(), nKeeperHp) << "and some bites strike";
}

}  // namespace
