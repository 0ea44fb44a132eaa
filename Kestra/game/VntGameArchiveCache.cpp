// The compressed-archive cache as a game needs it: cached copies checked
// against their archives when a game starts, and the archives an area's tiles
// lie in brought in before the area is read.
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinFiles.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "res/TkDuvf.h"

namespace {

// The archives an area's tiles need, in the order they are cached: the one
// that holds the tiles, then in a session the ones "AREALINK" names after it.
std::vector<CDuvf*> AreaArchives(CVntGame& cGame, const CString& sArea) {
    std::vector<CDuvf*> aArchives;
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    CResHandleARE cFile;
    cFile.SetResRef(CResRef(sArea), FALSE, TRUE);
    const BYTE* pData = cFile.Demand();
    // The header's first field after the signature is the tile layout's
    // name, which the tiles share.
    constexpr DWORD TILESET_OFFSET = 8;
    CResRef cTiles;
    const BOOL bRead = pData != nullptr && cFile.GetRes() != nullptr &&
                       cFile.GetRes()->GetResSizeActual() >= TILESET_OFFSET + CRESREF_SIZE;
    if (bRead) cTiles = CResRef(pData + TILESET_OFFSET);
    cFile.Release();
    if (!bRead) return aArchives;
    const DWORD nId = cDimm.GetResID(cTiles, 1003);
    CDuvf* pArchive = nId != CRES_ID_NONE ? cDimm.GetArchive(nId) : nullptr;
    if (pArchive == nullptr) return aArchives;
    aArchives.push_back(pArchive);
    if (!SessionOpen()) return aArchives;
    CString sName;
    if (!pArchive->GetBaseName(sName)) return aArchives;
    const C2DArray& cLinks = cGame.m_cRuleTables.m_tAREALINK;
    const int nRow = cLinks.FindRow(sName);
    if (nRow < 0) return aArchives;
    const LONG nCount = cLinks.GetLongAt(0, nRow);
    for (LONG i = 1; i <= nCount && i < cLinks.GetColumnCount(); i++) {
        const CString sNext = cLinks.GetAt(static_cast<int>(i), nRow);
        const DWORD nNext = cDimm.GetArchiveIDByName(sNext);
        CDuvf* pNext = nNext != CRES_ID_NONE ? cDimm.GetArchive(nNext) : nullptr;
        if (pNext == nullptr) break;
        aArchives.push_back(pNext);
    }
    return aArchives;
}

}  // namespace

void CVntGame::ValidateArchiveCache() {
    if (g_pKestraTalvik == nullptr) return;
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    const CString sPattern = CDimm::ResolveAlias("hd0:\\data\\*.*");
    WIN32_FIND_DATAA cFound;
    HANDLE hFind = FindFirstFileA(sPattern, &cFound);
    if (hFind == INVALID_HANDLE_VALUE) return;
    do {
        CString sName = cFound.cFileName;
        if (sName.GetLength() < 4 || sName.Right(4).CompareNoCase(".DUV") != 0) continue;
        const CString sBase = sName.Left(sName.GetLength() - 4);
        const DWORD nId = cDimm.GetArchiveIDByName(sBase);
        if (nId == CRES_ID_NONE) continue;
        const LONG nValue = m_cRuleTables.m_tCACHVALD.GetLongAt(0, m_cRuleTables.m_tCACHVALD.FindRow(sBase));
        cDimm.m_cResCache.ValidateArchive(nId, static_cast<DWORD>(nValue));
    } while (FindNextFileA(hFind, &cFound));
    FindClose(hFind);
}

int CVntGame::GetAreaCacheSize(const CString& sArea) {
    if (g_pKestraTalvik == nullptr) return 0;
    DWORD nTotal = 0;
    for (CDuvf* pArchive : AreaArchives(*this, sArea)) nTotal += pArchive->GetUncompressedSize();
    return static_cast<int>(nTotal);
}

int CVntGame::CacheAreaArchives(const CString& sArea) {
    if (g_pKestraTalvik == nullptr) return 0;
    int nCopied = 0;
    for (CDuvf* pArchive : AreaArchives(*this, sArea)) {
        if (pArchive->GetUncompressedSize() == 0) continue;
        if (pArchive->CopyToCache()) nCopied++;
    }
    return nCopied;
}
