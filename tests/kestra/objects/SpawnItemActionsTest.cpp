// The base actions that spawn creatures from creature files and move items
// and gold between the party and the acting object, run on objects of a
// small area with creatures, items and bags the builder's writers make.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ItemWriter.h"
#include "QueuedMessages.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/ItemTestSupport.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// Drives single action bodies on objects of a loaded area. Run hands the action straight to
// ExecuteAction, so a test sees the status at once, while effects that travel by message wait in
// the queue until RunPosted carries them out. Tests therefore look in two places: slots and
// positions for what the body did itself, and Posted for what it only asked for. The creature
// files, item files and loot table made in SetUp are shared by every test, and m_pArea is the
// ground they all stand on.
class SpawnItemActionsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddBitmap("SPWNSR", SearchRows(Room(30, 30)));
        AddCreature("KEEPER", {{"scriptName", "Keeper"}, {"gold", 20}});
        AddCreature("LONGNAME", {{"scriptName", "Longname"}});
        AddCreature("MEMBER", {{"scriptName", "Member"}});
        for (const char* szName : {"QPOTION", "QSWORD", "QBAG", "MISC07"}) {
            // A fatal failure inside a helper returns only from that helper, so the wrapper is
            // needed to stop SetUp here as well.
            ASSERT_NO_FATAL_FAILURE(AddSampleItem(szName));
        }
        // The second line of a 2DA table is its default value, here MISC07, which the table action
        // gives when the party has no listed item. Row order matters too: QSWORD is looked for
        // before QPOTION.
        AddText("LOOT.2DA", "2DA V1.0\nMISC07\n   RESREF\n0  QSWORD\n1  QPOTION\n");
        m_pArea = LoadArea("SPWN");
        ASSERT_NE(m_pArea, nullptr);
    }
    void TearDown() override {
        // Waiting messages go first, while the objects they name still exist; the base fixture
        // closes down last.
        DropMessages();
        EmptyPartyAndArea(m_pArea);
        AreaFileTest::TearDown();
    }

    // A creature of a file in the area at a point.
    CGameSprite* Creature(const char* szName, POINT pt, const nlohmann::json& jItems = nullptr) {
        // Only a null list means that the creature file already stands under this name. An empty
        // array is not null, so it writes a new file whose creature carries nothing; tests pass it
        // for members who must not own the wanted item.
        if (!jItems.is_null()) {
            nlohmann::json j = {{"scriptName", szName}, {"items", jItems}};
            AddCreature(szName, j);
        }
        return PlaceCreature(m_pArea, szName, pt);
    }
    // A plain scripted object in the area.
    CGameAIBase* Scripted(POINT pt) {
        CGameAIBase* p = new CGameAIBase();
        // Registering fills in m_id, which is how an action's target later finds the object, so it
        // comes before the object enters the area.
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }
    // Runs one action body once, without the driver around it. The target keeps its default, so an
    // action that needs one ends in an error here; tests of such actions fill in a CAIAction
    // themselves.
    static SHORT Run(CGameAIBase* p, SHORT nId, const char* szText, LONG nParam1 = 0, POINT pt = {0, 0}) {
        CAIAction c;
        c.m_nId = nId;
        c.m_sParam1 = szText;
        c.m_nParam1 = nParam1;
        c.m_ptParam = pt;
        p->SetCurrAction(c);
        return p->ExecuteAction();
    }
    // Looks at the waiting messages without running them: the gold test reads an amount from this
    // list and then runs the same subtype.
    std::vector<CMessage*> Posted(BYTE nSubType) { return QueuedMessages(m_pApp, nSubType); }
    void RunPosted(BYTE nSubType) { RunQueuedMessages(m_pApp, nSubType); }
    void DropMessages() { DropQueuedMessages(m_pApp); }
    // Counts by file name, so a creature placed by hand from the same file is found as well. A
    // test that expects one spawned KEEPER must use another file for its other creatures, or
    // remove earlier ones.
    std::vector<CGameSprite*> Spawned(const char* szRes) {
        std::vector<CGameSprite*> a;
        for (CGameSprite* p : ObjectsOf<CGameSprite>(m_pArea, CGameObject::TYPE_SPRITE)) {
            if (p->GetResRef().GetResRefString() == CResRef(szRes).GetResRefString()) a.push_back(p);
        }
        return a;
    }
    static CString Name(CItem* p) { return p == nullptr ? CString("-") : p->GetResRef().GetResRefString(); }
    // Each name is followed by a space, the last one too, so an expected string must end in a
    // space. An empty slot shows as a dash.
    static std::string Slots(CGameSprite* p, SHORT nFirst, SHORT nLast) {
        std::string s;
        for (SHORT n = nFirst; n <= nLast; n++)
            s += std::string(static_cast<LPCSTR>(Name(p->m_equipment.m_items[n]))) + " ";
        return s;
    }

    CGameArea* m_pArea = nullptr;
};

// ---- Spawning ----

TEST_F(SpawnItemActionsTest, SpawnedCreaturesLandOnSquareCorners) {
    CGameAIBase* pActor = Scripted({100, 100});
    // Squares are 16 wide and 12 high, and a spawned creature stands on its square's corner: 37 /
    // 16 = 2 gives x 32, and 29 / 12 = 2 gives y 24. A point of (-1, -1) stands for the actor's
    // own place: 100 / 16 = 6 gives 96, and 100 / 12 = 8 gives 96.
    struct SCase {
        SHORT nId;
        POINT pt;
        POINT ptWanted;
    } aCases[] = {
        {228, {37, 29}, {32, 24}},
        {7, {37, 29}, {32, 24}},
        {228, {-1, -1}, {96, 96}},
        {7, {-1, -1}, {96, 96}},
        // A wall square: action 228 does not look for another.
        {228, {5, 5}, {0, 0}},
    };
    for (const SCase& c : aCases) {
        // The name is in lower case here while the file was added in upper case, so each case also
        // shows that case does not matter.
        ASSERT_EQ(Run(pActor, c.nId, "keeper", 0, c.pt), CGameAIBase::ACTION_DONE) << c.nId;
        std::vector<CGameSprite*> a = Spawned("KEEPER");
        ASSERT_EQ(a.size(), 1u) << c.nId;
        EXPECT_EQ(a[0]->GetPos()->x, c.ptWanted.x) << c.nId << " at (" << c.pt.x << ", " << c.pt.y << ")";
        EXPECT_EQ(a[0]->GetPos()->y, c.ptWanted.y) << c.nId << " at (" << c.pt.x << ", " << c.pt.y << ")";
        // Without this the next case would find two KEEPER creatures and fail its count.
        a[0]->RemoveFromArea();
    }
    // Action 7 moves off the wall to an open square nearby.
    ASSERT_EQ(Run(pActor, 7, "KEEPER", 0, {5, 5}), CGameAIBase::ACTION_DONE);
    std::vector<CGameSprite*> a = Spawned("KEEPER");
    ASSERT_EQ(a.size(), 1u);
    const POINT ptOpen = *a[0]->GetPos();
    EXPECT_FALSE(ptOpen.x == 0 && ptOpen.y == 0);
    // The wall square is (0, 0), so the sum of the two square numbers is the distance walked from
    // it, at most four squares.
    EXPECT_LE(ptOpen.x / 16 + ptOpen.y / 12, 4) << "near the wall square";
    EXPECT_EQ(ptOpen.x % 16, 0);
    EXPECT_EQ(ptOpen.y % 12, 0);
}

// The facing comes from the number parameter: 17 is 10001 in binary and must end up as 1, while 4
// passes unchanged. Both creatures share one name, so the second spawn has to replace the first
// one's entry in the area's table.
TEST_F(SpawnItemActionsTest, SpawningFacesByTheLowBitsAndNamesTheLaterCreature) {
    CGameAIBase* pActor = Scripted({100, 100});
    ASSERT_EQ(Run(pActor, 228, "KEEPER", 17, {200, 200}), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(Run(pActor, 228, "KEEPER", 4, {240, 200}), CGameAIBase::ACTION_DONE);
    std::vector<CGameSprite*> a = Spawned("KEEPER");
    ASSERT_EQ(a.size(), 2u);
    // Tells the two apart by place, since the order of the area's list is not part of the test: x
    // 200 lies in square 12, whose corner is 192, and x 240 is a corner already.
    CGameSprite* pFirst = a[0]->GetPos()->x == 192 ? a[0] : a[1];
    CGameSprite* pLater = pFirst == a[0] ? a[1] : a[0];
    EXPECT_EQ(pFirst->m_nDirection, 1);
    EXPECT_EQ(pLater->m_nDirection, 4);
    CVariable* pEntry = m_pArea->GetNamedCreatures()->FindKey("KEEPER");
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_nValue, pLater->GetId()) << "the table keeps the creature spawned last";
}

TEST_F(SpawnItemActionsTest, SpawningRefusesWhatItCannotMake) {
    CGameAIBase* pActor = Scripted({100, 100});
    // A missing file and an empty name both end in an error.
    EXPECT_EQ(Run(pActor, 7, "NOSUCH", 0, {200, 200}), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Run(pActor, 7, "", 0, {200, 200}), CGameAIBase::ACTION_ERROR);
    // Action 227 without a target.
    EXPECT_EQ(Run(pActor, 227, "KEEPER"), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(Spawned("KEEPER").empty());
    // A name over eight characters is cut for the file and the creature.
    EXPECT_EQ(Run(pActor, 228, "LONGNAMEXTRA", 0, {200, 200}), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Spawned("LONGNAME").size(), 1u);
    // Points far off the grid still make a creature, on a square the area
    // has or at the clamped point, never a crash.
    EXPECT_EQ(Run(pActor, 7, "KEEPER", -999, {-5000, 900000}), CGameAIBase::ACTION_DONE);
}

TEST_F(SpawnItemActionsTest, SpawningBesideAnObjectSearchesAroundIt) {
    CGameAIBase* pActor = Scripted({100, 100});
    CGameSprite* pMark = Creature("MEMBER", {200, 200});
    CAIAction c;
    c.m_nId = 227;
    c.m_sParam1 = "KEEPER";
    // With every other field zero, the object type picks its target by the id in the last place
    // alone.
    c.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, pMark->GetId());
    pActor->SetCurrAction(c);
    ASSERT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE);
    std::vector<CGameSprite*> a = Spawned("KEEPER");
    ASSERT_EQ(a.size(), 1u);
    // Whole-number division turns points into squares, putting the target in square (12, 16). The
    // sum of squares may reach 9, which is a radius of three squares.
    const LONG dx = a[0]->GetPos()->x / 16 - 200 / 16;
    const LONG dy = a[0]->GetPos()->y / 12 - 200 / 12;
    EXPECT_LE(dx * dx + dy * dy, 9) << "beside the target";
}

// ---- Items from the party ----

TEST_F(SpawnItemActionsTest, TakingByNameFollowsTheCountsOfEachAction) {
    // The contents of a bag come from the store resource that carries the bag item's name, so QBAG
    // holds three potions once this is added.
    const std::string sStore = StoreFile({{"QPOTION", 3}});
    AddResource("QBAG.STO", std::vector<uint8_t>(sStore.begin(), sStore.end()));
    // Removals are counted as messages of subtype 34, and receipts as slots of the actor that hold
    // the item, so the two can differ. A unit out of a bag posts no removal but still arrives, and
    // the status is then -2 although the actor gained an item. A stack counts as one: action 204
    // asked for 5 takes the whole stack of 10 and leaves the second member alone.
    struct SCase {
        const char* szWhat;
        SHORT nId;
        LONG nCount;
        nlohmann::json jFirst;
        nlohmann::json jSecond;
        POINT ptSecond;
        SHORT nStatus;
        size_t nRemoved;
        int nReceived;
    } aCases[] = {
        {"116 takes only the first member's item",
         116,
         0,
         {{{"slot", 20}, {"item", "QSWORD"}}},
         {{{"slot", 21}, {"item", "QSWORD"}}},
         {120, 100},
         -1,
         1,
         1},
        {"116 from a bag alone takes one unit",
         116,
         0,
         {{{"slot", 20}, {"item", "QBAG"}}},
         nlohmann::json::array(),
         {120, 100},
         -2,
         0,
         1},
        {"204 with 5 and a stack of 10 takes the stack",
         204,
         5,
         {{{"slot", 20}, {"item", "QPOTION"}, {"counts", {10, 0, 0}}}},
         {{{"slot", 21}, {"item", "QPOTION"}, {"counts", {4, 0, 0}}}},
         {120, 100},
         -1,
         1,
         1},
        {"204 with 3 over two members",
         204,
         3,
         {{{"slot", 20}, {"item", "QSWORD"}}, {{"slot", 21}, {"item", "QSWORD"}}},
         {{{"slot", 22}, {"item", "QSWORD"}}, {{"slot", 23}, {"item", "QSWORD"}}},
         {120, 100},
         -1,
         3,
         3},
        {"188 takes every slot item",
         188,
         0,
         {{{"slot", 20}, {"item", "QSWORD"}}, {{"slot", 21}, {"item", "QSWORD"}}},
         {{{"slot", 22}, {"item", "QSWORD"}}},
         {120, 100},
         -1,
         3,
         3},
        {"193 skips a member eleven squares away",
         193,
         0,
         nlohmann::json::array(),
         {{{"slot", 22}, {"item", "QSWORD"}}},
         {260, 125},
         -2,
         0,
         0},
        {"193 reaches a member ten squares away",
         193,
         0,
         nlohmann::json::array(),
         {{{"slot", 22}, {"item", "QSWORD"}}},
         {260, 110},
         -1,
         1,
         1},
        {"nobody carries it", 116, 0, nlohmann::json::array(), nlohmann::json::array(), {120, 100}, -2, 0, 0},
    };
    int nCase = 0;
    for (const SCase& c : aCases) {
        // The items differ from case to case, so each case writes its creatures under fresh names.
        const std::string sFirst = "FIRST" + std::to_string(nCase);
        const std::string sSecond = "SECOND" + std::to_string(nCase);
        nCase++;
        CGameSprite* pFirst = Creature(sFirst.c_str(), {100, 100}, c.jFirst);
        CGameSprite* pSecond = Creature(sSecond.c_str(), c.ptSecond, c.jSecond);
        // The actor's square is (6, 9). A member at {260, 125} is in (16, 10), ten across and one
        // down, beyond the reach of action 193; one at {260, 110} is in (16, 9), exactly ten away
        // and still in reach.
        CGameSprite* pActor = Creature("KEEPER", {100, 110});
        ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr && pActor != nullptr) << c.szWhat;
        // The order of joining is the order of the search, which is why action 116 must take from
        // pFirst.
        Join(pFirst);
        Join(pSecond);
        // The size is tested before jFirst[0] is read, because indexing a constant JSON array past
        // its end is undefined and some cases have an empty list.
        const char* szItem = c.nId == 116 && c.jFirst.size() == 1 && c.jFirst[0]["item"] == "QBAG" ? "QPOTION"
                             : c.nId == 204 && c.nCount == 5                                       ? "QPOTION"
                                                                                                   : "QSWORD";
        EXPECT_EQ(Run(pActor, c.nId, szItem, c.nCount), c.nStatus) << c.szWhat;
        // At this point the members still hold their items; only the requests to remove them are
        // waiting.
        EXPECT_EQ(Posted(34).size(), c.nRemoved) << c.szWhat;
        int nReceived = 0;
        for (SHORT n = CGameSpriteEquipment::SLOT_MISC; n <= 34; n++) {
            nReceived += pActor->m_equipment.m_items[n] != nullptr && pActor->m_equipment.m_items[n]->IsNamed(szItem);
        }
        EXPECT_EQ(nReceived, c.nReceived) << c.szWhat;
        RunPosted(34);
        // Holds for the first case alone: once the removal has run, the first member has lost the
        // sword and the second still has one.
        if (c.nRemoved == 1 && c.nId == 116) {
            EXPECT_EQ(pFirst->FindItemSlot(szItem, 0, FALSE), -1) << c.szWhat;
            EXPECT_NE(pSecond->FindItemSlot(szItem, 0, FALSE), -1) << c.szWhat;
        }
        DropMessages();
        // Empties the party so that the next case's members join from the first place again.
        Game()->m_nCharacters = 0;
        pFirst->RemoveFromArea();
        pSecond->RemoveFromArea();
        pActor->RemoveFromArea();
    }
}

TEST_F(SpawnItemActionsTest, TableActionsTakeListedItemsOrGiveTheDefault) {
    CGameSprite* pMember =
        Creature("HOLDER", {100, 100}, {{{"slot", 20}, {"item", "QPOTION"}}, {{"slot", 21}, {"item", "QSWORD"}}});
    Join(pMember);
    CGameSprite* pActor = Creature("KEEPER", {120, 100});
    // The potion lies in the earlier slot, but the sword is taken because the table lists it
    // first.
    EXPECT_EQ(Run(pActor, 226, "LOOT", 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Posted(34).size(), 1u) << "the first listed item only";
    EXPECT_EQ(Name(pActor->m_equipment.m_items[34]), "QSWORD");
    // Dropped and not run, so the removal never takes effect.
    DropMessages();
    CGameSprite* pEmpty = Creature("EMPTY", {100, 140}, nlohmann::json::array());
    // Puts the empty-handed creature in the first member's place by overwriting both party lists,
    // so the party keeps its size but carries nothing from the table.
    Game()->m_aCharacterPortraits[0] = Game()->m_aCharacters[0] = pEmpty->GetId();
    CGameSprite* pOther = Creature("KEEPER", {140, 100});
    EXPECT_EQ(Run(pOther, 226, "LOOT", 2), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Posted(34).empty());
    EXPECT_EQ(Name(pOther->m_equipment.m_items[34]), "MISC07") << "the table's default item";
}

// ---- Items for the actor ----

TEST_F(SpawnItemActionsTest, ReceivedItemsFillSlotsAndFallToTheGround) {
    CGameSprite* pStranger = Creature("KEEPER", {100, 100});
    // A creature outside the party has slots 15 to 34 for received items, which is twenty, so this
    // loop fills them exactly.
    for (int i = 0; i < 20; i++) {
        EXPECT_TRUE(pStranger->ReceiveItem(new CItem(CResRef("QSWORD"), 0, 0, 0, 0, 0), TRUE, TRUE, 1, FALSE));
    }
    EXPECT_NE(pStranger->m_equipment.m_items[34], nullptr);
    EXPECT_NE(pStranger->m_equipment.m_items[15], nullptr);
    EXPECT_EQ(pStranger->m_equipment.m_items[34]->m_flags & 2u, 2u);
    CItem* pKept = new CItem(CResRef("QSWORD"), 0, 0, 0, 0, 0);
    // When the item is refused without the fallback it still belongs to the caller, who must
    // delete it.
    EXPECT_FALSE(pStranger->ReceiveItem(pKept, TRUE, FALSE, 1, FALSE)) << "full, and no fallback";
    delete pKept;
    // With the fallback the answer is still FALSE, yet the item has been handed over to a ground
    // pile. The caller must not delete it, so FALSE alone does not tell who owns the item.
    EXPECT_FALSE(pStranger->ReceiveItem(new CItem(CResRef("QSWORD"), 0, 0, 0, 0, 0), TRUE, TRUE, 1, FALSE));
    EXPECT_NE(m_pArea->FindGroundPile(*pStranger->GetPos()), CGameObjectArray::INVALID_INDEX)
        << "the item went to a pile at its feet";

    // Three items handed on as two copies and the item itself.
    CGameSprite* pMember = Creature("MEMBER", {200, 100});
    Join(pMember);
    CItem* pThree = new CItem(CResRef("QPOTION"), 1, 0, 0, 0, 0);
    // A party member is filled from slot 18 up: copies go to 18 and 19, and the item passed in
    // goes to 20.
    EXPECT_TRUE(pMember->ReceiveItem(pThree, TRUE, TRUE, 3, FALSE));
    EXPECT_EQ(Slots(pMember, 18, 21), "QPOTION QPOTION QPOTION - ");
    EXPECT_EQ(pMember->m_equipment.m_items[20], pThree) << "the last one is the item passed in";

    // A creature the registry does not know stores nothing and gives the
    // item back rather than claiming it.
    CGameSprite cLoose;
    CItem* pBack = new CItem(CResRef("QSWORD"), 0, 0, 0, 0, 0);
    EXPECT_FALSE(cLoose.ReceiveItem(pBack, FALSE, FALSE, 1, FALSE));
    // No slot may keep the pointer, since the item is deleted right after.
    for (CItem* p : cLoose.m_equipment.m_items) EXPECT_NE(p, pBack);
    delete pBack;
    // With the fallback, an item that neither it nor a pile (it stands in no
    // area) can take is disposed of: the leak check sees it otherwise.
    EXPECT_FALSE(cLoose.ReceiveItem(new CItem(CResRef("QSWORD"), 0, 0, 0, 0, 0), FALSE, TRUE, 2, FALSE));
    EXPECT_FALSE(cLoose.PlaceItemInGroundPile(new CItem(CResRef("QSWORD"), 0, 0, 0, 0, 0)));
}

TEST_F(SpawnItemActionsTest, CreatingAnItemForSelfFillsTheBackpackOrTheGround) {
    // Slots 18 to 33 are the sixteen backpack places of a party member; with all of them taken, a
    // new item has nowhere to go but the ground.
    nlohmann::json jFull = nlohmann::json::array();
    for (int n = 18; n <= 33; n++) jFull.push_back({{"slot", n}, {"item", "QSWORD"}});
    CGameSprite* pFull = Creature("FULL", {100, 100}, jFull);
    Join(pFull);
    // The status is an error although the potion is made: it lands in the pile at the creature's
    // feet.
    EXPECT_EQ(Run(pFull, 82, "QPOTION", 3), CGameAIBase::ACTION_ERROR);
    const LONG nPile = m_pArea->FindGroundPile(*pFull->GetPos());
    ASSERT_NE(nPile, CGameObjectArray::INVALID_INDEX);
    RunPosted(12);
    // The player takes the potion out of the pile, which leaves its place
    // empty; the next item dropped there closes the gap.
    m_pApp->m_cMessageHandler.AddMessage(new CMessageSetContainerItem(nPile, nullptr, 0, 0), 0);
    RunPosted(12);
    EXPECT_EQ(Run(pFull, 82, "QSWORD"), CGameAIBase::ACTION_ERROR);
    RunPosted(12);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    std::vector<std::string> aPile;
    CGameContainer* pPile = static_cast<CGameContainer*>(pObject);
    for (POSITION pos = pPile->m_lstItems.GetHeadPosition(); pos != nullptr;) {
        // A place left empty would show up as a dash in the list, so the single QSWORD expected
        // below proves that the gap was closed.
        aPile.emplace_back(static_cast<LPCSTR>(Name(pPile->m_lstItems.GetNext(pos))));
    }
    // Every share taken must be given back, and the pile is not touched after this.
    Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_EQ(aPile, (std::vector<std::string>{"QSWORD"}));
    CGameSprite* pStranger = Creature("KEEPER", {200, 100});
    EXPECT_EQ(Run(pStranger, 82, "QPOTION", 3), CGameAIBase::ACTION_DONE);
    // Action 82 fills a creature outside the party from slot 15, whereas the table action above
    // puts its first item in slot 34.
    EXPECT_EQ(Name(pStranger->m_equipment.m_items[15]), "QPOTION");
    EXPECT_EQ(Run(pStranger, 82, "NOSUCH", 3), CGameAIBase::ACTION_ERROR);
}

// ---- Gold ----

TEST_F(SpawnItemActionsTest, GoldMovesByMessageWithinWhatEachSideHas) {
    // The party starts each case with 30 gold and the KEEPER with 20. Action 117 takes from the
    // party: 100 is cut to 30, and a negative amount means all of it. Action 118 pays the party:
    // 50 is cut to the creature's 20, while a plain object, having no gold to limit it, pays the
    // full 50. Action 171 gives the party 50 and leaves the creature's gold as it was.
    struct SCase {
        SHORT nId;
        LONG nAmount;
        BOOL bCreature;
        LONG nMessage;
        DWORD nCreatureGold;
    } aCases[] = {
        {117, 100, TRUE, -30, 50}, {117, -5, TRUE, -30, 50}, {117, 10, TRUE, -10, 30}, {118, 50, TRUE, 20, 0},
        {171, 50, TRUE, 50, 20},   {118, 50, FALSE, 50, 0},  {118, -1, TRUE, 20, 0},
    };
    for (const SCase& c : aCases) {
        // Set again for every case, because running the gold message changes the purse.
        Game()->m_nPartyGold = 30;
        CGameAIBase* pActor =
            c.bCreature ? static_cast<CGameAIBase*>(Creature("KEEPER", {100, 100})) : Scripted({100, 100});
        EXPECT_EQ(Run(pActor, c.nId, "", c.nAmount), CGameAIBase::ACTION_DONE);
        std::vector<CMessage*> a = Posted(31);
        ASSERT_EQ(a.size(), 1u) << c.nId << " " << c.nAmount;
        EXPECT_EQ(static_cast<CMessagePartyGold*>(a[0])->m_nAmount, c.nMessage) << c.nId << " " << c.nAmount;
        if (c.bCreature) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pActor);
            DWORD nBase = 0;
            // The gold figure takes up four bytes in the base stats, so it is copied out whole.
            // Base and derived figures must both move, and they must agree.
            memcpy(&nBase, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_GOLD), 4);
            EXPECT_EQ(pSprite->m_derivedStats.m_nGold, c.nCreatureGold) << c.nId << " " << c.nAmount;
            EXPECT_EQ(nBase, c.nCreatureGold) << c.nId << " " << c.nAmount;
        }
        RunPosted(31);
        pActor->RemoveFromArea();
    }
    EXPECT_EQ(Game()->m_nPartyGold, 50u) << "the last run paid the creature's 20 into a purse of 30";
}

TEST_F(SpawnItemActionsTest, ItemsForTargetsAndDiscards) {
    CGameAIBase* pActor = Scripted({100, 100});
    CGameSprite* pTarget = Creature("MEMBER", {120, 100});
    CAIAction c;
    c.m_nId = 140;
    c.m_sParam1 = "QPOTION";
    c.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId());
    pActor->SetCurrAction(c);
    EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_DONE);
    // An item for a target travels as a message of subtype 2, so nothing has reached the target's
    // slots yet.
    EXPECT_EQ(Posted(2).size(), 1u);
    c.m_sParam1 = "NOSUCH";
    pActor->SetCurrAction(c);
    EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_ERROR);
    c.m_sParam1 = "QPOTION";
    c.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, pActor->GetId());
    pActor->SetCurrAction(c);
    EXPECT_EQ(pActor->ExecuteAction(), CGameAIBase::ACTION_ERROR) << "a plain object takes no item";

    CGameSprite* pHolder = Creature("HOLDER2", {140, 100}, {{{"slot", 20}, {"item", "QSWORD"}}});
    EXPECT_EQ(Run(pHolder, 169, "QSWORD"), CGameAIBase::ACTION_DONE);
    // Discarding acts at once, with no message to run; the second try then finds nothing and ends
    // in an error.
    EXPECT_EQ(pHolder->m_equipment.m_items[20], nullptr);
    EXPECT_EQ(Run(pHolder, 169, "QSWORD"), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Run(pActor, 169, "QSWORD"), CGameAIBase::ACTION_ERROR);
}

// An item given to a creature whose backpack is full drops to the ground
// where it stands; the party is told of it only for one of its members.
TEST_F(SpawnItemActionsTest, AnItemForAFullBackpackDropsToTheGroundAndOnlyAMemberTellsTheParty) {
    Game()->m_cOptions.m_nEffectTextLevel = 0xFF;
    nlohmann::json jFull = nlohmann::json::array();
    for (int n = 18; n <= 33; n++) jFull.push_back({{"slot", n}, {"item", "QSWORD"}});
    // The two creatures stand at different points, so the second one's pile cannot be the first
    // one's.
    struct Case {
        const char* szName;
        POINT pt;
        bool bMember;
    } aCases[] = {
        {"FULLA", {100, 100}, true},
        {"FULLB", {200, 160}, false},
    };
    for (const Case& c : aCases) {
        CGameSprite* p = Creature(c.szName, c.pt, jFull);
        if (c.bMember) Join(p);
        // Clears what placing and joining may have posted, so the lines examined below come from
        // the item alone.
        DropMessages();
        CItem cPotion(CResRef("QPOTION"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        m_pApp->m_cMessageHandler.AddMessage(new CMessageAddItem(cPotion, p->GetId(), p->GetId()), 0);
        RunPosted(2);
        bool bPartyLine = false;
        for (CMessage* pLine : Posted(17)) {
            auto* pRef = static_cast<CMessageDisplayTextRef*>(pLine);
            // The party's line is known by its text number together with a name reference of -1;
            // any other line of subtype 17 is ignored.
            bPartyLine |= pRef->m_nNameRef == -1 && pRef->m_nTextRef == 10959;
        }
        EXPECT_EQ(bPartyLine, c.bMember) << c.szName;
        const LONG nPile = m_pArea->FindGroundPile(*p->GetPos());
        ASSERT_NE(nPile, CGameObjectArray::INVALID_INDEX) << c.szName;
        // The pile exists once the item message has run, but its contents arrive by a message of
        // subtype 12, so the list is read only after this.
        RunPosted(12);
        CGameObject* pObject = nullptr;
        ASSERT_EQ(Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
        CGameContainer* pPile = static_cast<CGameContainer*>(pObject);
        std::vector<std::string> aPile;
        for (POSITION pos = pPile->m_lstItems.GetHeadPosition(); pos != nullptr;) {
            aPile.emplace_back(static_cast<LPCSTR>(Name(pPile->m_lstItems.GetNext(pos))));
        }
        Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
        EXPECT_EQ(aPile, (std::vector<std::string>{"QPOTION"})) << c.szName;
        for (int n = 18; n <= 33; n++) EXPECT_EQ(std::string(Name(p->m_equipment.m_items[n])), "QSWORD") << c.szName << n;
    }
}

TEST_F(SpawnItemActionsTest, DestroyingASlotItemTakesOnlyThatSlot) {
    CGameSprite* pHolder =
        Creature("HOLDER3", {140, 100}, {{{"slot", 20}, {"item", "QSWORD"}}, {{"slot", 21}, {"item", "QSWORD"}}});
    // Slot 20 is the real one. The others, -1, 39 and the empty 25, must change nothing, and the
    // sword in slot 21 must survive all four.
    for (SHORT nSlot : {SHORT(20), SHORT(-1), SHORT(39), SHORT(25)}) {
        CMessageDestroySlotItem c(nSlot, pHolder->GetId(), pHolder->GetId());
        c.Run();
    }
    EXPECT_EQ(pHolder->m_equipment.m_items[20], nullptr);
    EXPECT_NE(pHolder->m_equipment.m_items[21], nullptr);
}

// ---- What a peer may send ----

// Every body of these families, with the arguments a peer's C/0, C/27 or
// C/28 may carry: each ends with a status and leaves the game sound.
TEST_F(SpawnItemActionsTest, HostileArgumentsEndEveryBodyWithAStatus) {
    CGameSprite* pMember = Creature("MEMBER", {100, 100});
    Join(pMember);
    CGameSprite* pCreature = Creature("KEEPER", {140, 100});
    CGameAIBase* pPlain = Scripted({180, 100});
    // The 55 ids are each run with 6 argument sets and 5 targets by 2 actors, 3300 runs in all.
    const SHORT aIds[] = {7,   26,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  68,  82,  113, 114, 116, 117,
                          118, 121, 122, 131, 140, 141, 160, 161, 165, 167, 169, 170, 171, 181, 187, 188, 193, 199, 202,
                          203, 204, 220, 226, 227, 228, 230, 238, 253, 258, 260, 264, 266, 267, 268, 270, 278};
    struct SArgs {
        const char* szText;
        const char* szText2;
        LONG nParam1;
        LONG nParam2;
        POINT pt;
    } aArgs[] = {
        {"KEEPERKEEPERKEEPER", "GLOBALGLOBAL", -1, -1, {-1, -1}},
        {"", "", 0x7FFFFFFF, -0x7FFFFFFF, {-100000, 100000}},
        {"QPOTION", "LOCALS", -32768, 255, {0x7FFFFFFF, -0x7FFFFFFF}},
        {"LOOT", "NOAREA", 255, 0, {37, 29}},
        {"QSWORD", "MYAREA", 0, 1, {5000, 5000}},
        {"..\\..\\X", ":::", 300, 2, {0, 0}},
    };
    // Three objects that exist, an id that names none, and -1 for no object.
    const LONG nTargets[] = {pMember->GetId(), pCreature->GetId(), pPlain->GetId(), 0x7FFF7FFF, -1};
    // The cast gives both list entries one type, which a braced list in a loop needs.
    for (CGameAIBase* pActor : {static_cast<CGameAIBase*>(pCreature), pPlain}) {
        for (SHORT nId : aIds) {
            for (const SArgs& a : aArgs) {
                for (LONG nTarget : nTargets) {
                    CAIAction c;
                    c.m_nId = nId;
                    c.m_sParam1 = a.szText;
                    c.m_sParam2 = a.szText2;
                    c.m_nParam1 = a.nParam1;
                    c.m_nParam2 = a.nParam2;
                    c.m_nParam3 = a.nParam1;
                    c.m_ptParam = a.pt;
                    c.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, nTarget);
                    // Starts each run from zero, so no body goes on from the ticks of the run
                    // before.
                    pActor->m_nActionTicks = 0;
                    pActor->SetCurrAction(c);
                    const SHORT nStatus = pActor->ExecuteAction();
                    // The body may succeed or fail as it likes; the check asks only for a status
                    // within the known range.
                    EXPECT_TRUE(nStatus >= CGameAIBase::ACTION_STOPPED && nStatus <= CGameAIBase::ACTION_NO_ACTION)
                        << nId << " gave " << nStatus;
                }
            }
            // Clears the queue after the 30 runs of each id, so it does not grow over the whole
            // test.
            DropMessages();
        }
    }
}

}  // namespace
