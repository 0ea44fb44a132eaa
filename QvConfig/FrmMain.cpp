/*
 * Builds the settings window and connects its controls to the rules that run when they are used.
 * The constructor goes through fixed stages: file paths, tabs and controls, event handlers, then
 * the language, settings and key map loaded into the finished form. The page builders only create
 * and place controls and keep pointers to them. The handlers attached afterwards are short lambdas
 * that mostly pass the event on to a member function, so the pointers must be set before any
 * handler is connected.
 */
#include "FrmMain.h"

#include "Button.h"
#include "ComboBox.h"
#include "Edit.h"
#include "GroupBox.h"
#include "KeymapEditor.h"
#include "Label.h"
#include "Memo.h"
#include "PageControl.h"
#include "TrackBar.h"
#include "UpDown.h"

namespace {

// The size follows from the layout in the constructor: 8 + 600 + 8 = 616 across the tab pages, and
// the hint box ends at 384 + 61 = 445, plus a margin of 8, for 453 down. Moving or resizing those
// controls means changing these numbers too.
const int FORM_WIDTH = 616;
const int FORM_HEIGHT = 453;
// Marks the bottom row of the system scale and the "Unsupported" legend on the graphics page.
const unsigned COLOR_MAROON = 0x800000;

}  // namespace

// The order of the stages matters. Sheets come before the pages built on them, all controls before
// the handlers, and handlers before loading, so a change event raised by a load finds its handler
// attached. The control members are plain pointers that this class never deletes itself; only the
// key map editor is held by a unique_ptr.
CFrmMain::CFrmMain(const CConfigStartup& startup) : CForm("FrmMain", FORM_WIDTH, FORM_HEIGHT) {
    // The folder already ends in '/', so the file names are simply appended. A folder without the
    // separator would give a wrong path, with the last folder name run into the file name.
    m_sSettingsFile = startup.sProgramFolder + "quorvel.ini";
    m_sKeymapFile = startup.sProgramFolder + "keymap.ini";
    m_sLanguageFile = startup.sProgramFolder + "language.ini";
    m_sProgramFolder = startup.sProgramFolder;

    // All four sheets must exist before the page builders and the key map editor run, since each
    // of them uses its sheet as the parent. Creating a page first would pass on an unset pointer.
    m_pPcMain = new CPageControl(this, nullptr, "pcMain", 8, 8, 600, 362);
    m_pTsGeneral = new CTabSheet(this, m_pPcMain, "tsGeneral", "*General");
    m_pTsGameplay = new CTabSheet(this, m_pPcMain, "tsGameplay", "*Game");
    m_pTsKeyboard = new CTabSheet(this, m_pPcMain, "tsKeyboard", "*Keyboard");
    m_pTsGraphics = new CTabSheet(this, m_pPcMain, "tsGraphics", "*Graphics");
    CreateGeneralPage();
    CreateGamePage();
    // The callback lets the editor write to the shared hint box. m_pMInfo is only created a few
    // lines further down, but the lambda captures this and reads the member when it is called, so
    // it works as long as the editor does not call it while being constructed. The editor is also
    // given m_language, which is declared before m_pKeymap and therefore outlives it on
    // destruction.
    m_pKeymap.reset(
        new CKeymapEditor(this, m_pTsKeyboard, m_language, [this](const std::string& s) { m_pMInfo->SetText(s); }));
    CreateGraphicsPage();
    new CBevel(this, nullptr, "bvDivider", 8, 376, 600, 2);
    m_pMInfo = new CMemo(this, nullptr, "mInfo", 8, 384, 432, 61);
    m_pBtnOK = new CButton(this, nullptr, "btnOK", "*OK", 448, 402, 75, 25);
    m_pBtnCancel = new CButton(this, nullptr, "btnCancel", "*Cancel", 533, 402, 75, 25);
    m_pPcMain->SetActivePage(m_pTsGeneral);
    // Every pointer used in the handlers has been set by now. The starting positions and texts
    // given in the page builders were set before this call, so they triggered none of the handlers
    // attached here.
    ConnectHandlers();

    // The flag starts as false and is raised only once all the controls exist; the summary itself
    // is filled in by the call at the end of loading.
    m_bSummaryOn = true;
    ProbeVideoCapabilities(startup);
    // The language is applied to the whole form, so it has to follow the creation of the controls.
    m_language.Apply(m_sLanguageFile, *this);
    LoadSettings();
    m_pKeymap->Load(m_sKeymapFile);
    UpdateSystemSummary();

    const std::vector<std::string>& args = startup.lArguments;
    // Both conditions are needed: the size test also protects args[0]. "-keymap" on its own
    // changes nothing, as a second argument must follow it; its value is not looked at here. In
    // this mode only the game and keyboard tabs remain visible.
    if (args.size() >= 2 && args[0] == "-keymap") {
        for (CTabSheet* pPage : {m_pTsGeneral, m_pTsGraphics}) {
            pPage->SetEnabled(false);
            pPage->SetTabVisible(false);
        }
        // The general page was made active earlier and has just been hidden, so a page that is
        // still visible has to take its place.
        m_pPcMain->SetActivePage(m_pTsGameplay);
    }
}

// Defined here rather than in the header because the header only forward-declares CKeymapEditor,
// and the unique_ptr needs the complete type to delete it.
CFrmMain::~CFrmMain() = default;

// Positions are relative to the parent, not the window: the system group sits at x = 166, yet its
// first label is at x = 6. Moving a group therefore moves its contents with it.
void CFrmMain::CreateGeneralPage() {
    CTabSheet* p = m_pTsGeneral;
    m_pGbDifficulty = new CGroupBox(this, p, "gbDifficulty", "*Difficulty Options", 8, 8, 150, 322);
    m_pTbDifficulty = new CTrackBar(this, m_pGbDifficulty, "tbDifficulty", true, 1, 5, 12, 24, 30, 220);
    // Position 3 is the middle of 1 to 5 and lines up with "Normal": that label is centred at 26 +
    // 2 * 49 + 9 = 133, and the slider at 24 + 220 / 2 = 134.
    m_pTbDifficulty->SetPosition(3);
    const char* const apszNames[] = {"lDiffInsane", "lDiffHard", "lDiffNormal", "lDiffEasy", "lDiffVeryEasy"};
    const char* const apszCaptions[] = {"*Insane", "*Hard", "*Normal", "*Easy", "*Very Easy"};
    CLabel* apLabels[5];
    for (int i = 0; i < 5; i++) {
        apLabels[i] = new CLabel(this, m_pGbDifficulty, apszNames[i], apszCaptions[i], 48, 26 + i * 49, 96, 18);
    }
    m_pLDiffInsane = apLabels[0];
    m_pLDiffHard = apLabels[1];
    m_pLDiffNormal = apLabels[2];
    m_pLDiffEasy = apLabels[3];
    m_pLDiffVeryEasy = apLabels[4];
    m_pCbDiffNightmare = new CCheckBox(this, m_pGbDifficulty, "cbDiffNightmare", "*Skorrath Mode", 10, 284, 134, 22);

    m_pGbSystem = new CGroupBox(this, p, "gbSystem", "*System", 166, 8, 426, 322);
    m_pLSystemGeneral = new CLabel(this, m_pGbSystem, "lSystemGeneral", "*General", 6, 20, 62, 18);
    m_pLSystemGraphics = new CLabel(this, m_pGbSystem, "lSystemGraphics", "*Graphics", 68, 20, 62, 18);
    m_pLSystemAudio = new CLabel(this, m_pGbSystem, "lSystemAudio", "*Audio", 136, 20, 50, 18);
    for (CLabel* pLabel : {m_pLSystemGeneral, m_pLSystemGraphics, m_pLSystemAudio}) {
        pLabel->SetBold(true);
    }
    m_pTbSystemGeneral = new CTrackBar(this, m_pGbSystem, "tbSystemGeneral", true, 1, 6, 20, 40, 30, 200);
    m_pTbSystemGraphics = new CTrackBar(this, m_pGbSystem, "tbSystemGraphics", true, 1, 6, 82, 40, 30, 200);
    m_pTbSystemAudio = new CTrackBar(this, m_pGbSystem, "tbSystemAudio", true, 1, 6, 142, 40, 30, 200);
    for (CTrackBar* pSlider : {m_pTbSystemGeneral, m_pTbSystemGraphics, m_pTbSystemAudio}) {
        pSlider->SetPosition(3);
    }
    const char* const apszScale[6][4] = {
        {"lScaleHighEnd", "*High End", "lScale700", "*700 MHz"},
        {"lScaleAboveAverage", "*Above Average", "lScale600", "*600 MHz"},
        {"lScaleAverage", "*Average", "lScale450", "*450 MHz"},
        {"lScaleBelowAverage", "*Below Average", "lScale350", "*350 MHz"},
        {"lScaleMinSpec", "*Min Spec", "lScale233", "*233 MHz"},
        {"lScaleBelowMinSpec", "*Below Min Spec", "lScale200", "*200 MHz"},
    };
    // One row for each of the six slider positions. Rows are 36 apart, from y = 42 to y = 222,
    // with the speed 14 below its name, so they run alongside the sliders, which cover 40 to 240.
    // A change to the slider range or height needs a matching change here.
    for (int i = 0; i < 6; i++) {
        int y = 42 + i * 36;
        CLabel* pName = new CLabel(this, m_pGbSystem, apszScale[i][0], apszScale[i][1], 184, y, 104, 18);
        CLabel* pSpeed = new CLabel(this, m_pGbSystem, apszScale[i][2], apszScale[i][3], 184, y + 14, 104, 16);
        if (i == 5) {
            pName->SetTextColor(COLOR_MAROON);
            pSpeed->SetTextColor(COLOR_MAROON);
        }
    }
    m_pCbSystemLock = new CCheckBox(this, m_pGbSystem, "cbSystemLock", "*Lock", 16, 260, 120, 22);
    m_pMSystemInfo = new CMemo(this, m_pGbSystem, "mSystemInfo", 292, 18, 126, 296);
}

// Groups stand in three columns with gaps of 8. A group that grows has to push down those below
// it: the cache group ends at 8 + 56 = 64, so the next one starts at 72.
void CFrmMain::CreateGamePage() {
    CTabSheet* p = m_pTsGameplay;
    m_pGbCacheOptions = new CGroupBox(this, p, "gbCacheOptions", "*Cache Options", 8, 8, 190, 56);
    new CLabel(this, m_pGbCacheOptions, "lCacheSize", "*Cache Size", 10, 24, 80, 20);
    m_pEbCache = new CEdit(this, m_pGbCacheOptions, "ebCache", true, 92, 23, 48, 22);
    // Five characters are just enough for the upper limit of 10000 set on the arrows below.
    m_pEbCache->SetMaxLength(5);
    m_pEbCache->SetUpperCase(true);
    m_pUdCache = new CUpDown(this, m_pGbCacheOptions, "udCache", 100, 10000, 1, 140, 23, 16, 22);
    // The association ties the arrows to the edit directly, so the click handler for these arrows
    // does not write the text itself.
    m_pUdCache->SetAssociate(m_pEbCache);
    new CLabel(this, m_pGbCacheOptions, "lCacheMB", "*MB", 160, 24, 28, 20);

    m_pGbAIOptions = new CGroupBox(this, p, "gbAIOptions", "*AI Options", 8, 72, 190, 150);
    m_pLFrameRate = new CLabel(this, m_pGbAIOptions, "lFrameRate", "*Frame Rate", 10, 20, 170, 18);
    m_pTbFrameRate = new CTrackBar(this, m_pGbAIOptions, "tbFrameRate", false, 15, 60, 10, 40, 130, 22);
    m_pTbFrameRate->SetPosition(30);
    // The text repeats the slider's starting position by hand, because the handler that keeps the
    // two equal is not attached yet. Change both together.
    m_pLNumAIUpdates = new CLabel(this, m_pGbAIOptions, "lNumAIUpdates", "30", 146, 40, 36, 20);
    new CLabel(this, m_pGbAIOptions, "lAIUpdates", "*AI Updates per Second", 10, 64, 170, 18);
    m_pLPathNodes = new CLabel(this, m_pGbAIOptions, "lPathNodes", "*Path Search Nodes", 10, 92, 170, 18);
    m_pEbPathNodes = new CEdit(this, m_pGbAIOptions, "ebPathNodes", true, 10, 112, 80, 22);
    m_pEbPathNodes->SetText("20000");
    // The arrows count in hundreds of nodes: their range of 40 to 4000 stands for 4000 to 400000,
    // and position 200 matches the text "20000" above. Because of this scale they are not
    // associated with the edit; the click handler does the multiplication.
    m_pUdPathNodes = new CUpDown(this, m_pGbAIOptions, "udPathNodes", 40, 4000, 10, 90, 112, 16, 22);
    m_pUdPathNodes->SetPosition(200);

    m_pGbGameSettings = new CGroupBox(this, p, "gbGameSettings", "*Game Settings", 206, 8, 190, 92);
    m_pCbCriticalHit =
        new CCheckBox(this, m_pGbGameSettings, "cbCriticalHit", "*Critical Hits Shake Screen", 10, 20, 175, 22);
    m_pCbQuestXP = new CCheckBox(this, m_pGbGameSettings, "cbQuestXP", "*Display Quest Experience", 10, 42, 175, 22);
    m_pCbCheats = new CCheckBox(this, m_pGbGameSettings, "cbCheats", "*Enable Cheat Console", 10, 64, 175, 22);

    m_pGbAudioOptions = new CGroupBox(this, p, "gbAudioOptions", "*Audio Options", 404, 8, 188, 136);
    m_pCbEnvAudio = new CCheckBox(this, m_pGbAudioOptions, "cbEnvAudio", "*Environmental Audio (EAX)", 10, 20, 172, 22);
    m_pCbAttackSounds = new CCheckBox(this, m_pGbAudioOptions, "cbAttackSounds", "*Attack Sounds", 10, 42, 172, 22);
    m_pCbAmbientSounds = new CCheckBox(this, m_pGbAudioOptions, "cbAmbientSounds", "*Ambient Sounds", 10, 64, 172, 22);
    m_pCbFootsteps = new CCheckBox(this, m_pGbAudioOptions, "cbFootsteps", "*Footstep Sounds", 10, 86, 172, 22);
    m_pCbNTSmoothSound =
        new CCheckBox(this, m_pGbAudioOptions, "cbNTSmoothSound", "*Windows NT Smooth Sound", 10, 108, 172, 22);

    m_pGbRulesOptions = new CGroupBox(this, p, "gbRulesOptions", "*Rules Options", 206, 108, 190, 92);
    m_pCb3ESneak = new CCheckBox(this, m_pGbRulesOptions, "cb3ESneak", "*3E Thief Sneak Attack", 10, 20, 175, 22);
    m_pCbHealParty = new CCheckBox(this, m_pGbRulesOptions, "cbHealParty", "*Heal Party on Rest", 10, 42, 175, 22);
    m_pCbMaximumHP =
        new CCheckBox(this, m_pGbRulesOptions, "cbMaximumHP", "*Maximum HP When Leveling", 10, 64, 175, 22);

    m_pGbMovieOptions = new CGroupBox(this, p, "gbMovieOptions", "*Movie Options", 404, 152, 188, 48);
    m_pCbMovieSubtitles =
        new CCheckBox(this, m_pGbMovieOptions, "cbMovieSubtitles", "*Display Movie Subtitles", 10, 20, 172, 22);
}

void CFrmMain::CreateGraphicsPage() {
    CTabSheet* p = m_pTsGraphics;
    m_pGbResolution = new CGroupBox(this, p, "gbResolution", "*Resolution", 8, 8, 190, 206);
    new CLabel(this, m_pGbResolution, "lResSupported", "*Supported", 10, 18, 80, 18);
    CLabel* pUnsupported = new CLabel(this, m_pGbResolution, "lResUnsupported", "*Unsupported", 94, 18, 90, 18);
    pUnsupported->SetTextColor(COLOR_MAROON);
    const char* const apszNames[] = {"rbRes640", "rbRes800", "rbRes1024", "rbRes1280", "rbRes1600", "rbRes2048"};
    const char* const apszCaptions[] = {"640 x 480",   "800 x 600",   "1024 x 768",
                                        "*1280 x 960", "1600 x 1200", "2048 x 1536"};
    // The tag is the button's index, in the same order as the resolution columns of the startup
    // mode table. Reordering the names or captions alone would pair a button with another mode's
    // entry.
    for (int i = 0; i < RESOLUTION_COUNT; i++) {
        m_apResolutions[i] =
            new CRadioButton(this, m_pGbResolution, apszNames[i], apszCaptions[i], 10, 38 + i * 22, 170, 22);
        m_apResolutions[i]->m_nTag = i;
    }
    m_pRbRes640 = m_apResolutions[0];
    m_pRbRes800 = m_apResolutions[1];
    m_pRbRes1024 = m_apResolutions[2];
    m_pRbRes1280 = m_apResolutions[3];
    m_pRbRes1600 = m_apResolutions[4];
    m_pRbRes2048 = m_apResolutions[5];
    m_pCbResUnlock = new CCheckBox(this, m_pGbResolution, "cbResUnlock", "*Unlock Modes", 10, 176, 170, 22);

    m_pGbColorDepth = new CGroupBox(this, p, "gbColorDepth", "*2D Color Depth", 8, 222, 190, 92);
    m_pRbColor16bit = new CRadioButton(this, m_pGbColorDepth, "rbColor16bit", "*16-bit", 10, 20, 170, 22);
    m_pRbColor24bit = new CRadioButton(this, m_pGbColorDepth, "rbColor24bit", "*24-bit", 10, 42, 170, 22);
    m_pRbColor32bit = new CRadioButton(this, m_pGbColorDepth, "rbColor32bit", "*32-bit", 10, 64, 170, 22);
    m_apDepths[0] = m_pRbColor16bit;
    m_apDepths[1] = m_pRbColor24bit;
    m_apDepths[2] = m_pRbColor32bit;
    // Tags 0, 1 and 2 stand for 16, 24 and 32 bits, the row order of the mode table.
    for (int i = 0; i < DEPTH_COUNT; i++) {
        m_apDepths[i]->m_nTag = i;
    }

    m_pGbWindowMode = new CGroupBox(this, p, "gbWindowMode", "*Window Mode", 206, 8, 190, 70);
    m_pRbFullscreen = new CRadioButton(this, m_pGbWindowMode, "rbFullscreen", "*Fullscreen", 10, 20, 170, 22);
    m_pRbWindowed = new CRadioButton(this, m_pGbWindowMode, "rbWindowed", "*Windowed", 10, 42, 170, 22);

    m_pGb2DBlt = new CGroupBox(this, p, "gb2DBlt", "*2D 16-bit Color BLT Modes", 206, 86, 190, 92);
    m_pCbSoftBlt = new CCheckBox(this, m_pGb2DBlt, "cbSoftBlt", "*Software BLT", 10, 20, 175, 22);
    m_pCbSoftMirrorBlt = new CCheckBox(this, m_pGb2DBlt, "cbSoftMirrorBlt", "*Software Mirror BLT", 10, 42, 175, 22);
    m_pCbSoftTransBlt = new CCheckBox(this, m_pGb2DBlt, "cbSoftTransBlt", "*Software Transparent BLT", 10, 64, 175, 22);

    m_pGb3DOptions = new CGroupBox(this, p, "gb3DOptions", "*3D Options", 206, 186, 190, 144);
    m_pCbEnable3D = new CCheckBox(this, m_pGb3DOptions, "cbEnable3D", "*Use OpenGL 3D Acceleration", 10, 18, 175, 22);
    m_pBtn3DSetup = new CButton(this, m_pGb3DOptions, "btn3DSetup", "*3D Setup...", 10, 42, 100, 24);
    m_pL3DDriver = new CLabel(this, m_pGb3DOptions, "l3DDriver", "*Driver", 10, 70, 100, 18);
    m_pCbGLDrivers = new CComboBox(this, m_pGb3DOptions, "cbGLDrivers", 10, 88, 172, 22);
    m_pCb3D32bitTex = new CCheckBox(this, m_pGb3DOptions, "cb3D32bitTex", "*Use 32-bit Textures", 10, 114, 175, 22);

    m_pGbGameOptions = new CGroupBox(this, p, "gbGameOptions", "*Game Options", 404, 8, 188, 158);
    m_pCbDither = new CCheckBox(this, m_pGbGameOptions, "cbDither", "*Dithering", 10, 20, 172, 22);
    m_pCbSpriteMirror = new CCheckBox(this, m_pGbGameOptions, "cbSpriteMirror", "*Sprite Mirroring", 10, 42, 172, 22);
    m_pCbStaticAnims = new CCheckBox(this, m_pGbGameOptions, "cbStaticAnims", "*Static Animations", 10, 64, 172, 22);
    m_pCbTransBlts = new CCheckBox(this, m_pGbGameOptions, "cbTransBlts", "*Translucent Spells", 10, 86, 172, 22);
    m_pCbTransShadows =
        new CCheckBox(this, m_pGbGameOptions, "cbTransShadows", "*Transparent Shadows", 10, 108, 172, 22);
    m_pCbWeather = new CCheckBox(this, m_pGbGameOptions, "cbWeather", "*Weather", 10, 130, 172, 22);

    m_pGbTileOptions = new CGroupBox(this, p, "gbTileOptions", "*Tile Options", 404, 174, 188, 56);
    m_pLTilePreCache = new CLabel(this, m_pGbTileOptions, "lTilePreCache", "*Tile Pre-Cache", 8, 24, 96, 20);
    m_pEbTilePreCache = new CEdit(this, m_pGbTileOptions, "ebTilePreCache", true, 106, 23, 38, 22);
    // Three characters hold the largest value the arrows allow, 100.
    m_pEbTilePreCache->SetMaxLength(3);
    m_pUdTilePreCache = new CUpDown(this, m_pGbTileOptions, "udTilePreCache", 0, 100, 1, 144, 23, 16, 22);
    m_pUdTilePreCache->SetAssociate(m_pEbTilePreCache);
    new CLabel(this, m_pGbTileOptions, "lTilePercent", "%", 164, 24, 20, 20);
}

// The lambdas capture this and control pointers, so they are valid only while the form and its
// controls exist.
void CFrmMain::ConnectHandlers() {
    // A failed save leaves the window open with the user's choices still in the controls.
    m_pBtnOK->OnClick = [this]() {
        if (SaveAll()) {
            Close();
        }
    };
    m_pBtnCancel->OnClick = [this]() { Close(); };
    // The last hint described a control on the page being left, so it is cleared.
    m_pPcMain->OnChange = [this]() { m_pMInfo->Clear(); };

    CControl* const apHinted[] = {
        m_pGbDifficulty,    m_pLDiffInsane,     m_pLDiffHard,       m_pLDiffNormal,   m_pLDiffEasy,
        m_pLDiffVeryEasy,   m_pCbDiffNightmare, m_pGbSystem,        m_pGbAIOptions,   m_pLPathNodes,
        m_pEbPathNodes,     m_pGbCacheOptions,  m_pGbAudioOptions,  m_pCbEnvAudio,    m_pCbAttackSounds,
        m_pCbAmbientSounds, m_pCbFootsteps,     m_pCbNTSmoothSound, m_pCbCriticalHit, m_pCbQuestXP,
        m_pCbCheats,        m_pCb3ESneak,       m_pCbHealParty,     m_pCbMaximumHP,   m_pCbMovieSubtitles,
        m_pGbResolution,    m_pGbColorDepth,    m_pGbWindowMode,    m_pGb2DBlt,       m_pGb3DOptions,
        m_pGbGameOptions,   m_pCbDither,        m_pCbSpriteMirror,  m_pCbStaticAnims, m_pCbTransBlts,
        m_pCbTransShadows,  m_pCbWeather,       m_pGbTileOptions,
    };
    // A control shows its hint only if it is in this list. The pointer is captured by value
    // because the handler runs long after the loop variable is gone.
    for (CControl* pControl : apHinted) {
        pControl->OnMouseMove = [this, pControl]() { ShowHint(pControl); };
    }

    m_pCbDiffNightmare->OnClick = [this]() { DifficultyNightmareClick(); };
    for (CTrackBar* pSlider : {m_pTbSystemGeneral, m_pTbSystemGraphics, m_pTbSystemAudio}) {
        pSlider->OnChange = [this, pSlider]() { SystemSliderChanged(pSlider); };
    }
    m_pTbFrameRate->OnChange = [this]() {
        m_pLNumAIUpdates->SetCaption(std::to_string(m_pTbFrameRate->GetPosition()));
    };
    m_pEbPathNodes->OnChange = [this]() { PathNodesChange(); };
    m_pEbPathNodes->OnExit = [this]() { PathNodesExit(); };
    // Focus goes to the edit only when some control in the form already has it; otherwise it is
    // left alone. The text is then rewritten from the arrows, for example 210 becomes "21000".
    m_pUdPathNodes->OnClick = [this]() {
        if (GetFocused() != nullptr) {
            m_pEbPathNodes->SetFocus();
        }
        m_pEbPathNodes->SetText(std::to_string(m_pUdPathNodes->GetPosition() * 100));
    };
    m_pEbCache->OnExit = [this]() { CacheExit(); };
    m_pUdCache->OnClick = [this]() {
        if (GetFocused() != nullptr) {
            m_pEbCache->SetFocus();
        }
    };
    m_pCbNTSmoothSound->OnClick = [this]() { NTSmoothSoundClick(); };
    m_pCbResUnlock->OnClick = [this]() { ResUnlockClick(); };
    for (CRadioButton* pButton : m_apDepths) {
        pButton->OnClick = [this, pButton]() { ColorDepthClick(pButton); };
    }
    m_pCbEnable3D->OnClick = [this]() { Enable3DClick(); };
    m_pBtn3DSetup->OnClick = [this]() { Btn3DSetupClick(); };
}

// Shows only the long part of the hint, replacing whatever the box held before.
void CFrmMain::ShowHint(const CControl* pControl) { m_pMInfo->SetText(CLanguage::LongPart(pControl->GetHint())); }
