// Search folders and the manager's folder utilities.
#include <filesystem>
#include "ResTestApp.h"

#include "base/TkAlias.h"

namespace {

// Fixture for tests that reach one base folder by two routes: Path() names a file for the host's
// file system, while hd0: is resolved by the code under test. Files are set up and checked by the
// first route and the manager is called by the second, so a wrong resolution shows as a missing
// file.
class DimmFoldersTest : public ResFolderTest {
protected:
    // hd0: is the base folder, as the sample settings file makes it.
    void AddBaseAlias(CResTestTalvik& app) {
        // With a base of /tmp/t the alias text is "hd0:=/tmp/t", so "hd0:\save\" then means
        // /tmp/t/save. A failed ASSERT_TRUE here ends this helper, not the test that called it.
        CAlias* pAlias = new CAlias(CString(("hd0:=" + m_sBase).c_str()));
        ASSERT_TRUE(app.m_lAliases.Add(pAlias));
    }
    bool IsFolder(const std::string& sRelative) { return std::filesystem::is_directory(Path(sRelative)); }
    bool Exists(const std::string& sRelative) { return std::filesystem::exists(Path(sRelative)); }
    static std::string Text(CRes* pRes, BYTE* pData) {
        // The length comes from the resource, since its bytes need not end in a zero. A null
        // pointer becomes "(null)", so a refused demand fails the comparison instead of crashing
        // it.
        return pData != nullptr ? std::string(reinterpret_cast<char*>(pData), pRes->GetResSizeActual()) : "(null)";
    }
};

TEST_F(DimmFoldersTest, AFolderIsListedOnceHoweverItIsSpelt) {
    std::filesystem::create_directory(Path("override"));
    CResTestTalvik app;
    AddBaseAlias(app);
    CDimm& dimm = app.cDimm;
    EXPECT_TRUE(dimm.AddToDirectoryList("hd0:\\override\\", FALSE));
    // The same folder with forward slashes, then in capitals without a trailing separator. Both
    // match the entry already listed, so the add returns FALSE and the count stays at 1.
    EXPECT_FALSE(dimm.AddToDirectoryList(CString((m_sBase + "/override/").c_str()), FALSE));
    EXPECT_FALSE(dimm.AddToDirectoryList(CString((m_sBase + "\\OVERRIDE").c_str()), FALSE));
    EXPECT_EQ(dimm.m_lDirectories.GetCount(), 1);
    EXPECT_EQ(dimm.GetDirectoryIndex("hd0:\\override\\"), 0);
    EXPECT_EQ(dimm.GetDirectoryIndex(CString(Path("override").c_str())), 0);
    EXPECT_EQ(dimm.GetDirectoryIndex("hd0:\\elsewhere\\"), DIMM_NOT_IN_DIRECTORY_LIST);
    CString sFolder;
    EXPECT_TRUE(dimm.GetDirectoryByIndex(0, sFolder));
    EXPECT_FALSE(dimm.GetDirectoryByIndex(1, sFolder));
    // Counting starts at 1 because "override" already holds a slot: f1 up to
    // f(DIMM_MAX_DIRECTORIES - 1) fill the list exactly. The test creates none of these folders on
    // disk.
    for (int i = 1; i < DIMM_MAX_DIRECTORIES; i++) {
        EXPECT_TRUE(dimm.AddToDirectoryList(CString(("hd0:\\f" + std::to_string(i) + "\\").c_str()), FALSE));
    }
    EXPECT_FALSE(dimm.AddToDirectoryList("hd0:\\one-too-many\\", FALSE));
    // f1 stood at index 1 and f2 at 2. Removing f1 closes the gap, so f2 moves down to 1; an index
    // kept from before a removal may therefore name another folder.
    EXPECT_TRUE(dimm.RemoveFromDirectoryList("hd0:\\f1\\", FALSE));
    EXPECT_FALSE(dimm.RemoveFromDirectoryList("hd0:\\f1\\", FALSE));
    EXPECT_EQ(dimm.GetDirectoryIndex("hd0:\\f2\\"), 1);
    // Replacing keeps the position: g2 takes over index 1, and with it f2's place in the search
    // order.
    EXPECT_TRUE(dimm.ReplaceInDirectoryList("hd0:\\f2\\", "hd0:\\g2\\", FALSE));
    EXPECT_EQ(dimm.GetDirectoryIndex("hd0:\\g2\\"), 1);
}

TEST_F(DimmFoldersTest, CreatingAPathMakesEveryMissingFolderWithoutChangingTheWorkingFolder) {
    std::filesystem::create_directory(Path("a"));
    CResTestTalvik app;
    AddBaseAlias(app);
    // The working folder belongs to the whole process, so changing it while building a path would
    // disturb relative paths used elsewhere.
    const std::filesystem::path sBefore = std::filesystem::current_path();
    CString sResolved;
    // The last component counts as a file name: b and c are made below the existing a, but foo.bar
    // itself is not.
    EXPECT_TRUE(app.cDimm.CreateDirectoryPath("hd0:\\a\\b\\c\\foo.bar", sResolved));
    EXPECT_TRUE(IsFolder("a/b/c"));
    EXPECT_FALSE(Exists("a/b/c/foo.bar"));
    // Both separators are mixed in one path, and here even the first folder, x, is missing.
    EXPECT_TRUE(app.cDimm.CreateDirectoryPath(CString(Path("x/y\\z\\foo.bar").c_str()), sResolved));
    EXPECT_TRUE(IsFolder("x/y/z"));
    EXPECT_EQ(sBefore, std::filesystem::current_path());
    // A file stands where a folder is wanted.
    WriteText("blocked", "file");
    EXPECT_FALSE(app.cDimm.CreateDirectoryPath("hd0:\\blocked\\inner\\foo.bar", sResolved));
}

TEST_F(DimmFoldersTest, RemovingFilesSparesSubfoldersAndMissingFoldersAreFine) {
    WriteText("save/ONE.2DA", "1");
    WriteText("save/TWO.GAM", "2");
    std::filesystem::create_directory(Path("save/inner"));
    std::filesystem::create_directory(Path("empty"));
    CResTestTalvik app;
    AddBaseAlias(app);
    // The result is TRUE although save itself and save/inner remain: only the files directly in
    // the folder are removed.
    EXPECT_TRUE(app.cDimm.DirectoryRemoveFiles("hd0:\\save\\"));
    EXPECT_FALSE(Exists("save/ONE.2DA"));
    EXPECT_FALSE(Exists("save/TWO.GAM"));
    EXPECT_TRUE(IsFolder("save/inner"));
    EXPECT_TRUE(app.cDimm.DirectoryRemoveFiles("hd0:\\empty\\"));
    EXPECT_TRUE(app.cDimm.DirectoryRemoveFiles("hd0:\\missing\\"));
}

TEST_F(DimmFoldersTest, CopyingFoldersAndMatchingFiles) {
    WriteText("from/ONE.2DA", "1");
    WriteText("from/TWO.IDS", "2");
    CResTestTalvik app;
    AddBaseAlias(app);
    // Neither "to" nor "to/all" exists yet; the copy makes both levels.
    EXPECT_TRUE(app.cDimm.CopyDirectory("hd0:\\from\\", "hd0:\\to\\all\\"));
    EXPECT_TRUE(Exists("to/all/ONE.2DA"));
    EXPECT_TRUE(Exists("to/all/TWO.IDS"));
    // The pattern is in small letters and the file name in capitals, so the match must ignore
    // case. The source is also given without its trailing separator.
    EXPECT_TRUE(app.cDimm.CopyMatchingFiles("hd0:\\from", "*.ids", "hd0:\\to\\some\\"));
    EXPECT_TRUE(Exists("to/some/TWO.IDS"));
    EXPECT_FALSE(Exists("to/some/ONE.2DA"));
    // A missing source is a failure here, unlike DirectoryRemoveFiles, which accepts a missing
    // folder.
    EXPECT_FALSE(app.cDimm.CopyDirectory("hd0:\\nowhere\\", "hd0:\\to\\none\\"));
}

TEST_F(DimmFoldersTest, WritingAResourceIntoAFolderMakesTheNextDemandReadIt) {
    // The key file lists SAMPLE as part of an archive, but the test writes no such archive, so the
    // name is known while its bytes cannot be read.
    WriteFile("Talvik.key", KeyOfOneArchive({{"SAMPLE", CRES_TYPE_2DA}}));
    CResTestTalvik app;
    AddBaseAlias(app);
    CDimm& dimm = app.cDimm;
    ASSERT_TRUE(dimm.ReadKeyTable());
    CRes* pRes = dimm.GetResObject(CResRef("SAMPLE"), CRES_TYPE_2DA, TRUE);
    ASSERT_NE(pRes, nullptr);
    // Archived and not readable here: nothing to copy.
    EXPECT_FALSE(pRes->CopyToDirectory("hd0:\\copy\\"));

    const std::string sFirst = "first text";
    // One call makes the folder, writes SAMPLE.2DA into it and puts the folder on the search list;
    // the next lines check the file and the list.
    ASSERT_TRUE(pRes->WriteToDirectory("hd0:\\save\\", reinterpret_cast<const BYTE*>(sFirst.data()),
                                       static_cast<DWORD>(sFirst.size())));
    EXPECT_TRUE(Exists("save/SAMPLE.2DA"));
    int nSave = dimm.GetDirectoryIndex("hd0:\\save\\");
    ASSERT_NE(nSave, DIMM_NOT_IN_DIRECTORY_LIST);
    // A file in a search folder has the folder's index, inverted, in the top 12 bits of its ID,
    // and zeros below. Index 0 gives 0xFFF00000 and index 1 gives 0x00100000 ^ 0xFFF00000 =
    // 0xFFE00000.
    DWORD nFolderID = (static_cast<DWORD>(nSave) << 20) ^ 0xFFF00000u;
    EXPECT_EQ(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_2DA), nFolderID);
    BYTE* pData = pRes->Demand();
    EXPECT_EQ(Text(pRes, pData), sFirst);

    // While demanded the bytes stay; the new file is read after the last release.
    const std::string sSecond = "second text";
    // The demand made above is still held, so pData must stay valid: the write only marks the
    // resource, and the old text remains readable through the old pointer.
    ASSERT_TRUE(pRes->WriteToDirectory("hd0:\\later\\", reinterpret_cast<const BYTE*>(sSecond.data()),
                                       static_cast<DWORD>(sSecond.size())));
    EXPECT_TRUE(pRes->GetFlags() & CRES_REBIND_PENDING);
    EXPECT_EQ(Text(pRes, pData), sFirst);
    // This is the last demand, so releasing it carries out the pending rebind. pData must not be
    // used again until the next Demand sets it.
    pRes->Release();
    EXPECT_FALSE(pRes->GetFlags() & CRES_REBIND_PENDING);
    pData = pRes->Demand();
    EXPECT_EQ(Text(pRes, pData), sSecond);
    pRes->Release();

    // The same call failed at the start of the test; now the resource is bound to a readable file
    // in a folder, so there are bytes to copy.
    EXPECT_TRUE(pRes->CopyToDirectory("hd0:\\copy\\"));
    std::vector<uint8_t> aCopied;
    ASSERT_TRUE(ReadWholeFile(Path("copy/SAMPLE.2DA"), aCopied));
    EXPECT_EQ(std::string(aCopied.begin(), aCopied.end()), sSecond);
    dimm.ReleaseResObject(pRes);
}

TEST_F(DimmFoldersTest, NamesThatAreNotPlainFileNamesAreNotWritten) {
    CResTestTalvik app;
    AddBaseAlias(app);
    const BYTE aData[] = {'x'};
    // Each refused name could lead out of the folder: to its parent, into a subfolder, or through
    // a colon to another root. The last write uses the same folder and data, which shows that the
    // names alone caused the refusals.
    EXPECT_FALSE(app.cDimm.WriteFileToDirectory("hd0:\\save\\", "..", aData, 1));
    EXPECT_FALSE(app.cDimm.WriteFileToDirectory("hd0:\\save\\", "a\\b", aData, 1));
    EXPECT_FALSE(app.cDimm.WriteFileToDirectory("hd0:\\save\\", "c:x", aData, 1));
    EXPECT_TRUE(app.cDimm.WriteFileToDirectory("hd0:\\save\\", "FINE.2DA", aData, 1));
    EXPECT_TRUE(Exists("save/FINE.2DA"));
}

TEST_F(DimmFoldersTest, AWriteThatFailsLeavesTheFileThatWasThere) {
    CResTestTalvik app;
    AddBaseAlias(app);
    auto ReadText = [&](const std::string& sRelative) {
        std::vector<uint8_t> a;
        ReadWholeFile(Path(sRelative), a);
        return std::string(a.begin(), a.end());
    };
    // The name this process writes a file under before it is put in place.
    auto Writing = [](const char* szRelative) {
        // The result is relative, like the argument, so callers can pass it to Path() or Exists().
        return std::string(static_cast<LPCSTR>(CDimm::WritingPath(szRelative)));
    };
    const std::string sOld = "the whole old file";
    ASSERT_TRUE(app.cDimm.WriteFileToDirectory("hd0:\\temp\\", "QUORVEL.GAM",
                                               reinterpret_cast<const BYTE*>(sOld.data()),
                                               static_cast<DWORD>(sOld.size())));
    EXPECT_EQ(ReadText("temp/QUORVEL.GAM"), sOld);
    EXPECT_FALSE(Exists(Writing("temp/QUORVEL.GAM"))) << "the name it was written under is gone";
    // The name the new file is written under is taken: nothing is written.
    std::filesystem::create_directories(Path(Writing("temp/QUORVEL.GAM")));
    const BYTE aNew[] = {'n', 'e', 'w'};
    EXPECT_FALSE(app.cDimm.WriteFileToDirectory("hd0:\\temp\\", "QUORVEL.GAM", aNew, 3));
    EXPECT_EQ(ReadText("temp/QUORVEL.GAM"), sOld);
    // The name must be free again, or the successful write at the end of this test would fail too.
    std::filesystem::remove(Path(Writing("temp/QUORVEL.GAM")));
    // A folder where the file would go is never replaced.
    std::filesystem::create_directories(Path("temp/HELD.ARE"));
    // Here the failure comes at the other end, when the finished file is to take its final name.
    // The file written under the interim name must then be cleared away.
    EXPECT_FALSE(app.cDimm.WriteFileToDirectory("hd0:\\temp\\", "HELD.ARE", aNew, 3));
    EXPECT_FALSE(Exists(Writing("temp/HELD.ARE")));
    // The old text has 18 characters and the new one 3; reading back exactly "new" shows that the
    // file was replaced, not written over with the old tail left behind.
    EXPECT_TRUE(app.cDimm.WriteFileToDirectory("hd0:\\temp\\", "QUORVEL.GAM", aNew, 3));
    EXPECT_EQ(ReadText("temp/QUORVEL.GAM"), "new");
}

TEST_F(DimmFoldersTest, ATemporaryKeyPointsIntoItsFolderUntilRemoved) {
    WriteFile("Talvik.key", KeyOfOneArchive({{"SAMPLE", CRES_TYPE_2DA}}));
    WriteText("temp/EXTRA.2DA", "extra");
    CResTestTalvik app;
    AddBaseAlias(app);
    CDimm& dimm = app.cDimm;
    ASSERT_TRUE(dimm.ReadKeyTable());
    // Adding the key also puts its folder on the search list, which is why the index can be looked
    // up next.
    EXPECT_TRUE(dimm.AddTemporaryKey("hd0:\\temp\\", CResRef("EXTRA"), CRES_TYPE_2DA));
    // After the archive cache's folder, which joined with the key file.
    int nTemp = dimm.GetDirectoryIndex("hd0:\\temp\\");
    ASSERT_NE(nTemp, DIMM_NOT_IN_DIRECTORY_LIST);
    EXPECT_EQ(dimm.GetResID(CResRef("EXTRA"), CRES_TYPE_2DA), (static_cast<DWORD>(nTemp) << 20) ^ 0xFFF00000u);
    // Removing the key takes the folder off the list as well. SAMPLE, which came from the key
    // file, keeps its ID of 0: first archive, first file.
    EXPECT_TRUE(dimm.RemoveTemporaryKey("hd0:\\temp\\", CResRef("EXTRA"), CRES_TYPE_2DA));
    EXPECT_EQ(dimm.GetResID(CResRef("EXTRA"), CRES_TYPE_2DA), CRES_ID_NONE);
    EXPECT_EQ(dimm.GetDirectoryIndex("hd0:\\temp\\"), DIMM_NOT_IN_DIRECTORY_LIST);
    EXPECT_EQ(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_2DA), 0u);
}

TEST_F(DimmFoldersTest, AFileLoadedDirectlyStaysOutsideTheBudgetAndHasNoLocation) {
    WriteText("loose/ANY.BIN", "direct bytes");
    CResTestTalvik app;
    AddBaseAlias(app);
    CDimm& dimm = app.cDimm;
    // This resource is a local object that did not come from GetResObject, so it is not handed to
    // ReleaseResObject at the end.
    CRes cRes;
    // A failed load leaves the object fit for another try, as the next line relies on.
    EXPECT_FALSE(dimm.LoadResFromFile(&cRes, "hd0:\\loose\\MISSING.BIN"));
    ASSERT_TRUE(dimm.LoadResFromFile(&cRes, "hd0:\\loose\\ANY.BIN"));
    EXPECT_EQ(dimm.m_nMemoryUsed, 0u);
    EXPECT_EQ(cRes.GetID(), CRES_ID_NONE);
    BYTE* pData = cRes.Demand();
    EXPECT_EQ(Text(&cRes, pData), "direct bytes");
    cRes.Release();
    // Dump frees the 12 bytes. They were not charged to the budget, so taking them off it now
    // would leave a count other than 0.
    cRes.Dump(TRUE);
    EXPECT_EQ(dimm.m_nMemoryUsed, 0u);
    EXPECT_EQ(cRes.m_pData, nullptr);
}

}  // namespace
