// The area's per-tick pass: objects held after an activation until the first
// frame, due objects updated (the static animations on one decision, the
// creatures with the clock stopped too), the picking order, the pointer
// chosen over the ground, the edge-scroll block,
// the music's day, night and battle switch, time skips, the save question,
// the debug dump, the cancelled drag and the spawn list's periodic events.
#include "AreaPassTestSupport.h"
#include "creatures/ObjectMarker.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

namespace {

// Adds nothing to AreaPassTest and only groups these tests. The music tests further down derive
// from AreaPassTest directly, so their SetUp does not reach the tests here.
class GameAreaTickTest : public AreaPassTest {};

// An area script that counts its passes and what another thread is told
// while it runs.
class CCountingAreaScript : public CGameAIBase {
public:
    // Runs inside the area's pass and asks for its own object as THREAD_SYNCH would. The share is
    // released only when it was granted, because a refused request leaves nothing to give back.
    void ProcessAI() override {
        m_nRuns++;
        CGameObject* p = nullptr;
        m_nOtherThread = m_pObjects->GetShare(m_id, CGameObjectArray::THREAD_SYNCH, &p);
        if (m_nOtherThread == CGameObjectArray::SUCCESS) m_pObjects->ReleaseShare(m_id, CGameObjectArray::THREAD_SYNCH);
    }
    // Must be set before the first pass, since ProcessAI uses it without a check.
    CGameObjectArray* m_pObjects = nullptr;
    int m_nRuns = 0;
    // Starts as SUCCESS, so a script that never ran cannot satisfy a check for DENIED.
    BYTE m_nOtherThread = CGameObjectArray::SUCCESS;
};

TEST_F(GameAreaTickTest, ObjectsStayFrozenAfterActivationUntilTheFirstFrame) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {300, 300});
    // With a mask of 0 the object is due on each tick, so its update count shows exactly which
    // ticks let it through.
    p->m_AIUpdateMask = 0;
    m_pArea->OnActivation();
    EXPECT_EQ(m_pArea->m_nActivationCountdown, CGameArea::ACTIVATION_TICKS);
    EXPECT_FALSE(Game()->m_worldTime.m_active) << "activation stops the clock";
    // Twenty ticks are enough to use up the countdown as far as it goes without a frame. It stops
    // at 1, and only Render takes the last step to 0.
    for (int i = 0; i < 20; i++) Tick();
    EXPECT_EQ(m_pArea->m_nActivationCountdown, 1) << "held at 1 while the area is not drawn";
    EXPECT_EQ(p->m_nUpdates, 0);

    m_pArea->Render(nullptr, 0);
    EXPECT_EQ(m_pArea->m_nActivationCountdown, 0);
    EXPECT_TRUE(Game()->m_worldTime.m_active) << "the first frame restarts the clock";
    Tick();
    EXPECT_EQ(p->m_nUpdates, 1);
}

TEST_F(GameAreaTickTest, AnAreaNotShownRunsOnAfterItsCountdown) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {300, 300});
    p->m_AIUpdateMask = 0;
    // The next area's index, wrapped at CVNTGAME_MAX_AREAS so that it stays in range for the last
    // area too.
    Game()->m_visibleArea = static_cast<BYTE>((m_pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    // Set directly because OnActivation would stop the clock as well. Two ticks take it from 2 to
    // 0 and the object is updated on both, so the countdown holds nothing back in an area that is
    // not shown.
    m_pArea->m_nActivationCountdown = 2;
    Tick();
    Tick();
    EXPECT_EQ(m_pArea->m_nActivationCountdown, 0);
    EXPECT_EQ(p->m_nUpdates, 2);
}

TEST_F(GameAreaTickTest, WithTheClockStoppedNothingIsUpdatedButPickingGoesOn) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {300, 300});
    p->m_AIUpdateMask = 0;
    p->m_rOver = {290, 290, 310, 310};
    Game()->m_worldTime.m_active = FALSE;
    // The pointer is kept in screen coordinates while m_rOver is in the area's, so the area point
    // goes through Screen first.
    m_pArea->m_ptCursor = Screen({300, 300});
    Tick();
    EXPECT_EQ(p->m_nUpdates, 0);
    EXPECT_EQ(m_pArea->m_iPicked, p->m_id);
}

// A creature's tick runs whether the clock goes or not: its markers (and
// its AI) must keep running while the game is paused.
TEST_F(GameAreaTickTest, WithTheClockStoppedTheCreaturesRunTheirTicks) {
    CPassCreature* p = Member({300, 300});
    p->m_bSelected = TRUE;
    // Cleared so that the selected colour found at the end can only come from the creature's own
    // tick.
    p->m_marker.m_rgbColor = 0;
    Game()->m_worldTime.m_active = FALSE;
    // Due on every other update, by its id.
    Tick();
    Tick();
    EXPECT_EQ(p->m_marker.m_rgbColor, CObjectMarker::RGB_SELECTED);
}

TEST_F(GameAreaTickTest, TheFirstStaticAnimationDecidesForAllOfThem) {
    // The front list runs from its tail, the largest y: the static at y 500
    // is asked first.
    CPassObject* pFirst = Place(CGameObject::TYPE_STATIC, {100, 500});
    CPassObject* pSecond = Place(CGameObject::TYPE_STATIC, {100, 400});
    CPassObject* pOther = Place(CGameObject::TYPE_NONE, {100, 300});
    for (CPassObject* p : {pFirst, pSecond, pOther}) p->m_AIUpdateMask = 0;
    // This one would say yes even with the clock stopped, but pFirst is asked before it and says
    // no. That one answer holds for both statics.
    pSecond->m_bAlwaysDue = TRUE;
    Game()->m_worldTime.m_active = FALSE;
    Tick();
    EXPECT_EQ(pSecond->m_nAsked, 1) << "asked, its answer ignored";
    EXPECT_EQ(pSecond->m_nUpdates, 0);
    Game()->m_worldTime.m_active = TRUE;
    // Now only pFirst's answer can carry the second static along. The counts of 1 below also show
    // that the tick with the stopped clock updated none of the three.
    pSecond->m_bAlwaysDue = FALSE;
    Tick();
    EXPECT_EQ(pFirst->m_nUpdates, 1);
    EXPECT_EQ(pSecond->m_nUpdates, 1);
    EXPECT_EQ(pOther->m_nUpdates, 1);
}

TEST_F(GameAreaTickTest, ObjectsAreUpdatedTextFirstThenFrontThenBackEachFromItsTail) {
    // The objects are placed in the reverse of the expected order, so a walk in order of placement
    // would fail. Within the front list, y 300 comes before y 200.
    for (CPassObject* p : {Place(CGameObject::TYPE_NONE, {100, 100}, CGameObject::LIST_BACK, "back"),
                           Place(CGameObject::TYPE_NONE, {100, 200}, CGameObject::LIST_FRONT, "near-top"),
                           Place(CGameObject::TYPE_NONE, {100, 300}, CGameObject::LIST_FRONT, "near-bottom"),
                           Place(CGameObject::TYPE_NONE, {100, 100}, CGameObject::LIST_TEXT, "text")}) {
        p->m_AIUpdateMask = 0;
    }
    Tick();
    EXPECT_EQ(m_aLog,
              (std::vector<std::string>{"update text", "update near-bottom", "update near-top", "update back"}));
}

// An object's update may save the area (the party's crossing saves the game),
// which rebuilds the sorted lists under the walk: the walk ends there, and the
// objects it had not reached yet are updated on the next tick.
TEST_F(GameAreaTickTest, AnUpdateThatRebuildsTheListsEndsTheWalkForThatTick) {
    CPassObject* pTop = Place(CGameObject::TYPE_NONE, {100, 200}, CGameObject::LIST_FRONT, "top");
    CPassObject* pBottom = Place(CGameObject::TYPE_NONE, {100, 300}, CGameObject::LIST_FRONT, "bottom");
    for (CPassObject* p : {pTop, pBottom}) p->m_AIUpdateMask = 0;
    // Takes both objects into the sorted lists and updates them once. The log is then cleared, so
    // it holds only what the rebuilding tick does.
    Tick();
    m_aLog.clear();
    // Lets the rebuild happen once. Without it each update of the bottom object would end the walk
    // again and the top one would never be reached.
    BOOL bSave = TRUE;
    pBottom->m_fnOnUpdate = [&]() {
        if (!bSave) return;
        bSave = FALSE;
        // y 250 lies between the two others, so a walk that went on over the rebuilt list would
        // log the arrival, the top object or both in this same tick.
        Place(CGameObject::TYPE_NONE, {100, 250}, CGameObject::LIST_FRONT, "arrival")->m_AIUpdateMask = 0;
        m_pArea->UpdateSortedLists();
    };
    Tick();
    EXPECT_EQ(m_aLog, (std::vector<std::string>{"update bottom"}));
    m_aLog.clear();
    Tick();
    // The next walk starts afresh from the tail of the new list: y 300, then 250, then 200.
    EXPECT_EQ(m_aLog, (std::vector<std::string>{"update bottom", "update arrival", "update top"}));
}

TEST_F(GameAreaTickTest, PickingTakesTheNearestFrontObjectBeforeTheBackList) {
    // The back object has the largest y of the three (330 against 320 and 300), so picking by y
    // alone would choose it. It must lose because of its list.
    CPassObject* pBack = Place(CGameObject::TYPE_NONE, {300, 330}, CGameObject::LIST_BACK);
    CPassObject* pFar = Place(CGameObject::TYPE_NONE, {300, 300});
    CPassObject* pNear = Place(CGameObject::TYPE_NONE, {300, 320});
    for (CPassObject* p : {pBack, pFar, pNear}) p->m_rOver = {280, 280, 340, 340};
    m_pArea->m_ptCursor = Screen({300, 310});
    Tick();
    EXPECT_EQ(m_pArea->m_iPicked, pNear->m_id);
    EXPECT_TRUE(m_pArea->m_bPicked);

    // An empty rectangle at the origin no longer holds the pointer at (300, 310), which takes the
    // object out of the picking without removing it from its list.
    pNear->m_rOver = {0, 0, 0, 0};
    pFar->m_rOver = {0, 0, 0, 0};
    Tick();
    EXPECT_EQ(m_pArea->m_iPicked, pBack->m_id) << "the back list picks when the front list has nothing";

    pBack->m_rOver = {0, 0, 0, 0};
    // A tooltip is made to look shown, so that the tick that finds nothing has something to clear.
    Game()->m_nCurrentCursor = CVNTGAME_CURSOR_TOOLTIP;
    m_pArea->m_nToolTip = 40;
    Tick();
    EXPECT_EQ(m_pArea->m_iPicked, CGameObjectArray::INVALID_INDEX) << "nothing under the pointer";
    EXPECT_EQ(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL) << "the tooltip goes";
    EXPECT_EQ(m_pArea->m_nToolTip, 0);
}

TEST_F(GameAreaTickTest, ThePickedObjectChoosesThePointerWithItsHoverCount) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {300, 300});
    p->m_rOver = {280, 280, 320, 320};
    m_pArea->m_ptCursor = Screen({300, 300});
    // The pointer is chosen before the objects are picked: the first tick
    // picks, the next two ask with the hover counts 0 and 1.
    Tick();
    EXPECT_EQ(p->m_nCursorAsked, 0);
    Tick();
    Tick();
    EXPECT_EQ(p->m_nCursorAsked, 2);
}

// The pointer over the ground with a selection, by interaction mode, target
// cursor and ground.
TEST_F(GameAreaTickTest, ThePointerOverTheGroundFollowsTheModeAndTheGround) {
    const POINT ptOpen = {300, 200};
    // Squares are 16 by 12 pixels, so this is the point (164, 124), 4 pixels inside square (10,
    // 10). ptEdge, at x 20, lies in column 1.
    const POINT ptWall = {10 * 16 + 4, 10 * 12 + 4};
    const POINT ptEdge = {1 * 16 + 4, 300};
    struct SCase {
        SHORT nMode;
        // 0xFF names no target cursor and leaves the choice to the mode: mode 1 shows 20 with it,
        // but 22 when the target is 22. Over the wall both give way to 6.
        BYTE nTarget;
        POINT pt;
        int nCursor;
        BOOL bBlocked;
    } aCases[] = {
        {0, 0xFF, ptOpen, 4, FALSE},  {0, 0xFF, ptWall, 6, FALSE},  {0, 0xFF, ptEdge, 34, TRUE},
        {1, 0xFF, ptOpen, 20, FALSE}, {1, 22, ptOpen, 22, FALSE},   {1, 22, ptWall, 6, FALSE},
        {2, 24, ptOpen, 24, FALSE},   {3, 0xFF, ptOpen, 16, FALSE}, {3, 0xFF, ptWall, 6, FALSE},
    };
    Member({300, 300});
    Group().Add(Game()->m_aCharacters[0]);
    for (const SCase& c : aCases) {
        Game()->m_nTargetingMode = c.nMode;
        Game()->m_nTargetingCursor = c.nTarget;
        // Put back before each case, so the pointer checked below was chosen by this case's tick
        // and not left over from the one before.
        Cursor()->SetCursor(0, TRUE);
        m_pArea->m_ptCursor = Screen(c.pt);
        m_pArea->m_ptLastViewPos = {1, 1};
        Tick();
        EXPECT_EQ(Cursor()->m_nCurrentCursor.load(), c.nCursor) << "mode " << c.nMode << " at " << c.pt.x;
        EXPECT_EQ(m_pArea->m_bBlockedCode, c.bBlocked) << "mode " << c.nMode << " at " << c.pt.x;
    }
}

TEST_F(GameAreaTickTest, WithoutASelectionOrOnUnexploredGroundThePointerSaysSo) {
    m_pArea->m_ptCursor = Screen({300, 200});
    Tick();
    EXPECT_EQ(Cursor()->m_nCurrentCursor.load(), 0) << "nobody selected";
    Member({300, 300});
    Group().Add(Game()->m_aCharacters[0]);
    // The same open point would show 4 now that somebody is selected, so the 6 below comes from
    // the exploration alone.
    m_pArea->m_cVisibility.ClearAreaExplored();
    Tick();
    EXPECT_EQ(Cursor()->m_nCurrentCursor.load(), 6) << "unexplored";
    // The ground is still unexplored, so seeing 8 and not 6 shows that the game's own tool goes
    // before what lies under the pointer.
    Game()->m_nCurrentCursor = 8;
    Tick();
    EXPECT_EQ(Cursor()->m_nCurrentCursor.load(), 8) << "a tool other than automatic shows as it is";
}

TEST_F(GameAreaTickTest, AViewThatCannotScrollFurtherBlocksTheEdgeScroll) {
    m_pArea->m_ptCursor = {0, 200};
    m_pArea->m_nScrollState = 7;
    // The view is already at x 0 and the pointer rests on the left edge, so there is nothing
    // further left to scroll to. The remembered x of 5 differs from it, as after a scroll that has
    // just arrived.
    m_pArea->m_cVantorel.SetViewPosition(0, 100, TRUE);
    m_pArea->m_ptLastViewPos = {5, 100};
    Tick();
    EXPECT_EQ(m_pArea->m_nScrollState, CGameArea::SCROLL_BLOCKED);
    EXPECT_EQ(Cursor()->m_nCurrentCursor.load(), 6);
    EXPECT_EQ(Cursor()->m_nScrollDirection.load(), 6);

    // A state that does not scroll into the blocked edge changes nothing.
    m_pArea->m_nScrollState = 3;
    m_pArea->m_ptLastViewPos = {5, 100};
    Tick();
    EXPECT_EQ(m_pArea->m_nScrollState, 3);
}

TEST_F(GameAreaTickTest, AFormationDragFollowsTheViewAsItScrolls) {
    m_pArea->m_bFormationDrag = 1;
    m_pArea->m_ptFormationStart = {300, 300};
    m_pArea->m_ptCursor = Screen({340, 300});
    // A remembered position unlike the view's stands for a scroll since the last tick. No mouse
    // message is sent, so the tick alone must bring the drag up to date.
    m_pArea->m_ptLastViewPos = {1, 0};
    Tick();
    EXPECT_TRUE(Group().m_bMarkersShown);
    // Mirrored means twice the start less the pointer: 2 * 300 - 340 = 260 for x, and 2 * 300 -
    // 300 = 300 for y.
    EXPECT_EQ(Group().m_ptMarkerFacing.x, 260) << "the pointer mirrored through the start";
    EXPECT_EQ(Group().m_ptMarkerFacing.y, 300);
    EXPECT_EQ(Game()->m_nCurrentCursor, 8);

    // 4 pixels from the start is under the limit of 8, so the markers go and the pointer returns
    // to normal, although the drag itself was not cancelled.
    m_pArea->m_ptCursor = Screen({304, 300});
    m_pArea->m_ptLastViewPos = {1, 0};
    Tick();
    EXPECT_FALSE(Group().m_bMarkersShown) << "back within 8 pixels of the start";
    EXPECT_EQ(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL);
}

TEST_F(GameAreaTickTest, ThePressedObjectIsForgottenAfterItsCountdown) {
    m_pArea->m_iPressedObject = 77;
    // The first two ticks use up the count and keep the object; the third finds nothing left and
    // forgets it.
    m_pArea->m_nPressedCountdown = 2;
    Tick();
    Tick();
    EXPECT_EQ(m_pArea->m_iPressedObject, 77);
    Tick();
    EXPECT_EQ(m_pArea->m_iPressedObject, CGameObjectArray::INVALID_INDEX);
}

TEST_F(GameAreaTickTest, TheSpawnListsPeriodicEventsRunInThePass) {
    UseSpawnSettings("[spawn_main]\nevents=e\n[e]\ninterval=10\ncritters=periodic\n" + SpawnCritter("periodic"));
    Global("PERIODIC") = 0;
    Game()->m_worldTime.m_gameTime = 500;
    Tick();
    EXPECT_EQ(Global("PERIODIC"), 0) << "the first turn starts the event's timer";
    // The interval is read from the loaded event, so the times below do not depend on how the 10
    // in the settings is converted. The settings name one event, so it is the list's head.
    const DWORD nInterval = static_cast<CSpawnEvent*>(m_pArea->m_pSpawnList->GetHead())->mInterval;
    // One unit short of the interval, counted from the first tick at 500 and not from 0. The event
    // must not run yet, and runs when the difference reaches the interval exactly.
    Game()->m_worldTime.m_gameTime = 500 + nInterval - 1;
    Tick();
    EXPECT_EQ(Global("PERIODIC"), 0);
    Game()->m_worldTime.m_gameTime = 500 + nInterval;
    Tick();
    EXPECT_EQ(Global("PERIODIC"), 50 | (50 << 16));
}

class GameAreaMusicTickTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        // Each slot gets its own number, so a started song tells which slot it came from: 10 is
        // the day song, 11 the night song and 13 the battle song.
        for (int i = 0; i < 10; i++) m_pArea->m_songs.m_songs[i] = 10 + i;
        // Past the quiet ticks that follow the area's load.
        m_pArea->m_nMusicCountdown = 0;
    }
    // Sets the clock that decides the song. In these tests 50000 is day, 96000 dusk, 100000 night
    // and 27000 to 31499 dawn, with full day from 31500.
    void At(DWORD t) { Game()->m_worldTime.m_gameTime = t; }
};

TEST_F(GameAreaMusicTickTest, TheSongChosenAtActivationStartsWhenThePassChoosesIt) {
    At(50000);
    m_pArea->OnActivation();
    // Skips the hold that follows an activation, which would otherwise last until a frame is
    // drawn.
    m_pArea->m_nActivationCountdown = 0;
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_DAY);
    Tick();
    // An ASSERT, because the lines after it index the list and would read past its end if no song
    // had started.
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nSong, 10);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nTransition, 1);
    EXPECT_TRUE(m_pArea->m_bSongChosen);
}

TEST_F(GameAreaMusicTickTest, NightfallStopsTheDaySongAndStartsTheNightSongAfterAPause) {
    At(50000);
    m_pArea->m_nSongKind = CGameArea::SONG_DAY;
    m_pArea->m_bSongChosen = TRUE;
    // The mixer is made to report the day song as playing, so that nightfall has a song to stop.
    m_pArea->m_nMixerSong = 10;
    At(96000);
    Tick();
    EXPECT_TRUE(m_pArea->m_aStarts.empty()) << "dusk changes nothing";
    At(100000);
    Tick();
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    // The change is made in two steps: a start of song -1 silences the day song now, and the night
    // song follows only when the pause is over.
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nSong, -1);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nTransition, 6);
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_NIGHT);
    EXPECT_EQ(m_pArea->m_nMusicCountdown, CGameArea::MUSIC_PAUSE_TICKS);
    // One tick short of the whole pause, so the two checks around the next tick pin the start to
    // exactly MUSIC_PAUSE_TICKS ticks after nightfall.
    for (int i = 0; i < CGameArea::MUSIC_PAUSE_TICKS - 1; i++) Tick();
    EXPECT_EQ(m_pArea->m_aStarts.size(), 1u) << "silent through the pause";
    Tick();
    ASSERT_EQ(m_pArea->m_aStarts.size(), 2u);
    EXPECT_EQ(m_pArea->m_aStarts[1].m_nSong, 11);
}

TEST_F(GameAreaMusicTickTest, DawnKeepsTheNightSongAndFullDayEndsIt) {
    At(100000);
    m_pArea->m_nSongKind = CGameArea::SONG_NIGHT;
    m_pArea->m_bSongChosen = TRUE;
    m_pArea->m_nMixerSong = 11;
    // An early moment of dawn and its last one, a single unit before the change at 31500.
    for (DWORD t : {27000u, 31499u}) {
        At(t);
        Tick();
        EXPECT_TRUE(m_pArea->m_aStarts.empty()) << "dawn changes nothing at " << t;
        EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_NIGHT);
    }
    At(31500);
    Tick();
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nSong, -1);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nTransition, 6);
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_DAY);
    // Cleared along with the stop, so that the pass has a song to choose again once the pause has
    // run out.
    EXPECT_FALSE(m_pArea->m_bSongChosen);
    EXPECT_EQ(m_pArea->m_nMusicCountdown, CGameArea::MUSIC_PAUSE_TICKS);
}

TEST_F(GameAreaMusicTickTest, TheBattleSongEndsWhenItsCountdownRunsOut) {
    At(50000);
    m_pArea->m_nSongKind = CGameArea::SONG_DAY;
    m_pArea->m_bSongChosen = TRUE;
    // The song starts within this call, before any tick. The ticks below only count the battle
    // down.
    m_pArea->PlaySong(CGameArea::SONG_BATTLE, 0x101F4);
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nSong, 13);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nTransition, 1) << "battle songs start at once";
    for (int i = 0; i < CGameArea::BATTLE_TICKS - 1; i++) Tick();
    EXPECT_EQ(m_pArea->m_aStarts.size(), 1u);
    Tick();
    ASSERT_EQ(m_pArea->m_aStarts.size(), 2u);
    // Unlike nightfall there is no stop and no pause: the second start is already the day song
    // itself.
    EXPECT_EQ(m_pArea->m_aStarts[1].m_nSong, 10) << "the day song by the clock";
    EXPECT_EQ(m_pArea->m_aStarts[1].m_nTransition, 2);
}

TEST_F(GameAreaMusicTickTest, APartyAllInTheSongStateHearsItsSong) {
    CPassCreature* p = Member({300, 300});
    // Dead in its file too: each evaluation of its effects starts from it.
    p->m_baseStats[CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET + 1] |= 0x08;
    // The same state as above in its evaluated form: 0x08 in the second byte of a little-endian
    // value is 0x800. Both are set so that it holds before and after the effects are evaluated
    // again.
    p->m_derivedStats.m_generalState |= 0x800;
    m_pArea->m_bSongChosen = TRUE;
    Tick();
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    // Song 1 is not in the area's table, which SetUp filled with 10 to 19, so this song does not
    // come from the area.
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nSong, 1);
    EXPECT_EQ(m_pArea->m_aStarts[0].m_nTransition, 5);
}

TEST_F(GameAreaTickTest, TheAreaScriptRunsEverySecondTickUnderExclusiveAccess) {
    CCountingAreaScript* pScript = new CCountingAreaScript;
    pScript->m_pObjects = &Objects();
    // Add writes the new id into the script's own m_id, which ProcessAI needs for its request.
    ASSERT_EQ(Objects().Add(&pScript->m_id, pScript), CGameObjectArray::SUCCESS);
    m_pArea->m_nAIScriptId = pScript->m_id;
    // A fixed even start makes the count repeatable: six ticks in a row hold three that are due.
    m_pApp->m_nUpdateTicks = 10;
    for (int i = 0; i < 6; i++) Tick();
    EXPECT_EQ(pScript->m_nRuns, 3);
    EXPECT_EQ(pScript->m_nOtherThread, CGameObjectArray::DENIED);
    // The area lets go of the script before it is deleted, so no later pass looks up an id that is
    // gone. Delete only takes the object out of the array and hands it back, which leaves freeing
    // it to the test.
    m_pArea->m_nAIScriptId = CGameObjectArray::INVALID_INDEX;
    CGameObject* pOut = nullptr;
    ASSERT_EQ(Objects().Delete(pScript->m_id, CGameObjectArray::THREAD_ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    delete pOut;
}

TEST_F(GameAreaTickTest, ATimeSkipReachesTheObjectsControlledHere) {
    CPassObject* pMine = Place(CGameObject::TYPE_NONE, {100, 100});
    CPassObject* pTheirs = Place(CGameObject::TYPE_NONE, {100, 200}, CGameObject::LIST_BACK);
    // CompressTime walks the sorted lists, and no tick has run here to fill them.
    m_pArea->UpdateSortedLists();
    m_pArea->CompressTime(2000);
    EXPECT_EQ(pMine->m_nCompressed, 2000u);
    EXPECT_EQ(pTheirs->m_nCompressed, 2000u) << "without a session every object is ours";

    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_idLocalPlayer = 5;
    pMine->m_remotePlayerID = 5;
    pTheirs->m_remotePlayerID = 6;
    // Only the object whose player is the local one, 5, takes this skip: 2000 + 1000 = 3000, while
    // the other stays at 2000.
    m_pArea->CompressTime(1000);
    EXPECT_EQ(pMine->m_nCompressed, 3000u);
    EXPECT_EQ(pTheirs->m_nCompressed, 2000u);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

TEST_F(GameAreaTickTest, TheSaveQuestionAsksTheAreaThenItsObjects) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {100, 100});
    m_pArea->UpdateSortedLists();
    // Starts at 0 so that the -1 below is seen to be written by the call and not left from before.
    LONG strRef = 0;
    EXPECT_TRUE(m_pArea->CanSaveGame(strRef));
    EXPECT_EQ(strRef, -1);
    p->m_nRefuseSave = 1234;
    EXPECT_FALSE(m_pArea->CanSaveGame(strRef));
    EXPECT_EQ(strRef, 1234);
    // The object still refuses with 1234, so getting the area's own text shows that the area is
    // asked first and its refusal ends the question.
    m_pArea->m_header.m_dwFlags = 1;
    EXPECT_FALSE(m_pArea->CanSaveGame(strRef));
    EXPECT_EQ(strRef, CGameObject::STRREF_CANNOT_SAVE);
}

TEST_F(GameAreaTickTest, TheDebugDumpWritesTheAreaAndItsEntrances) {
    // Three bits are set (16 + 2 + 1), and the dump gives three matching answers: outdoor,
    // day/night and forest.
    m_pArea->m_header.m_areaType = 0x0013;
    m_pArea->m_header.m_rainProbability = 40;
    CAreaEntrance* pEntrance = new CAreaEntrance();
    // Gives the fields the test does not fill a known value. The cast to void* keeps the compiler
    // from warning about clearing a class object bytewise.
    memset(static_cast<void*>(pEntrance), 0, sizeof(*pEntrance));
    strcpy(pEntrance->m_name, "Gate");
    pEntrance->m_x = 12;
    pEntrance->m_y = 34;
    m_pArea->m_lEntrances.AddTail(pEntrance);
    m_pArea->DebugDump("now", FALSE);
    // A reference to the screen's own list, so the lines added by the second dump show up without
    // fetching it again.
    std::deque<CString>& l = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines;
    EXPECT_TRUE(l.empty()) << "nothing without the output flag";
    m_pArea->DebugDump("now", TRUE);
    ASSERT_EQ(l.size(), 13u);
    EXPECT_STREQ(l[0], "DEBUG DUMP: CGameArea");
    EXPECT_STREQ(l[1], "now");
    EXPECT_STREQ(l[2], "Name: PASS");
    EXPECT_STREQ(l[3], "Outdoor: TRUE");
    EXPECT_STREQ(l[4], "Day/Night: TRUE");
    EXPECT_STREQ(l[5], "Extended Night: FALSE");
    EXPECT_STREQ(l[7], "Area Type: FOREST");
    EXPECT_STREQ(l[8], "Rain Probability: 40%");
    EXPECT_STREQ(l[12], "    Entry Point: x=12, y=34, Scriptname=Gate");
}

// Nothing lies under the pointer: the pass forgets the picked object, but
// not while a movie is shown over the area.
TEST_F(GameAreaTickTest, AMovieShownOverTheAreaKeepsItsPickedObject) {
    CPassObject* p = Place(CGameObject::TYPE_NONE, {300, 300});
    m_pArea->m_ptCursor = Screen({600, 600});
    struct SCase {
        int nScreen;
        LONG nPicked;
    };
    // The world screen is the counter-case: with everything else equal the pick is dropped to -1,
    // so it is the movie screen that keeps it.
    for (const SCase& c : {SCase{KESTRA_SCREEN_PROJECTOR, p->m_id}, SCase{KESTRA_SCREEN_WORLD, -1}}) {
        SCOPED_TRACE(c.nScreen);
        m_pApp->m_pActiveScreen.store(m_pApp->GetScreen(c.nScreen));
        // Set again for each case, since a tick may have cleared it.
        m_pArea->m_iPicked = p->m_id;
        Tick();
        EXPECT_EQ(m_pArea->m_iPicked, c.nPicked);
    }
}

TEST_F(GameAreaTickTest, CancellingADragForgetsItAndThePickedObject) {
    m_pArea->m_rDrag = {1, 2, 30, 40};
    m_pArea->m_bFormationDrag = 1;
    m_pArea->m_iPicked = 5;
    m_pArea->m_nToolTip = 9;
    // Markers are put up first, so that finding them hidden afterwards is the work of CancelDrag.
    Group().SetFormationMarkers({1, 2}, 1, {-1, -1});
    m_pArea->CancelDrag();
    EXPECT_EQ(m_pArea->m_rDrag.left, -1);
    EXPECT_EQ(m_pArea->m_rDrag.bottom, -1);
    EXPECT_EQ(m_pArea->m_bFormationDrag, 0);
    EXPECT_EQ(m_pArea->m_iPicked, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(m_pArea->m_nToolTip, 0);
    EXPECT_FALSE(Group().m_bMarkersShown);
    EXPECT_EQ(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL);
}

}  // namespace
