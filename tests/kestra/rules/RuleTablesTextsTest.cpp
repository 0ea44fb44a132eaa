// Texts of classes, kits, races, alignments and genders with their tokens,
// and the descriptions and tooltips rule tables name, fetched from the
// sample talk file.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "JsonLibrary.h"

#include "RulesSampleFixture.h"
#include "rules/RuleTables.h"

namespace {

// The tests read tokens as well as texts, because a name or description call leaves its tokens
// behind in the string table.
class RuleTablesTextsTest : public RulesSampleTest {
protected:
    // Reads a token's present value from the application's string table. Later name and
    // description calls overwrite it, so it has to be read straight after the call under test.
    CString Token(const char* szName) {
        CString sValue;
        m_pApp->m_cTlkTable.GetToken(szName, sValue);
        return sValue;
    }
};

TEST_F(RuleTablesTextsTest, ClassNamesSetTheSchoolAndFighterTokens) {
    const struct {
        BYTE nClass;
        WORD nKit;
        // The flags choose the fighter type: 0x200 gives "Blademaster", 0x400 "Warden", and
        // neither gives plain "Fighter".
        DWORD nFlags;
        const char* szName;
        // The expected MAGESCHOOL token follows from the kit alone. It is set for classes without
        // a mage part too, as in the row of class 3.
        const char* szSchool;
        // The expected FIGHTERTYPE token follows from the flags alone, so even the mage rows have
        // one.
        const char* szFighterType;
    } aCases[] = {
        {1, 0x0400, 0, "Illusionist", "Illusionist", "Fighter"},  // the mage's name is its school
        {1, 0x4000, 0, "Mage", "Mage", "Fighter"},
        {1, 0x0040, 0, "Abjurer", "Abjurer", "Fighter"},
        {1, 0, 0, "", "", "Fighter"},  // a kit word that is no school: reference -1
        {2, 0x4000, 0x200, "Blademaster", "Mage", "Blademaster"},
        {2, 0x4000, 0x600, "Blademaster", "Mage", "Blademaster"},  // 0x200 wins over 0x400
        {2, 0x4000, 0x400, "Warden", "Mage", "Warden"},
        {2, 0x8000, 0, "Fighter", "", "Fighter"},  // the ranger's kit names no school
        {3, 0x4000, 0, "Cleric", "Mage", "Fighter"},
        {18, 0x4000, 0, "Cleric/Ranger", "Mage", "Fighter"},
        // A class from data outside 1..18: the tokens are set, the name is empty.
        {0, 0x0080, 0x400, "", "Conjurer", "Warden"},
        {19, 0x4000, 0, "", "Mage", "Fighter"},
    };
    for (const auto& c : aCases) {
        // Cleared for each row, so that the 1 checked at the end of the loop comes from this call
        // and not from an earlier one.
        m_pApp->m_cTlkTable.m_bTokensSet = 0;
        // The old text makes sure that an empty name is really written, not merely left alone.
        CString sName = "old";
        CRuleTables::GetClassName(c.nClass, c.nKit, c.nFlags, sName);
        EXPECT_STREQ(sName, c.szName) << int(c.nClass) << " " << c.nKit;
        EXPECT_STREQ(Token("MAGESCHOOL"), c.szSchool) << int(c.nClass) << " " << c.nKit;
        EXPECT_STREQ(Token("FIGHTERTYPE"), c.szFighterType) << int(c.nClass) << " " << c.nFlags;
        EXPECT_EQ(m_pApp->m_cTlkTable.m_bTokensSet, 1);
    }
}

TEST_F(RuleTablesTextsTest, ClassDescriptionsUseTheDescriptionTokens) {
    CString sText;
    // Descriptions fill the same tokens with other texts than names do: kit 0x0080 stands as
    // "Conjurer" in a name but as "Conjuration" here, and flag 0x400 gives "sworn guardian"
    // instead of "Warden".
    CRuleTables::GetClassDescription(1, 0x0080, 0, sText);
    EXPECT_STREQ(sText, "Mage: Conjuration");
    CRuleTables::GetClassDescription(2, 0x4000, 0x400, sText);
    EXPECT_STREQ(sText, "Fighter, sworn guardian");
    // The fighter call above set the school as well, although its text does not show it. A token
    // thus tells what the last call was given, not what its text contains.
    EXPECT_STREQ(Token("MAGESCHOOL"), "Every school");
    CRuleTables::GetClassDescription(7, 0x4000, 0, sText);
    EXPECT_STREQ(sText, "Fighter/Mage: Every school");
    // The text still holds the fighter/mage line, so the empty result shows that an unknown class
    // clears it.
    CRuleTables::GetClassDescription(25, 0x4000, 0, sText);
    EXPECT_STREQ(sText, "");
}

// The inventory shows the description on one line of 180 pixels, and
// creation's class and school buttons show it too: no sample description is
// longer than 27 characters, whatever its tokens.
TEST_F(RuleTablesTextsTest, EverySampleClassDescriptionFitsOneShortLine) {
    for (BYTE nClass = 1; nClass <= 18; nClass++) {
        // The nine kits that name a school. 0 and 0x8000 are left out because they give an empty
        // school. With 18 classes and three flag values this makes 486 descriptions.
        for (WORD nKit : {0x0040, 0x0080, 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000}) {
            for (DWORD nFlags : {0x000u, 0x200u, 0x400u}) {
                CString sText;
                CRuleTables::GetClassDescription(nClass, nKit, nFlags, sText);
                EXPECT_FALSE(sText.IsEmpty()) << int(nClass);
                EXPECT_LE(sText.GetLength(), 27) << static_cast<LPCSTR>(sText);
            }
        }
    }
}

TEST_F(RuleTablesTextsTest, EveryClassHasItsNameDescriptionAndLabel) {
    // A set keeps equal texts once, so 18 entries at the end mean that no two classes share a
    // text.
    std::set<std::string> setNames;
    std::set<std::string> setDescriptions;
    std::set<std::string> setLabels;
    for (BYTE nClass = 1; nClass <= CRULETABLES_CLASS_COUNT; nClass++) {
        CString sName;
        CString sDescription;
        CString sLabel;
        // The kit names a school because a mage's name is nothing but its school; kit 0 would
        // leave it empty.
        CRuleTables::GetClassName(nClass, 0x0100, 0x200, sName);
        CRuleTables::GetClassDescription(nClass, 0x0100, 0x200, sDescription);
        CRuleTables::GetClassLabel(nClass, 0x0100, sLabel);
        EXPECT_FALSE(sName.IsEmpty()) << int(nClass);
        setNames.insert(static_cast<const char*>(sName));
        setDescriptions.insert(static_cast<const char*>(sDescription));
        setLabels.insert(static_cast<const char*>(sLabel));
    }
    EXPECT_EQ(setNames.size(), 18u);
    EXPECT_EQ(setDescriptions.size(), 18u);
    EXPECT_EQ(setLabels.size(), 18u);
    CString sLabel = "old";
    CRuleTables::GetClassLabel(0, 0, sLabel);
    EXPECT_STREQ(sLabel, "");
    // The label ignores this kit: class 12 with 0x8000 has the key "FERALAN", but its label stays
    // "RANGER".
    CRuleTables::GetClassLabel(12, 0x8000, sLabel);
    EXPECT_STREQ(sLabel, "RANGER");
}

// A character the player imports shows the name of each of its classes:
// a mage's name is its school's, which a kit word of no school leaves
// empty. The characters are read as the builder writes them, from the
// manifest and their creature sources, a kit left out being 0.
TEST_F(RuleTablesTextsTest, EverySampleCharacterNamesEachOfItsClasses) {
    // The path comes from a macro set by the build and leads to the source tree, so the test reads
    // the JSON sources themselves.
    const std::string sData = std::string(QV_SOURCE_DIR) + "/data/";
    std::ifstream cManifest(sData + "manifest.json");
    // A manifest that is missing or malformed makes the parser throw, which googletest reports as
    // a failure of this test.
    const nlohmann::json jManifest = nlohmann::json::parse(cManifest);
    int nCharacters = 0;
    for (const nlohmann::json& jEntry : jManifest.at("outputs")) {
        // The manifest lists other kinds of output too, and an entry without a kind counts as one
        // of those.
        if (jEntry.value("kind", "") != "character") continue;
        nCharacters++;
        std::ifstream cSource(sData + jEntry.at("source").get<std::string>());
        const nlohmann::json jCreature = nlohmann::json::parse(cSource);
        // The class is required, and at() throws when it is absent. Kit and flags may be left out
        // and are then 0.
        const BYTE nClass = jCreature.at("class").get<BYTE>();
        const WORD nKit = jCreature.value("kit", WORD(0));
        const DWORD nFlags = jCreature.value("flags", DWORD(0));
        BYTE aParts[CRULETABLES_MAX_CLASS_PARTS] = {};
        const int nParts = CRuleTables::GetClassParts(nClass, aParts);
        // A fatal check: without a part the loop below would run zero times and pass without
        // looking at a name.
        ASSERT_GT(nParts, 0) << jEntry.at("source");
        for (int i = 0; i < nParts; i++) {
            CString sName;
            // Each part is named by its single class code, not by the combined one. A fighter/mage
            // with kit 0 would pass as fighter but fail as mage, whose school would be empty.
            CRuleTables::GetClassName(aParts[i], nKit, nFlags, sName);
            EXPECT_FALSE(sName.IsEmpty()) << jEntry.at("name") << ": class part " << int(aParts[i]) << ", kit "
                                          << nKit;
        }
        // The inventory's class line: the description, its school told.
        CString sDescription;
        CRuleTables::GetClassDescription(nClass, nKit, nFlags, sDescription);
        // An empty school leaves a text such as "Mage: " that ends in a colon and a space.
        // Trimming the space brings the colon to the end, where the next line looks for it.
        sDescription.TrimRight();
        EXPECT_FALSE(sDescription.IsEmpty() || sDescription.Right(1) == ":")
            << jEntry.at("name") << ": \"" << static_cast<LPCSTR>(sDescription) << "\"";
    }
    // Guards the loop above, which would pass unnoticed if no entry were of the wanted kind.
    EXPECT_GT(nCharacters, 0) << "the manifest lists no character";
}

TEST_F(RuleTablesTextsTest, RaceAlignmentAndGenderNames) {
    // One unnamed type serves three arrays. Each also holds codes that have no text, such as race
    // 7, alignment 0x14 and gender 3.
    const struct {
        BYTE nCode;
        const char* szText;
    } aRaces[] = {{1, "Human"}, {2, "Elf"}, {3, "Half-Elf"}, {4, "Dwarf"}, {5, "Halfling"},
                  {6, "Gnome"}, {0, ""},    {7, ""},         {255, ""}},
      aAlignments[] = {{0x11, "Lawful Good"},
                       {0x12, "Lawful Neutral"},
                       {0x13, "Lawful Evil"},
                       {0x21, "Neutral Good"},
                       {0x22, "True Neutral"},
                       {0x23, "Neutral Evil"},
                       {0x31, "Chaotic Good"},
                       {0x32, "Chaotic Neutral"},
                       {0x33, "Chaotic Evil"},
                       {0x00, ""},
                       {0x14, ""},
                       {0x44, ""}},
      aGenders[] = {{1, "Male"}, {2, "Female"}, {0, ""}, {3, ""}};
    for (const auto& c : aRaces) {
        // As with the class names, the old text must be gone even when the code is unknown.
        CString sText = "old";
        CRuleTables::GetRaceName(c.nCode, sText);
        EXPECT_STREQ(sText, c.szText) << int(c.nCode);
    }
    for (const auto& c : aAlignments) {
        CString sText = "old";
        CRuleTables::GetAlignmentName(c.nCode, sText);
        EXPECT_STREQ(sText, c.szText) << int(c.nCode);
    }
    for (const auto& c : aGenders) {
        CString sText = "old";
        CRuleTables::GetGenderName(c.nCode, sText);
        EXPECT_STREQ(sText, c.szText) << int(c.nCode);
    }
}

// Needs no fixture: the school is worked out from the kit word alone, without tables or the string
// table.
TEST(RuleTablesSchools, EveryKitWordHasItsSchool) {
    const struct {
        WORD nKit;
        // Schools count up with the bit, from 0x0040 for 1 to 0x4000 for 9, and 0 means no school.
        // The word is matched whole: 0x0440 holds the bits of schools 1 and 5 and still gives 0.
        BYTE nSchool;
    } aCases[] = {
        {0x0040, 1}, {0x0080, 2}, {0x0100, 3}, {0x0200, 4}, {0x0400, 5}, {0x0800, 6}, {0x1000, 7},
        {0x2000, 8}, {0x4000, 9}, {0x8000, 0}, {0x0000, 0}, {0x0001, 0}, {0x0440, 0},
    };
    for (const auto& c : aCases) EXPECT_EQ(CRuleTables::GetMageSchool(c.nKit), c.nSchool) << c.nKit;
}

// ---- Descriptions and tooltips ----

TEST_F(RuleTablesTextsTest, AScriptWithoutBothTextsTakesTheCustomRow) {
    const struct {
        const char* szScript;
        const char* szTitle;
        const char* szDescription;
    } aCases[] = {
        {"GUARDIAN", "Guardian", "Stays by the party's leader and fights what comes near."},
        {"default", "Default", "Fights the nearest enemy and keeps to the party."},
        {"MyHunter", "Custom", "A script of your own: MyHunter."},  // the name as given
        {"HALFDONE", "Custom", "A script of your own: HALFDONE."},  // a title but no description
        {"NODESC", "Custom", "A script of your own: NODESC."},      // a description but no title
    };
    // Written over the sample table to get rows with only one of the two references. -1 means no
    // text, both in a cell and as the default, so HALFDONE, NODESC and the absent MyHunter all end
    // at the CUSTOM row.
    Rules().m_tScrpDesc.ParseText(
        "2DA V1.0\n-1\n          TITLE  DESCRIPTION\nDEFAULT   20310  20311\nGUARDIAN  20312  20313\n"
        "HALFDONE  20314  -1\nNODESC    -1     20315\nCUSTOM    20318  20319\n");
    for (const auto& c : aCases) {
        m_pApp->m_cTlkTable.m_bTokensSet = 0;
        CString sTitle;
        CString sDescription;
        Rules().GetScriptDescription(c.szScript, sTitle, sDescription);
        EXPECT_STREQ(sTitle, c.szTitle) << c.szScript;
        EXPECT_STREQ(sDescription, c.szDescription) << c.szScript;
        // The token keeps the name in the caller's spelling, and it is set even when the script
        // has a row of its own and its text does not need it.
        EXPECT_STREQ(Token("script"), c.szScript);
        EXPECT_EQ(m_pApp->m_cTlkTable.m_bTokensSet, 1);
    }
}

TEST_F(RuleTablesTextsTest, DescriptionsTooltipsAndReputationTexts) {
    CString sText;
    Rules().GetStatDescription(1, sText);
    EXPECT_STREQ(sText, "Maximum hit points");
    Rules().GetStatDescription(6, sText);  // -1: no text
    EXPECT_STREQ(sText, "");
    // No row exists for 500, so the lookup ends at the default and gives an empty text like the -1
    // before it.
    Rules().GetStatDescription(500, sText);
    EXPECT_STREQ(sText, "");
    Rules().GetMovieDescription("intro", sText);
    EXPECT_STREQ(sText, "The journey begins.");
    Rules().GetSpellDescription("SPPR101", sText);
    EXPECT_STREQ(sText, "A touch that mends light wounds: the one it is laid on heals 1 to 8 hit points.");
    // The text still holds the description of SPPR101, so an unknown spell has to clear it.
    Rules().GetSpellDescription("SPPR999", sText);
    EXPECT_STREQ(sText, "");

    const struct {
        const char* szName;
        // The ability number picks the column. A number outside the columns, such as 3 or -1,
        // gives -1 just as an unknown item does.
        LONG nAbility, nStrRef;
    } aTooltips[] = {
        {"SWSHORT", 0, 20360}, {"SWSHORT", 1, 20361}, {"swshort", 2, -1}, {"WANDFIRE", 1, 20364},
        {"SWSHORT", 3, -1},    {"SWSHORT", -1, -1},   {"NOITEM", 0, -1},
    };
    for (const auto& c : aTooltips) {
        // Unlike the descriptions above, tooltips and reputation texts come back as string
        // references, so the caller has to fetch the text and deal with -1.
        EXPECT_EQ(Rules().GetTooltip(CResRef(c.szName), c.nAbility), c.nStrRef) << c.szName << " " << c.nAbility;
    }
    const struct {
        SHORT nReputation;
        LONG nStrRef;
    } aReputations[] = {{1, 20370}, {10, 20371}, {20, 20372}, {5, -1}, {0, -1}, {-1, -1}, {21, -1}, {200, -1}};
    for (const auto& c : aReputations) {
        EXPECT_EQ(Rules().GetReputationText(c.nReputation), c.nStrRef) << c.nReputation;
    }
}

}  // namespace
