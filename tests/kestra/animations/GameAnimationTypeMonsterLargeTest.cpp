// The monsters of range 0x1000 drawn in four segments: the files bound, the
// cell sequence of each facing in the walk group and the others, the table
// of sequences, the box of the four segments, the sounds, the east segments
// chosen once for the object's life, and the order of the segment passes.
#include <set>
#include <vector>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeMonsterLarge.h"

namespace {

// Checks monsters whose picture is split over four cells that have to move as one. The current
// cell pointer addresses the first of four neighbouring segments, so a test steps through it by
// index and compares file, sequence and frame on each. Groups hold 16 facings here, and the cell
// sequence is group * 16 plus the facing or its mirrored counterpart. Whether eastern facings have
// their own segments is settled when Make runs, from the creature and g_bSpriteMirror, so a test
// sets that option before it builds the object.
class MonsterLargeTest : public AnimationTest {
public:
    // A name is prefix, file group and segment digit, as in "MWYVG11". 80 sequences make five
    // groups of 16, enough for group 4. The second letter tells the prefixes apart, so the eastern
    // files exist for "MTAN" alone.
    void SetUp() override {
        AnimationTest::SetUp();
        for (const char* szPrefix : {"MWYV", "MTAN"}) {
            for (const char* szGroup : {"G1", "G2", "G3"}) {
                for (char c = '1'; c <= '4'; c++) {
                    const std::string sName = std::string(szPrefix) + szGroup + c;
                    AddCell(sName, 80, 5);
                    if (szPrefix[1] == 'T') AddCell(sName + "E", 80, 5);
                }
            }
        }
    }
    static CGameAnimationTypeMonsterLarge* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonsterLarge*>(p.get());
    }
    // The file group (1 to 3) and group shown, checked on all four segments.
    static void ExpectShows(const std::unique_ptr<CGameAnimationType>& p, int nFileGroup, SHORT nSequence,
                            BOOL bEast = FALSE) {
        CGameAnimationTypeMonsterLarge* m = Of(p);
        for (int i = 0; i < CGameAnimationTypeMonsterLarge::SEGMENTS; i++) {
            CVidCell* pWant =
                bEast ? m->EastSegment(nFileGroup - 1, i) : m->BaseSegment(nFileGroup - 1, i);
            EXPECT_EQ(&m->m_currentVidCell[i], pWant) << "segment " << i;
            EXPECT_EQ(m->m_currentVidCell[i].m_nCurrentSequence, nSequence) << "segment " << i;
        }
    }
};

TEST_F(MonsterLargeTest, EachIdBindsItsSegmentFiles) {
    // The rows with a last digit of 1 take "MWY2", whatever the digit before it; those ending in 0
    // or 2 take "MWYV".
    struct SCase {
        WORD nId;
        const char* szResRef;
        LONG nRight;
        BYTE nSpace;
        LONG nPathSearch;
    } aCases[] = {{0x1000, "MWYV", 36, 3, 1},
                  {0x1001, "MWY2", 36, 3, 1},
                  {0x1011, "MWY2", 36, 3, 1},
                  {0x10F2, "MWYV", 36, 3, 1},
                  {0x1100, "MTAN", 32, 7, 0}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Of(p)->m_resRef, CString(c.szResRef));
        EXPECT_EQ(p->GetSelectionRect().right, c.nRight);
        EXPECT_EQ(p->GetPersonalSpace(), c.nSpace);
        EXPECT_EQ(p->GetPathSearchFlag(), c.nPathSearch);
        EXPECT_EQ(p->GetMoveScale(), 8);
        EXPECT_EQ(p->GetColorChunks(), 255);
        EXPECT_FALSE(p->UsesColorRanges());
        RECT rBound;
        POINT ptCenter;
        p->GetBoundingRect(rBound, ptCenter, 0);
        EXPECT_EQ(rBound.right, 1024);
        EXPECT_EQ(ptCenter.x, 512);
    }
    EXPECT_EQ(Make(0x1200), nullptr);
    EXPECT_EQ(Make(0x1F00), nullptr);
    std::unique_ptr<CGameAnimationType> p = Make(0x1000);
    EXPECT_TRUE(Of(p)->BaseSegment(0, 0)->GetResRef().IsEqualText("MWYVG11"));
    // Indexes 2 and 3 count from 0 and become the digits 3 and 4 of the name.
    EXPECT_TRUE(Of(p)->BaseSegment(2, 3)->GetResRef().IsEqualText("MWYVG34"));
    // Null stands for a creature without eastern segments, so code that walks the east array has
    // to test for it first.
    EXPECT_EQ(Of(p)->m_g1VidCellExtend, nullptr);
    // No east files: the shadows go.
    EXPECT_FALSE(Of(p)->BaseSegment(1, 2)->m_bShadowOn);
    std::unique_ptr<CGameAnimationType> q = Make(0x1100);
    ASSERT_NE(Of(q)->m_g1VidCellExtend, nullptr);
    EXPECT_TRUE(Of(q)->EastSegment(2, 3)->GetResRef().IsEqualText("MTANG34E"));
    EXPECT_TRUE(Of(q)->BaseSegment(1, 2)->m_bShadowOn);
}

TEST_F(MonsterLargeTest, FacingsPickSegmentsAndCellSequences) {
    // Facings up to 9 are taken directly. Beyond that the mirrored creature uses 16 - facing in
    // the walk, so 10 gives 6, but 17 - facing in the other groups, so 10 gives 16 + 7 = 23 in
    // group 1. With eastern files the facing is used unchanged: 16 + 10 = 26.
    struct SCase {
        WORD nId;
        SHORT nSequence;
        SHORT nFacing;
        int nFileGroup;
        SHORT nCellSequence;
        BOOL bEast, bMirrored;
    } aCases[] = {
        {0x1000, 10, 9, 1, 9, FALSE, FALSE},    {0x1000, 10, 10, 1, 6, FALSE, TRUE},
        {0x1000, 10, 15, 1, 1, FALSE, TRUE},    {0x1000, 7, 10, 2, 23, FALSE, TRUE},
        {0x1000, 7, 15, 2, 18, FALSE, TRUE},    {0x1000, 11, 12, 3, 5, FALSE, TRUE},
        {0x1100, 10, 10, 1, 10, TRUE, FALSE},   {0x1100, 7, 10, 2, 26, TRUE, FALSE},
        {0x1100, 7, 3, 2, 19, FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " sequence " << c.nSequence << " facing "
                                        << c.nFacing);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, static_cast<WORD>(c.nFacing));
        p->SetSequence(c.nSequence);
        ExpectShows(p, c.nFileGroup, c.nCellSequence, c.bEast);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
        EXPECT_EQ((Of(p)->RenderFlags(0, 0) & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
    }
}

TEST_F(MonsterLargeTest, SequencesPickFileGroupGroupAndStartFrame) {
    // The two creatures differ in a few rows: sequence 2 is group 1 of G2 for 0x1000 but group 2
    // of G3 for 0x1100, and sequence 13 is group 2 against group 0.
    struct SCase {
        WORD nId;
        SHORT nSequence;
        int nFileGroup;
        SHORT nGroup;
        SHORT nReturned;
        SHORT nFrame;
    } aCases[] = {
        {0x1000, 1, 2, 3, 1, -1},  {0x1000, 2, 2, 1, 2, 0},   {0x1100, 2, 3, 2, 2, 0},  {0x1000, 4, 2, 2, 4, 0},
        {0x1000, 6, 2, 0, 6, 3},   {0x1000, 7, 2, 1, 7, 0},   {0x1000, 8, 2, 1, 7, 0},  {0x1000, 9, 2, 4, 9, 0},
        {0x1000, 10, 1, 0, 10, 0}, {0x1000, 12, 3, 1, 0, 0},  {0x1000, 13, 3, 2, 0, 0}, {0x1100, 13, 3, 0, 0, 0},
        {0x1000, 14, 2, 1, 7, 0},  {0x1000, 17, 2, 3, 17, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " sequence " << c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, 2);
        // Leaves the starting frame, so that an expected 0 shows a reset. The seed then fixes the
        // random start of sequence 6 at frame 3.
        p->IncrementFrame();
        WinSrand(SeedGiving(3, 5));
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        ExpectShows(p, c.nFileGroup, static_cast<SHORT>(c.nGroup * 16 + 2));
        // One start frame has to serve the four segments; separate random draws would put together
        // pieces of different poses.
        for (int i = 0; i < CGameAnimationTypeMonsterLarge::SEGMENTS; i++) {
            EXPECT_EQ(Of(p)->m_currentVidCell[i].m_nCurrentFrame, c.nFrame) << "segment " << i;
        }
    }
    // Sequences no family has leave it as it is.
    std::unique_ptr<CGameAnimationType> p = Make(0x1000, 2);
    p->SetSequence(CGameAnimationType::SEQ_WALK);
    // The call answers Ready although the cells still show the walk, so the returned value does
    // not tell what is on screen here.
    EXPECT_EQ(p->SetSequence(16), CGameAnimationType::SEQ_READY);
    ExpectShows(p, 1, 2);
}

TEST_F(MonsterLargeTest, TheFrameIsTheBoxOfTheFourSegmentsOnTheirCommonCentre) {
    // Quarters of a 120 by 100 picture, each with its centre on the
    // picture's reference point (100, 90).
    const POINT aCenters[4] = {{100, 90}, {20, 90}, {100, 10}, {20, 10}};
    const SIZE aSizes[4] = {{60, 50}, {60, 50}, {60, 50}, {60, 50}};
    // These cells reuse the names of the G2 cells from SetUp, and they are added before Make so
    // that the object binds them.
    for (int i = 0; i < 4; i++) {
        SCellSource c;
        SCellFrameSource f;
        f.nWidth = static_cast<uint16_t>(aSizes[i].cx);
        f.nHeight = static_cast<uint16_t>(aSizes[i].cy);
        f.nCenterX = static_cast<int16_t>(aCenters[i].x);
        f.nCenterY = static_cast<int16_t>(aCenters[i].y);
        f.aPixels.assign(static_cast<size_t>(f.nWidth) * f.nHeight, 2);
        c.aFrames.push_back(f);
        // The 80 sequences all lead to the one frame, so the result does not depend on group or
        // facing.
        for (int s = 0; s < 80; s++) c.aSequences.push_back({0});
        const std::string sName = std::string("MWYVG2") + static_cast<char>('1' + i);
        AddResource(sName + ".BAM", CCellWriter::WriteCell(c));
        AddResource(sName + ".BAH", CCellWriter::WriteHeader(c));
    }
    std::unique_ptr<CGameAnimationType> p = Make(0x1000);
    p->SetSequence(CGameAnimationType::SEQ_READY);
    RECT rFrame;
    POINT ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    // The box reaches as far left and up as the largest centre, 100 and 90. To the right it needs
    // the largest width minus centre, 60 - 20 = 40, and below 50 - 10 = 40, which gives 140 by
    // 130.
    EXPECT_EQ(ptCenter.x, 100);
    EXPECT_EQ(ptCenter.y, 90);
    EXPECT_EQ(rFrame.right, 140);
    EXPECT_EQ(rFrame.bottom, 130);
}

TEST_F(MonsterLargeTest, WalkAndFootstepSoundsBySubId) {
    // Gathers the different answers of 100 calls, since the sounds are drawn at random. With six
    // equally likely names, one would be missed in fewer than one run in ten million.
    auto all = [&](WORD nId, bool bWalk) {
        std::set<std::string> a;
        std::unique_ptr<CGameAnimationType> p = Make(nId);
        for (int i = 0; i < 100; i++) {
            if (bWalk) {
                a.insert(static_cast<LPCSTR>(p->GetWalkSound()));
                continue;
            }
            std::optional<CString> s = p->GetFootstepSound(9);
            // The marker keeps "no replacement sound" apart from an empty name, which would be a
            // real answer.
            a.insert(s.has_value() ? std::string(static_cast<LPCSTR>(*s)) : std::string("(keep)"));
        }
        return a;
    };
    EXPECT_EQ(all(0x1000, true), (std::set<std::string>{"WAL_77a", "WAL_77"}));
    EXPECT_EQ(all(0x1100, true), (std::set<std::string>{""}));
    EXPECT_EQ(all(0x1000, false), (std::set<std::string>{"(keep)"}));
    EXPECT_EQ(all(0x1100, false),
              (std::set<std::string>{"FS_WOOD1", "FS_WOOD2", "FS_WOOD3", "FS_WOOD4", "FS_WOOD5", "FS_WOOD6"}));
}

TEST_F(MonsterLargeTest, TheEastSegmentsAreChosenOnceForTheObjectsLife) {
    // Built with "Sprite Mirror" on: no east array, and switching the option
    // off later keeps the west segments mirrored.
    g_bSpriteMirror = TRUE;
    std::unique_ptr<CGameAnimationType> p = Make(0x1100, 12);
    EXPECT_EQ(Of(p)->m_g1VidCellExtend, nullptr);
    g_bSpriteMirror = FALSE;
    p->SetSequence(CGameAnimationType::SEQ_READY);
    p->SetDirection(13);
    // Facing 13 mirrors to 17 - 13 = 4 in group 1. If the option were read again here, the east
    // array would be needed, and it is null.
    ExpectShows(p, 2, 16 + 4);
    EXPECT_TRUE(p->IsMirrored());
    // Both colour calls must also cope with the missing east array.
    p->SetColorEffectAll(0, 0x404040, 0);
    p->ClearColorEffectsAll();
    EXPECT_EQ(Of(p)->BaseSegment(0, 0)->GetTintColor(), 0xFFFFFFu);
    // Built with it off: the east segments, whatever the option says later.
    std::unique_ptr<CGameAnimationType> q = Make(0x1100, 12);
    g_bSpriteMirror = TRUE;
    q->SetSequence(CGameAnimationType::SEQ_READY);
    ExpectShows(q, 2, 16 + 12, TRUE);
    EXPECT_FALSE(q->IsMirrored());
    SHORT nSequence = 0, nFrame = 0;
    EXPECT_TRUE(q->GetCurrentSequenceAndFrame(nSequence, nFrame));
    // The sequence reported is the cell's own, group included: 16 + 12 = 28.
    EXPECT_EQ(nSequence, 28);
    CString sBody, sWeapon, sShield, sHelmet;
    EXPECT_TRUE(q->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet));
    // The first segment's file stands for the whole picture.
    EXPECT_EQ(sBody, CString("MTANG21E"));
    EXPECT_TRUE(sWeapon.IsEmpty());
}

TEST_F(MonsterLargeTest, AnUnpreparedSegmentEndsTheFrameAndAnUnlockedOneIsSkipped) {
    using EPass = CGameAnimationTypeCells::EPass;
    // The two counts tell the failures apart. After a segment that could not be prepared no
    // further one is asked for, so {0, 1, 0, 0} asks 2 and draws 1. An unlocked one costs just
    // itself, so {0, 2, 0, 0} asks 4 and draws 3.
    struct SCase {
        std::vector<int> aOutcomes;  // 0 drawn, 1 not prepared, 2 not locked
        int nDrawn;
        int nAsked;
    } aCases[] = {
        {{0, 0, 0, 0}, 4, 4},
        {{0, 2, 0, 0}, 3, 4},
        {{0, 1, 0, 0}, 1, 2},
        {{1, 0, 0, 0}, 0, 1},
        {{2, 2, 2, 0}, 1, 4},
    };
    for (const SCase& c : aCases) {
        int nAsked = 0;
        // DrawSegments is static and gets the pass as a callback, so the order can be tested
        // without an object or a surface. The cast relies on the numeric order of EPass matching
        // the outcomes in the table.
        const int nDrawn = CGameAnimationTypeMonsterLarge::DrawSegments(4, [&](int i) {
            nAsked++;
            return static_cast<EPass>(c.aOutcomes[static_cast<size_t>(i)]);
        });
        EXPECT_EQ(nDrawn, c.nDrawn);
        EXPECT_EQ(nAsked, c.nAsked);
    }
}

}  // namespace
