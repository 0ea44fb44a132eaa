// The party's reputation, experience, gold and the feedback lines they give.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <utility>

#include "GameStateTestSupport.h"
#include "effects/GameEffect.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"

namespace {

// Checks how the party's reputation, experience, gold and feedback calls change the game state and
// which messages they post. Each test sets fields of the shared game object, makes a call, then
// reads the result from those fields and from the queue of posted messages. Reading the queue does
// not empty it, so DropMessages has to come between cases or the lines and effects of one call
// would be counted with the next. The texts set up here give the feedback lines known wording to
// compare with.
class RewardsTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        Text(17574, "Experience gained");
        Text(17575, "Experience lost");
        Text(19686, "Reputation raised");
        Text(19687, "Reputation lowered");
        Text(10689, "Travelled");
    }
    // The lines posted (C/16), and the amounts of the effects posted for
    // the members (C/1), in order.
    std::vector<std::string> Lines() {
        std::vector<std::string> a;
        for (CMessage* p : Posted()) {
            if (auto* pText = dynamic_cast<CMessageDisplayText*>(p)) a.push_back(static_cast<const char*>(pText->m_sText));
        }
        return a;
    }
    // Effects with other opcodes are passed over, but an amount of 0 is kept, so the result has
    // one entry for each matching effect and its size shows how many were sent.
    std::vector<LONG> EffectAmounts(WORD nOpcode) {
        std::vector<LONG> a;
        for (CMessage* p : Posted()) {
            auto* pEffect = dynamic_cast<CMessageAddEffect*>(p);
            if (pEffect != nullptr && pEffect->m_pEffect->m_effectId == nOpcode) {
                a.push_back(pEffect->m_pEffect->m_effectAmount);
            }
        }
        return a;
    }
};

TEST_F(RewardsTest, ReputationStaysWithinOneAndTwentyAndReportsTheChangeAsGiven) {
    Member();
    // Reputation is stored in tenths of a point: 195 + 20 would be 215 and stops at 200. The line
    // still says 2, the 20 asked for divided by 10, not the 5 that was really added.
    Game().m_nReputation = 195;
    Game().ChangeReputation(20, FALSE);
    EXPECT_EQ(Game().m_nReputation, 200);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Reputation raised: 2"});
    EXPECT_EQ(EffectAmounts(108), std::vector<LONG>{200}) << "every member gets the new reputation";
    DropMessages();

    Game().m_nReputation = 120;
    // With TRUE a single change is limited: 150 moves 120 only to 150, and the line reports the
    // limited step, 30 / 10 = 3.
    Game().ChangeReputation(150, TRUE);
    EXPECT_EQ(Game().m_nReputation, 150);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Reputation raised: 3"});
    DropMessages();

    // Without the limit the whole -500 counts: 150 falls to the floor of 10, while the line gives
    // 500 / 10 = 50.
    Game().ChangeReputation(-500, FALSE);
    EXPECT_EQ(Game().m_nReputation, 10);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Reputation lowered: 50"});

    // SetReputation takes whole points, unlike ChangeReputation, and stores them times ten. The
    // flag decides whether 1 to 20 is enforced: 25 becomes 20 and is stored as 200, but -1 without
    // it is stored as -10.
    const struct {
        SHORT nValue;
        BOOL bClamp;
        SHORT nExpected;
    } aSet[] = {{25, TRUE, 200}, {-1, FALSE, -10}, {0, TRUE, 10}, {12, FALSE, 120}};
    for (const auto& c : aSet) {
        Game().SetReputation(c.nValue, c.bClamp);
        EXPECT_EQ(Game().m_nReputation, c.nExpected) << c.nValue;
    }
}

// Each member's reaction to the new reputation (C/44) is the reaction
// table's cell at the reputation's row (stored reputation / 10 - 1) and the
// member's alignment column: 2 the second, 3 the third, any other the first.
TEST_F(RewardsTest, EachMembersReactionIsItsAlignmentsCellOfTheReputationsRow) {
    std::string sTable = "2DA V1.0\n-7\n    FIRST SECOND THIRD\n";
    for (int nRow = 0; nRow < 20; nRow++) {
        sTable += std::to_string(nRow + 1);
        // Each cell holds row * 100 + column, so a wrong row or column shows up in the value
        // itself.
        for (int nColumn = 0; nColumn < 3; nColumn++) sTable += " " + std::to_string(nRow * 100 + nColumn);
        sTable += "\n";
    }
    Game().m_cRuleTables.m_tHAPPY.ParseText(sTable.c_str());
    struct SCase {
        BYTE nAlign;
        SHORT nReaction;
    };
    // The low hex digit picks the column: 0x23 ends in 3 and reads the third, although its high
    // digit is 2. Row 200 / 10 - 1 = 19 then gives 1902.
    const SCase aCases[] = {{0x12, 1901}, {0x23, 1902}, {0x11, 1900}, {0x05, 1900}};
    std::vector<CGameSprite*> aMembers;
    for (const SCase& c : aCases) {
        aMembers.push_back(Member());
        aMembers.back()->GetAIType()->m_nAlign = c.nAlign;
    }
    Game().m_nReputation = 190;
    Game().ChangeReputation(10, FALSE);
    ASSERT_EQ(Game().m_nReputation, 200);
    std::vector<std::pair<LONG, SHORT>> aPosted;
    for (CMessage* p : Posted()) {
        if (auto* pReaction = dynamic_cast<CMessageSetReactionValue*>(p)) {
            aPosted.emplace_back(pReaction->m_targetId, pReaction->m_nHappiness);
        }
    }
    // Has to stop the test on a mismatch, because the loop below uses the same index in all three
    // lists.
    ASSERT_EQ(aPosted.size(), std::size(aCases));
    for (size_t i = 0; i < aPosted.size(); i++) {
        EXPECT_EQ(aPosted[i].first, aMembers[i]->GetId()) << i;
        EXPECT_EQ(aPosted[i].second, aCases[i].nReaction) << "alignment " << int(aCases[i].nAlign);
    }
    DropMessages();
    // At the lowest reputation, the first row.
    Game().ChangeReputation(-500, FALSE);
    for (CMessage* p : Posted()) {
        if (auto* pReaction = dynamic_cast<CMessageSetReactionValue*>(p)) {
            // The first row holds 0, 1 and 2, and the second already starts at 100.
            EXPECT_LT(pReaction->m_nHappiness, 3);
        }
    }
}

TEST_F(RewardsTest, ExperienceGetsTheDifficultysBonusAndIsSharedAmongTheLiving) {
    for (int i = 0; i < 6; i++) Member();
    const struct {
        LONG nDifficulty;
        BOOL bSuppress;
        DWORD nAmount;
        LONG nTotal;
    } aCases[] = {
        {4, FALSE, 100, 150}, {4, TRUE, 100, 100}, {1, FALSE, 100, 200}, {2, FALSE, 100, 150}, {3, FALSE, 100, 100},
        // Wide reckoning: the total is kept to what an effect can carry.
        {5, FALSE, 0xFFFFFFFFu, INT_MAX},
    };
    for (const auto& c : aCases) {
        Game().m_cOptions.m_nDifficultyLevel = c.nDifficulty;
        Game().m_cOptions.m_bSuppressExtraDifficultyDamage = c.bSuppress;
        Game().AddPartyExperience(c.nAmount, 1);
        LONG nSum = 0;
        // The shares are summed because 100 does not divide evenly by six; the remainder must
        // still reach someone.
        for (LONG n : EffectAmounts(104)) nSum += n;
        EXPECT_EQ(nSum, c.nTotal) << c.nDifficulty << (c.bSuppress ? " suppressed" : "");
        DropMessages();
    }
    Game().m_cOptions.m_nDifficultyLevel = 3;
    // 5 / 6 is 0 with 5 left over, and the leftover points go one each to the first members.
    Game().AddPartyExperience(5, 1);
    EXPECT_EQ(EffectAmounts(104), (std::vector<LONG>{1, 1, 1, 1, 1, 0})) << "an effect of 0 is still sent";
    EXPECT_EQ(Lines(), std::vector<std::string>{"Experience gained: 5"});
}

TEST_F(RewardsTest, ADeadPartyGetsTheLineAndNothingElse) {
    for (int i = 0; i < 3; i++) Member()->m_derivedStats.m_generalState = 0x800;
    Game().m_cOptions.m_nDifficultyLevel = 3;
    // With nobody alive there is no head count to divide by, yet the full amount is still
    // announced.
    Game().AddPartyExperience(100, 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Experience gained: 100"});
    EXPECT_TRUE(EffectAmounts(104).empty());
}

TEST_F(RewardsTest, GoldNeverGoesBelowNothingAndInASessionWaitsForItsMessage) {
    Game().m_nPartyGold = 300;
    Game().AddPartyGold(-500);
    EXPECT_EQ(Game().m_nPartyGold, 0u);
    Game().AddPartyGold(250);
    EXPECT_EQ(Game().m_nPartyGold, 250u);
    // INT_MIN has no positive counterpart in an int, so a loss of this size cannot simply be
    // negated and compared with the gold held.
    Game().AddPartyGold(INT_MIN);
    EXPECT_EQ(Game().m_nPartyGold, 0u);

    // In a session the call only posts a message; the gold stays at 300 until RunMessages handles
    // it, and the floor of zero holds there too.
    OpenSession(1, TRUE);
    Game().m_nPartyGold = 300;
    Game().AddPartyGold(-500);
    EXPECT_EQ(Game().m_nPartyGold, 300u);
    EXPECT_EQ(PostedSubtypes(), std::vector<int>{31});
    RunMessages();
    EXPECT_EQ(Game().m_nPartyGold, 0u);
}

TEST_F(RewardsTest, FeedbackShowsOnlyWhatItsKindAndTheOptionsAllow) {
    const struct {
        SHORT nKind;
        LONG nValue;
        BYTE bShowNumber;
        std::vector<int> aSubtypes;
        const char* szWhy;
    } aCases[] = {
        {2, 0, 1, {}, "an amount of 0"},
        {2, -7, 1, {16}, "a loss"},
        {6, 4499, 1, {}, "less than an hour"},
        {6, 4500, 1, {16}, "an hour's travel"},
        {3, 0, 1, {17}, "a reference kind"},
        {9, 0, 1, {17}, "the journal"},
        {0, 1, 1, {}, "no kind 0"},
        {11, 1, 1, {}, "no kind 11"},
    };
    for (const auto& c : aCases) {
        Game().DisplayFeedback(c.nKind, c.nValue, c.bShowNumber);
        EXPECT_EQ(PostedSubtypes(), c.aSubtypes) << c.szWhy;
        DropMessages();
    }
    Game().DisplayFeedback(2, -7, 1);
    // The sign chooses the text and the number is shown without it.
    EXPECT_EQ(Lines(), std::vector<std::string>{"Experience lost: 7"});
    DropMessages();
    Game().m_cOptions.m_bShowQuestXP = FALSE;
    Game().DisplayFeedback(2, 7, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Experience gained."}) << "without the number";
    DropMessages();
    Game().m_cOptions.m_nEffectTextLevel &= ~0x10;
    // 5000 is neither zero nor below the travel threshold, so the silence comes from the cleared
    // option bit and not from the value.
    for (SHORT n = 1; n <= 10; n++) Game().DisplayFeedback(n, 5000, 1);
    EXPECT_TRUE(Posted().empty());
}

}  // namespace
