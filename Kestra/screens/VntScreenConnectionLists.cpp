// The connection screen's lists of the sessions found: the TCP/IP pop-up's
// (5), whose picked line is joined without an address, and the list pop-up
// (11). Names and places come from the session layer, which took them from
// whoever answered the search: a name is shown as plain text, cut short,
// and a clicked place is checked against the list.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Fills and refreshes the two lists of found sessions and keeps track of the picked one. A pick is
// held twice, as m_nSessionIndex and as m_sessionGuid, because places in the list can change
// between refreshes; UpdateSessionList finds the index again from the GUID. RefreshSessionList,
// while either list pop-up is on top, asks for a background search at intervals and then has the
// pop-up rebuilt. m_bSearchingSessions remembers that such a search was started, so that leaving
// the screen can stop it.
const DWORD TCPIP_ADDRESS = 1;
const DWORD TCPIP_DONE = 3;
const DWORD TCPIP_LIST = 6;
const DWORD TCPIP_SCROLL = 7;
const DWORD SESSIONS_LIST = 1;
const DWORD SESSIONS_SCROLL = 2;
const DWORD SESSIONS_DONE = 4;

// The list's colours: the line under the pointer, and the selected session.
const DWORD LIST_HOVER = 47103;
const DWORD LIST_SELECTED = 26367;

// A session's name is shown on one line of the list, whatever its sender
// made it.
const int SHOWN_NAME_LENGTH = 32;

// The cut comes first, so the loop handles at most 32 characters. The cast matters where char is
// signed: a byte such as 0xE9 would count as negative, fall below 0x20 and be blanked.
CString ShownSessionName(const CString& sName) {
    CString sShown = sName.GetLength() > SHOWN_NAME_LENGTH ? sName.Left(SHOWN_NAME_LENGTH) : sName;
    for (int i = 0; i < sShown.GetLength(); i++) {
        if (static_cast<unsigned char>(sShown[i]) < 0x20) sShown.SetAt(i, ' ');
    }
    return sShown;
}

}  // namespace

void CScreenConnection::UpdateSessionList(DWORD nPanel, DWORD nControl) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    if (pPanel == nullptr || g_pKestraTalvik == nullptr) return;
    auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT_MSG(pText != nullptr, "pText != NULL");
    if (pText == nullptr) return;
    CNetwork& cNetwork = *Network();
    // Read before RemoveAll empties the list, so that a refresh can put the reader back at the
    // same line.
    const LONG nTop = pText->GetTopLineIndex();
    pText->RemoveAll();
    pText->m_rgbHighlightColor = LIST_HOVER;
    // With nothing picked the GUID is not consulted: it may still hold an earlier pick, since
    // typing an address resets the index alone.
    if (m_nSessionIndex >= 0) {
        // The list may have changed order since the line was picked.
        m_nSessionIndex = -1;
        // A picked session that has left the list finds no match; the index then stays -1 and no
        // line is drawn as selected.
        for (int i = 0; i < cNetwork.GetSessionCount(); i++) {
            GUID guid{};
            if (cNetwork.GetSessionGuid(i, guid) && memcmp(&guid, &m_sessionGuid, sizeof(GUID)) == 0) {
                m_nSessionIndex = i;
                break;
            }
        }
    }
    const int nSessions = cNetwork.GetSessionCount();
    for (int i = 0; i < nSessions; i++) {
        CString sName;
        // A session whose name cannot be had gets no line, so line numbers and session indexes may
        // differ. The call below therefore passes i, the session's index, and not a count of
        // lines.
        if (!cNetwork.GetSessionName(i, sName)) continue;
        pText->DisplayString(CString(), ShownSessionName(sName), pText->m_rgbLabelColor,
                             i == m_nSessionIndex ? LIST_SELECTED : pText->m_rgbTextColor, i);
    }
    // The old top line is held within the new list. With 12 lines and 8 visible the last possible
    // top is 4, so an old top of 6 becomes 4; with 5 lines the difference is -3 and the top
    // becomes 0.
    const LONG nLast = std::max<LONG>(pText->GetLineCount() - pText->GetVisibleLines(), 0);
    const LONG nRestored = std::max<LONG>(std::min<LONG>(nTop, nLast), 0);
    if (pText->m_plstStrings != nullptr) pText->SetTopString(pText->m_plstStrings->FindIndex(nRestored));
    pText->UpdateScrollBar();
    PlatformLog("Connection screen: session list of %d, top line %d, selected %d", nSessions,
                static_cast<int>(pText->GetTopLineIndex()), m_nSessionIndex);
}

// Stores the index and its GUID together, because the next list update looks the session up by
// GUID. The pop-up is updated last, as that update reads the new index to clear the address field
// and set the Done button.
void CScreenConnection::SelectSessionLine(int nIndex) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    TK_ASSERT_MSG(m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_TCPIP) != nullptr, "pPanel != NULL");
    if (g_pKestraTalvik == nullptr) return;
    GUID guid{};
    // A place the session layer does not list selects nothing.
    if (nIndex < 0 || !Network()->GetSessionGuid(nIndex, guid)) nIndex = -1;
    m_nSessionIndex = nIndex;
    m_sessionGuid = guid;
    PlatformLog("Connection screen: session %d picked", m_nSessionIndex);
    UpdateTcpIpPopup();
}

// Does for the list pop-up what SelectSessionLine does for the TCP/IP one, with the same check of
// the index; there is no address field to clear here.
void CScreenConnection::SelectListedSession(int nIndex) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (g_pKestraTalvik == nullptr) return;
    GUID guid{};
    if (nIndex < 0 || !Network()->GetSessionGuid(nIndex, guid)) nIndex = -1;
    m_nSessionIndex = nIndex;
    m_sessionGuid = guid;
    PlatformLog("Connection screen: session %d picked", m_nSessionIndex);
    UpdateSessionsPopup();
}

void CScreenConnection::ResetSessionsPopup() {
    if (g_pKestraTalvik == nullptr) return;
    CNetwork& cNetwork = *Network();
    // Starts from the session the network layer has selected, if sessions have been listed. The
    // next line drops that choice when its GUID cannot be read, since later updates could not find
    // it again.
    m_nSessionIndex = cNetwork.GetSessionsListed() ? cNetwork.GetSelectedSession() : -1;
    if (m_nSessionIndex < 0 || !cNetwork.GetSessionGuid(m_nSessionIndex, m_sessionGuid)) m_nSessionIndex = -1;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_SESSIONS);
    auto* pList = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(SESSIONS_LIST)) : nullptr;
    if (pList != nullptr && pList->m_plstStrings != nullptr) {
        pList->SetTopString(pList->m_plstStrings->GetHeadPosition());
    }
}

void CScreenConnection::UpdateTcpIpPopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_TCPIP);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(TCPIP_SCROLL));
    // A picked session and a typed address exclude each other, so a pick empties the field.
    // OnJoinDone's counterpart for this pop-up, OnTcpIpJoinDone, takes the address first whenever
    // there is one.
    if (m_nSessionIndex != -1) {
        if (auto* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(TCPIP_ADDRESS))) pEdit->SetText(CString());
    }
    // The list comes before the Done button: it may reset m_nSessionIndex to -1 when the picked
    // session is gone, and IsJoinDoneEnabled reads that index.
    UpdateSessionList(CSCREENCONNECTION_PANEL_TCPIP, TCPIP_LIST);
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(TCPIP_DONE))) {
        pDone->SetEnabled(IsJoinDoneEnabled(CSCREENCONNECTION_PANEL_TCPIP));
    }
    pPanel->InvalidateRect(nullptr);
}

void CScreenConnection::UpdateSessionsPopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCONNECTION_PANEL_SESSIONS);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(SESSIONS_SCROLL));
    UpdateSessionList(CSCREENCONNECTION_PANEL_SESSIONS, SESSIONS_LIST);
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(SESSIONS_DONE))) pDone->SetEnabled(TRUE);
    pPanel->InvalidateRect(nullptr);
}

void CScreenConnection::RefreshSessionList() {
    const LONG nTop = GetTopPopup();
    if (nTop != CSCREENCONNECTION_PANEL_TCPIP && nTop != CSCREENCONNECTION_PANEL_SESSIONS) return;
    const DWORD nNow = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it gives 512 ms.
    if (nNow - m_nEnumerateSessionsTime < CSCREENCONNECTION_SESSIONS_REFRESH) return;
    m_nEnumerateSessionsTime = nNow;
    if (g_pKestraTalvik == nullptr) return;
    CNetwork& cNetwork = *Network();
    // The search runs on in the background; each refresh shows what it has
    // heard since.
    if (cNetwork.GetConnectionInitialized() && cNetwork.EnumerateSessions(TRUE, FALSE)) m_bSearchingSessions = TRUE;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The top pop-up is asked for again under the lock, since it was first read without it and may
    // have changed meanwhile.
    if (GetTopPopup() == CSCREENCONNECTION_PANEL_TCPIP) {
        UpdateTcpIpPopup();
    } else if (GetTopPopup() == CSCREENCONNECTION_PANEL_SESSIONS) {
        UpdateSessionsPopup();
    }
}

void CScreenConnection::OnTcpIpAddressTyped() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Must precede the update: with a session still picked, UpdateTcpIpPopup would wipe the
    // address being typed.
    m_nSessionIndex = -1;
    UpdateTcpIpPopup();
}

void CScreenConnection::StopSessionSearch() {
    if (!m_bSearchingSessions || g_pKestraTalvik == nullptr) return;
    // Cleared first, so a second call without a new search in between does nothing.
    m_bSearchingSessions = FALSE;
    Network()->EnumerateSessions(FALSE, TRUE);
}

void CScreenConnection::OnLeaveScreen() { StopSessionSearch(); }
