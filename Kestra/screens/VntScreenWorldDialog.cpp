// The world screen's dialog mode: entering and leaving it, the player's
// choices, and the lines of the text display a conversation changes.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDialog.h"
#include "messages/MessageHandler.h"
#include "screens/VntScreenWorld.h"

namespace {

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

}  // namespace

void CScreenWorld::RemoveTextLine(void* pLine) {
    for (auto it = m_lTextDisplay.begin(); it != m_lTextDisplay.end(); ++it) {
        if (reinterpret_cast<void*>(it->nHandle) == pLine) {
            m_lTextDisplay.erase(it);
            return;
        }
    }
}

void CScreenWorld::SetTextLineMarker(void* pLine, LONG nMarker) {
    for (STextLine& cLine : m_lTextDisplay) {
        if (reinterpret_cast<void*>(cLine.nHandle) == pLine) cLine.nMarker = nMarker;
    }
}

void CScreenWorld::SetTextLineColor(void* pLine, DWORD nTextColor) {
    for (STextLine& cLine : m_lTextDisplay) {
        if (reinterpret_cast<void*>(cLine.nHandle) == pLine) cLine.nTextColor = nTextColor;
    }
}

void CScreenWorld::OnTextLineClicked(void* pLine) {
    CVntGame* pGame = Game();
    if (!m_bInDialog || pGame == nullptr || pGame->m_nInputMode != CGameDialog::INPUT_MODE_LOCAL) return;
    for (const STextLine& cLine : m_lTextDisplay) {
        if (reinterpret_cast<void*>(cLine.nHandle) == pLine && cLine.nMarker != -1) m_dialog.m_nChosenReply = cLine.nMarker;
    }
}

// The panels, the pause and the message window of dialog mode come with the
// world screen's interface; what stands here is what a conversation needs.
void CScreenWorld::EnterDialogMode(LONG idSpeaker, BOOL bLocal) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (!m_bInDialog) {
        m_nInputModeBeforeDialog = pGame->m_nInputMode;
        m_bTimeRanBeforeDialog = pGame->m_worldTime.m_active;
    }
    m_bInDialog = TRUE;
    m_idDialogMember = idSpeaker;
    m_bCutSceneAfterDialog = 0;
    m_bDialogReplyLocked = TRUE;
    m_bDialogIsLocal = bLocal ? 1 : 0;
    pGame->m_worldTime.StopTime();
    pGame->m_nInputMode = m_bDialogIsLocal ? CGameDialog::INPUT_MODE_LOCAL : CGameDialog::INPUT_MODE_REMOTE;
}

BOOL CScreenWorld::StartDialog(CGameSprite* pSpeaker, CGameSprite* pTarget, BOOL /*bCheckHostile*/, BOOL bAltDialog) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pSpeaker == nullptr || pTarget == nullptr) return FALSE;
    // The peers enter dialog mode too.
    MessagePosting::Post(new CMessageStartDialog(pSpeaker->GetId(), pSpeaker->GetId()));
    // In a session the player who controls the talker leads.
    EnterDialogMode(pSpeaker->GetId(),
                    !g_pKestraTalvik->cNetwork.GetSessionOpen() ||
                        static_cast<DWORD>(pTarget->m_remotePlayerID) == g_pKestraTalvik->cNetwork.GetLocalPlayerID());
    m_dialog.LoadDialog(bAltDialog ? pTarget->m_secondDialog : pTarget->m_dialog, pSpeaker->GetId(), pTarget->GetId());
    const BOOL bStarted = m_dialog.StartDialog(pTarget);
    if (!bStarted) EndDialog(TRUE, FALSE);
    return bStarted;
}

void CScreenWorld::EndDialog(BOOL bForce, BOOL /*bScrollToLast*/) {
    if (!m_bDialogIsLocal && !bForce) return;
    CVntGame* pGame = Game();
    // The player who leads tells the peers and gives the dialog lock back.
    if (m_bInDialog && m_bDialogIsLocal) {
        MessagePosting::Post(new CMessageEndDialog(m_idDialogMember, 0, 0));
        g_pKestraTalvik->GetKestraMessage()->ReleaseDialog();
    }
    m_dialog.EndDialog();
    if (!m_bInDialog) return;
    m_bInDialog = FALSE;
    m_idDialogMember = -1;
    m_bContinueEnabled = FALSE;
    if (pGame != nullptr) {
        pGame->m_nInputMode = m_nInputModeBeforeDialog;
        if (m_bTimeRanBeforeDialog) pGame->m_worldTime.StartTime();
    }
}

void CScreenWorld::OnContinueDialog() {
    if (m_bInDialog && !m_bDialogReplyLocked) m_dialog.m_nChosenReply = m_nDialogDefaultReply;
}

void CScreenWorld::OnDialogNumberKey(int nDigit) {
    CVntGame* pGame = Game();
    if (!m_bInDialog || pGame == nullptr || pGame->m_nInputMode != CGameDialog::INPUT_MODE_LOCAL) return;
    if (!m_dialog.m_bStateShown || m_dialog.m_nCurrentEntryIndex < 0 ||
        m_dialog.m_nCurrentEntryIndex >= m_dialog.GetStateCount() || nDigit < 1 || nDigit > 9) {
        return;
    }
    CGameDialogEntry* pEntry = m_dialog.GetState(m_dialog.m_nCurrentEntryIndex);
    for (int i = 0; i < pEntry->GetSize(); i++) {
        if (pEntry->GetAt(i)->m_nShownNumber == nDigit) {
            m_dialog.m_nChosenReply = i;
            return;
        }
    }
}

void CScreenWorld::ScrollViewTo(LONG x, LONG y, SHORT nSpeed) {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr) return;
    if (nSpeed == 0) {
        pArea->m_cVantorel.SetViewPosition(x, y, TRUE);
    } else {
        pArea->m_cVantorel.ScrollToTarget(x, y, nSpeed);
    }
}
