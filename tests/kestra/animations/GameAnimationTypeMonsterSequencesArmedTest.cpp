// The monsters of range 0xF000: the action files a sequence shows, the
// weapon layer that follows every action, facing and frame, the settings by
// family and variant, the refused ids, and the colours of both layers.
#include <set>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeMonsterSequencesArmed.h"

namespace {

// Checks monsters that keep one file per action and a weapon layer with the same set of files.
// These names are joined to a prefix in SetUp, with an E added for the eastern half, before Make
// binds them. SetSequence picks an action, and the weapon has to follow it in action, direction
// and frame as long as a known code is equipped. The weapon cells lie in pairs, west at 2 * action
// and east at 2 * action + 1. An id carries its family, its variant and, in the last digit, the
// optional files it owns.
const char* const ACTIONS[] = {"A1", "A2", "A3", "A4", "De", "GH", "Sl", "Gu", "Sp", "Ca", "Sc", "Sd", "Tw", "Wk"};

class MonsterSequencesArmedTest : public AnimationTest {
public:
    // Eight sequences are enough, one per direction, because an action has a file to itself and
    // needs no groups. "MSKTS" is the body name "MSKT" with the weapon letter S.
    void SetUp() override {
        AnimationTest::SetUp();
        for (const char* szPrefix : {"MSKA", "MSKT", "MSKTS"}) {
            for (const char* szAction : ACTIONS) {
                AddCell(std::string(szPrefix) + szAction, 8, 5);
                AddCell(std::string(szPrefix) + szAction + "E", 8, 5);
            }
        }
        AddGradient();
    }
    static CGameAnimationTypeMonsterSequencesArmed* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonsterSequencesArmed*>(p.get());
    }
    // Returns an assertion result instead of a bool, so that a failed EXPECT_TRUE prints the name
    // found. A null cell is reported as a failure and not followed.
    static testing::AssertionResult Named(const CVidCell* pCell, const char* szName) {
        if (pCell == nullptr) return testing::AssertionFailure() << "no cell";
        if (pCell->GetResRef().IsEqualText(szName)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "named " << static_cast<LPCSTR>(pCell->GetResRef().GetResRefString());
    }
    // Static storage keeps the array alive for the callers that receive its address.
    static const WORD* AttackProb() {
        static const WORD s_a[6] = {34, 33, 33, 0, 0, 0};
        return s_a;
    }
};

TEST_F(MonsterSequencesArmedTest, SequencesShowTheirActionFileByTheOptionalFileBits) {
    // The last digit of the id switches the optional files on. With 0, sequence 12 falls back to
    // A1 and sequences 2, 3 and 8 share WK; with F they show A3, CA, SP and A4.
    struct SCase {
        WORD nId;
        SHORT nSequence;
        const char* szShown;
        SHORT nReturned;
        SHORT nFrame;
    } aCases[] = {
        {0xF000, 2, "MSKAWK", 2, 0},  {0xF000, 3, "MSKAWK", 3, 0},  {0xF000, 8, "MSKAWK", 8, 0},
        {0xF000, 12, "MSKAA1", 0, 0}, {0xF000, 13, "MSKAA1", 0, 0}, {0xF00F, 2, "MSKACA", 2, 0},
        {0xF00F, 3, "MSKASP", 3, 0},  {0xF00F, 8, "MSKAA4", 8, 0},  {0xF00F, 12, "MSKAA3", 0, 0},
        {0xF00F, 13, "MSKAA2", 0, 0}, {0xF000, 1, "MSKAGU", 1, -1}, {0xF000, 6, "MSKASD", 6, 3},
        {0xF000, 14, "MSKASC", 7, 3}, {0xF000, 15, "MSKASC", 7, 3}, {0xF000, 17, "MSKASL", 17, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " sequence " << c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, 4);
        // Moves off the first frame so that the expected 0 proves a restart. The seed comes right
        // before the call, because sequences 6, 14 and 15 draw their start frame, here 3 out of 5.
        p->IncrementFrame();
        WinSrand(SeedGiving(3, 5));
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        EXPECT_TRUE(Named(Of(p)->m_currentVidCell, c.szShown));
        EXPECT_EQ(p->GetCurrentFrame(), c.nFrame);
    }
}

TEST_F(MonsterSequencesArmedTest, AKnownWeaponFollowsEveryActionFacingAndFrame) {
    std::unique_ptr<CGameAnimationType> p = Make(0xF010, 12);
    CGameAnimationTypeMonsterSequencesArmed* m = Of(p);
    p->SetSequence(CGameAnimationType::SEQ_WALK);
    // The walk is under way at frame 2 before the weapon arrives, so the weapon has to copy the
    // frame and can't simply start at 0.
    p->IncrementFrame();
    p->IncrementFrame();
    p->EquipWeapon("S1", nullptr, 0, AttackProb());
    // Shown at once in the walk, its east cell, its direction and frame.
    EXPECT_TRUE(Named(&m->m_weaponCells[0], "MSKTSA1"));
    EXPECT_TRUE(Named(m->m_currentVidCellWeapon, "MSKTSWKE"));
    // Facing 12 is direction 12 / 2 = 6, and with the option off it lies in the east file.
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentSequence, 6);
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentFrame, 2);
    // The optional files the id lacks are not bound.
    EXPECT_TRUE(m->m_weaponCells[2 * ACTION_CA].GetResRef().IsEmpty());
    p->SetDirection(2);
    EXPECT_TRUE(Named(m->m_currentVidCellWeapon, "MSKTSWK"));
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentSequence, 1);
    p->SetSequence(CGameAnimationType::SEQ_ATTACK_SLASH);
    EXPECT_TRUE(Named(m->m_currentVidCellWeapon, "MSKTSA1"));
    p->IncrementFrame();
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentFrame, 1);
    p->SetSequence(CGameAnimationType::SEQ_AWAKE);
    // The frame before the first one, -1, has to reach the weapon as well, or it would be a step
    // ahead of the body.
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentFrame, -1);
    EXPECT_EQ(p->GetCurrentFrame(), -1);
    // A code the monster does not know takes the weapon away, and its files.
    p->EquipWeapon("MS", nullptr, 0, AttackProb());
    EXPECT_EQ(m->m_currentVidCellWeapon, nullptr);
    for (const CVidCell& c : m->m_weaponCells) EXPECT_TRUE(c.GetResRef().IsEmpty());
    // A new sequence picks the weapon cell again, so this checks that it does not bring back a
    // weapon that was taken away.
    p->SetSequence(CGameAnimationType::SEQ_WALK);
    EXPECT_EQ(m->m_currentVidCellWeapon, nullptr);
    // Codes match exactly.
    p->EquipWeapon("s1", nullptr, 0, AttackProb());
    EXPECT_EQ(m->m_currentVidCellWeapon, nullptr);
}

TEST_F(MonsterSequencesArmedTest, WithSpriteMirrorTheWeaponIsTheWestCellMirrored) {
    g_bSpriteMirror = TRUE;
    std::unique_ptr<CGameAnimationType> p = Make(0xF010, 12);
    CGameAnimationTypeMonsterSequencesArmed* m = Of(p);
    p->EquipWeapon("S1", nullptr, 0, AttackProb());
    EXPECT_TRUE(Named(m->m_currentVidCellWeapon, "MSKTSWK"));
    // Facing 12 mirrors to 16 - 12 = 4, which is direction 2 of the west file.
    EXPECT_EQ(m->m_currentVidCellWeapon->m_nCurrentSequence, 2);
    EXPECT_TRUE(p->IsMirrored());
    EXPECT_NE(m->RenderFlags(0, 0) & CVIDCELL_MIRROR_X, 0u);
    EXPECT_EQ(m->RenderFlags(0, 0) & CVIDCELL_SHADOW, 0u);
    // The odd places hold the east cells. With the option on they stay unbound, as the mirrored
    // west cells do their work.
    for (int k = 0; k < MONSTER_ACTIONS; k++) EXPECT_TRUE(m->m_weaponCells[2 * k + 1].GetResRef().IsEmpty());
}

TEST_F(MonsterSequencesArmedTest, EachFamilyAndVariantTakesItsSettings) {
    // A variant may know fewer than three codes. The unused ones are empty but still joined with
    // spaces, so two codes end in a space and none at all is two spaces.
    struct SCase {
        WORD nId;
        const char* szResRef;
        BYTE nMoveScale;
        LONG nFootsteps;
        LONG nRight;
        BYTE nBlood, nChunks;
        const char* szFall;
        BOOL bInfravision;
        const char* szCodes;
    } aCases[] = {
        {0xF000, "MSKA", 5, 10, 16, 63, 255, "FAL_03B", FALSE, "AX MS S1"},
        {0xF010, "MSKT", 5, 8, 16, 63, 255, "FAL_03B", FALSE, "AX S1 "},
        {0xF020, "MWI4", 15, 8, 16, 63, 255, "FAL_03B", FALSE, "AX MC S1"},
        {0xF030, "", 5, -1, 16, 63, 255, "FAL_03B", FALSE, "  "},
        {0xF110, "MYU2", 5, 7, 24, 47, 0, "FAL_02B", TRUE, "AX CL S1"},
        {0xF200, "MLIZ", 6, 9, 24, 37, 0, "FAL_01B", TRUE, "QS HB CL"},
        {0xF3B0, "MGFI", 5, 10, 48, 47, 255, "FAL_01B", TRUE, "SS WH "},
        {0xF410, "MSAT", 7, 9, 24, 47, 255, "FAL_03B", TRUE, "CB SP "},
        {0xF780, "MBA2", 7, 8, 16, 47, 255, "FAL_01B", TRUE, "AX WH S1"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        CGameAnimationTypeMonsterSequencesArmed* m = Of(p);
        EXPECT_EQ(m->m_resRef, CString(c.szResRef));
        EXPECT_EQ(p->GetMoveScale(), c.nMoveScale);
        EXPECT_EQ(p->GetFootstepInterval(), c.nFootsteps);
        EXPECT_EQ(p->GetSelectionRect().right, c.nRight);
        EXPECT_EQ(p->GetColorBlood(), c.nBlood);
        EXPECT_EQ(p->GetColorChunks(), c.nChunks);
        EXPECT_EQ(p->GetFallSound(), CString(c.szFall));
        EXPECT_EQ(p->DetectedByInfravision(), c.bInfravision);
        // Joining the codes checks their values, their order and the empty places in one
        // comparison.
        EXPECT_EQ(m->m_weaponCodes[0] + " " + m->m_weaponCodes[1] + " " + m->m_weaponCodes[2], CString(c.szCodes));
        EXPECT_EQ(p->GetPersonalSpace(), 3);
    }
    // A monster without a name binds no file.
    EXPECT_TRUE(Of(Make(0xF030))->WestCell(ACTION_WK).GetResRef().IsEmpty());
    // Ids are refused by family and also by variant: 0xF780 is accepted above, while 0xF700,
    // 0xF760 and 0xF7A0 in the same family give null.
    for (WORD nId : {0xF500, 0xF600, 0xF800, 0xFF00, 0xF700, 0xF7A0, 0xF760}) {
        EXPECT_EQ(Make(nId), nullptr) << std::hex << nId;
    }
    // A refused variant also leaves a line in the log with the id in hexadecimal, so the log is
    // read after the loop.
    EXPECT_NE(ReadLog().find("barbarian has a bad animation id 0xF7A0"), std::string::npos);
}

TEST_F(MonsterSequencesArmedTest, FootstepsPalettesAndNames) {
    // The marker stands for "keep the sound you have". The variant and the last digit make no
    // difference in the two ids of this family.
    EXPECT_EQ(FootstepSounds(0xF100), (std::set<std::string>{"(keep)"}));
    EXPECT_EQ(FootstepSounds(0xF11F), (std::set<std::string>{"(keep)"}));
    EXPECT_GT(FootstepSounds(0xF000).size(), 2u);
    std::unique_ptr<CGameAnimationType> p = Make(0xF000);
    // The address is compared, so callers get the object's own palette and not a copy. It must not
    // be used after the object is gone.
    EXPECT_EQ(p->GetPalette(0x00), &Of(p)->m_bodyPalette);
    // A high digit of 1 means the weapon, which offers no palette here, and 0x06 shows that the
    // body answers for some low digits with null too.
    EXPECT_EQ(p->GetPalette(0x10), nullptr);
    EXPECT_EQ(p->GetPalette(0x06), nullptr);
    EXPECT_EQ(p->GetAnimationResRef(0x00), CString("MSKA"));
    EXPECT_EQ(p->GetAnimationResRef(0x20), CString());
    // The palette takes the creature's colours through the range operations,
    // while the cells keep their files' own.
    p->SetColorRange(0x01, 9);
    // Entry 4 + 12 * 1 + 5 = 21 is shade 5 of range 1, the range that was just given colour 9.
    const CVidPalEntry& e = Of(p)->m_bodyPalette.GetEntries()[4 + 12 + 5];
    EXPECT_EQ(e.m_nGreen, 18);
    EXPECT_TRUE(p->UsesColorRanges());
}

TEST_F(MonsterSequencesArmedTest, ColourEffectsReachTheWeaponOnlyWhileItIsDrawn) {
    std::unique_ptr<CGameAnimationType> p = Make(0xF010);
    CGameAnimationTypeMonsterSequencesArmed* m = Of(p);
    p->SetColorEffect(1, 0x12, 0x101010, 3);
    // The effect is aimed at range 2 of the weapon, but none is equipped, so it must not be stored
    // for one that comes later.
    for (const CVidCell& c : m->m_weaponCells) EXPECT_EQ(c.m_nRangeAffectMask, 0);
    p->EquipWeapon("S1", nullptr, 0, AttackProb());
    p->SetColorEffectAll(1, 0x101010, 3);
    EXPECT_EQ(m->m_weaponCells[0].m_nRangeAffectMask, 0x7F);
    // SC is checked besides A1 because an effect has to cover the other action files too;
    // otherwise it would vanish at the next change of sequence.
    EXPECT_EQ(m->WestCell(ACTION_SC).m_nRangeAffectMask, 0x7F);
    // Clearing the weapon's ranges reaches its cells even once it is gone;
    // equipping again clears ranges 0, 4 and 5.
    p->EquipWeapon("S1", nullptr, 0, AttackProb());
    // 0x31 is the bits of ranges 0, 4 and 5, so 0x4E remains: ranges 1, 2, 3 and 6 keep their
    // effect through the second Equip.
    EXPECT_EQ(m->m_weaponCells[0].m_nRangeAffectMask, 0x7F & ~0x31);
    p->ClearColorEffectsAll();
    EXPECT_EQ(m->m_weaponCells[0].m_nRangeAffectMask, 0);
    EXPECT_EQ(m->WestCell(ACTION_SC).m_nRangeAffectMask, 0);
}

}  // namespace
