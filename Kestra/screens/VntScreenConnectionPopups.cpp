// The connection screen's pop-ups a player goes through to play with
// others from the menu: the choice of transport, the join question, the
// address of the session to join and its password.
#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "screens/displays/DisplayImage.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Takes the player from the choice of transport to a requested join. The protocol pop-up works on
// m_nProtocol, and OnProtocolDone turns that into a selected service provider; ContinueJoin then
// branches on the provider's type. A typed address starts the two-step session search, while a
// picked session goes straight to JoinSelectedSession. The password pop-up hands its text to the
// network layer and requests the join again. Handlers that change the pop-ups hold the UI lock
// while they do so.
CGameSettings Settings() {
    return CGameSettings(g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetIniFileName() : ".\\Quorvel.ini");
}

// The protocol pop-up's toggles by protocol index: none, IPX, TCP/IP,
// modem, serial.
const DWORD PROTOCOL_TOGGLES[] = {10, 0, 1, 2, 3};
// Runs parallel to PROTOCOL_TOGGLES: the same index gives a protocol's button and its provider
// type. Index 2, for example, is toggle 1 and PROVIDER_TCPIP. The order must also match the
// CSCREENCONNECTION_PROTOCOL values, because m_nProtocol is used directly as the index.
const int PROTOCOL_TYPES[] = {CNetwork::PROVIDER_NONE, CNetwork::PROVIDER_IPX, CNetwork::PROVIDER_TCPIP,
                              CNetwork::PROVIDER_MODEM, CNetwork::PROVIDER_SERIAL};
const DWORD PROTOCOL_DONE = 6;
const DWORD PROTOCOL_SETTINGS = 9;
const DWORD PROTOCOL_TEXT = 7;
const DWORD TCPIP_ADDRESS = 1;
const DWORD TCPIP_LIST = 6;
const DWORD PASSWORD_FIELD = 2;

// A missing control, or one that is not an edit field, reads as empty text, and so does a field
// holding nothing but blanks. Callers need just the one test for emptiness.
CString FieldText(CUIPanel* pPanel, DWORD nControl) {
    CUIControlEdit* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(nControl)) : nullptr;
    CString sText = pEdit != nullptr ? pEdit->GetText() : CString();
    sText.TrimLeft();
    sText.TrimRight();
    return sText;
}

// A type outside the table falls back to the "none" protocol, so the result can be used as an
// index into the five-entry arrays without a further check.
int ProtocolOfType(int nType) {
    for (int i = 0; i < 5; i++) {
        if (PROTOCOL_TYPES[i] == nType) return i;
    }
    return CSCREENCONNECTION_PROTOCOL_NONE;
}

}  // namespace

// ---------------------------------------------------------------------------
// The protocol pop-up

void CScreenConnection::ResetProtocolPopup() {
    CNetwork& cNetwork = *Network();
    // With no provider selected yet, the pop-up proposes the protocol saved in the settings;
    // otherwise it shows the one in use.
    if (cNetwork.m_nServiceProvider == -1) {
        const CString sLast = Settings().ReadText(SETTING_LAST_PROTOCOL_USED);
        // The setting counts by its first character alone: "2" gives 2, while "x" gives 72, which
        // is out of range and becomes "none". Empty text gives -1 and ends the same way.
        const int n = sLast.IsEmpty() ? -1 : sLast[0] - '0';
        m_nProtocol = n >= CSCREENCONNECTION_PROTOCOL_NONE && n <= CSCREENCONNECTION_PROTOCOL_SERIAL
                          ? n
                          : CSCREENCONNECTION_PROTOCOL_NONE;
    } else {
        int nType = CNetwork::PROVIDER_NONE;
        cNetwork.GetServiceProviderType(cNetwork.m_nServiceProvider, nType);
        m_nProtocol = ProtocolOfType(nType);
    }
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_PROTOCOL);
    if (auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(PROTOCOL_TEXT))
                                        : nullptr) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(11316)));
    }
}

void CScreenConnection::UpdateProtocolPopup() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_PROTOCOL);
    if (pPanel == nullptr) return;
    CNetwork& cNetwork = *Network();
    auto Button = [&](DWORD nID) { return dynamic_cast<CUIControlButton*>(pPanel->GetControl(nID)); };
    // Entry 0, "none", starts as TRUE because playing without a transport needs no provider to be
    // found. A provider of an unknown type also maps to 0 and so changes nothing.
    BOOL aListed[5] = {TRUE, FALSE, FALSE, FALSE, FALSE};
    for (int i = 0; i < cNetwork.GetServiceProviderCount(); i++) {
        int nType = -1;
        if (!cNetwork.GetServiceProviderType(i, nType)) continue;
        const int n = ProtocolOfType(nType);
        // A modem protocol needs a modem to dial with.
        if (n == CSCREENCONNECTION_PROTOCOL_MODEM && cNetwork.GetModemCount() == 0) continue;
        aListed[n] = TRUE;
    }
    for (int n = 0; n < 5; n++) {
        auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(PROTOCOL_TOGGLES[n]));
        if (pToggle == nullptr) continue;
        pToggle->SetEnabled(aListed[n]);
        // Each toggle is set from m_nProtocol, so selecting one releases the others. A protocol
        // that is not listed can still be shown as selected, though its toggle is disabled.
        pToggle->SetSelected(n == m_nProtocol);
    }
    if (CUIControlButton* p = Button(PROTOCOL_SETTINGS)) {
        // Modem and serial are the two protocols here that have settings of their own to open.
        p->SetEnabled(m_nProtocol == CSCREENCONNECTION_PROTOCOL_MODEM ||
                      m_nProtocol == CSCREENCONNECTION_PROTOCOL_SERIAL);
    }
    if (CUIControlButton* p = Button(PROTOCOL_DONE)) p->SetEnabled(TRUE);
    pPanel->InvalidateRect(nullptr);
}

void CScreenConnection::OnProtocolToggle(DWORD nToggle) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Translates the control's number back into a protocol index: toggle 3 gives 4, serial, and
    // toggle 10 gives 0, none. A number not in the table leaves the choice as it was.
    for (int n = 0; n < 5; n++) {
        if (PROTOCOL_TOGGLES[n] == nToggle) m_nProtocol = n;
    }
    UpdateProtocolPopup();
}

void CScreenConnection::OnProtocolDone() {
    // UpdateMainPanel takes the same lock again further down, so it has to be a lock that one
    // thread may enter more than once.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CNetwork& cNetwork = *Network();
    if (m_nProtocol < CSCREENCONNECTION_PROTOCOL_NONE || m_nProtocol > CSCREENCONNECTION_PROTOCOL_SERIAL) return;
    const int nWanted = PROTOCOL_TYPES[m_nProtocol];
    BOOL bSelected = FALSE;
    if (nWanted == CNetwork::PROVIDER_NONE) {
        // Provider 0 stands for no transport: the checks elsewhere that compare m_nServiceProvider
        // with 0 rely on it.
        bSelected = cNetwork.SelectServiceProvider(0);
    } else {
        for (int i = 0; i < cNetwork.GetServiceProviderCount(); i++) {
            int nType = -1;
            // The search does not stop at a match, so with two providers of the wanted type the
            // later one is selected, and bSelected holds the answer of that last attempt.
            if (cNetwork.GetServiceProviderType(i, nType) && nType == nWanted) bSelected = cNetwork.SelectServiceProvider(i);
        }
    }
    // If no provider could be selected, the pop-up stays open and neither the settings nor the
    // main panel change.
    if (!bSelected) return;
    CString sIndex;
    sIndex.Format("%d", m_nProtocol);
    Settings().WriteText(SETTING_LAST_PROTOCOL_USED, sIndex);
    PlatformLog("Connection screen: protocol %d chosen", m_nProtocol);
    ClosePopup();
    // Comes after the selection, because the main panel takes the protocol button's text and the
    // state of its buttons from the selected provider.
    UpdateMainPanel();
}

// ---------------------------------------------------------------------------
// Joining from the menu

void CScreenConnection::AskToJoin() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The state and texts are set before the pop-up opens, so that it appears with this question
    // and these two button captions.
    m_nErrorState = CSCREENCONNECTION_ERROR_JOIN_QUESTION;
    m_strErrorText = 20624;
    SetErrorButtonText(0, 20625);
    SetErrorButtonText(1, 13727);
    OpenPopup(CSCREENCONNECTION_PANEL_QUESTION);
}

void CScreenConnection::ContinueJoin() {
    CNetwork& cNetwork = *Network();
    TK_ASSERT_MSG(cNetwork.m_nServiceProvider != -1, "nServiceProvider != -1");
    int nType = -1;
    cNetwork.GetServiceProviderType(cNetwork.m_nServiceProvider, nType);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    switch (nType) {
        case CNetwork::PROVIDER_IPX:
            OpenPopup(CSCREENCONNECTION_PANEL_SESSIONS);
            break;
        case CNetwork::PROVIDER_TCPIP:
            OpenPopup(CSCREENCONNECTION_PANEL_TCPIP);
            break;
        case CNetwork::PROVIDER_MODEM:
            OpenPopup(CSCREENCONNECTION_PANEL_PHONE);
            break;
        case CNetwork::PROVIDER_SERIAL:
            // A serial line has one machine at the other end, so there is no address or list to
            // ask for: the sessions are listed on the spot and the first is joined. An existing
            // connection is kept.
            if (!cNetwork.GetConnectionInitialized()) cNetwork.InitializeConnection(TRUE);
            if (cNetwork.GetConnectionInitialized()) {
                cNetwork.EnumerateSessions(FALSE, FALSE);
                m_nSessionIndex = 0;
                JoinSelectedSession();
            }
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            break;
    }
}

void CScreenConnection::ResetTcpIpPopup() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_TCPIP);
    if (pPanel != nullptr) {
        if (auto* pList = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(TCPIP_LIST))) {
            if (pList->m_plstStrings != nullptr) pList->SetTopString(pList->m_plstStrings->GetHeadPosition());
        }
    }
    CUIControlEdit* pEdit =
        pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(TCPIP_ADDRESS)) : nullptr;
    // Gives the address field the keyboard at once, so the player can type without clicking it
    // first.
    if (pEdit != nullptr) m_cUIManager.SetCapture(pEdit, 2);
    // The list shows the sessions of this network and this machine: the
    // search goes to no address and runs on while the pop-up is open.
    CNetwork& cNetwork = *Network();
    if (!cNetwork.GetConnectionInitialized()) {
        // The address is emptied before the connection is made, since InitializeConnection takes
        // no address itself and works from what was set earlier.
        cNetwork.SetIPAddress(CString());
        cNetwork.InitializeConnection(TRUE);
    }
    if (cNetwork.GetConnectionInitialized() && cNetwork.EnumerateSessions(TRUE, FALSE)) m_bSearchingSessions = TRUE;
    // Counts the search just started as a refresh, so RefreshSessionList waits a full interval
    // before its next one.
    m_nEnumerateSessionsTime = GetTickCount();
}

// Used both to draw the Done button and, in the handlers, to check again when Done arrives, so the
// two cannot disagree. The list pop-up falls under the default and gets FALSE; its own update
// enables Done without asking here.
BOOL CScreenConnection::IsJoinDoneEnabled(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    switch (nPanel) {
        case CSCREENCONNECTION_PANEL_TCPIP:
            return m_nSessionIndex != -1 || !FieldText(pPanel, TCPIP_ADDRESS).IsEmpty();
        case CSCREENCONNECTION_PANEL_PASSWORD:
            return !FieldText(pPanel, PASSWORD_FIELD).IsEmpty();
        default:
            return FALSE;
    }
}

void CScreenConnection::OnTcpIpJoinDone() {
    CNetwork& cNetwork = *Network();
    CString sAddress;
    {
        // The lock covers the reading of the field and the change of pop-ups and ends before the
        // connection is made, so the network calls below do not hold up the UI.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        if (!IsJoinDoneEnabled(CSCREENCONNECTION_PANEL_TCPIP)) return;
        sAddress = FieldText(m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_TCPIP), TCPIP_ADDRESS);
        if (sAddress.IsEmpty()) {
            // A session picked from the list joins without an address.
            TK_ASSERT_MSG(m_nSessionIndex != -1, "GetSessionIndex() != -1");
            if (m_nSessionIndex == -1) return;
            cNetwork.SelectSession(m_nSessionIndex);
            ClosePopup();
        } else if (!IsValidIPAddress(sAddress)) {
            // The address pop-up is not closed here, so the player can correct what was typed.
            ShowErrorMessage(20681, CSCREENCONNECTION_ERROR_BAD_ADDRESS);
            return;
        } else {
            ClosePopup();
            // This notice has no button and the pointer is hidden; RunFindSessions closes it in
            // its second step and JoinSelectedSession shows the pointer again.
            m_nErrorState = CSCREENCONNECTION_ERROR_JOIN_WAIT;
            m_strErrorText = 20274;
            OpenPopup(CSCREENCONNECTION_PANEL_WAIT);
            DisplayCommon::ShowPointer(m_pVidMode, FALSE);
        }
    }
    if (sAddress.IsEmpty()) {
        JoinSelectedSession();
        return;
    }
    PlatformLog("Connection screen: joining the session at \"%s\"", static_cast<LPCSTR>(sAddress));
    // RunFindSessions reads m_sJoinAddress to decide whether to repeat its search, so it must be
    // set before the search is started below.
    m_sJoinAddress = sAddress;
    cNetwork.SetIPAddress(sAddress);
    cNetwork.InitializeConnection(TRUE);
    Settings().WriteText(SETTING_TCPIP_ADDRESS, sAddress);
    StartConnectOp(CSCREENCONNECTION_OP_FIND_SESSIONS);
}

void CScreenConnection::OnJoinPasswordDone() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (!IsJoinDoneEnabled(CSCREENCONNECTION_PANEL_PASSWORD)) return;
    const CString sPassword = FieldText(m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_PASSWORD), PASSWORD_FIELD);
    Settings().WriteText(SETTING_SESSION_PASSWORD, sPassword);
    // The password must be set before the join is requested, as the later JoinSession call carries
    // none. The pop-up stays open meanwhile: OnJoinResult closes it on success and leaves it for
    // another try on failure.
    Network()->SetSessionPassword(sPassword);
    RequestJoin(CSCREENCONNECTION_JOIN_PASSWORD);
}
