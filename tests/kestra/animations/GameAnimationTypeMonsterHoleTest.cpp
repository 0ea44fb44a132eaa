// The burrowing monster of range 0x3000: hidden when new, shown by Emerge
// and hidden by Hide, what it answers in each state, the files and groups of
// its two sequence tables, the hole cell that follows the body, the east
// cells and the mirror, and colours that reach the body alone.
#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeMonsterHole.h"

namespace {

// Takes a burrowing creature through its hidden and shown states and compares the body cell with
// the hole cell beneath it. A new object is hidden; SEQ_EMERGE and SEQ_HIDE switch the state, and
// the other sequences tested are read from the table of the current state. Body and Hole take a
// file index from 0 to 2 and an east flag, and both layers must agree on file, sequence and frame.
// The cell sequence is group * 8 + direction, so group 3 at facing 2 is 25.
class MonsterHoleTest : public AnimationTest {
public:
    // 32 sequences make four groups of eight directions, enough for group 3, the highest one
    // expected. The names with D are the hole's files, and E marks the eastern half.
    void SetUp() override {
        AnimationTest::SetUp();
        for (const char* szFile : {"G1", "G2", "G3", "DG1", "DG2", "DG3"}) {
            AddCell(std::string("MAKH") + szFile, 32, 5);
            AddCell(std::string("MAKH") + szFile + "E", 32, 5);
        }
    }
    static CGameAnimationTypeMonsterHole* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonsterHole*>(p.get());
    }
    static void ExpectRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b) {
        EXPECT_EQ(r.left, l);
        EXPECT_EQ(r.top, t);
        EXPECT_EQ(r.right, rr);
        EXPECT_EQ(r.bottom, b);
    }
};

TEST_F(MonsterHoleTest, EmergeShowsItAndHideHidesIt) {
    std::unique_ptr<CGameAnimationType> p = Make(0x3000, 2);
    CGameAnimationTypeMonsterHole* m = Of(p);
    EXPECT_FALSE(p->IsShown());
    EXPECT_EQ(p->GetMoveScale(), 6);
    EXPECT_EQ(p->GetMoveScaleDefault(), 6);
    // While hidden it can't be selected, so its box is empty. The move scale works the other way
    // round: 6 under the ground and 0 above it.
    ExpectRect(p->GetSelectionRect(), 0, 0, 0, 0);
    EXPECT_EQ(m->m_currentVidCell, &m->Body(0, FALSE));
    EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, 3 * 8 + 1);
    // Moves the frame on first, so that the frame 0 checked after Emerge shows a restart.
    p->IncrementFrame();
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_EMERGE), CGameAnimationType::SEQ_EMERGE);
    EXPECT_TRUE(p->IsShown());
    EXPECT_EQ(m->m_currentVidCell, &m->Body(1, FALSE));
    EXPECT_EQ(m->m_currentVidCellHole, &m->Hole(1, FALSE));
    EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, 8 + 1);
    EXPECT_EQ(p->GetCurrentFrame(), 0);
    EXPECT_EQ(p->GetMoveScale(), 0);
    EXPECT_EQ(p->GetMoveScaleDefault(), 0);
    ExpectRect(p->GetSelectionRect(), -24, -18, 24, 18);
    // Emerge again while shown: Ready above ground.
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_EMERGE), CGameAnimationType::SEQ_READY);
    EXPECT_TRUE(p->IsShown());
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_HIDE), CGameAnimationType::SEQ_HIDE);
    EXPECT_FALSE(p->IsShown());
    EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, 2 * 8 + 1);
    EXPECT_EQ(p->GetCurrentFrame(), 0);
    EXPECT_EQ(p->GetMoveScale(), 6);
}

TEST_F(MonsterHoleTest, EachStateHasItsSequenceTable) {
    // The same sequence differs by state: 1 is shown from file 0 as itself above ground, but comes
    // back as 7 from file 1 while hidden. Attack 11 likewise turns into 7 when hidden.
    struct SCase {
        BOOL bShown;
        SHORT nSequence;
        int nFile;
        SHORT nGroup;
        SHORT nReturned;
        SHORT nFrame;
    } aCases[] = {
        {TRUE, 1, 0, 1, 1, -1},  {TRUE, 2, 0, 3, 2, 0},   {TRUE, 4, 0, 3, 7, 3},  {TRUE, 5, 0, 1, 5, 0},
        {TRUE, 9, 0, 0, 9, 0},   {TRUE, 10, 0, 3, 7, 3},  {TRUE, 11, 2, 0, 0, 0}, {TRUE, 12, 2, 1, 0, 0},
        {TRUE, 13, 2, 0, 0, 0},  {TRUE, 17, 0, 1, 17, 0}, {FALSE, 1, 1, 0, 7, 3}, {FALSE, 5, 0, 0, 5, 0},
        {FALSE, 6, 1, 0, 6, 3},  {FALSE, 10, 0, 0, 10, 0}, {FALSE, 11, 1, 0, 7, 3}, {FALSE, 15, 1, 0, 7, 3},
        {FALSE, 17, 0, 0, 17, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.bShown << " sequence " << c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(0x3000, 2);
        if (c.bShown) p->SetSequence(CGameAnimationType::SEQ_EMERGE);
        // Some sequences start at a random frame. The seed makes that draw 3 out of 5, which the
        // rows expect, and it is set after Emerge so that nothing else uses up the draw.
        WinSrand(SeedGiving(3, 5));
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        CGameAnimationTypeMonsterHole* m = Of(p);
        EXPECT_EQ(m->m_currentVidCell, &m->Body(c.nFile, FALSE));
        EXPECT_EQ(m->m_currentVidCellHole, &m->Hole(c.nFile, FALSE));
        const SHORT nCellSequence = static_cast<SHORT>(c.nGroup * 8 + 1);
        EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, nCellSequence);
        EXPECT_EQ(m->m_currentVidCellHole->m_nCurrentSequence, nCellSequence);
        EXPECT_EQ(p->GetCurrentFrame(), c.nFrame);
        EXPECT_EQ(m->m_currentVidCellHole->m_nCurrentFrame, c.nFrame);
        // None of the sequences in the table may change the state; that is left to Emerge and
        // Hide.
        EXPECT_EQ(p->IsShown(), c.bShown);
    }
}

TEST_F(MonsterHoleTest, BodyAndHoleTurnTogether) {
    // With the option off, facing 12 uses the east file in direction 12 / 2 = 6. With it on, the
    // west file is mirrored from 16 - 12 = 4, direction 2. Facing 9 rounds down to 4 and still
    // belongs to the west.
    struct SCase {
        BOOL bSpriteMirror;
        SHORT nFacing;
        BOOL bEast, bMirrored;
        SHORT nDirection;
    } aCases[] = {{FALSE, 12, TRUE, FALSE, 6}, {TRUE, 12, FALSE, TRUE, 2}, {FALSE, 9, FALSE, FALSE, 4}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.bSpriteMirror << " facing " << c.nFacing);
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(0x3000, static_cast<WORD>(c.nFacing));
        CGameAnimationTypeMonsterHole* m = Of(p);
        EXPECT_EQ(m->m_currentVidCell, &m->Body(0, c.bEast));
        EXPECT_EQ(m->m_currentVidCellHole, &m->Hole(0, c.bEast));
        EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, 24 + c.nDirection);
        EXPECT_EQ(m->m_currentVidCellHole->m_nCurrentSequence, 24 + c.nDirection);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
        // With the option on the west cells cast no shadow.
        EXPECT_EQ(m->Hole(2, FALSE).m_bShadowOn != 0, !c.bSpriteMirror);
        // File 2 is not the one on show, so this proves that the option was applied to the other
        // files too. Mirrored west cells replace the east ones, which stay unbound.
        EXPECT_EQ(m->Hole(2, TRUE).GetResRef().IsEmpty(), c.bSpriteMirror);
    }
}

TEST_F(MonsterHoleTest, ColoursReachTheBodyAloneAndNamesTheBodyAlone) {
    std::unique_ptr<CGameAnimationType> p = Make(0x3000);
    CGameAnimationTypeMonsterHole* m = Of(p);
    EXPECT_FALSE(p->UsesColorRanges());
    // This creature has no colour ranges, so range 5 of the body lands in slot 0 and the mask is
    // 1. The next two calls name other layers and must leave the body's tint white.
    p->SetColorEffect(1, 0x05, 0x202020, 2);
    p->SetColorEffect(0, 0x15, 0x303030, 0);
    p->SetColorEffect(0, 0x40, 0x303030, 0);
    for (int f = 0; f < 3; f++) {
        for (BOOL bEast : {FALSE, TRUE}) {
            EXPECT_NE(m->Body(f, bEast).m_pLightenAffect[0], nullptr);
            EXPECT_EQ(m->Body(f, bEast).m_nRangeAffectMask, 1);
            EXPECT_EQ(m->Body(f, bEast).GetTintColor(), 0xFFFFFFu);
            EXPECT_EQ(m->Hole(f, bEast).m_pLightenAffect[0], nullptr);
        }
    }
    p->ClearColorEffectsAll();
    EXPECT_EQ(m->Body(2, TRUE).m_pLightenAffect[0], nullptr);
    CString sBody, sWeapon, sShield, sHelmet;
    EXPECT_TRUE(p->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet));
    // The hole's file is drawn with the body but not reported.
    EXPECT_EQ(sBody, CString("MAKHG1"));
    EXPECT_TRUE(sWeapon.IsEmpty());
    EXPECT_EQ(p->GetPalette(0x00), nullptr);
    EXPECT_TRUE(p->GetAnimationResRef(0x00).IsEmpty());
    EXPECT_EQ(p->GetPersonalSpace(), 5);
    EXPECT_EQ(p->GetFallSound(), CString("FAL_03B"));
    for (WORD nId : {0x3100, 0x3F00}) EXPECT_EQ(Make(nId), nullptr) << std::hex << nId;
    // The low byte is free, so 0x30FF is still the same creature.
    EXPECT_NE(Make(0x30FF), nullptr);
}

}  // namespace
