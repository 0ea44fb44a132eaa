// Tile layouts on arbitrary bytes: parsed (and refused unless every table is
// whole), then every tiled object bound by its own name and switched to its
// secondary look and back, which writes the state into its cells and the
// flags into its polygons, and the wall groups walked as the view walks them.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "KestraResTypes.h"
#include "areas/TiledObject.h"

namespace {

volatile BYTE s_nSink;

WORD WordOf(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD DwordOf(const BYTE* p) { return WordOf(p) | (static_cast<DWORD>(WordOf(p + 2)) << 16); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CFuzzLoaded<CResWED> cLayout(pData, nSize);
    if (!cLayout.Parse(cLayout.m_pData)) return 0;
    const DWORD nObjects = cLayout.GetDoorCount() < 256 ? cLayout.GetDoorCount() : 256;
    for (DWORD i = 0; i < nObjects; i++) {
        CTiledObject cTiled;
        if (!cTiled.Initialize(&cLayout, CResRef(cLayout.GetDoor(i)), nullptr, CTiledObject::STATE_SECONDARY)) continue;
        cTiled.UpdateTiles(nullptr);
        cTiled.SetWantedState(CTiledObject::STATE_PRIMARY);
        cTiled.UpdateTiles(nullptr);
    }
    // The walls of every group, with their vertices.
    const BYTE* pBase = cLayout.GetOverlay(0);
    const BYTE* pGroups = cLayout.GetWallGroups();
    const BYTE* pIndices = cLayout.GetPolygonIndexTable();
    const BYTE* pPolygons = cLayout.GetPolygons();
    const BYTE* pVertices = cLayout.GetVertices();
    if (pBase == nullptr || pGroups == nullptr) return 0;
    const DWORD nColumns = (WordOf(pBase) * 64u + 639) / 640;
    const DWORD nRows = (WordOf(pBase + 2) * 64u + 479) / 480;
    for (DWORD g = 0; g < nColumns * nRows && g < 4096; g++) {
        const BYTE* pGroup = pGroups + g * CResWED::WALL_GROUP_SIZE;
        for (DWORD n = WordOf(pGroup); n < static_cast<DWORD>(WordOf(pGroup)) + WordOf(pGroup + 2); n++) {
            const BYTE* pPolygon = pPolygons + WordOf(pIndices + n * 2) * CResWED::POLYGON_SIZE;
            const DWORD nFirst = DwordOf(pPolygon);
            const DWORD nCount = DwordOf(pPolygon + 4);
            if (nCount != 0) s_nSink = pVertices[(nFirst + nCount) * CResWED::VERTEX_SIZE - 1];
        }
    }
    return 0;
}
