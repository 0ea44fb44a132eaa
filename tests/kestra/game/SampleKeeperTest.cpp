// A game read back from its save, as every new game is after its first
// save: the party member standing by AR0100's keeper is counted in the area
// and sees from where it stands, so the keeper is seen, drawn and can be
// picked under the pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include "SampleGameTestSupport.h"
#include "dialog/GameDialog.h"
#include "objects/GameDoor.h"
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

// The keeper's own record names it neither friend nor foe of the pack, so the
// wolf's hunt for the nearest foe passes it by and finds the party.
TEST_F(SampleKeeperTest, TheKeeperIsNoFoeOfThePackLeader) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    CGameSprite* pWolf = Named(pArea, "WOLF_ALPHA");
    ASSERT_NE(pKeeper, nullptr);
    ASSERT_NE(pWolf, nullptr);
    CGameSprite* pMember = AddMember(pArea, POINT{300, 190});
    ASSERT_NE(pMember, nullptr);
    const CAIObjectType cWolfsFoes = pWolf->GetAIType()->GetEnemyType();
    EXPECT_FALSE(pKeeper->GetAIType()->IsEnemyOf(*pWolf->GetAIType()));
    EXPECT_FALSE(pWolf->GetAIType()->IsEnemyOf(*pKeeper->GetAIType()));
    EXPECT_FALSE(pKeeper->GetAIType()->Matches(cWolfsFoes)) << "the wolf's nearest-foe search skips the keeper";
    EXPECT_TRUE(pMember->GetAIType()->Matches(cWolfsFoes)) << "and finds the party";
}

// The keeper's script notes his second talk: the area's record has him
// talked to by nobody yet, so that the first talk of a game is his first.
TEST_F(SampleKeeperTest, TheKeeperStartsTheGameUntalkedTo) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    EXPECT_EQ(pKeeper->m_nTimesTalkedTo, 0);
}

// A creature record that names no side is read as allegiance 0, which
// every foe-of-the-good search matches: each creature placed in a sample
// area names the side its story means.
TEST_F(SampleKeeperTest, EveryCreatureOfTheSampleAreasNamesItsSide) {
    for (const char* szArea : {"AR0100", "AR0110", "AR0120", "AR0130", "AR0140", "AR0200", "AR0300", "AR0700",
                               "AR1000"}) {
        CGameArea* pArea = Game()->LoadArea(CResRef(szArea), 255, 0, 0);
        ASSERT_NE(pArea, nullptr) << szArea;
        AnyObject(pArea, [&](CGameObject* p) {
            if (CGameSprite* pSprite = dynamic_cast<CGameSprite*>(p)) {
                const CString sName = pSprite->GetName();
                EXPECT_NE(pSprite->GetAIType()->m_nEA, 0) << szArea << " " << static_cast<LPCSTR>(sName);
            }
            return false;
        });
    }
}

// The south door of the keeper's gate starts open, drawn as two posts
// either side of the way through: the pointer picks it over either post,
// not in the way between them, where the keeper stands; closed, over the
// bar it is drawn as.
TEST_F(SampleKeeperTest, TheGateDoorTakesThePointerWhereItIsDrawn) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CVariable* pEntry = pArea->GetNamedCreatures()->FindKey(CString("Door_South"));
    ASSERT_NE(pEntry, nullptr);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    Game()->m_cObjectArray.ReleaseShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH);
    CGameDoor* pDoor = dynamic_cast<CGameDoor*>(pObject);
    ASSERT_NE(pDoor, nullptr);
    ASSERT_TRUE(pDoor->IsOpen());
    // The pointer picks doors for a selected member of the party.
    CGameSprite* pMember = AddMember(pArea, POINT{300, 190});
    ASSERT_NE(pMember, nullptr);
    Game()->GetGroup()->Add(pMember->GetId());
    struct Case {
        POINT pt;
        BOOL bOver;
    };
    const Case cases[] = {
        {{264, 214}, TRUE}, {{264, 234}, TRUE}, {{328, 214}, TRUE}, {{330, 230}, TRUE},
        {{300, 220}, FALSE}, {{291, 240}, FALSE}, {{250, 224}, FALSE}, {{340, 224}, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(pDoor->IsOver(c.pt), c.bOver) << c.pt.x << ", " << c.pt.y;

    // Closed, it is drawn as a strip across its two cells (their closed
    // tile's bar, 218 to 230): the pointer picks it there, where a player
    // clicks it, and not below on the wall's line.
    CAIObjectType cMember = pMember->m_liveType;
    cMember.m_nInstance = pMember->GetId();
    ASSERT_TRUE(pDoor->ToggleDoor(cMember, TRUE));
    ASSERT_FALSE(pDoor->IsOpen());
    const Case closed[] = {
        {{260, 219}, TRUE}, {{312, 224}, TRUE}, {{380, 229}, TRUE},
        {{312, 214}, FALSE}, {{312, 234}, FALSE}, {{312, 246}, FALSE},
    };
    for (const Case& c : closed) EXPECT_EQ(pDoor->IsOver(c.pt), c.bOver) << "closed, " << c.pt.x << ", " << c.pt.y;
}

}  // namespace
