// The connection screen's road into a session started from the command
// line, and the search for sessions that ends in a join.
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "screens/displays/DisplayImage.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIPanel.h"

namespace {

CGameSettings Settings() {
    return CGameSettings(g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetIniFileName() : ".\\Quorvel.ini");
}

// Searching an address that was given takes at most this many listings,
// each waiting the session service's own three seconds: 30 seconds in all.
const int ADDRESS_LISTINGS = 10;

// The main panel's buttons that the command line's switches and the
// chosen transport govern.
const DWORD BUTTON_PROTOCOL = 0;
const DWORD BUTTON_NEW_GAME = 2;
const DWORD BUTTON_JOIN = 3;
const DWORD BUTTON_LOAD = 7;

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
        // The protocol button names the transport restored: a new game
        // that hosts a session is no surprise, and single play is chosen
        // there.
        UpdateMainPanel();
    }
}

// ---------------------------------------------------------------------------
// The main panel

void CScreenConnection::UpdateMainPanel() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Before the layout is loaded there is no panel to refresh yet.
    if (!m_cUIManager.m_bLoaded) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_MAIN);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    if (pPanel == nullptr || g_pKestraTalvik == nullptr) return;
    CNetwork& cNetwork = *Network();
    auto Button = [&](DWORD nID) { return dynamic_cast<CUIControlButton*>(pPanel->GetControl(nID)); };
    auto Enable = [&](DWORD nID, BOOL bEnabled) {
        if (CUIControlButton* p = Button(nID)) p->SetEnabled(bEnabled);
    };
    int nType = CNetwork::PROVIDER_NONE;
    CString sProtocol;
    if (cNetwork.m_nServiceProvider == -1) {
        sProtocol = FetchString(15413);
        cNetwork.SelectServiceProvider(0);
    } else {
        cNetwork.GetServiceProviderType(cNetwork.m_nServiceProvider, nType);
        switch (nType) {
            case CNetwork::PROVIDER_IPX:
                sProtocol = FetchString(13967);
                break;
            case CNetwork::PROVIDER_TCPIP:
                sProtocol = FetchString(13968);
                break;
            case CNetwork::PROVIDER_MODEM:
                sProtocol = FetchString(13969);
                break;
            case CNetwork::PROVIDER_SERIAL:
                sProtocol = FetchString(13970);
                break;
            case CNetwork::PROVIDER_NONE:
                sProtocol = FetchString(15413);
                break;
            default:
                sProtocol = "ERROR!";
                break;
        }
    }
    if (CUIControlButton* p = Button(BUTTON_PROTOCOL)) {
        CString sShown;
        p->GetText(sShown);
        if (sShown != sProtocol) {
            PlatformLog("Connection screen: the protocol button reads %s", static_cast<LPCSTR>(sProtocol));
        }
        p->SetText(sProtocol);
    }
    if (nType == CNetwork::PROVIDER_NONE) Enable(BUTTON_JOIN, FALSE);
    // A session the command line asks for is the only road: the host keeps
    // its transport and joins nothing, the guest starts no game of its own.
    if (g_pKestraTalvik->m_bCmdHost) {
        Enable(BUTTON_PROTOCOL, FALSE);
        Enable(BUTTON_JOIN, FALSE);
    } else if (g_pKestraTalvik->m_bCmdConnect) {
        Enable(BUTTON_PROTOCOL, FALSE);
        Enable(BUTTON_NEW_GAME, FALSE);
        Enable(BUTTON_LOAD, FALSE);
    }
    // Loading needs the providers listed; so does joining, over a transport.
    Enable(BUTTON_LOAD, m_bProvidersListed);
    if (nType != CNetwork::PROVIDER_NONE) Enable(BUTTON_JOIN, m_bProvidersListed);
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenConnection::StartCommandLineJoin() {
    if (g_pKestraTalvik == nullptr) return;
    m_bCommandLineJoin = TRUE;
    if (!SelectTcpIpProtocol()) {
        m_bAllowInput = TRUE;
        return;
    }
    CNetwork& cNetwork = *Network();
    CString sAddress = GetCommandLineAddress();
    PlatformLog("Connection screen: joining the session at \"%s\"", static_cast<LPCSTR>(sAddress));
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        m_nErrorState = CSCREENCONNECTION_ERROR_JOIN_WAIT;
        m_strErrorText = 20274;
        OpenPopup(CSCREENCONNECTION_PANEL_WAIT);
        // The notice has no button: nothing is to be clicked until the
        // session is found and joined.
        DisplayCommon::ShowPointer(m_pVidMode, FALSE);
    }
    m_sJoinAddress = sAddress;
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
    CNetwork& cNetwork = *Network();
    if (nPhase == 1) {
        int nType = -1;
        cNetwork.GetServiceProviderType(cNetwork.m_nServiceProvider, nType);
        if (cNetwork.GetConnectionInitialized()) {
            // A given address may be a host still starting: it is asked
            // again, within a bound, until it lists a session.
            const BOOL bAddress = nType == CNetwork::PROVIDER_TCPIP && !m_sJoinAddress.IsEmpty();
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
    CNetwork& cNetwork = *Network();
    // A session that is not listed leaves nothing selected, and the join
    // attempt then fails with its message.
    if (!cNetwork.SelectSession(m_nSessionIndex)) cNetwork.ClearSessionSelection();
    {
        // The wait is over: the password pop-up or the join's answer is
        // next, and either takes a click.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        DisplayCommon::ShowPointer(m_pVidMode, TRUE);
    }
    if (cNetwork.GetSessionPasswordRequired()) {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        OpenPopup(CSCREENCONNECTION_PANEL_PASSWORD);
        return;
    }
    RequestJoin(CSCREENCONNECTION_JOIN_PLAIN);
}
