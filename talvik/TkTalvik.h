// The engine's application base: owns the engine services, the main window,
// the screens list and the active screen, the frame timer and the worker
// threads, and turns input into calls on the active screen. Exactly one
// instance exists; the game derives its application class from it.
//
// Who makes what: the resource manager (cDimm), the video object (cVideo),
// the sound mixer (cSoundMixer), the network object (cNetwork) and the folder
// aliases are members, made by this constructor and destroyed with it; the
// worker threads and the frame timer are started by StartThreads and stopped
// and joined by ShutDown; the screens are the derived application's, which
// registers them in m_lScreens and deletes them.
//
// The dependency runs one way: the application knows every service, no
// service knows the application. Subsystem headers never include this header
// (tools/check-includes fails if one does); a subsystem that needs a sibling
// service receives it, or reaches g_pTalvik from its .cpp file only.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "AfxString.h"
#include "AfxWnd.h"
#include "TkProgressBar.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "base/TkAlias.h"
#include "net/TkMatchmakingClient.h"
#include "net/TkNetwork.h"
#include "res/TkDimm.h"
#include "sound/TkSound.h"
#include "video/TkVideo.h"

class CTalvikScreen;
class CRes;

#define TALVIK_MAX_THREADS 10
#define MAX_PLAYERS 6

// The frame rate R: 30 until StartThreads reads "Maximum Frame Rate". Read by
// the update thread and by the screens' timers.
extern std::atomic<int> g_nFrameRate;

class CTalvik {
public:
    CTalvik();
    virtual ~CTalvik();
    CTalvik(const CTalvik&) = delete;
    CTalvik& operator=(const CTalvik&) = delete;

    // ---- Virtual operations, in the engine's fixed order ----
    virtual void RenderTick();
    virtual BOOL RegisterWindowClass(HINSTANCE hInstance, int nShowCmd);
    virtual UINT GetErrorIdVideoModeUnsupported() { return 0; }
    virtual UINT GetErrorIdOpenGLDll() { return 0; }
    virtual UINT GetErrorIdExclusiveMode() { return 0; }
    virtual UINT GetErrorIdChoosePixelFormat() { return 0; }
    virtual UINT GetErrorIdSetPixelFormat() { return 0; }
    virtual UINT GetErrorIdGameResolution() { return 0; }
    virtual UINT GetErrorIdGameBitDepth() { return 0; }
    virtual UINT GetErrorIdDesktopBitDepth3d() { return 0; }
    virtual UINT GetErrorIdWindowsFonts3d() { return 0; }
    virtual void NetworkThreadLoop() = 0;
    virtual void ResourceThreadLoop() = 0;
    virtual void TimerThreadLoop() = 0;
    virtual void SoundThreadLoop() = 0;
    virtual CRes* CreateResObject(WORD nType);
    virtual const CString& GetIconResource();
    virtual void GetScreenShotPrefix(CString& sPrefix);
    virtual WORD GetResTypeFromExtension(const CString& sExtension);
    virtual BOOL GetResExtension(WORD nType, CString& sExtension);
    virtual BOOL CreateMainWindow();
    virtual int QueryFontOption() { return 0; }
    virtual BOOL InitializeVideo(HWND hWnd);
    virtual void UpdateProgress(BOOL /*bShow*/, int /*nDisplayValue1*/, int /*nProgress*/, int /*nTarget*/,
                                BOOL /*bDisplayMode*/, int /*nDisplayValue2*/, BOOL /*bStatusFlag*/,
                                int /*nStatusValue*/, BOOL /*bFinished*/, BOOL /*bRemoteFlag*/, int /*nStatusCode*/) {}
    virtual void RedrawProgressScreen(BOOL /*bRedraw*/) {}
    virtual void BroadcastProgress() {}
    virtual void OnSwitchCD(BOOL /*bShow*/, BOOL /*bRedraw*/, int /*nDisc*/, const CString& /*sDrive*/, int /*nState*/,
                            BOOL /*bSingleMedia*/, BOOL /*bVolumeFound*/) {}
    virtual void RedrawDiscStatus(BOOL /*bRedraw*/) {}
    virtual void OnSessionReset(CString& /*sText1*/, CString& /*sText2*/, CString& /*sText3*/) {}
    virtual void OnSessionLost() {}
    virtual void OnSessionClose() {}
    virtual void OnMultiplayerJoin(DWORD /*nPlayerId*/, const CString& /*sName*/) {}
    virtual void OnMultiplayerPlayerVisible(DWORD /*nPlayerId*/) {}
    virtual void OnMultiplayerLeave(DWORD /*nPlayerId*/, const CString& /*sName*/) {}
    virtual BOOL IsSpecialMessage(const BYTE* /*pData*/, DWORD /*nSize*/) { return FALSE; }
    virtual BOOL OnMatchmakingQuery(int /*nKind*/, char** /*ppAnswer*/, int* /*pLength*/) { return FALSE; }
    virtual void UpdateTick();
    virtual BYTE ToggleFullScreen(BYTE bIgnored);
    virtual void SelectScreen(CTalvikScreen* pScreen);
    virtual void ShutDown(int nLine, const char* szFile, const char* szMessage);
    virtual const char* GetIniFileName() { return "Talvik.ini"; }
    virtual const char* GetKeyFileName() { return "Talvik.key"; }
    virtual const char* GetLogFileName() { return "Talvik.log"; }
    virtual const char* GetErrorFileName() { return "Talvik.err"; }
    virtual void SaveBitsPerPixel(WORD /*nBitsPerPixel*/) {}
    virtual WORD GetBitsPerPixel();
    virtual int GetSoundChannelCount() { return 16; }
    virtual LONG GetMovieVolume() { return 0; }
    virtual void LoadOptions() {}
    virtual void InitializeFonts() {}
    virtual void ReleaseFonts3d();
    virtual void ApplyVolumes() {}
    virtual WORD GetMatchmakingPort() { return 0; }
    virtual WORD GetMultiplayerPort() { return 0; }
    // The number of presentation buffers (1 when frames are copied to the
    // screen, 2 when they flip), told by the video mode as it makes its surfaces.
    virtual void OnVideoEvent(BYTE /*nBuffers*/) {}
    virtual UINT GetQuitMessageStyle();
    virtual void GetQuitMessageText(CString& sText) { sText.Empty(); }
    virtual BOOL ChangeDisplayMode(BYTE bArgument);
    virtual void OnActivateApp(HWND hWnd, BOOL bActive);
    virtual void GetMatchmakingGameName(CString& sName) { sName.Empty(); }
    virtual void GetMatchmakingSecret(CString& sSecret) { sSecret.Empty(); }
    // The matchmaking service's master server: its host name or address and
    // its UDP port.
    virtual void GetMatchmakingServerName(CString& sName) { sName = "127.0.0.1"; }
    virtual WORD GetMatchmakingServerPort() { return CMATCHMAKINGCLIENT_MASTER_PORT; }
    virtual void GetDiscPromptTexts(CString& s1, CString& s2, CString& s3);
    virtual void LoadMusicList() {}
    // The sound code's questions about reverb: whether a channel's sounds get
    // reverb; a channel's reverb mix in an environment; whether the player
    // wants environmental audio; the reverb row of an environment index,
    // written as the listener record (the answer is the row used).
    virtual int QuerySoundArea(int /*nChannel*/) { return 0; }
    virtual float QuerySoundAreaValue(int /*nChannel*/, int /*nEnvironment*/) { return 0.0f; }
    virtual int QuerySoundOption() { return 0; }
    virtual int QueryMusicArea(void* /*pListenerRecord*/, int /*nEnvironment*/) { return 0; }
    virtual void OnClientRectChanged() {}
    virtual BOOL QueryGameFlag() { return FALSE; }

    // ---- Non-virtual operations ----
    int Run(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* szCmdLine, int nShowCmd);
    // Reads the folder aliases and the key file; FALSE, with the player told
    // which file it is, when the key file cannot be read.
    BOOL InitKeyTable();
    void AddScreen(CTalvikScreen* pScreen);
    CWnd* GetWnd() { return &m_wnd; }
    int StartThreads();
    // The seed of the game's random numbers: the one the environment names
    // (QV_SEED, and then bNamed is TRUE), or else the clock's.
    static unsigned ChooseRandomSeed(BOOL& bNamed);
    // Logs the seed with what it seeds, so that a run's throws are known.
    static void LogRandomSeed(unsigned nSeed, BOOL bNamed, const char* szWhat);
    void RegisterThread();
    void SuspendThreads();
    void ResetInputState();
    void ApplyInputReset(CTalvikScreen* pScreen);
    void NotifyGameStarted();
    void NotifyGameEnded();
    void AddWheelEvent(WPARAM wParam);
    void ShutDownSoundAndVideo();
    static void ReadVersionInfo(HINSTANCE hInstance);
    static void ClearReadOnlyFolders();
    void ParseCommandLine();
    void ReadAliases();
    int ConfirmQuit();
    void OnDisplayChange();
    LRESULT WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    CVidMode* GetCurrentVideoMode();
    // The system font face all 2D text is drawn in; empty for the bitmap fonts.
    CString GetFontName() const { return m_sFontName; }
    BYTE FullScreen() const { return m_bFullScreen; }
    CTalvikScreen* GetActiveScreen() const { return m_pActiveScreen.load(); }

    // The bodies of the four worker loops. The game supplies the loops and
    // runs these in them.
    void RunNetworkLoop();
    void RunResourceLoop();
    void RunTimerLoop();
    void RunSoundLoop();

    // Input dispatch to the active screen, run by the update step.
    void DeliverInput(CTalvikScreen* pScreen);
    void DeliverWheel(CTalvikScreen* pScreen, int& nNotches);
    void DeliverCursor(CTalvikScreen* pScreen, int nNotches);
    void DeliverSystemKeys(CTalvikScreen* pScreen, BOOL& bAltBlocked);
    void DeliverMouseButton(CTalvikScreen* pScreen, int nButton);
    void DeliverKeys(CTalvikScreen* pScreen);

    // ---- Input state (update step) ----
    int m_nLeftButtonKey;
    int m_nRightButtonKey;
    // Index 0 left, 1 right, 2 middle.
    BOOL m_bButtonDown[3];
    POINT m_ptLastPress[3];
    DWORD m_nTicksSincePress[3];
    DWORD m_nDoubleClickTicks;
    int m_nDoubleClickWidth;
    int m_nDoubleClickHeight;
    std::atomic<BOOL> m_bScreenReady;
    std::atomic<BOOL> m_bLoaderStarted;

    // ---- Screens and window ----
    CPtrList m_lScreens;
    CTalvikScreen* m_pStartScreen;
    CWnd m_wnd;
    HANDLE m_hMainThread;
    HINSTANCE m_hInstance;
    UINT m_nTimerID;
    UINT m_nTimerPeriod;
    CString m_sCommandLine;
    std::atomic<BYTE> m_bInputSuspended;
    // Set by ResetInputState, taken by the update thread before it delivers input.
    std::atomic<BOOL> m_bInputResetPending;
    BYTE m_bFullScreen;
    BYTE m_bFullScreenRequested;
    BOOL m_bForceFullScreen;
    RECT m_rClient;
    std::atomic<BYTE> m_bChangingDisplay;
    std::atomic<BYTE> m_bEdgeMapping;
    DWORD m_dwPlatformId;
    SHORT m_nCapsLockState;
    int m_nDesktopWidth;
    int m_nDesktopHeight;
    int m_nWindowX;
    int m_nWindowY;

    // Command-line values.
    BOOL m_bCmdHost;
    BOOL m_bCmdConnect;
    CString m_sCmdConnectAddress;
    CString m_sCmdSessionName;
    CString m_sCmdPlayerName;
    BOOL m_bCmdNewGame;
    BOOL m_bCmdLoadGame;
    CString m_sCmdHostName;
    BYTE m_bCmdLocation;
    CString m_sCmdLocation;
    int m_nCmdMaxPlayers;

    // Wheel messages waiting for the update step; an append that finds the
    // list busy is dropped.
    std::atomic<BOOL> m_bWheelBusy;
    CDWordArray m_lWheelEvents;
    int m_nWheelScrollLines;
    UINT m_nQueryCancelAutoPlay;

    // ---- Timing and threads ----
    DWORD m_nUpdateRateTick;
    std::atomic<int> m_nUpdatesPerSecond;
    int m_nUpdateCount;
    DWORD m_nRenderRateTick;
    std::atomic<int> m_nRendersPerSecond;
    int m_nRenderCount;
    int m_nExtraSleep;
    BOOL m_bDBCS;
    BOOL m_bImeActive;
    // "Program Options"/"Font Name", at most 128 characters. Read here from
    // the engine's own ini file; an application with an ini of its own reads
    // it there into this member.
    CString m_sFontName;
    HANDLE m_eventTimer;
    // Lock order: the demand lock before the list lock or the read lock.
    CRITICAL_SECTION m_csResourceList;
    CRITICAL_SECTION m_csResourceDemand;
    CRITICAL_SECTION m_csResourceRead;
    CRITICAL_SECTION m_csSearchFolders;
    CRITICAL_SECTION m_csArchive;
    std::atomic<BOOL> m_bResourceStop;
    std::atomic<BOOL> m_bNetworkStop;
    std::atomic<BOOL> m_bTimerStop;
    std::atomic<BOOL> m_bSoundStop;
    HANDLE m_hResourceThread;
    HANDLE m_hNetworkThread;
    HANDLE m_hTimerThread;
    HANDLE m_hSoundThread;
    // Signalled when the workers must stop, so their waits end at once.
    HANDLE m_eventStopWorkers;
    CRITICAL_SECTION m_csMusic;
    CRITICAL_SECTION m_csScreen;
    std::atomic<CTalvikScreen*> m_pActiveScreen;

    // ---- Services, constructed in this order ----
    CSoundMixer cSoundMixer;
    CDimm cDimm;
    CVideo cVideo;
    CNetwork cNetwork;
    CMatchmakingClient cMatchmakingClient;
    CAliasList m_lAliases;

    // ---- Frame hand-over and state flags ----
    std::atomic<BOOL> m_bPointerCurrent;
    POINT m_ptMouse;
    std::atomic<int> m_nUpdateTicks;
    std::atomic<BOOL> m_bExitRequested;
    std::atomic<BOOL> m_bRenderRequested;
    std::atomic<BOOL> m_bRendering;
    int m_nKeyRepeatDelay;
    int m_nKeyRepeatRate;
    // Guards m_ptMouse and m_rClient, which the main thread sets and the
    // update thread reads.
    CCriticalSection m_csMouse;
    CProgressBar m_cProgressBar;
    DWORD m_dwThreadIds[TALVIK_MAX_THREADS];
    HANDLE m_hThreads[TALVIK_MAX_THREADS];
    std::atomic<WORD> m_nThreads;
    WORD m_bPrioritySet;
    std::atomic<BYTE> m_bAppActive;
    int m_nSingleMedia;

    // ---- OpenGL loading (TkOpenGL.cpp) ----
    // Clears what the loading keeps; the constructor calls it first.
    void ClearOpenGLState();
    // Fills the OpenGL entry table, through the driver-selection module when
    // "Use GLSetup" is on, else (or when that fails) from the system library.
    // Every entry the game calls must be there; FALSE after the failure
    // message. Called before the main window is made, only in 3D mode.
    BOOL LoadOpenGL();
    // Gives the system library back (the driver road's driver stays loaded).
    void UnloadOpenGL();

    // The library loaded on the system road; none on the driver road.
    HMODULE m_hOpenGLLibrary;
    // TRUE when the driver-selection module filled the entry table.
    BOOL m_bOpenGLFromDriver;
    // The system's OpenGL library, loaded by this name.
    CString m_sOpenGLLibraryName;
    // "Program Options"/"16Bit Textures": the OpenGL pixel format and display
    // change ask for 16 colour bits instead of 32.
    BOOL m_b16BitTextures;
    // The seed InitMembers gave this thread and the workers, logged when
    // StartThreads starts them.
    unsigned m_nRandomSeed;
    BOOL m_bRandomSeedNamed;

protected:
    void InitMembers();
    void StopWorker(std::atomic<BOOL>& bStop, HANDLE& hThread);
    void EndRebuild(int nSong);

    CCriticalSection m_csThreadRegistry;
    BOOL m_bScreenSaverSaved;
    BOOL m_bScreenSaverWasActive;
    DWORD m_nLastAcceptedTick;
};

extern CTalvik* g_pTalvik;

// The program's version record, registered by the program before start-up
// and read by CTalvik::ReadVersionInfo.
struct STalvikVersionInfo {
    const char* szProductName;
    const char* szProductVersion;
    const char* szBuildDate;  // "Mmm dd yyyy", as the compiler records it
    const char* szBuildTime;  // "hh:mm:ss"
};
void SetVersionResource(const STalvikVersionInfo* pInfo);

// Product texts read from the program's version record at start.
extern CString g_sProductName;
extern CString g_sProductVersion;
extern CString g_sBuildStamp;
