#include "KestraTalvik.h"

#include "VntConsole.h"
#include "VntGame.h"
#include "VntScreenStartUp.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "WinSystem.h"

CKestraTalvik* g_pKestraTalvik = nullptr;

// The program's display error texts, shown by the engine when the display
// cannot be set up.
static void RegisterDisplayErrorTexts() {
    RegisterStringResource(1, "ChoosePixelFormat failed.");
    RegisterStringResource(2, "SetPixelFormat failed.");
    RegisterStringResource(5,
                           "This program needs to run in \nDirect Draw Exclusive Mode\n\nPlease restart after closing "
                           "other \nDirect Draw programs.");
    RegisterStringResource(6, "Windows video mode not supported, use <ALT-Tab> to switch to Windows.");
    RegisterStringResource(7, "Can not open OpenGL DLL.");
    RegisterStringResource(9,
                           "Can not set game resolution, user must change desktop resolution through Control Panel.");
    RegisterStringResource(10, "Can not set game bit depth, user must change desktop bit depth through Control Panel.");
    RegisterStringResource(11,
                           "Can not run 3d when desktop bit depth is less than 16 bit (65536 colors), running 2d "
                           "instead.");
    RegisterStringResource(12, "Window's fonts do not work with 3d, running 2d instead.");
}

CKestraTalvik::CKestraTalvik()
    : m_pObjectGame(nullptr), m_pScreens{}, m_nFontOption(0), m_nQuitBoxType(292), m_strrefQuit(20186),
      m_bFirstStart(1) {
    RegisterDisplayErrorTexts();
    PlatformSetLogFile(ResolvePath(GetLogFileName()).c_str());

    m_bFullScreen = static_cast<BYTE>(GetPrivateProfileIntA("Program Options", "Full Screen", 1, GetIniFileName()) != 0);
    m_bFullScreenRequested = m_bFullScreen;

    g_pKestraTalvik = this;
    g_pTalvik = this;
}

CKestraTalvik::~CKestraTalvik() {
    ShutdownConsoleScripting();
    delete m_pObjectGame;
    m_pObjectGame = nullptr;
    for (CKestraScreen*& pScreen : m_pScreens) {
        delete pScreen;
        pScreen = nullptr;
    }
    PlatformSetLogFile(nullptr);
    if (g_pKestraTalvik == this) g_pKestraTalvik = nullptr;
}

const CString& CKestraTalvik::GetIconResource() {
    static const CString s_sIcon("IDI_HALVORO");
    return s_sIcon;
}

void CKestraTalvik::Init(HINSTANCE /*hInstance*/) {
    InitKeyTable();
    m_pScreens[0] = new CScreenStartUp();
    m_pObjectGame = new CVntGame();
    m_pObjectGame->StartSearchThread();
    m_pStartScreen = m_pScreens[0];
    for (CKestraScreen* pScreen : m_pScreens) AddScreen(pScreen);
}

void CKestraTalvik::UpdateTick() {
    if (!m_bInputSuspended) m_cMessageHandler.ProcessMessages();
    CTalvik::UpdateTick();
    if (!m_bInputSuspended) m_cMessageHandler.UpdateSession();
}

void CKestraTalvik::ShutDown(int nLine, const char* szFile, const char* szMessage) {
    if (nLine == -1 && !m_bExitRequested) SaveOptions();
    CTalvik::ShutDown(nLine, szFile, szMessage);
}

// The program options are not kept yet.
void CKestraTalvik::SaveOptions() {}
