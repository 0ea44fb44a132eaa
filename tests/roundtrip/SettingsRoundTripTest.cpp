// The settings utility and the game meet only in their two files. Each side
// reads what the other writes; the two spell the file names in different case.
#include "../config/ConfigFixture.h"

#include "GameSettings.h"
#include "Language.h"
#include "WinFiles.h"
#include "game/VntGame.h"
#include "game/VntKeymap.h"

#include <set>

namespace {

class SettingsRoundTrip : public CConfigFolder {
protected:
    void SetUp() override {
        CConfigFolder::SetUp();
        SetBaseFolder(m_sFolder.c_str());
    }
    CGameSettings Game() const { return CGameSettings(".\\Quorvel.ini"); }
};

struct Value {
    EGameSetting eId;
    LONG nValue;
};

// Values the game keeps as they are and the utility shows on its pages.
const Value kValues[] = {
    {SETTING_FULL_SCREEN, 0},
    {SETTING_BITS_PER_PIXEL, 24},
    {SETTING_RESOLUTION, 1024},
    {SETTING_MAXIMUM_FRAME_RATE, 45},
    {SETTING_PATH_SEARCH_NODES, 12000},
    {SETTING_TRANSLUCENT_SHADOWS, 0},
    {SETTING_DIFFICULTY_LEVEL, 4},
    {SETTING_TILES_PRECACHE_PERCENT, 50},
    {SETTING_TRANSLUCENT_BLTS, 0},
    {SETTING_FOOTSTEPS, 0},
    {SETTING_WEATHER, 0},
    {SETTING_MAXIMUM_HP, 1},
    {SETTING_CHEATS, 1},
    {SETTING_STATIC_ANIMATIONS, 0},
    {SETTING_CACHE_SIZE, 300},
    {SETTING_ALWAYS_DITHER, 0},
    {SETTING_ENVIRONMENTAL_AUDIO, 0},
    {SETTING_SOFT_BLT, 1},
};

TEST_F(SettingsRoundTrip, WhatTheGameWritesSurvivesTheUtility) {
    CGameSettings game = Game();
    for (const Value& v : kValues) ASSERT_TRUE(game.WriteInt(v.eId, v.nValue));

    Form().LoadSettings();
    ASSERT_TRUE(Form().SaveSettings());

    for (const Value& v : kValues) {
        const SGameSetting& entry = CGameSettings::GetEntry(v.eId);
        EXPECT_EQ(game.ReadInt(v.eId), v.nValue) << entry.m_szSection << "/" << entry.m_szKey;
    }
}

TEST_F(SettingsRoundTrip, TheGameReadsWhatTheUtilityWritesIntoAnEmptyFolder) {
    ASSERT_TRUE(Form().SaveSettings());
    // The utility has defaults of its own for three keys; it writes them out,
    // so the game plays with them.
    const Value kUtilityDefaults[] = {
        {SETTING_TILES_PRECACHE_PERCENT, 50}, {SETTING_MAXIMUM_HP, 1}, {SETTING_ENVIRONMENTAL_AUDIO, 0}};
    CGameSettings game = Game();
    for (const Value& v : kValues) {
        const SGameSetting& entry = CGameSettings::GetEntry(v.eId);
        LONG nExpected = CGameSettings::ApplyRule(entry, entry.m_nDefault);
        for (const Value& d : kUtilityDefaults) {
            if (d.eId == v.eId) nExpected = d.nValue;
        }
        if (Setting(entry.m_szSection, entry.m_szKey) == "(missing)") continue;
        EXPECT_EQ(game.ReadInt(v.eId), nExpected) << entry.m_szSection << "/" << entry.m_szKey;
    }
}

TEST_F(SettingsRoundTrip, TheGameReadsTheUtilitysKeyMap) {
    CVntGame defaults;
    defaults.LoadKeymap(".\\NoSuchKeymap.ini");

    ASSERT_TRUE(Form().SaveAll());
    CVntGame game;
    game.LoadKeymap(".\\Keymap.ini");
    EXPECT_EQ(std::vector<BYTE>(game.m_aKeymap, game.m_aKeymap + CVNTGAME_KEYMAP_SIZE),
              std::vector<BYTE>(defaults.m_aKeymap, defaults.m_aKeymap + CVNTGAME_KEYMAP_SIZE));
}

// The actions the utility lists come from the sample language file; what it
// writes for them must be the game's own action names in the game's sections,
// else the game never sees the keys. Every action of the game is listed.
TEST_F(SettingsRoundTrip, TheSampleLanguageFileListsTheGamesActions) {
    static const struct {
        const char* szLanguageSection;
        const char* szKeymapSection;
    } s_aCategories[] = {
        {"Keymap Main", "Keymap"},
        {"Keymap Miscellaneous", "Keymap"},
        {"Keymap Actions", "Keymap"},
        {"Keymap Quick Slots", "Keymap"},
        {"Keymap Priest Spells", "Priest Spells"},
        {"Keymap Wizard Spells", "Wizard Spells"},
    };
    std::set<std::string> lGame;
    for (int n = 0; n <= 300; n++) {
        const SKeymapAction* pAction = CVntKeymap::GetAction(n);
        ASSERT_NE(pAction, nullptr) << n;
        lGame.insert(std::string(pAction->m_szSection) + "/" + pAction->m_szKey);
    }
    std::set<std::string> lListed;
    CIniFile cLanguage(QV_SOURCE_DIR "/data/language.ini");
    for (const auto& c : s_aCategories) {
        for (const std::string& sAction : cLanguage.ReadSection(c.szLanguageSection)) {
            EXPECT_TRUE(lListed.insert(std::string(c.szKeymapSection) + "/" + sAction).second) << sAction;
            // The default key the utility offers is the game's own.
            const std::string sDefault = CLanguage::ShortPart(cLanguage.ReadString(c.szLanguageSection, sAction, ""));
            for (int n = 0; n <= 300; n++) {
                const SKeymapAction* pAction = CVntKeymap::GetAction(n);
                if (sAction == pAction->m_szKey && std::string(c.szKeymapSection) == pAction->m_szSection) {
                    EXPECT_EQ(sDefault, pAction->m_szDefault != nullptr ? pAction->m_szDefault : "") << sAction;
                }
            }
        }
    }
    EXPECT_EQ(lListed, lGame);
}

}  // namespace
