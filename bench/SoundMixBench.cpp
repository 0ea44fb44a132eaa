// The sound output's mixing step with the game's load, against a plain summing
// loop of the same voices measured in the same run (each iteration times
// both).
//
// The load: twelve voices, as many as the mixer allows (mono and stereo, 8
// and 16 bits, at 11025, 22050 and 44100 Hz, with volumes and pans), and the
// music's ring buffer (stereo, 16 bits, 22050 Hz, 16 blocks of 8192 bytes),
// all looping. Every step the voices' frequencies change, as pitch variance
// does at each start. One step mixes 512 frames at 22050 Hz: what the output
// asks for every 23 ms. The reference adds the same voices' samples frame by
// frame, with no resampling, gain or pan, and clips them to 16 bits.
//
// Counters: "ratio" = mixing time over reference time (goal: within 4), "ns
// per frame" and "reference ns per frame" the mean times of one output
// frame, "period %" the share of the output's 23 ms that one step takes
// (goal: under 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "WinSound.h"

namespace {

const DWORD OUTPUT_RATE = 22050;
const DWORD STEP_FRAMES = 512;

struct SVoiceSpec {
    WORD nChannels;
    WORD nBits;
    DWORD nRate;
    LONG nVolume;
    LONG nPan;
};

// The game's voices: interface clicks, footsteps, spells, ambients.
const SVoiceSpec VOICES[12] = {
    {1, 16, 22050, 0, 0},       {1, 16, 22050, -300, -2000}, {1, 16, 22050, -600, 2500},  {2, 16, 22050, -150, 0},
    {1, 8, 11025, -900, 4000},  {1, 8, 22050, -1200, -4000}, {1, 16, 11025, -450, 1000},  {2, 16, 44100, -750, 0},
    {1, 16, 44100, -300, -500}, {2, 8, 22050, -1500, 0},     {1, 16, 22050, -2000, 5000}, {1, 8, 11025, -100, -1000},
};

template <int BITS>
inline int32_t Sample(const BYTE* p, DWORD i) {
    if (BITS == 8) return (static_cast<int32_t>(p[i]) - 128) * 256;
    int16_t n;
    memcpy(&n, p + 2 * static_cast<size_t>(i), 2);
    return n;
}

template <int BITS, int CHANNELS>
void AddRun(const BYTE* pData, int32_t* pSum, DWORD nFrames) {
    for (DWORD k = 0; k < nFrames; k++) {
        pSum[2 * k] += Sample<BITS>(pData, CHANNELS * k);
        pSum[2 * k + 1] += Sample<BITS>(pData, CHANNELS * k + CHANNELS - 1);
    }
}

struct SSource {
    IDirectSoundBuffer* pBuffer = nullptr;
    WAVEFORMATEX cFormat = {};
    std::vector<BYTE> aData;
    DWORD nFrames = 0;
};

class CMixLoad {
public:
    CMixLoad() {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        if (FAILED(DirectSoundCreate(nullptr, &m_pDS, nullptr))) return;
        m_pDS->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE);
        for (const SVoiceSpec& v : VOICES) Add(v.nChannels, v.nBits, v.nRate, v.nRate / 2, v.nVolume, v.nPan);
        // The music ring.
        Add(2, 16, 22050, 16 * 8192 / 4, -500, 0);
    }
    ~CMixLoad() {
        for (SSource& s : m_aSources) s.pBuffer->Release();
        if (m_pDS != nullptr) m_pDS->Release();
    }
    bool IsReady() const { return m_pDS != nullptr && m_aSources.size() == 13; }

    // One output step, as the output thread pulls it.
    void Mix(SHORT* pOut) {
        // Frequency changes on four voices each step.
        for (int i = 0; i < 4; i++) {
            SSource& s = m_aSources[static_cast<size_t>((m_nStep * 4 + i) % 12)];
            DWORD nBase = s.cFormat.nSamplesPerSec;
            s.pBuffer->SetFrequency(nBase - nBase / 5 + (m_nStep * 997 + static_cast<DWORD>(i) * 331) % (nBase / 2));
        }
        m_nStep++;
        DirectSoundRender(m_pDS, pOut, STEP_FRAMES);
    }

    // The reference: the same voices' samples added as they stand, in runs
    // up to each buffer's end, one loop per sample layout.
    void Sum(SHORT* pOut) {
        m_aSum.assign(2 * STEP_FRAMES, 0);
        for (SSource& s : m_aSources) {
            DWORD nFrame = m_nSumFrame % s.nFrames;
            DWORD nDone = 0;
            while (nDone < STEP_FRAMES) {
                DWORD nRun = std::min(STEP_FRAMES - nDone, s.nFrames - nFrame);
                int32_t* pSum = m_aSum.data() + 2 * nDone;
                const BYTE* pData = s.aData.data() + static_cast<size_t>(nFrame) * s.cFormat.nBlockAlign;
                if (s.cFormat.wBitsPerSample == 8) {
                    if (s.cFormat.nChannels == 1) {
                        AddRun<8, 1>(pData, pSum, nRun);
                    } else {
                        AddRun<8, 2>(pData, pSum, nRun);
                    }
                } else if (s.cFormat.nChannels == 1) {
                    AddRun<16, 1>(pData, pSum, nRun);
                } else {
                    AddRun<16, 2>(pData, pSum, nRun);
                }
                nDone += nRun;
                nFrame = (nFrame + nRun) % s.nFrames;
            }
        }
        for (DWORD i = 0; i < 2 * STEP_FRAMES; i++) {
            pOut[i] = static_cast<SHORT>(std::max<int32_t>(-32768, std::min<int32_t>(32767, m_aSum[i])));
        }
        m_nSumFrame += STEP_FRAMES;
    }

private:
    void Add(WORD nChannels, WORD nBits, DWORD nRate, DWORD nFrames, LONG nVolume, LONG nPan) {
        SSource s;
        s.cFormat = {WAVE_FORMAT_PCM, nChannels, nRate, 0, static_cast<WORD>(nChannels * nBits / 8), nBits, 0};
        s.cFormat.nAvgBytesPerSec = nRate * s.cFormat.nBlockAlign;
        s.nFrames = nFrames;
        s.aData.resize(static_cast<size_t>(nFrames) * s.cFormat.nBlockAlign);
        uint32_t nSeed = nRate + nFrames;
        for (BYTE& b : s.aData) {
            nSeed = nSeed * 214013u + 2531011u;
            b = static_cast<BYTE>(nSeed >> 16);
        }
        DSBUFFERDESC d = {sizeof(DSBUFFERDESC), DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
                          static_cast<DWORD>(s.aData.size()), 0, &s.cFormat};
        if (FAILED(m_pDS->CreateSoundBuffer(&d, &s.pBuffer, nullptr))) return;
        void* p1 = nullptr;
        DWORD n1 = 0;
        if (SUCCEEDED(s.pBuffer->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
            memcpy(p1, s.aData.data(), n1);
            s.pBuffer->Unlock(p1, n1, nullptr, 0);
        }
        s.pBuffer->SetVolume(nVolume);
        s.pBuffer->SetPan(nPan);
        s.pBuffer->Play(0, 0, DSBPLAY_LOOPING);
        m_aSources.push_back(s);
    }

    IDirectSound* m_pDS = nullptr;
    std::vector<SSource> m_aSources;
    std::vector<int32_t> m_aSum;
    DWORD m_nStep = 0;
    DWORD m_nSumFrame = 0;
};

void BM_MixTwelveVoicesAndMusic(benchmark::State& state) {
    CMixLoad cLoad;
    if (!cLoad.IsReady()) {
        state.SkipWithError("the voices could not be made");
        return;
    }
    std::vector<SHORT> aOut(2 * STEP_FRAMES);
    double fMix = 0;
    double fSum = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        cLoad.Mix(aOut.data());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(aOut.data());
        cLoad.Sum(aOut.data());
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(aOut.data());
        benchmark::ClobberMemory();
        fMix += std::chrono::duration<double>(t1 - t0).count();
        fSum += std::chrono::duration<double>(t2 - t1).count();
    }
    // One step more, untimed: twelve voices and music mix to some sound.
    std::vector<SHORT> aMixed(aOut.size(), 0);
    cLoad.Mix(aMixed.data());
    if (std::all_of(aMixed.begin(), aMixed.end(), [](SHORT n) { return n == 0; })) {
        state.SkipWithError("the mix was silent");
        return;
    }
    const double fSteps = static_cast<double>(state.iterations());
    const double fFrames = fSteps * STEP_FRAMES;
    const double fPeriod = static_cast<double>(STEP_FRAMES) / OUTPUT_RATE;
    state.counters["ratio"] = fSum > 0 ? fMix / fSum : 0;
    if (fSum > 0) RecordGoal("sound-mix-against-reference", fMix / fSum, 4, " times");
    if (fSteps > 0) RecordGoal("sound-mix-step", fMix / fSteps / fPeriod * 100, 5, " % of the period");
    state.counters["ns per frame"] = fFrames > 0 ? fMix * 1e9 / fFrames : 0;
    state.counters["reference ns per frame"] = fFrames > 0 ? fSum * 1e9 / fFrames : 0;
    state.counters["period %"] = fSteps > 0 ? fMix / fSteps / fPeriod * 100 : 0;
}
BENCHMARK(BM_MixTwelveVoicesAndMusic)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
