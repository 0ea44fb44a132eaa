// The area's frame and its becoming the visible area: the objects' passes in
// their order, static animations by the option, the drag outline, the party's
// overlays, the markers, the clock held until the first frame, the ambient
// channel halved once, the weather reset and the tile cache emptied for a
// newly shown area, the sound listener, the lightning's target and the spawn
// settings' sections.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "AreaPassTestSupport.h"
#include "WinSound.h"
#include "areas/VRamTileCache.h"
#include "areas/Weather.h"
#include "objects/GameMarkerList.h"
#include "screens/VntScreenLoad.h"
#include "video/TkVidVnt.h"

namespace {

class GameAreaRenderTest : public AreaPassTest {
protected:
    void Frame() {
        m_aLog.clear();
        m_pArea->UpdateSortedLists();
        m_pArea->Render(nullptr, 0);
    }
};

TEST_F(GameAreaRenderTest, FlatObjectsLieUnderTheBackListAndTheRestStandsOverIt) {
    Place(CGameObject::TYPE_NONE, {100, 100}, CGameObject::LIST_TEXT, "text");
    Place(CGameObject::TYPE_NONE, {100, 400}, CGameObject::LIST_BACK, "corpse");
    Place(CGameObject::TYPE_NONE, {100, 150}, CGameObject::LIST_FRONT, "creature");
    Place(CGameObject::TYPE_DOOR, {100, 300}, CGameObject::LIST_FRONT, "door");
    Place(CGameObject::TYPE_CONTAINER, {100, 200}, CGameObject::LIST_FRONT, "raised chest", 10);
    Place(CGameObject::TYPE_STATIC, {100, 250}, CGameObject::LIST_FRONT, "fountain");
    Member({100, 350}, "hero");
    Frame();
    EXPECT_EQ(m_aLog, (std::vector<std::string>{"fountain", "door", "corpse", "creature", "raised chest", "hero",
                                                "text", "overlay hero"}));

    Game()->m_cOptions.m_bStaticAnimations = FALSE;
    Frame();
    EXPECT_EQ(m_aLog,
              (std::vector<std::string>{"door", "corpse", "creature", "raised chest", "hero", "text", "overlay hero"}))
        << "no static animation is drawn with the option off";
}

TEST_F(GameAreaRenderTest, AnAreaNotLoadedDrawsNothing) {
    Place(CGameObject::TYPE_NONE, {100, 100}, CGameObject::LIST_BACK, "corpse");
    m_pArea->UpdateSortedLists();
    m_pArea->m_bLoaded = 0;
    m_pArea->m_nActivationCountdown = 3;
    m_aLog.clear();
    m_pArea->Render(nullptr, 0);
    EXPECT_TRUE(m_aLog.empty());
    EXPECT_EQ(m_pArea->m_nActivationCountdown, 3);
    EXPECT_EQ(m_pArea->m_nListManipulationCount, 0);
    m_pArea->m_bLoaded = 1;
}

TEST_F(GameAreaRenderTest, ADragOfMoreThanEightPixelsDrawsItsOutline) {
    struct SCase {
        SHORT nMode;
        RECT rDrag;
        int nOutline;
    } aCases[] = {
        {0, {100, 100, 108, 108}, 0},
        {0, {100, 100, 109, 100}, CGameArea::DRAG_RECTANGLE},
        {0, {100, 100, 100, 91}, CGameArea::DRAG_RECTANGLE},
        {3, {100, 100, 130, 130}, CGameArea::DRAG_ELLIPSE},
        {1, {100, 100, 130, 130}, 0},
    };
    RECT r;
    for (const SCase& c : aCases) {
        Game()->m_nTargetingMode = c.nMode;
        m_pArea->m_rDrag = c.rDrag;
        EXPECT_EQ(m_pArea->GetDragOutline(r), c.nOutline) << c.rDrag.right << "," << c.rDrag.bottom;
    }
    // The formation ellipse: r = sqrt(30^2 + 40^2) = 50 across, 37 down.
    Game()->m_nTargetingMode = 3;
    m_pArea->m_ptFormationStart = {200, 200};
    m_pArea->m_rDrag = {200, 200, 230, 230};
    ASSERT_EQ(m_pArea->GetDragOutline(r), CGameArea::DRAG_ELLIPSE);
    EXPECT_EQ(r.right - 200, 50);
    EXPECT_EQ(r.bottom - 200, 37);
    // The rectangle's far corner is kept inside the view.
    Game()->m_nTargetingMode = 0;
    m_pArea->m_rDrag = {100, 100, 900, 900};
    ASSERT_EQ(m_pArea->GetDragOutline(r), CGameArea::DRAG_RECTANGLE);
    EXPECT_EQ(r.right, 511);
    EXPECT_EQ(r.bottom, 383);
    Frame();
}

TEST_F(GameAreaRenderTest, TheMarkerListDrawsItsCreaturesInThisAreaOnly) {
    CGameMarkerList* pMarkers = new CGameMarkerList();
    pMarkers->AddToArea(m_pArea, {-1, -1}, 0, CGameObject::LIST_BACK);
    CPassCreature* pHere = new CPassCreature(Objects(), &m_aLog, "here");
    pHere->AddToArea(m_pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
    pHere->m_nObjectValue = 1;
    CGameArea* pOther = LoadArea<CRecordingArea>("PASS");
    CPassCreature* pThere = new CPassCreature(Objects(), &m_aLog, "there");
    pThere->AddToArea(pOther, {100, 100}, 0, CGameObject::LIST_FRONT);
    pThere->m_nObjectValue = 1;
    CPassCreature* pGone = new CPassCreature(Objects(), &m_aLog, "gone");
    const LONG nGone = pGone->m_id;
    CGameObject* pOut = nullptr;
    ASSERT_EQ(Objects().Delete(nGone, CGameObjectArray::THREAD_ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    delete pOut;
    for (LONG nId : {nGone, pThere->m_id, pHere->m_id}) pMarkers->AddId(nId);
    Frame();
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "marker here"), 1);
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "marker there"), 0);
    pMarkers->RemoveId(pHere->m_id);
    Frame();
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "marker here"), 0);
}

TEST_F(GameAreaRenderTest, ActivationHoldsTheClockUntilTheFirstFrame) {
    m_pArea->OnActivation();
    EXPECT_FALSE(Game()->m_worldTime.m_active);
    EXPECT_EQ(m_pArea->m_nScrollState, CGameArea::SCROLL_NONE);
    EXPECT_EQ(m_pArea->m_cVantorel.m_nScrollRamp, 15);
    Frame();
    EXPECT_TRUE(Game()->m_worldTime.m_active);

    // While the game is paused the clock is left alone.
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = TRUE;
    Game()->m_worldTime.m_active = FALSE;
    m_pArea->OnActivation();
    Frame();
    EXPECT_FALSE(Game()->m_worldTime.m_active);
    static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused = FALSE;
}

TEST_F(GameAreaRenderTest, DeactivationHalvesTheAmbientChannelOnce) {
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    DirectSoundUseDevicesWithoutOutput(TRUE);
    cMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_NE(cMixer.GetChannel(CGameArea::AMBIENT_CHANNEL), nullptr);
    Game()->m_cOptions.m_nVolumeAmbients = 80;
    m_pArea->OnActivation();
    EXPECT_EQ(cMixer.GetChannelVolume(CGameArea::AMBIENT_CHANNEL), 80);
    m_pArea->m_rDrag = {1, 1, 20, 20};
    m_pArea->OnDeactivation();
    EXPECT_EQ(cMixer.GetChannelVolume(CGameArea::AMBIENT_CHANNEL), 40);
    EXPECT_EQ(m_pArea->m_rDrag.left, -1);
    EXPECT_EQ(m_pArea->m_nActivationCountdown, 0);
    m_pArea->OnDeactivation();
    EXPECT_EQ(cMixer.GetChannelVolume(CGameArea::AMBIENT_CHANNEL), 40) << "a second deactivation leaves it";
    m_pArea->OnActivation();
    EXPECT_EQ(cMixer.GetChannelVolume(CGameArea::AMBIENT_CHANNEL), 80) << "activation restores the option";
    cMixer.ShutDown();
}

TEST_F(GameAreaRenderTest, TheListenerGoesToTheViewCentreOnlyOverExploredGround) {
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    POINT pt{0, 0};
    LONG z = 0;
    // The view (512 by 384 at 0, 0) has its centre at (256, 192).
    m_pArea->UpdateListenerPosition();
    cMixer.GetListenerPosition(pt, z);
    EXPECT_EQ(pt.x, 256);
    EXPECT_EQ(pt.y, 192);

    m_pArea->m_cVisibility.ClearAreaExplored();
    m_pArea->UpdateListenerPosition();
    cMixer.GetListenerPosition(pt, z);
    EXPECT_EQ(pt.x, -1) << "nothing explored on the centre's row or column";
    EXPECT_EQ(pt.y, -1);

    // One explored tile at the left of the centre's row is enough.
    CVisibilityMap& v = m_pArea->m_cVisibility;
    v.m_pMap[0 + v.GetWidth() * (192 / 32)] = 0x80;
    m_pArea->UpdateListenerPosition();
    cMixer.GetListenerPosition(pt, z);
    EXPECT_EQ(pt.x, 256);
}

// The pass of the area shown moves the listener with the view.
TEST_F(GameAreaRenderTest, TheListenerFollowsTheViewAsItMoves) {
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    POINT pt{0, 0};
    LONG z = 0;
    m_pArea->UpdateListenerPosition();
    m_pArea->m_cVantorel.SetViewPosition(320, 240, TRUE);
    Tick();
    cMixer.GetListenerPosition(pt, z);
    EXPECT_EQ(pt.x, 320 + 256);
    EXPECT_EQ(pt.y, 240 + 192);

    // Moved over ground nobody has seen, the view leaves nothing to hear.
    m_pArea->m_cVisibility.ClearAreaExplored();
    m_pArea->m_cVantorel.SetViewPosition(640, 480, TRUE);
    Tick();
    cMixer.GetListenerPosition(pt, z);
    EXPECT_EQ(pt.x, -1);
    EXPECT_EQ(pt.y, -1);

    // A member who comes to see the middle of the view gives the listener a
    // place there on the next pass.
    const BYTE aSight[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
    ASSERT_TRUE(m_pArea->m_cVisibility.AddCharacter({640 + 256, 480 + 192}, 1, aSight));
    Tick();
    cMixer.GetListenerPosition(pt, z);
    EXPECT_EQ(pt.x, 640 + 256);
    EXPECT_EQ(pt.y, 480 + 192);
}

TEST_F(GameAreaRenderTest, LightningStrikesOnlyWhereThereIsAFrontList) {
    m_pArea->StrikeRandomCreature();
    EXPECT_TRUE(m_aLog.empty());
    CPassCreature* p = new CPassCreature(Objects(), &m_aLog, "struck");
    p->AddToArea(m_pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
    m_pArea->UpdateSortedLists();
    m_pArea->StrikeRandomCreature();
    EXPECT_EQ(m_aLog, (std::vector<std::string>{"glow struck"}));
}

TEST_F(GameAreaRenderTest, ALoudStrikeInAStormHitsTheAreaOnlyWithWeatherOn) {
    CPassCreature* p = new CPassCreature(Objects(), &m_aLog, "struck");
    p->AddToArea(m_pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
    m_pArea->UpdateSortedLists();
    CVantorel& v = m_pArea->m_cVantorel;
    // In a storm every thunder is loud; every strike hits.
    v.m_nRainStrength = 12;
    v.m_nStrikeChance = 100;
    for (BOOL bWeather : {FALSE, TRUE}) {
        Game()->m_cOptions.m_bWeather = bWeather;
        m_aLog.clear();
        v.m_bStrike = TRUE;
        v.AIUpdate();
        EXPECT_EQ(m_aLog, bWeather ? std::vector<std::string>{"glow struck"} : std::vector<std::string>{});
    }
}

TEST_F(GameAreaRenderTest, TheSpawnSettingsRunOnEnteringUnlessASavedGameLoadsAndOnLeaving) {
    // An area without settings has nothing to run.
    m_pArea->ProcessSpawnEnter();
    m_pArea->ProcessSpawnExit();
    UseSpawnSettings("[spawn_main]\nenter=in\nexit=out\n[in]\ncritters=entered\n[out]\ncritters=left\n" +
                     SpawnCritter("entered") + SpawnCritter("left"));
    CScreenLoad* pLoad = static_cast<CScreenLoad*>(m_pApp->GetScreen(KESTRA_SCREEN_LOAD));
    ASSERT_NE(pLoad, nullptr);
    Global("ENTERED") = 0;
    Global("LEFT") = 0;
    pLoad->m_bLoadInProgress = 1;
    m_pArea->ProcessSpawnEnter();
    pLoad->m_bLoadInProgress = 0;
    EXPECT_EQ(Global("ENTERED"), 0) << "a saved game brings its creatures";
    m_pArea->ProcessSpawnEnter();
    EXPECT_EQ(Global("ENTERED"), 50 | (50 << 16));
    EXPECT_EQ(Global("LEFT"), 0);
    m_pArea->ProcessSpawnExit();
    EXPECT_EQ(Global("LEFT"), 50 | (50 << 16));
}

TEST_F(GameAreaRenderTest, ActivationResetsTheWeatherForTheAreaShown) {
    CWeather* pWorldWeather = CVantorel::s_pWeather;
    CWeather cWeather;
    CVantorel::s_pWeather = &cWeather;
    // Rain in its storm over an area with weather: its ambience starts and
    // silences the area's loops.
    cWeather.SetWeatherBits(CWeather::TYPE_RAIN | 12);
    m_pArea->m_header.m_areaType |= CVantorel::AREA_TYPE_WEATHER;
    m_pArea->OnActivation();
    EXPECT_TRUE(cWeather.m_bRainAmbiencePlaying);
    EXPECT_EQ(m_pArea->m_nAmbientVolumePercent, 0);
    // The hour's loops take the weather's share: none while it plays.
    m_pArea->SetAmbientVolume(100);
    m_pArea->SetTimeOfDay(40000, 0);
    EXPECT_EQ(m_pArea->m_nAmbientVolumePercent, 0);
    // Shown again without weather, the ambience stops and the loops return.
    m_pArea->m_header.m_areaType &= static_cast<WORD>(~CVantorel::AREA_TYPE_WEATHER);
    m_pArea->OnActivation();
    EXPECT_FALSE(cWeather.m_bRainAmbiencePlaying);
    EXPECT_EQ(m_pArea->m_nAmbientVolumePercent, 100);
    CVantorel::s_pWeather = pWorldWeather;
}

TEST_F(GameAreaRenderTest, TheFirstFrameAfterActivationStartsFromAnEmptyTileCache) {
    CVRamTileCache& cCache = Game()->m_cTileCache;
    m_pArea->m_cVantorel.SetTileCache(&cCache);
    m_pArea->m_nActivationCountdown = 8;
    m_pArea->m_cVantorel.m_bRefreshTiles = FALSE;
    Frame();
    EXPECT_EQ(cCache.GetUsedCount(), 0);
    EXPECT_TRUE(m_pArea->m_cVantorel.m_bRefreshTiles) << "the view takes its entries anew";
}

TEST_F(GameAreaRenderTest, TheFadeInRequestRestartsTheFadeOnceOnTheNextFrame) {
    CVidVnt cMode;
    // The picture road draws nothing without surfaces; the frame still runs.
    m_pArea->m_cVantorel.m_bPicture = TRUE;
    m_pArea->UpdateSortedLists();
    cMode.m_bFading = 1;
    cMode.m_nFadeLevel = 20;
    CGameArea::s_bFadeInOnce = 0;
    m_pArea->Render(&cMode, 0);
    EXPECT_EQ(cMode.m_bFading, 1) << "without the request the fade is left alone";
    EXPECT_EQ(cMode.m_nFadeLevel, 20);

    CGameArea::s_bFadeInOnce = 1;
    m_pArea->Render(&cMode, 0);
    EXPECT_EQ(cMode.m_bFading, 0);
    EXPECT_EQ(cMode.m_nFadeLevel, 0) << "the view fades in from black";
    EXPECT_EQ(CGameArea::s_bFadeInOnce.load(), 0) << "the request is used up";

    cMode.m_nFadeLevel = 20;
    m_pArea->Render(&cMode, 0);
    EXPECT_EQ(cMode.m_nFadeLevel, 20) << "one request, one reset";
    m_pArea->m_cVantorel.m_bPicture = FALSE;
}

TEST_F(GameAreaRenderTest, TheSpawnLocalsSetGlobalVariables) {
    m_pArea->m_cSpawnFile.SetValue("locals", "SPAWNED_ONCE", "3");
    m_pArea->m_cSpawnFile.SetValue("locals", "NOT_A_NUMBER", "abc");
    m_pArea->ApplySpawnLocals();
    CVariable* p = Game()->m_variables.FindKey("SPAWNED_ONCE");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nValue, 3);
    p = Game()->m_variables.FindKey("NOT_A_NUMBER");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nValue, 0);
}

// An object the frame draws first: it tells that the frame holds the area's
// locks.
class CFirstDrawn : public CPassObject {
public:
    CFirstDrawn(CGameObjectArray& cObjects, std::atomic<bool>* pDrawn)
        : CPassObject(cObjects, CGameObject::TYPE_DOOR, nullptr, "first"), m_pDrawn(pDrawn) {}
    void Render(CGameArea*, CVidMode*, INT) override { *m_pDrawn = true; }
    std::atomic<bool>* m_pDrawn;
};

// Waits for a flag for at most the time given; TRUE when it was raised.
bool WaitFor(const std::atomic<bool>& bFlag, std::chrono::seconds nTime) {
    const auto tEnd = std::chrono::steady_clock::now() + nTime;
    while (!bFlag.load()) {
        if (std::chrono::steady_clock::now() > tEnd) return false;
        std::this_thread::yield();
    }
    return true;
}

// The update thread holds a creature exclusively for its update, which
// shakes the screen, while the main thread draws the area: the frame must
// not wait for the creature while it holds the render lock the shake needs.
TEST_F(GameAreaRenderTest, AFrameNeverWaitsForAnObjectWhoseUpdateShakesTheScreen) {
    std::atomic<bool> bFrameStarted{false};
    CFirstDrawn* pFirst = new CFirstDrawn(Objects(), &bFrameStarted);
    pFirst->AddToArea(m_pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
    CPassObject* pShaker = Place(CGameObject::TYPE_NONE, {100, 200}, CGameObject::LIST_FRONT, "shaker");
    Place(CGameObject::TYPE_NONE, {100, 300}, CGameObject::LIST_FRONT, "other");
    m_pArea->UpdateSortedLists();
    m_aLog.clear();

    CGameObject* pHeld = nullptr;
    ASSERT_EQ(Objects().GetDeny(pShaker->m_id, CGameObjectArray::THREAD_ASYNCH, &pHeld), CGameObjectArray::SUCCESS);
    std::atomic<bool> bFrameDone{false};
    std::thread cMain([&]() {
        m_pArea->Render(nullptr, 0);
        bFrameDone = true;
    });
    // The frame has its locks (or is over already) before the shake starts.
    ASSERT_TRUE(WaitFor(bFrameStarted, std::chrono::seconds(60))) << "the frame never started";
    std::atomic<bool> bShaken{false};
    std::thread cUpdate([&]() {
        m_pArea->m_cVantorel.StartScreenShake(TRUE, 10, 4, 4);
        bShaken = true;
    });
    const bool bInTime = WaitFor(bShaken, std::chrono::seconds(30));
    // Undo the hold either way, so that a frame stuck on it ends and the
    // threads can be joined.
    Objects().ReleaseDeny(pShaker->m_id, CGameObjectArray::THREAD_ASYNCH);
    cUpdate.join();
    cMain.join();
    ASSERT_TRUE(bInTime) << "deadlock: the frame waited for the held object while holding the render lock that the "
                            "object's screen shake waits for";
    EXPECT_TRUE(bFrameDone.load());
    EXPECT_TRUE(m_pArea->m_cVantorel.m_bShake);
    EXPECT_EQ(m_aLog, std::vector<std::string>{"other"}) << "the held object is left out of this frame";
    Frame();
    EXPECT_EQ(m_aLog, (std::vector<std::string>{"shaker", "other"})) << "and drawn in the next";
}

}  // namespace
