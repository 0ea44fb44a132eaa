// The connection screen's road into a session started from the command
// line, and the search for sessions that ends in a join.
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "ui/UIControlEdit.h"
#include "ui/UIPanel.h"

namespace {

CGameSettings Settings() {
    return CGameSettings(g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetIniFileName() : ".\\Quorvel.ini");
}

// Searching an address that was given takes at most this many listings,
// each waiting the session service's own three seconds: 30 seconds in all.
const int ADDRESS_LISTINGS = 10;

void SetField(CUIPanel* pPanel, DWORD nControl, const CString& sText) {
    CUIControlEdit* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(nControl)) : nullptr;
    if (pEdit != nullptr && !sText.IsEmpty()) pEdit->SetText(sText);
}

}  // namespace

// ---------------------------------------------------------------------------
// The first update once the providers are listed

void CScreenConnection::StartCommandLineSession() {
    if (!m_bCommandLineDue || !m_bProvidersListed || g_pKestraTalvik == nullptr) return;
    m_bCommandLineDue = FALSE;
    if (g_pKestraTalvik->m_bCmdHost) {
        StartCommandLineHost();
    } else if (g_pKestraTalvik->m_bCmdConnect) {
        StartCommandLineJoin();
    } else {
        m_bAllowInput = TRUE;
        RestoreLastProtocol();
    }
}

void CScreenConnection::StartCommandLineJoin() {
    if (g_pKestraTalvik == nullptr) return;
    m_bCommandLineJoin = TRUE;
    if (!SelectTcpIpProtocol()) {
        m_bAllowInput = TRUE;
        return;
    }
    CNetwork& cNetwork = g_pKestraTalvik->cNetwork;
    CString sAddress = GetCommandLineAddress();
    PlatformLog("Connection screen: joining the session at \"%s\"", static_cast<LPCSTR>(sAddress));
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        m_nErrorState = CSCREENCONNECTION_ERROR_JOIN_WAIT;
        m_strErrorText = 20274;
        OpenPopup(CSCREENCONNECTION_PANEL_WAIT);
    }
    cNetwork.SetIPAddress(sAddress);
    cNetwork.InitializeConnection(TRUE);
    Settings().WriteText(SETTING_TCPIP_ADDRESS, sAddress);
    StartConnectOp(CSCREENCONNECTION_OP_FIND_SESSIONS);
    m_bAllowInput = TRUE;
}

// The command line's player and session names fill the fields that ask for
// them, so a session started from the command line needs no typing.
void CScreenConnection::FillFieldsFromCommandLine(CUIPanel* pPanel) {
    if (g_pKestraTalvik == nullptr || pPanel == nullptr) return;
    if (pPanel->m_nID == CSCREENCONNECTION_PANEL_HOST && g_pKestraTalvik->m_bCmdHost) {
        SetField(pPanel, 0, g_pKestraTalvik->m_sCmdHostName);
        SetField(pPanel, 1, g_pKestraTalvik->m_sCmdPlayerName);
    } else if (pPanel->m_nID == CSCREENCONNECTION_PANEL_PLAYER_NAME && g_pKestraTalvik->m_bCmdConnect) {
        SetField(pPanel, 5, g_pKestraTalvik->m_sCmdPlayerName);
    }
}

// ---------------------------------------------------------------------------
// Finding sessions and joining the first

void CScreenConnection::RunFindSessions(BYTE nPhase) {
    CNetwork& cNetwork = g_pKestraTalvik->cNetwork;
    if (nPhase == 1) {
        int nType = -1;
        cNetwork.GetServiceProviderType(cNetwork.m_nServiceProvider, nType);
        if (cNetwork.GetConnectionInitialized()) {
            // A given address may be a host still starting: it is asked
            // again, within a bound, until it lists a session.
            const BOOL bAddress = nType == CNetwork::PROVIDER_TCPIP && !GetCommandLineAddress().IsEmpty();
            const int nListings = bAddress ? ADDRESS_LISTINGS : 1;
            for (int i = 0; i < nListings; i++) {
                cNetwork.EnumerateSessions(FALSE, FALSE);
                if (cNetwork.GetSessionCount() > 0) break;
            }
        }
        m_bConnectExclusive = 1;
        m_nConnectPhase = 2;
        m_bConnectModeSwitched = 0;
        m_bConnectPending = 1;
        return;
    }
    PlatformLog("Connection screen: %d sessions found", cNetwork.GetSessionCount());
    {
        // The wait notice has no button of its own: it goes before the
        // join's answer comes.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        if (GetTopPopup() == CSCREENCONNECTION_PANEL_WAIT) ClosePopup();
    }
    m_nSessionIndex = 0;
    JoinSelectedSession();
}

void CScreenConnection::JoinSelectedSession() {
    CNetwork& cNetwork = g_pKestraTalvik->cNetwork;
    // A session that is not listed leaves nothing selected, and the join
    // attempt then fails with its message.
    if (!cNetwork.SelectSession(m_nSessionIndex)) cNetwork.ClearSessionSelection();
    if (cNetwork.GetSessionPasswordRequired()) {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        OpenPopup(CSCREENCONNECTION_PANEL_PASSWORD);
        return;
    }
    RequestJoin(CSCREENCONNECTION_JOIN_PLAIN);
}
