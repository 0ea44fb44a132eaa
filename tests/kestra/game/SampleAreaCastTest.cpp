// The walled sample area AR0300 as the sample data builder writes it: its
// doors, one trapped and one hidden, its trapped and locked chest, its
// risen guard, its fire caster, who chants, casts and sends a fireball
// that burns the party standing across the room, the party's storm mage,
// whose bolt of lightning rebounds from the wall behind the guard, and the
// guard, who goes for whoever strikes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileLightning.h"

namespace {

class SampleAreaCastTest : public SampleGameTest {
protected:
    // The objects of class T in the area's front list, in its order.
    template <class T>
    std::vector<T*> FrontObjects(CGameArea* pArea) {
        std::vector<T*> a;
        AnyObjectOf(pArea->m_lVertSort[CGameObject::LIST_FRONT], [&](CGameObject* p) {
            if (T* pObject = dynamic_cast<T*>(p)) a.push_back(pObject);
            return false;
        });
        return a;
    }
    // The projectile type numbers in the area's front list.
    std::set<int> ProjectileTypes(CGameArea* pArea) {
        std::set<int> s;
        for (const CProjectile* p : FrontObjects<CProjectile>(pArea)) s.insert(p->m_wProjectileType + 1);
        return s;
    }
    // The same with the world clock going on at every second update, as
    // the world screen's clock goes: objects updated at every second count
    // see it go on by one each time.
    void PlayTickWithClock(CGameArea* pArea) {
        m_pApp->m_nUpdateTicks++;
        if ((m_pApp->m_nUpdateTicks & 1) != 0) Game()->m_worldTime.m_gameTime--;
        Tick(pArea);
    }
    std::vector<CProjectileLightningBolt*> Bolts(CGameArea* pArea) {
        return FrontObjects<CProjectileLightningBolt>(pArea);
    }
    template <class T>
    std::vector<T*> ObjectsOfType(CGameArea* pArea, BYTE nType) {
        std::vector<T*> a;
        AnyObject(pArea, [&](CGameObject* p) {
            if (p->GetObjectType() == nType) a.push_back(static_cast<T*>(p));
            return false;
        });
        return a;
    }
    // AR0300 loaded, with its storm mage and the tomb guard.
    void MageAndGuard() {
        m_pArea = Game()->LoadArea(CResRef("AR0300"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        m_pMage = Named(m_pArea, "STORM_MAGE");
        m_pGuard = Named(m_pArea, "TOMB_GUARD");
        ASSERT_NE(m_pMage, nullptr);
        ASSERT_NE(m_pGuard, nullptr);
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pMage = nullptr;
    CGameSprite* m_pGuard = nullptr;
};

TEST_F(SampleAreaCastTest, TheAreaHasATrappedDoorAHiddenOneATrappedChestAndARisenGuard) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0300"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    const auto aDoors = ObjectsOfType<CGameDoor>(pArea, CGameObject::TYPE_DOOR);
    ASSERT_EQ(aDoors.size(), 2u);
    for (CGameDoor* p : aDoors) {
        const std::string sName = static_cast<LPCSTR>(p->GetName());
        if (sName == "Door_Hidden") {
            EXPECT_EQ(p->m_dwFlags & (CGameDoor::FLAG_SECRET | CGameDoor::FLAG_SECRET_FOUND), CGameDoor::FLAG_SECRET)
                << "the west door is hidden";
            EXPECT_EQ(p->m_secretDetectionDifficulty, 0);
            EXPECT_EQ(p->m_trapped, 0);
        } else {
            EXPECT_EQ(sName, "Door_Trapped");
            EXPECT_EQ(p->m_dwFlags & CGameDoor::FLAG_SECRET, 0u);
            EXPECT_EQ(p->m_trapped, 1);
            EXPECT_EQ(p->m_trapDetectionDifficulty, 20);
            EXPECT_EQ(p->m_trapRemovalDifficulty, 30);
        }
        EXPECT_FALSE(p->IsOpen());
    }
    const auto aBoxes = ObjectsOfType<CGameContainer>(pArea, CGameObject::TYPE_CONTAINER);
    ASSERT_EQ(aBoxes.size(), 1u);
    EXPECT_NE(aBoxes[0]->m_dwFlags & CGameContainer::FLAG_LOCKED, 0u);
    EXPECT_EQ(aBoxes[0]->m_trapped, 1);
    EXPECT_EQ(aBoxes[0]->m_trapRemovalDifficulty, 35);
    CGameSprite* pGuard = Named(pArea, "TOMB_GUARD");
    ASSERT_NE(pGuard, nullptr);
    EXPECT_EQ(pGuard->GetAIType()->m_nGeneral, 4) << "the guard is one of the risen, whom a priest turns";
}

// Both doors stand closed, each drawn as the bar across its cells (their
// closed tile's, 218 to 230: the trapped one's two cells from 256, the
// hidden one's cell from 64): the pointer picks each there, where a player
// clicks it, and not on the wall's line below.
TEST_F(SampleAreaCastTest, TheClosedDoorsTakeThePointerWhereTheyAreDrawn) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0300"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    // The pointer picks doors for a selected member of the party.
    CGameSprite* pMember = AddMember(pArea, POINT{300, 190});
    ASSERT_NE(pMember, nullptr);
    Game()->GetGroup()->Add(pMember->GetId());
    const struct {
        const char* szDoor;
        POINT pt;
        BOOL bOver;
    } aCases[] = {
        {"Door_Trapped", {260, 219}, TRUE}, {"Door_Trapped", {312, 224}, TRUE}, {"Door_Trapped", {380, 229}, TRUE},
        {"Door_Trapped", {312, 214}, FALSE}, {"Door_Trapped", {312, 246}, FALSE},
        {"Door_Hidden", {68, 219}, TRUE}, {"Door_Hidden", {124, 229}, TRUE},
        {"Door_Hidden", {96, 214}, FALSE}, {"Door_Hidden", {96, 246}, FALSE},
    };
    const auto aDoors = ObjectsOfType<CGameDoor>(pArea, CGameObject::TYPE_DOOR);
    for (const auto& c : aCases) {
        CGameDoor* pDoor = nullptr;
        for (CGameDoor* p : aDoors) {
            if (std::string(static_cast<LPCSTR>(p->GetName())) == c.szDoor) pDoor = p;
        }
        ASSERT_NE(pDoor, nullptr) << c.szDoor;
        ASSERT_FALSE(pDoor->IsOpen()) << c.szDoor;
        EXPECT_EQ(pDoor->IsOver(c.pt), c.bOver) << c.szDoor << " at " << c.pt.x << ", " << c.pt.y;
    }
}

TEST_F(SampleAreaCastTest, TheCasterChantsCastsAndItsFireballBurnsTheParty) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0300"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pCaster = Named(pArea, "FIRE_CASTER");
    ASSERT_NE(pCaster, nullptr);
    std::vector<CGameSprite*> aParty;
    for (const char* szName : {"ALDRIC", "ALDO", "VESKA"}) {
        CGameSprite* p = Named(pArea, szName);
        ASSERT_NE(p, nullptr) << szName;
        JoinParty(pArea, p);
        aParty.push_back(p);
    }
    StartPlay(pArea);
    WinSrand(11);
    SHORT nCasterHp = 0;
    std::vector<SHORT> aHp;
    for (CGameSprite* p : aParty) aHp.push_back(p->GetBaseHitPoints());

    std::set<std::string> aSounds;
    BOOL bFlew = FALSE, bLanded = FALSE, bBurnt = FALSE;
    // Half a minute of game time at 15 ticks a second.
    for (int nTick = 0; nTick < 30 * 15 && !bBurnt; nTick++) {
        PlayTick(pArea);
        for (CSound* pSound : {&pCaster->m_sndChant, &pCaster->m_sndCasting}) {
            const std::string s = static_cast<LPCSTR>(pSound->m_resWave.GetResRef().GetResRefString());
            if (!s.empty()) aSounds.insert(s);
        }
        const std::set<int> aTypes = ProjectileTypes(pArea);
        if (aTypes.count(104) != 0 && !bFlew) {
            bFlew = TRUE;
            nCasterHp = pCaster->GetBaseHitPoints();
        }
        if (bFlew && aTypes.count(104) == 0) bLanded = TRUE;
        for (size_t n = 0; n < aParty.size(); n++) {
            if (aParty[n]->GetBaseHitPoints() < aHp[n]) bBurnt = TRUE;
        }
    }
    EXPECT_EQ(aSounds, std::set<std::string>({"CHA_MM05", "PRE_M03", "CAS_M03"}))
        << "a male human's chant of the fire school, the glow's sound and the release";
    EXPECT_TRUE(bFlew) << "a fireball leaves the caster";
    EXPECT_TRUE(bLanded) << "and lands";
    EXPECT_TRUE(bBurnt) << "and the party burns";
    EXPECT_EQ(pCaster->GetBaseHitPoints(), nCasterHp) << "the caster stood far outside the burst";
    for (int n = 0; n < 15; n++) PlayTick(pArea);
    EXPECT_EQ(pCaster->GetBaseHitPoints(), nCasterHp) << "nor does the burst reach it later";
}

TEST_F(SampleAreaCastTest, TheStormMagesBoltReboundsFromTheWallAndStrikesTheGuardAndItsCasterOnItsWayBack) {
    ASSERT_NO_FATAL_FAILURE(MageAndGuard());
    for (const char* szName : {"ALDRIC", "ALDO", "VESKA", "STORM_MAGE"}) {
        CGameSprite* p = Named(m_pArea, szName);
        ASSERT_NE(p, nullptr) << szName;
        JoinParty(m_pArea, p);
    }
    StartPlay(m_pArea);
    WinSrand(11);
    SHORT nGuardHp = m_pGuard->GetBaseHitPoints();
    SHORT nMageHp = m_pMage->GetBaseHitPoints();
    BOOL bOut = FALSE, bBack = FALSE, bGuardStruckBack = FALSE, bMageStruckBack = FALSE;
    LONG nTurnX = 0;
    LONG nFarthest = 0;
    for (int nTick = 0; nTick < 2 * 30 * 15 && !(bGuardStruckBack && bMageStruckBack); nTick++) {
        PlayTickWithClock(m_pArea);
        for (CProjectileLightningBolt* p : Bolts(m_pArea)) {
            EXPECT_EQ(p->m_wProjectileType + 1, 40) << "the bolt flies as the type that was cast";
            if (p->m_ptVelocity.x > 0) bOut = TRUE;
            if (bOut && !bBack && p->m_ptVelocity.x < 0) {
                bBack = TRUE;
                nTurnX = p->m_pos.x;
                EXPECT_EQ(p->m_ptVelocity.y, 0) << "straight back along its path";
            }
            nFarthest = std::max(nFarthest, p->m_pos.x);
        }
        // The guard, struck, comes after the mage: a loss of the mage's
        // while it stands within a sword's reach of him is the guard's.
        const BOOL bGuardFar = std::abs(m_pGuard->m_pos.x - m_pMage->m_pos.x) > 100;
        for (CGameSprite* p : {m_pGuard, m_pMage}) {
            SHORT& nHp = p == m_pGuard ? nGuardHp : nMageHp;
            if (p->GetBaseHitPoints() < nHp && bBack && (p == m_pGuard || bGuardFar)) {
                (p == m_pGuard ? bGuardStruckBack : bMageStruckBack) = TRUE;
            }
            nHp = p->GetBaseHitPoints();
        }
    }
    EXPECT_TRUE(bOut) << "the bolt flies on east past the guard";
    ASSERT_TRUE(bBack) << "and rebounds";
    EXPECT_GE(nFarthest, 580) << "as far as the east wall behind the guard";
    EXPECT_GT(nTurnX, 520) << "and rebounds from it";
    EXPECT_TRUE(bGuardStruckBack) << "it strikes the guard again on its way back";
    EXPECT_TRUE(bMageStruckBack) << "and then the mage who cast it";
}

TEST_F(SampleAreaCastTest, TheGuardStruckByTheStormMagesSpellsLeavesItsPostForHim) {
    ASSERT_NO_FATAL_FAILURE(MageAndGuard());
    JoinParty(m_pArea, m_pMage);
    StartPlay(m_pArea);
    WinSrand(11);
    const POINT ptPost = m_pGuard->m_pos;
    const SHORT nGuardHp = m_pGuard->GetBaseHitPoints();
    BOOL bStruck = FALSE, bCame = FALSE;
    // Whether the bolt fells the guard on its way or the guard reaches the
    // mage is the dice's: what the guard does, struck, is to go for him.
    for (int nTick = 0; nTick < 60 * 15 && !bCame; nTick++) {
        PlayTickWithClock(m_pArea);
        if (!bStruck) {
            EXPECT_EQ(m_pGuard->m_pos.x, ptPost.x) << "the guard keeps its post until it is struck";
            EXPECT_EQ(m_pGuard->m_pos.y, ptPost.y);
        }
        if (m_pGuard->GetBaseHitPoints() < nGuardHp) bStruck = TRUE;
        if (bStruck && m_pGuard->m_pos.x < ptPost.x - 64 && m_pGuard->m_pos.x > m_pMage->m_pos.x) bCame = TRUE;
    }
    EXPECT_TRUE(bStruck) << "the mage's spells strike the guard";
    EXPECT_TRUE(bCame) << "which leaves its post for the mage across the room";
}

}  // namespace
