// A creature casting: the casting time, the release pose and sound and the
// release tick by casting speed and haste, spell failure and what it leaves
// spent, silence, the spells an indoor area refuses, and the chant, glow and
// release sound a caster's race, gender and spell make.
#include <algorithm>
#include <string>

#include "CastTestSupport.h"
#include "creatures/Spell.h"
#include "messages/MessageScriptState.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileLingering.h"
#include "WinRandom.h"

namespace {

// These tests drive a creature through a cast one call at a time and check what each call leaves
// behind. Order sets the action and the spell, Step makes one casting call, and Cast repeats it to
// the end; each call is recorded as an SCastTick with its status, sounds, effects and projectiles.
// Where the messages themselves matter, a test calls CastSpellAtObject directly, after emptying
// the queue so that only that call's messages are counted. Two counters link the calls: the
// casting time decides which call releases the spell, and m_nCastingTicks, -1 when idle, holds
// back the next cast until the cycle is over.
constexpr SHORT ACTION_CAST_AT_OBJECT = 31;
constexpr SHORT ACTION_CAST_AT_POINT = 95;
// Under this order and the next the tests cast without memorizing anything first. Order 31 needs a
// ready copy and spends it, so the tests that use it call Memorize before.
constexpr SHORT ACTION_CAST_AT_OBJECT_UNSPENT = 191;
constexpr SHORT ACTION_CAST_AT_POINT_UNSPENT = 192;
constexpr WORD KIND_PRIEST = 0;
constexpr WORD KIND_WIZARD = 1;
constexpr WORD KIND_INNATE = 2;
constexpr DWORD STATE_SILENCED = 0x1000;
constexpr DWORD STATE_HASTED = 0x8000;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr LONG TEXT_AREA_FORBIDS = 9744;

using GameSpriteCastTest = CastTest;

// One unit of casting time is ten calls, so a time of 5 releases at call 50, counted from 0, and
// haste doubles that to 100. The release pose and its sound come four calls earlier, at 46 and 96.
// A time of 2 less a speed of 4 would be negative and counts as 0, which releases on the very
// first call.
TEST_F(GameSpriteCastTest, TheCastingTimeSetsTheReleasePoseTheReleaseSoundAndTheRelease) {
    AddSpell("WZFIVE", OneAbility(CSpell::TYPE_WIZARD, 5));
    AddSpell("WZTWO", OneAbility(CSpell::TYPE_WIZARD, 2));
    struct SCase {
        const char* szWhat;
        const char* szSpell;
        SHORT nSpeed;
        BOOL bHasted;
        int nReleasePose;  // the call that shows sequence 2 and plays the release sound
        int nRelease;      // the call that fires
    };
    const SCase aCases[] = {
        {"casting time 5", "WZFIVE", 0, FALSE, 46, 50},
        {"casting time 5, hasted", "WZFIVE", 0, TRUE, 96, 100},
        {"casting time 2 less a speed of 4", "WZTWO", 4, FALSE, 0, 0},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10));
        p->m_derivedStats.m_nMentalSpeed = c.nSpeed;
        if (c.bHasted) p->m_derivedStats.m_generalState |= STATE_HASTED;
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, c.szSpell);
        const std::vector<SCastTick> a = Cast(p, p);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a.back().nStatus, CGameAIBase::ACTION_DONE) << c.szWhat;
        // The recording ends with the call that finishes the cast, so its last index is the number
        // of the releasing call.
        EXPECT_EQ(static_cast<int>(a.size()) - 1, c.nRelease) << c.szWhat;
        EXPECT_EQ(a.back().nProjectiles, 1) << c.szWhat;
        // The last call fired one projectile and the whole cast fired one, so nothing left the
        // caster early.
        EXPECT_EQ(Projectiles(a), 1) << c.szWhat;
        // A cast released on call 0 has no room for a pose four calls ahead, so the poses and the
        // release sound are checked only for the longer ones.
        if (c.nRelease > 0) {
            EXPECT_EQ(FirstSequence(a, 2), c.nReleasePose) << c.szWhat;
            EXPECT_EQ(FirstSound(a, "CAS_M02"), c.nReleasePose) << c.szWhat;
            EXPECT_EQ(FirstSequence(a, 3), 0) << c.szWhat;
        }
        // The glow sound plays once, on the first call.
        EXPECT_EQ(FirstSound(a, "PRE_M02"), 0) << c.szWhat;
        p->Leave();
    }
}

// A failed cast still runs to ACTION_DONE; failure shows only in the missing projectile and not in
// the status.
TEST_F(GameSpriteCastTest, SpellFailureSpoilsTheReleaseButInnateAbilitiesNeverFail) {
    AddSpell("WZFAIL", OneAbility(CSpell::TYPE_WIZARD, 1));
    AddSpell("PRFAIL", OneAbility(CSpell::TYPE_PRIEST, 1));
    AddSpell("INFAIL", OneAbility(CSpell::TYPE_INNATE, 1));
    struct SCase {
        const char* szSpell;
        WORD nKind;
        int nProjectiles;
    };
    const SCase aCases[] = {{"WZFAIL", KIND_WIZARD, 0}, {"PRFAIL", KIND_PRIEST, 0}, {"INFAIL", KIND_INNATE, 1}};
    for (const SCase& c : aCases) {
        // Repeated, because failure is a percentage: at 100 it has to strike on every try, and one
        // lucky pass would not prove that.
        for (int nTry = 0; nTry < 3; nTry++) {
            CFakeCreature* p = AddCaster(Centre(10, 10));
            // Both chances are set for every kind of spell, so the innate row shows that neither
            // of them applies to it.
            p->m_derivedStats.m_nSpellFailureMage = 100;
            p->m_derivedStats.m_nSpellFailurePriest = 100;
            Memorize(p, c.nKind, 0, c.szSpell, TRUE);
            Order(p, ACTION_CAST_AT_OBJECT, c.szSpell);
            const std::vector<SCastTick> a = Cast(p, p);
            EXPECT_EQ(a.back().nStatus, CGameAIBase::ACTION_DONE) << c.szSpell;
            EXPECT_EQ(Projectiles(a), c.nProjectiles) << c.szSpell;
            // The copy stays spent whatever came of the cast.
            CTypedPtrList<CPtrList, CMemorizedSpell*>& l = c.nKind == KIND_WIZARD   ? p->m_memorizedSpellsMage[0]
                                                         : c.nKind == KIND_PRIEST ? p->m_memorizedSpellsPriest[0]
                                                                                  : p->m_memorizedSpellsInnate;
            // Bit 0 of the flags marks a ready copy. Memorize set it, and the cast must have
            // cleared it even when the spell failed.
            EXPECT_EQ(l.GetHead()->m_flags & 1, 0) << c.szSpell;
            p->Leave();
        }
    }
}

TEST_F(GameSpriteCastTest, ACastWithoutAReadyCopyFailsAtItsFirstCastingTick) {
    AddSpell("WZSPENT", OneAbility(CSpell::TYPE_WIZARD, 1));
    CFakeCreature* p = AddCaster(Centre(10, 10));
    // The copy is there but not ready, so what is tested is a spent spell and not an unknown one.
    Memorize(p, KIND_WIZARD, 0, "WZSPENT", FALSE);
    Order(p, ACTION_CAST_AT_OBJECT, "WZSPENT");
    const std::vector<SCastTick> a = Cast(p, p);
    // One record means that the first call already ended the cast. It must leave no sound, no
    // projectile and no loaded spell behind.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].nStatus, CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(a[0].aSounds.empty());
    EXPECT_EQ(a[0].nProjectiles, 0);
    EXPECT_EQ(p->m_pCurrentSpell, nullptr);
}

TEST_F(GameSpriteCastTest, SilenceLetsOnlyTheSilentSpellBeCastAndOnlyAtAnObject) {
    AddSpell("SPWI219", OneAbility(CSpell::TYPE_WIZARD, 1));
    AddSpell("WZLOUD", OneAbility(CSpell::TYPE_WIZARD, 1));
    struct SCase {
        const char* szSpell;
        BOOL bAtPoint;
        SHORT nFirstStatus;
    };
    // ACTION_NORMAL means that the cast has begun, ACTION_ERROR that it was refused. The first two
    // rows use the same spell, so it is the point as target that makes the second one fail.
    const SCase aCases[] = {
        {"SPWI219", FALSE, CGameAIBase::ACTION_NORMAL},
        {"SPWI219", TRUE, CGameAIBase::ACTION_ERROR},
        {"WZLOUD", FALSE, CGameAIBase::ACTION_ERROR},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10));
        CFakeCreature* pTarget = AddCaster(Centre(14, 10));
        p->m_derivedStats.m_generalState |= STATE_SILENCED;
        const POINT pt = pTarget->m_pos;
        // The caster is turned to the target beforehand, so facing plays no part in the status of
        // the first call.
        p->m_nDirection = p->GetDirection(pt);
        Order(p, c.bAtPoint ? ACTION_CAST_AT_POINT_UNSPENT : ACTION_CAST_AT_OBJECT_UNSPENT, c.szSpell, pt);
        EXPECT_EQ(Step(p, pTarget, c.bAtPoint).nStatus, c.nFirstStatus) << c.szSpell << (c.bAtPoint ? " at a point" : "");
        p->Leave();
        pTarget->Leave();
    }
}

// A spell for the living is not cast at the dead, unless it is one of the
// three that reach anyone anywhere; a spell for another kind of target is.
TEST_F(GameSpriteCastTest, ASpellForTheLivingIsRefusedAtTheDead) {
    constexpr DWORD STATE_DEAD = 0x800;
    nlohmann::json cForTheDead = OneAbility(CSpell::TYPE_WIZARD, 1);
    // WZRAISE differs from WZLIVING only in this target kind, which lets it through at a dead
    // creature.
    cForTheDead["abilities"][0]["target"] = 3;
    nlohmann::json cFromAnywhere = OneAbility(CSpell::TYPE_WIZARD, 1);
    // The exemption goes by the spell's name number and not by its resource name. WZFAR keeps the
    // target kind of WZLIVING and still passes.
    cFromAnywhere["name"] = 12117;
    AddSpell("WZLIVING", OneAbility(CSpell::TYPE_WIZARD, 1));
    AddSpell("WZRAISE", cForTheDead);
    AddSpell("WZFAR", cFromAnywhere);
    struct SCase {
        const char* szSpell;
        BOOL bDead;
        SHORT nFirstStatus;
    };
    // The first row casts the same spell at a living creature, which shows that the refusal in the
    // second comes from the dead state alone.
    const SCase aCases[] = {
        {"WZLIVING", FALSE, CGameAIBase::ACTION_NORMAL},
        {"WZLIVING", TRUE, CGameAIBase::ACTION_ERROR},
        {"WZRAISE", TRUE, CGameAIBase::ACTION_NORMAL},
        {"WZFAR", TRUE, CGameAIBase::ACTION_NORMAL},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10));
        CFakeCreature* pTarget = AddCaster(Centre(14, 10));
        if (c.bDead) pTarget->m_derivedStats.m_generalState |= STATE_DEAD;
        p->m_nDirection = p->GetDirection(pTarget->m_pos);
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, c.szSpell);
        EXPECT_EQ(Step(p, pTarget, FALSE).nStatus, c.nFirstStatus) << c.szSpell << (c.bDead ? " at the dead" : "");
        p->Leave();
        pTarget->Leave();
    }
}

TEST_F(GameSpriteCastTest, AnIndoorAreaRefusesTheSpellsThatNeedTheSky) {
    AddSpell("SPPR302", OneAbility(CSpell::TYPE_PRIEST, 1));
    struct SCase {
        WORD nAreaType;
        bool bRefused;
    };
    for (const SCase& c : {SCase{0, true}, SCase{AREA_OUTDOORS, false}}) {
        // The area is shared by both passes, so its type is written each time before the caster
        // enters.
        m_pArea->m_header.m_areaType = c.nAreaType;
        CFakeCreature* p = AddCaster(Centre(10, 10), 3);
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "SPPR302");
        // A casting time of 1 takes ten calls and the release is the next one, which makes 11
        // records. The area is asked only at that release, so both rows have the same length and
        // the refused one also ends with ACTION_DONE.
        const std::vector<SCastTick> a = Cast(p, p);
        EXPECT_EQ(a.back().nStatus, CGameAIBase::ACTION_DONE);
        // Refused after the whole casting time, not before.
        EXPECT_EQ(a.size(), 11u);
        EXPECT_EQ(HasText(a, TEXT_AREA_FORBIDS), c.bRefused) << c.nAreaType;
        EXPECT_EQ(Projectiles(a), c.bRefused ? 0 : 1) << c.nAreaType;
        p->Leave();
    }
}

TEST_F(GameSpriteCastTest, AnInvisibleCasterShowsItselfOnItsFirstCastingTick) {
    AddSpell("WZSEEN", OneAbility(CSpell::TYPE_WIZARD, 1));
    CFakeCreature* p = AddCaster(Centre(10, 10));
    p->m_derivedStats.m_generalState |= STATE_INVISIBLE;
    Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "WZSEEN");
    const SCastTick c = Step(p, p, FALSE);
    ASSERT_FALSE(c.aEffects.empty());
    // The caster reveals itself through an effect with opcode 136 sent to its own id. It must come
    // first, ahead of any other effect the same call posts.
    EXPECT_EQ(c.aEffects.front().nOpcode, 136u);
    EXPECT_EQ(c.aEffects.front().nTargetId, p->GetId());
}

TEST_F(GameSpriteCastTest, ASecondCastWaitsForTheCastingCycleOfTheFirst) {
    AddSpell("WZQUICK", OneAbility(CSpell::TYPE_WIZARD, 0));
    CFakeCreature* p = AddCaster(Centre(10, 10));
    Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "WZQUICK");
    // With a casting time of 0 the whole cast is one call, but its cycle goes on counting after
    // the release.
    ASSERT_EQ(Cast(p, p).back().nStatus, CGameAIBase::ACTION_DONE);
    // The driver counts on to 100 and then idles the cycle.
    for (int i = 0; i < 30; i++) p->m_nCastingTicks++;
    Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "WZQUICK");
    // The waiting order is answered with ACTION_INTERRUPTABLE and loads no spell, so nothing has
    // to be undone while it waits.
    EXPECT_EQ(Step(p, p, FALSE).nStatus, CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(p->m_pCurrentSpell, nullptr);
    // -1 is the idle value. The order given above still stands, so the next call carries it out
    // without a new Order.
    p->m_nCastingTicks = -1;
    EXPECT_EQ(Step(p, p, FALSE).nStatus, CGameAIBase::ACTION_DONE);
}

TEST_F(GameSpriteCastTest, EveryCastingTickLowersTheAttackRowByTheCastingSpeed) {
    AddSpell("WZSLOW", OneAbility(CSpell::TYPE_WIZARD, 9));
    struct SCase {
        SHORT nRow, nSpeed, nAfterOne, nAfterTwo;
    };
    // The speed is taken off once per call and stops at 0: 5 less 2 is 3, then 1; 1 less 2 is 0
    // and stays there; a speed of 0 leaves the row at 4.
    for (const SCase& c : {SCase{5, 2, 3, 1}, SCase{1, 2, 0, 0}, SCase{4, 0, 4, 4}}) {
        CFakeCreature* p = AddCaster(Centre(10, 10));
        p->m_derivedStats.m_nMentalSpeed = c.nSpeed;
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "WZSLOW");
        // The casting time of 9 less a speed of 2 still leaves 70 calls before the release, so
        // both steps below are plain casting ticks.
        p->m_nAttackRow = c.nRow;
        ASSERT_EQ(Step(p, p, FALSE).nStatus, CGameAIBase::ACTION_NORMAL);
        EXPECT_EQ(p->m_nAttackRow, c.nAfterOne) << c.nRow << " less " << c.nSpeed;
        ASSERT_EQ(Step(p, p, FALSE).nStatus, CGameAIBase::ACTION_NORMAL);
        EXPECT_EQ(p->m_nAttackRow, c.nAfterTwo) << c.nRow << " less " << c.nSpeed << ", twice";
        p->Leave();
    }
}

// A creature the caster cannot see, or one under sanctuary, cannot be the
// spell's target: the caster learns it and gives up before it casts.
TEST_F(GameSpriteCastTest, ATargetUnseenOrUnderSanctuaryEndsTheCastWithItsTrigger) {
    AddSpell("WZAIM", OneAbility(CSpell::TYPE_WIZARD, 5));
    struct SCase {
        const char* szWhat;
        DWORD nState;
        LONG nSanctuary;
        BOOL bOverlay;
        BOOL bSeesInvisible;
        BOOL bRefused;
    };
    // Seeing invisible creatures lifts the plain invisibility. The sanctuary flag and the
    // sanctuary overlay each refuse the cast alone, which is why they have separate rows.
    const SCase aCases[] = {
        {"invisible", STATE_INVISIBLE, 0, FALSE, FALSE, TRUE},
        {"improved invisible", 0x400000, 0, FALSE, FALSE, TRUE},
        {"invisible to a caster who sees it", STATE_INVISIBLE, 0, FALSE, TRUE, FALSE},
        {"under sanctuary", 0, 1, FALSE, FALSE, TRUE},
        {"with the sanctuary glow", 0, 0, TRUE, FALSE, TRUE},
        {"plain", 0, 0, FALSE, FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = AddCaster(Centre(10, 10));
        CFakeCreature* pTarget = AddCaster(Centre(14, 10));
        pTarget->m_derivedStats.m_generalState |= c.nState;
        // Both marks of sanctuary are written for every row, with zero and FALSE where they are
        // not wanted.
        pTarget->m_derivedStats.m_anFlagWords[4] = c.nSanctuary;
        pTarget->m_overlaysFirst[CGameSprite::OVERLAY_SANCTUARY].m_bOn = c.bOverlay;
        p->m_derivedStats.m_bSeeInvisible = c.bSeesInvisible;
        p->m_nDirection = p->GetDirection(pTarget->m_pos);
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "WZAIM");
        // Creating and placing the creatures can leave messages behind. The queue is emptied so
        // that the count below belongs to this one call.
        DropMessages();
        const SHORT nStatus = p->CastSpellAtObject(pTarget);
        int nUnreachable = 0;
        for (CMessage* pMessage : QueuedMessages(m_pApp, 52)) {
            const CMessageAddTrigger* pTrigger = static_cast<CMessageAddTrigger*>(pMessage);
            // Trigger 38 is how the caster learns that its target cannot be reached. Only those
            // addressed to the caster count, and exactly one is expected for a refusal.
            if (pTrigger->m_trigger.m_nId == 38 && pMessage->m_targetId == p->GetId()) nUnreachable++;
        }
        DropMessages();
        EXPECT_EQ(nStatus == CGameAIBase::ACTION_ERROR, c.bRefused == TRUE) << c.szWhat;
        EXPECT_EQ(nUnreachable, c.bRefused ? 1 : 0) << c.szWhat;
        // A refusal must come before the cycle starts. Otherwise the caster would have to sit out
        // a cycle for a spell it never began.
        EXPECT_EQ(p->m_nCastingTicks == -1, c.bRefused == TRUE) << c.szWhat << ": the cycle starts only for a target";
        p->Leave();
        pTarget->Leave();
    }
}

// Statistic 76 lets a new cast begin while an earlier one's cycle still
// runs.
TEST_F(GameSpriteCastTest, CastingAtOnceSkipsTheWaitForTheCycle) {
    AddSpell("WZNOW", OneAbility(CSpell::TYPE_WIZARD, 5));
    for (LONG nAtOnce : {0, 1}) {
        CFakeCreature* p = AddCaster(Centre(10, 10));
        p->m_derivedStats.m_anEffectValues[1] = nAtOnce;
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "WZNOW");
        // Any value other than -1 stands for a cycle that still runs; 30 is in the middle of one.
        p->m_nCastingTicks = 30;
        const SCastTick c = Step(p, p, FALSE);
        EXPECT_EQ(c.nStatus, nAtOnce != 0 ? CGameAIBase::ACTION_NORMAL : CGameAIBase::ACTION_INTERRUPTABLE) << nAtOnce;
        // Without the statistic no spell may be loaded while the caster waits. With it the spell
        // is loaded, and its casting time of 5 keeps the status at ACTION_NORMAL.
        EXPECT_EQ(p->m_pCurrentSpell != nullptr, nAtOnce != 0) << nAtOnce;
        p->Leave();
    }
}

// A lasting effect of a spell lasts as the caster's wizard or priest
// duration statistic makes it; an innate ability's as written.
TEST_F(GameSpriteCastTest, TheDurationOfASpellsEffectFollowsTheCastersDurationModifier) {
    struct SCase {
        int nType;
        DWORD nDuration;
    };
    // The statistics are percentages of the written duration of 10: 150 makes 15 for the wizard
    // spell, 50 makes 5 for the priest spell, and the innate ability keeps 10.
    for (const SCase& c : {SCase{CSpell::TYPE_WIZARD, 15}, SCase{CSpell::TYPE_PRIEST, 5}, SCase{CSpell::TYPE_INNATE, 10}}) {
        // A casting time of 0 releases on the first call, so the effect is found in the record of
        // a single Step.
        nlohmann::json cSpell = OneAbility(c.nType, 0);
        cSpell["abilities"][0]["features"] = {{{"opcode", 17}, {"target", 1}, {"timing", 0}, {"duration", 10}}};
        AddSpell("LASTING", cSpell);
        CFakeCreature* p = AddCaster(Centre(10, 10));
        p->m_derivedStats.m_nSpellDurationModMage = 150;
        p->m_derivedStats.m_nSpellDurationModPriest = 50;
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "LASTING");
        const SCastTick t = Step(p, p, FALSE);
        ASSERT_EQ(t.nStatus, CGameAIBase::ACTION_DONE) << c.nType;
        int nFound = 0;
        for (const SCastTick::SEffect& e : t.aEffects) {
            // The cast may post effects of its own besides the spell's, so the others are passed
            // over.
            if (e.nOpcode != 17) continue;
            nFound++;
            EXPECT_EQ(e.nDuration, c.nDuration) << c.nType;
        }
        // Without this count the test would pass when the effect was never sent, because the loop
        // would then check nothing.
        EXPECT_EQ(nFound, 1) << c.nType;
        p->Leave();
    }
}

// Three spells are cast from any distance and even at the dead; the others
// walk into range, and one whose first ability is for the living is refused
// at a dead creature.
TEST_F(GameSpriteCastTest, ThreeSpellsReachAnyDistanceAndTheDeadRefuseSpellsForTheLiving) {
    struct SCase {
        LONG nName;
        BOOL bFar;
        BOOL bDead;
        int nOutcome;  // 0 the cast starts, 1 the caster walks, 2 refused
    };
    // The range is 2 cells. The far target stands 30 cells off and the near one a single cell, so
    // name 60 walks to the first and casts at the second. Names 25765, 32393 and 12117 start at
    // once, and neither distance nor death stops them in the rows that try it.
    const SCase aCases[] = {
        {25765, TRUE, FALSE, 0}, {32393, TRUE, FALSE, 0}, {12117, TRUE, FALSE, 0}, {60, TRUE, FALSE, 1},
        {60, FALSE, FALSE, 0},   {60, FALSE, TRUE, 2},    {25765, FALSE, TRUE, 0}, {12117, TRUE, TRUE, 0},
    };
    for (const SCase& c : aCases) {
        nlohmann::json cSpell = OneAbility(CSpell::TYPE_WIZARD, 5);
        cSpell["name"] = c.nName;
        cSpell["abilities"][0]["range"] = 2;
        AddSpell("ANYWHERE", cSpell);
        CFakeCreature* p = AddCaster(Centre(5, 10));
        CFakeCreature* pTarget = AddCaster(c.bFar ? Centre(35, 10) : Centre(6, 10));
        if (c.bDead) pTarget->m_derivedStats.m_generalState |= 0x800;
        p->m_nDirection = p->GetDirection(pTarget->m_pos);
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "ANYWHERE");
        const SCastTick t = Step(p, pTarget, FALSE);
        // The status alone does not tell walking from casting, so a loaded spell is taken as the
        // sign that the cast has started. An error is looked at first.
        const int nOutcome = t.nStatus == CGameAIBase::ACTION_ERROR ? 2 : p->m_pCurrentSpell != nullptr ? 0 : 1;
        EXPECT_EQ(nOutcome, c.nOutcome) << c.nName << (c.bFar ? " far" : " near") << (c.bDead ? " dead" : "");
        p->Leave();
        pTarget->Leave();
    }
}

// The release tells everyone within hearing, the caster too, which spell
// was cast.
TEST_F(GameSpriteCastTest, TheReleaseTellsTheHearersWhichSpellWasCast) {
    AddSpell("SPWI112", OneAbility(CSpell::TYPE_WIZARD, 0));
    CFakeCreature* p = AddCaster(Centre(10, 10));
    CFakeCreature* pNear = AddCaster(Centre(12, 10));
    Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, "SPWI112");
    // The creatures have only just been placed. The sorted lists are brought up to date so that
    // both are in them when the release looks for hearers.
    m_pArea->UpdateSortedLists();
    DropMessages();
    ASSERT_EQ(p->CastSpellAtObject(p), CGameAIBase::ACTION_DONE);
    std::vector<LONG> aTold;
    // Messages of type 52 all add a trigger, which makes the cast to CMessageAddTrigger right, but
    // they can carry other triggers; only number 145 reports a spell.
    for (CMessage* pMessage : QueuedMessages(m_pApp, 52)) {
        const CMessageAddTrigger* pTrigger = static_cast<CMessageAddTrigger*>(pMessage);
        if (pTrigger->m_trigger.m_nId != 145) continue;
        aTold.push_back(pMessage->m_targetId);
        EXPECT_EQ(pTrigger->m_trigger.m_nParam1, 2112) << "the spell's id";
    }
    DropMessages();
    auto Told = [&](LONG nId) { return std::count(aTold.begin(), aTold.end(), nId); };
    // Exactly one each: a missing report fails and so does a doubled one.
    EXPECT_EQ(Told(p->GetId()), 1) << "the caster hears itself";
    EXPECT_EQ(Told(pNear->GetId()), 1) << "a creature close by";
}

// The seeded projectile carries its number here as in the message that
// fires it on the other machines.
TEST_F(GameSpriteCastTest, ASeededProjectileKeepsTheNumberItsMessageCarries) {
    for (const WORD nType : {WORD(304), WORD(305)}) {
        SCOPED_TRACE(nType);
        nlohmann::json cSpell = OneAbility(CSpell::TYPE_WIZARD, 0);
        cSpell["abilities"][0]["projectile"] = nType;
        const std::string sSpell = "WZSD" + std::to_string(nType);
        AddSpell(sSpell, cSpell);
        CFakeCreature* p = AddCaster(Centre(10, 10));
        CFakeCreature* pTarget = AddCaster(Centre(14, 10));
        p->m_nDirection = p->GetDirection(pTarget->m_pos);
        Order(p, ACTION_CAST_AT_OBJECT_UNSPENT, sSpell.c_str());
        DropMessages();
        // A fixed seed makes the random numbers drawn by the release, and with them the
        // projectile's number, the same on every run.
        WinSrand(9);
        ASSERT_EQ(p->CastSpellAtObject(pTarget), CGameAIBase::ACTION_DONE);
        std::vector<CMessage*> a = QueuedMessages(m_pApp, 26);
        ASSERT_EQ(a.size(), 1u);
        const CMessageFireProjectile* pFire = static_cast<CMessageFireProjectile*>(a[0]);
        // A zero has to be ruled out first, because two unset numbers would also be equal in the
        // comparison further down.
        EXPECT_NE(pFire->m_nExtra, 0u);
        CProjectile* pLocal = nullptr;
        // A projectile fired a moment ago may still wait in an add list, so each list is searched
        // together with the one that feeds it.
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            for (CPtrList* pList : {&m_pArea->m_lVertSort[nList], &m_pArea->m_lVertSortAdd[nList]}) {
                for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                    // The lists hold object ids in the place of pointers, so each entry is turned
                    // back into a number before the object is fetched.
                    const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                    CGameObject* pObject = nullptr;
                    // Every share that is granted is released at the end of the pass. A failed one
                    // has nothing to release, which is why the loop moves on at once.
                    if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                        CGameObjectArray::SUCCESS) {
                        continue;
                    }
                    auto* pFlying = dynamic_cast<CProjectile*>(pObject);
                    // The projectile keeps its type one lower than the spell's ability writes it:
                    // 305 in the ability is 304 in the object.
                    if (pFlying != nullptr && pFlying->m_wProjectileType + 1 == nType) pLocal = pFlying;
                    Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                }
            }
        }
        ASSERT_NE(pLocal, nullptr);
        EXPECT_EQ(pLocal->m_nRandomValue, pFire->m_nExtra);
        // The whirlwind wanders here where the others' wander on the number.
        if (auto* pWind = dynamic_cast<CProjectileWhirlwind*>(pLocal)) {
            // This second whirlwind plays the one on another machine, which knows nothing but the
            // number from the message.
            CProjectileWhirlwind cThere;
            cThere.SetWanderSeed(pFire->m_nExtra);
            for (int i = 0; i < 4; i++) {
                // The picked point depends on the position, so the two are put on the same spot
                // before every pick. Four picks in a row also show that both sequences go on in
                // step and do not merely start alike.
                cThere.m_pos = pWind->m_pos;
                const POINT ptThere = cThere.PickWanderPoint();
                const POINT ptHere = pWind->PickWanderPoint();
                EXPECT_EQ(ptHere.x, ptThere.x) << i;
                EXPECT_EQ(ptHere.y, ptThere.y) << i;
            }
        } else {
            // Keeps the test from passing quietly when type 305 does not produce a whirlwind and
            // the comparison above is skipped.
            EXPECT_NE(nType, 305) << "type 305 is the whirlwind";
        }
        DropMessages();
    }
}

// ---- The chant, the glow and the release sound ----

struct SChantCase {
    const char* szWhat;
    int nType, nGraphic, nCastingTime;
    BYTE nGender, nRace;
    SHORT nSpeed;
    const char* szChant;  // "" for none
    const char* szGlow;
    DWORD nGlowOpcode;
    LONG nParam1, nParam2;
    DWORD nGlowTicks;     // after the game time
    const char* szRelease;  // "" for none
};

TEST_F(GameSpriteCastTest, TheChantGlowAndReleaseSoundFollowCasterAndSpell) {
    // The glow lasts ten ticks per unit of casting time and four more: a time of 6 gives 64, the
    // same less a speed of 4 gives 24, and 5 gives 54. That speed also drops the chant but keeps
    // the glow and release sounds. Race 7 has no chant, and graphic 29 behaves like 20. Graphic 0
    // still chants, but its effect has opcode 0 and lasts only 4.
    const SChantCase aCases[] = {
        {"a woman of race 3, priest graphic 12", CSpell::TYPE_PRIEST, 12, 6, 2, 3, 0, "CHA_FP03", "PRE_P02", 235, 0, 1,
         64, "CAS_P02"},
        {"the same, speed 4", CSpell::TYPE_PRIEST, 12, 6, 2, 3, 4, "", "PRE_P02", 235, 0, 1, 24, "CAS_P02"},
        {"a caster of race 7", CSpell::TYPE_PRIEST, 12, 6, 2, 7, 0, "", "PRE_P02", 235, 0, 1, 64, "CAS_P02"},
        {"a man casting wizard graphic 20", CSpell::TYPE_WIZARD, 20, 5, 1, 1, 0, "CHA_MM", "PRE_M01", 41, 4, 3, 54,
         ""},
        {"graphic 29 as graphic 20", CSpell::TYPE_WIZARD, 29, 5, 1, 1, 0, "CHA_MM", "PRE_M01", 41, 4, 3, 54, ""},
        {"graphic 0", CSpell::TYPE_WIZARD, 0, 5, 1, 1, 0, "CHA_MM", "PRE_M01", 0, 0, 0, 4, ""},
    };
    const DWORD nNow = 1000;
    for (const SChantCase& c : aCases) {
        AddSpell("CHANT", OneAbility(c.nType, c.nCastingTime, c.nGraphic));
        // The glow's duration is posted as the game time at which it ends, so a fixed clock makes
        // it exact: 1000 and 64 give 1064.
        Game()->m_worldTime.m_gameTime = nNow;
        CFakeCreature* p = AddCaster(Centre(10, 10));
        p->m_typeAI.m_nGender = c.nGender;
        p->m_typeAI.m_nRace = c.nRace;
        p->m_derivedStats.m_nMentalSpeed = c.nSpeed;
        CSpell cSpell(CResRef("CHANT"));
        CSpellAbility cAbility;
        ASSERT_EQ(cSpell.ChooseAbility(1, &cAbility), 0);
        // Sounds are found by comparing the creature before and after the call, so this picture
        // has to be taken first.
        const SSounds cBefore = SoundsOf(p);
        p->PlayCastingChant(&cSpell, &cAbility, Centre(12, 12));
        SCastTick cStart = Posted();
        NoteSounds(cStart, cBefore, SoundsOf(p));
        // The lists are compared as a whole, so the order counts too: the chant, if there is one,
        // comes before the glow sound.
        std::vector<std::string> aExpected;
        if (*c.szChant != '\0') aExpected.push_back(c.szChant);
        aExpected.push_back(c.szGlow);
        EXPECT_EQ(cStart.aSounds, aExpected) << c.szWhat;
        ASSERT_EQ(cStart.aEffects.size(), 1u) << c.szWhat;
        const SCastTick::SEffect& e = cStart.aEffects[0];
        EXPECT_EQ(e.nOpcode, c.nGlowOpcode) << c.szWhat;
        EXPECT_EQ(e.nParam1, c.nParam1) << c.szWhat;
        EXPECT_EQ(e.nParam2, c.nParam2) << c.szWhat;
        // An effect with opcode 0 carries its plain length of 4, while the others carry an end
        // time and have the game time added.
        EXPECT_EQ(e.nDuration, c.nGlowOpcode == 0 ? c.nGlowTicks : nNow + c.nGlowTicks) << c.szWhat;

        // A new picture is taken here so that the chant and glow sounds are not counted again as
        // part of the release.
        const SSounds cGlow = SoundsOf(p);
        p->PlayCastingSound(&cSpell, &cAbility);
        SCastTick cRelease = Posted();
        NoteSounds(cRelease, cGlow, SoundsOf(p));
        std::vector<std::string> aRelease;
        if (*c.szRelease != '\0') aRelease.push_back(c.szRelease);
        EXPECT_EQ(cRelease.aSounds, aRelease) << c.szWhat;
        p->Leave();
    }
}

// The step has the length 15 whatever the distance. For 30, 40 the distance is 50, so the step is
// 30 * 15 / 50 = 9 and 40 * 15 / 50 = 12. A point one pixel away also gets the full 15, so the
// step may pass beyond it.
TEST_F(GameSpriteCastTest, TheSparkleStepIsFifteenPixelsTowardThePoint) {
    CFakeCreature* p = AddCaster(Centre(10, 10));
    const POINT ptFrom = p->m_pos;
    struct SCase {
        LONG dx, dy, sx, sy;
    };
    for (const SCase& c : {SCase{30, 0, 15, 0}, SCase{0, -45, 0, -15}, SCase{30, 40, 9, 12}, SCase{1, 0, 15, 0}}) {
        POINT v{};
        p->GetVectorToward(v, POINT{ptFrom.x + c.dx, ptFrom.y + c.dy});
        EXPECT_EQ(v.x, c.sx) << c.dx << "," << c.dy;
        EXPECT_EQ(v.y, c.sy) << c.dx << "," << c.dy;
    }
    // A point as far off as positions reach, on both axes: the squares'
    // sum passes 64 bits, and the step is still fifteen pixels its way.
    p->m_pos = POINT{0x7FFFFC00, 0x7FFFFC00};
    POINT v{};
    // The two positions differ by 4294965248 on each axis, which already exceeds a signed 32-bit
    // number before anything is squared.
    p->GetVectorToward(v, POINT{-0x7FFFFC00, -0x7FFFFC00});
    // On the exact diagonal each part is 15 divided by the root of 2, about 10.6, and the fraction
    // is cut off toward zero.
    EXPECT_EQ(v.x, -10);
    EXPECT_EQ(v.y, -10);
    // The creature is put back on its real spot before the test ends, since it is still in the
    // area.
    p->m_pos = ptFrom;
}

}  // namespace
