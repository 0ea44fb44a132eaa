// Palette conversion. Every shift and factor is fixed before the loop over the
// entries, so each converter is one tight pass.
#include "video/TkVidPal.h"
#include "video/TkVidPalFactors.h"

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

// Turns palettes of up to 256 entries into tables of packed pixels, applying tint, lighten and
// brighten on the way. Realize picks the road by palette type and by whether OpenGL is in use.
// RealizeNormal and RealizeRange first set the pulse clock through StartCycle, then build their
// factors, then run over the entries. Tint and lighten factors are integer products paired with a
// shift, so stacking another one multiplies the factor and adds 8 to the shift. The source entries
// stay unconverted, so a palette can be realized again with other affects. Entry arrays are owned
// or borrowed, and FreeOwned deletes only owned ones.
CVidMode* CurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

// Without the application object the clock stands at 0, so a pulse then depends on the cycle
// offset alone.
DWORD UpdateTicks() { return g_pTalvik != nullptr ? static_cast<DWORD>(g_pTalvik->m_nUpdateTicks.load()) : 0; }

// The triangle phase 0 .. period .. 0 of a pulsing affect.
DWORD PulsePhase(DWORD nClock, DWORD nPeriod) {
    // With a period of 4, clocks 0 to 7 give 0, 1, 2, 3, 4, 3, 2, 1. The period is a divisor here
    // and must not be 0; the callers ask only for periods above 1.
    DWORD v = nClock % (2 * nPeriod);
    return v > nPeriod ? 2 * nPeriod - v : v;
}

// n is 0 for red, 1 for green and 2 for blue, the order in which these colour words hold them from
// the low byte up.
BYTE Channel(DWORD rgb, int n) { return static_cast<BYTE>((rgb >> (8 * n)) & 0xFF); }

}  // namespace

// Builds the factors that apply to the whole palette. Lighten factors are kept as inverses, 255
// minus the channel, so that the mode's brightness can be multiplied in like one more lighten
// affect.
CVidPalFactors VidPalGlobalFactors(DWORD dwFlags, const CVidColorAffects* pAffects, CVidMode* pMode) {
    CVidPalFactors f;
    DWORD rgbTint = pAffects != nullptr ? pAffects->m_rgbTintColor : 0xFFFFFF;
    DWORD rgbLighten = pAffects != nullptr ? pAffects->m_rgbLightenColor : 0;
    DWORD rgbBrighten = pAffects != nullptr ? pAffects->m_rgbBrightenColor : 0x080808;
    DWORD rgbMode = pMode != nullptr ? pMode->GetTintColor() : 0xFFFFFF;
    DWORD nBrightness = pMode != nullptr ? pMode->m_nBrightness : 0;
    // The brightest draw of the OpenGL road keeps the framebuffer's own light.
    if ((dwFlags & 0x8) != 0 && g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) nBrightness = 0;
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
    // Two tints multiply into one factor of at most 255 * 255 = 65025, hence the shift of 16
    // instead of 8. m_nTintMax records that ceiling because VidPalEaseTint needs to know where "no
    // tint" lies.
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
            // A lighten channel of 55 with brightness 100 gives 200 * 155 = 31000 at shift 16;
            // with brightness 0 the factor stays 200 at shift 8.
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
        // The 8 is stored even while brightening stays off, because NormalFactors may add a
        // brighten affect to these values and switch it on.
        for (DWORD& v : f.m_aBrighten) v = nGamma + 8;
        f.m_bBrighten = nGamma != 0;
    }
    return f;
}

// Moves each tint channel towards nMax, so the tint weakens while a lighten or brighten pulse is
// high. The larger raw phase decides, and a tie goes to lighten. A channel of 100 with nMax 255 at
// phase 5 of 10 becomes 100 + 155 * 5 / 10 = 177.
void VidPalEaseTint(DWORD aTint[3], DWORD nMax, DWORD nLightenPhase, DWORD nLightenPeriod, DWORD nBrightenPhase,
                    DWORD nBrightenPeriod, CVidMode* pMode) {
    DWORD w = nLightenPhase;
    DWORD nPeriod = nLightenPeriod;
    if (nBrightenPhase > nLightenPhase) {
        w = nBrightenPhase;
        nPeriod = nBrightenPeriod;
    }
    if (nPeriod == 0) nPeriod = 1;
    for (int c = 0; c < 3; c++) {
        // The inner min keeps the unsigned difference from wrapping when a channel already exceeds
        // nMax. The product needs 64 bits: nMax can reach 255 * 255 * 255, which overflows 32 bits
        // from a phase of 260 on.
        aTint[c] =
            aTint[c] + static_cast<DWORD>((static_cast<uint64_t>(nMax - std::min(aTint[c], nMax)) * w) / nPeriod);
    }
    if (pMode != nullptr && pMode->m_nFadeLevel != g_nFadeFullLevel) {
        CVidFadeValues cValues = {{aTint[0], aTint[1], aTint[2]}};
        pMode->FadeValues(&cValues);
        for (int c = 0; c < 3; c++) aTint[c] = cValues.m_nValue[c];
    }
}

namespace {

// Fields run blue, green, red, reserved. Both constants are compared over all four bytes, so an
// entry with a nonzero reserved byte does not match.
const CVidPalEntry PURE_GREEN = {0, 255, 0, 0};
const CVidPalEntry BLACK = {0, 0, 0, 0};

}  // namespace

// m_pPalette and m_bOwnsEntries must hold their empty values before SetType runs, because it
// starts by freeing whatever the palette owns.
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

CVidPalette::CVidPalette(const CVidPalette& cOther) : CVidPalette(TYPE_NORMAL) { *this = cOther; }

CVidPalette::~CVidPalette() { FreeOwned(); }

void CVidPalette::FreeOwned() {
    if (m_bOwnsEntries) delete[] m_pPalette;
    m_pPalette = nullptr;
    m_bOwnsEntries = FALSE;
}

// The copy borrows the source's entries: m_bOwnsEntries is FALSE after FreeOwned and stays so,
// which leaves deletion to the owner alone. An owning source must therefore outlive the copy's use
// of the array.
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
            // A count of -1 with a null array marks a normal palette that has not been given
            // entries yet; SetPalette supplies them.
            m_nEntries = -1;
            break;
        case TYPE_RANGE: {
            FreeOwned();
            m_nEntries = 256;
            // The empty parentheses zero the array, so shades of a range that is not filled yet
            // are black.
            m_pPalette = new CVidPalEntry[256]();
            m_bOwnsEntries = TRUE;
            CVidMode* pMode = CurrentMode();
            DWORD rgbKey = pMode != nullptr ? pMode->GetTransparentColor() : 0x00FF00;
            // The key colour word has red in its low byte while an entry starts with blue, so the
            // channels are taken in the order 2, 1, 0.
            m_pPalette[0] = {Channel(rgbKey, 2), Channel(rgbKey, 1), Channel(rgbKey, 0), 0};
            break;
        }
        default:
            AssertionFailed(__LINE__, "TkVidPal", "FALSE", nullptr);
    }
    m_nType = nType;
}

// Borrows the array, which must stay alive as long as it is in use here. It must not be the array
// this palette owns, since that one is freed first. Counts above 256 are cut to 256, and a null
// array counts as 0 entries.
void CVidPalette::SetPalette(const CVidPalEntry* pEntries, int nEntries, WORD nType) {
    FreeOwned();
    // Entries given from outside are only read: the palette writes its own.
    m_pPalette = const_cast<CVidPalEntry*>(pEntries);
    m_nEntries = pEntries != nullptr ? std::min(nEntries, 256) : 0;
    m_nType = nType;
}

// Takes red in the low byte but returns the old entry with blue there and the reserved byte on
// top. A refused call returns 0, which an old all-zero entry also gives.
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
    if (!cBitmap.DemandResource()) return;
    // A colour value past the gradient's rows names no colours: the range
    // keeps the ones it has rather than a row of another bitmap's garbage.
    SIZE size = {0, 0};
    if (!cBitmap.GetSize(&size, TRUE) || nRow >= size.cy || size.cx < CVIDPAL_RANGE_SHADES) {
        PlatformLogOnce("Video: colour value %u is not a row of the %ld by %ld gradient bitmap %s; range %u kept",
                        nRow, static_cast<long>(size.cx), static_cast<long>(size.cy),
                        static_cast<LPCSTR>(cBitmap.m_resBitmap.GetResRef().GetResRefString()), nRange);
        cBitmap.ReleaseResource();
        return;
    }
    // The row is recorded before the pixels are read. If a read fails, the loop stops, the
    // remaining shades keep their colours, and the release below still runs to pair with
    // DemandResource.
    m_rangeRows[nRange] = nRow;
    for (int i = 0; i < CVIDPAL_RANGE_SHADES; i++) {
        DWORD nColor = 0;
        if (!cBitmap.GetPixelColor(nColor, i, nRow, TRUE)) break;
        CVidPalEntry& e = m_pPalette[CVIDPAL_FIRST_RANGE_ENTRY + CVIDPAL_RANGE_SHADES * nRange + i];
        // GetPixelColor delivers blue in the low byte, the reverse of the words that Channel takes
        // apart.
        e.m_nBlue = static_cast<BYTE>(nColor);
        e.m_nGreen = static_cast<BYTE>(nColor >> 8);
        e.m_nRed = static_cast<BYTE>(nColor >> 16);
    }
    cBitmap.ReleaseResource();
}

void CVidPalette::StartCycle() {
    DWORD nOffset = m_nCycleOffset;
    // With no offset set, the address of the entries stands in for one. Palettes with separate
    // arrays thus tend to pulse out of step, while those sharing an array and having no offset
    // stay together.
    if (nOffset == 0) nOffset = static_cast<DWORD>(reinterpret_cast<uintptr_t>(m_pPalette) >> 4);
    m_nCycleCounter = UpdateTicks() + nOffset;
}

// pTable is stepped one DWORD per entry at either depth, so it needs room for every entry, 256 for
// a range palette. nAlpha reaches only the OpenGL roads; the others use a fixed alpha or none.
void CVidPalette::Realize(DWORD* pTable, WORD nBitsPerPixel, DWORD dwFlags, const CVidColorAffects* pAffects,
                          BYTE nAlpha) {
    if (pTable == nullptr) return;
    CVidMode* pMode = CurrentMode();
    if (g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) {
        // Textures take 32-bit words whatever depth is asked, with alpha.
        CPacking cPack(32, pMode);
        switch (m_nType) {
            case TYPE_RANGE:
                RealizeRange3d(pTable, cPack, dwFlags, pAffects, nAlpha);
                return;
            case TYPE_NORMAL:
                RealizeNormal3d(pTable, cPack, dwFlags, pAffects, nAlpha);
                return;
            default:
                AssertionFailed(__LINE__, "TkVidPal", "FALSE", nullptr);
        }
    }
    CPacking cPack(nBitsPerPixel, pMode);
    switch (m_nType) {
        case TYPE_RANGE:
            RealizeRange(pTable, cPack, dwFlags, pAffects, 0xFF000000u);
            break;
        case TYPE_NORMAL:
            // The plain road requires that flags, brightness and gamma are all 0; pAffects has no
            // say in the choice. Unlike the converting roads, it does not replace a full green
            // that turns up among the entries.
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

// Tells how many leading entries skip the affects. CVIDPAL_KEEP_GREEN_ZERO is tested first and so
// wins over CVIDPAL_CONVERT_ALL; it spares entry 0 only if that is pure green. With neither flag,
// entry 0 passes, and entry 1 too if it is black.
int CVidPalette::CountPassThroughEntries(DWORD dwFlags) const {
    int nEntries = std::min(m_nEntries, 256);
    if (dwFlags & CVIDPAL_KEEP_GREEN_ZERO) {
        return nEntries > 0 && std::memcmp(&m_pPalette[0], &PURE_GREEN, 4) == 0 ? 1 : 0;
    }
    if (dwFlags & CVIDPAL_CONVERT_ALL) return 0;
    return nEntries > 1 && std::memcmp(&m_pPalette[1], &BLACK, 4) == 0 ? 2 : 1;
}

// Folds the affects in slot 0 into the global factors, since a normal palette has no ranges. It
// reads m_nCycleCounter, so StartCycle must have run before.
CVidPalFactors CVidPalette::NormalFactors(DWORD dwFlags, const CVidColorAffects* pAffects, CVidMode* pMode) const {
    CVidPalFactors f = VidPalGlobalFactors(dwFlags, pAffects, pMode);
    DWORD nLightenPhase = 0, nLightenPeriod = 0, nBrightenPhase = 0, nBrightenPeriod = 0;
    if (pAffects != nullptr) {
        if (pAffects->m_pTintAffect[0] != nullptr) {
            DWORD p = std::max<DWORD>(pAffects->m_nTintPeriod[0], 1);
            DWORD v = p > 1 ? PulsePhase(m_nCycleCounter, p) : 0;
            for (int c = 0; c < 3; c++) {
                DWORD r = Channel(*pAffects->m_pTintAffect[0], c);
                // A pulsing tint swings between 255 and its colour: channel 55 at phase 5 of 10
                // gives 255 - 200 * 5 / 10 = 155. Period 1 means a steady tint.
                f.m_aTint[c] *= p == 1 ? r : 255 - (255 - r) * v / p;
            }
            // The factor grew by up to 255, so shift and ceiling must grow with it. On top of both
            // global tints this makes shift 24 and a ceiling of 16581375.
            f.m_nTintShift += 8;
            f.m_nTintMax *= 255;
            f.m_bTint = TRUE;
        }
        if (pAffects->m_pLightenAffect[0] != nullptr) {
            DWORD p = pAffects->m_nLightenPeriod[0];
            // A steady affect has no pulse, so its phase equals its period: 1 of 1 eases the tint
            // fully, while period 0 leaves phase 0 and causes no easing by itself.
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
                // No 8 is added here because VidPalGlobalFactors has already put it into each
                // channel.
                f.m_aBrighten[c] += p == 1 ? b : b * v / p;
            }
            f.m_bBrighten = TRUE;
            nBrightenPhase = v;
            nBrightenPeriod = p;
        }
        // Easing comes last because it needs the finished tint, its final ceiling and both phases.
        // Bit 0 of the mask belongs to slot 0.
        if ((pAffects->m_nRangeAffectMask & 1) && (nLightenPhase != 0 || nBrightenPhase != 0)) {
            VidPalEaseTint(f.m_aTint, f.m_nTintMax, nLightenPhase, nLightenPeriod, nBrightenPhase, nBrightenPeriod,
                           pMode);
        }
    }

    return f;
}

void CVidPalette::RealizeNormal(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects) {
    if (m_pPalette == nullptr) AssertionFailed(__LINE__, "TkVidPal", "m_pPalette != NULL", nullptr);
    StartCycle();
    int nEntries = std::min(m_nEntries, 256);
    int nPass = CountPassThroughEntries(dwFlags);
    CVidPalFactors f = NormalFactors(dwFlags, pAffects, cPack.m_pMode);

    for (int i = 0; i < nPass; i++) {
        // Index 1 is reached only when CountPassThroughEntries found black there, so the corrected
        // black replaces nothing else.
        cPack.Store(&pTable[i], i == 1 ? cPack.CorrectedBlack() : cPack.Pack(m_pPalette[i]));
    }
    const BOOL bGrey = (dwFlags & CVIDPAL_GREY) != 0;
    const BOOL bSepia = (dwFlags & CVIDPAL_SEPIA) != 0;
    const DWORD nFullGreen = cPack.FullGreen();
    for (int i = nPass; i < nEntries; i++) {
        const CVidPalEntry& e = m_pPalette[i];
        DWORD c[3] = {e.m_nRed, e.m_nGreen, e.m_nBlue};
        // The sum is divided by 4, not 3, so greys come out darker: white gives 765 >> 2 = 191.
        // Sepia runs after this and works on the grey if both flags are set.
        if (bGrey) c[0] = c[1] = c[2] = (c[0] + c[1] + c[2]) >> 2;
        if (bSepia) {
            DWORD t = (c[0] + c[1] + c[2]) >> 2;
            c[0] = t + 21;
            c[1] = c[2] = t;
        }
        for (int k = 0; k < 3; k++) {
            if (f.m_bTint) c[k] = VidPalApplyTint(c[k], f.m_aTint[k], f.m_nTintShift);
            if (f.m_bLighten) c[k] = VidPalApplyLighten(c[k], f.m_aLighten[k], f.m_nLightenShift);
            if (f.m_bBrighten) c[k] = VidPalApplyBrighten(c[k], f.m_aBrighten[k]);
            // The clamp waits until all three steps are done and keeps a channel from spilling
            // into its neighbour when packed.
            c[k] = std::min<DWORD>(c[k], 255);
        }
        DWORD nPixel = cPack.Pack(c[0], c[1], c[2]);
        // A converted colour that lands on full green would be taken for the key colour, so it
        // gives up one step of green.
        if (nPixel == nFullGreen) nPixel = cPack.OneGreenLess();
        cPack.Store(&pTable[i], nPixel);
    }
}

// Converts the fixed entries, then each range with its own affects followed by the global ones,
// and finally derives the blends. The copy into aScratch always reads 256 entries, so a range
// palette given through SetPalette must have that many.
void CVidPalette::RealizeRange(DWORD* pTable, const CPacking& cPack, DWORD dwFlags, const CVidColorAffects* pAffects,
                               DWORD dwAlpha) {
    if (m_pPalette == nullptr) AssertionFailed(__LINE__, "TkVidPal", "m_pPalette != NULL", nullptr);
    StartCycle();
    CVidPalFactors f = VidPalGlobalFactors(dwFlags, pAffects, cPack.m_pMode);
    const DWORD dwAlphaWord = cPack.m_b16 ? 0 : dwAlpha;
    CVidPalEntry aScratch[256];
    std::memcpy(aScratch, m_pPalette, sizeof(aScratch));

    for (int i = 0; i < CVIDPAL_FIRST_RANGE_ENTRY; i++) {
        if (i == 0 && !cPack.m_b16 && (dwFlags & 0x1)) {
            // This keeps the colour already in the table and clears only its alpha, so with this
            // flag the caller must have filled pTable[0] beforehand.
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
        // Each range gets its own clock offset, 1, 2, 4, 8 and so on, so ranges with equal periods
        // do not pulse in unison.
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
        // Easing changes the tint in place, so each range works on a fresh copy; otherwise one
        // range's pulse would carry over into the next.
        DWORD aGlobalTint[3] = {f.m_aTint[0], f.m_aTint[1], f.m_aTint[2]};
        if (pAffects != nullptr && (pAffects->m_nRangeAffectMask & (1u << n)) &&
            (nLightenPhase != 0 || nBrightenPhase != 0)) {
            VidPalEaseTint(aGlobalTint, f.m_nTintMax, nLightenPhase, nLightenPeriod, nBrightenPhase, nBrightenPeriod,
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
                // The test stops the unsigned subtraction from wrapping to a huge value for dark
                // shades.
                c[2] = t < 32 ? 0 : t - 32;
            }
            for (int k = 0; k < 3; k++) {
                // The range's own factors are single channels, hence the fixed shift of 8, while
                // the global ones bring the shift that fits their product. The clamp at the end
                // must precede the narrowing to BYTE below.
                if (bTint) c[k] = VidPalApplyTint(c[k], aTint[k], 8);
                if (bLighten) c[k] = VidPalApplyLighten(c[k], aLighten[k], 8);
                if (bBrighten) c[k] = VidPalApplyBrighten(c[k], aBrighten[k]);
                if (f.m_bTint) c[k] = VidPalApplyTint(c[k], aGlobalTint[k], f.m_nTintShift);
                if (f.m_bLighten) c[k] = VidPalApplyLighten(c[k], f.m_aLighten[k], f.m_nLightenShift);
                if (f.m_bBrighten) c[k] = VidPalApplyBrighten(c[k], f.m_aBrighten[k]);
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
            // Each pair of ranges gets eight entries, averaged from shades 2 to 9 of both: 60 and
            // 101 give 80. nBlend runs on across all pairs, so changing the loop order would
            // renumber the blend entries.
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
        // The test is made before the alpha bits are merged in, since with them the word could no
        // longer equal the plain full green.
        if (nPixel == nFullGreen) nPixel = cPack.OneGreenLess();
        cPack.Store(&pTable[i], nPixel | dwAlphaWord);
    }
}
