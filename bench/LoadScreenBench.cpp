// Opening the load screen over 200 saved games, each with its game record,
// its screen picture and six portraits: the slot list built as the screen
// builds it on opening (every folder listed, its record's header and its
// seven pictures read and parsed). The reference, in the same run: reading
// the same files whole, nothing parsed. Goal: within 1.5 times. The program
// runs without a display, so the frame's drawing of the four visible slots
// is not in the measured time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "BitmapWriter.h"
#include "Builder.h"
#include "GameRecordWriter.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "screens/VntScreenLoad.h"

namespace {

namespace fs = std::filesystem;

constexpr int SAVES = 200;

std::vector<uint8_t> Picture(int nWidth, int nHeight, uint32_t rgb) {
    SBitmapSource cBitmap;
    cBitmap.nWidth = nWidth;
    cBitmap.nHeight = nHeight;
    cBitmap.nBits = 24;
    cBitmap.aPixels.assign(static_cast<size_t>(nWidth * nHeight), rgb);
    return CBitmapWriter::WriteBitmap(cBitmap);
}

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp = nullptr;
    std::vector<fs::path> aFiles;

    SFixture() : sFolder(MakeBenchFolder("qvloadbench")) {
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sFolder)) abort();
        pApp = new CKestraTalvik();
        pApp->Init(nullptr);
        if (pApp->GetObjectGame() == nullptr) abort();
        std::vector<uint8_t> aRecord;
        std::string sError;
        nlohmann::json aVariables = nlohmann::json::array();
        for (int i = 0; i < 64; i++) aVariables.push_back({{"name", "QVBENCH_" + std::to_string(i)}, {"value", i}});
        aVariables.push_back({{"name", "CHAPTER"}, {"value", 2}});
        if (!CGameRecordWriter::GameRecordFromJson({{"time", 7200}, {"variables", aVariables}}, aRecord, sError)) {
            abort();
        }
        // Pictures of the sizes a game keeps: a screen picture, portraits.
        const std::vector<uint8_t> aShot = Picture(160, 120, 0x305070);
        const std::vector<uint8_t> aPortrait = Picture(38, 60, 0x706050);
        const fs::path sSaves = sFolder / "save";
        for (int i = 0; i < SAVES; i++) {
            char sz[32];
            snprintf(sz, sizeof(sz), "%09d-Bench %d", 3 + i, i);
            const fs::path sSave = sSaves / sz;
            fs::create_directories(sSave);
            Write(sSave / "QUORVEL.GAM", aRecord);
            Write(sSave / "QUORVEL.BMP", aShot);
            for (int m = 0; m < 6; m++) Write(sSave / ("PORTRT" + std::to_string(m) + ".BMP"), aPortrait);
        }
    }
    void Write(const fs::path& sPath, const std::vector<uint8_t>& a) {
        WriteBenchFile(sPath, a);
        aFiles.push_back(sPath);
    }
    CScreenLoad* Load() const { return static_cast<CScreenLoad*>(pApp->GetScreen(KESTRA_SCREEN_LOAD)); }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_OpenLoadScreen(benchmark::State& state) {
    SFixture& f = Fixture();
    CScreenLoad* pLoad = f.Load();
    for (auto _ : state) {
        pLoad->StartLoad(2);
        if (pLoad->m_nNumGameSlots != SAVES) state.SkipWithError("the saves are not all listed");
        benchmark::DoNotOptimize(pLoad->m_nTopGameSlot);
    }
    pLoad->FreeGameSlots();
}
BENCHMARK(BM_OpenLoadScreen)->Unit(benchmark::kMillisecond);

void BM_ReferenceReadFiles(benchmark::State& state) {
    SFixture& f = Fixture();
    size_t nBytes = 0;
    for (auto _ : state) {
        for (const fs::path& s : f.aFiles) {
            std::ifstream in(s, std::ios::binary | std::ios::ate);
            std::vector<char> a(static_cast<size_t>(in.tellg()));
            in.seekg(0);
            in.read(a.data(), static_cast<std::streamsize>(a.size()));
            nBytes += static_cast<size_t>(in.gcount());
        }
        benchmark::DoNotOptimize(nBytes);
    }
    if (nBytes == 0 && state.iterations() > 0) state.SkipWithError("no save's files were read");
}
BENCHMARK(BM_ReferenceReadFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("load-screen-open-against-reading-the-saves", "BM_OpenLoadScreen", "BM_ReferenceReadFiles",
                        1.5);
    });
}
