// Palettes for pictures of the free art, chosen from their own colours by
// median cut: the colours, weighed by how many pixels show each, are cut into
// boxes at the median pixel of the widest spread of the box where most pixels
// lie, and each box's mean is one colour. So the colours most pixels show
// keep entries of their own.
//
// Choose fills a range of a cell's palette from a picture's pixels (the
// icons). Pick gives the colours of an art creature's sheet: its opaque
// pixels (its soft ground shadow left out, as the converter draws it on the
// shadow index), darkest first; qvbuild --palette prints them as a source's
// palette rows.
//
// A figure whose family takes its colours from the creature draws through a
// palette the game makes from the creature's seven colour values: entries 4
// to 87 the twelve shades of each value's row of the colour gradients, 88 to
// 255 the blends of each two ranges' middle eight shades. FitRanges chooses
// the seven values whose palette comes nearest the sheet's colours, and
// RangePalette is that palette, which the source's art is matched to
// (qvbuild --ranges prints both).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CArtSheet;

class CArtPalette {
public:
    using SColor = std::array<uint8_t, 3>;

    // aColors: one 0xRRGGBB a pixel. Fills the entries nFirst to nLast of
    // aPalette (256 entries of blue, green, red, 0): every colour exactly
    // when they fit, else the cut's colours; entries the colours do not need
    // stay as they are.
    static void Choose(const std::vector<uint32_t>& aColors, int nFirst, int nLast, std::vector<uint8_t>& aPalette);

    // At most nColors colours; fewer when the sheet has fewer.
    static std::vector<SColor> Pick(const CArtSheet& cSheet, int nColors);

    static constexpr int RANGES = 7;
    static constexpr int SHADES = 12;
    // The entry of the first range's darkest shade; range r's shade s is
    // entry FIRST_RANGE_ENTRY + SHADES * r + s.
    static constexpr int FIRST_RANGE_ENTRY = 4;
    // aGradient: one row of twelve shades a colour value.
    using SGradient = std::vector<std::array<SColor, SHADES>>;
    // 256 entries: 0 the transparent green, 1 black, 2 and 3 a dark and a
    // light grey (a range palette keeps no colours of its own there), then
    // the ranges and their blends. Values past the gradient's rows are row 0.
    static std::vector<SColor> RangePalette(const SGradient& aGradient, const std::array<int, RANGES>& aValues);
    // Range by range, the value that brings the palette nearest the sheet's
    // colours; of rows alike, the middle one of the run stands for them.
    static std::array<int, RANGES> FitRanges(const CArtSheet& cSheet, const SGradient& aGradient);
};
