// The disc request drawn into a 32-bit back surface: its four lines, the
// wrapped explanation centred in its box, the double-size layout, and what
// it does without a prompt, a picture or a text.
#include <algorithm>
#include <cstdlib>

#include "DisplayFixture.h"
#include "base/TkUtil.h"
#include "screens/displays/SwitchCDStatus.h"
#include "ui/VntCursor.h"

namespace {

const DWORD BACKGROUND_EDGE = Rgb(90, 90, 140);  // GTRCDBG frame
const DWORD BOX_BACK = Rgb(15, 15, 30);          // GTRCDBG under the text box
const DWORD REQUEST_EDGE = Rgb(200, 160, 90);    // GTRCDREQ frame
const DWORD SCREEN_BACK = Rgb(25, 25, 50);       // GTRCDBG inside

class SwitchCDStatusTest : public DisplayTest {
protected:
    void Start() {
        m_pApp->cDimm.m_bPromptActive = TRUE;
        m_pApp->OnSwitchCD(1, 0, 0, CString(), 0, 0, 0);
    }
    void Stop() { m_pApp->OnSwitchCD(0, 0, 0, CString(), 0, 0, 0); }
    void Draw(int nDisc = 2, const char* szDrive = "E:", BOOL bSingleMedia = FALSE, BOOL bFound = TRUE) {
        m_pApp->OnSwitchCD(1, 1, nDisc, szDrive, 0, bSingleMedia, bFound);
    }
    CSwitchCDStatus& Display() { return m_pApp->m_cSwitchCDStatus; }
};

TEST_F(SwitchCDStatusTest, TheLinesNameTheDiscAndTheDrive) {
    StartGame();
    struct Case {
        BYTE nDisc;
        const char* szDrive;
        BOOL bSingleMedia, bFound;
        const char* aszLines[4];
    };
    const Case aCases[] = {
        {2,
         "E:",
         FALSE,
         TRUE,
         {"The game needs another disc.", "A disc was found in drive E:", "Please insert disc 2", "into drive E:"}},
        {2,
         "E:",
         TRUE,
         TRUE,
         {"The game needs another disc.", "A disc was found in drive E:", "Please insert the game disc",
          "into drive E:"}},
        {1,
         "E:",
         FALSE,
         FALSE,
         {"The game needs another disc.", "There is no disc in drive E:", "Please insert disc 1", "into drive E:"}},
        {3,
         "",
         FALSE,
         TRUE,
         {"The game needs another disc.", "A disc was found in drive ", "Please insert disc 3", "into drive "}}};
    for (const Case& c : aCases) {
        CString asLines[4];
        Display().GetLines(c.nDisc, c.szDrive, c.bSingleMedia, c.bFound, asLines);
        for (int i = 0; i < 4; i++) EXPECT_STREQ(static_cast<LPCSTR>(asLines[i]), c.aszLines[i]) << i;
    }
}

TEST_F(SwitchCDStatusTest, TheRequestIsDrawnWithItsLinesAndTheExplanationCentredInItsBox) {
    StartGame();
    Start();
    Draw();
    EXPECT_EQ(Pixel(0, 0), BACKGROUND_EDGE);
    EXPECT_EQ(Pixel(198, 178), REQUEST_EDGE);
    EXPECT_EQ(Display().m_nDrawCount, 1);

    // Each of the four lines is written along its row, centred on the screen,
    // and the lines are of different lengths.
    std::vector<int> lWidths;
    for (int y : {226, 241, 255, 270}) {
        int nLeft = 640, nRight = -1;
        for (int row = y - 8; row <= y + 2; row++) {
            for (int x = 10; x < 630; x++) {
                if (Pixel(x, row) == SCREEN_BACK) continue;
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
            }
        }
        ASSERT_GE(nRight, nLeft) << y;
        EXPECT_LE(std::abs(nLeft + nRight + 1 - 640), 4) << y;
        lWidths.push_back(nRight - nLeft);
    }
    EXPECT_NE(lWidths[0], lWidths[3]);

    // The explanation wraps into as many lines as fit the box, and the block
    // of lines sits in the middle of it.
    CVidFont& cFont = Display().m_fontNormal;
    const RECT& rBox = Display().m_rTextBox;
    EXPECT_EQ(rBox.left, 35);
    EXPECT_EQ(rBox.top, 399);
    const int L = cFont.GetLineHeight(FALSE);
    const int nBoxHeight = rBox.bottom - rBox.top;
    ASSERT_GT(L, 0);
    CString sText;
    ASSERT_TRUE(m_pApp->FetchText(20704, sText));
    std::vector<CString> aLines(static_cast<size_t>(nBoxHeight / L));
    const int k = WrapText(cFont, sText, rBox.right - rBox.left, static_cast<int>(aLines.size()), aLines.data(), FALSE,
                           FALSE, FALSE);
    ASSERT_GE(k, 2);
    std::vector<int> lRows = MarkedRows(rBox, BOX_BACK);
    ASSERT_FALSE(lRows.empty());
    const int nTop = rBox.top + nBoxHeight / 2 - L * k / 2;
    EXPECT_GE(lRows.front(), nTop);
    EXPECT_LT(lRows.back(), nTop + L * k);
    // Nothing of the text lands outside the box.
    EXPECT_TRUE(MarkedRows(RECT{rBox.left, rBox.bottom, rBox.right, rBox.bottom + 10}, BOX_BACK).empty());
}

TEST_F(SwitchCDStatusTest, AtSixteenHundredThePicturesMoveAndDoubleButTheFontsDoNot) {
    StartGame(1600);
    EXPECT_EQ(Display().m_ptRequest.x, 556);
    EXPECT_EQ(Display().m_ptRequest.y, 476);
    EXPECT_EQ(Display().m_rTextBox.left, 230);
    EXPECT_EQ(Display().m_rTextBox.top, 918);
    EXPECT_EQ(Display().m_rTextBox.right - Display().m_rTextBox.left, 1138);
    EXPECT_EQ(Display().m_rTextBox.bottom - Display().m_rTextBox.top, 96);
    Start();
    Draw();
    EXPECT_EQ(Pixel(556, 476), REQUEST_EDGE);
    EXPECT_EQ(Pixel(556 + 2 * 244 - 1, 476 + 2 * 40 - 1), REQUEST_EDGE);
    EXPECT_FALSE(Display().m_fontText.m_bDoubleSize);
    EXPECT_FALSE(Display().m_fontNormal.m_bDoubleSize);
}

// A demand's prompt carries the game's three texts: the render step draws
// the first line 255 pixels left of the middle and 30 above it, the second
// (with the disc's number) from 250 left of the middle, white on blue, in
// place of the display.
TEST_F(SwitchCDStatusTest, ADemandsRequestShowsTheGamesTextsInWhiteOnBlue) {
    StartGame();
    CDimm& cDimm = m_pApp->cDimm;
    {
        CSingleLock lock(&cDimm.m_csPrompt, TRUE);
        m_pApp->GetDiscPromptTexts(cDimm.m_aPromptTexts[0], cDimm.m_aPromptTexts[1], cDimm.m_aPromptTexts[2]);
        ASSERT_STREQ(cDimm.m_aPromptTexts[0], "The game needs another disc.");
        cDimm.m_bPromptTexts = TRUE;
        cDimm.m_nPromptDisc = 1;
    }
    cDimm.m_bPromptActive = TRUE;
    m_pApp->RenderTick();
    const DWORD BLUE = Rgb(0, 0, 255);
    const DWORD WHITE = Rgb(255, 255, 255);
    EXPECT_EQ(Pixel(0, 0), BLUE);
    EXPECT_EQ(Pixel(639, 479), BLUE);
    // The lines' first and last white columns.
    auto Columns = [&](int yTop) {
        int nLeft = 640, nRight = -1;
        for (int y = yTop; y < yTop + 16; y++) {
            for (int x = 0; x < 640; x++) {
                if (Pixel(x, y) != WHITE) continue;
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
            }
        }
        return std::make_pair(nLeft, nRight);
    };
    const auto [nFirstLeft, nFirstRight] = Columns(210);
    const auto [nSecondLeft, nSecondRight] = Columns(240);
    ASSERT_GT(nFirstRight, nFirstLeft);
    ASSERT_GT(nSecondRight, nSecondLeft);
    EXPECT_GE(nFirstLeft, 65);
    EXPECT_LT(nFirstLeft, 75);
    EXPECT_GE(nSecondLeft, 70);
    EXPECT_LT(nSecondLeft, 80);
    EXPECT_NE(nFirstRight, nSecondRight) << "two texts of their own";
    EXPECT_EQ(Columns(300).second, -1) << "nothing else is written";
    cDimm.m_bPromptActive = FALSE;
}

TEST_F(SwitchCDStatusTest, ARedrawWithoutAPromptOrAShownRequestDrawsNothing) {
    StartGame();
    FillBack(0x00FF00FFu);
    Draw();  // not started
    EXPECT_EQ(Pixel(0, 0), Rgb(255, 0, 255));
    Start();
    m_pApp->cDimm.m_bPromptActive = FALSE;
    Draw();
    EXPECT_EQ(Pixel(0, 0), Rgb(255, 0, 255));
    EXPECT_TRUE(Display().m_bShown);
}

TEST_F(SwitchCDStatusTest, AMissingPictureOrTextIsLoggedAndTheRestIsDrawn) {
    StartGame(640, {"override/GTRCDREQ.MOS", "override/NORMAL.BAM"});
    Start();
    Draw();
    Draw();
    EXPECT_EQ(Pixel(0, 0), BACKGROUND_EDGE);
    EXPECT_NE(Pixel(198, 178), REQUEST_EDGE);
    std::string sLog = Log();
    EXPECT_EQ(Count(sLog, "GTRCDREQ is missing"), 1u) << sLog;
    EXPECT_EQ(Count(sLog, "NORMAL is missing"), 1u) << sLog;
    Stop();
    EXPECT_FALSE(Display().m_bShown);
}

TEST_F(SwitchCDStatusTest, TheStopLeavesThePointerToTheLoadingDisplayWhileItIsUp) {
    StartGame();
    Start();
    EXPECT_FALSE(m_pApp->m_pCursor->m_bVisible);
    m_pApp->m_cProgressBar.m_bShown = 1;
    Stop();
    EXPECT_FALSE(m_pApp->m_pCursor->m_bVisible);
    m_pApp->m_cProgressBar.m_bShown = 0;
    Start();
    Stop();
    EXPECT_TRUE(m_pApp->m_pCursor->m_bVisible);
}

}  // namespace
