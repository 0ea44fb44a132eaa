// What the two party formation screens share: the single-player screen
// ("GUISP") runs the host's roads of the multiplayer screen ("GUIMP") in a
// session without a transport, on a layout with the same panels and
// controls. The keys, the message pop-ups and their questions, the
// character pop-up, the character sheet, the slot's character button and
// portrait, the Done rule and the start's first and last steps are kept
// here once; each screen adds its own pop-up stack and its own roads.
#pragma once

#include "AfxColl.h"
#include "screens/ScreenPartyFormationDoor.h"
#include "screens/VntScreenPanels.h"

#define CSCREENPARTY_PANEL_MAIN 0
#define CSCREENPARTY_PANEL_PERMISSIONS 1
#define CSCREENPARTY_PANEL_OPTIONS 2
#define CSCREENPARTY_PANEL_CHARACTER 3
#define CSCREENPARTY_PANEL_MODIFY_PLAYER 4
#define CSCREENPARTY_PANEL_MESSAGE 5
#define CSCREENPARTY_PANEL_NOTICE 6
#define CSCREENPARTY_PANEL_QUESTION 7
#define CSCREENPARTY_PANEL_SHEET 8
#define CSCREENPARTY_PANEL_HIDDEN 9
#define CSCREENPARTY_ERROR_BUTTONS 3
#define CSCREENPARTY_KEYS 90

// What the open message pop-up's buttons do; each screen may add its own.
#define CSCREENPARTY_ERROR_MESSAGE 0
#define CSCREENPARTY_ERROR_REFORM_PARTY 2
#define CSCREENPARTY_ERROR_LEAVE 4

// Panel 0's controls.
#define CSCREENPARTY_CONTROL_PORTRAIT0 6
#define CSCREENPARTY_CONTROL_CHARACTER0 18
// The status lines; the multiplayer screen's chat shares them.
#define CSCREENPARTY_CONTROL_STATUS 25
#define CSCREENPARTY_CONTROL_DONE 28
#define CSCREENPARTY_CONTROL_LEAVE 30
#define CSCREENPARTY_CONTROL_REFORM_PARTY 43
#define CSCREENPARTY_LABEL_CHARACTER0 0x10000024

// The weights of the loading display while the game starts.
#define CSCREENPARTY_START_WEIGHT 3000000
#define CSCREENPARTY_LOAD_WEIGHT 5000000

class CGameSprite;
class CScreenConnection;
class CUIControlTextDisplay;
class CVntGame;

class CScreenPartyFormation : public CScreenPanels, public CScreenPartyFormationDoor {
public:
    // szName names the screen in the log.
    explicit CScreenPartyFormation(const char* szName);
    ~CScreenPartyFormation() override;

    // ---- Engine slots ----
    void OnApplicationShutDown() override;
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlState = static_cast<BYTE>(bDown); }
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftState = bDown; }
    BOOL GetSystemKeyShift() override { return m_bShiftState; }
    BOOL CheckSystemKeyCapsLock() override { return TRUE; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCapsLockState = bOn; }
    BOOL GetSystemKeyCapsLock() override { return m_bCapsLockState; }
    SHORT GetNumVirtualKeys() override { return CSCREENPARTY_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aWatchedKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    // Tab, Return, Escape and Print Screen; any other key goes to OnOtherKey.
    void OnKeyDown(SHORT nKeysFlags) override;
    void RenderScreen() override;
    void ClosePopups() override { CloseAllPopups(); }

    // ---- Pop-ups ----
    virtual void OpenPopup(DWORD nPanel) = 0;
    virtual void ClosePopup() = 0;
    virtual void CloseAllPopups() = 0;
    virtual void OnDonePopup() = 0;
    virtual void OnCancelPopup() = 0;
    // The top open pop-up, or NULL; the top pop-up, else panel 0.
    CUIPanel* GetTopPopup();
    CUIPanel* GetTopPanel();
    void EnablePopupPanel(DWORD nPanel, BOOL bEnable);
    // Panel 0 with the margin panels beside a narrow layout.
    void EnableMainPanel(BOOL bEnable);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);
    // A message pop-up (5, 6 or 7): its buttons by kind, the text and the
    // button texts.
    void ResetErrorPanel(CUIPanel* pPanel);
    // The same for the layout's panel nPanel when it is one of those
    // three; FALSE, with nothing done, for any other.
    BOOL ResetErrorPopup(DWORD nPanel);
    // A button of the message pop-up, by the question it asks.
    void OnErrorButtonClick(int nButton);
    // Escape with no pop-up open: back to the game in mode 2.
    void OnCancelButtonClick();
    void OnLeaveButtonClick();
    void LeaveSession();

    // ---- Party formation ----
    // The states of a slot's ready toggle, player button and character
    // button; the slot must be 0..5.
    virtual void GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter) = 0;
    virtual void UpdateMainPanel() = 0;
    virtual BOOL IsCharacterSheetEnabled(int nSlot) = 0;
    // Whether Done may start the game.
    BOOL IsDoneEnabled();
    // Whether the local player leads or hosts.
    BOOL MayEdit();
    // The character pop-up's create and delete buttons for m_nCharacterSlot.
    void UpdateCharacterPanel();
    void OnCharacterButtonClick(int nSlot);
    // The host takes the running game back into party formation; anyone
    // else asks it to.
    void StartPartyFormation();
    // The character sheet pop-up of a party slot: its left column with the
    // name, the class lines and the abilities; its right column with the
    // skills, proficiencies, items and known spells.
    void ShowCharacterSheet(int nSlot);
    void ResetCharacterSheet();
    void PrintClassLevels(CUIControlTextDisplay* pText, CGameSprite& cSprite);
    void PrintClassLevel(CUIControlTextDisplay* pText, CGameSprite& cSprite, BYTE nClass, BYTE nPart);
    // A proficiency line: the name and one plus sign a point, for 1..19.
    void PrintProficiency(CUIControlTextDisplay* pText, int nValue, LONG nName);
    // The classes of a class's sheet lines into pParts (room for three):
    // the new then the former class of a dual class, else the parts of a
    // multi-class or the class itself; none for a class outside 1..18.
    static int GetSheetClassParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE* pParts);

    // ---- The game start ----
    virtual void StartGame() = 0;

    // ---- Status lines ----
    // Appends the status lines for entering the screen in mode nMode (1: a
    // game taken into party formation).
    virtual void UpdateStatusText(int nMode) = 0;
    // The party formation screen of the game's kind (the multiplayer one
    // for a network game), set to party formation with its status lines
    // written for it; nullptr when the application has no such screen.
    static CScreenPartyFormation* EnterFormation(BOOL bNetwork);

    CKeyInfo m_aWatchedKeys[CSCREENPARTY_KEYS];
    BYTE m_aPressedKeys[CSCREENPARTY_KEYS];
    BYTE m_bCtrlState;
    BOOL m_bShiftState;
    BOOL m_bCapsLockState;
    CPtrList m_lOpenPopups;
    int m_nCharacterSlot;
    // 1 party formation, 2 opened from a running game.
    int m_nPartyMode;
    int m_nChatMessageCount;
    int m_nPopupChatMessageCount;
    int m_nErrorState;
    LONG m_strErrorText;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[CSCREENPARTY_ERROR_BUTTONS];
    int m_nKickPlayerSlot;
    int m_nSheetCharacterSlot;
    BOOL m_bGameLoadedShown;

protected:
    // A key the screen's own handling takes beyond the shared ones.
    virtual void OnOtherKey(BYTE /*nKey*/) {}
    // Panel 0 comes back into use.
    virtual void OnMainPanelEnabled() {}
    // A message pop-up question of the screen's own.
    virtual void OnOtherErrorButton(int /*nButton*/) {}
    // Tells the control holding the keyboard that it loses it.
    void DropFocus();
    // Appends a string reference's text to the status area of panel 0.
    void AppendStatus(LONG nStrRef);
    // What a slot's row shows of its character: answers whether the rows
    // are shown at all (a game is loaded and this machine has not joined
    // another's); sName and cPortrait the slot's created character, named
    // as unreadable when its file cannot be read.
    BOOL ReadSlotCharacter(CVntGame* pGame, int nSlot, CString& sName, CResRef& cPortrait);
    // Asks, under the UI lock, that the character pop-up's slot move on
    // from status nStatus (0 free, 1 holding a character) by signal
    // nSignal; nSlot the slot and nId its character. FALSE, nothing asked,
    // when there is no such slot or it stands elsewhere.
    BOOL SignalChosenSlot(BYTE nStatus, BYTE nSignal, int& nSlot, LONG& nId);
    // The slot's character button or its stand-in label, and its portrait.
    void UpdateCharacterButton(CUIPanel* pPanel, int nSlot, BOOL bShowable, BOOL bCharacter, const CString& sName,
                               const CResRef& cPortrait);
    // The character pop-up closes and character creation opens for the slot.
    void OpenCharacterCreation(int nSlot);
    // A released slot's character leaves the game with its gold.
    void RemoveSlotCharacter(int nSlot, LONG nId);
    // The start's preparation once Done may start: the save name, the
    // loading display and the weight of all that follows; answers the
    // display's target, or 0 when no game starts (mode 2 goes back to it).
    DWORD BeginStart();
    // The host's steps of the start up to the saved game's signal: the slots
    // packed, no joins meanwhile, the starting area entered and saved.
    // pListen keeps whether joins were listened to; answers whether the save
    // worked. A starting area that cannot be entered saves nothing and sets
    // m_bStartAreaLost: the start ends at the connection screen.
    BOOL EnterAndSaveStart(BYTE* pListen);
    BYTE m_bStartAreaLost = 0;
    // The end of the start on every machine: the world screen, or the
    // connection screen when the session or the game is gone. OnGameStarted
    // runs on the world screen's road; ShowStartFailure on the other.
    void FinishStart(BOOL bGameThere);
    void OnGameStarted() override {}
    virtual void ShowStartFailure(CScreenConnection* pConnection);

    const char* m_szName;
};
