// Starting outside programs: the file named is run as it stands, with its own
// path as its only argument, never through a shell; what cannot be started
// says why.
#include "WinFiles.h"
#include "WinProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

class CWinProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qv_process_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sRoot = szTemplate;
        SetBaseFolder(m_sRoot.c_str());
    }
    void TearDown() override { std::filesystem::remove_all(m_sRoot); }

    void MakeFile(const std::string& sName, const std::string& sText, mode_t nMode) {
        std::ofstream(m_sRoot + "/" + sName) << sText;
        chmod((m_sRoot + "/" + sName).c_str(), nMode);
    }

    // The line the stand-in program wrote, or empty after ten seconds.
    std::string WaitForLine(const std::string& sName) {
        const std::string sPath = m_sRoot + "/" + sName;
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string sLine;
        while (std::chrono::steady_clock::now() < tEnd) {
            std::ifstream file(sPath);
            if (std::getline(file, sLine)) {
                return sLine;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return sLine;
    }

    std::string m_sRoot;
};

const char* const PROGRAM = "#!/bin/sh\necho \"$0 $#\" > \"$(dirname \"$0\")/started.txt\"\n";

TEST_F(CWinProcessTest, StartsTheFileWithItsPathAsItsOnlyArgument) {
    MakeFile("Setup.exe", PROGRAM, 0755);
    std::string sReason = "unchanged";
    // Backslashes and another letter case, as the game's paths come.
    EXPECT_TRUE(StartProgram(".\\SETUP.EXE", &sReason));
    EXPECT_EQ(sReason, "unchanged");
    EXPECT_EQ(WaitForLine("started.txt"), m_sRoot + "/Setup.exe 0");
}

TEST_F(CWinProcessTest, WhatCannotStartSaysWhy) {
    MakeFile("text.txt", "plain text\n", 0644);
    MakeFile("Setup.exe", PROGRAM, 0755);
    std::filesystem::create_directory(m_sRoot + "/folder");
    struct Case {
        const char* szWhat;
        std::string sPath;
    };
    const Case cases[] = {
        {"missing", "Missing.exe"},
        {"not executable", "text.txt"},
        {"a folder", "folder"},
        {"empty", ""},
        // A shell would run the second command.
        {"a command line", "Setup.exe; touch pwned"},
        {"an option", "Setup.exe --help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::string sReason;
        EXPECT_FALSE(StartProgram(c.sPath.c_str(), &sReason));
        EXPECT_FALSE(sReason.empty());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(m_sRoot + "/started.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_sRoot + "/pwned"));
}

}  // namespace
