/*
 * Sets up the multiplayer party screen, follows the session on every update and looks after the
 * chat field. Control runs through UpdateScreen: it first carries out a create or delete left by a
 * click, then under the UI lock takes in session changes and refreshes either the main panel or
 * the top pop-up. The pending action, the party download and the automatic start run with that
 * lock released, because they can wait on the network. m_nPartyMode picks the branch, 1 for party
 * formation and 2 for a running game. Both chat areas read one buffer, each with its own count.
 */
#include "screens/VntScreenMultiPlayer.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/ChatBuffer.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenStart.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// The permissions pop-up's column tooltips: header, first and last toggle.
struct SToolTips {
    // Signed, so that -1 can stand for a column without a header; only its toggles then get the
    // text.
    LONG m_nHeader;
    DWORD m_nFirst;
    // Inclusive: the row 64, 13, 18 covers the six toggles 13 to 18.
    DWORD m_nLast;
    DWORD m_nStrRef;
};

// The ranges are not continuous: ids 43 to 48 lie between two rows and get no tooltip from here.
const SToolTips s_aToolTips[] = {
    {64, 13, 18, 17565}, {65, 19, 24, 17566}, {66, 25, 30, 17567}, {67, 31, 36, 17568},
    {68, 37, 42, 17569}, {69, 49, 54, 17570}, {70, 55, 60, 17571}, {-1, 0, 5, 17564},
};

// The key map's action that gives the chat field the keyboard.
const int KEYMAP_CHAT = 17;

}  // namespace

CScreenMultiPlayer::CScreenMultiPlayer()
    : CScreenPartyFormation("Multiplayer"), m_nStartFailureText(-1), m_nPendingSlotAction(0) {}

CScreenMultiPlayer::~CScreenMultiPlayer() {}

// The layout has to be loaded first, since every panel and control looked up below comes from it.
// Each lookup is checked, so a control absent from the layout is passed over.
void CScreenMultiPlayer::OnThreadsStarted() {
    LoadCentredLayout(CResRef("GUIMP"));
    for (DWORD nPanel = CSCREENPARTY_PANEL_PERMISSIONS; nPanel <= CSCREENPARTY_PANEL_HIDDEN; nPanel++) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel != nullptr) pPanel->SetActive(FALSE);
    }
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_PERMISSIONS)) {
        for (const SToolTips& r : s_aToolTips) {
            if (r.m_nHeader >= 0) {
                if (CUIControlBase* p = pPanel->GetControl(static_cast<DWORD>(r.m_nHeader))) {
                    p->SetToolTipStrRef(r.m_nStrRef);
                }
            }
            for (DWORD nId = r.m_nFirst; nId <= r.m_nLast; nId++) {
                if (CUIControlBase* p = pPanel->GetControl(nId)) p->SetToolTipStrRef(r.m_nStrRef);
            }
        }
    }
    // Player names stay on one line.
    CUIPanel* pMain = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
    CUIPanel* pModify = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MODIFY_PLAYER);
    for (DWORD i = 0; i < 6; i++) {
        if (pMain != nullptr) {
            if (auto* p = dynamic_cast<CUIControlLabel*>(pMain->GetControl(CSCREENMULTIPLAYER_LABEL_PLAYER0 + i))) {
                // The cast turns ~0x100 into the 16-bit mask 0xFEFF, so one bit is cleared and the
                // other text flags stay as the layout set them.
                p->m_nTextFlags &= static_cast<WORD>(~0x100);
            }
            if (auto* p = dynamic_cast<CUIControlButton*>(pMain->GetControl(CSCREENMULTIPLAYER_CONTROL_PLAYER0 + i))) {
                p->m_nTextFlags &= static_cast<WORD>(~0x100);
            }
        }
        if (pModify != nullptr) {
            // On this panel the player buttons have the ids 0 to 5, so the loop index serves as
            // the id without a base.
            if (auto* p = dynamic_cast<CUIControlButton*>(pModify->GetControl(i))) {
                p->m_nTextFlags &= static_cast<WORD>(~0x100);
            }
        }
    }
}

void CScreenMultiPlayer::OnActivated() {
    PlatformLog("Multiplayer party screen: shown in mode %d", m_nPartyMode);
    // The flag is derived from the party mode and must follow it; UpdateStatusText and
    // UpdateScreen set the two together as well.
    m_bArbitrationMode = m_nPartyMode == 1 ? 1 : 0;
    UpdateCursorShape();
    // Mode 0 is kept out because GetCharacterSlotButtonStates knows only modes 1 and 2 and asserts
    // on anything else.
    if (m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN) != nullptr && m_nPartyMode != 0) {
        UpdateCharacterReadyButtons();
    }
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_cUIManager.InvalidateRect(nullptr);
    // Lines that came in while another screen was shown are added now, counted on from what each
    // area last displayed.
    UpdateChatDisplay(CSCREENPARTY_PANEL_MAIN, CSCREENMULTIPLAYER_CONTROL_CHAT, m_nChatMessageCount);
    UpdateChatDisplay(CSCREENPARTY_PANEL_PERMISSIONS, CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT,
                      m_nPopupChatMessageCount);
}

void CScreenMultiPlayer::OnDeactivated() {
    DropFocus();
    if (g_pKestraTalvik != nullptr) {
        // Section and position are both kept in the application object, so they outlast this
        // screen's turn.
        g_pKestraTalvik->m_nSavedMusicSection = g_pKestraTalvik->cSoundMixer.GetMusicPlayingSection();
        g_pKestraTalvik->m_nSavedMusicPosition = g_pKestraTalvik->cSoundMixer.GetMusicPlayingPosition();
    }
}

// ---------------------------------------------------------------------------
// Input

void CScreenMultiPlayer::OnOtherKey(BYTE nKey) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    for (int nAction = 0; nAction < CVNTGAME_KEYMAP_SIZE; nAction++) {
        // The search stops at the first action bound to the key. If a lower action shares the chat
        // key, that one is found first and the chat field does not get the keyboard.
        if (pGame->m_aKeymap[nAction] != nKey) continue;
        if (nAction == KEYMAP_CHAT) FocusChatEdit();
        return;
    }
}

void CScreenMultiPlayer::UpdateScreen() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN) == nullptr) return;
    if (m_nPartyMode != 1 && m_nPartyMode != 2) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = *Network();
    CKestraMessage& cMessage = *MessageLayer();
    // A create or delete that a click asked for, with the UI lock free
    // while the host is waited for.
    const int nPending = m_nPendingSlotAction;
    // Cleared before the action runs, so one click gives one action, and a click made during the
    // wait for the host is kept for the next update.
    m_nPendingSlotAction = 0;
    if (nPending == 1) CreateCharacter();
    if (nPending == 2) DeleteCharacter();
    // The action may have opened character creation; the rest of the update belongs to this screen
    // only while it is still the active one.
    if (g_pKestraTalvik->GetActiveScreen() != this) return;
    BOOL bAutoStart = FALSE;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        CUIPanel* pTop = GetTopPopup();
        if (m_nPartyMode == 2) {
            CScreenWorld* pWorld = CScreenWorld::Get();
            if (pWorld != nullptr) pWorld->AsynchronousUpdate(FALSE);
        } else {
            // Reports the load once, on the change from not loaded to loaded. The next line copies
            // the flag in both directions, so a later load is reported again.
            if (cSettings.m_bGameLoaded && !m_bGameLoadedShown) AppendStatus(20605);
            m_bGameLoadedShown = cSettings.m_bGameLoaded;
            if (cNetwork.MakePlayersVisible()) cMessage.SendSettings(CString());
            if (cSettings.m_bJoined && cSettings.m_bCharacterArbitration) {
                // DownloadParty can wait for several seconds, and the render and the input need
                // this lock meanwhile.
                lock.Unlock();
                const BOOL bHaveParty = DownloadParty();
                if (!bHaveParty) {
                    CScreenStart* pStart = static_cast<CScreenStart*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_START));
                    if (pStart != nullptr) pStart->m_nMenuPage = 0;
                    CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
                    SelectScreen(pConnection);
                    if (NetworkGame() && pConnection != nullptr) {
                        pConnection->ShowSessionEndMessage();
                    }
                    pGame->DestroyGame(TRUE, FALSE);
                    // Leaves with the lock already released and the game destroyed, so nothing
                    // below may use pGame or cSettings after this point.
                    return;
                }
                AppendStatus(10637);
                // From here the screen takes clicks again.
                PlatformLog("Multiplayer party screen: the party has arrived");
                lock.Lock();
                // The local player is marked ready only after the whole party has arrived and the
                // lock is held again.
                cSettings.SetPlayerReady(cNetwork.GetLocalPlayerID(), 1, TRUE);
                // Pop-ups may have opened or closed while the lock was free, so the pointer read
                // before the download is replaced.
                pTop = GetTopPopup();
            }
        }
        if (pTop == nullptr) {
            UpdateMainPanel();
        } else {
            UpdatePopupPanel(pTop->m_nID);
        }
        // Only noted here: StartGame is called after the block has given back the lock.
        if (SessionGuest() && m_nPartyMode == 1 && IsDoneEnabled()) {
            bAutoStart = TRUE;
            CloseAllPopups();
        }
        // Arbitration switched on during a running game takes the screen from mode 2 back to mode
        // 1. The host stores the leader's area in the settings first.
        if (SessionOpen() && m_nPartyMode == 2 && cSettings.m_bCharacterArbitration) {
            if (Hosting()) pGame->StoreLeaderAreaInSettings();
            m_nPartyMode = 1;
            m_bArbitrationMode = 1;
            UpdateStatusText(1);
        }
    }
    // A player who does not host starts by himself once the host's start
    // has ended party formation.
    if (bAutoStart) StartGame();
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

// ---------------------------------------------------------------------------
// Status lines and chat

void CScreenMultiPlayer::UpdateStatusText(int nMode) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The callers that take a running game back into party formation say
    // so through the status lines of mode 1.
    if (nMode == 1) m_nPartyMode = 1;
    // Computed after the mode may have changed above. A call with a value other than 1 leaves the
    // mode alone and only brings the flag into line.
    m_bArbitrationMode = m_nPartyMode == 1 ? 1 : 0;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    if (cSettings.m_bJoined) AppendStatus(10314);
    if (nMode == 1) {
        // With the game already loaded this keeps UpdateScreen from reporting the load a second
        // time; otherwise the flag is FALSE and the report follows when the load completes.
        m_bGameLoadedShown = cSettings.m_bGameLoaded;
        if (!cSettings.m_bGameLoaded) AppendStatus(11547);
    }
}

void CScreenMultiPlayer::UpdateChatDisplay(DWORD nPanel, DWORD nControl, int& nCount) {
    if (g_pKestraTalvik == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) return;
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    if (pText == nullptr) return;
    const int nNew = MessageLayer()->m_cChatBuffer.UpdateTextDisplay(pText, nCount);
    // Scrolls only when the count has changed. This runs on each main panel update, and scrolling
    // every time would pull a player who reads older lines back to the end.
    if (nNew != nCount) pText->ScrollToBottom();
    nCount = nNew;
}

void CScreenMultiPlayer::ClearChatMessages() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    const DWORD aAreas[][2] = {{CSCREENPARTY_PANEL_MAIN, CSCREENMULTIPLAYER_CONTROL_CHAT},
                               {CSCREENPARTY_PANEL_PERMISSIONS, CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT}};
    for (const auto& r : aAreas) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(r[0]);
        CUIControlTextDisplay* pText =
            pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(r[1])) : nullptr;
        if (pText != nullptr) pText->RemoveAll();
    }
    m_nChatMessageCount = 0;
    m_nPopupChatMessageCount = 0;
}

LONG CScreenMultiPlayer::GetChatEditId(DWORD nPanel) {
    switch (nPanel) {
        case CSCREENPARTY_PANEL_MAIN:
        case CSCREENPARTY_PANEL_HIDDEN:
            return CSCREENMULTIPLAYER_CONTROL_CHAT_EDIT;
        case CSCREENPARTY_PANEL_PERMISSIONS:
            return CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT_EDIT;
        default:
            // Callers test for a negative result before casting to DWORD, as -1 would become the
            // id 0xFFFFFFFF.
            return -1;
    }
}

void CScreenMultiPlayer::MoveChatEntry(CUIPanel* pOld, CUIPanel* pNew) {
    if (pOld == nullptr || pNew == nullptr) return;
    const LONG nOld = GetChatEditId(pOld->m_nID);
    const LONG nNew = GetChatEditId(pNew->m_nID);
    if (nOld < 0 || nNew < 0) return;
    CUIControlEdit* pOldEdit = dynamic_cast<CUIControlEdit*>(pOld->GetControl(static_cast<DWORD>(nOld)));
    CUIControlEdit* pNewEdit = dynamic_cast<CUIControlEdit*>(pNew->GetControl(static_cast<DWORD>(nNew)));
    if (pOldEdit == nullptr || pNewEdit == nullptr) return;
    pNewEdit->SetText(pOldEdit->GetText());
    // The keyboard follows the text only if the old field held it; otherwise the half-typed line
    // moves and the focus stays where it is.
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD && m_cUIManager.m_pCapture == pOldEdit) {
        m_cUIManager.SetCapture(pNewEdit, CUIMANAGER_CAPTURE_KEYBOARD);
    }
}

void CScreenMultiPlayer::FocusChatEdit() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pTop = GetTopPopup();
    DWORD nPanel = CSCREENPARTY_PANEL_MAIN;
    if (pTop != nullptr) {
        // Of the pop-ups only the permissions panel takes chat here; with another one on top the
        // key does nothing.
        if (pTop->m_nID != CSCREENPARTY_PANEL_PERMISSIONS) return;
        nPanel = CSCREENPARTY_PANEL_PERMISSIONS;
    }
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) return;
    CUIControlBase* pEdit = pPanel->GetControl(static_cast<DWORD>(GetChatEditId(nPanel)));
    if (pEdit != nullptr) m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
}

void CScreenMultiPlayer::SaveTextEntry(CString& sText, int& nState) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Both results are set before the first return, so a top panel without a chat field gives an
    // empty line and no focus.
    sText = "";
    nState = FALSE;
    CUIPanel* pTop = GetTopPanel();
    if (pTop == nullptr) return;
    const LONG nId = GetChatEditId(pTop->m_nID);
    CUIControlEdit* pEdit = nId >= 0 ? dynamic_cast<CUIControlEdit*>(pTop->GetControl(static_cast<DWORD>(nId))) : nullptr;
    if (pEdit == nullptr) return;
    sText = pEdit->GetText();
    nState = m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD && m_cUIManager.m_pCapture == pEdit;
}

void CScreenMultiPlayer::RestoreTextEntry(const CString& sText, int nState) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pTop = GetTopPanel();
    if (pTop == nullptr) return;
    const LONG nId = GetChatEditId(pTop->m_nID);
    CUIControlEdit* pEdit = nId >= 0 ? dynamic_cast<CUIControlEdit*>(pTop->GetControl(static_cast<DWORD>(nId))) : nullptr;
    if (pEdit == nullptr) return;
    // The line goes to whatever panel is on top now, which need not be the one it was saved from.
    // A zero nState restores the text and leaves the keyboard alone.
    pEdit->SetText(sText);
    if (nState) m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
}
