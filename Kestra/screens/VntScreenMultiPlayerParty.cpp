// The multiplayer party screen's slot rows, its Done rule, the character
// pop-up's create and delete with their waits for the host, party
// formation during a game and the character sheet.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MessageParty.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenMultiPlayer.h"
#include "screens/controls/PartyControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Whether the slot's controlling player is this machine's player.
BOOL IsMine(CMultiplayerSettings& cSettings, int nSlot) {
    CNetwork& cNetwork = *Network();
    int nController = cSettings.GetCharacterControlledByPlayer(nSlot);
    // A slot without a controller counts as player 0's, the same rule UpdateCharacterSlot uses for
    // the name it shows.
    if (nController < 0) nController = 0;
    const DWORD nId = cNetwork.GetPlayerID(nController);
    // Id 0 means no player, so two zero ids do not count as a match.
    return nId != 0 && nId == cNetwork.GetLocalPlayerID();
}

// Shows a control while it is on and its stand-in label while it is off.
void ShowPair(CUIControlBase* pButton, CUIControlBase* pLabel, BOOL bOn, BOOL bShowable) {
    if (pButton != nullptr) {
        // At most one of the two is shown. With bShowable and bOn set the button is on and the
        // label off; with bOn clear they swap; with bShowable clear both are off, whatever bOn
        // says.
        pButton->SetActive(bShowable && bOn);
        pButton->SetInactiveRender(bShowable && bOn);
    }
    if (pLabel != nullptr) {
        pLabel->SetActive(bShowable && !bOn);
        pLabel->SetInactiveRender(bShowable && !bOn);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Slot rows

void CScreenMultiPlayer::GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter) {
    TK_ASSERT_MSG(0 <= nSlot && nSlot < CVNTGAME_MAX_CHARACTERS,
                  "0 <= nCharacterSlot && nCharacterSlot < CVNTGAME_MAXCHARACTERS");
    // Cleared before the early return, so a caller gets three defined values even when there is no
    // game.
    bReady = FALSE;
    bPlayer = FALSE;
    bCharacter = FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    const BYTE nStatus = cSettings.GetCharacterStatus(nSlot);
    const BOOL bFilled = pGame->GetCharacterSlot(nSlot) != -1;
    // Status 1 alone does not mean a usable character: with a character in the game's slot it is
    // created, without one it is still pending.
    const BOOL bCreated = nStatus == 1 && bFilled;
    const BOOL bPending = nStatus == 1 && !bFilled;
    const BOOL bMine = IsMine(cSettings, nSlot);
    const BOOL bLoaded = cSettings.m_bGameLoaded;
    switch (m_nPartyMode) {
        case 1:
            // Example in mode 1 with the game loaded: my created character, not yet ready, gives
            // bReady and bCharacter. Once it is marked ready bCharacter goes off, so it can't be
            // changed, while bReady stays on to let the mark be taken back.
            bReady = bMine && bCreated && bLoaded;
            // A free slot (status 0) or a created character can be given to another player; a
            // pending one or status 2 cannot.
            bPlayer = MayEdit() && (bCreated || nStatus == 0) && bLoaded;
            bCharacter = bMine && !cSettings.GetCharacterReady(nSlot) && !bPending && nStatus != 2 && bLoaded;
            break;
        case 2:
            // During a game only the control of created characters can change; the ready and
            // character buttons keep the FALSE set above.
            bPlayer = MayEdit() && bCreated;
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            break;
    }
}

// Sets only which controls are active, without names, portraits or sounds. OnActivated uses it so
// the rows are right before the first full update by UpdateCharacterSlot.
void CScreenMultiPlayer::UpdateCharacterReadyButtons() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
    if (pPanel == nullptr || Game() == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        BOOL bReady = FALSE, bPlayer = FALSE, bCharacter = FALSE;
        GetCharacterSlotButtonStates(i, bReady, bPlayer, bCharacter);
        const DWORD n = static_cast<DWORD>(i);
        if (CUIControlBase* p = pPanel->GetControl(CSCREENMULTIPLAYER_CONTROL_READY0 + n)) {
            p->SetActive(bReady);
            // The toggle is drawn even when it can't be clicked, so each player sees who is ready.
            p->SetInactiveRender(TRUE);
        }
        ShowPair(pPanel->GetControl(CSCREENMULTIPLAYER_CONTROL_PLAYER0 + n),
                 pPanel->GetControl(CSCREENMULTIPLAYER_LABEL_PLAYER0 + n), bPlayer, TRUE);
        // TRUE for bShowable means one half of the pair is always on here; UpdateCharacterSlot may
        // later turn off both for a slot that has nothing to show.
        ShowPair(pPanel->GetControl(CSCREENPARTY_CONTROL_CHARACTER0 + n),
                 pPanel->GetControl(CSCREENPARTY_LABEL_CHARACTER0 + n), bCharacter, TRUE);
    }
}

void CScreenMultiPlayer::UpdateCharacterSlot(CUIPanel* pPanel, int nSlot) {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = *Network();
    CString sName;
    CResRef cPortrait;
    const BOOL bShowable = ReadSlotCharacter(pGame, nSlot, sName, cPortrait);
    int nController = cSettings.GetCharacterControlledByPlayer(nSlot);
    if (nController < 0) nController = 0;
    CString sPlayer;
    cNetwork.GetPlayerName(nController, sPlayer);
    // Id 0 means that nobody sits at that player number, so the name read above is not used.
    const BOOL bVisible = cNetwork.GetPlayerID(nController) != 0;
    const BOOL bReadyFlag = cSettings.GetCharacterReady(nSlot) != 0;
    BOOL bReady = FALSE, bPlayer = FALSE, bCharacter = FALSE;
    GetCharacterSlotButtonStates(nSlot, bReady, bPlayer, bCharacter);
    const DWORD n = static_cast<DWORD>(nSlot);

    // The ready toggle.
    if (CUIControlButtonToggle* pReady =
            dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(CSCREENMULTIPLAYER_CONTROL_READY0 + n))) {
        pReady->SetInactiveRender(TRUE);
        const BOOL bShown = bShowable ? bReadyFlag : FALSE;
        pReady->SetActive(bShowable ? bReady : TRUE);
        // This runs on every update, so the sound and the new state are tied to a real change;
        // without the test the sound would repeat continually.
        if ((pReady->m_bSelected != 0) != (bShown != 0)) {
            PlayGuiSound(CResRef("GAM_02"));
            pReady->SetSelected(bShown);
        }
    }

    // The player button and its label.
    CUIControlButton* pPlayerButton =
        dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENMULTIPLAYER_CONTROL_PLAYER0 + n));
    CUIControlBase* pPlayerLabel = pPanel->GetControl(CSCREENMULTIPLAYER_LABEL_PLAYER0 + n);
    if (pPlayerButton != nullptr) {
        // Read before ShowPair overwrites it, for the comparison that decides on the redraw below.
        const BOOL bWasOn = pPlayerButton->m_bActive != 0;
        ShowPair(pPlayerButton, pPlayerLabel, bPlayer, bShowable);
        const BOOL bOn = bShowable && bPlayer;
        CString sButton, sLabel;
        if (bShowable) {
            if (bOn) {
                // With no player present the button shows string 10263, so that it still has a
                // caption to click, while the label stays empty.
                sButton = bVisible ? sPlayer : FetchString(10263);
            } else {
                sLabel = bVisible ? sPlayer : CString();
            }
        }
        // Both texts are written each time, and the one not in use is set empty, so no old name is
        // left when button and label swap.
        pPlayerButton->SetText(sButton);
        if (pPlayerLabel != nullptr) LabelPrintf(pPanel, pPlayerLabel->m_nID, "%s", static_cast<LPCSTR>(sLabel));
        if (bWasOn != (bOn != 0)) {
            pPlayerButton->InvalidateRect();
            if (pPlayerLabel != nullptr) pPlayerLabel->InvalidateRect();
        }
    }

    UpdateCharacterButton(pPanel, nSlot, bShowable, bCharacter, sName, cPortrait);
}

void CScreenMultiPlayer::UpdateMainPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CVntGame* pGame = Game();
    // The other modes must stop here, since each slot row asks GetCharacterSlotButtonStates, which
    // asserts outside modes 1 and 2.
    if (pGame == nullptr || (m_nPartyMode != 1 && m_nPartyMode != 2)) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    // While the main panel is being refreshed the mouse wheel belongs to its chat scroll bar.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(CSCREENMULTIPLAYER_CONTROL_CHAT_SCROLL));
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) UpdateCharacterSlot(pPanel, nSlot);
    UpdateChatDisplay(CSCREENPARTY_PANEL_MAIN, CSCREENMULTIPLAYER_CONTROL_CHAT, m_nChatMessageCount);
    if (auto* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENMULTIPLAYER_CONTROL_PERMISSIONS))) {
        // The three buttons are judged afresh on each update, so they follow the settings without
        // anyone having to report a change.
        p->SetEnabled(!cSettings.m_bJoined && cSettings.m_bGameLoaded);
    }
    if (auto* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENPARTY_CONTROL_REFORM_PARTY))) {
        p->SetEnabled(IsReformPartyEnabled());
    }
    if (auto* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENPARTY_CONTROL_DONE))) {
        p->SetEnabled(IsDoneEnabled());
    }
}

BOOL CScreenMultiPlayer::IsCharacterSheetEnabled(int nSlot) {
    CVntGame* pGame = Game();
    // A slot out of range is answered with FALSE, where GetCharacterSlotButtonStates asserts on
    // it.
    if (pGame == nullptr || nSlot < 0 || nSlot >= CVNTGAME_MAX_CHARACTERS) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    return !cSettings.m_bJoined && cSettings.GetCharacterStatus(nSlot) == 1 && pGame->GetCharacterSlot(nSlot) != -1 &&
           MayEdit() && cSettings.m_bGameLoaded;
}

// ---------------------------------------------------------------------------
// The character pop-up

void CScreenMultiPlayer::OnPlayerButtonClick(int nSlot) {
    TK_ASSERT_MSG(nSlot >= 0 && nSlot <= 5, "m_id <= CRESUI_CONTROLBUTTONID_MULTIPLAYER_PLAYER5");
    // Repeats the range check at run time, so that a bad index does not reach m_nCharacterSlot.
    if (nSlot < 0 || nSlot >= CVNTGAME_MAX_CHARACTERS) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nCharacterSlot = nSlot;
    OpenPopup(CSCREENPARTY_PANEL_MODIFY_PLAYER);
}

// The host answers a create or delete request with its settings. The wait
// is bounded by the client time-out and runs without the UI lock, so the
// screen goes on being drawn and a silent host cannot hold the program.
void CScreenMultiPlayer::WaitForSlotAnswer(int nSlot, BYTE nStatus) {
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = *Network();
    CKestraMessage& cMessage = *MessageLayer();
    const int nLocal = cNetwork.GetLocalSlot();
    const CString sHost = CKestraMessage::GetHostName();
    // The time-out is in seconds and the tick count in milliseconds: 30 gives a limit of 30000.
    const DWORD nLimit = static_cast<DWORD>(cMessage.m_nClientTimeout) * 1000u;
    const DWORD nStart = GetTickCount();
    // nStatus is the status before the request, 0 for a create and 1 for a delete. The wait ends
    // once the status or the controlling player differs, whatever the new value, so the caller
    // must check the result itself.
    while (cSettings.GetCharacterControlledByPlayer(nSlot) == nLocal && cSettings.GetCharacterStatus(nSlot) == nStatus) {
        if (!SessionOpen()) return;
        if (!sHost.IsEmpty()) {
            // Takes every settings packet already waiting before the next sleep, so the newest
            // settings are the ones tested.
            while (cNetwork.PeekSpecificMessage(sHost, 'M', 'S')) {
                cMessage.HandleBlockingMessages();
                DWORD nSize = 0;
                BYTE* pPacket = cNetwork.FetchSpecificMessage(sHost, 'M', 'S', nSize);
                if (pPacket == nullptr) break;
                cMessage.OnSettings(static_cast<SHORT>(cNetwork.GetHostSlot()), pPacket, nSize);
                // The fetched packet belongs to this method and is freed once OnSettings has read
                // it.
                delete[] pPacket;
            }
        }
        if (cSettings.GetCharacterStatus(nSlot) != nStatus) return;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // it gives 0x200, or 512 ms.
        if (GetTickCount() - nStart >= nLimit) {
            PlatformLog("Multiplayer party screen: the host did not answer for slot %d within %d seconds", nSlot,
                        static_cast<int>(cMessage.m_nClientTimeout));
            return;
        }
        // Asks for a frame on each pass, because the update thread is held in this loop and does
        // not get to its usual work.
        g_pKestraTalvik->m_bRenderRequested = TRUE;
        SleepEx(CSCREENMULTIPLAYER_POLL_MS, FALSE);
    }
}

// One field holds the request, so a later click before the next update replaces the earlier one;
// the values match the tests in UpdateScreen.
void CScreenMultiPlayer::OnCreateButtonClick() { m_nPendingSlotAction = 1; }

void CScreenMultiPlayer::OnDeleteButtonClick() { m_nPendingSlotAction = 2; }

void CScreenMultiPlayer::CreateCharacter() {
    int nSlot = -1;
    LONG nId = -1;
    if (!SignalChosenSlot(0, 8, nSlot, nId)) return;
    WaitForSlotAnswer(nSlot, 0);
    // Status 2 is the host's grant of the slot. A time-out, a closed session or another answer all
    // end up here without it, and character creation stays shut.
    if (Game()->m_cMultiplayerSettings.GetCharacterStatus(nSlot) != 2) {
        PlatformLog("Multiplayer party screen: slot %d was not given for a new character", nSlot);
        return;
    }
    OpenCharacterCreation(nSlot);
}

void CScreenMultiPlayer::DeleteCharacter() {
    int nSlot = -1;
    LONG nId = -1;
    if (!SignalChosenSlot(1, 12, nSlot, nId)) return;
    WaitForSlotAnswer(nSlot, 1);
    // The character is removed only after the slot has come back as free (status 0); on a time-out
    // it stays in place and so does the pop-up.
    if (Game()->m_cMultiplayerSettings.GetCharacterStatus(nSlot) != 0) {
        PlatformLog("Multiplayer party screen: the character of slot %d was not released", nSlot);
        return;
    }
    OnDonePopup();
    // nId was obtained with the request, before the host's answer changed the slot, so it still
    // names the character to remove.
    RemoveSlotCharacter(nSlot, nId);
}

// ---------------------------------------------------------------------------
// Party formation during a game

BOOL CScreenMultiPlayer::IsReformPartyEnabled() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    return !cSettings.m_bJoined && MayEdit() && m_nPartyMode == 2 && cSettings.m_bGameLoaded && pGame->CanSaveGame();
}

void CScreenMultiPlayer::OnReformPartyButtonClick() {
    // The button's state dates from the last update, so the rule is tested again at the click.
    if (!IsReformPartyEnabled()) return;
    CVntGame* pGame = Game();
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Asked once more under the lock; if saving has become impossible since the test above, a
    // message with a single button replaces the question.
    if (!pGame->CanSaveGame()) {
        m_nErrorState = CSCREENPARTY_ERROR_MESSAGE;
        m_strErrorText = 10133;
        SetErrorButtonText(0, 11973);
        OpenPopup(CSCREENPARTY_PANEL_MESSAGE);
        return;
    }
    // The state tells the answer handler which question was open, so it is set together with the
    // text and both captions before the pop-up opens.
    m_nErrorState = CSCREENPARTY_ERROR_REFORM_PARTY;
    m_strErrorText = 10317;
    SetErrorButtonText(0, 10316);
    SetErrorButtonText(1, 13727);
    OpenPopup(CSCREENPARTY_PANEL_QUESTION);
}

