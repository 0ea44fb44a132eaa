// The archive cache: its size from the settings file, the order of use kept
// in records and in the files' times across a restart, eviction, and the
// expansion of compressed archives and cdv containers, which are refused
// whole, before anything is written, when they lie.
#include <algorithm>

#include "ArchiveTestSupport.h"

#include "SampleData.h"

namespace {

// Each test writes a small set of archives and a key file below the test's own folder, then builds
// a CArchiveTalvik and calls InitKeyTable, which reads the settings and takes over whatever
// already lies in cache/data. A restart is played by ending one application object and building
// another on the same files. That makes two kinds of evidence available: the records and budget in
// memory, and the files left on disk.
class ResCacheTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        WriteSettings();
    }
    // An archive with a single 2DA entry. The seed picks the pattern, so a test that reads back
    // Pattern(size, seed) knows which archive the bytes came from as well as that they are whole.
    static std::vector<uint8_t> Archive(int nSeed, size_t nSize = 64) {
        return CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(nSize, nSeed))});
    }
    // sName is the name stored inside the container, which need not agree with the one in the key
    // file. Tests use that freedom to store odd or hostile names.
    static std::vector<uint8_t> Container(const std::string& sName, const std::vector<uint8_t>& aBytes) {
        SPackFile cFile;
        cFile.sName = sName;
        cFile.aData = aBytes;
        return CPackWriter::WriteContainer({cFile});
    }
    // The archive aPacked compressed in the data folder as PACKED and the
    // archive aDisc in a cdv container on the first disc as DISC.
    void WritePackedAndDisc(const std::vector<uint8_t>& aPacked, const std::vector<uint8_t>& aDisc) {
        // The size that ends each row is that of the expanded archive, not of the bytes written to
        // disk. The key file must state it because the copy in the cache is checked against it
        // later. The archive's index sits in a resource id from bit 20 up, so PACKED is in archive
        // 0 and DISC, with 1u << 20, in archive 1.
        WriteData({{"data\\Packed.duv", 0x1, CArchiveWriter::WriteCompressedForm(aPacked), "data/Packed.duv",
                    static_cast<uint32_t>(aPacked.size())},
                   {"data\\Disc.duv", 0x4, Container("Disc.duv", aDisc), "disc1/data/Disc.cdv",
                    static_cast<uint32_t>(aDisc.size())}},
                  {Key("PACKED", CRES_TYPE_2DA, 0), Key("DISC", CRES_TYPE_2DA, 1u << 20)});
    }
    // Three archives A, B, C already in the cache folder, used in the order
    // of the times given.
    void WriteCachedThree(LONGLONG nTimeA, LONGLONG nTimeB, LONGLONG nTimeC) {
        const char* aNames[] = {"A", "B", "C"};
        LONGLONG aTimes[] = {nTimeA, nTimeB, nTimeC};
        std::vector<STestArchive> aArchives;
        std::vector<SKeyResource> aKeys;
        for (int i = 0; i < 3; i++) {
            std::string sName = std::string("data\\") + aNames[i] + ".duv";
            aArchives.push_back({sName, 0x4, Archive(i), std::string("cache/data/") + aNames[i] + ".duv"});
            aKeys.push_back(Key(aNames[i], CRES_TYPE_2DA, static_cast<uint32_t>(i) << 20));
        }
        WriteData(aArchives, aKeys);
        // The times have to be set after WriteData, since writing a file stamps it with the
        // current time. They must also be set before InitKeyTable, which sorts the records by
        // them.
        for (int i = 0; i < 3; i++) SetTime(std::string("cache/data/") + aNames[i] + ".duv", aTimes[i]);
    }
    void SetTime(const std::string& sRelative, LONGLONG nTime) {
        CFileStatus cStatus;
        // The whole status is read first so that only the modification time differs when it is
        // written back. A failed assertion leaves this helper only; the calling test runs on,
        // marked as failed.
        ASSERT_TRUE(CFile::GetStatus(Path(sRelative).c_str(), cStatus));
        cStatus.m_mtime = nTime;
        CFile::SetStatus(Path(sRelative).c_str(), cStatus);
    }
    // Archive indices from the front of the record list to its back, which is newest use first.
    // The last one is the first candidate for eviction.
    static std::vector<DWORD> Order(CResCache& cache) {
        std::vector<DWORD> aOrder;
        for (const SResCacheRecord& cRecord : cache.GetRecords()) aOrder.push_back(cRecord.nIndex);
        return aOrder;
    }
};

TEST_F(ResCacheTest, TheLimitComesFromTheSettingsFileWithinItsRange) {
    struct Case {
        int nSetting;
        LONGLONG nLimit;
    };
    // The setting counts millions of bytes and is accepted from 125 to 2147, both included: 125
    // gives 125000000 and 2147 gives 2147000000. One step outside on either side, 124 or 2148,
    // falls back to 175000000 instead of being clamped to the nearer bound, and so does -1.
    const Case cases[] = {{124, 175000000}, {2148, 175000000}, {125, 125000000}, {2147, 2147000000}, {-1, 175000000}};
    WriteData({{"data\\A.duv", 0x1, Archive(1), "data/A.duv"}}, {Key("A", CRES_TYPE_2DA, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSetting);
        WriteSettings(c.nSetting);
        CArchiveTalvik app;
        app.InitKeyTable();
        EXPECT_TRUE(app.cDimm.m_cResCache.CacheInitialized());
        EXPECT_EQ(app.cDimm.m_cResCache.m_nCacheSize, c.nLimit);
        // With nothing in the cache folder the whole limit is still free. A.duv lies in the data
        // folder and takes nothing from the budget.
        EXPECT_EQ(app.cDimm.m_cResCache.m_nFreeBudget, c.nLimit);
    }
}

TEST_F(ResCacheTest, RecordsStayNewestFirstAndTheBudgetFollowsTheirSizes) {
    WriteCachedThree(1000, 3000, 2000);
    CArchiveTalvik app;
    app.InitKeyTable();
    CResCache& cache = app.cDimm.m_cResCache;
    // Taken over from the folder in the order of the files' times.
    EXPECT_EQ(Order(cache), (std::vector<DWORD>{1, 2, 0}));
    for (DWORD i = 0; i < 3; i++) EXPECT_NE(app.cDimm.m_cKeyTable.GetArchiveLocation(i) & DIMM_LOCATION_IN_FOLDER, 0);

    // Clear forgets the records and also takes the cache folder's flag from the archive locations.
    // Were the flag left, the key table would go on pointing at copies that the cache no longer
    // accounts for.
    cache.Clear();
    EXPECT_EQ(app.cDimm.m_cKeyTable.GetArchiveLocation(0) & DIMM_LOCATION_IN_FOLDER, 0);
    // The arguments are the archive index, the time of use and the size in bytes. An archive
    // without a record gets one, placed by its time.
    cache.UpdateEntry(0, 100, 10);
    cache.UpdateEntry(1, 200, 20);
    EXPECT_EQ(Order(cache), (std::vector<DWORD>{1, 0}));
    // A second update of the same archive replaces its record: it moves to the front with time
    // 300, and its size of 10 is given back before 15 is taken.
    cache.UpdateEntry(0, 300, 15);
    EXPECT_EQ(Order(cache), (std::vector<DWORD>{0, 1}));
    cache.UpdateEntry(2, 300, 5);
    EXPECT_EQ(Order(cache), (std::vector<DWORD>{0, 2, 1})) << "among equal times a later arrival goes behind";
    EXPECT_EQ(cache.m_nArchives, 3);
    // The three records now hold 15 + 20 + 5 = 40 bytes. Had the old size of archive 0 stayed
    // counted, the budget would be 10 lower.
    EXPECT_EQ(cache.m_nFreeBudget, cache.m_nCacheSize - 40);
}

TEST_F(ResCacheTest, TheOrderOfUseSurvivesARestart) {
    WriteCachedThree(1000, 3000, 2000);
    {
        CArchiveTalvik app;
        app.InitKeyTable();
        // Archive 0 starts as the oldest, with time 1000, and the touch brings it to the front.
        // The new order must reach the file's own time, because the records end with this
        // application.
        app.cDimm.m_cResCache.TouchArchive(0);
        EXPECT_EQ(Order(app.cDimm.m_cResCache), (std::vector<DWORD>{0, 1, 2}));
    }
    CArchiveTalvik app;
    // The second application has only the files to go by. Without the stored time it would come up
    // with 1, 2, 0 again.
    app.InitKeyTable();
    EXPECT_EQ(Order(app.cDimm.m_cResCache), (std::vector<DWORD>{0, 1, 2}));
}

TEST_F(ResCacheTest, EvictionTakesTheOldestAndSparesProtectedAndOpenArchives) {
    WriteCachedThree(1000, 2000, 3000);
    // D is in the cache folder but not in the key file, so it never gets a record.
    WriteText("cache/data/D.duv", "not listed");
    CArchiveTalvik app;
    app.InitKeyTable();
    CResCache& cache = app.cDimm.m_cResCache;
    cache.Clear();
    // The limit is set by hand after InitKeyTable, which would overwrite it, and the budget has to
    // be set along with it because it is kept as a separate number.
    cache.m_nCacheSize = 50000000;
    cache.m_nFreeBudget = 50000000;
    // The records carry the sizes passed here, not those of the tiny files on disk. Three times
    // 15000000 leaves 5000000 of the 50000000 free.
    for (DWORD i = 0; i < 3; i++) cache.UpdateEntry(i, 1000 * (i + 1), 15000000);
    // GetFreeRoom also looks at the real drive, so on a nearly full one the sums below would not
    // hold. The test stops here in that case.
    ASSERT_EQ(cache.GetFreeRoom(), 5000000) << "the drive needs more than 2 GB free for this test";

    CResCache::SetProtectedNames({"A"});
    // GetArchive takes a resource id and uses the index in its upper bits, here 2 for C. AddRef
    // opens the archive, and the matching Release further down makes it evictable again.
    CDuvf* pC = app.cDimm.GetArchive(2u << 20);
    pC->AddRef();
    ASSERT_TRUE(pC->IsOpen());
    cache.MakeRoom(20000000);
    // A is protected and C is open: only B can go, which is not enough.
    EXPECT_TRUE(Exists("cache/data/A.duv"));
    EXPECT_FALSE(Exists("cache/data/B.duv"));
    EXPECT_TRUE(Exists("cache/data/C.duv"));
    EXPECT_EQ(Order(cache), (std::vector<DWORD>{2, 0}));
    // B's 15000000 went back to the budget: 5000000 + 15000000. The records of the spared archives
    // stay, newest first.
    EXPECT_EQ(cache.m_nFreeBudget, 20000000);
    pC->Release();
    // The protected names are set through the class, not through this cache, so they would outlast
    // the application and reach other tests unless emptied. Emptying them also lets the next call
    // take A.
    CResCache::SetProtectedNames({});
    // A, with time 1000, is older than C and goes first. That raises the room from 20000000 to
    // 35000000, which covers the request, so eviction stops before C.
    cache.MakeRoom(30000000);
    EXPECT_FALSE(Exists("cache/data/A.duv")) << "the oldest goes first";
    EXPECT_TRUE(Exists("cache/data/C.duv"));
    EXPECT_TRUE(Exists("cache/data/D.duv")) << "files without a record are not the cache's to delete";
}

TEST_F(ResCacheTest, SmallArchivesGoFirstUnlessAMultiplayerGameIsOpen) {
    for (BOOL bSession : {FALSE, TRUE}) {
        SCOPED_TRACE(bSession ? "session open" : "no session");
        // The files are written anew for each pass, because the pass before has deleted some of
        // them.
        WriteCachedThree(1000, 2000, 3000);
        CArchiveTalvik app;
        // The session flag is set before anything is evicted; it decides which archives are taken
        // first.
        app.cNetwork.m_bSessionOpen = bSession;
        app.InitKeyTable();
        CResCache& cache = app.cDimm.m_cResCache;
        cache.Clear();
        cache.m_nCacheSize = 32000000;
        cache.m_nFreeBudget = 32000000;
        cache.UpdateEntry(0, 1000, 20000000);
        cache.UpdateEntry(1, 2000, 5000000);
        cache.UpdateEntry(2, 3000, 5000000);
        // 30000000 of 32000000 are in use, so 2000000 are free and 8000000 are wanted. Without a
        // session the small ones go first: B brings the room to 7000000, still short, and C to
        // 12000000, so the large A stays although it is the oldest. With a session open age alone
        // decides: A goes, the room is 22000000, and B and C stay.
        cache.MakeRoom(8000000);
        EXPECT_EQ(Exists("cache/data/A.duv"), !bSession);
        EXPECT_EQ(Exists("cache/data/B.duv"), bSession);
        EXPECT_EQ(Exists("cache/data/C.duv"), bSession);
    }
}

TEST_F(ResCacheTest, RoomIsTheBudgetUnlessTheDriveIsFuller) {
    // RoomForAvailable takes the budget and the bytes free on the drive, which lets the rule be
    // tested without depending on a real drive. With a terabyte free the budget is the limit.
    EXPECT_EQ(CResCache::RoomForAvailable(175000000, 1ULL << 40), 175000000);
    // Less the reserve of 10000000 this is exactly 2^31, one more than a signed 32-bit number can
    // hold. Worked out in 32 bits the room would turn negative, so the sum has to stay in 64.
    EXPECT_EQ(CResCache::RoomForAvailable(175000000, (1ULL << 31) + 10000000), 175000000);
    // A fuller drive sets the limit itself: 60000000 less the reserve of 10000000 leaves 50000000,
    // under the budget of 175000000.
    EXPECT_EQ(CResCache::RoomForAvailable(175000000, 60000000), 50000000);
    // The result may be negative and is not raised to zero: 5000000 - 10000000. Callers must treat
    // it as a signed amount.
    EXPECT_EQ(CResCache::RoomForAvailable(175000000, 5000000), -5000000) << "below the reserve every copy evicts";
}

TEST_F(ResCacheTest, CompressedArchivesAreExpandedIntoTheCacheAndReadFromThere) {
    std::vector<uint8_t> aPacked = Archive(1, 30000);
    std::vector<uint8_t> aDisc = Archive(2, 30000);
    WritePackedAndDisc(aPacked, aDisc);
    {
        CArchiveTalvik app;
        app.InitKeyTable();
        // The first demand for a resource is what expands its archive; InitKeyTable alone makes no
        // copy. Both kinds end as an ordinary archive below cache/data, under the name in the key
        // file.
        EXPECT_EQ(DemandBytes(app.cDimm, "PACKED", CRES_TYPE_2DA), Pattern(30000, 1));
        EXPECT_EQ(DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA), Pattern(30000, 2));
        std::vector<uint8_t> aCached;
        ASSERT_TRUE(ReadWholeFile(Path("cache/data/Disc.duv"), aCached));
        EXPECT_EQ(aCached, aDisc);
        ASSERT_TRUE(ReadWholeFile(Path("cache/data/Packed.duv"), aCached));
        EXPECT_EQ(aCached, aPacked);
        // The budget is charged with the expanded sizes, since those are what the copies occupy on
        // disk.
        EXPECT_EQ(app.cDimm.m_cResCache.m_nFreeBudget,
                  app.cDimm.m_cResCache.m_nCacheSize - static_cast<LONGLONG>(aPacked.size() + aDisc.size()));
    }
    // The next run reads the copies without the disc.
    (void)system(("rm -rf '" + Path("disc1") + "'").c_str());
    CArchiveTalvik app;
    app.InitKeyTable();
    EXPECT_EQ(DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA), Pattern(30000, 2));
    EXPECT_EQ(DemandBytes(app.cDimm, "PACKED", CRES_TYPE_2DA), Pattern(30000, 1));
    EXPECT_EQ(app.m_nStarts, 0) << "no disc was asked for";
}

TEST_F(ResCacheTest, AContainerThatLiesIsRefusedBeforeAnythingIsWritten) {
    std::vector<uint8_t> aArchive = Archive(3);
    std::vector<uint8_t> aGood = Container("Disc.duv", aArchive);
    // The honest Disc.duv comes first and the bad entry second. Code that checked and wrote entry
    // by entry would already have left Disc.duv in the cache when it met the bad one, so this
    // order shows that all entries are checked before the first write.
    auto withTwo = [&](const std::string& sSecond) {
        SPackFile cFirst{"Disc.duv", aArchive};
        SPackFile cSecond{sSecond, aArchive};
        return CPackWriter::WriteContainer({cFirst, cSecond});
    };
    // Offsets in the good container: the name length at 8, the name at 12
    // (9 bytes), the expanded size at 21, the compressed size at 25.
    auto withField = [&](size_t nOffset, uint32_t nValue) {
        std::vector<uint8_t> a = aGood;
        PutDword(a, nOffset, nValue);
        return a;
    };
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> aBytes;
    };
    // Names are refused for a separator of either kind, for a prefix ending in a colon, for being
    // the parent folder, for their length, and for matching an earlier entry when case is ignored.
    // 0x7FFFFFFF is the largest signed 32-bit number, so a bounds check that adds an offset to it
    // in that width would overflow. The sizes that are off by one fail because the data does not
    // expand to exactly the stated length.
    const Case cases[] = {
        {"a name that climbs out", withTwo("../../evil.duv")},
        {"a name with a separator", withTwo("sub\\evil.duv")},
        {"a name with a slash", withTwo("sub/evil.duv")},
        {"a drive prefix", withTwo("c:evil.duv")},
        {"an alias prefix", withTwo("hd0:evil.duv")},
        {"the parent folder", withTwo("..")},
        {"an over-long name", withTwo(std::string(200, 'e') + ".duv")},
        {"the same name twice", withTwo("DISC.DUV")},
        {"a name length past the end", withField(8, 0x7FFFFFFF)},
        {"compressed bytes past the end", withField(25, 0x7FFFFFFF)},
        {"an expanded size one too small", withField(21, static_cast<uint32_t>(aArchive.size() - 1))},
        {"an expanded size one too large", withField(21, static_cast<uint32_t>(aArchive.size() + 1))},
        {"another signature", withField(0, 0x21212121)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        (void)system(("rm -rf '" + Path("cache") + "' '" + Path("disc1") + "'").c_str());
        WriteData({{"data\\Disc.duv", 0x4, c.aBytes, "disc1/data/Disc.cdv", static_cast<uint32_t>(aArchive.size())}},
                  {Key("DISC", CRES_TYPE_2DA, 0)});
        CArchiveTalvik app;
        app.InitKeyTable();
        // A refused container gives no bytes for the resource, and the application carries on.
        EXPECT_TRUE(DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA).empty());
        EXPECT_FALSE(Exists("cache/data/Disc.duv"));
        // These are the places where the bad names would land if they were followed: two levels up
        // from cache/data is the test's own folder, and "sub" would become a folder beside the
        // copies.
        EXPECT_FALSE(Exists("evil.duv"));
        EXPECT_FALSE(Exists("cache/evil.duv"));
        EXPECT_FALSE(Exists("cache/data/sub"));
        // A refusal leaves no record behind, so the budget is not charged for a file that does not
        // exist.
        EXPECT_TRUE(app.cDimm.m_cResCache.GetRecords().empty());
        EXPECT_NE(ReadLog().find("refused"), std::string::npos);
    }
}

TEST_F(ResCacheTest, AContainerSignatureInAnotherCaseAndLeadingBackslashesAreAccepted) {
    std::vector<uint8_t> aArchive = Archive(4);
    // The literal stands for two backslashes before the name. Those are skipped, unlike a
    // separator inside the name, which gets the container refused.
    std::vector<uint8_t> aContainer = Container("\\\\Disc.duv", aArchive);
    // Exactly the eight bytes of the signature are replaced, without a closing zero; a ninth byte
    // would damage the name length that starts at offset 8.
    memcpy(aContainer.data(), "duv v1.0", 8);
    WriteData({{"data\\Disc.duv", 0x4, aContainer, "disc1/data/Disc.cdv", static_cast<uint32_t>(aArchive.size())}},
              {Key("DISC", CRES_TYPE_2DA, 0)});
    CArchiveTalvik app;
    app.InitKeyTable();
    EXPECT_EQ(DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA), Pattern(64, 4));
}

TEST_F(ResCacheTest, ArchivesAreCopiedAheadOfUseAndAskedAboutQuietly) {
    std::vector<uint8_t> aPlain = Archive(5, 5000);
    std::vector<uint8_t> aPacked = Archive(6, 5000);
    std::vector<uint8_t> aForm = CArchiveWriter::WriteCompressedForm(aPacked);
    WriteData(
        {{"data\\Plain.duv", 0x4, aPlain, "disc1/data/Plain.duv"},
         {"data\\Packed.duv", 0x4, aForm, "disc1/data/Packed.duv", static_cast<uint32_t>(aPacked.size())},
         {"data\\Hard.duv", 0x1, aPlain, "data/Hard.duv"}},
        {Key("PLAIN", CRES_TYPE_2DA, 0), Key("PACKED", CRES_TYPE_2DA, 1u << 20), Key("HARD", CRES_TYPE_2DA, 2u << 20)});
    CArchiveTalvik app;
    app.InitKeyTable();
    CDimm& dimm = app.cDimm;
    CDuvf* pPlain = dimm.GetArchive(0);
    CDuvf* pPacked = dimm.GetArchive(1u << 20);
    CDuvf* pHard = dimm.GetArchive(2u << 20);
    // GetUncompressedSize tells how much a copy to the cache would take, without making one. For
    // Plain that is the file itself, for Packed the expanded size and not that of the compressed
    // form on the disc.
    EXPECT_EQ(pPlain->GetUncompressedSize(), aPlain.size());
    EXPECT_EQ(pPacked->GetUncompressedSize(), aPacked.size());
    EXPECT_EQ(pHard->GetUncompressedSize(), 0u) << "read in place";
    // FALSE here means that there is nothing to copy: Hard lies uncompressed in the data folder
    // and is read from there.
    EXPECT_FALSE(pHard->CopyToCache());

    for (CDuvf* pArchive : {pPlain, pPacked}) {
        // CopyToCache counts a copy in m_nCacheCopies and leaves the count raised; the caller ends
        // it with FinishCacheCopy. The cache itself is no longer busy once the call returns.
        EXPECT_TRUE(pArchive->CopyToCache());
        EXPECT_FALSE(dimm.m_cResCache.m_bBusy);
        {
            // The counter is read under the archive lock, and the inner scope lets the lock go
            // before FinishCacheCopy is called.
            CDimmLock lock(CDimm::ArchiveLock());
            EXPECT_EQ(pArchive->m_nCacheCopies, 1);
        }
        pArchive->FinishCacheCopy();
        CDimmLock lock(CDimm::ArchiveLock());
        EXPECT_EQ(pArchive->m_nCacheCopies, 0);
    }
    std::vector<uint8_t> aCached;
    ASSERT_TRUE(ReadWholeFile(Path("cache/data/Packed.duv"), aCached));
    EXPECT_EQ(aCached, aPacked);
    // Once copied, an archive is found in the cache.
    EXPECT_EQ(pPlain->GetUncompressedSize(), 0u);
    // Asking again for an archive that is already in the cache succeeds too, and no disc has been
    // asked for in all of this.
    EXPECT_TRUE(pPlain->CopyToCache());
    EXPECT_EQ(app.m_nStarts, 0);
    EXPECT_EQ(DemandBytes(dimm, "PLAIN", CRES_TYPE_2DA), Pattern(5000, 5));
}

TEST_F(ResCacheTest, ACopyThatNoLongerMatchesTheKeyFileIsDropped) {
    std::vector<uint8_t> aArchive = Archive(7);
    // The key file states one byte more for A than its copy has, while B's entry agrees with its
    // copy. Both use the same bytes, so the stated size is the only difference.
    WriteData({{"data\\A.duv", 0x4, aArchive, "cache/data/A.duv", static_cast<uint32_t>(aArchive.size() + 1)},
               {"data\\B.duv", 0x4, aArchive, "cache/data/B.duv"}},
              {Key("A", CRES_TYPE_2DA, 0), Key("B", CRES_TYPE_2DA, 1u << 20)});
    CArchiveTalvik app;
    app.InitKeyTable();
    CResCache& cache = app.cDimm.m_cResCache;
    EXPECT_TRUE(cache.ValidateArchive(1u << 20, 0));
    EXPECT_TRUE(Exists("cache/data/B.duv"));
    // The result is TRUE for a copy that is kept and for one that is dropped, so it does not tell
    // the two apart. Dropping takes the file, the record and the folder flag together; with one of
    // them left, the next lookup would trust a copy that is gone.
    EXPECT_TRUE(cache.ValidateArchive(0, 0));
    EXPECT_FALSE(Exists("cache/data/A.duv"));
    EXPECT_EQ(Order(cache), (std::vector<DWORD>{1}));
    EXPECT_EQ(app.cDimm.m_cKeyTable.GetArchiveLocation(0) & DIMM_LOCATION_IN_FOLDER, 0);
}

// A copy in the cache that an earlier run left damaged (cut short, its tables
// overwritten) is made again from the archive, once, instead of being refused
// on every run.
TEST_F(ResCacheTest, ADamagedCopyIsExpandedAgain) {
    std::vector<uint8_t> aPacked = Archive(1, 3000);
    std::vector<uint8_t> aDisc = Archive(2, 3000);
    WritePackedAndDisc(aPacked, aDisc);
    {
        CArchiveTalvik app;
        app.InitKeyTable();
        ASSERT_EQ(DemandBytes(app.cDimm, "PACKED", CRES_TYPE_2DA), Pattern(3000, 1));
        ASSERT_EQ(DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA), Pattern(3000, 2));
    }
    // The two kinds of damage need different checks: the short file gives itself away by its size,
    // while the other has the right size and shows only when its tables are read.
    const std::vector<std::vector<uint8_t>> aDamages = {
        std::vector<uint8_t>(aPacked.begin(), aPacked.begin() + 30),  // cut inside the entry table
        std::vector<uint8_t>(aPacked.size(), 0xEE),                   // the same size, nothing readable
    };
    for (const std::vector<uint8_t>& aDamaged : aDamages) {
        WriteFile("cache/data/Packed.duv", aDamaged);
        WriteFile("cache/data/Disc.duv", aDamaged);
        // Run 0 meets the damaged copies and has to replace them. Run 1 starts from what run 0
        // left and must find good copies, records and budget there.
        for (int nRun = 0; nRun < 2; nRun++) {
            CArchiveTalvik app;
            app.InitKeyTable();
            EXPECT_EQ(DemandBytes(app.cDimm, "PACKED", CRES_TYPE_2DA), Pattern(3000, 1)) << nRun;
            EXPECT_EQ(DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA), Pattern(3000, 2)) << nRun;
            std::vector<uint8_t> aCached;
            ASSERT_TRUE(ReadWholeFile(Path("cache/data/Packed.duv"), aCached));
            EXPECT_EQ(aCached, aPacked);
            ASSERT_TRUE(ReadWholeFile(Path("cache/data/Disc.duv"), aCached));
            EXPECT_EQ(aCached, aDisc);
            // One record each: the damaged copy's was forgotten.
            std::vector<DWORD> aOrder = Order(app.cDimm.m_cResCache);
            // The order of use is not the matter here, only that each archive appears once, so the
            // indices are sorted before they are compared.
            std::sort(aOrder.begin(), aOrder.end());
            EXPECT_EQ(aOrder, (std::vector<DWORD>{0, 1}));
            // Each archive is charged once, at its full size. If the damaged copy's record had
            // kept its share, the budget would come out too low.
            EXPECT_EQ(app.cDimm.m_cResCache.m_nFreeBudget,
                      app.cDimm.m_cResCache.m_nCacheSize - static_cast<LONGLONG>(aPacked.size() + aDisc.size()));
        }
    }
}

TEST_F(ResCacheTest, AnArchiveLargerThanTheWholeCacheIsNeverCached) {
    std::vector<uint8_t> aArchive = Archive(8, 5000);
    WriteData({{"data\\Big.duv", 0x4, Container("Big.duv", aArchive), "disc1/data/Big.cdv",
                static_cast<uint32_t>(aArchive.size())}},
              {Key("BIG", CRES_TYPE_2DA, 0)});
    CArchiveTalvik app;
    app.InitKeyTable();
    // The settings file cannot give a limit this small, since values under 125 million fall back
    // to the default, so both fields are set directly.
    app.cDimm.m_cResCache.m_nCacheSize = 1000;
    app.cDimm.m_cResCache.m_nFreeBudget = 1000;
    // The archive holds 5000 bytes of data and more with its tables, so not even an empty cache of
    // 1000 has room. The container cannot be read in place, and the demand comes back empty.
    EXPECT_TRUE(DemandBytes(app.cDimm, "BIG", CRES_TYPE_2DA).empty());
    EXPECT_FALSE(Exists("cache/data/Big.duv"));
}

// The game's file names: its settings file gives the folder aliases.
class CSampleTalvik : public CArchiveTalvik {
public:
    const char* GetIniFileName() override { return ".\\Quorvel.ini"; }
    const char* GetKeyFileName() override { return ".\\Talvik.key"; }
};

TEST_F(ResCacheTest, TheSampleDataReadsItsCompressedAndDiscArchivesAndUnpacksItsSavePack) {
    // The sample data is built into the test's folder and replaces the archives, key file and
    // settings that the other tests write for themselves.
    ASSERT_TRUE(BuildSampleData(std::filesystem::path(m_sBase)));
    CSampleTalvik app;
    app.InitKeyTable();
    std::vector<uint8_t> aPacked = DemandBytes(app.cDimm, "PACKED", CRES_TYPE_2DA);
    std::vector<uint8_t> aDisc = DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA);
    // The bytes are searched as text for a word that each sample table contains. A failed demand
    // gives no bytes and so fails here as well.
    EXPECT_NE(std::string(aPacked.begin(), aPacked.end()).find("compressed"), std::string::npos);
    EXPECT_NE(std::string(aDisc.begin(), aDisc.end()).find("disc"), std::string::npos);
    EXPECT_TRUE(Exists("cache/data/Disc1.duv"));
    EXPECT_EQ(app.m_nStarts, 0);

    std::vector<uint8_t> aPack;
    ASSERT_TRUE(ReadWholeFile(Path("seeds/Sample.sav"), aPack));
    // The pack has to lie in the save folder under this name before UnpackSaveFolder is called, as
    // that call is given the folder and not the file.
    WriteFile("save/sample/QUORVEL.SAV", aPack);
    // The folder is given with its alias, so this passes only if hd0: leads to the test's folder.
    ASSERT_TRUE(app.cDimm.UnpackSaveFolder("hd0:\\save\\sample", "000000001-sample"));
    for (const char* szName : {"AR0001.ARE", "LOCALS.VAR"}) {
        std::vector<uint8_t> aSource;
        std::vector<uint8_t> aUnpacked;
        // The unpacked files are compared byte for byte with the sources in the repository from
        // which the sample was made, not with anything the unpacking code produced.
        ASSERT_TRUE(ReadWholeFile(std::filesystem::path(QV_SOURCE_DIR) / "data/saves/sample" / szName, aSource));
        ASSERT_TRUE(ReadWholeFile(Path(std::string("save/sample/") + szName), aUnpacked));
        EXPECT_EQ(aUnpacked, aSource) << szName;
    }
}

}  // namespace
