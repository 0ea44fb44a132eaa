// Where a group's members stand in a formation: the layouts, the turn, and
// the formation that keeps the members where they are.
#include <gtest/gtest.h>

#include <cstdlib>

#include "creatures/GameSprite.h"
#include "game/GameGroup.h"
#include "objects/ObjectsTestSupport.h"

namespace {

class FormationTest : public GameTest {
protected:
    LONG Member(const POINT& pt) {
        CGameSprite* p = new CGameSprite();
        Objects().Add(&p->m_id, p);
        p->m_pos = pt;
        m_cGroup.Add(p->GetId());
        return p->GetId();
    }
    CGameGroup m_cGroup;
};

// The turn truncates toward zero after a double-precision rotation with a
// rounded pi, so a point can land one thousandth short.
void ExpectNear(const POINT& a, const POINT& b, const char* szWhy) {
    EXPECT_LE(std::labs(a.x - b.x), 1) << szWhy << ": x " << a.x << " against " << b.x;
    EXPECT_LE(std::labs(a.y - b.y), 1) << szWhy << ": y " << a.y << " against " << b.y;
}

TEST_F(FormationTest, LayoutsAreTurnedAndScaledToThousandths) {
    const struct {
        SHORT nFormation;
        SHORT nAngle;
        int nEntry;
        POINT ptExpected;
        const char* szWhy;
    } aCases[] = {
        {1, 0, 1, {4000, 0}, "formation 1, second member, no turn"},
        {0, 0, 3, {0, 4000}, "formations 0 and 1 share a layout"},
        {2, 0, 2, {-3000, -2000}, "formation 2, third member"},
        {4, 0, 5, {-4000, 4000}, "formation 4, sixth member"},
        {1, 90, 1, {0, 4000}, "a quarter turn takes +x to +y"},
        {1, 180, 1, {-4000, 0}, "a half turn"},
        {11, 270, 1, {3000, 0}, "three quarters take +y to +x"},
        {13, 0, 1, {0, 0}, "a number without a layout"},
        {-1, 0, 1, {0, 0}, "a negative number"},
    };
    for (const auto& c : aCases) {
        const std::vector<POINT> a = m_cGroup.GetFormationOffsets(c.nFormation, c.nAngle, TRUE);
        ASSERT_EQ(a.size(), 6u) << c.szWhy;
        ExpectNear(a[c.nEntry], c.ptExpected, c.szWhy);
    }
}

TEST_F(FormationTest, EntriesFollowTheGroupSize) {
    EXPECT_EQ(m_cGroup.GetFormationOffsets(2, 0, FALSE).size(), 1u) << "an empty group still gets one entry";
    for (int i = 0; i < 14; i++) Member({100 + i * 16, 100});
    const std::vector<POINT> a = m_cGroup.GetFormationOffsets(2, 0, TRUE);
    ASSERT_EQ(a.size(), 14u);
    ExpectNear(a[11], {0, 9000}, "the twelfth member from the layout");
    ExpectNear(m_cGroup.GetFormationOffsets(4, 0, TRUE)[11], {-1000, 12000}, "formation 4's twelfth place");
    // Past the layout's twelve points a member keeps its place from the
    // leader, in squares.
    ExpectNear(a[12], {12000, 0}, "the thirteenth member where it stands");
    ExpectNear(a[13], {13000, 0}, "the fourteenth member where it stands");
}

TEST_F(FormationTest, FormationTwelveKeepsThePlacesRelativeToTheLeader) {
    EXPECT_EQ(m_cGroup.GetFormationOffsets(12, 0, TRUE)[1].x, 0) << "an empty group has nobody to measure";
    Member({160, 120});
    Member({200, 90});
    Member({130, 150});
    const std::vector<POINT> a = m_cGroup.GetFormationOffsets(12, 0, TRUE);
    ASSERT_EQ(a.size(), 6u);
    ExpectNear(a[0], {0, 0}, "the leader");
    ExpectNear(a[1], {2000, -2000}, "40 and -30 pixels are 2 and -2 squares, truncated toward zero");
    ExpectNear(a[2], {-1000, 2000}, "-30 and 30 pixels");
    ExpectNear(a[3], {0, 0}, "no fourth member");
    // Members far apart keep their places: the radius is reckoned wide.
    Member({160 + 50 * 16, 120 + 50 * 12});
    ExpectNear(m_cGroup.GetFormationOffsets(12, 0, TRUE)[3], {50000, 50000}, "50 squares across and down");
    ExpectNear(m_cGroup.GetFormationOffsets(12, 90, TRUE)[3], {-50000, 50000}, "and turned");
}

TEST_F(FormationTest, AMemberThatIsGoneKeepsTheOrigin) {
    Member({160, 120});
    const LONG nGone = Member({320, 120});
    CGameObject* p = nullptr;
    ASSERT_EQ(Objects().Delete(nGone, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
    delete p;
    const std::vector<POINT> a = m_cGroup.GetFormationOffsets(12, 0, TRUE);
    ExpectNear(a[1], {0, 0}, "a member the registry no longer holds");
}

}  // namespace

namespace {

// Facings grow from +y towards -x; vertical distances count 4/3.
TEST(SpriteDirectionTest, TheFacingTowardsAPointFollowsTheSixteenDirections) {
    CGameSprite cSprite;
    cSprite.m_pos = {100, 100};
    cSprite.m_nDirection = 5;
    cSprite.m_nDirectionWanted = 5;
    const struct {
        POINT pt;
        SHORT nFacing;
    } aCases[] = {
        {{100, 160}, 0}, {{40, 100}, 4}, {{100, 40}, 8}, {{160, 100}, 12}, {{40, 145}, 2},  // 45 pixels down count 60
        {{100, 100}, 5},  // its own place keeps the facing it turns to
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(cSprite.GetDirection(c.pt), c.nFacing) << c.pt.x << "," << c.pt.y;
    }
    cSprite.SetDirectionNow(-1);
    EXPECT_EQ(cSprite.m_nDirection, 15);
}

}  // namespace
