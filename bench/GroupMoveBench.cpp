// A move order of the selection group in the sample area AR0100: 6 and 12
// members, each given its wait, move and turn at its formation point, the
// destination and every member's place pulled back to open ground. The
// reference, measured in the same run, is the same members' calls of the
// area's AdjustTarget alone (the leader's and one per member, from where
// they stand to where the order sends them), printed as a ratio. The goal:
// an order is at most 5 % of one tick (1/15 s), since a player may give one
// each tick.
//
// Between two orders the members' queues are emptied again, which is no part
// of an order: each iteration times the order alone (and the reference its
// calls alone) on the steady clock, the emptying left outside.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "AreaWriter.h"
#include "BenchFolder.h"
#include "BenchLoadArea.h"
#include "BenchRatio.h"
#include "BitmapWriter.h"
#include "KestraTalvik.h"
#include "KestraResTypes.h"
#include "MosaicWriter.h"
#include "TileLayoutWriter.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace fs = std::filesystem;

namespace {

const int MOST_MEMBERS = 12;
// Two destinations the orders alternate between, across the area's hall.
const POINT DESTINATIONS[2] = {{200, 300}, {440, 200}};

struct SFixture {
    CKestraTalvik* pApp = nullptr;
    CVntGame* pGame = nullptr;
    CGameArea* pArea = nullptr;
    std::vector<CGameSprite*> aMembers;

    SFixture() {
        const fs::path sFolder = MakeBenchFolder("qvgroupbench");
        PlatformSetLogFile(nullptr);
        pApp = new CKestraTalvik();
        pGame = new CVntGame();
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        if (!CAreaWriter::AreaFromJson(BenchSource("areas/AR0100.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "AR0100.ARE", a);
        if (!CTileLayoutWriter::TileLayoutFromJson(BenchSource("areas/AR0100.wed.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "AR0100.WED", a);
        // An area whose tiles cannot be had is refused whole.
        std::vector<STileSource> aTiles;
        if (!CMosaicWriter::TilesFromJson(BenchSource("art/AR0100.json"), aTiles, sError)) abort();
        WriteBenchFile(sFolder / "AR0100.TIS", CMosaicWriter::WriteTileSet(aTiles));
        for (const char* szMap : {"SR", "LM", "HT"}) {
            SBitmapSource cBitmap;
            if (!CBitmapWriter::BitmapFromJson(BenchSource(std::string("areas/AR0100") + szMap + ".json"), cBitmap,
                                               sError)) {
                abort();
            }
            WriteBenchFile(sFolder / (std::string("AR0100") + szMap + ".BMP"), CBitmapWriter::WriteBitmap(cBitmap));
        }
        UseBenchFolder(*pApp, sFolder);
        pArea = LoadBenchArea(pGame, "AR0100");
        pArea->m_cVisibility.SetAreaExplored();
        pGame->m_worldTime.m_active = TRUE;
        for (int i = 0; i < MOST_MEMBERS; i++) {
            CGameSprite* p = new CGameSprite();
            if (pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
            p->m_typeAI.m_nEA = 2;
            p->AddToArea(pArea, {260 + (i % 4) * 24, 220 + (i / 4) * 24}, 0, CGameObject::LIST_FRONT);
            aMembers.push_back(p);
        }
        pArea->UpdateSortedLists();
    }
    void Select(int nMembers) {
        CGameGroup* pGroup = pGame->GetGroup();
        pGroup->RemoveAll();
        for (int i = 0; i < nMembers; i++) pGroup->Add(aMembers[static_cast<size_t>(i)]->GetId());
    }
    void ClearQueues(int nMembers) {
        for (int i = 0; i < nMembers; i++) aMembers[static_cast<size_t>(i)]->ClearActions(FALSE);
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

POINT Square(const POINT& pt) { return {pt.x / CSearchBitmap::SQUARE_WIDTH, pt.y / CSearchBitmap::SQUARE_HEIGHT}; }

void BM_GroupMove(benchmark::State& state) {
    SFixture& f = Fixture();
    const int nMembers = static_cast<int>(state.range(0));
    f.Select(nMembers);
    size_t n = 0;
    for (auto _ : state) {
        f.ClearQueues(nMembers);
        const auto tStart = std::chrono::steady_clock::now();
        f.pGame->GetGroup()->GroupMove(DESTINATIONS[n++ & 1], FALSE, 1, POINT{-1, -1});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count());
    }
    benchmark::DoNotOptimize(f.aMembers[0]->m_actionQueue.GetCount());
    // Each member selected was given its walk.
    int nOrdered = 0;
    for (int i = 0; i < nMembers; i++) {
        const CGameSprite* p = f.aMembers[static_cast<size_t>(i)];
        nOrdered += !p->m_actionQueue.IsEmpty() || p->m_currAction.m_nId != 0;
    }
    printf("group move: %d of %d members ordered\n", nOrdered, nMembers);
    if (nOrdered != nMembers) state.SkipWithError("a member selected was given no walk");
}
BENCHMARK(BM_GroupMove)->Arg(6)->Arg(12)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same members' pulls of the destination and of their places, each from
// where it stands, with the same queues emptied.
void BM_AdjustTargetOnly(benchmark::State& state) {
    SFixture& f = Fixture();
    const int nMembers = static_cast<int>(state.range(0));
    f.Select(nMembers);
    std::vector<POINT> aOffsets = f.pGame->GetGroup()->GetFormationOffsets(1, 90, FALSE);
    size_t n = 0;
    for (auto _ : state) {
        f.ClearQueues(nMembers);
        const auto tStart = std::chrono::steady_clock::now();
        const POINT& ptDest = DESTINATIONS[n++ & 1];
        const POINT sqLeader = Square(f.aMembers[0]->m_pos);
        POINT sq = Square(ptDest);
        benchmark::DoNotOptimize(f.pArea->AdjustTarget(sqLeader.x, sqLeader.y, sq, 3, 10));
        for (int i = 0; i < nMembers; i++) {
            const POINT& o = aOffsets[static_cast<size_t>(i)];
            POINT sqTarget = Square({ptDest.x + o.x * 16 / 1000, ptDest.y + o.y * 12 / 1000});
            const POINT sqFrom = Square(f.aMembers[static_cast<size_t>(i)]->m_pos);
            benchmark::DoNotOptimize(f.pArea->AdjustTarget(sqFrom.x, sqFrom.y, sqTarget, 3, 10));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count());
    }
}
BENCHMARK(BM_AdjustTargetOnly)->Arg(6)->Arg(12)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        for (const char* szMembers : {"6", "12"}) {
            // Runs timed by hand carry the suffix in their names.
            const std::string sOrder = std::string("BM_GroupMove/") + szMembers + "/manual_time";
            const std::string sName = std::string("group move of ") + szMembers + " members";
            PrintRatio(sName.c_str(), sOrder.c_str(),
                       (std::string("BM_AdjustTargetOnly/") + szMembers + "/manual_time").c_str());
            auto it = BenchTimes().find(sOrder);
            if (it != BenchTimes().end()) printf("%s: %.1f us\n", sName.c_str(), it->second);
            RecordShareGoal(sName + " per tick", sOrder, BENCH_TICK_MS);
        }
    });
}
