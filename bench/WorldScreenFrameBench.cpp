// One world-screen frame with a party of six in the sample area AR0100 (the
// sample data builder's folder, an 800 x 600 32-bit video mode on SDL's
// dummy driver): the wheel's target, the game's main-thread work, the
// interface's panels that changed (each tick marks the clock and the party
// buttons), the area, the pointer and the flip. The reference is
// the area's own frame, the area drawn and flipped, measured in the same
// run. Goal: the world screen adds under 15 % to the area's frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchAreaView.h"
#include "BenchBackSurface.h"
#include "BenchRatio.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

const BYTE COLORS[7] = {30, 84, 12, 10, 114, 47, 66};

struct SFrameFixture : SBenchAreaView {
    CScreenWorld* pWorld = nullptr;
    int nPartySize = 0;

    SFrameFixture() : SBenchAreaView("qvworldframe", true) {
        pGame->m_visibleArea = 0;
        pArea->m_bLoaded = TRUE;
        pArea->m_nActivationCountdown = 0;
        for (int i = 0; i < 6; i++) {
            auto* p = new CGameSprite();
            p->m_animation.SetAnimationType(CGameAnimationType::Create(0x7200, COLORS, 4));
            if (p->m_animation.m_animation == nullptr) abort();
            p->m_baseStats[CGAMESPRITE_BASESTATS_ANIMATION - CGAMESPRITE_BASESTATS_FILE_OFFSET] = 0x72;
            if (pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
            p->AddToArea(pArea, {200 + 40 * i, 260 + 10 * (i % 2)}, 0, CGameObject::LIST_FRONT);
            p->m_animation.SetSequence(CGameSprite::SEQ_READY);
            if (pGame->AddCharacterToParty(p->m_id, -1)) nPartySize++;
        }
        if (nPartySize != 6) abort();
        pArea->UpdateSortedLists();
        pGame->m_bGameLoaded = TRUE;
        pWorld = new CScreenWorld();
        pWorld->LoadInterface();
        if (!pWorld->GetManager()->m_bLoaded) abort();
        pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
    }
};

SFrameFixture& Fixture() {
    static SFrameFixture* s_pFixture = new SFrameFixture();
    return *s_pFixture;
}

void BM_WorldScreenFrameWithPartyOfSix(benchmark::State& state) {
    SFrameFixture& f = Fixture();
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        // What each tick leaves for the frame to draw: the clock and the
        // party buttons, marked whole.
        for (DWORD nPanel : {27u, 28u}) {
            if (CUIPanel* pPanel = f.pWorld->GetManager()->GetPanel(nPanel)) pPanel->InvalidateRect(nullptr);
        }
        f.pWorld->RenderScreen();
    }
    state.counters["party"] = f.nPartySize;
    BenchCheckDrawn(state, f.pMode, "world screen");
}
BENCHMARK(BM_WorldScreenFrameWithPartyOfSix)->Unit(benchmark::kMillisecond);

void BM_ReferenceAreaFrameWithPartyOfSix(benchmark::State& state) {
    SFrameFixture& f = Fixture();
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        f.pArea->Render(f.pMode, CVIDVNT_SURFACE_BACK);
        f.pMode->Flip(TRUE);
    }
    BenchCheckDrawn(state, f.pMode, "area frame");
}
BENCHMARK(BM_ReferenceAreaFrameWithPartyOfSix)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("world-screen-frame-against-area-frame", "BM_WorldScreenFrameWithPartyOfSix",
                        "BM_ReferenceAreaFrameWithPartyOfSix", 1.15);
        std::error_code ec;
        std::filesystem::remove_all(Fixture().sFolder, ec);
    });
}
