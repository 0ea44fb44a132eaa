// The object registry on one thread: ids, the validity test, entry reuse,
// instance numbers across the wrap, growth and the refusals.
#include <set>
#include <vector>

#include "ObjectsTestSupport.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"

namespace {

// The thread is an argument of each registry call, so a test can play all three parts from one
// real thread and settle the order of grants exactly.
const BYTE ASYNCH = CGameObjectArray::THREAD_ASYNCH;
const BYTE SYNCH = CGameObjectArray::THREAD_SYNCH;
const BYTE SEARCH = CGameObjectArray::THREAD_SEARCH;

// Each test gets its own empty registry, so ids are predictable: the first object registered is
// entry 0 with instance 0.
class ObjectArrayTest : public ::testing::Test {
protected:
    // Clean has to come before the count: the registry member outlives TearDown, so objects still
    // registered would otherwise be counted as live. An object a test took out with Delete, or one
    // that was refused, must have been destroyed by the test itself.
    void TearDown() override {
        m_cObjects.Clean();
        EXPECT_EQ(CCountedObject::s_nLive.load(), 0) << "every object is destroyed once";
    }
    // The registry owns the object from here on. A test either leaves it to Clean or takes it back
    // with DeleteObject.
    LONG AddObject() { return Register(m_cObjects, new CCountedObject()); }
    // Unregisters and destroys, as the owner of a deleted id does.
    void DeleteObject(LONG nId) {
        CGameObject* pObject = nullptr;
        // A failed ASSERT here leaves only this helper; the calling test goes on with its next
        // line.
        ASSERT_EQ(m_cObjects.Delete(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS);
        delete pObject;
    }

    // Room for 100 entries at first, then growth by 10 whenever no entry is left.
    CGameObjectArray m_cObjects{100, 10};
};

// On a fresh table index and instance both count up from 0, so the third object is MakeId(2, 2).
// They part ways as soon as an entry is reused.
TEST_F(ObjectArrayTest, IdsCarryTheEntryIndexAndAnInstanceNumberAndStampTheSpecifier) {
    std::vector<LONG> aIds;
    for (int i = 0; i < 3; i++) aIds.push_back(AddObject());
    EXPECT_EQ(aIds[0], MakeId(0, 0));
    EXPECT_EQ(aIds[1], MakeId(1, 1));
    EXPECT_EQ(aIds[2], MakeId(2, 2));
    CGameObject* pObject = nullptr;
    // This share is not released: shares of the update thread are not counted, so nothing stays
    // behind on the entry.
    ASSERT_EQ(m_cObjects.GetShare(aIds[2], ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    EXPECT_EQ(pObject->m_id, aIds[2]);
    EXPECT_EQ(pObject->GetAIType()->m_nInstance, aIds[2]) << "the object's specifier names its id";
}

// One object is registered, entry 0 with instance 0, so the next instance to hand out is 1. Each
// bad id below breaks one part of the range test against that state, and the answer must be
// BAD_INDEX, not BAD_INSTANCE, which is kept for objects that did exist.
TEST_F(ObjectArrayTest, NoObjectAndIdsNotHandedOutAreBadIndexForEveryThreadAndCall) {
    LONG nLive = AddObject();
    const LONG aBad[] = {
        CGameObjectArray::INVALID_INDEX, MakeId(0, 1),  // an instance not yet handed out
        MakeId(5, 0),                                   // an index above the highest in use
        MakeId(0, -2),                                  // a negative instance
        MakeId(0, 0x7FFF)                               // an instance no id ever carries
    };
    for (LONG nId : aBad) {
        for (BYTE nThread : {ASYNCH, SYNCH, SEARCH}) {
            // The pointer starts as a non-null value that is never dereferenced; starting from
            // null, the check that a refusal clears it would prove nothing.
            CGameObject* pObject = reinterpret_cast<CGameObject*>(this);
            EXPECT_EQ(m_cObjects.GetShare(nId, nThread, &pObject), CGameObjectArray::BAD_INDEX)
                << std::hex << nId << " thread " << int(nThread);
            EXPECT_EQ(pObject, nullptr) << "the out pointer is cleared";
        }
        CGameObject* pObject = nullptr;
        EXPECT_EQ(m_cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::BAD_INDEX);
        EXPECT_EQ(m_cObjects.Delete(nId, ASYNCH, &pObject), CGameObjectArray::BAD_INDEX);
        EXPECT_EQ(m_cObjects.ReleaseShare(nId, SYNCH), CGameObjectArray::BAD_INDEX);
        EXPECT_EQ(m_cObjects.ReleaseDeny(nId, ASYNCH), CGameObjectArray::BAD_INDEX);
    }
    // The no-object id is refused even on the thread whose shares are not counted, while
    // MakeId(77, 3) succeeds although this table of one object has nothing at entry 77.
    EXPECT_EQ(m_cObjects.ReleaseShare(CGameObjectArray::INVALID_INDEX, ASYNCH), CGameObjectArray::BAD_INDEX);
    EXPECT_EQ(m_cObjects.ReleaseShare(MakeId(77, 3), ASYNCH), CGameObjectArray::SUCCESS)
        << "the update thread's shares are not counted: any other id is released";
    CGameObject* pObject = nullptr;
    // The live object still answers after all the refused calls, and its one share can be given
    // back.
    EXPECT_EQ(m_cObjects.GetShare(nLive, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    EXPECT_EQ(m_cObjects.ReleaseShare(nLive, SYNCH), CGameObjectArray::SUCCESS);
}

// Traced: a, b and c take entries 0, 1 and 2 with instances 0, 1 and 2. Deleting a, then c, puts
// entry 2 ahead of entry 0 on the free list. So d gets entry 2 with instance 3, e gets entry 0,
// and f needs the new entry 3.
TEST_F(ObjectArrayTest, ADeletedIdStaysBadInstanceWhenItsEntryIsReusedLastFreedFirst) {
    LONG a = AddObject();
    LONG b = AddObject();
    LONG c = AddObject();
    DeleteObject(a);
    DeleteObject(c);
    CGameObject* pObject = nullptr;
    // Instance 2 has been handed out, since the counter stands at 3, so the answer is that the
    // object is gone rather than that the id never existed.
    EXPECT_EQ(m_cObjects.GetShare(c, SYNCH, &pObject), CGameObjectArray::BAD_INSTANCE);
    EXPECT_EQ(m_cObjects.GetShare(c, ASYNCH, &pObject), CGameObjectArray::BAD_INSTANCE);
    EXPECT_EQ(m_cObjects.GetDeny(c, ASYNCH, &pObject), CGameObjectArray::BAD_INSTANCE);
    EXPECT_EQ(m_cObjects.Delete(c, ASYNCH, &pObject), CGameObjectArray::BAD_INSTANCE);

    LONG d = AddObject();
    EXPECT_EQ(CGameObjectArray::GetIndex(d), CGameObjectArray::GetIndex(c)) << "the entry freed last comes first";
    EXPECT_NE(CGameObjectArray::GetInstance(d), CGameObjectArray::GetInstance(c));
    // Entry 2 now holds d, yet the old id must not reach it: the entry matches but instance 2 is
    // not instance 3.
    EXPECT_EQ(m_cObjects.GetShare(c, SYNCH, &pObject), CGameObjectArray::BAD_INSTANCE);
    LONG e = AddObject();
    EXPECT_EQ(CGameObjectArray::GetIndex(e), CGameObjectArray::GetIndex(a));
    LONG f = AddObject();
    EXPECT_EQ(CGameObjectArray::GetIndex(f), 3) << "a new entry once the free list is empty";
    // The neighbour in entry 1 was never deleted and keeps its id through all the reuse around it.
    EXPECT_EQ(m_cObjects.GetShare(b, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    m_cObjects.ReleaseShare(b, SYNCH);
}

// Delete only unregisters; ownership goes back to the caller. The mark is read through the test's
// own pointer after the call, and the delete that follows must be the only one, or the live count
// in TearDown would be off.
TEST_F(ObjectArrayTest, DeleteHandsTheObjectOutAndNeverDestroysIt) {
    CCountedObject* pMine = new CCountedObject();
    LONG nId = Register(m_cObjects, pMine);
    CGameObject* pOut = nullptr;
    ASSERT_EQ(m_cObjects.Delete(nId, ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    EXPECT_EQ(pOut, pMine);
    EXPECT_EQ(pMine->m_nMagic, CCountedObject::MAGIC);
    delete pMine;
    CCountedObject* pOther = new CCountedObject();
    LONG nOther = Register(m_cObjects, pOther);
    // Without an out pointer the registry hands nothing back, so the caller must already hold the
    // object, as pOther does here, or it could no longer be destroyed.
    EXPECT_EQ(m_cObjects.Delete(nOther, ASYNCH, nullptr), CGameObjectArray::SUCCESS) << "the out pointer is optional";
    EXPECT_EQ(pOther->m_nMagic, CCountedObject::MAGIC);
    delete pOther;
}

// Grants are counted on the entry, not in the object, so they can still be given back by id after
// the object has gone. Code that holds a grant around an object's update therefore need not know
// whether the object removed itself.
TEST_F(ObjectArrayTest, AnObjectDeletedInsideItsExclusiveGrantIsReleasedOnTheFreedEntry) {
    LONG nId = AddObject();
    CGameObject* pObject = nullptr;
    ASSERT_EQ(m_cObjects.GetShare(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    ASSERT_EQ(m_cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    // The object removes itself during its own update.
    DeleteObject(nId);
    EXPECT_EQ(m_cObjects.ReleaseDeny(nId, ASYNCH), CGameObjectArray::SUCCESS);
    EXPECT_EQ(m_cObjects.ReleaseShare(nId, ASYNCH), CGameObjectArray::SUCCESS);
}

// The registration made while the grant of a deleted object is still held
// must not take that entry: the grant's release would be refused on the new
// object and its count would stay on it for good.
TEST_F(ObjectArrayTest, AnEntryStillCountingAGrantIsNotReused) {
    // Traced: nOld is entry 0. While its exclusive count is 1 the entry is passed over and nNew
    // gets entry 1; once the count is back to 0, the third registration gets entry 0.
    LONG nOld = AddObject();
    CGameObject* pObject = nullptr;
    ASSERT_EQ(m_cObjects.GetDeny(nOld, ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    DeleteObject(nOld);

    LONG nNew = AddObject();
    EXPECT_NE(CGameObjectArray::GetIndex(nNew), CGameObjectArray::GetIndex(nOld));
    EXPECT_EQ(m_cObjects.ReleaseDeny(nOld, ASYNCH), CGameObjectArray::SUCCESS);
    const CGameObjectArrayEntry* pEntry = m_cObjects.GetEntry(CGameObjectArray::GetIndex(nNew));
    ASSERT_NE(pEntry, nullptr);
    // The late release must have landed on the old entry and left the new object's count alone.
    EXPECT_EQ(pEntry->m_denyCounts[ASYNCH].load(), 0);

    // The main thread can share the new object: no exclusive grant sits on it.
    EXPECT_EQ(m_cObjects.GetShare(nNew, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    m_cObjects.ReleaseShare(nNew, SYNCH);

    // With its count gone the old entry is the first free one again.
    LONG nThird = AddObject();
    EXPECT_EQ(CGameObjectArray::GetIndex(nThird), CGameObjectArray::GetIndex(nOld));
}

// The two refusals differ: SHARED means another thread holds shares, DENIED means another thread
// holds the object exclusively. Grants of the asking thread itself do not refuse it.
TEST_F(ObjectArrayTest, GrantsNestAndKeepOtherThreadsOut) {
    LONG nId = AddObject();
    CGameObject* pObject = nullptr;
    // Two shares of the main thread, then the update thread is refused.
    ASSERT_EQ(m_cObjects.GetShare(nId, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    // Shares are a count, not a flag: after two grants, one release leaves 1 and the update thread
    // is still refused. Only the second release lets it in.
    ASSERT_EQ(m_cObjects.GetShare(nId, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    EXPECT_EQ(m_cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::SHARED);
    EXPECT_EQ(pObject, nullptr);
    EXPECT_EQ(m_cObjects.Delete(nId, ASYNCH, &pObject), CGameObjectArray::SHARED);
    CCountedObject* pRefused = new CCountedObject();
    EXPECT_EQ(m_cObjects.Substitute(nId, ASYNCH, pRefused), CGameObjectArray::SHARED);
    delete pRefused;  // a refused replacement stays the caller's
    m_cObjects.ReleaseShare(nId, SYNCH);
    EXPECT_EQ(m_cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::SHARED) << "one share is left";
    m_cObjects.ReleaseShare(nId, SYNCH);

    // The update thread's exclusive grant keeps the others out, not itself.
    ASSERT_EQ(m_cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    EXPECT_EQ(m_cObjects.GetShare(nId, SYNCH, &pObject), CGameObjectArray::DENIED);
    EXPECT_EQ(m_cObjects.GetShare(nId, SEARCH, &pObject), CGameObjectArray::DENIED);
    // The holder may share its own object. No release follows, as the update thread's shares are
    // not counted.
    EXPECT_EQ(m_cObjects.GetShare(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    EXPECT_EQ(m_cObjects.GetDeny(nId, ASYNCH, &pObject), CGameObjectArray::SUCCESS) << "exclusive grants nest";
    m_cObjects.ReleaseDeny(nId, ASYNCH);
    // Two exclusive grants were taken and one given back, so the main thread is still kept out.
    EXPECT_EQ(m_cObjects.GetShare(nId, SYNCH, &pObject), CGameObjectArray::DENIED);
    m_cObjects.ReleaseDeny(nId, ASYNCH);
    EXPECT_EQ(m_cObjects.GetShare(nId, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    m_cObjects.ReleaseShare(nId, SYNCH);
}

TEST_F(ObjectArrayTest, SubstituteReplacesTheObjectUnderItsIdAndDestroysTheOldOne) {
    LONG nId = AddObject();
    CCountedObject* pNew = new CCountedObject();
    // The specifier is first set to a value that is no id, so the check below can pass only if
    // Substitute stamps it.
    pNew->GetAIType()->m_nInstance = -1;
    ASSERT_EQ(m_cObjects.Substitute(nId, ASYNCH, pNew), CGameObjectArray::SUCCESS);
    // One live object means that Substitute destroyed the old one itself; the caller must not keep
    // or delete a pointer to it.
    EXPECT_EQ(CCountedObject::s_nLive.load(), 1);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(m_cObjects.GetShare(nId, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    EXPECT_EQ(pObject, pNew);
    EXPECT_EQ(pNew->GetAIType()->m_nInstance, nId);
    // A share of another thread refuses the replacement after the update
    // thread's counts are looked at.
    EXPECT_EQ(m_cObjects.Substitute(nId, ASYNCH, pNew), CGameObjectArray::SHARED);
    m_cObjects.ReleaseShare(nId, SYNCH);
    CCountedObject* pSpare = new CCountedObject();
    // Index 40 is above the highest in use. As with the other refusals, the replacement was not
    // taken over, so the test deletes it.
    EXPECT_EQ(m_cObjects.Substitute(MakeId(40, 0), ASYNCH, pSpare), CGameObjectArray::BAD_INDEX);
    delete pSpare;
}

// The instance number alone finds the full id, but only while the object lives: b is found before
// its deletion and gives INVALID_INDEX after it. Numbers that are never handed out, -1 and 0x7FFF,
// give the same answer.
TEST_F(ObjectArrayTest, FindIdByInstanceNamesOnlyLiveObjects) {
    LONG a = AddObject();
    LONG b = AddObject();
    EXPECT_EQ(m_cObjects.FindIdByInstance(CGameObjectArray::GetInstance(b)), b);
    DeleteObject(b);
    EXPECT_EQ(m_cObjects.FindIdByInstance(CGameObjectArray::GetInstance(b)), CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(m_cObjects.FindIdByInstance(CGameObjectArray::GetInstance(a)), a);
    EXPECT_EQ(m_cObjects.FindIdByInstance(-1), CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(m_cObjects.FindIdByInstance(0x7FFF), CGameObjectArray::INVALID_INDEX);
}

TEST_F(ObjectArrayTest, CleanDestroysEveryObjectAndStartsAgainAtIdZero) {
    for (int i = 0; i < 250; i++) AddObject();
    // 250 objects fill the first 100 entries and then need 15 steps of 10, which ends exactly at
    // 250.
    EXPECT_EQ(m_cObjects.GetArraySize(), 250) << "100 entries, then 10 at a time";
    m_cObjects.Clean();
    EXPECT_EQ(CCountedObject::s_nLive.load(), 0);
    // The highest index in use is -1 when nothing is registered, as 0 is a real entry.
    EXPECT_EQ(m_cObjects.GetArrayMax(), -1);
    EXPECT_EQ(m_cObjects.GetArraySize(), 250) << "the table keeps its size";
    // Id 0 is entry 0 with instance 0, so Clean resets the instance counter as well as the
    // entries. Zero is thus a valid id and must not be used to mean no object.
    EXPECT_EQ(AddObject(), 0);
}

// A start size of 0 gives the state of a table without memory. The first Add must grow it before
// it can place anything, from 0 to 10 entries.
TEST(ObjectArrayStartTest, ATableThatCouldNotBeAllocatedGrowsAtTheFirstAdd) {
    CGameObjectArray cObjects(0, 10);
    EXPECT_EQ(cObjects.GetArraySize(), 0);
    CCountedObject* pObject = new CCountedObject();
    EXPECT_EQ(Register(cObjects, pObject), 0);
    EXPECT_EQ(cObjects.GetArraySize(), 10);
}

// With every entry in use and no room to grow, the registry refuses; the
// object keeps the id it had.
TEST(ObjectArrayFullTest, AFullTableRefusesAndTheObjectKeepsItsId) {
    {
        // Growth in steps of 8000 reaches the limit quickly: four steps give 32000 entries, and a
        // fifth would give 40000, beyond the limit, so it is refused.
        CGameObjectArray cObjects(0, 8000);
        int nAdded = 0;
        while (true) {
            CCountedObject* pObject = new CCountedObject();
            // Add writes the id only when it succeeds. A refused object still carries
            // INVALID_INDEX and still belongs to the caller, hence the delete before leaving the
            // loop.
            if (cObjects.Add(&pObject->m_id, pObject) != CGameObjectArray::SUCCESS) {
                EXPECT_EQ(pObject->m_id, CGameObjectArray::INVALID_INDEX);
                delete pObject;
                break;
            }
            nAdded++;
            // Bounds the loop, so a registry that never refused would fail the test instead of
            // running on.
            ASSERT_LT(nAdded, 40000);
        }
        EXPECT_EQ(nAdded, 32000) << "the table stops below 32,767 entries";
        EXPECT_EQ(cObjects.GetArraySize(), 32000);
    }
    // The count is read after the inner block has closed, because it is the registry's destructor
    // at that brace that destroys the 32000 objects.
    EXPECT_EQ(CCountedObject::s_nLive.load(), 0) << "the registry's destructor destroys what is left";
}

// The instance counter wraps after 32,766: texts, piles, projectiles and
// spawns all register, so a long game passes it many times. Every live
// object keeps its own instance number, which alone names it.
TEST_F(ObjectArrayTest, AHundredThousandRegistrationsInOneGameKeepEveryLiveInstanceUnique) {
    // Long-lived objects: the party, registered first, and a few made later.
    std::vector<LONG> aKept;
    // These take instances 0 to 5 and are never deleted, so the counter meets them again each time
    // it starts over.
    for (int i = 0; i < 6; i++) aKept.push_back(AddObject());
    // A pool of short-lived ones churns past them.
    std::vector<LONG> aPool;
    // There are 32,767 instance numbers, 0 to 32766, so 100,000 registrations take the counter
    // past its end three times.
    for (int n = 0; n < 100000; n++) {
        LONG nId = AddObject();
        ASSERT_NE(nId, CGameObjectArray::INVALID_INDEX) << "registration " << n;
        // True for n = 19999, 39999, 59999, 79999 and 99999. These five skip the pool, so they are
        // never deleted and stay live across later wraps.
        if (n % 20000 == 19999) {
            aKept.push_back(nId);
            continue;
        }
        aPool.push_back(nId);
        // The pool peaks at 41 and is cut back to 40 by deleting its oldest. With the 11 kept
        // objects, no more than 52 are live at once, so freed entries serve the whole run.
        if (aPool.size() > 40) {
            DeleteObject(aPool.front());
            aPool.erase(aPool.begin());
        }
    }
    EXPECT_TRUE(m_cObjects.HasInstancesWrapped());

    std::set<SHORT> aInstances;
    std::vector<LONG> aLive(aKept);
    aLive.insert(aLive.end(), aPool.begin(), aPool.end());
    for (LONG nId : aLive) {
        // The insert reports false for a number already in the set, which is how two live objects
        // sharing an instance would show.
        EXPECT_TRUE(aInstances.insert(CGameObjectArray::GetInstance(nId)).second) << "instance reused while live";
        CGameObject* pObject = nullptr;
        // A live object registered before the wrap carries an instance at or
        // above the counter and is still reachable.
        EXPECT_EQ(m_cObjects.GetShare(nId, SYNCH, &pObject), CGameObjectArray::SUCCESS) << std::hex << nId;
        m_cObjects.ReleaseShare(nId, SYNCH);
        // The lookup by instance returns this very id only if no other live object carries the
        // same number.
        EXPECT_EQ(m_cObjects.FindIdByInstance(CGameObjectArray::GetInstance(nId)), nId);
    }
    // 6 kept at the start, 5 kept on the way and 40 in the pool make 51, which must match the
    // objects really alive.
    EXPECT_EQ(static_cast<int>(aLive.size()), CCountedObject::s_nLive.load());
}

TEST_F(ObjectArrayTest, AfterTheWrapStaleIdsAreStillGoneAndTheCounterStepsOverLiveNumbers) {
    LONG nParty = AddObject();  // instance 0, lives on
    LONG nStale = AddObject();  // instance 1, deleted
    DeleteObject(nStale);
    // Run the counter to its end: each registration is deleted at once.
    while (m_cObjects.GetNextObjectInstance() != 0) DeleteObject(AddObject());
    // The counter reads 0 after instance 32766 has been handed out, so the wrap must be remembered
    // separately from a fresh table, whose counter is 0 too.
    EXPECT_TRUE(m_cObjects.HasInstancesWrapped());
    CGameObject* pObject = nullptr;
    // Instance 1 now lies above the counter, which on a fresh table would mean never handed out
    // and give BAD_INDEX. After the wrap that comparison no longer tells, and the answer has to be
    // BAD_INSTANCE. The check must come before the next registration, which takes instance 1
    // again.
    EXPECT_EQ(m_cObjects.GetShare(nStale, SYNCH, &pObject), CGameObjectArray::BAD_INSTANCE)
        << "a gone object is gone, not an index never handed out";
    LONG nNext = AddObject();
    EXPECT_EQ(CGameObjectArray::GetInstance(nNext), 1) << "instance 0 is in use and skipped";
    EXPECT_EQ(m_cObjects.GetShare(nParty, SYNCH, &pObject), CGameObjectArray::SUCCESS);
    m_cObjects.ReleaseShare(nParty, SYNCH);
    // A range of instances that runs over the wrap: 32760..32766, 0 and 1.
    EXPECT_EQ(m_cObjects.GetInstancesSince(32760), 9);
    // The counter now stands at 2, so a range from 2 is empty and not a full turn of the counter.
    // A negative start also gives 0.
    EXPECT_EQ(m_cObjects.GetInstancesSince(2), 0);
    EXPECT_EQ(m_cObjects.GetInstancesSince(-1), 0);
    m_cObjects.Clean();
    // Clean forgets the wrap together with the counter; otherwise numbers not yet handed out in
    // the new game would be taken for objects that are gone.
    EXPECT_FALSE(m_cObjects.HasInstancesWrapped());
    EXPECT_EQ(AddObject(), 0);
}

// Share asks as its caller names and ends with the registry's answer: while
// the update thread holds an object exclusively, one try and a limited wait
// of the other threads are refused, the update thread itself is not; a
// creature asked for is had, another kind is given straight back, and an
// object gone or none is told apart from a refusal. No grant is left behind.
TEST_F(GameTest, ShareEndsEachWayOfAskingWithTheRegistrysAnswer) {
    using A = CGameObjectArray;
    // Four objects cover the outcomes: one held exclusively, one free but no creature, one
    // creature, and one already deleted whose id is kept.
    const LONG nHeld = Register(Objects(), new CCountedObject());
    const LONG nFree = Register(Objects(), new CCountedObject());
    CGameSprite* pCreature = new CGameSprite();
    ASSERT_EQ(Objects().Add(&pCreature->m_id, pCreature), A::SUCCESS);
    const LONG nCreature = pCreature->m_id;
    const LONG nGone = Register(Objects(), new CCountedObject());
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().Delete(nGone, ASYNCH, &pObject), A::SUCCESS);
    delete pObject;
    // This grant stays for the whole table of cases and nothing in the loop lets it go. The rows
    // for nHeld made from other threads therefore ask once or with SHARE_LIMITED; an unlimited
    // wait would have no one to end it.
    ASSERT_EQ(Objects().GetDeny(nHeld, ASYNCH, &pObject), A::SUCCESS);

    // One row is one question to Share: nHow combines flags for how long to ask and whether only a
    // creature will do, nThread says who asks, and nAnswer is the registry's code expected back.
    struct SCase {
        const char* szWhat;
        LONG nId;
        BYTE nHow;
        BYTE nThread;
        BYTE nAnswer;
    };
    const SCase aCases[] = {
        {"one try while held", nHeld, A::SHARE_ONCE, SYNCH, A::DENIED},
        {"one creature try while held", nHeld, A::SHARE_ONCE | A::SHARE_CREATURE, SEARCH, A::DENIED},
        {"a limited wait while held", nHeld, A::SHARE_WAIT | A::SHARE_LIMITED | A::SHARE_YIELD, SEARCH, A::DENIED},
        {"a limited wait on denials while held", nHeld, A::SHARE_WAIT_DENIED | A::SHARE_LIMITED, SYNCH, A::DENIED},
        {"the holder itself", nHeld, A::SHARE_ONCE, ASYNCH, A::SUCCESS},
        {"one try of an object no one holds", nFree, A::SHARE_ONCE, SYNCH, A::SUCCESS},
        {"a creature", nCreature, A::SHARE_WAIT | A::SHARE_CREATURE, SYNCH, A::SUCCESS},
        {"the update thread's creature", nCreature, A::SHARE_ONCE | A::SHARE_CREATURE, ASYNCH, A::SUCCESS},
        {"another kind for a creature", nFree, A::SHARE_WAIT | A::SHARE_CREATURE, SYNCH, A::NOT_CREATURE},
        {"another kind on the update thread", nFree, A::SHARE_WAIT | A::SHARE_CREATURE, ASYNCH, A::NOT_CREATURE},
        {"an object gone", nGone, A::SHARE_WAIT, SYNCH, A::BAD_INSTANCE},
        {"no object", A::INVALID_INDEX, A::SHARE_WAIT_DENIED, SYNCH, A::BAD_INDEX},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CGameObject* pHad = nullptr;
        EXPECT_EQ(Objects().Share(c.nId, &pHad, c.nHow, c.nThread), c.nAnswer);
        // The object comes out only with SUCCESS. For NOT_CREATURE it was found and could be
        // shared, yet the pointer must still be null, so the caller has nothing to release.
        EXPECT_EQ(pHad != nullptr, c.nAnswer == A::SUCCESS);
        if (pHad != nullptr) {
            EXPECT_EQ(pHad->m_id, c.nId);
            // Given back before the second way of asking, so that both start from the same counts
            // and the check for leftovers is not upset by this share.
            Objects().ReleaseShare(c.nId, c.nThread);
        }
        CGameObject* pShared = Objects().Share(c.nId, c.nHow, c.nThread);
        EXPECT_EQ(pShared, pHad) << "the object alone, as the answer gave it";
        if (pShared != nullptr) Objects().ReleaseShare(c.nId, c.nThread);
        // The no-object id has no entry to look at, so the counts are checked only where the
        // registry returns one.
        if (const CGameObjectArrayEntry* pEntry = Objects().GetEntry(A::GetIndex(c.nId))) {
            EXPECT_EQ(pEntry->m_shareCounts[c.nThread].load(), 0) << "no grant is left";
        }
    }
    Objects().ReleaseDeny(nHeld, ASYNCH);
    // The same single try that was denied above now succeeds, which shows that the exclusive grant
    // alone caused the refusal.
    EXPECT_NE(Objects().Share(nHeld, A::SHARE_ONCE, SYNCH), nullptr) << "one try once it is let go";
    Objects().ReleaseShare(nHeld, SYNCH);
}

// Wrong use by the caller stops the program at a check, unlike a refusal, which is returned as a
// code. Each row gets a new registry with one registered object and that object's id.
TEST(ObjectArrayDeathTest, MisuseIsAFailedCheck) {
    struct SCase {
        const char* szWhat;
        // The lambdas in the table capture nothing, so they convert to plain function pointers;
        // all they need comes in as the registry and the id.
        void (*pfnRun)(CGameObjectArray&, LONG);
    };
    const SCase aCases[] = {
        {"exclusive access from the main thread",
         [](CGameObjectArray& c, LONG n) {
             CGameObject* p;
             c.GetDeny(n, SYNCH, &p);
         }},
        {"delete from the path-search thread", [](CGameObjectArray& c, LONG n) { c.Delete(n, SEARCH, nullptr); }},
        {"a thread number out of range",
         [](CGameObjectArray& c, LONG n) {
             CGameObject* p;
             c.GetShare(n, 3, &p);
         }},
        {"a null out pointer", [](CGameObjectArray& c, LONG n) { c.GetShare(n, SYNCH, nullptr); }},
        {"a share released that was never taken", [](CGameObjectArray& c, LONG n) { c.ReleaseShare(n, SYNCH); }},
        {"an exclusive grant released that was never taken",
         [](CGameObjectArray& c, LONG n) { c.ReleaseDeny(n, ASYNCH); }},
        {"a substitute while the update thread holds the object",
         [](CGameObjectArray& c, LONG n) {
             CGameObject* p;
             c.GetDeny(n, ASYNCH, &p);
             // Another thread's share makes Substitute answer SHARED, but a grant of the update
             // thread itself is misuse: the replacement would destroy an object its own caller is
             // still working on.
             c.Substitute(n, ASYNCH, new CGameObject());
         }},
        {"a share released on an entry that holds another object",
         [](CGameObjectArray& c, LONG n) {
             CGameObject* p = nullptr;
             c.Delete(n, ASYNCH, &p);
             delete p;
             CGameObject* pNew = new CGameObject();
             c.Add(&pNew->m_id, pNew);
             // The id put together here equals n. The new object took the entry just freed but has
             // a later instance, so the release names an object that is no longer the one in the
             // entry.
             c.ReleaseShare(MakeId(CGameObjectArray::GetIndex(n), CGameObjectArray::GetInstance(n)), SYNCH);
         }},
    };
    for (const SCase& cCase : aCases) {
        // The statement runs in a child process, so the exit ends only the child and the loop goes
        // on to the next row. A call that simply returns, or a crash with another exit status,
        // fails the row.
        EXPECT_EXIT(
            {
                CGameObjectArray cObjects(100, 10);
                CGameObject* pObject = new CGameObject();
                cObjects.Add(&pObject->m_id, pObject);
                cCase.pfnRun(cObjects, pObject->m_id);
            },
            ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "")
            << cCase.szWhat;
    }
}

}  // namespace
