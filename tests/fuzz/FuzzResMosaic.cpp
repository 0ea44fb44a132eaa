// Mosaics and tiles on arbitrary bytes: every block's palette and pixels.
#include "FuzzLoaded.h"
#include "res/types/TkResMosaic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CFuzzLoaded<CResMosaic> cMosaic(pData, nSize);
    if (cMosaic.Parse(cMosaic.m_pData)) {
        volatile BYTE nSum = 0;
        DWORD nBlocks = cMosaic.GetBlockCount();
        // The index equal to the block count is asked for too, and must be answered without a
        // block behind it.
        for (DWORD i = 0; i <= nBlocks && i < 4096; i++) {
            const BYTE* pPalette = cMosaic.GetBlockPalette(i);
            // The last byte of a palette of 256 four-byte entries: reading it shows that the whole
            // palette lies in readable memory.
            if (pPalette != nullptr) nSum = static_cast<BYTE>(nSum + pPalette[1023]);
            WORD nWidth = 0;
            WORD nHeight = 0;
            const BYTE* pPixels = cMosaic.GetBlockData(i, FALSE);
            // With a zero dimension the index of the last pixel below would wrap around; a 64 x 64
            // block reads index 4095.
            if (pPixels != nullptr && cMosaic.GetBlockDimensions(i, nWidth, nHeight) && nWidth > 0 && nHeight > 0) {
                nSum = static_cast<BYTE>(nSum + pPixels[static_cast<size_t>(nWidth) * nHeight - 1]);
            }
        }
    }
    CFuzzLoaded<CResTile> cTile(pData, nSize);
    if (cTile.Parse(cTile.m_pData)) {
        volatile BYTE nLast = cTile.GetPixels()[4095];
        (void)nLast;
    }
    return 0;
}
