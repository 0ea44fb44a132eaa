// The blitter that every surface copy of the video code goes through. In
// 16-bit colour each kind of copy can be moved, by an ini option, from the
// display driver to a copy done on locked surface memory.
#pragma once

#include <atomic>

#include "WinDraw.h"
#include "WinTypes.h"

class CVidSoftBlt {
public:
    typedef HRESULT (CVidSoftBlt::*BLTROUTINE)(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc,
                                               RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx);

    CVidSoftBlt();

    // Mirrored copies (DDBLT_DDFX) take the mirror routines, keyed ones
    // (DDBLT_KEYSRC) the keyed routines.
    HRESULT Blt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags,
                DDBLTFX* pFx);
    HRESULT BltFast(IDirectDrawSurface* pDest, DWORD x, DWORD y, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                    DWORD dwFlags);
    // Fills the routine table from the options and the current colour depth.
    void SelectRoutines();
    // Re-creates the display after an option change.
    void Reinitialize();

    // The routines the table is filled with.
    HRESULT DirectDrawBlt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                          DWORD dwFlags, DDBLTFX* pFx);
    HRESULT DirectDrawBltFast(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                              DWORD dwFlags, DDBLTFX* pFx);
    HRESULT SoftwareBlt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                        DWORD dwFlags, DDBLTFX* pFx);
    HRESULT SoftwareKeyedBlt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                             DWORD dwFlags, DDBLTFX* pFx);
    HRESULT ColorFill(IDirectDrawSurface* pDest, RECT* pDestRect, DDBLTFX* pFx);

    static HRESULT MapResult(HRESULT hr);

    // The five options of "Program Options".
    BYTE m_bSoftSrcKeyBltFast;
    BYTE m_bSoftBltFast;
    BYTE m_bSoftSrcKeyBlt;
    BYTE m_bSoftBlt;
    BYTE m_bSoftMirrorBlt;

    DDSURFACEDESC m_ddsdDest;
    DDSURFACEDESC m_ddsdSrc;
    WORD* m_pSrcSurface;
    WORD* m_pDestSurface;
    // An option changed: the next frame re-creates the display.
    std::atomic<BOOL> m_bSettingsChanged;

    BLTROUTINE m_pfnBlt;
    BLTROUTINE m_pfnBltSrcKey;
    BLTROUTINE m_pfnBltMirror;
    BLTROUTINE m_pfnBltMirrorSrcKey;
    BLTROUTINE m_pfnBltFast;
    BLTROUTINE m_pfnBltFastSrcKey;

private:
    HRESULT LockSurfaces(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect);
    HRESULT UnlockSurfaces(IDirectDrawSurface* pDest, IDirectDrawSurface* pSrc);
    HRESULT LockOne(IDirectDrawSurface* pSurface, RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags);
    HRESULT CopyRows(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                     DWORD dwFlags, DDBLTFX* pFx, BOOL bKeyed);
};
