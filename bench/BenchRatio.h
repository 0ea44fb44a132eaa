// The times that a benchmark program's runs take, kept as they are reported;
// the ratio of one run's time to its reference's; and the program's goals,
// each printed as one line in one form after the runs:
//
//   goal NAME: MEASURED against GOAL: met      (or OVER when it is missed)
//
// tools/run-bench gathers these lines from every program into its table.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Each run's adjusted real time per iteration, in the unit the run reports,
// by the run's full name.
inline std::map<std::string, double>& BenchTimes() {
    static std::map<std::string, double> s_mapTimes;
    return s_mapTimes;
}

// The same times in milliseconds, whatever unit the run reports in, for the
// goals stated as a player's budget.
inline std::map<std::string, double>& BenchMilliseconds() {
    static std::map<std::string, double> s_mapTimes;
    return s_mapTimes;
}

// What a player feels: a frame at the fastest rate the options allow (60 a
// second), the game's tick (15 a second), and how long a wait may take
// before it is felt, for the common case (one area) and the largest one
// (the large sample area, a dozen areas saved).
constexpr double BENCH_FRAME_MS = 1000.0 / 60.0;
constexpr double BENCH_TICK_MS = 1000.0 / 15.0;
constexpr double BENCH_WAIT_COMMON_MS = 10.0;
constexpr double BENCH_WAIT_LARGEST_MS = 100.0;
// The share of a frame or a tick one feature's per-frame or per-tick work
// may take.
constexpr double BENCH_SHARE_PERCENT = 5.0;

// The runs that failed: a benchmark whose work was not done fails its run.
inline int& BenchFailedRuns() {
    static int s_nFailed = 0;
    return s_nFailed;
}

// The console reporter that also keeps every finished run's time in
// BenchTimes(); a run that failed or ran no iteration is left out, and a
// failed one counted.
class CBenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& aRuns) override {
        for (const Run& cRun : aRuns) {
            if (cRun.error_occurred) BenchFailedRuns()++;
            if (cRun.run_type == Run::RT_Iteration && cRun.iterations > 0 && !cRun.error_occurred) {
                BenchTimes()[cRun.benchmark_name()] = cRun.GetAdjustedRealTime();
                BenchMilliseconds()[cRun.benchmark_name()] =
                    cRun.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(cRun.time_unit) * 1000.0;
            }
        }
        ConsoleReporter::ReportRuns(aRuns);
    }
};

// The measured run's time over the reference run's; 0 when either did not
// run.
inline double BenchRatio(const std::string& sMeasured, const std::string& sReference) {
    auto itMeasured = BenchTimes().find(sMeasured);
    auto itReference = BenchTimes().find(sReference);
    if (itMeasured == BenchTimes().end() || itReference == BenchTimes().end() || itReference->second <= 0) return 0;
    return itMeasured->second / itReference->second;
}

// Prints the measured run's time as a multiple of the reference's, for a
// figure that has no goal; prints nothing when either did not run.
inline void PrintRatio(const char* szWhat, const char* szMeasured, const char* szReference) {
    const double dRatio = BenchRatio(szMeasured, szReference);
    if (dRatio > 0) printf("%s: %.2f times the reference's time\n", szWhat, dRatio);
}

// One goal: a figure that must stay at most (or, for a rate, at least) its
// goal, in a unit printed after both.
struct SBenchGoal {
    std::string sName;
    double dMeasured;
    double dGoal;
    bool bAtLeast;
    std::string sUnit;

    bool Met() const { return bAtLeast ? dMeasured >= dGoal : dMeasured <= dGoal; }
};

// The program's goals in the order they were first recorded.
inline std::vector<SBenchGoal>& BenchGoals() {
    static std::vector<SBenchGoal> s_aGoals;
    return s_aGoals;
}

// Records a goal's figure. A benchmark function runs more than once while
// the library settles its iteration count, so a later figure under the same
// name replaces the earlier one. The name carries no colon.
inline void RecordGoal(const std::string& sName, double dMeasured, double dGoal, const char* szUnit = "",
                       bool bAtLeast = false) {
    for (SBenchGoal& cGoal : BenchGoals()) {
        if (cGoal.sName == sName) {
            cGoal = {sName, dMeasured, dGoal, bAtLeast, szUnit};
            return;
        }
    }
    BenchGoals().push_back({sName, dMeasured, dGoal, bAtLeast, szUnit});
}

// Records a rate that must reach its goal.
inline void RecordGoalAtLeast(const std::string& sName, double dMeasured, double dGoal, const char* szUnit = "") {
    RecordGoal(sName, dMeasured, dGoal, szUnit, true);
}

// Records the measured run's time as a multiple of the reference's against
// the most it may be; nothing when either did not run.
inline void RecordRatioGoal(const std::string& sName, const std::string& sMeasured, const std::string& sReference,
                            double dGoal) {
    const double dRatio = BenchRatio(sMeasured, sReference);
    if (dRatio > 0) RecordGoal(sName, dRatio, dGoal, " times");
}

// Records a wait a player sits through (a load, a save, a fetch) against its
// budget in milliseconds, the budget named in the goal's name; nothing when
// the run did not run.
inline void RecordWaitGoal(const std::string& sName, const std::string& sRun, double dBudgetMs) {
    auto it = BenchMilliseconds().find(sRun);
    if (it == BenchMilliseconds().end()) return;
    char szBudget[32];
    snprintf(szBudget, sizeof(szBudget), "-wait-within-%g-ms", dBudgetMs);
    RecordGoal(sName + szBudget, it->second, dBudgetMs, " ms");
}

// Records work done once a frame (dPeriodMs BENCH_FRAME_MS) or once a tick
// (BENCH_TICK_MS) as its share of that period, against BENCH_SHARE_PERCENT;
// nothing when the run did not run.
inline void RecordShareGoal(const std::string& sName, const std::string& sRun, double dPeriodMs,
                            double dSharePercent = BENCH_SHARE_PERCENT) {
    auto it = BenchMilliseconds().find(sRun);
    if (it == BenchMilliseconds().end()) return;
    const char* szPeriod = dPeriodMs == BENCH_FRAME_MS ? " % of a 60 Hz frame" : " % of a tick";
    RecordGoal(sName, it->second / dPeriodMs * 100.0, dSharePercent, szPeriod);
}

// What TimeInterleaved measured: the time of each side summed over its
// batches, and the operations each side ran.
struct SInterleavedTimes {
    double dMeasured = 0;
    double dReference = 0;
    long long nOperations = 0;

    // Microseconds per operation.
    double MeasuredMicroseconds() const { return nOperations > 0 ? dMeasured * 1e6 / nOperations : 0; }
    double ReferenceMicroseconds() const { return nOperations > 0 ? dReference * 1e6 / nOperations : 0; }
    double Ratio() const { return dReference > 0 ? dMeasured / dReference : 0; }
};

// A measured operation and its reference timed in alternating batches of
// nBatch within one benchmark run, so that both meet the same machine: on a
// shared machine two runs timed one after the other can find its speed
// changed by half between them, and their ratio with it. Each iteration
// times one batch of each, the two taking turns at going first. The figures
// are also shown as the run's counters.
template <typename FMeasured, typename FReference>
SInterleavedTimes TimeInterleaved(benchmark::State& state, int nBatch, FMeasured fMeasured, FReference fReference) {
    typedef std::chrono::steady_clock Clock;
    SInterleavedTimes cTimes;
    auto fBatch = [nBatch](auto& fOperation, double& dSum) {
        const Clock::time_point tStart = Clock::now();
        for (int i = 0; i < nBatch; i++) fOperation();
        dSum += std::chrono::duration<double>(Clock::now() - tStart).count();
    };
    bool bMeasuredFirst = true;
    for (auto _ : state) {
        if (bMeasuredFirst) {
            fBatch(fMeasured, cTimes.dMeasured);
            fBatch(fReference, cTimes.dReference);
        } else {
            fBatch(fReference, cTimes.dReference);
            fBatch(fMeasured, cTimes.dMeasured);
        }
        bMeasuredFirst = !bMeasuredFirst;
        cTimes.nOperations += nBatch;
    }
    state.counters["measured_us"] = cTimes.MeasuredMicroseconds();
    state.counters["reference_us"] = cTimes.ReferenceMicroseconds();
    state.counters["ratio"] = cTimes.Ratio();
    return cTimes;
}

// Prints one line for each goal; 1 when any goal is over, else 0.
inline int PrintGoals() {
    int nStatus = 0;
    for (const SBenchGoal& cGoal : BenchGoals()) {
        printf("goal %s: %.3g%s against %s %.3g%s: %s\n", cGoal.sName.c_str(), cGoal.dMeasured, cGoal.sUnit.c_str(),
               cGoal.bAtLeast ? "at least" : "at most", cGoal.dGoal, cGoal.sUnit.c_str(), cGoal.Met() ? "met" : "OVER");
        if (!cGoal.Met()) nStatus = 1;
    }
    fflush(stdout);
    return nStatus;
}

// The body of a benchmark program's main: runs the benchmarks through the
// ratio reporter, then fAfter (the program's own figures and goals), then
// prints the goals. The exit status is 1 when any goal is over or any run
// failed.
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& fAfter = {}) {
    benchmark::Initialize(&argc, argv);
    CBenchRatioReporter cReporter;
    benchmark::RunSpecifiedBenchmarks(&cReporter);
    if (fAfter) fAfter();
    int nStatus = PrintGoals();
    // A program whose goals are all met, or that has none, still fails when
    // a benchmark found its work undone.
    if (BenchFailedRuns() > 0) {
        printf("%d benchmark runs failed\n", BenchFailedRuns());
        nStatus = 1;
    }
    benchmark::Shutdown();
    return nStatus;
}
