/*
 * Carries the host's order to hide or show the interface as a single byte. Run obeys it only on a
 * guest in a shared session, and counts the hides so that each show undoes one.
 */
#include "messages/MessageHideInterface.h"

#include <set>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"

CMessageHideInterface::CMessageHideInterface()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_bHide(0) {}

void CMessageHideInterface::Marshal(BYTE** ppData, DWORD* pnSize) {
    (*ppData)[0] = m_bHide;
    *pnSize = 1;
}

BOOL CMessageHideInterface::Unmarshal(const BYTE* pData, DWORD nSize) {
    if (pData == nullptr || nSize != CMessage::BODY_OFFSET + 1) {
        PeerLog("Interface hide message of %u bytes dropped", nSize);
        return FALSE;
    }
    // Any value but zero becomes 1.
    m_bHide = pData[CMessage::BODY_OFFSET] != 0 ? 1 : 0;
    return TRUE;
}

void CMessageHideInterface::Run() {
    if (g_pKestraTalvik == nullptr || Hosting() || !(SessionOpen() && !PlaysAlone())) return;
    if (!CKestraMessage::IsFromHost(m_nSenderSlot)) {
        // The set lasts as long as the process, so a slot is logged once however often it tries.
        static std::set<SHORT> s_setLogged;
        if (s_setLogged.insert(m_nSenderSlot).second) {
            PeerLog("Interface hide from player slot %d refused: only the host's scripts hide it",
                    static_cast<int>(m_nSenderSlot));
        }
        return;
    }
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    if (m_bHide) {
        // A hide ignored here is not counted, so a later show finds a count of 0 and does nothing.
        if (!g_pKestraTalvik->m_bHideInterfaceEnabled) return;
        pWorld->HideInterface();
        pWorld->m_nScriptHideCount++;
    } else if (pWorld->m_nScriptHideCount > 0) {
        pWorld->UnhideInterface();
        pWorld->m_nScriptHideCount--;
    }
}
