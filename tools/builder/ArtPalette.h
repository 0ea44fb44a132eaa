// Chooses the palette of a picture of the free art from its own colours:
// every colour when they fit, else the means of boxes of the colour cube cut
// at their median along their longest side (median cut), so that the colours
// most pixels show keep entries of their own.
#pragma once

#include <cstdint>
#include <vector>

class CArtPalette {
public:
    // aColors: one 0xRRGGBB a pixel. Fills the entries nFirst to nLast of
    // aPalette (256 entries of blue, green, red, 0); entries the colours do
    // not need stay as they are.
    static void Choose(const std::vector<uint32_t>& aColors, int nFirst, int nLast, std::vector<uint8_t>& aPalette);
};
