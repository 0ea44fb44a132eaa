// The small variants: the sphere that waits before it flies, the delivery
// that saves against the other side only, and the summoning launch that
// places its creatures only where the session is hosted.
#include <algorithm>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "creatures/GameSprite.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileVariants.h"

namespace {

// The fixture reads deliveries from the app's message queue, where they stay because nothing runs
// them during a test.
class ProjectileVariantsTest : public ProjectileAreaFixture {
protected:
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        ProjectileAreaFixture::TearDown();
    }
    // The saving throw of each delivered effect, in order.
    std::vector<DWORD> SavesDelivered() {
        // Walks two levels, the queue and then each batch in it, and skips messages of other
        // kinds. Every effect adds one entry, so the length of the result also tells how many were
        // delivered.
        std::vector<DWORD> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            auto* pList = dynamic_cast<CMessageAddEffectBatch*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (pList == nullptr) continue;
            for (POSITION p = pList->m_lMessages.GetHeadPosition(); p != nullptr;) {
                a.push_back(pList->m_lMessages.GetNext(p)->m_pEffect->m_savingThrow);
            }
        }
        return a;
    }
};

TEST_F(ProjectileVariantsTest, TheEnemySaveSavesOnlyAgainstTheOtherSide) {
    struct SCase {
        BYTE nSource, nTarget;
        DWORD nSave;
    };
    // The expected save is 1 only between a low and a high value: 2 on 255, and 255 on 4. Two low
    // ones give 0, and so does a pair in which 128 or 200 takes part.
    for (const SCase& c : {SCase{2, 2, 0}, {2, 255, 1}, {255, 4, 1}, {2, 128, 0}, {200, 255, 0}}) {
        CWalker* pSource = Placed({100, 100});
        CWalker* pTarget = Placed({200, 100});
        pSource->m_typeAI.m_nEA = c.nSource;
        pTarget->m_typeAI.m_nEA = c.nTarget;
        CProjectile* p = CProjectile::CreateProjectile(261, nullptr);
        ASSERT_NE(dynamic_cast<CProjectileEnemySave*>(p), nullptr);
        // Two effects show that the whole payload is changed and not just its first entry. They
        // start with 0x10, which is neither expected result, so a save left untouched would be
        // noticed.
        for (int i = 0; i < 2; i++) {
            CPayload* pEffect = new CPayload();
            pEffect->m_savingThrow = 0x10;
            p->AddEffect(pEffect);
        }
        p->Fire(m_pArea, pSource->GetId(), pTarget->GetId(), 200, 100, 0, 0);
        // The int casts make the bytes print as numbers instead of characters.
        EXPECT_EQ(SavesDelivered(), (std::vector<DWORD>{c.nSave, c.nSave})) << int(c.nSource) << " on "
                                                                             << int(c.nTarget);
        // A new fixture empties the queue; otherwise SavesDelivered would also return the effects
        // of the earlier pairs.
        TearDown();
        SetUp();
    }
}

TEST_F(ProjectileVariantsTest, TheDelayedSphereWaitsItsFiftyTicksBeforeItMoves) {
    CWalker* pSource = Placed({100, 100});
    CWalker* pTarget = Placed({130, 100});
    m_pArea->UpdateSortedLists();
    CProjectile* pNew = CProjectile::CreateProjectile(348, nullptr);
    CProjectileDelayedSphere* p = dynamic_cast<CProjectileDelayedSphere*>(pNew);
    ASSERT_NE(p, nullptr);
    p->Fire(m_pArea, pSource->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    // This is a copy, so it keeps the starting place while p->m_pos may change.
    const POINT ptStart = p->m_pos;
    // Starting at 1 makes WAIT_TICKS - 1 updates, all of which must leave the sphere hidden and in
    // place.
    for (int i = 1; i < CProjectileDelayedSphere::WAIT_TICKS; i++) {
        Update(nId);
        // p is read right after this, so the test has to end here if the projectile has already
        // gone.
        ASSERT_TRUE(Registered(nId));
        EXPECT_EQ(p->m_pos.x, ptStart.x) << i;
        EXPECT_FALSE(p->m_bVisible) << i;
    }
    // The target is only 30 away, so 20 more updates are enough. The limit keeps a sphere that
    // never arrives from looping forever, and only the id is used from here on.
    for (int i = 0; i < 20 && Registered(nId); i++) Update(nId);
    EXPECT_FALSE(Registered(nId)) << "then it flies and arrives";
}

TEST_F(ProjectileVariantsTest, ASummonProjectilePlacesNothingInSinglePlay) {
    CWalker* pSource = Placed({100, 100});
    m_pArea->UpdateSortedLists();
    // The count is taken with the caster already listed, so only creatures added by Fire could
    // change it.
    const size_t nBefore = FrontIds().size();
    CProjectile* p = CProjectile::CreateProjectile(352, nullptr);
    ASSERT_NE(dynamic_cast<CProjectileSummonCreatures*>(p), nullptr);
    p->Fire(m_pArea, pSource->GetId(), CGameObjectArray::INVALID_INDEX, 0, 0, 0, 0);
    EXPECT_EQ(FrontIds().size(), nBefore);
}

TEST_F(ProjectileVariantsTest, ASummonProjectilePlacesItsFiveCreaturesOnlyWhereTheSessionIsHosted) {
    struct SPlaced {
        LONG x, y;
        SHORT nFacing;
        BYTE nList;
    };
    // The animation decides the list in which a creature must land: 0x6000 belongs in LIST_FRONT
    // and 0xD000 in LIST_TEXT.
    struct SCase {
        const char* szWhere;
        BOOL bHosting;
        WORD nAnimation;
        BYTE nList;
    };
    const SCase aCases[] = {
        {"host, a walker", TRUE, 0x6000, CGameObject::LIST_FRONT},
        {"host, a flyer", TRUE, 0xD000, CGameObject::LIST_TEXT},
        {"client", FALSE, 0x6000, CGameObject::LIST_FRONT},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhere);
        std::vector<uint8_t> aCreature;
        std::string sError;
        ASSERT_TRUE(CCreatureWriter::CreatureFromJson({{"animation", c.nAnimation}}, aCreature, sError)) << sError;
        // The creature file is written anew for each case because its animation differs. Relist
        // follows the write so that the resource can be found under its name.
        WriteFile("maps/CORCAT.CRE", std::string(aCreature.begin(), aCreature.end()));
        Relist("maps");
        CWalker* pSource = Placed({100, 100});
        m_pArea->UpdateSortedLists();
        CProjectile* p = CProjectile::CreateProjectile(352, nullptr);
        ASSERT_NE(dynamic_cast<CProjectileSummonCreatures*>(p), nullptr);
        {
            // The block limits the session to the launch. The hosting flag is set once the session
            // is open and cleared before it closes, so neither reaches the checks below.
            SOpenSession cSession(m_pApp->cNetwork);
            m_pApp->cNetwork.m_bSessionHosting = c.bHosting;
            p->Fire(m_pArea, pSource->GetId(), CGameObjectArray::INVALID_INDEX, 0, 0, 0, 0);
            m_pApp->cNetwork.m_bSessionHosting = FALSE;
        }
        // The creatures are looked for in the sorted lists, which must be brought up to date after
        // the launch.
        m_pArea->UpdateSortedLists();
        std::vector<SPlaced> aSeen;
        std::vector<CGameSprite*> aSummoned;
        // All three lists are searched, so a creature placed in the wrong one is found and
        // reported with its list instead of just missing.
        for (BYTE nList : {CGameObject::LIST_FRONT, CGameObject::LIST_TEXT, CGameObject::LIST_BACK}) {
            CPtrList& l = m_pArea->m_lVertSort[nList];
            for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
                const LONG nId = SlotToId(l.GetNext(pos));
                CGameObject* pObject = nullptr;
                // Only a successful GetShare is paired with ReleaseShare. On failure there is no
                // share to give back, so the entry is skipped.
                if (Objects().GetShare(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
                CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
                // The resource name separates the summoned creatures from the caster, which is in
                // the area as well.
                if (pSprite != nullptr && pSprite->GetResRef().GetResRefString() == "CORCAT") {
                    aSeen.push_back({pSprite->m_pos.x, pSprite->m_pos.y, pSprite->m_nDirection, nList});
                    aSummoned.push_back(pSprite);
                }
                Objects().ReleaseShare(nId, T);
            }
        }
        std::vector<SPlaced> aWanted;
        // For the client aWanted stays empty, so a single creature placed there fails the size
        // check.
        if (c.bHosting) {
            // Places are written as cells of 16 by 12: the first is x = 2930 * 16 = 46880 and y =
            // 1847 * 12 = 22164.
            aWanted = {{2930 * 16, 1847 * 12, 14, c.nList},
                       {2785 * 16, 1786 * 12, 14, c.nList},
                       {2792 * 16, 1906 * 12, 14, c.nList},
                       {2657 * 16, 2037 * 12, 12, c.nList},
                       {2816 * 16, 2068 * 12, 12, c.nList}};
        }
        // The order in the lists need not be the order of placing, so both sides are sorted by y.
        // The five y values all differ, which makes the pairing unambiguous.
        std::sort(aSeen.begin(), aSeen.end(), [](const SPlaced& a, const SPlaced& b) { return a.y < b.y; });
        std::sort(aWanted.begin(), aWanted.end(), [](const SPlaced& a, const SPlaced& b) { return a.y < b.y; });
        ASSERT_EQ(aSeen.size(), aWanted.size());
        for (size_t i = 0; i < aWanted.size(); i++) {
            EXPECT_EQ(aSeen[i].x, aWanted[i].x) << i;
            EXPECT_EQ(aSeen[i].y, aWanted[i].y) << i;
            EXPECT_EQ(aSeen[i].nFacing, aWanted[i].nFacing) << i;
            EXPECT_EQ(int(aSeen[i].nList), int(aWanted[i].nList)) << i;
        }
        // The summoned creatures are taken out of the area before the fixture tears it down.
        for (CGameSprite* pSprite : aSummoned) pSprite->RemoveFromArea();
        TearDown();
        SetUp();
    }
}

}  // namespace
