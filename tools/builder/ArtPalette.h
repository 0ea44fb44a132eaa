// The colours an art creature's palette gives its sheet: the sheet's opaque
// pixels (its soft ground shadow left out, as the converter draws it on the
// shadow index) cut into boxes of like colours until there are as many as
// asked, each box's mean one colour, darkest first. qvbuild --palette prints
// them as a source's palette rows.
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

    // At most nColors colours; fewer when the sheet has fewer.
    static std::vector<SColor> Pick(const CArtSheet& cSheet, int nColors);

    static constexpr int RANGES = 7;
    static constexpr int SHADES = 12;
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
