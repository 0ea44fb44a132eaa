// The application's OpenGL loading: the driver-selection module's road and
// the system library's, the entries every drawing call needs, the failure
// message, and what unloading gives back.
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "WinSystem.h"
#include "glsTestDrivers.h"

namespace {

// Texts of the message boxes shown since the last clear, oldest first. It stands at file level
// because the handler is a plain function that receives no pointer to the fixture.
std::vector<std::string> g_lMessages;

// Answers every box with IDOK at once, so a failing load returns to the test instead of waiting
// for a user. A null text is stored as an empty string, because a std::string must not be built
// from a null pointer.
int RecordMessage(HWND, LPCSTR lpText, LPCSTR, UINT) {
    g_lMessages.push_back(lpText != nullptr ? lpText : "");
    return IDOK;
}

class OpenGLLoadTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        g_lMessages.clear();
        // The list is emptied before the recorder goes in, and TearDown takes the recorder out
        // first, so each test counts just its own boxes.
        SetMessageBoxHandler(RecordMessage);
        RegisterStringResource(7, "Can not open OpenGL DLL.");
        m_pApp->m_nOpenGLErrorId = 7;
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        GLTest::TearDown();
    }
    // Full path of one of the test libraries, for example "fake-gl" gives the driver folder
    // followed by "/fake-gl.so".
    static std::string FakeDriver(const char* szName) {
        return std::string(GetTestDriverFolder()) + "/" + szName + ".so";
    }
};

TEST_F(OpenGLLoadTest, WithoutTheModuleTheSystemLibraryIsLoadedEvenWithADriverConfigured) {
    SetOption("Use GLSetup", "0");
    // Driver 0 is a number the module would accept, as the next test shows, so it is "Use GLSetup"
    // alone that sends the loading to the system library.
    SetOption("GLSetup Driver", "0");
    ASSERT_TRUE(m_pApp->LoadOpenGL());
    EXPECT_NE(m_pApp->m_hOpenGLLibrary, nullptr);
    EXPECT_FALSE(m_pApp->m_bOpenGLFromDriver);
    EXPECT_FALSE(glsIsDriverLoaded());
    EXPECT_NE(glsEntry.glBegin, nullptr);
    EXPECT_NE(glsEntry.glViewport, nullptr);
    EXPECT_EQ(g_glRenderer.SwapBuffers, &SwapBuffers);
    EXPECT_TRUE(g_lMessages.empty());
    m_pApp->UnloadOpenGL();
    EXPECT_EQ(m_pApp->m_hOpenGLLibrary, nullptr);
}

TEST_F(OpenGLLoadTest, TheModuleLoadsTheConfiguredDriverAndUnloadingLeavesItLoaded) {
    SetOption("Use GLSetup", "1");
    SetOption("GLSetup Driver", "0");
    ASSERT_TRUE(m_pApp->LoadOpenGL());
    EXPECT_TRUE(m_pApp->m_bOpenGLFromDriver);
    // On the driver road this handle stays null even though OpenGL is loaded. Code that wants to
    // know whether OpenGL came up must not go by the handle alone; m_bOpenGLFromDriver tells the
    // two roads apart.
    EXPECT_EQ(m_pApp->m_hOpenGLLibrary, nullptr);
    EXPECT_TRUE(glsIsDriverLoaded());
    EXPECT_EQ(g_glRenderer.wglCreateContext, &wglCreateContext);
    m_pApp->UnloadOpenGL();
    EXPECT_TRUE(glsIsDriverLoaded());
}

TEST_F(OpenGLLoadTest, ADriverNumberBeyondTheListFallsSilentlyToTheSystemLibrary) {
    SetOption("Use GLSetup", "1");
    // Driver 0 loads in the test above, while 3 is past the end of the list. The loading still
    // succeeds, and no box appears, because falling back is not treated as an error.
    SetOption("GLSetup Driver", "3");
    ASSERT_TRUE(m_pApp->LoadOpenGL());
    EXPECT_FALSE(m_pApp->m_bOpenGLFromDriver);
    EXPECT_NE(m_pApp->m_hOpenGLLibrary, nullptr);
    EXPECT_TRUE(g_lMessages.empty());
}

TEST_F(OpenGLLoadTest, FailuresShowTheOpenGLMessageWithTheLibraryNameAndStopTheStart) {
    struct {
        const char* m_szCase;
        std::string m_sLibrary;
    } aCases[] = {
        {"no such library", "libnosuchopengl.so.1"},
        // It has every entry but glViewport: drawing would call through a null entry.
        {"an entry missing", FakeDriver("fake-gl-no-viewport")},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.m_szCase);
        // Emptied for each case, so that a count of 1 below means exactly one box for this
        // library.
        g_lMessages.clear();
        m_pApp->m_sOpenGLLibraryName = c.m_sLibrary.c_str();
        EXPECT_FALSE(m_pApp->LoadOpenGL());
        EXPECT_EQ(m_pApp->m_hOpenGLLibrary, nullptr);
        ASSERT_EQ(g_lMessages.size(), 1u);
        // The library name follows the string resource directly, with no space: the first case
        // reads "Can not open OpenGL DLL.libnosuchopengl.so.1".
        EXPECT_EQ(g_lMessages[0], "Can not open OpenGL DLL." + c.m_sLibrary);
    }
    // A library with every entry is taken.
    m_pApp->m_sOpenGLLibraryName = FakeDriver("fake-gl").c_str();
    EXPECT_TRUE(m_pApp->LoadOpenGL());
}

TEST_F(OpenGLLoadTest, ThePlatformRefusesAnOpenGLFormatToAWindowMadeBeforeTheLoading) {
    RegisterStringResource(2, "SetPixelFormat failed.");
    m_pApp->m_nSetPixelFormatErrorId = 2;
    // The window has to exist before LoadOpenGL runs, since this order is the very condition under
    // test. The loading itself succeeds and the refusal only shows up in Initialize3d, which must
    // leave neither a device context nor a rendering context behind.
    HWND hWnd = MakeWindow();
    ASSERT_TRUE(m_pApp->LoadOpenGL());
    EXPECT_FALSE(m_pApp->cVideo.Initialize3d(hWnd, 0, FALSE));
    ASSERT_EQ(g_lMessages.size(), 1u);
    EXPECT_EQ(g_lMessages[0], "SetPixelFormat failed.");
    EXPECT_EQ(m_pApp->cVideo.m_hDC3d, nullptr);
    EXPECT_EQ(m_pApp->cVideo.m_hGLRC, nullptr);
}

HGLRC NoContext(HDC) { return nullptr; }
BOOL RefuseCurrent(HDC, HGLRC) { return FALSE; }

TEST_F(OpenGLLoadTest, AContextThatCannotBeMadeOrMadeCurrentStopsTheStartWithTheMessage) {
    ASSERT_TRUE(m_pApp->LoadOpenGL());
    HWND hWnd = MakeWindow();
    // A copy of the entries as loaded. Both cases overwrite one entry of the global table, so each
    // round starts again from this copy; otherwise the second case would still carry NoContext and
    // never reach wglMakeCurrent.
    const CVidGLRenderer cLoaded = g_glRenderer;
    for (int nCase = 0; nCase < 2; nCase++) {
        SCOPED_TRACE(nCase == 0 ? "no context" : "not current");
        g_lMessages.clear();
        g_glRenderer = cLoaded;
        if (nCase == 0) g_glRenderer.wglCreateContext = NoContext;
        if (nCase == 1) g_glRenderer.wglMakeCurrent = RefuseCurrent;
        EXPECT_FALSE(m_pApp->cVideo.Initialize3d(hWnd, 0, FALSE));
        ASSERT_EQ(g_lMessages.size(), 1u);
        EXPECT_EQ(g_lMessages[0], "Can not open OpenGL DLL.");
        // In the second case a context was really created before being refused, so a null here
        // means the failure path also cleared the handle it already had.
        EXPECT_EQ(m_pApp->cVideo.m_hGLRC, nullptr);
        EXPECT_EQ(m_pApp->cVideo.m_hDC3d, nullptr);
    }
    g_glRenderer = cLoaded;
    // The same window works once the real entries are back, which shows that the two failures left
    // nothing on it that blocks a later start.
    EXPECT_TRUE(m_pApp->cVideo.Initialize3d(hWnd, 0, FALSE));
    EXPECT_NE(wglGetCurrentDC(), nullptr);
}

}  // namespace
