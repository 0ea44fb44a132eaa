// The markers under a creature, its map dot and its portrait frame, drawn
// into a video mode that records the figures: which marker each feedback
// level shows, the colours of allegiance and state, the held ring and the
// plain ellipse, the order marker, the dot's radii and the frame's lines.
#include <gtest/gtest.h>

#include <vector>

#include "CreatureWalkTestSupport.h"
#include "creatures/ObjectMarker.h"
#include "video/TkVidVnt.h"

namespace {

// One recorded drawing call. For an ellipse or a ring, pt is the centre and axis holds the two
// radii. For a line, pt is the start and axis the signed offset to the end, so a line from (1, 2)
// to (5, 2) is kept with axis (4, 0).
struct SFigure {
    char cKind;  // 'e' ellipse, 'r' ring, 'l' line
    POINT pt;
    SIZE axis;
    DWORD rgb;
};

// Stands in for the screen: each overridden call appends a figure in call order, reports success
// and paints nothing. Fade and brightness stay those of the base class, so a test can work out an
// expected colour with the same object. The list grows until a test clears it.
class CRecordingMode : public CVidVnt {
public:
    BOOL DrawEllipse(POINT ptCentre, SIZE axis, const RECT&, DWORD nRgb) override {
        m_aFigures.push_back({'e', ptCentre, axis, nRgb});
        return TRUE;
    }
    // Recorded with the same 'e' as DrawEllipse, so the tests accept either call.
    BOOL DrawEllipseOnBack(POINT ptCentre, SIZE axis, const RECT&, DWORD nRgb) override {
        m_aFigures.push_back({'e', ptCentre, axis, nRgb});
        return TRUE;
    }
    // Only the centre, the radii and the colour are kept; no test here checks the descriptor's
    // other fields.
    BOOL DrawReticle(const CVidReticleDesc& d, const RECT&, DWORD nRgb) override {
        m_aFigures.push_back({'r', {d.x, d.y}, {d.xAxis, d.yAxis}, nRgb});
        return TRUE;
    }
    // The clip rectangle is ignored, here as in the other overrides: a figure missing from the
    // list was never asked for, not clipped away.
    BOOL DrawLine(int x1, int y1, int x2, int y2, UINT, const RECT&, DWORD nRgb) override {
        m_aFigures.push_back({'l', {x1, y1}, {x2 - x1, y2 - y1}, nRgb});
        return TRUE;
    }
    std::vector<SFigure> m_aFigures;
};

class GameSpriteMarkersTest : public CreatureAreaTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        m_pArea->m_cVantorel.m_pVidMode = &m_cMode;
        // With nothing picked or aimed at, no marker is shown or held on that account until a test
        // sets these itself.
        m_pArea->m_iPicked = m_pArea->m_iPickedTarget = CGameObjectArray::INVALID_INDEX;
    }
    // A creature of an allegiance standing in view, its selection
    // rectangle 16 by 12.
    CWalker* Standing(BYTE nEA, const POINT& pt = {200, 200}) {
        CWalker* p = Placed(pt);
        p->m_nSightingCountdown = 32;
        // Both types get the same allegiance, so the result does not depend on which of them the
        // code under test reads.
        p->m_typeAI.m_nEA = p->m_liveType.m_nEA = nEA;
        p->m_pAnimation->m_selectionRect = {0, 0, 16, 12};
        return p;
    }
    void SetLevel(LONG n) { Game()->m_cOptions.m_nGuiFeedbackLevel = n; }
    CRecordingMode m_cMode;
};

// Hold(0) adds a hold and Hold(1) takes one away. The count here runs 1, 2, 1, 0, 0, 1: if the
// surplus release took it to -1, the last hold would only bring it back to 0 and the marker would
// stay plain.
TEST_F(GameSpriteMarkersTest, AHoldNestsAndOneReleaseTooManyLeavesThePlainMarker) {
    CObjectMarker c;
    EXPECT_EQ(c.m_nMode, CObjectMarker::MODE_PLAIN);
    EXPECT_EQ(c.Hold(0), CObjectMarker::MODE_HELD);
    EXPECT_EQ(c.Hold(0), CObjectMarker::MODE_HELD);
    EXPECT_EQ(c.Hold(1), CObjectMarker::MODE_HELD);
    EXPECT_EQ(c.Hold(1), CObjectMarker::MODE_PLAIN);
    EXPECT_EQ(c.Hold(1), CObjectMarker::MODE_PLAIN);
    EXPECT_EQ(c.m_nHolds, 0);
    EXPECT_EQ(c.Hold(0), CObjectMarker::MODE_HELD);
}

// The pulse has a period of 20 updates: black at 0, the colour itself at 5, white at 10 and back
// the same way. Update 2 is two fifths of the way from black, 0x80 * 2 / 5 = 0x33; update 7 is two
// fifths from the colour to white, which gives 0x66B266. The wave rises by one every two updates
// up to 4 at update 8, then falls, so 10 gives 3.
TEST_F(GameSpriteMarkersTest, ThePulseRunsThroughBlackAndWhiteAndTheWaveFoldsBack) {
    const struct {
        LONG nUpdate;
        DWORD rgbExpected;
    } aPulse[] = {{0, 0x000000},  {2, 0x003300},  {5, 0x008000}, {10, 0xFFFFFF},
                  {15, 0x008000}, {20, 0x000000}, {7, 0x66B266}};
    for (const auto& c : aPulse) EXPECT_EQ(CObjectMarker::Pulse(0x8000, c.nUpdate), c.rgbExpected) << c.nUpdate;
    const LONG aWave[][2] = {{0, 0}, {2, 1}, {8, 4}, {10, 3}, {14, 1}, {16, 0}};
    for (const auto& c : aWave) EXPECT_EQ(CObjectMarker::Wave(c[0]), c[1]) << c[0];
}

// Red is the low byte of these colours, so 0xFFFF is yellow. Panic, broken morale and lost control
// win over selection and allegiance, but the 0x800 flag counts for a member only: the enemy that
// has it keeps its own colour.
TEST_F(GameSpriteMarkersTest, TheColourFollowsAllegianceSelectionStateAndSpeech) {
    const struct {
        const char* szWhat;
        BYTE nEA;
        BOOL bSelected;
        DWORD nState;
        DWORD rgbExpected;
        // The defaults let the shorter rows stand for unbroken morale and no second flags.
        BOOL bMoraleBroken = FALSE;
        LONG nSecondFlags = 0;
    } aCases[] = {
        {"own member", 2, FALSE, 0, 0x8000},          {"selected member", 2, TRUE, 0, 0xFA00},
        {"panicking member", 2, TRUE, 0x4, 0xFFFF},   {"familiar", 253, FALSE, 0, 0x8000},
        {"neutral", 128, FALSE, 0, 0xFFFF40},         {"enemy", 255, FALSE, 0, 0x2000FF},
        {"panicking enemy", 255, FALSE, 0x4, 0xFFFF}, {"berserk enemy, not frenzied", 255, FALSE, 0x2, 0x2000FF},
        {"member whose morale broke", 2, TRUE, 0, 0xFFFF, TRUE},
        {"neutral whose morale broke", 128, FALSE, 0, 0xFFFF, TRUE},
        {"member held out of control", 2, TRUE, 0, 0xFFFF, FALSE, 0x800},
        {"enemy with the party's out-of-control flag", 255, FALSE, 0, 0x2000FF, FALSE, 0x800},
    };
    for (const auto& c : aCases) {
        CWalker* p = Standing(c.nEA);
        p->m_bSelected = c.bSelected;
        p->m_derivedStats.m_generalState = c.nState;
        p->m_bMoraleBroken = c.bMoraleBroken;
        p->m_derivedStats.m_anExtraFlagWords[0] = c.nSecondFlags;
        p->m_marker.Update(p);
        EXPECT_EQ(p->m_marker.m_rgbColor, c.rgbExpected) << c.szWhat;
        EXPECT_EQ(p->m_marker.m_bPulse, 0) << c.szWhat;
    }
    CWalker* p = Standing(255);
    p->m_nSpeechCountdown = 3;
    p->m_marker.Update(p);
    EXPECT_EQ(p->m_marker.m_rgbColor, 0xFFFFFFu) << "a speaking enemy";
    EXPECT_EQ(p->m_marker.m_bPulse, 1);
    // The same marker is updated again, to show that the white of speech does not stick once the
    // countdown is over.
    p->m_nSpeechCountdown = 0;
    p->m_marker.Update(p);
    EXPECT_EQ(p->m_marker.m_rgbColor, 0x2000FFu) << "the line over";
}

TEST_F(GameSpriteMarkersTest, EachFeedbackLevelShowsTheMarkersItNames) {
    const struct {
        const char* szWhat;
        LONG nLevel;
        BOOL bSelected;
        BOOL bHovered;
        BOOL bSpeaking;
        BOOL bDrawn;
    } aCases[] = {
        {"level 1, hovered", 1, FALSE, TRUE, FALSE, TRUE},
        {"level 1, selected and idle", 1, TRUE, FALSE, FALSE, FALSE},
        {"level 1, speaking", 1, FALSE, FALSE, TRUE, TRUE},
        {"level 2, selected", 2, TRUE, FALSE, FALSE, TRUE},
        {"level 2, nothing", 2, FALSE, FALSE, FALSE, FALSE},
        {"level 2, speaking", 2, FALSE, FALSE, TRUE, TRUE},
        {"level 5, nothing", 5, FALSE, FALSE, FALSE, TRUE},
        {"a level out of range counts as 5", 9, FALSE, FALSE, FALSE, TRUE},
    };
    for (const auto& c : aCases) {
        CWalker* p = Standing(128);
        SetLevel(c.nLevel);
        p->m_bSelected = c.bSelected;
        p->m_nSpeechCountdown = c.bSpeaking ? 5 : 0;
        // Hovering is not a state of the creature: it is the area's picked id naming it.
        m_pArea->m_iPicked = c.bHovered ? p->m_id : CGameObjectArray::INVALID_INDEX;
        m_cMode.m_aFigures.clear();
        p->RenderMarker(&m_cMode, 0);
        // Only whether something was drawn counts here; the shape is checked in the next test.
        EXPECT_EQ(!m_cMode.m_aFigures.empty(), c.bDrawn) << c.szWhat;
        p->RemoveFromArea();
    }
}

TEST_F(GameSpriteMarkersTest, APlainMarkerIsAnEllipseOfTheSelectionRadiiAndAHeldOneARing) {
    SetLevel(5);
    CWalker* p = Standing(255, {300, 240});
    p->m_marker.m_rgbColor = 0x2000FF;
    p->RenderMarker(&m_cMode, 0);
    ASSERT_EQ(m_cMode.m_aFigures.size(), 1u);
    EXPECT_EQ(m_cMode.m_aFigures[0].cKind, 'e');
    EXPECT_EQ(m_cMode.m_aFigures[0].pt.x, 300);
    EXPECT_EQ(m_cMode.m_aFigures[0].pt.y, 240);
    // The rectangle's 16 and 12 are used as radii as they are, not halved.
    EXPECT_EQ(m_cMode.m_aFigures[0].axis.cx, 16);
    EXPECT_EQ(m_cMode.m_aFigures[0].axis.cy, 12);

    // The creature a picked creature aims at is held for the drawing.
    CWalker* pPicked = Standing(2, {100, 100});
    m_pArea->m_iPicked = pPicked->m_id;
    m_pArea->m_iPickedTarget = p->m_id;
    m_cMode.m_aFigures.clear();
    p->RenderMarker(&m_cMode, 0);
    ASSERT_EQ(m_cMode.m_aFigures.size(), 1u);
    EXPECT_EQ(m_cMode.m_aFigures[0].cKind, 'r');
    // A hold left behind would keep the ring in later drawings, after the picked creature has
    // stopped aiming here.
    EXPECT_EQ(p->m_marker.m_nMode, CObjectMarker::MODE_PLAIN) << "the hold ends with the drawing";
}

// A marker darkens with the screen's fade and is then lifted by the
// brightness setting, the ellipse and the held ring alike; the other order
// gives another shade.
TEST_F(GameSpriteMarkersTest, AMarkerIsDrawnFadedAndThenBrightnessCorrected) {
    SetLevel(5);
    const DWORD rgbMarker = 0x2000FF;
    m_cMode.m_nFadeLevel = static_cast<BYTE>(g_nFadeFullLevel / 2);
    m_cMode.m_nBrightness = 128;
    const DWORD rgbDrawn = m_cMode.ApplyBrightnessCorrection(m_cMode.ScaleByFadeLevel(rgbMarker));
    // These two checks keep the test meaningful: if the settings left the colour alone, or both
    // orders gave one shade, the comparison below would pass whatever the order.
    ASSERT_NE(rgbDrawn, rgbMarker);
    ASSERT_NE(rgbDrawn, m_cMode.ScaleByFadeLevel(m_cMode.ApplyBrightnessCorrection(rgbMarker)));
    const struct {
        BOOL bHeld;
        char cKind;
    } aCases[] = {{FALSE, 'e'}, {TRUE, 'r'}};
    for (const auto& c : aCases) {
        CWalker* p = Standing(255, {300, 240});
        p->m_marker.m_rgbColor = rgbMarker;
        // This hold is taken before the drawing and not released, unlike the one a picked
        // creature's target gets.
        if (c.bHeld) p->m_marker.Hold(0);
        m_cMode.m_aFigures.clear();
        p->RenderMarker(&m_cMode, 0);
        ASSERT_EQ(m_cMode.m_aFigures.size(), 1u);
        EXPECT_EQ(m_cMode.m_aFigures[0].cKind, c.cKind);
        EXPECT_EQ(m_cMode.m_aFigures[0].rgb, rgbDrawn) << c.cKind;
        p->RemoveFromArea();
    }
}

TEST_F(GameSpriteMarkersTest, TheOrderMarkerStandsAtTheDestinationOfASelectedMember) {
    SetLevel(5);
    CWalker* p = Standing(2);
    JoinParty(p);
    p->m_posOrderMarker = {400, 300};
    p->m_bSelected = FALSE;
    p->RenderMarker(&m_cMode, 0);
    ASSERT_EQ(m_cMode.m_aFigures.size(), 1u) << "unselected: the selection marker only";
    p->m_bSelected = TRUE;
    m_cMode.m_aFigures.clear();
    p->RenderMarker(&m_cMode, 0);
    ASSERT_EQ(m_cMode.m_aFigures.size(), 2u);
    // The selection marker is drawn first, so the order marker is the second figure.
    const SFigure& c = m_cMode.m_aFigures[1];
    EXPECT_EQ(c.cKind, 'r') << "the order marker is held from the start";
    EXPECT_EQ(c.pt.x, 400);
    EXPECT_EQ(c.pt.y, 300);
    EXPECT_EQ(c.axis.cx, 12);
    EXPECT_EQ(c.axis.cy, 9);
}

TEST_F(GameSpriteMarkersTest, NoMarkerForAnInvisibleEnemyOrOnUnexploredGround) {
    SetLevel(5);
    CWalker* p = Standing(255);
    p->m_bInvisible = 1;
    p->m_derivedStats.m_generalState = 0x10;
    p->RenderMarker(&m_cMode, 0);
    EXPECT_TRUE(m_cMode.m_aFigures.empty());
    p->m_bInvisible = 0;
    m_pArea->m_cVisibility.ClearAreaExplored();
    p->RenderMarker(&m_cMode, 0);
    // The list needs no clearing in between, since the first drawing must have left it empty.
    EXPECT_TRUE(m_cMode.m_aFigures.empty());
}

TEST_F(GameSpriteMarkersTest, TheMapDotTakesItsRadiiFromThePersonalSpace) {
    const struct {
        BYTE nSpace;
        LONG rx;
        LONG ry;
    } aCases[] = {{3, 3, 2}, {5, 3, 3}, {7, 5, 5}};
    for (const auto& c : aCases) {
        CWalker* p = Standing(128);
        p->m_pAnimation->m_personalSpace = c.nSpace;
        m_cMode.m_aFigures.clear();
        // The dot's place comes from the point passed in, not from the creature, which stands at
        // (200, 200). The map is an eighth of the area's size and shifted by the rectangle's
        // corner: 320 * 4 / 32 - 10 = 30 and 480 * 4 / 32 - 20 = 40.
        p->RenderOnMap(&m_cMode, {10, 20, 210, 170}, {320, 480});
        ASSERT_EQ(m_cMode.m_aFigures.size(), 1u);
        EXPECT_EQ(m_cMode.m_aFigures[0].pt.x, 320 * 4 / 32 - 10);
        EXPECT_EQ(m_cMode.m_aFigures[0].pt.y, 480 * 4 / 32 - 20);
        EXPECT_EQ(m_cMode.m_aFigures[0].axis.cx, c.rx) << int(c.nSpace);
        EXPECT_EQ(m_cMode.m_aFigures[0].axis.cy, c.ry) << int(c.nSpace);
        EXPECT_EQ(m_cMode.m_aFigures[0].rgb, 0xFFFF40u);
        p->RemoveFromArea();
    }
}

TEST_F(GameSpriteMarkersTest, ThePortraitFrameOfASelectedMemberIsGreenAndAHighlightYellow) {
    CWalker* p = Standing(2);
    JoinParty(p);
    p->m_bSelected = TRUE;
    // A damaged file's maximum of 0 must not divide the shading.
    p->m_derivedStats.m_nMaxHitPoints = 0;
    const RECT rClip = {0, 0, 640, 480};
    p->RenderPortraitOverlay(&m_cMode, {100, 50}, FALSE, TRUE, rClip, FALSE);
    ASSERT_EQ(m_cMode.m_aFigures.size(), 4u);
    for (const SFigure& c : m_cMode.m_aFigures) EXPECT_EQ(c.rgb, 0xFA00u);
    // The frame lies two pixels inside the portrait's corner at (100, 50).
    EXPECT_EQ(m_cMode.m_aFigures[0].pt.x, 102);
    EXPECT_EQ(m_cMode.m_aFigures[0].pt.y, 52);

    m_cMode.m_aFigures.clear();
    p->m_bSelected = FALSE;
    // The highlight is given by the first flag and needs no selection, which was just switched
    // off.
    p->RenderPortraitOverlay(&m_cMode, {100, 50}, TRUE, TRUE, rClip, FALSE);
    ASSERT_EQ(m_cMode.m_aFigures.size(), 4u);
    for (const SFigure& c : m_cMode.m_aFigures) EXPECT_EQ(c.rgb, 0xFFFFu);

    // A frame whose bottom is the clip's bottom leaves that line out.
    m_cMode.m_aFigures.clear();
    p->m_bSelected = TRUE;
    // Only the clip's bottom differs from the first drawing, 112 instead of 480, so the missing
    // fourth line is due to that edge alone.
    p->RenderPortraitOverlay(&m_cMode, {100, 50}, FALSE, TRUE, {0, 0, 640, 112}, FALSE);
    EXPECT_EQ(m_cMode.m_aFigures.size(), 3u);
}

}  // namespace
