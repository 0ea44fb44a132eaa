// A temporary program folder for each test: the settings files and data live
// there, and the platform resolves every relative path against it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>

#include "WinFiles.h"
#include "WinMessages.h"
#include "WinSystem.h"

class KestraFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qvkestraXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sBase = szTemplate;
        SetBaseFolder(m_sBase.c_str());
        s_nMessageBoxes = 0;
        SetMessageBoxHandler(CountBox);
    }
    void TearDown() override {
        SetMessageBoxHandler(nullptr);
        (void)system(("rm -rf '" + m_sBase + "'").c_str());
    }
    static int CountBox(HWND, LPCSTR, LPCSTR, UINT) {
        s_nMessageBoxes++;
        return IDOK;
    }

    std::string PathOf(const std::string& sName) const { return m_sBase + "/" + sName; }
    void WriteFile(const std::string& sName, const std::string& sText) const {
        std::ofstream(PathOf(sName), std::ios::binary) << sText;
    }
    std::string ReadFile(const std::string& sName) const {
        std::ifstream in(PathOf(sName), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string& sName) const { return std::filesystem::exists(PathOf(sName)); }
    unsigned ModeOf(const std::string& sName) const {
        std::error_code ec;
        std::filesystem::file_status st = std::filesystem::status(PathOf(sName), ec);
        if (ec || !std::filesystem::exists(st)) return 0;
        return static_cast<unsigned>(st.permissions()) & 0777;
    }

    std::string m_sBase;
    static inline int s_nMessageBoxes = 0;
};
