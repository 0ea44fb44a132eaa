// The factors of palette conversion and the packing of the current mode,
// shared by the converters of the DirectDraw and the OpenGL roads. Included by
// the palette sources only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "WinTypes.h"
#include "video/TkVidMode.h"
#include "video/TkVidPal.h"

// Factor sets applied to each channel c of a colour: tint c*f >> shift,
// lighten 255 - ((255 - c)*f >> shift), brighten c*f >> 3 capped at 255.
struct CVidPalFactors {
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
CVidPalFactors VidPalGlobalFactors(DWORD dwFlags, const CVidColorAffects* pAffects, CVidMode* pMode);
// While a lighten or brighten affect of a masked slot pulses, the tint of that
// slot eases off toward no tint in step with the pulse.
void VidPalEaseTint(DWORD aTint[3], DWORD nMax, DWORD nLightenPhase, DWORD nLightenPeriod, DWORD nBrightenPhase,
                    DWORD nBrightenPeriod, CVidMode* pMode);

inline DWORD VidPalApplyTint(DWORD c, DWORD f, DWORD nShift) {
    return static_cast<DWORD>((static_cast<uint64_t>(c) * f) >> nShift);
}
inline DWORD VidPalApplyLighten(DWORD c, DWORD f, DWORD nShift) {
    return 255 - ((static_cast<DWORD>(static_cast<uint64_t>((255 - c) & 0xFF) * f >> nShift)) & 0xFF);
}
inline DWORD VidPalApplyBrighten(DWORD c, DWORD f) { return std::min<DWORD>(255, (c * f) >> 3); }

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
    DWORD PackRgb(DWORD rgb) const { return Pack(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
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
