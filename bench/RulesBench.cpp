// Rebuilding creatures' statistics, as each effect pass does: 200 creatures,
// each reloaded from its base statistics (with its lists emptied, its spell
// levels reset and its class immunities), given the bonus record its effects
// filled and clamped. The reference is the same arithmetic on values already
// looked up: the statistics decoded beforehand, copied into the record whole,
// and the same bonus records added and clamped. The ratio of the times is
// printed after the runs, with the share of a 30-per-second update tick that
// 200 rebuilds take.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

namespace {

const int CREATURES = 200;
const double TICK_MICROSECONDS = 1e6 / 30;

int RandomBelow(int n) { return WinRand() % n; }

// Base statistics by creature-file offset.
void PutByte(BYTE* pBase, int nFileOffset, int n) {
    pBase[nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET] = static_cast<BYTE>(n);
}
void PutWord(BYTE* pBase, int nFileOffset, int n) {
    PutByte(pBase, nFileOffset, n & 0xFF);
    PutByte(pBase, nFileOffset + 1, (n >> 8) & 0xFF);
}

struct SCreatures {
    std::vector<std::unique_ptr<CGameSprite>> aSprites;
    std::vector<std::unique_ptr<CDerivedStats>> aBonuses;
    SCreatures() {
        WinSrand(20);
        for (int i = 0; i < CREATURES; i++) {
            auto pSprite = std::make_unique<CGameSprite>();
            pSprite->m_typeAI.m_nClass = static_cast<BYTE>(1 + RandomBelow(CRULETABLES_CLASS_COUNT));
            BYTE* pBase = pSprite->m_baseStats;
            for (int n = 0; n < CGAMESPRITE_BASESTATS_SIZE; n++) pBase[n] = static_cast<BYTE>(RandomBelow(40));
            PutWord(pBase, 38, 10 + RandomBelow(90));
            PutWord(pBase, 68, 10 + RandomBelow(190));
            PutByte(pBase, 564, 1 + RandomBelow(20));
            PutByte(pBase, 568, 3 + RandomBelow(16));
            PutWord(pBase, 32, 0);
            aSprites.push_back(std::move(pSprite));

            auto pBonus = std::make_unique<CDerivedStats>();
            pBonus->m_nArmorClass = static_cast<SHORT>(-RandomBelow(4));
            pBonus->m_nTHAC0 = static_cast<SHORT>(-RandomBelow(3));
            pBonus->m_nSaveVSSpell = static_cast<SHORT>(-RandomBelow(2));
            pBonus->m_nResistFire = static_cast<SHORT>(RandomBelow(50));
            pBonus->m_nSTR = static_cast<SHORT>(RandomBelow(3));
            pBonus->m_nLuck = static_cast<SHORT>(RandomBelow(3) - 1);
            pBonus->m_anFlagWords[0] = RandomBelow(2) << 3;
            aBonuses.push_back(std::move(pBonus));
        }
    }
};

SCreatures& Creatures() {
    static SCreatures s_cCreatures;
    return s_cCreatures;
}

void BM_RebuildStatistics200Creatures(benchmark::State& state) {
    SCreatures& c = Creatures();
    for (auto _ : state) {
        for (int i = 0; i < CREATURES; i++) {
            CGameSprite& cSprite = *c.aSprites[i];
            cSprite.m_derivedStats.Reload(&cSprite, cSprite.m_baseStats, nullptr, nullptr);
            cSprite.m_derivedStats.AddBonuses(*c.aBonuses[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES);
}
BENCHMARK(BM_RebuildStatistics200Creatures)->Unit(benchmark::kMicrosecond);

// ---- The reference ----

// The same creatures' statistics decoded once beforehand: the reference copies
// them into the record whole and adds the same bonus records, which run the
// same additions and bounds.
struct SDecoded {
    std::vector<CDerivedStatsTemplate> aValues;
    std::vector<std::unique_ptr<CDerivedStats>> aRecords;
    SDecoded() {
        SCreatures& c = Creatures();
        for (int i = 0; i < CREATURES; i++) {
            CGameSprite& cSprite = *c.aSprites[i];
            cSprite.m_derivedStats.Reload(&cSprite, cSprite.m_baseStats, nullptr, nullptr);
            aValues.push_back(cSprite.m_derivedStats);
            aRecords.push_back(std::make_unique<CDerivedStats>());
        }
    }
};

SDecoded& Decoded() {
    static SDecoded s_cDecoded;
    return s_cDecoded;
}

void BM_ReferenceArithmetic200Creatures(benchmark::State& state) {
    SCreatures& c = Creatures();
    SDecoded& d = Decoded();
    for (auto _ : state) {
        for (int i = 0; i < CREATURES; i++) {
            CDerivedStats& cRecord = *d.aRecords[i];
            static_cast<CDerivedStatsTemplate&>(cRecord) = d.aValues[i];
            cRecord.AddBonuses(*c.aBonuses[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES);
}
BENCHMARK(BM_ReferenceArithmetic200Creatures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("rebuild of 200 creatures against the same arithmetic on looked-up values",
                   "BM_RebuildStatistics200Creatures", "BM_ReferenceArithmetic200Creatures");
        // Both run in microseconds.
        auto itRebuild = BenchTimes().find("BM_RebuildStatistics200Creatures");
        if (itRebuild != BenchTimes().end()) {
            printf("rebuild of 200 creatures: %.1f us, %.2f%% of a 30-per-second update tick\n", itRebuild->second,
                   100 * itRebuild->second / TICK_MICROSECONDS);
        }
    });
}
