// Tests of drawing a creature on a recording animation: the mirror images'
// order, the shimmer of an invisible party member, what is not drawn, the
// blur trail; and the hit effects: sparks, blood, shattering.
#include <gtest/gtest.h>

#include <functional>

#include "CellWriter.h"
#include "CreatureWalkTestSupport.h"
#include "QueuedMessages.h"
#include "animations/ColorRangeCode.h"
#include "effects/GameEffect.h"
#include "messages/MessageEffect.h"
#include "projectiles/GameChunk.h"
#include "video/TkVidVnt.h"

namespace {

// Places creatures in a small test area, draws them, and checks the draws the area support records
// in m_aDrawn: their count, place, flags and alpha. A test usually takes a creature from Seen,
// changes a few of its fields and calls Render. Hit effect tests go through PlayHitEffect or
// Shatter instead and look at the creature's fields, the message queue or the chunk log. The draw
// record, the queue and the chunk log pile up between calls, so they are emptied just before the
// step whose output is counted.
class GameSpriteRenderTest : public CreatureAreaTest {
public:
    CWalker* Seen(const POINT& pt) {
        CWalker* p = Placed(pt);
        // With the countdown at 0 a living creature is not drawn, so it is set here. The record is
        // cleared last, so that nothing drawn during placing is counted.
        p->m_nSightingCountdown = 32;
        m_aDrawn.clear();
        return p;
    }
    // Sets the tick counter directly, so a test can draw at a chosen tick without running the game
    // loop.
    void SetUpdateCount(int n) { m_pApp->m_nUpdateTicks.store(n); }
    // A spark cell of two sequences of four 4 by 4 frames.
    void AddSparkCell(const std::string& sName) {
        SCellSource cSource;
        // Palette entries take four bytes, so byte 4 + 2 belongs to entry 1, the index that all 16
        // pixels of a frame use.
        cSource.aPalette[4 + 2] = 0xFF;
        for (int i = 0; i < 4; i++) {
            SCellFrameSource cFrame;
            cFrame.nWidth = cFrame.nHeight = 4;
            cFrame.nCenterX = cFrame.nCenterY = 2;
            cFrame.aPixels.assign(16, 1);
            cSource.aFrames.push_back(cFrame);
        }
        cSource.aSequences = {{0, 1, 2, 3}, {3, 2, 1, 0}};
        const std::vector<uint8_t> a = CCellWriter::WriteCell(cSource);
        WriteFile("maps/" + sName + ".BAM", std::string(a.begin(), a.end()));
        Relist("maps");
    }
    // The locator arrow's cell: eight sequences of one 4 by 4 frame.
    void AddLocatorCell() {
        SCellSource cSource;
        cSource.aPalette[4 + 2] = 0xFF;
        SCellFrameSource cFrame;
        cFrame.nWidth = cFrame.nHeight = 4;
        cFrame.nCenterX = cFrame.nCenterY = 2;
        cFrame.aPixels.assign(16, 1);
        cSource.aFrames.push_back(cFrame);
        // All eight sequences show frame 0, so 0 to 7 are valid sequence numbers but look alike.
        // The arrow test therefore has to check the number, not the picture.
        cSource.aSequences.assign(8, {0});
        const std::vector<uint8_t> a = CCellWriter::WriteCell(cSource);
        WriteFile("maps/LOCATER.BAM", std::string(a.begin(), a.end()));
        Relist("maps");
    }
    CVidVnt m_cMode;
};

TEST_F(GameSpriteRenderTest, OverlayCellsAreBoundWhenAnOverlayIsFirstOnAndKeepTheGreaseOfALargeBody) {
    for (const char* szName : {"GREASEC", "GREASEB", "SANCTUC"}) AddSparkCell(szName);
    struct SCase {
        WORD nAnimation;
        const char* szCell;
    };
    // The rows differ only in the animation id, so the id alone decides which puddle cell is
    // expected in slot 4.
    const SCase aCases[] = {{0x7F00, "GreaseC"}, {0xA000, "GreaseB"}, {0xF41B, "GreaseB"}};
    for (const SCase& c : aCases) {
        CWalker* p = Seen({200, 200});
        // Only the id is overwritten. The animation object itself stays the walker's own.
        p->m_pAnimation->m_animationID = c.nAnimation;
        p->UpdateOverlays();
        p->Render(m_pArea, &m_cMode, 0);
        EXPECT_EQ(p->m_overlaysFirst[0].m_pvc, nullptr) << "no overlay on, no cells";
        // The grease chooses its puddle before anything draws; the overlay
        // comes on by the message it posts.
        ITEM_EFFECT e;
        // The struct has no initialiser, so it is zeroed before ClearItemEffect fills it.
        // Otherwise fields left unset there could carry stack contents into the effect.
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 158);
        CGameEffect* pGrease = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        ASSERT_NE(pGrease, nullptr);
        pGrease->ApplyEffect(p);
        delete pGrease;
        // The message posted by the effect is not run here, so the overlay is switched on by hand.
        // The effect has to be applied first, because UpdateOverlays binds the cell that the
        // effect chose.
        p->SetDisplayState(8, 1);
        p->UpdateOverlays();
        ASSERT_NE(p->m_overlaysFirst[4].m_pvc, nullptr) << std::hex << c.nAnimation;
        EXPECT_TRUE(p->m_overlaysFirst[4].m_pvc->GetResRef().IsEqualText(c.szCell))
            << std::hex << c.nAnimation << " "
            << static_cast<LPCSTR>(p->m_overlaysFirst[4].m_pvc->GetResRef().GetResRefString());
        ASSERT_NE(p->m_overlaysFirst[0].m_pvc, nullptr);
        EXPECT_TRUE(p->m_overlaysFirst[0].m_pvc->GetResRef().IsEqualText("SanctuC")) << "the others are bound too";
    }
}

TEST_F(GameSpriteRenderTest, EightMirrorImagesStandFiveBehindAndThreeBeforeTheBody) {
    CWalker* p = Seen({200, 200});
    // Eight images and the body make nine draws. The images stand on a circle of radius 25. A
    // diagonal one is off by 25 * 0.707, about 18, on both axes, which gives 182 and 218 around
    // 200.
    p->m_nMirrorImages = 8;
    p->Render(m_pArea, &m_cMode, 0);
    ASSERT_EQ(m_aDrawn.size(), 9u);
    // Images 2, 4, 6, 0, 1, the body, then 7, 5, 3.
    const POINT aExpected[9] = {{200, 175}, {182, 182}, {218, 182}, {175, 200}, {225, 200},
                                {200, 200}, {182, 218}, {218, 218}, {200, 225}};
    // The order matters as much as the places: y never decreases from one draw to the next, so a
    // figure lower on the screen covers those above it.
    for (size_t i = 0; i < 9; i++) {
        EXPECT_EQ(m_aDrawn[i].pt.x, aExpected[i].x) << i;
        EXPECT_EQ(m_aDrawn[i].pt.y, aExpected[i].y) << i;
        // Five images come before the body, which makes it index 5. It alone lacks flag 0x2 and
        // has alpha 0.
        const BOOL bBody = i == 5;
        EXPECT_EQ((m_aDrawn[i].dwFlags & 0x2) != 0, !bBody) << i;
        EXPECT_EQ(m_aDrawn[i].nAlpha, bBody ? 0 : 96) << i;
    }
    m_aDrawn.clear();
    // A single image is image 0, which stands straight to the left at 200 - 25 = 175 and is drawn
    // before the body.
    p->m_nMirrorImages = 1;
    p->Render(m_pArea, &m_cMode, 0);
    ASSERT_EQ(m_aDrawn.size(), 2u);
    EXPECT_EQ(m_aDrawn[0].pt.x, 175);
}

TEST_F(GameSpriteRenderTest, AMirrorImageOnAWallIsLeftOut) {
    // The wall column stands at square x 20.
    CWalker* p = Seen({20 * 16 + 8 + 25, 120});
    // The body is at x 353, in square 22. Its one image falls at 353 - 25 = 328, the middle of
    // square 20, which spans 320 to 335.
    p->m_nMirrorImages = 1;
    p->Render(m_pArea, &m_cMode, 0);
    ASSERT_EQ(m_aDrawn.size(), 1u);
    // Alpha 0 shows that the draw left is the body, since an image would have 96.
    EXPECT_EQ(m_aDrawn[0].nAlpha, 0);
}

TEST_F(GameSpriteRenderTest, AnInvisiblePartyMemberShimmersAndAnInvisibleEnemyIsNotDrawn) {
    CWalker* p = Seen({200, 200});
    p->m_bInvisible = 1;
    p->m_derivedStats.m_generalState |= 0x10;
    BYTE nLeast = 255;
    BYTE nMost = 0;
    // The alpha depends on the tick, so 80 ticks are sampled to meet both ends of its range. The
    // least starts at 255 and the most at 0, so the first sample replaces both.
    for (int u = 0; u < 80; u++) {
        SetUpdateCount(u);
        m_aDrawn.clear();
        p->Render(m_pArea, &m_cMode, 0);
        ASSERT_EQ(m_aDrawn.size(), 1u);
        nLeast = std::min(nLeast, m_aDrawn[0].nAlpha);
        nMost = std::max(nMost, m_aDrawn[0].nAlpha);
    }
    EXPECT_EQ(nLeast, 102);
    EXPECT_EQ(nMost, 204);
    // The creature stays invisible and in sight, and only m_nEA changes, so the missing draw comes
    // from that value alone.
    p->m_typeAI.m_nEA = 255;
    m_aDrawn.clear();
    p->Render(m_pArea, &m_cMode, 0);
    EXPECT_TRUE(m_aDrawn.empty());
}

TEST_F(GameSpriteRenderTest, WhatIsNotDrawn) {
    struct SCase {
        const char* szWhat;
        std::function<void(CWalker*)> fSet;
        BOOL bDrawn;
    };
    const SCase aCases[] = {
        {"seen", [](CWalker*) {}, TRUE},
        {"unseen", [](CWalker* p) { p->m_nSightingCountdown = 0; }, FALSE},
        {"unseen but dead",
         [](CWalker* p) {
             p->m_nSightingCountdown = 0;
             p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
         },
         TRUE},
        {"absent", [](CWalker* p) { p->m_bActive = FALSE; }, FALSE},
        {"deactivated", [](CWalker* p) { p->SetDeactivated(TRUE); }, FALSE},
        {"shattered",
         [](CWalker* p) {
             p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION) = 0;
         },
         FALSE},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Seen({200, 200});
        c.fSet(p);
        p->Render(m_pArea, &m_cMode, 0);
        EXPECT_EQ(!m_aDrawn.empty(), c.bDrawn) << c.szWhat;
        // The next case places its creature at the same point, so this one has to be gone first.
        p->RemoveFromArea();
    }
    // Nothing on ground never explored, not even a party member.
    CWalker* pMember = Walker();
    JoinParty(pMember);
    pMember->AddToArea(m_pArea, {400, 300}, 0, CGameObject::LIST_FRONT);
    // Cleared after the member has entered, so that any ground its arrival explored is forgotten
    // too.
    m_pArea->m_cVisibility.ClearAreaExplored();
    m_aDrawn.clear();
    pMember->Render(m_pArea, &m_cMode, 0);
    EXPECT_TRUE(m_aDrawn.empty());
}

TEST_F(GameSpriteRenderTest, TheBlurTrailDrawsFourTimesTowardWhereTheCreatureWas) {
    CWalker* p = Seen({200, 200});
    p->m_bBlur = 1;
    // With the last position equal to the present one there is no direction to trail in, and one
    // draw at alpha 180 remains.
    p->m_posLast = {200, 200};
    p->Render(m_pArea, &m_cMode, 0);
    ASSERT_EQ(m_aDrawn.size(), 1u);
    EXPECT_EQ(m_aDrawn[0].nAlpha, 180);
    m_aDrawn.clear();
    // The creature was 8 to the left and 6 below. Each draw moves by half of that, (-4, +3),
    // giving x 200, 196, 192, 188 and y 200, 203, 206, 209. The third lies on the old position and
    // the fourth goes beyond it.
    p->m_posLast = {192, 206};
    p->Render(m_pArea, &m_cMode, 0);
    ASSERT_EQ(m_aDrawn.size(), 4u);
    for (LONG i = 0; i < 4; i++) {
        EXPECT_EQ(m_aDrawn[i].pt.x, 200 - 4 * i);
        EXPECT_EQ(m_aDrawn[i].pt.y, 200 + 3 * i);
    }
}

TEST_F(GameSpriteRenderTest, HitEffectsByKindAndSize) {
    for (const char* sz : {"FIREL", "ELECTRL", "COLDL", "NONE"}) AddSparkCell(sz);
    // A plain hit before any other has none fixed and one at random.
    CWalker* pFresh = Seen({300, 200});
    pFresh->PlayHitEffect(4, 0, 0, 0);
    EXPECT_EQ(pFresh->SparkSlots(), 0);
    EXPECT_EQ(pFresh->m_pHitSparks, nullptr);
    CWalker* p = Seen({200, 200});
    struct SCase {
        BYTE nKind;
        BYTE nSize;
        BOOL bSparks;
        BOOL bRunning;
    };
    // A cold hit has no spark slots (none fixed, one at random).
    // A plain hit keeps the counts of the one before it.
    const SCase aCases[] = {{1, 0, TRUE, TRUE},  {2, 1, TRUE, TRUE},  {4, 0, TRUE, TRUE},  {3, 0, FALSE, TRUE},
                            {4, 0, FALSE, TRUE}, {0, 4, FALSE, TRUE}, {0, 9, FALSE, FALSE}, {5, 0, FALSE, FALSE},
                            {1, 3, FALSE, FALSE}};
    // One creature takes all the hits, so the order of the rows counts: {4, 0} has sparks after
    // {2, 1} but none after {3, 0}.
    for (const SCase& c : aCases) {
        p->PlayHitEffect(c.nKind, c.nSize, 0, 0);
        // The casts to int make the failure text show numbers, since a BYTE would be printed as a
        // character.
        EXPECT_EQ(p->m_pHitSparks != nullptr, c.bSparks) << int(c.nKind) << "/" << int(c.nSize);
        EXPECT_EQ(p->m_nHitEffectCountdown != 0, c.bRunning) << int(c.nKind) << "/" << int(c.nSize);
        // Its step and its drawing run whatever the cells hold.
        for (int i = 0; i < 40; i++) {
            p->UpdateOverlays();
            p->Render(m_pArea, &m_cMode, 0);
        }
        // Forty steps must be enough for an effect to run out and give up its sparks. The next row
        // then starts with nothing running, and its checks see only its own hit.
        EXPECT_EQ(p->m_nHitEffectCountdown, 0);
        EXPECT_EQ(p->m_pHitSparks, nullptr);
    }
}

// An elemental hit that asks for it shows the element bursting at the
// creature: the effect that fires its expansion projectile is sent to the
// creature, and when it runs the projectile is fired at the creature from
// itself.
TEST_F(GameSpriteRenderTest, AnElementalHitFiresItsElementsProjectileAtTheCreature) {
    struct SCase {
        BYTE nKind;
        BYTE bFire;
        int nIndex;
    };
    // An index of -1 means that no message is expected: either the burst was not asked for, or
    // kind 0 has none. The indices do not follow the kinds in order, as kind 2 gives 65 and kind 3
    // gives 64.
    const SCase aCases[] = {{1, 1, 63}, {2, 1, 65}, {3, 1, 64}, {4, 1, 66}, {1, 0, -1}, {0, 1, -1}};
    for (const SCase& c : aCases) {
        CWalker* p = Seen({200, 200});
        // Placing the creature may have queued messages, and the last pass leaves its own behind.
        // They are dropped so that the count below covers this hit alone.
        DropQueuedMessages(m_pApp);
        p->PlayHitEffect(c.nKind, c.nKind == 0 ? 4 : 0, 0, c.bFire);
        const std::vector<CMessage*> aAdded = QueuedMessages(m_pApp, 1);
        if (c.nIndex < 0) {
            EXPECT_TRUE(aAdded.empty()) << int(c.nKind) << "/" << int(c.bFire);
            continue;
        }
        ASSERT_EQ(aAdded.size(), 1u) << int(c.nKind);
        // The cast relies on QueuedMessages having picked out type 1. The effect is reached
        // through its message, so it is checked before RunQueuedMessages runs that message.
        const CGameEffect* pEffect = static_cast<CMessageAddEffect*>(aAdded[0])->m_pEffect;
        EXPECT_EQ(aAdded[0]->m_targetId, p->m_id);
        EXPECT_EQ(pEffect->m_effectId, 233);
        EXPECT_EQ(static_cast<LONG>(pEffect->m_dwFlags), c.nIndex) << int(c.nKind);
        RunQueuedMessages(m_pApp, 1);
        const std::vector<CMessage*> aFired = QueuedMessages(m_pApp, 26);
        ASSERT_EQ(aFired.size(), 1u) << int(c.nKind);
        const CMessageFireProjectile* pFire = static_cast<CMessageFireProjectile*>(aFired[0]);
        // The projectile type is one more than the effect's index, on a base of 4096: for kind 1
        // it is 4096 + 63 + 1 = 4160.
        EXPECT_EQ(pFire->m_nType, 4096 + c.nIndex + 1) << int(c.nKind);
        EXPECT_EQ(pFire->m_sourceId, p->m_id);
        EXPECT_EQ(pFire->m_nProjectileTargetId, p->m_id);
    }
    DropQueuedMessages(m_pApp);
}

TEST_F(GameSpriteRenderTest, ShatteringHidesTheBodyAndThrowsChunks) {
    struct SCase {
        BYTE nKind;
        std::vector<WORD> aIds;
    };
    // A filled list is compared exactly, order included. An empty one stands for a number of
    // chunks that varies, 10 to 25, all with id 0x100.
    const SCase aCases[] = {{2, {0x210, 0x200, 0x200, 0x220, 0x220, 0x240, 0x240}}, {0, {}}, {1, {}}};
    for (const SCase& c : aCases) {
        CWalker* p = Seen({200, 200});
        // The log is static and shared by all creatures, so chunks from an earlier pass would
        // otherwise be counted again.
        CGameChunk::MadeLog().clear();
        p->Shatter(c.nKind);
        const std::vector<WORD>& a = CGameChunk::MadeLog();
        if (!c.aIds.empty()) {
            EXPECT_EQ(a, c.aIds);
        } else {
            EXPECT_GE(a.size(), 10u);
            EXPECT_LE(a.size(), 25u);
            for (WORD n : a) EXPECT_EQ(n, 0x100);
        }
        // The seven ranges that exist, each a code the other players' readers
        // take, so the shattered body's colour list is not refused.
        EXPECT_EQ(p->m_derivedStats.m_cColorRanges.GetCount(), 7);
        // GetNext returns the current element and moves pos on, which is why the loop header has
        // no step of its own.
        for (POSITION pos = p->m_derivedStats.m_cColorRanges.GetHeadPosition(); pos != nullptr;) {
            EXPECT_TRUE(ColorRangeCodeNamesARange(p->m_derivedStats.m_cColorRanges.GetNext(pos)->m_nRange));
        }
        EXPECT_LT(p->m_posZ, 0);
        m_aDrawn.clear();
        p->Render(m_pArea, &m_cMode, 0);
        EXPECT_TRUE(m_aDrawn.empty()) << "no body";
        p->RemoveFromArea();
    }
    CWalker* p = Seen({200, 200});
    CGameChunk::MadeLog().clear();
    // Kind 3 throws nothing. The log was emptied after the loop, so an empty log here speaks for
    // this call alone.
    p->Shatter(3);
    EXPECT_TRUE(CGameChunk::MadeLog().empty());
}

TEST_F(GameSpriteRenderTest, TheLocatorArrowPointsToAPartyMemberOffTheScreen) {
    AddLocatorCell();
    CWalker* p = Walker();
    JoinParty(p);
    p->AddToArea(m_pArea, {300, 200}, 0, CGameObject::LIST_FRONT);
    Game()->m_cOptions.m_nLocatorFeedbackLevel = 4;
    m_pArea->m_cVantorel.m_rViewport = {0, 0, 320, 200};
    struct SMove {
        POINT pt;
        SHORT nSequence;
    };
    // The sequences run counterclockwise from the right in eighths of a turn, with y growing
    // downward: 0 right, 2 up, 4 left, 6 down, 7 down and right. Against a view of 320 by 200,
    // {600, 500} lies past both the right and the bottom edge, hence 7.
    const SMove aMoves[] = {{{600, 100}, 0}, {{100, 500}, 6}, {{600, 500}, 7}, {{-100, 100}, 4}, {{150, -100}, 2}};
    for (const SMove& m : aMoves) {
        p->m_pos = m.pt;
        // Reset before each draw, so that a sequence left by the previous position cannot pass for
        // this one's.
        p->m_nLastLocatorSequence = -1;
        p->RenderAfterObjects(m_pArea, &m_cMode, 0);
        EXPECT_EQ(p->m_nLastLocatorSequence, m.nSequence) << m.pt.x << "," << m.pt.y;
        // The arrow drawn is the game's locator cell, at that sequence.
        const CVidCell& cArrow = Game()->m_cLocator;
        EXPECT_NE(cArrow.GetResCell(), nullptr) << "the locator's cell is in the data";
        EXPECT_TRUE(cArrow.GetResRef().IsEqualText("LOCATER"));
        EXPECT_EQ(cArrow.m_nCurrentSequence, m.nSequence);
    }
    // On the screen no arrow; at level 1 never one.
    p->m_pos = {150, 120};
    p->m_nLastLocatorSequence = -1;
    p->RenderAfterObjects(m_pArea, &m_cMode, 0);
    EXPECT_EQ(p->m_nLastLocatorSequence, -1);
    Game()->m_cOptions.m_nLocatorFeedbackLevel = 1;
    // The same point gave sequence 0 at level 4, so only the level can keep the value at -1 here.
    p->m_pos = {600, 100};
    p->RenderAfterObjects(m_pArea, &m_cMode, 0);
    EXPECT_EQ(p->m_nLastLocatorSequence, -1);
}

}  // namespace
