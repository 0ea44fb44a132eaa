// What the messages whose body is an object's remote address and a few
// values share: the body written after the address, read back with every
// byte accounted for, and the run on the object held exclusively. Private
// to the message classes.
#pragma once

#include "WinDebug.h"
#include "base/TkReader.h"
#include "messages/Message.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "script/AIObjectAccess.h"

class CGameSprite;

namespace ObjectMessageBody {

// The target's address and the fields the writer adds; nothing is sent when
// the target cannot be had, unless bNoneAllowed: then the address says none.
template <class F>
void Marshal(BYTE** ppData, DWORD* pnSize, LONG nTargetId, BOOL bNoneAllowed, F fFields) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, nTargetId, bNoneAllowed)) return;
    fFields(w);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

template <class F>
void Marshal(BYTE** ppData, DWORD* pnSize, LONG nTargetId, F fFields) {
    Marshal(ppData, pnSize, nTargetId, FALSE, fFields);
}

// The target's address and the fields; FALSE, with a log line, for a short
// body, bytes left over, a value the fields refuse or a target not mapped
// here (with bNoneAllowed such a target reads as none).
template <class F>
BOOL Unmarshal(const BYTE* pData, DWORD nSize, LONG& nTargetId, BOOL bNoneAllowed, const char* szName, F fFields) {
    CReader r(pData, nSize);
    const BOOL bAddress =
        r.Seek(CMessage::BODY_OFFSET) && (bNoneAllowed ? CMessageScriptCoding::ReadAddressOrNone(r, nTargetId)
                                                       : CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE));
    if (!bAddress && r.GetPosition() == CMessage::BODY_OFFSET + 8) {
        // A whole address that names nothing here: a sender's object this
        // machine was never told of, which is not the same fault as a
        // damaged body.
        DWORD nPlayer = 0;
        DWORD nRemote = 0;
        CReader cAddress(pData, nSize);
        cAddress.Seek(CMessage::BODY_OFFSET);
        cAddress.ReadDword(nPlayer);
        cAddress.ReadDword(nRemote);
        PeerLog("%s message of %u bytes dropped: object %u of player %u is not known here", szName, nSize, nRemote,
                nPlayer);
        return FALSE;
    }
    if (!bAddress || !fFields(r) || r.GetRemaining() != 0) {
        PeerLog("%s message of %u bytes dropped", szName, nSize);
        return FALSE;
    }
    return TRUE;
}

template <class F>
BOOL Unmarshal(const BYTE* pData, DWORD nSize, LONG& nTargetId, const char* szName, F fFields) {
    return Unmarshal(pData, nSize, nTargetId, FALSE, szName, fFields);
}

inline BOOL ReadLong(CReader& r, LONG& n) {
    DWORD v = 0;
    if (!r.ReadDword(v)) return FALSE;
    n = static_cast<LONG>(v);
    return TRUE;
}

inline BOOL ReadShort(CReader& r, SHORT& n) {
    WORD v = 0;
    if (!r.ReadWord(v)) return FALSE;
    n = static_cast<SHORT>(v);
    return TRUE;
}

// Runs the change on the target held exclusively, whatever its type; the
// change looks at the type itself. A target gone changes nothing.
template <class F>
void RunOnObject(LONG nId, F fChange) {
    CGameObject* pObject = CAIObjectAccess::Deny(nId);
    if (pObject == nullptr) return;
    fChange(pObject);
    CAIObjectAccess::ReleaseDeny(nId);
}

// The same for a target that must be of one type.
template <class T, class F>
void RunOn(LONG nId, BYTE nType, F fChange) {
    RunOnObject(nId, [&](CGameObject* p) {
        if (p->GetObjectType() == nType) fChange(static_cast<T*>(p));
    });
}

// The same for a creature.
template <class F>
void RunOnSprite(LONG nId, F fChange) {
    RunOn<CGameSprite>(nId, CGameObject::TYPE_SPRITE, fChange);
}

}  // namespace ObjectMessageBody
