// Decoding the game's compressed music, and one service of the music ring
// whose block holds a section change, each against a reference measured in
// the same run.
//
// The music: 10 s of chords at 22050 Hz stereo (44,100 values a second),
// coded by the sample data builder's encoder with 0, 3 and 7 transform
// levels. Each iteration decodes it whole from memory, 4096 bytes a read
// as the stream table asks; the reference copies the same decoded bytes
// (memcpy). Counters: "real time x" = seconds of music decoded per second
// (goal: at least 200), "ratio" = decoding time over copying time.
//
// The service: the music manager plays a song whose first section ends
// half way into the block that the first refill writes, so that one 25 ms
// service of the sound thread decodes the rest of the section, opens the
// next section file (preload block and decoder) and decodes on into it.
// Each iteration starts the song afresh and moves the cursor into the ring's
// second block untimed, then times that one service. The reference decodes
// one block of the same stream with no library around it. Counters: "ms per
// service" (goal: under 1), "ratio" = service time over the plain decode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AcmEncoder.h"
#include "BenchRatio.h"
#include "SongWriter.h"
#include "WinSound.h"
#include "sound/TkAcm.h"
#include "sound/TkMusic.h"
#include "sound/TkSoundLib.h"
#include "sound/TkSoundStream.h"

namespace {

const int RATE = 22050;
const double SECONDS = 10.0;
const int READ_BYTES = 4096;
const int BLOCK_BYTES = 32768;

std::vector<int16_t> Chords(double dSeconds) {
    const double dPi = 3.14159265358979323846;
    const double aRoots[] = {220.0, 174.6, 261.6, 196.0};
    std::vector<int16_t> a;
    const size_t nFrames = static_cast<size_t>(dSeconds * RATE);
    for (size_t f = 0; f < nFrames; f++) {
        double t = static_cast<double>(f) / RATE;
        double dRoot = aRoots[(f / (RATE / 2)) % 4];
        double dEnvelope = std::min(1.0, static_cast<double>(f % (RATE / 2)) / 220.0);
        for (int c = 0; c < 2; c++) {
            double v = std::sin(2 * dPi * dRoot * t) + 0.8 * std::sin(2 * dPi * dRoot * 1.25 * t + c) +
                       0.6 * std::sin(2 * dPi * dRoot * 1.5 * t);
            a.push_back(static_cast<int16_t>(std::lround(2500.0 * dEnvelope * v)));
        }
    }
    return a;
}

SAcmOptions Coding(int nLevels) {
    SAcmOptions c;
    c.nLevels = nLevels;
    c.nRows = nLevels == 0 ? 256 : (nLevels == 3 ? 128 : 16);
    c.nStep = nLevels == 0 ? 1 : 12;
    return c;
}

struct SMemory {
    const std::vector<uint8_t>* pBytes;
    size_t nPosition;
};

int ReadMemory(void* pUser, void* pBuffer, int nCount) {
    SMemory* p = static_cast<SMemory*>(pUser);
    size_t n = std::min(static_cast<size_t>(nCount), p->pBytes->size() - p->nPosition);
    memcpy(pBuffer, p->pBytes->data() + p->nPosition, n);
    p->nPosition += n;
    return static_cast<int>(n);
}

void BM_DecodeMusic(benchmark::State& state) {
    const std::vector<int16_t> aMusic = Chords(SECONDS);
    const std::vector<uint8_t> aStream = CAcmEncoder::Encode(aMusic, 2, RATE, Coding(static_cast<int>(state.range(0))));
    const size_t nBytes = aMusic.size() * 2;
    std::vector<uint8_t> aOut(nBytes);
    std::vector<uint8_t> aCopy(nBytes);
    double fDecode = 0;
    double fCopy = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SMemory cMemory = {&aStream, 0};
        int n = 0;
        AcmDecoder* pDecoder = acmOpen(ReadMemory, &cMemory, &n, &n, &n);
        size_t nDone = 0;
        while (pDecoder != nullptr && nDone < nBytes) {
            int nGot =
                acmRead(pDecoder, aOut.data() + nDone, static_cast<int>(std::min<size_t>(READ_BYTES, nBytes - nDone)));
            if (nGot <= 0) break;
            nDone += static_cast<size_t>(nGot);
        }
        acmClose(pDecoder);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(aOut.data());
        for (size_t i = 0; i < nBytes; i += READ_BYTES) {
            memcpy(aCopy.data() + i, aOut.data() + i, std::min<size_t>(READ_BYTES, nBytes - i));
        }
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(aCopy.data());
        benchmark::ClobberMemory();
        fDecode += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
        if (nDone != nBytes) {
            state.SkipWithError("the stream did not decode whole");
            return;
        }
    }
    // The chords are never silent: a decode of only zeros decoded nothing.
    const bool bSound = std::any_of(aOut.begin(), aOut.end(), [](uint8_t n) { return n != 0; });
    if (!bSound) {
        state.SkipWithError("the stream decoded to silence");
        return;
    }
    const double fRuns = static_cast<double>(state.iterations());
    const double fRealTime = fDecode > 0 ? SECONDS * fRuns / fDecode : 0;
    state.counters["real time x"] = fRealTime;
    RecordGoalAtLeast("acm-decode-levels-" + std::to_string(state.range(0)), fRealTime, 200, " x real time");
    state.counters["ratio"] = fCopy > 0 ? fDecode / fCopy : 0;
    state.counters["coded bytes"] = static_cast<double>(aStream.size());
}
BENCHMARK(BM_DecodeMusic)->Arg(0)->Arg(3)->Arg(7)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- The music ring's service ----

// The song and its section files, as files in memory.
struct SFile {
    const std::vector<uint8_t>* pBytes;
    size_t nPosition;
};
std::vector<uint8_t> g_aSongFile;
std::vector<uint8_t> g_aSectionA;
std::vector<uint8_t> g_aSectionB;

bool EndsWith(const std::string& s, const char* szEnd) {
    size_t n = strlen(szEnd);
    return s.size() >= n && s.compare(s.size() - n, n, szEnd) == 0;
}

STREAMFILE Open(const char* pszName, const char*) {
    std::string s = pszName;
    const std::vector<uint8_t>* p = EndsWith(s, ".MUS")    ? &g_aSongFile
                                    : EndsWith(s, "A.acm") ? &g_aSectionA
                                    : EndsWith(s, "B.acm") ? &g_aSectionB
                                                           : nullptr;
    return p != nullptr ? new SFile{p, 0} : nullptr;
}
size_t Read(void* pBuffer, size_t nSize, size_t nCount, STREAMFILE pFile) {
    SFile* p = static_cast<SFile*>(pFile);
    size_t n = std::min(nSize * nCount, p->pBytes->size() - p->nPosition);
    memcpy(pBuffer, p->pBytes->data() + p->nPosition, n);
    p->nPosition += n;
    return n;
}
char* Gets(char* pBuffer, int nSize, STREAMFILE pFile) {
    SFile* p = static_cast<SFile*>(pFile);
    int n = 0;
    while (n < nSize - 1 && p->nPosition < p->pBytes->size()) {
        char c = static_cast<char>((*p->pBytes)[p->nPosition++]);
        pBuffer[n++] = c;
        if (c == '\n') break;
    }
    pBuffer[n] = 0;
    return pBuffer;
}
int Seek(STREAMFILE pFile, long nOffset, int) {
    static_cast<SFile*>(pFile)->nPosition = static_cast<size_t>(nOffset);
    return 0;
}
int Close(STREAMFILE pFile) {
    delete static_cast<SFile*>(pFile);
    return 0;
}
BOOL Compressed(char*) { return TRUE; }

void BM_ServiceWithASectionChange(benchmark::State& state) {
    // Section A ends 16384 bytes into the ring's first refilled block: the
    // primed ring holds 8 blocks of 32768 bytes.
    const double dSecondsA = (8.5 * BLOCK_BYTES / 4.0) / RATE;
    const SAcmOptions cCoding = Coding(7);
    const std::vector<int16_t> aA = Chords(dSecondsA);
    const std::vector<int16_t> aB = Chords(4.0);
    g_aSectionA = CSongWriter::SectionFile(aA, 2, RATE, cCoding, 4096);
    g_aSectionB = CSongWriter::SectionFile(aB, 2, RATE, cCoding, 4096);
    const std::string sSong = "BENCH\n2\nA\nB\n";
    g_aSongFile.assign(sSong.begin(), sSong.end());

    DirectSoundUseDevicesWithoutOutput(TRUE);
    IDirectSound* pDevice = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &pDevice, nullptr))) {
        state.SkipWithError("no sound device");
        return;
    }
    pDevice->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE);
    soundInit(nullptr, pDevice, 16, 8192, RATE);
    musicInit(Compressed);
    musicSetFileHooks(Open, Read, Gets, Seek, Close);
    musicSetFolder("music", "acm");
    const char* aNames[] = {"music/BENCH.MUS"};
    musicLoadSongs(aNames, 1);

    // The reference: one block of section B's stream decoded alone.
    const std::vector<uint8_t> aStreamB = CAcmEncoder::Encode(aB, 2, RATE, cCoding);
    std::vector<uint8_t> aBlock(BLOCK_BYTES);
    std::vector<SHORT> aOut(2 * 8192);
    double fService = 0;
    double fReference = 0;
    for (auto _ : state) {
        state.PauseTiming();
        musicPlayAt(0, 0, -1);
        DirectSoundRender(pDevice, aOut.data(), 8192);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        soundServiceAll();
        auto t1 = std::chrono::steady_clock::now();
        SMemory cMemory = {&aStreamB, 0};
        int n = 0;
        AcmDecoder* pDecoder = acmOpen(ReadMemory, &cMemory, &n, &n, &n);
        for (int nDone = 0; nDone < BLOCK_BYTES;)
            nDone += std::max(1, acmRead(pDecoder, aBlock.data() + nDone, BLOCK_BYTES - nDone));
        acmClose(pDecoder);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(aBlock.data());
        fService += std::chrono::duration<double>(t1 - t0).count();
        fReference += std::chrono::duration<double>(t2 - t1).count();
        if (musicCurrentSection() != 1) {
            state.SkipWithError("the service did not reach the second section");
            break;
        }
    }
    musicShutdown();
    soundShutdown();
    pDevice->Release();
    DirectSoundUseDevicesWithoutOutput(FALSE);
    const double fRuns = static_cast<double>(state.iterations());
    const double fMs = fRuns > 0 ? fService * 1000 / fRuns : 0;
    state.counters["ms per service"] = fMs;
    if (fRuns > 0) RecordGoal("music-service-with-section-change", fMs, 1, " ms");
    state.counters["ratio"] = fReference > 0 ? fService / fReference : 0;
}
BENCHMARK(BM_ServiceWithASectionChange)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
