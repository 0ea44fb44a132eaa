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

using SampleAreaFightTest = SampleGameTest;

TEST_F(SampleAreaFightTest, TheWolfKeepsToItsDenUntilStruckThenBitesBackInRounds) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pWolf = Named(pArea, "WOLF_ALPHA");
    CGameSprite* pKnight = Named(pArea, "CORVIN");
    ASSERT_NE(pWolf, nullptr);
    ASSERT_NE(pKnight, nullptr);
    // The knight comes round the wall to the wolf's side, in its sight.
    pKnight->JumpToPoint({460, 160}, TRUE);
    JoinParty(pArea, pKnight);
    StartPlay(pArea);
    WinSrand(7);

    // A minute of game time at 15 ticks a second.
    const POINT ptStart = *pWolf->GetPos();
    const SHORT nKnightHp = pKnight->GetBaseHitPoints();
    for (int nTick = 0; nTick < 60 * 15; nTick++) Tick(pArea);
    EXPECT_EQ(pWolf->GetPos()->x, ptStart.x) << "the wolf stays in its den";
    EXPECT_EQ(pWolf->GetPos()->y, ptStart.y);
    EXPECT_EQ(pKnight->GetBaseHitPoints(), nKnightHp) << "and bites nobody";

    // Sent against the wolf, the member strikes it; it bites back.
    CAIObjectType cWolf(*pWolf->GetAIType());
    cWolf.m_nInstance = pWolf->GetId();
    pKnight->AddAction(CAIAction(3, cWolf, 0, 0, 0));
    // Whether a bite lands is the dice's; that the wolf goes for the knight
    // and swings at him is its script's.
    int nSwings = 0;
    BOOL bSwinging = FALSE;
    BOOL bAtKnight = FALSE;
    for (int nTick = 0; nTick < 60 * 15 && pWolf->IsAlive(); nTick++) {
        Tick(pArea);
        const BOOL bSwing = pWolf->m_nSequence == 0;
        if (bSwing && !bSwinging) nSwings++;
        bSwinging = bSwing;
        bAtKnight |= pWolf->m_currAction.m_nId == 3 && pWolf->m_currAction.m_target.m_nInstance == pKnight->GetId();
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
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pWolf = Named(pArea, "WOLF_ALPHA");
    CGameSprite* pKnight = Named(pArea, "CORVIN");
    ASSERT_NE(pWolf, nullptr);
    ASSERT_NE(pKnight, nullptr);
    // The knight comes round the wall to the wolf's side.
    pKnight->JumpToPoint({460, 160}, TRUE);
    JoinParty(pArea, pKnight);
    StartPlay(pArea);
    WinSrand(11);
    CAIObjectType cWolf(*pWolf->GetAIType());
    cWolf.m_nInstance = pWolf->GetId();
    pKnight->AddAction(CAIAction(3, cWolf, 0, 0, 0));

    // Every fall of its hit points is the knight's sword.
    int nSwordHits = 0;
    BOOL bDying = FALSE;
    SHORT nLast = pWolf->GetBaseHitPoints();
    for (int nTick = 0; nTick < 150 * 15 && pWolf->IsAlive(); nTick++) {
        Tick(pArea);
        if (nLast > pWolf->GetBaseHitPoints()) nSwordHits++;
        nLast = pWolf->GetBaseHitPoints();
    }
    ASSERT_FALSE(pWolf->IsAlive()) << "the wolf falls";
    for (int nTick = 0; nTick < 15 && !bDying; nTick++) {
        bDying = pWolf->m_nSequence == 5;
        Tick(pArea);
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
