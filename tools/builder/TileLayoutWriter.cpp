/*
 * Builds the binary tile layout of an area from JSON. TileLayoutFromJson first reads overlays,
 * walls and tiled objects into the structs below, adds generated tiled objects, and checks the
 * names. It then builds each variable-length table in its own buffer, working out the file offsets
 * from the sizes so far, and writes the fixed records last, when all offsets are known. The order
 * in which buffers are joined at the end must match the order assumed by the offsets.
 */
#include "TileLayoutWriter.h"

#include <algorithm>

#include "JsonLibrary.h"

#include "JsonSource.h"

namespace {

// The record sizes must equal the bytes appended per record further down, since offsets are
// computed from them. A polygon, for example, is 4 + 4 + 1 + 1 + 4 x 2 = 18 bytes.
const uint32_t HEADER_SIZE = 32;
const uint32_t OVERLAY_SIZE = 24;
const uint32_t SECONDARY_SIZE = 20;
const uint32_t TILED_SIZE = 26;
const uint32_t POLYGON_SIZE = 18;
const int32_t CELL = 64;
const int32_t GROUP_WIDTH = 640;
const int32_t GROUP_HEIGHT = 480;
const uint16_t NO_POLYGONS = 0xFFFF;

// The four edges are the bounding box of aPoints. ReadPolygon derives them, while generated
// polygons set them directly; wall groups are chosen by this box alone.
struct SPolygon {
    std::vector<std::pair<int32_t, int32_t>> aPoints;
    uint8_t nFlags = 0;
    int32_t nLeft = 0, nRight = 0, nTop = 0, nBottom = 0;
};

// aTiles may hold several tile numbers; the map stores only their start and count, the numbers
// themselves go to the index table. An alternate of -1 is written as 0xFFFF.
struct SCell {
    std::vector<uint16_t> aTiles;
    int16_t nAlternate = -1;
    uint8_t nMask = 0;
    uint8_t nSpeed = 0;
    uint16_t nFlags = 0;
};

// aCells holds nWidth x nHeight cells row by row, so a cell's index is row x nWidth + column.
struct SOverlay {
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
    std::string sTileSet;
    std::vector<SCell> aCells;
};

// aCells holds cell indices of the base overlay. The two flags tell an absent polygon list from an
// empty one: absent writes NO_POLYGONS as the count, empty writes 0.
struct STiled {
    std::string sName;
    std::vector<uint16_t> aCells;
    bool bPrimary = false;
    bool bSecondary = false;
    std::vector<SPolygon> aPrimary;
    std::vector<SPolygon> aSecondary;
};

bool ReadPolygon(const nlohmann::json& j, SPolygon& p, std::string& sError) {
    if (!j.is_object() || !j.contains("points") || !j["points"].is_array() || j["points"].empty()) {
        sError = "a polygon has no points";
        return false;
    }
    p.nFlags = j.value("flags", 0);
    for (const nlohmann::json& pt : j["points"]) {
        if (!pt.is_array() || pt.size() != 2) {
            sError = "a polygon point is not [x, y]";
            return false;
        }
        p.aPoints.emplace_back(pt[0].get<int32_t>(), pt[1].get<int32_t>());
    }
    // The box starts at the first point, which is why an empty point list is refused above. Points
    // [10, 40] and [30, 20] give left 10, right 30, top 20, bottom 40.
    p.nLeft = p.nRight = p.aPoints[0].first;
    p.nTop = p.nBottom = p.aPoints[0].second;
    for (const auto& pt : p.aPoints) {
        p.nLeft = std::min(p.nLeft, pt.first);
        p.nRight = std::max(p.nRight, pt.first);
        p.nTop = std::min(p.nTop, pt.second);
        p.nBottom = std::max(p.nBottom, pt.second);
    }
    return true;
}

bool ReadPolygons(const nlohmann::json& j, std::vector<SPolygon>& a, std::string& sError) {
    if (!j.is_array()) {
        sError = "a polygon list is not a list";
        return false;
    }
    for (const nlohmann::json& p : j) {
        // The polygon is read in place, so after a failure the list ends with a half-read one and
        // must be dropped, as the callers do.
        a.emplace_back();
        if (!ReadPolygon(p, a.back(), sError)) return false;
    }
    return true;
}

// nVertices runs on across all calls, because every polygon shares one vertex table. A record
// names its first vertex by number, not by byte offset: after a wall of 4 points, the next polygon
// starts at vertex 4.
void AppendPolygons(std::vector<uint8_t>& aPolygons, std::vector<uint8_t>& aVertices, uint32_t& nVertices,
                    const std::vector<SPolygon>& a) {
    for (const SPolygon& p : a) {
        AppendDword(aPolygons, nVertices);
        AppendDword(aPolygons, static_cast<uint32_t>(p.aPoints.size()));
        aPolygons.push_back(p.nFlags);
        aPolygons.push_back(0);
        AppendWord(aPolygons, static_cast<uint16_t>(p.nLeft));
        AppendWord(aPolygons, static_cast<uint16_t>(p.nRight));
        AppendWord(aPolygons, static_cast<uint16_t>(p.nTop));
        AppendWord(aPolygons, static_cast<uint16_t>(p.nBottom));
        for (const auto& pt : p.aPoints) {
            AppendWord(aVertices, static_cast<uint16_t>(pt.first));
            AppendWord(aVertices, static_cast<uint16_t>(pt.second));
        }
        nVertices += static_cast<uint32_t>(p.aPoints.size());
    }
}

}  // namespace

// aBytes is left untouched until every check has passed, so a false return does not change it.
bool CTileLayoutWriter::TileLayoutFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes,
                                           std::string& sError) {
    if (!cJson.is_object() || !cJson.contains("overlays") || !cJson["overlays"].is_array() ||
        cJson["overlays"].empty()) {
        sError = "a tile layout needs at least one overlay";
        return false;
    }
    std::vector<SOverlay> aOverlays;
    for (const nlohmann::json& jo : cJson["overlays"]) {
        SOverlay o;
        o.nWidth = jo.value("width", 0);
        o.nHeight = jo.value("height", 0);
        o.sTileSet = jo.value("tileset", "");
        // Zero is refused below because the default fill takes the cell number modulo this. With 6
        // tiles, cell 13 shows tile 1.
        const uint32_t nTiles = jo.value("tiles", 1);
        if (nTiles == 0 || o.sTileSet.empty() || o.sTileSet.size() > 8) {
            sError = "an overlay needs a tile set name of 1 to 8 characters and at least one tile";
            return false;
        }
        o.aCells.resize(static_cast<size_t>(o.nWidth) * o.nHeight);
        for (size_t n = 0; n < o.aCells.size(); n++) o.aCells[n].aTiles.push_back(static_cast<uint16_t>(n % nTiles));
        for (const nlohmann::json& jc : jo.value("cells", nlohmann::json::array())) {
            const nlohmann::json at = jc.value("at", nlohmann::json::array());
            if (at.size() != 2 || at[0].get<int>() < 0 || at[0].get<int>() >= o.nWidth || at[1].get<int>() < 0 ||
                at[1].get<int>() >= o.nHeight) {
                sError = "a cell lies outside its overlay";
                return false;
            }
            // In an overlay 10 wide, [3, 2] is cell 2 x 10 + 3 = 23. The bounds test above keeps a
            // column past the right edge from landing in the next row.
            SCell& c = o.aCells[static_cast<size_t>(at[1].get<int>()) * o.nWidth + at[0].get<int>()];
            // The default tile stays unless the cell lists its own, while the other fields are set
            // either way. A cell listed twice therefore takes the later values.
            if (jc.contains("tiles")) c.aTiles = jc["tiles"].get<std::vector<uint16_t>>();
            c.nAlternate = jc.value("alternate", -1);
            c.nMask = jc.value("mask", 0);
            c.nSpeed = jc.value("speed", 0);
            c.nFlags = jc.value("flags", 0);
        }
        aOverlays.push_back(o);
    }
    // A reference into aOverlays: no overlay may be added after this, or it could dangle. Changes
    // made to the cells of aOverlays[0] below are seen through it.
    const SOverlay& cBase = aOverlays[0];
    std::vector<SPolygon> aWalls;
    if (cJson.contains("walls") && !ReadPolygons(cJson["walls"], aWalls, sError)) return false;
    std::vector<STiled> aTiled;
    for (const nlohmann::json& jt : cJson.value("tiledObjects", nlohmann::json::array())) {
        STiled t;
        t.sName = jt.value("name", "");
        const int nAlternate = jt.value("alternate", -1);
        for (const nlohmann::json& at : jt.value("cells", nlohmann::json::array())) {
            const int c = at[0].get<int>();
            const int r = at[1].get<int>();
            if (c < 0 || c >= cBase.nWidth || r < 0 || r >= cBase.nHeight) {
                sError = "tiled object " + t.sName + " names a cell outside the base overlay";
                return false;
            }
            const uint16_t nCell = static_cast<uint16_t>(r * cBase.nWidth + c);
            t.aCells.push_back(nCell);
            // Applied after the overlays are read, so it replaces the cell's own "alternate". A
            // negative value, as when none is given, leaves the cell as it was.
            if (nAlternate >= 0) aOverlays[0].aCells[nCell].nAlternate = static_cast<int16_t>(nAlternate);
        }
        // The assignment inside the condition is intended: it records whether the list exists, and
        // only an existing list is read.
        if ((t.bPrimary = jt.contains("primary")) && !ReadPolygons(jt["primary"], t.aPrimary, sError)) return false;
        if ((t.bSecondary = jt.contains("secondary")) && !ReadPolygons(jt["secondary"], t.aSecondary, sError)) {
            return false;
        }
        aTiled.push_back(t);
    }
    const nlohmann::json jGenerate = cJson.value("generate", nlohmann::json::object());
    const int nGenerated = jGenerate.value("tiledObjects", 0);
    const std::string sPrefix = jGenerate.value("prefix", "TILE");
    const size_t nBaseCells = cBase.aCells.size();
    // The test for an empty base overlay keeps the modulo here and the division by its width below
    // from dividing by zero.
    for (int i = 0; i < nGenerated && nBaseCells != 0; i++) {
        STiled t;
        t.sName = sPrefix + std::to_string(i);
        // Steps of 7 spread the objects over the overlay and wrap round: with 80 cells, object 1
        // takes cell 7 and object 12 takes 84 mod 80 = 4.
        const uint16_t nCell = static_cast<uint16_t>((static_cast<size_t>(i) * 7) % nBaseCells);
        t.aCells.push_back(nCell);
        aOverlays[0].aCells[nCell].nAlternate = 1;
        // Turns the cell index back into pixels: cell 14 in an overlay 10 wide is column 4, row 1,
        // so x = 256 and y = 64.
        const int32_t x = (nCell % cBase.nWidth) * CELL;
        const int32_t y = (nCell / cBase.nWidth) * CELL;
        SPolygon p;
        p.aPoints = {{x, y}, {x + CELL, y}, {x + CELL, y + CELL}, {x, y + CELL}};
        p.nLeft = x;
        p.nRight = x + CELL;
        p.nTop = y;
        p.nBottom = y + CELL;
        t.bPrimary = t.bSecondary = true;
        t.aPrimary.push_back(p);
        t.aSecondary.push_back(p);
        aTiled.push_back(t);
    }
    // Checked once here so that read and generated names meet the same limit. With prefix "TILE",
    // four digits fit and "TILE10000" is refused.
    for (const STiled& t : aTiled) {
        if (t.sName.empty() || t.sName.size() > 8) {
            sError = "a tiled object needs a name of 1 to 8 characters";
            return false;
        }
    }

    // The tables after the fixed records, each built on its own and placed
    // one after the other.
    const uint32_t nOverlays = static_cast<uint32_t>(aOverlays.size());
    // With one overlay and one tiled object the secondary header is at 32 + 24 = 56, the tiled
    // records at 76, and the tables start at nAt = 102.
    const uint32_t nSecondary = HEADER_SIZE + OVERLAY_SIZE * nOverlays;
    const uint32_t nTiledRecords = nSecondary + SECONDARY_SIZE;
    uint32_t nAt = nTiledRecords + TILED_SIZE * static_cast<uint32_t>(aTiled.size());
    std::vector<uint32_t> aMapOffsets;
    std::vector<uint32_t> aIndexOffsets;
    std::vector<uint8_t> aTables;
    for (const SOverlay& o : aOverlays) {
        aMapOffsets.push_back(nAt + static_cast<uint32_t>(aTables.size()));
        // Restarts for each overlay, as it counts entries in that overlay's own index table. Cells
        // with 1, 2 and 1 tiles start at 0, 1 and 3.
        uint16_t nFirst = 0;
        for (const SCell& c : o.aCells) {
            AppendWord(aTables, nFirst);
            AppendWord(aTables, static_cast<uint16_t>(c.aTiles.size()));
            AppendWord(aTables, static_cast<uint16_t>(c.nAlternate));
            aTables.push_back(c.nMask);
            aTables.push_back(c.nSpeed);
            AppendWord(aTables, c.nFlags);
            nFirst = static_cast<uint16_t>(nFirst + c.aTiles.size());
        }
        // The index table needs a second pass over the cells, since the whole map must come before
        // it. Both passes go in the same order, which keeps the starts above valid.
        aIndexOffsets.push_back(nAt + static_cast<uint32_t>(aTables.size()));
        for (const SCell& c : o.aCells) {
            for (uint16_t n : c.aTiles) AppendWord(aTables, n);
        }
    }
    const uint32_t nTileList = nAt + static_cast<uint32_t>(aTables.size());
    // The order of aTiled here is relied on later, when nTileFirst is counted up again for the
    // records.
    for (const STiled& t : aTiled) {
        for (uint16_t n : t.aCells) AppendWord(aTables, n);
    }
    // Polygons: the walls, then each tiled object's two lists.
    std::vector<uint8_t> aPolygons;
    std::vector<uint8_t> aVertices;
    uint32_t nVertices = 0;
    AppendPolygons(aPolygons, aVertices, nVertices, aWalls);
    // From here on aTables must not grow, because this and the following offsets rest on its final
    // size.
    const uint32_t nPolygonTable = nAt + static_cast<uint32_t>(aTables.size());
    std::vector<uint32_t> aPrimaryAt;
    std::vector<uint32_t> aSecondaryAt;
    for (const STiled& t : aTiled) {
        // Offsets are taken before the list is added, and also for an absent or empty list, where
        // they point to where the next list would begin.
        aPrimaryAt.push_back(nPolygonTable + static_cast<uint32_t>(aPolygons.size()));
        AppendPolygons(aPolygons, aVertices, nVertices, t.aPrimary);
        aSecondaryAt.push_back(nPolygonTable + static_cast<uint32_t>(aPolygons.size()));
        AppendPolygons(aPolygons, aVertices, nVertices, t.aSecondary);
    }
    const uint32_t nPolygons = static_cast<uint32_t>(aPolygons.size() / POLYGON_SIZE);
    const uint32_t nVertexTable = nPolygonTable + static_cast<uint32_t>(aPolygons.size());
    const uint32_t nGroupTable = nVertexTable + static_cast<uint32_t>(aVertices.size());
    // Wall groups over the base overlay.
    const int32_t nAreaWidth = cBase.nWidth * CELL;
    const int32_t nAreaHeight = cBase.nHeight * CELL;
    // Rounds up so that a partly covered block still gets a group: 11 cells are 704 pixels and
    // need 2 columns, 10 cells are 640 and need 1.
    const int32_t nColumns = (nAreaWidth + GROUP_WIDTH - 1) / GROUP_WIDTH;
    const int32_t nRows = (nAreaHeight + GROUP_HEIGHT - 1) / GROUP_HEIGHT;
    std::vector<uint8_t> aGroups;
    std::vector<uint8_t> aIndices;
    uint16_t nIndex = 0;
    for (int32_t r = 0; r < nRows; r++) {
        for (int32_t c = 0; c < nColumns; c++) {
            const int32_t nLeft = c * GROUP_WIDTH;
            const int32_t nTop = r * GROUP_HEIGHT;
            uint16_t nCount = 0;
            for (size_t w = 0; w < aWalls.size(); w++) {
                const SPolygon& p = aWalls[w];
                // A box that only touches the block's left or top edge counts, one that starts at
                // its right or bottom edge does not. A wall from x = 600 to 640 is in columns 0
                // and 1; one starting at 640 is not in column 0.
                if (p.nRight < nLeft || p.nLeft >= nLeft + GROUP_WIDTH || p.nBottom < nTop ||
                    p.nTop >= nTop + GROUP_HEIGHT) {
                    continue;
                }
                AppendWord(aIndices, static_cast<uint16_t>(w));
                nCount++;
            }
            // Each group stores its start in the index table and its count. A wall that meets
            // several blocks is listed once in each, and an empty block still gets a record with
            // count 0.
            AppendWord(aGroups, nIndex);
            AppendWord(aGroups, nCount);
            nIndex = static_cast<uint16_t>(nIndex + nCount);
        }
    }
    const uint32_t nIndexTable = nGroupTable + static_cast<uint32_t>(aGroups.size());

    aBytes.clear();
    AppendText(aBytes, "WED V1.3", 8);
    AppendDword(aBytes, nOverlays);
    AppendDword(aBytes, static_cast<uint32_t>(aTiled.size()));
    AppendDword(aBytes, HEADER_SIZE);
    AppendDword(aBytes, nSecondary);
    AppendDword(aBytes, nTiledRecords);
    AppendDword(aBytes, nTileList);
    for (size_t i = 0; i < aOverlays.size(); i++) {
        AppendWord(aBytes, aOverlays[i].nWidth);
        AppendWord(aBytes, aOverlays[i].nHeight);
        AppendText(aBytes, aOverlays[i].sTileSet, 8);
        // Nothing is read for this field; the zero keeps the overlay record at 24 bytes.
        AppendDword(aBytes, 0);
        AppendDword(aBytes, aMapOffsets[i]);
        AppendDword(aBytes, aIndexOffsets[i]);
    }
    AppendDword(aBytes, nPolygons);
    AppendDword(aBytes, nPolygonTable);
    AppendDword(aBytes, nVertexTable);
    AppendDword(aBytes, nGroupTable);
    AppendDword(aBytes, nIndexTable);
    // Counts cells, not bytes, in the shared tile list: objects with 2 and 3 cells start at 0 and
    // 2.
    uint16_t nTileFirst = 0;
    for (size_t i = 0; i < aTiled.size(); i++) {
        const STiled& t = aTiled[i];
        AppendText(aBytes, t.sName, 8);
        AppendWord(aBytes, 0);
        AppendWord(aBytes, nTileFirst);
        AppendWord(aBytes, static_cast<uint16_t>(t.aCells.size()));
        AppendWord(aBytes, t.bPrimary ? static_cast<uint16_t>(t.aPrimary.size()) : NO_POLYGONS);
        AppendWord(aBytes, t.bSecondary ? static_cast<uint16_t>(t.aSecondary.size()) : NO_POLYGONS);
        AppendDword(aBytes, aPrimaryAt[i]);
        AppendDword(aBytes, aSecondaryAt[i]);
        nTileFirst = static_cast<uint16_t>(nTileFirst + t.aCells.size());
    }
    // The same order as the offsets were computed in: tables, polygons, vertices, groups, indices.
    // Moving one of these lines makes the offsets in the header wrong.
    aBytes.insert(aBytes.end(), aTables.begin(), aTables.end());
    aBytes.insert(aBytes.end(), aPolygons.begin(), aPolygons.end());
    aBytes.insert(aBytes.end(), aVertices.begin(), aVertices.end());
    aBytes.insert(aBytes.end(), aGroups.begin(), aGroups.end());
    aBytes.insert(aBytes.end(), aIndices.begin(), aIndices.end());
    return true;
}

bool CTileLayoutWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "tile layout", TileLayoutFromJson);
}
