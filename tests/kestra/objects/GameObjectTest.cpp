// The game-object base: placement in an area, the update schedule, the base
// clicks and pointer, and floating text over an object.
#include <chrono>
#include <cstdint>

#include "KestraAppFixture.h"
#include "ObjectsTestSupport.h"
#include "base/TkAssert.h"
#include "objects/GameText.h"
#include "ui/VntCursor.h"

namespace {

// The position of an object that has no place, and also the value of a last click that was
// forgotten; the tests below compare against it in both meanings.
const POINT NO_POINT = {-1, -1};

// POINT is a plain Windows structure without an equality operator, so the two coordinates are
// compared by hand.
bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

class GameObjectTest : public GameTest {
protected:
    void SetUp() override {
        // The base set-up goes first, because the area and the cursor are then added to the game
        // and application it prepares.
        GameTest::SetUp();
        m_pArea = AddArea("AR0100");
        // Objects change the pointer through the application, so a cursor has to be in place
        // there; the pointer test reads the outcome back from this same one.
        m_pApp->m_pCursor = new CVntCursor();
    }
    // A registered object of the game, owned by the registry.
    CCountedObject* NewObject() {
        CCountedObject* pObject = new CCountedObject();
        // Registering gives the object the id under which the area lists and the registry know it.
        // A test that wants it destroyed takes it out with Delete first, which hands the pointer
        // back.
        Register(Objects(), pObject);
        return pObject;
    }
    // Counts how often an id waits in one of the area's lists of newcomers. Placement puts the id
    // there, so 1 means placed once and 2 would mean that a second placement got through.
    int Arrivals(BYTE nList, LONG nId) const {
        int n = 0;
        POSITION pos = m_pArea->m_lVertSortAdd[nList].GetHeadPosition();
        while (pos != nullptr) {
            // GetNext returns the current entry and moves the position on, to null after the tail.
            // The list stores ids in pointer-sized entries, hence the cast back to an integer
            // before comparing.
            if (reinterpret_cast<intptr_t>(m_pArea->m_lVertSortAdd[nList].GetNext(pos)) == nId) n++;
        }
        return n;
    }
    // Gives a placed object a node in the area's sorted list, as the area's
    // merge does.
    void Merge(CGameObject* pObject) {
        // AddToArea leaves the object waiting among the newcomers, without a node of its own.
        // Tests that check what removal does with the node call this after placing the object. The
        // id is widened to pointer size before it is cast, so the conversion also holds where
        // pointers are 64 bits wide.
        pObject->SetVertListPos(m_pArea->m_lVertSort[pObject->GetVertListType()].AddTail(
            reinterpret_cast<void*>(static_cast<intptr_t>(pObject->m_id))));
    }

    CGameArea* m_pArea = nullptr;
};

TEST_F(GameObjectTest, ANewObjectIsUnregisteredUnplacedAndUpdatedEveryOtherTick) {
    CGameObject cObject;
    EXPECT_EQ(cObject.m_id, CGameObjectArray::INVALID_INDEX);
    EXPECT_TRUE(Same(*cObject.GetPos(), NO_POINT));
    EXPECT_EQ(cObject.m_pArea, nullptr);
    // A mask of 1 compares the lowest bit of id and tick, which makes the object due on every
    // other tick.
    EXPECT_EQ(cObject.m_AIUpdateMask, 1);
    EXPECT_EQ(cObject.m_remoteObjectID, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(cObject.GetAIType()->m_nEA, 127);
    EXPECT_EQ(cObject.GetTargetId(), CGameObjectArray::INVALID_INDEX);
    // Starts at a value other than the expected one, so 16502 can come only from the call.
    LONG nStrRef = 0;
    EXPECT_FALSE(cObject.CanSaveGame(nStrRef));
    EXPECT_EQ(nStrRef, 16502);
}

TEST_F(GameObjectTest, AnObjectIsDueWhenTheTimerRunsAndTheTickMatchesItsIdUnderTheMask) {
    struct SCase {
        LONG nId;
        BYTE nMask;
        BOOL bRunning;
        DWORD nTick;
        BOOL bDue;
    };
    // The rows follow one rule: with the timer running, the object is due when id and tick agree
    // in the bits of the mask. For id 6 and mask 3 the id gives 6 & 3 = 2; tick 14 gives 2 and is
    // due, tick 12 gives 0 and is not. Mask 0 leaves 0 on both sides, so any tick will do.
    const SCase aCases[] = {
        {65536, 1, TRUE, 10, TRUE},    // index 1, instance 0: even ticks
        {65536, 1, TRUE, 11, FALSE},   //
        {65537, 1, TRUE, 11, TRUE},    // odd ids on odd ticks
        {65537, 1, FALSE, 11, FALSE},  // nothing while the timer stands
        {65536, 1, FALSE, 10, FALSE},  //
        {6, 3, TRUE, 14, TRUE},        // a wider mask spreads over four ticks
        {6, 3, TRUE, 12, FALSE},       //
        {6, 0, TRUE, 13, TRUE},        // no mask: every tick
    };
    for (const SCase& c : aCases) {
        CGameObject cObject;
        // The id is written straight into an unregistered object: the answer depends on id and
        // mask, not on an entry in the registry.
        cObject.m_id = c.nId;
        cObject.m_AIUpdateMask = c.nMask;
        // The mask is printed as an int because a BYTE would go into the message as a character.
        EXPECT_EQ(cObject.IsProcessed(c.bRunning, c.nTick), c.bDue)
            << c.nId << " mask " << int(c.nMask) << " tick " << c.nTick;
    }
}

TEST_F(GameObjectTest, AnObjectIsPlacedOnceAndAPlacedObjectKeepsItsPlace) {
    CCountedObject* pObject = NewObject();
    pObject->AddToArea(m_pArea, POINT{100, 200}, 3, CGameObject::LIST_BACK);
    EXPECT_EQ(pObject->m_pArea, m_pArea);
    EXPECT_TRUE(Same(*pObject->GetPos(), POINT{100, 200}));
    EXPECT_EQ(pObject->m_posZ, 3);
    EXPECT_EQ(pObject->GetVertListType(), CGameObject::LIST_BACK);
    // The id waits among the newcomers here; no merge has run yet.
    EXPECT_EQ(Arrivals(CGameObject::LIST_BACK, pObject->m_id), 1);
    EXPECT_TRUE(pObject->IsInArea());

    CGameArea* pOther = AddArea("AR0200");
    // Area, point, height and list all differ from the first call, so a move that was carried out
    // in part would show in one of the checks below.
    pObject->AddToArea(pOther, POINT{5, 6}, 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(pObject->m_pArea, m_pArea) << "nothing changes, not even the position";
    EXPECT_TRUE(Same(*pObject->GetPos(), POINT{100, 200}));
    EXPECT_EQ(pObject->GetVertListType(), CGameObject::LIST_BACK);
    EXPECT_EQ(Arrivals(CGameObject::LIST_BACK, pObject->m_id), 1);
    // An id queued here as well would end up in the sorted lists of two areas.
    EXPECT_EQ(pOther->m_lVertSortAdd[CGameObject::LIST_FRONT].GetCount(), 0);

    // The area pointer stays set while the point becomes invalid, which shows that IsInArea looks
    // at the position and not just at the area.
    pObject->m_pos.x = -1;
    EXPECT_FALSE(pObject->IsInArea()) << "placed, but not at a point of the area";
}

TEST_F(GameObjectTest, TakingAnObjectOutQueuesItsNodeOnceAndKeepsItRegistered) {
    CCountedObject* pObject = NewObject();
    pObject->RemoveFromArea();
    EXPECT_EQ(pObject->m_pArea, nullptr) << "an unplaced object stays as it is";

    pObject->AddToArea(m_pArea, POINT{10, 20}, 4, CGameObject::LIST_FRONT);
    Merge(pObject);
    // Kept before the removal, since RemoveFromArea clears the object's own record of its node.
    POSITION posNode = pObject->GetVertListPos();
    pObject->RemoveFromArea();
    EXPECT_EQ(pObject->m_pArea, nullptr);
    EXPECT_EQ(pObject->GetVertListPos(), nullptr);
    EXPECT_TRUE(Same(*pObject->GetPos(), NO_POINT));
    EXPECT_EQ(pObject->m_posZ, 0);
    // Asserted rather than expected, because GetHead must not be called on an empty list.
    ASSERT_EQ(m_pArea->m_lVertSortRemove[CGameObject::LIST_FRONT].GetCount(), 1);
    // The node itself is queued, not the id: the area can then unlink it although the object no
    // longer knows where it was.
    EXPECT_EQ(m_pArea->m_lVertSortRemove[CGameObject::LIST_FRONT].GetHead(), posNode);
    CGameObject* pShared = nullptr;
    // A share granted to the main thread shows that the registry entry is still valid. It is given
    // back at once so that no grant outlives the check.
    EXPECT_EQ(Objects().GetShare(pObject->m_id, CGameObjectArray::THREAD_SYNCH, &pShared), CGameObjectArray::SUCCESS);
    Objects().ReleaseShare(pObject->m_id, CGameObjectArray::THREAD_SYNCH);

    // Placed again, the object can be taken out again.
    pObject->AddToArea(m_pArea, POINT{1, 2}, 0, CGameObject::LIST_FRONT);
    // AddToArea ignores an object that already has an area, so this succeeds only because the
    // removal cleared m_pArea.
    EXPECT_EQ(pObject->m_pArea, m_pArea);
}

TEST_F(GameObjectTest, DestroyingAPlacedObjectTakesItOutOfItsArea) {
    CCountedObject* pObject = NewObject();
    pObject->AddToArea(m_pArea, POINT{10, 20}, 0, CGameObject::LIST_BACK);
    Merge(pObject);
    CGameObject* pOut = nullptr;
    // The registry gives the object up and returns it through pOut; destroying it is then the
    // caller's task. The assertion stops the test before the delete if nothing was handed out.
    ASSERT_EQ(Objects().Delete(pObject->m_id, CGameObjectArray::THREAD_ASYNCH, &pOut), CGameObjectArray::SUCCESS);
    delete pOut;
    // The node has been queued for removal by the time the object is gone; otherwise the sorted
    // list would go on naming an id that leads nowhere.
    EXPECT_EQ(m_pArea->m_lVertSortRemove[CGameObject::LIST_BACK].GetCount(), 1);
}

TEST_F(GameObjectTest, ALongAbsenceTakesABaseObjectOutOfItsArea) {
    CCountedObject* pObject = NewObject();
    pObject->AddToArea(m_pArea, POINT{10, 20}, 0, CGameObject::LIST_BACK);
    // 901 is the shortest skip the base accepts; 900 fails the check in the next test. The object
    // leaves its area even though the answer is FALSE.
    EXPECT_FALSE(pObject->CompressTime(901));
    EXPECT_EQ(pObject->m_pArea, nullptr);
}

TEST_F(GameObjectTest, MisuseOfTheBaseIsAFailedCheck) {
    // Each of these statements runs in a child process that ends with the assert's exit code. What
    // it changes, such as the targeting mode, is lost with the child and does not reach the next
    // case.
    EXPECT_EXIT(
        {
            CGameObject cObject;
            cObject.CompressTime(900);
        },
        ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "")
        << "a skip of a minute or less";
    EXPECT_EXIT(
        {
            CGameObject cObject;
            cObject.AddToArea(nullptr, POINT{0, 0}, 0, 0);
        },
        ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "")
        << "no area";
    // The first button is handled in modes 0, 2 and 3, as the click tests below show; mode 1 is
    // known to the second button but fails here.
    for (SHORT nMode : {1, 4, -1}) {
        EXPECT_EXIT(
            {
                Game().m_nTargetingMode = nMode;
                CGameObject cObject;
                cObject.OnActionButton(POINT{1, 1});
            },
            ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "")
            << "a click in mode " << nMode;
    }
    // Mode 3 is the reverse case: the first button completes it, while the second button of the
    // base has no answer to it.
    for (SHORT nMode : {3, 5}) {
        EXPECT_EXIT(
            {
                Game().m_nTargetingMode = nMode;
                CGameObject cObject;
                cObject.OnSecondaryButton(POINT{1, 1});
            },
            ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "")
            << "a second-button click in mode " << nMode;
    }
}

TEST_F(GameObjectTest, AClickInNormalModeRecordsANewPointOnce) {
    CCountedObject* pObject = NewObject();
    pObject->AddToArea(m_pArea, POINT{10, 20}, 0, CGameObject::LIST_FRONT);
    // 99 is merely a value that differs from INVALID_INDEX, so that a click which resets the id
    // can be told from one that does nothing.
    Game().m_idLastClick = 99;
    // With the flag down, the first click counts because its point is new and not because the
    // group changed.
    Game().GetGroup()->m_bChanged = 0;
    pObject->OnActionButton(POINT{30, 40});
    EXPECT_TRUE(Same(Game().m_ptLastClick, POINT{30, 40}));
    EXPECT_EQ(Game().m_idLastClick, CGameObjectArray::INVALID_INDEX);

    // The same point again with the group unchanged: nothing happens.
    Game().m_idLastClick = 99;
    pObject->OnActionButton(POINT{30, 40});
    EXPECT_EQ(Game().m_idLastClick, 99);

    // A changed group makes the same point count again, and the flag is read.
    Game().GetGroup()->Add(7);
    // Makes sure that Add raised the flag by itself; without it the next click would be ignored
    // like the one before.
    ASSERT_EQ(Game().GetGroup()->m_bChanged, 1);
    pObject->OnActionButton(POINT{30, 40});
    EXPECT_EQ(Game().m_idLastClick, CGameObjectArray::INVALID_INDEX);
    // The click takes the flag down again. Left up, it would make every repeated click on this
    // point count as a new one.
    EXPECT_EQ(Game().GetGroup()->m_bChanged, 0);
}

TEST_F(GameObjectTest, ClicksEndPendingModes) {
    CCountedObject* pObject = NewObject();
    pObject->AddToArea(m_pArea, POINT{10, 20}, 0, CGameObject::LIST_FRONT);

    // Mode 2: the last click is forgotten, the mode stays.
    Game().m_nTargetingMode = 2;
    // A valid point is stored first, so that the return to (-1, -1) is visible.
    Game().m_ptLastClick = POINT{5, 5};
    pObject->OnActionButton(POINT{30, 40});
    EXPECT_TRUE(Same(Game().m_ptLastClick, NO_POINT));
    EXPECT_EQ(Game().m_nTargetingMode, 2);

    // Mode 3: the guard order is given and placement ends.
    Game().m_nTargetingMode = 3;
    Game().m_cButtonArray.m_nSelectedType = 5;
    // Raised by hand so that the click has a drag to end, just as the selected button above gives
    // it a selection to clear.
    m_pArea->m_bFormationDrag = 1;
    pObject->OnActionButton(POINT{30, 40});
    EXPECT_EQ(Game().m_nTargetingMode, 0);
    EXPECT_EQ(Game().m_cButtonArray.m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    EXPECT_EQ(m_pArea->m_bFormationDrag, 0);

    // The second button cancels a pending spell or item.
    for (SHORT nMode : {1, 2}) {
        // Mode and button are set anew in each round, because the click of the round before has
        // put both back.
        Game().m_nTargetingMode = nMode;
        Game().m_cButtonArray.m_nSelectedType = 5;
        pObject->OnSecondaryButton(POINT{30, 40});
        EXPECT_EQ(Game().m_nTargetingMode, 0);
        EXPECT_EQ(Game().m_cButtonArray.m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    }
    // The mode is 0 at this point, left so by the last round of the loop. A selection made in
    // normal mode has to survive the second button.
    Game().m_cButtonArray.m_nSelectedType = 5;
    pObject->OnSecondaryButton(POINT{30, 40});
    EXPECT_EQ(Game().m_cButtonArray.m_nSelectedType, 5) << "normal mode ends nothing";
}

TEST_F(GameObjectTest, ThePointerFollowsTheInteractionMode) {
    struct SCase {
        SHORT nMode;
        BYTE nTargetCursor;
        bool bMember;
        int nCursor;
        BOOL bGrey;
    };
    // A target cursor of 0xFF means that none was named, and the mode's own pointer is used: 0, or
    // 4 with a group member, then 20, 102 and 16 for modes 1 to 3. A named cursor replaces it in
    // modes 1 and 2, so 38 gives 38, and in mode 2 it is also drawn grey.
    const SCase aCases[] = {
        {0, 0xFF, false, 0, FALSE},   {0, 0xFF, true, 4, FALSE}, {1, 0xFF, false, 20, FALSE}, {1, 38, false, 38, FALSE},
        {2, 0xFF, false, 102, FALSE}, {2, 26, false, 26, TRUE},  {3, 0xFF, false, 16, FALSE},
    };
    CGameObject cObject;
    CVntCursor* pCursor = m_pApp->m_pCursor;
    // Only the row that ends in cursor 102 shows this icon; it is set once, ahead of the loop.
    Game().m_targetingResRef = CResRef("SPWI112");
    for (const SCase& c : aCases) {
        Game().m_nTargetingMode = c.nMode;
        Game().m_nTargetingCursor = c.nTargetCursor;
        // The group must not keep the member of an earlier row, since mode 0 chooses between 0 and
        // 4 by whether the group is empty.
        Game().GetGroup()->RemoveAll();
        if (c.bMember) Game().GetGroup()->Add(3);
        // No row expects cursor 1, so a SetCursor that did nothing would fail in every row. The
        // grey scale is cleared as well, because the row before may have left it on.
        pCursor->SetCursor(1, TRUE);
        pCursor->SetGreyScale(FALSE);
        cObject.SetCursor(0);
        EXPECT_EQ(pCursor->m_nCurrentCursor, c.nCursor) << "mode " << c.nMode << " cursor " << int(c.nTargetCursor);
        EXPECT_EQ(pCursor->m_bGreyScale, c.bGrey) << "mode " << c.nMode;
        if (c.nCursor == 102) {
            EXPECT_FALSE(pCursor->m_customIcon.IsNotEqual(CResRef("SPWI112"))) << "the pending spell's icon";
        }
    }
}

// Floating text needs the string table: an initialised application.
class DisplayTextTest : public KestraAppTest {
protected:
    void WriteTalkFiles() override {
        // Reference 1001 begins with a blank and a tab to test the trimming, and 1003 is empty to
        // test a reference that has nothing to show.
        WriteFile("dialog.tlk", TalkFile({{1, "One"}, {1001, " \t Hello there"}, {1002, "Farewell"}, {1003, ""}}));
    }
    void SetUp() override {
        KestraAppTest::SetUp();
        Game()->m_gameAreas[0] = new CGameArea(0);
        m_pArea = Game()->m_gameAreas[0];
        m_pObject = new CCountedObject();
        // Registration comes before placement, because the area's lists record the object by its
        // id.
        Register(Game()->m_cObjectArray, m_pObject);
        m_pObject->AddToArea(m_pArea, POINT{300, 400}, 0, CGameObject::LIST_FRONT);
    }
    // Returns null when the id no longer leads to an object. The cast does not check the type, so
    // pass only ids that came from m_textObjectId.
    CGameText* Text(LONG nId) {
        CGameObject* pObject = nullptr;
        if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        return static_cast<CGameText*>(pObject);
    }

    CGameArea* m_pArea = nullptr;
    CCountedObject* m_pObject = nullptr;
};

TEST_F(DisplayTextTest, TextFloatsOverTheObjectAndReplacesTheTextBefore) {
    m_pObject->DisplayText(1001, 10, 5);
    LONG nFirst = m_pObject->m_textObjectId;
    // 0 in this field means that the object has no text.
    ASSERT_NE(nFirst, 0);
    CGameText* pText = Text(nFirst);
    ASSERT_NE(pText, nullptr);
    EXPECT_STREQ(pText->m_sText, "Hello there") << "leading white space goes";
    // In the text object the same field points the other way, back to the object that it floats
    // over.
    EXPECT_EQ(pText->m_textObjectId, m_pObject->m_id);
    EXPECT_EQ(pText->m_pArea, m_pArea);
    EXPECT_EQ(pText->GetVertListType(), CGameObject::LIST_TEXT);
    EXPECT_TRUE(Same(*pText->GetPos(), POINT{300, 400}));
    EXPECT_EQ(pText->m_nTimeFactor, 10);
    EXPECT_EQ(pText->m_nFade, 5);

    m_pObject->DisplayText(1002, 10, 5);
    LONG nSecond = m_pObject->m_textObjectId;
    ASSERT_NE(nSecond, 0);
    EXPECT_NE(nSecond, nFirst);
    CGameObject* pGone = nullptr;
    // BAD_INSTANCE rather than BAD_INDEX: the index is still within the table, but the instance in
    // the old id is no longer the one held there.
    EXPECT_EQ(Game()->m_cObjectArray.GetShare(nFirst, CGameObjectArray::THREAD_SYNCH, &pGone),
              CGameObjectArray::BAD_INSTANCE)
        << "the first text is retired";
    EXPECT_STREQ(Text(nSecond)->m_sText, "Farewell");
}

TEST_F(DisplayTextTest, NothingToShowLeavesOrForgetsTheTextAsTheCaseIs) {
    m_pObject->DisplayText(1001, 10, 5);
    LONG nShown = m_pObject->m_textObjectId;
    ASSERT_NE(nShown, 0);

    m_pObject->DisplayText(1003, 10, 5);
    EXPECT_EQ(m_pObject->m_textObjectId, nShown) << "an empty text changes nothing";

    m_pObject->DisplayText(0, 10, 5);
    EXPECT_EQ(m_pObject->m_textObjectId, 0);
    EXPECT_NE(Text(nShown), nullptr) << "reference 0 forgets the text but leaves it in place";

    m_pObject->RemoveFromArea();
    // The id is put back by hand, because the step before cleared it; without that the 0 expected
    // below would prove nothing.
    m_pObject->m_textObjectId = nShown;
    m_pObject->DisplayText(1002, 10, 5);
    EXPECT_EQ(m_pObject->m_textObjectId, 0) << "an object at (-1, -1) shows nothing";
}

TEST_F(DisplayTextTest, OnlyAGuestOfANetworkGameWaitsBeforeItsText) {
    CNetwork& cNet = m_pApp->cNetwork;
    struct Case {
        const char* szWhat;
        int nProvider;
        BOOL bOpen;
        BOOL bHosting;
        BOOL bWaits;
    };
    // Waiting takes an open session that this machine does not host. Both rows without a session
    // answer FALSE, whether the provider is 0 or -1.
    const Case cases[] = {
        {"single play, on the reserved provider", 0, FALSE, FALSE, FALSE},
        {"no provider chosen", -1, FALSE, FALSE, FALSE},
        {"the host", 1, TRUE, TRUE, FALSE},
        {"a guest", 1, TRUE, FALSE, TRUE},
    };
    constexpr int TEXTS = 20;
    for (const Case& c : cases) {
        cNet.m_nServiceProvider = c.nProvider;
        cNet.m_bSessionOpen = c.bOpen;
        cNet.m_bSessionHosting = c.bHosting;
        EXPECT_EQ(CGameObject::TextWaitsForHost(), c.bWaits) << c.szWhat;
        const auto tStart = std::chrono::steady_clock::now();
        // The two references alternate, so each call has a real text to show and replaces the one
        // before it.
        for (int i = 0; i < TEXTS; i++) m_pObject->DisplayText(i % 2 == 0 ? 1001 : 1002, 10, 5);
        const auto nMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart).count();
        // A guest's twenty texts wait at least twenty times; how fast the
        // others go depends on the machine, so only the guest is timed.
        if (c.bWaits) {
            // The waits add up to at least TEXTS times TEXT_WAIT_MS; a slow machine can only make
            // the time longer, so a lower bound is stable. The cast keeps the comparison signed.
            EXPECT_GE(nMs, TEXTS * static_cast<long>(CGameObject::TEXT_WAIT_MS)) << c.szWhat;
        }
    }
    // Puts the network back to no provider and no session, so that nothing after the loop acts as
    // a guest.
    cNet.m_nServiceProvider = -1;
    cNet.m_bSessionOpen = FALSE;
    cNet.m_bSessionHosting = FALSE;
}

}  // namespace
