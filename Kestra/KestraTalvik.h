// The game's application class: adds the game object, the screens, the
// string table and the game's settings to the engine's application base.
//
// Who makes what: the string table, the progress screen, the disc-change
// status, the multiplayer message layer, the message handler, the font and
// the music list are members, made by this constructor; the cursor, the game
// object (CVntGame) and the 22 screens are made by the initialisation and
// deleted by the destructor in a fixed order. Like the engine's, this header
// is included by no subsystem header: services never know the application.
#pragma once

#include "GameSettings.h"
#include "TimingProbe.h"
#include "TkTalvik.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "screens/displays/ProgressScreen.h"
#include "screens/displays/SwitchCDStatus.h"
#include "sound/MusicList.h"
#include "strings/TkTlkTable.h"
#include "ui/UIControlInfo.h"
#include "video/TkVidFont.h"

class CKestraScreen;
class CKestraScreenDoor;
class CMusicPositionTable;
class CResRef;
class CScreenConnection;
class CScreenWorldDoor;
class CVntCursor;
class CVntGame;

#define KESTRA_NUM_SCREENS 22

// The screens' fixed places, in the order they are made and registered.
enum {
    KESTRA_SCREEN_STARTUP,
    KESTRA_SCREEN_PROJECTOR,
    KESTRA_SCREEN_SCRIPT_MOSAIC,
    KESTRA_SCREEN_CHARACTER,
    KESTRA_SCREEN_CREATE_CHAR,
    KESTRA_SCREEN_INVENTORY,
    KESTRA_SCREEN_JOURNAL,
    KESTRA_SCREEN_LOAD,
    KESTRA_SCREEN_MAP,
    KESTRA_SCREEN_OPTIONS,
    KESTRA_SCREEN_PRIEST_SPELL,
    KESTRA_SCREEN_SAVE,
    KESTRA_SCREEN_START,
    KESTRA_SCREEN_WIZ_SPELL,
    KESTRA_SCREEN_WORLD,
    KESTRA_SCREEN_STORE,
    KESTRA_SCREEN_MULTIPLAYER,
    KESTRA_SCREEN_SINGLEPLAYER,
    KESTRA_SCREEN_CONNECTION,
    KESTRA_SCREEN_WORLD_MAP,
    KESTRA_SCREEN_CHAPTER,
    KESTRA_SCREEN_MOVIES
};

class CKestraTalvik : public CTalvik {
public:
    // The key file that makes a folder a data folder.
    static constexpr const char* KEY_FILE = ".\\Talvik.key";
    // Whether the working folder is a data folder; when not, sWhy says which
    // file is missing where. Asked before the application is made, which
    // writes its log and settings into the folder.
    static BOOL IsDataFolder(CString& sWhy);

    CKestraTalvik();
    ~CKestraTalvik() override;

    // FALSE when the key file cannot be read: the player was told, and the
    // program ends without running.
    BOOL Init(HINSTANCE hInstance);

    CVntGame* GetObjectGame() { return m_pObjectGame; }
    CScreenWorldDoor* GetScreenWorld();
    CScreenConnection* GetScreenConnection();
    // Makes the screen the active one through the active screen's own
    // switch, so that a half-typed entry goes with it.
    void SwitchToScreen(CKestraScreenDoor* pScreen);
    CKestraMessage* GetKestraMessage() { return &m_cKestraMessage; }
    CKestraScreenDoor* GetScreen(int nPlace) const;

    // ---- Overrides ----
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override { RunResourceLoop(); }
    void TimerThreadLoop() override { RunTimerLoop(); }
    void SoundThreadLoop() override { RunSoundLoop(); }
    void UpdateTick() override;
    void ShutDown(int nLine, const char* szFile, const char* szMessage) override;
    UINT GetErrorIdVideoModeUnsupported() override { return 6; }
    UINT GetErrorIdOpenGLDll() override { return 7; }
    UINT GetErrorIdExclusiveMode() override { return 5; }
    UINT GetErrorIdChoosePixelFormat() override { return 1; }
    UINT GetErrorIdSetPixelFormat() override { return 2; }
    UINT GetErrorIdGameResolution() override { return 9; }
    UINT GetErrorIdGameBitDepth() override { return 10; }
    UINT GetErrorIdDesktopBitDepth3d() override { return 11; }
    UINT GetErrorIdWindowsFonts3d() override { return 12; }
    CRes* CreateResObject(WORD nType) override;
    const CString& GetIconResource() override;
    void GetScreenShotPrefix(CString& sPrefix) override { sPrefix = "qvorl"; }
    WORD GetResTypeFromExtension(const CString& sExtension) override;
    BOOL GetResExtension(WORD nType, CString& sExtension) override;
    int QueryFontOption() override { return m_nFontOption; }
    void UpdateProgress(BOOL bShow, int nDisplayValue1, int nProgress, int nTarget, BOOL bDisplayMode,
                        int nDisplayValue2, BOOL bStatusFlag, int nStatusValue, BOOL bFinished, BOOL bRemoteFlag,
                        int nStatusCode) override;
    void RedrawProgressScreen(BOOL bRedraw) override { m_cProgressScreen.m_bReactivate = bRedraw; }
    void BroadcastProgress() override;
    void OnSwitchCD(BOOL bShow, BOOL bRedraw, int nDisc, const CString& sDrive, int nState, BOOL bSingleMedia,
                    BOOL bVolumeFound) override;
    void RedrawDiscStatus(BOOL bRedraw) override { m_cSwitchCDStatus.m_bReactivate = bRedraw; }
    void OnSessionReset(CString& sText1, CString& sText2, CString& sText3) override;
    void OnSessionLost() override;
    void OnSessionClose() override;
    void OnMultiplayerJoin(DWORD nPlayerId, const CString& sName) override;
    void OnMultiplayerPlayerVisible(DWORD nPlayerId) override;
    void OnMultiplayerLeave(DWORD nPlayerId, const CString& sName) override;
    BOOL IsSpecialMessage(const BYTE* pData, DWORD nSize) override;
    BOOL OnMatchmakingQuery(int nKind, char** ppAnswer, int* pLength) override;
    BYTE ToggleFullScreen(BYTE bWrite) override;
    const char* GetIniFileName() override { return ".\\Quorvel.ini"; }
    const char* GetKeyFileName() override { return KEY_FILE; }
    const char* GetLogFileName() override { return ".\\Quorvel.log"; }
    const char* GetErrorFileName() override { return ".\\Quorvel.err"; }
    void SaveBitsPerPixel(WORD nBitsPerPixel) override;
    WORD GetBitsPerPixel() override;
    int GetSoundChannelCount() override { return 21; }
    LONG GetMovieVolume() override;
    void LoadOptions() override;
    void InitializeFonts() override;
    void ReleaseFonts3d() override;
    void ApplyVolumes() override;
    WORD GetMatchmakingPort() override;
    WORD GetMultiplayerPort() override;
    void OnVideoEvent(BYTE nFrames) override;
    UINT GetQuitMessageStyle() override { return static_cast<UINT>(m_nQuitBoxType); }
    void GetQuitMessageText(CString& sText) override;
    void GetMatchmakingGameName(CString& sName) override { sName = "qvrvoskem"; }
    void GetMatchmakingSecret(CString& sSecret) override;
    void GetMatchmakingServerName(CString& sName) override;
    WORD GetMatchmakingServerPort() override;
    void GetDiscPromptTexts(CString& s1, CString& s2, CString& s3) override;
    void LoadMusicList() override;
    int QuerySoundArea(int nIndex) override;
    float QuerySoundAreaValue(int nIndex1, int nIndex2) override;
    int QuerySoundOption() override;
    int QueryMusicArea(void* pOut, int nIndex) override;
    void OnClientRectChanged() override;

    // ---- Program options ----
    void SaveOptions();
    // The software-blit choices of the options screen: each stores the value
    // and the changed flag in the video object and writes its key.
    void SetSoftSrcKeyBltFast(BYTE bValue, BYTE bChanged);
    void SetSoftBltFast(BYTE bValue, BYTE bChanged);
    void SetSoftSrcKeyBlt(BYTE bValue, BYTE bChanged);
    void SetSoftBlt(BYTE bValue, BYTE bChanged);
    void SetSoftMirrorBlt(BYTE bValue, BYTE bChanged);

    // The text of a string reference; FALSE when the string table has none.
    BOOL FetchText(LONG nStrRef, CString& sText);

    // ---- Session ----
    void ClearChat();
    // The slot 0..5 of a visible player of the session, -1 for any other id.
    virtual int FindPlayerSlot(DWORD nPlayerId);

    // ---- Music and movies ----
    CStringList* GetMovieList();
    void MarkMovieSeen(const CResRef& cMovie);
    void ClearMusicPositions();
    void StoreMusicPosition(const CResRef& cArea, int nSong);
    BOOL FindMusicPosition(const CResRef& cArea, int nSong, int& nSection, int& nPosition);
    BOOL RemoveMusicPosition(const CResRef& cArea, int nSong);

    // ---- Members, in their order ----
    CVntCursor* m_pCursor;
    CVntGame* m_pObjectGame;
    CKestraScreen* m_pScreens[KESTRA_NUM_SCREENS];
    CTlkTable m_cTlkTable;
    // Set when the female talk file is missing or cannot be opened and the
    // male one stands in for it.
    BYTE m_bNoFemaleTlk;
    CProgressScreen m_cProgressScreen;
    CSwitchCDStatus m_cSwitchCDStatus;
    CKestraMessage m_cKestraMessage;
    CMessageHandler m_cMessageHandler;
    int m_nFontOption;
    int m_nQuitBoxType;
    int m_strrefQuit;
    BYTE m_bFirstStart;
    UI_PANEL_INFO m_borderPanels[4];
    BOOL m_bHideInterfaceEnabled;
    BOOL m_bDoubleSize;
    BOOL m_bDoubleSizePanels;
    CVidFont m_cFont;
    int m_nSavedMusicSection;
    int m_nSavedMusicPosition;
    CMusicPositionTable* m_pMusicPositions;
    // What the mixer is given when it starts its music.
    CMusicList m_cMusicList;
    // Busy and idle time of the work the game times (the creature's attack
    // dispatch marks probe 1).
    CTimingProbe m_timingProbes[CTimingProbe::NUM_PROBES];

private:
    void AddOverrideFolder();
    void OpenTalkFiles();
    void CloseTalkFiles();
    void ApplyMemoryLevel();
    void ReadProgramOptions(const CGameSettings& cSettings);
    void ApplyResolutionLayout(WORD nResolution);
    void ShowOptionMessage(UINT nStringId);
    void SetSoftBltFlag(BYTE& bFlag, EGameSetting eId, BYTE bValue, BYTE bChanged);
};

extern CKestraTalvik* g_pKestraTalvik;

// Settings with one value for the whole program.
extern BOOL g_bStrrefOn;
extern BOOL g_bTranslucentShadows;
extern BOOL g_bSpriteMirror;
extern BOOL g_bFontDoubleSize;
// The talk-file variants of the male and the female texts; the female one
// becomes the male one when there is no female talk file.
extern BYTE g_nTlkVariantMale;
extern BYTE g_nTlkVariantFemale;
// The name of the running game's save: "default" after a new game, the
// saved game's name after saving or loading it.
extern CString g_sCurrentSaveName;
