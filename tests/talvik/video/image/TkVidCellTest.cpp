// Animation cells: frame selection with wrapping and clamping, the header
// queries with and without a header resource, and the colour affects.
#include "ImageTestSupport.h"
#include "video/image/TkVidCell.h"

namespace {

class VidCellTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Sequence 0 has five frames, 1 none, 2 three, 3 three hundred.
        SCellSource c;
        c.aPalette = PaletteOf({0x00FF00, 0x000000, 0xFFFFFF});
        for (int i = 0; i < 8; i++)
            c.aFrames.push_back(FrameOf(2 + i, 3 + i, i, -i, std::vector<uint8_t>((2 + i) * (3 + i), 2)));
        c.aSequences = {{0, 1, 2, 3, 4}, {}, {5, 6, 7}, std::vector<int>(300, 0)};
        AddCell("WALKER", c);
        m_cSource = c;
    }
    void TearDown() override {
        m_cell.SetResRef(CResRef(), FALSE, FALSE);
        ImageTest::TearDown();
    }
    // The frame GetFrame settles on, from a start.
    int Settle(int nSequence, int nFrame, BOOL bLooping) {
        m_cell.SetSequence(static_cast<SHORT>(nSequence));
        m_cell.SetFrame(static_cast<SHORT>(nFrame));
        m_cell.SetLooping(bLooping);
        EXPECT_TRUE(m_cell.GetFrame(FALSE) || nSequence == 1);
        m_cell.RenderToBuffer(nullptr, 0, 0, 0, 0, 0, 0, 0);
        return m_cell.m_nCurrentFrame;
    }
    SCellSource m_cSource;
    CVidCell m_cell;
};

TEST_F(VidCellTest, FramesWrapWhenLoopingAndStopAtTheEndsOtherwise) {
    m_cell.SetResRef("WALKER", FALSE, TRUE);
    EXPECT_EQ(Settle(0, 7, TRUE), 2);
    EXPECT_EQ(Settle(0, 7, FALSE), 4);
    EXPECT_EQ(Settle(0, -1, TRUE), 4);
    EXPECT_EQ(Settle(0, -5, TRUE), 0);
    EXPECT_EQ(Settle(0, -1, FALSE), 0);
    EXPECT_EQ(Settle(1, 3, TRUE), 0);
    // A sequence past the last one, or below 0, is sequence 0.
    Settle(9, 1, TRUE);
    EXPECT_EQ(m_cell.m_nCurrentSequence, 0);
    Settle(-2, 1, TRUE);
    EXPECT_EQ(m_cell.m_nCurrentSequence, 0);
    // NextFrame only counts; the next fetch wraps.
    m_cell.SetSequence(2);
    m_cell.SetFrame(2);
    m_cell.SetLooping(TRUE);
    m_cell.NextFrame();
    EXPECT_EQ(m_cell.m_nCurrentFrame, 3);
    POINT pt;
    ASSERT_TRUE(m_cell.GetCurrentFrameCenter(&pt, FALSE));
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(m_cell.m_nCurrentFrame, 3);
    // Every fetch for drawing gave its demand back.
    EXPECT_EQ(m_cell.GetResCell()->GetDemands(), 0);
}

TEST_F(VidCellTest, HeaderQueriesAnswerFromCopiedTablesAfterThePixelsAreGone) {
    m_cell.SetResRef("WALKER", FALSE, TRUE);
    EXPECT_EQ(m_cell.GetSequenceCount(FALSE), 4);
    EXPECT_EQ(m_cell.GetResCell()->GetDemands(), 0);
    EXPECT_EQ(m_cell.GetFrameCount(0, FALSE), 5);
    EXPECT_EQ(m_cell.GetFrameCount(3, FALSE), 300 % 256);
    EXPECT_EQ(m_cell.GetFrameCount(4, FALSE), 0);
    EXPECT_EQ(m_cell.GetFrameCount(-1, FALSE), 0);
    m_cell.SetSequence(1);
    EXPECT_TRUE(m_cell.IsLastFrame());
    m_cell.SetSequence(0);
    m_cell.SetFrame(4);
    EXPECT_TRUE(m_cell.IsLastFrame());
    m_cell.SetFrame(3);
    EXPECT_FALSE(m_cell.IsLastFrame());
    // Frame -1: the current frame of the current sequence, whatever sequence is named.
    m_cell.SetSequence(2);
    m_cell.SetFrame(1);
    POINT pt = {99, 99};
    ASSERT_TRUE(m_cell.GetFrameCenter(&pt, 0, -1, FALSE));
    EXPECT_EQ(pt.x, 6);
    EXPECT_EQ(pt.y, -6);
    SIZE size;
    ASSERT_TRUE(m_cell.GetFrameDimensions(&size, 0, 2, FALSE));
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 5);
    // Indices that do not exist answer FALSE and leave the output alone.
    pt = {99, 99};
    EXPECT_FALSE(m_cell.GetFrameCenter(&pt, 2, 3, FALSE));
    EXPECT_FALSE(m_cell.GetFrameCenter(&pt, 7, 0, FALSE));
    EXPECT_EQ(pt.x, 99);
    EXPECT_EQ(m_cell.GetResCell()->GetDemands(), 0);
}

TEST_F(VidCellTest, AHeaderResourceOfTheSameNameAnswersTheQueries) {
    // The header says sequence 0 has one frame of 9 by 9 and sequence 3 one
    // of 7 by 3; the cell has fewer sequences.
    SCellSource h = m_cSource;
    h.aFrames = {FrameOf(9, 9, 4, 4, std::vector<uint8_t>(81, 2)), FrameOf(7, 3, 1, 2, std::vector<uint8_t>(21, 2))};
    h.aSequences = {{0}, {0}, {0}, {1}};
    AddResource("WALKER.BAH", CCellWriter::WriteHeader(h));
    m_cell.SetResRef("WALKER", FALSE, TRUE);
    EXPECT_FALSE(m_cell.GetResCell()->GetCopyResData());
    EXPECT_EQ(m_cell.GetSequenceCount(FALSE), 4);
    SIZE size;
    ASSERT_TRUE(m_cell.GetCurrentFrameDimensions(&size, FALSE));
    EXPECT_EQ(size.cx, 9);
    // The current sequence is looked up in the header's tables, with the
    // animation itself never loaded.
    m_cell.SetSequence(3);
    ASSERT_TRUE(m_cell.GetCurrentFrameDimensions(&size, FALSE));
    EXPECT_EQ(size.cx, 7);
    POINT pt;
    ASSERT_TRUE(m_cell.GetCurrentFrameCenter(&pt, FALSE));
    EXPECT_EQ(pt.y, 2);
}

TEST_F(VidCellTest, WithoutAResourceQueriesAnswerNothing) {
    m_cell.SetResRef("NOSUCH", FALSE, TRUE);
    EXPECT_EQ(m_cell.GetResCell(), nullptr);
    EXPECT_EQ(m_cell.GetSequenceCount(FALSE), 0);
    EXPECT_TRUE(m_cell.IsLastFrame());
    POINT pt = {5, 5};
    EXPECT_FALSE(m_cell.GetCurrentFrameCenter(&pt, FALSE));
    EXPECT_EQ(pt.x, 0);
    EXPECT_FALSE(m_cell.GetFrame(FALSE));
}

TEST_F(VidCellTest, ColourAffectsGoToTheirKindAndRange) {
    m_cell.SetColorAffect(3, 0x123456, 1);
    ASSERT_NE(m_cell.m_pLightenAffect[0], nullptr);
    EXPECT_EQ(*m_cell.m_pLightenAffect[0], 0x123456u);
    EXPECT_EQ(m_cell.m_nLightenPeriod[0], 1);
    m_cell.SetRangeColorAffect(2, 6, 0x010101, 5);
    ASSERT_NE(m_cell.m_pBrightenAffect[6], nullptr);
    EXPECT_EQ(m_cell.m_nBrightenPeriod[6], 5);
    // Kinds and ranges that do not exist change nothing.
    m_cell.SetColorAffect(4, 0x111111, 1);
    m_cell.SetRangeColorAffect(0, 7, 0x111111, 1);
    EXPECT_EQ(m_cell.m_pTintAffect[0], nullptr);
    m_cell.EnableRangeAffect(33);
    EXPECT_EQ(m_cell.m_nRangeAffectMask, 2);
    m_cell.DisableRangeAffect(1);
    EXPECT_EQ(m_cell.m_nRangeAffectMask, 0);
    m_cell.DeleteColorAffects();
    EXPECT_EQ(m_cell.m_pLightenAffect[0], nullptr);
    EXPECT_EQ(m_cell.m_nLightenPeriod[0], 0);
    EXPECT_NE(m_cell.m_pBrightenAffect[6], nullptr);
    m_cell.DeleteRangeColorAffects(6);
    EXPECT_EQ(m_cell.m_pBrightenAffect[6], nullptr);
}

}  // namespace

namespace {

// A doubled cell draws each stored pixel as a 2 by 2 block, its centre doubled.
TEST_F(VidCellTest, ADoubledCellDrawsEveryPixelTwiceAsLarge) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    SCellSource c;
    c.aPalette = PaletteOf({0x00FF00, 0x000000, 0xFFFFFF, 0x0000FF});
    c.aFrames.push_back(FrameOf(3, 2, 1, 1, {2, 0, 3, 3, 2, 0}));
    c.aSequences = {{0}};
    AddCell("SMALL", c);
    m_cell.SetResRef("SMALL", TRUE, TRUE);
    SIZE size;
    ASSERT_TRUE(m_cell.GetCurrentFrameDimensions(&size, FALSE));
    EXPECT_EQ(size.cx, 6);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x000000));
    ASSERT_TRUE(pMode->LockBackSurface({0, 0, 8, 8}));
    // The doubled centre (2, 2) at (2, 2): the frame's corner at (0, 0).
    ASSERT_TRUE(m_cell.RenderToBuffer(pMode->GetLockedPointer(), pMode->GetLockedPitch(), 8, 8, 2, 2, 0, 0));
    pMode->UnlockBackSurface();
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 6, 4});
    const BYTE aStored[6] = {2, 0, 3, 3, 2, 0};
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 6; x++) {
            BYTE n = aStored[(y / 2) * 3 + x / 2];
            DWORD nWant = n == 2 ? pMode->RGBToPixel(0xFFFFFF) : n == 3 ? pMode->RGBToPixel(0x0000FF) : 0u;
            EXPECT_EQ(a[y * 6 + x], nWant) << x << "," << y;
        }
    }
}

}  // namespace
