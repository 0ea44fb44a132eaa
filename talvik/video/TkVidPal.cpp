// Palette conversion. Every shift and factor is fixed before the loop over the
// entries, so each converter is one tight pass.
#include "video/TkVidPal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"
#include "video/image/TkVidBitmap.h"

namespace {

const CVidPalEntry PURE_GREEN = {0, 255, 0, 0};
const CVidPalEntry BLACK = {0, 0, 0, 0};

CVidMode* CurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

DWORD UpdateTicks() { return g_pTalvik != nullptr ? static_cast<DWORD>(g_pTalvik->m_nUpdateTicks.load()) : 0; }

// The triangle phase 0 .. period .. 0 of a pulsing affect.
DWORD PulsePhase(DWORD nClock, DWORD nPeriod) {
    DWORD v = nClock % (2 * nPeriod);
    return v > nPeriod ? 2 * nPeriod - v : v;
}

BYTE Channel(DWORD rgb, int n) { return static_cast<BYTE>((rgb >> (8 * n)) & 0xFF); }

// Factor sets applied to each channel c of a colour: tint c*f >> shift,
// lighten 255 - ((255 - c)*f >> shift), brighten c*f >> 3 capped at 255.
struct CFactors {
    DWORD m_aTint[3] = {1, 1, 1};
    DWORD m_nTintShift = 0;
    DWORD m_nTintMax = 1;
    BOOL m_bTint = FALSE;
    DWORD m_aLighten[3] = {1, 1, 1};
    DWORD m_nLightenShift = 0;
    BOOL m_bLighten = FALSE;
    DWORD m_aBrighten[3] = {8, 8, 8};
    BOOL m_bBrighten = FALSE;
};

// The factors the flags, the image and the mode give before any affect.
CFactors GlobalFactors(DWORD dwFlags, const CVidColorAffects* pAffects, CVidMode* pMode) {
    CFactors f;
    DWORD rgbTint = pAffects != nullptr ? pAffects->m_rgbTintColor : 0xFFFFFF;
    DWORD rgbLighten = pAffects != nullptr ? pAffects->m_rgbLightenColor : 0;
    DWORD rgbBrighten = pAffects != nullptr ? pAffects->m_rgbBrightenColor : 0x080808;
    DWORD rgbMode = pMode != nullptr ? pMode->GetTintColor() : 0xFFFFFF;
    DWORD nBrightness = pMode != nullptr ? pMode->m_nBrightness : 0;
    DWORD nGamma = pMode != nullptr ? pMode->m_nGamma : 0;
    BOOL bImage = (dwFlags & CVIDPAL_IMAGE_TINT) != 0;
    BOOL bMode = (dwFlags & CVIDPAL_MODE_TINT) != 0;
    for (int c = 0; c < 3; c++) {
        if (bImage && bMode) {
            f.m_aTint[c] = Channel(rgbTint, c) * Channel(rgbMode, c);
        } else if (bImage) {
            f.m_aTint[c] = Channel(rgbTint, c);
        } else if (bMode) {
            f.m_aTint[c] = Channel(rgbMode, c);
        }
    }
    if (bImage && bMode) {
        f.m_nTintShift = 16;
        f.m_nTintMax = 65025;
        f.m_bTint = TRUE;
    } else if (bImage || bMode) {
        f.m_nTintShift = 8;
        f.m_nTintMax = 255;
        f.m_bTint = TRUE;
    }
    DWORD b = 255 - nBrightness;
    if (dwFlags & CVIDPAL_LIGHTEN) {
        for (int c = 0; c < 3; c++) {
            DWORD nInverse = 255u - Channel(rgbLighten, c);
            f.m_aLighten[c] = nBrightness != 0 ? nInverse * b : nInverse;
        }
        f.m_nLightenShift = nBrightness != 0 ? 16 : 8;
        f.m_bLighten = TRUE;
    } else if (nBrightness != 0) {
        for (DWORD& v : f.m_aLighten) v = b;
        f.m_nLightenShift = 8;
        f.m_bLighten = TRUE;
    }
    if (dwFlags & CVIDPAL_BRIGHTEN) {
        for (int c = 0; c < 3; c++) f.m_aBrighten[c] = Channel(rgbBrighten, c) + nGamma + 8;
        f.m_bBrighten = TRUE;
    } else {
        for (DWORD& v : f.m_aBrighten) v = nGamma + 8;
        f.m_bBrighten = nGamma != 0;
    }
    return f;
}

// While a lighten or brighten affect of a masked slot pulses, the tint of that
// slot eases off toward no tint in step with the pulse.
void EaseTint(DWORD aTint[3], DWORD nMax, DWORD nLightenPhase, DWORD nLightenPeriod, DWORD nBrightenPhase,
              DWORD nBrightenPeriod, CVidMode* pMode) {
    DWORD w = nLightenPhase;
    DWORD nPeriod = nLightenPeriod;
    if (nBrightenPhase > nLightenPhase) {
        w = nBrightenPhase;
        nPeriod = nBrightenPeriod;
    }
    if (nPeriod == 0) nPeriod = 1;
    for (int c = 0; c < 3; c++) {
        aTint[c] =
            aTint[c] + static_cast<DWORD>((static_cast<uint64_t>(nMax - std::min(aTint[c], nMax)) * w) / nPeriod);
    }
    if (pMode != nullptr && pMode->m_nFadeLevel != g_nFadeFullLevel) {
        CVidFadeValues cValues = {{aTint[0], aTint[1], aTint[2]}};
        pMode->FadeValues(&cValues);
        for (int c = 0; c < 3; c++) aTint[c] = cValues.m_nValue[c];
    }
}

inline DWORD ApplyTint(DWORD c, DWORD f, DWORD nShift) {
    return static_cast<DWORD>((static_cast<uint64_t>(c) * f) >> nShift);
}
inline DWORD ApplyLighten(DWORD c, DWORD f, DWORD nShift) {
    return 255 - ((static_cast<DWORD>(static_cast<uint64_t>((255 - c) & 0xFF) * f >> nShift)) & 0xFF);
}
inline DWORD ApplyBrighten(DWORD c, DWORD f) { return std::min<DWORD>(255, (c * f) >> 3); }

}  // namespace

// How the current mode packs a colour into a pixel.
struct CVidPalette::CPacking {
    BOOL m_b16;
    DWORD m_nShift[3];
    DWORD m_nLoss[3];
    CVidMode* m_pMode;

    CPacking(WORD nBitsPerPixel, CVidMode* pMode) : m_b16(nBitsPerPixel == 16), m_pMode(pMode) {
        if (pMode != nullptr) {
            m_nShift[0] = pMode->m_nShiftRed;
            m_nShift[1] = pMode->m_nShiftGreen;
            m_nShift[2] = pMode->m_nShiftBlue;
            m_nLoss[0] = pMode->m_nLossRed;
            m_nLoss[1] = pMode->m_nLossGreen;
            m_nLoss[2] = pMode->m_nLossBlue;
        } else if (m_b16) {
            const DWORD aShift[3] = {11, 5, 0}, aLoss[3] = {3, 2, 3};
            std::memcpy(m_nShift, aShift, sizeof(aShift));
            std::memcpy(m_nLoss, aLoss, sizeof(aLoss));
        } else {
            const DWORD aShift[3] = {16, 8, 0};
            std::memcpy(m_nShift, aShift, sizeof(aShift));
            std::memset(m_nLoss, 0, sizeof(m_nLoss));
        }
        if (!m_b16) std::memset(m_nLoss, 0, sizeof(m_nLoss));
    }
    static DWORD Up(DWORD v, DWORD nShift) { return nShift >= 32 ? 0 : v << nShift; }
    DWORD Pack(DWORD r, DWORD g, DWORD b) const {
        return Up(r >> m_nLoss[0], m_nShift[0]) | Up(g >> m_nLoss[1], m_nShift[1]) | Up(b >> m_nLoss[2], m_nShift[2]);
    }
    DWORD Pack(const CVidPalEntry& e) const { return Pack(e.m_nRed, e.m_nGreen, e.m_nBlue); }
    DWORD PackRgb(DWORD rgb) const { return Pack(Channel(rgb, 0), Channel(rgb, 1), Channel(rgb, 2)); }
    // The packed pure green, which must never come out of a conversion since
    // it is the transparent key.
    DWORD FullGreen() const { return Up(255u >> m_nLoss[1], m_nShift[1]); }
    DWORD OneGreenLess() const { return Up((255u >> m_nLoss[1]) - 1, m_nShift[1]); }
    // Stores into a table word: 16-bit pixels keep the word's high half.
    void Store(DWORD* pWord, DWORD nPixel) const {
        *pWord = m_b16 ? ((*pWord & 0xFFFF0000u) | (nPixel & 0xFFFF)) : nPixel;
    }
    DWORD CorrectedBlack() const { return m_pMode != nullptr ? PackRgb(m_pMode->ApplyBrightnessCorrection(0)) : 0; }
};

CVidPalette::CVidPalette(WORD nType)
    : m_nCycleCounter(0),
      m_nCycleOffset(0),
      m_rangeRows{},
      m_pPalette(nullptr),
      m_nEntries(-1),
      m_nType(TYPE_NORMAL),
      m_bOwnsEntries(FALSE) {
    SetType(nType);
}

CVidPalette::CVidPalette(const CVidPalette& cOther)
    : m_nCycleCounter(0),
      m_nCycleOffset(0),
      m_rangeRows{},
      m_pPalette(nullptr),
      m_nEntries(-1),
      m_nType(TYPE_NORMAL),
      m_bOwnsEntries(FALSE) {
    *this = cOther;
}

CVidPalette::~CVidPalette() { FreeOwned(); }

void CVidPalette::FreeOwned() {
    if (m_bOwnsEntries) delete[] m_pPalette;
    m_pPalette = nullptr;
    m_bOwnsEntries = FALSE;
}

CVidPalette& CVidPalette::operator=(const CVidPalette& cOther) {
    if (this == &cOther) return *this;
    FreeOwned();
    m_pPalette = cOther.m_pPalette;
    m_nEntries = cOther.m_nEntries;
    m_nType = cOther.m_nType;
    std::memcpy(m_rangeRows, cOther.m_rangeRows, sizeof(m_rangeRows));
    return *this;
}

void CVidPalette::SetType(WORD nType) {
    switch (nType) {
        case TYPE_NORMAL:
            FreeOwned();
            m_nEntries = -1;
            break;
        case TYPE_RANGE: {
            FreeOwned();
            m_nEntries = 256;
            m_pPalette = new CVidPalEntry[256]();
            m_bOwnsEntries = TRUE;
            CVidMode* pMode = CurrentMode();
            DWORD rgbKey = pMode != nullptr ? pMode->GetTransparentColor() : 0x00FF00;
            m_pPalette[0] = {Channel(rgbKey, 2), Channel(rgbKey, 1), Channel(rgbKey, 0), 0};
            break;
        }
        default:
            AssertionFailed(__LINE__, "TkVidPal", "FALSE", nullptr);
    }
    m_nType = nType;
}

void CVidPalette::SetPalette(const CVidPalEntry* pEntries, int nEntries, WORD nType) {
    FreeOwned();
    // Entries given from outside are only read: the palette writes its own.
    m_pPalette = const_cast<CVidPalEntry*>(pEntries);
    m_nEntries = pEntries != nullptr ? std::min(nEntries, 256) : 0;
    m_nType = nType;
}

DWORD CVidPalette::SetEntry(WORD nIndex, DWORD rgb) {
    if (m_pPalette == nullptr || static_cast<int>(nIndex) >= m_nEntries || !m_bOwnsEntries) {
        PlatformLogOnce("Video: palette entry %u cannot be set on a palette it does not own", nIndex);
        return 0;
    }
    CVidPalEntry& e = m_pPalette[nIndex];
    DWORD nOld = e.m_nBlue | (e.m_nGreen << 8) | (e.m_nRed << 16) | (static_cast<DWORD>(e.m_nReserved) << 24);
    e.m_nRed = Channel(rgb, 0);
    e.m_nGreen = Channel(rgb, 1);
    e.m_nBlue = Channel(rgb, 2);
    return nOld;
}

void CVidPalette::FillRangeFromBitmap(BYTE nRange, BYTE nRow, CVidBitmap& cBitmap) {
    if (m_nType != TYPE_RANGE) AssertionFailed(__LINE__, "TkVidPal", "m_nType == TYPE_RANGE", nullptr);
    if (nRange >= NUM_RANGES) {
        PlatformLogOnce("Video: colour range %u does not exist", nRange);
        return;
    }
    m_rangeRows[nRange] = nRow;
    if (!cBitmap.DemandResource()) return;
    for (int i = 0; i < CVIDPAL_RANGE_SHADES; i++) {
        DWORD nColor = 0;
        if (!cBitmap.GetPixelColor(nColor, i, nRow, TRUE)) break;
        CVidPalEntry& e = m_pPalette[CVIDPAL_FIRST_RANGE_ENTRY + CVIDPAL_RANGE_SHADES * nRange + i];
        e.m_nBlue = static_cast<BYTE>(nColor);
        e.m_nGreen = static_cast<BYTE>(nColor >> 8);
        e.m_nRed = static_cast<BYTE>(nColor >> 16);
    }
    cBitmap.ReleaseResource();
}

void CVidPalette::StartCycle() {
    DWORD nOffset = m_nCycleOffset;
    if (nOffset == 0) nOffset = static_cast<DWORD>(reinterpret_cast<uintptr_t>(m_pPalette) >> 4);
    m_nCycleCounter = UpdateTicks() + nOffset;
}

void CVidPalette::Realize(DWORD* pTable, WORD nBitsPerPixel, DWORD dwFlags, const CVidColorAffects* pAffects,
                          BYTE /*nAlpha*/) {
    if (pTable == nullptr) return;
    CVidMode* pMode = CurrentMode();
    CPacking cPack(nBitsPerPixel, pMode);
    switch (m_nType) {
        case TYPE_RANGE:
            RealizeRange(pTable, cPack, dwFlags, pAffects, 0xFF000000u);
            break;
        case TYPE_NORMAL:
            if (dwFlags == 0 && (pMode == nullptr || (pMode->m_nBrightness == 0 && pMode->m_nGamma == 0))) {
                RealizePlain(pTable, cPack);
            } else {
                RealizeNormal(pTable, cPack, dwFlags, pAffects);
            }
            break;
        default:
            AssertionFailed(__LINE__, "TkVidPal", "FALSE", nullptr);
    }
}

void CVidPalette::RealizePlain(DWORD* pTable, const CPacking& cPack) {
    if (m_pPalette == nullptr) AssertionFailed(__LINE__, "TkVidPal", "m_pPalette != NULL", nullptr);
    for (int i = 0; i < m_nEntries && i < 256; i++) cPack.Store(&pTable[i], cPack.Pack(m_pPalette[i]));
}

void CVidPalette::RealizeNormal(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects) {
    if (m_pPalette == nullptr) AssertionFailed(__LINE__, "TkVidPal", "m_pPalette != NULL", nullptr);
    StartCycle();
    int nEntries = std::min(m_nEntries, 256);
    int nPass;
    if (dwFlags & CVIDPAL_KEEP_GREEN_ZERO) {
        nPass = nEntries > 0 && std::memcmp(&m_pPalette[0], &PURE_GREEN, 4) == 0 ? 1 : 0;
    } else if (dwFlags & CVIDPAL_CONVERT_ALL) {
        nPass = 0;
    } else {
        nPass = nEntries > 1 && std::memcmp(&m_pPalette[1], &BLACK, 4) == 0 ? 2 : 1;
    }

    CFactors f = GlobalFactors(dwFlags, pAffects, cPack.m_pMode);
    DWORD nLightenPhase = 0, nLightenPeriod = 0, nBrightenPhase = 0, nBrightenPeriod = 0;
    if (pAffects != nullptr) {
        if (pAffects->m_pTintAffect[0] != nullptr) {
            DWORD p = std::max<DWORD>(pAffects->m_nTintPeriod[0], 1);
            DWORD v = p > 1 ? PulsePhase(m_nCycleCounter, p) : 0;
            for (int c = 0; c < 3; c++) {
                DWORD r = Channel(*pAffects->m_pTintAffect[0], c);
                f.m_aTint[c] *= p == 1 ? r : 255 - (255 - r) * v / p;
            }
            f.m_nTintShift += 8;
            f.m_nTintMax *= 255;
            f.m_bTint = TRUE;
        }
        if (pAffects->m_pLightenAffect[0] != nullptr) {
            DWORD p = pAffects->m_nLightenPeriod[0];
            DWORD v = p > 1 ? PulsePhase(m_nCycleCounter, p) : p;
            for (int c = 0; c < 3; c++) {
                DWORD l = Channel(*pAffects->m_pLightenAffect[0], c);
                f.m_aLighten[c] *= p <= 1 ? 255 - l : 255 - l * v / p;
            }
            f.m_nLightenShift += 8;
            f.m_bLighten = TRUE;
            nLightenPhase = v;
            nLightenPeriod = p;
        }
        if (pAffects->m_pBrightenAffect[0] != nullptr) {
            DWORD p = std::max<DWORD>(pAffects->m_nBrightenPeriod[0], 1);
            DWORD v = p > 1 ? PulsePhase(m_nCycleCounter, p) : 1;
            for (int c = 0; c < 3; c++) {
                DWORD b = Channel(*pAffects->m_pBrightenAffect[0], c);
                f.m_aBrighten[c] += p == 1 ? b : b * v / p;
            }
            f.m_bBrighten = TRUE;
            nBrightenPhase = v;
            nBrightenPeriod = p;
        }
        if ((pAffects->m_nRangeAffectMask & 1) && (nLightenPhase != 0 || nBrightenPhase != 0)) {
            EaseTint(f.m_aTint, f.m_nTintMax, nLightenPhase, nLightenPeriod, nBrightenPhase, nBrightenPeriod,
                     cPack.m_pMode);
        }
    }

    for (int i = 0; i < nPass; i++) {
        cPack.Store(&pTable[i], i == 1 ? cPack.CorrectedBlack() : cPack.Pack(m_pPalette[i]));
    }
    const BOOL bGrey = (dwFlags & CVIDPAL_GREY) != 0;
    const BOOL bSepia = (dwFlags & CVIDPAL_SEPIA) != 0;
    const DWORD nFullGreen = cPack.FullGreen();
    for (int i = nPass; i < nEntries; i++) {
        const CVidPalEntry& e = m_pPalette[i];
        DWORD c[3] = {e.m_nRed, e.m_nGreen, e.m_nBlue};
        if (bGrey) c[0] = c[1] = c[2] = (c[0] + c[1] + c[2]) >> 2;
        if (bSepia) {
            DWORD t = (c[0] + c[1] + c[2]) >> 2;
            c[0] = t + 21;
            c[1] = c[2] = t;
        }
        for (int k = 0; k < 3; k++) {
            if (f.m_bTint) c[k] = ApplyTint(c[k], f.m_aTint[k], f.m_nTintShift);
            if (f.m_bLighten) c[k] = ApplyLighten(c[k], f.m_aLighten[k], f.m_nLightenShift);
            if (f.m_bBrighten) c[k] = ApplyBrighten(c[k], f.m_aBrighten[k]);
            c[k] = std::min<DWORD>(c[k], 255);
        }
        DWORD nPixel = cPack.Pack(c[0], c[1], c[2]);
        if (nPixel == nFullGreen) nPixel = cPack.OneGreenLess();
        cPack.Store(&pTable[i], nPixel);
    }
}

void CVidPalette::RealizeRange(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects,
                               DWORD dwAlpha) {
    if (m_pPalette == nullptr) AssertionFailed(__LINE__, "TkVidPal", "m_pPalette != NULL", nullptr);
    StartCycle();
    CFactors f = GlobalFactors(dwFlags, pAffects, cPack.m_pMode);
    const DWORD dwAlphaWord = cPack.m_b16 ? 0 : dwAlpha;
    CVidPalEntry aScratch[256];
    std::memcpy(aScratch, m_pPalette, sizeof(aScratch));

    for (int i = 0; i < CVIDPAL_FIRST_RANGE_ENTRY; i++) {
        if (i == 0 && !cPack.m_b16 && (dwFlags & 0x1)) {
            pTable[0] &= 0x00FFFFFFu;
            continue;
        }
        cPack.Store(&pTable[i], (i == 1 ? cPack.CorrectedBlack() : cPack.Pack(m_pPalette[i])) | dwAlphaWord);
    }

    const BOOL bGrey = (dwFlags & CVIDPAL_GREY) != 0;
    const BOOL bSepia = (dwFlags & CVIDPAL_SEPIA) != 0;
    for (int n = 0; n < NUM_RANGES; n++) {
        DWORD aTint[3] = {255, 255, 255}, aLighten[3] = {255, 255, 255}, aBrighten[3] = {8, 8, 8};
        BOOL bTint = FALSE, bLighten = FALSE, bBrighten = FALSE;
        DWORD nLightenPhase = 0, nLightenPeriod = 0, nBrightenPhase = 0, nBrightenPeriod = 0;
        DWORD nClock = m_nCycleCounter + (1u << n);
        if (pAffects != nullptr && pAffects->m_pTintAffect[n] != nullptr) {
            DWORD p = std::max<DWORD>(pAffects->m_nTintPeriod[n], 1);
            DWORD v = p > 1 ? PulsePhase(nClock, p) : 0;
            for (int c = 0; c < 3; c++) {
                DWORD r = Channel(*pAffects->m_pTintAffect[n], c);
                aTint[c] = p == 1 ? r : 255 - (255 - r) * v / p;
            }
            bTint = TRUE;
        }
        if (pAffects != nullptr && pAffects->m_pLightenAffect[n] != nullptr) {
            DWORD p = pAffects->m_nLightenPeriod[n];
            DWORD v = p > 1 ? PulsePhase(nClock, p) : p;
            for (int c = 0; c < 3; c++) {
                DWORD l = Channel(*pAffects->m_pLightenAffect[n], c);
                aLighten[c] = p <= 1 ? 255 - l : 255 - l * v / p;
            }
            bLighten = TRUE;
            nLightenPhase = v;
            nLightenPeriod = p;
        }
        if (pAffects != nullptr && pAffects->m_pBrightenAffect[n] != nullptr) {
            DWORD p = std::max<DWORD>(pAffects->m_nBrightenPeriod[n], 1);
            DWORD v = p > 1 ? PulsePhase(nClock, p) : 1;
            for (int c = 0; c < 3; c++) {
                DWORD b = Channel(*pAffects->m_pBrightenAffect[n], c);
                aBrighten[c] = p == 1 ? b + 8 : b * v / p + 8;
            }
            bBrighten = TRUE;
            nBrightenPhase = v;
            nBrightenPeriod = p;
        }
        DWORD aGlobalTint[3] = {f.m_aTint[0], f.m_aTint[1], f.m_aTint[2]};
        if (pAffects != nullptr && (pAffects->m_nRangeAffectMask & (1u << n)) &&
            (nLightenPhase != 0 || nBrightenPhase != 0)) {
            EaseTint(aGlobalTint, f.m_nTintMax, nLightenPhase, nLightenPeriod, nBrightenPhase, nBrightenPeriod,
                     cPack.m_pMode);
        }
        for (int s = 0; s < CVIDPAL_RANGE_SHADES; s++) {
            CVidPalEntry& e = aScratch[CVIDPAL_FIRST_RANGE_ENTRY + CVIDPAL_RANGE_SHADES * n + s];
            DWORD c[3] = {e.m_nRed, e.m_nGreen, e.m_nBlue};
            if (bGrey) c[0] = c[1] = c[2] = (c[0] + c[1] + c[2]) >> 2;
            if (bSepia) {
                DWORD t = (c[0] + c[1] + c[2]) >> 2;
                c[0] = std::min<DWORD>(t + 21, 255);
                c[1] = t;
                c[2] = t < 32 ? 0 : t - 32;
            }
            for (int k = 0; k < 3; k++) {
                if (bTint) c[k] = ApplyTint(c[k], aTint[k], 8);
                if (bLighten) c[k] = ApplyLighten(c[k], aLighten[k], 8);
                if (bBrighten) c[k] = ApplyBrighten(c[k], aBrighten[k]);
                if (f.m_bTint) c[k] = ApplyTint(c[k], aGlobalTint[k], f.m_nTintShift);
                if (f.m_bLighten) c[k] = ApplyLighten(c[k], f.m_aLighten[k], f.m_nLightenShift);
                if (f.m_bBrighten) c[k] = ApplyBrighten(c[k], f.m_aBrighten[k]);
                c[k] = std::min<DWORD>(c[k], 255);
            }
            e.m_nRed = static_cast<BYTE>(c[0]);
            e.m_nGreen = static_cast<BYTE>(c[1]);
            e.m_nBlue = static_cast<BYTE>(c[2]);
        }
    }

    // Blends between every pair of ranges, from the converted shades.
    int nBlend = CVIDPAL_FIRST_BLEND_ENTRY;
    for (int i = 0; i < NUM_RANGES; i++) {
        for (int j = i + 1; j < NUM_RANGES; j++) {
            for (int k = 0; k < 8; k++, nBlend++) {
                const CVidPalEntry& a = aScratch[CVIDPAL_FIRST_RANGE_ENTRY + CVIDPAL_RANGE_SHADES * i + 2 + k];
                const CVidPalEntry& b = aScratch[CVIDPAL_FIRST_RANGE_ENTRY + CVIDPAL_RANGE_SHADES * j + 2 + k];
                aScratch[nBlend] = {static_cast<BYTE>((a.m_nBlue + b.m_nBlue) >> 1),
                                    static_cast<BYTE>((a.m_nGreen + b.m_nGreen) >> 1),
                                    static_cast<BYTE>((a.m_nRed + b.m_nRed) >> 1), 0};
            }
        }
    }

    // The key colour never comes out of a conversion, whatever the alpha.
    const DWORD nFullGreen = cPack.FullGreen();
    for (int i = CVIDPAL_FIRST_RANGE_ENTRY; i < 256; i++) {
        DWORD nPixel = cPack.Pack(aScratch[i]);
        if (nPixel == nFullGreen) nPixel = cPack.OneGreenLess();
        cPack.Store(&pTable[i], nPixel | dwAlphaWord);
    }
}
