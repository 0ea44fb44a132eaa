// A pulse of a spreading disease throws its area at the sick creature's
// place: the payload that carries the disease on, in its order, and no
// area when the source is gone or the sick one is dead or in no area.
#include <gtest/gtest.h>

#include <cstring>

#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileDiseaseSpread.h"
#include "rules/DerivedStats.h"

namespace {

// Applies one pulse of opcode 78 to a sick creature and inspects the projectile it leaves in the
// area. SetUp loads the area, Placed puts creatures in it, Pulse applies the effect once, and
// Spreads searches the area's object lists for what was thrown. One test checks the thrown payload
// entry by entry, the other that nothing is thrown. Both rely on m_pArea and on m_apPlaced, which
// TearDown empties out of the area before the base fixture tears down.
class DiseaseSpreadTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        AddCreature("QPLAIN", {{"animation", 0x6000}, {"hitPoints", 40}, {"maxHitPoints", 40}});
        AddBitmap("PLAGSR", SearchRows(Room(60, 60)));
        m_pArea = LoadArea("PLAG");
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_worldTime.m_gameTime = 1000;
    }
    void TearDown() override {
        for (CGameSprite* p : m_apPlaced) {
            // A creature that is in no area any more is passed over, since there is nothing to
            // take it out of.
            if (p->m_pArea != nullptr) p->RemoveFromArea();
        }
        AreaFileTest::TearDown();
    }
    CGameSprite* Placed(POINT pt) {
        CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QPLAIN"), 0, CGameSprite::NO_REMOVAL, 0, 0,
                                                         0x7FFFFFFF, 0, 0, 0);
        EXPECT_NE(p, nullptr);
        p->m_bGlobal = TRUE;
        // Set before the copies below, so that the current, live and start types all hold 128 when
        // the creature enters the area.
        p->m_typeAI.m_nEA = 128;
        p->m_liveType = p->m_startType = p->m_typeAI;
        p->EnterAreaAt(m_pArea, pt, 0);
        m_apPlaced.push_back(p);
        return p;
    }
    // Applies the effect directly instead of adding it to the creature's effect list, so the
    // caller's side still owns it and deletes it here. One application must leave it done, also in
    // the cases where no area is thrown.
    void Pulse(CGameSprite* p, LONG nSource, LONG nDice = 3) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 78);
        e.effectAmount = nDice;
        e.dwFlags = 11;
        e.durationType = 1;
        e.spellLevel = 5;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1});
        pEffect->ApplyEffect(p);
        EXPECT_TRUE(pEffect->m_done);
        delete pEffect;
    }
    // The spreading areas standing in the area now.
    std::vector<CProjectileDiseaseSpread*> Spreads() {
        // Looks through both lists of each layer, so an object counts whichever of the two it
        // stands in. The pointers returned are not owned and are held without a share.
        std::vector<CProjectileDiseaseSpread*> a;
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            for (CPtrList* pList : {&m_pArea->m_lVertSort[nList], &m_pArea->m_lVertSortAdd[nList]}) {
                for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                    // The lists hold object ids in pointer-sized slots, not pointers, so each must
                    // be looked up in the object array.
                    const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
                    CGameObject* p = nullptr;
                    if (Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
                        continue;
                    }
                    if (auto* pSpread = dynamic_cast<CProjectileDiseaseSpread*>(p)) a.push_back(pSpread);
                    // Given back for each share that was granted, whatever the object's class; a
                    // failed lookup took none and skips this.
                    Objects().ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                }
            }
        }
        return a;
    }
    CGameArea* m_pArea = nullptr;
    std::vector<CGameSprite*> m_apPlaced;
};

TEST_F(DiseaseSpreadTest, APulseThrowsTheDiseaseOnToItsSurroundings) {
    CGameSprite* pSource = Placed({100, 100});
    CGameSprite* pSick = Placed({300, 300});
    Pulse(pSick, pSource->GetId());
    const std::vector<CProjectileDiseaseSpread*> a = Spreads();
    ASSERT_EQ(a.size(), 1u);
    const CProjectileDiseaseSpread* pSpread = a[0];
    EXPECT_EQ(pSpread->m_nRadius, 256);
    struct SExpected {
        DWORD nOpcode;
        LONG nParam1;
        LONG nParam2;
        DWORD nPower;
    };
    // The pulse goes in with amount 3, flags 11 and level 5. The first entry comes out with amount
    // 4, flags 12 and level 3; 288 also has level 3, the other four have 5.
    const SExpected aPayload[] = {{78, 4, 12, 3}, {233, 0, 88, 5}, {174, 0, 0, 5},
                                  {142, 0, 7, 5}, {288, 0, 6, 3},  {206, 0, 0, 5}};
    // Stops the test on another count, since the loop below indexes aPayload by position.
    ASSERT_EQ(pSpread->m_lEffects.GetCount(), 6);
    int i = 0;
    for (POSITION pos = pSpread->m_lEffects.GetHeadPosition(); pos != nullptr; i++) {
        const CGameEffect* p = pSpread->m_lEffects.GetNext(pos);
        const SExpected& c = aPayload[i];
        EXPECT_EQ(p->m_effectId, c.nOpcode) << i;
        EXPECT_EQ(p->m_dwFlags, c.nParam2) << c.nOpcode;
        EXPECT_EQ(p->m_spellLevel, c.nPower) << c.nOpcode;
        // The amount is compared for this opcode alone; the zeros in the other rows are not
        // checked.
        if (c.nOpcode == 78) {
            EXPECT_EQ(p->m_effectAmount, c.nParam1);
        }
        EXPECT_EQ(p->m_savingThrow, 1u) << c.nOpcode;
        EXPECT_TRUE(p->m_sourceRes.IsEqualText("SPPR322")) << c.nOpcode;
        EXPECT_EQ(p->m_flags & CGameEffect::FLAG_BYPASS_RESISTANCE, 0u) << c.nOpcode;
        EXPECT_EQ(p->m_sourceId, pSource->GetId()) << c.nOpcode;
    }
}

TEST_F(DiseaseSpreadTest, NoAreaWithoutASourceOrFromTheDeadOrFromNowhere) {
    CGameSprite* pSource = Placed({100, 100});
    CGameSprite* pSick = Placed({300, 300});
    // An id that should match no object, then no source at all; one check after both pulses
    // catches an area from either.
    Pulse(pSick, 12345);
    Pulse(pSick, -1);
    EXPECT_TRUE(Spreads().empty()) << "the source is gone";
    // The creature keeps this state, so the last case needs a fresh one.
    pSick->m_derivedStats.m_generalState |= 0x800;
    Pulse(pSick, pSource->GetId());
    EXPECT_TRUE(Spreads().empty()) << "the sick one is dead";
    CGameSprite* pNowhere = new CGameSprite();
    // Gets an id but never enters an area, and the source is a placed creature again, which leaves
    // the missing area as the reason.
    ASSERT_EQ(Objects().Add(&pNowhere->m_id, pNowhere), CGameObjectArray::SUCCESS);
    Pulse(pNowhere, pSource->GetId());
    EXPECT_TRUE(Spreads().empty()) << "in no area";
}

}  // namespace
