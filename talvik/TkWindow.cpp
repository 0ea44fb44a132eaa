// The main window: its class and creation, the window procedure, the quit
// question, and the rebuilds of the display (full screen and windowed, a
// desktop change, activation). Everything here runs on the main thread.
#include "TkIme.h"
#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinInput.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "base/TkUtil.h"

// Set while the application is deactivated; minimising and restoring turn
// into deactivation and activation through it.
std::atomic<BOOL> g_bDeactivated(FALSE);

static const char* const TALVIK_WINDOW_CLASS = "TalvikClass";

// Messages that arrive while there is no application object get the system's default handling.
static LRESULT TalvikWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (g_pTalvik == nullptr) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return g_pTalvik->WindowProc(hWnd, nMsg, wParam, lParam);
}

static LPCSTR ProductCaption() { return g_sProductName; }

BOOL CTalvik::RegisterWindowClass(HINSTANCE hInstance, int /*nShowCmd*/) {
    const CString& sIcon = GetIconResource();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    // Without this style the window would receive no double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TalvikWindowProc;
    wc.hInstance = hInstance;
    wc.hIcon = nullptr;
    (void)sIcon;  // the program carries no icon resources on this platform
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = TALVIK_WINDOW_CLASS;
    if (RegisterClassExA(&wc) == 0) return FALSE;
    // Must be set before CreateMainWindow, which passes it to the window's creation.
    m_hInstance = hInstance;
    // The window must be made able to take OpenGL, so OpenGL comes first.
    if (cVideo.Is3dAccelerated() && !LoadOpenGL()) return FALSE;
    BOOL bResult = CreateMainWindow();
    // Options are loaded only once the window and its video are up.
    if (bResult) LoadOptions();
    return bResult;
}

BOOL CTalvik::CreateMainWindow() {
    const int W = g_nScreenWidth;
    const int H = g_nScreenHeight;
    int nFullWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    int nFullHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    // Keeps a stored position only if the whole game area fits there. With a usable width of 1920
    // and a 640 pixel game, x may be 0 to 1279; -1 or 1280 is replaced by the centred 640.
    if (m_nWindowX < 0 || m_nWindowX >= nFullWidth - W) m_nWindowX = (nFullWidth - W) / 2;
    if (m_nWindowY < 0 || m_nWindowY >= nFullHeight - H) m_nWindowY = (nFullHeight - H) / 2;

    // Full screen the window covers the display from its corner (where the
    // display shows the game's mode); the windowed place is kept for windowed
    // play.
    const int x = m_bFullScreen ? 0 : m_nWindowX;
    const int y = m_bFullScreen ? 0 : m_nWindowY;
    // The window is created at display size in both modes; CVideo::Initialize brings a windowed
    // one down to the game size.
    HWND hWnd = CreateWindowExA(WS_EX_TOPMOST, TALVIK_WINDOW_CLASS, ProductCaption(),
                                WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU, x, y,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                m_hInstance, nullptr);
    if (hWnd == nullptr) return FALSE;
    // Attached before the video starts, so code that asks m_wnd for the handle already finds it.
    m_wnd.Attach(hWnd);
    if (!InitializeVideo(hWnd)) return FALSE;
    UpdateWindow(hWnd);
    SetCursor(nullptr);
    return TRUE;
}

// Stops everything that draws or plays before the window and video are
// rebuilt. Returns the song that was playing.
static int BeginRebuild(CTalvik* pTalvik) {
    // While this is set, WindowProc takes WM_DESTROY as part of the rebuild instead of the end of
    // the program, and ignores WM_ACTIVATEAPP. It therefore has to be set before the window is
    // touched.
    pTalvik->m_bChangingDisplay = 1;
    pTalvik->m_bInputSuspended = 1;
    CTalvikScreen* pScreen = pTalvik->GetActiveScreen();
    if (pScreen != nullptr) pScreen->OnDeactivated();
    // Read before the music stops; the caller keeps the number across the rebuild and hands it to
    // EndRebuild.
    int nSong = pTalvik->cSoundMixer.m_nCurrentSong;
    pTalvik->cSoundMixer.StopMusic(TRUE);
    return nSong;
}

// The common ending of every rebuild: volumes, the song, whatever replaces
// the screen or the screen itself, and fresh input.
void CTalvik::EndRebuild(int nSong) {
    ApplyVolumes();
    cSoundMixer.StartSong(nSong, 1);
    CTalvikScreen* pScreen = m_pActiveScreen;
    // Just one of the three is redrawn: the disc prompt goes before the progress bar, and that
    // before the active screen.
    if (cDimm.m_bPromptActive) {
        RedrawDiscStatus(TRUE);
    } else if (m_cProgressBar.m_bShown) {
        RedrawProgressScreen(TRUE);
    } else if (pScreen != nullptr) {
        pScreen->OnActivated();
    }
    ResetInputState();
    // Cleared last, so activation messages caused by the rebuild and redraw are still ignored.
    m_bChangingDisplay = 0;
}

static void DestroyMainWindow(CTalvik* pTalvik) {
    // The wrapper lets go of the handle first, so m_wnd is already empty when DestroyWindow sends
    // WM_DESTROY. Callers run BeginRebuild beforehand, or that message would shut the game down.
    HWND hWnd = pTalvik->m_wnd.Detach();
    if (hWnd != nullptr) DestroyWindow(hWnd);
}

// The same three depths that CVideo::SetBitDepth accepts; an 8-bit desktop, for example, is
// refused.
static BOOL DesktopDepthSupported() {
    int nDepth = GetDesktopBitDepth();
    return nDepth == 16 || nDepth == 24 || nDepth == 32;
}

static void ShowUnsupportedDepth(CTalvik* pTalvik) {
    // Zeroed, so if the string cannot be loaded the box shows empty text rather than stray bytes.
    char szText[512] = {0};
    LoadStringA(pTalvik->m_hInstance, pTalvik->GetErrorIdVideoModeUnsupported(), szText, sizeof(szText));
    MessageBoxA(nullptr, szText, ProductCaption(), MB_OK);
}

// Windowed, the question is asked over the running game. Full screen, display and window are taken
// down first so that the box can be seen, then rebuilt if the player stays.
int CTalvik::ConfirmQuit() {
    CString sText;
    GetQuitMessageText(sText);
    UINT nStyle = GetQuitMessageStyle();
    if (!m_bFullScreen) {
        m_bInputSuspended = 1;
        int nResult = MessageBoxA(m_wnd.GetSafeHwnd(), sText, ProductCaption(), nStyle);
        ResetInputState();
        return nResult;
    }
    int nSong = BeginRebuild(this);
    // CVideo::Shutdown clears the current mode, so the pointer is kept here and put back before
    // CreateMainWindow, whose video start-up needs a current mode to activate.
    CVidMode* pMode = cVideo.m_pCurrentVidMode;
    ShutDownSoundAndVideo();
    DestroyMainWindow(this);
    int nResult = MessageBoxA(nullptr, sText, ProductCaption(), nStyle);
    if (nResult != IDNO && nResult != IDCANCEL) {
        // Here the window is already gone, so the shutdown is run directly instead of through
        // WM_DESTROY.
        ShutDown(-1, nullptr, nullptr);
        return nResult;
    }
    cVideo.m_pCurrentVidMode = pMode;
    if (!CreateMainWindow()) {
        ShutDown(-1, nullptr, nullptr);
        // Without a window the game cannot go on, so the failure is reported as a yes and callers
        // treat it as quitting.
        return IDYES;
    }
    EndRebuild(nSong);
    return nResult;
}

// Switches between windowed and full screen by tearing everything down and creating a new window.
// FALSE means that the rebuild failed and ShutDown has already run.
BOOL CTalvik::ChangeDisplayMode(BYTE bArgument) {
    HWND hWnd = m_wnd.GetSafeHwnd();
    if (!m_bFullScreen) {
        RECT r;
        if (hWnd != nullptr && GetWindowRect(hWnd, &r)) {
            // Saved before the window is destroyed, so a later return to windowed play opens it in
            // the same place.
            m_nWindowX = r.left;
            m_nWindowY = r.top;
        }
    } else if (m_bForceFullScreen) {
        // Forced full screen cannot be left: the request counts as done and nothing is torn down.
        return TRUE;
    }
    int nSong = BeginRebuild(this);
    CVidMode* pMode = cVideo.m_pCurrentVidMode;
    ShutDownSoundAndVideo();
    DestroyMainWindow(this);
    if (!DesktopDepthSupported()) {
        ShowUnsupportedDepth(this);
        ShutDown(-1, nullptr, nullptr);
        return FALSE;
    }
    // Has to come between the teardown and CreateMainWindow, which reads m_bFullScreen to choose
    // the window's corner.
    ToggleFullScreen(bArgument);
    cVideo.m_pCurrentVidMode = pMode;
    if (!CreateMainWindow()) {
        ShutDown(-1, nullptr, nullptr);
        return FALSE;
    }
    EndRebuild(nSong);
    return TRUE;
}

// Unlike ChangeDisplayMode this keeps the window and restarts only sound and video on it, because
// the desktop changed rather than the window's kind. Full screen ignores the message.
void CTalvik::OnDisplayChange() {
    if (m_bFullScreen) return;
    HWND hWnd = m_wnd.GetSafeHwnd();
    RECT r;
    if (hWnd != nullptr && GetWindowRect(hWnd, &r)) {
        m_nWindowX = r.left;
        m_nWindowY = r.top;
    }
    int nSong = BeginRebuild(this);
    CVidMode* pMode = cVideo.m_pCurrentVidMode;
    ShutDownSoundAndVideo();
    if (!DesktopDepthSupported()) {
        ShowUnsupportedDepth(this);
        ShutDown(-1, nullptr, nullptr);
        return;
    }
    cVideo.m_pCurrentVidMode = pMode;
    // The same window handle is used again; only the video behind it is new.
    if (!InitializeVideo(hWnd)) {
        ShutDown(-1, nullptr, nullptr);
        return;
    }
    EndRebuild(nSong);
}

// Reached from WM_ACTIVATEAPP and, in windowed play, from WM_SIZE or WM_MOVE when the client area
// vanishes or comes back.
void CTalvik::OnActivateApp(HWND hWnd, BOOL bActive) {
    CTalvikScreen* pScreen = m_pActiveScreen;
    if (bActive == 1) {
        m_bAppActive = 1;
        // With no screen to bring back, only the active flag is noted.
        if (pScreen == nullptr || pScreen->m_pVidMode == nullptr) return;
        m_bChangingDisplay = 1;
        if (cVideo.Is3dAccelerated() && m_bFullScreen) {
            // Deactivation ran cVideo.Shutdown, which cleared the current mode; the active screen
            // still knows its own, so it is taken from there before 3D starts again.
            cVideo.m_pCurrentVidMode = pScreen->m_pVidMode;
            cVideo.Initialize3d(hWnd, 1, TRUE);
        } else {
            pScreen->m_pVidMode->RestoreSurfaces();
        }
        m_bChangingDisplay = 0;
        if (cDimm.m_bPromptActive) {
            RedrawDiscStatus(TRUE);
        } else if (m_cProgressBar.m_bShown) {
            RedrawProgressScreen(TRUE);
        } else {
            pScreen->OnActivated();
        }
        ResetInputState();
        g_bDeactivated = FALSE;
        PlatformLog("Focus: the window has the input focus again");
    } else {
        // Set first, so that size messages arriving during the steps below do not start a second
        // deactivation.
        g_bDeactivated = TRUE;
        m_bAppActive = 0;
        m_bInputSuspended = 1;
        if (pScreen != nullptr) pScreen->OnDeactivated();
        PlatformLog("Focus: the window lost the input focus");
        if (cVideo.Is3dAccelerated() && m_bFullScreen) {
            cVideo.Shutdown();
            // CloseWindow minimises the window and does not destroy it, so hWnd stays valid for
            // the activation branch.
            CloseWindow(hWnd);
        }
    }
}

// A return answers the message for good; a break passes it on to DefWindowProcA as well.
LRESULT CTalvik::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    switch (nMsg) {
        case WM_DESTROY:
            // In a rebuild the window is destroyed on purpose, so this is skipped and only the
            // default handling runs.
            if (!m_bChangingDisplay) {
                // The window is going away under us: the wrapper lets go of it
                // so the shutdown does not destroy it a second time.
                RECT r;
                if (GetWindowRect(hWnd, &r)) {
                    m_nWindowX = r.left;
                    m_nWindowY = r.top;
                }
                if (m_wnd.GetSafeHwnd() == hWnd) m_wnd.Detach();
                ShutDown(-1, nullptr, nullptr);
                return 0;
            }
            break;
        case WM_MOVE:
        case WM_SIZE:
            if (m_bFullScreen) {
                // m_rClient is written under m_csMouse, so code that reads it under the same lock
                // never sees a half-changed rectangle.
                CSingleLock lock(&m_csMouse, TRUE);
                SetRect(&m_rClient, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
            } else {
                RECT r;
                GetClientRect(hWnd, &r);
                POINT ptTopLeft = {r.left, r.top};
                POINT ptBottomRight = {r.right, r.bottom};
                // The client rectangle starts at (0, 0); both corners are turned into screen
                // coordinates. A 640 by 480 area at (100, 50) becomes (100, 50, 740, 530).
                ClientToScreen(hWnd, &ptTopLeft);
                ClientToScreen(hWnd, &ptBottomRight);
                {
                    CSingleLock lock(&m_csMouse, TRUE);
                    SetRect(&m_rClient, ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y);
                }
                // Called after the inner block has released the lock, so the mouse lock is not
                // held across this call.
                OnClientRectChanged();
                // A minimised window has a client area of 0 by 0. Checking g_bDeactivated as well
                // makes each minimise or restore act once, however many size and move messages
                // come.
                BOOL bEmpty = r.right - r.left == 0 && r.bottom - r.top == 0;
                if (bEmpty && !g_bDeactivated) {
                    OnActivateApp(hWnd, 0);
                } else if (!bEmpty && g_bDeactivated) {
                    OnActivateApp(hWnd, 1);
                }
            }
            break;
        case WM_KILLFOCUS:
            // The game hides the system pointer with SetCursor(nullptr); losing the focus brings
            // the arrow back.
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return 0;
        case WM_PAINT:
            return 1;
        case WM_ERASEBKGND:
            // A non-zero answer says the background is already erased, so the system does not
            // erase it.
            return 1;
        case WM_CLOSE:
            if (cDimm.m_bPromptActive) {
                // While the disc prompt is up, closing only asks the prompt to give up; the window
                // stays for now.
                cDimm.m_bAbortPrompt = TRUE;
                return 0;
            }
            // The disc prompt has given up at the player's word: close
            // without asking again.
            if (cDimm.m_bAbortPrompt) {
                // Destroying the window sends WM_DESTROY, and that branch runs the actual
                // shutdown.
                if (m_wnd.GetSafeHwnd() != nullptr) DestroyWindow(m_wnd.GetSafeHwnd());
                return 0;
            }
            if (m_cProgressBar.m_bShown) return 0;  // closing is refused while loading
            {
                int nResult = ConfirmQuit();
                // After a windowed yes the window still exists, and destroying it starts the
                // shutdown. After a full-screen yes ConfirmQuit has already done both, so the
                // handle is checked too.
                if ((nResult == IDYES || nResult == IDOK) && m_wnd.GetSafeHwnd() != nullptr) {
                    DestroyWindow(m_wnd.GetSafeHwnd());
                } else {
                    PlatformLog("Quit question: answered no, the game goes on");
                }
            }
            return 0;
        case WM_QUERYENDSESSION:
            // For this message 1 lets the session end and 0 refuses, so a prompt never blocks
            // logging off but loading does.
            if (cDimm.m_bPromptActive) return 1;
            if (m_cProgressBar.m_bShown) return 0;
            return ConfirmQuit() == IDYES ? 1 : 0;
        case WM_ACTIVATEAPP:
            // A rebuild destroys and creates windows, which itself causes activation messages;
            // acting on them would disturb the rebuild.
            if (m_bChangingDisplay || m_bExitRequested) return 0;
            SetCursor(nullptr);
            OnActivateApp(hWnd, static_cast<BOOL>(wParam));
            break;
        case WM_SETCURSOR:
            // Windowed and without the focus, the system's pointer stays
            // visible over the client area.
            if (m_bFullScreen || (LOWORD(lParam) == HTCLIENT && GetFocus() != nullptr)) {
                SetCursor(nullptr);
                return 1;
            }
            break;
        case WM_DISPLAYCHANGE:
            OnDisplayChange();
            break;
        case WM_INPUTLANGCHANGE:
        case WM_IME_SETCONTEXT:
        case WM_IME_CONTROL:
        case WM_IME_COMPOSITIONFULL:
        case WM_IME_KEYDOWN:
            // Answered here, the system shows no input-method window of its own.
            if (m_bImeActive) return 0;
            break;
        case WM_IME_STARTCOMPOSITION:
            if (!m_bImeActive) break;
            ImeStartComposition(hWnd);
            return 0;
        case WM_IME_COMPOSITION:
            if (!m_bImeActive) break;
            ImeComposition(hWnd, wParam, lParam);
            return 0;
        case WM_IME_ENDCOMPOSITION:
            if (!m_bImeActive) break;
            ImeEndComposition(hWnd);
            return 0;
        case WM_IME_NOTIFY:
            if (!m_bImeActive) break;
            ImeNotify(hWnd, wParam, lParam);
            return 0;
        case WM_KEYDOWN:
            m_nCapsLockState = GetKeyState(VK_CAPITAL);
            switch (wParam) {
                case VK_RETURN:
                    // Return switches the input method off only on a Korean system; Escape and F4
                    // do so on any.
                    if (g_bImeOn && PRIMARYLANGID(GetSystemDefaultLangID()) == LANG_KOREAN) ImeTurnOff(hWnd);
                    break;
                case VK_ESCAPE:
                case VK_F4:
                    if (g_bImeOn) ImeTurnOff(hWnd);
                    break;
                case VK_F3:
                    ImeTurnOn(hWnd);
                    break;
                case VK_F10:
                    // Swallowed, as the default handling of F10 would activate the window's menu.
                    return 0;
                case VK_PROCESSKEY:
                    if (m_bImeActive && g_bImeOn) ImeComposition(hWnd, wParam, lParam);
                    break;
                default:
                    break;
            }
            break;
        case WM_SYSKEYDOWN:
            if (wParam == VK_RETURN) {
                // Alt+Enter arrives as a system key and toggles full screen.
                ChangeDisplayMode(1);
                break;
            }
            if (wParam == VK_F10) return 0;
            break;
        case WM_SYSKEYUP:
            // Letting go of Alt or F10 would otherwise open the system menu and stall the game in
            // its modal loop.
            if (wParam == VK_MENU || wParam == VK_F10) return 0;
            break;
        case WM_SYSCHAR:
            // Keeps Alt plus a letter from reaching the menu search, which beeps when nothing
            // matches.
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam itself, so they are masked off before
            // comparing. Returning 0 keeps the screen saver and monitor power-down from starting
            // during play.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
            break;
        case WM_MOUSEWHEEL:
            AddWheelEvent(wParam);
            return 0;
        case WM_USER + 2: {
            // Completion of the matchmaking client's host lookup.
            WORD nError = HIWORD(lParam);
            static const WORD s_aIgnored[] = {10014, 10035, 10036, 10050, 10055, 10093, 11001, 11002, 11003, 11004};
            for (WORD nIgnored : s_aIgnored) {
                if (nError == nIgnored) return 0;
            }
            cMatchmakingClient.m_bLookupDone = 1;
            return 0;
        }
        case WM_USER + 5:
            // The network object's session service objects are made here.
            return CNetwork::CreateDirectPlayLobby(reinterpret_cast<IDirectPlayLobby3A**>(wParam)) ? 1 : 0;
        case WM_USER + 6:
            return CNetwork::CreateDirectPlay(GUID{}, reinterpret_cast<IDirectPlay4A**>(wParam)) ? 1 : 0;
        case WM_USER + 3:
            // A connection message that nobody is waiting for is dropped.
            if (cNetwork.m_bWaitingForConnect) cNetwork.m_bConnected = TRUE;
            return 0;
        default:
            // This message number is held in a variable, so it cannot be a case label. Zero means
            // there is none and must not match message 0. The answer 1 cancels AutoPlay.
            if (m_nQueryCancelAutoPlay != 0 && nMsg == m_nQueryCancelAutoPlay) return 1;
            break;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}
