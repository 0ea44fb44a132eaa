/*
 * Checks the INI file calls by writing a settings file, calling the profile functions on it and
 * comparing the returned value, length, error code or the whole file text. The fixture makes a new
 * temporary folder for each test and sets it as the base folder, against which the relative file
 * names are resolved. WriteIni and ReadIni go to the file directly, past the code under test, so a
 * fault shared by its reader and writer cannot hide. Reading comes first, then the exact edits
 * that writing makes, then refusals, long values and concurrent writers.
 */
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinProfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The list tests count the characters of these section and key names, so a renamed, added or
// removed entry here also changes the lengths expected there.
const char* const PROFILE_SAMPLE =
    "; settings written by hand\n"
    "[Program Options]\n"
    "  Font Name =  \"Arial Bold\"  \n"
    "Maximum Frame Rate=45\n"
    "Negative=-5\n"
    "Word=abc\n"
    "Leading=12abc\n"
    "Plus=+7\n"
    "Empty=\n"
    "Single='x y'\n"
    "Mismatch=\"abc'\n"
    "\n"
    "[Movies]\n"
    "INTRO=1\n"
    " logo = 2\n"
    "; not a key\n";

// A fresh base folder with the game's settings file name in it.
class CWinProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qv_profile_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sRoot = szTemplate;
        SetBaseFolder(m_sRoot.c_str());
    }
    void TearDown() override { std::filesystem::remove_all(m_sRoot); }

    void WriteIni(const std::string& sContent) const {
        std::ofstream file(m_sRoot + "/Quorvel.ini", std::ios::binary);
        file << sContent;
    }
    // A file that cannot be opened gives an empty string, so a missing file and an empty one look
    // the same here.
    std::string ReadIni() const {
        std::ifstream file(m_sRoot + "/Quorvel.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::string Get(const char* pSection, const char* pKey, const char* pDefault = "") const {
        std::vector<char> buffer(1 << 18);
        // The string is built from the returned length and not up to the first zero, so a wrong
        // count shows up as a wrong value. The buffer of 262144 bytes leaves room for the
        // 70000-character value used further down.
        DWORD nLength =
            GetPrivateProfileStringA(pSection, pKey, pDefault, buffer.data(), static_cast<DWORD>(buffer.size()), INI);
        return std::string(buffer.data(), nLength);
    }

    static constexpr const char* INI = ".\\Quorvel.ini";
    std::string m_sRoot;
};

TEST_F(CWinProfileTest, StringsIgnoreCaseBlanksAndMatchingQuotes) {
    WriteIni(PROFILE_SAMPLE);
    struct Case {
        const char* pSection;
        const char* pKey;
        const char* pDefault;
        const char* pExpected;
    };
    // A key that is present but empty gives "" and not the default. Quotes go only as a matching
    // pair, so "abc' keeps both marks. A default loses its trailing blanks but keeps its leading
    // ones, and a null default counts as empty.
    const Case aCases[] = {
        {"program options", "FONT NAME", "", "Arial Bold"},
        {"Program Options", "Single", "", "x y"},
        {"Program Options", "Mismatch", "", "\"abc'"},
        {"Program Options", "Empty", "def", ""},
        {"Movies", "LOGO", "", "2"},
        {"Movies", "Missing", "def  ", "def"},
        {"No Section", "INTRO", "  padded  ", "  padded"},
        {"Movies", "; not a key", "none", "none"},
        {"Movies", "Missing", nullptr, ""},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(Get(c.pSection, c.pKey, c.pDefault), c.pExpected) << c.pSection << "/" << c.pKey;
    }
    // The file name is resolved like any path.
    char szValue[16];
    EXPECT_EQ(GetPrivateProfileStringA("MOVIES", "intro", "", szValue, sizeof(szValue), "QUORVEL.INI"), 1u);
    EXPECT_STREQ(szValue, "1");
    // With no such file the default is copied, and its length of 4 is returned.
    EXPECT_EQ(GetPrivateProfileStringA("Movies", "intro", "dflt", szValue, sizeof(szValue), "absent.ini"), 4u);
    EXPECT_STREQ(szValue, "dflt");
}

// A reader of many keys reads the file once and looks each key up in what it
// read: it must find what a lookup of its own finds, the first section and
// the first key of a name in any case, or nothing where the default applies.
TEST_F(CWinProfileTest, AWholeFileReadFindsWhatEachLookupFinds) {
    WriteIni(std::string(PROFILE_SAMPLE) +
             "[movies]\n"
             "INTRO=9\n"
             "Later=3\n"
             "[Twice]\n"
             "Key=first\n"
             "KEY=second\n");
    // The added [movies] section repeats a name in another case. INTRO is 1 in the first section
    // and 9 in the second, and Later stands only in the second, so both show whether a lookup goes
    // on past the first match.
    const std::vector<CProfileSection> lSections = ReadProfileSections(INI);
    const char* const aCases[][2] = {
        {"program options", "FONT NAME"},
        {"Program Options", "Single"},
        {"Program Options", "Empty"},
        {"  Movies ", " logo "},
        {"MOVIES", "intro"},
        {"Movies", "Later"},
        {"Twice", "key"},
        {"Movies", "; not a key"},
        {"No Section", "INTRO"},
        {"Movies", "Missing"},
    };
    for (const auto& c : aCases) {
        const std::string* pValue = FindProfileValue(lSections, c[0], c[1]);
        // A null result is turned into the same text that Get receives as its default. Both sides
        // then agree on "not found", while a key with an empty value stays distinct from it.
        EXPECT_EQ(pValue != nullptr ? *pValue : std::string("<default>"), Get(c[0], c[1], "<default>"))
            << c[0] << "/" << c[1];
    }
    EXPECT_EQ(FindProfileValue(lSections, nullptr, "INTRO"), nullptr);
    EXPECT_EQ(FindProfileValue(lSections, "Movies", nullptr), nullptr);
}

TEST_F(CWinProfileTest, IntegersReadTheLeadingDecimalNumber) {
    WriteIni(PROFILE_SAMPLE);
    struct Case {
        const char* pKey;
        INT nDefault;
        UINT nExpected;
    };
    // The result is unsigned, so -5 comes back as 2^32 - 5 = 0xFFFFFFFB. Text without a leading
    // number gives 0, since the key does exist, whereas an empty value gives the default just as a
    // missing key does.
    const Case aCases[] = {
        {"Maximum Frame Rate", 30, 45},
        {"Negative", 30, 0xFFFFFFFBu},
        {"Word", 30, 0},
        {"Leading", 30, 12},
        {"Plus", 30, 7},
        {"Empty", 30, 30},
        {"Missing", 30, 30},
        {"Missing", -1, 0xFFFFFFFFu},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(GetPrivateProfileIntA("Program Options", c.pKey, c.nDefault, INI), c.nExpected) << c.pKey;
    }
    EXPECT_EQ(GetPrivateProfileIntA("Program Options", "Maximum Frame Rate", 30, "absent.ini"), 30u);
}

TEST_F(CWinProfileTest, CutValuesAndListsReturnTheClassicCounts) {
    WriteIni(PROFILE_SAMPLE);
    char szBuffer[64];

    // The buffer is filled with '#' before the calls so that a terminator that was not written
    // cannot pass for one. A size of 5 leaves room for 4 characters and the zero; 11 is the exact
    // fit for the 10 of "Arial Bold".
    memset(szBuffer, '#', sizeof(szBuffer));
    EXPECT_EQ(GetPrivateProfileStringA("Program Options", "Font Name", "", szBuffer, 5, INI), 4u);
    EXPECT_STREQ(szBuffer, "Aria");
    EXPECT_EQ(GetPrivateProfileStringA("Program Options", "Font Name", "", szBuffer, 11, INI), 10u);
    EXPECT_STREQ(szBuffer, "Arial Bold");
    EXPECT_EQ(GetPrivateProfileStringA("Program Options", "Font Name", "", szBuffer, 0, INI), 0u);

    // Keys of a section: zero-separated, a second zero at the end.
    memset(szBuffer, '#', sizeof(szBuffer));
    // The count takes in the zero after each name but not the closing one: "INTRO" 5 + 1 and
    // "logo" 4 + 1 make 11. The comparison covers 12 bytes to include that last zero.
    EXPECT_EQ(GetPrivateProfileStringA("movies", nullptr, "", szBuffer, sizeof(szBuffer), INI), 11u);
    EXPECT_EQ(std::string(szBuffer, 12), std::string("INTRO\0logo\0\0", 12));
    memset(szBuffer, '#', sizeof(szBuffer));
    // A list that is cut returns the size less 2, as both closing zeros must still fit: 9 - 2 = 7,
    // which is "INTRO", its zero and "l".
    EXPECT_EQ(GetPrivateProfileStringA("movies", nullptr, "", szBuffer, 9, INI), 7u);
    EXPECT_EQ(std::string(szBuffer, 9), std::string("INTRO\0l\0\0", 9));

    // Section names.
    memset(szBuffer, '#', sizeof(szBuffer));
    EXPECT_EQ(GetPrivateProfileSectionNamesA(szBuffer, sizeof(szBuffer), INI), 23u);
    EXPECT_EQ(std::string(szBuffer, 24), std::string("Program Options\0Movies\0\0", 24));
    memset(szBuffer, '#', sizeof(szBuffer));
    // A null section asks for the section names, as the call above does. Cut to 10 bytes, it
    // returns 8.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", szBuffer, 10, INI), 8u);
    EXPECT_EQ(std::string(szBuffer, 10), std::string("Program \0\0", 10));

    // A missing section is an empty list that still ends with two zeros.
    memset(szBuffer, '#', sizeof(szBuffer));
    EXPECT_EQ(GetPrivateProfileStringA("None", nullptr, "", szBuffer, sizeof(szBuffer), INI), 0u);
    EXPECT_EQ(std::string(szBuffer, 2), std::string("\0\0", 2));

    // A whole section as key=value lines, comments left out.
    memset(szBuffer, '#', sizeof(szBuffer));
    // The blanks around '=' in " logo = 2" are dropped, which gives 8 + 7 = 15 with one zero for
    // each line.
    EXPECT_EQ(GetPrivateProfileSectionA("MOVIES", szBuffer, sizeof(szBuffer), INI), 15u);
    EXPECT_EQ(std::string(szBuffer, 16), std::string("INTRO=1\0logo=2\0\0", 16));
}

TEST_F(CWinProfileTest, WritingChangesOnlyTheLinesItMust) {
    WriteIni(
        "; header comment\n"
        "[Program Options]\n"
        "Full Screen=1\n"
        "; keep me\n"
        "Resolution = 800\n"
        "\n"
        "[Movies]\n"
        "INTRO=1\n");
    // A changed line keeps the key's spelling from the file but loses the blanks around '='. A new
    // key goes after the section's last line of content, ahead of the blank line, and a new
    // section is set off by a blank line.
    EXPECT_TRUE(WritePrivateProfileStringA("program options", "RESOLUTION", "1024", INI));
    EXPECT_TRUE(WritePrivateProfileStringA("Program Options", "Gamma", "5", INI));
    EXPECT_TRUE(WritePrivateProfileStringA("Multiplayer", "Name", "Tor", INI));
    EXPECT_EQ(ReadIni(),
              "; header comment\n"
              "[Program Options]\n"
              "Full Screen=1\n"
              "; keep me\n"
              "Resolution=1024\n"
              "Gamma=5\n"
              "\n"
              "[Movies]\n"
              "INTRO=1\n"
              "\n"
              "[Multiplayer]\n"
              "Name=Tor\n");

    // A null value deletes the key's line, and a null key deletes the section together with its
    // trailing blank line. Deleting from [Movies] once it is gone still succeeds, as there is
    // nothing left to do.
    EXPECT_TRUE(WritePrivateProfileStringA("Program Options", "full screen", nullptr, INI));
    EXPECT_TRUE(WritePrivateProfileStringA("MOVIES", nullptr, nullptr, INI));
    EXPECT_TRUE(WritePrivateProfileStringA("Movies", "absent", nullptr, INI));
    EXPECT_EQ(ReadIni(),
              "; header comment\n"
              "[Program Options]\n"
              "; keep me\n"
              "Resolution=1024\n"
              "Gamma=5\n"
              "\n"
              "[Multiplayer]\n"
              "Name=Tor\n");
    EXPECT_EQ(GetPrivateProfileIntA("Program Options", "Full Screen", 7, INI), 7u);
}

TEST_F(CWinProfileTest, WritingKeepsCarriageReturnLineEnds) {
    // The last line has no line end. It must get one before y=3 is added, or the two would run
    // together as "x=2y=3".
    WriteIni("[A]\r\nk=1\r\n\r\n[B]\r\nx=2");
    EXPECT_TRUE(WritePrivateProfileStringA("B", "y", "3", INI));
    EXPECT_TRUE(WritePrivateProfileStringA("A", "k2", "4", INI));
    EXPECT_EQ(ReadIni(), "[A]\r\nk=1\r\nk2=4\r\n\r\n[B]\r\nx=2\r\ny=3\r\n");
}

TEST_F(CWinProfileTest, WritingToAMissingFileCreatesIt) {
    EXPECT_TRUE(WritePrivateProfileStringA("Game Options", "Difficulty", "3", ".\\quorvel.INI"));
    // ReadIni asks for "Quorvel.ini" in exactly that case and so finds nothing, while the profile
    // call below finds the file in spite of the different case.
    EXPECT_EQ(ReadIni(), "");  // created under the name as written
    std::ifstream file(m_sRoot + "/quorvel.INI");
    std::string sContent((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(sContent, "[Game Options]\nDifficulty=3\n");
    EXPECT_EQ(GetPrivateProfileIntA("game options", "difficulty", 0, "Quorvel.ini"), 3u);

    // A folder that does not exist cannot hold the file.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "V", "absent\\x.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(CWinProfileTest, WholeSectionsAreReplacedAndRead) {
    WriteIni("[Keys]\nold=1\n; gone with the section body\n\n[Other]\nz=9\n");
    // Entries are separated by zeros and the list ends at an empty one; the literal's own
    // terminator supplies that second zero. The old body goes, comment included, but the header's
    // spelling and the blank line before [Other] stay. Entries are stored as given, so "b = two"
    // keeps its blanks.
    EXPECT_TRUE(WritePrivateProfileSectionA("KEYS", "a=1\0b = two\0", INI));
    EXPECT_TRUE(WritePrivateProfileSectionA("New", "c=3\0", INI));
    EXPECT_EQ(ReadIni(), "[Keys]\na=1\nb = two\n\n[Other]\nz=9\n\n[New]\nc=3\n");
    EXPECT_EQ(Get("keys", "B"), "two");
    EXPECT_TRUE(WritePrivateProfileSectionA("Keys", nullptr, INI));
    EXPECT_EQ(ReadIni(), "[Other]\nz=9\n\n[New]\nc=3\n");
}

TEST_F(CWinProfileTest, WritesThatWouldForgeLinesAreRefused) {
    WriteIni("[Multiplayer]\nName=Tor\n");
    struct Case {
        const char* pSection;
        const char* pKey;
        const char* pValue;
    };
    // Each case would be read back as something else: a line break starts a new line, ']' ends the
    // section name early, and a key "Name=x" with value "y" would become Name with the value
    // "x=y".
    const Case aCases[] = {
        {"Multiplayer", "Name", "Evil\n[Program Options]\nFull Screen=0"},
        {"Multiplayer", "Na\rme", "x"},
        {"Multi]player", "Name", "x"},
        {"Multiplayer", "Name=x", "y"},
    };
    for (const Case& c : aCases) {
        EXPECT_FALSE(WritePrivateProfileStringA(c.pSection, c.pKey, c.pValue, INI)) << c.pKey;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(WritePrivateProfileSectionA("Multiplayer", "a=1\nb=2\0", INI));
    EXPECT_EQ(ReadIni(), "[Multiplayer]\nName=Tor\n");
}

TEST_F(CWinProfileTest, ReadOnlyFileIsNotRewritten) {
    WriteIni("[A]\nk=1\n");
    ASSERT_TRUE(SetFileAttributesA(INI, FILE_ATTRIBUTE_READONLY));
    // On POSIX, replacing a file by a rename needs rights on the folder and not on the file, so
    // the attribute has to be honoured by the write call itself.
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", INI));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadIni(), "[A]\nk=1\n");
}

// A settings file that is a folder is read key by key, every frame for some
// keys: it is refused with one log line, not one a key.
TEST_F(CWinProfileTest, AFolderInPlaceOfTheFileIsRefusedWithOneLogLine) {
    std::filesystem::create_directory(m_sRoot + "/Quorvel.ini");
    PlatformSetLogFile((m_sRoot + "/test.log").c_str());
    // These are 60 refused calls. Get passes ".\\Quorvel.ini" and the others "Quorvel.ini", so
    // both spellings have to count as one file for the single log line.
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(GetPrivateProfileIntA("Program Options", "Maximum Frame Rate", 30, "Quorvel.ini"), 30u);
        EXPECT_EQ(Get("Program Options", "Font Name", "none"), "none");
        EXPECT_FALSE(WritePrivateProfileStringA("Program Options", "Font Name", "x", "Quorvel.ini"));
    }
    // Logging to the file ends before it is read and before TearDown removes its folder.
    PlatformSetLogFile(nullptr);
    std::ifstream file(m_sRoot + "/test.log");
    std::string sLog((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t nLines = 0;
    for (char c : sLog) nLines += c == '\n' ? 1 : 0;
    EXPECT_EQ(nLines, 1u) << sLog;
    EXPECT_NE(sLog.find("Quorvel.ini"), std::string::npos) << sLog;
}

TEST_F(CWinProfileTest, LongValuesSurviveARoundTrip) {
    // 70000 is more than 16 bits can count. The differing first and last characters show a value
    // that was cut or shifted.
    std::string sLong(70000, 'v');
    sLong[0] = 'a';
    sLong.back() = 'z';
    ASSERT_TRUE(WritePrivateProfileStringA("Big", "Value", sLong.c_str(), INI));
    EXPECT_EQ(Get("Big", "Value"), sLong);
    std::string sLongKey(70000, 'k');
    ASSERT_TRUE(WritePrivateProfileStringA("Big", sLongKey.c_str(), "1", INI));
    EXPECT_EQ(GetPrivateProfileIntA("big", sLongKey.c_str(), 0, INI), 1u);
}

TEST_F(CWinProfileTest, ConcurrentWritersLoseNoKey) {
    const int nThreads = 8;
    const int nKeys = 40;
    std::vector<std::thread> lThreads;
    for (int t = 0; t < nThreads; ++t) {
        // With t % 3 the eight threads share three sections; threads 0, 3 and 6 all write to
        // "Thread 0". Each key carries its thread's number, so no two threads write the same one,
        // and a missing key means that one writer overwrote another's change.
        lThreads.emplace_back([t]() {
            for (int k = 0; k < nKeys; ++k) {
                std::string sSection = "Thread " + std::to_string(t % 3);
                std::string sKey = "T" + std::to_string(t) + "K" + std::to_string(k);
                std::string sValue = std::to_string(t * 1000 + k);
                WritePrivateProfileStringA(sSection.c_str(), sKey.c_str(), sValue.c_str(), INI);
            }
        });
    }
    for (std::thread& thread : lThreads) {
        thread.join();
    }
    for (int t = 0; t < nThreads; ++t) {
        for (int k = 0; k < nKeys; ++k) {
            std::string sSection = "Thread " + std::to_string(t % 3);
            std::string sKey = "T" + std::to_string(t) + "K" + std::to_string(k);
            // A lost key would give the default -1, which is 0xFFFFFFFF as a UINT and no written
            // value, as those end at 7039. This also stands in for the results of the writes,
            // which the threads do not look at.
            EXPECT_EQ(GetPrivateProfileIntA(sSection.c_str(), sKey.c_str(), -1, INI), static_cast<UINT>(t * 1000 + k))
                << sKey;
        }
    }
    // Only the settings file is left: no temporary file survives a write.
    size_t nEntries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_sRoot)) {
        EXPECT_EQ(entry.path().filename(), "Quorvel.ini");
        ++nEntries;
    }
    EXPECT_EQ(nEntries, 1u);
}

}  // namespace
