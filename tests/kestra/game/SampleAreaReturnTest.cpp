// The sample areas as the party leaves them and comes back: the wolf a
// member cuts down in AR0100 lies dead after the party's road south and
// back, after the area was left, freed and loaded again, and after a save
// and a load; by night the wolves of AR0100's spawn settings and of its den
// come to AR0100 alone, never to AR0200, which is drawn from the same tile
// layout, and the den makes none for a member who stands in AR0200; a wolf
// the den made by night and a blow struck down lies dead when the party
// comes back, from the road south and to the area freed and loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "effects/GameEffect.h"
#include "game/AreaMoveSteps.h"
#include "messages/MessageEffect.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr DWORD TICKS_PER_HOUR = 4500;

class SampleAreaReturnTest : public SampleGameTest {
protected:
    // The creatures of an area made from the wolf's creature file.
    std::vector<CGameSprite*> Wolves(CGameArea* pArea) { return MadeFrom(pArea, "WOLF"); }
    // The knight joins the party, as the area demo makes him a member, and
    // cuts the pack leader down with his sword.
    CGameSprite* KillTheWolf(CGameArea* pArea) {
        CGameSprite* pWolf = Named(pArea, "WOLF_ALPHA");
        CGameSprite* pFighter = Named(pArea, "CORVIN");
        if (pWolf == nullptr || pFighter == nullptr) return nullptr;
        pFighter->JumpToPoint({460, 160}, TRUE);
        CAIObjectType cType(*pFighter->GetAIType());
        cType.m_nEA = 2;
        pFighter->SetAITypeAll(cType, TRUE, TRUE);
        pArea->m_cVisibility.AddCharacter(*pFighter->GetPos(), pFighter->GetId(), pFighter->GetVisibleTerrainTable());
        pArea->m_nCharacters = static_cast<BYTE>(Game()->m_nCharacters + 1);
        if (!Game()->AddCharacterToParty(pFighter->GetId(), -1)) return nullptr;
        StartPlay(pArea);
        WinSrand(11);
        CAIObjectType cWolf(*pWolf->GetAIType());
        cWolf.m_nInstance = pWolf->GetId();
        pFighter->AddAction(CAIAction(3, cWolf, 0, 0, 0));
        for (int nTick = 0; nTick < 150 * 15 && pWolf->IsAlive(); nTick++) Tick(pArea);
        // It falls and lies.
        for (int nTick = 0; nTick < 3 * 15; nTick++) Tick(pArea);
        return pWolf;
    }
    // The wolves of an area that its den made, alive or dead.
    std::vector<CGameSprite*> DenWolves(CGameArea* pArea) {
        std::vector<CGameSprite*> a;
        for (CGameSprite* p : Wolves(pArea)) {
            if (p->m_nOrigin == 1) a.push_back(p);
        }
        return a;
    }
    // The creature of that name lying dead at a point, else one standing
    // there, else null: the den may set a wolf it makes later on the body of
    // one before. An area read back from its file knows its creatures by
    // their records, not by the files they were first made from.
    CGameSprite* CreatureAt(CGameArea* pArea, const CString& sName, POINT pt) {
        CGameSprite* pFound = nullptr;
        AnyObject(pArea, [&](CGameObject* p) {
            CGameSprite* pSprite = dynamic_cast<CGameSprite*>(p);
            if (pSprite == nullptr || pSprite->m_sName != sName || pSprite->GetPos()->x != pt.x ||
                pSprite->GetPos()->y != pt.y) {
                return false;
            }
            if (pFound == nullptr || !pSprite->IsAlive()) pFound = pSprite;
            return !pSprite->IsAlive();
        });
        return pFound;
    }
    // A tick of the area with the application's update count and the game's
    // clock going on, as the den's schedule reads them.
    void NightTick(CGameArea* pArea) {
        m_pApp->m_nUpdateTicks++;
        Tick(pArea);
    }
    // The blow that kills outright (opcode 13), as a weapon of the member
    // sends it.
    void Slay(CGameSprite* pTarget, CGameSprite* pSource) {
        ITEM_EFFECT e;
        CGameEffect::ClearItemEffect(&e, 13);
        e.dwFlags = 8;
        e.durationType = 1;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, pSource->m_pos, pSource->GetId(), pTarget->m_pos);
        ASSERT_NE(pEffect, nullptr);
        m_pApp->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, pSource->GetId(), pTarget->GetId()), 0);
    }
    static void ExpectLiesDead(CGameSprite* pWolf, const char* szWhen) {
        ASSERT_NE(pWolf, nullptr) << szWhen;
        EXPECT_FALSE(pWolf->IsAlive()) << szWhen;
        EXPECT_NE(pWolf->GetBaseState() & CDERIVEDSTATS_STATE_DEAD, 0u) << szWhen;
        EXPECT_LE(pWolf->GetBaseHitPoints(), 0) << szWhen;
        EXPECT_EQ(pWolf->m_listType, CGameObject::LIST_BACK) << szWhen << ": lying, not standing";
    }
};

TEST_F(SampleAreaReturnTest, AKilledWolfStaysDeadWhereverThePartyGoesAndAfterASaveAndALoad) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pWolf = KillTheWolf(pArea);
    ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(pWolf, "cut down"));
    const POINT ptFell = *pWolf->GetPos();
    CGameSprite* pFighter = Member(0);
    ASSERT_NE(pFighter, nullptr);

    // The road south and back: AR0100 stays loaded meanwhile.
    CGameArea* pSouth = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pSouth, nullptr);
    ASSERT_TRUE(
        CAreaMoveSteps::PlaceMovedCreature(Game(), pFighter, pSouth, {20, 5}, -1, CGameObject::LIST_FRONT, FALSE));
    for (int nTick = 0; nTick < 60 * 15; nTick++) Tick(pSouth);
    ASSERT_TRUE(
        CAreaMoveSteps::PlaceMovedCreature(Game(), pFighter, pArea, {20, 36}, -1, CGameObject::LIST_FRONT, FALSE));
    for (int nTick = 0; nTick < 15; nTick++) Tick(pArea);
    ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(Named(pArea, "WOLF_ALPHA"), "after the road south and back"));

    // Saved and loaded, it lies where it fell.
    Game()->m_sSaveGame = "Fallen";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    Game()->DestroyGame();
    Game()->m_sSaveGame = "Fallen";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    pArea = Game()->GetArea(CResRef("AR0100"));
    ASSERT_NE(pArea, nullptr);
    pWolf = Named(pArea, "WOLF_ALPHA");
    ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(pWolf, "after a save and a load"));
    EXPECT_EQ(pWolf->GetPos()->x, ptFell.x);
    EXPECT_EQ(pWolf->GetPos()->y, ptFell.y);
}

// An area the party left and the game freed is read back from the file it
// was written into: a while later the wolf lies there dead; after more than
// an hour away its body is gone, and no wolf of that name stands up.
TEST_F(SampleAreaReturnTest, AKilledWolfStaysDeadInItsAreaFreedAndLoadedAgain) {
    struct SCase {
        const char* szWhen;
        DWORD nAway;
        BOOL bBodyStays;
    };
    const SCase aCases[] = {
        {"half an hour away", TICKS_PER_HOUR / 2, TRUE},
        {"two hours away", 2 * TICKS_PER_HOUR, FALSE},
    };
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(KillTheWolf(pArea), "cut down"));
    CGameSprite* pFighter = Member(0);
    ASSERT_NE(pFighter, nullptr);
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    for (const SCase& c : aCases) {
        // The party journeys to AR0700, the master area once it loads.
        CGameArea* pAway = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
        ASSERT_NE(pAway, nullptr);
        ASSERT_EQ(Game()->m_pMasterArea, pAway);
        ASSERT_TRUE(
            CAreaMoveSteps::PlaceMovedCreature(Game(), pFighter, pAway, {20, 20}, -1, CGameObject::LIST_FRONT, FALSE));
        Game()->m_visibleArea = pAway->m_nAreaIndex;
        ASSERT_TRUE(pWorld->MayUnloadArea(pArea)) << c.szWhen;
        ASSERT_TRUE(pWorld->UnloadArea(pArea)) << c.szWhen;
        ASSERT_EQ(Game()->GetArea(CResRef("AR0100")), nullptr);
        Game()->m_worldTime.m_gameTime += c.nAway;

        pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(pArea, nullptr);
        ASSERT_TRUE(
            CAreaMoveSteps::PlaceMovedCreature(Game(), pFighter, pArea, {20, 36}, -1, CGameObject::LIST_FRONT, FALSE));
        Game()->m_visibleArea = pArea->m_nAreaIndex;
        ASSERT_TRUE(pWorld->UnloadArea(pAway));
        StartPlay(pArea);
        for (int nTick = 0; nTick < 15; nTick++) Tick(pArea);
        CGameSprite* pWolf = Named(pArea, "WOLF_ALPHA");
        if (c.bBodyStays) {
            ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(pWolf, c.szWhen));
        } else {
            EXPECT_TRUE(pWolf == nullptr || pWolf->m_pArea == nullptr) << c.szWhen << ": the body is gone";
        }
    }
}

// At eight in the evening a member near AR0100's den (560, 400) draws a wolf
// out of it, which a blow kills: it lies where it fell after the road south
// and back, and after the area was freed and loaded again half an hour
// later, within the time the den gives its wolves; no wolf stands up there.
TEST_F(SampleAreaReturnTest, AWolfOfTheDenStruckDownStaysDeadOnTheReturn) {
    Game()->m_worldTime.m_gameTime = 20 * TICKS_PER_HOUR;
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pMember = AddMember(pArea, {460, 400});
    ASSERT_NE(pMember, nullptr);
    StartPlay(pArea);
    WinSrand(3);
    CGameSprite* pWolf = nullptr;
    for (int nTick = 0; nTick < 5 * 60 * 15 && pWolf == nullptr; nTick++) {
        NightTick(pArea);
        const std::vector<CGameSprite*> aDen = DenWolves(pArea);
        if (!aDen.empty()) pWolf = aDen.front();
    }
    ASSERT_NE(pWolf, nullptr) << "the den made no wolf in five minutes of the night";
    ASSERT_NO_FATAL_FAILURE(Slay(pWolf, pMember));
    for (int nTick = 0; nTick < 5 * 15; nTick++) NightTick(pArea);
    ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(pWolf, "struck down"));
    const POINT ptFell = *pWolf->GetPos();
    const CString sName = pWolf->m_sName;

    // The road south and back: AR0100 stays loaded meanwhile.
    CGameArea* pSouth = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pSouth, nullptr);
    ASSERT_TRUE(
        CAreaMoveSteps::PlaceMovedCreature(Game(), pMember, pSouth, {20, 5}, -1, CGameObject::LIST_FRONT, FALSE));
    for (int nTick = 0; nTick < 60 * 15; nTick++) NightTick(pSouth);
    ASSERT_TRUE(
        CAreaMoveSteps::PlaceMovedCreature(Game(), pMember, pArea, {20, 36}, -1, CGameObject::LIST_FRONT, FALSE));
    for (int nTick = 0; nTick < 15; nTick++) NightTick(pArea);
    ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(CreatureAt(pArea, sName, ptFell), "after the road south and back"));

    // Freed while the party is in AR0700 and loaded again half an hour on,
    // sooner than a body is cleared away.
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CGameArea* pAway = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
    ASSERT_NE(pAway, nullptr);
    ASSERT_TRUE(
        CAreaMoveSteps::PlaceMovedCreature(Game(), pMember, pAway, {20, 20}, -1, CGameObject::LIST_FRONT, FALSE));
    Game()->m_visibleArea = pAway->m_nAreaIndex;
    if (Game()->GetArea(CResRef("AR0200")) != nullptr) {
        ASSERT_TRUE(pWorld->UnloadArea(Game()->GetArea(CResRef("AR0200"))));
    }
    ASSERT_TRUE(pWorld->MayUnloadArea(pArea));
    ASSERT_TRUE(pWorld->UnloadArea(pArea));
    ASSERT_EQ(Game()->GetArea(CResRef("AR0100")), nullptr);
    Game()->m_worldTime.m_gameTime += TICKS_PER_HOUR / 2;
    pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(
        CAreaMoveSteps::PlaceMovedCreature(Game(), pMember, pArea, {20, 36}, -1, CGameObject::LIST_FRONT, FALSE));
    Game()->m_visibleArea = pArea->m_nAreaIndex;
    ASSERT_TRUE(pWorld->UnloadArea(pAway));
    StartPlay(pArea);
    for (int nTick = 0; nTick < 15; nTick++) Tick(pArea);
    ASSERT_NO_FATAL_FAILURE(ExpectLiesDead(CreatureAt(pArea, sName, ptFell), "after the area was freed and loaded again"));
}

// At eight in the evening AR0100's spawn settings and its den both work. The
// party stands in AR0200, where AR0100's den would stand and out of sight of
// every point of AR0100: AR0100 gets the pack its settings name, at their
// points or the nearest squares free there, and nothing from the den;
// AR0200 gets no wolf at all.
TEST_F(SampleAreaReturnTest, ByNightTheWolvesOfAR0100ComeToItAloneAndNotForAMemberElsewhere) {
    Game()->m_worldTime.m_gameTime = 20 * TICKS_PER_HOUR;
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    CGameArea* pSouth = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(pSouth, nullptr);
    ASSERT_NE(AddMember(pSouth, {540, 400}), nullptr);
    StartPlay(pArea);
    StartPlay(pSouth);
    WinSrand(3);
    // Three minutes, both areas running as the game keeps them.
    for (int nTick = 0; nTick < 3 * 60 * 15; nTick++) {
        m_pApp->m_nUpdateTicks++;
        Game()->m_worldTime.m_gameTime++;
        pArea->AIUpdate();
        pSouth->AIUpdate();
        m_pApp->m_cMessageHandler.ProcessMessages();
        WaitForSearches(pArea);
        WaitForSearches(pSouth);
    }
    EXPECT_TRUE(Wolves(pSouth).empty()) << Wolves(pSouth).size() << " wolves in AR0200";
    const std::vector<CGameSprite*> aPack = Wolves(pArea);
    EXPECT_FALSE(aPack.empty()) << "AR0100's settings make their pack there";
    // Two runs came due, the second to a pack already short of its three:
    // each wolf stands at one of the settings' points in the den's corner,
    // or on the nearest square free for it when the pack before stands
    // there, and no two wolves on one square.
    const std::vector<std::pair<LONG, LONG>> aPoints = {{560, 400}, {608, 364}, {608, 440}, {520, 440}, {540, 356}};
    EXPECT_EQ(aPack.size(), 4u);
    std::vector<std::pair<LONG, LONG>> aTaken;
    for (CGameSprite* p : aPack) {
        EXPECT_NE(p->m_nOrigin, 1) << "made by the den at " << p->GetPos()->x << ", " << p->GetPos()->y;
        const std::pair<LONG, LONG> pt(p->GetPos()->x, p->GetPos()->y);
        const BOOL bAtAPoint = std::any_of(aPoints.begin(), aPoints.end(), [&](const std::pair<LONG, LONG>& q) {
            return std::abs(q.first - pt.first) <= 5 * 16 && std::abs(q.second - pt.second) <= 5 * 12;
        });
        EXPECT_TRUE(bAtAPoint) << pt.first << ", " << pt.second;
        const std::pair<LONG, LONG> square(pt.first / 16, pt.second / 12);
        EXPECT_EQ(std::find(aTaken.begin(), aTaken.end(), square), aTaken.end())
            << "two wolves at " << pt.first << ", " << pt.second;
        aTaken.push_back(square);
    }
}

}  // namespace
