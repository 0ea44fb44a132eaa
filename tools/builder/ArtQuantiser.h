// Turns pictures of the free art into the game's paletted cell frames: each
// colour becomes the nearest of a range of palette entries, looked up once
// for each colour of five bits a channel.
#pragma once

#include <cstdint>
#include <vector>

#include "CellWriter.h"

class CArtSheet;
struct SArtFrame;

class CArtQuantiser {
public:
    // aPalette holds 256 entries of blue, green, red, 0, kept with the
    // quantiser: an animation's files share one across their palettes'
    // lives. The art takes the entries nFirst to nLast.
    CArtQuantiser(const std::vector<uint8_t>& aPalette, int nFirst, int nLast)
        : m_aPalette(aPalette), m_nFirst(nFirst), m_nLast(nLast), m_aNearest(32768, -1) {}
    // Whether it matches colours to these entries, so its look-ups serve.
    bool Matches(const std::vector<uint8_t>& aPalette, int nFirst, int nLast) const {
        return m_aPalette == aPalette && m_nFirst == nFirst && m_nLast == nLast;
    }

    // pRgba: red, green, blue (alpha unread).
    uint8_t Nearest(const uint8_t* pRgba);

    // One pixel of the art (red, green, blue, alpha) as a cell index: 0 for
    // a clear one, nShadow for the sheet's soft dark ground shadow (the
    // index the game draws translucent; 0 keeps it clear), and the nearest
    // art colour for the rest, or 0 when bColour is false (a shadow drawn
    // alone).
    uint8_t Pixel(const uint8_t* pRgba, uint8_t nShadow, bool bColour = true);

    // One rectangle of the sheet as a cell frame, each pixel as Pixel
    // gives it; the rectangle's offset becomes the frame's centre. bMirror
    // flips it about that point.
    SCellFrameSource ConvertFrame(const CArtSheet& cSheet, const SArtFrame& f, uint8_t nShadow, bool bMirror);

private:
    const std::vector<uint8_t> m_aPalette;
    int m_nFirst, m_nLast;
    std::vector<int> m_aNearest;
};
