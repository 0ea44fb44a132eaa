// The control classes of the character creation layout "GUICG": the step
// buttons, accept, back, the pop-ups' done and cancel buttons, the choice
// toggles of the identity pop-ups and the name field. Each reaches the
// creation screen and calls one of its operations.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"

class CScreenCreateChar;

// The creation screen, for every control of the layout.
CScreenCreateChar* GetCreateCharScreen();

// A push button of the layout with a caption from the string table (none
// for -1).
class CUIControlButtonCharGen : public CUIControlButton {
public:
    CUIControlButtonCharGen(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nCaption);
};

// ---- Main panel 0 ----
// Opens the first pop-up of the current step (only the current one is
// enabled); captioned by its id.
class CUIControlButtonCharGenStep : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenStep(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Finishes the character and hands it to the game.
class CUIControlButtonCharGenAccept : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenAccept(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// One step back, never before the first open step.
class CUIControlButtonCharGenStepBack : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenStepBack(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Opens the list of characters to import.
class CUIControlButtonCharGenImport : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenImport(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Leaves creation for the screen it came from.
class CUIControlButtonCharGenExit : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenExit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Opens the description editor.
class CUIControlButtonCharGenDescription : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenDescription(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// ---- Every pop-up ----
class CUIControlButtonCharGenDone : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonCharGenCancel : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Opens the multi-class or the mage school choice over the class panel.
class CUIControlButtonCharGenChooseMultiClass : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenChooseMultiClass(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonCharGenChooseSchool : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenChooseSchool(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// ---- Choice toggles: each id stands for one value ----
class CUIControlButtonCharGenChoice : public CUIControlButtonToggle {
public:
    CUIControlButtonCharGenChoice(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;

protected:
    // Writes the toggle's value into the creature and refreshes the panel.
    virtual void Choose() = 0;
};
class CUIControlButtonCharGenGender : public CUIControlButtonCharGenChoice {
public:
    using CUIControlButtonCharGenChoice::CUIControlButtonCharGenChoice;
    BYTE GetGender() const;

protected:
    void Choose() override;
};
class CUIControlButtonCharGenRace : public CUIControlButtonCharGenChoice {
public:
    CUIControlButtonCharGenRace(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BYTE GetRace() const;

protected:
    void Choose() override;
};
class CUIControlButtonCharGenClass : public CUIControlButtonCharGenChoice {
public:
    CUIControlButtonCharGenClass(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BYTE GetClass() const;

protected:
    void Choose() override;
};
class CUIControlButtonCharGenMultiClass : public CUIControlButtonCharGenChoice {
public:
    using CUIControlButtonCharGenChoice::CUIControlButtonCharGenChoice;
    BYTE GetClass() const;

protected:
    void Choose() override;
};
class CUIControlButtonCharGenSchool : public CUIControlButtonCharGenChoice {
public:
    CUIControlButtonCharGenSchool(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    WORD GetSchool() const;

protected:
    void Choose() override;
};
class CUIControlButtonCharGenAlignment : public CUIControlButtonCharGenChoice {
public:
    CUIControlButtonCharGenAlignment(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BYTE GetAlignment() const;

protected:
    void Choose() override;
};
// A visible row of the hated race list (ids 2 to 7).
class CUIControlButtonCharGenHatedRace : public CUIControlButtonCharGenChoice {
public:
    using CUIControlButtonCharGenChoice::CUIControlButtonCharGenChoice;

protected:
    void Choose() override;
};

// The name field of the name step and of the export pop-up: every change
// refreshes its pop-up, whose done button follows the text.
class CUIControlEditCharGenName : public CUIControlEdit {
public:
    CUIControlEditCharGenName(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnKeyDown(SHORT nKey) override;
};

// The biography pop-up's clear button: an empty text with the caret in the
// field, ready for typing.
class CUIControlButtonCharGenBiographyClear : public CUIControlButtonCharGen {
public:
    CUIControlButtonCharGenBiographyClear(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
