// One world-screen update with a party of six in the large sample area
// (AR1000, written by the sample data builder's writers from data/): the
// game's script, the area's pass, the unloading check, the panels by input
// mode, the clock and the weather. The reference is the area's own per-tick
// pass alone, measured in the same run. Goal: the world screen adds under
// 15 % to the area's pass.
#include <benchmark/benchmark.h>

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
#include "screens/VntScreenWorld.h"

namespace {

namespace fs = std::filesystem;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea = nullptr;
    CScreenWorld* pWorld = nullptr;
    int nPartySize = 0;

    SFixture() : sFolder(MakeBenchFolder("qvworldbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        WriteLargeSampleArea(sFolder);
        UseBenchFolder(*pApp, sFolder);
        pArea = LoadBenchArea(pGame, "AR1000");
        // Loaded and past its activation, as an area in play: otherwise its
        // pass returns at once and there is nothing to compare with.
        pArea->m_bLoaded = TRUE;
        pArea->m_nActivationCountdown = 0;
        pArea->UpdateSortedLists();
        // Six of the area's creatures are the party.
        int nMembers = 0;
        for (POSITION pos = pArea->m_lVertSort[CGameObject::LIST_FRONT].GetHeadPosition();
             pos != nullptr && nMembers < 6;) {
            const LONG nId =
                static_cast<LONG>(reinterpret_cast<intptr_t>(pArea->m_lVertSort[CGameObject::LIST_FRONT].GetNext(pos)));
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            const BOOL bCreature = pObject->GetObjectType() == CGameObject::TYPE_SPRITE;
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            if (bCreature && pGame->AddCharacterToParty(nId, -1)) nMembers++;
        }
        if (nMembers == 0) abort();
        nPartySize = nMembers;
        pGame->m_bGameLoaded = TRUE;
        pGame->m_worldTime.m_gameTime = 4 * CTimerWorld::TICKS_PER_DAY;
        pGame->m_worldTime.m_active = TRUE;
        pWorld = new CScreenWorld();
    }
    void DropMessages() {
        CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_WorldScreenUpdateWithPartyOfSix(benchmark::State& state) {
    SFixture& f = Fixture();
    const DWORD nTimeBefore = f.pGame->m_worldTime.m_gameTime;
    for (auto _ : state) {
        f.pApp->m_nUpdateTicks++;
        f.pWorld->AsynchronousUpdate(TRUE);
        state.PauseTiming();
        f.DropMessages();
        state.ResumeTiming();
    }
    state.counters["party"] = f.nPartySize;
    // The updates ran the world: its clock went on, one tick every second
    // update.
    if (state.iterations() >= 2 && f.pGame->m_worldTime.m_gameTime == nTimeBefore)
        state.SkipWithError("the world's clock stood still");
}
BENCHMARK(BM_WorldScreenUpdateWithPartyOfSix)->Unit(benchmark::kMicrosecond);

void BM_ReferenceAreaPassWithPartyOfSix(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        f.pApp->m_nUpdateTicks++;
        f.pArea->AIUpdate();
        state.PauseTiming();
        f.DropMessages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReferenceAreaPassWithPartyOfSix)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("world-screen-update-against-area-pass", "BM_WorldScreenUpdateWithPartyOfSix",
                        "BM_ReferenceAreaPassWithPartyOfSix", 1.15);
        std::error_code ec;
        fs::remove_all(Fixture().sFolder, ec);
    });
}
