// Monsters of the families with several cells drawn over an area at each
// depth and read back: the large monster's four segments make one picture
// around their common centre, the hole lies under the burrowing monster, and
// a weapon held in front is drawn over the body, behind it under the body.
#include "../areas/AreaDrawTestSupport.h"
#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"

namespace {

// Pure green stands for the colour key, so the green here is another.
const DWORD RED = 0x0000FF, GREEN = 0x20C820, BLUE = 0xFF0000, YELLOW = 0x00FFFF;

class MonsterFamiliesDrawTest : public AreaDrawTest {
protected:
    void SetUp() override {
        AreaDrawTest::SetUp();
        m_bSpriteMirror = g_bSpriteMirror;
        g_bSpriteMirror = FALSE;
    }
    void TearDown() override {
        g_bSpriteMirror = m_bSpriteMirror;
        AreaDrawTest::TearDown();
    }
    // A cell of nSequences sequences, each one frame of w by h in palette
    // entry 2 of colour rgb, around (cx, cy).
    void AddPlainCell(const std::string& sName, int nSequences, int w, int h, int cx, int cy, DWORD rgb) {
        SCellSource c;
        c.aPalette[2 * 4 + 0] = static_cast<uint8_t>(rgb >> 16);
        c.aPalette[2 * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
        c.aPalette[2 * 4 + 2] = static_cast<uint8_t>(rgb);
        SCellFrameSource f;
        f.nWidth = static_cast<uint16_t>(w);
        f.nHeight = static_cast<uint16_t>(h);
        f.nCenterX = static_cast<int16_t>(cx);
        f.nCenterY = static_cast<int16_t>(cy);
        f.aPixels.assign(static_cast<size_t>(w) * h, 2);
        c.aFrames.push_back(f);
        for (int s = 0; s < nSequences; s++) c.aSequences.push_back({0});
        AddResource(sName + ".BAM", CCellWriter::WriteCell(c));
        AddResource(sName + ".BAH", CCellWriter::WriteHeader(c));
    }

    BOOL m_bSpriteMirror = FALSE;
};

TEST_P(MonsterFamiliesDrawTest, SegmentsHolesAndWeaponsDrawInTheirOrder) {
    // The wyvern's quarters of a 20 by 20 picture around (10, 19).
    const DWORD aQuarters[4] = {RED, GREEN, BLUE, YELLOW};
    const POINT aCenters[4] = {{10, 19}, {0, 19}, {10, 9}, {0, 9}};
    for (int i = 0; i < 4; i++) {
        for (const char* szGroup : {"G1", "G2", "G3"}) {
            AddPlainCell(std::string("MWYV") + szGroup + static_cast<char>('1' + i), 80, 10, 10, aCenters[i].x,
                         aCenters[i].y, aQuarters[i]);
        }
    }
    // The burrowing monster: a wide green hole under a narrow blue body.
    for (const char* szFile : {"G1", "G2", "G3", "G1E", "G2E", "G3E"}) {
        AddPlainCell(std::string("MAKH") + szFile, 32, 6, 20, 3, 19, BLUE);
        AddPlainCell(std::string("MAKHD") + szFile, 32, 20, 6, 10, 5, GREEN);
    }
    // The armed one: a blue body and a red sword of the same size.
    for (const char* szFile : {"G1", "G2", "G1E", "G2E"}) {
        AddPlainCell(std::string("UVOL") + szFile, 48, 20, 20, 10, 19, BLUE);
        AddPlainCell(std::string("UVOLM") + szFile, 48, 20, 20, 10, 19, RED);
    }
    CVidMode* pMode = StartVideo();
    ASSERT_NE(pMode, nullptr);
    CGameArea* pArea = LoadColorArea(10, 8);
    ASSERT_NE(pArea, nullptr);
    CVantorel& v = pArea->m_cVantorel;
    ASSERT_TRUE(v.InitViewport(VIEW));
    static const WORD s_aAttack[6] = {34, 33, 33, 0, 0, 0};
    struct SProbe {
        LONG dx, dy;
        DWORD rgb;
    };
    struct SCase {
        WORD nId;
        SHORT nFacing;
        DWORD nItemFlags;
        std::vector<SProbe> aProbes;
    } aCases[] = {
        {0x1000, 0, 0, {{-5, -15, RED}, {5, -15, GREEN}, {-5, -5, BLUE}, {5, -5, YELLOW}}},
        {0x3000, 0, 0, {{0, -5, BLUE}, {-8, -3, GREEN}, {8, -3, GREEN}}},
        {0x2100, 4, 0x80, {{0, -10, RED}}},
        {0x2100, 4, 0, {{0, -10, BLUE}}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " facing " << c.nFacing << " flags "
                                        << c.nItemFlags);
        const BYTE aColors[7] = {};
        std::unique_ptr<CGameAnimationType> p(CGameAnimationType::Create(c.nId, aColors, c.nFacing));
        ASSERT_NE(p, nullptr);
        p->EquipWeapon("MS", aColors, c.nItemFlags, s_aAttack);
        p->SetSequence(CGameAnimationType::SEQ_READY);
        v.SetViewPosition(0, 0, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        RECT rFrame;
        POINT ptCenter;
        p->GetCurrentFrameRect(rFrame, ptCenter, 0);
        const POINT ptAt = {100, 130};
        RECT rScreen;
        p->GetScreenRect(rScreen, ptAt, ptCenter, 0, rFrame.right, rFrame.bottom);
        p->Render(&v, pMode, CVIDVNT_SURFACE_BACK, rFrame, ptAt, ptCenter, 0, 0xFFFFFF, rScreen, FALSE, FALSE, 0, 0);
        for (const SProbe& s : c.aProbes) {
            const POINT pt = v.WorldToScreen({ptAt.x + s.dx, ptAt.y + s.dy});
            EXPECT_EQ(Pixel(pMode, pt.x, pt.y), WantTile(pMode, s.rgb)) << s.dx << ", " << s.dy;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, MonsterFamiliesDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

}  // namespace
