// The monsters of range 0x7000, with east files and mirrored: the cell and
// cell sequence each facing and sequence shows, split files bound as the
// sequence changes, the settings by id, colour changes, names and sounds,
// and "Sprite Mirror" read once when the object is built.
#include <set>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeMonster.h"
#include "animations/GameAnimationTypeMonsterMirrored.h"

namespace {

class MonsterTest : public AnimationTest {
public:
    // The counts are groups times directions. MOGHG1 has 6 groups of 8 directions (48) and MOGHG2
    // 3 of 8 (24). The MTRO files have nine directions: MTROG1 2 groups (18), MTROG11 and MTROG2
    // one each, MTROG23 4 (36). A group index that a test expects must fit into these, or the cell
    // has no such sequence.
    void SetUp() override {
        AnimationTest::SetUp();
        for (const char* sz : {"MOGHG1", "MOGHG1E"}) AddCell(sz, 48, 4);
        for (const char* sz : {"MOGHG2", "MOGHG2E"}) AddCell(sz, 24, 4);
        // The frame counts differ between some of these files (5, 3 and 2), and the random start
        // frame is drawn from the count of the file shown. A test that seeds the generator has to
        // use the matching number.
        AddCell("MTROG1", 18, 5);
        AddCell("MTROG11", 9, 3);
        AddCell("MTROG2", 9, 2);
        AddCell("MTROG23", 36, 2);
        // The colour range test reads its expected values from this gradient, where colour n
        // appears as n, 2n, 3n at the entry looked at.
        AddGradient();
    }
    // Null for an object of the mirrored class. The tests that mix both kinds of id use this to
    // decide which class they hold, so the null result is part of the contract. The pointer is
    // borrowed from the unique_ptr.
    static CGameAnimationTypeMonster* Monster(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonster*>(p.get());
    }
    // The counterpart for monsters without east files. The class does not follow from the upper
    // digits alone: 0x7200 is cast with Monster and 0x7204 with this one.
    static CGameAnimationTypeMonsterMirrored* Mirrored(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonsterMirrored*>(p.get());
    }
};

// The cell sequence is the group times the number of directions, plus the direction. With eight
// directions the facing is halved: facing 10 is direction 5, so 8 + 5 = 13 in the east file, or
// mirrored 8 + (8 - 5) = 11 in the west one. With nine, facings 0 to 8 count directly and the rest
// as 16 minus the facing: 8 gives 9 + 8 = 17, and 9 gives 9 + 7 = 16 mirrored.
TEST_F(MonsterTest, EachFacingDrawsItsCellDirectionAndMirror) {
    struct SCase {
        WORD nId;
        BOOL bSpriteMirror;
        SHORT nFacing;
        const char* szCell;
        SHORT nSequence;
        BOOL bMirrored;
    } aCases[] = {
        // Group 1 (Ready) of eight directions.
        {0x7000, FALSE, 0, "MOGHG1", 8, FALSE},
        {0x7000, FALSE, 9, "MOGHG1", 12, FALSE},
        {0x7000, FALSE, 10, "MOGHG1E", 13, FALSE},
        {0x7000, FALSE, 15, "MOGHG1E", 15, FALSE},
        {0x7000, TRUE, 9, "MOGHG1", 12, FALSE},
        {0x7000, TRUE, 10, "MOGHG1", 11, TRUE},
        {0x7000, TRUE, 12, "MOGHG1", 10, TRUE},
        {0x7000, TRUE, 15, "MOGHG1", 9, TRUE},
        // Group 1 of nine directions, mirrored above 8 whatever the option.
        {0x7F00, FALSE, 8, "MTROG1", 17, FALSE},
        {0x7F00, FALSE, 9, "MTROG1", 16, TRUE},
        {0x7F00, TRUE, 9, "MTROG1", 16, TRUE},
        {0x7F00, TRUE, 15, "MTROG1", 10, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << " mirror " << c.bSpriteMirror << " facing " << std::dec
                                        << c.nFacing);
        // Set before Make, since a later change no longer reaches the object.
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, static_cast<WORD>(c.nFacing));
        // Both classes have a current cell of their own, so it must be fetched through the one
        // that the id produced.
        CVidCell* pCell = Monster(p) != nullptr ? Monster(p)->m_currentVidCell : Mirrored(p)->m_currentVidCell;
        EXPECT_TRUE(pCell->GetResRef().IsEqualText(c.szCell));
        EXPECT_EQ(pCell->m_nCurrentSequence, c.nSequence);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
        if (Monster(p) != nullptr) {
            const DWORD dwFlags = Monster(p)->RenderFlags(0, 0);
            EXPECT_EQ((dwFlags & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
            // With east files the shadow depends on the option alone. For the other class only the
            // mirror flag is checked.
            EXPECT_EQ((dwFlags & CVIDCELL_SHADOW) != 0, !c.bSpriteMirror);
        } else {
            EXPECT_EQ((Mirrored(p)->RenderFlags(0, 0) & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
        }
    }
}

TEST_F(MonsterTest, SpriteMirrorIsReadOnceWhenTheObjectIsBuilt) {
    std::unique_ptr<CGameAnimationType> p = Make(0x7000, 10);
    // Changed after the object was built and before it turns. If SetDirection asked the global
    // again, facing 11 would now show MOGHG1 mirrored.
    g_bSpriteMirror = TRUE;
    p->SetDirection(11);
    EXPECT_TRUE(Monster(p)->m_currentVidCell->GetResRef().IsEqualText("MOGHG1E"));
    EXPECT_FALSE(p->IsMirrored());
    // Built with the option on: no east file is ever bound, and no shadow shows.
    std::unique_ptr<CGameAnimationType> q = Make(0x7000, 10);
    // The same in the other direction: the object was built with the option on and has no east
    // file, so a fresh look at the global would send it to an empty cell.
    g_bSpriteMirror = FALSE;
    q->SetDirection(11);
    EXPECT_TRUE(Monster(q)->m_g1VidCellE.GetResRef().IsEmpty());
    EXPECT_TRUE(Monster(q)->m_currentVidCell->GetResRef().IsEqualText("MOGHG1"));
    EXPECT_TRUE(q->IsMirrored());
    const CVidPalEntry& e = Monster(q)->m_bodyPalette.GetEntries()[1];
    // The three bytes are packed with red lowest, so 0x00FF00 means full green with no red and no
    // blue. For a monster drawn through its own palette the missing shadow shows in this entry.
    EXPECT_EQ(e.m_nRed | (e.m_nGreen << 8) | (e.m_nBlue << 16), 0x00FF00);
    g_bSpriteMirror = TRUE;
    // 0x7200 takes its colours from a palette file and hands out no palette of its own, so here
    // the shadow has to be switched off on the cells themselves.
    std::unique_ptr<CGameAnimationType> r = Make(0x7200);
    EXPECT_FALSE(Monster(r)->m_g1VidCell.m_bShadowOn);
    EXPECT_FALSE(Monster(r)->m_g2VidCell.m_bShadowOn);
}

// Several sequences share a group, and then the returned value tells them apart: 2, 3 and 7 all
// show group 1 of MOGHG1 but come back unchanged. The attacks 11 to 13 come back as 0, and 14 and
// 15 as 7.
TEST_F(MonsterTest, SequencesPickTheirFileGroupAndStartFrame) {
    struct SCase {
        SHORT nSequence;
        const char* szCell;
        SHORT nGroup;
        SHORT nReturned;
    } aCases[] = {{1, "MOGHG1", 4, 1},  {2, "MOGHG1", 1, 2},   {3, "MOGHG1", 1, 3},  {4, "MOGHG1", 3, 4},
                  {5, "MOGHG1", 4, 5},  {6, "MOGHG1", 2, 6},   {7, "MOGHG1", 1, 7},  {8, "MOGHG2", 2, 8},
                  {9, "MOGHG1", 5, 9},  {10, "MOGHG1", 0, 10}, {11, "MOGHG2", 0, 0}, {12, "MOGHG2", 1, 0},
                  {13, "MOGHG2", 0, 0}, {14, "MOGHG1", 1, 7},  {15, "MOGHG1", 1, 7}, {17, "MOGHG1", 4, 17}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(0x7000, 2);
        // Found after Make, so that building the object cannot use up the draw. The wanted frame
        // is 3 out of the 4 that the MOGH cells have, and the seed is printed when the frame check
        // fails.
        const unsigned nSeed = SeedGiving(3, 4);
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        CGameAnimationTypeMonster* m = Monster(p);
        EXPECT_TRUE(m->m_currentVidCell->GetResRef().IsEqualText(c.szCell));
        EXPECT_EQ(m->m_currentGroup, c.nGroup);
        // Facing 2 is direction 1 of eight, so sequence 9 in group 5 shows cell sequence 5 * 8 + 1
        // = 41, still inside the 48 of MOGHG1.
        EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, c.nGroup * 8 + 1);
        // Tested on the returned value, so that 14 and 15, which turn into 7, get the random start
        // too. Sequence 1 is tested on the value asked for: 5 and 17 show the same group 4 but
        // start at 0, and only 1 starts at -1.
        const SHORT nWant = c.nReturned == 6 || c.nReturned == 7 ? 3 : c.nSequence == 1 ? -1 : 0;
        EXPECT_EQ(p->GetCurrentFrame(), nWant) << nSeed;
    }
    // Awake steps back once, so the next step shows frame 0.
    std::unique_ptr<CGameAnimationType> p = Make(0x7000);
    p->SetSequence(1);
    // One step from -1 reaches frame 0, which must count as the beginning. A caller that steps
    // before it draws therefore does not lose the first frame.
    p->IncrementFrame();
    EXPECT_EQ(p->GetCurrentFrame(), 0);
    EXPECT_TRUE(p->IsBeginningOfSequence());
}

// A split monster keeps its groups in several files, so SetSequence may have to bind another name
// to the same cell object before it sets the cell sequence. The group number still counts from the
// start of the file that is bound: Walk is group 0 of MTROG11, Ready group 1 of MTROG1 and Shoot
// group 3 of MTROG23.
TEST_F(MonsterTest, SplitFilesAreBoundAsTheSequenceChanges) {
    std::unique_ptr<CGameAnimationType> p = Make(0x7F00, 4);
    CGameAnimationTypeMonsterMirrored* m = Mirrored(p);
    EXPECT_TRUE(m->m_g1VidCell.GetResRef().IsEqualText("MTROG1"));
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_WALK), CGameAnimationType::SEQ_WALK);
    EXPECT_TRUE(m->m_g1VidCell.GetResRef().IsEqualText("MTROG11"));
    EXPECT_EQ(m->m_currentGroup, 0);
    // Facing 4 is direction 4 of nine, and group 0 adds nothing.
    EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, 4);
    // 5 is the frame count of MTROG1, the file about to be bound, and not the 3 of MTROG11, which
    // still shows. The expected frame 4 does not exist in the old file, so the name must change
    // before the start frame is drawn.
    WinSrand(SeedGiving(4, 5));
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_READY), CGameAnimationType::SEQ_READY);
    EXPECT_TRUE(m->m_g1VidCell.GetResRef().IsEqualText("MTROG1"));
    // Group 1 with nine directions: 1 * 9 + 4 = 13.
    EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, 13);
    EXPECT_EQ(p->GetCurrentFrame(), 4);
    // Ready again while it shows: from the start.
    p->IncrementFrame();
    // A repeated Ready does not draw a random frame again. The step before it moved on from frame
    // 4, so the 0 below can only come from the restart.
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_READY), CGameAnimationType::SEQ_READY);
    EXPECT_EQ(p->GetCurrentFrame(), 0);
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_SHOOT), CGameAnimationType::SEQ_SHOOT);
    EXPECT_TRUE(m->m_g2VidCell.GetResRef().IsEqualText("MTROG23"));
    // Group 3 of the 36 sequences: 3 * 9 + 4 = 31.
    EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, 31);
    SHORT nSequence = 0, nFrame = 0;
    EXPECT_TRUE(p->GetCurrentSequenceAndFrame(nSequence, nFrame));
    // What is reported is the sequence within the cell, not the SEQ_SHOOT value that was asked
    // for.
    EXPECT_EQ(nSequence, 31);
    // A combined file never changes its name.
    AddCell("MBERG1", 54, 2);
    // 63 sequences are 7 groups of nine directions, just enough for the group 6 that Cast uses
    // below. Both files are added before Make, so that the names can be found when the object
    // binds them.
    AddCell("MBERG2", 63, 2);
    std::unique_ptr<CGameAnimationType> q = Make(0x7204);
    q->SetSequence(CGameAnimationType::SEQ_CAST);
    EXPECT_TRUE(Mirrored(q)->m_g2VidCell.GetResRef().IsEqualText("MBERG2"));
    EXPECT_EQ(Mirrored(q)->m_currentGroup, 6);
}

// The return value and the picture part ways here: the caller is told Ready, while the cell, its
// group and its direction stay as the walk left them. The values cover gaps within the range (0
// and 16), one just past the end (18), a negative one and one far beyond.
TEST_F(MonsterTest, SequencesNoMonsterHasLeaveItAsItIs) {
    for (WORD nId : {0x7000, 0x7F00}) {
        std::unique_ptr<CGameAnimationType> p = Make(nId, 3);
        p->SetSequence(CGameAnimationType::SEQ_WALK);
        for (SHORT n : {0, 16, 18, -1, 300}) {
            EXPECT_EQ(p->SetSequence(n), CGameAnimationType::SEQ_READY);
            // Asked a second time, because a refused number must not be stored as the current
            // sequence and then be taken as already showing.
            EXPECT_EQ(p->SetSequence(n), CGameAnimationType::SEQ_READY);
        }
        const CVidCell* pCell = Monster(p) != nullptr ? Monster(p)->m_currentVidCell : Mirrored(p)->m_currentVidCell;
        // Facing 3 in walk group 0 gives direction 1 of eight or 3 of nine. Had Ready really been
        // set, the numbers would be 9 and 12.
        EXPECT_EQ(pCell->m_nCurrentSequence, nId == 0x7000 ? 1 : 3);
    }
    EXPECT_NE(ReadLog().find("0x7000 has no sequence 16"), std::string::npos);
}

// The last digit of the id selects the variant and the second one the kind; the third has no
// effect in 0x71F1, which takes the MBAS_GR palette of variant 1. An id without a monster, such as
// 0x7705, keeps the figures of its kind but has an empty name, step 0 and no footsteps (-1).
TEST_F(MonsterTest, EachIdTakesItsMonstersSettings) {
    struct SCase {
        WORD nId;
        const char* szResRef;
        BYTE nMoveScale;
        LONG nFootsteps;
        const char* szFall;
        BYTE nBlood, nChunks, nSpace;
        BOOL bRanges, bInfravision, bTranslucent;
        const char* szPaletteBitmap;
        LONG nRight;
        LONG nPathSearch;
    } aCases[] = {
        {0x7000, "MOGH", 7, 5, "FAL_03B", 47, 0, 3, TRUE, TRUE, FALSE, "", 16, 0},
        {0x7001, "MOGN", 6, 8, "FAL_03B", 47, 0, 3, TRUE, TRUE, FALSE, "", 16, 0},
        {0x7100, "MBAS", 6, 70, "FAL_03B", 47, 255, 5, FALSE, TRUE, FALSE, "", 24, 0},
        {0x71F1, "MBAS", 6, 70, "FAL_03B", 47, 255, 5, FALSE, TRUE, FALSE, "MBAS_GR", 24, 0},
        {0x7104, "MBAS", 6, 70, "FAL_03B", 47, 255, 5, FALSE, TRUE, FALSE, "", 24, 0},
        {0x7200, "MBER", 4, 60, "FAL_03B", 47, 255, 5, FALSE, TRUE, FALSE, "MBER_BL", 24, 0},
        {0x7201, "MBER", 4, 60, "FAL_03B", 47, 255, 5, FALSE, TRUE, FALSE, "", 24, 0},
        {0x7403, "MDOG", 6, 150, "FAL_01B", 47, 255, 3, FALSE, TRUE, FALSE, "", 16, 0},
        {0x760C, "METT", 6, 8, "FAL_02B", 50, 0, 3, FALSE, TRUE, FALSE, "", 16, 0},
        {0x7702, "MGHL", 4, 48, "FAL_02B", 66, 0, 3, FALSE, FALSE, FALSE, "MGHL_GA", 16, 0},
        {0x7705, "", 0, -1, "FAL_02B", 66, 0, 3, FALSE, FALSE, FALSE, "", 16, 0},
        {0x7903, "MSLI", 2, 24, "", 37, 255, 3, FALSE, FALSE, TRUE, "MSLI_OC", 24, 0},
        {0x7905, "MSLI", 2, 24, "", 47, 255, 3, FALSE, FALSE, TRUE, "", 24, 0},
        {0x7A05, "MSPI", 5, 20, "FAL_02B", 51, 255, 5, FALSE, TRUE, FALSE, "", 24, 0},
        {0x7B06, "MWLF", 15, 150, "FAL_01B", 47, 255, 3, FALSE, TRUE, FALSE, "", 16, 0},
        {0x7C01, "MTAS", 6, 4, "FAL_01B", 47, 0, 3, FALSE, TRUE, FALSE, "", 16, 0},
        {0x7D0F, "MZOM", 3, 8, "FAL_02B", 37, 0, 3, TRUE, FALSE, FALSE, "", 16, 0},
        {0x7E01, "MGWE", 10, 5, "FAL_02B", 47, 0, 3, FALSE, TRUE, FALSE, "", 16, 0},
        {0x7300, "MEAE", 10, 8, "FAL_03B", 50, 255, 5, FALSE, TRUE, FALSE, "", 24, 1},
        {0x7302, "MEAE", 10, 6, "FAL_03B", 50, 255, 3, FALSE, TRUE, FALSE, "MEAE_SH", 36, 1},
        {0x7310, "", 0, -1, "FAL_02B", 50, 255, 3, FALSE, TRUE, FALSE, "", 24, 1},
        {0x7F01, "MMIN", 8, 6, "FAL_01B", 61, 0, 3, FALSE, TRUE, FALSE, "", 16, 1},
        {0x7F02, "MBEH", 8, -1, "FAL_03B", 61, 255, 5, FALSE, TRUE, FALSE, "", 24, 1},
        {0x7F10, "MRAK", 10, 8, "FAL_02B", 47, 0, 3, FALSE, TRUE, FALSE, "", 16, 1},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        // The two classes each hold their own name, palette file and flags, so the members are
        // fetched through whichever cast succeeds. The ids from 0x7300 to 0x7310 and from 0x7F01
        // to 0x7F10 are the ones with path search flag 1.
        const CString sResRef = Monster(p) != nullptr ? Monster(p)->m_resRef : Mirrored(p)->m_resRef;
        const CVidBitmap& cBitmap = Monster(p) != nullptr ? Monster(p)->m_paletteBitmap : Mirrored(p)->m_paletteBitmap;
        EXPECT_EQ(sResRef, CString(c.szResRef));
        EXPECT_EQ(p->GetMoveScale(), c.nMoveScale);
        EXPECT_EQ(p->GetMoveScaleDefault(), c.nMoveScale);
        EXPECT_EQ(p->GetFootstepInterval(), c.nFootsteps);
        EXPECT_EQ(p->GetFallSound(), CString(c.szFall));
        EXPECT_EQ(p->GetColorBlood(), c.nBlood);
        EXPECT_EQ(p->GetColorChunks(), c.nChunks);
        EXPECT_EQ(p->GetPersonalSpace(), c.nSpace);
        EXPECT_EQ(p->UsesColorRanges(), c.bRanges);
        EXPECT_EQ(p->DetectedByInfravision(), c.bInfravision);
        EXPECT_EQ(Monster(p) != nullptr ? Monster(p)->m_bTranslucent : Mirrored(p)->m_bTranslucent, c.bTranslucent);
        // An empty name passes even where the table gives one. The strict check is the flag below,
        // which must be set exactly where the table names a palette file.
        EXPECT_TRUE(cBitmap.m_resBitmap.GetResRef().IsEmpty() ||
                    cBitmap.m_resBitmap.GetResRef().IsEqualText(c.szPaletteBitmap));
        EXPECT_EQ((Monster(p) != nullptr ? Monster(p)->m_bUsePaletteBitmap : Mirrored(p)->m_bUsePaletteBitmap),
                  c.szPaletteBitmap[0] != 0);
        EXPECT_EQ(p->GetSelectionRect().right, c.nRight);
        EXPECT_EQ(p->GetPathSearchFlag(), c.nPathSearch);
    }
    // An id left without a prefix binds the bare names.
    AddCell("G1", 54, 2);
    AddCell("G2", 63, 2);
    // The empty prefix is simply put before "G1" and "G2", so such an id asks for files with just
    // these names. They are added first, since the cells are bound when the object is built.
    std::unique_ptr<CGameAnimationType> pNameless = Make(0x7310);
    EXPECT_TRUE(Mirrored(pNameless)->m_g1VidCell.GetResRef().IsEqualText("G1"));
    EXPECT_TRUE(Mirrored(pNameless)->m_g2VidCell.GetResRef().IsEqualText("G2"));
}

// Where a figure is added to the name it is the last digit of the id, but only for some variants:
// 0x7902 gives MSLI2 and 0x7901 nothing. Layer codes other than 0x00 give an empty name even for a
// monster that has one.
TEST_F(MonsterTest, NamesAndPalettesByLayer) {
    struct SCase {
        WORD nId;
        BYTE nLayer;
        const char* szName;
    } aCases[] = {{0x7200, 0x00, "MBER0"}, {0x7201, 0x00, "MBER1"}, {0x7202, 0x00, ""},      {0x7200, 0x10, ""},
                  {0x7902, 0x00, "MSLI2"}, {0x7901, 0x00, ""},      {0x7A03, 0x00, "MSPI3"}, {0x7B00, 0x00, "MWLF0"},
                  {0x7B01, 0x00, ""},      {0x7000, 0x00, "MOGH"},  {0x7000, 0x45, ""},      {0x7F00, 0x00, "MTRO"}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(Make(c.nId)->GetAnimationResRef(c.nLayer), CString(c.szName)) << std::hex << c.nId;
    }
    std::unique_ptr<CGameAnimationType> p = Make(0x7000);
    // The address is compared, not the contents: the caller gets the monster's own palette, so it
    // must not free it or keep it longer than the object.
    EXPECT_EQ(p->GetPalette(0x00), &Monster(p)->m_bodyPalette);
    for (BYTE n : {0x10, 0x20, 0x30}) EXPECT_EQ(p->GetPalette(n), nullptr);
    EXPECT_EQ(p->GetPalette(0x01), nullptr);
    EXPECT_EQ(p->GetPalette(0x40), nullptr);
    // The codes 0x10 to 0x30, 0x01 and 0x40 all return null; the log line is what marks 0x01 as
    // rejected.
    EXPECT_NE(ReadLog().find("layer code 0x01"), std::string::npos);
    // A monster with a palette file has no palette to hand out, not even for layer code 0x00.
    EXPECT_EQ(Make(0x7200)->GetPalette(0x00), nullptr);
}

// Two results must be kept apart: "(keep)" for 0x7F00 and 0x7F01, and an empty name for 0x7F02 and
// 0x7F06. Where several names are listed, the comparison of whole sets demands that each of them
// turns up and no other does, so the helper has to draw often enough.
TEST_F(MonsterTest, FootstepsBySubType) {
    EXPECT_EQ(FootstepSounds(0x7400), (std::set<std::string>{"WAL_31"}));
    EXPECT_EQ(FootstepSounds(0x7B00), (std::set<std::string>{"(keep)"}));
    EXPECT_EQ(FootstepSounds(0x7200), (std::set<std::string>{"(keep)"}));
    EXPECT_EQ(FootstepSounds(0x7900), (std::set<std::string>{"WAL_15a", "WAL_15b", "WAL_15c", "WAL_15d", "WAL_15"}));
    EXPECT_EQ(FootstepSounds(0x7302), (std::set<std::string>{"WAL_30a", "WAL_30b", "WAL_30c", "WAL_30"}));
    EXPECT_EQ(FootstepSounds(0x7F02), (std::set<std::string>{""}));
    EXPECT_EQ(FootstepSounds(0x7F06), (std::set<std::string>{""}));
    EXPECT_EQ(FootstepSounds(0x7F00), (std::set<std::string>{"(keep)"}));
    EXPECT_EQ(FootstepSounds(0x7F01), (std::set<std::string>{"(keep)"}));
    // Terrain footsteps: some terrains have none.
    const std::set<std::string> aOgre = FootstepSounds(0x7000);
    EXPECT_TRUE(aOgre.count("(keep)"));
    // The grass sounds are chosen at random, so one of the three is enough.
    EXPECT_TRUE(aOgre.count("FS_Gras1") || aOgre.count("FS_Gras2") || aOgre.count("FS_Gras3"));
    EXPECT_TRUE(FootstepSounds(0x7300).count("(keep)"));
    std::unique_ptr<CGameAnimationType> q = Make(0x7F00);
    RECT rBound;
    POINT ptCenter;
    // The rectangle and the centre are passed without values, so the call has to fill in both.
    q->GetBoundingRect(rBound, ptCenter, 0);
    EXPECT_EQ(rBound.right, 1024);
    EXPECT_EQ(ptCenter.y, 512);
}

// Only a monster that draws through its own palette takes the creature's colours. The first half
// follows one range of such a monster through accepted and refused calls; the second compares the
// whole palette of a monster with a palette file before and after.
TEST_F(MonsterTest, ColourRangesRecolourOnlyTheMonstersThatHaveThem) {
    const BYTE aColors[7] = {1, 2, 3, 4, 5, 6, 7};
    std::unique_ptr<CGameAnimationType> p = Make(0x7000, 0, aColors);
    auto entry = [&](int nRange) {
        // The ranges are blocks of 12 entries behind the first 4, and the sixth entry of a block
        // stands for it: range 2 is read at 4 + 24 + 5 = 33. The lambda reads the live palette at
        // each call, so it sees the changes made in between.
        const CVidPalEntry& e = Monster(p)->m_bodyPalette.GetEntries()[4 + 12 * nRange + 5];
        return std::vector<int>{e.m_nRed, e.m_nGreen, e.m_nBlue};
    };
    // Range 2 takes the third colour given to Make, which is 3.
    EXPECT_EQ(entry(2), (std::vector<int>{3, 6, 9}));
    p->SetColorRange(0x02, 10);
    EXPECT_EQ(entry(2), (std::vector<int>{10, 20, 30}));
    // The upper digit names the layer and the lower one the range. 0x12 and 0x42 both mean range 2
    // but not of the body, so the colour must stay at 10; the log is checked for 0x42.
    p->SetColorRange(0x12, 20);
    p->SetColorRange(0x42, 20);
    EXPECT_EQ(entry(2), (std::vector<int>{10, 20, 30}));
    EXPECT_NE(ReadLog().find("range code 0x42"), std::string::npos);
    // A value past the gradient keeps the range.
    p->SetColorRange(0x02, 200);
    EXPECT_EQ(entry(2), (std::vector<int>{10, 20, 30}));
    p->SetColorRangeAll(11);
    // The last range shows that the call reaches the end of the seven: it held colour 7 before and
    // has 11 now.
    EXPECT_EQ(entry(6), (std::vector<int>{11, 22, 33}));
    // The wolf's own palette file: the creature's colours change nothing.
    std::unique_ptr<CGameAnimationType> q = Make(0x7200, 0, aColors);
    // A copy of all 256 entries, because GetEntries points at the live palette and would otherwise
    // be compared with itself.
    const std::vector<CVidPalEntry> aBefore(Monster(q)->m_bodyPalette.GetEntries(),
                                            Monster(q)->m_bodyPalette.GetEntries() + 256);
    q->SetColorRange(0x02, 10);
    q->SetColorRangeAll(12);
    EXPECT_EQ(memcmp(aBefore.data(), Monster(q)->m_bodyPalette.GetEntries(), 256 * sizeof(CVidPalEntry)), 0);
}

// The first number chooses the effect: 0 tints, 1 lightens and 2 brightens. A monster with colour
// ranges stores it in the slot of the range it is aimed at, any other in the form for the whole
// cell.
TEST_F(MonsterTest, ColourEffectsReachEveryCellInTheirForm) {
    // Range form: the range's affect and its bit on the four cells.
    std::unique_ptr<CGameAnimationType> p = Make(0x7000);
    CGameAnimationTypeMonster* m = Monster(p);
    // The cells for east facings are included, though the monster does not face east here; left
    // out, they would lose the effect as soon as it turned.
    CVidCell* aCells[4] = {&m->m_g1VidCell, &m->m_g2VidCell, &m->m_g1VidCellE, &m->m_g2VidCellE};
    p->SetColorEffect(1, 0x03, 0x404040, 5);
    p->SetColorEffect(0, 0x02, 0x808080, 1);
    // Codes 0x13 and 0x53 name range 3 of other layers and must not touch the body cells.
    p->SetColorEffect(1, 0x13, 0x404040, 5);
    p->SetColorEffect(1, 0x53, 0x404040, 5);
    for (CVidCell* c : aCells) {
        EXPECT_NE(c->m_pLightenAffect[3], nullptr);
        EXPECT_NE(c->m_pTintAffect[2], nullptr);
        // Lightening range 3 sets bit 3, so the mask is 8. The tint on range 2 fills its slot but
        // adds no bit; otherwise the mask would be 12.
        EXPECT_EQ(c->m_nRangeAffectMask, 1 << 3);
    }
    p->ClearColorEffectsAll();
    for (CVidCell* c : aCells) {
        EXPECT_EQ(c->m_pLightenAffect[3], nullptr);
        EXPECT_EQ(c->m_pTintAffect[2], nullptr);
        EXPECT_EQ(c->m_nRangeAffectMask, 0);
    }
    // Whole-cell form: the tint, or the affect with bit 0.
    std::unique_ptr<CGameAnimationType> q = Make(0x7F00);
    CGameAnimationTypeMonsterMirrored* w = Mirrored(q);
    q->SetColorEffectAll(0, 0x102030, 1);
    // Range 5 is named, yet the affect lands in slot 0 with mask 1, because this monster has no
    // ranges to tell apart.
    q->SetColorEffect(2, 0x05, 0x080808, 3);
    for (CVidCell* c : {&w->m_g1VidCell, &w->m_g2VidCell}) {
        EXPECT_EQ(c->GetTintColor(), 0x102030u);
        EXPECT_NE(c->m_pBrightenAffect[0], nullptr);
        EXPECT_EQ(c->m_nRangeAffectMask, 1);
    }
    // A clear for another layer leaves the tint alone. Code 0x00 then removes both effects, also
    // the brighten that was set under 0x05, since the whole cell is one target.
    q->ClearColorEffects(0x30);
    EXPECT_EQ(w->m_g1VidCell.GetTintColor(), 0x102030u);
    q->ClearColorEffects(0x00);
    for (CVidCell* c : {&w->m_g1VidCell, &w->m_g2VidCell}) {
        EXPECT_EQ(c->GetTintColor(), 0xFFFFFFu);
        EXPECT_EQ(c->m_pBrightenAffect[0], nullptr);
        EXPECT_EQ(c->m_nRangeAffectMask, 0);
    }
}

// A translucent monster starts at 128 and the creature's own transparency fills the rest: 100
// gives 178. For the others the value passes through unchanged. The full level is 256, one more
// than a BYTE holds, so the result has to be an int.
TEST_F(MonsterTest, ATranslucentMonsterIsDrawnAtLeastHalfThrough) {
    struct SCase {
        BOOL bTranslucent;
        BYTE nTransparency;
        int nLevel;
    } aCases[] = {{TRUE, 0, 128}, {TRUE, 255, 256}, {TRUE, 100, 178}, {FALSE, 0, 0}, {FALSE, 180, 180}};
    for (const SCase& c : aCases) EXPECT_EQ(MonsterDrawLevel(c.bTranslucent, c.nTransparency), c.nLevel);
    // The slime always, the others with a transparency.
    std::unique_ptr<CGameAnimationType> p = Make(0x7900);
    EXPECT_NE(Monster(p)->RenderFlags(0, 0) & CVIDIMG_TRANSLUCENT, 0u);
    EXPECT_NE(Monster(p)->RenderFlags(0, 0) & CVIDCELL_FXPREP_COPYFROMBACK, 0u);
    std::unique_ptr<CGameAnimationType> q = Make(0x7000);
    EXPECT_EQ(Monster(q)->RenderFlags(0, 0) & CVIDIMG_TRANSLUCENT, 0u);
    // The second argument is the transparency. At 180 a monster that is not translucent by itself
    // gets the flag as well, while at 0 it must not.
    EXPECT_NE(Monster(q)->RenderFlags(0, 180) & CVIDIMG_TRANSLUCENT, 0u);
}

// The 0x7F00 monster has nine directions, so facing 2 of Ready is sequence 9 + 2 = 11. The
// position, centre and size passed below stay the same while the monster turns, so the shift of
// the rectangle comes from the mirror alone.
TEST_F(MonsterTest, RectanglesFollowTheCurrentFrameAndTheMirror) {
    std::unique_ptr<CGameAnimationType> p = Make(0x7F00, 2);
    RECT rFrame;
    POINT ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    // Sequence 11 frame 0 of the test cell: 12 by 1, centre (11, 0).
    EXPECT_EQ(rFrame.right, 12);
    EXPECT_EQ(rFrame.bottom, 1);
    EXPECT_EQ(ptCenter.x, 11);
    RECT rScreen;
    // The left edge is 100 - 11 = 89. The 5 is added to the height on screen: 200 - 0 + 5 = 205.
    p->GetScreenRect(rScreen, {100, 200}, {11, 0}, 5, 12, 1);
    EXPECT_EQ(rScreen.left, 89);
    EXPECT_EQ(rScreen.top, 205);
    p->SetDirection(12);
    // The caller still passes the unmirrored centre. At facing 12 only 12 - 11 = 1 column lies
    // left of the position, so the rectangle runs from 99 to 99 + 12 = 111.
    p->GetScreenRect(rScreen, {100, 200}, {11, 0}, 5, 12, 1);
    EXPECT_EQ(rScreen.left, 99);
    EXPECT_EQ(rScreen.right, 111);
}

}  // namespace
