// A fight on the large sample area's search map (AR1000): six creatures of
// the party's side against ten foes, each ordered to attack the nearest
// creature of the other side, for 1,500 ticks as the area's pass gives them
// (the messages of the last tick, then every creature's tick under exclusive
// access), with the path-search thread answering their walks. The goal: the
// update thread's time for one tick under 5 % of the 66 ms tick; the path
// requests made per second of play are reported beside it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BenchFightOrders.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "BitmapWriter.h"
#include "Builder.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/VisibilityMap.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"

namespace {

namespace fs = std::filesystem;

const double TICK_MS = 1000.0 / 15.0;
const int FRIENDS = 6;
const int FOES = 10;
const int TICKS = 1500;
double g_fRequestsPerSecond = 0;

class CFighterAnimation : public CGameAnimationType {
public:
    CFighterAnimation() {
        m_moveScale = m_moveScaleDefault = 9;
        m_personalSpace = 3;
    }
};

struct SFightFixture {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    std::vector<CGameSprite*> aFighters;
    long long nRequests = 0;
    long long nTicks = 0;

    SFightFixture() : pApp(new CKestraTalvik()), pGame(new CVntGame()), pArea(new CGameArea(0)) {
        pApp->m_pObjectGame = pGame;
        PlatformSetLogFile(nullptr);
        const fs::path sFolder = MakeBenchFolder("qvfightbench");
        const fs::path sData = sFolder / "data";
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sData)) abort();
        UseBenchFolder(*pApp, sFolder);
        if (!pApp->cDimm.AddToDirectoryList(CString((sData / "override").string().c_str()), TRUE)) abort();
        pGame->m_gameAreas[0] = pArea;
        const SIZE grid = BenchLoadSampleSearchArea(pArea);
        // Every tile seen, as a party standing about would see it.
        CVisibilityMap& cMap = pArea->m_cVisibility;
        for (LONG i = 0; i < cMap.GetWidth() * cMap.GetHeight(); i++) cMap.m_pMap[i].store(0x81);
        pArea->m_bLoaded = 1;
        pGame->m_worldTime.m_active = TRUE;
        WinSrand(9);
        // Two bands of open ground some 20 cells apart in the middle rows.
        const LONG nY = grid.cy / 2;
        while (static_cast<int>(aFighters.size()) < FRIENDS + FOES) {
            const BOOL bFriend = static_cast<int>(aFighters.size()) < FRIENDS;
            const LONG x = grid.cx / 2 - 30 + WinRand() % 60;
            const LONG y = nY + (bFriend ? -10 : 10) + WinRand() % 6;
            SHORT nCode = 0;
            if (pArea->m_cSearchBitmap.GetCost({x, y}, BENCH_TERRAIN, nCode, FALSE) == 255) continue;
            CGameSprite* p = new CGameSprite();
            p->m_animation.SetAnimationType(new CFighterAnimation());
            p->m_bDeleteOnRemove = FALSE;
            if (pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
            p->m_typeAI.m_nEA = bFriend ? 2 : 255;
            p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] =
                new CItem(CResRef("FIST"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
            p->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
            // Twenty hit points, one attack a round, a to-hit number of 20.
            p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = 20;
            p->BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS) = 20;
            p->BaseStat(CGAMESPRITE_BASESTATS_ATTACKS) = 1;
            p->BaseStat(CGAMESPRITE_BASESTATS_THAC0) = 20;
            p->m_derivedStats.m_nNumberOfAttacks = 1;
            p->m_derivedStats.m_nTHAC0 = 20;
            p->m_derivedStats.m_nMaxHitPoints = 20;
            p->AddToArea(pArea, {x * 16 + 8, y * 12 + 6}, 0, CGameObject::LIST_FRONT);
            aFighters.push_back(p);
        }
        pArea->UpdateSortedLists();
        pGame->StartSearchThread();
    }
    // A fighter without an order attacks the nearest of the other side.
    void GiveOrders() { OrderNearestFoes(aFighters); }
    void Tick() {
        pApp->m_cMessageHandler.ProcessMessages();
        pGame->m_worldTime.m_gameTime++;
        GiveOrders();
        CGameObjectArray& cObjects = pGame->m_cObjectArray;
        for (CGameSprite* p : aFighters) {
            CGameObject* pHeld = nullptr;
            BYTE nResult;
            do {
                nResult = cObjects.GetDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pHeld);
            } while (nResult == CGameObjectArray::SHARED);
            if (nResult != CGameObjectArray::SUCCESS) abort();
            const BOOL bWaiting = p->m_currentSearchRequest != nullptr;
            p->AIUpdate();
            if (!bWaiting && p->m_currentSearchRequest != nullptr) nRequests++;
            cObjects.ReleaseDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH);
        }
        nTicks++;
    }
};

void BM_FightTick(benchmark::State& state) {
    SFightFixture* pFixture = new SFightFixture();
    for (auto _ : state) {
        for (int n = 0; n < TICKS; n++) pFixture->Tick();
    }
    const double fTicks = static_cast<double>(pFixture->nTicks);
    g_fRequestsPerSecond = fTicks > 0 ? static_cast<double>(pFixture->nRequests) * 15.0 / fTicks : 0;
    state.counters["path_requests_per_second"] = g_fRequestsPerSecond;
    double fStriking = 0;
    for (CGameSprite* p : pFixture->aFighters) fStriking += p->m_nLastActionId == 3 ? 1 : 0;
    state.counters["striking_at_end"] = fStriking;
    double fDead = 0;
    for (CGameSprite* p : pFixture->aFighters) fDead += p->IsAlive() ? 0 : 1;
    state.counters["dead"] = fDead;
    printf("fight: %.0f of %zu fighters striking at the end, %.0f dead\n", fStriking, pFixture->aFighters.size(), fDead);
    // A fight in which nobody struck and nobody fell was never fought.
    if (fStriking == 0 && fDead == 0) state.SkipWithError("no blow was struck");
    if (getenv("QV_FIGHT_TRACE") != nullptr) {
        for (CGameSprite* p : pFixture->aFighters) {
            printf("%d action %d last %d round %d pos %d,%d\n", p->m_id, p->m_currAction.m_nId, p->m_nLastActionId,
                   p->m_nAttackRoundTime, p->m_pos.x, p->m_pos.y);
        }
    }
    pFixture->pGame->StopSearchThread();
}
BENCHMARK(BM_FightTick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        auto it = BenchTimes().find("BM_FightTick/iterations:1");
        if (it != BenchTimes().end()) {
            // The time recorded, in milliseconds, is for all the ticks of the run.
            RecordGoal("creature-fight-6-against-10-on-AR1000", it->second / TICKS / TICK_MS * 100.0, 5,
                       " % of a tick");
        }
        printf("path requests per second of play: %.1f\n", g_fRequestsPerSecond);
    });
}
