// A program folder of the settings utility's own for each test, the message
// boxes answered by the test, and the main form built on that folder without
// a display.
#pragma once

#include "Button.h"
#include "ComboBox.h"
#include "Edit.h"
#include "FrmMain.h"
#include "IniFile.h"
#include "Label.h"
#include "Memo.h"
#include "MessageDlg.h"
#include "PageControl.h"
#include "StringGrid.h"
#include "TrackBar.h"
#include "UpDown.h"
#include "gls.h"
#include "glsTestDrivers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Gives each test a fresh temporary folder, canned answers to message boxes and a form built when
// first asked for. SetUp points the startup data and the driver search at the folder, and TearDown
// undoes it all. Tests fill the folder and m_startup before the first Form(), queue answers in
// m_lAnswers and read the shown texts back from m_lMessages.
class CConfigFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string sTemplate = (std::filesystem::temp_directory_path() / "config-test-XXXXXX").string();
        std::vector<char> name(sTemplate.begin(), sTemplate.end());
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer that
        // ends in a null.
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        // The slash at the end matters: the helpers append file names directly.
        m_sFolder = std::string(name.data()) + "/";
        std::filesystem::create_directory(m_sFolder + "drivers");
        glsSetDriverFolders((m_sFolder + "drivers").c_str());
        for (auto& depth : m_startup.aModes) {
            for (bool& b : depth) {
                b = true;
            }
        }
        m_startup.sProgramFolder = m_sFolder;
        SetMessageDlgHandler([this](const std::string& sText, EMessageDlgType eType, EMessageDlgButtons eButtons) {
            m_lMessages.push_back(sText);
            m_lTypes.push_back(eType);
            // A box with only an OK button uses up no queued answer. The others take answers from
            // the front, and an empty queue means No.
            if (eButtons == MESSAGE_DLG_OK) {
                return MODAL_RESULT_OK;
            }
            EModalResult eAnswer = m_lAnswers.empty() ? MODAL_RESULT_NO : m_lAnswers.front();
            if (!m_lAnswers.empty()) {
                m_lAnswers.erase(m_lAnswers.begin());
            }
            return eAnswer;
        });
    }

    void TearDown() override {
        // The form goes first, while the message handler and the driver it may use are still in
        // place; the handler holds this fixture's pointer and must not outlive it.
        m_pForm.reset();
        SetMessageDlgHandler(nullptr);
        glsUnloadDriver();
        std::error_code ec;
        std::filesystem::remove_all(m_sFolder, ec);
    }

    void WriteFile(const std::string& sName, const std::string& sText) { std::ofstream(m_sFolder + sName) << sText; }

    std::string ReadFile(const std::string& sName) const {
        std::ifstream file(m_sFolder + sName);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Puts a stand-in OpenGL driver where the module looks for one.
    void AddDriver(const std::string& sSubfolder) {
        std::string sFolder = m_sFolder + "drivers/" + sSubfolder;
        std::filesystem::create_directories(sFolder);
        // copy_file throws when the target exists, so each subfolder can be added only once per
        // test.
        std::filesystem::copy_file(std::string(GetTestDriverFolder()) + "/fake-gl.so", sFolder + "/libGL.so.1");
        std::string sList;
        // Lists the direct children of drivers, not sSubfolder itself: for "a/b" the entry is
        // drivers/a. The set keeps folders from earlier calls without doubles.
        for (const auto& entry : std::filesystem::directory_iterator(m_sFolder + "drivers")) {
            m_lDriverFolders.insert(entry.path().string());
        }
        for (const std::string& s : m_lDriverFolders) {
            sList += (sList.empty() ? "" : ":") + s;
        }
        glsSetDriverFolders(sList.c_str());
    }

    CFrmMain& Form() {
        if (!m_pForm) {
            m_pForm.reset(new CFrmMain(m_startup));
        }
        return *m_pForm;
    }

    std::string Setting(const char* pszSection, const char* pszKey) {
        // Opens the file anew on each call, so it sees what was last written; "(missing)" tells an
        // absent key from an empty value.
        return CIniFile(m_sFolder + "quorvel.ini").ReadString(pszSection, pszKey, "(missing)");
    }

    std::string m_sFolder;
    CConfigStartup m_startup;
    std::unique_ptr<CFrmMain> m_pForm;
    std::vector<std::string> m_lMessages;
    std::vector<EMessageDlgType> m_lTypes;
    std::vector<EModalResult> m_lAnswers;
    std::set<std::string> m_lDriverFolders;
};
