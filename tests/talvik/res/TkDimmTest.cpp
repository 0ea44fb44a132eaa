// The resource manager's budget and its resource thread: what is freed when
// room is needed, what waits, and how a background read meets a demand.
#include "ResTestApp.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "WinSystem.h"
#include "WinThread.h"

namespace {

// Counts the calls of OnLoaded, which must come once per load.
class CCountingRes : public CRes {
public:
    void OnLoaded() override { s_nLoaded++; }
    // Atomic because OnLoaded may run on the loading thread while the test reads the count. Being
    // static, it outlives a test, so each test that uses it sets it to 0 first.
    static std::atomic<int> s_nLoaded;
};
std::atomic<int> CCountingRes::s_nLoaded{0};

class CCountingTalvik : public CResTestTalvik {
public:
    // The manager's resources come from this factory, so Get() hands out counting objects whatever
    // type is asked for.
    CRes* CreateResObject(WORD /*nType*/) override { return new CCountingRes(); }
};

// Stops the first load that asks for its size until the test opens the gate,
// so the test can take a lock at a known point of the resource thread's pass.
class CGatedRes : public CCountingRes {
public:
    LONG GetFixedResourceSize() override {
        // The exchange disarms the gate in the same step that tests it, so only one load is caught
        // and later calls go straight through.
        if (s_bArmed.exchange(false)) {
            s_bAtGate = true;
            while (!s_bOpen) std::this_thread::yield();
        }
        // With -1 the load still takes in the whole file, as the test's comparison of 1000000
        // bytes shows.
        return -1;
    }
    static std::atomic<bool> s_bArmed;
    static std::atomic<bool> s_bAtGate;
    static std::atomic<bool> s_bOpen;
};
std::atomic<bool> CGatedRes::s_bArmed{false};
std::atomic<bool> CGatedRes::s_bAtGate{false};
std::atomic<bool> CGatedRes::s_bOpen{false};

class CGatedTalvik : public CResTestTalvik {
public:
    CRes* CreateResObject(WORD /*nType*/) override { return new CGatedRes(); }
};

class DimmTest : public ResFolderTest {
protected:
    // The key file lists no resources, so those the tests use come from the folder "res". It must
    // be on the search list before ReadKeyTable, and a test must write its files before calling
    // this.
    void Prepare(CResTestTalvik& app) {
        WriteFile("Talvik.key", KeyOfOneArchive({}));
        ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("res").c_str()), TRUE));
        ASSERT_TRUE(app.cDimm.ReadKeyTable());
    }
    CRes* Get(CResTestTalvik& app, const std::string& sName) {
        CRes* pRes = app.cDimm.GetResObject(CResRef(sName.c_str()), CRES_TYPE_2DA, TRUE);
        // EXPECT, not ASSERT: a fatal assertion can only stand in a function returning void. A
        // caller that cannot go on with null must check for itself.
        EXPECT_NE(pRes, nullptr) << sName;
        return pRes;
    }
    BOOL Loaded(CRes* pRes) { return (pRes->GetFlags() & CRES_LOADED) != 0; }
    // Waits for a condition another thread brings about; generous, never a
    // fixed sleep that hopes the other thread is done.
    template <class F>
    static bool WaitFor(F condition) {
        // The steady clock is not moved by changes to the system time. On a timeout the result is
        // false rather than a failed assertion, so the caller can first let its threads finish.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::yield();
        }
        return true;
    }
};

TEST_F(DimmTest, RequestsWithNothingToReadLeaveTheQueueInsteadOfStoppingIt) {
    WriteText("res/EMPTY.2DA", "");
    WriteText("res/GONE.2DA", "gone");
    WriteText("res/FINE.2DA", "fine");
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    CRes* pEmpty = Get(app, "EMPTY");
    CRes* pGone = Get(app, "GONE");
    CRes* pFine = Get(app, "FINE");
    // The file is deleted after the key table was read and the resource object fetched, so the
    // name is still known and only the read fails.
    ASSERT_EQ(remove(Path("res/GONE.2DA").c_str()), 0);
    // Priority 2 puts both bad requests ahead of FINE, which keeps the default priority.
    pEmpty->SetPriority(2);
    pGone->SetPriority(2);
    for (CRes* pRes : {pEmpty, pGone, pFine}) pRes->Request();

    // Both bad requests stand before the good one; one pass gets past them.
    dimm.ServiceRequests();
    EXPECT_TRUE(Loaded(pFine));
    EXPECT_EQ(dimm.CountRequests(-1), 0);
    EXPECT_FALSE(dimm.ResumeLoader());
    // A refused request leaves the queue but still counts as 1 on the resource, so the
    // CancelRequest below is needed to balance it.
    for (CRes* pRes : {pEmpty, pGone}) {
        EXPECT_EQ(pRes->m_pCurrentList, nullptr);
        EXPECT_EQ(pRes->GetRequests(), 1);
        EXPECT_FALSE(pRes->GetFlags() & (CRES_LOADED | CRES_LOADING));
    }
    EXPECT_NE(ReadLog().find("EMPTY.2DA: resource is empty; refused"), std::string::npos) << ReadLog();
    EXPECT_EQ(pEmpty->Demand(), nullptr);
    // A demand that returned null has been counted all the same and needs its Release.
    pEmpty->Release();
    for (CRes* pRes : {pEmpty, pGone, pFine}) {
        pRes->CancelRequest();
        dimm.ReleaseResObject(pRes);
    }
}

TEST_F(DimmTest, TheDumpListIsFreedOldestFirstWhenTheBudgetNeedsRoom) {
    for (const char* szName : {"A", "B", "C", "D"})
        WriteFile(std::string("res/") + szName + ".2DA", Pattern(100000, 1));
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    // Three loaded resources and D make 400000 bytes, well below this budget. What forces A out is
    // the headroom the manager keeps free on top.
    dimm.m_nMemoryBudget = 1400000;
    CRes* aRes[] = {Get(app, "A"), Get(app, "B"), Get(app, "C"), Get(app, "D")};
    for (int i = 0; i < 3; i++) {
        // Demanding and releasing in turn puts A, B and C on the dump list in that order, with
        // their bytes still loaded, so A is the oldest.
        ASSERT_NE(aRes[i]->Demand(), nullptr);
        aRes[i]->Release();
    }
    EXPECT_EQ(dimm.m_lDumpable.GetCount(), 3);
    EXPECT_EQ(dimm.m_nMemoryUsed, 300000u);
    // Room for D and the headroom: only the oldest goes.
    ASSERT_NE(aRes[3]->Demand(), nullptr);
    EXPECT_FALSE(Loaded(aRes[0]));
    EXPECT_TRUE(Loaded(aRes[1]));
    EXPECT_TRUE(Loaded(aRes[2]));
    // A's 100000 bytes went and D's 100000 came, so the total is unchanged.
    EXPECT_EQ(dimm.m_nMemoryUsed, 300000u);
    aRes[3]->Release();
    // D joined the dump list with the release just above, so the bytes that could be freed are B,
    // C and D: 300000.
    EXPECT_EQ(dimm.DumpStatistics(), 300000u);
    EXPECT_TRUE(dimm.TrimMemory());
    for (CRes* pRes : aRes) dimm.ReleaseResObject(pRes);
}

TEST_F(DimmTest, WithNothingToFreeTheBudgetRefusesAndRequestsWait) {
    for (const char* szName : {"A", "B", "C", "D", "E"})
        WriteFile(std::string("res/") + szName + ".2DA", Pattern(100000, 2));
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    dimm.m_nMemoryBudget = 250000;
    CRes* aRes[] = {Get(app, "A"), Get(app, "B"), Get(app, "C"), Get(app, "D"), Get(app, "E")};
    // The budget is soft: an allocation is allowed while used is within it.
    for (int i = 0; i < 3; i++) ASSERT_NE(aRes[i]->Demand(), nullptr);
    EXPECT_EQ(dimm.m_nMemoryUsed, 300000u);
    EXPECT_TRUE(dimm.IsMemoryLow());
    EXPECT_FALSE(dimm.IsMemoryAvailable());
    // 300000 is over the budget and all three loaded resources are demanded, so nothing can be
    // freed and the demand is refused.
    EXPECT_EQ(aRes[3]->Demand(), nullptr);
    aRes[3]->Release();
    aRes[4]->Request();
    EXPECT_FALSE(dimm.ResumeLoader());
    // The request is not dropped for lack of room, unlike one with nothing to read: it stays on
    // the waiting list of priority 0.
    dimm.ServiceRequests();
    EXPECT_EQ(aRes[4]->m_pCurrentList, &dimm.m_lWaiting0);

    // Releasing A makes its bytes free to take. D's demand drops the total to 200000, which is
    // within the budget, and then loads.
    aRes[0]->Release();
    ASSERT_NE(aRes[3]->Demand(), nullptr);
    EXPECT_FALSE(Loaded(aRes[0]));
    aRes[3]->Release();
    for (int i = 1; i < 3; i++) aRes[i]->Release();
    aRes[4]->CancelRequest();
    for (CRes* pRes : aRes) dimm.ReleaseResObject(pRes);
}

TEST_F(DimmTest, RequestedBytesAreTakenBackUnderPressureExceptAtPriorityTwo) {
    for (const char* szName : {"LOW", "HIGH", "X", "Y"})
        WriteFile(std::string("res/") + szName + ".2DA", Pattern(100000, 3));
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    dimm.m_nMemoryBudget = 250000;
    CRes* pLow = Get(app, "LOW");
    CRes* pHigh = Get(app, "HIGH");
    // LOW keeps the default priority, so the two requests differ in nothing but priority.
    pHigh->SetPriority(2);
    pLow->Request();
    pHigh->Request();
    dimm.ServiceRequests();
    ASSERT_TRUE(Loaded(pLow));
    ASSERT_TRUE(Loaded(pHigh));
    CRes* pX = Get(app, "X");
    CRes* pY = Get(app, "Y");
    // LOW and HIGH hold 200000 bytes. The two demands add 200000 more, and LOW is the one that
    // gives way; the test does not fix which of the demands takes its bytes.
    ASSERT_NE(pX->Demand(), nullptr);
    ASSERT_NE(pY->Demand(), nullptr);
    EXPECT_FALSE(Loaded(pLow));
    // LOW lost its bytes but not its request: it is back on the waiting list with a count of 1,
    // ready to be read again when there is room.
    EXPECT_EQ(pLow->m_pCurrentList, &dimm.m_lWaiting0);
    EXPECT_EQ(pLow->GetRequests(), 1);
    EXPECT_TRUE(Loaded(pHigh));
    pX->Release();
    pY->Release();
    pLow->CancelRequest();
    pHigh->CancelRequest();
    for (CRes* pRes : {pLow, pHigh, pX, pY}) dimm.ReleaseResObject(pRes);
}

TEST_F(DimmTest, ALargeRequestIsReadInCyclesAndItsOnLoadedRunsOnce) {
    std::vector<uint8_t> aBig = Pattern(1000000, 4);
    WriteFile("res/BIG.2DA", aBig);
    CCountingRes::s_nLoaded = 0;
    CCountingTalvik app;
    Prepare(app);
    CRes* pBig = Get(app, "BIG");
    pBig->Request();
    // A single call carries the load through all its cycles, so no partly read resource is left
    // behind.
    app.cDimm.ServiceRequests();
    ASSERT_TRUE(Loaded(pBig));
    EXPECT_EQ(app.cDimm.m_pPartialRes, nullptr);
    EXPECT_EQ(CCountingRes::s_nLoaded, 1);
    BYTE* pData = pBig->Demand();
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pData, pData + pBig->GetResSizeActual()), aBig);
    // The bytes were already there, so this demand did not load anything and OnLoaded did not run
    // again.
    EXPECT_EQ(CCountingRes::s_nLoaded, 1);
    // The demand and the request are counted apart, and each must be undone by its own call.
    pBig->Release();
    pBig->CancelRequest();
    app.cDimm.ReleaseResObject(pBig);
}

TEST_F(DimmTest, ADemandArrivingDuringABackgroundReadGetsTheWholeResource) {
    std::vector<uint8_t> aBig = Pattern(1000000, 5);
    WriteFile("res/BIG.2DA", aBig);
    CCountingRes::s_nLoaded = 0;
    CGatedTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    CRes* pBig = Get(app, "BIG");
    pBig->Request();

    // The resource thread has begun the load; the read lock taken now stops
    // it inside its first read, with the block allocated and loading.
    CGatedRes::s_bArmed = true;
    std::thread cLoader([&] { dimm.ServiceRequests(); });
    bool bAtGate = WaitFor([&] { return CGatedRes::s_bAtGate.load(); });
    // Taken while the loader still waits at the gate. Without the gate, the loader could have
    // finished reading before this thread got the lock.
    EnterCriticalSection(&app.m_csResourceRead);
    // Opened even if the wait above timed out; otherwise the loader could spin for ever and the
    // join below would not return.
    CGatedRes::s_bOpen = true;
    bool bReading = WaitFor([&] { return (pBig->GetFlags() & CRES_LOADING) != 0; });
    BYTE* pData = nullptr;
    std::thread cDemander([&] { pData = pBig->Demand(); });
    // A count above 0 shows that the demand has asked the loader to stop. Letting go of the read
    // lock before that could let the background read finish alone, and the two would not meet.
    bool bWaiting = WaitFor([&] { return dimm.m_nStopLoading > 0; });
    LeaveCriticalSection(&app.m_csResourceRead);
    // Both threads are joined before the first ASSERT: a fatal assertion returns at once, and
    // destroying a std::thread that is still joinable ends the process. The join also makes pData
    // safe to read.
    cDemander.join();
    cLoader.join();
    ASSERT_TRUE(bAtGate);
    ASSERT_TRUE(bReading);
    ASSERT_TRUE(bWaiting);

    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pData, pData + pBig->GetResSizeActual()), aBig);
    EXPECT_TRUE(Loaded(pBig));
    EXPECT_EQ(dimm.m_pPartialRes, nullptr);
    EXPECT_EQ(dimm.m_nStopLoading, 0);
    // The loader began the load and the demand needed it finished, yet it counts as one load. The
    // stop count is back at 0, so later background reads are not held up.
    EXPECT_EQ(CCountingRes::s_nLoaded, 1);
    pBig->Release();
    pBig->CancelRequest();
    dimm.ReleaseResObject(pBig);
}

TEST_F(DimmTest, ExclusiveAccessHoldsTheResourceThreadOff) {
    WriteText("res/ONE.2DA", "one");
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    CRes* pRes = Get(app, "ONE");
    pRes->Request();
    EXPECT_TRUE(dimm.BeginExclusiveAccess());
    // Exclusive access nests: two calls to begin need two to end.
    EXPECT_TRUE(dimm.BeginExclusiveAccess());
    dimm.ServiceRequests();
    EXPECT_FALSE(Loaded(pRes));
    // The first end leaves one level and returns FALSE, the second gives access up and returns
    // TRUE, and a third with nothing held returns FALSE.
    EXPECT_FALSE(dimm.EndExclusiveAccess());
    EXPECT_TRUE(dimm.EndExclusiveAccess());
    EXPECT_FALSE(dimm.EndExclusiveAccess());
    // The request stayed queued throughout, so it needs no second Request to be read now.
    dimm.ServiceRequests();
    EXPECT_TRUE(Loaded(pRes));
    pRes->CancelRequest();
    dimm.ReleaseResObject(pRes);
}

TEST_F(DimmTest, TheManagerRecordsTheMachinesMemory) {
    // Set before the application object is built, because the manager records the amount when it
    // is made. Each amount therefore has its own scope and object.
    PlatformSetFakePhysicalMemory(30000000);
    {
        CResTestTalvik app;
        EXPECT_EQ(app.cDimm.m_nTotalPhysicalMemory, 30000000u);
        EXPECT_EQ(app.cDimm.GetMemoryLevel(), 1);
    }
    // 8ull << 30 is 8589934592, more than 32 bits can hold. The record is capped at 0xFFFFFFFF;
    // cut to its low 32 bits it would have been 0.
    PlatformSetFakePhysicalMemory(8ull << 30);
    {
        CResTestTalvik app;
        EXPECT_EQ(app.cDimm.m_nTotalPhysicalMemory, 0xFFFFFFFFu);
        EXPECT_EQ(app.cDimm.GetMemoryLevel(), 0);
    }
    PlatformSetFakePhysicalMemory(0);
}

TEST_F(DimmTest, MemoryLevelRatesThePhysicalMemory) {
    CResTestTalvik app;
    CDimm& dimm = app.cDimm;
    struct Case {
        DWORD dwPlatform;
        DWORD nMemory;
        int nLevel;
    };
    // A higher level means less memory, and the bounds depend on the platform: 30000000 rates 0 on
    // platform 1 but 1 on platform 2.
    const Case cases[] = {
        {1, 16000000, 1}, {1, 15000000, 2}, {1, 30000000, 0}, {2, 30000000, 1}, {2, 20000000, 2}, {2, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        // Both fields are set directly on one application, as the level is worked out anew at each
        // call.
        app.m_dwPlatformId = c.dwPlatform;
        dimm.m_nTotalPhysicalMemory = c.nMemory;
        EXPECT_EQ(dimm.GetMemoryLevel(), c.nLevel) << c.dwPlatform << " " << c.nMemory;
    }
}

// A folder entry named as a resource that is no readable file: a folder, a
// link round in a loop or to nothing. Each is said once, naming the entry and
// what is wrong with it, however often the folder is read or the resource
// demanded.
TEST_F(DimmTest, AFolderEntryThatIsNoFileIsNamedWithWhyOnce) {
    WriteText("res/FINE.2DA", "fine");
    std::filesystem::create_directory(Path("res/ADIR.2DA"));
    // A relative link target is taken from the link's own folder, so ALOOP.2DA points to itself;
    // ADANGLE.2DA points to a name that does not exist.
    std::filesystem::create_symlink("ALOOP.2DA", Path("res/ALOOP.2DA"));
    std::filesystem::create_symlink("NOWHERE.2DA", Path("res/ADANGLE.2DA"));
    CResTestTalvik app;
    Prepare(app);
    // The folder is read a second time, as a rescan does.
    ASSERT_TRUE(app.cDimm.ReadKeyTable());
    // The folder was left out when the names were read, so there is no object at all. Get() is not
    // used, since it would count the null as a failure.
    EXPECT_EQ(app.cDimm.GetResObject(CResRef("ADIR"), CRES_TYPE_2DA, FALSE), nullptr);
    // The links do get an object and are refused only when demanded. Three demands each must still
    // leave one line in the log.
    for (const char* szName : {"ALOOP", "ADANGLE"}) {
        CRes* pRes = Get(app, szName);
        ASSERT_NE(pRes, nullptr);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(pRes->Demand(), nullptr) << szName;
            pRes->Release();
        }
        app.cDimm.ReleaseResObject(pRes);
    }
    const std::string sLog = ReadLog();
    auto Count = [&sLog](const std::string& sText) {
        size_t n = 0;
        // The search goes on one character after the last match, so repeated lines are all
        // counted.
        for (size_t nAt = sLog.find(sText); nAt != std::string::npos; nAt = sLog.find(sText, nAt + 1)) n++;
        return n;
    };
    EXPECT_EQ(Count("ADIR.2DA is a folder, not a file; left out of the resources"), 1u) << sLog;
    for (const char* szName : {"ALOOP.2DA", "ADANGLE.2DA"}) {
        EXPECT_EQ(
            Count(std::string(szName) +
                  ": it leads to no file (a link that points nowhere or round in a loop, or it is gone); refused"),
            1u)
            << sLog;
    }
    // The bad entries beside it do not keep a good file in the same folder from loading.
    CRes* pFine = Get(app, "FINE");
    EXPECT_NE(pFine->Demand(), nullptr);
    pFine->Release();
    app.cDimm.ReleaseResObject(pFine);
}

}  // namespace
