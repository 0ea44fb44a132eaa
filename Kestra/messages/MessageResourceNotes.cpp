/*
 * Turns three notes about an object into message bodies and back: one with a resource name, one
 * with a number and one with a projectile's resource, area, two points and a value. Each Marshal
 * collects the body in a CMessageBodyWriter and copies it out at the end, so an early return
 * leaves the size at 0. Each Unmarshal reads the same fields in the same order and refuses a body
 * with bytes missing or left over. Objects travel as addresses through CMessageScriptCoding, since
 * local ids differ between machines.
 */
#include "messages/MessageResourceNotes.h"

#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;
constexpr DWORD NAME_LENGTH = 8;

// A name as its length byte and characters; FALSE for one of more than
// eight characters.
BOOL WriteName(CMessageBodyWriter& w, const CString& s) {
    // "ABC" becomes the bytes 3, 65, 66, 67, and an empty name the single byte 0. A longer name is
    // refused instead of cut, as a cut one could name another resource.
    const DWORD n = static_cast<DWORD>(s.GetLength());
    if (n > NAME_LENGTH) return FALSE;
    w.Byte(static_cast<BYTE>(n));
    w.Bytes(static_cast<LPCSTR>(s), n);
    return TRUE;
}

BOOL ReadName(CReader& r, CString& s) {
    BYTE n = 0;
    // The ninth byte stays zero and ends a name of full length. The length is checked before the
    // read, so sz cannot be overrun.
    char sz[NAME_LENGTH + 1] = {};
    if (!r.ReadByte(n) || n > NAME_LENGTH || !r.ReadBytes(sz, n)) return FALSE;
    s = sz;
    return TRUE;
}

// Logs the drop and returns FALSE, so a reader can log and fail in one return statement.
BOOL Refused(const char* szName, DWORD nSize) {
    PeerLog("%s message of %u bytes dropped", szName, nSize);
    return FALSE;
}

BOOL ReadLong(CReader& r, LONG& n) {
    DWORD v = 0;
    if (!r.ReadDword(v)) return FALSE;
    // Keeps the bit pattern, so 0xFFFFFFFF comes back as -1.
    n = static_cast<LONG>(v);
    return TRUE;
}

}  // namespace

// ---- C/83, C/84 ----

CMessageResourceNote::CMessageResourceNote(LONG targetId, LONG sourceId, const CResRef& cRes)
    : CMessage(sourceId, targetId), m_cRes(cRes) {}

CMessageResourceNote::CMessageResourceNote() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageResourceNote::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // The result needs no check: with no object allowed, WriteAddress succeeds in every case.
    CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE);
    CString sName;
    m_cRes.CopyToString(sName);
    if (!WriteName(w, sName)) return;
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageResourceNote::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    CString sName;
    // A target unknown here is read as no object and the note is still accepted. Only a malformed
    // body is refused.
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddressOrNone(r, m_targetId) || !ReadName(r, sName) ||
        r.GetRemaining() != 0) {
        return Refused("Resource-note", nSize);
    }
    m_cRes.AssignString(sName);
    return TRUE;
}

void CMessageResourceNote::Run() {
    // The release belongs to a Deny that returned an object; after a null there is nothing to
    // release.
    if (CAIObjectAccess::Deny(m_targetId) != nullptr) CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- C/85 ----

CMessageValueNote::CMessageValueNote(LONG targetId, LONG sourceId, LONG nValue)
    : CMessage(sourceId, targetId), m_nValue(nValue) {}

CMessageValueNote::CMessageValueNote() : CMessage(NO_OBJECT, NO_OBJECT), m_nValue(0) {}

void CMessageValueNote::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // Unlike the other two notes, this one needs its target: it is not sent for an object that is
    // gone.
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Dword(static_cast<DWORD>(m_nValue));
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageValueNote::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // An address that maps to no object here refuses the note. A whole body is 8 bytes of address
    // and 4 of value.
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) || !ReadLong(r, m_nValue) ||
        r.GetRemaining() != 0) {
        return Refused("Value-note", nSize);
    }
    return TRUE;
}

// ---- C/86 ----

CMessageProjectileNote::CMessageProjectileNote(LONG targetId, LONG sourceId, const CResRef& cRes, const CString& sArea,
                                               const POINT& ptFrom, const POINT& ptTo, WORD nValue)
    : CMessage(sourceId, targetId), m_cRes(cRes), m_sArea(sArea), m_ptFrom(ptFrom), m_ptTo(ptTo), m_nValue(nValue) {}

CMessageProjectileNote::CMessageProjectileNote()
    : CMessage(NO_OBJECT, NO_OBJECT), m_ptFrom{0, 0}, m_ptTo{0, 0}, m_nValue(0) {}

void CMessageProjectileNote::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE);
    CString sName;
    m_cRes.CopyToString(sName);
    // Either name being too long stops the note.
    if (!WriteName(w, sName) || !WriteName(w, m_sArea)) return;
    for (LONG n : {m_ptFrom.x, m_ptFrom.y, m_ptTo.x, m_ptTo.y}) w.Dword(static_cast<DWORD>(n));
    w.Word(m_nValue);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageProjectileNote::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    CString sName;
    // With names of 6 and 8 characters the body is 8 + 7 + 9 + 16 + 2 = 42 bytes. Fields are
    // filled as they are read, so after a FALSE the message holds a mix of old and new values.
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddressOrNone(r, m_targetId) || !ReadName(r, sName) ||
        !ReadName(r, m_sArea) || !ReadLong(r, m_ptFrom.x) || !ReadLong(r, m_ptFrom.y) || !ReadLong(r, m_ptTo.x) ||
        !ReadLong(r, m_ptTo.y) || !r.ReadWord(m_nValue) || r.GetRemaining() != 0) {
        return Refused("Projectile-note", nSize);
    }
    m_cRes.AssignString(sName);
    return TRUE;
}
