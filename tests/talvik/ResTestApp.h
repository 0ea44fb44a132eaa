// What the resource tests share: an application that knows every resource
// type and makes a plain resource object for each, as the game's does, and a
// fixture with a fresh base folder, a log file to read refusals from, and
// helpers that write data with the sample data builder's writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildContext.h"
#include "KeyFileWriter.h"
#include "TestApp.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "res/TkDimm.h"
#include "res/TkRes.h"
#include "res/TkResTypes.h"

class CResTestTalvik : public CTestTalvik {
public:
    CRes* CreateResObject(WORD /*nType*/) override { return new CRes(); }
    WORD GetResTypeFromExtension(const CString& sExtension) override {
        WORD nType = CResTypes::GetTypeFromExtension(sExtension, CResTypes::LAYER_GAME);
        return nType != 0 ? nType : CTalvik::GetResTypeFromExtension(sExtension);
    }
    BOOL GetResExtension(WORD nType, CString& sExtension) override {
        if (CResTypes::GetExtension(nType, CResTypes::LAYER_GAME, sExtension)) return TRUE;
        return CTalvik::GetResExtension(nType, sExtension);
    }
};

class ResFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qvresXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sBase = szTemplate;
        SetBaseFolder(m_sBase.c_str());
        PlatformSetLogFile((m_sBase + "/test.log").c_str());
    }
    void TearDown() override {
        PlatformSetLogFile(nullptr);
        (void)system(("rm -rf '" + m_sBase + "'").c_str());
    }

    std::string Path(const std::string& sRelative) const { return m_sBase + "/" + sRelative; }
    void WriteFile(const std::string& sRelative, const std::vector<uint8_t>& aBytes) {
        std::string sPath = Path(sRelative);
        (void)system(("mkdir -p \"$(dirname '" + sPath + "')\"").c_str());
        ASSERT_TRUE(WriteWholeFile(sPath, aBytes)) << sPath;
    }
    void WriteText(const std::string& sRelative, const std::string& sText) {
        WriteFile(sRelative, std::vector<uint8_t>(sText.begin(), sText.end()));
    }
    // A key file of one archive holding the resources given (by name and type).
    static std::vector<uint8_t> KeyOfOneArchive(const std::vector<std::pair<std::string, uint16_t>>& aNames) {
        std::vector<SKeyArchive> aArchives(1);
        aArchives[0].sName = "data\\Base.duv";
        aArchives[0].nSize = 1000;
        aArchives[0].nLocation = 1;
        std::vector<SKeyResource> aResources;
        for (size_t i = 0; i < aNames.size(); i++) {
            SKeyResource cResource;
            cResource.sName = aNames[i].first;
            cResource.nType = aNames[i].second;
            cResource.nLocator = static_cast<uint32_t>(i);
            aResources.push_back(cResource);
        }
        return CKeyFileWriter::Write(aArchives, aResources);
    }
    std::string ReadLog() const {
        std::ifstream cFile(Path("test.log"));
        std::stringstream cText;
        cText << cFile.rdbuf();
        return cText.str();
    }
    static std::vector<uint8_t> Pattern(size_t nSize, int nSeed) {
        std::vector<uint8_t> aBytes(nSize);
        for (size_t i = 0; i < nSize; i++)
            aBytes[i] = static_cast<uint8_t>((i * 31 + static_cast<size_t>(nSeed) * 7) & 0xFF);
        return aBytes;
    }

    std::string m_sBase;
};
