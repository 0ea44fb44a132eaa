// The times that a benchmark program's runs take, kept as they are reported,
// and the ratio of one run's time to its reference's, printed after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Each run's adjusted real time per iteration, in the unit the run reports,
// by the run's full name.
inline std::map<std::string, double>& BenchTimes() {
    static std::map<std::string, double> s_mapTimes;
    return s_mapTimes;
}

// The console reporter that also keeps every finished run's time in
// BenchTimes(); a run that failed or ran no iteration is left out.
class CBenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& aRuns) override {
        for (const Run& cRun : aRuns) {
            if (cRun.run_type == Run::RT_Iteration && cRun.iterations > 0 && !cRun.error_occurred) {
                BenchTimes()[cRun.benchmark_name()] = cRun.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(aRuns);
    }
};

// Prints the measured run's time as a multiple of the reference's, with the
// goal when one is given (above 0); prints nothing when either did not run.
inline void PrintRatio(const char* szWhat, const char* szMeasured, const char* szReference, double dGoal = 0) {
    auto itMeasured = BenchTimes().find(szMeasured);
    auto itReference = BenchTimes().find(szReference);
    if (itMeasured == BenchTimes().end() || itReference == BenchTimes().end() || itReference->second <= 0) return;
    printf("%s: %.2f times the reference's time", szWhat, itMeasured->second / itReference->second);
    if (dGoal > 0) printf(" (goal: within %.0f)", dGoal);
    printf("\n");
}
