// Raising the dead at the reviver's side, across areas.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "QueuedMessages.h"
#include "areas/AreasTestSupport.h"
#include "effects/GameEffect.h"
#include "messages/Message.h"
#include "rules/DerivedStats.h"

namespace {

// Applies the raise effect to a dead creature in one area while its reviver stands in another, and
// checks where and how it gets up. Kill() makes the creature dead by writing its state directly,
// and Raise() applies the effect with the reviver as its source.
class RaiseEffectTest : public AreaTest {
protected:
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        AreaTest::TearDown();
    }
    // A dead human fighter.
    static void Kill(CGameSprite* p) {
        p->m_typeAI.m_nGender = 1;
        p->m_typeAI.m_nRace = 1;
        p->m_typeAI.m_nClass = 2;
        const DWORD nDead = CDERIVEDSTATS_STATE_DEAD;
        // Death is written to the base statistics and to both derived sets, so whichever of them
        // is read, the creature counts as dead.
        memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nDead, 4);
        p->m_derivedStats.m_generalState = nDead;
        p->m_lastDerivedStats.m_generalState = nDead;
        p->SetBaseHitPoints(0);
    }
    static BOOL Raise(CGameSprite* p, LONG nReviver) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 32);
        // The effect is applied by hand and not added to a list, so the pointer here owns it and
        // frees it on return.
        std::unique_ptr<CGameEffect> pRaise(
            CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nReviver, POINT{-1, -1}));
        return pRaise->ApplyEffect(p);
    }
};

TEST_F(RaiseEffectTest, AMemberElsewhereRisesBesideItsReviverFacingIt) {
    AddBitmap("RAISEASR", SearchRows(Room(12, 12)));
    AddBitmap("RAISEBSR", SearchRows(Room(12, 12)));
    CGameArea* pHere = LoadArea("RAISEA");
    CGameArea* pThere = LoadArea("RAISEB");
    ASSERT_NE(pHere, nullptr);
    ASSERT_NE(pThere, nullptr);

    CFakeCreature* pReviver = new CFakeCreature(Objects());
    pReviver->Enter(pThere, Centre(5, 5), FALSE);
    CFakeCreature* pMember = new CFakeCreature(Objects());
    pMember->Enter(pHere, Centre(2, 2), FALSE);
    // The dead creature is entered as the party's only member; the reviver is not in the party.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->GetId();
    Game()->m_nCharacters = 1;
    Kill(pMember);

    EXPECT_TRUE(Raise(pMember, pReviver->GetId()));
    EXPECT_EQ(pMember->m_pArea, pThere);
    // Near the reviver means at most three cells away, a cell being 16 wide and 12 high: 48 across
    // and 36 down.
    EXPECT_LE(std::abs(pMember->m_pos.x - pReviver->m_pos.x), 3 * 16);
    EXPECT_LE(std::abs(pMember->m_pos.y - pReviver->m_pos.y), 3 * 12);
    // Packs both coordinates into one number to show that the two do not share a spot. The heights
    // differ by at most 36, as checked above, so the numbers are equal only if both coordinates
    // are.
    EXPECT_NE(pMember->m_pos.x * 1000 + pMember->m_pos.y, pReviver->m_pos.x * 1000 + pReviver->m_pos.y);
    EXPECT_EQ(pMember->m_nDirection, pMember->GetDirection(pReviver->m_pos));
    // Raised with a single hit point, and the dead bit must be gone from the derived state too.
    EXPECT_EQ(pMember->GetBaseHitPoints(), 1);
    EXPECT_EQ(pMember->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD, 0u);
    // The party lives in the game, so the member's id is taken out again before the fixture is
    // torn down.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = -1;
    Game()->m_nCharacters = 0;
}

}  // namespace
