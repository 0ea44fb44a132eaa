/*
 * Creates the resource object for a resource type and checks the resource's bytes before its
 * records are handed out. Demand passes the bytes to Parse, which sets m_bParsed only once its
 * checks succeed; the accessors of layouts, items and spells then test that flag and answer null,
 * zero or -1 without it. Tile layouts are checked in full and copied, since their cells and
 * polygons can be changed. Panel layouts and abilities keep pointers into the resource's own data,
 * so Release must clear them. Offsets in the records count from the start of the file.
 */
#include "KestraResTypes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "WinDebug.h"
#include "base/TkReader.h"
#include "res/types/TkResText.h"

namespace {

// Builds the value byte by byte, low byte first, so p needs no alignment: the bytes 34 12 give
// 0x1234. There is no bounds check; callers must have made sure the bytes exist.
WORD WordOf(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Each byte is widened to DWORD before the shift, since shifting a high byte of 0x80 or more by 24
// as a signed int would overflow.
DWORD DwordOf(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Both four-character fields must match, the signature at 0 and the version at 4; a known
// signature with another version is refused.
BOOL HasSignature(const BYTE* pData, DWORD nSize, const char* szSignature, const char* szVersion) {
    CReader cReader(pData, nSize);
    return cReader.Matches(0, szSignature, 4) && cReader.Matches(4, szVersion, 4);
}

// Four bytes of a file's head as they can be shown in a log line: printable
// characters as they are, others as \xNN.
CString Shown(const BYTE* p) {
    CString s;
    for (int i = 0; i < 4; i++) {
        CString sByte;
        // The log line puts this text in quotes, so a quote or backslash is escaped too: a quote
        // shows as \x22 and cannot be mistaken for the end of the text.
        if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\') {
            sByte.Format("%c", p[i]);
        } else {
            sByte.Format("\\x%02X", p[i]);
        }
        s += sByte;
    }
    return s;
}

// HasSignature (or szSignature2, when given) that says once, naming the
// file, why a file is refused: too short to hold a signature and version, or
// which signature and version it has instead of the ones expected. The name
// is only formed for a refusal: items and spells are parsed on every first
// demand, and forming it each time cost more than the parse.
template <class TName>
BOOL CheckSignature(const BYTE* pData, DWORD nSize, const char* szSignature, const char* szSignature2,
                    const char* szVersion, TName name) {
    if (HasSignature(pData, nSize, szSignature, szVersion) ||
        (szSignature2 != nullptr && HasSignature(pData, nSize, szSignature2, szVersion))) {
        return TRUE;
    }
    const CString sName = name();
    // Shown reads eight bytes from the head, so shorter data must take this branch.
    if (nSize < 8) {
        PlatformLogOnce("%s: %u bytes, too short for the signature \"%s\" and version \"%s\"; refused",
                        static_cast<LPCSTR>(sName), nSize, szSignature, szVersion);
    } else {
        // The three %s in a row print the word "or" and the quoted second signature when there is
        // one, and nothing when there is none.
        PlatformLogOnce("%s: signature \"%s\" and version \"%s\", not \"%s\"%s%s%s and \"%s\"; refused",
                        static_cast<LPCSTR>(sName), static_cast<LPCSTR>(Shown(pData)),
                        static_cast<LPCSTR>(Shown(pData + 4)), szSignature, szSignature2 != nullptr ? " or \"" : "",
                        szSignature2 != nullptr ? szSignature2 : "", szSignature2 != nullptr ? "\"" : "", szVersion);
    }
    return FALSE;
}

// Panel-layout header fields.
const DWORD UI_HEADER_SIZE = 20;
// A panel record holds its control count as a word at 14 and the index of its first control entry
// as a dword at 24.
const DWORD UI_PANEL_SIZE = 28;
// An entry starts with the file offset of the control's record.
const DWORD UI_CONTROL_ENTRY_SIZE = 8;
// The part of a control record that GetControl guarantees to be present, whatever the control's
// kind.
const DWORD UI_CONTROL_COMMON_SIZE = 14;
// Item and spell header fields.
const DWORD ABILITY_HEADER_SIZE = 114;
// Size of one feature record; an item's or spell's own features and those of its abilities share
// one table of them.
const DWORD ABILITY_EFFECT_SIZE = 48;

}  // namespace

// TRUE means that the type is known, not that an object exists: if memory runs out the call still
// returns TRUE with pRes null, so callers must test pRes as well. An unknown type gives FALSE and
// null.
BOOL CreateKestraResObject(WORD nType, CRes*& pRes) {
    switch (nType) {
        case CRES_TYPE_WED:
            pRes = new (std::nothrow) CResWED();
            return TRUE;
        case CRES_TYPE_CHU:
            pRes = new (std::nothrow) CResUI();
            return TRUE;
        case CRES_TYPE_ITM:
            pRes = new (std::nothrow) CResItem();
            return TRUE;
        case CRES_TYPE_SPL:
            pRes = new (std::nothrow) CResSpell();
            return TRUE;
        // These four types share one text class, so the object alone does not tell which of them
        // it was made for.
        case CRES_TYPE_BCS:
        case CRES_TYPE_IDS:
        case CRES_TYPE_2DA:
        case CRES_TYPE_BS:
            pRes = new (std::nothrow) CResText();
            return TRUE;
        case CRES_TYPE_CRE:
            pRes = new (std::nothrow) CResCRE();
            return TRUE;
        case CRES_TYPE_ARE:
            pRes = new (std::nothrow) CResArea();
            return TRUE;
        case CRES_TYPE_DLG:
            pRes = new (std::nothrow) CResDLG();
            return TRUE;
        case CRES_TYPE_GAM:
            pRes = new (std::nothrow) CResGame();
            return TRUE;
        case CRES_TYPE_STO:
            pRes = new (std::nothrow) CResStore();
            return TRUE;
        case CRES_TYPE_WMP:
            pRes = new (std::nothrow) CResWorldMap();
            return TRUE;
        case CRES_TYPE_EFF:
            pRes = new (std::nothrow) CResEffect();
            return TRUE;
        case CRES_TYPE_CHR:
            pRes = new (std::nothrow) CResCHR();
            return TRUE;
        case CRES_TYPE_VVC:
        case CRES_TYPE_VEF:
            pRes = new (std::nothrow) CResBinary();
            return TRUE;
        case CRES_TYPE_RES:
            pRes = new (std::nothrow) CResPlainText();
            return TRUE;
        case CRES_TYPE_INI:
            pRes = new (std::nothrow) CResINI();
            return TRUE;
        default:
            pRes = nullptr;
            return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Signature-only classes

CResSigned::CResSigned(const char* szSignature, const char* szSignature2, const char* szVersion)
    : m_szSignature(szSignature), m_szSignature2(szSignature2), m_szVersion(szVersion) {}

BYTE* CResSigned::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

// Nothing to clear: this class keeps no pointers into the data.
int CResSigned::Release() {
    return ReleaseParsed([]() {});
}

// Null data leaves the state alone and reports whether an earlier parse succeeded. Refused data
// returns FALSE without setting m_bParsed.
BOOL CResSigned::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    if (!CheckSignature(pData, nSize, m_szSignature, m_szSignature2, m_szVersion, [this] { return Describe(); })) return FALSE;
    m_bParsed = TRUE;
    return TRUE;
}

// Plain text has no signature to check, so any data at all counts as parsed; CResINI below works
// the same way.
BYTE* CResPlainText::Demand() {
    return DemandParsed([this](BYTE* pData) {
        if (pData != nullptr) m_bParsed = TRUE;
    });
}

int CResPlainText::Release() {
    return ReleaseParsed([]() {});
}

BYTE* CResINI::Demand() {
    return DemandParsed([this](BYTE* pData) {
        if (pData != nullptr) m_bParsed = TRUE;
    });
}

int CResINI::Release() {
    return ReleaseParsed([]() {});
}

// ---------------------------------------------------------------------------
// Tile layouts

CResWED::CResWED()
    : m_pHeader(nullptr),
      m_pOverlays(nullptr),
      m_pSecondaryHeader(nullptr),
      m_pWallGroups(nullptr),
      m_pPolygons(nullptr),
      m_pVertices(nullptr),
      m_nWallPolygons(0) {}

BYTE* CResWED::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

// Drops everything derived from the bytes together with the copy itself, so pointers handed out
// earlier are invalid after the clean-up runs.
int CResWED::Release() {
    return ReleaseParsed([this]() {
        m_aDoorsByName.clear();
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<BYTE>().swap(m_aBytes);
        m_pHeader = nullptr;
        m_pOverlays = nullptr;
        m_pSecondaryHeader = nullptr;
        m_pWallGroups = nullptr;
        m_pPolygons = nullptr;
        m_pVertices = nullptr;
        m_nWallPolygons = 0;
    });
}

// Checks only that the first byte lies inside the copy, not the length of the table. An offset
// equal to the size gives null, which is what an empty table at the very end of the file gets.
const BYTE* CResWED::At(DWORD nOffset) const { return nOffset < m_aBytes.size() ? m_aBytes.data() + nOffset : nullptr; }

// Lets a holder of a pointer into the copy find how far it may read: in a copy of 100 bytes a
// pointer to byte 60 gives 40. A pointer from elsewhere gives 0.
DWORD CResWED::GetBytesFrom(const void* p) const {
    const BYTE* q = static_cast<const BYTE*>(p);
    if (m_aBytes.empty() || q < m_aBytes.data() || q >= m_aBytes.data() + m_aBytes.size()) return 0;
    return static_cast<DWORD>(m_aBytes.data() + m_aBytes.size() - q);
}

namespace {

// Whether entries nFirst to nFirst + nCount - 1 of a table of nEntrySize-byte
// entries at nOffset lie inside the bytes.
BOOL HasEntries(const CReader& cReader, DWORD nOffset, ULONGLONG nFirst, ULONGLONG nCount, DWORD nEntrySize) {
    // The sum is formed in 64 bits because both parts may come from the file as full 32-bit
    // numbers and could wrap. First 10 and count 5 need room for 15 entries from the table's
    // start. A count of 0 passes whatever the offset.
    const ULONGLONG nEnd = nFirst + nCount;
    return nCount == 0 || (nEnd <= 0xFFFFFFFFull && cReader.HasRoomFor(nOffset, static_cast<DWORD>(nEnd), nEntrySize));
}

}  // namespace

// Needs the header and overlay records to be in bounds already, which Parse has checked. For each
// overlay the view draws it checks the tile map and then the index table the map's cells point
// into.
BOOL CResWED::CheckOverlays(const BYTE* pData, DWORD nSize, CString& sError) const {
    CReader cReader(pData, nSize);
    // The view draws overlays 0 to 4 only; lookups in any further ones are
    // bounded one by one.
    const DWORD nOverlays = DwordOf(pData + 8) < VIEW_OVERLAYS ? DwordOf(pData + 8) : VIEW_OVERLAYS;
    const BYTE* pOverlays = pData + DwordOf(pData + 16);
    for (DWORD i = 0; i < nOverlays; i++) {
        const BYTE* pOverlay = pOverlays + i * OVERLAY_SIZE;
        // The cast makes this an unsigned product: two words near 65535 would overflow a signed
        // int but still fit in a DWORD.
        const DWORD nCells = static_cast<DWORD>(WordOf(pOverlay)) * WordOf(pOverlay + 2);
        const DWORD nMap = DwordOf(pOverlay + 16);
        if (!cReader.HasRoomFor(nMap, nCells, TILE_SIZE)) {
            sError.Format("the tile map of overlay %u lies past the end", i);
            return FALSE;
        }
        // No field gives the index table's length, so it is taken from the furthest entry a cell
        // names. A cell holds its first entry and its count: cells (0, 1) and (4, 3) need 7
        // entries, or 14 bytes.
        ULONGLONG nEntries = 0;
        for (DWORD n = 0; n < nCells; n++) {
            const BYTE* pCell = pData + nMap + n * TILE_SIZE;
            const ULONGLONG nEnd = static_cast<ULONGLONG>(WordOf(pCell)) + WordOf(pCell + 2);
            if (nEnd > nEntries) nEntries = nEnd;
        }
        if (!HasEntries(cReader, DwordOf(pOverlay + 20), 0, nEntries, 2)) {
            sError.Format("the tile index table of overlay %u is shorter than its cells name", i);
            return FALSE;
        }
    }
    return TRUE;
}

// Checks nCount polygon records at nOffset and then the run of vertices each one names, by first
// vertex at 0 and count at 4. The secondary header must already be known to lie inside the bytes.
BOOL CResWED::CheckPolygons(const BYTE* pData, DWORD nSize, DWORD nOffset, DWORD nCount, CString& sError) const {
    CReader cReader(pData, nSize);
    if (!cReader.HasRoomFor(nOffset, nCount, POLYGON_SIZE)) {
        sError.Format("%u wall polygons at %u lie past the end", nCount, nOffset);
        return FALSE;
    }
    if (nCount == 0) return TRUE;
    const DWORD nSecondary = DwordOf(pData + 20);
    if (nSecondary == 0) {
        sError = "it has wall polygons but no vertex table";
        return FALSE;
    }
    // One vertex table, found through the secondary header, serves all the polygons; their vertex
    // numbers count from its start.
    const DWORD nVertices = DwordOf(pData + nSecondary + 8);
    for (DWORD i = 0; i < nCount; i++) {
        const BYTE* pPolygon = pData + nOffset + i * POLYGON_SIZE;
        if (!HasEntries(cReader, nVertices, DwordOf(pPolygon), DwordOf(pPolygon + 4), VERTEX_SIZE)) {
            sError.Format("a wall polygon at %u names vertices past the end", nOffset + i * POLYGON_SIZE);
            return FALSE;
        }
    }
    return TRUE;
}

namespace {

// Checks that every range (first, count) of a list of 16-bit entries at
// nTable lies inside the bytes and names only values below nLimit. The
// ranges may overlap freely, so each entry is looked at once and the ranges
// are answered from a running count of the bad entries before each one.
class CRangeCheck {
public:
    // Prepare must succeed before IsGood is called, and the ranges asked about must end at or
    // before its nEnd, as IsGood does not check this itself.
    CRangeCheck(const BYTE* pData, DWORD nSize, DWORD nTable, DWORD nLimit)
        : m_pData(pData), m_cReader(pData, nSize), m_nTable(nTable), m_nLimit(nLimit) {}

    // Room for entries 0 .. nEnd - 1; FALSE when they do not lie inside.
    BOOL Prepare(DWORD nEnd) {
        if (!HasEntries(m_cReader, m_nTable, 0, nEnd, 2)) return FALSE;
        // One element more than there are entries, so a range that ends with the last entry, or an
        // empty table, still has a count to look up.
        m_aBadBefore.assign(static_cast<size_t>(nEnd) + 1, 0);
        for (DWORD n = 0; n < nEnd; n++) {
            // Element n + 1 counts the bad entries among 0 to n. Entries 3, 9, 2 with limit 5 give
            // 0, 0, 1, 1.
            m_aBadBefore[n + 1] = m_aBadBefore[n] + (WordOf(m_pData + m_nTable + n * 2) >= m_nLimit ? 1 : 0);
        }
        return TRUE;
    }
    // Equal counts at both ends mean no bad entry in between. With the counts 0, 0, 1, 1 the range
    // (2, 1) compares 1 with 1 and is good, while (1, 2) compares 1 with 0 and is not. An empty
    // range is always good.
    BOOL IsGood(DWORD nFirst, DWORD nCount) const { return m_aBadBefore[nFirst + nCount] == m_aBadBefore[nFirst]; }

private:
    const BYTE* m_pData;
    CReader m_cReader;
    DWORD m_nTable;
    DWORD m_nLimit;
    std::vector<DWORD> m_aBadBefore;
};

}  // namespace

// Checks what each tiled object names: a run of the shared tile list, by first entry at 10 and
// count at 12, and up to two polygon lists. Whether those lists are part of the wall polygon table
// is left to CheckWalls and CheckWrites.
BOOL CResWED::CheckDoors(const BYTE* pData, DWORD nSize, CString& sError) const {
    CReader cReader(pData, nSize);
    const DWORD nDoors = DwordOf(pData + 12);
    const BYTE* pDoors = pData + DwordOf(pData + 24);
    // The tile lists name cells of overlay 0.
    DWORD nBaseCells = 0;
    // Without overlays the cell count stays 0, so every tile list entry is out of range and only
    // objects without tiles pass.
    if (DwordOf(pData + 8) > 0) {
        const BYTE* pBase = pData + DwordOf(pData + 16);
        nBaseCells = static_cast<DWORD>(WordOf(pBase)) * WordOf(pBase + 2);
    }
    // The tile list has no stored length either; it must reach the furthest end any object names.
    DWORD nEnd = 0;
    for (DWORD i = 0; i < nDoors; i++) {
        const BYTE* pDoor = pDoors + i * DOOR_SIZE;
        const DWORD nTilesEnd = static_cast<DWORD>(WordOf(pDoor + 10)) + WordOf(pDoor + 12);
        if (nTilesEnd > nEnd) nEnd = nTilesEnd;
    }
    CRangeCheck cTiles(pData, nSize, DwordOf(pData + 28), nBaseCells);
    if (!cTiles.Prepare(nEnd)) {
        sError = "the tiled objects' tile list lies past the end";
        return FALSE;
    }
    for (DWORD i = 0; i < nDoors; i++) {
        const BYTE* pDoor = pDoors + i * DOOR_SIZE;
        if (!cTiles.IsGood(WordOf(pDoor + 10), WordOf(pDoor + 12))) {
            sError.Format("tiled object %u names a cell outside the base overlay", i);
            return FALSE;
        }
        // The lists name polygons of the wall polygon table, whose vertices
        // are checked with the table; the objects only change their flags.
        for (DWORD nList = 0; nList < 2; nList++) {
            const WORD nPolygons = WordOf(pDoor + 14 + nList * 2);
            // NO_POLYGONS marks an absent list whose offset must not be used, so it is tested
            // before the offset is read.
            if (nPolygons == NO_POLYGONS) continue;
            // Unlike the tile runs, a polygon list is given by its offset in the file and not by
            // an index into a table.
            if (!cReader.HasRoomFor(DwordOf(pDoor + 18 + nList * 4), nPolygons, POLYGON_SIZE)) {
                sError.Format("a polygon list of tiled object %u lies past the end", i);
                return FALSE;
            }
        }
    }
    return TRUE;
}

namespace {

// A table of a tile layout that the view or the tiled objects read.
struct SWedRange {
    // nBegin is included and nEnd is not, so an empty table has the two equal. Both are 64-bit so
    // that an offset plus a length cannot wrap.
    ULONGLONG nBegin;
    ULONGLONG nEnd;
    const char* szName;
};

SWedRange WedRange(DWORD nOffset, ULONGLONG nBytes, const char* szName) {
    return SWedRange{nOffset, nOffset + nBytes, szName};
}

// Every table read besides the wall polygons, once each is known to lie
// inside the bytes; the base tile map is answered apart, as the tiled
// objects write it.
void ReadTables(const BYTE* pData, std::vector<SWedRange>& aRead, SWedRange& cBaseMap) {
    // Reads through offsets from the file without testing them, so the overlays, tiled objects and
    // wall groups must have passed their checks first. Offsets and counts are worked out exactly
    // as in those checks; a change to one has to be made in both.
    const DWORD nOverlays = DwordOf(pData + 8);
    const DWORD nDoors = DwordOf(pData + 12);
    const DWORD nSecondary = DwordOf(pData + 20);
    aRead = {
        WedRange(0, CResWED::HEADER_SIZE, "the header"),
        WedRange(DwordOf(pData + 16), static_cast<ULONGLONG>(nOverlays) * CResWED::OVERLAY_SIZE, "the overlay records"),
        WedRange(DwordOf(pData + 24), static_cast<ULONGLONG>(nDoors) * CResWED::DOOR_SIZE, "the tiled object records")};
    ULONGLONG nTileListEnd = 0;
    for (DWORD i = 0; i < nDoors; i++) {
        const BYTE* pDoor = pData + DwordOf(pData + 24) + i * CResWED::DOOR_SIZE;
        nTileListEnd =
            std::max<ULONGLONG>(nTileListEnd, static_cast<ULONGLONG>(WordOf(pDoor + 10)) + WordOf(pDoor + 12));
    }
    aRead.push_back(WedRange(DwordOf(pData + 28), nTileListEnd * 2, "the tiled objects' tile list"));
    // Stays empty when the layout has no overlays, and callers skip empty ranges.
    cBaseMap = {0, 0, "the base tile map"};
    // The same limit as in CheckOverlays: the maps of further overlays are unchecked, so walking
    // their cells here could read outside the bytes.
    const DWORD nViewOverlays = nOverlays < CResWED::VIEW_OVERLAYS ? nOverlays : CResWED::VIEW_OVERLAYS;
    for (DWORD i = 0; i < nViewOverlays; i++) {
        const BYTE* pOverlay = pData + DwordOf(pData + 16) + i * CResWED::OVERLAY_SIZE;
        const DWORD nCells = static_cast<DWORD>(WordOf(pOverlay)) * WordOf(pOverlay + 2);
        const SWedRange cMap = WedRange(DwordOf(pOverlay + 16), static_cast<ULONGLONG>(nCells) * CResWED::TILE_SIZE,
                                        i == 0 ? "the base tile map" : "a tile map");
        if (i == 0) {
            cBaseMap = cMap;
        } else {
            aRead.push_back(cMap);
        }
        ULONGLONG nEntries = 0;
        for (DWORD n = 0; n < nCells; n++) {
            const BYTE* pCell = pData + cMap.nBegin + n * CResWED::TILE_SIZE;
            nEntries = std::max<ULONGLONG>(nEntries, static_cast<ULONGLONG>(WordOf(pCell)) + WordOf(pCell + 2));
        }
        aRead.push_back(WedRange(DwordOf(pOverlay + 20), nEntries * 2, "a tile index table"));
    }
    if (nSecondary == 0) return;
    const BYTE* pSecondary = pData + nSecondary;
    aRead.push_back(WedRange(nSecondary, CResWED::SECONDARY_SIZE, "the wall header"));
    // The wall groups form a grid over the base overlay, so without that overlay there are none to
    // add.
    if (nOverlays == 0) return;
    const BYTE* pBase = pData + DwordOf(pData + 16);
    // A cell counts as 64 in each direction, and the division rounds up so that a partly covered
    // strip at the right or bottom edge still gets its groups.
    const DWORD nColumns = (WordOf(pBase) * 64u + CResWED::WALL_GROUP_WIDTH - 1) / CResWED::WALL_GROUP_WIDTH;
    const DWORD nRows = (WordOf(pBase + 2) * 64u + CResWED::WALL_GROUP_HEIGHT - 1) / CResWED::WALL_GROUP_HEIGHT;
    const DWORD nGroupTable = DwordOf(pSecondary + 12);
    ULONGLONG nIndexEnd = 0;
    for (DWORD g = 0; g < nColumns * nRows; g++) {
        const BYTE* pGroup = pData + nGroupTable + g * CResWED::WALL_GROUP_SIZE;
        nIndexEnd = std::max<ULONGLONG>(nIndexEnd, static_cast<ULONGLONG>(WordOf(pGroup)) + WordOf(pGroup + 2));
    }
    aRead.push_back(
        WedRange(nGroupTable, static_cast<ULONGLONG>(nColumns) * nRows * CResWED::WALL_GROUP_SIZE, "the wall groups"));
    aRead.push_back(WedRange(DwordOf(pSecondary + 16), nIndexEnd * 2, "the wall polygon index table"));
}

}  // namespace

// Only called once every table is known to lie inside the bytes.
BOOL CResWED::CheckWrites(const BYTE* pData, DWORD /*nSize*/, DWORD nPolygons, CString& sError) const {
    // The ends are exclusive, so tables that merely touch do not meet: 0 to 10 and 10 to 20 are
    // apart, 0 to 11 and 10 to 20 are not.
    auto meet = [](const SWedRange& a, const SWedRange& b) { return a.nBegin < b.nEnd && b.nBegin < a.nEnd; };
    const DWORD nDoors = DwordOf(pData + 12);
    const DWORD nSecondary = DwordOf(pData + 20);
    std::vector<SWedRange> aRead;
    SWedRange cBaseMap;
    ReadTables(pData, aRead, cBaseMap);
    // Without a wall header this stays 0 to 0, and the test below then refuses any tiled object
    // that has polygons.
    SWedRange cPolygons = {0, 0, "the wall polygons"};
    if (nSecondary != 0) {
        cPolygons = WedRange(DwordOf(pData + nSecondary + 4), static_cast<ULONGLONG>(nPolygons) * POLYGON_SIZE,
                             "the wall polygons");
    }
    // The objects' polygons are wall polygons: each list lies within the
    // wall polygon table, on a polygon's first byte, so only flags change.
    for (DWORD i = 0; i < nDoors; i++) {
        const BYTE* pDoor = pData + DwordOf(pData + 24) + i * DOOR_SIZE;
        for (DWORD nList = 0; nList < 2; nList++) {
            const WORD nCount = WordOf(pDoor + 14 + nList * 2);
            if (nCount == NO_POLYGONS || nCount == 0) continue;
            const SWedRange cList =
                WedRange(DwordOf(pDoor + 18 + nList * 4), static_cast<ULONGLONG>(nCount) * POLYGON_SIZE, "");
            // The remainder test matters as much as the bounds: a list that starts in the middle
            // of a polygon would have its flag changes land in another field of the record.
            if (cList.nBegin < cPolygons.nBegin || cList.nEnd > cPolygons.nEnd ||
                (cList.nBegin - cPolygons.nBegin) % POLYGON_SIZE != 0) {
                sError.Format("a polygon list of tiled object %u is not a run of wall polygons", i);
                return FALSE;
            }
        }
    }
    // The base tile map and the wall polygons are the two tables that get written to. If either
    // shared bytes with a table that is only read, a change to a cell or polygon would silently
    // alter that table after it had passed its checks.
    for (const SWedRange& cWritten : {cBaseMap, cPolygons}) {
        if (cWritten.nBegin == cWritten.nEnd) continue;
        for (const SWedRange& cRead : aRead) {
            if (cRead.nBegin != cRead.nEnd && meet(cWritten, cRead)) {
                sError.Format("%s overlaps %s", cWritten.szName, cRead.szName);
                return FALSE;
            }
        }
    }
    // Neither written table is in aRead, so the loop above has not compared them with each other.
    if (cBaseMap.nBegin != cBaseMap.nEnd && cPolygons.nBegin != cPolygons.nEnd && meet(cBaseMap, cPolygons)) {
        sError = "the base tile map overlaps the wall polygons";
        return FALSE;
    }
    return TRUE;
}

// Works out how many wall polygons are in use and checks them. The steps build on each other: the
// wall groups and their index table, then the room for polygons, then the polygons named, then
// their vertices. nPolygons stays 0 without a wall header and on any failure.
BOOL CResWED::CheckWalls(const BYTE* pData, DWORD nSize, DWORD& nPolygons, CString& sError) const {
    nPolygons = 0;
    const DWORD nSecondary = DwordOf(pData + 20);
    if (nSecondary == 0) return TRUE;
    CReader cReader(pData, nSize);
    const BYTE* pSecondary = pData + nSecondary;
    const DWORD nTable = DwordOf(pSecondary + 4);
    // Stays 0 when there is no base overlay; the index table then counts as empty and only the
    // tiled objects can name polygons.
    DWORD nGroups = 0;
    const DWORD nGroupTable = DwordOf(pSecondary + 12);
    const DWORD nIndexTable = DwordOf(pSecondary + 16);
    DWORD nIndexEnd = 0;
    if (DwordOf(pData + 8) > 0) {
        const BYTE* pBase = pData + DwordOf(pData + 16);
        const DWORD nColumns = (WordOf(pBase) * 64u + WALL_GROUP_WIDTH - 1) / WALL_GROUP_WIDTH;
        const DWORD nRows = (WordOf(pBase + 2) * 64u + WALL_GROUP_HEIGHT - 1) / WALL_GROUP_HEIGHT;
        nGroups = nColumns * nRows;
        if (!cReader.HasRoomFor(nGroupTable, nGroups, WALL_GROUP_SIZE)) {
            sError = "its wall groups lie past the end";
            return FALSE;
        }
        for (DWORD g = 0; g < nGroups; g++) {
            const BYTE* pGroup = pData + nGroupTable + g * WALL_GROUP_SIZE;
            // A group holds its first index entry and its count; the furthest end gives the length
            // the index table must have.
            nIndexEnd = std::max(nIndexEnd, static_cast<DWORD>(WordOf(pGroup)) + WordOf(pGroup + 2));
        }
        if (!HasEntries(cReader, nIndexTable, 0, nIndexEnd, 2)) {
            sError = "its wall polygon index table lies past the end";
            return FALSE;
        }
    }
    // No field gives the number of wall polygons: the table runs from its
    // offset to the next table that follows it, or to the end of the bytes.
    std::vector<SWedRange> aRead;
    SWedRange cBaseMap;
    // Possible only now: ReadTables walks the wall groups, which have just been checked.
    ReadTables(pData, aRead, cBaseMap);
    aRead.push_back(cBaseMap);
    // The number of vertices is not known yet, and only where the table starts matters here, so
    // one byte stands for it.
    aRead.push_back(WedRange(DwordOf(pSecondary + 8), 1, "the vertices"));
    ULONGLONG nTableEnd = nSize;
    for (const SWedRange& c : aRead) {
        // Only tables that start after the polygons limit them, and empty ones are ignored. With
        // polygons at 200 and other tables at 100 and 500, the room is the 300 bytes up to 500.
        if (c.nEnd > c.nBegin && c.nBegin > nTable) nTableEnd = std::min(nTableEnd, c.nBegin);
    }
    // Counts whole polygons only; a table offset at or past the end leaves room for none, so any
    // use of a polygon is refused below.
    const DWORD nRoom = nTable < nTableEnd ? static_cast<DWORD>((nTableEnd - nTable) / POLYGON_SIZE) : 0;
    // The polygons in use are those the wall groups and the tiled objects
    // name; each of them is checked.
    DWORD nUsed = 0;
    const BYTE* pDoors = pData + DwordOf(pData + 24);
    for (DWORD i = 0; i < DwordOf(pData + 12); i++) {
        const BYTE* pDoor = pDoors + i * DOOR_SIZE;
        for (DWORD nList = 0; nList < 2; nList++) {
            const WORD nCount = WordOf(pDoor + 14 + nList * 2);
            if (nCount == NO_POLYGONS || nCount == 0) continue;
            const DWORD nList0 = DwordOf(pDoor + 18 + nList * 4);
            // The first test also protects the subtraction, which would wrap for a list before the
            // table. The 64-bit sum keeps a large start plus the count from wrapping.
            if (nList0 < nTable || (nList0 - nTable) % POLYGON_SIZE != 0 ||
                (nList0 - nTable) / POLYGON_SIZE + static_cast<ULONGLONG>(nCount) > nRoom) {
                sError.Format("a polygon list of tiled object %u is not a run of wall polygons", i);
                return FALSE;
            }
            // Turns a list into the number of polygons the table must have: a list starting at
            // polygon 3 with 2 entries needs 5.
            nUsed = std::max(nUsed, (nList0 - nTable) / POLYGON_SIZE + nCount);
        }
    }
    // The limit is the room and not nUsed, because the index entries themselves help to decide how
    // many polygons are in use.
    CRangeCheck cIndices(pData, nSize, nIndexTable, nRoom);
    if (!cIndices.Prepare(nIndexEnd)) {
        sError = "its wall polygon index table lies past the end";
        return FALSE;
    }
    // Entries of the index table that some group covers: the others are
    // never read.
    std::vector<LONG> aCover(static_cast<size_t>(nIndexEnd) + 1, 0);
    for (DWORD g = 0; g < nGroups; g++) {
        const BYTE* pGroup = pData + nGroupTable + g * WALL_GROUP_SIZE;
        if (!cIndices.IsGood(WordOf(pGroup), WordOf(pGroup + 2))) {
            sError.Format("wall group %u names a polygon past the wall polygon table", g);
            return FALSE;
        }
        aCover[WordOf(pGroup)]++;
        aCover[static_cast<size_t>(WordOf(pGroup)) + WordOf(pGroup + 2)]--;
    }
    LONG nCovered = 0;
    for (DWORD n = 0; n < nIndexEnd; n++) {
        nCovered += aCover[n];
        // The entry is an index and nUsed a count, hence the added one: an entry of 7 means 8
        // polygons. IsGood has kept covered entries below nRoom, so nUsed cannot exceed it.
        if (nCovered > 0) nUsed = std::max<DWORD>(nUsed, WordOf(pData + nIndexTable + n * 2) + 1u);
    }
    if (!CheckPolygons(pData, nSize, nTable, nUsed, sError)) return FALSE;
    nPolygons = nUsed;
    return TRUE;
}

// Runs every check on the resource's bytes first and only then copies them and sets the pointers,
// so a refused layout never replaces m_aBytes.
BOOL CResWED::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    m_pOverlays = nullptr;
    if (!CheckSignature(pData, nSize, "WED ", nullptr, "V1.3", [this] { return Describe(); })) return FALSE;
    CReader cReader(pData, nSize);
    // Every header field read below depends on this test; the signature check has only looked at
    // the first eight bytes.
    if (!cReader.HasRoom(0, HEADER_SIZE)) {
        PlatformLogOnce("%s: %u bytes are shorter than the header; refused", static_cast<LPCSTR>(Describe()), nSize);
        return FALSE;
    }
    DWORD nOverlays = DwordOf(pData + 8);
    DWORD nDoors = DwordOf(pData + 12);
    DWORD nSecondary = DwordOf(pData + 20);
    // An offset of 0 means that the layout has no walls, which is allowed, so the secondary header
    // is checked only when it is named.
    if (!cReader.HasRoomFor(DwordOf(pData + 16), nOverlays, OVERLAY_SIZE) ||
        !cReader.HasRoomFor(DwordOf(pData + 24), nDoors, DOOR_SIZE) ||
        (nSecondary != 0 && !cReader.HasRoom(nSecondary, SECONDARY_SIZE))) {
        PlatformLogOnce("%s: its overlay, door or wall tables lie past the end of %u bytes; refused",
                        static_cast<LPCSTR>(Describe()), nSize);
        return FALSE;
    }
    CString sError;
    DWORD nPolygons = 0;
    // The order must stay. CheckWalls reads the cells and tiled objects that the first two have
    // bounded, and CheckWrites needs the polygon count from CheckWalls. The first failure stops
    // the chain and leaves its reason in sError.
    if (!CheckOverlays(pData, nSize, sError) || !CheckDoors(pData, nSize, sError) ||
        !CheckWalls(pData, nSize, nPolygons, sError) || !CheckWrites(pData, nSize, nPolygons, sError)) {
        PlatformLogOnce("%s: %s; refused", static_cast<LPCSTR>(Describe()), static_cast<LPCSTR>(sError));
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    // The tiled objects change the cells and polygons they stand on; they
    // change this layout's own copy, so that the cached bytes stay as the
    // file has them for the next area that reads them.
    m_aBytes.assign(pData, pData + nSize);
    // From here on pData means the copy, so each pointer set below refers to m_aBytes. Resizing
    // that vector later would leave them all dangling.
    pData = m_aBytes.data();
    m_pHeader = pData;
    m_pOverlays = pData + DwordOf(pData + 16);
    m_pSecondaryHeader = nSecondary != 0 ? pData + nSecondary : nullptr;
    m_pWallGroups = m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 12)) : nullptr;
    m_pPolygons = m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 4)) : nullptr;
    m_pVertices = m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 8)) : nullptr;
    m_nWallPolygons = nPolygons;
    m_aDoorsByName.clear();
    m_aDoorsByName.reserve(nDoors);
    for (DWORD i = 0; i < nDoors; i++)
        m_aDoorsByName.emplace_back(CResRef(pData + DwordOf(pData + 24) + i * DOOR_SIZE), i);
    // Sorted by the same byte comparison FindDoor searches with; the two must agree. Objects with
    // the same name are ordered by index, so a search finds the one that comes first in the file.
    std::sort(m_aDoorsByName.begin(), m_aDoorsByName.end(), [](const auto& a, const auto& b) {
        const int n = memcmp(a.first.GetData(), b.first.GetData(), CRESREF_SIZE);
        return n != 0 ? n < 0 : a.second < b.second;
    });
    // Set last, as the accessors take this flag to mean that the pointers and tables are ready.
    m_bParsed = TRUE;
    return TRUE;
}

// A binary search over the sorted names. It returns the object's index in the file, the lowest one
// if names repeat, or -1 if there is no match or nothing is parsed.
LONG CResWED::FindDoor(const CResRef& cName) const {
    if (!m_bParsed) return -1;
    auto it = std::lower_bound(
        m_aDoorsByName.begin(), m_aDoorsByName.end(), cName,
        [](const auto& a, const CResRef& c) { return memcmp(a.first.GetData(), c.GetData(), CRESREF_SIZE) < 0; });
    if (it == m_aDoorsByName.end() || it->first.IsNotEqual(cName)) return -1;
    return static_cast<LONG>(it->second);
}

// Gives any overlay the header counts, including those past VIEW_OVERLAYS, whose tile maps Parse
// has not checked.
const BYTE* CResWED::GetOverlay(DWORD i) const {
    if (!m_bParsed || i >= DwordOf(m_pHeader + 8)) return nullptr;
    return m_pOverlays + i * OVERLAY_SIZE;
}

// Accepts only a pointer to the exact start of a record, so that the lookups below never read an
// overlay's fields from the middle of one.
BOOL CResWED::IsOverlay(const BYTE* pOverlay) const {
    if (!m_bParsed || pOverlay < m_pOverlays) return FALSE;
    size_t nOffset = static_cast<size_t>(pOverlay - m_pOverlays);
    return nOffset % OVERLAY_SIZE == 0 && nOffset / OVERLAY_SIZE < DwordOf(m_pHeader + 8);
}

const BYTE* CResWED::GetTileByIndex(const BYTE* pOverlay, LONG n) const {
    if (!IsOverlay(pOverlay) || n < 0) return nullptr;
    DWORD nCount = static_cast<DWORD>(WordOf(pOverlay)) * WordOf(pOverlay + 2);
    if (static_cast<DWORD>(n) >= nCount) return nullptr;
    CReader cReader(m_aBytes.data(), static_cast<DWORD>(m_aBytes.size()));
    // The position is tested again here because overlays past VIEW_OVERLAYS were not checked by
    // Parse. It is computed in 64 bits so that a large map offset cannot wrap to a small one.
    ULONGLONG nAt = DwordOf(pOverlay + 16) + static_cast<ULONGLONG>(n) * TILE_SIZE;
    if (nAt > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nAt), TILE_SIZE)) return nullptr;
    return m_aBytes.data() + nAt;
}

// Shares the checks of the read-only lookup and then turns the result back into a writable
// pointer. Changes go to this layout's copy and are lost on Release. Null when the layout is not
// parsed or n is outside overlay 0.
BYTE* CResWED::GetBaseTileForUpdate(LONG n) {
    const BYTE* pTile = GetTileByIndex(GetOverlay(0), n);
    return pTile != nullptr ? m_aBytes.data() + (pTile - m_aBytes.data()) : nullptr;
}

const BYTE* CResWED::GetTile(const BYTE* pOverlay, LONG x, LONG y) const {
    if (!IsOverlay(pOverlay)) return nullptr;
    LONG nWidth = WordOf(pOverlay);
    LONG nHeight = WordOf(pOverlay + 2);
    // Each coordinate is tested by itself, because in an overlay 10 wide the cell (10, 0) would
    // otherwise become index 10, the first cell of the next row. A valid (3, 2) gives 23.
    if (x < 0 || x >= nWidth || y < 0 || y >= nHeight) return nullptr;
    return GetTileByIndex(pOverlay, x + y * nWidth);
}

// Only the table's start is checked here; GetBytesFrom tells how many bytes follow it.
const BYTE* CResWED::GetTileIndexTable(const BYTE* pOverlay) const {
    return IsOverlay(pOverlay) ? At(DwordOf(pOverlay + 20)) : nullptr;
}

DWORD CResWED::GetDoorCount() const { return m_bParsed ? DwordOf(m_pHeader + 12) : 0; }

const BYTE* CResWED::GetDoor(DWORD i) const {
    // Only the low 16 bits of the index count, so 0x10002 asks for object 2.
    i &= 0xFFFF;
    if (i >= GetDoorCount()) return nullptr;
    return m_aBytes.data() + DwordOf(m_pHeader + 24) + i * DOOR_SIZE;
}

const BYTE* CResWED::GetDoors() const { return m_bParsed ? At(DwordOf(m_pHeader + 24)) : nullptr; }

const BYTE* CResWED::GetDoorTileCells() const { return m_bParsed ? At(DwordOf(m_pHeader + 28)) : nullptr; }

// nPosition counts entries of the shared list, not of one object's run. On FALSE nCell is left
// unchanged.
BOOL CResWED::GetDoorTileCell(DWORD nPosition, WORD& nCell) const {
    if (!m_bParsed) return FALSE;
    CReader cReader(m_aBytes.data(), static_cast<DWORD>(m_aBytes.size()));
    const ULONGLONG nAt = DwordOf(m_pHeader + 28) + static_cast<ULONGLONG>(nPosition) * 2;
    if (nAt > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nAt), 2)) return FALSE;
    nCell = WordOf(m_aBytes.data() + nAt);
    return TRUE;
}

// Gives one of an object's two polygon lists, with its count at 14 or 16 and its offset at 18 or
// 22. The pointer is writable and leads into the copy, within the wall polygon table. An absent or
// empty list gives null and a count of 0.
BYTE* CResWED::GetDoorPolygons(DWORD i, BOOL bSecondary, WORD& nCount) {
    nCount = 0;
    const BYTE* pDoor = GetDoor(i);
    if (pDoor == nullptr) return nullptr;
    const WORD nPolygons = WordOf(pDoor + (bSecondary ? 16 : 14));
    if (nPolygons == NO_POLYGONS || nPolygons == 0) return nullptr;
    nCount = nPolygons;
    return m_aBytes.data() + DwordOf(pDoor + (bSecondary ? 22 : 18));
}

const BYTE* CResWED::GetPolygonIndexTable() const {
    return m_bParsed && m_pSecondaryHeader != nullptr ? At(DwordOf(m_pSecondaryHeader + 16)) : nullptr;
}

// The number of polygons that groups and tiled objects name, as CheckWalls found it; the table may
// have room for more, but those were never checked.
DWORD CResWED::GetWallPolygonCount() const { return m_bParsed && m_pSecondaryHeader != nullptr ? m_nWallPolygons : 0; }

// ---------------------------------------------------------------------------
// Panel layouts

CResUI::CResUI() : m_pHeader(nullptr), m_nPanelTable(0), m_nControlTable(0) {}

BYTE* CResUI::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResUI::Release() {
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_nPanelTable = 0;
        m_nControlTable = 0;
    });
}

// Only the signature and header decide whether a panel layout is accepted. m_pHeader points into
// the resource's data, not into a copy, so it must not be used after Release.
BOOL CResUI::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    if (!CheckSignature(pData, nSize, "TKUI", nullptr, "V1  ", [this] { return Describe(); })) return FALSE;
    CReader cReader(pData, nSize);
    if (!cReader.HasRoom(0, UI_HEADER_SIZE)) {
        PlatformLogOnce("%s: its header is cut short; refused", static_cast<LPCSTR>(Describe()));
        return FALSE;
    }
    // Offsets and counts are checked record by record as they are asked
    // for, so that the panels inside the bytes still load when a later
    // one lies outside.
    CSingleLock lock(&m_critSect, TRUE);
    m_pHeader = pData;
    m_nPanelTable = DwordOf(pData + 16);
    m_nControlTable = DwordOf(pData + 12);
    m_bParsed = TRUE;
    return TRUE;
}

// The count as the header declares it; GetPanel may still return null for an index below it.
DWORD CResUI::GetPanelCount() const { return m_bParsed ? DwordOf(m_pHeader + 8) : 0; }

const BYTE* CResUI::GetPanel(DWORD i) const {
    if (i >= GetPanelCount()) return nullptr;
    // Computed in 64 bits, since the table offset and the panel count come unchecked from the
    // file.
    ULONGLONG nAt = m_nPanelTable + static_cast<ULONGLONG>(i) * UI_PANEL_SIZE;
    CReader cReader(m_pData, GetResSizeActual());
    if (nAt > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nAt), UI_PANEL_SIZE)) return nullptr;
    return m_pData + nAt;
}

// The declared number, not the number that can be read: a loop over it must be ready for null from
// GetControl. A panel that lies outside the data gives 0.
WORD CResUI::GetControlCount(DWORD nPanel) const {
    const BYTE* pPanel = GetPanel(nPanel);
    return pPanel != nullptr ? WordOf(pPanel + 14) : 0;
}

const BYTE* CResUI::GetControl(DWORD nPanel, DWORD j) const {
    const BYTE* pPanel = GetPanel(nPanel);
    if (pPanel == nullptr || j >= WordOf(pPanel + 14)) return nullptr;
    // Panels share one table of entries, and each names its first one. With a first entry of 5,
    // control 2 is entry 7, which lies 56 bytes into the table.
    ULONGLONG nEntry = m_nControlTable + (static_cast<ULONGLONG>(DwordOf(pPanel + 24)) + j) * UI_CONTROL_ENTRY_SIZE;
    CReader cReader(m_pData, GetResSizeActual());
    if (nEntry > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nEntry), UI_CONTROL_ENTRY_SIZE)) return nullptr;
    DWORD nRecord = DwordOf(m_pData + nEntry);
    // The record is reached through a second offset that needs its own check. It covers the common
    // 14 bytes only, so code that reads further into a control has to check that part itself.
    if (!cReader.HasRoom(nRecord, UI_CONTROL_COMMON_SIZE)) return nullptr;
    return m_pData + nRecord;
}

// ---------------------------------------------------------------------------
// Items and spells

CResAbilities::CResAbilities(const char* szSignature, DWORD nAbilitySize)
    : m_szSignature(szSignature),
      m_nAbilitySize(nAbilitySize),
      m_pHeader(nullptr),
      m_pAbilities(nullptr),
      m_nEffectTable(0) {}

BYTE* CResAbilities::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResAbilities::Release() {
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_pAbilities = nullptr;
        m_nEffectTable = 0;
    });
}

// Unlike panel layouts, an item or spell is refused as a whole if any ability or feature it names
// lies outside the data. The ability size from the constructor must be at least 34, as the loop
// reads words at 30 and 32 of each record.
BOOL CResAbilities::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    if (!CheckSignature(pData, nSize, m_szSignature, nullptr, "V1  ", [this] { return Describe(); })) return FALSE;
    CReader cReader(pData, nSize);
    // A table of no abilities reads nothing, so its offset may be anything.
    const WORD nAbilities = cReader.HasRoom(0, ABILITY_HEADER_SIZE) ? WordOf(pData + 104) : 0;
    if (!cReader.HasRoom(0, ABILITY_HEADER_SIZE) ||
        (nAbilities != 0 && !cReader.HasRoomFor(DwordOf(pData + 100), nAbilities, m_nAbilitySize))) {
        PlatformLogOnce("%s: its ability table lies past the end of %u bytes; refused", static_cast<LPCSTR>(Describe()),
                        nSize);
        return FALSE;
    }
    // Every feature the file names, its own and each ability's, must lie in
    // its feature table: a count that reaches past it would otherwise hand
    // out the next ability's features, or quietly fewer than declared.
    const DWORD nEffectTable = DwordOf(pData + 106);
    const WORD nOwn = WordOf(pData + 112);
    // The item's or spell's own features start at entry 0 of the feature table, so their count
    // alone gives the room needed.
    if (nOwn != 0 && !cReader.HasRoomFor(nEffectTable, nOwn, ABILITY_EFFECT_SIZE)) {
        // An item's own features are worn, a spell's shown while it is cast.
        const char* szOwn = m_szSignature[0] == 'I' ? "equipping" : "casting";
        PlatformLogOnce("%s: its %u %s features at %u lie past the end of %u bytes; refused",
                        static_cast<LPCSTR>(Describe()), nOwn, szOwn, nEffectTable, nSize);
        return FALSE;
    }
    for (WORD i = 0; i < nAbilities; i++) {
        const BYTE* pAbility = pData + DwordOf(pData + 100) + static_cast<DWORD>(i) * m_nAbilitySize;
        const DWORD nCount = WordOf(pAbility + 30);
        const DWORD nFirst = WordOf(pAbility + 32);
        // A count of 2 from feature 3 needs room for 5 entries, 240 bytes from the table's start,
        // and would be logged as features 3 to 4. An ability without features may name any first
        // entry.
        if (nCount != 0 && !cReader.HasRoomFor(nEffectTable, nFirst + nCount, ABILITY_EFFECT_SIZE)) {
            PlatformLogOnce("%s: ability %u names features %u to %u, past the end of %u bytes; refused",
                            static_cast<LPCSTR>(Describe()), i, nFirst, nFirst + nCount - 1, nSize);
            return FALSE;
        }
    }
    CSingleLock lock(&m_critSect, TRUE);
    m_pHeader = pData;
    // Null without abilities, because the offset was then not checked.
    m_pAbilities = nAbilities != 0 ? pData + DwordOf(pData + 100) : nullptr;
    m_nEffectTable = nEffectTable;
    m_bParsed = TRUE;
    return TRUE;
}

WORD CResAbilities::GetAbilityCount() const { return m_bParsed ? WordOf(m_pHeader + 104) : 0; }

// Needs no check of the position, since Parse has bounded the whole table; m_pAbilities is null
// only when the count is 0, and then each index is refused first.
const BYTE* CResAbilities::GetAbility(LONG i) const {
    if (i < 0 || i >= GetAbilityCount()) return nullptr;
    return m_pAbilities + static_cast<DWORD>(i) * m_nAbilitySize;
}

// nSize must be exactly the size of one record, so a caller with the wrong structure gets FALSE.
// pOut is not touched in that case.
BOOL CResAbilities::CopyAbility(LONG i, BYTE* pOut, DWORD nSize) const {
    const BYTE* pAbility = GetAbility(i);
    if (pAbility == nullptr || nSize != m_nAbilitySize) return FALSE;
    memcpy(pOut, pAbility, nSize);
    return TRUE;
}

WORD CResAbilities::GetAbilityEffectCount(LONG i) const {
    const BYTE* pAbility = GetAbility(i);
    return pAbility != nullptr ? WordOf(pAbility + 30) : 0;
}

// nIndex counts from the start of the shared feature table, whoever owns the feature. Callers test
// it against the owner's count first, because this check would accept any record that fits in the
// data.
const BYTE* CResAbilities::Effect(DWORD nIndex) const {
    ULONGLONG nAt = m_nEffectTable + static_cast<ULONGLONG>(nIndex) * ABILITY_EFFECT_SIZE;
    CReader cReader(m_pData, GetResSizeActual());
    if (nAt > 0xFFFFFFFFull || !cReader.HasRoom(static_cast<DWORD>(nAt), ABILITY_EFFECT_SIZE)) return nullptr;
    return m_pData + nAt;
}

const BYTE* CResAbilities::GetAbilityEffect(LONG i, LONG j) const {
    const BYTE* pAbility = GetAbility(i);
    if (pAbility == nullptr || j < 0 || j >= WordOf(pAbility + 30)) return nullptr;
    // j counts within the ability and is added to its first feature: first 3 and j = 1 give entry
    // 4, 192 bytes into the table.
    return Effect(static_cast<DWORD>(WordOf(pAbility + 32)) + static_cast<DWORD>(j));
}

// Here -1 means not parsed, which a caller can tell from 0, parsed but without features of its
// own. Both make GetGlobalEffect return null for every index.
LONG CResAbilities::GetGlobalEffectCount() const { return m_bParsed ? WordOf(m_pHeader + 112) : -1; }

const BYTE* CResAbilities::GetGlobalEffect(LONG i) const {
    if (i < 0 || i >= GetGlobalEffectCount()) return nullptr;
    return Effect(static_cast<DWORD>(i));
}
