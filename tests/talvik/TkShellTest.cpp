// The application's life: window, threads, frame hand-over, quit and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TestApp.h"
#include "WinFiles.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinThread.h"
#include "WinWindow.h"
#include "base/TkAssert.h"

namespace {

// A screen that asks the window to close once it has seen some frames.
class CClosingScreen : public CRecordingScreen {
public:
    int m_nCloseAfter = 5;
    // UpdateScreen keeps running until the close is dealt with, so this flag limits it to one
    // WM_CLOSE and therefore one question.
    std::atomic<bool> m_bPosted{false};
    void UpdateScreen() override {
        CRecordingScreen::UpdateScreen();
        // The exchange must stay last. It sets the flag as a side effect, and placed earlier it
        // would use up the single post before enough updates and a first render had happened.
        if (m_nUpdates >= m_nCloseAfter && m_nRenders > 0 && !m_bPosted.exchange(true)) {
            PostMessageA(g_pTalvik->m_wnd.GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    }
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char szTemplate[] = "/tmp/qvshellXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sBase = szTemplate;
        SetBaseFolder(m_sBase.c_str());
        // The counter and the answer are static and outlive each test, so they are set afresh
        // here.
        s_nQuestions = 0;
        s_nAnswer = IDYES;
        SetMessageBoxHandler(AnswerBox);
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        (void)system(("rm -rf '" + m_sBase + "'").c_str());
    }
    // The handler is a plain function pointer, so this has to be static and work on static
    // members. They are atomic because the test's screens and the box may use them from different
    // threads.
    static int AnswerBox(HWND, LPCSTR, LPCSTR, UINT) {
        s_nQuestions++;
        return s_nAnswer;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before an
    // application reads it.
    void WriteIni(const std::string& sText) { std::ofstream(m_sBase + "/Talvik.ini") << sText; }

    std::string m_sBase;
    static std::atomic<int> s_nQuestions;
    static std::atomic<int> s_nAnswer;
};
std::atomic<int> ShellTest::s_nQuestions{0};
std::atomic<int> ShellTest::s_nAnswer{IDYES};

TEST_F(ShellTest, RunsFramesThenQuitsCleanlyWhenTheQuestionIsAnsweredYes) {
    CTestTalvik app;
    // Both the current and the requested mode are cleared, so the program starts in a window and
    // is not switched to full screen afterwards.
    app.m_bFullScreen = app.m_bFullScreenRequested = 0;
    CClosingScreen screen;
    app.AddScreen(&screen);
    app.m_pStartScreen = &screen;

    // Returns only after the screen has posted WM_CLOSE and the question was answered with IDYES,
    // so everything below looks at the state after shutdown.
    int nResult = app.Run(nullptr, nullptr, "", 1);

    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(s_nQuestions, 1);
    EXPECT_GE(screen.m_nUpdates, 5);
    EXPECT_GT(screen.m_nRenders, 0);
    EXPECT_TRUE(app.m_bExitRequested);
    // Null handles mean the workers were ended and let go, while m_nThreads still counts them: it
    // is not lowered when a thread ends.
    EXPECT_EQ(app.m_hResourceThread, nullptr);
    EXPECT_EQ(app.m_hTimerThread, nullptr);
    EXPECT_EQ(app.m_nThreads, 5);  // main and four workers registered
    EXPECT_TRUE(app.m_lScreens.IsEmpty());
    const auto& ev = screen.m_lEvents;
    EXPECT_EQ(ev.front(), "ThreadsStarted");
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Activated"), ev.end());
    EXPECT_EQ(ev.back(), "ShutDown");
}

TEST_F(ShellTest, AnsweringNoKeepsTheProgramRunning) {
    CTestTalvik app;
    app.m_bFullScreen = app.m_bFullScreenRequested = 0;
    class CTwiceClosingScreen : public CRecordingScreen {
    public:
        void UpdateScreen() override {
            int n = ++m_nUpdates;
            // The close at update 3 is answered with IDNO and the program goes on. The answer
            // changes at update 5, so the close at update 10 ends it, which makes two questions in
            // all.
            if (n == 3 || n == 10) PostMessageA(g_pTalvik->m_wnd.GetSafeHwnd(), WM_CLOSE, 0, 0);
            if (n == 5) s_nAnswer = IDYES;
        }
    } screen;
    s_nAnswer = IDNO;
    app.AddScreen(&screen);
    app.m_pStartScreen = &screen;
    EXPECT_EQ(app.Run(nullptr, nullptr, "", 1), 0);
    EXPECT_EQ(s_nQuestions, 2);
    EXPECT_GE(screen.m_nUpdates, 10);
}

TEST_F(ShellTest, WithoutAStartScreenTheProgramEndsAtOnce) {
    CTestTalvik app;
    app.m_bFullScreen = app.m_bFullScreenRequested = 0;
    EXPECT_EQ(app.Run(nullptr, nullptr, "", 1), 0);
    EXPECT_EQ(s_nQuestions, 0);
    // Without a start screen neither the timer nor its thread is left behind, and the closing
    // question is not asked.
    EXPECT_EQ(app.m_nTimerID, 0u);
    EXPECT_EQ(app.m_hTimerThread, nullptr);
}

TEST_F(ShellTest, FrameRateOutsideTenToSixtyBecomesThirty) {
    struct Case {
        const char* szValue;
        int nRate;
    };
    // Both limits are included: 10 and 60 are kept. A value outside is not moved to the nearest
    // limit, so 61 becomes 30 and not 60, and text that is no number ends at 30 too.
    const Case cases[] = {{"60", 60}, {"10", 10}, {"5", 30}, {"61", 30}, {"-1", 30}, {"abc", 30}, {"25", 25}};
    for (const Case& c : cases) {
        WriteIni(std::string("[Program Options]\nMaximum Frame Rate=") + c.szValue + "\n");
        CTestTalvik app;
        CRecordingScreen screen;
        app.m_pStartScreen = &screen;
        app.StartThreads();
        EXPECT_EQ(g_nFrameRate, c.nRate) << c.szValue;
        app.ShutDown(-1, nullptr, nullptr);
        // The rate is a global that outlives the application, so it is put back for the tests that
        // follow, some of which count on 30 updates per second.
        g_nFrameRate = 30;
    }
}

TEST_F(ShellTest, ShutDownRunsOnce) {
    CTestTalvik app;
    CRecordingScreen screen;
    app.AddScreen(&screen);
    app.ShutDown(-1, nullptr, nullptr);
    app.ShutDown(-1, nullptr, nullptr);
    // The second call must return without telling the screen again, since a shutdown can be asked
    // for from more than one place.
    EXPECT_EQ(std::count(screen.m_lEvents.begin(), screen.m_lEvents.end(), "ShutDown"), 1);
}

TEST(AssertionDeathTest, ReportNamesTheFileWithoutFoldersTheLineAndTheMessage) {
    // The statement runs in a child process, because a failed assertion ends the program. The
    // pattern is matched against what the child wrote to its error output.
    EXPECT_EXIT(
        {
            CTestTalvik app;
            AssertionFailed(42, "/src/talvik/TkDimm.cpp", "pRes != NULL", "Creature file not found ");
        },
        ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE),
        "An Assertion failed in TkDimm.cpp at line number 42 \n Programmer says: Creature file not found");
    // Folders are cut off at backslashes as well as at slashes, and a null message is allowed.
    EXPECT_EXIT(AssertionFailed(7, "C:\\build\\Talvik.cpp", "FALSE", nullptr),
                ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE),
                "An Assertion failed in Talvik.cpp at line number 7");
}

// Ends the child with a code of its own. If a box were shown during shutdown, the exit code would
// be 9 and the test would fail.
static int ExitWhenShown(HWND, LPCSTR, LPCSTR, UINT) { _exit(9); }

TEST(AssertionDeathTest, DuringShutdownNothingIsShown) {
    EXPECT_EXIT(
        {
            SetMessageBoxHandler(ExitWhenShown);
            CTestTalvik app;
            app.m_bExitRequested = TRUE;
            AssertionFailed(1, "x.cpp", "FALSE", "late");
        },
        ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "");
}

// The loop makes only TALVIK_MAX_THREADS calls, so the check fails on the last of them because the
// application has already registered the main thread. The expected text contains the line number
// of that check, so it must be updated whenever the check moves in its source.
TEST(AssertionDeathTest, AnEleventhThreadIsAFailedCheck) {
    EXPECT_EXIT(
        {
            CTestTalvik app;
            for (int i = 0; i < TALVIK_MAX_THREADS; i++) app.RegisterThread();
        },
        ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "Talvik at line number 676");
}

}  // namespace
