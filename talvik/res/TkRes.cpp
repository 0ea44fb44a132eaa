/*
 * Passes the counting, locator and folder-writing calls of a resource on to the application's
 * manager, and answers null, 0 or FALSE when there is none. Demand does more: once the manager has
 * the bytes in place, it inflates a compressed resource and then converts an old store, under the
 * object's own lock. Both steps build a complete new block first and swap it in under the
 * manager's list lock. The object's lock is taken before the list lock, and code added here must
 * keep that order.
 */
#include "res/TkRes.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "base/TkUtil.h"
#include "res/TkResTypes.h"

// The compressed form's header: signature (fourth byte 'C'), version,
// uncompressed size; the zlib stream follows.
#define CRES_COMPRESSED_HEADER_SIZE 12u
// An inflated resource larger than this is refused rather than allocated.
#define CRES_MAX_INFLATED_SIZE (256u * 1024u * 1024u)
// Old stores grow by 84 bytes: the whole 156-byte header is kept, and 84
// zero bytes are inserted after it.
#define CRES_STORE_OLD_HEADER_SIZE 156u
#define CRES_STORE_GROWTH 84u

// Null while there is no application object, so each caller tests the result before using it.
static CDimm* Manager() { return g_pTalvik != nullptr ? &g_pTalvik->cDimm : nullptr; }

// Names a resource in log lines: NAME.EXT, or its locator without a name.
static CString DescribeRes(CRes* pRes) {
    CString sName = pRes->GetResRef().GetResRefString();
    if (sName.IsEmpty()) {
        sName.Format("resource %08X", pRes->GetID());
        return sName;
    }
    CString sExtension;
    if (g_pTalvik != nullptr) g_pTalvik->GetResExtension(pRes->GetType(), sExtension);
    return sName + "." + sExtension;
}

CRes::CRes()
    : m_dwFlags(0),
      m_pData(nullptr),
      m_pCurrentList(nullptr),
      m_pKeyEntry(nullptr),
      m_nResSize(0),
      m_bCompressible(FALSE),
      m_nResSizeActual(0),
      m_nDemands(0),
      m_nRequests(0),
      m_posCurrentList(nullptr),
      m_nID(0),
      m_nBytesRead(0),
      m_nDemandedSize(0),
      m_nKeyType(CRES_TYPE_NONE) {}

CRes::CRes(DWORD nID) : CRes() { m_nID = nID; }

// Derived parts are already destroyed at this point, so a virtual call made on the object during
// the dump reaches the CRes version, not an override.
CRes::~CRes() {
    CDimm* pDimm = Manager();
    if (pDimm != nullptr) {
        Dump(TRUE);
    } else {
        // The manager is gone with the application: nothing can point here.
        delete[] m_pData;
        m_pData = nullptr;
    }
}

// The entry pointer only tells whether there is an owner; the name comes from the copy kept in the
// object, so the entry itself is not read.
CResRef CRes::GetResRef() { return m_pKeyEntry != nullptr ? m_cKeyName : CResRef(); }

WORD CRes::GetType() { return m_pKeyEntry != nullptr ? m_nKeyType : static_cast<WORD>(CRES_TYPE_NONE); }

BYTE* CRes::Demand() {
    CDimm* pDimm = Manager();
    if (pDimm == nullptr) return nullptr;
    if (pDimm->Demand(this) == nullptr) return nullptr;

    // Held until return, so a second thread demanding the same resource waits for a running
    // conversion and then finds the finished bytes.
    CSingleLock lock(&m_critSect, TRUE);
    BYTE* pData;
    {
        CDimmLock lockList(CDimm::ListLock());
        // Zero marks a load not yet handed out. Later demands must keep the converted size: a
        // 1000-byte resource that inflated to 4000 stays at 4000 here while m_nResSize remains
        // 1000.
        if (m_nResSizeActual == 0) m_nResSizeActual = m_nResSize.load();
        pData = m_pData;
    }
    if (pData == nullptr) return nullptr;
    // The size test guards the read of the fourth byte. After a successful Inflate the local pData
    // points to freed memory, so the lines below go back to m_pData.
    if (m_bCompressible && m_nResSizeActual >= 4 && pData[3] == 'C' && !Inflate()) return nullptr;
    // Comes after inflation because the inflated bytes may themselves be an old store.
    if (m_nResSizeActual >= 8 && memcmp(m_pData, "STORV1.0", 8) == 0 && !ConvertStore()) return nullptr;
    return m_pData;
}

int CRes::Release() {
    CDimm* pDimm = Manager();
    return pDimm != nullptr ? pDimm->Release(this) : 0;
}

// The result is 0 whatever the manager does, so it tells nothing about the request count.
int CRes::Request() {
    CDimm* pDimm = Manager();
    if (pDimm != nullptr) pDimm->Request(this);
    return 0;
}

int CRes::CancelRequest() {
    CDimm* pDimm = Manager();
    return pDimm != nullptr ? pDimm->CancelRequest(this) : 0;
}

int CRes::Dump(BOOL bForgetRequests) {
    CDimm* pDimm = Manager();
    if (pDimm == nullptr) return 0;
    return pDimm->Dump(this, bForgetRequests);
}

// Without a manager only the number changes; no bytes are dumped.
void CRes::SetID(DWORD nID) {
    CDimm* pDimm = Manager();
    if (pDimm != nullptr) {
        pDimm->ChangeID(this, nID);
    } else {
        m_nID = nID;
    }
}

void CRes::SetPriority(DWORD nPriority) {
    CDimm* pDimm = Manager();
    if (pDimm != nullptr) pDimm->SetPriority(this, nPriority);
}

BOOL CRes::CopyToDirectory(const CString& sFolder) {
    CDimm* pDimm = Manager();
    return pDimm != nullptr && pDimm->WriteResToDirectory(sFolder, this);
}

BOOL CRes::WriteToDirectory(const CString& sFolder, const BYTE* pData, DWORD nSize) {
    CDimm* pDimm = Manager();
    return pDimm != nullptr && pDimm->WriteDataToDirectory(sFolder, this, pData, nSize);
}

// Runs under m_critSect with a demand held, so the bytes stay put while the
// new block is built; only the swap itself needs the list lock.
BOOL CRes::Inflate() {
    CReader cReader(m_pData, m_nResSizeActual);
    DWORD nInflated = 0;
    // Reading four bytes at offset 8 needs at least 12 bytes, so once this passes, taking the
    // header size off the total below cannot wrap.
    if (!cReader.DwordAt(8, nInflated)) {
        PlatformLogOnce("%s: compressed resource of %u bytes is shorter than its %u-byte header; refused",
                        static_cast<LPCSTR>(DescribeRes(this)), m_nResSizeActual.load(), CRES_COMPRESSED_HEADER_SIZE);
        return FALSE;
    }
    if (nInflated > CRES_MAX_INFLATED_SIZE ||
        !CanInflateTo(m_nResSizeActual - CRES_COMPRESSED_HEADER_SIZE, nInflated)) {
        PlatformLogOnce(
            "%s: compressed resource claims %u bytes inflated, more than the largest resource or than its "
            "stream can give; refused",
            static_cast<LPCSTR>(DescribeRes(this)), nInflated);
        return FALSE;
    }
    // The spare byte exposes a stream longer than stated: for 4000 bytes the buffer takes 4001,
    // and a count of 4001 is refused. It is not counted in the resulting size.
    BYTE* pInflated = new (std::nothrow) BYTE[static_cast<size_t>(nInflated) + 1];
    if (pInflated == nullptr) {
        PlatformLogOnce("%s: no memory for %u inflated bytes; refused", static_cast<LPCSTR>(DescribeRes(this)),
                        nInflated);
        return FALSE;
    }
    unsigned long nProduced = static_cast<unsigned long>(nInflated) + 1;
    int nResult = LockedUncompress(pInflated, &nProduced, m_pData + CRES_COMPRESSED_HEADER_SIZE,
                                   m_nResSizeActual - CRES_COMPRESSED_HEADER_SIZE);
    // On refusal only the new block is freed. m_pData and its size stay as they were, so the next
    // demand meets the compressed form and tries again.
    if (nResult != Z_OK || nProduced != nInflated) {
        PlatformLogOnce("%s: compressed stream is damaged or does not give the %u bytes its header states; refused",
                        static_cast<LPCSTR>(DescribeRes(this)), nInflated);
        delete[] pInflated;
        return FALSE;
    }
    // The pointer and its size change under one hold of the lock, so code that takes the list lock
    // sees either the old pair or the new one. m_nResSize keeps the stored size.
    CDimmLock lockList(CDimm::ListLock());
    delete[] m_pData;
    m_pData = pInflated;
    m_nResSizeActual = nInflated;
    return TRUE;
}

// Needs the same conditions as Inflate: m_critSect and a demand held. A 1000-byte store becomes
// 1084 bytes, with old bytes 156 to 999 landing at 240 to 1083.
BOOL CRes::ConvertStore() {
    DWORD nOld = m_nResSizeActual;
    if (nOld < CRES_STORE_OLD_HEADER_SIZE) {
        PlatformLogOnce("%s: old store of %u bytes is shorter than its %u-byte header; refused",
                        static_cast<LPCSTR>(DescribeRes(this)), nOld, CRES_STORE_OLD_HEADER_SIZE);
        return FALSE;
    }
    BYTE* pStore = new (std::nothrow) BYTE[static_cast<size_t>(nOld) + CRES_STORE_GROWTH];
    if (pStore == nullptr) {
        PlatformLogOnce("%s: no memory to convert an old store; refused", static_cast<LPCSTR>(DescribeRes(this)));
        return FALSE;
    }
    memcpy(pStore, m_pData, CRES_STORE_OLD_HEADER_SIZE);
    // Turns "STORV1.0" into "STORV9.0", which also keeps the next demand from converting the same
    // bytes again.
    pStore[5] = '9';
    // The offsets of the tables that now lie 84 bytes further on.
    static const DWORD s_aOffsetFields[] = {44, 52, 76, 112};
    for (DWORD nField : s_aOffsetFields) {
        DWORD nValue = static_cast<DWORD>(pStore[nField]) | (static_cast<DWORD>(pStore[nField + 1]) << 8) |
                       (static_cast<DWORD>(pStore[nField + 2]) << 16) | (static_cast<DWORD>(pStore[nField + 3]) << 24);
        // Zero stays zero instead of becoming 84. A table at 156, right after the old header,
        // moves to 240.
        if (nValue != 0) {
            nValue += CRES_STORE_GROWTH;
            for (int i = 0; i < 4; i++) pStore[nField + i] = static_cast<BYTE>(nValue >> (8 * i));
        }
    }
    // The new block starts uninitialised, so the inserted gap has to be cleared explicitly.
    memset(pStore + CRES_STORE_OLD_HEADER_SIZE, 0, CRES_STORE_GROWTH);
    memcpy(pStore + CRES_STORE_OLD_HEADER_SIZE + CRES_STORE_GROWTH, m_pData + CRES_STORE_OLD_HEADER_SIZE,
           nOld - CRES_STORE_OLD_HEADER_SIZE);
    CDimmLock lockList(CDimm::ListLock());
    delete[] m_pData;
    m_pData = pStore;
    m_nResSizeActual = nOld + CRES_STORE_GROWTH;
    return TRUE;
}
