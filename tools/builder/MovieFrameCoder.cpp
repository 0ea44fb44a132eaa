/*
 * Turns pictures into the three frame formats by searching two tracked frame buffers for 8x8
 * blocks that already equal the picture, falling back to colour codes or raw pixels. The block-map
 * formats take 16-bit words from ChooseWord; the block-coded format takes four-bit codes from
 * ChooseCode, which tries TryCopy and TryColors in an order that shifts as options get used. Copy
 * searches go through Matches, and a newly coded block is stored at once, so later searches see
 * it. Frames must be coded in playing order on one object, since each call starts from the buffers
 * the last one left.
 */
#include "MovieFrameCoder.h"

#include <algorithm>
#include <map>
#include <string>

#include "MovieEncoder.h"

namespace {

// The player's motion vectors of a code byte.
void NearForward(int b, int& dx, int& dy) {
    // Bytes 0 to 55 give dx 8 to 14 with dy 0 to 7; the rest give dx -14 to 14 with dy 8 to 14.
    // One of the two is therefore at least a full block. Byte 60, for example, gives dx -10 and dy
    // 8.
    if (b < 56) {
        dx = 8 + b % 7;
        dy = b / 7;
    } else {
        dx = -14 + (b - 56) % 29;
        dy = 8 + (b - 56) / 29;
    }
}

void Local(int b, int& dx, int& dy) {
    // The low four bits hold the column and the high four the row, each -8 to 7, so byte 0x88
    // means no movement.
    dx = -8 + (b & 15);
    dy = -8 + (b >> 4);
}

// How far code 5 (and code 6 of 16-bit frames) look for a copy.
const int COPY_REACH = 10;

// A region of a block cut into cells of one colour each.
struct SRegion {
    // In pixels within the block. The cell size must divide the region size, because CellColors
    // counts cells by whole division: 8x8 with 2x1 cells gives 4 by 8, or 32 cells.
    int nLeft, nTop, nWidth, nHeight, nCellWidth, nCellHeight;
};

// The variants of the colour codes, each with its region(s), the colour
// pairs of each region and the switches they must show (0 off, 1 on, -1
// free), and its data size for 8-bit and 16-bit frames.
struct SVariant {
    const char* szName;
    int nCode;
    int nRegions;
    SRegion aRegions[4];
    // 0 for codes that carry no pairs; TryColors then writes the cell colours themselves, except
    // for code 15, which it handles apart.
    int nPairs;
    // Switch of the first pair of the first region, of the second pair of
    // the first region, of the first pair of the second region.
    int nFirst, nSecond, nNextRegion;
    // These must agree with the bytes TryColors appends, or the choice is no longer by size. For
    // 8/quadrants that is four regions of two colours and a 2-byte pattern: 4 * (2 + 2) = 16 in
    // 8-bit frames, 4 * (4 + 2) = 24 in 16-bit ones.
    int nCost8, nCost16;
};

// Regions are listed in the order their data is written; the quadrants go top left, bottom left,
// top right, bottom right. Between variants of equal size the earlier row is tried first, because
// the sorts in ChooseCode are stable.
const SVariant s_aVariants[] = {
    {"7/off", 7, 1, {{0, 0, 8, 8, 1, 1}}, 1, 0, -1, -1, 10, 12},
    {"7/on", 7, 1, {{0, 0, 8, 8, 2, 2}}, 1, 1, -1, -1, 4, 6},
    {"8/quadrants",
     8,
     4,
     {{0, 0, 4, 4, 1, 1}, {0, 4, 4, 4, 1, 1}, {4, 0, 4, 4, 1, 1}, {4, 4, 4, 4, 1, 1}},
     1,
     0,
     -1,
     -1,
     16,
     24},
    {"8/leftright", 8, 2, {{0, 0, 4, 8, 1, 1}, {4, 0, 4, 8, 1, 1}}, 1, 1, -1, 0, 12, 16},
    {"8/topbottom", 8, 2, {{0, 0, 8, 4, 1, 1}, {0, 4, 8, 4, 1, 1}}, 1, 1, -1, 1, 12, 16},
    {"9/pixels", 9, 1, {{0, 0, 8, 8, 1, 1}}, 2, 0, 0, -1, 20, 24},
    {"9/squares", 9, 1, {{0, 0, 8, 8, 2, 2}}, 2, 0, 1, -1, 8, 12},
    {"9/wide", 9, 1, {{0, 0, 8, 8, 2, 1}}, 2, 1, 0, -1, 12, 16},
    {"9/tall", 9, 1, {{0, 0, 8, 8, 1, 2}}, 2, 1, 1, -1, 12, 16},
    {"10/quadrants",
     10,
     4,
     {{0, 0, 4, 4, 1, 1}, {0, 4, 4, 4, 1, 1}, {4, 0, 4, 4, 1, 1}, {4, 4, 4, 4, 1, 1}},
     2,
     0,
     -1,
     -1,
     32,
     48},
    {"10/leftright", 10, 2, {{0, 0, 4, 8, 1, 1}, {4, 0, 4, 8, 1, 1}}, 2, 1, -1, 0, 24, 32},
    {"10/topbottom", 10, 2, {{0, 0, 8, 4, 1, 1}, {0, 4, 8, 4, 1, 1}}, 2, 1, -1, 1, 24, 32},
    {"11", 11, 1, {{0, 0, 8, 8, 1, 1}}, 0, -1, -1, -1, 64, 128},
    {"12", 12, 1, {{0, 0, 8, 8, 2, 2}}, 0, -1, -1, -1, 16, 32},
    {"13", 13, 1, {{0, 0, 8, 8, 4, 4}}, 0, -1, -1, -1, 4, 8},
    {"14", 14, 1, {{0, 0, 8, 8, 8, 8}}, 0, -1, -1, -1, 1, 2},
    {"15", 15, 1, {{0, 0, 8, 8, 1, 1}}, 0, -1, -1, -1, 2, 0},
};

// The copy codes and their data sizes, in the order they are tried.
struct SCopyCode {
    int nCode;
    int nCost;
};
// Code 1 stands before code 0 so that, of the two codes without data, the one that leaves the
// buffer untouched wins a tie.
const SCopyCode s_aCopies[] = {{1, 0}, {0, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};

// Writes the low byte first. The block-map formats also use it for their 16-bit words, passing
// true whatever the colour depth.
void AppendColor(std::vector<uint8_t>& a, uint16_t nColor, bool b16Bit) {
    a.push_back(static_cast<uint8_t>(nColor));
    if (b16Bit) a.push_back(static_cast<uint8_t>(nColor >> 8));
}

// The colours of a region's cells in raster order; false when a cell is not
// of one colour.
bool CellColors(const uint16_t* pBlock, const SRegion& r, std::vector<uint16_t>& aCells) {
    aCells.clear();
    for (int cy = 0; cy < r.nHeight / r.nCellHeight; cy++) {
        for (int cx = 0; cx < r.nWidth / r.nCellWidth; cx++) {
            int x0 = r.nLeft + cx * r.nCellWidth, y0 = r.nTop + cy * r.nCellHeight;
            uint16_t nColor = pBlock[y0 * 8 + x0];
            for (int y = 0; y < r.nCellHeight; y++) {
                for (int x = 0; x < r.nCellWidth; x++) {
                    // On this return aCells holds just the cells before the failing one, so a
                    // caller must not use it after false.
                    if (pBlock[(y0 + y) * 8 + x0 + x] != nColor) return false;
                }
            }
            aCells.push_back(nColor);
        }
    }
    return true;
}

// Up to two colours in a colour pair whose switch is on or off: in 8-bit
// frames the switch is on when the first colour is the greater, in 16-bit
// frames when the first colour has bit 15.
void MakePair(const std::vector<uint16_t>& aColors, bool bOn, bool b16Bit, uint16_t aSlots[2]) {
    // Bit 15 carries the switch here, so the colours themselves need it clear. A lone colour fills
    // both slots, and an empty list gives two zeros before the switch is set.
    if (b16Bit) {
        aSlots[0] = aColors.empty() ? 0 : aColors[0];
        aSlots[1] = aColors.size() > 1 ? aColors[1] : aSlots[0];
        if (bOn) aSlots[0] |= 0x8000;
        return;
    }
    // TryColors passes the colours sorted and distinct, so the first is the smaller: 3 and 7
    // become 3, 7 for off and 7, 3 for on.
    if (aColors.size() == 2) {
        aSlots[0] = bOn ? aColors[1] : aColors[0];
        aSlots[1] = bOn ? aColors[0] : aColors[1];
    } else if (aColors.size() == 1) {
        // A lone colour needs a made-up partner when the switch is on, since equal slots read as
        // off. Colour 5 becomes 5, 4 and is found in slot 0; colour 0 has nothing below it, so it
        // becomes 1, 0 and is found in slot 1.
        uint16_t x = aColors[0];
        aSlots[0] = (bOn && x == 0) ? 1 : x;
        aSlots[1] = !bOn ? x : (x == 0 ? 0 : x - 1);
    } else {
        aSlots[0] = bOn ? 1 : 0;
        aSlots[1] = 0;
    }
}

}  // namespace

// Both buffers start as unknown, so no copy can be found before a frame has been stored. The set
// of used codes is kept by pointer and must outlive this object.
CMovieFrameCoder::CMovieFrameCoder(int nWidth, int nHeight, bool b16Bit, std::set<std::string>& setUsed)
    : m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_b16Bit(b16Bit),
      m_pUsed(&setUsed),
      m_aCurrent(static_cast<size_t>(nWidth) * nHeight, -1),
      m_aPrevious(static_cast<size_t>(nWidth) * nHeight, -1) {}

std::vector<uint16_t> CMovieFrameCoder::Current() const {
    std::vector<uint16_t> a(m_aCurrent.size());
    // Unknown pixels come out as 0, which a caller cannot tell from colour 0.
    for (size_t i = 0; i < a.size(); i++) a[i] = m_aCurrent[i] < 0 ? 0 : static_cast<uint16_t>(m_aCurrent[i]);
    return a;
}

CMovieFrameCoder::SBlock CMovieFrameCoder::TargetBlock(const std::vector<uint16_t>& aTarget, int bx, int by) const {
    SBlock b;
    // Nothing is checked here: aTarget must hold width times height pixels and the block must lie
    // inside the picture.
    const uint16_t* pRow = aTarget.data() + static_cast<size_t>(by) * 8 * m_nWidth + bx * 8;
    for (int y = 0; y < 8; y++, pRow += m_nWidth) std::copy(pRow, pRow + 8, b.a + y * 8);
    return b;
}

bool CMovieFrameCoder::Matches(const std::vector<int32_t>& aBuffer, long nSource, const SBlock& cBlock) const {
    long nSize = static_cast<long>(aBuffer.size());
    // The test is on the linear offset alone, so a source may run over the side of one row into
    // the next. At 320x200 the last valid offset is 64000 - 2240 - 8 = 61752, the start of the
    // bottom right block.
    if (nSource < 0 || nSource + 7L * m_nWidth + 8 > nSize) return false;
    const int32_t* pRow = aBuffer.data() + nSource;
    const uint16_t* pBlock = cBlock.a;
    for (int y = 0; y < 8; y++, pRow += m_nWidth, pBlock += 8) {
        for (int x = 0; x < 8; x++) {
            // The buffer is wider than 16 bits so that the -1 of an unknown pixel equals no
            // colour, not even 0xFFFF.
            if (pRow[x] != pBlock[x]) return false;
        }
    }
    return true;
}

void CMovieFrameCoder::Store(long nStart, const SBlock& cBlock) {
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++)
            m_aCurrent[static_cast<size_t>(nStart + static_cast<long>(y) * m_nWidth + x)] = cBlock.a[y * 8 + x];
    }
}

// ---------------------------------------------------------------------------
// Block-map formats

uint16_t CMovieFrameCoder::ChooseWord(const SBlock& cBlock, int n, const std::vector<bool>& aFinal) {
    int nColumns = m_nWidth / 8;
    long nStart = BlockStart(n % nColumns, n / nColumns);
    // The previous buffer, at the block's place or near it.
    for (int dy = 0; dy <= 8; dy = dy > 0 ? -dy : -dy + 1) {
        // Both loops step 0, 1, -1, 2, -2 up to 8, -8, so the unmoved block is tried first.
        for (int dx = 0; dx <= 8; dx = dx > 0 ? -dx : -dx + 1) {
            long d = static_cast<long>(dy) * m_nWidth + dx;
            if (d < -16384 || d > 16383) continue;
            // The word is the offset plus 0xC000, so copies from the previous buffer cover 0x8000
            // to 0xFFFF. Bit 15 is set throughout, which keeps them apart from copies within the
            // current buffer and from 0 for raw.
            if (Matches(m_aPrevious, nStart + d, cBlock)) return static_cast<uint16_t>(0xC000 + d);
        }
    }
    // A block of the current buffer that is final before this one's copy.
    for (int m = n - 1; m >= 0; m--) {
        long d = BlockStart(m % nColumns, m / nColumns) - nStart;
        // Block starts fall steadily as m falls, so nothing further back can be in range either.
        // The limit is -16383 and not -16384, because 0x4000 - 16384 would be 0, the word for a
        // raw block.
        if (d < -16383) break;
        if (aFinal[m] && Matches(m_aCurrent, nStart + d, cBlock)) return static_cast<uint16_t>(0x4000 + d);
    }
    // Blocks further on can be final only in CodeChanges, where unchanged ones are marked
    // beforehand; CodeFirstFormat has not marked any of them yet.
    for (int m = n + 1; m < static_cast<int>(aFinal.size()); m++) {
        long d = BlockStart(m % nColumns, m / nColumns) - nStart;
        if (d > 16383) break;
        if (aFinal[m] && Matches(m_aCurrent, nStart + d, cBlock)) return static_cast<uint16_t>(0x4000 + d);
    }
    return 0;
}

std::vector<uint8_t> CMovieFrameCoder::CodeFirstFormat(const std::vector<uint16_t>& aTarget) {
    int nColumns = m_nWidth / 8, nRows = m_nHeight / 8, nBlocks = nColumns * nRows;
    std::vector<bool> aFinal(nBlocks, false);
    std::vector<uint16_t> aWords(nBlocks, 0);
    std::vector<uint8_t> aRaw;
    // Raw blocks are all written before any copy, so a raw block is final
    // for every copy; a copy is final for the copies after it.
    for (int n = 0; n < nBlocks; n++) {
        SBlock b = TargetBlock(aTarget, n % nColumns, n / nColumns);
        aWords[n] = ChooseWord(b, n, aFinal);
        if (aWords[n] == 0) {
            for (uint16_t v : b.a) AppendColor(aRaw, v, m_b16Bit);
        }
        // Stored for copied blocks too, so that a block can be the source for later ones however
        // it was coded.
        Store(BlockStart(n % nColumns, n / nColumns), b);
        aFinal[n] = true;
    }
    std::vector<uint8_t> aData;
    for (uint16_t w : aWords) AppendColor(aData, w, true);
    aData.insert(aData.end(), aRaw.begin(), aRaw.end());
    return aData;
}

void CMovieFrameCoder::CodeChanges(const std::vector<uint16_t>& aTarget, std::vector<uint8_t>& aChangeMap,
                                   std::vector<uint8_t>& aDecodingMap, std::vector<uint8_t>& aData) {
    int nColumns = m_nWidth / 8, nRows = m_nHeight / 8, nBlocks = nColumns * nRows;
    std::vector<bool> aChanged(nBlocks), aFinal(nBlocks);
    std::vector<SBlock> aBlocks(nBlocks);
    for (int n = 0; n < nBlocks; n++) {
        aBlocks[n] = TargetBlock(aTarget, n % nColumns, n / nColumns);
        // The comparison is with the current buffer, as this format does not swap the two. All
        // blocks are compared before any is stored, and the unchanged ones can serve as sources
        // from the start.
        aChanged[n] = !Matches(m_aCurrent, BlockStart(n % nColumns, n / nColumns), aBlocks[n]);
        aFinal[n] = !aChanged[n];
    }
    // Words that hold no bits lead the map: the player passes over them.
    aChangeMap.clear();
    AppendColor(aChangeMap, 0x8000, true);
    AppendColor(aChangeMap, 0x0000, true);
    for (int n = 0; n < nBlocks; n += 15) {
        int nBits = std::min(15, nBlocks - n);
        uint32_t nWord = 0;
        for (int i = 0; i < nBits; i++) {
            if (aChanged[n + i]) nWord |= 1u << (15 - i);
        }
        // A set bit just below the last block's bit ends the word. Three blocks of which the first
        // and third changed give bits 15 and 13 plus the end bit 12, or 0xB000; a full word of 15
        // ends in bit 0.
        nWord |= 1u << (15 - nBits);
        AppendColor(aChangeMap, static_cast<uint16_t>(nWord), true);
    }
    aDecodingMap.clear();
    aData.clear();
    for (int n = 0; n < nBlocks; n++) {
        if (!aChanged[n]) continue;
        // Changed blocks become sources one by one as they are coded; until then the buffer still
        // holds their old pixels, which aFinal keeps out of the search.
        uint16_t w = ChooseWord(aBlocks[n], n, aFinal);
        AppendColor(aDecodingMap, w, true);
        if (w == 0) {
            for (uint16_t v : aBlocks[n].a) AppendColor(aData, v, m_b16Bit);
        }
        Store(BlockStart(n % nColumns, n / nColumns), aBlocks[n]);
        aFinal[n] = true;
    }
}

// ---------------------------------------------------------------------------
// Block codes

bool CMovieFrameCoder::TryCopy(int nCode, const SBlock& cBlock, long nStart, SCoded& cOut) const {
    static const char* const s_aszNames[] = {"0", "1", "2", "3", "4", "5", "6"};
    cOut = SCoded();
    cOut.nCode = nCode;
    cOut.szName = s_aszNames[nCode];
    // In 16-bit frames the vector bytes of codes 2 to 4 go to a stream of their own, which
    // CodeBlocks places after the main data. Codes 5 and 6 put their two bytes in the main stream
    // at either depth.
    std::vector<uint8_t>& aVector = m_b16Bit ? cOut.aMotion : cOut.aMain;
    switch (nCode) {
        case 0:
            return Matches(m_aPrevious, nStart, cBlock);
        case 1:
            return Matches(m_aCurrent, nStart, cBlock);
        case 2:
        case 3:
        case 4:
            for (int b = 0; b < 256; b++) {
                int dx, dy;
                if (nCode == 4) {
                    Local(b, dx, dy);
                } else {
                    NearForward(b, dx, dy);
                }
                // Code 3 mirrors the vectors of code 2: byte 0 points 8 pixels right for code 2
                // and 8 pixels left for code 3. Ahead of the block the current buffer still holds
                // older pixels, behind it mostly ones already coded in this frame.
                if (nCode == 3) {
                    dx = -dx;
                    dy = -dy;
                }
                long nSource = nStart + static_cast<long>(dy) * m_nWidth + dx;
                if (Matches(nCode == 4 ? m_aPrevious : m_aCurrent, nSource, cBlock)) {
                    aVector.push_back(static_cast<uint8_t>(b));
                    return true;
                }
            }
            return false;
        case 5:
        case 6:
            // In 8-bit frames code 6 stands for a run of unchanged pairs, which CodeBlocks writes
            // itself.
            if (nCode == 6 && !m_b16Bit) return false;
            for (int dy = -COPY_REACH; dy < COPY_REACH; dy++) {
                for (int dx = -COPY_REACH; dx < COPY_REACH; dx++) {
                    // A copy within the current buffer never overlaps its
                    // own block, so the rows' order cannot matter.
                    if (nCode == 6 && dx > -8 && dx < 8 && dy > -8 && dy < 8) continue;
                    long nSource = nStart + static_cast<long>(dy) * m_nWidth + dx;
                    if (Matches(nCode == 5 ? m_aPrevious : m_aCurrent, nSource, cBlock)) {
                        // Offsets are signed bytes, column first: -10 is written as 0xF6.
                        cOut.aMain.push_back(static_cast<uint8_t>(static_cast<int8_t>(dx)));
                        cOut.aMain.push_back(static_cast<uint8_t>(static_cast<int8_t>(dy)));
                        return true;
                    }
                }
            }
            return false;
        default:
            return false;
    }
}

bool CMovieFrameCoder::TryColors(int nVariant, const SBlock& cBlock, SCoded& cOut) const {
    const SVariant& v = s_aVariants[nVariant];
    cOut = SCoded();
    cOut.nCode = v.nCode;
    cOut.szName = v.szName;
    std::vector<uint16_t> aCells;
    if (v.nCode == 15) {
        if (m_b16Bit) return false;
        // Code 15 is a checkerboard, so the first two pixels fix both colours. A block of one
        // colour fits as well, with that colour written twice.
        uint16_t p0 = cBlock.a[0], p1 = cBlock.a[1];
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                if (cBlock.a[y * 8 + x] != ((x + y) % 2 == 0 ? p0 : p1)) return false;
            }
        }
        AppendColor(cOut.aMain, p0, false);
        AppendColor(cOut.aMain, p1, false);
        return true;
    }
    if (v.nPairs == 0) {
        // Single-pixel cells cannot fail this test, which is why code 11 fits any block.
        if (!CellColors(cBlock.a, v.aRegions[0], aCells)) return false;
        for (uint16_t c : aCells) AppendColor(cOut.aMain, c, m_b16Bit);
        return true;
    }
    for (int nRegion = 0; nRegion < v.nRegions; nRegion++) {
        if (!CellColors(cBlock.a, v.aRegions[nRegion], aCells)) return false;
        std::vector<uint16_t> aDistinct = aCells;
        std::sort(aDistinct.begin(), aDistinct.end());
        aDistinct.erase(std::unique(aDistinct.begin(), aDistinct.end()), aDistinct.end());
        if (aDistinct.size() > static_cast<size_t>(2 * v.nPairs)) return false;
        int anSwitch[2] = {0, 0};
        if (nRegion == 0) {
            // A switch marked as free is written as off. The second region has a demand of its own
            // just for the half-block variants, where it tells left and right from top and bottom.
            anSwitch[0] = v.nFirst > 0;
            anSwitch[1] = v.nSecond > 0;
        } else if (nRegion == 1 && v.nNextRegion >= 0) {
            anSwitch[0] = v.nNextRegion;
        }
        uint16_t aSlots[4];
        for (int nPair = 0; nPair < v.nPairs; nPair++) {
            std::vector<uint16_t> aPart;
            // Sorted colours are dealt out two by two. With 3, 7 and 9 in 9/wide the first pair is
            // on and the second off, giving slots 7, 3, 9, 9; a pair left without colours still
            // gets filler that shows its switch.
            for (size_t i = 2 * nPair; i < aDistinct.size() && i < 2u * nPair + 2; i++) aPart.push_back(aDistinct[i]);
            MakePair(aPart, anSwitch[nPair] != 0, m_b16Bit, aSlots + 2 * nPair);
        }
        int nSlots = 2 * v.nPairs;
        for (int i = 0; i < nSlots; i++) AppendColor(cOut.aMain, aSlots[i], m_b16Bit);
        int nBits = v.nPairs == 1 ? 1 : 2;
        std::vector<uint8_t> aPattern((aCells.size() * nBits + 7) / 8, 0);
        // The mask takes the switch bit off a 16-bit slot before it is compared with a cell's
        // colour.
        uint16_t nMask = m_b16Bit ? 0x7FFF : 0xFF;
        for (size_t n = 0; n < aCells.size(); n++) {
            int nSlot = 0;
            while ((aSlots[nSlot] & nMask) != aCells[n]) nSlot++;
            size_t nBit = n * nBits;
            // Cells fill each byte from its lowest bit. With two pairs, cell 5 starts at bit 10,
            // so its slot number goes into byte 1, shifted by 2.
            aPattern[nBit / 8] |= static_cast<uint8_t>(nSlot << (nBit % 8));
        }
        cOut.aMain.insert(cOut.aMain.end(), aPattern.begin(), aPattern.end());
    }
    return true;
}

// The options: the copy codes (0 to 6), then the colour-code variants.
namespace {
const int NUM_COPIES = sizeof(s_aCopies) / sizeof(s_aCopies[0]);
const int NUM_OPTIONS = NUM_COPIES + static_cast<int>(sizeof(s_aVariants) / sizeof(s_aVariants[0]));
}  // namespace

CMovieFrameCoder::SCoded CMovieFrameCoder::ChooseCode(const SBlock& cBlock, int bx, int by) {
    long nStart = BlockStart(bx, by);
    auto cost = [this](int nOption) {
        if (nOption < NUM_COPIES) return s_aCopies[nOption].nCost;
        const SVariant& v = s_aVariants[nOption - NUM_COPIES];
        return m_b16Bit ? v.nCost16 : v.nCost8;
    };
    auto applies = [this](int nOption) {
        if (nOption < NUM_COPIES) return s_aCopies[nOption].nCode != 6 || m_b16Bit;
        return s_aVariants[nOption - NUM_COPIES].nCode != 15 || !m_b16Bit;
    };
    // Built on the first call, since the sizes and the options that apply depend on the colour
    // depth. Options are indexes: copies first, then the variants, so option 0 is code 1.
    if (m_aOrder.empty()) {
        m_aOptionUsed.assign(NUM_OPTIONS, false);
        for (int i = 0; i < NUM_OPTIONS; i++) {
            if (applies(i)) m_aOrder.push_back(i);
        }
        std::stable_sort(m_aOrder.begin(), m_aOrder.end(), [&](int a, int b) { return cost(a) < cost(b); });
    }
    SCoded cCoded;
    for (int nOption : m_aOrder) {
        bool bFits = nOption < NUM_COPIES ? TryCopy(s_aCopies[nOption].nCode, cBlock, nStart, cCoded)
                                          : TryColors(nOption - NUM_COPIES, cBlock, cCoded);
        if (!bFits) continue;
        if (!m_aOptionUsed[nOption]) {
            // Used now: it goes back among the others by its size.
            m_aOptionUsed[nOption] = true;
            // This reorders the list the loop is walking, which works because the function returns
            // right after. An option used once falls behind all unused ones, even larger ones,
            // until none are left.
            std::stable_sort(m_aOrder.begin(), m_aOrder.end(), [&](int a, int b) {
                if (m_aOptionUsed[a] != m_aOptionUsed[b]) return !m_aOptionUsed[a];
                return cost(a) < cost(b);
            });
        }
        return cCoded;
    }
    // Code 11 (raw) always fits.
    for (int i = 0; i < NUM_OPTIONS - NUM_COPIES; i++) {
        if (s_aVariants[i].nCode == 11) TryColors(i, cBlock, cCoded);
    }
    return cCoded;
}

void CMovieFrameCoder::CodeBlocks(const std::vector<uint16_t>& aTarget, std::vector<uint8_t>& aMap,
                                  std::vector<uint8_t>& aData) {
    // After the swap the previous buffer holds the frame coded last, and the current one holds
    // older pixels that this frame overwrites. Code 1 and the runs below therefore keep pixels
    // from before the last frame, not from it.
    std::swap(m_aCurrent, m_aPrevious);
    int nColumns = m_nWidth / 8, nRows = m_nHeight / 8;
    int nPairs = nColumns / 2, nTotal = nPairs * nRows;
    std::vector<uint8_t> aMain, aMotion;
    aMap.assign(nTotal, 0);
    for (int n = 0; n < nTotal; n++) {
        int bx = 2 * (n % nPairs), by = n / nPairs;
        if (!m_b16Bit) {
            // A run of pairs that stay as they are: code 6 leaves n + 2 pairs.
            int nRun = 0;
            while (n + nRun < nTotal && nRun < 17) {
                // The pair number is turned into a place anew at each step, so a run can go on
                // into the next row of blocks.
                int cx = 2 * ((n + nRun) % nPairs), cy = (n + nRun) / nPairs;
                if (!Matches(m_aCurrent, BlockStart(cx, cy), TargetBlock(aTarget, cx, cy)) ||
                    !Matches(m_aCurrent, BlockStart(cx + 1, cy), TargetBlock(aTarget, cx + 1, cy))) {
                    break;
                }
                nRun++;
            }
            if (nRun >= 2) {
                // The upper four bits hold the run less 2, so 2 pairs give 0x06 and the longest
                // run, 17, gives 0xF6. The map bytes of the other pairs in the run stay 0.
                aMap[n] = static_cast<uint8_t>(6 | ((nRun - 2) << 4));
                m_pUsed->insert("6");
                n += nRun - 1;
                continue;
            }
        }
        uint8_t nCodes = 0;
        for (int i = 0; i < 2; i++) {
            SBlock b = TargetBlock(aTarget, bx + i, by);
            SCoded c = ChooseCode(b, bx + i, by);
            m_pUsed->insert(c.szName);
            // The left block takes the low four bits and the right block the high four.
            nCodes |= static_cast<uint8_t>(c.nCode << (4 * i));
            aMain.insert(aMain.end(), c.aMain.begin(), c.aMain.end());
            aMotion.insert(aMotion.end(), c.aMotion.begin(), c.aMotion.end());
            // The left block must be stored before the right one is chosen, as the right one may
            // copy from it. Code 1 needs no store because the buffer already equals the block.
            if (c.nCode != 1) Store(BlockStart(bx + i, by), b);
        }
        aMap[n] = nCodes;
    }
    aData.clear();
    if (m_b16Bit) {
        // The offset of the motion bytes counts from the start of the data and includes its own
        // two bytes: 100 main bytes give 102.
        uint16_t nMotion = static_cast<uint16_t>(2 + aMain.size());
        AppendColor(aData, nMotion, true);
    }
    aData.insert(aData.end(), aMain.begin(), aMain.end());
    aData.insert(aData.end(), aMotion.begin(), aMotion.end());
}
