// Deaths in the sample area AR0100, brought by the blows that reach its
// creatures as messages: a gory blow bursts a body into chunks and, at the
// fullest gore setting, a fountain of blood that falls, splashes, is drawn
// where the body stood and is gone when its last drop has landed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../effects/EffectEntry.h"
#include "DisplayFixture.h"
#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/GameChunk.h"
#include "projectiles/Particle.h"
#include "script/Variable.h"

namespace {

class SampleAreaDeathsTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame();
        Game()->InitGame();
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        m_pArea->m_cVisibility.SetAreaExplored();
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        Game()->m_worldTime.m_active = TRUE;
        // Not the area on screen, it runs without waiting for a first frame.
        Game()->m_visibleArea = static_cast<BYTE>((m_pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CGameSprite* Named(const char* szName) { return NamedCreature(Game(), m_pArea, szName); }
    // One tick of the area in play; the messages it posted are delivered.
    void Tick() {
        Game()->m_worldTime.m_gameTime++;
        m_pArea->AIUpdate();
        m_pApp->m_cMessageHandler.ProcessMessages();
    }
    // An effect of the opcode posted to the target from the source, as a
    // weapon, a projectile or a spell of the source sends it.
    void Send(CGameSprite* pTarget, CGameSprite* pSource, WORD nOpcode, LONG nParam1, LONG nParam2) {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, nParam2);
        e.durationType = 1;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, pSource->m_pos, pSource->GetId(), pTarget->m_pos);
        m_pApp->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, pSource->GetId(), pTarget->GetId()), 0);
    }
    // The pixels of the back surface in the rectangle that are not black.
    int Drawn(const RECT& r) {
        DDSURFACEDESC d;
        RECT rLock = r;
        if (!m_pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, &rLock)) return -1;
        int n = 0;
        for (LONG y = 0; y < r.bottom - r.top; y++) {
            const BYTE* pRow = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch;
            for (LONG x = 0; x < r.right - r.left; x++) {
                if ((pRow[4 * x] | pRow[4 * x + 1] | pRow[4 * x + 2]) != 0) n++;
            }
        }
        m_pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
        return n;
    }

    CGameArea* m_pArea = nullptr;
};

// A crushing blow far past the last hit point, from the knight to a figure
// that bursts into chunks: at "Vessik Type" 100 the body gives way to a
// fountain of blood, which the creature's ticks run until its drops have
// all landed and its drawing shows where it stood; at any other setting the
// chunks fly without it.
TEST_F(SampleAreaDeathsTest, AGoryBlowBurstsABodyIntoChunksAndAFountainOfBlood) {
    struct SCase {
        const char* szVictim;
        LONG nVessikType;
        bool bFountain;
    };
    for (const SCase& c : {SCase{"KEEPER", 0, false}, SCase{"BRANNOC", 100, true}}) {
        SCOPED_TRACE(c.szVictim);
        Game()->m_cOptions.m_nTovaniRange = 1;
        Game()->m_cOptions.m_nVessikType = c.nVessikType;
        WinSrand(3);
        CGameSprite* pVictim = Named(c.szVictim);
        CGameSprite* pKnight = Named("CORVIN");
        ASSERT_TRUE(pVictim != nullptr && pKnight != nullptr);
        ASSERT_NE(pVictim->m_animation.GetColorChunks(), 255) << "a figure that bursts";
        for (int i = 0; i < 5; i++) Tick();
        CGameChunk::MadeLog().clear();
        Send(pVictim, pKnight, 12, 500, 0);
        for (int i = 0; i < 5 && CGameChunk::MadeLog().empty(); i++) Tick();
        ASSERT_EQ(CGameChunk::MadeLog().size(), 7u) << "the body bursts";
        EXPECT_FALSE(pVictim->IsAlive());
        ASSERT_EQ(pVictim->m_particles.GetCount(), c.bFountain ? 1 : 0);
        if (!c.bFountain) continue;

        const CParticle* pFountain = pVictim->m_particles.GetHead();
        EXPECT_EQ(pFountain->m_nX, pVictim->m_pos.x);
        EXPECT_EQ(pFountain->m_nY, pVictim->m_pos.y);
        EXPECT_GT(pFountain->m_nHeight, 0) << "from half the body's height";
        // The area drawn for a frame, and the creature's part of it drawn
        // again by itself on a black picture: where the body stood, the
        // body being gone, its drops.
        const POINT ptView = {m_pArea->m_cVantorel.m_rViewport.left, m_pArea->m_cVantorel.m_rViewport.top};
        const RECT rAround = {ptView.x + pVictim->m_pos.x - 130, ptView.y + pVictim->m_pos.y - 150,
                              ptView.x + pVictim->m_pos.x + 130, ptView.y + pVictim->m_pos.y + 40};
        int nMost = 0;
        int nTicks = 0;
        for (; nTicks < 1000 && !pVictim->m_particles.IsEmpty(); nTicks++) {
            m_pArea->Render(m_pMode, CVIDVNT_SURFACE_BACK);
            FillBack(0);
            pVictim->Render(m_pArea, m_pMode, CVIDVNT_SURFACE_BACK);
            nMost = std::max(nMost, Drawn(rAround));
            Tick();
        }
        EXPECT_GT(nMost, 20) << "the fountain is drawn";
        EXPECT_GT(nTicks, 5) << "it runs a while";
        EXPECT_TRUE(pVictim->m_particles.IsEmpty()) << "and is gone once its drops have landed";
        m_pArea->Render(m_pMode, CVIDVNT_SURFACE_BACK);
        FillBack(0);
        pVictim->Render(m_pArea, m_pMode, CVIDVNT_SURFACE_BACK);
        EXPECT_EQ(Drawn(rAround), 0) << "nothing is left of him to draw";
    }
}

}  // namespace
