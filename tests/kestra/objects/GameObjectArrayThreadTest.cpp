// The object registry between real threads: the update thread against the
// main and path-search threads, each in a thread of its own.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ObjectsTestSupport.h"
#include "WinRandom.h"

namespace {

const BYTE ASYNCH = CGameObjectArray::THREAD_ASYNCH;
const BYTE SYNCH = CGameObjectArray::THREAD_SYNCH;
const BYTE SEARCH = CGameObjectArray::THREAD_SEARCH;

// Waits for a condition with a generous time-out; FALSE when it never came.
template <class F>
bool WaitFor(F fnDone) {
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fnDone()) {
        if (std::chrono::steady_clock::now() > tEnd) return false;
        std::this_thread::yield();
    }
    return true;
}

// The main thread holds a share until told to let go; the update thread is
// refused exclusive access and deletion until then, and then granted.
TEST(ObjectArrayThreadTest, AShareOfTheMainThreadHoldsTheUpdateThreadOffUntilReleased) {
    CGameObjectArray cObjects(100, 10);
    LONG nId = Register(cObjects, new CCountedObject());
    std::atomic<int> nStage{0};
    std::thread cMain([&] {
        CGameObject* pObject = nullptr;
        BYTE nResult;
        do {
            nResult = cObjects.GetShare(nId, SYNCH, &pObject);
        } while (nResult == CGameObjectArray::DENIED || nResult == CGameObjectArray::SHARED);
        EXPECT_EQ(nResult, CGameObjectArray::SUCCESS);
        nStage = 1;
        WaitFor([&] { return nStage.load() == 2; });
        cObjects.ReleaseShare(nId, SYNCH);
    });
    ASSERT_TRUE(WaitFor([&] { return nStage.load() == 1; }));
    CGameObject* pObject = nullptr;
    EXPECT_EQ(cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::SHARED);
    EXPECT_EQ(cObjects.Delete(nId, ASYNCH, &pObject), CGameObjectArray::SHARED);
    EXPECT_EQ(cObjects.GetShare(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS) << "the update thread still reads";
    nStage = 2;
    BYTE nResult;
    do {
        nResult = cObjects.Delete(nId, ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    EXPECT_EQ(nResult, CGameObjectArray::SUCCESS);
    delete pObject;
    cMain.join();
}

// A share that waits is granted once the update thread lets the object go:
// the main thread, refused while the update thread holds it exclusively, asks
// again until then, whichever way of waiting it names.
TEST(ObjectArrayThreadTest, AWaitingShareIsGrantedOnceTheUpdateThreadLetsGo) {
    using A = CGameObjectArray;
    for (BYTE nHow : {A::SHARE_WAIT_DENIED, A::SHARE_WAIT, static_cast<BYTE>(A::SHARE_WAIT | A::SHARE_YIELD)}) {
        SCOPED_TRACE(static_cast<int>(nHow));
        CGameObjectArray cObjects(100, 10);
        const LONG nId = Register(cObjects, new CCountedObject());
        CGameObject* pHeld = nullptr;
        ASSERT_EQ(cObjects.GetDeny(nId, ASYNCH, &pHeld), A::SUCCESS);
        std::atomic<int> nStage{0};
        std::atomic<int> nAnswer{-1};
        std::atomic<CGameObject*> pHad{nullptr};
        std::thread cMain([&] {
            nStage = 1;
            CGameObject* pObject = nullptr;
            nAnswer = cObjects.Share(nId, &pObject, nHow, SYNCH);
            pHad = pObject;
            if (pObject != nullptr) cObjects.ReleaseShare(nId, SYNCH);
            nStage = 2;
        });
        ASSERT_TRUE(WaitFor([&] { return nStage.load() >= 1; }));
        for (int i = 0; i < 1000; i++) std::this_thread::yield();
        EXPECT_EQ(nStage.load(), 1) << "still asking while the object is held";
        cObjects.ReleaseDeny(nId, ASYNCH);
        EXPECT_TRUE(WaitFor([&] { return nStage.load() == 2; }));
        cMain.join();
        EXPECT_EQ(nAnswer.load(), A::SUCCESS);
        EXPECT_EQ(pHad.load(), pHeld);
    }
}

// The update thread, the main thread and the path-search thread run against
// each other: the update thread registers, updates under exclusive access,
// replaces and deletes objects while the other two share whatever ids they
// see. A reader never meets a destroyed object or a half-made change, every
// object is destroyed exactly once, and no grant is left behind.
TEST(ObjectArrayThreadTest, TheUpdateRenderAndSearchThreadsWorkTogetherWithoutLosingAnObject) {
    const int SLOTS = 48;
    const int UPDATES = 30000;
    CGameObjectArray cObjects(16, 4);
    std::atomic<LONG> aSlots[SLOTS];
    for (auto& nSlot : aSlots) nSlot = CGameObjectArray::INVALID_INDEX;
    std::atomic<bool> bStop{false};
    std::atomic<long> nReads{0};
    std::atomic<long> nBroken{0};

    auto fnReader = [&](BYTE nThread) {
        WinSrand(nThread * 77u);
        while (!bStop.load()) {
            LONG nId = aSlots[WinRand() % SLOTS].load();
            CGameObject* pObject = nullptr;
            BYTE nResult = cObjects.GetShare(nId, nThread, &pObject);
            if (nResult != CGameObjectArray::SUCCESS) {
                if (nResult != CGameObjectArray::BAD_INDEX && nResult != CGameObjectArray::BAD_INSTANCE &&
                    nResult != CGameObjectArray::DENIED) {
                    nBroken++;
                }
                continue;
            }
            CCountedObject* pCounted = static_cast<CCountedObject*>(pObject);
            // The id, the specifier and the payload were all written before
            // the object could be shared, and change only under exclusive
            // access, which this share keeps out.
            LONG nPayload = pCounted->m_nPayload;
            if (pCounted->m_nMagic != CCountedObject::MAGIC || pCounted->GetAIType()->m_nInstance != nId ||
                nPayload % 2 != 0 || pCounted->m_nPayload != nPayload) {
                nBroken++;
            }
            nReads++;
            if (cObjects.ReleaseShare(nId, nThread) != CGameObjectArray::SUCCESS) nBroken++;
        }
    };
    std::thread cMain(fnReader, SYNCH);
    std::thread cSearch(fnReader, SEARCH);

    std::thread cUpdate([&] {
        WinSrand(5);
        auto fnRetry = [](auto fnCall) {
            BYTE nResult;
            do {
                nResult = fnCall();
            } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
            return nResult;
        };
        for (int n = 0; n < UPDATES; n++) {
            int nSlot = WinRand() % SLOTS;
            LONG nId = aSlots[nSlot].load();
            int nAction = WinRand() % 8;
            if (nId == CGameObjectArray::INVALID_INDEX) {
                CCountedObject* pNew = new CCountedObject();
                if (cObjects.Add(&pNew->m_id, pNew) != CGameObjectArray::SUCCESS) {
                    nBroken++;
                    delete pNew;
                } else {
                    aSlots[nSlot] = pNew->m_id;
                }
            } else if (nAction < 4) {
                // An update under exclusive access: the payload passes
                // through an odd value that no reader may see.
                CGameObject* pObject = nullptr;
                if (fnRetry([&] { return cObjects.GetDeny(nId, ASYNCH, &pObject); }) != CGameObjectArray::SUCCESS) {
                    nBroken++;
                    continue;
                }
                CCountedObject* pCounted = static_cast<CCountedObject*>(pObject);
                pCounted->m_nPayload++;
                pCounted->m_nPayload++;
                cObjects.ReleaseDeny(nId, ASYNCH);
            } else if (nAction < 6) {
                CGameObject* pOld = nullptr;
                if (fnRetry([&] { return cObjects.Delete(nId, ASYNCH, &pOld); }) != CGameObjectArray::SUCCESS) {
                    nBroken++;
                    continue;
                }
                aSlots[nSlot] = CGameObjectArray::INVALID_INDEX;
                delete pOld;
            } else if (nAction < 7) {
                CCountedObject* pNew = new CCountedObject();
                pNew->m_id = nId;
                if (fnRetry([&] { return cObjects.Substitute(nId, ASYNCH, pNew); }) != CGameObjectArray::SUCCESS) {
                    nBroken++;
                    delete pNew;
                }
            } else {
                CGameObject* pObject = nullptr;
                if (cObjects.GetShare(nId, ASYNCH, &pObject) != CGameObjectArray::SUCCESS ||
                    static_cast<CCountedObject*>(pObject)->m_nMagic != CCountedObject::MAGIC) {
                    nBroken++;
                }
                cObjects.ReleaseShare(nId, ASYNCH);
            }
        }
    });
    cUpdate.join();
    // A loaded machine may not have run a reader before the updates ended:
    // the readers go on, for ten seconds at most, until they have shared an
    // object.
    for (int i = 0; i < 1000 && nReads.load() == 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bStop = true;
    cMain.join();
    cSearch.join();

    EXPECT_EQ(nBroken.load(), 0);
    EXPECT_GT(nReads.load(), 0) << "the readers shared objects";
    int nHeld = 0;
    for (auto& nSlot : aSlots) {
        LONG nId = nSlot.load();
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        nHeld++;
        CGameObject* pObject = nullptr;
        EXPECT_EQ(cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS) << "no share was left behind";
        cObjects.ReleaseDeny(nId, ASYNCH);
    }
    EXPECT_EQ(CCountedObject::s_nLive.load(), nHeld) << "no object lost, none destroyed twice";
    for (SHORT i = 0; i <= cObjects.GetArrayMax(); i++) {
        const CGameObjectArrayEntry* pEntry = cObjects.GetEntry(i);
        for (int t = 0; t < CGAMEOBJECTARRAYENTRY_MAXTHREADS; t++) {
            EXPECT_EQ(pEntry->m_shareCounts[t].load(), 0) << "entry " << i;
            EXPECT_EQ(pEntry->m_denyCounts[t].load(), 0) << "entry " << i;
        }
    }
    cObjects.Clean();
    EXPECT_EQ(CCountedObject::s_nLive.load(), 0);
}

}  // namespace
