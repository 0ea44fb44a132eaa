// Damage, death and healing on a creature: hit points by type, resistance,
// difficulty and mode, the feedback a hit reports and the sounds it plays,
// the kinds of death with the party's defeat, and hit points given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "EffectsTestSupport.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureTestSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteState.h"
#include "projectiles/GameChunk.h"
#include "rules/DerivedStats.h"
#include "script/Variable.h"

namespace {

constexpr LONG FIRE = 0x80000;
constexpr LONG POISON = 0x200000;
constexpr LONG NON_LETHAL = 0x8000000;
constexpr LONG SLASHING = 0x1000000;
constexpr DWORD DEAD = 0x800;
constexpr DWORD LOCAL_PLAYER = 7;

class CPlainAnimation : public CGameAnimationType {
public:
    explicit CPlainAnimation(WORD nId = 0x7F00) { m_animationID = nId; }
};

// A body whose palette has colour ranges, keeping the colour each was given.
class CRangedAnimation : public CGameAnimationType {
public:
    CRangedAnimation() { m_animationID = 0x7F00; }
    BOOL UsesColorRanges() override { return TRUE; }
    void SetColorRange(BYTE nRange, BYTE nValue) override {
        if (nRange < 8) m_anRanges[nRange] = nValue;
    }
    BYTE m_anRanges[8] = {};
};

class DamageEffectsTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        SetTime(1000);
        Prepare(m_pSprite, 50, 100);
    }
    void TearDown() override {
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++)
            Game().m_aCharacters[i] = Game().m_aCharacterPortraits[i] = -1;
        Game().m_nCharacters = 0;
        Game().m_bPartyDeath = 0;
        EffectsTest::TearDown();
    }

    // A creature with an animation, its hit points and maximum.
    void Prepare(CGameSprite* p, SHORT nHitPoints, SHORT nMax) {
        p->m_animation.SetAnimationType(new CPlainAnimation());
        p->SetBaseHitPoints(nHitPoints);
        memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nMax, 2);
        p->m_lastDerivedStats.m_nMaxHitPoints = nMax;
        p->m_derivedStats.m_nMaxHitPoints = nMax;
    }
    CGameSprite* NamedCreature(const char* szName) {
        CGameSprite* p = Creature();
        Prepare(p, 20, 20);
        p->m_sName = szName;
        const LONG nNoRef = -1;
        memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nNoRef, 4);
        return p;
    }
    void JoinParty(CGameSprite* p) {
        Game().m_aCharacters[Game().m_nCharacters] = Game().m_aCharacterPortraits[Game().m_nCharacters] = p->GetId();
        Game().m_nCharacters++;
    }

    // An effect of the opcode applied once to the creature, as a pass does.
    BOOL Apply(WORD nOpcode, LONG nAmount, LONG nParam2, LONG nSource = -1, LONG nDice = 0, LONG nSize = 0,
               CGameSprite* p = nullptr, LONG nTiming = 0) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.effectAmount = nAmount;
        e.dwFlags = nParam2;
        e.numDice = nDice;
        e.diceSize = nSize;
        e.durationType = static_cast<WORD>(nTiming);
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1});
        const BOOL b = pEffect->ApplyEffect(p != nullptr ? p : m_pSprite);
        m_nLastAmount = pEffect->m_effectAmount;
        m_bLastDone = pEffect->m_done;
        delete pEffect;
        return b;
    }
    CString Token(const char* szName) {
        CString s;
        m_pApp->m_cTlkTable.GetToken(szName, s);
        return s;
    }
    // This machine plays in a session and controls the creature, whose
    // present state the other players have been sent. The state a creature
    // update sends them later shows in its record of what was last sent.
    void ShareWithOthers(CGameSprite* p) {
        OpenSession(LOCAL_PLAYER, TRUE);
        p->m_remotePlayerID = static_cast<LONG>(LOCAL_PLAYER);
        p->m_syncState.Reset(TRUE);
        m_pApp->m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(p, p->GetId(), p->GetId()), 0);
    }
    static SHORT HitPointsSent(const CGameSprite* p) { return p->m_syncState.m_nHitPoints[0]; }
    DWORD State(CGameSprite* p) {
        DWORD n;
        memcpy(&n, p->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET), 4);
        return n;
    }

    LONG m_nLastAmount = 0;
    BOOL m_bLastDone = FALSE;
};

TEST_F(DamageEffectsTest, LuckLowersEveryDie) {
    m_pSprite->m_lastDerivedStats.m_nLuck = 2;
    for (int i = 0; i < 200; i++) {
        Apply(12, 0, 3, -1, 3, 6);  // mode 3 rolls without touching the hit points
        EXPECT_GE(m_nLastAmount, 3);
        EXPECT_LE(m_nLastAmount, 12);
    }
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 50);
}

TEST_F(DamageEffectsTest, DiceCountsOutsideTheirRangeAreHeldToIt) {
    Apply(12, 0, 3, -1, 0x7FFFFFFF, 1);
    EXPECT_EQ(m_nLastAmount, 255);
    Apply(12, 4, 3, -1, -7, 6);
    EXPECT_EQ(m_nLastAmount, 4);
    // Healing rolls its dice the same way.
    m_pSprite->SetBaseHitPoints(10);
    Apply(17, 0, 0, -1, 0x7FFFFFFF, 1);
    EXPECT_EQ(m_nLastAmount, 255);
    m_pSprite->SetBaseHitPoints(10);
    Apply(17, 4, 0, -1, -7, 6);
    EXPECT_EQ(m_nLastAmount, 4);
}

TEST_F(DamageEffectsTest, ResistanceByType) {
    struct Case {
        LONG nType, nResistance, nAmount, nHitPointsAfter;
    };
    const Case aCases[] = {{FIRE, 50, 20, 40}, {FIRE, 150, 10, 55}, {FIRE, -50, 10, 35}, {SLASHING, 0, 7, 43}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nResistance);
        m_pSprite->SetBaseHitPoints(50);
        m_pSprite->m_lastDerivedStats.m_nResistFire = static_cast<SHORT>(c.nResistance);
        Apply(12, c.nAmount, c.nType);
        EXPECT_EQ(m_pSprite->GetBaseHitPoints(), c.nHitPointsAfter);
        EXPECT_TRUE(m_bLastDone);
    }
}

TEST_F(DamageEffectsTest, FeedbackNamesAmountAndResistedFromANamedSource) {
    SetFeedback(2);
    CGameSprite* pSource = NamedCreature("Bandit");
    m_pSprite->m_lastDerivedStats.m_nResistFire = 50;
    Apply(12, 20, FIRE, pSource->GetId());
    EXPECT_EQ(Token("AMOUNT"), "10");
    EXPECT_EQ(Token("RESISTED"), "10");
    EXPECT_EQ(Token("DAMAGER"), "Bandit");

    m_pSprite->m_lastDerivedStats.m_nResistFire = -50;
    Apply(12, 10, FIRE, pSource->GetId());
    EXPECT_EQ(Token("RESISTED"), "5") << "from another creature the extra damage shows unsigned";
    Apply(12, 10, FIRE, m_pSprite->GetId());
    EXPECT_EQ(Token("RESISTED"), "-5");
}

// The log line of a hit names who dealt it and the spell or item it came
// with, so a reader can tell a blow from a spell landing on the same foe.
TEST_F(DamageEffectsTest, TheHurtLineNamesItsSource) {
    const std::string sLog = ::testing::TempDir() + "qv-damage-" + std::to_string(std::random_device{}()) + ".log";
    std::remove(sLog.c_str());
    CGameSprite* pSource = NamedCreature("Bandit");
    m_pSprite->m_sName = "Target";
    const LONG nNoRef = -1;
    memcpy(m_pSprite->m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nNoRef, 4);
    struct Case {
        LONG nSource;
        const char* szRes;
        BOOL bLasting;  // a period's harm of a poison or a disease
        LONG nType;
        const char* szEnd;
    };
    const Case cases[] = {
        {pSource->GetId(), "", FALSE, SLASHING, "hit points by Bandit\n"},
        {pSource->GetId(), "SPWI308", FALSE, SLASHING, "hit points by Bandit with SPWI308\n"},
        {-1, "", FALSE, SLASHING, "hit points by nothing\n"},
        // A sickness a creature's own file gives it has no dealer: the line
        // says what the harm is.
        {-1, "", TRUE, POISON, "hit points by a lasting poison\n"},
        {-1, "QVENOM", TRUE, POISON, "hit points by a lasting poison with QVENOM\n"},
        {-1, "", TRUE, FIRE, "hit points by a lasting harm\n"},
        {pSource->GetId(), "", TRUE, POISON, "hit points by Bandit\n"},
    };
    for (const Case& c : cases) {
        Prepare(m_pSprite, 50, 100);
        PlatformSetLogFile(sLog.c_str());
        ITEM_EFFECT e = Entry(12);
        e.effectAmount = 5;
        e.dwFlags = c.nType;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, c.nSource, POINT{-1, -1});
        pEffect->m_sourceRes = CResRef(c.szRes);
        static_cast<CGameEffectDamage*>(pEffect)->m_bLasting = c.bLasting;
        pEffect->ApplyEffect(m_pSprite);
        delete pEffect;
        PlatformSetLogFile(nullptr);
        std::ifstream cIn(sLog);
        std::stringstream ss;
        ss << cIn.rdbuf();
        cIn.close();
        std::remove(sLog.c_str());
        const std::string sLine = "Creature Target: hurt from 50 to 45 of 100 " + std::string(c.szEnd);
        EXPECT_NE(ss.str().find(sLine), std::string::npos) << ss.str();
    }
}

TEST_F(DamageEffectsTest, PartyCapKeepsASmallMemberStanding) {
    Game().m_cOptions.m_nDifficultyLevel = 3;
    Game().m_cOptions.m_nDifficultyMultiplier = CGameOptions::DifficultyModifier(3);
    JoinParty(m_pSprite);
    Prepare(m_pSprite, 10, 10);
    Apply(12, 30, 0);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 1);

    Prepare(m_pSprite, 14, 14);
    Apply(12, 30, 0);
    EXPECT_NE(State(m_pSprite) & DEAD, 0u) << "fourteen hit points take the blow whole";
}

TEST_F(DamageEffectsTest, HigherDifficultyAddsToPartyDamageUnlessSuppressed) {
    JoinParty(m_pSprite);
    Game().m_cOptions.m_nDifficultyMultiplier = 50;
    Apply(12, 10, 0);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 35);
    Game().m_cOptions.m_bSuppressExtraDifficultyDamage = TRUE;
    Apply(12, 10, 0);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 25);
}

TEST_F(DamageEffectsTest, HighPriestsShrugOffPoison) {
    m_pSprite->m_typeAI.m_nClass = 11;
    for (WORD nLevel : {9, 8}) {
        SCOPED_TRACE(nLevel);
        m_pSprite->SetBaseHitPoints(50);
        CDerivedStats& c = m_pSprite->m_derivedStats;
        c.m_nLevel1 = c.m_nLevel2 = c.m_nLevel3 = nLevel;
        Apply(12, 10, POISON);
        EXPECT_EQ(m_pSprite->GetBaseHitPoints(), nLevel >= 9 ? 50 : 40);
    }
}

TEST_F(DamageEffectsTest, ModesSetOrTakeShares) {
    struct Case {
        LONG nMode, nAmount, nAfter;
    };
    const Case aCases[] = {{1, 1, 1}, {2, 50, 25}, {3, 10, 50}, {4, 50, 0}, {7, 10, 50}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nMode);
        Prepare(m_pSprite, 50, 100);
        memset(m_pSprite->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET), 0, 4);
        m_pSprite->m_derivedStats.m_generalState = 0;
        Apply(12, c.nAmount, c.nMode);
        EXPECT_EQ(m_pSprite->GetBaseHitPoints(), c.nAfter);
    }
}

TEST_F(DamageEffectsTest, NonLethalDamageLeavesTheTargetAsleep) {
    Prepare(m_pSprite, 6, 100);
    Apply(12, 10, NON_LETHAL);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 1);
    EXPECT_EQ(State(m_pSprite) & DEAD, 0u);
    // The sleep brings its own waking: a set-sequence effect.
    std::vector<CGameEffect*> a = Given(m_pSprite);
    ASSERT_EQ(a.size(), 2u);
    const CGameEffect* pSleep = a[0]->m_effectId == 39u ? a[0] : a[1];
    const CGameEffect* pWake = a[0]->m_effectId == 39u ? a[1] : a[0];
    EXPECT_EQ(pSleep->m_effectId, 39u);
    EXPECT_EQ(pSleep->m_duration, 75u);
    EXPECT_EQ(pWake->m_effectId, 138u);
}

TEST_F(DamageEffectsTest, DamageWakesASleeper) {
    m_pSprite->m_derivedStats.m_generalState = 0x1;
    m_pSprite->m_timedEffects.AddTail(Make(39));
    Apply(12, 1, 0);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_generalState & 0x1, 0u);
    EXPECT_TRUE(Given(m_pSprite).empty());
}

// A hit makes the creature cry out, poison only once its countdown has run
// out; a blow that takes it below three tenths of its hit points makes it
// warn that it is badly wounded, and pauses the game for it.
TEST_F(DamageEffectsTest, AHitCriesAndABadWoundWarns) {
    auto voices = [&]() {
        std::vector<std::vector<int>> a;
        for (CMessage* pMessage : Posted(32)) {
            const CMessagePlayVoiceKind* p = static_cast<CMessagePlayVoiceKind*>(pMessage);
            EXPECT_EQ(p->m_targetId, m_pSprite->GetId());
            EXPECT_EQ(p->m_sourceId, m_pSprite->GetId());
            a.push_back({p->m_nKind, p->m_bFlag1 ? 1 : 0, p->m_bFlag2 ? 1 : 0});
        }
        DropMessages();
        return a;
    };
    typedef std::vector<std::vector<int>> V;
    DropMessages();
    Apply(12, 5, SLASHING);
    EXPECT_EQ(voices(), V({{6, 1, 1}})) << "a blade's hit";
    Apply(12, 5, POISON);
    EXPECT_EQ(voices(), V({{6, 1, 1}})) << "the first sting of poison";
    EXPECT_EQ(m_pSprite->m_nPoisonVoiceCountdown, 100);
    Apply(12, 5, POISON);
    EXPECT_EQ(voices(), V()) << "poison again before the countdown has run out";

    Prepare(m_pSprite, 50, 100);
    Apply(12, 25, SLASHING);
    EXPECT_EQ(voices(), V({{6, 1, 1}, {8, 1, 0}})) << "from half to a quarter of its hit points";
    Prepare(m_pSprite, 50, 100);
    Apply(12, 60, SLASHING);
    for (const std::vector<int>& a : voices()) EXPECT_NE(a[0], 8) << "a killing blow gives no warning";
}

TEST_F(DamageEffectsTest, MinimumHitPointsHold) {
    m_pSprite->m_derivedStats.m_nMinHitPoints = 3;
    Apply(12, 80, 0);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 3);
    EXPECT_EQ(State(m_pSprite) & DEAD, 0u);
}

TEST_F(DamageEffectsTest, NoMaximumMeansNoWoundedWarningAndNoFault) {
    Prepare(m_pSprite, 5, 0);
    Apply(12, 2, 0);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 3);
}

// A layer takes a weapon's blow but lets fire through; the last layer
// gone, the spell that gave the layers ends, its other effects with it; and
// a last layer whose blow has no source to be had holds it.
TEST_F(DamageEffectsTest, ProtectiveLayersAbsorbWeaponsButNotFireAndTheLastEndsItsSpell) {
    BYTE aRolls[CGameEffect::ROLL_COUNT] = {20, 20, 20, 20, 20, 0, 0};
    CGameSprite* pFoe = NamedCreature("Foe");
    struct SCase {
        LONG nType, nLayers, nSource;
        BOOL bHolds, bSpellEnds;
    };
    const SCase aCases[] = {{SLASHING, 2, -1, FALSE, FALSE},
                            {FIRE, 2, -1, TRUE, FALSE},
                            {SLASHING, 1, pFoe->GetId(), FALSE, TRUE},
                            {FIRE, 1, pFoe->GetId(), TRUE, TRUE},
                            {FIRE, 1, -1, FALSE, FALSE}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nType << ", " << c.nLayers << " layers, source " << c.nSource);
        m_pSprite->m_timedEffects.RemoveAll();
        CProbeEffect* pSkin = new CProbeEffect(214);
        pSkin->m_sourceRes = CResRef("SPWI408");
        m_pSprite->m_timedEffects.AddTail(pSkin);
        m_pSprite->m_derivedStats.m_nSaveCheckValue = c.nLayers;
        ITEM_EFFECT e = Entry(12);
        e.dwFlags = c.nType;
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, c.nSource, POINT{-1, -1});
        EXPECT_EQ(p->CheckSave(m_pSprite, aRolls), c.bHolds);
        delete p;
        EXPECT_EQ(m_pSprite->m_timedEffects.IsEmpty(), c.bSpellEnds);
        if (!c.bSpellEnds) delete m_pSprite->m_timedEffects.RemoveHead();
        m_pSprite->m_timedEffects.RemoveAll();
    }
}

// An image that takes the blow goes on every machine at once (the display
// state of the mirror images, sent to all); the last one gone, the spell
// that made them ends.
TEST_F(DamageEffectsTest, TheLastMirrorImageGoneEndsItsSpell) {
    BYTE aRolls[CGameEffect::ROLL_COUNT] = {20, 20, 20, 20, 20, 0, 0};
    CGameSprite* pFoe = NamedCreature("Foe");
    CProbeEffect* pImages = new CProbeEffect(159);
    pImages->m_sourceRes = CResRef("SPWI212");
    m_pSprite->m_timedEffects.AddTail(pImages);
    ITEM_EFFECT e = Entry(12);
    e.dwFlags = SLASHING;
    CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, pFoe->GetId(), POINT{-1, -1});
    // One image against itself: the blow finds it one time in two.
    BOOL bTaken = FALSE;
    for (int nSeed = 1; nSeed < 40 && !bTaken; nSeed++) {
        // Seeds far apart: the first draws of neighbouring small seeds
        // all fall in the low half.
        WinSrand(static_cast<unsigned>(nSeed) * 100003u);
        m_pSprite->m_nMirrorImages = 1;
        DropMessages();
        if (p->CheckSave(m_pSprite, aRolls)) continue;
        bTaken = !Posted(67).empty();
    }
    delete p;
    ASSERT_TRUE(bTaken);
    const std::vector<CMessage*> a = Posted(67);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(static_cast<CMessageSetOverlay*>(a[0])->m_nKind, 3);
    EXPECT_EQ(static_cast<CMessageSetOverlay*>(a[0])->m_nValue, 0);
    EXPECT_TRUE(m_pSprite->m_timedEffects.IsEmpty()) << "the images' spell ended";
}

// A killing blow starts a death that shows its line in the world's text,
// after the blow's own.
TEST_F(DamageEffectsTest, KillingBlowStartsADeath) {
    Game().m_cRuleTables.m_tEFFTEXT.ParseText("2DA V1.0\n-1\n   STRREF\n12 25029\n13 11829\n");
    SetFeedback(-1);
    Prepare(m_pSprite, 5, 100);
    DropMessages();
    Apply(12, 20, 0);
    EXPECT_NE(State(m_pSprite) & DEAD, 0u);
    EXPECT_EQ(m_pSprite->m_nSequence, 5);
    std::vector<LONG> aLines;
    for (CMessage* p : Posted(CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
        aLines.push_back(static_cast<CMessageDisplayTextRef*>(p)->m_nTextRef);
    }
    EXPECT_NE(std::find(aLines.begin(), aLines.end(), 11829), aLines.end()) << "no death line";
}

// The depth of the blow and its type choose the death; the party's side
// falls deeper before a gory one. Non-lethal harm puts to sleep all but
// the races it cannot spare.
TEST_F(DamageEffectsTest, TheKindOfDeathFollowsTheDamageTypeAndDepth) {
    Game().m_cOptions.m_nTovaniRange = 1;
    // The death each kind leaves with gore on; -1 none.
    auto KindOf = [this](CGameSprite* p) -> LONG {
        const DWORD n = State(p);
        if ((n & 0x40) != 0) return 32;
        if ((n & 0x400) != 0) return 0;
        if ((n & 0x100) != 0) return 8;
        if ((n & 0x200) != 0) {
            for (POSITION pos = p->m_persistentEffects.GetHeadPosition(); pos != nullptr;) {
                CPersistentEffect* pEntry = p->m_persistentEffects.GetNext(pos);
                if (dynamic_cast<CPersistentEffectFireDeath*>(pEntry) != nullptr) return 1;
                if (dynamic_cast<CPersistentEffectElectricDeath*>(pEntry) != nullptr) return 256;
            }
            return -2;
        }
        return (n & DEAD) != 0 ? 4 : -1;
    };
    struct SCase {
        const char* szName;
        LONG nType;
        BYTE nEA;
        BYTE nRace;
        SHORT nLeft;  // hit points after the blow
        LONG nKind;   // -1: no death, asleep instead
    };
    constexpr LONG CRUSHING = 0, ACID = 0x10000, COLD = 0x20000, ELECTRICITY = 0x40000, PIERCING = 0x100000,
                   MAGIC = 0x400000, MISSILE = 0x800000, HIGH = 0x10000000;
    const SCase aCases[] = {
        {"crushing, a member's side at -20", CRUSHING, 2, 1, -20, 4},
        {"crushing, a member's side at -31", CRUSHING, 2, 1, -31, 8},
        {"piercing, a member's side at -30", PIERCING, 2, 1, -30, 4},
        {"slashing, another side at -10", SLASHING, 128, 1, -10, 4},
        {"slashing, another side at -11", SLASHING, 128, 1, -11, 8},
        {"acid at -5", ACID, 128, 1, -5, 4},
        {"acid at -6", ACID, 128, 1, -6, 0},
        {"cold at -6", COLD, 128, 1, -6, 32},
        {"electricity at -6", ELECTRICITY, 128, 1, -6, 256},
        {"fire at -5", FIRE, 128, 1, -5, 4},
        {"fire at -6", FIRE, 128, 1, -6, 1},
        {"poison at -9", POISON, 128, 1, -9, 4},
        {"magic at -9", MAGIC, 128, 1, -9, 4},
        {"missile at -9", MISSILE, 128, 1, -9, 4},
        {"type 0x10000000 at 0", HIGH, 128, 1, 0, 8},
        {"non-lethal on race 108 at -20", NON_LETHAL, 128, 108, -20, 8},
        {"non-lethal on race 115 at -4", NON_LETHAL, 128, 115, -4, 4},
        {"non-lethal on race 167 at -4", NON_LETHAL, 128, 167, -4, 4},
        {"non-lethal on race 1 at -4", NON_LETHAL, 128, 1, -4, -1},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        CGameSprite* p = Creature();
        Prepare(p, 10, 100);
        p->m_typeAI.m_nEA = c.nEA;
        p->m_typeAI.m_nRace = c.nRace;
        Apply(12, 10 - c.nLeft, c.nType, -1, 0, 0, p);
        EXPECT_EQ(KindOf(p), c.nKind);
        if (c.nKind == -1) {
            EXPECT_EQ(p->GetBaseHitPoints(), 1);
            const std::vector<CGameEffect*> a = Given(p);
            EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](const CGameEffect* e) { return e->m_effectId == 39u; }));
        }
    }
}

// A stun that damage breaks goes with its hold, icons and the hold of the
// pass; any other stun stays.
TEST_F(DamageEffectsTest, AHitBreaksOnlyAStunThatAsksForIt) {
    auto Count = [this](DWORD nOpcode, LONG nParam2) {
        int n = 0;
        for (CGameEffectList* pList : {&m_pSprite->m_timedEffects, &m_pSprite->m_equippedEffects}) {
            for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                const CGameEffect* pEffect = pList->GetNext(pos);
                if (pEffect->m_effectId == nOpcode && (nParam2 == -1 || pEffect->m_dwFlags == nParam2)) n++;
            }
        }
        return n;
    };
    for (bool bBreaks : {true, false}) {
        SCOPED_TRACE(bBreaks ? "breaks" : "holds");
        m_pSprite->m_timedEffects.ClearAll();
        m_pSprite->m_equippedEffects.ClearAll();
        const DWORD nStunned = 0x8;
        memcpy(m_pSprite->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nStunned,
               4);
        CDerivedStats& c = m_pSprite->m_derivedStats;
        c.m_generalState = nStunned;
        c.m_anExtraFlagWords[0] = bBreaks ? 0x10000 : 0;
        c.m_anFlagWords[0] = 1;
        for (CGameEffectList* pList : {&m_pSprite->m_timedEffects, &m_pSprite->m_equippedEffects}) {
            for (const auto& e : {std::pair<WORD, LONG>{45, 1}, {109, 0}, {142, 44}, {142, 13}, {142, 7}}) {
                ITEM_EFFECT cEntry = Entry(e.first);
                cEntry.dwFlags = e.second;
                cEntry.duration = 30;
                pList->AddTail(Make(cEntry));
            }
        }
        Apply(12, 1, 0);
        const int nLeft = bBreaks ? 0 : 2;
        EXPECT_EQ(State(m_pSprite) & nStunned, bBreaks ? 0u : nStunned);
        EXPECT_EQ(c.m_generalState & nStunned, bBreaks ? 0u : nStunned);
        EXPECT_EQ(c.m_anFlagWords[0], bBreaks ? 0 : 1) << "the hold of the pass";
        EXPECT_EQ(Count(45, -1), nLeft);
        EXPECT_EQ(Count(109, -1), nLeft);
        EXPECT_EQ(Count(142, 44), nLeft);
        EXPECT_EQ(Count(142, 13), nLeft);
        EXPECT_EQ(Count(142, 7), 2) << "other icons stay";
    }
}

// Taking hold, a blow from a creature tells its target who struck and with
// what type, whatever the source's flags.
TEST_F(DamageEffectsTest, AHitTellsItsTargetTheStrikerAndTheType) {
    CGameSprite* pSource = Creature();
    pSource->m_typeAI.m_nEA = 255;
    ITEM_EFFECT e = Entry(12);
    e.effectAmount = 1;
    e.dwFlags = FIRE;
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, pSource->GetId(), POINT{-1, -1});
    ASSERT_EQ(pEffect->m_sourceFlags & CGameEffect::SOURCE_FLAG_HOSTILE, 0u);
    DropMessages();
    Game().m_worldTime.m_active = TRUE;
    m_pSprite->AddEffect(pEffect, 1, TRUE, TRUE);
    Game().m_worldTime.m_active = FALSE;
    std::vector<std::pair<int, LONG>> aTriggers;
    for (CMessage* p : Posted(52)) {
        if (auto* pTrigger = dynamic_cast<CMessageAddTrigger*>(p)) {
            EXPECT_EQ(pTrigger->m_targetId, m_pSprite->GetId());
            EXPECT_EQ(pTrigger->m_sourceId, pSource->GetId());
            EXPECT_EQ(pTrigger->m_trigger.m_object.m_nEA, 255);
            aTriggers.emplace_back(pTrigger->m_trigger.m_nId, pTrigger->m_trigger.m_nParam1);
        }
    }
    EXPECT_EQ(aTriggers, (std::vector<std::pair<int, LONG>>{{32, 8}, {2, 0}}));
}

// ---- Death ----

TEST_F(DamageEffectsTest, TheNamedWardenSurvivesWhileHisMinimumHolds) {
    const LONG nRef = 24808;
    memcpy(m_pSprite->m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nRef, 4);
    m_pSprite->m_derivedStats.m_nMinHitPoints = 1;
    EXPECT_TRUE(Apply(13, 0, 4));
    EXPECT_EQ(State(m_pSprite) & DEAD, 0u);
}

TEST_F(DamageEffectsTest, WithoutGoreViolentDeathsAreNormalDeaths) {
    Game().m_cOptions.m_nTovaniRange = 0;
    for (LONG nKind : {1, 64, 256, 4}) {
        SCOPED_TRACE(nKind);
        Prepare(m_pSprite, 10, 100);
        memset(m_pSprite->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET), 0, 4);
        m_pSprite->m_derivedStats.m_generalState = 0;
        EXPECT_FALSE(Apply(13, 0, nKind));
        EXPECT_EQ(State(m_pSprite), DEAD);
        EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 0);
        EXPECT_EQ(m_pSprite->m_typeAI.m_nGeneral, 3);
    }
}

TEST_F(DamageEffectsTest, WithGoreAFieryDeathBurns) {
    Game().m_cOptions.m_nTovaniRange = 1;
    Apply(13, 0, 1);
    EXPECT_EQ(State(m_pSprite), DEAD | 0x200u);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), -10);
    EXPECT_EQ(m_pSprite->m_persistentEffects.GetCount(), 1) << "the body burns";
}

TEST_F(DamageEffectsTest, WithGoreOnlyAGoryStoneOrIceDeathThrowsChunks) {
    Game().m_cOptions.m_nTovaniRange = 1;
    struct SCase {
        LONG nKind;
        BYTE nChunkColour;
        size_t nFewest, nMost;
    };
    // A fiery, electric, acid or plain death leaves a body; a gory one
    // bursts only an animation that has chunks.
    const SCase aCases[] = {
        {1, 0, 0, 0},   {256, 0, 0, 0}, {0, 0, 0, 0},    {4, 0, 0, 0},     {8, 255, 0, 0},
        {1024, 255, 0, 0}, {8, 0, 7, 7}, {1024, 0, 7, 7}, {64, 0, 10, 25}, {128, 0, 10, 25},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << ", chunk colour " << static_cast<int>(c.nChunkColour));
        CGameSprite* p = Creature();
        Prepare(p, 10, 100);
        p->m_animation.m_animation->m_colorChunks = c.nChunkColour;
        CGameChunk::MadeLog().clear();
        Apply(13, 0, c.nKind, -1, 0, 0, p);
        EXPECT_NE(State(p) & DEAD, 0u);
        EXPECT_GE(CGameChunk::MadeLog().size(), c.nFewest);
        EXPECT_LE(CGameChunk::MadeLog().size(), c.nMost);
    }
    CGameChunk::MadeLog().clear();
}

// Turned to stone by a spell or frozen by a hard cold blow, the body shows
// its statue's colour in every range at once, and the colour list the other
// players are sent holds it.
TEST_F(DamageEffectsTest, StatuesTakeTheirColoursAtOnce) {
    Game().m_cOptions.m_nTovaniRange = 1;
    struct SCase {
        const char* szRoad;
        WORD nOpcode;
        LONG nAmount, nParam2;
        DWORD nBit;
        BYTE nColour;
    };
    const SCase aCases[] = {{"petrified", 134, 0, 0, 0x80, 72}, {"frozen by cold", 12, 30, 0x20000, 0x40, 71}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szRoad);
        CGameSprite* p = Creature();
        Prepare(p, 10, 100);
        CRangedAnimation* pLook = new CRangedAnimation();
        p->m_animation.SetAnimationType(pLook);
        DropMessages();
        Apply(c.nOpcode, c.nAmount, c.nParam2, -1, 0, 0, p);
        // A spell's petrification reaches the creature as a message.
        for (CMessage* pMessage : Posted(1)) pMessage->Run();
        EXPECT_NE(State(p) & c.nBit, 0u);
        EXPECT_EQ(State(p) & DEAD, 0u) << "a statue is not a body";
        for (int nRange = 0; nRange < 7; nRange++) EXPECT_EQ(pLook->m_anRanges[nRange], c.nColour) << nRange;
        int nListed = 0;
        for (POSITION pos = p->m_derivedStats.m_cColorRanges.GetHeadPosition(); pos != nullptr;) {
            const CColorRange* pRange = p->m_derivedStats.m_cColorRanges.GetNext(pos);
            EXPECT_EQ(pRange->m_nValue, c.nColour);
            nListed++;
        }
        EXPECT_EQ(nListed, 7);
        EXPECT_EQ(p->m_typeAI.m_nGeneral, 6);
    }
}

// A statue or a block of ice falls apart five seconds after it is made: in
// chunks with gore, as a plain death without; ice always in chunks.
TEST_F(DamageEffectsTest, StoneAndIceDeathsSendTheirShatterFiveSecondsOn) {
    struct SCase {
        LONG nKind;
        LONG nGore;
        LONG nLater;  // 0: none
    };
    const SCase aCases[] = {{16, 1, 64}, {16, 0, 4}, {32, 1, 128}, {32, 0, 128}, {4, 1, 0}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << ", gore " << c.nGore);
        Game().m_cOptions.m_nTovaniRange = c.nGore;
        CGameSprite* p = Creature();
        Prepare(p, 10, 100);
        DropMessages();
        Apply(13, 0, c.nKind, -1, 0, 0, p);
        std::vector<const CGameEffect*> aDeaths;
        for (CMessage* pMessage : Posted(1)) {
            const CGameEffect* pEffect = static_cast<CMessageAddEffect*>(pMessage)->m_pEffect;
            if (pEffect->m_effectId != 13) continue;
            EXPECT_EQ(pMessage->m_targetId, p->GetId());
            aDeaths.push_back(pEffect);
        }
        ASSERT_EQ(aDeaths.size(), c.nLater != 0 ? 1u : 0u);
        if (c.nLater == 0) continue;
        EXPECT_EQ(aDeaths[0]->m_dwFlags, c.nLater);
        EXPECT_EQ(aDeaths[0]->m_durationType, CGameEffect::TIMING_DELAY_PERMANENT);
        EXPECT_EQ(aDeaths[0]->m_duration, 5u);
        EXPECT_EQ(aDeaths[0]->m_sourceId, p->GetId());
    }
}

// A body struck dead again only falls again: nothing more is told or done.
TEST_F(DamageEffectsTest, ASecondDeathOnABodyOnlyFallsAgain) {
    Game().m_cOptions.m_nTovaniRange = 1;
    Apply(13, 0, 4);
    ASSERT_NE(State(m_pSprite) & DEAD, 0u);
    m_pSprite->SetSequence(CGameAnimationType::SEQ_READY);
    m_pSprite->SetBaseHitPoints(-3);
    DropMessages();
    Apply(13, 0, 64);
    EXPECT_EQ(m_pSprite->m_nSequence, CGameAnimationType::SEQ_DIE);
    EXPECT_EQ(State(m_pSprite), DEAD) << "no gory death for the body";
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), -3);
    EXPECT_EQ(m_pApp->m_cMessageHandler.m_lMessages.GetCount(), 0) << "nothing told";
}

// What a death tells: the dying voice of an animation without a death cry of
// its own, the death trigger from the creature itself, its new state to the
// other players, and for the kinds that ask for it the scripts' death
// action at the front of its queue; a killed creature has no action left.
TEST_F(DamageEffectsTest, ADeathTellsTheScriptsAndTheOtherPlayers) {
    Game().m_cOptions.m_nTovaniRange = 1;
    struct SCase {
        LONG nKind;
        BOOL bForcedAction;
    };
    for (const SCase& c : {SCase{4, FALSE}, SCase{8, FALSE}, SCase{512, TRUE}, SCase{1024, TRUE}}) {
        SCOPED_TRACE(c.nKind);
        CGameSprite* p = Creature();
        Prepare(p, 10, 100);
        p->m_animation.m_animation->m_colorChunks = 255;
        p->m_currAction = CAIAction(3, CAIObjectType(), 0, 0, 0);
        ShareWithOthers(p);
        ASSERT_EQ(HitPointsSent(p), 10);
        DropMessages();
        Apply(13, 0, c.nKind, -1, 0, 0, p);
        const std::vector<CMessage*> aVoices = Posted(32);
        ASSERT_EQ(aVoices.size(), 1u);
        EXPECT_EQ(static_cast<CMessagePlayVoiceKind*>(aVoices[0])->m_nKind, 7);
        int nDied = 0;
        for (CMessage* pMessage : Posted(52)) {
            nDied += static_cast<CMessageAddTrigger*>(pMessage)->m_trigger.m_nId == 37 ? 1 : 0;
        }
        EXPECT_EQ(nDied, 1);
        EXPECT_EQ(HitPointsSent(p), p->GetBaseHitPoints()) << "the other players see it dead";
        EXPECT_NE(HitPointsSent(p), 10);
        const std::vector<CMessage*> aActions = Posted(0);
        ASSERT_EQ(aActions.size(), c.bForcedAction ? 1u : 0u);
        if (c.bForcedAction) {
            EXPECT_EQ(static_cast<CMessageInsertAction*>(aActions[0])->m_action.m_nId, 21);
        }
        EXPECT_EQ(p->m_currAction.m_nId, 0);
    }
}

TEST_F(DamageEffectsTest, PartyDefeatNeedsAParty) {
    Apply(13, 0, 4);
    EXPECT_EQ(Game().m_bPartyDeath, 0);
}

TEST_F(DamageEffectsTest, PartyDefeatStartsWhenNobodyElseStands) {
    CGameSprite* pOther = NamedCreature("Second");
    JoinParty(m_pSprite);
    JoinParty(pOther);
    pOther->SetBaseHitPoints(4);
    Apply(13, 0, 4);
    EXPECT_EQ(Game().m_bPartyDeath, 0);

    pOther->SetBaseHitPoints(0);
    Prepare(m_pSprite, 10, 100);
    memset(m_pSprite->m_baseStats + (CGAMESPRITE_BASESTATS_STATE - CGAMESPRITE_BASESTATS_FILE_OFFSET), 0, 4);
    m_pSprite->m_derivedStats.m_generalState = 0;
    Apply(13, 0, 4);
    EXPECT_EQ(Game().m_bPartyDeath, 1);
    EXPECT_EQ(Game().m_nGameOverCountdown, 150);

    // During the defeat nobody else dies.
    CGameSprite* pLater = NamedCreature("Later");
    Apply(13, 0, 4, -1, 0, 0, pLater);
    EXPECT_EQ(State(pLater) & DEAD, 0u);
    Game().EndPartyDeath();
    EXPECT_EQ(Game().m_bCutScene, 0);
}

TEST_F(DamageEffectsTest, DeathCountsTheScriptName) {
    strcpy(m_pSprite->m_scriptName, "GNOLL");
    ITEM_EFFECT e = Entry(13);
    CGameEffect* p = Make(e);
    p->StartEffect(m_pSprite);
    delete p;
    CVariable* pVariable = Game().GetVariables()->FindKey("SPRITE_IS_DEADGNOLL");
    ASSERT_NE(pVariable, nullptr);
    EXPECT_EQ(pVariable->m_nValue, 1);

    CGameSprite* pSecond = Creature();
    strcpy(pSecond->m_scriptName, "GNOLL");
    DropMessages();
    p = Make(e);
    p->StartEffect(pSecond);
    delete p;
    std::vector<CMessage*> a = Posted(53);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(static_cast<CMessageSetVariable*>(a[0])->m_bAdd, 1);
}

// A creature turned to stone or frozen dies once: the shatter or the fall
// that follows its statue five seconds later is the same death, and neither
// the scripts' count of its name nor its kill counter counts it again.
TEST_F(DamageEffectsTest, AStatuesLaterDeathIsNotCountedAgain) {
    struct SCase {
        const char* szRoad;
        WORD nOpcode;
        LONG nKind;
        LONG nGore;
        BYTE nRace;
        const char* szKills;
    };
    const SCase aCases[] = {{"petrified", 134, 0, 0, 117, "KILL_WOLF_CNT"},
                            {"petrified, with gore", 134, 0, 1, 103, "KILL_BEAR_CNT"},
                            {"frozen", 13, 32, 0, 105, "KILL_DOG_CNT"},
                            {"frozen, with gore", 13, 32, 1, 108, "KILL_GHOUL_CNT"}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szRoad);
        Game().m_cOptions.m_nTovaniRange = c.nGore;
        CGameSprite* p = Creature();
        Prepare(p, 10, 100);
        p->m_animation.m_animation->m_colorChunks = 255;
        const CString sScript = CString("STATUE") + c.szKills;
        strncpy(p->m_scriptName, static_cast<LPCSTR>(sScript), sizeof(p->m_scriptName));
        p->m_typeAI.m_nRace = c.nRace;
        p->BaseStat(626) = 1;  // its kind's kill counter
        DropMessages();
        ITEM_EFFECT e = Entry(c.nOpcode);
        e.dwFlags = c.nKind;
        e.durationType = 1;
        p->AddEffect(CGameEffect::CreateFromItemEffect(&e, p->m_pos, p->GetId(), p->m_pos), CGameSprite::LIST_TIMED,
                     TRUE, TRUE);
        // The messages the game runs: the effects handed on and the
        // variables written; the rest is for other parts of the game.
        auto RunPosted = [&]() {
            CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
            while (!l.IsEmpty()) {
                CMessage* pMessage = static_cast<CMessage*>(l.RemoveHead());
                if (pMessage->GetMsgSubType() == 1 || pMessage->GetMsgSubType() == 53) pMessage->Run();
                delete pMessage;
            }
        };
        auto WaitingDeaths = [&]() {
            int n = 0;
            for (CGameEffect* pEffect : Given(p)) n += pEffect->m_effectId == 13 ? 1 : 0;
            return n;
        };
        RunPosted();
        EXPECT_NE(State(p) & (DEAD | 0xC0), 0u) << "dead or a statue";
        RunPosted();
        ASSERT_EQ(WaitingDeaths(), 1) << "the later death waits";
        SetTime(1000 + 6 * CGameEffect::TICKS_PER_SECOND);
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
        RunPosted();
        SetTime(1000);
        EXPECT_EQ(WaitingDeaths(), 0) << "the later death came";
        EXPECT_NE(State(p) & DEAD, 0u);
        const CVariable* pCount = Game().GetVariables()->FindKey(CString("SPRITE_IS_DEAD") + sScript);
        ASSERT_NE(pCount, nullptr);
        EXPECT_EQ(pCount->m_nValue, 1);
        const CVariable* pKills = Game().GetVariables()->FindKey(c.szKills);
        ASSERT_NE(pKills, nullptr);
        EXPECT_EQ(pKills->m_nValue, 1);
    }
}

// ---- Healing ----

TEST_F(DamageEffectsTest, HealingByMode) {
    struct Case {
        LONG nMode, nAmount, nBefore, nAfter;
    };
    // A heal of everything (a creature that skipped a long time) comes as the
    // largest amount: it fills the hit points and wraps nothing.
    const Case aCases[] = {{0, 10, 95, 100},         {1, 30, 95, 30},         {2, 10, 50, 60}, {9, 10, 50, 50},
                           {0, 2147483647, 82, 100}, {2, 2147483647, 50, 100}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nMode);
        m_pSprite->SetBaseHitPoints(static_cast<SHORT>(c.nBefore));
        Apply(17, c.nAmount, c.nMode);
        EXPECT_EQ(m_pSprite->GetBaseHitPoints(), c.nAfter);
    }
    m_pSprite->SetBaseHitPoints(0);
    Apply(17, 10, 0);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 0) << "a body is not healed without being raised";
}

TEST_F(DamageEffectsTest, MaximumHitPoints) {
    Apply(18, 300, 1);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nMaxHitPoints, 44);

    Prepare(m_pSprite, 20, 20);
    Apply(18, 150, 2, -1, 0, 0, nullptr, 1);
    SHORT nMax;
    memcpy(&nMax, m_pSprite->m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET),
           2);
    EXPECT_EQ(nMax, 30);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 30);

    m_pSprite->m_lastDerivedStats.m_generalState = 0x80;
    Apply(18, 300, 1);
    EXPECT_TRUE(m_bLastDone) << "a statue's maximum stays";
}

// A raise whose reviver and protagonist are both gone has nobody to raise
// the body beside: it ends, the body still dead, rather than stay in the
// list and hold back the creature's later effects. With a reviver the next
// raise brings the body back where it lies, in its own colours.
TEST_F(DamageEffectsTest, ARaiseWithNobodyToRaiseBesideEndsAndTheNextRaises) {
    m_pSprite->m_typeAI.m_nGender = 1;
    m_pSprite->m_typeAI.m_nRace = 1;
    m_pSprite->m_typeAI.m_nClass = 2;
    Apply(13, 0, 4);
    m_pSprite->m_lastDerivedStats.m_generalState = State(m_pSprite);
    EXPECT_TRUE(Apply(32, 0, 0, 9999));
    EXPECT_TRUE(m_bLastDone);
    EXPECT_NE(State(m_pSprite) & DEAD, 0u);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 0);

    CGameSprite* pReviver = NamedCreature("Priest");
    ShareWithOthers(m_pSprite);
    DropMessages();
    EXPECT_TRUE(Apply(32, 0, 0, pReviver->GetId()));
    EXPECT_EQ(State(m_pSprite) & DEAD, 0u);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 1);
    EXPECT_EQ(m_pSprite->m_typeAI.m_nGeneral, 1);
    EXPECT_EQ(m_pSprite->m_posZ, 0);
    EXPECT_EQ(HitPointsSent(m_pSprite), 1) << "the other players see it alive";
    EXPECT_EQ(Posted(66).size(), 1u) << "it sees for the party again";
}

// A raised creature takes the body of its gender, race and class; one of
// a kind no body is made for stays dead and the raise ends.
TEST_F(DamageEffectsTest, ARaisedCreatureTakesTheBodyOfItsKind) {
    struct SCase {
        BYTE nGender, nRace, nClass;
        WORD nAnimation;  // 0: stays dead
    };
    const SCase aCases[] = {{2, 5, 4, 0x6313}, {1, 1, 2, 0x6100}, {1, 3, 1, 0x6201}, {2, 6, 11, 0x6012},
                            {1, 2, 13, 0x6301}, {1, 7, 2, 0}, {3, 1, 2, 0}, {1, 1, 19, 0}};
    CGameSprite* pReviver = NamedCreature("Priest");
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << int(c.nGender) << " " << int(c.nRace) << " " << int(c.nClass));
        CGameSprite* p = Creature();
        Prepare(p, 10, 100);
        p->m_typeAI.m_nGender = c.nGender;
        p->m_typeAI.m_nRace = c.nRace;
        p->m_typeAI.m_nClass = c.nClass;
        Apply(13, 0, 4, -1, 0, 0, p);
        p->m_lastDerivedStats.m_generalState = State(p);
        EXPECT_TRUE(Apply(32, 0, 0, pReviver->GetId(), 0, 0, p));
        EXPECT_TRUE(m_bLastDone);
        EXPECT_EQ((State(p) & DEAD) != 0, c.nAnimation == 0);
        if (c.nAnimation == 0) continue;
        DWORD nAnimation = 0;
        memcpy(&nAnimation, &p->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), 4);
        EXPECT_EQ(nAnimation, c.nAnimation);
        EXPECT_EQ(p->GetBaseHitPoints(), 1);
    }
}

// A heal that may raise raises a body first and then heals it; a thaw
// gives a frozen creature one hit point and nothing to any other.
TEST_F(DamageEffectsTest, AHealThatRaisesAndAThaw) {
    CGameSprite* pMember = NamedCreature("Priest");
    JoinParty(pMember);
    m_pSprite->m_typeAI.m_nGender = 1;
    m_pSprite->m_typeAI.m_nRace = 1;
    m_pSprite->m_typeAI.m_nClass = 2;
    Apply(13, 0, 4);
    m_pSprite->m_lastDerivedStats.m_generalState = State(m_pSprite);
    Apply(17, 10, 0x10000);
    EXPECT_EQ(State(m_pSprite) & DEAD, 0u);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 11);

    Prepare(m_pSprite, 0, 100);
    m_pSprite->m_derivedStats.m_generalState = 0x40;
    Apply(14, 0, 0);
    EXPECT_TRUE(m_bLastDone);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_generalState & 0x40, 0u);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 1);
    m_pSprite->SetBaseHitPoints(30);
    Apply(14, 0, 0);
    EXPECT_TRUE(m_bLastDone);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 30);
}

// A heal tells the other players the new hit points.
TEST_F(DamageEffectsTest, AHealIsSentToTheOtherPlayers) {
    m_pSprite->SetBaseHitPoints(40);
    ShareWithOthers(m_pSprite);
    ASSERT_EQ(HitPointsSent(m_pSprite), 40);
    Apply(17, 10, 0);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 50);
    EXPECT_EQ(HitPointsSent(m_pSprite), 50);
}

}  // namespace

// Two hits on leather never play one variant twice running.
class HitSoundTest : public CreatureTest {};

TEST_F(HitSoundTest, LeatherNeverRepeatsAVariant) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    ITEM_EFFECT e = Entry(12);
    CGameEffectDamage* pDamage = static_cast<CGameEffectDamage*>(::Make(e));
    p->m_sLastHitSound = "H_BL_LR3";
    for (int i = 0; i < 60; i++) {
        const CString sLast = p->m_sLastHitSound;
        pDamage->PlayHitSound(0, p);
        EXPECT_NE(p->m_sLastHitSound, sLast);
        EXPECT_EQ(p->m_sLastHitSound.Left(7), "H_BL_LR");
    }
    delete pDamage;
}

// The sound of a blow by what the target wears or, without armour whose
// code names a material, by what it is; armour of an unknown level and the
// types with sounds of their own play none of these.
TEST_F(HitSoundTest, TheMaterialIsTheArmoursOrTheCreaturesKind) {
    struct SCase {
        const char* szWhat;
        const char* szAppearance;  // of the worn armour; null for none
        int nAnimation;
        LONG nType;
        const char* szPrefix;  // of the name played; empty for no sound
    };
    const SCase aCases[] = {
        {"leather", "2A", 25600, 0, "H_BL_LR"},
        {"plate", "4A", 25600, SLASHING, "H_SL_PT"},
        {"armour of level 5", "5A", 25600, 0, ""},
        {"a code not of armour", "2W", 25600, 0, "H_BL_MM"},
        {"bones", nullptr, 0x6403, SLASHING, "H_SL_BN"},
        {"fire on leather", "2A", 25600, FIRE, ""},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        nlohmann::json cCreature = Source("creatures", "QRANGER");
        cCreature["animation"] = c.nAnimation;
        nlohmann::json& cItems = cCreature["items"];
        if (c.szAppearance == nullptr) {
            cItems.erase(cItems.begin());
        } else {
            const std::string sArmour = std::string("QARM") + c.szAppearance;
            nlohmann::json cArmour = Source("items", "QLEATHER");
            cArmour["appearance"] = c.szAppearance;
            AddWritten(CItemWriter::ItemFromJson, sArmour + ".ITM", cArmour);
            cItems[0]["item"] = sArmour;
        }
        CGameSprite* p = Make(File(cCreature));
        ASSERT_NE(p, nullptr);
        ITEM_EFFECT e = Entry(12);
        e.effectAmount = 1;
        e.dwFlags = c.nType;
        CGameEffect* pDamage = ::Make(e);
        pDamage->ApplyEffect(p);
        delete pDamage;
        const std::string sPlayed = static_cast<LPCSTR>(p->m_sLastHitSound);
        if (c.szPrefix[0] == '\0') {
            EXPECT_EQ(sPlayed, "");
        } else {
            EXPECT_EQ(sPlayed.substr(0, 7), c.szPrefix);
            EXPECT_EQ(sPlayed.size(), 8u);
        }
    }
}

// Every hit sound the game can play is a wave the sample data writes into
// the override folder (whose names are found without regard to case, as a
// resource name is upper-cased), so that no blow lands in silence.
TEST(HitSoundNamesTest, EveryOneIsInTheSampleData) {
    std::ifstream cIn(std::filesystem::path(QV_SOURCE_DIR) / "data" / "manifest.json");
    ASSERT_TRUE(cIn.good());
    const nlohmann::json cManifest = nlohmann::json::parse(cIn);
    std::set<std::string> cWritten;
    for (const nlohmann::json& e : cManifest["outputs"]) {
        std::string sTarget = e.value("target", "");
        for (char& c : sTarget) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (e.value("kind", "") == "wave") cWritten.insert(sTarget);
    }
    const std::vector<CString> aNames = CGameEffectDamage::GetHitSoundNames();
    ASSERT_FALSE(aNames.empty());
    for (const CString& sName : aNames) {
        CString sUpper = sName;
        sUpper.MakeUpper();
        EXPECT_EQ(cWritten.count("OVERRIDE\\" + std::string(static_cast<LPCSTR>(sUpper)) + ".WAV"), 1u)
            << static_cast<LPCSTR>(sName) << " has no wave in data/manifest.json";
    }
}
