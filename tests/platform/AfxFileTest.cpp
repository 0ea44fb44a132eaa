/*
 * Checks the file classes against real files in a fresh temporary folder made for each test. The
 * folder is set as the base for relative names, so Windows-style paths in any letter case have to
 * resolve to files on a POSIX disk. Helpers make and read files through the standard library,
 * bypassing CFile, so that one side of a check doesn't depend on the code under test. CauseOf
 * turns thrown file exceptions into plain numbers, while calls that report failure by their return
 * value are tested directly.
 */
#include "AfxFile.h"
#include "WinFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class CAfxFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works in a folder that was
    // not made.
    void SetUp() override {
        // A writable array, since mkdtemp puts the name it chose in place of the six X characters.
        char szTemplate[] = "/tmp/qv_cfile_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sRoot = szTemplate;
        SetBaseFolder(m_sRoot.c_str());
        ASSERT_EQ(mkdir((m_sRoot + "/data").c_str(), 0777), 0);
    }
    void TearDown() override { std::filesystem::remove_all(m_sRoot); }

    // Opened in binary so that line ends and zero bytes come back as they are on disk. A missing
    // file gives an empty string, not an error.
    std::string Content(const std::string& sRelative) const {
        std::ifstream file(m_sRoot + "/" + sRelative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void MakeFile(const std::string& sRelative, const std::string& sContent) const {
        std::ofstream file(m_sRoot + "/" + sRelative, std::ios::binary);
        file << sContent;
    }

    // Runs the call and answers the cause of the CFileException it throws,
    // or -1 when it throws nothing.
    template <typename F>
    static int CauseOf(F call) {
        // The exception is thrown as a pointer, so the handler must free it with Delete, and the
        // cause is copied out before that. Exceptions of other types pass through and fail the
        // test.
        try {
            call();
        } catch (CFileException* pError) {
            int nCause = pError->m_cause;
            pError->Delete();
            return nCause;
        }
        return -1;
    }

    std::string m_sRoot;
};

TEST_F(CAfxFileTest, WriteReadSeekAndLength) {
    CFile file;
    // The folder exists as "data" and is found in spite of its case. A new file keeps the case it
    // was given, as the full path below shows.
    ASSERT_TRUE(file.Open("DATA\\Test.BIN", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    EXPECT_NE(file.m_hFile, CFile::hFileNull);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(std::string(file.GetFilePath()), m_sRoot + "/data/Test.BIN");
    EXPECT_EQ(std::string(file.GetFileName()), "Test.BIN");
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);

    ASSERT_TRUE(file.Open(".\\data\\test.bin", CFile::modeRead | CFile::shareDenyWrite));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Two before the end of ten bytes is position 8, so the next read finds just "89".
    EXPECT_EQ(file.Seek(-2, CFile::end), 8u);
    // Past the end: fewer bytes, and the rest of the buffer untouched.
    memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 2u);
    EXPECT_EQ(std::string(buffer, 3), "89#");
    // At the end a read gives 0 and throws nothing; callers tell the end by the count.
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.Seek(3, CFile::begin), 3u);
    EXPECT_EQ(file.Seek(2, CFile::current), 5u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.SeekToEnd(), 10u);
    // 10 - 11 is before the start of the file. Such a seek throws instead of stopping at 0.
    EXPECT_EQ(CauseOf([&]() { file.Seek(-11, CFile::end); }), static_cast<int>(CFileException::badSeek));
}

TEST_F(CAfxFileTest, CreateTruncatesUnlessToldNotTo) {
    MakeFile("data/save.gam", "old content");
    {
        // The block ends the object's life and so closes the file before its content is read from
        // disk. With modeNoTruncate, modeCreate opens the existing 11 bytes and would only create
        // a file if there were none.
        CFile file("data\\SAVE.GAM", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(file.GetLength(), 11u);
        file.SeekToEnd();
        file.Write("!", 1);
        // Cuts the 12 bytes, the "!" included, down to the first four: "old " with its space.
        file.SetLength(4);
    }
    EXPECT_EQ(Content("data/save.gam"), "old ");
    {
        CFile file("data\\save.gam", CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 0u);
        file.SetLength(3);  // grows with zeros
    }
    EXPECT_EQ(Content("data/save.gam"), std::string(3, '\0'));
}

// However a file is named, it opens as the one file the name resolves to,
// and the object knows it by that full path.
TEST_F(CAfxFileTest, AFileOpensByEveryFormOfItsName) {
    MakeFile("data/Table.2DA", "cells");
    const std::string sReal = m_sRoot + "/data/Table.2DA";
    const std::string aNames[] = {
        sReal,                                // as it is on the disk
        m_sRoot + "/DATA/table.2da",          // another case
        m_sRoot + "/data/../data/Table.2DA",  // through a parent
        m_sRoot + "//data/./Table.2DA",       // empty and "." names
        m_sRoot + "\\data\\Table.2DA",        // backslashes
        "data\\TABLE.2da",                    // from the base folder
    };
    for (const std::string& sName : aNames) {
        CFile file;
        ASSERT_TRUE(file.Open(sName.c_str(), CFile::modeRead)) << sName;
        EXPECT_STREQ(file.GetFilePath(), sReal.c_str()) << sName;
        // One byte more than is read, so the zero from the initializer ends the string.
        char sz[6] = {};
        EXPECT_EQ(file.Read(sz, 5), 5u) << sName;
        EXPECT_STREQ(sz, "cells") << sName;
    }
    CFile folder;
    EXPECT_FALSE(folder.Open((m_sRoot + "/data").c_str(), CFile::modeRead)) << "a folder is no file";
}

TEST_F(CAfxFileTest, OpenFailuresGiveTheirCause) {
    struct Case {
        const char* pName;
        UINT nFlags;
        int nCause;
        LONG lOsError;
    };
    // The cause depends on which part is missing. An absent file in an existing folder is
    // fileNotFound; an absent folder is badPath, even when creating, since folders are not made on
    // the way. A folder opened as a file is accessDenied, and an empty name is badPath.
    const Case aCases[] = {
        {"data\\absent.bin", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {"nowhere\\absent.bin", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {"nowhere\\new.bin", CFile::modeCreate | CFile::modeWrite, CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {"DATA", CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED},
        {"", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : aCases) {
        CFile file;
        // With an error object passed in, Open fills it and returns FALSE instead of throwing. A
        // constructor has no return value, so the same failure is thrown there.
        CFileException error;
        EXPECT_FALSE(file.Open(c.pName, c.nFlags, &error)) << c.pName;
        EXPECT_EQ(error.m_cause, c.nCause) << c.pName;
        EXPECT_EQ(error.m_lOsError, c.lOsError) << c.pName;
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        error.Delete();  // a caller's own object is not deleted
    }
    EXPECT_EQ(CauseOf([]() { CFile file("data\\absent.bin", CFile::modeRead); }),
              static_cast<int>(CFileException::fileNotFound));

    CFile closed;
    char c = 0;
    EXPECT_EQ(CauseOf([&]() { closed.Read(&c, 1); }), static_cast<int>(CFileException::invalidFile));
    EXPECT_EQ(CauseOf([&]() { closed.Write(&c, 1); }), static_cast<int>(CFileException::invalidFile));
}

// A read at an offset leaves the position where it was; past the end it
// gives what there is.
TEST_F(CAfxFileTest, ReadAtAnOffsetLeavesThePosition) {
    MakeFile("data/tiles.bin", "0123456789");
    CFile file;
    ASSERT_TRUE(file.Open("data\\tiles.bin", CFile::modeRead));
    char sz[8] = {};
    EXPECT_EQ(file.Read(sz, 2), 2u);
    // Reading 5 at offset 8 of ten bytes gives the two that remain, and offset 10 gives none. The
    // last offset is -16 as a signed 64-bit number: it has to count as past the end, not as an
    // invalid position.
    const struct {
        ULONGLONG nOffset;
        UINT nCount;
        const char* szRead;
    } aCases[] = {
        {4, 3, "456"}, {0, 2, "01"}, {8, 5, "89"}, {10, 4, ""}, {1ull << 40, 4, ""}, {0xFFFFFFFFFFFFFFF0ull, 4, ""},
    };
    for (const auto& c : aCases) {
        memset(sz, 0, sizeof(sz));
        EXPECT_EQ(file.ReadAt(sz, c.nCount, c.nOffset), strlen(c.szRead)) << c.nOffset;
        EXPECT_STREQ(sz, c.szRead) << c.nOffset;
    }
    // The first Read left the position at 2, and six reads at other offsets haven't moved it, so
    // the next one goes on with "23".
    EXPECT_EQ(file.GetPosition(), 2u);
    EXPECT_EQ(file.Read(sz, 2), 2u);
    EXPECT_EQ(std::string(sz, 2), "23");
    CFile closed;
    EXPECT_EQ(CauseOf([&]() { closed.ReadAt(sz, 1, 0); }), static_cast<int>(CFileException::invalidFile));
}

// Opening with the status gives what a look at the open file gives; the
// status at a full path takes the path as it stands.
TEST_F(CAfxFileTest, TheStatusOfAnOpeningAndOfAFullPath) {
    MakeFile("data/Map.bmp", "123456");
    CFile file;
    CFileStatus cOpened;
    // File id and change time are compared with a second look at the same open file, which shows
    // that both describe one file in one state. The name in the status is the spelling on disk,
    // not the one asked for.
    ASSERT_TRUE(file.OpenWithStatus("DATA\\map.BMP", CFile::modeRead, cOpened));
    CFileStatus cNow;
    ASSERT_TRUE(file.GetStatus(cNow));
    EXPECT_EQ(cOpened.m_size, 6u);
    EXPECT_EQ(cOpened.m_nFileId, cNow.m_nFileId);
    EXPECT_EQ(cOpened.m_nChangeNs, cNow.m_nChangeNs);
    EXPECT_STREQ(cOpened.m_szFullName, (m_sRoot + "/data/Map.bmp").c_str());
    CFile other;
    CFileStatus cNone;
    EXPECT_FALSE(other.OpenWithStatus("data\\absent.bmp", CFile::modeRead, cNone));

    CFileStatus cAtPath;
    // Takes the path GetFilePath gives, already in its disk spelling. No case matching or base
    // folder is applied, so another case or a relative name is simply not found.
    ASSERT_TRUE(CFile::GetStatusAtFullPath(file.GetFilePath(), cAtPath));
    EXPECT_EQ(cAtPath.m_nFileId, cOpened.m_nFileId);
    EXPECT_FALSE(CFile::GetStatusAtFullPath((m_sRoot + "/data/map.bmp").c_str(), cAtPath)) << "no other case";
    EXPECT_FALSE(CFile::GetStatusAtFullPath("data\\Map.bmp", cAtPath)) << "no alias or base folder";
    EXPECT_FALSE(CFile::GetStatusAtFullPath(nullptr, cAtPath));
}

TEST_F(CAfxFileTest, StatusRemoveAndRename) {
    CFileStatus status;
    // A missing file and a missing folder both give FALSE and no exception, so this serves as a
    // test for existence.
    EXPECT_FALSE(CFile::GetStatus("data\\missing.tlk", status));
    EXPECT_FALSE(CFile::GetStatus("missing\\dialog.tlk", status));

    MakeFile("data/dialog.tlk", "12345");
    // Taken after the file is made, so its time can't be much later than this; the bounds allow
    // for coarse clocks and file times.
    time_t nBefore = time(nullptr);
    ASSERT_TRUE(CFile::GetStatus("Data\\Dialog.TLK", status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute, static_cast<BYTE>(CFile::archive));
    EXPECT_STREQ(status.m_szFullName, (m_sRoot + "/data/dialog.tlk").c_str());
    EXPECT_LE(status.m_mtime, static_cast<int64_t>(nBefore) + 1);
    EXPECT_GT(status.m_mtime, static_cast<int64_t>(nBefore) - 60);
    ASSERT_TRUE(CFile::GetStatus("DATA", status));
    EXPECT_EQ(status.m_attribute, static_cast<BYTE>(CFile::directory));

    MakeFile("data/other.tlk", "x");
    // The target exists in another case and must count as taken: a plain rename on a
    // case-sensitive disk would leave two files whose names differ only by case.
    EXPECT_EQ(CauseOf([]() { CFile::Rename("data\\dialog.tlk", "data\\OTHER.tlk"); }),
              static_cast<int>(CFileException::accessDenied));
    EXPECT_EQ(CauseOf([]() { CFile::Rename("data\\DIALOG.tlk", "data\\moved.tlk"); }), -1);
    EXPECT_EQ(Content("data/moved.tlk"), "12345");
    EXPECT_EQ(CauseOf([]() { CFile::Remove("data\\Moved.TLK"); }), -1);
    EXPECT_EQ(CauseOf([]() { CFile::Remove("data\\moved.tlk"); }), static_cast<int>(CFileException::fileNotFound));
}

TEST_F(CAfxFileTest, StdioFileReadsAndWritesLines) {
    {
        CStdioFile file("data\\lines.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("one\r\n");
        file.WriteString("two\n\n");
        file.WriteString("three");
        // Three strings of five bytes each. The length is asked for while the text may still be in
        // the stream's buffer and not yet on disk.
        EXPECT_EQ(file.GetLength(), 15u);  // buffered text counts
    }
    EXPECT_EQ(Content("data/lines.txt"), "one\r\ntwo\n\nthree");

    CStdioFile file;
    ASSERT_TRUE(file.Open("DATA\\LINES.TXT", CFile::modeRead | CFile::typeText));
    CString sLine;
    // ReadString drops "\r\n" as well as "\n". A blank line is a success with an empty string, and
    // so is a last line with no line end; only the call after it gives FALSE.
    const char* const apExpected[] = {"one", "two", "", "three"};
    for (const char* pExpected : apExpected) {
        ASSERT_TRUE(file.ReadString(sLine));
        EXPECT_EQ(std::string(sLine), pExpected);
    }
    EXPECT_FALSE(file.ReadString(sLine));
    EXPECT_TRUE(sLine.IsEmpty());
    // Seeking back works after the end was reached. Offset 4 is the "\n" of the first "\r\n", and
    // Read passes it on unchanged, so text mode translates no line ends.
    EXPECT_EQ(file.Seek(4, CFile::begin), 4u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "\ntwo");
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(file.m_pStream, nullptr);
}

}  // namespace
