// The movies screen on the sample data: only movies marked seen, present and
// titled are listed, each line's marker its place in the list; selecting,
// playing and leaving; the connection screen's Movies button opens it.
#include <gtest/gtest.h>

#include "../game/SampleGameTestSupport.h"
#include "KestraTalvik.h"
#include "WinMessages.h"
#include "WinProfile.h"
#include "screens/KestraProjector.h"
#include "screens/VntScreenMovies.h"
#include "screens/controls/ConnectionControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Tests mark movies in the ini file first and call Open() after, because the list is built from
// the marks as they stand at that moment. The screen belongs to the application object, so its
// list is freed here before the base class tears down.
class MoviesScreenTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        Movies()->OnThreadsStarted();
        // List() and Play() reach into panel 0 unchecked, so a failed load ends the test here;
        // gtest then skips the body but still runs TearDown.
        ASSERT_TRUE(Movies()->m_cUIManager.m_bLoaded);
    }
    void TearDown() override {
        // The list is null when a test stopped before Open() or had left the screen by Escape.
        if (Movies()->m_pMovies != nullptr) Movies()->FreeMovieList();
        SampleGameTest::TearDown();
    }
    CScreenMovies* Movies() { return static_cast<CScreenMovies*>(m_pApp->GetScreen(KESTRA_SCREEN_MOVIES)); }
    CUIControlTextDisplay* List() {
        return dynamic_cast<CUIControlTextDisplay*>(Movies()->m_cUIManager.GetPanel(0)->GetControl(0));
    }
    CUIControlButton* Play() {
        return dynamic_cast<CUIControlButton*>(Movies()->m_cUIManager.GetPanel(0)->GetControl(2));
    }
    void Mark(const char* szMovie, const char* szValue) {
        WritePrivateProfileStringA("Movies", szMovie, szValue, m_pApp->GetIniFileName());
    }
    // Gives 0 if the control leaves the colour unset, for example when it has no such line.
    DWORD LineColour(LONG nLine) {
        DWORD rgb = 0;
        List()->GetStringTextColor(nLine, rgb);
        return rgb;
    }
    void Open() {
        Movies()->InitMovieList();
        m_pApp->SelectScreen(Movies());
    }
    // Feeds the key straight to the screen: it goes into the first key entry, and OnKeyDown then
    // handles it without a window message.
    void Key(BYTE nKey) {
        Movies()->m_aKeyFlags[0] = nKey;
        Movies()->OnKeyDown(1);
    }
};

TEST_F(MoviesScreenTest, OnlySeenPresentTitledMoviesAreListed) {
    // Each row but INTRO breaks just one of the listing conditions, so a count of 1 shows that
    // each condition filters by itself.
    const struct {
        const char* szMovie;
        const char* szMark;
    } aMarks[] = {
        {"KFSUNRIS", "1"},  // present, but MoviDesc gives it no title
        {"INTRO", "1"},     // present and titled: listed
        {"ENDING", "1"},    // titled, but no such movie in the data
        {"CHAPTER1", "0"},  // present and titled, but marked unseen
    };
    for (const auto& m : aMarks) Mark(m.szMovie, m.szMark);
    Open();
    ASSERT_NE(Movies()->m_pMovies, nullptr);
    ASSERT_EQ(Movies()->m_pMovies->GetCount(), 1);
    EXPECT_STREQ(static_cast<LPCSTR>(Movies()->m_pMovies->GetHead()), "INTRO");
    ASSERT_EQ(List()->GetStringCount(), 1);
    CString sLabel;
    CString sText;
    List()->GetString(0, sLabel, sText);
    EXPECT_NE(std::string(static_cast<LPCSTR>(sText)).find("The journey begins."), std::string::npos);
    EXPECT_EQ(List()->m_rgbHighlightColor, static_cast<DWORD>(CSCREENMOVIES_HOVER_COLOR));
    EXPECT_FALSE(Play()->m_bEnabled) << "nothing selected yet";
}

TEST_F(MoviesScreenTest, SelectingHighlightsAndPlayingClearsTheSelection) {
    Mark("INTRO", "1");
    Open();
    // The plain colour is read before anything is selected, to tell later that the highlight has
    // been taken off.
    const DWORD rgbText = List()->m_rgbTextColor;
    Movies()->SelectMovie(0);
    EXPECT_EQ(Movies()->m_nSelectedMovie, 0);
    EXPECT_EQ(LineColour(0), static_cast<DWORD>(CSCREENMOVIES_SELECTED_COLOR));
    EXPECT_TRUE(Play()->m_bEnabled);
    Movies()->SelectMovie(0);
    EXPECT_EQ(Movies()->m_nSelectedMovie, 0) << "the selected line again changes nothing";
    // A marker past the list selects nothing.
    Movies()->SelectMovie(5);
    // With one movie listed only marker 0 is valid, so 5 also drops the earlier selection of 0 and
    // its highlight.
    EXPECT_EQ(Movies()->m_nSelectedMovie, -1);
    EXPECT_EQ(LineColour(0), rgbText);
    // The selection was just cleared, and PlaySelectedMovie works on the current one.
    Movies()->SelectMovie(0);
    Movies()->PlaySelectedMovie();
    EXPECT_EQ(Movies()->m_nSelectedMovie, -1);
    EXPECT_EQ(LineColour(0), rgbText);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_PROJECTOR)) << "the movie plays";
}

TEST_F(MoviesScreenTest, EscapeFreesTheListAndEnteringBuildsItAfresh) {
    Mark("INTRO", "1");
    Open();
    Key(VK_ESCAPE);
    // The null pointer also matters below: a list found after the click must be a new one.
    EXPECT_EQ(Movies()->m_pMovies, nullptr);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    // The connection screen's Movies button builds the list again.
    m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION)->OnThreadsStarted();
    CUIPanel* pMain = m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION)->GetManager()->GetPanel(0);
    ASSERT_NE(pMain, nullptr);
    auto* pButton = dynamic_cast<CUIControlButtonConnectionMovies*>(pMain->GetControl(8));
    ASSERT_NE(pButton, nullptr);
    pButton->OnLButtonClick(0, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Movies());
    ASSERT_NE(Movies()->m_pMovies, nullptr);
    // INTRO's mark is still in the ini file, so the rebuilt list holds it once, not twice.
    EXPECT_EQ(Movies()->m_pMovies->GetCount(), 1);
}

}  // namespace
