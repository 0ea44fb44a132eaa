// What the movie player's tests share: movies held in memory and read
// through the player's read callback, hand-made movies opcode by opcode,
// the frames the player hands out, and a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MovieEncoder.h"
#include "MovieWriter.h"
#include "movie/TkMovie.h"
#include "movie/TkMoviePlayer.h"

#include "JsonLibrary.h"

// A movie file in memory.
struct SMemoryMovie {
    std::vector<uint8_t> aBytes;
    size_t nPosition = 0;
};

inline BOOL ReadMemoryMovie(void* hFile, void* pBuffer, DWORD nCount) {
    SMemoryMovie* p = static_cast<SMemoryMovie*>(hFile);
    if (p->nPosition > p->aBytes.size() || nCount > p->aBytes.size() - p->nPosition) return FALSE;
    if (nCount != 0) memcpy(pBuffer, p->aBytes.data() + p->nPosition, nCount);
    p->nPosition += nCount;
    return TRUE;
}

inline void* MovieTestAlloc(DWORD nSize) { return malloc(nSize); }
inline void MovieTestFree(void* p) { free(p); }

// One call of the frame callback.
struct SCapturedFrame {
    std::vector<uint8_t> aBuffer;  // the whole frame buffer
    DWORD nRowBytes, nHeight, nSourceX, nSourceY, nWidth, nRows, nDestX, nDestY;
    BOOL b16Bit;
};

struct SCapturedPalette {
    std::vector<uint8_t> aPalette;
    DWORD nFirst, nCount;
};

inline std::vector<SCapturedFrame>& CapturedFrames() {
    static std::vector<SCapturedFrame> s_a;
    return s_a;
}
inline std::vector<SCapturedPalette>& CapturedPalettes() {
    static std::vector<SCapturedPalette> s_a;
    return s_a;
}

inline DWORD CaptureFrame(const BYTE* pBuffer, DWORD nRowBytes, DWORD nHeight, DWORD nSourceX, DWORD nSourceY,
                          DWORD nWidth, DWORD nRows, DWORD nDestX, DWORD nDestY, BOOL b16Bit) {
    SCapturedFrame f;
    f.aBuffer.assign(pBuffer, pBuffer + static_cast<size_t>(nRowBytes) * nHeight);
    f.nRowBytes = nRowBytes;
    f.nHeight = nHeight;
    f.nSourceX = nSourceX;
    f.nSourceY = nSourceY;
    f.nWidth = nWidth;
    f.nRows = nRows;
    f.nDestX = nDestX;
    f.nDestY = nDestY;
    f.b16Bit = b16Bit;
    CapturedFrames().push_back(std::move(f));
    return 0;
}

inline void CapturePalette(const BYTE* pPalette, DWORD nFirst, DWORD nCount) {
    CapturedPalettes().push_back({std::vector<uint8_t>(pPalette, pPalette + 768), nFirst, nCount});
}

// The test's clock: every reading moves it on by a step, so the player's
// waits end; a test adds time of its own to make frames late.
struct STestClock {
    static DWORD& Now() {
        static DWORD s_n = 1000;
        return s_n;
    }
    static DWORD& Step() {
        static DWORD s_n = 1;
        return s_n;
    }
    static DWORD& Readings() {
        static DWORD s_n = 0;
        return s_n;
    }
    static DWORD Read() {
        Readings()++;
        DWORD n = Now();
        Now() += Step();
        return n;
    }
};

// A movie written opcode by opcode: the file header, chunks of opcodes, and
// the header of a chunk that never comes.
class CMovieBytes {
public:
    // The signature, its zero included, is the vector's first contents
    // rather than an insert into it empty, which GCC 12, optimising, takes
    // for a copy out of bounds.
    CMovieBytes() : m_aBytes(SIGNATURE, SIGNATURE + sizeof(SIGNATURE)) {
        Word(26);
        Word(0x0100);
        Word(0x1133);
    }
    CMovieBytes& Op(uint8_t nOpcode, uint8_t nVersion, const std::vector<uint8_t>& aData) {
        Put(m_aChunk, static_cast<uint16_t>(aData.size()));
        m_aChunk.push_back(nOpcode);
        m_aChunk.push_back(nVersion);
        m_aChunk.insert(m_aChunk.end(), aData.begin(), aData.end());
        return *this;
    }
    // An opcode whose length field claims more (or less) than it holds.
    CMovieBytes& OpClaiming(uint8_t nOpcode, uint8_t nVersion, uint16_t nClaimed, const std::vector<uint8_t>& aData) {
        Put(m_aChunk, nClaimed);
        m_aChunk.push_back(nOpcode);
        m_aChunk.push_back(nVersion);
        m_aChunk.insert(m_aChunk.end(), aData.begin(), aData.end());
        return *this;
    }
    // Ends the chunk with opcode 1 (unless told not to) and stores it.
    CMovieBytes& Chunk(bool bEndOpcode = true) {
        if (bEndOpcode) Op(1, 0, {});
        Put(m_aBytes, static_cast<uint16_t>(m_aChunk.size()));
        Put(m_aBytes, static_cast<uint16_t>(0));
        m_aBytes.insert(m_aBytes.end(), m_aChunk.begin(), m_aChunk.end());
        m_aChunk.clear();
        return *this;
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> a = m_aBytes;
        a.insert(a.end(), 4, 0);
        return a;
    }
    std::vector<uint8_t>& Raw() { return m_aBytes; }

    static std::vector<uint8_t> Words(std::initializer_list<uint16_t> a) {
        std::vector<uint8_t> aBytes;
        for (uint16_t n : a) Put(aBytes, n);
        return aBytes;
    }
    static void Put(std::vector<uint8_t>& a, uint16_t n) {
        a.push_back(static_cast<uint8_t>(n));
        a.push_back(static_cast<uint8_t>(n >> 8));
    }
    static void Put32(std::vector<uint8_t>& a, uint32_t n) {
        Put(a, static_cast<uint16_t>(n));
        Put(a, static_cast<uint16_t>(n >> 16));
    }

    // Common opcodes.
    CMovieBytes& Timer(uint32_t nRate, uint16_t nSubdivision) {
        std::vector<uint8_t> a;
        Put32(a, nRate);
        Put(a, nSubdivision);
        return Op(2, 0, a);
    }
    CMovieBytes& Video8(uint16_t nBlocksWide, uint16_t nBlocksHigh) {
        return Op(5, 0, Words({nBlocksWide, nBlocksHigh}));
    }
    CMovieBytes& Video16(uint16_t nBlocksWide, uint16_t nBlocksHigh) {
        return Op(5, 2, Words({nBlocksWide, nBlocksHigh, 1, 1}));
    }
    CMovieBytes& Show(uint16_t nFirst = 0, uint16_t nCount = 0) { return Op(7, 0, Words({nFirst, nCount})); }
    CMovieBytes& Sync() { return Op(4, 0, {}); }
    // Opcode 17 over the whole frame with a decoding map and data.
    CMovieBytes& Blocks(uint16_t nBlocksWide, uint16_t nBlocksHigh, const std::vector<uint8_t>& aMap,
                        const std::vector<uint8_t>& aData, uint16_t nFlags = 1) {
        Op(15, 0, aMap);
        std::vector<uint8_t> a = Words({0, 0, 0, 0, nBlocksWide, nBlocksHigh, nFlags});
        a.insert(a.end(), aData.begin(), aData.end());
        return Op(17, 3, a);
    }

private:
    void Word(uint16_t n) { Put(m_aBytes, n); }
    static constexpr char SIGNATURE[] = "Tarnwolde MVE File\x1A";

    std::vector<uint8_t> m_aBytes;
    std::vector<uint8_t> m_aChunk;
};

// The player set up for a test: memory callbacks, capture of frames and
// palettes, the test clock, a 640 x 480 screen with high colour and a 5-5-5
// pixel format (so 16-bit colours come out as they were coded).
class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CapturedFrames().clear();
        CapturedPalettes().clear();
        STestClock::Now() = 1000;
        STestClock::Step() = 1;
        STestClock::Readings() = 0;
        MveSetMemoryCallbacks(MovieTestAlloc, MovieTestFree);
        MveSetReadCallback(ReadMemoryMovie);
        MveSetFrameCallback(CaptureFrame);
        MveSetPaletteCallback(CapturePalette);
        MveSetSoundDevice(nullptr);
        MveSetClock(STestClock::Read);
        MveSetScreen(640, 480, 640, 0, nullptr, 0, 0, nullptr, TRUE);
        MveSetPixelFormat(&Format555());
    }
    void TearDown() override {
        MveEndMovie();
        MveSetSoundDevice(nullptr);
        MveSetClock(nullptr);
    }

    static const DDPIXELFORMAT& Format555() {
        static DDPIXELFORMAT s_f = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0x7C00, 0x3E0, 0x1F, 0};
        return s_f;
    }

    int Prepare(const std::vector<uint8_t>& aBytes) {
        m_cFile.aBytes = aBytes;
        m_cFile.nPosition = 0;
        return MvePrepareMovie(&m_cFile, -1, -1, 0);
    }
    // Steps until the movie ends; the answers in order.
    std::vector<int> StepAll(size_t nLimit = 1000) {
        std::vector<int> a;
        for (size_t i = 0; i < nLimit; i++) {
            int n = MveStepMovie();
            a.push_back(n);
            if (n != MVE_OK) break;
        }
        return a;
    }

    SMemoryMovie m_cFile;
};

// A movie of the sample data's sources, encoded by the builder.
inline bool EncodeSampleMovie(const std::string& sName, SMovieSource& cSource, SMovieResult& cResult) {
    std::ifstream cIn(std::filesystem::path(QV_SOURCE_DIR) / "data" / "movies" / (sName + ".json"));
    nlohmann::json cJson = nlohmann::json::parse(cIn, nullptr, false);
    std::string sError;
    if (cJson.is_discarded() || !CMovieWriter::FromJson(cJson, cSource, sError)) return false;
    return CMovieEncoder::Encode(cSource, cResult, sError);
}
