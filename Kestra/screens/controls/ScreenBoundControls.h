// Small controls of particular panels of the character, creation and
// party screens: invisible help areas that show a text for their id, and
// buttons that show a picture the screen names.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlButtonClickArea.h"

// The help areas' tables: the string reference a help area shows for its
// control id. A proficiency outside its table shows string 0; any other id
// outside its table is logged once and shows nothing (-1).
class CHelpAreaTables {
public:
    enum EKind {
        CHARACTER_SKILL,
        CHARACTER_PROFICIENCY,
        CHARGEN_PROFICIENCY,
        CHARGEN_ABILITY,
        CHARGEN_SKILL,
    };
    static LONG StrRefFor(EKind eKind, DWORD nID);
};

// A help area: a press shows its text in the panel's display nDisplay
// through the screen's help operation (the text display's string is
// replaced by it).
class CUIControlButtonHelpArea : public CUIControlButtonClickArea {
public:
    CUIControlButtonHelpArea(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, CHelpAreaTables::EKind eKind,
                             DWORD nDisplay)
        : CUIControlButtonClickArea(pPanel, pRecord), m_eKind(eKind), m_nDisplay(nDisplay) {}
    void OnPress(int x, int y) override;
    // The string reference shown by the last press, -1 for none.
    LONG m_nShown = -1;

private:
    CHelpAreaTables::EKind m_eKind;
    DWORD m_nDisplay;
};

// A button that shows a picture the screen names; an empty name or "NONE"
// leaves only the panel's background.
class CUIControlButtonPicture : public CUIControlButton {
public:
    CUIControlButtonPicture(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE nMouseButtons)
        : CUIControlButton(pPanel, pRecord, nMouseButtons, TRUE) {}
    BOOL Render(BOOL bForce) override;
    static BOOL NamesNoPicture(const CResRef& cPicture);
    CResRef m_cPicture;

protected:
    // The screen's drawing of the named picture; TRUE when it drew.
    virtual BOOL DrawPicture(BOOL /*bForce*/) { return FALSE; }
};
