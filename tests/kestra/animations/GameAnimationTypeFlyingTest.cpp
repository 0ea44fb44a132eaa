// The birds of range 0xD000: nine directions mirrored above 8 whatever the
// option, the flight group picked at random by kind, the sequences a bird
// answers with Ready, and what it is not.
#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeFlying.h"

namespace {

// Holds the cells and the cast that the bird tests share; each test makes its own birds by id.
class FlyingTest : public AnimationTest {
public:
    void SetUp() override {
        AnimationTest::SetUp();
        // Eighteen sequences are two groups of nine directions, so group 1 starts at sequence 9.
        AddCell("AEAGG1", 18, 5);
        AddCell("ABIRG1", 18, 5);
    }
    // The result is null for another animation class and is owned by p, so p must outlive it.
    static CGameAnimationTypeFlying* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeFlying*>(p.get());
    }
};

TEST_F(FlyingTest, FacingsAboveEightAreMirroredWhateverTheOption) {
    struct SCase {
        SHORT nFacing;
        SHORT nDirection;
        BOOL bMirrored;
    } aCases[] = {{0, 0, FALSE}, {8, 8, FALSE}, {9, 7, TRUE}, {12, 4, TRUE}, {15, 1, TRUE}};
    for (BOOL bSpriteMirror : {FALSE, TRUE}) {
        // Set before the bird is made, so that construction and drawing both run under the option.
        g_bSpriteMirror = bSpriteMirror;
        for (const SCase& c : aCases) {
            SCOPED_TRACE(testing::Message() << "mirror " << bSpriteMirror << " facing " << c.nFacing);
            std::unique_ptr<CGameAnimationType> p = Make(0xD000, static_cast<WORD>(c.nFacing));
            // A new bird is in group 1. Facing 12 mirrors to direction 16 - 12 = 4 and so shows
            // sequence 9 + 4 = 13.
            EXPECT_EQ(Of(p)->m_currentVidCell->m_nCurrentSequence, 9 + c.nDirection);
            EXPECT_EQ(p->IsMirrored(), c.bMirrored);
            const DWORD dwFlags = Of(p)->RenderFlags(0, 0);
            EXPECT_EQ((dwFlags & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
            EXPECT_EQ(dwFlags & CVIDCELL_SHADOW, 0u);
        }
    }
}

TEST_F(FlyingTest, FlightPicksItsGroupAndTheRestIsReady) {
    int nGroupZero = 0;
    std::unique_ptr<CGameAnimationType> p = Make(0xD000, 2);
    for (int i = 0; i < 3000; i++) {
        EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_WALK), CGameAnimationType::SEQ_WALK);
        if (Of(p)->m_currentGroup == 0) nGroupZero++;
    }
    // The bounds lie around 1000 of 3000, a one in three chance of group 0, wide enough that a
    // random run hardly ever falls outside.
    EXPECT_GT(nGroupZero, 800);
    EXPECT_LT(nGroupZero, 1200);
    std::unique_ptr<CGameAnimationType> q = Make(0xD400);
    // This kind must give group 1 on every draw, so one draw would prove little.
    for (int i = 0; i < 50; i++) {
        q->SetSequence(CGameAnimationType::SEQ_WALK);
        EXPECT_EQ(Of(q)->m_currentGroup, 1);
    }
    // Die, Damage and Sleep keep flying in the current group, from frame 0.
    p->SetSequence(CGameAnimationType::SEQ_WALK);
    // Read after the last Walk, since each Walk may draw another group.
    const SHORT nGroup = Of(p)->m_currentGroup;
    for (SHORT n : {1, 4, 5, 6, 8, 11, 14, 17}) {
        // Moves off frame 0 first, so that the check below shows the frame was reset.
        p->IncrementFrame();
        EXPECT_EQ(p->SetSequence(n), CGameAnimationType::SEQ_READY) << n;
        EXPECT_EQ(Of(p)->m_currentGroup, nGroup);
        EXPECT_EQ(p->GetCurrentFrame(), 0);
    }
    // These are answered with their own number, unlike the list above.
    for (SHORT n : {2, 3, 7, 9}) EXPECT_EQ(p->SetSequence(n), n);
}

TEST_F(FlyingTest, ABirdIsNoGroundCreature) {
    static const char* const s_aPrefixes[] = {"AEAG", "AGUL", "AVUL", "ABIR", "ABIR"};
    for (WORD nSub = 0; nSub < 5; nSub++) {
        // The kind sits in bits 8 to 11: nSub 4 gives 0xD400, which shares its prefix with 0xD300.
        std::unique_ptr<CGameAnimationType> p = Make(static_cast<WORD>(0xD000 | (nSub << 8)));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Of(p)->m_resRef, CString(s_aPrefixes[nSub]));
        EXPECT_FALSE(p->CanLieDown());
        EXPECT_FALSE(p->DetectedByInfravision());
        EXPECT_EQ(p->GetMovementType(), 2);
        EXPECT_EQ(p->GetPathSearchFlag(), 1);
        EXPECT_EQ(p->GetMoveScale(), 8);
        EXPECT_EQ(p->GetColorChunks(), 255);
        EXPECT_FALSE(p->UsesColorRanges());
        EXPECT_FALSE(Of(p)->m_g1VidCell.m_bShadowOn);
        EXPECT_TRUE(p->GetAnimationResRef(0x00).IsEmpty());
    }
    // The first id past the five kinds and the last kind of the range yield no animation, not a
    // default bird.
    for (WORD nId : {0xD500, 0xDF00}) EXPECT_EQ(Make(nId), nullptr) << std::hex << nId;
}

}  // namespace
