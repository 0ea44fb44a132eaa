// Input-method support: the window procedure hands the input method's
// messages to it while the option is on; it keeps the composition, the
// result and the page of candidates for the text field, switches the editor
// on and off per system language, and draws its boxes on the back surface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestApp.h"
#include "TkIme.h"
#include "VideoTestSupport.h"
#include "WinIme.h"
#include "WinMessages.h"
#include "WinWindow.h"

namespace {

// Passes messages to the current application, and to the default handling while there is none.
LRESULT ImeTestWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (g_pTalvik == nullptr) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return g_pTalvik->WindowProc(hWnd, nMsg, wParam, lParam);
}

// Japanese texts in UTF-8 as SDL reports them, and in Shift-JIS.
const char* const UTF8_NIHO = "\xE3\x81\xAB\xE3\x81\xBB";
// The same text as the UTF-8 constant above it: three bytes a character there, two here. Tests put
// the UTF-8 form in and expect the Shift-JIS form back.
const char* const SJIS_NIHO = "\x82\xC9\x82\xD9";
const char* const UTF8_NIHON = "\xE6\x97\xA5\xE6\x9C\xAC";
const char* const SJIS_NIHON = "\x93\xFA\x96\x7B";
// The mode texts expected under the Japanese system language, one for each script the switch-on
// can choose.
const char* const SJIS_KATAKANA = "\x91\x53\x8A\x70\x83\x4A\x83\x5E\x83\x4A\x83\x69";
const char* const SJIS_HIRAGANA = "\x91\x53\x8A\x70\x82\xD0\x82\xE7\x82\xAA\x82\xC8";

// Gives each test a real window whose messages reach m_app, with Japanese (0x0411) as the system
// language and the option on. The input method's state is shared by the whole process, so it is
// reset both before and after a test.
class TkImeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window is made, because SDL reads the variable when its video starts; the
        // dummy driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        PlatformImeReset();
        PlatformImeSetSystemLanguage(0x0411);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ImeTestWindowProc;
        wc.lpszClassName = "ImeTestWindow";
        // The class is not unregistered in TearDown, so later tests register the same name again.
        // The result is ignored for that reason, and the window handle is what gets asserted.
        RegisterClassExA(&wc);
        m_hWnd = CreateWindowExA(0, "ImeTestWindow", "ime", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_app.SelectScreen(&m_screen);
        m_app.m_bImeActive = TRUE;
    }
    void TearDown() override {
        DestroyWindow(m_hWnd);
        PlatformImeReset();
    }
    LRESULT Send(UINT nMsg, WPARAM wParam, LPARAM lParam) { return SendMessageA(m_hWnd, nMsg, wParam, lParam); }
    // The 1 is the repeat count in the low word of lParam. The message is sent, not posted, so its
    // effect can be checked on return.
    void Key(WPARAM nKey) { Send(WM_KEYDOWN, nKey, 1); }
    // Runs what the input method posted.
    void Dispatch() {
        // The null window takes messages for every window of this thread, and the loop ends when
        // the queue is empty. Tests call this after a platform report, before they look at the
        // text it should have changed.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    DWORD Conversion() {
        HIMC hImc = ImmGetContext(m_hWnd);
        // Starts at 0, so a status call that fills in nothing reads as no mode bits set.
        DWORD dwConversion = 0, dwSentence = 0;
        ImmGetConversionStatus(hImc, &dwConversion, &dwSentence);
        ImmReleaseContext(m_hWnd, hImc);
        return dwConversion;
    }
    int KeyCalls() const {
        int n = 0;
        // rfind from position 0 is a prefix test; its result adds 1 for each "Keys" event and 0
        // for others.
        for (const std::string& s : m_screen.m_lEvents) n += s.rfind("Keys", 0) == 0;
        return n;
    }
    // A candidate list as the input method lays it out.
    static std::vector<BYTE> List(const std::vector<std::string>& lCandidates, DWORD nPageStart, DWORD nPageSize) {
        // The fixed fields come first, then one 4-byte offset per candidate, then the
        // zero-terminated texts. For c0, c1 and c2 the header is 24 + 12 = 36 bytes, the texts
        // start at 36, 39 and 42, and the whole list is 45 bytes long.
        size_t nHeader = offsetof(CANDIDATELIST, dwOffset) + 4 * lCandidates.size();
        std::vector<BYTE> a(nHeader, 0);
        // Writes by index, not through a kept pointer, because the vector may move as texts are
        // appended.
        auto put = [&a](size_t at, DWORD n) { memcpy(&a[at], &n, 4); };
        for (size_t i = 0; i < lCandidates.size(); i++) {
            // The offset must be stored before the text is appended, while the current size is
            // still the place where that text will start.
            put(offsetof(CANDIDATELIST, dwOffset) + 4 * i, static_cast<DWORD>(a.size()));
            a.insert(a.end(), lCandidates[i].begin(), lCandidates[i].end());
            a.push_back(0);
        }
        // The total size is known only once the last text is in.
        put(offsetof(CANDIDATELIST, dwSize), static_cast<DWORD>(a.size()));
        put(offsetof(CANDIDATELIST, dwCount), static_cast<DWORD>(lCandidates.size()));
        put(offsetof(CANDIDATELIST, dwPageStart), nPageStart);
        put(offsetof(CANDIDATELIST, dwPageSize), nPageSize);
        return a;
    }
    static std::vector<std::string> Names(int n) {
        std::vector<std::string> l;
        for (int i = 0; i < n; i++) l.push_back("c" + std::to_string(i));
        return l;
    }

    CTestTalvik m_app;
    CRecordingScreen m_screen;
    HWND m_hWnd = nullptr;
};

TEST_F(TkImeTest, ACandidatePageShowsItsEntriesNumberedFromOne) {
    struct Case {
        int nCount;
        DWORD nPageStart, nPageSize;
        const char* szPage;
    };
    // A page size of 0 gives five entries, so a start of 5 shows c5 to c9 out of twelve. A larger
    // page stops at the last candidate, and a start past the end gives an empty page. In the last
    // row start plus size overflows 32 bits, and the page must still be empty.
    const Case aCases[] = {{12, 5, 0, "1:c5  2:c6  3:c7  4:c8  5:c9  "},
                           {3, 0, 9, "1:c0  2:c1  3:c2  "},
                           {12, 10, 0, "1:c10  2:c11  "},
                           {3, 7, 2, ""},
                           {2, 0xFFFFFFFFu, 0xFFFFFFFFu, ""}};
    for (const Case& c : aCases) {
        std::vector<BYTE> a = List(Names(c.nCount), c.nPageStart, c.nPageSize);
        EXPECT_STREQ(static_cast<LPCSTR>(ImeFormatCandidatePage(a.data(), static_cast<DWORD>(a.size()))), c.szPage)
            << c.nCount << " from " << c.nPageStart;
    }
}

// The list is 45 bytes long, with the third text in bytes 42 to 44. Passing 44 removes just its
// zero byte, so the first two entries remain.
TEST_F(TkImeTest, ADamagedCandidateListEndsThePageWhereItStopsMakingSense) {
    std::vector<BYTE> a = List(Names(3), 0, 9);
    // Cut inside the last text: its zero byte is missing.
    EXPECT_STREQ(static_cast<LPCSTR>(ImeFormatCandidatePage(a.data(), static_cast<DWORD>(a.size()) - 1)),
                 "1:c0  2:c1  ");
    // An offset that points past the list.
    std::vector<BYTE> b = a;
    DWORD nFar = 0x10000;
    // Only the second offset is spoiled. The third entry is intact but does not appear, since the
    // page ends at the first bad entry and does not skip it.
    memcpy(&b[offsetof(CANDIDATELIST, dwOffset) + 4], &nFar, 4);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeFormatCandidatePage(b.data(), static_cast<DWORD>(b.size()))), "1:c0  ");
    // A count larger than the offsets the bytes hold.
    std::vector<BYTE> c = List(Names(1), 0, 9);
    DWORD nCount = 1000;
    // One candidate makes a list of 28 + 3 = 31 bytes. A second offset would occupy bytes 28 to
    // 31, one past the end, so the page stops after c0 despite the count of 1000.
    memcpy(&c[offsetof(CANDIDATELIST, dwCount)], &nCount, 4);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeFormatCandidatePage(c.data(), static_cast<DWORD>(c.size()))), "1:c0  ");
    // Shorter than a header.
    EXPECT_STREQ(static_cast<LPCSTR>(ImeFormatCandidatePage(a.data(), 10)), "");
    // A null list gives an empty page even when the size claims 100 bytes.
    EXPECT_STREQ(static_cast<LPCSTR>(ImeFormatCandidatePage(nullptr, 100)), "");
}

TEST_F(TkImeTest, CandidatesReportedByTheInputMethodArePagedForTheTextField) {
    std::vector<std::string> l = Names(12);
    std::vector<const char*> lText;
    // These pointers refer to the strings in l, which must stay unchanged while they are in use.
    for (const std::string& s : l) lText.push_back(s.c_str());
    PlatformImeReportCandidates(m_hWnd, lText.data(), 12, 0, 5, 0);
    Dispatch();
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCandidateString()), "1:c5  2:c6  3:c7  4:c8  5:c9  ");
    PlatformImeReportCandidates(m_hWnd, lText.data(), 12, 0, 10, 0);
    Dispatch();
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCandidateString()), "1:c10  2:c11  ");
    // Closing the list has to clear the stored page, or the field would go on showing c10 and c11.
    PlatformImeCloseCandidates(m_hWnd);
    Dispatch();
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCandidateString()), "");
    EXPECT_EQ(ImeNotify(m_hWnd, 0x0F, 0), 0);
    EXPECT_EQ(ImeNotify(m_hWnd, IMN_SETOPENSTATUS, 0), 1);
}

TEST_F(TkImeTest, F3SwitchesOnAndAComposedResultReachesTheFocusedField) {
    Key(VK_F3);
    EXPECT_TRUE(g_bImeOn);
    // Comparing the masked value with the whole mask requires all three bits and ignores any
    // others that are set.
    const DWORD dwOn = IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE;
    EXPECT_EQ(Conversion() & dwOn, dwOn);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(m_hWnd)), SJIS_KATAKANA);

    PlatformImeOnEditing(m_hWnd, UTF8_NIHO, 2);
    Dispatch();
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), SJIS_NIHO);
    // Text still being composed is shown, but the field gets no key for it; the key comes with the
    // result.
    EXPECT_EQ(KeyCalls(), 0);

    ASSERT_TRUE(PlatformImeOnTextInput(m_hWnd, UTF8_NIHON));
    Dispatch();
    // The result came with its clauses: the field is given a key at once and
    // the composition is over.
    EXPECT_EQ(KeyCalls(), 1);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), "");
    EXPECT_STREQ(static_cast<LPCSTR>(ImeTakeResultString()), SJIS_NIHON);
    // Taking the result also empties it, so the same text cannot be entered twice.
    EXPECT_STREQ(static_cast<LPCSTR>(ImeTakeResultString()), "");

    Key(VK_ESCAPE);
    EXPECT_FALSE(g_bImeOn);
    EXPECT_EQ(Conversion() & IME_CMODE_NATIVE, 0u);
    EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(m_hWnd)));
}

// Calls ImeComposition directly with chosen flags, to separate the steps that a dispatched message
// would run together.
TEST_F(TkImeTest, AResultWithoutClausesWaitsAndAnEmptyCompositionChangesNothing) {
    ImeTurnOn(m_hWnd);
    PlatformImeOnEditing(m_hWnd, UTF8_NIHO, 2);
    ImeComposition(m_hWnd, 0, GCS_COMPSTR);
    PlatformImeOnTextInput(m_hWnd, UTF8_NIHON);
    // The input method's composition is empty now; asking for it keeps ours.
    ImeComposition(m_hWnd, 0, GCS_COMPSTR);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), SJIS_NIHO);
    // With the result flag alone, the result is stored but nothing is finished: the composition
    // stays and no key is sent. The dispatched case in the F3 test does both.
    ImeComposition(m_hWnd, 0, GCS_RESULTSTR);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), SJIS_NIHO);
    EXPECT_EQ(KeyCalls(), 0);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeTakeResultString()), SJIS_NIHON);
    // An abandoned composition leaves nothing to show.
    ImeEndComposition(m_hWnd);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), "");
}

TEST_F(TkImeTest, JapaneseSwitchOnsAlternateKatakanaAndHiragana) {
    const char* aszModes[] = {SJIS_KATAKANA, SJIS_HIRAGANA, SJIS_KATAKANA};
    // There is no switch-off between the rounds. Each switch-on flips the script, so the third
    // text equals the first.
    for (const char* szMode : aszModes) {
        ImeTurnOn(m_hWnd);
        EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(m_hWnd)), szMode);
        EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(m_hWnd)));
    }
    ImeTurnOff(m_hWnd);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(m_hWnd)), SJIS_HIRAGANA);  // native mode is off
}

TEST_F(TkImeTest, ChineseSwitchOnsMoveToTheInputMethodLayoutAndBack) {
    PlatformImeSetSystemLanguage(0x0804);
    // Remembered before the first switch-on, as the layout that the switch-off has to bring back.
    HKL hklPlain = GetKeyboardLayout(0);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(m_hWnd)), "En");
    ImeTurnOn(m_hWnd);
    EXPECT_EQ(g_hklSaved.load(), hklPlain);
    EXPECT_NE(GetKeyboardLayout(0), hklPlain);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(m_hWnd)), "IME");
    ImeTurnOn(m_hWnd);  // a second switch-on stays on the input method
    EXPECT_NE(GetKeyboardLayout(0), hklPlain);
    // Returning to the plain layout after two switch-ons shows that the second did not make the
    // input method's layout the one to go back to.
    ImeTurnOff(m_hWnd);
    EXPECT_EQ(GetKeyboardLayout(0), hklPlain);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(m_hWnd)), "En");
    // Under this language the mode text is empty, not "En" as it is for Chinese with the input
    // method off.
    PlatformImeSetSystemLanguage(0x0409);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(m_hWnd)), "");
}

TEST_F(TkImeTest, TheKeysThatSwitchOffDependOnTheSystem) {
    struct Case {
        LANGID nLanguage;
        WPARAM nKey;
        BOOL bStaysOn;
    };
    // Return switches off under 0x0412 but not under 0x0411. F4 and Escape switch off in the rows
    // that try them, and an ordinary letter leaves the state alone.
    const Case aCases[] = {{0x0412, VK_RETURN, FALSE},
                           {0x0411, VK_RETURN, TRUE},
                           {0x0411, VK_F4, FALSE},
                           {0x0409, VK_ESCAPE, FALSE},
                           {0x0409, 'A', TRUE}};
    for (const Case& c : aCases) {
        PlatformImeSetSystemLanguage(c.nLanguage);
        Key(VK_F3);
        ASSERT_TRUE(g_bImeOn);
        Key(c.nKey);
        EXPECT_EQ(g_bImeOn.load(), c.bStaysOn) << std::hex << c.nLanguage << " " << c.nKey;
        // Rows that stay on would otherwise carry that state into the next row, whose F3 would
        // then prove nothing.
        ImeTurnOff(m_hWnd);
    }
}

TEST_F(TkImeTest, WithoutTheOptionTheMessagesGoToTheDefaultHandling) {
    m_app.m_bImeActive = FALSE;
    Key(VK_F3);  // switches on in any case
    EXPECT_TRUE(g_bImeOn);
    PlatformImeOnEditing(m_hWnd, UTF8_NIHO, 2);
    Dispatch();
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), "");
    // The platform still holds the composition that was passed over above. With the option back
    // on, one composition message is enough to fetch it, with no new editing.
    m_app.m_bImeActive = TRUE;
    EXPECT_EQ(Send(WM_IME_SETCONTEXT, 1, 0), 0);
    Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), SJIS_NIHO);
    // A key the input method processes is taken like a composition message.
    PlatformImeOnEditing(m_hWnd, UTF8_NIHON, 2);
    // Here lParam carries composition flags in place of the usual key data. Dispatch is not called
    // after the edit, so the new text arrives through this key alone.
    Send(WM_KEYDOWN, VK_PROCESSKEY, GCS_COMPSTR);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetCompositionString()), SJIS_NIHON);
}

// A null window has no input context. Neither switch may change the flag in that case: it stays
// off after a failed switch-on and on after a failed switch-off.
TEST_F(TkImeTest, WithoutAnInputContextNothingSwitches) {
    ImeTurnOn(nullptr);
    EXPECT_FALSE(g_bImeOn);
    EXPECT_EQ(Conversion(), 0u);
    EXPECT_STREQ(static_cast<LPCSTR>(ImeGetModeText(nullptr)), "");
    ImeTurnOn(m_hWnd);
    ImeTurnOff(nullptr);
    EXPECT_TRUE(g_bImeOn);
}

// The fixture's screen was given no video mode, and both calls report that as -1.
TEST_F(TkImeTest, TheBoxesNeedAVideoMode) {
    RECT r = {0, 0, 40, 12};
    EXPECT_EQ(ImeDrawTextBox("abc", r), -1);
    EXPECT_EQ(ImeGetTextWidth("abc"), -1);
}

// A separate fixture, because the boxes need a real video mode and surfaces whose pixels can be
// read back.
class TkImeBoxTest : public VideoTest {};

TEST_F(TkImeBoxTest, ABoxIsFilledGreyOnTheBackSurfaceAndClippedToIt) {
    OfferDepth(AllDepths()[3]);
    CVidVnt* pMode = BringUp(FALSE);
    ASSERT_NE(pMode, nullptr);
    CRecordingScreen screen;
    screen.m_pVidMode = pMode;
    m_pApp->m_pActiveScreen = &screen;
    // Cleared to 0 first, so that any grey found afterwards comes from the box.
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0));
    // Clipping leaves columns 300 to 319 and rows 230 to 239. The checks take both corners of that
    // area and the pixel just left of it, which must still be 0.
    RECT r = {300, 230, 340, 250};  // reaches past the 320x240 screen
    EXPECT_EQ(ImeDrawTextBox("abc", r), 1);
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 300, 230), 0xB4B4B4u);
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 319, 239), 0xB4B4B4u);
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 299, 230), 0u);
    // With a video mode but no font the width is 0, unlike the -1 returned without a mode.
    EXPECT_EQ(ImeGetTextWidth("abc"), 0);  // no font given yet
    // The local screen ends with this body, so the application's pointer to it is cleared first.
    m_pApp->m_pActiveScreen = nullptr;
}

}  // namespace
