/*
 * Carries clicks, presses and typed chat lines from the party formation controls to the
 * single-player or multiplayer party screen. Unlike the options controls, these fetch their screen
 * from the application by a fixed screen id, not through their manager. Controls that exist once
 * per slot derive the slot from their control id, mostly by subtracting the first id of their run.
 * The ready button and the chat field go past the screen, to the game's multiplayer settings and
 * to the message layer. Handlers that open a pop-up directly take the interface lock here; the
 * others call the screen without taking it.
 */
#include "screens/controls/PartyControls.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "screens/CharacterLook.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/VntScreenSinglePlayer.h"
#include "screens/controls/CharacterLookControls.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// The application's single-player party screen, which every control of
// "GUISP" acts on.
CScreenSinglePlayer* SinglePlayer() {
    // The cast is not checked at run time, so the screen kept under this id must really be a
    // CScreenSinglePlayer.
    CScreenSinglePlayer* pSinglePlayer =
        g_pKestraTalvik != nullptr
            ? static_cast<CScreenSinglePlayer*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_SINGLEPLAYER))
            : nullptr;
    TK_ASSERT_MSG(pSinglePlayer != nullptr, "pSinglePlayer != NULL");
    return pSinglePlayer;
}

// The application's multiplayer party screen, which every control of
// "GUIMP" acts on.
CScreenMultiPlayer* MultiPlayer() {
    // As with the single-player screen, the id alone vouches for the type: what is kept under it
    // must be a CScreenMultiPlayer.
    CScreenMultiPlayer* pMultiPlayer =
        g_pKestraTalvik != nullptr
            ? static_cast<CScreenMultiPlayer*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MULTIPLAYER))
            : nullptr;
    TK_ASSERT_MSG(pMultiPlayer != nullptr, "pMultiPlayer != NULL");
    return pMultiPlayer;
}

// The result points into the game object, so it is valid no longer than the game itself and is
// fetched anew for each click. Null when there is no game.
CMultiplayerSettings* Settings() {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pSettings != NULL");
    return pGame != nullptr ? &pGame->m_cMultiplayerSettings : nullptr;
}

}  // namespace

CUIControlButtonPartyCaption::CUIControlButtonPartyCaption(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord,
                                                           LONG nCaption)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(nCaption));
}

void CUIControlButtonPartyPortrait::SetPortrait(const CResRef& cPortrait) {
    // The comparison ignores case, so a name that differs just in its letters' case keeps the
    // stored one and asks for no redraw. This lets a caller set the portrait repeatedly at little
    // cost.
    if (m_cPortrait.GetResRefString().CompareNoCase(cPortrait.GetResRefString()) == 0) return;
    m_cPortrait = cPortrait;
    InvalidateRect();
}

BOOL CUIControlButtonPartyPortrait::Render(BOOL bForce) {
    // The button is drawn first, because it would otherwise cover the portrait. When the base
    // reports that it drew nothing, the portrait is left alone too.
    if (!CUIControlButton::Render(bForce)) return FALSE;
    CUIManager* pManager = GetManager();
    // Without a manager the portrait is placed at normal size.
    const int nScale = pManager != nullptr && pManager->m_bDoubleSize ? 2 : 1;
    const RECT rButton = GetScreenRect();
    // The far corner is reckoned from the inset corner, not from the button's. For a button at
    // (100, 50) the place is (104, 54) to (143, 115); at double size it is (108, 58) to (186,
    // 180).
    RECT rPlace = {rButton.left + 4 * nScale, rButton.top + 4 * nScale, 0, 0};
    rPlace.right = rPlace.left + 39 * nScale;
    rPlace.bottom = rPlace.top + 61 * nScale;
    // A missing picture, or one of a depth other than 8 or 24 bits, shows
    // the small stand-in.
    RenderPortraitPicture(*this, m_cPortrait, CCharacterLook::SMALL_DEFAULT, FALSE, &rPlace);
    return TRUE;
}

void CUIControlButtonSinglePlayerPortrait::OnLButtonClick(int /*x*/, int /*y*/) {
    // The portrait ids run in slot order, so the third portrait, PORTRAIT0 + 2, gives slot 2. The
    // slot is right only while the layout keeps these ids consecutive.
    SinglePlayer()->ShowCharacterSheet(static_cast<int>(m_nID) - CSCREENPARTY_CONTROL_PORTRAIT0);
}

void CUIControlButtonSinglePlayerCharacter::OnLButtonClick(int /*x*/, int /*y*/) {
    // Same reckoning as for the portrait, but from the first id of the character buttons.
    SinglePlayer()->OnCharacterButtonClick(static_cast<int>(m_nID) - CSCREENPARTY_CONTROL_CHARACTER0);
}

// The start leaves the screen; it takes the screen's lock itself where it
// needs it.
void CUIControlButtonSinglePlayerDone::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->StartGame(); }

void CUIControlButtonSinglePlayerPermissions::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenSinglePlayer* p = SinglePlayer();
    // Held until the handler returns, so the pop-up is opened entirely under the interface lock.
    CSingleLock lock(p->GetManager()->GetUILock(), TRUE);
    p->OpenPopup(CSCREENPARTY_PANEL_PERMISSIONS);
}

void CUIControlButtonSinglePlayerExit::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->OnLeaveButtonClick(); }

void CUIControlButtonSinglePlayerArbitration::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnReformPartyButtonClick();
}

void CUIControlButtonSinglePlayerCreate::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->OnCreateButtonClick(); }

void CUIControlButtonSinglePlayerDelete::OnLButtonClick(int /*x*/, int /*y*/) { SinglePlayer()->OnDeleteButtonClick(); }

void CUIControlButtonSinglePlayerCharacterCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnCancelPopup();
}

void CUIControlButtonSinglePlayerPopup::OnLButtonClick(int /*x*/, int /*y*/) {
    // The pop-up's buttons count from 1 in the layout and from 0 for the screen: button 1 is
    // passed as 0, button 2 as 1.
    SinglePlayer()->OnErrorButtonClick(static_cast<int>(m_nID) - 1);
}

void CUIControlButtonSinglePlayerCharacterDone::OnLButtonClick(int /*x*/, int /*y*/) {
    SinglePlayer()->OnDonePopup();
}

// ---------------------------------------------------------------------------
// "GUIMP"

CUIControlButtonPartyReady::CUIControlButtonPartyReady(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButtonToggle(pPanel, pRecord) {
    // The normal frame and the not-selected frame are both 1, so the box looks empty whichever of
    // the two is used for an unticked slot.
    m_nSelectedFrame = 0;
    m_nNotSelectedFrame = 1;
    m_nNormalFrame = 1;
    m_nPressedFrame = 2;
    m_nDisabledFrame = 3;
}

// Does not call the toggle's own click handler: the new state goes into the settings, and nothing
// here changes the button's look. The control id is the slot number itself, without an offset.
void CUIControlButtonMultiPlayerReady::OnLButtonClick(int /*x*/, int /*y*/) {
    CMultiplayerSettings* pSettings = Settings();
    if (pSettings == nullptr) return;
    const int nSlot = static_cast<int>(m_nID);
    // The opposite of what the settings hold, not of what the button shows, so a button that lags
    // behind cannot turn the click around.
    const BYTE bReady = pSettings->GetCharacterReady(nSlot) ? 0 : 1;
    pSettings->SetCharacterReady(nSlot, bReady, TRUE);
    PlatformLog("Multiplayer party screen: slot %d is %s", nSlot, bReady ? "ready" : "not ready");
}

void CUIControlButtonMultiPlayerPortrait::OnLButtonClick(int /*x*/, int /*y*/) {
    MultiPlayer()->ShowCharacterSheet(static_cast<int>(m_nID) - CSCREENPARTY_CONTROL_PORTRAIT0);
}

void CUIControlButtonMultiPlayerPlayer::OnLButtonClick(int /*x*/, int /*y*/) {
    // The id counts from the first player button: PLAYER0 gives 0 and PLAYER0 + 5 gives 5.
    MultiPlayer()->OnPlayerButtonClick(static_cast<int>(m_nID) - CSCREENMULTIPLAYER_CONTROL_PLAYER0);
}

void CUIControlButtonMultiPlayerCharacter::OnLButtonClick(int /*x*/, int /*y*/) {
    MultiPlayer()->OnCharacterButtonClick(static_cast<int>(m_nID) - CSCREENPARTY_CONTROL_CHARACTER0);
}

void CUIControlEditMultiPlayerChat::OnEditReturn(const CString& sText) {
    // An empty line is not sent, but the field is still cleared and stays in use below.
    if (!sText.IsEmpty() && g_pKestraTalvik != nullptr) {
        MessageLayer()->SendChatMessage(sText);
        PlatformLog("Chat: a line of %d characters sent", sText.GetLength());
    }
    // Comes after the last use of sText, which is a reference and might refer to the field's own
    // text.
    SetText(CString());
    // Set on every Return, for an empty line too, so that the next line can be typed without
    // clicking the field again.
    m_bEndEditOnReturn = FALSE;
}

void CUIControlButtonMultiPlayerDone::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->StartGame(); }

void CUIControlButtonMultiPlayerPermissions::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenMultiPlayer* p = MultiPlayer();
    CSingleLock lock(p->GetManager()->GetUILock(), TRUE);
    p->OpenPopup(CSCREENPARTY_PANEL_PERMISSIONS);
}

void CUIControlButtonMultiPlayerExit::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->OnLeaveButtonClick(); }

void CUIControlButtonMultiPlayerArbitration::OnLButtonClick(int /*x*/, int /*y*/) {
    MultiPlayer()->OnReformPartyButtonClick();
}

void CUIControlButtonMultiPlayerKick::OnLButtonClick(int /*x*/, int /*y*/) {
    // The kick buttons' ids serve as player numbers directly, with no first id to subtract.
    MultiPlayer()->OnKickPlayerButtonClick(static_cast<int>(m_nID));
}

void CUIControlButtonMultiPlayerPermission::OnLButtonClick(int /*x*/, int /*y*/) {
    // The state is passed as it stands at the click; the button is not flipped here, so any change
    // is up to the screen.
    MultiPlayer()->OnPermissionButtonClick(m_nID, m_bSelected);
}

void CUIControlButtonMultiPlayerListenToJoin::OnLButtonClick(int /*x*/, int /*y*/) {
    MultiPlayer()->OnListenButtonClick(m_bSelected);
}

void CUIControlButtonMultiPlayerOptions::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenMultiPlayer* p = MultiPlayer();
    // The same locking as for the permissions pop-up: taken before the opening and released on
    // return.
    CSingleLock lock(p->GetManager()->GetUILock(), TRUE);
    p->OpenPopup(CSCREENPARTY_PANEL_OPTIONS);
}

void CUIControlButtonMultiPlayerPermissionsDone::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->OnDonePopup(); }

void CUIControlButtonMultiPlayerImport::OnLButtonClick(int /*x*/, int /*y*/) {
    MultiPlayer()->OnImportButtonClick(m_nID);
}

void CUIControlButtonMultiPlayerOptionsCancel::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->OnCancelPopup(); }

void CUIControlButtonMultiPlayerOptionsDone::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->OnDonePopup(); }

void CUIControlButtonMultiPlayerHelp::OnPress(int /*x*/, int /*y*/) {
    // The help ids have a meaning on the options pop-up alone. A control placed on another panel
    // asserts, and the return keeps its id from reaching the screen.
    if (m_pPanel == nullptr || m_pPanel->m_nID != CSCREENPARTY_PANEL_OPTIONS) {
        TK_ASSERT_MSG(FALSE, "FALSE");
        return;
    }
    MultiPlayer()->OnOptionTextPress(m_nID);
}

void CUIControlButtonMultiPlayerRestrictStore::OnLButtonClick(int /*x*/, int /*y*/) {
    // Flips itself before the call, because the screen is given no state and can learn the new one
    // just from the button.
    SetSelected(!m_bSelected);
    MultiPlayer()->OnRestrictStoreButtonClick();
}

void CUIControlButtonMultiPlayerCreate::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->OnCreateButtonClick(); }

void CUIControlButtonMultiPlayerDelete::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->OnDeleteButtonClick(); }

void CUIControlButtonMultiPlayerCharacterCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    MultiPlayer()->OnCancelPopup();
}

void CUIControlButtonMultiPlayerModifyPlayer::OnLButtonClick(int /*x*/, int /*y*/) {
    // The choice's id is the player number as it stands, since this panel's choices count from 0.
    MultiPlayer()->OnModifyPlayerButtonClick(static_cast<int>(m_nID));
}

void CUIControlButtonMultiPlayerModifyPlayerCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    MultiPlayer()->OnCancelPopup();
}

void CUIControlButtonMultiPlayerPopup::OnLButtonClick(int /*x*/, int /*y*/) {
    // Same shift by one as in the single-player pop-up: layout button 1 is the screen's button 0.
    MultiPlayer()->OnErrorButtonClick(static_cast<int>(m_nID) - 1);
}

void CUIControlButtonMultiPlayerCharacterDone::OnLButtonClick(int /*x*/, int /*y*/) { MultiPlayer()->OnDonePopup(); }
