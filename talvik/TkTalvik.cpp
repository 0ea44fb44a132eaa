#include "TkTalvik.h"
#include "video/TkVidFont.h"

#include <cstring>
#include <ctime>

#include "TkScreen.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinInput.h"
#include "WinLogLines.h"
#include "WinMessages.h"
#include "WinProfile.h"
#include "WinRandom.h"
#include "WinSystem.h"
#include "WinThread.h"
#include "WinTime.h"
#include "WinWindow.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "res/TkResTypes.h"
#include "video/TkVidVnt.h"

CTalvik* g_pTalvik = nullptr;
std::atomic<int> g_nFrameRate(30);

CString g_sProductName;
CString g_sProductVersion;
CString g_sBuildStamp;

static const STalvikVersionInfo* s_pVersionResource = nullptr;
// Time of the last accepted frame-timer tick.
static DWORD s_nLastTickTime = 0;

void SetVersionResource(const STalvikVersionInfo* pInfo) { s_pVersionResource = pInfo; }

static const CString& EmptyIconName() {
    static const CString s_sIcon;
    return s_sIcon;
}

// ---------------------------------------------------------------------------
// Construction and destruction

CTalvik::CTalvik()
    : m_bScreenReady(FALSE),
      m_bLoaderStarted(FALSE),
      m_lScreens(10),
      m_bInputSuspended(0),
      m_bInputResetPending(FALSE),
      m_bChangingDisplay(0),
      m_bEdgeMapping(0),
      m_bWheelBusy(FALSE),
      m_nUpdatesPerSecond(0),
      m_nRendersPerSecond(0),
      m_bResourceStop(FALSE),
      m_bNetworkStop(FALSE),
      m_bTimerStop(FALSE),
      m_bSoundStop(FALSE),
      m_pActiveScreen(nullptr),
      m_bPointerCurrent(FALSE),
      m_nUpdateTicks(0),
      m_bExitRequested(FALSE),
      m_bRenderRequested(FALSE),
      m_bRendering(FALSE),
      m_nThreads(0),
      m_bAppActive(1) {
    m_bPrioritySet = 0;
    RegisterThread();

    InitializeCriticalSection(&m_csResourceList);
    InitializeCriticalSection(&m_csResourceDemand);
    InitializeCriticalSection(&m_csResourceRead);
    InitializeCriticalSection(&m_csSearchFolders);
    InitializeCriticalSection(&m_csArchive);
    InitializeCriticalSection(&m_csMusic);
    InitializeCriticalSection(&m_csScreen);

    InitMembers();

    ClearOpenGLState();

    // Every supported system is of the NT family.
    m_dwPlatformId = 2;

    m_nCapsLockState = 0;
    m_nExtraSleep = 0;

    m_bCmdHost = FALSE;
    m_bCmdConnect = FALSE;
    m_bCmdNewGame = FALSE;
    m_bCmdLoadGame = FALSE;
    m_bCmdLocation = 0;
    m_nCmdMaxPlayers = MAX_PLAYERS;

    char szFontName[129] = {0};
    GetPrivateProfileStringA("Program Options", "Font Name", "", szFontName, sizeof(szFontName), GetIniFileName());
    m_sFontName = szFontName;
}

void CTalvik::InitMembers() {
    m_pStartScreen = nullptr;
    m_hMainThread = nullptr;
    m_hInstance = nullptr;
    m_nTimerID = 0;
    m_nTimerPeriod = 0;
    m_bFullScreen = 1;
    m_bFullScreenRequested = 1;
    m_bForceFullScreen = FALSE;
    SetRectEmpty(&m_rClient);
    m_nWindowX = 0;
    m_nWindowY = 0;
    m_nUpdateRateTick = 0;
    m_nUpdateCount = 0;
    m_nRenderRateTick = 0;
    m_nRenderCount = 0;
    m_bDBCS = FALSE;
    m_bImeActive = FALSE;
    m_eventTimer = nullptr;
    m_eventStopWorkers = nullptr;
    m_hResourceThread = nullptr;
    m_hNetworkThread = nullptr;
    m_hTimerThread = nullptr;
    m_hSoundThread = nullptr;
    m_ptMouse.x = 0;
    m_ptMouse.y = 0;
    m_nSingleMedia = 0;
    m_nQueryCancelAutoPlay = 0;
    m_bScreenSaverSaved = FALSE;
    m_bScreenSaverWasActive = FALSE;
    m_nLastAcceptedTick = 0;

    m_nDesktopWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    m_nDesktopHeight = GetSystemMetrics(SM_CYFULLSCREEN);

    // Computed for the frame rate in force now (30): the ini value is read
    // only when the threads start.
    int nRate = g_nFrameRate;
    UINT nClickTime = GetDoubleClickTime();
    if (nClickTime == 0) nClickTime = 500;
    m_nDoubleClickTicks = nClickTime * 10 / (10000 / nRate) + 1;
    for (int i = 0; i < 3; i++) {
        m_bButtonDown[i] = FALSE;
        m_ptLastPress[i].x = 0;
        m_ptLastPress[i].y = 0;
        m_nTicksSincePress[i] = m_nDoubleClickTicks;
    }
    m_nDoubleClickWidth = GetSystemMetrics(SM_CXDOUBLECLK);
    m_nDoubleClickHeight = GetSystemMetrics(SM_CYDOUBLECLK);

    int nDelay = 1;
    if (!SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &nDelay, 0)) nDelay = 1;
    m_nKeyRepeatDelay = (nDelay + 1) * 15;
    int nSpeed = 8;
    if (!SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &nSpeed, 0)) nSpeed = 8;
    m_nKeyRepeatRate = nRate / (nSpeed + 1) + 1;
    int nLines = 3;
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0)) nLines = 3;
    m_nWheelScrollLines = nLines;

    if (GetSystemMetrics(SM_SWAPBUTTON)) {
        m_nLeftButtonKey = VK_RBUTTON;
        m_nRightButtonKey = VK_LBUTTON;
    } else {
        m_nLeftButtonKey = VK_LBUTTON;
        m_nRightButtonKey = VK_RBUTTON;
    }

    // This thread and every worker started after it.
    m_nRandomSeed = ChooseRandomSeed(m_bRandomSeedNamed);
    WinSeedProcess(m_nRandomSeed);
}

unsigned CTalvik::ChooseRandomSeed(BOOL& bNamed) {
    unsigned nSeed = 0;
    bNamed = WinNamedSeed(&nSeed);
    if (!bNamed) nSeed = static_cast<unsigned>(time(nullptr));
    return nSeed;
}

void CTalvik::LogRandomSeed(unsigned nSeed, BOOL bNamed, const char* szWhat) {
    PlatformLog("Random: seed %u for %s (%s)", nSeed, szWhat, bNamed ? "named by QV_SEED" : "from the clock");
}

CTalvik::~CTalvik() {
    // The workers are gone by now (ShutDown joined them); this only makes
    // sure when the program did not end through ShutDown.
    if (m_nTimerID != 0) timeKillEvent(m_nTimerID);
    m_nTimerID = 0;
    StopWorker(m_bResourceStop, m_hResourceThread);
    StopWorker(m_bNetworkStop, m_hNetworkThread);
    StopWorker(m_bTimerStop, m_hTimerThread);
    StopWorker(m_bSoundStop, m_hSoundThread);

    m_lWheelEvents.RemoveAll();
    UnloadOpenGL();
    cDimm.DestroyKeyTable();
    DeleteCriticalSection(&m_csResourceList);
    DeleteCriticalSection(&m_csResourceDemand);
    DeleteCriticalSection(&m_csResourceRead);
    DeleteCriticalSection(&m_csSearchFolders);
    DeleteCriticalSection(&m_csArchive);
    if (m_eventTimer != nullptr) CloseHandle(m_eventTimer);
    if (m_eventStopWorkers != nullptr) CloseHandle(m_eventStopWorkers);
    if (m_hMainThread != nullptr) CloseHandle(m_hMainThread);
    for (int i = 0; i < m_nThreads; i++) {
        if (m_hThreads[i] != nullptr) CloseHandle(m_hThreads[i]);
        m_hThreads[i] = nullptr;
    }
    DeleteCriticalSection(&m_csMusic);
    DeleteCriticalSection(&m_csScreen);
    if (g_pTalvik == this) g_pTalvik = nullptr;
}

// ---------------------------------------------------------------------------
// Defaults of the virtual operations that are not trivial

CRes* CTalvik::CreateResObject(WORD nType) { return CResTypes::CreateEngineResObject(nType); }

const CString& CTalvik::GetIconResource() { return EmptyIconName(); }

void CTalvik::GetScreenShotPrefix(CString& sPrefix) { sPrefix = "Scrn"; }

WORD CTalvik::GetResTypeFromExtension(const CString& sExtension) {
    return CResTypes::GetTypeFromExtension(sExtension, CResTypes::LAYER_ENGINE);
}

// Types the engine does not know are written with the neutral extension.
BOOL CTalvik::GetResExtension(WORD nType, CString& sExtension) {
    if (CResTypes::GetExtension(nType, CResTypes::LAYER_ENGINE, sExtension)) return TRUE;
    sExtension = "RES";
    return FALSE;
}

WORD CTalvik::GetBitsPerPixel() {
    return static_cast<WORD>(GetPrivateProfileIntA("Program Options", "BitsPerPixel", 16, GetIniFileName()));
}

void CTalvik::ReleaseFonts3d() { CVidFont::FreeAllFonts3d(); }

UINT CTalvik::GetQuitMessageStyle() { return MB_YESNO | MB_ICONQUESTION; }

void CTalvik::GetDiscPromptTexts(CString& s1, CString& s2, CString& s3) {
    s1.Empty();
    s2.Empty();
    s3.Empty();
}

BYTE CTalvik::ToggleFullScreen(BYTE /*bIgnored*/) {
    m_bFullScreen = !m_bFullScreen;
    m_bFullScreenRequested = m_bFullScreen;
    return m_bFullScreen;
}

CVidMode* CTalvik::GetCurrentVideoMode() { return cVideo.m_pCurrentVidMode; }

// ---------------------------------------------------------------------------
// Screens

void CTalvik::AddScreen(CTalvikScreen* pScreen) {
    if (pScreen != nullptr) m_lScreens.AddTail(pScreen);
}

void CTalvik::NotifyGameStarted() {
    POSITION pos = m_lScreens.GetHeadPosition();
    while (pos != nullptr) static_cast<CTalvikScreen*>(m_lScreens.GetNext(pos))->OnGameStarted();
}

void CTalvik::NotifyGameEnded() {
    POSITION pos = m_lScreens.GetHeadPosition();
    while (pos != nullptr) static_cast<CTalvikScreen*>(m_lScreens.GetNext(pos))->OnGameEnded();
}

// Gives each key of the screen's list the state 1 when it is held now, so a
// key held across a switch or a reset does not count as a new press.
static void PrimeScreenKeys(CTalvikScreen* pScreen) {
    SHORT nKeys = pScreen->GetNumVirtualKeys();
    CKeyInfo* pKeys = pScreen->GetVirtualKeys();
    if (nKeys <= 0 || pKeys == nullptr) return;
    for (SHORT i = 0; i < nKeys; i++) pKeys[i].m_nState = GetAsyncKeyState(pKeys[i].m_nKey) != 0 ? 1 : 0;
}

void CTalvik::ApplyInputReset(CTalvikScreen* pScreen) {
    if (!m_bInputResetPending.exchange(FALSE)) return;
    for (int i = 0; i < 3; i++) m_nTicksSincePress[i] = m_nDoubleClickTicks;
    // Presses made while input was suspended are not delivered afterwards.
    GetAsyncKeyState(m_nLeftButtonKey);
    GetAsyncKeyState(m_nRightButtonKey);
    GetAsyncKeyState(VK_MBUTTON);
    PrimeScreenKeys(pScreen);
}

void CTalvik::SelectScreen(CTalvikScreen* pScreen) {
    if (pScreen == nullptr) return;
    EnterCriticalSection(&m_csScreen);
    m_bScreenReady = FALSE;
    CTalvikScreen* pOld = m_pActiveScreen;
    if (pOld != nullptr) {
        pOld->OnDeactivated();
        if (pOld->m_pVidMode != nullptr) pOld->m_pVidMode->Deactivate(pScreen->m_pVidMode);
        if (!m_bWheelBusy.exchange(TRUE)) {
            m_lWheelEvents.RemoveAll();
            m_bWheelBusy = FALSE;
        }
        for (int i = 0; i < 3; i++) m_nTicksSincePress[i] = m_nDoubleClickTicks;
        GetAsyncKeyState(m_nLeftButtonKey);
        GetAsyncKeyState(m_nRightButtonKey);
        GetAsyncKeyState(VK_MBUTTON);
        PrimeScreenKeys(pScreen);
    }
    pScreen->m_pPrevScreen = pOld;
    m_pActiveScreen = pScreen;
    if (pScreen->m_pVidMode != nullptr) {
        pScreen->m_pVidMode->Activate(pOld != nullptr ? pOld->m_pVidMode : nullptr, m_wnd.GetSafeHwnd(), m_bFullScreen);
    }
    cVideo.cSoftBlt.SelectRoutines();
    pScreen->OnActivated();
    m_bScreenReady = TRUE;
    LeaveCriticalSection(&m_csScreen);
}

void CTalvik::ResetInputState() {
    // Called on the main thread after a box or a display change; the input
    // state belongs to the update thread, which forgets it before it next
    // delivers input.
    m_bInputResetPending = TRUE;
    m_bInputSuspended = 0;
}

void CTalvik::AddWheelEvent(WPARAM wParam) {
    if (m_bWheelBusy.exchange(TRUE)) return;
    m_lWheelEvents.Add(static_cast<DWORD>(wParam));
    m_bWheelBusy = FALSE;
}

// ---------------------------------------------------------------------------
// Threads

void CTalvik::RegisterThread() {
    CSingleLock lock(&m_csThreadRegistry, TRUE);
    WORD n = m_nThreads;
    if (n >= TALVIK_MAX_THREADS) {
        lock.Unlock();
        AssertionFailed(676, "Talvik", "m_nThreads < TALVIK_MAX_THREADS", nullptr);
    }
    m_dwThreadIds[n] = GetCurrentThreadId();
    HANDLE hThread = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &hThread, 0, TRUE,
                        DUPLICATE_SAME_ACCESS)) {
        m_hThreads[n] = hThread;
        m_nThreads = n + 1;
    }
}

void CTalvik::SuspendThreads() {
    DWORD nSelf = GetCurrentThreadId();
    CSingleLock lock(&m_csThreadRegistry, TRUE);
    for (int i = 0; i < m_nThreads; i++) {
        if (m_dwThreadIds[i] != nSelf && m_hThreads[i] != nullptr) SuspendThread(m_hThreads[i]);
    }
}

static void ResourceThreadEntry(void*) { g_pTalvik->ResourceThreadLoop(); }
static void NetworkThreadEntry(void*) { g_pTalvik->NetworkThreadLoop(); }
static void TimerThreadEntry(void*) { g_pTalvik->TimerThreadLoop(); }
static void SoundThreadEntry(void*) { g_pTalvik->SoundThreadLoop(); }

static void FrameTimerCallback(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    CTalvik* pTalvik = g_pTalvik;
    if (pTalvik != nullptr && pTalvik->m_eventTimer != nullptr) SetEvent(pTalvik->m_eventTimer);
}

static HANDLE StartWorker(void (*pEntry)(void*)) {
    uintptr_t h = _beginthread(pEntry, 0, nullptr);
    if (h == static_cast<uintptr_t>(-1)) return nullptr;
    return reinterpret_cast<HANDLE>(h);
}

int CTalvik::StartThreads() {
    POSITION pos = m_lScreens.GetHeadPosition();
    while (pos != nullptr) static_cast<CTalvikScreen*>(m_lScreens.GetNext(pos))->OnThreadsStarted();
    if (m_pStartScreen != nullptr) {
        SelectScreen(m_pStartScreen);
    } else {
        ShutDown(-1, nullptr, nullptr);
    }
    // Nothing may start once the program is ending: a timer or worker started
    // now would outlive the application object.
    if (m_bExitRequested) return 1;

    m_eventStopWorkers = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    LogRandomSeed(m_nRandomSeed, m_bRandomSeedNamed, "the game's threads");

    m_hResourceThread = StartWorker(ResourceThreadEntry);
    m_bLoaderStarted = TRUE;
    m_hNetworkThread = StartWorker(NetworkThreadEntry);
    m_hSoundThread = StartWorker(SoundThreadEntry);

    UINT nRate = GetPrivateProfileIntA("Program Options", "Maximum Frame Rate", 30, GetIniFileName());
    if (nRate < 10 || nRate > 60) nRate = 30;
    g_nFrameRate = static_cast<int>(nRate);

    TIMECAPS caps;
    timeGetDevCaps(&caps, sizeof(caps));
    UINT nPeriod = caps.wPeriodMin > 5 ? caps.wPeriodMin : 5;
    if (nPeriod >= caps.wPeriodMax) nPeriod = caps.wPeriodMax;
    m_nTimerPeriod = nPeriod;
    timeBeginPeriod(nPeriod);

    m_eventTimer = CreateEventA(nullptr, TRUE, TRUE, "KestraTimerEvent");
    if (m_eventTimer == nullptr) AssertionFailed(1801, "Talvik", "m_eventTimer != NULL", nullptr);

    m_nTimerID = timeSetEvent(1000 / nRate, 5, FrameTimerCallback, 0, TIME_PERIODIC);

    m_hTimerThread = StartWorker(TimerThreadEntry);

    BOOL bActive = FALSE;
    if (SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0)) {
        m_bScreenSaverWasActive = bActive;
        m_bScreenSaverSaved = TRUE;
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
    }
    PlatformLog("Running at %u frames per second", nRate);
    return 1;
}

// Waits for the worker's stop flag to take effect and joins the thread. A
// resume can be lost when it arrives just before the thread suspends itself,
// so it is repeated until the thread has ended.
void CTalvik::StopWorker(std::atomic<BOOL>& bStop, HANDLE& hThread) {
    bStop = TRUE;
    if (m_eventStopWorkers != nullptr) SetEvent(m_eventStopWorkers);
    if (hThread == nullptr) return;
    for (;;) {
        DWORD nPrevious;
        do {
            nPrevious = ResumeThread(hThread);
        } while (nPrevious != static_cast<DWORD>(-1) && nPrevious > 1);
        if (m_eventTimer != nullptr) SetEvent(m_eventTimer);
        if (WaitForSingleObject(hThread, 20) != WAIT_TIMEOUT) break;
    }
    CloseHandle(hThread);
    hThread = nullptr;
}

void CTalvik::RunResourceLoop() {
    RegisterThread();
    while (!m_bResourceStop) {
        cDimm.ServiceRequests();
        if (!m_bResourceStop) SuspendThread(GetCurrentThread());
    }
}

void CTalvik::RunNetworkLoop() {
    RegisterThread();
    while (!m_bNetworkStop) {
        // Waiting: no session, or no local player yet.
        while (!m_bNetworkStop && (!cNetwork.GetSessionOpen() || cNetwork.GetLocalPlayerID() == 0)) {
            WaitForSingleObject(m_eventStopWorkers, 1000);
        }
        // Stepping while the session lasts: between steps the thread sleeps
        // until a timer is due, a message is queued for sending or one has
        // come in, whichever is first.
        const HANDLE aWake[2] = {m_eventStopWorkers, cNetwork.GetActivityEvent()};
        const DWORD nWakes = aWake[1] != nullptr ? 2 : 1;
        int nWait = 0;
        while (!m_bNetworkStop && nWait >= 0) {
            nWait = cNetwork.AsynchronousUpdate();
            if (nWait > 0) WaitForMultipleObjects(nWakes, aWake, FALSE, static_cast<DWORD>(nWait));
        }
    }
}

void CTalvik::RunSoundLoop() {
    RegisterThread();
    while (!m_bSoundStop) {
        cSoundMixer.UpdateMusic();
        WaitForSingleObject(m_eventStopWorkers, 25);
    }
}

void CTalvik::RunTimerLoop() {
    RegisterThread();
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    if (!m_bPrioritySet) {
        m_bPrioritySet = 1;
        if (m_dwPlatformId == 2 && GetPrivateProfileIntA("Program Options", "NT Smooth Sound", 1, GetIniFileName())) {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
        }
    }
    while (!m_bTimerStop) {
        DWORD nResult = WaitForSingleObject(m_eventTimer, 100);
        if (nResult == WAIT_ABANDONED || nResult == WAIT_FAILED) break;
        if (m_bTimerStop) break;

        // When drawing falls behind, give the main thread time.
        if (m_nRendersPerSecond < 15 && m_nUpdatesPerSecond > 24) {
            if (m_nExtraSleep < 30) m_nExtraSleep += 5;
            Sleep(static_cast<DWORD>(m_nExtraSleep));
        } else if (m_nExtraSleep != 0) {
            m_nExtraSleep--;
            if (m_nExtraSleep != 0) Sleep(static_cast<DWORD>(m_nExtraSleep));
        }

        ResetEvent(m_eventTimer);

        // A burst of late timer events must not make a burst of updates.
        DWORD nNow = GetTickCount();
        s_nLastTickTime = nNow - m_nLastAcceptedTick;
        if (s_nLastTickTime < static_cast<DWORD>(1000 / g_nFrameRate - 10)) continue;
        m_nLastAcceptedTick = nNow;

        UpdateTick();
        m_bRenderRequested = TRUE;
    }
}

// ---------------------------------------------------------------------------
// The update and render steps

void CTalvik::UpdateTick() {
    if (m_bInputSuspended) return;
    m_nUpdateTicks++;
    if (m_bLoaderStarted && !m_bResourceStop) cDimm.ResumeLoader();

    m_nUpdateCount++;
    DWORD nNow = GetTickCount();
    if (nNow - m_nUpdateRateTick > 1000) {
        m_nUpdatesPerSecond = m_nUpdateCount;
        m_nUpdateCount = 0;
        m_nUpdateRateTick = nNow;
    }

    CTalvikScreen* pScreen = m_pActiveScreen;
    if (!m_bScreenReady || pScreen == nullptr) return;
    DeliverInput(pScreen);
    pScreen->UpdateTimers();
    pScreen->UpdateScreen();
}

namespace {

// A frame begun after some line of the log was written shows what that line
// told (a screen shown, a pop-up opened): a watcher of the log (a program
// test about to take a picture) waits for "Frame begun" past the line and
// the "Frame drawn" after it. Only a frame after new lines is told, and at
// most one a second, so that the two lines add little to the log and never
// bring it near its rate limit. s_nBegunLine is the place of the last
// "Frame begun": a line after it other than its "Frame drawn" is new.
unsigned long long s_nBegunLine = 0;
DWORD s_nToldAt = 0;

// Colours in the GDI order, red in the low byte.
constexpr DWORD DISC_REQUEST_BLUE = 0xFF0000;
constexpr DWORD DISC_REQUEST_WHITE = 0xFFFFFF;

BOOL FrameToBeTold() { return PlatformLogLinesWritten() > s_nBegunLine + 1 && GetTickCount() - s_nToldAt >= 1000; }

// The request a demand makes for another disc: the application's first text,
// and under it the second, the disc's number (none from a single medium) and
// the third, in white on blue around the middle of the screen.
void DrawDiscRequest(CVidMode* pMode, const SDiscPrompt& cPrompt) {
    if (pMode == nullptr) return;
    const int x = g_nScreenWidth / 2;
    const int y = g_nScreenHeight / 2;
    CString sSecond;
    if (cPrompt.bSingleMedia) {
        sSecond.Format("%s %s", static_cast<LPCSTR>(cPrompt.aTexts[1]), static_cast<LPCSTR>(cPrompt.aTexts[2]));
    } else {
        sSecond.Format("%s %01d %s", static_cast<LPCSTR>(cPrompt.aTexts[1]), cPrompt.nDisc,
                       static_cast<LPCSTR>(cPrompt.aTexts[2]));
    }
    pMode->FillSurface(CVIDVNT_SURFACE_BACK, DISC_REQUEST_BLUE);
    pMode->TextOut(CVIDVNT_SURFACE_BACK, cPrompt.aTexts[0], x - 255, y - 30, DISC_REQUEST_WHITE);
    pMode->TextOut(CVIDVNT_SURFACE_BACK, sSecond, x - 250, y, DISC_REQUEST_WHITE);
    pMode->Flip(FALSE);
}

}  // namespace

void CTalvik::RenderTick() {
    if (cVideo.Is3dAccelerated()) {
        if (m_bFullScreenRequested != m_bFullScreen) ChangeDisplayMode(1);
    } else if (m_bFullScreenRequested != m_bFullScreen) {
        if (cVideo.m_nNextBitsPerPixel != cVideo.m_nBitsPerPixel) SaveBitsPerPixel(cVideo.m_nNextBitsPerPixel);
        ChangeDisplayMode(1);
    } else if (cVideo.m_nNextBitsPerPixel != cVideo.m_nBitsPerPixel) {
        cVideo.ApplyBitDepthChange();
    } else if (cVideo.cSoftBlt.m_bSettingsChanged) {
        cVideo.cSoftBlt.Reinitialize();
    }

    // A screen switch on another thread waits until this frame is drawn.
    EnterCriticalSection(&m_csScreen);
    CTalvikScreen* pScreen = m_pActiveScreen;
    if (!m_bScreenReady || pScreen == nullptr || m_bInputSuspended) {
        LeaveCriticalSection(&m_csScreen);
        return;
    }
    SDiscPrompt cPrompt;
    if (cDimm.m_bPromptActive) cDimm.GetDiscPrompt(cPrompt);
    if (cPrompt.bActive && cPrompt.bTexts) {
        DrawDiscRequest(pScreen->m_pVidMode, cPrompt);
    } else if (cPrompt.bActive) {
        OnSwitchCD(1, 1, cPrompt.nDisc, cPrompt.sDrive, 0, cPrompt.bSingleMedia, cPrompt.bVolumeFound);
    } else if (m_cProgressBar.m_bShown) {
        if (m_cProgressBar.m_nActionProgress != 0 || m_cProgressBar.m_nActionTarget != 0) {
            BOOL bFinished = m_cProgressBar.m_nActionProgress == m_cProgressBar.m_nActionTarget &&
                             cNetwork.GetSessionOpen() && !m_cProgressBar.m_bWaiting &&
                             cNetwork.m_nServiceProvider != 0;
            UpdateProgress(1, m_cProgressBar.m_nDisplayValue1, static_cast<int>(m_cProgressBar.m_nActionProgress),
                           static_cast<int>(m_cProgressBar.m_nActionTarget), m_cProgressBar.m_bDisplayMode,
                           m_cProgressBar.m_nDisplayValue2, m_cProgressBar.m_bStatusFlag, m_cProgressBar.m_nStatusValue,
                           bFinished, m_cProgressBar.m_bRemoteFlag, m_cProgressBar.m_nStatusCode);
        }
    } else {
        m_nRenderCount++;
        DWORD nNow = GetTickCount();
        if (nNow - m_nRenderRateTick > 1000) {
            m_nRendersPerSecond = m_nRenderCount;
            m_nRenderCount = 0;
            m_nRenderRateTick = nNow;
        }
        unsigned long long nBegun = 0;
        if (FrameToBeTold()) {
            nBegun = PlatformLogCounted("Frame begun");
            s_nToldAt = GetTickCount();
        }
        pScreen->RenderScreen();
        if (nBegun != 0) {
            s_nBegunLine = nBegun;
            PlatformLogCounted("Frame drawn");
        }
    }
    LeaveCriticalSection(&m_csScreen);
}

// ---------------------------------------------------------------------------
// Start, run and end

BOOL CTalvik::InitKeyTable() {
    ReadAliases();
    if (cDimm.ReadKeyTable()) return TRUE;
    // Nothing of the game can be found without its key table. The player is
    // told which file stopped it and how to get a good one, and the program
    // ends rather than reporting a programmer's failed check; the box closes
    // on a terminate request as a failed check's does.
    CString sText;
    sText.Format(
        "%s cannot start: the key file %s cannot be read or is damaged (the log says what is wrong with "
        "it). Install the game's data again, or run tools/run-game, which writes the sample data folder "
        "and starts the game there.",
        g_sProductName.IsEmpty() ? "The game" : static_cast<LPCSTR>(g_sProductName),
        static_cast<LPCSTR>(CDimm::ResolveAlias(GetKeyFileName())));
    PlatformLog("%s", static_cast<LPCSTR>(sText));
    MessageBoxA(nullptr, sText, g_sProductName, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    return FALSE;
}

BOOL CTalvik::InitializeVideo(HWND hWnd) {
    BOOL bResult = cVideo.Is3dAccelerated() ? cVideo.Initialize3d(hWnd, m_bFullScreen, FALSE)
                                            : cVideo.Initialize(hWnd, m_bFullScreen);
    if (bResult) cSoundMixer.Init(m_wnd.GetSafeHwnd(), 12, static_cast<BYTE>(GetSoundChannelCount()));
    return bResult;
}

void CTalvik::ShutDownSoundAndVideo() {
    cSoundMixer.ShutDown();
    cVideo.Shutdown();
}

int CTalvik::Run(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, const char* szCmdLine, int nShowCmd) {
    m_nQueryCancelAutoPlay = RegisterWindowMessageA("QueryCancelAutoPlay");
    m_sCommandLine = szCmdLine != nullptr ? szCmdLine : "";
    ParseCommandLine();

    if (!m_bFullScreen) {
        int nDepth = GetDesktopBitDepth();
        if (nDepth != 16 && nDepth != 24 && nDepth != 32) {
            char szText[512] = {0};
            LoadStringA(hInstance, GetErrorIdVideoModeUnsupported(), szText, sizeof(szText));
            MessageBoxA(nullptr, szText, g_sProductName, MB_OK);
            return 0;
        }
    }

    if (!RegisterWindowClass(hInstance, nShowCmd)) {
        m_bExitRequested = TRUE;
        m_wnd.Detach();
        return 0;
    }

    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &m_hMainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);

    StartThreads();

    MSG msg;
    memset(&msg, 0, sizeof(msg));
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (!m_bExitRequested && m_bRenderRequested) {
            m_bRenderRequested = FALSE;
            m_bRendering = TRUE;
            RenderTick();
            m_bRendering = FALSE;
        } else {
            // Nothing to do: give the processor back for a moment instead of
            // spinning; a message or a requested frame is seen within 1 ms.
            Sleep(1);
        }
    }

    if (m_bScreenSaverSaved) SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, m_bScreenSaverWasActive, nullptr, 0);
    return static_cast<int>(msg.wParam);
}

void CTalvik::ShutDown(int nLine, const char* szFile, const char* szMessage) {
    if (m_bExitRequested.exchange(TRUE)) return;
    m_bInputSuspended = 1;
    BOOL bFailedCheck = nLine != -1;

    if (m_nTimerID != 0) m_nTimerID = timeKillEvent(m_nTimerID);
    timeEndPeriod(m_nTimerPeriod);

    if (bFailedCheck) {
        // The other threads are held where they stand; waiting for them could
        // wait for ever, and the process ends right after the report.
        m_bResourceStop = m_bNetworkStop = m_bTimerStop = m_bSoundStop = TRUE;
    } else {
        // The screens delete what they own (an area, its objects and spawn
        // settings) as they are told of the shutdown: the threads that tick
        // and read those objects end first, so none is left mid-tick on a
        // freed object.
        StopWorker(m_bResourceStop, m_hResourceThread);
        StopWorker(m_bNetworkStop, m_hNetworkThread);
        StopWorker(m_bTimerStop, m_hTimerThread);
        StopWorker(m_bSoundStop, m_hSoundThread);
    }

    POSITION pos = m_lScreens.GetHeadPosition();
    while (pos != nullptr) {
        POSITION posCurrent = pos;
        CTalvikScreen* pScreen = static_cast<CTalvikScreen*>(m_lScreens.GetNext(pos));
        pScreen->OnApplicationShutDown();
        m_lScreens.RemoveAt(posCurrent);
    }

    if (!bFailedCheck) {
        cSoundMixer.ShutDown();
        cVideo.Shutdown();
        cVideo.DeleteModes();
    }

    if (bFailedCheck) {
        CString sText = FormatAssertionText(nLine, szFile, szMessage);
        PlatformLog("%s", static_cast<LPCSTR>(sText));
        MessageBoxA(m_wnd.GetSafeHwnd(), sText,
                    g_sProductName.IsEmpty() ? "Assertion" : static_cast<LPCSTR>(g_sProductName),
                    MB_SYSTEMMODAL | MB_ICONHAND);
        return;
    }

    HWND hWnd = m_wnd.GetSafeHwnd();
    if (hWnd != nullptr) {
        RECT r;
        if (GetWindowRect(hWnd, &r)) {
            m_nWindowX = r.left;
            m_nWindowY = r.top;
        }
    }
    m_wnd.Detach();
    if (hWnd != nullptr) DestroyWindow(hWnd);
    PostQuitMessage(0);
}

// ---------------------------------------------------------------------------
// Start-up helpers of the program entry

void CTalvik::ReadVersionInfo(HINSTANCE /*hInstance*/) {
    g_sProductName.Empty();
    g_sProductVersion.Empty();
    g_sBuildStamp.Empty();
    const STalvikVersionInfo* pInfo = s_pVersionResource;
    if (pInfo == nullptr) return;
    if (pInfo->szBuildDate != nullptr && pInfo->szBuildTime != nullptr && strlen(pInfo->szBuildDate) >= 6 &&
        strlen(pInfo->szBuildTime) >= 2) {
        static const char s_szMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
        char szMonth[4] = {pInfo->szBuildDate[0], pInfo->szBuildDate[1], pInfo->szBuildDate[2], 0};
        const char* pMonth = strstr(s_szMonths, szMonth);
        int nMonth = pMonth != nullptr ? static_cast<int>(pMonth - s_szMonths) / 3 + 1 : 0;
        int nDay = atoi(pInfo->szBuildDate + 4);
        char szHour[3] = {pInfo->szBuildTime[0], pInfo->szBuildTime[1], 0};
        g_sBuildStamp.Format("%-2.2i%-2.2i%2.2s", nMonth, nDay, szHour);
    }
    if (pInfo->szProductVersion != nullptr) g_sProductVersion = pInfo->szProductVersion;
    if (pInfo->szProductName != nullptr) g_sProductName = pInfo->szProductName;
}

// Links are never followed: a save folder may come from elsewhere, and a link
// in it could lead back into itself (no end to the walk) or out of the data
// folder (permissions changed where the game has no business).
static BOOL IsLink(DWORD nAttributes) { return (nAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

static void ClearReadOnlyRecursive(const CString& sPath) {
    DWORD nAttributes = GetFileAttributesA(sPath);
    if (nAttributes == INVALID_FILE_ATTRIBUTES || IsLink(nAttributes)) return;
    SetFileAttributesA(sPath, nAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if ((nAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(sPath + "\\*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE) return;
    do {
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0) continue;
        if (IsLink(data.dwFileAttributes)) continue;
        CString sEntry = sPath + "\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ClearReadOnlyRecursive(sEntry);
        DWORD nEntryAttributes = GetFileAttributesA(sEntry);
        if (nEntryAttributes != INVALID_FILE_ATTRIBUTES && !IsLink(nEntryAttributes)) {
            SetFileAttributesA(sEntry, nEntryAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
}

void CTalvik::ClearReadOnlyFolders() {
    char szBase[MAX_PATH];
    DWORD nLength = GetCurrentDirectoryA(MAX_PATH, szBase);
    if (nLength == 0 || nLength >= MAX_PATH) return;
    static const char* const s_aFolders[] = {"\\cache", "\\mpsave", "\\mptemp", "\\save", "\\temp", "\\tempsave"};
    for (const char* szFolder : s_aFolders) ClearReadOnlyRecursive(CString(szBase) + szFolder);
}
