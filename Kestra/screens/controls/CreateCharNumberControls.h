// The controls of the creation pop-ups that set a character's numbers: the
// ability and proficiency plus and minus buttons, the stored roll's two
// buttons, the proficiency marks, the thief skill buttons, the hated race
// list's scroll bar and the first-level spell buttons.
#pragma once

#include "res/TkResRef.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"

// ---- Ability pop-up 4 ----
// Ids 16..27: even raise, odd lower one ability.
class CUIControlButtonCharGenAbilityPlusMinus : public CUIControlButtonAutoRepeat {
public:
    using CUIControlButtonAutoRepeat::CUIControlButtonAutoRepeat;
    BOOL OnLButtonDown(int x, int y) override;
    void OnRepeat() override;
};
// Rolls the six scores anew; a fast second click counts as a second press.
class CUIControlButtonCharGenReroll : public CUIControlButton {
public:
    CUIControlButtonCharGenReroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    BOOL OnLButtonDblClk(int x, int y) override { return OnLButtonDown(x, y); }
};
class CUIControlButtonCharGenStoreAbilities : public CUIControlButton {
public:
    CUIControlButtonCharGenStoreAbilities(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonCharGenRecallAbilities : public CUIControlButton {
public:
    CUIControlButtonCharGenRecallAbilities(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// ---- Proficiency pop-up 9 ----
class CUIControlButtonCharGenProficiencyPlusMinus : public CUIControlButtonAutoRepeat {
public:
    using CUIControlButtonAutoRepeat::CUIControlButtonAutoRepeat;
    BOOL OnLButtonDown(int x, int y) override;
    void OnRepeat() override;
};
// One mark of a row: drawn while the row's stars reach it.
class CUIControlButtonCharGenProficiencyStar : public CUIControlButton {
public:
    CUIControlButtonCharGenProficiencyStar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
    // Whether the mark stands for a star the creature has.
    BOOL IsLit();
};

// ---- Thief skill pop-up 6 ----
// Ids 11..18: odd raise, even lower.
class CUIControlButtonCharGenSkillPlusMinus : public CUIControlButtonAutoRepeat {
public:
    using CUIControlButtonAutoRepeat::CUIControlButtonAutoRepeat;
    BOOL OnLButtonDown(int x, int y) override;
    void OnRepeat() override;
};

// ---- Hated race pop-up 15 ----
// Scrolls a screen's list of twelve races, six of them shown: the top row
// stays within 0..6. The creation screen and the record screen's
// dual-class wizard each say where their top row is kept.
class CUIControlScrollBarHatedRace : public CUIControlScrollBar {
public:
    using CUIControlScrollBar::CUIControlScrollBar;
    void OnKnobMoved() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnPageUp(SHORT nLines) override;
    void OnPageDown(SHORT nLines) override;

protected:
    // The screen's top row; -1 with no screen, which ends the scroll.
    virtual int GetTopRow() = 0;
    virtual void ScrollTo(int nTop) = 0;
};
class CUIControlScrollBarCharGenHatedRace : public CUIControlScrollBarHatedRace {
public:
    using CUIControlScrollBarHatedRace::CUIControlScrollBarHatedRace;

protected:
    int GetTopRow() override;
    void ScrollTo(int nTop) override;
};

// ---- Spell pop-ups 7, 16 and 17 ----
// A toggle that shows a spell's icon, its name as tooltip.
class CUIControlButtonCharGenSpellIcon : public CUIControlButtonToggle {
public:
    CUIControlButtonCharGenSpellIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetSpell(const CResRef& cSpell);
    BOOL Render(BOOL bForce) override;
    CResRef m_cSpell;
    CResRef m_cIcon;
};
class CUIControlButtonCharGenMageSpell : public CUIControlButtonCharGenSpellIcon {
public:
    using CUIControlButtonCharGenSpellIcon::CUIControlButtonCharGenSpellIcon;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonCharGenMemorize : public CUIControlButtonCharGenSpellIcon {
public:
    using CUIControlButtonCharGenSpellIcon::CUIControlButtonCharGenSpellIcon;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonCharGenMemorizeMage : public CUIControlButtonCharGenMemorize {
public:
    using CUIControlButtonCharGenMemorize::CUIControlButtonCharGenMemorize;
};
class CUIControlButtonCharGenMemorizePriest : public CUIControlButtonCharGenMemorize {
public:
    using CUIControlButtonCharGenMemorize::CUIControlButtonCharGenMemorize;
};
