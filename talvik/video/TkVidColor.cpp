// The video mode's pixel format and the colour corrections applied to every
// colour before it becomes a pixel: brightness, gamma and fade.
#include <algorithm>

#include "base/TkAssert.h"
#include "video/TkVidMode.h"

// The fade level at which colours stay unchanged; it is the divisor of every fade, and 0 turns
// fading off.
BYTE g_nFadeFullLevel = 20;

// The zero bits below the lowest set bit, counting at most nLimit (an empty
// mask gives nLimit).
static DWORD MaskShift(DWORD dwMask, DWORD nLimit) {
    // The limit is tested first, so the shift by n stays below 32.
    DWORD n = 0;
    while (n < nLimit && (dwMask & (1u << n)) == 0) n++;
    return n;
}

// The mask moved down to bit 0; an empty mask (shift 32) gives 0.
static DWORD MaskValue(DWORD dwMask, DWORD nShift) { return nShift >= 32 ? 0 : dwMask >> nShift; }

// An unsupported depth answers FALSE with the new masks already stored, but shifts, bits and
// losses as they were.
BOOL CVidMode::ApplyPixelFormat(const DDPIXELFORMAT& format) {
    m_dwRedMask = format.dwRBitMask;
    m_dwGreenMask = format.dwGBitMask;
    m_dwBlueMask = format.dwBBitMask;
    const DWORD aMasks[3] = {m_dwRedMask, m_dwGreenMask, m_dwBlueMask};
    DWORD* aShift[3] = {&m_nShiftRed, &m_nShiftGreen, &m_nShiftBlue};
    DWORD* aBits[3] = {&m_nBitsRed, &m_nBitsGreen, &m_nBitsBlue};
    DWORD* aLoss[3] = {&m_nLossRed, &m_nLossGreen, &m_nLossBlue};
    switch (format.dwRGBBitCount) {
        case 16:
            for (int i = 0; i < 3; i++) {
                *aShift[i] = MaskShift(aMasks[i], 16);
                // A 5-6-5 green mask of 0x07E0 has shift 5 and value 63, so 6 bits and a loss of
                // 2. Any value other than 15 or 31 counts as 6 bits, an empty mask included.
                DWORD nValue = MaskValue(aMasks[i], *aShift[i]);
                *aBits[i] = nValue == 15 ? 4 : nValue == 31 ? 5 : 6;
                *aLoss[i] = 8 - *aBits[i];
            }
            return TRUE;
        case 24:
        case 32:
            // Only the position of each mask is read; every channel is taken as 8 bits wide.
            for (int i = 0; i < 3; i++) {
                *aShift[i] = MaskShift(aMasks[i], 32);
                *aBits[i] = 8;
                *aLoss[i] = 0;
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// A shift of 32 or more (an empty mask) puts nothing into the pixel.
static inline DWORD ShiftUp(DWORD nValue, DWORD nShift) { return nShift >= 32 ? 0 : nValue << nShift; }

// Each channel drops its lowest bits to fit its mask: in 5-6-5, red 255 and green 128 become 31 <<
// 11 and 32 << 5, together 0xFC00.
DWORD CVidMode::PackRgb(DWORD nRgb) const {
    DWORD r = nRgb & 0xFF;
    DWORD g = (nRgb >> 8) & 0xFF;
    DWORD b = (nRgb >> 16) & 0xFF;
    return ShiftUp(r >> m_nLossRed, m_nShiftRed) | ShiftUp(g >> m_nLossGreen, m_nShiftGreen) |
           ShiftUp(b >> m_nLossBlue, m_nShiftBlue);
}

DWORD CVidMode::RGBToNative(DWORD nRgb) {
    DWORD r = nRgb & 0xFF;
    DWORD g = (nRgb >> 8) & 0xFF;
    DWORD b = (nRgb >> 16) & 0xFF;
    if (CurrentDepth() == 16) return PackRgb(nRgb);
    return ShiftUp(r, m_nShiftRed) | ShiftUp(g, m_nShiftGreen) | ShiftUp(b, m_nShiftBlue);
}

DWORD CVidMode::RGBToNative16(DWORD nRgb) {
    DWORD n = RGBToNative(nRgb);
    // An empty mask at 16 bits has shift 16, which puts its channel above the low word; the cut
    // removes it.
    return CurrentDepth() <= 16 ? (n & 0xFFFF) : n;
}

// SPixelMemo in the software trail drawing keeps this result, so any further state read here must
// join its comparison, or sparks keep a stale pixel.
DWORD CVidMode::RGBToPixel(DWORD nRgb) {
    if (Is3d()) return nRgb | 0xFF000000u;
    return RGBToNative(nRgb);
}

WORD CVidMode::ScalePixel16(WORD nPixel, int nFactor) {
    auto scale = [&](DWORD dwMask, DWORD nShift) -> DWORD {
        if (nShift >= 16) return 0;
        DWORD v = (static_cast<DWORD>(nPixel) & dwMask) >> nShift;
        // A factor of 256 keeps the channel and 128 takes 31 to 15. Above 256 the mask cuts off
        // what overflows instead of clamping it.
        v = static_cast<DWORD>(static_cast<LONGLONG>(v) * nFactor / 256);
        return (v << nShift) & dwMask;
    };
    return static_cast<WORD>(scale(m_dwRedMask, m_nShiftRed) | scale(m_dwGreenMask, m_nShiftGreen) |
                             scale(m_dwBlueMask, m_nShiftBlue));
}

// The losses bring channels back to a common 8-bit scale, with green counted twice: 5-6-5 white
// gives 2 * 252 + 248 + 248 = 1000.
int CVidMode::GetPixelBrightness16(WORD nPixel) {
    auto channel = [&](DWORD dwMask, DWORD nShift, DWORD nLoss) -> int {
        if (nShift >= 16) return 0;
        return static_cast<int>(((static_cast<DWORD>(nPixel) & dwMask) >> nShift) << nLoss);
    };
    return 2 * channel(m_dwGreenMask, m_nShiftGreen, m_nLossGreen) + channel(m_dwRedMask, m_nShiftRed, m_nLossRed) +
           channel(m_dwBlueMask, m_nShiftBlue, m_nLossBlue);
}

DWORD CVidMode::ApplyBrightnessCorrection(DWORD nRgb) {
    DWORD aChannel[3] = {nRgb & 0xFF, (nRgb >> 8) & 0xFF, (nRgb >> 16) & 0xFF};
    for (DWORD& v : aChannel) {
        // Brightness shrinks the distance to 255, then gamma multiplies in eighths: 100 with
        // brightness 55 becomes 134, and gamma 4 makes that 201. Without the zero test, rounding
        // would lift black to 1.
        if (m_nBrightness != 0) v = 255 - (((255 - v) * (255u - m_nBrightness)) >> 8);
        if (m_nGamma != 0) v = std::min<DWORD>(255, (v * (8u + m_nGamma)) >> 3);
    }
    return aChannel[0] | (aChannel[1] << 8) | (aChannel[2] << 16);
}

DWORD CVidMode::ScaleByFadeLevel(DWORD nRgb) {
    if (Is3d() || g_nFadeFullLevel == 0) return nRgb;
    DWORD nResult = 0;
    for (int nShift = 0; nShift < 24; nShift += 8) {
        DWORD v = (nRgb >> nShift) & 0xFF;
        // The clamp keeps a level above full from carrying into the next channel.
        nResult |= std::min<DWORD>(255, v * m_nFadeLevel / g_nFadeFullLevel) << nShift;
    }
    return nResult;
}

DWORD CVidMode::ScaleValueByFade(DWORD nValue) {
    if (Is3d() || g_nFadeFullLevel == 0) return nValue;
    // Widened so that a large value cannot overflow; unlike a colour channel, the result is not
    // held to 255.
    return static_cast<DWORD>(static_cast<ULONGLONG>(nValue) * m_nFadeLevel / g_nFadeFullLevel);
}

void CVidMode::FadeValues(CVidFadeValues* pValues) {
    if (pValues == nullptr || Is3d()) return;
    // Fades in place, so a second call fades again: at level 10 of 20, 80 becomes 40, then 20.
    for (DWORD& v : pValues->m_nValue) v = ScaleValueByFade(v);
}
