/*
 * Builds a complete movie file in memory from frames and sound samples, and beside it a record of
 * what a player should make of it. Encode checks the source, writes the file header and a set-up
 * chunk, then one chunk a frame and an end chunk. Opcodes pass through CChunkWriter, which holds a
 * chunk back until its length is known. Sound runs a fixed number of frames ahead of the pictures,
 * and a single frame coder is carried from frame to frame. SMovieResult collects the bytes,
 * decoded sound, shown frames and opcode places, and is complete only when Encode returns true.
 */
#include "MovieEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BuildContext.h"
#include "MovieFrameCoder.h"
#include "movie/TkMovieDecode.h"
#include "movie/TkMovieOpcodes.h"

namespace {

// Sound frames written ahead of the pictures in the first chunk.
const int SOUND_AHEAD = 4;
// The sound buffer holds this many frames' sound (and half as much again).
const int SOUND_BUFFER_FRAMES = SOUND_AHEAD + 4;
// Opcode and chunk lengths are both written as 16-bit words, so this bounds each of them.
const uint32_t MAX_OPCODE = 0xFFFF;

// An opcode number the player does not know: stepped over by its length.
const uint8_t UNKNOWN_OPCODE = 21;

// Gathers one chunk's opcodes and appends them to the result at EndChunk, because the chunk's
// length stands before its contents. Holds a reference to the result, which must outlive it.
class CChunkWriter {
public:
    explicit CChunkWriter(SMovieResult& cResult) : m_cResult(cResult) {}
    bool Opcode(uint8_t nOpcode, uint8_t nVersion, const std::vector<uint8_t>& aData, std::string& sError) {
        // The 4 is the opcode's own head: length word, number and version. With 6000 bytes in the
        // chunk, 60000 more would make 66004 and are refused. A refusal leaves the chunk as it
        // was.
        if (aData.size() > MAX_OPCODE || m_aChunk.size() + 4 + aData.size() > MAX_OPCODE) {
            sError = "opcode " + std::to_string(nOpcode) + " does not fit in a chunk";
            return false;
        }
        AppendWord(m_aChunk, static_cast<uint16_t>(aData.size()));
        m_aChunk.push_back(nOpcode);
        m_aChunk.push_back(nVersion);
        m_aChunk.insert(m_aChunk.end(), aData.begin(), aData.end());
        m_cResult.setOpcodes.insert(nOpcode);
        // The data was just appended, so it starts its own length before the chunk's end.
        m_aPlaces.push_back({nOpcode, m_aChunk.size() - aData.size()});
        return true;
    }
    // Closes the chunk under the given type and leaves the writer empty for the next one. It does
    // not add the end-of-chunk opcode; the caller writes that first where one is wanted.
    void EndChunk(uint16_t nType) {
        AppendWord(m_cResult.aBytes, static_cast<uint16_t>(m_aChunk.size()));
        AppendWord(m_cResult.aBytes, nType);
        // The chunk's opcodes now have their places in the file.
        for (const SMovieOpcodePlace& c : m_aPlaces) {
            // The two head words are already in the file and the contents are not, so its size is
            // where the contents will start. The first opcode's data thus lies at 26 + 4 + 4 = 34:
            // file header, chunk head, opcode head.
            m_cResult.aOpcodePlaces.push_back({c.nOpcode, m_cResult.aBytes.size() + c.nDataAt});
        }
        m_aPlaces.clear();
        m_cResult.aBytes.insert(m_cResult.aBytes.end(), m_aChunk.begin(), m_aChunk.end());
        m_aChunk.clear();
    }

private:
    SMovieResult& m_cResult;
    std::vector<uint8_t> m_aChunk;
    // The chunk's opcodes, their data's places inside the chunk.
    std::vector<SMovieOpcodePlace> m_aPlaces;
};

std::vector<uint8_t> Words(std::initializer_list<uint16_t> a) {
    std::vector<uint8_t> aBytes;
    for (uint16_t n : a) AppendWord(aBytes, n);
    return aBytes;
}

// Fourteen bytes that precede the coded pixels, with the size in 8-pixel blocks: 640 x 480 gives
// 80 and 60. The flags are 1 for block-coded frames and 0 for the other formats.
std::vector<uint8_t> FrameHeader(int nWidth, int nHeight, uint16_t nFlags) {
    return Words({0, 0, 0, 0, static_cast<uint16_t>(nWidth / 8), static_cast<uint16_t>(nHeight / 8), nFlags});
}

// One sound frame: the bytes the opcode carries, and what the player makes of
// them.
struct SSoundFrame {
    // Empty for a silent frame, which is how Encode's writeSound tells which opcode to use.
    std::vector<uint8_t> aData;
    std::vector<uint8_t> aDecoded;
    // Length in bytes of the decoded sound, so for compressed frames it is larger than the data
    // carried.
    uint16_t nLength = 0;
};

// The byte whose delta takes a running sample nearest to a target without
// leaving the 16-bit range.
int NearestDelta(int32_t nRunning, int32_t nTarget) {
    static std::vector<std::pair<int32_t, int>> s_aSorted;
    if (s_aSorted.empty()) {
        // Pairs of delta and byte, made on the first call and sorted by delta for the binary
        // search.
        for (int b = 0; b < 256; b++) s_aSorted.push_back({MveSoundDelta(static_cast<BYTE>(b)), b});
        std::sort(s_aSorted.begin(), s_aSorted.end());
    }
    // Finds the first delta not below the wanted step. The -1 sorts ahead of every byte value, so
    // an entry with exactly that delta is not passed over.
    auto at = std::lower_bound(s_aSorted.begin(), s_aSorted.end(), std::make_pair(nTarget - nRunning, -1));
    int nBest = 0;
    int32_t nBestError = 0x7FFFFFFF;
    auto itEnd = at == s_aSorted.end() ? at : at + 1;
    // Only the entry just below the wanted step and the one at or above it can be nearest; at
    // either end of the table there is just one.
    for (auto it = at == s_aSorted.begin() ? at : at - 1; it != itEnd; ++it) {
        int32_t nNext = nRunning + it->first;
        // At 32000 with a target of 32767, for instance, a delta of 800 would give 32800 and is
        // passed over, even though it is only 33 off.
        if (nNext < -32768 || nNext > 32767) continue;
        int32_t nError = std::abs(nNext - nTarget);
        if (nError < nBestError) {
            nBestError = nError;
            nBest = it->second;
        }
    }
    return nBest;
}

// nFirst and nCount count samples over all channels, interleaved. Unless bSilent is set, the
// caller must see that the whole range lies inside aSamples.
SSoundFrame EncodeSound(const SMovieSource& s, size_t nFirst, size_t nCount, bool bSilent) {
    SSoundFrame f;
    int nChannels = s.bStereo ? 2 : 1;
    // Compressed sound decodes to 16 bits whatever the source's own flag says.
    bool b16 = s.b16BitSound || s.bCompressed;
    f.nLength = static_cast<uint16_t>(nCount * (b16 ? 2 : 1));
    if (bSilent) {
        // Silence is 0 in signed 16-bit sound but 0x80, the middle value, in unsigned 8-bit sound.
        f.aDecoded.assign(f.nLength, b16 ? 0 : 0x80);
        return f;
    }
    if (!s.bCompressed) {
        for (size_t i = 0; i < nCount; i++) {
            int16_t v = s.aSamples[nFirst + i];
            if (b16) {
                AppendWord(f.aData, static_cast<uint16_t>(v));
            } else {
                // Keeps the high byte and makes it unsigned: -32768 becomes 0, 0 becomes 128 and
                // 32767 becomes 255.
                f.aData.push_back(static_cast<uint8_t>((v >> 8) + 128));
            }
        }
        f.aDecoded = f.aData;
        return f;
    }
    // Compressed: the first sample of each channel as it is, then for every
    // sample the delta byte that comes nearest.
    int32_t anRunning[2] = {0, 0};
    for (size_t i = 0; i < nCount; i++) {
        int c = static_cast<int>(i % nChannels);
        int16_t nTarget = s.aSamples[nFirst + i];
        // Each frame starts afresh from whole samples, so it decodes without the one before it,
        // and rounding errors end with the frame.
        if (static_cast<int>(i) < nChannels) {
            anRunning[c] = nTarget;
            AppendWord(f.aData, static_cast<uint16_t>(nTarget));
        } else {
            int nBest = NearestDelta(anRunning[c], nTarget);
            // Follows the value the player will have, not the source sample, so each delta also
            // corrects the error left by the last.
            anRunning[c] += MveSoundDelta(static_cast<BYTE>(nBest));
            f.aData.push_back(static_cast<uint8_t>(nBest));
        }
        AppendWord(f.aDecoded, static_cast<uint16_t>(anRunning[c]));
    }
    return f;
}

}  // namespace

// Each half of aGradient is a first entry, a row count and a column count; the first half makes
// reds, the second greens, both with blue growing along the columns. Entries outside the gradients
// keep their values, and where the two overlap the second wins.
void CMovieEncoder::ApplyGradient(const uint8_t aGradient[6], std::vector<uint8_t>& aPalette) {
    aPalette.resize(768, 0);
    for (int g = 0; g < 2; g++) {
        int nBase = aGradient[3 * g], nRows = aGradient[3 * g + 1], nColumns = aGradient[3 * g + 2];
        // Also keeps the divisions by nRows - 1 and nColumns - 1 below from dividing by zero.
        if (nRows < 2 || nColumns < 2) continue;
        for (int i = 0; i < nRows; i++) {
            for (int j = 0; j < nColumns; j++) {
                int nEntry = nBase + i * nColumns + j;
                if (nEntry > 255) continue;
                // Colours run from 0 to 63: four rows get 0, 21, 42 and 63.
                uint8_t nShade = static_cast<uint8_t>(i * 63 / (nRows - 1));
                aPalette[3 * nEntry] = g == 0 ? nShade : 0;
                aPalette[3 * nEntry + 1] = g == 0 ? 0 : nShade;
                // Blue stops at five eighths of the range: the last column gets 63 * 5 / 8 = 39.
                aPalette[3 * nEntry + 2] = static_cast<uint8_t>(j * 63 / (nColumns - 1) * 5 / 8);
            }
        }
    }
}

bool CMovieEncoder::Encode(const SMovieSource& s, SMovieResult& r, std::string& sError) {
    r = SMovieResult();
    bool b16 = s.nDepth == 16;
    if ((s.nDepth != 8 && s.nDepth != 16) || s.nWidth <= 0 || s.nWidth % 16 != 0 || s.nHeight <= 0 ||
        s.nHeight % 8 != 0 || s.nRate <= 0 || s.aFrames.empty()) {
        sError = "a movie needs a depth of 8 or 16, a width that is a multiple of 16, a height of 8, a rate and frames";
        return false;
    }
    for (const std::vector<uint16_t>& aFrame : s.aFrames) {
        if (aFrame.size() != static_cast<size_t>(s.nWidth) * s.nHeight) {
            sError = "a frame is not width by height pixels";
            return false;
        }
    }
    int nFrames = static_cast<int>(s.aFrames.size());
    bool bSound = !s.aSamples.empty();
    int nChannels = s.bStereo ? 2 : 1;
    // Samples of one frame over all channels: 22050 a second in stereo at 15 frames gives 2940.
    size_t nFrameSamples = static_cast<size_t>(s.nSoundRate) * nChannels / s.nRate;
    // Keeps whole pairs in stereo: 3675 becomes 3674. An odd count would start the next frame on
    // the other channel.
    nFrameSamples -= nFrameSamples % nChannels;

    // Header.
    AppendText(r.aBytes, "Tarnwolde MVE File\x1A", 20);
    AppendWord(r.aBytes, 26);
    AppendWord(r.aBytes, 0x0100);
    AppendWord(r.aBytes, 0x1133);

    CChunkWriter w(r);
    // First chunk: timer, sound, video, palette, the first frames' sound.
    uint32_t nPeriod = 1000000u / static_cast<uint32_t>(s.nRate);
    const uint16_t nSubdivision = 8;
    std::vector<uint8_t> aTimer;
    // The timer is given as a step and a count of steps. At 15 frames a second, 66666 microseconds
    // become 8 steps of 8333, the remainders being dropped.
    AppendDword(aTimer, nPeriod / nSubdivision);
    AppendWord(aTimer, nSubdivision);
    if (!w.Opcode(MVE_OP_TIMER, 0, aTimer, sError)) return false;

    std::vector<SSoundFrame> aSound;
    if (bSound) {
        bool bSound16 = s.b16BitSound || s.bCompressed;
        uint16_t nFlags =
            static_cast<uint16_t>((s.bStereo ? 1 : 0) | (s.b16BitSound ? 2 : 0) | (s.bCompressed ? 4 : 0));
        uint32_t nLength = static_cast<uint32_t>(nFrameSamples * (bSound16 ? 2 : 1) * SOUND_BUFFER_FRAMES);
        if (s.bCompressed) {
            std::vector<uint8_t> aSetup = Words({0, nFlags, s.nSoundRate});
            AppendDword(aSetup, nLength);
            if (!w.Opcode(MVE_OP_SOUND_SETUP, 1, aSetup, sError)) return false;
        } else {
            // The uncompressed set-up holds the length in one word, the compressed one in two.
            // 44100 a second in 16-bit stereo at 15 frames needs 5880 * 2 * 8 = 94080 bytes, so it
            // must be compressed.
            if (nLength > 0xFFFF) {
                sError = "the sound buffer is too long for an uncompressed track";
                return false;
            }
            if (!w.Opcode(MVE_OP_SOUND_SETUP, 0, Words({0, nFlags, s.nSoundRate, static_cast<uint16_t>(nLength)}),
                          sError)) {
                return false;
            }
        }
        for (int n = 0; n < nFrames; n++) {
            size_t nFirst = static_cast<size_t>(n) * nFrameSamples;
            // The comparison comes first because the subtraction is unsigned and would wrap once
            // the samples have run out.
            size_t nCount = nFirst >= s.aSamples.size() ? 0 : std::min(nFrameSamples, s.aSamples.size() - nFirst);
            // A frame the samples cannot fill becomes wholly silent, its few remaining samples
            // dropped, so all frames have equal length.
            bool bSilent = s.setSilentFrames.count(n) != 0 || nCount < nFrameSamples;
            aSound.push_back(EncodeSound(s, nFirst, bSilent ? nFrameSamples : nCount, bSilent));
        }
    }
    auto writeSound = [&](int n) -> bool {
        // The frame loop asks for sound four frames ahead, so near the end it asks past the last
        // frame; that counts as success.
        if (!bSound || n >= nFrames) return true;
        const SSoundFrame& f = aSound[n];
        std::vector<uint8_t> aData = Words({0, 1, f.nLength});
        aData.insert(aData.end(), f.aData.begin(), f.aData.end());
        r.aSoundFrames.push_back(f.aDecoded);
        // A silent frame carries only the three words, and its length tells how much silence to
        // play.
        return w.Opcode(f.aData.empty() ? MVE_OP_SOUND_SILENCE : MVE_OP_SOUND_DATA, 0,
                        f.aData.empty() ? Words({0, 1, f.nLength}) : aData, sError);
    };

    if (b16) {
        if (!w.Opcode(MVE_OP_VIDEO_SETUP, 2,
                      Words({static_cast<uint16_t>(s.nWidth / 8), static_cast<uint16_t>(s.nHeight / 8), 1, 1}),
                      sError)) {
            return false;
        }
    } else {
        if (!w.Opcode(MVE_OP_VIDEO_SETUP, 0,
                      Words({static_cast<uint16_t>(s.nWidth / 8), static_cast<uint16_t>(s.nHeight / 8)}), sError)) {
            return false;
        }
        // The palette: the gradients, then the entries below the first
        // gradient as a plain palette, the rest packed.
        std::vector<uint8_t> aPalette = s.aPalette;
        // Short palettes are filled with zeros, so the copies below can reach all 256 entries.
        aPalette.resize(768, 0);
        std::vector<uint8_t> aMade(768, 0);
        bool bGradient = false;
        for (int i = 0; i < 6; i++) bGradient = bGradient || s.aGradient[i] != 0;
        std::vector<bool> aByGradient(256, false);
        if (bGradient) {
            if (!w.Opcode(MVE_OP_GRADIENT, 0, std::vector<uint8_t>(s.aGradient, s.aGradient + 6), sError)) return false;
            CMovieEncoder::ApplyGradient(s.aGradient, aMade);
            for (int g = 0; g < 2; g++) {
                int nRows = s.aGradient[3 * g + 1], nColumns = s.aGradient[3 * g + 2];
                if (nRows < 2 || nColumns < 2) continue;
                for (int e = s.aGradient[3 * g]; e < s.aGradient[3 * g] + nRows * nColumns && e < 256; e++) {
                    aByGradient[e] = true;
                }
            }
        }
        int nPlain = 0;
        while (nPlain < 256 && !aByGradient[nPlain]) nPlain++;
        // With a single gradient of 4 x 8 at entry 10, entries 0 to 9 go here, the gradient makes
        // 10 to 41 and 42 to 255 are packed. With no gradient all 256 go here.
        std::vector<uint8_t> aPlain = Words({0, static_cast<uint16_t>(nPlain)});
        aPlain.insert(aPlain.end(), aPalette.begin(), aPalette.begin() + 3 * nPlain);
        if (!w.Opcode(MVE_OP_PALETTE, 0, aPlain, sError)) return false;
        std::vector<uint8_t> aPacked;
        for (int g = 0; g < 32; g++) {
            uint8_t nMask = 0;
            std::vector<uint8_t> aEntries;
            for (int b = 0; b < 8; b++) {
                int e = 8 * g + b;
                if (e < nPlain || aByGradient[e]) continue;
                nMask |= static_cast<uint8_t>(1 << b);
                aEntries.insert(aEntries.end(), aPalette.begin() + 3 * e, aPalette.begin() + 3 * e + 3);
            }
            // Each group of eight writes its mask even when it is 0. In that example group 5
            // covers 40 to 47, so its mask is 0xFC with six colours after it.
            aPacked.push_back(nMask);
            aPacked.insert(aPacked.end(), aEntries.begin(), aEntries.end());
        }
        if (!w.Opcode(MVE_OP_PACKED_PALETTE, 0, aPacked, sError)) return false;
    }
    if (!w.Opcode(MVE_OP_DISPLAY_MODE, 0, Words({0, 0, 0}), sError)) return false;
    for (int n = 0; n < SOUND_AHEAD; n++) {
        if (!writeSound(n)) return false;
    }
    if (!w.Opcode(MVE_OP_END_CHUNK, 0, {}, sError)) return false;
    w.EndChunk(0);

    CMovieFrameCoder cCoder(s.nWidth, s.nHeight, b16, r.setBlockCodes);
    for (int n = 0; n < nFrames; n++) {
        // Frame 0's chunk carries the sound of frame 4, as frames 0 to 3 went out in the first
        // chunk.
        if (!writeSound(n + SOUND_AHEAD)) return false;
        // Sound for another track: not the one played.
        if (bSound && n == 1 && !w.Opcode(MVE_OP_SOUND_DATA, 0, Words({0, 2, 4, 0x1111, 0x2222}), sError)) return false;
        if (n == 2 && !w.Opcode(UNKNOWN_OPCODE, 0, Words({1, 2, 3}), sError)) return false;
        // The block-map formats copy 16-bit pixels as they are, unconverted to
        // the screen's format, so 16-bit movies use block codes alone.
        bool bChanges = !b16 && n > 0 && s.setChangeFrames.count(n) != 0;
        bool bFirstFormat = false;
        if (n == 0 && !b16) {
            // A first frame whose raw blocks do not fit in an opcode is block
            // coded like the others.
            CMovieFrameCoder cTry = cCoder;
            // The trial works on a copy, so if the result is too long the real coder is unchanged
            // and can code the frame another way.
            std::vector<uint8_t> aData = FrameHeader(s.nWidth, s.nHeight, 0);
            std::vector<uint8_t> aCoded = cTry.CodeFirstFormat(s.aFrames[0]);
            aData.insert(aData.end(), aCoded.begin(), aCoded.end());
            if (aData.size() <= MAX_OPCODE - 64) {
                bFirstFormat = true;
                cCoder = cTry;
                if (!w.Opcode(MVE_OP_FRAME, 0, aData, sError)) return false;
            }
        }
        if (!bFirstFormat && bChanges) {
            std::vector<uint8_t> aChangeMap, aDecodingMap, aCoded;
            // Both maps are written ahead of the pixel data they describe, as is the map of a
            // block-coded frame below.
            cCoder.CodeChanges(s.aFrames[n], aChangeMap, aDecodingMap, aCoded);
            std::vector<uint8_t> aData = FrameHeader(s.nWidth, s.nHeight, 0);
            aData.insert(aData.end(), aCoded.begin(), aCoded.end());
            if (!w.Opcode(MVE_OP_CHANGE_MAP, 0, aChangeMap, sError) ||
                !w.Opcode(MVE_OP_DECODING_MAP, 0, aDecodingMap, sError) ||
                !w.Opcode(MVE_OP_FRAME_CHANGES, 0, aData, sError)) {
                return false;
            }
        } else if (!bFirstFormat) {
            std::vector<uint8_t> aMap, aCoded;
            cCoder.CodeBlocks(s.aFrames[n], aMap, aCoded);
            std::vector<uint8_t> aData = FrameHeader(s.nWidth, s.nHeight, 1);
            aData.insert(aData.end(), aCoded.begin(), aCoded.end());
            if (!w.Opcode(MVE_OP_DECODING_MAP, 0, aMap, sError) || !w.Opcode(MVE_OP_FRAME_BLOCKS, 3, aData, sError)) {
                return false;
            }
        }
        if (!w.Opcode(MVE_OP_SOUND_SYNC, 0, {}, sError)) return false;
        // The palette goes with the first frame.
        uint16_t nCount = (!b16 && n == 0) ? 256 : 0;
        // Odd frames use version 1 of the opcode, which has one word more, so a movie of two or
        // more frames holds both forms.
        bool bV1 = n % 2 == 1;
        std::vector<uint8_t> aShow = bV1 ? Words({0, nCount, 0}) : Words({0, nCount});
        if (!w.Opcode(MVE_OP_SHOW, bV1 ? 1 : 0, aShow, sError)) return false;
        SMovieShownFrame cShown;
        // A change frame alters the picture but is not presented by itself; its pixels are
        // recorded all the same, and its chunk gets type 3 instead of 2.
        cShown.bPresented = !bChanges;
        cShown.aPixels = cCoder.Current();
        r.aShown.push_back(cShown);
        if (!w.Opcode(MVE_OP_END_CHUNK, 0, {}, sError)) return false;
        w.EndChunk(static_cast<uint16_t>(bChanges ? 3 : 2));
    }
    // The last chunk holds this one opcode and no end-of-chunk opcode.
    if (!w.Opcode(MVE_OP_END, 0, {}, sError)) return false;
    w.EndChunk(5);
    // The header of a chunk that never comes.
    AppendDword(r.aBytes, 0);
    return true;
}
