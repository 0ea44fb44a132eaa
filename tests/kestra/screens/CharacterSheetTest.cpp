// The character sheet as text: its lines and wrapping, the sample fighter's
// whole sheet against its golden file, the values that print specially,
// the inventory with and without descriptions, and the sheet of members
// whose names and bytes come from outside (every name byte, values outside
// the tables), which stay inside the save folder.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "screens/CharacterScreenFixture.h"
#include "WinProfile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "screens/CharacterSheet.h"
#include "screens/VntScreenCharacter.h"
#include "screens/VntScreenWorld.h"

namespace {

// The order matters: SetUp selects index 0, so the tests that edit Sprite(0) see their changes in
// the sheet, and the golden file compared is QRFIGHT.txt. The last test switches to index 1.
const char* const PARTY[] = {"QRFIGHT", "QRTHIEF", "QRRANGR"};

// Reads a stored sheet as raw bytes, so line ends and bytes above 127 compare exactly. A file that
// can't be opened gives an empty string, which then fails the comparison with a written sheet.
std::string Golden(const char* szName) {
    std::ifstream in(std::filesystem::path(QV_SOURCE_DIR) / "tests" / "kestra" / "screens" / "golden" / szName,
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixture for tests that need a live party. A test changes the selected member's sprite, calls
// Write to produce the sheet and read it back from disk, then looks for whole lines built by the
// same formatter the sheet uses.
class CharacterSheetTest : public CharacterScreenFixture {
protected:
    void SetUp() override {
        // A fatal failure in a called function only leaves that function, so both steps are
        // wrapped to stop SetUp here instead of going on without a party.
        ASSERT_NO_FATAL_FAILURE(CharacterScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(JoinParty(PARTY));
        m_pScreen->SelectCharacter(0);
        // The sheet writer does not create this folder itself, so without this line every write
        // would fail.
        std::filesystem::create_directories(PathOf("save/default"));
    }
    // The sheet of the shown member as written, and its file's name.
    std::string Write(const std::string& sFile, BOOL* pSuccess = nullptr) {
        CString sPath;
        BOOL bSuccess = FALSE;
        m_pScreen->WriteCharacterSheetText(sPath, bSuccess);
        if (pSuccess != nullptr) *pSuccess = bSuccess;
        // Kept even when the write fails, because a failed write and a missing member differ only
        // in whether this path is empty.
        m_sDisplayPath = static_cast<LPCSTR>(sPath);
        // The caller supplies the file name, since the reported path is a display form with a
        // leading "..." and a trailing space and can't be opened as it stands.
        return ReadFile("save/default/" + sFile);
    }
    // Splits at line feeds and drops them. Empty lines inside the text stay as empty entries,
    // which the inventory test relies on, but a final line feed adds no extra entry.
    std::vector<std::string> Lines(const std::string& s) {
        std::vector<std::string> l;
        std::stringstream in(s);
        std::string sLine;
        while (std::getline(in, sLine)) l.push_back(sLine);
        return l;
    }
    // Compares complete lines, not substrings: a strength line ending in "17/50" does not satisfy
    // a search for the one ending in "17".
    bool HasLine(const std::string& sText, const std::string& sLine) {
        for (const std::string& s : Lines(sText)) {
            if (s == sLine) return true;
        }
        return false;
    }
    // A line as the sheet builds it.
    static std::string Line(LONG nLabel, const char* szValue, BOOL bIndented) {
        std::string s = static_cast<LPCSTR>(FormatSheetLine(FetchString(nLabel), szValue, bIndented));
        // FormatSheetLine ends its text with a line feed, while Lines strips it, so it has to go
        // before the two can be compared.
        s.pop_back();
        return s;
    }
    // Changes both the name string and the four bytes starting at BaseStat(8), which are filled
    // with ones. The tests then expect the sheet to carry szName.
    void SetName(CGameSprite* p, const char* szName) {
        p->m_sName = szName;
        const DWORD nNone = 0xFFFFFFFF;
        memcpy(&p->BaseStat(8), &nNone, 4);
    }
    std::string m_sDisplayPath;
};

// The value starts after 29 columns of label and dots plus one space. "Abcdef" is therefore
// followed by 23 dots, or by 20 when the three-space indent takes its share. An empty label leaves
// the template's own first letter, L, visible.
TEST(CharacterSheetLines, LabelsPadToOneColumnAndLongOnesKeepASpace) {
    struct {
        const char* szLabel;
        BOOL bIndented;
        const char* szLine;
    } aCases[] = {
        {"Abcdef", FALSE, "Abcdef....................... 17\n"},
        {"Abcdef", TRUE, "   Abcdef.................... 17\n"},
        {"", FALSE, "L............................ 17\n"},
        {"", TRUE, "   L......................... 17\n"},
        // 29 characters: every dot overwritten, the space kept.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabc", FALSE, "ABCDEFGHIJKLMNOPQRSTUVWXYZabc 17\n"},
        // As long as the template or longer: label, one space, value.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", FALSE, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd 17\n"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", FALSE,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz 17\n"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZa", TRUE, "   ABCDEFGHIJKLMNOPQRSTUVWXYZa 17\n"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", TRUE, "   ABCDEFGHIJKLMNOPQRSTUVWXYZ 17\n"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szLabel);
        EXPECT_STREQ(FormatSheetLine(c.szLabel, "17", c.bIndented), c.szLine);
    }
    // Each call answers its own text: an earlier line is not overwritten.
    const CString a = FormatSheetLine("One", "1", FALSE);
    // The first result is still held while the second call runs, so a formatter returning a shared
    // buffer would show "Two" in both.
    const CString b = FormatSheetLine("Two", "2", TRUE);
    EXPECT_STREQ(a, "One.......................... 1\n");
    EXPECT_STREQ(b, "   Two....................... 2\n");
}

// Text gets a five-space indent and breaks at the last space within the first seventy characters.
// In the "at a space" case that space sits at index 65 (5 + 60), so the first line has 65
// characters and the space itself is replaced by the break.
TEST(CharacterSheetLines, DescriptionsWrapAtSpacesAndLineEndsAndAlwaysMoveOn) {
    // Exactly the limit. A rest of seventy characters is still cut, so the last case ends in a
    // line feed with nothing after it.
    const std::string s70(70, 'x');
    struct {
        const char* szWhat;
        std::string sText;
        std::string sOut;
    } aCases[] = {
        {"short", "A plain blade.", "     A plain blade."},
        {"line end", "First\nSecond", "     First\nSecond"},
        {"empty", "", "     "},
        {"at a space", std::string(60, 'a') + " " + std::string(20, 'b'),
         "     " + std::string(60, 'a') + "\n" + std::string(20, 'b')},
        // No space in the first seventy characters: cut at seventy.
        // The indent's last space is the break of the first line; then
        // seventy characters without a space are cut at seventy.
        {"no space", std::string(150, 'z'),
         std::string("    \n") + std::string(70, 'z') + "\n" + std::string(70, 'z') + "\n" + std::string(10, 'z')},
        {"exactly seventy left", "      " + s70, std::string(10, ' ') + "\n" + s70 + "\n"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CString sOut;
        WriteSheetWrappedString(sOut, c.sText.c_str());
        EXPECT_EQ(std::string(static_cast<LPCSTR>(sOut)), c.sOut);
        // Checks the width for every case apart from the expected text. The split is repeated in a
        // lambda because Lines belongs to the fixture, which this plain test does not use.
        for (const std::string& sLine : [&] {
                 std::vector<std::string> l;
                 std::stringstream in(static_cast<LPCSTR>(sOut));
                 std::string x;
                 while (std::getline(in, x)) l.push_back(x);
                 return l;
             }()) {
            EXPECT_LE(sLine.size(), 70u);
        }
    }
}

TEST(CharacterSheetLines, EveryNameByteLeavesNoPathCharacter) {
    // Starts at 1 because a zero byte would end the string early and the length would no longer be
    // 3.
    for (int n = 1; n <= 255; n++) {
        SCOPED_TRACE(n);
        char sz[4] = {'a', static_cast<char>(n), 'b', 0};
        const CString s = CleanSheetName(sz);
        ASSERT_EQ(s.GetLength(), 3);
        const char c = s[1];
        // strchr also matches the terminating zero of its set, so a zero character has to be let
        // through explicitly.
        EXPECT_EQ(strchr("\\/:*?<>|", c) == nullptr || c == 0, true);
        if (strchr("\\/:*?<>|", n) != nullptr) {
            EXPECT_EQ(c, '_');
        } else {
            // char may be signed, in which case a byte such as 200 would read as negative and
            // never equal n without the cast.
            EXPECT_EQ(static_cast<unsigned char>(c), n);
        }
    }
}

TEST_F(CharacterSheetTest, TheSampleFightersSheetMatchesItsGoldenFile) {
    BOOL bSuccess = FALSE;
    CString sPath;
    m_pScreen->WriteCharacterSheetText(sPath, bSuccess);
    EXPECT_TRUE(bSuccess);
    const CString sName = Sprite(0)->GetName();
    // The path shown to the player is shortened and ends in a space; the actual file is read from
    // the save folder below.
    EXPECT_STREQ(sPath, CString("...\\default\\") + sName + ".txt ");
    const std::string sSheet = ReadFile(std::string("save/default/") + static_cast<LPCSTR>(sName) + ".txt");
    // With the variable set, the golden file is rewritten from the current sheet before the
    // comparison, so that run compares the sheet with itself. The temporary stream closes at the
    // end of the statement, before Golden reads the file.
    if (getenv("QV_WRITE_GOLDEN") != nullptr) {
        std::ofstream(std::filesystem::path(QV_SOURCE_DIR) / "tests/kestra/screens/golden/QRFIGHT.txt",
                      std::ios::binary)
            << sSheet;
    }
    EXPECT_EQ(sSheet, Golden("QRFIGHT.txt"));
    // The button reports it in the world screen's messages.
    m_pScreen->WriteCharacterSheet();
    EXPECT_EQ(m_pScreen->m_nSheetResult, 16801);
}

TEST_F(CharacterSheetTest, NamesWithPathCharactersBecomeUnderscores) {
    struct {
        const char* szName;
        const char* szFile;
    } aCases[] = {{"A\\B", "A_B"},       {"x/y", "x_y"},   {"c:d", "c_d"},   {"s*t", "s_t"},
                  {"q?r", "q_r"},        {"<lt>", "_lt_"}, {"p|q", "p_q"},   {"..\\..\\up", ".._.._up"},
                  {"Plain Name", "Plain Name"}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szName);
        SetName(Sprite(0), c.szName);
        BOOL bSuccess = FALSE;
        const std::string s = Write(std::string(c.szFile) + ".txt", &bSuccess);
        EXPECT_TRUE(bSuccess);
        ASSERT_FALSE(s.empty());
        // The cleaned name is also what the sheet's first line prints, not just what the file is
        // called.
        EXPECT_EQ(Lines(s)[0], Line(1047, c.szFile, FALSE));
    }
}

TEST_F(CharacterSheetTest, ValuesThatPrintSpecially) {
    CGameSprite* p = Sprite(0);
    const std::string sFile = std::string(static_cast<LPCSTR>(p->GetName())) + ".txt";
    // A reference, so each assignment below changes the member itself and shows in the next Write.
    CDerivedStats& d = p->m_derivedStats;
    // The extra value prints only beside a strength of 18 and only when it isn't zero; 100 prints
    // as "00". With 17 it is ignored.
    struct {
        SHORT nStr, nExtra;
        const char* szStr;
    } aStrength[] = {{18, 0, "18"}, {18, 100, "18/00"}, {18, 50, "18/50"}, {17, 50, "17"}};
    for (const auto& c : aStrength) {
        d.m_nSTR = c.nStr;
        d.m_nSTRExtra = c.nExtra;
        EXPECT_TRUE(HasLine(Write(sFile), Line(1145, c.szStr, TRUE))) << c.szStr;
    }
    // Up to 5 the number prints as it is. From 6 on it stands for halves: 8 gives 8 - 6 = 2 and
    // the half sign, byte BD in Latin-1, while 6 gives the half sign alone with no leading zero.
    struct {
        SHORT nAttacks;
        std::string sText;
    } aAttacks[] = {{0, "0"}, {5, "5"}, {6, std::string(1, '\xBD')}, {7, std::string("1") + '\xBD'},
                    {8, std::string("2") + '\xBD'}};
    for (const auto& c : aAttacks) {
        d.m_nNumberOfAttacks = c.nAttacks;
        EXPECT_TRUE(HasLine(Write(sFile), Line(9458, c.sText.c_str(), TRUE))) << c.nAttacks;
    }
    // Saves: the same as their base print one number, a changed one both.
    p->BaseStat(84) = 14;
    // The bracket holds the current value behind a plus sign, not the difference: base 14 and
    // current 12 print as "14 (+12)".
    d.m_nSaveVSDeath = 12;
    p->BaseStat(85) = 16;
    d.m_nSaveVSWands = 16;
    std::string s = Write(sFile);
    EXPECT_TRUE(HasLine(s, Line(17380, "14 (+12)", TRUE)));
    EXPECT_TRUE(HasLine(s, Line(17381, "16", TRUE)));
    // Proficiencies: no stars no line, three stars three pluses.
    p->SetProficiency(2, 0);
    p->SetProficiency(0, 3);
    s = Write(sFile);
    // Searches the whole text for the bare label, so the line would be caught whatever value
    // followed it.
    EXPECT_EQ(s.find(static_cast<LPCSTR>(FetchString(8733))), std::string::npos);
    EXPECT_TRUE(HasLine(s, Line(8668, "+++", TRUE)));
    // No armour-class modifier: no block, no header.
    d.m_nACCrushingMod = d.m_nACMissileMod = d.m_nACPiercingMod = d.m_nACSlashingMod = 0;
    s = Write(sFile);
    EXPECT_FALSE(HasLine(s, std::string(static_cast<LPCSTR>(FetchString(11766))) + ":"));
    // One modifier that isn't zero is enough to bring back the header, and its own line is not
    // indented.
    d.m_nACMissileMod = -2;
    s = Write(sFile);
    EXPECT_TRUE(HasLine(s, std::string(static_cast<LPCSTR>(FetchString(11766))) + ":"));
    EXPECT_TRUE(HasLine(s, Line(11767, "-2", FALSE)));
}

TEST_F(CharacterSheetTest, TheInventoryWithAndWithoutDescriptions) {
    CGameSprite* p = Sprite(0);
    const std::string sFile = std::string(static_cast<LPCSTR>(p->GetName())) + ".txt";
    CItem* pOne = new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 1);
    CItem* pTwo = new CItem(CResRef("QPOTION"), 3, 0, 0, 0, 0);
    // The slots hold raw pointers that are overwritten next, so the old items are freed first.
    // Deleting an empty slot does nothing.
    delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_MISC];
    delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK];
    p->m_equipment.m_items[CGameSpriteEquipment::SLOT_MISC] = pOne;
    p->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK] = pTwo;
    const std::string sOne = std::string("-- ") + static_cast<LPCSTR>(FetchString(pOne->GetName())) + " *";
    const std::string sTwo = std::string("-- ") + static_cast<LPCSTR>(FetchString(pTwo->GetName())) + " (3) - " +
                             static_cast<LPCSTR>(FetchString(17108));
    for (const char* szDetailed : {"0", "1"}) {
        SCOPED_TRACE(szDetailed);
        // The setting is changed between writes on the same screen, so the sheet has to read it
        // afresh each time.
        WritePrivateProfileStringA("Game Options", "Output Full Detailed Description", szDetailed,
                                   m_pApp->GetIniFileName());
        const std::vector<std::string> l = Lines(Write(sFile));
        // Zero can mean "not found" because the first line of a sheet is the name line, never an
        // item.
        size_t nOne = 0, nTwo = 0;
        for (size_t i = 0; i < l.size(); i++) {
            if (l[i] == sOne) nOne = i;
            if (l[i] == sTwo) nTwo = i;
        }
        ASSERT_GT(nOne, 0u) << "a stack of 1 prints no count";
        ASSERT_GT(nTwo, 0u);
        if (szDetailed[0] == '1') {
            // Its wrapped description, indented, then two empty lines.
            ASSERT_LT(nOne + 1, l.size());
            EXPECT_EQ(l[nOne + 1].substr(0, 5), "     ");
            // Walks to the first empty line after the description; the line after that must exist
            // and be empty too.
            size_t nEnd = nOne + 1;
            while (nEnd < l.size() && !l[nEnd].empty()) nEnd++;
            ASSERT_LT(nEnd + 1, l.size());
            EXPECT_EQ(l[nEnd + 1], "");
        } else {
            EXPECT_NE(l[nOne + 1].substr(0, 3), "   ") << "no description";
        }
    }
}

TEST_F(CharacterSheetTest, AFailedWriteIsReportedAndAGoneMemberGivesNoPath) {
    std::filesystem::remove_all(PathOf("save/default"));
    BOOL bSuccess = TRUE;
    Write("x.txt", &bSuccess);
    EXPECT_FALSE(bSuccess) << "the writer creates no folder";
    // The path is still filled in when the file can't be written.
    EXPECT_FALSE(m_sDisplayPath.empty());
    m_pScreen->WriteCharacterSheet();
    EXPECT_EQ(m_pScreen->m_nSheetResult, 16802);
    // Restores the folder, so the next failure can only come from the missing member.
    std::filesystem::create_directories(PathOf("save/default"));
    // The member gone from the registry.
    const LONG nId = Game()->m_aCharacterPortraits[0];
    // An id that matches no member. The real one is put back before the checks, so the party is
    // whole again whatever they report.
    Game()->m_aCharacterPortraits[0] = 0x7FFF0000;
    Write("x.txt", &bSuccess);
    Game()->m_aCharacterPortraits[0] = nId;
    EXPECT_FALSE(bSuccess);
    EXPECT_TRUE(m_sDisplayPath.empty());
}

TEST_F(CharacterSheetTest, OutsideBytesStayInsideTheSaveFolderAndTheTables) {
    CGameSprite* p = Sprite(1);
    // The sheet shows the selected member, so the selection must match the sprite being renamed.
    m_pScreen->SelectCharacter(1);
    // Every name byte: the file lands in the save folder's default folder.
    for (int n = 1; n <= 255; n++) {
        SCOPED_TRACE(n);
        char sz[3] = {'n', static_cast<char>(n), 0};
        SetName(p, sz);
        BOOL bSuccess = FALSE;
        CString sPath;
        m_pScreen->WriteCharacterSheetText(sPath, bSuccess);
        EXPECT_TRUE(bSuccess);
    }
    size_t nFiles = 0;
    // Walks the whole save folder, so a name byte that acted as a separator would show up as a
    // file with another parent.
    for (const auto& e : std::filesystem::recursive_directory_iterator(PathOf("save"))) {
        if (!e.is_regular_file()) continue;
        nFiles++;
        EXPECT_EQ(e.path().parent_path(), std::filesystem::path(PathOf("save/default"))) << e.path();
    }
    // Fewer than 255 files are expected because some names coincide. Eight replaced characters and
    // the underscore itself all give "n_", leaving 247, and a file system that ignores case merges
    // 26 letter pairs, leaving 221.
    EXPECT_GE(nFiles, 200u);
    // Class, race, alignment, gender and hated race outside the tables.
    SetName(p, "Odd");
    struct {
        BYTE nClass, nRace, nAlign, nGender, nHated;
    } aCases[] = {{0, 7, 0x44, 9, 200}, {19, 255, 0xFF, 0, 0}, {255, 0, 0, 255, 255}, {4, 200, 0x99, 3, 1}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.nClass));
        CAIObjectType& t = *p->GetAIType();
        t.m_nClass = c.nClass;
        t.m_nRace = c.nRace;
        t.m_nAlign = c.nAlign;
        t.m_nGender = c.nGender;
        p->BaseStat(8 + 569) = c.nHated;
        BOOL bSuccess = FALSE;
        const std::string s = Write("Odd.txt", &bSuccess);
        EXPECT_TRUE(bSuccess);
        // The line must still be there with its label and an empty value; leaving it out would
        // fail as well.
        EXPECT_TRUE(HasLine(s, Line(1048, "", FALSE))) << "a race outside the table shows nothing";
        EXPECT_TRUE(HasLine(s, Line(1049, "", FALSE)));
    }
}

}  // namespace
