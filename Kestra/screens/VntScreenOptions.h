// The options screen: the in-game road to loading, saving and quitting, the
// display, sound and game-play settings and the rest question. Layout
// "GUIOPT": panel 0 the side bar, 1 the portraits, 2 the main panel, 3, 4
// and 5 messages with one, two and three buttons, 50 the rest question, 6 to
// 12 the settings panels. The game runs on while the screen shows.
//
// Threads: keys, clicks and ticks on the update thread, the render on the
// main thread; the pop-up stack changes under the UI manager's lock.
#pragma once

#include "AfxColl.h"
#include "TkScreen.h"
#include "screens/VntScreenPanels.h"
#include "video/TkVidFont.h"

class CGameOptions;
class CUIPanel;

// One control of a settings panel and the setting it edits.
struct SOptionsSetting {
    enum EKind : BYTE { KIND_SLIDER, KIND_CHECK, KIND_RADIO };
    enum ETarget : BYTE {
        // An options member: a slider's value, a check box's state, a
        // radio's value.
        TARGET_MEMBER,
        // One bit (m_nValue) of an options member.
        TARGET_BIT,
        // A slider whose value is its position plus 1, at most 5.
        TARGET_LEVEL,
        // The tooltip delay; the far end is no tooltips at all.
        TARGET_TOOLTIPS,
        TARGET_BRIGHTNESS,
        TARGET_GAMMA,
        // A graphics choice set when the panel opens and committed at Done.
        TARGET_HELD,
        // "Translucent Shadows": the option and the drawing flag at once.
        TARGET_SHADOWS,
        // "Tovani Range", offered only while "Vessik Type" is non-zero.
        TARGET_TOVANI,
        // "Difficulty Level" with its damage modifier, announced in a
        // session this machine hosts.
        TARGET_DIFFICULTY,
    };
    DWORD m_nPanel;
    DWORD m_nControl;
    EKind m_eKind;
    ETarget m_eTarget;
    LONG CGameOptions::*m_pMember;
    // The bit of TARGET_BIT, a radio's value, a held control's meaning.
    LONG m_nValue;
    LONG m_nSpan;
    LONG m_nLow;
    LONG m_nHelp;
    // The invisible hot spot beside the control that shows its help.
    DWORD m_nHelpSpot;
    // The mixer takes the volumes from the options at once.
    BOOL m_bVolumes;
};

// A settings panel's help text area, its introduction, Done and Cancel.
struct SOptionsPanel {
    DWORD m_nPanel;
    DWORD m_nText;
    DWORD m_nScroll;
    LONG m_nIntro;
    DWORD m_nDone;
    DWORD m_nCancel;
};

// What the display was when the graphics panel opened: its choices are
// committed at Done only where they differ.
struct SOptionsDisplaySnapshot {
    WORD m_nBitsPerPixel;
    BYTE m_bFullScreen;
    BYTE m_bSoftMirrorBlt;
    BYTE m_bSoftSrcKeyBlt;
    BYTE m_bSoftBlt;
    BYTE m_bTranslucentBlts;
    BYTE m_bStaticAnimations;
};

#define CSCREENOPTIONS_KEYS 90
#define CSCREENOPTIONS_ERROR_BUTTONS 3
#define CSCREENOPTIONS_PANEL_MAIN 2
#define CSCREENOPTIONS_PANEL_MESSAGE1 3
#define CSCREENOPTIONS_PANEL_MESSAGE2 4
#define CSCREENOPTIONS_PANEL_MESSAGE3 5
#define CSCREENOPTIONS_PANEL_REST 50
#define CSCREENOPTIONS_PANEL_GRAPHICS 6
#define CSCREENOPTIONS_PANEL_SOUND 7
#define CSCREENOPTIONS_PANEL_GAMEPLAY 8
#define CSCREENOPTIONS_PANEL_FEEDBACK 9
#define CSCREENOPTIONS_PANEL_AUTOPAUSE 10
#define CSCREENOPTIONS_PANEL_CHARSOUNDS 12

class CScreenOptions : public CScreenPanels {
public:
    // What the message pop-up asks, and so what its buttons do.
    enum {
        STATE_SAVE_REFUSED = 0,
        STATE_QUIT_NO_SAVE = 1,
        STATE_QUIT_SAVE = 3,
        STATE_QUIT_UNCHANGED = 4,
        STATE_LOAD = 5,
        STATE_REST_REFUSED = 6,
        STATE_REST = 7,
    };

    CScreenOptions();
    ~CScreenOptions() override;

    // ---- Life cycle: the panels live with the game ----
    void OnGameStarted() override;
    void OnGameEnded() override;
    // The key map is read again; the main panel or the open pop-up shown.
    void OnActivated() override;
    // The game options are written each time the screen is left.
    void OnDeactivated() override;

    // ---- Input ----
    SHORT GetNumVirtualKeys() override { return CSCREENOPTIONS_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlState = bDown ? 1 : 0; }
    BOOL GetSystemKeyCtrl() override { return FALSE; }

    // ---- Tick and drawing ----
    void UpdateScreen() override;
    void RenderScreen() override;

    // ---- The main panel ----
    // Load and Save only for the host of a session; the version label.
    void UpdateMainPanel();
    // "v1.23 (stamp)" from a product version text "1, 2, 3, 0".
    static CString FormatVersion(const CString& sProductVersion, const CString& sBuildStamp);
    // A main panel button 5..11 was clicked.
    void OnMenuButtonClick(DWORD nButton);
    void SelectCharacter(int nSlot) override;
    // The rest question, or why the party cannot rest.
    void OnRestButtonClick() override;

    // ---- Pop-ups ----
    CUIPanel* GetTopPopup();
    LONG GetTopPopupId();
    void PopupPanel(DWORD nPanel);
    void ClosePopupPanel();
    void ShowPopupPanel(DWORD nPanel, BOOL bShow);
    void EnablePanel(DWORD nPanel, BOOL bEnable);
    void EnableMainPanel(BOOL bEnable);
    void ResetPopupPanel(DWORD nPanel);
    void ResetErrorPanel(CUIPanel* pPanel);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);
    // Opens a message pop-up in a state with its text and buttons.
    void ShowMessage(int nState, DWORD nPanel, LONG nText, std::initializer_list<LONG> lButtons);
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    void OnErrorButtonClick(int nButton);
    // Every open pop-up goes as its Cancel would have it: settings rolled
    // back.
    void ClosePopups() override;

    // ---- Settings backups, one per open settings panel ----
    void PushOptions(const CGameOptions& cOptions);
    // The newest copy off the backups, copied over pOptions when given.
    void PopOptions(CGameOptions* pOptions);

    // ---- Leaving the game ----
    void QuitGame();
    void OpenLoadScreen();
    void OpenSaveScreen(int nMode);
    // The pictures of a save come from the next frame the main thread
    // draws (single play only).
    void RequestSavePictures();

    // ---- Settings panels ----
    // A slider of nPositions positions over [nLow, nLow + nSpan]: the value
    // at a knob position, and the knob position that shows a value.
    static LONG SliderValue(SHORT nPosition, SHORT nPositions, LONG nSpan, LONG nLow);
    static SHORT SliderPosition(LONG nValue, SHORT nPositions, LONG nSpan, LONG nLow);
    // Sets a settings panel's controls from the current values; the
    // graphics panel's held choices only when it opens (bFirst).
    void UpdatePopupPanel(DWORD nPanel, BOOL bFirst);
    void UpdateGraphicsPanel(BOOL bFirst);
    void UpdateSoundPanel();
    void UpdateCharacterSoundsPanel();
    void UpdateGamePlayPanel();
    void UpdateFeedbackPanel();
    void UpdateAutoPausePanel();
    // A slider of a settings panel moved: its setting written, its help
    // shown, the panel set again.
    void OnSliderChanged(DWORD nPanel, DWORD nSlider, SHORT nPosition, SHORT nPositions);
    // The difficulty slider moved to a level 1..5.
    void OnDifficultyChanged(LONG nLevel);
    // A check box or radio button was clicked (the base has flipped it).
    void OnToggleChanged(DWORD nPanel, DWORD nControl, BOOL bSelected);
    void OnRadioChanged(DWORD nPanel, DWORD nControl);
    // A help hot spot was pressed.
    void OnHelpPressed(DWORD nPanel, DWORD nHotSpot);
    void DisplayHelpText(DWORD nPanel, DWORD nTextArea, LONG nStrRef);
    // The tables of the settings panels; NULL for a control none lists.
    static const SOptionsSetting* FindSetting(DWORD nPanel, DWORD nControl);
    static const SOptionsSetting* FindHelpSpot(DWORD nPanel, DWORD nHotSpot);
    static const SOptionsPanel* FindSettingsPanel(DWORD nPanel);
    // The display as the graphics panel opens, and its commit at Done.
    void SaveDisplaySettings();
    void ApplyGraphicsSettings();
    // The fonts' glyphs follow a new brightness or gamma.
    void RefreshFonts();

    CKeyInfo m_aKeys[CSCREENOPTIONS_KEYS];
    BYTE m_aKeyFlags[CSCREENOPTIONS_KEYS];
    CPtrList m_lPopupStack;
    LONG m_strErrorText;
    int m_nErrorState;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[CSCREENOPTIONS_ERROR_BUTTONS];
    CPtrList m_lOptionsBackups;
    SOptionsDisplaySnapshot m_cDisplaySnapshot;
    BYTE m_bCtrlState;
    CVidFont m_fontVirazo;
    CVidFont m_fontStoneSmall;
};
