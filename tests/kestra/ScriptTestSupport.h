// Helpers of the script-language tests: identifier lists written into a
// folder of their own, and a scripted object whose status triggers answer
// what the test says and record the order in which they were asked.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "objects/GameAIBase.h"
#include "script/AIIdList.h"
#include "script/AITrigger.h"

// A temporary folder of NAME.IDS files that identifier lists are read from.
class CIdListFolder {
public:
    CIdListFolder() {
        std::string sTemplate = (std::filesystem::temp_directory_path() / "qv-ids-XXXXXX").string();
        std::vector<char> aName(sTemplate.begin(), sTemplate.end());
        aName.push_back('\0');
        if (mkdtemp(aName.data()) != nullptr) {
            m_sFolder = aName.data();
        }
        CAIIdList::SetSourceFolder(m_sFolder.c_str());
    }
    ~CIdListFolder() {
        CAIIdList::SetSourceFolder(CString());
        std::error_code ec;
        std::filesystem::remove_all(m_sFolder, ec);
    }

    // Writes NAME.IDS with a header line and then the lines given.
    void Write(const std::string& sName, const std::string& sLines) const {
        std::ofstream cOut(m_sFolder + "/" + sName + ".IDS", std::ios::binary);
        cOut << "IDS V1.0\n" << sLines;
    }
    const std::string& GetFolder() const { return m_sFolder; }

private:
    std::string m_sFolder;
};

// Lists are read from the project's own data folder.
inline void UseProjectIdLists() { CAIIdList::SetSourceFolder(QV_SOURCE_DIR "/data/ids"); }

class CTestScripted : public CGameAIBase {
public:
    LONG EvaluateStatusTrigger(const CAITrigger& cTrigger) override {
        m_aAsked.push_back(cTrigger.m_nId);
        auto it = m_mAnswers.find(cTrigger.m_nId);
        return it == m_mAnswers.end() ? 0 : it->second;
    }

    std::map<SHORT, LONG> m_mAnswers;
    std::vector<SHORT> m_aAsked;
};
