/*
 * Runs the in-game options menu as a stack of pop-up panels over one main panel. A menu click or a
 * rest request may open a settings panel, after a copy of the game options goes on a backup list,
 * or go through ShowMessage, which records a state, a text and button labels before its panel
 * shows. Done, Cancel and the message buttons act on the top panel: the recorded state decides
 * what an answer does, while a settings panel either drops its backup or has it copied back. For
 * settings panels the stack and the backup list must therefore grow and shrink together. An answer
 * that loads, saves, rests or quits is carried out after its question has closed.
 */
#include "screens/VntScreenOptions.h"

#include <cstdio>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/GameOptions.h"
#include "game/SavePictures.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenSave.h"
#include "screens/VntScreenWorld.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

constexpr DWORD LABEL_VERSION = 0x1000000B;
constexpr DWORD BUTTON_LOAD = 5;
constexpr DWORD BUTTON_SAVE = 6;
// Control 3 of a message panel is its text; the buttons use ids 0 to 2, so the two cannot collide.
constexpr DWORD TEXT_MESSAGE = 3;

constexpr LONG STRREF_DONE = 11973;
constexpr LONG STRREF_CANCEL = 13727;
constexpr LONG STRREF_QUIT = 15417;
constexpr LONG STRREF_SAVE = 15589;
constexpr LONG STRREF_LOAD = 15590;
constexpr LONG STRREF_QUIT_NO_SAVE = 16516;
constexpr LONG STRREF_QUIT_SAVE = 16456;
constexpr LONG STRREF_QUIT_UNCHANGED = 19532;
constexpr LONG STRREF_LOAD_QUESTION = 19531;
constexpr LONG STRREF_REST_QUESTION = 15358;
constexpr LONG STRREF_REST = 17199;
constexpr LONG STRREF_REST_HEAL = 11596;

// The panels that start hidden, in the order they are hidden.
const DWORD s_aHiddenPanels[] = {3, 4, 5, 6, 7, 12, 8, 9, 10, 50};
// Panel ids are passed on as DWORD, so -5 is looked up as 0xFFFFFFFB. The casts at the use keep
// the same bits.
const LONG s_aBorderPanels[] = {-5, -4, -3, -2};

// These are the panels that go with an entry on the backup list. Done and Cancel ignore an id that
// is neither here nor in IsMessagePanel, and that includes the -1 of an empty stack.
BOOL IsSettingsPanel(LONG nId) {
    return nId == CSCREENOPTIONS_PANEL_GRAPHICS || nId == CSCREENOPTIONS_PANEL_SOUND ||
           nId == CSCREENOPTIONS_PANEL_GAMEPLAY || nId == CSCREENOPTIONS_PANEL_FEEDBACK ||
           nId == CSCREENOPTIONS_PANEL_AUTOPAUSE || nId == CSCREENOPTIONS_PANEL_CHARSOUNDS;
}

// These panels are filled from m_strErrorText and m_strErrorButtonText, and Cancel closes them
// without touching the options. A new message panel also needs its button count in
// ResetErrorPanel.
BOOL IsMessagePanel(LONG nId) {
    return nId == CSCREENOPTIONS_PANEL_MESSAGE1 || nId == CSCREENOPTIONS_PANEL_MESSAGE2 ||
           nId == CSCREENOPTIONS_PANEL_MESSAGE3 || nId == CSCREENOPTIONS_PANEL_REST;
}

}  // namespace

// The 10 given to each list is its allocation block size, not a limit on entries. Text references
// start at -1, meaning none has been set yet.
CScreenOptions::CScreenOptions()
    : m_aKeyFlags{},
      m_lPopupStack(10),
      m_strErrorText(-1),
      m_nErrorState(0),
      m_nNumErrorButtons(0),
      m_strErrorButtonText{-1, -1, -1},
      m_lOptionsBackups(10),
      m_cDisplaySnapshot(),
      m_bCtrlState(0) {
    FillWatchedKeys(m_aKeys, StandardKeyDelay);
    SelectVideoMode(0);
}

// The backup list holds bare pointers to copies it owns, so each must be deleted here. The pop-up
// stack only borrows panels of the loaded layout and deletes nothing.
CScreenOptions::~CScreenOptions() {
    while (!m_lOptionsBackups.IsEmpty()) delete static_cast<CGameOptions*>(m_lOptionsBackups.RemoveHead());
}

// ---------------------------------------------------------------------------
// Life cycle

void CScreenOptions::OnGameStarted() {
    // The stack points at panels of the old layout, so it is emptied before Unload; otherwise
    // GetTopPopup could return a panel that no longer exists.
    m_lPopupStack.RemoveAll();
    while (!m_lOptionsBackups.IsEmpty()) delete static_cast<CGameOptions*>(m_lOptionsBackups.RemoveHead());
    if (m_cUIManager.m_bLoaded) m_cUIManager.Unload();
    LoadCentredLayout(CResRef("GUIOPT"));
    m_nSelectedCharacter = 0;
    m_pWheelScrollBar = nullptr;
    // With no layout there are no panels to hide. OnActivated tests the same flag, so the screen
    // can still be entered in that state.
    if (!m_cUIManager.m_bLoaded) return;
    for (DWORD nPanel : s_aHiddenPanels) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetActive(FALSE);
    }
}

// Pop-ups still open are dropped without Cancel: their backups are deleted, not copied back, since
// the options they belong to go with the game.
void CScreenOptions::OnGameEnded() {
    m_lPopupStack.RemoveAll();
    while (!m_lOptionsBackups.IsEmpty()) delete static_cast<CGameOptions*>(m_lOptionsBackups.RemoveHead());
    m_cUIManager.Unload();
}

void CScreenOptions::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    CVntGame* pGame = Game();
    // Without a layout the fonts and panels are left alone, but the key map is still read again.
    if (!m_cUIManager.m_bLoaded) {
        if (pGame != nullptr) pGame->LoadKeymap();
        return;
    }
    m_fontVirazo.SetResRef(CResRef("VIRAZO"), FALSE, TRUE);
    m_fontStoneSmall.SetResRef(CResRef("STONESML"), FALSE, TRUE);
    m_fontVirazo.RegisterFont3d();
    m_fontStoneSmall.RegisterFont3d();
    // The screen can be left and entered again with a pop-up open. Passing FALSE for bFirst
    // refreshes that panel without resetting the graphics choices the player has made but not yet
    // committed.
    if (CUIPanel* pTop = GetTopPopup()) {
        UpdatePopupPanel(pTop->m_nID, FALSE);
    } else {
        UpdateMainPanel();
    }
    UpdateCursorShape();
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    m_cUIManager.InvalidateRect(nullptr);
    if (pGame != nullptr) pGame->LoadKeymap();
    PlatformLog("Options screen: shown");
}

void CScreenOptions::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    // This balances the RegisterFont3d calls of OnActivated; a font added to one of the two
    // methods belongs in the other as well.
    m_fontVirazo.UnregisterFont3d();
    m_fontStoneSmall.UnregisterFont3d();
    m_cUIManager.ReleaseCapture();
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->SaveOptions();
}

// ---------------------------------------------------------------------------
// Input

void CScreenOptions::OnKeyDown(SHORT nKeysFlags) {
    // The count indexes m_aKeyFlags, which has CSCREENOPTIONS_KEYS entries, so a larger count is
    // cut to that size.
    if (nKeysFlags > CSCREENOPTIONS_KEYS) nKeysFlags = CSCREENOPTIONS_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aKeyFlags[i];
        // The panels get each key first, and a key they use goes no further.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        // Read again for each key, because an earlier key of the same batch may have closed a
        // pop-up. With one pop-up open, Escape followed by '2' cancels it and then selects slot 1.
        const BOOL bPopup = !m_lPopupStack.IsEmpty();
        switch (nKey) {
            case VK_TAB:
                m_cUIManager.ForceToolTip();
                break;
            case VK_RETURN:
                if (bPopup) OnDoneButtonClick();
                break;
            // Escape backs out one step at a time: it cancels the top pop-up, and only with none
            // open does it return to the world screen.
            case VK_ESCAPE:
                if (bPopup) {
                    OnCancelButtonClick();
                } else if (CScreenWorld::Get() != nullptr) {
                    SelectScreen(CScreenWorld::Get());
                }
                break;
            case VK_SNAPSHOT:
                if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
                break;
            default:
                // Digits map to slots from zero, so '1' is slot 0 and '6' is slot 5. While a
                // pop-up is open they do nothing, and they never reach the key map.
                if (nKey >= '1' && nKey <= '6') {
                    if (!bPopup) SelectCharacter(nKey - '1');
                } else if (!bPopup) {
                    HandleKeymapAction(nKey);
                }
                break;
        }
    }
}

void CScreenOptions::UpdateScreen() {
    if (CScreenWorld::Get() != nullptr) CScreenWorld::Get()->AsynchronousUpdate(FALSE);
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

void CScreenOptions::RenderScreen() {
    // The game's synchronous update comes before the panels are drawn, so they show the state
    // after it.
    if (Game() != nullptr) Game()->SynchronousUpdate();
    RenderPanels();
}

// ---------------------------------------------------------------------------
// The main panel

CString CScreenOptions::FormatVersion(const CString& sProductVersion, const CString& sBuildStamp) {
    // The zeros stand for whatever sscanf cannot read, since it stops at the first mismatch: "2,
    // 5" gives "v2.50 (stamp)" and an empty text gives "v0.00 (stamp)".
    int a = 0;
    int b = 0;
    int c = 0;
    // A version text that is not three numbers shows what could be read.
    std::sscanf(static_cast<LPCSTR>(sProductVersion), "%d, %d, %d", &a, &b, &c);
    CString sText;
    sText.Format("v%d.%d%d (%s)", a, b, c, static_cast<LPCSTR>(sBuildStamp));
    return sText;
}

void CScreenOptions::UpdateMainPanel() {
    CUIPanel* pMain = m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_MAIN);
    if (pMain == nullptr) return;
    // Outside a session the two buttons keep the state they have; this method does not enable
    // them.
    if (SessionOpen()) {
        for (DWORD nButton : {BUTTON_LOAD, BUTTON_SAVE}) {
            if (auto* p = dynamic_cast<CUIControlButton*>(pMain->GetControl(nButton))) p->SetEnabled(Hosting());
        }
    }
    if (pMain->GetControl(LABEL_VERSION) != nullptr) {
        LabelPrintf(pMain, LABEL_VERSION, "%s",
                    static_cast<LPCSTR>(FormatVersion(g_sProductVersion, g_sBuildStamp)));
    }
}

// A slot outside 0 to m_nCharacters - 1 leaves the selection as it was. With four characters, key
// '5' asks for slot 4 and is ignored.
void CScreenOptions::SelectCharacter(int nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->m_nCharacters) return;
    const int nPrevious = m_nSelectedCharacter;
    m_nSelectedCharacter = nSlot;
    UpdateCursorShape();
    UpdateMainPanel();
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(KESTRASCREEN_PANEL_PORTRAITS)) {
        // Portrait controls are numbered by slot. Both the old and the new one are redrawn, or the
        // old one would keep its selection mark.
        for (int n : {nPrevious, nSlot}) {
            if (CUIControlBase* p = pPanel->GetControl(static_cast<DWORD>(n))) p->InvalidateRect();
        }
    }
}

void CScreenOptions::OnMenuButtonClick(DWORD nButton) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // ShowMessage and PopupPanel take this lock again further down on the same thread, so it has
    // to be a lock that its holder can take more than once.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_cUIManager.ReleaseCapture();
    switch (nButton) {
        case BUTTON_LOAD:
            ShowMessage(STATE_LOAD, CSCREENOPTIONS_PANEL_MESSAGE2, STRREF_LOAD_QUESTION, {STRREF_LOAD, STRREF_CANCEL});
            break;
        case BUTTON_SAVE: {
            // CanSaveGame fills in the text that tells why saving is refused, and that text
            // becomes the message.
            LONG nReason = -1;
            if (!pGame->CanSaveGame(nReason, 0, 0)) {
                ShowMessage(STATE_SAVE_REFUSED, CSCREENOPTIONS_PANEL_MESSAGE1, nReason, {STRREF_DONE});
                break;
            }
            // The pictures are asked for before the switch to the save screen, as the quit
            // question does too; keep that order.
            if (PlaysAlone()) RequestSavePictures();
            OpenSaveScreen(CScreenSave::MODE_SAVE);
            break;
        }
        case 7:
            // The copy is taken before the panel opens, because its controls write into the live
            // options. Cancel can only restore what was saved here.
            PushOptions(pGame->m_cOptions);
            PopupPanel(CSCREENOPTIONS_PANEL_GRAPHICS);
            break;
        case 8:
            PushOptions(pGame->m_cOptions);
            PopupPanel(CSCREENOPTIONS_PANEL_SOUND);
            break;
        case 9:
            PushOptions(pGame->m_cOptions);
            PopupPanel(CSCREENOPTIONS_PANEL_GAMEPLAY);
            break;
        case 10: {
            LONG nReason = -1;
            // If no game time has passed since the last save, there is nothing to offer a save
            // for. Saved at 5000 and still at 5000, the player gets the plain quit question; at
            // 5001 the choice depends on CanSaveGame.
            if (pGame->m_nSaveGameTime >= pGame->m_worldTime.m_gameTime) {
                ShowMessage(STATE_QUIT_UNCHANGED, CSCREENOPTIONS_PANEL_MESSAGE2, STRREF_QUIT_UNCHANGED,
                            {STRREF_QUIT, STRREF_CANCEL});
            } else if (pGame->CanSaveGame(nReason, 0, 0)) {
                ShowMessage(STATE_QUIT_SAVE, CSCREENOPTIONS_PANEL_MESSAGE3, STRREF_QUIT_SAVE,
                            {STRREF_SAVE, STRREF_QUIT, STRREF_CANCEL});
            } else {
                ShowMessage(STATE_QUIT_NO_SAVE, CSCREENOPTIONS_PANEL_MESSAGE2, STRREF_QUIT_NO_SAVE,
                            {STRREF_QUIT, STRREF_CANCEL});
            }
            break;
        }
        case 11:
            SelectSideBarScreen(0);
            break;
        default:
            break;
    }
}

void CScreenOptions::OnRestButtonClick() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    LONG nReason = -1;
    if (pGame->CanRestParty(nReason, FALSE, FALSE)) {
        // The order of the labels fixes the button numbers that OnErrorButtonClick tests: 0 rests,
        // 1 rests until healed, 2 cancels.
        ShowMessage(STATE_REST, CSCREENOPTIONS_PANEL_REST, STRREF_REST_QUESTION,
                    {STRREF_REST, STRREF_REST_HEAL, STRREF_CANCEL});
    } else {
        ShowMessage(STATE_REST_REFUSED, CSCREENOPTIONS_PANEL_MESSAGE1, nReason, {STRREF_DONE});
    }
}

// ---------------------------------------------------------------------------
// Pop-ups

CUIPanel* CScreenOptions::GetTopPopup() {
    return m_lPopupStack.IsEmpty() ? nullptr : static_cast<CUIPanel*>(m_lPopupStack.GetTail());
}

// Gives -1 for an empty stack, which matches no pop-up id, so callers can compare without a
// separate test.
LONG CScreenOptions::GetTopPopupId() {
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? static_cast<LONG>(pTop->m_nID) : -1;
}

void CScreenOptions::ShowPopupPanel(DWORD nPanel, BOOL bShow) {
    if (ShowPopupOver(m_cUIManager.GetPanel(nPanel), bShow, CSCREENOPTIONS_PANEL_MAIN)) PlayGuiSound(g_cSoundPopupShow);
}

void CScreenOptions::EnablePanel(DWORD nPanel, BOOL bEnable) {
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetEnabled(bEnable);
}

// Called with FALSE when the first pop-up opens and with TRUE when the last one closes, so the
// hide sound marks the return to the main panel, not each closed pop-up.
void CScreenOptions::EnableMainPanel(BOOL bEnable) {
    if (bEnable) PlayGuiSound(g_cSoundPopupHide);
    for (DWORD nPanel : {static_cast<DWORD>(CSCREENOPTIONS_PANEL_MAIN), 0u, 1u}) EnablePanel(nPanel, bEnable);
    const BOOL bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    // Border panels are switched only when the logical width is not 640. A double-size screen 1280
    // wide counts as 640 and is skipped, while 1024 at normal size is not.
    if ((bDoubleSize ? g_nScreenWidth / 2 : g_nScreenWidth) != 640) {
        for (LONG nBorder : s_aBorderPanels) EnablePanel(static_cast<DWORD>(nBorder), bEnable);
    }
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
}

void CScreenOptions::PopupPanel(DWORD nPanel) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        // The layout is data: a missing pop-up is refused, not fatal.
        PlatformLog("Options screen: the layout has no pop-up panel %u", static_cast<unsigned>(nPanel));
        // The caller has already pushed a backup for a settings panel. With no panel to close
        // later, it is dropped here, or the next Cancel would find the wrong copy on top.
        if (IsSettingsPanel(static_cast<LONG>(nPanel))) PopOptions(nullptr);
        return;
    }
    // A control in the panel about to be disabled must not keep the mouse capture.
    m_cUIManager.ReleaseCapture();
    // Only the panel directly below is disabled. With panel 9 opened over panel 8, closing 9
    // brings back 8, and the main panel stays disabled until 8 closes too.
    if (CUIPanel* pTop = GetTopPopup()) {
        pTop->SetEnabled(FALSE);
    } else {
        EnableMainPanel(FALSE);
    }
    m_lPopupStack.AddTail(pPanel);
    // Texts and labels are set before the panel shows. The update after it passes TRUE, which
    // marks a fresh opening and lets the graphics panel take its starting values.
    ResetPopupPanel(nPanel);
    ShowPopupPanel(nPanel, TRUE);
    EnablePanel(nPanel, TRUE);
    UpdatePopupPanel(nPanel, TRUE);
    PlatformLog("Options screen: pop-up %u shown", static_cast<unsigned>(nPanel));
}

// Takes only the panel off. The settings backup is the caller's business and has to be popped
// separately, as Done and Cancel do.
void CScreenOptions::ClosePopupPanel() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_lPopupStack.IsEmpty()) return;
    m_cUIManager.ReleaseCapture();
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPopupStack.RemoveTail());
    ShowPopupPanel(pPanel->m_nID, FALSE);
    if (CUIPanel* pTop = GetTopPopup()) {
        ShowPopupPanel(pTop->m_nID, TRUE);
        pTop->SetEnabled(TRUE);
        UpdatePopupPanel(pTop->m_nID, FALSE);
        return;
    }
    EnableMainPanel(TRUE);
    UpdateMainPanel();
}

void CScreenOptions::ResetPopupPanel(DWORD nPanel) {
    if (IsMessagePanel(static_cast<LONG>(nPanel))) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) ResetErrorPanel(pPanel);
    } else if (const SOptionsPanel* pSettings = FindSettingsPanel(nPanel)) {
        DisplayHelpText(nPanel, pSettings->m_nText, pSettings->m_nIntro);
    }
}

void CScreenOptions::ResetErrorPanel(CUIPanel* pPanel) {
    const DWORD nId = pPanel->m_nID;
    // The rest panel falls into the last case and has three buttons, like the third message panel.
    m_nNumErrorButtons = nId == CSCREENOPTIONS_PANEL_MESSAGE1 ? 1 : nId == CSCREENOPTIONS_PANEL_MESSAGE2 ? 2 : 3;
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(TEXT_MESSAGE))) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(m_strErrorText)));
    }
    // Only the labels this panel uses are read. After a three-button question, a one-button
    // message sets label 0 and leaves two old labels in the array, which this loop does not reach.
    for (int n = 0; n < m_nNumErrorButtons; n++) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(n)))) {
            pButton->SetText(FetchString(m_strErrorButtonText[n]));
        }
    }
}

void CScreenOptions::SetErrorButtonText(int nButton, LONG nStrRef) {
    TK_ASSERT(0 <= nButton && nButton < CSCREENOPTIONS_ERROR_BUTTONS);
    m_strErrorButtonText[nButton] = nStrRef;
}

LONG CScreenOptions::GetErrorButtonText(int nButton) {
    TK_ASSERT(0 <= nButton && nButton < CSCREENOPTIONS_ERROR_BUTTONS);
    return m_strErrorButtonText[nButton];
}

// The fields are filled before PopupPanel, because ResetErrorPanel reads them while the panel
// opens. There is one set for the whole screen, so a second message would take over the state of
// the first. At most CSCREENOPTIONS_ERROR_BUTTONS labels may be given.
void CScreenOptions::ShowMessage(int nState, DWORD nPanel, LONG nText, std::initializer_list<LONG> lButtons) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nErrorState = nState;
    m_strErrorText = nText;
    int n = 0;
    for (LONG nButton : lButtons) SetErrorButtonText(n++, nButton);
    PopupPanel(nPanel);
}

void CScreenOptions::OnDoneButtonClick() {
    const LONG nTop = GetTopPopupId();
    // Done, or Enter, counts as the first button here, so on the load question it loads and on the
    // rest question it rests.
    if (nTop == CSCREENOPTIONS_PANEL_MESSAGE1 || nTop == CSCREENOPTIONS_PANEL_MESSAGE2 ||
        nTop == CSCREENOPTIONS_PANEL_REST) {
        OnErrorButtonClick(0);
        return;
    }
    // Enter never picks one of the quit question's three answers.
    if (nTop == CSCREENOPTIONS_PANEL_MESSAGE3 || !IsSettingsPanel(nTop)) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The graphics panel's held choices take effect only now, while the panel is still open.
    if (nTop == CSCREENOPTIONS_PANEL_GRAPHICS) ApplyGraphicsSettings();
    // The live options already hold the new values, so accepting them just means discarding the
    // backup.
    PopOptions(nullptr);
    ClosePopupPanel();
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->SaveOptions();
}

void CScreenOptions::OnCancelButtonClick() {
    const LONG nTop = GetTopPopupId();
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (IsMessagePanel(nTop)) {
        ClosePopupPanel();
        return;
    }
    if (!IsSettingsPanel(nTop)) return;
    CVntGame* pGame = Game();
    // The copy goes back before the panel closes, so a panel below is refreshed from the restored
    // values. Without a game the copy is simply deleted.
    PopOptions(pGame != nullptr ? &pGame->m_cOptions : nullptr);
    ClosePopupPanel();
}

// The loop ends because each Cancel takes one panel off the stack, so whatever is pushed there
// must be a message or settings panel.
void CScreenOptions::ClosePopups() {
    while (!m_lPopupStack.IsEmpty()) OnCancelButtonClick();
}

void CScreenOptions::OnErrorButtonClick(int nButton) {
    CVntGame* pGame = Game();
    {
        // The inner block releases this lock before the answer is carried out, since that may
        // change screens or destroy the game. m_nErrorState outlives the pop-up and is read
        // afterwards.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        ClosePopupPanel();
    }
    switch (m_nErrorState) {
        case STATE_QUIT_NO_SAVE:
        case STATE_QUIT_UNCHANGED:
            if (nButton == 0) QuitGame();
            break;
        case STATE_QUIT_SAVE:
            if (nButton == 0) {
                if (PlaysAlone()) RequestSavePictures();
                OpenSaveScreen(CScreenSave::MODE_SAVE_AND_QUIT);
            } else if (nButton == 1) {
                QuitGame();
            }
            break;
        case STATE_LOAD:
            if (nButton == 0) OpenLoadScreen();
            break;
        case STATE_REST:
            // Button 2 is Cancel, and the pop-up is already closed.
            if (pGame == nullptr || nButton > 1) break;
            // The flag is raised only around the RestParty call, so an ordinary rest later does
            // not inherit it.
            g_bRestUntilHealed = nButton == 1;
            pGame->RestParty(255, TRUE, FALSE);
            g_bRestUntilHealed = FALSE;
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Settings backups

void CScreenOptions::PushOptions(const CGameOptions& cOptions) { m_lOptionsBackups.AddTail(new CGameOptions(cOptions)); }

// Removes the newest copy and deletes it in every case; a null pOptions means the changes stay. An
// empty list is left alone and writes nothing.
void CScreenOptions::PopOptions(CGameOptions* pOptions) {
    if (m_lOptionsBackups.IsEmpty()) return;
    CGameOptions* pCopy = static_cast<CGameOptions*>(m_lOptionsBackups.RemoveTail());
    if (pOptions != nullptr) *pOptions = *pCopy;
    delete pCopy;
}

// ---------------------------------------------------------------------------
// Leaving the game

void CScreenOptions::QuitGame() {
    if (g_pKestraTalvik == nullptr) return;
    CVntGame* pGame = Game();
    PlatformLog("Options screen: the game ends; back to the connection screen");
    // The screen changes first and DestroyGame comes last, so this screen is no longer the chosen
    // one when the game goes.
    SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
    CNetwork& cNetwork = *Network();
    if (SessionOpen()) {
        auto* pConnection = static_cast<CScreenConnection*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
        if (!PlaysAlone() && pConnection != nullptr) pConnection->ShowSessionEndMessage();
        cNetwork.CloseSession(TRUE);
        // Cleared after CloseSession, so that a mark left by this deliberate close does not
        // remain.
        MessageLayer()->m_bSessionClosed = 0;
    }
    if (pGame != nullptr) pGame->DestroyGame(TRUE, FALSE);
}

void CScreenOptions::OpenLoadScreen() {
    if (g_pKestraTalvik == nullptr) return;
    auto* pLoad = static_cast<CScreenLoad*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD));
    if (pLoad != nullptr) pLoad->StartLoadInPlay(TRUE);
}

void CScreenOptions::OpenSaveScreen(int nMode) {
    if (g_pKestraTalvik == nullptr) return;
    auto* pSave = static_cast<CScreenSave*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_SAVE));
    if (pSave == nullptr) return;
    // The mode is set before the screen is selected, so the save screen already knows when it
    // appears whether it must quit afterwards.
    pSave->StartSave(nMode);
    SelectScreen(pSave);
}

void CScreenOptions::RequestSavePictures() {
    if (Game() != nullptr) CSavePictures::Request(*Game());
}
