// Writing a party member's character sheet as text, as the record screen's
// sheet button does on the update thread: a member with every item slot
// filled and the items' full descriptions, against writing the same text
// with one buffered write. Goals: within 3 times the plain write, and the
// absolute time within one frame at the fastest rate (1/60 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "ItemWriter.h"
#include "KestraTalvik.h"
#include "TalkWriter.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "screens/CharacterSheet.h"

namespace {

namespace fs = std::filesystem;

const int TALK_ENTRIES = 400;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameSprite* pSprite;
    CString sPath;
    CString sText;

    SFixture() : sFolder(MakeBenchFolder("qvsheetbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        int nItem = 0;
        for (const char* szItem : {"QSWORD", "QPOTION", "QARROW", "QHELM", "QRING"}) {
            nlohmann::json cJson = BenchSource(std::string("items/") + szItem + ".json");
            cJson["name"] = 100 + nItem;
            cJson["description"] = 200 + nItem;
            cJson["unidentifiedDescription"] = 200 + nItem;
            if (!CItemWriter::ItemFromJson(cJson, a, sError)) abort();
            WriteBenchFile(sFolder / (std::string(szItem) + ".ITM"), a);
            nItem++;
        }
        // Names and long descriptions with their line ends and spaces.
        std::vector<STalkEntry> aEntries(TALK_ENTRIES);
        for (int i = 0; i < TALK_ENTRIES; i++) {
            aEntries[i].bHasText = true;
            aEntries[i].sText = "Text " + std::to_string(i);
            if (i >= 200) {
                for (int w = 0; w < 60; w++) aEntries[i].sText += (w % 15 == 14) ? "\nline" : " described";
            }
        }
        WriteBenchFile(sFolder / "dialog.tlk", CTalkWriter::Write(aEntries));
        UseBenchFolder(*pApp, sFolder);
        pApp->m_cTlkTable.AddFile((sFolder / "dialog.tlk").string().c_str(), 0, 0, TRUE);
        pApp->m_cTlkTable.AddFile((sFolder / "dialog.tlk").string().c_str(), 0, 1, TRUE);
        pSprite = new CGameSprite();
        pSprite->m_sName = "Benchmark";
        const char* aszItems[] = {"QSWORD", "QPOTION", "QARROW", "QHELM", "QRING"};
        for (SHORT nSlot = 0; nSlot < CGameSpriteEquipment::NUM_SLOTS; nSlot++) {
            if (nSlot == CGameSpriteEquipment::SLOT_FIST) continue;
            pSprite->m_equipment.m_items[nSlot] = new CItem(CResRef(aszItems[nSlot % 5]), 3, 0, 0, 0, 1);
        }
        sPath = (sFolder / "sheet.txt").string().c_str();
        sText = BuildCharacterSheet(*pSprite, "Benchmark", TRUE);
        if (sText.GetLength() < 2000) abort();
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// The file is removed before a loop so that one an earlier run left does
// not pass for this one's; after it, the file holds some text.
void CheckWritten(benchmark::State& state, const CString& sPath) {
    std::error_code cError;
    if (std::filesystem::file_size(static_cast<LPCSTR>(sPath), cError) == 0 || cError)
        state.SkipWithError("no sheet was written");
}

void BM_WriteSheetDetailedFullInventory(benchmark::State& state) {
    SFixture& f = Fixture();
    std::error_code cError;
    std::filesystem::remove(static_cast<LPCSTR>(f.sPath), cError);
    for (auto _ : state) {
        const CString sText = BuildCharacterSheet(*f.pSprite, "Benchmark", TRUE);
        benchmark::DoNotOptimize(WriteCharacterSheetFile(f.sPath, sText));
    }
    CheckWritten(state, f.sPath);
}
BENCHMARK(BM_WriteSheetDetailedFullInventory)->Unit(benchmark::kMicrosecond);

void BM_ReferenceOneBufferedWrite(benchmark::State& state) {
    SFixture& f = Fixture();
    const std::string sPath = static_cast<LPCSTR>(f.sPath);
    std::error_code cError;
    std::filesystem::remove(sPath, cError);
    for (auto _ : state) {
        FILE* p = fopen(sPath.c_str(), "wb");
        if (p == nullptr) abort();
        fwrite(static_cast<LPCSTR>(f.sText), 1, static_cast<size_t>(f.sText.GetLength()), p);
        benchmark::DoNotOptimize(fclose(p));
    }
    CheckWritten(state, f.sPath);
}
BENCHMARK(BM_ReferenceOneBufferedWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("sheet-against-one-buffered-write", "BM_WriteSheetDetailedFullInventory",
                        "BM_ReferenceOneBufferedWrite", 3);
        auto it = BenchTimes().find("BM_WriteSheetDetailedFullInventory");
        if (it != BenchTimes().end()) {
            RecordGoal("sheet-time-against-one-frame", it->second, BENCH_FRAME_MS * 1000.0, " us");
        }
    });
}
