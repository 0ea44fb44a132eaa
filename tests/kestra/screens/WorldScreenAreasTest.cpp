// The world screen's tick and mouse for the areas: each loaded area's pass
// runs, a time skip reaches it first, the play field's mouse reaches the
// visible area only while the game gives it the mouse, the clock runs with
// play and steps the visible area through dawn, and the weather is the world
// screen's.
#include "../areas/AreaPassTestSupport.h"

namespace {

// Builds on the area pass fixture by marking its game as loaded, then drives the world screen
// directly through UpdateScreen, AsynchronousUpdate and the mouse handlers. What reaches the area
// is read back from counters on a placed CPassObject and from fields of the area and the clock.
// The tests set ticks, pause state and game time by hand, so each expected number follows from the
// calls made.
class WorldScreenAreasTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        Game()->m_bGameLoaded = TRUE;
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
};

TEST_F(WorldScreenAreasTest, TheTickRunsEachLoadedAreaAfterATimeSkip) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {300, 200});
    // A zero mask makes each tick one of the object's own, so m_nUpdates counts the passes
    // exactly. The lists are rebuilt before the first tick.
    p->m_AIUpdateMask = 0;
    m_pArea->UpdateSortedLists();
    World()->m_nTimeJump = 1500;
    World()->UpdateScreen();
    EXPECT_EQ(p->m_nCompressed, 1500u);
    EXPECT_EQ(p->m_nUpdates, 1);
    EXPECT_EQ(World()->m_nTimeJump, 0);
    World()->UpdateScreen();
    EXPECT_EQ(p->m_nCompressed, 1500u) << "a skip reaches the areas once";
    EXPECT_EQ(p->m_nUpdates, 2);
}

TEST_F(WorldScreenAreasTest, ThePlayFieldsMouseReachesTheVisibleArea) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {200, 200});
    // The pick is set by hand, so the click has a target without any hover pass having run.
    m_pArea->m_iPicked = p->m_id;
    const POINT pt = Screen({200, 200});
    World()->OnLButtonDown(pt.x, pt.y);
    World()->OnLButtonUp(pt.x, pt.y);
    EXPECT_EQ(p->m_ptClicked.x, 200);

    // An impossible point marks that no click has come, so a stale 200 from the first click can't
    // pass for a new one.
    p->m_ptClicked = {-1, -1};
    Game()->m_nInputMode = 0;
    World()->OnLButtonDown(pt.x, pt.y);
    World()->OnLButtonUp(pt.x, pt.y);
    EXPECT_EQ(p->m_ptClicked.x, -1) << "not while the game keeps the mouse";
    World()->OnMouseMove(pt.x + 5, pt.y);
    EXPECT_NE(m_pArea->m_ptCursor.x, pt.x + 5);
}

TEST_F(WorldScreenAreasTest, TheClockStepsTheVisibleAreaThroughDawn) {
    m_pArea->m_cVantorel.m_wAreaType = 0x2;
    m_pArea->m_nSongKind = CGameArea::SONG_NIGHT;
    Game()->m_worldTime.m_gameTime = 20000;
    World()->UpdateScreen();
    EXPECT_EQ(m_pArea->m_cVantorel.m_nDaylight, 0);
    // Dawn starts at 27000 and lasts 4500 ticks over 256 steps: (29000 - 27000) * 256 / 4500 =
    // 113.8, cut to 113.
    Game()->m_worldTime.m_gameTime = 29000;
    World()->UpdateScreen();
    EXPECT_EQ(m_pArea->m_cVantorel.m_nDaylight, 113);
    // One tick past the middle of dawn: 27000 + 2250 + 1 = 29251, which gives step 128 of 256.
    Game()->m_worldTime.m_gameTime = 27000 + 128 * 4500 / 256 + 1;
    World()->UpdateScreen();
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_DAY) << "half way through dawn the day song comes";
}

TEST_F(WorldScreenAreasTest, TheClockMovesATickEverySecondUpdateWhilePlayGoesOn) {
    CTimerWorld& cClock = Game()->m_worldTime;
    cClock.m_gameTime = 40000;
    cClock.StartTime();
    for (int i = 0; i < 10; i++) {
        // The test advances the application's tick count itself, because the clock moves on every
        // second one: ten updates give five ticks.
        m_pApp->m_nUpdateTicks++;
        World()->UpdateScreen();
    }
    EXPECT_EQ(cClock.m_gameTime, 40005u);
    World()->m_bPaused = TRUE;
    for (int i = 0; i < 4; i++) {
        m_pApp->m_nUpdateTicks++;
        World()->UpdateScreen();
    }
    EXPECT_EQ(cClock.m_gameTime, 40005u) << "a paused game's clock stands";
    World()->m_bPaused = FALSE;
    cClock.StopTime();
    for (int i = 0; i < 4; i++) {
        m_pApp->m_nUpdateTicks++;
        World()->UpdateScreen();
    }
    EXPECT_EQ(cClock.m_gameTime, 40004u) << "a stopped clock stands, the tick under way given back";
}

TEST_F(WorldScreenAreasTest, APausedGameRunsTheAreasButNotTheExclusiveActorsTurn) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {300, 200});
    p->m_AIUpdateMask = 0;
    m_pArea->UpdateSortedLists();
    // The countdown is spent only by unpaused updates: the paused one leaves 2, the two after it
    // take it to 0, and the actor's id is then cleared.
    Game()->m_nExclusiveActorCountdown = 2;
    Game()->m_nExclusiveActorId = p->m_id;
    World()->m_bPaused = TRUE;
    World()->AsynchronousUpdate(TRUE);
    EXPECT_EQ(p->m_nUpdates, 1) << "the areas' pass runs while paused";
    EXPECT_EQ(Game()->m_nExclusiveActorCountdown, 2);
    World()->m_bPaused = FALSE;
    World()->AsynchronousUpdate(FALSE);
    World()->AsynchronousUpdate(FALSE);
    EXPECT_EQ(Game()->m_nExclusiveActorCountdown, 0);
    EXPECT_EQ(Game()->m_nExclusiveActorId, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(p->m_nUpdates, 3) << "another in-game screen's tick runs the game too";
}

TEST_F(WorldScreenAreasTest, TheWorldScreenOwnsTheWeatherTheViewsDraw) {
    EXPECT_NE(World()->m_pWeather, nullptr);
    EXPECT_EQ(CVantorel::s_pWeather, World()->m_pWeather);
}

}  // namespace
