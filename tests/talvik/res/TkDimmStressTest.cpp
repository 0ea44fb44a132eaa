// The resource manager under load: an update thread demands, releases,
// requests and cancels while the real resource thread reads in the
// background and the main thread demands too, under a budget much smaller
// than the data. Every non-null demand must hand out the complete bytes; at the
// end the counts, lists and memory must agree. Run under ThreadSanitizer too.
#include "ResTestApp.h"

#include <cstring>
#include <random>
#include <thread>

#include "WinSync.h"
#include "WinThread.h"

namespace {

const int NRESOURCES = 36;

class DimmStressTest : public ResFolderTest {
protected:
    static size_t SizeOf(int i) {
        switch (i % 4) {
            case 0:
                return 700000 + static_cast<size_t>(i) * 10000;  // several reads of the resource thread
            case 1:
                return 150000;
            case 2:
                return 20000;
            default:
                return 300 + static_cast<size_t>(i);
        }
    }
    static std::string NameOf(int i) { return "R" + std::to_string(i); }

    // Demands one resource and checks every byte it hands out.
    static void DemandAndCheck(CRes* pRes, const std::vector<uint8_t>& aExpected, std::atomic<int>& nBad,
                               std::atomic<int>& nGot) {
        BYTE* pData = pRes->Demand();
        if (pData != nullptr) {
            nGot++;
            if (pRes->GetResSizeActual() != aExpected.size() ||
                memcmp(pData, aExpected.data(), aExpected.size()) != 0) {
                nBad++;
            }
        }
        pRes->Release();
    }
};

TEST_F(DimmStressTest, DemandsAndReleasesRaceTheResourceThreadWithoutFaults) {
    std::vector<std::vector<uint8_t>> aContents(NRESOURCES);
    size_t nTotal = 0;
    for (int i = 0; i < NRESOURCES; i++) {
        aContents[i] = Pattern(SizeOf(i), i);
        if (i == 1) memcpy(aContents[i].data() + aContents[i].size() - 4, "Orna", 4);
        nTotal += aContents[i].size();
        WriteFile("res/" + NameOf(i) + ".2DA", aContents[i]);
    }
    WriteText("res/EMPTY.2DA", "");

    CResTestTalvik app;
    WriteFile("Talvik.key", KeyOfOneArchive({}));
    CDimm& dimm = app.cDimm;
    // Less than half the data fits, so freeing and refusals happen all along.
    dimm.m_nMemoryBudget = 4000000;
    ASSERT_GT(nTotal, 2u * dimm.m_nMemoryBudget);
    ASSERT_TRUE(dimm.AddToDirectoryList(CString(Path("res").c_str()), TRUE));
    ASSERT_TRUE(dimm.ReadKeyTable());
    std::vector<CRes*> aRes;
    for (int i = 0; i < NRESOURCES; i++) {
        aRes.push_back(dimm.GetResObject(CResRef(NameOf(i).c_str()), CRES_TYPE_2DA, TRUE));
        ASSERT_NE(aRes.back(), nullptr);
    }
    CRes* pEmpty = dimm.GetResObject(CResRef("EMPTY"), CRES_TYPE_2DA, TRUE);
    ASSERT_NE(pEmpty, nullptr);

    // The real resource thread, as the application starts it.
    uintptr_t hThread = _beginthread([](void*) { g_pTalvik->ResourceThreadLoop(); }, 0, nullptr);
    ASSERT_NE(hThread, static_cast<uintptr_t>(-1));
    app.m_hResourceThread = reinterpret_cast<HANDLE>(hThread);
    app.m_bLoaderStarted = TRUE;

    std::atomic<int> nBad{0};
    std::atomic<int> nGot{0};
    std::atomic<bool> bUpdateDone{false};
    std::thread cUpdate([&] {
        std::mt19937 cRandom(12345);
        std::vector<int> aRequests(NRESOURCES, 0);
        std::vector<int> aHeld;
        int nEmptyRequests = 0;
        for (int nTick = 0; nTick < 4000; nTick++) {
            dimm.ResumeLoader();
            int i = static_cast<int>(cRandom() % NRESOURCES);
            switch (cRandom() % 10) {
                case 0:
                case 1:
                case 2:
                    DemandAndCheck(aRes[i], aContents[i], nBad, nGot);
                    break;
                case 3: {
                    // Held across ticks, as a screen holds what it draws.
                    BYTE* pData = aRes[i]->Demand();
                    if (pData != nullptr) {
                        nGot++;
                        if (memcmp(pData, aContents[i].data(), aContents[i].size()) != 0) nBad++;
                    }
                    aHeld.push_back(i);
                    if (aHeld.size() > 3) {
                        aRes[aHeld.front()]->Release();
                        aHeld.erase(aHeld.begin());
                    }
                    break;
                }
                case 4:
                case 5:
                    aRes[i]->Request();
                    aRequests[i]++;
                    break;
                case 6:
                case 7:
                    if (aRequests[i] > 0) {
                        aRes[i]->CancelRequest();
                        aRequests[i]--;
                    }
                    break;
                case 8:
                    aRes[i]->SetPriority(cRandom() % 3);
                    break;
                default:
                    // A request with nothing to read, now and then.
                    if (nEmptyRequests < 20) {
                        pEmpty->Request();
                        pEmpty->CancelRequest();
                        nEmptyRequests++;
                    }
                    break;
            }
        }
        for (int i : aHeld) aRes[i]->Release();
        for (int i = 0; i < NRESOURCES; i++) {
            while (aRequests[i]-- > 0) aRes[i]->CancelRequest();
        }
        bUpdateDone = true;
    });

    // The main thread demands as well, as the render step does.
    std::mt19937 cRandom(777);
    while (!bUpdateDone) {
        int i = static_cast<int>(cRandom() % NRESOURCES);
        DemandAndCheck(aRes[i], aContents[i], nBad, nGot);
    }
    cUpdate.join();

    // The resource thread may still be half-way through a read that a
    // cancelled request started; the books are checked once it has stopped.
    app.m_bResourceStop = TRUE;
    HANDLE hResource = app.m_hResourceThread;
    do {
        ResumeThread(hResource);
    } while (WaitForSingleObject(hResource, 20) == WAIT_TIMEOUT);
    CloseHandle(hResource);
    app.m_hResourceThread = nullptr;

    EXPECT_EQ(nBad, 0);
    EXPECT_GT(nGot, 1000);

    // Everything released: counts, lists and memory agree.
    {
        CDimmLock lockDemand(CDimm::DemandLock());
        CDimmLock lockList(CDimm::ListLock());
        ULONGLONG nHeld = 0;
        int nOnLists = 0;
        aRes.push_back(pEmpty);
        for (CRes* pRes : aRes) {
            EXPECT_EQ(pRes->GetDemands(), 0);
            EXPECT_EQ(pRes->GetRequests(), 0);
            if (pRes->m_pData != nullptr) nHeld += pRes->GetResSize();
            if (pRes->m_pCurrentList != nullptr) nOnLists++;
            EXPECT_TRUE(pRes->m_pCurrentList == nullptr || pRes->m_pCurrentList == &dimm.m_lDumpable);
        }
        EXPECT_EQ(nHeld, dimm.m_nMemoryUsed.load());
        EXPECT_EQ(dimm.m_nDemandedBytes, 0u);
        EXPECT_EQ(nOnLists, dimm.m_lDumpable.GetCount());
        EXPECT_EQ(dimm.CountRequests(-1), 0);
    }
    for (CRes* pRes : aRes) dimm.ReleaseResObject(pRes);
}

}  // namespace
