// The item moves of the container panel and a bag, in single play: a stack
// taken from a container into a backpack slot and put back (the container
// slot's change runs as its message does), and an item added to a bag (its
// store read, changed and written into the temporary folder). The
// references are the same container slot changes (CGameContainer::SetItem)
// and the same store calls (read, add, write) alone, each timed in batches
// that take turns with its measured move's in one run. Goals: each within 2
// times its reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "ItemWriter.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "objects/GameContainer.h"

namespace {

namespace fs = std::filesystem;

// A bag's store of type 4 that takes every category, holding one line.
std::vector<uint8_t> BagStore() {
    std::vector<uint8_t> s(240, 0);
    auto put32 = [&s](size_t nAt, uint32_t n) { memcpy(&s[nAt], &n, 4); };
    memcpy(&s[0], "STORV9.0", 8);
    put32(0x08, 4);
    put32(0x34, 240);
    put32(0x38, 1);
    std::vector<uint8_t> e(28, 0);
    memcpy(&e[0], "QARROW", 6);
    e[20] = 1;
    s.insert(s.end(), e.begin(), e.end());
    put32(0x2C, static_cast<uint32_t>(s.size()));
    put32(0x30, 59);
    for (uint32_t n = 0; n < 59; n++) s.insert(s.end(), reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 4);
    put32(0x4C, static_cast<uint32_t>(s.size()));
    put32(0x70, static_cast<uint32_t>(s.size()));
    return s;
}

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameSprite* pMember = nullptr;
    CGameContainer* pChest = nullptr;

    SFixture() : sFolder(MakeBenchFolder("qvitemsbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        if (!CItemWriter::ItemFromJson(BenchSource("items/QARROW.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "QARROW.ITM", a);
        WriteBenchFile(sFolder / "QBAG.STO", BagStore());
        UseBenchFolder(*pApp, sFolder);
        fs::create_directories(sFolder / "temp");
        pMember = new CGameSprite();
        if (pGame->m_cObjectArray.Add(&pMember->m_id, pMember) != CGameObjectArray::SUCCESS) abort();
        if (!pGame->AddCharacterToParty(pMember->m_id, -1)) abort();
        pChest = new CGameContainer();
        if (pGame->m_cObjectArray.Add(&pChest->m_id, pChest) != CGameObjectArray::SUCCESS) abort();
        CItem* pArrows = new CItem(CResRef("QARROW"));
        pArrows->m_useCount1 = 10;
        pChest->SetItem(0, pArrows);
    }
    void RunMessages() {
        CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) {
            CMessage* p = static_cast<CMessage*>(l.RemoveHead());
            p->Run();
            delete p;
        }
        pGame->DeleteDisposableItems();
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// A stack taken from the chest into the backpack and put back, as the
// panel's two clicks move it: the chest's swap, the backpack's swap, and
// back; the chest's slot is filled as the swap's message runs, at the end
// of the tick with the items it let go.
void TakeAndPutBack(SFixture& f) {
    LONG nRef = -1;
    CItem* pCursor = nullptr;
    f.pGame->SwapItemContainer(f.pChest->m_id, 0, &pCursor, &nRef, 10, FALSE);
    f.pGame->SwapItemPersonalInventory(0, &pCursor, 18, &nRef, 10, FALSE, FALSE);
    f.pGame->SwapItemPersonalInventory(0, &pCursor, 18, &nRef, 10, FALSE, FALSE);
    f.pGame->SwapItemContainer(f.pChest->m_id, 0, &pCursor, &nRef, 10, FALSE);
    f.RunMessages();
    benchmark::DoNotOptimize(pCursor);
}

// The same slot changes alone: the slot emptied, the item in the backpack
// and out again, the slot filled with a copy made as the message makes it
// (from the item's record).
void ReferenceSetItem(SFixture& f) {
    CItem* pItem = f.pChest->GetItem(0);
    f.pChest->SetItem(0, nullptr);
    f.pMember->m_equipment.m_items[18] = pItem;
    benchmark::DoNotOptimize(f.pMember->m_equipment.m_items[18]);
    f.pMember->m_equipment.m_items[18] = nullptr;
    CItemRecord cRecord;
    pItem->Marshal(cRecord);
    f.pChest->SetItem(0, new CItem(cRecord));
    delete pItem;
    benchmark::DoNotOptimize(f.pChest);
}

void BM_ContainerTakeAndPutBack(benchmark::State& state) {
    SFixture& f = Fixture();
    const SInterleavedTimes cTimes = TimeInterleaved(
        state, 200, [&f] { TakeAndPutBack(f); }, [&f] { ReferenceSetItem(f); });
    // Once more, untimed: the chest's item comes onto the cursor and goes
    // back into its slot.
    LONG nRef = -1;
    CItem* pCursor = nullptr;
    f.pGame->SwapItemContainer(f.pChest->m_id, 0, &pCursor, &nRef, 10, FALSE);
    const bool bTaken = pCursor != nullptr;
    f.pGame->SwapItemContainer(f.pChest->m_id, 0, &pCursor, &nRef, 10, FALSE);
    f.RunMessages();
    if (!bTaken || pCursor != nullptr || f.pChest->GetItem(0) == nullptr) {
        state.SkipWithError("the chest's item was not taken and put back");
        return;
    }
    RecordGoal("container-take-and-put-back", cTimes.Ratio(), 2.0, " times");
}
BENCHMARK(BM_ContainerTakeAndPutBack)->Unit(benchmark::kMicrosecond);

void BM_BagAdd(benchmark::State& state) {
    SFixture& f = Fixture();
    CItem cArrow(CResRef("QARROW"));
    cArrow.m_useCount1 = 1;
    LONG nRef = -1;
    auto fBagAdd = [&] { benchmark::DoNotOptimize(f.pGame->AddItemToBag(CResRef("QBAG"), &cArrow, &nRef)); };
    // The same store calls alone: read, the category asked, added, written.
    auto fStoreAdd = [&] {
        CStore cStore;
        cStore.Unmarshal(CResRef("QBAG"));
        benchmark::DoNotOptimize(cStore.WillBuyItem(cArrow));
        cStore.AddItem(cArrow);
        benchmark::DoNotOptimize(cStore.Marshal(f.pGame->m_sTempDir));
    };
    const SInterleavedTimes cTimes = TimeInterleaved(state, 1, fBagAdd, fStoreAdd);
    if (!f.pGame->AddItemToBag(CResRef("QBAG"), &cArrow, &nRef)) {
        state.SkipWithError("the bag took no arrow");
        return;
    }
    RecordGoal("bag-add", cTimes.Ratio(), 2.0, " times");
}
BENCHMARK(BM_BagAdd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
