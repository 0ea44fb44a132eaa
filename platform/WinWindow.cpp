// Window classes and windows: the registry of live windows behind the handles,
// their SDL windows and the geometry every thread may read.
#include "WinWindow.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindowInternal.h"

// The record behind a window handle. A handle is a number that is never reused,
// not the record's address, so a stale handle can never reach another window.
struct CWindowObject {
    // Owned by the record but not freed by a destructor: whoever takes the record out of the
    // registry must call SDL_DestroyWindow on it.
    SDL_Window* m_pWindow = nullptr;
    Uint32 m_nSdlId = 0;
    WNDPROC m_pfnProc = nullptr;
    UINT m_nClassStyle = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    HWND m_hParent = nullptr;
    // PlatformThreadToken of the creating thread, the only one whose DestroyWindow call is
    // accepted.
    uint64_t m_nThread = 0;
    // Set when the owning thread ends and never cleared. The record itself stays in the registry.
    bool m_bThreadGone = false;
    // Set once, under the lock, so a window procedure that calls DestroyWindow again from
    // WM_DESTROY gets FALSE instead of recursing.
    bool m_bDestroying = false;
    bool m_bMinimized = false;
    // Last known geometry, copied from SDL. Other threads read it under the registry lock and so
    // need no SDL call of their own.
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

namespace {

// A registered class. Windows copy the procedure and style when they are created, so unregistering
// the class does not affect the ones already made.
struct CWindowClass {
    WNDPROC m_pfnProc = nullptr;
    UINT m_nStyle = 0;
    ATOM m_nAtom = 0;
};

const int WINDOW_DEFAULT_WIDTH = 640;
const int WINDOW_DEFAULT_HEIGHT = 480;
const int WINDOW_MAX_EXTENT = 16384;

// Every window and class of the process. Lock order: the message queue's lock may
// be held while this one is taken, never the other way round.
class CWindowRegistry {
public:
    std::mutex m_mutex;
    std::map<uintptr_t, std::unique_ptr<CWindowObject>> m_mapWindows;
    std::map<std::string, CWindowClass> m_mapClasses;  // by lower-case name
    // Shifted left by two to form the handle: 1 becomes 4, 2 becomes 8. Because it only grows, the
    // map's order is also the order of creation.
    uintptr_t m_nNextHandle = 1;
    // The range 0xC000 to 0xFFFF allows 16384 registrations in the life of the process, since
    // UnregisterClassA does not give an atom back.
    ATOM m_nNextAtom = 0xC000;
    // One focus for the whole process, whichever thread owns the window.
    HWND m_hFocus = nullptr;
    // Set by the first window ever created and kept from then on, even after that window is
    // destroyed. m_nWindowThread means nothing while this is false.
    bool m_bHaveWindowThread = false;
    uint64_t m_nWindowThread = 0;

    // Never destroyed: thread-exit hooks may still reach it while the process ends.
    static CWindowRegistry& Get() {
        static CWindowRegistry* s_pRegistry = new CWindowRegistry;
        return *s_pRegistry;
    }

    // The caller holds m_mutex, and may use the result only while holding it, because
    // DestroyWindow frees the record once it has left the map. A null or stale handle gives
    // nullptr.
    CWindowObject* FindLocked(HWND hWnd) {
        auto it = m_mapWindows.find(reinterpret_cast<uintptr_t>(hWnd));
        return it == m_mapWindows.end() ? nullptr : it->second.get();
    }
};

// Folds only A to Z, independent of the locale, so "MyWnd" and "MYWND" are the same class. The
// name must be a real string: an atom passed here would be read as an address.
std::string LowerName(LPCSTR lpName) {
    std::string sName(lpName);
    for (char& c : sName) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return sName;
}

// A class name below 0x10000 is an atom, as RegisterClassExA returned it.
bool IsAtomName(LPCSTR lpName) { return reinterpret_cast<uintptr_t>(lpName) < 0x10000; }

// Accepts a name or an atom. The map is keyed by name, so an atom takes a linear search. The
// result points into the map and is good only while the registry lock is held; CreateWindowExA
// copies the class for that reason.
const CWindowClass* FindClassLocked(CWindowRegistry& reg, LPCSTR lpClassName) {
    if (lpClassName == nullptr) return nullptr;
    if (IsAtomName(lpClassName)) {
        ATOM nAtom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpClassName));
        for (const auto& entry : reg.m_mapClasses) {
            if (entry.second.m_nAtom == nAtom) return &entry.second;
        }
        return nullptr;
    }
    auto it = reg.m_mapClasses.find(LowerName(lpClassName));
    return it == reg.m_mapClasses.end() ? nullptr : &it->second;
}

// Marks the windows of a thread that ends, so that sends to them fail rather than
// wait for a thread that will never pump again.
struct CWindowThreadGuard {
    // Set by CreateWindowExA on the creating thread. Threads that never made a window leave it
    // false and skip the work at exit.
    bool m_bArmed = false;
    ~CWindowThreadGuard() {
        if (!m_bArmed) return;
        CWindowRegistry& reg = CWindowRegistry::Get();
        {
            std::lock_guard<std::mutex> lock(reg.m_mutex);
            for (auto& entry : reg.m_mapWindows) {
                if (entry.second->m_nThread == PlatformThreadToken()) entry.second->m_bThreadGone = true;
            }
        }
        // Called after the registry lock is released, because the message queue's lock must not be
        // taken while this one is held.
        PlatformFailSentCallsForThread();
    }
};
thread_local CWindowThreadGuard t_windowThreadGuard;

// The lock is gone when this returns, so the pointer lasts only as long as nobody destroys the
// window. ChangeOnWindowThread therefore looks it up on the window's own thread, right before use.
SDL_Window* SdlWindowOf(HWND hWnd) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    return pObj == nullptr ? nullptr : pObj->m_pWindow;
}

// Keeps a width or height within 1 to 16384: 0 and -5 become 1, 20000 becomes 16384.
int ClampExtent(int n) { return n < 1 ? 1 : (n > WINDOW_MAX_EXTENT ? WINDOW_MAX_EXTENT : n); }

// Runs a change of the SDL window on the window's thread; FALSE when the window
// is gone by then.
BOOL ChangeOnWindowThread(HWND hWnd, const std::function<BOOL(SDL_Window*)>& fnChange) {
    // The lambda holds fnChange by reference, and callers' lambdas refer to their own locals, so
    // this depends on PlatformCallOnWindowThread not returning while the lambda may still run.
    return static_cast<BOOL>(PlatformCallOnWindowThread(
        hWnd,
        [hWnd, &fnChange]() -> LRESULT {
            SDL_Window* pWindow = SdlWindowOf(hWnd);
            if (pWindow == nullptr) return FALSE;
            BOOL bResult = fnChange(pWindow);
            // Copies the new state into the record at once, so GetWindowRect and the other readers
            // see the change without waiting for an SDL event.
            PlatformRefreshWindowGeometry(hWnd);
            return bResult;
        },
        FALSE));
}

}  // namespace

// --- Internal links -------------------------------------------------------------

uint64_t PlatformThreadToken() {
    // Each thread draws its number on first use and keeps it. Counting starts at 1, so the 0 of a
    // fresh record matches no thread, and numbers are not handed out again after a thread ends.
    static std::atomic<uint64_t> s_nNext{1};
    thread_local uint64_t t_nToken = s_nNext++;
    return t_nToken;
}

SDL_Window* PlatformGetSdlWindow(HWND hWnd) { return SdlWindowOf(hWnd); }

HWND PlatformWindowFromSdlId(Uint32 nWindowId) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    for (const auto& entry : reg.m_mapWindows) {
        // An id of 0 never matches; it is what a record holds before it has an SDL window.
        if (entry.second->m_nSdlId == nWindowId && nWindowId != 0) return reinterpret_cast<HWND>(entry.first);
    }
    return nullptr;
}

bool PlatformHasWindowThread() {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    return reg.m_bHaveWindowThread;
}

bool PlatformIsWindowThread() {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    // False on every thread until the first window has been created.
    return reg.m_bHaveWindowThread && reg.m_nWindowThread == PlatformThreadToken();
}

// Copies what message dispatch needs under the lock, so the caller can run the window procedure
// without holding it. When the window is unknown, pInfo is left untouched.
bool PlatformQueryWindow(HWND hWnd, CWindowInfo* pInfo) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    if (pObj == nullptr) return false;
    pInfo->m_pfnProc = pObj->m_pfnProc;
    pInfo->m_nClassStyle = pObj->m_nClassStyle;
    pInfo->m_dwStyle = pObj->m_dwStyle;
    pInfo->m_hParent = pObj->m_hParent;
    pInfo->m_nThread = pObj->m_nThread;
    pInfo->m_bOwnThread = pObj->m_nThread == PlatformThreadToken() && !pObj->m_bThreadGone;
    pInfo->m_bThreadGone = pObj->m_bThreadGone;
    return true;
}

// SDL is asked without the registry lock held, so the window can disappear in between; the record
// is looked up a second time before anything is written.
void PlatformRefreshWindowGeometry(HWND hWnd) {
    SDL_Window* pWindow = SdlWindowOf(hWnd);
    if (pWindow == nullptr) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(pWindow, &x, &y);
    SDL_GetWindowSize(pWindow, &w, &h);
    Uint32 nFlags = SDL_GetWindowFlags(pWindow);
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    if (pObj == nullptr) return;
    pObj->m_nX = x;
    pObj->m_nY = y;
    pObj->m_nWidth = w;
    pObj->m_nHeight = h;
    pObj->m_bMinimized = (nFlags & SDL_WINDOW_MINIMIZED) != 0;
    // Only the visible bit follows SDL. The other style bits stay as they were passed to
    // CreateWindowExA, and GetWindowLongA returns the mix.
    if (nFlags & SDL_WINDOW_SHOWN)
        pObj->m_dwStyle |= WS_VISIBLE;
    else
        pObj->m_dwStyle &= ~WS_VISIBLE;
}

// Changes the record only and does not move the SDL window; SetWindowPos is the call that does.
void PlatformSetWindowOrigin(HWND hWnd, int x, int y) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    if (CWindowObject* pObj = reg.FindLocked(hWnd)) {
        pObj->m_nX = x;
        pObj->m_nY = y;
    }
}

void PlatformSetWindowSize(HWND hWnd, int nWidth, int nHeight) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    if (CWindowObject* pObj = reg.FindLocked(hWnd)) {
        pObj->m_nWidth = nWidth;
        pObj->m_nHeight = nHeight;
        // A window given a size counts as restored, so GetClientRect stops reporting an empty
        // area.
        pObj->m_bMinimized = false;
    }
}

// Stores the handle without looking it up, so the caller answers for it; SetFocus is the variant
// that checks. Returns the previous focus, which may be null.
HWND PlatformSetFocusWindow(HWND hWnd) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    HWND hPrevious = reg.m_hFocus;
    reg.m_hFocus = hWnd;
    return hPrevious;
}

// Only the calling thread's windows without a parent, oldest first. The list is a snapshot: a
// handle in it may be dead by the time it is used, and lookups then simply fail.
std::vector<HWND> PlatformListTopLevelWindows() {
    std::vector<HWND> lWindows;
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    for (const auto& entry : reg.m_mapWindows) {
        if (entry.second->m_hParent == nullptr && entry.second->m_nThread == PlatformThreadToken())
            lWindows.push_back(reinterpret_cast<HWND>(entry.first));
    }
    return lWindows;
}

HWND PlatformWindowThreadWindow() {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    if (!reg.m_bHaveWindowThread) return nullptr;
    // Handles ascend, so the first match is the oldest top-level window of that thread that still
    // exists.
    for (const auto& entry : reg.m_mapWindows) {
        if (entry.second->m_hParent == nullptr && entry.second->m_nThread == reg.m_nWindowThread)
            return reinterpret_cast<HWND>(entry.first);
    }
    return nullptr;
}

void PlatformReleaseAllWindows() {
    std::map<uintptr_t, std::unique_ptr<CWindowObject>> mapGone;
    {
        CWindowRegistry& reg = CWindowRegistry::Get();
        std::lock_guard<std::mutex> lock(reg.m_mutex);
        // Taking the whole map out under the lock makes every handle invalid at once. The pending
        // calls are then failed and the SDL windows destroyed without the lock. No WM_DESTROY is
        // sent on this path.
        mapGone.swap(reg.m_mapWindows);
        reg.m_hFocus = nullptr;
    }
    for (auto& entry : mapGone) {
        PlatformFailSentCallsForWindow(reinterpret_cast<HWND>(entry.first));
        if (entry.second->m_pWindow != nullptr) SDL_DestroyWindow(entry.second->m_pWindow);
    }
}

// --- Classes --------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* pClass) {
    // The atom test has to come before the look at the first character, because a value below
    // 0x10000 is a number and not a readable address.
    if (pClass == nullptr || pClass->lpfnWndProc == nullptr || pClass->lpszClassName == nullptr ||
        IsAtomName(pClass->lpszClassName) || pClass->lpszClassName[0] == '\0')
        return 0;
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    std::string sKey = LowerName(pClass->lpszClassName);
    // A name already registered in any mix of upper and lower case is refused with 0; the earlier
    // class stays as it is.
    if (reg.m_mapClasses.count(sKey) != 0 || reg.m_nNextAtom == 0) return 0;
    CWindowClass cls;
    cls.m_pfnProc = pClass->lpfnWndProc;
    cls.m_nStyle = pClass->style;
    cls.m_nAtom = reg.m_nNextAtom++;  // wraps to 0 after 0xFFFF: no more classes then
    reg.m_mapClasses[sKey] = cls;
    return cls.m_nAtom;
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    const CWindowClass* pClass = FindClassLocked(reg, lpClassName);
    if (pClass == nullptr) return FALSE;
    // FindClassLocked yields the class and not its map position, so the entry is found again by
    // address. This serves names and atoms alike.
    for (auto it = reg.m_mapClasses.begin(); it != reg.m_mapClasses.end(); ++it) {
        if (&it->second == pClass) {
            reg.m_mapClasses.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

// --- Windows --------------------------------------------------------------------

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    // A copy, because the lock is released before the SDL window is made and the class could be
    // unregistered meanwhile.
    CWindowClass cls;
    {
        CWindowRegistry& reg = CWindowRegistry::Get();
        std::lock_guard<std::mutex> lock(reg.m_mutex);
        const CWindowClass* pClass = FindClassLocked(reg, lpClassName);
        if (pClass == nullptr) {
            std::fprintf(stderr, "CreateWindowExA: the window class is not registered\n");
            return nullptr;
        }
        cls = *pClass;
        if (hWndParent != nullptr && reg.FindLocked(hWndParent) == nullptr) return nullptr;
    }
    if (!PlatformInitVideo()) return nullptr;

    Uint32 nFlags = (dwStyle & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // WS_CAPTION is made of more than one bit on Windows, so all of them are compared: a popup
    // with just a thin border still becomes borderless.
    if ((dwStyle & WS_POPUP) && (dwStyle & WS_CAPTION) != WS_CAPTION) nFlags |= SDL_WINDOW_BORDERLESS;
    if (dwStyle & WS_THICKFRAME) nFlags |= SDL_WINDOW_RESIZABLE;
    if (dwStyle & WS_MINIMIZE) nFlags |= SDL_WINDOW_MINIMIZED;
    if (dwStyle & WS_MAXIMIZE) nFlags |= SDL_WINDOW_MAXIMIZED;
    if (dwExStyle & WS_EX_TOPMOST) nFlags |= SDL_WINDOW_ALWAYS_ON_TOP;
    int nSdlX = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : x;
    // A default x makes y irrelevant, as on Windows, and both are centred. In the same way a
    // default width selects 640 by 480 whatever nHeight says.
    int nSdlY = (x == CW_USEDEFAULT || y == CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : y;
    int nSdlW = nWidth == CW_USEDEFAULT ? WINDOW_DEFAULT_WIDTH : ClampExtent(nWidth);
    int nSdlH = nWidth == CW_USEDEFAULT ? WINDOW_DEFAULT_HEIGHT : ClampExtent(nHeight);

    SDL_Window* pWindow = nullptr;
    if (PlatformWindowsTakeOpenGL()) {
        PlatformSetOpenGLWindowAttributes();
        pWindow = SDL_CreateWindow(lpWindowName != nullptr ? lpWindowName : "", nSdlX, nSdlY, nSdlW, nSdlH,
                                   nFlags | SDL_WINDOW_OPENGL);
        // The window is still made; it refuses an OpenGL pixel format later.
        if (pWindow == nullptr) {
            std::fprintf(stderr, "CreateWindowExA: no OpenGL window: %s\n", SDL_GetError());
        }
    }
    // Reached with a null window either when no OpenGL was wanted or when the first attempt
    // failed. Both cases create a plain window from the same values.
    if (pWindow == nullptr) {
        pWindow = SDL_CreateWindow(lpWindowName != nullptr ? lpWindowName : "", nSdlX, nSdlY, nSdlW, nSdlH, nFlags);
    }
    if (pWindow == nullptr) {
        std::fprintf(stderr, "CreateWindowExA: SDL could not create the window: %s\n", SDL_GetError());
        return nullptr;
    }

    HWND hWnd = nullptr;
    {
        CWindowRegistry& reg = CWindowRegistry::Get();
        std::lock_guard<std::mutex> lock(reg.m_mutex);
        auto pObj = std::make_unique<CWindowObject>();
        pObj->m_pWindow = pWindow;
        pObj->m_nSdlId = SDL_GetWindowID(pWindow);
        pObj->m_pfnProc = cls.m_pfnProc;
        pObj->m_nClassStyle = cls.m_nStyle;
        pObj->m_dwStyle = dwStyle;
        pObj->m_dwExStyle = dwExStyle;
        pObj->m_hParent = hWndParent;
        pObj->m_nThread = PlatformThreadToken();
        // Handles look like the original's: multiples of four, never 0.
        uintptr_t nHandle = reg.m_nNextHandle++ << 2;
        reg.m_mapWindows[nHandle] = std::move(pObj);
        hWnd = reinterpret_cast<HWND>(nHandle);
        // The first window decides which thread is the window thread; later windows do not change
        // it.
        if (!reg.m_bHaveWindowThread) {
            reg.m_bHaveWindowThread = true;
            reg.m_nWindowThread = PlatformThreadToken();
        }
        if (dwStyle & WS_VISIBLE) reg.m_hFocus = hWnd;
    }
    // Touching the thread-local guard also brings it into being on this thread, so that its
    // destructor runs when the thread ends.
    t_windowThreadGuard.m_bArmed = true;
    // SDL may have centred or resized the window. The real values must be in the record before the
    // WM_CREATE handler asks for them.
    PlatformRefreshWindowGeometry(hWnd);

    CREATESTRUCTA create = {};
    // The handler receives the caller's arguments unchanged, including any CW_USEDEFAULT, and not
    // the position and size worked out for SDL.
    create.lpCreateParams = lpParam;
    create.hInstance = hInstance;
    create.hMenu = hMenu;
    create.hwndParent = hWndParent;
    create.cx = nWidth;
    create.cy = nHeight;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(dwStyle);
    create.lpszName = lpWindowName;
    create.lpszClass = IsAtomName(lpClassName) ? nullptr : lpClassName;
    create.dwExStyle = dwExStyle;
    // Called directly and without the registry lock. The handler can use hWnd with the functions
    // here, which take that non-recursive mutex themselves and would otherwise deadlock.
    LRESULT lResult = cls.m_pfnProc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    if (lResult == -1) {
        DestroyWindow(hWnd);
        return nullptr;
    }
    // The handler may have destroyed its own window and still returned something other than -1.
    return IsWindow(hWnd) ? hWnd : nullptr;
}

// Works in two locked steps with the window procedure called between them. The first marks the
// window and lists its children; the second takes the record out. During WM_DESTROY the handle is
// therefore still valid and the children still exist.
BOOL DestroyWindow(HWND hWnd) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    WNDPROC pfnProc = nullptr;
    std::vector<HWND> lChildren;
    {
        std::lock_guard<std::mutex> lock(reg.m_mutex);
        CWindowObject* pObj = reg.FindLocked(hWnd);
        if (pObj == nullptr || pObj->m_bDestroying || pObj->m_nThread != PlatformThreadToken()) return FALSE;
        pObj->m_bDestroying = true;
        pfnProc = pObj->m_pfnProc;
        for (const auto& entry : reg.m_mapWindows) {
            if (entry.second->m_hParent == hWnd) lChildren.push_back(reinterpret_cast<HWND>(entry.first));
        }
    }
    pfnProc(hWnd, WM_DESTROY, 0, 0);
    // The list was made before WM_DESTROY ran. A child that the handler has already destroyed is
    // no longer found, and the call just returns FALSE.
    for (HWND hChild : lChildren) DestroyWindow(hChild);

    std::unique_ptr<CWindowObject> pGone;
    {
        std::lock_guard<std::mutex> lock(reg.m_mutex);
        auto it = reg.m_mapWindows.find(reinterpret_cast<uintptr_t>(hWnd));
        // The record can already be gone, for instance if PlatformReleaseAllWindows ran during
        // WM_DESTROY. pGone then stays empty and the SDL window is not destroyed twice.
        if (it != reg.m_mapWindows.end()) {
            pGone = std::move(it->second);
            reg.m_mapWindows.erase(it);
        }
        if (reg.m_hFocus == hWnd) reg.m_hFocus = nullptr;
    }
    // After the window left the registry, so no new call can be queued for it.
    PlatformFailSentCallsForWindow(hWnd);
    PlatformForgetWindowFormat(hWnd);
    if (pGone && pGone->m_pWindow != nullptr) SDL_DestroyWindow(pGone->m_pWindow);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    return reg.FindLocked(hWnd) != nullptr ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM) {
    switch (uMsg) {
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a system command internally, so they are masked
            // off: 0xF063 still counts as SC_CLOSE, 0xF060. Going through WM_CLOSE lets the window
            // procedure refuse.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        default:
            return 0;
    }
}

// Returns whether the window was visible before, not whether the call worked; FALSE may mean
// hidden or already destroyed.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    // Written by the lambda through a reference. It stays false if the lambda never runs, so a
    // dead window cannot gain the focus below.
    bool bActivate = false;
    BOOL bWasVisible = ChangeOnWindowThread(hWnd, [nCmdShow, &bActivate](SDL_Window* pWindow) -> BOOL {
        BOOL bVisible = (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
        switch (nCmdShow) {
            case SW_HIDE:
                SDL_HideWindow(pWindow);
                break;
            // The minimising commands leave bActivate false, so the focus stays where it was.
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                SDL_ShowWindow(pWindow);
                SDL_MinimizeWindow(pWindow);
                break;
            case SW_SHOWMAXIMIZED:
                SDL_ShowWindow(pWindow);
                SDL_MaximizeWindow(pWindow);
                bActivate = true;
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                SDL_ShowWindow(pWindow);
                SDL_RestoreWindow(pWindow);
                bActivate = true;
                break;
            case SW_SHOWNOACTIVATE:
            case SW_SHOWNA:
                SDL_ShowWindow(pWindow);
                break;
            default:  // SW_SHOW, SW_SHOWDEFAULT
                SDL_ShowWindow(pWindow);
                bActivate = true;
                break;
        }
        return bVisible;
    });
    if (nCmdShow == SW_HIDE) {
        CWindowRegistry& reg = CWindowRegistry::Get();
        std::lock_guard<std::mutex> lock(reg.m_mutex);
        if (reg.m_hFocus == hWnd) reg.m_hFocus = nullptr;
    } else if (bActivate && IsWindow(hWnd)) {
        PlatformSetFocusWindow(hWnd);
    }
    return bWasVisible;
}

// Sends no WM_PAINT; the result only tells whether the window exists.
BOOL UpdateWindow(HWND hWnd) { return IsWindow(hWnd); }

// Minimises the window, as the Windows function of this name does; DestroyWindow is what ends it.
BOOL CloseWindow(HWND hWnd) {
    return ChangeOnWindowThread(hWnd, [](SDL_Window* pWindow) -> BOOL {
        SDL_MinimizeWindow(pWindow);
        return TRUE;
    });
}

BOOL OpenIcon(HWND hWnd) {
    return ChangeOnWindowThread(hWnd, [](SDL_Window* pWindow) -> BOOL {
        SDL_RestoreWindow(pWindow);
        return TRUE;
    });
}

// Knows only the two style indices. A 0 can mean an unknown window, another index or a style
// without bits.
LONG GetWindowLongA(HWND hWnd, int nIndex) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    if (pObj == nullptr) return 0;
    switch (nIndex) {
        case GWL_STYLE:
            return static_cast<LONG>(pObj->m_dwStyle);
        case GWL_EXSTYLE:
            return static_cast<LONG>(pObj->m_dwExStyle);
        default:
            return 0;
    }
}

HMENU GetMenu(HWND) { return nullptr; }

// Leaves the rectangle as it is. Window sizes here are SDL's, which leave out the frame, so a
// window rectangle and its client area have the same extent.
BOOL AdjustWindowRectEx(RECT* pRect, DWORD, BOOL, DWORD) { return pRect != nullptr; }

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    // A null title becomes an empty one.
    std::string sTitle = lpString != nullptr ? lpString : "";
    return ChangeOnWindowThread(hWnd, [&sTitle](SDL_Window* pWindow) -> BOOL {
        SDL_SetWindowTitle(pWindow, sTitle.c_str());
        return TRUE;
    });
}

// Answers from the cached geometry: a 640 by 480 window at (100, 50) gives right 740 and bottom
// 530, both exclusive. A minimised window still reports its stored size here, unlike in
// GetClientRect.
BOOL GetWindowRect(HWND hWnd, RECT* pRect) {
    if (pRect == nullptr) return FALSE;
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    if (pObj == nullptr) return FALSE;
    pRect->left = pObj->m_nX;
    pRect->top = pObj->m_nY;
    pRect->right = pObj->m_nX + pObj->m_nWidth;
    pRect->bottom = pObj->m_nY + pObj->m_nHeight;
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* pRect) {
    if (pRect == nullptr) return FALSE;
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    if (pObj == nullptr) return FALSE;
    pRect->left = 0;
    pRect->top = 0;
    // A minimised window has an empty client area, so callers that scale or divide by its size
    // must expect 0.
    pRect->right = pObj->m_bMinimized ? 0 : pObj->m_nWidth;
    pRect->bottom = pObj->m_bMinimized ? 0 : pObj->m_nHeight;
    return TRUE;
}

// The stored position is the corner of the client area, so adding it is enough: with the window at
// (100, 50), the point (10, 20) becomes (110, 70). ScreenToClient is the exact reverse.
BOOL ClientToScreen(HWND hWnd, POINT* pPoint) {
    if (pPoint == nullptr) return FALSE;
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    if (pObj == nullptr) return FALSE;
    pPoint->x += pObj->m_nX;
    pPoint->y += pObj->m_nY;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* pPoint) {
    if (pPoint == nullptr) return FALSE;
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    CWindowObject* pObj = reg.FindLocked(hWnd);
    if (pObj == nullptr) return FALSE;
    pPoint->x -= pObj->m_nX;
    pPoint->y -= pObj->m_nY;
    return TRUE;
}

// Each part is skipped by its own SWP flag, and unused arguments are then ignored. The result is
// TRUE once the lambda has run on a live window, whatever SDL made of the request.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
    return ChangeOnWindowThread(hWnd, [=](SDL_Window* pWindow) -> BOOL {
        if (!(uFlags & SWP_NOSIZE)) SDL_SetWindowSize(pWindow, ClampExtent(cx), ClampExtent(cy));
        if (!(uFlags & SWP_NOMOVE)) SDL_SetWindowPosition(pWindow, x, y);
        if (!(uFlags & SWP_NOZORDER)) {
            // Only the two topmost markers have an effect; placing the window behind another given
            // window changes nothing.
            if (hWndInsertAfter == HWND_TOPMOST)
                SDL_SetWindowAlwaysOnTop(pWindow, SDL_TRUE);
            else if (hWndInsertAfter == HWND_NOTOPMOST)
                SDL_SetWindowAlwaysOnTop(pWindow, SDL_FALSE);
        }
        // Showing wins if both flags are set. The focus is not touched, unlike in ShowWindow.
        if (uFlags & SWP_SHOWWINDOW)
            SDL_ShowWindow(pWindow);
        else if (uFlags & SWP_HIDEWINDOW)
            SDL_HideWindow(pWindow);
        return TRUE;
    });
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL) {
    return SetWindowPos(hWnd, nullptr, x, y, nWidth, nHeight, SWP_NOZORDER);
}

// Foreground and focus are one value here, so this is null when no window of the process holds the
// focus, whatever other programs show.
HWND GetForegroundWindow() { return GetFocus(); }

HWND GetFocus() {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    return reg.m_hFocus;
}

HWND SetFocus(HWND hWnd) {
    CWindowRegistry& reg = CWindowRegistry::Get();
    std::lock_guard<std::mutex> lock(reg.m_mutex);
    // Null is accepted and clears the focus. An unknown handle leaves it alone and returns
    // nullptr, the same result as when nothing had the focus before. No focus message is sent from
    // here.
    if (hWnd != nullptr && reg.FindLocked(hWnd) == nullptr) return nullptr;
    HWND hPrevious = reg.m_hFocus;
    reg.m_hFocus = hWnd;
    return hPrevious;
}

void SetWindowFullScreen(HWND hWnd, BOOL bFullScreen) {
    ChangeOnWindowThread(hWnd, [bFullScreen](SDL_Window* pWindow) -> BOOL {
        // The desktop variant covers the screen at its current resolution without switching the
        // display mode; 0 returns to a normal window. The new size reaches the record through the
        // refresh in ChangeOnWindowThread.
        if (SDL_SetWindowFullscreen(pWindow, bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            std::fprintf(stderr, "SetWindowFullScreen: %s\n", SDL_GetError());
            return FALSE;
        }
        return TRUE;
    });
}
