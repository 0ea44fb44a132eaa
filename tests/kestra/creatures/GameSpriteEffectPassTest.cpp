// Effects reaching a creature: what refuses them (the sphere, the one-shot
// protections, an unset creature, the effect's own test), which list takes
// them, and the creature's effect pass: who is evaluated, how often nested
// passes run, regeneration and the weight a party member carries.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CreatureAITestSupport.h"
#include "CreatureTestSupport.h"
#include "creatures/CreatureSpells.h"
#include "effects/GameEffect.h"
#include "messages/MessageDoor.h"
#include "messages/MessageSpriteState.h"

namespace {

constexpr DWORD FIRST_PROTECTION_BIT = 0x10;
constexpr int SPHERE_WORD = 1 + 3;

// A lasting effect whose apply does what the test says and counts itself.
class CCountingEffect : public CGameEffect {
public:
    explicit CCountingEffect(DWORD nOpcode, BOOL bEnds = FALSE) : m_bEnds(bEnds) {
        m_effectId = nOpcode;
        m_durationType = TIMING_PERMANENT;
    }
    BOOL ApplyEffect(CGameSprite* pSprite) override {
        m_nApplied++;
        if (m_bEnds) m_done = TRUE;
        if (m_nApplied == 1) {
            for (int i = 0; i < m_nNested; i++) pSprite->ProcessEffectList();
        }
        if (m_bChangesEveryPass) pSprite->m_bEvaluateEffects = TRUE;
        return TRUE;
    }
    BOOL m_bEnds;
    int m_nApplied = 0;
    int m_nNested = 0;
    BOOL m_bChangesEveryPass = FALSE;
};

// The effects a creature is handed, opcode and parameter 1, as they reach
// it; it then takes them as any creature does.
class CWatchedCreature : public CAICreature {
public:
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bForce, LONG bApplyNow) override {
        if (pEffect != nullptr) m_aGiven.push_back({pEffect->m_effectId, pEffect->m_effectAmount});
        CGameSprite::AddEffect(pEffect, nList, bForce, bApplyNow);
    }
    std::vector<std::pair<DWORD, LONG>> m_aGiven;
};

class CreatureEffectsTest : public CreatureAITest {
protected:
    static std::vector<DWORD> Opcodes(const CGameEffectList& l) {
        std::vector<DWORD> a;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) a.push_back(l.GetNext(pos)->m_effectId);
        return a;
    }
    static CGameEffect* FromEntry(WORD nOpcode, LONG nParam2 = 0, const char* szSource = "") {
        ITEM_EFFECT c;
        memset(static_cast<void*>(&c), 0, sizeof(c));
        CGameEffect::ClearItemEffect(&c, nOpcode);
        c.dwFlags = nParam2;
        c.durationType = CGameEffect::TIMING_PERMANENT;
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&c, POINT{-1, -1}, -1, POINT{-1, -1});
        p->m_sourceRes = CResRef(szSource);
        return p;
    }
};

TEST_F(CreatureEffectsTest, InTheSphereNothingGetsInAndNoProtectionIsUsed) {
    Run(TRUE);
    CAICreature* p = Creature();
    p->m_derivedStats.m_anExtraFlagWords[SPHERE_WORD] = 1;
    p->m_derivedStats.m_dwExpansionStateFlags = FIRST_PROTECTION_BIT;
    p->AddEffect(FromEntry(3), CGameSprite::LIST_TIMED, TRUE, TRUE);
    p->AddEffect(FromEntry(17), CGameSprite::LIST_TIMED, TRUE, TRUE);
    EXPECT_TRUE(p->m_timedEffects.IsEmpty());
    EXPECT_TRUE(Queued().empty()) << "no protection spoke";
    EXPECT_FALSE(p->m_bEvaluateEffects);
}

TEST_F(CreatureEffectsTest, EachProtectionRefusesItsKindBeforeTheEffectsOwnTestAndIsUsedUp) {
    Run(TRUE);
    // No effect has a text of its own here: the protection's line is the one.
    Game().m_cRuleTables.m_tEFFTEXT.ParseText("2DA V1.0\n-1\n   STRREF\n");
    struct SCase {
        const char* szWhat;
        DWORD k;
        WORD nOpcode;
        LONG nParam2;
        const char* szSource;
        BOOL bRefused;
    };
    const SCase aCases[] = {
        {"charm", 0, 5, 0, "", TRUE},
        {"a mind spell", 0, 214, 0, "SPPR311", TRUE},
        {"a longer name", 0, 214, 0, "SPPR3110", FALSE},
        {"piercing", 1, 12, 0x0010 << 16, "", TRUE},
        {"fire against the physical", 1, 12, 0x0008 << 16, "", FALSE},
        {"fire", 2, 12, 0x0008 << 16, "", TRUE},
        {"poison", 3, 25, 0, "", TRUE},
        {"poison damage", 3, 12, 0x0020 << 16, "", TRUE},
        {"a banned spell", 4, 214, 0, "SpWi606", TRUE},
        {"hold", 5, 109, 0, "", TRUE},
        {"stone", 6, 134, 0, "", TRUE},
        {"stone without its bit", 5, 134, 0, "", FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CAICreature* p = Creature();
        char szAbility[16];
        snprintf(szAbility, sizeof(szAbility), "SPIN%u", 126 + c.k);
        p->AddKnownSpellInnate(CResRef(szAbility), 0);
        p->m_derivedStats.m_dwExpansionStateFlags = FIRST_PROTECTION_BIT << c.k;
        CGameEffect* pEffect = FromEntry(c.nOpcode, c.nParam2, c.szSource);
        // Its own test would refuse it too; force would overrule that one.
        pEffect->m_probabilityUpper = 0;
        pEffect->m_probabilityLower = 0;
        p->m_percentRolls[1] = 50;
        // The effect that granted the ability, which the bounce takes off.
        p->m_timedEffects.AddTail(FromEntry(static_cast<WORD>(268 + c.k), 0, ""));
        p->AddEffect(pEffect, CGameSprite::LIST_TIMED, TRUE, TRUE);
        if (!c.bRefused) {
            // Taken: the protection stays, whether the effect lasts or has
            // already done its work.
            EXPECT_NE(p->FindKnownSpellInnate(CResRef(szAbility), 0), -1);
            EXPECT_TRUE(Queued(CMessageDisplayTextRef::SUBTYPE_DISPLAY).empty());
            DropMessages();
            continue;
        }
        // The bounce names the refused effect's source; one without a
        // source has nothing to bounce, and its protection ends at once.
        // The removal of its granting effects has run and gone with them.
        ASSERT_EQ(Opcodes(p->m_timedEffects),
                  c.szSource[0] != 0 ? (std::vector<DWORD>{206}) : (std::vector<DWORD>{}));
        EXPECT_EQ(p->FindKnownSpellInnate(CResRef(szAbility), 0), -1);
        std::vector<CMessage*> aLines = Queued(CMessageDisplayTextRef::SUBTYPE_DISPLAY);
        ASSERT_EQ(aLines.size(), 1u);
        EXPECT_EQ(static_cast<CMessageDisplayTextRef*>(aLines[0])->m_nTextRef, static_cast<LONG>(21654 - c.k));
        DropMessages();
    }
}

// A protection granted through the creature's list refuses its kind; a
// sleep that damage does not break grants none.
TEST_F(CreatureEffectsTest, AGrantedProtectionRefusesItsKindAndADeepSleepGrantsNone) {
    Run(FALSE);
    Game().m_cRuleTables.m_tEFFTEXT.ParseText("2DA V1.0\n-1\n   STRREF\n");
    struct SCase {
        const char* szWhat;
        WORD nOpcode;
        LONG nParam2;
        BOOL bRefused;
    };
    const SCase aCases[] = {
        {"granted the mind protection", 268, 0, TRUE},
        {"asleep past any damage", 39, 1, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CAICreature* p = Creature();
        p->AddEffect(FromEntry(c.nOpcode, c.nParam2), CGameSprite::LIST_TIMED, TRUE, TRUE);
        DropMessages();
        p->AddEffect(FromEntry(5), CGameSprite::LIST_TIMED, TRUE, TRUE);
        if (c.bRefused) {
            const std::vector<DWORD> aListed = Opcodes(p->m_timedEffects);
            EXPECT_EQ(std::count(aListed.begin(), aListed.end(), 5u), 0) << "the charm";
        }
        int nLines = 0;
        for (CMessage* pLine : Queued(CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
            nLines += static_cast<CMessageDisplayTextRef*>(pLine)->m_nTextRef == 21654 ? 1 : 0;
        }
        EXPECT_EQ(nLines, c.bRefused ? 1 : 0) << "the protection's line";
        DropMessages();
    }
}

TEST_F(CreatureEffectsTest, WhatTheEffectsOwnTestForceAndTheListDecide) {
    Run(TRUE);
    CAICreature* p = Creature();
    auto outOfReach = [](CGameEffect* pEffect) {
        pEffect->m_probabilityUpper = 10;
        pEffect->m_probabilityLower = 0;
        return pEffect;
    };
    p->m_percentRolls[1] = 50;
    p->AddEffect(outOfReach(FromEntry(214)), CGameSprite::LIST_TIMED, FALSE, FALSE);
    EXPECT_TRUE(p->m_timedEffects.IsEmpty()) << "a failed roll";
    EXPECT_FALSE(p->m_bEvaluateEffects);
    p->AddEffect(outOfReach(FromEntry(214)), CGameSprite::LIST_TIMED, TRUE, FALSE);
    EXPECT_EQ(Opcodes(p->m_timedEffects), (std::vector<DWORD>{214})) << "force keeps it";
    EXPECT_TRUE(p->m_bEvaluateEffects);

    // An effect that ends with its first application is never listed.
    CCountingEffect* pInstant = new CCountingEffect(214, TRUE);
    p->AddEffect(pInstant, CGameSprite::LIST_TIMED, FALSE, TRUE);
    EXPECT_EQ(p->m_timedEffects.GetCount(), 1);
    CCountingEffect* pLater = new CCountingEffect(214, TRUE);
    p->AddEffect(pLater, CGameSprite::LIST_TIMED, FALSE, FALSE);
    EXPECT_EQ(pLater->m_nApplied, 0) << "not applied until the pass";
    EXPECT_EQ(p->m_timedEffects.GetCount(), 2);

    struct SList {
        BYTE nList;
        DWORD nTiming;
        BOOL bEquipped;
    };
    const SList aLists[] = {{1, CGameEffect::TIMING_PERMANENT, FALSE}, {1, CGameEffect::TIMING_WHILE_EQUIPPED, TRUE},
                            {0, CGameEffect::TIMING_PERMANENT, TRUE},  {2, CGameEffect::TIMING_PERMANENT, TRUE},
                            {7, CGameEffect::TIMING_PERMANENT, TRUE}};
    for (const SList& c : aLists) {
        CAICreature* q = Creature();
        CGameEffect* pEffect = FromEntry(214);
        pEffect->m_durationType = c.nTiming;
        q->AddEffect(pEffect, c.nList, FALSE, FALSE);
        EXPECT_EQ(q->m_equippedEffects.GetCount(), c.bEquipped ? 1 : 0) << int(c.nList) << " " << c.nTiming;
        EXPECT_EQ(q->m_timedEffects.GetCount(), c.bEquipped ? 0 : 1) << int(c.nList) << " " << c.nTiming;
    }

    CAICreature* pUnset = Creature();
    pUnset->m_typeAI = CAIObjectType::PLAIN_OBJECT;
    pUnset->AddEffect(FromEntry(214), CGameSprite::LIST_TIMED, TRUE, TRUE);
    EXPECT_TRUE(pUnset->m_timedEffects.IsEmpty()) << "a creature never set takes nothing";
}

TEST_F(CreatureEffectsTest, OnlyTheControllingMachineEvaluatesACreature) {
    OpenSession(1, FALSE);
    CAICreature* pRemote = Creature();
    pRemote->m_remotePlayerID = 2;
    pRemote->m_bEvaluateEffects = TRUE;
    EXPECT_EQ(pRemote->ProcessEffectList(), 0);
    EXPECT_FALSE(pRemote->m_effectsEvaluated);
    CAICreature* pLocal = Creature();
    pLocal->m_remotePlayerID = 1;
    pLocal->m_bEvaluateEffects = TRUE;
    EXPECT_EQ(pLocal->ProcessEffectList(), 1);
    EXPECT_TRUE(pLocal->m_effectsEvaluated);
    EXPECT_FALSE(pLocal->m_bEvaluateEffects);
}

TEST_F(CreatureEffectsTest, PassesAskedForDuringAPassRunAfterItFiveAtMost) {
    Run(TRUE);
    struct SCase {
        int nNested;
        int nApplied;
    };
    const SCase aCases[] = {{0, 1}, {1, 2}, {5, 6}, {6, 6}, {40, 6}};
    for (const SCase& c : aCases) {
        CAICreature* p = Creature();
        CCountingEffect* pEffect = new CCountingEffect(214);
        pEffect->m_nNested = c.nNested;
        pEffect->m_bChangesEveryPass = TRUE;
        p->m_timedEffects.AddTail(pEffect);
        p->m_bEvaluateEffects = TRUE;
        EXPECT_EQ(p->ProcessEffectList(), 1);
        EXPECT_EQ(pEffect->m_nApplied, c.nApplied) << c.nNested << " nested";
        EXPECT_EQ(p->m_bEffectPassIdle, TRUE) << "the pass is over";
    }
}

TEST_F(CreatureEffectsTest, RegenerationHealsForTheWholeSecondsPastAndKeepsTheRest) {
    Run(TRUE);
    Game().m_cRuleTables.m_tHPCONBon.ParseText("2DA V1.0\n0\n   A  B  C  REGENERATION\n1  0  0  0  6\n");
    CWatchedCreature* p = Make<CWatchedCreature>();
    p->SetAITypeAll(CAIObjectType(128), TRUE, TRUE);
    p->BaseStat(CGAMESPRITE_BASESTATS_CON) = 1;
    p->m_derivedStats.m_nCON = 1;
    p->m_regenerationTime = 0;
    Game().m_worldTime.m_gameTime = 180;
    p->m_bEvaluateEffects = TRUE;
    p->ProcessEffectList();
    EXPECT_EQ(p->m_aGiven, (std::vector<std::pair<DWORD, LONG>>{{17, 2}})) << "one point every six seconds";
    EXPECT_EQ(p->m_regenerationTime, 180u);
    p->m_aGiven.clear();
    Game().m_worldTime.m_gameTime = 260;
    p->m_bEvaluateEffects = TRUE;
    p->ProcessEffectList();
    EXPECT_TRUE(p->m_aGiven.empty()) << "80 ticks are less than six seconds";
    EXPECT_EQ(p->m_regenerationTime, 180u) << "the time waits for the rest";
}

class CreatureWeightTest : public CreatureTest {};

TEST_F(CreatureWeightTest, AMemberCarryingTooMuchCannotMoveExceptInACutScene) {
    CVntGame* pGame = Game();
    pGame->m_worldTime.m_active = TRUE;
    pGame->m_cRuleTables.m_tSTRMOD.ParseText("2DA V1.0\n0\n   A  B  C  WEIGHT\n0  0  0  0  10\n");
    pGame->m_cRuleTables.m_tSTRMODEX.ParseText("2DA V1.0\n0\n   A  B  C  WEIGHT\n0  0  0  0  0\n");
    struct SCase {
        int nSwords;
        BOOL bCutScene;
        BYTE nScale;
        SHORT nEncumbrance;
    };
    // Swords of 3 against an allowance of 10: 15 is past 120 %, 12 above 100 %.
    const SCase aCases[] = {{5, FALSE, 0, 2}, {4, FALSE, 4, 1}, {3, FALSE, 9, 0}, {5, TRUE, 9, 0}, {4, TRUE, 9, 0}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nSwords) + (c.bCutScene ? " in a cut scene" : ""));
        CAICreature* p = new CAICreature();
        ASSERT_EQ(pGame->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_bDeleteOnRemove = FALSE;
        m_aMade.push_back(p);
        p->SetAITypeAll(CAIObjectType(2), TRUE, TRUE);
        p->m_animation.m_animation->m_moveScaleDefault = 9;
        for (int i = 0; i < c.nSwords; i++) {
            p->m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK + i] = new CItem(CResRef("QSWORD"));
        }
        pGame->m_aCharacters[0] = pGame->m_aCharacterPortraits[0] = p->m_id;
        pGame->m_nCharacters = 1;
        pGame->m_nInputMode = c.bCutScene ? 0x142 : 0;
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
        EXPECT_EQ(p->m_animation.GetMoveScale(), c.nScale);
        EXPECT_EQ(p->m_derivedStats.m_nEncumberance, c.nEncumbrance);
    }
    pGame->m_nCharacters = 0;
    pGame->m_aCharacters[0] = pGame->m_aCharacterPortraits[0] = -1;
    pGame->m_nInputMode = 0;
}

// The class powers come from the class and level at every pass: the turn
// level of a cleric's or a paladin's levels, a thief's backstab multiplier
// from the table at its level, a paladin's lay on hands; a second pass
// gives the same, never more.
TEST_F(CreatureWeightTest, ClassPowersFollowClassAndLevelPassAfterPass) {
    CVntGame* pGame = Game();
    std::ifstream cIn(QV_SOURCE_DIR "/data/rules/BACKSTAB.2DA", std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    pGame->m_cRuleTables.m_tBackstab.ParseText(CString(ss.str().c_str()));
    struct SCase {
        const char* szFile;
        SHORT nTurnLevel, nBackstab, nLayOnHands;
    };
    // The sample thief is of level 4, the cleric of level 5, the paladin of
    // level 1 (too low to turn) and the ranger of level 3.
    const SCase aCases[] = {
        {"QTHIEF", 0, 2, 0}, {"QRCLRC5", 5, 0, 0}, {"QPALADIN", 0, 0, 2}, {"QRANGER", 0, 0, 0}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szFile);
        CGameSprite* p = Make(SampleFile(c.szFile));
        ASSERT_NE(p, nullptr);
        for (int nPass = 0; nPass < 2; nPass++) {
            p->m_bEvaluateEffects = TRUE;
            p->ProcessEffectList();
            EXPECT_EQ(p->m_derivedStats.m_nTurnUndeadLevel, c.nTurnLevel) << "pass " << nPass;
            EXPECT_EQ(p->m_derivedStats.m_nBackstabDamageMultiplier, c.nBackstab) << "pass " << nPass;
            EXPECT_EQ(p->m_derivedStats.m_nLayOnHandsAmount, c.nLayOnHands) << "pass " << nPass;
        }
    }
}

}  // namespace

namespace {

// A lasting effect that makes its creature berserk.
class CBerserkEffect : public CGameEffect {
public:
    CBerserkEffect() {
        m_effectId = 3;
        m_durationType = TIMING_PERMANENT;
    }
    BOOL ApplyEffect(CGameSprite* pSprite) override {
        pSprite->m_derivedStats.m_generalState |= 0x2;
        return TRUE;
    }
};

// A lasting effect that puts its creature into the given states.
class CStateEffect : public CGameEffect {
public:
    explicit CStateEffect(DWORD nStates) : m_nStates(nStates) {
        m_effectId = 0;
        m_durationType = TIMING_PERMANENT;
    }
    BOOL ApplyEffect(CGameSprite* pSprite) override {
        pSprite->m_derivedStats.m_generalState |= m_nStates;
        return TRUE;
    }
    DWORD m_nStates;
};

// A lasting effect that leaves the first wizard level its number of slots.
class CSlotsEffect : public CGameEffect {
public:
    explicit CSlotsEffect(SHORT nSlots) : m_nSlots(nSlots) {
        m_effectId = 62;
        m_durationType = TIMING_PERMANENT;
    }
    BOOL ApplyEffect(CGameSprite* pSprite) override {
        pSprite->m_derivedStats.m_aWizardLevels[0].m_nMaxMemorizableAfterEffects = m_nSlots;
        return TRUE;
    }
    SHORT m_nSlots;
};

// A panicked creature stands still at every pass, whatever it was to do; at
// the pass its panic ends it stops and takes up its next action, and one
// still standing or raging with neither state is set free. The pass tells
// the other machines how often the creature is updated, and drops the
// memorised spells that its fallen slots no longer hold.
TEST_F(CreatureEffectsTest, PanicUpdateRateAndFallenSlotsAreTakenUpAtThePass) {
    constexpr DWORD STATE_PANIC = 0x4;
    constexpr DWORD STATE_HASTED = 0x8000;
    constexpr DWORD STATE_SLOWED = 0x10000;
    constexpr BYTE MESSAGE_CLEAR_PATH = 20;
    constexpr BYTE MESSAGE_UPDATE_MASK = 38;
    constexpr SHORT ACTION_ATTACK = 3;
    constexpr SHORT ACTION_MOVE_TO_POINT = 23;
    Run(TRUE);
    auto Pass = [](CGameSprite* p) {
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
    };

    CAICreature* p = Creature();
    p->m_timedEffects.AddTail(new CStateEffect(STATE_PANIC));
    p->m_currAction = CAIAction(ACTION_MOVE_TO_POINT, POINT{100, 100}, 0, 0);
    p->AddAction(CAIAction(ACTION_ATTACK, POINT{0, 0}, 0, 0));
    for (int nPass = 0; nPass < 2; nPass++) {
        Pass(p);
        EXPECT_EQ(QueueOf(p), std::vector<SHORT>({24})) << "pass " << nPass;
        EXPECT_TRUE(p->m_bInterruptPending) << "pass " << nPass;
        p->m_bInterruptPending = FALSE;
    }
    p->m_currAction = p->m_actionQueue.IsEmpty() ? CAIAction() : *p->m_actionQueue.GetHead();
    p->AddAction(CAIAction(ACTION_ATTACK, POINT{0, 0}, 0, 0));
    DropMessages();
    p->m_timedEffects.ClearAll();
    Pass(p);
    EXPECT_EQ(Queued(MESSAGE_CLEAR_PATH).size(), 1u) << "its panic is over";
    EXPECT_TRUE(QueueOf(p).empty());
    EXPECT_EQ(p->m_currAction.m_nId, 0);

    for (SHORT nStanding : {SHORT(24), SHORT(124)}) {
        p->m_currAction.m_nId = nStanding;
        p->m_bInterruptPending = FALSE;
        Pass(p);
        EXPECT_EQ(QueueOf(p), std::vector<SHORT>({0})) << nStanding;
        EXPECT_TRUE(p->m_bInterruptPending) << nStanding;
        p->ClearActions(FALSE);
    }
    p->m_currAction = CAIAction();

    struct SRate {
        DWORD nStates;
        BYTE nMask;
    };
    const SRate aRates[] = {{STATE_SLOWED, 3}, {STATE_HASTED, 0}, {0, 1}, {STATE_SLOWED | STATE_HASTED, 3}};
    for (const SRate& c : aRates) {
        p->m_timedEffects.ClearAll();
        if (c.nStates != 0) p->m_timedEffects.AddTail(new CStateEffect(c.nStates));
        DropMessages();
        Pass(p);
        EXPECT_EQ(p->m_AIUpdateMask, c.nMask) << std::hex << c.nStates;
        const std::vector<CMessage*> a = Queued(MESSAGE_UPDATE_MASK);
        ASSERT_EQ(a.size(), 1u) << std::hex << c.nStates;
        EXPECT_EQ(static_cast<CMessageSetUpdateMask*>(a[0])->m_nMask, c.nMask);
    }
    DropMessages();
    Pass(p);
    EXPECT_TRUE(Queued(MESSAGE_UPDATE_MASK).empty()) << "unchanged";

    // Three slots, three spells; then one slot: two spells go, the latest first.
    p->m_timedEffects.ClearAll();
    CSlotsEffect* pSlots = new CSlotsEffect(3);
    p->m_timedEffects.AddTail(pSlots);
    Pass(p);
    p->SetMemorizationLevelMage(0, 5);
    for (const char* szName : {"SPWI101", "SPWI102", "SPWI103"}) {
        p->m_memorizedSpellsMage[0].AddTail(new CMemorizedSpell{CResRef(szName), 0, 0});
        p->GetMemorizationLevel(1, 0)->m_nSpellCount++;
    }
    pSlots->m_nSlots = 1;
    Pass(p);
    ASSERT_EQ(p->m_memorizedSpellsMage[0].GetCount(), 1);
    EXPECT_STREQ(static_cast<LPCSTR>(p->m_memorizedSpellsMage[0].GetHead()->m_spellId.GetResRefString()), "SPWI101");
    pSlots->m_nSlots = 3;
    Pass(p);
    EXPECT_EQ(p->m_memorizedSpellsMage[0].GetCount(), 1) << "slots that come back bring no spells";
    p->m_timedEffects.ClearAll();
}

TEST_F(CreatureEffectsTest, ABerserkCreatureWithAnEnemyInSightAttacksWildlyUnlessItAttacksAlready) {
    Run(TRUE);
    const struct {
        const char* szWhat;
        BOOL bEnemyInSight;
        SHORT nCurrent;
        BOOL bWild;
    } aCases[] = {
        {"enemy in sight, idle", TRUE, 0, TRUE},
        {"no enemy in sight", FALSE, 0, FALSE},
        {"attacking", TRUE, 3, FALSE},
        {"attacking wildly", TRUE, 124, FALSE},
    };
    for (const auto& c : aCases) {
        CAICreature* p = Creature();
        p->m_timedEffects.AddTail(new CBerserkEffect());
        p->m_bEnemyInSight = c.bEnemyInSight;
        p->m_currAction.m_nId = c.nCurrent;
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
        const BOOL bWild = !p->m_actionQueue.IsEmpty() && p->m_actionQueue.GetHead()->m_nId == 124;
        EXPECT_EQ(bWild, c.bWild) << c.szWhat;
        if (bWild) {
            EXPECT_EQ(p->m_actionQueue.GetHead()->m_nParam1, 0x7FFFFFFF) << c.szWhat;
        }
    }
}

}  // namespace
