// A character's statistics (favourites, kills, party time) and a death
// written into the game's variables, with the look a stored state gives.
#include <gtest/gtest.h>

#include "CreatureRulesTestSupport.h"
#include "creatures/GameStatsSprite.h"
#include "messages/MessageScriptState.h"

namespace {

// A new record answers with an empty name for a favourite and -1 for the best kill, so callers
// must test for both before they look anything up.
TEST(GameStatsSpriteTest, ANewRecordHasNoFavouritesNoBestKillAndNoPartyTime) {
    CGameStatsSprite c;
    EXPECT_TRUE(c.GetFavouriteSpell().IsEmpty());
    EXPECT_TRUE(c.GetFavouriteWeapon().IsEmpty());
    EXPECT_EQ(c.GetBestKillName(), -1);
    EXPECT_EQ(c.GetPartyTime(), 0u);
}

// A record holds four spells. After four casts each entry counts 1, so the fifth spell ties them
// all and takes entry 0, pushing SPWI101 out.
TEST(GameStatsSpriteTest, AFifthSpellTakesTheFirstOfTheLeastUsedEntries) {
    CGameStatsSprite c;
    for (const char* szSpell : {"SPWI101", "SPWI102", "SPWI103", "SPWI104", "SPWI105"}) c.RecordSpellCast(szSpell);
    EXPECT_TRUE(c.m_aSpells[0].m_cResRef.IsEqualText("SPWI105"));
    // The newcomer starts at 1. Had it carried on the count of the spell it replaced, entry 0
    // would read 2.
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.m_aSpells[i].m_nCount, 1) << i;
    // SPWI101 lost its entry above, so it comes in as a new spell, and the four-way tie at 1 again
    // gives up entry 0.
    c.RecordSpellCast("SPWI101");
    EXPECT_TRUE(c.m_aSpells[0].m_cResRef.IsEqualText("SPWI101")) << "the same first entry again";
    EXPECT_EQ(c.m_aSpells[0].m_nCount, 1);
    c.RecordSpellCast("SPWI102");
    EXPECT_EQ(c.m_aSpells[1].m_nCount, 2) << "a spell it holds counts on";
    EXPECT_TRUE(c.GetFavouriteSpell().IsEqualText("SPWI102"));
}

TEST(GameStatsSpriteTest, TheFavouriteIsTheMostUsedAndTheEarlierOnATie) {
    struct SCase {
        SHORT anCounts[4];
        int nFavourite;
    };
    // An entry needs a count above zero to be a favourite, so zeros and negative counts give none
    // (-1 here). In 3, 5, 5, 2 the second 5 does not displace the first, which leaves index 1.
    const SCase aCases[] = {{{3, 5, 5, 2}, 1}, {{0, 0, 0, 0}, -1}, {{-1, 0, -3, 0}, -1}, {{1, 1, 1, 4}, 3}};
    const char* const aszNames[4] = {"QSWORD", "QBOW", "QAXE", "QMACE"};
    for (const SCase& c : aCases) {
        CGameStatsSprite cStats;
        for (int i = 0; i < 4; i++) {
            // Every entry gets a name, even with a count of 0, so an empty answer can come only
            // from the counts.
            cStats.m_aWeapons[i].m_cResRef = aszNames[i];
            cStats.m_aWeapons[i].m_nCount = c.anCounts[i];
        }
        const CResRef cFavourite = cStats.GetFavouriteWeapon();
        if (c.nFavourite < 0) {
            EXPECT_TRUE(cFavourite.IsEmpty()) << c.anCounts[0];
        } else {
            EXPECT_TRUE(cFavourite.IsEqualText(aszNames[c.nFavourite])) << c.nFavourite;
        }
    }
}

class GameStatsSpriteGameTest : public CreatureRulesTest {
protected:
    // Gives null for a variable that does not exist, which is how the tests tell one never written
    // from one holding 0.
    CVariable* Global(const char* szName) { return Game()->GetVariables()->FindKey(szName); }
};

TEST_F(GameStatsSpriteGameTest, PartyTimeAddsTheStaysAndCountsTheRunningOne) {
    CGameStatsSprite c;
    // A reference, so each assignment below moves the game's own clock, which the record reads.
    DWORD& nNow = Game()->m_worldTime.m_gameTime;
    nNow = 100;
    c.StartPartyTime();
    nNow = 1100;
    // If this second start took effect, the stay would run from 1100 to 1100 and count 0 instead
    // of 1000.
    c.StartPartyTime();
    c.StopPartyTime();
    EXPECT_EQ(c.GetPartyTime(), 1000u) << "a running clock is not restarted";
    nNow = 5000;
    c.StartPartyTime();
    nNow = 5200;
    // The 1000 already stored plus 5200 - 5000 of the stay still running; asking does not end the
    // stay.
    EXPECT_EQ(c.GetPartyTime(), 1200u) << "while it runs";
    nNow = 5500;
    c.StopPartyTime();
    // The second stop finds no running clock and adds nothing: 1000 + 500 stays 1500, even at
    // 9000.
    c.StopPartyTime();
    nNow = 9000;
    EXPECT_EQ(c.GetPartyTime(), 1500u);
    nNow = 0;
}

TEST_F(GameStatsSpriteGameTest, TheBestKillIsTheFirstOfTheHighestValue) {
    CGameSprite* pKiller = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(pKiller, nullptr);
    struct SVictim {
        DWORD nValue;
        LONG nName;
        LONG nBest;
    };
    // A kill must beat the best value so far, which starts at 0: the victim worth 0 leaves -1, the
    // second 20 leaves name 12, and 5 does not displace 65.
    const SVictim aVictims[] = {{0, 11, -1}, {20, 12, 12}, {20, 13, 12}, {65, 14, 14}, {5, 15, 14}};
    DWORD nSum = 0;
    for (const SVictim& c : aVictims) {
        nlohmann::json j = Source("creatures", "WOLF");
        j["name"] = c.nName;
        CGameSprite* pVictim = Make(File(j));
        ASSERT_NE(pVictim, nullptr);
        pVictim->m_derivedStats.m_nXPValue = c.nValue;
        pKiller->m_stats.RecordKill(pVictim);
        nSum += c.nValue;
        EXPECT_EQ(pKiller->m_stats.GetBestKillName(), c.nBest) << c.nName;
    }
    // Every kill counts, also the one worth nothing, and the experience is the sum of all five
    // (90), not just of the best ones.
    EXPECT_EQ(pKiller->m_stats.m_nGameKillsCount, 5u);
    EXPECT_EQ(pKiller->m_stats.m_nChapterKillsCount, 5u);
    EXPECT_EQ(pKiller->m_stats.m_nGameKillsXP, nSum);
    EXPECT_EQ(pKiller->m_stats.m_nBestKillValue, 65u);
}

TEST_F(GameStatsSpriteGameTest, ADeathSetsItsFlagAndRaisesItsRacesCounterOnTheHostOnly) {
    nlohmann::json j = Source("creatures", "WOLF");
    j["scriptName"] = "Grukk";
    // Race 160 is named ORC, which gives the counter KILL_ORC_CNT its middle part.
    j["race"] = 160;
    j["setDead"] = 1;
    j["countKill"] = 1;
    j["deathVariable"] = "  CAMP_CLEARED ";
    j["deathCounter"] = "RAIDERS_GONE";
    CGameSprite* p = Make(File(j));
    ASSERT_NE(p, nullptr);
    CVariable cKills;
    cKills.SetName("KILL_ORC_CNT");
    // Starting at 2 tells a raise (3) from a plain set (1).
    cKills.m_nValue = 2;
    Game()->GetVariables()->AddKey(cKills);

    // Another player's machine learns the values from the host.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    p->RecordDeath();
    EXPECT_EQ(Global("Grukk_DEAD"), nullptr);
    EXPECT_EQ(Global("KILL_ORC_CNT")->m_nValue, 2);
    EXPECT_TRUE(Queued(53).empty());

    // With no session open this machine decides for itself, although the hosting flag is still
    // FALSE.
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    p->RecordDeath();
    ASSERT_NE(Global("Grukk_DEAD"), nullptr);
    EXPECT_EQ(Global("Grukk_DEAD")->m_nValue, 1);
    EXPECT_EQ(Global("KILL_ORC_CNT")->m_nValue, 3);
    ASSERT_NE(Global("CAMP_CLEARED"), nullptr) << "trimmed of its blanks";
    EXPECT_EQ(Global("CAMP_CLEARED")->m_nValue, 1);
    EXPECT_EQ(Global("RAIDERS_GONE")->m_nValue, 1);
    // Every machine is told the final values.
    const std::vector<CMessage*> aTold = Queued(53);
    // One message for each variable written. The kill counter's comes second, and the cast below
    // relies on that order.
    ASSERT_EQ(aTold.size(), 4u);
    const CMessageSetVariable* pKills = static_cast<CMessageSetVariable*>(aTold[1]);
    EXPECT_STREQ(static_cast<LPCSTR>(pKills->m_sScope), "GLOBAL");
    EXPECT_STREQ(static_cast<LPCSTR>(pKills->m_sName), "KILL_ORC_CNT");
    // The message carries the total, not the step of 1, and m_bAdd is 0 so that the receiver sets
    // it instead of adding 3.
    EXPECT_EQ(pKills->m_nValue, 3);
    EXPECT_EQ(pKills->m_bAdd, 0);

    p->RecordDeath();
    EXPECT_EQ(Global("Grukk_DEAD")->m_nValue, 1) << "set, not raised";
    EXPECT_EQ(Global("RAIDERS_GONE")->m_nValue, 2) << "raised";
}

TEST_F(GameStatsSpriteGameTest, ADeathWithoutFlagsOrNamesWritesNothing) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    p->RecordDeath();
    EXPECT_TRUE(Queued(53).empty());
    EXPECT_EQ(Global("Wolf_DEAD"), nullptr);
}

TEST(GameSpriteRaceNamesTest, KillCountersNameTheirRace) {
    struct SCase {
        BYTE nRace;
        const char* szName;
    };
    // Races 104 and 151 differ only by the underscore, and the name becomes part of a variable's
    // name, so they must not be merged. A number without a name gives an empty string, not null.
    const SCase aCases[] = {{160, "ORC"},   {104, "CARRIONCRAWLER"}, {151, "CARRION_CRAWLER"}, {255, "NO_RACE"},
                            {1, "HUMAN"},   {174, "HARPY"},          {114, ""},                {0, ""},
                            {168, "YUANTI"}};
    for (const SCase& c : aCases) EXPECT_STREQ(CGameSprite::GetRaceName(c.nRace), c.szName) << int(c.nRace);
}

TEST_F(GameStatsSpriteGameTest, AStoredStateOfIceOrStoneStopsTheAnimationAndColoursIt) {
    struct SCase {
        DWORD nState;
        BYTE nColor;
    };
    const SCase aCases[] = {{0x80, 72}, {0x40, 71}};
    for (const SCase& c : aCases) {
        nlohmann::json j = Source("creatures", "QRANGER");
        // The state is in the file before the creature is made, so the look comes from loading
        // alone, with no effect applied.
        j["state"] = c.nState;
        CGameSprite* p = Make(File(j));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->m_bAnimating) << c.nState;
        // An animation without colour ranges has nothing to colour; for it only the stopped
        // animation is checked.
        if (!p->m_animation.UsesColorRanges()) continue;
        EXPECT_TRUE(p->m_restoreColorsRequested) << "the next effect pass starts from the base colours";
        // All seven ranges get the same colour, so the whole figure changes and not just parts of
        // it.
        ASSERT_EQ(p->m_derivedStats.m_cColorRanges.GetCount(), 7) << c.nState;
        for (POSITION pos = p->m_derivedStats.m_cColorRanges.GetHeadPosition(); pos != nullptr;) {
            EXPECT_EQ(p->m_derivedStats.m_cColorRanges.GetNext(pos)->m_nValue, c.nColor);
        }
    }
}

}  // namespace
