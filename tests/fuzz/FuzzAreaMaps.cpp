// An area's search map and fog of war on arbitrary bytes: the bytes as a
// search image (refused unless it is a 4- or 8-bit bitmap of at most 320 by
// 320 squares) and as the explored block of the area file; then viewers,
// lines, the nearest open square and fog codes over whatever was accepted.
// No application runs: the maps need none.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "areas/GameArea.h"
#include "res/types/TkResBitmap.h"

namespace {

const BYTE SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
const BYTE MOVE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};

LONG Pick(const uint8_t* pData, size_t nSize, size_t nAt, LONG nRange) {
    if (nRange <= 0 || nSize == 0) return 0;
    return static_cast<LONG>(pData[nAt % nSize]) * nRange / 256;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CFuzzLoaded<CResBitmap> cImage(pData, nSize);
    CGameArea cArea(0);
    BOOL bGrid = cImage.Parse(cImage.m_pData) && cArea.m_cSearchBitmap.LoadImage(&cArea, cImage, CResRef("FUZZSR"));
    const SIZE grid = cArea.m_cSearchBitmap.GetGridSize();
    cArea.m_cVantorel.m_nAreaWidth = bGrid ? grid.cx * 16 : 96;
    cArea.m_cVantorel.m_nAreaHeight = bGrid ? grid.cy * 12 : 64;
    cArea.m_cVisibility.Init(&cArea);
    cArea.m_cVisibility.Unmarshal(pData, static_cast<LONG>(nSize));

    const LONG nWidth = cArea.GetWidth();
    const LONG nHeight = cArea.GetHeight();
    const POINT ptA = {Pick(pData, nSize, 3, nWidth + 64) - 32, Pick(pData, nSize, 5, nHeight + 64) - 32};
    const POINT ptB = {Pick(pData, nSize, 7, nWidth), Pick(pData, nSize, 11, nHeight)};
    cArea.m_cVisibility.AddCharacter(ptA, 1, SIGHT);
    cArea.m_cVisibility.AddCharacter(ptB, 2, SIGHT);
    cArea.m_cVisibility.UpdateCharacter(ptB, ptA, 2, SIGHT);
    cArea.CheckLineOfSight(ptA, ptB, SIGHT, TRUE);
    cArea.CheckWalkable(ptB, ptA, MOVE, 3, FALSE);
    BYTE nMarked = 0;
    cArea.m_cSearchBitmap.AddObject({ptB.x / 16, ptB.y / 12}, 5, FALSE, &nMarked);
    POINT ptOpen = {0, 0};
    cArea.m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptA.x / 16, ptA.y / 12, MOVE, 3,
                                               static_cast<SHORT>(Pick(pData, nSize, 13, 18) - 1));
    cArea.m_cSearchBitmap.RemoveObject({ptB.x / 16, ptB.y / 12}, 5, FALSE, &nMarked);
    for (LONG i = -1; i < 600; i++) {
        BYTE aCodes[4] = {0, 0, 0, 0};
        cArea.m_cVisibility.GetFogCodes(i, aCodes);
    }
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    cArea.m_cVisibility.Marshal(&pBlock, &nBlock);
    delete[] pBlock;
    cArea.m_cVisibility.RemoveCharacter(ptA, 1);
    return 0;
}
