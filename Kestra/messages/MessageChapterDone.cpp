/*
 * Lets the host close the chapter text on the machines that receive the message. The body is a
 * single 8-byte address that Run never looks at: Run checks the slot of the sender and then clicks
 * Done on the chapter screen, provided that screen is the active one.
 */
#include "messages/MessageChapterDone.h"

#include <set>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "messages/KestraMessage.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenChapterDoor.h"

CMessageLeaveChapterScreen::CMessageLeaveChapterScreen()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessageLeaveChapterScreen::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageLeaveChapterScreen::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!r.Seek(CMessage::BODY_OFFSET) || r.GetRemaining() != 8) {
        PeerLog("Chapter done message of %u bytes dropped", nSize);
        return FALSE;
    }
    // The object plays no part in closing the text.
    if (!CMessageScriptCoding::ReadAddress(r, m_targetId, TRUE)) m_targetId = CGameObjectArray::INVALID_INDEX;
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageLeaveChapterScreen::Run() {
    if (g_pKestraTalvik == nullptr) return;
    if (!CKestraMessage::IsFromHost(m_nSenderSlot)) {
        // The set lives as long as the program, so a slot is logged at its first refusal only:
        // three messages from slot 2 are refused three times but give one log line.
        static std::set<SHORT> s_setLogged;
        if (s_setLogged.insert(m_nSenderSlot).second) {
            PeerLog("Chapter done from player slot %d refused: only the host ends the chapter text",
                    static_cast<int>(m_nSenderSlot));
        }
        return;
    }
    CKestraScreenDoor* pScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CHAPTER);
    auto* pChapter = dynamic_cast<CScreenChapterDoor*>(pScreen);
    // A message that arrives while another screen is active does nothing, so it cannot press Done
    // on a chapter screen the player is not looking at.
    if (pChapter != nullptr && g_pKestraTalvik->GetActiveScreen() == pScreen) pChapter->OnDoneButtonClick();
}
