/*
 * Builds the application object, runs its tick and takes it down again, and answers the engine's
 * questions by passing them to the game object or the settings file. The constructor reads the
 * options and publishes the global pointers, Init then makes the game object and the screens, and
 * the destructor deletes them. Until Init has run, the screen places and the game object are null,
 * so the query methods test for that and fall back to neutral values. UpdateTick wraps the
 * engine's tick between reading the session's messages and doing the session's duties.
 */
#include "KestraTalvik.h"

#include "TkIme.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinSystem.h"
#include "console/VntConsole.h"
#include "game/VntGame.h"
#include "screens/KestraProjector.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenCharacter.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenMap.h"
#include "screens/VntScreenMovies.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/VntScreenOptions.h"
#include "screens/VntScreenPriestSpell.h"
#include "screens/VntScreenSave.h"
#include "screens/VntScreenScriptMosaic.h"
#include "screens/VntScreenSinglePlayer.h"
#include "screens/VntScreenStart.h"
#include "screens/VntScreenStartUp.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWizSpell.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"
#include "screens/controls/ScreenControlTable.h"
#include "sound/MusicPositionTable.h"
#include "ui/UIControlBase.h"
#include "ui/VntCursor.h"

// Set in the constructor and cleared in the destructor, so code that runs before or after the
// application's life finds null here.
CKestraTalvik* g_pKestraTalvik = nullptr;
CString g_sCurrentSaveName("default");

// The program's display error texts, shown by the engine when the display
// cannot be set up.
static void RegisterDisplayErrorTexts() {
    // The numbers must match those the GetErrorId overrides in the class return:
    // GetErrorIdGameResolution gives 9, for example, and so brings up the text registered under 9.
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
    : m_pCursor(nullptr),
      m_pObjectGame(nullptr),
      m_pScreens{},
      m_bNoFemaleTlk(0),
      m_nFontOption(0),
      m_nQuitBoxType(292),
      m_strrefQuit(20186),
      m_bFirstStart(1),
      m_borderPanels{},
      m_bHideInterfaceEnabled(TRUE),
      m_bDoubleSize(FALSE),
      m_bDoubleSizePanels(FALSE),
      m_nSavedMusicSection(0),
      m_nSavedMusicPosition(0),
      m_pMusicPositions(nullptr) {
    RegisterDisplayErrorTexts();
    // The log file is named before the first PlatformLog call, or the opening mark would miss it.
    // A virtual call made here reaches this class's own GetLogFileName, never an override in a
    // derived class.
    PlatformSetLogFile(ResolvePath(GetLogFileName()).c_str());
    // Marks where this run's lines start in a log that every run appends to.
    PlatformLog("BEGIN LOGGING SESSION");

    CGameSettings cSettings(".\\Quorvel.ini");
    // The options are read before anything below uses them: the string table takes the reference
    // flag, and the two layouts and the font flag take the double size.
    ReadProgramOptions(cSettings);
    m_cTlkTable.SetShowReferences(g_bStrrefOn);

    // Both globals are set while the object is still being built, so whatever the remaining steps
    // call can already reach the application, though Init has yet to make the game object and
    // screens.
    g_pKestraTalvik = this;
    g_pTalvik = this;
    // The control factory knows the screens' controls before any layout loads.
    RegisterScreenControls();

    m_cProgressScreen.AdjustLayout(m_bDoubleSize);
    m_cSwitchCDStatus.AdjustLayout(m_bDoubleSize);
    g_bFontDoubleSize = m_bDoubleSize;
}

// The screens are deleted in this order, each place cleared after its delete.
static const int s_aScreenDeleteOrder[KESTRA_NUM_SCREENS] = {
    KESTRA_SCREEN_CHAPTER,     KESTRA_SCREEN_WORLD,       KESTRA_SCREEN_STORE,         KESTRA_SCREEN_WORLD_MAP,
    KESTRA_SCREEN_CONNECTION,  KESTRA_SCREEN_MULTIPLAYER, KESTRA_SCREEN_SINGLEPLAYER,  KESTRA_SCREEN_WIZ_SPELL,
    KESTRA_SCREEN_START,       KESTRA_SCREEN_SAVE,        KESTRA_SCREEN_PRIEST_SPELL,  KESTRA_SCREEN_OPTIONS,
    KESTRA_SCREEN_MAP,         KESTRA_SCREEN_LOAD,        KESTRA_SCREEN_JOURNAL,       KESTRA_SCREEN_INVENTORY,
    KESTRA_SCREEN_CREATE_CHAR, KESTRA_SCREEN_CHARACTER,   KESTRA_SCREEN_SCRIPT_MOSAIC, KESTRA_SCREEN_PROJECTOR,
    KESTRA_SCREEN_STARTUP,     KESTRA_SCREEN_MOVIES};

// Also runs after an Init that failed at the key table; the pointers start as null, and deleting
// null does nothing. The game object goes before the screens, so its destructor still finds them
// in their places.
CKestraTalvik::~CKestraTalvik() {
    CGameSettings(".\\Quorvel.ini").WriteFlag(SETTING_STRREF_ON, g_bStrrefOn);
    CloseTalkFiles();
    ShutdownConsoleScripting();
    delete m_pObjectGame;
    m_pObjectGame = nullptr;
    for (int nPlace : s_aScreenDeleteOrder) {
        delete m_pScreens[nPlace];
        // Clearing the place lets a screen deleted later see null through GetScreen rather than a
        // pointer to a deleted one.
        m_pScreens[nPlace] = nullptr;
    }
    delete m_pCursor;
    m_pCursor = nullptr;
    delete m_pMusicPositions;
    m_pMusicPositions = nullptr;
    // The log is let go only after the deletes, so lines written by those destructors still reach
    // it.
    PlatformSetLogFile(nullptr);
    // The input method holds the address of m_cFont, a member that is destroyed once this body
    // ends, so the pointer must be withdrawn here.
    ImeSetBoxFont(nullptr);
    // The test keeps the pointer of another application object that has taken the global over in
    // the meantime.
    if (g_pKestraTalvik == this) g_pKestraTalvik = nullptr;
}

BOOL CKestraTalvik::IsDataFolder(CString& sWhy) {
    const DWORD dwAttributes = GetFileAttributesA(KEY_FILE);
    // A folder that bears the key file's name does not count; the message below tells that case
    // from a missing file.
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return TRUE;
    char szFolder[MAX_PATH] = {0};
    if (GetCurrentDirectoryA(sizeof(szFolder), szFolder) == 0) szFolder[0] = '\0';
    // Adding 2 skips the leading dot and backslash, so the message shows Talvik.key. If the
    // folder's name could not be had, szFolder is empty and a general phrase takes its place.
    sWhy.Format("the key file %s is %s in %s, so this is not a data folder", KEY_FILE + 2,
                dwAttributes == INVALID_FILE_ATTRIBUTES ? "missing" : "a folder, not a file",
                szFolder[0] != '\0' ? szFolder : "the folder it was started in");
    return FALSE;
}

const CString& CKestraTalvik::GetIconResource() {
    // The string is static because a reference to it is returned and must outlive the call.
    static const CString s_sIcon("IDI_HALVORO");
    return s_sIcon;
}

CKestraScreenDoor* CKestraTalvik::GetScreen(int nPlace) const {
    // Places below 0 or from 22 up give null, as does a valid place before Init has filled it.
    return nPlace >= 0 && nPlace < KESTRA_NUM_SCREENS ? m_pScreens[nPlace] : nullptr;
}

CScreenWorldDoor* CKestraTalvik::GetScreenWorld() { return static_cast<CScreenWorld*>(m_pScreens[KESTRA_SCREEN_WORLD]); }

CScreenConnection* CKestraTalvik::GetScreenConnection() {
    return static_cast<CScreenConnection*>(m_pScreens[KESTRA_SCREEN_CONNECTION]);
}

void CKestraTalvik::SwitchToScreen(CKestraScreenDoor* pScreen) {
    if (pScreen == nullptr) return;
    // The cast gives null when no screen is active or the active one is not a CKestraScreen; the
    // application then makes the switch itself.
    CKestraScreen* pActive = dynamic_cast<CKestraScreen*>(GetActiveScreen());
    if (pActive != nullptr) {
        pActive->SelectScreen(pScreen);
    } else {
        SelectScreen(pScreen);
    }
}

// The order matters: the override folder is listed before the key table is read, and a key table
// that fails ends Init before the cursor, screens and game object are made.
BOOL CKestraTalvik::Init(HINSTANCE /*hInstance*/) {
    m_pMusicPositions = new CMusicPositionTable();
    ClearMusicPositions();
    AddOverrideFolder();
    if (!InitKeyTable()) return FALSE;
    m_pCursor = new CVntCursor();

    // The screens' constructors run before OpenTalkFiles and before the game object exists, so
    // they can rely on neither.
    m_pScreens[KESTRA_SCREEN_STARTUP] = new CScreenStartUp();
    m_pScreens[KESTRA_SCREEN_PROJECTOR] = new CKestraProjector();
    m_pScreens[KESTRA_SCREEN_SCRIPT_MOSAIC] = new CScreenScriptMosaic();
    m_pScreens[KESTRA_SCREEN_CHARACTER] = new CScreenCharacter();
    m_pScreens[KESTRA_SCREEN_CREATE_CHAR] = new CScreenCreateChar();
    m_pScreens[KESTRA_SCREEN_INVENTORY] = new CScreenInventory();
    m_pScreens[KESTRA_SCREEN_JOURNAL] = new CScreenJournal();
    m_pScreens[KESTRA_SCREEN_LOAD] = new CScreenLoad();
    m_pScreens[KESTRA_SCREEN_MAP] = new CScreenMap();
    m_pScreens[KESTRA_SCREEN_OPTIONS] = new CScreenOptions();
    m_pScreens[KESTRA_SCREEN_PRIEST_SPELL] = new CScreenPriestSpell();
    m_pScreens[KESTRA_SCREEN_SAVE] = new CScreenSave();
    m_pScreens[KESTRA_SCREEN_START] = new CScreenStart();
    m_pScreens[KESTRA_SCREEN_WIZ_SPELL] = new CScreenWizSpell();
    m_pScreens[KESTRA_SCREEN_WORLD] = new CScreenWorld();
    m_pScreens[KESTRA_SCREEN_STORE] = new CScreenStore();
    m_pScreens[KESTRA_SCREEN_MULTIPLAYER] = new CScreenMultiPlayer();
    m_pScreens[KESTRA_SCREEN_SINGLEPLAYER] = new CScreenSinglePlayer();
    m_pScreens[KESTRA_SCREEN_CONNECTION] = new CScreenConnection();
    m_pScreens[KESTRA_SCREEN_WORLD_MAP] = new CScreenWorldMap();
    m_pScreens[KESTRA_SCREEN_CHAPTER] = new CScreenChapter();
    m_pScreens[KESTRA_SCREEN_MOVIES] = new CScreenMovies();

    m_pObjectGame = new CVntGame();
    // Interrupted saves are dealt with before the search thread is started, so that thread is not
    // yet running beside this step.
    m_pObjectGame->RestoreInterruptedSaves();
    m_pObjectGame->StartSearchThread();

    m_pStartScreen = m_pScreens[KESTRA_SCREEN_STARTUP];
    // Registers the screens in the order of the enum. Each of the 22 places must be filled by now,
    // so a new place needs its line above as well as one in the delete order.
    for (CKestraScreen* pScreen : m_pScreens) AddScreen(pScreen);

    OpenTalkFiles();
    ApplyMemoryLevel();
    return TRUE;
}

void CKestraTalvik::UpdateTick() {
    // The flag is tested again after the engine's tick, because the tick may change it. While it
    // is set the engine still ticks, but session messages and duties wait.
    if (!m_bInputSuspended) m_cMessageHandler.ProcessMessages();
    CTalvik::UpdateTick();
    if (!m_bInputSuspended) m_cMessageHandler.UpdateSession();
}

void CKestraTalvik::ShutDown(int nLine, const char* szFile, const char* szMessage) {
    // The options are saved only for a shutdown with line -1 and no exit requested so far, and
    // before the engine's own shutdown begins.
    if (nLine == -1 && !m_bExitRequested) SaveOptions();
    CTalvik::ShutDown(nLine, szFile, szMessage);
}

LONG CKestraTalvik::GetMovieVolume() {
    LONG nVolume = m_pObjectGame != nullptr ? m_pObjectGame->m_cOptions.m_nVolumeMovie
                                            : CGameSettings(GetIniFileName()).ReadInt(SETTING_VOLUME_MOVIE);
    // The minus binds to the first factor, giving a negative square: volume 100 yields 0, 50
    // yields 50 * -50 = -2500, and 0 yields -10000. Quiet settings therefore fall off steeply.
    return -(nVolume - 100) * (nVolume - 100);
}

void CKestraTalvik::ApplyVolumes() {
    if (m_pObjectGame != nullptr) m_pObjectGame->ApplyVolumes(TRUE);
}

void CKestraTalvik::OnVideoEvent(BYTE nFrames) { g_nUIRedrawFrames = nFrames; }

void CKestraTalvik::GetQuitMessageText(CString& sText) { sText = FetchString(m_strrefQuit); }

void CKestraTalvik::GetMatchmakingSecret(CString& sSecret) {
    sSecret = CGameSettings(GetIniFileName()).ReadText(SETTING_MATCHMAKER_SECRET);
}

void CKestraTalvik::GetDiscPromptTexts(CString& s1, CString& s2, CString& s3) {
    s1 = FetchString(20714);
    s2 = FetchString(20715);
    s3 = FetchString(20716);
}

int CKestraTalvik::QuerySoundArea(int nIndex) {
    // The sound queries answer 0 while there is no game object, which covers the time before Init
    // makes it and after the destructor deletes it.
    return m_pObjectGame != nullptr ? m_pObjectGame->QuerySoundArea(nIndex) : 0;
}

float CKestraTalvik::QuerySoundAreaValue(int nIndex1, int nIndex2) {
    return m_pObjectGame != nullptr ? m_pObjectGame->QuerySoundAreaValue(nIndex1, nIndex2) : 0.0f;
}

int CKestraTalvik::QuerySoundOption() { return m_pObjectGame != nullptr ? m_pObjectGame->m_nSoundOption : 0; }

int CKestraTalvik::QueryMusicArea(void* pOut, int nIndex) {
    // Without a game object pOut is left untouched, so the caller must look at the result before
    // reading it.
    return m_pObjectGame != nullptr ? m_pObjectGame->QueryMusicArea(pOut, nIndex) : 0;
}

void CKestraTalvik::OnClientRectChanged() {
    CKestraScreen* pScreen = dynamic_cast<CKestraScreen*>(GetActiveScreen());
    // A size change that arrives with no active screen is ignored, since the cast then gives null.
    if (pScreen != nullptr) pScreen->GetManager()->InvalidateRect(nullptr);
}
