/*
 * Sends a screen shake as five bytes and starts it on the area that is visible when the message
 * runs. It names no target object and does nothing when no area is visible.
 */
#include "messages/MessageScreenShake.h"

#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"

CMessageScreenShake::CMessageScreenShake()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_nDuration(0),
      m_nAmplitudeX(0),
      m_nAmplitudeY(0),
      m_bForced(0) {}

void CMessageScreenShake::Marshal(BYTE** ppData, DWORD* pnSize) {
    CMessageBodyWriter w;
    // The signed values travel as their bit patterns: an amplitude of -3 is sent as 253.
    w.Word(static_cast<WORD>(m_nDuration));
    w.Byte(static_cast<BYTE>(m_nAmplitudeX));
    w.Byte(static_cast<BYTE>(m_nAmplitudeY));
    w.Byte(m_bForced);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageScreenShake::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    WORD nDuration = 0;
    BYTE x = 0;
    BYTE y = 0;
    // Duration and amplitudes go through unsigned locals, because the reader fills unsigned types.
    if (!r.Seek(BODY_OFFSET) || !r.ReadWord(nDuration) || !r.ReadByte(x) || !r.ReadByte(y) || !r.ReadByte(m_bForced) ||
        r.GetRemaining() != 0) {
        PeerLog("Screen-shake message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_nDuration = static_cast<SHORT>(nDuration);
    // The cast to signed char restores the sign, turning 253 back into -3.
    m_nAmplitudeX = static_cast<signed char>(x);
    m_nAmplitudeY = static_cast<signed char>(y);
    return TRUE;
}

void CMessageScreenShake::Run() {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr) return;
    CVantorel& cView = pArea->m_cVantorel;
    // A shake already under way is kept unless the new one is forced, which restarts it with the
    // new values.
    if (!m_bForced && cView.m_bShake) return;
    cView.StartScreenShake(TRUE, m_nDuration, m_nAmplitudeX, m_nAmplitudeY);
}
