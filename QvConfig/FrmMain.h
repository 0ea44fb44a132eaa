// The settings utility's one window: pages of game, graphics and sound
// settings and the key map, the rules that tie the controls together, and the
// loading and saving of "quorvel.ini" and "keymap.ini".
//
// The whole form works without a display: a test builds it on a folder of its
// own, drives its controls and reads the files it writes.
#pragma once

#include "Form.h"
#include "Language.h"

#include <memory>
#include <string>
#include <vector>

class CButton;
class CCheckBox;
class CComboBox;
class CEdit;
class CGroupBox;
class CKeymapEditor;
class CLabel;
class CMemo;
class CPageControl;
class CRadioButton;
class CTabSheet;
class CTrackBar;
class CUpDown;

// What the form learns from outside at start.
struct CConfigStartup {
    // Where the settings, key map and language files are, ending in '/'.
    std::string sProgramFolder;
    // The command line without the program name.
    std::vector<std::string> lArguments;
    // For each colour depth (16, 24, 32 bits) and resolution (640 x 480 to
    // 2048 x 1536), whether the display offers that mode.
    bool aModes[3][6] = {};
};

class CFrmMain : public CForm {
public:
    static const int RESOLUTION_COUNT = 6;
    static const int DEPTH_COUNT = 3;

    explicit CFrmMain(const CConfigStartup& startup);
    ~CFrmMain() override;

    // Writes both files; FALSE (after telling the user which file) when a
    // write fails, and the form stays open.
    bool SaveAll();
    void LoadSettings();
    bool SaveSettings();
    void UpdateSystemSummary();

    const std::string& GetSettingsFile() const { return m_sSettingsFile; }
    CKeymapEditor* GetKeymapEditor() const { return m_pKeymap.get(); }

    // The controls, for the program's own wiring and for tests.
    CPageControl* m_pPcMain;
    CTabSheet* m_pTsGeneral;
    CTabSheet* m_pTsGameplay;
    CTabSheet* m_pTsKeyboard;
    CTabSheet* m_pTsGraphics;
    CMemo* m_pMInfo;
    CButton* m_pBtnOK;
    CButton* m_pBtnCancel;

    CGroupBox* m_pGbDifficulty;
    CTrackBar* m_pTbDifficulty;
    CLabel* m_pLDiffInsane;
    CLabel* m_pLDiffHard;
    CLabel* m_pLDiffNormal;
    CLabel* m_pLDiffEasy;
    CLabel* m_pLDiffVeryEasy;
    CCheckBox* m_pCbDiffNightmare;
    CGroupBox* m_pGbSystem;
    CTrackBar* m_pTbSystemGeneral;
    CTrackBar* m_pTbSystemGraphics;
    CTrackBar* m_pTbSystemAudio;
    CLabel* m_pLSystemGeneral;
    CLabel* m_pLSystemGraphics;
    CLabel* m_pLSystemAudio;
    CCheckBox* m_pCbSystemLock;
    CMemo* m_pMSystemInfo;

    CGroupBox* m_pGbCacheOptions;
    CEdit* m_pEbCache;
    CUpDown* m_pUdCache;
    CGroupBox* m_pGbAIOptions;
    CLabel* m_pLFrameRate;
    CTrackBar* m_pTbFrameRate;
    CLabel* m_pLNumAIUpdates;
    CLabel* m_pLPathNodes;
    CEdit* m_pEbPathNodes;
    CUpDown* m_pUdPathNodes;
    CGroupBox* m_pGbGameSettings;
    CCheckBox* m_pCbCriticalHit;
    CCheckBox* m_pCbQuestXP;
    CCheckBox* m_pCbCheats;
    CGroupBox* m_pGbAudioOptions;
    CCheckBox* m_pCbEnvAudio;
    CCheckBox* m_pCbAttackSounds;
    CCheckBox* m_pCbAmbientSounds;
    CCheckBox* m_pCbFootsteps;
    CCheckBox* m_pCbNTSmoothSound;
    CGroupBox* m_pGbRulesOptions;
    CCheckBox* m_pCb3ESneak;
    CCheckBox* m_pCbHealParty;
    CCheckBox* m_pCbMaximumHP;
    CGroupBox* m_pGbMovieOptions;
    CCheckBox* m_pCbMovieSubtitles;

    CGroupBox* m_pGbResolution;
    CRadioButton* m_pRbRes640;
    CRadioButton* m_pRbRes800;
    CRadioButton* m_pRbRes1024;
    CRadioButton* m_pRbRes1280;
    CRadioButton* m_pRbRes1600;
    CRadioButton* m_pRbRes2048;
    CCheckBox* m_pCbResUnlock;
    CGroupBox* m_pGbColorDepth;
    CRadioButton* m_pRbColor16bit;
    CRadioButton* m_pRbColor24bit;
    CRadioButton* m_pRbColor32bit;
    CGroupBox* m_pGbWindowMode;
    CRadioButton* m_pRbFullscreen;
    CRadioButton* m_pRbWindowed;
    CGroupBox* m_pGb2DBlt;
    CCheckBox* m_pCbSoftBlt;
    CCheckBox* m_pCbSoftMirrorBlt;
    CCheckBox* m_pCbSoftTransBlt;
    CGroupBox* m_pGb3DOptions;
    CCheckBox* m_pCbEnable3D;
    CButton* m_pBtn3DSetup;
    CLabel* m_pL3DDriver;
    CComboBox* m_pCbGLDrivers;
    CCheckBox* m_pCb3D32bitTex;
    CGroupBox* m_pGbGameOptions;
    CCheckBox* m_pCbDither;
    CCheckBox* m_pCbSpriteMirror;
    CCheckBox* m_pCbStaticAnims;
    CCheckBox* m_pCbTransBlts;
    CCheckBox* m_pCbTransShadows;
    CCheckBox* m_pCbWeather;
    CGroupBox* m_pGbTileOptions;
    CLabel* m_pLTilePreCache;
    CEdit* m_pEbTilePreCache;
    CUpDown* m_pUdTilePreCache;

private:
    // Construction (FrmMain.cpp).
    void CreateGeneralPage();
    void CreateGamePage();
    void CreateGraphicsPage();
    void ConnectHandlers();
    void ShowHint(const CControl* pControl);

    // Rules between controls (FrmMainRules.cpp).
    void ProbeVideoCapabilities(const CConfigStartup& startup);
    void ApplyGeneralPreset(int nPosition);
    void ApplyGraphicsPreset(int nPosition);
    void ApplyAudioPreset(int nPosition);
    void SystemSliderChanged(CTrackBar* pSlider);
    void DifficultyNightmareClick();
    void Enable3DClick();
    void ColorDepthClick(CRadioButton* pButton);
    void ResUnlockClick();
    void UpdateBitDepthSettings();
    void NTSmoothSoundClick();
    void Btn3DSetupClick();
    void PathNodesChange();
    void PathNodesExit();
    void CacheExit();
    void ClampEditToUpDown(CEdit* pEdit, CUpDown* pUpDown, int nScale);
    int CheckedDepthIndex() const;
    int CheckedResolutionIndex() const;

    std::string m_sSettingsFile;
    std::string m_sKeymapFile;
    std::string m_sLanguageFile;
    std::string m_sProgramFolder;
    CLanguage m_language;
    std::unique_ptr<CKeymapEditor> m_pKeymap;

    CRadioButton* m_apResolutions[RESOLUTION_COUNT];
    CRadioButton* m_apDepths[DEPTH_COUNT];
    bool m_aModes[DEPTH_COUNT][RESOLUTION_COUNT] = {};
    bool m_aDepthAvailable[DEPTH_COUNT] = {};
    int m_nDriverCount = 0;
    int m_nDriverIndex = -1;
    int m_nAmbientVolume = 100;
    bool m_bSummaryOn = false;
    bool m_bSyncingSliders = false;
    bool m_bNightmareAsked = false;
    bool m_bCacheWarned = false;
};
