/*
 * Measures what is left of a resource's data, names resources for the log, and manages the one
 * double-size image buffer held by g_pTalvik->cVideo. A caller of CDoubleSizeCache::Acquire fills
 * the buffer itself when bHit comes back FALSE, and calls Forget if it cannot finish, because the
 * key already names the image by then.
 */
#include "res/TkResTyped.h"

#include "TkTalvik.h"
#include "WinDebug.h"

// With 100 bytes of data, a pointer at offset 96 gives 4, and one at offset 100 or before the
// start gives 0.
DWORD CResTyped::GetBytesFrom(const void* p) const {
    const BYTE* pByte = static_cast<const BYTE*>(p);
    if (m_pData == nullptr || pByte < m_pData) return 0;
    ULONGLONG nOffset = static_cast<ULONGLONG>(pByte - m_pData);
    DWORD nSize = GetResSizeActual();
    return nOffset < nSize ? nSize - static_cast<DWORD>(nOffset) : 0;
}

CString CResTyped::Describe() {
    CString sName = GetResRef().GetResRefString();
    if (sName.IsEmpty()) sName = "(unnamed)";
    CString sExtension;
    if (g_pTalvik != nullptr) {
        g_pTalvik->GetResExtension(GetType(), sExtension);
        sName += "." + sExtension;
    }
    return sName;
}

BYTE* CDoubleSizeCache::Acquire(const CResRef& cName, WORD nType, DWORD nKey, ULONGLONG nSize, BOOL bCanHit,
                                BOOL& bHit) {
    bHit = FALSE;
    if (g_pTalvik == nullptr) return nullptr;
    CVideo& cVideo = g_pTalvik->cVideo;
    if (bCanHit && cVideo.m_doubleSizeData != nullptr && !cVideo.m_doubleSizeResRef.IsNotEqual(cName) &&
        cVideo.m_nDoubleSizeId == static_cast<SHORT>(nType) && cVideo.m_nDoubleSizeState == nKey) {
        bHit = TRUE;
        return cVideo.m_doubleSizeData;
    }
    // A refusal comes before the key is touched, so the image already in the buffer can still be
    // hit.
    if (nSize > CRES_MAX_DOUBLE_SIZE) {
        PlatformLog("%s: a double-size image of %llu bytes is larger than any image may become; refused",
                    static_cast<LPCSTR>(cName.GetResRefString()), static_cast<unsigned long long>(nSize));
        return nullptr;
    }
    // The key first: whoever finds it later finds the bytes that follow it.
    cVideo.m_doubleSizeResRef = cName;
    cVideo.m_nDoubleSizeId = static_cast<SHORT>(nType);
    cVideo.m_nDoubleSizeState = nKey;
    cVideo.AllocDoubleSizeData(nSize > 0 ? static_cast<DWORD>(nSize) : 1u);
    return cVideo.m_doubleSizeData;
}

void CDoubleSizeCache::Forget() {
    if (g_pTalvik == nullptr) return;
    g_pTalvik->cVideo.m_doubleSizeResRef = CResRef();
    g_pTalvik->cVideo.m_nDoubleSizeId = -1;
    g_pTalvik->cVideo.m_nDoubleSizeState = 0;
}
