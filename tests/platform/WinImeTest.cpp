// The input context over SDL's text input: compositions and committed text
// become WM_IME_ messages while the context composes, texts come out in the
// system's code page, candidate lists reported by a test come out in the
// system's layout, and the two keyboard layouts switch.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WinIme.h"
#include "WinMessages.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"
#include "WinWindowTestSupport.h"

namespace {

// Every test starts with the input method state reset, Japanese (0x0411) as the system language
// and m_hImc taken for the fixture's window. Tests push SDL events or call the PlatformIme
// functions directly, then compare the messages that Pumped collects and the strings read back
// through m_hImc.
class WinImeTest : public CWindowFixture {
protected:
    // The base fixture has to run first because the context is taken from its m_hWnd. The language
    // is set after the reset, so it holds whatever the reset does to it.
    void SetUp() override {
        CWindowFixture::SetUp();
        PlatformImeReset();
        PlatformImeSetSystemLanguage(0x0411);
        m_hImc = ImmGetContext(m_hWnd);
        ASSERT_NE(nullptr, m_hImc);
    }
    // Runs in the reverse order of SetUp. It also runs after the test that destroys m_hWnd itself,
    // so the release has to cope with a window that is already gone.
    void TearDown() override {
        ImmReleaseContext(m_hWnd, m_hImc);
        PlatformImeReset();
        CWindowFixture::TearDown();
    }

    Uint32 SdlId() { return SDL_GetWindowID(PlatformGetSdlWindow(m_hWnd)); }
    // nStart is the caret in characters, not bytes: 1 stands after the first kana, which takes
    // three UTF-8 bytes. The event starts zeroed and the copy stops one byte short of the buffer,
    // so the text stays terminated. A failed ASSERT leaves only this helper, not the calling test.
    void PushEditing(const char* szText, int nStart) {
        SDL_Event ev = {};
        ev.type = SDL_TEXTEDITING;
        ev.edit.windowID = SdlId();
        strncpy(ev.edit.text, szText, sizeof(ev.edit.text) - 1);
        ev.edit.start = nStart;
        ev.edit.length = 0;
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }
    void PushText(const char* szText) {
        SDL_Event ev = {};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = SdlId();
        strncpy(ev.text.text, szText, sizeof(ev.text.text) - 1);
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }
    // Native conversion mode is what makes the context compose. A test that skips this call gets
    // plain characters and no composition messages.
    void Compose() { ASSERT_TRUE(ImmSetConversionStatus(m_hImc, IME_CMODE_NATIVE, 0)); }
    // The IME and character messages the pump produced, in order.
    std::vector<MSG> Pumped() {
        std::vector<MSG> lMatching;
        for (const MSG& msg : DispatchAll()) {
            // The three composition messages are numbered in a row, 0x10D start, 0x10E end and
            // 0x10F composition, so this range takes in WM_IME_ENDCOMPOSITION as well.
            bool bIme = msg.message >= WM_IME_STARTCOMPOSITION && msg.message <= WM_IME_COMPOSITION;
            if (bIme || msg.message == WM_CHAR || msg.message == WM_IME_NOTIFY) lMatching.push_back(msg);
        }
        return lMatching;
    }
    // Asks for the length in bytes with a null buffer first, then reads exactly that many. An
    // empty part (0) and an error (negative) both come back as an empty string, so tests that must
    // tell them apart call ImmGetCompositionStringA themselves.
    std::string Part(DWORD dwPart) {
        LONG n = ImmGetCompositionStringA(m_hImc, dwPart, nullptr, 0);
        if (n <= 0) return std::string();
        std::string s(static_cast<size_t>(n), '\0');
        EXPECT_EQ(n, ImmGetCompositionStringA(m_hImc, dwPart, &s[0], static_cast<DWORD>(n)));
        return s;
    }

    HIMC m_hImc = nullptr;
};

TEST_F(WinImeTest, ACompositionAndItsResultBecomeInputMethodMessagesInTheSystemCodePage) {
    Compose();
    PushEditing("\xE3\x81\xAB\xE3\x81\xBB", 1);  // "niho" in hiragana, caret after the first
    std::vector<MSG> lFirst = Pumped();
    ASSERT_EQ(2u, lFirst.size());
    EXPECT_EQ(static_cast<UINT>(WM_IME_STARTCOMPOSITION), lFirst[0].message);
    EXPECT_EQ(static_cast<UINT>(WM_IME_COMPOSITION), lFirst[1].message);
    EXPECT_EQ(GCS_COMPSTR | GCS_CURSORPOS, lFirst[1].lParam);
    EXPECT_EQ("\x82\xC9\x82\xD9", Part(GCS_COMPSTR));
    // For the cursor the return value is the position itself, not a length. It counts code page
    // bytes: one kana before the caret is two bytes in Shift-JIS, hence 2.
    EXPECT_EQ(2, ImmGetCompositionStringA(m_hImc, GCS_CURSORPOS, nullptr, 0));

    PushText("\xE6\x97\xA5\xE6\x9C\xAC");  // "Japan", committed
    std::vector<MSG> lSecond = Pumped();
    // Committing sends the result first and the end second, so a window can still read the result
    // string while it handles the composition message.
    ASSERT_EQ(2u, lSecond.size());
    EXPECT_EQ(static_cast<UINT>(WM_IME_COMPOSITION), lSecond[0].message);
    EXPECT_EQ(GCS_RESULTSTR | GCS_RESULTCLAUSE, lSecond[0].lParam);
    EXPECT_EQ(static_cast<UINT>(WM_IME_ENDCOMPOSITION), lSecond[1].message);
    EXPECT_EQ("\x93\xFA\x96\x7B", Part(GCS_RESULTSTR));
    EXPECT_EQ("", Part(GCS_COMPSTR));
    // The 99s cannot be mistaken for a clause boundary, so a call that writes nothing is noticed.
    DWORD aClause[2] = {99, 99};
    // Two DWORDs make 8 bytes. They are the boundaries of a single clause, 0 to 4, which covers
    // the two characters of two bytes each.
    EXPECT_EQ(8, ImmGetCompositionStringA(m_hImc, GCS_RESULTCLAUSE, aClause, sizeof(aClause)));
    EXPECT_EQ(0u, aClause[0]);
    EXPECT_EQ(4u, aClause[1]);
}

TEST_F(WinImeTest, WithoutCompositionTextStaysCharacters) {
    // The context does not compose: editing is ignored, text is plain.
    PushEditing("\xE3\x81\xAB", 1);
    PushText("a");
    std::vector<MSG> lPlain = Pumped();
    ASSERT_EQ(1u, lPlain.size());
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), lPlain[0].message);
    // Composing, a plain key typed while nothing is composed is a character too.
    Compose();
    PushText("b");
    std::vector<MSG> lComposing = Pumped();
    ASSERT_EQ(1u, lComposing.size());
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), lComposing[0].message);
    EXPECT_EQ(static_cast<WPARAM>('b'), lComposing[0].wParam);
}

TEST_F(WinImeTest, AnAbandonedCompositionEnds) {
    Compose();
    PushEditing("\xE3\x81\xAB", 1);
    Pumped();
    // While a composition is open, an editing event with empty text means that it was dropped. The
    // window gets one more composition message and then the end, with no result in between.
    PushEditing("", 0);
    std::vector<MSG> l = Pumped();
    ASSERT_EQ(2u, l.size());
    EXPECT_EQ(static_cast<UINT>(WM_IME_COMPOSITION), l[0].message);
    EXPECT_EQ(static_cast<UINT>(WM_IME_ENDCOMPOSITION), l[1].message);
    EXPECT_EQ(0, ImmGetCompositionStringA(m_hImc, GCS_COMPSTR, nullptr, 0));
}

TEST_F(WinImeTest, CharactersTheCodePageLacksBecomeQuestionMarks) {
    struct Case {
        LANGID nLanguage;
        const char* szUtf8;
        const char* szExpected;
    };
    // Expected bytes are those of the language's code page. In the first row five UTF-8 bytes
    // become two: 0xE9 and one question mark for the whole euro sign. In the last row 0xFF and the
    // cut-off pair 0xE3 0x81 give three marks, because a broken sequence is not counted as one
    // character.
    const Case aCases[] = {{0x0409, "\xC3\xA9\xE2\x82\xAC", "\xE9?"},      // e-acute fits, the euro does not
                           {0x0411, "\xC3\xA9\xE3\x81\xAB", "?\x82\xC9"},  // Shift-JIS has no e-acute
                           {0x0412, "\xEA\xB0\x80", "\xB0\xA1"},           // a Hangul syllable
                           {0x0804, "\xE4\xB8\xAD", "\xD6\xD0"},           // a Chinese character
                           {0x0411, "\xFF\xE3\x81", "???"}};               // each malformed byte
    Compose();
    for (const Case& c : aCases) {
        PlatformImeSetSystemLanguage(c.nLanguage);
        // Called directly instead of through the event queue, so the conversion runs under the
        // language set on the line before.
        PlatformImeOnEditing(m_hWnd, c.szUtf8, 0);
        EXPECT_EQ(c.szExpected, Part(GCS_COMPSTR)) << std::hex << c.nLanguage;
        // Ends the composition, so the next language starts from an empty one.
        PlatformImeOnEditing(m_hWnd, "", 0);
    }
}

TEST_F(WinImeTest, AReportedCandidateListIsHandedOutWhole) {
    const char* aszCandidates[3] = {"\xE6\x97\xA5", "\xE4\xBA\x8C", "ab"};
    PlatformImeReportCandidates(m_hWnd, aszCandidates, 3, 1, 0, 9);
    // A second report while the list is open arrives as a change, not as another open.
    PlatformImeReportCandidates(m_hWnd, aszCandidates, 2, 0, 0, 9);
    PlatformImeCloseCandidates(m_hWnd);
    std::vector<MSG> l = Pumped();
    ASSERT_EQ(3u, l.size());
    const WPARAM aCommands[3] = {IMN_OPENCANDIDATE, IMN_CHANGECANDIDATE, IMN_CLOSECANDIDATE};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(static_cast<UINT>(WM_IME_NOTIFY), l[i].message);
        EXPECT_EQ(aCommands[i], l[i].wParam);
        // lParam is a bit mask of the lists concerned; bit 0 stands for list 0.
        EXPECT_EQ(1, l[i].lParam);
    }
    EXPECT_EQ(0u, ImmGetCandidateListA(m_hImc, 0, nullptr, 0));

    // With no window named there is nobody to notify, yet the list can still be read through
    // m_hImc.
    PlatformImeReportCandidates(nullptr, aszCandidates, 3, 1, 0, 9);
    DWORD nSize = ImmGetCandidateListA(m_hImc, 0, nullptr, 0);
    ASSERT_GT(nSize, sizeof(CANDIDATELIST));
    EXPECT_EQ(0u, ImmGetCandidateListA(m_hImc, 1, nullptr, 0));
    std::vector<BYTE> aList(nSize);
    // A buffer one byte too small is refused with 0 instead of being filled in part.
    EXPECT_EQ(0u, ImmGetCandidateListA(m_hImc, 0, reinterpret_cast<CANDIDATELIST*>(aList.data()), nSize - 1));
    ASSERT_EQ(nSize, ImmGetCandidateListA(m_hImc, 0, reinterpret_cast<CANDIDATELIST*>(aList.data()), nSize));
    const CANDIDATELIST* pList = reinterpret_cast<const CANDIDATELIST*>(aList.data());
    EXPECT_EQ(nSize, pList->dwSize);
    EXPECT_EQ(3u, pList->dwCount);
    EXPECT_EQ(1u, pList->dwSelection);
    EXPECT_EQ(9u, pList->dwPageSize);
    // Each offset counts bytes from the start of the structure. CANDIDATELIST declares only one
    // dwOffset entry and the others follow it in the same buffer, so they are read through a plain
    // pointer.
    const DWORD* pOffsets = reinterpret_cast<const DWORD*>(aList.data() + offsetof(CANDIDATELIST, dwOffset));
    EXPECT_STREQ("\x93\xFA", reinterpret_cast<const char*>(aList.data() + pOffsets[0]));
    EXPECT_STREQ("ab", reinterpret_cast<const char*>(aList.data() + pOffsets[2]));
}

TEST_F(WinImeTest, TheTwoLayoutsSwitchAndOnlyTheInputMethodHasAName) {
    HKL hklPlain = GetKeyboardLayout(0);
    HKL hklPrevious = ActivateKeyboardLayout(HKL_NEXT, 0);
    EXPECT_EQ(hklPlain, hklPrevious);
    HKL hklIme = GetKeyboardLayout(0);
    EXPECT_NE(hklPlain, hklIme);
    char szName[8] = "xxxxxxx";
    EXPECT_EQ(3u, ImmGetDescriptionA(hklIme, szName, sizeof(szName)));
    EXPECT_STREQ("IME", szName);
    // The count leaves out the terminator: a buffer of 3 holds "IM" and the closing zero, and 2 is
    // returned.
    EXPECT_EQ(2u, ImmGetDescriptionA(hklIme, szName, 3));
    EXPECT_STREQ("IM", szName);
    EXPECT_EQ(0u, ImmGetDescriptionA(hklPlain, szName, sizeof(szName)));
    // Activation returns the layout that was active before, and this call also puts the plain one
    // back. A handle that is neither of the two changes nothing visible here and returns null.
    EXPECT_EQ(hklIme, ActivateKeyboardLayout(hklPlain, KLF_REORDER));
    EXPECT_EQ(hklPlain, GetKeyboardLayout(0));
    EXPECT_EQ(nullptr, ActivateKeyboardLayout(reinterpret_cast<HKL>(static_cast<uintptr_t>(0x12345678)), 0));
}

TEST_F(WinImeTest, TheSystemLanguageComesFromTheLocaleUnlessSet) {
    // Zero drops the language that SetUp forced, so the locale decides again.
    PlatformImeSetSystemLanguage(0);
    struct Case {
        const char* szLocale;
        LANGID nLanguage;
    };
    const Case aCases[] = {{"ja_JP.UTF-8", 0x0411},
                           {"ko_KR.UTF-8", 0x0412},
                           {"zh_TW.UTF-8", 0x0404},
                           {"zh_CN.UTF-8", 0x0804},
                           {"de_DE.UTF-8", 0x0409}};
    for (const Case& c : aCases) {
        // The locale must be read anew on each call; a value kept from the first pass would fail
        // from the second row on. German has no entry of its own and gives US English, 0x0409.
        setenv("LC_ALL", c.szLocale, 1);
        EXPECT_EQ(c.nLanguage, GetSystemDefaultLangID()) << c.szLocale;
    }
    // LC_ALL still says de_DE here, so getting 0x0412 shows that a language set explicitly wins
    // over the locale.
    PlatformImeSetSystemLanguage(0x0412);
    EXPECT_EQ(0x0412, GetSystemDefaultLangID());
    // The environment belongs to the whole process, so the variable must not stay set for later
    // tests.
    unsetenv("LC_ALL");
}

TEST_F(WinImeTest, WithoutAContextNothingIsReadOrChanged) {
    EXPECT_EQ(nullptr, ImmGetContext(nullptr));
    EXPECT_EQ(IMM_ERROR_GENERAL, ImmGetCompositionStringA(nullptr, GCS_COMPSTR, nullptr, 0));
    EXPECT_FALSE(ImmSetOpenStatus(nullptr, TRUE));
    EXPECT_FALSE(ImmGetOpenStatus(m_hImc));
    // Any value the call would not produce by chance will do; it must still be 7 after the refused
    // call.
    DWORD dwConversion = 7;
    EXPECT_FALSE(ImmGetConversionStatus(nullptr, &dwConversion, nullptr));
    EXPECT_EQ(7u, dwConversion);
    // A valid context asked for a part it does not have reports missing data, which is a different
    // error from the one for a null context.
    EXPECT_EQ(IMM_ERROR_NODATA, ImmGetCompositionStringA(m_hImc, 0x4000, nullptr, 0));
    DestroyWindow(m_hWnd);
    EXPECT_EQ(nullptr, ImmGetContext(m_hWnd));
}

}  // namespace
