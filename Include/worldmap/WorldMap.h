// The world map: for each map a picture with area icons, and the links
// between areas with their travel costs, arrival sides and encounters. The
// game owns two ("WORLDMAP" and "EXPMAP"); new and loaded games read them,
// saves write them back, the world map screen reads the records, finds
// routes and reveals areas.
//
// A map read from data is checked whole before it is kept: every record
// lies inside the bytes, every link leads to an area of its own map and
// every link group of an area lies inside its map's links. So the
// accessors and the route search never index past what was read.
//
// Threads: the update thread only.
#pragma once

#include <vector>

#include "AfxArray.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

// Area flags.
#define CWORLDMAPAREA_FLAGS_VISIBLE 0x1
#define CWORLDMAPAREA_FLAGS_REVEALABLE 0x2
#define CWORLDMAPAREA_FLAGS_REACHABLE 0x4
#define CWORLDMAPAREA_FLAGS_VISITED 0x8

// The records are kept exactly as they are stored; the bytes no operation
// reads are carried unchanged.
struct CWorldMapHeader {
    DWORD m_nMapCount;
    DWORD m_nMapOffset;
};

struct CWorldMapData {
    CResRef m_resMosaic;
    DWORD m_nWidth;
    DWORD m_nHeight;
    BYTE m_aReserved10[16];
    DWORD m_nAreas;
    DWORD m_nAreasOffset;
    DWORD m_nLinksOffset;
    DWORD m_nLinks;
    CResRef m_resIcons;
    BYTE m_aReserved38[128];
};

struct CWorldMapArea {
    CResRef m_resArea;
    BYTE m_aReserved08[40];
    DWORD m_dwFlags;
    WORD m_nIconSequence;
    WORD m_wReserved36;
    DWORD m_x;
    DWORD m_y;
    LONG m_strCaption;
    BYTE m_aReserved44[12];
    // The four link groups, by the side the party leaves from: first link
    // index and count for directions 8, 4, 0 and 12.
    DWORD m_nLinkGroup8;
    DWORD m_nLinkCount8;
    DWORD m_nLinkGroup4;
    DWORD m_nLinkCount4;
    DWORD m_nLinkGroup0;
    DWORD m_nLinkCount0;
    DWORD m_nLinkGroup12;
    DWORD m_nLinkCount12;
    BYTE m_aReserved70[128];
};

struct CWorldMapLinks {
    DWORD m_nArea;
    // The entrance of the destination the link arrives at, zero-padded
    // and not always zero-terminated; empty for arrival by side.
    char m_szEntryPoint[32];
    DWORD m_nTravelCost;
    DWORD m_dwArrivalFlags;
    CResRef m_aEncounters[5];
    DWORD m_nEncounterChance;
    BYTE m_aReserved58[128];
};

static_assert(sizeof(CWorldMapData) == 184, "a map record is 184 bytes");
static_assert(sizeof(CWorldMapArea) == 240, "an area record is 240 bytes");
static_assert(sizeof(CWorldMapLinks) == 216, "a link record is 216 bytes");

class CWorldMap {
public:
    static constexpr DWORD HEADER_SIZE = 16;
    static constexpr DWORD MAP_SIZE = sizeof(CWorldMapData);
    static constexpr DWORD AREA_SIZE = sizeof(CWorldMapArea);
    static constexpr DWORD LINK_SIZE = sizeof(CWorldMapLinks);
    // Link directions, as the facing numbers name them.
    static constexpr int DIRECTION_0 = 0;
    static constexpr int DIRECTION_4 = 4;
    static constexpr int DIRECTION_8 = 8;
    static constexpr int DIRECTION_12 = 12;

    CWorldMap();
    ~CWorldMap();
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;

    // Empty, then read from the resource of that name.
    void CWorldMapFromResRef(const CResRef& cName);
    // Frees everything: no maps, map-table offset 0. The name stays.
    void ClearAll();

    // Reads the world map resource of that name in place of what was held;
    // FALSE (and empty, with a log line naming it) when it is missing or
    // not a whole, consistent map.
    BOOL Unmarshal(const CResRef& cName);
    // The same from bytes; the name is only used in the log line.
    BOOL UnmarshalData(const BYTE* pData, DWORD nSize);
    // Writes the map under its own name into a folder of the resource
    // manager's search list, which then finds it there; FALSE when it has
    // no name or cannot be written.
    BOOL Marshal(const CString& sFolder);
    // The file's bytes; the map and link offsets of the held records are
    // set to where they were written.
    void MarshalData(std::vector<BYTE>& aData);

    const CResRef& GetResRef() const { return m_resRef; }
    void SetResRef(const CResRef& cName) { m_resRef = cName; }
    DWORD GetMapCount() const { return m_cHeader.m_nMapCount; }

    // ---- Accessors: an index out of range is a caller's error ----
    CWorldMapData* GetMap(DWORD nMap);
    // Doubled when the application draws at double size.
    void GetMapSize(DWORD nMap, DWORD& nWidth, DWORD& nHeight);
    void GetAreaPosition(const CWorldMapArea* pArea, DWORD& x, DWORD& y);
    DWORD GetAreaCount(DWORD nMap);
    CWorldMapArea* GetArea(DWORD nMap, DWORD nArea);
    CWorldMapLinks* GetLink(DWORD nMap, DWORD nLink);

    // ---- The link groups of an area ----
    DWORD GetLinkCount8(DWORD nMap, DWORD nArea);
    DWORD GetLinkCount4(DWORD nMap, DWORD nArea);
    DWORD GetLinkCount0(DWORD nMap, DWORD nArea);
    DWORD GetLinkCount12(DWORD nMap, DWORD nArea);
    // The group's n-th link record.
    CWorldMapLinks* GetLink8(DWORD nMap, DWORD nArea, DWORD n);
    CWorldMapLinks* GetLink4(DWORD nMap, DWORD nArea, DWORD n);
    CWorldMapLinks* GetLink0(DWORD nMap, DWORD nArea, DWORD n);
    CWorldMapLinks* GetLink12(DWORD nMap, DWORD nArea, DWORD n);

    // ---- Finding areas and routes ----
    // The index of an area by its name: an exact match first, else the
    // area whose name places it (see the source); FALSE when none.
    BOOL GetAreaIndex(DWORD nMap, const CResRef& cName, DWORD& nIndex);
    // The link indexes of an area, groups 8, 0, 4, 12 in that order; the
    // caller deletes the list.
    CDWordArray* GetAreaLinks(DWORD nMap, DWORD nArea);
    // The first link of an area that leads to another; -1 when none.
    LONG GetLinkTo(DWORD nMap, DWORD nFromArea, DWORD nToArea);
    // The area whose groups hold a link; -1 when none.
    LONG GetLinkOwner(DWORD nMap, DWORD nLink);
    // The cheapest route as link indexes from source to destination (empty
    // when they are one area); null when there is none, when an index is
    // out of range or when either end is not shown. The caller deletes it.
    CDWordArray* FindRoute(DWORD nMap, DWORD nSrcArea, DWORD nDstArea);

    // ---- Revealing ----
    void SetAreaRevealed(DWORD nMap, const CResRef& cName, BOOL bReveal);
    BOOL SetAreaVisited(DWORD nMap, const CResRef& cName);
    // Reveals the revealable, unvisited destinations of a run of links.
    void RevealLinkedAreas(DWORD nMap, DWORD nLinkOffset, DWORD nLinkCount);
    void RevealLinkedAreas8(DWORD nMap, const CResRef& cName);
    void RevealLinkedAreas4(DWORD nMap, const CResRef& cName);
    void RevealLinkedAreas0(DWORD nMap, const CResRef& cName);
    void RevealLinkedAreas12(DWORD nMap, const CResRef& cName);

    CResRef m_resRef;
    CWorldMapHeader m_cHeader;
    CWorldMapData* m_pData;
    CWorldMapArea** m_ppAreas;
    CWorldMapLinks** m_ppLinks;

private:
    // The reason a read map is not consistent, or empty when it is.
    CString CheckLinks() const;
    void RevealGroup(DWORD nMap, const CResRef& cName, int nDirection);
    static void GetGroup(const CWorldMapArea& cArea, int nDirection, DWORD& nFirst, DWORD& nCount);
};
