/*
 * Keeps the maps of a world map resource in memory, answers questions about their areas and links,
 * finds the cheapest route between two areas and writes the maps back. Reading copies the map
 * table and each map's area and link tables into arrays this object owns, and a file that fails a
 * check leaves the object with no maps. The later lookups and the route search index those arrays
 * on the strength of these checks. Revealing and visiting change the flags in the area records
 * directly, so the route search sees them at once and a save carries them along.
 */
#include "worldmap/WorldMap.h"

#include <algorithm>
#include <cstring>
#include <list>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"

namespace {

// Eight characters are compared and written; the terminating zero is not part of the file.
constexpr char WORLDMAP_SIGNATURE[] = "WMAPV1.0";

// Route search states of an area.
constexpr BYTE ROUTE_DONE = 0;
// The cost and predecessor of an open area may still be replaced by a cheaper way; those of a done
// area are no longer touched.
constexpr BYTE ROUTE_OPEN = 1;
constexpr BYTE ROUTE_UNSEEN = 2;

// A name field as text of at most 8 characters, always terminated.
void NameText(const CResRef& cName, char* szText) { cName.CopyToText(szText); }

// Copies nCount records of TRecord from the bytes at nOffset; the caller has
// checked that they lie inside.
template <class TRecord>
TRecord* CopyRecords(const CReader& cReader, DWORD nOffset, DWORD nCount) {
    // The caller owns the array and frees it with delete[]. The bytes are copied as they stand, so
    // each record type has to match the file's layout exactly, in size and in field order.
    TRecord* pRecords = new TRecord[nCount];
    memcpy(static_cast<void*>(pRecords), cReader.GetPointer(nOffset, nCount * static_cast<DWORD>(sizeof(TRecord))),
           static_cast<size_t>(nCount) * sizeof(TRecord));
    return pRecords;
}

}  // namespace

// The zero count and null tables let ClearAll run on an object that has never read a map.
CWorldMap::CWorldMap() : m_cHeader{0, 0}, m_pData(nullptr), m_ppAreas(nullptr), m_ppLinks(nullptr) {}

CWorldMap::~CWorldMap() { ClearAll(); }

// The result of the read is not passed on; after a failure the object simply has a map count of 0.
void CWorldMap::CWorldMapFromResRef(const CResRef& cName) {
    ClearAll();
    Unmarshal(cName);
}

void CWorldMap::ClearAll() {
    // The count says how many inner tables there are, so it must still be the old one here and is
    // zeroed only after the arrays are freed. Maps without areas or links have null entries, which
    // delete[] accepts.
    for (DWORD i = 0; i < m_cHeader.m_nMapCount; i++) {
        if (m_ppAreas != nullptr) delete[] m_ppAreas[i];
        if (m_ppLinks != nullptr) delete[] m_ppLinks[i];
    }
    delete[] m_ppAreas;
    delete[] m_ppLinks;
    delete[] m_pData;
    m_ppAreas = nullptr;
    m_ppLinks = nullptr;
    m_pData = nullptr;
    m_cHeader.m_nMapCount = 0;
    m_cHeader.m_nMapOffset = 0;
}

BOOL CWorldMap::Unmarshal(const CResRef& cName) {
    ClearAll();
    // Set before reading because UnmarshalData names the resource in its log lines; Marshal later
    // writes under the same name.
    m_resRef = cName;
    CResHandleWMP cHandle;
    cHandle.SetResRef(cName, FALSE, FALSE);
    const BYTE* pData = cHandle.Demand();
    BOOL bRead = FALSE;
    if (pData == nullptr) {
        PlatformLog("World map %s: no such resource; the map is empty",
                    static_cast<LPCSTR>(cName.GetResRefString()));
    } else {
        bRead = UnmarshalData(pData, cHandle.GetRes()->GetResSizeActual());
    }
    // The records were copied, so nothing points into the resource's bytes once the handle is
    // released.
    cHandle.Release();
    return bRead;
}

// All checks on the tables run before the first allocation, and the first reason found ends them.
// Only the link check needs the copied records, and it clears them again if it fails.
BOOL CWorldMap::UnmarshalData(const BYTE* pData, DWORD nSize) {
    ClearAll();
    CReader cReader(pData, nSize);
    DWORD nMaps = 0;
    DWORD nMapOffset = 0;
    CString sWhy;
    if (!cReader.Matches(0, WORLDMAP_SIGNATURE, 8) || !cReader.DwordAt(8, nMaps) || !cReader.DwordAt(12, nMapOffset)) {
        sWhy = "no world map header";
    } else if (nMaps == 0) {
        sWhy = "no maps";
    } else if (!cReader.HasRoomFor(nMapOffset, nMaps, MAP_SIZE)) {
        sWhy.Format("a table of %u maps past its end", nMaps);
    }
    // The records copied (and written back by a save) may not add up to
    // more than the file holds, so overlapping tables cannot multiply the
    // memory a small file costs.
    ULONGLONG nRecordBytes = HEADER_SIZE + static_cast<ULONGLONG>(nMaps) * MAP_SIZE;
    for (DWORD i = 0; sWhy.IsEmpty() && i < nMaps; i++) {
        CWorldMapData cMap;
        memcpy(static_cast<void*>(&cMap), cReader.GetPointer(nMapOffset + i * MAP_SIZE, MAP_SIZE), MAP_SIZE);
        // A table of nothing reads nothing, so its offset may be anything.
        if (cMap.m_nAreas != 0 && !cReader.HasRoomFor(cMap.m_nAreasOffset, cMap.m_nAreas, AREA_SIZE)) {
            sWhy.Format("the %u areas of map %u lie past its end", cMap.m_nAreas, i);
        } else if (cMap.m_nLinks != 0 && !cReader.HasRoomFor(cMap.m_nLinksOffset, cMap.m_nLinks, LINK_SIZE)) {
            sWhy.Format("the %u links of map %u lie past its end", cMap.m_nLinks, i);
        }
        nRecordBytes += static_cast<ULONGLONG>(cMap.m_nAreas) * AREA_SIZE;
        nRecordBytes += static_cast<ULONGLONG>(cMap.m_nLinks) * LINK_SIZE;
    }
    if (sWhy.IsEmpty() && nRecordBytes > nSize) {
        sWhy.Format("records of %llu bytes in %u bytes", static_cast<unsigned long long>(nRecordBytes), nSize);
    }
    if (!sWhy.IsEmpty()) {
        PlatformLog("World map %s: %s; refused", static_cast<LPCSTR>(m_resRef.GetResRefString()),
                    static_cast<LPCSTR>(sWhy));
        return FALSE;
    }

    m_cHeader.m_nMapCount = nMaps;
    m_cHeader.m_nMapOffset = nMapOffset;
    m_pData = CopyRecords<CWorldMapData>(cReader, nMapOffset, nMaps);
    // The trailing parentheses set all entries to null, which is what a map with no areas or links
    // keeps.
    m_ppAreas = new CWorldMapArea*[nMaps]();
    m_ppLinks = new CWorldMapLinks*[nMaps]();
    for (DWORD i = 0; i < nMaps; i++) {
        const CWorldMapData& cMap = m_pData[i];
        if (cMap.m_nAreas != 0) m_ppAreas[i] = CopyRecords<CWorldMapArea>(cReader, cMap.m_nAreasOffset, cMap.m_nAreas);
        if (cMap.m_nLinks != 0) m_ppLinks[i] = CopyRecords<CWorldMapLinks>(cReader, cMap.m_nLinksOffset, cMap.m_nLinks);
    }
    // The copies are checked for what the bounds tests above cannot see: the indices inside the
    // records.
    sWhy = CheckLinks();
    if (!sWhy.IsEmpty()) {
        PlatformLog("World map %s: %s; refused", static_cast<LPCSTR>(m_resRef.GetResRefString()),
                    static_cast<LPCSTR>(sWhy));
        ClearAll();
        return FALSE;
    }
    return TRUE;
}

// An empty answer means that everything fits. Two rules are checked: each link leads to an area of
// its own map, and each of an area's four link groups lies within the map's link table. FindRoute
// uses both kinds of index without testing them again, so a change here has to be matched there.
CString CWorldMap::CheckLinks() const {
    CString sWhy;
    for (DWORD nMap = 0; nMap < m_cHeader.m_nMapCount; nMap++) {
        const CWorldMapData& cMap = m_pData[nMap];
        for (DWORD nLink = 0; nLink < cMap.m_nLinks; nLink++) {
            if (m_ppLinks[nMap][nLink].m_nArea >= cMap.m_nAreas) {
                sWhy.Format("link %u of map %u leads to area %u of %u", nLink, nMap, m_ppLinks[nMap][nLink].m_nArea,
                            cMap.m_nAreas);
                return sWhy;
            }
        }
        for (DWORD nArea = 0; nArea < cMap.m_nAreas; nArea++) {
            for (int nDirection : {DIRECTION_8, DIRECTION_4, DIRECTION_0, DIRECTION_12}) {
                DWORD nFirst = 0;
                DWORD nCount = 0;
                GetGroup(m_ppAreas[nMap][nArea], nDirection, nFirst, nCount);
                // Added in 64 bits, as a start of 0xFFFFFFFF with a count of 2 would otherwise
                // wrap to 1 and pass. An empty group may start right at the end of the table, but
                // not beyond it.
                if (static_cast<ULONGLONG>(nFirst) + nCount > cMap.m_nLinks) {
                    sWhy.Format("area %u of map %u has links %u to %llu of %u", nArea, nMap, nFirst,
                                static_cast<unsigned long long>(nFirst) + nCount, cMap.m_nLinks);
                    return sWhy;
                }
            }
        }
    }
    return sWhy;
}

// Lays the file out anew instead of keeping the offsets it was read with: header, map table, all
// areas, all links. The new offsets are also stored in the map records and the header in memory.
// Bytes of the read file that belonged to none of these tables are not carried over.
void CWorldMap::MarshalData(std::vector<BYTE>& aData) {
    ULONGLONG nAreas = 0;
    ULONGLONG nLinks = 0;
    for (DWORD i = 0; i < m_cHeader.m_nMapCount; i++) {
        nAreas += m_pData[i].m_nAreas;
        nLinks += m_pData[i].m_nLinks;
    }
    const ULONGLONG nSize =
        HEADER_SIZE + static_cast<ULONGLONG>(m_cHeader.m_nMapCount) * MAP_SIZE + nAreas * AREA_SIZE + nLinks * LINK_SIZE;
    aData.assign(static_cast<size_t>(nSize), 0);
    m_cHeader.m_nMapOffset = HEADER_SIZE;
    memcpy(aData.data(), WORLDMAP_SIGNATURE, 8);
    memcpy(aData.data() + 8, &m_cHeader.m_nMapCount, 4);
    memcpy(aData.data() + 12, &m_cHeader.m_nMapOffset, 4);
    // The areas of every map follow the map table, the links follow all
    // the areas, map after map.
    DWORD nAreasOffset = static_cast<DWORD>(HEADER_SIZE + static_cast<ULONGLONG>(m_cHeader.m_nMapCount) * MAP_SIZE);
    DWORD nLinksOffset = static_cast<DWORD>(nAreasOffset + nAreas * AREA_SIZE);
    size_t nAt = HEADER_SIZE;
    // With two maps of 3 and 2 areas and 4 and 1 links, the second map's areas start 3 area
    // records after the first's, the first links follow all 5 areas, and the second map's links
    // start 4 link records later.
    for (DWORD i = 0; i < m_cHeader.m_nMapCount; i++) {
        CWorldMapData& cMap = m_pData[i];
        cMap.m_nAreasOffset = nAreasOffset;
        cMap.m_nLinksOffset = nLinksOffset;
        memcpy(aData.data() + nAt, &cMap, MAP_SIZE);
        nAt += MAP_SIZE;
        nAreasOffset += cMap.m_nAreas * AREA_SIZE;
        nLinksOffset += cMap.m_nLinks * LINK_SIZE;
    }
    for (DWORD i = 0; i < m_cHeader.m_nMapCount; i++) {
        const size_t nBytes = static_cast<size_t>(m_pData[i].m_nAreas) * AREA_SIZE;
        // A map without areas has a null table, which must not be handed to memcpy.
        if (nBytes != 0) memcpy(aData.data() + nAt, m_ppAreas[i], nBytes);
        nAt += nBytes;
    }
    for (DWORD i = 0; i < m_cHeader.m_nMapCount; i++) {
        const size_t nBytes = static_cast<size_t>(m_pData[i].m_nLinks) * LINK_SIZE;
        if (nBytes != 0) memcpy(aData.data() + nAt, m_ppLinks[i], nBytes);
        nAt += nBytes;
    }
    // The bytes written have to match the size worked out at the start; a table added to one place
    // and not the other shows up here.
    TK_ASSERT(nAt == aData.size());
}

BOOL CWorldMap::Marshal(const CString& sFolder) {
    if (m_resRef.IsEmpty() || g_pKestraTalvik == nullptr) return FALSE;
    std::vector<BYTE> aData;
    MarshalData(aData);
    CResHandleWMP cHandle;
    cHandle.SetResRef(m_resRef, FALSE, FALSE);
    if (cHandle.GetRes() != nullptr) {
        // Through the resource, so that its key entry points at the new file.
        return cHandle.GetRes()->WriteToDirectory(sFolder, aData.data(), static_cast<DWORD>(aData.size()));
    }
    // With no resource known under the name, the file is written by its plain name.
    return g_pKestraTalvik->cDimm.WriteFileToDirectory(sFolder, m_resRef.GetResRefString() + ".WMP", aData.data(),
                                                       static_cast<DWORD>(aData.size()));
}

// ---- Accessors ----

CWorldMapData* CWorldMap::GetMap(DWORD nMap) {
    TK_ASSERT(nMap < m_cHeader.m_nMapCount);
    return &m_pData[nMap];
}

void CWorldMap::GetMapSize(DWORD nMap, DWORD& nWidth, DWORD& nHeight) {
    const CWorldMapData* pMap = GetMap(nMap);
    // The same factor as in GetAreaPosition, so sizes and positions stay in one scale: a width of
    // 800 becomes 1600 when doubled. The stored records keep the undoubled values.
    const DWORD nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    nWidth = pMap->m_nWidth * nScale;
    nHeight = pMap->m_nHeight * nScale;
}

void CWorldMap::GetAreaPosition(const CWorldMapArea* pArea, DWORD& x, DWORD& y) {
    const DWORD nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    x = pArea->m_x * nScale;
    y = pArea->m_y * nScale;
}

DWORD CWorldMap::GetAreaCount(DWORD nMap) { return GetMap(nMap)->m_nAreas; }

CWorldMapArea* CWorldMap::GetArea(DWORD nMap, DWORD nArea) {
    TK_ASSERT(nArea < GetMap(nMap)->m_nAreas);
    return &m_ppAreas[nMap][nArea];
}

CWorldMapLinks* CWorldMap::GetLink(DWORD nMap, DWORD nLink) {
    TK_ASSERT(nLink < GetMap(nMap)->m_nLinks);
    return &m_ppLinks[nMap][nLink];
}

// Any direction other than the three named ones gives the group of direction 12, so a wrong number
// is not noticed here.
void CWorldMap::GetGroup(const CWorldMapArea& cArea, int nDirection, DWORD& nFirst, DWORD& nCount) {
    switch (nDirection) {
        case DIRECTION_8:
            nFirst = cArea.m_nLinkGroup8;
            nCount = cArea.m_nLinkCount8;
            break;
        case DIRECTION_4:
            nFirst = cArea.m_nLinkGroup4;
            nCount = cArea.m_nLinkCount4;
            break;
        case DIRECTION_0:
            nFirst = cArea.m_nLinkGroup0;
            nCount = cArea.m_nLinkCount0;
            break;
        default:
            nFirst = cArea.m_nLinkGroup12;
            nCount = cArea.m_nLinkCount12;
            break;
    }
}

DWORD CWorldMap::GetLinkCount8(DWORD nMap, DWORD nArea) { return GetArea(nMap, nArea)->m_nLinkCount8; }
DWORD CWorldMap::GetLinkCount4(DWORD nMap, DWORD nArea) { return GetArea(nMap, nArea)->m_nLinkCount4; }
DWORD CWorldMap::GetLinkCount0(DWORD nMap, DWORD nArea) { return GetArea(nMap, nArea)->m_nLinkCount0; }
DWORD CWorldMap::GetLinkCount12(DWORD nMap, DWORD nArea) { return GetArea(nMap, nArea)->m_nLinkCount12; }

// n counts within the group and has to stay below the group's link count. GetLink tests only
// against the whole link table, where the next entry may belong to another group.
CWorldMapLinks* CWorldMap::GetLink8(DWORD nMap, DWORD nArea, DWORD n) {
    return GetLink(nMap, GetArea(nMap, nArea)->m_nLinkGroup8 + n);
}
CWorldMapLinks* CWorldMap::GetLink4(DWORD nMap, DWORD nArea, DWORD n) {
    return GetLink(nMap, GetArea(nMap, nArea)->m_nLinkGroup4 + n);
}
CWorldMapLinks* CWorldMap::GetLink0(DWORD nMap, DWORD nArea, DWORD n) {
    return GetLink(nMap, GetArea(nMap, nArea)->m_nLinkGroup0 + n);
}
CWorldMapLinks* CWorldMap::GetLink12(DWORD nMap, DWORD nArea, DWORD n) {
    return GetLink(nMap, GetArea(nMap, nArea)->m_nLinkGroup12 + n);
}

// ---- Finding areas and routes ----

BOOL CWorldMap::GetAreaIndex(DWORD nMap, const CResRef& cName, DWORD& nIndex) {
    const DWORD nAreas = GetAreaCount(nMap);
    // An exact match is looked for among all areas first, so the placing by name below is reached
    // only by names without a record.
    for (DWORD i = 0; i < nAreas; i++) {
        if (!m_ppAreas[nMap][i].m_resArea.IsNotEqual(cName)) {
            nIndex = i;
            return TRUE;
        }
    }
    // An area without a record of its own is placed by its name among the
    // named areas in ascending order: the series whose third character is 8
    // stand for themselves, those with a 9 are never placed.
    char szGiven[CRESREF_SIZE + 1];
    NameText(cName, szGiven);
    for (DWORD i = 0; i < nAreas; i++) {
        char szArea[CRESREF_SIZE + 1];
        NameText(m_ppAreas[nMap][i].m_resArea, szArea);
        if (szArea[2] == '9' || szGiven[2] == '9') return FALSE;
        // The first area whose name sorts after the given one ends the search, and the area before
        // it is the answer. With AR0100, AR0300 and AR0500, the name AR0400 stops at index 2 and
        // gets index 1. This counts on the records being stored in ascending order. A name before
        // the first area or past the last one finds nothing, and nIndex is then left alone.
        if (strncmp(szGiven, szArea, CRESREF_SIZE) < 0) {
            if (i == 0) return FALSE;
            nIndex = i - 1;
            return TRUE;
        }
        // Reached only when the given name does not sort before this area: AR8005 gets the record
        // of AR8000 here, without needing a later name to stop at.
        if (szArea[2] == '8' && szGiven[2] == '8') {
            nIndex = i;
            return TRUE;
        }
    }
    return FALSE;
}

// The caller owns the list, which holds indices into the map's link table. An area without links
// gives an empty list, not null.
CDWordArray* CWorldMap::GetAreaLinks(DWORD nMap, DWORD nArea) {
    const CWorldMapArea* pArea = GetArea(nMap, nArea);
    CDWordArray* pLinks = new CDWordArray();
    for (int nDirection : {DIRECTION_8, DIRECTION_0, DIRECTION_4, DIRECTION_12}) {
        DWORD nFirst = 0;
        DWORD nCount = 0;
        GetGroup(*pArea, nDirection, nFirst, nCount);
        for (DWORD n = 0; n < nCount; n++) pLinks->Add(nFirst + n);
    }
    return pLinks;
}

// When several links lead to the same area, the first in this order is the answer. The result is
// an index into the map's link table, or -1 if no link leads there directly.
LONG CWorldMap::GetLinkTo(DWORD nMap, DWORD nFromArea, DWORD nToArea) {
    const CWorldMapArea* pArea = GetArea(nMap, nFromArea);
    if (pArea == nullptr) return -1;
    // The links in the order GetAreaLinks lists them, without the list.
    for (int nDirection : {DIRECTION_8, DIRECTION_0, DIRECTION_4, DIRECTION_12}) {
        DWORD nFirst = 0;
        DWORD nCount = 0;
        GetGroup(*pArea, nDirection, nFirst, nCount);
        for (DWORD n = 0; n < nCount; n++) {
            const CWorldMapLinks* pLink = GetLink(nMap, nFirst + n);
            if (pLink != nullptr && pLink->m_nArea == nToArea) return static_cast<LONG>(nFirst + n);
        }
    }
    return -1;
}

LONG CWorldMap::GetLinkOwner(DWORD nMap, DWORD nLink) {
    const DWORD nAreas = GetAreaCount(nMap);
    for (DWORD nArea = 0; nArea < nAreas; nArea++) {
        for (int nDirection : {DIRECTION_8, DIRECTION_4, DIRECTION_0, DIRECTION_12}) {
            DWORD nFirst = 0;
            DWORD nCount = 0;
            GetGroup(m_ppAreas[nMap][nArea], nDirection, nFirst, nCount);
            // Subtracting after the first test avoids a sum that could overflow: a group starting
            // at 5 with 3 links owns 5, 6 and 7. If groups overlap, the area with the lowest index
            // is answered.
            if (nLink >= nFirst && nLink - nFirst < nCount) return static_cast<LONG>(nArea);
        }
    }
    return -1;
}

// A cheapest-first search that gives the link indices in the order of travel, in a list the caller
// owns. Null means a bad index, an end that is not visible or no way through; the same area for
// both ends gives an empty list. Areas on the way, and the destination, must be reachable, but
// areas in between need not be visible.
CDWordArray* CWorldMap::FindRoute(DWORD nMap, DWORD nSrcArea, DWORD nDstArea) {
    if (nMap >= m_cHeader.m_nMapCount) return nullptr;
    const DWORD nAreas = m_pData[nMap].m_nAreas;
    if (nSrcArea >= nAreas || nDstArea >= nAreas) return nullptr;
    if ((m_ppAreas[nMap][nSrcArea].m_dwFlags & CWORLDMAPAREA_FLAGS_VISIBLE) == 0 ||
        (m_ppAreas[nMap][nDstArea].m_dwFlags & CWORLDMAPAREA_FLAGS_VISIBLE) == 0) {
        return nullptr;
    }
    // Per area its state, cost so far, the area it is reached from and the
    // place it was opened in, side by side.
    struct SNode {
        DWORD nCost;
        LONG nPrevious;
        DWORD nOrder;
        BYTE nState;
    };
    std::vector<SNode> aNodes(nAreas, SNode{0, -1, 0, ROUTE_UNSEEN});
    // The open areas: the search takes the cheapest, the most recently
    // opened among equals (an area keeps the place it was opened in when a
    // cheaper way to it is found). A heap keyed by the cost above the place
    // counted down, so that the least key is the one to take; the entries a
    // cheaper way made stale are skipped as they come up.
    struct SOpen {
        uint64_t nKey;
        DWORD nArea;
    };
    // The standard heap keeps the greatest element in front, so the comparison is turned round to
    // bring the least key there.
    auto Later = [](const SOpen& a, const SOpen& b) { return a.nKey > b.nKey; };
    auto Key = [](DWORD nCost, DWORD nOrder) {
        // Cost decides first, in the upper half. At equal cost the later opened area has the
        // smaller lower half: place 2 gives 0xFFFFFFFD and place 3 gives 0xFFFFFFFC, so place 3 is
        // taken first.
        return (static_cast<uint64_t>(nCost) << 32) | static_cast<DWORD>(0xFFFFFFFFu - nOrder);
    };
    std::vector<SOpen> aOpen;
    aOpen.reserve(nAreas);
    DWORD nOpened = 0;
    // Marking the source as done keeps links that lead back to it from giving it a predecessor, so
    // the walk back at the end can stop there.
    aNodes[nSrcArea].nState = ROUTE_DONE;
    DWORD nCurrent = nSrcArea;
    const CWorldMapArea* pAreas = m_ppAreas[nMap];
    const CWorldMapLinks* pLinks = m_ppLinks[nMap];
    while (nCurrent != nDstArea) {
        // The links in the order GetAreaLinks lists them, without a list
        // made for each step.
        const CWorldMapArea& cArea = pAreas[nCurrent];
        const DWORD nHere = aNodes[nCurrent].nCost;
        for (int nDirection : {DIRECTION_8, DIRECTION_0, DIRECTION_4, DIRECTION_12}) {
            DWORD nFirst = 0;
            DWORD nCount = 0;
            GetGroup(cArea, nDirection, nFirst, nCount);
            for (DWORD n = 0; n < nCount; n++) {
                const CWorldMapLinks& cLink = pLinks[nFirst + n];
                const DWORD nTarget = cLink.m_nArea;
                SNode& cNode = aNodes[nTarget];
                if (cNode.nState == ROUTE_DONE) continue;
                // Unsigned, as the costs are stored.
                const DWORD nCost = nHere + cLink.m_nTravelCost;
                if (cNode.nState == ROUTE_OPEN) {
                    // At equal cost the way found first stays: an area open at 7 ignores another
                    // way costing 7, while one costing 6 replaces it.
                    if (cNode.nCost <= nCost) continue;
                } else {
                    // An area that may not be entered is looked at once and
                    // then passed over like one already taken.
                    if ((pAreas[nTarget].m_dwFlags & CWORLDMAPAREA_FLAGS_REACHABLE) == 0) {
                        cNode.nState = ROUTE_DONE;
                        continue;
                    }
                    cNode.nState = ROUTE_OPEN;
                    cNode.nOrder = nOpened++;
                }
                cNode.nCost = nCost;
                cNode.nPrevious = static_cast<LONG>(nCurrent);
                // A cheaper way adds a second entry and leaves the old one in the heap. An area
                // opened at 9 and then reached at 6 is taken by the entry of 6, and the entry of 9
                // is dropped when it comes to the front.
                aOpen.push_back(SOpen{Key(nCost, cNode.nOrder), nTarget});
                std::push_heap(aOpen.begin(), aOpen.end(), Later);
            }
        }
        // Past the entries of areas already taken or reached more cheaply.
        while (!aOpen.empty() && (aNodes[aOpen.front().nArea].nState != ROUTE_OPEN ||
                                  aNodes[aOpen.front().nArea].nCost != (aOpen.front().nKey >> 32))) {
            std::pop_heap(aOpen.begin(), aOpen.end(), Later);
            aOpen.pop_back();
        }
        // Nothing is left to go on from, so the destination cannot be reached.
        if (aOpen.empty()) return nullptr;
        nCurrent = aOpen.front().nArea;
        std::pop_heap(aOpen.begin(), aOpen.end(), Later);
        aOpen.pop_back();
        aNodes[nCurrent].nState = ROUTE_DONE;
    }
    // Walked back from the destination twice: once to count, once to store.
    int nSteps = 0;
    for (DWORD nArea = nDstArea; nArea != nSrcArea; nArea = static_cast<DWORD>(aNodes[nArea].nPrevious)) {
        TK_ASSERT(aNodes[nArea].nPrevious != -1);
        nSteps++;
    }
    CDWordArray* pRoute = new CDWordArray();
    pRoute->SetSize(nSteps);
    for (DWORD nArea = nDstArea; nArea != nSrcArea; nArea = static_cast<DWORD>(aNodes[nArea].nPrevious)) {
        // The walk runs from the destination to the source, so the list is filled from its end.
        // For a route 2, 5, 7 the link from 5 to 7 goes into slot 1 and then the link from 2 to 5
        // into slot 0.
        pRoute->SetAt(--nSteps,
                      static_cast<DWORD>(GetLinkTo(nMap, static_cast<DWORD>(aNodes[nArea].nPrevious), nArea)));
    }
    return pRoute;
}

// ---- Revealing ----

void CWorldMap::SetAreaRevealed(DWORD nMap, const CResRef& cName, BOOL bReveal) {
    DWORD nArea = 0;
    if (!GetAreaIndex(nMap, cName, nArea)) return;
    DWORD& dwFlags = m_ppAreas[nMap][nArea].m_dwFlags;
    if (bReveal) {
        dwFlags |= CWORLDMAPAREA_FLAGS_REVEALABLE | CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;
    } else {
        // Only the permission to be revealed is taken back; an area that is already visible or
        // reachable stays so.
        dwFlags &= ~static_cast<DWORD>(CWORLDMAPAREA_FLAGS_REVEALABLE);
    }
}

// The revealable flag is left as it was, unlike in SetAreaRevealed. FALSE means that the name
// could not be placed and no flag changed.
BOOL CWorldMap::SetAreaVisited(DWORD nMap, const CResRef& cName) {
    DWORD nArea = 0;
    if (!GetAreaIndex(nMap, cName, nArea)) return FALSE;
    m_ppAreas[nMap][nArea].m_dwFlags |=
        CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_VISITED | CWORLDMAPAREA_FLAGS_REACHABLE;
    return TRUE;
}

void CWorldMap::RevealLinkedAreas(DWORD nMap, DWORD nLinkOffset, DWORD nLinkCount) {
    TK_ASSERT(static_cast<ULONGLONG>(nLinkOffset) + nLinkCount <= GetMap(nMap)->m_nLinks);
    for (DWORD n = 0; n < nLinkCount; n++) {
        DWORD& dwFlags = m_ppAreas[nMap][m_ppLinks[nMap][nLinkOffset + n].m_nArea].m_dwFlags;
        // Only areas marked as revealable and not yet visited are opened. The step goes no further
        // than the links given: the areas behind a newly revealed one stay as they are.
        if ((dwFlags & CWORLDMAPAREA_FLAGS_REVEALABLE) != 0 && (dwFlags & CWORLDMAPAREA_FLAGS_VISITED) == 0) {
            dwFlags |= CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;
        }
    }
}

void CWorldMap::RevealGroup(DWORD nMap, const CResRef& cName, int nDirection) {
    DWORD nArea = 0;
    if (!GetAreaIndex(nMap, cName, nArea)) return;
    DWORD nFirst = 0;
    DWORD nCount = 0;
    GetGroup(m_ppAreas[nMap][nArea], nDirection, nFirst, nCount);
    RevealLinkedAreas(nMap, nFirst, nCount);
}

// Each of these opens the areas behind one link group; an area linked only from the other three
// groups keeps its flags.
void CWorldMap::RevealLinkedAreas8(DWORD nMap, const CResRef& cName) { RevealGroup(nMap, cName, DIRECTION_8); }
void CWorldMap::RevealLinkedAreas4(DWORD nMap, const CResRef& cName) { RevealGroup(nMap, cName, DIRECTION_4); }
void CWorldMap::RevealLinkedAreas0(DWORD nMap, const CResRef& cName) { RevealGroup(nMap, cName, DIRECTION_0); }
void CWorldMap::RevealLinkedAreas12(DWORD nMap, const CResRef& cName) { RevealGroup(nMap, cName, DIRECTION_12); }
