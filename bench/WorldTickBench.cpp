// The whole world's tick without a display, as fast as it runs: the large
// sample area (AR1000, built with the rest of the sample data by the sample
// data builder) with six of its creatures made the party and ten goblins
// brought in against them, each side ordered to attack the nearest of the
// other, for 1,500 ticks. Each tick is the one the game runs: the messages of
// the last tick, then the world screen's game-logic step (the game's
// scripts, the areas' passes with every creature's AI, effects and
// projectiles, the clock and the weather), with the path-search thread
// answering the walks. The goal: at least 200 ticks of play in the time one
// tick lasts at the game's 15 a second, so that a simulation run without a
// display (a check of a fight, a server) is never held by the world itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchLoadArea.h"
#include "BenchFightOrders.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "script/AIAction.h"

namespace {

namespace fs = std::filesystem;

const int MEMBERS = 6;
const int FOES = 10;
const int TICKS = 1500;
// The enemies' side.
const BYTE EA_ENEMY = 255;

struct SFixture {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea = nullptr;
    CScreenWorld* pWorld = nullptr;
    // By id: a fighter that falls may be taken out of the game.
    std::vector<LONG> aFighters;
    int nMembers = 0;

    SFixture() : pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        PlatformSetLogFile(nullptr);
        const fs::path sFolder = MakeBenchFolder("qvworldtickbench");
        const fs::path sData = sFolder / "data";
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sData)) abort();
        UseBenchFolder(*pApp, sFolder);
        if (!pApp->cDimm.AddToDirectoryList(CString((sData / "override").string().c_str()), TRUE)) abort();
        pArea = LoadBenchArea(pGame, "AR1000");
        // Loaded and past its activation, as an area in play.
        pArea->m_bLoaded = TRUE;
        pArea->m_nActivationCountdown = 0;
        pArea->UpdateSortedLists();
        // The first six of the area's creatures are the party.
        POINT ptParty = {0, 0};
        for (POSITION pos = pArea->m_lVertSort[CGameObject::LIST_FRONT].GetHeadPosition();
             pos != nullptr && nMembers < MEMBERS;) {
            const LONG nId =
                static_cast<LONG>(reinterpret_cast<intptr_t>(pArea->m_lVertSort[CGameObject::LIST_FRONT].GetNext(pos)));
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            CGameSprite* pSprite =
                pObject->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(pObject) : nullptr;
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            // They join as the game's join action takes a creature in, which
            // makes them the party's side for good: the side set on the
            // creature alone goes back to its own at its next effect pass.
            if (pSprite == nullptr || !pSprite->IsAlive() || pSprite->JoinParty() == CGameSprite::ACTION_ERROR ||
                pGame->GetCharacterPortraitNum(nId) == -1) {
                continue;
            }
            aFighters.push_back(nId);
            ptParty.x += pSprite->m_pos.x;
            ptParty.y += pSprite->m_pos.y;
            nMembers++;
        }
        if (nMembers == 0) abort();
        ptParty.x /= nMembers;
        ptParty.y /= nMembers;
        // The foes come in a little way from the party's middle, as an
        // ambush would bring them.
        WinSrand(11);
        for (int i = 0; i < FOES; i++) {
            const LONG x = ptParty.x - 120 + static_cast<LONG>(WinRand() % 240);
            const LONG y = ptParty.y + 100 + static_cast<LONG>(WinRand() % 60);
            // Never due to leave: a creature whose time is up leaves the
            // area on its next tick unless it is in sight.
            CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QGOBLIN"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                             0x7FFFFFFF, -1, -1, 0);
            if (p == nullptr) abort();
            p->m_typeAI.m_nEA = EA_ENEMY;
            p->AddToArea(pArea, {x, y}, 0, CGameObject::LIST_FRONT);
            aFighters.push_back(p->m_id);
        }
        pArea->UpdateSortedLists();
        pGame->m_bGameLoaded = TRUE;
        pGame->m_worldTime.m_gameTime = 4 * CTimerWorld::TICKS_PER_DAY;
        pGame->m_worldTime.m_active = TRUE;
        pWorld = new CScreenWorld();
        pGame->StartSearchThread();
    }
    // The fighters still in the game, held until Release.
    std::vector<CGameSprite*> Hold() {
        return BenchHoldFighters(pGame, aFighters);
    }
    void Release(const std::vector<CGameSprite*>& aHeld) {
        BenchReleaseFighters(pGame, aHeld);
    }
    // A fighter without an order attacks the nearest living one of the other
    // side.
    void GiveOrders() {
        const std::vector<CGameSprite*> aHeld = Hold();
        OrderNearestFoes(aHeld);
        Release(aHeld);
    }
    void Tick() {
        pApp->m_cMessageHandler.ProcessMessages();
        GiveOrders();
        pApp->m_nUpdateTicks++;
        pWorld->AsynchronousUpdate(TRUE);
    }
};

void BM_WorldTick(benchmark::State& state) {
    SFixture* pFixture = new SFixture();
    for (auto _ : state) {
        for (int n = 0; n < TICKS; n++) pFixture->Tick();
    }
    const std::vector<CGameSprite*> aHeld = pFixture->Hold();
    double fStanding = 0;
    for (CGameSprite* p : aHeld) fStanding += p->IsAlive() ? 1 : 0;
    const double fFighters = static_cast<double>(aHeld.size());
    pFixture->Release(aHeld);
    state.counters["standing"] = fStanding;
    state.counters["party"] = pFixture->nMembers;
    pFixture->pGame->StopSearchThread();
    // A tick with no fight in it is no measure of one: the run fails, and
    // its goal with it, unless blows felled someone.
    printf("world tick: %.0f of %.0f fighters standing after %d ticks\n", fStanding, fFighters, TICKS);
    if (fFighters == 0 || fStanding >= fFighters) state.SkipWithError("no fighter fell: the fight never happened");
}
BENCHMARK(BM_WorldTick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        auto it = BenchMilliseconds().find("BM_WorldTick/iterations:1");
        if (it != BenchMilliseconds().end() && it->second > 0) {
            // The time recorded is for all the ticks of the run.
            const double dTickMs = it->second / TICKS;
            printf("whole world tick of the 6-against-10 fight: %.3f ms\n", dTickMs);
            RecordGoalAtLeast("world-tick-6-against-10-on-AR1000", BENCH_TICK_MS / dTickMs, 200, " x real time");
        }
    });
}
