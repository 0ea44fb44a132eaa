// System queries, the pointer, memory and string resources on SDL2 and POSIX,
// and the start and end of SDL's video system.
#include "WinSystem.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "WinDisplay.h"
#include "WinDrawInternal.h"
#include "WinMessages.h"
#include "WinPointerDisplay.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"

namespace {

// The game reads blocks of the same sizes again and again (resources, the
// pictures of every saved game when the load screen opens) and frees them
// between: freed memory stays with the process instead of going back to the
// system and faulting in again page by page. These are the values the
// allocator's own adjustment ends at for large blocks, fixed from the start.
[[maybe_unused]] const int g_nMemoryKept = mallopt(M_MMAP_THRESHOLD, 32 << 20) + mallopt(M_TRIM_THRESHOLD, 64 << 20);

const int SCREEN_FALLBACK_WIDTH = 640;
const int SCREEN_FALLBACK_HEIGHT = 480;
const int DEPTH_FALLBACK_BITS = 32;

std::mutex g_videoMutex;
bool g_bVideoUp = false;      // guarded by g_videoMutex
bool g_bVideoFailed = false;  // guarded by g_videoMutex
std::atomic<bool> g_bRealDisplay{false};

// The device context that stands for the screen, and the arrow pointer: only their
// addresses matter.
char g_cScreenDc;
char g_cArrowCursor;

std::atomic<void*> g_pCurrentCursor{&g_cArrowCursor};
std::atomic<int> g_nCursorCount{0};
std::atomic<bool> g_bCursorChanged{false};

std::atomic<ULONGLONG> g_nFakePhysicalMemory{0};

std::mutex g_stringMutex;
std::map<UINT, std::string>& StringTable() {
    static std::map<UINT, std::string>* s_pTable = new std::map<UINT, std::string>;
    return *s_pTable;
}

bool DesktopMode(SDL_DisplayMode* pMode) { return PlatformInitVideo() && SDL_GetDesktopDisplayMode(0, pMode) == 0; }

int DesktopBits() {
    int nChanged = 0;
    if (PlatformChangedDisplayDepth(&nChanged)) return nChanged;
    int nFake = DrawFakeDesktopBits();
    if (nFake != 0) return nFake;
    SDL_DisplayMode mode;
    if (!DesktopMode(&mode)) return DEPTH_FALLBACK_BITS;
    // Four-byte formats carry 24 bits of colour in SDL's count; the desktop's depth
    // is what a pixel occupies, as the original reports it.
    int nBytes = SDL_BYTESPERPIXEL(mode.format);
    return nBytes >= 2 ? nBytes * 8 : static_cast<int>(SDL_BITSPERPIXEL(mode.format));
}

void ApplyCursorNow() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    bool bVisible = g_nCursorCount >= 0 && g_pCurrentCursor.load() != nullptr;
    SDL_ShowCursor(bVisible ? SDL_ENABLE : SDL_DISABLE);
}

// SDL's pointer calls talk to the display: only the window thread makes them.
void RequestCursorUpdate() {
    if (PlatformIsWindowThread())
        ApplyCursorNow();
    else
        g_bCursorChanged = true;
}

}  // namespace

// --- Video start-up -----------------------------------------------------------------

BOOL PlatformInitVideo() {
    std::lock_guard<std::mutex> lock(g_videoMutex);
    if (g_bVideoUp) return TRUE;
    if (g_bVideoFailed) return FALSE;
    // A closed window is WM_CLOSE to that window, not the end of the session; and
    // the screen saver stays as the system has it until the program switches it
    // off through SystemParametersInfoA.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Video cannot start: %s\n", SDL_GetError());
        g_bVideoFailed = true;
        return FALSE;
    }
    PlatformTolerateGoneWindows();
    const char* pszDriver = SDL_GetCurrentVideoDriver();
    g_bRealDisplay =
        pszDriver != nullptr && std::strcmp(pszDriver, "dummy") != 0 && std::strcmp(pszDriver, "offscreen") != 0;
    g_bVideoUp = true;
    return TRUE;
}

void PlatformShutdownVideo() {
    std::lock_guard<std::mutex> lock(g_videoMutex);
    g_bVideoFailed = false;
    if (!g_bVideoUp) return;
    PlatformReleaseAllWindows();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_bVideoUp = false;
    g_bRealDisplay = false;
}

bool PlatformHasRealDisplay() { return g_bRealDisplay; }

void PlatformApplyCursorVisibility() {
    if (g_bCursorChanged.exchange(false)) ApplyCursorNow();
}

// --- Metrics and parameters ---------------------------------------------------------

int GetSystemMetrics(int nIndex) {
    switch (nIndex) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN: {
            SDL_DisplayMode mode;
            return DesktopMode(&mode) ? mode.w : SCREEN_FALLBACK_WIDTH;
        }
        case SM_CYSCREEN:
        case SM_CYFULLSCREEN: {
            SDL_DisplayMode mode;
            return DesktopMode(&mode) ? mode.h : SCREEN_FALLBACK_HEIGHT;
        }
        case SM_SWAPBUTTON:
            return 0;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        default:
            return 0;
    }
}

UINT GetDoubleClickTime() { return 500; }

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void* pvParam, UINT) {
    switch (uiAction) {
        case SPI_GETKEYBOARDDELAY:
            if (pvParam == nullptr) return FALSE;
            *static_cast<UINT*>(pvParam) = 1;
            return TRUE;
        case SPI_GETKEYBOARDSPEED:
            if (pvParam == nullptr) return FALSE;
            *static_cast<DWORD*>(pvParam) = 31;
            return TRUE;
        case SPI_GETWHEELSCROLLLINES:
            if (pvParam == nullptr) return FALSE;
            *static_cast<UINT*>(pvParam) = 3;
            return TRUE;
        case SPI_GETSCREENSAVEACTIVE:
            if (pvParam == nullptr || !PlatformInitVideo()) return FALSE;
            *static_cast<BOOL*>(pvParam) = SDL_IsScreenSaverEnabled() ? TRUE : FALSE;
            return TRUE;
        case SPI_SETSCREENSAVEACTIVE:
            if (!PlatformInitVideo()) return FALSE;
            if (uiParam)
                SDL_EnableScreenSaver();
            else
                SDL_DisableScreenSaver();
            return TRUE;
        default:
            return FALSE;
    }
}

// --- Memory ------------------------------------------------------------------------

void PlatformSetFakePhysicalMemory(ULONGLONG nBytes) { g_nFakePhysicalMemory = nBytes; }

void GlobalMemoryStatus(MEMORYSTATUS* pStatus) {
    if (pStatus == nullptr) return;
    std::memset(pStatus, 0, sizeof(*pStatus));
    pStatus->dwLength = sizeof(*pStatus);
    ULONGLONG nBytes = g_nFakePhysicalMemory;
    if (nBytes == 0) {
        long nPages = sysconf(_SC_PHYS_PAGES);
        long nPageSize = sysconf(_SC_PAGESIZE);
        if (nPages > 0 && nPageSize > 0) nBytes = static_cast<ULONGLONG>(nPages) * static_cast<ULONGLONG>(nPageSize);
    }
    // A system that cannot say is taken for one with plenty, rather than for
    // the smallest machine there is.
    pStatus->dwTotalPhys = nBytes == 0 || nBytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nBytes);
}

// --- Device contexts ------------------------------------------------------------------

HDC GetDC(HWND hWnd) {
    if (hWnd == nullptr) return &g_cScreenDc;
    if (!IsWindow(hWnd)) return nullptr;
    return PlatformCreateWindowDC(hWnd);
}

int ReleaseDC(HWND, HDC hDC) {
    if (hDC == &g_cScreenDc) return 1;
    return PlatformReleaseWindowDC(hDC) ? 1 : 0;
}

int GetDeviceCaps(HDC hDC, int nIndex) {
    if (hDC == nullptr || (hDC != &g_cScreenDc && PlatformWindowOfDC(hDC) == nullptr)) return 0;
    switch (nIndex) {
        case BITSPIXEL:
            return DesktopBits();
        case PLANES:
            return 1;
        default:
            return 0;
    }
}

// --- The pointer ------------------------------------------------------------------------

HCURSOR LoadCursorA(HINSTANCE, LPCSTR lpCursorName) { return lpCursorName == IDC_ARROW ? &g_cArrowCursor : nullptr; }

HCURSOR SetCursor(HCURSOR hCursor) {
    HCURSOR hPrevious = g_pCurrentCursor.exchange(hCursor);
    RequestCursorUpdate();
    return hPrevious;
}

int ShowCursor(BOOL bShow) {
    int nCount = bShow ? ++g_nCursorCount : --g_nCursorCount;
    RequestCursorUpdate();
    return nCount;
}

// --- String resources -------------------------------------------------------------------------

void RegisterStringResource(UINT uID, LPCSTR lpText) {
    std::lock_guard<std::mutex> lock(g_stringMutex);
    StringTable()[uID] = lpText != nullptr ? lpText : "";
}

int LoadStringA(HINSTANCE, UINT uID, LPSTR lpBuffer, int nBufferMax) {
    if (lpBuffer == nullptr || nBufferMax <= 0) return 0;
    lpBuffer[0] = '\0';
    std::lock_guard<std::mutex> lock(g_stringMutex);
    auto it = StringTable().find(uID);
    if (it == StringTable().end()) return 0;
    size_t nCopy = it->second.size();
    if (nCopy > static_cast<size_t>(nBufferMax - 1)) nCopy = static_cast<size_t>(nBufferMax - 1);
    std::memcpy(lpBuffer, it->second.data(), nCopy);
    lpBuffer[nCopy] = '\0';
    return static_cast<int>(nCopy);
}
