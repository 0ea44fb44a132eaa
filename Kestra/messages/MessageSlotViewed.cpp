/*
 * Tells the host which character slot a player is looking at, so that its multiplayer settings can
 * keep track. Marshal and Unmarshal carry the viewing flag, the player's id and the slot behind an
 * address that may be empty. Run acts only on the host, and checks the slot and the sender before
 * it stores anything.
 */
#include "messages/MessageSlotViewed.h"

#include <set>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"

CMessageSlotBeingViewed::CMessageSlotBeingViewed()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_bViewing(0),
      m_nPlayerId(0),
      m_nSlot(-1) {}

void CMessageSlotBeingViewed::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // Leaving the screen names no member.
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE)) return;
    w.Byte(m_bViewing);
    w.Dword(m_nPlayerId);
    w.Dword(static_cast<DWORD>(m_nSlot));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageSlotBeingViewed::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The body has a fixed size, so a longer one is refused as well as a shorter one.
    if (!r.Seek(CMessage::BODY_OFFSET) || r.GetRemaining() != BODY_SIZE) {
        PeerLog("Viewed character slot message of %u bytes dropped", nSize);
        return FALSE;
    }
    if (!CMessageScriptCoding::ReadAddress(r, m_targetId, TRUE)) return FALSE;
    m_sourceId = m_targetId;
    DWORD nSlot = 0;
    if (!r.ReadByte(m_bViewing) || !r.ReadDword(m_nPlayerId) || !r.ReadDword(nSlot)) return FALSE;
    m_nSlot = static_cast<int>(nSlot);
    return TRUE;
}

void CMessageSlotBeingViewed::Run() {
    if (g_pKestraTalvik == nullptr || !Hosting()) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // Kept for the life of the process and shared by both refusals below, so a sender slot is
    // logged once in all, however many messages follow and whichever check fails.
    static std::set<SHORT> s_setLogged;
    // A slot of -1 passes: it is the constructor's default and names no slot.
    if (m_nSlot < -1 || m_nSlot >= CVNTGAME_MAX_CHARACTERS) {
        if (s_setLogged.insert(m_nSenderSlot).second) {
            PeerLog("Viewed character slot %d of player %u refused: no such slot", m_nSlot,
                    static_cast<unsigned>(m_nPlayerId));
        }
        return;
    }
    // A player tells only of its own view.
    if (m_nSenderSlot >= 0 && Network()->GetPlayerID(m_nSenderSlot) != m_nPlayerId) {
        if (s_setLogged.insert(m_nSenderSlot).second) {
            PeerLog("Viewed character slot from player slot %d refused: it names player %u",
                    static_cast<int>(m_nSenderSlot), static_cast<unsigned>(m_nPlayerId));
        }
        return;
    }
    pGame->m_cMultiplayerSettings.SetCharacterSlotBeingViewed(m_nPlayerId, m_nSlot);
}
