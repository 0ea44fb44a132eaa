// The figures of range 0x4000: their prefixes by sub-id and creature, the
// facing they keep, the groups of their sequences and their drawing flags.
#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeSingleFile.h"

namespace {

// Checks the single-cell figures in two passes: ids against prefixes and settings, then sequences
// against groups. Just SSIMC gets a cell, so the id table tolerates cells without a name, while
// the sequence test uses 0x4100, whose cell exists. Its 80 sequences are five groups of sixteen
// facings.
class SingleFileTest : public AnimationTest {
public:
    void SetUp() override {
        AnimationTest::SetUp();
        AddCell("SSIMC", 80, 5);
        AddGradient();
    }
    static CGameAnimationTypeSingleFile* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeSingleFile*>(p.get());
    }
};

TEST_F(SingleFileTest, EachIdTakesItsPrefixAndSettings) {
    struct SCase {
        WORD nId;
        const char* szResRef;
        BOOL bLieDown;
        BYTE nChunks;
        BOOL bRanges;
    } aCases[] = {
        {0x4000, "SNOMC", FALSE, 255, TRUE}, {0x4012, "SNOWM", FALSE, 0, TRUE},  {0x4100, "SSIMC", FALSE, 255, TRUE},
        {0x4110, "SSIWC", FALSE, 255, TRUE}, {0x4101, "SSIMS", FALSE, 255, TRUE}, {0x4111, "SSIMS", FALSE, 255, TRUE},
        {0x4122, "SSIWM", FALSE, 0, TRUE},   {0x4205, "SHMCM", FALSE, 0, TRUE},   {0x4300, "MSPLG1", FALSE, 255, FALSE},
        {0x4410, "LHFC", TRUE, 0, TRUE},     {0x4500, "LFAM", TRUE, 0, TRUE},     {0x4870, "LIMC", TRUE, 0, TRUE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Of(p)->m_resRef, CString(c.szResRef));
        // The prefix is kept in m_resRef even when no such cell exists; the cell itself then has
        // an empty name.
        EXPECT_TRUE(Of(p)->m_vidCell.GetResRef().IsEmpty() || Of(p)->m_vidCell.GetResRef().IsEqualText(c.szResRef));
        EXPECT_EQ(p->CanLieDown(), c.bLieDown);
        EXPECT_EQ(p->GetColorChunks(), c.nChunks);
        EXPECT_EQ(p->UsesColorRanges(), c.bRanges);
        EXPECT_EQ(p->GetMoveScale(), 0);
        EXPECT_TRUE(p->GetFallSound().IsEmpty());
        EXPECT_TRUE(p->GetAnimationResRef(0x00).IsEmpty());
        EXPECT_EQ(p->GetPalette(0x00), nullptr);
        // Sided walls are left out from 0x4400 on.
        EXPECT_EQ((Of(p)->RenderFlags(0, 0) & 0x400) != 0, c.nId >= 0x4400);
        // Of the three bits in the mask 0x94, 0x80 and 0x04 must be set and 0x10 clear, for each
        // id in the table.
        EXPECT_EQ(Of(p)->RenderFlags(0, 0) & 0x94, 0x84u);
    }
    EXPECT_EQ(Make(0x4300)->GetColorBlood(), 45);
    // The low digits count here, unlike in a range that goes by sub-id alone: 0x4101 is a figure,
    // 0x4001 and 0x4103 are not.
    for (WORD nId : {0x4001, 0x4103, 0x410F, 0x4900, 0x4F00}) EXPECT_EQ(Make(nId), nullptr) << std::hex << nId;
}

TEST_F(SingleFileTest, TheFacingIsKeptAndSequencesPickTheirGroup) {
    struct SCase {
        SHORT nSequence, nGroup, nReturned, nFrame;
    } aCases[] = {{1, 3, 1, -1}, {2, 0, 2, 0}, {4, 2, 4, 0}, {5, 3, 5, 0},  {6, 1, 6, 3},
                  {7, 0, 7, 3},  {8, 0, 7, 3}, {9, 4, 9, 0}, {10, 0, 7, 3}, {14, 0, 7, 3}, {17, 3, 17, 0}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(0x4100, 5);
        // Turning to 12 must have no effect. Sequence 9 is expected at 4 * 16 + 5 = 69; had the
        // new facing been taken it would be 76.
        p->SetDirection(12);
        // Comes right before SetSequence so that its draw is the first one. Rows answered with 6
        // or 7 start at the drawn frame 3, the others at 0 or, for sequence 1, at -1.
        WinSrand(SeedGiving(3, 5));
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        EXPECT_EQ(Of(p)->m_currentVidCell->m_nCurrentSequence, c.nGroup * 16 + 5);
        EXPECT_EQ(p->GetCurrentFrame(), c.nFrame);
        EXPECT_FALSE(p->IsMirrored());
    }
    // Until the first sequence the cell shows its sequence 0.
    EXPECT_EQ(Of(Make(0x4100, 5))->m_currentVidCell->m_nCurrentSequence, 0);
}

}  // namespace
