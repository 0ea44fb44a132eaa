// The picture half of the movie encoder: the player's two frame buffers as
// the encoder follows them, and the three frame formats coded against them
// without loss. Pixels the buffers hold but the encoder cannot know (before
// the first frame) are never copied from.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CMovieFrameCoder {
public:
    CMovieFrameCoder(int nWidth, int nHeight, bool b16Bit, std::set<std::string>& setUsed);

    // The first format (opcode 6): a word per block, then the raw blocks.
    std::vector<uint8_t> CodeFirstFormat(const std::vector<uint16_t>& aTarget);
    // Changed blocks only (opcode 16, with its change and decoding maps).
    void CodeChanges(const std::vector<uint16_t>& aTarget, std::vector<uint8_t>& aChangeMap,
                     std::vector<uint8_t>& aDecodingMap, std::vector<uint8_t>& aData);
    // Block codes (opcode 17), the two buffers swapped first.
    void CodeBlocks(const std::vector<uint16_t>& aTarget, std::vector<uint8_t>& aMap, std::vector<uint8_t>& aData);

    // The frame the player's current buffer holds now.
    std::vector<uint16_t> Current() const;

private:
    struct SBlock {
        uint16_t a[64];
    };
    struct SCoded {
        int nCode = 0;
        const char* szName = "";
        std::vector<uint8_t> aMain;
        std::vector<uint8_t> aMotion;
    };

    SBlock TargetBlock(const std::vector<uint16_t>& aTarget, int bx, int by) const;
    long BlockStart(int bx, int by) const { return static_cast<long>(by) * 8 * m_nWidth + bx * 8; }
    // Whether the 8 rows of 8 pixels at a linear pixel offset of a buffer lie
    // inside it, are known, and equal the block (rows a row length apart).
    bool Matches(const std::vector<int32_t>& aBuffer, long nSource, const SBlock& cBlock) const;
    void Store(long nStart, const SBlock& cBlock);

    // The word of the block-map formats for a block: a copy from the
    // previous buffer or from a final block of the current one, or 0 (raw).
    uint16_t ChooseWord(const SBlock& cBlock, int n, const std::vector<bool>& aFinal);

    // The best code for one block of a block-coded frame.
    SCoded ChooseCode(const SBlock& cBlock, int bx, int by);
    bool TryCopy(int nCode, const SBlock& cBlock, long nStart, SCoded& cOut) const;
    bool TryColors(int nVariant, const SBlock& cBlock, SCoded& cOut) const;

    int m_nWidth;
    int m_nHeight;
    bool m_b16Bit;
    std::set<std::string>* m_pUsed;
    // The options of ChooseCode in the order they are tried: those not used
    // yet first, then by size. Rebuilt when an option is used first.
    std::vector<int> m_aOrder;
    std::vector<bool> m_aOptionUsed;
    // The player's current and previous buffers: -1 for a pixel not known.
    std::vector<int32_t> m_aCurrent;
    std::vector<int32_t> m_aPrevious;
};
