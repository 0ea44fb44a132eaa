// Bitmaps and paletted images on arbitrary bytes: every pixel's index and
// value, and a paletted image rendered through a small master palette.
#include <vector>

#include "FuzzLoaded.h"
#include "res/types/TkResBitmap.h"

// A 24-bit master palette of 4 x 4 pixels, made once.
static CResBitmap& MasterPalette() {
    static std::vector<uint8_t> s_aBytes;
    if (s_aBytes.empty()) {
        // 54 bytes of headers (14 for the file, 40 for the image), then four rows of 12 bytes:
        // four pixels of three bytes each, already a multiple of four, so no row padding. The fill
        // value makes every pixel the same grey.
        s_aBytes.assign(54 + 4 * 12, 0x40);
        const uint8_t aHeader[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0,  0, 0, 40, 0, 0,
                                   0,   4,   0, 0, 0, 4, 0, 0, 0, 1, 0,  24, 0, 0, 0,  0, 0};
        memcpy(s_aBytes.data(), aHeader, sizeof(aHeader));
        // aHeader ends after the compression field at byte 34. The 20 bytes left still hold the
        // 0x40 fill and must be zeroed to be valid header fields.
        for (size_t i = sizeof(aHeader); i < 54; i++) s_aBytes[i] = 0;
    }
    static CFuzzLoaded<CResBitmap> s_cMaster(s_aBytes.data(), s_aBytes.size());
    static bool s_bParsed = s_cMaster.Parse(s_cMaster.m_pData) != FALSE;
    (void)s_bParsed;
    return s_cMaster;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CFuzzLoaded<CResBitmap> cBitmap(pData, nSize);
    if (cBitmap.Parse(cBitmap.m_pData)) {
        LONG nWidth = 0;
        LONG nHeight = 0;
        cBitmap.GetImageSize(nWidth, nHeight, TRUE);
        volatile DWORD nSum = 0;
        // Both loops run from -1 to the size itself, so a 10-pixel row is asked for x = -1 to 10,
        // one pixel outside at each end.
        for (LONG y = -1; y <= nHeight && y < 64; y++) {
            for (LONG x = -1; x <= nWidth && x < 64; x++) {
                DWORD nColor = 0;
                cBitmap.GetPixelValue(x, y, nColor, FALSE);
                cBitmap.GetPixelValue(x, y, nColor, TRUE);
                nSum = nSum + nColor + cBitmap.GetPixelIndex(x, y, FALSE) + cBitmap.GetPixelIndex(x, y, TRUE);
            }
        }
    }
    CFuzzLoaded<CResPLT> cImage(pData, nSize);
    // The product is taken in 64 bits so that large dimensions can't wrap to a small number: 255 x
    // 256 is rendered, 256 x 256 is not.
    if (cImage.Parse(cImage.m_pData) && static_cast<uint64_t>(cImage.GetWidth()) * cImage.GetHeight() < 65536) {
        const BYTE aColors[CRESPLT_COLORS] = {0, 1, 2, 3, 200, 255, 7};
        BYTE* pBitmap = nullptr;
        DWORD nBitmap = 0;
        // After a successful render the pixel buffer belongs to the caller.
        if (cImage.RenderBitmap(MasterPalette(), aColors, pBitmap, nBitmap)) delete[] pBitmap;
    }
    return 0;
}
