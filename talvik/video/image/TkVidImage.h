// The image base shared by cells, fonts, mosaics, tiles and bitmaps: the FX
// surface the image draws through, its palette and its colour-affect block;
// and the two process-wide tables every image draws with, the blend table of
// translucent 16-bit drawing and the table of realised pixel values.
#pragma once

#include <atomic>

#include "WinTypes.h"
#include "video/TkVidPal.h"

// Render flags: one word passed to every image drawing operation. The low
// bits pick drawing modes; the bits from 0x10000 up are palette effects.
#define CVIDIMG_TRANSPARENT 0x00000001u
#define CVIDIMG_TRANSLUCENT 0x00000002u
#define CVIDCELL_SHADOW 0x00000004u
#define CVIDCELL_BRIGHTEST 0x00000008u
#define CVIDTILE_DITHER 0x00000008u
#define CVIDCELL_MIRROR_X 0x00000010u
#define CVIDCELL_MIRROR_Y 0x00000020u
#define CVIDCELL_FXONLY 0x00000040u
#define CVIDCELL_FXPREP_COPYFROMBACK 0x00000080u
#define CVIDCELL_FXPREP_CLEARFILL 0x00000100u
#define CVIDCELL_BLEND 0x00000200u

#define CVIDIMG_BLEND_TABLE_SIZE (32 * 64 * 64)

// The palette realised for the draw under way (index = palette index). Every
// conversion overwrites it, so a conversion and the drawing that uses it
// follow each other with no other drawing between.
extern DWORD g_rgbPixelTable[256];
// Translucent 16-bit drawing: entry (a * 2048) + (b * 32) + L mixes
// destination channel a and source channel b at level L.
extern BYTE* g_pBlendTable;
extern std::atomic<int> g_nVidImageCount;

// Cell drawing settings that the game's options set: translucent shadows
// ("Translucent Shadows") and brightness-weighted blending ("Translucent Blts").
extern BOOL g_bTranslucentShadows;
extern BOOL g_bTranslucentBlts;

// The OpenGL road's shared images (TkVidImage3d.cpp): the image of the FX
// texture, 512 by 512 RGBA pixels, into which cells, mosaic and bitmap blocks
// and FX compositions are drawn before they are uploaded, and the image of one
// 64 by 64 tile texture. Main thread only, one image at a time.
#define CVIDIMG_SCRATCH_SIZE 512
#define CVIDIMG_TILE_SIZE 64
extern BYTE g_scratchRGBA[CVIDIMG_SCRATCH_SIZE * CVIDIMG_SCRATCH_SIZE * 4];
extern BYTE g_tileRGBA[CVIDIMG_TILE_SIZE * CVIDIMG_TILE_SIZE * 4];
// The pitch of a block of nWidth pixels in g_scratchRGBA: the buffer's whole
// row when every upload re-specifies the whole texture, else packed.
LONG VidScratchPitch(int nWidth);
// Enables texturing and binds the FX texture with the state every image
// upload uses (nearest filtering, byte alignment, modulation).
void VidBindFxTexture3d();
// Uploads the nUploadWidth by nUploadHeight block at the top left of
// g_scratchRGBA into the FX texture and draws its part rSource at (x, y),
// clipped to rClip, mirrored and blended as the flags say.
void DrawFxQuad3d(int x, int y, const RECT& rSource, int nUploadWidth, int nUploadHeight, const RECT& rClip,
                  DWORD dwFlags);

class CVidImage : public CVidColorAffects {
public:
    CVidImage();
    ~CVidImage();
    CVidImage(const CVidImage&) = delete;
    CVidImage& operator=(const CVidImage&) = delete;

    static BOOL BuildBlendTable();

    DWORD GetTintColor() const { return m_rgbTintColor; }
    void SetTintColor(DWORD rgb) { m_rgbTintColor = rgb; }
    DWORD GetLightenColor() const { return m_rgbLightenColor; }
    void SetLightenColor(DWORD rgb) { m_rgbLightenColor = rgb; }
    DWORD GetBrightenColor() const { return m_rgbBrightenColor; }
    void SetBrightenColor(BYTE nRed, BYTE nGreen, BYTE nBlue) {
        m_rgbBrightenColor = nRed | (static_cast<DWORD>(nGreen) << 8) | (static_cast<DWORD>(nBlue) << 16);
    }

    // Per-channel factors for true-colour pixels: each answers whether its
    // affect applies. The caller starts tint at 255 shift 0, lighten at 1
    // shift 0 and brighten at 8.
    BOOL GetTintFactors(DWORD aFactor[3], DWORD* pShift, DWORD dwFlags) const;
    BOOL GetLightenFactors(DWORD aFactor[3], DWORD* pShift, DWORD dwFlags) const;
    BOOL GetBrightenFactors(DWORD aFactor[3], DWORD dwFlags) const;

    // Applies the true-colour affects to one colour (red, green, blue) with
    // factors from the three operations above.
    struct CTrueColorFactors {
        DWORD m_aTint[3] = {255, 255, 255};
        DWORD m_nTintShift = 0;
        BOOL m_bTint = FALSE;
        DWORD m_aLighten[3] = {1, 1, 1};
        DWORD m_nLightenShift = 0;
        BOOL m_bLighten = FALSE;
        DWORD m_aBrighten[3] = {8, 8, 8};
        BOOL m_bBrighten = FALSE;
        BOOL m_bGrey = FALSE;
    };
    void GetTrueColorFactors(CTrueColorFactors* pFactors, DWORD dwFlags) const;
    static void ApplyTrueColorFactors(const CTrueColorFactors& f, DWORD* pRed, DWORD* pGreen, DWORD* pBlue);

    // The vertex colour of the image's quads on the OpenGL road: opaque
    // white, so that the texels reach the screen unchanged.
    void GetColor3d(float aColor[4], DWORD dwFlags) const;
    void SetColor3d(DWORD dwFlags = 0) const;

    int m_nFxSurface;
    CVidPalette m_cPalette;

protected:
    // The clock of this image's pulses: images of the same kind must not pulse
    // in step.
    DWORD PulseClock() const;
};
