// The feedback lines of a creature: which the players' option shows, the
// road each takes, their texts, the once-only lines and the sounds that play
// whatever the option says.
#include <string>
#include <vector>

#include "CreatureAITestSupport.h"
#include "KestraAppFixture.h"
#include "QueuedMessages.h"
#include "messages/MessageDoor.h"
#include "screens/VntScreenWorld.h"

namespace {

// Each test calls FeedBack on one registered creature and then looks at the two ends a line can
// reach: the application's message queue, read by Sent, and the screen's text list, read by Shown.
// Both readers empty what they read, so a check sees only the lines given since the check before
// it.
class CreatureFeedbackTest : public KestraAppTest {
protected:
    void WriteTalkFiles() override {
        // The bracketed tokens are filled with the text the call's string reference names: 10514
        // with reference 52 reads "gains Spark".
        WriteFile("dialog.tlk", TalkFile({{52, "Spark"},
                                          {4188, "stops hiding"},
                                          {10514, "gains <SPECIALABILITYNAME>"},
                                          {14643, "To hit "},
                                          {16460, "hit"},
                                          {16461, "missed"},
                                          {16462, "strikes hard"},
                                          {16464, "casts"},
                                          {16517, "picks the lock"},
                                          {19503, "finds no way"},
                                          {26818, "is protected from <RESOURCE>"}}));
    }
    void SetUp() override {
        KestraAppTest::SetUp();
        // In binary 62 is 111110. The to-hit rolls stay hidden at 62 and appear at 63, so the
        // lowest bit decides them.
        Game()->m_cOptions.m_nEffectTextLevel = 62;
        m_pSprite = new CAICreature();
        ASSERT_EQ(Game()->m_cObjectArray.Add(&m_pSprite->m_id, m_pSprite), CGameObjectArray::SUCCESS);
        m_pSprite->SetAITypeAll(CAIObjectType(128), TRUE, TRUE);
    }
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        KestraAppTest::TearDown();
    }
    // What a line sent to every machine says: its text reference, or its
    // text; and the lines shown on this screen.
    std::vector<std::string> Sent() {
        // Messages of other subtypes are left out of the result but deleted with the rest. The
        // queue holds bare pointers, so each must be deleted as it is removed.
        std::vector<std::string> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() == CMessageDisplayTextRef::SUBTYPE_DISPLAY) {
                // The "#" keeps a bare reference apart from a finished text: "#16462" went out
                // unresolved, "casts Spark" was put together before sending.
                a.push_back("#" + std::to_string(static_cast<CMessageDisplayTextRef*>(p)->m_nTextRef));
            } else if (p->GetMsgSubType() == CMessageDisplayText::SUBTYPE) {
                a.push_back(static_cast<LPCSTR>(static_cast<CMessageDisplayText*>(p)->m_sText));
            }
        }
        while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
        return a;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> a;
        for (const CScreenWorld::STextLine& c : static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextDisplay) {
            a.push_back(static_cast<LPCSTR>(c.sText));
        }
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextDisplay.clear();
        return a;
    }
    using VS = std::vector<std::string>;

    CAICreature* m_pSprite = nullptr;
};

TEST_F(CreatureFeedbackTest, TheDefaultOptionHidesTheToHitRollsAndShowsTheRest) {
    struct SCase {
        WORD nId;
        SHORT nValue1;
        LONG nStrRef;
        VS aSent;
        VS aShown;
    };
    // Feedback 5 takes its verb from value 1: 1 gives "casts Spark", 0 only " Spark", and without
    // a name (-1) it says nothing. Feedback 58 also needs a name. Feedbacks 8 and 36 reach this
    // screen only, and an id such as 500 gives no line at all.
    const SCase aCases[] = {
        {4, 15, -1, {}, {}},
        {2, 0, -1, {"#16462"}, {}},
        {5, 1, 52, {"casts Spark"}, {}},
        {5, 0, 52, {" Spark"}, {}},
        {5, 1, -1, {}, {}},
        {8, 0, -1, {}, {"picks the lock"}},
        {1, 0, -1, {"#-1"}, {}},
        {29, 0, -1, {}, {}},
        {42, 0, -1, {}, {}},
        {47, 0, -1, {}, {}},
        {60, 0, -1, {}, {}},
        {500, 0, -1, {}, {}},
        {58, 0, -1, {}, {}},
        {58, 0, 52, {"is protected from Spark"}, {}},
        {36, 0, 52, {}, {"gains Spark"}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nId);
        m_pSprite->FeedBack(c.nId, c.nValue1, 0, 0, c.nStrRef, 0);
        // Comparing both lists in every case also shows that a line took one road and not both.
        EXPECT_EQ(Sent(), c.aSent);
        EXPECT_EQ(Shown(), c.aShown);
    }
}

TEST_F(CreatureFeedbackTest, AToHitRollReadsAsTheDieAndTheDifference) {
    Game()->m_cOptions.m_nEffectTextLevel = 63;
    // The values are the total, whether it hit, and the die: 15 - 12 = 3 reads "12 + 3 = 15",
    // while 10 - 12 = -2 is written with its sign apart, "12 - 2 = 10".
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_TO_HIT, 15, 1, 12, -1, 0);
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_TO_HIT, 10, 0, 12, -1, 0);
    EXPECT_EQ(Sent(), (VS{"To hit 12 + 3 = 15 : hit", "To hit 12 - 2 = 10 : missed"}));
}

TEST_F(CreatureFeedbackTest, AMissingPathIsToldOncePerActionUnlessAskedAgain) {
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_NO_PATH, 0, 0, 0, -1, 0);
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_NO_PATH, 0, 0, 0, -1, 0);
    EXPECT_EQ(Sent(), (VS{"#19503"}));
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_NO_PATH, 1, 0, 0, -1, 0);
    EXPECT_EQ(Sent(), (VS{"#19503"})) << "value 1 asks again";
    m_pSprite->SetCurrAction(CAIAction(23, POINT{5, 5}, 0, 0));
    // Value 1 is back to 0 here, so only the change of action can have let the line through.
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_NO_PATH, 0, 0, 0, -1, 0);
    EXPECT_EQ(Sent(), (VS{"#19503"})) << "a new action, a new line";
}

TEST_F(CreatureFeedbackTest, TrapAndHidingSoundsPlayEvenWhenTheirLinesAreHidden) {
    Game()->m_cOptions.m_nEffectTextLevel = 0;
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_TRAP_DISARMED, 0, 0, 0, -1, 0);
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_MODAL_ENDED, 0, 0, 0, -1, 0);
    // The creature keeps its sounds in the order they were asked for, the disarmed trap first.
    EXPECT_EQ(m_pSprite->m_aSounds, (VS{"ACT_09", "ACT_07"}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Shown().empty());
    Game()->m_cOptions.m_nEffectTextLevel = 62;
    m_pSprite->FeedBack(CGameSprite::FEEDBACK_MODAL_ENDED, 0, 0, 0, -1, 0);
    EXPECT_EQ(Shown(), (VS{"stops hiding"}));
}

}  // namespace
