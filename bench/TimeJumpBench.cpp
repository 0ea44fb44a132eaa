// A jump of game time of more than eight hours (a rest, a long journey) over
// every creature of the large sample area (AR1000, written by the sample data
// builder's writers from data/): each creature is brought forward over the
// skipped time at once, its timers, expiry, intoxication, timed effects,
// morale, facing, sequence, actions and presence by the hour, then its
// return home, healing and spells. The reference is one rebuild of the same
// creatures' derived statistics from their base statistics, as every effect
// pass makes it (the rebuild RulesBench times). Goal: the jump within 10
// times the rebuild, so that a rest costs no more than a few effect passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "AreaWriter.h"
#include "BenchLoadArea.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "BitmapWriter.h"
#include "CreatureWriter.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "MosaicWriter.h"
#include "TileLayoutWriter.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "res/TkDimm.h"

namespace {

namespace fs = std::filesystem;

// More than eight game hours.
constexpr DWORD JUMP_TICKS = 8 * 4500 + 4500;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    std::vector<CGameSprite*> aCreatures;

    SFixture()
        : sFolder(MakeBenchFolder("qvjumpbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()), pArea(nullptr) {
        pApp->m_pObjectGame = pGame;
        WriteLargeSampleArea(sFolder);
        UseBenchFolder(*pApp, sFolder);
        pArea = LoadBenchArea(pGame, "AR1000");
        for (BYTE n = 0; n < CGameArea::NUM_LISTS; n++) {
            for (POSITION pos = pArea->m_lVertSortAdd[n].GetHeadPosition(); pos != nullptr;) {
                const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pArea->m_lVertSortAdd[n].GetNext(pos)));
                CGameObject* pObject = nullptr;
                if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                    CGameObjectArray::SUCCESS) {
                    continue;
                }
                if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                    aCreatures.push_back(static_cast<CGameSprite*>(pObject));
                }
            }
        }
        if (aCreatures.empty()) abort();
        pGame->m_worldTime.m_gameTime = 4 * CTimerWorld::TICKS_PER_DAY;
    }
    // What a jump posted for other machines and for later passes.
    void DropMessages() {
        CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_TimeJumpOverLargeAreasCreatures(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        for (CGameSprite* p : f.aCreatures) {
            if (!p->CompressTime(JUMP_TICKS)) abort();
        }
        state.PauseTiming();
        f.DropMessages();
        state.ResumeTiming();
    }
    state.counters["creatures"] = static_cast<double>(f.aCreatures.size());
    // Each jump that fails aborts: what is left is a crowd of nobody.
    if (f.aCreatures.empty()) state.SkipWithError("there were no creatures to jump");
}
BENCHMARK(BM_TimeJumpOverLargeAreasCreatures)->Unit(benchmark::kMicrosecond);

void BM_ReferenceRebuildLargeAreasCreatures(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        for (CGameSprite* p : f.aCreatures) p->m_derivedStats.Reload(p, p->m_baseStats, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["creatures"] = static_cast<double>(f.aCreatures.size());
}
BENCHMARK(BM_ReferenceRebuildLargeAreasCreatures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("time-jump-of-large-areas-creatures-against-one-rebuild", "BM_TimeJumpOverLargeAreasCreatures",
                        "BM_ReferenceRebuildLargeAreasCreatures", 10);
        std::error_code ec;
        fs::remove_all(Fixture().sFolder, ec);
    });
}
