// Characters drawn over an area's tiles at each depth and read back: the
// layer on top for each facing, each layer in its own palette's colours,
// and the layered bodies' shadow under the rest.
#include "../areas/AreaDrawTestSupport.h"
#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"
#include "game/VntGame.h"

namespace {

const WORD MELEE[6] = {40, 30, 30, 0, 0, 0};

class CharacterDrawTest : public AreaDrawTest {
protected:
    void SetUp() override {
        AreaDrawTest::SetUp();
        g_bSpriteMirror = FALSE;
    }
    // Every sequence one frame of a magenta square of w by w pixels of one
    // index around its bottom middle.
    void AddSquare(const std::string& sName, int w, uint8_t nIndex, int nSequences) {
        AddPlainCell(sName, nSequences, w, w, w / 2, w - 1, 0xFF00FF, nIndex);
    }
    // "MPALETTE": row r of colour (r, 2 r, 3 r).
    void AddGradient() {
        nlohmann::json j = {{"width", 12}, {"height", 64}, {"bits", 24}, {"background", {0, 0, 0}}};
        j["shapes"] = nlohmann::json::array();
        for (int r = 0; r < 64; r++) {
            j["shapes"].push_back(
                {{"shape", "rect"}, {"x", 0}, {"y", r}, {"width", 12}, {"height", 1}, {"color", {r, 2 * r, 3 * r}}});
        }
        AddBitmap("MPALETTE", j);
        m_pApp->GetObjectGame()->m_cPaletteBitmap.SetResRef(CResRef("MPALETTE"), FALSE);
    }
    // A pixel's colour bits: the range palettes' 32-bit entries carry an
    // alpha byte that the screen does not show.
    DWORD Color(CVidMode* pMode, const POINT& pt) const {
        const DWORD n = Pixel(pMode, pt.x, pt.y);
        return GetParam().nBits == 32 ? n & 0xFFFFFF : n;
    }
    // The colour of gradient row r (red in the low byte).
    static DWORD Row(int r) { return static_cast<DWORD>(r | (2 * r) << 8 | (3 * r) << 16); }
};

TEST_P(CharacterDrawTest, TheLayerOnTopFollowsTheFacingInTheLayersOwnColours) {
    // Every layer a square of the first shade of range 0; each layer's
    // colour values put another gradient row there.
    for (const char* sz : {"CHMB1G1", "WQLSSG1", "WQLD1G1", "WQLH1G1", "UDRZ1G1", "UDRZ1G1E", "WPMS1G1", "WPMS1G1E",
                           "WPMD1G1", "WPMD1G1E", "WPMH1G1", "WPMH1G1E"}) {
        AddSquare(sz, 20, 4, 99);
    }
    // The layered bodies' shadow: wider, in its file's own magenta.
    AddSquare("CSHDG1", 30, 4, 99);
    AddSquare("CSHDG1E", 30, 4, 99);
    AddGradient();
    CVidMode* pMode = nullptr;
    CGameArea* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartOnColorArea(pMode, pArea));
    CVantorel& v = pArea->m_cVantorel;
    const BYTE aBody[7] = {10, 10, 10, 10, 10, 10, 10};
    const BYTE aWeapon[7] = {20, 20, 20, 20, 20, 20, 20};
    const BYTE aShield[7] = {30, 30, 30, 30, 30, 30, 30};
    const BYTE aHelmet[7] = {40, 40, 40, 40, 40, 40, 40};
    struct SCase {
        WORD nId;
        SHORT nFacing;
        DWORD nFlags;
        int nTopRow;
    } aCases[] = {
        {0x5000, 0, 0, 20}, {0x5000, 5, 0, 30}, {0x5000, 5, 0x80, 20}, {0x5000, 8, 0, 40},     {0x5000, 12, 0, 30},
        {0x5400, 0, 0, 20}, {0x5400, 8, 0, 40}, {0x5400, 12, 0, 20},   {0x5400, 12, 0x80, 40},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " facing " << c.nFacing << " flags "
                                        << c.nFlags);
        std::unique_ptr<CGameAnimationType> p(CGameAnimationType::Create(c.nId, aBody, c.nFacing));
        ASSERT_NE(p, nullptr);
        p->EquipWeapon("SS", aWeapon, c.nFlags, MELEE);
        p->EquipShield("D1", aShield);
        p->EquipHelmet("H1", aHelmet);
        if (c.nId == 0x5400) {
            p->EquipWeapon("S1", aWeapon, c.nFlags, MELEE);
        }
        p->SetDirection(c.nFacing);
        ASSERT_NO_FATAL_FAILURE(DrawFigure(pMode, v, *p, {100, 130}));
        const POINT ptMiddle = v.WorldToScreen({100, 120});
        EXPECT_EQ(Color(pMode, ptMiddle), WantTile(pMode, Row(c.nTopRow)));
        if (c.nId == 0x5400) {
            // The shadow reaches past the body on both sides.
            const POINT ptShadow = v.WorldToScreen({87, 125});
            EXPECT_EQ(Color(pMode, ptShadow), WantTile(pMode, 0xFF00FF));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CharacterDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

}  // namespace
