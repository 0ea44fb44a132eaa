// Thirty fully equipped characters of the sample data (body in plate,
// helmet, shield and sword, each facing its own way) drawn per frame through
// the area view, against the same cells drawn in the same order with the
// same FX calls made here, measured in the same run.
//
// Goal: drawing within 1.2 times the direct calls. The display is SDL's
// dummy driver in 32 bits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchAreaView.h"
#include "BenchBackSurface.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "animations/GameAnimationTypeCharacterOld.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/VntGame.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

namespace fs = std::filesystem;

// The screen rectangle and the party's layout depend on each other: CLIP spans this whole area,
// and the grid that SParty lays out has to stay inside it.
const LONG WIDTH = 800;
const LONG HEIGHT = 600;
const int COUNT = 30;
const BYTE COLORS[7] = {10, 20, 30, 40, 50, 60, 70};
const WORD MELEE[6] = {40, 30, 30, 0, 0, 0};
const RECT CLIP = {0, 0, WIDTH, HEIGHT};

struct SFixture : SBenchAreaView {

    SFixture() : SBenchAreaView("qvcharbench") {
    }
};

// Built on the first call, so not before a benchmark runs, and never deleted, so no destructor of
// it runs at program exit. Both benchmarks call this before Party(), so the knights are created
// with the fixture already standing.
SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// Thirty knights across the view, in Ready, each facing its own way, with
// the cells Render draws for each in its order.
struct SParty {
    std::vector<std::unique_ptr<CGameAnimationType>> aKnights;
    // Borrowed pointers to the cells of the knight at the same index in aKnights, which must
    // outlive them. They are taken once, so a later change of a knight's equipment or sequence
    // would not show here.
    std::vector<std::vector<CVidCell*>> aCells;
    std::vector<POINT> aAt;
    SParty() {
        for (int i = 0; i < COUNT; i++) {
            // Facings repeat after sixteen: knight 17 gets 1, the same as knight 1.
            CGameAnimationType* p = CGameAnimationType::Create(0x5000, COLORS, static_cast<WORD>(i % 16));
            aKnights.emplace_back(p);
            p->EquipArmor('4', COLORS);
            p->EquipHelmet("H1", COLORS);
            p->EquipShield("D1", COLORS);
            p->EquipWeapon("S1", COLORS, 0, MELEE);
            p->SetSequence(CGameAnimationType::SEQ_READY);
            // Unchecked cast: the id given to Create must yield this class, since the layer order
            // and the layer cells are read through it.
            auto* a = static_cast<CGameAnimationTypeCharacterOld*>(p);
            ECharacterLayer aOrder[5];
            // Only the first n entries of aOrder are filled in for use. Asked after equipping and
            // SetSequence, so the list matches what the knight wears in Ready.
            const int n = a->DrawnLayers(aOrder);
            std::vector<CVidCell*> aLayers;
            for (int k = 0; k < n; k++) {
                switch (aOrder[k]) {
                    case CHARACTER_LAYER_WEAPON:
                        aLayers.push_back(a->m_currentVidCellWeapon);
                        break;
                    case CHARACTER_LAYER_SHIELD:
                        aLayers.push_back(a->m_currentVidCellShield);
                        break;
                    case CHARACTER_LAYER_HELMET:
                        aLayers.push_back(a->m_currentVidCellHelmet);
                        break;
                    default:
                        aLayers.push_back(a->m_currentVidCell);
                        break;
                }
            }
            aCells.push_back(aLayers);
            // Ten to a row, three rows: knight 0 stands at (70, 90), knight 29 at (700, 330).
            aAt.push_back({70 + (i % 10) * 70, 90 + (i / 10) * 120});
        }
    }
};

SParty& Party() {
    static SParty* s_pParty = new SParty();
    return *s_pParty;
}

void BM_DrawCharacters(benchmark::State& state) {
    SFixture& f = Fixture();
    SParty& s = Party();
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (size_t i = 0; i < s.aKnights.size(); i++) {
            CGameAnimationType* p = s.aKnights[i].get();
            RECT rFrame;
            POINT ptCenter;
            // Asked again for each draw, because IncrementFrame below moves the knight on and the
            // next frame may differ in size and centre.
            p->GetCurrentFrameRect(rFrame, ptCenter, 0);
            p->Render(&v, f.pMode, CVIDVNT_SURFACE_BACK, rFrame, s.aAt[i], ptCenter, 0, 0xFFFFFF, CLIP, FALSE, FALSE, 0,
                      0);
            p->IncrementFrame();
        }
    }
    BenchCheckDrawn(state, f.pMode, "characters");
}
BENCHMARK(BM_DrawCharacters)->Unit(benchmark::kMicrosecond);

// The same cells in the same order with the same flags: the frame covering
// them, then prepare, lock, each cell, the walls, unlock and copy.
void BM_DrawCharacterCellsDirectly(benchmark::State& state) {
    SFixture& f = Fixture();
    SParty& s = Party();
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (size_t i = 0; i < s.aKnights.size(); i++) {
            const std::vector<CVidCell*>& aCells = s.aCells[i];
            POINT ptCenter = {0, 0};
            POINT aCenters[4];
            SIZE aSizes[4];
            for (size_t k = 0; k < aCells.size(); k++) {
                aCells[k]->GetCurrentFrameCenter(&aCenters[k], FALSE);
                aCells[k]->GetCurrentFrameDimensions(&aSizes[k], FALSE);
                // The common centre is the largest of the cells' centres on each axis, so no cell
                // starts left of or above the frame.
                ptCenter.x = std::max(ptCenter.x, aCenters[k].x);
                ptCenter.y = std::max(ptCenter.y, aCenters[k].y);
            }
            RECT rFrame = {0, 0, 0, 0};
            for (size_t k = 0; k < aCells.size(); k++) {
                // Each cell is shifted by the common centre less its own. With centres 20 and 35
                // the common one is 35, so a first cell 60 wide begins at 15 and needs a right
                // edge of 75.
                rFrame.right = std::max(rFrame.right, aSizes[k].cx + ptCenter.x - aCenters[k].x);
                rFrame.bottom = std::max(rFrame.bottom, aSizes[k].cy + ptCenter.y - aCenters[k].y);
            }
            // The flags come from the knight itself, so both benchmarks draw with the same ones.
            const DWORD dwFlags = static_cast<CGameAnimationTypeCharacterOld*>(s.aKnights[i].get())->RenderFlags(0, 0);
            const POINT& pt = s.aAt[i];
            // A failure here or at the lock skips the rest for this knight, including NextFrame,
            // so its cells keep their frame. Unlocking is reached only after a successful lock.
            if (!v.PrepareFxSurface(rFrame, dwFlags, CVIDVNT_SURFACE_BACK, pt, ptCenter)) continue;
            if (!v.LockFxSurface(rFrame, dwFlags)) continue;
            for (CVidCell* pCell : aCells) v.RenderCellOnFx(pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
            v.RenderClippingPolysOnFx(pt.x, pt.y, 0, ptCenter, CLIP, FALSE, dwFlags);
            v.UnlockFxSurface(dwFlags, nullptr, 0);
            v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFrame, pt.x, pt.y, ptCenter.x, ptCenter.y, dwFlags);
            for (CVidCell* pCell : aCells) pCell->NextFrame();
        }
    }
    BenchCheckDrawn(state, f.pMode, "characters' cells");
}
// The unit must match the other benchmark's: BenchRatio divides the times as reported, without
// converting units.
BENCHMARK(BM_DrawCharacterCellsDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        // Runs after all benchmarks, when both times are known. The names must equal the
        // registered functions' names; if either has no time, as when a filter leaves it out, no
        // goal is recorded. 600 against 500 microseconds gives 1.2, which still meets the goal.
        RecordRatioGoal("animation-draw-30-characters", "BM_DrawCharacters", "BM_DrawCharacterCellsDirectly", 1.2);
    });
}
