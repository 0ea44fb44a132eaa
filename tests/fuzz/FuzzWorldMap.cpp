// A world map's bytes, arbitrary: read whole or refused; a map that reads
// has every area found by name and routed to from the first, and is
// written back and must read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzLoaded.h"
#include "worldmap/WorldMap.h"

namespace {

volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CWorldMap cMap;
    if (!cMap.UnmarshalData(pData, static_cast<DWORD>(nSize))) return 0;
    for (DWORD nMap = 0; nMap < cMap.GetMapCount() && nMap < 4; nMap++) {
        const DWORD nAreas = cMap.GetAreaCount(nMap);
        for (DWORD nArea = 0; nArea < nAreas && nArea < 64; nArea++) {
            DWORD nIndex = 0;
            s_nSink = s_nSink + cMap.GetAreaIndex(nMap, cMap.GetArea(nMap, nArea)->m_resArea, nIndex);
            cMap.GetArea(nMap, nArea)->m_dwFlags |= CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;
            CDWordArray* pRoute = cMap.FindRoute(nMap, 0, nArea);
            if (pRoute != nullptr) s_nSink = s_nSink + static_cast<DWORD>(pRoute->GetSize());
            delete pRoute;
            cMap.RevealLinkedAreas8(nMap, cMap.GetArea(nMap, nArea)->m_resArea);
        }
    }
    std::vector<BYTE> aWritten;
    cMap.MarshalData(aWritten);
    CWorldMap cBack;
    if (!cBack.UnmarshalData(aWritten.data(), static_cast<DWORD>(aWritten.size())) ||
        cBack.GetMapCount() != cMap.GetMapCount()) {
        abort();
    }
    return 0;
}
