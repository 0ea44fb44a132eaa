// What the typed resource classes share: a parse that runs on the first
// demand of a load and is forgotten when the last demand goes, and the
// video object's double-size buffer into which images are expanded for the
// double-size display.
//
// A typed class answers its own Demand and Release (they hide CRes's): the
// demand answers the bytes only when they parsed, and counts all the same.
// Parsing and forgetting happen under the object's lock, and the parse is
// only trusted while a demand holds the bytes, so two threads that demand
// the same object never see the pointers of a load that is gone.
#pragma once

#include "WinSync.h"
#include "WinTypes.h"
#include "res/TkRes.h"
#include "res/TkResRef.h"

// An image expanded to double size larger than this is refused rather than
// allocated.
#define CRES_MAX_DOUBLE_SIZE (64u * 1024u * 1024u)

class CResTyped : public CRes {
public:
    BOOL IsParsed() const { return m_bParsed; }
    // The bytes from p to the end of the current data; 0 when p does not
    // point into it. Lets a reader of a variable-length record stay inside.
    DWORD GetBytesFrom(const void* p) const;

protected:
    CResTyped() : m_bParsed(FALSE) {}

    // The typed-demand pattern: a parse already made for these bytes is
    // kept while another demand holds them; otherwise pfnParse runs on the
    // bytes (which may be null).
    template <class TParse>
    BYTE* DemandParsed(TParse parse) {
        BYTE* pData = CRes::Demand();
        CSingleLock lock(&m_critSect, TRUE);
        if (m_bParsed && GetDemands() > 1) return pData;
        parse(pData);
        return m_bParsed ? pData : nullptr;
    }
    // Releases one demand; at the last one the parse is forgotten.
    template <class TForget>
    int ReleaseParsed(TForget forget) {
        int nResult = CRes::Release();
        CSingleLock lock(&m_critSect, TRUE);
        if (GetDemands() <= 0) {
            m_bParsed = FALSE;
            forget();
        }
        return nResult;
    }
    // NAME.EXT for log lines.
    CString Describe();

    BOOL m_bParsed;
};

// The video object's shared double-size buffer and its key (name, type and a
// 32-bit key chosen by the image class). It serves one image at a time, on
// the drawing thread.
class CDoubleSizeCache {
public:
    // With a matching key (and bCanHit), the buffer as it is, bHit TRUE.
    // Otherwise the key is stored first, the buffer made to hold nSize bytes
    // and returned for the caller to fill, bHit FALSE. Null when there is no
    // video object or nSize is larger than an image may become.
    static BYTE* Acquire(const CResRef& cName, WORD nType, DWORD nKey, ULONGLONG nSize, BOOL bCanHit, BOOL& bHit);
    // Clears the key, for an expansion that could not be completed.
    static void Forget();
};
