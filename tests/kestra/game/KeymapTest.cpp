// The key map file, its character conversion and the tooltip key texts.
#include "KestraFixture.h"
#include "game/VntGame.h"
#include "game/VntKeymap.h"

namespace {

using KeymapTest = KestraFolderTest;

// No Keymap.ini is written here, so every value checked after LoadKeymap is a built-in default.
TEST_F(KeymapTest, WithoutAFileTheInterfaceActionsHaveTheirBuiltInKeysAndTheRestNone) {
    CVntGame cGame;
    cGame.LoadKeymap();
    EXPECT_EQ(cGame.m_aKeymap[CVNTKEYMAP_INVENTORY], 73);  // I
    EXPECT_EQ(cGame.m_aKeymap[4], 189);                    // Multiselect 4-6: "-"
    EXPECT_EQ(cGame.m_aKeymap[5], 187);                    // Multiselect All: "="
    EXPECT_EQ(cGame.m_aKeymap[20], 190);                   // Toggle Portrait HP: "."
    EXPECT_EQ(cGame.m_aKeymap[0], 55);                     // "7"
    EXPECT_EQ(cGame.m_aKeymap[CVNTKEYMAP_REST], 0);
    // The built-in keys end at index 20. The later interface actions, up to Rest at 54, and the
    // spells from 55 on stay 0, the value for no key.
    for (int i = 21; i < CVNTGAME_KEYMAP_SIZE; i++) EXPECT_EQ(cGame.m_aKeymap[i], 0) << i;
}

TEST_F(KeymapTest, TheFirstCharacterOfAValueIsConverted) {
    struct Case {
        const char* szValue;
        BYTE nCode;
    };
    // Codes are Windows virtual key codes, not characters: letters give their capital's code
    // whatever their case, so "j", "J" and "jump" are all 74, digits keep their ASCII code, and
    // punctuation takes the codes of a US keyboard, such as 186 for ";".
    const Case cases[] = {
        {"j", 74},  {"jump", 74}, {"J", 74},  {";", 186},     {"=", 187},  {",", 188}, {"-", 189},
        {".", 190}, {"/", 191},   {"`", 192}, {"[", 219},     {"\\", 220}, {"]", 221}, {"'", 222},
        {"0", 48},  {"9", 57},    {"", 0},    {"\xE9", 0xE9},  // bytes above 127 stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(CVntKeymap::KeyCodeFromText(c.szValue), c.nCode) << c.szValue;
    EXPECT_EQ(CVntKeymap::KeyCodeFromText(nullptr), 0);
}

TEST_F(KeymapTest, TheFileSetsKeysInAllThreeSectionsAndABlankValueMeansNoKey) {
    WriteFile("Keymap.ini",
              "[Keymap]\nJournal=j\nMap=;\nInventory= \nRest=z\n"
              "[Priest Spells]\nCast Priest Spell: Bless=b\n"
              "[Wizard Spells]\nCast Wizard Spell: Power Word Kill=k\n");
    CVntGame cGame;
    cGame.LoadKeymap();
    EXPECT_EQ(cGame.m_aKeymap[CVNTKEYMAP_JOURNAL], 74);
    EXPECT_EQ(cGame.m_aKeymap[CVNTKEYMAP_MAP], 186);
    EXPECT_EQ(cGame.m_aKeymap[CVNTKEYMAP_INVENTORY], 0);
    EXPECT_EQ(cGame.m_aKeymap[CVNTKEYMAP_REST], 'Z');
    // One array holds all three sections end to end, so a spell's key is found by its place in the
    // whole list: 55 is the first priest spell and 300 the last wizard spell.
    EXPECT_EQ(cGame.m_aKeymap[55], 'B');
    EXPECT_EQ(cGame.m_aKeymap[300], 'K');
    EXPECT_EQ(cGame.m_aKeymap[CVNTKEYMAP_OPTIONS], 'O');  // untouched keys keep their defaults
}

TEST_F(KeymapTest, APressedKeyFindsTheLowestActionWithIt) {
    WriteFile("Keymap.ini", "[Keymap]\nToggle AI=q\n");  // Quick Save (15) has Q too
    CVntGame cGame;
    cGame.LoadKeymap();
    // Both 13, set by the file, and 15, by default, now hold Q; the lower index wins.
    EXPECT_EQ(cGame.FindKeymapAction('Q'), 13);
    // Code 0 must not match, although many actions hold 0 for having no key.
    EXPECT_EQ(cGame.FindKeymapAction(0), -1);
    EXPECT_EQ(cGame.FindKeymapAction('Y'), -1);
}

TEST_F(KeymapTest, TooltipsShowTheKeyOfTheirAction) {
    WriteFile("Keymap.ini", "[Keymap]\nMap=;\nInventory=\n[Wizard Spells]\nCast Wizard Spell: Magic Missile=m\n");
    CVntGame cGame;
    cGame.LoadKeymap();
    // The text turns the stored code back into a character: ";" was loaded as 186 and shows as ";"
    // again, after a space and in brackets.
    EXPECT_STREQ(static_cast<LPCSTR>(cGame.GetKeymapText(16310)), " (;)");
    EXPECT_STREQ(static_cast<LPCSTR>(cGame.GetKeymapText(16307)), "");  // Inventory has no key
    EXPECT_STREQ(static_cast<LPCSTR>(cGame.GetKeymapText(2968)), " (M)");
    // The file does not name Journal, so its default key shows.
    EXPECT_STREQ(static_cast<LPCSTR>(cGame.GetKeymapText(16308)), " (J)");
    // A number that belongs to no action gives an empty text, as an action without a key does.
    EXPECT_STREQ(static_cast<LPCSTR>(cGame.GetKeymapText(12345)), "");
}

// Key codes are stored by these indexes, so moving an entry would give its key to another action.
// Priest spells fill 55 to 173 and wizard spells 174 to 300; an index outside 0 to 300 gives null.
TEST_F(KeymapTest, TheActionListHasItsFixedPlaces) {
    EXPECT_STREQ(CVntKeymap::GetAction(0)->m_szKey, "Multiselect 1-2");
    EXPECT_STREQ(CVntKeymap::GetAction(54)->m_szKey, "Rest");
    EXPECT_STREQ(CVntKeymap::GetAction(55)->m_szKey, "Cast Priest Spell: Bless");
    EXPECT_STREQ(CVntKeymap::GetAction(173)->m_szKey, "Cast Priest Spell: Stalker");
    EXPECT_STREQ(CVntKeymap::GetAction(174)->m_szKey, "Cast Wizard Spell: Grease");
    EXPECT_STREQ(CVntKeymap::GetAction(182)->m_szKey, "Cast Wizard Spell: Magic Missile");
    EXPECT_STREQ(CVntKeymap::GetAction(300)->m_szKey, "Cast Wizard Spell: Power Word Kill");
    EXPECT_STREQ(CVntKeymap::GetAction(300)->m_szSection, "Wizard Spells");
    EXPECT_EQ(CVntKeymap::GetAction(301), nullptr);
    EXPECT_EQ(CVntKeymap::GetAction(-1), nullptr);
}

}  // namespace
