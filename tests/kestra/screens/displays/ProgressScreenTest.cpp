// The loading progress display drawn into a 32-bit back surface from the
// sample data's pictures: where the bar's fill ends, which skull shows, the
// travel picture, the player grid, the waiting state, the double-size layout,
// and what happens when pictures or texts are missing.
#include "DisplayFixture.h"
#include "res/TkRes.h"
#include "ui/VntCursor.h"

namespace {

// The sample pictures' colours.
const DWORD FRAME_BACK = Rgb(20, 20, 40);         // GPROGBAR
const DWORD BAR_BACK = Rgb(60, 50, 40);           // GTRBPBG inside
const DWORD BAR_BACK_EDGE = Rgb(120, 100, 80);    // GTRBPBG frame
const DWORD BAR_FILL = Rgb(200, 40, 40);          // GTRBPBAR
const DWORD BAR_CAP = Rgb(240, 220, 60);          // GTRBPCAP
const DWORD SKULL = Rgb(150, 150, 150);           // GTRBPSK circle
const DWORD SKULL_FULL = Rgb(235, 235, 225);      // GTRBPSK2 circle
const DWORD CELL_BACK_EDGE = Rgb(100, 100, 140);  // GTRSPBG frame
const DWORD CELL_FILL = Rgb(40, 120, 200);        // GTRSPBAR
const DWORD CELL_CAP = Rgb(250, 250, 100);        // GTRSPCAP
const DWORD ANIM_COLOURS[2] = {Rgb(220, 220, 200), Rgb(250, 200, 120)};
const DWORD LOADING_PICTURES[5] = {Rgb(120, 30, 30), Rgb(30, 100, 40), Rgb(40, 60, 130), Rgb(130, 110, 30),
                                   Rgb(90, 40, 120)};

class ProgressScreenTest : public DisplayTest {
protected:
    void Start(LONG nTitle = 5, BOOL bTravel = FALSE, LONG nTravelText = 0) {
        m_pApp->UpdateProgress(1, nTitle, 0, 0, bTravel, nTravelText, 0, 0, 0, 0, 255);
    }
    void Stop() { m_pApp->UpdateProgress(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }
    void Draw(LONG nProgress, LONG nTarget, BOOL bWaiting = FALSE, LONG nWaitText = 7) {
        m_pApp->UpdateProgress(1, 5, nProgress, nTarget, 0, 0, bWaiting, nWaitText, 0, 0, 255);
    }
    void DrawGrid(LONG nProgress, LONG nTarget, BOOL bHeader) {
        m_pApp->UpdateProgress(1, 5, nProgress, nTarget, 0, 0, 0, 0, 1, bHeader, 3);
    }
    CProgressScreen& Display() { return m_pApp->m_cProgressScreen; }
};

TEST_F(ProgressScreenTest, TheSingleBarFillsToItsEndAndTheSkullShowsWhenNearlyDone) {
    StartGame();
    struct Case {
        LONG nProgress, nTarget;
        int nFillEnd;
        DWORD rgbSkull;
    };
    const Case aCases[] = {{0, 100, 154, SKULL},
                           {99, 100, 446, SKULL_FULL},  // 0.99 is full, three pixels short of the end
                           {100, 100, 449, SKULL_FULL},
                           {50, 0, 154, SKULL_FULL},  // anything of nothing
                           {0, 1, 154, SKULL}};
    Start();
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nProgress << " of " << c.nTarget);
        Draw(c.nProgress, c.nTarget);
        EXPECT_EQ(Display().SingleFillEnd(c.nProgress, c.nTarget), c.nFillEnd);
        const int y = 401 + 10;
        EXPECT_EQ(Pixel(110, y), BAR_FILL);
        EXPECT_EQ(Pixel(c.nFillEnd - 1, y), BAR_FILL);
        EXPECT_EQ(Pixel(c.nFillEnd, y), BAR_CAP);
        EXPECT_EQ(Pixel(c.nFillEnd + 8, y), BAR_BACK);  // the cap is 8 wide; no fill beyond it
        EXPECT_EQ(Pixel(468 + 20, 374 + 20), c.rgbSkull);
    }
    EXPECT_EQ(Pixel(93, 373), BAR_BACK_EDGE);
    EXPECT_EQ(Pixel(5, 5), FRAME_BACK);
    EXPECT_TRUE(g_bProgressDrawn);
}

TEST_F(ProgressScreenTest, FillEndsStayInsideTheBarWhateverTheValues) {
    StartGame();
    EXPECT_EQ(Display().SingleFillEnd(500, 100), 449);
    EXPECT_EQ(Display().SingleFillEnd(-50, 100), 154);
    EXPECT_EQ(Display().SingleFillEnd(0x7FFFFFFF, 1), 449);
    EXPECT_EQ(Display().PlayerFillEnd(40, 0xFFFFFFFFu, 1), 40 + 11 + 96);
    EXPECT_EQ(Display().PlayerFillEnd(40, 5, 0), 40 + 11 + 20);
}

TEST_F(ProgressScreenTest, AtSixteenHundredTheLayoutDoublesAroundTheCentredOrigin) {
    StartGame(1600, {"override/STON08L.MOS"});
    EXPECT_EQ(Display().Origin().x, 160);
    EXPECT_EQ(Display().Origin().y, 120);
    Start();
    Draw(100, 100);
    EXPECT_EQ(Pixel(346, 866), BAR_BACK_EDGE);
    EXPECT_NE(Pixel(345, 866), BAR_BACK_EDGE);
    const int E = 160 + 2 * 449;
    EXPECT_EQ(Display().SingleFillEnd(100, 100) + 160, E);
    const int y = 120 + 2 * 401 + 20;
    EXPECT_EQ(Pixel(E - 1, y), BAR_FILL);
    EXPECT_EQ(Pixel(E, y), BAR_CAP);
    EXPECT_EQ(Pixel(E + 16, y), BAR_BACK);  // the cap doubles too
    // The title's line lies 50 + 8 below the origin; nothing of it shows
    // above the frame's top.
    std::vector<int> lTitle = MarkedRows(RECT{160 + 400, 120 + 20, 160 + 880, 120 + 110}, FRAME_BACK);
    ASSERT_FALSE(lTitle.empty());
    // Without one of its border pictures the display draws without it and
    // says so once; the others are there.
    std::string sLog = Log();
    EXPECT_NE(sLog.find("STON08L is missing"), std::string::npos) << sLog;
    EXPECT_EQ(Count(sLog, "STON08L is missing"), 1u);
    EXPECT_EQ(Count(sLog, "is missing"), 1u) << sLog;
}

TEST_F(ProgressScreenTest, ThePlayerGridShowsOneCellPerVisiblePlayer) {
    StartGame();
    CNetwork& cNetwork = m_pApp->cNetwork;
    cNetwork.SetVisiblePlayer(0, 101, "Ada");
    cNetwork.SetVisiblePlayer(1, 102, "Bo");
    cNetwork.SetVisiblePlayer(4, 105, "Cy");
    cNetwork.m_nLocalPlayerSlot = 0;
    m_pApp->m_cProgressBar.SetPlayerProgress(1, 50);
    m_pApp->m_cProgressBar.SetPlayerTarget(1, 100);
    m_pApp->m_cProgressBar.SetPlayerProgress(4, 0);
    m_pApp->m_cProgressBar.SetPlayerTarget(4, 100);
    Start();
    DrawGrid(100, 100, FALSE);
    // Slot n sits in row n % 2 of column n / 2: slots 0, 1 and 4 at columns
    // and rows (0, 0), (0, 1) and (2, 0).
    struct Cell {
        int nColumn, nRow;
        bool bShown;
        int nFillLength;
    };
    const Cell aCells[] = {{0, 0, true, 96}, {0, 1, true, 20 + 38}, {2, 0, true, 20},
                           {1, 0, false, 0}, {1, 1, false, 0},      {2, 1, false, 0}};
    for (const Cell& c : aCells) {
        SCOPED_TRACE(testing::Message() << "column " << c.nColumn << " row " << c.nRow);
        const int X = 40 + 195 * c.nColumn;
        const int Y = 380 + 50 * c.nRow;
        EXPECT_EQ(Pixel(X, Y + 8) == CELL_BACK_EDGE, c.bShown);
        if (!c.bShown) continue;
        const int F = X + 11 + c.nFillLength;
        EXPECT_EQ(Pixel(F - 1, Y + 23 + 5), CELL_FILL);
        EXPECT_EQ(Pixel(F, Y + 23 + 5), CELL_CAP);
    }
    // The grid repaints everything on every update.
    EXPECT_EQ(Display().m_nDrawCount, 1);
}

TEST_F(ProgressScreenTest, TheWaitingHeaderAppearsAboveTheGridOnlyWhenAsked) {
    StartGame();
    m_pApp->cNetwork.SetVisiblePlayer(0, 101, "Ada");
    Start();
    const RECT rHeader = {10, 185, 190, 240};
    DrawGrid(100, 100, FALSE);
    EXPECT_TRUE(MarkedRows(rHeader, FRAME_BACK).empty());
    DrawGrid(100, 100, TRUE);
    EXPECT_GE(MarkedRows(rHeader, FRAME_BACK).size(), 3u);
}

TEST_F(ProgressScreenTest, WaitingAnimatesTheSkullInPlaceOfThePicture) {
    StartGame();
    Start();
    Draw(40, 100, TRUE);
    DWORD rgbFirst = Pixel(468 + 20, 374 + 20);
    Draw(40, 100, TRUE);
    DWORD rgbSecond = Pixel(468 + 20, 374 + 20);
    // The four frames alternate their colours, and the skull picture is gone.
    EXPECT_TRUE(rgbFirst == ANIM_COLOURS[0] || rgbFirst == ANIM_COLOURS[1]) << std::hex << rgbFirst;
    EXPECT_TRUE(rgbSecond == ANIM_COLOURS[0] || rgbSecond == ANIM_COLOURS[1]) << std::hex << rgbSecond;
    EXPECT_NE(rgbFirst, rgbSecond);
    const SHORT nFrame = Display().m_cellSkull.m_nCurrentFrame;
    for (int i = 0; i < 4; i++) Draw(40, 100, TRUE);
    EXPECT_EQ(Display().m_cellSkull.m_nCurrentFrame, nFrame);  // four frames later it is back
    // A missing wait text is logged once, however many frames ask for it.
    for (int i = 0; i < 3; i++) Draw(40, 100, TRUE, 99998);
    EXPECT_EQ(Count(Log(), "string 99998 is missing"), 1u);
}

TEST_F(ProgressScreenTest, TheTravelPictureFollowsTheAreaTableOrTheGamesNumber) {
    struct Case {
        const char* szArea;
        BYTE nNumber;
        const char* szName;
        int nPicture;  // -1: any of the five
    };
    const Case aCases[] = {{"AR0100", 0, "", 3},  // the table names GTRSK004
                           {"AR0200", 2, "", 2},  // "*": the number decides
                           {"", 1, "", 1},        // no area loaded yet
                           {"AR0900", 4, "", 4},  // an area the table does not list
                           {"", 5, "GTRSK001", 0}, {"", 5, "NOSUCH", -1}};
    StartGame();
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.szArea << " " << static_cast<int>(c.nNumber));
        CVntGame* pGame = m_pApp->GetObjectGame();
        pGame->m_cLastLoadedArea = CResRef(c.szArea);
        pGame->m_nLoadingPicture = c.nNumber;
        pGame->m_cLoadingPictureName = CResRef(c.szName);
        Start(0, TRUE, 6);
        Draw(1, 2);
        DWORD rgb = Pixel(55 + 5, 50 + 5);
        if (c.nPicture >= 0) {
            EXPECT_EQ(rgb, LOADING_PICTURES[c.nPicture]);
        } else {
            EXPECT_NE(std::find(std::begin(LOADING_PICTURES), std::end(LOADING_PICTURES), rgb),
                      std::end(LOADING_PICTURES));
        }
        Stop();
    }
}

TEST_F(ProgressScreenTest, MissingPicturesAndTextsAreLoggedAndTheRestIsDrawn) {
    StartGame(640, {"override/GTRBPBAR.MOS", "override/GPROGBAR.MOS", "override/STONESML.BAM"});
    FillBack(0x00FF00FFu);
    Start(99999);
    Draw(100, 100);
    Draw(100, 100);
    EXPECT_EQ(Pixel(93, 373), BAR_BACK_EDGE);
    EXPECT_EQ(Pixel(449, 401 + 10), BAR_CAP);
    EXPECT_EQ(Pixel(300, 401 + 10), BAR_BACK);  // no fill
    std::string sLog = Log();
    for (const char* szName : {"GTRBPBAR is missing", "GPROGBAR is missing", "STONESML is missing"}) {
        EXPECT_EQ(Count(sLog, szName), 1u) << szName << "\n" << sLog;
    }
    EXPECT_EQ(Count(sLog, "string 99999 is missing"), 1u) << sLog;
    Stop();
    EXPECT_FALSE(Display().m_bShown);
}

TEST_F(ProgressScreenTest, StartsAndStopsPairTheirHoldsAndThePointer) {
    StartGame();
    CResMosaic* pFrame = nullptr;
    Start();
    Start();  // a second start while shown
    pFrame = Display().m_mosFrame.m_resMosaic.GetRes();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetDemands(), 1);
    EXPECT_FALSE(m_pApp->m_pCursor->m_bVisible);
    Stop();
    EXPECT_EQ(pFrame->GetDemands(), 0);
    EXPECT_TRUE(m_pApp->m_pCursor->m_bVisible);
    EXPECT_EQ(m_pApp->m_cProgressBar.m_bShown, 0);
}

TEST_F(ProgressScreenTest, OnlyTheFirstTwoUpdatesAndAResetRepaintEverything) {
    StartGame();
    Start();
    Draw(1, 10);
    EXPECT_EQ(Display().m_nDrawCount, 1);
    Draw(2, 10);
    EXPECT_EQ(Display().m_nDrawCount, 2);
    FillBack(0x00FF00FFu);
    Draw(3, 10);
    EXPECT_EQ(Display().m_nDrawCount, 2);
    EXPECT_EQ(Pixel(5, 5), Rgb(255, 0, 255));  // the frame was not drawn again
    EXPECT_EQ(Pixel(93, 373), BAR_BACK_EDGE);  // the bar was
    Display().Reset();
    Draw(4, 10);
    EXPECT_EQ(Pixel(5, 5), FRAME_BACK);
}

TEST_F(ProgressScreenTest, NothingHappensWithoutAStartOrWithoutAVideoMode) {
    StartGame();
    FillBack(0x00FF00FFu);
    Draw(5, 10);  // no start yet
    EXPECT_FALSE(Display().m_bShown);
    EXPECT_EQ(Pixel(5, 5), Rgb(255, 0, 255));
    CVidMode* pMode = m_pScreen->m_pVidMode;
    m_pScreen->m_pVidMode = nullptr;
    Start();
    EXPECT_FALSE(Display().m_bShown);
    m_pScreen->m_pVidMode = pMode;
}

}  // namespace
