// The settings utility and the game meet only in their two files. Each side
// reads what the other writes; the two spell the file names in different case.
#include "../config/ConfigFixture.h"

#include "GameSettings.h"
#include "WinFiles.h"
#include "game/VntGame.h"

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

}  // namespace
