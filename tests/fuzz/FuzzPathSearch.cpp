// The path search over arbitrary search maps: the bytes as a search image
// (refused unless it is a 4- or 8-bit bitmap of at most 320 by 320 squares),
// then occupants, a terrain table, a start (inside or outside the grid),
// goals and limits picked from them, searched with and without smoothing.
// No application runs: the search needs none.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzLoaded.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "res/types/TkResBitmap.h"

namespace {

LONG Pick(const uint8_t* pData, size_t nSize, size_t nAt, LONG nRange) {
    if (nRange <= 0 || nSize == 0) return 0;
    return static_cast<LONG>(pData[nAt % nSize]) * nRange / 256;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT || nSize == 0) return 0;
    static std::vector<CPathNode*> s_aListGrid(CPathSearch::GRID_KEYS, nullptr);
    static std::atomic<BOOL> s_bNoFrontWaiting(TRUE);
    static CPathSearch s_cSearch(s_aListGrid.data(), s_bNoFrontWaiting);

    CFuzzLoaded<CResBitmap> cImage(pData, nSize);
    CGameArea cArea(0);
    CSearchBitmap& cMap = cArea.m_cSearchBitmap;
    if (!cImage.Parse(cImage.m_pData) || !cMap.LoadImage(&cArea, cImage, CResRef("FUZZSR"))) return 0;
    const SIZE grid = cMap.GetGridSize();

    BYTE aTable[16];
    for (int i = 0; i < 16; i++) aTable[i] = static_cast<BYTE>(Pick(pData, nSize, 17 + i, 2) ? 255 : 1 + i);
    for (int i = 0; i < 4; i++) {
        BYTE nMarked = 0;
        const POINT pt = {Pick(pData, nSize, 40 + i, grid.cx), Pick(pData, nSize, 50 + i, grid.cy)};
        cMap.AddObject(pt, static_cast<BYTE>(Pick(pData, nSize, 60 + i, 8)), i % 2, &nMarked);
    }
    std::vector<WORD> aSnapshot(cMap.GetSnapshotCells());
    if (aSnapshot.empty() || !cMap.SnapshotInit(aTable, aSnapshot.data(), aSnapshot.size(), 255,
                                                static_cast<BYTE>(Pick(pData, nSize, 7, 6)))) {
        return 0;
    }
    const POINT ptStart = {Pick(pData, nSize, 3, CPathSearch::GRID_ACTUALX),
                           Pick(pData, nSize, 5, CPathSearch::GRID_ACTUALY)};
    POINT aGoals[3];
    for (int i = 0; i < 3; i++) {
        aGoals[i] = {Pick(pData, nSize, 70 + i, grid.cx + 1) - 1, Pick(pData, nSize, 80 + i, grid.cy + 1) - 1};
    }
    const RECT r = {0, 0, grid.cx - 1, grid.cy - 1};
    s_cSearch.m_bSmooth = pData[0] & 1;
    s_bNoFrontWaiting = (pData[0] & 2) != 0;
    const LONG nMax = 2 + Pick(pData, nSize, 90, 5000);
    s_cSearch.FindPath(&ptStart, aGoals, 3, 2, nMax, &cMap, nullptr, pData[0] & 4, &r);
    POINT pt = {0, 0};
    s_cSearch.GetNextStep(&pt);
    SHORT nSteps = 0;
    delete[] s_cSearch.TakePath(&nSteps);
    return 0;
}
