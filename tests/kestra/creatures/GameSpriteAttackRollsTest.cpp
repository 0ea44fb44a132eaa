// The rolls of a swing on sample creatures: bane names (well and badly
// formed), strikes from behind, natural 20s and 1s, a helmet that averts a
// critical, luck on the die, distance on a shot, damage dice with luck,
// bane damage and the damage type by the weapon and the target's resistances.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "CreatureTestSupport.h"
#include "QueuedMessages.h"
#include "WinRandom.h"
#include "creatures/Item.h"
#include "effects/DamageTypes.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "projectiles/Projectile.h"
#include "rules/RuleTables.h"

namespace {

typedef CGameSpriteEquipment E;

// GetBaneBonus reads the bonus straight out of the resource name, so renaming an item can change
// what it does. The table pairs well-formed names with names that break one part of the pattern.
TEST(GameSpriteBaneTest, TheNameGivesTheBonusAgainstARaceOrAnAlignment) {
    struct SCase {
        const char* szName;
        BYTE nRace;
        BYTE nAlign;
        BOOL bApplies;
        SHORT nBonus;
    };
    // The rows fit this reading: after ZZ a letter picks a race (A 156, M 2, Z 115) or a digit an
    // alignment (3 is 0x11, 4 is 0x22, 5 is 0x33). The digit after it is the bonus, less 4 from 5
    // upward and less 5 below, so there is no bonus of zero: ZZA9 gives 5, ZZA5 gives 1, ZZA4
    // gives -1 and ZZ52 gives 2 - 5 = -3. The third characters 0, 6 and ! match nothing, nor does
    // a name cut short or one with X for the bonus digit.
    const SCase aCases[] = {
        {"ZZA5SW", 156, 0, TRUE, 1},   {"ZZA4SW", 156, 0, TRUE, -1}, {"zza9", 156, 0, TRUE, 5},
        {"ZZA0", 156, 0, TRUE, -5},    {"ZZA5", 157, 0, FALSE, 0},   {"ZZM5", 2, 0, TRUE, 1},
        {"ZZZ5", 115, 0, TRUE, 1},     {"ZZ39", 0, 0x11, TRUE, 5},   {"ZZ39", 0, 0x12, FALSE, 0},
        {"ZZ47", 0, 0x22, TRUE, 3},    {"ZZ52", 0, 0x33, TRUE, -3},  {"ZZ05", 0, 0x01, FALSE, 0},
        {"ZZ05", 0, 0x10, FALSE, 0},   {"ZZ65", 0, 0x11, FALSE, 0},  {"ZZ!5", 156, 0, FALSE, 0},
        {"ZZAX", 156, 0, FALSE, 0},    {"ZZ", 156, 0, FALSE, 0},     {"ZZA", 156, 0, FALSE, 0},
        {"QSWORD", 156, 0x11, FALSE, 0},
    };
    for (const SCase& c : aCases) {
        // Starting from 99 shows that the call writes 0 when no bane applies, rather than leaving
        // the caller's variable as it was.
        SHORT nBonus = 99;
        EXPECT_EQ(CGameSprite::GetBaneBonus(CResRef(c.szName), c.nRace, c.nAlign, nBonus), c.bApplies) << c.szName;
        EXPECT_EQ(nBonus, c.nBonus) << c.szName;
    }
}

TEST(GameSpriteBaneTest, AStrikeFromBehindComesWithinTheLimitOfTheFacing) {
    struct SCase {
        SHORT nFacing;
        SHORT nDirection;
        SHORT nLimit;
        BOOL bBehind;
    };
    // Directions run from 0 to 15 in a circle, so the gap is taken the short way round: facing 1
    // and direction 15 are 2 apart, not 14, and 0 and 13 are 3 apart. A gap equal to the limit
    // still counts as behind, which is why 0 and 3 fail at limit 2 and pass at limit 3. Facing 8
    // against direction 0 is the widest gap there is.
    const SCase aCases[] = {{0, 0, 2, TRUE},  {0, 2, 2, TRUE},  {0, 3, 2, FALSE}, {0, 3, 3, TRUE},
                            {1, 15, 2, TRUE}, {0, 14, 2, TRUE}, {0, 13, 2, FALSE}, {8, 0, 3, FALSE}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(CGameSprite::IsStrikeFromBehind(c.nFacing, c.nDirection, c.nLimit), c.bBehind)
            << c.nFacing << " " << c.nDirection << " " << c.nLimit;
    }
}

// Fixture with two copies of one sample creature, stripped of bonuses, and a set of weapons that
// differ from one sample sword in a single respect. To-hit tests mostly compare hit counts from
// one seed: a rule under test must hit as often as a plain swing that needs the expected number.
// Damage tests pin the dice with extreme luck or reseed before each blow, so that the amounts can
// be compared exactly.
class GameSpriteAttackRollsTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        // The same JSON object is changed between writes, so the order matters: the two bane
        // swords are written before the dice are touched and match QSWORD but for their names,
        // while QNODICE also inherits the cleared ability flags of QDICE24.
        nlohmann::json cSword = Source("items", "QSWORD");
        AddWritten(CItemWriter::ItemFromJson, "ZZA5SW.ITM", cSword);
        AddWritten(CItemWriter::ItemFromJson, "ZZ39SW.ITM", cSword);
        cSword["abilities"][0]["dice"] = {2, 4};
        cSword["abilities"][0]["flags"] = 0;
        AddWritten(CItemWriter::ItemFromJson, "QDICE24.ITM", cSword);
        cSword["abilities"][0]["dice"] = {0, 0};
        AddWritten(CItemWriter::ItemFromJson, "QNODICE.ITM", cSword);
        AddWritten(CItemWriter::ItemFromJson, "QHELM.ITM", Source("items", "QHELM"));
        // Read afresh, since cSword has lost its dice and flags by now; QTYPE1 to QTYPE9 differ
        // from QSWORD in the damage type alone.
        nlohmann::json cTyped = Source("items", "QSWORD");
        for (int nType = 1; nType <= 9; nType++) {
            cTyped["abilities"][0]["damageType"] = nType;
            AddWritten(CItemWriter::ItemFromJson, "QTYPE" + std::to_string(nType) + ".ITM", cTyped);
        }
        m_pAttacker = Make(SampleFile("QRANGER"));
        m_pTarget = Make(SampleFile("QRANGER"));
        ASSERT_NE(m_pAttacker, nullptr);
        ASSERT_NE(m_pTarget, nullptr);
        // 2 puts the attacker in the party and 255 makes the target its foe; Nightmare and the
        // difficulty levels act on a blow by these two values.
        m_pAttacker->m_typeAI.m_nEA = 2;
        m_pTarget->m_typeAI.m_nEA = 255;
        Plain(m_pAttacker);
        Plain(m_pTarget);
        // A helmet would turn each critical into an ordinary hit. The pointer is cleared after the
        // delete because the slot would otherwise still point at the freed item.
        delete m_pTarget->m_equipment.m_items[E::SLOT_HELMET];
        m_pTarget->m_equipment.m_items[E::SLOT_HELMET] = nullptr;
    }
    void TearDown() override {
        // The weapons go first, while everything the base class set up still stands.
        m_aItems.clear();
        CreatureTest::TearDown();
    }
    // No bonus of any kind, so that only the die and the test's numbers count.
    static void Plain(CGameSprite* p) {
        CDerivedStats& d = p->m_derivedStats;
        d.m_generalState = 0;
        // With armour class 0, a base of 10 means that a roll of 10 hits; the comparisons below
        // take their bonuses off this 10.
        d.m_nTHAC0 = 10;
        d.m_nArmorClass = 0;
        d.m_nLuck = 0;
        d.m_nACCrushingMod = d.m_nACMissileMod = d.m_nACPiercingMod = d.m_nACSlashingMod = 0;
        d.m_nTHAC0BonusLeft = d.m_nTHAC0BonusRight = 0;
        d.m_nDamageBonus = 0;
        d.m_nDamageBonusLeft = d.m_nDamageBonusRight = 0;
        d.m_nHatedRace = 0;
        d.m_bSeeInvisible = 0;
    }
    // The fixture owns the item. The pointer returned stays good until TearDown even when the
    // vector grows, since growing moves the owning pointers and not the items.
    CItem* Weapon(const char* szName) {
        m_aItems.push_back(std::make_unique<CItem>(CResRef(szName), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED));
        return m_aItems.back().get();
    }
    // Hits out of n swings, and whether any was a critical.
    int Hits(CItem* pItem, int n, int& nCriticals) {
        int nHits = 0;
        nCriticals = 0;
        for (int i = 0; i < n; i++) {
            // Reset before each swing, so that a critical of one swing cannot be counted again for
            // the next.
            BOOL bCritical = FALSE;
            if (m_pAttacker->RollToHit(m_pTarget, pItem, 0, bCritical, FALSE)) nHits++;
            if (bCritical) nCriticals++;
        }
        return nHits;
    }
    LONG Damage(CItem* pItem) {
        // Direction 8 is a blow from the front, so no backstab or sneak attack gets into the
        // amount. The effect returned belongs to the caller, hence the delete below.
        CGameEffect* p = m_pAttacker->RollDamage(pItem, nullptr, 0, FALSE, m_pTarget->m_typeAI, 0, 8, m_pTarget, FALSE);
        EXPECT_NE(p, nullptr);
        // ASSERT macros need a function that returns void, so a missing effect is reported by
        // EXPECT and answered with an amount no test expects.
        if (p == nullptr) return -1000;
        const LONG n = p->m_effectAmount;
        // Kept beside the amount because the damage type travels in the effect's flags and the
        // effect is gone when this returns.
        m_nLastType = p->m_dwFlags;
        EXPECT_EQ(p->m_effectId, CGameEffect::OPCODE_DAMAGE);
        EXPECT_EQ(p->m_sourceId, m_pAttacker->m_id);
        delete p;
        return n;
    }

    // Hits out of 200 swings from one seed: two settings that need the same
    // number on the die hit on the same swings.
    int SeededHits(CItem* pItem) {
        // Reseeding gives both sides of a comparison the same 200 rolls. This holds as long as the
        // two settings draw equally many random numbers per swing; a rule that drew one more would
        // shift the later rolls and the counts would differ for no reason of the rule's.
        WinSrand(21);
        int nHits = 0;
        for (int i = 0; i < 200; i++) {
            BOOL bCritical = FALSE;
            if (m_pAttacker->RollToHit(m_pTarget, pItem, 0, bCritical, FALSE)) nHits++;
        }
        // Messages queued by the swings are thrown away, or hundreds of them would pile up over a
        // table of cases.
        DropQueuedMessages(m_pApp);
        return nHits;
    }
    // The hits of a plain swing that needs nNeed with no bonus of any kind:
    // the party's blow at a foe of its own race, no armour modifiers.
    int PlainHits(LONG nNeed) {
        // Whatever is changed here is put back before returning, so a call may stand in the middle
        // of a case, and in an EXPECT_EQ it does not matter which side is evaluated first. Luck is
        // left alone, so a caller must have it at 0 for the number to mean what it says. The
        // difficulty level is left too, since it does not ease the party's blows.
        CDerivedStats& a = m_pAttacker->m_derivedStats;
        CDerivedStats& t = m_pTarget->m_derivedStats;
        CVntGame* pGame = Game();
        // The restoring lines below pick these values by index, so both lists must keep the same
        // order.
        const SHORT aKept[] = {a.m_nTHAC0, t.m_nArmorClass, t.m_nACCrushingMod, t.m_nACMissileMod,
                               t.m_nACPiercingMod, t.m_nACSlashingMod};
        const CAIObjectType cMine = m_pAttacker->m_typeAI;
        const CAIObjectType cTheirs = m_pTarget->m_typeAI;
        const BOOL bNightmare = pGame->m_bNightmareMode;
        a.m_nTHAC0 = static_cast<SHORT>(nNeed);
        t.m_nArmorClass = t.m_nACCrushingMod = t.m_nACMissileMod = t.m_nACPiercingMod = t.m_nACSlashingMod = 0;
        m_pAttacker->m_typeAI.m_nEA = 2;
        m_pTarget->m_typeAI.m_nEA = 255;
        m_pAttacker->m_typeAI.m_nRace = m_pTarget->m_typeAI.m_nRace = 1;
        // Nightmare raises the number for a party blow at a foe, which is just the blow set up
        // here; left on, the yardstick itself would be off.
        pGame->m_bNightmareMode = FALSE;
        // Damage type 9 takes none of the four armour modifiers, so the need stays exactly nNeed.
        const int nHits = SeededHits(Weapon("QTYPE9"));
        a.m_nTHAC0 = aKept[0];
        t.m_nArmorClass = aKept[1];
        t.m_nACCrushingMod = aKept[2];
        t.m_nACMissileMod = aKept[3];
        t.m_nACPiercingMod = aKept[4];
        t.m_nACSlashingMod = aKept[5];
        m_pAttacker->m_typeAI = cMine;
        m_pTarget->m_typeAI = cTheirs;
        pGame->m_bNightmareMode = bNightmare;
        return nHits;
    }

    CGameSprite* m_pAttacker = nullptr;
    CGameSprite* m_pTarget = nullptr;
    // Owns the weapons handed out by Weapon(); they are held here and not in the creatures'
    // equipment.
    std::vector<std::unique_ptr<CItem>> m_aItems;
    // Damage type of the last effect seen by Damage(), which returns the amount alone.
    LONG m_nLastType = 0;
};

TEST_F(GameSpriteAttackRollsTest, NaturalTwentiesAlwaysHitAndNaturalOnesAlwaysMiss) {
    CItem* pSword = Weapon("QSWORD");
    int nCriticals = 0;
    WinSrand(7);
    // A need of 200 is out of reach, so these hits can come from the rule of the 20 alone. The
    // luck of 19 lifts even a 1 to 20, and higher rolls stop at 20.
    m_pAttacker->m_derivedStats.m_nTHAC0 = 200;
    m_pAttacker->m_derivedStats.m_nLuck = 19;
    EXPECT_EQ(Hits(pSword, 40, nCriticals), 40) << "every roll is 20";
    EXPECT_EQ(nCriticals, 40);
    // SetUp left the slot empty, so nothing is lost by overwriting it; the item now belongs to the
    // target's equipment.
    m_pTarget->m_equipment.m_items[E::SLOT_HELMET] = new CItem(CResRef("QHELM"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(Hits(pSword, 40, nCriticals), 40);
    EXPECT_EQ(nCriticals, 0) << "a helmet averts the critical";

    // The mirror case: -200 would let any number through, and a luck of -19 brings even a 20 down
    // to 1, so the misses can only come from the rule of the 1.
    m_pAttacker->m_derivedStats.m_nTHAC0 = -200;
    m_pAttacker->m_derivedStats.m_nLuck = -19;
    EXPECT_EQ(Hits(pSword, 40, nCriticals), 0) << "every roll is 1";
}

TEST_F(GameSpriteAttackRollsTest, LuckRaisesTheLowestRoll) {
    CItem* pSword = Weapon("QSWORD");
    int nCriticals = 0;
    WinSrand(11);
    // 4 is needed: a luck of 3 rolls 4 to 20, none misses; without it some do.
    m_pAttacker->m_derivedStats.m_nTHAC0 = 4;
    // Luck shifts the die and the result is held within 1 to 20: 1 + 3 = 4 is the lowest roll and
    // just enough.
    m_pAttacker->m_derivedStats.m_nLuck = 3;
    EXPECT_EQ(Hits(pSword, 400, nCriticals), 400);
    m_pAttacker->m_derivedStats.m_nLuck = 0;
    // Without luck a roll of 1 to 3 misses, 3 chances in 20 per swing, so 400 swings from a fixed
    // seed are bound to show some.
    EXPECT_LT(Hits(pSword, 400, nCriticals), 400);
    // A luck of -5 rolls 1 to 15: 16 is never reached.
    m_pAttacker->m_derivedStats.m_nTHAC0 = 16;
    // The rule of the 20 looks at the roll after luck: a 20 on the die becomes 15 here, neither a
    // critical nor a sure hit, or some of the 400 swings would hit.
    m_pAttacker->m_derivedStats.m_nLuck = -5;
    EXPECT_EQ(Hits(pSword, 400, nCriticals), 0);
}

// The number to reach: armour off the attacker's base, Nightmare's steeper
// armour for the party's blows at its foes, and the harder difficulty
// levels easing the foes' blows at the party.
TEST_F(GameSpriteAttackRollsTest, TheNumberToReachFollowsNightmareAndTheDifficulty) {
    struct SCase {
        BOOL bNightmare;
        LONG nDifficulty;
        BYTE nMine, nTheirs;
        SHORT nTHAC0, nArmour;
        LONG nNeed;
    };
    // In the plain rows the need is base less armour, 15 - 4 = 11. Under Nightmare the party's 10
    // against armour 3 needs 16 instead of 7, and against -5 it needs 21, met by a natural 20
    // alone; a foe's blow keeps its 7. Levels 4 and 5 lower a foe's 20 to 17 and 11 against a
    // target of 2, but not against one of 6, not for the party, and not when Nightmare is on as
    // well.
    const SCase aCases[] = {
        {FALSE, 3, 2, 255, 20, 0, 20},  {FALSE, 3, 2, 255, 15, 4, 11},  {TRUE, 3, 2, 255, 10, 3, 16},
        {TRUE, 3, 2, 255, 10, -5, 21},  {TRUE, 3, 255, 2, 10, 3, 7},    {FALSE, 4, 255, 2, 20, 0, 17},
        {FALSE, 5, 255, 2, 20, 0, 11},  {FALSE, 5, 2, 255, 20, 0, 20},  {TRUE, 5, 255, 2, 20, 0, 20},
        {FALSE, 4, 255, 6, 20, 0, 20},
    };
    // Type 9 keeps armour modifiers by damage type out of these numbers.
    CItem* pPlain = Weapon("QTYPE9");
    for (const SCase& c : aCases) {
        Game()->m_bNightmareMode = c.bNightmare;
        Game()->m_cOptions.m_nDifficultyLevel = c.nDifficulty;
        m_pAttacker->m_typeAI.m_nEA = c.nMine;
        m_pTarget->m_typeAI.m_nEA = c.nTheirs;
        m_pAttacker->m_derivedStats.m_nTHAC0 = c.nTHAC0;
        m_pTarget->m_derivedStats.m_nArmorClass = c.nArmour;
        // Counted before PlainHits puts its own allegiances, armour and mode in place for the
        // yardstick.
        const int nHits = SeededHits(pPlain);
        EXPECT_EQ(nHits, PlainHits(c.nNeed)) << (c.bNightmare ? "nightmare " : "") << c.nDifficulty << ", "
                                             << int(c.nMine) << " at " << int(c.nTheirs) << ", THAC0 " << c.nTHAC0
                                             << " AC " << c.nArmour;
    }
    // Back to the mode and level whose rows show no adjustment.
    Game()->m_bNightmareMode = FALSE;
    Game()->m_cOptions.m_nDifficultyLevel = 3;
}

// The target's armour against the weapon's kind of damage, the better of
// two for a weapon of two kinds, and the racial bonuses: each adds to the
// roll as a lower number to reach would.
TEST_F(GameSpriteAttackRollsTest, ArmourByDamageTypeAndRaceChangeTheTotal) {
    struct SArmour {
        SHORT nCrushing, nMissile, nPiercing, nSlashing;
        LONG aBonus[9];  // by damage type 1..9
    };
    // Types 1 to 4 take the piercing, crushing, slashing and missile modifier in that order, and 5
    // takes the crushing one. Types 6, 7 and 8 take the larger of piercing and crushing, piercing
    // and slashing, crushing and slashing; 9 takes none. In the first row type 6 gets the larger
    // of 3 and 5, so 5.
    const SArmour aArmour[] = {{5, 2, 3, 1, {3, 5, 1, 2, 5, 5, 3, 5, 0}}, {1, 0, 3, 5, {3, 1, 5, 0, 1, 3, 5, 5, 0}}};
    for (const SArmour& c : aArmour) {
        CDerivedStats& d = m_pTarget->m_derivedStats;
        d.m_nACCrushingMod = c.nCrushing;
        d.m_nACMissileMod = c.nMissile;
        d.m_nACPiercingMod = c.nPiercing;
        d.m_nACSlashingMod = c.nSlashing;
        for (int nType = 1; nType <= 9; nType++) {
            const std::string sName = "QTYPE" + std::to_string(nType);
            // A bonus of 5 on the roll must hit as often as a plain need of 10 - 5 = 5.
            EXPECT_EQ(SeededHits(Weapon(sName.c_str())), PlainHits(10 - c.aBonus[nType - 1]))
                << "damage type " << nType << ", crushing " << c.nCrushing;
        }
    }
    // Takes the armour modifiers off again, or they would mix with the racial bonuses below.
    Plain(m_pTarget);

    struct SRace {
        BYTE nRace, nClass, nHated, nTargetRace;
        LONG nBonus;
    };
    // A hated race counts for classes 12 and 18 alone, so the third row has the same races and no
    // bonus. The other rows go by the pair of races: 4 gains against 111 but not against 112, and
    // 165 loses 4 against 6 but nothing against 1. A penalty raises the need: 10 - (-4) = 14.
    const SRace aRaces[] = {
        {1, 12, 7, 7, 4},   {1, 18, 7, 7, 4},   {1, 1, 7, 7, 0},    {4, 1, 0, 111, 1},  {6, 1, 0, 112, 1},
        {4, 1, 0, 112, 0},  {153, 1, 0, 6, -4}, {113, 1, 0, 4, -4}, {165, 1, 0, 6, -4}, {165, 1, 0, 1, 0},
    };
    CItem* pPlain = Weapon("QTYPE9");
    for (const SRace& c : aRaces) {
        // PlainHits sets both races to 1 for its own swings and restores these afterwards, so the
        // next row sees only what is assigned here.
        m_pAttacker->m_typeAI.m_nRace = c.nRace;
        m_pAttacker->m_typeAI.m_nClass = c.nClass;
        m_pAttacker->m_derivedStats.m_nHatedRace = c.nHated;
        m_pTarget->m_typeAI.m_nRace = c.nTargetRace;
        EXPECT_EQ(SeededHits(pPlain), PlainHits(10 - c.nBonus))
            << int(c.nRace) << " class " << int(c.nClass) << " at " << int(c.nTargetRace);
    }
}

// A target that every swing hits, and any target but the one whose cut
// scene holds the game, is hit even by the lowest roll.
TEST_F(GameSpriteAttackRollsTest, SomeTargetsAreHitByEverySwing) {
    struct SCase {
        const char* szWhat;
        DWORD nState;
        BOOL bLock;
        BOOL bLockedByTarget;
        int nHits;
    };
    // The two rows of 40 hits overrule even the rule that a 1 misses. The plain row and the
    // target's own cut scene show that neither the setup nor the lock by itself is enough.
    const SCase aCases[] = {
        {"a plain target", 0, FALSE, FALSE, 0},
        {"state 0x20", 0x20, FALSE, FALSE, 40},
        {"a cut scene of another", 0, TRUE, FALSE, 40},
        {"the target's own cut scene", 0, TRUE, TRUE, 0},
    };
    CItem* pSword = Weapon("QSWORD");
    // With luck at -19 every roll is 1 and the need is out of reach, so a hit can only come from
    // the target's state or the cut scene lock.
    m_pAttacker->m_derivedStats.m_nTHAC0 = 200;
    m_pAttacker->m_derivedStats.m_nLuck = -19;
    for (const SCase& c : aCases) {
        m_pTarget->m_derivedStats.m_generalState = c.nState;
        Game()->m_bCutSceneLock = c.bLock;
        // The attacker's id stands for "another creature" here; what counts is whether the lock
        // names the target.
        Game()->m_idCutSceneLock = c.bLockedByTarget ? m_pTarget->GetId() : m_pAttacker->GetId();
        int nCriticals = 0;
        EXPECT_EQ(Hits(pSword, 40, nCriticals), c.nHits) << c.szWhat;
        DropQueuedMessages(m_pApp);
    }
    // Both parts of the lock are cleared, so that neither flag nor id outlasts the test.
    Game()->m_bCutSceneLock = FALSE;
    Game()->m_idCutSceneLock = -1;
    m_pTarget->m_derivedStats.m_generalState = 0;
}

// The proficiency a weapon counts by its category: the stars in that
// category's proficiency, 1 for category 0, none for the others.
TEST_F(GameSpriteAttackRollsTest, AWeaponCountsTheProficiencyOfItsCategory) {
    struct SCase {
        WORD nCategory;
        SHORT nIndex;  // -1: no proficiency counts
        SHORT nFixed;  // what one without an index gives
    };
    // Several categories share a proficiency, such as 17 and 22 at index 9. For the last three
    // rows the expected value is the same whatever the stars are.
    const SCase aCases[] = {{15, 2, 0},  {16, 7, 0},  {17, 9, 0},  {22, 9, 0},  {18, 5, 0},  {24, 5, 0},
                            {19, 1, 0},  {20, 0, 0},  {21, 11, 0}, {23, 10, 0}, {25, 4, 0},  {26, 13, 0},
                            {27, 14, 0}, {29, 3, 0},  {30, 8, 0},  {44, 12, 0}, {57, 6, 0},  {0, -1, 1},
                            {28, -1, 0}, {31, -1, 0}};
    for (const SCase& c : aCases) {
        nlohmann::json cItem = Source("items", "QSWORD");
        cItem["category"] = c.nCategory;
        // The category goes into the name so that each case writes and loads an item of its own.
        const std::string sName = "QCAT" + std::to_string(c.nCategory);
        AddWritten(CItemWriter::ItemFromJson, sName + ".ITM", cItem);
        CItem* pItem = Weapon(sName.c_str());
        // First the expected proficiency alone has 5 stars, then, below, all but that one. Passing
        // both shows that exactly this index is read: a sum or a maximum over several would fail
        // the second pass. With an index of -1 the first pass clears them all and the second fills
        // them all.
        for (SHORT n = 0; n < CRULETABLES_WEAPON_KIND_COUNT; n++) m_pAttacker->SetProficiency(n, n == c.nIndex ? 5 : 0);
        EXPECT_EQ(m_pAttacker->GetWeaponProficiency(pItem), c.nIndex < 0 ? c.nFixed : 5) << c.nCategory;
        for (SHORT n = 0; n < CRULETABLES_WEAPON_KIND_COUNT; n++) m_pAttacker->SetProficiency(n, n == c.nIndex ? 0 : 5);
        EXPECT_EQ(m_pAttacker->GetWeaponProficiency(pItem), c.nIndex < 0 ? c.nFixed : 0) << c.nCategory << ", the others";
    }
}

TEST_F(GameSpriteAttackRollsTest, AShotLosesToHitCloseByAndFarAway) {
    struct SCase {
        POINT ptCell;
        LONG nModifier;
    };
    // The size term of two creatures of 3 cells is 1.
    const SCase aCases[] = {{{2, 2}, -8}, {{3, 0}, -8}, {{3, 1}, 0}, {{32, 0}, 0},
                            {{40, 20}, -2}, {{64, 1}, -2}, {{50, 50}, -5}};
    // The middle of cell 0,0, as a cell is 16 by 12 points, so a target's cell in the table is
    // also its offset from the shooter.
    m_pAttacker->m_pos = {8, 6};
    for (const SCase& c : aCases) {
        // Cell to the point in its middle: 40,20 becomes 648,246.
        m_pTarget->m_pos = {c.ptCell.x * 16 + 8, c.ptCell.y * 12 + 6};
        EXPECT_EQ(m_pAttacker->GetRangedDistanceModifier(m_pTarget), c.nModifier) << c.ptCell.x << "," << c.ptCell.y;
    }
}

TEST_F(GameSpriteAttackRollsTest, DiceTakeLuckAndBaneWeaponsAddTheirBonus) {
    // Luck goes on each die and is held to the die's faces: with 10 each d4 shows 4, together 8,
    // and with -10 each shows 1, together 2.
    m_pAttacker->m_derivedStats.m_nLuck = 10;
    EXPECT_EQ(Damage(Weapon("QDICE24")), 8) << "2d4, every die at its top";
    m_pAttacker->m_derivedStats.m_nLuck = -10;
    EXPECT_EQ(Damage(Weapon("QDICE24")), 2);

    m_pAttacker->m_derivedStats.m_nLuck = 0;
    EXPECT_EQ(Damage(Weapon("QNODICE")), 0) << "no dice and no bonus deal nothing";
    m_pAttacker->m_derivedStats.m_nDamageBonus = 5;
    EXPECT_EQ(Damage(Weapon("QNODICE")), 0) << "and skip the damage bonus";

    m_pTarget->m_typeAI.m_nRace = 156;
    // The least that can come out: 1 from the dice, 1 from the bane of ZZA5 against race 156, and
    // 5 from the damage bonus set above.
    EXPECT_EQ(Damage(Weapon("ZZA5SW")) >= 1 + 1 + 5, true);
    m_pAttacker->m_derivedStats.m_nDamageBonus = 0;
    // Pins the dice at their lowest, so the blows below can be compared exactly without reseeding.
    m_pAttacker->m_derivedStats.m_nLuck = -19;
    m_pAttacker->m_derivedStats.m_nSTR = 0;
    m_pAttacker->m_derivedStats.m_nSTRExtra = 0;
    // Taken while the target is of race 156: QSWORD carries no bane in its name, so this is the
    // base for the three comparisons that follow.
    const LONG nPlain = Damage(Weapon("QSWORD"));
    EXPECT_EQ(Damage(Weapon("ZZA5SW")), nPlain + 1);
    m_pTarget->m_typeAI.m_nRace = 157;
    EXPECT_EQ(Damage(Weapon("ZZA5SW")), nPlain);
    // The race stays 157 and only the alignment is changed, so the 5 points come from the
    // alignment bane of ZZ39.
    m_pTarget->m_typeAI.m_nAlign = 0x11;
    EXPECT_EQ(Damage(Weapon("ZZ39SW")), nPlain + 5);
}

// The most a hit of the creature deals, as another machine bounds the blows
// it hears of: its best weapon's dice at their highest, blessed, doubled as
// a critical hit. No roll of any luck deals more, and a blessed critical
// with every die at its top deals it.
TEST_F(GameSpriteAttackRollsTest, NoRollDealsMoreThanTheMostAHitDeals) {
    // Nothing in hand but the dice and a weapon without them.
    for (int n : {9, 10, 11, 12, 13, 14, 34, 35, 36, 37, 38}) {
        // The bound is taken over the best weapon carried, so a sample item left in one of these
        // slots could raise it above what the dice alone give.
        delete m_pAttacker->m_equipment.m_items[n];
        m_pAttacker->m_equipment.m_items[n] = nullptr;
    }
    m_pAttacker->m_equipment.m_items[E::SLOT_WEAPON] = new CItem(CResRef("QDICE24"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    // A weapon without dice beside the other must not change the bound.
    m_pAttacker->m_equipment.m_items[E::SLOT_WEAPON + 1] =
        new CItem(CResRef("QNODICE"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    const LONG nMost = m_pAttacker->GetMostDamage(m_pTarget);
    EXPECT_EQ(nMost, (8 + 2) * 2) << "2d4 at its top, blessed, a critical hit; its ability adds no strength";
    // The rolls use the very item the bound was worked out from.
    CItem* pDice = m_pAttacker->m_equipment.m_items[E::SLOT_WEAPON];
    LONG nHighest = 0;
    // The two ends pin the dice at their lowest and highest, so the top of 8 is certain to come
    // up; 0 and 5 cover rolls left to chance.
    for (LONG nLuck : {-19, 0, 5, 19}) {
        m_pAttacker->m_derivedStats.m_nLuck = nLuck;
        // State 0x2 is the blessing and adds 2: a blessed critical at the top is (8 + 2) * 2 = 20.
        for (DWORD dwState : {0u, 0x2u}) {
            m_pAttacker->m_derivedStats.m_generalState = dwState;
            for (int i = 0; i < 200; i++) {
                for (BOOL bCritical : {FALSE, TRUE}) {
                    CGameEffect* p = m_pAttacker->RollDamage(pDice, nullptr, 0, bCritical, m_pTarget->m_typeAI, 0, 8,
                                                             m_pTarget, FALSE);
                    ASSERT_NE(p, nullptr);
                    EXPECT_LE(p->m_effectAmount, nMost);
                    nHighest = std::max<LONG>(nHighest, p->m_effectAmount);
                    delete p;
                }
            }
        }
    }
    // The checks in the loop would also pass with a bound set far too high; this one shows that
    // the bound is really reached.
    EXPECT_EQ(nHighest, nMost);
    m_pAttacker->m_derivedStats.m_generalState = 0;
    m_pAttacker->m_derivedStats.m_nLuck = 0;
    // The number of strikes has a floor of 1, so a creature whose stat 8 is 0 is still granted one
    // blow.
    EXPECT_EQ(m_pAttacker->GetMostStrikesPerRound(), static_cast<DWORD>(std::max<LONG>(
                                                         m_pAttacker->m_derivedStats.GetStat(8), 1)));
}

TEST_F(GameSpriteAttackRollsTest, TheDamageTypeFollowsTheWeaponAndTheTargetsResistances) {
    struct SCase {
        BYTE nType;
        SHORT nSlashing;
        SHORT nCrushing;
        SHORT nPiercing;
        LONG nDamageType;
    };
    // Types 1 to 4 name their damage outright, whatever the target resists. Types 6 and 7 choose
    // between two kinds by the lower resistance: with crushing 5 and piercing 10, type 6 strikes
    // as crushing. An equal resistance of 10 goes to piercing in both. Type 9 leaves the type bits
    // at 0.
    const SCase aCases[] = {
        {1, 0, 0, 0, DamageTypes::TYPE_PIERCING},
        {2, 0, 0, 0, DamageTypes::TYPE_CRUSHING},
        {3, 0, 0, 0, DamageTypes::TYPE_SLASHING},
        {4, 0, 0, 0, DamageTypes::TYPE_MISSILE},
        {5, 0, 0, 0, 0x8000000},
        {6, 0, 10, 10, DamageTypes::TYPE_PIERCING},
        {6, 0, 5, 10, DamageTypes::TYPE_CRUSHING},
        {7, 5, 0, 10, DamageTypes::TYPE_SLASHING},
        {7, 10, 0, 10, DamageTypes::TYPE_PIERCING},
        {8, 5, 10, 0, DamageTypes::TYPE_CRUSHING},
        {8, 10, 5, 0, DamageTypes::TYPE_SLASHING},
        {9, 0, 0, 0, 0},
    };
    for (const SCase& c : aCases) {
        m_pTarget->m_derivedStats.m_nResistSlashing = c.nSlashing;
        m_pTarget->m_derivedStats.m_nResistCrushing = c.nCrushing;
        m_pTarget->m_derivedStats.m_nResistPiercing = c.nPiercing;
        const std::string sName = "QTYPE" + std::to_string(c.nType);
        // Called for m_nLastType, which it sets on the way; the amount does not matter here.
        Damage(Weapon(sName.c_str()));
        EXPECT_EQ(m_nLastType, c.nDamageType) << int(c.nType) << " " << c.nSlashing << " " << c.nCrushing;
    }
}

// A thief unseen behind its target strikes for the multiple its effect pass
// gives its level, with the backstab line of that multiple; in front the
// same blow is plain.
TEST_F(GameSpriteAttackRollsTest, AnUnseenThiefFromBehindStrikesForItsLevelsMultiple) {
    // The table shipped with the sources is read, so the multiple checked below is that of the
    // game's own rules. It has to be parsed before the effect pass, which takes the multiple from
    // it.
    std::ifstream cIn(QV_SOURCE_DIR "/data/rules/BACKSTAB.2DA", std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    Game()->m_cRuleTables.m_tBackstab.ParseText(CString(ss.str().c_str()));
    CGameSprite* pThief = Make(SampleFile("QTHIEF"));
    ASSERT_NE(pThief, nullptr);
    // Asks for a full evaluation, so that the pass below works out the multiple.
    pThief->m_bEvaluateEffects = TRUE;
    pThief->ProcessEffectList();
    ASSERT_EQ(pThief->m_derivedStats.m_nBackstabDamageMultiplier, 2) << "a thief of level 4";
    // The strike counts as a backstab only from an unseen thief. The bit is set directly on the
    // derived stats, after the pass that fills them in.
    pThief->m_derivedStats.m_generalState |= 0x10;
    Game()->m_cOptions.m_nEffectTextLevel = -1;
    auto Blow = [&](SHORT nDirection) {
        // The same seed for both blows gives them the same dice, so any difference comes from the
        // direction.
        WinSrand(11);
        CGameEffect* p = pThief->RollDamage(Weapon("QSWORD"), nullptr, 0, FALSE, m_pTarget->m_typeAI, 0, nDirection,
                                            m_pTarget, FALSE);
        EXPECT_NE(p, nullptr);
        const LONG n = p != nullptr ? p->m_effectAmount : 0;
        delete p;
        return n;
    };
    const LONG nFront = Blow(8);
    // With a front blow of 0, the check for at least twice as much would prove nothing.
    ASSERT_GT(nFront, 0);
    for (CMessage* p : QueuedMessages(g_pKestraTalvik, CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
        EXPECT_NE(static_cast<CMessageDisplayTextRef*>(p)->m_nTextRef, 16471) << "no backstab in front";
    }
    EXPECT_GE(Blow(0), 2 * nFront);
    // The queue is not emptied between the blows, but the loop above found no such line after the
    // first, so the one counted here belongs to the blow from behind.
    int nLines = 0;
    for (CMessage* p : QueuedMessages(g_pKestraTalvik, CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
        nLines += static_cast<CMessageDisplayTextRef*>(p)->m_nTextRef == 16471 ? 1 : 0;
    }
    EXPECT_EQ(nLines, 1) << "the line of a backstab by two";
}

TEST_F(GameSpriteAttackRollsTest, ASneakAttackMarksItsTargetAndASkilledThiefLeavesPenalties) {
    struct SCase {
        const char* szWhat;
        BYTE nClass;
        WORD nLevel;
        SHORT nDirection;
        std::vector<DWORD> aOpcodes;
    };
    // A sneak attack needs class 4 and a blow from behind. Level 1 leaves the mark 287 alone;
    // level 5 adds the penalties 54 and 73 after it, and the order is checked too.
    const SCase aCases[] = {
        {"a thief of level 5 from behind", 4, 5, 0, {287, 54, 73}},
        {"a thief of level 1 from behind", 4, 1, 0, {287}},
        {"a thief in front", 4, 5, 8, {}},
        {"a ranger from behind", 12, 5, 0, {}},
    };
    Game()->m_cOptions.m_b3EThiefSneakAttack = TRUE;
    // Only what the strikes give is counted: the file's own effects go.
    while (!m_pTarget->m_timedEffects.IsEmpty()) delete m_pTarget->m_timedEffects.RemoveHead();
    for (const SCase& c : aCases) {
        m_pAttacker->m_typeAI.m_nClass = c.nClass;
        m_pAttacker->m_derivedStats.m_nLevel1 = c.nLevel;
        // The damage itself is not looked at; what matters is what the roll leaves on the target,
        // which goes straight into its effect list and not through a message.
        CGameEffect* pDamage =
            m_pAttacker->RollDamage(Weapon("QSWORD"), nullptr, 0, FALSE, m_pTarget->m_typeAI, 0, c.nDirection, m_pTarget,
                                    FALSE);
        delete pDamage;
        std::vector<CGameEffect*> aGiven;
        for (POSITION pos = m_pTarget->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            aGiven.push_back(m_pTarget->m_timedEffects.GetNext(pos));
        }
        // Stops the test on a wrong count, since the loop below indexes the expected opcodes by
        // the effects found.
        ASSERT_EQ(aGiven.size(), c.aOpcodes.size()) << c.szWhat;
        for (size_t i = 0; i < aGiven.size(); i++) {
            const CGameEffect* p = aGiven[i];
            EXPECT_EQ(p->m_effectId, c.aOpcodes[i]) << c.szWhat;
            EXPECT_EQ(p->m_sourceId, m_pAttacker->m_id);
            if (p->m_effectId == 287) {
                EXPECT_EQ(p->m_flags & 0x1, 0u) << "the mark cannot be dispelled";
            } else {
                EXPECT_EQ(p->m_effectAmount, -1) << c.szWhat;
                // Masking with 0x3 tests both bits at once: 0x2, passing resistance, must be set
                // and 0x1, dispellable, must not.
                EXPECT_EQ(p->m_flags & 0x3, 0x2u) << "penalties pass resistance and cannot be dispelled";
            }
        }
        // The list holds bare pointers, so the effects are deleted through the copy and the list
        // is emptied right after, before anything walks it.
        for (CGameEffect* p : aGiven) delete p;
        m_pTarget->m_timedEffects.RemoveAll();
        // The mark goes with its effect at the next evaluation.
        m_pTarget->m_bEvaluateEffects = TRUE;
        // Without this pass the target would still be marked and spared the next sneak attack, and
        // a later row would find no effects.
        m_pTarget->ProcessEffectList();
        // The pass works the derived stats out again, so the plain numbers have to be set once
        // more for the next row.
        Plain(m_pTarget);
    }
    Game()->m_cOptions.m_b3EThiefSneakAttack = FALSE;
}

// The mark a sneak attack leaves spares its target the next one while it
// lasts: a second blow from behind is as plain as a blow in front.
TEST_F(GameSpriteAttackRollsTest, ASneakAttacksMarkSparesItsTargetTheNextOne) {
    Game()->m_cOptions.m_b3EThiefSneakAttack = TRUE;
    m_pAttacker->m_typeAI.m_nClass = 4;
    m_pAttacker->m_derivedStats.m_nLevel1 = 5;
    while (!m_pTarget->m_timedEffects.IsEmpty()) delete m_pTarget->m_timedEffects.RemoveHead();
    auto Blow = [&](SHORT nDirection) {
        // Equal dice for each blow are what allow the exact comparison of the second strike with
        // the one in front.
        WinSrand(11);
        CGameEffect* p = m_pAttacker->RollDamage(Weapon("QSWORD"), nullptr, 0, FALSE, m_pTarget->m_typeAI, 0,
                                                 nDirection, m_pTarget, FALSE);
        const LONG n = p != nullptr ? p->m_effectAmount : 0;
        delete p;
        return n;
    };
    // Counts the marks rather than looking for one, so that a second mark beside the first would
    // show.
    auto Marks = [&]() {
        int n = 0;
        for (POSITION pos = m_pTarget->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            n += m_pTarget->m_timedEffects.GetNext(pos)->m_effectId == 287 ? 1 : 0;
        }
        return n;
    };
    // The front blow comes first, as it leaves no mark; taken later it would not show what an
    // unmarked target suffers.
    const LONG nFront = Blow(8);
    ASSERT_GT(Blow(0), nFront) << "the first blow from behind adds the dice";
    ASSERT_EQ(Marks(), 1);
    EXPECT_EQ(Blow(0), nFront) << "the second adds none";
    EXPECT_EQ(Marks(), 1) << "nor marks the target again";
    Game()->m_cOptions.m_b3EThiefSneakAttack = FALSE;
}

// A shot carries its arrow's effects and then its bow's, each by whom it is
// aimed at: the shooter's own is posted to the shooter, the target's rides
// in the projectile to be delivered on impact, the party's goes to every
// member, and one aimed at nobody known goes nowhere.
TEST_F(GameSpriteAttackRollsTest, AShotSendsItsArrowsAndItsBowsEffectsByWhomEachIsAimedAt) {
    // parameter1 comes out as the effect's amount, so a different number on each feature serves as
    // a tag to follow it to where it ends up.
    auto Feature = [](int nTarget, int nMark) {
        return nlohmann::json{{"opcode", 17}, {"target", nTarget}, {"parameter1", nMark}, {"timing", 1}};
    };
    nlohmann::json cArrow = Source("items", "QARROW");
    // One arrow effect for each kind of aim: 1 the shooter, 2 the target, 3 the party, and 7,
    // which stands for nobody known.
    cArrow["abilities"][0]["features"] = {Feature(1, 1), Feature(2, 2), Feature(3, 3), Feature(7, 4)};
    AddWritten(CItemWriter::ItemFromJson, "QFXARROW.ITM", cArrow);
    nlohmann::json cBow = Source("items", "QBOW");
    cBow["abilities"][0]["features"] = {Feature(2, 5), Feature(1, 6)};
    AddWritten(CItemWriter::ItemFromJson, "QFXBOW.ITM", cBow);
    // A reference to the slot itself, so the new bow replaces the deleted weapon in the equipment
    // and not just in a local copy.
    CItem*& pInHand = m_pAttacker->m_equipment.m_items[E::SLOT_WEAPON];
    delete pInHand;
    pInHand = new CItem(CResRef("QFXBOW"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    // Shooter and target form a party of two, so an effect for the party has two receivers,
    // reached in the order of the portraits.
    Game()->m_aCharacterPortraits[0] = m_pAttacker->m_id;
    Game()->m_aCharacterPortraits[1] = m_pTarget->m_id;
    Game()->m_nCharacters = 2;
    CProjectile* pShot = CProjectile::CreateProjectile(2, m_pAttacker);
    ASSERT_NE(pShot, nullptr);
    // Only messages posted by the shot may be counted below, so anything queued until now is
    // dropped.
    DropQueuedMessages(m_pApp);
    m_pAttacker->UseItemAbility(pShot, Weapon("QFXARROW"), 0, m_pTarget->m_pos);
    // The party is dissolved before the first check, so the ids do not stay behind whatever the
    // checks find.
    Game()->m_nCharacters = 0;
    Game()->m_aCharacterPortraits[0] = Game()->m_aCharacterPortraits[1] = CGameObjectArray::INVALID_INDEX;

    std::vector<LONG> aCarried;
    for (POSITION pos = pShot->m_lEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* p = pShot->m_lEffects.GetNext(pos);
        aCarried.push_back(p->m_effectAmount);
        EXPECT_EQ(p->m_sourceId, m_pAttacker->m_id);
        // An effect that rides along is already aimed at the point the shot was given, the
        // target's position.
        EXPECT_EQ(p->m_target.x, m_pTarget->m_pos.x);
    }
    EXPECT_EQ(aCarried, (std::vector<LONG>{2, 5})) << "the arrow's, then the bow's";
    struct SPosted {
        LONG nTo;
        LONG nMark;
        // Lets EXPECT_EQ compare the two vectors, order included.
        bool operator==(const SPosted& o) const { return nTo == o.nTo && nMark == o.nMark; }
    };
    std::vector<SPosted> aPosted;
    // Messages of subtype 1 carry an added effect, which is what makes the cast below valid.
    for (CMessage* p : QueuedMessages(m_pApp, 1)) {
        aPosted.push_back({p->m_targetId, static_cast<CMessageAddEffect*>(p)->m_pEffect->m_effectAmount});
    }
    const LONG a = m_pAttacker->m_id;
    const LONG b = m_pTarget->m_id;
    // The arrow's come first: 1 to the shooter and 3 to both members, then 6 from the bow. Mark 4
    // appears neither here nor in the projectile.
    EXPECT_EQ(aPosted, (std::vector<SPosted>{{a, 1}, {a, 3}, {b, 3}, {a, 6}}));
    DropQueuedMessages(m_pApp);
    // The test made the projectile and deletes it itself, after reading the effects it carries.
    delete pShot;
}

}  // namespace
