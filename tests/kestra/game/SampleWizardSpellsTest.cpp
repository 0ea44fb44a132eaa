// The first-level wizard spells character creation offers, as the sample
// data builder writes them: each one's first ability, landed on a sample
// fighter, does what its description tells a new player, and one that
// glows shows its school's glow over him. The raise of the
// sample temple brings a fallen fighter back, landed on him or sent to him
// as the temple sends it. The fireball is cast from out of its burst.
#include <cmath>

#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "creatures/CreatureStates.h"
#include "creatures/Spell.h"
#include "creatures/Store.h"
#include "effects/GameEffect.h"
#include "messages/MessageAction.h"
#include "projectiles/ProjectileCastingGlow.h"
#include "script/AIAction.h"

namespace {

using namespace CreatureStates;

constexpr DWORD SAVE_VS_SPELL = 0x1;
// The casting glow of the spell's school, a sight only.
constexpr DWORD EFFECT_GLOW = 140;
// The glow's cell of each school, 1 to 8.
const char* const SCHOOL_GLOW_CELLS[] = {"ABJURCG", "CONJUCG", "DIVINCG", "ENCHACG",
                                         "ILLUSCG", "INVOCCG", "NECROCG", "ALTERCG"};

// How the creature's walking step changes.
enum EStep { STEP_SAME, STEP_LONGER, STEP_NONE };

struct SSpellCase {
    const char* szSpell;
    SHORT nMostHarm;    // hit points at most taken (0: none, and none are)
    SHORT nArmorClass;  // armour class change (lower is better)
    SHORT nTHAC0;       // to-hit number change (lower is better)
    SHORT nSTR;         // strength change
    DWORD nStates;      // state bits it sets
    EStep eStep;
    BOOL bSave;  // a save against spells resists it
};

const SSpellCase CASES[] = {
    {"SPWI101", 6, 0, 0, 0, 0, STEP_SAME, FALSE},
    {"SPWI102", 0, -4, 0, 0, 0, STEP_SAME, FALSE},
    {"SPWI103", 6, 0, 0, 0, 0, STEP_SAME, FALSE},
    {"SPWI104", 0, 0, 0, 0, STATE_HELD, STEP_NONE, TRUE},
    {"SPWI105", 0, 0, -2, 0, 0, STEP_SAME, FALSE},
    {"SPWI106", 0, 0, 0, 0, STATE_INFRAVISION, STEP_SAME, FALSE},
    {"SPWI107", 0, 0, 0, 0, STATE_ASLEEP | STATE_HELD, STEP_SAME, TRUE},
    {"SPWI108", 0, 0, 0, 0, STATE_PANIC, STEP_SAME, TRUE},
    {"SPWI109", 0, -3, 0, 0, STATE_BLURRED, STEP_SAME, FALSE},
    // Blinded, a creature is also easier to strike and strikes worse.
    {"SPWI110", 0, 4, 4, 0, STATE_BLINDED, STEP_SAME, TRUE},
    {"SPWI111", 8, 0, 0, 0, 0, STEP_SAME, FALSE},
    {"SPWI112", 8, 0, 0, 0, 0, STEP_SAME, FALSE},
    {"SPWI113", 6, 0, 0, -2, 0, STEP_SAME, FALSE},
    {"SPWI114", 0, 2, 2, 0, 0, STEP_SAME, TRUE},
    {"SPWI115", 0, 0, 0, 0, 0, STEP_LONGER, FALSE},
    {"SPWI116", 0, 0, 0, 2, 0, STEP_SAME, FALSE},
};

class SampleWizardSpellsTest : public SampleGameTest {
protected:
    // The application's update count goes on as in play: a creature is
    // updated, and its effects evaluated, on every second count.
    void PlaySecond(CGameArea* pArea) {
        for (int i = 0; i < 15; i++) {
            m_pApp->m_nUpdateTicks++;
            Tick(pArea);
        }
    }
    // The death effect lands on the fighter and he falls.
    void Kill(CGameArea* pArea, CGameSprite* p) {
        ITEM_EFFECT cDeath;
        memset(static_cast<void*>(&cDeath), 0, sizeof(cDeath));
        CGameEffect::ClearItemEffect(&cDeath, 13);
        p->AddEffect(CGameEffect::CreateFromItemEffect(&cDeath, POINT{-1, -1}, -1, POINT{-1, -1}), 1, FALSE, TRUE);
        PlaySecond(pArea);
        PlaySecond(pArea);
    }
};

TEST_F(SampleWizardSpellsTest, EachFirstLevelSpellDoesWhatItsDescriptionSays) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    StartPlay(pArea);
    WinSrand(7);
    CGameSprite* pCaster = PlaceFighter(pArea, POINT{400, 400});
    ASSERT_NE(pCaster, nullptr);
    LONG nX = 300;
    for (const SSpellCase& c : CASES) {
        SCOPED_TRACE(c.szSpell);
        CSpell cSpell{CResRef(c.szSpell)};
        ASSERT_TRUE(cSpell.Demand());
        EXPECT_EQ(cSpell.GetLevel(), 1);
        EXPECT_NE(cSpell.GetName(), -1) << "creation's pop-up names it";
        EXPECT_NE(cSpell.GetDescription(), -1) << "and tells what it does";

        CGameSprite* pTarget = PlaceFighter(pArea, POINT{nX, 500});
        const CString sGlow = cSpell.GetSchool() >= 1 && cSpell.GetSchool() <= 8
                                  ? CString(SCHOOL_GLOW_CELLS[cSpell.GetSchool() - 1])
                                  : CString();
        nX += 40;
        ASSERT_NE(pTarget, nullptr);
        PlaySecond(pArea);
        const SHORT nHp = pTarget->GetBaseHitPoints();
        const CDerivedStats& cNow = pTarget->m_derivedStats;
        const SHORT nArmorClass = cNow.m_nArmorClass, nTHAC0 = cNow.m_nTHAC0, nSTR = cNow.m_nSTR;
        const DWORD nStates = cNow.m_generalState;
        const BYTE nStep = pTarget->m_animation.GetMoveScale();

        CSpellAbility cAbility;
        ASSERT_TRUE(cSpell.GetAbility(0, cAbility));
        EXPECT_EQ(cAbility.GetMinCasterLevel(), 1) << "a new mage casts it";
        const WORD nFeatures = cAbility.GetFeatureCount();
        ASSERT_GT(nFeatures, 0);
        BOOL bGlows = FALSE;
        for (WORD n = 0; n < nFeatures; n++) {
            CGameEffect* pEffect = cSpell.GetAbilityEffect(0, n, pCaster);
            ASSERT_NE(pEffect, nullptr);
            // The features that do the spell's work are resisted as its
            // description says; the school's glow shows either way, and it
            // is the spell's own school's.
            if (pEffect->m_effectId != EFFECT_GLOW) {
                EXPECT_EQ((pEffect->m_savingThrow & SAVE_VS_SPELL) != 0, c.bSave != FALSE);
            } else {
                bGlows = TRUE;
                EXPECT_EQ(pEffect->m_dwFlags, static_cast<LONG>(cSpell.GetSchool())) << "the glow of its school";
            }
            // What it does when it is not resisted.
            pEffect->m_savingThrow = 0;
            pTarget->AddEffect(pEffect, 1, FALSE, TRUE);
        }
        // The glow stands over him while the effects are worked out, drawn
        // from a picture the sample data has.
        BOOL bGlowSeen = FALSE;
        for (int i = 0; i < 15; i++) {
            m_pApp->m_nUpdateTicks++;
            Tick(pArea);
            AnyObject(pArea, [&](CGameObject* p) {
                auto* pGlow = dynamic_cast<CProjectileCastingGlow*>(p);
                if (pGlow == nullptr || pGlow->m_pos.x != pTarget->m_pos.x || pGlow->m_pos.y != pTarget->m_pos.y) {
                    return false;
                }
                bGlowSeen = TRUE;
                EXPECT_TRUE(pGlow->m_cell.GetResRef().IsEqualText(sGlow)) << "the glow of its school";
                SIZE sFrame{0, 0};
                EXPECT_TRUE(pGlow->m_cell.GetCurrentFrameDimensions(&sFrame, FALSE)) << "its picture is there";
                EXPECT_GT(sFrame.cx, 0);
                return true;
            });
        }
        EXPECT_EQ(bGlowSeen, bGlows) << "a glow shows over him exactly when the spell has one";

        const SHORT nHarm = static_cast<SHORT>(nHp - pTarget->GetBaseHitPoints());
        if (c.nMostHarm > 0) {
            EXPECT_GE(nHarm, 1);
            EXPECT_LE(nHarm, c.nMostHarm);
        } else {
            EXPECT_EQ(nHarm, 0);
        }
        EXPECT_EQ(cNow.m_nArmorClass - nArmorClass, c.nArmorClass);
        EXPECT_EQ(cNow.m_nTHAC0 - nTHAC0, c.nTHAC0);
        EXPECT_EQ(cNow.m_nSTR - nSTR, c.nSTR);
        EXPECT_EQ(cNow.m_generalState & ~nStates, c.nStates);
        const BYTE nStepNow = pTarget->m_animation.GetMoveScale();
        switch (c.eStep) {
            case STEP_SAME:
                EXPECT_EQ(nStepNow, nStep);
                break;
            case STEP_LONGER:
                EXPECT_GT(nStepNow, nStep);
                break;
            case STEP_NONE:
                EXPECT_EQ(nStepNow, 0) << "bound, it does not walk";
                break;
        }
        cSpell.Release();
    }
}

// The sample fireball reaches farther than its burst, which spreads 256
// pixels round where it lands (vertical distances stretched by 4/3): a
// caster who stands a step out of the burst round her target, whichever
// way she stands, has the target in range and casts from there, where a
// shorter range would walk her into her own burst.
TEST_F(SampleWizardSpellsTest, TheFireballIsCastFromOutOfItsOwnBurst) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    StartPlay(pArea);
    CSpell cSpell{CResRef("QFIREBAL")};
    ASSERT_TRUE(cSpell.Demand());
    constexpr double BURST = 256;
    constexpr double OUT = BURST + 16;
    const POINT ptTarget{800, 800};
    for (int nWay = 0; nWay < 16; nWay++) {
        const double a = nWay * 3.14159265358979 / 8;
        const POINT pt{ptTarget.x + static_cast<LONG>(std::lround(OUT * std::cos(a))),
                       ptTarget.y + static_cast<LONG>(std::lround(OUT * std::sin(a) * 3 / 4))};
        CGameSprite* pCaster = PlaceFighter(pArea, pt);
        ASSERT_NE(pCaster, nullptr);
        const double dx = pCaster->m_pos.x - ptTarget.x;
        const double dy = (pCaster->m_pos.y - ptTarget.y) * 4.0 / 3;
        ASSERT_GT(dx * dx + dy * dy, BURST * BURST) << "way " << nWay;
        EXPECT_TRUE(pCaster->IsInSpellRange(&cSpell, ptTarget)) << pCaster->m_pos.x << "," << pCaster->m_pos.y;
    }
    cSpell.Release();
}

// The temple sends its cure to the customer as an action in his own queue,
// which he carries out on himself; a fallen customer is one whom only the
// instant actions of his queue still reach, and the raise must be one of
// them and one a dead creature may be the target of, or the party pays and
// he lies where he fell. He is his own reviver, and a dead one: he rises
// beside the party's leader, here in the area where he lies, whether his
// twitching has ended and he has left it (the world's pass over members in
// no area runs him then) or not.
TEST_F(SampleWizardSpellsTest, TheTemplesRaiseSentToAFallenMemberBringsHimBack) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    StartPlay(pArea);
    CGameSprite* pPriest = PlaceFighter(pArea, POINT{400, 400});
    CGameSprite* pLeader = AddMember(pArea, POINT{360, 400});
    CGameSprite* pFallen = AddMember(pArea, POINT{440, 400});
    ASSERT_NE(pPriest, nullptr);
    ASSERT_NE(pLeader, nullptr);
    ASSERT_NE(pFallen, nullptr);
    PlaySecond(pArea);
    Kill(pArea, pFallen);
    ASSERT_FALSE(pFallen->IsAlive()) << "the death effect killed him";

    // As the temple names its customer.
    CAIObjectType cCustomer = pFallen->m_liveType;
    cCustomer.m_nInstance = pFallen->GetId();
    CAIAction cRaise(160, cCustomer, 0, 0, 0);
    cRaise.SetString1(CString("SPPR504"));
    m_pApp->m_cMessageHandler.AddMessage(new CMessageAddAction(cRaise, pPriest->GetId(), pFallen->GetId()), 0);
    PlaySecond(pArea);
    PlaySecond(pArea);
    EXPECT_TRUE(pFallen->IsAlive()) << "the raise in his queue was carried out";
    EXPECT_EQ(pFallen->GetBaseHitPoints(), 1);
    EXPECT_EQ(pFallen->m_pArea, pArea);
}

}  // namespace
