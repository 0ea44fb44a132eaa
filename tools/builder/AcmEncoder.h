// The encoder of the game's compressed audio streams (music sections and the
// samples of compressed sounds): the inverse of the game's decoder.
//
// A stream is a 14-byte header, then blocks of 2^levels columns by rows
// values. The decoder runs every block through `levels` stages of a
// two-band synthesis (low band [1 2 1], high band [-1 2 -1]) whose state
// runs on through the whole stream; the encoder runs the matching analysis
// over the whole signal at once. That analysis divides by 1 + 6 z^-1 + z^-2,
// which has one root inside and one outside the unit circle, so it is done
// forwards for the one and backwards for the other (a two-sided filter):
// stable, and exact except for the stream's first few values, where the
// decoder starts from silence. Sections begin quietly, or carry their first
// samples exactly in a preload block, so that this is not heard.
//
// Each block's values are divided by the amplitude step (1: as fine as the
// format goes) and rounded; each column takes the filler kind that codes it
// in the fewest bits. With no levels and step 1 the coding is lossless; with
// levels it stays within a few units of the samples at step 1, and within
// about the step at a larger one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Packs values least significant bit first, as the stream is read.
class CAcmBitWriter {
public:
    void Put(uint32_t nValue, int nBits);
    // Bits written so far.
    size_t GetBitCount() const { return m_nBitCount; }
    const std::vector<uint8_t>& Bytes() const { return m_aBytes; }

private:
    std::vector<uint8_t> m_aBytes;
    size_t m_nBitCount = 0;
};

struct SAcmOptions {
    // 0..10: the block has 2^levels columns.
    int nLevels = 0;
    // 1..4095.
    int nRows = 256;
    // 1..32767: the amplitude step every block is coded in.
    int nStep = 1;
};

class CAcmEncoder {
public:
    // The stream of interleaved 16-bit samples; empty when the options are
    // out of range.
    static std::vector<uint8_t> Encode(const std::vector<int16_t>& aSamples, uint16_t nChannels, uint32_t nRate,
                                       const SAcmOptions& cOptions);
    // The header alone, for tests that write their own blocks.
    static void PutHeader(CAcmBitWriter& cBits, uint32_t nSamples, uint16_t nChannels, uint32_t nRate, int nLevels,
                          int nRows);
    // The filler kind that codes the values in the fewest bits (0..29), and
    // its bits; the values must lie in -32768..32767.
    static int ChooseKind(const int32_t* pValues, int nCount, size_t* pBits = nullptr);
    static void PutColumn(CAcmBitWriter& cBits, int nKind, const int32_t* pValues, int nCount);
};
