// A client's fetch of the sample area's file from the host over loopback,
// as a joining player takes an area it enters: the demand ('R' 'D'), the
// host's reply ('R' 'R') and the file written into ".\temp\" by the
// message layer; against writing the same bytes there directly. The host
// is a network object of its own answering each demand on a thread, the
// client the game's application with its message layer. The ratio to the
// direct write is printed. The window holds one frame in flight, and a
// frame past the first goes once the one before is acknowledged, which the
// receiver does with its next keep-alive: goal, the fetch waits no more
// than one keep-alive for each frame of the reply past the first, and the
// 10 ms a player waits unnoticed for the rest.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <zlib.h>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraTalvik.h"
#include "messages/KestraMessage.h"
#include "BenchNetStep.h"
#include "net/TkNetwork.h"
#include "res/TkDimm.h"

namespace {

namespace fs = std::filesystem;

struct SFixture {
    fs::path sFolder;
    CBenchPortTalvik* pApp;
    CNetwork cHost;
    std::vector<BYTE> aArea;
    bool bReady = false;

    SFixture() : sFolder(MakeBenchFolder("qvfetchbench")), pApp(new CBenchPortTalvik()) {
        const fs::path sData = sFolder / "data";
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sData)) abort();
        std::ifstream in(sData / "override" / "AR0100.ARE", std::ios::binary);
        aArea.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (aArea.empty()) abort();
        UseBenchFolder(*pApp, sFolder);
        if (!pApp->cDimm.AddToDirectoryList(CString((sData / "override").string().c_str()), TRUE)) abort();
        fs::create_directories(sFolder / "temp");
        bReady = BenchConnectLoopback(*pApp, cHost, "Fetch");
    }

    // The host's reply to a demand for the named file: its name, its type,
    // its size and its bytes.
    std::vector<BYTE> Reply(const std::string& sName) const {
        std::vector<BYTE> aBody;
        aBody.reserve(1 + sName.size() + 8 + aArea.size());
        aBody.push_back(static_cast<BYTE>(sName.size()));
        aBody.insert(aBody.end(), sName.begin(), sName.end());
        const DWORD nType = 1010;
        const DWORD nSize = static_cast<DWORD>(aArea.size());
        for (int i = 0; i < 4; i++) aBody.push_back(static_cast<BYTE>(nType >> (8 * i)));
        for (int i = 0; i < 4; i++) aBody.push_back(static_cast<BYTE>(nSize >> (8 * i)));
        aBody.insert(aBody.end(), aArea.begin(), aArea.end());
        return aBody;
    }

    // The frames the reply travels in: a special message's head and the
    // length before its stream, then its bytes deflated at the network's
    // level, cut into fragments of one frame each.
    int ReplyFrames() const {
        const std::vector<BYTE> aBody = Reply("AR0100");
        uLongf nPacked = compressBound(static_cast<uLong>(aBody.size()));
        std::vector<BYTE> aPacked(nPacked);
        if (compress2(aPacked.data(), &nPacked, aBody.data(), static_cast<uLong>(aBody.size()), 7) != Z_OK) abort();
        return CNetwork::CountFragments(static_cast<DWORD>(CNetwork::SPEC_MSG_HEADER_LENGTH + 4 + nPacked));
    }

    // The host's side: every demand of the client answered with the area.
    void Serve(const BYTE* p, DWORD nLength) {
        if (nLength < 3 + 4 || p[0] != 0xFF || p[1] != 'R' || p[2] != 'D') return;
        const std::vector<BYTE> aBody = Reply(std::string(reinterpret_cast<const char*>(p + 7), nLength - 7));
        cHost.SendSpecificMessage("Client", CNetwork::SEND_SPECIAL, 'R', 'R', aBody.data(),
                                  static_cast<DWORD>(aBody.size()));
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void FetchArea(benchmark::State& state) {
    SFixture& f = Fixture();
    if (!f.bReady) {
        state.SkipWithError("no session over loopback");
        return;
    }
    CBenchLoopbackRun cRun(f.cHost, f.pApp->cNetwork, [&f](const BYTE* p, DWORD nLength) { f.Serve(p, nLength); });
    CKestraMessage& cMessage = f.pApp->m_cKestraMessage;
    const fs::path sWritten = f.sFolder / "temp" / "AR0100.ARE";
    for (auto _ : state) {
        fs::remove(sWritten);
        if (!cMessage.DemandResourceFromServer("AR0100", CKestraMessage::RESOURCE_AREA, TRUE, TRUE, TRUE) ||
            fs::file_size(sWritten) != f.aArea.size()) {
            state.SkipWithError("the area did not arrive");
            break;
        }
    }
}

void WriteArea(benchmark::State& state) {
    SFixture& f = Fixture();
    const fs::path sWritten = f.sFolder / "temp" / "AR0100.ARE";
    for (auto _ : state) {
        fs::remove(sWritten);
        std::ofstream out(sWritten, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.aArea.data()), static_cast<std::streamsize>(f.aArea.size()));
        out.close();
        benchmark::DoNotOptimize(out.good());
    }
    std::error_code cError;
    if (fs::file_size(sWritten, cError) != f.aArea.size()) state.SkipWithError("the area's bytes were not written");
}

}  // namespace

BENCHMARK(WriteArea)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FetchArea)->Iterations(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("area fetch over loopback against writing it", "FetchArea/iterations:20/real_time",
                   "WriteArea/real_time");
        auto it = BenchMilliseconds().find("FetchArea/iterations:20/real_time");
        if (it == BenchMilliseconds().end()) return;
        const int nFrames = Fixture().ReplyFrames();
        const double dBudget = (nFrames - 1) * static_cast<double>(CNetworkWindow::KEEPALIVE_INTERVAL) +
                               BENCH_WAIT_COMMON_MS;
        printf("area fetch over loopback: the reply travels in %d frames\n", nFrames);
        RecordGoal("area-fetch-over-loopback-one-keep-alive-a-frame-past-the-first", it->second, dBudget, " ms");
    });
}
