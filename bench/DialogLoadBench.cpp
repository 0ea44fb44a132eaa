// Loading a dialog of 500 states and 2,000 replies, which reads and
// compiles every condition and action anew, against compiling the same
// texts alone; the load's time is reported in game ticks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BenchRatio.h"
#include "DialogWriter.h"
#include "dialog/GameDialog.h"
#include "script/AIIdList.h"
#include "script/AIScriptFile.h"

namespace {

// The fixture makes 500 × 4 = 2,000 replies from these two. The load checks its state count
// against STATES, but the goal's name and the printed line spell out 500 and 2000 as text, so a
// change here must be carried there by hand.
constexpr int STATES = 500;
constexpr int REPLIES_PER_STATE = 4;
// One game tick, in milliseconds.
constexpr double GAME_TICK_MS = 1000.0 / 15.0;

// The dialog's bytes and the script texts inside them are built in the same loop, so the load and
// the reference work on the same scripts: 2,500 conditions (one a state, one a reply) and 2,000
// action texts.
struct SFixture {
    std::vector<BYTE> aBytes;
    std::vector<CString> aConditions;
    std::vector<CString> aActions;
    SFixture() {
        // Set before any script text is handled; both benchmarks fetch the fixture first, so this
        // holds whichever of them runs alone.
        CAIIdList::SetSourceFolder(QV_SOURCE_DIR "/data/ids");
        nlohmann::json cStates = nlohmann::json::array();
        for (int i = 0; i < STATES; i++) {
            const std::string sCondition = "VariableEquals(\"STEP" + std::to_string(i) + "\",\"GLOBAL\",1) Always()";
            nlohmann::json cReplies = nlohmann::json::array();
            for (int n = 0; n < REPLIES_PER_STATE; n++) {
                const std::string sTrigger = "VariableAbove(\"SEEN" + std::to_string(n) + "\",\"GLOBAL\"," + std::to_string(i) + ")";
                const std::string sActions = "CollectGold(" + std::to_string(i) + ") SetVariable(\"STEP" + std::to_string(i + 1) +
                                             "\",\"GLOBAL\",1)";
                // The states form a ring: state 0 leads to 1, and state 499 to (499 + 1) % 500 =
                // 0, so every reply names a state that exists.
                cReplies.push_back({{"text", 1000 + n}, {"trigger", sTrigger}, {"actions", sActions}, {"next", {{"state", (i + 1) % STATES}}}});
                // Normalized here, outside the timing, so that the reference loop pays for parsing
                // alone.
                aConditions.push_back(CGameDialog::NormalizeScript(sTrigger.c_str()));
                aActions.push_back(CGameDialog::NormalizeScript(sActions.c_str()));
            }
            cStates.push_back({{"text", i}, {"condition", sCondition}, {"replies", cReplies}});
            aConditions.push_back(CGameDialog::NormalizeScript(sCondition.c_str()));
        }
        std::vector<uint8_t> a;
        std::string sError;
        CDialogWriter::DialogFromJson(nlohmann::json{{"states", cStates}}, "BENCH", a, sError);
        aBytes.assign(a.begin(), a.end());
    }
};

SFixture& Fixture() {
    // Built on the first call, which each benchmark makes before its timed loop, and then shared
    // by both.
    static SFixture s_cFixture;
    return s_cFixture;
}

void BM_DialogLoad(benchmark::State& state) {
    SFixture& c = Fixture();
    for (auto _ : state) {
        // A new dialog for each pass, so its construction and destruction count in the load's
        // time.
        CGameDialog cDialog;
        const BOOL bRead = cDialog.Unmarshal(c.aBytes.data(), static_cast<DWORD>(c.aBytes.size()), -1, -1);
        if (!bRead || cDialog.GetStateCount() != STATES) state.SkipWithError("the dialog was refused");
        benchmark::DoNotOptimize(cDialog.m_aEntries.GetSize());
    }
}
BENCHMARK(BM_DialogLoad)->Unit(benchmark::kMillisecond);

void BM_DialogReferenceCompile(benchmark::State& state) {
    SFixture& c = Fixture();
    for (auto _ : state) {
        // One compiler serves all 4,500 texts of a pass, and its making and destruction are timed
        // too.
        CAIScriptFile cCompiler;
        for (const CString& s : c.aConditions) cCompiler.ParseConditionString(s);
        for (const CString& s : c.aActions) cCompiler.ParseResponseString(s);
        benchmark::DoNotOptimize(cCompiler.m_pResponse);
    }
}
BENCHMARK(BM_DialogReferenceCompile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("dialog load of 500 states and 2000 replies against compiling its texts", "BM_DialogLoad",
                        "BM_DialogReferenceCompile", 1.5);
        // Reported, not a goal: a conversation's load happens once, as it opens.
        auto it = BenchTimes().find("BM_DialogLoad");
        // A run filtered to other benchmarks has no entry for the load, and then nothing is
        // printed.
        if (it != BenchTimes().end()) {
            // A load of 100 ms, for example, prints as 1.50 ticks of 66.7 ms.
            printf("dialog load of 500 states and 2000 replies: %.1f ms, %.2f game ticks of %.1f ms\n", it->second,
                   it->second / GAME_TICK_MS, GAME_TICK_MS);
        }
    });
}
