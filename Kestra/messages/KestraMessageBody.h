// What the session messages' bodies write and read alike: little-endian
// words, a name as a length byte and its characters, and an object's remote
// identity. Private to the message files.
#pragma once

#include <vector>

#include "AfxString.h"
#include "base/TkReader.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace KestraMessageBody {

inline void Put16(std::vector<BYTE>& a, WORD n) {
    a.push_back(static_cast<BYTE>(n & 0xFF));
    a.push_back(static_cast<BYTE>(n >> 8));
}

inline void Put32(std::vector<BYTE>& a, DWORD n) {
    for (int i = 0; i < 4; i++) a.push_back(static_cast<BYTE>(n >> (8 * i)));
}

// A little-endian word written in place.
inline void PutDword(BYTE* p, DWORD n) {
    p[0] = static_cast<BYTE>(n);
    p[1] = static_cast<BYTE>(n >> 8);
    p[2] = static_cast<BYTE>(n >> 16);
    p[3] = static_cast<BYTE>(n >> 24);
}

// A text of any length: a 32-bit length and its characters.
inline void PutText(std::vector<BYTE>& a, const CString& s) {
    Put32(a, static_cast<DWORD>(s.GetLength()));
    const LPCSTR p = s;
    a.insert(a.end(), p, p + s.GetLength());
}

// The caller keeps the name within 255 characters.
inline void PutName(std::vector<BYTE>& a, const CString& s) {
    a.push_back(static_cast<BYTE>(s.GetLength()));
    const LPCSTR p = s;
    a.insert(a.end(), p, p + s.GetLength());
}

inline BOOL ReadName(CReader& r, CString& s) {
    BYTE n = 0;
    char aText[256] = {};
    if (!r.ReadByte(n) || !r.ReadBytes(aText, n)) return FALSE;
    s = CString(aText, n);
    return TRUE;
}

// The remote identity of an object; FALSE, the pair untouched, when it
// cannot be had.
inline BOOL ReadIdentity(CVntGame* pGame, LONG nId, LONG& nPlayer, LONG& nRemote) {
    CGameObject* pObject = nullptr;
    if (pGame == nullptr || nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    nPlayer = pObject->m_remotePlayerID;
    nRemote = pObject->m_remoteObjectID;
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

}  // namespace KestraMessageBody
