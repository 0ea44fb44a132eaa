// The control classes of the character record layout "GUIREC": the record
// page's buttons, the pop-ups' Done and Cancel, the level-up pop-up's point
// buttons and stars, and the message pop-ups' answers. Each reaches the
// record screen and calls one of its operations.
#pragma once

#include <cstddef>
#include <functional>

#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"

class CGameSprite;
class CScreenCharacter;

// The record screen, for every control of the layout.
CScreenCharacter* GetCharacterScreen();

// The star a control id stands for in a table of proficiency rows, each
// {category, ..., first star id, ...} with its five stars' ids in a run from
// the column nFirstStar names: the row's category and the star (0 to 4).
template <size_t N, size_t W>
BOOL FindProficiencyStar(const int (&aRows)[N][W], size_t nFirstStar, DWORD nId, int& nCategory, int& nStar) {
    for (const int* pRow : aRows) {
        if (nId >= static_cast<DWORD>(pRow[nFirstStar]) && nId <= static_cast<DWORD>(pRow[nFirstStar] + 4)) {
            nCategory = pRow[0];
            nStar = static_cast<int>(nId) - pRow[nFirstStar];
            return TRUE;
        }
    }
    return FALSE;
}
// Runs fn on the shown member held shared for a render (main thread);
// FALSE, nothing run, when it cannot be had.
BOOL WithShownShared(const std::function<void(CGameSprite&)>& fn);

// A push button of the layout with a caption from the string table (none
// for -1).
class CUIControlButtonCharacter : public CUIControlButton {
public:
    CUIControlButtonCharacter(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nCaption);
};

#define QV_CHARACTER_BUTTON(name)                                           \
    class name : public CUIControlButtonCharacter {                         \
    public:                                                                 \
        name(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);             \
        void OnLButtonClick(int x, int y) override;                         \
    };

// ---- The record page, panel 2 ----
QV_CHARACTER_BUTTON(CUIControlButtonCharacterDualClass)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterInformation)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterExport)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterLevelUp)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterCustomize)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterWriteDescription)

// ---- Every pop-up ----
QV_CHARACTER_BUTTON(CUIControlButtonCharacterDone)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterCancel)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterLevelUpDone)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterInformationDone)
QV_CHARACTER_BUTTON(CUIControlButtonCharacterDescription)
// A message pop-up's answer: its id is the answer's number.
QV_CHARACTER_BUTTON(CUIControlButtonCharacterPopup)

// ---- The biography text pop-up, panel 51 ----
// Empties the text field and gives it the keyboard.
QV_CHARACTER_BUTTON(CUIControlButtonCharacterBiographyClear)
// Makes the class's default text the member's biography and closes.
QV_CHARACTER_BUTTON(CUIControlButtonCharacterBiographyDefault)
#undef QV_CHARACTER_BUTTON

// A portrait picture of the record screen: the shown member's large
// portrait, pop-up 18's built-in portrait and pop-up 19's two pictures.
class CUIControlButtonCharacterPortraitPicture : public CUIControlButton {
public:
    CUIControlButtonCharacterPortraitPicture(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetPortrait(const CResRef& cPortrait);
    // The picture, or the default one (CharacterLookControls.cpp).
    BOOL Render(BOOL bForce) override;
    CResRef m_resPortrait;
};

// ---- The level-up pop-up, panel 3 ----
// The plus (odd ids 1-15, even 150-162) and minus buttons of a
// proficiency row.
class CUIControlButtonCharacterLevelUpProficiency : public CUIControlButtonAutoRepeat {
public:
    CUIControlButtonCharacterLevelUpProficiency(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnRepeat() override;
    // The row's category and whether the id is the row's plus; FALSE for an
    // id outside the rows.
    static BOOL GetRow(DWORD nId, int& nCategory, BOOL& bPlus);
};
// The plus (17, 19, 21, 23) and minus buttons of a thief skill.
class CUIControlButtonCharacterLevelUpSkill : public CUIControlButtonAutoRepeat {
public:
    CUIControlButtonCharacterLevelUpSkill(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnRepeat() override;
};
// One star of a proficiency row (ids 48-87, 115-149): drawn while the
// member has at least that many stars.
class CUIControlButtonCharacterLevelUpProficiencyLevel : public CUIControlButton {
public:
    CUIControlButtonCharacterLevelUpProficiencyLevel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
    // The row's category and the star's index; FALSE outside the rows.
    static BOOL GetStar(DWORD nId, int& nCategory, int& nStar);
};
