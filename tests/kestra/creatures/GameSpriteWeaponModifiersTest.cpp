// The weapons in a creature's hands: how attacks add up, what an off-hand
// weapon and a shield do, the proficiency tables and the penalty for a
// weapon never learned, an ability's own bonus, and the racial bonuses.
#include <gtest/gtest.h>

#include "CreatureRulesTestSupport.h"
#include "KestraTalvik.h"

namespace {

typedef CGameSpriteEquipment E;

// Tests put items in the hands with Hold, choose the one in use with Select and work out the
// bonuses with Apply. Hold and Select write the equipment directly, so the statistics are out of
// date until the next Apply.
class GameSpriteWeaponModifiersTest : public CreatureRulesTest {
protected:
    void SetUp() override {
        CreatureRulesTest::SetUp();
        // Both tables are read when the modifiers are applied: one gives the bonuses for
        // proficiency, the other the extra attacks.
        LoadTable(Rules().m_tWeaponProficiency, "WPROFBON");
        LoadTable(Rules().m_tWSPATCK, "WSPATCK");
        AddResource("QSHIELD.ITM", ItemFile(41, 1));
    }
    // The hands' bonuses afresh, as a rebuild of the statistics leaves them,
    // then the weapon modifiers with that many attacks.
    static void Apply(CGameSprite* p, SHORT nAttacks) {
        CDerivedStats& d = p->m_derivedStats;
        // The modifiers are added to what is there, so the bonuses must start from nothing.
        // Otherwise a second Apply on the same creature would count the first one's result again,
        // and a bonus of 1 would read 2.
        d.m_nTHAC0BonusRight = d.m_nTHAC0BonusLeft = d.m_nDamageBonusRight = d.m_nDamageBonusLeft = 0;
        d.m_nNumberOfAttacks = nAttacks;
        p->ApplyWeaponModifiers();
    }
    static void Hold(CGameSprite* p, SHORT nSlot, const char* szItem) {
        // The equipment owns its items, so the old one is deleted before the slot is overwritten.
        // A null name leaves the slot empty, and deleting an empty slot does nothing.
        delete p->m_equipment.m_items[nSlot];
        p->m_equipment.m_items[nSlot] = szItem != nullptr ? new CItem(CResRef(szItem)) : nullptr;
    }
    static void Select(CGameSprite* p, SHORT nSlot) {
        // Writing the fields passes over the rules of an ordinary weapon change, such as a bow
        // looking for its arrows.
        p->m_equipment.m_selectedWeapon = static_cast<BYTE>(nSlot);
        p->m_equipment.m_selectedWeaponAbility = 0;
    }
};

TEST(GameSpriteAttacksTest, AttacksAddUpInWholeAndHalfStepsAndNeverPassFive) {
    struct SCase {
        SHORT nAttacks;
        // A positive change counts whole attacks, while -1 stands for half an attack more, not for
        // one less.
        SHORT nChange;
        SHORT nExpected;
    };
    // 6 to 10 are half steps: 7 is three in two rounds.
    const SCase aCases[] = {{2, 1, 3}, {7, 1, 8}, {1, -1, 7}, {7, -1, 2}, {4, 2, 5},  {9, 2, 5},
                            {5, 0, 5}, {3, -3, 5}, {5, 1, 5}, {6, -1, 1}, {10, -3, 5}, {1, 2, 3}};
    // Worked through: 1 and a half attack make three in two rounds, code 7; 7 and another half
    // make 2; 7 and a whole one make five in two rounds, code 8. Code 9 is three and a half, and
    // two more would be five and a half, so the result is held at 5.
    for (const SCase& c : aCases) {
        EXPECT_EQ(CGameSprite::AddAttacks(c.nAttacks, c.nChange), c.nExpected) << c.nAttacks << " by " << c.nChange;
    }
}

TEST_F(GameSpriteWeaponModifiersTest, AnOffHandWeaponAddsAnAttackAndAShieldDoesNot) {
    // The table of extra attacks is replaced by one holding only 0, so that any change in the
    // count comes from the off hand.
    Rules().m_tWSPATCK.ParseText("2DA V1.0\n0\n  1\n0 0\n");
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        const char* szShieldSlot;
        SHORT nAttacks;
        SHORT nExpected;
        LONG nLeftToHit;
        LONG nLeftDamage;
    };
    // The fighter's sword proficiency (2) gives 1 to hit and 2 damage.
    const SCase aCases[] = {{"QSWORD", 2, 3, 1, 2}, {"QSWORD", 7, 8, 1, 2}, {"QSHIELD", 2, 2, 0, 0}, {nullptr, 2, 2, 0, 0}};
    for (const SCase& c : aCases) {
        // The same fighter serves every row; each one replaces or empties what the row before left
        // in the shield hand.
        Hold(p, E::SLOT_SHIELD, c.szShieldSlot);
        Apply(p, c.nAttacks);
        const char* szWhat = c.szShieldSlot != nullptr ? c.szShieldSlot : "an empty hand";
        EXPECT_EQ(p->m_derivedStats.m_nNumberOfAttacks, c.nExpected) << szWhat << " " << c.nAttacks;
        EXPECT_EQ(p->m_derivedStats.m_nTHAC0BonusLeft, c.nLeftToHit) << szWhat;
        EXPECT_EQ(p->m_derivedStats.m_nDamageBonusLeft, c.nLeftDamage) << szWhat;
        // Checked in every row, because whatever the other hand holds must leave the main hand's
        // bonuses alone.
        EXPECT_EQ(p->m_derivedStats.m_nTHAC0BonusRight, 1) << "the main hand's own";
        EXPECT_EQ(p->m_derivedStats.m_nDamageBonusRight, 2);
    }
}

TEST_F(GameSpriteWeaponModifiersTest, AHalfAttackOfTheTableMakesThreeInTwoRounds) {
    // A first-level fighter with two proficiency points: -1 in the table.
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    // The table's -1 is a half attack, so 1 becomes code 7, and below, 7 becomes a full 2.
    Apply(p, 1);
    EXPECT_EQ(p->m_derivedStats.m_nNumberOfAttacks, 7);
    Apply(p, 7);
    EXPECT_EQ(p->m_derivedStats.m_nNumberOfAttacks, 2);
}

TEST_F(GameSpriteWeaponModifiersTest, AWeaponNeverLearnedCostsACharacterButNotAMonster) {
    CGameSprite* pMonster = Make(SampleFile("QFIGHTER"));
    CGameSprite* pMember = Make(SampleFile("QFIGHTER"));
    ASSERT_TRUE(pMonster != nullptr && pMember != nullptr);
    // With no points in any of the fighter's stored skill for the sword, the two creatures differ
    // only in that one joins the party.
    for (CGameSprite* p : {pMonster, pMember}) Base(p, CGAMESPRITE_BASESTATS_PROFICIENCIES) = 0;
    JoinParty(pMember);
    Apply(pMonster, 1);
    EXPECT_EQ(pMonster->m_derivedStats.m_nTHAC0BonusRight, -4) << "the table's row 0";
    Apply(pMember, 1);
    EXPECT_EQ(pMember->m_derivedStats.m_nTHAC0BonusRight, -2) << "a warrior's penalty";
    EXPECT_EQ(pMember->m_derivedStats.m_nNumberOfAttacks, 1);

    // The same monster being made a character.
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    // Membership is not the only mark of a character: while the character creation screen is
    // active the monster, still outside the party, pays the warrior's penalty of -2 and not the
    // table's -4.
    m_pApp->m_pActiveScreen = m_pApp->m_pScreens[KESTRA_SCREEN_CREATE_CHAR];
    Apply(pMonster, 1);
    // Put back before the check, so that nothing after this one call runs with the creation screen
    // active.
    m_pApp->m_pActiveScreen = pActive;
    EXPECT_EQ(pMonster->m_derivedStats.m_nTHAC0BonusRight, -2);
}

TEST_F(GameSpriteWeaponModifiersTest, AnAbilitysToHitBonusCountsUnlessItIsTheMarkOfNone) {
    struct SCase {
        const char* szItem;
        LONG nBonus;
        LONG nAdded;
    };
    // 32767, the largest value of a signed 16-bit number, marks an ability without a bonus. Added
    // as it stands it would swamp every other modifier.
    const SCase aCases[] = {{"QSWORDA", 3, 3}, {"QSWORDB", -2, -2}, {"QSWORDC", 32767, 0}};
    for (const SCase& c : aCases) {
        // Each row changes a fresh copy of the sample sword and stores it under a name of its own,
        // so the rows do not share an item.
        nlohmann::json j = Source("items", "QSWORD");
        j["abilities"][0]["toHit"] = c.nBonus;
        AddWritten(CItemWriter::ItemFromJson, std::string(c.szItem) + ".ITM", j);
        CGameSprite* p = Make(SampleFile("QFIGHTER"));
        ASSERT_NE(p, nullptr);
        Hold(p, E::SLOT_WEAPON, c.szItem);
        Apply(p, 1);
        // The 1 is the fighter's proficiency bonus, so the three rows come to 4, -1 and 1.
        EXPECT_EQ(p->m_derivedStats.m_nTHAC0BonusRight, 1 + c.nAdded) << c.nBonus;
    }
}

TEST_F(GameSpriteWeaponModifiersTest, ElvesAreBetterWithBowsAndSwords) {
    struct SCase {
        BYTE nRace;
        SHORT nSelected;
        LONG nRacial;
    };
    const SCase aCases[] = {{2, E::SLOT_AMMO, 1}, {1, E::SLOT_AMMO, 0}, {2, E::SLOT_WEAPON + 1, 1},
                            {1, E::SLOT_WEAPON + 1, 0}, {5, E::SLOT_WEAPON + 1, 0}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("QRANGER"));
        ASSERT_NE(p, nullptr);
        Select(p, c.nSelected);
        // Race 1 is the measure: the same creature with the same weapon is worked out first as a
        // human. Taking that result away cancels proficiency and weapon bonuses and leaves the
        // racial one alone.
        p->m_typeAI.m_nRace = 1;
        Apply(p, 1);
        const LONG nHuman = p->m_derivedStats.m_nTHAC0BonusRight;
        p->m_typeAI.m_nRace = c.nRace;
        Apply(p, 1);
        EXPECT_EQ(p->m_derivedStats.m_nTHAC0BonusRight - nHuman, c.nRacial)
            << "race " << static_cast<int>(c.nRace) << ", slot " << c.nSelected;
    }
}

TEST_F(GameSpriteWeaponModifiersTest, ARangerWithoutAShieldStrikesOnceMoreInMelee) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Select(p, E::SLOT_WEAPON + 1);
    // One attack goes in and two come out; the extra one depends on both a melee weapon and a
    // shield hand without a shield.
    Apply(p, 1);
    EXPECT_EQ(p->m_derivedStats.m_nNumberOfAttacks, 2) << "a sword, the shield hand free";
    Hold(p, E::SLOT_SHIELD, "QSHIELD");
    Apply(p, 1);
    EXPECT_EQ(p->m_derivedStats.m_nNumberOfAttacks, 1) << "a shield";
    // The shield is taken away before the switch to arrows, so that shooting alone has to account
    // for the missing extra attack.
    Hold(p, E::SLOT_SHIELD, nullptr);
    Select(p, E::SLOT_AMMO);
    Apply(p, 1);
    EXPECT_EQ(p->m_derivedStats.m_nNumberOfAttacks, 1) << "shooting";
}

}  // namespace
