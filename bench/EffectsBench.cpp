// The effect lists at work. A pass over 200 creatures, each with 50 effects
// of mixed timing (while equipped in its equipped list; timed and stored in
// its timed list), is timed against a plain loop that makes the same
// changes, reading each effect's statistic and amount from the effect itself
// (so that both read the same effects' memory). Most effects are one of the
// game's statistic effects adding its amount to one of ten statistics of the
// creature's bonus record (or taking it away, where lower is better); some
// are the expansion's modifiers (all five saves at once, the to-hit, damage
// and save bonuses and penalties that count once a pass, the numbered state
// flags); some raise the maximum hit points; and some are hits, deaths,
// heals and the later pulses of the expansion's shock, panic and acid
// pulses still waiting out their delay, which the pass checks and leaves
// waiting (a hit, death or heal that has started is done with its first
// apply, and a pulse schedules its copies as it bursts, so a pass that runs
// again over the same lists only ever meets them waiting). Goal:
// the pass within 4 times the loop, so that the lists' walk, the timing
// checks and the calls cost at most three times the changes they make.
//
// A pass over 200 more creatures, each with a poison, a disease and a
// regeneration (each leaving its entry in the pass's persistent list) and
// two colour glows (each setting its colour on the animation and recording
// it), is timed against a plain loop that builds the same entries and
// colour records. Goal: within 4 times the loop, as above.
//
// Writing a creature's 50 effects as stored records is timed against copying
// the same bytes into a new block. Goal: within 2 times the copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "WinRandom.h"
#include "animations/ColorEffects.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PersistentEffects.h"
#include "rules/DerivedStats.h"

namespace {

const int CREATURES = 200;
const int EFFECTS = 50;

// The statistic opcodes of the pass, and what each changes: armour class,
// THAC0, two saves, two resistances, luck, strength, dexterity, charisma.
const WORD s_anOpcodes[10] = {0, 54, 33, 37, 30, 28, 22, 44, 15, 6};
const SHORT s_anSigns[10] = {-1, -1, -1, -1, 1, 1, 1, 1, 1, 1};

// The statistics the effects change, by the effect's opcode modulo ten.
SHORT CDerivedStatsTemplate::* const s_apStats[10] = {
    &CDerivedStatsTemplate::m_nArmorClass,  &CDerivedStatsTemplate::m_nTHAC0,
    &CDerivedStatsTemplate::m_nSaveVSDeath, &CDerivedStatsTemplate::m_nSaveVSSpell,
    &CDerivedStatsTemplate::m_nResistFire,  &CDerivedStatsTemplate::m_nResistCold,
    &CDerivedStatsTemplate::m_nLuck,        &CDerivedStatsTemplate::m_nSTR,
    &CDerivedStatsTemplate::m_nDEX,         &CDerivedStatsTemplate::m_nCHR,
};

// A statistic effect as the modifier opcodes make them: its amount added to
// its statistic in the creature's bonus record on every pass.
class CBenchStatEffect : public CGameEffect {
public:
    BOOL ApplyEffect(CGameSprite* pSprite) override {
        pSprite->m_bonusStats.*s_apStats[m_effectId % 10] += static_cast<SHORT>(m_effectAmount);
        return TRUE;
    }
    CGameEffect* Copy() const override { return new CBenchStatEffect(*this); }
};

struct SCreature {
    std::unique_ptr<CGameSprite> pSprite;
    CGameEffectList cEquipped;
    CGameEffectList cTimed;
    // The same effects in plain arrays, for the reference: the statistic
    // effects with the statistic each changes, the maximum hit point effects.
    std::vector<const CGameEffect*> aEffects;
    std::vector<int> aStats;
    std::vector<const CGameEffect*> aMaxHitPoints;
    std::vector<const CGameEffect*> aExpansion;
};

// What a rebuild of the derived statistics starts the pass with: no bonus
// counted yet this pass.
void ClearOncePerPass(CGameSprite* pSprite) { pSprite->m_derivedStats.m_dwNonCumulativeFlags = 0; }

// The effects of the mix besides the statistics: maximum hit points, and a
// hit, a death, a heal and the three pulses that wait out a delay longer
// than the run.
const WORD OPCODE_MAX_HIT_POINTS = 18;
const WORD s_anWaiting[6] = {12, 13, 17, 264, 265, 281};

// The expansion's modifiers of the mix.
const WORD OPCODE_ALL_SAVES = 238;
const WORD OPCODE_STATE_FLAG = 288;
const WORD s_anExpansion[6] = {OPCODE_ALL_SAVES, 244, 245, 249, 250, OPCODE_STATE_FLAG};

SHORT CDerivedStatsTemplate::* const s_apSaves[5] = {
    &CDerivedStatsTemplate::m_nSaveVSDeath, &CDerivedStatsTemplate::m_nSaveVSWands,
    &CDerivedStatsTemplate::m_nSaveVSPoly,  &CDerivedStatsTemplate::m_nSaveVSBreath,
    &CDerivedStatsTemplate::m_nSaveVSSpell,
};

// What one of the expansion's modifiers does, as a plain loop makes it: the
// five saves at once in the bonus record, a bonus or penalty once a pass in
// the derived statistics, a state flag.
void ReferenceExpansionChange(CGameSprite* pSprite, const CGameEffect* pEffect) {
    CDerivedStats& cDerived = pSprite->m_derivedStats;
    const WORD nOpcode = static_cast<WORD>(pEffect->m_effectId);
    if (nOpcode == OPCODE_ALL_SAVES) {
        for (SHORT CDerivedStatsTemplate::* pSave : s_apSaves) {
            pSprite->m_bonusStats.*pSave = static_cast<SHORT>(pSprite->m_bonusStats.*pSave - pEffect->m_effectAmount);
        }
        return;
    }
    if (nOpcode == OPCODE_STATE_FLAG) {
        cDerived.m_dwExpansionStateFlags |= 0x40000u << pEffect->m_dwFlags;
        return;
    }
    const DWORD nMark = 1u << (nOpcode == 244 ? 0 : nOpcode == 245 ? 1 : nOpcode == 249 ? 2 : 3);
    if ((cDerived.m_dwNonCumulativeFlags & nMark) != 0) return;
    cDerived.m_dwNonCumulativeFlags |= nMark;
    const SHORT nAmount = static_cast<SHORT>((nOpcode == 244 || nOpcode == 249 ? 1 : -1) *
                                             static_cast<signed char>(pEffect->m_effectAmount & 0xFF));
    if (nOpcode == 244 || nOpcode == 245) cDerived.m_nDamageBonus = static_cast<SHORT>(cDerived.m_nDamageBonus + nAmount);
    cDerived.m_nTHAC0 = static_cast<SHORT>(cDerived.m_nTHAC0 - nAmount);
    for (SHORT CDerivedStatsTemplate::* pSave : s_apSaves) {
        cDerived.*pSave = static_cast<SHORT>(cDerived.*pSave - nAmount);
    }
}

struct SCreatures {
    std::vector<std::unique_ptr<SCreature>> a;
    SCreatures() {
        WinSrand(51);
        // A lasting statistic effect changes the stored statistic once and
        // goes; the pass keeps what stays.
        const DWORD aTimings[] = {CGameEffect::TIMING_WHILE_EQUIPPED, CGameEffect::TIMING_DURATION,
                                  CGameEffect::TIMING_STORED};
        for (int i = 0; i < CREATURES; i++) {
            auto p = std::make_unique<SCreature>();
            p->pSprite = std::make_unique<CGameSprite>();
            p->pSprite->m_typeAI.m_nEA = 128;
            // Standing: maximum hit point effects end on a creature without
            // hit points.
            p->pSprite->SetBaseHitPoints(20);
            for (int j = 0; j < EFFECTS; j++) {
                // Of every 25 effects, 19 statistics, three of the
                // expansion's modifiers, one maximum hit point effect and
                // two that wait.
                const int nKind = WinRand() % 25;
                const int nStat = WinRand() % 10;
                WORD nOpcode = s_anOpcodes[nStat];
                const BOOL bExpansion = nKind >= 19 && nKind < 22;
                if (bExpansion) nOpcode = s_anExpansion[WinRand() % 6];
                if (nKind == 22) nOpcode = OPCODE_MAX_HIT_POINTS;
                if (nKind > 22) nOpcode = s_anWaiting[WinRand() % 6];
                ITEM_EFFECT cEntry;
                memset(cEntry.res, 0, sizeof(cEntry.res));
                CGameEffect::ClearItemEffect(&cEntry, nOpcode);
                CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, POINT{-1, -1}, -1, POINT{-1, -1});
                pEffect->m_effectAmount = WinRand() % 5 - 2;
                pEffect->m_durationType = aTimings[WinRand() % 3];
                // Timed effects and delays outlast the run.
                pEffect->m_duration = 100000;
                if (nKind > 22) {
                    pEffect->m_durationType = CGameEffect::TIMING_DELAY_PERMANENT;
                    pEffect->m_effectAmount = 5;
                } else if (bExpansion) {
                    // Mode 0 adds to all saves; a state flag's mode is its
                    // number.
                    pEffect->m_dwFlags = nOpcode == OPCODE_STATE_FLAG ? WinRand() % 8 : 0;
                    p->aExpansion.push_back(pEffect);
                } else if (nKind == 22) {
                    p->aMaxHitPoints.push_back(pEffect);
                } else {
                    p->aStats.push_back(nStat);
                    p->aEffects.push_back(pEffect);
                }
                (pEffect->m_durationType == CGameEffect::TIMING_WHILE_EQUIPPED ? p->cEquipped : p->cTimed)
                    .AddTail(pEffect);
            }
            // The first of the bonuses that count once a pass wins: the
            // reference meets them in the pass's order, the equipped list
            // first.
            std::stable_partition(p->aExpansion.begin(), p->aExpansion.end(), [](const CGameEffect* pEffect) {
                return pEffect->m_durationType == CGameEffect::TIMING_WHILE_EQUIPPED;
            });
            a.push_back(std::move(p));
        }
    }
};

SCreatures& Creatures() {
    static SCreatures s_cCreatures;
    return s_cCreatures;
}

// The changes of one creature's effects, made plainly.
void ReferenceChanges(SCreature& c) {
    CDerivedStats& cBonus = c.pSprite->m_bonusStats;
    for (size_t i = 0; i < c.aEffects.size(); i++) {
        const int nStat = c.aStats[i];
        cBonus.*s_apStats[nStat] += static_cast<SHORT>(s_anSigns[nStat] * c.aEffects[i]->m_effectAmount);
    }
    SHORT& nMaxHitPoints = c.pSprite->m_derivedStats.m_nMaxHitPoints;
    for (const CGameEffect* pEffect : c.aMaxHitPoints) {
        nMaxHitPoints = static_cast<SHORT>(nMaxHitPoints + pEffect->m_effectAmount);
    }
    ClearOncePerPass(c.pSprite.get());
    for (const CGameEffect* pEffect : c.aExpansion) ReferenceExpansionChange(c.pSprite.get(), pEffect);
}

std::vector<LONG> ChangedFields(CGameSprite* pSprite);

// A pass that left every field it changes at zero changed nothing.
void CheckChanged(benchmark::State& state, const char* szWhat) {
    const std::vector<LONG> a = ChangedFields(Creatures().a.front()->pSprite.get());
    if (std::all_of(a.begin(), a.end(), [](LONG n) { return n == 0; })) state.SkipWithError(szWhat);
}

void BM_EffectPass200Creatures(benchmark::State& state) {
    SCreatures& c = Creatures();
    for (auto _ : state) {
        for (auto& p : c.a) {
            CGameSprite* pSprite = p->pSprite.get();
            ClearOncePerPass(pSprite);
            p->cEquipped.Process(pSprite);
            p->cTimed.Process(pSprite);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES * EFFECTS);
    CheckChanged(state, "the effects changed no statistic");
}
BENCHMARK(BM_EffectPass200Creatures)->Unit(benchmark::kMicrosecond);

void BM_ReferenceStatisticChanges200Creatures(benchmark::State& state) {
    SCreatures& c = Creatures();
    for (auto _ : state) {
        for (auto& p : c.a) ReferenceChanges(*p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES * EFFECTS);
    CheckChanged(state, "the reference changed no statistic");
}
BENCHMARK(BM_ReferenceStatisticChanges200Creatures)->Unit(benchmark::kMicrosecond);

// The fields either loop changes, read after one pass of each from the same
// start: a reference that made other changes than the pass would time
// something else.
std::vector<LONG> ChangedFields(CGameSprite* pSprite) {
    CDerivedStats& cBonus = pSprite->m_bonusStats;
    CDerivedStats& cDerived = pSprite->m_derivedStats;
    std::vector<LONG> a;
    for (SHORT CDerivedStatsTemplate::* pStat : s_apStats) a.push_back(cBonus.*pStat);
    for (SHORT CDerivedStatsTemplate::* pSave : s_apSaves) a.push_back(cBonus.*pSave);
    for (SHORT CDerivedStatsTemplate::* pSave : s_apSaves) a.push_back(cDerived.*pSave);
    a.push_back(cDerived.m_nTHAC0);
    a.push_back(cDerived.m_nDamageBonus);
    a.push_back(static_cast<LONG>(cDerived.m_dwExpansionStateFlags));
    a.push_back(cDerived.m_nMaxHitPoints);
    return a;
}

void ClearChangedFields(CGameSprite* pSprite) {
    CDerivedStats& cBonus = pSprite->m_bonusStats;
    CDerivedStats& cDerived = pSprite->m_derivedStats;
    for (SHORT CDerivedStatsTemplate::* pStat : s_apStats) cBonus.*pStat = 0;
    for (SHORT CDerivedStatsTemplate::* pSave : s_apSaves) cBonus.*pSave = cDerived.*pSave = 0;
    cDerived.m_nTHAC0 = cDerived.m_nDamageBonus = cDerived.m_nMaxHitPoints = 0;
    cDerived.m_dwExpansionStateFlags = 0;
}

bool PassMatchesReference() {
    SCreatures& c = Creatures();
    for (auto& p : c.a) {
        CGameSprite* pSprite = p->pSprite.get();
        ClearChangedFields(pSprite);
        ClearOncePerPass(pSprite);
        p->cEquipped.Process(pSprite);
        p->cTimed.Process(pSprite);
        const std::vector<LONG> aPass = ChangedFields(pSprite);
        ClearChangedFields(pSprite);
        ReferenceChanges(*p);
        if (ChangedFields(pSprite) != aPass) return false;
    }
    return true;
}

// ---- Effects that leave entries and colours ----

struct SStateCreatures {
    std::vector<std::unique_ptr<SCreature>> a;
    SStateCreatures() {
        struct SMade {
            WORD nOpcode;
            LONG nParam1;
            LONG nParam2;
        };
        // Each glow on one colour range, the one the loop records: a glow
        // over all ranges (parameter 2 of 255) makes a record for each of
        // its eighteen.
        const SMade aMade[] = {{25, 1, 2}, {78, 1, 2}, {98, 1, 2}, {8, 0xFF00, 0x04}, {9, 0xFF0000, (10 << 16) | 0x14}};
        for (int i = 0; i < CREATURES; i++) {
            auto p = std::make_unique<SCreature>();
            p->pSprite = std::make_unique<CGameSprite>();
            p->pSprite->m_typeAI.m_nEA = 128;
            p->pSprite->m_animation.SetAnimationType(new CGameAnimationType());
            for (const SMade& m : aMade) {
                ITEM_EFFECT cEntry;
                memset(cEntry.res, 0, sizeof(cEntry.res));
                CGameEffect::ClearItemEffect(&cEntry, m.nOpcode);
                cEntry.effectAmount = m.nParam1;
                cEntry.dwFlags = m.nParam2;
                CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, POINT{-1, -1}, -1, POINT{-1, -1});
                pEffect->m_durationType = CGameEffect::TIMING_RUNNING;
                pEffect->m_duration = 100000;
                p->cTimed.AddTail(pEffect);
                p->aEffects.push_back(pEffect);
            }
            a.push_back(std::move(p));
        }
    }
};

SStateCreatures& StateCreatures() {
    static SStateCreatures s_cCreatures;
    return s_cCreatures;
}

// After a loop: every creature's pass left its entries and glows.
void CheckEntriesAndGlows(benchmark::State& state, const SStateCreatures& c, const char* szWhat) {
    // Three damage entries and two glows a creature, each pass anew.
    const CDerivedStats& cLast = c.a.back()->pSprite->m_derivedStats;
    printf("%s: %d entries and %d glows on a creature\n", szWhat, static_cast<int>(cLast.m_cPersistentEffects.GetCount()),
           static_cast<int>(cLast.m_cColorEffects.GetCount()));
    if (cLast.m_cPersistentEffects.GetCount() != 3 || cLast.m_cColorEffects.GetCount() != 2)
        state.SkipWithError("the pass did not leave the entries and glows");
}

// What a rebuild of the derived statistics empties.
void ClearPassLists(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_cPersistentEffects.ClearAll();
    pSprite->m_derivedStats.m_cColorEffects.ClearAll();
}

void BM_EffectPassEntriesAndGlows200Creatures(benchmark::State& state) {
    SStateCreatures& c = StateCreatures();
    for (auto _ : state) {
        for (auto& p : c.a) {
            CGameSprite* pSprite = p->pSprite.get();
            ClearPassLists(pSprite);
            p->cTimed.Process(pSprite);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES * 5);
    CheckEntriesAndGlows(state, c, "effect pass");
}
BENCHMARK(BM_EffectPassEntriesAndGlows200Creatures)->Unit(benchmark::kMicrosecond);

void BM_ReferenceEntriesAndGlows200Creatures(benchmark::State& state) {
    SStateCreatures& c = StateCreatures();
    for (auto _ : state) {
        for (auto& p : c.a) {
            CGameSprite* pSprite = p->pSprite.get();
            ClearPassLists(pSprite);
            CDerivedStats& cStats = pSprite->m_derivedStats;
            CPersistentEffectDamageOverTime* apEntries[3] = {new CPersistentEffectPoison(), new CPersistentEffectDisease(),
                                                             new CPersistentEffectRegeneration()};
            for (int i = 0; i < 3; i++) {
                const CGameEffect* pEffect = p->aEffects[i];
                apEntries[i]->m_nKind = 2;
                apEntries[i]->m_nCap = 1;
                apEntries[i]->m_nAmount = static_cast<SHORT>(pEffect->m_effectAmount);
                apEntries[i]->m_nRemaining = static_cast<SHORT>(pEffect->m_duration);
                cStats.m_generalState |= 0x4000;
                cStats.m_cPersistentEffects.AddEntry(apEntries[i]);
            }
            for (int i = 3; i < 5; i++) {
                const CGameEffect* pEffect = p->aEffects[i];
                const BYTE nRange = static_cast<BYTE>(pEffect->m_dwFlags & 0xFF);
                const DWORD nColor = static_cast<DWORD>(pEffect->m_effectAmount >> 8);
                pSprite->m_animation.SetColorEffect(1, nRange, nColor, 1);
                CColorEffect* pRecord = new CColorEffect;
                pRecord->m_nKind = 1;
                pRecord->m_nRange = nRange;
                pRecord->m_nColor = nColor;
                cStats.m_cColorEffects.AddTail(pRecord);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * CREATURES * 5);
    CheckEntriesAndGlows(state, c, "reference");
}
BENCHMARK(BM_ReferenceEntriesAndGlows200Creatures)->Unit(benchmark::kMicrosecond);

// ---- Writing a list ----

struct SList {
    CGameEffectList cList;
    std::vector<BYTE> aBytes;
    SList() {
        for (int j = 0; j < EFFECTS; j++) {
            CBenchStatEffect* p = new CBenchStatEffect();
            p->m_effectId = static_cast<DWORD>(j);
            cList.AddTail(p);
            const BYTE* pRecord = reinterpret_cast<const BYTE*>(static_cast<CGameEffectBase*>(p));
            aBytes.insert(aBytes.end(), pRecord, pRecord + sizeof(CGameEffectBase));
        }
    }
};

SList& List() {
    static SList s_cList;
    return s_cList;
}

void BM_MarshalStoredList(benchmark::State& state) {
    SList& c = List();
    DWORD nSize = 0;
    for (auto _ : state) {
        BYTE* pData = nullptr;
        nSize = c.cList.Marshal(&pData, TRUE, FALSE);
        benchmark::DoNotOptimize(pData);
        benchmark::DoNotOptimize(nSize);
        delete[] pData;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.aBytes.size()));
    // Every effect stored is written: nothing short of the records' bytes.
    printf("stored list: %u bytes written for %zu\n", static_cast<unsigned>(nSize), c.aBytes.size());
    if (nSize < c.aBytes.size()) state.SkipWithError("the list was not written whole");
}
BENCHMARK(BM_MarshalStoredList);

void BM_ReferenceCopyBytes(benchmark::State& state) {
    SList& c = List();
    for (auto _ : state) {
        BYTE* pData = new BYTE[c.aBytes.size()];
        memcpy(pData, c.aBytes.data(), c.aBytes.size());
        benchmark::DoNotOptimize(pData);
        delete[] pData;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(c.aBytes.size()));
}
BENCHMARK(BM_ReferenceCopyBytes);

}  // namespace

int main(int argc, char** argv) {
    if (!PassMatchesReference()) {
        fprintf(stderr, "The effect pass and its reference loop make different changes\n");
        return 1;
    }
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("effect-pass-against-plain-statistic-changes", "BM_EffectPass200Creatures",
                        "BM_ReferenceStatisticChanges200Creatures", 4);
        RecordRatioGoal("effect-pass-with-entries-and-glows-against-plain-loop",
                        "BM_EffectPassEntriesAndGlows200Creatures", "BM_ReferenceEntriesAndGlows200Creatures", 4);
        RecordRatioGoal("effect-list-marshal-against-copying-its-bytes", "BM_MarshalStoredList",
                        "BM_ReferenceCopyBytes", 2);
    });
}
