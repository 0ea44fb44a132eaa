/*
 * Reduces many colours to few by median cut, and fits gradient rows to a picture. Choose and Pick
 * both weigh colours by pixel count and hand them to MedianCut; Choose writes the result into
 * palette entries, while Pick first gathers near colours into cells and then sorts the result.
 * FitRanges takes Pick's colours as its sample and scores gradient rows by building a RangePalette
 * for each trial. None of it keeps state between calls.
 */
#include "ArtPalette.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "ArtSheet.h"

namespace {

// Colours of five bits a channel with how many pixels show each, so that a
// large sheet is cut over a few thousand entries rather than every pixel.
struct SEntry {
    std::array<int, 3> c;
    long nCount;
};

struct SBox {
    std::vector<SEntry> aEntries;
    long nCount = 0;

    // The channel the box spreads widest over, and how wide.
    int WidestChannel(int& nSpread) const {
        int nBest = 0;
        // Starting below zero lets a box of one colour, whose spread is 0, still name a channel.
        // On equal spreads the earlier channel wins.
        nSpread = -1;
        for (int k = 0; k < 3; k++) {
            int nLow = 255, nHigh = 0;
            for (const SEntry& e : aEntries) {
                nLow = std::min(nLow, e.c[k]);
                nHigh = std::max(nHigh, e.c[k]);
            }
            if (nHigh - nLow > nSpread) {
                nSpread = nHigh - nLow;
                nBest = k;
            }
        }
        return nBest;
    }
};

// The cut of a box of weighed colours into at most nColors boxes, each
// box's mean colour weighed by its pixels.
std::vector<CArtPalette::SColor> MedianCut(SBox cAll, int nColors) {
    std::vector<SBox> aBoxes;
    if (!cAll.aEntries.empty()) aBoxes.push_back(cAll);
    while (static_cast<int>(aBoxes.size()) < nColors) {
        // Cut the box where most pixels lie over the widest spread.
        int nCut = -1, nChannel = 0;
        double dBest = 0;
        for (size_t i = 0; i < aBoxes.size(); i++) {
            // A box of one entry cannot be split. When only such boxes remain the cutting ends,
            // with fewer colours than asked for.
            if (aBoxes[i].aEntries.size() < 2) continue;
            int nSpread = 0;
            const int k = aBoxes[i].WidestChannel(nSpread);
            const double dWeight = static_cast<double>(nSpread) * static_cast<double>(aBoxes[i].nCount);
            if (nCut < 0 || dWeight > dBest) {
                dBest = dWeight;
                nCut = static_cast<int>(i);
                nChannel = k;
            }
        }
        if (nCut < 0) break;
        std::vector<SEntry> a = std::move(aBoxes[static_cast<size_t>(nCut)].aEntries);
        std::sort(a.begin(), a.end(), [nChannel](const SEntry& l, const SEntry& r) {
            // Ties on the channel fall back to the whole colour, so the order, and with it the
            // cut, does not depend on how the sort treats equals.
            return l.c[nChannel] != r.c[nChannel] ? l.c[nChannel] < r.c[nChannel] : l.c < r.c;
        });
        // The median pixel, not the median entry: a box splits its pixels in two.
        long nTotal = 0;
        for (const SEntry& e : a) nTotal += e.nCount;
        long nSeen = 0;
        size_t nSplit = 1;
        // Stopping one short of the end leaves the high part at least one entry. Counts 10, 60, 30
        // split after the second, since 2 * 70 reaches 100; counts 1, 1, 98 also split after the
        // second, as the loop runs out there.
        for (size_t i = 0; i + 1 < a.size(); i++) {
            nSeen += a[i].nCount;
            nSplit = i + 1;
            if (2 * nSeen >= nTotal) break;
        }
        // The box keeps the low part of its own entries; the high part is
        // moved out first.
        SBox cLow, cHigh;
        const auto itSplit = a.begin() + static_cast<std::ptrdiff_t>(nSplit);
        cHigh.aEntries.insert(cHigh.aEntries.end(), std::make_move_iterator(itSplit), std::make_move_iterator(a.end()));
        a.resize(nSplit);
        cLow.aEntries = std::move(a);
        for (const SEntry& e : cLow.aEntries) cLow.nCount += e.nCount;
        for (const SEntry& e : cHigh.aEntries) cHigh.nCount += e.nCount;
        aBoxes[static_cast<size_t>(nCut)] = std::move(cLow);
        aBoxes.push_back(std::move(cHigh));
    }
    std::vector<CArtPalette::SColor> aColors;
    for (const SBox& b : aBoxes) {
        double a[3] = {0, 0, 0};
        for (const SEntry& e : b.aEntries) {
            for (int k = 0; k < 3; k++) a[k] += static_cast<double>(e.c[k]) * static_cast<double>(e.nCount);
        }
        CArtPalette::SColor c;
        // Adding 0.5 rounds to nearest: three pixels of 100 and one of 101 average 100.25 and give
        // 100. The divisor is never 0, as each box holds an entry with at least one pixel.
        for (int k = 0; k < 3; k++) c[k] = static_cast<uint8_t>(a[k] / static_cast<double>(b.nCount) + 0.5);
        aColors.push_back(c);
    }
    return aColors;
}

// Stores red, green, blue as the palette's blue, green, red, 0. The caller must have sized
// aPalette to hold the entry.
void Put(std::vector<uint8_t>& aPalette, int nEntry, const CArtPalette::SColor& c) {
    aPalette[static_cast<size_t>(nEntry) * 4] = c[2];
    aPalette[static_cast<size_t>(nEntry) * 4 + 1] = c[1];
    aPalette[static_cast<size_t>(nEntry) * 4 + 2] = c[0];
    aPalette[static_cast<size_t>(nEntry) * 4 + 3] = 0;
}

}  // namespace

void CArtPalette::Choose(const std::vector<uint32_t>& aColors, int nFirst, int nLast, std::vector<uint8_t>& aPalette) {
    if (nFirst > nLast || aColors.empty()) return;
    std::map<uint32_t, long> aCounts;
    // The top byte is masked off, so pixels that differ only there count as one colour.
    for (uint32_t n : aColors) aCounts[n & 0xFFFFFF]++;
    SBox cAll;
    for (const auto& [n, nCount] : aCounts) {
        cAll.aEntries.push_back(
            {{static_cast<int>(n >> 16), static_cast<int>((n >> 8) & 0xFF), static_cast<int>(n & 0xFF)}, nCount});
        cAll.nCount += nCount;
    }
    // A box of one colour is its colour exactly, so colours that fit keep
    // their own entries.
    const std::vector<SColor> aChosen = MedianCut(std::move(cAll), nLast - nFirst + 1);
    for (size_t i = 0; i < aChosen.size(); i++) Put(aPalette, nFirst + static_cast<int>(i), aChosen[i]);
}

std::vector<CArtPalette::SColor> CArtPalette::Pick(const CArtSheet& cSheet, int nColors) {
    std::map<int, SEntry> aCells;
    for (int y = 0; y < cSheet.GetHeight(); y++) {
        for (int x = 0; x < cSheet.GetWidth(); x++) {
            const uint8_t* p = cSheet.At(x, y);
            // The same pixels the converter matches to art colours.
            if (p[3] < 128 || (p[3] < 192 && std::max({p[0], p[1], p[2]}) < 64)) continue;
            // The top five bits of each channel make the cell's key: (200, 100, 50) gives 25, 12,
            // 6 and so 25990.
            const int nKey = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
            // A new cell starts zeroed by the map. Until the loop below divides by the count, c
            // holds channel sums, not a colour.
            SEntry& e = aCells[nKey];
            for (int k = 0; k < 3; k++) e.c[k] += p[k];
            e.nCount++;
        }
    }
    SBox cAll;
    for (auto& [nKey, e] : aCells) {
        for (int k = 0; k < 3; k++) e.c[k] = static_cast<int>(e.c[k] / e.nCount);
        cAll.aEntries.push_back(e);
        cAll.nCount += e.nCount;
    }
    std::vector<SColor> aColors = MedianCut(std::move(cAll), nColors);
    std::sort(aColors.begin(), aColors.end(), [](const SColor& l, const SColor& r) {
        // Green weighs most and blue least, so pure blue (510) sorts before pure red (765) and
        // pure green (1020). MedianCut's own order is only that of its cuts.
        const int nl = 3 * l[0] + 4 * l[1] + 2 * l[2], nr = 3 * r[0] + 4 * r[1] + 2 * r[2];
        return nl != nr ? nl < nr : l < r;
    });
    return aColors;
}

std::vector<CArtPalette::SColor> CArtPalette::RangePalette(const SGradient& aGradient,
                                                           const std::array<int, RANGES>& aValues) {
    // These four must stay as many as FIRST_RANGE_ENTRY, since the blends below index the ranges
    // from it.
    std::vector<SColor> a = {{0, 255, 0}, {0, 0, 0}, {20, 20, 20}, {240, 240, 240}};
    for (int r = 0; r < RANGES; r++) {
        const size_t nRow =
            aValues[r] >= 0 && static_cast<size_t>(aValues[r]) < aGradient.size() ? static_cast<size_t>(aValues[r]) : 0;
        for (int s = 0; s < SHADES; s++) a.push_back(aGradient.empty() ? SColor{0, 0, 0} : aGradient[nRow][s]);
    }
    // Seven ranges make 21 pairs of eight blends, 168 entries, which with the 4 fixed and 84
    // shades come to 256.
    for (int i = 0; i < RANGES; i++) {
        for (int j = i + 1; j < RANGES; j++) {
            for (int k = 0; k < 8; k++) {
                // Shades 2 to 9 are the middle eight. For ranges 0 and 1, entries 6 to 13 blend
                // with 18 to 25 into 88 to 95.
                const SColor& x = a[static_cast<size_t>(FIRST_RANGE_ENTRY + SHADES * i + 2 + k)];
                const SColor& y = a[static_cast<size_t>(FIRST_RANGE_ENTRY + SHADES * j + 2 + k)];
                // The average rounds down: 10 and 15 give 12. The blend is complete before
                // push_back can move the vector, after which x and y must not be used.
                a.push_back({static_cast<uint8_t>((x[0] + y[0]) >> 1), static_cast<uint8_t>((x[1] + y[1]) >> 1),
                             static_cast<uint8_t>((x[2] + y[2]) >> 1)});
            }
        }
    }
    return a;
}

// A greedy search: each range is settled in turn and not revisited, so the result need not be the
// best of all combinations. An empty gradient gives no candidates and leaves every value 0.
std::array<int, CArtPalette::RANGES> CArtPalette::FitRanges(const CArtSheet& cSheet, const SGradient& aGradient) {
    std::vector<int> aCandidates;
    for (size_t n = 0; n < aGradient.size();) {
        size_t nEnd = n + 1;
        while (nEnd < aGradient.size() && aGradient[nEnd] == aGradient[n]) nEnd++;
        // Rows 10 to 14 alike give 10 + 5 / 2 = 12. Only neighbouring rows are joined, so an equal
        // row further on is a candidate of its own.
        aCandidates.push_back(static_cast<int>(n + (nEnd - n) / 2));
        n = nEnd;
    }
    // Each sampled colour counts once in the error, however many pixels it stands for.
    const std::vector<SColor> aSample = Pick(cSheet, 128);
    auto distance = [](const SColor& a, const SColor& b) {
        const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    };
    std::array<int, RANGES> aValues{};
    for (int r = 0; r < RANGES; r++) {
        long long nBest = -1;
        for (int nCandidate : aCandidates) {
            // The ranges not chosen yet take the candidate too.
            std::array<int, RANGES> aTry = aValues;
            for (int k = r; k < RANGES; k++) aTry[k] = nCandidate;
            const std::vector<SColor> aPalette = RangePalette(aGradient, aTry);
            long long nError = 0;
            for (const SColor& c : aSample) {
                int nNearest = 1 << 30;
                // Starts past the four fixed entries, so a colour near black or grey gets no
                // credit for them.
                for (size_t i = 4; i < aPalette.size(); i++) nNearest = std::min(nNearest, distance(c, aPalette[i]));
                nError += nNearest;
            }
            // Only a strictly smaller error replaces the best, so the lowest row wins a tie.
            if (nBest < 0 || nError < nBest) {
                nBest = nError;
                aValues[r] = nCandidate;
            }
        }
    }
    return aValues;
}
