// Archives read through the key file: file entries and tilesets, reads
// bounded by what the resource holds, archive tables that lie, the order of
// the places an archive is looked for, and the disc prompt on a stand-in
// drive (a folder that appears and disappears).
#include "ArchiveTestSupport.h"

#include <filesystem>
#include <atomic>
#include <functional>
#include <string>

#include "CompressedForm.h"
#include "WinSystem.h"

namespace {

class DuvfTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        ArchiveFolderTest::SetUp();
        WriteSettings();
    }
    // One archive on the hard disk: a plain table, a compressed table and a
    // tileset of three 100-byte tiles.
    std::vector<uint8_t> SampleArchive() {
        SArchiveTileset cTiles;
        cTiles.nType = CRES_TYPE_TIS;
        cTiles.nTileSize = 100;
        cTiles.nTiles = 3;
        cTiles.aData = Pattern(300, 9);
        return CArchiveWriter::Write(
            {Entry(CRES_TYPE_2DA, m_aPlain), Entry(CRES_TYPE_2DA, CCompressedForm::Compress(m_aPacked))}, {cTiles});
    }
    void WriteSample() {
        WriteData(
            {{"data\\Base.duv", 0x1, SampleArchive(), "data/Base.duv"}},
            {Key("PLAIN", CRES_TYPE_2DA, 0), Key("PACKED", CRES_TYPE_2DA, 1), Key("AREA", CRES_TYPE_TIS, 1u << 14)});
    }

    // data/Base.duv, the key's one archive, anew: its table FIRST, 80 bytes
    // of pattern 1. The archive that takes its place holds 90 of pattern 2,
    // of another length, so that a change within the file clock's tick is
    // seen all the same.
    void WriteOldBase() {
        std::filesystem::remove_all(m_sBase + "/data");
        WriteData({{"data\\Base.duv", 0x1, m_aOldBase, "data/Base.duv"}}, {Key("FIRST", CRES_TYPE_2DA, 0)});
    }
    void WriteNewBase() { WriteFile("data/Base.duv", m_aNewBase); }
    // The base archive renamed away and the new one put under its name.
    void ReplaceBase() {
        std::filesystem::rename(m_sBase + "/data/Base.duv", m_sBase + "/data/Old.duv");
        WriteNewBase();
    }

    std::vector<uint8_t> m_aPlain = Pattern(5000, 1);
    std::vector<uint8_t> m_aPacked = std::vector<uint8_t>(20000, 'x');
    const std::vector<uint8_t> m_aOldBase = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(80, 1))});
    const std::vector<uint8_t> m_aNewBase = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(90, 2))});
};

TEST_F(DuvfTest, FilesCompressedResourcesAndTilesAreReadFromTheArchive) {
    WriteSample();
    CArchiveTalvik app;
    app.InitKeyTable();
    CDimm& dimm = app.cDimm;
    ASSERT_EQ(dimm.m_nArchives, 1u);
    EXPECT_EQ(DemandBytes(dimm, "PLAIN", CRES_TYPE_2DA), m_aPlain);
    EXPECT_EQ(DemandBytes(dimm, "PACKED", CRES_TYPE_2DA), m_aPacked);

    DWORD nTileset = dimm.GetResID(CResRef("AREA"), CRES_TYPE_TIS);
    EXPECT_EQ(dimm.GetTileCount(nTileset, CResRef("AREA"), CRES_TYPE_TIS), 3u);
    CDuvf* pArchive = dimm.GetArchive(nTileset);
    ASSERT_NE(pArchive, nullptr);
    pArchive->AddRef();
    ASSERT_TRUE(pArchive->IsOpen());
    std::vector<uint8_t> aTile(100);
    EXPECT_EQ(pArchive->GetResSize(nTileset + 2), 100u);
    EXPECT_EQ(pArchive->ReadRes(nTileset + 2, aTile.data(), 100, 0), 100u);
    std::vector<uint8_t> aAll = Pattern(300, 9);
    EXPECT_TRUE(std::equal(aTile.begin(), aTile.end(), aAll.begin() + 200));
    EXPECT_EQ(pArchive->GetTileCount(0), 1u) << "a file entry is one resource";

    struct Case {
        const char* szWhat;
        DWORD nID;
    };
    const Case outside[] = {
        {"tile number at the tile count", nTileset + 3},
        {"tileset index above the tileset count", 2u << 14},
        {"file index at the file count", 2},
    };
    for (const Case& c : outside) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(pArchive->GetResSize(c.nID), 0u);
        EXPECT_EQ(pArchive->ReadRes(c.nID, aTile.data(), 100, 0), 0u);
    }
    EXPECT_EQ(pArchive->GetTileCount(2u << 14), 0u);
    pArchive->Release();
    EXPECT_FALSE(pArchive->IsOpen());
}

TEST_F(DuvfTest, AReadNeverRunsPastTheEndOfItsResource) {
    WriteSample();
    CArchiveTalvik app;
    app.InitKeyTable();
    CDuvf* pArchive = app.cDimm.GetArchive(0);
    ASSERT_NE(pArchive, nullptr);
    pArchive->AddRef();
    // The block is as large as the resource; a count that reaches beyond the
    // resource from an offset inside it reads only what remains.
    std::vector<uint8_t> aBlock(m_aPlain.size(), 0);
    EXPECT_EQ(pArchive->ReadRes(0, aBlock.data(), 1000, 4997), 3u);
    EXPECT_TRUE(std::equal(aBlock.begin() + 4997, aBlock.end(), m_aPlain.begin() + 4997));
    EXPECT_EQ(pArchive->ReadRes(0, aBlock.data(), 10, 5000), 0u);
    EXPECT_EQ(pArchive->ReadRes(0, nullptr, 10, 0), 0u);
    pArchive->Release();
}

TEST_F(DuvfTest, TheArchiveStaysOpenUntilItsLastReferenceGoes) {
    WriteSample();
    CArchiveTalvik app;
    app.InitKeyTable();
    CDuvf* pArchive = app.cDimm.GetArchive(0);
    ASSERT_NE(pArchive, nullptr);
    pArchive->AddRef();
    pArchive->AddRef();
    pArchive->Release();
    EXPECT_TRUE(pArchive->IsOpen());
    EXPECT_EQ(pArchive->GetResSize(0), m_aPlain.size());
    pArchive->Release();
    EXPECT_FALSE(pArchive->IsOpen());
    EXPECT_EQ(pArchive->GetResSize(0), 0u) << "a closed archive has no sizes";
}

// The tables read at an open serve the next opens of the same file; a file
// written anew in its place, even of the same length, is read anew.
TEST_F(DuvfTest, TablesAreKeptOnlyForTheFileTheyWereReadFrom) {
    std::vector<uint8_t> aFirst = Pattern(100, 1);
    std::vector<uint8_t> aSecond = Pattern(60, 2);
    // The same length, the entries in another order and of other sizes.
    std::vector<uint8_t> aOld = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, aFirst), Entry(CRES_TYPE_2DA, aSecond)});
    std::vector<uint8_t> aNew = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, aSecond), Entry(CRES_TYPE_2DA, aFirst)});
    ASSERT_EQ(aOld.size(), aNew.size());
    WriteData({{"data\\Base.duv", 0x1, aOld, "data/Base.duv"}},
              {Key("FIRST", CRES_TYPE_2DA, 0), Key("SECOND", CRES_TYPE_2DA, 1)});
    CArchiveTalvik app;
    app.InitKeyTable();
    for (int nPass = 0; nPass < 3; nPass++) {
        EXPECT_EQ(DemandBytes(app.cDimm, "FIRST", CRES_TYPE_2DA), aFirst) << nPass;
        EXPECT_EQ(DemandBytes(app.cDimm, "SECOND", CRES_TYPE_2DA), aSecond) << nPass;
    }
    CDuvf* pArchive = app.cDimm.GetArchive(0);
    ASSERT_NE(pArchive, nullptr);
    EXPECT_FALSE(pArchive->IsOpen());
    EXPECT_EQ(pArchive->GetResSize(0), 0u) << "kept tables answer nothing while the archive is closed";

    WriteFile("data/Base.duv", aNew);
    EXPECT_EQ(DemandBytes(app.cDimm, "FIRST", CRES_TYPE_2DA), aSecond);
    EXPECT_EQ(DemandBytes(app.cDimm, "SECOND", CRES_TYPE_2DA), aFirst);
}

// An archive opens again where it was found last while that file is there
// as it was; once it is gone, the archive is looked for anew and found in
// the next place.
TEST_F(DuvfTest, AnArchiveWhoseFileIsGoneIsLookedForAnew) {
    std::vector<uint8_t> aHard = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 1))});
    std::vector<uint8_t> aDisc = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 2))});
    WriteData({{"data\\Both.duv", 0x1 | 0x4, aHard, "data/Both.duv"}}, {Key("BOTH", CRES_TYPE_2DA, 0)});
    WriteFile("disc1/data/Both.duv", aDisc);
    CArchiveTalvik app;
    app.InitKeyTable();
    for (int nPass = 0; nPass < 2; nPass++) {
        EXPECT_EQ(DemandBytes(app.cDimm, "BOTH", CRES_TYPE_2DA), Pattern(10, 1)) << nPass;
    }
    ASSERT_TRUE(std::filesystem::remove(m_sBase + "/data/Both.duv"));
    EXPECT_EQ(DemandBytes(app.cDimm, "BOTH", CRES_TYPE_2DA), Pattern(10, 2));
    CDuvf* pArchive = app.cDimm.GetArchive(0);
    ASSERT_NE(pArchive, nullptr);
    pArchive->AddRef();
    EXPECT_TRUE(pArchive->m_bOnDisc) << "found on its disc now";
    pArchive->Release();
}

// A closed archive may keep its file open for the next open, but only while
// its name leads to that file unchanged: whatever is done to the file in
// between, the next demand reads what the name leads to then.
TEST_F(DuvfTest, AClosedArchiveReadsWhatItsNameLeadsToNow) {
    struct Case {
        const char* szWhat;
        std::function<void()> fChange;
        std::vector<uint8_t> aRead;  // after the change; empty: none
    };
    const Case aCases[] = {
        {"left alone", [] {}, Pattern(80, 1)},
        {"renamed away, another put under its name", [&] { ReplaceBase(); }, Pattern(90, 2)},
        {"written over in place", [&] { WriteNewBase(); }, Pattern(90, 2)},
        {"renamed away", [&] { std::filesystem::rename(m_sBase + "/data/Base.duv", m_sBase + "/data/Old.duv"); }, {}},
        {"its folder renamed", [&] { std::filesystem::rename(m_sBase + "/data", m_sBase + "/moved"); }, {}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        std::filesystem::remove_all(m_sBase + "/moved");
        WriteOldBase();
        CArchiveTalvik app;
        app.InitKeyTable();
        EXPECT_EQ(DemandBytes(app.cDimm, "FIRST", CRES_TYPE_2DA), Pattern(80, 1));
        ASSERT_FALSE(app.cDimm.GetArchive(0)->IsOpen());
        c.fChange();
        EXPECT_EQ(DemandBytes(app.cDimm, "FIRST", CRES_TYPE_2DA), c.aRead);
    }
}

// A change made while the archive is open, before its file is first kept or
// after, is seen when the archive opens next.
TEST_F(DuvfTest, AChangeWhileTheArchiveIsOpenIsSeenAtTheNextOpen) {
    struct Case {
        const char* szWhat;
        bool bKeptBefore;  // the archive was opened and closed once before
        std::function<void()> fChange;
    };
    const Case aCases[] = {
        {"written over at its first open", false, [&] { WriteNewBase(); }},
        {"written over once kept", true, [&] { WriteNewBase(); }},
        {"replaced at its first open", false, [&] { ReplaceBase(); }},
        {"replaced once kept", true, [&] { ReplaceBase(); }},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        WriteOldBase();
        CArchiveTalvik app;
        app.InitKeyTable();
        if (c.bKeptBefore) {
            EXPECT_EQ(DemandBytes(app.cDimm, "FIRST", CRES_TYPE_2DA), Pattern(80, 1));
        }
        CDuvf* pArchive = app.cDimm.GetArchive(0);
        ASSERT_NE(pArchive, nullptr);
        pArchive->AddRef();
        ASSERT_TRUE(pArchive->IsOpen());
        c.fChange();
        pArchive->Release();
        EXPECT_EQ(DemandBytes(app.cDimm, "FIRST", CRES_TYPE_2DA), Pattern(90, 2));
        // And kept again from here on, the new file reads as it is.
        EXPECT_EQ(DemandBytes(app.cDimm, "FIRST", CRES_TYPE_2DA), Pattern(90, 2));
    }
}

// The files that closed archives keep open are bounded, whatever the key
// file names; an archive on a disc keeps none, so the disc can be changed.
TEST_F(DuvfTest, ClosedArchivesKeepABoundedNumberOfFilesOpen) {
    auto OpenFiles = [] {
        size_t n = 0;
        for (const auto& cEntry : std::filesystem::directory_iterator("/proc/self/fd")) {
            (void)cEntry;
            n++;
        }
        return n;
    };
    const int nArchives = CDUVF_MAX_KEPT_FILES + 6;
    std::vector<STestArchive> aArchives;
    std::vector<SKeyResource> aKeys;
    for (int i = 0; i < nArchives; i++) {
        const std::string sName = "A" + std::to_string(i) + ".duv";
        aArchives.push_back(
            {"data\\" + sName, 0x1, CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, i))}), "data/" + sName});
        aKeys.push_back(Key("R" + std::to_string(i), CRES_TYPE_2DA, static_cast<uint32_t>(i) << 20));
    }
    aArchives.push_back(
        {"data\\Disc.duv", 0x4, CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 99))}), "disc1/data/Disc.duv"});
    aKeys.push_back(Key("DISC", CRES_TYPE_2DA, static_cast<uint32_t>(nArchives) << 20));
    WriteData(aArchives, aKeys);
    CArchiveTalvik app;
    app.InitKeyTable();
    // The process's one queue of file changes, which the first kept file's
    // watch opens, is open before the count.
    {
        CFileWatch cWatch;
        cWatch.Start((m_sBase + "/data/A0.duv").c_str());
    }
    const size_t nBefore = OpenFiles();
    EXPECT_EQ(DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA), Pattern(10, 99));
    EXPECT_EQ(OpenFiles(), nBefore) << "a disc's archive keeps no file";
    for (int i = 0; i < nArchives; i++) {
        EXPECT_EQ(DemandBytes(app.cDimm, ("R" + std::to_string(i)).c_str(), CRES_TYPE_2DA), Pattern(10, i)) << i;
    }
    EXPECT_EQ(OpenFiles(), nBefore + CDUVF_MAX_KEPT_FILES);
    // A second round reads the same through the files kept and the others.
    for (int i = 0; i < nArchives; i++) {
        EXPECT_EQ(DemandBytes(app.cDimm, ("R" + std::to_string(i)).c_str(), CRES_TYPE_2DA), Pattern(10, i)) << i;
    }
    EXPECT_EQ(OpenFiles(), nBefore + CDUVF_MAX_KEPT_FILES);
}

TEST_F(DuvfTest, AnArchiveWhoseTablesLieIsRefusedWhole) {
    std::vector<uint8_t> aGood = SampleArchive();
    // Offsets within the sample: entries at 20, two file entries of 16 bytes,
    // then the tileset entry at 52.
    struct Case {
        const char* szWhat;
        std::vector<std::pair<size_t, uint32_t>> aFields;
        size_t nCut;  // non-zero: the file is cut to this length
    };
    const Case cases[] = {
        {"cut inside the header", {}, 12},
        {"another signature", {{0, 0x46565544u ^ 0x20u}}, 0},
        {"another version", {{4, 0x20203256u}}, 0},
        {"more file entries than the file holds", {{8, 0x01000000u}}, 0},
        {"tileset entries past the end", {{12, 5000}}, 0},
        {"entry tables past the end", {{16, 0xFFFFFFF0u}}, 0},
        {"entry tables over the header", {{16, 4}}, 0},
        {"file data past the end", {{20 + 4, 0xFFFFFF00u}}, 0},
        {"file size past the end", {{20 + 8, 0x7FFFFFFFu}}, 0},
        {"tiles whose total wraps to 0 in 32 bits", {{52 + 8, 0x00010000u}, {52 + 12, 0x00010000u}}, 0},
        {"tile size past the end", {{52 + 12, 0x00100000u}}, 0},
        {"cut inside the data", {}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::vector<uint8_t> aBad = aGood;
        if (c.nCut != 0) aBad.resize(c.nCut);
        for (const auto& cField : c.aFields) PutDword(aBad, cField.first, cField.second);
        WriteData({{"data\\Base.duv", 0x1, aBad, "data/Base.duv"}}, {Key("PLAIN", CRES_TYPE_2DA, 0)});
        CArchiveTalvik app;
        app.InitKeyTable();
        EXPECT_TRUE(DemandBytes(app.cDimm, "PLAIN", CRES_TYPE_2DA).empty());
        CDuvf* pArchive = app.cDimm.GetArchive(0);
        ASSERT_NE(pArchive, nullptr);
        pArchive->AddRef();
        EXPECT_FALSE(pArchive->IsOpen());
        pArchive->Release();
        EXPECT_NE(ReadLog().find("refused"), std::string::npos);
    }
}

TEST_F(DuvfTest, AnArchiveIsLookedForOnTheHardDiskThenInTheFoldersThenOnItsDisc) {
    std::vector<uint8_t> aHard = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 1))});
    std::vector<uint8_t> aDisc = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 2))});
    std::vector<uint8_t> aFolder = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 3))});
    // A copy in the archive cache is found through the cache's search folder.
    WriteData(
        {{"data\\Both.duv", 0x1 | 0x4, aHard, "data/Both.duv"},
         {"data\\Disc.duv", 0x4, aDisc, "disc1/data/Disc.duv"},
         {"data\\Folder.duv", 0x4, aFolder, "cache/data/Folder.duv"}},
        {Key("BOTH", CRES_TYPE_2DA, 0), Key("DISC", CRES_TYPE_2DA, 1u << 20), Key("FOLDER", CRES_TYPE_2DA, 2u << 20)});
    WriteFile("disc1/data/Both.duv", aDisc);
    WriteFile("disc1/data/Folder.duv", aDisc);
    CArchiveTalvik app;
    app.InitKeyTable();
    CDimm& dimm = app.cDimm;

    struct Case {
        const char* szName;
        DWORD nIndex;
        WORD wLocation;
        int nSeed;
    };
    const Case cases[] = {
        {"BOTH", 0, 0x1, 1},
        {"DISC", 1, 0x4, 2},
        {"FOLDER", 2, DIMM_LOCATION_IN_FOLDER, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        CString sPath;
        WORD wLocation = 0;
        ASSERT_TRUE(dimm.GetArchivePath(c.nIndex, sPath, wLocation, TRUE));
        EXPECT_EQ(wLocation, c.wLocation) << static_cast<LPCSTR>(sPath);
        EXPECT_EQ(DemandBytes(dimm, c.szName, CRES_TYPE_2DA), Pattern(10, c.nSeed));
    }
    // Only an archive opened from a disc is closed by a disc prompt.
    CDuvf* pDisc = dimm.GetArchive(1u << 20);
    pDisc->AddRef();
    EXPECT_TRUE(pDisc->m_bOnDisc);
    pDisc->Release();
}

TEST_F(DuvfTest, AnArchiveThatIsNowhereAndOnNoDiscReadsAsClosed) {
    WriteData({{"data\\Gone.duv", 0x1, CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 1))}), ""}},
              {Key("GONE", CRES_TYPE_2DA, 0)});
    CArchiveTalvik app;
    app.InitKeyTable();
    EXPECT_TRUE(DemandBytes(app.cDimm, "GONE", CRES_TYPE_2DA).empty());
    EXPECT_NE(ReadLog().find("is on no disc"), std::string::npos) << ReadLog();
}

TEST_F(DuvfTest, TheDiscPromptWaitsForTheDiscAndTellsWhetherAVolumeIsInTheDrive) {
    std::vector<uint8_t> aArchive = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(64, 4))});
    WriteData({{"data\\Disc.duv", 0x4, aArchive, ""}}, {Key("DISC", CRES_TYPE_2DA, 0)});
    CArchiveTalvik app;
    app.m_nSingleMedia = 1;
    app.InitKeyTable();
    std::vector<uint8_t> aRead;
    std::thread cLoader([&] { aRead = DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA); });

    ASSERT_TRUE(WaitFor([&] { return app.cDimm.m_bPromptActive.load() != FALSE; }));
    SDiscPrompt cPrompt;
    app.cDimm.GetDiscPrompt(cPrompt);
    EXPECT_TRUE(cPrompt.bActive);
    EXPECT_EQ(cPrompt.nDisc, 1);
    EXPECT_TRUE(cPrompt.bSingleMedia);
    EXPECT_FALSE(cPrompt.bVolumeFound);
    EXPECT_NE(std::string(cPrompt.sDrive).find("disc1"), std::string::npos) << static_cast<LPCSTR>(cPrompt.sDrive);
    // A demand asks in the normal (not quiet) way: its request is told in the
    // application's three texts, and the disc-change display is started all
    // the same.
    EXPECT_TRUE(cPrompt.bTexts);
    EXPECT_STREQ(cPrompt.aTexts[0], "Another disc, please.");
    EXPECT_STREQ(cPrompt.aTexts[1], "Disc");
    EXPECT_STREQ(cPrompt.aTexts[2], "is wanted.");
    ASSERT_TRUE(WaitFor([&] { return app.m_nStarts.load() == 1; }));
    EXPECT_EQ(app.m_nStops, 0);

    // Another disc goes in: a volume, but not the archive.
    WriteText("disc1/readme.txt", "another disc");
    ASSERT_TRUE(WaitFor([&] {
        SDiscPrompt c;
        app.cDimm.GetDiscPrompt(c);
        return c.bVolumeFound != FALSE;
    }));
    EXPECT_TRUE(app.cDimm.m_bPromptActive);

    WriteFile("disc1/data/Disc.duv", aArchive);
    cLoader.join();
    EXPECT_EQ(aRead, Pattern(64, 4));
    EXPECT_FALSE(app.cDimm.m_bPromptActive);
    EXPECT_EQ(app.m_nStarts, 1);
    EXPECT_EQ(app.m_nStops, 1);
    EXPECT_TRUE(app.m_bRenderRequested) << "the prompt asks the main thread for frames";
}

// The boxes a disc request asked in, as the box handler saw them.
std::atomic<int> s_nDiscBoxes{0};
std::string s_sDiscBoxText;
std::string s_sDiscBoxCaption;
UINT s_uDiscBoxType = 0;

int RecordDiscBox(HWND, LPCSTR szText, LPCSTR szCaption, UINT uType) {
    s_sDiscBoxText = szText;
    s_sDiscBoxCaption = szCaption;
    s_uDiscBoxType = uType;
    s_nDiscBoxes++;
    return IDOK;
}

// Texts drawn on the screen cannot show double-byte characters: with them
// the request is asked in a box, again each time the drive is looked at,
// while the screen shows the disc-change display.
TEST_F(DuvfTest, WithDoubleByteTextsTheRequestIsAskedInABoxEachTimeTheDriveIsLookedAt) {
    std::vector<uint8_t> aArchive = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(64, 4))});
    WriteData({{"data\\Disc.duv", 0x4, aArchive, ""}}, {Key("DISC", CRES_TYPE_2DA, 0)});
    CArchiveTalvik app;
    app.m_bDBCS = TRUE;
    app.InitKeyTable();
    s_nDiscBoxes = 0;
    SetMessageBoxHandler(RecordDiscBox);
    std::vector<uint8_t> aRead;
    std::thread cLoader([&] { aRead = DemandBytes(app.cDimm, "DISC", CRES_TYPE_2DA); });

    const bool bAskedTwice = WaitFor([&] { return s_nDiscBoxes.load() >= 2; });
    SDiscPrompt cPrompt;
    app.cDimm.GetDiscPrompt(cPrompt);
    WriteFile("disc1/data/Disc.duv", aArchive);
    cLoader.join();
    SetMessageBoxHandler(nullptr);
    ASSERT_TRUE(bAskedTwice) << s_nDiscBoxes.load() << " boxes";
    EXPECT_TRUE(cPrompt.bActive);
    EXPECT_FALSE(cPrompt.bTexts) << "nothing of the request is drawn on the screen";
    EXPECT_EQ(app.m_nStarts, 1) << "the disc-change display is up";
    EXPECT_EQ(aRead, Pattern(64, 4));
    EXPECT_EQ(s_sDiscBoxText, "Another disc, please.\nDisc1 is wanted.");
    EXPECT_EQ(s_sDiscBoxCaption, static_cast<LPCSTR>(g_sProductName));
    EXPECT_NE(s_uDiscBoxType & MB_SYSTEMMODAL, 0u);
}

// Asked quietly (a size looked up ahead of use), the prompt has no texts of
// its own: the disc-change display tells the player.
TEST_F(DuvfTest, AQuietAskForADiscCarriesNoTexts) {
    std::vector<uint8_t> aArchive = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(64, 6))});
    WriteData({{"data\\Quiet.duv", 0x4, aArchive, ""}}, {Key("QUIET", CRES_TYPE_2DA, 0)});
    CArchiveTalvik app;
    app.InitKeyTable();
    BOOL bFound = FALSE;
    std::thread cAsker([&] {
        CString sPath;
        WORD wLocation = 0;
        bFound = app.cDimm.GetArchivePath(0, sPath, wLocation, TRUE);
    });
    ASSERT_TRUE(WaitFor([&] { return app.cDimm.m_bPromptActive.load() != FALSE; }));
    SDiscPrompt cPrompt;
    app.cDimm.GetDiscPrompt(cPrompt);
    EXPECT_TRUE(cPrompt.bActive);
    EXPECT_FALSE(cPrompt.bTexts);
    for (const CString& s : cPrompt.aTexts) EXPECT_TRUE(s.IsEmpty());
    WriteFile("disc1/data/Quiet.duv", aArchive);
    cAsker.join();
    EXPECT_TRUE(bFound);
    EXPECT_EQ(app.m_nStarts, 1);
    EXPECT_EQ(app.m_nStops, 1);
}

TEST_F(DuvfTest, ThePlayerClosingTheWindowEndsThePromptAndItsDemand) {
    std::vector<uint8_t> aArchive = CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(64, 5))});
    WriteData({{"data\\One.duv", 0x4, aArchive, "disc1/data/One.duv"}, {"data\\Two.duv", 0x8, aArchive, ""}},
              {Key("ONE", CRES_TYPE_2DA, 0), Key("TWO", CRES_TYPE_2DA, 1u << 20)});
    CArchiveTalvik app;
    app.InitKeyTable();
    CDuvf* pOne = app.cDimm.GetArchive(0);
    pOne->AddRef();
    ASSERT_TRUE(pOne->IsOpen());

    std::vector<uint8_t> aRead = {1};
    std::thread cLoader([&] { aRead = DemandBytes(app.cDimm, "TWO", CRES_TYPE_2DA); });
    ASSERT_TRUE(WaitFor([&] { return app.cDimm.m_bPromptActive.load() != FALSE; }));
    // Nothing stays open on a disc while another disc is asked for. (The
    // asking thread holds the archive lock until the prompt ends.)
    EXPECT_FALSE(pOne->IsOpen());
    app.cDimm.m_bAbortPrompt = TRUE;
    cLoader.join();
    EXPECT_TRUE(aRead.empty());
    EXPECT_FALSE(app.cDimm.m_bPromptActive);
    EXPECT_EQ(pOne->m_nOpenCount, 0u) << "the holders' references are not kept";
    // The next reference opens the first archive again.
    pOne->AddRef();
    EXPECT_TRUE(pOne->IsOpen());
    pOne->Release();
}

TEST_F(DuvfTest, ArchiveTableAccessorsAndTheMoviePlayersDirectAccess) {
    std::vector<uint8_t> aMovie = Pattern(777, 6);
    WriteData(
        {{"data\\XAR01.duv", 0x1, CArchiveWriter::Write({Entry(CRES_TYPE_2DA, Pattern(10, 1))}), "data/XAR01.duv"},
         {"data\\AR01.duv", 0x1, CArchiveWriter::Write({Entry(CRES_TYPE_2DA, aMovie)}), "data/AR01.duv"}},
        {Key("MOVIE", CRES_TYPE_2DA, 1u << 20)});
    CArchiveTalvik app;
    app.InitKeyTable();
    CDimm& dimm = app.cDimm;
    EXPECT_EQ(dimm.GetArchiveIDByName("ar01"), 0u) << "the first archive whose name holds it";
    EXPECT_EQ(dimm.GetArchiveIDByName("none"), CRES_ID_NONE);
    dimm.SetArchiveInFolder(1, TRUE);
    EXPECT_EQ(dimm.m_cKeyTable.GetArchiveLocation(1), 0x1 | DIMM_LOCATION_IN_FOLDER);
    dimm.SetArchiveInFolder(1, FALSE);
    EXPECT_EQ(dimm.m_cKeyTable.GetArchiveLocation(1), 0x1);
    EXPECT_EQ(dimm.GetArchiveResSize(1u << 20), 0u) << "not open";

    CFile* pFile = dimm.GetArchiveFile(1u << 20);
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(dimm.GetArchiveResSize(1u << 20), aMovie.size());
    DWORD nOffset = dimm.GetResOffset(1u << 20);
    EXPECT_EQ(nOffset, CArchiveWriter::HEADER_SIZE + CArchiveWriter::FILE_ENTRY_SIZE);
    std::vector<uint8_t> aRead(aMovie.size());
    pFile->Seek(nOffset, CFile::begin);
    EXPECT_EQ(pFile->Read(aRead.data(), static_cast<UINT>(aRead.size())), aMovie.size());
    EXPECT_EQ(aRead, aMovie);
    dimm.ReleaseArchiveFile(1u << 20);
    EXPECT_FALSE(dimm.GetArchive(1u << 20)->IsOpen());
}

}  // namespace
