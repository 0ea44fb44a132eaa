// The frame a player sees: the world screen of the sample area AR0100 (the
// sample data builder's folder, an 800 x 600 32-bit video mode, software
// drawing on SDL's dummy driver) with a party of six and ten foes fighting,
// each ordered to attack the nearest of the other side, for 3,000 frames at
// 60 a second. A frame is the world screen's whole frame (panels, area,
// pointer, flip) plus its share of the game's tick: the tick runs once every
// four frames and its time is spread over those four. The 50th, 99th and
// 99.9th percentiles of the frames are printed. The goals: the 99th at most
// half a 60 Hz frame, the 99.9th at most one frame, so that a frame is never
// late on a machine twice as slow.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchAreaView.h"
#include "BenchFightOrders.h"
#include "BenchRatio.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "script/AIAction.h"
#include "ui/UIManager.h"

namespace {

const BYTE COLORS[7] = {30, 84, 12, 10, 114, 47, 66};
const int MEMBERS = 6;
const int FOES = 10;
const int FRAMES = 3000;
const int FRAMES_PER_TICK = 4;
const BYTE EA_PARTY = 2;
const BYTE EA_ENEMY = 255;

std::vector<double> g_aFrameMs;

struct SFightFrameFixture : SBenchAreaView {
    CScreenWorld* pWorld = nullptr;
    // By id: a fighter that falls may be taken out of the game.
    std::vector<LONG> aFighters;

    SFightFrameFixture() : SBenchAreaView("qvframepercentile", true) {
        pGame->m_visibleArea = 0;
        pArea->m_bLoaded = TRUE;
        pArea->m_nActivationCountdown = 0;
        for (int i = 0; i < MEMBERS + FOES; i++) {
            const bool bMember = i < MEMBERS;
            auto* p = new CGameSprite();
            p->m_animation.SetAnimationType(CGameAnimationType::Create(0x7200, COLORS, 4));
            if (p->m_animation.m_animation == nullptr) abort();
            p->m_baseStats[CGAMESPRITE_BASESTATS_ANIMATION - CGAMESPRITE_BASESTATS_FILE_OFFSET] = 0x72;
            if (pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
            p->m_typeAI.m_nEA = bMember ? EA_PARTY : EA_ENEMY;
            p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] =
                new CItem(CResRef("FIST"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
            p->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
            p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = 40;
            p->BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS) = 40;
            p->BaseStat(CGAMESPRITE_BASESTATS_ATTACKS) = 1;
            p->BaseStat(CGAMESPRITE_BASESTATS_THAC0) = 5;
            p->m_derivedStats.m_nNumberOfAttacks = 1;
            p->m_derivedStats.m_nTHAC0 = 5;
            p->m_derivedStats.m_nMaxHitPoints = 40;
            const int n = bMember ? i : i - MEMBERS;
            const POINT pt = bMember ? POINT{200 + 40 * n, 260 + 10 * (n % 2)} : POINT{160 + 36 * n, 360 + 12 * (n % 3)};
            p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
            p->m_animation.SetSequence(CGameSprite::SEQ_READY);
            if (bMember && !pGame->AddCharacterToParty(p->m_id, -1)) abort();
            aFighters.push_back(p->m_id);
        }
        pArea->UpdateSortedLists();
        pGame->m_bGameLoaded = TRUE;
        pGame->m_worldTime.m_active = TRUE;
        pWorld = new CScreenWorld();
        pWorld->LoadInterface();
        if (!pWorld->GetManager()->m_bLoaded) abort();
        pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        pGame->StartSearchThread();
    }
    // A fighter without an order attacks the nearest living one of the other
    // side.
    void GiveOrders() {
        std::vector<CGameSprite*> aHeld;
        for (LONG nId : aFighters) {
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
                CGameObjectArray::SUCCESS) {
                aHeld.push_back(static_cast<CGameSprite*>(pObject));
            }
        }
        OrderNearestFoes(aHeld);
        for (CGameSprite* p : aHeld) pGame->m_cObjectArray.ReleaseShare(p->m_id, CGameObjectArray::THREAD_ASYNCH);
    }
    // The game's tick, as the update thread runs it; its time in ms.
    double Tick() {
        const auto tStart = std::chrono::steady_clock::now();
        pApp->m_cMessageHandler.ProcessMessages();
        GiveOrders();
        pApp->m_nUpdateTicks++;
        pWorld->AsynchronousUpdate(TRUE);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
    }
    // One world-screen frame; its time in ms.
    double Frame() {
        const auto tStart = std::chrono::steady_clock::now();
        pWorld->RenderScreen();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
    }
};

void BM_FightFrames(benchmark::State& state) {
    static SFightFrameFixture* s_pFixture = new SFightFrameFixture();
    for (auto _ : state) {
        g_aFrameMs.clear();
        double dTickShare = 0;
        for (int n = 0; n < FRAMES; n++) {
            if (n % FRAMES_PER_TICK == 0) dTickShare = s_pFixture->Tick() / FRAMES_PER_TICK;
            g_aFrameMs.push_back(s_pFixture->Frame() + dTickShare);
        }
    }
    double fStanding = 0;
    double fStriking = 0;
    for (LONG nId : s_pFixture->aFighters) {
        CGameObject* pObject = nullptr;
        if (s_pFixture->pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        fStanding += static_cast<CGameSprite*>(pObject)->IsAlive() ? 1 : 0;
        fStriking += static_cast<CGameSprite*>(pObject)->m_nLastActionId == 3 ? 1 : 0;
        s_pFixture->pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    state.counters["standing"] = fStanding;
    state.counters["striking_at_end"] = fStriking;
    s_pFixture->pGame->StopSearchThread();
}
BENCHMARK(BM_FightFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The frame time at or below which the given share of the frames lies.
double Percentile(std::vector<double> a, double dShare) {
    if (a.empty()) return 0;
    std::sort(a.begin(), a.end());
    const size_t n = std::min(a.size() - 1, static_cast<size_t>(dShare * static_cast<double>(a.size())));
    return a[n];
}

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        if (g_aFrameMs.empty()) return;
        const double d50 = Percentile(g_aFrameMs, 0.50);
        const double d99 = Percentile(g_aFrameMs, 0.99);
        const double d999 = Percentile(g_aFrameMs, 0.999);
        printf("whole frame of the fight over %zu frames: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n",
               g_aFrameMs.size(), d50, d99, d999);
        RecordGoal("fight-frame-p99", d99, BENCH_FRAME_MS / 2, " ms");
        RecordGoal("fight-frame-p99.9", d999, BENCH_FRAME_MS, " ms");
    });
}
