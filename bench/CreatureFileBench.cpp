// Reading and writing the largest sample character (the creature files the
// sample data builder writes from data/creatures), against parsing the same
// bytes into plain arrays and writing those back.
//
// Reading fills a new creature from the file as the game does: the head checked
// whole, the spells, the items made from their records through the resource
// manager (the sample items are in its folder) with the worn ones equipped,
// the effects, the derived statistics rebuilt. Writing builds the file again
// from the creature. The reference checks the same head and section table,
// copies each section into an array of its records and writes the arrays
// back into a file of the same size, printed as a ratio. Goal: reading and
// writing within the 10 ms a player waits for one area's work unnoticed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include <cstring>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "CreatureWriter.h"
#include "ItemWriter.h"
#include "KestraTalvik.h"
#include "SpellWriter.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"

namespace {

namespace fs = std::filesystem;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    std::vector<BYTE> aCharacter;
    std::string sName;

    SFixture() : sFolder(MakeBenchFolder("qvcreaturebench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        for (const char* szItem : {"FIST", "MISC07", "QSWORD", "QBOW", "QARROW", "QLEATHER", "QPOTION", "QBAG"}) {
            if (!CItemWriter::ItemFromJson(BenchSource(std::string("items/") + szItem + ".json"), a, sError)) abort();
            WriteBenchFile(sFolder / (std::string(szItem) + ".ITM"), a);
        }
        for (const char* szSpell : {"INGLOW", "PRBLESS", "WZSPARK"}) {
            if (!CSpellWriter::SpellFromJson(BenchSource(std::string("spells/") + szSpell + ".json"), a, sError)) {
                abort();
            }
            WriteBenchFile(sFolder / (std::string(szSpell) + ".SPL"), a);
        }
        for (const char* szCreature : {"QRANGER", "QCLERIC"}) {
            if (!CCreatureWriter::CreatureFromJson(BenchSource(std::string("creatures/") + szCreature + ".json"), a,
                                                   sError)) {
                abort();
            }
            if (a.size() > aCharacter.size()) {
                aCharacter.assign(a.begin(), a.end());
                sName = szCreature;
            }
        }
        UseBenchFolder(*pApp, sFolder);
        // The items stay known to the resource manager, as in a game where
        // they are in use: what is measured is the creature, not the disk.
        for (const char* szItem : {"FIST", "MISC07", "QSWORD", "QBOW", "QARROW", "QLEATHER", "QPOTION", "QBAG"}) {
            aHeld.push_back(new CItem(CResRef(szItem)));
            aHeld.back()->GetAbilityCount();
        }
    }
    std::vector<CItem*> aHeld;
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// The game reads a creature file only into a freshly made creature, so each
// pass reads into a new one; making and destroying it are not the file's
// cost and stand outside the timing.
void BM_ReadAndWriteCharacter(benchmark::State& state) {
    SFixture& f = Fixture();
    std::vector<BYTE> aWritten;
    for (auto _ : state) {
        state.PauseTiming();
        CGameSprite* pCreature = new CGameSprite();
        state.ResumeTiming();
        if (!pCreature->Unmarshal(f.aCharacter.data(), static_cast<DWORD>(f.aCharacter.size()), 0)) abort();
        WORD nFacing = 0;
        pCreature->Marshal(aWritten, nFacing, TRUE, TRUE);
        benchmark::DoNotOptimize(aWritten.data());
        state.PauseTiming();
        delete pCreature;
        state.ResumeTiming();
    }
    state.SetLabel(f.sName + ", " + std::to_string(f.aCharacter.size()) + " bytes");
    // What was written is a creature file again: a new creature reads it.
    CGameSprite* pBack = new CGameSprite();
    const bool bReadBack = aWritten.size() > 8 && memcmp(aWritten.data(), f.aCharacter.data(), 8) == 0 &&
                           pBack->Unmarshal(aWritten.data(), static_cast<DWORD>(aWritten.size()), 0);
    delete pBack;
    printf("character: %zu bytes read, %zu written\n", f.aCharacter.size(), aWritten.size());
    if (!bReadBack) state.SkipWithError("the character written did not read back");
}
BENCHMARK(BM_ReadAndWriteCharacter)->Unit(benchmark::kMicrosecond);

// The same file as plain arrays of its records.
struct SPlainCreature {
    BYTE aHead[CCreatureFileLayout::HEAD_SIZE];
    std::vector<BYTE> aKnown, aLevels, aMemorized, aSlots, aItems, aEffects;
};

BOOL ParsePlain(const std::vector<BYTE>& aFile, SPlainCreature& c) {
    CReader r(aFile.data(), static_cast<DWORD>(aFile.size()));
    if (!r.Matches(0, "CRE V9.0", 8) || !r.ReadBytes(c.aHead, sizeof(c.aHead))) return FALSE;
    auto section = [&r](DWORD nTableAt, BOOL bCounted, DWORD nRecord, std::vector<BYTE>& aOut) {
        DWORD nOffset = 0;
        DWORD nCount = 1;
        r.DwordAt(nTableAt, nOffset);
        if (bCounted) r.DwordAt(nTableAt + 4, nCount);
        if (!r.HasRoomFor(nOffset, nCount, nRecord)) return FALSE;
        const BYTE* p = r.GetPointer(nOffset, nCount * nRecord);
        aOut.assign(p, p + static_cast<size_t>(nCount) * nRecord);
        return TRUE;
    };
    const DWORD nEffectSize = c.aHead[51] != 0 ? 264 : 48;
    return section(776, TRUE, 12, c.aKnown) && section(784, TRUE, 16, c.aLevels) &&
           section(792, TRUE, 12, c.aMemorized) && section(800, FALSE, 80, c.aSlots) &&
           section(804, TRUE, 20, c.aItems) && section(812, TRUE, nEffectSize, c.aEffects);
}

void WritePlain(const SPlainCreature& c, std::vector<BYTE>& aOut) {
    aOut.assign(c.aHead, c.aHead + sizeof(c.aHead));
    for (const std::vector<BYTE>* p : {&c.aKnown, &c.aLevels, &c.aMemorized, &c.aSlots, &c.aItems, &c.aEffects}) {
        aOut.insert(aOut.end(), p->begin(), p->end());
    }
}

void BM_ReferenceParseIntoArrays(benchmark::State& state) {
    SFixture& f = Fixture();
    SPlainCreature c;
    std::vector<BYTE> aWritten;
    for (auto _ : state) {
        if (!ParsePlain(f.aCharacter, c)) abort();
        WritePlain(c, aWritten);
        benchmark::DoNotOptimize(aWritten.data());
    }
    if (aWritten.size() <= CCreatureFileLayout::HEAD_SIZE) state.SkipWithError("the records were not copied");
}
BENCHMARK(BM_ReferenceParseIntoArrays)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("reading and writing a character against plain arrays", "BM_ReadAndWriteCharacter",
                   "BM_ReferenceParseIntoArrays");
        RecordWaitGoal("read-write-character", "BM_ReadAndWriteCharacter", BENCH_WAIT_COMMON_MS);
    });
}
