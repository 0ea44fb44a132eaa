// Resource objects: the counts and lists of the transition table, and what
// happens to fresh bytes on their first demand (inflation, store conversion).
#include "ResTestApp.h"

#include <cstring>

#include "CompressedForm.h"

namespace {

// A resource whose bytes may arrive in the compressed form, as the animation
// and mosaic classes are.
class CCompressibleRes : public CRes {
public:
    // Demand() inflates only objects with this flag set. The same bytes held by an object without
    // it come back as stored, which the PLAIN.2DA half of the inflation test relies on.
    CCompressibleRes() { m_bCompressible = TRUE; }
};

class CCompressibleTalvik : public CResTestTalvik {
public:
    // Only CRES_TYPE_BAM gets the compressible object. Other types fall through to the base, so a
    // 2DA made by this app is never inflated.
    CRes* CreateResObject(WORD nType) override {
        return nType == CRES_TYPE_BAM ? new CCompressibleRes() : CResTestTalvik::CreateResObject(nType);
    }
};

class ResObjectTest : public ResFolderTest {
protected:
    // Loose files in the search folder "res", and the key table read.
    void Prepare(CResTestTalvik& app) {
        // The key names no archive content, so whatever the tests find comes from the loose files
        // in "res". The tests write those files before calling Prepare.
        WriteFile("Talvik.key", KeyOfOneArchive({}));
        ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("res").c_str()), TRUE));
        ASSERT_TRUE(app.cDimm.ReadKeyTable());
    }
    // Each object obtained here is handed back with ReleaseResObject once its demands and requests
    // are balanced.
    CRes* Get(CResTestTalvik& app, const char* szName, WORD nType) {
        return app.cDimm.GetResObject(CResRef(szName), nType, TRUE);
    }
    static std::string Text(const BYTE* pData, DWORD nSize) {
        // Building a std::string from a null pointer is undefined, so a failed demand is turned
        // into a text that the comparison can report.
        return pData != nullptr ? std::string(reinterpret_cast<const char*>(pData), nSize) : "(null)";
    }
};

TEST_F(ResObjectTest, ADemandReadsNowAndTheLastReleaseLeavesTheBytesOnTheDumpList) {
    WriteText("res/ONE.2DA", "first bytes");
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    CRes* pRes = Get(app, "ONE", CRES_TYPE_2DA);
    ASSERT_NE(pRes, nullptr);
    BYTE* pData = pRes->Demand();
    EXPECT_EQ(Text(pData, pRes->GetResSizeActual()), "first bytes");
    EXPECT_TRUE(pRes->GetFlags() & CRES_LOADED);
    EXPECT_EQ(pRes->m_pCurrentList, &dimm.m_lLoaded0);
    // "first bytes" is 11 bytes long. Both totals count it now, but they part at the release: the
    // demanded bytes fall to 0 at once, while the memory stays in use until ReleaseResObject.
    EXPECT_EQ(dimm.m_nDemandedBytes, 11u);
    EXPECT_EQ(dimm.m_nMemoryUsed, 11u);
    pRes->Release();
    EXPECT_EQ(dimm.m_nDemandedBytes, 0u);
    EXPECT_EQ(pRes->m_pCurrentList, &dimm.m_lDumpable);
    EXPECT_TRUE(pRes->GetFlags() & CRES_ON_DUMP_LIST);

    // Demanded again from the dump list: the same bytes, not read again, and it stays there.
    WriteText("res/ONE.2DA", "changed on disk");
    BYTE* pAgain = pRes->Demand();
    EXPECT_EQ(pAgain, pData);
    EXPECT_EQ(Text(pAgain, pRes->GetResSizeActual()), "first bytes");
    // Being on m_lDumpable does not mean that nobody uses the bytes: a demand is open here. Look
    // at the demand count, not the list, to tell whether the data is in use.
    EXPECT_EQ(pRes->m_pCurrentList, &dimm.m_lDumpable);
    pRes->Release();
    dimm.ReleaseResObject(pRes);
    EXPECT_EQ(dimm.m_nMemoryUsed, 0u);
}

TEST_F(ResObjectTest, RequestsQueueByPriorityAndTheLastCancelLeavesLoadedBytesDumpable) {
    WriteText("res/ONE.2DA", "one");
    WriteText("res/TWO.2DA", "two");
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    CRes* pOne = Get(app, "ONE", CRES_TYPE_2DA);
    CRes* pTwo = Get(app, "TWO", CRES_TYPE_2DA);
    // The priority is set before the request because it picks the waiting list: 2 leads to
    // m_lWaiting2, while the untouched pOne goes to m_lWaiting0.
    pTwo->SetPriority(2);
    pOne->Request();
    pOne->Request();
    pTwo->Request();
    EXPECT_EQ(pOne->m_pCurrentList, &dimm.m_lWaiting0);
    EXPECT_EQ(pTwo->m_pCurrentList, &dimm.m_lWaiting2);
    // Three requests were made, but pOne stands in its list once, so the count is of resources: 2
    // in all (-1 takes every priority) and 1 at priority 2.
    EXPECT_EQ(dimm.CountRequests(-1), 2);
    EXPECT_EQ(dimm.CountRequests(2), 1);
    EXPECT_TRUE(dimm.ResumeLoader());

    // Servicing moves each resource from its waiting list to the loaded list of the same priority.
    // With nothing left waiting, ResumeLoader turns from TRUE to FALSE.
    dimm.ServiceRequests();
    EXPECT_EQ(dimm.CountRequests(-1), 0);
    EXPECT_EQ(pOne->m_pCurrentList, &dimm.m_lLoaded0);
    EXPECT_EQ(pTwo->m_pCurrentList, &dimm.m_lLoaded2);
    EXPECT_FALSE(dimm.ResumeLoader());

    // pOne was requested twice, so its count goes 2, 1, 0. It leaves the loaded list at 0, and a
    // further cancel keeps the count at 0 instead of going negative.
    pOne->CancelRequest();
    EXPECT_EQ(pOne->GetRequests(), 1);
    EXPECT_EQ(pOne->m_pCurrentList, &dimm.m_lLoaded0);
    pOne->CancelRequest();
    EXPECT_EQ(pOne->m_pCurrentList, &dimm.m_lDumpable);
    pOne->CancelRequest();
    EXPECT_EQ(pOne->GetRequests(), 0);

    // A dumpable resource that is requested again is in use without a read.
    pOne->Request();
    // No ServiceRequests call is needed, since the bytes are still in memory. Unlike a demand, a
    // request takes the resource off the dump list and clears its flag.
    EXPECT_EQ(pOne->m_pCurrentList, &dimm.m_lLoaded0);
    EXPECT_FALSE(pOne->GetFlags() & CRES_ON_DUMP_LIST);
    pOne->CancelRequest();
    pTwo->CancelRequest();
    dimm.ReleaseResObject(pOne);
    dimm.ReleaseResObject(pTwo);
}

TEST_F(ResObjectTest, PriorityChangesMoveWaitingRequests) {
    for (const char* szName : {"A", "B", "C"}) WriteText(std::string("res/") + szName + ".2DA", szName);
    CResTestTalvik app;
    Prepare(app);
    CDimm& dimm = app.cDimm;
    CRes* aRes[] = {Get(app, "A", CRES_TYPE_2DA), Get(app, "B", CRES_TYPE_2DA), Get(app, "C", CRES_TYPE_2DA)};
    for (CRes* pRes : aRes) pRes->Request();
    // The arguments are the old priority, the new one and how many requests to move. They are
    // taken from the front: A and B go to priority 1, and C, requested last, stays at 0.
    dimm.ChangeRequestPriority(0, 1, 2);
    EXPECT_EQ(dimm.CountRequests(0), 1);
    EXPECT_EQ(dimm.CountRequests(1), 2);
    EXPECT_EQ(aRes[0]->GetPriority(), 1u);
    EXPECT_EQ(aRes[2]->GetPriority(), 0u);
    aRes[2]->SetPriority(7);  // no such priority: 0
    EXPECT_EQ(aRes[2]->GetPriority(), 0u);
    for (CRes* pRes : aRes) {
        pRes->CancelRequest();
        // These were cancelled while still waiting. With no bytes loaded there is nothing to keep
        // for later, so they end on no list rather than on m_lDumpable.
        EXPECT_EQ(pRes->m_pCurrentList, nullptr);
        dimm.ReleaseResObject(pRes);
    }
}

TEST_F(ResObjectTest, AFailedDemandStillCountsAndIsBalancedByItsRelease) {
    WriteText("res/GONE.2DA", "soon gone");
    CResTestTalvik app;
    Prepare(app);
    CRes* pRes = Get(app, "GONE", CRES_TYPE_2DA);
    // The file goes away after Prepare has registered it, so the lookup succeeds and it is the
    // read that fails.
    ASSERT_EQ(remove(Path("res/GONE.2DA").c_str()), 0);
    EXPECT_EQ(pRes->Demand(), nullptr);
    // A caller must therefore release even after a null result, or the count stays at 1.
    EXPECT_EQ(pRes->GetDemands(), 1);
    EXPECT_EQ(pRes->Release(), 0);
    EXPECT_EQ(pRes->GetDemands(), 0);
    EXPECT_EQ(pRes->Release(), 0);  // one release too many changes nothing
    EXPECT_EQ(pRes->GetDemands(), 0);
    EXPECT_EQ(app.cDimm.m_nDemandedBytes, 0u);
    app.cDimm.ReleaseResObject(pRes);
}

TEST_F(ResObjectTest, CompletionIsCountedInBytesNotReadFromTheEndOfTheData) {
    // One text ends in four letters that could be mistaken for an end marker, the other has three
    // bytes and so no last four to look at. Both must come back whole.
    const std::pair<const char*, const char*> files[] = {{"MARKED", "last four bytes spell Orna"}, {"TINY", "abc"}};
    for (const auto& file : files) WriteText(std::string("res/") + file.first + ".2DA", file.second);
    CResTestTalvik app;
    Prepare(app);
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        CRes* pRes = Get(app, file.first, CRES_TYPE_2DA);
        BYTE* pData = pRes->Demand();
        EXPECT_EQ(Text(pData, pRes->GetResSizeActual()), file.second);
        pRes->Release();
        // Through the background read as well.
        pRes->Dump(TRUE);
        // Without the dump above, this request would take up the bytes still in memory, and the
        // background read would not be exercised.
        pRes->Request();
        app.cDimm.ServiceRequests();
        pData = pRes->Demand();
        EXPECT_EQ(Text(pData, pRes->GetResSizeActual()), file.second);
        pRes->Release();
        // Demands and requests are counted apart: the release above ends the demand, and this ends
        // the request that loaded the bytes.
        pRes->CancelRequest();
        app.cDimm.ReleaseResObject(pRes);
    }
}

TEST_F(ResObjectTest, CompressedResourcesInflateOnceAndAgainAfterADump) {
    std::vector<uint8_t> aPlain = Pattern(5000, 3);
    memcpy(aPlain.data(), "BAM V1  ", 8);
    std::vector<uint8_t> aStored = CCompressedForm::Compress(aPlain);
    // The compressed form is told by a 'C' as its fourth byte, where the plain signature has a
    // blank. Checking it first makes sure the test really stores compressed bytes.
    ASSERT_EQ(aStored[3], 'C');
    WriteFile("res/CELLS.BAM", aStored);
    WriteFile("res/PLAIN.2DA", aStored);  // the same bytes in a class that is not compressible
    CCompressibleTalvik app;
    Prepare(app);
    CRes* pRes = Get(app, "CELLS", CRES_TYPE_BAM);
    BYTE* pFirst = pRes->Demand();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pFirst, pFirst + pRes->GetResSizeActual()), aPlain);
    // GetResSize stays the size as stored, while GetResSizeActual is the inflated 5000. Code that
    // walks the demanded bytes needs the second.
    EXPECT_EQ(pRes->GetResSize(), aStored.size());
    BYTE* pSecond = pRes->Demand();
    EXPECT_EQ(pSecond, pFirst);
    EXPECT_EQ(pRes->GetResSizeActual(), aPlain.size());
    pRes->Release();
    pRes->Release();
    // Both demands are released before the dump. It drops the inflated bytes, so pFirst must not
    // be used afterwards, and the next demand reads and inflates anew.
    pRes->Dump(TRUE);
    EXPECT_EQ(pRes->GetResSizeActual(), 0u);
    BYTE* pReloaded = pRes->Demand();
    ASSERT_NE(pReloaded, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pReloaded, pReloaded + pRes->GetResSizeActual()), aPlain);
    pRes->Release();
    app.cDimm.ReleaseResObject(pRes);

    CRes* pPlain = Get(app, "PLAIN", CRES_TYPE_2DA);
    BYTE* pData = pPlain->Demand();
    ASSERT_NE(pData, nullptr);
    // The object's class decides about inflation, not the look of the bytes, so the compressed
    // form comes back untouched here.
    EXPECT_EQ(std::vector<uint8_t>(pData, pData + pPlain->GetResSizeActual()), aStored);
    pPlain->Release();
    app.cDimm.ReleaseResObject(pPlain);
}

TEST_F(ResObjectTest, DamagedCompressedResourcesAreRefusedWithALogLine) {
    std::vector<uint8_t> aPlain = Pattern(3000, 5);
    std::vector<uint8_t> aGood = CCompressedForm::Compress(aPlain);
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> aBytes;
    };
    std::vector<Case> cases;
    // The header is 12 bytes with the plain size at offset 8. Eight bytes stop just before that
    // size, and the next case holds the header with no stream after it.
    cases.push_back({"shorter than the header", std::vector<uint8_t>(aGood.begin(), aGood.begin() + 8)});
    cases.push_back({"header only", std::vector<uint8_t>(aGood.begin(), aGood.begin() + 12)});
    std::vector<uint8_t> aMore = aGood;
    // The true size is 3000. One more here and one less below are both refused, so the stated size
    // has to match the stream exactly.
    PutDword(aMore, 8, 3001);
    cases.push_back({"claims more than the stream holds", aMore});
    std::vector<uint8_t> aLess = aGood;
    PutDword(aLess, 8, 2999);
    cases.push_back({"claims less than the stream holds", aLess});
    std::vector<uint8_t> aHuge = aGood;
    PutDword(aHuge, 8, 0xFFFFFFFFu);
    cases.push_back({"claims an impossible size", aHuge});
    std::vector<uint8_t> aInflated = aGood;
    // This is 209,715,200 bytes claimed for a stream made from 3,000.
    PutDword(aInflated, 8, 200u * 1024u * 1024u);
    cases.push_back({"claims more than its stream can give", aInflated});
    std::vector<uint8_t> aBroken = aGood;
    // Starting at 14 leaves the header and the first two stream bytes intact, so the fault is met
    // inside the stream and not in the size check.
    for (size_t i = 14; i < aBroken.size(); i += 3) aBroken[i] ^= 0x5A;
    cases.push_back({"damaged stream", aBroken});
    std::vector<uint8_t> aCut(aGood.begin(), aGood.begin() + static_cast<long>(aGood.size() / 2));
    cases.push_back({"cut stream", aCut});

    for (size_t i = 0; i < cases.size(); i++) {
        WriteFile("res/BAD" + std::to_string(i) + ".BAM", cases[i].aBytes);
    }
    CCompressibleTalvik app;
    Prepare(app);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].szWhat);
        CRes* pRes = Get(app, ("BAD" + std::to_string(i)).c_str(), CRES_TYPE_BAM);
        ASSERT_NE(pRes, nullptr);
        EXPECT_EQ(pRes->Demand(), nullptr);
        EXPECT_EQ(pRes->GetDemands(), 1);
        pRes->Release();
        app.cDimm.ReleaseResObject(pRes);
        std::string sLog = ReadLog();
        // The index in the name ties the log line to its own case, so a line left by an earlier
        // case cannot satisfy this check.
        EXPECT_NE(sLog.find("BAD" + std::to_string(i) + ".BAM"), std::string::npos) << sLog;
    }
}

TEST_F(ResObjectTest, OldStoresAreConvertedAndShortOnesRefused) {
    std::vector<uint8_t> aOld = Pattern(200, 9);
    memcpy(aOld.data(), "STORV1.0", 8);
    // Conversion inserts 84 bytes at 156. Offsets that are set move along, 156 to 240 and 170 to
    // 254, while a zero offset means none and must stay 0.
    PutDword(aOld, 44, 156);
    PutDword(aOld, 52, 0);
    PutDword(aOld, 76, 170);
    PutDword(aOld, 112, 0);
    WriteFile("res/SHOP.STO", aOld);
    // At 100 bytes the file ends before offset 156, where the new bytes would go in.
    std::vector<uint8_t> aShort(aOld.begin(), aOld.begin() + 100);
    WriteFile("res/SHORT.STO", aShort);
    CResTestTalvik app;
    Prepare(app);

    CRes* pRes = Get(app, "SHOP", CRES_TYPE_STO);
    BYTE* pData = pRes->Demand();
    ASSERT_NE(pData, nullptr);
    // 200 old bytes plus the 84 inserted ones.
    ASSERT_EQ(pRes->GetResSizeActual(), 284u);
    std::vector<uint8_t> aNew(pData, pData + 284);
    EXPECT_EQ(std::string(aNew.begin(), aNew.begin() + 8), "STORV9.0");
    auto Dword = [&](size_t n) { return aNew[n] | (aNew[n + 1] << 8) | (aNew[n + 2] << 16) | (aNew[n + 3] << 24); };
    EXPECT_EQ(Dword(44), 240);
    EXPECT_EQ(Dword(52), 0);
    EXPECT_EQ(Dword(76), 254);
    EXPECT_EQ(Dword(112), 0);
    EXPECT_EQ(std::vector<uint8_t>(aNew.begin() + 156, aNew.begin() + 240), std::vector<uint8_t>(84, 0));
    // The last 44 old bytes, 156 to 199, reappear unchanged from 240 on, behind the zeroed gap.
    EXPECT_EQ(std::vector<uint8_t>(aNew.begin() + 240, aNew.end()),
              std::vector<uint8_t>(aOld.begin() + 156, aOld.end()));
    EXPECT_EQ(std::vector<uint8_t>(aNew.begin() + 8, aNew.begin() + 44),
              std::vector<uint8_t>(aOld.begin() + 8, aOld.begin() + 44));
    // Converted once per load.
    EXPECT_EQ(pRes->Demand(), pData);
    // Two releases answer the two demands. A second conversion would have shifted the offset at 44
    // again, from 240 to 324.
    pRes->Release();
    pRes->Release();
    app.cDimm.ReleaseResObject(pRes);

    CRes* pShort = Get(app, "SHORT", CRES_TYPE_STO);
    EXPECT_EQ(pShort->Demand(), nullptr);
    pShort->Release();
    app.cDimm.ReleaseResObject(pShort);
    EXPECT_NE(ReadLog().find("SHORT.STO"), std::string::npos);
}

TEST_F(ResObjectTest, AnObjectWithoutAnEntryHasNoNameOrTypeAndAFreshLocatorDumpsNothing) {
    CResTestTalvik app;
    // The object is never handed the app, yet its request lands in app.cDimm, so the app must be
    // constructed first. Declared second, cRes is also destroyed first.
    CRes cRes;
    EXPECT_EQ(cRes.GetType(), 0xFFFF);
    EXPECT_TRUE(cRes.GetResRef().IsEmpty());
    cRes.Request();
    EXPECT_EQ(cRes.m_pCurrentList, &app.cDimm.m_lWaiting0);
    cRes.SetID(5);  // old locator 0: nothing is dumped, the request stays
    EXPECT_EQ(cRes.GetID(), 5u);
    EXPECT_EQ(cRes.m_pCurrentList, &app.cDimm.m_lWaiting0);
    // This takes the object off the waiting list before it goes out of scope, so the list is not
    // left pointing at a dead local.
    cRes.CancelRequest();
}

}  // namespace
