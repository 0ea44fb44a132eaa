/*
 * Turns loaded bytes into text or into a body behind a lead. CResText::Demand unscrambles the
 * bytes in place when needed and copies them into m_sText under the lock; GetText hands out that
 * copy, so it works after Release too. CResBinary only keeps a pointer into the bytes, cleared
 * through ReleaseParsed. LoadTextResource wraps bind, demand, copy and release in one call.
 */
#include "res/types/TkResText.h"

#include "TkTalvik.h"
#include "WinDebug.h"
#include "res/types/TkScramble.h"

BYTE* CResText::Demand() {
    BYTE* pData = CRes::Demand();
    CSingleLock lock(&m_critSect, TRUE);
    if (pData == nullptr) {
        m_sText.Empty();
        return nullptr;
    }
    LONG nLength = static_cast<LONG>(GetResSizeActual());
    if (nLength < 0) nLength = 0;
    // In place, and the size follows, so the next demand of this load finds
    // the plain text.
    BOOL bDone = pData == m_pUnscrambled && GetResSizeActual() == m_nUnscrambledSize;
    if (!bDone && DescrambleText(pData, nLength)) {
        // A scrambled text of 12 bytes leaves 10, and the shorter size is stored so that later
        // readers of the size do not run into the stale tail. Pointer and size are remembered
        // together, as a new load may reuse the same address.
        m_nResSizeActual = static_cast<DWORD>(nLength);
        m_pUnscrambled = pData;
        m_nUnscrambledSize = static_cast<DWORD>(nLength);
    }
    // The length is passed explicitly, since the bytes need not end in a zero.
    m_sText = CString(reinterpret_cast<const char*>(pData), nLength);
    return pData;
}

int CResText::Release() { return CRes::Release(); }

CString CResText::GetText() {
    CSingleLock lock(&m_critSect, TRUE);
    return m_sText;
}

BYTE* CResBinary::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResBinary::Release() {
    return ReleaseParsed([this]() { m_pBody = nullptr; });
}

BOOL CResBinary::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    if (GetResSizeActual() < 4) {
        PlatformLogOnce("%s: %u bytes are shorter than the 4-byte lead; refused", static_cast<LPCSTR>(Describe()),
                        GetResSizeActual());
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    // Exactly 4 bytes are accepted and give a body of size 0.
    m_pBody = pData + 4;
    m_bParsed = TRUE;
    return TRUE;
}

namespace {

// A holder whose type is chosen when it is bound: the text types share one
// typed class.
class CResHandleTextOfType : public CResHandle {
public:
    // IsKind is the type test given to Bind; the static_cast in GetRes depends on the bound object
    // being a CResText.
    void SetResRef(const CResRef& cName, WORD nType) { Bind(cName, nType, FALSE, FALSE, &IsKind); }
    CResText* GetRes() const { return static_cast<CResText*>(m_pRes); }

private:
    static BOOL IsKind(CRes* pRes) { return dynamic_cast<CResText*>(pRes) != nullptr; }
};

}  // namespace

BOOL LoadTextResource(const CResRef& cName, WORD nType, CString& sText) {
    sText.Empty();
    if (g_pTalvik == nullptr || cName.IsEmpty()) return FALSE;
    CResHandleTextOfType cHandle;
    cHandle.SetResRef(cName, nType);
    CResText* pRes = cHandle.GetRes();
    if (pRes == nullptr) return FALSE;
    BOOL bLoaded = pRes->Demand() != nullptr;
    // The text is copied out before the release, and on failure sText stays empty from the first
    // line.
    if (bLoaded) sText = pRes->GetText();
    pRes->Release();
    return bLoaded;
}
