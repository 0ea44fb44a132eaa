// The console's commands that need the sample game: a creature made near
// the middle of the view, and the screens the console opens.
#include <string>
#include <vector>

#include "../game/SampleGameTestSupport.h"
#include "areas/Weather.h"
#include "console/LUAConsole.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenWorld.h"

namespace {

class ConsoleSampleGameTest : public SampleGameTest {
protected:
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    CScreenChapter* Chapter() { return static_cast<CScreenChapter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHAPTER)); }
    CGameArea* ShowArea() {
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        if (pArea == nullptr) return nullptr;
        Game()->m_visibleArea = static_cast<BYTE>(pArea->m_nAreaIndex);
        pArea->m_cVantorel.m_rViewport = {0, 0, 640, 480};
        pArea->m_cVantorel.SetViewPosition(160, 120, TRUE);
        return pArea;
    }
    POINT PlaceOf(CGameSprite* p) { return *p->GetPos(); }
};

TEST_F(ConsoleSampleGameTest, ACreatureComesNearTheMiddleOfTheViewUnderItsScriptName) {
    CGameArea* pArea = ShowArea();
    ASSERT_NE(pArea, nullptr);
    LONG x = 0, y = 0;
    pArea->m_cVantorel.GetViewPosition(x, y);
    const POINT ptMiddle = {x + 320, y + 240};
    CLUAConsole cConsole;
    cConsole.CreateValyk();
    cConsole.CreateValyk2();
    for (const char* szName : {"Valyk", "Valyk2"}) {
        CGameSprite* p = Named(pArea, szName);
        ASSERT_NE(p, nullptr) << szName;
        EXPECT_EQ(p->m_pArea, pArea) << szName;
        const POINT pt = PlaceOf(p);
        EXPECT_EQ(pt.x % 16, 0) << "at a square's corner";
        EXPECT_EQ(pt.y % 12, 0) << "at a square's corner";
        EXPECT_LE(std::abs(pt.x - ptMiddle.x), 16 * 8) << szName;
        EXPECT_LE(std::abs(pt.y - ptMiddle.y), 12 * 8) << szName;
    }
    EXPECT_NE(Named(pArea, "Valyk")->GetId(), Named(pArea, "Valyk2")->GetId());

    World()->m_lTextLines.clear();
    cConsole.CreateCreature("NOPE");
    ASSERT_EQ(World()->m_lTextLines.size(), 1u);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(World()->m_lTextLines.back())), "Error File NOPE does not exist\n");
    // A name longer than any resource's is never cut down to one that is.
    cConsole.CreateCreature("VALYK2XXX");
    EXPECT_EQ(std::string(static_cast<LPCSTR>(World()->m_lTextLines.back())), "Error File VALYK2XXX does not exist\n");
}

// A creature the console makes runs the scripts its file names, as one the
// area brought: the watchdog turns an eighth at a time.
TEST_F(ConsoleSampleGameTest, ACreatureItMakesRunsItsFilesScript) {
    CGameArea* pArea = ShowArea();
    ASSERT_NE(pArea, nullptr);
    CGameSprite* p = Named(pArea, "Watchdog");
    ASSERT_NE(p, nullptr) << "the area's own watchdog";
    const LONG nAreas = p->GetId();
    CLUAConsole cConsole;
    cConsole.CreateCreature("QSENTRY");
    // The later creature of the name takes the named entry.
    p = Named(pArea, "Watchdog");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->GetId(), nAreas);
    StartPlay(pArea);
    const SHORT nFirst = p->m_nDirectionWanted;
    std::vector<SHORT> aFacings = {nFirst};
    for (int nTick = 0; nTick < 15 * 20 && aFacings.size() < 3; nTick++) {
        // Each creature is updated on the game's ticks its mask picks.
        m_pApp->m_nUpdateTicks++;
        Tick(pArea);
        if (p->m_nDirectionWanted != aFacings.back()) aFacings.push_back(p->m_nDirectionWanted);
    }
    ASSERT_GE(aFacings.size(), 3u) << "the watchdog never turned twice in twenty seconds";
    EXPECT_EQ(aFacings[1], (aFacings[0] + 2) % 16);
    EXPECT_EQ(aFacings[2], (aFacings[1] + 2) % 16);
}

TEST_F(ConsoleSampleGameTest, TheConsoleOpensTheFirstChapterTextAndThePartyScreen) {
    ASSERT_NE(ShowArea(), nullptr);
    if (!World()->GetManager()->m_bLoaded) World()->LoadInterface();
    Chapter()->OnThreadsStarted();
    ASSERT_TRUE(Chapter()->GetManager()->m_bLoaded);
    // Single play: the party screen is the single player's.
    m_pApp->cNetwork.m_nServiceProvider = 0;
    m_pApp->SelectScreen(World());
    CLUAConsole cConsole;
    cConsole.CreateEngine(2);
    EXPECT_EQ(m_pApp->GetActiveScreen(), World()) << "2 opens nothing";
    cConsole.CreateEngine(1);
    ASSERT_EQ(m_pApp->GetActiveScreen(), Chapter());
    EXPECT_STREQ(Chapter()->m_cResText.GetResRefString(), "CHPTXT1");
    Chapter()->OnDoneButtonClick();
    ASSERT_EQ(m_pApp->GetActiveScreen(), World());
    cConsole.CreateEngine(0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_SINGLEPLAYER));
    m_pApp->SelectScreen(World());
}

// The weather command starts and stops the weather as the game's own start
// does; the store command opens the named store for the protagonist.
TEST_F(ConsoleSampleGameTest, TheWeatherAndStoreCommandsStartWhatTheyName) {
    CGameArea* pArea = ShowArea();
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(World()->m_pWeather, nullptr);
    Game()->m_cOptions.m_bWeather = TRUE;
    CWeather& cWeather = *World()->m_pWeather;
    CLUAConsole cConsole;
    const struct {
        char nType;
        WORD nExpected;
    } aCases[] = {{1, CWeather::TYPE_RAIN}, {2, CWeather::TYPE_SNOW}, {0, CWeather::TYPE_NONE}, {7, CWeather::TYPE_NONE}};
    for (const auto& c : aCases) {
        cConsole.SetWeather(c.nType);
        EXPECT_EQ(cWeather.m_nWeatherType, c.nExpected) << static_cast<int>(c.nType);
    }

    CGameSprite* pMember = AddMember(pArea, {400, 300});
    ASSERT_NE(pMember, nullptr);
    if (!World()->GetManager()->m_bLoaded) World()->LoadInterface();
    CScreenStore* pStore = static_cast<CScreenStore*>(m_pApp->GetScreen(KESTRA_SCREEN_STORE));
    pStore->OnGameStarted();
    m_pApp->SelectScreen(World());
    World()->m_lTextLines.clear();
    cConsole.StartStore("NOSTORE");
    EXPECT_EQ(m_pApp->GetActiveScreen(), World()) << "a store the key table lacks opens nothing";
    cConsole.StartStore("QSHOP");
    ASSERT_EQ(m_pApp->GetActiveScreen(), pStore);
    ASSERT_NE(pStore->GetStore(), nullptr);
    EXPECT_EQ(pStore->GetCustomerId(), pMember->GetId());
    World()->StopStore();
    m_pApp->SelectScreen(World());
}

}  // namespace
