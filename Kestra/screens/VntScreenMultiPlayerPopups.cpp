// The multiplayer party screen's pop-up stack, its message pop-ups with
// their questions, and the permissions, options and modify-player pop-ups.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/VntScreenStart.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The permission toggles of panel 1: the first id of a column of six and
// the permission it shows.
struct SPermissionColumn {
    DWORD m_nFirst;
    int m_nPermission;
};

// A toggle's control id is the row's first id plus the player slot, so the row {25, 1} covers ids
// 25 to 30 and id 27 is permission 1 of slot 2. Ids 43 to 48 belong to no row.
const SPermissionColumn s_aPermissionColumns[] = {
    {13, CGamePermission::MODIFY_CHARACTERS}, {19, 0}, {25, 1}, {31, 2}, {37, 3}, {49, 4}, {55, 6},
};

// The import toggles of panel 2: their bits and explanation.
struct SImportChoice {
    DWORD m_nControl;
    // The whole value of the importing bit field for this choice, not a mask: UpdateOptionsPanel
    // tests it for equality.
    BYTE m_nBits;
    LONG m_nText;
};

const SImportChoice s_aImportChoices[] = {{2, 7, 11324}, {3, 3, 11325}, {4, 1, 11326}};

}  // namespace

// Shows or hides the panel without touching the m_lOpenPopups list or the enabled state; OpenPopup
// and ClosePopup keep those in step. An unknown panel id is ignored.
void CScreenMultiPlayer::ShowPopupPanel(DWORD nPanel, BOOL bShow) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) return;
    pPanel->SetActive(bShow);
    pPanel->SetInactiveRender(bShow);
    pPanel->InvalidateRect(nullptr);
    if (bShow) {
        PlayGuiSound(g_cSoundPopupShow);
    } else {
        // Hiding a pop-up uncovers whatever lay behind it, so every panel is asked to redraw and
        // not just this one.
        m_cUIManager.InvalidateRect(nullptr);
    }
}

// The main panel and the permissions pop-up each have their own chat display and their own message
// count, so the main display is brought up to date here with its own count.
void CScreenMultiPlayer::OnMainPanelEnabled() {
    UpdateChatDisplay(CSCREENPARTY_PANEL_MAIN, CSCREENMULTIPLAYER_CONTROL_CHAT, m_nChatMessageCount);
}

// Puts a panel on top of the stack. The panel being covered is looked up first, because once the
// new one is in the list it can no longer be found as the top.
void CScreenMultiPlayer::OpenPopup(DWORD nPanel) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CUIPanel* pTop = GetTopPanel();
    TK_ASSERT_MSG(pTop != nullptr, "pOldPanel != NULL");
    MoveChatEntry(pTop, pPanel);
    // Keyboard input held by a control of the covered panel is let go; otherwise typing would
    // still reach a panel that is about to be disabled. A capture held by another panel is left
    // alone.
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD && m_cUIManager.m_pCapture != nullptr &&
        m_cUIManager.m_pCapture->m_pPanel == pTop) {
        m_cUIManager.ReleaseCapture();
    }
    // The covered panel is disabled but not hidden. With no pop-up open yet it is the main panel,
    // which has its own enabling method.
    if (GetTopPopup() != nullptr) {
        EnablePopupPanel(pTop->m_nID, FALSE);
    } else {
        EnableMainPanel(FALSE);
    }
    m_lOpenPopups.AddTail(pPanel);
    // The one-time preparation comes before the panel is shown. UpdatePopupPanel comes last and
    // fills in what depends on the current settings and players.
    ResetPopupPanel(nPanel);
    ShowPopupPanel(nPanel, TRUE);
    EnablePopupPanel(nPanel, TRUE);
    UpdatePopupPanel(nPanel);
    PlatformLog("Multiplayer party screen: pop-up %u shown", static_cast<unsigned>(nPanel));
}

// Takes the top panel off the stack and hands control to the one beneath, or to the main panel
// when the last pop-up goes. With no pop-up open it returns without changing anything.
void CScreenMultiPlayer::ClosePopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pTop = GetTopPopup();
    TK_ASSERT_MSG(pTop != nullptr, "pOldPanel != NULL");
    if (pTop == nullptr) return;
    // The top sits at index count - 1, so the panel beneath is at count - 2: with three open,
    // index 1. With one open there is none beneath in the list and the main panel takes its place.
    CUIPanel* pBelow = m_lOpenPopups.GetCount() > 1
                           ? static_cast<CUIPanel*>(m_lOpenPopups.GetAt(m_lOpenPopups.FindIndex(m_lOpenPopups.GetCount() - 2)))
                           : m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
    TK_ASSERT_MSG(pBelow != nullptr, "pNewPanel != NULL");
    MoveChatEntry(pTop, pBelow);
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD && m_cUIManager.m_pCapture != nullptr &&
        m_cUIManager.m_pCapture->m_pPanel == pTop) {
        m_cUIManager.ReleaseCapture();
    }
    // The removal must come before the next GetTopPopup, which then finds the panel beneath. The
    // list holds plain pointers, so pTop can still be used to hide the panel.
    m_lOpenPopups.RemoveTail();
    ShowPopupPanel(pTop->m_nID, FALSE);
    CUIPanel* pNext = GetTopPopup();
    if (pNext != nullptr) {
        // The uncovered pop-up is shown, enabled and updated but not reset, so texts set by
        // ResetPopupPanel when it opened are not set again. Showing it also plays the pop-up
        // sound.
        ShowPopupPanel(pNext->m_nID, TRUE);
        EnablePopupPanel(pNext->m_nID, TRUE);
        UpdatePopupPanel(pNext->m_nID);
    } else {
        EnableMainPanel(TRUE);
        UpdateMainPanel();
    }
}

void CScreenMultiPlayer::CloseAllPopups() {
    while (!m_lOpenPopups.IsEmpty()) {
        // The count tells whether the cancel closed anything. If it is unchanged, ClosePopup
        // removes the top directly, so each round shortens the stack and the loop ends.
        const INT_PTR nBefore = m_lOpenPopups.GetCount();
        OnCancelPopup();
        // The notice of a wait does not cancel; it goes all the same.
        if (m_lOpenPopups.GetCount() == nBefore) ClosePopup();
    }
}

// Runs once per opening, from OpenPopup; work that must be repeated when a pop-up is uncovered
// again belongs in UpdatePopupPanel.
void CScreenMultiPlayer::ResetPopupPanel(DWORD nPanel) {
    UpdateCharacterReadyButtons();
    // A nonzero result means the panel was one of the message kind and is fully prepared. Those
    // panels have no case below and would run into the assertion.
    if (ResetErrorPopup(nPanel)) return;
    switch (nPanel) {
        case CSCREENPARTY_PANEL_PERMISSIONS:
            UpdateChatDisplay(CSCREENPARTY_PANEL_PERMISSIONS, CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT,
                              m_nPopupChatMessageCount);
            break;
        case CSCREENPARTY_PANEL_OPTIONS:
            ResetOptionsPanel();
            break;
        case CSCREENPARTY_PANEL_CHARACTER:
        case CSCREENPARTY_PANEL_MODIFY_PLAYER:
            break;
        case CSCREENPARTY_PANEL_SHEET:
            if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) {
                // The sheet picks its wheel scroll bar here because UpdatePopupPanel does nothing
                // for it; the permissions and options pop-ups set theirs in their update methods.
                m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(4));
            }
            ResetCharacterSheet();
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            break;
    }
}

// Called on opening and again whenever the pop-up above closes, so the methods it calls must be
// repeatable. A new panel id needs a case here even if there is nothing to refresh, or the
// assertion fires.
void CScreenMultiPlayer::UpdatePopupPanel(DWORD nPanel) {
    switch (nPanel) {
        case CSCREENPARTY_PANEL_PERMISSIONS:
            UpdatePermissionsPanel();
            break;
        case CSCREENPARTY_PANEL_OPTIONS:
            UpdateOptionsPanel();
            break;
        case CSCREENPARTY_PANEL_CHARACTER:
            UpdateCharacterPanel();
            break;
        case CSCREENPARTY_PANEL_MODIFY_PLAYER:
            UpdateModifyPlayerPanel();
            break;
        case CSCREENPARTY_PANEL_MESSAGE:
        case CSCREENPARTY_PANEL_NOTICE:
        case CSCREENPARTY_PANEL_QUESTION:
        case CSCREENPARTY_PANEL_SHEET:
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            break;
    }
}

void CScreenMultiPlayer::OnDonePopup() { AnswerTopPopup(TRUE); }

void CScreenMultiPlayer::OnCancelPopup() { AnswerTopPopup(FALSE); }

// Common path of Return and Escape. The bDone flag makes a difference just for messages and
// questions; the other pop-ups close the same way for both.
void CScreenMultiPlayer::AnswerTopPopup(BOOL bDone) {
    CUIPanel* pTop = GetTopPopup();
    // The notice stays until the wait it stands for is over.
    if (pTop == nullptr || pTop->m_nID == CSCREENPARTY_PANEL_NOTICE) return;
    const DWORD nId = pTop->m_nID;
    // Return answers a message or a question with its first button; Escape
    // closes either.
    if (bDone && (nId == CSCREENPARTY_PANEL_MESSAGE || nId == CSCREENPARTY_PANEL_QUESTION)) {
        OnErrorButtonClick(0);
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    switch (nId) {
        case CSCREENPARTY_PANEL_PERMISSIONS:
        case CSCREENPARTY_PANEL_OPTIONS:
            // Either way out keeps the settings.
            if (CVntGame* pGame = Game()) pGame->SaveMultiplayerSettings();
            ClosePopup();
            break;
        case CSCREENPARTY_PANEL_CHARACTER:
        case CSCREENPARTY_PANEL_MODIFY_PLAYER:
        // Messages and questions get here on a cancel alone. They close without any button's
        // action being run, so Escape on the kick question removes nobody.
        case CSCREENPARTY_PANEL_MESSAGE:
        case CSCREENPARTY_PANEL_QUESTION:
        case CSCREENPARTY_PANEL_SHEET:
            ClosePopup();
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            break;
    }
}

// Answers the kick question: button 0 removes the player and closes, button 1 just closes, and a
// higher number leaves the question open. Other error states are ignored.
void CScreenMultiPlayer::OnOtherErrorButton(int nButton) {
    if (m_nErrorState != CSCREENMULTIPLAYER_ERROR_KICK) return;
    if (nButton == 0) KickPlayer(m_nKickPlayerSlot);
    if (nButton <= 1) ClosePopup();
}

void CScreenMultiPlayer::SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT_MSG(pText != nullptr, "pText != NULL");
    // The old text is cleared first because the display would otherwise keep it alongside the new
    // one. The string goes in as an argument of "%s", so a percent sign in it is not read as a
    // format.
    pText->RemoveAll();
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
}

void CScreenMultiPlayer::OnKickPlayerButtonClick(int nPlayerSlot) {
    // OpenPopup takes the same lock again on this thread, so the UI lock has to be re-entrant.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The slot is remembered until the question is answered, when OnOtherErrorButton reads it.
    // State, text and button captions are all set before OpenPopup, which prepares and shows the
    // panel.
    m_nKickPlayerSlot = nPlayerSlot;
    m_nErrorState = CSCREENMULTIPLAYER_ERROR_KICK;
    m_strErrorText = 10916;
    SetErrorButtonText(0, 10918);
    SetErrorButtonText(1, 13727);
    OpenPopup(CSCREENPARTY_PANEL_QUESTION);
}

// The message layer removes players by name, so the slot is turned into a name first. A slot out
// of range or without a name does nothing.
void CScreenMultiPlayer::KickPlayer(int nPlayerSlot) {
    if (nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) return;
    CString sName;
    Network()->GetPlayerName(nPlayerSlot, sName);
    if (!sName.IsEmpty()) MessageLayer()->KickPlayer(sName);
}

// ---------------------------------------------------------------------------
// The permissions pop-up

void CScreenMultiPlayer::UpdatePermissionsPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_PERMISSIONS);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    m_pWheelScrollBar =
        dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT_SCROLL));
    // The same slot number selects the network player, the row of controls and the entry in the
    // settings.
    for (int nPlayer = 0; nPlayer < CNETWORK_MAX_PLAYERS; nPlayer++) UpdatePlayerPermissions(pPanel, nPlayer);
    UpdateChatDisplay(CSCREENPARTY_PANEL_PERMISSIONS, CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT,
                      m_nPopupChatMessageCount);
    UpdatePermissionToggle(pPanel, CSCREENMULTIPLAYER_CONTROL_LISTEN, MayEdit(),
                           pGame->m_cMultiplayerSettings.m_bListenToJoinRequests);
}

void CScreenMultiPlayer::UpdatePlayerPermissions(CUIPanel* pPanel, int nPlayerSlot) {
    TK_ASSERT_MSG(0 <= nPlayerSlot && nPlayerSlot < CVNTGAME_MAX_CHARACTERS,
                  "0 <= nPlayerSlot && nPlayerSlot < CVNTGAME_MAXCHARACTERS");
    CVntGame* pGame = Game();
    CNetwork& cNetwork = *Network();
    CString sName;
    cNetwork.GetPlayerName(nPlayerSlot, sName);
    if (pPanel->GetControl(CSCREENMULTIPLAYER_LABEL_PERMISSION_PLAYER0 + static_cast<DWORD>(nPlayerSlot)) != nullptr) {
        LabelPrintf(pPanel, CSCREENMULTIPLAYER_LABEL_PERMISSION_PLAYER0 + static_cast<DWORD>(nPlayerSlot), "%s",
                    static_cast<LPCSTR>(sName));
    }
    const BOOL bMayEdit = MayEdit();
    const DWORD nId = cNetwork.GetPlayerID(nPlayerSlot);
    const int nHostSlot = cNetwork.GetHostSlot();
    // A negative host slot means there is no host to look up; the id then becomes 0, the value
    // that also marks an empty slot.
    const DWORD nHostId = nHostSlot >= 0 ? cNetwork.GetPlayerID(nHostSlot) : 0;
    if (CUIControlButton* pKick = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(nPlayerSlot)))) {
        // The kick button's control id is the slot itself. It is enabled for an occupied slot that
        // is neither this machine's nor the host's, and only while editing is allowed.
        pKick->SetEnabled(bMayEdit && nId != 0 && nPlayerSlot != cNetwork.GetLocalSlot() && nId != nHostId);
    }
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    for (const SPermissionColumn& r : s_aPermissionColumns) {
        UpdatePermissionToggle(pPanel, r.m_nFirst + static_cast<DWORD>(nPlayerSlot), bMayEdit,
                               cSettings.GetPermission(nPlayerSlot, r.m_nPermission) != 0);
    }
}

void CScreenMultiPlayer::UpdatePermissionToggle(CUIPanel* pPanel, DWORD nControl, BOOL bEnabled, BOOL bSelected) {
    CUIControlButtonToggle* pToggle = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(nControl));
    if (pToggle == nullptr) return;
    // Both sides are reduced to true or false, since two BOOLs can both be set and still differ in
    // value. The old state must be read before SetEnabled overwrites it.
    const BOOL bChanged = (pToggle->m_bEnabled != 0) != (bEnabled != 0);
    pToggle->SetEnabled(bEnabled);
    pToggle->SetSelected(bSelected);
    if (bChanged) pToggle->InvalidateRect();
}

void CScreenMultiPlayer::OnPermissionButtonClick(DWORD nControl, BOOL bSelected) {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pSettings != NULL");
    for (const SPermissionColumn& r : s_aPermissionColumns) {
        // Control 27 skips the rows starting at 13 and 19 and matches the one at 25, giving slot
        // 27 - 25 = 2 and permission 1. An id in no row ends at the assertion below.
        if (nControl < r.m_nFirst || nControl >= r.m_nFirst + 6) continue;
        // The value written is the opposite of bSelected, so callers must pass the toggle's state
        // from before the click.
        pGame->m_cMultiplayerSettings.SetPermission(static_cast<int>(nControl - r.m_nFirst), r.m_nPermission,
                                                    bSelected ? 0 : 1, TRUE);
        return;
    }
    TK_ASSERT_MSG(FALSE, "FALSE");
}

// As with the permissions, bSelected is the state before the click and its opposite is stored.
void CScreenMultiPlayer::OnListenButtonClick(BOOL bSelected) {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pSettings != NULL");
    pGame->m_cMultiplayerSettings.SetListenToJoinRequests(bSelected ? 0 : 1, TRUE);
}

// ---------------------------------------------------------------------------
// The options pop-up

void CScreenMultiPlayer::ResetOptionsPanel() { SetPopupText(CSCREENPARTY_PANEL_OPTIONS, 14, 11323); }

void CScreenMultiPlayer::UpdateOptionsPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_OPTIONS);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(15));
    const BOOL bMayEdit = MayEdit();
    for (const SImportChoice& r : s_aImportChoices) {
        // With the field at 3 the toggle of control 3 is lit and the one for 7 is not, although 7
        // contains the same bits. A value outside the table lights none.
        UpdatePermissionToggle(pPanel, r.m_nControl, bMayEdit, cSettings.m_nImportingBitField == r.m_nBits);
    }
    UpdatePermissionToggle(pPanel, 18, bMayEdit, cSettings.m_bRestrictStore);
}

// The table turns the clicked control into the stored bits and the explanation: control 4 stores 1
// and shows text 11326.
void CScreenMultiPlayer::OnImportButtonClick(DWORD nControl) {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pSettings != NULL");
    for (const SImportChoice& r : s_aImportChoices) {
        if (r.m_nControl != nControl) continue;
        pGame->m_cMultiplayerSettings.SetImportingCharacters(r.m_nBits);
        SetPopupText(CSCREENPARTY_PANEL_OPTIONS, 14, r.m_nText);
        return;
    }
    TK_ASSERT_MSG(FALSE, "FALSE");
}

// Pressing a label explains an option without changing it. Labels 11 to 13 show the same texts as
// toggles 2 to 4, and label 17 the one shown for the store restriction.
void CScreenMultiPlayer::OnOptionTextPress(DWORD nControl) {
    const struct {
        DWORD m_nControl;
        LONG m_nText;
    } aTexts[] = {{11, 11324}, {12, 11325}, {13, 11326}, {17, 20717}};
    for (const auto& r : aTexts) {
        if (r.m_nControl == nControl) {
            SetPopupText(CSCREENPARTY_PANEL_OPTIONS, 14, r.m_nText);
            return;
        }
    }
    TK_ASSERT_MSG(FALSE, "FALSE");
}

void CScreenMultiPlayer::OnRestrictStoreButtonClick() {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pSettings != NULL");
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    // The new value is flipped from the setting itself, not from the button. The update at the end
    // then brings the toggle into line with what was stored.
    cSettings.SetRestrictStore(cSettings.m_bRestrictStore ? 0 : 1);
    SetPopupText(CSCREENPARTY_PANEL_OPTIONS, 14, 20717);
    UpdatePopupPanel(CSCREENPARTY_PANEL_OPTIONS);
}

// ---------------------------------------------------------------------------
// The modify-player pop-up

void CScreenMultiPlayer::UpdateModifyPlayerPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MODIFY_PLAYER);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CNetwork& cNetwork = *Network();
    const BOOL bMayEdit = MayEdit();
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(i)));
        if (pButton == nullptr) continue;
        CString sName;
        cNetwork.GetPlayerName(i, sName);
        // A player id of 0 marks an empty slot; its button loses its text and is neither active
        // nor drawn.
        const BOOL bVisible = cNetwork.GetPlayerID(i) != 0;
        pButton->SetText(bVisible ? sName : CString());
        // Compared before SetActive changes the button, so a repaint is requested here just when a
        // player has appeared or gone.
        const BOOL bChanged = (pButton->m_bActive != 0) != (bVisible != 0);
        pButton->SetActive(bVisible);
        pButton->SetInactiveRender(bVisible);
        pButton->SetEnabled(bVisible && bMayEdit);
        if (bChanged) pButton->InvalidateRect();
    }
}

void CScreenMultiPlayer::OnModifyPlayerButtonClick(int nPlayerSlot) {
    TK_ASSERT_MSG(nPlayerSlot <= 5, "m_id <= CRESUI_CONTROLBUTTONID_MULTIPLAYER_MODIFYPLAYER_PLAYER5");
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pSettings != NULL");
    // The assertion checks the upper end alone, so both ends are tested again here, along with the
    // character slot. A bad value returns with the pop-up still open and nothing assigned.
    if (nPlayerSlot < 0 || nPlayerSlot > 5 || m_nCharacterSlot < 0 || m_nCharacterSlot >= CVNTGAME_MAX_CHARACTERS) {
        return;
    }
    pGame->m_cMultiplayerSettings.SetCharacterControlledByPlayer(m_nCharacterSlot, nPlayerSlot, TRUE,
                                                                 m_nPartyMode == 1 ? FALSE : TRUE);
    PlatformLog("Multiplayer party screen: slot %d handed to player %d", m_nCharacterSlot, nPlayerSlot);
    // Closes through AnswerTopPopup, which acts on the top of the stack, so this pop-up has to be
    // the top one. The panel beneath is then refreshed and can show the new controller.
    OnDonePopup();
}
