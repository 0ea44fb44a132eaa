// Listing a portraits folder of 2,000 pictures as the portrait pop-ups do
// (the names kept, cut at their first dot, checked and sorted), against
// walking the same folder's entries alone. Goal: within 2 times the walk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "KestraTalvik.h"
#include "WinFiles.h"
#include "game/VntGame.h"

namespace {

namespace fs = std::filesystem;

// Both timings share one fixture, built on the first call to Fixture() and so before either timed
// loop starts. It fills a portraits folder with small files and points the game at it. One
// benchmark then asks the game for its portrait list, the other enumerates the same path directly,
// and main compares the two times by benchmark name.
constexpr int PICTURES = 2000;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;

    SFixture() : sFolder(MakeBenchFolder("qvportraitbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        fs::create_directories(sFolder / "portraits");
        // Written out of order, so that the listing has sorting to do.
        for (int i = 0; i < PICTURES; i++) {
            char sz[32];
            // 7919 and 2000 share no factor, so the remainders run through 0 to 1999 without a
            // repeat: i = 0, 1, 2 gives P00000L, P01919L, P01838L. A repeated name would overwrite
            // a file and leave fewer than PICTURES.
            snprintf(sz, sizeof(sz), "P%05dL.BMP", (i * 7919) % PICTURES);
            WriteBenchFile(sFolder / "portraits" / sz, std::vector<uint8_t>(16, 0));
        }
        UseBenchFolder(*pApp, sFolder);
        // The closing slash matters: the reference walk appends its *.* pattern straight to this
        // string.
        pGame->m_sPortraitsDir = CString((sFolder / "portraits").string().c_str()) + "/";
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_PortraitListOf2000Pictures(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        // The list is owned here and freed within each pass, so its release is timed too.
        std::unique_ptr<CStringList> p(f.pGame->GetPortraitList());
        if (p->GetCount() != PICTURES) state.SkipWithError("the listing lost pictures");
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_PortraitListOf2000Pictures)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFolderWalkOf2000Pictures(benchmark::State& state) {
    SFixture& f = Fixture();
    const CString sPattern = f.pGame->m_sPortraitsDir + "*.*";
    int n = 0;
    for (auto _ : state) {
        // Restarted each pass, so the check after the loop sees one walk's count, or 0 if the
        // folder could not be opened.
        n = 0;
        WIN32_FIND_DATAA cFound;
        HANDLE h = FindFirstFileA(sPattern, &cFound);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                n++;
            } while (FindNextFileA(h, &cFound));
            FindClose(h);
        }
        benchmark::DoNotOptimize(n);
    }
    // A lower bound only, as a *.* walk can also count the . and .. entries.
    if (n < PICTURES) state.SkipWithError("the walk did not find every picture");
}
BENCHMARK(BM_ReferenceFolderWalkOf2000Pictures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("portrait-list-against-the-folder-walk", "BM_PortraitListOf2000Pictures",
                        "BM_ReferenceFolderWalkOf2000Pictures", 2);
    });
}
