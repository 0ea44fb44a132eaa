// Messages per second from one network object to another over loopback,
// 100-byte and 4 KiB messages, each object stepped on a thread of its own as
// the network thread steps it, and the bytes on the wire per message byte
// (both directions, with the datagram, UDP and IPv4 heads).
//
// The transport paces itself: one data frame is in flight per peer and a
// receiver with nothing to send acknowledges at its next keep-alive, which
// the step looks at no more often than its longest sleep. So a one-way
// stream moves one frame per keep-alive interval plus one sleep; the
// reference is that rate, in messages (small messages share a frame, long
// ones take a frame per fragment), and the ratio is the measured rate
// against it.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "BenchTalvik.h"
#include "BenchNetStep.h"
#include "net/TkNetwork.h"

namespace {

class CNetBenchTalvik : public CBenchTalvik {
public:
    WORD GetMultiplayerPort() override { return m_nPort; }
    WORD m_nPort = 0;
};

// Bytes that do not compress, from the game's generator.
std::vector<BYTE> Noise(size_t n, unsigned nSeed) {
    std::vector<BYTE> a(n);
    unsigned nState = nSeed;
    for (BYTE& b : a) {
        nState = nState * 214013u + 2531011u;
        b = static_cast<BYTE>(nState >> 16);
    }
    return a;
}

// A host and a client in session over loopback.
struct SPair {
    CNetBenchTalvik app;
    CNetwork& host = app.cNetwork;
    CNetwork client;
    bool bReady = false;

    SPair() {
        std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        bool bHosted = false;
        for (int nTry = 0; nTry < 50 && !bHosted; nTry++) {
            app.m_nPort = static_cast<WORD>(20000 + cPick() % 30000);
            host.EnumerateServiceProviders();
            host.SelectServiceProvider(1);
            host.SetIPAddress("");
            host.InitializeConnection(TRUE);
            host.SetSessionName("Bench");
            bHosted = host.HostSession() == TRUE;
        }
        int nError = 0;
        host.SetPlayerName("Host");
        if (!bHosted || !host.CreatePlayer(nError)) return;
        client.EnumerateServiceProviders();
        client.SelectServiceProvider(1);
        client.SetIPAddress("127.0.0.1");
        if (!client.InitializeConnection(FALSE) || !client.EnumerateSessions(FALSE, FALSE) ||
            !client.SelectSession(0) || !client.JoinSession(nError)) {
            return;
        }
        client.SetPlayerName("Client");
        if (!client.CreatePlayer(nError)) return;
        bReady = BenchWaitFor([&] {
            host.AsynchronousUpdate();
            client.AsynchronousUpdate();
            return host.FindPlayerIDByName("Client", TRUE) != 0 && client.FindPlayerIDByName("Host", TRUE) != 0;
        });
        host.MakePlayersVisible();
        client.MakePlayersVisible();
    }
};

// Messages of the given size that share one frame, or frames one message
// takes, as the transport cuts them.
double MessagesPerFrame(size_t nSize, const std::vector<BYTE>& aSample) {
    DWORD nWire = static_cast<DWORD>(nSize);
    if (nSize >= CNetwork::COMPRESS_FROM) {
        uLongf n = compressBound(static_cast<uLong>(nSize));
        std::vector<BYTE> a(n);
        compress2(a.data(), &n, aSample.data(), static_cast<uLong>(nSize), 7);
        nWire = static_cast<DWORD>(n + 4);
    }
    int nFragments = CNetwork::CountFragments(nWire);
    if (nFragments > 1) return 1.0 / nFragments;
    DWORD nCopy = nWire + CNetworkWindow::COPY_HEADER_JM;
    DWORD nTotal = nCopy;
    int nShared = 1;
    while (nTotal + nCopy < CNetworkWindow::COALESCE_LIMIT) {
        nTotal += nCopy;
        nShared++;
    }
    return nShared;
}

void SendStream(benchmark::State& state) {
    const size_t nSize = static_cast<size_t>(state.range(0));
    const int nBatch = static_cast<int>(state.range(1));
    SPair cPair;
    if (!cPair.bReady) {
        state.SkipWithError("no session over loopback");
        return;
    }
    std::vector<std::vector<BYTE>> aMessages;
    for (int i = 0; i < nBatch; i++) aMessages.push_back(Noise(nSize, static_cast<unsigned>(i + 1)));
    ULONGLONG nMessageBytes = 0, nWireBytes = 0;
    double fSeconds = 0;
    {
        CBenchNetStepper cHostSteps(cPair.host), cClientSteps(cPair.client);
        for (auto _ : state) {
            DPLINKSTATS cHostBefore, cClientBefore, cHostAfter, cClientAfter;
            cPair.host.GetLinkStats(cHostBefore);
            cPair.client.GetLinkStats(cClientBefore);
            auto tStart = std::chrono::steady_clock::now();
            for (const std::vector<BYTE>& a : aMessages) {
                cPair.host.Send("Client", 0, a.data(), static_cast<DWORD>(a.size()));
            }
            int nGot = 0;
            BenchWaitFor([&] {
                int nSlot = 0, nLocal = 0;
                DWORD nLength = 0;
                while (BYTE* p = cPair.client.FetchMessage(nSlot, nLocal, nLength)) {
                    nGot += nSlot >= 0 ? 1 : 0;
                    delete[] p;
                }
                return nGot == nBatch;
            });
            fSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
            if (nGot != nBatch) {
                state.SkipWithError("messages were lost");
                break;
            }
            cPair.host.GetLinkStats(cHostAfter);
            cPair.client.GetLinkStats(cClientAfter);
            nWireBytes +=
                (cHostAfter.nWireBytes - cHostBefore.nWireBytes) + (cClientAfter.nWireBytes - cClientBefore.nWireBytes);
            nMessageBytes += nSize * static_cast<ULONGLONG>(nBatch);
        }
    }
    double fMeasured = static_cast<double>(state.iterations()) * nBatch / (fSeconds > 0 ? fSeconds : 1);
    double fFrameSeconds = (CNetworkWindow::KEEPALIVE_INTERVAL + 10) / 1000.0;
    double fAllowed = MessagesPerFrame(nSize, aMessages[0]) / fFrameSeconds;
    state.counters["msgs_per_s"] = fMeasured;
    state.counters["paced_msgs_per_s"] = fAllowed;
    state.counters["ratio_to_paced"] = fMeasured / fAllowed;
    state.counters["wire_per_msg_byte"] =
        nMessageBytes > 0 ? static_cast<double>(nWireBytes) / static_cast<double>(nMessageBytes) : 0;
}

}  // namespace

// 100-byte messages, eight to a frame; 4 KiB messages, four frames each.
BENCHMARK(SendStream)->Args({100, 64})->Args({4096, 4})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
