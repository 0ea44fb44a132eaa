#include "ArtPalette.h"

#include <algorithm>
#include <array>

namespace {

int Channel(uint32_t nColor, int nChannel) { return static_cast<int>(nColor >> (16 - 8 * nChannel)) & 0xFF; }

// A run of the colour list, and the channel it is widest in.
struct SBox {
    size_t nBegin, nEnd;
    int nChannel = 0;
    int nWidth = 0;
};

SBox Measure(const std::vector<uint32_t>& aColors, size_t nBegin, size_t nEnd) {
    SBox cBox{nBegin, nEnd};
    std::array<int, 3> aLow{255, 255, 255}, aHigh{0, 0, 0};
    for (size_t i = nBegin; i < nEnd; i++) {
        for (int c = 0; c < 3; c++) {
            aLow[c] = std::min(aLow[c], Channel(aColors[i], c));
            aHigh[c] = std::max(aHigh[c], Channel(aColors[i], c));
        }
    }
    for (int c = 0; c < 3; c++) {
        if (aHigh[c] - aLow[c] > cBox.nWidth) {
            cBox.nWidth = aHigh[c] - aLow[c];
            cBox.nChannel = c;
        }
    }
    return cBox;
}

void Put(std::vector<uint8_t>& aPalette, int nEntry, int r, int g, int b) {
    aPalette[static_cast<size_t>(nEntry) * 4] = static_cast<uint8_t>(b);
    aPalette[static_cast<size_t>(nEntry) * 4 + 1] = static_cast<uint8_t>(g);
    aPalette[static_cast<size_t>(nEntry) * 4 + 2] = static_cast<uint8_t>(r);
    aPalette[static_cast<size_t>(nEntry) * 4 + 3] = 0;
}

}  // namespace

void CArtPalette::Choose(const std::vector<uint32_t>& aColors, int nFirst, int nLast, std::vector<uint8_t>& aPalette) {
    if (nFirst > nLast || aColors.empty()) return;
    const size_t nEntries = static_cast<size_t>(nLast - nFirst + 1);
    std::vector<uint32_t> aSorted(aColors);
    for (uint32_t& n : aSorted) n &= 0xFFFFFF;
    std::sort(aSorted.begin(), aSorted.end());
    std::vector<uint32_t> aDistinct(aSorted);
    aDistinct.erase(std::unique(aDistinct.begin(), aDistinct.end()), aDistinct.end());
    if (aDistinct.size() <= nEntries) {
        for (size_t i = 0; i < aDistinct.size(); i++) {
            Put(aPalette, nFirst + static_cast<int>(i), Channel(aDistinct[i], 0), Channel(aDistinct[i], 1),
                Channel(aDistinct[i], 2));
        }
        return;
    }
    // Boxes over the pixels (not the distinct colours), so that a colour
    // many pixels show weighs as much as they do.
    std::vector<SBox> aBoxes{Measure(aSorted, 0, aSorted.size())};
    while (aBoxes.size() < nEntries) {
        auto it = std::max_element(aBoxes.begin(), aBoxes.end(),
                                   [](const SBox& a, const SBox& b) { return a.nWidth < b.nWidth; });
        if (it->nWidth == 0) break;
        const SBox cBox = *it;
        const int c = cBox.nChannel;
        std::sort(aSorted.begin() + static_cast<std::ptrdiff_t>(cBox.nBegin),
                  aSorted.begin() + static_cast<std::ptrdiff_t>(cBox.nEnd),
                  [c](uint32_t a, uint32_t b) { return Channel(a, c) < Channel(b, c); });
        // The median, moved past equal values so that no colour is split
        // between two boxes; a box of one value on that side splits at the
        // first change instead.
        size_t nMiddle = cBox.nBegin + (cBox.nEnd - cBox.nBegin) / 2;
        const int nValue = Channel(aSorted[nMiddle], c);
        while (nMiddle < cBox.nEnd && Channel(aSorted[nMiddle], c) == nValue) nMiddle++;
        if (nMiddle == cBox.nEnd) {
            nMiddle = cBox.nBegin;
            while (Channel(aSorted[nMiddle], c) != nValue) nMiddle++;
        }
        *it = Measure(aSorted, cBox.nBegin, nMiddle);
        aBoxes.push_back(Measure(aSorted, nMiddle, cBox.nEnd));
    }
    for (size_t i = 0; i < aBoxes.size(); i++) {
        std::array<long, 3> aSum{0, 0, 0};
        const long nCount = static_cast<long>(aBoxes[i].nEnd - aBoxes[i].nBegin);
        for (size_t n = aBoxes[i].nBegin; n < aBoxes[i].nEnd; n++) {
            for (int c = 0; c < 3; c++) aSum[c] += Channel(aSorted[n], c);
        }
        Put(aPalette, nFirst + static_cast<int>(i), static_cast<int>((aSum[0] + nCount / 2) / nCount),
            static_cast<int>((aSum[1] + nCount / 2) / nCount), static_cast<int>((aSum[2] + nCount / 2) / nCount));
    }
}
