// Effects that do one job and end: learning a spell, a spell-hit visual, a
// set sequence, a stun measured by hit points, a move to an area.
#include <gtest/gtest.h>

#include <cstring>

#include "QueuedMessages.h"
#include "SpellWriter.h"
#include "EffectEntry.h"
#include "areas/AreaFileTestSupport.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/EffectDisplay.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"

namespace {

// Applies a single effect to a bare creature and looks at two things: whether m_done was set, and
// what the effect left behind in the creature, the game or the message queue. ApplyOnce gives the
// first answer and deletes the effect; PostedEffects and QueuedMessages read the queue. The
// messages are not run, so a test sees the request an effect makes and not its outcome, and it
// must drop old messages before it counts new ones.
class OneShotEffectsTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        Game()->m_worldTime.m_gameTime = 1000;
        m_pSprite = NewCreature();
    }
    void TearDown() override {
        // The difficulty is an option of the game, not of the fixture, so it is put back for
        // whatever runs next.
        Game()->m_cOptions.m_nDifficultyModifier = 0;
        DropQueuedMessages(m_pApp);
        AreaFileTest::TearDown();
    }
    CGameSprite* NewCreature() {
        CGameSprite* p = new CGameSprite();
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so cannot
        // stand in a method that returns a pointer.
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        return p;
    }
    void AddSpell(const std::string& sName, int nLevel, int nType) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CSpellWriter::SpellFromJson({{"level", nLevel}, {"type", nType}, {"school", 2}}, a, sError))
            << sError;
        AddResource(sName + ".SPL", a);
    }
    CGameEffect* Effect(WORD nOpcode, LONG nParam1, LONG nParam2, const char* szRes = "") {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2, szRes);
        // The creature is its own source here. Tests that need another source build the effect
        // themselves.
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, m_pSprite->m_id, POINT{-1, -1});
    }
    // Applied once as a pass applies it; whether it ended.
    bool ApplyOnce(CGameEffect* p) {
        p->ApplyEffect(m_pSprite);
        // Read before the delete, since the flag lives in the effect.
        const bool bDone = p->m_done != 0;
        delete p;
        return bDone;
    }
    // Collects the effects carried by queued messages of subtype 1, in queue order. The messages
    // stay in the queue, so use the pointers before the queue is dropped.
    std::vector<CGameEffect*> PostedEffects() {
        std::vector<CGameEffect*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() == 1) a.push_back(static_cast<CMessageAddEffect*>(p)->m_pEffect);
        }
        return a;
    }

    CGameSprite* m_pSprite = nullptr;
};

// Each case sets intelligence and difficulty, applies 147 and looks for the spell among the known
// ones. The table holds only chances of 0 and 100, which makes the outcome certain without seeding
// the random numbers.
TEST_F(OneShotEffectsTest, LearningFollowsTheChanceUnlessTheGameIsEasy) {
    AddSpell("SPWI201", 2, 1);
    AddSpell("SPWI000", 0, 1);
    AddSpell("SPWI999", 12, 1);
    // Rows by intelligence; only 18 is sure to learn; 25 has no row.
    std::string sTable = "2DA V1.0\n0\n    CHANCE\n";
    for (int i = 0; i <= 18; i++) sTable += std::to_string(i) + (i == 18 ? "  100\n" : "  0\n");
    Game()->m_cRuleTables.m_tINTMOD.ParseText(CString(sTable.c_str()));
    const WORD nNoSchool = 0x4000;
    // Copied as two raw bytes, because the base statistics are reached as bytes at an offset and
    // not as a WORD.
    memcpy(&m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_KIT), &nNoSchool, 2);
    struct SCase {
        const char* szSpell;
        SHORT nINT;
        LONG nDifficulty;
        bool bLearned;
    };
    // At intelligence 10 the table gives 0, so learning there comes from the difficulty alone: -25
    // and -50 learn, 0 and 100 do not. With 25 there is no row, and the spell is not learned.
    const SCase aCases[] = {
        {"SPWI201", 10, 0, false},   {"SPWI201", 10, 100, false}, {"SPWI201", 10, -50, true},
        {"SPWI201", 10, -25, true},  {"SPWI201", 18, 0, true},    {"SPWI201", 11, 0, false},   {"SPWI201", 25, 0, false},
        // Levels the spell lists do not have are refused, however easy.
        {"SPWI000", 18, -50, false}, {"SPWI999", 18, -50, false}, {"NOSUCH", 18, -50, false},
    };
    for (const SCase& c : aCases) {
        // Forgets what an earlier case taught, or its result would carry over. The 1 is the spell
        // level counted from zero, so it stands for the level 2 of SPWI201.
        m_pSprite->RemoveKnownSpellMage(CResRef(c.szSpell), 1);
        m_pSprite->m_lastDerivedStats.m_nINT = c.nINT;
        Game()->m_cOptions.m_nDifficultyModifier = c.nDifficulty;
        EXPECT_TRUE(ApplyOnce(Effect(147, 0, 0, c.szSpell))) << "it ends whether learned or not";
        EXPECT_EQ(m_pSprite->FindKnownSpellMage(CResRef(c.szSpell), 1) != -1, c.bLearned)
            << c.szSpell << " INT " << c.nINT << " difficulty " << c.nDifficulty;
    }
}

// Needs no fixture, as the lookup takes only the number and fills in the result.
TEST(VisualSpellHitTest, EachValueNamesItsVisual) {
    struct SCase {
        LONG nParam;
        const char* szMain;
        const char* szSecond;
        WORD nType;
    };
    // The type does not follow from the number by a fixed offset: 0 gives 118 and 2 gives 120, but
    // 4 gives 121 and 9 gives 125. Some visuals have a second part and some, such as 33, have type
    // 0.
    const SCase aCases[] = {
        {0, "SHAir", "", 118},        {2, "SHWater", "", 120},      {4, "SHAir", "SHAir1", 121},
        {9, "SHEarth", "SHEarth2", 125}, {30, "SHWater", "SHWater7", 141}, {37, "SHAir", "SHAir7", 147},
        {39, "SPFDEATH", "", 207},    {35, "FlmStrk", "", 145},     {33, "SPBOOM", "", 0},
    };
    for (const SCase& c : aCases) {
        EffectDisplay::SVisualHit v;
        ASSERT_TRUE(EffectDisplay::VisualSpellHit(c.nParam, v)) << c.nParam;
        EXPECT_EQ(v.m_sMain, CString(c.szMain)) << c.nParam;
        EXPECT_EQ(v.m_sSecond, CString(c.szSecond)) << c.nParam;
        EXPECT_EQ(v.m_nType, c.nType) << c.nParam;
    }
    // Refused numbers lie between valid ones (3, 7 and 31) as well as outside them, so a plain
    // range check in the lookup would not be enough.
    for (LONG n : {3, 7, 31, 40, -1, 1000}) {
        EffectDisplay::SVisualHit v;
        EXPECT_FALSE(EffectDisplay::VisualSpellHit(n, v)) << n;
    }
}

// A cast effect asks the object it came from to cast its spell: at the
// creature it was applied to (146) or at its own target point (148); the
// request goes to the source's controller and the effect ends.
TEST_F(OneShotEffectsTest, CastEffectsAskTheirSourceToCastAtTheCreatureOrAtThePoint) {
    // A second creature as the source, so that the checks below can tell the caster from the
    // creature the effect was applied to.
    CGameSprite* pCaster = NewCreature();
    struct SCase {
        WORD nOpcode;
        SHORT nAction;
        bool bAtCreature;
    };
    for (const SCase& c : {SCase{146, 113, true}, SCase{148, 114, false}}) {
        SCOPED_TRACE(c.nOpcode);
        // Leaves only this case's request in the queue, which the count of one below depends on.
        DropQueuedMessages(m_pApp);
        ITEM_EFFECT e = Entry(c.nOpcode, 6, 0, "SPWI112");
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, pCaster->m_id, POINT{420, 310});
        EXPECT_TRUE(ApplyOnce(p));
        const std::vector<CMessage*> a = QueuedMessages(m_pApp, 27);
        ASSERT_EQ(a.size(), 1u);
        auto* pAdd = static_cast<CMessageAddAction*>(a[0]);
        // The ids of the message run opposite to those of the effect: the effect's source becomes
        // the target that receives the action, and the affected creature becomes the sender.
        EXPECT_EQ(pAdd->m_targetId, pCaster->m_id) << "the source casts";
        EXPECT_EQ(pAdd->m_sourceId, m_pSprite->m_id);
        const CAIAction& cAction = pAdd->m_action;
        EXPECT_EQ(cAction.m_nId, c.nAction);
        EXPECT_EQ(cAction.m_nParam1, 6);
        EXPECT_EQ(cAction.GetString1(), "SPWI112");
        // For 148 the action must name no creature, so its target is compared with a default
        // CAIObjectType; the place is then carried by m_ptParam alone.
        EXPECT_EQ(cAction.m_target.m_nInstance, c.bAtCreature ? m_pSprite->GetAIType()->m_nInstance : CAIObjectType().m_nInstance);
        if (!c.bAtCreature) {
            EXPECT_EQ(cAction.m_ptParam.x, 420);
            EXPECT_EQ(cAction.m_ptParam.y, 310);
        }
    }
}

// An innate ability is given only when its spell exists, without a word,
// and taken away by name.
TEST_F(OneShotEffectsTest, InnateAbilitiesAreGivenWhenTheirSpellExistsAndTakenByName) {
    AddSpell("SPIN900", 1, 4);
    EXPECT_TRUE(ApplyOnce(Effect(171, 0, 0, "NOSUCH")));
    EXPECT_EQ(m_pSprite->m_knownSpellsInnate.GetCount(), 0) << "no spell, no ability";
    EXPECT_TRUE(ApplyOnce(Effect(171, 0, 0, "SPIN900")));
    EXPECT_EQ(m_pSprite->CountKnownSpellInnate(CResRef("SPIN900")), 1);
    EXPECT_EQ(m_pSprite->m_memorizedSpellsInnate.GetCount(), 1) << "ready at once";
    EXPECT_TRUE(QueuedMessages(m_pApp, CMessageDisplayText::SUBTYPE).empty()) << "given without feedback";
    EXPECT_TRUE(ApplyOnce(Effect(172, 0, 0, "SPIN900")));
    EXPECT_EQ(m_pSprite->m_knownSpellsInnate.GetCount(), 0);
    // Taking the ability away must clear both lists; a memorized entry left behind would belong to
    // a spell the creature no longer knows.
    EXPECT_EQ(m_pSprite->m_memorizedSpellsInnate.GetCount(), 0);
}

// The creature was never placed in an area. 9 has a visual but no area to show it in, 3 and 40
// have no visual; the effect must end on both paths instead of waiting.
TEST_F(OneShotEffectsTest, AVisualHitOutsideAnAreaOrOfNoVisualEnds) {
    for (LONG n : {9, 3, 40}) EXPECT_TRUE(ApplyOnce(Effect(141, 0, n))) << n;
}

TEST_F(OneShotEffectsTest, ASetSequenceWaitsWhileDeadAndRefusesSequencesNoCreatureHas) {
    // With this state set the effect is not done and so would get another try on a later pass.
    // Once the state is cleared it ends, for refused sequence numbers too.
    m_pSprite->m_lastDerivedStats.m_generalState = 0x800;
    EXPECT_FALSE(ApplyOnce(Effect(138, 0, 1)));
    m_pSprite->m_lastDerivedStats.m_generalState = 0;
    for (LONG n : {1, 17, 16, 18, 255}) EXPECT_TRUE(ApplyOnce(Effect(138, 0, n))) << n;
}

// A string is shown only with the effect texts on and a string to show;
// either way it ends.
TEST_F(OneShotEffectsTest, AStringIsShownOnlyWithEffectTextsOn) {
    struct SCase {
        LONG nText;
        LONG nFeedback;
        bool bShown;
    };
    // The text level is a set of bits, and 8 is the one that matters here: 0xF7 has the other
    // seven low bits set and still shows nothing. In the third case the bit is on but the text
    // number is -1.
    const SCase aCases[] = {{10, 8, true}, {10, 0xF7, false}, {-1, 8, false}};
    for (const SCase& c : aCases) {
        DropQueuedMessages(m_pApp);
        Game()->m_cOptions.m_nEffectTextLevel = c.nFeedback;
        EXPECT_TRUE(ApplyOnce(Effect(139, c.nText, 0))) << c.nText;
        std::vector<CMessage*> a = QueuedMessages(m_pApp, CMessageDisplayTextRef::SUBTYPE_DISPLAY);
        ASSERT_EQ(a.size(), c.bShown ? 1u : 0u) << c.nText << " " << c.nFeedback;
        if (!c.bShown) continue;
        auto* pText = static_cast<CMessageDisplayTextRef*>(a[0]);
        EXPECT_EQ(pText->m_nTextRef, 10);
        EXPECT_EQ(pText->m_targetId, m_pSprite->GetId());
        EXPECT_EQ(pText->m_nMarker, -1);
    }
}

// A hit effect plays on every pass it lasts, fire sending its burst; a
// kind of none plays nothing. A sound plays at the creature and ends.
TEST_F(OneShotEffectsTest, HitEffectsStayAndSoundsEnd) {
    m_pSprite->m_animation.SetAnimationType(new CGameAnimationType());
    for (LONG nKind : {5, 11}) {
        DropQueuedMessages(m_pApp);
        // Cleared before each kind, so a value other than zero afterwards can only come from this
        // application.
        m_pSprite->m_nHitEffectCountdown = 0;
        EXPECT_FALSE(ApplyOnce(Effect(170, 0, nKind))) << "it stays";
        EXPECT_EQ(m_pSprite->m_nHitEffectCountdown != 0, nKind == 5) << nKind;
        EXPECT_EQ(PostedEffects().size(), nKind == 5 ? 1u : 0u) << nKind;
    }
    EXPECT_TRUE(ApplyOnce(Effect(174, 0, 0, "QBOOM")));
}

// The effect with opcode 210 ends at once and posts an effect with opcode 45 that holds the stun.
// Its duration can vary, so it is checked against bounds: 14 to 28 at 20 hit points, 28 to 56 at
// 59 and exactly 84 at 80. At 90 and above nothing is posted.
TEST_F(OneShotEffectsTest, AStunByHitPointsLastsLongerForMoreHitPoints) {
    struct SCase {
        SHORT nHitPoints;
        DWORD nLeast;
        DWORD nMost;  // 0: no stun
    };
    const SCase aCases[] = {{80, 84, 84}, {20, 14, 28}, {59, 28, 56}, {95, 0, 0}, {90, 0, 0}};
    for (const SCase& c : aCases) {
        m_pSprite->SetBaseHitPoints(c.nHitPoints);
        // Fixed at zero so that luck has no part in the duration, which the bounds above do not
        // allow for.
        m_pSprite->m_lastDerivedStats.m_nLuck = 0;
        EXPECT_TRUE(ApplyOnce(Effect(210, 0, 0)));
        std::vector<CGameEffect*> a = PostedEffects();
        if (c.nMost == 0) {
            EXPECT_TRUE(a.empty()) << c.nHitPoints;
            continue;
        }
        ASSERT_EQ(a.size(), 1u) << c.nHitPoints;
        EXPECT_EQ(a[0]->m_effectId, 45u);
        EXPECT_GE(a[0]->m_duration, c.nLeast) << c.nHitPoints;
        EXPECT_LE(a[0]->m_duration, c.nMost) << c.nHitPoints;
        // Needed before the next case, which again expects exactly one posted effect or none.
        DropQueuedMessages(m_pApp);
    }
}

TEST_F(OneShotEffectsTest, AMoveToTheAreaTheCreatureIsInEndsAtItsFirstPass) {
    // The search map has to be there before the area is loaded; its name is the area's name with
    // SR at the end.
    AddBitmap("HEREWSR", SearchRows(Room(20, 20)));
    CGameArea* pArea = LoadArea("HEREW");
    ASSERT_NE(pArea, nullptr);
    m_pSprite->m_bGlobal = TRUE;
    m_pSprite->EnterAreaAt(pArea, {100, 100}, 0);
    // The creature already stands in the named area, so there is nothing to wait for and the
    // effect is done in one pass.
    EXPECT_TRUE(ApplyOnce(Effect(186, 0, 0, "HEREW")));
    // Toward an area that is not loaded the creature is on its way once the
    // move is asked: it waits for the area in the game's list.
    EXPECT_TRUE(ApplyOnce(Effect(186, 0, 0, "ELSEWHER")));
    // The creature has left its old area before the new one exists, and until then the game's
    // queue is what keeps track of it.
    EXPECT_EQ(m_pSprite->m_pArea, nullptr);
    EXPECT_EQ(Game()->m_lstTransitionQueue2.GetCount(), 1);
    // The queue belongs to the game, so the entry is taken out before this test's creature goes
    // away.
    Game()->m_lstTransitionQueue2.ClearAll();
    m_pSprite->RemoveFromArea();
}

}  // namespace
