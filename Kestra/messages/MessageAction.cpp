/*
 * Carries script work to one object: a single action to add, or a whole response to insert.
 * Marshal writes the target's address and then the payload, Unmarshal reads the same order back,
 * and Run applies the result. Both Run methods obtain the target through DenyScripted, change it
 * while it is held exclusively, and then give it back with ReleaseDeny.
 */
#include "messages/MessageAction.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

namespace {

// The target with exclusive access while it is a scripted object; null
// otherwise (released then).
CGameAIBase* DenyScripted(LONG nId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    CGameObject* pObject = nullptr;
    // On a result other than SUCCESS the function returns without a release, so only the path
    // below this check owes one.
    const BYTE nResult = pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return nullptr;
    // The type is tested as a mask, not for equality, so several object types can pass. The cast
    // at the end relies on this test.
    if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) == 0) {
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return nullptr;
    }
    return static_cast<CGameAIBase*>(pObject);
}

// Pairs with a non-null result of DenyScripted and must use the same thread id. Game() is used
// unchecked because the caller gets here only after DenyScripted found a game.
void ReleaseDeny(LONG nId) {
    Game()->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

}  // namespace

// ---- C/27 ----

CMessageAddAction::CMessageAddAction(const CAIAction& cAction, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_action(cAction) {}

CMessageAddAction::CMessageAddAction() : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessageAddAction::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // When either write fails the size stays 0 and the caller's buffer is untouched, as CopyTo is
    // reached only with a complete body.
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE) || !CMessageScriptCoding::WriteAction(w, m_action)) {
        return;
    }
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageAddAction::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The fields must use up the body exactly: one that parses but has bytes left over is refused
    // too. The target and the action are read straight into the members, so after FALSE they may
    // hold part of the refused message.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) ||
        !CMessageScriptCoding::ReadAction(r, m_action) || r.GetRemaining() != 0) {
        PeerLog("Action message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageAddAction::Run() {
    CGameAIBase* pTarget = DenyScripted(m_targetId);
    if (pTarget == nullptr) return;
    pTarget->AddAction(m_action);
    // Set after the action is added and before the release, so both changes fall under the same
    // hold.
    pTarget->m_bInterruptPending = 1;
    ReleaseDeny(m_targetId);
}

// ---- C/28 ----

CMessageInsertResponse::CMessageInsertResponse(const CAIResponse& cResponse, LONG bSkipIfRunning, LONG bClearFirst,
                                               LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_bSkipIfRunning(bSkipIfRunning), m_bClearFirst(bClearFirst) {
    // The three indices are copied by hand after the assignment, so they match the source whatever
    // the assignment itself carries over.
    m_response = cResponse;
    m_response.m_nResponseIndex = cResponse.m_nResponseIndex;
    m_response.m_nBlockIndex = cResponse.m_nBlockIndex;
    m_response.m_nScriptSlot = cResponse.m_nScriptSlot;
}

CMessageInsertResponse::CMessageInsertResponse()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_bSkipIfRunning(0),
      m_bClearFirst(0) {}

void CMessageInsertResponse::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    const int nCount = m_response.m_actions.GetCount();
    CMessageBodyWriter w;
    // The count travels as 16 bits. A list of 65536 actions would go out as a count of 0, so such
    // a response is not sent at all.
    if (nCount > 0xFFFF || !CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Dword(static_cast<DWORD>(m_bSkipIfRunning));
    w.Dword(static_cast<DWORD>(m_bClearFirst));
    // Signed values travel as their 16-bit patterns: -1 goes out as 0xFFFF, and the cast to SHORT
    // in Unmarshal makes it -1 again.
    w.Word(static_cast<WORD>(m_response.m_nWeight));
    w.Word(static_cast<WORD>(m_response.m_nResponseIndex));
    w.Word(static_cast<WORD>(m_response.m_nBlockIndex));
    w.Word(static_cast<WORD>(m_response.m_nScriptSlot));
    w.Word(static_cast<WORD>(nCount));
    for (POSITION pos = m_response.m_actions.GetHeadPosition(); pos != nullptr;) {
        // One action that cannot be written abandons the message, since the count already written
        // would no longer match.
        if (!CMessageScriptCoding::WriteAction(w, *m_response.m_actions.GetNext(pos))) return;
    }
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

// The counts and lengths of the body are the sender's word; each is checked
// against the bytes that arrived.
BOOL CMessageInsertResponse::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nSkip = 0;
    DWORD nClear = 0;
    WORD aNumbers[4] = {0, 0, 0, 0};
    WORD nCount = 0;
    // Once a read fails, bRead stays FALSE and the && chains below skip the remaining reads.
    BOOL bRead = r.Seek(CMessage::BODY_OFFSET) && CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) &&
                 r.ReadDword(nSkip) && r.ReadDword(nClear);
    for (WORD& n : aNumbers) bRead = bRead && r.ReadWord(n);
    bRead = bRead && r.ReadWord(nCount);
    // The loop below adds to the list, so anything it held before must go first.
    m_response.m_actions.DeleteAll();
    // The loop ends at the first failed read. With a count of 500 and bytes for two actions, the
    // third read fails and the rest are not tried.
    for (WORD i = 0; bRead && i < nCount; i++) {
        CAIAction cAction;
        bRead = CMessageScriptCoding::ReadAction(r, cAction);
        if (bRead) m_response.AddAction(cAction);
    }
    if (!bRead || r.GetRemaining() != 0) {
        m_response.m_actions.DeleteAll();
        PeerLog("Response message of %u bytes dropped", nSize);
        return FALSE;
    }
    // The flags and numbers reach the members only once the whole body has been accepted.
    m_bSkipIfRunning = static_cast<LONG>(nSkip);
    m_bClearFirst = static_cast<LONG>(nClear);
    m_response.m_nWeight = static_cast<SHORT>(aNumbers[0]);
    m_response.m_nResponseIndex = static_cast<SHORT>(aNumbers[1]);
    m_response.m_nBlockIndex = static_cast<SHORT>(aNumbers[2]);
    m_response.m_nScriptSlot = static_cast<SHORT>(aNumbers[3]);
    return TRUE;
}

void CMessageInsertResponse::Run() {
    CGameAIBase* pTarget = DenyScripted(m_targetId);
    if (pTarget == nullptr) return;
    pTarget->InsertResponse(m_response, m_bSkipIfRunning, m_bClearFirst);
    ReleaseDeny(m_targetId);
}
