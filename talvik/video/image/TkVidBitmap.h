// A bitmap image: a 4-, 8- or 24-bit bitmap resource read pixel by pixel
// (search maps, light maps, colour gradients) or drawn, 8- and 24-bit, into a
// numbered surface of the current video mode.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/types/TkResBitmap.h"
#include "video/image/TkVidImage.h"

#define CVIDBITMAP_4BIT 4
#define CVIDBITMAP_8BIT 8
#define CVIDBITMAP_24BIT 24

class CVidBitmap : public CVidImage {
public:
    CVidBitmap();
    explicit CVidBitmap(WORD nBitCount);
    CVidBitmap(const CResRef& cName, BOOL bDoubleSize, WORD nBitCount = CVIDBITMAP_8BIT);
    ~CVidBitmap();

    void SetResRef(const CResRef& cName, BOOL bDoubleSize);
    void SetBitCount(WORD nBitCount) { m_nBitCount = nBitCount; }
    // The resource's bit count; 0 without a resource.
    WORD GetBitCount(BOOL bDemanded);
    BOOL GetSize(SIZE* pSize, BOOL bDemanded);
    // The colour of a pixel: the colour-table entry of 4- and 8-bit bitmaps,
    // the stored bytes of 24-bit ones (blue in the low byte). FALSE without a
    // resource or outside the bitmap.
    BOOL GetPixelColor(DWORD& nColor, int x, int y, BOOL bDemanded);
    BOOL GetPixelColor(DWORD& nColor, const POINT& pt, BOOL bDemanded) {
        return GetPixelColor(nColor, pt.x, pt.y, bDemanded);
    }
    // The palette index of a pixel of a 4- or 8-bit bitmap; 0 outside it.
    BOOL GetPixelValue(BYTE& nValue, int x, int y, BOOL bDemanded);
    BYTE GetPixelIndex(int x, int y, BOOL bDemanded);
    BYTE GetPixelIndex(const POINT& pt, BOOL bDemanded) { return GetPixelIndex(pt.x, pt.y, bDemanded); }

    // Draws the bitmap with its top-left corner at (x, y), clipped.
    BOOL Render(UINT nSurface, int x, int y, const RECT& rClip, DWORD dwFlags, BYTE bDemanded);

    // ---- The OpenGL road (TkVidImage3d.cpp) ----
    BOOL Render3d(int x, int y, const RECT& rClip, DWORD dwFlags, BYTE bDemanded);
    void DrawBlock3d(int x, int y, int nWidth, int nHeight, const RECT& rClip, DWORD dwFlags);

    // A demand held across several reads; FALSE when the bytes cannot be had
    // (no release is due then).
    BOOL DemandResource();
    void ReleaseResource();

private:
    CResBitmap* Res() const { return m_pHeld != nullptr ? m_pHeld : m_resBitmap.GetRes(); }

public:

    // Drawn in place of the named bitmap while set: one read from a file
    // outside the resources, which its owner keeps parsed for as long as
    // it lends it. No demand is made on it.
    void SetHeldBitmap(CResBitmap* pBitmap) { m_pHeld = pBitmap; }

    CResHandleBMP m_resBitmap;
    CResBitmap* m_pHeld = nullptr;
    WORD m_nBitCount;
    CString m_sName;
    BOOL m_bDoubleSize;
};
