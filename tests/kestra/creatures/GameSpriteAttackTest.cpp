// The attack round in a walled room, with an attack table the test writes:
// which swings strike and with which hand for each number of attacks,
// the round's end, action 105 ending at the next round, a target lost to
// invisibility ending action 3 while action 134 finds another, the battle
// cry of a party member, running away that yields to interrupts or not,
// a protector that strays from its point, and an attacker whose walk ends
// close to its target but without sight of it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>
#include <utility>

#include "CreatureWalkTestSupport.h"
#include "DoorTestSupport.h"
#include "ItemWriter.h"
#include "QueuedMessages.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "WinRandom.h"
#include "messages/Message.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageScreenShake.h"
#include "messages/MessageEffect.h"
#include "projectiles/Projectile.h"
#include "creatures/CreatureSpells.h"
#include "script/AITrigger.h"

namespace {

// A round table: the phase at each tick that the test names, 1 elsewhere.
class CRoundAnimation : public CWalkAnimation {
public:
    // The row argument is unnamed because the tests choose their phase by column alone: the row
    // that the round draws has no effect here, so one column gives the same phase in each round.
    CRoundAnimation() : CWalkAnimation(8, 3, nullptr) {}
    BYTE LookupRandomBase(BYTE nTable, BYTE, BYTE nColumn) override {
        m_nTable = nTable;
        auto it = m_aPhases.find(nColumn);
        return it == m_aPhases.end() ? 1 : it->second;
    }
    // Column to phase, as the tests use them: column 5 is the tick at which the target is told of
    // its attacker, 10, 20 and 30 open the three attack slots, 40 is the impact and 90 ends the
    // round. A column not listed gives phase 1, which does nothing, so a test can park a round at
    // 50 without setting anything off.
    std::map<int, BYTE> m_aPhases = {{5, 6}, {10, 11}, {20, 12}, {30, 13}, {40, 9}, {90, 15}};
    // The table asked for at the latest lookup. The slot test reads it to see which table the
    // number of attacks selected.
    BYTE m_nTable = 0;
};

// Fixture for tests that drive a round by hand: a test sets the round's tick, calls the attack
// code once, then reads the sprite's fields and the messages left in the queue. Nothing delivers
// those messages unless a test runs them, so an effect or trigger is checked as a queued message
// and not by its result on the target.
class GameSpriteAttackTest : public CreatureAreaTest {
public:
    // Builds the fist item from its JSON source and lists it, so that Fighter() can name it by
    // resource. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        CreatureAreaTest::SetUp();
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/items/FIST.json");
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
        WriteFile("maps/FIST.ITM", std::string(aBytes.begin(), aBytes.end()));
        Relist("maps");
    }
    // The queue belongs to the application object, so it is emptied before the base class takes
    // its surroundings down.
    void TearDown() override {
        Clear();
        CreatureAreaTest::TearDown();
    }
    void Clear() {
        DropQueuedMessages(m_pApp);
    }
    // The triggers and voices queued since the last look.
    int Count(BYTE nSubType, SHORT nTrigger = -1) {
        // Counting takes nothing out of the queue. A test that wants the messages of one step has
        // to call Clear() before that step, or earlier ones are counted again.
        int n = 0;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() != nSubType) continue;
            // The cast is unchecked, so pass a trigger number only with sub-type 52, the one the
            // tests use for trigger messages. With the default of -1 the message is counted by its
            // sub-type alone and any kind will do.
            if (nTrigger >= 0 && static_cast<CMessageAddTrigger*>(p)->m_trigger.m_nId != nTrigger) continue;
            n++;
        }
        return n;
    }
    // Makes a placed creature that can fight at once: the scripted animation, one attack a round,
    // no state flags, and a fist in its slot, selected with its first ability. Tests change single
    // fields afterwards. A second call redirects m_pRound to the newer fighter's animation.
    CWalker* Fighter(const POINT& pt) {
        CWalker* p = Placed(pt);
        m_pRound = new CRoundAnimation();
        p->m_animation.SetAnimationType(m_pRound);
        // The sprite reaches its animation by two ways, the holder set above and this direct
        // pointer, and both must name the same object or the round would read its phases from
        // elsewhere.
        p->m_pAnimation = m_pRound;
        p->m_derivedStats.m_nNumberOfAttacks = 1;
        p->m_derivedStats.m_generalState = 0;
        // The slot holds a bare pointer. A test that replaces the fist therefore deletes this item
        // first, then stores the new one or null.
        p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] =
            new CItem(CResRef("FIST"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        p->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
        p->m_equipment.m_selectedWeaponAbility = 0;
        return p;
    }
    // The round's state after the tick of that column.
    void RoundAt(CGameSprite* p, CGameSprite* pTarget, SHORT nColumn) {
        // Sets the tick directly instead of counting up to it, so a test can go from a slot's
        // swing at 10 to the impact at 40. What the earlier call left, such as whether the swing
        // may strike, stays on the sprite for the next.
        p->m_nAttackRoundTime = nColumn;
        p->ProcessAttackRound(pTarget);
    }
    SHORT RoundAtStatus(CGameSprite* p, CGameSprite* pTarget, SHORT nColumn) {
        p->m_nAttackRoundTime = nColumn;
        return p->ProcessAttackRound(pTarget);
    }
    // The creature carries out the action as its queue hands it on.
    static SHORT Order(CGameSprite* p, SHORT nAction) {
        // Goes through ExecuteAction() and not the action's own method, so the choice of method by
        // action number is tested along with its result.
        p->m_currAction = CAIAction(nAction, POINT{0, 0}, 0, 0);
        return p->ExecuteAction();
    }
    // Not owned by the fixture; it refers to the animation of the fighter made last.
    CRoundAnimation* m_pRound = nullptr;
};

// Runs each slot of the round forty times for each number of attacks and compares the three flags
// the swing sets. The table reads as follows: 1, 2 and 3 give that many sure strikes, the last of
// them with the off hand; 6 gives one swing that strikes at times, 7 one sure strike and one such
// swing, 8 two sure strikes and one such swing.
TEST_F(GameSpriteAttackTest, TheAttackSlotsStrikeByTheNumberOfAttacks) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    struct SCase {
        SHORT nAttacks;
        BYTE nTable;
        // Per slot 1..3: strikes (1), with the off hand (2), a half attack
        // that strikes now and then (3), no swing (0).
        int aSlots[3];
    };
    const SCase aCases[] = {
        {1, 1, {2, 0, 0}}, {2, 2, {1, 2, 0}}, {3, 3, {1, 1, 2}}, {6, 1, {3, 0, 0}}, {7, 2, {2, 3, 0}}, {8, 3, {1, 2, 3}},
    };
    for (const SCase& c : aCases) {
        // Set anew for each case on the same fighter. It decides both the table looked up and what
        // each slot does.
        p->m_derivedStats.m_nNumberOfAttacks = c.nAttacks;
        for (int k = 1; k <= 3; k++) {
            int nStruck = 0;
            int nOff = 0;
            int nSwings = 0;
            // Repeated because a half attack is drawn at random. Forty rounds make a sure strike
            // count exactly 40, while a random one has to land between 6 and 34, wide enough that
            // no seed is needed.
            for (int nRound = 0; nRound < 40; nRound++) {
                // Slot k opens at column k * 10: slot 2 is column 20, which the table maps to
                // phase 12.
                RoundAt(p, pTarget, static_cast<SHORT>(k * 10));
                nStruck += p->m_bSwingAllowed ? 1 : 0;
                nOff += p->m_bOffHandSwing ? 1 : 0;
                nSwings += p->m_bInSwing ? 1 : 0;
            }
            EXPECT_EQ(m_pRound->m_nTable, c.nTable) << c.nAttacks;
            // The slots count from 1 and the array from 0, so slot 3 is read at index 2.
            switch (c.aSlots[k - 1]) {
                case 0:
                    // The three counts are sums of zeros and ones, so a total of 0 proves that
                    // none of the flags was set in any of the forty rounds.
                    EXPECT_EQ(nSwings + nStruck + nOff, 0) << c.nAttacks << " slot " << k;
                    break;
                case 1:
                    EXPECT_EQ(nStruck, 40) << c.nAttacks << " slot " << k;
                    EXPECT_EQ(nOff, 0) << c.nAttacks << " slot " << k;
                    break;
                case 2:
                    EXPECT_EQ(nStruck, 40) << c.nAttacks << " slot " << k;
                    EXPECT_EQ(nOff, 40) << c.nAttacks << " slot " << k;
                    break;
                case 3:
                    // A half attack shows its swing in each round even when it does not strike:
                    // m_bInSwing is set forty times and m_bSwingAllowed only in some of them.
                    EXPECT_EQ(nSwings, 40) << c.nAttacks << " slot " << k;
                    EXPECT_GT(nStruck, 5) << c.nAttacks << " slot " << k;
                    EXPECT_LT(nStruck, 35) << c.nAttacks << " slot " << k;
                    EXPECT_EQ(nOff, 0) << c.nAttacks << " slot " << k;
                    break;
            }
        }
    }
}

// Checks the status returned at the phases that matter. An interruptable status lets another
// action take over, so it must not appear while a swing is under way, as at column 10.
TEST_F(GameSpriteAttackTest, TheRoundEndsAtItsLastPhaseAndStatusAllowsInterruptsOnlyBetweenSwings) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    // From -1 the call starts a round: the time becomes 0 and a table row from 0 to 10 is drawn.
    p->m_nAttackRoundTime = -1;
    EXPECT_EQ(p->ProcessAttackRound(pTarget), CGameAIBase::ACTION_NORMAL) << "phase 1 at tick 0 does nothing";
    EXPECT_EQ(p->m_nAttackRoundTime, 0) << "a new round starts";
    EXPECT_GE(p->m_nAttackRow, 0);
    EXPECT_LE(p->m_nAttackRow, 10);
    p->m_nAttackRoundTime = 5;
    EXPECT_EQ(p->ProcessAttackRound(pTarget), CGameAIBase::ACTION_INTERRUPTABLE);
    p->m_nAttackRoundTime = 10;
    EXPECT_EQ(p->ProcessAttackRound(pTarget), CGameAIBase::ACTION_NORMAL);
    p->m_nAttackRoundTime = 90;
    EXPECT_EQ(p->ProcessAttackRound(pTarget), CGameAIBase::ACTION_INTERRUPTABLE);
    // -2 is the resting value: no round is running. Other tests set it to make the next attack
    // start a round, or compare against it to see whether one began.
    EXPECT_EQ(p->m_nAttackRoundTime, -2);
    EXPECT_FALSE(p->m_bInSwing);
}

TEST_F(GameSpriteAttackTest, TheImpactHitsWithItsTriggersAndDamage) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    // This THAC0 and luck are chosen to make the blow land. The shot test uses 200 and -19 for the
    // opposite.
    p->m_derivedStats.m_nTHAC0 = -100;
    p->m_derivedStats.m_nLuck = 5;
    Clear();
    // A fixed seed gives the same rolls on each run, so the damage and hit do not vary between
    // runs.
    WinSrand(3);
    // The order matters: the slot at 10 decides whether this swing may strike, and the impact at
    // 40 acts on that decision.
    RoundAt(p, pTarget, 10);
    RoundAt(p, pTarget, 40);
    // The impact queues two triggers for its target, numbers 32 and 2; the test adds the two
    // counts up.
    EXPECT_EQ(Count(52, 32) + Count(52, 2), 2) << "hit and attacked";
    EXPECT_EQ(Count(1), 1) << "the damage effect";
    Clear();
    // Clears what the slot decided, as a half attack that does not strike would leave it. The
    // impact phase still runs but must queue no effect.
    p->m_bSwingAllowed = 0;
    RoundAt(p, pTarget, 40);
    EXPECT_EQ(Count(1), 0) << "no strike this round: no damage";
}

// A blow's own effects go by whom each is aimed at: its wielder, its target,
// the party, or creatures of the area by group, a bystander among them.
TEST_F(GameSpriteAttackTest, ABlowsEffectsReachWhomEachIsAimedAtInTheArea) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/items/FIST.json");
    nlohmann::json cFist = nlohmann::json::parse(cIn);
    nlohmann::json aFeatures = nlohmann::json::array();
    // Each target code gets a feature of its own whose amount is the code itself. An effect found
    // later on some creature thus tells which code sent it there.
    for (int nCode = 1; nCode <= 9; nCode++) {
        aFeatures.push_back({{"opcode", 17}, {"target", nCode}, {"parameter1", nCode}, {"timing", 1}});
    }
    // Replaces the features of the fist's first ability, which is the one Fighter() selects.
    cFist["abilities"][0]["features"] = aFeatures;
    std::vector<uint8_t> aBytes;
    std::string sError;
    ASSERT_TRUE(CItemWriter::ItemFromJson(cFist, aBytes, sError)) << sError;
    WriteFile("maps/QFXFIST.ITM", std::string(aBytes.begin(), aBytes.end()));
    Relist("maps");
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    CWalker* pBystander = Placed({300, 200});
    // Brings the area's sorted lists up to date with the three creatures just placed, so that
    // codes which pick creatures from the area can find them.
    m_pArea->UpdateSortedLists();
    // The plain fist is freed before its slot is overwritten; the slot does not do it.
    delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST];
    p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] =
        new CItem(CResRef("QFXFIST"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    JoinParty(p);
    // The group is the m_nSpecific field: wielder and bystander share 6, the target has 7. Code 6
    // must therefore reach two creatures and code 7 one.
    p->m_typeAI.m_nSpecific = 6;
    pTarget->m_typeAI.m_nSpecific = 7;
    pBystander->m_typeAI.m_nSpecific = 6;
    p->m_derivedStats.m_nTHAC0 = -100;
    p->m_derivedStats.m_nLuck = 5;
    Clear();
    RoundAt(p, pTarget, 10);
    RoundAt(p, pTarget, 40);
    std::map<LONG, std::vector<LONG>> aReached;
    // Sub-type 1 carries effects, and the blow's ordinary damage arrives the same way. The test on
    // opcode 17 keeps just the nine features added above.
    for (CMessage* pMessage : QueuedMessages(m_pApp, 1)) {
        const CGameEffect* pEffect = static_cast<CMessageAddEffect*>(pMessage)->m_pEffect;
        if (pEffect->m_effectId == 17) aReached[pMessage->m_targetId].push_back(pEffect->m_effectAmount);
    }
    Clear();
    // 1 the wielder, 2 the target, 3 the party, 4 everyone, 5 all but the
    // party, 6 the wielder's group, 7 the target's group, 8 all but the
    // wielder; 9 nobody.
    EXPECT_EQ(aReached[p->m_id], (std::vector<LONG>{1, 3, 4, 6})) << "the wielder";
    // Worked through for the target: it is aimed at (2), it is in the area (4), not in the party
    // (5), alone in its group 7 (7) and not the wielder (8). The amounts are listed in the order
    // they were queued, which is the order of the features.
    EXPECT_EQ(aReached[pTarget->m_id], (std::vector<LONG>{2, 4, 5, 7, 8})) << "the target";
    EXPECT_EQ(aReached[pBystander->m_id], (std::vector<LONG>{4, 5, 6, 8})) << "a bystander";
}

// A shot at the impact: the arrow flies at the target, with the message that
// fires it on the other machines, carrying its damage on a hit and nothing
// on a miss.
TEST_F(GameSpriteAttackTest, AShotFliesWithItsDamageOnAHitAndEmptyOnAMiss) {
    // The bow and its arrow are separate items, and both files have to be written before the
    // single Relist() below.
    for (const char* szName : {"QBOW", "QARROW"}) {
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/items/" + szName + ".json");
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
        WriteFile(std::string("maps/") + szName + ".ITM", std::string(aBytes.begin(), aBytes.end()));
    }
    Relist("maps");
    // A hit and a miss run in the same way and differ in the two numbers that settle the roll.
    // Either way an arrow must fly; what differs is its load.
    for (BOOL bHit : {TRUE, FALSE}) {
        CWalker* p = Fighter({100, 100});
        CWalker* pTarget = Placed({200, 100});
        m_pArea->UpdateSortedLists();
        p->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] =
            new CItem(CResRef("QBOW"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        p->m_equipment.m_items[CGameSpriteEquipment::SLOT_AMMO] =
            new CItem(CResRef("QARROW"), 20, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        // The selected weapon is the arrow's slot and not the bow's. The bow still has to be in
        // the weapon slot.
        p->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_AMMO;
        p->m_derivedStats.m_nTHAC0 = bHit ? -100 : 200;
        p->m_derivedStats.m_nLuck = bHit ? 5 : -19;
        // Unlike the blow tests this one begins a real round from -1 before moving to the slot and
        // the impact.
        p->m_nAttackRoundTime = -1;
        p->ProcessAttackRound(pTarget);
        RoundAt(p, pTarget, 10);
        // Drops what the round's start and slot queued, so that the list read below holds the
        // messages of the impact alone.
        Clear();
        RoundAt(p, pTarget, 40);
        std::vector<CMessage*> aFired = QueuedMessages(m_pApp, 26);
        // An ASSERT and not an EXPECT, because the next line reads the first entry and must not
        // run on an empty list.
        ASSERT_EQ(aFired.size(), 1u) << (bHit ? "a hit" : "a miss");
        EXPECT_EQ(static_cast<CMessageFireProjectile*>(aFired[0])->m_nProjectileTargetId, pTarget->m_id);
        // Without a session the shooter's machine is the only one, and the
        // message fires no second arrow beside its own.
        auto Shots = [&] {
            // Counts the projectiles in the area. New objects may still wait in the lists of
            // additions, so both the sorted and the added list of each layer are searched.
            int n = 0;
            for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
                for (CPtrList* pList : {&m_pArea->m_lVertSort[nList], &m_pArea->m_lVertSortAdd[nList]}) {
                    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                        // The lists store object numbers in the place of pointers. The value must
                        // be turned back into a number and looked up, and must not be
                        // dereferenced.
                        const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                        CGameObject* pObject = nullptr;
                        if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
                            CGameObjectArray::SUCCESS) {
                            if (dynamic_cast<CProjectile*>(pObject) != nullptr) n++;
                            // Each share that was granted has to be given back; a lookup that
                            // failed granted none.
                            Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                        }
                    }
                }
            }
            return n;
        };
        // A shooter of a game saved in a session keeps its player's id.
        p->m_remotePlayerID = 4;
        // The arrow is already in the area at this point, put there by the impact itself. Running
        // the fire message must leave the number as it is, or the shooter would have shot twice.
        const int nShots = Shots();
        RunQueuedMessages(m_pApp, 26);
        EXPECT_EQ(Shots(), nShots) << (bHit ? "a hit" : "a miss");
        Clear();
        // Starts at -1 so that finding no projectile at all fails both cases; a start of 0 would
        // pass for a miss.
        int nCarried = -1;
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            for (CPtrList* pList : {&m_pArea->m_lVertSort[nList], &m_pArea->m_lVertSortAdd[nList]}) {
                for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                    const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                    CGameObject* pObject = nullptr;
                    if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                        CGameObjectArray::SUCCESS) {
                        // Skips the release below, which is right because no share was granted.
                        continue;
                    }
                    if (CProjectile* pShot = dynamic_cast<CProjectile*>(pObject)) {
                        // A hit hands its damage to the projectile as one effect, to be delivered
                        // on arrival. A miss leaves the list empty though the arrow flies all the
                        // same.
                        nCarried = static_cast<int>(pShot->m_lEffects.GetCount());
                    }
                    Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                }
            }
        }
        EXPECT_EQ(nCarried, bHit ? 1 : 0) << (bHit ? "a hit carries its damage" : "a miss carries nothing");
        EXPECT_NE(p->m_pCurrentProjectile, nullptr) << "the next arrow is ready";
        // Both creatures leave the area, so the second pass places a new pair without the first
        // standing in the way.
        for (CWalker* pGone : {p, pTarget}) pGone->RemoveFromArea();
    }
}

// A weapon with charges spends one at each impact that strikes; the last
// spent ends the attack round with the weapon used up.
TEST_F(GameSpriteAttackTest, AStrikingImpactSpendsOneOfTheWeaponsCharges) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/items/FIST.json");
    nlohmann::json cRod = nlohmann::json::parse(cIn);
    // Three charges at most, with a depletion kind of 2; the test sets the charges really left on
    // each item it makes.
    cRod["abilities"][0]["charges"] = 3;
    cRod["abilities"][0]["depletion"] = 2;
    std::vector<uint8_t> aBytes;
    std::string sError;
    ASSERT_TRUE(CItemWriter::ItemFromJson(cRod, aBytes, sError)) << sError;
    WriteFile("maps/QCHARGED.ITM", std::string(aBytes.begin(), aBytes.end()));
    Relist("maps");
    struct SCase {
        WORD nUses;
        BOOL bStrikes;
        WORD nUsesAfter;
        SHORT nStatus;
    };
    // Three cases: 2 charges and a strike leave 1 and the round goes on; 2 charges without a
    // strike stay 2; the last charge spent returns ACTION_ERROR, which ends the attack.
    for (const SCase& c : {SCase{2, TRUE, 1, CGameAIBase::ACTION_NORMAL}, SCase{2, FALSE, 2, CGameAIBase::ACTION_NORMAL},
                           SCase{1, TRUE, 0, CGameAIBase::ACTION_ERROR}}) {
        CWalker* p = Fighter({100, 100});
        CWalker* pTarget = Placed({120, 100});
        CItem* pRod = new CItem(CResRef("QCHARGED"), c.nUses, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        p->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = pRod;
        p->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
        p->m_derivedStats.m_nTHAC0 = -100;
        p->m_derivedStats.m_nLuck = 5;
        RoundAt(p, pTarget, 10);
        // Has to come after the slot at 10, which sets the flag, and before the impact at 40,
        // which reads it.
        if (!c.bStrikes) p->m_bSwingAllowed = 0;
        EXPECT_EQ(RoundAtStatus(p, pTarget, 40), c.nStatus) << c.nUses << (c.bStrikes ? " striking" : " idle");
        // The item is read again only while the round goes on. Once its last charge is spent the
        // weapon is used up, and pRod may no longer point to a living item; the third case's count
        // is therefore not compared.
        if (c.nStatus == CGameAIBase::ACTION_NORMAL) {
            EXPECT_EQ(pRod->GetUsageCount(0), c.nUsesAfter) << c.nUses << (c.bStrikes ? " striking" : " idle");
        }
        Clear();
        for (CWalker* pGone : {p, pTarget}) pGone->RemoveFromArea();
    }
}

// AttackObject() tells its caller why it stopped by the status: an error for a target it cannot
// see or does not have, done for one that is dead. The first two also queue trigger 38, so a
// script can react.
TEST_F(GameSpriteAttackTest, AnInvisibleTargetEndsAnAttackWithItsTrigger) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    CAIAction cAttack(3, pTarget->m_typeAI, 0, 0, 0);
    p->SetCurrAction(cAttack);
    // Bit 0x10 of the general state makes the target invisible to this attack.
    pTarget->m_derivedStats.m_generalState |= 0x10;
    Clear();
    EXPECT_EQ(p->AttackObject(pTarget), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Count(52, 38), 1);
    Clear();
    // No target at all is handled like one lost from sight, with the same status and trigger.
    EXPECT_EQ(p->AttackObject(nullptr), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(Count(52, 38), 1);
    // An assignment, not an OR: it takes the invisible bit away, so that only the dead state
    // decides the result.
    pTarget->m_derivedStats.m_generalState = 0x800;
    EXPECT_EQ(p->AttackObject(pTarget), CGameAIBase::ACTION_DONE) << "a dead target ends the attack";
    EXPECT_EQ(p->AttackObject(p), CGameAIBase::ACTION_ERROR) << "never itself";
}

// Action 105 lasts one round. It ends when a round would begin and the action is already under
// way, which takes both fields: m_nActionTicks above 0 and m_nAttackRoundTime at rest.
TEST_F(GameSpriteAttackTest, AnAttackForOneRoundEndsWhenTheNextBegins) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    pTarget->m_typeAI.m_nEA = 255;
    CAIAction cAttack(105, pTarget->m_typeAI, 0, 0, 0);
    p->SetCurrAction(cAttack);
    p->m_nAttackRoundTime = -2;
    // Guards the premise: a target out of reach would make the attacker walk, and the round would
    // not start on this tick.
    ASSERT_TRUE(p->IsTargetInReach(pTarget));
    EXPECT_NE(p->AttackObject(pTarget), CGameAIBase::ACTION_DONE) << "the first tick starts the round";
    // The last action number tells striking from walking: 3 when it strikes where it stands, 22
    // when it walks to its target.
    EXPECT_EQ(p->m_nLastActionId, 3) << "it strikes from where it stands";
    // From here the action counts as begun. With a round in progress at 50 it carries on; with the
    // round back at -2 the same call ends it.
    p->m_nActionTicks = 1;
    p->m_nAttackRoundTime = 50;
    EXPECT_NE(p->AttackObject(pTarget), CGameAIBase::ACTION_DONE);
    p->m_nAttackRoundTime = -2;
    EXPECT_EQ(p->AttackObject(pTarget), CGameAIBase::ACTION_DONE) << "the next round ends it";

    // The same state, ticks 1 and time -2, with the ordinary attack: action 3 begins another round
    // where action 105 was done.
    cAttack.m_nId = 3;
    p->SetCurrAction(cAttack);
    p->m_nActionTicks = 1;
    p->m_nAttackRoundTime = -2;
    EXPECT_NE(p->AttackObject(pTarget), CGameAIBase::ACTION_DONE) << "action 3 goes on";
}

TEST_F(GameSpriteAttackTest, APartyMemberCriesOutOnOneAttackStartInSix) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    CAIAction cAttack(3, pTarget->m_typeAI, 0, 0, 0);
    WinSrand(5);
    // Setting the action again before each call makes every pass the start of a new attack, which
    // is when a cry can come. The result is the number of messages of sub-type 32, not to be
    // confused with trigger 32 of other tests.
    auto Cries = [&](int n) {
        Clear();
        for (int i = 0; i < n; i++) {
            p->SetCurrAction(cAttack);
            p->AttackObject(pTarget);
        }
        return Count(32);
    };
    EXPECT_EQ(Cries(60), 60) << "a monster always cries";
    JoinParty(p);
    // One start in six gives about 100 cries in 600. The bounds of 60 and 140 leave room for
    // chance, yet would catch a cry at each start or none.
    const int nCries = Cries(600);
    EXPECT_GT(nCries, 60);
    EXPECT_LT(nCries, 140);
    cAttack.m_nId = 98;
    EXPECT_EQ(Cries(30), 0) << "action 98 attacks silently";
}

TEST_F(GameSpriteAttackTest, RunningAwayYieldsToInterruptsOnlyForActionTwentyNine) {
    CWalker* p = Fighter({100, 100});
    CWalker* pFled = Placed({300, 100});
    struct SCase {
        SHORT nAction;
        SHORT nStatus;
    };
    // Action 250 has its own method, so the loop picks the method by number. Its status is that of
    // action 29; action 184 is the one that holds off interrupts.
    for (const SCase& c : {SCase{29, CGameAIBase::ACTION_INTERRUPTABLE}, SCase{184, CGameAIBase::ACTION_NORMAL},
                           SCase{250, CGameAIBase::ACTION_INTERRUPTABLE}}) {
        CAIAction cRun(c.nAction, pFled->m_typeAI, 100, 0, 0);
        p->SetCurrAction(cRun);
        // The tick count lives on the sprite and goes on from case to case unless it is put back.
        p->m_nFleeTicks = 0;
        const SHORT nStatus = c.nAction == 250 ? p->RunAwayFromObjectUnchecked(pFled) : p->RunAwayFromObject(pFled);
        EXPECT_EQ(nStatus, c.nStatus) << c.nAction;
    }
    EXPECT_EQ(p->RunAwayFromObject(nullptr), CGameAIBase::ACTION_ERROR);
    // The action's first integer, 100 here, is how long the flight lasts, so tick 101 is past it.
    // The count is put back to 0 on ending, ready for the next flight.
    p->m_nFleeTicks = 101;
    EXPECT_EQ(p->RunAwayFromObject(pFled), CGameAIBase::ACTION_DONE) << "past its time";
    EXPECT_EQ(p->m_nFleeTicks, 0);
}

// An order to run away from something, to hunt it or take a place by it
// is about a creature: aimed at a door it finds nothing to run from.
TEST_F(GameSpriteAttackTest, ARunAwayOrderAtADoorFindsNothingToRunFrom) {
    CWalker* p = Fighter({100, 100});
    CWalker* pFled = Placed({300, 100});
    CGameDoor* pDoor = MakeTestDoor(m_pArea);
    // Names the door by its object number, given as the instance in the last argument, so the
    // target can be found though it is no creature.
    const CAIObjectType cDoor(0, 0, 0, 0, 0, 0, 0, pDoor->GetId());
    struct SCase {
        SHORT nAction;
        BOOL bAtDoor;
        SHORT nStatus;
    };
    const SCase aCases[] = {
        {29, FALSE, CGameAIBase::ACTION_INTERRUPTABLE}, {29, TRUE, CGameAIBase::ACTION_ERROR},
        {184, FALSE, CGameAIBase::ACTION_NORMAL},       {184, TRUE, CGameAIBase::ACTION_ERROR},
        {250, FALSE, CGameAIBase::ACTION_INTERRUPTABLE}, {250, TRUE, CGameAIBase::ACTION_ERROR},
    };
    for (const SCase& c : aCases) {
        p->SetCurrAction(CAIAction(c.nAction, c.bAtDoor ? cDoor : pFled->m_typeAI, 100, 0, 0));
        p->m_nFleeTicks = 0;
        // Run through ExecuteAction() because it is there that the action's target is looked up;
        // calling the run-away methods directly, as the test before does, would pass over that
        // step.
        EXPECT_EQ(p->ExecuteAction(), c.nStatus) << c.nAction << (c.bAtDoor ? " at the door" : "");
        // At a door the target number must be left invalid, so that nothing later takes the door
        // for the creature fled from.
        EXPECT_EQ(p->m_targetId, c.bAtDoor ? CGameObjectArray::INVALID_INDEX : pFled->m_id) << c.nAction;
    }
    pDoor->RemoveFromArea();
}

// The goal is the fled object's position mirrored through the runner: 200 + (200 - 168) = 232 and
// 120 + (120 - 108) = 132.
TEST_F(GameSpriteAttackTest, CloseByTheFledObjectTheNewPointIsTheMirrorEveryFifteenTicks) {
    CWalker* p = Fighter({200, 120});
    CWalker* pFled = Placed({168, 108});
    CAIAction cRun(29, pFled->m_typeAI, 1000, 0, 0);
    p->SetCurrAction(cRun);
    // One short of fifteen, so that this call is the one that chooses a new point.
    p->m_nFleeTicks = 14;
    p->m_lastPathGoal = {-1, -1};
    p->RunAwayFromObject(pFled);
    EXPECT_EQ(p->m_lastPathGoal.x, 232);
    EXPECT_EQ(p->m_lastPathGoal.y, 132);
    // A goal of -1, -1 serves as a mark: if it is still there after the call, no new path was
    // asked for.
    p->m_lastPathGoal = {-1, -1};
    p->RunAwayFromObject(pFled);
    EXPECT_EQ(p->m_lastPathGoal.x, -1) << "not on the next tick";
}

TEST_F(GameSpriteAttackTest, AProtectorThatStraysGoesBackUnlessItCannotWalk) {
    CWalker* p = Fighter({300, 200});
    // The fist is taken away as well, which leaves the guard without any weapon to select.
    delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST];
    p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] = nullptr;
    CAIAction cGuard(27, CAIObjectType::WILDCARD, 32, 0, 0);
    // The guarded point is far from the guard at 300, 200, well outside the 32 given in the
    // action, so it has strayed when ProtectPoint() is called.
    cGuard.m_ptParam = {100, 100};
    p->SetCurrAction(cGuard);
    // No weapon at all: it only equips and waits.
    EXPECT_EQ(p->ProtectPoint(), CGameAIBase::ACTION_INTERRUPTABLE);
}

// A runner strikes at an enemy within its weapon's reach as it runs; the
// checked action leaves alone an enemy that cannot be attacked.
TEST_F(GameSpriteAttackTest, ARunnerStrikesAnEnemyWithinReach) {
    struct SCase {
        const char* szWhat;
        SHORT nAction;
        POINT ptEnemy;
        LONG nUntargetable;
        BYTE nUnattackable;
        BOOL bStruck;
    };
    // The enemy beside it stands 20 pixels away, the one out of reach 200. The last two sanctuary
    // cases differ in the action alone: 29 respects it, 250 strikes regardless.
    const SCase aCases[] = {
        {"an enemy beside it", 29, {120, 100}, 0, 0, TRUE},
        {"an enemy out of reach", 29, {300, 100}, 0, 0, FALSE},
        {"an enemy under sanctuary", 29, {120, 100}, 1, 0, FALSE},
        {"an unattackable enemy", 29, {120, 100}, 0, 1, FALSE},
        {"an enemy under sanctuary, unchecked", 250, {120, 100}, 1, 0, TRUE},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Fighter({100, 100});
        CWalker* pFled = Placed({100, 160});
        CWalker* pEnemy = Placed(c.ptEnemy);
        m_pArea->UpdateSortedLists();
        // The fled creature is neutral and the third an enemy, so a round that starts can only
        // have been aimed at the third.
        p->m_typeAI.m_nEA = 2;
        pFled->m_typeAI.m_nEA = 128;
        pEnemy->m_typeAI.m_nEA = 255;
        pEnemy->m_derivedStats.m_anFlagWords[4] = c.nUntargetable;
        pEnemy->m_bUnattackable = c.nUnattackable;
        // The runner has to see the enemy to strike it. The view is added by hand here and taken
        // away again at the end of the case.
        m_pArea->m_cVisibility.AddCharacter(p->m_pos, p->m_id, p->GetVisibleTerrainTable());
        CAIAction cRun(c.nAction, pFled->m_typeAI, 100, 0, 0);
        p->SetCurrAction(cRun);
        p->m_nFleeTicks = 1;
        // At rest before the call. Any other value afterwards shows that a round was started,
        // which is how the test knows of a strike.
        p->m_nAttackRoundTime = -2;
        const SHORT nStatus =
            c.nAction == 250 ? p->RunAwayFromObjectUnchecked(pFled) : p->RunAwayFromObject(pFled);
        // The status is the same whether it struck or not: striking does not end the run.
        EXPECT_EQ(nStatus, CGameAIBase::ACTION_INTERRUPTABLE) << c.szWhat << ": it runs on";
        EXPECT_EQ(p->m_nAttackRoundTime != -2, c.bStruck == TRUE) << c.szWhat;
        m_pArea->m_cVisibility.RemoveCharacter(p->m_pos, p->m_id);
        Clear();
        for (CWalker* pGone : {p, pFled, pEnemy}) pGone->RemoveFromArea();
    }
}

// A protector fights whoever attacked the object it guards or itself, by
// its alignment; with nobody to fight it follows the object.
TEST_F(GameSpriteAttackTest, AProtectorFightsTheAttackerItsAlignmentChooses) {
    enum EWho { NOBODY, OBJECTS, OWN };
    struct SCase {
        BYTE nAlign;
        int nObjectAttacker;  // 0 none, 1 there, 2 gone
        BOOL bOwnAttacker;
        EWho eFought;
    };
    // In these cases the low digit of the alignment decides when both attackers are there: 3 takes
    // the guard's own, 1 the object's. The high digit changes nothing, as 0x13 and 0x33 agree. If
    // the preferred one is missing or gone the other is fought, so 0x13 without an attacker of its
    // own still fights the object's.
    const SCase aCases[] = {
        {0x13, 1, TRUE, OWN},      {0x33, 1, TRUE, OWN},  {0x11, 1, TRUE, OBJECTS}, {0x21, 1, TRUE, OBJECTS},
        {0x13, 1, FALSE, OBJECTS}, {0x11, 0, TRUE, OWN},  {0x11, 2, TRUE, OWN},     {0x11, 0, FALSE, NOBODY},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Fighter({100, 100});
        CWalker* pGuarded = Placed({100, 124});
        CWalker* pObjects = Placed({120, 100});
        CWalker* pOwn = Placed({80, 100});
        m_pArea->UpdateSortedLists();
        p->m_typeAI.m_nAlign = c.nAlign;
        for (CWalker* pFoe : {pObjects, pOwn}) {
            pFoe->m_typeAI.m_nEA = 255;
            // The attackers are remembered as object types, so each needs its own number in the
            // instance to be found again as that very creature.
            pFoe->m_typeAI.m_nInstance = pFoe->m_id;
        }
        pGuarded->m_lastObject0 = CAIObjectType::Unresolved();
        if (c.nObjectAttacker != 0) {
            pGuarded->m_lastObject0 = pObjects->m_typeAI;
            // A number that belongs to no creature here: the object remembers an attacker that has
            // since vanished.
            if (c.nObjectAttacker == 2) pGuarded->m_lastObject0.m_nInstance = 0x7FFF0;
        }
        p->m_lastObject0 = c.bOwnAttacker ? pOwn->m_typeAI : CAIObjectType::Unresolved();
        p->SetCurrAction(CAIAction(87, pGuarded->m_typeAI, 0, 0, 0));
        // The tick at which a swing tells its target who attacks it.
        p->m_nAttackRoundTime = 5;
        Clear();
        p->ProtectObject(pGuarded);
        std::vector<LONG> aTold;
        // Nothing in the sprite says directly whom it fought. The messages of sub-type 46, queued
        // at this tick of the round, are addressed to the creature attacked, so their targets give
        // the answer.
        for (CMessage* pMessage : QueuedMessages(m_pApp, 46)) aTold.push_back(pMessage->m_targetId);
        Clear();
        // The whole list is compared, so a guard that attacked both, or told one twice, fails too.
        const std::vector<LONG> aExpected = c.eFought == OWN       ? std::vector<LONG>{pOwn->m_id}
                                            : c.eFought == OBJECTS ? std::vector<LONG>{pObjects->m_id}
                                                                   : std::vector<LONG>{};
        EXPECT_EQ(aTold, aExpected) << std::hex << int(c.nAlign) << " " << c.nObjectAttacker << " " << c.bOwnAttacker;
        for (CWalker* pGone : {p, pGuarded, pObjects, pOwn}) pGone->RemoveFromArea();
    }
}

TEST_F(GameSpriteAttackTest, AProtectorWithNobodyToFightFollowsItsObject) {
    struct SCase {
        LONG nRadius;  // the action's first integer, in pixels
        LONG nCellsAway;
        BOOL bFollows;
    };
    // A cell is 16 pixels wide. A radius of 48 is three cells: at 3 it stays, at 4 it follows. A
    // radius of 0 stands for a default that these cases place at 6 cells, since it stays at 6 and
    // follows at 7.
    for (const SCase& c : {SCase{0, 7, TRUE}, SCase{0, 6, FALSE}, SCase{48, 4, TRUE}, SCase{48, 3, FALSE}}) {
        CWalker* p = Fighter(Centre(5, 10));
        CWalker* pGuarded = Placed({Centre(5, 10).x + c.nCellsAway * 16, Centre(5, 10).y});
        m_pArea->UpdateSortedLists();
        // Neither creature remembers an attacker, which leaves following as the one thing to do.
        p->m_lastObject0 = pGuarded->m_lastObject0 = CAIObjectType::Unresolved();
        p->SetCurrAction(CAIAction(87, pGuarded->m_typeAI, c.nRadius, 0, 0));
        // A walk asks for its path on every eighth tick: this is one.
        p->m_lastPathGoal = {-1, -1};
        p->m_nPathRequestTicks = 0;
        EXPECT_EQ(p->ProtectObject(pGuarded), CGameAIBase::ACTION_INTERRUPTABLE);
        // The status does not tell waiting from walking, so the goal of the path is compared with
        // the guarded creature's position.
        const BOOL bWalks = p->m_lastPathGoal.x == pGuarded->m_pos.x && p->m_lastPathGoal.y == pGuarded->m_pos.y;
        EXPECT_EQ(bWalks, c.bFollows) << c.nRadius << " px, " << c.nCellsAway << " cells away";
        Clear();
        for (CWalker* pGone : {p, pGuarded}) pGone->RemoveFromArea();
    }
}

// Morale falls by 2 for each mark that the hit points pass downward, half and a quarter of the
// maximum. The points remembered as previous move only when a mark was passed, so small wounds add
// up until they cross one.
TEST_F(GameSpriteAttackTest, HurtsCostMoraleOnlyWhenTheyCrossHalfOrAQuarter) {
    CWalker* p = Fighter({100, 100});
    struct SCase {
        SHORT nBefore;
        SHORT nNow;
        BYTE nMorale;
        BYTE nMoraleAfter;
        LONG nPreviousAfter;
    };
    // With a maximum of 20 the marks are 10 and 5, and a creature has to fall below them. 20 to 10
    // costs nothing; 20 to 9 costs 2; 20 to 4 passes both and costs 4; 9 to 4 costs 2; 9 to 5
    // nothing. Morale of 1 stops at 0 and does not wrap round. From 32767 down to 15 no mark is
    // passed either.
    const SCase aCases[] = {{20, 10, 10, 10, 20}, {20, 9, 10, 8, 9}, {20, 4, 10, 6, 4},  {9, 4, 10, 8, 4},
                            {9, 5, 10, 10, 9},    {20, 9, 1, 0, 9},  {4, 1, 10, 10, 4}, {32767, 15, 10, 10, 32767}};
    p->m_derivedStats.m_nMaxHitPoints = 20;
    for (const SCase& c : aCases) {
        p->m_nPreviousHitPoints = c.nBefore;
        // Hit points fill two bytes of the base stats, the low one first. The high byte is cleared
        // below so that the pair reads as nNow.
        p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = static_cast<BYTE>(c.nNow);
        p->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS + 1) = 0;
        p->BaseStat(CGAMESPRITE_BASESTATS_MORALE) = c.nMorale;
        p->m_pendingTriggers.AddTail(new CAITrigger(32, CAIObjectType::WILDCARD, 0));
        p->ProcessPendingTriggers();
        // Run a second time on purpose: the loss must not be taken twice. After 20 to 9 the
        // previous value is 9, so the second pass finds no mark crossed.
        p->ProcessPendingTriggers();
        EXPECT_EQ(p->BaseStat(CGAMESPRITE_BASESTATS_MORALE), c.nMoraleAfter) << c.nBefore << " to " << c.nNow;
        EXPECT_EQ(p->m_nPreviousHitPoints, c.nPreviousAfter) << c.nBefore << " to " << c.nNow;
        while (!p->m_pendingTriggers.IsEmpty()) delete p->m_pendingTriggers.RemoveHead();
    }
}

TEST_F(GameSpriteAttackTest, AKillRaisesMoraleAndAPartyVictimGivesNoExperience) {
    CWalker* p = Fighter({100, 100});
    CWalker* pVictim = Placed({200, 100});
    JoinParty(p);
    // Lets p learn of a kill and returns the number of effect messages that followed, which is how
    // experience is handed out. nCarried is the experience written in the event itself.
    auto Kill = [&](CGameSprite* pDead, LONG nCarried) {
        Clear();
        CAITrigger* pTrigger = new CAITrigger(75, pDead->m_typeAI, nCarried);
        pTrigger->m_object.m_nInstance = pDead->m_id;
        p->m_pendingTriggers.AddTail(pTrigger);
        p->ProcessPendingTriggers();
        while (!p->m_pendingTriggers.IsEmpty()) delete p->m_pendingTriggers.RemoveHead();
        return Count(1);
    };
    // One below the top, so the rise from a kill would pass 20 if it were not held there.
    p->BaseStat(CGAMESPRITE_BASESTATS_MORALE) = 19;
    pVictim->m_typeAI.m_nEA = 255;
    pVictim->BaseStat(CGAMESPRITE_BASESTATS_XP_VALUE) = 100;
    EXPECT_GT(Kill(pVictim, 0), 0) << "the party shares the victim's experience";
    EXPECT_EQ(p->BaseStat(CGAMESPRITE_BASESTATS_MORALE), 20) << "morale never passes 20";
    JoinParty(pVictim);
    // Set after joining, so that the victim counts as one of the party's side. The event carries
    // 100 this time, and still nothing may be paid.
    pVictim->m_typeAI.m_nEA = 2;
    EXPECT_EQ(Kill(pVictim, 100), 0) << "a party member's death gives none";
}

// The events a creature reacts to: a charmed ally struck by an ally turns
// on it and its charm goes; a death it sees costs morale for its own kind
// and a fellow member and raises it for an enemy; a kill of an innocent or
// a guard, or of the creature scripted as the innocent, costs the party
// reputation by its table; a victim already gone is paid from the event.
TEST_F(GameSpriteAttackTest, TheEventsACreatureReactsToByKindAndVictim) {
    constexpr SHORT TRIGGER_ATTACKED = 2;
    constexpr SHORT TRIGGER_SAW_DEATH = 74;
    constexpr SHORT TRIGGER_KILLED = 75;
    constexpr DWORD STATE_TURNS_ON_ALLIES = 0x2000;
    // The list takes the trigger over, and what is left after processing is deleted here, so that
    // one event does not act again in the next case.
    auto React = [](CGameSprite* pTo, CAITrigger* pTrigger) {
        pTo->m_pendingTriggers.AddTail(pTrigger);
        pTo->ProcessPendingTriggers();
        while (!pTo->m_pendingTriggers.IsEmpty()) delete pTo->m_pendingTriggers.RemoveHead();
    };

    // Struck by an ally.
    CWalker* pAlly = Placed({200, 100});
    pAlly->m_typeAI.m_nEA = 4;
    // The same blow from the same ally, without and with the state that makes the victim turn on
    // its allies. Only with it may the allegiance change from 4 to 255 and the charm go.
    for (BOOL bTurns : {FALSE, TRUE}) {
        CWalker* p = Placed({100, 100});
        p->m_typeAI.m_nEA = 4;
        if (bTurns) p->m_derivedStats.m_generalState |= STATE_TURNS_ON_ALLIES;
        // A lasting charm, opcode 5. It is permanent so that its removal can only come from the
        // reaction and not from its time running out.
        ITEM_EFFECT cCharm;
        CGameEffect::ClearItemEffect(&cCharm, 5);
        cCharm.durationType = CGameEffect::TIMING_PERMANENT;
        p->m_timedEffects.AddTail(CGameEffect::CreateFromItemEffect(&cCharm, POINT{-1, -1}, -1, POINT{-1, -1}));
        p->m_nTalkWait = 20;
        CAITrigger* pHit = new CAITrigger(TRIGGER_ATTACKED, pAlly->m_typeAI, 0);
        pHit->m_object.m_nInstance = pAlly->m_id;
        React(p, pHit);
        EXPECT_EQ(p->m_nTalkWait, 0) << "the pause facing a talker ends";
        EXPECT_EQ(p->m_typeAI.m_nEA, bTurns ? 255 : 4);
        EXPECT_EQ(p->m_timedEffects.IsEmpty() != 0, bTurns != 0) << "its charm goes with it";
        // In the first case the charm is still in the list and is removed here.
        p->m_timedEffects.ClearAll();
    }

    // A death in sight.
    CWalker* p = Fighter({100, 200});
    JoinParty(p);
    // Set after JoinParty(), so the values the cases compare with are these: allegiance 2, race 1,
    // class 2.
    p->m_typeAI.m_nEA = 2;
    p->m_typeAI.m_nRace = 1;
    p->m_typeAI.m_nClass = 2;
    struct SDeath {
        const char* szWhat;
        CAIObjectType cDead;
        LONG nMorale;
    };
    // The four numbers of the type are allegiance, general kind, race and class. The first matches
    // p in race and class, the second in allegiance alone, and each costs 1. An enemy's death
    // gives 2, and a neutral's leaves the 10 as it is.
    const SDeath aDeaths[] = {
        {"one of its kind", CAIObjectType(0, 0, 1, 2), 9},
        {"a fellow member", CAIObjectType(2, 0, 3, 3), 9},
        {"an enemy", CAIObjectType(255, 0, 3, 3), 12},
        {"a neutral", CAIObjectType(128, 0, 3, 3), 10},
    };
    for (const SDeath& c : aDeaths) {
        p->BaseStat(CGAMESPRITE_BASESTATS_MORALE) = 10;
        React(p, new CAITrigger(TRIGGER_SAW_DEATH, c.cDead, 0));
        EXPECT_EQ(p->BaseStat(CGAMESPRITE_BASESTATS_MORALE), c.nMorale) << c.szWhat;
    }

    // Kills: the table's column 0 for an innocent, 3 for a guard, by the row
    // of reputation 10.
    std::string sTable = "2DA V1.0\n0\n   INNOCENT  B  C  GUARD\n";
    // All twenty rows hold the same losses, -20 for an innocent and -10 for a guard, so the result
    // does not hang on the exact row.
    for (int nRow = 1; nRow <= 20; nRow++) sTable += std::to_string(nRow) + "  -20  0  0  -10\n";
    Game()->m_cRuleTables.m_tReputati.ParseText(CString(sTable.c_str()));
    CWalker* pVictim = Placed({300, 200});
    // Adds up the amounts of the queued effects with opcode 104, which carry experience. Other
    // messages share the queue, hence the checked cast.
    auto Experience = [this]() {
        LONG n = 0;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            auto* pMessage = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (pMessage != nullptr && pMessage->m_pEffect != nullptr && pMessage->m_pEffect->m_effectId == 104) {
                n += pMessage->m_pEffect->m_effectAmount;
            }
        }
        return n;
    };
    struct SKill {
        const char* szWhat;
        BYTE nClass;
        const char* szScriptName;
        BYTE nEA;
        BOOL bGone;
        SHORT nReputation;
        BOOL bPaidFromEvent;
    };
    // Reputation starts at 100, which uses row 10, so an innocent leaves 80 and a guard 90. Class
    // 155 or 156 marks the victim, or else the script name, which has to match in full: one letter
    // more and nothing is lost. An enemy that is gone pays the 300 of the event; a neutral that is
    // gone pays nothing.
    const SKill aKills[] = {
        {"an innocent", 155, "", 255, FALSE, 80, FALSE},
        {"a guard", 156, "", 255, FALSE, 90, FALSE},
        {"the scripted innocent", 3, "Kill_Innocent", 255, FALSE, 80, FALSE},
        {"a name that only begins so", 3, "Kill_Innocents", 255, FALSE, 100, FALSE},
        {"an enemy long gone", 3, "", 255, TRUE, 100, TRUE},
        {"a neutral long gone", 3, "", 128, TRUE, 100, FALSE},
    };
    // With no experience of its own, a victim still present must pay 0 although the event says
    // 300. What is paid in the fifth case can thus come from the event alone.
    pVictim->BaseStat(CGAMESPRITE_BASESTATS_XP_VALUE) = 0;
    for (const SKill& c : aKills) {
        Game()->m_nReputation = 100;
        pVictim->m_typeAI.m_nEA = c.nEA;
        pVictim->m_typeAI.m_nClass = c.nClass;
        // Cuts the name to the field's size and ends it with a zero; an empty name also wipes that
        // of the case before.
        snprintf(pVictim->m_scriptName, sizeof(pVictim->m_scriptName), "%s", c.szScriptName);
        Clear();
        CAITrigger* pKill = new CAITrigger(TRIGGER_KILLED, pVictim->m_typeAI, 300);
        // A victim gone from the registry: another instance of its entry.
        pKill->m_object.m_nInstance = c.bGone ? (pVictim->m_id ^ 1) : pVictim->m_id;
        React(p, pKill);
        EXPECT_EQ(Game()->m_nReputation, c.nReputation) << c.szWhat;
        if (c.bPaidFromEvent) {
            // At least and not exactly 300, while the cases that pay nothing are held to exactly
            // 0.
            EXPECT_GE(Experience(), 300) << c.szWhat;
        } else {
            EXPECT_EQ(Experience(), 0) << c.szWhat;
        }
    }
    Clear();
}

TEST_F(GameSpriteAttackTest, ASecondRestRestoresNothing) {
    CWalker* p = Fighter({100, 100});
    CMemorizedSpell* pSpell = new CMemorizedSpell();
    pSpell->m_spellId = CResRef("PRBLESS");
    // Known but spent: the memorized bit is clear, and the rest has to set it.
    pSpell->m_flags = 0;
    p->m_memorizedSpellsPriest[0].AddTail(pSpell);
    // The icon list keeps icon numbers in the place of pointers, so nothing here needs freeing.
    p->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(39)));
    Game()->m_worldTime.m_gameTime = 5000;
    EXPECT_EQ(p->Rest(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pSpell->m_flags & CMemorizedSpell::FLAG_MEMORIZED, CMemorizedSpell::FLAG_MEMORIZED);
    EXPECT_TRUE(p->m_portraitIcons.IsEmpty()) << "the fatigue icon goes";
    EXPECT_EQ(p->m_fatigueTime, 5000u);
    const WORD nFlags = pSpell->m_flags;
    // The spell is full already, so the second rest must leave its flags exactly as the first did.
    p->Rest();
    EXPECT_EQ(pSpell->m_flags, nFlags);
}

// Rest fills an ability that recharges and leaves one that does not spent;
// the quick item buttons are told only what changed.
TEST_F(GameSpriteAttackTest, RestRechargesOnlyWhatRecharges) {
    // The two items differ in flag 0x800 of their ability, which marks it as one that recharges.
    // Both hold up to 5 charges.
    for (const auto& c : {std::make_pair("TRECHRG", 0x800u), std::make_pair("TSPENT", 0u)}) {
        const nlohmann::json cItem = {{"category", 35},
                                      {"abilities", {{{"type", 3}, {"charges", 5}, {"flags", c.second}}}}};
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(cItem, aBytes, sError)) << sError;
        WriteFile(std::string("maps/") + c.first + ".ITM", std::string(aBytes.begin(), aBytes.end()));
    }
    Relist("maps");
    CWalker* p = Fighter({100, 100});
    p->m_bGlobal = TRUE;
    const SHORT anSlots[] = {CGameSpriteEquipment::SLOT_MISC, CGameSpriteEquipment::SLOT_MISC + 1};
    const char* aszItems[] = {"TRECHRG", "TSPENT"};
    for (int i = 0; i < 2; i++) {
        // Two of five charges are left on each item, so a recharge is seen as 2 turning to 5.
        p->m_equipment.m_items[anSlots[i]] = new CItem(CResRef(aszItems[i]), 2, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        CButtonData& cButton = p->m_quickItems[i];
        cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
        cButton.m_abilityRef.m_slot = anSlots[i];
        cButton.m_abilityRef.m_abilityIndex = 0;
        // The button keeps its own copy of the count, which is why it has to be told when the item
        // is filled.
        cButton.m_useCount = 2;
    }
    // The second rest finds the first item full and must change neither the counts nor the
    // buttons.
    for (int nRest = 1; nRest <= 2; nRest++) {
        SCOPED_TRACE(nRest);
        EXPECT_EQ(Order(p, 96), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->m_equipment.m_items[anSlots[0]]->GetUsageCount(0), 5);
        EXPECT_EQ(p->m_quickItems[0].m_useCount, 5) << "the button counts the charges back";
        EXPECT_EQ(p->m_equipment.m_items[anSlots[1]]->GetUsageCount(0), 2) << "no recharge";
        EXPECT_EQ(p->m_quickItems[1].m_useCount, 2);
    }
}

TEST_F(GameSpriteAttackTest, TurningHostileTakesEveryAllegianceToTheEnemy) {
    CWalker* p = Fighter({100, 100});
    // A creature keeps its allegiance in three places. If one were left at 2, it could come back
    // from there, so all three have to change together.
    p->m_liveType.m_nEA = p->m_startType.m_nEA = 2;
    EXPECT_EQ(p->BecomeHostile(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_typeAI.m_nEA, 255);
    EXPECT_EQ(p->m_liveType.m_nEA, 255);
    EXPECT_EQ(p->m_startType.m_nEA, 255);
}

// A charmed ally that turns hostile loses the charm from both its lists and
// its place among the allies; its other effects stay.
TEST_F(GameSpriteAttackTest, TurningHostileEndsTheCharmAndTheAlliance) {
    CWalker* p = Fighter({100, 100});
    auto Effect = [](WORD nOpcode, LONG nParam2) {
        ITEM_EFFECT e;
        // Wiped first so that no field keeps leftover stack bytes; ClearItemEffect() then sets up
        // the opcode.
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, nOpcode);
        e.dwFlags = nParam2;
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    };
    p->m_timedEffects.AddTail(Effect(5, 0));
    p->m_timedEffects.AddTail(Effect(5, 1));
    // One charm goes into the list of equipped effects, since clearing the timed list alone would
    // leave it in force.
    p->m_equippedEffects.AddTail(Effect(5, 2));
    p->m_timedEffects.AddTail(Effect(0, 0));
    ASSERT_TRUE(Game()->AddCharacterToAllies(p->m_id));
    EXPECT_EQ(Order(p, 10), CGameAIBase::ACTION_DONE);
    // Hides the fixture's Count() inside this test: it counts effects in a list and not messages
    // in the queue.
    auto Count = [](CGameEffectList& l, DWORD nOpcode) {
        int n = 0;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) n += l.GetNext(pos)->m_effectId == nOpcode ? 1 : 0;
        return n;
    };
    EXPECT_EQ(Count(p->m_timedEffects, 5), 0);
    EXPECT_EQ(Count(p->m_equippedEffects, 5), 0);
    EXPECT_EQ(Count(p->m_timedEffects, 0), 1) << "what is not a charm stays";
    EXPECT_FALSE(Game()->IsAlly(p->m_id));
    EXPECT_EQ(p->m_typeAI.m_nEA, 255);
}

// A shout reaches each hearer within the shouter's hearing range once, and
// nobody beyond it.
TEST_F(GameSpriteAttackTest, AShoutIsHeardOnceByEachHearerInRange) {
    CWalker* p = Fighter(Centre(2, 2));
    CWalker* pNear = Placed(Centre(8, 2));
    CWalker* pFar = Placed(Centre(38, 28));
    const LONG nDx = pFar->m_pos.x - p->m_pos.x;
    // Cells are 16 pixels wide and 12 high, so the vertical distance is stretched by 4/3 to
    // measure both ways alike. The far one is 36 columns and 26 rows off: 576 across and 312 * 4/3
    // = 416 down.
    const LONG nDy = (pFar->m_pos.y - p->m_pos.y) * 4 / 3;
    // Checks the premise from the shouter's own range; if that range grew, this line would fail
    // and not the count of hearers below.
    ASSERT_GT(nDx * nDx + nDy * nDy, p->GetHearingRange() * p->GetHearingRange()) << "the far one is out of earshot";
    m_pArea->UpdateSortedLists();
    Clear();
    EXPECT_EQ(Order(p, 17), CGameAIBase::ACTION_DONE);
    // Counts trigger 3 addressed to this hearer and sent by the shouter, so a shout queued twice
    // would show as 2.
    auto Heard = [&](LONG nId) {
        int n = 0;
        for (CMessage* pMessage : QueuedMessages(m_pApp, CMessageAddTrigger().GetMsgSubType())) {
            auto* pTrigger = static_cast<CMessageAddTrigger*>(pMessage);
            if (pTrigger->m_targetId == nId && pTrigger->m_trigger.m_nId == 3 && pTrigger->m_sourceId == p->m_id) n++;
        }
        return n;
    };
    EXPECT_EQ(Heard(pNear->m_id), 1);
    EXPECT_EQ(Heard(pFar->m_id), 0);
}

TEST_F(GameSpriteAttackTest, AttackingEveryMatchQueuesAnAttackOnTheKindThenItself) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({200, 100});
    CAIAction cEvery(94, pTarget->m_typeAI, 0, 0, 0);
    cEvery.m_target.m_nInstance = pTarget->m_id;
    p->SetCurrAction(cEvery);
    // Without a match it is done and queues nothing, which is what ends the repetition.
    EXPECT_EQ(p->AttackEveryMatching(nullptr), CGameAIBase::ACTION_DONE) << "no match left";
    EXPECT_TRUE(p->m_actionQueue.IsEmpty());
    EXPECT_EQ(p->AttackEveryMatching(pTarget), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(p->m_actionQueue.GetCount(), 2);
    // The order in the queue carries the loop: first action 98, the attack without a cry, then
    // action 94 again to look for the next match.
    const CAIAction* pFirst = p->m_actionQueue.GetHead();
    EXPECT_EQ(pFirst->m_nId, 98);
    // The target given had an instance. It is replaced by -1 in the queued attack, so that any
    // creature of that kind will do.
    EXPECT_EQ(pFirst->m_target.m_nInstance, -1) << "a kind, not one creature";
    EXPECT_EQ(p->m_actionQueue.GetTail()->m_nId, 94);
}

TEST_F(GameSpriteAttackTest, ARetargetingAttackEndsWhenNoFitIsLeftAndAfterItsTime) {
    CWalker* p = Fighter({100, 100});
    CWalker* pFirst = Placed({130, 100});
    p->m_typeAI.m_nEA = 2;
    pFirst->m_typeAI.m_nEA = 255;
    CAIAction cAttack(134, CAIObjectType(255), 5, 0, 0);
    p->SetCurrAction(cAttack);
    // The creature being fought is kept in the third object of the current action, apart from the
    // kind to look for. It is written to m_currAction after SetCurrAction(), as that is the action
    // the sprite works on.
    p->m_currAction.m_third = pFirst->m_typeAI;
    p->m_currAction.m_third.m_nInstance = pFirst->m_id;
    p->m_nActionTicks = 1;
    EXPECT_NE(p->AttackRetarget(), CGameAIBase::ACTION_DONE) << "a fit target is fought";
    EXPECT_EQ(p->m_lastAttackTarget, pFirst->m_id);
    // The action's first integer is its length in ticks, 5 here, so tick 6 is past it even with a
    // fit target at hand.
    p->m_nActionTicks = 6;
    EXPECT_EQ(p->AttackRetarget(), CGameAIBase::ACTION_DONE) << "past its ticks";
    p->m_nActionTicks = 1;
    pFirst->m_derivedStats.m_generalState |= 0x10;
    EXPECT_EQ(p->AttackRetarget(), CGameAIBase::ACTION_DONE) << "invisible, and no other fit";
}

TEST_F(GameSpriteAttackTest, ARetargetingAttackTurnsToTheNearestFitWhenItsTargetIsLost) {
    CWalker* p = Fighter({100, 100});
    CWalker* pFirst = Placed({130, 100});
    // 48 pixels away, against several hundred for the far one, so the choice of the nearest is
    // plain.
    CWalker* pNear = Placed({100, 148});
    CWalker* pFar = Placed({400, 300});
    m_pArea->UpdateSortedLists();
    p->m_typeAI.m_nEA = 2;
    for (CWalker* pFoe : {pFirst, pNear, pFar}) pFoe->m_typeAI.m_nEA = 255;
    // A party member's view shows the room.
    m_pArea->m_cVisibility.AddCharacter(p->m_pos, p->m_id, p->GetVisibleTerrainTable());
    CAIAction cAttack(134, CAIObjectType(255), 50, 0, 0);
    p->SetCurrAction(cAttack);
    p->m_currAction.m_third = pFirst->m_typeAI;
    p->m_currAction.m_third.m_nInstance = pFirst->m_id;
    p->m_nActionTicks = 1;
    pFirst->m_derivedStats.m_generalState |= 0x10;
    // The tick that changes the target does not attack yet: it stores the new creature in the
    // third object and returns. The call after it strikes or walks.
    EXPECT_EQ(p->AttackRetarget(), CGameAIBase::ACTION_INTERRUPTABLE) << "the attack starts on the next tick";
    EXPECT_EQ(p->m_currAction.m_third.m_nInstance, pNear->m_id) << "the nearest that fits";
    p->m_nActionTicks = 2;
    EXPECT_NE(p->AttackRetarget(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_lastAttackTarget, pNear->m_id);
}

// A swing under way reaches one cell further: an attacker in its swing
// strikes a target that stepped one cell out of its reach, one that is not
// walks after it.
TEST_F(GameSpriteAttackTest, AnAttackerInItsSwingReachesOneCellFurther) {
    struct SCase {
        LONG nCells;
        BOOL bInSwing;
        SHORT nLastAction;
    };
    // The weapon reaches 3 cells. At 4 the attacker walks, last action 22, unless it is in its
    // swing, which stretches the reach to 4; at 5 it walks even then.
    for (const SCase& c : {SCase{3, FALSE, 3}, SCase{4, FALSE, 22}, SCase{4, TRUE, 3}, SCase{5, TRUE, 22}}) {
        CWalker* p = Fighter(Centre(5, 10));
        CWalker* pTarget = Placed(Centre(5 + c.nCells, 10));
        pTarget->m_typeAI.m_nEA = 255;
        p->SetCurrAction(CAIAction(3, pTarget->m_typeAI, 0, 0, 0));
        p->m_bInSwing = c.bInSwing;
        // In mid-round at a column with phase 1, so the round itself does nothing and the flag set
        // above still stands when the reach is tested.
        p->m_nAttackRoundTime = 50;
        p->AttackObject(pTarget);
        EXPECT_EQ(p->m_nLastActionId, c.nLastAction) << c.nCells << " cells" << (c.bInSwing ? ", in its swing" : "");
        Clear();
        for (CWalker* pGone : {p, pTarget}) pGone->RemoveFromArea();
    }
}

TEST_F(GameSpriteAttackTest, AnAttackAndARetargetingAttackStartTheAreasBattleSong) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({130, 100});
    p->m_typeAI.m_nEA = 2;
    pTarget->m_typeAI.m_nEA = 255;
    // Gives the area a battle song to change to.
    m_pArea->m_songs.m_songs[CGameArea::SONG_BATTLE] = 4;
    // Puts the area back to its day song without a countdown, so that the second attack has to
    // start the battle song by itself.
    auto Calm = [&]() {
        m_pArea->m_nSongKind = CGameArea::SONG_DAY;
        m_pArea->m_nBattleCountdown = 0;
    };
    Calm();
    p->SetCurrAction(CAIAction(3, pTarget->m_typeAI, 0, 0, 0));
    p->AttackObject(pTarget);
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_BATTLE) << "an attack";
    // The attack also winds the battle countdown up to 150, so that is checked besides the song.
    EXPECT_EQ(m_pArea->m_nBattleCountdown, 150) << "an attack";

    Calm();
    CAIAction cRetarget(134, CAIObjectType(255), 5, 0, 0);
    p->SetCurrAction(cRetarget);
    p->m_currAction.m_third = pTarget->m_typeAI;
    p->m_currAction.m_third.m_nInstance = pTarget->m_id;
    p->m_nActionTicks = 1;
    p->AttackRetarget();
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_BATTLE) << "a retargeting attack";
    EXPECT_EQ(m_pArea->m_nBattleCountdown, 150) << "a retargeting attack";
}

TEST_F(GameSpriteAttackTest, AFighterWithoutAFistStrikesBareHanded) {
    CWalker* p = Fighter({100, 100});
    CWalker* pTarget = Placed({120, 100});
    delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST];
    // The selected weapon still names this slot, now empty. The round has to cope with a null item
    // and deal its damage all the same.
    p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] = nullptr;
    p->m_derivedStats.m_nTHAC0 = -100;
    p->m_derivedStats.m_nLuck = 5;
    Clear();
    RoundAt(p, pTarget, 10);
    EXPECT_EQ(RoundAtStatus(p, pTarget, 40), CGameAIBase::ACTION_NORMAL);
    EXPECT_EQ(Count(1), 1) << "the hit still deals its damage";
}

TEST_F(GameSpriteAttackTest, ACriticalHitShakesThisPlayersViewOnlyForAPartyMemberItSees) {
    struct SCase {
        const char* szWhat;
        BOOL bOption;
        BOOL bMember;
        BOOL bOnScreen;
        BOOL bHelmet;
        int nShakes;
    };
    const SCase aCases[] = {
        {"a member on screen", TRUE, TRUE, TRUE, FALSE, 1},  {"the option off", FALSE, TRUE, TRUE, FALSE, 0},
        {"not a member", TRUE, FALSE, TRUE, FALSE, 0},       {"off screen", TRUE, TRUE, FALSE, FALSE, 0},
        {"a helmet averts it", TRUE, TRUE, TRUE, TRUE, 0},
    };
    for (const SCase& c : aCases) {
        CWalker* pAttacker = Fighter(Centre(5, 10));
        // The target is made a fighter too. m_pRound then refers to its animation and not the
        // attacker's, which does no harm because no round is run here.
        CWalker* pTarget = Fighter(Centre(7, 10));
        pTarget->m_typeAI.m_nEA = 255;
        if (c.bMember) JoinParty(pAttacker);
        Game()->m_cOptions.m_bCriticalHitScreenShake = c.bOption;
        // The view position decides what is on screen: at 0, 0 the pair near the room's corner is
        // seen, at 2000, 2000 it is not.
        m_pArea->m_cVantorel.m_ptViewPos = c.bOnScreen ? POINT{0, 0} : POINT{2000, 2000};
        if (c.bHelmet) {
            // What the item is does not matter here; something in the helmet slot is enough to
            // avert the critical hit.
            pTarget->m_equipment.m_items[CGameSpriteEquipment::SLOT_HELMET] =
                new CItem(CResRef("FIST"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        }
        // With a THAC0 of 200 an ordinary roll would miss, so the hit comes from luck of 19
        // lifting the roll to its top. The helmet takes away the shake and not the hit, as the
        // call must return TRUE in all the cases.
        pAttacker->m_derivedStats.m_nTHAC0 = 200;
        pAttacker->m_derivedStats.m_nLuck = 19;
        Clear();
        BOOL bCritical = FALSE;
        EXPECT_TRUE(pAttacker->RollToHit(pTarget, pAttacker->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST], 0,
                                         bCritical, FALSE));
        // One shake or none: each condition that fails is enough to stop it, which is why each
        // case after the first changes a single one.
        EXPECT_EQ(Count(99), c.nShakes) << c.szWhat;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() != 99) continue;
            const CMessageScreenShake* pShake = static_cast<CMessageScreenShake*>(p);
            EXPECT_EQ(pShake->m_nDuration, 5);
            EXPECT_EQ(pShake->m_nAmplitudeX, 10);
            EXPECT_EQ(pShake->m_nAmplitudeY, -10);
        }
        Clear();
        for (CWalker* p : {pAttacker, pTarget}) p->RemoveFromArea();
        // JoinParty() outlasts the creature, so the member and portrait entries and the count are
        // emptied by hand. Otherwise the next attacker would start with a party left over from
        // this one.
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = -1;
        Game()->m_nCharacters = 0;
    }
}

TEST_F(GameSpriteAttackTest, AnUnforcedShakeLeavesARunningShakeAlone) {
    CVantorel& cView = m_pArea->m_cVantorel;
    // The fourth argument is the force flag. Run() acts on the view at once, without passing
    // through the queue.
    CMessageScreenShake(5, 10, -10, 0, -1, -1).Run();
    EXPECT_TRUE(cView.m_bShake);
    const LONG nStarted = cView.m_nShakeX;
    CMessageScreenShake(30, 20, -20, 0, -1, -1).Run();
    EXPECT_EQ(cView.m_nShakeX, nStarted) << "still shaking: left alone";
    CMessageScreenShake(30, 20, -20, 1, -1, -1).Run();
    // The forced shake has twice the amplitude of the first, 20 against 10, so its offset at the
    // start is twice as large. The unforced one, with the same amplitude, left the old offset.
    EXPECT_EQ(cView.m_nShakeX, 2 * nStarted) << "forced: started again";
}

// With the real path-search thread: the attack walks as in play.
class GameSpriteAttackThreadTest : public GameSpriteAttackTest {
public:
    void SetUp() override {
        GameSpriteAttackTest::SetUp();
        // Started once the base fixture has made the game; the other tests run without it and see
        // just the path requested.
        Game()->StartSearchThread();
        ASSERT_TRUE(Game()->IsSearchThreadRunning());
    }
    void TearDown() override {
        // The thread is stopped before the base class takes down the game it searches for.
        Game()->StopSearchThread();
        GameSpriteAttackTest::TearDown();
    }
};

// An attacker whose walk ended two cells from its target, the room's wall
// between them (as when a companion held the way beside the target and the
// search sent it to the nearest open cell): close enough for the walk, but
// with no line of sight it cannot strike. It finds a way round the wall's
// end and strikes, instead of standing there for ever.
TEST_F(GameSpriteAttackThreadTest, AnAttackerBesideItsTargetBehindAWallWalksRoundAndStrikes) {
    CWalker* p = Fighter(Centre(19, 15));
    // A foe that stands where it is, whom the attacker's walk does not push
    // aside.
    CWalker* pTarget = Walker();
    pTarget->m_typeAI.m_nEA = 255;
    pTarget->AddToArea(m_pArea, Centre(21, 15), 0, CGameObject::LIST_FRONT);
    pTarget->m_typeAI.m_nInstance = pTarget->m_id;
    m_pArea->UpdateSortedLists();
    p->SetCurrAction(CAIAction(3, pTarget->m_typeAI, 0, 0, 0));
    // Guards the premise: if the target could be struck from here, the test would pass without a
    // step being taken.
    ASSERT_FALSE(p->IsTargetInReach(pTarget)) << "the wall hides the target";
    // A limit in real time beside the limit in ticks. Ticks spent waiting for a path are not
    // counted, so a search that never answered would otherwise keep the loop going for ever.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    BOOL bStruck = FALSE;
    // Round the wall's end, 20 cells there and back: a minute of play, not
    // counting the ticks spent waiting for the search thread.
    for (int i = 0; i < 900 && !bStruck && std::chrono::steady_clock::now() < tEnd;) {
        // Messages are processed before each tick, since here the creature must really move and
        // act, unlike the tests that only read the queue.
        m_pApp->m_cMessageHandler.ProcessMessages();
        Tick(p);
        // The last action alone is not enough: the attack has to be still the current one, and the
        // target in reach from where the attacker now stands.
        bStruck = p->m_currAction.m_nId == 3 && p->m_nLastActionId == 3 && p->IsTargetInReach(pTarget);
        if (p->m_currentSearchRequest != nullptr) {
            // Gives the search thread a chance to run. The count stays where it is, so a slow
            // machine does not use up the 900 ticks.
            std::this_thread::yield();
        } else {
            i++;
        }
    }
    EXPECT_TRUE(bStruck) << "the attacker stands at " << p->m_pos.x / 16 << "," << p->m_pos.y / 12 << ", busy with "
                         << p->m_currAction.m_nId << ", last " << p->m_nLastActionId;
    // The attacker began in column 19, the target stands in 21 and the wall lies between, so a
    // column above 20 proves that it went round and did not strike through the wall.
    EXPECT_GT(p->m_pos.x / 16, 20) << "it came round to the target's side";
}

}  // namespace
