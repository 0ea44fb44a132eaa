/*
 * Ties the movies, load and save layouts to the screens that own them. A control holds no screen
 * pointer: each handler asks its manager for the current screen, casts it to the type it needs and
 * does nothing if the cast fails. Buttons that belong to a slot or an answer turn their id into an
 * index and hand it over, so the game logic stays in the screens. The picture buttons draw the
 * plain button first, then a screen shot or portrait for a list entry worked out at that moment
 * from the screen's scroll position or chosen slot.
 */
#include "screens/controls/SessionControls.h"

#include "screens/VntScreen.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenMovies.h"
#include "screens/VntScreenSave.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Slot buttons are numbered upward from these bases, so the slot is the id minus the base: load
// button 28 is slot 2, and so is delete button 32. The save layout's handlers use the same bases.
constexpr DWORD LOAD_SLOT_FIRST = 1;
constexpr DWORD LOAD_BUTTON_FIRST = 26;
constexpr DWORD DELETE_BUTTON_FIRST = 30;
constexpr LONG STRREF_LOAD = 15590;
constexpr LONG STRREF_SAVE = 15589;
constexpr LONG STRREF_DELETE = 13957;
constexpr LONG STRREF_CANCEL = 13727;

// The dynamic_cast gives null when the manager's screen is of another type, so callers must test
// the result before using it.
CScreenLoad* LoadScreenOf(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenLoad*>(pManager->m_pScreen) : nullptr;
}

CScreenSave* SaveScreenOf(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenSave*>(pManager->m_pScreen) : nullptr;
}

// Casts to the type that holds the shared slot list, not to the load or save screen itself, which
// lets one scroll bar class work for both.
CScreenSavedGames* SavedGamesScreenOf(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenSavedGames*>(pManager->m_pScreen) : nullptr;
}

// A page of no lines is the four visible slots.
int PageLines(SHORT nLines) { return nLines == 0 ? GAME_SLOTS : nLines; }

CScreenMovies* MoviesScreenOf(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenMovies*>(pManager->m_pScreen) : nullptr;
}

constexpr DWORD PORTRAIT_FIRST = 40;

// The list entry a picture button of a panel shows: the main panel's
// follow the visible slots, the save name pop-up's the chosen slot.
int PictureEntry(const CSaveGameSlotList& cList, const CUIControlBase& cButton, DWORD nMainPanel, int nSlot,
                 int nChosen) {
    // The panel decides, because the same button class sits on both panels. With the list's top at
    // 3, slot 2 of the main panel is entry 5; on another panel nSlot is ignored.
    return cButton.m_pPanel->m_nID == nMainPanel ? cList.m_nTopGameSlot + nSlot : nChosen;
}

// The plain button first; the picture over it.
BOOL RenderPicture(CUIControlButton& cButton, BOOL bPlain, const CSaveGameSlotList* pList, int nMember, int nEntry) {
    // If the button drew nothing, or there is no list to ask, its own answer goes back unchanged.
    // This test also makes a placeholder entry of -1 harmless when the screen is null.
    if (!bPlain || pList == nullptr) return bPlain;
    const RECT rButton = cButton.GetScreenRect();
    // A negative member asks for the slot's screen shot; 0 and up is the portrait of that member.
    if (nMember < 0) {
        pList->RenderScreenShot(nEntry, rButton, cButton.m_rClip);
    } else {
        pList->RenderPortrait(nMember, nEntry, rButton, cButton.m_rClip);
    }
    return TRUE;
}

}  // namespace

// The knob's offset and range go to the screen as they are; turning them into a top slot is done
// there.
void CUIControlScrollBarGameSlots::OnKnobMoved() {
    if (CScreenSavedGames* p = SavedGamesScreenOf(this)) p->ScrollGameSlotsToKnob(m_nKnobOffset, m_nKnobRange);
}

// Asks for one slot less without applying a bound here: with the top at 0 the screen is asked for
// -1.
void CUIControlScrollBarGameSlots::OnScrollUp() {
    if (CScreenSavedGames* p = SavedGamesScreenOf(this)) p->ScrollGameSlots(p->m_nTopGameSlot - 1);
}

void CUIControlScrollBarGameSlots::OnScrollDown() {
    if (CScreenSavedGames* p = SavedGamesScreenOf(this)) p->ScrollGameSlots(p->m_nTopGameSlot + 1);
}

// With the top at 6 and nLines 0, PageLines gives 4 and the list is asked to start at 2.
void CUIControlScrollBarGameSlots::OnPageUp(SHORT nLines) {
    if (CScreenSavedGames* p = SavedGamesScreenOf(this)) p->ScrollGameSlots(p->m_nTopGameSlot - PageLines(nLines));
}

void CUIControlScrollBarGameSlots::OnPageDown(SHORT nLines) {
    if (CScreenSavedGames* p = SavedGamesScreenOf(this)) p->ScrollGameSlots(p->m_nTopGameSlot + PageLines(nLines));
}

BOOL CUIControlButtonLoadSlot::Render(BOOL bForce) {
    const BOOL bPlain = CUIControlButton::Render(bForce);
    CScreenLoad* pScreen = LoadScreenOf(this);
    const int nSlot = static_cast<int>(m_nID - LOAD_SLOT_FIRST);
    // The entry is read from the scroll position at each draw, so after scrolling the same button
    // shows another game. With the top at 4, button 3 is slot 2 and shows entry 6.
    return RenderPicture(*this, bPlain, pScreen, -1, pScreen != nullptr ? pScreen->m_nTopGameSlot + nSlot : -1);
}

BOOL CUIControlButtonLoadPortrait::Render(BOOL bForce) {
    const BOOL bPlain = CUIControlButton::Render(bForce);
    CScreenLoad* pScreen = LoadScreenOf(this);
    // Six portraits belong to each slot: id 53 gives index 13, which is member 1 (13 % 6) of slot
    // 2 (13 / 6).
    const int nIndex = static_cast<int>(m_nID - PORTRAIT_FIRST);
    return RenderPicture(*this, bPlain, pScreen, nIndex % 6,
                         pScreen != nullptr ? pScreen->m_nTopGameSlot + nIndex / 6 : -1);
}

BOOL CUIControlButtonSaveSlot::Render(BOOL bForce) {
    const BOOL bPlain = CUIControlButton::Render(bForce);
    CScreenSave* pScreen = SaveScreenOf(this);
    // The screen is dereferenced for its chosen slot below, so unlike the load buttons this one
    // has to leave before calling RenderPicture.
    if (pScreen == nullptr) return bPlain;
    const int nEntry = PictureEntry(*pScreen, *this, CSCREENSAVE_PANEL_MAIN, static_cast<int>(m_nID - LOAD_SLOT_FIRST),
                                    pScreen->m_nSelectedGameSlot);
    return RenderPicture(*this, bPlain, pScreen, -1, nEntry);
}

BOOL CUIControlButtonSavePortrait::Render(BOOL bForce) {
    const BOOL bPlain = CUIControlButton::Render(bForce);
    CScreenSave* pScreen = SaveScreenOf(this);
    if (pScreen == nullptr) return bPlain;
    const int nIndex = static_cast<int>(m_nID - PORTRAIT_FIRST);
    // In the name pop-up the member still comes from the id, while the entry is the chosen slot's.
    const int nEntry =
        PictureEntry(*pScreen, *this, CSCREENSAVE_PANEL_MAIN, nIndex / 6, pScreen->m_nSelectedGameSlot);
    return RenderPicture(*this, bPlain, pScreen, nIndex % 6, nEntry);
}

void CUIControlTextDisplayMoviesList::OnItemSelected(LONG nMarker) {
    if (CScreenMovies* pScreen = MoviesScreenOf(this)) pScreen->SelectMovie(static_cast<int>(nMarker));
}

// The label is looked up once, when the button is built; the other labelled buttons here do the
// same.
CUIControlButtonMoviesPlay::CUIControlButtonMoviesPlay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(17318));
}

void CUIControlButtonMoviesPlay::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenMovies* pScreen = MoviesScreenOf(this)) pScreen->PlaySelectedMovie();
}

CUIControlButtonMoviesCredits::CUIControlButtonMoviesCredits(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(15591));
}

void CUIControlButtonMoviesCredits::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenMovies* pScreen = MoviesScreenOf(this)) pScreen->PlayCredits();
}

CUIControlButtonMoviesDone::CUIControlButtonMoviesDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(11973));
}

void CUIControlButtonMoviesDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenMovies* pScreen = MoviesScreenOf(this)) pScreen->OnDone();
}

// Passes the visible slot, without adding m_nTopGameSlot as Render does: a double click on button
// 3 passes 2 wherever the list stands.
void CUIControlButtonLoadSlot::OnLButtonDoubleClick(int /*x*/, int /*y*/) {
    if (CScreenLoad* pScreen = LoadScreenOf(this)) pScreen->LoadGame(static_cast<int>(m_nID - LOAD_SLOT_FIRST));
}

CUIControlButtonLoadLoad::CUIControlButtonLoadLoad(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_LOAD));
}

void CUIControlButtonLoadLoad::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenLoad* pScreen = LoadScreenOf(this)) pScreen->LoadGame(static_cast<int>(m_nID - LOAD_BUTTON_FIRST));
}

CUIControlButtonLoadDelete::CUIControlButtonLoadDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_DELETE));
}

void CUIControlButtonLoadDelete::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenLoad* pScreen = LoadScreenOf(this)) {
        pScreen->OnDeleteButtonClick(static_cast<int>(m_nID - DELETE_BUTTON_FIRST));
    }
}

CUIControlButtonLoadCancel::CUIControlButtonLoadCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_CANCEL));
}

void CUIControlButtonLoadCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenLoad* pScreen = LoadScreenOf(this)) pScreen->OnCancelButtonClick();
}

void CUIControlButtonLoadPopup::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenLoad* pScreen = LoadScreenOf(this);
    if (pScreen == nullptr) return;
    // The lock is held from reading the top pop-up until it is closed or answered, so both steps
    // act on the same pop-up. It is released on either way out.
    CSingleLock lock(pScreen->m_cUIManager.GetUILock(), TRUE);
    if (pScreen->GetTopPopup() == CSCREENLOAD_PANEL_NOTICE) {
        pScreen->ClosePopup();
        return;
    }
    // Answers count from 0 and button ids from 1, so button 1 gives answer 0.
    pScreen->OnErrorButtonClick(static_cast<int>(m_nID) - 1);
}

// ---------------------------------------------------------------------------
// "GUISAVE"

void CUIControlButtonSaveSlot::OnLButtonDoubleClick(int /*x*/, int /*y*/) {
    CScreenSave* pScreen = SaveScreenOf(this);
    // The name pop-up uses this class too, and there the id does not stand for a slot of the list,
    // so the panel is checked first.
    if (pScreen != nullptr && m_pPanel->m_nID == CSCREENSAVE_PANEL_MAIN) {
        pScreen->OnSaveButtonClick(static_cast<int>(m_nID - LOAD_SLOT_FIRST));
    }
}

CUIControlButtonSaveSave::CUIControlButtonSaveSave(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_SAVE));
}

void CUIControlButtonSaveSave::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSave* pScreen = SaveScreenOf(this)) pScreen->OnSaveButtonClick(static_cast<int>(m_nID - LOAD_BUTTON_FIRST));
}

CUIControlButtonSaveDelete::CUIControlButtonSaveDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_DELETE));
}

void CUIControlButtonSaveDelete::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSave* pScreen = SaveScreenOf(this)) {
        pScreen->OnDeleteButtonClick(static_cast<int>(m_nID - DELETE_BUTTON_FIRST));
    }
}

CUIControlButtonSaveCancel::CUIControlButtonSaveCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_CANCEL));
}

void CUIControlButtonSaveCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSave* pScreen = SaveScreenOf(this)) pScreen->OnCancelButtonClick();
}

void CUIControlButtonSaveNameAccept::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSave* pScreen = SaveScreenOf(this)) pScreen->OnDonePopup();
}

CUIControlButtonSaveNameCancel::CUIControlButtonSaveNameCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(STRREF_CANCEL));
}

void CUIControlButtonSaveNameCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSave* pScreen = SaveScreenOf(this)) pScreen->OnCancelPopup();
}

// As on the load screen, the answer is the id less 1, but here there is no separate case for a
// notice.
void CUIControlButtonSavePopup::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenSave* pScreen = SaveScreenOf(this)) pScreen->OnErrorButtonClick(static_cast<int>(m_nID) - 1);
}
