// Sparkles: their colours from the table, their bands, how they sink and
// end, and the aim of their jets.
#include <fstream>
#include <sstream>

#include "effects/EffectsTestSupport.h"
#include "projectiles/Particle.h"
#include "video/TkParticle.h"

namespace {

class GameSparkleTest : public EffectsTest {
protected:
    // The colours expected below come from the real table in the source tree, so a change to its
    // rows can change these results. The base set-up runs first, and the table is then filled from
    // the file's whole text.
    void SetUp() override {
        EffectsTest::SetUp();
        std::ifstream cIn(QV_SOURCE_DIR "/data/rules/SPRKLCLR.2DA", std::ios::binary);
        std::stringstream ss;
        ss << cIn.rdbuf();
        Game().m_cRuleTables.m_tSPRKLCLR.ParseText(CString(ss.str().c_str()));
    }
    // A puff placed in no area at (100, 100).
    CGameSparkle* Placed(LONG nHeight, WORD nColour = 1, WORD nType = CGameSparkle::TYPE_PUFF) {
        CGameSparkle* p = new CGameSparkle(nColour, nType, 25);
        p->AddToArea(nullptr, POINT{100, 100}, nHeight, CGameObject::LIST_FRONT);
        return p;
    }
    // The lookup goes by id because a sparkle can end itself inside AIUpdate, after which its
    // pointer must not be touched.
    bool Registered(LONG nId) {
        CGameObject* p = nullptr;
        return Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) == CGameObjectArray::SUCCESS;
    }
};

TEST_F(GameSparkleTest, ColourCellsAreReadOrRefused) {
    struct SCase {
        const char* szCell;
        bool bRead;
        DWORD nRgb;
    };
    // Red sits in the low byte and blue in the third: 255, 200, 60 become FF, C8, 3C and so
    // 0x3CC8FF. Larger numbers keep their low byte, as 300 = 0x12C gives 2C, while one too long
    // for an integer gives FF.
    const SCase aCases[] = {
        {"RGB(255,200,60)", true, 0x3CC8FF},
        {"RGB(256,257,300)", true, 0x2C0100},
        {"RGB(99999999999999999999,0,0)", true, 0xFF},
        {"RGB(1,2)", false, 0},
        {"rgb(1,2,3)", false, 0},
        {"", false, 0},
        {"RGB(1,2,3", false, 0},
        {"RGB(,2,3)", false, 0},
        {"RGB(-1,2,3)", false, 0},
    };
    for (const SCase& c : aCases) {
        // Starting from 1 shows that a refused cell sets the colour to 0 instead of leaving it as
        // it was.
        DWORD nRgb = 1;
        EXPECT_EQ(CGameSparkle::ParseColour(CString(c.szCell), nRgb) != FALSE, c.bRead) << c.szCell;
        EXPECT_EQ(nRgb, c.nRgb) << c.szCell;
    }
}

// Indices run from 1 to 12 but do not map to rows in order: 1 gives row 5, while 2 gives row 0.
TEST_F(GameSparkleTest, AColourIndexPicksItsRowAndOneOutsideTheTableAFixedRow) {
    EXPECT_EQ(CGameSparkle::GetColourRow(1), 5);
    EXPECT_EQ(CGameSparkle::GetColourRow(2), 0);
    EXPECT_EQ(CGameSparkle::GetColourRow(12), 11);
    CGameSparkle cWhite(2, CGameSparkle::TYPE_PUFF, 0);
    EXPECT_EQ(cWhite.m_aColours[0], 0xFFFFFFu);
    EXPECT_EQ(cWhite.m_aColours[4], 0x474747u);
    CGameSparkle cFirst(1, CGameSparkle::TYPE_PUFF, 0);
    // These are the values just below and just above the range, and the largest a WORD can hold.
    // All get the same colours as index 1.
    for (WORD nColour : {0, 13, 65535}) {
        CGameSparkle cOutside(nColour, CGameSparkle::TYPE_PUFF, 0);
        for (int i = 0; i < CGameSparkle::COLOR_COUNT; i++) EXPECT_EQ(cOutside.m_aColours[i], cFirst.m_aColours[i]);
    }
}

TEST_F(GameSparkleTest, APuffHasItsBandsSinksAndEndsItself) {
    CGameSparkle* p = Placed(100);
    const LONG nId = p->GetId();
    EXPECT_EQ(p->m_aBands[0], 99);
    EXPECT_EQ(p->m_aBands[1], 85);
    EXPECT_EQ(p->m_aBands[2], 75);
    EXPECT_EQ(p->m_aBands[3], 55);
    EXPECT_EQ(p->m_particleList.GetCount(), CGameSparkle::PUFF_PARTICLES);
    // At 60 pixels a particle is in the fourth colour, times 60 mod 4 + 1.
    CPointParticle* pLow = p->m_particleList.GetHead();
    // Heights are in 1024ths of a pixel. 60 lies between the bands at 75 and 55, which selects the
    // fourth colour.
    pLow->m_nZ = 60 << 10;
    p->AIUpdate();
    // 60 mod 4 + 1 is 1, so the factor leaves the colour unchanged and its bytes can be compared
    // directly.
    const DWORD c4 = p->m_aColours[3];
    EXPECT_EQ(pLow->m_nRed, c4 & 0xFF);
    EXPECT_EQ(pLow->m_nBlue, (c4 >> 16) & 0xFF);
    // Registration is tested before each call, since p is no longer valid once the puff has ended.
    for (int i = 0; i < 200 && Registered(nId); i++) p->AIUpdate();
    EXPECT_FALSE(Registered(nId));

    CGameSparkle* pFlat = Placed(0);
    const LONG nFlat = pFlat->GetId();
    // A puff at height 0 is still registered after being placed; it is the first update that ends
    // it.
    ASSERT_TRUE(Registered(nFlat));
    pFlat->AIUpdate();
    EXPECT_FALSE(Registered(nFlat));
}

TEST_F(GameSparkleTest, RepeatingPuffsAndJets) {
    // The height of 2000 keeps particles from reaching the ground within 30 updates, so the count
    // below is the number ever made.
    CGameSparkle* p = Placed(2000, 3, CGameSparkle::TYPE_REPEAT);
    for (int i = 0; i < 30; i++) p->AIUpdate();
    EXPECT_EQ(p->m_nRepeatCounter, 25);
    // One puff comes from placing and 25 from the repeats, which makes 26; the last five updates
    // add none.
    EXPECT_EQ(p->m_particleList.GetCount(), 26 * CGameSparkle::PUFF_PARTICLES);
    p->RemoveFromArea();
    // The sparkle has not ended itself, so the test must free it. Its id is given up first, so
    // that no lookup can return a deleted object.
    ASSERT_EQ(Objects().Delete(p->GetId(), CGameObjectArray::THREAD_ASYNCH, nullptr), CGameObjectArray::SUCCESS);
    delete p;

    struct SCase {
        POINT ptExplosion;
        SHORT nDirection;
    };
    // Directions go in sixteenths clockwise from straight down: 0 down, 4 left, 8 up, 12 right,
    // with y growing downwards. The far points need differences wider than 32 bits, as -2147483648
    // - 100 does not fit in a LONG.
    for (const SCase& c : {SCase{{100, 50}, 8}, SCase{{100, 150}, 0}, SCase{{50, 100}, 4}, SCase{{150, 100}, 12},
                           SCase{{70, 70}, 6}, SCase{{130, 130}, 14},
                           // Points as far as an effect's target may name.
                           SCase{{100, 1701868110}, 0}, SCase{{-2147483647 - 1, 100}, 4},
                           SCase{{2147483647, -2147483647 - 1}, 10}}) {
        EXPECT_EQ(CGameSparkle::GetJetDirection(POINT{100, 100}, c.ptExplosion), c.nDirection)
            << c.ptExplosion.x << "," << c.ptExplosion.y;
    }
    CGameSparkle* pJets = new CGameSparkle(1, CGameSparkle::TYPE_EXPLOSION, 0);
    // The point is set before placing, because the jets are already aimed and present right after
    // AddToArea, without any update.
    pJets->SetExplosionPoint(POINT{100, 50});
    pJets->AddToArea(nullptr, POINT{100, 100}, 30, CGameObject::LIST_FRONT);
    ASSERT_EQ(pJets->m_particleList.GetCount(), 3 * CGameSparkle::PUFF_PARTICLES);
    // Direction 8: up-left, up, up-right.
    EXPECT_EQ(pJets->m_particleList.GetHead()->m_nDX, -700);
    // The list keeps the jets in order, so its head belongs to the left one and its tail to the
    // right one. Up is negative y.
    EXPECT_EQ(pJets->m_particleList.GetTail()->m_nDX, 700);
    EXPECT_EQ(pJets->m_particleList.GetTail()->m_nDY, -700);
}

}  // namespace

namespace {

TEST(ParticleTest, AFountainFallsSplashesAndEmpties) {
    CParticle c(nullptr, 300, 200, 40, 0, CParticle::BURST_FOUNTAIN, 80);
    // The first drop is read through a pointer below, so an empty list has to stop the test here.
    ASSERT_GE(c.m_particleList.GetCount(), 1);
    const CPointParticle* pFirst = c.m_particleList.GetHead();
    // The first drop of the first burst falls straight down.
    EXPECT_EQ(pFirst->m_nDX, 0);
    EXPECT_EQ(pFirst->m_nDY, 0);
    EXPECT_EQ(pFirst->m_nDZ, 0);
    EXPECT_EQ(pFirst->m_nX, 300 * 1024);
    EXPECT_EQ(pFirst->m_nTrailLength, 1);
    EXPECT_EQ(c.m_rBounds.left, 300 - 127);
    // The top edge is the ground position less the height and a margin: 200 - 40 - 31 = 129.
    EXPECT_EQ(c.m_rBounds.top, 200 - 40 - 31);
    bool bSplashed = false;
    int nTicks = 0;
    while (c.Update() && nTicks < 2000) {
        // Splashes are looked for during the run because their list is empty again by the end.
        bSplashed = bSplashed || !c.m_splashList.IsEmpty();
        nTicks++;
    }
    EXPECT_TRUE(bSplashed);
    // This tells a fountain that finished by itself from one stopped by the cap.
    EXPECT_LT(nTicks, 2000);
    EXPECT_TRUE(c.m_particleList.IsEmpty());
    EXPECT_TRUE(c.m_splashList.IsEmpty());
}

}  // namespace
