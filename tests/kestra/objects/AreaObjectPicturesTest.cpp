// Floating text, static animations and ground piles drawn over an area's
// tiles at each depth and read back: each lands where its position puts it,
// keeps to the view, fades, darkens or greys as its state says, and draws
// nothing when it is hidden, out of its hours, on unexplored ground or has
// lost its owner.
#include <filesystem>

#include "../areas/AreaDrawTestSupport.h"
#include "FontWriter.h"
#include "QueuedMessages.h"
#include "creatures/Item.h"
#include "game/GameOptions.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameStatic.h"
#include "objects/GameText.h"
#include "objects/GameTrigger.h"
#include "objects/ObjectsTestSupport.h"

namespace {

// The frame of the animation: 20 by 40 pixels of palette entry 2 around
// (10, 30), its top left 4 by 4 pixels see-through.
const LONG FRAME_W = 20;
const LONG FRAME_H = 40;
const POINT FRAME_CENTER = {10, 30};
const DWORD FRAME_RGB = 0x0000FF;

class AreaObjectPicturesTest : public AreaDrawTest {
protected:
    CVidMode* Start() {
        CVidMode* pMode = StartVideo();
        if (pMode == nullptr) return nullptr;
        m_pArea = LoadColorArea(10, 8);
        if (m_pArea == nullptr) return nullptr;
        if (!m_pArea->m_cVantorel.InitViewport(VIEW)) return nullptr;
        // Everything explored and seen by a party member.
        CVisibilityMap& v = m_pArea->m_cVisibility;
        for (LONG i = 0; i < v.GetWidth() * v.GetHeight(); i++) v.m_pMap[i] = 0x81;
        return pMode;
    }
    // A fresh frame: white around the view, the tiles inside it.
    void Tiles(CVidMode* pMode, LONG nViewX = 0, LONG nViewY = 0) {
        CVantorel& v = m_pArea->m_cVantorel;
        v.SetViewPosition(nViewX, nViewY, TRUE);
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0xFFFFFF);
        ASSERT_EQ(v.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &m_cNoFog), 1);
    }
    POINT Screen(LONG x, LONG y) { return m_pArea->m_cVantorel.WorldToScreen({x, y}); }
    DWORD At(CVidMode* pMode, LONG x, LONG y) {
        const POINT s = Screen(x, y);
        return Pixel(pMode, s.x, s.y);
    }
    // A channel of a pixel on the 0 to 255 scale.
    static DWORD Channel(DWORD nPixel, DWORD nMask) {
        if (nMask == 0) return 0;
        DWORD nShift = 0;
        while (((nMask >> nShift) & 1) == 0) nShift++;
        return ((nPixel & nMask) >> nShift) * 255 / (nMask >> nShift);
    }
    static DWORD Brightness(CVidMode* pMode, DWORD nPixel) {
        return Channel(nPixel, pMode->m_dwRedMask) + Channel(nPixel, pMode->m_dwGreenMask) +
               Channel(nPixel, pMode->m_dwBlueMask);
    }

    void AddAnimation(const std::string& sName = "TORCH") {
        SCellSource cSource;
        cSource.aPalette[8 + 2] = 0xFF;
        SCellFrameSource cFrame;
        cFrame.nWidth = FRAME_W;
        cFrame.nHeight = FRAME_H;
        cFrame.nCenterX = static_cast<int16_t>(FRAME_CENTER.x);
        cFrame.nCenterY = static_cast<int16_t>(FRAME_CENTER.y);
        cFrame.aPixels.assign(FRAME_W * FRAME_H, 2);
        for (LONG y = 0; y < 4; y++) {
            for (LONG x = 0; x < 4; x++) cFrame.aPixels[y * FRAME_W + x] = 0;
        }
        cSource.aFrames.push_back(cFrame);
        cSource.aSequences = {{0}};
        AddResource(sName + ".BAM", CCellWriter::WriteCell(cSource));
    }
    // An animation whose base point is (100, 130), drawn 30 pixels higher.
    CGameStatic* Static(DWORD dwFlags, DWORD nHourMask = 0xFFFFFF, WORD nTranslucency = 0) {
        CAreaFileStaticObject r;
        memset(static_cast<void*>(&r), 0, sizeof(r));
        strcpy(r.m_name, "Torch");
        memcpy(r.m_cellName, "TORCH", 5);
        r.m_posX = 100;
        r.m_posY = 100;
        r.m_height = 30;
        r.m_hourMask = nHourMask;
        r.m_dwFlags = dwFlags;
        r.m_translucency = nTranslucency;
        return new CGameStatic(m_pArea, r);
    }

    void AddFont() {
        SCellSource cFont;
        std::string sError;
        const std::filesystem::path sFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ASSERT_TRUE(CFontWriter::Render(sFace, 11, cFont, sError)) << sError;
        AddResource("INFOFONT.BAM", CCellWriter::WriteCell(cFont));
    }
    // The pixels of a rectangle of the area, row by row.
    std::vector<DWORD> Pixels(CVidMode* pMode, const RECT& r) {
        std::vector<DWORD> a;
        for (LONG y = r.top; y < r.bottom; y++) {
            for (LONG x = r.left; x < r.right; x++) a.push_back(At(pMode, x, y));
        }
        return a;
    }
    // How many pixels changed, and the brightest of them.
    struct SChange {
        int nChanged = 0;
        DWORD nBrightest = 0;
    };
    SChange Compare(CVidMode* pMode, const std::vector<DWORD>& aBefore, const std::vector<DWORD>& aAfter) {
        SChange c;
        for (size_t i = 0; i < aBefore.size() && i < aAfter.size(); i++) {
            if (aBefore[i] == aAfter[i]) continue;
            c.nChanged++;
            c.nBrightest = std::max(c.nBrightest, Brightness(pMode, aAfter[i]));
        }
        return c;
    }

    CGameArea* m_pArea = nullptr;
};

TEST_P(AreaObjectPicturesTest, AnAnimationStandsCentredOverItsBasePointInItsState) {
    AddAnimation();
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    // The frame covers x 90 to 109 and y 70 to 109, all on one tile.
    const DWORD nTile = WantTile(pMode, TILE_COLORS[(1 * 10 + 1) % 4]);
    const DWORD nRed = WantTile(pMode, FRAME_RGB);

    struct SCase {
        const char* szWhat;
        DWORD dwFlags;
        DWORD nHourMask;
        BYTE nSeen;
        BOOL bDrawn;
    } aCases[] = {
        {"shown", CGameStatic::FLAG_SHOWN, 0xFFFFFF, 0x81, TRUE},
        {"hidden", 0, 0xFFFFFF, 0x81, FALSE},
        {"out of its hours", CGameStatic::FLAG_SHOWN, 0, 0x81, FALSE},
        {"on unexplored ground", CGameStatic::FLAG_SHOWN, 0xFFFFFF, 0, FALSE},
    };
    CVisibilityMap& cVisibility = m_pArea->m_cVisibility;
    for (const SCase& c : aCases) {
        for (LONG i = 0; i < cVisibility.GetWidth() * cVisibility.GetHeight(); i++) cVisibility.m_pMap[i] = c.nSeen;
        CGameStatic* p = Static(c.dwFlags, c.nHourMask);
        ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        Tiles(pMode);
        p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
        for (const POINT& pt : {POINT{100, 100}, POINT{90, 109}, POINT{109, 75}}) {
            EXPECT_EQ(At(pMode, pt.x, pt.y), c.bDrawn ? nRed : nTile) << c.szWhat << " at " << pt.x << "," << pt.y;
        }
        // The see-through corner and the pixels around the frame keep the
        // tile.
        EXPECT_EQ(At(pMode, 91, 71), nTile) << c.szWhat;
        EXPECT_EQ(At(pMode, 100, 110), nTile) << c.szWhat;
        EXPECT_EQ(At(pMode, 89, 100), nTile) << c.szWhat;
        p->RemoveFromArea();
    }
}

TEST_P(AreaObjectPicturesTest, AnAnimationNoOneSeesIsDarkerAndATranslucentOneShowsTheGround) {
    AddAnimation();
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    const DWORD nTile = WantTile(pMode, TILE_COLORS[(1 * 10 + 1) % 4]);
    const DWORD nRed = WantTile(pMode, FRAME_RGB);

    CVisibilityMap& cVisibility = m_pArea->m_cVisibility;
    for (LONG i = 0; i < cVisibility.GetWidth() * cVisibility.GetHeight(); i++) cVisibility.m_pMap[i] = 0x80;
    CGameStatic* p = Static(CGameStatic::FLAG_SHOWN);
    Tiles(pMode);
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    const DWORD nDark = At(pMode, 100, 100);
    EXPECT_NE(nDark, nTile);
    EXPECT_LT(Brightness(pMode, nDark), Brightness(pMode, nRed));
    EXPECT_GT(Brightness(pMode, nDark), Brightness(pMode, nRed) / 3);
    p->RemoveFromArea();

    for (LONG i = 0; i < cVisibility.GetWidth() * cVisibility.GetHeight(); i++) cVisibility.m_pMap[i] = 0x81;
    p = Static(CGameStatic::FLAG_SHOWN, 0xFFFFFF, 128);
    Tiles(pMode);
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    const DWORD nMixed = At(pMode, 100, 100);
    EXPECT_NE(nMixed, nTile);
    EXPECT_NE(nMixed, nRed);
    EXPECT_GT(Channel(nMixed, pMode->m_dwRedMask), 0u) << "some of the animation";
    EXPECT_GT(Channel(nMixed, pMode->m_dwGreenMask), 0u) << "some of the ground";
    p->RemoveFromArea();
}

TEST_P(AreaObjectPicturesTest, AnAnimationKeepsToTheView) {
    AddAnimation();
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    const DWORD nRed = WantTile(pMode, FRAME_RGB);
    const DWORD nWhite = Want(pMode, 0xFFFFFF);
    CGameStatic* p = Static(CGameStatic::FLAG_SHOWN);
    // The view starts at x 100: the frame's left half lies outside it.
    Tiles(pMode, 100, 0);
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    const POINT s = Screen(100, 100);
    ASSERT_EQ(s.x, VIEW.left);
    EXPECT_EQ(Pixel(pMode, s.x + 5, s.y), nRed);
    EXPECT_EQ(Pixel(pMode, s.x - 1, s.y), nWhite);
    EXPECT_EQ(Pixel(pMode, s.x - 8, s.y), nWhite);
    // Wholly outside the view nothing is drawn.
    Tiles(pMode, 128, 0);
    const std::vector<DWORD> aBefore = Pixels(pMode, {120, 60, 200, 120});
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    EXPECT_EQ(Pixels(pMode, {120, 60, 200, 120}), aBefore);
}

TEST_P(AreaObjectPicturesTest, ATextShowsAtItsPlaceFadesAndKeepsToTheView) {
    AddFont();
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CGameText* p = new CGameText(m_pArea, {200, 150}, 10, 5, "Hello");
    ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
    ASSERT_EQ(p->GetNumberOfLines(), 1);
    const RECT rAround = {150, 125, 250, 175};
    Tiles(pMode);
    const std::vector<DWORD> aTiles = Pixels(pMode, rAround);
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    const SChange cFresh = Compare(pMode, aTiles, Pixels(pMode, rAround));
    EXPECT_GT(cFresh.nChanged, 20);
    EXPECT_GT(cFresh.nBrightest, 3u * 200);
    // Centred on its x: as many changed pixels left of it as right, give or
    // take a glyph.
    int nLeft = 0;
    int nRight = 0;
    const std::vector<DWORD> aText = Pixels(pMode, rAround);
    for (size_t i = 0; i < aText.size(); i++) {
        if (aText[i] == aTiles[i]) continue;
        (static_cast<LONG>(i % (rAround.right - rAround.left)) + rAround.left < 200 ? nLeft : nRight)++;
    }
    EXPECT_GT(nLeft, cFresh.nChanged / 4);
    EXPECT_GT(nRight, cFresh.nChanged / 4);
    // Nothing far from it.
    Tiles(pMode);
    const std::vector<DWORD> aFar = Pixels(pMode, {150, 60, 250, 100});
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    EXPECT_EQ(Pixels(pMode, {150, 60, 250, 100}), aFar);

    // Over its last updates it fades towards grey 100.
    for (int i = 0; i < 50; i++) p->AIUpdate();
    ASSERT_EQ(p->GetGrey(), 100);
    Tiles(pMode);
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    const SChange cFaded = Compare(pMode, aTiles, Pixels(pMode, rAround));
    EXPECT_GT(cFaded.nChanged, 0);
    EXPECT_LT(cFaded.nBrightest, cFresh.nBrightest - 3 * 100);

    // Moved to the view's left edge, it is cut there.
    const LONG nOldX = p->GetPos()->x;
    p->m_pos.x = 105;
    Tiles(pMode, 100, 0);
    p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
    const POINT s = Screen(100, 150);
    for (LONG y = s.y - 10; y < s.y + 10; y++) {
        for (LONG x = VIEW.left - 30; x < VIEW.left; x++) {
            ASSERT_EQ(Pixel(pMode, x, y), Want(pMode, 0xFFFFFF)) << x << "," << y;
        }
    }
    p->m_pos.x = nOldX;
}

TEST_P(AreaObjectPicturesTest, ATextDrawsNothingOutOfViewOrWithoutItsOwner) {
    AddFont();
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    CGameText* p = new CGameText(m_pArea, {200, 150}, 10, 5, "Hello");
    ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
    // Screen pixels around the text's place and around the view's lower
    // right corner, inside and outside the view.
    auto screenPixels = [&]() {
        std::vector<DWORD> a = Pixels(pMode, {150, 125, 250, 175});
        for (LONG y = VIEW.bottom - 30; y < VIEW.bottom + 20; y += 2) {
            for (LONG x = VIEW.right - 60; x < VIEW.right + 40; x += 2) a.push_back(Pixel(pMode, x, y));
        }
        return a;
    };
    struct SCase {
        const char* szWhat;
        POINT pt;
        LONG nOwner;
    } aCases[] = {{"beyond the view's corner", {530, 400}, 0}, {"its owner gone", {200, 150}, 999999}};
    for (const SCase& c : aCases) {
        p->m_pos = c.pt;
        p->m_textObjectId = c.nOwner;
        Tiles(pMode);
        const std::vector<DWORD> aBefore = screenPixels();
        p->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
        EXPECT_EQ(screenPixels(), aBefore) << c.szWhat;
    }
    p->m_textObjectId = 0;
}

// With the translucent drawing option a highlighted door, region or
// container has its polygon tinted under its outline: a point inside the
// triangle changes, a point of its box outside the triangle does not; with
// the option off only the outline is drawn.
TEST_P(AreaObjectPicturesTest, AHighlightedPolygonIsTintedUnderItsOutlineWithTheTranslucentOption) {
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    const CAreaFilePoint aTriangle[3] = {{40, 40}, {100, 40}, {40, 100}};
    const WORD aBox[4] = {40, 40, 100, 100};
    const POINT ptInside = {50, 50};
    const POINT ptOutside = {90, 90};
    const BOOL bOption = g_bTranslucentBlts;
    enum EKind { DOOR, REGION, CONTAINER };
    for (EKind eKind : {DOOR, REGION, CONTAINER}) {
        for (BOOL bTranslucent : {FALSE, TRUE}) {
            g_bTranslucentBlts = bTranslucent;
            CGameObject* pObject = nullptr;
            if (eKind == DOOR) {
                CAreaFileDoorObject r;
                memset(static_cast<void*>(&r), 0, sizeof(r));
                strcpy(r.m_name, "Gate");
                r.m_closedSelectionPointCount = 3;
                memcpy(r.m_closedBounds, aBox, sizeof(aBox));
                memcpy(r.m_openBounds, aBox, sizeof(aBox));
                CGameDoor* p = new CGameDoor(m_pArea, r, aTriangle, 3);
                p->SetHighlightTime(10);
                pObject = p;
            } else if (eKind == REGION) {
                CAreaFileTrigger r = RegionRecord("Pit", CGameTrigger::KIND_PROXIMITY);
                r.m_pickPointCount = 3;
                memcpy(r.m_bounds, aBox, sizeof(aBox));
                CGameTrigger* p = new CGameTrigger(m_pArea, r, aTriangle, 3);
                p->SetHighlightTime(10);
                pObject = p;
            } else {
                CAreaFileContainer r;
                memset(static_cast<void*>(&r), 0, sizeof(r));
                strcpy(r.m_name, "Chest");
                r.m_containerType = 2;
                r.m_posX = 70;
                r.m_posY = 70;
                r.m_pickPointCount = 3;
                memcpy(r.m_bounds, aBox, sizeof(aBox));
                CGameContainer* p = new CGameContainer(m_pArea, r, aTriangle, 3, nullptr, 0);
                p->SetHighlightTime(10);
                pObject = p;
            }
            ASSERT_NE(pObject->m_id, CGameObjectArray::INVALID_INDEX);
            Tiles(pMode);
            const DWORD nInsideBefore = At(pMode, ptInside.x, ptInside.y);
            const DWORD nOutsideBefore = At(pMode, ptOutside.x, ptOutside.y);
            pObject->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
            const char* szKind = eKind == DOOR ? "door" : eKind == REGION ? "region" : "container";
            if (bTranslucent) {
                EXPECT_NE(At(pMode, ptInside.x, ptInside.y), nInsideBefore) << szKind << ": tinted inside";
            } else {
                EXPECT_EQ(At(pMode, ptInside.x, ptInside.y), nInsideBefore) << szKind << ": only the outline";
            }
            EXPECT_EQ(At(pMode, ptOutside.x, ptOutside.y), nOutsideBefore) << szKind << ": its box outside it";
            DropQueuedMessages(m_pApp);
            pObject->RemoveFromArea();
        }
    }
    g_bTranslucentBlts = bOption;
}

// A ground pile that no one of the party sees now is drawn greyed on the
// software road: every other pixel of its picture lets the ground through,
// where one seen now covers it whole.
TEST_P(AreaObjectPicturesTest, APileNoOneSeesIsGreyedOverTheGround) {
    // An item without a picture of its own lies as the sack.
    AddAnimation("GSACK01");
    CVidMode* pMode = Start();
    ASSERT_NE(pMode, nullptr);
    const DWORD nTile = WantTile(pMode, TILE_COLORS[(1 * 10 + 1) % 4]);
    CVisibilityMap& cVisibility = m_pArea->m_cVisibility;
    for (BYTE nTileByte : {BYTE(0x81), BYTE(0x80)}) {
        for (LONG i = 0; i < cVisibility.GetWidth() * cVisibility.GetHeight(); i++) cVisibility.m_pMap[i] = nTileByte;
        // A pile at (100, 100): the picture covers (90, 70)-(110, 110).
        CGameContainer* pPile = CGameContainer::NewPile(m_pArea, {92, 94, 109, 107});
        ASSERT_NE(pPile, nullptr);
        pPile->SetItem(CGameContainer::SLOT_APPEND, new CItem(CResRef("NOFILE")));
        ASSERT_EQ(pPile->GetPileIcons().size(), 1u);
        Tiles(pMode);
        pPile->Render(m_pArea, pMode, CVIDVNT_SURFACE_BACK);
        int nGround = 0;
        for (LONG x = 92; x < 108; x++) nGround += At(pMode, x, 90) == nTile ? 1 : 0;
        if (nTileByte == 0x81) {
            EXPECT_EQ(nGround, 0) << "seen: the picture covers the ground";
        } else {
            EXPECT_EQ(nGround, 8) << "unseen: every other pixel shows the ground";
        }
        pPile->RemoveFromArea();
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, AreaObjectPicturesTest, ::testing::ValuesIn(DEPTHS), DepthName);

}  // namespace
