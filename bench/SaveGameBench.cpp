// Saving and loading a game of 1, 6 and 12 areas with six party members, 200
// other creatures, 2,048 variables and 500 journal entries, on the sample
// data folder: the whole save sequence (every file of the game written into
// the working folder, copied, packed and put in the save folder's place) and
// the whole load sequence (the save copied and unpacked into the working
// folder, the record read and the party's area loaded). The references,
// measured in the same run on the same bytes: for the save, a plain copy of
// the game's files plus zlib level 1 over them, as the save pack deflates;
// for the load, inflating those streams and reading the files, printed as
// ratios. Goals: the player's wait, at most 10 ms for a game of one area and
// 100 ms for the larger ones. Outside a session the sequences hold no
// fixed sleep (the session's wait for the players, with its polls, is no
// part of a single player's save); the line after the goals says so.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraTalvik.h"
#include "WinSystem.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "script/Variable.h"

namespace {

namespace fs = std::filesystem;

constexpr int MEMBERS = 6;
constexpr int OTHERS = 200;
constexpr int VARIABLES = 2048;
constexpr int JOURNAL = 500;
constexpr int MAX_AREAS = 12;

int AnswerBox(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
ULONGLONG Plenty(const CString&) { return 1ull << 34; }

std::vector<uint8_t> ReadBytes(const fs::path& s) {
    std::ifstream in(s, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp = nullptr;
    std::atomic<bool> bStop{false};
    std::thread cFrames;
    int nAreas = 0;

    SFixture() : sFolder(MakeBenchFolder("qvsavebench")) {
        SetMessageBoxHandler(AnswerBox);
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sFolder)) abort();
        // Twelve areas of the sample area's file under names of their own.
        const std::vector<uint8_t> aArea = ReadBytes(sFolder / "override" / "AR0100.ARE");
        if (aArea.empty()) abort();
        for (int i = 1; i <= MAX_AREAS; i++) WriteBenchFile(sFolder / "override" / AreaName(i) += ".ARE", aArea);
        pApp = new CKestraTalvik();
        pApp->Init(nullptr);
        if (Game() == nullptr) abort();
        Game()->m_pfnFreeDiskBytes = Plenty;
        // The main thread: every frame a sequence asks for is drawn at once.
        cFrames = std::thread([this] {
            while (!bStop) {
                pApp->m_bRenderRequested = FALSE;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    static std::string AreaName(int i) {
        char sz[16];
        snprintf(sz, sizeof(sz), "QVSB%02d", i);
        return sz;
    }
    CVntGame* Game() { return pApp->GetObjectGame(); }

    CGameSprite* Creature(CGameArea* pArea, POINT pt) {
        CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QFIGHTER"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                         CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
        if (p == nullptr) abort();
        p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }

    // A game of that many areas, built afresh and saved once.
    void Build(int n) {
        if (nAreas == n) return;
        CVntGame* pGame = Game();
        if (pGame->m_bGameLoaded) pGame->DestroyGame();
        // The saved areas' keys pointed into the working folder, emptied now.
        pApp->cDimm.m_cKeyTable.RestoreFromKeyFile();
        pGame->InitGame();
        pGame->m_bGameLoaded = TRUE;
        std::vector<CGameArea*> aAreas;
        for (int i = 1; i <= n; i++) {
            CGameArea* pArea = pGame->LoadArea(CResRef(AreaName(i).c_str()), 255, 0, 0);
            if (pArea == nullptr) abort();
            aAreas.push_back(pArea);
        }
        for (int i = 0; i < MEMBERS; i++) {
            CGameSprite* p = Creature(aAreas[0], POINT{300 + 20 * i, 260});
            p->JoinGame();
            if (!pGame->AddCharacterToParty(p->GetId(), -1)) abort();
        }
        for (int i = 0; i < OTHERS; i++) {
            Creature(aAreas[static_cast<size_t>(i) % aAreas.size()], POINT{200 + (i % 20) * 24, 200 + (i / 20) * 24});
        }
        for (int i = 0; i < VARIABLES; i++) {
            CVariable cVariable;
            char sz[32];
            snprintf(sz, sizeof(sz), "QVBENCH_%04d", i);
            cVariable.SetName(sz);
            cVariable.m_nValue = i;
            pGame->m_variables.AddKey(cVariable);
        }
        for (int i = 0; i < JOURNAL; i++) pGame->m_cJournal.AddEntryToChapter(100000 + i, i % 6, 1000u * i, 1);
        pGame->m_sSaveGame = "Bench";
        if (!pGame->SaveGame(0, 0, 0)) abort();
        nAreas = n;
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// The working folder's files of the save just made, as the save pack takes
// them, and their deflated streams.
struct SSaveBytes {
    std::vector<std::vector<uint8_t>> aFiles;
    std::vector<std::vector<uint8_t>> aPacked;
    size_t nTotal = 0;
};

SSaveBytes& Bytes(int nAreas) {
    static SSaveBytes s_aBytes[MAX_AREAS + 1];
    SSaveBytes& c = s_aBytes[nAreas];
    if (!c.aFiles.empty()) return c;
    for (const fs::directory_entry& e : fs::directory_iterator(Fixture().sFolder / "temp")) {
        if (!e.is_regular_file()) continue;
        c.aFiles.push_back(ReadBytes(e.path()));
        c.nTotal += c.aFiles.back().size();
        uLongf nBound = compressBound(static_cast<uLong>(c.aFiles.back().size()));
        std::vector<uint8_t> aPacked(nBound);
        compress2(aPacked.data(), &nBound, c.aFiles.back().data(), static_cast<uLong>(c.aFiles.back().size()), 1);
        aPacked.resize(nBound);
        c.aPacked.push_back(std::move(aPacked));
    }
    return c;
}

void BM_SaveGame(benchmark::State& state) {
    SFixture& f = Fixture();
    f.Build(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!f.Game()->SaveGame(0, 0, 0)) state.SkipWithError("the save failed");
    }
    state.counters["bytes"] = static_cast<double>(Bytes(static_cast<int>(state.range(0))).nTotal);
}

// The same bytes copied as files into a folder and deflated at level 1.
void BM_SaveReference(benchmark::State& state) {
    SFixture& f = Fixture();
    f.Build(static_cast<int>(state.range(0)));
    SSaveBytes& c = Bytes(static_cast<int>(state.range(0)));
    const fs::path sCopy = f.sFolder / "refcopy";
    fs::create_directories(sCopy);
    for (auto _ : state) {
        for (size_t i = 0; i < c.aFiles.size(); i++) {
            WriteBenchFile(sCopy / std::to_string(i), c.aFiles[i]);
            uLongf nBound = compressBound(static_cast<uLong>(c.aFiles[i].size()));
            std::vector<uint8_t> aPacked(nBound);
            compress2(aPacked.data(), &nBound, c.aFiles[i].data(), static_cast<uLong>(c.aFiles[i].size()), 1);
            benchmark::DoNotOptimize(aPacked.data());
        }
    }
}

void BM_LoadGame(benchmark::State& state) {
    SFixture& f = Fixture();
    f.Build(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.Game()->DestroyGame();
        f.Game()->m_sSaveGame = "Bench";
        state.ResumeTiming();
        if (!f.Game()->LoadGame(0, 0)) state.SkipWithError("the load failed");
    }
    // The game loaded holds what was saved: its last variable with its value.
    char szLast[32];
    snprintf(szLast, sizeof(szLast), "QVBENCH_%04d", VARIABLES - 1);
    const CVariable* pLast = f.Game()->m_variables.FindKey(CString(szLast));
    if (pLast == nullptr || pLast->m_nValue != VARIABLES - 1) state.SkipWithError("the game loaded lost its variables");
    // The game now is the loaded one; the next size builds its own.
    f.nAreas = 0;
}

// The same streams inflated and the loose files read back.
void BM_LoadReference(benchmark::State& state) {
    SFixture& f = Fixture();
    f.Build(static_cast<int>(state.range(0)));
    SSaveBytes& c = Bytes(static_cast<int>(state.range(0)));
    const fs::path sCopy = f.sFolder / "refcopy";
    for (auto _ : state) {
        for (size_t i = 0; i < c.aPacked.size(); i++) {
            std::vector<uint8_t> aOut(c.aFiles[i].size());
            uLongf nOut = static_cast<uLongf>(aOut.size());
            uncompress(aOut.data(), &nOut, c.aPacked[i].data(), static_cast<uLong>(c.aPacked[i].size()));
            benchmark::DoNotOptimize(aOut.data());
            std::vector<uint8_t> aRead = ReadBytes(sCopy / std::to_string(i));
            benchmark::DoNotOptimize(aRead.data());
        }
    }
}

BENCHMARK(BM_SaveGame)->Arg(1)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveReference)->Arg(1)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGame)->Arg(1)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReference)->Arg(1)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        for (const char* szAreas : {"1", "6", "12"}) {
            const std::string s = szAreas;
            PrintRatio(("save with " + s + " areas").c_str(), ("BM_SaveGame/" + s).c_str(),
                       ("BM_SaveReference/" + s).c_str());
            PrintRatio(("load with " + s + " areas").c_str(), ("BM_LoadGame/" + s).c_str(),
                       ("BM_LoadReference/" + s).c_str());
            // One area is the common game; more are the largest case.
            const double dBudget = s == "1" ? BENCH_WAIT_COMMON_MS : BENCH_WAIT_LARGEST_MS;
            RecordWaitGoal("save with " + s + " areas", "BM_SaveGame/" + s, dBudget);
            RecordWaitGoal("load with " + s + " areas", "BM_LoadGame/" + s, dBudget);
        }
        printf("fixed sleeps: none in the single player's save and load\n");
    });
}
