// The movie decoders on block-coded 640 x 480 frames, 8-bit and 16-bit,
// against memcpy of a frame's bytes measured in the same run (each
// iteration times both).
//
// The frames, coded by the sample data builder's encoder: "scene", bands, a
// building and a dozen shapes moving over them at 15 frames a second (most
// blocks copied or left); "busy", every block of every frame new, half of
// them checkerboards, half 2 x 2 cells of four colours, as much colour-coded
// data as a frame's opcode holds. The block-coded frames of each are decoded
// one after the other, round and round.
//
// Counters: "frames/s" decoded, "ratio" = decode time over memcpy time.
// Goal: at least 10 times the movie's rate in frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BenchRatio.h"
#include "MovieEncoder.h"
#include "MovieWriter.h"
#include "movie/TkMovieDecode.h"

namespace {

// Pictures are described as JSON or computed pixel by pixel, encoded in memory, and the encoded
// bytes cut into decoding maps and block data, so the timed loop touches neither the encoder nor
// the container. Movie builds each mix of depth and content once and keeps it with two picture
// buffers, which later runs of the same benchmark find as the last one left them. BM_MovieBlocks
// replays the frames in coded order, because a frame may copy blocks from the picture before it.
const int WIDTH = 640;
const int HEIGHT = 480;
const int RATE = 15;

struct SCodedFrame {
    std::vector<BYTE> aMap;
    std::vector<BYTE> aData;
    WORD nFlags = 0;
};

// The video state points into aFirst and aSecond, so neither vector may be resized once Movie has
// set the pointers.
struct SBenchMovie {
    std::vector<SCodedFrame> aFrames;
    std::vector<BYTE> aFirst, aSecond;
    SMveVideo cVideo;
    int nDepth = 8;
};

nlohmann::json Color(int nDepth, int nIndex) {
    // An 8-bit colour is a palette index from 16 to 215; a 16-bit one is a red, green, blue
    // triple. Index 40 gives 56, or {72, 40, 216}.
    if (nDepth == 8) return 16 + nIndex % 200;
    return nlohmann::json::array({(nIndex * 53) % 256, (nIndex * 97) % 256, (nIndex * 31) % 256});
}

nlohmann::json MovieSource(int nDepth) {
    nlohmann::json j;
    j["depth"] = nDepth;
    j["width"] = WIDTH;
    j["height"] = HEIGHT;
    j["rate"] = RATE;
    j["frames"] = 16;
    j["gradient"] = {16, 8, 8, 80, 8, 8};
    nlohmann::json aBack = nlohmann::json::array();
    for (int y = 0; y < HEIGHT; y += 16) {
        aBack.push_back({{"shape", "rect"},
                         {"x", 0},
                         {"y", y},
                         {"width", WIDTH},
                         {"height", 16},
                         {"color", Color(nDepth, y / 16)}});
    }
    aBack.push_back(
        {{"shape", "rect"}, {"x", 200}, {"y", 180}, {"width", 240}, {"height", 200}, {"color", Color(nDepth, 40)}});
    aBack.push_back(
        {{"shape", "frame"}, {"x", 200}, {"y", 180}, {"width", 240}, {"height", 200}, {"color", Color(nDepth, 41)}});
    j["background"] = aBack;
    nlohmann::json aSprites = nlohmann::json::array();
    for (int i = 0; i < 12; i++) {
        aSprites.push_back({{"shape", "circle"},
                            {"x", 40 + 50 * i},
                            {"y", 60 + 30 * (i % 5)},
                            {"radius", 10 + 3 * (i % 6)},
                            {"color", Color(nDepth, 60 + i)},
                            {"dx", (i % 7) - 3},
                            {"dy", (i % 5) - 2}});
    }
    aSprites.push_back(
        {{"shape", "line"}, {"x1", 0}, {"y1", 400}, {"x2", 639}, {"y2", 300}, {"color", Color(nDepth, 90)}, {"dy", 2}});
    j["sprites"] = aSprites;
    return j;
}

// Low byte first: the bytes 0x2A, 0x01 read as 0x012A, 298. The caller makes sure that n + 1 is
// inside the array.
WORD Word(const std::vector<uint8_t>& a, size_t n) { return static_cast<WORD>(a[n] | (a[n + 1] << 8)); }

// Frames whose blocks all change, each with colours of its own.
void BusyFrames(int nDepth, SMovieSource& s) {
    s.nDepth = nDepth;
    s.nWidth = WIDTH;
    s.nHeight = HEIGHT;
    s.nRate = RATE;
    s.aPalette.assign(768, 20);
    for (int n = 0; n < 8; n++) {
        std::vector<uint16_t> a(static_cast<size_t>(WIDTH) * HEIGHT);
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                int bx = x / 8, by = y / 8;
                // The base grows by 5 with each frame, so no pixel keeps its value from one frame
                // to the next.
                int nBase = bx * 7 + by * 13 + n * 5;
                // Blocks with an even bx + by alternate two colours pixel by pixel; the others
                // hold four colours in 2 x 2 cells. In frame 0, pixel (10, 3) lies in block (1,
                // 0): the base is 7, k is 2 + 1 = 3, and c is 16.
                int k = (bx + by) % 2 == 0 ? (x + y) % 2 : 2 * ((y / 2) % 2) + (x / 2) % 2;
                int c = nBase + 3 * k;
                // The largest c is 1364, and 1364 * 37 = 50468 does not fit in 15 bits, so the
                // mask wraps it to 17700.
                a[static_cast<size_t>(y) * WIDTH + x] =
                    static_cast<uint16_t>(nDepth == 8 ? c % 256 : ((c * 37) & 0x7FFF));
            }
        }
        s.aFrames.push_back(std::move(a));
    }
}

SBenchMovie& Movie(int nDepth, bool bBusy) {
    static SBenchMovie* s_apMovies[4] = {nullptr, nullptr, nullptr, nullptr};
    // Slots 0 and 1 hold the scenes at 8 and 16 bits, slots 2 and 3 the busy movies.
    SBenchMovie*& p = s_apMovies[(nDepth == 16 ? 1 : 0) + (bBusy ? 2 : 0)];
    if (p != nullptr) return *p;
    p = new SBenchMovie();
    p->nDepth = nDepth;
    SMovieSource cSource;
    SMovieResult cResult;
    std::string sError;
    bool bSource = true;
    if (bBusy) {
        BusyFrames(nDepth, cSource);
    } else {
        bSource = CMovieWriter::FromJson(MovieSource(nDepth), cSource, sError);
    }
    // On failure the movie stays in its slot without frames, and the benchmark reports that
    // instead of timing it. It is not built again.
    if (!bSource || !CMovieEncoder::Encode(cSource, cResult, sError)) {
        fprintf(stderr, "movie: %s\n", sError.c_str());
        return *p;
    }
    // The block-coded frames: each decoding map with the frame data after it.
    const std::vector<uint8_t>& a = cResult.aBytes;
    size_t nAt = 26;
    std::vector<BYTE> aMap;
    // Each chunk has a four-byte head whose first word is the length of its body. The body is a
    // row of opcodes, each again with a four-byte head: length in the first word, opcode in the
    // third byte.
    while (nAt + 4 <= a.size()) {
        size_t nBody = Word(a, nAt);
        size_t nOp = nAt + 4, nEnd = nOp + nBody;
        while (nOp + 4 <= nEnd) {
            size_t nLength = Word(a, nOp);
            BYTE nOpcode = a[nOp + 2];
            const BYTE* pData = a.data() + nOp + 4;
            // The map is kept until the next one replaces it, and each frame takes a copy.
            if (nOpcode == 15) aMap.assign(pData, pData + nLength);
            if (nOpcode == 17) {
                SCodedFrame f;
                f.aMap = aMap;
                // The flags are the word at byte 12 of the opcode's data; the block data begins
                // right after it, at byte 14.
                f.nFlags = Word(a, nOp + 4 + 12);
                f.aData.assign(pData + 14, pData + nLength);
                p->aFrames.push_back(std::move(f));
            }
            nOp += 4 + nLength;
        }
        nAt = nEnd;
    }
    DWORD nPixel = nDepth == 16 ? 2 : 1;
    p->aFirst.assign(static_cast<size_t>(WIDTH) * HEIGHT * nPixel, 0);
    p->aSecond.assign(p->aFirst.size(), 0);
    SMveVideo& v = p->cVideo;
    v.pCurrent = p->aFirst.data();
    v.pPrevious = p->aSecond.data();
    v.nBufferBytes = static_cast<DWORD>(p->aFirst.size());
    v.nWidth = WIDTH;
    v.nHeight = HEIGHT;
    v.nRowBytes = WIDTH * nPixel;
    v.nFields = 1;
    v.b16Bit = nDepth == 16;
    MveBuildRowOffsets(v, v.nRowBytes);
    // The masks describe 16-bit pixels with 5 bits of red, 6 of green and 5 of blue.
    MveBuildColorTables(v, 0xF800, 0x7E0, 0x1F);
    return *p;
}

void BM_MovieBlocks(benchmark::State& state) {
    SBenchMovie& m = Movie(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (m.aFrames.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    SMveVideo& v = m.cVideo;
    std::vector<BYTE> aSource(v.nBufferBytes, 0x5A), aCopy(v.nBufferBytes);
    double fDecode = 0, fCopy = 0;
    size_t n = 0;
    BOOL bAllDecoded = TRUE;
    for (auto _ : state) {
        const SCodedFrame& f = m.aFrames[n++ % m.aFrames.size()];
        auto t0 = std::chrono::steady_clock::now();
        // Only the pointers change places, before decoding, so the picture just finished becomes
        // the previous one and the new one is drawn over the older buffer.
        if (f.nFlags & 1) std::swap(v.pCurrent, v.pPrevious);
        CReader cMap(f.aMap.data(), static_cast<DWORD>(f.aMap.size()));
        CReader cData(f.aData.data(), static_cast<DWORD>(f.aData.size()));
        // The rectangle counts blocks of 8 x 8 pixels: 80 across and 60 down.
        SMveRect r = {0, 0, WIDTH / 8, HEIGHT / 8};
        BOOL bDecoded = v.b16Bit ? MveDecodeBlocks16(v, cMap, cData, r) : MveDecodeBlocks8(v, cMap, cData, r);
        // Makes the compiler finish the decoder's stores before the clock is read; t1 ends the
        // decoding time and starts the copy's.
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(aCopy.data(), aSource.data(), aCopy.size());
        benchmark::DoNotOptimize(aCopy.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        // One failed frame fails the whole run, but only after the loop, so no test for it
        // interrupts the timing.
        bAllDecoded = bAllDecoded && bDecoded;
        fDecode += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!bAllDecoded) {
        state.SkipWithError("a frame did not decode");
        return;
    }
    // The frames drew a picture, not one colour, and the copy copied.
    const BYTE* pFrame = v.pCurrent;
    // pCurrent is the last frame decoded, since the swap comes before decoding. The copy's buffer
    // began as zeros and its source is 0x5A throughout, so equal end bytes show that memcpy ran.
    const bool bPicture = pFrame != nullptr && v.nBufferBytes > 1 &&
                          std::any_of(pFrame + 1, pFrame + v.nBufferBytes, [pFrame](BYTE b) { return b != pFrame[0]; });
    if (!bPicture || aCopy.front() != aSource.front() || aCopy.back() != aSource.back()) {
        state.SkipWithError("the frames decoded to one colour");
        return;
    }
    // Uses the summed decoding time, because the benchmark's own time includes the memcpy: 300
    // frames decoded in 0.5 seconds count as 600 frames/s, against a goal of 150.
    double fFramesPerSecond = fDecode > 0 ? static_cast<double>(state.iterations()) / fDecode : 0;
    state.counters["frames/s"] = fFramesPerSecond;
    RecordGoalAtLeast("movie-decode-" + std::to_string(state.range(0)) + "-bits" + (state.range(1) != 0 ? "-busy" : ""),
                      fFramesPerSecond, 10.0 * RATE, " frames/s");
    state.counters["ratio"] = fCopy > 0 ? fDecode / fCopy : 0;
}

// The pairs arrive as state.range(0), the depth, and state.range(1), busy or not.
BENCHMARK(BM_MovieBlocks)->ArgNames({"bits", "busy"})->Args({8, 0})->Args({16, 0})->Args({8, 1})->Args({16, 1});

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
