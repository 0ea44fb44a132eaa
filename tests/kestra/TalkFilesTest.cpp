// The string tables the application opens, and the texts it takes from them.
#include "KestraAppFixture.h"
#include "movies/MovieSubtitles.h"
#include "res/types/Tk2DArray.h"

namespace {

using TalkFilesTest = KestraAppTest;

// With one talk file on disk the female variant number is set equal to the male one, so a lookup
// for either sex goes to the same open file.
TEST_F(TalkFilesTest, WithoutTheFemaleFileTheMaleOneStandsInForIt) {
    EXPECT_EQ(m_pApp->m_bNoFemaleTlk, 1);
    EXPECT_EQ(g_nTlkVariantFemale, g_nTlkVariantMale);
    CString sText;
    m_pApp->GetQuitMessageText(sText);
    EXPECT_STREQ(static_cast<LPCSTR>(sText), "Do you want to quit?");
    CString s1, s2, s3;
    m_pApp->GetDiscPromptTexts(s1, s2, s3);
    EXPECT_STREQ(static_cast<LPCSTR>(s1), "Insert disc");
    EXPECT_STREQ(static_cast<LPCSTR>(s3), "or Escape");
    // An index past the end yields an empty string rather than an error, which the subtitle test
    // below relies on for its third row.
    EXPECT_STREQ(static_cast<LPCSTR>(FetchString(999999)), "");  // past the file: no text
}

TEST_F(TalkFilesTest, SubtitlesTakeTheirTextsFromTheStringTable) {
    C2DArray cTable;
    // After the default value and the column names, rows R, G and B carry the colour; each
    // numbered row is a start frame and a string index, so "1 10 1001" shows text 1001 from frame
    // 10.
    cTable.ParseText("2DA V1.0\n0\nA B\nR 255\nG 255\nB 255\n1 10 1001\n2 40 1002\n3 90 999999\n");
    DWORD rgbColor = 0;
    CMovieSubtitle* pList = BuildMovieSubtitles(cTable, CResRef("INTRO"), rgbColor);
    ASSERT_NE(pList, nullptr);
    EXPECT_STREQ(static_cast<LPCSTR>(pList[0].m_sText), "Hello there");
    EXPECT_STREQ(static_cast<LPCSTR>(pList[1].m_sText), "Farewell");
    // A text the table does not hold no longer stops the program: no subtitle.
    EXPECT_EQ(pList[2].m_nStartFrame, 90);
    // The row keeps its place and start frame 90 with an empty text, so later entries do not
    // shift.
    EXPECT_TRUE(pList[2].m_sText.IsEmpty());
    // An entry with start frame 0 ends the list; the caller owns the array and frees it with
    // delete[].
    EXPECT_EQ(pList[3].m_nStartFrame, 0);
    delete[] pList;
}

class BothTalkFilesTest : public KestraAppTest {
protected:
    void WriteTalkFiles() override {
        // The base files come first, so the male table exists beside the female one.
        KestraAppTest::WriteTalkFiles();
        WriteFile("dialogf.tlk", TalkFile({{1, "Une"}}));
    }
};

TEST_F(BothTalkFilesTest, TheFemaleFileKeepsItsOwnVariant) {
    EXPECT_EQ(m_pApp->m_bNoFemaleTlk, 0);
    EXPECT_EQ(g_nTlkVariantFemale, 1);
    // The second argument is the variant: 1 is the female file, 0 the male, both open at once.
    EXPECT_TRUE(m_pApp->m_cTlkTable.IsFileOpen(0, 1));
    EXPECT_TRUE(m_pApp->m_cTlkTable.IsFileOpen(0, 0));
}

// A first run without a settings file finds the data beside it.
class NoSettingsFileTest : public KestraAppTest {
protected:
    void SetUp() override {
        // Calls the folder fixture's SetUp, not KestraAppTest's, and writes no settings file
        // before Init.
        KestraFolderTest::SetUp();
        WriteFile("Talvik.key", MinimalKeyFile());
        WriteTalkFiles();
        // These are globals, and a run without a female file leaves both equal, so they are put
        // back to distinct values before Init.
        g_nTlkVariantMale = 0;
        g_nTlkVariantFemale = 1;
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
    }
};

TEST_F(NoSettingsFileTest, TheTalkFileIsFoundThroughTheDefaultAliases) {
    EXPECT_TRUE(m_pApp->m_cTlkTable.IsFileOpen(0, 0));
    EXPECT_STREQ(static_cast<LPCSTR>(FetchString(1)), "One");
    // The test wrote no Quorvel.ini, so the [Alias] section found here was put there by the
    // program.
    EXPECT_NE(ReadFile("Quorvel.ini").find("[Alias]"), std::string::npos) << ReadFile("Quorvel.ini");
}

using TalkFilesDeathTest = KestraFolderTest;

TEST_F(TalkFilesDeathTest, WithoutAnyTalkFileTheProgramStops) {
    WriteFile("Talvik.key", KestraAppTest::MinimalKeyFile());
    WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n");
    // The statement runs in a child process, so the exit with code 3 does not end the test run;
    // the text is matched against its stderr.
    EXPECT_EXIT(
        {
            CKestraTalvik app;
            app.Init(nullptr);
        },
        ::testing::ExitedWithCode(3), "No tlk file");
}

// Before, a settings file without aliases left "hd0:" unresolved, and the
// missing talk file went unnoticed.
TEST_F(TalkFilesDeathTest, WithoutASettingsFileAMissingTalkFileStillStopsTheProgram) {
    WriteFile("Talvik.key", KestraAppTest::MinimalKeyFile());
    EXPECT_EXIT(
        {
            CKestraTalvik app;
            app.Init(nullptr);
        },
        ::testing::ExitedWithCode(3), "dialog.tlk cannot be opened(.|\n)*No tlk file");
}

TEST_F(TalkFilesDeathTest, AFemaleFileWithoutTheMaleOneStopsTheProgram) {
    WriteFile("Talvik.key", KestraAppTest::MinimalKeyFile());
    WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n");
    // The female file alone does not count as a talk file missing altogether: the stop has its own
    // message.
    WriteFile("dialogf.tlk", KestraAppTest::TalkFile({{1, "Une"}}));
    EXPECT_EXIT(
        {
            CKestraTalvik app;
            app.Init(nullptr);
        },
        ::testing::ExitedWithCode(3), "Could not open male tlk file");
}

}  // namespace
