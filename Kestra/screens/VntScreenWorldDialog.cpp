// The world screen's dialog mode: entering and leaving it, the player's
// choices, and the lines of the text display a conversation changes.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"

namespace {

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

}  // namespace

void CScreenWorld::RemoveTextLine(void* pLine) {
    for (auto it = m_lTextDisplay.begin(); it != m_lTextDisplay.end(); ++it) {
        if (&*it == pLine) {
            m_lTextDisplay.erase(it);
            return;
        }
    }
}

void CScreenWorld::SetTextLineMarker(void* pLine, LONG nMarker) {
    for (STextLine& cLine : m_lTextDisplay) {
        if (&cLine == pLine) cLine.nMarker = nMarker;
    }
}

void CScreenWorld::SetTextLineColor(void* pLine, DWORD nTextColor) {
    for (STextLine& cLine : m_lTextDisplay) {
        if (&cLine == pLine) cLine.nTextColor = nTextColor;
    }
}

void CScreenWorld::OnTextLineClicked(void* pLine) {
    CVntGame* pGame = Game();
    if (!m_bInDialog || pGame == nullptr || pGame->m_nInputMode != CGameDialog::INPUT_MODE_LOCAL) return;
    for (const STextLine& cLine : m_lTextDisplay) {
        if (&cLine == pLine && cLine.nMarker != -1) m_dialog.m_nChosenReply = cLine.nMarker;
    }
}

// The panels, the pause and the message window of dialog mode come with the
// world screen's interface; what stands here is what a conversation needs.
BOOL CScreenWorld::StartDialog(const CResRef& cDialog, LONG idProtagonist, LONG idSpeaker) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    if (!m_bInDialog) {
        m_nInputModeBeforeDialog = pGame->m_nInputMode;
        m_bTimeRanBeforeDialog = pGame->m_worldTime.m_active;
    }
    m_bInDialog = TRUE;
    m_idDialogMember = idProtagonist;
    m_bEndReplyAction = 0;
    m_bContinueBlocked = TRUE;
    pGame->m_worldTime.StopTime();
    pGame->m_nInputMode = m_bLocalControl ? CGameDialog::INPUT_MODE_LOCAL : CGameDialog::INPUT_MODE_REMOTE;
    m_dialog.LoadDialog(cDialog, idProtagonist, idSpeaker);
    CGameObject* pObject = nullptr;
    BOOL bStarted = FALSE;
    if (pGame->m_cObjectArray.GetDenyWaiting(idSpeaker, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
        CGameObjectArray::SUCCESS) {
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            bStarted = m_dialog.StartDialog(static_cast<CGameSprite*>(pObject));
        }
        pGame->m_cObjectArray.ReleaseDeny(idSpeaker, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    if (!bStarted) EndDialog(1, 1);
    return bStarted;
}

void CScreenWorld::EndDialog(BYTE /*bForce*/, BYTE /*bLocal*/) {
    CVntGame* pGame = Game();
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
    if (m_bInDialog && !m_bContinueBlocked) m_dialog.m_nChosenReply = m_nContinueReply;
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
