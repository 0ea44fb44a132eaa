// The layered special bodies: the body by id, the cell and cell sequence
// each facing shows in every layer (east twins, or flipped with the shadow's
// "X" twins), the attack files a weapon's attack values bind in each layer
// and the slots they let go, helmet and armour, sequences and frames, names,
// and item data the layers cannot show, which is logged instead of ending
// the program.
#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeCharacter.h"

namespace {

typedef CGameAnimationTypeCharacter CChar;

const WORD ONE_HANDED[6] = {1, 0, 1, 0, 0, 0};
const WORD REMOVED[6] = {34, 33, 33, 0, 0, 0};
const BYTE COLORS[7] = {1, 2, 3, 4, 5, 6, 7};

class CharacterTest : public AnimationTest {
public:
    void SetUp() override {
        AnimationTest::SetUp();
        // Eight groups of eight directions, three frames each.
        std::vector<std::string> aNames;
        auto add = [&](const std::string& sStem, std::initializer_list<const char*> aSuffixes, bool bX = false) {
            for (const char* sz : aSuffixes) {
                aNames.push_back(sStem + sz);
                aNames.push_back(sStem + sz + "E");
                if (bX) aNames.push_back(sStem + sz + "X");
            }
        };
        const auto aAll = {"G1", "W2", "CA", "A1", "A2", "A3", "A4", "A5", "A6", "SA", "SX"};
        add("UDRZ1", aAll);
        add("USAR1", aAll);
        add("CMNK1", aAll);
        add("CSHD", aAll, true);
        add("SSHD", aAll, true);
        add("WPMS1", aAll);
        add("WPMD1", aAll);
        add("WPMH1", aAll);
        add("WPLH1", {"G1"});
        AddCells(aNames, 64, 3);
        AddGradient();
    }
    static CChar* Char(const std::unique_ptr<CGameAnimationType>& p) { return dynamic_cast<CChar*>(p.get()); }
    // A character of the id with a one-handed weapon "S1", a shield "D1"
    // and a helmet "H1".
    static std::unique_ptr<CGameAnimationType> Equipped(WORD nId, SHORT nFacing = 0) {
        std::unique_ptr<CGameAnimationType> p = Make(nId, nFacing);
        p->EquipWeapon("S1", COLORS, 0, ONE_HANDED);
        p->EquipShield("D1", COLORS);
        p->EquipHelmet("H1", COLORS);
        return p;
    }
    static std::string Slot(CChar* c, CChar::ELayer e, CChar::ESlot s, BOOL bExtend = FALSE) {
        return Name(c->SlotCell(e, s, bExtend));
    }
    static BOOL Requested(CChar* c, CChar::ELayer e, CChar::ESlot s) {
        return c->SlotCell(e, s, FALSE)->m_resBam.IsRequested();
    }
};

TEST_F(CharacterTest, EachBodyCodeHasItsFilesAndFigures) {
    struct SCase {
        WORD nId;
        const char* szBody;
        const char* szWeapon;
        const char* szShadow;
        const char* szFall;
        BYTE nBlood, nChunks;
        BOOL bInfravision, bLieDown, bRanges, bHelmet;
    } aCases[] = {
        // Bits 4 to 7 and the range are not read.
        {0x5400, "UDRZ", "WPM", "CSHD", "FAL_02B", 47, 0, TRUE, TRUE, TRUE, TRUE},
        {0x5410, "UDRZ", "WPM", "CSHD", "FAL_02B", 47, 0, TRUE, TRUE, TRUE, TRUE},
        {0x6400, "UDRZ", "WPM", "CSHD", "FAL_02B", 47, 0, TRUE, TRUE, TRUE, TRUE},
        {0x5402, "CMNK", "WPM", "CSHD", "FAL_01B", 47, 0, TRUE, TRUE, TRUE, FALSE},
        {0x6403, "MSKL", "WPM", "CSHD", "FAL_01B", 37, 255, FALSE, TRUE, TRUE, TRUE},
        {0x5404, "USAR", "WPL", "SSHD", "FAL_01B", 47, 255, TRUE, FALSE, FALSE, FALSE},
        {0x54F5, "MDGU", "WPL", "CSHD", "FAL_02B", 34, 255, FALSE, TRUE, TRUE, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        CChar* a = Char(p);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->m_resRef, c.szBody);
        EXPECT_STREQ(a->m_resRefWeapon, c.szWeapon);
        EXPECT_STREQ(a->m_resRefHelmet, c.szWeapon);
        EXPECT_STREQ(a->m_resRefShadow, c.szShadow);
        EXPECT_STREQ(p->GetFallSound(), c.szFall);
        EXPECT_EQ(p->GetColorBlood(), c.nBlood);
        EXPECT_EQ(p->GetColorChunks(), c.nChunks);
        EXPECT_EQ(p->DetectedByInfravision(), c.bInfravision);
        EXPECT_EQ(p->CanLieDown(), c.bLieDown);
        EXPECT_EQ(p->UsesColorRanges(), c.bRanges);
        EXPECT_EQ(a->m_equipHelmet, c.bHelmet);
        EXPECT_EQ(p->GetMoveScale(), 9);
        EXPECT_EQ(p->GetFootstepInterval(), 5);
        EXPECT_EQ(p->GetPathSearchFlag(), 1);
        EXPECT_EQ(p->GetDeathFlag(), 0);
        EXPECT_EQ(a->m_attackFileMask, 0x1C);
        // Armour level 1 in the body's names, none in the shadow's.
        const std::string sBody = std::string(c.szBody) + "1";
        if (sBody == "UDRZ1" || sBody == "USAR1") {
            EXPECT_EQ(Name(a->m_currentVidCell), sBody + "G1");
            EXPECT_EQ(Name(a->m_currentVidCellExtend), sBody + "G1E");
            EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_BODY, CChar::SLOT_ATTACK2), sBody + "A3");
            EXPECT_EQ(Name(a->m_currentVidCellShadow), std::string(c.szShadow) + "G1");
        }
        // The overlays start hidden; the helmet of a body without one never shows.
        EXPECT_EQ(a->m_currentVidCellWeapon, nullptr);
        p->EquipHelmet("H1", COLORS);
        EXPECT_EQ(a->m_currentVidCellHelmet != nullptr, c.bHelmet);
    }
    // A body without colour ranges keeps its files' palettes.
    std::unique_ptr<CGameAnimationType> p = Make(0x5404);
    EXPECT_FALSE(Char(p)->m_currentVidCell->m_bPaletteOverride);
    EXPECT_TRUE(Char(Make(0x5400))->m_currentVidCell->m_bPaletteOverride);
    // The helmet prefix of the "WPL" bodies.
    p = Make(0x5405);
    p->EquipHelmet("H1", COLORS);
    EXPECT_EQ(Name(Char(p)->m_currentVidCellHelmet), "WPLH1G1");
}

TEST_F(CharacterTest, EachFacingShowsItsCellAndDirectionInEveryLayer) {
    struct SCase {
        BOOL bSpriteMirror;
        SHORT nSequence;
        SHORT nFacing;
        const char* szBody;
        SHORT nSequenceShown;
        const char* szShadow;
        SHORT nShadowSequence;
        BOOL bMirrored;
    } aCases[] = {
        // Ready: group 1 of eight directions; an odd facing keeps the slot.
        {FALSE, 7, 4, "UDRZ1G1", 10, "CSHDG1", 10, FALSE},
        {FALSE, 7, 9, "UDRZ1G1", 12, "CSHDG1", 12, FALSE},
        {FALSE, 7, 10, "UDRZ1G1E", 13, "CSHDG1E", 13, FALSE},
        {TRUE, 7, 9, "UDRZ1G1", 12, "CSHDG1", 12, FALSE},
        {TRUE, 7, 10, "UDRZ1G1", 11, "CSHDG1X", 13, TRUE},
        {TRUE, 7, 12, "UDRZ1G1", 10, "CSHDG1X", 14, TRUE},
        {TRUE, 7, 15, "UDRZ1G1", 9, "CSHDG1X", 15, TRUE},
        // Walk: G1 on even facings, W2 on odd ones, all sixteen.
        {FALSE, 10, 4, "UDRZ1G1", 2, "CSHDG1", 2, FALSE},
        {FALSE, 10, 5, "UDRZ1W2", 2, "CSHDW2", 2, FALSE},
        {FALSE, 10, 11, "UDRZ1W2E", 5, "CSHDW2E", 5, FALSE},
        {TRUE, 10, 13, "UDRZ1W2", 1, "CSHDW2X", 6, TRUE},
        {TRUE, 10, 12, "UDRZ1G1", 2, "CSHDG1X", 6, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.bSpriteMirror << " sequence " << c.nSequence << " facing "
                                        << c.nFacing);
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Equipped(0x5400);
        CChar* a = Char(p);
        // A sequence turns to the even facing at or below (Walk excepted).
        p->SetSequence(c.nSequence);
        p->SetDirection(c.nFacing);
        EXPECT_EQ(Name(a->m_currentVidCell), c.szBody);
        EXPECT_EQ(a->m_currentVidCell->m_nCurrentSequence, c.nSequenceShown);
        EXPECT_EQ(Name(a->m_currentVidCellShadow), c.szShadow);
        EXPECT_EQ(a->m_currentVidCellShadow->m_nCurrentSequence, c.nShadowSequence);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
        // The overlays show the body's slot, twin and direction.
        std::string sTwin = std::string(c.szBody).substr(5);
        EXPECT_EQ(Name(a->m_currentVidCellWeapon), "WPMS1" + sTwin);
        EXPECT_EQ(Name(a->m_currentVidCellShield), "WPMD1" + sTwin);
        EXPECT_EQ(Name(a->m_currentVidCellHelmet), "WPMH1" + sTwin);
        for (CVidCell* pCell : {a->m_currentVidCellWeapon, a->m_currentVidCellShield, a->m_currentVidCellHelmet}) {
            EXPECT_EQ(pCell->m_nCurrentSequence, c.nSequenceShown);
        }
        EXPECT_EQ((a->RenderFlags(0, 0) & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
    }
}

TEST_F(CharacterTest, AWalkingTurnSwapsTheSlotOfEveryShownLayerAndKeepsTheFrame) {
    std::unique_ptr<CGameAnimationType> p = Equipped(0x5400, 4);
    CChar* a = Char(p);
    p->SetSequence(CGameAnimationType::SEQ_WALK);
    p->IncrementFrame();
    p->IncrementFrame();
    p->SetDirection(5);
    for (CVidCell* pCell : {a->m_currentVidCell, a->m_currentVidCellShadow, a->m_currentVidCellWeapon,
                            a->m_currentVidCellShield, a->m_currentVidCellHelmet}) {
        EXPECT_NE(Name(pCell).find("W2"), std::string::npos) << Name(pCell);
        EXPECT_EQ(pCell->m_nCurrentFrame, 2) << Name(pCell);
        EXPECT_EQ(pCell->m_nCurrentSequence, 2) << Name(pCell);
    }
    // A layer put on while the body shows W2 starts on its own W2 cells.
    p->EquipHelmet("", COLORS);
    p->EquipHelmet("H1", COLORS);
    EXPECT_EQ(Name(a->m_currentVidCellHelmet), "WPMH1W2");
    EXPECT_EQ(a->m_currentVidCellHelmet->m_nCurrentFrame, 2);
}

TEST_F(CharacterTest, AWeaponsAttackValuesBindTheFilesOfEachLayerAndLetTheOthersGo) {
    using L = CChar::ELayer;
    struct SCase {
        const char* szWhat;
        const char* szCode;
        DWORD nFlags;
        WORD aValues[6];
        BYTE nMask;
        // The body's file of attack slots 1 to 3 (the other layers follow
        // its suffix), "-" for a slot let go.
        const char* aSlots[3];
        BOOL bShieldTakesIt;
        BOOL bWeaponShown;
    } aCases[] = {
        {"one-handed 1 and 3", "S1", 0, {1, 0, 1, 0, 0, 0}, 0x14, {"A1", "-", "A5"}, TRUE, TRUE},
        {"two-handed 1 and 3", "S1", 2, {1, 0, 1, 0, 0, 0}, 0xA0, {"A2", "-", "A6"}, FALSE, TRUE},
        {"all three two-handed", "S1", 2, {40, 30, 30, 0, 0, 0}, 0xE0, {"A2", "A4", "A6"}, FALSE, TRUE},
        {"bow", "S1", 2, {0, 0, 0, 1, 0, 0}, 1, {"SA", "-", "-"}, FALSE, TRUE},
        {"crossbow", "S1", 2, {0, 0, 0, 0, 1, 0}, 2, {"SX", "-", "-"}, FALSE, TRUE},
        {"one-handed launcher", "S1", 0, {0, 0, 0, 0, 0, 1}, 3, {"A1", "-", "-"}, TRUE, TRUE},
        {"taken off", "", 0, {34, 33, 33, 0, 0, 0}, 0x1C, {"A1", "A3", "A5"}, TRUE, FALSE},
        {"no code, slot 1", "", 0, {1, 0, 0, 0, 0, 0}, 0x04, {"A1", "-", "-"}, TRUE, FALSE},
        // Values the layers cannot show are a plain melee weapon's.
        {"no value", "S1", 0, {0, 0, 0, 0, 0, 0}, 0x1C, {"A1", "A3", "A5"}, TRUE, TRUE},
        {"bow not two-handed", "S1", 0, {0, 0, 0, 1, 0, 0}, 0x1C, {"A1", "A3", "A5"}, TRUE, TRUE},
        {"crossbow without code", "", 2, {0, 0, 0, 0, 1, 0}, 0xE0, {"A2", "A4", "A6"}, FALSE, FALSE},
        {"launcher two-handed", "S1", 2, {0, 0, 0, 0, 0, 1}, 0xE0, {"A2", "A4", "A6"}, FALSE, TRUE},
        {"melee and a launcher", "S1", 0, {1, 0, 0, 1, 0, 0}, 0x1C, {"A1", "A3", "A5"}, TRUE, TRUE},
        {"two launchers", "S1", 2, {0, 0, 0, 1, 1, 0}, 0xE0, {"A2", "A4", "A6"}, FALSE, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        std::unique_ptr<CGameAnimationType> p = Make(0x5400);
        CChar* a = Char(p);
        p->EquipShield("D1", COLORS);
        p->EquipHelmet("H1", COLORS);
        p->EquipWeapon(c.szCode, COLORS, c.nFlags, c.aValues);
        EXPECT_EQ(a->m_attackFileMask, c.nMask);
        EXPECT_EQ(a->WeaponShown(), c.bWeaponShown);
        for (int n = 0; n < 3; n++) {
            SCOPED_TRACE(n + 1);
            const CChar::ESlot s = static_cast<CChar::ESlot>(CChar::SLOT_ATTACK1 + n);
            const std::string sSuffix = c.aSlots[n];
            if (sSuffix == "-") {
                // Let go in every layer, the names kept.
                for (L e : {CChar::LAYER_INDEX_BODY, CChar::LAYER_INDEX_SHADOW, CChar::LAYER_INDEX_WEAPON,
                            CChar::LAYER_INDEX_SHIELD, CChar::LAYER_INDEX_HELMET}) {
                    EXPECT_FALSE(Requested(a, e, s)) << e;
                }
                EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_BODY, s), "UDRZ1" + std::string(n == 1   ? "A3"
                                                                                     : n == 0 ? "A1"
                                                                                              : "A5"));
                continue;
            }
            EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_BODY, s), "UDRZ1" + sSuffix);
            EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_BODY, s, TRUE), "UDRZ1" + sSuffix + "E");
            EXPECT_TRUE(Requested(a, CChar::LAYER_INDEX_BODY, s));
            EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_SHADOW, s), "CSHD" + sSuffix);
            EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_HELMET, s), "WPMH1" + sSuffix);
            if (c.bWeaponShown) {
                EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_WEAPON, s), "WPMS1" + sSuffix);
            } else {
                EXPECT_FALSE(Requested(a, CChar::LAYER_INDEX_WEAPON, s));
            }
            // The shield keeps the one-handed files it was put on with where it takes none.
            const std::string sShield = c.bShieldTakesIt ? sSuffix : n == 0 ? "A1" : n == 1 ? "A3" : "A5";
            EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_SHIELD, s), "WPMD1" + sShield);
        }
    }
    const std::string sLog = ReadLog();
    EXPECT_NE(sLog.find("weapon S1 has attack values 0 0 0 1 0 0; shown as a melee weapon"), std::string::npos);
    EXPECT_NE(sLog.find("weapon  has attack values 0 0 0 0 1 0 (two-handed); shown"), std::string::npos);
}

TEST_F(CharacterTest, AShieldOrHelmetLoadsTheAttackFilesInForceWhateverTheOrder) {
    const WORD aTwoHanded[6] = {1, 1, 1, 0, 0, 0};
    std::unique_ptr<CGameAnimationType> pFirst = Make(0x5400);
    pFirst->EquipWeapon("S1", COLORS, 2, aTwoHanded);
    pFirst->EquipHelmet("H1", COLORS);
    pFirst->EquipShield("D1", COLORS);
    std::unique_ptr<CGameAnimationType> pAfter = Make(0x5400);
    pAfter->EquipHelmet("H1", COLORS);
    pAfter->EquipShield("D1", COLORS);
    pAfter->EquipWeapon("S1", COLORS, 2, aTwoHanded);
    for (CChar::ELayer e : {CChar::LAYER_INDEX_BODY, CChar::LAYER_INDEX_HELMET, CChar::LAYER_INDEX_WEAPON}) {
        for (int s = CChar::SLOT_ATTACK1; s <= CChar::SLOT_ATTACK3; s++) {
            EXPECT_EQ(Slot(Char(pFirst), e, static_cast<CChar::ESlot>(s)),
                      Slot(Char(pAfter), e, static_cast<CChar::ESlot>(s)));
        }
    }
    EXPECT_EQ(Slot(Char(pFirst), CChar::LAYER_INDEX_HELMET, CChar::SLOT_ATTACK2), "WPMH1A4");
    // The shield has no two-handed files: it loads none under a two-handed weapon.
    EXPECT_EQ(Slot(Char(pFirst), CChar::LAYER_INDEX_SHIELD, CChar::SLOT_ATTACK1), "");
}

TEST_F(CharacterTest, TheHelmetAndTheArmourRebindInPlace) {
    std::unique_ptr<CGameAnimationType> p = Equipped(0x5400, 3);
    CChar* a = Char(p);
    EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_HELMET, CChar::SLOT_CA), "WPMH1CA");
    EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_HELMET, CChar::SLOT_ATTACK3), "WPMH1A5");
    // Off: hidden, every file let go, the names kept.
    p->EquipHelmet("", COLORS);
    EXPECT_EQ(a->m_currentVidCellHelmet, nullptr);
    EXPECT_EQ(a->m_currentVidCellHelmetBase, nullptr);
    for (int s = CChar::SLOT_G1; s < CChar::SLOT_COUNT; s++) {
        EXPECT_FALSE(Requested(a, CChar::LAYER_INDEX_HELMET, static_cast<CChar::ESlot>(s)));
    }
    EXPECT_EQ(Slot(a, CChar::LAYER_INDEX_HELMET, CChar::SLOT_G1), "WPMH1G1");

    // Armour above the body's files changes nothing, its colour effects included.
    p->SetColorEffect(2, 0x04, 0xFF0000, 3);
    const BYTE nMask = a->m_currentVidCell->m_nRangeAffectMask;
    p->EquipArmor('2', COLORS);
    EXPECT_EQ(a->m_armorLevel, '1');
    EXPECT_EQ(a->m_currentVidCell->m_nRangeAffectMask, nMask);
    // Level 1 rebinds the same names, clears ranges 5, 4 and 0 and refills them.
    const BYTE aOther[7] = {20, 21, 22, 23, 24, 25, 26};
    p->EquipArmor('1', aOther);
    EXPECT_EQ(a->m_currentVidCell->m_nRangeAffectMask & 0x10, 0);
    EXPECT_EQ(Name(a->m_currentVidCell), "UDRZ1G1");
    EXPECT_EQ(a->m_bodyPalette.m_rangeRows[4], 24);
    EXPECT_EQ(a->m_bodyPalette.m_rangeRows[0], 20);
    EXPECT_EQ(a->m_bodyPalette.m_rangeRows[1], 2);
    // An armour level below '1' comes from a damaged item: refused and logged.
    p->EquipArmor('0', aOther);
    p->EquipArmor(static_cast<char>(0xC1), aOther);
    EXPECT_EQ(a->m_armorLevel, '1');
    EXPECT_NE(ReadLog().find("0x5400 refused armour level 48"), std::string::npos);
}

TEST_F(CharacterTest, EachSequenceSetsItsSlotGroupAndShownLayers) {
    const SLayeredSequenceCase aCases[] = {
        // The body alone: the overlays keep the cells they had, hidden.
        {1, 1, "UDRZ1G1", 6, FALSE, FALSE, "WPMH1A5", "WPMS1A5"},
        {4, 4, "UDRZ1G1", 5, TRUE, TRUE, "WPMH1G1", "WPMS1G1"},
        {5, 5, "UDRZ1G1", 6, FALSE, FALSE, "WPMH1A5", "WPMS1A5"},
        {6, 6, "UDRZ1G1", 2, TRUE, TRUE, "WPMH1G1", "WPMS1G1"},
        {7, 7, "UDRZ1G1", 1, TRUE, TRUE, "WPMH1G1", "WPMS1G1"},
        {8, 8, "UDRZ1A1", 0, TRUE, TRUE, "WPMH1A1", "WPMS1A1"},
        {9, 9, "UDRZ1G1", 7, FALSE, FALSE, "WPMH1A5", "WPMS1A5"},
        {11, 0, "UDRZ1A1", 0, TRUE, TRUE, "WPMH1A1", "WPMS1A1"},
        // The weapon has no backslash: its slot 2 files are let go, unnamed.
        {12, 0, "UDRZ1A3", 0, TRUE, TRUE, "", ""},
        {13, 0, "UDRZ1A5", 0, TRUE, TRUE, "WPMH1A5", "WPMS1A5"},
        {14, 7, "UDRZ1G1", 1, TRUE, TRUE, "WPMH1G1", "WPMS1G1"},
        {15, 7, "UDRZ1G1", 1, TRUE, TRUE, "WPMH1G1", "WPMS1G1"},
        {17, 17, "UDRZ1G1", 6, FALSE, FALSE, "WPMH1A5", "WPMS1A5"},
        // Cast moves the helmet to its CA cells; the weapon keeps its own.
        {2, 2, "UDRZ1CA", -1, FALSE, TRUE, "WPMH1CA", "WPMS1A5"},
        {3, 3, "UDRZ1CA", -2, FALSE, TRUE, "WPMH1CA", "WPMS1A5"},
    };
    for (const SLayeredSequenceCase& c : aCases) {
        SCOPED_TRACE(c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Equipped(0x5400, 5);
        CChar* a = Char(p);
        // From Jab, so that a layer the sequence leaves alone shows it.
        p->SetSequence(CGameAnimationType::SEQ_ATTACK_JAB);
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nResult);
        ExpectLayeredSequenceShows(a, c);
        // Cast: one of 1, 3, 5, 7; Conjure: one of 0, 2, 4, 6.
        if (c.nGroup < 0) {
            EXPECT_LT(a->m_currentGroup, 8);
        }
        // Every sequence but Walk shows facing 5 as 4.
        EXPECT_EQ(a->m_currentVidCell->m_nCurrentSequence, a->m_currentGroup * 8 + 2);
        EXPECT_EQ(a->m_currentFacing, 4);
        // The frame starts at 0, but for Awake (one before) and Turn and Ready.
        if (c.nResult == 1) {
            EXPECT_EQ(p->GetCurrentFrame(), -1);
            EXPECT_EQ(a->m_currentVidCellShadow->m_nCurrentFrame, -1);
            p->IncrementFrame();
            EXPECT_TRUE(p->IsBeginningOfSequence());
        } else if (c.nResult == 6 || c.nResult == 7) {
            EXPECT_LT(p->GetCurrentFrame(), 3);
        } else {
            EXPECT_EQ(p->GetCurrentFrame(), 0);
        }
    }
}

TEST_F(CharacterTest, ReadyAndShootTakeTheirGroupFromTheWeapon) {
    const WORD aTwo[6] = {1, 0, 1, 0, 0, 0};
    const WORD aLauncher[6] = {0, 0, 0, 0, 0, 1};
    const WORD aBow[6] = {0, 0, 0, 1, 0, 0};
    struct SCase {
        DWORD nFlags;
        const WORD* pValues;
        SHORT nSequence;
        SHORT nGroup;
    } aCases[] = {
        {2, aTwo, 7, 3},      {0, ONE_HANDED, 7, 1}, {0, aLauncher, 7, 1},
        {0, aLauncher, 8, 1}, {2, aBow, 8, 0},       {0, ONE_HANDED, 8, 0},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CGameAnimationType> p = Make(0x5400);
        p->EquipWeapon("S1", COLORS, c.nFlags, c.pValues);
        p->SetSequence(c.nSequence);
        EXPECT_EQ(Char(p)->m_currentGroup, c.nGroup) << c.nSequence << " mask " << int(Char(p)->m_attackFileMask);
    }
    // A shield beside a two-handed weapon: Ready hides it, logged once.
    std::unique_ptr<CGameAnimationType> p = Make(0x5400);
    p->EquipShield("D1", COLORS);
    p->EquipWeapon("S1", COLORS, 2, aTwo);
    EXPECT_NE(Char(p)->m_currentVidCellShield, nullptr);
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_READY), CGameAnimationType::SEQ_READY);
    EXPECT_EQ(Char(p)->m_currentGroup, 3);
    EXPECT_EQ(Char(p)->m_currentVidCellShield, nullptr);
    EXPECT_NE(ReadLog().find("0x5400 cannot show a shield beside a two-handed weapon"), std::string::npos);
}

TEST_F(CharacterTest, SequencesOutsideTheTableAreRefusedAndChangeNothing) {
    std::unique_ptr<CGameAnimationType> p = Equipped(0x5400);
    p->SetSequence(CGameAnimationType::SEQ_ATTACK_JAB);
    for (SHORT n : {0, 16, 18, -1}) {
        EXPECT_EQ(p->SetSequence(n), CGameAnimationType::SEQ_READY);
        EXPECT_EQ(Name(Char(p)->m_currentVidCell), "UDRZ1A5");
    }
    EXPECT_NE(ReadLog().find("0x5400 has no sequence 16"), std::string::npos);
}

TEST_F(CharacterTest, FramesStepInEveryLayerShownOrNot) {
    std::unique_ptr<CGameAnimationType> p = Equipped(0x5400);
    CChar* a = Char(p);
    p->SetSequence(CGameAnimationType::SEQ_CAST);
    p->IncrementFrame();
    for (CVidCell* pCell : {a->m_currentVidCell, a->m_currentVidCellShadow, a->m_currentVidCellHelmet}) {
        EXPECT_EQ(pCell->m_nCurrentFrame, 1) << Name(pCell);
    }
    // Cast leaves the weapon and shield frames unset; they step all the same.
    EXPECT_EQ(a->m_currentVidCellWeapon->m_nCurrentFrame, 1);
    p->DecrementFrame();
    p->DecrementFrame();
    EXPECT_EQ(p->GetCurrentFrame(), -1);
    EXPECT_EQ(a->m_currentVidCellShield->m_nCurrentFrame, -1);
    SHORT nSequence, nFrame;
    EXPECT_TRUE(p->GetCurrentSequenceAndFrame(nSequence, nFrame));
    EXPECT_EQ(nSequence, a->m_currentVidCell->m_nCurrentSequence);
    EXPECT_EQ(nFrame, -1);
}

}  // namespace
