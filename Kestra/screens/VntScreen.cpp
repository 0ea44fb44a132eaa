/*
 * Holds the behaviour the game's screens share: switching, the mouse wheel, portraits, the side
 * bar, text output and the placing of panels. Side-bar choices and their keys meet in
 * SelectSideBarScreen, which prepares the target and passes it to SelectScreen; there the old
 * screen closes down and typed text moves to the new one. Work on a party member runs as a
 * callback inside WithMember, which pairs taking the creature with giving it back. Helpers mostly
 * look up the game and the cursor afresh and do nothing without them, while several panel lookups
 * assert that their controls exist.
 */
#include "screens/VntScreen.h"

#include <cstdarg>

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "game/VntKeymap.h"
#include "screens/VntScreenCharacter.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenMap.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/VntScreenOptions.h"
#include "screens/VntScreenPriestSpell.h"
#include "screens/VntScreenSinglePlayer.h"
#include "screens/VntScreenWizSpell.h"
#include "screens/VntScreenWorld.h"
#include "sound/TkSound.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

CString FetchString(LONG nStrRef) {
    CString sText;
    // A failed fetch may have left something in sText, so it is emptied: callers get either the
    // text or an empty string.
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->FetchText(nStrRef, sText)) sText.Empty();
    return sText;
}

CString FetchVoicedString(LONG nStrRef, int nChannel, CGameArea* pArea, const POINT* pAt) {
    STR_RES cRes;
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nStrRef), cRes)) {
        return CString();
    }
    // A text without a sound name is simply returned. Otherwise the sound starts here as a side
    // effect, at pAt when a point is given and without a position when it is null.
    if (!cRes.cSound.m_resWave.GetResRef().IsEmpty()) {
        // cRes goes out of scope on return. A one-shot voice is allowed to outlive it, but a
        // looping sound is not, as it would have no end once its object is gone.
        if (!cRes.cSound.IsLooping()) cRes.cSound.SetKeepPlayingOnDestroy(TRUE);
        cRes.cSound.SetChannel(nChannel, pArea);
        if (pAt != nullptr) {
            cRes.cSound.PlayAtPosition(pAt->x, pAt->y, 0, FALSE);
        } else {
            cRes.cSound.Play(FALSE);
        }
    }
    return cRes.szText;
}

CKestraScreen::CKestraScreen()
    : m_pWheelScrollBar(nullptr),
      m_pWheelUpButton(nullptr),
      m_pWheelDownButton(nullptr) {}

CKestraScreen::~CKestraScreen() {}

static CVntCursor* Cursor() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_pCursor : nullptr; }

// Without a game the party counts as empty, so the checks below treat any slot from 0 up as out of
// range.
static int PartySize() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_nCharacters : 0;
}

void CKestraScreen::SetViewport(const RECT* pRect) {
    if (pRect == nullptr) return;
    m_cUIManager.SetViewportRect(*pRect);
}

void CKestraScreen::InvalidateScreen() { m_cUIManager.InvalidateRect(nullptr); }

// ---------------------------------------------------------------------------
// Switching screens

void CKestraScreen::SelectScreen(CTalvikScreen* pScreen) {
    // Null when no screen is active or the active one is not a CKestraScreen. The leaving steps
    // are then skipped, but the switch itself still happens.
    CKestraScreen* pActive =
        g_pTalvik != nullptr ? dynamic_cast<CKestraScreen*>(g_pTalvik->GetActiveScreen()) : nullptr;
    if (pActive != nullptr) pActive->m_cUIManager.ClearToolTip(CVNTGAME_CURSOR_NORMAL);
    if (Cursor() != nullptr) Cursor()->SetCursor(0, FALSE);
    CString sText;
    int nState = 0;
    if (pActive != nullptr) {
        // The text is saved before the popups close and the screen is left, while the entry it is
        // read from is still there.
        pActive->SaveTextEntry(sText, nState);
        pActive->ClosePopups();
        pActive->OnLeaveScreen();
    }
    // The switch waits for the frame being drawn, which holds the screen lock
    // and goes on to take the active screen's panels: a click's or a key's
    // handler that switches holding them would wait for the frame while the
    // frame waits for it. They are let go for the switch and taken again as
    // often as they were held.
    CCriticalSection* pPanels = pActive != nullptr ? pActive->GetManager()->GetUILock() : nullptr;
    const unsigned nPanelLevels = pPanels != nullptr ? pPanels->UnlockAllHeld() : 0;
    CTalvikScreen::SelectScreen(pScreen);
    // Runs only for a count above zero, which also implies that pPanels is not null. The lock is
    // the old screen's, and the callers up the stack expect to hold it as deeply as before.
    if (nPanelLevels > 0) pPanels->RelockHeld(nPanelLevels);
    CKestraScreen* pNext = dynamic_cast<CKestraScreen*>(pScreen);
    // Comes after the switch, so the new screen is already in place when it receives the text.
    // With nothing saved it is given an empty string and state 0.
    if (pNext != nullptr) pNext->RestoreTextEntry(sText, nState);
}

// The base version has nothing to hand over and resets both outputs. A screen with a text entry
// overrides it.
void CKestraScreen::SaveTextEntry(CString& sText, int& nState) {
    sText.Empty();
    nState = 0;
}

// ---------------------------------------------------------------------------
// The mouse wheel

BOOL CKestraScreen::CheckMouseWheel() { return m_pWheelScrollBar != nullptr || m_pWheelUpButton != nullptr; }

// A control on an inactive panel is hidden even if its own flag is set. One without a panel goes
// by its own flag alone.
static BOOL IsShown(CUIControlBase* pControl) {
    return pControl->m_bActive && (pControl->m_pPanel == nullptr || pControl->m_pPanel->m_bActive);
}

void CKestraScreen::OnMouseWheel(BOOL bUp, int nNotches, int nScrollLines, WORD /*wKeyFlags*/) {
    // A setting of zero lines turns the wheel off, for the buttons as well as for the scroll bar.
    if (nScrollLines == 0) return;
    if (m_pWheelScrollBar != nullptr) {
        // A hidden scroll bar swallows the turn: the buttons are not tried.
        if (!IsShown(m_pWheelScrollBar)) return;
        // One scroll per notch, each of nScrollLines: two notches at three lines make two calls of
        // three lines.
        for (int i = 0; i < nNotches; i++) {
            if (bUp) {
                m_pWheelScrollBar->ScrollUp(nScrollLines);
            } else {
                m_pWheelScrollBar->ScrollDown(nScrollLines);
            }
        }
        return;
    }
    if (m_pWheelUpButton == nullptr || m_pWheelDownButton == nullptr) return;
    CUIControlButtonAutoRepeat* pButton = bUp ? m_pWheelUpButton : m_pWheelDownButton;
    if (!IsShown(pButton)) return;
    // The buttons repeat twice per notch and ignore the number of lines, so three notches give six
    // repeats.
    for (int i = 0; i < nNotches * 2; i++) pButton->OnRepeat();
}

// ---------------------------------------------------------------------------
// Party members and portraits

int CKestraScreen::GetSelectedCharacter() {
    // The party may have shrunk since the slot was chosen, so the stored value is corrected on
    // reading: with four members, slot 4 becomes 0. With an empty party the result is 0 or a
    // negative value, and neither names a member.
    if (m_nSelectedCharacter >= PartySize()) m_nSelectedCharacter = 0;
    return m_nSelectedCharacter;
}

int CKestraScreen::GetPickedCharacter() {
    // A picked character that is gone becomes -1, meaning none, instead of falling back to the
    // first member as the selection does.
    if (m_nPickedCharacter >= PartySize()) m_nPickedCharacter = -1;
    return m_nPickedCharacter;
}

void CKestraScreen::SelectCharacter(int nSlot) {
    int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    // With -1 there was no earlier selection, so no portrait has to be redrawn.
    if (nPrevious == -1) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS);
    if (pPanel == nullptr) return;
    // Portrait controls carry the same numbers as the party slots.
    CUIControlBase* pPortrait = pPanel->GetControl(static_cast<DWORD>(nPrevious));
    if (pPortrait != nullptr) pPortrait->InvalidateRect();
}

void CKestraScreen::UpdateCursorShape() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || Cursor() == nullptr) return;
    int nCursor = pGame->m_nCurrentCursor;
    // The normal cursor is shown as 0; other values go to the cursor unchanged.
    Cursor()->SetCursor(nCursor == CVNTGAME_CURSOR_NORMAL ? 0 : nCursor, FALSE);
}

void CKestraScreen::UpdatePortraits(DWORD nPanel) {
    int nParty = PartySize();
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        // With a party of four, portraits 0 to 3 are switched on and the remaining slots off, so a
        // shrinking party also clears the portraits it no longer needs.
        EnableControl(nPanel, static_cast<DWORD>(nSlot), nSlot < nParty);
    }
}

void CKestraScreen::EnableControl(DWORD nPanel, DWORD nControl, BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    // A screen without this panel is accepted, but a panel that lacks the control is treated as a
    // programming error.
    if (pPanel == nullptr) return;
    CUIControlBase* pControl = pPanel->GetControl(nControl);
    TK_ASSERT(pControl != nullptr);
    pControl->SetActive(bEnable);
    pControl->SetInactiveRender(bEnable);
}

void CKestraScreen::OnCharacterChanged(LONG nCharacterId) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    int nPortrait = pGame->GetCharacterPortraitNum(nCharacterId);
    // A negative number means the creature has no portrait in the party, so there is nothing to
    // refresh.
    if (nPortrait < 0) return;
    // The world screen keeps its portraits in a panel of its own, so the panel to refresh depends
    // on which screen is active.
    BOOL bWorld = g_pKestraTalvik->GetActiveScreen() == CScreenWorld::Get();
    pGame->UpdatePortrait(nPortrait, bWorld ? KESTRASCREEN_PANEL_WORLD_PORTRAITS : KESTRASCREEN_PANEL_PORTRAITS);
}

// ---------------------------------------------------------------------------
// The side bar

// The screen each side-bar button opens; button 8 depends on the connection.
static CKestraScreen* SideBarScreen(int nButton) {
    // The order is that of the buttons' control numbers, which UpdateSideBarButtonsOf and
    // HandleKeymapAction rely on as well. Moving an entry changes what a button and its key open.
    static const int s_aPlaces[8] = {KESTRA_SCREEN_WORLD,        KESTRA_SCREEN_MAP,       KESTRA_SCREEN_JOURNAL,
                                     KESTRA_SCREEN_INVENTORY,    KESTRA_SCREEN_CHARACTER, KESTRA_SCREEN_WIZ_SPELL,
                                     KESTRA_SCREEN_PRIEST_SPELL, KESTRA_SCREEN_OPTIONS};
    if (g_pKestraTalvik == nullptr) return nullptr;
    if (nButton >= 0 && nButton < 8) return static_cast<CKestraScreen*>(g_pKestraTalvik->GetScreen(s_aPlaces[nButton]));
    if (nButton == 8) {
        BOOL bNoNetwork = !NetworkGame();
        return static_cast<CKestraScreen*>(g_pKestraTalvik->GetScreen(bNoNetwork ? KESTRA_SCREEN_SINGLEPLAYER : KESTRA_SCREEN_MULTIPLAYER));
    }
    return nullptr;
}

void CKestraScreen::UpdateSideBarButtons() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_SIDEBAR);
    TK_ASSERT(pPanel != nullptr);
    UpdateSideBarButtonsOf(pPanel);
}

// Expects a panel whose controls 0 to 7 are toggle buttons and which has a control 8.
void CKestraScreen::UpdateSideBarButtonsOf(CUIPanel* pPanel) {
    CTalvikScreen* pActive = g_pTalvik->GetActiveScreen();
    for (int nButton = 0; nButton < 8; nButton++) {
        CUIControlButtonToggle* pButton =
            dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(static_cast<DWORD>(nButton)));
        TK_ASSERT(pButton != nullptr);
        // Exactly the button whose screen is active appears pressed. On a screen that none of the
        // eight opens, they are all released.
        pButton->SetSelected(SideBarScreen(nButton) == pActive);
    }
    CUIControlBase* pButton = pPanel->GetControl(8);
    TK_ASSERT(pButton != nullptr);
    // Button 8 leads to the party's session screen, so it is shown only while a session is open.
    BOOL bSession = SessionOpen();
    pButton->SetActive(bSession);
    pButton->SetInactiveRender(bSession);
}

BOOL CKestraScreen::WithSelectedMember(BOOL bDeny, const std::function<void(CGameSprite&)>& fn) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    return WithMember(pGame->GetPortraitCharacterId(GetSelectedCharacter()), bDeny, fn);
}

// Returns TRUE only if fn was called. bDeny asks for exclusive access, which a callback that
// changes the creature needs; otherwise access is shared. The reference is valid only during the
// callback and must not be kept.
BOOL CKestraScreen::WithMember(LONG nId, BOOL bDeny, const std::function<void(CGameSprite&)>& fn) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    BYTE nResult;
    // SHARED and DENIED mean that someone else holds the creature for the moment, so the request
    // is repeated until it is granted or fails for another reason.
    do {
        nResult = bDeny ? pGame->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject)
                        : pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    // Nothing was obtained on this path, so nothing may be released.
    if (nResult != CGameObjectArray::SUCCESS) return FALSE;
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite != nullptr) fn(*pSprite);
    // The release must match the kind of access taken, and it also runs when the object turned out
    // not to be a creature and fn was skipped.
    if (bDeny) {
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    } else {
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    return pSprite != nullptr;
}

void CKestraScreen::SelectSideBarScreen(int nButton) {
    CKestraScreen* pTarget = SideBarScreen(nButton);
    if (pTarget == nullptr) return;
    CKestraScreen* pActive = dynamic_cast<CKestraScreen*>(g_pTalvik->GetActiveScreen());
    // Choosing the screen already shown does nothing, so none of the preparation below disturbs
    // it.
    if (pTarget == pActive) return;
    // Read from the old screen before the switch, so the same party member stays selected on the
    // next one.
    int nSelected = pActive != nullptr ? pActive->GetSelectedCharacter() : 0;
    if (nButton == 2) {
        LONG nChapter = Game() != nullptr ? Game()->GetCurrentChapter() : 0;
        // The chapter is limited to the ones the journal has: -1 opens chapter 0, and anything
        // past the end opens the last one.
        if (nChapter < 0) nChapter = 0;
        if (nChapter > CSCREENJOURNAL_CHAPTERS - 1) nChapter = CSCREENJOURNAL_CHAPTERS - 1;
        static_cast<CScreenJournal*>(pTarget)->m_nChapter = nChapter;
    }
    // Buttons 1 to 7 pass the selected member on. The world, button 0, and the session screen,
    // button 8, do not take it over.
    if (nButton >= 1 && nButton <= 7) pTarget->SelectCharacter(nSelected);
    if (nButton == 8) {
        // SideBarScreen returns either of two classes for button 8, and the cast finds out which.
        // Both get the same mode and status text before they are shown.
        if (CScreenSinglePlayer* pSingle = dynamic_cast<CScreenSinglePlayer*>(pTarget)) {
            pSingle->m_nPartyMode = 2;
            pSingle->UpdateStatusText(2);
        } else if (CScreenMultiPlayer* pMulti = dynamic_cast<CScreenMultiPlayer*>(pTarget)) {
            pMulti->m_nPartyMode = 2;
            pMulti->UpdateStatusText(2);
        }
    }
    if (pActive != nullptr) {
        pActive->SelectScreen(pTarget);
    } else {
        SelectScreen(pTarget);
    }
    // Must follow the switch, since the inventory is told that it has been entered.
    if (nButton == 3) static_cast<CScreenInventory*>(pTarget)->OnEnteredFromSideBar();
}

// Returns TRUE when the key is bound to one of these actions, even if the screen it names is
// already open. FALSE leaves the key to the caller.
BOOL CKestraScreen::HandleKeymapAction(BYTE nKeyCode) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    switch (pGame->FindKeymapAction(nKeyCode)) {
        case CVNTKEYMAP_RETURN_TO_GAME:
            SelectSideBarScreen(0);
            return TRUE;
        case CVNTKEYMAP_MAP:
            SelectSideBarScreen(1);
            return TRUE;
        case CVNTKEYMAP_JOURNAL:
            SelectSideBarScreen(2);
            return TRUE;
        case CVNTKEYMAP_INVENTORY:
            SelectSideBarScreen(3);
            return TRUE;
        case CVNTKEYMAP_CHARACTER_RECORD:
            SelectSideBarScreen(4);
            return TRUE;
        case CVNTKEYMAP_WIZARD_SPELLS:
            SelectSideBarScreen(5);
            return TRUE;
        case CVNTKEYMAP_PRIEST_SPELLS:
            SelectSideBarScreen(6);
            return TRUE;
        case CVNTKEYMAP_OPTIONS:
            SelectSideBarScreen(7);
            return TRUE;
        case CVNTKEYMAP_CHARACTER_ARBITRATION:
            SelectSideBarScreen(8);
            return TRUE;
        case CVNTKEYMAP_REST:
            OnRestButtonClick();
            return TRUE;
        default:
            return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Texts, labels and sounds

namespace {

void AddTextAreaLine(CUIControlTextDisplay* pText, const CString& sText) {
    // The line is shown without a speaker's name, in the text area's own colours.
    pText->DisplayString(CString(), sText, pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
}

}  // namespace

void CKestraScreen::TextAreaPrintf(CUIControlTextDisplay* pText, const char* szFormat, ...) {
    TK_ASSERT(pText != nullptr);
    CString sText;
    va_list args;
    va_start(args, szFormat);
    sText.FormatV(szFormat, args);
    va_end(args);
    AddTextAreaLine(pText, sText);
}

// The text is added as it stands. Use this instead of TextAreaPrintf for text that may contain
// percent signs, which would be read there as format directives.
void CKestraScreen::TextAreaLine(CUIControlTextDisplay* pText, LPCSTR szText) {
    TK_ASSERT(pText != nullptr);
    AddTextAreaLine(pText, CString(szText));
}

void CKestraScreen::LabelPrintf(CUIPanel* pPanel, DWORD nControl, const char* szFormat, ...) {
    TK_ASSERT(pPanel != nullptr);
    CUIControlLabel* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nControl));
    TK_ASSERT(pLabel != nullptr);
    CString sText;
    va_list args;
    va_start(args, szFormat);
    sText.FormatV(szFormat, args);
    va_end(args);
    pLabel->SetText(sText);
}

void CKestraScreen::SetLabelColor(CUIPanel* pPanel, DWORD nControl, BOOL bUseColor, DWORD rgbColor) {
    TK_ASSERT(pPanel != nullptr);
    CUIControlLabel* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nControl));
    TK_ASSERT(pLabel != nullptr);
    // Without a colour of its own the label goes back to white, so passing FALSE undoes an earlier
    // colour.
    pLabel->SetForegroundColor(bUseColor ? rgbColor : 0xFFFFFF);
}

// ---------------------------------------------------------------------------
// Screens of panels

void CKestraScreen::LoadCentredLayout(const CResRef& cName) {
    BOOL bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    m_cUIManager.Load(this, cName, bDoubleSize);
    POINT ptOrigin;
    if (bDoubleSize) {
        // The layout measures 640 by 480, doubled to 1280 by 960, and half of that is taken from
        // the middle of the screen. At 1920 by 1080 the doubled origin is 320, 60; at 1024 by 768
        // the plain one is 192, 144.
        ptOrigin.x = g_nScreenWidth / 2 - 640;
        ptOrigin.y = g_nScreenHeight / 2 - 480;
    } else {
        ptOrigin.x = (g_nScreenWidth - 640) / 2;
        ptOrigin.y = (g_nScreenHeight - 480) / 2;
    }
    // The shift comes before the border panels are added, so those keep their own coordinates and
    // are not moved along with the layout.
    m_cUIManager.ShiftPanels(ptOrigin);
    if (g_pKestraTalvik == nullptr) return;
    for (const UI_PANEL_INFO& cBorder : g_pKestraTalvik->m_borderPanels) m_cUIManager.AddPanel(&cBorder);
}

void CKestraScreen::SetPointerPressed(BOOL bPressed) {
    if (Cursor() != nullptr) Cursor()->m_bPressed = bPressed;
}

BOOL CKestraScreen::PauseOnFocusChange(BOOL bActivating, BYTE nHosts) {
    // The focus-change flag stays set from the loss of the focus until its
    // return has been handled; the application's active flag tells the two
    // apart. A screen that takes over in between is a change of screen: in
    // the background it keeps the pause for the focus's return.
    if (g_pKestraTalvik == nullptr || !g_bDeactivated) return FALSE;
    // Both sides are reduced to true or false before the comparison. A call for the return of the
    // focus is ignored while the application is still in the background, and a call for its loss
    // while it is active.
    if ((g_pKestraTalvik->m_bAppActive != 0) != (bActivating != FALSE)) return FALSE;
    const CNetwork& cNetwork = *Network();
    // Only the host of an open session pauses or resumes here.
    if (!SessionOpen() || !Hosting()) return FALSE;
    const BOOL bServed = nHosts == KESTRASCREEN_FOCUS_PAUSE_NETWORK ? !PlaysAlone()
                                                                    : cNetwork.m_idLocalPlayer != 0;
    CScreenWorld* pWorld = CScreenWorld::Get();
    if (!bServed || pWorld == nullptr) return FALSE;
    if (bActivating) {
        // Only a pause that was set here when the focus was lost is undone; one the player had set
        // stays.
        if (!pWorld->m_bPausedOnDeactivate) return FALSE;
        // Cleared before the next test, so the mark does not survive if the game was resumed in
        // the meantime and there is nothing to undo.
        pWorld->m_bPausedOnDeactivate = 0;
        if (!pWorld->m_bPaused) return FALSE;
    } else if (pWorld->m_bPaused) {
        return FALSE;
    }
    const BOOL bWasPaused = pWorld->m_bPaused;
    pWorld->TogglePauseGame(0, 1, 0);
    // The world may refuse (a dialog, a synchronised wait): then there is
    // nothing of ours to undo later.
    if (!bActivating) pWorld->m_bPausedOnDeactivate = pWorld->m_bPaused ? 1 : 0;
    // TRUE only if the pause really changed; a refused toggle gives FALSE.
    return pWorld->m_bPaused != bWasPaused;
}

void CKestraScreen::RenderPanels() {
    // The order matters: the cursor is updated after the panels so that it lies over them, and the
    // flip shows the finished frame last.
    m_cUIManager.Render();
    if (Cursor() != nullptr) Cursor()->CursorUpdate(m_pVidMode);
    if (m_pVidMode != nullptr) m_pVidMode->Flip(TRUE);
}

// The sound object goes at once; its buffer plays on to its end in the mixer.
void CKestraScreenDoor::PlayGuiSound(const CResRef& cSound) {
    // An empty name stands for no sound, so callers need not test for it.
    if (cSound.IsEmpty()) return;
    CSound cGuiSound(cSound, 0, 0, FALSE, CSOUND_DEFAULT_PRIORITY);
    cGuiSound.SetKeepPlayingOnDestroy(TRUE);
    cGuiSound.SetChannel(KESTRASCREEN_CHANNEL_INTERFACE, nullptr);
    cGuiSound.Play(FALSE);
}
