// Fifty creatures spawned by script action 7 in the sample area AR0100
// (search map written by the sample data builder's bitmap writer from its
// source), against building the same fifty creatures from their file and
// adding them to the area directly at the same points. What is left is the
// action's own cost: the resource look-up, the nearest-open-square search
// and the named-creature table. Each iteration takes its creatures out
// again. Goal: within 1.5 times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "BitmapWriter.h"
#include "CreatureWriter.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

namespace {

namespace fs = std::filesystem;

constexpr int SPAWNS = 50;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    CGameAIBase* pActor;
    std::vector<POINT> aPoints;

    SFixture()
        : sFolder(MakeBenchFolder("qvspawnbench")),
          pApp(new CKestraTalvik()),
          pGame(new CVntGame()),
          pArea(new CGameArea(0)),
          pActor(new CGameAIBase()) {
        pApp->m_pObjectGame = pGame;
        PlatformSetLogFile(nullptr);
        std::string sError;
        std::vector<uint8_t> a;
        if (!CCreatureWriter::CreatureFromJson(BenchSource("creatures/QFARMER.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "QFARMER.CRE", a);
        UseBenchFolder(*pApp, sFolder);
        pGame->m_gameAreas[0] = pArea;
        pArea->m_resRef = CResRef("AR0100");
        SBitmapSource cSource;
        if (!CBitmapWriter::BitmapFromJson(BenchSource("areas/AR0100SR.json"), cSource, sError)) abort();
        CBenchBitmap cImage(CBitmapWriter::WriteBitmap(cSource));
        if (!pArea->m_cSearchBitmap.LoadImage(pArea, cImage, CResRef("AR0100SR"))) abort();
        const SIZE grid = pArea->m_cSearchBitmap.GetGridSize();
        pArea->m_cVantorel.m_nAreaWidth = grid.cx * 16;
        pArea->m_cVantorel.m_nAreaHeight = grid.cy * 12;
        pArea->m_cVisibility.Init(pArea);
        pArea->m_bLoaded = 1;
        if (pGame->m_cObjectArray.Add(&pActor->m_id, pActor) != CGameObjectArray::SUCCESS) abort();
        pActor->AddToArea(pArea, {320, 240}, 0, CGameObject::LIST_FRONT);
        // Points spread over the open middle of the area, on square corners
        // so that both ways place each creature on the same spot.
        for (int i = 0; i < SPAWNS; i++) aPoints.push_back({(10 + (i % 10) * 2) * 16, (10 + (i / 10) * 3) * 12});
    }
    // The creatures removed.
    size_t RemoveCreatures() {
        pArea->UpdateSortedLists();
        std::vector<CGameSprite*> aCreatures;
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            for (CPtrList* pList : {&pArea->m_lVertSort[nList], &pArea->m_lVertSortAdd[nList]}) {
                for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                    const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                    CGameObject* p = nullptr;
                    if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) !=
                        CGameObjectArray::SUCCESS) {
                        continue;
                    }
                    if (p->GetObjectType() == CGameObject::TYPE_SPRITE)
                        aCreatures.push_back(static_cast<CGameSprite*>(p));
                    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                }
            }
        }
        for (CGameSprite* p : aCreatures) p->RemoveFromArea();
        pApp->m_cMessageHandler.ProcessMessages();
        return aCreatures.size();
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_SpawnByAction(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        for (const POINT& pt : f.aPoints) {
            CAIAction c;
            c.m_nId = 7;
            c.m_sParam1 = "QFARMER";
            c.m_ptParam = pt;
            f.pActor->SetCurrAction(c);
            if (f.pActor->ExecuteAction() != CGameAIBase::ACTION_DONE) abort();
        }
        state.PauseTiming();
        f.RemoveCreatures();
        state.ResumeTiming();
    }
    // One round more, untimed: each action put its creature in the area.
    for (const POINT& pt : f.aPoints) {
        CAIAction c;
        c.m_nId = 7;
        c.m_sParam1 = "QFARMER";
        c.m_ptParam = pt;
        f.pActor->SetCurrAction(c);
        f.pActor->ExecuteAction();
    }
    const size_t nSpawned = f.RemoveCreatures();
    printf("spawn: %zu creatures in the area after %zu actions\n", nSpawned, f.aPoints.size());
    if (nSpawned < f.aPoints.size()) state.SkipWithError("an action spawned no creature");
}
BENCHMARK(BM_SpawnByAction)->Unit(benchmark::kMillisecond);

void BM_ReferenceCreateAndAdd(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        for (const POINT& pt : f.aPoints) {
            CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QFARMER"), 0, CGameSprite::NO_REMOVAL, 0, 0,
                                                             0x7FFFFFFF, pt.x, pt.y, 0);
            if (p == nullptr) abort();
            p->EnterAreaAt(f.pArea, pt, 0);
        }
        state.PauseTiming();
        f.RemoveCreatures();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReferenceCreateAndAdd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("script-spawns-against-direct-creation", "BM_SpawnByAction", "BM_ReferenceCreateAndAdd", 1.5);
    });
}
