/*
 * Keeps three texts (composition, committed result, candidate page) that the window procedure's
 * handlers write and the text field reads. The handlers query the input method first and take
 * g_csIme just to change a text, so the lock is not held across an Imm call or a call into a
 * screen. Switching on remembers the keyboard layout, switching off activates it again, and both
 * clear the texts. The boxes are drawn on the back surface of the active screen's video mode, in a
 * font handed in beforehand.
 */
#include "TkIme.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "WinThread.h"
#include "video/TkVidFont.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

CString g_sImeResult;
CString g_sImeComposition;
CString g_sImeCandidates;
CCriticalSection g_csIme;
std::atomic<BOOL> g_bImeOn(FALSE);
std::atomic<BOOL> g_bImeKatakana(FALSE);
std::atomic<HKL> g_hklSaved(nullptr);

static std::atomic<CVidFont*> s_pBoxFont(nullptr);

// A candidate page without a page size of its own shows this many entries.
#define IME_DEFAULT_PAGE_SIZE 5
// The boxes' colours (red in the low byte): grey 180 and black.
#define IME_BOX_GREY 0x00B4B4B4u
#define IME_BOX_TEXT 0x00000000u
// The mode texts of Japanese systems, in their code page: full-width
// katakana and full-width hiragana.
static const char IME_MODE_KATAKANA[] = "\x91\x53\x8A\x70\x83\x4A\x83\x5E\x83\x4A\x83\x69";
static const char IME_MODE_HIRAGANA[] = "\x91\x53\x8A\x70\x82\xD0\x82\xE7\x82\xAA\x82\xC8";

static WORD SystemLanguage() { return PRIMARYLANGID(GetSystemDefaultLangID()); }

static void EmptyTexts() {
    CSingleLock lock(&g_csIme, TRUE);
    g_sImeResult.Empty();
    g_sImeComposition.Empty();
    g_sImeCandidates.Empty();
}

// One part of the composition as text; empty when the input method has none.
static CString ReadPart(HIMC hImc, DWORD dwPart, LONG nLength) {
    // nLength is the byte count from an earlier query without a buffer. Imm error codes are
    // negative, so they count as no text here.
    if (nLength <= 0) return CString();
    std::vector<char> aBuffer(static_cast<size_t>(nLength) + 1, '\0');
    LONG nRead = ImmGetCompositionStringA(hImc, dwPart, aBuffer.data(), static_cast<DWORD>(nLength));
    if (nRead <= 0) return CString();
    // The text can change between the size query and the read, so the smaller of the two counts
    // bounds the copy.
    return CString(aBuffer.data(), static_cast<int>(nRead < nLength ? nRead : nLength));
}

void ImeStartComposition(HWND /*hWnd*/) {}

// A composition that ends without a result (the player gave it up) leaves
// nothing behind to show.
void ImeEndComposition(HWND /*hWnd*/) {
    CSingleLock lock(&g_csIme, TRUE);
    g_sImeComposition.Empty();
}

static void TakeComposition(HIMC hImc) {
    LONG n = ImmGetCompositionStringA(hImc, GCS_COMPSTR, nullptr, 0);
    if (n <= 0) return;
    CString sText = ReadPart(hImc, GCS_COMPSTR, n);
    CSingleLock lock(&g_csIme, TRUE);
    g_sImeComposition = sText;
}

// The old result is dropped first, so a failed read cannot leave it behind to be taken a second
// time.
static void TakeResult(HIMC hImc, BOOL bClauses) {
    {
        CSingleLock lock(&g_csIme, TRUE);
        g_sImeResult.Empty();
    }
    LONG c = bClauses ? ImmGetCompositionStringA(hImc, GCS_RESULTCLAUSE, nullptr, 0) : 0;
    LONG r = ImmGetCompositionStringA(hImc, GCS_RESULTSTR, nullptr, 0);
    if (r > 0) {
        CString sText = ReadPart(hImc, GCS_RESULTSTR, r);
        CSingleLock lock(&g_csIme, TRUE);
        g_sImeResult = sText;
    }
    // A result that came with clause information also clears the composition and candidates and
    // prompts the screen at once. A result without it just waits in g_sImeResult until
    // ImeTakeResultString collects it.
    if (r > 0 && c > 0) {
        {
            CSingleLock lock(&g_csIme, TRUE);
            g_sImeComposition.Empty();
            g_sImeCandidates.Empty();
        }
        // The focused text field takes the result with the next key it
        // handles; this one is that key.
        CTalvikScreen* pScreen = g_pTalvik != nullptr ? g_pTalvik->GetActiveScreen() : nullptr;
        // The 1 is a count of fired keys, the same argument CTalvik::DeliverKeys passes. g_csIme
        // is free by now, so the handler does not hold up another thread that wants the texts.
        if (pScreen != nullptr) pScreen->OnKeyDown(1);
    }
}

void ImeComposition(HWND hWnd, WPARAM /*wParam*/, LPARAM lParam) {
    HIMC hImc = ImmGetContext(hWnd);
    if (hImc == nullptr) return;
    if (lParam & GCS_RESULTSTR) {
        TakeResult(hImc, (lParam & GCS_RESULTCLAUSE) != 0);
    } else if (lParam & GCS_COMPSTR) {
        TakeComposition(hImc);
    }
    ImmReleaseContext(hWnd, hImc);
}

// Numbers restart at 1 on each page. With a page start of 5, a page size of 0 and 8 entries, the
// default size of 5 applies, the end is min(10, 8) = 8, and entries 5, 6 and 7 are shown as 1, 2
// and 3.
CString ImeFormatCandidatePage(const BYTE* pList, DWORD nSize) {
    CString sPage;
    const DWORD nHeader = static_cast<DWORD>(offsetof(CANDIDATELIST, dwOffset));
    // The fixed fields read below all lie ahead of dwOffset, so this one check covers them.
    if (pList == nullptr || nSize < nHeader) return sPage;
    // The block is a plain byte pointer with no promised alignment, so values are copied out
    // rather than read through a DWORD pointer.
    auto read = [pList](DWORD nAt) {
        DWORD n;
        memcpy(&n, pList + nAt, sizeof(n));
        return n;
    };
    // The list's own size may only shrink what was read.
    DWORD nListSize = read(offsetof(CANDIDATELIST, dwSize));
    if (nListSize < nSize) nSize = nListSize;
    const DWORD nCount = read(offsetof(CANDIDATELIST, dwCount));
    const DWORD nPageStart = read(offsetof(CANDIDATELIST, dwPageStart));
    DWORD nPageSize = read(offsetof(CANDIDATELIST, dwPageSize));
    if (nPageSize == 0) nPageSize = IME_DEFAULT_PAGE_SIZE;
    // The sum is taken in 64 bits so that a page start near 0xFFFFFFFF cannot wrap. A start at or
    // past nCount gives an empty page.
    const uint64_t nEnd = std::min<uint64_t>(static_cast<uint64_t>(nPageStart) + nPageSize, nCount);
    int nNumber = 1;
    for (uint64_t i = nPageStart; i < nEnd; i++, nNumber++) {
        // The offsets follow the 24-byte header, so entry 2 has its offset in bytes 32 to 35, and
        // all four must lie inside the block.
        uint64_t nSlot = nHeader + i * sizeof(DWORD);
        if (nSlot + sizeof(DWORD) > nSize) break;
        DWORD nOffset = read(static_cast<DWORD>(nSlot));
        if (nOffset >= nSize) break;
        const char* pText = reinterpret_cast<const char*>(pList + nOffset);
        // Format reads up to the terminator, so the terminator has to be found inside the block
        // first.
        const void* pEnd = memchr(pText, '\0', nSize - nOffset);
        if (pEnd == nullptr) break;
        CString sEntry;
        sEntry.Format("%d:%s  ", nNumber, pText);
        sPage += sEntry;
    }
    return sPage;
}

// The page is cleared before anything can fail, so a missing context or an unreadable list shows
// no candidates rather than old ones.
static void RefreshCandidates(HWND hWnd, LPARAM lParam) {
    {
        CSingleLock lock(&g_csIme, TRUE);
        g_sImeCandidates.Empty();
    }
    DWORD dwLists = static_cast<DWORD>(lParam);
    if (dwLists == 0) return;
    // Each bit of lParam stands for one candidate list, and the lowest set bit is the one used:
    // 0x6 gives list 1. The zero check above is what guarantees that the search ends.
    DWORD nIndex = 0;
    while ((dwLists & (1u << nIndex)) == 0) nIndex++;
    HIMC hImc = ImmGetContext(hWnd);
    if (hImc == nullptr) return;
    DWORD nSize = ImmGetCandidateListA(hImc, nIndex, nullptr, 0);
    if (nSize != 0) {
        std::vector<BYTE> aList(nSize, 0);
        DWORD nRead = ImmGetCandidateListA(hImc, nIndex, reinterpret_cast<CANDIDATELIST*>(aList.data()), nSize);
        if (nRead != 0) {
            CString sPage = ImeFormatCandidatePage(aList.data(), nRead < nSize ? nRead : nSize);
            CSingleLock lock(&g_csIme, TRUE);
            g_sImeCandidates = sPage;
        }
    }
    ImmReleaseContext(hWnd, hImc);
}

LRESULT ImeNotify(HWND hWnd, WPARAM nCommand, LPARAM lParam) {
    switch (nCommand) {
        case IMN_OPENCANDIDATE:
        case IMN_CHANGECANDIDATE:
            RefreshCandidates(hWnd, lParam);
            return 1;
        case IMN_CLOSECANDIDATE: {
            CSingleLock lock(&g_csIme, TRUE);
            g_sImeCandidates.Empty();
            return 1;
        }
        case IMN_SETOPENSTATUS:
            // A closed editor needs nothing from here either.
            return 1;
        default:
            return 0;
    }
}

void ImeTurnOn(HWND hWnd) {
    HIMC hImc = ImmGetContext(hWnd);
    if (hImc == nullptr) return;
    DWORD dwConversion = 0;
    DWORD dwSentence = 0;
    ImmGetConversionStatus(hImc, &dwConversion, &dwSentence);
    dwConversion |= IME_CMODE_NATIVE;
    // Systems that are neither Chinese nor Japanese get just the native flag and keep their
    // keyboard layout.
    WORD nLanguage = SystemLanguage();
    if (nLanguage == LANG_CHINESE) {
        HKL hklPrevious = ActivateKeyboardLayout(HKL_NEXT, 0);
        // ActivateKeyboardLayout returns the layout it replaces. It is stored once, because a
        // later switch-on could find a layout chosen by an earlier one, and ImeTurnOff would then
        // return to that.
        if (g_hklSaved.load() == nullptr) g_hklSaved = hklPrevious;
        // Cycling can come round to the saved layout again, for instance on a second switch-on
        // with two layouts installed. One more step moves off it.
        if (GetKeyboardLayout(GetCurrentThreadId()) == g_hklSaved.load()) ActivateKeyboardLayout(HKL_NEXT, 0);
    } else if (nLanguage == LANG_JAPANESE) {
        HKL hklPrevious = ActivateKeyboardLayout(HKL_NEXT, KLF_REORDER);
        if (g_hklSaved.load() == nullptr) g_hklSaved = hklPrevious;
        ImmSetOpenStatus(hImc, TRUE);
        // Repeated switch-ons alternate: the first picks full-width katakana and sets the flag,
        // the next finds it set and picks full-width hiragana. ImeTurnOff leaves the flag alone,
        // so the alternation carries on across a switch-off.
        if (!g_bImeKatakana) {
            dwConversion |= IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE;
            g_bImeKatakana = TRUE;
        } else {
            dwConversion &= ~static_cast<DWORD>(IME_CMODE_KATAKANA);
            dwConversion |= IME_CMODE_FULLSHAPE;
            g_bImeKatakana = FALSE;
        }
    }
    ImmSetConversionStatus(hImc, dwConversion, dwSentence);
    g_bImeOn = TRUE;
    EmptyTexts();
    ImmReleaseContext(hWnd, hImc);
}

void ImeTurnOff(HWND hWnd) {
    HIMC hImc = ImmGetContext(hWnd);
    if (hImc == nullptr) return;
    DWORD dwConversion = 0;
    DWORD dwSentence = 0;
    ImmGetConversionStatus(hImc, &dwConversion, &dwSentence);
    dwConversion &= ~static_cast<DWORD>(IME_CMODE_NATIVE);
    ImmSetConversionStatus(hImc, dwConversion, dwSentence);
    if (SystemLanguage() == LANG_JAPANESE) ImmSetOpenStatus(hImc, FALSE);
    HKL hklSaved = g_hklSaved;
    // The saved layout is not cleared after use, so later switch-offs return to the same one. Null
    // means that no switch-on has stored a layout yet.
    if (hklSaved != nullptr) ActivateKeyboardLayout(hklSaved, KLF_REORDER);
    g_bImeOn = FALSE;
    EmptyTexts();
    ImmReleaseContext(hWnd, hImc);
}

// Copy and clear happen under one lock, so a result stored by the window procedure cannot slip in
// between and be lost, and a result is handed out once.
CString ImeTakeResultString() {
    CSingleLock lock(&g_csIme, TRUE);
    CString sResult = g_sImeResult;
    g_sImeResult.Empty();
    return sResult;
}

CString ImeGetCompositionString() {
    CSingleLock lock(&g_csIme, TRUE);
    return g_sImeComposition;
}

CString ImeGetCandidateString() {
    CSingleLock lock(&g_csIme, TRUE);
    return g_sImeCandidates;
}

CString ImeGetModeText(HWND hWnd) {
    HIMC hImc = ImmGetContext(hWnd);
    if (hImc == nullptr) return CString();
    CString sMode;
    WORD nLanguage = SystemLanguage();
    if (nLanguage == LANG_JAPANESE) {
        DWORD dwConversion = 0;
        DWORD dwSentence = 0;
        ImmGetConversionStatus(hImc, &dwConversion, &dwSentence);
        // Katakana is reported when both bits are set; any other combination reads as hiragana.
        const DWORD dwKatakana = IME_CMODE_NATIVE | IME_CMODE_KATAKANA;
        sMode = (dwConversion & dwKatakana) == dwKatakana ? IME_MODE_KATAKANA : IME_MODE_HIRAGANA;
    } else if (nLanguage == LANG_CHINESE) {
        // There is room for four bytes of the description and a terminator. If nothing is written,
        // the zeroed first byte selects "En" below.
        char szName[5] = {0};
        ImmGetDescriptionA(GetKeyboardLayout(GetCurrentThreadId()), szName, sizeof(szName));
        sMode = szName[0] != '\0' ? szName : "En";
    }
    ImmReleaseContext(hWnd, hImc);
    return sMode;
}

void ImeSetBoxFont(CVidFont* pFont) { s_pBoxFont = pFont; }

// Null when there is no application, no active screen or no mode on that screen; ImeDrawTextBox
// and ImeGetTextWidth turn this into -1.
static CVidMode* ActiveVideoMode() {
    CTalvikScreen* pScreen = g_pTalvik != nullptr ? g_pTalvik->GetActiveScreen() : nullptr;
    return pScreen != nullptr ? pScreen->m_pVidMode : nullptr;
}

int ImeDrawTextBox(const CString& sText, const RECT& rBox) {
    CVidMode* pMode = ActiveVideoMode();
    if (pMode == nullptr) return -1;
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pMode);
    // Another drawing holds the back surface: this box waits for a frame.
    if (pVnt == nullptr || pVnt->m_SurfaceDesc.lpSurface != nullptr) return 0;
    RECT rScreen = {0, 0, static_cast<LONG>(g_nScreenWidth), static_cast<LONG>(g_nScreenHeight)};
    RECT rDrawn;
    // A box that lies wholly off the screen counts as drawn, since there is nothing to retry.
    if (!IntersectRect(&rDrawn, &rBox, &rScreen)) return 1;
    pVnt->FillRect(CVIDVNT_SURFACE_BACK, IME_BOX_GREY, 0, &rDrawn);
    CVidFont* pFont = s_pBoxFont;
    if (pFont == nullptr || sText.IsEmpty()) return 1;
    // Between this lock and UnlockBackSurface there must be no early return: it would leave the
    // surface locked and the application's font in the box's colours.
    if (!pVnt->LockBackSurface(rScreen)) return 0;
    // The font is the application's: its colours are given back.
    DWORD rgbForeground = pFont->m_rgbForeground;
    DWORD rgbBackground = pFont->m_rgbBackground;
    pFont->SetColor(IME_BOX_TEXT, IME_BOX_GREY, FALSE);
    int nBaseline = pFont->GetBaseline(FALSE);
    // The text is placed from the unclipped box and cut to rDrawn. A box starting at x = -10
    // therefore loses the first 10 pixels of its text instead of having the text pushed right.
    pVnt->RenderTextOnBack(pFont, sText, rBox.left, rBox.top + nBaseline, rDrawn, 0, 0);
    pFont->SetColor(rgbForeground, rgbBackground, FALSE);
    pVnt->UnlockBackSurface();
    return 1;
}

int ImeGetTextWidth(const CString& sText) {
    if (ActiveVideoMode() == nullptr) return -1;
    CVidFont* pFont = s_pBoxFont;
    if (pFont == nullptr) return 0;
    return pFont->GetTextWidth(sText, FALSE);
}
