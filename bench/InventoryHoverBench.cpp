// One update's hover pass of the inventory with an item held: each of the
// 41 slot controls finds its slot and, for the slots whose highlight
// depends on the item, asks the game whether the held item fits there
// (CVntGame::CheckEquipmentSlot). The reference, measured in the same run,
// is the same number of plain look-ups: the control's slot and the held
// item's category. Goal: the pass within 5 times its reference; the pass is
// also reported against a frame at 60 a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "ItemWriter.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "screens/VntScreenInventory.h"

namespace {

namespace fs = std::filesystem;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameSprite* pMember = nullptr;
    CItem* pHeld = nullptr;

    SFixture() : sFolder(MakeBenchFolder("qvinvhoverbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        if (!CItemWriter::ItemFromJson(BenchSource("items/QSWORD.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "QSWORD.ITM", a);
        UseBenchFolder(*pApp, sFolder);
        pMember = new CGameSprite();
        pMember->m_typeAI.m_nClass = 2;
        if (pGame->m_cObjectArray.Add(&pMember->m_id, pMember) != CGameObjectArray::SUCCESS) abort();
        if (!pGame->AddCharacterToParty(pMember->m_id, -1)) abort();
        pHeld = new CItem(CResRef("QSWORD"));
        pHeld->m_flags = CItem::FLAG_IDENTIFIED;
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_HoverPass(benchmark::State& state) {
    SFixture& f = Fixture();
    int nLit = 0;
    for (auto _ : state) {
        nLit = 0;
        for (DWORD nControl : CScreenInventory::SLOT_CONTROLS) {
            CScreenInventory::SSlotInfo c;
            if (!CScreenInventory::GetSlotInfo(nControl, c)) continue;
            if (c.eHighlight != CScreenInventory::HIGHLIGHT_EQUIPMENT && c.eHighlight != CScreenInventory::HIGHLIGHT_WEAPON) {
                continue;
            }
            LONG nReason = -1;
            nLit += f.pGame->CheckEquipmentSlot(0, c.nSlot, &f.pHeld, &nReason) ? 1 : 0;
        }
        benchmark::DoNotOptimize(nLit);
    }
    // The item held fits some slot: a pass that lit none asked nothing.
    if (nLit == 0) state.SkipWithError("no slot took the item held");
}
BENCHMARK(BM_HoverPass)->Unit(benchmark::kMicrosecond);

void BM_ReferenceCategoryLookups(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        DWORD nSum = 0;
        for (DWORD nControl : CScreenInventory::SLOT_CONTROLS) {
            CScreenInventory::SSlotInfo c;
            if (CScreenInventory::GetSlotInfo(nControl, c)) nSum += static_cast<DWORD>(c.nSlot);
            nSum += f.pHeld->GetItemType();
        }
        benchmark::DoNotOptimize(nSum);
    }
}
BENCHMARK(BM_ReferenceCategoryLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("inventory-hover-pass", "BM_HoverPass", "BM_ReferenceCategoryLookups", 5.0);
        auto it = BenchTimes().find("BM_HoverPass");
        if (it != BenchTimes().end()) {
            printf("inventory hover pass: %.1f us, %.3f %% of a frame at 60 a second\n", it->second,
                   it->second / (BENCH_FRAME_MS * 1000.0) * 100.0);
        }
    });
}
