// The controls of the record screen's dual-class wizard: the step and back
// buttons of pop-up 5, the class and school choices (6, 14), the thief
// skills (7), the first mage spells (8), the new class's proficiencies (15)
// and the hated race (16). Each reaches the record screen and calls one of
// its operations.
#pragma once

#include "screens/controls/CreateCharNumberControls.h"
#include "screens/controls/ScreenBoundControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"

// Pop-up 5: id 3 opens the class choice, id 4 the proficiencies.
class CUIControlButtonCharacterDualClassStep : public CUIControlButton {
public:
    CUIControlButtonCharacterDualClassStep(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Pop-up 5 id 5: one step back, keeping what the step changed.
class CUIControlButtonCharacterDualClassBack : public CUIControlButton {
public:
    CUIControlButtonCharacterDualClassBack(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Pop-up 6 ids 1..6: a new class; the pop-up's update shows the choice.
class CUIControlButtonCharacterDualClassChoice : public CUIControlButtonToggle {
public:
    CUIControlButtonCharacterDualClassChoice(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Pop-up 6 id 11: opens the school choice.
class CUIControlButtonCharacterMageSchool : public CUIControlButton {
public:
    CUIControlButtonCharacterMageSchool(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Pop-up 14 ids 1..8: a specialist school, which makes the new class mage.
class CUIControlButtonCharacterMageSchoolChoice : public CUIControlButtonToggle {
public:
    CUIControlButtonCharacterMageSchoolChoice(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Pop-up 7 ids 14..21: even raise, odd lower a thief skill; a press first
// shows the row's help.
class CUIControlButtonCharacterThiefSkillDualClass : public CUIControlButtonAutoRepeat {
public:
    using CUIControlButtonAutoRepeat::CUIControlButtonAutoRepeat;
    BOOL OnLButtonDown(int x, int y) override;
    void OnRepeat() override;
};
// Pop-up 7 ids 5..8: the rows' help.
class CUIControlButtonCharacterDualSkillHelp : public CUIControlButtonHelpArea {
public:
    CUIControlButtonCharacterDualSkillHelp(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlButtonHelpArea(pPanel, pRecord, CHelpAreaTables::CHARACTER_SKILL, 22) {}
};

// Pop-up 8 ids 0..23: a first-level mage spell to learn or drop.
class CUIControlButtonCharacterMageSpell : public CUIControlButtonCharGenSpellIcon {
public:
    using CUIControlButtonCharGenSpellIcon::CUIControlButtonCharGenSpellIcon;
    void OnLButtonClick(int x, int y) override;
};

// Pop-up 15 ids 50..65 and 78..91: even raise, odd lower the stars kept for
// the new class; a press first shows the row's help.
class CUIControlButtonCharacterProficiencyDualClass : public CUIControlButtonAutoRepeat {
public:
    using CUIControlButtonAutoRepeat::CUIControlButtonAutoRepeat;
    BOOL OnLButtonDown(int x, int y) override;
    void OnRepeat() override;
    // The category and whether the id is the row's plus; FALSE outside the
    // rows.
    static BOOL GetRow(DWORD nId, int& nCategory, BOOL& bPlus);
    // Row 0..14's category and plus id.
    static void GetRowOf(int nRow, int& nCategory, DWORD& nPlus);
    // The row's help text; -1 outside the rows.
    static LONG GetHelp(DWORD nId);
};
// Pop-up 15 ids 66..73, 128..140 even: the rows' help.
class CUIControlButtonCharacterDualProficiencyHelp : public CUIControlButtonHelpArea {
public:
    CUIControlButtonCharacterDualProficiencyHelp(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlButtonHelpArea(pPanel, pRecord, CHelpAreaTables::CHARACTER_PROFICIENCY, 74) {}
};
// Pop-up 15 ids 0..39 and 92..126: one star kept for the new class.
class CUIControlButtonCharacterDualProficiencyStar : public CUIControlButton {
public:
    CUIControlButtonCharacterDualProficiencyStar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
    // The row's category and the star's index; FALSE outside the rows.
    static BOOL GetStar(DWORD nId, int& nCategory, int& nStar);
};

// Pop-up 16 ids 2..7: the race of a row.
class CUIControlButtonCharacterHatedRace : public CUIControlButtonToggle {
public:
    CUIControlButtonCharacterHatedRace(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Pop-up 16 id 1: moves the six rows over the twelve races.
class CUIControlScrollBarCharacterHatedRace : public CUIControlScrollBarHatedRace {
public:
    using CUIControlScrollBarHatedRace::CUIControlScrollBarHatedRace;

protected:
    int GetTopRow() override;
    void ScrollTo(int nTop) override;
};
