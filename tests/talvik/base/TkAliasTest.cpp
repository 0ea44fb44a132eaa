/*
 * Checks how path aliases such as hd0: are parsed, kept in a list, resolved to folders on disk and
 * exchanged with the settings file. The fixture makes a temporary folder the base folder before a
 * test body runs, so relative names and Talvik.ini land there. The first tests build aliases and
 * lists by hand; the later ones prepare Talvik.ini and let ReadAliases fill the list of a new
 * CTestTalvik. Expected paths mix separators, because the base folder is written with slashes and
 * the alias part with backslashes.
 */
#include <gtest/gtest.h>
#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestApp.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "base/TkAlias.h"

namespace {

class AliasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's unique name over the six X's, so this has to be a writable
        // array and not a pointer to a literal.
        char szTemplate[] = "/tmp/qvaliasXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sBase = szTemplate;
        SetBaseFolder(m_sBase.c_str());
    }
    void TearDown() override { (void)system(("rm -rf '" + m_sBase + "'").c_str()); }
    void MakeFolder(const std::string& sRelative) { std::filesystem::create_directory(m_sBase + "/" + sRelative); }
    void WriteIni(const std::string& sText) { std::ofstream(m_sBase + "/Talvik.ini") << sText; }
    std::string m_sBase;
};

// Folders come out with one separator at the end, whether or not the definition gave it. An empty
// piece between semicolons still counts as a folder: "x;;y" gives three, the middle one a bare
// backslash. "hd0:=" is invalid for want of a folder yet keeps its name, while a definition with
// no name or no ":=" leaves the name empty.
TEST_F(AliasTest, DefinitionsParseIntoNameAndFolders) {
    struct Case {
        const char* szDefinition;
        BOOL bValid;
        const char* szName;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"hd0:=c:\\games\\x;d:\\x", TRUE, "hd0:\\", {"c:\\games\\x\\", "d:\\x\\"}},
        {"cd1:=e:\\", TRUE, "cd1:\\", {"e:\\"}},
        {"path:=.\\", TRUE, "path:\\", {".\\"}},
        {"a:=x;;y", TRUE, "a:\\", {"x\\", "\\", "y\\"}},
        {"hd0:=", FALSE, "hd0:\\", {}},
        {":=c:\\x", FALSE, "", {}},
        {"nothing here", FALSE, "", {}},
        {"", FALSE, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szDefinition);
        CAlias alias(c.szDefinition);
        EXPECT_EQ(alias.m_bValid, c.bValid);
        EXPECT_STREQ(alias.m_sName, c.szName);
        std::vector<std::string> folders;
        // GetNext returns the entry at pos and moves pos on, so the loop ends when pos becomes
        // null after the last folder.
        POSITION pos = alias.m_lFolders.GetHeadPosition();
        while (pos != nullptr) folders.emplace_back(static_cast<LPCSTR>(alias.m_lFolders.GetNext(pos)));
        EXPECT_EQ(folders, c.folders);
    }
}

TEST_F(AliasTest, ListRefusesInvalidAliases) {
    CAliasList list;
    CAlias* pBad = new CAlias("bad");
    EXPECT_FALSE(list.Add(pBad));
    // A refused alias stays with the caller, so it is deleted here; the accepted one below is left
    // to the list.
    delete pBad;
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_TRUE(list.Add(new CAlias("hd0:=x")));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(AliasTest, FirstExistingFolderWinsAndTheLastIsTakenWithoutLooking) {
    MakeFolder("first");
    MakeFolder("second");
    // create_directory makes one level only, so "second" has to exist before this call.
    MakeFolder("second/override");
    std::string sDefinition = "hd0:=" + m_sBase + "/first\\;" + m_sBase + "/second\\;" + m_sBase + "/third\\";
    CAliasList list;
    ASSERT_TRUE(list.Add(new CAlias(sDefinition.c_str())));
    CString sOut;
    // "first" has no "override" inside, so the search moves on to "second", which does.
    ASSERT_TRUE(list.ResolveFileName("hd0:\\override\\", sOut));
    EXPECT_EQ(std::string(sOut), m_sBase + "/second\\override\\");
    // Neither "first" nor "second" holds the file, and "third" was never created. The last folder
    // is the answer all the same, so a true result does not mean that the file exists.
    ASSERT_TRUE(list.ResolveFileName("hd0:\\missing.txt", sOut));
    EXPECT_EQ(std::string(sOut), m_sBase + "/third\\missing.txt");
}

TEST_F(AliasTest, NamesMatchWithCaseAndUnmatchedPathsStayUnresolved) {
    CAliasList list;
    list.Add(new CAlias("hd0:=somewhere\\"));
    // The preset text shows that a failed lookup leaves the output as it was.
    CString sOut("unchanged");
    EXPECT_FALSE(list.ResolveFileName("HD0:\\x", sOut));
    EXPECT_STREQ(sOut, "unchanged");
    EXPECT_FALSE(list.ResolveFileName("c:\\x", sOut));
    // A leading dot resolves although no alias has that name; two dots, tried below, do not.
    ASSERT_TRUE(list.ResolveFileName(".\\save\\", sOut));
    // The base folder has no separator at its end: only the dot is cut.
    EXPECT_EQ(std::string(sOut), m_sBase + "\\save\\");
    EXPECT_FALSE(list.ResolveFileName("..\\up", sOut));
}

TEST_F(AliasTest, DotFolderIsTakenFromTheBaseFolder) {
    CAliasList list;
    list.Add(new CAlias("hd0:=.\\data\\"));
    CString sOut;
    ASSERT_TRUE(list.ResolveFileName("hd0:\\dialog.tlk", sOut));
    EXPECT_EQ(std::string(sOut), m_sBase + "\\data\\dialog.tlk");
}

// Numbering has to be unbroken: CD2: is absent, so CD3: is not read and two aliases remain. Names
// and folders are both lower-cased, and "C:\Game" also gains its closing separator.
TEST_F(AliasTest, IniAliasesAreReadLowerCasedUntilAGap) {
    WriteIni("[Alias]\nHD0:=C:\\Game\nCD1:=E:\\Disc1\nCD3:=E:\\Disc3\n");
    CTestTalvik app;
    app.ReadAliases();
    ASSERT_EQ(app.m_lAliases.GetCount(), 2);
    CAlias* pFirst = static_cast<CAlias*>(app.m_lAliases.GetHead());
    CAlias* pSecond = static_cast<CAlias*>(app.m_lAliases.GetTail());
    EXPECT_STREQ(pFirst->m_sName, "hd0:\\");
    EXPECT_STREQ(pFirst->m_lFolders.GetHead(), "c:\\game\\");
    EXPECT_STREQ(pSecond->m_sName, "cd1:\\");
}

// Without "HD0:" the data folder's own aliases are taken and written back,
// so a first run finds its files and the next run reads them from the file.
// Discs the file names are kept.
TEST_F(AliasTest, WithoutHd0TheDataFolderIsTakenAndWritten) {
    struct Case {
        const char* szWhat;
        const char* szIni;  // null: no settings file
        const char* szCd1;  // the disc folder that results
    };
    const Case aCases[] = {
        {"no settings file", nullptr, ".\\cd1\\"},
        {"an empty settings file", "", ".\\cd1\\"},
        {"no alias section", "[Program Options]\nFull Screen=0\n", ".\\cd1\\"},
        {"an empty HD0:", "[Alias]\nHD0:=\n", ".\\cd1\\"},
        {"a disc but no HD0:", "[Alias]\nCD1:=E:\\Disc1\n", "e:\\disc1\\"},
    };
    for (const Case& c : aCases) {
        // The previous case left a written settings file behind, which would otherwise stand in
        // for this case's own.
        std::filesystem::remove(m_sBase + "/Talvik.ini");
        if (c.szIni != nullptr) WriteIni(c.szIni);
        // The first run falls back to the data folder and writes it; the second, with a new app,
        // has to reach the same aliases from what was written.
        for (int nRun = 0; nRun < 2; nRun++) {
            CTestTalvik app;
            app.ReadAliases();
            ASSERT_EQ(app.m_lAliases.GetCount(), 2) << c.szWhat;
            CString sOut;
            ASSERT_TRUE(app.m_lAliases.ResolveFileName("hd0:\\dialog.tlk", sOut)) << c.szWhat;
            EXPECT_EQ(std::string(sOut), m_sBase + "\\dialog.tlk") << c.szWhat;
            CAlias* pDisc = static_cast<CAlias*>(app.m_lAliases.GetTail());
            EXPECT_STREQ(pDisc->m_sName, "cd1:\\") << c.szWhat;
            EXPECT_STREQ(pDisc->m_lFolders.GetHead(), c.szCd1) << c.szWhat;
        }
        char szValue[64];
        // The default is empty, so a key that was not written back fails the comparison instead of
        // passing by chance.
        GetPrivateProfileStringA("Alias", "HD0:", "", szValue, sizeof(szValue), "Talvik.ini");
        EXPECT_STREQ(szValue, ".\\") << c.szWhat;
    }
}

// A folder bearing the settings file's name can be neither read nor written as a file. The
// fallback aliases must still be set in memory, and the last check shows that the attempt to write
// did not replace the folder.
TEST_F(AliasTest, AnUnreadableSettingsFileStillGivesTheDataFolder) {
    MakeFolder("Talvik.ini");
    CTestTalvik app;
    app.ReadAliases();
    CString sOut;
    ASSERT_TRUE(app.m_lAliases.ResolveFileName("hd0:\\cache\\data", sOut));
    EXPECT_EQ(std::string(sOut), m_sBase + "\\cache\\data");
    ASSERT_TRUE(app.m_lAliases.ResolveFileName("cd1:\\data\\Disc1.duv", sOut));
    EXPECT_EQ(std::string(sOut), m_sBase + "\\cd1\\data\\Disc1.duv");
    EXPECT_TRUE(std::filesystem::is_directory(m_sBase + "/Talvik.ini"));
}

TEST_F(AliasTest, AliasesAreFixedOnceTheLoaderRuns) {
    WriteIni("[Alias]\nHD0:=C:\\Game\n");
    CTestTalvik app;
    // With this flag set, ReadAliases adds nothing, even though the file holds a valid HD0: entry.
    app.m_bLoaderStarted = TRUE;
    app.ReadAliases();
    EXPECT_EQ(app.m_lAliases.GetCount(), 0);
}

}  // namespace
