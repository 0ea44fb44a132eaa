// The character record screen: one party member's record page with a stack
// of pop-up panels over it for levelling up and the message questions. Its
// layout is "GUIREC"; the game keeps running while it is shown.
#pragma once

#include <functional>

#include "AfxColl.h"
#include "AfxString.h"
#include "res/TkResRef.h"
#include "screens/VntScreenPanels.h"

class CDerivedStats;
class CGameSprite;
class CUIControlTextDisplay;
class CAIObjectType;
class CUIControlButtonToggle;
class CItem;

#define CSCREENCHARACTER_KEYS 90
#define CSCREENCHARACTER_NUM_HATEDRACES 12
#define CSCREENCHARACTER_PROFICIENCIES 15

#define CSCREENCHARACTER_PANEL_RECORD 2
#define CSCREENCHARACTER_PANEL_LEVELUP 3
#define CSCREENCHARACTER_PANEL_INFORMATION 4
#define CSCREENCHARACTER_PANEL_DUALCLASS 5
#define CSCREENCHARACTER_PANEL_MESSAGE1 9
#define CSCREENCHARACTER_PANEL_MESSAGE2 10
#define CSCREENCHARACTER_PANEL_BIOGRAPHY_TEXT 12
#define CSCREENCHARACTER_PANEL_MESSAGE3 50
#define CSCREENCHARACTER_PANEL_BIOGRAPHY 51
#define CSCREENCHARACTER_PANEL_SCRIPTS 11
#define CSCREENCHARACTER_PANEL_CUSTOMIZE 17
#define CSCREENCHARACTER_PANEL_APPEARANCE 18
#define CSCREENCHARACTER_PANEL_PORTRAITS 19
#define CSCREENCHARACTER_PANEL_SOUNDS 20
#define CSCREENCHARACTER_PANEL_COLORS 21
#define CSCREENCHARACTER_PANEL_PALETTE 22

// The open message pop-up's question: rest refused (0) and allowed (1), the
// level-up's unusable items (2) and blocked items (3).
#define CSCREENCHARACTER_ERROR_REST_REFUSED 0
#define CSCREENCHARACTER_ERROR_REST 1
#define CSCREENCHARACTER_ERROR_LEVELUP_ITEMS 2
#define CSCREENCHARACTER_ERROR_LEVELUP_BLOCKED 3
#define CSCREENCHARACTER_ERROR_BUTTONS 3
// The dual-class wizard's unusable items: taken off, or back to the wizard.
#define CSCREENCHARACTER_ERROR_DUALCLASS_ITEMS 4
// The export's questions: items that stay behind (6), a name exported
// before (7); and its refusal when the file cannot be written (8).
#define CSCREENCHARACTER_ERROR_EXPORT_ITEMS 6
#define CSCREENCHARACTER_ERROR_EXPORT_EXISTS 7
#define CSCREENCHARACTER_ERROR_EXPORT_FAILED 8
#define CSCREENCHARACTER_PANEL_EXPORT 13
// The dual-class wizard's steps.
#define CSCREENCHARACTER_PANEL_CLASSCHOICE 6
#define CSCREENCHARACTER_PANEL_DUALSKILLS 7
#define CSCREENCHARACTER_PANEL_DUALSPELLS 8
#define CSCREENCHARACTER_PANEL_MAGESCHOOL 14
#define CSCREENCHARACTER_PANEL_DUALPROFICIENCIES 15
#define CSCREENCHARACTER_PANEL_DUALHATEDRACE 16

// Results of the equipment check after a class change.
#define CSCREENCHARACTER_ITEMS_USABLE 0
#define CSCREENCHARACTER_ITEMS_REMOVABLE 1
#define CSCREENCHARACTER_ITEMS_STUCK 2

// The to-hit value with the effects that change it only for the display.
LONG GetAdjustedTHAC0(const CDerivedStats& cStats);

class CScreenCharacter : public CScreenPanels {
public:
    CScreenCharacter();
    ~CScreenCharacter() override;

    // ---- Engine slots ----
    void OnActivated() override;
    void OnDeactivated() override;
    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlDown = static_cast<BYTE>(bDown); }
    BOOL GetSystemKeyCtrl() override { return m_bCtrlDown; }
    // Shift and Caps Lock matter only while a text field has the keys.
    BOOL CheckSystemKeyShift() override { return m_bEditHasFocus; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftDown = bDown; }
    BOOL GetSystemKeyShift() override { return m_bEditHasFocus && m_bShiftDown; }
    BOOL CheckSystemKeyCapsLock() override { return m_bEditHasFocus; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCapsLockOn = bOn; }
    BOOL GetSystemKeyCapsLock() override { return m_bEditHasFocus && m_bCapsLockOn; }
    void OnMouseMove(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENCHARACTER_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeyList; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;

    // ---- Game slots ----
    void SelectCharacter(int nSlot) override;
    void OnRestButtonClick() override { RequestRest(); }
    // Leaving the screen cancels its pop-ups, newest first.
    void ClosePopups() override;
    void OnCharacterChanged(LONG nCharacterId) override;

    // ---- Main panels (VntScreenCharacter.cpp) ----
    void EnableMainPanels(BOOL bEnable);
    // The shown member's object id; -1 for a slot without one.
    LONG GetShownCharacterId();

    // ---- The record page (VntScreenCharacterPage.cpp) ----
    void UpdateMainPanel(BOOL bResetScroll);
    // The page's contents for a creature the caller holds.
    void UpdateMainPanel(CGameSprite& cSprite, BOOL bResetScroll);
    void DisplayClassLevels(CUIControlTextDisplay* pText, CGameSprite& cSprite);
    void DisplayClassLevel(CUIControlTextDisplay* pText, const CAIObjectType& cType, const CDerivedStats& cStats,
                           WORD nKit, BYTE nActiveClass, BYTE nOriginalClass, BYTE nPart, DWORD nFlags);
    void DisplayStatLine(CUIControlTextDisplay* pText, LONG nStrRef, LONG nBase, LONG nValue);
    void DisplayBonusLine(CUIControlTextDisplay* pText, LONG nValue, LONG nStrRef);
    void DisplayProficiencyLine(CUIControlTextDisplay* pText, int nStars, LONG nStrRef);
    void SetRaceLabel(CUIPanel* pPanel, BYTE nRace);
    void SetAlignmentLabel(CUIPanel* pPanel, BYTE nAlignment);
    void SetGenderLabel(CUIPanel* pPanel, BYTE nGender);
    // The text of statistic 8: "1", one half, "1" and a half and so on.
    static CString GetAttacksText(LONG nAttacks);
    // The strength label's text: 18 with its exceptional part as "18/00".
    static CString GetStrengthText(LONG nStrength, LONG nExtra);
    static LONG GetHatedRaceName(BYTE nRace);
    // String references of race, alignment and gender; -1 (empty) for a
    // value outside the tables.
    static LONG GetRaceStrRef(BYTE nRace);
    static LONG GetAlignmentStrRef(BYTE nAlignment);
    static LONG GetGenderStrRef(BYTE nGender);

    // ---- Pop-ups (VntScreenCharacterPopups.cpp) ----
    CUIPanel* GetTopPopup();
    void SummonPopup(DWORD nPanel, CGameSprite* pSprite);
    void DismissPopup(CGameSprite* pSprite);
    void ActivatePopup(DWORD nPanel, BOOL bActive);
    void EnablePopup(DWORD nPanel, BOOL bEnable);
    void ResetPopup(DWORD nPanel, CGameSprite* pSprite);
    void UpdatePopup(DWORD nPanel, CGameSprite* pSprite);
    BOOL IsDoneButtonClickable(CGameSprite* pSprite);
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    void SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef);
    void UpdatePermissions();
    void OnInformationButtonClick();
    void OnBiographyButtonClick();

    // ---- The information pop-up (VntScreenCharacterInformation.cpp) ----
    // The party's four kill counters, summed over the members that can be
    // reached.
    struct SKillTotals {
        DWORD nChapterXP = 0;
        DWORD nChapterCount = 0;
        DWORD nGameXP = 0;
        DWORD nGameCount = 0;
    };
    SKillTotals GetPartyKillTotals();
    void UpdateInformationPanel(CGameSprite* pSprite);
    // Fills the biography pop-up (12) with the member's biography text.
    void ResetBiographyDisplayPanel(CGameSprite& cSprite);
    void OnLevelUpButtonClick();
    // ---- Dual-class (VntScreenCharacterDualClass.cpp) ----
    BOOL CanDualClass(CGameSprite* pSprite);
    // The two-part class a single class and its new one make; FALSE for a
    // pair that may not dual-class.
    static BOOL GetDualClassCombination(BYTE nOriginal, BYTE nNew, BYTE& nCombination);
    // Whether the new class (and school, for a mage) is open to the member.
    BOOL CanTakeDualClass(CGameSprite& cSprite, BYTE nNewClass, WORD nSchool);
    void IncrementDualClassStep();
    void DecrementDualClassStep();
    void ResetClassAbilities(CGameSprite* pSprite, BYTE nNewClass);
    void ApplyDualClass(CGameSprite* pSprite, BYTE nNewClass);
    // The wizard's Done: the equipment check's result, the class changed
    // when nothing is in the way.
    int FinishDualClass(CGameSprite* pSprite);
    // The record page's dual-class button: the wizard's pop-up 5 opens for
    // a member who may dual-class.
    void OnDualClassButtonClick();
    void ResetDualClassPanel(CGameSprite* pSprite);
    void UpdateDualClassPanel(CGameSprite* pSprite);
    // Done of pop-up 5 (after both steps): the class change, or the
    // equipment question; Cancel strips what the steps gave.
    void OnDualClassDone(CGameSprite* pSprite);
    void OnDualClassCancel(CGameSprite* pSprite);

    // ---- The wizard's steps (VntScreenCharacterDualClassSteps.cpp) ----
    // Class of a class button of pop-up 6 (ids 1..6), school of a school
    // button of pop-up 14 (ids 1..8); 0 for another id.
    static BYTE GetDualClassChoiceClass(DWORD nControl);
    static WORD GetMageSchoolChoice(DWORD nControl);
    // 0..7 for a specialist school, -1 for anything else.
    static int GetMageSchoolIndex(WORD nSchool);
    // The text and help of a hated race; -1 for a race without one.
    static LONG GetHatedRaceText(BYTE nRace);
    static LONG GetHatedRaceHelp(BYTE nRace);
    BYTE GetHatedRace(int nIndex) const;
    void SetTopHatedRace(int nTop);
    // The reset, update, Done rule and Done of pop-ups 6, 7, 8, 14, 15 and
    // 16; FALSE for a panel that is none of theirs.
    BOOL ResetDualClassStepPopup(DWORD nPanel, CGameSprite* pSprite);
    BOOL UpdateDualClassStepPopup(DWORD nPanel, CGameSprite* pSprite);
    BOOL IsDualClassStepDoneClickable(DWORD nPanel, CGameSprite* pSprite, BOOL& bClickable);
    BOOL OnDualClassStepDone(DWORD nPanel, CGameSprite& cSprite);
    void UpdateClassChoicePanel(CGameSprite* pSprite);
    void UpdateMageSchoolPanel(CGameSprite* pSprite);
    void UpdateDualProficiencyPanel(CGameSprite* pSprite);
    void UpdateDualSkillPanel(CGameSprite* pSprite);
    void UpdateDualSpellPanel(CGameSprite* pSprite);
    void UpdateDualHatedRacePanel(CGameSprite* pSprite);
    // What the steps' controls call.
    void OnDualClassStepButton(DWORD nControl);
    void OnDualClassBackButton();
    void OnClassChoice(DWORD nControl);
    void OnMageSchoolButtonClick();
    void OnMageSchoolChoice(DWORD nControl);
    void OnDualProficiencyButton(CGameSprite& cSprite, int nCategory, BOOL bPlus);
    void OnDualSkillButton(CGameSprite& cSprite, int nRow, BOOL bPlus);
    void OnDualSpellButton(CGameSprite& cSprite, CUIControlButtonToggle& cButton, const CResRef& cName);
    void OnHatedRaceButton(CGameSprite& cSprite, int nRow);
    void ScrollDualHatedRaces(int nTop);
    BOOL CanExport(CGameSprite* pSprite);
    // The shown member's sheet as a text file in the save folder's
    // "default" folder (CharacterSheet.cpp): the path as shown, and whether
    // it was written; the button reports it in the world screen's messages.
    void WriteCharacterSheetText(CString& sDisplayPath, BOOL& bSuccess);
    void WriteCharacterSheet();
    // The message the last sheet reported (16801 written, 16802 not).
    LONG m_nSheetResult = -1;

    // ---- Message pop-ups and rest (VntScreenCharacterPopups.cpp) ----
    void RequestRest();
    void ResetErrorPanel(CUIPanel* pPanel);
    void OnErrorButtonClick(int nButton);
    // Opens a message pop-up of nButtons (1..3) for the question nState.
    void ShowMessage(int nState, LONG nText, int nButtons, const LONG* pButtonTexts, CGameSprite* pSprite);

    // ---- Level-up (VntScreenCharacterLevelUp.cpp) ----
    BOOL CanLevelUp(CGameSprite* pSprite);
    void ResetLevelUpPanel(CGameSprite* pSprite);
    void UpdateLevelUpPanel(CGameSprite* pSprite);
    void SetButtonPairActive(CUIPanel* pPanel, BOOL bActive, DWORD nControl);
    void FinishLevelUp(CGameSprite* pSprite);
    void CancelLevelUp(CGameSprite* pSprite);
    void GetThiefSkillMinimums(int* pPickPockets, int* pOpenLocks, int* pFindTraps, int* pMoveSilently) const;
    void GetProficiencyMinimums(BYTE* pDest) const;
    // The level-up's plus and minus buttons (the controls call these).
    void OnProficiencyButton(CGameSprite& cSprite, int nCategory, BOOL bPlus);
    void OnSkillButton(CGameSprite& cSprite, int nSkill, BOOL bPlus);

    // ---- Equipment after a class change (VntScreenCharacterItems.cpp) ----
    int CheckUnusableItems(BYTE nClass, BYTE nActiveClass, BYTE nOriginalClass, BOOL bOriginalCounts);
    void RemoveUnusableItems();
    // An item taken off that could go nowhere, back into its slot.
    void PutBack(SHORT nSlot, CItem* pItem);

    // Runs fn on the shown creature held exclusively (retried while another
    // thread holds it); FALSE, with nothing run, when it cannot be had.
    BOOL WithShownCreature(BOOL bExclusive, const std::function<void(CGameSprite&)>& fn);

    // ---- Customising looks, voice and script (VntScreenCharacterCustomize.cpp) ----
    void OnCustomizeButtonClick();
    void OnAppearanceButtonClick();
    void OnSoundButtonClick();
    void OnColorsButtonClick();
    void OnScriptButtonClick();
    void OnEditBiographyButtonClick();
    void OnPortraitButtonClick();
    void SavePortraits(CGameSprite& cSprite);
    void RestorePortraits(CGameSprite& cSprite);
    void SaveSoundSet(CGameSprite& cSprite);
    void RestoreSoundSet(CGameSprite& cSprite);
    void SaveColors(CGameSprite& cSprite);
    void RestoreColors(CGameSprite& cSprite);
    void SaveScript(CGameSprite& cSprite);
    void RestoreScript(CGameSprite& cSprite);
    // The reset, update, Done and Cancel of the customising pop-ups; FALSE
    // for a panel that is none of theirs.
    BOOL ResetCustomizePopup(DWORD nPanel, CGameSprite* pSprite);
    BOOL UpdateCustomizePopup(DWORD nPanel, CGameSprite* pSprite);
    BOOL IsCustomizeDoneClickable(DWORD nPanel, BOOL& bClickable);
    BOOL OnCustomizeDone(DWORD nPanel, CGameSprite& cSprite);
    BOOL OnCustomizeCancel(DWORD nPanel, CGameSprite& cSprite);
    void ResetCustomizePanel(CUIPanel* pPanel, CGameSprite* pSprite);
    void UpdateCustomizePanel(CGameSprite* pSprite);
    // The built-in portraits of pop-up 18.
    CString GetDefaultPortraitName(CGameSprite& cSprite);
    void NextDefaultPortrait(CGameSprite& cSprite);
    void PreviousDefaultPortrait(CGameSprite& cSprite);
    void ResetAppearancePanel(CGameSprite& cSprite);
    void UpdateAppearancePanel(CGameSprite& cSprite);
    // The portrait files of pop-up 19.
    void ResetPortraitPanel(CGameSprite& cSprite);
    void UpdatePortraitPanel(CGameSprite& cSprite);
    void FillPortraitList(CUIPanel* pPanel, DWORD nControl, int nHighlighted);
    void OnPortraitLargeItemSelect(int nLine);
    void OnPortraitSmallItemSelect(int nLine);
    int GetPortraitSmallIndex() const { return m_nPortraitSmallIndex; }
    int GetPortraitMediumIndex() const { return m_nPortraitMediumIndex; }
    // The palette pop-up 22: the colour button nId (1 to 34) offers for the
    // part being chosen; FALSE when it offers none.
    BOOL GetPaletteColor(DWORD nId, BYTE& nColor) const;

    // The sound set pop-up 20 and the script pop-up 11
    // (VntScreenCharacterVoice.cpp).
    void ResetSoundSetPanel(CGameSprite& cSprite);
    void UpdateSoundSetPanel(CGameSprite& cSprite);
    void OnSoundSetItemSelect(int nLine);
    void PlaySoundSample();
    BOOL IsSoundSetSelected() const { return m_nCustomSoundSetIndex >= 0; }
    int GetCustomSoundSetIndex() const { return m_nCustomSoundSetIndex; }
    void ResetSoundSample() { m_nSoundSample = 3; }
    void ApplySoundSet(CGameSprite& cSprite);
    void ResetScriptPanel(CGameSprite& cSprite);
    void UpdateScriptPanel(CGameSprite& cSprite);
    void BuildScriptList();
    void OnScriptItemSelect(int nEntry);
    void ApplyScript(CGameSprite& cSprite);
    // A script's line in the list: its title and description.
    static CString GetScriptEntryText(const CString& sName);

    // The export pop-up 13 (VntScreenCharacterExport.cpp).
    void OnExportButtonClick();
    void ResetExportPanel(CGameSprite& cSprite);
    void UpdateExportPanel(CGameSprite& cSprite);
    void FillCharacterList(CUIPanel* pPanel, DWORD nControl, int nHighlighted);
    BOOL IsCharacterInList(const CString& sName) const;
    void OnCharacterItemSelect(int nLine);
    void OnExportDone(CGameSprite& cSprite);
    // Writes the file under m_sExportName; on success the pop-up closes,
    // else the player is told and the pop-up stays.
    void ExportUnderName(CGameSprite& cSprite);
    // The answers of the export's questions; FALSE for another question.
    BOOL OnExportAnswer(int nButton, CGameSprite& cSprite);
    CStringList* m_pCharacters = nullptr;
    int m_nSelectedCharacterFile = -1;
    CString m_sExportName;

    CStringList* m_pSounds = nullptr;
    int m_nCustomSoundSetIndex = -1;
    int m_nSoundSample = 3;
    CStringList* m_pScripts = nullptr;
    int m_nSelectedScript = -1;
    // The biography pop-up 51.
    void ResetBiographyPanel(CUIPanel* pPanel, CGameSprite* pSprite);
    void OnBiographyDone();
    // The biography pop-up's clear and default buttons.
    void OnBiographyClear();
    void OnBiographyDefault();
    // The creature's biography becomes its class's default text.
    static void SetDefaultBiography(CGameSprite& cSprite);
    CStringList* m_pPortraits = nullptr;
    int m_nPortraitSmallIndex = -1;
    int m_nPortraitMediumIndex = -1;
    int m_nDefaultPortrait = 0;
    CResRef m_resPendingSmallPortrait;
    CResRef m_resPendingLargePortrait;
    CResRef m_resSavedSmallPortrait;
    CResRef m_resSavedLargePortrait;
    CResRef m_resSavedSoundPrefix;
    CString m_sSavedSoundSet;
    BYTE m_nSavedColors[7] = {};
    CString m_sSavedScript;
    BYTE m_nSelectedColorPart = 0;

    BOOL m_bShiftDown;
    BOOL m_bCapsLockOn;
    BYTE m_bEditHasFocus;
    CKeyInfo m_aKeyList[CSCREENCHARACTER_KEYS];
    BYTE m_aPressedKeys[CSCREENCHARACTER_KEYS];
    CPtrList m_lPopups;
    int m_nProficiencyStarLimit;
    int m_nProficiencyPoints;
    BYTE m_aProficiencyMinimums[20];
    int m_nSkillPoints;
    int m_aSkillMinimums[4];
    BYTE m_bCtrlDown;
    BYTE m_nNewClass;
    int m_nMageSpellsToChoose;
    int m_nDualClassStep;
    int m_nErrorState;
    LONG m_strErrorText;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[3];
    BYTE m_nHatedRaces[CSCREENCHARACTER_NUM_HATEDRACES];
    int m_nTopHatedRace;
    BOOL m_bCanModify;
    BOOL m_bCanCustomize;
    WORD m_nMageSchool;
    BYTE* m_pTempBaseStats;
    CDerivedStats* m_pTempDerivedStats;
    LONG m_nTempConHPBonus;
    // Items the last equipment check found the changed class cannot use,
    // as equipment slots.
    CDWordArray m_aUnusableSlots;

private:
    void DropFocus();
    // Drops the level-up's saved statistics (nothing when none are held).
    void FreeLevelUpCopies();
};
