// The area's object lists: list ownership, the merge that keeps the front list
// in ascending y with arrivals first on equal y, the re-sort of the visible
// settled area, departures, objects gone or moved on before a merge, and
// unloading.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "AreasTestSupport.h"
#include "WinThread.h"
#include "game/VntGame.h"

namespace {

class GameAreaListsTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        m_pArea = Ground();
    }
    CGameArea* Ground() {
        AddBitmap("LISTSSR", SearchRows(Room(30, 30)));
        return LoadArea("LISTS");
    }
    // A plain object placed at a height of the front list (or another list).
    CFakeObject* Place(LONG y, BYTE nList = CGameObject::LIST_FRONT, CGameArea* pArea = nullptr) {
        CFakeObject* p = new CFakeObject(Objects());
        p->AddToArea(pArea != nullptr ? pArea : m_pArea, {100, y}, 0, nList);
        return p;
    }
    std::vector<LONG> Order(BYTE nList, CGameArea* pArea = nullptr) {
        CPtrList& l = (pArea != nullptr ? pArea : m_pArea)->m_lVertSort[nList];
        std::vector<LONG> a;
        POSITION pos = l.GetHeadPosition();
        while (pos != nullptr) a.push_back(static_cast<LONG>(reinterpret_cast<intptr_t>(l.GetNext(pos))));
        return a;
    }
    // Every placed object knows the node that holds its id.
    void ExpectNodes(BYTE nList) {
        CPtrList& l = m_pArea->m_lVertSort[nList];
        POSITION pos = l.GetHeadPosition();
        while (pos != nullptr) {
            POSITION posNode = pos;
            const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(l.GetNext(pos)));
            CGameObject* p = nullptr;
            ASSERT_EQ(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
            EXPECT_EQ(p->GetVertListPos(), posNode);
            Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
    }
    void Delete(CGameObject* p) {
        CGameObject* pOut = nullptr;
        ASSERT_EQ(Objects().Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pOut), CGameObjectArray::SUCCESS);
        delete pOut;
    }
    void OpenSession() { m_pApp->cNetwork.m_bSessionOpen = TRUE; }

    CGameArea* m_pArea = nullptr;
};

TEST_F(GameAreaListsTest, ListOwnershipNestsForItsThread) {
    CGameArea& a = *m_pArea;
    EXPECT_EQ(a.SetListManipulationThreadId(7), 1);
    EXPECT_EQ(a.SetListManipulationThreadId(7), 2);
    EXPECT_EQ(a.m_ListManipulationThreadId, 7u);
    EXPECT_EQ(a.SetListManipulationThreadId(0), 1);
    EXPECT_EQ(a.m_ListManipulationThreadId, 7u);
    EXPECT_EQ(a.SetListManipulationThreadId(0), 0);
    EXPECT_EQ(a.m_ListManipulationThreadId, 0u);
    EXPECT_EQ(a.SetListManipulationThreadId(0), 0);
    // The game's lock takes the list lock and ownership for the calling thread.
    Game()->LockArea(&a);
    Game()->LockArea(&a);
    EXPECT_EQ(a.m_ListManipulationThreadId, GetCurrentThreadId());
    EXPECT_EQ(a.m_nListManipulationCount, 2);
    Game()->UnlockArea(&a);
    Game()->UnlockArea(&a);
    EXPECT_EQ(a.m_ListManipulationThreadId, 0u);
    Game()->LockArea(nullptr);
    Game()->UnlockArea(nullptr);
}

TEST_F(GameAreaListsTest, TheFrontListKeepsAscendingYWithArrivalsFirstOnEqualY) {
    CFakeObject* a = Place(50);
    CFakeObject* b = Place(10);
    CFakeObject* c = Place(30);
    EXPECT_TRUE(Order(CGameObject::LIST_FRONT).empty());
    EXPECT_EQ(a->GetVertListPos(), nullptr);
    m_pArea->UpdateSortedLists();
    EXPECT_EQ(Order(CGameObject::LIST_FRONT), (std::vector<LONG>{b->m_id, c->m_id, a->m_id}));
    ExpectNodes(CGameObject::LIST_FRONT);
    // One arrival at an old member's y goes before it; two arrivals at one y
    // keep the later first.
    CFakeObject* d = Place(30);
    m_pArea->UpdateSortedLists();
    CFakeObject* e = Place(30);
    CFakeObject* f = Place(30);
    m_pArea->UpdateSortedLists();
    EXPECT_EQ(Order(CGameObject::LIST_FRONT),
              (std::vector<LONG>{b->m_id, f->m_id, e->m_id, d->m_id, c->m_id, a->m_id}));
    ExpectNodes(CGameObject::LIST_FRONT);
    EXPECT_TRUE(m_pArea->m_lVertSortAdd[CGameObject::LIST_FRONT].IsEmpty());
}

TEST_F(GameAreaListsTest, OldMembersAreReSortedOnlyWithArrivalsOrEveryFifthTickOfTheVisibleSettledArea) {
    struct SCase {
        BOOL bVisible;
        BYTE nCountdown;
        DWORD nTime;
        BOOL bArrival;
        BOOL bResorted;
    };
    const SCase aCases[] = {
        {FALSE, 0, 10, FALSE, FALSE},  // not the visible area
        {TRUE, 8, 10, FALSE, FALSE},   // not settled after activation
        {TRUE, 0, 12, FALSE, FALSE},   // not a fifth tick
        {TRUE, 0, 15, FALSE, TRUE},    //
        {FALSE, 3, 11, TRUE, TRUE},    // something arrived
    };
    for (const SCase& t : aCases) {
        CGameArea* pArea = Ground();
        CFakeObject* a = Place(10, CGameObject::LIST_FRONT, pArea);
        CFakeObject* b = Place(20, CGameObject::LIST_FRONT, pArea);
        CFakeObject* c = Place(30, CGameObject::LIST_FRONT, pArea);
        pArea->UpdateSortedLists();
        // c has walked above a; equals among old members keep their order.
        c->m_pos.y = 5;
        b->m_pos.y = 10;
        Game()->m_visibleArea = t.bVisible ? pArea->m_nAreaIndex : 11;
        pArea->m_nActivationCountdown = t.nCountdown;
        Game()->m_worldTime.m_gameTime = t.nTime;
        LONG nNew = -1;
        if (t.bArrival) nNew = Place(100, CGameObject::LIST_FRONT, pArea)->m_id;
        pArea->UpdateSortedLists();
        std::vector<LONG> aExpected =
            t.bResorted ? std::vector<LONG>{c->m_id, a->m_id, b->m_id} : std::vector<LONG>{a->m_id, b->m_id, c->m_id};
        if (nNew != -1) aExpected.push_back(nNew);
        EXPECT_EQ(Order(CGameObject::LIST_FRONT, pArea), aExpected) << t.bVisible << int(t.nCountdown) << t.nTime;
    }
}

TEST_F(GameAreaListsTest, TheBackAndTextListsTakeArrivalsNewestFirst) {
    for (BYTE nList : {CGameObject::LIST_BACK, CGameObject::LIST_TEXT}) {
        CFakeObject* a = Place(50, nList);
        CFakeObject* b = Place(10, nList);
        m_pArea->UpdateSortedLists();
        CFakeObject* c = Place(90, nList);
        m_pArea->UpdateSortedLists();
        EXPECT_EQ(Order(nList), (std::vector<LONG>{c->m_id, b->m_id, a->m_id}));
        ExpectNodes(nList);
    }
}

TEST_F(GameAreaListsTest, DeparturesAreQueuedOnceAndTakenOutAtTheMerge) {
    for (BYTE nList : {CGameObject::LIST_FRONT, CGameObject::LIST_BACK, CGameObject::LIST_TEXT}) {
        CFakeObject* a = Place(10, nList);
        CFakeObject* b = Place(20, nList);
        m_pArea->UpdateSortedLists();
        POSITION posA = a->GetVertListPos();
        m_pArea->RemoveObject(posA, nList, a->m_id);
        m_pArea->RemoveObject(posA, nList, a->m_id);
        EXPECT_EQ(m_pArea->m_lVertSortRemove[nList].GetCount(), 1);
        EXPECT_EQ(Order(nList).size(), 2u);
        m_pArea->UpdateSortedLists();
        EXPECT_EQ(Order(nList), (std::vector<LONG>{b->m_id}));
        // The object's own removal goes the same road.
        b->RemoveFromArea();
        m_pArea->UpdateSortedLists();
        EXPECT_TRUE(Order(nList).empty());
    }
}

TEST_F(GameAreaListsTest, InASessionAnObjectTakenOutBeforeTheMergeNeverReachesTheList) {
    OpenSession();
    CFakeObject* a = Place(10);
    m_pArea->UpdateSortedLists();
    // It lies down (front to back) and rises again within one tick.
    m_pArea->RemoveObject(a->GetVertListPos(), CGameObject::LIST_FRONT, a->m_id);
    m_pArea->AddObject(a->m_id, CGameObject::LIST_BACK);
    m_pArea->RemoveObject(a->GetVertListPos(), CGameObject::LIST_BACK, a->m_id);
    EXPECT_TRUE(m_pArea->m_lVertSortAdd[CGameObject::LIST_BACK].IsEmpty());
    EXPECT_TRUE(m_pArea->m_lVertSortRemove[CGameObject::LIST_BACK].IsEmpty());
}

TEST_F(GameAreaListsTest, ArrivalsThatAreGoneOrHaveMovedOnAreDroppedAtTheMerge) {
    // Deleted from the registry while it waited.
    CFakeObject* a = Place(10);
    CFakeObject* b = Place(20, CGameObject::LIST_BACK);
    Delete(a);
    Delete(b);
    // Placed, taken out and placed in another area before either merged:
    // only the other area lists it.
    CGameArea* pOther = Ground();
    CFakeObject* c = Place(30);
    c->RemoveFromArea();
    c->AddToArea(pOther, {100, 30}, 0, CGameObject::LIST_FRONT);
    // Moved to another list of this area before the merge.
    CFakeObject* d = Place(40);
    d->RemoveFromArea();
    d->AddToArea(m_pArea, {100, 40}, 0, CGameObject::LIST_BACK);
    m_pArea->UpdateSortedLists();
    pOther->UpdateSortedLists();
    EXPECT_TRUE(Order(CGameObject::LIST_FRONT).empty());
    EXPECT_EQ(Order(CGameObject::LIST_BACK), (std::vector<LONG>{d->m_id}));
    EXPECT_EQ(Order(CGameObject::LIST_FRONT, pOther), (std::vector<LONG>{c->m_id}));
    EXPECT_EQ(c->GetVertListPos(), pOther->m_lVertSort[CGameObject::LIST_FRONT].GetHeadPosition());
}

TEST_F(GameAreaListsTest, UnloadingTakesEveryObjectOutAndWaitsForThePathSearch) {
    CFakeObject* a = Place(10);
    CFakeObject* b = Place(20, CGameObject::LIST_BACK);
    CFakeObject* c = Place(30, CGameObject::LIST_TEXT);
    m_pArea->UpdateSortedLists();
    m_pArea->m_bSearching = 1;
    std::atomic<bool> bStarted{false};
    std::atomic<bool> bCleared{false};
    std::thread cSearch([&] {
        while (!bStarted) std::this_thread::yield();
        // Long enough for an unload that did not wait to be seen returning.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        bCleared = true;
        m_pArea->m_bSearching = 0;
    });
    bStarted = true;
    m_pArea->Unload();
    EXPECT_TRUE(bCleared);
    cSearch.join();
    for (CFakeObject* p : {a, b, c}) {
        EXPECT_EQ(p->m_pArea, nullptr);
        EXPECT_EQ(p->GetVertListPos(), nullptr);
    }
    for (BYTE n = 0; n < CGameArea::NUM_LISTS; n++) {
        EXPECT_TRUE(m_pArea->m_lVertSort[n].IsEmpty());
        EXPECT_TRUE(m_pArea->m_lVertSortRemove[n].IsEmpty());
    }
    EXPECT_EQ(m_pArea->m_bLoaded, 0);
    EXPECT_EQ(m_pArea->m_nCharacters, 0);
    EXPECT_EQ(m_pArea->m_cSearchBitmap.GetGridSize().cx, 0);
    EXPECT_EQ(m_pArea->m_cVisibility.m_pMap, nullptr);
    // Loaded again, the maps are back.
    EXPECT_TRUE(m_pArea->LoadMaps(CResRef("LISTS")));
    EXPECT_EQ(m_pArea->m_cSearchBitmap.GetGridSize().cx, 30);
}

TEST_F(GameAreaListsTest, DestroyingALoadedAreaUnloadsItFirst) {
    CFakeObject* a = Place(10);
    m_pArea->UpdateSortedLists();
    Game()->m_gameAreas[m_pArea->m_nAreaIndex] = nullptr;
    delete m_pArea;
    m_pArea = nullptr;
    EXPECT_EQ(a->m_pArea, nullptr);
    EXPECT_EQ(a->GetVertListPos(), nullptr);
}

}  // namespace
