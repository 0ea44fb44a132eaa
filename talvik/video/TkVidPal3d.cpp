// Palette conversion for the OpenGL road: texel words with the colour in the
// mode's byte order and alpha on top, where the DirectDraw road's colour key,
// blending and shadow halving become alpha.
#include <algorithm>
#include <cstring>

#include "base/TkAssert.h"
#include "video/TkVidPal.h"
#include "video/TkVidPalFactors.h"

namespace {

const CVidPalEntry PURE_GREEN = {0, 255, 0, 0};

// The flags of the OpenGL conversion beside those of the DirectDraw one.
const DWORD CVIDPAL3D_TRANSPARENT = 0x1;
const DWORD CVIDPAL3D_TRANSLUCENT = 0x2;
const DWORD CVIDPAL3D_SHADOW = 0x4;
// Entry 1 of a normal palette keeps its own colour.
const DWORD CVIDPAL3D_KEEP_ENTRY_ONE = 0x4000000;

DWORD WithAlpha(DWORD nWord, DWORD nAlpha) { return (nWord & 0x00FFFFFFu) | (nAlpha << 24); }

}  // namespace

void CVidPalette::RealizeNormal3d(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects,
                                  BYTE nAlpha) {
    if (m_pPalette == nullptr) AssertionFailed(__LINE__, "TkVidPal3d", "m_pPalette != NULL", nullptr);
    const int nEntries = std::min(m_nEntries, 256);
    const int nPass = std::min(CountPassThroughEntries(dwFlags), nEntries);
    StartCycle();
    const CVidPalFactors f = NormalFactors(dwFlags, pAffects, cPack.m_pMode);
    const DWORD dwAlphaWord = (dwFlags & CVIDPAL3D_TRANSLUCENT) ? static_cast<DWORD>(nAlpha) << 24 : 0xFF000000u;

    for (int i = 0; i < nPass; i++) {
        DWORD nWord =
            i == 1 && (dwFlags & CVIDPAL3D_KEEP_ENTRY_ONE) == 0 ? cPack.CorrectedBlack() : cPack.Pack(m_pPalette[i]);
        pTable[i] = WithAlpha(nWord, 0xFF);
    }
    const BOOL bGrey = (dwFlags & CVIDPAL_GREY) != 0;
    const BOOL bSepia = (dwFlags & CVIDPAL_SEPIA) != 0;
    for (int i = nPass; i < nEntries; i++) {
        const CVidPalEntry& e = m_pPalette[i];
        DWORD c[3] = {e.m_nRed, e.m_nGreen, e.m_nBlue};
        if (bGrey) c[0] = c[1] = c[2] = (c[0] + c[1] + c[2]) / 3;
        if (bSepia) {
            DWORD t = (c[0] + c[1] + c[2]) / 3;
            c[0] = std::min<DWORD>(t + 21, 255);
            c[1] = std::min<DWORD>(t, 255);
            c[2] = std::min<DWORD>(t + 32, 255);
        }
        for (int k = 0; k < 3; k++) {
            if (f.m_bTint) c[k] = VidPalApplyTint(c[k], f.m_aTint[k], f.m_nTintShift);
            if (f.m_bLighten) c[k] = VidPalApplyLighten(c[k], f.m_aLighten[k], f.m_nLightenShift);
            if (f.m_bBrighten) c[k] = VidPalApplyBrighten(c[k], f.m_aBrighten[k]);
            c[k] = std::min<DWORD>(c[k], 255);
        }
        // Pure green stays: alpha, not the colour, makes a texel see-through.
        pTable[i] = cPack.Pack(c[0], c[1], c[2]) | dwAlphaWord;
    }
    if ((dwFlags & CVIDPAL3D_TRANSPARENT) && nEntries > 0 && std::memcmp(&m_pPalette[0], &PURE_GREEN, 4) == 0) {
        pTable[0] &= 0x00FFFFFFu;
    }
    if ((dwFlags & CVIDPAL3D_SHADOW) && nEntries > 1) {
        DWORD nShadow = (dwFlags & CVIDPAL3D_TRANSLUCENT) ? static_cast<DWORD>(nAlpha) * 128 / 255 : 127;
        pTable[1] = WithAlpha(pTable[1], nShadow);
    }
}

void CVidPalette::RealizeRange3d(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects,
                                 BYTE nAlpha) {
    const DWORD dwAlphaWord = (dwFlags & CVIDPAL3D_TRANSLUCENT) ? static_cast<DWORD>(nAlpha) << 24 : 0xFF000000u;
    RealizeRange(pTable, cPack, dwFlags, pAffects, dwAlphaWord);
    pTable[1] = WithAlpha(pTable[1], static_cast<DWORD>(nAlpha) * 128 / 255);
}
