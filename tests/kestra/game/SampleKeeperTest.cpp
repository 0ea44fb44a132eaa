// A game read back from its save, as every new game is after its first
// save: the party member standing by AR0100's keeper is counted in the area
// and sees from where it stands, so the keeper is seen, drawn and can be
// picked under the pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include "SampleGameTestSupport.h"
#include "dialog/GameDialog.h"
#include "screens/VntScreenWorld.h"

namespace {

class SampleKeeperTest : public SampleGameTest {
protected:
    // As in play: the area's pass runs on every update, the clock moves on
    // every second one.
    void Run(CGameArea* pArea, int nUpdates) {
        for (int n = 0; n < nUpdates; n++) {
            m_pApp->m_nUpdateTicks++;
            if ((n & 1) != 0) Game()->m_worldTime.m_gameTime++;
            pArea->AIUpdate();
            m_pApp->m_cMessageHandler.ProcessMessages();
            WaitForSearches(pArea);
        }
    }
};

TEST_F(SampleKeeperTest, AMemberReadBackWithTheGameSeesTheKeeperBesideIt) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    // Thirty pixels above the keeper, in the open.
    ASSERT_NE(AddMember(pArea, POINT{300, 190}), nullptr);
    Game()->m_sSaveGame = "Gate";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    Game()->DestroyGame();

    Game()->m_sSaveGame = "Gate";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    ASSERT_EQ(Game()->m_nCharacters, 1);
    CGameSprite* pLoaded = Member(0);
    ASSERT_NE(pLoaded, nullptr);
    pArea = pLoaded->m_pArea;
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->m_nCharacters, 1) << "the member is counted in its area";
    const LONG* pViewers = pArea->m_cVisibility.m_characterIds;
    EXPECT_NE(std::find(pViewers, pViewers + CVisibilityMap::MAX_VIEWERS, pLoaded->GetId()),
              pViewers + CVisibilityMap::MAX_VIEWERS)
        << "the member is one of the area's eyes";
    EXPECT_TRUE(pArea->m_cVisibility.IsSeen(*pLoaded->GetPos())) << "the ground it stands on is in sight";

    Game()->m_worldTime.m_active = TRUE;
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    Run(pArea, 40);
    EXPECT_GT(pKeeper->m_nSightingCountdown, 0) << "the party sees the keeper";
    EXPECT_TRUE(pKeeper->IsOver(*pKeeper->GetPos())) << "and the pointer over it picks it";
    // Seen, it stays seen while the member stands there.
    Run(pArea, 200);
    EXPECT_GT(pKeeper->m_nSightingCountdown, 0);
}

// The keeper's QTALK leads on to QTALK2, which no creature of the area has
// as its dialog: the understudy speaks it beside the keeper, and its first
// state shows under the keeper's name rather than under none.
TEST_F(SampleKeeperTest, TheKeepersSecondDialogIsSpokenUnderTheKeepersName) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    const CString sKeeper = pKeeper->GetName();
    ASSERT_FALSE(sKeeper.IsEmpty());
    CGameDialog& cDialog = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_dialog;
    ASSERT_TRUE(cDialog.SetDialogSpeaker(CResRef("QTALK2"), pKeeper));
    ASSERT_NE(cDialog.m_idSpeaker, pKeeper->GetId()) << "the understudy speaks it";
    CGameObject* p = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(cDialog.m_idSpeaker, CGameObjectArray::THREAD_ASYNCH, &p),
              CGameObjectArray::SUCCESS);
    CGameSprite* pUnderstudy = static_cast<CGameSprite*>(p);
    EXPECT_TRUE(pUnderstudy->GetResRef().IsEqualText("DIALOGEK"));
    EXPECT_EQ(pUnderstudy->GetName(), sKeeper);
    Game()->m_cObjectArray.ReleaseShare(cDialog.m_idSpeaker, CGameObjectArray::THREAD_ASYNCH);
}

}  // namespace
