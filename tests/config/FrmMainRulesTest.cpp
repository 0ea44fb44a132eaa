// The rules between the main form's controls, driven as the user would.
#include "ConfigFixture.h"

#include "Edit.h"
#include "Label.h"
#include "Memo.h"
#include "PageControl.h"
#include "TrackBar.h"
#include "UpDown.h"

namespace {

// Checks how the form's controls act on one another by moving sliders, clicking boxes and shifting
// the focus, then reading the other controls. Each test gets its own form from the fixture's
// Form(), and the fixture's message handler answers and records any question. Edit boxes are
// judged when they lose the focus, so these tests move it to another control after typing.
TEST_F(CConfigFolder, LockedSystemSlidersMoveTogetherWithTheirPresets) {
    CFrmMain& form = Form();
    ASSERT_TRUE(form.m_pCbSystemLock->IsChecked());
    form.m_pTbSystemGeneral->SetPosition(6);
    EXPECT_EQ(form.m_pTbSystemGraphics->GetPosition(), 6);
    EXPECT_EQ(form.m_pTbSystemAudio->GetPosition(), 6);
    EXPECT_EQ(form.m_pEbPathNodes->GetText(), "8000");
    EXPECT_EQ(form.m_pLNumAIUpdates->GetCaption(), "20");
    EXPECT_EQ(form.m_pUdTilePreCache->GetPosition(), 0);
    EXPECT_TRUE(form.m_pRbRes640->IsChecked());
    EXPECT_TRUE(form.m_pCbSpriteMirror->IsChecked());
    EXPECT_FALSE(form.m_pCbTransBlts->IsChecked());
    EXPECT_FALSE(form.m_pCbFootsteps->IsChecked());
    EXPECT_FALSE(form.m_pCbAmbientSounds->IsChecked());
    // The summary was rebuilt after all three.
    const std::vector<std::string>& lines = form.m_pMSystemInfo->GetLines();
    // An ASSERT, because the lines below index into the vector and must not run on a shorter one.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1], "*Frame Rate = 20");
    EXPECT_EQ(lines[5], "*Resolution = 640 x 480");
    EXPECT_EQ(lines[6], "*Sprite Mirroring = msgOn");
    EXPECT_EQ(lines[11], "*Tile Pre-Cache = 0%");
    EXPECT_EQ(lines[16], "*Footstep Sounds = msgOff");
}

TEST_F(CConfigFolder, UnlockedSliderMovesAlone) {
    // Has to be written before Form() builds the form, which then starts with the lock off.
    WriteFile("quorvel.ini", "[Config]\nLock=0\n");
    CFrmMain& form = Form();
    // Position 4 lies between the presets: ambient sounds are on and footsteps off, while at 6 the
    // test above finds both off.
    form.m_pTbSystemAudio->SetPosition(4);
    EXPECT_EQ(form.m_pTbSystemGeneral->GetPosition(), 3);
    EXPECT_TRUE(form.m_pCbAmbientSounds->IsChecked());
    EXPECT_FALSE(form.m_pCbFootsteps->IsChecked());
}

// Follows three clicks: refused, accepted without a question, and switched off again. The question
// comes once per form even when the answer was No.
TEST_F(CConfigFolder, HardestModeAsksOnceAndLocksTheSlider) {
    CFrmMain& form = Form();
    m_lAnswers = {MODAL_RESULT_NO};
    form.m_pCbDiffNightmare->Click();
    EXPECT_FALSE(form.m_pCbDiffNightmare->IsChecked());
    EXPECT_TRUE(form.m_pTbDifficulty->IsEnabled());
    ASSERT_EQ(m_lMessages.size(), 1u);
    EXPECT_EQ(m_lMessages[0], "msgNightmareConfirm");

    form.m_pCbDiffNightmare->Click();
    // The count is still 1, so the second click asked nothing; with the answer queue empty, a
    // question would have been answered No and the box left clear.
    EXPECT_EQ(m_lMessages.size(), 1u);
    EXPECT_TRUE(form.m_pCbDiffNightmare->IsChecked());
    EXPECT_EQ(form.m_pTbDifficulty->GetPosition(), 1);
    EXPECT_FALSE(form.m_pTbDifficulty->IsEnabled());

    form.m_pCbDiffNightmare->Click();
    // Switching the mode off moves the slider from 1 to 3 and frees it again.
    EXPECT_EQ(form.m_pTbDifficulty->GetPosition(), 3);
    EXPECT_TRUE(form.m_pTbDifficulty->IsEnabled());
}

TEST_F(CConfigFolder, PathNodesBoxIsClampedWhenLeft) {
    CFrmMain& form = Form();
    struct {
        const char* pszTyped;
        // Numbers are held between 4000 and 400000, so 5 becomes 4000 and 999999 becomes 400000.
        // An empty box and a lone minus sign end as 32000, the value in the box before typing.
        const char* pszShown;
    } const cases[] = {{"5", "4000"}, {"999999", "400000"}, {"12345", "12345"}, {"", "32000"}, {"-", "32000"}};
    for (const auto& c : cases) {
        // Puts every case on the same starting value, since the box otherwise keeps the result of
        // the case before.
        form.m_pEbPathNodes->SetText("32000");
        form.m_pEbPathNodes->SetFocus();
        form.m_pEbPathNodes->SetText(c.pszTyped);
        form.m_pCbCheats->SetFocus();
        EXPECT_EQ(form.m_pEbPathNodes->GetText(), c.pszShown) << c.pszTyped;
    }
}

TEST_F(CConfigFolder, PathNodesArrowsStepByTenHundreds) {
    CFrmMain& form = Form();
    // The focus is put elsewhere first, so that the last check shows the arrow click itself
    // brought it to the edit box.
    form.m_pCbCheats->SetFocus();
    form.m_pUdPathNodes->ClickArrow(true);
    EXPECT_EQ(form.m_pEbPathNodes->GetText(), "33000");
    EXPECT_TRUE(form.m_pEbPathNodes->IsFocused());
}

// Leaves the box three times: 150 warns, 120 passes silently because the warning is spent, and 50
// is raised to the minimum of 100.
TEST_F(CConfigFolder, SmallCacheWarnsOnlyOnTheFirstExit) {
    CFrmMain& form = Form();
    form.m_pEbCache->SetFocus();
    form.m_pEbCache->SetText("150");
    form.m_pCbCheats->SetFocus();
    ASSERT_EQ(m_lMessages.size(), 1u);
    EXPECT_EQ(m_lMessages[0], "msgCacheSize");
    form.m_pEbCache->SetFocus();
    form.m_pEbCache->SetText("120");
    form.m_pCbCheats->SetFocus();
    EXPECT_EQ(m_lMessages.size(), 1u);
    form.m_pEbCache->SetFocus();
    form.m_pEbCache->SetText("50");
    form.m_pCbCheats->SetFocus();
    EXPECT_EQ(form.m_pEbCache->GetText(), "100");
}

// The counterpart of the test above: leaving the box once with its starting value uses up the only
// check, so 120 no longer warns, although 150 did on a first exit.
TEST_F(CConfigFolder, LargeCacheOnTheFirstExitNeverWarns) {
    CFrmMain& form = Form();
    form.m_pEbCache->SetFocus();
    form.m_pCbCheats->SetFocus();
    form.m_pEbCache->SetFocus();
    form.m_pEbCache->SetText("120");
    form.m_pCbCheats->SetFocus();
    EXPECT_TRUE(m_lMessages.empty());
}

TEST_F(CConfigFolder, SmoothSoundNeedsAConfirmation) {
    CFrmMain& form = Form();
    // No answer is queued, so the fixture says No and the box stays clear.
    form.m_pCbNTSmoothSound->Click();
    EXPECT_FALSE(form.m_pCbNTSmoothSound->IsChecked());
    m_lAnswers = {MODAL_RESULT_YES};
    form.m_pCbNTSmoothSound->Click();
    EXPECT_TRUE(form.m_pCbNTSmoothSound->IsChecked());
    // Two entries show that this question is asked at each attempt, unlike the one for the hardest
    // mode.
    EXPECT_EQ(m_lMessages, (std::vector<std::string>{"msgWinNTSound", "msgWinNTSound"}));
}

TEST_F(CConfigFolder, ColourDepthDecidesTheSoftwareBlitBoxes) {
    CFrmMain& form = Form();
    form.m_pCbSoftBlt->Click();
    form.m_pRbColor24bit->Click();
    EXPECT_FALSE(form.m_pCbSoftBlt->IsEnabled());
    // Going to 24 bits also clears the tick, not just the enabled state. After the return to 16
    // bits only the enabled state is checked.
    EXPECT_FALSE(form.m_pCbSoftBlt->IsChecked());
    form.m_pRbColor16bit->Click();
    EXPECT_TRUE(form.m_pCbSoftBlt->IsEnabled());
}

TEST_F(CConfigFolder, PageChangeEmptiesTheInfoBox) {
    CFrmMain& form = Form();
    // Text is put in first, so that the empty box afterwards can only come from the page change.
    form.m_pMInfo->SetText("something");
    form.m_pPcMain->ClickTab(form.m_pTsGraphics);
    EXPECT_EQ(form.m_pMInfo->GetText(), "");
    EXPECT_EQ(form.m_pPcMain->GetActivePage(), form.m_pTsGraphics);
}

}  // namespace
