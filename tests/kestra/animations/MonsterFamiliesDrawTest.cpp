// Monsters of the families with several cells drawn over an area at each
// depth and read back: the large monster's four segments make one picture
// around their common centre, the hole lies under the burrowing monster, and
// a weapon held in front is drawn over the body, behind it under the body;
// the flyers that fly above the walls keep their own colours over them.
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
        g_bSpriteMirror = FALSE;
    }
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
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea));
    CVantorel& v = pArea->m_cVantorel;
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
        const POINT ptAt = {100, 130};
        ASSERT_NO_FATAL_FAILURE(DrawFigure(pMode, v, *p, ptAt));
        for (const SProbe& s : c.aProbes) {
            const POINT pt = v.WorldToScreen({ptAt.x + s.dx, ptAt.y + s.dy});
            EXPECT_EQ(Pixel(pMode, pt.x, pt.y), WantTile(pMode, s.rgb)) << s.dx << ", " << s.dy;
        }
    }
}

// Standing just north of the area's wall at dusk: the flying bat and the
// bird of 0xD300 fly above both, drawn whole in their own colours; the
// walking bat and the bird of 0xD400 are darkened by the light and lose the
// rows the wall covers.
TEST_P(MonsterFamiliesDrawTest, FlyersAboveTheWallsKeepTheirOwnColours) {
    // 20 by 40 pixels with the feet 30 rows down, so that the lowest rows
    // reach past the wall's base line.
    for (const char* szName : {"ABATG1", "ABATG1E", "ABIRG1"}) AddPlainCell(szName, 80, 20, 40, 10, 30, BLUE);
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea));
    CVantorel& v = pArea->m_cVantorel;
    struct SCase {
        WORD nId;
        BOOL bBehindWalls;
    } aCases[] = {{0xC500, FALSE}, {0xC000, TRUE}, {0xD300, FALSE}, {0xD400, TRUE}};
    const POINT ptAt = {100, 239};
    const DWORD nOwn = WantTile(pMode, BLUE);
    // What the wall shows at (100, 245): tile 3 of the colour area.
    const DWORD nWall = WantTile(pMode, TILE_COLORS[3]);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        const BYTE aColors[7] = {};
        std::unique_ptr<CGameAnimationType> p(CGameAnimationType::Create(c.nId, aColors, 0));
        ASSERT_NE(p, nullptr);
        p->SetSequence(CGameAnimationType::SEQ_READY);
        ASSERT_NO_FATAL_FAILURE(DrawFigure(pMode, v, *p, ptAt, nullptr, 0x808080));
        const POINT ptAbove = v.WorldToScreen({100, 225});
        const POINT ptBelow = v.WorldToScreen({100, 245});
        if (c.bBehindWalls) {
            EXPECT_NE(Pixel(pMode, ptAbove.x, ptAbove.y), nOwn) << "darkened";
            EXPECT_EQ(Pixel(pMode, ptBelow.x, ptBelow.y), nWall) << "behind the wall";
        } else {
            EXPECT_EQ(Pixel(pMode, ptAbove.x, ptAbove.y), nOwn);
            EXPECT_EQ(Pixel(pMode, ptBelow.x, ptBelow.y), nOwn) << "over the wall";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, MonsterFamiliesDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

}  // namespace
