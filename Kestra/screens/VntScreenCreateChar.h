// The character creation screen: a main panel of eight step buttons, the
// summary of the choices made and an accept button, with a stack of pop-up
// panels over it in which each step's choice is made on one creature that
// lives for the whole creation. Its layout is "GUICG".
#pragma once

#include <functional>
#include <memory>

#include "AfxColl.h"
#include "screens/ScreenCreateCharDoor.h"
#include "screens/VntScreen.h"

class CAIScript;
class CGameSprite;

#define CSCREENCREATECHAR_KEYS 90
#define CSCREENCREATECHAR_NUM_HATEDRACES 12

#define CSCREENCREATECHAR_PANEL_MAIN 0
#define CSCREENCREATECHAR_PANEL_GENDER 1
#define CSCREENCREATECHAR_PANEL_CLASS 2
#define CSCREENCREATECHAR_PANEL_ALIGNMENT 3
#define CSCREENCREATECHAR_PANEL_ABILITIES 4
#define CSCREENCREATECHAR_PANEL_NAME 5
#define CSCREENCREATECHAR_PANEL_SKILLS 6
#define CSCREENCREATECHAR_PANEL_MAGE_SPELLS 7
#define CSCREENCREATECHAR_PANEL_RACE 8
#define CSCREENCREATECHAR_PANEL_PROFICIENCIES 9
#define CSCREENCREATECHAR_PANEL_MULTICLASS 10
#define CSCREENCREATECHAR_PANEL_PORTRAIT 11
#define CSCREENCREATECHAR_PANEL_SCHOOL 12
#define CSCREENCREATECHAR_PANEL_COLORS 13
#define CSCREENCREATECHAR_PANEL_PALETTE 14
#define CSCREENCREATECHAR_PANEL_HATED_RACE 15
#define CSCREENCREATECHAR_PANEL_MEMORIZE_MAGE 16
#define CSCREENCREATECHAR_PANEL_MEMORIZE_PRIEST 17
#define CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT 18
#define CSCREENCREATECHAR_PANEL_SOUNDS 19
#define CSCREENCREATECHAR_PANEL_IMPORT 20
#define CSCREENCREATECHAR_PANEL_EXPORT 21
#define CSCREENCREATECHAR_PANEL_BIOGRAPHY 51


// The school word of a class without a kit.
#define CSCREENCREATECHAR_NO_KIT 0x4000
#define CSCREENCREATECHAR_NO_HATED_RACE 255

// Creature file offsets the screen reads and writes.
#define CSCREENCREATECHAR_AT_LONG_NAME 0x08
#define CSCREENCREATECHAR_AT_FLAGS 0x10
#define CSCREENCREATECHAR_AT_XP 0x18
#define CSCREENCREATECHAR_AT_ANIMATION 0x28
#define CSCREENCREATECHAR_AT_HITPOINTS 0x24
#define CSCREENCREATECHAR_AT_MAX_HITPOINTS 0x26
#define CSCREENCREATECHAR_AT_SAVES 0x54
#define CSCREENCREATECHAR_AT_COLORS 0x2C
#define CSCREENCREATECHAR_AT_LARGE_PORTRAIT 0x3C
#define CSCREENCREATECHAR_AT_REPUTATION 0x44
#define CSCREENCREATECHAR_AT_ARMOR_CLASS 0x48
#define CSCREENCREATECHAR_AT_ATTACKS 0x53
#define CSCREENCREATECHAR_AT_OPEN_LOCKS 0x67
#define CSCREENCREATECHAR_AT_STEALTH 0x68
#define CSCREENCREATECHAR_AT_FIND_TRAPS 0x69
#define CSCREENCREATECHAR_AT_PICK_POCKETS 0x6A
#define CSCREENCREATECHAR_AT_CLEARED 0x83
#define CSCREENCREATECHAR_AT_BIOGRAPHY 0x1A0
#define CSCREENCREATECHAR_AT_LEVELS 0x234
#define CSCREENCREATECHAR_AT_STR 0x238
#define CSCREENCREATECHAR_AT_STR_EXTRA 0x239
#define CSCREENCREATECHAR_AT_INT 0x23A
#define CSCREENCREATECHAR_AT_WIS 0x23B
#define CSCREENCREATECHAR_AT_DEX 0x23C
#define CSCREENCREATECHAR_AT_CON 0x23D
#define CSCREENCREATECHAR_AT_CHR 0x23E
#define CSCREENCREATECHAR_AT_MORALE 0x23F
#define CSCREENCREATECHAR_AT_MORALE_BREAK 0x240
#define CSCREENCREATECHAR_AT_HATED_RACE 0x241
#define CSCREENCREATECHAR_AT_MORALE_RECOVERY 0x242
#define CSCREENCREATECHAR_AT_KIT 0x246

// The abilities in the order the pop-ups list them.
#define CSCREENCREATECHAR_ABILITY_STR 0
#define CSCREENCREATECHAR_ABILITY_DEX 1
#define CSCREENCREATECHAR_ABILITY_CON 2
#define CSCREENCREATECHAR_ABILITY_INT 3
#define CSCREENCREATECHAR_ABILITY_WIS 4
#define CSCREENCREATECHAR_ABILITY_CHR 5
#define CSCREENCREATECHAR_ABILITIES 6
// A rolled set must reach this sum.
#define CSCREENCREATECHAR_ROLL_TOTAL 75
// Attempts one roll makes before it settles for the best found.
#define CSCREENCREATECHAR_ROLL_ATTEMPTS 2000

class CScreenCreateChar : public CKestraScreen, public CScreenCreateCharDoor {
public:
    CScreenCreateChar();
    ~CScreenCreateChar() override;

    // ---- Engine slots ----
    void OnActivated() override;
    void OnDeactivated() override;
    void OnApplicationShutDown() override;
    void OnThreadsStarted() override;
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlKeyDown = static_cast<BYTE>(bDown); }
    BOOL GetSystemKeyCtrl() override { return m_bCtrlKeyDown; }
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftKeyDown = static_cast<BYTE>(bDown); }
    BOOL GetSystemKeyShift() override { return m_bShiftKeyDown; }
    BOOL CheckSystemKeyCapsLock() override { return TRUE; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCapsLockKeyOn = static_cast<BYTE>(bOn); }
    BOOL GetSystemKeyCapsLock() override { return m_bCapsLockKeyOn; }
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENCREATECHAR_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    // Leaving the screen cancels its pop-ups, newest first.
    void ClosePopups() override;

    // ---- The creature ----
    LONG GetSpriteId() const { return m_nCharacterId; }
    // Runs fn on the creature held exclusively (retrying while another
    // thread holds it); FALSE, with nothing run, when it cannot be had.
    BOOL WithCreature(const std::function<void(CGameSprite&)>& fn);
    BOOL WithCreatureShared(const std::function<void(CGameSprite&)>& fn);

    // ---- Starting and ending (VntScreenCreateCharStart.cpp) ----
    void StartCreateChar(int nSlot, int nMode) override;
    void EndCreateChar() override;
    void AbortCreateChar();
    void CancelCreateChar();
    // The accept button: the character joins the party, or the export
    // pop-up opens; FALSE when nothing was accepted.
    BOOL OnAcceptButtonClick();
    void DeleteCreature();

    // ---- Statistics and equipment ----
    void SetCreationDefaults(CGameSprite& cSprite);
    // FALSE (logged) for a class, race or gender outside the tables: the
    // creature keeps its appearance.
    BOOL ApplyClassChoice(CGameSprite& cSprite);
    void ApplyAbilityScores(CGameSprite& cSprite);
    void RemoveAllItems(CGameSprite& cSprite);
    void GiveStartingEquipment(CGameSprite& cSprite);
    void UndoDualClass(CGameSprite& cSprite);
    void SetDefaultBiography(CGameSprite& cSprite);
    BOOL FinishCharacter(CGameSprite& cSprite) override;
    void GiveAcceptEffects(CGameSprite& cSprite) override;
    // 0x6000 with the parts of class, race and gender; 0 for a value
    // outside the tables.
    static WORD GetAnimationId(BYTE nClass, BYTE nRace, BYTE nGender);

    // ---- Panels ----
    void EnableMainPanel(BOOL bEnable);
    void UpdateMainPanel(CGameSprite& cSprite);
    void ActivatePopupPanel(DWORD nPanel, BOOL bShow);
    void EnablePopupPanel(DWORD nPanel, BOOL bEnable);
    void ResetPopupPanel(DWORD nPanel, CGameSprite& cSprite);
    void UpdatePopupPanel(DWORD nPanel, CGameSprite& cSprite);
    // Clears the help display and shows one string in it.
    void UpdateHelp(DWORD nPanel, DWORD nControl, LONG nStrRef);
    // The summary's name of a hated race; -1 for a value it does not know.
    static LONG GetHatedRaceSummaryStrRef(BYTE nRace);
    static LONG GetHatedRaceListStrRef(BYTE nRace);
    BYTE GetHatedRace(int nRow) const;
    void AppendProficiencyLine(class CUIControlTextDisplay* pText, LONG nLabel, int nValue);

    // ---- Identity choices (VntScreenCreateCharChoices.cpp) ----
    void ResetGenderPanel(CGameSprite& cSprite);
    void UpdateGenderPanel(CGameSprite& cSprite);
    void ResetRacePanel(CGameSprite& cSprite);
    void UpdateRacePanel(CGameSprite& cSprite);
    void ResetClassPanel(CGameSprite& cSprite);
    void UpdateClassPanel(CGameSprite& cSprite);
    void ResetMultiClassPanel(CGameSprite& cSprite);
    void UpdateMultiClassPanel(CGameSprite& cSprite);
    void ResetMageSchoolPanel(CGameSprite& cSprite);
    void UpdateMageSchoolPanel(CGameSprite& cSprite);
    void ResetAlignmentPanel(CGameSprite& cSprite);
    void UpdateAlignmentPanel(CGameSprite& cSprite);
    void ResetHatedRacePanel(CGameSprite& cSprite);
    void UpdateHatedRacePanel(CGameSprite& cSprite);
    void ResetNamePanel(CGameSprite& cSprite);
    void ResetBiographyPanel(CGameSprite& cSprite);
    void UpdateNamePanel(CGameSprite& cSprite);
    // Which choices a race has on the class and multi-class panels.
    static BOOL IsClassAllowedForRace(BYTE nClass, BYTE nRace);
    static BOOL IsMultiClassAllowedForRace(BYTE nClass, BYTE nRace);
    static BOOL IsKitAllowedForRace(WORD nKit, BYTE nRace);
    // The click of a choice toggle: writes its value and refreshes.
    void OnGenderChoice(BYTE nGender, LONG nHelp);
    void OnRaceChoice(BYTE nRace, LONG nHelp);
    void OnClassChoice(BYTE nClass, LONG nHelp);
    void OnMultiClassChoice(BYTE nClass, LONG nHelp);
    void OnSchoolChoice(WORD nSchool, LONG nHelp);
    void OnAlignmentChoice(BYTE nAlignment, LONG nHelp);
    void OnHatedRaceChoice(int nRow);
    // The name as stored: trimmed, angle brackets made underscores.
    static CString CleanName(const CString& sTyped);

    // ---- Steps and pop-ups ----
    void AdvanceStep();
    void StepBack();
    void OnStepButtonClick();
    void OnBackButtonClick();
    CUIPanel* GetTopPopup();
    void SummonPopup(DWORD nPanel, CGameSprite& cSprite);
    void DismissPopup(CGameSprite& cSprite);
    void SwapPopup(DWORD nPanel, CGameSprite& cSprite);
    void OnCancelPopup();
    BOOL IsDoneButtonActive(CGameSprite& cSprite);
    void OnDoneButtonClick();

    // ---- Ability scores and proficiencies (VntScreenCreateCharAbilities.cpp) ----
    void ResetAbilityPanel(CGameSprite& cSprite);
    void UpdateAbilityPanel(CGameSprite& cSprite);
    // One ability (CSCREENCREATECHAR_ABILITY_*) rolled with 3d6 against the
    // race's bounds and modifier and the class's minimum; the score is
    // stored either way, TRUE when the roll is within them.
    BOOL RollAbilityScore(CGameSprite& cSprite, int nAbility, BYTE& nMinimum, BYTE& nMaximum, SHORT& nModifier);
    // All six, until every one is valid and the set sums to 75; the attempts
    // are bounded and the best set found is kept (logged) when tables allow
    // no such set.
    void RollAbilityScores(CGameSprite& cSprite);
    static int RollDice(int nSides, int nCount, BOOL bDropLowest);
    void ClearStoredAbilities();
    BOOL HasNoStoredAbilities() const;
    void StoreAbilities(const BYTE (&aScores)[7], int nPoints);
    void RecallAbilities(BYTE (&aScores)[7], int& nPoints) const;
    // The ability pop-up's buttons: a press shows the help, the repeat
    // action moves one point.
    BOOL OnAbilityButtonPress(DWORD nID);
    void OnAbilityButtonRepeat(DWORD nID);
    void OnRerollClick();
    void OnStoreAbilitiesClick();
    void OnRecallAbilitiesClick();
    void ResetProficiencyPanel(CGameSprite& cSprite);
    void UpdateProficiencyPanel(CGameSprite& cSprite);
    BOOL OnProficiencyButtonPress(DWORD nID);
    void OnProficiencyButtonRepeat(DWORD nID);
    // The row (0..14) a proficiency button or mark belongs to; -1 for none.
    static int GetProficiencyRowOfButton(DWORD nID);
    static int GetProficiencyRowOfMark(DWORD nID);
    static SHORT GetProficiencyRowCategory(int nRow);
    static DWORD GetProficiencyRowFirstMark(int nRow);

    // ---- Thief skills, hated race list and first spells (VntScreenCreateCharSkills.cpp) ----
    void ResetSkillPanel(CGameSprite& cSprite);
    void UpdateSkillPanel(CGameSprite& cSprite);
    void GetSkillMinimums(int& nPickPockets, int& nOpenLocks, int& nFindTraps, int& nStealth) const;
    BOOL OnSkillButtonPress(DWORD nID);
    void OnSkillButtonRepeat(DWORD nID);
    void SetTopHatedRace(int nRow);
    int GetNumHatedRaces() const { return CSCREENCREATECHAR_NUM_HATEDRACES; }
    // The hated race list scrolled to a new top row, its rows relabelled.
    void ScrollHatedRaces(int nTop);
    // The help text of a race of the list; -1 for a value it does not hold.
    static LONG GetHatedRaceHelpStrRef(BYTE nRace);
    void ResetMageSpellPanel(CGameSprite& cSprite);
    void UpdateMageSpellPanel(CGameSprite& cSprite);
    void ResetMemorizeMagePanel(CGameSprite& cSprite);
    void UpdateMemorizeMagePanel(CGameSprite& cSprite);
    void ResetMemorizePriestPanel(CGameSprite& cSprite);
    void UpdateMemorizePriestPanel(CGameSprite& cSprite);
    void OnMageSpellClick(DWORD nID);
    void OnMemorizeClick(DWORD nPanel, DWORD nID);
    // The count token of the help texts.
    static void SetNumberToken(int n);

    BYTE m_aAbilityMinimums[6] = {};
    BYTE m_aAbilityMaximums[6] = {};
    SHORT m_aAbilityModifiers[6] = {};
    BYTE m_aStoredAbilities[7] = {255, 255, 255, 255, 255, 255, 255};
    int m_nStoredAbilityPoints = -1;
    int m_aSkillMinimums[4] = {};
    // ---- Portraits and colours (VntScreenCreateCharAppearance.cpp) ----
    // The stem of the current built-in portrait of the creature's gender;
    // empty for a gender without built-in portraits.
    CString GetPortraitName(CGameSprite& cSprite);
    void NextPortrait(CGameSprite& cSprite);
    void PreviousPortrait(CGameSprite& cSprite);
    void ResetPortraitPanel(CGameSprite& cSprite);
    void UpdatePortraitPanel(CGameSprite& cSprite);
    void ResetCustomPortraitPanel(CGameSprite& cSprite);
    void UpdateCustomPortraitPanel(CGameSprite& cSprite);
    void ResetColorPanel(CGameSprite& cSprite);
    void UpdatePortraitList(DWORD nPanel, DWORD nControl, int nSelected);
    void OnLargePortraitSelected(int nRow);
    void OnSmallPortraitSelected(int nRow);
    void OnCustomPortraitButton();
    int GetPortraitSmallIndex() const { return m_nSmallPortrait; }
    int GetPortraitMediumIndex() const { return m_nLargePortrait; }
    // The creature's portraits become the two chosen files of panel 18.
    void ApplyCustomPortraits(CGameSprite& cSprite);
    // The reset and refresh of the appearance panels; FALSE for others.
    BOOL ResetAppearancePopup(DWORD nPanel, CGameSprite& cSprite);
    BOOL UpdateAppearancePopup(DWORD nPanel, CGameSprite& cSprite);
    // The sound set panel 19.
    void ResetSoundPanel(CGameSprite& cSprite);
    void UpdateSoundPanel(CGameSprite& cSprite);
    void OnSoundSetSelected(int nRow);
    void PlaySoundSet();
    void ResetSoundSample() { m_nSoundSample = 3; }
    BOOL IsSoundSetSelected() const { return m_nSoundSet >= 0; }
    int GetCustomSoundSetIndex() const { return m_nSoundSet; }
    void ApplySoundSet(CGameSprite& cSprite);
    int m_nSoundSample = 3;
    // Character files: the import panel 20 and the export panel 21
    // (VntScreenCreateCharFiles.cpp).
    void ResetImportPanel(CGameSprite& cSprite);
    void UpdateImportPanel(CGameSprite& cSprite);
    void ResetExportPanel(CGameSprite& cSprite);
    void UpdateExportPanel(CGameSprite& cSprite);
    void UpdateCharacterList(DWORD nPanel, DWORD nControl, int nSelected);
    void OnImportCharacterSelected(int nRow);
    void OnExportCharacterSelected(int nRow);
    // The creature becomes the character of the file, read into a creature
    // of its own first: FALSE (the creature kept, the player told) when the
    // file cannot be read.
    BOOL ImportCharacter(const CString& sFile);
    // The import rights of the game: 1 statistics, 2 experience, 4 items.
    BYTE GetImportRights();
    // What the rights leave of an imported character; the step creation
    // goes on from.
    int ApplyImportRights(CGameSprite& cSprite, BYTE nRights);
    // The done buttons of panels 20 and 21 (panel 20 replaces the creature,
    // so it runs without holding it).
    void OnImportDone();
    void OnExportDone(CGameSprite& cSprite);
    BOOL ResetFilePopup(DWORD nPanel, CGameSprite& cSprite);
    BOOL UpdateFilePopup(DWORD nPanel, CGameSprite& cSprite);
    // Which stem of the gender's built-in portraits panel 11 shows.
    int m_nPortrait = 0;
    // The colour index the palette panel 14 sets (1, 2, 3 or 6).
    BYTE m_nColorRange = 0;

    CKeyInfo m_aKeys[CSCREENCREATECHAR_KEYS];
    BYTE m_aKeysFlags[CSCREENCREATECHAR_KEYS];
    BYTE m_bCtrlKeyDown;
    BYTE m_bShiftKeyDown;
    BYTE m_bCapsLockKeyOn;
    int m_nFirstStep;
    int m_nStep;
    LONG m_nCharacterId;
    int m_nProficiencyPoints;
    int m_nAbilityPoints;
    int m_nSpellsToChoose;
    int m_nSkillPoints;
    int m_nMaxProficiency;
    CPtrList m_lPopups;
    int m_nMode;
    int m_nCharacterSlot;
    BYTE m_aHatedRaces[CSCREENCREATECHAR_NUM_HATEDRACES];
    int m_nTopHatedRace;
    int m_nSmallPortrait;
    int m_nLargePortrait;
    int m_nSoundSet;
    int m_nCharacterFile;
    CStringList* m_pPortraits;
    CStringList* m_pCharacters;
    CStringList* m_pSounds;
    CUIControlBase* m_pWheelTarget;

private:
    void DropFocus();
    // A new party member's script: its text is read and parsed once, each
    // character gets its own copy of the blocks.
    CAIScript* MakePlayerScript();
    std::unique_ptr<CAIScript> m_pPlayerScript;
    // The creature of a new creation, built from "CHARBASE".
    CGameSprite* CreateBaseCreature(int nSlot);
};
