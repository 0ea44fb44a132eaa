// The 24 and 32-bit members of the video mode's drawing primitives. They share
// every step with the 16-bit members; what differs is the pixel store and the
// unit of the row step the dispatchers pass (bytes at 24 bits, words at 32).
#include <cstdlib>

#include "video/TkVidMode.h"
#include "video/TkVidPrimDraw.h"

namespace {

// The members of one depth: nUnit is the size of the row step's unit in bytes.
template <class TPixel, int nUnit>
struct CDepthMembers {
    typedef CVidPrimDraw<TPixel> Draw;

    // Scales the row step to bytes before the canvas is built: a step of 640 becomes 2560 at 32
    // bits and stays 640 at 24. pBits is the pixel at rClip's top-left corner, not at coordinate
    // (0, 0).
    static BOOL Line(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
                     BYTE bNoClip) {
        // bNoClip is only a promise: Draw::Line still checks both end points and clips when either
        // lies outside the area.
        return Draw::Line(Draw::MakeCanvas(pBits, nPitch * nUnit, &rClip), x1, y1, x2, y2, nPixel, bNoClip);
    }
    // The line is clipped to the area shrunk by (t + 1) >> 1 on each side, so t = 3 keeps it two
    // pixels from the edges.
    static BOOL ThickLine(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, int t,
                          DWORD nPixel, BYTE bNoClip) {
        return Draw::ThickLine(Draw::MakeCanvas(pBits, nPitch * nUnit, &rClip), x1, y1, x2, y2, t, nPixel, bNoClip);
    }
    // The sign of nPitch is the vertical direction and its size the row step. With nPitch = -640
    // at 32 bits the canvas gets 2560 bytes, and y falls by one wherever pSteps holds a nonzero
    // byte. pSteps must hold nSteps entries.
    static int ArcX(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                    const RECT* pClip, DWORD nPixel) {
        // std::abs keeps the direction out of the canvas, since it is passed on its own as the y
        // step. A null pClip also switches off the pixel test, so the caller must then keep the
        // arc inside the buffer.
        return Draw::ArcXMajor(Draw::MakeCanvas(pBits, std::abs(nPitch) * nUnit, pClip), pClip != nullptr, x, y, nSteps,
                               bGrow ? 1 : -1, nPitch < 0 ? -1 : 1, pSteps, nPixel);
    }
    // Here y moves on every step by the sign of nPitch, and x only where pSteps is nonzero. The
    // result is the x after the last step, which can be one past the last pixel drawn.
    static int ArcY(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                    const RECT* pClip, DWORD nPixel) {
        return Draw::ArcYMajor(Draw::MakeCanvas(pBits, std::abs(nPitch) * nUnit, pClip), pClip != nullptr, x, y, nSteps,
                               bGrow ? 1 : -1, nPitch < 0 ? -1 : 1, pSteps, nPixel);
    }
    // lPitch is already in bytes, so nUnit is not applied; at 32 bits that would make the step
    // four times too long.
    static void Ellipse(POINT pt, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip, DWORD nPixel) {
        Draw::Ellipse(Draw::MakeCanvas(static_cast<BYTE*>(surface.lpSurface), surface.lPitch, pClip), pClip != nullptr,
                      pt.x, pt.y, axis.cx, axis.cy, nPixel);
    }
    // With a null pClip only the arcs go untested. The joining lines still pass through
    // Draw::Line, which clips them to an area starting at (0, 0).
    static void Reticle(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip, DWORD nPixel) {
        Draw::Reticle(Draw::MakeCanvas(static_cast<BYTE*>(surface.lpSurface), surface.lPitch, pClip), pClip != nullptr,
                      desc, nPixel);
    }
    // Coordinates count from pBits, and size bounds the writes, so a spot may hang over an edge of
    // the buffer.
    static void Light(const CVidMode& mode, BYTE* pBits, LONG nPitch, SIZE size, POINT pt, SIZE axis, DWORD nLight,
                      DWORD nAmbient) {
        const RECT rBuffer = {0, 0, size.cx, size.cy};
        // The tint comes first because Draw::Light expects a tinted ambient: a channel of 200
        // under a tint of 128 gives 200 * 128 / 256 = 100. The masks run red, green, blue to match
        // the byte order of the light words, red lowest.
        Draw::Light(Draw::MakeCanvas(pBits, nPitch * nUnit, &rBuffer), pt.x, pt.y, axis.cx, axis.cy, nLight,
                    VidTintAmbient(nAmbient, mode.m_nTintColor),
                    {{mode.m_dwRedMask, mode.m_dwGreenMask, mode.m_dwBlueMask}});
    }
};

typedef CDepthMembers<CVidPixel24, 1> C24;
typedef CDepthMembers<CVidPixel32, 4> C32;

}  // namespace

BOOL CVidMode::DrawLine24(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
                          BYTE bNoClip) {
    return C24::Line(x1, y1, x2, y2, pBits, nPitch, rClip, nPixel, bNoClip);
}

BOOL CVidMode::DrawLine32(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
                          BYTE bNoClip) {
    return C32::Line(x1, y1, x2, y2, pBits, nPitch, rClip, nPixel, bNoClip);
}

BOOL CVidMode::DrawThickLine24(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip,
                               int nThickness, DWORD nPixel, BYTE bNoClip) {
    return C24::ThickLine(x1, y1, x2, y2, pBits, nPitch, rClip, nThickness, nPixel, bNoClip);
}

BOOL CVidMode::DrawThickLine32(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip,
                               int nThickness, DWORD nPixel, BYTE bNoClip) {
    return C32::ThickLine(x1, y1, x2, y2, pBits, nPitch, rClip, nThickness, nPixel, bNoClip);
}

int CVidMode::DrawArcXMajor24(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                              const RECT* pClip, DWORD nPixel) {
    return C24::ArcX(x, y, nSteps, pBits, nPitch, bGrow, pSteps, pClip, nPixel);
}

int CVidMode::DrawArcYMajor24(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                              const RECT* pClip, DWORD nPixel) {
    return C24::ArcY(x, y, nSteps, pBits, nPitch, bGrow, pSteps, pClip, nPixel);
}

int CVidMode::DrawArcXMajor32(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                              const RECT* pClip, DWORD nPixel) {
    return C32::ArcX(x, y, nSteps, pBits, nPitch, bGrow, pSteps, pClip, nPixel);
}

int CVidMode::DrawArcYMajor32(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                              const RECT* pClip, DWORD nPixel) {
    return C32::ArcY(x, y, nSteps, pBits, nPitch, bGrow, pSteps, pClip, nPixel);
}

void CVidMode::DrawEllipse24(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip, DWORD nPixel) {
    C24::Ellipse(ptCentre, axis, surface, pClip, nPixel);
}

void CVidMode::DrawEllipse32(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip, DWORD nPixel) {
    C32::Ellipse(ptCentre, axis, surface, pClip, nPixel);
}

void CVidMode::DrawReticle24(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                             DWORD nPixel) {
    C24::Reticle(desc, surface, pClip, nPixel);
}

void CVidMode::DrawReticle32(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                             DWORD nPixel) {
    C32::Reticle(desc, surface, pClip, nPixel);
}

void CVidMode::DrawLight24(BYTE* pBits, LONG nPitch, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                           DWORD nAmbient) {
    C24::Light(*this, pBits, nPitch, size, ptCentre, axis, nLight, nAmbient);
}

void CVidMode::DrawLight32(BYTE* pBits, LONG nPitch, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                           DWORD nAmbient) {
    C32::Light(*this, pBits, nPitch, size, ptCentre, axis, nLight, nAmbient);
}
