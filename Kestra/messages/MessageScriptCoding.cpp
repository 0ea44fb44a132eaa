/*
 * Builds and reads the byte layout that messages share: numbers with the low byte first, strings
 * with a length in front, object addresses, and script specifiers and actions made up of these.
 * Writers append to a CMessageBodyWriter, whose CopyTo hands over the finished body. Readers take
 * the fields back in the same order from a CReader. Local object ids are not sent: an address is a
 * player id and an object id, which the remote object array maps to an id on the reading machine.
 */
#include "messages/MessageScriptCoding.h"

#include <cstring>

#include "KestraTalvik.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

// The address of no object.
constexpr DWORD NO_PLAYER = 0;
// As a LONG this is -1. Together with NO_PLAYER it forms the one pair that ReadAddress accepts as
// no object.
constexpr DWORD NO_REMOTE = 0xFFFFFFFFu;

}  // namespace

// 0x1234 is written as 34 12.
void CMessageBodyWriter::Word(WORD n) {
    Byte(static_cast<BYTE>(n & 0xFF));
    Byte(static_cast<BYTE>(n >> 8));
}

void CMessageBodyWriter::Dword(DWORD n) {
    // Shifts by 0, 8, 16 and 24 bits, so 0x01020304 is written as 04 03 02 01 whatever the
    // machine's own byte order.
    for (int i = 0; i < 4; i++) Byte(static_cast<BYTE>(n >> (8 * i)));
}

void CMessageBodyWriter::Bytes(const void* pData, size_t nSize) {
    const BYTE* p = static_cast<const BYTE*>(pData);
    m_aBytes.insert(m_aBytes.end(), p, p + nSize);
}

BOOL CMessageBodyWriter::String(const CString& s) {
    const int nLength = s.GetLength();
    // The length must fit its 16-bit prefix. A longer string is refused before anything is
    // written.
    if (nLength > 0xFFFF) return FALSE;
    Word(static_cast<WORD>(nLength));
    Bytes(static_cast<LPCSTR>(s), static_cast<size_t>(nLength));
    return TRUE;
}

// Copies all or nothing. A body larger than the buffer gives 0, the same result as an empty body,
// so callers cannot tell the two apart.
DWORD CMessageBodyWriter::CopyTo(BYTE* pBuffer, DWORD nCapacity) const {
    if (pBuffer == nullptr || m_aBytes.size() > nCapacity) return 0;
    if (!m_aBytes.empty()) memcpy(pBuffer, m_aBytes.data(), m_aBytes.size());
    return static_cast<DWORD>(m_aBytes.size());
}

// Looks up the object under a share and writes its remote ids. An object that is gone, an invalid
// id or a missing game is written as no object if bNoneAllowed is set; otherwise the call fails
// with nothing written.
BOOL CMessageScriptCoding::WriteAddress(CMessageBodyWriter& w, LONG nId, BOOL bNoneAllowed) {
    CVntGame* pGame = Game();
    CGameObject* pObject = nullptr;
    BYTE nResult = CGameObjectArray::BAD_INDEX;
    if (pGame != nullptr && nId != CGameObjectArray::INVALID_INDEX) {
        nResult = pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    }
    if (nResult != CGameObjectArray::SUCCESS) {
        if (!bNoneAllowed) return FALSE;
        w.Dword(NO_PLAYER);
        w.Dword(NO_REMOTE);
        return TRUE;
    }
    w.Dword(static_cast<DWORD>(pObject->m_remotePlayerID));
    w.Dword(static_cast<DWORD>(pObject->m_remoteObjectID));
    // The share is held only while the two ids are read, and the failing branch above has none to
    // give back.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return TRUE;
}

// The strict reader: the pair must map to an object here or, with bNoneAllowed, be exactly the
// pair for no object. Any other unknown pair fails, and nLocalId is then left as it was.
BOOL CMessageScriptCoding::ReadAddress(CReader& r, LONG& nLocalId, BOOL bNoneAllowed) {
    DWORD nPlayer = 0;
    DWORD nRemote = 0;
    if (!r.ReadDword(nPlayer) || !r.ReadDword(nRemote)) return FALSE;
    CVntGame* pGame = Game();
    LONG nFound = CGameObjectArray::INVALID_INDEX;
    if (pGame != nullptr &&
        pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer), static_cast<LONG>(nRemote), &nFound)) {
        nLocalId = nFound;
        return TRUE;
    }
    if (bNoneAllowed && nPlayer == NO_PLAYER && nRemote == NO_REMOTE) {
        nLocalId = CGameObjectArray::INVALID_INDEX;
        return TRUE;
    }
    return FALSE;
}

// The lenient reader: any pair that is not mapped here becomes INVALID_INDEX, and only a body that
// is too short fails.
BOOL CMessageScriptCoding::ReadAddressOrNone(CReader& r, LONG& nLocalId) {
    DWORD nPlayer = 0;
    DWORD nRemote = 0;
    if (!r.ReadDword(nPlayer) || !r.ReadDword(nRemote)) return FALSE;
    CVntGame* pGame = Game();
    LONG nFound = CGameObjectArray::INVALID_INDEX;
    if (pGame == nullptr ||
        !pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer), static_cast<LONG>(nRemote), &nFound)) {
        nFound = CGameObjectArray::INVALID_INDEX;
    }
    nLocalId = nFound;
    return TRUE;
}

// Writes the name, seven class bytes, the optional event id, the instance and the identifiers. The
// event id has no marker, so both ends must pass pEventId or both leave it null; otherwise the
// reader is two bytes off from there on.
BOOL CMessageScriptCoding::WriteSpecifier(CMessageBodyWriter& w, const CAIObjectType& cType, const SHORT* pEventId) {
    if (!w.String(cType.m_sName)) return FALSE;
    const BYTE aBytes[7] = {cType.m_nEA,       cType.m_nGeneral, cType.m_nRace, cType.GetClass(),
                            cType.m_nSpecific, cType.m_nGender,  cType.m_nAlign};
    w.Bytes(aBytes, sizeof(aBytes));
    if (pEventId != nullptr) w.Word(static_cast<WORD>(*pEventId));
    WriteAddress(w, cType.m_nInstance, TRUE);
    w.Bytes(cType.m_identifiers, sizeof(cType.m_identifiers));
    return TRUE;
}

BOOL CMessageScriptCoding::ReadString(CReader& r, CString& s) {
    WORD nLength = 0;
    // The room is checked before the buffer is made, so a large length in a short body costs no
    // allocation.
    if (!r.ReadWord(nLength) || !r.HasRoom(nLength)) return FALSE;
    std::vector<char> aText(nLength + 1u, '\0');
    if (!r.ReadBytes(aText.data(), nLength)) return FALSE;
    // Built from pointer and length, so a zero byte inside the text does not cut the string short.
    s = CString(aText.data(), nLength);
    return TRUE;
}

BOOL CMessageScriptCoding::ReadSpecifier(CReader& r, CAIObjectType& cType, SHORT* pEventId) {
    // Filled apart and copied to cType at the end, so a failed read leaves the caller's specifier
    // unchanged.
    CAIObjectType cRead;
    BYTE aBytes[7];
    if (!ReadString(r, cRead.m_sName) || !r.ReadBytes(aBytes, sizeof(aBytes))) return FALSE;
    cRead.m_nEA = aBytes[0];
    cRead.m_nGeneral = aBytes[1];
    cRead.m_nRace = aBytes[2];
    cRead.m_nClass = aBytes[3];
    cRead.m_nSpecific = aBytes[4];
    cRead.m_nGender = aBytes[5];
    cRead.m_nAlign = aBytes[6];
    if (pEventId != nullptr) {
        WORD nEvent = 0;
        if (!r.ReadWord(nEvent)) return FALSE;
        *pEventId = static_cast<SHORT>(nEvent);
    }
    BYTE aIds[CAIObjectType::IDENTIFIER_COUNT];
    // No instance is allowed here, but an instance address unknown on this machine fails the whole
    // specifier.
    if (!ReadAddress(r, cRead.m_nInstance, TRUE) || !r.ReadBytes(aIds, sizeof(aIds))) return FALSE;
    cRead.SetIDs(aIds);
    cType = cRead;
    return TRUE;
}

// Writes the id, the three specifiers without event ids, then the parameters. A string that is too
// long fails part way with earlier fields already in w, so the caller must then give up the body.
BOOL CMessageScriptCoding::WriteAction(CMessageBodyWriter& w, const CAIAction& cAction) {
    w.Word(static_cast<WORD>(cAction.m_nId));
    if (!WriteSpecifier(w, cAction.m_actor) || !WriteSpecifier(w, cAction.m_target) ||
        !WriteSpecifier(w, cAction.m_third)) {
        return FALSE;
    }
    w.Dword(static_cast<DWORD>(cAction.m_nParam1));
    w.Dword(static_cast<DWORD>(cAction.m_ptParam.x));
    w.Dword(static_cast<DWORD>(cAction.m_ptParam.y));
    if (!w.String(cAction.m_sParam1) || !w.String(cAction.m_sParam2)) return FALSE;
    w.Dword(static_cast<DWORD>(cAction.m_nParam2));
    w.Dword(static_cast<DWORD>(cAction.m_nParam3));
    return TRUE;
}

BOOL CMessageScriptCoding::ReadAction(CReader& r, CAIAction& cAction) {
    // As in ReadSpecifier, cAction is replaced only once everything has been read.
    CAIAction cRead;
    WORD nId = 0;
    if (!r.ReadWord(nId)) return FALSE;
    cRead.m_nId = static_cast<SHORT>(nId);
    if (!ReadSpecifier(r, cRead.m_actor) || !ReadSpecifier(r, cRead.m_target) || !ReadSpecifier(r, cRead.m_third)) {
        return FALSE;
    }
    // The first number and the point, the two strings, then the other two
    // numbers.
    DWORD nParam1 = 0, nX = 0, nY = 0, nParam2 = 0, nParam3 = 0;
    if (!r.ReadDword(nParam1) || !r.ReadDword(nX) || !r.ReadDword(nY) || !ReadString(r, cRead.m_sParam1) ||
        !ReadString(r, cRead.m_sParam2) || !r.ReadDword(nParam2) || !r.ReadDword(nParam3)) {
        return FALSE;
    }
    cRead.m_nParam1 = static_cast<LONG>(nParam1);
    cRead.m_nParam2 = static_cast<LONG>(nParam2);
    cRead.m_nParam3 = static_cast<LONG>(nParam3);
    // Coordinates travel as unsigned bit patterns, and the casts bring negative ones back.
    cRead.m_ptParam = POINT{static_cast<LONG>(nX), static_cast<LONG>(nY)};
    cAction = cRead;
    return TRUE;
}
