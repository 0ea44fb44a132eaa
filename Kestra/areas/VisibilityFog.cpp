// The fog of war drawn over a tile: each 64-pixel tile has four quarters of
// 32 pixels, and each quarter a code whose low nibble lists its unexplored
// corners (drawn black) and whose high nibble lists the corners no viewer sees
// (drawn half dark). Darkness is shaded from the marked corners across the
// quarter, so the edge between seen and unseen ground is a gradient. The
// software road darkens the tile's cached picture; the OpenGL road draws
// shaded quads after the tile.
#include <cstring>
#include <vector>

#include "TkTalvik.h"
#include "WinDraw.h"
#include "areas/VisibilityMap.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim3d.h"

namespace {

const LONG QUARTER = 32;
const LONG QUARTER_PIXELS = QUARTER * QUARTER;
// The half darkness of ground no viewer sees, of 256.
const LONG HALF_DARK = 90;

// Corner sets that draw nothing: none, one corner, or two opposite ones.
BOOL IsShapeless(BYTE n) { return n == 0 || n == 1 || n == 2 || n == 4 || n == 5 || n == 8 || n == 10; }

// The darkness of every pixel of a quarter for each corner set, made once:
// drawing a tile's fog then costs a table look-up and a multiply a pixel.
const SHORT* DarknessTable(BYTE nCorners) {
    static const std::vector<SHORT> s_aTable = [] {
        std::vector<SHORT> a(16 * QUARTER_PIXELS);
        for (BYTE n = 0; n < 16; n++) {
            for (LONG v = 0; v < QUARTER; v++) {
                for (LONG u = 0; u < QUARTER; u++) {
                    a[n * QUARTER_PIXELS + v * QUARTER + u] = static_cast<SHORT>(CVisibilityMap::FogDarkness(n, u, v));
                }
            }
        }
        return a;
    }();
    return &s_aTable[(nCorners & 0x0F) * QUARTER_PIXELS];
}

// A pixel's channels scaled by nKeep / 256; channel masks lie within the low
// 24 bits, so the products fit in 32 bits.
inline DWORD Scale(DWORD nPixel, DWORD nR, DWORD nG, DWORD nB, DWORD nKeep) {
    return ((((nPixel & nR) * nKeep) >> 8) & nR) | ((((nPixel & nG) * nKeep) >> 8) & nG) |
           ((((nPixel & nB) * nKeep) >> 8) & nB);
}

}  // namespace

LONG CVisibilityMap::FogDarkness(BYTE nCorners, LONG u, LONG v) {
    nCorners &= 0x0F;
    if (IsShapeless(nCorners)) return 0;
    if (nCorners == 0x0F) return 256;
    // Bilinear weights of the pixel's centre, in 64ths of the quarter.
    const LONG fx = 2 * u + 1;
    const LONG fy = 2 * v + 1;
    LONG n = 0;
    if (nCorners & 1) n += (64 - fx) * (64 - fy);
    if (nCorners & 2) n += (64 - fx) * fy;
    if (nCorners & 4) n += fx * fy;
    if (nCorners & 8) n += fx * (64 - fy);
    return n / 16;
}

void CVisibilityMap::DrawFogCell(IDirectDrawSurface* pSurface, const BYTE* pCodes) {
    if (pSurface == nullptr || pCodes == nullptr) return;
    BOOL bAny = FALSE;
    for (int k = 0; k < 4; k++) {
        const BYTE nFull = pCodes[k] & 0x0F;
        const BYTE nHalf = pCodes[k] >> 4;
        bAny = bAny || !IsShapeless(nFull) || (nHalf != nFull && !IsShapeless(nHalf));
    }
    if (!bAny) return;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    RECT r = {0, 0, 2 * QUARTER, 2 * QUARTER};
    if (pSurface->Lock(&r, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return;
    const DWORD nBytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
    const DWORD nR = desc.ddpfPixelFormat.dwRBitMask;
    const DWORD nG = desc.ddpfPixelFormat.dwGBitMask;
    const DWORD nB = desc.ddpfPixelFormat.dwBBitMask;
    BYTE* pBits = static_cast<BYTE*>(desc.lpSurface);
    std::vector<SHORT> aKeep(QUARTER_PIXELS);
    for (int k = 0; k < 4; k++) {
        const BYTE nFull = pCodes[k] & 0x0F;
        const BYTE nHalf = pCodes[k] >> 4;
        const BOOL bHalf = nHalf != nFull && !IsShapeless(nHalf);
        if (IsShapeless(nFull) && !bHalf) continue;
        const SHORT* pFull = DarknessTable(nFull);
        const SHORT* pHalf = DarknessTable(bHalf ? nHalf : 0);
        for (LONG i = 0; i < QUARTER_PIXELS; i++) {
            aKeep[static_cast<size_t>(i)] =
                static_cast<SHORT>((256 - pFull[i]) * (256 - pHalf[i] * HALF_DARK / 256) / 256);
        }
        const LONG x0 = (k & 1) * QUARTER;
        const LONG y0 = (k >> 1) * QUARTER;
        for (LONG v = 0; v < QUARTER; v++) {
            BYTE* pRow = pBits + (y0 + v) * desc.lPitch + x0 * static_cast<LONG>(nBytes);
            const SHORT* pKeep = &aKeep[static_cast<size_t>(v * QUARTER)];
            for (LONG u = 0; u < QUARTER; u++) {
                const DWORD nKeep = static_cast<DWORD>(pKeep[u]);
                if (nKeep >= 256) continue;
                BYTE* p = pRow + u * static_cast<LONG>(nBytes);
                if (nBytes == 4) {
                    DWORD n;
                    std::memcpy(&n, p, 4);
                    n = Scale(n, nR, nG, nB, nKeep);
                    std::memcpy(p, &n, 4);
                } else if (nBytes == 2) {
                    WORD n;
                    std::memcpy(&n, p, 2);
                    n = static_cast<WORD>(Scale(n, nR, nG, nB, nKeep));
                    std::memcpy(p, &n, 2);
                } else {
                    DWORD n =
                        static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
                    n = Scale(n, nR, nG, nB, nKeep);
                    p[0] = static_cast<BYTE>(n);
                    p[1] = static_cast<BYTE>(n >> 8);
                    p[2] = static_cast<BYTE>(n >> 16);
                }
            }
        }
    }
    pSurface->Unlock(desc.lpSurface);
}

namespace {

// One quarter on the OpenGL road: corners in nCorners take fAlpha, the rest
// are clear; three corners darken the centre too, one corner clears it.
void DrawFogCornerShape(BYTE nCorners, const RECT& r, const float* pColor, float fAlpha) {
    auto vertex = [&](LONG x, LONG y, BOOL bDark) {
        return ColorVertex3d{static_cast<float>(x), static_cast<float>(y), pColor[0], pColor[1], pColor[2],
                             bDark ? fAlpha : 0.0f};
    };
    const ColorVertex3d v1 = vertex(r.left, r.top, (nCorners & 1) != 0);
    const ColorVertex3d v2 = vertex(r.left, r.bottom, (nCorners & 2) != 0);
    const ColorVertex3d v3 = vertex(r.right, r.bottom, (nCorners & 4) != 0);
    const ColorVertex3d v4 = vertex(r.right, r.top, (nCorners & 8) != 0);
    int nSet = 0;
    for (int i = 0; i < 4; i++) nSet += (nCorners >> i) & 1;
    if (nSet == 3 || nSet == 1) {
        const ColorVertex3d c = vertex(r.left + QUARTER / 2, r.top + QUARTER / 2, nSet == 3);
        const ColorVertex3d aFan[6] = {c, v1, v2, v3, v4, v1};
        DrawColorFan3d(aFan, 6);
    } else {
        const ColorVertex3d aQuad[4] = {v1, v2, v3, v4};
        DrawColorQuad3d(aQuad);
    }
}

}  // namespace

void CVisibilityMap::DrawFogQuads(LONG x, LONG y, const RECT& /*rClip*/, const BYTE* pCodes) {
    if (pCodes == nullptr) return;
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    DWORD rgb = 0;
    if (pMode != nullptr) rgb = pMode->ScaleByFadeLevel(pMode->ApplyBrightnessCorrection(0));
    const float aColor[3] = {static_cast<float>(rgb & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                             static_cast<float>((rgb >> 16) & 0xFF) / 255.0f};
    for (int k = 0; k < 4; k++) {
        const LONG qx = x + (k & 1) * QUARTER;
        const LONG qy = y + (k >> 1) * QUARTER;
        const RECT r = {qx, qy, qx + QUARTER, qy + QUARTER};
        const BYTE nFull = pCodes[k] & 0x0F;
        const BYTE nHalf = pCodes[k] >> 4;
        if (nHalf != nFull) DrawFogCornerShape(nHalf, r, aColor, 0.35f);
        DrawFogCornerShape(nFull, r, aColor, 1.0f);
    }
}
