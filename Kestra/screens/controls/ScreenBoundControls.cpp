/*
 * Turns the control id of a help area into a text reference and shows that text, and lets a
 * picture button draw only when its picture has a name. A press goes from OnPress through
 * StrRefFor, which searches the table for the area's kind, and ends by replacing the string of a
 * text display in the same panel. A negative reference ends the press before anything changes.
 */
#include "screens/controls/ScreenBoundControls.h"

#include <set>
#include <utility>

#include "WinDebug.h"
#include "screens/VntScreen.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

struct SHelp {
    DWORD nID;
    LONG nStrRef;
};

const SHelp s_aCharacterSkill[] = {{5, 9600}, {6, 9599}, {7, 9597}, {8, 9598}};
const SHelp s_aCharGenSkill[] = {{21, 9600}, {22, 9599}, {23, 9597}, {24, 9598}};
const SHelp s_aCharGenAbility[] = {{30, 9582}, {31, 9584}, {32, 9583}, {33, 9585}, {34, 9586}, {35, 9587}};
// The fifteen proficiencies: the same texts in both screens, by position.
const LONG s_aProficiencyText[15] = {9591,  18323, 9596,  9595,  18324, 18325, 18326, 18327,
                                     18328, 18329, 9592,  18330, 18331, 9589,  9590};
// Position links these ids to s_aProficiencyText: 128 is the ninth entry and gives 18328, as 85
// does in the creation table.
const DWORD s_aCharacterProficiencyId[15] = {66, 67, 68, 69, 70, 71, 72, 73, 128, 130, 132, 134, 136, 138, 140};
const DWORD s_aCharGenProficiencyId[15] = {69, 70, 71, 72, 73, 74, 75, 76, 85, 86, 87, 88, 89, 90, 91};

template <size_t N>
LONG Find(const SHelp (&a)[N], DWORD nID) {
    for (const SHelp& h : a) {
        if (h.nID == nID) return h.nStrRef;
    }
    return -1;
}

// A proficiency the table lacks shows string 0.
LONG FindProficiency(const DWORD (&aIds)[15], DWORD nID) {
    for (int i = 0; i < 15; i++) {
        if (aIds[i] == nID) return s_aProficiencyText[i];
    }
    return 0;
}

}  // namespace

// A layout that places a help area at an id its table lacks costs a log
// line, never the program.
LONG CHelpAreaTables::StrRefFor(EKind eKind, DWORD nID) {
    // Stays -1 if eKind matches no case.
    LONG nStrRef = -1;
    switch (eKind) {
        case CHARACTER_SKILL:
            nStrRef = Find(s_aCharacterSkill, nID);
            break;
        case CHARGEN_SKILL:
            nStrRef = Find(s_aCharGenSkill, nID);
            break;
        case CHARGEN_ABILITY:
            nStrRef = Find(s_aCharGenAbility, nID);
            break;
        case CHARACTER_PROFICIENCY:
            nStrRef = FindProficiency(s_aCharacterProficiencyId, nID);
            break;
        case CHARGEN_PROFICIENCY:
            nStrRef = FindProficiency(s_aCharGenProficiencyId, nID);
            break;
    }
    if (nStrRef < 0) {
        static std::set<std::pair<int, DWORD>> s_logged;
        // The set lasts for the whole run and insert reports true for a new pair only, so a
        // repeated press on the same area adds no second log line.
        if (s_logged.insert({static_cast<int>(eKind), nID}).second) {
            PlatformLog("Help area of kind %d has no text for control id %u: skipped", static_cast<int>(eKind), nID);
        }
    }
    return nStrRef;
}

void CUIControlButtonHelpArea::OnPress(int /*x*/, int /*y*/) {
    const LONG nStrRef = CHelpAreaTables::StrRefFor(m_eKind, m_nID);
    if (nStrRef < 0) return;
    // Recorded before the display is looked up, so it changes even when the panel has no text
    // display at m_nDisplay. A press without a text leaves the former value.
    m_nShown = nStrRef;
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(m_pPanel->GetControl(m_nDisplay));
    if (pText == nullptr) return;
    pText->RemoveAll();
    pText->DisplayString(CString(), FetchString(nStrRef), pText->m_rgbLabelColor, pText->m_rgbTextColor);
}

BOOL CUIControlButtonPicture::NamesNoPicture(const CResRef& cPicture) {
    return cPicture.IsEmpty() || cPicture.IsEqualText("NONE");
}

BOOL CUIControlButtonPicture::Render(BOOL bForce) {
    if (NamesNoPicture(m_cPicture)) return FALSE;
    return DrawPicture(bForce);
}
