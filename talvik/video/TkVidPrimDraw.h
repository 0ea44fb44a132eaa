// The drawing primitives written once for every depth: one-pixel and thick
// lines, the arc plotters, ellipse outlines, reticles and light spots. The
// video mode's per-depth members are thin wrappers over these.
//
// Every routine draws into a canvas whose area is the locked memory; nothing
// is ever written outside it. Lines are clipped to the area as a whole and their
// runs cut to it, arcs test each pixel when given a clip rectangle.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "video/TkVidPrim.h"
#include "video/TkVidPrimPixel.h"

// The colour fields of a pixel: masks in place. The light scales each field.
struct CVidFieldMasks {
    DWORD m_aMask[3];  // red, green, blue
};

// The ambient colour of a light under the mode's tint (white: no tint).
inline DWORD VidTintAmbient(DWORD nAmbient, DWORD nTint) {
    if (nTint == 0xFFFFFF) return nAmbient;
    DWORD nResult = 0;
    for (int k = 0; k < 3; k++) {
        DWORD a = (nAmbient >> (8 * k)) & 0xFF;
        DWORD t = (nTint >> (8 * k)) & 0xFF;
        nResult |= ((a * t) / 256) << (8 * k);
    }
    return nResult;
}

template <class TPixel>
class CVidPrimDraw {
public:
    typedef CVidCanvas<TPixel> Canvas;

    // The canvas of a buffer whose first pixel is the clip rectangle's top-left
    // corner, or coordinate (0, 0) with no clip rectangle (no limits then: the
    // caller keeps the figure inside the buffer).
    static Canvas MakeCanvas(BYTE* pBits, LONG nPitchBytes, const RECT* pClip) {
        Canvas c;
        c.m_pBits = pBits;
        c.m_nPitch = nPitchBytes;
        if (pClip != nullptr) {
            c.m_rArea = *pClip;
        } else {
            c.m_rArea = {0, 0, INT_MAX / 2, INT_MAX / 2};
        }
        return c;
    }

    // The line clipped to r (inclusive) when bClip, then turned to run from
    // its upper end down; FALSE when it misses r or r is empty.
    static BOOL ClipDownward(BOOL bClip, const RECT& r, int& x0, int& y0, int& x1, int& y1) {
        if (bClip) {
            if (r.left > r.right || r.top > r.bottom) return FALSE;
            if (!ClipLineToRect(&x0, &y0, &x1, &y1, r)) return FALSE;
        }
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        return TRUE;
    }

    // A one-pixel line; FALSE when it misses the area. bNoClip promises that
    // the end points lie inside: they are only checked then.
    static BOOL Line(const Canvas& c, int x0, int y0, int x1, int y1, DWORD nPixel, BOOL bNoClip) {
        const BOOL bClip = !bNoClip || !c.Inside(x0, y0) || !c.Inside(x1, y1);
        const RECT r = {c.m_rArea.left, c.m_rArea.top, c.m_rArea.right - 1, c.m_rArea.bottom - 1};
        if (!ClipDownward(bClip, r, x0, y0, x1, y1)) return FALSE;
        const int dx = x1 - x0;
        const int s = dx >= 0 ? 1 : -1;
        const int adx = std::abs(dx);
        const int dy = y1 - y0;
        if (dx == 0) {
            c.RunY(x0, y0, dy + 1, nPixel);
        } else if (dy == 0) {
            c.RunX(x0, y0, adx + 1, s, nPixel);
        } else if (adx == dy) {
            for (int i = 0; i <= dy; i++) c.Put(x0 + s * i, y0 + i, nPixel);
        } else {
            RunSlice(c, x0, y0, adx, dy, s, nPixel);
        }
        return TRUE;
    }

    // A line of thickness t: a band laid along the line; FALSE when the line
    // misses the area shrunk by half the thickness.
    static BOOL ThickLine(const Canvas& c, int x0, int y0, int x1, int y1, int t, DWORD nPixel, BOOL bNoClip) {
        const int h = (t + 1) >> 1;
        RECT r = {c.m_rArea.left + h, c.m_rArea.top + h, c.m_rArea.right - 1 - h, c.m_rArea.bottom - 1 - h};
        const bool bInside = x0 >= r.left && x0 <= r.right && x1 >= r.left && x1 <= r.right && y0 >= r.top &&
                             y0 <= r.bottom && y1 >= r.top && y1 <= r.bottom;
        if (!ClipDownward(!bNoClip || !bInside, r, x0, y0, x1, y1)) return FALSE;
        const int dx = x1 - x0;
        const int s = dx >= 0 ? 1 : -1;
        const int adx = std::abs(dx);
        const int dy = y1 - y0;
        const int px = x0 - s * h;
        const int py = y0 - h;
        if (dx == 0) {
            for (int i = 0; i <= t; i++) c.RunY(px + s * i, py + i, dy + 1, nPixel);
        } else if (dy == 0) {
            for (int i = 0; i <= t; i++) c.RunX(px + s * i, py + i, adx + 1, s, nPixel);
        } else if (adx == dy) {
            int nRun = t - 1;
            int y = py;
            for (int i = 0; i < t; i++, y++) {
                if (i < adx) nRun++;
                c.RunX(px, y, nRun, s, nPixel);
            }
            const int tPrime = (t & 1) ? t : t - 1;
            int x = px;
            for (int i = 0; i < dy - tPrime; i++, y++) {
                x += s;
                c.RunX(x, y, nRun, s, nPixel);
            }
            for (int i = 0; i < t; i++, y++) {
                x += s;
                c.RunX(x, y, nRun - i, s, nPixel);
            }
        } else {
            ThickRunSlice(c, px, py, adx, dy, s, t, nPixel);
        }
        return TRUE;
    }

    // Plots nSteps pixels from (x, y): x moves every step (nDir +1 or -1), y by
    // nYDir where the step pattern says so. Answers the y reached.
    static int ArcXMajor(const Canvas& c, bool bClip, int x, int y, int nSteps, int nDir, int nYDir, const BYTE* pSteps,
                         DWORD nPixel) {
        for (int i = 0; i < nSteps; i++) {
            if (!bClip || c.Inside(x, y)) c.Put(x, y, nPixel);
            x += nDir;
            if (pSteps[i] != 0) y += nYDir;
        }
        return y;
    }

    // The same with the axes exchanged: y moves every step, x where the pattern
    // says so. Answers the x reached.
    static int ArcYMajor(const Canvas& c, bool bClip, int x, int y, int nSteps, int nDir, int nYDir, const BYTE* pSteps,
                         DWORD nPixel) {
        for (int i = 0; i < nSteps; i++) {
            if (!bClip || c.Inside(x, y)) c.Put(x, y, nPixel);
            y += nYDir;
            if (pSteps[i] != 0) x += nDir;
        }
        return x;
    }

    // The outline of the ellipse with half-axes (a, b) round (x, y).
    static void Ellipse(const Canvas& c, bool bClip, int x, int y, int a, int b, DWORD nPixel) {
        if (a < 0 || b < 0 || a > CVIDMODE_MAX_AXIS || b > CVIDMODE_MAX_AXIS) return;
        std::vector<BYTE> lSteps(static_cast<size_t>(std::max(std::max(a, b), 1)));
        BYTE* p = lSteps.data();
        const int nSize = static_cast<int>(lSteps.size());
        // The arcs from the four vertices each stop one step short of where
        // they meet; the point each would go on to closes the outline (a flat
        // figure with a zero half-axis has nothing to close).
        const bool bClose = a > 0 && b > 0;
        const int n = ComputeEllipseSteps(a, b, p, nSize);
        int yEnd = ArcXMajor(c, bClip, x, y - b, n, -1, 1, p, nPixel);
        Close(c, bClip, bClose, x - n, yEnd, nPixel);
        yEnd = ArcXMajor(c, bClip, x + 1, y - b + p[0], n - 1, 1, 1, p + 1, nPixel);
        Close(c, bClip, bClose, x + n, yEnd, nPixel);
        yEnd = ArcXMajor(c, bClip, x, y + b, n, -1, -1, p, nPixel);
        Close(c, bClip, bClose, x - n, yEnd, nPixel);
        yEnd = ArcXMajor(c, bClip, x + 1, y + b - p[0], n - 1, 1, -1, p + 1, nPixel);
        Close(c, bClip, bClose, x + n, yEnd, nPixel);
        const int m = ComputeEllipseSteps(b, a, p, nSize);
        int xEnd = ArcYMajor(c, bClip, x - a, y, m, 1, -1, p, nPixel);
        Close(c, bClip, bClose, xEnd, y - m, nPixel);
        xEnd = ArcYMajor(c, bClip, x - a + p[0], y + 1, m - 1, 1, 1, p + 1, nPixel);
        Close(c, bClip, bClose, xEnd, y + m, nPixel);
        xEnd = ArcYMajor(c, bClip, x + a, y, m, -1, -1, p, nPixel);
        Close(c, bClip, bClose, xEnd, y - m, nPixel);
        xEnd = ArcYMajor(c, bClip, x + a - p[0], y + 1, m - 1, -1, 1, p + 1, nPixel);
        Close(c, bClip, bClose, xEnd, y + m, nPixel);
    }

    // A selection reticle centred on (d.x, d.y) of the canvas.
    static void Reticle(const Canvas& c, bool bClip, const CVidReticleDesc& d, DWORD nPixel) {
        const int ax = d.xAxis;
        const int ay = d.yAxis;
        if (ax < 0 || ay < 0 || ax > CVIDMODE_MAX_AXIS || ay > CVIDMODE_MAX_AXIS) return;
        const int x = d.x;
        const int y = d.y;
        const int V = ay + d.yGrow;
        const int H = ax + d.xGrow;
        std::vector<BYTE> lSteps(static_cast<size_t>(std::max(std::max(ax, ay), 1)));
        BYTE* p = lSteps.data();
        const int nSize = static_cast<int>(lSteps.size());
        // Cuts come from data: they are held to the arcs' lengths, so that an arc
        // never replays more pattern than was computed and the lines start where
        // the arcs end, alike on both sides.
        const int L = ComputeEllipseSteps(ax, ay, p, nSize) - 1;
        const int cx = std::max(-1, std::min(static_cast<int>(d.xCut), L));
        const int nLong = L - cx;
        const int nShort = std::max(0, L - cx - 1);
        int yEnd = ArcXMajor(c, bClip, x, y - V, nLong, -1, 1, p, nPixel);
        Line(c, x + cx - L, yEnd, x, y - V + d.yNotch, nPixel, FALSE);
        yEnd = ArcXMajor(c, bClip, x + 1, y - V + p[0], nShort, 1, 1, p + 1, nPixel);
        Line(c, x + L - cx, yEnd, x, y - V + d.yNotch, nPixel, FALSE);
        yEnd = ArcXMajor(c, bClip, x, y + V, nLong, -1, -1, p, nPixel);
        Line(c, x + cx - L, yEnd, x, y + V - d.yNotch, nPixel, FALSE);
        yEnd = ArcXMajor(c, bClip, x + 1, y + V - p[0], nShort, 1, -1, p + 1, nPixel);
        Line(c, x + L - cx, yEnd, x, y + V - d.yNotch, nPixel, FALSE);

        const int M = ComputeEllipseSteps(ay, ax, p, nSize);
        const int cy = std::max(0, std::min(static_cast<int>(d.yCut), M));
        const int mLong = M - cy;
        const int mShort = std::max(0, M - cy - 1);
        int xEnd = ArcYMajor(c, bClip, x - H, y, mLong, 1, -1, p, nPixel);
        Line(c, xEnd, y + cy - M, x - H + d.xNotch, y, nPixel, FALSE);
        xEnd = ArcYMajor(c, bClip, x - H + p[0], y + 1, mShort, 1, 1, p + 1, nPixel);
        Line(c, xEnd, y + M - cy, x - H + d.xNotch, y, nPixel, FALSE);
        xEnd = ArcYMajor(c, bClip, x + H, y, mLong, -1, -1, p, nPixel);
        Line(c, xEnd, y + cy - M, x + H - d.xNotch, y, nPixel, FALSE);
        xEnd = ArcYMajor(c, bClip, x + H - p[0], y + 1, mShort, -1, 1, p + 1, nPixel);
        Line(c, xEnd, y + M - cy, x + H - d.xNotch, y, nPixel, FALSE);
    }

    // Brightens the filled ellipse (a, b) round (x, y) with a gradient that
    // peaks at the centre. Light and ambient colours are RGB words (red low);
    // the ambient colour is already tinted. Pixels outside the canvas area are
    // left alone.
    static void Light(const Canvas& c, int x, int y, int a, int b, DWORD nLight, DWORD nAmbient,
                      const CVidFieldMasks& masks) {
        if (b <= 0 || a < 0 || a > CVIDMODE_MAX_AXIS || b > CVIDMODE_MAX_AXIS) return;
        int aPeak[3];
        bool bAny = false;
        for (int k = 0; k < 3; k++) {
            int L = static_cast<int>((nLight >> (8 * k)) & 0xFF);
            int A = static_cast<int>((nAmbient >> (8 * k)) & 0xFF);
            int f = std::min(255, L + ((255 - A) >> 1));
            aPeak[k] = f <= 64 ? 0 : ((f - 64) / b) * b;
            bAny = bAny || aPeak[k] != 0;
        }
        if (!bAny) return;
        int aPerRow[3];
        for (int k = 0; k < 3; k++) aPerRow[k] = aPeak[k] / b;

        std::vector<BYTE> lSteps(static_cast<size_t>(std::max(std::max(a, b), 1)));
        BYTE* p = lSteps.data();
        const int nSize = static_cast<int>(lSteps.size());

        // The caps: rows near the top and bottom vertices, lit at their widest.
        const int n = ComputeEllipseSteps(a, b, p, nSize);
        for (int nPass = 0; nPass < 2; nPass++) {
            int yRow = nPass == 0 ? y - b : y + b;
            const int nYDir = nPass == 0 ? 1 : -1;
            int aRowPeak[3] = {aPerRow[0], aPerRow[1], aPerRow[2]};
            for (int j = 0; j < n; j++) {
                if (p[j] == 0) continue;
                int aStep[3];
                for (int k = 0; k < 3; k++) aStep[k] = aRowPeak[k] / (j + 1);
                LightRow(c, x - j, yRow, j + 1, j, aStep, false, masks);
                for (int k = 0; k < 3; k++) aRowPeak[k] += aPerRow[k];
                yRow += nYDir;
            }
        }

        // The middle band: rows near the centre, narrowing as they leave it.
        const int m = ComputeEllipseSteps(b, a, p, nSize);
        for (int nPass = 0; nPass < 2; nPass++) {
            int xRow = nPass == 0 ? x - a : x - a + p[0];
            int yRow = nPass == 0 ? y : y + 1;
            int h = nPass == 0 ? a : a - p[0];
            const int nYDir = nPass == 0 ? -1 : 1;
            const BYTE* pPattern = nPass == 0 ? p : p + 1;
            const int nRows = nPass == 0 ? m : m - 1;
            int aRowPeak[3] = {aPeak[0], aPeak[1], aPeak[2]};
            for (int i = 0; i < nRows; i++) {
                if (h > 0) {
                    int aStep[3];
                    for (int k = 0; k < 3; k++) aStep[k] = aRowPeak[k] / h;
                    LightRow(c, xRow, yRow, h, h - 1, aStep, true, masks);
                }
                for (int k = 0; k < 3; k++) aRowPeak[k] -= aPerRow[k];
                yRow += nYDir;
                if (pPattern[i] != 0) {
                    h--;
                    xRow++;
                }
            }
        }
    }

    // A pixel channel field under a gain in 64ths, saturating at the field's top.
    static DWORD ScaleFields(DWORD nPixel, const int* aGain, const CVidFieldMasks& masks) {
        DWORD nResult = 0;
        for (int k = 0; k < 3; k++) {
            const ULONGLONG nMask = masks.m_aMask[k];
            const ULONGLONG nGain = aGain[k] > 0 ? static_cast<ULONGLONG>(aGain[k]) : 0;
            ULONGLONG v = ((nPixel & nMask) * nGain) >> 6;
            if (v > nMask) v = nMask;
            nResult |= static_cast<DWORD>(v & nMask);
        }
        return nResult;
    }

private:
    static void Close(const Canvas& c, bool bClip, bool bClose, int x, int y, DWORD nPixel) {
        if (bClose && (!bClip || c.Inside(x, y))) c.Put(x, y, nPixel);
    }

    // The run-length slice line from (x, y) over a major length and a minor one.
    static void RunSlice(const Canvas& c, int x, int y, int adx, int dy, int s, DWORD nPixel) {
        const bool bXMajor = adx > dy;
        const int A = bXMajor ? adx : dy;
        const int B = bXMajor ? dy : adx;
        const int W = A / B;
        const int U = (A % B) * 2;
        const int D = B * 2;
        int nError = (A % B) - 2 * B;
        if (W & 1) nError += B;
        int nFirst = W / 2 + 1;
        if (U == 0 && (W & 1) == 0) nFirst--;
        const int nLast = W / 2 + 1;
        auto run = [&](int nLength) {
            if (bXMajor) {
                c.RunX(x, y, nLength, s, nPixel);
                x += s * nLength;
                y++;
            } else {
                c.RunY(x, y, nLength, nPixel);
                y += nLength;
                x += s;
            }
        };
        run(nFirst);
        for (int i = 1; i < B; i++) {
            nError += U;
            int nLength = W;
            if (nError > 0) {
                nLength++;
                nError -= D;
            }
            run(nLength);
        }
        run(nLast);
    }

    // The thick run-length slice: one line of pixels along the major axis per
    // minor step, the band's start and end each following a run-slice rule.
    static void ThickRunSlice(const Canvas& c, int px, int py, int adx, int dy, int s, int t, DWORD nPixel) {
        const bool bXMajor = adx > dy;
        const int A = bXMajor ? adx : dy;
        const int B = bXMajor ? dy : adx;
        const int W = A / B;
        const int U = (A % B) * 2;
        int nInitialError = (A % B) - 2 * B;
        if (W & 1) nInitialError += B;
        int F = W / 2 + 1;
        if (U == 0 && (W & 1) == 0) F--;
        const int Z = W / 2 + 1;
        int minor = 0;  // minor steps taken from the pen
        // Positions o..e-1 along the major axis on the current minor row.
        auto draw = [&](int o, int e) {
            if (e <= o) return;
            if (bXMajor) {
                c.RunX(px + s * o, py + minor, e - o, s, nPixel);
            } else {
                c.RunY(px + s * minor, py + o, e - o, nPixel);
            }
        };
        int N = F + (t & ~1);
        draw(0, N);
        int G = nInitialError;
        int Hterm = nInitialError;
        int o = 0;
        int nCountdown = t - 2;
        int f = F;
        for (int i = 1; i < B; i++) {
            minor++;
            int e = U + Hterm;
            Hterm = e <= 0 ? e : e - 2 * B;
            int E = N + W + (e > 0 ? 1 : 0);
            draw(o, E);
            int r = U + G;
            if (nCountdown == 0) {
                G = r <= 0 ? r : r - 2 * B;
                o += f;
                f = W + (r > 0 ? 1 : 0);
            }
            N = E;
            if (nCountdown != 0) nCountdown--;
        }
        for (int k = 0; k < t; k++) {
            minor++;
            draw(o, N + Z);
            G += U;
            o += (k == t - 1) ? Z : f;
            f = W + (G > 0 ? 1 : 0);
            if (G > 0) G -= 2 * B;
        }
    }

    // One lit row from (x, y): nRise pixels whose gain grows by aStep before
    // each, then nFall pixels whose gain falls by it before each, then, with
    // bTail, one more pixel at gain 64.
    static void LightRow(const Canvas& c, int x, int y, int nRise, int nFall, const int* aStep, bool bTail,
                         const CVidFieldMasks& masks) {
        if (y < c.m_rArea.top || y >= c.m_rArea.bottom) return;
        int aGain[3] = {64, 64, 64};
        const int nTotal = nRise + nFall + (bTail ? 1 : 0);
        for (int i = 0; i < nTotal; i++) {
            if (i < nRise) {
                for (int k = 0; k < 3; k++) aGain[k] += aStep[k];
            } else if (i < nRise + nFall) {
                for (int k = 0; k < 3; k++) aGain[k] -= aStep[k];
            } else {
                aGain[0] = aGain[1] = aGain[2] = 64;
            }
            const int xPixel = x + i;
            if (xPixel < c.m_rArea.left || xPixel >= c.m_rArea.right) continue;
            BYTE* pPixel = c.At(xPixel, y);
            TPixel::Put(pPixel, ScaleFields(TPixel::Get(pPixel), aGain, masks));
        }
    }
};
