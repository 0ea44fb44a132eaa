// Spell effects of range 0x0000 and the expansion's effect animation: the
// cell and group each id shows, the shadow, the flames' two sequences, the
// effect's sequence stepping and play-once, and that none of them walks.
#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeEffect.h"
#include "animations/GameAnimationTypeSpellEffect.h"

namespace {

// Builds spell effects through Make and the expansion's effect animation directly from a settings
// object. Construction picks the cell, its sequence and the start frame; after that IncrementFrame
// alone moves things on, because SetSequence answers Ready. The cells are tiny, with the sequence
// and frame counts that the stepping tests count out.
class SpellEffectTest : public AnimationTest {
public:
    void SetUp() override {
        AnimationTest::SetUp();
        AddCell("SPFLAMES", 18, 3);
        AddCell("SPBLOOD", 5, 4);
        AddCell("SPSHADOW", 1, 4);
        AddCell("SPSMPUFF", 8, 2);
        AddCell("GREASED", 1, 2);
        AddCell("EFFECT", 3, 2);
        AddGradient();
    }
    // Null for an object of any other class, which the id table asserts against before it reads
    // the members.
    static CGameAnimationTypeSpellEffect* Effect(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeSpellEffect*>(p.get());
    }
};

TEST_F(SpellEffectTest, EachIdShowsItsCellGroupAndSwitches) {
    struct SCase {
        WORD nId;
        const char* szCell;
        // Set even when the cell itself is missing, as for 0x0600, whose sequence 1 is checked
        // without a resource. A value of -1 leaves the sequence unchecked.
        SHORT nSequence;
        BOOL bShadow, bTranslucent, bNoTint;
    } aCases[] = {
        {0x0000, "SPFLAMES", 0, FALSE, FALSE, TRUE},  {0x0230, "SPBLOOD", 3, TRUE, FALSE, FALSE},
        {0x0200, "SPBLOOD", 0, TRUE, FALSE, FALSE},   {0x0240, "SPBLOOD", 4, TRUE, FALSE, FALSE},
        {0x0305, "SPSMPUFF", 5, FALSE, TRUE, FALSE},  {0x0712, "GREASED", 0, FALSE, FALSE, FALSE},
        {0x0702, "GREASEH", 0, FALSE, FALSE, FALSE},  {0x0510, "STNKCLDD", 0, FALSE, FALSE, TRUE},
        {0x0600, "STNKCLDD", 1, FALSE, FALSE, TRUE},  {0x0810, "WEBENTD", 0, FALSE, FALSE, FALSE},
        {0x0410, "GLPHWRDH", -1, TRUE, FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        CGameAnimationTypeSpellEffect* e = Effect(p);
        ASSERT_NE(e, nullptr);
        // Cells the resources lack keep no name; the others show it.
        const CResRef& cName = e->m_effectVidCell.GetResRef();
        EXPECT_TRUE(cName.IsEmpty() || cName.IsEqualText(c.szCell));
        if (c.nSequence >= 0) {
            EXPECT_EQ(e->m_effectVidCell.m_nCurrentSequence, c.nSequence);
        }
        EXPECT_EQ(e->m_currentVidCellShadow != nullptr, c.bShadow);
        EXPECT_EQ(e->m_bTranslucent, c.bTranslucent);
        EXPECT_EQ(e->m_bNoTint, c.bNoTint);
        EXPECT_EQ(e->m_bBlend, c.nId == 0x0410);
        EXPECT_EQ(p->GetMoveScale(), 0);
        EXPECT_EQ(p->SetSequence(CGameAnimationType::SEQ_WALK), CGameAnimationType::SEQ_READY);
        EXPECT_EQ(p->GetColorChunks(), 255);
        EXPECT_FALSE(p->DetectedByInfravision());
    }
    // The loop accepts an empty name, so this makes sure that a cell which does exist is really
    // loaded.
    EXPECT_TRUE(Effect(Make(0x0712))->m_effectVidCell.GetResRef().IsEqualText("GREASED"));
    // The translucent puff is drawn over a copy of the ground.
    const DWORD dwPuff = Effect(Make(0x0305))->RenderFlags(0, 0);
    EXPECT_NE(dwPuff & CVIDIMG_TRANSLUCENT, 0u);
    EXPECT_NE(dwPuff & CVIDCELL_FXPREP_COPYFROMBACK, 0u);
}

// What mixes with the ground is drawn over a copy of it; an opaque effect
// over a cleared area, its colour key left out.
TEST_F(SpellEffectTest, TheDrawFlagsFollowTheEffectsSwitches) {
    struct SCase {
        WORD nId;
        WORD nFacing;
        BYTE nTransparency;
        // The whole flag word is compared, so an extra flag fails as surely as a missing one. The
        // 0x0712 rows differ in transparency alone: at 0 the area is cleared and the colour key
        // left out, at 90 the same cell goes over a copy of the ground.
        DWORD dwFlags;
    } aCases[] = {
        {0x0000, 0, 0, CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_BRIGHTEST},
        {0x0000, 12, 0, CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_BRIGHTEST | CVIDCELL_MIRROR_X},
        {0x0305, 0, 0, CVIDCELL_FXPREP_COPYFROMBACK | CVIDIMG_TRANSLUCENT},
        {0x0712, 0, 0, CVIDCELL_FXPREP_CLEARFILL | CVIDIMG_TRANSPARENT},
        {0x0712, 0, 90, CVIDCELL_FXPREP_COPYFROMBACK | CVIDIMG_TRANSLUCENT},
        {0x0210, 0, 0, CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_SHADOW},
        {0x0410, 0, 0, CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_SHADOW | CVIDCELL_BLEND},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(Effect(Make(c.nId, c.nFacing))->RenderFlags(0, c.nTransparency), c.dwFlags)
            << std::hex << c.nId << " facing " << std::dec << c.nFacing << " transparency "
            << static_cast<int>(c.nTransparency);
    }
}

TEST_F(SpellEffectTest, WithAShadowBothCellsStartAtOneRandomFrame) {
    // Seeded before Make, because here the constructor takes the random frame. Both SPBLOOD and
    // SPSHADOW have four frames, so 2 is valid in either.
    WinSrand(SeedGiving(2, 4));
    std::unique_ptr<CGameAnimationType> p = Make(0x0210);
    CGameAnimationTypeSpellEffect* e = Effect(p);
    EXPECT_EQ(e->m_effectVidCell.m_nCurrentFrame, 2);
    EXPECT_EQ(e->m_shadowVidCell.m_nCurrentFrame, 2);
    // The shadow cell has a single sequence, while the effect of 0x0210 uses sequence 1; just the
    // frame numbers run together.
    EXPECT_EQ(e->m_shadowVidCell.m_nCurrentSequence, 0);
    p->IncrementFrame();
    EXPECT_EQ(e->m_shadowVidCell.m_nCurrentFrame, 3);
    EXPECT_NE(e->RenderFlags(0, 0) & CVIDCELL_SHADOW, 0u);
    // The rectangle holds the effect raised by the height and the shadow.
    RECT rFrame;
    POINT ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 10);
    // Effect: sequence 1 frame 3 (2 by 4, centre (1, 3)); shadow: 1 by 4, centre (0, 3).
    EXPECT_EQ(ptCenter.x, 1);
    // The effect's centre row 3 plus height 10 gives 13, more than the shadow's 3.
    EXPECT_EQ(ptCenter.y, 13);
    EXPECT_EQ(rFrame.right, 2);
    // Below the centre row the shadow reaches 4 - 3 = 1 further, while the raised effect ends
    // above it, so the bottom is 13 + 1 = 14. Without the shadow in the union it would be smaller.
    EXPECT_EQ(rFrame.bottom, 14);
}

TEST_F(SpellEffectTest, FlamesPlayTheirFirstSequenceOnceThenTheSecondForEver) {
    std::unique_ptr<CGameAnimationType> p = Make(0x0000, 0);
    CGameAnimationTypeSpellEffect* e = Effect(p);
    std::vector<int> aSequences;
    for (int i = 0; i < 9; i++) {
        // Recorded before the step, so the list starts with the state after construction. Three
        // frames of sequence 0 come first; the six entries after them cover sequence 1 twice and
        // show that it does not return to 0.
        aSequences.push_back(e->m_effectVidCell.m_nCurrentSequence);
        p->IncrementFrame();
    }
    EXPECT_EQ(aSequences, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1}));
    std::unique_ptr<CGameAnimationType> q = Make(0x0000, 12);
    EXPECT_EQ(Effect(q)->m_effectVidCell.m_nCurrentSequence, 4);
    EXPECT_TRUE(q->IsMirrored());
    // Facing 8 is still drawn as it is; facing 12 is mirrored.
    EXPECT_FALSE(Make(0x0000, 8)->IsMirrored());
}

TEST_F(SpellEffectTest, TheEffectAnimationStepsThroughItsSequencesOrStopsAfterOne) {
    CGameAnimationEffectSettings cSettings;
    cSettings.m_sAnimation = "EFFECT";
    CGameAnimationTypeEffect cOnce(cSettings, 0);
    EXPECT_EQ(cOnce.m_resourceName, CString("EFFECT"));
    std::vector<int> aSequences;
    for (int i = 0; i < 9; i++) {
        aSequences.push_back(cOnce.m_effectVidCell.m_nCurrentSequence);
        cOnce.IncrementFrame();
    }
    // Three sequences of two frames take six entries. The last three show that the animation stays
    // in sequence 2 once it has reached its end.
    EXPECT_EQ(aSequences, (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2, 2}));
    // Changed before the second object is built from the same settings; cOnce has finished its
    // checks by then.
    cSettings.m_bPlayOnce = 1;
    CGameAnimationTypeEffect cPlayOnce(cSettings, 0);
    cPlayOnce.IncrementFrame();
    EXPECT_EQ(cPlayOnce.m_bVisible, 1);
    // The cell has two frames, so the second step runs past the end and hides the effect instead
    // of going on to sequence 1.
    cPlayOnce.IncrementFrame();
    EXPECT_EQ(cPlayOnce.m_bVisible, 0);
    EXPECT_EQ(cPlayOnce.SetSequence(CGameAnimationType::SEQ_WALK), CGameAnimationType::SEQ_READY);
    // Default settings name no animation, yet the object can be built and takes its mirroring from
    // the facing.
    CGameAnimationTypeEffect cDefault(CGameAnimationEffectSettings(), 12);
    EXPECT_TRUE(cDefault.IsMirrored());
    EXPECT_EQ(cDefault.m_animationID, 0);
}

}  // namespace
