/*
 * Tells the other players that a creature has entered or left a store. The body is the target's
 * address and two flag bytes, and Run hands both flags to the creature while it holds the object
 * from the array.
 */
#include "messages/MessageSprite.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"

CMessageSetInStore::CMessageSetInStore(LONG targetId, LONG sourceId, BYTE bInStore, BYTE bLeaveScreen)
    : CMessage(sourceId, targetId), m_bInStore(bInStore), m_bLeaveScreen(bLeaveScreen) {}

void CMessageSetInStore::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    BYTE* p = *ppData;
    // The address fills the first eight bytes of the buffer, so the flags follow at 8 and 9.
    if (p == nullptr || !MarshalTargetAddress(p)) return;
    p[8] = m_bInStore;
    p[9] = m_bLeaveScreen;
    *pnSize = BODY_SIZE;
}

BOOL CMessageSetInStore::Unmarshal(const BYTE* pData, DWORD nSize) {
    // The exact size is settled here, so the seek and the byte reads below need no checks of their
    // own.
    if (nSize != BODY_OFFSET + BODY_SIZE) {
        PeerLog("Store entry message of %u bytes dropped", nSize);
        return FALSE;
    }
    CReader r(pData, nSize);
    r.Seek(BODY_OFFSET);
    if (!UnmarshalAddress(r, m_targetId)) return FALSE;
    r.ReadByte(m_bInStore);
    r.ReadByte(m_bLeaveScreen);
    return TRUE;
}

void CMessageSetInStore::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    const BYTE nResult = cObjects.GetDenyWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    // Only a successful call holds the object, so this return must not release it.
    if (nResult != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        static_cast<CGameSprite*>(pObject)->SetInStore(m_bInStore, m_bLeaveScreen);
    }
    cObjects.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}
