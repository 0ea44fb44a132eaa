// The sample data builder's output read by the game's readers: what the
// builder writes from data/ is found through the key file and the override
// folder; what it cannot write it reports.
#include "ResTestApp.h"

#include "Builder.h"

namespace {

// The game's file names: its settings file gives the folder aliases.
class CSampleTalvik : public CResTestTalvik {
public:
    // Has to name the same file the builder writes into the base folder, or the folder aliases
    // such as hd0: would not be found.
    const char* GetIniFileName() override { return ".\\Quorvel.ini"; }
    const char* GetKeyFileName() override { return ".\\Talvik.key"; }
};

// Runs the builder on small sources made by the test itself: the manifest goes to src and the
// output to out, both inside the test's base folder.
class SampleDataTest : public ResFolderTest {
protected:
    void WriteManifest(const std::string& sJson) { WriteText("src/manifest.json", sJson); }
    bool BuildFrom(const std::string& sSource) {
        return CBuilder::Build(std::filesystem::path(Path(sSource)), std::filesystem::path(Path("out")));
    }
};

TEST_F(SampleDataTest, TheSampleDataIsFoundThroughItsKeyFileAndOverrideFolder) {
    // The output goes straight into the base folder, where the application then looks for its
    // files. The build must come before InitKeyTable, which reads the key file it produces.
    ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
    CSampleTalvik app;
    app.InitKeyTable();
    CDimm& dimm = app.cDimm;
    ASSERT_TRUE(dimm.m_cKeyTable.m_bInitialized);
    // The top 12 bits of a resource id tell where the resource lives. For one in an archive they
    // are the archive's index, hence the shift by 20 and the comparison with m_nArchives.
    DWORD nArchiveOf = dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_2DA) >> 20;
    EXPECT_LT(nArchiveOf, dimm.m_nArchives);
    CString sArchive;
    ASSERT_TRUE(dimm.m_cKeyTable.GetArchiveName(nArchiveOf, sArchive));
    std::vector<uint8_t> aArchive;
    ASSERT_TRUE(ReadWholeFile(Path("data/Base.duv"), aArchive));
    // The key table keeps the name with a backslash, as the manifest style has it, while the test
    // opens the same file with a forward slash.
    EXPECT_STREQ(sArchive, "data\\Base.duv");
    // The size recorded in the key must be the exact byte count of the archive on disk, so the
    // archive has to be complete before its key entry is made.
    EXPECT_EQ(dimm.m_cKeyTable.GetArchiveFileSize(nArchiveOf), aArchive.size());
    EXPECT_EQ(dimm.m_cKeyTable.GetArchiveLocation(nArchiveOf) & 1, 1);
    EXPECT_NE(dimm.GetResID(CResRef("SAMPLE"), CRES_TYPE_IDS), CRES_ID_NONE);

    // The override folder, reached through the alias of the settings file.
    ASSERT_TRUE(dimm.AddToDirectoryList("hd0:\\override\\", TRUE));
    // The archive cache's folder joined the search folders with the key file.
    DWORD nOverride = static_cast<DWORD>(dimm.GetDirectoryIndex("hd0:\\override\\"));
    // Resources in a search folder carry the folder's index with its 12 bits inverted. Folder 1
    // gives 0x00100000 ^ 0xFFF00000 = 0xFFE00000, so folder ids count down from the top while
    // archive ids count up from 0.
    EXPECT_EQ(dimm.GetResID(CResRef("GREETING"), CRES_TYPE_2DA), (nOverride << 20) ^ 0xFFF00000u);
    CRes* pGreeting = dimm.GetResObject(CResRef("GREETING"), CRES_TYPE_2DA, TRUE);
    ASSERT_NE(pGreeting, nullptr);
    BYTE* pData = pGreeting->Demand();
    ASSERT_NE(pData, nullptr);
    // The length is passed explicitly because the resource bytes need not end in a zero.
    std::string sText(reinterpret_cast<char*>(pData), pGreeting->GetResSizeActual());
    EXPECT_NE(sText.find("override"), std::string::npos) << sText;
    // Release answers Demand and ReleaseResObject answers GetResObject, so they are undone in the
    // reverse order.
    pGreeting->Release();
    dimm.ReleaseResObject(pGreeting);
}

TEST_F(SampleDataTest, ASecondBuildKeepsTheSettingsTheGameWroteBack) {
    ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
    // Stands in for the game saving an option between two builds. The comparison below is of the
    // whole file, so the second build may neither replace it nor add lines to it.
    WriteText("Quorvel.ini", "[Program Options]\nFull Screen=1\n");
    ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
    std::vector<uint8_t> aIni;
    ASSERT_TRUE(ReadWholeFile(Path("Quorvel.ini"), aIni));
    EXPECT_EQ(std::string(aIni.begin(), aIni.end()), "[Program Options]\nFull Screen=1\n");
}

TEST_F(SampleDataTest, TheBuilderRefusesSourcesItCannotWriteAndSaysWhy) {
    struct Case {
        const char* szWhat;
        std::string sManifest;
        // Files to create under src before the build. They are needed where the source must exist,
        // so that the refusal comes from its name and not from its absence.
        std::vector<std::string> aFiles;
    };
    // These are raw strings, so the double backslash reaches the JSON parser, which turns it into
    // one: the target is data\A.duv.
    const Case cases[] = {
        {"not JSON", "{ outputs: ", {}},
        {"no outputs", "{}", {}},
        {"unknown kind", R"({"outputs": [{"kind": "mystery"}]})", {}},
        {"key before any archive", R"({"outputs": [{"kind": "key", "target": "Talvik.key"}]})", {}},
        {"missing archive source",
         R"({"outputs": [{"kind": "archive", "target": "data\\A.duv", "resources": [{"source": "none/X.2DA"}]}]})",
         {}},
        {"resource name too long",
         R"({"outputs": [{"kind": "archive", "target": "data\\A.duv", "resources": [{"source": "b/LONGERNAME.2DA"}]}]})",
         {"b/LONGERNAME.2DA"}},
        {"unknown location",
         R"({"outputs": [{"kind": "archive", "target": "data\\A.duv", "location": ["cd9"], "resources": []}]})",
         {}},
        {"override file of no type",
         R"({"outputs": [{"kind": "folder", "source": "o", "target": "override"}]})",
         {"o/NOTES.TXT"}},
        {"missing folder", R"({"outputs": [{"kind": "folder", "source": "nowhere", "target": "override"}]})", {}},
    };
    for (const Case& c : cases) {
        // The source folder is wiped for each case, so a file left by an earlier one, such as
        // b/LONGERNAME.2DA, cannot change the outcome of the next.
        SCOPED_TRACE(c.szWhat);
        (void)system(("rm -rf '" + Path("src") + "'").c_str());
        WriteManifest(c.sManifest);
        for (const std::string& sFile : c.aFiles) WriteText("src/" + sFile, "2DA V1.0\n");
        EXPECT_FALSE(BuildFrom("src"));
    }
}

}  // namespace
