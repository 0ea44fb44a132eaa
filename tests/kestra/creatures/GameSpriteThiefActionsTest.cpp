// The thieving actions against a door, a container and another creature,
// with the skills set so that each roll's outcome is known: which triggers
// the object is told of, the lock flags sent, the trap cleared or sprung,
// the margins that decide a sprung trap, and a container opened by hand.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DoorTestSupport.h"
#include "ItemWriter.h"
#include "QueuedMessages.h"
#include "WinRandom.h"
#include "areas/AreasTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "screens/VntScreenWorld.h"

namespace {

// These numbers index the derived stats through SetStat, so they must match the numbering the
// creature code reads.
constexpr SHORT STAT_LOCKPICKING = 26;
constexpr SHORT STAT_TRAPS = 28;
constexpr SHORT STAT_PICKPOCKET = 29;
constexpr SHORT STAT_LUCK = 32;
constexpr SHORT ACTION_OPEN_CONTAINER = 112;

// Each test places a thief, runs one action and then reads the message queue without running it,
// since triggers and new lock flags leave the action as messages. The queue outlives a case, so it
// has to be dropped before the next one is judged.
class GameSpriteThiefActionsTest : public DoorAndBoxTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        MakeRoom("UTHIEF");
        Game()->m_cOptions.m_nEffectTextLevel = 62;
    }
    // The lines the thief says, so that each refusal can be told apart.
    void WriteTalkFiles() override {
        WriteFile("dialog.tlk", TalkFile({{9913, "cannot force the door"},
                                          {9914, "cannot force the box"},
                                          {9915, "forces the door"},
                                          {9916, "forces the box"},
                                          {10068, "steals not from a foe"},
                                          {18297, "finds nothing to steal"}}));
    }
    // The lines the world screen shows, oldest first; they are taken off it.
    std::vector<std::string> Said() {
        std::vector<std::string> a;
        auto& l = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextDisplay;
        for (const CScreenWorld::STextLine& c : l) a.push_back(static_cast<LPCSTR>(c.sText));
        l.clear();
        return a;
    }
    // A thief beside the door and the box, of the players' side, its skill
    // and luck as given (luck -10 makes the roll of ten 0).
    CFakeCreature* Thief(SHORT nStat, LONG nSkill, const POINT& pt = {70, 80}) {
        CFakeCreature* p = new CFakeCreature(Objects());
        // The type is copied from the creature's own, so only the side changes. Victims are made
        // by this helper too, and tests that need a neutral or a foe change m_nEA again
        // afterwards.
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = 2;
        p->SetAITypeAll(cType, TRUE, TRUE);
        p->Enter(m_pArea, pt, FALSE);
        p->m_derivedStats.SetStat(nStat, nSkill);
        // Luck is set after the given stat, so a caller that passes STAT_LUCK still ends with -10,
        // whatever skill it names.
        p->m_derivedStats.SetStat(STAT_LUCK, -10);
        m_apCreatures.push_back(p);
        return p;
    }
    // The triggers posted to an object, in order.
    std::vector<SHORT> TriggersTo(LONG nId) {
        std::vector<SHORT> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            // Messages of other kinds give null from the cast and are skipped. Nothing is taken
            // off the queue, so LockFlagsTo can read the same messages afterwards.
            auto* p = dynamic_cast<CMessageAddTrigger*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (p != nullptr && p->m_targetId == nId) a.push_back(p->m_trigger.m_nId);
        }
        return a;
    }
    // Runs the queued messages, and those they post, in order.
    void RunPostedMessages() {
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        // Each message leaves the queue before it runs, so whatever it posts is reached in a later
        // turn. The limit of 100 ends the loop even if messages keep posting new ones.
        for (int n = 0; n < 100 && !l.IsEmpty(); n++) {
            CMessage* p = static_cast<CMessage*>(l.RemoveHead());
            p->Run();
            delete p;
        }
    }
    // The lock flags sent to an object; -1 for none.
    LONGLONG LockFlagsTo(LONG nId) {
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            auto* p = dynamic_cast<CMessageSetObjectFlags*>(static_cast<CMessage*>(l.GetNext(pos)));
            // The first match wins. Flags of 0 are a real answer, meaning every flag was cleared,
            // so the absence of a message needs the separate value -1.
            if (p != nullptr && p->m_targetId == nId) return p->m_dwFlags;
        }
        return -1;
    }
};

TEST_F(GameSpriteThiefActionsTest, ALockOpensToASkillAboveItsDifficultyAndOneOf100NeverDoes) {
    // With the roll at 0 the skill alone is compared, and it must be strictly greater: 60 opens a
    // lock of 50, but 50 does not. Difficulty 100 holds even against 250.
    const struct {
        const char* szWhat;
        DWORD nDifficulty;
        LONG nSkill;
        BOOL bOpens;
    } aCases[] = {
        {"skill above", 50, 60, TRUE},
        {"skill equal", 50, 50, FALSE},
        {"difficulty 100", 100, 250, FALSE},
        {"no skill", 1, 0, FALSE},
    };
    for (const auto& c : aCases) {
        m_pDoor->m_dwFlags = CGameDoor::FLAG_LOCKED;
        m_pDoor->m_lockDifficulty = c.nDifficulty;
        CFakeCreature* p = Thief(STAT_LOCKPICKING, c.nSkill);
        EXPECT_EQ(p->PickLock(m_pDoor), CGameAIBase::ACTION_DONE) << c.szWhat;
        const std::vector<SHORT> aTriggers = TriggersTo(m_pDoor->GetId());
        ASSERT_EQ(aTriggers.size(), 1u) << c.szWhat;
        // Trigger 87 tells the door that its lock was picked, and 96 that the attempt failed.
        // Exactly one of them is posted for an attempt.
        EXPECT_EQ(aTriggers[0], c.bOpens ? 87 : 96) << c.szWhat;
        // The door had no flag but the locked one, so clearing that bit sends 0. A failed attempt
        // sends no flags at all.
        EXPECT_EQ(LockFlagsTo(m_pDoor->GetId()), c.bOpens ? 0 : -1) << c.szWhat;
        DropMessages();
        p->Leave();
    }
    // A box is unlocked the same way.
    m_pBox->m_dwFlags = CGameContainer::FLAG_LOCKED | 0x8;
    m_pBox->m_lockDifficulty = 20;
    CFakeCreature* p = Thief(STAT_LOCKPICKING, 30, {100, 112});
    EXPECT_EQ(p->PickLock(m_pBox), CGameAIBase::ACTION_DONE);
    // Only the lock bit is cleared; the unrelated 0x8 must survive in the flags that are sent.
    EXPECT_EQ(LockFlagsTo(m_pBox->GetId()), 0x8);
}

TEST_F(GameSpriteThiefActionsTest, AFailedDisarmSpringsTheTrapOnlyByMoreThan25) {
    // The margin is difficulty less skill. 30 against 5 gives 25, which fails but leaves the trap
    // set; 31 against 5 gives 26, which springs it. Difficulty 100 cannot be disarmed, and 100
    // less 105 is -5, which wraps to a huge unsigned value and so also counts as more than 25.
    const struct {
        const char* szWhat;
        SHORT nDifficulty;
        LONG nSkill;
        std::vector<SHORT> aTriggers;
        SHORT nTrappedAfter;
    } aCases[] = {
        {"disarmed", 10, 40, {86}, 0},
        {"failed by 25", 30, 5, {95}, 1},
        {"failed by 26", 31, 5, {82, 95}, 0},
        {"difficulty 100 against 105: the margin wraps", 100, 105, {82, 95}, 0},
    };
    for (const auto& c : aCases) {
        m_pDoor->m_dwFlags = 0;
        m_pDoor->m_trapped = 1;
        m_pDoor->m_trapRemovalDifficulty = c.nDifficulty;
        CFakeCreature* p = Thief(STAT_TRAPS, c.nSkill);
        EXPECT_EQ(p->DisarmTrap(m_pDoor), CGameAIBase::ACTION_DONE) << c.szWhat;
        // The order matters as well: a sprung trap posts 82 before the 95 that reports the
        // failure. A successful disarm posts 86 alone.
        EXPECT_EQ(TriggersTo(m_pDoor->GetId()), c.aTriggers) << c.szWhat;
        // A trap that springs is used up, so m_trapped falls to 0 both after a success and after a
        // bad failure. Only the narrow failure leaves it at 1.
        EXPECT_EQ(m_pDoor->m_trapped, c.nTrappedAfter) << c.szWhat;
        DropMessages();
        p->Leave();
    }
    // A door whose trap resets keeps it after springing.
    m_pDoor->m_dwFlags = CGameDoor::FLAG_RESET_TRAP;
    m_pDoor->m_trapped = 1;
    // 60 against a skill of 5 misses by 55, well over 25, so the trap does spring in this case.
    m_pDoor->m_trapRemovalDifficulty = 60;
    CFakeCreature* p = Thief(STAT_TRAPS, 5);
    p->DisarmTrap(m_pDoor);
    EXPECT_EQ(m_pDoor->m_trapped, 1);
}

TEST_F(GameSpriteThiefActionsTest, ThievingFromAFarObjectWalksFirstAndAWrongObjectFails) {
    m_pDoor->m_dwFlags = CGameDoor::FLAG_LOCKED;
    CFakeCreature* p = Thief(STAT_LOCKPICKING, 100, {250, 170});
    // Any status but ACTION_DONE will do here, because the thief is still on the way. The skill of
    // 100 rules out a failed pick as the reason for the missing trigger.
    EXPECT_NE(p->PickLock(m_pDoor), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(TriggersTo(m_pDoor->GetId()).empty()) << "no attempt from afar";
    // A creature is neither a door nor a container, so both actions refuse it with an error, as
    // PickLock does for a null target.
    CFakeCreature* pOther = Thief(STAT_LOCKPICKING, 100);
    EXPECT_EQ(p->PickLock(pOther), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->DisarmTrap(pOther), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->PickLock(nullptr), CGameAIBase::ACTION_ERROR);
}

TEST_F(GameSpriteThiefActionsTest, AFailedPocketTellsTheTargetWhoTried) {
    CFakeCreature* pThief = Thief(STAT_PICKPOCKET, 0);
    CFakeCreature* pMark = Thief(STAT_PICKPOCKET, 0, {80, 80});
    // The helper puts both creatures on the players' side, so the mark is moved to 128 to be a
    // neutral victim.
    CAIObjectType cNeutral(*pMark->GetAIType());
    cNeutral.m_nEA = 128;
    pMark->SetAITypeAll(cNeutral, TRUE, TRUE);
    EXPECT_EQ(pThief->PickPocket(pMark), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(TriggersTo(pMark->GetId()), std::vector<SHORT>({2}));
    // Without this the trigger 2 from the first attempt would still be queued and would spoil the
    // check for silence below.
    DropMessages();
    pMark->m_bInStore = 1;
    pThief->m_derivedStats.SetStat(STAT_PICKPOCKET, 99);
    EXPECT_EQ(pThief->PickPocket(pMark), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(TriggersTo(pMark->GetId()).empty()) << "a target in a store cannot be robbed";
}

// Neither a foe nor a victim with nothing worth taking is robbed: the thief
// says why, and the victim is told of nothing.
TEST_F(GameSpriteThiefActionsTest, NoPocketIsPickedFromAFoeOrOneWithNothingToTake) {
    CFakeCreature* pThief = Thief(STAT_PICKPOCKET, 250);
    CFakeCreature* pMark = Thief(STAT_PICKPOCKET, 0, {80, 80});
    struct SCase {
        const char* szWhat;
        BYTE nMarkEA;
        const char* szItem;  // in backpack slot 20, or none
        SHORT nStatus;
        const char* szSaid;
    };
    const SCase aCases[] = {
        {"a foe", 255, "QTPURSE", CGameAIBase::ACTION_ERROR, "steals not from a foe"},
        {"nothing carried", 128, nullptr, CGameAIBase::ACTION_DONE, "finds nothing to steal"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CAIObjectType cType(*pMark->GetAIType());
        cType.m_nEA = c.nMarkEA;
        pMark->SetAITypeAll(cType, TRUE, TRUE);
        // This is a reference to the slot itself, so the assignment changes the equipment. The
        // item of the previous case is deleted first; deleting null does nothing.
        CItem*& pSlot = pMark->m_equipment.m_items[20];
        delete pSlot;
        pSlot = c.szItem != nullptr ? new CItem(CResRef(c.szItem)) : nullptr;
        // The returned lines are ignored; the call is made to clear the screen's list, so that
        // only this attempt's line is compared.
        Said();
        DropMessages();
        EXPECT_EQ(pThief->PickPocket(pMark), c.nStatus);
        EXPECT_EQ(Said(), std::vector<std::string>({c.szSaid}));
        EXPECT_TRUE(TriggersTo(pMark->GetId()).empty());
        EXPECT_TRUE(QueuedMessages(m_pApp, 0).empty()) << "no order to hand anything over";
    }
    delete pMark->m_equipment.m_items[20];
    pMark->m_equipment.m_items[20] = nullptr;
}

// Forcing a lock by strength: the roll is the force of the strength and of
// its extra, over a difficulty below 100; a forced door is marked so and
// swings open.
TEST_F(GameSpriteThiefActionsTest, ALockIsForcedByStrengthAboveItsDifficultyAndNeverAt100) {
    CRuleTables& cRules = Game()->m_cRuleTables;
    // Strength 1 gives a force of 35 and strength 2 gives 150, while an extra of 1 adds 5. The
    // cases use these sums: 35 + 5 = 40 beats 39 but not 40, and 150 + 5 = 155 still fails at 100.
    cRules.m_tSTRMOD.ParseText("2DA V1.0\n0\n   TO_HIT DAMAGE FORCE\n0  0 0 0\n1  0 0 35\n2  0 0 150\n");
    cRules.m_tSTRMODEX.ParseText("2DA V1.0\n0\n   TO_HIT DAMAGE FORCE\n0  0 0 0\n1  0 0 5\n");
    struct SCase {
        const char* szWhat;
        BOOL bBox;
        BOOL bLocked;
        DWORD nDifficulty;
        LONG nStr;
        LONG nStrExtra;
        std::vector<SHORT> aTriggers;
        const char* szSaid;
        BOOL bOpens;  // the lock gives: the box's flags sent, or the door forced open
    };
    // Doors and boxes differ on failure: a box that holds is told with trigger 96, a door is told
    // nothing. An object that was not locked gets the success line, but no trigger and no new
    // flags.
    const SCase aCases[] = {
        {"a door not locked", FALSE, FALSE, 30, 1, 1, {}, "forces the door", FALSE},
        {"a door forced by strength and its extra", FALSE, TRUE, 39, 1, 1, {87}, "forces the door", TRUE},
        {"a door that holds at an equal roll", FALSE, TRUE, 40, 1, 1, {}, "cannot force the door", FALSE},
        {"a door of difficulty 100", FALSE, TRUE, 100, 2, 1, {}, "cannot force the door", FALSE},
        {"a box not locked", TRUE, FALSE, 30, 1, 0, {}, "forces the box", FALSE},
        {"a box forced", TRUE, TRUE, 30, 1, 0, {87}, "forces the box", TRUE},
        {"a box that holds", TRUE, TRUE, 35, 1, 0, {96}, "cannot force the box", FALSE},
        {"a box of difficulty 100", TRUE, TRUE, 100, 2, 1, {96}, "cannot force the box", FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // A forced door is left open by its case, and the check of IsOpen below would then pass or
        // fail for the wrong reason, so it is shut first.
        if (m_pDoor->IsOpen()) m_pDoor->ToggleDoor(CAIObjectType(), TRUE);
        m_pDoor->m_dwFlags = c.bLocked ? CGameDoor::FLAG_LOCKED : 0;
        m_pDoor->m_lockDifficulty = c.nDifficulty;
        m_pBox->m_dwFlags = c.bLocked ? CGameContainer::FLAG_LOCKED | 0x8 : 0;
        m_pBox->m_lockDifficulty = c.nDifficulty;
        // Stat 36 holds the strength and 37 its extra. The thief starts next to the object it will
        // force, so that the action is finished in a single call.
        CFakeCreature* p = Thief(36, c.nStr, c.bBox ? POINT{100, 112} : POINT{70, 80});
        p->m_derivedStats.SetStat(37, c.nStrExtra);
        Said();
        DropMessages();
        CGameObject* pObject = c.bBox ? static_cast<CGameObject*>(m_pBox) : m_pDoor;
        // The action is run through ExecuteAction, so the dispatch of id 148 and the finding of
        // the object by its type are tested along with the forcing.
        p->SetCurrAction(CAIAction(148, pObject->m_typeAI, 0, 0, 0));
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        const std::vector<SHORT> aTriggers = TriggersTo(pObject->GetId());
        EXPECT_EQ(aTriggers, c.aTriggers);
        EXPECT_EQ(Said(), std::vector<std::string>({c.szSaid}));
        if (c.bBox) {
            EXPECT_EQ(LockFlagsTo(m_pBox->GetId()), c.bOpens ? 0x8 : -1);
        } else {
            EXPECT_EQ(LockFlagsTo(m_pDoor->GetId()), c.bOpens ? 0x10 : -1) << "unlocked and marked as forced";
            // The door swings open within the action itself, as no queued message has been run
            // yet. Both sides are turned into plain truth values because a BOOL may hold any
            // nonzero number.
            EXPECT_EQ(m_pDoor->IsOpen() != FALSE, c.bOpens != FALSE);
        }
        DropMessages();
        p->Leave();
    }
}

TEST_F(GameSpriteThiefActionsTest, AMemberOpensAnUnlockedBoxButNotALockedOneWithoutTheKey) {
    CFakeCreature* p = Thief(STAT_LUCK, 0, {100, 112});
    // The creature has to be a party member, selected and in the group before it opens the box as
    // a player's character would.
    Game()->AddCharacterToParty(p->m_id, -1);
    p->m_bSelected = TRUE;
    Game()->GetGroup()->Add(p->m_id);
    p->m_currAction = CAIAction(ACTION_OPEN_CONTAINER, CAIObjectType(), m_pBox->GetId(), 0, 0);
    // OpenContainer works in steps counted by m_nActionTicks, and 0 is the first of them.
    p->m_nActionTicks = 0;

    m_pBox->m_dwFlags = CGameContainer::FLAG_LOCKED;
    EXPECT_EQ(p->OpenContainer(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Game()->m_idContainer, -1) << "locked, and no key";
    // This 112 is the trigger posted to the box, not the action id of the same value above.
    EXPECT_EQ(TriggersTo(m_pBox->GetId()), std::vector<SHORT>({112}));
    DropMessages();

    m_pBox->m_dwFlags = 0;
    EXPECT_EQ(p->OpenContainer(), CGameAIBase::ACTION_INTERRUPTABLE);
    // Opening records both the box and who opened it in the game object. The locked attempt left
    // m_idContainer at -1.
    EXPECT_EQ(Game()->m_idContainer, m_pBox->GetId());
    EXPECT_EQ(Game()->m_idContainerOpener, p->m_id);
    // The count is moved on by hand, since calling OpenContainer directly does not go through the
    // normal action loop.
    p->m_nActionTicks = 1;
    EXPECT_EQ(p->OpenContainer(), CGameAIBase::ACTION_INTERRUPTABLE) << "the second step ends it";
}

TEST_F(GameSpriteThiefActionsTest, ALockedBoxOpensForAPartyCarryingItsKey) {
    CFakeCreature* p = Thief(STAT_LUCK, 0, {100, 112});
    Game()->AddCharacterToParty(p->m_id, -1);
    p->m_bSelected = TRUE;
    Game()->GetGroup()->Add(p->m_id);
    m_pBox->m_dwFlags = CGameContainer::FLAG_LOCKED;
    m_pBox->m_keyType = CResRef("QBOXKEY");
    // Each attempt starts from the same state. Clearing m_idContainer matters most, as a value
    // left by an earlier attempt would look like a success.
    const auto open = [&]() {
        Game()->m_idContainer = -1;
        p->m_currAction = CAIAction(ACTION_OPEN_CONTAINER, CAIObjectType(), m_pBox->GetId(), 0, 0);
        p->m_nActionTicks = 0;
        return p->OpenContainer();
    };
    EXPECT_EQ(open(), CGameAIBase::ACTION_DONE) << "no one carries the key";
    EXPECT_EQ(Game()->m_idContainer, -1);
    DropMessages();

    CItem*& pSlot = p->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK];
    // The slot has to be empty, or the assignment below would lose the item already in it.
    ASSERT_EQ(pSlot, nullptr);
    pSlot = new CItem(CResRef("QBOXKEY"));
    EXPECT_EQ(open(), CGameAIBase::ACTION_INTERRUPTABLE) << "the key opens it";
    EXPECT_EQ(Game()->m_idContainer, m_pBox->GetId());
    delete pSlot;
    // The slot is cleared through the reference, so the creature does not keep a pointer to the
    // deleted key.
    pSlot = nullptr;
}

// The victim's own hand gives up the stolen item: whatever its pocket holds
// by the time its controller does so, nothing is copied and no other item
// is lost in place of the stolen one.
TEST_F(GameSpriteThiefActionsTest, APickedPocketGivesTheThiefExactlyWhatLeftIt) {
    for (const char* szItem : {"QSWORD", "QBOOTS"}) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/items/" + szItem + ".json");
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
        // The string is built from the byte range, not from a C string, so zero bytes inside the
        // item do not cut it short.
        WriteFile(std::string("maps/") + szItem + ".ITM", std::string(aBytes.begin(), aBytes.end()));
    }
    Relist("maps");
    constexpr SHORT SLOT_POCKET = 20;
    constexpr SHORT SLOT_OTHER = 22;
    auto count = [](CGameSprite* p, const char* szItem) {
        int n = 0;
        // The test for null comes first, so empty slots are never dereferenced. Every slot is
        // searched, which finds an item wherever it has been moved.
        for (CItem* pItem : p->m_equipment.m_items) n += pItem != nullptr && pItem->GetResRef().IsEqualText(szItem);
        return n;
    };
    struct SCase {
        const char* szWhat;
        // What happens to the pocket between the theft and the give.
        int nChange;  // 0 nothing, 1 the sword moves and boots take its place, 2 the sword is gone
        // The two sword counts add up to 1 while the sword exists and to 0 once it is gone, so a
        // copy made on the way would show.
        int nThiefSwords;
        int nVictimSwords;
        int nVictimBoots;
    };
    const SCase aCases[] = {
        {"the pocket as it was", 0, 1, 0, 0},
        {"the sword moved, boots in its place", 1, 1, 0, 1},
        {"the sword gone before the give", 2, 0, 0, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CFakeCreature* pThief = Thief(STAT_PICKPOCKET, 250);
        Game()->AddCharacterToParty(pThief->m_id, -1);
        CFakeCreature* pMark = Thief(STAT_PICKPOCKET, 0, {80, 80});
        CAIObjectType cNeutral(*pMark->GetAIType());
        cNeutral.m_nEA = 128;
        pMark->SetAITypeAll(cNeutral, TRUE, TRUE);
        pMark->m_equipment.m_items[SLOT_POCKET] = new CItem(CResRef("QSWORD"));
        BOOL bTaken = FALSE;
        // Even a skill of 250 can fail on some rolls, so up to 19 seeds are tried. Fixed seeds
        // make the outcome the same on every run. The status is ACTION_DONE either way; only the
        // queued order shows that the theft worked.
        for (unsigned nSeed = 1; nSeed < 20 && !bTaken; nSeed++) {
            WinSrand(nSeed);
            DropMessages();
            ASSERT_EQ(pThief->PickPocket(pMark), CGameAIBase::ACTION_DONE);
            bTaken = !QueuedMessages(m_pApp, 0).empty();
        }
        ASSERT_TRUE(bTaken);
        EXPECT_EQ(count(pThief, "QSWORD"), 0) << "nothing is in the thief's hands before the victim gives it";
        if (c.nChange == 1) {
            // The sword's pointer is moved before the pocket is overwritten; the other way round
            // it would be lost. The thief must still get the sword from slot 22, and the boots now
            // in slot 20 must stay.
            pMark->m_equipment.m_items[SLOT_OTHER] = pMark->m_equipment.m_items[SLOT_POCKET];
            pMark->m_equipment.m_items[SLOT_POCKET] = new CItem(CResRef("QBOOTS"));
        } else if (c.nChange == 2) {
            delete pMark->m_equipment.m_items[SLOT_POCKET];
            pMark->m_equipment.m_items[SLOT_POCKET] = nullptr;
        }
        // The victim's controller takes the order and carries it out.
        RunPostedMessages();
        // Running the messages only puts the give into the victim's action queue. It must then be
        // fetched, made current and executed, and the messages it posts must be run too, before
        // the items are counted.
        ASSERT_FALSE(pMark->m_actionQueue.IsEmpty());
        CAIAction cNext;
        pMark->SetCurrAction(pMark->GetNextAction(cNext));
        pMark->ExecuteAction();
        RunPostedMessages();
        EXPECT_EQ(count(pThief, "QSWORD"), c.nThiefSwords);
        EXPECT_EQ(count(pMark, "QSWORD"), c.nVictimSwords);
        EXPECT_EQ(count(pMark, "QBOOTS"), c.nVictimBoots);
        BOOL bWaiting = FALSE;
        // The thief leaves the party before it leaves the area, so the next case can add a new one
        // without this one still being listed.
        Game()->RemoveCharacterFromParty(pThief->m_id, &bWaiting);
        pThief->Leave();
        pMark->Leave();
    }
}

}  // namespace
