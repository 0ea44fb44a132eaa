// Work kept for creatures across ticks: persistent effect entries and the
// moves into other areas.
#include <cstdint>
#include <string>
#include <vector>

#include "ObjectsTestSupport.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "objects/MoveList.h"
#include "objects/PersistentEffectList.h"
#include "screens/VntScreenWorld.h"

namespace {

// Exercises two kinds of deferred work. AIUpdate runs persistent effect entries on a creature in
// list order, and CLoggingEntry writes its runs to a log the tests compare. A move names its
// creature by id and its area by name: CountDown carries it out once its count is used up if the
// area is loaded, and otherwise hands it to the waiting list, which MoveWaitingToArea serves when
// that area arrives. ConvertToEffects writes waiting moves onto their creatures as effects. The
// live count s_nLive is shared by the tests, so an entry leaked in one would upset the counts in
// another.
const WORD TYPE_POISON = 3;
const WORD TYPE_DISEASE = 4;

// An entry that records its updates in a shared log and ends after a number
// of them, or kills its creature.
class CLoggingEntry : public CPersistentEffect {
public:
    CLoggingEntry(std::vector<std::string>* pLog, const char* szName, int nUpdatesLeft, bool bKills = false)
        : m_pLog(pLog), m_sName(szName), m_nUpdatesLeft(nUpdatesLeft), m_bKills(bKills) {
        s_nLive++;
    }
    // Adds an apostrophe to the name, so that the log tells a clone ("a'") from its original
    // ("a"). It must count itself in s_nLive, because the destructor takes one off for clones too.
    CLoggingEntry(const CLoggingEntry& cOther) : CPersistentEffect(cOther) {
        m_pLog = cOther.m_pLog;
        m_sName = cOther.m_sName + "'";
        m_nUpdatesLeft = cOther.m_nUpdatesLeft;
        m_bKills = cOther.m_bKills;
        s_nLive++;
    }
    ~CLoggingEntry() override { s_nLive--; }
    // Logs first, so the update that kills or ends the entry is still recorded. With one update
    // left the counter drops to 0 and the entry expires in that same call; it only sets m_bExpired
    // and leaves removal to the list.
    void Update(CGameSprite* pSprite, LONG nTicks) override {
        m_pLog->push_back(m_sName + ":" + std::to_string(nTicks));
        if (m_bKills) pSprite->m_derivedStats.m_generalState |= 0x800;
        if (--m_nUpdatesLeft <= 0) m_bExpired = TRUE;
    }
    CPersistentEffect* Clone() const override { return new CLoggingEntry(*this); }

    std::vector<std::string>* m_pLog;
    std::string m_sName;
    int m_nUpdatesLeft;
    bool m_bKills;
    static inline int s_nLive = 0;
};

TEST(PersistentEffectListTest, EntriesRunInOrderUntilTheyAreDoneOrCancelled) {
    std::vector<std::string> aLog;
    CGameSprite cSprite;
    CPersistentEffectList cList;
    cList.AddEntry(new CLoggingEntry(&aLog, "a", 1));
    CLoggingEntry* pPoison = new CLoggingEntry(&aLog, "b", 5);
    // The constructor takes no type, so it is set here; MarkDoneByType picks entries by it.
    pPoison->m_nType = TYPE_POISON;
    cList.AddEntry(pPoison);
    cList.AddEntry(new CLoggingEntry(&aLog, "c", 5));

    // Entry "a" has one update left, so it runs, expires and is removed within this one pass. The
    // other two go from 5 to 4.
    cList.AIUpdate(&cSprite, 7);
    EXPECT_EQ(aLog, (std::vector<std::string>{"a:7", "b:7", "c:7"}));
    EXPECT_EQ(cList.GetCount(), 2) << "the entry that finished is gone";
    EXPECT_EQ(cList.m_nUpdates, 1);

    cList.MarkDoneByType(TYPE_DISEASE);
    EXPECT_FALSE(pPoison->m_bDone) << "a type no entry has changes nothing";
    // Only marks the entry. The next AIUpdate removes it without running it, which takes the count
    // from 2 to 1.
    cList.MarkDoneByType(TYPE_POISON);
    aLog.clear();
    cList.AIUpdate(&cSprite, 1);
    EXPECT_EQ(aLog, (std::vector<std::string>{"c:1"})) << "the cancelled entry never runs again";
    EXPECT_EQ(cList.GetCount(), 1);
    EXPECT_EQ(cList.m_nUpdates, 2);
    // The list owns its entries: clearing it must destroy "c", the last one alive.
    cList.ClearAll();
    EXPECT_EQ(CLoggingEntry::s_nLive, 0);
}

TEST(PersistentEffectListTest, AnEntryThatKillsItsCreatureStopsThePassUncounted) {
    std::vector<std::string> aLog;
    CGameSprite cSprite;
    CPersistentEffectList cList;
    cList.AddEntry(new CLoggingEntry(&aLog, "a", 5));
    cList.AddEntry(new CLoggingEntry(&aLog, "burn", 5, true));
    cList.AddEntry(new CLoggingEntry(&aLog, "c", 5));
    // All three entries have updates left, so only the kill can explain why "c" does not run. The
    // pass breaks off before m_nUpdates is raised, and nothing is removed.
    cList.AIUpdate(&cSprite, 1);
    EXPECT_EQ(aLog, (std::vector<std::string>{"a:1", "burn:1"})) << "the entries after it wait";
    EXPECT_EQ(cList.m_nUpdates, 0);
    EXPECT_EQ(cList.GetCount(), 3);
}

TEST(PersistentEffectListTest, CopiesCloneEveryEntryInOrder) {
    std::vector<std::string> aLog;
    CPersistentEffectList cList;
    cList.AddEntry(new CLoggingEntry(&aLog, "a", 5));
    cList.AddEntry(new CLoggingEntry(&aLog, "b", 5));
    {
        CPersistentEffectList cCopy(cList);
        // Copy appends to what is there and does not replace it: two clones from the copy
        // constructor and two more from here make four.
        cCopy.Copy(cList);
        ASSERT_EQ(cCopy.GetCount(), 4);
        CGameSprite cSprite;
        cCopy.AIUpdate(&cSprite, 2);
        // One apostrophe each, since both rounds cloned the originals and not earlier clones.
        EXPECT_EQ(aLog, (std::vector<std::string>{"a':2", "b':2", "a':2", "b':2"}));
        EXPECT_EQ(cCopy.m_nUpdates, 1);
    }
    EXPECT_EQ(CLoggingEntry::s_nLive, 2) << "the copy owned its clones";
    CDerivedStats cStats;
    // The derived stats hold such a list by value, so copying or clearing the stats must carry
    // through to it.
    cStats.m_cPersistentEffects.Copy(cList);
    CDerivedStats cStatsCopy;
    cStatsCopy.Copy(cStats);
    EXPECT_EQ(cStatsCopy.m_cPersistentEffects.GetCount(), 2);
    cStatsCopy.Clear();
    EXPECT_EQ(cStatsCopy.m_cPersistentEffects.GetCount(), 0);
}

class MoveListTest : public GameTest {
protected:
    // Registration fills in m_id. Move entries keep only that id, so a creature has to be in the
    // registry to be found when its move is due.
    CGameSprite* NewSprite() {
        CGameSprite* pSprite = new CGameSprite();
        Register(Objects(), pSprite);
        return pSprite;
    }
    // Returns a heap entry for a list to take over. The facing 20 lies outside the 16 directions
    // on purpose: a move reduces it to 20 - 16 = 4, while a saved effect keeps 20.
    CMoveListEntry* Entry(LONG nId, const char* szArea, LONG nCountDown) {
        CMoveListEntry* pEntry = new CMoveListEntry();
        pEntry->m_spriteId = nId;
        pEntry->m_area = CResRef(szArea);
        pEntry->m_ptDest = POINT{320, 240};
        pEntry->m_nFace = 20;
        pEntry->m_nCountDown = nCountDown;
        return pEntry;
    }
    CMoveList& Timed() { return Game().m_lstTransitionQueue; }
    CMoveList& Waiting() { return Game().m_lstTransitionQueue2; }
};

TEST_F(MoveListTest, ANewEntryMovesNobody) {
    CMoveListEntry cEntry;
    EXPECT_EQ(cEntry.m_spriteId, CGameObjectArray::INVALID_INDEX);
    EXPECT_TRUE(cEntry.m_area.IsEmpty());
    EXPECT_EQ(cEntry.m_nCountDown, 0);
}

TEST_F(MoveListTest, AMoveHappensWhenItsCountdownRunsOut) {
    CGameArea* pArea = AddArea("AR2000");
    CGameSprite* pNow = NewSprite();
    CGameSprite* pLater = NewSprite();
    Timed().AddEntry(Entry(pNow->m_id, "AR2000", 0));
    Timed().AddEntry(Entry(pLater->m_id, "AR2000", 3));

    // This pass takes the second entry from 3 to 2. Counts of 0 and 1 both move on the first pass,
    // as nothing waits below zero.
    Timed().CountDown();
    EXPECT_EQ(pNow->m_pArea, pArea) << "countdown 0 moves on the next pass";
    // Cells are 16 wide: 320 / 16 is cell 20, whose centre is 20 * 16 + 8 = 328.
    EXPECT_EQ(pNow->GetPos()->x, 328) << "the centre of the point's cell";
    EXPECT_EQ(pNow->m_nDirection, 4) << "the facing is one of 16";
    EXPECT_EQ(pLater->m_pArea, nullptr);
    Timed().CountDown();
    EXPECT_EQ(pLater->m_pArea, nullptr);
    Timed().CountDown();
    EXPECT_EQ(pLater->m_pArea, pArea) << "countdown 3 moves on the third pass";
    EXPECT_TRUE(Timed().IsEmpty());
}

TEST_F(MoveListTest, TheWorldScreensTickCountsTheTimedMovesDownWhileAGameRuns) {
    CScreenWorld cWorld;
    // The id belongs to no creature, which does not matter here: a count of 5 cannot run out in
    // this test, so the entry stays in the list and the pointer stays valid.
    CMoveListEntry* pEntry = Entry(MakeId(1, 1), "AR2000", 5);
    Timed().AddEntry(pEntry);
    cWorld.UpdateScreen();
    EXPECT_EQ(pEntry->m_nCountDown, 5) << "no game";
    Game().m_bGameLoaded = TRUE;
    cWorld.m_bPaused = TRUE;
    cWorld.UpdateScreen();
    EXPECT_EQ(pEntry->m_nCountDown, 5) << "paused";
    cWorld.m_bPaused = FALSE;
    cWorld.UpdateScreen();
    EXPECT_EQ(pEntry->m_nCountDown, 4);
}

TEST_F(MoveListTest, AMoveIntoAnAreaNotLoadedWaitsForTheArea) {
    CGameSprite* pSprite = NewSprite();
    CGameSprite* pGone = NewSprite();
    Timed().AddEntry(Entry(pSprite->m_id, "AR3000", 1));
    // The count runs out while AR3000 is not loaded, so the entry changes lists and the creature
    // stays where it was.
    Timed().CountDown();
    EXPECT_TRUE(Timed().IsEmpty());
    ASSERT_EQ(Waiting().GetCount(), 1);

    // A creature deleted before its time is dropped by the countdown.
    Timed().AddEntry(Entry(pGone->m_id, "AR2000", 0));
    // With the target area loaded, the missing creature is the only reason left for the move to
    // fail.
    AddArea("AR2000");
    CGameObject* pOut = nullptr;
    // The id is saved first, because the object is destroyed below. Delete only takes it out of
    // the registry and hands it back through pOut for the caller to free.
    LONG nGone = pGone->m_id;
    ASSERT_EQ(Objects().Delete(nGone, CGameObjectArray::THREAD_ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    delete pOut;
    Timed().CountDown();
    EXPECT_TRUE(Timed().IsEmpty());
    EXPECT_EQ(Waiting().GetCount(), 1);

    // Another area is read: nothing moves.
    Waiting().AddEntry(Entry(nGone, "AR3000", 0));
    Waiting().MoveWaitingToArea(Game().GetArea(CResRef("AR2000")));
    EXPECT_EQ(pSprite->m_pArea, nullptr);
    EXPECT_EQ(Waiting().GetCount(), 2);

    CGameArea* pArea = AddArea("AR3000");
    // Both waiting entries name this area, but only the one whose creature still exists is carried
    // out and removed. The countdown, by contrast, drops an entry without a creature.
    Waiting().MoveWaitingToArea(pArea);
    EXPECT_EQ(pSprite->m_pArea, pArea);
    ASSERT_EQ(Waiting().GetCount(), 1) << "the entry of a deleted creature stays waiting";
    EXPECT_EQ(static_cast<CMoveListEntry*>(Waiting().GetHead())->m_spriteId, nGone);
}

TEST_F(MoveListTest, SavingTurnsEveryMoveIntoAnEffectOnItsCreature) {
    CGameArea* pArea = AddArea("AR2000");
    CGameSprite* pSprite = NewSprite();
    Waiting().AddEntry(Entry(pSprite->m_id, "AR3000", 45));
    Waiting().AddEntry(Entry(MakeId(50, 3), "AR3000", 2));  // no such creature

    // The area passed in is not the one the moves lead to; it receives the ids of the creatures in
    // m_lPendingArrivals. The entry without a creature adds neither an arrival nor an effect.
    Waiting().ConvertToEffects(pArea);
    EXPECT_EQ(Waiting().GetCount(), 2) << "the entries stay";
    ASSERT_EQ(pArea->m_lPendingArrivals.GetCount(), 1);
    // The list stores the id itself in the pointer-sized element, so it is cast back to a number
    // and not followed.
    EXPECT_EQ(reinterpret_cast<intptr_t>(pArea->m_lPendingArrivals.GetHead()), pSprite->m_id);
    ASSERT_EQ(pSprite->m_timedEffects.GetCount(), 1);
    const CGameEffect* pEffect = static_cast<const CGameEffect*>(pSprite->m_timedEffects.GetHead());
    EXPECT_EQ(pEffect->m_effectId, 186u);
    // The effect carries the move's fields: the countdown as amount, the facing as flags, the area
    // as resource and the destination as source point.
    EXPECT_EQ(pEffect->m_effectAmount, 45);
    EXPECT_EQ(pEffect->m_dwFlags, 20);
    EXPECT_FALSE(pEffect->m_res.IsNotEqual(CResRef("AR3000")));
    EXPECT_EQ(pEffect->m_durationType, 1u);
    EXPECT_EQ(pEffect->m_source.x, 320);
    EXPECT_EQ(pEffect->m_target.x, -1);
    EXPECT_EQ(pEffect->m_sourceId, pSprite->m_id);
    EXPECT_EQ(pEffect->m_probabilityUpper, 100);

    // Destroying the game must also free moves still waiting, here the two entries that the
    // conversion left in place.
    Game().DestroyGame();
    EXPECT_TRUE(Waiting().IsEmpty());
    EXPECT_TRUE(Timed().IsEmpty());
}

}  // namespace
