/*
 * Paints one animated frame of the image panel into the back surface, back to front, so later
 * items cover earlier ones. The fonts, cells, tiles and mosaic live in one data object that the
 * first Draw builds and Release deletes; a Draw after Release builds it anew. Positions and
 * animation steps are worked out from the frame number, so no counter is kept here. Tiles go
 * through textures under OpenGL and through tile surfaces otherwise, while text and the
 * buffer-only modes lock just the part of the back surface they touch.
 */
#include "ImagesDemo.h"

#include <cstdio>
#include <cstring>

#include "PrimitivesDemo.h"
#include "TkTalvik.h"
#include "res/types/TkResMosaic.h"
#include "video/TkVidFont.h"
#include "video/TkVidGL.h"
#include "video/TkVidPoly.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidMosaic.h"
#include "video/image/TkVidTile.h"

// Colours are RGB words: red in the low byte.
static DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

class CImagesDemoData {
public:
    // Looks up a resource through g_pTalvik, so the application object must exist before this is
    // built; that is why Draw makes it on first use and not the CImagesDemo constructor.
    CImagesDemoData() : m_cBack("DEMOBACK", FALSE), m_cKnight("CRKNIGHT", FALSE), m_cBlob("CRBLOB", FALSE) {
        m_cNormal.SetResRef("NORMAL", FALSE, TRUE);
        m_cBig.SetResRef("STONEBIG", FALSE, TRUE);
        m_cSmall.SetResRef("STONESML", FALSE, TRUE);
        // The mask keeps the top 12 bits of the tile set's ID and clears the low 20, where the
        // tile's index then goes: the two entries become nFolder | 0 and nFolder | 1.
        DWORD nFolder = g_pTalvik->cDimm.GetResID(CResRef("FLOOR"), CRES_TYPE_TIS) & 0xFFF00000u;
        for (int i = 0; i < 2; i++) {
            m_aTiles[i].SetResRef("FLOOR");
            m_aTiles[i].SetID(nFolder | static_cast<DWORD>(i));
        }
    }

    CVidMosaic m_cBack;
    CVidCell m_cKnight;
    CVidCell m_cBlob;
    CVidFont m_cNormal;
    CVidFont m_cBig;
    CVidFont m_cSmall;
    CResTile m_aTiles[2];
    CVidTile m_cTile;
};

CImagesDemo::CImagesDemo() : m_pData(nullptr) {}

CImagesDemo::~CImagesDemo() { Release(); }

// Deleting null does nothing and the pointer is cleared, so this may run several times, and again
// from the destructor.
void CImagesDemo::Release() {
    delete m_pData;
    m_pData = nullptr;
}

namespace {

// The locked rectangle reaches one line height above y and half a line below: with a height of 12
// and y = 64 it spans 52 to 70. Text of no width, or wholly off the screen, is skipped before any
// lock.
void Text(CVidVnt* pMode, CVidFont& cFont, const char* szText, int x, int y, DWORD rgb) {
    cFont.SetColor(rgb, 0x000000);
    int nWidth = cFont.GetTextWidth(szText, FALSE);
    int nHeight = cFont.GetLineHeight(FALSE);
    RECT r = {x, y - nHeight, x + nWidth, y + nHeight / 2};
    RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    if (nWidth <= 0 || !IntersectRect(&r, &r, &rScreen)) return;
    if (!pMode->LockBackSurface(r)) return;
    RECT rClip = {0, 0, r.right - r.left, r.bottom - r.top};
    // Coordinates count from the corner of the clipped rectangle. Text starting at x = -10 is
    // clipped to r.left = 0 and so drawn at -10, which keeps its visible part in place.
    pMode->RenderTextOnBack(&cFont, szText, x - r.left, y - r.top, rClip, 0, FALSE);
    pMode->UnlockBackSurface();
}

// Draws a cell into the locked back surface with one of the buffer-only modes.
void InBuffer(CVidVnt* pMode, CVidCell& cCell, int x, int y, DWORD dwFlags, int nTransVal) {
    // An 80 by 80 box with the cell's position 40 from the left and 60 from the top. At (44, 250)
    // it is 4..84 by 190..270, and the cell is drawn at (40, 60) within it.
    RECT r = {x - 40, y - 60, x + 40, y + 20};
    RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    if (!IntersectRect(&r, &r, &rScreen) || !pMode->LockBackSurface(r)) return;
    pMode->RenderCellEffectsOnBack(&cCell, x - r.left, y - r.top, dwFlags, nTransVal);
    pMode->UnlockBackSurface();
}

}  // namespace

void CImagesDemo::Draw(CVidVnt* pMode, int nFrame) {
    if (m_pData == nullptr) m_pData = new CImagesDemoData;
    CImagesDemoData& d = *m_pData;
    const int W = g_nScreenWidth;
    const int H = g_nScreenHeight;
    const RECT rAll = {0, 0, W, H};
    g_bTranslucentShadows = TRUE;
    g_bTranslucentBlts = TRUE;

    // Background: the mosaic, its see-through patch and the edges showing the fill.
    pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(24, 32, 64), 0, nullptr);
    // The source is smaller than any screen size the demo offers, which leaves the fill visible: a
    // strip of 10 pixels at the right and bottom of a 640 by 480 screen.
    RECT rSource = {0, 0, 630, 470};
    d.m_cBack.Render(CVIDVNT_SURFACE_BACK, 0, 0, rSource, rAll, CVIDIMG_TRANSPARENT, FALSE);

    // A grid of tiles: plain, checkered, stencilled. Each is drawn into a tile
    // surface and copied with the key, as the area view does, so the
    // see-through pixels of the checkered ones show what lies under them.
    IDirectDrawSurface* pBack = pMode->GetSurface(CVIDVNT_SURFACE_BACK);
    const int nTileY = H - 140;
    const RECT rTile = {0, 0, 64, 64};
    const BOOL b3d = g_pTalvik->cVideo.Is3dAccelerated();
    // b3d stands in both loop conditions, so exactly one of the two loops runs.
    for (int i = 0; i < 6 && b3d; i++) {
        // Each tile has a texture of its own, named after its cache slot.
        const DWORD nTexture = VIDGL_TEXTURE_FIRST_TILE + static_cast<DWORD>(i);
        d.m_cTile.SetRes(&d.m_aTiles[i % 2]);
        // Slot 4 combines tile 0 with tile 1 as its stencil and slot 5 is tile 1 dithered; the
        // rest are plain. A failed upload leaves a gap in the grid and the loop goes on.
        BOOL bUploaded = i == 4
                             ? d.m_cTile.UploadStencil3d(nTexture, &d.m_aTiles[1], CVIDIMG_TRANSPARENT, 96)
                             : d.m_cTile.Upload3d(nTexture, (i == 5 ? CVIDTILE_DITHER : 0) | CVIDIMG_TRANSPARENT, 255);
        if (bUploaded) d.m_cTile.Render3d(nTexture, rAll, 16 + i * 64, nTileY, CVIDIMG_TRANSPARENT);
    }
    for (int i = 0; i < 6 && !b3d; i++) {
        IDirectDrawSurface* pTile = pMode->GetTileSurface(i);
        if (pTile == nullptr) break;
        // Low and high bounds are equal, so a single colour is keyed. DDBLTFAST_SRCCOLORKEY reads
        // the key from the source surface, so it has to be set on the tile surface before the
        // copy.
        DDCOLORKEY key = {pMode->m_dwColorKey, pMode->m_dwColorKey};
        pTile->SetColorKey(DDCKEY_SRCBLT, &key);
        d.m_cTile.SetRes(&d.m_aTiles[i % 2]);
        if (i == 4) {
            d.m_cTile.RenderStencil(pTile, 0, 0, &d.m_aTiles[1], rTile, 0);
        } else {
            d.m_cTile.Render(pTile, 0, 0, rTile, i == 5 ? CVIDTILE_DITHER : 0);
        }
        RECT rSource = rTile;
        g_pTalvik->cVideo.cSoftBlt.BltFast(pBack, static_cast<DWORD>(16 + i * 64), static_cast<DWORD>(nTileY), pTile,
                                           &rSource, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }

    // A knight walking to and fro across the grid, mirrored on the way back,
    // behind a wall polygon that cuts him out.
    int nSpan = 320;
    // A triangle wave between x = 40 and x = 360. Frame 100 gives step 300 and x = 340 on the way
    // out; frame 150 gives step 450, past the span, so x = 40 + 640 - 450 = 230 on the way back.
    int nStep = (nFrame * 3) % (2 * nSpan);
    bool bBack = nStep >= nSpan;
    int nKnightX = 40 + (bBack ? 2 * nSpan - nStep : nStep);
    d.m_cKnight.SetSequence(0);
    d.m_cKnight.SetFrame(static_cast<SHORT>(nFrame / 3));
    const int nWallLeft = 200;
    CVidPolyVertex aWall[4] = {{static_cast<WORD>(nWallLeft), static_cast<WORD>(nTileY - 20)},
                               {static_cast<WORD>(nWallLeft + 24), static_cast<WORD>(nTileY - 20)},
                               {static_cast<WORD>(nWallLeft + 24), static_cast<WORD>(nTileY + 40)},
                               {static_cast<WORD>(nWallLeft), static_cast<WORD>(nTileY + 40)}};
    CVidPoly cWall;
    cWall.SetVertices(aWall, 4);
    d.m_cKnight.RenderOnSurface(CVIDVNT_SURFACE_BACK, nKnightX, nTileY + 30, rAll, &cWall, 1,
                                CVIDCELL_SHADOW | (bBack ? CVIDCELL_MIRROR_X : 0), 0);
    // Right and bottom are one more than the wall's last vertices, as a RECT by convention leaves
    // those edges out.
    RECT rWall = {nWallLeft, nTileY - 20, nWallLeft + 25, nTileY + 41};
    pMode->DrawRect(rWall, CVIDVNT_SURFACE_BACK, rAll, Rgb(200, 200, 200));

    // One knight per drawing mode, in a row with its name below.
    struct {
        const char* m_szName;
        DWORD m_dwFlags;
        int m_nTransVal;
        // Chooses the path: true goes through InBuffer and its lock, false through
        // RenderOnSurface.
        bool m_bBuffer;
    } aModes[] = {{"plain", 0, 0, false},
                  {"mirrored", CVIDCELL_MIRROR_X, 0, false},
                  {"shadow", CVIDCELL_SHADOW, 0, false},
                  {"translucent", CVIDIMG_TRANSLUCENT, 128, false},
                  {"brightest", CVIDCELL_BRIGHTEST, 0, true},
                  {"blend", CVIDCELL_BLEND, 0, true},
                  {"grey", 0x80000, 0, false},
                  {"sepia", 0x2000000, 0, false}};
    const int nRowY = 250;
    for (int i = 0; i < 8; i++) {
        int x = 44 + i * 74;
        // Adding i puts each knight one animation frame ahead of its left neighbour; all eight
        // share one cell object, whose frame is therefore set again before each draw.
        d.m_cKnight.SetFrame(static_cast<SHORT>(nFrame / 4 + i));
        if (aModes[i].m_bBuffer) {
            InBuffer(pMode, d.m_cKnight, x, nRowY, aModes[i].m_dwFlags, aModes[i].m_nTransVal);
        } else {
            d.m_cKnight.RenderOnSurface(CVIDVNT_SURFACE_BACK, x, nRowY, rAll, nullptr, 0, aModes[i].m_dwFlags,
                                        aModes[i].m_nTransVal);
        }
        int nWidth = d.m_cSmall.GetTextWidth(aModes[i].m_szName, FALSE);
        Text(pMode, d.m_cSmall, aModes[i].m_szName, x - nWidth / 2, nRowY + 18, Rgb(255, 255, 255));
    }

    // Bouncing blobs, one tinted by a pulsing colour affect.
    d.m_cBlob.SetSequence(0);
    for (int i = 0; i < 3; i++) {
        d.m_cBlob.SetFrame(static_cast<SHORT>(nFrame / 2 + i * 2));
        if (i == 2) {
            d.m_cBlob.SetColorAffect(0, Rgb(255, 80, 80), 12);
        } else {
            // The three blobs share one cell, which still carries the tint from the third blob of
            // the previous frame, so it is removed before the first two are drawn.
            d.m_cBlob.DeleteColorAffects();
        }
        d.m_cBlob.RenderOnSurface(CVIDVNT_SURFACE_BACK, 460 + i * 40, nTileY + 50, rAll, nullptr, 0,
                                  CVIDCELL_SHADOW | (i == 2 ? 0x20000 : 0), 0);
    }

    // Text in the fonts of the sample data.
    Text(pMode, d.m_cBig, "Animation cells, mosaics, tiles and text", 16, 40, Rgb(255, 220, 120));
    char szLine[96];
    // The fixed text is 62 characters and the two numbers take at most 11 and 10, so the line fits
    // the 96 bytes with its terminator.
    std::snprintf(szLine, sizeof(szLine), "Frame %d at %u bits - the quick brown fox jumps over the lazy dog.", nFrame,
                  g_pTalvik->cVideo.GetBitsPerPixels());
    Text(pMode, d.m_cNormal, szLine, 16, 64, Rgb(255, 255, 255));

    // The primitives panel.
    DrawPrimitivesDemo(pMode, W - 230, 90, 210, 150, nFrame);
}
