// The scripted object itself: its starting state, its queue and script
// slots, its end, the creature a trigger names, and the two holders of the
// area's and the game's scripts.
#include "ScriptedTestSupport.h"
#include "effects/GameEffect.h"
#include "objects/GameAIArea.h"
#include "objects/GameAIGame.h"

namespace {

using ScriptedObjectTest = ScriptedTest;

// Pins what a fresh object starts with, which the driver relies on to give it a first script pass
// without waiting for its turn.
TEST_F(ScriptedObjectTest, ANewObjectWaitsForItsFirstPass) {
    // The starting number of skipped passes is random, so one object proves little; fifty draws
    // check that it stays from 0 to below MAX_SKIPPED_PASSES.
    for (int i = 0; i < 50; i++) {
        CGameAIBase cObject;
        ASSERT_GE(cObject.m_nSkippedPasses, 0);
        ASSERT_LT(cObject.m_nSkippedPasses, CGameAIBase::MAX_SKIPPED_PASSES);
    }
    CGameAIBase cObject;
    EXPECT_EQ(cObject.GetObjectType(), CGameObject::TYPE_AIBASE);
    ASSERT_EQ(cObject.m_pendingTriggers.GetCount(), 1);
    EXPECT_EQ(cObject.m_pendingTriggers.GetHead()->m_nId, 54);
    EXPECT_EQ(cObject.m_pendingTriggers.GetHead()->m_nParam1, 0);
    EXPECT_TRUE(cObject.IsIdle());
    // Last objects 0 to 10 start unresolved. Number 11 differs: its group is 0 and its instance
    // -1, yet it does not count as unresolved. Past it GetLastObject gives null, so a caller with
    // a number from outside has to check.
    for (int i = 0; i <= 10; i++) EXPECT_TRUE(cObject.GetLastObject(i)->IsUnresolved()) << i;
    EXPECT_EQ(cObject.m_lastObject11.m_nEA, 0);
    EXPECT_EQ(cObject.m_lastObject11.m_nInstance, -1);
    EXPECT_FALSE(cObject.m_lastObject11.IsUnresolved());
    EXPECT_EQ(cObject.GetLastObject(12), nullptr);
    EXPECT_EQ(cObject.m_bRunScriptsNow, 1);
    EXPECT_EQ(cObject.m_nReactionBase, 10);
    // No action has run yet. The value must differ from ACTION_NORMAL, which would hold back the
    // first script pass.
    EXPECT_EQ(cObject.m_nLastActionStatus, -1);
    EXPECT_EQ(cObject.m_nCurrBlock, -1);
    EXPECT_STREQ(cObject.m_scriptName, "");
    EXPECT_GE(cObject.m_nRandom, 0);
    EXPECT_LT(cObject.m_nRandom, 32767);
}

// With argument 1 the clear spares certain ids: of 3, 31, 7 and 192 it leaves 31 and 192, in their
// order. With 0 it empties the queue.
TEST_F(ScriptedObjectTest, ClearingKeepsOnlyTheActionsThatOutliveAClear) {
    CFakeScripted* p = Scripted();
    for (SHORT nId : {3, 31, 7, 192}) p->AddAction(Own(nId));
    p->m_nCurrBlock = 2;
    p->m_nCurrScriptSlot = 1;
    p->SetCurrAction(Own(83));
    p->ClearActions(1);
    EXPECT_EQ(QueueIds(p), (std::vector<SHORT>{31, 192}));
    EXPECT_EQ(p->m_nCurrBlock, 2) << "the response numbers stay while actions are left";
    p->ClearActions(0);
    EXPECT_TRUE(p->m_actionQueue.IsEmpty());
    // The numbers of the running response are forgotten once the queue is empty. If they stayed,
    // InsertResponse could take the same block and slot for still running and skip it.
    EXPECT_EQ(p->m_nCurrBlock, -1);
    EXPECT_EQ(p->m_nCurrScriptSlot, -1);
    EXPECT_EQ(p->m_currAction.m_nId, 83) << "the current action is never touched";
}

// InsertAction puts at the head and AddAction at the tail. The queue grows as 7, then 7 and 83,
// then 26, 7 and 83, so the action inserted last is the first to be taken.
TEST_F(ScriptedObjectTest, AnInsertedActionComesBeforeAnAddedOne) {
    CFakeScripted* p = Scripted();
    CAIAction cFirst = Own(7, 1);
    cFirst.m_dwFlags = 5;
    cFirst.m_sParam2 = "two";
    p->InsertAction(cFirst);
    p->AddAction(Own(83, 2));
    p->InsertAction(Own(26, 3));
    EXPECT_EQ(QueueIds(p), (std::vector<SHORT>{26, 7, 83}));
    // Position 1 holds the action inserted first, which the later insert pushed back by one.
    const CAIAction& cCopy = *p->m_actionQueue.GetAt(p->m_actionQueue.FindIndex(1));
    EXPECT_EQ(cCopy.m_dwFlags, 5u) << "every field is copied";
    EXPECT_STREQ(cCopy.m_sParam2, "two");
}

TEST_F(ScriptedObjectTest, OnlySlotsZeroToSixTakeAScript) {
    CFakeScripted* p = Scripted();
    CAIScript* pScript = new CAIScript();
    // A refused slot must not take the script over or delete it, because the same pointer goes
    // into slot 6 below.
    p->SetScript(7, pScript);
    p->SetScript(-1, pScript);
    for (SHORT i = 0; i < CGameAIBase::NUM_SCRIPT_SLOTS; i++) EXPECT_EQ(p->GetScript(i), nullptr);
    p->SetScript(6, pScript);
    EXPECT_EQ(p->GetScript(6), pScript);
    // From here on pScript points to a deleted script and must not be used.
    p->SetScript(6, new CAIScript());  // the old one is deleted (the sanitizers see it)
    p->SetScript(6, nullptr);
    EXPECT_EQ(p->GetScript(6), nullptr);
}

// An effect that counts its end.
class CCountedEffect : public CGameEffect {
public:
    // The counter is borrowed and has to outlive the effect, which writes to it while being
    // destroyed.
    explicit CCountedEffect(int* pEnded) : m_pEnded(pEnded) {}
    ~CCountedEffect() override { (*m_pEnded)++; }
    int* m_pEnded;
};

// AddEffect takes ownership in any case: an object without effect lists deletes the effect before
// returning, so the caller may not touch it afterwards. A null effect is accepted and does
// nothing.
TEST_F(ScriptedObjectTest, EffectsForObjectsWithoutEffectListsAreDropped) {
    CFakeScripted* p = Scripted();
    int nEnded = 0;
    p->AddEffect(new CCountedEffect(&nEnded), 1, FALSE, 1);
    EXPECT_EQ(nEnded, 1) << "the object takes the effect over and ends it at once";
    p->AddEffect(nullptr, 1, FALSE, 1);
    EXPECT_EQ(nEnded, 1);
}

// The id is read before the removal, since the object is gone afterwards. It is then used to ask
// the registry, which must no longer hand the object out.
TEST_F(ScriptedObjectTest, RemovalEndsTheObject) {
    CGameArea* pArea = AddArea("AR0100");
    CFakeScripted* p = Scripted(CGameObject::TYPE_DOOR);
    const LONG nId = p->GetId();
    p->AddToArea(pArea, {10, 10}, 0, CGameObject::LIST_BACK);
    p->RemoveFromArea();
    CGameObject* pGone = nullptr;
    EXPECT_NE(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pGone), CGameObjectArray::SUCCESS);
}

// Here the same thread holds the exclusive lock while it removes the object. The lock must still
// be released in the normal way, and after that the id must lead nowhere.
TEST_F(ScriptedObjectTest, RemovalWhileHeldExclusivelyEndsTheObjectToo) {
    CFakeScripted* p = Scripted();
    const LONG nId = p->GetId();
    CGameObject* pHeld = nullptr;
    ASSERT_EQ(Objects().GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pHeld), CGameObjectArray::SUCCESS);
    pHeld->RemoveFromArea();
    EXPECT_EQ(Objects().ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH), CGameObjectArray::SUCCESS);
    EXPECT_NE(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pHeld), CGameObjectArray::SUCCESS);
}

// GetTriggerSprite returns 0 whether or not it finds a creature, so the result is read from the
// pointer.
TEST_F(ScriptedObjectTest, ATriggerNamesACreatureUnlessItIsAPlainObject) {
    CFakeScripted* p = Scripted();
    CGameSprite* pCreature = Make<CGameSprite>();
    pCreature->m_typeAI = CAIObjectType(2, 1, 1, 1, 0, 0, 0, pCreature->GetId());
    CGameSprite* pPlain = Make<CGameSprite>();
    pPlain->m_typeAI = CAIObjectType::PLAIN_OBJECT;
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);

    CAITrigger cTrigger(2, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pCreature->GetId()), 0);
    CGameSprite* pFound = nullptr;
    EXPECT_EQ(p->GetTriggerSprite(cTrigger, &pFound), 0);
    ASSERT_EQ(pFound, pCreature);
    // A found creature comes back held with a share, which the caller has to release.
    Objects().ReleaseShare(pCreature->GetId(), CGameObjectArray::THREAD_ASYNCH);

    // A creature typed as a plain object, a door and an id without an object. The pointer still
    // holds the creature from above at first, so it must be set to null and not merely left alone.
    for (LONG nId : {pPlain->GetId(), pDoor->GetId(), static_cast<LONG>(-1)}) {
        CAITrigger cOther(2, CAIObjectType(0, 0, 0, 0, 0, 0, 0, nId), 0);
        EXPECT_EQ(p->GetTriggerSprite(cOther, &pFound), 0);
        EXPECT_EQ(pFound, nullptr) << nId;
    }
}

// ---- The holders of the area's and the game's scripts ----

template <class T>
void ExpectHolder(CGameObjectArray& cObjects) {
    // Create both makes the holder and registers it, so it can be found by its id straight away.
    T* p = T::Create();
    ASSERT_NE(p, nullptr);
    CGameObject* pFound = nullptr;
    ASSERT_EQ(cObjects.GetShare(p->GetId(), CGameObjectArray::THREAD_ASYNCH, &pFound), CGameObjectArray::SUCCESS);
    EXPECT_EQ(pFound, p);
    cObjects.ReleaseShare(p->GetId(), CGameObjectArray::THREAD_ASYNCH);
    // Starts at 0 so that the -1 for no refusal is seen to be written by CanSaveGame.
    LONG nRefusal = 0;
    EXPECT_TRUE(p->CanSaveGame(nRefusal));
    EXPECT_EQ(nRefusal, -1);
    p->m_timers.AddTail(new CAITimer(1, 2));
    // 54000 ticks are 3600 seconds, far more than the timer's 2, yet nothing is counted off. An
    // ordinary scripted object would have let the timer run out.
    EXPECT_TRUE(p->CompressTime(15 * 3600));
    EXPECT_EQ(p->m_timers.GetHead()->m_nSeconds, 2) << "its timers wait through a time skip";
}

TEST_F(ScriptedObjectTest, TheHoldersAreRegisteredAndNeverBlockSaving) {
    ExpectHolder<CGameAIArea>(Objects());
    ExpectHolder<CGameAIGame>(Objects());
}

// A holder that the registry refuses is gone before anyone holds it.
TEST_F(ScriptedObjectTest, AHolderTheRegistryRefusesIsNone) {
    BYTE nResult = CGameObjectArray::SUCCESS;
    // Fills the registry until it refuses. Accepted fillers stay registered; the refused one still
    // belongs to this test and is deleted here.
    while (nResult == CGameObjectArray::SUCCESS) {
        CGameObject* pFiller = new CGameObject();
        nResult = Objects().Add(&pFiller->m_id, pFiller);
        if (nResult != CGameObjectArray::SUCCESS) delete pFiller;
    }
    // The loop ends on any refusal, so the reason is checked: Create is to be tried against a full
    // registry, not some other failure.
    ASSERT_EQ(nResult, CGameObjectArray::FULL);
    EXPECT_EQ(CGameAIArea::Create(), nullptr);
    EXPECT_EQ(CGameAIGame::Create(), nullptr);
}

}  // namespace
