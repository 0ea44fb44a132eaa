/*
 * Turns clicks and key presses on the character creation layout into calls on the creation screen.
 * A handler fetches the screen through GetCreateCharScreen, passes nothing on when there is none,
 * and otherwise calls one of its operations. A choice toggle runs the base click and then its own
 * Choose, which looks up a value and a help string by control id in the tables below. Handlers
 * that open a pop-up themselves take the manager's UI lock first and the creature second, and that
 * order has to stay the same in them. The biography's clear button works on its own panel, without
 * the screen.
 */
#include "screens/controls/CreateCharControls.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCreateChar.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// A value of the run of ids from nFirst; 0 for an id outside.
template <class T, size_t N>
T ValueOf(DWORD nID, DWORD nFirst, const T (&aValues)[N]) {
    // The lower bound is tested before the unsigned subtraction, so an id below nFirst never
    // yields an index. With nFirst 2, id 5 reads entry 3, while id 1 gives 0. N comes from the
    // table passed in, so a help table shorter than its value table gives 0 instead of a read past
    // its end.
    return nID >= nFirst && nID - nFirst < N ? aValues[nID - nFirst] : T(0);
}

constexpr LONG STRREF_BACK = 12896;

// Indexed by the step button's id from 0. The order is that of the buttons, not of the string
// numbers: id 2 takes 11959 and id 3 takes 11958.
const LONG s_aStepCaptions[] = {11956, 11957, 11959, 11958, 11960, 17372, 11961, 11963};

// From here on entry 0 belongs to control id 2. The value, text and help tables of one choice run
// in parallel, so an entry added, removed or moved in one needs the same change in the others.
// Race button 5, for example, reads entry 3: race 6, text 7196, help 9553.
const BYTE s_aGenders[] = {1, 2};
const LONG s_aGenderHelp[] = {13083, 13084};
const BYTE s_aRaces[] = {1, 2, 3, 6, 5, 4};
const LONG s_aRaceTexts[] = {7193, 7194, 7197, 7196, 7195, 7182};
const LONG s_aRaceHelp[] = {9550, 9552, 9555, 9553, 9554, 9551};
const BYTE s_aClasses[] = {2, 12, 6, 3, 11, 1, 4, 5};
const LONG s_aClassHelp[] = {9556, 9557, 9558, 9559, 9560, 9563, 9561, 9562};
// Shares no value with s_aClasses, so a class number tells by itself which of the two lists it
// came from.
const BYTE s_aMultiClasses[] = {9, 8, 7, 13, 14, 15, 16, 18, 10, 17};
const LONG s_aMultiClassHelp[] = {9572, 9573, 9574, 9575, 9577, 9578, 9579, 9580, 9576, 9581};
// One bit per school, doubling from 64 at id 2 to 8192 at id 9. The values outgrow a byte from 256
// on, which is why the lookups use ValueOf<WORD>.
const WORD s_aSchools[] = {64, 128, 256, 512, 1024, 2048, 4096, 8192};
const LONG s_aSchoolHelp[] = {9564, 9565, 9566, 9567, 9568, 9569, 9570, 9571};
// The high digit runs through 1, 2, 3 within each group of three ids, and the low digit rises from
// group to group. Id 6 reads entry 4: alignment 0x22, text 7185, help 9608.
const BYTE s_aAlignments[] = {0x11, 0x21, 0x31, 0x12, 0x22, 0x32, 0x13, 0x23, 0x33};
const LONG s_aAlignmentTexts[] = {7186, 7183, 7189, 7188, 7185, 7191, 7187, 7184, 7190};
const LONG s_aAlignmentHelp[] = {9603, 9606, 9609, 9604, 9608, 9610, 9605, 9607, 9611};

}  // namespace

// Null when the game object does not exist, so callers have to test the result. The cast is
// unchecked: it relies on the slot KESTRA_SCREEN_CREATE_CHAR holding a CScreenCreateChar.
CScreenCreateChar* GetCreateCharScreen() {
    if (g_pKestraTalvik == nullptr) return nullptr;
    return static_cast<CScreenCreateChar*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR));
}

CUIControlButtonCharGen::CUIControlButtonCharGen(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nCaption)
    : CUIControlButton(pPanel, pRecord) {
    // Only -1 leaves the button without a caption. 0 is still looked up, and that is what a step
    // button with an id past the end of s_aStepCaptions asks for.
    if (nCaption != -1) SetText(FetchString(nCaption));
}

// ---------------------------------------------------------------------------
// Main panel

CUIControlButtonCharGenStep::CUIControlButtonCharGenStep(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, ValueOf<LONG>(pRecord->m_nID, 0, s_aStepCaptions)) {}

void CUIControlButtonCharGenStep::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnStepButtonClick();
}

CUIControlButtonCharGenAccept::CUIControlButtonCharGenAccept(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 11962) {}

void CUIControlButtonCharGenAccept::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnAcceptButtonClick();
}

// The button sits on a plain text face: it says what it does as well as
// telling it when hovered.
CUIControlButtonCharGenStepBack::CUIControlButtonCharGenStepBack(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, STRREF_BACK) {
    m_nToolTipStrRef = STRREF_BACK;
}

void CUIControlButtonCharGenStepBack::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnBackButtonClick();
}

CUIControlButtonCharGenImport::CUIControlButtonCharGenImport(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 13955) {}

// The least of the import: the list pop-up opens; reading the character
// files into it is the character file code's.
void CUIControlButtonCharGenImport::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCreateChar* p = GetCreateCharScreen();
    if (p == nullptr) return;
    // Held until the handler returns, so it covers the whole SummonPopup call. It is taken before
    // the creature, as in the other handlers that open a pop-up; taking the two in opposite orders
    // on two threads could deadlock.
    CSingleLock lock(p->GetManager()->GetUILock(), TRUE);
    p->WithCreature([p](CGameSprite& cSprite) { p->SummonPopup(CSCREENCREATECHAR_PANEL_IMPORT, cSprite); });
}

CUIControlButtonCharGenExit::CUIControlButtonCharGenExit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 13727) {}

void CUIControlButtonCharGenExit::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->CancelCreateChar();
}

CUIControlButtonCharGenDescription::CUIControlButtonCharGenDescription(CUIPanel* pPanel,
                                                                       const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 18003) {}

void CUIControlButtonCharGenDescription::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenCreateChar* p = GetCreateCharScreen();
    // The handler tests the enabled state itself, so a click that arrives while the button is
    // disabled opens nothing.
    if (p == nullptr || !m_bEnabled) return;
    CSingleLock lock(p->GetManager()->GetUILock(), TRUE);
    p->WithCreature([p](CGameSprite& cSprite) { p->SummonPopup(CSCREENCREATECHAR_PANEL_BIOGRAPHY, cSprite); });
}

// ---------------------------------------------------------------------------
// Pop-ups

CUIControlButtonCharGenDone::CUIControlButtonCharGenDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 11973) {}

// The button passes no panel id, so the screen has to know by itself which pop-up is being
// finished. The same holds for cancel.
void CUIControlButtonCharGenDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnDoneButtonClick();
}

CUIControlButtonCharGenCancel::CUIControlButtonCharGenCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 13727) {}

// Has the same caption string as the exit button, 13727, but ends just the pop-up and not the
// whole creation.
void CUIControlButtonCharGenCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnCancelPopup();
}

namespace {

// Shared by the two buttons that lay a further choice over the class panel. It takes the UI lock
// before the creature like the import button, but reaches the creature through WithCreatureShared.
void SummonOver(DWORD nPanel) {
    CScreenCreateChar* p = GetCreateCharScreen();
    if (p == nullptr) return;
    CSingleLock lock(p->GetManager()->GetUILock(), TRUE);
    p->WithCreatureShared([p, nPanel](CGameSprite& cSprite) { p->SummonPopup(nPanel, cSprite); });
}

}  // namespace

CUIControlButtonCharGenChooseMultiClass::CUIControlButtonCharGenChooseMultiClass(CUIPanel* pPanel,
                                                                                 const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 11993) {}

void CUIControlButtonCharGenChooseMultiClass::OnLButtonClick(int /*x*/, int /*y*/) {
    SummonOver(CSCREENCREATECHAR_PANEL_MULTICLASS);
}

CUIControlButtonCharGenChooseSchool::CUIControlButtonCharGenChooseSchool(CUIPanel* pPanel,
                                                                         const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 11994) {}

void CUIControlButtonCharGenChooseSchool::OnLButtonClick(int /*x*/, int /*y*/) {
    SummonOver(CSCREENCREATECHAR_PANEL_SCHOOL);
}

// ---------------------------------------------------------------------------
// Choice toggles

CUIControlButtonCharGenChoice::CUIControlButtonCharGenChoice(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    m_nSelectedFrame = 0;
}

void CUIControlButtonCharGenChoice::OnLButtonClick(int x, int y) {
    // The toggle's own handling comes first, so that the panel refresh Choose leads to works on
    // the state after the click and has the last word on it.
    CUIControlButtonToggle::OnLButtonClick(x, y);
    Choose();
}

// Id 2 gives 1 and id 3 gives 2. Any other id gives 0, which Choose would pass on untested
// together with help string 0.
BYTE CUIControlButtonCharGenGender::GetGender() const { return ValueOf<BYTE>(m_nID, 2, s_aGenders); }

void CUIControlButtonCharGenGender::Choose() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnGenderChoice(GetGender(), ValueOf<LONG>(m_nID, 2, s_aGenderHelp));
}

CUIControlButtonCharGenRace::CUIControlButtonCharGenRace(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGenChoice(pPanel, pRecord) {
    SetText(FetchString(ValueOf<LONG>(pRecord->m_nID, 2, s_aRaceTexts)));
}

BYTE CUIControlButtonCharGenRace::GetRace() const { return ValueOf<BYTE>(m_nID, 2, s_aRaces); }

void CUIControlButtonCharGenRace::Choose() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnRaceChoice(GetRace(), ValueOf<LONG>(m_nID, 2, s_aRaceHelp));
}

CUIControlButtonCharGenClass::CUIControlButtonCharGenClass(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGenChoice(pPanel, pRecord) {
    CString s;
    // The class name comes from the rule tables and not from a text table here. The "no kit" value
    // asks for the plain class.
    CRuleTables::GetClassDescription(ValueOf<BYTE>(pRecord->m_nID, 2, s_aClasses), CSCREENCREATECHAR_NO_KIT, 0, s);
    SetText(s);
}

BYTE CUIControlButtonCharGenClass::GetClass() const { return ValueOf<BYTE>(m_nID, 2, s_aClasses); }

void CUIControlButtonCharGenClass::Choose() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnClassChoice(GetClass(), ValueOf<LONG>(m_nID, 2, s_aClassHelp));
}

// Same id run as the plain class buttons but another table: id 2 is 9 here and 2 there. The
// constructor is inherited, so unlike those buttons no caption is set in this class.
BYTE CUIControlButtonCharGenMultiClass::GetClass() const { return ValueOf<BYTE>(m_nID, 2, s_aMultiClasses); }

void CUIControlButtonCharGenMultiClass::Choose() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) {
        p->OnMultiClassChoice(GetClass(), ValueOf<LONG>(m_nID, 2, s_aMultiClassHelp));
    }
}

CUIControlButtonCharGenSchool::CUIControlButtonCharGenSchool(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGenChoice(pPanel, pRecord) {
    CString s;
    // A school is described as a kit of class 1: its bit goes where the class buttons pass "no
    // kit". Id 4 asks for class 1 with 256.
    CRuleTables::GetClassDescription(1, ValueOf<WORD>(pRecord->m_nID, 2, s_aSchools), 0, s);
    SetText(s);
}

WORD CUIControlButtonCharGenSchool::GetSchool() const { return ValueOf<WORD>(m_nID, 2, s_aSchools); }

void CUIControlButtonCharGenSchool::Choose() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnSchoolChoice(GetSchool(), ValueOf<LONG>(m_nID, 2, s_aSchoolHelp));
}

CUIControlButtonCharGenAlignment::CUIControlButtonCharGenAlignment(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGenChoice(pPanel, pRecord) {
    SetText(FetchString(ValueOf<LONG>(pRecord->m_nID, 2, s_aAlignmentTexts)));
}

BYTE CUIControlButtonCharGenAlignment::GetAlignment() const { return ValueOf<BYTE>(m_nID, 2, s_aAlignments); }

void CUIControlButtonCharGenAlignment::Choose() {
    if (CScreenCreateChar* p = GetCreateCharScreen()) {
        p->OnAlignmentChoice(GetAlignment(), ValueOf<LONG>(m_nID, 2, s_aAlignmentHelp));
    }
}

void CUIControlButtonCharGenHatedRace::Choose() {
    // Passes the position of the visible row, not a race: id 2 is row 0 and id 7 is row 5. Which
    // race stands in that row is for the screen to work out. The cast comes before the subtraction
    // to keep the arithmetic signed.
    if (CScreenCreateChar* p = GetCreateCharScreen()) p->OnHatedRaceChoice(static_cast<int>(m_nID) - 2);
}

// ---------------------------------------------------------------------------
// The name field

CUIControlEditCharGenName::CUIControlEditCharGenName(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlEdit(pPanel, pRecord) {}

void CUIControlEditCharGenName::OnKeyDown(SHORT nKey) {
    // The base class handles the key first, so the refresh below sees the text as it is after the
    // key.
    CUIControlEdit::OnKeyDown(nKey);
    CScreenCreateChar* p = GetCreateCharScreen();
    if (p == nullptr) return;
    const DWORD nPanel = m_pPanel->m_nID;
    // A typed file name is no longer the listed file chosen.
    if (nPanel == CSCREENCREATECHAR_PANEL_EXPORT && m_nID == 7) p->OnExportCharacterSelected(-1);
    // Runs after every key, including those that leave the text as it was, and after the export
    // choice is dropped, so the refresh already sees no file chosen.
    p->WithCreatureShared([p, nPanel](CGameSprite& cSprite) { p->UpdatePopupPanel(nPanel, cSprite); });
}

// ---------------------------------------------------------------------------
// Biography

CUIControlButtonCharGenBiographyClear::CUIControlButtonCharGenBiographyClear(CUIPanel* pPanel,
                                                                             const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonCharGen(pPanel, pRecord, 18622) {}

void CUIControlButtonCharGenBiographyClear::OnLButtonClick(int /*x*/, int /*y*/) {
    if (!m_bEnabled || m_pPanel == nullptr) return;
    // Control 4 has to be the multi-line text field. The cast gives null both for a missing
    // control and for one of another kind, and the click then does nothing.
    CUIControlEditMultiLine* pEdit = dynamic_cast<CUIControlEditMultiLine*>(m_pPanel->GetControl(4));
    if (pEdit == nullptr) return;
    pEdit->DeleteText(-1, -1);
    // The keyboard goes to the field, since the click was on the button and typing should carry on
    // in the emptied text.
    if (m_pPanel->m_pManager != nullptr) m_pPanel->m_pManager->SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
}
