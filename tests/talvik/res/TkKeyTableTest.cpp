// The key file and the key table: a key file written by the sample data
// builder is read back by name and type; a lying key file is refused with a
// log line; loose files in search folders stand in for archived resources.
#include "ResTestApp.h"

#include <algorithm>
#include <cstring>

#include "res/TkKeyTable.h"

namespace {

// Gives the tests a small known key file. WriteFile, WriteText, Path and ReadLog are not defined
// here and come from ResFolderTest.
class KeyTableTest : public ResFolderTest {
protected:
    // The key file of the table below: one archive, three resources.
    std::vector<uint8_t> SampleKey() {
        // The order matters: the tests expect the locators 0, 1 and 2 for these three, in this
        // order. SAMPLE appears under two types, so a lookup by name alone would confuse them, and
        // "greeting" is in lower case to show that case does not matter.
        return KeyOfOneArchive({{"SAMPLE", CRES_TYPE_2DA}, {"greeting", CRES_TYPE_2DA}, {"SAMPLE", CRES_TYPE_IDS}});
    }
    // Writes the bytes under the name that ReadKeyTable opens, then reads them through the app's
    // own CDimm. Returns what ReadKeyTable returns, so a test can expect success or refusal.
    // Search folders a test needs are added to the app before this call.
    BOOL ReadKey(CResTestTalvik& app, const std::vector<uint8_t>& aKey) {
        WriteFile("Talvik.key", aKey);
        return app.cDimm.ReadKeyTable();
    }
};

TEST_F(KeyTableTest, ResourcesOfTheKeyFileAreFoundByNameAndType) {
    CResTestTalvik app;
    ASSERT_TRUE(ReadKey(app, SampleKey()));
    CDimm& dimm = app.cDimm;
    EXPECT_TRUE(dimm.m_cKeyTable.m_bInitialized);
    EXPECT_EQ(dimm.m_nArchives, 1u);
    EXPECT_EQ(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_2DA), 0u);
    EXPECT_EQ(dimm.GetResID(CResRef("Greeting"), CRES_TYPE_2DA), 1u);  // upper-cased when read
    EXPECT_EQ(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_IDS), 2u);
    // The name exists under two other types, but a type that was not listed must still miss.
    EXPECT_EQ(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_BAM), CRES_ID_NONE);
    EXPECT_EQ(dimm.GetResID(CResRef(), CRES_TYPE_2DA), CRES_ID_NONE);
    CString sName;
    EXPECT_TRUE(dimm.m_cKeyTable.GetArchiveName(0, sName));
    EXPECT_STREQ(sName, "data\\Base.duv");
    EXPECT_EQ(dimm.m_cKeyTable.GetArchiveFileSize(0), 1000u);
    EXPECT_EQ(dimm.m_cKeyTable.GetArchiveLocation(0), 1);
    // The only archive has index 0, so 1 is the first index past the end and has to fail.
    EXPECT_FALSE(dimm.m_cKeyTable.GetArchiveName(1, sName));
}

TEST_F(KeyTableTest, TableIsSizedFromTheResourceCountAndHashesAsSpecified) {
    CKeyTable cTable;
    ASSERT_TRUE(cTable.Initialize(1000, 0.85));
    EXPECT_EQ(cTable.m_nTableSize, 2200);
    // "AB", type 4: 18 + (19 << 3) + 4 * 27 = 278; 18 * 152 = 2736.
    EXPECT_EQ(CKeyTable::Hash(CResRef("AB"), 4, 2200), 814);
}

TEST_F(KeyTableTest, AddingTheSameKeyTwiceKeepsOneSlotWithTheSecondLocator) {
    CKeyTable cTable;
    ASSERT_TRUE(cTable.Initialize(0, 0.85));
    EXPECT_TRUE(cTable.AddKey(CResRef("ONE"), CRES_TYPE_2DA, 5));
    EXPECT_TRUE(cTable.AddKey(CResRef("ONE"), CRES_TYPE_2DA, 7));
    EXPECT_FALSE(cTable.AddKey(CResRef(), CRES_TYPE_2DA, 7));
    int nUsed = 0;
    // Counts the slots in use directly, since a duplicate left in a second slot would not show up
    // in a lookup, which returns just one locator.
    for (int i = 0; i < cTable.m_nTableSize; i++) nUsed += cTable.m_pTable[i].IsEmpty() ? 0 : 1;
    EXPECT_EQ(nUsed, 1);
    EXPECT_EQ(cTable.GetResID(CResRef("ONE"), CRES_TYPE_2DA), 7u);
}

TEST_F(KeyTableTest, AFullTableGrowsAndKeepsEveryKeyAndObject) {
    CResTestTalvik app;
    CKeyTable& cTable = app.cDimm.m_cKeyTable;
    ASSERT_TRUE(cTable.Initialize(0, 0.85));
    // 300 more keys than the table has slots, so the loop cannot finish without the table growing.
    int nKeys = cTable.m_nTableSize + 300;
    for (int i = 0; i < nKeys; i++) {
        ASSERT_TRUE(cTable.AddKey(CResRef(CString(std::to_string(i).c_str())), CRES_TYPE_2DA, static_cast<DWORD>(i)));
        // Takes an object while the table still has its first size, so that a key with a live
        // object has to be carried over when the table grows.
        if (i == 3) {
            CRes* pRes = cTable.GetResObject(CResRef("3"), CRES_TYPE_2DA, FALSE);
            ASSERT_NE(pRes, nullptr);
        }
    }
    EXPECT_GE(cTable.m_nTableSize, nKeys);
    for (int i = 0; i < nKeys; i++) {
        ASSERT_EQ(cTable.GetResID(CResRef(CString(std::to_string(i).c_str())), CRES_TYPE_2DA), static_cast<DWORD>(i));
    }
    CRes* pRes = cTable.GetResObject(CResRef("3"), CRES_TYPE_2DA, FALSE);
    ASSERT_NE(pRes, nullptr);
    EXPECT_TRUE(pRes->GetResRef().IsEqualText("3"));
    EXPECT_EQ(pRes->GetType(), CRES_TYPE_2DA);
    // Two releases for the two GetResObject calls, the one at key 3 and the one above. Both go
    // through this pointer, which fits only if growth kept the object that was taken first.
    cTable.ReleaseResObject(pRes, TRUE);
    cTable.ReleaseResObject(pRes, TRUE);
}

// Loose files added past the size the table was built for grow it before it
// fills: a search of a full table walks nearly every slot.
TEST_F(KeyTableTest, NewKeysGrowTheTableBeforeItPassesItsFillFactor) {
    CKeyTable cTable;
    ASSERT_TRUE(cTable.Initialize(0, CKEYTABLE_FILL_FACTOR));
    const int nFirstSize = cTable.m_nTableSize;
    // As many keys as the first table has slots. With a fill factor below 1 the last of them can
    // no longer meet the limit in the first table, so growth must have happened by then.
    const int nKeys = nFirstSize;
    for (int i = 0; i < nKeys; i++) {
        ASSERT_TRUE(cTable.AddKey(CResRef(CString(("N" + std::to_string(i)).c_str())), CRES_TYPE_2DA,
                                  static_cast<DWORD>(i)));
        // Updating a key takes no new slot.
        ASSERT_TRUE(cTable.AddKey(CResRef(CString(("N" + std::to_string(i)).c_str())), CRES_TYPE_2DA,
                                  static_cast<DWORD>(i)));
        // Recounted from the slots after each key, so the limit is checked at every step and not
        // just at the end. The count must be exactly i + 1, which also proves that the second
        // AddKey took no slot.
        int nUsed = 0;
        for (int k = 0; k < cTable.m_nTableSize; k++) nUsed += cTable.m_pTable[k].IsEmpty() ? 0 : 1;
        ASSERT_EQ(nUsed, i + 1);
        ASSERT_LE(nUsed, cTable.m_nTableSize * CKEYTABLE_FILL_FACTOR) << "after key " << i;
    }
    EXPECT_GT(cTable.m_nTableSize, nFirstSize);
    // The table grows in whole steps of CKEYTABLE_GROW_SLOTS, however many steps it took.
    EXPECT_EQ((cTable.m_nTableSize - nFirstSize) % CKEYTABLE_GROW_SLOTS, 0);
    for (int i = 0; i < nKeys; i++) {
        ASSERT_EQ(cTable.GetResID(CResRef(CString(("N" + std::to_string(i)).c_str())), CRES_TYPE_2DA),
                  static_cast<DWORD>(i));
    }
    // A key removed frees its slot for the count: as many added again fit
    // in the same table.
    const int nSize = cTable.m_nTableSize;
    cTable.RemoveKey(CResRef("N0"), CRES_TYPE_2DA);
    cTable.RemoveKey(CResRef("N1"), CRES_TYPE_2DA);
    ASSERT_TRUE(cTable.AddKey(CResRef("N0"), CRES_TYPE_2DA, 0));
    ASSERT_TRUE(cTable.AddKey(CResRef("N1"), CRES_TYPE_2DA, 1));
    EXPECT_EQ(cTable.m_nTableSize, nSize);
}

TEST_F(KeyTableTest, RemovingAKeyLeavesTheRestOfItsProbeRunReachable) {
    CKeyTable cTable;
    ASSERT_TRUE(cTable.Initialize(0, 0.85));
    // Names that share one hash slot and so lie in one run.
    std::vector<std::vector<CResRef>> aBySlot(static_cast<size_t>(cTable.m_nTableSize));
    std::vector<CResRef> aSame;
    // Sorts the names K0, K1 and so on by their hash slot until one slot has four. This must
    // succeed once there are more than three names per slot: for a table of 1000 slots, 3001 names
    // are enough at the latest. The limit of 100000 just keeps the loop finite.
    for (int i = 0; aSame.empty() && i < 100000; i++) {
        CResRef cName(CString(("K" + std::to_string(i)).c_str()));
        std::vector<CResRef>& aSlot =
            aBySlot[static_cast<size_t>(CKeyTable::Hash(cName, CRES_TYPE_2DA, cTable.m_nTableSize))];
        aSlot.push_back(cName);
        if (aSlot.size() == 4) aSame = aSlot;
    }
    ASSERT_EQ(aSame.size(), 4u);
    // Each name gets its index in aSame as its locator, so the checks below can tell which entry a
    // search ended on.
    for (size_t i = 0; i < aSame.size(); i++) cTable.AddKey(aSame[i], CRES_TYPE_2DA, static_cast<DWORD>(i));
    // Takes a key out of the middle of the run. A gap simply left there would end a search for the
    // third and fourth names too early, as they start at the same slot and lie behind it.
    cTable.RemoveKey(aSame[1], CRES_TYPE_2DA);
    EXPECT_EQ(cTable.GetResID(aSame[1], CRES_TYPE_2DA), CRES_ID_NONE);
    EXPECT_EQ(cTable.GetResID(aSame[0], CRES_TYPE_2DA), 0u);
    EXPECT_EQ(cTable.GetResID(aSame[2], CRES_TYPE_2DA), 2u);
    EXPECT_EQ(cTable.GetResID(aSame[3], CRES_TYPE_2DA), 3u);
}

// A run that reaches the last slot goes on at the first; a search walks it
// the same way, telling names apart by type as well as by name.
TEST_F(KeyTableTest, AProbeRunThatPassesTheLastSlotGoesOnAtTheFirst) {
    CKeyTable cTable;
    ASSERT_TRUE(cTable.Initialize(0, 0.85));
    const CResRef cName("WRAPPED");
    const int nStart = CKeyTable::Hash(cName, CRES_TYPE_2DA, cTable.m_nTableSize);
    // Every slot from the name's own to the last is taken.
    for (int i = nStart; i < cTable.m_nTableSize; i++) {
        cTable.m_pTable[i].m_resRef = CResRef(CString(("F" + std::to_string(i)).c_str()));
        cTable.m_pTable[i].m_nType = CRES_TYPE_2DA;
        cTable.m_pTable[i].m_nResID = static_cast<DWORD>(i);
    }
    ASSERT_TRUE(cTable.AddKey(cName, CRES_TYPE_2DA, 7));
    EXPECT_TRUE(cTable.m_pTable[0].m_resRef.IsEqualText("WRAPPED"));
    EXPECT_EQ(cTable.GetResID(cName, CRES_TYPE_2DA), 7u);
    // The type is part of the key, so the same name with another type is not found.
    EXPECT_EQ(cTable.GetResID(cName, CRES_TYPE_BAM), CRES_ID_NONE);
}

TEST_F(KeyTableTest, ASearchOfAFullTableForANameNotInItEnds) {
    CKeyTable cTable;
    ASSERT_TRUE(cTable.Initialize(0, 0.85));
    // Leaves no empty slot at all, so a search cannot stop at a gap. It has to notice that it has
    // been round the whole table, or this test would never return.
    for (int i = 0; i < cTable.m_nTableSize; i++) {
        cTable.m_pTable[i].m_resRef = CResRef(CString(("F" + std::to_string(i)).c_str()));
        cTable.m_pTable[i].m_nType = CRES_TYPE_2DA;
    }
    EXPECT_EQ(cTable.GetResID(CResRef("MISSING"), CRES_TYPE_2DA), CRES_ID_NONE);
}

TEST_F(KeyTableTest, ObjectsAreSharedAndDeletedWithTheirLastHolder) {
    CResTestTalvik app;
    ASSERT_TRUE(ReadKey(app, SampleKey()));
    CDimm& dimm = app.cDimm;
    CRes* pFirst = dimm.GetResObject(CResRef("SAMPLE"), CRES_TYPE_2DA, TRUE);
    // The lower-case spelling names the same resource, so this returns the same object and adds a
    // second holder.
    CRes* pSecond = dimm.GetResObject(CResRef("sample"), CRES_TYPE_2DA, TRUE);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->GetID(), 0u);
    EXPECT_EQ(dimm.GetResObject(CResRef("MISSING"), CRES_TYPE_2DA, TRUE), nullptr);
    // One holder is left, so the entry must still point to the object afterwards.
    dimm.ReleaseResObject(pFirst);
    CKeyTableEntry* pEntry = dimm.m_cKeyTable.FindKey(CResRef("SAMPLE"), CRES_TYPE_2DA, FALSE);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_pRes, pFirst);
    dimm.ReleaseResObject(pSecond);
    // The last release clears the entry's pointer, while the entry itself stays in the table.
    // pFirst and pSecond must not be used from here on.
    EXPECT_EQ(pEntry->m_pRes, nullptr);
}

TEST_F(KeyTableTest, LooseFilesStandInForArchivedResourcesAndALaterFolderWins) {
    WriteText("first/GREETING.2DA", "first");
    WriteText("second/greeting.2da", "second");
    WriteText("first/NEW.IDS", "new");
    WriteText("first/README", "no dot");
    WriteText("first/NOTES.TXT", "unknown extension");
    WriteText("first/LONGFILENAME.2DA", "long");
    CResTestTalvik app;
    CDimm& dimm = app.cDimm;
    // The order of these two calls numbers the folders: "first" is 0 and "second" is 1. Both are
    // added before the key file is read.
    ASSERT_TRUE(dimm.AddToDirectoryList(CString(Path("first").c_str()), TRUE));
    ASSERT_TRUE(dimm.AddToDirectoryList(CString(Path("second").c_str()), TRUE));
    ASSERT_TRUE(ReadKey(app, SampleKey()));

    // Folder locators count down from the top in the upper 12 bits: folder 0 gives 0xFFF, folder 1
    // gives 0xFFE. Archives count up from 0 in the same bits, which is why the key file's own
    // locators here are small numbers.
    EXPECT_EQ(dimm.GetResID(CResRef("GREETING"), CRES_TYPE_2DA), 0xFFE00000u);  // folder 1
    EXPECT_EQ(dimm.GetResID(CResRef("NEW"), CRES_TYPE_IDS), 0xFFF00000u);       // folder 0
    EXPECT_EQ(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_2DA), 0u);             // still the archive's
    EXPECT_EQ(dimm.GetResID(CResRef("LONGFILE"), CRES_TYPE_2DA), 0xFFF00000u);  // first 8 characters
    EXPECT_EQ(dimm.GetResID(CResRef("NOTES"), 0), CRES_ID_NONE);
    int nUsed = 0;
    for (int i = 0; i < dimm.m_cKeyTable.m_nTableSize; i++) nUsed += dimm.m_cKeyTable.m_pTable[i].IsEmpty() ? 0 : 1;
    // GREETING replaces the locator in its existing slot, while README and NOTES.TXT get none.
    EXPECT_EQ(nUsed, 5);  // three from the key file, NEW and LONGFILE

    CRes* pRes = dimm.GetResObject(CResRef("GREETING"), CRES_TYPE_2DA, TRUE);
    ASSERT_NE(pRes, nullptr);
    BYTE* pData = pRes->Demand();
    ASSERT_NE(pData, nullptr);
    // The length comes from the resource and not from a terminator, so extra or missing bytes fail
    // the comparison too.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), pRes->GetResSizeActual()), "second");
    // Gives back the data but not the object: pRes is still held, and is used again after the
    // folder has been removed.
    pRes->Release();

    // Without the second folder the first one's file is found again.
    ASSERT_TRUE(dimm.RemoveFromDirectoryList(CString(Path("second").c_str()), TRUE));
    EXPECT_EQ(dimm.GetResID(CResRef("GREETING"), CRES_TYPE_2DA), 0xFFF00000u);
    // The object taken before the removal follows the new locator, and its next Demand reads the
    // other folder's file instead of returning the earlier bytes.
    pData = pRes->Demand();
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), pRes->GetResSizeActual()), "first");
    pRes->Release();
    dimm.ReleaseResObject(pRes);
}

// A resource count of 0 is no reason for refusal as long as an archive is listed.
TEST_F(KeyTableTest, AKeyFileWithArchivesButNoResourcesIsAccepted) {
    CResTestTalvik app;
    EXPECT_TRUE(ReadKey(app, KeyOfOneArchive({})));
    EXPECT_EQ(app.cDimm.m_nArchives, 1u);
}

TEST_F(KeyTableTest, AMissingKeyFileFailsAndLeavesTheTableUninitialised) {
    CResTestTalvik app;
    EXPECT_FALSE(app.cDimm.ReadKeyTable());
    EXPECT_FALSE(app.cDimm.m_cKeyTable.m_bInitialized);
}

// Each case spoils one field of a valid key file. Layout of the valid one:
// header 0-23, archive entry 24-35 (size, name offset, name length, flags),
// name "data\Base.duv" 36-49, resource entries from 50, 14 bytes each.
TEST_F(KeyTableTest, KeyFilesWhoseCountsOffsetsOrSizesLieAreRefusedWithALogLine) {
    struct Case {
        const char* szWhat;
        size_t nOffset;  // where to write
        uint32_t nValue;
        int nWidth;  // 4 or 2 bytes; 0 truncates the file to nOffset bytes; 1 writes one byte
    };
    // A resource's locator is the last 4 bytes of its 14, so 50 + 10 is the first one's and 50 +
    // 14 + 10 the second one's. 0x00100000 names archive 1 where only archive 0 exists. A count of
    // 0x40000000 times 14 bytes is 0x380000000, which does not fit in 32 bits.
    const Case cases[] = {
        {"truncated header", 20, 0, 0},
        {"empty file", 0, 0, 0},
        {"wrong signature", 0, 'X', 1},
        {"wrong version", 5, '2', 1},
        {"no archives and no resources", 8, 0, 4},
        {"archive count past the end", 8, 1000, 4},
        {"archive count beyond the locators", 8, 0xFFFFFFFFu, 4},
        {"resource count past the end", 12, 1000, 4},
        {"resource count that wraps", 12, 0x40000000u, 4},
        {"archive table inside the header", 16, 8, 4},
        {"archive table past the end", 16, 0xFFFFFFF0u, 4},
        {"resource table inside the archive table", 20, 30, 4},
        {"resource table past the end", 20, 5000, 4},
        {"archive of size 0", 24, 0, 4},
        {"name offset past the end", 28, 0xFFFF0000u, 4},
        {"name offset inside the archive entries", 28, 24, 4},
        {"name offset inside the resource table", 28, 60, 4},
        {"name without its terminator", 49, 'x', 1},
        {"name that climbs out of its folder", 36, '.', 1},
        {"negative archive index", 50 + 10, 0x80000000u, 4},
        {"folder locator in the key file", 50 + 10, 0xFFF00000u, 4},
        {"no-location locator in the key file", 50 + 14 + 10, 0xFFFFFFFFu, 4},
        {"archive index past the archive table", 50 + 10, 0x00100000u, 4},
        {"truncated resource table", 50 + 14 + 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::vector<uint8_t> aKey = SampleKey();
        // The offsets in the cases hold for this layout only. If the builder's output changed in
        // size, they would spoil other fields than the ones named.
        ASSERT_EQ(aKey.size(), 50u + 3 * 14);
        if (c.nWidth == 0) {
            aKey.resize(c.nOffset);
        } else if (c.nWidth == 1) {
            aKey[c.nOffset] = static_cast<uint8_t>(c.nValue);
            // Replaces "data" by four other characters, so the name keeps its length and its
            // terminator and only the path itself is wrong.
            if (c.nOffset == 36) memcpy(&aKey[36], "..\\a", 4);  // "..\a\Base.duv"
        } else {
            PutDword(aKey, c.nOffset, c.nValue);
        }
        // The log is detached, deleted and attached again, so that each case starts with an empty
        // one and the line count below is not raised by earlier cases.
        PlatformSetLogFile(nullptr);
        (void)remove(Path("test.log").c_str());
        PlatformSetLogFile(Path("test.log").c_str());
        {
            CResTestTalvik app;
            EXPECT_FALSE(ReadKey(app, aKey));
            EXPECT_FALSE(app.cDimm.m_cKeyTable.m_bInitialized);
            // A refusal must leave nothing behind, even when the bad field comes late. The
            // no-location case spoils the second resource, yet the valid SAMPLE before it must not
            // be found either.
            EXPECT_EQ(app.cDimm.m_nArchives, 0u);
            EXPECT_EQ(app.cDimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_2DA), CRES_ID_NONE);
        }
        // One line, naming the file it refuses.
        std::string sLog = ReadLog();
        EXPECT_EQ(std::count(sLog.begin(), sLog.end(), '\n'), 1) << sLog;
        // rfind with position 0 can match only at the very start, so this checks how the line
        // begins.
        EXPECT_EQ(sLog.rfind("Key file Talvik.key: ", 0), 0u) << sLog;
        EXPECT_NE(sLog.find("refused"), std::string::npos) << sLog;
    }
}

TEST_F(KeyTableTest, RestoringFromTheKeyFileGivesBackShippedLocatorsAndInvalidatesTheRest) {
    WriteText("loose/SAMPLE.2DA", "loose");
    WriteText("loose/EXTRA.2DA", "extra");
    CResTestTalvik app;
    CDimm& dimm = app.cDimm;
    ASSERT_TRUE(dimm.AddToDirectoryList(CString(Path("loose").c_str()), TRUE));
    ASSERT_TRUE(ReadKey(app, SampleKey()));
    // EXTRA exists only as a loose file. Its object is held while the folder is removed, to show
    // what happens to an object whose resource has gone.
    CRes* pExtra = dimm.GetResObject(CResRef("EXTRA"), CRES_TYPE_2DA, TRUE);
    ASSERT_NE(pExtra, nullptr);
    EXPECT_EQ(pExtra->GetID(), 0xFFF00000u);
    ASSERT_TRUE(dimm.RemoveFromDirectoryList(CString(Path("loose").c_str()), TRUE));
    // The loose file had replaced the locator of SAMPLE, and removing the folder brings back the 0
    // from the key file.
    EXPECT_EQ(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_2DA), 0u);
    // Its file is no longer in any folder: no location, for the entry and its object.
    EXPECT_EQ(dimm.GetResID(CResRef("EXTRA"), CRES_TYPE_2DA), CRES_ID_NONE);
    // The held object is not deleted. Its ID changes together with the entry's, so Demand has
    // nowhere to read from and returns null.
    EXPECT_EQ(pExtra->GetID(), CRES_ID_NONE);
    EXPECT_EQ(pExtra->Demand(), nullptr);
    // Pairs with the Demand above even though that returned null; the hold from GetResObject is
    // given back separately in the next call.
    pExtra->Release();
    dimm.ReleaseResObject(pExtra);
}

}  // namespace
