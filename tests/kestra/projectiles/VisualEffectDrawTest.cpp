// Overlays drawn over an area's tiles at each depth and read back: one stands
// centred over its position, lifted by its height, in the colours of its
// palette bitmap when it names one, and nothing shows while it is not
// visible or stands on unexplored ground. Recoloured projectiles likewise;
// sparkles and blood fountains put their particles there too.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "../areas/AreaDrawTestSupport.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ExpansionProjectileBAM.h"
#include "projectiles/Particle.h"
#include "projectiles/Projectile.h"
#include "projectiles/VisualEffect.h"
#include "video/image/TkVidCell.h"

namespace {

// The frame: 20 by 40 pixels of palette entry 2 (red) around (10, 30).
const LONG FRAME_W = 20;
const LONG FRAME_H = 40;
const DWORD FRAME_RGB = 0x0000FF;
// Entry 2 of the palette bitmap.
const DWORD BITMAP_RGB = 0x00FF00;

class VisualEffectDrawTest : public AreaDrawTest {
protected:
    CVidMode* Start() {
        SCellSource cSource;
        cSource.aPalette[8 + 2] = 0xFF;
        SCellFrameSource cFrame;
        cFrame.nWidth = FRAME_W;
        cFrame.nHeight = FRAME_H;
        cFrame.nCenterX = 10;
        cFrame.nCenterY = 30;
        cFrame.aPixels.assign(FRAME_W * FRAME_H, 2);
        cSource.aFrames.push_back(cFrame);
        cSource.aSequences = {{0}};
        AddResource("QOVLCELL.BAM", CCellWriter::WriteCell(cSource));
        AddBitmap("QOVLPAL", nlohmann::json::parse(R"({"width": 4, "height": 1, "bits": 8, "background": 0,
            "palette": [[0, 0, 0], [0, 0, 0], [0, 255, 0], [0, 0, 0]]})"));
        CVidMode* pMode = StartVideo();
        if (pMode == nullptr) return nullptr;
        m_pArea = LoadColorArea(10, 8);
        if (m_pArea == nullptr || !m_pArea->m_cVantorel.InitViewport(VIEW)) return nullptr;
        return pMode;
    }
    // An overlay read from a VVC's bytes, at (100, 100) with a height.
    static std::unique_ptr<CVEFVidCell> Overlay(DWORD dwState, const char* szBitmap, LONG nHeight) {
        std::vector<BYTE> a(CVEFVidCell::VVC_SIZE, 0);
        memcpy(a.data(), "VVC V1.0", 8);
        memcpy(a.data() + 0x08, "QOVLCELL", 8);
        memcpy(a.data() + 0x20, &dwState, 4);
        const LONG nRate = 15, nFacings = 1;
        memcpy(a.data() + 0x34, &nRate, 4);
        memcpy(a.data() + 0x38, &nFacings, 4);
        if (szBitmap != nullptr) memcpy(a.data() + 0x44, szBitmap, strlen(szBitmap));
        std::unique_ptr<CVEFVidCell> p(CVEFVidCell::FromData(a.data(), static_cast<DWORD>(a.size()), CResRef("QOVL")));
        if (p != nullptr) {
            p->m_pos = POINT{100, 100};
            p->m_posZ = nHeight;
        }
        return p;
    }
    // Each channel of two pixels on the 0 to 255 scale within two steps of the
    // mode's coarsest channel: a bitmap's colours go through the cell's own
    // palette conversion, which rounds at 16 bits.
    static bool Near(CVidMode* pMode, DWORD a, DWORD b) {
        for (DWORD nMask : {pMode->m_dwRedMask, pMode->m_dwGreenMask, pMode->m_dwBlueMask}) {
            DWORD nShift = 0;
            while (nShift < 32 && ((nMask >> nShift) & 1) == 0) nShift++;
            const LONG nMax = static_cast<LONG>(nMask >> nShift);
            const LONG ca = static_cast<LONG>((a & nMask) >> nShift) * 255 / nMax;
            const LONG cb = static_cast<LONG>((b & nMask) >> nShift) * 255 / nMax;
            if (std::abs(ca - cb) > 16) return false;
        }
        return true;
    }
    DWORD At(CVidMode* pMode, LONG x, LONG y) {
        const POINT s = m_pArea->m_cVantorel.WorldToScreen({x, y});
        return Pixel(pMode, s.x, s.y);
    }

    CGameArea* m_pArea = nullptr;
};

TEST_P(VisualEffectDrawTest, AnOverlayStandsOverItsPositionLiftedAndInItsBitmapsColours) {
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    // Column 1 of the tiles: y 45 lies on row 0, y 75 and 100 on row 1.
    const DWORD nTile = WantTile(pMode, TILE_COLORS[(1 * 10 + 1) % 4]);
    const DWORD nTileAbove = WantTile(pMode, TILE_COLORS[1]);
    const DWORD nRed = WantTile(pMode, FRAME_RGB);
    const DWORD nGreen = WantTile(pMode, BITMAP_RGB);
    const DWORD VISIBLE = CVEFVidCell::STATE_VISIBLE;
    struct SCase {
        const char* szWhat;
        DWORD dwState;
        const char* szBitmap;
        LONG nHeight;
        BYTE nSeen;
        // The colour at (100, 100), at (100, 75) and at (100, 45).
        DWORD aWant[3];
    } aCases[] = {
        {"visible", VISIBLE, nullptr, 0, 0x81, {nRed, nRed, nTileAbove}},
        {"not visible", 0, nullptr, 0, 0x81, {nTile, nTile, nTileAbove}},
        {"on unexplored ground", VISIBLE, nullptr, 0, 0, {nTile, nTile, nTileAbove}},
        {"30 pixels up", VISIBLE, nullptr, 30, 0x81, {nTile, nRed, nRed}},
        {"in its bitmap's colours", VISIBLE, "QOVLPAL", 0, 0x81, {nGreen, nGreen, nTileAbove}},
    };
    CVisibilityMap& v = m_pArea->m_cVisibility;
    for (const SCase& c : aCases) {
        for (LONG i = 0; i < v.GetWidth() * v.GetHeight(); i++) v.m_pMap[i] = c.nSeen;
        std::unique_ptr<CVEFVidCell> p = Overlay(c.dwState, c.szBitmap, c.nHeight);
        ASSERT_NE(p, nullptr);
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        ASSERT_EQ(m_pArea->m_cVantorel.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
        const LONG aY[3] = {100, 75, 45};
        for (int k = 0; k < 3; k++) {
            const DWORD nAt = At(pMode, 100, aY[k]);
            EXPECT_TRUE(Near(pMode, nAt, c.aWant[k]))
                << c.szWhat << " at y " << aY[k] << ": " << nAt << " for " << c.aWant[k];
        }
        // Beside the frame the tile stays.
        EXPECT_EQ(At(pMode, 89, 90), nTile) << c.szWhat;
    }
}

// An overlay of 8 or 16 facings shows the sequence of the facing it starts
// with and, drawn again, of the one its owner turns it to: here the
// sequence of facing 4 is green and every other red.
TEST_P(VisualEffectDrawTest, AnOverlayShowsTheSequenceOfItsFacing) {
    SCellSource cSource;
    cSource.aPalette[8 + 2] = 0xFF;
    cSource.aPalette[12 + 1] = 0xFF;
    for (BYTE nIndex : {2, 3}) {
        SCellFrameSource cFrame;
        cFrame.nWidth = FRAME_W;
        cFrame.nHeight = FRAME_H;
        cFrame.nCenterX = 10;
        cFrame.nCenterY = 30;
        cFrame.aPixels.assign(FRAME_W * FRAME_H, nIndex);
        cSource.aFrames.push_back(cFrame);
    }
    for (int n = 0; n < 16; n++) cSource.aSequences.push_back({n == 4 ? 1 : 0});
    AddResource("QFACECEL.BAM", CCellWriter::WriteCell(cSource));
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    const DWORD nRed = WantTile(pMode, FRAME_RGB);
    const DWORD nGreen = WantTile(pMode, BITMAP_RGB);
    CVisibilityMap& v = m_pArea->m_cVisibility;
    for (LONG i = 0; i < v.GetWidth() * v.GetHeight(); i++) v.m_pMap[i] = 0x81;
    auto Shown = [&](CVEFVidCell& cOverlay) {
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        EXPECT_EQ(m_pArea->m_cVantorel.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        cOverlay.Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
        return At(pMode, 100, 100);
    };
    struct SCase {
        LONG nFacings;
        LONG nStart;
        LONG nTurnedTo;
        DWORD nAtStart;
        DWORD nTurned;
    };
    const SCase aCases[] = {
        {16, 4, 9, nGreen, nRed}, {16, 0, 4, nRed, nGreen}, {8, 0, 5, nRed, nGreen}, {1, 4, 4, nRed, nRed},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nFacings << " facings from " << c.nStart << " to " << c.nTurnedTo);
        std::vector<BYTE> a(CVEFVidCell::VVC_SIZE, 0);
        memcpy(a.data(), "VVC V1.0", 8);
        memcpy(a.data() + 0x08, "QFACECEL", 8);
        const DWORD dwState = CVEFVidCell::STATE_VISIBLE;
        const LONG nRate = 15;
        const DWORD dwMode = CVEFVidCell::FACE_AS_GIVEN;
        memcpy(a.data() + 0x20, &dwState, 4);
        memcpy(a.data() + 0x34, &nRate, 4);
        memcpy(a.data() + 0x38, &c.nFacings, 4);
        memcpy(a.data() + 0x3C, &c.nStart, 4);
        memcpy(a.data() + 0x40, &dwMode, 4);
        std::unique_ptr<CVEFVidCell> p(
            CVEFVidCell::FromData(a.data(), static_cast<DWORD>(a.size()), CResRef("QFACE")));
        ASSERT_NE(p, nullptr);
        p->m_pos = POINT{100, 100};
        EXPECT_TRUE(Near(pMode, Shown(*p), c.nAtStart)) << "at its start";
        // The owner's update gives the facing.
        p->UpdateFacing(p->m_pos, p->m_pos, p->m_pos, c.nTurnedTo);
        EXPECT_TRUE(Near(pMode, Shown(*p), c.nTurned)) << "turned";
    }
}

// A sparkle and a blood fountain put their particles on the back surface
// over the tiles they stand on; a sparkle where nobody sees puts nothing.
TEST_P(VisualEffectDrawTest, ASparkleAndABloodFountainDrawTheirParticles) {
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    // The pixels of the view that the drawing changed over the area's tiles.
    auto Changed = [&](const std::function<void()>& fnDraw) {
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        EXPECT_EQ(m_pArea->m_cVantorel.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        std::vector<DWORD> aBefore;
        for (LONG y = VIEW.top; y < VIEW.bottom; y++) {
            for (LONG x = VIEW.left; x < VIEW.right; x++) aBefore.push_back(Pixel(pMode, x, y));
        }
        fnDraw();
        int n = 0;
        size_t i = 0;
        for (LONG y = VIEW.top; y < VIEW.bottom; y++) {
            for (LONG x = VIEW.left; x < VIEW.right; x++) n += Pixel(pMode, x, y) != aBefore[i++] ? 1 : 0;
        }
        return n;
    };
    // The game's sparkle colours.
    std::ifstream cIn(QV_SOURCE_DIR "/data/rules/SPRKLCLR.2DA", std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    m_pApp->GetObjectGame()->m_cRuleTables.m_tSPRKLCLR.ParseText(CString(ss.str().c_str()));
    CVisibilityMap& v = m_pArea->m_cVisibility;
    for (BYTE nSeen : {BYTE{0x81}, BYTE{0}}) {
        SCOPED_TRACE(int(nSeen));
        for (LONG i = 0; i < v.GetWidth() * v.GetHeight(); i++) v.m_pMap[i] = nSeen;
        CGameSparkle* pSparkle = new CGameSparkle(3, CGameSparkle::TYPE_PUFF, 0);
        pSparkle->AddToArea(m_pArea, POINT{150, 150}, 20, CGameObject::LIST_FRONT);
        const LONG nId = pSparkle->GetId();
        const int n = Changed([&]() { pSparkle->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK); });
        EXPECT_EQ(n > 0, nSeen != 0) << n << " pixels";
        // It sinks and ends itself.
        CGameObjectArray& cObjects = m_pApp->GetObjectGame()->m_cObjectArray;
        CGameObject* pObject = nullptr;
        for (int nTick = 0; nTick < 500; nTick++) {
            if (cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) break;
            pObject->AIUpdate();
            cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        }
        EXPECT_NE(cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    }
    // The fountain a hit sprays from half a 40-pixel body, its first drops
    // in the air.
    for (LONG i = 0; i < v.GetWidth() * v.GetHeight(); i++) v.m_pMap[i] = 0x81;
    CParticle cFountain(m_pArea, 150, 150, 20, 0, CParticle::BURST_FOUNTAIN, 40);
    for (int nTick = 0; nTick < 3; nTick++) cFountain.Update();
    EXPECT_GT(Changed([&]() { cFountain.Render(pMode, CVIDVNT_SURFACE_BACK); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, VisualEffectDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

// Projectiles over the same ground: a travel missile, a magic travel area
// or a spell hit that names a palette bitmap shows in the bitmap's colours,
// one that names none in its animation's own. They draw brightest or
// blended over the tile, so the colour shows as the channel that stands out.
class ProjectileDrawTest : public VisualEffectDrawTest {
protected:
    // A channel of a pixel on the 0 to 255 scale.
    static LONG Channel(DWORD nPixel, DWORD nMask) {
        DWORD nShift = 0;
        while (nShift < 32 && ((nMask >> nShift) & 1) == 0) nShift++;
        return static_cast<LONG>((nPixel & nMask) >> nShift) * 255 / static_cast<LONG>(nMask >> nShift);
    }
};

TEST_P(ProjectileDrawTest, RecolouredProjectilesDrawInTheirPaletteBitmapsColours) {
    for (const char* szCell : {"TRAVEL", "SHAIR", "SHAREA"}) {
        AddPlainCell(szCell, 16, FRAME_W, FRAME_H, 10, 30, FRAME_RGB);
    }
    for (const char* szBitmap : {"STTRAVL5", "SHAIR1", "SHAREA1"}) {
        AddBitmap(szBitmap, nlohmann::json::parse(R"({"width": 4, "height": 1, "bits": 8, "background": 0,
            "palette": [[0, 0, 0], [0, 0, 0], [0, 255, 0], [0, 0, 0]]})"));
    }
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CVisibilityMap& v = m_pArea->m_cVisibility;
    for (LONG i = 0; i < v.GetWidth() * v.GetHeight(); i++) v.m_pMap[i] = 0x81;
    struct SCase {
        WORD nType;
        const char* szWhat;
        bool bBitmap;
    } aCases[] = {
        {49, "travel missile with STTRAVL5", true},     {51, "travel missile of its own colours", false},
        {151, "magic travel area with STTRAVL5", true}, {122, "air hit with SHAir1", true},
        {119, "air hit of its own colours", false},     {197, "area hit with SHAREA1", true},
        {196, "area hit of its own colours", false},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, nullptr));
        ASSERT_NE(p, nullptr) << c.szWhat;
        p->StandAt(nullptr, POINT{100, 100}, 0);
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        ASSERT_EQ(m_pArea->m_cVantorel.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
        const DWORD nAt = At(pMode, 100, 100);
        const LONG nRed = Channel(nAt, pMode->m_dwRedMask);
        const LONG nGreen = Channel(nAt, pMode->m_dwGreenMask);
        const LONG nStandsOut = c.bBitmap ? nGreen - nRed : nRed - nGreen;
        EXPECT_GE(nStandsOut, 48) << c.szWhat << ": red " << nRed << ", green " << nGreen;
    }
}

// An expansion projectile's directions that point up reuse the sequences
// of those that point down drawn flipped top to bottom, and those that
// point east the sequences of those that point west flipped left to right,
// unless its switches give it sequences of its own. Sequence 0 is red above
// green, sequence 4 red left of green, sequence 8 blue; each 20 by 40
// around (10, 30).
TEST_P(ProjectileDrawTest, ExpansionDirectionsUpAndEastAreDrawnFlippedByTheirSwitches) {
    SCellSource cSource;
    cSource.aPalette[2 * 4 + 2] = 0xFF;
    cSource.aPalette[3 * 4 + 1] = 0xFF;
    cSource.aPalette[4 * 4 + 0] = 0xFF;
    auto Frame = [&](auto fnIndex) {
        SCellFrameSource f;
        f.nWidth = FRAME_W;
        f.nHeight = FRAME_H;
        f.nCenterX = 10;
        f.nCenterY = 30;
        for (LONG y = 0; y < FRAME_H; y++) {
            for (LONG x = 0; x < FRAME_W; x++) f.aPixels.push_back(fnIndex(x, y));
        }
        cSource.aFrames.push_back(f);
    };
    Frame([](LONG, LONG y) -> uint8_t { return y < FRAME_H / 2 ? 2 : 3; });
    Frame([](LONG x, LONG) -> uint8_t { return x < FRAME_W / 2 ? 2 : 3; });
    Frame([](LONG, LONG) -> uint8_t { return 4; });
    for (int n = 0; n < 9; n++) cSource.aSequences.push_back({n == 4 ? 1 : (n == 8 ? 2 : 0)});
    AddResource("QMIRROR.BAM", CCellWriter::WriteCell(cSource));
    AddResource("QMIRROR.BAH", CCellWriter::WriteHeader(cSource));
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CVisibilityMap& v = m_pArea->m_cVisibility;
    for (LONG i = 0; i < v.GetWidth() * v.GetHeight(); i++) v.m_pMap[i] = 0x81;
    const DWORD nRed = WantTile(pMode, FRAME_RGB);
    const DWORD nGreen = WantTile(pMode, BITMAP_RGB);
    const DWORD nBlue = WantTile(pMode, 0xFF0000);
    // Column 1, row 1 of the tiles holds all four points.
    const DWORD nTile = WantTile(pMode, TILE_COLORS[(1 * 10 + 1) % 4]);
    struct SCase {
        const char* szWhat;
        SHORT nDirection;
        BYTE bMirrorVertical;
        BYTE bMirrorHorizontal;
        // The colours at (100, 75), (100, 120), (95, 80) and (105, 80).
        DWORD aWant[4];
    } aCases[] = {
        {"south", 0, 1, 1, {nRed, nTile, nRed, nRed}},
        {"north, flipped top to bottom", 8, 1, 1, {nTile, nRed, nTile, nTile}},
        {"north, its own sequence", 8, 0, 1, {nBlue, nTile, nBlue, nBlue}},
        {"east, flipped left to right", 12, 1, 1, {nRed, nTile, nGreen, nRed}},
        {"east, not flipped", 12, 1, 0, {nGreen, nTile, nRed, nGreen}},
    };
    const POINT aAt[4] = {{100, 75}, {100, 120}, {95, 80}, {105, 80}};
    for (const SCase& c : aCases) {
        CExpansionProjectileBAM cProjectile{CResRef("QMIRROR")};
        cProjectile.m_nSequenceMode = 16;
        cProjectile.m_bMirrorVertical = c.bMirrorVertical;
        cProjectile.m_bMirrorHorizontal = c.bMirrorHorizontal;
        cProjectile.m_nDirection = c.nDirection;
        cProjectile.m_nShownDirection = -1;
        cProjectile.StandAt(nullptr, POINT{100, 100}, 0);
        m_pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        ASSERT_EQ(m_pArea->m_cVantorel.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
        cProjectile.Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
        for (int k = 0; k < 4; k++) {
            const DWORD nAt = At(pMode, aAt[k].x, aAt[k].y);
            EXPECT_TRUE(Near(pMode, nAt, c.aWant[k]))
                << c.szWhat << " at " << aAt[k].x << "," << aAt[k].y << ": " << nAt << " for " << c.aWant[k];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ProjectileDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

class VisualEffectFrameTest : public AreaFileTest {};

// Cell 1 is 20 by 40 around (10, 30), cell 2 30 by 10 around (15, 5); the
// overlay stands 12 high, its light spot 25 by 8.
TEST_F(VisualEffectFrameTest, TheFrameJoinsCellTwoOrTheLightSpotToCellOne) {
    auto cell = [&](const char* szName, int16_t nWidth, int16_t nHeight, int16_t cx, int16_t cy) {
        SCellSource c;
        SCellFrameSource f;
        f.nWidth = nWidth;
        f.nHeight = nHeight;
        f.nCenterX = cx;
        f.nCenterY = cy;
        f.aPixels.assign(static_cast<size_t>(nWidth * nHeight), 1);
        c.aFrames.push_back(f);
        c.aSequences = {{0}};
        AddResource(std::string(szName) + ".BAM", CCellWriter::WriteCell(c));
    };
    cell("QFRAME1", 20, 40, 10, 30);
    cell("QFRAME2", 30, 10, 15, 5);
    struct SCase {
        const char* szWhat;
        DWORD dwDisplay, dwState;
        LONG nFacing;
        RECT rWant;
        POINT ptWant;
    } aCases[] = {
        {"cell 1 alone", 0, 0, 0, {0, 0, 20, 40}, {10, 30}},
        {"with cell 2", CVEFVidCell::DISPLAY_TWO_CELLS, 0, 0, {0, 0, 30, 47}, {15, 42}},
        {"with the light spot", 0, CVEFVidCell::STATE_LIGHT_SPOT, 0, {0, 0, 50, 50}, {25, 42}},
        {"with the light spot, facing up", 0, CVEFVidCell::STATE_LIGHT_SPOT, 8, {0, 0, 50, 40}, {25, 22}},
    };
    for (const SCase& c : aCases) {
        CVEFVidCell cOverlay;
        cOverlay.m_pCell1 = new CVidCell(CResRef("QFRAME1"));
        cOverlay.m_pCell2 = new CVidCell(CResRef("QFRAME2"));
        cOverlay.m_dwDisplayFlags = c.dwDisplay;
        cOverlay.m_dwStateFlags = c.dwState;
        cOverlay.m_nLightWidth = 25;
        cOverlay.m_nLightHeight = 8;
        cOverlay.m_nFacing = c.nFacing;
        cOverlay.m_posZ = 12;
        RECT r;
        POINT pt;
        cOverlay.GetFrameRect(r, pt);
        EXPECT_EQ(r.right, c.rWant.right) << c.szWhat;
        EXPECT_EQ(r.bottom, c.rWant.bottom) << c.szWhat;
        EXPECT_EQ(pt.x, c.ptWant.x) << c.szWhat;
        EXPECT_EQ(pt.y, c.ptWant.y) << c.szWhat;
    }
}

}  // namespace
