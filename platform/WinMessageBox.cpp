// Message boxes: SDL's own on a real display, a box drawn here where SDL's
// cannot be shown, and a printed question answered with the default button
// where there is no display at all.
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WinDraw.h"
#include "WinGdi.h"
#include "WinMessageBoxInternal.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindowInternal.h"

namespace {

std::atomic<MESSAGEBOXHANDLER> g_pfnMessageBoxHandler{nullptr};

struct CBoxButton {
    int m_nId;
    const char* m_pszText;
};

// The buttons of a style and which of them is the default.
struct CBoxStyle {
    const CBoxButton* m_pButtons;
    int m_nButtons;
    int m_nDefault;
    bool m_bHasCancel;
};

CBoxStyle StyleOf(UINT uType) {
    static const CBoxButton s_aOk[] = {{IDOK, "OK"}};
    static const CBoxButton s_aOkCancel[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    static const CBoxButton s_aYesNo[] = {{IDYES, "Yes"}, {IDNO, "No"}};
    static const CBoxButton s_aYesNoCancel[] = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    CBoxStyle style = {s_aOk, 1, 0, false};
    switch (uType & MB_TYPEMASK) {
        case MB_OKCANCEL:
            style = {s_aOkCancel, 2, 0, true};
            break;
        case MB_YESNO:
            style = {s_aYesNo, 2, 0, false};
            break;
        case MB_YESNOCANCEL:
            style = {s_aYesNoCancel, 3, 0, true};
            break;
        default:
            break;
    }
    int nDefault = static_cast<int>((uType & MB_DEFMASK) >> 8);
    style.m_nDefault = nDefault < style.m_nButtons ? nDefault : 0;
    return style;
}

// The answer of a box closed without a button.
int ClosedAnswer(const CBoxStyle& style) {
    return style.m_bHasCancel ? IDCANCEL : style.m_pButtons[style.m_nDefault].m_nId;
}

// SDL's box; -1 when it cannot be shown.
int ShowSdlBox(HWND hWndOwner, const char* pszText, const char* pszCaption, UINT uType, const CBoxStyle& style) {
    SDL_MessageBoxButtonData aData[3];
    for (int i = 0; i < style.m_nButtons; i++) {
        aData[i].flags = 0;
        if (i == style.m_nDefault) aData[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (style.m_pButtons[i].m_nId == IDCANCEL) aData[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        aData[i].buttonid = style.m_pButtons[i].m_nId;
        aData[i].text = style.m_pButtons[i].m_pszText;
    }
    Uint32 nFlags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    switch (uType & MB_ICONMASK) {
        case MB_ICONHAND:
            nFlags |= SDL_MESSAGEBOX_ERROR;
            break;
        case MB_ICONEXCLAMATION:
            nFlags |= SDL_MESSAGEBOX_WARNING;
            break;
        default:
            nFlags |= SDL_MESSAGEBOX_INFORMATION;
            break;
    }
    SDL_MessageBoxData box = {};
    box.flags = nFlags;
    // A parent window only on its own thread, as SDL asks.
    box.window = PlatformIsWindowThread() ? PlatformGetSdlWindow(hWndOwner) : nullptr;
    box.title = pszCaption;
    box.message = pszText;
    box.numbuttons = style.m_nButtons;
    box.buttons = aData;
    int nHit = -1;
    if (SDL_ShowMessageBox(&box, &nHit) != 0) {
        std::fprintf(stderr, "The message box could not be shown: %s\n", SDL_GetError());
        return -1;
    }
    return nHit >= 0 ? nHit : ClosedAnswer(style);
}

// ---- The drawn box -------------------------------------------------------------

// How long a box handed to the window thread may wait to be taken.
const DWORD BOX_HANDOVER_MS = 10000;
const int BOX_MARGIN = 16;
const int BOX_TEXT_WIDTH = 460;
const int BOX_MAX_LINES = 30;
const int BOX_FONT_HEIGHT = -14;
const int BOX_BUTTON_WIDTH = 80;
const int BOX_BUTTON_GAP = 10;
const Uint32 BOX_BACKGROUND = 0xF0F0F0;  // 0x00RRGGBB, as the pixels hold it
const Uint32 BOX_BUTTON = 0xE1E1E1;
const Uint32 BOX_BORDER = 0x7A7A7A;
const Uint32 BOX_FOCUS = 0x0078D7;
const COLORREF BOX_INK = 0x000000;

// The drawn box's pixels (32 bits, 0x00RRGGBB) with a device context over them.
class CDrawnBox {
public:
    CDrawnBox(const char* pszText, const CBoxStyle& style) : m_style(style), m_sText(pszText) {}
    ~CDrawnBox() {
        if (m_hDC != nullptr) PlatformDeleteSurfaceDC(m_hDC);
        if (m_hFont != nullptr) DeleteObject(m_hFont);
        if (m_pWindow != nullptr) SDL_DestroyWindow(m_pWindow);
    }
    CDrawnBox(const CDrawnBox&) = delete;
    CDrawnBox& operator=(const CDrawnBox&) = delete;

    bool Create(const char* pszCaption);
    void Draw();
    bool Present();
    Uint32 WindowId() const { return SDL_GetWindowID(m_pWindow); }
    // The button under a point of the window, or -1.
    int ButtonAt(int x, int y) const;
    PLATFORMDRAWNBOX View() const;

    const CBoxStyle m_style;
    int m_nFocus = 0;

private:
    int TextWidth(const std::string& s);
    void Wrap();
    void FillRect(const SDL_Rect& r, Uint32 nColour);
    void Frame(const SDL_Rect& r, int nThickness, Uint32 nColour);
    void Text(const std::string& s, int x, int y);

    std::string m_sText;
    std::vector<std::string> m_lLines;
    HFONT m_hFont = nullptr;
    int m_nLineHeight = 0;
    std::vector<Uint32> m_aPixels;
    int m_nWidth = 0;
    int m_nHeight = 0;
    HDC m_hDC = nullptr;
    SDL_Window* m_pWindow = nullptr;
    SDL_Rect m_aButtons[3] = {};
};

int CDrawnBox::TextWidth(const std::string& s) {
    SIZE size = {0, 0};
    return GetTextExtentPoint32A(m_hDC, s.data(), static_cast<int>(s.size()), &size) ? size.cx : 0;
}

// Lines of the text that fit the text width: broken at its line ends, then
// between words, and inside a word that is wider than a line on its own.
void CDrawnBox::Wrap() {
    size_t nStart = 0;
    while (nStart <= m_sText.size() && m_lLines.size() < static_cast<size_t>(BOX_MAX_LINES)) {
        size_t nEnd = m_sText.find('\n', nStart);
        if (nEnd == std::string::npos) nEnd = m_sText.size();
        std::string sParagraph = m_sText.substr(nStart, nEnd - nStart);
        if (!sParagraph.empty() && sParagraph.back() == '\r') sParagraph.pop_back();
        std::string sLine;
        size_t i = 0;
        do {
            size_t nWordEnd = sParagraph.find(' ', i);
            if (nWordEnd == std::string::npos) nWordEnd = sParagraph.size();
            std::string sWord = sParagraph.substr(i, nWordEnd - i);
            std::string sTry = sLine.empty() ? sWord : sLine + " " + sWord;
            if (TextWidth(sTry) <= BOX_TEXT_WIDTH) {
                sLine = sTry;
            } else {
                if (!sLine.empty()) m_lLines.push_back(sLine);
                sLine.clear();
                for (char c : sWord) {
                    if (!sLine.empty() && TextWidth(sLine + c) > BOX_TEXT_WIDTH) {
                        m_lLines.push_back(sLine);
                        sLine.clear();
                    }
                    sLine += c;
                }
            }
            i = nWordEnd + 1;
        } while (i <= sParagraph.size());
        m_lLines.push_back(sLine);
        nStart = nEnd + 1;
    }
    if (m_lLines.size() > static_cast<size_t>(BOX_MAX_LINES)) m_lLines.resize(BOX_MAX_LINES);
}

bool CDrawnBox::Create(const char* pszCaption) {
    m_hFont = CreateFontA(BOX_FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
    if (m_hFont == nullptr) return false;
    // A context over a pixel to measure with; the box's own comes once its
    // size is known.
    Uint32 nScratch = 0;
    m_hDC = PlatformCreateSurfaceDC(reinterpret_cast<BYTE*>(&nScratch), 4, 1, 1, DRAWFMT_32);
    if (m_hDC == nullptr) return false;
    SelectObject(m_hDC, m_hFont);
    TEXTMETRICA tm;
    if (!GetTextMetricsA(m_hDC, &tm)) return false;
    m_nLineHeight = tm.tmHeight;
    Wrap();
    int nTextWidth = 0;
    for (const std::string& s : m_lLines) nTextWidth = std::max(nTextWidth, TextWidth(s));
    const int nButtonHeight = m_nLineHeight + 12;
    int nButtonsWidth = 0;
    int aWidths[3] = {};
    for (int i = 0; i < m_style.m_nButtons; i++) {
        aWidths[i] = std::max(BOX_BUTTON_WIDTH, TextWidth(m_style.m_pButtons[i].m_pszText) + 24);
        nButtonsWidth += aWidths[i] + (i > 0 ? BOX_BUTTON_GAP : 0);
    }
    m_nWidth = std::max({nTextWidth, nButtonsWidth, 200}) + 2 * BOX_MARGIN;
    const int nTextHeight = static_cast<int>(m_lLines.size()) * m_nLineHeight;
    m_nHeight = BOX_MARGIN + nTextHeight + BOX_MARGIN + nButtonHeight + BOX_MARGIN;
    int x = (m_nWidth - nButtonsWidth) / 2;
    for (int i = 0; i < m_style.m_nButtons; i++) {
        m_aButtons[i] = {x, m_nHeight - BOX_MARGIN - nButtonHeight, aWidths[i], nButtonHeight};
        x += aWidths[i] + BOX_BUTTON_GAP;
    }
    PlatformDeleteSurfaceDC(m_hDC);
    m_aPixels.assign(static_cast<size_t>(m_nWidth) * m_nHeight, BOX_BACKGROUND);
    m_hDC = PlatformCreateSurfaceDC(reinterpret_cast<BYTE*>(m_aPixels.data()), m_nWidth * 4, m_nWidth, m_nHeight,
                                    DRAWFMT_32);
    if (m_hDC == nullptr) return false;
    SelectObject(m_hDC, m_hFont);
    SetBkMode(m_hDC, TRANSPARENT);
    SetTextColor(m_hDC, BOX_INK);
    m_pWindow = SDL_CreateWindow(pszCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_nWidth, m_nHeight,
                                 SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (m_pWindow == nullptr) {
        std::fprintf(stderr, "The drawn message box has no window: %s\n", SDL_GetError());
        return false;
    }
    m_nFocus = m_style.m_nDefault;
    return true;
}

void CDrawnBox::FillRect(const SDL_Rect& r, Uint32 nColour) {
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, m_nHeight); y++) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, m_nWidth); x++) {
            m_aPixels[static_cast<size_t>(y) * m_nWidth + x] = nColour;
        }
    }
}

void CDrawnBox::Frame(const SDL_Rect& r, int nThickness, Uint32 nColour) {
    FillRect({r.x, r.y, r.w, nThickness}, nColour);
    FillRect({r.x, r.y + r.h - nThickness, r.w, nThickness}, nColour);
    FillRect({r.x, r.y, nThickness, r.h}, nColour);
    FillRect({r.x + r.w - nThickness, r.y, nThickness, r.h}, nColour);
}

void CDrawnBox::Text(const std::string& s, int x, int y) {
    TextOutA(m_hDC, x, y, s.data(), static_cast<int>(s.size()));
}

void CDrawnBox::Draw() {
    std::fill(m_aPixels.begin(), m_aPixels.end(), BOX_BACKGROUND);
    for (size_t i = 0; i < m_lLines.size(); i++) {
        Text(m_lLines[i], BOX_MARGIN, BOX_MARGIN + static_cast<int>(i) * m_nLineHeight);
    }
    for (int i = 0; i < m_style.m_nButtons; i++) {
        const SDL_Rect& r = m_aButtons[i];
        FillRect(r, BOX_BUTTON);
        Frame(r, i == m_nFocus ? 2 : 1, i == m_nFocus ? BOX_FOCUS : BOX_BORDER);
        const char* pszLabel = m_style.m_pButtons[i].m_pszText;
        Text(pszLabel, r.x + (r.w - TextWidth(pszLabel)) / 2, r.y + (r.h - m_nLineHeight) / 2);
    }
}

bool CDrawnBox::Present() {
    SDL_Surface* pWindowSurface = SDL_GetWindowSurface(m_pWindow);
    if (pWindowSurface == nullptr) return false;
    SDL_Surface* pPixels = SDL_CreateRGBSurfaceWithFormatFrom(m_aPixels.data(), m_nWidth, m_nHeight, 32, m_nWidth * 4,
                                                              SDL_PIXELFORMAT_RGB888);
    if (pPixels == nullptr) return false;
    bool bDone = SDL_BlitSurface(pPixels, nullptr, pWindowSurface, nullptr) == 0;
    SDL_FreeSurface(pPixels);
    return bDone && SDL_UpdateWindowSurface(m_pWindow) == 0;
}

int CDrawnBox::ButtonAt(int x, int y) const {
    SDL_Point pt = {x, y};
    for (int i = 0; i < m_style.m_nButtons; i++) {
        if (SDL_PointInRect(&pt, &m_aButtons[i])) return i;
    }
    return -1;
}

PLATFORMDRAWNBOX CDrawnBox::View() const {
    PLATFORMDRAWNBOX view = {};
    view.nWindowId = WindowId();
    view.nButtons = m_style.m_nButtons;
    for (int i = 0; i < m_style.m_nButtons; i++) {
        view.aButtons[i] = m_aButtons[i];
        view.aIds[i] = m_style.m_pButtons[i].m_nId;
    }
    return view;
}

// Whether an event is input, and if so the window it is for.
bool IsInput(const SDL_Event& ev, Uint32* pWindowId) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            *pWindowId = ev.key.windowID;
            return true;
        case SDL_TEXTINPUT:
            *pWindowId = ev.text.windowID;
            return true;
        case SDL_TEXTEDITING:
            *pWindowId = ev.edit.windowID;
            return true;
        case SDL_MOUSEMOTION:
            *pWindowId = ev.motion.windowID;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            *pWindowId = ev.button.windowID;
            return true;
        case SDL_MOUSEWHEEL:
            *pWindowId = ev.wheel.windowID;
            return true;
        default:
            return false;
    }
}

int RunDrawnBox(CDrawnBox& box, PLATFORMDRAWNBOXSHOWN pfnShown, void* pContext) {
    const Uint32 nId = box.WindowId();
    box.Draw();
    box.Present();
    if (pfnShown != nullptr) pfnShown(box.View(), pContext);
    std::vector<SDL_Event> lKept;
    int nAnswer = -1;
    while (nAnswer < 0) {
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 250) == 0) continue;
        Uint32 nEventWindow = 0;
        if (IsInput(ev, &nEventWindow)) {
            // The box is modal: the keyboard is its own, whichever window SDL
            // thinks has the focus (without a window manager it may name
            // none); pointer input for other windows is dropped.
            if (nEventWindow != nId && ev.type != SDL_KEYDOWN && ev.type != SDL_KEYUP) continue;
            if (ev.type == SDL_KEYDOWN) {
                const int nButtons = box.m_style.m_nButtons;
                switch (ev.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                    case SDLK_SPACE:
                        nAnswer = box.m_style.m_pButtons[box.m_nFocus].m_nId;
                        break;
                    case SDLK_ESCAPE:
                        if (box.m_style.m_bHasCancel) nAnswer = IDCANCEL;
                        break;
                    case SDLK_TAB:
                    case SDLK_RIGHT:
                    case SDLK_LEFT: {
                        bool bBack = ev.key.keysym.sym == SDLK_LEFT ||
                                     (ev.key.keysym.sym == SDLK_TAB && (ev.key.keysym.mod & KMOD_SHIFT) != 0);
                        box.m_nFocus = (box.m_nFocus + (bBack ? nButtons - 1 : 1)) % nButtons;
                        box.Draw();
                        box.Present();
                        break;
                    }
                    default:
                        break;
                }
            } else if (ev.type == SDL_MOUSEBUTTONUP && ev.button.button == SDL_BUTTON_LEFT) {
                int nButton = box.ButtonAt(ev.button.x, ev.button.y);
                if (nButton >= 0) nAnswer = box.m_style.m_pButtons[nButton].m_nId;
            }
            continue;
        }
        if (ev.type == SDL_WINDOWEVENT && ev.window.windowID == nId) {
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) nAnswer = ClosedAnswer(box.m_style);
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                box.Present();
            }
            continue;
        }
        // The program is told to end: the box goes as if closed, and the
        // request is left for the program.
        if (ev.type == SDL_QUIT) nAnswer = ClosedAnswer(box.m_style);
        lKept.push_back(ev);
    }
    for (SDL_Event& ev : lKept) SDL_PushEvent(&ev);
    return nAnswer;
}

}  // namespace

int PlatformShowDrawnMessageBox(LPCSTR lpText, LPCSTR lpCaption, UINT uType, PLATFORMDRAWNBOXSHOWN pfnShown,
                                void* pContext) {
    // SDL windows are made and served on the window thread only.
    if (PlatformHasWindowThread() ? !PlatformIsWindowThread() : !PlatformInitVideo()) return -1;
    CDrawnBox box(lpText != nullptr ? lpText : "", StyleOf(uType));
    if (!box.Create(lpCaption != nullptr ? lpCaption : "Error")) return -1;
    return RunDrawnBox(box, pfnShown, pContext);
}

void SetMessageBoxHandler(MESSAGEBOXHANDLER pfnHandler) { g_pfnMessageBoxHandler = pfnHandler; }

int MessageBoxA(HWND hWndOwner, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    if (MESSAGEBOXHANDLER pfnHandler = g_pfnMessageBoxHandler.load())
        return pfnHandler(hWndOwner, lpText, lpCaption, uType);

    const char* pszCaption = lpCaption != nullptr ? lpCaption : "Error";
    const char* pszText = lpText != nullptr ? lpText : "";
    const CBoxStyle style = StyleOf(uType);
    if (PlatformHasRealDisplay() && (uType & MB_SYSTEMMODAL) != 0 && PlatformHasWindowThread() &&
        !PlatformIsWindowThread()) {
        // Off the window thread SDL's box would wait for its button alone and
        // ours cannot be made: the box is handed to the window thread, which
        // closes it on a terminate or interrupt request. A window thread that
        // does not take it soon (it may wait for the thread that asks) leaves
        // the report to the error output below.
        const std::function<LRESULT()> fnShow = [&]() -> LRESULT {
            return MessageBoxA(hWndOwner, pszText, pszCaption, uType);
        };
        HWND hWindowThread = PlatformWindowThreadWindow();
        const LRESULT lAnswer = hWindowThread != nullptr
                                    ? PlatformCallOnWindowThreadWithin(hWindowThread, fnShow, -1, BOX_HANDOVER_MS)
                                    : -1;
        if (lAnswer >= 0) return static_cast<int>(lAnswer);
    } else if (PlatformHasRealDisplay()) {
        // A system-modal box (the report of a failed check) is drawn by us
        // first: SDL's own box waits for its button alone and would keep the
        // program alive through a terminate or interrupt request, while ours
        // closes on it and leaves the request to the program.
        const bool bSystemModal = (uType & MB_SYSTEMMODAL) != 0;
        int nAnswer = bSystemModal ? PlatformShowDrawnMessageBox(pszText, pszCaption, uType, nullptr, nullptr) : -1;
        if (nAnswer < 0) nAnswer = ShowSdlBox(hWndOwner, pszText, pszCaption, uType, style);
        if (nAnswer < 0 && !bSystemModal) {
            nAnswer = PlatformShowDrawnMessageBox(pszText, pszCaption, uType, nullptr, nullptr);
        }
        if (nAnswer >= 0) return nAnswer;
    }
    std::fprintf(stderr, "%s: %s\n", pszCaption, pszText);
    return style.m_pButtons[style.m_nDefault].m_nId;
}
