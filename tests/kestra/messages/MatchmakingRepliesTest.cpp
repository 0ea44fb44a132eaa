// The texts the matchmaking client answers with: the game's name, version
// and location; the session, its players and whether it takes more; the
// rules of the game; the party, one record per character. Texts from
// players, files and settings never carry a backslash into the answer.
#include <gtest/gtest.h>

#include <string>

#include "MessagesTestSupport.h"
#include "TkTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "rules/RuleTables.h"

namespace {

// Sets up session, options and files by hand, asks the matchmaking layer for one of its four query
// replies and compares the whole text with the expected one. Basic, Info, Rules and Players have
// the layer fill a CString and hand it back as a std::string for gtest to compare. The replies
// read live state, so a test must set the network slots, settings and options before it asks.
// Names and rule words come from the talk file written here, and AddCharacter supplies the party
// that the player records describe.
class MatchmakingRepliesTest : public MessagesTest {
protected:
    void WriteTalkFiles() override {
        WriteFile("dialog.tlk", TalkFile({{1096, "Human"},
                                          {1099, "Gnome"},
                                          {10174, "FIGHTER"},
                                          {10187, "FIGHTER/CLERIC"},
                                          {11308, "Novice"},
                                          {11309, "Easy"},
                                          {11311, "Normal"},
                                          {11312, "Hard"},
                                          {11313, "Insane"},
                                          {30001, "Ann the Bold"},
                                          {30002, "Cid"}}));
    }

    std::string Basic() {
        CString s;
        Layer().GetBasicQueryReply(s);
        return std::string(s);
    }
    std::string Info() {
        CString s;
        Layer().GetInfoQueryReply(s);
        return std::string(s);
    }
    std::string Rules() {
        CString s;
        Layer().GetRulesQueryReply(s);
        return std::string(s);
    }
    std::string Players() {
        CString s;
        Layer().GetPlayersQueryReply(s);
        return std::string(s);
    }

    // A party member in a character slot: its name's string reference, race,
    // class and the levels of its class parts.
    void AddCharacter(int nSlot, LONG nName, BYTE nRace, BYTE nClass, std::initializer_list<BYTE> aLevels) {
        CGameSprite* pSprite = new CGameSprite();
        // The string reference is copied over the first four bytes of the base stats, where the
        // game looks for the name; the players text then finds 30001 in the talk file as "Ann the
        // Bold".
        memcpy(pSprite->m_baseStats, &nName, 4);
        pSprite->m_liveType.m_nRace = nRace;
        pSprite->m_liveType.m_nClass = nClass;
        BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
        CRuleTables::GetClassParts(nClass, aParts);
        int i = 0;
        // Levels go to the class parts in the order GetClassParts lists them, so {9, 8} for a
        // fighter/cleric is answered as "9/8". The caller must not pass more levels than aParts
        // has room for.
        for (BYTE nLevel : aLevels) pSprite->m_derivedStats.SetClassLevel(nClass, aParts[i++], nLevel);
        LONG nId = -1;
        ASSERT_EQ(Game()->m_cObjectArray.Add(&nId, pSprite), CGameObjectArray::SUCCESS);
        // The character slot keeps its gap, while the portraits are also packed from 0 by the next
        // line. Characters put in slots 1 and then 4 end up in portraits 0 and 1, which is why
        // their records are numbered player_0 and player_1.
        Game()->m_aCharacters[nSlot] = Game()->m_aCharacterPortraits[nSlot] = nId;
        Game()->m_aCharacterPortraits[Game()->m_nCharacters++] = nId;
    }
};

TEST_F(MatchmakingRepliesTest, TheBasicTextNamesTheGameItsVersionAndTheLocationCleaned) {
    // The location carries what looks like another key, \gamename\; once its backslashes are
    // slashes it can only be read as part of the value.
    WriteFile("Quorvel.ini", "[Matchmaker]\nLocation=Far\\Away\\gamename\\x\n");
    CString sBuild = g_sBuildStamp;
    g_sBuildStamp = "0104\\12";
    EXPECT_EQ(Basic(), "\\gamename\\qvrvoskem\\gamever\\0104/12\\location\\Far/Away/gamename/x");
    g_sBuildStamp = sBuild;
    // With no Location in the file the reply falls back to US.
    WriteFile("Quorvel.ini", "");
    EXPECT_EQ(Basic(), "\\gamename\\qvrvoskem\\gamever\\" + std::string(sBuild) + "\\location\\US");
}

TEST_F(MatchmakingRepliesTest, TheInfoTextDescribesTheSessionAndWhetherItTakesPlayers) {
    OpenSession(0, 0, {0, 2, 5});
    Net().SetSessionName("Hal's\\Hall");
    Net().SetListenToJoinRequests(TRUE);
    Game()->m_nCharacters = 4;
    // The map name is empty, so its key is followed directly by the backslash of the next key.
    const std::string sHead = "\\hostname\\Hal's/Hall\\hostport\\5123\\mapname\\\\gametype\\cooperative";
    EXPECT_EQ(Info(),
              sHead + "\\numcharacters\\4\\maxcharacters\\6\\numplayers\\3\\maxplayers\\6\\gamemode\\openplaying");
    Net().SetListenToJoinRequests(FALSE);
    // Id 0 empties the slot, so the player count falls from 3 to 2 while the maximum stays 6.
    Net().SetVisiblePlayer(2, 0, "");
    EXPECT_EQ(Info(),
              sHead + "\\numcharacters\\4\\maxcharacters\\6\\numplayers\\2\\maxplayers\\6\\gamemode\\closedplaying");
}

TEST_F(MatchmakingRepliesTest, TheRulesTextTellsPasswordFrameRateDifficultyImportsAndDefaultRights) {
    OpenSession(0, 0);
    int nRate = g_nFrameRate;
    g_nFrameRate = 24;
    Net().SetSessionPassword("sesame");
    CMultiplayerSettings& s = Settings();
    s.m_nImportingBitField = CMultiplayerSettings::IMPORT_STATISTICS | CMultiplayerSettings::IMPORT_ITEMS;
    const int aGranted[] = {CGamePermission::BUY_SELL, CGamePermission::PAUSING, CGamePermission::MODIFY_CHARACTERS};
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) s.m_cDefaultPermissions.SetPermission(i, 0);
    // Set directly in the permission object, buying does not bring Dialog with it as the settings'
    // own SetPermission does; the text therefore shows Buy&Sell 1 beside Dialog 0.
    for (int i : aGranted) s.m_cDefaultPermissions.SetPermission(i, 1);
    struct SCase {
        LONG nModifier;
        const char* szText;
    };
    // The cases sit on both sides of each boundary: -50 is still Novice and -49 Easy, -25 Easy and
    // -24 Normal, 0 Normal and 1 Hard, 50 Hard and 51 Insane.
    const SCase aCases[] = {{-60, "Novice"}, {-50, "Novice"}, {-49, "Easy"}, {-25, "Easy"}, {-24, "Normal"},
                            {0, "Normal"},   {1, "Hard"},     {50, "Hard"},  {51, "Insane"}};
    for (const SCase& c : aCases) {
        Game()->m_cOptions.m_nDifficultyModifier = c.nModifier;
        EXPECT_EQ(Rules(), std::string("\\PasswordProtection\\1\\FrameRate\\24\\PartyReputation\\\\DifficultyLevel\\") +
                               c.szText +
                               "\\Import:XP\\0\\Import:Items\\1\\Permit:ModifyCharacters\\1\\Permit:Buy&Sell\\1"
                               "\\Permit:AreaTransition\\0\\Permit:Dialog\\0\\Permit:ViewCharacters\\0"
                               "\\Permit:Pausing\\1\\Permit:Leader\\0")
            << c.nModifier;
    }
    Net().SetSessionPassword("");
    EXPECT_EQ(Rules().substr(0, 22), "\\PasswordProtection\\0\\");
    // The frame rate is a global that outlives the fixture, so it is put back for the tests that
    // follow.
    g_nFrameRate = nRate;
}

TEST_F(MatchmakingRepliesTest, ThePlayersTextHasOneRecordPerCharacterNumberedWithoutGaps) {
    OpenSession(0, 0);
    // Without characters the reply still has a record 0, holding a fixed text instead of a name.
    EXPECT_EQ(Players(), "\\player_0\\No Game Loaded");
    Net().SetVisiblePlayer(2, IdOf(2), "Bob\\2");
    AddCharacter(1, 30001, 1, CRULETABLES_FIGHTER_CLERIC, {9, 8});
    AddCharacter(4, 30002, 6, CRULETABLES_FIGHTER, {5});
    // The index is the character slot, not the record number: slot 1 is Ann, whose record is 0 and
    // whose team is the cleaned name "Bob/2".
    Settings().m_pnCharacterControlledByPlayer[1] = IdOf(2);
    // A controller who is not a visible player is no name.
    Settings().m_pnCharacterControlledByPlayer[4] = 999;
    EXPECT_EQ(Players(),
              "\\player_0\\Ann the Bold\\team_0\\Bob/2\\race_0\\Human\\class_0\\FIGHTER/CLERIC\\level_0\\9/8"
              "\\player_1\\Cid\\team_1\\\\race_1\\Gnome\\class_1\\FIGHTER\\level_1\\5");
    // The preset "kept" shows that a refused call leaves the caller's level text alone, both for
    // slot 0, which is empty, and for 6, which is past the last slot.
    CString sName, sRace, sClass, sLevels = "kept";
    EXPECT_FALSE(Game()->GetCharacterSummary(0, sName, sRace, sClass, sLevels));
    EXPECT_FALSE(Game()->GetCharacterSummary(6, sName, sRace, sClass, sLevels));
    EXPECT_STREQ(static_cast<LPCSTR>(sLevels), "kept");
}

TEST_F(MatchmakingRepliesTest, QuerySanitizingTurnsEveryBackslashIntoASlash) {
    const char* aCases[][2] = {{"", ""}, {"plain", "plain"}, {"\\", "/"}, {"a\\b\\\\c\\", "a/b//c/"}};
    for (const auto& c : aCases) {
        CString s = c[0];
        CKestraMessage::SanitizeQueryText(s);
        EXPECT_STREQ(static_cast<LPCSTR>(s), c[1]);
    }
}

}  // namespace
