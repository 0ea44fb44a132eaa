// Finishing a new character as the creation screen's accept does, for each
// sample class (fighter, mage, a mage with a school, cleric, thief, ranger,
// bard and fighter/mage), against the rule lookups the finishing makes
// alone: the starting reputation of the alignment and the starting gold of
// the class. The finishing also installs the character's script, readies or
// forgets its spells and writes the values into the creature. Goal: within
// 2 times the lookups alone.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCreateChar.h"

namespace {

namespace fs = std::filesystem;

struct SClass {
    BYTE nClass;
    WORD nKit;
};
const SClass s_aClasses[] = {{2, 0x4000}, {1, 0x4000}, {1, 0x400}, {3, 0x4000},
                             {4, 0x4000}, {12, 0x4000}, {5, 0x4000}, {7, 0x4000}};

std::string ReadSource(const char* szFile) {
    std::ifstream f(fs::path(QV_SOURCE_DIR) / "data" / "rules" / szFile, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CScreenCreateChar cScreen;
    std::vector<std::unique_ptr<CGameSprite>> aSprites;

    SFixture() : sFolder(MakeBenchFolder("qvcreatecharbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        // The character's script: an empty compiled script.
        const std::string sScript = "SC\nSC\n";
        WriteBenchFile(sFolder / "DPLAYER3.BCS", std::vector<uint8_t>(sScript.begin(), sScript.end()));
        UseBenchFolder(*pApp, sFolder);
        const std::pair<C2DArray CRuleTables::*, const char*> aTables[] = {
            {&CRuleTables::m_tStrtGold, "STRTGOLD.2DA"},
            {&CRuleTables::m_tRepstart, "REPSTART.2DA"},
        };
        for (const auto& t : aTables) {
            const std::string s = ReadSource(t.second);
            (pGame->m_cRuleTables.*t.first).ParseText(CString(s.data(), static_cast<int>(s.size())));
        }
        for (const SClass& c : s_aClasses) {
            auto p = std::make_unique<CGameSprite>();
            p->m_startType.m_nClass = c.nClass;
            p->m_startType.m_nRace = 1;
            p->m_startType.m_nGender = 1;
            p->m_startType.m_nAlign = 0x22;
            p->ResetAIType();
            memcpy(&p->BaseStat(CSCREENCREATECHAR_AT_KIT), &c.nKit, 2);
            aSprites.push_back(std::move(p));
        }
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void ClearGold(CGameSprite& c) {
    const DWORD n = 0;
    memcpy(&c.BaseStat(CSCREENCREATECHAR_AT_GOLD), &n, 4);
}

void BM_FinishCharacterEachSampleClass(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        for (auto& p : f.aSprites) {
            ClearGold(*p);
            benchmark::DoNotOptimize(f.cScreen.FinishCharacter(*p));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.aSprites.size()));
    // A character finished has its starting gold.
    int nPaid = 0;
    for (auto& p : f.aSprites) {
        DWORD nGold = 0;
        memcpy(&nGold, &p->BaseStat(CSCREENCREATECHAR_AT_GOLD), 4);
        nPaid += nGold != 0;
    }
    printf("finish character: %d of %zu characters given gold\n", nPaid, f.aSprites.size());
    if (nPaid == 0) state.SkipWithError("no character was finished");
}
BENCHMARK(BM_FinishCharacterEachSampleClass)->Unit(benchmark::kMicrosecond);

void BM_ReferenceRuleLookupsEachSampleClass(benchmark::State& state) {
    SFixture& f = Fixture();
    const CRuleTables& cRules = f.pGame->m_cRuleTables;
    for (auto _ : state) {
        for (auto& p : f.aSprites) {
            ClearGold(*p);
            benchmark::DoNotOptimize(cRules.GetStartingReputation(p->m_startType.m_nAlign));
            benchmark::DoNotOptimize(cRules.GetStartingGold(*p));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.aSprites.size()));
}
BENCHMARK(BM_ReferenceRuleLookupsEachSampleClass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("finish-character-against-its-rule-lookups", "BM_FinishCharacterEachSampleClass",
                        "BM_ReferenceRuleLookupsEachSampleClass", 2);
    });
}
