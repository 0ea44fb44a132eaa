// Filling the action bar for a leader with a list of 25 spells and every
// quick slot taken, against reading the same button records alone (the 25
// list entries and the ten quick buttons copied), in the same run. The
// absolute time of a fill is reported against one frame at 60 frames a
// second as well.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <string>
#include <vector>

#include "BenchRatio.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntButtonArray.h"

namespace {

constexpr int SPELLS = 25;

// Both benchmarks share this one set of objects. The constructor aborts when the leader cannot be
// registered or join the party, so a benchmark body can rely on a leader being there.
struct SFixture {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameSprite* pLeader;
    std::vector<CButtonData> aSpells;

    SFixture() : pApp(new CKestraTalvik()), pGame(new CVntGame()), pLeader(new CGameSprite()) {
        pApp->m_pObjectGame = pGame;
        // Add is given the address of the leader's id, and the party and group calls below read
        // that id, so registration comes first.
        if (pGame->m_cObjectArray.Add(&pLeader->m_id, pLeader) != CGameObjectArray::SUCCESS) abort();
        if (!pGame->AddCharacterToParty(pLeader->GetId(), -1)) abort();
        pGame->GetGroup()->Add(pLeader->GetId());
        for (int i = 0; i < SPELLS; i++) {
            CButtonData c;
            // The names run from SPWI110 (i = 0) to SPWI134 (i = 24); starting at 10 keeps them
            // all at seven characters.
            c.m_icon = CResRef(("SPWI1" + std::to_string(10 + i)).c_str());
            c.m_nameRef = 1000 + i;
            // Use counts cycle 0, 1, 2, so the list mixes used-up and usable spells, and the three
            // quick spells below get one of each count.
            c.m_useCount = static_cast<SHORT>(i % 3);
            aSpells.push_back(c);
        }
        for (SHORT n = 0; n < 3; n++) {
            pLeader->SetQuickSpellButton(n, aSpells[static_cast<size_t>(n)]);
            CButtonData cItem;
            cItem.m_icon = CResRef("POTN08");
            cItem.m_useCount = 5;
            pLeader->SetQuickItemButton(n, cItem);
        }
        pGame->m_cButtonArray.SetState(1);
    }
    // Builds a new list of new copies on each call. A caller that keeps the list must delete the
    // entries and then the list, as the reference does; the fill hands it to the bar instead.
    CButtonDataList* List() const {
        CButtonDataList* p = new CButtonDataList();
        for (const CButtonData& c : aSpells) p->AddTail(new CButtonData(c));
        return p;
    }
};

// Built on the first call, which both benchmarks make ahead of their timed loop, so the setup is
// not measured.
SFixture& Fixture() {
    static SFixture s_cFixture;
    return s_cFixture;
}

void BM_FillActionBar(benchmark::State& state) {
    SFixture& f = Fixture();
    CVntButtonArray& cBar = f.pGame->m_cButtonArray;
    for (auto _ : state) {
        // Returns the bar to the state the fixture left it in; otherwise every fill after the
        // first would start from the spell list already showing.
        cBar.SetState(1);
        cBar.SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, f.List());
        benchmark::DoNotOptimize(cBar.m_buttons[5].m_nCount);
    }
    // A fill that left the bar without the list filled nothing.
    printf("action bar: the spell list holds %d of %d spells\n", cBar.GetListCount(), SPELLS);
    if (cBar.GetListCount() != SPELLS) state.SkipWithError("the bar did not take the spell list");
}
BENCHMARK(BM_FillActionBar)->Unit(benchmark::kMicrosecond);

void BM_ReferenceReadButtons(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        // Making the list is timed here as it is in the fill, so its allocations weigh on both
        // sides of the ratio.
        CButtonDataList* pList = f.List();
        CButtonData cButton;
        for (SHORT n = 0; n < 4; n++) f.pLeader->GetQuickWeaponButton(n, cButton);
        for (SHORT n = 0; n < 3; n++) cButton = f.pLeader->GetQuickSpellButton(n);
        for (SHORT n = 0; n < 3; n++) cButton = f.pLeader->GetQuickItemButton(n);
        benchmark::DoNotOptimize(cButton.m_useCount);
        while (!pList->IsEmpty()) delete pList->RemoveHead();
        delete pList;
    }
}
BENCHMARK(BM_ReferenceReadButtons)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("action-bar-fill-against-button-reads", "BM_FillActionBar", "BM_ReferenceReadButtons", 3.0);
        // A benchmark left out of the run has no entry, and then nothing is printed.
        auto it = BenchTimes().find("BM_FillActionBar");
        if (it != BenchTimes().end()) {
            // The time is in microseconds, so the frame's milliseconds are multiplied by 1000; the
            // result is a fraction, with 0.01 meaning one percent of a frame.
            printf("action bar fill: %.2f us, %.4f of one frame at 60 a second\n", it->second,
                   it->second / (BENCH_FRAME_MS * 1000.0));
        }
    });
}
