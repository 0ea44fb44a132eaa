// The creature's dispatch and the start of its actions: the inline cases,
// what starting an action ends, the target markers and target resolution,
// and whether a creature lets the game be saved.
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "CreatureAITestSupport.h"
#include "CreatureTestSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "WinTime.h"
#include "animations/GameAnimationType.h"
#include "game/DebugAnimations.h"
#include "game/GameGroup.h"
#include "creatures/Item.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "effects/GameEffect.h"
#include "messages/MessageSpriteState.h"

namespace {

constexpr SHORT ACTION_ATTACK = 3;
constexpr SHORT ACTION_DIALOG = 8;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
// Action 231 changes itself into this one on its first step, so the random length is drawn once
// and later steps just count down.
constexpr SHORT ACTION_PAUSE_SECONDS = 63;
// Action 232 ends under this id in the same way, after it has picked its seconds.
constexpr SHORT ACTION_ARM_TIMER = 61;
constexpr BYTE MODAL_HIDING = 3;

using CreatureDispatchTest = CreatureAITest;

TEST_F(CreatureDispatchTest, ActionsThatAreSkippedOrUnknownOrHaveNoBodyHere) {
    CAICreature* p = Creature();
    // 178 gives way at once: the action behind it runs in the same step.
    p->m_currAction.m_nId = 178;
    // The queued action turns the creature by 3, which leaves a visible trace: the wanted facing
    // shows that it ran and was not merely fetched from the queue.
    p->AddAction(CAIAction(277, POINT{0, 0}, 3, 0));
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_currAction.m_nId, 277);
    EXPECT_EQ(p->m_nDirectionWanted, 3);

    struct SCase {
        SHORT nId;
        SHORT nStatus;
    };
    // Unknown ids and bodies not built end as failed; the empty action and
    // the markers end at once.
    const SCase aCases[] = {{300, -2}, {999, -2}, {6, -2}, {12, -2}, {0, -1}, {1, -1}, {36, -1}, {127, -1}};
    for (const SCase& c : aCases) {
        // A fresh action clears what the case before left behind, so that the id is the one thing
        // that differs between cases.
        p->m_currAction = CAIAction();
        p->m_currAction.m_nId = c.nId;
        EXPECT_EQ(p->ExecuteAction(), c.nStatus) << c.nId;
        // The status is both returned and kept in m_nLastActionStatus, and the two have to agree
        // for failed and finished actions alike.
        EXPECT_EQ(p->m_nLastActionStatus, c.nStatus) << c.nId;
    }
    // Of all the ids run in this test 0 occurs once, so a count of 1 also shows that the markers
    // and the failed actions do not count as idle.
    EXPECT_EQ(p->m_nIdleTicks, 1) << "the empty action counts the idle steps";
}

TEST_F(CreatureDispatchTest, TheTestRoutineRunsOnlyWithTheDebugSwitchOn) {
    PlatformSetLogFile(PathOf("test.log").c_str());
    CAICreature* p = Creature();
    // The switch is set explicitly in each part, because the routine must depend on it and not on
    // how the test game happens to start.
    Game().m_cOptions.m_bCheats = FALSE;
    p->m_currAction = CAIAction(69, POINT{0, 0}, 3, 0);
    p->ExecuteAction();
    std::string sLog = ReadFile("test.log");
    EXPECT_NE(sLog.find("not run"), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("Test routine"), std::string::npos) << sLog;
    PlatformSetLogFile(nullptr);
    // With the switch on, the leader steps to the list's first animation.
    ResetDebugAnimationCycle();
    // The creature has to be in the group, as the routine acts on the party's leader. The group is
    // emptied again at the end.
    Game().GetGroup()->Add(p->GetId());
    const BYTE aColors[7] = {};
    // The routine needs an animation to replace, so one is made if the creature came without it.
    if (p->m_animation.m_animation == nullptr) {
        p->m_animation.SetAnimationType(CGameAnimationType::Create(0x6100, aColors, 0));
    }
    ASSERT_NE(p->m_animation.m_animation, nullptr);
    Game().m_cOptions.m_bCheats = FALSE;
    p->m_currAction = CAIAction(69, POINT{0, 0}, 7, 0);
    p->ExecuteAction();
    // -1 is the position before the first step. The call with the switch off must leave it there,
    // so that the 0 below comes from the second call alone.
    EXPECT_EQ(DebugAnimationPosition(), -1);
    Game().m_cOptions.m_bCheats = TRUE;
    p->m_currAction = CAIAction(69, POINT{0, 0}, 7, 0);
    p->ExecuteAction();
    EXPECT_EQ(DebugAnimationPosition(), 0);
    Game().GetGroup()->RemoveAll();
    // The position outlives the creature and the test's game calls, so it is reset here as well as
    // before use.
    ResetDebugAnimationCycle();
}

TEST_F(CreatureDispatchTest, AWaitBetweenTwoNumbersTakesEitherOrAnyBetween) {
    CAICreature* p = Creature();
    struct SCase {
        LONG nFirst;
        LONG nSecond;
        std::set<LONG> aSeconds;
    };
    const SCase aCases[] = {{3, 1, {1, 2, 3}}, {1, 3, {1, 2, 3}}, {2, 2, {2}}};
    for (const SCase& c : aCases) {
        std::set<LONG> aSeen;
        // Fifty-nine seeds are enough draws for every allowed length to turn up. The comparison of
        // sets below then fails both for a length that never occurs and for one outside the range.
        for (unsigned nSeed = 1; nSeed < 60; nSeed++) {
            WinSrand(nSeed);
            p->m_currAction = CAIAction(231, POINT{0, 0}, c.nFirst, c.nSecond);
            // A tick count of 0 marks the action as just started; with a count left over from the
            // previous round it would not be a first step.
            p->m_nActionTicks = 0;
            EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
            EXPECT_EQ(p->m_currAction.m_nId, ACTION_PAUSE_SECONDS) << "later steps wait as action 63";
            // The first step of the wait has taken its first tick.
            const LONG nTicks = p->m_currAction.m_nParam1 + 1;
            // Fifteen ticks make a second. A wait of 2 seconds is 30 ticks and shows 29 after its
            // first step, so 1 is added back before the division.
            EXPECT_EQ(nTicks % 15, 0);
            aSeen.insert(nTicks / 15);
        }
        EXPECT_EQ(aSeen, c.aSeconds) << c.nFirst << " and " << c.nSecond;
    }
    // The widest pair and the longest lock stay within what a count holds.
    p->m_currAction = CAIAction(231, POINT{0, 0}, INT_MIN, INT_MAX);
    // These two numbers lie 4294967295 apart, more than a signed 32-bit value holds, and the
    // seconds are multiplied by 15 as well. The step has to keep both within range.
    p->m_nActionTicks = 0;
    p->ExecuteAction();
    EXPECT_EQ(p->m_currAction.m_nId, ACTION_PAUSE_SECONDS);
    p->m_currAction = CAIAction(182, POINT{0, 0}, INT_MAX, 0);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    // The longest lock must be held at INT_MAX; a count that wrapped round would be negative or
    // short and release the orders early.
    EXPECT_EQ(p->m_nOrdersLockTicks, INT_MAX);

    // 232: the timer's seconds lie between the second and the third number,
    // whichever is the larger.
    for (unsigned nSeed = 1; nSeed < 20; nSeed++) {
        WinSrand(nSeed);
        CAIAction c(232, POINT{0, 0}, 7, 9);
        // The constructor used here takes two numbers, so the third is set by hand. It is the
        // smaller one, which makes the range 4 to 9 although the second number is the upper end.
        c.m_nParam3 = 4;
        p->m_currAction = c;
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->m_currAction.m_nId, ACTION_ARM_TIMER);
        // Every round arms the timer under the same number 7, and the new one replaces the old.
        // Without that the list would grow with each seed.
        ASSERT_EQ(p->m_timers.GetCount(), 1);
        const LONG nSeconds = p->m_timers.GetHead()->m_nSeconds;
        EXPECT_TRUE(nSeconds >= 4 && nSeconds <= 9) << nSeconds;
    }
}

// Worked in cells: (100, 100) lies in cell (6, 8), (116, 100) in (7, 8) and (116, 112) in (7, 9).
// One step along a single axis is still melee, while a step along both at once is already ranged.
TEST_F(CreatureDispatchTest, AWeaponByTheDistanceInCellsAndATurnByAnyAmount) {
    CAICreature* p = Creature();
    CAICreature* pTarget = Creature();
    p->m_pos = {100, 100};
    struct SWeapon {
        POINT pt;
        const char* szWeapon;
    };
    // Cells of 16 by 12: the same cell and one cell straight reach, one
    // diagonal does not.
    const SWeapon aWeapons[] = {{{100, 100}, "melee"}, {{116, 100}, "melee"}, {{100, 112}, "melee"},
                                {{116, 112}, "ranged"}, {{150, 100}, "ranged"}};
    for (const SWeapon& c : aWeapons) {
        pTarget->m_pos = c.pt;
        // The fake creature records each weapon choice in this list, so it is emptied to leave one
        // entry per case.
        p->m_aWeapons.clear();
        p->m_currAction = CAIAction(255, Naming(pTarget), 0, 0, 0);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->m_aWeapons, (std::vector<std::string>{c.szWeapon})) << c.pt.x << "," << c.pt.y;
    }
    p->m_currAction = CAIAction(255, CAIObjectType::UNRESOLVED, 0, 0, 0);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_ERROR) << "no target";

    struct STurn {
        SHORT nFrom;
        LONG nBy;
        SHORT nTo;
    };
    // Facings run from 0 to 15 and wrap: 0 - 1 gives 15 and 0 + 17 gives 1. INT_MIN is a multiple
    // of 16 and changes nothing, and INT_MAX leaves a remainder of 15. The sum must not overflow
    // on the way.
    const STurn aTurns[] = {{0, -1, 15}, {0, 17, 1}, {15, 1, 0}, {4, INT_MIN, 4}, {0, INT_MAX, 15}};
    for (const STurn& c : aTurns) {
        p->m_nDirectionWanted = c.nFrom;
        p->m_currAction = CAIAction(277, POINT{0, 0}, c.nBy, 0);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->m_nDirectionWanted, c.nTo) << c.nFrom << " by " << c.nBy;
    }
}

TEST_F(CreatureDispatchTest, ADialogWithTheDeadGoesToTheFirstLivingPartyMember) {
    CAICreature* p = Creature();
    CAICreature* pDead = Creature();
    pDead->m_derivedStats.m_generalState |= 0x800;
    CAICreature* pFallen = Creature(2);
    // The state is stored as bytes with the lowest first. Setting 0x08 in the second byte is
    // therefore 0x800 in the whole value, the state bit for dead, here in the base statistics and
    // not in the derived ones.
    pFallen->m_baseStats[CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET + 1] |= 0x08;
    CAICreature* pLiving = Creature(2);
    // The fallen member takes the first place, so reaching the living one proves that the dead are
    // skipped and that the first entry is not simply taken.
    Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = pFallen->GetId();
    Game().m_aCharacters[1] = Game().m_aCharacterPortraits[1] = pLiving->GetId();
    Game().m_nCharacters = 2;
    p->m_currAction = CAIAction(ACTION_DIALOG, Naming(pDead), 0, 0, 0);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_aTalkedTo, (std::vector<LONG>{pLiving->GetId()}));

    // A living partner is spoken to directly, although a party is there to fall back on.
    CAICreature* pAlive = Creature();
    p->m_currAction = CAIAction(ACTION_DIALOG, Naming(pAlive), 0, 0, 0);
    p->ExecuteAction();
    EXPECT_EQ(p->m_aTalkedTo.back(), pAlive->GetId());

    // A count of 1 cuts the living member off from the search. The fallen one is all that is left,
    // and the action fails.
    Game().m_nCharacters = 1;
    p->m_currAction = CAIAction(ACTION_DIALOG, Naming(pDead), 0, 0, 0);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_ERROR) << "nobody living to talk to";
    Game().m_nCharacters = 0;
}

TEST_F(CreatureDispatchTest, APartyMembersDialogAfterLeavingIsItsRowOrTheDefault) {
    // The table's default is an asterisk, which is not a dialog name. A creature without a row
    // must end with MULTIG and not with that default.
    Game().m_cRuleTables.m_tPDIALOG.ParseText(
        "2DA V1.0\n*\n          POST_DIALOG_FILE  JOIN_DIALOG_FILE\nALDRIC    ALDRICP           ALDRICJ\n");
    CAICreature* p = Creature();
    struct SCase {
        const char* szScriptName;
        const char* szDialog;
    };
    const SCase aCases[] = {{"ALDRIC", "ALDRICP"}, {"NOBODY", "MULTIG"}};
    for (const SCase& c : aCases) {
        // The script name in the specifier is the key of the table row, so changing it is enough
        // to reuse one creature for both cases.
        p->m_typeAI.m_sName = c.szScriptName;
        p->m_currAction = CAIAction(175, POINT{0, 0}, 0, 0);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_STREQ(p->m_dialog.GetResRefString(), c.szDialog);
    }
    EXPECT_TRUE(Queued(68).empty()) << "no session, nobody else to tell";
}

TEST_F(CreatureDispatchTest, StartingAnActionEndsHidingUnlessItIsAMove) {
    CAICreature* p = Creature();
    p->m_nModalState = MODAL_HIDING;
    // The move comes first, while the creature is still hidden. Once the attack has cleared the
    // modal state, nothing would be left to show that walking keeps it.
    p->SetCurrAction(CAIAction(ACTION_MOVE_TO_POINT, POINT{10, 10}, 0, 0));
    EXPECT_EQ(p->m_nModalState, MODAL_HIDING) << "a hidden creature may walk";
    EXPECT_TRUE(p->m_aSounds.empty());
    p->SetCurrAction(CAIAction(ACTION_ATTACK, POINT{0, 0}, 0, 0));
    EXPECT_EQ(p->m_nModalState, 0);
    EXPECT_EQ(p->m_aSounds, (std::vector<std::string>{"ACT_07"})) << "feedback 23 sounds for every player";
}

TEST_F(CreatureDispatchTest, StartingAnActionResetsItsStateAndAnnouncesWhatOthersMustKnow) {
    CAICreature* p = Creature();
    p->m_derivedStats.m_nLuck = 7;
    // The values set here are leftovers of an earlier action: a path delay, a swing in progress
    // and a feedback word. Starting the dialog has to clear all three, or the new action would
    // inherit them.
    p->m_nPathRequestTicks = 5;
    p->m_bInSwing = TRUE;
    p->m_anFeedbackWords[0] = TRUE;
    p->SetCurrAction(CAIAction(ACTION_DIALOG, POINT{0, 0}, 0, 0));
    EXPECT_EQ(p->m_nPathRequestTicks, 0) << "luck 7 and more starts the search at once";
    EXPECT_FALSE(p->m_bInSwing);
    EXPECT_FALSE(p->m_anFeedbackWords[0]);
    std::vector<CMessage*> aAnnounced = Queued(71);
    ASSERT_EQ(aAnnounced.size(), 1u);
    EXPECT_EQ(static_cast<CMessageSetRecordedAction*>(aAnnounced[0])->m_nAction, ACTION_DIALOG);
    // The queue is emptied so that the next check for message 71 sees what the empty action posts
    // and nothing older.
    DropMessages();

    // With 0 as the last reported action, starting the empty action changes nothing that others
    // have been told, so no message is due.
    p->m_nReportedAction = 0;
    p->m_nIdleTicks = 9;
    p->SetCurrAction(CAIAction());
    EXPECT_TRUE(Queued(71).empty()) << "nothing was announced before";
    EXPECT_EQ(p->m_nIdleTicks, 9) << "the empty action keeps the idle count";

    // The trap action tells the trigger regions once it starts and once it
    // ends, not when it follows itself.
    p->SetCurrAction(CAIAction(28, POINT{0, 0}, 0, 0));
    // Three starts give two messages: the first 28 posts flag 1, the second 28 posts nothing, and
    // the empty action posts flag 0.
    p->SetCurrAction(CAIAction(28, POINT{0, 0}, 0, 0));
    p->SetCurrAction(CAIAction());
    std::vector<CMessage*> aFlags = Queued(107);
    ASSERT_EQ(aFlags.size(), 2u);
    EXPECT_EQ(static_cast<CMessageSetActionFlag*>(aFlags[0])->m_bFlag, 1);
    EXPECT_EQ(static_cast<CMessageSetActionFlag*>(aFlags[1])->m_bFlag, 0);
}

TEST_F(CreatureDispatchTest, ASelectedMembersTargetHoldsOneMarkerAtATime) {
    // The marker needs both conditions set here, a creature of the party and its being selected.
    // The last part of the test repeats the call without the selection.
    CAICreature* p = Creature(2);
    p->m_bSelected = TRUE;
    CAICreature* a = Creature();
    CAICreature* b = Creature();
    p->SetTarget(a);
    p->SetTarget(a);
    EXPECT_EQ(a->m_marker.m_nHolds, 1) << "the same target twice holds once";
    // Changing the target has to give back the hold on the old one before or as it takes the new.
    // A hold that is not returned would keep the first creature marked.
    p->SetTarget(b);
    EXPECT_EQ(a->m_marker.m_nHolds, 0);
    EXPECT_EQ(b->m_marker.m_nHolds, 1);
    p->SetCurrAction(CAIAction(ACTION_MOVE_TO_POINT, POINT{1, 1}, 0, 0));
    // Starting an action drops the target as well as its marker, so the target id goes back to
    // INVALID_INDEX.
    EXPECT_EQ(b->m_marker.m_nHolds, 0) << "a new action gives the hold back";
    EXPECT_EQ(p->GetTargetId(), CGameObjectArray::INVALID_INDEX);

    CAICreature* pOther = Creature(2);
    pOther->SetTarget(a);
    // The earlier holds on this creature were all given back, so a count of 0 shows that the
    // unselected one added none.
    EXPECT_EQ(a->m_marker.m_nHolds, 0) << "an unselected creature changes its target only";
    EXPECT_EQ(pOther->GetTargetId(), a->GetId());
}

TEST_F(CreatureDispatchTest, ResolvingATargetMovesTheMarkerAndRefusesAProtectedOne) {
    CAICreature* p = Creature(2);
    p->m_bSelected = TRUE;
    CAICreature* a = Creature();
    p->m_currAction = CAIAction(14, Naming(a), 0, 0, 0);
    // The object comes back with a share on it, which the caller has to return through
    // ReleaseTargetShare. Resolving also makes it the current target, and so the marker appears
    // without a call to SetTarget.
    CGameObject* pFound = p->GetActionTargetShare();
    EXPECT_EQ(pFound, a);
    p->ReleaseTargetShare(pFound);
    EXPECT_EQ(p->GetTargetId(), a->GetId());
    EXPECT_EQ(a->m_marker.m_nHolds, 1);
    // Null is accepted and answers 0, so a caller may release whatever the resolution returned
    // without testing it first.
    EXPECT_EQ(p->ReleaseTargetShare(nullptr), 0);

    // The immunity names the allegiance 2, the value the acting creature was made with, and so it
    // matches this creature.
    a->m_derivedStats.m_cImmunitiesAIType.AddTail(new CAIObjectType(2));
    // No object is returned here and so no share is held; there is nothing to release after this
    // call.
    EXPECT_EQ(p->GetActionTargetShare(), nullptr) << "protected against creatures of the party";
    EXPECT_EQ(p->GetTargetId(), a->GetId()) << "the target is still the one it names";

    p->m_currAction = CAIAction(ACTION_DIALOG, POINT{0, 0}, 0, 0);
    p->EndDialogAction();
    EXPECT_TRUE(p->IsIdle());
    EXPECT_EQ(Queued(20).size(), 1u) << "the walk to the partner stops";
    // Ending a dialog must touch nothing but a dialog action. A move that has taken its place in
    // the meantime goes on.
    p->m_currAction = CAIAction(ACTION_MOVE_TO_POINT, POINT{0, 0}, 0, 0);
    p->EndDialogAction();
    EXPECT_EQ(p->m_currAction.m_nId, ACTION_MOVE_TO_POINT);
}

// This part works on sprites made from sample files and on real items, and so it uses the plain
// creature fixture instead of the one with the recording AI creature.
class CreatureWeaponChangeTest : public CreatureTest {};

TEST_F(CreatureWeaponChangeTest, AWeaponThatWillNotLeaveTheHandSaysSoAndIsKnown) {
    nlohmann::json cStuck = Source("items", "QSWORD");
    // The flag 0x10 is the single difference from QSWORD, so the refusal in the third case comes
    // from it.
    cStuck["flags"] = 0x10;
    AddWritten(CItemWriter::ItemFromJson, "QSTUCK.ITM", cStuck);
    struct SCase {
        const char* szItem;
        BYTE bChanges;
    };
    const SCase aCases[] = {{nullptr, TRUE}, {"QSWORD", TRUE}, {"QSTUCK", FALSE}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szItem != nullptr ? c.szItem : "empty hand");
        CGameSprite* p = Make(SampleFile("WOLF"));
        ASSERT_NE(p, nullptr);
        const BYTE nSlot = CGameSpriteEquipment::SLOT_WEAPON;
        // The slot has to be empty in the sample file: the empty-hand case relies on it, and the
        // others would overwrite an item already there.
        ASSERT_EQ(p->m_equipment.m_items[nSlot], nullptr);
        p->m_equipment.m_selectedWeapon = nSlot;
        if (c.szItem != nullptr) p->m_equipment.m_items[nSlot] = new CItem(CResRef(c.szItem));
        EXPECT_EQ(p->CanChangeWeapon(), c.bChanges);
        if (c.szItem != nullptr) {
            // Bit 0 of the item's flags is the identified mark. It is set by the refusal alone, so
            // the sword that can be put away stays as unknown as it was.
            EXPECT_EQ((p->m_equipment.m_items[nSlot]->m_flags & 1) != 0, c.bChanges == FALSE) << "identified";
        }
    }
}

TEST_F(CreatureDispatchTest, AHostileActiveCreatureOrABusyOneKeepsTheGameFromBeingSaved) {
    struct SCase {
        const char* szWhat;
        BYTE nEA;
        SHORT nStayActive;
        BOOL bDead;
        BOOL bScriptsOff;
        SHORT nAction;
        BOOL bSaves;
        LONG nStrRef;
    };
    // Two different reasons are told apart: 16501 for a living hostile that is kept active, and
    // 16502 for a creature that is busy. A hostile in the middle of a dialog meets both, and the
    // hostile reason wins, so that check has to come first.
    const SCase aCases[] = {
        {"a living hostile kept active", 255, 10, FALSE, FALSE, 0, FALSE, 16501},
        {"a dead hostile", 255, 10, TRUE, FALSE, 0, TRUE, -1},
        {"a hostile no longer kept active", 255, 0, FALSE, FALSE, 0, TRUE, -1},
        {"scripts off", 128, 0, FALSE, TRUE, 0, FALSE, 16502},
        {"talking", 128, 0, FALSE, FALSE, ACTION_DIALOG, FALSE, 16502},
        {"a hostile talking", 255, 10, FALSE, FALSE, ACTION_DIALOG, FALSE, 16501},
        {"an idle neutral", 128, 0, FALSE, FALSE, 0, TRUE, -1},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CAICreature* p = Creature(c.nEA);
        p->m_nStayActiveTicks = c.nStayActive;
        if (c.bDead) p->m_derivedStats.m_generalState |= 0x800;
        p->m_bScriptsOff = c.bScriptsOff;
        p->m_currAction.m_nId = c.nAction;
        // The reference starts at 0, which is none of the expected values. The -1 of a creature
        // that allows saving must therefore be written by the call.
        LONG nStrRef = 0;
        EXPECT_EQ(p->CanSaveGame(nStrRef) != FALSE, c.bSaves != FALSE);
        EXPECT_EQ(nStrRef, c.nStrRef);
    }
    CAICreature* p = Creature();
    CGameEffect cDeath;
    cDeath.m_effectId = 13;
    EXPECT_TRUE(p->IsEffectAllowed(&cDeath));
    // The least number of hit points is read from the last derived statistics. With 1 there, the
    // effect 13 that was allowed a moment ago is refused.
    p->m_lastDerivedStats.m_nMinHitPoints = 1;
    EXPECT_FALSE(p->IsEffectAllowed(&cDeath));
}

// The cases the dispatch carries out itself: the morale effects it hands to
// a creature (none to anything else), the speed effect it gives itself, the
// specifier it takes on, and the switches and ranges it sets.
TEST_F(CreatureDispatchTest, TheInlineCasesSetTheirFieldOrPostTheirEffect) {
    constexpr DWORD OPCODE_MORALE = 23;
    constexpr DWORD OPCODE_SET_SPEED = 53;
    CAICreature* p = Creature();
    CAICreature* pTarget = Creature();
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    struct SEffect {
        SHORT nId;
        CGameObject* pAt;
        LONG nParam;
        LONG nTargetId;
        DWORD nOpcode;
        LONG nAmount;
        LONG nSecond;
    };
    // The three morale actions share an opcode and differ in their numbers: 102 sets the second
    // value to 1, 103 leaves it 0, and 104 turns the amount 2 into -2. The expected target -1
    // marks the case in which no effect may be posted.
    const SEffect aEffects[] = {
        {102, pTarget, 2, pTarget->GetId(), OPCODE_MORALE, 2, 1},
        {103, pTarget, 2, pTarget->GetId(), OPCODE_MORALE, 2, 0},
        {104, pTarget, 2, pTarget->GetId(), OPCODE_MORALE, -2, 0},
        {104, pDoor, 2, -1, 0, 0, 0},
        {146, nullptr, 30, p->GetId(), OPCODE_SET_SPEED, 30, 0},
    };
    for (const SEffect& c : aEffects) {
        DropMessages();
        // Action 146 names nobody, so it gets an empty specifier, and its effect has to go to the
        // acting creature itself.
        const CAIObjectType cAt = c.pAt != nullptr ? Naming(c.pAt) : CAIObjectType();
        p->m_currAction = CAIAction(c.nId, cAt, c.nParam, 0, 0);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE) << c.nId;
        const std::vector<CMessage*> a = Queued(1);
        if (c.nTargetId == -1) {
            EXPECT_TRUE(a.empty()) << c.nId << ": no creature, no effect";
            continue;
        }
        ASSERT_EQ(a.size(), 1u) << c.nId;
        const CMessageAddEffect* pMessage = static_cast<CMessageAddEffect*>(a[0]);
        EXPECT_EQ(pMessage->m_targetId, c.nTargetId) << c.nId;
        ASSERT_NE(pMessage->m_pEffect, nullptr);
        EXPECT_EQ(pMessage->m_pEffect->m_effectId, c.nOpcode) << c.nId;
        EXPECT_EQ(pMessage->m_pEffect->m_effectAmount, c.nAmount) << c.nId;
        EXPECT_EQ(pMessage->m_pEffect->m_dwFlags, c.nSecond) << c.nId;
        EXPECT_EQ(pMessage->m_pEffect->m_durationType, 1u) << c.nId;
        // The effect a creature gives itself by 146 carries -1 as its source, while the morale
        // effects name the creature that caused them.
        EXPECT_EQ(pMessage->m_pEffect->m_sourceId, c.nId == 146 ? -1 : p->GetId()) << c.nId;
    }
    DropMessages();

    // 152: the specifier, its live copy and its start copy.
    p->m_currAction = CAIAction(152, CAIObjectType(200, 4, 2, 3, 0, 1, 0, p->GetId()), 0, 0, 0);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    // All three records are checked because they are separate copies. If one were missed, a later
    // reset from it would bring the old allegiance or class back.
    const CAIObjectType* apTypes[] = {p->GetAIType(), &p->m_liveType, &p->m_startType};
    for (const CAIObjectType* pType : apTypes) {
        EXPECT_EQ(pType->m_nEA, 200);
        EXPECT_EQ(pType->m_nClass, 3);
    }

    // 86 with 0 switches the scripts off, any other value on again.
    p->m_currAction = CAIAction(86, POINT{0, 0}, 0, 0);
    p->ExecuteAction();
    EXPECT_NE(p->GetBaseFlags() & 0x80000000, 0u);
    // The scripts are switched on again from the state just set, so this also shows that the top
    // bit of the base flags is cleared and not flipped by chance of its start.
    p->m_currAction = CAIAction(86, POINT{0, 0}, 1, 0);
    p->ExecuteAction();
    EXPECT_EQ(p->GetBaseFlags() & 0x80000000, 0u);

    // 179 keeps the low byte; 256 the dialog range; 269 the range's centre,
    // the creature's own place for (0, 0).
    p->m_currAction = CAIAction(179, POINT{0, 0}, 0x1FE, 0);
    p->ExecuteAction();
    // 0x1FE is 510. Kept in one byte it becomes 0xFE, or 254, so the stored value is neither the
    // full number nor a plain 1.
    EXPECT_EQ(p->m_bTalkWaitAllowed, 0xFE);
    p->m_currAction = CAIAction(256, POINT{0, 0}, 240, 0);
    p->ExecuteAction();
    EXPECT_EQ(p->m_nDialogRange, 240);
    // The position differs from both points the actions name, so a centre of (50, 60) can come
    // from nowhere else.
    p->m_pos = {50, 60};
    p->m_currAction = CAIAction(269, POINT{300, 400}, 0, 0);
    p->ExecuteAction();
    EXPECT_EQ(p->m_posRangeCentre.x, 300);
    EXPECT_EQ(p->m_posRangeCentre.y, 400);
    p->m_currAction = CAIAction(269, POINT{0, 0}, 0, 0);
    p->ExecuteAction();
    EXPECT_EQ(p->m_posRangeCentre.x, 50);
    EXPECT_EQ(p->m_posRangeCentre.y, 60);
}

// The attack orders are timed by the application's first probe: the time
// since its last mark counts as idle when the dispatch starts, the dispatch
// itself as busy; other actions leave it alone.
TEST_F(CreatureDispatchTest, TheAttackDispatchIsTimedByTheFirstProbe) {
    // The probe belongs to the application and not to the creature. It is taken by reference,
    // cleared before use and cleared again at the end, so that no figures from this test remain in
    // it.
    CTimingProbe& cProbe = m_pApp->m_timingProbes[CTimingProbe::PROBE_ATTACK_DISPATCH];
    cProbe = CTimingProbe();
    CAICreature* p = Creature();
    p->m_currAction = CAIAction();
    p->ExecuteAction();
    EXPECT_FALSE(cProbe.m_bMarked) << "the empty action";
    for (SHORT nId : {ACTION_ATTACK, SHORT(98), SHORT(105)}) {
        // The last mark was 50 milliseconds ago.
        const DWORD nBefore = GetTickCount();
        // Moving the last mark 50 milliseconds back gives the dispatch a known stretch of idle
        // time without the test having to wait.
        cProbe.m_nLastChange = nBefore - 50;
        cProbe.m_bMarked = TRUE;
        // Both totals keep growing over the three actions, so each round measures against the
        // values it found.
        const unsigned long long nIdle = cProbe.m_nIdle;
        const unsigned long long nBusy = cProbe.m_nBusy;
        p->m_currAction = CAIAction(nId, CAIObjectType(), 0, 0, 0);
        p->ExecuteAction();
        const DWORD nAfter = GetTickCount();
        EXPECT_GE(cProbe.m_nIdle - nIdle, 50u) << nId;
        // Idle and busy time together cannot exceed the 50 milliseconds plus what really passed
        // between the two clock readings. Time counted in both totals would break this bound.
        EXPECT_LE(cProbe.m_nIdle - nIdle + cProbe.m_nBusy - nBusy, 50u + (nAfter - nBefore)) << nId;
        // The subtraction is unsigned. A mark still lying before nBefore would wrap to a huge
        // number and fail, so this one comparison checks both ends of the interval.
        EXPECT_LE(cProbe.m_nLastChange - nBefore, nAfter - nBefore) << nId;
    }
    // Three rounds with at least 50 milliseconds each make 150.
    EXPECT_GE(cProbe.m_nIdle, 150u);
    EXPECT_LT(cProbe.GetBusyPercent(), 50);
    cProbe = CTimingProbe();
}

TEST_F(CreatureDispatchTest, TheWeaponAndItemActionsReachTheirBodies) {
    CAICreature* p = Creature();
    for (SHORT nId : {149, 174}) {
        p->m_currAction = CAIAction();
        p->m_currAction.m_nId = nId;
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE) << nId;
    }
    // The recorded order follows the loop: 149 takes the melee weapon and 174 the ranged one.
    EXPECT_EQ(p->m_aWeapons, std::vector<std::string>({"melee", "ranged"}));

    // 223: every slot that holds an item is emptied by its controller, the
    // fist kept.
    DropMessages();
    // The slots are spread from the first to high numbers, with gaps between them, so that the
    // pass has to skip empty slots and still reach the last one.
    const SHORT aSlots[] = {CGameSpriteEquipment::SLOT_FIST, 0, 18, 35, 38};
    for (SHORT nSlot : aSlots) p->m_equipment.m_items[nSlot] = new CItem(CResRef("QSWORD"));
    p->m_currAction = CAIAction();
    p->m_currAction.m_nId = 223;
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    std::vector<SHORT> aDestroyed;
    // The action posts one message per item to the creature itself and leaves the removal to the
    // handling of that message. The messages come in rising slot order, without the fist.
    for (CMessage* pMessage : Queued(34)) {
        EXPECT_EQ(pMessage->m_targetId, p->GetId());
        aDestroyed.push_back(static_cast<CMessageDestroySlotItem*>(pMessage)->m_nSlot);
    }
    EXPECT_EQ(aDestroyed, std::vector<SHORT>({0, 18, 35, 38}));
    DropMessages();
}

// Both ends are included. nLast has to stay below 32767, since a SHORT counter could never pass
// that value and the loop would not end.
std::vector<SHORT> IdRange(SHORT nFirst, SHORT nLast) {
    std::vector<SHORT> a;
    for (SHORT n = nFirst; n <= nLast; n++) a.push_back(n);
    return a;
}

// Every id from 0 to 277 has its case: the creature's own for the
// creature's ids, the scripted base's inline, message, creature and body
// cases for the others. An id that no layer takes ends as "not implemented",
// a line each id writes once in the process (the test runner gives each
// test a process of its own).
TEST_F(CreatureDispatchTest, EveryActionIdReachesACaseThatCarriesItOut) {
    // An id that gains a case of its own in the creature's dispatch moves here from the shared
    // list. The checks below fail if it is then in both lists or in neither.
    const std::vector<SHORT> aCreature = {
        0,   1,   36,  127, 3,   98,  105, 5,   6,   12,  8,   9,   10,  11,  13,  14,  15,  17,  18,  19,  20,  21,
        22,  180, 208, 263, 23,  90,  207, 261, 24,  25,  27,  28,  29,  184, 31,  191, 33,  34,  38,  39,  40,  47,
        48,  69,  86,  84,  206, 85,  130, 87,  88,  89,  91,  92,  93,  94,  95,  192, 96,  97,  99,  100, 101, 102,
        103, 104, 107, 108, 176, 110, 111, 112, 119, 124, 128, 129, 134, 135, 146, 152, 166, 175, 179, 182, 137, 198,
        138, 139, 142, 145, 147, 148, 149, 150, 168, 174, 194, 219, 200, 215, 221, 222, 223, 224, 225, 229, 231, 232,
        233, 236, 237, 262, 239, 240, 242, 249, 250, 251, 255, 256, 269, 277, 257, 276};
    std::vector<SHORT> aShared = {2, 4, 7, 16, 26, 30, 32, 35, 37, 106, 109, 125, 126, 136, 140, 141, 143, 144, 151,
                                  167, 177, 178, 181, 183, 193, 199, 220, 230, 234, 235, 238, 241};
    // Each pair is a first and a last id, both included, so {41, 46} stands for six ids.
    const std::pair<SHORT, SHORT> aRuns[] = {{41, 46},   {49, 68},   {70, 83},   {113, 118}, {120, 123},
                                             {131, 133}, {153, 165}, {169, 173}, {185, 190}, {195, 197},
                                             {201, 205}, {209, 214}, {216, 218}, {226, 228}, {243, 248},
                                             {252, 254}, {258, 260}, {264, 268}, {270, 275}};
    for (const auto& r : aRuns) {
        const std::vector<SHORT> a = IdRange(r.first, r.second);
        aShared.insert(aShared.end(), a.begin(), a.end());
    }
    // The two lists share no id and leave none out.
    std::set<SHORT> aAll(aCreature.begin(), aCreature.end());
    aAll.insert(aShared.begin(), aShared.end());
    const std::vector<SHORT> aEvery = IdRange(0, 277);
    // Equal sets mean that together the lists cover 0 to 277 without a gap and without an id
    // outside.
    ASSERT_EQ(aAll, std::set<SHORT>(aEvery.begin(), aEvery.end()));
    // A set drops duplicates. If an id stood in both lists, or twice in one, the sum of the sizes
    // would be larger than the set.
    ASSERT_EQ(aAll.size(), aCreature.size() + aShared.size());

    // As the game's pass does, each creature is held while its action runs.
    // Action 190 saves the whole game, which waits for a frame no test
    // draws: it is the one left out.
    PlatformSetLogFile(PathOf("dispatch.log").c_str());
    for (SHORT nId : aEvery) {
        if (nId == 190) continue;
        // Each id gets a creature of its own, because an action may change or disable the one that
        // carries it out and so spoil the next case.
        CAICreature* p = Creature();
        CGameObject* pHeld = nullptr;
        // The hold is taken and given back under the same thread number, around the action alone.
        // The assertion stops the test if it is not granted, since the action would otherwise run
        // on a creature that is not held.
        ASSERT_EQ(Game().m_cObjectArray.GetDeny(p->GetId(), CGameObjectArray::THREAD_ASYNCH, &pHeld, INFINITE),
                  CGameObjectArray::SUCCESS);
        p->m_currAction = CAIAction();
        p->m_currAction.m_nId = nId;
        p->ExecuteAction();
        Game().m_cObjectArray.ReleaseDeny(p->GetId(), CGameObjectArray::THREAD_ASYNCH, INFINITE);
        // Messages are thrown away unhandled, so an action's effects on the rest of the game do
        // not reach the next id.
        DropMessages();
    }
    PlatformSetLogFile(nullptr);
    // The ids the scripted base has no case for either answer so, and no
    // other id does.
    std::set<SHORT> aExpected = {2, 4, 32, 35, 37};
    // Together with the five single ids these runs make 23 expected entries. The second run ends
    // at 81, while the shared list goes on to 83: 82 and 83 do have a case.
    for (SHORT n : IdRange(41, 46)) aExpected.insert(n);
    for (SHORT n : IdRange(70, 81)) aExpected.insert(n);
    const std::string sLog = ReadFile("dispatch.log");
    std::set<SHORT> aUnhandled;
    const std::string sKey = "Action number: ";
    // The search goes on one character after each hit until the key is no longer found. atoi reads
    // the digits behind the key and stops at the first other character.
    for (size_t n = sLog.find(sKey); n != std::string::npos; n = sLog.find(sKey, n + 1)) {
        aUnhandled.insert(static_cast<SHORT>(std::atoi(sLog.c_str() + n + sKey.size())));
    }
    // Comparing whole sets catches both kinds of change: an id that lost its case, and one of the
    // expected ids that has gained one.
    EXPECT_EQ(aUnhandled, aExpected) << sLog;
}

}  // namespace
