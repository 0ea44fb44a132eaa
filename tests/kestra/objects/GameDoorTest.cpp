// Doors: the lock and its key, creatures standing in the way, traps that fire
// once or reset, time closing doors left open, effects, the use points, the
// status other machines receive, the toggles they ask for, and what the
// mouse sees of a door.
#include <algorithm>
#include <memory>

#include "QueuedMessages.h"
#include "areas/AreasTestSupport.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/AreaObjectSupport.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "ui/VntCursor.h"

namespace {

// A party member that may carry the door's key.
class CKeyCarrier : public CFakeCreature {
public:
    using CFakeCreature::CFakeCreature;
    // Puts the key straight into an equipment slot. FALSE leaves the slot as it was, so a
    // table-driven test can call this for its cases with and without the key.
    void GiveKey(BOOL bHasKey) {
        if (bHasKey) m_equipment.m_items[KEY_SLOT] = new CItem(CResRef("KEY01"));
    }
    static constexpr int KEY_SLOT = 3;
};

// Fixture that gives each test a fresh 20 by 16 area with an empty message queue. The tests put
// doors, creatures and party members into it and take them out again themselves, because the loops
// reuse the same squares and the same party from one round to the next.
class GameDoorTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        // The search bitmap carries the area's name with SR appended and is added before LoadArea,
        // so that it is there when the area loads.
        AddBitmap("DOORSSR", SearchRows(Room(20, 16)));
        m_pArea = LoadArea("DOORS");
        ASSERT_NE(m_pArea, nullptr);
        // Whatever loading has posted is cleared here, so the message counts in the tests cover
        // what the test itself causes.
        m_pApp->m_cMessageHandler.m_lMessages.RemoveAll();
    }
    void TearDown() override {
        // DropMessages works through m_pApp, so it runs before the base class takes its own state
        // down.
        DropMessages();
        AreaTest::TearDown();
    }

    // A door closed over squares (5, 5) and (5, 6), open over (6, 5), with
    // use points left and right of it.
    CGameDoor* MakeDoor(DWORD dwFlags, const char* szKey = "", const char* szName = "Door01") {
        CAreaFileDoorObject r;
        // Fields not set below stay zero, which also ends short names and keys with zero bytes.
        // The cast to void* tells the compiler that clearing a class object byte by byte is
        // intended.
        memset(static_cast<void*>(&r), 0, sizeof(r));
        memcpy(r.m_name, szName, std::min(strlen(szName), sizeof(r.m_name)));
        r.m_dwFlags = dwFlags;
        // Boxes are left, top, right, bottom in pixels, and a search square is 16 by 12. The open
        // box spans 96 to 111 and 60 to 71, which is exactly square (6, 5). The closed box spans
        // 80 to 95 and 60 to 83, which is column 5, rows 5 and 6. Boxes and search squares must
        // agree, or picking and marks would refer to different places.
        const WORD aOpen[4] = {96, 60, 111, 71};
        const WORD aClosed[4] = {80, 60, 95, 83};
        memcpy(r.m_openBounds, aOpen, sizeof(aOpen));
        memcpy(r.m_closedBounds, aClosed, sizeof(aClosed));
        // Start and count index into aPoints below: the closed door takes entries 0 and 1, the
        // open door entry 2. Reordering the points means changing these four values too.
        r.m_closedSearchSquaresStart = 0;
        r.m_closedSearchSquaresCount = 2;
        r.m_openSearchSquaresStart = 2;
        r.m_openSearchSquaresCount = 1;
        // Both use points lie at y 72, the border between rows 5 and 6 and so the middle of the
        // closed door. One is 20 pixels left of the closed box, the other 25 right of it.
        r.m_use1X = 60;
        r.m_use1Y = 72;
        r.m_use2X = 120;
        r.m_use2Y = 72;
        r.m_cursorType = 30;
        // The copy takes the key's full length, so a caller must pass a name that fits m_keyType.
        // An empty key copies nothing and leaves the door without one.
        memcpy(r.m_keyType, szKey, strlen(szKey));
        // These are search squares, not pixels.
        static const CAreaFilePoint aPoints[3] = {{5, 5}, {5, 6}, {6, 5}};
        CGameDoor* p = new CGameDoor(m_pArea, r, aPoints, 3);
        // The constructor registers the door and sets its id. This is EXPECT rather than ASSERT
        // because a fatal check can't be used in a function that returns a value.
        EXPECT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        return p;
    }
    // Tests the door bit alone, so other bits in the same cell do not affect the answer.
    BOOL Marked(LONG x, LONG y) { return (m_pArea->m_cSearchBitmap.GetCell(x, y) & CSearchBitmap::CELL_DOOR) != 0; }
    // The messages waiting of one subtype.
    std::vector<CMessage*> Posted(BYTE nSubType) { return QueuedMessages(m_pApp, nSubType); }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // The member enters the area first and then joins the party by its id. A test has to undo
    // both: m_nCharacters back to 0 for the party, and Leave for the area.
    CKeyCarrier* AddMember(const POINT& pt) {
        CKeyCarrier* p = new CKeyCarrier(Objects());
        p->Enter(m_pArea, pt, FALSE);
        CVntGame* pGame = Game();
        pGame->AddCharacterToParty(p->m_id, -1);
        return p;
    }
    // Names a creature by its instance id alone. The tests pass -1 when it does not matter who
    // moves the door.
    static CAIObjectType Actor(LONG nId) {
        CAIObjectType c;
        c.m_nInstance = nId;
        return c;
    }
    // Sets the opcode and nothing else. A test that needs an amount, a resource or a source fills
    // those in before AddEffect.
    static CGameEffect* Effect(DWORD nOpcode) {
        CGameEffect* p = new CGameEffect();
        p->m_effectId = nOpcode;
        return p;
    }

    CGameArea* m_pArea = nullptr;
};

TEST_F(GameDoorTest, ADoorMovesItsMarksTilesAndAnchorTogether) {
    CGameDoor* pDoor = MakeDoor(0);
    EXPECT_TRUE(Marked(5, 5) && Marked(5, 6));
    EXPECT_FALSE(Marked(6, 5));
    // 83 is the bottom edge of the closed box.
    EXPECT_EQ(pDoor->m_pos.y, 83);

    ASSERT_TRUE(pDoor->ToggleDoor(Actor(-1), FALSE));
    EXPECT_TRUE(pDoor->IsOpen());
    EXPECT_FALSE(Marked(5, 5) || Marked(5, 6));
    EXPECT_TRUE(Marked(6, 5));
    EXPECT_EQ(pDoor->m_tiledObject.GetWantedState(), CTiledObject::STATE_PRIMARY);
    // It stands at the anchor of the state it left.
    EXPECT_EQ(pDoor->m_pos.x, pDoor->m_ptClosedPos.x);
    EXPECT_EQ(pDoor->m_pos.y, pDoor->m_ptClosedPos.y);
    ASSERT_EQ(Posted(19).size(), 1u);
    EXPECT_EQ(static_cast<CMessageDoorStatus*>(Posted(19)[0])->m_bOpen, 1);

    // A creature in the doorway keeps it open; once it leaves the door closes.
    CFakeCreature* pCreature = new CFakeCreature(Objects(), 1);
    // The creature stands on just one of the two closed squares, which is enough to stop the door.
    // The refused toggle must leave the door fully open, not half changed.
    pCreature->Enter(m_pArea, Centre(5, 6), FALSE);
    EXPECT_FALSE(pDoor->ToggleDoor(Actor(-1), FALSE));
    EXPECT_TRUE(pDoor->IsOpen());
    // Square (10, 10) is outside both the open and the closed squares, so nothing blocks the next
    // toggle.
    pCreature->MoveTo(Centre(10, 10));
    EXPECT_TRUE(pDoor->ToggleDoor(Actor(-1), FALSE));
    EXPECT_FALSE(pDoor->IsOpen());
    EXPECT_TRUE(Marked(5, 5));
    EXPECT_EQ(pDoor->m_tiledObject.GetWantedState(), CTiledObject::STATE_SECONDARY);
    EXPECT_EQ(pDoor->m_pos.x, pDoor->m_ptOpenPos.x);
    pCreature->Leave();
    pDoor->RemoveFromArea();
}

TEST_F(GameDoorTest, ALockOpensForItsKeyOnlyAndTellsTheActorWhenItRefuses) {
    struct Case {
        const char* szWhat;
        const char* szKey;
        const char* szName;
        BOOL bMemberHasKey;
        BOOL bActorHasKey;
        BOOL bSkipChecks;
        BOOL bOpens;
        // 0 means that no refusal text is expected; any other value is the text the actor must
        // get.
        LONG nRefusal;
    };
    const Case cases[] = {
        {"no key at all", "", "Door01", FALSE, FALSE, FALSE, FALSE, CGameDoor::STRREF_LOCKED},
        {"no key, checks skipped", "", "Door01", FALSE, FALSE, TRUE, TRUE, 0},
        {"a party member has the key", "KEY01", "Door01", TRUE, FALSE, FALSE, TRUE, 0},
        {"only the actor has the key", "KEY01", "Door01", FALSE, TRUE, FALSE, TRUE, 0},
        {"nobody has the key", "KEY01", "Door01", FALSE, FALSE, FALSE, FALSE, CGameDoor::STRREF_LOCKED},
        {"a door with its own refusal", "", "ar9603_door_x", FALSE, FALSE, FALSE, FALSE,
         CGameDoor::STRREF_LOCKED_SPECIAL},
    };
    for (const Case& c : cases) {
        // The party is emptied each round. Otherwise a member left from an earlier case could
        // still supply the key, or fail to be found.
        Game()->m_nCharacters = 0;
        CKeyCarrier* pMember = AddMember(Centre(2, 2));
        pMember->GiveKey(c.bMemberHasKey);
        // The actor is registered but neither enters the area nor joins the party. That separates
        // the two places a key may come from: the party, and whoever works the door.
        CKeyCarrier* pActor = new CKeyCarrier(Objects());
        pActor->GiveKey(c.bActorHasKey);
        CGameDoor* pDoor = MakeDoor(CGameDoor::FLAG_LOCKED, c.szKey, c.szName);
        // The return value and the door's state are checked separately, so a toggle that reports
        // success without moving the door would show, as would the reverse.
        EXPECT_EQ(pDoor->ToggleDoor(Actor(pActor->m_id), c.bSkipChecks), c.bOpens) << c.szWhat;
        EXPECT_EQ(pDoor->IsOpen(), c.bOpens) << c.szWhat;
        const std::vector<CMessage*> aTexts = Posted(CMessageDisplayTextRef::SUBTYPE_FEEDBACK);
        if (c.nRefusal != 0) {
            ASSERT_EQ(aTexts.size(), 1u) << c.szWhat;
            EXPECT_EQ(static_cast<CMessageDisplayTextRef*>(aTexts[0])->m_nTextRef, c.nRefusal) << c.szWhat;
            // The refusal goes to the creature that tried the door, not to the party member who is
            // also present.
            EXPECT_EQ(aTexts[0]->m_targetId, pActor->m_id) << c.szWhat;
        } else {
            EXPECT_TRUE(aTexts.empty()) << c.szWhat;
        }
        DropMessages();
        pDoor->RemoveFromArea();
        pMember->Leave();
        // The actor never entered the area, so it is not sent through Leave. Its id is taken out
        // of the registry before the object is freed, so that no lookup can reach freed memory.
        Objects().Delete(pActor->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
        delete pActor;
    }
    Game()->m_nCharacters = 0;
}

TEST_F(GameDoorTest, TheKeySearchAnswersNoWhenAPartyMemberCannotBeReached) {
    Game()->m_nCharacters = 0;
    CKeyCarrier* pGone = AddMember(Centre(2, 2));
    CKeyCarrier* pKeeper = AddMember(Centre(3, 3));
    pKeeper->GiveKey(TRUE);
    // First the plain case: with both members reachable, the search gets past the one without the
    // key and finds it on the second.
    EXPECT_TRUE(pKeeper->PartyHasItem(CResRef("KEY01")));
    // The first portrait names an object the registry no longer has.
    const LONG nGoneId = Game()->m_aCharacters[0];
    // The XOR flips bits 16 to 30 and keeps the low half, so the new id is sure to differ from the
    // real one. Both arrays are changed together so that they go on naming the same member.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = nGoneId ^ 0x7FFF0000;
    // The keeper still carries the key and is the one asking, yet the answer is no: a member who
    // can't be looked up decides the whole search.
    EXPECT_FALSE(pKeeper->PartyHasItem(CResRef("KEY01")));
    // The true id is put back before the members leave, so the clean-up runs on a consistent
    // party.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = nGoneId;
    pKeeper->Leave();
    pGone->Leave();
    Game()->m_nCharacters = 0;
}

TEST_F(GameDoorTest, ATrapFiresOnceUnlessItResets) {
    for (BOOL bReset : {FALSE, TRUE}) {
        CGameDoor* pDoor = MakeDoor(bReset ? CGameDoor::FLAG_RESET_TRAP : 0);
        pDoor->m_trapped = 1;
        // Triggers left from setting the door up are dropped, so the list below holds what the two
        // toggles add.
        pDoor->m_pendingTriggers.DeleteAll();
        pDoor->ToggleDoor(Actor(-1), FALSE);
        // The first toggle opens the door and the second closes it. Without the reset flag the
        // first one sets m_trapped to 0, so the closing adds no trigger; with the flag both
        // toggles add one.
        pDoor->ToggleDoor(Actor(-1), FALSE);
        std::vector<SHORT> aFired;
        POSITION pos = pDoor->m_pendingTriggers.GetHeadPosition();
        while (pos != nullptr) aFired.push_back(pDoor->m_pendingTriggers.GetNext(pos)->m_nId);
        if (bReset) {
            EXPECT_EQ(aFired, (std::vector<SHORT>{CGameDoor::TRIGGER_OPENED, CGameDoor::TRIGGER_CLOSED}));
            EXPECT_EQ(pDoor->m_trapped, 1);
        } else {
            EXPECT_EQ(aFired, (std::vector<SHORT>{CGameDoor::TRIGGER_OPENED}));
            EXPECT_EQ(pDoor->m_trapped, 0);
        }
        DropMessages();
        pDoor->RemoveFromArea();
    }
}

TEST_F(GameDoorTest, TimeClosesDoorsLeftOpenFourTimesInFive) {
    // This door stays open beside the others during the whole loop, and its own check comes at the
    // end.
    CGameDoor* pKept = MakeDoor(CGameDoor::FLAG_OPEN | CGameDoor::FLAG_NEVER_CLOSED_BY_TIME, "", "Kept");
    int nClosed = 0;
    // Four in five of 200 tries is 160 on average, with a spread of about 6. The bounds below,
    // more than 120 and fewer than 200, are far enough from that for a random failure to be
    // practically ruled out, while a door that closes every time or about half the time would
    // fail.
    const int nTries = 200;
    for (int i = 0; i < nTries; i++) {
        CGameDoor* pDoor = MakeDoor(CGameDoor::FLAG_OPEN);
        // The limit is exclusive: exactly CLOSE_AFTER_TICKS never closes the door, and one tick
        // more gives it the chance.
        pDoor->CompressTime(CGameDoor::CLOSE_AFTER_TICKS);
        EXPECT_TRUE(pDoor->IsOpen()) << "an hour and a half is not long enough";
        pDoor->CompressTime(CGameDoor::CLOSE_AFTER_TICKS + 1);
        if (!pDoor->IsOpen()) {
            nClosed++;
            // Closing by time must move the search marks as well, just as a toggle does.
            EXPECT_TRUE(Marked(5, 5));
        }
        pDoor->RemoveFromArea();
    }
    EXPECT_GT(nClosed, nTries * 3 / 5);
    EXPECT_LT(nClosed, nTries);
    pKept->CompressTime(100000);
    EXPECT_TRUE(pKept->IsOpen());
    pKept->RemoveFromArea();
}

TEST_F(GameDoorTest, UnlockingAndTrapDetectionHonourTheirDifficulties) {
    CGameDoor* pDoor = MakeDoor(CGameDoor::FLAG_LOCKED);
    // 100 is the first difficulty that resists the effect. The lock stays and a text is displayed;
    // at 99 the same effect removes it.
    pDoor->m_lockDifficulty = 100;
    pDoor->AddEffect(Effect(CGameDoor::EFFECT_UNLOCK), 0, FALSE, 0);
    EXPECT_TRUE(pDoor->m_dwFlags & CGameDoor::FLAG_LOCKED);
    ASSERT_EQ(Posted(CMessageDisplayTextRef::SUBTYPE_DISPLAY).size(), 1u);
    pDoor->m_lockDifficulty = 99;
    pDoor->AddEffect(Effect(CGameDoor::EFFECT_UNLOCK), 0, FALSE, 0);
    EXPECT_FALSE(pDoor->m_dwFlags & CGameDoor::FLAG_LOCKED);
    // The effect clears the lock flag at once but leaves the opening to a posted message, so the
    // door moves when that message runs.
    ASSERT_EQ(Posted(18).size(), 1u);
    // The toggle message opens the door where it runs.
    Posted(18)[0]->Run();
    EXPECT_TRUE(pDoor->IsOpen());
    DropMessages();

    // Detection needs a detectable trap below 100; a found trap highlights.
    pDoor->m_trapped = 1;
    pDoor->m_trapDetectionDifficulty = 100;
    // The detectable flag is set before the first try, so the difficulty of 100 is the one thing
    // that makes it fail.
    pDoor->m_dwFlags |= CGameDoor::FLAG_TRAP_DETECTABLE;
    pDoor->AddEffect(Effect(CGameDoor::EFFECT_DETECT_TRAPS), 0, FALSE, 0);
    EXPECT_EQ(pDoor->m_trapDetected, 0);
    EXPECT_EQ(pDoor->m_highlightTime, 0);
    pDoor->m_trapDetectionDifficulty = 50;
    pDoor->AddEffect(Effect(CGameDoor::EFFECT_DETECT_TRAPS), 0, FALSE, 0);
    EXPECT_EQ(pDoor->m_trapDetected, 1);
    EXPECT_EQ(pDoor->m_highlightTime, CGameDoor::HIGHLIGHT_DETECTED);
    EXPECT_EQ(Posted(52).size(), 1u);
    EXPECT_EQ(Posted(19).size(), 1u);
    DropMessages();
    // The trap is already found here. A second detection starts the highlight afresh, from 3 back
    // to its full time, but posts nothing, since nothing in the door's status has changed.
    pDoor->m_highlightTime = 3;
    pDoor->AddEffect(Effect(CGameDoor::EFFECT_DETECT_TRAPS), 0, FALSE, 0);
    EXPECT_EQ(pDoor->m_highlightTime, CGameDoor::HIGHLIGHT_DETECTED);
    EXPECT_TRUE(Posted(52).empty());
    EXPECT_TRUE(Posted(19).empty());

    // A spell effect sends its source the spell aimed at the door.
    CGameEffect* pSpell = Effect(CGameDoor::EFFECT_CAST_SPELL);
    pSpell->m_effectAmount = 7;
    pSpell->m_res = CResRef("SPWI112");
    // The door acts as the spell's source as well as its target, so the action message below is
    // addressed to the door's own id.
    pSpell->m_sourceId = pDoor->m_id;
    pDoor->AddEffect(pSpell, 0, FALSE, 0);
    const std::vector<CMessage*> aActions = Posted(27);
    ASSERT_EQ(aActions.size(), 1u);
    const CMessageAddAction* pAction = static_cast<CMessageAddAction*>(aActions[0]);
    EXPECT_EQ(pAction->m_action.m_nId, 113);
    EXPECT_EQ(pAction->m_action.GetParam1(), 7);
    EXPECT_STREQ(static_cast<LPCSTR>(pAction->m_action.m_sParam1), "SPWI112");
    EXPECT_EQ(pAction->m_targetId, pDoor->m_id);
    pDoor->RemoveFromArea();
}

TEST_F(GameDoorTest, AReceivedStatusChangesTheDoorSilently) {
    CGameDoor* pDoor = MakeDoor(0);
    pDoor->m_trapped = 1;
    // The arguments are the open state, the flags, the trapped value and the trap-detected value,
    // in that order.
    pDoor->SetDoorState(1, CGameDoor::FLAG_OPEN | CGameDoor::FLAG_LOCKED, 0, 1);
    EXPECT_TRUE(pDoor->IsOpen());
    EXPECT_TRUE(Marked(6, 5));
    EXPECT_EQ(pDoor->m_dwFlags, CGameDoor::FLAG_OPEN | CGameDoor::FLAG_LOCKED);
    EXPECT_EQ(pDoor->m_trapped, 0);
    EXPECT_EQ(pDoor->m_trapDetected, 1);
    // GetHead needs a list with something in it, so the empty case is tested first.
    EXPECT_TRUE(pDoor->m_pendingTriggers.IsEmpty() || pDoor->m_pendingTriggers.GetHead()->m_nId != 82);
    // A receiver must not post a status of its own, or machines would keep answering each other's
    // updates.
    EXPECT_TRUE(Posted(19).empty());
    pDoor->RemoveFromArea();
}

// A toggle that another machine asks for is tried with its opener: an opener
// named as none, or one gone from here, moves nothing.
TEST_F(GameDoorTest, AToggleRequestMovesTheDoorOnlyForAnOpenerThatIsHere) {
    enum EOpener { HERE, NONE, GONE };
    struct Case {
        const char* szWhat;
        EOpener eOpener;
        BYTE bWanted;
        BOOL bOpens;
    };
    const Case cases[] = {
        {"an opener that is here", HERE, 1, TRUE},
        {"the state it already has", HERE, 0, FALSE},
        {"no opener", NONE, 1, FALSE},
        {"an opener gone from here", GONE, 1, FALSE},
    };
    for (const Case& c : cases) {
        CGameDoor* pDoor = MakeDoor(0);
        CKeyCarrier* pOpener = new CKeyCarrier(Objects());
        // The id is read before the opener is taken out of the registry. In the GONE case the
        // message therefore carries an id that was once good and no longer leads anywhere.
        LONG nOpener = c.eOpener == NONE ? CGameObjectArray::INVALID_INDEX : pOpener->m_id;
        if (c.eOpener == GONE) Objects().Delete(pOpener->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
        CMessageToggleDoor cToggle(pDoor->m_id, nOpener, c.bWanted);
        // The message is run directly and never queued, so the count of door statuses below shows
        // what running it posted.
        cToggle.Run();
        EXPECT_EQ(pDoor->IsOpen(), c.bOpens) << c.szWhat;
        EXPECT_EQ(Posted(19).size(), c.bOpens ? 1u : 0u) << c.szWhat;
        DropMessages();
        pDoor->RemoveFromArea();
        // A gone opener has already left the registry and must not be taken out twice. The object
        // itself is freed in every case.
        if (c.eOpener != GONE) Objects().Delete(pOpener->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
        delete pOpener;
    }
}

// A host repeats each door's status after 226 of its updates, so that a
// player who missed a change catches up; a guest and a lone game never do.
TEST_F(GameDoorTest, AHostRepeatsADoorsStatusEvery226Updates) {
    CNetwork& cNet = m_pApp->cNetwork;
    struct Case {
        const char* szWhat;
        LONG nProvider;
        BOOL bOpen;
        BOOL bHosting;
        size_t nRepeats;
    };
    const Case cases[] = {
        {"alone", 0, FALSE, FALSE, 0},
        {"a guest", 1, TRUE, FALSE, 0},
        {"the host", 1, TRUE, TRUE, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a new door, so the count of updates starts from the beginning.
        CGameDoor* pDoor = MakeDoor(0);
        DropMessages();
        cNet.m_nServiceProvider = c.nProvider;
        cNet.m_bSessionOpen = c.bOpen;
        cNet.m_bSessionHosting = c.bHosting;
        // One update short of the period must post nothing; the next one completes it. With a
        // period of 226 that is 225 silent updates, and then one status from the host.
        for (LONG i = 0; i < CGameDoor::STATUS_BROADCAST_PERIOD - 1; i++) pDoor->AIUpdate();
        const size_t nEarly = Posted(19).size();
        pDoor->AIUpdate();
        const size_t nAtPeriod = Posted(19).size();
        // The network state goes back to a lone game before the checks and the clean-up, so
        // neither the next case nor a later step runs as a host or guest.
        cNet.m_nServiceProvider = 0;
        cNet.m_bSessionOpen = FALSE;
        cNet.m_bSessionHosting = FALSE;
        EXPECT_EQ(nEarly, 0u) << c.szWhat;
        EXPECT_EQ(nAtPeriod, c.nRepeats) << c.szWhat;
        DropMessages();
        pDoor->RemoveFromArea();
    }
}

TEST_F(GameDoorTest, TheNearestUsePointWeighsVerticalDistance) {
    CGameDoor* pDoor = MakeDoor(0);
    pDoor->m_ptUse1 = {0, 0};
    pDoor->m_ptUse2 = {100, 0};
    struct Case {
        POINT pt;
        LONG nExpectedX;
    };
    // At (50, 0) both points are 50 away and the tie goes to the second. At (49, 0) it is 49
    // against 51, so the first wins. At (60, 30) the vertical part is the same for both, and 40
    // against 60 decides for the second.
    const Case cases[] = {{{50, 0}, 100}, {{49, 0}, 0}, {{60, 30}, 100}, {{0, 90}, 0}};
    for (const Case& c : cases) EXPECT_EQ(pDoor->GetNearestUsePoint(c.pt).x, c.nExpectedX) << c.pt.x << "," << c.pt.y;
    pDoor->RemoveFromArea();
}

TEST_F(GameDoorTest, AClickOrdersTheGroupAndWalksOnlyWhenNobodyIsNear) {
    CGameDoor* pDoor = MakeDoor(0);
    pDoor->m_ptUse1 = {200, 100};
    // The second use point is put far away, so every member in the table is measured against the
    // first.
    pDoor->m_ptUse2 = {1000, 1000};
    struct Case {
        POINT ptMember;
        size_t nActions;
    };
    // 48 pixels straight above is within reach (48^2 x 16 / 9 = 4096), 49 not;
    // 60 to the left is, 70 is not.
    const Case cases[] = {{{140, 100}, 1}, {{130, 100}, 2}, {{200, 52}, 1}, {{200, 51}, 2}};
    for (const Case& c : cases) {
        CKeyCarrier* pMember = AddMember(c.ptMember);
        Game()->GetGroup()->Add(pMember->m_id);
        std::deque<CGameGroupOrder>& lOrders = Game()->GetGroup()->m_lOrders;
        lOrders.clear();
        // The click lies inside the closed box, 80 to 95 by 60 to 83.
        pDoor->OnActionButton({85, 70});
        ASSERT_EQ(lOrders.size(), c.nActions) << c.ptMember.y;
        // The open order is at the front whether or not a move goes with it; the move, when
        // needed, is at the back.
        EXPECT_EQ(lOrders.front().m_cAction.m_nId, CGameDoor::ACTION_OPEN_DOOR);
        if (c.nActions == 2) {
            EXPECT_EQ(lOrders.back().m_cAction.m_nId, CGameDoor::ACTION_MOVE_TO_POINT);
        }
        Game()->GetGroup()->RemoveAll();
        Game()->m_nCharacters = 0;
        pMember->Leave();
    }
    pDoor->RemoveFromArea();
}

TEST_F(GameDoorTest, PickingCursorAndOutlineFollowTheDoorAndTheMode) {
    CGameDoor* pDoor = MakeDoor(CGameDoor::FLAG_LOCKED);
    CVntGame* pGame = Game();
    pGame->m_nTargetingMode = 0;
    // Nobody selected: not pickable, no hover outline.
    EXPECT_FALSE(pDoor->IsOver({85, 70}));
    // As the checks below use them, the arguments are: the pointer is over the door, the place is
    // explored, the Menu key is held.
    EXPECT_EQ(pDoor->GetOutlineColor(TRUE, TRUE, FALSE), CGameDoor::COLOR_NONE);
    CKeyCarrier* pMember = AddMember(Centre(2, 2));
    pGame->GetGroup()->Add(pMember->m_id);
    EXPECT_TRUE(pDoor->IsOver({85, 70}));
    // (100, 65) lies in the open box, 96 to 111 by 60 to 71, and outside the closed one.
    EXPECT_FALSE(pDoor->IsOver({100, 65})) << "the open box does not pick a closed door";
    EXPECT_EQ(pDoor->GetOutlineColor(TRUE, TRUE, FALSE), CGameDoor::COLOR_HOVER);
    EXPECT_EQ(pDoor->GetOutlineColor(TRUE, FALSE, FALSE), CGameDoor::COLOR_NONE) << "unexplored";
    EXPECT_EQ(pDoor->GetOutlineColor(FALSE, TRUE, TRUE), CGameDoor::COLOR_HIGHLIGHT) << "Menu key";
    // A pending force-open targets a closed, locked door: the leader forces
    // it, the rest of the selection stops.
    CKeyCarrier* pFollower = AddMember(Centre(3, 2));
    pGame->GetGroup()->Add(pFollower->m_id);
    pGame->m_nTargetingMode = 2;
    pGame->m_nTargetingCursor = 12;
    EXPECT_EQ(pDoor->GetOutlineColor(TRUE, TRUE, FALSE), CGameDoor::COLOR_TARGET);
    DropMessages();
    pDoor->OnActionButton({85, 70});
    const std::vector<CMessage*> aOrders = Posted(0);
    ASSERT_EQ(aOrders.size(), 2u);
    const CMessageInsertAction* pLeaderOrder = static_cast<CMessageInsertAction*>(aOrders[0]);
    EXPECT_EQ(pLeaderOrder->m_targetId, pMember->m_id);
    EXPECT_EQ(pLeaderOrder->m_action.m_nId, CGameDoor::ACTION_BASH);
    EXPECT_EQ(pLeaderOrder->m_action.m_target.m_nInstance, pDoor->m_id);
    EXPECT_EQ(aOrders[1]->m_targetId, pFollower->m_id);
    EXPECT_EQ(static_cast<CMessageInsertAction*>(aOrders[1])->m_action.m_nId, 0);
    EXPECT_EQ(pGame->m_nTargetingMode, 0) << "the pending action ends";
    DropMessages();
    // The follower leaves the selection but stays in the party, so from here on the leader is the
    // only one selected.
    pGame->GetGroup()->Remove(pFollower->m_id);
    // An item used on the door is the user's to carry out; the pending
    // action stays until the use ends it.
    pGame->m_nTargetingMode = 2;
    pGame->m_nTargetingCursor = 20;
    pGame->GetGroup()->m_lOrders.clear();
    pDoor->OnActionButton({85, 70});
    EXPECT_TRUE(pGame->GetGroup()->m_lOrders.empty());
    EXPECT_EQ(pGame->m_nTargetingMode, 2);
    // A hidden secret door is no target and shows only a running highlight.
    pDoor->m_dwFlags |= CGameDoor::FLAG_SECRET;
    // The pointer is on the door and the Menu key is held, and still nothing is drawn: being
    // hidden comes before both, so a secret door does not give itself away.
    EXPECT_EQ(pDoor->GetOutlineColor(TRUE, TRUE, TRUE), CGameDoor::COLOR_NONE);
    pDoor->m_highlightTime = 5;
    EXPECT_EQ(pDoor->GetOutlineColor(FALSE, TRUE, FALSE), CGameDoor::COLOR_HIGHLIGHT);
    pDoor->m_dwFlags |= CGameDoor::FLAG_SECRET_FOUND;
    // The highlight is still running at 5, so a found secret door's own colour comes before the
    // plain highlight.
    EXPECT_EQ(pDoor->GetOutlineColor(FALSE, TRUE, FALSE), CGameDoor::COLOR_SECRET_FOUND);
    pGame->GetGroup()->RemoveAll();
    pGame->m_nCharacters = 0;
    pFollower->Leave();
    pMember->Leave();
    pDoor->RemoveFromArea();
}

// A pending cursor action on a door: what the leader is ordered to do
// (0: nothing, the click passes on and the action stays pending) and the
// pointer over the door (the pending kind itself when the door has none).
TEST_F(GameDoorTest, APendingCursorActionChoosesTheOrderAndThePointerByTheDoor) {
    const DWORD LOCKED = CGameDoor::FLAG_LOCKED;
    struct Case {
        const char* szWhat;
        BYTE nKind;
        DWORD dwFlags;
        SHORT nTrapped;
        // Kept apart from nTrapped because a trap nobody has found must not influence what the
        // player sees or orders.
        SHORT nDetected;
        SHORT nOrder;
        int nCursor;
    };
    // Kind 36 looks at the trap first and the lock second. A found trap on a locked door gives the
    // disarm order; the same door with the trap not found gives the lock-picking order, so the
    // pointer does not betray the trap. With neither a found trap nor a lock there is nothing to
    // do.
    const Case cases[] = {
        {"force a closed, locked door", 12, LOCKED, 0, 0, CGameDoor::ACTION_BASH, 12},
        {"force an open door", 12, LOCKED | CGameDoor::FLAG_OPEN, 0, 0, 0, 12},
        {"disarm a found trap", 36, LOCKED, 1, 1, CGameDoor::ACTION_REMOVE_TRAP, 38},
        {"pick a lock over a trap not found", 36, LOCKED, 1, 0, CGameDoor::ACTION_PICK_LOCK, 26},
        {"thieving on a plain door", 36, 0, 1, 0, 0, 36},
        {"thieving on a hidden secret door", 36, LOCKED | CGameDoor::FLAG_SECRET, 1, 1, 0, 36},
    };
    CVntGame* pGame = Game();
    if (m_pApp->m_pCursor == nullptr) m_pApp->m_pCursor = new CVntCursor();
    CKeyCarrier* pMember = AddMember(Centre(2, 2));
    pGame->GetGroup()->Add(pMember->m_id);
    for (const Case& c : cases) {
        CGameDoor* pDoor = MakeDoor(c.dwFlags);
        pDoor->m_trapped = c.nTrapped;
        pDoor->m_trapDetected = c.nDetected;
        pGame->m_nTargetingMode = 2;
        pGame->m_nTargetingCursor = c.nKind;
        // The pointer is set to a known value first, so a door that left it untouched could not
        // pass on the last round's result.
        m_pApp->m_pCursor->SetCursor(0, TRUE);
        pDoor->SetCursor(0);
        EXPECT_EQ(m_pApp->m_pCursor->m_nCurrentCursor.load(), c.nCursor) << c.szWhat;
        DropMessages();
        pDoor->OnActionButton({85, 70});
        const std::vector<CMessage*> aOrders = Posted(0);
        if (c.nOrder == 0) {
            EXPECT_TRUE(aOrders.empty()) << c.szWhat;
            EXPECT_EQ(pGame->m_nTargetingMode, 2) << c.szWhat;
        } else {
            ASSERT_EQ(aOrders.size(), 1u) << c.szWhat;
            const CMessageInsertAction* pOrder = static_cast<CMessageInsertAction*>(aOrders[0]);
            EXPECT_EQ(pOrder->m_action.m_nId, c.nOrder) << c.szWhat;
            EXPECT_EQ(pOrder->m_action.m_target.m_nInstance, pDoor->m_id) << c.szWhat;
            EXPECT_EQ(pGame->m_nTargetingMode, 0) << c.szWhat << ": the pending action ends";
        }
        DropMessages();
        pDoor->RemoveFromArea();
    }
    // A case without an order leaves its action pending, as the last one does, so the mode is
    // cleared here.
    pGame->m_nTargetingMode = 0;
    pGame->GetGroup()->RemoveAll();
    pGame->m_nCharacters = 0;
    pMember->Leave();
}

TEST_F(GameDoorTest, OutlinesAreCutIntoTilesTheEffectSurfaceHolds) {
    // Tiles are at most 512 wide: 1100 splits into 512, 512 and 76, and a height of 300 needs one
    // row, which makes three.
    std::vector<RECT> a = AreaObject::BuildOutlineRects({0, 0, 1100, 300});
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].right - a[0].left, 512);
    EXPECT_EQ(a[1].right - a[1].left, 512);
    EXPECT_EQ(a[2].right - a[2].left, 76);
    // 500 by 500 fits in one tile, which keeps the box's own right edge instead of being widened
    // to 512.
    a = AreaObject::BuildOutlineRects({10, 10, 510, 510});
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].right, 510);
    // A box of whole tiles has no empty sliver after its edges.
    EXPECT_EQ(AreaObject::BuildOutlineRects({0, 0, 1024, 1024}).size(), 4u);
}

TEST_F(GameDoorTest, DoorMessagesRefuseMalformedBodies) {
    CGameDoor* pDoor = MakeDoor(0);
    // The buffer starts with three header bytes, the last of them the door status subtype, and the
    // body is written after them. nSize counts the body alone.
    CMessageDoorStatus cSent(pDoor->m_id, 0x3, 1, 0, 1);
    BYTE aBuffer[CMessage::STATICBUFFERSIZE + 3] = {0xFF, 'C', 19};
    BYTE* p = aBuffer + 3;
    DWORD nSize = 0;
    cSent.Marshal(&p, &nSize);
    ASSERT_GT(nSize, 0u);
    // Without a session the address maps nothing here: a whole body is
    // refused as readily as a truncated or overlong one.
    for (DWORD n : {DWORD(0), DWORD(3), nSize + 2, nSize + 3, nSize + 4}) {
        CMessageDoorStatus cReceived;
        EXPECT_FALSE(cReceived.Unmarshal(aBuffer, std::min<DWORD>(n, sizeof(aBuffer)))) << n;
    }
    pDoor->RemoveFromArea();
}

}  // namespace

namespace {

// The controller's run of a flags change tells every machine the object's
// whole status: one door status for a door, one container status for a
// container, nothing for anything else.
TEST_F(GameDoorTest, ALockFlagsChangePostsTheObjectsWholeStatusOnce) {
    CGameDoor* pDoor = MakeDoor(CGameDoor::FLAG_OPEN);
    // The trap values differ from each other, here 1 and 2 and for the container 3 and 4, so a
    // status that swapped the two fields would fail.
    pDoor->m_trapDetected = 1;
    pDoor->m_trapped = 2;
    CAreaFileContainer r;
    memset(static_cast<void*>(&r), 0, sizeof(r));
    r.m_containerType = 2;
    r.m_posX = 150;
    r.m_posY = 100;
    // The container is built with no points and no items, each list given as null with a count of
    // 0.
    CGameContainer* pChest = new CGameContainer(m_pArea, r, nullptr, 0, nullptr, 0);
    ASSERT_NE(pChest->m_id, CGameObjectArray::INVALID_INDEX);
    pChest->m_trapped = 3;
    pChest->m_trapDetected = 4;
    CKeyCarrier* pOther = AddMember({40, 40});
    DropMessages();

    CMessageSetObjectFlags(pDoor->m_id, pDoor->m_id, 0x3).Run();
    std::vector<CMessage*> a19 = Posted(19);
    ASSERT_EQ(a19.size(), 1u);
    // The whole queue is counted as well as the one subtype, so an extra message of some other
    // kind would also fail.
    ASSERT_EQ(m_pApp->m_cMessageHandler.m_lMessages.GetCount(), 1);
    const CMessageDoorStatus* p19 = static_cast<CMessageDoorStatus*>(a19[0]);
    EXPECT_EQ(p19->m_targetId, pDoor->m_id);
    EXPECT_EQ(p19->m_dwFlags, 0x3u);
    EXPECT_EQ(p19->m_nTrapDetected, 1);
    EXPECT_EQ(p19->m_nTrapped, 2);
    EXPECT_EQ(p19->m_bOpen, 1);
    DropMessages();

    CMessageSetObjectFlags(pChest->m_id, pChest->m_id, 0x9).Run();
    std::vector<CMessage*> a14 = Posted(14);
    ASSERT_EQ(a14.size(), 1u);
    ASSERT_EQ(m_pApp->m_cMessageHandler.m_lMessages.GetCount(), 1);
    const CMessageContainerStatus* p14 = static_cast<CMessageContainerStatus*>(a14[0]);
    // The change must reach the container itself and not just the message that reports it.
    EXPECT_EQ(pChest->m_dwFlags, 0x9u);
    EXPECT_EQ(p14->m_dwFlags, 0x9u);
    EXPECT_EQ(p14->m_nTrapped, 3);
    EXPECT_EQ(p14->m_nTrapDetected, 4);
    DropMessages();

    // A creature is a real object but neither a door nor a container, so nothing is posted. The
    // run after it names no object at all and must be just as quiet.
    CMessageSetObjectFlags(pOther->m_id, pOther->m_id, 0x1).Run();
    EXPECT_EQ(m_pApp->m_cMessageHandler.m_lMessages.GetCount(), 0);
    CMessageSetObjectFlags(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 0x1).Run();
    EXPECT_EQ(m_pApp->m_cMessageHandler.m_lMessages.GetCount(), 0);

    Game()->m_nCharacters = 0;
    pOther->Leave();
    pChest->RemoveFromArea();
    pDoor->RemoveFromArea();
}

}  // namespace
