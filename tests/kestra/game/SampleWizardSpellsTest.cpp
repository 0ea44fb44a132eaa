// The first-level wizard spells character creation offers, as the sample
// data builder writes them: each one's first ability, landed on a sample
// fighter, does what its description tells a new player.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "creatures/CreatureStates.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"

namespace {

using namespace CreatureStates;

constexpr DWORD SAVE_VS_SPELL = 0x1;
// The casting glow of the spell's school, a sight only.
constexpr DWORD EFFECT_GLOW = 140;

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
        for (WORD n = 0; n < nFeatures; n++) {
            CGameEffect* pEffect = cSpell.GetAbilityEffect(0, n, pCaster);
            ASSERT_NE(pEffect, nullptr);
            // The features that do the spell's work are resisted as its
            // description says; the school's glow shows either way.
            if (pEffect->m_effectId != EFFECT_GLOW) {
                EXPECT_EQ((pEffect->m_savingThrow & SAVE_VS_SPELL) != 0, c.bSave != FALSE);
            }
            // What it does when it is not resisted.
            pEffect->m_savingThrow = 0;
            pTarget->AddEffect(pEffect, 1, FALSE, TRUE);
        }
        PlaySecond(pArea);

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

}  // namespace
