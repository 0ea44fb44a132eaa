// Townsfolk and animals of ranges 0xB000 and 0xC000: prefixes by sub-id and
// variant, the low-detail folk who never walk, their own mirror threshold,
// the flying bat, footsteps and names.
#include <set>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeTown.h"

namespace {

// Covers the low-detail folk of 0xB000 and the high-detail folk and animals of 0xC000 through
// their common cell class. Three prefixes get cells, the ones whose sequences or shadows are
// looked at; the other ids are checked for their settings alone. Each cell has 48 sequences, six
// groups of eight directions, since high-detail folk go up to group 5.
class TownTest : public AnimationTest {
public:
    void SetUp() override {
        AnimationTest::SetUp();
        for (const char* szPrefix : {"NSLVL", "NSLVH", "ABAT"}) {
            AddCell(std::string(szPrefix) + "G1", 48, 5);
            AddCell(std::string(szPrefix) + "G1E", 48, 5);
        }
        AddGradient();
    }
    // The cast goes to the class both ranges share, so one helper serves both. Members of the
    // high-detail class need their own cast, as in the bat test.
    static CGameAnimationTypeCells* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeCells*>(p.get());
    }
};

TEST_F(TownTest, EachSubIdTakesItsPrefixAndSettings) {
    struct SCase {
        WORD nId;
        const char* szResRef;
        BYTE nMoveScale;
        LONG nFootsteps;
        BOOL bRanges;
        LONG nDeath;
        const char* szFall;
        LONG nRight;
        // Empty for 0xB000, although those ids do have a prefix in m_resRef; the animation name is
        // given out in 0xC000 alone.
        const char* szName;
    } aCases[] = {
        {0xB000, "ACOW", 0, -1, FALSE, 0, "FAL_03B", 24, ""},   {0xB110, "AHRS", 0, -1, FALSE, 0, "FAL_03B", 24, ""},
        {0xB200, "NBEGL", 0, -1, TRUE, 0, "FAL_02B", 16, ""},   {0xB210, "NPROL", 0, -1, TRUE, 0, "FAL_02B", 16, ""},
        {0xB310, "NGRLL", 0, -1, TRUE, 1, "FAL_01B", 16, ""},   {0xB7F0, "NSLVL", 0, -1, TRUE, 0, "FAL_02B", 16, ""},
        {0xC000, "ABAT", 8, -1, FALSE, 0, "", 16, "ABAT"},       {0xC100, "ACAT", 4, -1, FALSE, 0, "FAL_01B", 12, "ACAT"},
        {0xC200, "ACHK", 10, -1, FALSE, 0, "FAL_01B", 12, "ACHK"}, {0xC700, "NBOYH", 5, 4, TRUE, 1, "FAL_01B", 16, "NBOYH"},
        {0xC810, "NFAWH", 5, 5, TRUE, 0, "FAL_02B", 16, "NFAWH"}, {0xCB10, "NSLVH", 6, 5, TRUE, 0, "FAL_02B", 16, "NSLVH"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Of(p)->m_resRef, CString(c.szResRef));
        EXPECT_EQ(p->GetMoveScale(), c.nMoveScale);
        EXPECT_EQ(p->GetFootstepInterval(), c.nFootsteps);
        EXPECT_EQ(p->UsesColorRanges(), c.bRanges);
        EXPECT_EQ(p->GetDeathFlag(), c.nDeath);
        EXPECT_EQ(p->GetFallSound(), CString(c.szFall));
        EXPECT_EQ(p->GetSelectionRect().right, c.nRight);
        EXPECT_EQ(p->GetAnimationResRef(0x00), CString(c.szName));
        // In this table a palette goes with a name that starts with N, the high-detail people. An
        // empty name has the terminator as its first character, so the low-detail folk are
        // expected to have none, even those that use colour ranges.
        EXPECT_EQ(p->GetPalette(0x00) != nullptr, c.szName[0] == 'N');
    }
    // 0xB800 and 0xCC00 come right after the last sub-ids in use, 0xB7 and 0xCB.
    for (WORD nId : {0xB800, 0xBF00, 0xCC00, 0xCF00}) EXPECT_EQ(Make(nId), nullptr) << std::hex << nId;
}

TEST_F(TownTest, LowDetailFolkNeverWalkAndMirrorFromFacingEight) {
    struct SCase {
        BOOL bSpriteMirror;
        SHORT nFacing;
        BOOL bEast, bMirrored;
        // Facing / 2 gives one of eight directions. Mirrored it becomes 7 minus that: facing 8 is
        // direction 4 and shows 3, facing 10 shows 7 - 5 = 2, facing 15 shows 0. The three-file
        // monsters count from 8 instead and begin at facing 10, so the two rules cannot be shared.
        SHORT nDirection;
    } aCases[] = {
        {TRUE, 7, FALSE, FALSE, 3},  {TRUE, 8, FALSE, TRUE, 3},  {TRUE, 10, FALSE, TRUE, 2},
        {TRUE, 15, FALSE, TRUE, 0},  {FALSE, 8, TRUE, FALSE, 4}, {FALSE, 15, TRUE, FALSE, 7},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.bSpriteMirror << " facing " << c.nFacing);
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(0xB700, static_cast<WORD>(c.nFacing));
        // Walk turns into Ready, which is group 0, so the sequence number checked below is the
        // direction by itself.
        EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_WALK), CGameAnimationType::SEQ_READY);
        EXPECT_EQ(p->GetMoveScale(), 0);
        EXPECT_EQ(Of(p)->m_currentVidCell == Of(p)->m_currentVidCellEast, c.bEast);
        EXPECT_EQ(Of(p)->m_currentVidCell->m_nCurrentSequence, c.nDirection);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
    }
    struct SSequence {
        SHORT nSequence, nGroup, nReturned;
    } aSequences[] = {{1, 3, 1}, {4, 2, 4}, {6, 1, 6}, {8, 0, 7}, {9, 4, 9}, {13, 0, 7}, {17, 3, 17}};
    for (const SSequence& s : aSequences) {
        std::unique_ptr<CGameAnimationType> p = Make(0xB700, 0);
        EXPECT_EQ(p->SetSequence(s.nSequence), s.nReturned) << s.nSequence;
        // The group is checked directly, so the facing plays no part. Sequences 8 and 13 share
        // group 0 and the answer 7.
        EXPECT_EQ(Of(p)->m_currentGroup, s.nGroup) << s.nSequence;
    }
}

TEST_F(TownTest, HighDetailSequencesAndTheFlyingBat) {
    struct SSequence {
        SHORT nSequence, nGroup, nReturned;
    } aSequences[] = {{1, 4, 1}, {2, 1, 2}, {4, 3, 4}, {6, 2, 6}, {9, 5, 9}, {10, 0, 10}, {12, 1, 7}, {17, 4, 17}};
    for (const SSequence& s : aSequences) {
        std::unique_ptr<CGameAnimationType> p = Make(0xCB00, 0);
        // Sequences 2 and 12 show the same group 1 but answer 2 and 7, so the returned number
        // cannot be derived from the group.
        EXPECT_EQ(p->SetSequence(s.nSequence), s.nReturned) << s.nSequence;
        EXPECT_EQ(Of(p)->m_currentGroup, s.nGroup) << s.nSequence;
    }
    // The bat of 0xC500 flies, knows Walk and Ready alone, casts no shadow
    // and is drawn clear of the walls in its own colours.
    std::unique_ptr<CGameAnimationType> p = Make(0xC500);
    EXPECT_EQ(p->GetMovementType(), 2);
    EXPECT_FALSE(p->DetectedByInfravision());
    EXPECT_EQ(p->GetPathSearchFlag(), 1);
    // Includes 99, which is no sequence of the other tables; anything but Walk ends in Ready
    // instead of failing.
    for (SHORT n : {1, 5, 11, 16, 0, 99}) EXPECT_EQ(p->SetSequence(n), CGameAnimationType::SEQ_READY) << n;
    EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_WALK), CGameAnimationType::SEQ_WALK);
    // The single cells and their shadow switches are read from the high-detail class, not from the
    // shared one that Of returns.
    auto* m = dynamic_cast<CGameAnimationTypeTownHigh*>(p.get());
    EXPECT_FALSE(m->m_g1VidCell.m_bShadowOn);
    EXPECT_FALSE(m->m_g1VidCellE.m_bShadowOn);
    // No shadow has to mix with the ground, so at transparency 0 no copy of it is needed and the
    // area is cleared instead.
    EXPECT_EQ(m->RenderFlags(0, 0) & (CVIDCELL_SHADOW | CVIDCELL_FXPREP_COPYFROMBACK), 0u);
    EXPECT_NE(m->RenderFlags(0, 0) & CVIDCELL_FXPREP_CLEARFILL, 0u);
    // At transparency 90 the bat itself mixes with the ground, which brings the copy back.
    EXPECT_NE(m->RenderFlags(0, 90) & CVIDCELL_FXPREP_COPYFROMBACK, 0u);
    // The other bat walks and has a shadow like any animal.
    std::unique_ptr<CGameAnimationType> q = Make(0xC000);
    // Shares the ABAT prefix with other bats by name alone; flying and the missing shadow depend
    // on the id, not on the cell.
    auto* b = dynamic_cast<CGameAnimationTypeTownHigh*>(q.get());
    EXPECT_EQ(q->GetMovementType(), 0);
    EXPECT_TRUE(q->DetectedByInfravision());
    EXPECT_TRUE(b->m_g1VidCell.m_bShadowOn);
    EXPECT_NE(b->RenderFlags(0, 0) & CVIDCELL_SHADOW, 0u);
}

TEST_F(TownTest, FootstepsBySubId) {
    auto steps = [&](WORD nId) {
        std::unique_ptr<CGameAnimationType> p = Make(nId);
        // Terrain 1 does have a footstep in the terrain rule, so an answer without a value comes
        // from the sub-id and not from the terrain.
        return p->GetFootstepSound(1).has_value();
    };
    for (WORD nId : {0xC000, 0xC100, 0xC200, 0xC300, 0xC500}) EXPECT_FALSE(steps(nId)) << std::hex << nId;
    for (WORD nId : {0xC400, 0xC600, 0xCB00}) EXPECT_TRUE(steps(nId)) << std::hex << nId;
    // The low-detail folk keep the base answer: no name, the sound cleared.
    EXPECT_EQ(Make(0xB200)->GetFootstepSound(1), std::optional<CString>(CString()));
    // The interval and the sound are separate settings: 0xC400 gives a footstep name although its
    // interval is -1.
    EXPECT_EQ(Make(0xC400)->GetFootstepInterval(), -1);
}

}  // namespace
