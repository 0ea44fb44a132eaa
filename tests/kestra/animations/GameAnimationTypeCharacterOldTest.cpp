// The party characters of the older file layout: bodies by class, race and
// gender, the files each weapon kind binds in every layer, the helmet's
// mapped names, armour levels, sequences with the split G1 files, facings
// drawn flipped, colours, names, armour sounds, and the item combinations
// the layers cannot show, which hide a layer and are logged.
#include <functional>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeCharacterOld.h"

namespace {

typedef CGameAnimationTypeCharacterOld COld;

// Six attack weights as EquipWeapon takes them. The first three places are the melee attacks, here
// 40 + 30 + 30 = 100, and the last three are bow, crossbow and sling. Which place is not zero
// decides the kind of weapon, so the sets below differ by a single place each.
const WORD MELEE[6] = {40, 30, 30, 0, 0, 0};
const WORD BOW[6] = {0, 0, 0, 1, 0, 0};
const WORD CROSSBOW[6] = {0, 0, 0, 0, 1, 0};
const WORD SLING[6] = {0, 0, 0, 0, 0, 1};
const WORD NONE[6] = {0, 0, 0, 0, 0, 0};
const BYTE COLORS[7] = {1, 2, 3, 4, 5, 6, 7};
// These flags are bits of the third EquipWeapon argument and can be combined. The tests also pass
// 0x80, which puts the weapon in front of the body in the drawing order.
const DWORD TWO_HANDED = 0x2;
const DWORD OFF_HAND = 0x400;

// The names of a layer's cells, joined by blanks.
std::string Names(const CVidCell* pCells, int nCells) {
    // The blank goes before each name but the first, so expected strings have none at the end.
    // Callers may pass a pointer into the middle of an array: Names(m_bodyCells + 2, 3) reads
    // cells 2, 3 and 4, the attack cells.
    std::string s;
    for (int i = 0; i < nCells; i++) s += (i == 0 ? "" : " ") + Name(&pCells[i]);
    return s;
}

class CharacterOldTest : public AnimationTest {
public:
    // The resources have to be registered before a test calls Make, because building and equipping
    // an animation binds files by name. A test that expects a new file name needs its stem in the
    // lists here, or must add the file itself.
    void SetUp() override {
        AnimationTest::SetUp();
        std::vector<std::string> aNames;
        // The order matters: the first ten entries are the G1 files, whole and split, and the
        // thirteen from index 10 on are the cast and attack files. The overlay loop below relies
        // on that border.
        const char* const aBody[] = {"G1", "G11", "G12", "G13", "G14", "G15", "G16", "G17", "G18", "G19", "CA", "A1",
                                     "A2", "A3",  "A4",  "A5",  "A6",  "A7",  "A8",  "A9",  "SA",  "SX",  "SS"};
        // These stems are body prefix plus armour level. CHMC4 and CHMF4 are there because the top
        // level changes the body letter, and CTES1 gets the split G1 files too, though the special
        // body must not use them.
        for (const char* szStem : {"CHMB1", "CHMC4", "CHMB3", "CHMF4", "CIFB1", "CHMT1", "CTES1"}) {
            for (const char* sz : aBody) aNames.push_back(std::string(szStem) + sz);
        }
        for (const char* szStem :
             {"WQLSS", "WQLSW", "WQLBW", "WQLD1", "WQLH1", "WQLH2", "WQLH3", "WQLH4", "WQLSSO", "WQSD1", "WPLSS"}) {
            // Overlays get indices 10 to 22, CA to SS, and then one plain G1. They have no split
            // G1 files, so an overlay that looked for one, say WQLSSG14, would find nothing.
            for (int i = 10; i < 23; i++) aNames.push_back(std::string(szStem) + aBody[i]);
            aNames.push_back(std::string(szStem) + "G1");
        }
        // Eleven groups of nine directions.
        AddCells(aNames, 99, 3);
        AddGradient();
    }
    // The pointer is borrowed from p and is dead once p is reset or assigned again. It is null
    // when the factory built another type, which is why the table tests check it before use.
    static COld* Old(const std::unique_ptr<CGameAnimationType>& p) { return dynamic_cast<COld*>(p.get()); }
};

TEST_F(CharacterOldTest, EachClassRaceAndGenderHasItsBody) {
    // Read the id in hex digits: in 0x5212 the 2 after the 5 is the class and gives W, the 1 is
    // the gender and the last 2 is the race. szResRef is the body whose files are loaded and szOut
    // the one handed out by name. They may differ: 0x5212 loads CDMW and hands out CDFW.
    struct SCase {
        WORD nId;
        const char* szResRef;
        const char* szOut;
        const char* szWeapon;
        const char* szShieldOut;
        const char* szHelmetOut;
        char nMaxLevel;
        BOOL bHelmet;
        LONG nFootsteps;
        const char* szFall;
    } aCases[] = {
        {0x5000, "CHMB", "CHMB", "WQL", "", "", '4', TRUE, 5, "FAL_02B"},
        {0x5010, "CHFB", "CHFB", "WQN", "WQM", "WQM", '4', TRUE, 5, "FAL_02B"},
        {0x6110, "CHFB", "CHFB", "WQN", "WQL", "WQL", '4', TRUE, 5, "FAL_02B"},
        {0x5310, "CHFT", "CHFT", "WQN", "WQM", "WQM", '2', FALSE, 5, "FAL_02B"},
        {0x5201, "CEMW", "CEMW", "WQM", "", "", '4', TRUE, 5, "FAL_02B"},
        {0x5012, "CIFB", "CDFB", "WQS", "", "", '4', TRUE, 4, "FAL_01B"},
        {0x5102, "CDMB", "CDMB", "WQS", "WQS", "", '4', TRUE, 4, "FAL_01B"},
        {0x5212, "CDMW", "CDFW", "WQS", "", "", '4', TRUE, 4, "FAL_01B"},
        {0x50F3, "CIFB", "CIFB", "WQS", "", "", '4', TRUE, 4, "FAL_01B"},
        {0x5314, "CIFT", "CDFT", "WQS", "", "", '2', FALSE, 4, "FAL_01B"},
        {0x6004, "CDMB", "CDMB", "WQS", "", "", '4', TRUE, 4, "FAL_01B"},
        // The special body.
        {0x5401, "CTES", "", "WPL", "", "", '1', TRUE, 4, "FAL_02B"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        COld* a = Old(p);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->m_resRef, c.szResRef);
        EXPECT_STREQ(a->m_resRefBodyOut, c.szOut);
        EXPECT_STREQ(a->m_resRefWeapon, c.szWeapon);
        // The helmet is loaded under the same prefix as the weapon, so the table has one column
        // for both. The prefixes handed out for shield and helmet are separate fields and can be
        // empty.
        EXPECT_STREQ(a->m_resRefHelmet, c.szWeapon);
        EXPECT_STREQ(a->m_shieldPrefixOut, c.szShieldOut);
        EXPECT_STREQ(a->m_helmetPrefixOut, c.szHelmetOut);
        // Armour levels are characters, not numbers, so the limit is '4' and not 4.
        EXPECT_EQ(a->m_armorMaxLevel, c.nMaxLevel);
        EXPECT_EQ(a->m_equipHelmet, c.bHelmet);
        EXPECT_EQ(p->GetFootstepInterval(), c.nFootsteps);
        EXPECT_STREQ(p->GetFallSound(), c.szFall);
        EXPECT_EQ(p->GetDeathFlag(), c.nId == 0x5401 ? 1 : 0);
        EXPECT_TRUE(p->CanLieDown());
        EXPECT_TRUE(p->DetectedByInfravision());
        EXPECT_TRUE(p->UsesColorRanges());
        EXPECT_EQ(p->GetMoveScale(), 9);
        // With nothing equipped the weapon code is already one-handed and the group is 1. Other
        // tests build on this start, for example when they expect sequence 9 for facing 0.
        EXPECT_EQ(a->m_weaponCode, COld::WEAPON_ONE_HANDED);
        EXPECT_EQ(a->m_currentGroup, 1);
    }
}

// A cell holds nine directions per group, so the sequence is group * 9 + direction. Facings 9 to
// 15 borrow direction 16 - facing and are flipped: facing 12 gives direction 4, and in group 1
// that is 1 * 9 + 4 = 13. The weapon must take the same number as the body or the layers would
// face different ways.
TEST_F(CharacterOldTest, FacingsAboveEightAreDrawnFlippedFromTheirTwinDirection) {
    for (BOOL bSpriteMirror : {FALSE, TRUE}) {
        // The expected values are the same for both settings, so the global must not change which
        // facings this type flips.
        g_bSpriteMirror = bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(0x5000);
        p->EquipWeapon("SS", COLORS, 0, MELEE);
        COld* a = Old(p);
        const struct {
            SHORT nFacing, nSequence;
            BOOL bMirrored;
        } aCases[] = {{0, 9, FALSE}, {8, 17, FALSE}, {9, 16, TRUE}, {12, 13, TRUE}, {15, 10, TRUE}};
        for (const auto& c : aCases) {
            p->SetDirection(c.nFacing);
            EXPECT_EQ(a->m_currentVidCell->m_nCurrentSequence, c.nSequence) << c.nFacing;
            EXPECT_EQ(a->m_currentVidCellWeapon->m_nCurrentSequence, c.nSequence) << c.nFacing;
            EXPECT_EQ(p->IsMirrored(), c.bMirrored) << c.nFacing;
            EXPECT_EQ((a->RenderFlags(0, 0) & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
        }
    }
}

// Each row equips a character and reads what it shows; the kinds of weapon
// held decide the attack files of every layer.
TEST_F(CharacterOldTest, WhatTheHandsHoldBindsTheFilesOfEveryLayer) {
    // fnAct equips through the base interface, as a caller would, and fnCheck then reads the
    // fields of the concrete type. A new row needs both, even if fnAct does nothing.
    struct SCase {
        const char* szWhat;
        WORD nId;
        std::function<void(CGameAnimationType*)> fnAct;
        std::function<void(COld*)> fnCheck;
    } aCases[] = {
        {"a human male's files", 0x5000, [](CGameAnimationType*) {},
         [](COld* a) {
             // Body and helmet arrays have five cells: G1, CA and three attacks. Weapon and shield
             // arrays have four, without CA. The same attack is therefore at index 2 in a body and
             // at index 1 in a weapon, which explains the + 2 and + 1 in the rows below.
             EXPECT_EQ(Names(a->m_bodyCells, 5), "CHMB1G1 CHMB1CA CHMB1A1 CHMB1A3 CHMB1A5");
             // The loaded name and the name handed out differ even for the plain body: the cells
             // use CHMB1 while the caller is given CHMC1.
             EXPECT_STREQ(a->GetAnimationResRef(0x00), "CHMC1");
         }},
        {"a dwarf woman binds one body and hands out another", 0x5012, [](CGameAnimationType*) {},
         [](COld* a) {
             EXPECT_EQ(Name(a->m_currentVidCell), "CIFB1G1");
             EXPECT_STREQ(a->GetAnimationResRef(0x00), "CDFC1");
         }},
        {"a one-handed weapon with a helmet", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipHelmet("H1", COLORS);
             p->EquipWeapon("SS", COLORS, 0, MELEE);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_ONE_HANDED);
             EXPECT_EQ(Names(a->m_weaponCells, 4), "WQLSSG1 WQLSSA1 WQLSSA3 WQLSSA5");
             EXPECT_EQ(Names(a->m_helmetCells, 5), "WQLH1G1 WQLH1CA WQLH1A1 WQLH1A3 WQLH1A5");
             // The layer codes are 0x00 body, 0x10 weapon, 0x20 shield and 0x30 helmet. The
             // weapon's cells are WQL files, but the name handed out starts with WPL.
             EXPECT_STREQ(a->GetAnimationResRef(0x10), "WPLSS");
         }},
        {"a helmet's second character maps to its files' digit", 0x5000,
         [](CGameAnimationType* p) { p->EquipHelmet("H3", COLORS); },
         [](COld* a) {
             // The code is stored as it was given and mapped only for the file name: H3 loads
             // WQLH4 files, while the stored code and the name handed out stay H3.
             EXPECT_STREQ(a->m_helmetAnimationCode, "H3");
             EXPECT_EQ(Name(a->m_currentVidCellHelmet), "WQLH4G1");
             EXPECT_EQ(Name(&a->m_helmetCells[COld::CELLS_CA]), "WQLH4CA");
             EXPECT_STREQ(a->GetAnimationResRef(0x30), "WPLH3");
         }},
        {"a two-handed weapon in front, then a one-handed one", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipHelmet("H1", COLORS);
             // The first weapon sets the in-front flag and binds the even attack files. The second
             // has to undo both, so each call must work out the flag and the files of the other
             // layers anew, not just add to them.
             p->EquipWeapon("SW", COLORS, TWO_HANDED | 0x80, MELEE);
             p->EquipWeapon("SS", COLORS, 0, MELEE);
         },
         [](COld* a) {
             EXPECT_FALSE(a->m_weaponInFront);
             EXPECT_EQ(Names(a->m_bodyCells, 5), "CHMB1G1 CHMB1CA CHMB1A1 CHMB1A3 CHMB1A5");
         }},
        {"a two-handed weapon", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipHelmet("H1", COLORS);
             p->EquipWeapon("SW", COLORS, TWO_HANDED | 0x80, MELEE);
         },
         [](COld* a) {
             EXPECT_TRUE(a->m_weaponInFront);
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_TWO_HANDED);
             // The grip picks the attack files in every layer alike: A1, A3, A5 for one hand, A2,
             // A4, A6 for two hands and A7, A8, A9 for a weapon in each hand. A layer left on
             // another set would swing out of step with the body.
             EXPECT_EQ(Names(a->m_bodyCells + 2, 3), "CHMB1A2 CHMB1A4 CHMB1A6");
             EXPECT_EQ(Names(a->m_weaponCells, 4), "WQLSWG1 WQLSWA2 WQLSWA4 WQLSWA6");
             EXPECT_EQ(Names(a->m_helmetCells + 2, 3), "WQLH1A2 WQLH1A4 WQLH1A6");
         }},
        {"an off-hand weapon beside a one-handed one", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipHelmet("H1", COLORS);
             p->EquipWeapon("SS", COLORS, 0, MELEE);
             // An off-hand weapon lives in the shield's cells, under its own code SSO, and leaves
             // the main weapon's cells to the main weapon. A shield and an off-hand weapon
             // therefore compete for one layer.
             p->EquipWeapon("SSO", COLORS, OFF_HAND, MELEE);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_BOTH_HANDS);
             EXPECT_EQ(Names(a->m_bodyCells + 2, 3), "CHMB1A7 CHMB1A8 CHMB1A9");
             EXPECT_EQ(Names(a->m_weaponCells + 1, 3), "WQLSSA7 WQLSSA8 WQLSSA9");
             EXPECT_EQ(Names(a->m_shieldCells, 4), "WQLSSOG1 WQLSSOA7 WQLSSOA8 WQLSSOA9");
             EXPECT_EQ(Names(a->m_helmetCells + 2, 3), "WQLH1A7 WQLH1A8 WQLH1A9");
             EXPECT_EQ(Name(a->m_currentVidCellShield), "WQLSSOG1");
         }},
        {"the off-hand weapon taken off again", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipHelmet("H1", COLORS);
             p->EquipWeapon("SS", COLORS, 0, MELEE);
             p->EquipWeapon("SSO", COLORS, OFF_HAND, MELEE);
             // An empty code with the off-hand flag takes off the off-hand weapon alone. The main
             // weapon stays, and the body, weapon and helmet must go back from A7, A8, A9 to the
             // one-handed files.
             p->EquipWeapon("", COLORS, OFF_HAND, MELEE);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_ONE_HANDED);
             EXPECT_EQ(a->m_currentVidCellShield, nullptr);
             // Clearing the current pointer is not enough: the cell must also give up its request
             // for the file.
             EXPECT_FALSE(a->m_shieldCells[0].m_resBam.IsRequested());
             EXPECT_EQ(Names(a->m_bodyCells + 2, 3), "CHMB1A1 CHMB1A3 CHMB1A5");
             EXPECT_EQ(Names(a->m_weaponCells + 1, 3), "WQLSSA1 WQLSSA3 WQLSSA5");
             EXPECT_EQ(Names(a->m_helmetCells + 2, 3), "WQLH1A1 WQLH1A3 WQLH1A5");
         }},
        {"an off-hand weapon alone", 0x5000,
         [](CGameAnimationType* p) { p->EquipWeapon("SSO", COLORS, OFF_HAND, MELEE); },
         [](COld* a) {
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_OFF_HAND);
             EXPECT_EQ(a->m_currentVidCellWeapon, nullptr);
         }},
        {"a bow and its shooting files", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipHelmet("H1", COLORS);
             p->EquipWeapon("BW", COLORS, TWO_HANDED, BOW);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_BOW);
             // Shooting replaces the first attack cell alone, with SA for a bow. The other two
             // keep the one-handed files A3 and A5.
             EXPECT_EQ(Names(a->m_bodyCells + 2, 3), "CHMB1SA CHMB1A3 CHMB1A5");
             EXPECT_EQ(Name(&a->m_weaponCells[1]), "WQLBWSA");
             EXPECT_EQ(Name(&a->m_helmetCells[2]), "WQLH1SA");
         }},
        {"a sling beside a shield", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipShield("D1", COLORS);
             p->EquipWeapon("SS", COLORS, 0, SLING);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_LAUNCHER);
             // The ending SS here is the sling's attack file, not the weapon code SS passed to
             // EquipWeapon. For a sling the shield stays visible and follows with its own SS file,
             // so WQLD1SS is shield D1 in the sling attack.
             EXPECT_EQ(Names(a->m_shieldCells, 2), "WQLD1G1 WQLD1SS");
             EXPECT_EQ(Name(&a->m_bodyCells[2]), "CHMB1SS");
             EXPECT_NE(a->m_currentVidCellShield, nullptr);
         }},
        {"a shield put on beside a sling, then a sword", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipWeapon("SS", COLORS, 0, SLING);
             p->EquipShield("D1", COLORS);
             // SW is the code used elsewhere with the two-handed flag, but here the flags are 0,
             // so it counts as one-handed. Flags and weights decide the kind, not the code. The
             // shield's cell must leave SS and return to A1.
             p->EquipWeapon("SW", COLORS, 0, MELEE);
         },
         [](COld* a) { EXPECT_EQ(Names(a->m_shieldCells, 4), "WQLD1G1 WQLD1A1 WQLD1A3 WQLD1A5"); }},
        {"a weapon of no attack kind changes nothing", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipWeapon("SS", COLORS, 0, MELEE);
             // With six zero weights the call is dropped before it touches anything: the sword SS
             // stays equipped, although a code and the two-handed flag were given.
             p->EquipWeapon("BW", COLORS, TWO_HANDED, NONE);
         },
         [](COld* a) {
             EXPECT_STREQ(a->m_weaponAnimationCode, "SS");
             EXPECT_EQ(a->m_weaponCode, COld::WEAPON_ONE_HANDED);
         }},
        {"the weapon taken off", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipWeapon("SS", COLORS, 0, MELEE);
             const WORD aRemoved[6] = {34, 33, 33, 0, 0, 0};
             // The empty code removes the weapon. The weights still describe a melee kind (34 + 33
             // + 33 = 100), unlike the zero weights above, which leave the weapon as it was.
             p->EquipWeapon("", COLORS, 0, aRemoved);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_currentVidCellWeapon, nullptr);
             for (const CVidCell& c : a->m_weaponCells) EXPECT_FALSE(c.m_resBam.IsRequested());
             EXPECT_STREQ(a->GetAnimationResRef(0x10), "");
         }},
        {"a shield beside a two-handed weapon is held but not drawn", 0x5000,
         [](CGameAnimationType* p) {
             p->EquipWeapon("SW", COLORS, TWO_HANDED, MELEE);
             p->EquipShield("D1", COLORS);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_currentVidCellShield, nullptr);
             EXPECT_STREQ(a->GetAnimationResRef(0x20), "");
         }},
        {"class code 3 has one armour level more and no helmet", 0x5300,
         [](CGameAnimationType* p) {
             // Bodies of class code 3 end at level '2' in the table of the first test, so '3' is
             // out of range here and the level read afterwards is '1'. The helmet is refused
             // altogether, and not even its code is stored.
             p->EquipArmor('3', COLORS);
             p->EquipHelmet("H1", COLORS);
         },
         [](COld* a) {
             EXPECT_EQ(a->m_armorLevel, '1');
             EXPECT_EQ(a->m_currentVidCellHelmet, nullptr);
             EXPECT_STREQ(a->m_helmetAnimationCode, "");
             EXPECT_STREQ(a->GetAnimationResRef(0x30), "");
         }},
        {"the top armour level changes the body letter", 0x5000,
         [](CGameAnimationType* p) { p->EquipArmor('4', COLORS); },
         [](COld* a) {
             EXPECT_EQ(Names(a->m_bodyCells, 5), "CHMC4G1 CHMC4CA CHMC4A1 CHMC4A3 CHMC4A5");
             // The last character of the sound name is a random digit, so the comparison is cut to
             // the seven characters of A_Plate.
             EXPECT_EQ(a->GetArmorSound().Left(7), CString("A_Plate"));
         }},
        {"a lower level gives the letter back", 0x5000,
         [](CGameAnimationType* p) {
             // Going up to '4' turns the loaded letter from B to C. Coming down must restore B, or
             // the body would look for CHMC3 files, which here is only the name handed out.
             p->EquipArmor('4', COLORS);
             p->EquipArmor('3', COLORS);
         },
         [](COld* a) {
             EXPECT_EQ(Name(&a->m_bodyCells[1]), "CHMB3CA");
             EXPECT_STREQ(a->GetAnimationResRef(0x00), "CHMC3");
         }},
        {"class code 1 has its own top letter", 0x5100, [](CGameAnimationType* p) { p->EquipArmor('4', COLORS); },
         [](COld* a) {
             EXPECT_EQ(Name(&a->m_bodyCells[1]), "CHMF4CA");
             EXPECT_STREQ(a->GetAnimationResRef(0x00), "CHMF4");
         }},
        {"the special body hands out no names", 0x5401,
         [](CGameAnimationType* p) { p->EquipWeapon("SS", COLORS, 0, MELEE); },
         [](COld* a) {
             // The special body loads its weapon from WPL files and still draws it, but its prefix
             // for handed-out names is empty, so the four layer codes give an empty string.
             EXPECT_EQ(Name(a->m_currentVidCellWeapon), "WPLSSG1");
             for (BYTE n : {0x00, 0x10, 0x20, 0x30}) EXPECT_STREQ(a->GetAnimationResRef(n), "") << int(n);
         }},
        {"the shield and helmet hand out their own prefixes", 0x5110,
         [](CGameAnimationType* p) {
             p->EquipShield("D1", COLORS);
             p->EquipHelmet("H3", COLORS);
         },
         [](COld* a) {
             EXPECT_STREQ(a->GetAnimationResRef(0x20), "WPLD1");
             EXPECT_STREQ(a->GetAnimationResRef(0x30), "WPLH3");
             // The low digit of such a code is a colour range. Names exist for whole layers only,
             // so 0x25, the shield's range 5, gives an empty string.
             EXPECT_STREQ(a->GetAnimationResRef(0x25), "");
         }},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(Old(p), nullptr);
        // Each row has an animation of its own, so nothing equipped in one row can carry over into
        // the next.
        c.fnAct(p.get());
        c.fnCheck(Old(p));
    }
}

TEST_F(CharacterOldTest, CombinationsTheLayersCannotShowHideALayerAndAreLogged) {
    struct SCase {
        const char* szWhat;
        std::function<void(CGameAnimationType*)> fnAct;
        BOOL bWeaponShown, bShieldShown;
        BYTE nWeaponCode;
        // A part of the message is enough, since the check searches the log for the id and this
        // text. The crossbow row uses a shortened form of the bow row's text.
        const char* szLog;
    } aCases[] = {
        {"a shield beside two weapons",
         [](CGameAnimationType* p) {
             p->EquipWeapon("SS", COLORS, 0, MELEE);
             p->EquipWeapon("SSO", COLORS, OFF_HAND, MELEE);
             p->EquipShield("D1", COLORS);
         },
         TRUE, FALSE, COld::WEAPON_BOTH_HANDS, "a shield beside two weapons"},
        {"a shield beside a bow",
         [](CGameAnimationType* p) {
             p->EquipWeapon("BW", COLORS, TWO_HANDED, BOW);
             p->EquipShield("D1", COLORS);
         },
         TRUE, FALSE, COld::WEAPON_BOW, "a shield beside a bow or a crossbow"},
        {"a crossbow beside a shield",
         [](CGameAnimationType* p) {
             // The shield comes first here and second in the row above. The conflict must be found
             // from either side, since both EquipShield and EquipWeapon can bring it about.
             p->EquipShield("D1", COLORS);
             p->EquipWeapon("BW", COLORS, TWO_HANDED, CROSSBOW);
         },
         TRUE, FALSE, COld::WEAPON_CROSSBOW, "a shield beside a bow or a crossbow"},
        {"a two-handed weapon beside a shield",
         [](CGameAnimationType* p) {
             p->EquipShield("D1", COLORS);
             p->EquipWeapon("SW", COLORS, TWO_HANDED, MELEE);
         },
         TRUE, FALSE, COld::WEAPON_TWO_HANDED, "a shield beside a two-handed weapon"},
        {"a bow that is not two-handed",
         [](CGameAnimationType* p) {
             p->EquipWeapon("SS", COLORS, 0, MELEE);
             // A refused bow also removes the weapon held before: SS was shown, and afterwards no
             // weapon is drawn and the code is one-handed. This differs from a weapon with zero
             // weights, which leaves SS in place.
             p->EquipWeapon("BW", COLORS, 0, BOW);
         },
         FALSE, FALSE, COld::WEAPON_ONE_HANDED, "a bow or crossbow that is not two-handed or has no appearance code"},
        {"a crossbow without an appearance code",
         [](CGameAnimationType* p) { p->EquipWeapon("", COLORS, TWO_HANDED, CROSSBOW); }, FALSE, FALSE,
         COld::WEAPON_ONE_HANDED, "a bow or crossbow that is not two-handed"},
        {"a two-handed sling", [](CGameAnimationType* p) { p->EquipWeapon("SS", COLORS, TWO_HANDED, SLING); }, FALSE,
         FALSE, COld::WEAPON_ONE_HANDED, "a two-handed one-handed launcher"},
        {"a sling beside an off-hand weapon",
         [](CGameAnimationType* p) {
             // The off-hand weapon gives way to the sling: its layer is hidden, while the sling
             // itself is drawn.
             p->EquipWeapon("SSO", COLORS, OFF_HAND, MELEE);
             p->EquipWeapon("SS", COLORS, 0, SLING);
         },
         TRUE, FALSE, COld::WEAPON_LAUNCHER, "an off-hand weapon beside a one-handed launcher"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        std::unique_ptr<CGameAnimationType> p = Make(0x5000);
        COld* a = Old(p);
        c.fnAct(p.get());
        EXPECT_EQ(a->m_currentVidCellWeapon != nullptr, c.bWeaponShown);
        EXPECT_EQ(a->m_currentVidCellShield != nullptr, c.bShieldShown);
        EXPECT_EQ(a->m_weaponCode, c.nWeaponCode);
        EXPECT_NE(ReadLog().find(std::string("0x5000 cannot show ") + c.szLog), std::string::npos);
        // It goes on drawing and playing.
        for (SHORT n : {7, 8, 11, 2, 5}) p->SetSequence(n);
        ECharacterLayer aOrder[5];
        // The last sequence set above is 5, which shows the body alone, so one layer is the least
        // that can be asked for. The array has room for five.
        EXPECT_GE(a->DrawnLayers(aOrder), 1);
    }
}

TEST_F(CharacterOldTest, EachSequenceSetsItsCellsGroupSubFileAndShownLayers) {
    // A row asks for a sequence, and SetSequence may return another number: 14 and 15 become 7,
    // and the attacks 11, 12 and 13 return 0. The body switches between split G1 files while the
    // overlays stay on their one G1 file. The highest group is 10, and at facing 3 that is 10 * 9
    // + 3 = 93, inside the 99 sequences of a cell.
    const SLayeredSequenceCase aCases[] = {
        {1, 1, "CHMB1G19", 9, TRUE, TRUE, "WQLH1G1", "WQLSSG1"},
        {4, 4, "CHMB1G14", 4, TRUE, TRUE, "WQLH1G1", "WQLSSG1"},
        // The body alone: the overlays keep their cells, hidden.
        {5, 5, "CHMB1G15", 5, FALSE, FALSE, "WQLH1A5", "WQLSSA5"},
        {9, 9, "CHMB1G16", 6, FALSE, FALSE, "WQLH1A5", "WQLSSA5"},
        {7, 7, "CHMB1G1", 1, TRUE, TRUE, "WQLH1G1", "WQLSSG1"},
        {14, 7, "CHMB1G1", 1, TRUE, TRUE, "WQLH1G1", "WQLSSG1"},
        {15, 7, "CHMB1G1", 1, TRUE, TRUE, "WQLH1G1", "WQLSSG1"},
        {10, 10, "CHMB1G11", 0, TRUE, TRUE, "WQLH1G1", "WQLSSG1"},
        {17, 17, "CHMB1G19", 10, TRUE, TRUE, "WQLH1G1", "WQLSSG1"},
        {8, 8, "CHMB1A1", 0, TRUE, TRUE, "WQLH1A1", "WQLSSA1"},
        {11, 0, "CHMB1A1", 0, TRUE, TRUE, "WQLH1A1", "WQLSSA1"},
        {12, 0, "CHMB1A3", 0, TRUE, TRUE, "WQLH1A3", "WQLSSA3"},
        {13, 0, "CHMB1A5", 0, TRUE, TRUE, "WQLH1A5", "WQLSSA5"},
        // Cast: the helmet takes its CA cells, the weapon keeps its own.
        {2, 2, "CHMB1CA", -1, FALSE, TRUE, "WQLH1CA", "WQLSSA5"},
        {3, 3, "CHMB1CA", -2, FALSE, TRUE, "WQLH1CA", "WQLSSA5"},
    };
    for (const SLayeredSequenceCase& c : aCases) {
        SCOPED_TRACE(c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(0x5000, 3);
        COld* a = Old(p);
        p->EquipHelmet("H1", COLORS);
        p->EquipWeapon("SS", COLORS, 0, MELEE);
        // Starting from the jab puts the overlays on their A5 cells. Rows that hide an overlay
        // without rebinding it can then expect A5, which shows that the old cell was kept and not
        // reset to G1.
        p->SetSequence(CGameAnimationType::SEQ_ATTACK_JAB);
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nResult);
        // The group is compared through the animation's own field in the next check, so the cast
        // rows, whose expected group is negative, are covered by it as well.
        ExpectLayeredSequenceShows(a, c);
        // The facing is kept as it is, odd or not.
        EXPECT_EQ(a->m_currentVidCell->m_nCurrentSequence, a->m_currentGroup * 9 + 3);
        // Sequence 1 starts one before the first frame, in the weapon as in the body, so that the
        // layers advance together. Results 7 and 6 are left out because no fixed first frame is
        // claimed for them.
        if (c.nResult == 1) {
            EXPECT_EQ(p->GetCurrentFrame(), -1);
            EXPECT_EQ(a->m_currentVidCellWeapon->m_nCurrentFrame, -1);
        } else if (c.nResult != 7 && c.nResult != 6) {
            EXPECT_EQ(p->GetCurrentFrame(), 0);
        }
    }
}

TEST_F(CharacterOldTest, TheGroupAndSubFileFollowTheWeaponAndTheTurn) {
    // Ready with a two-handed weapon.
    std::unique_ptr<CGameAnimationType> p = Make(0x5000);
    p->EquipWeapon("SW", COLORS, TWO_HANDED, MELEE);
    // Walking first makes SEQ_READY choose its group anew with the two-handed weapon in hand. That
    // gives group 3 and file G13 instead of the starting group 1.
    p->SetSequence(CGameAnimationType::SEQ_WALK);
    p->SetSequence(CGameAnimationType::SEQ_READY);
    EXPECT_EQ(Old(p)->m_currentGroup, 3);
    EXPECT_EQ(Name(Old(p)->m_currentVidCell), "CHMB1G13");
    // Turn: group 2 below 60 of 100, else 7 below 37 of 40, else 8.
    struct STurn {
        // The function receives the two raw draws and tests them at the borders: 59 and 60 of 100,
        // then 36 and 37 of 40. In the first row the second draw does not matter.
        std::function<bool(int, int)> fnDraws;
        SHORT nGroup;
    } aTurns[] = {{[](int r, int) { return r % 100 == 59; }, 2},
                  {[](int r, int r2) { return r % 100 == 60 && r2 % 40 == 36; }, 7},
                  {[](int r, int r2) { return r % 100 == 99 && r2 % 40 == 37; }, 8}};
    for (const STurn& t : aTurns) {
        // Seeds are tried until the next two draws fit the row, then the seed is set again so that
        // SetSequence sees those same draws. The loop has no other end, so a row must ask for
        // draws the generator can give, and nothing may draw between here and the turn.
        for (unsigned nSeed = 1;; nSeed++) {
            WinSrand(nSeed);
            const int r = WinRand();
            if (t.fnDraws(r, WinRand())) {
                WinSrand(nSeed);
                break;
            }
        }
        p->SetSequence(CGameAnimationType::SEQ_TURN);
        EXPECT_EQ(Old(p)->m_currentGroup, t.nGroup);
        EXPECT_EQ(Name(Old(p)->m_currentVidCell), "CHMB1G1" + std::to_string(t.nGroup));
        EXPECT_LT(p->GetCurrentFrame(), 3);
    }
    // The special body has one G1 file.
    p = Make(0x5401);
    // On an ordinary body these sequences use G11, G15 and G1. The split files of CTES1 are
    // registered too, so this shows that the special body ignores them, not that they are absent.
    for (SHORT n : {10, 5, 7}) {
        p->SetSequence(n);
        EXPECT_EQ(Name(Old(p)->m_currentVidCell), "CTES1G1");
    }
    // A sequence outside the table is refused and changes nothing.
    EXPECT_EQ(p->SetSequence(16), CGameAnimationType::SEQ_READY);
    // Zero is returned by the three attacks 11, 12 and 13, but it cannot be asked for: as an
    // argument it is refused like 16.
    EXPECT_EQ(p->SetSequence(0), CGameAnimationType::SEQ_READY);
    EXPECT_NE(ReadLog().find("0x5401 has no sequence 16"), std::string::npos);
}

TEST_F(CharacterOldTest, TheLayersAreDrawnInTheOrderOfTheFacing) {
    // szOrder lists the layers from back to front. At facing 5 the weapon comes first and so lies
    // behind the body. With flag 0x80 it moves to the end and is drawn over the others.
    struct SCase {
        SHORT nFacing;
        DWORD nFlags;
        SHORT nSequence;
        const char* szOrder;
    } aCases[] = {
        {0, 0, 7, "BHSW"},  {2, 0, 7, "BHSW"},  {5, 0, 7, "WBHS"}, {5, 0x80, 7, "BHSW"}, {8, 0x80, 7, "SWBH"},
        {12, 0, 7, "WBHS"}, {14, 0, 7, "BHSW"}, {4, 0, 2, "BH"},   {4, 0, 5, "B"},       {4, 0, 9, "B"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.nFacing << " flags " << c.nFlags << " sequence "
                                        << c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(0x5000);
        p->EquipShield("D1", COLORS);
        p->EquipHelmet("H1", COLORS);
        p->EquipWeapon("SS", COLORS, c.nFlags, MELEE);
        p->SetSequence(c.nSequence);
        p->SetDirection(c.nFacing);
        ECharacterLayer aOrder[5];
        const int n = Old(p)->DrawnLayers(aOrder);
        std::string sOrder;
        // The string is in the order of the layer codes, not of drawing: 0x20 shifted right by
        // four is 2 and picks S. Changing a layer's code would break this lookup.
        for (int i = 0; i < n; i++) sOrder += "BWSH"[aOrder[i] >> 4];
        EXPECT_EQ(sOrder, c.szOrder);
    }
    // An overlay whose file is missing is neither drawn nor measured.
    std::unique_ptr<CGameAnimationType> p = Make(0x5000);
    // No file is registered for the code ZZ. The weapon is equipped, yet the count stays at 1 for
    // the body.
    p->EquipWeapon("ZZ", COLORS, 0, MELEE);
    ECharacterLayer aOrder[5];
    EXPECT_EQ(Old(p)->DrawnLayers(aOrder), 1);
}

TEST_F(CharacterOldTest, TheFrameCoversEveryDrawnLayerOnTheCommonReferencePoint) {
    // The shield's file: every frame 30 by 10 around (2, 9).
    SCellSource c;
    SCellFrameSource f;
    f.nWidth = 30;
    f.nHeight = 10;
    f.nCenterX = 2;
    f.nCenterY = 9;
    f.aPixels.assign(300, 2);
    c.aFrames.push_back(f);
    // The shield needs as many sequences as the body, 99, because both layers are set to the same
    // sequence number. Each one shows frame 0, so the shield's size does not depend on facing or
    // group.
    for (int s = 0; s < 99; s++) c.aSequences.push_back({0});
    AddResource("WQLW1G1.BAM", CCellWriter::WriteCell(c));
    AddResource("WQLW1G1.BAH", CCellWriter::WriteHeader(c));
    std::unique_ptr<CGameAnimationType> p = Make(0x5000);
    p->EquipShield("W1", COLORS);
    p->SetDirection(1);
    // The body: sequence 10, frame 0, 11 by 1 around (10, 0).
    RECT r;
    POINT pt;
    p->GetCurrentFrameRect(r, pt, 0);
    // The frames are laid over each other at their reference points. The point is the larger of
    // each centre: x from the body (10 against 2), y from the shield (9 against 0). To its right
    // the shield needs 30 - 2 = 28, so the width is 10 + 28 = 38. Below it both need 1, so the
    // height is 9 + 1 = 10.
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(pt.y, 9);
    EXPECT_EQ(r.right, 38);
    EXPECT_EQ(r.bottom, 10);
    // Cast hides the shield: the body's frame alone.
    p->SetSequence(CGameAnimationType::SEQ_CAST);
    p->GetCurrentFrameRect(r, pt, 0);
    // The number is read back because the test does not assume which group a cast uses. The test
    // cells make it visible: the frame in sequence n is n + 1 wide with its centre at n.
    const LONG nSequence = Old(p)->m_currentVidCell->m_nCurrentSequence;
    EXPECT_EQ(pt.x, nSequence);
    EXPECT_EQ(r.right, nSequence + 1);
    RECT rScreen;
    p->SetDirection(12);
    p->GetScreenRect(rScreen, {100, 100}, {4, 8}, 0, 20, 30);
    // Facing 12 is flipped, so the reference point 4 is counted from the right edge of the width
    // 20. That puts the left side at 100 - 16 = 84.
    EXPECT_EQ(rScreen.left, 100 - (20 - 4));
}

TEST_F(CharacterOldTest, ColoursReachTheLayersThatAreThere) {
    std::unique_ptr<CGameAnimationType> p = Make(0x5000);
    COld* a = Old(p);
    // No helmet: its ranges change nothing; a code past the helmet is logged.
    p->SetColorRange(0x35, 30);
    // The high digit of a range code is the layer and the low digit the range, so 0x35 is range 5
    // of the helmet. With no helmet on, the row must stay 0.
    EXPECT_EQ(a->m_helmetPalette.m_rangeRows[5], 0);
    p->SetColorRange(0x55, 30);
    p->SetColorEffect(2, 0x55, 0xFF, 1);
    // The code 0x55 also ends in range 5. The body's row 5 is still 6, so a code that names no
    // layer does not fall back to the body.
    EXPECT_EQ(a->m_bodyPalette.m_rangeRows[5], 6);
    EXPECT_NE(ReadLog().find("a colour range of range code 0x55, which names no layer"), std::string::npos);
    EXPECT_EQ(p->GetPalette(0x30), nullptr);
    EXPECT_EQ(p->GetPalette(0x40), nullptr);
    EXPECT_EQ(p->GetPalette(0x00), &a->m_bodyPalette);
    // With the helmet on, its palette and all five of its cells.
    p->EquipHelmet("H1", COLORS);
    p->SetColorRange(0x35, 30);
    EXPECT_EQ(a->m_helmetPalette.m_rangeRows[5], 30);
    p->SetColorEffectAll(2, 0xFF00FF, 3);
    // The mask has one bit for each of the seven colour ranges, hence 0x7F. No weapon is equipped,
    // so its cells must stay untouched by an effect meant for the whole character.
    for (const CVidCell& c : a->m_helmetCells) EXPECT_EQ(c.m_nRangeAffectMask, 0x7F);
    for (const CVidCell& c : a->m_weaponCells) EXPECT_EQ(c.m_nRangeAffectMask, 0);
    // A tint is a range effect without its mask bit.
    p->SetColorEffect(0, 0x01, 0xFF, 0);
    EXPECT_NE(a->m_bodyCells[4].m_pTintAffect[1], nullptr);
    // Clearing reaches every cell of every layer.
    p->ClearColorEffectsAll();
    for (const CVidCell& c : a->m_helmetCells) EXPECT_EQ(c.m_nRangeAffectMask, 0);
    for (const CVidCell& c : a->m_bodyCells) EXPECT_EQ(c.m_pTintAffect[1], nullptr);
    // Putting armour on clears the ranges it refills.
    p->SetColorEffect(2, 0x04, 0xFF, 1);
    p->SetColorEffect(2, 0x02, 0xFF, 1);
    p->EquipArmor('2', COLORS);
    EXPECT_EQ(a->m_bodyCells[0].m_nRangeAffectMask, 0x04);
}

TEST_F(CharacterOldTest, ArmourRustlesByLevelAndNeverTwiceTheSame) {
    std::unique_ptr<CGameAnimationType> p = Make(0x5000);
    // A new character is at the lowest level, which makes no sound. An empty string is therefore a
    // normal answer.
    EXPECT_STREQ(p->GetArmorSound(), "");
    struct SCase {
        char nLevel;
        const char* szKind;
        int nVariants;
    } aCases[] = {{'2', "A_Lthr", 6}, {'3', "A_Chain", 6}, {'4', "A_Plate", 8}};
    for (const SCase& c : aCases) {
        p->EquipArmor(c.nLevel, COLORS);
        CString sLast;
        for (int i = 0; i < 40; i++) {
            const CString s = p->GetArmorSound();
            EXPECT_EQ(s.Left(s.GetLength() - 1), CString(c.szKind));
            const char nDigit = s.GetAt(s.GetLength() - 1);
            EXPECT_GE(nDigit, '1');
            EXPECT_LE(nDigit, '0' + c.nVariants);
            // The animation remembers its last sound and steps away from a repeat, so two calls in
            // a row must differ. In the first round of each level sLast is empty and the check
            // passes by itself.
            EXPECT_NE(s, sLast);
            sLast = s;
        }
    }
    // After the eighth plate a repeated eighth turns to the first.
    memcpy(Old(p)->m_lastArmorSound, "A_Plate8", 9);
    // The seed makes the draw modulo 8 come out as 7, the eighth variant, which equals the
    // remembered one. The step to the next variant has to wrap to 1, since there is no ninth plate
    // sound.
    SeedGiving(7, 8);
    EXPECT_STREQ(p->GetArmorSound(), "A_Plate1");
}

}  // namespace
