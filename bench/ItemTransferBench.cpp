// The item moves of the container panel and a bag, in single play: a stack
// taken from a container into a backpack slot and put back (the container
// slot's change runs as its message does), and an item added to a bag (its
// store read, changed and written into the temporary folder). The
// references, measured in the same run, are the same container slot changes
// (CGameContainer::SetItem) and the same store calls (read, add, write)
// alone. Goals: each within 2 times its reference.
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

void BM_ContainerTakeAndPutBack(benchmark::State& state) {
    SFixture& f = Fixture();
    const LONG nChest = f.pChest->m_id;
    LONG nRef = -1;
    for (auto _ : state) {
        CItem* pCursor = nullptr;
        f.pGame->SwapItemContainer(nChest, 0, &pCursor, &nRef, 10, FALSE);
        f.pGame->SwapItemPersonalInventory(0, &pCursor, 18, &nRef, 10, FALSE, FALSE);
        f.pGame->SwapItemPersonalInventory(0, &pCursor, 18, &nRef, 10, FALSE, FALSE);
        f.pGame->SwapItemContainer(nChest, 0, &pCursor, &nRef, 10, FALSE);
        f.RunMessages();
        benchmark::DoNotOptimize(pCursor);
    }
}
BENCHMARK(BM_ContainerTakeAndPutBack)->Unit(benchmark::kMicrosecond);

// The same slot changes alone: the slot emptied, the item in the backpack
// and out again, the slot filled with a copy as the message makes it.
void BM_ReferenceSetItem(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        CItem* pItem = f.pChest->GetItem(0);
        f.pChest->SetItem(0, nullptr);
        f.pMember->m_equipment.m_items[18] = pItem;
        f.pMember->m_equipment.m_items[18] = nullptr;
        f.pChest->SetItem(0, new CItem(*pItem));
        delete pItem;
        benchmark::DoNotOptimize(f.pChest);
    }
}
BENCHMARK(BM_ReferenceSetItem)->Unit(benchmark::kMicrosecond);

void BM_BagAdd(benchmark::State& state) {
    SFixture& f = Fixture();
    CItem cArrow(CResRef("QARROW"));
    cArrow.m_useCount1 = 1;
    LONG nRef = -1;
    for (auto _ : state) benchmark::DoNotOptimize(f.pGame->AddItemToBag(CResRef("QBAG"), &cArrow, &nRef));
}
BENCHMARK(BM_BagAdd)->Unit(benchmark::kMicrosecond);

void BM_ReferenceStoreAdd(benchmark::State& state) {
    SFixture& f = Fixture();
    CItem cArrow(CResRef("QARROW"));
    cArrow.m_useCount1 = 1;
    for (auto _ : state) {
        CStore cStore;
        cStore.Unmarshal(CResRef("QBAG"));
        benchmark::DoNotOptimize(cStore.WillBuyItem(cArrow));
        cStore.AddItem(cArrow);
        benchmark::DoNotOptimize(cStore.Marshal(f.pGame->m_sTempDir));
    }
}
BENCHMARK(BM_ReferenceStoreAdd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("container-take-and-put-back", "BM_ContainerTakeAndPutBack", "BM_ReferenceSetItem", 2.0);
        RecordRatioGoal("bag-add", "BM_BagAdd", "BM_ReferenceStoreAdd", 2.0);
    });
}
