// Rebuilding creatures' statistics, as each effect pass does: 200 creatures,
// each reloaded from its base statistics (with its class immunities), given
// the bonus record its effects filled and clamped. The reference is the same
// arithmetic on values already looked up: the same fields copied from values
// decoded beforehand, the same bonuses added and the same bounds applied, in
// plain arrays. The ratio of the times is printed after the runs, with the
// share of a 30-per-second update tick that 200 rebuilds take.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

namespace {

const int CREATURES = 200;
const double TICK_NANOSECONDS = 1e9 / 30;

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

// The scalar statistics of one creature as plain numbers, with what a rebuild
// does to each: which are added from the bonus record, which are or-ed, and
// the bounds they end in.
const int PLAIN_FIELDS = 115;

struct SPlainRule {
    bool bAdd;
    bool bOr;
    bool bClamp;
    int nLow;
    int nHigh;
};

struct SPlainCreatures {
    std::vector<int> aBase;     // decoded base values, PLAIN_FIELDS per creature
    std::vector<int> aBonus;    // bonus values
    std::vector<int> aCurrent;  // the rebuilt record
    std::vector<int> aFixed;    // values a rebuild sets without reading them
    SPlainRule aRules[PLAIN_FIELDS];
    SPlainCreatures() {
        WinSrand(20);
        aBase.resize(static_cast<size_t>(CREATURES) * PLAIN_FIELDS);
        aBonus.resize(aBase.size());
        aCurrent.resize(aBase.size());
        aFixed.assign(PLAIN_FIELDS, 0);
        for (size_t n = 0; n < aBase.size(); n++) {
            aBase[n] = RandomBelow(40);
            aBonus[n] = RandomBelow(3) - 1;
        }
        // About as many adds, ors and bounds as the record has.
        for (int f = 0; f < PLAIN_FIELDS; f++) {
            aRules[f] = SPlainRule{f < 70, f >= 90, f < 60, f % 3 == 0 ? -20 : 0, f % 2 == 0 ? 255 : 100};
        }
    }
};

SPlainCreatures& PlainCreatures() {
    static SPlainCreatures s_cCreatures;
    return s_cCreatures;
}

void BM_ReferenceArithmetic200Creatures(benchmark::State& state) {
    SPlainCreatures& c = PlainCreatures();
    for (auto _ : state) {
        for (int i = 0; i < CREATURES; i++) {
            int* pCurrent = &c.aCurrent[static_cast<size_t>(i) * PLAIN_FIELDS];
            const int* pBase = &c.aBase[static_cast<size_t>(i) * PLAIN_FIELDS];
            const int* pBonus = &c.aBonus[static_cast<size_t>(i) * PLAIN_FIELDS];
            for (int f = 0; f < PLAIN_FIELDS; f++) pCurrent[f] = f < 55 ? pBase[f] : c.aFixed[f];
            for (int f = 0; f < PLAIN_FIELDS; f++) {
                const SPlainRule& r = c.aRules[f];
                if (r.bAdd) pCurrent[f] += pBonus[f];
                if (r.bOr) pCurrent[f] |= pBonus[f];
                if (r.bClamp) {
                    if (pCurrent[f] < r.nLow) pCurrent[f] = r.nLow;
                    if (pCurrent[f] > r.nHigh) pCurrent[f] = r.nHigh;
                }
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES);
}
BENCHMARK(BM_ReferenceArithmetic200Creatures)->Unit(benchmark::kMicrosecond);

std::map<std::string, double>& Times() {
    static std::map<std::string, double> s_mapTimes;
    return s_mapTimes;
}

// Keeps each benchmark's time per iteration (in nanoseconds) for the figures
// printed at the end.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& aRuns) override {
        for (const Run& cRun : aRuns) {
            if (cRun.run_type == Run::RT_Iteration && cRun.iterations > 0 && !cRun.error_occurred) {
                Times()[cRun.benchmark_name()] =
                    cRun.real_accumulated_time * 1e9 / static_cast<double>(cRun.iterations);
            }
        }
        ConsoleReporter::ReportRuns(aRuns);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CRatioReporter cReporter;
    benchmark::RunSpecifiedBenchmarks(&cReporter);
    auto itRebuild = Times().find("BM_RebuildStatistics200Creatures");
    auto itReference = Times().find("BM_ReferenceArithmetic200Creatures");
    if (itRebuild != Times().end() && itReference != Times().end() && itReference->second > 0) {
        printf(
            "rebuild of 200 creatures against the same arithmetic on looked-up values: %.2f times the "
            "reference's time\n",
            itRebuild->second / itReference->second);
        printf("rebuild of 200 creatures: %.1f us, %.2f%% of a 30-per-second update tick\n", itRebuild->second / 1000,
               100 * itRebuild->second / TICK_NANOSECONDS);
    }
    benchmark::Shutdown();
    return 0;
}
