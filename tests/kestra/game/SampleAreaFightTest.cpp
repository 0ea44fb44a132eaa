// The sample area's fights, with its creatures as the sample data builder
// writes them into AR0100: the wolf keeps to its den with a member in sight,
// and bites back in rounds, swinging and striking, once it is struck; the
// knight sent against the wolf cuts it down, and its death is counted; a
// one-target spell cast at the wolf hurts the wolf alone.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "script/Variable.h"

namespace {

class SampleAreaFightTest : public SampleGameTest {
protected:
    // AR0100 in play, the knight come round the wall to the wolf's side, in
    // its sight, the party's one member.
    void KnightAtTheDen() {
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        m_pWolf = Named(m_pArea, "WOLF_ALPHA");
        m_pKnight = Named(m_pArea, "CORVIN");
        ASSERT_NE(m_pWolf, nullptr);
        ASSERT_NE(m_pKnight, nullptr);
        m_pKnight->JumpToPoint({460, 160}, TRUE);
        JoinParty(m_pArea, m_pKnight);
        StartPlay(m_pArea);
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pWolf = nullptr;
    CGameSprite* m_pKnight = nullptr;
};

TEST_F(SampleAreaFightTest, TheWolfKeepsToItsDenUntilStruckThenBitesBackInRounds) {
    ASSERT_NO_FATAL_FAILURE(KnightAtTheDen());
    WinSrand(7);

    // A minute of game time at 15 ticks a second.
    const POINT ptStart = *m_pWolf->GetPos();
    const SHORT nKnightHp = m_pKnight->GetBaseHitPoints();
    for (int nTick = 0; nTick < 60 * 15; nTick++) Tick(m_pArea);
    EXPECT_EQ(m_pWolf->GetPos()->x, ptStart.x) << "the wolf stays in its den";
    EXPECT_EQ(m_pWolf->GetPos()->y, ptStart.y);
    EXPECT_EQ(m_pKnight->GetBaseHitPoints(), nKnightHp) << "and bites nobody";

    // Sent against the wolf, the member strikes it; it bites back.
    CAIObjectType cWolf(*m_pWolf->GetAIType());
    cWolf.m_nInstance = m_pWolf->GetId();
    m_pKnight->AddAction(CAIAction(3, cWolf, 0, 0, 0));
    // Whether a bite lands is the dice's; that the wolf goes for the knight
    // and swings at him is its script's.
    int nSwings = 0;
    BOOL bSwinging = FALSE;
    BOOL bAtKnight = FALSE;
    for (int nTick = 0; nTick < 60 * 15 && m_pWolf->IsAlive(); nTick++) {
        Tick(m_pArea);
        const BOOL bSwing = m_pWolf->m_nSequence == 0;
        if (bSwing && !bSwinging) nSwings++;
        bSwinging = bSwing;
        bAtKnight |=
            m_pWolf->m_currAction.m_nId == 3 && m_pWolf->m_currAction.m_target.m_nInstance == m_pKnight->GetId();
    }
    EXPECT_TRUE(bAtKnight) << "the wolf strikes back at the knight";
    EXPECT_GE(nSwings, 1) << "and bites";
}

// The marsh wyrm of AR0700 stands by its pond until a fighter strikes it,
// then goes for him.
TEST_F(SampleAreaFightTest, TheMarshWyrmStrikesBackWhoeverStrikesIt) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pWyrm = Named(pArea, "MARSH_WYRM");
    ASSERT_NE(pWyrm, nullptr);
    CGameSprite* pFighter = AddMember(pArea, POINT{500, 360});
    ASSERT_NE(pFighter, nullptr);
    StartPlay(pArea);
    WinSrand(3);
    for (int nTick = 0; nTick < 10 * 15; nTick++) Tick(pArea);
    EXPECT_NE(pWyrm->m_currAction.m_nId, 3) << "it strikes nobody unprovoked";
    CAIObjectType cWyrm(*pWyrm->GetAIType());
    cWyrm.m_nInstance = pWyrm->GetId();
    pFighter->AddAction(CAIAction(3, cWyrm, 0, 0, 0));
    BOOL bBack = FALSE;
    for (int nTick = 0; nTick < 60 * 15 && !bBack && pWyrm->IsAlive(); nTick++) {
        Tick(pArea);
        bBack = pWyrm->m_currAction.m_nId == 3 && pWyrm->m_currAction.m_target.m_nInstance == pFighter->GetId();
    }
    EXPECT_TRUE(bBack) << "struck, it goes for the fighter";
}

TEST_F(SampleAreaFightTest, TheKnightCutsDownTheWolfWhoseDeathIsCounted) {
    ASSERT_NO_FATAL_FAILURE(KnightAtTheDen());
    WinSrand(11);
    CAIObjectType cWolf(*m_pWolf->GetAIType());
    cWolf.m_nInstance = m_pWolf->GetId();
    m_pKnight->AddAction(CAIAction(3, cWolf, 0, 0, 0));

    // Every fall of its hit points is the knight's sword.
    int nSwordHits = 0;
    BOOL bDying = FALSE;
    SHORT nLast = m_pWolf->GetBaseHitPoints();
    for (int nTick = 0; nTick < 150 * 15 && m_pWolf->IsAlive(); nTick++) {
        Tick(m_pArea);
        if (nLast > m_pWolf->GetBaseHitPoints()) nSwordHits++;
        nLast = m_pWolf->GetBaseHitPoints();
    }
    ASSERT_FALSE(m_pWolf->IsAlive()) << "the wolf falls";
    for (int nTick = 0; nTick < 15 && !bDying; nTick++) {
        bDying = m_pWolf->m_nSequence == 5;
        Tick(m_pArea);
    }
    EXPECT_GE(nSwordHits, 1) << "the sword strikes it";
    EXPECT_TRUE(bDying) << "it dies in its death sequence";
    CVariable* pDead = Game()->GetVariables()->FindKey(CString("SPRITE_IS_DEADWolf_Alpha"));
    ASSERT_NE(pDead, nullptr);
    EXPECT_EQ(pDead->m_nValue, 1);
}

TEST_F(SampleAreaFightTest, AOneTargetSpellHurtsItsTargetAlone) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pCaster = Named(pArea, "CORVIN");
    CGameSprite* pTarget = Named(pArea, "KEEPER");
    CGameSprite* pDog = Named(pArea, "WATCHDOG");
    CGameSprite* pWolf = Named(pArea, "WOLF_ALPHA");
    ASSERT_TRUE(pCaster != nullptr && pTarget != nullptr && pDog != nullptr && pWolf != nullptr);
    // The wolf leaves, so that only the spell hurts anyone here.
    pWolf->RemoveFromArea();
    // The knight casts across open ground at the keeper; the dog stands
    // beside the keeper, as the party's own did beside a target.
    pTarget->JumpToPoint({360, 340}, TRUE);
    pDog->JumpToPoint({420, 360}, TRUE);
    pCaster->JumpToPoint({280, 340}, TRUE);
    JoinParty(pArea, pCaster);
    StartPlay(pArea);
    WinSrand(5);
    for (int nTick = 0; nTick < 15; nTick++) Tick(pArea);
    CAIObjectType cTarget(*pTarget->GetAIType());
    cTarget.m_nInstance = pTarget->GetId();
    CAIAction cCast(191, cTarget, 0, 0, 0);
    cCast.SetString1(CString("WZSPARK"));
    pCaster->AddAction(cCast);

    const SHORT nTarget = pTarget->GetBaseHitPoints();
    const SHORT nCaster = pCaster->GetBaseHitPoints();
    const SHORT nDog = pDog->GetBaseHitPoints();
    // The spark flies to its target: the passes go on as in play.
    for (int nTick = 0; nTick < 20 * 15 && pTarget->GetBaseHitPoints() == nTarget; nTick++) PlayTick(pArea);
    for (int nTick = 0; nTick < 3 * 15; nTick++) PlayTick(pArea);
    EXPECT_LT(pTarget->GetBaseHitPoints(), nTarget) << "the spark strikes its target";
    EXPECT_GE(pTarget->GetBaseHitPoints(), nTarget - 4) << "once, for 1d4";
    EXPECT_EQ(pCaster->GetBaseHitPoints(), nCaster) << "not its caster";
    EXPECT_EQ(pDog->GetBaseHitPoints(), nDog) << "nor one beside the target";
}

}  // namespace
