// The class and level rules: the class tables after a rebuild of the derived
// statistics (constitution hit points taken once, nothing while a file is
// read, the experience cap and level-up notice of party members only), the
// class abilities of new levels, the priest spells a creature learns, and the
// small class-dependent numbers.
#include <gtest/gtest.h>

#include "CreatureRulesTestSupport.h"
#include "messages/MessageDoor.h"
#include "WinDebug.h"

namespace {

// A test loads the rule tables it depends on by itself, and a creature made before a LoadTable
// call is built without that table's bonus. Where LoadTable stands relative to Make therefore
// decides the starting numbers a test sees.
class GameSpriteClassRulesTest : public CreatureRulesTest {
protected:
    // A copy of the creature's derived statistics with other class levels:
    // the record of "before the level change".
    static void Before(CGameSprite* p, CDerivedStats& cOld, WORD nLevel1, WORD nLevel2 = 0) {
        // Copying the whole record first leaves the class levels as the one difference between old
        // and new that GrantClassAbilities can find. Leaving out nLevel2 sets the old second level
        // to 0, whatever the creature has.
        cOld.Copy(p->m_derivedStats);
        cOld.m_nLevel1 = nLevel1;
        cOld.m_nLevel2 = nLevel2;
    }
};

TEST_F(GameSpriteClassRulesTest, ConstitutionHitPointsAreAddedOnceAndNothingChangesWhileAFileIsRead) {
    // Built before the tables give a bonus.
    CGameSprite* p = Make(SampleFile("QPALADIN"));
    // The creature must exist before the two tables are loaded. Made afterwards, it would already
    // carry its constitution bonus, and the 10 expected below would be 12.
    ASSERT_NE(p, nullptr);
    LoadTable(Rules().m_tHPCONBon, "HPCONBON");
    LoadTable(Rules().m_tDEXMOD, "DEXMOD");
    // The armor class is noted after DEXMOD is loaded but before the class tables are applied, so
    // a dexterity adjustment made during loading would show as a difference from this value.
    const SHORT nArmor = p->m_derivedStats.m_nArmorClass;
    p->m_bLoading = TRUE;
    p->ApplyClassTables();
    EXPECT_EQ(p->GetBaseHitPoints(), 10) << "the file is being read";
    EXPECT_EQ(p->m_derivedStats.m_nArmorClass, nArmor);
    p->m_bLoading = FALSE;

    // A level-1 paladin of constitution 16 gains 2; the second pass adds
    // nothing more.
    for (int nPass = 0; nPass < 2; nPass++) {
        // The first pass adds 2 to the 10 and stores that 2 in m_nConHPBonus. The second compares
        // the table's 2 with the stored 2, finds a difference of 0 and leaves 12.
        p->ApplyClassTables();
        EXPECT_EQ(p->GetBaseHitPoints(), 12) << "pass " << nPass;
        EXPECT_EQ(p->m_derivedStats.m_nMaxHitPoints, 12) << "pass " << nPass;
        EXPECT_EQ(p->m_nConHPBonus, 2);
    }
    EXPECT_FALSE(p->m_bConHPBonusNew);
    EXPECT_EQ(p->m_nLastHitPoints, 0x7FFF) << "seen hit points only rise";
    // The file keeps the creature without its constitution's hit points.
    EXPECT_EQ(Word(Written(p), 36), 10);
}

// What ApplyClassTables adds is the table's bonus less the one stored in m_nConHPBonus. With a
// stored 5 that is 2 - 5 = -3, so 10 becomes 7. With a stored 9 it is -7, which would take 3 down
// to -4, and the living are held at 1. The dead, frozen and petrified do not gain from a rise.
TEST_F(GameSpriteClassRulesTest, AChangeOfTheBonusSparesTheHelplessAndNeverKillsTheLiving) {
    struct SCase {
        DWORD nState;
        SHORT nHitPoints;
        LONG nOldBonus;
        SHORT nExpected;
        const char* szWhat;
    };
    // The sample paladin's bonus is 2.
    const SCase aCases[] = {
        {0, 10, 0, 12, "a rise heals"},
        {0x800, 10, 0, 0, "a dead creature keeps no hit points"},
        {0x80, 10, 0, 0, "nor a frozen one"},
        {0x40, 10, 0, 0, "nor one of stone"},
        {0, 10, 5, 7, "a fall takes the difference"},
        {0, 3, 9, 1, "but leaves at least 1"},
        {0x800, 3, 9, 3, "a dead creature's stay"},
    };
    LoadTable(Rules().m_tHPCONBon, "HPCONBON");
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("QPALADIN"));
        ASSERT_NE(p, nullptr);
        // Make has already applied the bonus, as the table was loaded first. Current hit points,
        // maximum and stored bonus are all overwritten here, so each case starts from its own
        // numbers.
        p->SetBaseHitPoints(c.nHitPoints);
        // The state goes into the derived statistics alone, and that is where ApplyClassTables has
        // to find it for these cases to hold.
        p->m_derivedStats.m_generalState = c.nState;
        p->m_derivedStats.m_nMaxHitPoints = 40;
        p->m_nConHPBonus = c.nOldBonus;
        p->ApplyClassTables();
        EXPECT_EQ(p->GetBaseHitPoints(), c.nExpected) << c.szWhat;
        // The maximum moves by the same difference whatever the state: a stored 5 gives 40 + 2 - 5
        // = 37, even where the current hit points were cleared or left alone.
        EXPECT_EQ(p->m_derivedStats.m_nMaxHitPoints, 40 + 2 - c.nOldBonus) << c.szWhat;
    }
}

// With one class the average level is that class's level. The maximum of 3 has to be raised to 8
// before the current 30 is cut down to it; in the other order the druid would end with 3.
TEST_F(GameSpriteClassRulesTest, MaximumHitPointsAreAtLeastTheAverageLevel) {
    CGameSprite* p = Make(SampleFile("QDRUID"));
    ASSERT_NE(p, nullptr);
    p->m_derivedStats.m_nMaxHitPoints = 3;
    p->SetBaseHitPoints(30);
    p->ApplyClassTables();
    EXPECT_EQ(p->m_derivedStats.m_nMaxHitPoints, 8) << "a level-8 druid";
    EXPECT_EQ(p->GetBaseHitPoints(), 8) << "current hit points are held to the maximum";
}

TEST_F(GameSpriteClassRulesTest, OnlyAPartyMemberIsCappedAndToldOnceThatItCanRise) {
    LoadTable(Rules().m_tXPLevel, "XPLEVEL");
    // The text stands in place of a table file: -1 is the default for a class without a row, and
    // PALADIN stops at 5000.
    Rules().m_tXpcap.ParseText("2DA V1.0\n-1\n          VALUE\nPALADIN   5000\n");
    CGameSprite* pOutsider = Make(SampleFile("QPALADIN"));
    CGameSprite* pMember = Make(SampleFile("QPALADIN"));
    ASSERT_TRUE(pOutsider != nullptr && pMember != nullptr);
    // Both creatures come from the same file and get the same experience, so membership of the
    // party is what separates their results.
    JoinParty(pMember);
    for (CGameSprite* p : {pOutsider, pMember}) p->m_derivedStats.m_nXP = 9000;
    // The level-up notice is the creature's feedback line 17119, posted as
    // a display message.
    auto notices = [this] {
        size_t n = 0;
        for (CMessage* p : Queued(CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
            // The cast gives null for a message of another class under the same subtype. Such
            // messages are passed over, as are display messages with another text number.
            const CMessageDisplayTextRef* pRef = dynamic_cast<CMessageDisplayTextRef*>(p);
            if (pRef != nullptr && pRef->m_nTextRef == 17119) n++;
        }
        return n;
    };
    // Making creatures and joining the party may already have queued notices, so the checks below
    // compare with this count and not with 0.
    const size_t nLines = notices();

    pOutsider->ApplyClassTables();
    EXPECT_EQ(pOutsider->m_derivedStats.m_nXP, 9000u);
    EXPECT_FALSE(pOutsider->m_bLevelUpPending);
    EXPECT_EQ(notices(), nLines);

    pMember->ApplyClassTables();
    // The cap has to come before the level check: the notice is then judged on 5000, which reaches
    // level 3, and not on the 9000 the member was given.
    EXPECT_EQ(pMember->m_derivedStats.m_nXP, 5000u) << "the class's cap";
    EXPECT_TRUE(pMember->m_bLevelUpPending) << "5000 reaches level 3";
    EXPECT_EQ(notices(), nLines + 1);
    pMember->m_derivedStats.m_nXP = 5000;
    pMember->ApplyClassTables();
    EXPECT_EQ(notices(), nLines + 1) << "no second notice while the level waits";
    // Once the level itself is 3, the same 5000 no longer reaches a higher one, and the next pass
    // clears the waiting flag.
    pMember->m_derivedStats.m_nLevel1 = 3;
    pMember->ApplyClassTables();
    EXPECT_FALSE(pMember->m_bLevelUpPending) << "taken";
}

TEST_F(GameSpriteClassRulesTest, ExceptionalStrengthCountsOnlyAtEighteen) {
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    for (SHORT nStrength : {17, 18}) {
        p->m_derivedStats.m_nSTR = nStrength;
        // The extra value is set again in each round, because the round with strength 17 has just
        // cleared it to 0.
        p->m_derivedStats.m_nSTRExtra = 50;
        p->ApplyClassTables();
        EXPECT_EQ(p->m_derivedStats.m_nSTRExtra, nStrength == 18 ? 50 : 0) << nStrength;
    }
}

TEST_F(GameSpriteClassRulesTest, ANewPaladinHasFiveLaysOfHandsAndEachLevelAddsOne) {
    CGameSprite* p = Make(SampleFile("QPALADIN"));
    ASSERT_NE(p, nullptr);
    CDerivedStats cOld;
    // An old level of 0 makes level 1 count as newly gained, as for a character just created.
    Before(p, cOld, 0);
    p->GrantClassAbilities(cOld);
    EXPECT_EQ(InnateCopies(p, "SPIN120"), 5);
    for (const char* szName : {"SPIN109", "SPIN121", "SPIN125", "SPIN152"}) {
        EXPECT_EQ(p->CountKnownSpellInnate(CResRef(szName)), 1) << szName;
    }
    EXPECT_EQ(p->m_derivedStats.m_setImmuneOpcodes.count(24), 0u) << "not before level 3";

    p->m_derivedStats.m_nLevel1 = 6;
    // Levels 5 and 6 are gained here, one more use each, so the count goes from 5 to 7. The
    // abilities held as a single copy are found already known and stay at one.
    Before(p, cOld, 4);
    p->GrantClassAbilities(cOld);
    EXPECT_EQ(InnateCopies(p, "SPIN120"), 7) << "levels 5 and 6";
    EXPECT_EQ(InnateCopies(p, "SPIN109"), 1) << "what it has is not granted again";
    p->m_derivedStats.m_nLevel1 = 3;
    // Going from 2 to 3 crosses the level at which the immunity to opcode 24 begins.
    Before(p, cOld, 2);
    p->GrantClassAbilities(cOld);
    EXPECT_EQ(p->m_derivedStats.m_setImmuneOpcodes.count(24), 1u) << "fearless from level 3";
}

TEST_F(GameSpriteClassRulesTest, ARangerCharmsAnimalsAtOddLevels) {
    struct SCase {
        WORD nOld;
        WORD nNew;
        int nCharms;
    };
    // A charm comes for each odd level above the old one up to and including the new one. From 2
    // to 5 these are 3 and 5, so two; from 0 to 9 they are 1, 3, 5, 7 and 9, so five. An unchanged
    // or falling level gives none.
    const SCase aCases[] = {{2, 5, 2}, {0, 1, 1}, {1, 2, 0}, {4, 4, 0}, {6, 3, 0}, {0, 9, 5}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("QRANGER"));
        ASSERT_NE(p, nullptr);
        p->m_derivedStats.m_nLevel1 = c.nNew;
        CDerivedStats cOld;
        Before(p, cOld, c.nOld);
        p->GrantClassAbilities(cOld);
        EXPECT_EQ(InnateCopies(p, "SPIN108"), c.nCharms) << c.nOld << " to " << c.nNew;
        // This ability is held once in every case, even where no level was gained, since it does
        // not hang on the levels between old and new.
        EXPECT_EQ(p->CountKnownSpellInnate(CResRef("SPIN139")), 1);
    }
}

TEST_F(GameSpriteClassRulesTest, ADruidOfLevelNineResistsPoisonAndMissingAbilitiesComeBack) {
    CGameSprite* p = Make(SampleFile("QDRUID"));
    ASSERT_NE(p, nullptr);
    // One of the druid's earlier abilities is given beforehand while SPIN111 is left out, so the
    // same call meets one that is present and one that is missing.
    p->AddInnateSpell(CResRef("SPIN110"), FALSE);
    p->m_derivedStats.m_nLevel1 = 9;
    CDerivedStats cOld;
    Before(p, cOld, 8);
    const size_t nLines = DisplayedLines().size();
    p->GrantClassAbilities(cOld);
    EXPECT_EQ(InnateCopies(p, "SPIN107"), 1) << "gained at 9";
    EXPECT_EQ(InnateCopies(p, "SPIN110"), 1) << "it had it: not twice";
    EXPECT_EQ(InnateCopies(p, "SPIN111"), 1) << "missing: put back";
    EXPECT_EQ(InnateCopies(p, "SPIN141"), 0) << "not before 11";
    EXPECT_EQ(p->m_derivedStats.m_setImmuneOpcodes.count(25), 1u);
    // Restoring SPIN111 is silent; a line for it would make the difference 3.
    EXPECT_EQ(DisplayedLines().size(), nLines + 2) << "the new ability and the immunity are told";

    // A restored character: nothing counts as gained, what is missing
    // returns.
    p->RemoveInnateSpell(CResRef("SPIN107"));
    // With the creature's own statistics as the old ones, both levels are 9 and no level counts as
    // gained. SPIN107 can then return only because it is missing.
    p->GrantClassAbilities(p->m_derivedStats);
    EXPECT_EQ(InnateCopies(p, "SPIN107"), 1);
    EXPECT_EQ(InnateCopies(p, "SPIN110"), 1);
}

TEST_F(GameSpriteClassRulesTest, AClassThatNamesNoClassGrantsNothingAndIsLogged) {
    PlatformSetLogFile(PathOf("rules.log").c_str());
    nlohmann::json j = Source("creatures", "QPALADIN");
    // Everything but the class number stays that of a valid paladin, so the empty spell list is
    // due to the class alone.
    j["class"] = 40;
    CGameSprite* p = Make(File(j));
    ASSERT_NE(p, nullptr);
    CDerivedStats cOld;
    Before(p, cOld, 0);
    // The call is made twice so that the check at the end can tell one log line from one line per
    // call.
    p->GrantClassAbilities(cOld);
    p->GrantClassAbilities(cOld);
    PlatformSetLogFile(nullptr);
    EXPECT_TRUE(p->m_knownSpellsInnate.IsEmpty());
    const std::string sLog = ReadFile("rules.log");
    const size_t nFirst = sLog.find("class 40 has no class abilities");
    EXPECT_NE(nFirst, std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("class 40", nFirst + 1), std::string::npos) << "once";
}

TEST_F(GameSpriteClassRulesTest, PriestsLearnTheSpellsTheirKindAndAlignmentAllow) {
    // Four first-level priest spells, each excluded from someone.
    struct SSpell {
        const char* szName;
        DWORD nExclusion;
    };
    // The druid is refused the spells marked 0x80000000 and 0x20, the cleric the one marked 0x4.
    // The spell with exclusion 0 is open to both.
    const SSpell aSpells[] = {{"SPPR101", 0}, {"SPPR102", 0x80000000}, {"SPPR103", 0x20}, {"SPPR104", 0x4}};
    for (const SSpell& c : aSpells) {
        nlohmann::json j = Source("spells", "PRBLESS");
        // The copies of PRBLESS differ in name and exclusion mask, so a spell that is not learned
        // was refused for its mask.
        j["exclusion"] = c.nExclusion;
        AddWritten(CSpellWriter::SpellFromJson, std::string(c.szName) + ".SPL", j);
    }
    // The 4 under column 1 is the count of first-level priest spells and matches the list above; a
    // spell added there needs this number raised too.
    Rules().m_tSPELLS.ParseText("2DA V1.0\n0\n          1\nPRIEST    4\n");
    struct SCase {
        const char* szCreature;
        std::vector<bool> aLearned;
        const char* szWhat;
    };
    const SCase aCases[] = {
        {"QDRUID", {true, false, false, true}, "a true-neutral druid"},
        {"QCLERIC", {true, true, true, false}, "a lawful good cleric"},
        {"QFIGHTER", {false, false, false, false}, "no priest"},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile(c.szCreature));
        ASSERT_NE(p, nullptr);
        // Index 0 is spell level 1. The fighter is given the same two slots as the priests and
        // still learns nothing, so slots alone do not make a priest.
        p->SetMemorizationLevelPriest(0, 2);
        p->m_derivedStats.m_aPriestLevels[0].m_nMaxMemorizable = 2;
        p->LearnPriestSpells();
        // The second call must find the spells already known. If it learned the cleric's three
        // again there would be 6, over the limit checked below.
        p->LearnPriestSpells();
        for (size_t i = 0; i < 4; i++) {
            const SHORT nAt = p->FindKnownSpellPriest(CResRef(aSpells[i].szName), 0);
            EXPECT_EQ(nAt >= 0, c.aLearned[i]) << c.szWhat << ": " << aSpells[i].szName;
        }
        EXPECT_LE(p->m_knownSpellsPriest[0].GetCount(), 5) << c.szWhat << ": each once";
    }
}

TEST_F(GameSpriteClassRulesTest, TheSmallClassNumbers) {
    LoadTable(Rules().m_tBackstab, "BACKSTAB");
    struct SCase {
        const char* szCreature;
        WORD nLevel;
        BYTE nModal;
        SHORT nTurnUndead;
        SHORT nDoors;
        SHORT nQuickWeapons;
        LONG nLayOnHands;
    };
    // Worked from the rows: a paladin turns undead as a priest two levels lower, so 5 gives 3
    // while 1 and 2 give 0. Its laying on of hands heals 2 a level, 10 at level 5. Modal state 2
    // raises the fighter's chance to find doors from 10 to 100.
    const SCase aCases[] = {
        {"QPALADIN", 1, 0, 0, 10, 3, 2},  {"QPALADIN", 2, 0, 0, 10, 3, 4}, {"QPALADIN", 5, 0, 3, 10, 3, 10},
        {"QTHIEF", 4, 0, 0, 35, 2, 0},    {"QFIGHTER", 1, 0, 0, 10, 4, 0}, {"QFIGHTER", 1, 2, 0, 100, 4, 0},
        {"QDRUID", 8, 0, 8, 10 + 0, 2, 0}, {"QDUAL", 5, 0, 0, 10, 2, 0},   {"QFIGHTMG", 3, 0, 0, 30, 2, 0},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile(c.szCreature));
        ASSERT_NE(p, nullptr);
        // The level is changed without a rebuild in between, so the numbers below have to be
        // worked out from the current statistics at the moment of the call.
        p->m_derivedStats.m_nLevel1 = c.nLevel;
        p->m_nModalState = c.nModal;
        EXPECT_EQ(p->GetTurnUndeadLevel(), c.nTurnUndead) << c.szCreature << " " << c.nLevel;
        EXPECT_EQ(p->GetSecretDoorSearchChance(), c.nDoors) << c.szCreature << " " << c.nLevel;
        EXPECT_EQ(p->GetNumQuickWeaponSlots(), c.nQuickWeapons) << c.szCreature;
        EXPECT_EQ(p->GetLayOnHandsAmount(), c.nLayOnHands) << c.szCreature << " " << c.nLevel;
    }
    // The backstab table's column is the one headed by the rogue level: the
    // level 4 thief is in column "4" (2), one more level takes column "5" (3).
    CGameSprite* pThief = Make(SampleFile("QTHIEF"));
    // This thief is newly made and still has the level 4 of its file, not a level set by the loop
    // above.
    EXPECT_EQ(pThief->GetBackstabMultiplier(), 2);
    pThief->m_derivedStats.m_nLevel1 = 5;
    EXPECT_EQ(pThief->GetBackstabMultiplier(), 3);
    pThief->m_derivedStats.m_nLevel1 = 200;
    EXPECT_EQ(pThief->GetBackstabMultiplier(), 0) << "past the table: its default";
}

}  // namespace
