// The string table fetching random references whose texts carry tokens, and
// text-table lookups by label, in lookups per second. Each has a reference
// measured in the same run: the talk file's entries and texts read with
// plain stdio calls (no lock, no tokens, no sound), and the same labels
// looked up in a standard map of the cells.
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "BenchTalvik.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KeyFileWriter.h"
#include "TalkWriter.h"
#include "TkTalvik.h"
#include "WaveWriter.h"
#include "WinFiles.h"
#include "res/TkResTypes.h"
#include "res/types/Tk2DArray.h"
#include "strings/TkTlkTable.h"

namespace {

const int BENCH_ENTRIES = 20000;
const int BENCH_LOOKUPS = 100000;

// The game's own generator, so every run asks the same references.
class CRandom {
public:
    explicit CRandom(unsigned nSeed) : m_nState(nSeed) {}
    int Next() {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFF);
    }
    int Below(int n) { return ((Next() << 15) | Next()) % n; }

private:
    unsigned m_nState;
};

// A base folder with a talk file of texts with tokens (one in ten with a
// sound) and the key table that knows the sound.
struct SFixture {
    std::string sBase;
    CBenchTalvik* pApp = nullptr;
    CTlkTable cTable;
    C2DArray cRules;
    std::vector<std::string> aColumns;
    std::vector<std::string> aRows;
    std::map<std::pair<std::string, std::string>, std::string> mapCells;

    SFixture() {
        char szTemplate[] = "/tmp/qvbenchXXXXXX";
        if (mkdtemp(szTemplate) == nullptr) abort();
        sBase = szTemplate;
        // The folder goes with everything in it when the program ends.
        static std::string s_sRemove;
        s_sRemove = sBase;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_sRemove, ec);
        });
        SetBaseFolder(sBase.c_str());
        std::vector<STalkEntry> aEntries(BENCH_ENTRIES);
        CRandom cRandom(7);
        for (int i = 0; i < BENCH_ENTRIES; i++) {
            STalkEntry& cEntry = aEntries[i];
            cEntry.bHasText = true;
            cEntry.sText = "Entry " + std::to_string(i) + ": <CHARNAME> met <<PRO_HIMHER>> on <DAYANDMONTH>.";
            int nWords = cRandom.Below(20);
            for (int w = 0; w < nWords; w++) cEntry.sText += " word";
            if (i % 10 == 0) cEntry.sSound = "CLICK";
        }
        WriteWholeFile(sBase + "/dialog.tlk", CTalkWriter::Write(aEntries));
        SWaveSource cWave;
        cWave.aSamples.assign(100, 0);
        std::filesystem::create_directories(sBase + "/sounds");
        WriteWholeFile(sBase + "/sounds/CLICK.WAV", CWaveWriter::WriteRiff(cWave));
        // A key file must list something; its archive is never read here.
        SKeyArchive cArchive;
        cArchive.sName = "data\\Unused.duv";
        cArchive.nLocation = 1;
        SKeyResource cUnused;
        cUnused.sName = "UNUSED";
        cUnused.nType = CRES_TYPE_2DA;
        WriteWholeFile(sBase + "/Talvik.key", CKeyFileWriter::Write({cArchive}, {cUnused}));

        std::string sTable = "2DA V1.0\r\n0\r\n";
        for (int x = 0; x < 50; x++) aColumns.push_back("COLUMN" + std::to_string(x));
        for (int y = 0; y < 500; y++) aRows.push_back("ROW" + std::to_string(y));
        for (const std::string& sColumn : aColumns) sTable += " " + sColumn;
        sTable += "\r\n";
        for (int y = 0; y < 500; y++) {
            sTable += aRows[y];
            for (int x = 0; x < 50; x++) {
                std::string sCell = std::to_string(x * 1000 + y);
                sTable += " " + sCell;
                mapCells[{aColumns[x], aRows[y]}] = sCell;
            }
            sTable += "\r\n";
        }
        cRules.ParseText(sTable.c_str());

        pApp = new CBenchTalvik();
        pApp->cDimm.AddToDirectoryList((sBase + "/sounds").c_str(), TRUE);
        pApp->cDimm.ReadKeyTable();
        cTable.AddFile((sBase + "/dialog.tlk").c_str(), 0, 0, TRUE);
        cTable.SetToken("CHARNAME", "Ana");
        cTable.SetToken("PRO_HIMHER", "him");
        cTable.SetToken("DAYANDMONTH", "the third day of the month");
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_StringTableFetchWithTokens(benchmark::State& state) {
    SFixture& cFixture = Fixture();
    STR_RES cRes;
    for (auto _ : state) {
        CRandom cRandom(1);
        for (int i = 0; i < BENCH_LOOKUPS; i++) {
            cFixture.cTable.Fetch(static_cast<DWORD>(cRandom.Below(BENCH_ENTRIES)), cRes);
            benchmark::DoNotOptimize(cRes.szText.GetLength());
        }
    }
    state.counters["lookups_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BENCH_LOOKUPS, benchmark::Counter::kIsRate);
    // Every entry of the table has its text: the last one fetched did.
    if (cRes.szText.GetLength() == 0) state.SkipWithError("the fetch gave no text");
}
BENCHMARK(BM_StringTableFetchWithTokens)->Unit(benchmark::kMillisecond);

// The reference: the same entries and texts read with stdio, nothing else.
void BM_StringTableReferenceStdioReads(benchmark::State& state) {
    SFixture& cFixture = Fixture();
    FILE* pFile = fopen((cFixture.sBase + "/dialog.tlk").c_str(), "rb");
    BYTE aHeader[18];
    if (pFile == nullptr || fread(aHeader, 1, 18, pFile) != 18) {
        state.SkipWithError("no talk file");
        return;
    }
    DWORD nTextArea = aHeader[14] | (aHeader[15] << 8) | (aHeader[16] << 16) | (static_cast<DWORD>(aHeader[17]) << 24);
    std::vector<char> aText(4096);
    for (auto _ : state) {
        CRandom cRandom(1);
        for (int i = 0; i < BENCH_LOOKUPS; i++) {
            BYTE aEntry[26];
            fseek(pFile, 18 + 26L * cRandom.Below(BENCH_ENTRIES), SEEK_SET);
            if (fread(aEntry, 1, 26, pFile) != 26) break;
            DWORD nOffset =
                aEntry[18] | (aEntry[19] << 8) | (aEntry[20] << 16) | (static_cast<DWORD>(aEntry[21]) << 24);
            DWORD nLength = aEntry[22] | (aEntry[23] << 8);
            fseek(pFile, static_cast<long>(nTextArea + nOffset), SEEK_SET);
            benchmark::DoNotOptimize(fread(aText.data(), 1, std::min<size_t>(nLength, aText.size()), pFile));
        }
    }
    fclose(pFile);
    state.counters["lookups_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BENCH_LOOKUPS, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StringTableReferenceStdioReads)->Unit(benchmark::kMillisecond);

void BM_TextTableLookupByLabel(benchmark::State& state) {
    SFixture& cFixture = Fixture();
    std::vector<CString> aColumns;
    std::vector<CString> aRows;
    for (const std::string& s : cFixture.aColumns) aColumns.push_back(s.c_str());
    for (const std::string& s : cFixture.aRows) aRows.push_back(s.c_str());
    for (auto _ : state) {
        CRandom cRandom(3);
        for (int i = 0; i < BENCH_LOOKUPS; i++) {
            const CString& sCell = cFixture.cRules.GetAt(aColumns[cRandom.Below(50)], aRows[cRandom.Below(500)]);
            benchmark::DoNotOptimize(sCell.GetLength());
        }
    }
    state.counters["lookups_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BENCH_LOOKUPS, benchmark::Counter::kIsRate);
    // Once more, untimed: a cell asked by its labels holds what the
    // reference map holds for them.
    const CString& sCell = cFixture.cRules.GetAt(aColumns.back(), aRows.back());
    auto it = cFixture.mapCells.find({cFixture.aColumns.back(), cFixture.aRows.back()});
    if (it == cFixture.mapCells.end() || std::string(static_cast<LPCSTR>(sCell)) != it->second)
        state.SkipWithError("a cell asked by its labels did not hold its text");
}
BENCHMARK(BM_TextTableLookupByLabel)->Unit(benchmark::kMillisecond);

// The reference: the same labels in a standard ordered map of the cells.
void BM_TextTableReferenceStdMap(benchmark::State& state) {
    SFixture& cFixture = Fixture();
    for (auto _ : state) {
        CRandom cRandom(3);
        for (int i = 0; i < BENCH_LOOKUPS; i++) {
            const std::string& sColumn = cFixture.aColumns[cRandom.Below(50)];
            const std::string& sRow = cFixture.aRows[cRandom.Below(500)];
            auto it = cFixture.mapCells.find({sColumn, sRow});
            benchmark::DoNotOptimize(it->second.size());
        }
    }
    state.counters["lookups_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BENCH_LOOKUPS, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextTableReferenceStdMap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
