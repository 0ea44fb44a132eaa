/*
 * Starts a song of a given kind in the area of the target object. The kind travels as four bytes
 * behind the target's address, and Run reaches the area through the object.
 */
#include "messages/MessageArea.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

CMessagePlayAreaSong::CMessagePlayAreaSong(LONG targetId, LONG sourceId, LONG nKind)
    : CMessage(sourceId, targetId), m_nKind(nKind) {}

void CMessagePlayAreaSong::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    BYTE* p = *ppData;
    if (p == nullptr || !MarshalTargetAddress(p)) return;
    // The kind goes at offset 8, low byte first: 0x0102 is written as 02 01 00 00.
    for (int i = 0; i < 4; i++) p[8 + i] = static_cast<BYTE>(static_cast<DWORD>(m_nKind) >> (8 * i));
    *pnSize = BODY_SIZE;
}

BOOL CMessagePlayAreaSong::Unmarshal(const BYTE* pData, DWORD nSize) {
    // The exact size is checked first, which is why the results of Seek and ReadDword below need
    // no check.
    if (nSize != BODY_OFFSET + BODY_SIZE) {
        PeerLog("Song message of %u bytes dropped", nSize);
        return FALSE;
    }
    CReader r(pData, nSize);
    r.Seek(BODY_OFFSET);
    if (!UnmarshalAddress(r, m_targetId)) return FALSE;
    // The body carries no source, so the target stands in for it.
    m_sourceId = m_targetId;
    DWORD nKind = 0;
    r.ReadDword(nKind);
    m_nKind = static_cast<LONG>(nKind);
    return TRUE;
}

void CMessagePlayAreaSong::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    const BYTE nResult = cObjects.GetShareWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return;
    CGameArea* pArea = pObject->m_pArea;
    // Only the read of m_pArea happens under the share; the object is no longer held when the song
    // starts.
    cObjects.ReleaseShare(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    if (pArea != nullptr) pArea->PlaySong(static_cast<SHORT>(m_nKind), TRANSITION);
}
