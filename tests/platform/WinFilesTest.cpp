/*
 * Runs the Windows file calls (path resolving, searches, attributes, copies, moves, folders, file
 * times) against real files on a POSIX disk and checks both their answers and what is left on the
 * disk. The fixture makes a temporary folder the base folder, so names given with backslashes or
 * in another case resolve inside it. Its helpers go round the calls under test and use exact disk
 * spellings, so the one side checks the other. A refused call is judged by its return value first
 * and by GetLastError right after, before another call can replace the code. Base folder, working
 * folder and time zone belong to the whole process.
 */
#include "WinFiles.h"
#include "WinFilesReplace.h"
#include "WinSync.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A fresh folder for each test, made the base folder so relative game paths
// land inside it.
class CWinFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qv_files_XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and holds the real path afterwards.
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sRoot = szTemplate;
        // The helpers below build absolute paths from m_sRoot, so they go on working when a test
        // changes the base folder.
        SetBaseFolder(m_sRoot.c_str());
    }
    void TearDown() override { std::filesystem::remove_all(m_sRoot); }

    // No case matching here: the spelling given is the spelling on disk, which lets a test set up
    // two names that differ only in case.
    std::string Real(const std::string& sRelative) const { return m_sRoot + "/" + sRelative; }
    // Makes one level only, so a parent must be made first. A failed ASSERT leaves just this
    // helper; the test itself runs on.
    void MakeFolder(const std::string& sRelative) const { ASSERT_EQ(mkdir(Real(sRelative).c_str(), 0777), 0); }
    // An existing file is replaced, not added to. The stream closes on return, so the bytes can be
    // read by the test's next call.
    void MakeFile(const std::string& sRelative, const std::string& sContent = "x") const {
        std::ofstream file(Real(sRelative), std::ios::binary);
        file << sContent;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string Content(const std::string& sRelative) const {
        std::ifstream file(Real(sRelative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Every name a pattern finds, in the order the search returns them.
    std::vector<std::string> FindAll(const char* pPattern) const {
        std::vector<std::string> lNames;
        WIN32_FIND_DATAA data;
        HANDLE hFind = FindFirstFileA(pPattern, &data);
        // No match gives an empty list, and the search's error code is left for the caller to
        // read.
        if (hFind == INVALID_HANDLE_VALUE) {
            return lNames;
        }
        // FindFirstFileA has already filled in the first entry, so it is taken before the next one
        // is asked for.
        do {
            lNames.emplace_back(data.cFileName);
        } while (FindNextFileA(hFind, &data));
        // FindNextFileA returns FALSE both at the end and on a failure; only the code tells them
        // apart. It is read before FindClose, which could change it.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(hFind));
        return lNames;
    }

    // Absolute and without a slash at its end; Real adds the slash.
    std::string m_sRoot;
};

// A path is taken part by part: either slash separates, empty parts and "." fall away, ".." steps
// back, and a part that exists takes its spelling from the disk.
TEST_F(CWinFilesTest, ResolveMatchesComponentsWithoutRegardToCase) {
    MakeFolder("data");
    MakeFile("data/talvik.key");
    MakeFolder("Save");
    MakeFolder("Save/Game1");
    // The last part of the root, needed to leave the base folder through ".." and come back in by
    // name.
    std::string sFolderName = m_sRoot.substr(m_sRoot.rfind('/') + 1);

    struct Case {
        std::string sPath;
        std::string sExpected;
    };
    // Traced for the longest row: "save" becomes "Save", "GAME1" becomes "Game1", ".." takes that
    // off again, "game1" becomes "Game1" once more, and "Quick.SAV", not on the disk, stays as it
    // is.
    const Case aCases[] = {
        {"DATA\\Talvik.KEY", Real("data/talvik.key")},
        {".\\data\\TALVIK.key", Real("data/talvik.key")},
        {"data\\\\\\talvik.key", Real("data/talvik.key")},
        {"data/./talvik.key/", Real("data/talvik.key")},
        {"..\\" + sFolderName + "\\Data", Real("data")},
        {m_sRoot + "\\DATA\\TALVIK.KEY", Real("data/talvik.key")},
        {Real("data/talvik.key"), Real("data/talvik.key")},
        // missing components are kept as written, so the file can be created
        {"save\\GAME1\\..\\game1\\Quick.SAV", Real("Save/Game1/Quick.SAV")},
        {"New\\Sub\\File.TXT", Real("New/Sub/File.TXT")},
        {"\\", "/"},
        {"", ""},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(ResolvePath(c.sPath.c_str()), c.sExpected) << c.sPath;
    }
    // Null is checked apart from the table, since a std::string cannot be built from it.
    EXPECT_EQ(ResolvePath(nullptr), "");
}

// Needs a file system that tells case apart; otherwise the second MakeFile would overwrite the
// first. For "Readme.TXT" neither name fits exactly, and the one expected is the one that comes
// first in byte order.
TEST_F(CWinFilesTest, ResolvePrefersTheExactSpellingOverACaseVariant) {
    MakeFile("readme.txt", "lower");
    MakeFile("README.txt", "upper");
    EXPECT_EQ(ResolvePath("readme.txt"), Real("readme.txt"));
    EXPECT_EQ(ResolvePath("README.txt"), Real("README.txt"));
    // Without an exact match the choice must not depend on directory order.
    EXPECT_EQ(ResolvePath("Readme.TXT"), Real("README.txt"));
}

// The return value has two meanings: when the path fits it is the length without the terminator,
// and when it does not it is the size needed with the terminator. A result larger than the size
// passed in therefore means failure.
TEST_F(CWinFilesTest, CurrentDirectoryIsTheBaseFolderWithTheClassicLengthContract) {
    DWORD nLength = static_cast<DWORD>(m_sRoot.size());
    // One place more than the path for the terminator; the '#' filling shows whether a call wrote
    // anything.
    std::vector<char> buffer(nLength + 1, '#');
    EXPECT_EQ(GetCurrentDirectoryA(nLength, buffer.data()), nLength + 1);
    EXPECT_EQ(buffer[0], '#');  // nothing written when it does not fit
    EXPECT_EQ(GetCurrentDirectoryA(nLength + 1, buffer.data()), nLength);
    EXPECT_EQ(std::string(buffer.data()), m_sRoot);
    EXPECT_STREQ(GetBaseFolder(), m_sRoot.c_str());
}

// The relative name is itself matched without regard to case, so "data" finds "Data" and the
// stored base folder carries the disk's spelling.
TEST_F(CWinFilesTest, RelativeBaseFolderIsTakenAgainstTheCurrentOne) {
    MakeFolder("Data");
    // The pointer is kept across the next SetBaseFolder and read again afterwards, so that call
    // may neither free nor overwrite the earlier string.
    const char* pOld = GetBaseFolder();
    SetBaseFolder("data");
    EXPECT_STREQ(GetBaseFolder(), Real("Data").c_str());
    EXPECT_STREQ(pOld, m_sRoot.c_str());  // an earlier answer stays valid
    EXPECT_EQ(ResolvePath("x.duv"), Real("Data/x.duv"));
}

TEST(WinFilesNames, PlainFileNameAcceptsOnlyOneSafeComponent) {
    struct Case {
        const char* pName;
        size_t nMax;
        BOOL bPlain;
    };
    // The limit counts characters without the terminator: with 8, "12345678" passes and
    // "123456789" fails. Dots are refused only when they are the whole name, so "a..b" passes,
    // while a colon, either slash or a control character spoils a name wherever it stands.
    const Case aCases[] = {
        {"SAVE01.gam", 32, TRUE}, {"a..b", 32, TRUE},       {"..", 32, FALSE},       {".", 32, FALSE},
        {"", 32, FALSE},          {"dir/x", 32, FALSE},     {"dir\\x", 32, FALSE},   {"c:x", 32, FALSE},
        {"hd0:x", 32, FALSE},     {"tab\tname", 32, FALSE}, {"bell\x07", 32, FALSE}, {"del\x7f", 32, FALSE},
        {"12345678", 8, TRUE},    {"123456789", 8, FALSE},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(IsPlainFileName(c.pName, c.nMax), c.bPlain) << c.pName;
    }
    EXPECT_FALSE(IsPlainFileName(nullptr, 32));
}

TEST_F(CWinFilesTest, FindMatchesMasksWithoutRegardToCase) {
    MakeFile("a.duv", "12345");
    MakeFile("B.DUV");
    MakeFile("abc.txt");
    MakeFile("ABD.TXT");
    MakeFile("noext");
    MakeFolder("sub");
    MakeFile("sub/inner.txt");

    using Names = std::vector<std::string>;
    // "*.*" also takes names without a dot, such as "noext" and "sub". The order ignores case: by
    // plain bytes "ABD.TXT" and "B.DUV" would come before "a.duv".
    EXPECT_EQ(FindAll("*.*"), (Names{".", "..", "a.duv", "abc.txt", "ABD.TXT", "B.DUV", "noext", "sub"}));
    EXPECT_EQ(FindAll(".\\*.duv"), (Names{"a.duv", "B.DUV"}));
    EXPECT_EQ(FindAll("A?C.TXT"), (Names{"abc.txt"}));
    EXPECT_EQ(FindAll("ab?.*"), (Names{"abc.txt", "ABD.TXT"}));
    // The ".*" of a mask also fits a name that has no extension at all.
    EXPECT_EQ(FindAll("NOEXT.*"), (Names{"noext"}));
    // Names come back without the folder that was searched, so a caller has to join them to it
    // again.
    EXPECT_EQ(FindAll("SUB\\*.*"), (Names{".", "..", "inner.txt"}));

    WIN32_FIND_DATAA data;
    // A pattern without wildcards finds that one name, reported in its disk spelling. The size 5
    // is the length of "12345", and the next call has nothing more to give.
    HANDLE hFind = FindFirstFileA("A.DUV", &data);
    ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "a.duv");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(FindNextFileA(hFind, &data));
    EXPECT_TRUE(FindClose(hFind));

    hFind = FindFirstFileA(".\\Sub", &data);
    ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "sub");
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(CloseHandle(hFind));  // a find handle is a handle like any other
}

TEST_F(CWinFilesTest, FindWithoutMatchReportsWhatIsMissing) {
    MakeFile("a.duv");
    struct Case {
        const char* pPattern;
        DWORD dwError;
    };
    // The code tells which part failed. If the folder can be searched but nothing fits, the file
    // is missing; if the part before the mask is absent or is a file, as in "a.duv\*.*", the path
    // is.
    const Case aCases[] = {
        {"*.zip", ERROR_FILE_NOT_FOUND},
        {"missing.duv", ERROR_FILE_NOT_FOUND},
        {"nofolder\\*.*", ERROR_PATH_NOT_FOUND},
        {"a.duv\\*.*", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : aCases) {
        WIN32_FIND_DATAA data;
        // Cleared for each row, because neighbouring rows expect the same code and a leftover one
        // would pass for a fresh one.
        SetLastError(0);
        EXPECT_EQ(FindFirstFileA(c.pPattern, &data), INVALID_HANDLE_VALUE) << c.pPattern;
        EXPECT_EQ(GetLastError(), c.dwError) << c.pPattern;
    }
    WIN32_FIND_DATAA data;
    EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(nullptr));
    // A handle of another kind is not a search.
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The refusal must also leave the event open, which the successful CloseHandle below confirms.
    EXPECT_FALSE(FindClose(hEvent));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseHandle(hEvent));
}

TEST_F(CWinFilesTest, AttributesAndReadOnlyRoundTrip) {
    MakeFolder("Folder");
    MakeFile("file.dat");
    EXPECT_EQ(GetFileAttributesA("FOLDER"), FILE_ATTRIBUTE_DIRECTORY);
    // A plain writable file reads as ARCHIVE, not as NORMAL, so the value passed to
    // SetFileAttributesA is not always the value read back.
    EXPECT_EQ(GetFileAttributesA("File.DAT"), FILE_ATTRIBUTE_ARCHIVE);

    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA("absent.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // As with searches, a missing folder on the way gives another code than a missing file in a
    // folder that exists.
    EXPECT_EQ(GetFileAttributesA("absent\\file.dat"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    ASSERT_TRUE(SetFileAttributesA("FILE.dat", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA("file.dat"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    struct stat st;
    ASSERT_EQ(stat(Real("file.dat").c_str(), &st), 0);
    // Read with stat, past the calls under test: read-only is kept as the missing owner write bit
    // of the file itself, so other programs see it too.
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    ASSERT_TRUE(SetFileAttributesA("file.dat", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA("file.dat"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_FALSE(SetFileAttributesA("absent.dat", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(CWinFilesTest, SymbolicLinksAreMarkedInAttributesAndSearches) {
    MakeFolder("real");
    MakeFile("real/file.dat");
    // A link's target is read from the folder the link stands in, so "real" means the folder
    // beside it.
    ASSERT_EQ(symlink("real", Real("folderlink").c_str()), 0);
    ASSERT_EQ(symlink("real/file.dat", Real("filelink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", Real("dangling").c_str()), 0);
    EXPECT_EQ(GetFileAttributesA("FolderLink"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(GetFileAttributesA("filelink"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(GetFileAttributesA("real"), FILE_ATTRIBUTE_DIRECTORY);
    // Attributes describe what the link leads to, so a dangling link has none. The search below
    // still lists its name, marked as a link.
    EXPECT_EQ(GetFileAttributesA("dangling"), INVALID_FILE_ATTRIBUTES);
    // A link to a folder is one; a link to a file, a dangling one or a
    // missing name is not.
    for (const char* sz : {"REAL", "folderlink"}) EXPECT_TRUE(IsFolderPath(sz)) << sz;
    for (const char* sz : {"real\\file.dat", "filelink", "dangling", "absent"}) EXPECT_FALSE(IsFolderPath(sz)) << sz;

    // Kept by name so that the order of the search does not matter. A name that was not found
    // reads as 0 and fails its check.
    std::map<std::string, DWORD> lFound;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA("*.*", &data);
    ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
    do {
        lFound[data.cFileName] = data.dwFileAttributes;
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    EXPECT_EQ(lFound["folderlink"], FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    // Only the link bit is compared for these two; their other bits are left open.
    EXPECT_EQ(lFound["filelink"] & FILE_ATTRIBUTE_REPARSE_POINT, FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(lFound["dangling"] & FILE_ATTRIBUTE_REPARSE_POINT, FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(lFound["real"], FILE_ATTRIBUTE_DIRECTORY);
}

// A folder's listing gives what a search of "*.*" finds, in its order, with
// the same answer to which entries are folders.
TEST_F(CWinFilesTest, AFolderListingNamesWhatASearchFindsAndWhichAreFolders) {
    MakeFolder("Data");
    MakeFile("Data/b.itm");
    MakeFile("Data/A.SPL");
    // Names that differ only in case keep one order; "_" sorts among the
    // folded names before the letters.
    MakeFile("Data/B.ITM");
    MakeFile("Data/_b.itm");
    MakeFolder("Data/sub.itm");
    // This link leads to a folder and has to count as one; the two links after it must not.
    ASSERT_EQ(symlink("sub.itm", Real("Data/link.cre").c_str()), 0);
    ASSERT_EQ(symlink("A.SPL", Real("Data/filelink.cre").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", Real("Data/dangling.cre").c_str()), 0);

    std::vector<SFolderEntry> lEntries;
    ASSERT_TRUE(ListFolderEntries("DATA\\", lEntries));
    std::vector<std::string> lNames;
    for (const SFolderEntry& c : lEntries) lNames.push_back(c.m_sName);
    std::vector<std::string> lFound = FindAll("data\\*.*");
    lFound.erase(lFound.begin(), lFound.begin() + 2);  // "." and ".."
    EXPECT_EQ(lNames, lFound);
    // Names are compared in lower case, where "_" (0x5F) comes before "a" (0x61); in upper case it
    // would come after "Z" (0x5A). "B.ITM" and "b.itm" are then equal, and the tie goes to the
    // smaller byte, "B".
    EXPECT_EQ(std::vector<std::string>(lNames.begin(), lNames.begin() + 4),
              (std::vector<std::string>{"_b.itm", "A.SPL", "B.ITM", "b.itm"}));
    for (const SFolderEntry& c : lEntries) {
        const DWORD nAttributes = GetFileAttributesA(("Data\\" + c.m_sName).c_str());
        // INVALID_FILE_ATTRIBUTES has all its bits set, the folder bit among them. Without the
        // first test the dangling link would read as a folder.
        const bool bSearchFolder =
            nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        EXPECT_EQ(c.m_bFolder, bSearchFolder) << c.m_sName;
    }
    // Guards the loop above, which would also pass if both sides called nothing a folder.
    EXPECT_TRUE(std::any_of(lEntries.begin(), lEntries.end(), [](const SFolderEntry& c) { return c.m_bFolder; }));

    // The list still holds the names from the good call. A failed one must empty it, or a caller
    // could take old names for the answer.
    EXPECT_FALSE(ListFolderEntries("Data\\b.itm", lEntries));
    EXPECT_TRUE(lEntries.empty());
    EXPECT_FALSE(ListFolderEntries("missing", lEntries));
    EXPECT_FALSE(ListFolderEntries("", lEntries));
    EXPECT_FALSE(ListFolderEntries(nullptr, lEntries));
}

// Flushing a save folder writes through its files and folders, links left
// alone; a folder that is not there, or a file, is refused.
TEST_F(CWinFilesTest, AFolderIsWrittenThroughToTheDiskAndAMissingOneIsRefused) {
    MakeFolder("Save");
    MakeFile("Save/QUORVEL.GAM");
    MakeFolder("Save/inner");
    MakeFile("Save/inner/AR0100.ARE");
    // This link cannot be opened, so a flush that followed links would fail on it.
    ASSERT_EQ(symlink("nowhere", Real("Save/dangling").c_str()), 0);
    EXPECT_TRUE(FlushFolderToDisk("SAVE\\"));
    EXPECT_TRUE(FlushFolderToDisk("save"));
    // Cleared first, so a code other than 0 must come from the refused call.
    SetLastError(0);
    EXPECT_FALSE(FlushFolderToDisk("missing"));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_FALSE(FlushFolderToDisk("Save\\QUORVEL.GAM"));
    EXPECT_FALSE(FlushFolderToDisk(""));
}

// A process started in a folder that no longer exists has no working folder;
// the folder query says so instead of answering the root.
TEST(WinFilesWorkingFolder, ADeletedWorkingFolderIsNoFolder) {
    char szTemplate[] = "/tmp/qv_gone_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    ASSERT_EQ(chdir(szTemplate), 0);
    // An empty folder can be removed while a process still stands in it; after that the system can
    // no longer name the working folder.
    ASSERT_EQ(rmdir(szTemplate), 0);
    char szBuffer[MAX_PATH] = {};
    SetLastError(0);
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, szBuffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A size of 0 normally asks how much room is needed. Here the answer stays 0, so it cannot be
    // taken for a length.
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), 0u);

    // A base folder set by the program is a folder again.
    SetBaseFolder("/tmp");
    // Four is the length of "/tmp" without its terminator.
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, szBuffer), 4u);
    EXPECT_STREQ(szBuffer, "/tmp");
}

TEST_F(CWinFilesTest, CopyFileHonoursFailIfExistsAndNeverEmptiesItsSource) {
    MakeFile("src.txt", "source");
    MakeFile("dst.txt", "old");

    SetLastError(0);
    // The target is matched without regard to case here too, so "DST.TXT" counts as existing
    // although the disk has "dst.txt".
    EXPECT_FALSE(CopyFileA("SRC.TXT", "DST.TXT", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Content("dst.txt"), "old");

    EXPECT_TRUE(CopyFileA("SRC.TXT", "DST.TXT", FALSE));
    // Read under the old spelling: the copy went into the existing file and did not make a second
    // one named "DST.TXT".
    EXPECT_EQ(Content("dst.txt"), "source");
    EXPECT_TRUE(CopyFileA("src.txt", "new.txt", TRUE));
    EXPECT_EQ(Content("new.txt"), "source");

    // The same file under another spelling must not be truncated.
    EXPECT_FALSE(CopyFileA("src.txt", "Src.Txt", FALSE));
    EXPECT_EQ(Content("src.txt"), "source");

    EXPECT_FALSE(CopyFileA("absent.txt", "x.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A copy leaves the target holding the source's bytes and nothing else,
// whatever stood there: an empty target is not cut, any other is.
TEST_F(CWinFilesTest, ACopyLeavesOnlyTheSourcesBytesWhateverTheTargetHeld) {
    struct SCase {
        const char* szName;
        const char* szTarget;  // null: no target before the copy
        const char* szSource;
    };
    const SCase aCases[] = {
        {"no target", nullptr, "source"},
        {"an empty target", "", "source"},
        {"a shorter target", "old", "source"},
        {"a longer target", "a target longer than its source", "source"},
        {"an empty source over a file", "old", ""},
        {"an empty source, no target", nullptr, ""},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        // Clears away the target of the row before. On the first row there is none, which this
        // call does not treat as an error.
        std::filesystem::remove(Real("dst.bin"));
        MakeFile("src.bin", c.szSource);
        // Null and "" are different cases: no file at all, and a file of no bytes.
        if (c.szTarget != nullptr) MakeFile("dst.bin", c.szTarget);
        EXPECT_TRUE(CopyFileA("src.bin", "dst.bin", FALSE));
        // In the longer-target row "source" (6 bytes) goes over a text of 31; without a cut the
        // last 25 old bytes would still follow it.
        EXPECT_EQ(Content("dst.bin"), c.szSource);
    }
}

TEST_F(CWinFilesTest, AReplacingMoveTakesAFilesPlaceButNeverAFolders) {
    MakeFile("old.gam", "old");
    MakeFile("new.gam", "new");
    EXPECT_TRUE(MoveFileExA("NEW.GAM", "Old.Gam", MOVEFILE_REPLACE_EXISTING));
    // The moved file goes by the name the disk already had, "old.gam", not by the spelling given
    // in the call.
    EXPECT_EQ(Content("old.gam"), "new");
    EXPECT_EQ(GetFileAttributesA("new.gam"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(CreateDirectoryA("held", nullptr));
    MakeFile("other.gam", "other");
    // The folder is empty and the flag is given, yet the move is refused: replacing is for files
    // only.
    EXPECT_FALSE(MoveFileExA("other.gam", "held", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(MoveFileExA("other.gam", "old.gam", 0)) << "without the flag, as MoveFileA";
    EXPECT_EQ(Content("old.gam"), "new");
    EXPECT_FALSE(MoveFileExA("missing.gam", "old.gam", MOVEFILE_REPLACE_EXISTING));
    // These calls also show that the refused moves lost nothing: both files and the folder are
    // still there to be removed.
    EXPECT_TRUE(DeleteFileA("old.gam"));
    EXPECT_TRUE(DeleteFileA("other.gam"));
    EXPECT_TRUE(RemoveDirectoryA("held"));
}

TEST_F(CWinFilesTest, FolderAndFileOperationsReportTheClassicErrors) {
    // The name is created as spelled here, without the slash at its end. MakeFile relies on that
    // spelling below, since it does no matching.
    EXPECT_TRUE(CreateDirectoryA(".\\MpTemp\\", nullptr));
    EXPECT_FALSE(CreateDirectoryA("mptemp", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Only the last level is ever made; a missing parent is an error and is not created on the
    // way.
    EXPECT_FALSE(CreateDirectoryA("none\\deeper", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    MakeFile("MpTemp/a.sav", "a");
    EXPECT_FALSE(RemoveDirectoryA("mptemp"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileA("mptemp"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    MakeFile("b.sav", "b");
    // MoveFileA does not replace. The target is found as "a.sav" despite the capitals, and both
    // files keep their content.
    EXPECT_FALSE(MoveFileA("b.sav", "MPTEMP\\A.SAV"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Content("MpTemp/a.sav"), "a");
    EXPECT_TRUE(MoveFileA("B.SAV", "mptemp\\c.sav"));
    EXPECT_EQ(Content("MpTemp/c.sav"), "b");
    EXPECT_FALSE(MoveFileA("b.sav", "x.sav"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(DeleteFileA("MPTEMP\\A.SAV"));
    EXPECT_TRUE(DeleteFileA("mptemp\\C.sav"));
    EXPECT_FALSE(DeleteFileA("mptemp\\c.sav"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Works only now that both files are gone; the same call failed above while the folder held
    // one.
    EXPECT_TRUE(RemoveDirectoryA("MPTEMP"));
    EXPECT_EQ(GetFileAttributesA("mptemp"), INVALID_FILE_ATTRIBUTES);
}

TEST(WinFileTimes, SystemTimeRoundTripsAndKnownInstants) {
    struct Case {
        SYSTEMTIME st;
        uint64_t nTicks;
    };
    // Ticks are 100 nanoseconds counted from the start of 1601. 1970 begins 134774 days later,
    // which is 11644473600 seconds, or 116444736000000000 ticks. The third field of each time is
    // the weekday, with Sunday as 0.
    const Case aCases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ULL},
    };
    for (const Case& c : aCases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        uint64_t nTicks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        EXPECT_EQ(nTicks, c.nTicks) << c.st.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        // Compares every field, the weekday included. It is worked out anew from the ticks, so the
        // table must give the right one.
        EXPECT_EQ(memcmp(&back, &c.st, sizeof(back)), 0) << c.st.wYear;
    }

    // Each row breaks one rule: 29 February outside a leap year, month 13, a year before 1601,
    // hour 24, and 1000 milliseconds.
    const SYSTEMTIME aInvalid[] = {
        {2001, 2, 0, 29, 0, 0, 0, 0}, {2000, 13, 0, 1, 0, 0, 0, 0},   {1600, 12, 0, 31, 0, 0, 0, 0},
        {2000, 1, 0, 1, 24, 0, 0, 0}, {2000, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& st : aInvalid) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
    // Sets the top bit of the 64-bit count, which would be negative as a signed number; such a
    // time is refused.
    FILETIME ftHuge = {0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&ftHuge, &st));

    // The low half comes first in the initializer. The high halves, 1 and 2, decide, although the
    // low half of a is the larger one.
    FILETIME a = {5, 1};
    FILETIME b = {4, 2};
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST(WinFileTimes, LocalFileTimeAddsTheZoneOffset) {
    setenv("TZ", "XYZ-2", 1);  // two hours east of UTC, no daylight saving
    // The C library takes up the changed TZ value here. Both stay in force for the rest of the
    // process.
    tzset();
    const uint64_t nUtc = 125963012967890000ULL;
    FILETIME ft = {static_cast<DWORD>(nUtc & 0xFFFFFFFFu), static_cast<DWORD>(nUtc >> 32)};
    FILETIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
    uint64_t nLocal = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    // Two hours are 72000000000 ticks, too many for 32 bits, so the product starts from a 64-bit
    // 2.
    EXPECT_EQ(nLocal - nUtc, 2ULL * 3600 * 10000000);
}

TEST_F(CWinFilesTest, FindReportsTheLastWriteTime) {
    MakeFile("t.dat");
    // The first entry is the access time, the second the time of last writing, which is the one
    // checked.
    struct timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01 00:00:00 UTC
    ASSERT_EQ(utimensat(AT_FDCWD, Real("t.dat").c_str(), times, 0), 0);
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA("T.DAT", &data);
    ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
    // The search can be closed already, because data is the caller's own record.
    FindClose(hFind);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &st));
    EXPECT_EQ(st.wYear, 2000);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wDayOfWeek, 6);  // a Saturday
    // Hour 0 shows that the write time is given in UTC and not shifted to the local zone.
    EXPECT_EQ(st.wHour, 0);
}

TEST_F(CWinFilesTest, ProgramTempAndDiskQueries) {
    char szName[MAX_PATH];
    DWORD nLength = GetModuleFileNameA(nullptr, szName, MAX_PATH);
    ASSERT_GT(nLength, 0u);
    EXPECT_EQ(strlen(szName), nLength);
    EXPECT_EQ(access(szName, X_OK), 0);

    char szShort[4];
    // Four bytes hold three characters and the terminator. A name cut short returns the buffer
    // size, not the full length, so only the error code tells a cut name from a whole one.
    EXPECT_EQ(GetModuleFileNameA(nullptr, szShort, sizeof(szShort)), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(szShort[3], '\0');
    EXPECT_EQ(std::string(szShort), std::string(szName, 3));

    char szTemp[MAX_PATH];
    DWORD nTemp = GetTempPathA(MAX_PATH, szTemp);
    ASSERT_GT(nTemp, 0u);
    // The path ends in a slash, so a file name can be added to it directly.
    EXPECT_EQ(szTemp[nTemp - 1], '/');
    // A buffer that is too small gets the size needed, terminator included, hence one more than
    // the length returned above.
    EXPECT_EQ(GetTempPathA(1, szTemp), nTemp + 1);

    uint64_t nFree = 0;
    uint64_t nTotal = 0;
    uint64_t nTotalFree = 0;
    ASSERT_TRUE(GetDiskFreeSpaceExA(".\\", &nFree, &nTotal, &nTotalFree));
    EXPECT_GT(nTotal, 0u);
    // The room open to the caller can be less than all the free room, since a file system may hold
    // some back, and neither can exceed the total.
    EXPECT_LE(nFree, nTotalFree);
    EXPECT_LE(nTotalFree, nTotal);
    // The path and the unwanted results may be null; just the total is asked for here.
    EXPECT_TRUE(GetDiskFreeSpaceExA(nullptr, nullptr, &nTotal, nullptr));
    EXPECT_FALSE(GetDiskFreeSpaceExA("absent\\folder", &nFree, nullptr, nullptr));
}

}  // namespace
