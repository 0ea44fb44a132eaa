// The colours an art creature's palette gives its sheet: the sheet's opaque
// pixels (its soft ground shadow left out, as the converter draws it on the
// shadow index) cut into boxes of like colours until there are as many as
// asked, each box's mean one colour, darkest first. qvbuild --palette prints
// them as a source's palette rows.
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
};
