// The sample door script on a door of the sample area: its first pass notes
// its waking, a companion's blow draws one of two answers by weight, and the
// answers' objects are resolved relative to the door when they start. The
// actions' bodies come with later work; here they are queued and started.
#include <fstream>
#include <set>
#include <sstream>

#include "ScriptedTestSupport.h"
#include "WinRandom.h"
#include "areas/AreasTestSupport.h"

namespace {

const SHORT STATUS_VARIABLE = 0x400F;

class SampleDoorScriptTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        UseProjectIdLists();
        LoadSampleActionLists(*Game());
        m_pArea = LoadSampleArea();
        ASSERT_NE(m_pArea, nullptr);
        m_pDoor = new CFakeScripted(CGameObject::TYPE_DOOR);
        Objects().Add(&m_pDoor->m_id, m_pDoor);
        m_pDoor->AddToArea(m_pArea, Centre(10, 10), 0, CGameObject::LIST_BACK);
        m_pArea->UpdateSortedLists();
        std::ifstream cIn(QV_SOURCE_DIR "/data/scripts/DOORKEEP.src", std::ios::binary);
        std::stringstream ss;
        ss << cIn.rdbuf();
        m_pDoor->SetScript(0, CompileScript(ss.str()));
        Game()->m_worldTime.m_active = TRUE;
    }
    void TearDown() override {
        CAIIdList::SetSourceFolder(CString());
        AreaTest::TearDown();
    }
    std::vector<SHORT> Queue() const {
        std::vector<SHORT> a;
        for (POSITION pos = m_pDoor->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            a.push_back(m_pDoor->m_actionQueue.GetNext(pos)->m_nId);
        }
        return a;
    }

    CGameArea* m_pArea = nullptr;
    CFakeScripted* m_pDoor = nullptr;
};

TEST_F(SampleDoorScriptTest, TheFirstPassNotesTheWakingAndQueuesTheResponse) {
    m_pDoor->ProcessAI();
    EXPECT_EQ(m_pDoor->m_aAsked, (std::vector<SHORT>{STATUS_VARIABLE})) << "the variable test, negated";
    EXPECT_EQ(m_pDoor->m_nCurrBlock, 1);
    EXPECT_EQ(m_pDoor->m_nCurrResponse, 1);
    EXPECT_EQ(m_pDoor->m_nCurrScriptSlot, 6) << "CarryOn let the pass go through every slot";
    EXPECT_TRUE(m_pDoor->m_pendingTriggers.IsEmpty());
    // The variable is written at once, being instant; the sound is next and
    // waits for the next update.
    EXPECT_EQ(m_pDoor->m_aExecuted, (std::vector<SHORT>{30}));
    EXPECT_EQ(m_pDoor->m_currAction.m_nId, 26);
    EXPECT_STREQ(m_pDoor->m_currAction.m_sParam1, "CHIME");
    EXPECT_EQ(Queue(), (std::vector<SHORT>{36}));
    m_pDoor->ProcessAI();
    EXPECT_EQ(m_pDoor->m_aExecuted, (std::vector<SHORT>{30, 26, 36}));
    EXPECT_TRUE(m_pDoor->IsIdle());
}

TEST_F(SampleDoorScriptTest, ACompanionsBlowDrawsOneOfTwoAnswers) {
    CFakeCreature* pStriker = new CFakeCreature(Objects());
    pStriker->m_typeAI = CAIObjectType(2, 1, 1, 2, 0, 1, 0, pStriker->GetId());
    pStriker->Enter(m_pArea, Centre(12, 10), FALSE);
    m_pArea->UpdateSortedLists();
    m_pDoor->ProcessAI();
    m_pDoor->ProcessAI();
    ASSERT_TRUE(m_pDoor->IsIdle());

    // The bodies of the lock and of the signal come later; here they stand
    // as running, so that the response they belong to stays the running one.
    m_pDoor->m_mStatus[195] = CGameAIBase::ACTION_INTERRUPTABLE;
    m_pDoor->m_mStatus[62] = CGameAIBase::ACTION_INTERRUPTABLE;
    std::set<SHORT> aResponses;
    for (unsigned nSeed = 1; nSeed <= 40 && aResponses.size() < 2; nSeed++) {
        m_pDoor->ClearAllActions(0);
        m_pDoor->m_aExecuted.clear();
        m_pDoor->m_pendingTriggers.AddTrigger(CAITrigger(2, *pStriker->GetAIType(), 0));
        m_pDoor->m_bForceScripts = 1;
        WinSrand(nSeed);
        m_pDoor->ProcessAI();
        ASSERT_EQ(m_pDoor->m_nCurrBlock, 2);
        EXPECT_EQ(m_pDoor->m_lastObject0.m_nInstance, pStriker->GetId()) << "the striker is remembered";
        aResponses.insert(m_pDoor->m_nCurrResponse);
        if (m_pDoor->m_nCurrResponse == 1) {
            EXPECT_EQ(m_pDoor->m_aExecuted, (std::vector<SHORT>{195}));
            EXPECT_EQ(m_pDoor->m_currAction.m_target.m_nInstance, m_pDoor->GetId()) << "Myself is the door";
        } else {
            ASSERT_EQ(m_pDoor->m_nCurrResponse, 2);
            EXPECT_EQ(m_pDoor->m_aExecuted, (std::vector<SHORT>{106, 62})) << "both instant";
            ASSERT_EQ(m_pDoor->m_currAction.m_nId, 62);
            EXPECT_EQ(m_pDoor->m_currAction.m_target.m_nInstance, pStriker->GetId())
                << "the signal's target is resolved as the door's last assailant";
        }
    }
    EXPECT_EQ(aResponses, (std::set<SHORT>{1, 2})) << "both answers are drawn";
}

}  // namespace
