// The object registry's share and release, the pair every reader of a game
// object makes, from the update thread (uncounted) and from the render thread
// (counted), over 1,000 registered objects taken in turn. The reference,
// measured in the same run, is a plain mutex locked and unlocked the same
// number of times; the ratios of the times are printed after the runs.
//
// The game always runs several threads, and so does this benchmark: in a
// process with one thread the C library takes a mutex without a bus lock,
// which no threaded program gets.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace {

const int BENCH_OBJECTS = 1000;

// A second thread that waits, idle, until the benchmarks end.
class CIdleThread {
public:
    CIdleThread()
        : m_cThread([this] {
              std::unique_lock<std::mutex> cLock(m_cMutex);
              m_cWake.wait(cLock, [this] { return m_bStop; });
          }) {}
    ~CIdleThread() {
        {
            std::lock_guard<std::mutex> cLock(m_cMutex);
            m_bStop = true;
        }
        m_cWake.notify_all();
        m_cThread.join();
    }

private:
    std::mutex m_cMutex;
    std::condition_variable m_cWake;
    bool m_bStop = false;
    std::thread m_cThread;
};

struct SFixture {
    CIdleThread cIdle;
    CGameObjectArray cObjects{100, 10};
    std::vector<LONG> aIds;

    SFixture() {
        for (int i = 0; i < BENCH_OBJECTS; i++) {
            CGameObject* pObject = new CGameObject();
            if (cObjects.Add(&pObject->m_id, pObject) != CGameObjectArray::SUCCESS) abort();
            aIds.push_back(pObject->m_id);
        }
    }
};

SFixture& Fixture() {
    static SFixture s_cFixture;
    return s_cFixture;
}

void SharePairs(benchmark::State& state, BYTE nThread) {
    SFixture& cFixture = Fixture();
    for (auto _ : state) {
        LONG nSum = 0;
        for (LONG nId : cFixture.aIds) {
            CGameObject* pObject = nullptr;
            if (cFixture.cObjects.GetShare(nId, nThread, &pObject) == CGameObjectArray::SUCCESS) {
                nSum += pObject->m_posZ;
                cFixture.cObjects.ReleaseShare(nId, nThread);
            }
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * BENCH_OBJECTS);
    // Once more, untimed: every share is granted, so the loop shared and
    // released each object rather than being refused.
    int nGranted = 0;
    for (LONG nId : cFixture.aIds) {
        CGameObject* pObject = nullptr;
        if (cFixture.cObjects.GetShare(nId, nThread, &pObject) == CGameObjectArray::SUCCESS) {
            nGranted++;
            cFixture.cObjects.ReleaseShare(nId, nThread);
        }
    }
    if (nGranted != static_cast<int>(cFixture.aIds.size()) || cFixture.aIds.empty())
        state.SkipWithError("a share was refused");
}

void BM_ShareReleaseUpdateThread(benchmark::State& state) { SharePairs(state, CGameObjectArray::THREAD_ASYNCH); }
BENCHMARK(BM_ShareReleaseUpdateThread)->Unit(benchmark::kMicrosecond);

void BM_ShareReleaseRenderThread(benchmark::State& state) { SharePairs(state, CGameObjectArray::THREAD_SYNCH); }
BENCHMARK(BM_ShareReleaseRenderThread)->Unit(benchmark::kMicrosecond);

void BM_ReferenceMutexLockUnlock(benchmark::State& state) {
    SFixture& cFixture = Fixture();
    std::mutex cMutex;
    std::vector<CGameObject*> aObjects;
    for (LONG nId : cFixture.aIds) {
        CGameObject* pObject = nullptr;
        cFixture.cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        aObjects.push_back(pObject);
    }
    for (auto _ : state) {
        LONG nSum = 0;
        for (CGameObject* pObject : aObjects) {
            cMutex.lock();
            nSum += pObject->m_posZ;
            cMutex.unlock();
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * BENCH_OBJECTS);
}
BENCHMARK(BM_ReferenceMutexLockUnlock)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("share and release from the update thread against a mutex lock and unlock",
                   "BM_ShareReleaseUpdateThread", "BM_ReferenceMutexLockUnlock");
        PrintRatio("share and release from the render thread against a mutex lock and unlock",
                   "BM_ShareReleaseRenderThread", "BM_ReferenceMutexLockUnlock");
    });
}
