// The periodic watches of a creature in a small room with a door and a box:
// the update each creature takes its turn at, the enemy in sight, a party
// member noticing a hidden door by its difficulty and the roll, traps found
// in the find-traps state, a hide that holds or ends, and what a turn of
// undead does by the two levels.
#include <memory>
#include <vector>

#include <fstream>

#include "DoorTestSupport.h"
#include "SpellWriter.h"
#include "areas/AreasTestSupport.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"

namespace {

// Positions in the derived statistics, passed to SetStat by the tests below.
constexpr SHORT STAT_LUCK = 32;
constexpr SHORT STAT_TRAPS = 28;
constexpr SHORT STAT_STEALTH = 27;
// Luck beyond the roll's range fixes it: the lowest or the highest.
constexpr LONG LUCK_ROLL_LOWEST = 100;
// The signs run opposite to the names: luck of 100 pulls the roll down to its lowest value, luck
// of -100 pushes it up to its highest. That makes the outcome of a watch depend only on the skill,
// class or difficulty a test sets.
constexpr LONG LUCK_ROLL_HIGHEST = -100;

// A test that takes a creature out of the area with Leave pops it from m_apCreatures as well. The
// pop removes the last entry, so it works only for the creature entered most recently.
class GameSpriteWatchesTest : public DoorAndBoxTest {
protected:
    // The call goes straight to AreaTest::SetUp and the room is then built under this fixture's
    // own name, so a SetUp of DoorAndBoxTest itself is passed over.
    void SetUp() override {
        AreaTest::SetUp();
        MakeRoom("UWATCH");
    }
    // A creature of the players' side beside the door and the box.
    CFakeCreature* Watcher(BYTE nEA = 2, const POINT& pt = {70, 80}) {
        // The type is copied whole and put back with only the side changed, so race, class and the
        // rest stay as the fake creature has them. The tests pass 255 as the side of an enemy.
        // Each creature is entered in the list, which Leave and pop_back undo together.
        CFakeCreature* p = new CFakeCreature(Objects());
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = nEA;
        p->SetAITypeAll(cType, TRUE, TRUE);
        p->Enter(m_pArea, pt, FALSE);
        m_apCreatures.push_back(p);
        return p;
    }
    // Luck is set before the creature joins the party, at the default point beside the door and
    // the box. A caller done with a member must remove it from the party as well as from the area,
    // or the party keeps the id of a creature that is gone.
    CFakeCreature* Member(LONG nLuck) {
        CFakeCreature* p = Watcher();
        p->m_derivedStats.SetStat(STAT_LUCK, nLuck);
        Game()->AddCharacterToParty(p->m_id, -1);
        return p;
    }
    // Runs the creature's next watch update.
    void Watch(CGameSprite* p) {
        // Creatures enter and leave between watches, so the area's lists are brought up to date
        // before the creature looks around.
        m_pArea->UpdateSortedLists();
        // The watch falls where the update count and the id agree modulo 100. For id 1234 this
        // gives 34 + 100 = 134, and 134 % 100 is 34 again. The count is set rather than raised, so
        // a second call of Watch is a watch update too.
        p->m_nTicks = static_cast<DWORD>(p->GetId()) % 100 + 100;
        p->UpdateModalState();
    }
    // Puts the same value in every cell of the map, so whether an enemy is seen does not hang on
    // what the area has worked out about sight from where the creatures stand.
    void SeeEverything() {
        CVisibilityMap& c = m_pArea->m_cVisibility;
        for (LONG i = 0; i < c.GetWidth() * c.GetHeight(); i++) c.m_pMap[i].store(0x81);
    }
    // Reads the queue without taking anything out of it. The pointers returned still belong to the
    // queue, so a test must be done with them before it calls DropMessages.
    template <class T>
    std::vector<T*> MessagesTo(LONG nId) {
        std::vector<T*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            // The list holds untyped pointers, so each one has to become a CMessage before
            // dynamic_cast can sort it by class. GetNext also moves pos on, which is why the loop
            // has no step of its own.
            auto* p = dynamic_cast<T*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (p != nullptr && p->m_targetId == nId) a.push_back(p);
        }
        return a;
    }

};

TEST_F(GameSpriteWatchesTest, ACreatureWatchesOnlyAtItsOwnHundredthUpdate) {
    CFakeCreature* p = Watcher();
    const DWORD nOwn = static_cast<DWORD>(p->GetId()) % 100;
    std::vector<DWORD> aWatched;
    // Three hundred updates cover three full rounds, so a watch that came too often or only once
    // would show in the list.
    for (DWORD t = 0; t < 300; t++) {
        p->m_nTicks = t;
        // The hide timer serves as the sign that a watch ran: it changes at the watch even for a
        // creature in no modal state. With id 1234 it changes at updates 34, 134 and 234 and at no
        // other.
        const SHORT nBefore = p->m_nHideTimer;
        p->UpdateModalState();
        if (p->m_nHideTimer != nBefore) aWatched.push_back(t);
    }
    EXPECT_EQ(aWatched, std::vector<DWORD>({nOwn, nOwn + 100, nOwn + 200}));
}

TEST_F(GameSpriteWatchesTest, AnEnemyInSightIsSeenAtTheWatchAndABerserkCreatureAlwaysSeesOne) {
    CFakeCreature* p = Watcher();
    m_pArea->UpdateSortedLists();
    p->m_nTicks = static_cast<DWORD>(p->GetId()) % 100;
    p->UpdateEnemyInSight();
    EXPECT_FALSE(p->m_bEnemyInSight) << "nobody near";
    CFakeCreature* pWolf = Watcher(255, {150, 100});
    m_pArea->UpdateSortedLists();
    SeeEverything();
    // One update past its own turn. The wolf is already in plain view, so only the timing keeps
    // the flag down.
    p->m_nTicks += 1;
    p->UpdateEnemyInSight();
    EXPECT_FALSE(p->m_bEnemyInSight) << "not a watch update: the flag stays";
    // With the 1 added above this makes 100, the creature's next turn: for id 1234 the counts are
    // 34, 35 and 134.
    p->m_nTicks += 99;
    p->UpdateEnemyInSight();
    EXPECT_TRUE(p->m_bEnemyInSight) << "the enemy is seen at the next watch";
    // The wolf goes before the berserk creature comes, so that no enemy can account for what that
    // creature sees. It was entered last, so pop_back removes the right entry.
    pWolf->Leave();
    m_apCreatures.pop_back();

    CFakeCreature* pBerserk = Watcher(2, {60, 150});
    // This bit is what makes the creature berserk for the check below.
    pBerserk->m_derivedStats.m_anExtraFlagWords[0] |= 0x2000;
    // One past its own turn on purpose: at a watch update the flag could have come from the
    // ordinary search.
    pBerserk->m_nTicks = static_cast<DWORD>(pBerserk->GetId()) % 100 + 1;
    pBerserk->UpdateEnemyInSight();
    EXPECT_TRUE(pBerserk->m_bEnemyInSight) << "at any update, with no enemy near";
}

// An invisible enemy is in sight only of a creature that sees the
// invisible, and of any while it is in one of the three talking actions.
TEST_F(GameSpriteWatchesTest, AnInvisibleEnemyIsSeenWhileTalkingOrWithTheSightForIt) {
    CFakeCreature* p = Watcher();
    CFakeCreature* pWolf = Watcher(255, {150, 100});
    // The bit that makes a creature invisible; the singer further down is hidden by the same one.
    pWolf->m_derivedStats.m_generalState |= 0x10;
    m_pArea->UpdateSortedLists();
    SeeEverything();
    struct SCase {
        const char* szWhat;
        SHORT nAction;
        BYTE bSeeInvisible;
        BOOL bSees;
    };
    // One creature goes through all the rows and its flag carries over from row to row. "Another
    // action" follows a row that ends TRUE, so it also shows that a watch lowers the flag again
    // when the enemy can no longer be seen.
    const SCase aCases[] = {
        {"no action", 0, 0, FALSE},       {"talking (8)", 8, 0, TRUE},     {"talking now (137)", 137, 0, TRUE},
        {"own talk (198)", 198, 0, TRUE}, {"another action", 3, 0, FALSE}, {"the sight for it", 0, 1, TRUE},
    };
    DWORD nTicks = static_cast<DWORD>(p->GetId()) % 100;
    for (const SCase& c : aCases) {
        p->m_currAction.m_nId = c.nAction;
        p->m_derivedStats.m_bSeeInvisible = c.bSeeInvisible;
        p->m_nTicks = nTicks;
        // Each row needs a watch of its own, so the count moves on by a full round: 34, 134, 234
        // and so on for id 1234.
        nTicks += 100;
        p->UpdateEnemyInSight();
        EXPECT_EQ(p->m_bEnemyInSight, c.bSees) << c.szWhat;
    }
    p->m_currAction.m_nId = 0;
    pWolf->Leave();
    m_apCreatures.pop_back();
}

TEST_F(GameSpriteWatchesTest, AHiddenDoorIsFoundByTheRollAgainstItsDifficultyAndZeroCountsAs100) {
    // The same sum decides the other rows. Difficulty 10 with roll 99 gives 99 - (101 - 10) = 8,
    // below a thief's 15, so the door is found. With no chance at all, roll 0 at difficulty 100
    // gives 0 - 1 = -1, which is still below 0.
    const struct {
        const char* szWhat;
        LONG nDifficulty;
        LONG nLuck;  // fixes the roll at 0 or 99
        BYTE nClass;
        BOOL bFound;
    } aCases[] = {
        // A thief's chance is 15: 99 - (101 - 100) = 98 is not below it; were
        // 0 taken as it stands, 99 - 101 would be.
        {"difficulty 0 as 100, roll 99", 0, LUCK_ROLL_HIGHEST, 4, FALSE},
        {"difficulty 0 as 100, roll 0", 0, LUCK_ROLL_LOWEST, 4, TRUE},
        {"difficulty 100, roll 99", 100, LUCK_ROLL_HIGHEST, 4, FALSE},
        {"difficulty 10, roll 99", 10, LUCK_ROLL_HIGHEST, 4, TRUE},
        {"no chance, roll 0, difficulty 100", 100, LUCK_ROLL_LOWEST, 0, TRUE},
    };
    for (const auto& c : aCases) {
        // The assignment replaces all the flags, so a door found in the row before is hidden
        // again.
        m_pDoor->m_dwFlags = CGameDoor::FLAG_SECRET;
        m_pDoor->m_secretDetectionDifficulty = c.nDifficulty;
        m_pDoor->SetHighlightTime(0);
        CFakeCreature* p = Member(c.nLuck);
        // The class is set after joining the party and before the watch, since the chance to
        // notice the door depends on it.
        p->m_typeAI.m_nClass = c.nClass;
        Watch(p);
        EXPECT_EQ((m_pDoor->m_dwFlags & CGameDoor::FLAG_SECRET_FOUND) != 0, c.bFound) << c.szWhat;
        EXPECT_EQ(MessagesTo<CMessageDoorStatus>(m_pDoor->GetId()).size(), c.bFound ? 1u : 0u) << c.szWhat;
        EXPECT_EQ(m_pDoor->m_highlightTime, c.bFound ? 400 : 0) << c.szWhat;
        // Without this the message from the first watch would still be queued and the check that
        // no second one follows would fail.
        DropMessages();
        // A door found already is shown again, and told of no more.
        if (c.bFound) {
            m_pDoor->SetHighlightTime(0);
            Watch(p);
            EXPECT_EQ(m_pDoor->m_highlightTime, 400) << c.szWhat;
            EXPECT_TRUE(MessagesTo<CMessageDoorStatus>(m_pDoor->GetId()).empty()) << c.szWhat;
        }
        // Leaving the party comes before leaving the area, so the party is not left holding the id
        // of a creature no longer there.
        Game()->RemoveCharacterFromParty(p->m_id, nullptr);
        p->Leave();
        m_apCreatures.pop_back();
    }
    // Only party members look.
    m_pDoor->m_dwFlags = CGameDoor::FLAG_SECRET;
    // The door still has the difficulty of 100 from the last row, and there a roll of 0 found it
    // even with no chance. The stranger gets the same roll, so being outside the party is what
    // stops it.
    CFakeCreature* pStranger = Watcher();
    pStranger->m_derivedStats.SetStat(STAT_LUCK, LUCK_ROLL_LOWEST);
    Watch(pStranger);
    EXPECT_EQ(m_pDoor->m_dwFlags & CGameDoor::FLAG_SECRET_FOUND, 0u);
}

TEST_F(GameSpriteWatchesTest, TheFindTrapsStateFindsTrapsItsSkillReachesButNeverOneOf100) {
    // Finding a trap is a plain comparison of skill with difficulty, so no luck is set here.
    // Difficulty 100 stands apart: a skill of 250 would reach it, yet the trap stays hidden.
    const struct {
        const char* szWhat;
        WORD nDifficulty;
        LONG nSkill;
        DWORD nDoorFlags;
        BOOL bFound;
    } aCases[] = {
        {"skill equal", 50, 50, CGameDoor::FLAG_TRAP_DETECTABLE, TRUE},
        {"skill below", 51, 50, CGameDoor::FLAG_TRAP_DETECTABLE, FALSE},
        {"difficulty 100", 100, 250, CGameDoor::FLAG_TRAP_DETECTABLE, FALSE},
        {"not detectable", 10, 50, 0, FALSE},
    };
    for (const auto& c : aCases) {
        // Door and box are shared by all the rows, so their flags, found marks and highlight are
        // put back before each one.
        m_pDoor->m_dwFlags = c.nDoorFlags;
        m_pDoor->m_trapped = 1;
        m_pDoor->m_trapDetected = 0;
        m_pDoor->m_trapDetectionDifficulty = c.nDifficulty;
        m_pDoor->SetHighlightTime(0);
        m_pBox->m_trapped = 1;
        m_pBox->m_trapDetected = 0;
        m_pBox->m_trapDetectionDifficulty = c.nDifficulty;
        CFakeCreature* p = Watcher();
        p->m_derivedStats.SetStat(STAT_TRAPS, c.nSkill);
        // Modal state 2 is find traps; the watch looks for traps in this state.
        p->m_nModalState = 2;
        Watch(p);
        EXPECT_EQ(m_pDoor->m_trapDetected != 0, c.bFound) << c.szWhat;
        EXPECT_EQ(m_pDoor->m_highlightTime, c.bFound ? 400 : 0) << c.szWhat;
        const auto aTriggers = MessagesTo<CMessageAddTrigger>(m_pDoor->GetId());
        // An assertion and not an expectation, because the next lines read the first entry of the
        // list.
        ASSERT_EQ(aTriggers.size(), c.bFound ? 1u : 0u) << c.szWhat;
        if (c.bFound) {
            EXPECT_EQ(aTriggers[0]->m_trigger.m_nId, 84) << c.szWhat;
        }
        EXPECT_EQ(MessagesTo<CMessageDoorStatus>(m_pDoor->GetId()).size(), c.bFound ? 1u : 0u) << c.szWhat;
        // A box needs no detectable flag.
        const BOOL bBoxFound = c.nDifficulty <= c.nSkill && c.nDifficulty != 100;
        EXPECT_EQ(m_pBox->m_trapDetected != 0, bBoxFound) << c.szWhat;
        EXPECT_EQ(MessagesTo<CMessageContainerStatus>(m_pBox->GetId()).size(), bBoxFound ? 1u : 0u) << c.szWhat;
        DropMessages();
        p->Leave();
        m_apCreatures.pop_back();
    }
}

TEST_F(GameSpriteWatchesTest, AHideEndsOnARollOf100WhateverTheSkillAndHoldsOnALowRoll) {
    CFakeCreature* p = Watcher();
    // A skill of 250 is above any roll up to 100, so the hide can end here only because a roll of
    // 100 fails by itself.
    p->m_derivedStats.SetStat(STAT_STEALTH, 250);
    p->m_derivedStats.SetStat(STAT_LUCK, LUCK_ROLL_HIGHEST);
    p->m_nModalState = 3;
    p->m_bHidden = TRUE;
    // The hide is kept up every third watch.
    p->m_nHideTimer = 2;
    // The timer goes from 2 to 3 in this watch, which makes it the third and brings on the roll.
    Watch(p);
    EXPECT_FALSE(p->m_bHidden);
    EXPECT_EQ(p->m_nModalState, 0);
    EXPECT_EQ(p->m_nActionBarRestore, 90);
    // A hide that fails queues no effect; the one that holds, below, queues exactly one.
    EXPECT_TRUE(MessagesTo<CMessageAddEffect>(p->GetId()).empty());
    DropMessages();

    CFakeCreature* pThief = Watcher(2, {60, 150});
    pThief->m_derivedStats.SetStat(STAT_STEALTH, 60);
    pThief->m_derivedStats.SetStat(STAT_LUCK, LUCK_ROLL_LOWEST);
    pThief->m_nModalState = 3;
    // From 0 the watch brings the timer to 1, so no roll is made and the creature stays in the
    // hide state without being hidden yet.
    pThief->m_nHideTimer = 0;
    Watch(pThief);
    EXPECT_EQ(pThief->m_nModalState, 3) << "not a third watch: nothing changes";
    EXPECT_FALSE(pThief->m_bHidden);
    pThief->m_nHideTimer = 2;
    Watch(pThief);
    EXPECT_TRUE(pThief->m_bHidden) << "a roll of 1 against stealth 60 holds";
    const auto aEffects = MessagesTo<CMessageAddEffect>(pThief->GetId());
    ASSERT_EQ(aEffects.size(), 1u);
    EXPECT_EQ(aEffects[0]->m_pEffect->m_effectId, 20u);
    EXPECT_EQ(aEffects[0]->m_pEffect->m_durationType, 4096u);
    // The duration is an end in game time, not a length: started at 1000 it would run to 1300.
    // Three hundred ticks are three watches, so the effect reaches to the next roll.
    EXPECT_EQ(aEffects[0]->m_pEffect->m_duration, Game()->m_worldTime.m_gameTime + 300);
}

// An enemy in sight keeps a creature from slipping into hiding, however
// well it rolls; one already hidden stays so.
TEST_F(GameSpriteWatchesTest, AnEnemyInSightStopsACreatureNotYetHiddenFromHiding) {
    // The wolf enters before either thief, so it stays in the list while the pop at the end of
    // each round removes the thief.
    CFakeCreature* pWolf = Watcher(255, {120, 80});
    SeeEverything();
    for (BOOL bHidden : {FALSE, TRUE}) {
        CFakeCreature* pThief = Watcher(2, {70, 80});
        // Skill and roll are both the best possible, which leaves the enemy in sight as the one
        // reason for the hide to fail.
        pThief->m_derivedStats.SetStat(STAT_STEALTH, 250);
        pThief->m_derivedStats.SetStat(STAT_LUCK, LUCK_ROLL_LOWEST);
        pThief->m_nModalState = 3;
        pThief->m_bHidden = bHidden;
        pThief->m_nHideTimer = 2;
        Watch(pThief);
        EXPECT_EQ(pThief->m_bHidden != 0, bHidden != 0) << (bHidden ? "hidden" : "not yet hidden");
        EXPECT_EQ(pThief->m_nModalState, bHidden ? 3 : 0) << (bHidden ? "hidden" : "not yet hidden");
        DropMessages();
        pThief->Leave();
        m_apCreatures.pop_back();
    }
    (void)pWolf;
}

TEST_F(GameSpriteWatchesTest, TheSongReachesEveryoneInHearingAndTheSingerButNotWhenSilenced) {
    // The sample song, which a singer without a chosen song sings.
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/spells/SPIN151.json");
    std::vector<uint8_t> aBytes;
    std::string sError;
    // The sample is kept as JSON and turned into spell bytes here; a failed conversion stops the
    // test with the writer's own message.
    ASSERT_TRUE(CSpellWriter::SpellFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
    WriteFile("maps/SPIN151.SPL", std::string(aBytes.begin(), aBytes.end()));
    // The file was written after the folder had been listed, so the folder is listed again for the
    // song to be found.
    Relist("maps");

    CFakeCreature* pBard = Watcher();
    CFakeCreature* pListener = Watcher(2, {150, 120});
    // Modal state 1 is singing.
    pBard->m_nModalState = 1;
    // A fixed game time gives the verse a known end: 5000 + 100 = 5100.
    Game()->m_worldTime.m_gameTime = 5000;
    Watch(pBard);
    for (CFakeCreature* p : {pBard, pListener}) {
        const char* szWho = p == pBard ? "the singer" : "the listener";
        EXPECT_TRUE(MessagesTo<CMessageAddEffect>(p->GetId()).empty()) << szWho << ": no effect travels alone";
        // One verse for each listener, its effects in the spell's order.
        const auto aVerses = MessagesTo<CMessageAddEffectBatch>(p->GetId());
        ASSERT_EQ(aVerses.size(), 1u) << szWho;
        std::vector<CMessageAddEffect*> aEffects;
        // The batch carries its effects in a list of its own, so they are not found by looking
        // through the message queue.
        for (POSITION pos = aVerses[0]->m_lMessages.GetHeadPosition(); pos != nullptr;) {
            aEffects.push_back(aVerses[0]->m_lMessages.GetNext(pos));
        }
        ASSERT_EQ(aEffects.size(), 2u) << szWho;
        EXPECT_EQ(aEffects[0]->m_pEffect->m_effectId, 22u);
        EXPECT_EQ(aEffects[1]->m_pEffect->m_effectId, 54u);
        EXPECT_EQ(aEffects[0]->m_pEffect->m_durationType, 4096u) << "a song's verse lasts 100 ticks";
        EXPECT_EQ(aEffects[0]->m_pEffect->m_duration, 5100u);
        EXPECT_EQ(aEffects[0]->m_pEffect->m_sourceId, pBard->GetId());
        for (CMessageAddEffect* pEffect : aEffects) EXPECT_EQ(pEffect->m_targetId, p->GetId()) << szWho;
        EXPECT_EQ(aVerses[0]->m_sourceId, pBard->GetId());
    }
    // An invisible singer shows itself as it sings.
    DropMessages();
    pBard->m_derivedStats.m_generalState |= 0x10;
    Watch(pBard);
    const auto aShown = MessagesTo<CMessageAddEffect>(pBard->GetId());
    // The verse travels in a batch, so the single effect sent by itself is the one that shows the
    // singer.
    ASSERT_EQ(aShown.size(), 1u);
    EXPECT_EQ(aShown[0]->m_pEffect->m_effectId, 136u);
    // The singer is made visible again first, so that in the last part silence alone is tested.
    pBard->m_derivedStats.m_generalState &= ~0x10u;
    DropMessages();
    pBard->m_derivedStats.m_generalState |= 0x1000;
    Watch(pBard);
    EXPECT_TRUE(MessagesTo<CMessageAddEffectBatch>(pListener->GetId()).empty()) << "a silenced singer sings nothing";
}

TEST_F(GameSpriteWatchesTest, ATurnByLevelsTurnsOverwhelmsOrDoesNothing) {
    const struct {
        LONG nTurn;
        LONG nUndead;
        LONG nRoll;
        BYTE nOutcome;
    } aCases[] = {
        {5, 3, 0, CGameSprite::TURN_TURNED},
        {5, 0, 0, CGameSprite::TURN_OVERWHELMED},
        {5, 4, 2, CGameSprite::TURN_NONE},
        {5, 5, 0, CGameSprite::TURN_TURNED},
        {10, 2, 3, CGameSprite::TURN_OVERWHELMED},
        {0, 0, 0, CGameSprite::TURN_TURNED},
    };
    for (const auto& c : aCases) {
        // All the rows fit the lead in levels less the roll. 5 - 3 - 0 = 2 turns, and so does a
        // lead of exactly 0; 5 - 0 - 0 and 10 - 2 - 3 both leave 5 and overwhelm; 5 - 4 - 2 = -1
        // does nothing. The function is static and needs no creature.
        EXPECT_EQ(CGameSprite::TurnOutcome(c.nTurn, c.nUndead, c.nRoll), c.nOutcome)
            << c.nTurn << " against " << c.nUndead << " with " << c.nRoll;
    }
}

}  // namespace
