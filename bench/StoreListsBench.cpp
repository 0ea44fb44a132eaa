// The store screen's rebuild of both lists after one purchase, with 200
// lines of stock and a full backpack: the stock's items are made anew from
// the store and the selection is matched, the backpack's entries point at
// the customer's items. The reference, measured in the same run, creates
// the same rows from a prepared list of items (one copy each, no store
// behind it). Goal: the rebuild within 2 times its reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "ItemWriter.h"
#include "KestraTalvik.h"
#include "StoreWriter.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/VntGame.h"
#include "screens/VntScreenStore.h"

namespace {

namespace fs = std::filesystem;

// Besides sizing the stock, this number splits the prepared list: rows below it hold stock items
// and are copied, the rest point at the member's own backpack items.
constexpr int STOCK_LINES = 200;

// Builds a one-item shop and a party member with a full backpack, opens the store screen on them,
// then gathers the same items in one plain list. Both benchmarks share this state, so what one
// leaves in the store or the selection is there for the other.
struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CScreenStore* pScreen = nullptr;
    std::vector<CItem*> aPrepared;

    SFixture() : sFolder(MakeBenchFolder("qvstorebench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        if (!CItemWriter::ItemFromJson(BenchSource("items/QSWORD.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "QSWORD.ITM", a);
        nlohmann::json aStock = nlohmann::json::array();
        // All the lines name the same item, so the rebuild's time depends on the number of lines
        // and not on a variety of items.
        for (int i = 0; i < STOCK_LINES; i++) aStock.push_back({{"item", "QSWORD"}, {"units", 5}});
        if (!CStoreWriter::StoreFromJson({{"type", 0}, {"flags", 3}, {"sellMarkup", 150}, {"buys", {20}},
                                          {"stock", aStock}},
                                         a, sError)) {
            abort();
        }
        WriteBenchFile(sFolder / "BSHOP.STO", a);
        // The item and the store are written to the folder before this call, and all look-ups by
        // name come after it.
        UseBenchFolder(*pApp, sFolder);
        CGameSprite* pOwner = new CGameSprite();
        CGameSprite* pMember = new CGameSprite();
        // Adding a creature to the object array fills in its id, which the party and the two
        // object types below rely on.
        if (pGame->m_cObjectArray.Add(&pOwner->m_id, pOwner) != CGameObjectArray::SUCCESS) abort();
        if (pGame->m_cObjectArray.Add(&pMember->m_id, pMember) != CGameObjectArray::SUCCESS) abort();
        if (!pGame->AddCharacterToParty(pMember->m_id, -1)) abort();
        for (int i = 0; i < CScreenStore::BACKPACK_SIZE; i++) {
            CItem* p = new CItem(CResRef("QSWORD"));
            p->m_flags = CItem::FLAG_IDENTIFIED;
            pMember->m_equipment.m_items[CScreenStore::FIRST_BACKPACK_SLOT + i] = p;
        }
        pScreen = new CScreenStore();
        CAIObjectType cOwner;
        cOwner.m_nInstance = pOwner->m_id;
        CAIObjectType cCustomer;
        cCustomer.m_nInstance = pMember->m_id;
        if (!pScreen->StartStore(cOwner, cCustomer, CResRef("BSHOP"))) abort();
        pScreen->SetMainPanel(CScreenStore::PANEL_BUYSELL);
        // The selected line is the one whose stock the benchmark changes, so each rebuild has a
        // selection to carry over.
        pScreen->SelectStoreItem(3, TRUE);
        CStore* pStore = pScreen->GetStore();
        // Stock first, backpack second: the reference tells the two apart by index alone.
        for (LONG i = 0; i < pStore->GetNumUniqueItems(); i++) {
            CItem* p = new CItem();
            pStore->GetItem(i, *p);
            aPrepared.push_back(p);
        }
        for (int i = 0; i < CScreenStore::BACKPACK_SIZE; i++) {
            aPrepared.push_back(pMember->m_equipment.m_items[CScreenStore::FIRST_BACKPACK_SLOT + i]);
        }
    }
};

// Made on the first call, by whichever benchmark runs first, and never destroyed, so no clean-up
// runs at exit.
SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_RebuildAfterPurchase(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        // One unit left a line, as a purchase leaves it.
        f.pScreen->GetStore()->m_aItems[3].m_nInStock = 4;
        // Lists first, then costs. The stock is set to 4 each time and not counted down, so the
        // line never runs out however many iterations are run.
        f.pScreen->UpdateStoreItems();
        f.pScreen->UpdateGroupItems();
        f.pScreen->UpdateStoreCost();
        f.pScreen->UpdateGroupCost();
        f.pGame->DeleteDisposableItems();
        benchmark::DoNotOptimize(f.pScreen->m_nStoreCost);
    }
    // Both lists were rebuilt with their lines.
    printf("store lists: %d store lines, %d group lines\n", static_cast<int>(f.pScreen->GetNumStoreItems()),
           static_cast<int>(f.pScreen->GetNumGroupItems()));
    // An empty list would make the rebuild look fast, so it is reported as an error.
    if (f.pScreen->GetNumStoreItems() == 0 || f.pScreen->GetNumGroupItems() == 0)
        state.SkipWithError("a list was rebuilt empty");
}
BENCHMARK(BM_RebuildAfterPurchase)->Unit(benchmark::kMicrosecond);

void BM_ReferencePreparedRows(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        std::vector<CStoreListItem*> aRows;
        aRows.reserve(f.aPrepared.size());
        for (size_t i = 0; i < f.aPrepared.size(); i++) {
            CStoreListItem* p = new CStoreListItem();
            // With 200 stock lines, row 199 gets a new copy and row 200 borrows the first backpack
            // item.
            p->m_pItem = i < STOCK_LINES ? new CItem(*f.aPrepared[i]) : f.aPrepared[i];
            p->m_nSlot = static_cast<INT>(i);
            p->m_nSingleValue = p->m_nValue = 10;
            aRows.push_back(p);
        }
        benchmark::DoNotOptimize(aRows.data());
        for (size_t i = 0; i < aRows.size(); i++) {
            // The same index test as above: only the copies are deleted, since the borrowed items
            // still belong to the member and are needed by the next iteration. This freeing is
            // timed too.
            if (i < STOCK_LINES) delete aRows[i]->m_pItem;
            delete aRows[i];
        }
    }
}
BENCHMARK(BM_ReferencePreparedRows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        // The benchmarks are named by strings here, so renaming either function means changing its
        // string as well.
        RecordRatioGoal("store-lists-rebuild", "BM_RebuildAfterPurchase", "BM_ReferencePreparedRows", 2.0);
    });
}
