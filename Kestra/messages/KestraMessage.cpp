#include "messages/KestraMessage.h"

#include "GameSettings.h"
#include "TkProgressBar.h"
#include "TkTalvik.h"
#include "WinDebug.h"

CKestraMessage::CKestraMessage()
    : m_bSessionLost(FALSE),
      m_bSessionClosed(FALSE),
      m_nHostSlot(-1),
      m_bBuildingObject(0),
      m_bRemovingObject(0),
      m_bPendingPlayersChanged(FALSE),
      m_nClientTimeout(200) {
    for (DWORD& nId : m_anPendingPlayers) nId = 0;
}

CKestraMessage::~CKestraMessage() {}

// The session's message kinds and their marshalling arrive with the network
// transport; until then nothing leaves this machine.
void CKestraMessage::SendProgressBarStatus(DWORD /*nProgress*/, DWORD /*nTarget*/, BYTE /*bStatusFlag*/,
                                           LONG /*nStatusValue*/, BYTE /*bRemoteFlag*/, LONG /*nStatusCode*/) {}

BOOL CKestraMessage::OnProgressBarStatus(SHORT nPlayerSlot, DWORD nProgress, DWORD nTarget, BYTE bStatusFlag,
                                         LONG nStatusValue, BYTE bRemoteFlag, LONG nStatusCode) {
    if (g_pTalvik == nullptr) return FALSE;
    return OnProgressBarStatus(g_pTalvik->m_cProgressBar, nPlayerSlot, nProgress, nTarget, bStatusFlag, nStatusValue,
                               bRemoteFlag, nStatusCode);
}

BOOL CKestraMessage::OnProgressBarStatus(CProgressBar& cBar, SHORT nPlayerSlot, DWORD nProgress, DWORD nTarget,
                                         BYTE bStatusFlag, LONG nStatusValue, BYTE bRemoteFlag, LONG nStatusCode) {
    // Checked here, before anything is stored, so a bad message changes
    // nothing rather than half of the record.
    if (!CProgressBar::IsValidPlayer(nPlayerSlot)) {
        PlatformLog("Progress message for player slot %d dropped", static_cast<int>(nPlayerSlot));
        return FALSE;
    }
    cBar.SetPlayerProgress(nPlayerSlot, static_cast<LONG>(nProgress));
    cBar.SetPlayerTarget(nPlayerSlot, static_cast<LONG>(nTarget));
    cBar.SetPlayerStatusFlag(nPlayerSlot, bStatusFlag);
    cBar.SetPlayerStatusValue(nPlayerSlot, nStatusValue);
    if (nPlayerSlot == m_nHostSlot) {
        cBar.m_bRemoteFlag = bRemoteFlag;
        cBar.m_nStatusCode = nStatusCode;
    }
    return TRUE;
}

void CKestraMessage::SendSettings(const CString& /*sPlayerName*/) {}
void CKestraMessage::SendVersion(const CString& /*sPlayerName*/) {}
void CKestraMessage::SendNightmareMode(const CString& /*sPlayerName*/) {}

void CKestraMessage::AddPendingPlayer(DWORD nPlayerId) {
    for (DWORD& nId : m_anPendingPlayers) {
        if (nId == 0) {
            nId = nPlayerId;
            break;
        }
    }
    m_bPendingPlayersChanged = TRUE;
}

void CKestraMessage::RequestHostOptions() {}

void CKestraMessage::ReadClientTimeout(const CGameSettings& cSettings) {
    m_nClientTimeout = cSettings.ReadInt(SETTING_CLIENT_TIMEOUT);
}

// The answers describe the session, which the network transport will hold.
void CKestraMessage::AnswerBasicQuery(CString& sAnswer) { sAnswer.Empty(); }
void CKestraMessage::AnswerInfoQuery(CString& sAnswer) { sAnswer.Empty(); }
void CKestraMessage::AnswerRulesQuery(CString& sAnswer) { sAnswer.Empty(); }
void CKestraMessage::AnswerPlayersQuery(CString& sAnswer) { sAnswer.Empty(); }
