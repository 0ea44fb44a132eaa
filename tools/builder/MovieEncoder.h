// Encodes movies: pictures and a sound track into the movie file format the
// game's player reads ("Tarnwolde MVE File").
//
// The pictures are coded without loss, so the frames the player shows are
// the frames given. The encoder keeps its own copy of the player's two frame
// buffers and chooses, block by block, a code whose result equals the
// picture; until every block code (and every variant a colour pair's switch
// selects) has been used once it prefers one not used yet, then the
// shortest. Frame 0 uses the first format (a word per block), the frames
// listed as change frames the format limited to changed blocks, all others
// block codes.
//
// File layout: a first chunk with the timer, the sound and video set-up, the
// palette and the sound of the first frames; a chunk per frame with the
// sound of a later frame, the frame data, the sound sync and the show-frame
// opcode; a last chunk that ends the movie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct SMovieSource {
    int nDepth = 8;   // 8: palette indexes; 16: colours of 5 bits each, red highest
    int nWidth = 0;   // pixels, a multiple of 16
    int nHeight = 0;  // pixels, a multiple of 8
    int nRate = 15;   // frames per second
    // 8-bit movies: the palette (256 entries of red, green, blue, 0 to 63).
    // Entries the gradient sets (below) are computed here from it.
    std::vector<uint8_t> aPalette;
    // Two palette gradients made by the player (base, rows, columns, twice);
    // all zero for none.
    uint8_t aGradient[6] = {};
    // Each frame's pixels, rows top to bottom.
    std::vector<std::vector<uint16_t>> aFrames;
    // Frames coded as changes to the frame before; the player decodes them
    // but does not show them.
    std::set<int> setChangeFrames;

    // Sound: none when aSamples is empty. Interleaved 16-bit samples; an
    // 8-bit track keeps the high byte of each.
    uint16_t nSoundRate = 22050;
    bool bStereo = false;
    bool b16BitSound = true;
    bool bCompressed = false;
    std::vector<int16_t> aSamples;
    // Frames whose sound is written as silence.
    std::set<int> setSilentFrames;
};

// What the player shows for each show-frame opcode, for the tests.
struct SMovieShownFrame {
    bool bPresented = true;
    std::vector<uint16_t> aPixels;  // as the player's buffer holds them
};

// Where an opcode's data lies in the file, for tests that damage it.
struct SMovieOpcodePlace {
    uint8_t nOpcode = 0;
    size_t nDataAt = 0;
};

struct SMovieResult {
    std::vector<uint8_t> aBytes;
    std::vector<SMovieShownFrame> aShown;
    // The sound frames in the order they are written, as the player puts
    // them into its buffer.
    std::vector<std::vector<uint8_t>> aSoundFrames;
    // Block codes used, as "code" or "code/variant".
    std::set<std::string> setBlockCodes;
    std::set<int> setOpcodes;
    // Every opcode written, in file order.
    std::vector<SMovieOpcodePlace> aOpcodePlaces;
};

class CMovieEncoder {
public:
    static bool Encode(const SMovieSource& cSource, SMovieResult& cResult, std::string& sError);
    // The gradient colours the player makes: red (first) or green (second)
    // rows, blue columns.
    static void ApplyGradient(const uint8_t aGradient[6], std::vector<uint8_t>& aPalette);
};
