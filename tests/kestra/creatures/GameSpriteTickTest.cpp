// Tests of the creature's tick: expiry, the schedule and the party's
// sight, the phase of the sight test, the bounce, fading, the pause, a
// dead party member leaving at the end of its twitching, and the session's
// look lines; the flash, the floating text and the screens at a fall, the
// enemy-sighted pause, and the stand for a talker.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "CreatureWalkTestSupport.h"
#include "KestraTalvik.h"
#include "QueuedMessages.h"
#include "areas/PathSearch.h"
#include "effects/GameEffect.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteState.h"
#include "creatures/ObjectMarker.h"
#include "screens/VntButtonArray.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_POINT = 23;

class GameSpriteTickTest : public CreatureAreaTest {
protected:
    static constexpr BYTE CLASS_THIEF = 4;
    // A thief, the party's only member and selected, with the world screen
    // active so that its bar is the one shown.
    CWalker* ThiefLeaderOnTheWorldScreen() {
        CWalker* p = Placed(Centre(10, 10));
        CAIObjectType cType(*p->GetAIType());
        cType.m_nClass = CLASS_THIEF;
        p->SetAITypeAll(cType, TRUE, TRUE);
        JoinParty(p);
        Game()->GetGroup()->Add(p->m_id);
        m_pApp->m_pActiveScreen = CScreenWorld::Get();
        return p;
    }
};

TEST_F(GameSpriteTickTest, ExpiryNeverComesForTheNeverValueAndWaitsWhileTheCreatureIsSeen) {
    struct SCase {
        DWORD nExpiry;
        SHORT nSeen;
        BOOL bStays;
    };
    Game()->m_worldTime.m_gameTime = 0xFFFFFF00;
    const SCase aCases[] = {{CGameSprite::EXPIRY_NEVER, 0, TRUE},
                            {0xFFFFFFF0, 0, TRUE},
                            {100, 0, FALSE},
                            {100, 20, TRUE}};
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(10, 10));
        p->m_expiryTime = c.nExpiry;
        p->m_nSightingCountdown = c.nSeen;
        Tick(p);
        EXPECT_EQ(p->m_pArea != nullptr, c.bStays) << std::hex << c.nExpiry;
        p->RemoveFromArea();
    }
}

TEST_F(GameSpriteTickTest, AScheduledCreatureStaysUntilUnseenForThirtyTwoTicksAndComesBackInItsHour) {
    CWalker* p = Placed(Centre(10, 10));
    p->m_schedule = 0;
    p->m_nSightingCountdown = 32;
    int nTicks = 0;
    while (p->m_bActiveBySchedule && nTicks < 100) {
        Tick(p);
        nTicks++;
    }
    EXPECT_EQ(nTicks, 33);
    EXPECT_FALSE(InMarkers(p->m_id));
    EXPECT_EQ(Cell({10, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_EQ(p->m_pArea, m_pArea) << "it stays in the area's lists";
    p->m_schedule = CGameSprite::SCHEDULE_ALWAYS;
    Tick(p);
    EXPECT_TRUE(p->m_bActiveBySchedule);
    EXPECT_TRUE(InMarkers(p->m_id));
    EXPECT_NE(Cell({10, 10}) & CSearchBitmap::CELL_OCCUPANTS, 0);
}

TEST_F(GameSpriteTickTest, TheSightTestFiresOneTickInEightAndAtOnceWhenThePartyCountChanges) {
    CWalker* pMember = Walker();
    JoinParty(pMember);
    pMember->AddToArea(m_pArea, Centre(5, 10), 0, CGameObject::LIST_FRONT);
    CWalker* p = Placed(Centre(12, 10));
    Tick(p);
    std::vector<DWORD> aChecked;
    for (int i = 0; i < 64; i++) {
        const DWORD nTime = Game()->m_worldTime.m_gameTime;
        Tick(p);
        // A sighting sets 32, and the same tick counts it down by one.
        if (p->m_nSightingCountdown == 31) aChecked.push_back(nTime);
    }
    ASSERT_EQ(aChecked.size(), 8u);
    for (DWORD n : aChecked) EXPECT_EQ(n & 7, static_cast<DWORD>(p->m_id) & 7);
    EXPECT_TRUE(p->m_bSeen);

    while ((Game()->m_worldTime.m_gameTime & 7) == (static_cast<DWORD>(p->m_id) & 7)) Tick(p);
    m_pArea->m_nCharacters = 5;
    Tick(p);
    EXPECT_EQ(p->m_nSightingCountdown, 31) << "a changed party count looks at once";
}

TEST_F(GameSpriteTickTest, ALandingCreatureBouncesAsOftenAsItsBouncesSayWithSpeedsOfItsCount) {
    CWalker* p = Placed(Centre(10, 10));
    p->m_posZ = -10;
    p->m_nFallVelocity = 0;
    p->m_nBounces = 3;
    int nBounces = 0;
    for (int i = 0; i < 400 && (p->m_posZ != 0 || p->m_nBounces != 0); i++) {
        const LONG b = p->m_nBounces;
        Tick(p);
        if (p->m_nBounces != b) {
            nBounces++;
            EXPECT_EQ(p->m_posZ, -1);
            EXPECT_TRUE(p->m_nFallVelocity == b || p->m_nFallVelocity == 2 * b || p->m_nFallVelocity == 3 * b)
                << p->m_nFallVelocity << " from " << b;
        }
    }
    EXPECT_EQ(nBounces, 3);
    EXPECT_EQ(p->m_posZ, 0);
}

TEST_F(GameSpriteTickTest, FadingMovesTheFadeLevelByItsStepWithinItsBounds) {
    CWalker* p = Placed(Centre(10, 10));
    auto Base = [p](int n) -> BYTE& { return p->BaseStat(n); };
    Base(CGAMESPRITE_BASESTATS_FADE_STEP) = 100;
    Base(CGAMESPRITE_BASESTATS_STATE + 3) = 0x04;  // fading out
    std::vector<int> aLevels;
    for (int i = 0; i < 4; i++) {
        Tick(p);
        aLevels.push_back(Base(CGAMESPRITE_BASESTATS_FADE_LEVEL));
    }
    EXPECT_EQ(aLevels, (std::vector<int>{100, 200, 255, 255}));
    EXPECT_EQ(Base(CGAMESPRITE_BASESTATS_STATE + 3), 0);
    Base(CGAMESPRITE_BASESTATS_STATE + 3) = 0x02;  // fading in
    aLevels.clear();
    for (int i = 0; i < 4; i++) {
        Tick(p);
        aLevels.push_back(Base(CGAMESPRITE_BASESTATS_FADE_LEVEL));
    }
    EXPECT_EQ(aLevels, (std::vector<int>{155, 55, 0, 0}));
}

TEST_F(GameSpriteTickTest, WhileTheClockStandsTurningStopsButRemovalStillRuns) {
    CWalker* p = Placed(Centre(10, 10));
    p->SetDirection(8);
    Game()->m_worldTime.m_active = FALSE;
    Tick(p, 5);
    EXPECT_EQ(p->m_nDirection, 0);
    p->m_bRemovePending = TRUE;
    Tick(p);
    EXPECT_EQ(p->m_pArea, nullptr);
}

TEST_F(GameSpriteTickTest, ADeadPartyMemberLeavesAtTheEndOfItsTwitching) {
    CWalker* pMember = Walker();
    JoinParty(pMember);
    pMember->AddToArea(m_pArea, Centre(10, 10), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(m_pArea->m_nCharacters, 1);
    // Dead in its file too, so that the effect pass of its tick keeps it so.
    BYTE* pState = pMember->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - 8);
    DWORD nState = 0;
    memcpy(&nState, pState, sizeof(nState));
    nState |= CDERIVEDSTATS_STATE_DEAD;
    memcpy(pState, &nState, sizeof(nState));
    pMember->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    pMember->SetSequence(9);
    pMember->m_bAnimating = TRUE;
    EXPECT_EQ(pMember->m_nTwitches, 0);
    Tick(pMember);
    EXPECT_EQ(pMember->m_pArea, nullptr);
    EXPECT_EQ(m_pArea->m_nCharacters, 0);
}

TEST_F(GameSpriteTickTest, ADyingCreatureTwitchesAfterItsDeath) {
    CWalker* p = Placed(Centre(10, 10));
    p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    p->SetSequence(5);
    p->m_pAnimation->m_bEnd = TRUE;
    Tick(p);
    EXPECT_EQ(p->m_nSequence, 9);
    EXPECT_LE(p->m_nTwitches, 6);
}

// A blow that kills a creature can come between its tick's asking for its
// idle stance and the running of that request: the body still falls in its
// death sequence, whatever the request asked, and twitches once the fall
// has ended.
TEST_F(GameSpriteTickTest, ACreatureKilledAsItTurnsToItsIdleStanceFallsBeforeItTwitches) {
    struct SCase {
        const char* szWhat;
        BOOL bIdle;
        BYTE nAsked;
    };
    const SCase aCases[] = {
        {"its idle stance, asked by its own tick", TRUE, 6},
        {"its ready stance", FALSE, 7},
        {"a walk", FALSE, 10},
        {"getting up", FALSE, 1},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(10, 10));
        // In the area's list, as its pass would have it, so that its tick
        // steps its actions.
        m_pArea->UpdateSortedLists();
        p->SetSequence(7);
        p->SetBaseHitPoints(5);
        p->m_pAnimation->m_aSequences.clear();
        // The attacker's blow is posted first in the pass, as its tick comes
        // before the creature's.
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 12);
        e.effectAmount = 20;
        e.dwFlags = 0x1000000;  // slashing
        m_pApp->m_cMessageHandler.AddMessage(
            new CMessageAddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), p->m_id, p->m_id),
            FALSE);
        if (c.bIdle) {
            p->m_nIdleTicks = 100;
            Tick(p);
        } else {
            m_pApp->m_cMessageHandler.AddMessage(new CMessageSetSequence(p->m_id, p->m_id, c.nAsked), FALSE);
        }
        const std::vector<CMessage*> aAsked = QueuedMessages(m_pApp, 50);
        ASSERT_EQ(aAsked.size(), 1u) << c.szWhat;
        EXPECT_EQ(static_cast<CMessageSetSequence*>(aAsked[0])->m_nSequence, c.nAsked) << c.szWhat;
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_NE(p->m_derivedStats.m_generalState & CDERIVEDSTATS_STATE_DEAD, 0u) << c.szWhat;
        EXPECT_EQ(p->m_nSequence, 5) << c.szWhat;
        Tick(p, 3);
        EXPECT_EQ(p->m_nSequence, 5) << c.szWhat << ": the fall goes on";
        p->m_pAnimation->m_bEnd = TRUE;
        Tick(p);
        EXPECT_EQ(p->m_nSequence, 9) << c.szWhat;
        // What the body showed: the hit, its fall, then its twitching.
        EXPECT_EQ(p->m_pAnimation->m_aSequences, (std::vector<SHORT>{4, 5, 9})) << c.szWhat;
    }
}

// The animation's own sounds are picked as their sequence begins: a swing
// from its attack lists, a death and a fall sound, a fidget; later frames
// of the sequence pick nothing.
TEST_F(GameSpriteTickTest, SequencesPickTheAnimationsOwnSoundsAtTheirFirstFrame) {
    struct SCase {
        const char* szWhat;
        SHORT nSequence;
        int nFlag;
        int nList;
        int nPending;
        BOOL bDead;
    };
    const SCase aCases[] = {
        {"a swing of an attack", 0, 0, 3, 0, FALSE},
        {"the death cry", 5, 3, 6, 2, TRUE},
        {"the fall", 5, 6, 9, 4, TRUE},
        {"the fidget", 6, 4, 7, 3, FALSE},
    };
    for (const SCase& c : aCases) {
        for (const BOOL bFirstFrame : {TRUE, FALSE}) {
            CWalker* p = Placed(Centre(10, 10));
            p->m_animationSoundFlags[c.nFlag] = 1;
            CGameSprite::ParseAnimationSoundList("ONE,TWO", "2,4", p->m_animationSounds[c.nList]);
            if (c.bDead) p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
            p->m_nSequence = c.nSequence;
            p->m_pAnimation->m_bBeginning = bFirstFrame;
            Tick(p);
            const CSpriteAnimationSound& cPending = p->m_animationSoundFrames[c.nPending];
            if (!bFirstFrame) {
                EXPECT_TRUE(cPending.m_sName.IsEmpty()) << c.szWhat << " past the first frame";
            } else {
                const BOOL bOne = cPending.m_sName == "ONE" && cPending.m_nFrame == 2;
                const BOOL bTwo = cPending.m_sName == "TWO" && cPending.m_nFrame == 4;
                EXPECT_TRUE(bOne || bTwo) << c.szWhat << ": " << static_cast<const char*>(cPending.m_sName);
            }
        }
    }
}

// A creature of the wave animation ("MWAV", in any case of its letters)
// fires an expansion projectile at itself as a sequence begins: 99 as its
// hurt begins, 97 as its death does. Later frames fire nothing, nor does any
// other sequence or animation.
TEST_F(GameSpriteTickTest, TheWaveAnimationFiresAtItselfAsItsHurtAndItsDeathBegin) {
    struct SCase {
        const char* szName;
        SHORT nSequence;
        BOOL bFirstFrame;
        WORD nFiredType;  // the projectile's type index plus one; 0 for none
    };
    constexpr WORD HURT = 4096 + 99 + 1;
    constexpr WORD DEATH = 4096 + 97 + 1;
    const SCase aCases[] = {
        {"MWAV", 4, TRUE, HURT},  {"mwav", 4, TRUE, HURT}, {"MWAV", 5, TRUE, DEATH}, {"MWAV", 4, FALSE, 0},
        {"MWAV", 5, FALSE, 0},    {"MWAV", 7, TRUE, 0},    {"MWAV", 0, TRUE, 0},     {"MGO1", 4, TRUE, 0},
        {"MGO1", 5, TRUE, 0},     {"MWAVE", 4, TRUE, 0},   {"MWA", 5, TRUE, 0},
    };
    constexpr BYTE FIRE_PROJECTILE = 26;
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(10, 10));
        p->m_pAnimation->m_sResRef = c.szName;
        if (c.nSequence == 5) p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        p->m_nSequence = c.nSequence;
        p->m_pAnimation->m_bBeginning = c.bFirstFrame;
        const size_t nBefore = QueuedMessages(m_pApp, FIRE_PROJECTILE).size();
        Tick(p);
        const std::vector<CMessage*> a = QueuedMessages(m_pApp, FIRE_PROJECTILE);
        const std::string sWhat = std::string(c.szName) + " in sequence " + std::to_string(c.nSequence) +
                                  (c.bFirstFrame ? " at its first frame" : " past its first frame");
        if (c.nFiredType == 0) {
            EXPECT_EQ(a.size(), nBefore) << sWhat;
        } else {
            ASSERT_EQ(a.size(), nBefore + 1) << sWhat;
            const CMessageFireProjectile* pFire = static_cast<CMessageFireProjectile*>(a.back());
            EXPECT_EQ(pFire->m_nType, c.nFiredType) << sWhat;
            EXPECT_EQ(pFire->m_nProjectileTargetId, p->m_id) << sWhat << ": at itself";
            EXPECT_EQ(pFire->m_ptTarget.x, p->m_pos.x) << sWhat;
            EXPECT_EQ(pFire->m_ptTarget.y, p->m_pos.y) << sWhat;
        }
        p->RemoveFromArea();
    }
}

// The markers pulse and fade while the game stands, and the order marker
// follows a member's move order only while it can be ordered and is
// selected or under the pointer.
TEST_F(GameSpriteTickTest, MarkersRunWhileTheGameIsPaused) {
    CWalker* p = Placed(Centre(10, 10));
    JoinParty(p);
    Game()->m_worldTime.m_active = FALSE;
    p->m_bSelected = TRUE;
    p->m_marker.m_rgbColor = 0;
    Tick(p);
    EXPECT_EQ(p->m_marker.m_rgbColor, CObjectMarker::RGB_SELECTED);
    p->m_nSpeechCountdown = 20;
    Tick(p);
    EXPECT_NE(p->m_marker.m_rgbColor, CObjectMarker::RGB_SELECTED) << "the speaking colour";

    struct SCase {
        const char* szWhat;
        BOOL bSelected;
        BOOL bOrderable;
        BOOL bFollows;
    };
    const SCase aCases[] = {
        {"selected", TRUE, TRUE, TRUE},
        {"neither selected nor picked", FALSE, TRUE, FALSE},
        {"selected but out of the player's hands", TRUE, FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        p->m_bSelected = c.bSelected;
        // Dead in its file too, so that the effect pass of the tick keeps it so.
        const DWORD nState = c.bOrderable ? 0 : CDERIVEDSTATS_STATE_DEAD;
        memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - 8), &nState, sizeof(nState));
        p->m_derivedStats.m_generalState = nState;
        // The paused tick puts the marker where the current order goes.
        p->SetCurrAction(CAIAction(ACTION_MOVE_TO_POINT, POINT{100, 100}, 0, 0));
        p->m_posOrderMarker = {100, 100};
        p->m_marker2.m_nDestinationFlash = 5;
        Tick(p);
        EXPECT_EQ(p->m_marker2.m_nDestinationFlash, c.bFollows ? 4 : 5) << c.szWhat;
    }
    // Without an order there is no destination for the marker to follow.
    p->m_bSelected = TRUE;
    const DWORD nAlive = 0;
    memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - 8), &nAlive, sizeof(nAlive));
    p->m_derivedStats.m_generalState = nAlive;
    p->SetCurrAction(CAIAction());
    p->m_posOrderMarker = {100, 100};
    p->m_marker2.m_nDestinationFlash = 5;
    Tick(p);
    EXPECT_EQ(p->m_posOrderMarker.x, -1);
    EXPECT_EQ(p->m_marker2.m_nDestinationFlash, 5) << "no order";
}

// While the player drags the party's formation the group places its
// members' markers: a paused tick leaves them where the group put them, and
// once the markers are taken away the member's own order places its marker
// again.
TEST_F(GameSpriteTickTest, APausedMemberKeepsTheMarkerItsGroupPlaced) {
    CWalker* pLeader = Placed(Centre(6, 10));
    CWalker* p = Placed(Centre(6, 14));
    for (CWalker* pMember : {pLeader, p}) {
        JoinParty(pMember);
        Game()->GetGroup()->Add(pMember->m_id);
    }
    Game()->m_worldTime.m_active = FALSE;
    Game()->GetGroup()->SetFormationMarkers(Centre(14, 10), 1, POINT{-1, -1});
    const POINT ptPlaced = p->m_posOrderMarker;
    ASSERT_NE(ptPlaced.x, -1);
    Tick(p);
    EXPECT_EQ(p->m_posOrderMarker.x, ptPlaced.x);
    EXPECT_EQ(p->m_posOrderMarker.y, ptPlaced.y);

    Game()->GetGroup()->ClearFormationMarkers();
    p->SetCurrAction(CAIAction(ACTION_MOVE_TO_POINT, POINT{100, 100}, 0, 0));
    p->m_posOrderMarker = {-1, -1};
    Tick(p);
    EXPECT_EQ(p->m_posOrderMarker.x, 100) << "its own order places the marker";
    Game()->GetGroup()->RemoveAll();
}

// A thief that leaves stealth on the bar has the bar put back to its own
// layout for 90 running ticks, unless the player is choosing on it, and its
// stealth button rests as long; a pause holds the count.
TEST_F(GameSpriteTickTest, LeavingStealthPutsTheBarBackAndRestsTheButtonForNinetyRunningTicks) {
    constexpr int STEALTH_POSITION = 6;
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    CWalker* p = ThiefLeaderOnTheWorldScreen();
    CVntButtonArray& cBar = Game()->m_cButtonArray;
    Game()->UpdateActionBar();
    ASSERT_EQ(cBar.m_nState, CLASS_THIEF);
    ASSERT_EQ(cBar.m_buttonTypes[STEALTH_POSITION], 11);
    p->m_nModalState = 3;
    cBar.UpdateButtons();
    EXPECT_TRUE(cBar.OnLButtonClick(STEALTH_POSITION));
    ASSERT_EQ(p->m_nModalState, 0);
    EXPECT_EQ(p->m_nActionBarRestore, 90);

    const struct {
        LONG nOpened;
        LONG nAfterTick;
    } aCases[] = {
        {CVntButtonArray::STATE_FORMATION, CLASS_THIEF},
        {CVntButtonArray::STATE_CAST_SPELL, CVntButtonArray::STATE_CAST_SPELL},
        {CVntButtonArray::STATE_QUICK_ITEM_CHOICE, CVntButtonArray::STATE_QUICK_ITEM_CHOICE},
    };
    for (const auto& c : aCases) {
        cBar.SetState(CLASS_THIEF);
        cBar.SetState(c.nOpened);
        Tick(p);
        EXPECT_EQ(cBar.m_nState, c.nAfterTick) << c.nOpened;
    }
    cBar.SetState(CLASS_THIEF);
    EXPECT_TRUE(cBar.m_buttons[STEALTH_POSITION].m_bDisabled) << "the stealth button rests";
    Game()->m_worldTime.m_active = FALSE;
    const LONG nLeft = p->m_nActionBarRestore;
    Tick(p, 5);
    EXPECT_EQ(p->m_nActionBarRestore, nLeft) << "paused";
    Game()->m_worldTime.m_active = TRUE;
    Tick(p, nLeft);
    EXPECT_EQ(p->m_nActionBarRestore, 0);
    cBar.SetState(CLASS_THIEF);
    EXPECT_FALSE(cBar.m_buttons[STEALTH_POSITION].m_bDisabled) << "the rest is over";
    cBar.SetState(CVntButtonArray::STATE_FORMATION);
    Tick(p);
    EXPECT_EQ(cBar.m_nState, CVntButtonArray::STATE_FORMATION) << "the bar is left as the player sets it";
    m_pApp->m_pActiveScreen = pActive;
    Game()->GetGroup()->RemoveAll();
}

// A button an effect takes from the member shows disabled on its bar once
// the member's effects have been evaluated.
TEST_F(GameSpriteTickTest, AButtonAnEffectTakesAwayShowsDisabledAfterTheEffectPass) {
    constexpr int STEALTH_POSITION = 6;
    constexpr WORD OPCODE_DISABLE_BUTTON = 144;
    constexpr LONG STEALTH_FLAG = 0;
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    CWalker* p = ThiefLeaderOnTheWorldScreen();
    CVntButtonArray& cBar = Game()->m_cButtonArray;
    Game()->UpdateActionBar();
    Tick(p);
    ASSERT_EQ(cBar.m_buttonTypes[STEALTH_POSITION], 11);
    ASSERT_FALSE(cBar.m_buttons[STEALTH_POSITION].m_bDisabled);

    ITEM_EFFECT cRecord;
    CGameEffect::ClearItemEffect(&cRecord, OPCODE_DISABLE_BUTTON);
    cRecord.dwFlags = STEALTH_FLAG;
    cRecord.durationType = 0;
    cRecord.duration = 100;
    memset(cRecord.res, 0, sizeof(cRecord.res));
    p->AddEffect(CGameEffect::CreateFromItemEffect(&cRecord, POINT{-1, -1}, -1, POINT{-1, -1}),
                 CGameSprite::LIST_TIMED, TRUE, TRUE);
    Tick(p);
    EXPECT_TRUE(cBar.m_buttons[STEALTH_POSITION].m_bDisabled);
    m_pApp->m_pActiveScreen = pActive;
    Game()->GetGroup()->RemoveAll();
}

// In a session a creature's look is written once it has come to rest (a
// second, 30 ticks, unchanged): a look that keeps changing writes nothing,
// an unchanged look nothing more, a look back to the one written nothing;
// single play writes nothing.
TEST_F(GameSpriteTickTest, InASessionALookIsWrittenOnceWhenItComesToRest) {
    CWalker* p = Placed(Centre(10, 10));
    strncpy(p->m_scriptName, "Looker", sizeof(p->m_scriptName));
    BYTE* pColors = &p->BaseStat(CGAMESPRITE_BASESTATS_COLORS);
    auto looks = [&](int nTicks) {
        testing::internal::CaptureStderr();
        Tick(p, nTicks);
        std::istringstream cLog(testing::internal::GetCapturedStderr());
        std::vector<std::string> a;
        for (std::string s; std::getline(cLog, s);) {
            if (s.find("Creature Looker: shows ") != std::string::npos) a.push_back(s);
        }
        return a;
    };
    EXPECT_TRUE(looks(40).empty()) << "single play writes no looks";

    // The session ends with the test, however the test ends.
    const SOpenSession cSession(m_pApp->cNetwork);
    EXPECT_TRUE(looks(29).empty()) << "not yet at rest";
    std::vector<std::string> a = looks(2);
    ASSERT_EQ(a.size(), 1u) << "written as it comes to rest";
    EXPECT_NE(a[0].find(", colours 0 0 0 0 0 0 0, "), std::string::npos) << a[0];
    EXPECT_TRUE(looks(60).empty()) << "an unchanged look";
    // A look that changes every few ticks is never at rest.
    for (int n = 0; n < 10; n++) {
        pColors[0] = static_cast<BYTE>(10 + n);
        EXPECT_TRUE(looks(5).empty()) << n;
    }
    pColors[0] = 6;
    pColors[6] = 9;
    a = looks(40);
    ASSERT_EQ(a.size(), 1u) << "the look it came to rest in, once";
    EXPECT_NE(a[0].find(", colours 6 0 0 0 0 0 9, "), std::string::npos) << a[0];
    // Changed and back again before it rested: the line written still holds.
    pColors[0] = 7;
    looks(3);
    pColors[0] = 6;
    EXPECT_TRUE(looks(60).empty());
}

}  // namespace

namespace {

// A creature hurt before it fell or fell asleep flashes once more as that
// animation ends, and only once however long it lies there; one that was
// not hurt does not flash.
TEST_F(GameSpriteTickTest, TheEndOfAFallOrASleepFlashesOnceAndOnlyAfterAWound) {
    struct SCase {
        const char* szWhat;
        SHORT nSequence;
        BOOL bDead;
        BOOL bHurt;
    };
    const SCase aCases[] = {
        {"a fall after a wound", CGameAnimationType::SEQ_DIE, TRUE, TRUE},
        {"a fall unhurt", CGameAnimationType::SEQ_DIE, TRUE, FALSE},
        {"a sleep after a wound", CGameAnimationType::SEQ_SLEEP, FALSE, TRUE},
        {"a sleep unhurt", CGameAnimationType::SEQ_SLEEP, FALSE, FALSE},
    };
    constexpr int LYING_TICKS = 20;
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(10, 10));
        if (c.bHurt) {
            p->SetSequence(CGameAnimationType::SEQ_DAMAGE);
            // The wound's own flash runs out before the creature falls.
            Tick(p, 130);
            ASSERT_EQ(p->m_nFlashTicks, 0) << c.szWhat;
        }
        if (c.bDead) p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        p->SetSequence(c.nSequence);
        ASSERT_EQ(p->m_nSequence, c.nSequence) << c.szWhat;
        p->m_pAnimation->m_bEnd = TRUE;
        Tick(p, LYING_TICKS);
        EXPECT_EQ(p->m_nFlashTicks, c.bHurt ? 128 - (LYING_TICKS - 1) : 0) << c.szWhat;
        EXPECT_FALSE(p->m_bFlash) << c.szWhat;
        p->RemoveFromArea();
    }
}

// The words over a creature go when it falls, twitches or sleeps: out of
// the registry and out of the area, not left floating there for no one.
TEST_F(GameSpriteTickTest, AFallingTwitchingOrSleepingCreaturesFloatingTextIsTakenAway) {
    struct SCase {
        const char* szWhat;
        SHORT nSequence;
        BOOL bDead;
    };
    const SCase aCases[] = {
        {"its fall begins", CGameAnimationType::SEQ_DIE, TRUE},
        {"it twitches", CGameAnimationType::SEQ_TWITCH, TRUE},
        {"it sleeps", CGameAnimationType::SEQ_SLEEP, FALSE},
    };
    for (const SCase& c : aCases) {
        CWalker* p = Placed(Centre(10, 10));
        p->DisplayText(1001, 10, 5);
        const LONG nText = p->m_textObjectId;
        ASSERT_NE(nText, 0) << c.szWhat;
        m_pArea->UpdateSortedLists();
        auto listed = [&] {
            return m_pArea->m_lVertSort[CGameObject::LIST_TEXT].Find(
                       reinterpret_cast<void*>(static_cast<intptr_t>(nText))) != nullptr;
        };
        ASSERT_TRUE(listed()) << c.szWhat;
        if (c.bDead) p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        p->SetSequence(c.nSequence);
        p->m_bAnimating = TRUE;
        p->m_pAnimation->m_bBeginning = TRUE;
        Tick(p);
        EXPECT_EQ(p->m_textObjectId, 0) << c.szWhat;
        CGameObject* pText = nullptr;
        EXPECT_NE(Objects().GetShare(nText, CGameObjectArray::THREAD_SYNCH, &pText), CGameObjectArray::SUCCESS)
            << c.szWhat << ": the text is still registered";
        m_pArea->UpdateSortedLists();
        EXPECT_FALSE(listed()) << c.szWhat << ": the text is still in the area";
        p->RemoveFromArea();
    }
}

// The first enemy the party sees pauses the game when the player has the
// option on, the notice naming the member who saw it; an enemy while
// another is in sight, a creature that is no enemy, or the option off
// pause nothing.
TEST_F(GameSpriteTickTest, TheFirstEnemyThePartySeesAsksForTheAutoPause) {
    constexpr DWORD ENEMY_SIGHTED = 0x200;
    struct SCase {
        const char* szWhat;
        BYTE nAllegiance;
        SHORT nInSight;
        DWORD nOptions;
        BOOL bPauses;
    };
    const SCase aCases[] = {
        {"the first enemy", 255, 0, ENEMY_SIGHTED, TRUE},
        {"an enemy while another is in sight", 255, 1, ENEMY_SIGHTED, FALSE},
        {"a neutral creature", 128, 0, ENEMY_SIGHTED, FALSE},
        {"the option off", 255, 0, 0x7FF & ~ENEMY_SIGHTED, FALSE},
    };
    CWalker* pMember = Walker();
    JoinParty(pMember);
    pMember->AddToArea(m_pArea, Centre(5, 10), 0, CGameObject::LIST_FRONT);
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    CScreenWorld* pWorld = CScreenWorld::Get();
    m_pApp->m_pActiveScreen = pWorld;
    const DWORD nOptions = Game()->m_cOptions.m_nAutoPauseState;
    for (const SCase& c : aCases) {
        Game()->m_cOptions.m_nAutoPauseState = c.nOptions;
        m_pArea->m_nVisibleEnemies = c.nInSight;
        pWorld->m_autoPauseInfo.nId = CGameObjectArray::INVALID_INDEX;
        CWalker* p = Placed(Centre(12, 10));
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = c.nAllegiance;
        p->SetAITypeAll(cType, TRUE, TRUE);
        // The party's count differs from the one the creature last saw: it
        // looks at once.
        Tick(p);
        EXPECT_EQ(p->m_nSightingCountdown, 31) << c.szWhat << ": the member did not see it";
        EXPECT_EQ(pWorld->m_autoPauseInfo.nId, c.bPauses ? pMember->m_id : CGameObjectArray::INVALID_INDEX)
            << c.szWhat;
        p->RemoveFromArea();
    }
    Game()->m_cOptions.m_nAutoPauseState = nOptions;
    m_pApp->m_pActiveScreen = pActive;
}

// A hostile creature that has just caught sight of a party member keeps
// the game from being saved for 32 running ticks; a pause holds the count.
TEST_F(GameSpriteTickTest, AHostileThatSawAPartyMemberHoldsUpSavingForThirtyTwoTicks) {
    constexpr SHORT ACTION_MOVE_TO_SEEN = 263;
    constexpr LONG STRREF_HOSTILE_NEAR = 16501;
    CWalker* pMember = Placed(Centre(8, 10));
    JoinParty(pMember);
    CWalker* p = Placed(Centre(11, 10));
    CAIObjectType cType(*p->GetAIType());
    cType.m_nEA = 255;
    p->SetAITypeAll(cType, TRUE, TRUE);
    m_pArea->UpdateSortedLists();
    Game()->m_bGameLoaded = TRUE;
    auto Refusal = [&]() {
        LONG nReason = -1;
        Game()->CanSaveGame(nReason, 0, 0);
        return nReason;
    };
    ASSERT_EQ(Refusal(), -1);
    p->SetCurrAction(CAIAction(ACTION_MOVE_TO_SEEN, CAIObjectType(*pMember->GetAIType()), 0, 0, 0));
    Tick(p);
    EXPECT_EQ(Refusal(), STRREF_HOSTILE_NEAR) << "it has seen the member";
    Game()->m_worldTime.m_active = FALSE;
    Tick(p, 40);
    Game()->m_worldTime.m_active = TRUE;
    Tick(p, 31);
    EXPECT_EQ(Refusal(), STRREF_HOSTILE_NEAR) << "one running tick left";
    Tick(p);
    EXPECT_EQ(Refusal(), -1);
    Game()->m_bGameLoaded = FALSE;
}

// An enemy in sight that dies is no longer counted, nor one that leaves or
// that a long time jump sends home: the next enemy the party sees pauses
// the game again.
TEST_F(GameSpriteTickTest, AnEnemyInSightThatDiesLeavesOrIsSentHomeIsNoLongerCounted) {
    CWalker* pMember = Walker();
    JoinParty(pMember);
    pMember->AddToArea(m_pArea, Centre(5, 10), 0, CGameObject::LIST_FRONT);
    auto Enemy = [&](int nSquare) {
        CWalker* p = Placed(Centre(nSquare, 10));
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = 255;
        p->SetAITypeAll(cType, TRUE, TRUE);
        Tick(p);
        return p;
    };
    m_pArea->m_nVisibleEnemies = 0;
    CWalker* pFallen = Enemy(12);
    ASSERT_EQ(m_pArea->m_nVisibleEnemies, 1);
    pFallen->RecordDeath();
    EXPECT_EQ(m_pArea->m_nVisibleEnemies, 0) << "the dead one";
    pFallen->RemoveFromArea();
    EXPECT_EQ(m_pArea->m_nVisibleEnemies, 0) << "counted down once";
    CWalker* pGone = Enemy(13);
    ASSERT_EQ(m_pArea->m_nVisibleEnemies, 1);
    pGone->RemoveFromArea();
    EXPECT_EQ(m_pArea->m_nVisibleEnemies, 0) << "the one that left";
    CWalker* pHome = Enemy(13);
    ASSERT_EQ(m_pArea->m_nVisibleEnemies, 1);
    pHome->m_posRangeCentre = Centre(30, 20);
    pHome->CompressTime(36001);
    ASSERT_EQ(pHome->m_pos.x, Centre(30, 20).x);
    EXPECT_EQ(m_pArea->m_nVisibleEnemies, 0) << "the one sent home";
    pHome->RemoveFromArea();
    // One whose home lies in the member's sight is seen there at once and
    // counted again, once.
    CWalker* pNear = Enemy(13);
    ASSERT_EQ(m_pArea->m_nVisibleEnemies, 1);
    pNear->m_posRangeCentre = Centre(15, 12);
    pNear->CompressTime(36001);
    ASSERT_EQ(pNear->m_pos.x, Centre(15, 12).x);
    EXPECT_EQ(m_pArea->m_nVisibleEnemies, 1) << "the one sent home in sight";
    EXPECT_TRUE(pNear->m_bCountedVisibleEnemy);
    EXPECT_GT(pNear->m_nSightingCountdown, 0) << "seen where it stands now";
    pNear->RemoveFromArea();
}

// A screen over the area that showed the member whose death leaves no
// member in the area shows the protagonist; one that showed another member
// keeps it.
TEST_F(GameSpriteTickTest, AScreenShowingAFallenMemberShowsTheProtagonistOnceNoMemberIsLeftInTheArea) {
    struct SCase {
        const char* szWhat;
        int nScreen;
        int nShown;
        int nAfter;
    };
    const SCase aCases[] = {
        {"the inventory of the fallen member", KESTRA_SCREEN_INVENTORY, 1, 0},
        {"the inventory of another member", KESTRA_SCREEN_INVENTORY, 2, 2},
    };
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    for (const SCase& c : aCases) {
        // The protagonist and a third member are elsewhere.
        CWalker* pLeader = Walker();
        JoinParty(pLeader);
        CWalker* pMember = Walker();
        JoinParty(pMember);
        CWalker* pThird = Walker();
        JoinParty(pThird);
        Game()->GetGroup()->Add(pLeader->m_id);
        pMember->AddToArea(m_pArea, Centre(10, 10), 0, CGameObject::LIST_FRONT);
        BYTE* pState = pMember->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - 8);
        DWORD nState = 0;
        memcpy(&nState, pState, sizeof(nState));
        nState |= CDERIVEDSTATS_STATE_DEAD;
        memcpy(pState, &nState, sizeof(nState));
        pMember->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        pMember->SetSequence(CGameAnimationType::SEQ_TWITCH);
        pMember->m_bAnimating = TRUE;
        CKestraScreenDoor* pScreen = m_pApp->m_pScreens[c.nScreen];
        m_pApp->m_pActiveScreen = pScreen;
        pScreen->SetSelectedCharacter(c.nShown);
        Tick(pMember);
        ASSERT_EQ(pMember->m_pArea, nullptr) << c.szWhat;
        EXPECT_EQ(pScreen->GetSelectedCharacter(), c.nAfter) << c.szWhat;
        m_pApp->m_pActiveScreen = pActive;
        Game()->GetGroup()->RemoveAll();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++)
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = -1;
        Game()->m_nCharacters = 0;
    }
}

// A creature told to stand for the one who clicked it walks on when its
// effects have it ignore that pause, as its actions do.
TEST_F(GameSpriteTickTest, AWalkerThatIgnoresTheTalkPauseWalksOn) {
    for (const LONG nIgnore : {0, 1}) {
        CWalker* p = Placed(Centre(5, 10));
        // Its first tick evaluates its effects; the stand's values are
        // those the effects left.
        Tick(p);
        LONG* pPath = new LONG[3];
        for (int i = 0; i < 3; i++) pPath[i] = CPathSearch::GetKey(5 + i, 10);
        ASSERT_TRUE(p->SetPath(pPath, 3));
        p->m_nTalkWait = 150;
        p->m_bTalkWaitAllowed = 1;
        p->m_derivedStats.m_bIgnoreDialogPause = nIgnore;
        const POINT ptFrom = p->m_pos;
        Tick(p, 3);
        EXPECT_EQ(p->m_pos.x != ptFrom.x, nIgnore != 0) << nIgnore;
        p->RemoveFromArea();
    }
}

}  // namespace
