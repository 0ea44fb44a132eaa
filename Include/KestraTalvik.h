// The game's application class: adds the game object, the screens, the
// string table and the game's settings to the engine's application base.
#pragma once

#include "KestraMessage.h"
#include "MessageHandler.h"
#include "TkTalvik.h"

// The class holds only pointers to these types, so forward declarations are enough here; code that
// reaches through the pointers must include their full definitions.
class CVntGame;
class CKestraScreen;
class CScreenStartUp;

// Sizes m_pScreens, so its valid indices run from 0 to 21.
#define KESTRA_NUM_SCREENS 22

class CKestraTalvik : public CTalvik {
public:
    CKestraTalvik();
    ~CKestraTalvik() override;

    void Init(HINSTANCE hInstance);

    CVntGame* GetObjectGame() { return m_pObjectGame; }
    // The address of a member, so never null; it lives as long as the application object and must
    // not be deleted.
    CKestraMessage* GetKestraMessage() { return &m_cKestraMessage; }

    // ---- Overrides ----
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override { RunResourceLoop(); }
    void TimerThreadLoop() override { RunTimerLoop(); }
    void SoundThreadLoop() override { RunSoundLoop(); }
    void UpdateTick() override;
    void ShutDown(int nLine, const char* szFile, const char* szMessage) override;
    // Each failure answers a different number, so the ids tell the causes apart.
    UINT GetErrorIdVideoModeUnsupported() override { return 6; }
    UINT GetErrorIdOpenGLDll() override { return 7; }
    UINT GetErrorIdExclusiveMode() override { return 5; }
    UINT GetErrorIdChoosePixelFormat() override { return 1; }
    UINT GetErrorIdSetPixelFormat() override { return 2; }
    UINT GetErrorIdGameResolution() override { return 9; }
    UINT GetErrorIdGameBitDepth() override { return 10; }
    UINT GetErrorIdDesktopBitDepth3d() override { return 11; }
    UINT GetErrorIdWindowsFonts3d() override { return 12; }
    const CString& GetIconResource() override;
    void GetScreenShotPrefix(CString& sPrefix) override { sPrefix = "qvorl"; }
    int QueryFontOption() override { return m_nFontOption; }
    // This path and the three below are relative, so they follow the process's current directory.
    const char* GetIniFileName() override { return ".\\Quorvel.ini"; }
    const char* GetKeyFileName() override { return ".\\Talvik.key"; }
    const char* GetLogFileName() override { return ".\\Quorvel.log"; }
    const char* GetErrorFileName() override { return ".\\Quorvel.err"; }
    int GetSoundChannelCount() override { return 21; }
    // The cast keeps the bits: a stored -1 would come out as 0xFFFFFFFF.
    UINT GetQuitMessageStyle() override { return static_cast<UINT>(m_nQuitBoxType); }
    void GetMatchmakingGameName(CString& sName) override { sName = "qvrvoskem"; }

    void SaveOptions();

    CVntGame* m_pObjectGame;
    CKestraScreen* m_pScreens[KESTRA_NUM_SCREENS];
    // Held by value: both message members are constructed before the constructor's body runs and
    // destroyed after the destructor's body, m_cMessageHandler first.
    CKestraMessage m_cKestraMessage;
    CMessageHandler m_cMessageHandler;
    int m_nFontOption;
    int m_nQuitBoxType;
    int m_strrefQuit;
    BYTE m_bFirstStart;
};

extern CKestraTalvik* g_pKestraTalvik;
