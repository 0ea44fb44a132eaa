// Rebuilding creatures' statistics, as each effect pass does: 200 creatures,
// each reloaded from its base statistics (with its lists emptied, its spell
// levels reset and its class immunities), given the bonus record its effects
// filled and clamped. The reference is the same arithmetic on values already
// looked up: the statistics decoded beforehand, copied into the record whole,
// and the same bonus records added and clamped. The ratio of the times is
// printed after the runs, with the share of a 30-per-second update tick that
// 200 rebuilds take.
//
// A rebuild also looks up what the rule tables give the creature's class,
// race, levels and abilities: its five saving throws, its to-hit base, lore,
// backstab multiplier, thief skill modifiers, experience cap and the
// constitution bonus to its hit points, each a lookup by text keys in the
// sample data's tables. Its reference is the same rebuild with those values
// taken from a list made beforehand. Goal: the rebuild with its lookups
// within 3 times its reference, so that the lookups cost at most twice the
// rest of the rebuild.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BuildContext.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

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
            pSprite->m_typeAI.m_nRace = static_cast<BYTE>(1 + RandomBelow(6));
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


// Every creature's rebuilt record has the hit points its file gives it.
void CheckRebuilt(benchmark::State& state, const CDerivedStats* const* apStats) {
    int nWithHitPoints = 0;
    for (int i = 0; i < CREATURES; i++) nWithHitPoints += apStats[i]->m_nMaxHitPoints > 0;
    if (nWithHitPoints != CREATURES) state.SkipWithError("a record was not rebuilt");
}

std::vector<const CDerivedStats*> SpriteStats() {
    std::vector<const CDerivedStats*> a;
    for (auto& p : Creatures().aSprites) a.push_back(&p->m_derivedStats);
    return a;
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
    CheckRebuilt(state, SpriteStats().data());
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
    std::vector<const CDerivedStats*> aRecords;
    for (auto& p : d.aRecords) aRecords.push_back(p.get());
    CheckRebuilt(state, aRecords.data());
}
BENCHMARK(BM_ReferenceArithmetic200Creatures)->Unit(benchmark::kMicrosecond);

// ---- Rebuilds with their rule lookups ----

// The sample data's rule tables, read from their sources.
struct SRules {
    CRuleTables cRules;
    SRules() {
        const std::pair<C2DArray CRuleTables::*, const char*> aTables[] = {
            {&CRuleTables::m_tSaveWar, "SAVEWAR"},   {&CRuleTables::m_tSaveWiz, "SAVEWIZ"},
            {&CRuleTables::m_tSavePrs, "SAVEPRS"},   {&CRuleTables::m_tSaveRog, "SAVEROG"},
            {&CRuleTables::m_tSaveCnDH, "SAVECNDH"}, {&CRuleTables::m_tSaveCnG, "SAVECNG"},
            {&CRuleTables::m_tTHAC0, "THAC0"},       {&CRuleTables::m_tLore, "LORE"},
            {&CRuleTables::m_tBackstab, "BACKSTAB"}, {&CRuleTables::m_tSKillRac, "SKILLRAC"},
            {&CRuleTables::m_tSkillDex, "SKILLDEX"}, {&CRuleTables::m_tXpcap, "XPCAP"},
            {&CRuleTables::m_tHPCONBon, "HPCONBON"},
        };
        for (const auto& t : aTables) {
            std::vector<uint8_t> aText;
            const std::string sPath = std::string(QV_SOURCE_DIR) + "/data/rules/" + t.second + ".2DA";
            if (!ReadWholeFile(sPath, aText)) abort();
            (cRules.*t.first)
                .ParseText(CString(reinterpret_cast<const char*>(aText.data()), static_cast<int>(aText.size())));
        }
    }
};

SRules& Rules() {
    static SRules s_cRules;
    return s_cRules;
}

// What the lookups give one creature.
struct SLookedUp {
    SHORT anSaves[CRULETABLES_SAVE_COUNT];
    SHORT nTHAC0;
    SHORT nLore;
    SHORT nBackstab;
    WORD anSkills[CRULETABLES_THIEF_SKILL_COUNT];
    LONG nXPCap;
    LONG nConHitPoints;
};

// A creature that has not changed class; the class and race come from its
// script type, as the game's lookups take them.
// The five saves come in one lookup, as a rebuild wants them all.
void LookUp(const CRuleTables& cRules, const CGameSprite& cSprite, SLookedUp& v) {
    const CAIObjectType& cType = cSprite.m_typeAI;
    const BYTE nClass = cType.m_nClass;
    const CDerivedStats& cStats = cSprite.m_derivedStats;
    const BYTE nCON = static_cast<BYTE>(cStats.m_nCON);
    LONG anSaves[CRULETABLES_SAVE_COUNT];
    cRules.GetSavingThrows(nClass, nClass, nClass, cType.m_nRace, cStats, nCON, anSaves);
    for (int i = 0; i < CRULETABLES_SAVE_COUNT; i++) v.anSaves[i] = static_cast<SHORT>(anSaves[i]);
    v.nTHAC0 = static_cast<SHORT>(cRules.GetTHAC0(nClass, nClass, nClass, cStats));
    v.nLore = cRules.GetLore(nClass, nClass, nClass, cStats);
    v.nBackstab = static_cast<SHORT>(cRules.GetBackstabMultiplier(nClass, nClass, nClass, cStats));
    for (WORD& n : v.anSkills) n = 0;
    cRules.GetThiefSkillModifiers(cType, cStats, v.anSkills);
    v.nXPCap = cRules.GetXPCap(nClass, nClass);
    v.nConHitPoints = cRules.GetConHPBonusTotal(nClass, nClass, nClass, cStats, nCON);
}

// Puts the looked-up values into the rebuilt record.
void Apply(CDerivedStats& d, const SLookedUp& v) {
    d.m_nSaveVSDeath = v.anSaves[0];
    d.m_nSaveVSWands = v.anSaves[1];
    d.m_nSaveVSPoly = v.anSaves[2];
    d.m_nSaveVSBreath = v.anSaves[3];
    d.m_nSaveVSSpell = v.anSaves[4];
    d.m_nTHAC0 = v.nTHAC0;
    d.m_nLore = v.nLore;
    d.m_nBackstabDamageMultiplier = v.nBackstab;
    d.m_nPickPocket = static_cast<SHORT>(v.anSkills[CRULETABLES_PICK_POCKETS]);
    d.m_nLockPicking = static_cast<SHORT>(v.anSkills[CRULETABLES_OPEN_LOCKS]);
    d.m_nTraps = static_cast<SHORT>(v.anSkills[CRULETABLES_FIND_TRAPS]);
    d.m_nMoveSilently = static_cast<SHORT>(v.anSkills[CRULETABLES_STEALTH]);
    d.m_nMaxHitPoints = static_cast<SHORT>(d.m_nMaxHitPoints + v.nConHitPoints);
    if (v.nXPCap >= 0 && d.m_nXP > static_cast<DWORD>(v.nXPCap)) d.m_nXP = static_cast<DWORD>(v.nXPCap);
}

void BM_RebuildWithRuleLookups200Creatures(benchmark::State& state) {
    SCreatures& c = Creatures();
    const CRuleTables& cRules = Rules().cRules;
    SLookedUp v = {};
    for (auto _ : state) {
        for (int i = 0; i < CREATURES; i++) {
            CGameSprite& cSprite = *c.aSprites[i];
            cSprite.m_derivedStats.Reload(&cSprite, cSprite.m_baseStats, nullptr, nullptr);
            LookUp(cRules, cSprite, v);
            Apply(cSprite.m_derivedStats, v);
            cSprite.m_derivedStats.AddBonuses(*c.aBonuses[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES);
    CheckRebuilt(state, SpriteStats().data());
    // The tables give every class a save against death.
    int nSaves = 0;
    for (auto& p : c.aSprites) nSaves += p->m_derivedStats.m_nSaveVSDeath != 0;
    if (nSaves == 0) state.SkipWithError("the rule lookups gave nothing");
}
BENCHMARK(BM_RebuildWithRuleLookups200Creatures)->Unit(benchmark::kMicrosecond);

void BM_ReferenceRebuildWithValuesLookedUpBefore200Creatures(benchmark::State& state) {
    SCreatures& c = Creatures();
    std::vector<SLookedUp> aValues(CREATURES);
    for (int i = 0; i < CREATURES; i++) {
        CGameSprite& cSprite = *c.aSprites[i];
        cSprite.m_derivedStats.Reload(&cSprite, cSprite.m_baseStats, nullptr, nullptr);
        LookUp(Rules().cRules, cSprite, aValues[i]);
    }
    for (auto _ : state) {
        for (int i = 0; i < CREATURES; i++) {
            CGameSprite& cSprite = *c.aSprites[i];
            cSprite.m_derivedStats.Reload(&cSprite, cSprite.m_baseStats, nullptr, nullptr);
            Apply(cSprite.m_derivedStats, aValues[i]);
            cSprite.m_derivedStats.AddBonuses(*c.aBonuses[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES);
    CheckRebuilt(state, SpriteStats().data());
}
BENCHMARK(BM_ReferenceRebuildWithValuesLookedUpBefore200Creatures)->Unit(benchmark::kMicrosecond);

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
        auto itLookups = BenchTimes().find("BM_RebuildWithRuleLookups200Creatures");
        if (itLookups != BenchTimes().end()) {
            printf("rebuild of 200 creatures with their rule lookups: %.1f us, %.2f%% of a 30-per-second update tick\n",
                   itLookups->second, 100 * itLookups->second / TICK_MICROSECONDS);
        }
        RecordRatioGoal("rebuild-with-rule-lookups-against-values-looked-up-before",
                        "BM_RebuildWithRuleLookups200Creatures",
                        "BM_ReferenceRebuildWithValuesLookedUpBefore200Creatures", 3);
    });
}
