// The resource manager's reads: where a resource's bytes come from, the
// synchronous read of a demand and the resource thread's background pass.
#include <algorithm>

#include "AfxFile.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinThread.h"
#include "base/TkReader.h"
#include "res/TkDimm.h"
#include "res/TkDuvf.h"

// The largest loose file that is read as one resource.
#define DIMM_MAX_FILE_RESOURCE 0x7FFFFFFFu
// A tileset file's header: its tile count is the 32-bit value at offset 8.
#define DIMM_TILESET_HEADER_SIZE 20u

static BOOL IsFolderID(DWORD nID) { return nID != CRES_ID_NONE && (nID >> 20) >= CRES_ID_FOLDER_FIRST; }

static CString NameWithExtension(const CResRef& cName, WORD nType) {
    CString sExtension;
    if (g_pTalvik != nullptr) g_pTalvik->GetResExtension(nType, sExtension);
    return cName.GetResRefString() + "." + sExtension;
}

// Why a folder file that the folder's listing named cannot be opened.
static CString WhyNotOpened(const CString& sPath) {
    const DWORD dwAttributes = GetFileAttributesA(sPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES) {
        return "it leads to no file (a link that points nowhere or round in a loop, or it is gone)";
    }
    if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "it is a folder, not a file";
    return "it cannot be opened for reading";
}

// The length of a folder file; FALSE (said once, naming the file and why)
// when it cannot be opened or its length read.
static BOOL FileLength(const CString& sPath, ULONGLONG& nLength) {
    CFile cFile;
    CFileStatus cStatus;
    // The status of the opening holds the length.
    if (!cFile.OpenWithStatus(sPath, CFile::modeRead | CFile::shareDenyWrite, cStatus)) {
        PlatformLogOnce("%s: %s; refused", static_cast<LPCSTR>(sPath), static_cast<LPCSTR>(WhyNotOpened(sPath)));
        return FALSE;
    }
    nLength = cStatus.m_size;
    cFile.Abort();
    return TRUE;
}

BOOL CDimm::FolderFilePath(DWORD nID, const CResRef& cName, WORD nType, CString& sPath) {
    if (!IsFolderID(nID) || cName.IsEmpty()) return FALSE;
    CString sFolder;
    if (!GetDirectoryByIndex(static_cast<int>(0xFFFu - (nID >> 20)), sFolder)) return FALSE;
    CString sFile = NameWithExtension(cName, nType);
    // Names come from files on disk or from data; either way they must stay
    // one plain name inside the folder.
    if (!IsPlainFileName(sFile, MAX_PATH)) {
        PlatformLogOnce("Resource file name \"%s\" is not a plain file name; refused", static_cast<LPCSTR>(sFile));
        return FALSE;
    }
    sPath = sFolder + sFile;
    return TRUE;
}

BOOL CDimm::LocateRes(CRes* pRes, SResSource& cSource) {
    cSource = SResSource();
    DWORD nID = pRes->GetID();
    cSource.nID = nID;
    if (IsFolderID(nID)) {
        CResRef cName = pRes->GetResRef();
        WORD nType = pRes->GetType();
        CString sPath;
        if (!FolderFilePath(nID, cName, nType, sPath)) return FALSE;
        ULONGLONG nLength = 0;
        if (!FileLength(sPath, nLength)) return FALSE;
        LONG nFixed = pRes->GetFixedResourceSize();
        if (nFixed >= 0) {
            LONG nDataOffset = pRes->GetFixedResourceDataOffset();
            ULONGLONG nBase = static_cast<ULONGLONG>(nDataOffset > 0 ? nDataOffset : 0) +
                              static_cast<ULONGLONG>(nID & 0x3FFFu) * static_cast<ULONGLONG>(nFixed);
            if (nBase + static_cast<ULONGLONG>(nFixed) > nLength) {
                PlatformLogOnce("%s: record %u lies past the end of its %llu-byte file; refused",
                                static_cast<LPCSTR>(NameWithExtension(cName, nType)), nID & 0x3FFFu,
                                static_cast<unsigned long long>(nLength));
                return FALSE;
            }
            cSource.nBaseOffset = nBase;
            cSource.nSize = static_cast<DWORD>(nFixed);
        } else {
            if (nLength > DIMM_MAX_FILE_RESOURCE) {
                PlatformLogOnce("%s: file of %llu bytes is too large for a resource; refused",
                                static_cast<LPCSTR>(NameWithExtension(cName, nType)),
                                static_cast<unsigned long long>(nLength));
                return FALSE;
            }
            cSource.nSize = static_cast<DWORD>(nLength);
        }
        if (cSource.nSize == 0) {
            PlatformLogOnce("%s: resource is empty; refused", static_cast<LPCSTR>(NameWithExtension(cName, nType)));
            return FALSE;
        }
        cSource.eKind = SResSource::FOLDER;
        cSource.sPath = sPath;
        return TRUE;
    }
    CDuvf* pArchive = GetArchive(nID);
    if (pArchive == nullptr) return FALSE;
    cSource.nSize = pArchive->GetResSize(nID);
    if (cSource.nSize == 0) return FALSE;
    cSource.eKind = SResSource::ARCHIVE;
    return TRUE;
}

DWORD CDimm::ReadSource(const SResSource& cSource, BYTE* pBlock, DWORD nCount, DWORD nOffset) {
    if (nCount == 0) return 0;
    if (cSource.eKind == SResSource::ARCHIVE) {
        CDuvf* pArchive = GetArchive(cSource.nID);
        return pArchive != nullptr ? pArchive->ReadRes(cSource.nID, pBlock, nCount, nOffset) : 0;
    }
    if (cSource.eKind != SResSource::FOLDER) return 0;
    CFile cFile;
    if (!cFile.Open(cSource.sPath, CFile::modeRead | CFile::shareDenyWrite)) return 0;
    DWORD nRead = 0;
    try {
        nRead = cFile.ReadAt(pBlock + nOffset, nCount, cSource.nBaseOffset + nOffset);
    } catch (CFileException* pError) {
        pError->Delete();
        nRead = 0;
    }
    cFile.Abort();
    return nRead;
}

// Reads up to nCount more bytes of a load that has begun, as long as the slot
// still names the resource (a dump clears it). A load that is not finished
// stays the partial read unless another resource holds that place, in which
// case it is finished now. A source that gives fewer bytes than it promised
// ends the load.
DWORD CDimm::ReadMore(CRes* pRes, const SResSource& cSource, DWORD nCount, CRes*& pSlot) {
    DWORD nTotal = 0;
    for (;;) {
        BYTE* pBlock;
        DWORD nOffset;
        DWORD nWant;
        {
            CDimmLock lockList(ListLock());
            if (pSlot != pRes || (pRes->m_dwFlags & CRES_LOADING) == 0) return nTotal;
            pBlock = pRes->m_pData;
            nOffset = pRes->m_nBytesRead;
            nWant = std::min(nCount, pRes->m_nResSize.load() - nOffset);
        }
        DWORD nRead;
        {
            CDimmLock lockRead(ReadLock());
            if (pSlot != pRes) return nTotal;
            nRead = ReadSource(cSource, pBlock, nWant, nOffset);
        }
        nTotal += nRead;
        CDimmLock lockList(ListLock());
        if (pSlot != pRes) return nTotal;
        pRes->m_nBytesRead += nRead;
        if (pRes->m_nBytesRead >= pRes->m_nResSize) {
            pRes->m_dwFlags = (pRes->m_dwFlags & ~CRES_LOADING) | CRES_LOADED;
            if (m_pPartialRes == pRes) {
                m_pPartialRes = nullptr;
                m_cPartialSource = SResSource();
            }
            return nTotal;
        }
        if (nRead < nWant) {
            PlatformLogOnce("%s: read %u of its %u bytes, the source is shorter than it claims; refused",
                            static_cast<LPCSTR>(NameWithExtension(pRes->GetResRef(), pRes->GetType())),
                            pRes->m_nBytesRead, pRes->m_nResSize.load());
            AbandonLoad(pRes);
            return nTotal;
        }
        if (m_pPartialRes == nullptr || m_pPartialRes == pRes) {
            m_pPartialRes = pRes;
            m_cPartialSource = cSource;
            return nTotal;
        }
        nCount = 0xFFFFFFFFu;
    }
}

// Begins the load of a resource that has no bytes: finds its source, makes
// room for it under the budget and reads up to nCount bytes. A resource that
// has no source, or whose block cannot be had for any reason but the budget,
// leaves its waiting list, so a background pass never meets it again; one
// that waits for the budget stays where it is.
CDimm::ELoadResult CDimm::StartLoad(CRes* pRes, DWORD nCount, CRes*& pSlot, DWORD& nRead) {
    nRead = 0;
    SResSource cSource;
    BOOL bLocated = LocateRes(pRes, cSource);
    {
        CDimmLock lockList(ListLock());
        if (pSlot != pRes) return LOAD_NOTHING;
        DWORD dwFlags = pRes->m_dwFlags;
        if ((dwFlags & CRES_LOADED) != 0) {
            // Read by a demand since it was queued.
            CObList* pList = pRes->m_pCurrentList;
            if (pList == &m_lWaiting0 || pList == &m_lWaiting1 || pList == &m_lWaiting2) {
                PutOnList(pRes, LoadedList(pRes->GetPriority()));
            }
            return LOAD_NOTHING;
        }
        if ((dwFlags & CRES_LOADING) != 0) return LOAD_NOTHING;
        // The background pass picked it from a waiting list before the last
        // request was cancelled: nobody wants it any more, and bytes read now
        // would sit on a loaded list that no release ever empties.
        if (pRes->m_nDemands == 0 && pRes->m_nRequests == 0) return LOAD_NOTHING;
        if (!bLocated || pRes->GetID() != cSource.nID) {
            AbandonLoad(pRes);
            return LOAD_NOTHING;
        }
        if (!AllocResData(pRes, cSource.nSize)) {
            if (m_nMemoryUsed > m_nMemoryBudget) return LOAD_OVER_BUDGET;
            PlatformLogOnce("%s: no memory for its %u bytes; refused",
                            static_cast<LPCSTR>(NameWithExtension(pRes->GetResRef(), pRes->GetType())), cSource.nSize);
            AbandonLoad(pRes);
            return LOAD_NOTHING;
        }
        pRes->m_nBytesRead = 0;
        pRes->m_dwFlags |= CRES_LOADING;
        PutOnList(pRes, LoadedList(pRes->GetPriority()));
    }
    nRead = ReadMore(pRes, cSource, nCount, pSlot);
    return LOAD_READ;
}

// ---------------------------------------------------------------------------
// The resource thread

BOOL CDimm::AnyRequestsWaiting(int nPriority) {
    CDimmLock lockList(ListLock());
    if (nPriority >= 0 && nPriority <= 2) return !WaitingList(static_cast<DWORD>(nPriority))->IsEmpty();
    return !m_lWaiting0.IsEmpty() || !m_lWaiting1.IsEmpty() || !m_lWaiting2.IsEmpty();
}

int CDimm::CountRequests(int nPriority) {
    CDimmLock lockList(ListLock());
    if (nPriority >= 0 && nPriority <= 2) return WaitingList(static_cast<DWORD>(nPriority))->GetCount();
    return m_lWaiting0.GetCount() + m_lWaiting1.GetCount() + m_lWaiting2.GetCount();
}

BOOL CDimm::ResumeLoader() {
    if (!AnyRequestsWaiting(-1)) return FALSE;
    {
        CDimmLock lockList(ListLock());
        if (m_nMemoryUsed > m_nMemoryBudget) {
            ReduceMemory(DIMM_MEMORY_HEADROOM);
            if (m_nMemoryUsed >= m_nMemoryBudget) return FALSE;
        }
    }
    if (g_pTalvik != nullptr && g_pTalvik->m_hResourceThread != nullptr) ResumeThread(g_pTalvik->m_hResourceThread);
    return TRUE;
}

void CDimm::ServiceRequests() {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr || m_nInUse > 0) return;
    m_nInUse++;
    BOOL bMore = TRUE;
    BOOL bOverBudget = FALSE;
    // Each cycle holds the demand lock for at most one chunk's worth of
    // reading; a demand gets in between cycles.
    while (bMore && !bOverBudget && !pApp->m_bResourceStop && m_nStopLoading == 0) {
        DWORD nBytes = 0;
        {
            CDimmLock lockDemand(DemandLock());
            CRes* pPartial;
            SResSource cSource;
            {
                CDimmLock lockList(ListLock());
                pPartial = m_pPartialRes;
                if (pPartial != nullptr) {
                    cSource = m_cPartialSource;
                    SetSlot(m_pLoaderRes, pPartial);
                }
            }
            if (pPartial != nullptr) {
                nBytes += ReadMore(pPartial, cSource, DIMM_LOADER_CHUNK, m_pLoaderRes);
                CDimmLock lockList(ListLock());
                if (m_pLoaderRes == pPartial) CallOnLoaded(pPartial);
            }
            while (nBytes < DIMM_LOADER_START_LIMIT && !pApp->m_bResourceStop && m_nStopLoading == 0) {
                CRes* pNext = nullptr;
                {
                    CDimmLock lockList(ListLock());
                    if (m_nMemoryUsed >= m_nMemoryBudget) {
                        bOverBudget = TRUE;
                        break;
                    }
                    CObList* aLists[] = {&m_lWaiting2, &m_lWaiting1, &m_lWaiting0};
                    for (CObList* pList : aLists) {
                        if (!pList->IsEmpty()) {
                            pNext = static_cast<CRes*>(pList->GetHead());
                            break;
                        }
                    }
                    if (pNext == nullptr) {
                        bMore = FALSE;
                        break;
                    }
                    SetSlot(m_pLoaderRes, pNext);
                }
                DWORD nRead = 0;
                if (StartLoad(pNext, DIMM_LOADER_CHUNK - nBytes, m_pLoaderRes, nRead) == LOAD_OVER_BUDGET) {
                    bOverBudget = TRUE;
                    break;
                }
                nBytes += nRead;
                CDimmLock lockList(ListLock());
                if (m_pLoaderRes == pNext) CallOnLoaded(pNext);
            }
        }
        CDimmLock lockList(ListLock());
        if (m_nMemoryUsed > m_nMemoryBudget) {
            ReduceMemory(DIMM_MEMORY_HEADROOM);
            if (m_nMemoryUsed > m_nMemoryBudget) bOverBudget = TRUE;
        }
        // A partial read left by this cycle is continued by the next one.
        if (m_pPartialRes != nullptr) bMore = TRUE;
    }
    SetSlot(m_pLoaderRes, nullptr);
    m_nInUse--;
}

BOOL CDimm::BeginExclusiveAccess() {
    m_nExclusiveNesting++;
    m_nInUse++;
    return TRUE;
}

BOOL CDimm::EndExclusiveAccess() {
    if (m_nExclusiveNesting <= 0) return FALSE;
    m_nExclusiveNesting--;
    m_nInUse--;
    return m_nExclusiveNesting == 0;
}

// ---------------------------------------------------------------------------
// Tilesets

DWORD CDimm::GetTileCount(DWORD nID, const CResRef& cName, WORD nType) {
    if (IsFolderID(nID)) {
        CString sPath;
        if (!FolderFilePath(nID, cName, nType, sPath)) return 0;
        SResSource cSource;
        cSource.eKind = SResSource::FOLDER;
        cSource.sPath = sPath;
        BYTE aHeader[DIMM_TILESET_HEADER_SIZE];
        DWORD nRead = ReadSource(cSource, aHeader, sizeof(aHeader), 0);
        CReader cReader(aHeader, nRead);
        DWORD nTiles = 0;
        if (nRead < DIMM_TILESET_HEADER_SIZE || !cReader.DwordAt(8, nTiles)) return 0;
        return nTiles;
    }
    CDuvf* pArchive = GetArchive(nID);
    if (pArchive == nullptr) return 0;
    pArchive->AddRef();
    DWORD nTiles = pArchive->GetTileCount(nID);
    pArchive->Release();
    return nTiles;
}
