// The animation base: its answers before a class changes them, the random-base
// tables, the footstep and letter rules for sound names, and the holder.
#include <cstring>
#include <set>

#include "AnimationTestSupport.h"

namespace {

// Tests the base class by creating it directly, without Make, so the answers are those a derived
// class inherits until it overrides them. The fixture adds nothing of its own; it is needed for
// the test resources behind the random-base bitmaps and for seeded random numbers. The last test
// hands base objects to the holder.
class GameAnimationTypeTest : public AnimationTest {};

TEST_F(GameAnimationTypeTest, AFreshObjectGivesTheDefaults) {
    CGameAnimationType c;
    EXPECT_EQ(c.GetMoveScale(), 0);
    EXPECT_EQ(c.GetMoveScaleDefault(), 0);
    EXPECT_EQ(c.GetColorBlood(), 47);
    EXPECT_EQ(c.GetColorChunks(), 0);
    EXPECT_EQ(c.GetFootstepInterval(), -1);
    EXPECT_STREQ(c.GetFallSound(), "FAL_02B");
    EXPECT_EQ(c.GetPersonalSpace(), 3);
    const RECT& r = c.GetSelectionRect();
    EXPECT_EQ(r.left, -16);
    EXPECT_EQ(r.top, -12);
    EXPECT_EQ(r.right, 16);
    EXPECT_EQ(r.bottom, 12);
    RECT rBound;
    POINT ptCenter;
    c.GetBoundingRect(rBound, ptCenter, 0);
    EXPECT_EQ(rBound.right, 512);
    EXPECT_EQ(rBound.bottom, 512);
    EXPECT_EQ(ptCenter.x, 256);
    EXPECT_EQ(ptCenter.y, 256);
    EXPECT_EQ(c.GetCurrentFrame(), -1);
    EXPECT_EQ(c.GetMovementType(), 0);
    EXPECT_TRUE(c.IsShown());
    EXPECT_TRUE(c.GetArmorSound().IsEmpty());
    EXPECT_TRUE(c.GetWalkSound().IsEmpty());
    // The base gives a value that is an empty name. An optional without a value is a different
    // answer, used where a terrain has no footstep.
    ASSERT_TRUE(c.GetFootstepSound(1).has_value());
    EXPECT_TRUE(c.GetFootstepSound(1)->IsEmpty());
    EXPECT_EQ(c.GetPalette(0), nullptr);
    // The base passes a sequence number straight back, even a negative one; falling back to Ready
    // is left to the derived classes.
    for (SHORT n : {0, 7, 10, 16, -3}) EXPECT_EQ(c.SetSequence(n), n);
    c.SetMoveScale(9);
    // Goes back to the default scale, 0 here, and drops the 9 just set.
    c.ResetMoveScale();
    EXPECT_EQ(c.GetMoveScale(), 0);
}

TEST_F(GameAnimationTypeTest, TheRandomBaseTablesAreReadOnlyInsideTheirBounds) {
    // Table 1: 101 by 11, pixel (x, y) of index x % 16.
    nlohmann::json j = {{"width", 101}, {"height", 11}, {"bits", 8}, {"background", 0}};
    j["shapes"] = nlohmann::json::array();
    for (int x = 0; x < 101; x++) {
        // One-pixel columns whose colour is x % 16, so the value read tells which column was hit:
        // 37 gives 5 and 100 gives 4.
        j["shapes"].push_back({{"shape", "rect"}, {"x", x}, {"y", 0}, {"width", 1}, {"height", 11}, {"color", x % 16}});
    }
    AddBitmap("RNDBASE1", j);
    CGameAnimationType c;
    struct SCase {
        BYTE nTable, nRow, nColumn, nWant;
    } aCases[] = {{1, 0, 0, 0},  {1, 10, 37, 5},  {1, 3, 100, 4},  {6, 0, 0, 0},   {0, 0, 5, 0},
                  {1, 11, 0, 0}, {1, 0, 101, 15}, {1, 0, 255, 15}, {2, 0, 101, 15}};
    // Column 101 would hold 5 if the pattern went on, so the expected 15 is an answer of its own
    // for columns past the end. Table 2 gives it too, although no bitmap was added for it. Tables
    // 0 and 6 answer 0.
    for (const SCase& k : aCases) {
        // The values are bytes, which a stream prints as characters, hence the int casts in the
        // message.
        EXPECT_EQ(c.LookupRandomBase(k.nTable, k.nRow, k.nColumn), k.nWant)
            << int(k.nTable) << " " << int(k.nRow) << " " << int(k.nColumn);
    }
    // Past the columns the answer comes without a read.
    EXPECT_EQ(c.m_randomBase[0].m_resBitmap.GetRes()->GetDemands(), 0);
}

TEST_F(GameAnimationTypeTest, DirectionOffsetsGoByPairsOfFacings) {
    CGameAnimationType c;
    const SHORT a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    c.SetDirectionOffsets(a);
    EXPECT_EQ(c.GetDirectionOffset(4).x, 5);
    EXPECT_EQ(c.GetDirectionOffset(5).x, 5);
    // Facings 4 and 5 share a pair: x comes from a[4] = 5 and y from a[5] = 6.
    EXPECT_EQ(c.GetDirectionOffset(5).y, 6);
    EXPECT_EQ(c.GetDirectionOffset(15).y, 16);
    // A facing from outside 0..15 stays inside the table.
    EXPECT_EQ(c.GetDirectionOffset(17).x, 1);
    EXPECT_EQ(c.GetDirectionOffset(-1).y, 16);
}

TEST_F(GameAnimationTypeTest, TerrainFootstepsNeverRepeatTheLastName) {
    CGameAnimationType c;
    struct SCase {
        SHORT nTerrain;
        const char* szPrefix;
    } aCases[] = {{1, "FS_Dirt"}, {2, "FS_WdSn"}, {3, "FS_WOOD"},  {9, "FS_WOOD"},
                  {4, "FS_Tomb"}, {7, "FS_Ston"}, {11, "FS_Snow"}, {15, "FS_Gras"}};
    for (const SCase& k : aCases) {
        // Emptied for each terrain, so the first name has nothing to differ from; from then on
        // each name is compared with the one before it.
        CString sLast;
        for (int i = 0; i < 20; i++) {
            std::optional<CString> s = c.TerrainFootstepSound(k.nTerrain);
            ASSERT_TRUE(s.has_value());
            ASSERT_EQ(s->GetLength(), 8);
            EXPECT_EQ(s->Left(7), CString(k.szPrefix));
            EXPECT_GE(s->GetAt(7), '1');
            EXPECT_LE(s->GetAt(7), '6');
            EXPECT_NE(*s, sLast);
            sLast = *s;
        }
    }
    // Terrains without a footstep, and numbers outside the known ones, give no value rather than
    // an empty name.
    for (SHORT n : {0, 5, 6, 8, 10, 12, 13, 14, 16, -1}) EXPECT_FALSE(c.TerrainFootstepSound(n).has_value()) << n;
    // A repeated 6 wraps to 1.
    strcpy(c.m_lastFootstepSound, "FS_DIRT6");
    // A draw of 5 out of 6 means digit 6, which repeats the stored name, so the digit moves on and
    // wraps to 1.
    WinSrand(SeedGiving(5, 6));
    EXPECT_EQ(*c.TerrainFootstepSound(1), CString("FS_Dirt1"));
    EXPECT_STREQ(c.m_lastFootstepSound, "FS_Dirt1");
}

TEST_F(GameAnimationTypeTest, TheLastLetterVariantHasNoLetter) {
    std::set<std::string> aSeen;
    // Two hundred draws over five variants make a missing one very unlikely. Comparing the whole
    // set also catches a name outside the five, such as one that kept the trailing blank of the
    // argument.
    for (int i = 0; i < 200; i++)
        aSeen.insert(static_cast<LPCSTR>(CGameAnimationType::LetterVariantSound("WAL_15 ", 5)));
    EXPECT_EQ(aSeen, (std::set<std::string>{"WAL_15a", "WAL_15b", "WAL_15c", "WAL_15d", "WAL_15"}));
    // With one variant the last is also the first, so no letter ever appears.
    for (int i = 0; i < 10; i++) EXPECT_EQ(CGameAnimationType::LetterVariantSound("WAL_31 ", 1), CString("WAL_31"));
}

TEST_F(GameAnimationTypeTest, TheHolderRecordsTheSequenceAndOwnsOneObject) {
    CGameAnimation cHolder;
    EXPECT_EQ(cHolder.GetAnimationId(), 0);
    // Passed to the holder, which owns it from then on; the test does not delete it.
    CGameAnimationType* p = new CGameAnimationType();
    p->m_animationID = 0x7200;
    cHolder.SetAnimationType(p);
    EXPECT_EQ(cHolder.GetAnimationId(), 0x7200);
    EXPECT_EQ(cHolder.SetSequence(12), 12);
    EXPECT_EQ(cHolder.m_nRequestedSequence, 12);
    // Setting the same object again must not free it, or the holder would be left with a dangling
    // pointer.
    cHolder.SetAnimationType(p);
    EXPECT_EQ(cHolder.m_animation, p);
    // Replaces the first object, so p must not be used after this line.
    cHolder.SetAnimationType(new CGameAnimationType());
    EXPECT_NE(cHolder.m_animation, nullptr);
}

}  // namespace
