// The input context and keyboard layouts over SDL's text input.
#include "WinIme.h"
#include "WinUtf8.h"

#include <SDL2/SDL.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "WinMessages.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"

namespace {

// The layout handles the stand-in offers: the plain keyboard of the system's
// language and its input method, numbered as the original numbers them.
const uintptr_t IME_LAYOUT_TAG = 0xE0010000u;
const char* const IME_DESCRIPTION = "IME";

// The program's single input context. Its fields are read and written only with m_mutex held;
// helpers whose names end in Locked expect the caller to hold it. The mutex is not recursive, so
// code holding it must not call public functions that lock again, such as GetSystemDefaultLangID.
struct CImeState {
    std::mutex m_mutex;
    std::string m_sComposition;  // in the system code page
    DWORD m_nCursor = 0;         // byte offset in m_sComposition
    // Kept until the next commit or a reset, so a window procedure can still fetch it when the
    // posted message arrives.
    std::string m_sResult;
    bool m_bOpen = false;
    DWORD m_dwConversion = 0;
    DWORD m_dwSentence = 0;
    bool m_bImeLayout = false;
    LANGID m_nLanguage = 0;  // 0: from the environment
    // Kept apart from the list itself: a reported list with no entries still counts as open.
    bool m_bCandidates = false;
    std::vector<std::string> m_lCandidates;
    DWORD m_nSelection = 0;
    DWORD m_nPageStart = 0;
    DWORD m_nPageSize = 0;
};

// Built on first use; C++ makes that initialisation happen once even when several threads arrive
// together.
CImeState& State() {
    static CImeState s_state;
    return s_state;
}

// The handle is merely the address of the state, used as a token to compare against. It needs no
// lock and stays the same for the whole run.
HIMC ContextHandle() { return reinterpret_cast<HIMC>(&State()); }

bool IsContext(HIMC hImc) { return hImc != nullptr && hImc == ContextHandle(); }

LANGID LanguageFromEnvironment() {
    const char* szLocale = nullptr;
    // The first variable that is set and not empty decides, even if its language is not recognised
    // below.
    for (const char* szName : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* sz = getenv(szName);
        if (sz != nullptr && sz[0] != '\0') {
            szLocale = sz;
            break;
        }
    }
    if (szLocale == nullptr) return 0x0409;
    if (strncmp(szLocale, "ja", 2) == 0) return 0x0411;
    if (strncmp(szLocale, "ko", 2) == 0) return 0x0412;
    // The longer prefixes must be tested before the bare "zh": "zh_TW.UTF-8" gives 0x0404, while
    // "zh_CN.UTF-8" falls through to 0x0804.
    if (strncmp(szLocale, "zh_TW", 5) == 0 || strncmp(szLocale, "zh_HK", 5) == 0) return 0x0404;
    if (strncmp(szLocale, "zh", 2) == 0) return 0x0804;
    return 0x0409;
}

// Without an override the environment is read again on each call, so nothing is cached here.
LANGID LanguageLocked(const CImeState& s) { return s.m_nLanguage != 0 ? s.m_nLanguage : LanguageFromEnvironment(); }

HKL LayoutHandle(LANGID nLanguage, bool bIme) {
    // For language 0x0411 the plain layout is 0x04110411 and the input method 0xE0010411.
    // ActivateKeyboardLayout and ImmGetDescriptionA recognise handles by rebuilding these values.
    uintptr_t n = bIme ? (IME_LAYOUT_TAG | nLanguage) : ((static_cast<uintptr_t>(nLanguage) << 16) | nLanguage);
    return reinterpret_cast<HKL>(n);
}

// The system's multi-byte code page for iconv; null for the single-byte one.
const char* CodePageOf(LANGID nLanguage) {
    // Only the low ten bits choose the case, so 0x0404 and 0x0804 both arrive at LANG_CHINESE and
    // are told apart there by the full identifier.
    switch (PRIMARYLANGID(nLanguage)) {
        case LANG_JAPANESE:
            return "CP932";
        case LANG_KOREAN:
            return "CP949";
        case LANG_CHINESE:
            return nLanguage == 0x0404 ? "BIG5" : "GBK";
        default:
            return nullptr;
    }
}

// Encodes code points in the system code page, '?' for any the page lacks.
// pOffsets, when given, receives the byte offset of each code point (and one
// past the end).
std::string Encode(const std::vector<uint32_t>& lCodes, LANGID nLanguage, std::vector<size_t>* pOffsets) {
    std::string sOut;
    const char* szPage = CodePageOf(nLanguage);
    // The value -1 covers both a language without a multi-byte page and a failed iconv_open. In
    // the second case ASCII still passes and other characters become '?'.
    iconv_t cd = szPage != nullptr ? iconv_open(szPage, "UTF-32LE") : reinterpret_cast<iconv_t>(-1);
    for (uint32_t nCode : lCodes) {
        if (pOffsets != nullptr) pOffsets->push_back(sOut.size());
        // ASCII skips iconv for every page. Without a multi-byte page, codes up to 0xFF are also
        // stored directly as one byte.
        if (nCode < 0x80 || (szPage == nullptr && nCode <= 0xFF)) {
            sOut += static_cast<char>(nCode);
            continue;
        }
        bool bDone = false;
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char aIn[4];
            // Bytes are laid out lowest first to match "UTF-32LE", whatever the byte order of the
            // machine.
            for (int k = 0; k < 4; k++) aIn[k] = static_cast<char>((nCode >> (8 * k)) & 0xFF);
            char aOut[16];
            char* pIn = aIn;
            char* pOut = aOut;
            size_t nIn = sizeof(aIn);
            size_t nOut = sizeof(aOut);
            // Returns the converter to its initial state, so a failure on one character cannot
            // affect the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1) && nIn == 0) {
                sOut.append(aOut, static_cast<size_t>(pOut - aOut));
                bDone = true;
            }
        }
        if (!bDone) sOut += '?';
    }
    // This closing entry keeps the offsets from being empty even for empty text;
    // PlatformImeOnEditing relies on that when it clamps the caret.
    if (pOffsets != nullptr) pOffsets->push_back(sOut.size());
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return sOut;
}

bool ComposingLocked(const CImeState& s) { return s.m_bOpen || (s.m_dwConversion & IME_CMODE_NATIVE) != 0; }

// Copies raw bytes and adds no terminating zero, so the caller must use the returned length to
// find the end. A null buffer is treated as a size query, whatever nBufLen says.
LONG CopyPart(const std::string& sPart, LPVOID pBuf, DWORD nBufLen) {
    if (nBufLen == 0 || pBuf == nullptr) return static_cast<LONG>(sPart.size());
    size_t n = sPart.size() < nBufLen ? sPart.size() : nBufLen;
    memcpy(pBuf, sPart.data(), n);
    return static_cast<LONG>(n);
}

// Lays the list out in one block. With 4-byte DWORDs the offsets begin at byte 24, so candidates
// of 2 and 4 bytes give a 32-byte header, texts at 32 and 35, and a total of 40.
std::vector<BYTE> BuildCandidateList(const CImeState& s) {
    const DWORD nCount = static_cast<DWORD>(s.m_lCandidates.size());
    // One offset slot is reserved even for an empty list, because CANDIDATELIST itself declares
    // one.
    size_t nHeader = offsetof(CANDIDATELIST, dwOffset) + sizeof(DWORD) * (nCount == 0 ? 1 : nCount);
    size_t nSize = nHeader;
    for (const std::string& sCandidate : s.m_lCandidates) nSize += sCandidate.size() + 1;
    // The zero fill also supplies the byte that ends each text; the copies below write only the
    // characters.
    std::vector<BYTE> lBytes(nSize, 0);
    auto put = [&lBytes](size_t nAt, DWORD n) { memcpy(&lBytes[nAt], &n, sizeof(n)); };
    put(offsetof(CANDIDATELIST, dwSize), static_cast<DWORD>(nSize));
    put(offsetof(CANDIDATELIST, dwStyle), IME_CAND_READ);
    put(offsetof(CANDIDATELIST, dwCount), nCount);
    put(offsetof(CANDIDATELIST, dwSelection), s.m_nSelection);
    put(offsetof(CANDIDATELIST, dwPageStart), s.m_nPageStart);
    put(offsetof(CANDIDATELIST, dwPageSize), s.m_nPageSize);
    size_t nAt = nHeader;
    for (DWORD i = 0; i < nCount; i++) {
        put(offsetof(CANDIDATELIST, dwOffset) + sizeof(DWORD) * i, static_cast<DWORD>(nAt));
        memcpy(&lBytes[nAt], s.m_lCandidates[i].data(), s.m_lCandidates[i].size());
        nAt += s.m_lCandidates[i].size() + 1;
    }
    return lBytes;
}

// SDL's text input is started where the window thread can do it; the
// extended editing event brings compositions longer than SDL's short buffer.
void StartSdlTextInput() {
    // Off the window thread, or before SDL video is up, this does nothing; the caller's state
    // change still stands.
    if (!PlatformIsWindowThread() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_StartTextInput();
}

}  // namespace

std::string PlatformUtf8ToSystemText(const std::string& sUtf8) {
    std::vector<uint32_t> lCodes = PlatformDecodeUtf8(sUtf8.data(), sUtf8.size());
    // GetSystemDefaultLangID takes the mutex itself, so this function must be called without it.
    return Encode(lCodes, GetSystemDefaultLangID(), nullptr);
}

std::string PlatformSystemTextToUtf8(const std::string& sText) {
    const char* szPage = CodePageOf(GetSystemDefaultLangID());
    std::string sOut;
    if (szPage == nullptr) {
        for (unsigned char c : sText) {
            if (c < 0x80) {
                sOut += static_cast<char>(c);
            } else {
                // Latin-1 codes from 0x80 up need two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
                sOut += static_cast<char>(0xC0 | (c >> 6));
                sOut += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return sOut;
    }
    iconv_t cd = iconv_open("UTF-8", szPage);
    // With no converter available the text comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return sText;
    std::string sIn = sText;
    // The loop below treats any iconv error as an undefined byte, so the output buffer has to be
    // roomy enough never to cause one itself.
    std::vector<char> aOut(sIn.size() * 4 + 16);
    char* pIn = sIn.data();
    size_t nIn = sIn.size();
    while (nIn > 0) {
        char* pOut = aOut.data();
        size_t nOut = aOut.size();
        // iconv moves pIn and nIn past what it converted, even when it then fails. The good part
        // is appended first, then one byte is skipped and conversion resumes, so each failing pass
        // still shortens the input and the loop ends.
        size_t nDone = iconv(cd, &pIn, &nIn, &pOut, &nOut);
        sOut.append(aOut.data(), static_cast<size_t>(pOut - aOut.data()));
        if (nDone == static_cast<size_t>(-1)) {
            // A byte the page does not define stands for itself as '?'.
            sOut += '?';
            pIn++;
            nIn--;
        }
    }
    iconv_close(cd);
    return sOut;
}

LANGID GetSystemDefaultLangID() {
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    return LanguageLocked(s);
}

HKL GetKeyboardLayout(DWORD /*idThread*/) {
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    return LayoutHandle(LanguageLocked(s), s.m_bImeLayout);
}

HKL ActivateKeyboardLayout(HKL hkl, UINT /*nFlags*/) {
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    LANGID nLanguage = LanguageLocked(s);
    HKL hklPrevious = LayoutHandle(nLanguage, s.m_bImeLayout);
    // With just two layouts, next and previous are the same switch. HKL_PREV is the null handle,
    // so passing null switches too.
    if (hkl == HKL_NEXT || hkl == HKL_PREV)
        s.m_bImeLayout = !s.m_bImeLayout;
    else if (hkl == LayoutHandle(nLanguage, true))
        s.m_bImeLayout = true;
    else if (hkl == LayoutHandle(nLanguage, false))
        s.m_bImeLayout = false;
    else
        return nullptr;
    return hklPrevious;
}

HIMC ImmGetContext(HWND hWnd) {
    if (hWnd == nullptr || !IsWindow(hWnd)) return nullptr;
    return ContextHandle();
}

// Contexts are not counted, so releasing changes nothing; the result only tells whether the handle
// was the right one.
BOOL ImmReleaseContext(HWND /*hWnd*/, HIMC hImc) { return IsContext(hImc) ? TRUE : FALSE; }

LONG ImmGetCompositionStringA(HIMC hImc, DWORD dwIndex, LPVOID pBuf, DWORD nBufLen) {
    if (!IsContext(hImc)) return IMM_ERROR_GENERAL;
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    switch (dwIndex) {
        case GCS_COMPSTR:
            return CopyPart(s.m_sComposition, pBuf, nBufLen);
        case GCS_RESULTSTR:
            return CopyPart(s.m_sResult, pBuf, nBufLen);
        case GCS_CURSORPOS:
            return static_cast<LONG>(s.m_nCursor);
        case GCS_RESULTCLAUSE: {
            if (s.m_sResult.empty()) return 0;
            // Clause bounds are byte offsets: a 4-byte result yields 0 and 4, handed out as the
            // raw bytes of two DWORDs.
            DWORD aClause[2] = {0, static_cast<DWORD>(s.m_sResult.size())};
            return CopyPart(std::string(reinterpret_cast<const char*>(aClause), sizeof(aClause)), pBuf, nBufLen);
        }
        default:
            return IMM_ERROR_NODATA;
    }
}

DWORD ImmGetCandidateListA(HIMC hImc, DWORD dwIndex, CANDIDATELIST* pList, DWORD nBufLen) {
    if (!IsContext(hImc) || dwIndex != 0) return 0;
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    if (!s.m_bCandidates) return 0;
    std::vector<BYTE> lBytes = BuildCandidateList(s);
    DWORD nSize = static_cast<DWORD>(lBytes.size());
    if (nBufLen == 0 || pList == nullptr) return nSize;
    // A list that does not fit is refused whole, since its offsets would point past a truncated
    // copy.
    if (nBufLen < nSize) return 0;
    memcpy(pList, lBytes.data(), nSize);
    return nSize;
}

BOOL ImmGetOpenStatus(HIMC hImc) {
    if (!IsContext(hImc)) return FALSE;
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    return s.m_bOpen ? TRUE : FALSE;
}

BOOL ImmSetOpenStatus(HIMC hImc, BOOL bOpen) {
    if (!IsContext(hImc)) return FALSE;
    {
        // The inner scope releases the mutex before SDL is called, and the flag is already set
        // when SDL starts reporting text. Closing the context only clears the flag; SDL's text
        // input is left running.
        CImeState& s = State();
        std::lock_guard<std::mutex> lock(s.m_mutex);
        s.m_bOpen = bOpen != FALSE;
    }
    if (bOpen) StartSdlTextInput();
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC hImc, DWORD* pdwConversion, DWORD* pdwSentence) {
    if (!IsContext(hImc)) return FALSE;
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    if (pdwConversion != nullptr) *pdwConversion = s.m_dwConversion;
    if (pdwSentence != nullptr) *pdwSentence = s.m_dwSentence;
    return TRUE;
}

BOOL ImmSetConversionStatus(HIMC hImc, DWORD dwConversion, DWORD dwSentence) {
    if (!IsContext(hImc)) return FALSE;
    {
        CImeState& s = State();
        std::lock_guard<std::mutex> lock(s.m_mutex);
        s.m_dwConversion = dwConversion;
        s.m_dwSentence = dwSentence;
    }
    // Native mode alone makes ComposingLocked true, so text input must be started here even if the
    // context was never opened.
    if (dwConversion & IME_CMODE_NATIVE) StartSdlTextInput();
    return TRUE;
}

UINT ImmGetDescriptionA(HKL hkl, LPSTR pBuf, UINT nBufLen) {
    CImeState& s = State();
    std::unique_lock<std::mutex> lock(s.m_mutex);
    // The handle is compared with the input method of the current language only; any other handle
    // gets the empty name.
    bool bIme = hkl == LayoutHandle(LanguageLocked(s), true);
    lock.unlock();
    const char* szName = bIme ? IME_DESCRIPTION : "";
    UINT nLength = static_cast<UINT>(strlen(szName));
    if (pBuf == nullptr || nBufLen == 0) return nLength;
    // The zero-length case has returned already, so nBufLen - 1 cannot wrap. A buffer of 3
    // receives "IM" and a zero, and the result is 2.
    UINT nCopy = nLength < nBufLen - 1 ? nLength : nBufLen - 1;
    memcpy(pBuf, szName, nCopy);
    pBuf[nCopy] = '\0';
    return nCopy;
}

void PlatformImeOnEditing(HWND hWnd, const char* szUtf8, int nCursor) {
    if (hWnd == nullptr || szUtf8 == nullptr) return;
    CImeState& s = State();
    bool bStarted = false;
    bool bEnded = false;
    {
        std::lock_guard<std::mutex> lock(s.m_mutex);
        // Nothing is stored or posted unless the context is open or in native mode.
        if (!ComposingLocked(s)) return;
        std::vector<uint32_t> lCodes = PlatformDecodeUtf8(szUtf8, strlen(szUtf8));
        std::vector<size_t> lOffsets;
        std::string sText = Encode(lCodes, LanguageLocked(s), &lOffsets);
        // Start and end are derived by comparing the stored text with the new one, so this must
        // come before m_sComposition is overwritten.
        bStarted = s.m_sComposition.empty() && !sText.empty();
        bEnded = !s.m_sComposition.empty() && sText.empty();
        s.m_sComposition = sText;
        // SDL counts the caret in characters while readers expect bytes. With two double-byte
        // characters, caret 1 becomes offset 2. A negative caret goes to the start, one past the
        // end to the end.
        size_t nChar = nCursor < 0 ? 0 : static_cast<size_t>(nCursor);
        if (nChar >= lOffsets.size()) nChar = lOffsets.size() - 1;
        s.m_nCursor = static_cast<DWORD>(lOffsets[nChar]);
    }
    // Messages are posted after the lock is released and the state updated, in the order start,
    // change, end. An ending composition also gets a change message, so the window can read the
    // now empty text; empty text with nothing composed posts nothing.
    if (bStarted) PostMessageA(hWnd, WM_IME_STARTCOMPOSITION, 0, 0);
    if (bEnded || szUtf8[0] != '\0') PostMessageA(hWnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    if (bEnded) PostMessageA(hWnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

BOOL PlatformImeOnTextInput(HWND hWnd, const char* szUtf8) {
    if (hWnd == nullptr || szUtf8 == nullptr) return FALSE;
    CImeState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.m_mutex);
        if (!ComposingLocked(s)) return FALSE;
        // Plain keys typed while nothing is composed stay characters.
        bool bAscii = true;
        for (const char* p = szUtf8; *p != '\0'; p++) {
            if (static_cast<unsigned char>(*p) >= 0x80) bAscii = false;
        }
        // ASCII is refused only while no composition is pending. During one, committed ASCII is
        // the composition's result, and non-ASCII text is taken either way.
        if (s.m_sComposition.empty() && bAscii) return FALSE;
        s.m_sResult = Encode(PlatformDecodeUtf8(szUtf8, strlen(szUtf8)), LanguageLocked(s), nullptr);
        // Clearing the composition here means a following empty editing event finds nothing to end
        // and posts no second end message.
        s.m_sComposition.clear();
        s.m_nCursor = 0;
    }
    PostMessageA(hWnd, WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_RESULTCLAUSE);
    PostMessageA(hWnd, WM_IME_ENDCOMPOSITION, 0, 0);
    return TRUE;
}

void PlatformImeSetSystemLanguage(LANGID nLanguage) {
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    s.m_nLanguage = nLanguage;
}

void PlatformImeReportCandidates(HWND hWnd, const char* const* aszCandidates, DWORD nCount, DWORD nSelection,
                                 DWORD nPageStart, DWORD nPageSize) {
    CImeState& s = State();
    bool bWasOpen;
    {
        std::lock_guard<std::mutex> lock(s.m_mutex);
        // Read before the flag is set below, since it decides between the open and the change
        // notification.
        bWasOpen = s.m_bCandidates;
        s.m_lCandidates.clear();
        // A null array gives an empty list, and a null entry becomes an empty text so that later
        // candidates keep their index.
        for (DWORD i = 0; aszCandidates != nullptr && i < nCount; i++)
            s.m_lCandidates.push_back(
                Encode(PlatformDecodeUtf8(aszCandidates[i] != nullptr ? aszCandidates[i] : "",
                                          aszCandidates[i] != nullptr ? strlen(aszCandidates[i]) : 0),
                       LanguageLocked(s), nullptr));
        s.m_nSelection = nSelection;
        s.m_nPageStart = nPageStart;
        s.m_nPageSize = nPageSize;
        s.m_bCandidates = true;
    }
    // Without a window the list is still stored and can be fetched; only the notification is left
    // out.
    if (hWnd != nullptr) PostMessageA(hWnd, WM_IME_NOTIFY, bWasOpen ? IMN_CHANGECANDIDATE : IMN_OPENCANDIDATE, 1);
}

void PlatformImeCloseCandidates(HWND hWnd) {
    CImeState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.m_mutex);
        s.m_bCandidates = false;
        s.m_lCandidates.clear();
    }
    if (hWnd != nullptr) PostMessageA(hWnd, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
}

// Resets the stored state alone: no messages are posted for a composition or list that was open,
// and SDL's text input is not stopped.
void PlatformImeReset() {
    CImeState& s = State();
    std::lock_guard<std::mutex> lock(s.m_mutex);
    s.m_sComposition.clear();
    s.m_nCursor = 0;
    s.m_sResult.clear();
    s.m_bOpen = false;
    s.m_dwConversion = 0;
    s.m_dwSentence = 0;
    s.m_bImeLayout = false;
    s.m_nLanguage = 0;
    s.m_bCandidates = false;
    s.m_lCandidates.clear();
    s.m_nSelection = s.m_nPageStart = s.m_nPageSize = 0;
}
