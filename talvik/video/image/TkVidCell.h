// The animation cell: an image of sequences of frames from an animation
// resource, each frame a run-length coded or plain palette image with a
// centre point. Creatures, effects, interface controls, icons, the pointer
// and the fonts draw through it.
//
// A cell chooses its current frame with wrapping or clamping, converts its
// palette with the image's colour affects at every draw, and draws the frame
// into a locked buffer (every mode at every depth), on a numbered surface
// through the FX surface (mirroring, translucency, shadows, walls cut out),
// or as a clipped copy from a source point (text).
//
// Frame bytes come from data: every walk is bounded by the bytes the resource
// holds and by the destination, and a frame whose bytes end early is refused.
#pragma once

#include "WinDraw.h"
#include "WinTypes.h"
#include "res/types/TkResCell.h"
#include "video/image/TkVidImage.h"

class CVidPoly;
struct CVidFrameView;

class CVidCell : public CVidImage {
public:
    // The blit effects of the cell's mirror flags.
    static DWORD MirrorBltEffects(DWORD dwFlags);
    // The part of an image at rImage that a mirrored copy puts at rPart, in
    // the image's own coordinates: with a mirror the cut comes from the far side.
    static RECT MirroredPart(const RECT& rImage, const RECT& rPart, DWORD dwFlags);

    CVidCell();
    // Binds the animation and its header resource of the same name, with a
    // background-load request for each.
    explicit CVidCell(const CResRef& cName, BOOL bDoubleSize = FALSE);
    virtual ~CVidCell();

    // ---- Virtual operations, in their fixed order ----
    virtual BOOL NextFrame();
    // Copies the part of the current frame from ptSource on, the frame's
    // pixel ptSource landing at (x, y) minus the centre, inside rClip. The
    // caller has converted the palette (ConvertPalette).
    virtual BOOL Render(void* pBuffer, LONG nPitch, int x, int y, const RECT& rClip, BYTE bDemanded, DWORD dwFlags,
                        POINT ptSource);
    // Draws the current frame at (x, y) on a numbered surface of the current
    // video mode through the FX surface, clipped; the polygons cut holes into
    // the frame (walls in front of a creature).
    virtual BOOL RenderOnSurface(UINT nSurface, int x, int y, const RECT& rClip, CVidPoly* pPolys, int nPolys,
                                 DWORD dwFlags, int nTransVal);
    // Draws the current frame at (x, y) into a locked buffer of the given
    // size with every drawing mode; what lies outside the buffer is cut.
    virtual BOOL RenderToBuffer(void* pBuffer, LONG nPitch, int nBufferWidth, int nBufferHeight, int x, int y,
                                DWORD dwFlags, int nTransVal);
    // Copies the area the current frame covers at (x, y) from one surface to
    // (0, 0) of another and reports it clipped; with bMargin the area reaches
    // at least 16 pixels right of and below (x, y). The frame stays fetched
    // for the draw that follows. FALSE without a frame.
    virtual BOOL CopyFrameRect(UINT nSrcSurface, UINT nDestSurface, int x, int y, const RECT& rClip, RECT* pRect,
                               BYTE bMargin);
    // Fixes the current sequence and frame by the wrap and clamp rules and
    // fetches the frame. With bDemanded FALSE it demands the animation, and
    // the drawing that uses the frame ends that demand.
    virtual BOOL GetFrame(BOOL bDemanded);

    // The rectangle the current frame covers at (x, y), clipped; with bMargin
    // it reaches at least 16 pixels right of and below (x, y), where the
    // pointer's number goes. Empty without a frame.
    virtual void GetFrameBounds(int x, int y, const RECT& rClip, RECT* pRect, BYTE bMargin);

    // Copies the block (0, 0, size of r) of one surface to r's corner on another.
    BOOL RestoreFrameRect(UINT nSrcSurface, UINT nDestSurface, const RECT& r);

    // ---- The OpenGL road (TkVidCell3d.cpp): the frame is drawn as RGBA into
    // g_scratchRGBA and shown as a textured quad ----
    // The current frame at (x, y), clipped, the polygons cut out; translucency
    // -1 is none. A frame larger than the FX texture is refused.
    BOOL RenderOnSurface3d(int x, int y, const RECT& rClip, CVidPoly* pPolys, int nPolys, DWORD dwFlags, int nTransVal,
                           BOOL bDemanded);
    // The current frame in blocks of the FX texture's size, drawn with the
    // palette already realised; with CVIDCELL_FXONLY only composed into the
    // buffer at its place.
    BOOL RenderTiled3d(int x, int y, const RECT& rClip, BYTE bDemanded, DWORD dwFlags);
    // Realises the palette and draws the current frame with RenderTiled3d.
    BOOL Render3d(int x, int y, DWORD dwFlags, int nTransVal);
    // Composes the current frame into the FX buffer whose area is rFx; with
    // bMask the frame's pixels scale the alpha already there instead.
    BOOL RenderOnFx3d(int x, int y, const RECT& rFx, DWORD dwFlags, int nTransVal, BOOL bMask);
    BOOL ComposeOnFx3d(int x, int y, const RECT& rFx, const RECT& rClip, BOOL bDemanded, DWORD dwFlags, BOOL bMask);

    // ---- Frame selection ----
    BOOL SetFrame(SHORT nFrame);
    BOOL SetSequence(SHORT nSequence);
    void SetLooping(BOOL bLooping) { m_bLoopingFrames = bLooping != FALSE; }

    // ---- Header queries; bDemanded TRUE: the caller holds a demand ----
    BYTE GetSequenceCount(BYTE bDemanded);
    // The low byte of the sequence's frame count; 0 for a sequence that does
    // not exist.
    BYTE GetFrameCount(SHORT nSequence, BYTE bDemanded);
    BOOL IsLastFrame(BYTE bDemanded = FALSE);
    BOOL GetCurrentFrameCenter(POINT* pCenter, BYTE bDemanded);
    BOOL GetCurrentFrameDimensions(SIZE* pSize, BYTE bDemanded);
    // Whether the current frame draws its pixel (x, y) (frame coordinates,
    // before any mirroring): FALSE for a transparent pixel, a point outside
    // the frame and a frame whose pixels cannot be had. The cell's drawing
    // state is left alone, so another thread may be drawing it.
    BOOL IsDrawnAt(int x, int y);
    // Sequence -1: the current one; frame -1: the current frame of the current
    // sequence. Indices that do not exist answer FALSE.
    BOOL GetFrameCenter(POINT* pCenter, SHORT nSequence, SHORT nFrame, BYTE bDemanded);
    BOOL GetFrameDimensions(SIZE* pSize, SHORT nSequence, SHORT nFrame, BYTE bDemanded);

    // ---- Palette ----
    // Realises the palette into g_rgbPixelTable for Render.
    void ConvertPalette(DWORD dwFlags);
    // Entries owned by the caller replace the animation's palette; null
    // entries bring the animation's back.
    void SetPaletteEntries(const CVidPalEntry* pEntries, int nEntries, WORD nType);
    void SetPalette(const CVidPalette& cPalette);

    // ---- Colour affects: kind 0 tint, 1 lighten, 2 brighten, 3 lighten ----
    void SetColorAffect(int nKind, DWORD rgb, BYTE nPeriod);
    void SetRangeColorAffect(int nKind, WORD nRange, DWORD rgb, BYTE nPeriod);
    void DeleteColorAffects();
    void DeleteRangeColorAffects(WORD nRange);
    void DeleteAllColorAffects();
    void EnableRangeAffect(WORD nRange) { m_nRangeAffectMask |= static_cast<BYTE>(1u << (nRange % 32)); }
    void DisableRangeAffect(WORD nRange) { m_nRangeAffectMask &= static_cast<BYTE>(~(1u << (nRange % 32))); }

    // ---- Binding ----
    void SetResRef(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest);
    const CResRef& GetResRef() const { return m_resBam.GetResRef(); }
    CResCell* GetResCell() const { return m_resBam.GetRes(); }

    CResHandleBAM m_resBam;
    CResHandleBAH m_resBah;
    SHORT m_nCurrentFrame;
    SHORT m_nCurrentSequence;
    BOOL m_bLoopingFrames;
    BOOL m_bPaletteOverride;
    const SCellFrame* m_pFrame;
    BYTE m_bShadowOn;
    BOOL m_bDoubleSize;

protected:
    // Ends a draw: forgets the frame and ends the demand its fetch made.
    void EndDraw();
    // The fetched frame's pixels; FALSE when the resource cannot give them.
    BOOL GetFrameView(CVidFrameView* pView);
    // Points the palette at the animation's own unless overridden and
    // realises it at the current depth; optionally hides the shadow index.
    // nAlpha is the OpenGL road's alpha of translucent drawing.
    BOOL RealizeForDraw(DWORD dwFlags, BOOL bHideShadow, BYTE nAlpha = 255);
    // Draws the fetched frame's pixel (0, 0) at (x0, y0) of a 32-bit RGBA
    // buffer of nWidth by nHeight pixels, only inside rVisible and the buffer;
    // with bMask into the alpha bytes alone.
    BOOL DrawFetchedFrame3d(BYTE* pBuffer, LONG nPitch, int nWidth, int nHeight, int x0, int y0, const RECT& rVisible,
                            BOOL bMask);
    // Draws the fetched frame at (x0, y0) into a buffer, inside rVisible.
    BOOL DrawFetchedFrame(BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible, int nMode, int nTransVal);
    void ReportBadFrame(const char* szWhat);

    // Demands the header source unless the caller holds it or its tables are
    // copies; *pbDemanded TRUE afterwards means no release is due.
    BOOL DemandHeader(BYTE* pbDemanded);
    void ReleaseHeader();
    // Whether a header resource is named and bound: the header source is
    // then it, else the animation itself.
    BOOL HeaderBound() { return !m_resBah.GetResRef().IsEmpty() && m_resBah.GetRes() != nullptr; }
    // The header source's tables: the header resource when bound, else the
    // animation's own.
    WORD HeaderSequenceCount();
    const SCellSequence* HeaderSequence(WORD nSequence);
    const SCellFrame* HeaderFrame(WORD nSequence, WORD nFrame);
    // The frame of a sequence (-1: the current one) by index, checked against
    // the header's tables; the header must be demanded.
    const SCellFrame* CheckedHeaderFrame(SHORT nSequence, SHORT nFrame);

private:
    BOOL CopyBackgroundToFX(UINT nSurface, const RECT& rDest, const RECT& rClip, DWORD dwFlags);
    BOOL BltFXToSurface(UINT nSurface, int x0, int y0, const RECT& rClip, DWORD dwFlags);
    // The wrap and clamp rules on a pair of indices, by the header's tables
    // or by the animation's.
    void FixIndices(SHORT* pSequence, SHORT* pFrame, BOOL bFromHeader);
    // 1 with the entry, 0 when the frame is missing, -1 without a header.
    int CurrentFrameEntry(SCellFrame* pEntry, BYTE bDemanded);
    void FreeAffect(DWORD** ppAffect);

    BOOL m_bFrameDemanded;
    BOOL m_bReportedBadFrame;
};
