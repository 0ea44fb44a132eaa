// The log: lines, their newline, long lines and the file sink, and a file that
// cannot be opened.
#include "WinDebug.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes through the platform log into a temporary file and compares the file's exact bytes with
// what was logged. SetUp removes any leftover file before setting it as the sink, since opening
// appends. The tests then log, and Contents reads the file back while the sink is still set, so
// lines must have reached the file by the time a log call returns. The sink outlives a single
// test, so TearDown unsets it with null before deleting the file.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_sPath = ::testing::TempDir() + "qv-log-" + std::to_string(getpid()) + ".log";
        std::remove(m_sPath.c_str());
        PlatformSetLogFile(m_sPath.c_str());
    }

    void TearDown() override {
        PlatformSetLogFile(nullptr);
        std::remove(m_sPath.c_str());
    }

    std::string Contents() const {
        std::ifstream file(m_sPath, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string m_sPath;
};

// PlatformLog adds a newline only where the text lacks one, so an empty message still gives a
// blank line. OutputDebugStringA adds nothing, which is why its two pieces join into one line, and
// null writes nothing.
TEST_F(LogFile, EachLineEndsWithOneNewline) {
    PlatformLog("plain %d", 1);
    PlatformLog("ended %s\n", "already");
    PlatformLog("%s", "");
    OutputDebugStringA("raw text");
    OutputDebugStringA(" stays as it is\n");
    OutputDebugStringA(nullptr);
    EXPECT_EQ(Contents(), "plain 1\nended already\n\nraw text stays as it is\n");
}

TEST_F(LogFile, LongLinesAreWrittenWhole) {
    const std::string sLong(5000, 'x');
    PlatformLog("<%s>", sLong.c_str());
    EXPECT_EQ(Contents(), "<" + sLong + ">\n");
}

TEST_F(LogFile, ReopeningAppendsAndNullStopsTheFile) {
    PlatformLog("first");
    PlatformSetLogFile(m_sPath.c_str());
    PlatformLog("second");
    PlatformSetLogFile(nullptr);
    PlatformLog("only on stderr");
    EXPECT_EQ(Contents(), "first\nsecond\n");
}

// Eight threads write 50 lines of 300 equal letters each. A line of another length, or one holding
// two letters, means that two writes mixed.
TEST_F(LogFile, LinesFromManyThreadsDoNotInterleave) {
    const int nThreads = 8;
    const int nLines = 50;
    std::vector<std::thread> lThreads;
    for (int t = 0; t < nThreads; ++t) {
        lThreads.emplace_back([t] {
            const std::string sBody(300, static_cast<char>('a' + t));
            for (int i = 0; i < nLines; ++i) {
                PlatformLog("%s", sBody.c_str());
            }
        });
    }
    for (std::thread& thread : lThreads) {
        thread.join();
    }
    std::istringstream text(Contents());
    std::string sLine;
    int nCount = 0;
    while (std::getline(text, sLine)) {
        ++nCount;
        ASSERT_EQ(sLine.size(), 300u);
        EXPECT_EQ(sLine.find_first_not_of(sLine[0]), std::string::npos) << "mixed line";
    }
    EXPECT_EQ(nCount, nThreads * nLines);
}

// A log file that cannot be opened is said on stderr with its path and the
// reason; the file set before no longer receives lines, which still reach
// stderr.
TEST_F(LogFile, AnUnopenableFileIsReportedAndLeavesNoFileSet) {
    PlatformLog("before");
    ::testing::internal::CaptureStderr();
    PlatformSetLogFile("/nonexistent-folder/qv.log");
    PlatformLog("after");
    std::string sErr = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(sErr.find("cannot open log file /nonexistent-folder/qv.log: No such file or directory"),
              std::string::npos)
        << sErr;
    EXPECT_NE(sErr.find("after\n"), std::string::npos) << sErr;
    // Contents reads the fixture's own file, so "after" missing here shows that the failed call
    // dropped the earlier sink.
    EXPECT_EQ(Contents(), "before\n");
}

}  // namespace
