// The expansion's protections and removals on a creature whose lists run as
// the game runs them.
#include <gtest/gtest.h>

#include <cstring>

#include "EffectPassSupport.h"
#include "effects/GameEffectClasses.h"
#include "messages/MessageEffect.h"
#include "messages/MessageObjectActive.h"
#include "messages/MessageSpriteValues.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// Effects reach the creature in two ways here. Keep puts one in a list without applying it, as
// something to be removed, and Once applies one without listing it, as the remover. Counting the
// lists afterwards therefore never counts the remover itself.
class ExpansionProtectionTest : public EffectPassTest {
protected:
    // The variables belong to the game, not to the creature, so those a test made are cleared here
    // before the base class takes its own things down.
    void TearDown() override {
        Game().GetVariables()->ClearAll();
        EffectPassTest::TearDown();
    }
    // An effect kept in a list (timed unless bEquipped), with a source name.
    void Keep(WORD nOpcode, LONG nParam2, const char* szSource, BOOL bEquipped = FALSE) {
        // bEquipped decides two things that must agree: the duration type, 2 or 0, and the list
        // the effect goes into. AddTail bypasses AddEffect, so no immunity is asked and the
        // effect's own work is not done.
        ITEM_EFFECT e = Timed(nOpcode, 0, nParam2, 600, bEquipped ? 2 : 0);
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        p->m_sourceRes = CResRef(szSource);
        (bEquipped ? m_pSprite->m_equippedEffects : m_pSprite->m_timedEffects).AddTail(p);
    }
    void ClearLists() {
        m_pSprite->m_timedEffects.ClearAll();
        m_pSprite->m_equippedEffects.ClearAll();
    }
    int CountParam2(DWORD nOpcode, LONG nParam2) {
        int n = 0;
        for (CGameEffectList* l : {&m_pSprite->m_timedEffects, &m_pSprite->m_equippedEffects}) {
            for (POSITION pos = l->GetHeadPosition(); pos != nullptr;) {
                // GetNext returns the current entry and moves pos on, so the loop needs no step of
                // its own.
                const CGameEffect* p = l->GetNext(pos);
                if (p->m_effectId == nOpcode && p->m_dwFlags == nParam2) n++;
            }
        }
        return n;
    }
    std::unique_ptr<CGameEffect> Once(WORD nOpcode, LONG nParam1, LONG nParam2, const char* szRes = "",
                                      const char* szSource = "") {
        ITEM_EFFECT e = Timed(nOpcode, nParam1, nParam2, 60);
        // At most eight bytes are copied and no terminator is added, so a name of full length such
        // as SHIELDED fills the field exactly.
        memcpy(e.res, szRes, strnlen(szRes, 8));
        std::unique_ptr<CGameEffect> p(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}));
        // The source must be set before the application, because opcode 258 protects against the
        // resource named there.
        p->m_sourceRes = CResRef(szSource);
        p->ApplyEffect(m_pSprite);
        return p;
    }
};

TEST_F(ExpansionProtectionTest, RemovalByOpcodeTakesOnlyTheParameterAsked) {
    // For opcode 276 parameter 2 is the opcode to remove and parameter 1 the parameter 2 it must
    // have. The first removal takes three effects, two timed and one equipped, and leaves the one
    // with 3.
    for (LONG n : {5, 3, 5}) Keep(142, n, "");
    Keep(142, 5, "", TRUE);
    EXPECT_TRUE(Once(276, 5, 142)->m_done);
    EXPECT_EQ(CountParam2(142, 5), 0);
    EXPECT_EQ(CountParam2(142, 3), 1);
    Once(276, 0, 142);
    EXPECT_EQ(Count(142), 0) << "parameter 1 = 0 takes them all";
}

TEST_F(ExpansionProtectionTest, RemovalBySourceVisitsTheListsParameterTwoNames) {
    struct SCase {
        LONG nParam2;
        int nTimed, nEquipped;
    };
    // Parameter 2 decides which lists are searched: 0 both, 1 the equipped one, 2 the timed one,
    // and 3 neither. The two numbers are how many SpWi101 effects survive in each list.
    for (const SCase& c : {SCase{0, 0, 0}, SCase{1, 1, 0}, SCase{2, 0, 1}, SCase{3, 1, 1}}) {
        ClearLists();
        Keep(142, 1, "SpWi101");
        Keep(142, 1, "SpWi101", TRUE);
        // This effect of another source must survive every case, hence the + 1 in the timed count.
        // The remover's name is in lower case, so the match must ignore case.
        Keep(142, 2, "SpWi102");
        EXPECT_TRUE(Once(254, 0, c.nParam2, "spwi101")->m_done);
        EXPECT_EQ(Count(m_pSprite->m_timedEffects, 142), c.nTimed + 1) << c.nParam2;
        EXPECT_EQ(Count(m_pSprite->m_equippedEffects, 142), c.nEquipped) << c.nParam2;
    }
    ClearLists();
    Keep(142, 1, "");
    Keep(142, 2, "SpWi102");
    Once(254, 0, 0, "");
    EXPECT_EQ(Count(142), 1) << "an empty name takes the effects of no source";
}

TEST_F(ExpansionProtectionTest, SpellProtectionByVariableProtectsOnceTheVariableIsSpent) {
    std::unique_ptr<CGameEffect> p = Once(258, 0, 1, "SHIELDED", "SpPr101");
    EXPECT_FALSE(p->m_done) << "no such variable: it protects";
    EXPECT_EQ(m_pSprite->m_derivedStats.m_setImmuneResources.count(CResRef("SpPr101")), 1u);

    CVariable cVariable;
    cVariable.SetName("SHIELDED");
    // With the variable at 1, the first application spends it to 0 and still protects in that same
    // pass. The second application finds 0 and ends the effect.
    cVariable.m_nValue = 1;
    Game().GetVariables()->AddKey(cVariable);
    // The resource was put here by the effect above; if it stayed, the later count would pass even
    // if the new effect protected nothing.
    m_pSprite->m_derivedStats.m_setImmuneResources.clear();
    ITEM_EFFECT e = Timed(258, 0, 1, 60);
    memcpy(e.res, "SHIELDED", 8);
    std::unique_ptr<CGameEffect> q(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}));
    q->m_sourceRes = CResRef("SpPr101");
    q->ApplyEffect(m_pSprite);
    EXPECT_FALSE(q->m_done);
    EXPECT_EQ(Game().GetVariables()->FindKey("SHIELDED")->m_nValue, 0);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_setImmuneResources.count(CResRef("SpPr101")), 1u);
    q->ApplyEffect(m_pSprite);
    EXPECT_TRUE(q->m_done) << "the next pass finds it spent";

    EXPECT_TRUE(Once(258, 0, 0, "", "")->m_done) << "no source: nothing to refuse";
    EXPECT_TRUE(Once(258, 0, 2, "", "SpPr101")->m_done) << "a mode that is none";
}

TEST_F(ExpansionProtectionTest, AnOpcodeImmunityRefusesItsOpcodeWhileItLasts) {
    // Parameter 2 of opcode 261 is the opcode to refuse. The pass run by Evaluate gathers these in
    // m_setImmuneOpcodes, so it must come before anything is added.
    Give(Timed(261, 0, 12, 10));
    Give(Timed(261, 0, 142, 10));
    Evaluate(m_pSprite);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_setImmuneOpcodes.count(12), 1u) << "damage is refused";
    // The two calls differ only in the third argument. FALSE lets the immunity to 142 refuse the
    // effect, while TRUE forces it past.
    m_pSprite->AddEffect(Make(Timed(142, 0, 3, 10)), 1, FALSE, TRUE);
    EXPECT_EQ(Count(142), 0);
    m_pSprite->AddEffect(Make(Timed(142, 0, 3, 10)), 1, TRUE, TRUE);
    EXPECT_EQ(Count(142), 1) << "what the test forces still takes hold";
}

TEST_F(ExpansionProtectionTest, TheCuresTakeTheirStateAndIconsOff) {
    Keep(128, 0, "");
    Keep(142, 3, "");
    Keep(142, 4, "");
    // The state bit is set by hand because Keep does not apply the 128 effect that stands for it.
    m_pSprite->m_derivedStats.m_generalState |= 0x80000000;
    EXPECT_TRUE(Once(267, 0, 0)->m_done);
    EXPECT_EQ(Count(128), 0);
    EXPECT_EQ(CountParam2(142, 3), 0);
    EXPECT_EQ(CountParam2(142, 4), 1);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_generalState & 0x80000000, 0u);

    Keep(142, 39, "");
    Keep(142, 39, "", TRUE);
    m_pSprite->BaseStat(107) = 5;
    EXPECT_TRUE(Once(292, 0, 0)->m_done);
    EXPECT_EQ(m_pSprite->BaseStat(107), 0);
    // The one timed 142 left is the icon 4 kept for the first cure, so the count of 1 means that
    // the timed 39 is gone.
    EXPECT_EQ(Count(m_pSprite->m_timedEffects, 142), 1) << "the timed fatigue icon goes";
    EXPECT_EQ(CountParam2(142, 39), 1) << "the equipped one stays";
    // Part of this cure is sent as a message carrying another effect: opcode 276 with parameter 2
    // = 93, which removes the effects of opcode 93.
    std::vector<CMessage*> a = Posted(1);
    ASSERT_EQ(a.size(), 1u);
    const CGameEffect* pRemoval = static_cast<CMessageAddEffect*>(a[0])->m_pEffect;
    EXPECT_EQ(pRemoval->m_effectId, 276u);
    EXPECT_EQ(pRemoval->m_dwFlags, 93);
}

}  // namespace

namespace {

using ExpansionStoryTest = ExpansionProtectionTest;

TEST_F(ExpansionStoryTest, TheStoryVariablesAreSetOrMadeAndToldToTheOthers) {
    EXPECT_TRUE(Once(289, 0, 0)->m_done);
    ASSERT_NE(Game().GetVariables()->FindKey("GEM_ACTIVE"), nullptr);
    EXPECT_EQ(Game().GetVariables()->FindKey("GEM_ACTIVE")->m_nValue, 1);
    // Put back to 0 so that the next check proves an existing variable is set again, not merely
    // left at 1.
    Game().GetVariables()->FindKey("GEM_ACTIVE")->m_nValue = 0;
    Once(289, 0, 0);
    EXPECT_EQ(Game().GetVariables()->FindKey("GEM_ACTIVE")->m_nValue, 1);

    EXPECT_TRUE(Once(296, 2, 0)->m_done);
    ASSERT_NE(Game().GetVariables()->FindKey("RETURN_TO_FERNHALLOW"), nullptr);
    EXPECT_EQ(Game().GetVariables()->FindKey("RETURN_TO_FERNHALLOW")->m_nValue, 2);
    // Parameter 1 is the value to store, but a parameter 2 other than 0 makes the effect end
    // without storing it.
    EXPECT_TRUE(Once(296, 5, 1)->m_done);
    EXPECT_EQ(Game().GetVariables()->FindKey("RETURN_TO_FERNHALLOW")->m_nValue, 2) << "parameter 2 must be 0";
    // Nothing is dropped between the steps, so the counts cover the whole test: two messages from
    // 289 and one from the accepted 296. The refused 296 sends none.
    EXPECT_EQ(Posted(53).size(), 3u);
    // The gem's bearer is switched on here and on the other machines.
    const std::vector<CMessage*> aActive = Posted(37);
    ASSERT_EQ(aActive.size(), 2u) << "one for each gem";
    for (CMessage* p : aActive) {
        const CMessageSetActive* pActive = static_cast<CMessageSetActive*>(p);
        EXPECT_EQ(pActive->m_nValue, 1);
        EXPECT_EQ(pActive->m_targetId, m_pSprite->m_id);
    }
}

TEST_F(ExpansionStoryTest, AFloatingTextChainRunsOnlyWhileItsModeOneEffectLasts) {
    EXPECT_TRUE(Once(283, 0, 2)->m_done);
    EXPECT_TRUE(Posted(1).empty()) << "no chain running: the link ends silently";
    EXPECT_TRUE(Posted(91).empty());

    ITEM_EFFECT e = Timed(283, 0, 1, 60);
    std::unique_ptr<CGameEffect> pChain(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}));
    // Applying it twice stands for two passes. The effect raises the flag 0x8000 and posts its
    // first link, and the second application must not post another.
    pChain->ApplyEffect(m_pSprite);
    pChain->ApplyEffect(m_pSprite);
    EXPECT_FALSE(pChain->m_done);
    EXPECT_NE(m_pSprite->m_derivedStats.m_dwExpansionStateFlags & 0x8000, 0u);
    std::vector<CMessage*> a = Posted(1);
    ASSERT_EQ(a.size(), 1u) << "its first link once";
    const CGameEffect* pLink = static_cast<CMessageAddEffect*>(a[0])->m_pEffect;
    EXPECT_EQ(pLink->m_dwFlags, 2);
    EXPECT_EQ(pLink->m_durationType, 1u);
    // The first link is dropped so that the next count sees only what the following link posts.
    DropMessages();

    // The same link that ended silently above now continues, because pChain left 0x8000 set in the
    // derived statistics. It posts one line of text and its own successor.
    EXPECT_TRUE(Once(283, 0, 2)->m_done);
    a = Posted(1);
    ASSERT_EQ(a.size(), 1u);
    const CGameEffect* pNext = static_cast<CMessageAddEffect*>(a[0])->m_pEffect;
    EXPECT_EQ(pNext->m_durationType, 4u);
    // Delay and line are not fixed, so only their bounds are checked: 20 to 59 for the delay, and
    // one of twelve consecutive strings for the line.
    EXPECT_GE(pNext->m_duration, 20u);
    EXPECT_LE(pNext->m_duration, 59u);
    ASSERT_EQ(Posted(91).size(), 1u);
    const LONG nLine = static_cast<CMessageFloatingText*>(Posted(91)[0])->m_nStrRef;
    EXPECT_TRUE(nLine >= 24916 && nLine <= 24927) << nLine;
}

}  // namespace
