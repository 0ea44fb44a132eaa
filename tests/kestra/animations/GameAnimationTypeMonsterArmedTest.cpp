// The monsters with a weapon layer of ranges 0x8000 and 0x2000: the weapon
// files bound by code, the attack groups by weapon, the drawing order by
// facing, the weapon hidden in some sequences, the two sequence tables and
// the settings by sub-id.
#include <set>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeMonsterArmed.h"

namespace {

// Drives animation objects through the base interface and reads the concrete class behind them to
// see which cells they picked. SetUp registers cells and a gradient first, so that they exist when
// Make and Equip bind files by name. A test then gives a facing, equips a code, sets a sequence
// and compares the current body cell with the current weapon cell. The expected cell sequence is
// group * 8 + facing / 2, so group 2 at facing 2 is 17. The global g_bSpriteMirror changes how
// eastern facings are drawn and is set before the object is made.
class MonsterArmedTest : public AnimationTest {
public:
    // The two numbers are sequences and frames. 48 sequences hold six groups of eight directions
    // and 24 hold three, which covers the highest groups expected below: group 5 of a G1 file ends
    // at sequence 47 and group 2 of a G2 file at 23.
    void SetUp() override {
        AnimationTest::SetUp();
        for (const char* szPrefix : {"MGNL", "MGNLH", "MGNLS", "MHOB", "MOGM", "MOGMS", "MSIR"}) {
            for (const char* szFile : {"G1", "G1E"}) AddCell(std::string(szPrefix) + szFile, 48, 5);
            for (const char* szFile : {"G2", "G2E"}) AddCell(std::string(szPrefix) + szFile, 24, 5);
        }
        AddGradient();
    }
    // The cast gives null for a null pointer or another class. The result is borrowed: p keeps the
    // ownership, so it must outlive the returned pointer.
    static CGameAnimationTypeMonsterArmed* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonsterArmed*>(p.get());
    }
    // The first three weights add up to 100. Static storage keeps the returned pointer valid after
    // the call.
    static const WORD* AttackProb() {
        static const WORD s_a[6] = {34, 33, 33, 0, 0, 0};
        return s_a;
    }
    // The colours differ per range, so a palette check can tell which range it reads: range 2
    // holds colour 3.
    static void Equip(const std::unique_ptr<CGameAnimationType>& p, const char* szCode, DWORD nFlags = 0) {
        static const BYTE s_aColors[7] = {1, 2, 3, 4, 5, 6, 7};
        p->EquipWeapon(szCode, s_aColors, nFlags, AttackProb());
    }
};

TEST_F(MonsterArmedTest, TheWeaponCodeBindsTheLayerAndPicksTheAttackGroups) {
    std::unique_ptr<CGameAnimationType> p = Make(0x8000, 2);
    CGameAnimationTypeMonsterArmed* m = Of(p);
    // The first letter of the code goes between the creature's name and the file group: "MGNL"
    // with "HB" gives "MGNLH" and then "G1" or "G2".
    Equip(p, "HB");
    EXPECT_TRUE(m->m_g1VidCellWeapon.GetResRef().IsEqualText("MGNLHG1"));
    EXPECT_TRUE(m->m_g2VidCellWeapon.GetResRef().IsEqualText("MGNLHG2"));
    EXPECT_TRUE(m->m_g2VidCellWeaponE.GetResRef().IsEqualText("MGNLHG2E"));
    EXPECT_EQ(m->m_weaponIndex, 1);
    for (SHORT n : {11, 12, 13}) {
        EXPECT_EQ(p->SetSequence(n), CGameAnimationType::SEQ_ATTACK);
        EXPECT_EQ(m->m_currentGroup, 2);
        EXPECT_EQ(m->m_currentVidCell, &m->m_g2VidCell);
        EXPECT_EQ(m->m_currentVidCellWeapon, &m->m_g2VidCellWeapon);
        // Group 2 times 8 plus direction 1 from facing 2 gives 17, so the weapon shows the body's
        // group and direction.
        EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentSequence, 17);
    }
    // The first code: Slash group 0, Backslash 1, Jab one of them at random.
    Equip(p, "S1");
    EXPECT_EQ(m->m_weaponIndex, 0);
    p->SetSequence(11);
    EXPECT_EQ(m->m_currentGroup, 0);
    p->SetSequence(12);
    EXPECT_EQ(m->m_currentGroup, 1);
    // The choice is random, so the test gathers the groups of many draws. If both were equally
    // likely, 40 draws would miss one of them about once in 2^39 runs.
    std::set<SHORT> aJabs;
    for (int i = 0; i < 40; i++) {
        p->SetSequence(13);
        aJabs.insert(m->m_currentGroup);
    }
    EXPECT_EQ(aJabs, (std::set<SHORT>{0, 1}));
    // A code the sub-id does not know shows nothing, and nothing stays bound.
    std::unique_ptr<CGameAnimationType> q = Make(0x8100);
    Equip(q, "HB");
    EXPECT_FALSE(Of(q)->WeaponEquipped());
    Equip(q, "S1");
    EXPECT_TRUE(Of(q)->WeaponEquipped());
    // The empty code follows a successful equip, so the checks below test that a bound layer is
    // let go, not just that a new object starts without one.
    Equip(q, "");
    EXPECT_FALSE(Of(q)->WeaponEquipped());
    EXPECT_TRUE(Of(q)->m_g1VidCellWeapon.GetResRef().IsEmpty());
    EXPECT_TRUE(Of(q)->m_g2VidCellWeaponE.GetResRef().IsEmpty());
}

TEST_F(MonsterArmedTest, TheFacingDecidesWhetherTheWeaponIsDrawnBeforeOrAfterTheBody) {
    // The flag 0x80 swaps the order at facings 4 and 12 but not at 8, where the weapon comes first
    // either way. The order therefore needs a table by direction and flag and can't be had by
    // inverting one answer.
    struct SCase {
        BOOL bSpriteMirror;
        SHORT nFacing;
        DWORD nFlags;
        BOOL bWeaponLast;
    } aCases[] = {
        {FALSE, 4, 0x80, TRUE},  {FALSE, 4, 0, FALSE},   {FALSE, 12, 0x80, FALSE}, {FALSE, 12, 0, TRUE},
        {FALSE, 8, 0x80, FALSE}, {FALSE, 8, 0, FALSE},   {FALSE, 1, 0x80, TRUE},   {FALSE, 2, 0, TRUE},
        // Mirrored facing 12 is drawn as screen direction 4.
        {TRUE, 12, 0x80, TRUE},  {TRUE, 12, 0, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.bSpriteMirror << " facing " << c.nFacing << " flags "
                                        << c.nFlags);
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(0x8000, static_cast<WORD>(c.nFacing));
        Equip(p, "S1", c.nFlags);
        CVidCell* apCells[2] = {};
        // The array is filled in painting order, so slot 1 is drawn over slot 0. The assertion
        // leaves the test before slot 1 is compared when just one layer was returned.
        ASSERT_EQ(Of(p)->DrawOrder(apCells), 2);
        EXPECT_EQ(apCells[1] == Of(p)->m_currentVidCellWeapon, c.bWeaponLast);
    }
    g_bSpriteMirror = TRUE;
    std::unique_ptr<CGameAnimationType> p = Make(0x8000, 12);
    Equip(p, "S1");
    // Facing 12 mirrors to 16 - 12 = 4, which is direction 2, and the new object stands in group
    // 1: 8 + 2 = 10. Body and weapon must agree, or the weapon would point away from the hand.
    EXPECT_EQ(Of(p)->m_currentVidCell->m_nCurrentSequence, 8 + 2);
    EXPECT_EQ(Of(p)->m_currentVidCellWeapon->m_nCurrentSequence, 8 + 2);
    EXPECT_TRUE(p->IsMirrored());
}

TEST_F(MonsterArmedTest, SomeSequencesHideTheWeaponAndTheNextShowsItAgain) {
    std::unique_ptr<CGameAnimationType> p = Make(0x8000, 0);
    CGameAnimationTypeMonsterArmed* m = Of(p);
    Equip(p, "S1");
    EXPECT_EQ(p->SetSequence(5), 5);
    EXPECT_FALSE(m->WeaponShown());
    CVidCell* apCells[2];
    // The hidden weapon is left out of the drawing list, although the code stays equipped and the
    // next sequence needs no new Equip.
    EXPECT_EQ(m->DrawOrder(apCells), 1);
    p->SetSequence(10);
    EXPECT_TRUE(m->WeaponShown());
    p->IncrementFrame();
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentFrame, 1);
    // Awake hides it; the weapon starts again with the body when it shows.
    p->SetSequence(1);
    EXPECT_EQ(p->GetCurrentFrame(), -1);
    p->SetSequence(4);
    // The weapon was last seen at frame 1, so a 0 here proves that it restarts with the body and
    // does not resume where it was hidden.
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentFrame, 0);
    // A union of both frames while it shows: the test cells are (s + 1) by
    // (f + 1) around (s, f), the same for body and weapon.
    p->SetSequence(10);
    RECT r;
    POINT pt;
    p->GetCurrentFrameRect(r, pt, 0);
    // Facing 0 in group 0 shows sequence 0 at frame 0, a cell of 1 by 1 centred on 0. The union of
    // two equal boxes is that same box.
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(pt.x, 0);
    CString sBody, sWeapon, sShield, sHelmet;
    EXPECT_TRUE(p->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet));
    EXPECT_EQ(sBody, CString("MGNLG1"));
    EXPECT_EQ(sWeapon, CString("MGNLSG1"));
}

TEST_F(MonsterArmedTest, SequenceTablesOfBothRanges) {
    // The file number is 1 for G1 and 2 for G2. The returned sequence may differ from the one
    // asked for: 14 comes back as 7, and 0x2200 answers 8 with 7 and the cell that 0x2000 uses for
    // 7.
    struct SCase {
        WORD nId;
        SHORT nSequence;
        int nFile;
        SHORT nGroup;
        SHORT nReturned;
    } aCases[] = {
        {0x8000, 1, 1, 4, 1},  {0x8000, 2, 1, 1, 2},  {0x8000, 4, 1, 3, 4},  {0x8000, 6, 1, 2, 6},
        {0x8000, 7, 1, 1, 7},  {0x8000, 8, 2, 2, 8},  {0x8000, 9, 1, 5, 9},  {0x8000, 10, 1, 0, 10},
        {0x8000, 14, 1, 1, 7}, {0x8000, 17, 1, 4, 17}, {0x2000, 2, 2, 1, 2}, {0x2000, 3, 1, 2, 3},
        {0x2000, 6, 1, 1, 6},  {0x2000, 7, 1, 2, 7},  {0x2000, 8, 2, 2, 8},  {0x2200, 8, 1, 2, 7},
        {0x2000, 11, 2, 0, 0}, {0x2000, 15, 1, 2, 7},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " sequence " << c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, 2);
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        CGameAnimationTypeMonsterArmed* m = Of(p);
        EXPECT_EQ(m->m_currentVidCell, c.nFile == 1 ? &m->m_g1VidCell : &m->m_g2VidCell);
        EXPECT_EQ(m->m_currentGroup, c.nGroup);
        EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, c.nGroup * 8 + 1);
    }
    // The alternative table's attacks: group 2 or 0 at random.
    std::unique_ptr<CGameAnimationType> p = Make(0x2200);
    // The set drops repeats and is compared as a whole, so a missing group fails as well as a
    // third one.
    std::set<SHORT> aGroups;
    for (int i = 0; i < 40; i++) {
        p->SetSequence(12);
        aGroups.insert(Of(p)->m_currentGroup);
    }
    EXPECT_EQ(aGroups, (std::set<SHORT>{0, 2}));
}

TEST_F(MonsterArmedTest, EachSubIdTakesItsSettings) {
    // The id 0x81FF stands for its whole sub-id: the low byte changes none of the settings checked
    // here.
    struct SCase {
        WORD nId;
        const char* szResRef;
        BYTE nMoveScale;
        LONG nFootsteps;
        const char* szFall;
        LONG nRight;
        BYTE nSpace;
        BOOL bRanges;
        LONG nDeath;
        const char* szName;
        BOOL bFootsteps;
    } aCases[] = {
        {0x8000, "MGNL", 5, 7, "FAL_03B", 16, 3, TRUE, 0, "MGNL", TRUE},
        {0x81FF, "MHOB", 5, 7, "FAL_02B", 16, 3, TRUE, 0, "MHOB", TRUE},
        {0x8200, "MKOB", 6, 9, "FAL_01B", 16, 3, TRUE, 0, "MKOB", TRUE},
        {0x2000, "MSIR", 6, 5, "FAL_02B", 16, 3, TRUE, 0, "", TRUE},
        {0x2100, "UVOL", 6, 5, "FAL_02B", 16, 3, FALSE, 1, "", TRUE},
        {0x2200, "MOGM", 6, 7, "FAL_03B", 24, 5, TRUE, 0, "", TRUE},
        {0x2300, "MDKN", 7, 7, "FAL_03B", 24, 5, FALSE, 0, "", FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Of(p)->m_resRef, CString(c.szResRef));
        EXPECT_EQ(p->GetMoveScale(), c.nMoveScale);
        EXPECT_EQ(p->GetFootstepInterval(), c.nFootsteps);
        EXPECT_EQ(p->GetFallSound(), CString(c.szFall));
        EXPECT_EQ(p->GetSelectionRect().right, c.nRight);
        EXPECT_EQ(p->GetPersonalSpace(), c.nSpace);
        EXPECT_EQ(p->UsesColorRanges(), c.bRanges);
        EXPECT_EQ(p->GetDeathFlag(), c.nDeath);
        EXPECT_EQ(p->GetAnimationResRef(0x00), CString(c.szName));
        EXPECT_EQ(p->GetFootstepSound(1).has_value(), c.bFootsteps);
        // Masking with 0xF000 keeps the range of the id, so the rows of 0x8000 must give a palette
        // and those of 0x2000 must give null.
        EXPECT_EQ(p->GetPalette(0x00) != nullptr, (c.nId & 0xF000) == 0x8000);
    }
    // These are the first id after the last known sub-id of each range, and the last sub-id the
    // range could hold.
    for (WORD nId : {0x8300, 0x8F00, 0x2400, 0x2F00}) EXPECT_EQ(Make(nId), nullptr) << std::hex << nId;
    // The creature without a weapon names its body alone.
    CString sBody, sWeapon = "x", sShield = "x", sHelmet = "x";
    EXPECT_TRUE(Make(0x8200)->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet));
    EXPECT_EQ(sBody + sWeapon + sShield + sHelmet, CString());
    // The "MDKN" shows no weapon for any code.
    std::unique_ptr<CGameAnimationType> p = Make(0x2300);
    Equip(p, "");
    EXPECT_FALSE(Of(p)->WeaponEquipped());
}

TEST_F(MonsterArmedTest, BothLayersRecolourInTheirForm) {
    const BYTE aColors[7] = {1, 2, 3, 4, 5, 6, 7};
    std::unique_ptr<CGameAnimationType> p = Make(0x8000, 0, aColors);
    CGameAnimationTypeMonsterArmed* m = Of(p);
    // The palette index is 4 entries ahead of the ranges, 12 for each range before range 2, and
    // shade 5 within it: 4 + 24 + 5 = 33. Red 3 is the colour given for range 2.
    EXPECT_EQ(m->m_bodyPalette.GetEntries()[4 + 12 * 2 + 5].m_nRed, 3);
    // Without a weapon the weapon layer takes no effect and no colour.
    p->SetColorEffect(1, 0x12, 0x101010, 2);
    p->SetColorRange(0x12, 9);
    EXPECT_EQ(m->m_g1VidCellWeapon.m_nRangeAffectMask, 0);
    Equip(p, "S1");
    EXPECT_EQ(m->m_weaponPalette.GetEntries()[4 + 12 * 2 + 5].m_nRed, 3);
    p->SetColorRange(0x12, 9);
    EXPECT_EQ(m->m_weaponPalette.GetEntries()[4 + 12 * 2 + 5].m_nRed, 9);
    p->SetColorEffectAll(1, 0x101010, 2);
    // 0x7F has one bit for each of the seven ranges.
    EXPECT_EQ(m->m_g1VidCellWeapon.m_nRangeAffectMask, 0x7F);
    EXPECT_EQ(m->m_g2VidCell.m_nRangeAffectMask, 0x7F);
    p->ClearColorEffectsAll();
    EXPECT_EQ(m->m_g1VidCellWeapon.m_nRangeAffectMask, 0);
    EXPECT_EQ(m->m_g2VidCell.m_nRangeAffectMask, 0);
    // Whole cells for the monster without colour ranges.
    std::unique_ptr<CGameAnimationType> q = Make(0x2100);
    CGameAnimationTypeMonsterArmed* w = Of(q);
    q->SetColorEffectAll(0, 0x405060, 0);
    EXPECT_EQ(w->m_g1VidCell.GetTintColor(), 0x405060u);
    q->ClearColorEffectsAll();
    // White is the neutral tint, so clearing brings back the cell's own colours.
    EXPECT_EQ(w->m_g1VidCell.GetTintColor(), 0xFFFFFFu);
}

}  // namespace
