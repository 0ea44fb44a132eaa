// Stone to flesh, detecting alignments and improved invisibility's test for
// nearby enemies.
#include <gtest/gtest.h>

#include <cstring>

#include "EffectPassSupport.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

namespace {

// The statue's bit. The cure has to clear it in two places, the stored state word and the derived
// one, and the test sets and reads both.
constexpr DWORD STATE_STONE = 0x80;

// The sense tests set a creature's stored record and derived stats by hand, apply one effect
// directly, and compare the stats, the timed effects and the posted messages. Messages from the
// preparation are dropped just before the application, so what is found afterwards comes from the
// effect under test.
class SenseEffectsTest : public EffectPassTest {
protected:
    // BaseStat gives a reference to one byte of the creature's record, so the four bytes of the
    // state are copied out with memcpy instead of being read through a cast pointer.
    DWORD BaseState(CGameSprite* p) {
        DWORD n;
        memcpy(&n, &p->BaseStat(CGAMESPRITE_BASESTATS_STATE), sizeof(n));
        return n;
    }
    void SetBaseState(CGameSprite* p, DWORD n) { memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_STATE), &n, sizeof(n)); }
    void SetFileFlags(CGameSprite* p, DWORD n) { memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS), &n, sizeof(n)); }
    // The opcodes of the effects a message carries, in queue order.
    std::vector<DWORD> PostedOpcodes() {
        std::vector<DWORD> a;
        // Posted(1) yields the add-effect messages, which is what makes the cast valid. Only the
        // opcodes are copied, so the result outlives the queue.
        for (CMessage* p : Posted(1)) a.push_back(static_cast<CMessageAddEffect*>(p)->m_pEffect->m_effectId);
        return a;
    }
};

// The rows separate what each result depends on. The joined dialog follows file flag 0x800, the
// viewer message follows party membership, and both need a statue: the first row has the flag and
// the membership but is flesh, and gets neither.
TEST_F(SenseEffectsTest, StoneToFleshTurnsOnlyAStatueBack) {
    struct SCase {
        bool bStone;
        DWORD nFileFlags;
        bool bMember;
        bool bJoinedDialog;
        bool bViewer;
    };
    const SCase aCases[] = {
        {false, 0x800, true, false, false},
        {true, 0, false, false, false},
        {true, 0x800, false, true, false},
        {true, 0x800, true, true, true},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Creature();
        // With no hit points at the start, a cured statue shows 1 and a creature of flesh still
        // shows 0.
        p->SetBaseHitPoints(0);
        SetFileFlags(p, c.nFileFlags);
        if (c.bStone) {
            // Bit 0x1 is set beside the stone bit as a witness: 0x81 must become 0x01, so a cure
            // that cleared the whole word would fail.
            SetBaseState(p, STATE_STONE | 0x1);
            // The cure is applied without an evaluation that would carry the stored state over, so
            // the derived word is filled in by hand.
            p->m_derivedStats.m_generalState = STATE_STONE | 0x1;
        }
        if (c.bMember) {
            Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = p->GetId();
            Game().m_nCharacters = 1;
        }
        // The icon effect is the one the cure has to take away along with the state. Giving it may
        // post messages, so the queue is emptied after it.
        Give(Timed(142, 0, 71, 30), p);
        DropMessages();
        // Cleared so that finding it set later shows the cure did it.
        p->m_bAnimating = FALSE;
        CGameEffect* pCure = ApplyOnce(Timed(43, 0, 0, 0, 1), p);
        EXPECT_TRUE(pCure->m_done);
        delete pCure;
        EXPECT_EQ(BaseState(p) & STATE_STONE, 0u);
        EXPECT_EQ(p->m_derivedStats.m_generalState & STATE_STONE, 0u);
        EXPECT_EQ(p->GetBaseHitPoints(), c.bStone ? 1 : 0) << "a creature of flesh keeps its hit points";
        EXPECT_EQ(p->m_bAnimating != 0, c.bStone) << "a statue raised comes down to the ground";
        EXPECT_EQ(PostedOpcodes(), c.bStone ? std::vector<DWORD>{32} : std::vector<DWORD>{}) << "raised";
        EXPECT_EQ(Count(p->m_timedEffects, 142), c.bStone ? 0 : 1) << "the statue's icon";
        EXPECT_EQ(p->m_dialog.IsEqualText("MULTIJ") != 0, c.bJoinedDialog) << c.nFileFlags;
        EXPECT_EQ(Posted(66).size(), c.bViewer ? 1u : 0u) << "a viewer of its area again";
        EXPECT_EQ(BaseState(p) & 0x1, c.bStone ? 0x1u : 0u) << "other states stay";
        // The game object is shared by the rows, so a member of one row must not still be in the
        // party for the next.
        Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = -1;
        Game().m_nCharacters = 0;
    }
}

// Parameter 2 picks a row and the low digit of the alignment has to match it: 3 for row 0, 2 for
// row 1 and 1 for row 2. The high digit counts too, as 0x01 and 0x41 end in 1 and still do not
// glow in row 2. A parameter of 3, -1 or 0x7FFFFFFF has no row and finds nothing.
TEST_F(SenseEffectsTest, DetectAlignmentGlowsOnTheAlignmentsOfItsRow) {
    struct SCase {
        LONG nParam2;
        BYTE nAlign;
        LONG nColor;  // 0: no glow
    };
    const SCase aCases[] = {
        {0, 0x13, 0xFF00},
        {0, 0x33, 0xFF00},
        {0, 0x22, 0},
        {1, 0x12, static_cast<LONG>(0xFF800000u)},
        {1, 0x13, 0},
        {2, 0x21, 0xFF0000},
        {2, 0x01, 0},
        {2, 0x41, 0},
        {3, 0x11, 0},
        {-1, 0x13, 0},
        {0x7FFFFFFF, 0x13, 0},
    };
    SetFeedback(8);
    for (const SCase& c : aCases) {
        // The glow is kept as it is given: it fades on the animation.
        CGameSprite* p = new CGivenCreature();
        ASSERT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_typeAI.m_nEA = 128;
        p->m_typeAI.m_nAlign = c.nAlign;
        Settle(p);
        // Settling the creature may post messages of its own, which would spoil the count of text
        // messages below.
        DropMessages();
        CGameEffect* pDetect = ApplyOnce(Timed(115, 0, c.nParam2, 0, 1), p);
        EXPECT_TRUE(pDetect->m_done);
        delete pDetect;
        // Stays 0 when no glow effect is found, which is how the table writes "no glow", so one
        // comparison covers both outcomes.
        LONG nGlow = 0;
        for (POSITION pos = p->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* pEffect = p->m_timedEffects.GetNext(pos);
            if (pEffect->m_effectId == 50) {
                nGlow = pEffect->m_effectAmount;
                // 0x1E0000 is 30 in the high word and 0 in the low word. The low word is the
                // colour range and the high word the length of the fade.
                EXPECT_EQ(pEffect->m_dwFlags, 0x1E0000);
            }
        }
        EXPECT_EQ(nGlow, c.nColor) << c.nParam2 << " on " << static_cast<int>(c.nAlign);
        EXPECT_EQ(Posted(17).size(), c.nColor != 0 ? 1u : 0u) << "the text";
    }
}

// Improved invisibility in an area with others about.
class ImprovedInvisibilityTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        // 80 by 80 cells make 1280 by 960 pixels, which leaves room for the enemy that one test
        // places 600 pixels away at x = 900.
        AddBitmap("HIDESR", SearchRows(Room(80, 80)));
        m_pArea = LoadArea("HIDE");
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_worldTime.m_gameTime = 1000;
    }
    // Placed creatures are taken out without a check, so a test must not remove one itself.
    void TearDown() override {
        for (CGameSprite* p : m_apPlaced) p->RemoveFromArea();
        AreaFileTest::TearDown();
    }
    CGameSprite* Placed(BYTE nEA, POINT pt) {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_bGlobal = TRUE;
        p->m_typeAI.m_nEA = nEA;
        // The live and the starting type are copies, so they are set again once the allegiance has
        // changed; otherwise they would still hold the old side.
        p->m_liveType = p->m_startType = p->m_typeAI;
        p->EnterAreaAt(m_pArea, pt, 0);
        // The search for nearby enemies goes through the area's sorted lists. Without this update
        // a creature that has just entered might not be found.
        m_pArea->UpdateSortedLists();
        m_apPlaced.push_back(p);
        return p;
    }
    // Applies invisibility once in the given mode and returns just its two bits: 0x10 for being
    // hidden outright and 0x400000 for the improved kind. The derived state is cleared first, so
    // nothing is left from an earlier call, and the effect is deleted without ever joining the
    // creature's lists.
    DWORD StateAfter(CGameSprite* p, LONG nMode) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 20);
        e.dwFlags = nMode;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        p->m_derivedStats.m_generalState = 0;
        pEffect->ApplyEffect(p);
        delete pEffect;
        return p->m_derivedStats.m_generalState & 0x400010;
    }
    CGameArea* m_pArea = nullptr;
    std::vector<CGameSprite*> m_apPlaced;
};

// Showing the area explores all of the creature's area, and ends.
TEST_F(ImprovedInvisibilityTest, ShowingTheAreaExploresItAll) {
    CGameSprite* p = Placed(2, {300, 300});
    // Entering the area may have explored part of it. Clearing that first, and asserting that it
    // is clear, keeps the test from passing on ground that was already seen.
    m_pArea->m_cVisibility.ClearAreaExplored();
    ASSERT_FALSE(m_pArea->m_cVisibility.IsExplored({600, 500}));
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 117);
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    pEffect->ApplyEffect(p);
    EXPECT_TRUE(pEffect->m_done);
    delete pEffect;
    EXPECT_TRUE(m_pArea->m_cVisibility.IsExplored({600, 500}));
    // The second point lies in the opposite corner, far from both the creature and the first
    // point, to show that more than one neighbourhood was explored.
    EXPECT_TRUE(m_pArea->m_cVisibility.IsExplored({20, 20}));
}

// Creatures are added step by step and the same one is asked again after each. The enemy at x =
// 900 is 600 away and changes nothing, while the one at x = 500 is 200 away and costs the outright
// bit. The order matters, since a near enemy placed earlier would decide all the later answers.
TEST_F(ImprovedInvisibilityTest, ItHidesOutrightOnlyWithNoEnemyNear) {
    CGameSprite* pHidden = Placed(2, {300, 300});
    // This creature is in the object array but in no area, so there are no lists to search for
    // enemies. It gets the improved bit alone.
    CGameSprite* pOutside = new CGameSprite();
    ASSERT_EQ(Objects().Add(&pOutside->m_id, pOutside), CGameObjectArray::SUCCESS);
    EXPECT_EQ(StateAfter(pOutside, 1), 0x400000u) << "in no area's lists";
    EXPECT_EQ(StateAfter(pHidden, 1), 0x400010u) << "nobody about";
    Placed(3, {340, 300});
    Placed(128, {360, 300});
    EXPECT_EQ(StateAfter(pHidden, 1), 0x400010u) << "friends and neutrals do not count";
    CGameSprite* pFar = Placed(255, {300 + 600, 300});
    EXPECT_EQ(StateAfter(pHidden, 1), 0x400010u) << "an enemy beyond 400";
    CGameSprite* pNear = Placed(255, {300 + 200, 300});
    EXPECT_EQ(StateAfter(pHidden, 1), 0x400000u) << "an enemy within 400";
    // Enmity is judged from each creature's own side: to the hostile one, the party's creature is
    // the enemy within range.
    EXPECT_EQ(StateAfter(pNear, 1), 0x400000u) << "the other way about";
    // Mode 0 is ordinary invisibility, which asks about nobody. It gives 0x10 although an enemy
    // stands within 400.
    EXPECT_EQ(StateAfter(pHidden, 0), 0x10u);
    (void)pFar;
}

}  // namespace
