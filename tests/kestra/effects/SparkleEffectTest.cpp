// The sparkle effect (opcode 41): a burst or a lasting shower of sparkles a
// step from the creature toward the effect's source, or just below it; other
// kinds make none; the effect itself ends at once and changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "QueuedMessages.h"
#include "../projectiles/ProjectileAreaTestSupport.h"
#include "messages/Message.h"
#include "projectiles/Particle.h"

namespace {

// A test builds the effect with Sparkle, applies it to a creature standing in the area, and looks
// for the sparkle object this puts there. The effect stays the test's own and is freed by its
// unique_ptr, while the sparkle belongs to the area and the object array and has to be taken out
// of both.
class SparkleEffectTest : public ProjectileAreaFixture {
protected:
    // The queue is emptied while the fixture's area and objects still exist, before the base class
    // takes them down.
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        ProjectileAreaFixture::TearDown();
    }
    // The colour travels in the amount, the kind in the flags and the length in the duration. No
    // source creature is given, only a source point, because the direction of the step is worked
    // out from that point.
    std::unique_ptr<CGameEffect> Sparkle(const POINT& ptSource, LONG nColour, LONG nKind, DWORD nSeconds) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 41);
        e.effectAmount = nColour;
        e.dwFlags = nKind;
        e.duration = nSeconds;
        std::unique_ptr<CGameEffect> p(CGameEffect::CreateFromItemEffect(&e, ptSource, -1, POINT{-1, -1}));
        return p;
    }
};

// The step is 15 pixels toward the source. For a source 3 right and 4 down the distance is 5, so
// the offset is 15 * 3 / 5 = 9 and 15 * 4 / 5 = 12, which gives (209, 212). With no source, or one
// on the creature's own point, there is no direction and the sparkle stands one pixel below.
TEST_F(SparkleEffectTest, ASparkleStandsAStepTowardTheSourceOrJustBelowAndOnlyTwoKindsMakeOne) {
    CWalker* pOn = Placed(POINT{200, 200});
    Game()->m_worldTime.m_gameTime = 1000;
    struct SCase {
        const char* szWhat;
        POINT ptSource;
        LONG nKind;
        // For a kind that makes nothing, the remaining two fields are fillers and are not read.
        bool bMade;
        POINT ptAt;
        WORD wType;
    } aCases[] = {
        {"a burst without a source", {-1, -1}, 1, true, {200, 201}, CGameSparkle::TYPE_EXPLOSION},
        {"a burst from 30 to the right", {230, 200}, 1, true, {215, 200}, CGameSparkle::TYPE_EXPLOSION},
        {"a shower from the creature's own point", {200, 200}, 3, true, {200, 201}, CGameSparkle::TYPE_REPEAT},
        {"a shower from 30 above", {200, 170}, 3, true, {200, 185}, CGameSparkle::TYPE_REPEAT},
        // A step of whole pixels: d is the integer root of 2, so (15, 15).
        {"a burst from one down and right", {201, 201}, 1, true, {215, 215}, CGameSparkle::TYPE_EXPLOSION},
        {"a burst from 3 right and 4 down", {203, 204}, 1, true, {209, 212}, CGameSparkle::TYPE_EXPLOSION},
        {"kind 2", {230, 200}, 2, false, {0, 0}, 0},
        {"kind 0", {230, 200}, 0, false, {0, 0}, 0},
        {"kind 1 in the high word only", {230, 200}, 0x10000, false, {0, 0}, 0},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CGameEffect> p = Sparkle(c.ptSource, 3, c.nKind, 4);
        // The effect runs from now: its end tick is 4 seconds on.
        p->m_duration = 1000 + 4 * 15;
        // Kept so that the effect can be shown to leave the creature's hit points as they were.
        const SHORT nHitPoints = pOn->GetBaseHitPoints();
        EXPECT_TRUE(p->ApplyEffect(pOn)) << c.szWhat;
        EXPECT_TRUE(p->m_done) << c.szWhat;
        EXPECT_EQ(pOn->GetBaseHitPoints(), nHitPoints) << c.szWhat;
        // The new sparkle must be in the area's sorted lists before the search below can be relied
        // on to find it.
        m_pArea->UpdateSortedLists();
        std::vector<CGameSparkle*> a = InArea<CGameSparkle>();
        ASSERT_EQ(a.size(), c.bMade ? 1u : 0u) << c.szWhat;
        if (!c.bMade) continue;
        CGameSparkle* s = a[0];
        EXPECT_EQ(s->m_pos.x, c.ptAt.x) << c.szWhat;
        EXPECT_EQ(s->m_pos.y, c.ptAt.y) << c.szWhat;
        // The wanted bits are picked out before comparing, so other bits in the type do not
        // matter.
        EXPECT_EQ(s->m_wType & c.wType, c.wType) << c.szWhat;
        // The expected shade is taken from a throwaway sparkle of the same colour 3, so the test
        // needs no colour table of its own.
        EXPECT_EQ(s->m_aColours[0], CGameSparkle(3, CGameSparkle::TYPE_PUFF, 0).m_aColours[0]) << c.szWhat;
        if (c.wType == CGameSparkle::TYPE_EXPLOSION) {
            EXPECT_EQ(s->m_ptExplosion.x, c.ptSource.x) << c.szWhat;
            EXPECT_EQ(s->m_ptExplosion.y, c.ptSource.y) << c.szWhat;
            // The count of a burst is fixed at 25 and does not follow the duration. A shower
            // instead gets the ticks left: 1060 - 1000 = 60.
            EXPECT_EQ(s->m_nRepeatCount, 25) << c.szWhat;
        } else {
            // The shower lasts what the effect had left.
            EXPECT_EQ(s->m_nRepeatCount, 60) << c.szWhat;
        }
        // Takes the sparkle away so that the next row counts only its own. It is locked, taken
        // from the area and unlocked, then its array entry is deleted, and last the object itself
        // is freed. Freeing it earlier would leave the area or the array with a dangling pointer.
        const LONG nId = s->GetId();
        CGameObject* pObject = nullptr;
        ASSERT_EQ(Objects().GetDenyWaiting(nId, T, &pObject), CGameObjectArray::SUCCESS);
        pObject->RemoveFromArea();
        Objects().ReleaseDeny(nId, T);
        ASSERT_EQ(Objects().DeleteWaiting(nId, T, nullptr), CGameObjectArray::SUCCESS);
        delete pObject;
        m_pArea->UpdateSortedLists();
    }
}

}  // namespace
