// The creation pop-ups that decide who the character is: gender, race,
// class with multi-class and mage school, alignment, hated race and name.
// Preparing a panel clears its choice; every refresh selects the toggle of
// the creature's value and enables the choices its race and class allow.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/CharacterBiography.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CreateCharControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Copies the two bytes in memory order; GetKit reads them the same way, so both must change
// together if the storage does.
void SetKit(CGameSprite& cSprite, WORD nKit) { memcpy(&cSprite.BaseStat(CSCREENCREATECHAR_AT_KIT), &nKit, 2); }

WORD GetKit(CGameSprite& cSprite) {
    WORD nKit = 0;
    memcpy(&nKit, &cSprite.BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
    return nKit;
}

// The start specifier with one byte changed, assigned whole.
void SetStartByte(CGameSprite& cSprite, BYTE CAIObjectType::*pField, BYTE nValue) {
    // The field is named by a member pointer, such as &CAIObjectType::m_nRace, so gender, race,
    // class and alignment share this one path and none of them can leave out the reset below.
    CAIObjectType cType = cSprite.m_startType;
    cType.*pField = nValue;
    cSprite.m_startType = cType;
    // The rule lookups read the current specifier.
    cSprite.ResetAIType();
}

// Tells which class numbers get the kit 1024 when race 6 picks a multi-class; see
// OnMultiClassChoice.
BOOL HasMagePart(BYTE nClass) {
    return nClass == 1 || nClass == 7 || nClass == 10 || nClass == 13 || nClass == 14 || nClass == 17;
}

// Each choice toggle of a panel, by control id.
template <class T, class F>
void ForToggles(CUIPanel* pPanel, DWORD nFirst, DWORD nLast, F fn) {
    if (pPanel == nullptr) return;
    for (DWORD n = nFirst; n <= nLast; n++) {
        // Ids with no control, or with a control of another type, are passed over, so the range
        // may include them.
        T* pToggle = dynamic_cast<T*>(pPanel->GetControl(n));
        if (pToggle != nullptr) fn(*pToggle);
    }
}

// The id differs between panels: the hated race panel uses 11, the others in this file 0. The
// decision itself lies with IsDoneButtonActive, so call this after the choice has been written.
void EnableDone(CScreenCreateChar& cScreen, CUIPanel* pPanel, DWORD nDone, CGameSprite& cSprite) {
    if (pPanel == nullptr) return;
    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nDone));
    if (pDone != nullptr) pDone->SetEnabled(cScreen.IsDoneButtonActive(cSprite));
}

}  // namespace

// ---------------------------------------------------------------------------
// What a race may be

BOOL CScreenCreateChar::IsClassAllowedForRace(BYTE nClass, BYTE nRace) {
    // Race 0, the state after ResetRacePanel, falls to the default and allows no class. Race 3 may
    // take class 5 but not 6. For race 1 the range also covers multi-class numbers such as 7,
    // which IsMultiClassAllowedForRace refuses; multi-classes have to be asked there.
    switch (nRace) {
        case 1:
            return nClass >= 1 && nClass <= 18;
        case 2:
            return nClass == 1 || nClass == 2 || nClass == 3 || nClass == 4 || nClass == 11 || nClass == 12;
        case 3:
            return (nClass >= 1 && nClass <= 5) || nClass == 11 || nClass == 12;
        case 4:
        case 5:
        case 6:
            return nClass == 2 || nClass == 3 || nClass == 4;
        default:
            return FALSE;
    }
}

BOOL CScreenCreateChar::IsMultiClassAllowedForRace(BYTE nClass, BYTE nRace) {
    // A bit per multi-class, by race 1..6.
    static const DWORD s_aAllowed[7] = {
        0,
        0,
        (1u << 7) | (1u << 9) | (1u << 10) | (1u << 13),
        (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 13) | (1u << 14) | (1u << 16) | (1u << 17) | (1u << 18),
        (1u << 8) | (1u << 9),
        (1u << 9),
        (1u << 7) | (1u << 8) | (1u << 9) | (1u << 13) | (1u << 14) | (1u << 15),
    };
    // Keeps the index inside the seven entries and the shift within the bits of a DWORD.
    if (nRace > 6 || nClass > 18) return FALSE;
    // For race 5 only bit 9 is set, so class 9 gives TRUE and class 8 gives FALSE. The entries for
    // races 0 and 1 are zero and allow none.
    return (s_aAllowed[nRace] & (1u << nClass)) != 0;
}

// The least of the rule tables' kit permission that the school panel needs;
// it moves to the rule tables with their class permissions.
BOOL CScreenCreateChar::IsKitAllowedForRace(WORD nKit, BYTE nRace) {
    // Kit 0 serves as a general question as well: UpdateClassPanel asks it to learn whether the
    // race may open the school panel at all. Races 4 and 5 get FALSE for every kit, even
    // CSCREENCREATECHAR_NO_KIT.
    switch (nRace) {
        case 1:
            return TRUE;
        case 2:
            return nKit == 0 || nKit == 256 || nKit == 512 || nKit == CSCREENCREATECHAR_NO_KIT;
        case 3:
            return nKit == 0 || nKit == 128 || nKit == 256 || nKit == 512 || nKit == 8192 ||
                   nKit == CSCREENCREATECHAR_NO_KIT;
        case 6:
            return nKit == 0 || nKit == 1024 || nKit == CSCREENCREATECHAR_NO_KIT;
        default:
            return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Preparing and refreshing

void CScreenCreateChar::ResetGenderPanel(CGameSprite& cSprite) {
    // Zero means not yet chosen. Clearing it here makes the player choose again on each visit.
    SetStartByte(cSprite, &CAIObjectType::m_nGender, 0);
    UpdateHelp(CSCREENCREATECHAR_PANEL_GENDER, 5, 17236);
}

void CScreenCreateChar::UpdateGenderPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_GENDER);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(4));
    // Each toggle knows its own gender, so the selection follows from the creature and no separate
    // record of the pressed button is kept. The other choice panels work the same way.
    ForToggles<CUIControlButtonCharGenGender>(pPanel, 2, 3, [&](CUIControlButtonCharGenGender& c) {
        c.SetSelected(c.GetGender() == cSprite.m_startType.m_nGender);
    });
    EnableDone(*this, pPanel, 0, cSprite);
}

void CScreenCreateChar::ResetRacePanel(CGameSprite& cSprite) {
    // Class and kit are not touched here, so a class chosen before stays in the creature until its
    // own panel is prepared.
    SetStartByte(cSprite, &CAIObjectType::m_nRace, 0);
    UpdateHelp(CSCREENCREATECHAR_PANEL_RACE, 8, 17237);
}

void CScreenCreateChar::UpdateRacePanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_RACE);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(9));
    ForToggles<CUIControlButtonCharGenRace>(pPanel, 2, 7, [&](CUIControlButtonCharGenRace& c) {
        c.SetSelected(c.GetRace() == cSprite.m_startType.m_nRace);
    });
    EnableDone(*this, pPanel, 0, cSprite);
}

void CScreenCreateChar::ResetClassPanel(CGameSprite& cSprite) {
    SetStartByte(cSprite, &CAIObjectType::m_nClass, 0);
    // Zero differs from CSCREENCREATECHAR_NO_KIT, which a click on a class sets. After the reset
    // neither a class nor the absence of a kit counts as chosen.
    SetKit(cSprite, 0);
    UpdateHelp(CSCREENCREATECHAR_PANEL_CLASS, 13, 17242);
}

void CScreenCreateChar::UpdateClassPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_CLASS);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(12));
    const BYTE nRace = cSprite.m_startType.m_nRace;
    const BYTE nClass = cSprite.m_startType.m_nClass;
    const WORD nKit = GetKit(cSprite);
    ForToggles<CUIControlButtonCharGenClass>(pPanel, 2, 9, [&](CUIControlButtonCharGenClass& c) {
        const BYTE n = c.GetClass();
        // Class 1 can be taken with or without a school. With a school in the kit its toggle here
        // stays unselected, and the school panel shows the choice instead.
        c.SetSelected(n == nClass && (n != 1 || nKit == CSCREENCREATECHAR_NO_KIT));
        c.SetEnabled(IsClassAllowedForRace(n, nRace));
    });
    CUIControlButton* pMulti = dynamic_cast<CUIControlButton*>(pPanel->GetControl(10));
    // Race 1 has no multi-class in the table above, so the button would lead to a panel with
    // nothing to choose.
    if (pMulti != nullptr) pMulti->SetEnabled(nRace != 1);
    CUIControlButton* pSchool = dynamic_cast<CUIControlButton*>(pPanel->GetControl(11));
    // Enabled for races 1, 2, 3 and 6, the ones for which kit 0 is allowed.
    if (pSchool != nullptr) pSchool->SetEnabled(IsKitAllowedForRace(0, nRace));
    EnableDone(*this, pPanel, 0, cSprite);
}

// Leaves the class as it is and only writes the texts. They are written again on each visit
// because the race decides them: race 6 gets the descriptions that belong to kit 1024.
void CScreenCreateChar::ResetMultiClassPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MULTICLASS);
    const WORD nKit = cSprite.m_startType.m_nRace == 6 ? 1024 : CSCREENCREATECHAR_NO_KIT;
    // The panel needs no check here, since ForToggles does nothing for a null one.
    ForToggles<CUIControlButtonCharGenMultiClass>(pPanel, 2, 11, [&](CUIControlButtonCharGenMultiClass& c) {
        CString s;
        CRuleTables::GetClassDescription(c.GetClass(), nKit, 0, s);
        c.SetText(s);
    });
    UpdateHelp(CSCREENCREATECHAR_PANEL_MULTICLASS, 12, 17244);
}

void CScreenCreateChar::UpdateMultiClassPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_MULTICLASS);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(13));
    const BYTE nRace = cSprite.m_startType.m_nRace;
    ForToggles<CUIControlButtonCharGenMultiClass>(pPanel, 2, 11, [&](CUIControlButtonCharGenMultiClass& c) {
        // A single class chosen earlier matches no multi-class toggle, so none is selected until
        // the player picks one.
        c.SetSelected(c.GetClass() == cSprite.m_startType.m_nClass);
        c.SetEnabled(IsMultiClassAllowedForRace(c.GetClass(), nRace));
    });
    EnableDone(*this, pPanel, 0, cSprite);
}

void CScreenCreateChar::ResetMageSchoolPanel(CGameSprite& /*cSprite*/) {
    // Class and kit stay as they are, so a school chosen before is still selected when the panel
    // opens again.
    UpdateHelp(CSCREENCREATECHAR_PANEL_SCHOOL, 11, 17245);
}

void CScreenCreateChar::UpdateMageSchoolPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_SCHOOL);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(10));
    const WORD nKit = GetKit(cSprite);
    const BYTE nRace = cSprite.m_startType.m_nRace;
    ForToggles<CUIControlButtonCharGenSchool>(pPanel, 2, 9, [&](CUIControlButtonCharGenSchool& c) {
        // The kit alone is not enough: a multi-class of race 6 may carry kit 1024 as well, and
        // only class 1 makes it a choice of this panel.
        c.SetSelected(cSprite.m_startType.m_nClass == 1 && nKit == c.GetSchool());
        // Follows the race only. For race 6 the one real school left is 1024.
        c.SetEnabled(IsKitAllowedForRace(c.GetSchool(), nRace));
    });
    EnableDone(*this, pPanel, 0, cSprite);
}

void CScreenCreateChar::ResetAlignmentPanel(CGameSprite& cSprite) {
    // The alignments open to a character depend on the class, so one chosen under another class
    // must not carry over.
    SetStartByte(cSprite, &CAIObjectType::m_nAlign, 0);
    UpdateHelp(CSCREENCREATECHAR_PANEL_ALIGNMENT, 11, 9602);
}

void CScreenCreateChar::UpdateAlignmentPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_ALIGNMENT);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(12));
    CVntGame* pGame = Game();
    ForToggles<CUIControlButtonCharGenAlignment>(pPanel, 2, 10, [&](CUIControlButtonCharGenAlignment& c) {
        c.SetSelected(c.GetAlignment() == cSprite.m_startType.m_nAlign);
        // Each toggle is checked against the class. Without a game there are no rule tables, and
        // all of them are disabled.
        const BOOL bAllowed =
            pGame != nullptr && pGame->m_cRuleTables.IsAlignmentAllowed(cSprite.m_startType.m_nClass, c.GetAlignment());
        c.SetEnabled(bAllowed);
    });
    EnableDone(*this, pPanel, 0, cSprite);
}

void CScreenCreateChar::ResetHatedRacePanel(CGameSprite& cSprite) {
    // A marker of its own stands for no choice here, unlike the zero used for gender, race and
    // alignment.
    cSprite.BaseStat(CSCREENCREATECHAR_AT_HATED_RACE) = CSCREENCREATECHAR_NO_HATED_RACE;
    // Back to the top of the list, so the first six entries show.
    m_nTopHatedRace = 0;
    UpdateHelp(CSCREENCREATECHAR_PANEL_HATED_RACE, 8, 17256);
}

void CScreenCreateChar::UpdateHatedRacePanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_HATED_RACE);
    if (pPanel == nullptr) return;
    // A wheel target that is already set is kept; only when there is none does the list's scroll
    // bar, control 1, take its place. A target that is no scroll bar makes the next line store
    // null.
    if (m_pWheelTarget == nullptr) m_pWheelTarget = pPanel->GetControl(1);
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(m_pWheelTarget);
    // Six rows, controls 2..7, form a window on a longer list. With the top at 3, the row with i =
    // 2 is control 4 and shows entry 5.
    for (int i = 0; i < 6; i++) {
        CUIControlButtonToggle* pRow = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(i + 2));
        if (pRow == nullptr) continue;
        const BYTE nRace = GetHatedRace(m_nTopHatedRace + i);
        pRow->SetText(FetchString(GetHatedRaceListStrRef(nRace)));
        // The comparison is by race and not by row, so the chosen race stays marked as the list
        // scrolls and is simply out of sight when outside the window.
        pRow->SetSelected(nRace == cSprite.BaseStat(CSCREENCREATECHAR_AT_HATED_RACE));
    }
    if (CUIControlScrollBar* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(1))) {
        // Gives the bar the current top, the length of the whole list and the six rows visible at
        // once.
        pBar->AdjustScrollBar(m_nTopHatedRace, CSCREENCREATECHAR_NUM_HATEDRACES, 6);
    }
    EnableDone(*this, pPanel, 11, cSprite);
}

void CScreenCreateChar::ResetNamePanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_NAME);
    if (pPanel == nullptr) return;
    CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(2));
    if (pEdit == nullptr) return;
    // Starts from the name the creature already has, so going back to this panel does not lose it.
    pEdit->SetText(cSprite.GetName());
    // Sends typing to the field at once, without a click on it first.
    m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
}

void CScreenCreateChar::ResetBiographyPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_BIOGRAPHY);
    if (pPanel == nullptr) return;
    CUIControlEditMultiLine* pEdit = dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(4));
    if (pEdit == nullptr) return;
    CCharacterBiography::FillEditor(cSprite, *pEdit);
    m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
}

void CScreenCreateChar::UpdateNamePanel(CGameSprite& cSprite) {
    // The edit control holds its own text, so only the done button is refreshed. A null panel is
    // dealt with in EnableDone.
    EnableDone(*this, m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_NAME), 0, cSprite);
}

// ---------------------------------------------------------------------------
// The choice toggles' clicks

void CScreenCreateChar::OnGenderChoice(BYTE nGender, LONG nHelp) {
    WithCreature([&](CGameSprite& cSprite) {
        // Written before the refresh, which reads the creature to select the toggle and to enable
        // the done button. All the handlers below keep this order.
        SetStartByte(cSprite, &CAIObjectType::m_nGender, nGender);
        UpdateHelp(CSCREENCREATECHAR_PANEL_GENDER, 5, nHelp);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_GENDER, cSprite);
    });
}

void CScreenCreateChar::OnRaceChoice(BYTE nRace, LONG nHelp) {
    WithCreature([&](CGameSprite& cSprite) {
        // Class and alignment are not checked against the new race here; the race rules take
        // effect when the later panels enable their toggles.
        SetStartByte(cSprite, &CAIObjectType::m_nRace, nRace);
        UpdateHelp(CSCREENCREATECHAR_PANEL_RACE, 8, nHelp);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_RACE, cSprite);
    });
}

void CScreenCreateChar::OnClassChoice(BYTE nClass, LONG nHelp) {
    WithCreature([&](CGameSprite& cSprite) {
        // Drops a school picked earlier. Without this, class 1 would keep the old kit and its
        // toggle would not show as selected.
        SetKit(cSprite, CSCREENCREATECHAR_NO_KIT);
        SetStartByte(cSprite, &CAIObjectType::m_nClass, nClass);
        UpdateHelp(CSCREENCREATECHAR_PANEL_CLASS, 13, nHelp);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_CLASS, cSprite);
    });
}

void CScreenCreateChar::OnMultiClassChoice(BYTE nClass, LONG nHelp) {
    WithCreature([&](CGameSprite& cSprite) {
        SetKit(cSprite, CSCREENCREATECHAR_NO_KIT);
        // Race 6 has one school only, so a multi-class with a mage part gets kit 1024 without
        // asking. Class 7 ends with 1024, while class 9 keeps CSCREENCREATECHAR_NO_KIT. The kit is
        // cleared first, so a change from 7 to 9 removes it again.
        if (cSprite.m_startType.m_nRace == 6 && HasMagePart(nClass)) SetKit(cSprite, 1024);
        SetStartByte(cSprite, &CAIObjectType::m_nClass, nClass);
        UpdateHelp(CSCREENCREATECHAR_PANEL_MULTICLASS, 12, nHelp);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_MULTICLASS, cSprite);
    });
}

void CScreenCreateChar::OnSchoolChoice(WORD nSchool, LONG nHelp) {
    WithCreature([&](CGameSprite& cSprite) {
        // A school implies class 1, so this replaces any class or multi-class chosen before. The
        // kit must be written too, since UpdateMageSchoolPanel compares both.
        SetStartByte(cSprite, &CAIObjectType::m_nClass, 1);
        SetKit(cSprite, nSchool);
        UpdateHelp(CSCREENCREATECHAR_PANEL_SCHOOL, 11, nHelp);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_SCHOOL, cSprite);
    });
}

void CScreenCreateChar::OnAlignmentChoice(BYTE nAlignment, LONG nHelp) {
    WithCreature([&](CGameSprite& cSprite) {
        SetStartByte(cSprite, &CAIObjectType::m_nAlign, nAlignment);
        UpdateHelp(CSCREENCREATECHAR_PANEL_ALIGNMENT, 11, nHelp);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_ALIGNMENT, cSprite);
    });
}

void CScreenCreateChar::OnHatedRaceChoice(int nRow) {
    WithCreature([&](CGameSprite& cSprite) {
        // nRow counts from the top of the visible window, so the scroll position is added: row 2
        // with the top at 3 picks entry 5.
        const BYTE nRace = GetHatedRace(m_nTopHatedRace + nRow);
        // A row without a race behind it is ignored, which keeps the earlier choice instead of
        // clearing it.
        if (nRace == CSCREENCREATECHAR_NO_HATED_RACE) return;
        cSprite.BaseStat(CSCREENCREATECHAR_AT_HATED_RACE) = nRace;
        UpdateHelp(CSCREENCREATECHAR_PANEL_HATED_RACE, 8, GetHatedRaceHelpStrRef(nRace));
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_HATED_RACE, cSprite);
    });
}
