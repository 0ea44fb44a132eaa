// Display objects, surfaces and the processor blitter behind the DirectDraw-style
// interface. The SDL side (mode lists, presenting) is in WinDrawPresent.cpp.
#include "WinDraw.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "WinDrawInternal.h"
#include "WinDrawRows.h"
#include "WinGdi.h"
#include "WinWindow.h"

// Keeps surfaces as pixel arrays in process memory, copies between them on the processor and shows
// the primary's contents in a window after a write. A CDrawDevice carries the cooperative level,
// the chosen mode and the presenter, and lives until the interface object and the last surface let
// go of it. A flipping chain needs the exclusive level and then a display mode before
// CreateSurface. Blt and BltFast check both surfaces and meet in CopyBetween; like Flip and Unlock
// they finish in PresentPrimary. One mutex guards the live surface set, the memory accounts and
// the test mode list.
struct CDrawDevice {
    // Counts AddRef and Release on the interface object only; the device itself goes by
    // m_nHolders, so surfaces may outlive the interface.
    ULONG m_nInterfaceRefs = 1;
    ULONG m_nHolders = 1;  // the interface object and every live surface
    HWND m_hCoopWnd = nullptr;
    bool m_bExclusive = false;
    // Counts only together with m_bExclusive: GetDisplayMode and CreateSurface fall back to the
    // desktop's size and format when either is false.
    bool m_bModeSet = false;
    DWORD m_nModeWidth = 0;
    DWORD m_nModeHeight = 0;
    DWORD m_nModeBits = 0;
    DWORD m_nModeRefresh = 0;
    EDrawFormat m_eModeFormat = DRAWFMT_32;
    // Not owned. Blocks a second primary until the surface's destructor clears it.
    CDrawSurfaceData* m_pPrimary = nullptr;
    CDrawPresenter* m_pPresenter = nullptr;

    // May delete the device, so a caller must not touch it afterwards.
    void Unhold() {
        if (--m_nHolders == 0) {
            DrawDestroyPresenter(m_pPresenter);
            delete this;
        }
    }
};

// The state behind one IDirectDrawSurface, made in its constructor and deleted in its destructor.
// Once CreateSurface has succeeded, size, format and pitch stay fixed and m_aPixels holds m_nPitch
// * m_nHeight bytes; Lock, Flip and the row copies compute their addresses from that.
struct CDrawSurfaceData {
    IDirectDrawSurface* m_pSurface = nullptr;
    CDrawDevice* m_pDevice = nullptr;
    ULONG m_nRefs = 1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    EDrawFormat m_eFormat = DRAWFMT_32;
    int m_nBytes = 4;  // per pixel
    LONG m_nPitch = 0;
    std::vector<BYTE> m_aPixels;
    DWORD m_dwCaps = 0;
    // Names the account that was charged, and decides whether Flip swaps the buffers or copies.
    bool m_bVideoMemory = false;
    // Bytes charged to that account. It stays 0 when the allocation fails, so the destructor then
    // gives nothing back.
    LONGLONG m_nMemory = 0;
    bool m_bHasKey = false;
    DDCOLORKEY m_key = {0, 0};
    // Set by PlatformLoseAllSurfaces and cleared by Restore. The pixels stay allocated meanwhile,
    // so a pointer obtained from Lock still points at memory even though the calls now report the
    // loss.
    bool m_bLost = false;
    // Set by Lock and by GetDC alike; while it holds, blits, flips and a second lock are refused
    // as busy.
    bool m_bLocked = false;
    // Owned: the front surface's destructor deletes it, whatever its reference count.
    IDirectDrawSurface* m_pBack = nullptr;        // the primary's attached back buffer
    IDirectDrawSurface* m_pChainFront = nullptr;  // set on that back buffer
    // Holds one reference, taken in SetClipper and dropped when the clipper is replaced or the
    // surface dies.
    IDirectDrawClipper* m_pClipper = nullptr;
    HDC m_hDC = nullptr;  // the device context handed out by GetDC

    bool IsPrimary() const { return (m_dwCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
};

namespace {

// Not recursive: TakeMemory and GiveMemory lock it themselves, so they must not be called with it
// held.
std::mutex g_drawMutex;
// The set is allocated once and never freed, so a surface released while the program exits can
// still remove itself.
std::set<CDrawSurfaceData*>& LiveSurfaces() {
    static std::set<CDrawSurfaceData*>* s_pSet = new std::set<CDrawSurfaceData*>;
    return *s_pSet;
}
// A negative limit means no limit. Usage is counted in either case, so a limit set later takes the
// surfaces already alive into account.
LONGLONG g_nVideoLimit = -1;
LONGLONG g_nSystemLimit = -1;
LONGLONG g_nVideoUsed = 0;
LONGLONG g_nSystemUsed = 0;
// Kept apart from the list because a test list may end up empty; the display then offers no modes
// instead of the real ones.
bool g_bFakeModes = false;
std::vector<CDrawModeEntry>& FakeModes() {
    static std::vector<CDrawModeEntry>* s_pList = new std::vector<CDrawModeEntry>;
    return *s_pList;
}
std::atomic<bool> g_bRefuseRestore{false};
std::atomic<HRESULT> g_hExclusiveFailure{DD_OK};

// Indexed by EDrawFormat, as is FORMAT_BYTES, so the rows must keep the order of the enum. Each
// row holds the red, green and blue masks.
const DWORD FORMAT_MASKS[4][3] = {
    {0xF800, 0x07E0, 0x001F},
    {0x7C00, 0x03E0, 0x001F},
    {0xFF0000, 0x00FF00, 0x0000FF},
    {0xFF0000, 0x00FF00, 0x0000FF},
};
const int FORMAT_BYTES[4] = {2, 2, 3, 4};

// Clears the whole record first, so a field not set below reads as 0.
void FillPixelFormat(EDrawFormat eFormat, DDPIXELFORMAT* pFormat) {
    std::memset(pFormat, 0, sizeof(*pFormat));
    pFormat->dwSize = sizeof(*pFormat);
    pFormat->dwFlags = DDPF_RGB;
    pFormat->dwRGBBitCount = eFormat == DRAWFMT_24 ? 24 : eFormat == DRAWFMT_32 ? 32 : 16;
    pFormat->dwRBitMask = FORMAT_MASKS[eFormat][0];
    pFormat->dwGBitMask = FORMAT_MASKS[eFormat][1];
    pFormat->dwBBitMask = FORMAT_MASKS[eFormat][2];
}

bool FormatFromPixelFormat(const DDPIXELFORMAT& pf, EDrawFormat* pFormat) {
    for (int i = 0; i < 4; i++) {
        EDrawFormat e = static_cast<EDrawFormat>(i);
        DWORD nBits = e == DRAWFMT_24 ? 24 : e == DRAWFMT_32 ? 32 : 16;
        // Depth and masks are both needed: the two 16-bit formats differ only in their masks,
        // while the 24 and 32-bit formats share masks and differ only in depth.
        if (pf.dwRGBBitCount == nBits && pf.dwRBitMask == FORMAT_MASKS[i][0] && pf.dwGBitMask == FORMAT_MASKS[i][1] &&
            pf.dwBBitMask == FORMAT_MASKS[i][2]) {
            *pFormat = e;
            return true;
        }
    }
    return false;
}

// Stores the low byte first, one byte at a time, so it works for the 3-byte pixel as well:
// 0x112233 becomes 33 22 11.
inline void WritePixel(BYTE* p, int nBytes, DWORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    if (nBytes >= 3) p[2] = static_cast<BYTE>(v >> 16);
    if (nBytes == 4) p[3] = static_cast<BYTE>(v >> 24);
}

// The value a colour-fill or key stores, cut to the pixel's size.
inline DWORD PixelMask(int nBytes) { return nBytes == 4 ? 0xFFFFFFFFu : (1u << (8 * nBytes)) - 1; }

// A rectangle that lies inside a w by h surface and is not empty.
bool RectInside(const RECT& r, int nWidth, int nHeight) {
    // Right and bottom are exclusive, so a right edge of 640 fits a surface 640 wide. Callers
    // index m_aPixels straight from a rectangle that passed this test.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= nWidth &&
           r.bottom <= nHeight;
}

RECT WholeRect(const CDrawSurfaceData* p) {
    RECT r = {0, 0, p->m_nWidth, p->m_nHeight};
    return r;
}

bool TakeMemory(bool bVideo, LONGLONG nBytes) {
    std::lock_guard<std::mutex> lock(g_drawMutex);
    LONGLONG& nUsed = bVideo ? g_nVideoUsed : g_nSystemUsed;
    LONGLONG nLimit = bVideo ? g_nVideoLimit : g_nSystemLimit;
    // The charge is all or nothing. With a limit of 1000 and 900 in use, a request for 100 fits
    // exactly, while one for 200 fails and leaves the count at 900.
    if (nLimit >= 0 && nUsed + nBytes > nLimit) return false;
    nUsed += nBytes;
    return true;
}

// Must be given the same account and size that TakeMemory charged, which is why each surface
// remembers both.
void GiveMemory(bool bVideo, LONGLONG nBytes) {
    std::lock_guard<std::mutex> lock(g_drawMutex);
    (bVideo ? g_nVideoUsed : g_nSystemUsed) -= nBytes;
}

// The client area of the clipper's window on the screen, cut to the surface.
bool ClipRect(const CDrawSurfaceData* p, RECT* pClip) {
    RECT rWhole = WholeRect(p);
    HWND hWnd = nullptr;
    // GetHWnd succeeds for a clipper without a window, so the handle needs its own test. Without a
    // window the whole surface may be written.
    if (p->m_pClipper == nullptr || p->m_pClipper->GetHWnd(&hWnd) != DD_OK || hWnd == nullptr) {
        *pClip = rWhole;
        return true;
    }
    RECT rClient;
    if (!GetClientRect(hWnd, &rClient)) return false;
    POINT ptTopLeft = {0, 0};
    ClientToScreen(hWnd, &ptTopLeft);
    OffsetRect(&rClient, ptTopLeft.x, ptTopLeft.y);
    // False means that no part of the client area lies on the surface, which Blt treats as success
    // with nothing to draw.
    return IntersectRect(pClip, &rClient, &rWhole) != FALSE;
}

// Shows what a write to the primary surface changed.
void PresentPrimary(CDrawSurfaceData* p) {
    // Surfaces other than the primary return here, so every writing method can call this without
    // checking first.
    if (p == nullptr || !p->IsPrimary()) return;
    CDrawDevice* pDevice = p->m_pDevice;
    // A flipping primary fills the cooperative window with its whole contents. A plain primary
    // stands for the desktop, and only the part under the clipper's window is shown.
    if (p->m_pBack != nullptr || (p->m_dwCaps & DDSCAPS_FLIP) != 0) {
        if (pDevice->m_hCoopWnd == nullptr) return;
        DrawPresent(&pDevice->m_pPresenter, pDevice->m_hCoopWnd, p->m_aPixels.data(), p->m_nPitch, p->m_nWidth,
                    p->m_nHeight, p->m_eFormat);
        return;
    }
    HWND hWnd = nullptr;
    // Without a clipper window there is nowhere to show a plain primary; the pixels are still
    // written and appear with a later present.
    if (p->m_pClipper == nullptr || p->m_pClipper->GetHWnd(&hWnd) != DD_OK || hWnd == nullptr) return;
    RECT rClient;
    if (!GetClientRect(hWnd, &rClient) || IsRectEmpty(&rClient)) return;
    POINT ptTopLeft = {0, 0};
    ClientToScreen(hWnd, &ptTopLeft);
    // The window may reach past the desktop: what lies outside is shown black.
    DrawPresentPart(&pDevice->m_pPresenter, hWnd, p->m_aPixels.data(), p->m_nPitch, p->m_nWidth, p->m_nHeight,
                    ptTopLeft.x, ptTopLeft.y, rClient.right, rClient.bottom, p->m_eFormat);
}

// Loss is reported ahead of a lock, so a surface that is both lost and locked tells its user to
// restore it.
HRESULT UsableForBlit(const CDrawSurfaceData* p) {
    if (p->m_bLost) return DDERR_SURFACELOST;
    if (p->m_bLocked) return DDERR_SURFACEBUSY;
    return DD_OK;
}

// Maps an offset inside a destination extent to one inside the source extent.
inline int MapOffset(int d, int nDest, int nSrc, bool bMirror) {
    // The product is formed in 64 bits because a clipped destination may be far larger than a
    // surface. Offset 3 of 8 destination pixels over 4 source pixels gives 3 * 4 / 8 = 1, and
    // mirrored 4 - 1 - 1 = 2.
    int s = nDest == nSrc ? d : static_cast<int>(static_cast<LONGLONG>(d) * nSrc / nDest);
    return bMirror ? nSrc - 1 - s : s;
}

// One checked copy, as CopyBetween hands it to the row loops. Source and destination have the same
// format by then, and m_rClip lies inside both m_rDest and the destination surface.
struct CBlitJob {
    CDrawSurfaceData* m_pDest;
    RECT m_rDest;  // the whole destination rectangle, for the mapping
    RECT m_rClip;  // the part that is written
    // The first pixel of the source rectangle, not of the surface, so source rows and columns
    // count from 0.
    const BYTE* m_pSrc;
    LONG m_nSrcPitch;
    int m_nSrcWidth;
    int m_nSrcHeight;
    bool m_bKeyed;
    DWORD m_nKeyLow;
    DWORD m_nKeyHigh;
    bool m_bMirrorX;
    bool m_bMirrorY;
};

// Everything that holds for a whole copy (scaling, mirroring, the key, the
// pixel size) is settled here once; each row then goes through one row copy.
template <typename T>
void RunBlitRows(const CBlitJob& job) {
    CDrawSurfaceData* pDest = job.m_pDest;
    const int nDestWidth = job.m_rDest.right - job.m_rDest.left;
    const int nDestHeight = job.m_rDest.bottom - job.m_rDest.top;
    const ptrdiff_t nCount = job.m_rClip.right - job.m_rClip.left;
    const T nKeyLow = DrawKeyPixel<T>(job.m_nKeyLow);
    // The key range travels as its low end and its width. CopyBetween makes sure the high end is
    // not below the low one, so the subtraction cannot wrap.
    const T nKeySpan = DrawKeyPixel<T>(job.m_nKeyHigh - job.m_nKeyLow);
    const bool bStretchX = nDestWidth != job.m_nSrcWidth;
    std::vector<int> aColumns;
    // The column mapping is the same for each row, so it is worked out once. Mirroring is already
    // part of the table, and the stretched branches need no mirrored variant.
    if (bStretchX) {
        aColumns.resize(static_cast<size_t>(nCount));
        for (ptrdiff_t i = 0; i < nCount; i++) {
            // Offsets are measured from the full destination rectangle, not from the clipped one;
            // otherwise a window partly off the screen would show the picture squeezed into its
            // visible part.
            aColumns[static_cast<size_t>(i)] = MapOffset(static_cast<int>(job.m_rClip.left + i - job.m_rDest.left),
                                                         nDestWidth, job.m_nSrcWidth, job.m_bMirrorX);
        }
    }
    // Unstretched, the first written pixel's source column; mirrored rows walk
    // back from it.
    const int nFirst = static_cast<int>(job.m_rClip.left - job.m_rDest.left);
    // With 100 source columns and 10 destination columns clipped off on the left, a plain copy
    // starts at source column 10 and a mirrored one at 100 - 1 - 10 = 89.
    const int nStart = job.m_bMirrorX ? job.m_nSrcWidth - 1 - nFirst : nFirst;
    for (LONG y = job.m_rClip.top; y < job.m_rClip.bottom; y++) {
        // Vertical scaling and mirroring need no more than this choice of source row; several
        // destination rows may share one source row.
        int sy = MapOffset(y - job.m_rDest.top, nDestHeight, job.m_nSrcHeight, job.m_bMirrorY);
        const T* pSrcRow = reinterpret_cast<const T*>(job.m_pSrc + static_cast<size_t>(sy) * job.m_nSrcPitch);
        T* pDestRow =
            reinterpret_cast<T*>(&pDest->m_aPixels[static_cast<size_t>(y) * pDest->m_nPitch]) + job.m_rClip.left;
        if (bStretchX) {
            if (job.m_bKeyed) {
                DrawRowGatherKeyed(pDestRow, pSrcRow, aColumns.data(), nCount, nKeyLow, nKeySpan);
            } else {
                DrawRowGather(pDestRow, pSrcRow, aColumns.data(), nCount);
            }
        } else if (job.m_bMirrorX) {
            if (job.m_bKeyed) {
                DrawRowKeyedMirrored(pDestRow, pSrcRow + nStart, nCount, nKeyLow, nKeySpan);
            } else {
                DrawRowCopyMirrored(pDestRow, pSrcRow + nStart, nCount);
            }
        } else if (job.m_bKeyed) {
            DrawRowKeyed(pDestRow, pSrcRow + nStart, nCount, nKeyLow, nKeySpan);
        } else {
            DrawRowCopy(pDestRow, pSrcRow + nStart, nCount);
        }
    }
}

void RunBlit(const CBlitJob& job) {
    // The pixel size alone picks the row type, since both 16-bit formats are copied as plain
    // 2-byte values without looking at their channels.
    switch (job.m_pDest->m_nBytes) {
        case 2:
            RunBlitRows<uint16_t>(job);
            break;
        case 3:
            RunBlitRows<CDrawPixel24>(job);
            break;
        default:
            RunBlitRows<uint32_t>(job);
            break;
    }
}

void FillRect(CDrawSurfaceData* p, const RECT& r, DWORD nColor) {
    // Cuts the colour to the pixel's size, so 0xFFFF1234 fills a 16-bit surface with 0x1234.
    nColor &= PixelMask(p->m_nBytes);
    for (LONG y = r.top; y < r.bottom; y++) {
        BYTE* pRow = &p->m_aPixels[static_cast<size_t>(y) * p->m_nPitch];
        for (LONG x = r.left; x < r.right; x++)
            WritePixel(pRow + static_cast<size_t>(x) * p->m_nBytes, p->m_nBytes, nColor);
    }
}

// Copies from pSrc (rectangle rSrc, already checked) to pDest over rDest, cut
// to rClip; a copy within one surface goes through a scratch copy of the source.
HRESULT CopyBetween(CDrawSurfaceData* pDest, const RECT& rDest, const RECT& rClip, CDrawSurfaceData* pSrc,
                    const RECT& rSrc, bool bKeyed, bool bMirrorX, bool bMirrorY) {
    // There is no conversion between formats. Comparing pixel sizes would not do: 565 and 555 both
    // take 2 bytes but place their colours differently.
    if (pSrc->m_eFormat != pDest->m_eFormat) return DDERR_INVALIDPIXELFORMAT;
    // A keyed copy needs a key on the source; the destination's own key plays no part.
    if (bKeyed && !pSrc->m_bHasKey) return DDERR_NOCOLORKEY;
    CBlitJob job;
    job.m_pDest = pDest;
    job.m_rDest = rDest;
    job.m_rClip = rClip;
    job.m_nSrcWidth = rSrc.right - rSrc.left;
    job.m_nSrcHeight = rSrc.bottom - rSrc.top;
    job.m_bKeyed = bKeyed;
    job.m_nKeyLow = pSrc->m_key.dwColorSpaceLowValue & PixelMask(pSrc->m_nBytes);
    // Both ends are cut to the pixel's size, then the high end is raised to the low one if it
    // falls below. A key of low 0x1F and high 0 thus matches 0x1F alone.
    job.m_nKeyHigh = std::max(pSrc->m_key.dwColorSpaceHighValue & PixelMask(pSrc->m_nBytes), job.m_nKeyLow);
    job.m_bMirrorX = bMirrorX;
    job.m_bMirrorY = bMirrorY;
    std::vector<BYTE> aScratch;
    const BYTE* pFirst = &pSrc->m_aPixels[static_cast<size_t>(rSrc.top) * pSrc->m_nPitch +
                                          static_cast<size_t>(rSrc.left) * pSrc->m_nBytes];
    // Source and destination may overlap here. Moving a picture down by one row in place would
    // read rows that the copy had just overwritten, so the source rectangle is saved first.
    if (pSrc == pDest) {
        // Scratch rows are packed without padding, which is why the job carries its own source
        // pitch.
        LONG nRow = job.m_nSrcWidth * pSrc->m_nBytes;
        aScratch.resize(static_cast<size_t>(nRow) * job.m_nSrcHeight);
        for (int y = 0; y < job.m_nSrcHeight; y++) {
            std::memcpy(&aScratch[static_cast<size_t>(y) * nRow], pFirst + static_cast<size_t>(y) * pSrc->m_nPitch,
                        static_cast<size_t>(nRow));
        }
        job.m_pSrc = aScratch.data();
        job.m_nSrcPitch = nRow;
    } else {
        job.m_pSrc = pFirst;
        job.m_nSrcPitch = pSrc->m_nPitch;
    }
    RunBlit(job);
    return DD_OK;
}

void LoseSurface(CDrawSurfaceData* p) { p->m_bLost = true; }

}  // namespace

// ---------------------------------------------------------------------------
// Clipper

IDirectDrawClipper::IDirectDrawClipper() : m_nRefs(1), m_hWnd(nullptr) {}
IDirectDrawClipper::~IDirectDrawClipper() {}

ULONG IDirectDrawClipper::AddRef() { return ++m_nRefs; }

ULONG IDirectDrawClipper::Release() {
    // The count is kept in a local because the object is gone once it deletes itself.
    ULONG n = --m_nRefs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD /*dwFlags*/, HWND hWnd) {
    // A null handle is accepted and detaches the window; any other must name an existing window.
    if (hWnd != nullptr && !IsWindow(hWnd)) return DDERR_INVALIDPARAMS;
    m_hWnd = hWnd;
    return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* phWnd) {
    if (phWnd == nullptr) return DDERR_INVALIDPARAMS;
    *phWnd = m_hWnd;
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Surfaces

IDirectDrawSurface::IDirectDrawSurface() : m_pData(new CDrawSurfaceData) { m_pData->m_pSurface = this; }

// Also runs for a surface whose creation failed. Such a surface has no device, no charge and no
// back buffer, so each of those steps is tested before it is undone.
IDirectDrawSurface::~IDirectDrawSurface() {
    CDrawSurfaceData* p = m_pData;
    {
        // The lock ends with this block because GiveMemory takes the same mutex.
        std::lock_guard<std::mutex> lock(g_drawMutex);
        LiveSurfaces().erase(p);
    }
    if (p->m_nMemory > 0) GiveMemory(p->m_bVideoMemory, p->m_nMemory);
    // A context never outlives the pixels it draws into.
    if (p->m_hDC != nullptr) PlatformDeleteSurfaceDC(p->m_hDC);
    if (p->m_pClipper != nullptr) p->m_pClipper->Release();
    // Deleted directly, since Release has no effect on an attached back buffer. Its destructor
    // drops its own hold on the device, while this surface still keeps the device alive.
    if (p->m_pBack != nullptr) delete p->m_pBack;
    if (p->m_pDevice != nullptr) {
        if (p->m_pDevice->m_pPrimary == p) p->m_pDevice->m_pPrimary = nullptr;
        // Comes last of the uses of the device, which this call may delete.
        p->m_pDevice->Unhold();
    }
    delete p;
}

ULONG IDirectDrawSurface::AddRef() { return ++m_pData->m_nRefs; }

ULONG IDirectDrawSurface::Release() {
    // The back buffer lives and dies with its flipping chain.
    if (m_pData->m_pChainFront != nullptr) return m_pData->m_nRefs;
    ULONG n = --m_pData->m_nRefs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDrawSurface::Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD /*dwFlags*/, HANDLE /*hEvent*/) {
    CDrawSurfaceData* p = m_pData;
    if (pDesc == nullptr || pDesc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    if (p->m_bLost) return DDERR_SURFACELOST;
    if (p->m_bLocked) return DDERR_SURFACEBUSY;
    // The rectangle only chooses where lpSurface points; the lock itself covers the whole surface.
    RECT r = pRect != nullptr ? *pRect : WholeRect(p);
    if (!RectInside(r, p->m_nWidth, p->m_nHeight)) return DDERR_INVALIDRECT;
    // Clears and refills the record, so the pointer and its flag must be added afterwards.
    GetSurfaceDesc(pDesc);
    pDesc->dwFlags |= DDSD_LPSURFACE;
    pDesc->lpSurface =
        &p->m_aPixels[static_cast<size_t>(r.top) * p->m_nPitch + static_cast<size_t>(r.left) * p->m_nBytes];
    p->m_bLocked = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(LPVOID /*pLocked*/) {
    CDrawSurfaceData* p = m_pData;
    if (!p->m_bLocked) return DDERR_NOTLOCKED;
    p->m_bLocked = false;
    // A surface lost while it was locked is unlocked all the same, but nothing is shown and the
    // caller learns of the loss.
    if (p->m_bLost) return DDERR_SURFACELOST;
    PresentPrimary(p);
    return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags,
                                DDBLTFX* pFx) {
    CDrawSurfaceData* pDest = m_pData;
    HRESULT hr = UsableForBlit(pDest);
    if (hr != DD_OK) return hr;
    RECT rDest = pDestRect != nullptr ? *pDestRect : WholeRect(pDest);
    if (rDest.left >= rDest.right || rDest.top >= rDest.bottom) return DDERR_INVALIDRECT;
    RECT rClip;
    // With a clipper the destination may reach past the surface and is cut to the visible area;
    // without one it must lie inside entirely.
    if (pDest->m_pClipper != nullptr) {
        RECT rArea;
        if (!ClipRect(pDest, &rArea)) return DD_OK;  // nothing of the window is visible
        if (!IntersectRect(&rClip, &rDest, &rArea)) return DD_OK;
    } else {
        if (!RectInside(rDest, pDest->m_nWidth, pDest->m_nHeight)) return DDERR_INVALIDRECT;
        rClip = rDest;
    }
    // A fill needs no source, so it is handled before the source is looked at.
    if (dwFlags & DDBLT_COLORFILL) {
        if (pFx == nullptr) return DDERR_INVALIDPARAMS;
        FillRect(pDest, rClip, pFx->dwFillColor);
        PresentPrimary(pDest);
        return DD_OK;
    }
    if (pSrc == nullptr) return DDERR_INVALIDPARAMS;
    CDrawSurfaceData* pSource = pSrc->m_pData;
    hr = UsableForBlit(pSource);
    if (hr != DD_OK) return hr;
    RECT rSrc = pSrcRect != nullptr ? *pSrcRect : WholeRect(pSource);
    // The source is never clipped, with or without a clipper: a rectangle that sticks out fails
    // the whole call.
    if (!RectInside(rSrc, pSource->m_nWidth, pSource->m_nHeight)) return DDERR_INVALIDRECT;
    bool bFx = (dwFlags & DDBLT_DDFX) != 0;
    if (bFx && pFx == nullptr) return DDERR_INVALIDPARAMS;
    // The mirror bits of pFx count only when DDBLT_DDFX is given.
    bool bMirrorX = bFx && (pFx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
    bool bMirrorY = bFx && (pFx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    hr = CopyBetween(pDest, rDest, rClip, pSource, rSrc, (dwFlags & DDBLT_KEYSRC) != 0, bMirrorX, bMirrorY);
    if (hr == DD_OK) PresentPrimary(pDest);
    return hr;
}

HRESULT IDirectDrawSurface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwTrans) {
    CDrawSurfaceData* pDest = m_pData;
    if (pSrc == nullptr) return DDERR_INVALIDPARAMS;
    CDrawSurfaceData* pSource = pSrc->m_pData;
    // Both surfaces are checked before anything is written, the destination first, so its error
    // wins when both are unusable.
    HRESULT hr = UsableForBlit(pDest);
    if (hr == DD_OK) hr = UsableForBlit(pSource);
    if (hr != DD_OK) return hr;
    RECT rSrc = pSrcRect != nullptr ? *pSrcRect : WholeRect(pSource);
    if (!RectInside(rSrc, pSource->m_nWidth, pSource->m_nHeight)) return DDERR_INVALIDRECT;
    // Coordinates far outside any surface must not wrap into a valid rectangle.
    if (x > 0x7FFFFFFu || y > 0x7FFFFFFu) return DDERR_INVALIDRECT;
    // The destination takes the size of the source rectangle, so this path never stretches; an
    // attached clipper is not consulted either.
    RECT rDest = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (rSrc.right - rSrc.left),
                  static_cast<LONG>(y) + (rSrc.bottom - rSrc.top)};
    if (!RectInside(rDest, pDest->m_nWidth, pDest->m_nHeight)) return DDERR_INVALIDRECT;
    hr = CopyBetween(pDest, rDest, rDest, pSource, rSrc, (dwTrans & DDBLTFAST_SRCCOLORKEY) != 0, false, false);
    if (hr == DD_OK) PresentPrimary(pDest);
    return hr;
}

HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface* /*pOverride*/, DWORD /*dwFlags*/) {
    CDrawSurfaceData* p = m_pData;
    if (p->m_pBack == nullptr) return DDERR_NOTFLIPPABLE;
    CDrawSurfaceData* pBack = p->m_pBack->m_pData;
    if (p->m_bLost || pBack->m_bLost) return DDERR_SURFACELOST;
    if (p->m_bLocked || pBack->m_bLocked) return DDERR_SURFACEBUSY;
    // Swapping is valid because CreateSurface gives both surfaces the same size, format and pitch.
    // Afterwards the back buffer holds the previous front picture, whereas a chain in system
    // memory leaves both with the same one.
    if (p->m_bVideoMemory) {
        p->m_aPixels.swap(pBack->m_aPixels);
    } else {
        // A chain in system memory cannot swap buffers: the back buffer is copied.
        p->m_aPixels = pBack->m_aPixels;
    }
    PresentPrimary(p);
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS* pCaps, IDirectDrawSurface** ppSurface) {
    if (pCaps == nullptr || ppSurface == nullptr) return DDERR_INVALIDPARAMS;
    *ppSurface = nullptr;
    // A back buffer is the one attachment known here. It is handed out without adding a reference,
    // matching Release, which leaves an attached back buffer alone.
    if ((pCaps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || m_pData->m_pBack == nullptr) return DDERR_NOTFOUND;
    *ppSurface = m_pData->m_pBack;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* pDesc) {
    // The caller must fill in dwSize beforehand; a record of another size is refused before it is
    // written to.
    if (pDesc == nullptr || pDesc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    CDrawSurfaceData* p = m_pData;
    std::memset(pDesc, 0, sizeof(*pDesc));
    pDesc->dwSize = sizeof(DDSURFACEDESC);
    pDesc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    pDesc->dwWidth = static_cast<DWORD>(p->m_nWidth);
    pDesc->dwHeight = static_cast<DWORD>(p->m_nHeight);
    pDesc->lPitch = p->m_nPitch;
    pDesc->dwBackBufferCount = p->m_pBack != nullptr ? 1 : 0;
    pDesc->ddsCaps.dwCaps = p->m_dwCaps;
    if (p->m_bHasKey) pDesc->ddckCKSrcBlt = p->m_key;
    FillPixelFormat(p->m_eFormat, &pDesc->ddpfPixelFormat);
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* pFormat) {
    if (pFormat == nullptr) return DDERR_INVALIDPARAMS;
    FillPixelFormat(m_pData->m_eFormat, pFormat);
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD dwFlags, DDCOLORKEY* pKey) {
    if (dwFlags != DDCKEY_SRCBLT) return DDERR_UNSUPPORTED;
    if (m_pData->m_bLost) return DDERR_SURFACELOST;
    // A null key removes the current one, after which keyed copies from this surface fail with
    // DDERR_NOCOLORKEY.
    m_pData->m_bHasKey = pKey != nullptr;
    if (pKey != nullptr) m_pData->m_key = *pKey;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetColorKey(DWORD dwFlags, DDCOLORKEY* pKey) {
    if (dwFlags != DDCKEY_SRCBLT || pKey == nullptr) return DDERR_INVALIDPARAMS;
    if (!m_pData->m_bHasKey) return DDERR_NOCOLORKEY;
    *pKey = m_pData->m_key;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* pClipper) {
    // The new clipper gains its reference before the old one loses its own. Setting the same
    // clipper again while the surface holds its last reference would otherwise delete it in
    // between.
    if (pClipper != nullptr) pClipper->AddRef();
    if (m_pData->m_pClipper != nullptr) m_pData->m_pClipper->Release();
    m_pData->m_pClipper = pClipper;
    return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() { return m_pData->m_bLost ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface::Restore() {
    CDrawSurfaceData* p = m_pData;
    // Success when neither this surface nor its back buffer is lost, even while tests refuse
    // restoring.
    if (!p->m_bLost && (p->m_pBack == nullptr || !p->m_pBack->m_pData->m_bLost)) return DD_OK;
    if (g_bRefuseRestore) return DDERR_WRONGMODE;
    // The memory came back empty: whoever drew there draws again.
    auto restoreOne = [](CDrawSurfaceData* q) {
        if (!q->m_bLost) return;
        std::fill(q->m_aPixels.begin(), q->m_aPixels.end(), 0);
        q->m_bLost = false;
    };
    restoreOne(p);
    // Restoring the front brings its back buffer back too; a restore called on the back buffer
    // covers that one alone.
    if (p->m_pBack != nullptr) restoreOne(p->m_pBack->m_pData);
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* phDC) {
    if (phDC == nullptr) return DDERR_INVALIDPARAMS;
    *phDC = nullptr;
    CDrawSurfaceData* p = m_pData;
    if (p->m_bLost) return DDERR_SURFACELOST;
    if (p->m_bLocked) return DDERR_SURFACEBUSY;
    // The context draws straight into m_aPixels, so no copying back is needed when it is released.
    HDC hDC = PlatformCreateSurfaceDC(p->m_aPixels.data(), p->m_nPitch, p->m_nWidth, p->m_nHeight, p->m_eFormat);
    if (hDC == nullptr) return DDERR_GENERIC;
    // The context holds the surface locked: its pixels stay where it points.
    p->m_bLocked = true;
    p->m_hDC = hDC;
    *phDC = hDC;
    return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC hDC) {
    CDrawSurfaceData* p = m_pData;
    // Accepts only the context that GetDC handed out and that is still open.
    if (hDC == nullptr || hDC != p->m_hDC) return DDERR_INVALIDPARAMS;
    PlatformDeleteSurfaceDC(hDC);
    p->m_hDC = nullptr;
    // Ends the lock taken in GetDC and, on the primary, shows what was drawn.
    return Unlock(nullptr);
}

// ---------------------------------------------------------------------------
// The display object

HRESULT DirectDrawCreate(void* pGuid, IDirectDraw** ppDD, void* /*pUnknownOuter*/) {
    if (ppDD == nullptr) return DDERR_INVALIDPARAMS;
    *ppDD = nullptr;
    // Only the default display can be asked for; any device identifier is refused.
    if (pGuid != nullptr) return DDERR_INVALIDPARAMS;
    *ppDD = new IDirectDraw();
    return DD_OK;
}

IDirectDraw::IDirectDraw() : m_pDevice(new CDrawDevice) {}

// Drops the interface's hold; the device stays while surfaces still refer to it.
IDirectDraw::~IDirectDraw() { m_pDevice->Unhold(); }

ULONG IDirectDraw::AddRef() { return ++m_pDevice->m_nInterfaceRefs; }

ULONG IDirectDraw::Release() {
    ULONG n = --m_pDevice->m_nInterfaceRefs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDraw::QueryInterface(DDIID iid, LPVOID* ppObject) {
    if (ppObject == nullptr) return DDERR_INVALIDPARAMS;
    *ppObject = nullptr;
    // The second interface version is this same object with one more reference; other identifiers
    // fail and leave the result null.
    if (iid != IID_IDirectDraw2) return DDERR_INVALIDPARAMS;
    AddRef();
    *ppObject = this;
    return DD_OK;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND hWnd, DWORD dwFlags) {
    CDrawDevice* d = m_pDevice;
    if (dwFlags & DDSCL_EXCLUSIVE) {
        // The exclusive level needs the full-screen flag and an existing window, because
        // SetDisplayMode and the presenting of a flipping chain work on that window.
        if ((dwFlags & DDSCL_FULLSCREEN) == 0 || hWnd == nullptr || !IsWindow(hWnd)) return DDERR_INVALIDPARAMS;
        HRESULT hFail = g_hExclusiveFailure;
        // A failure set by a test leaves the previous level and window in place.
        if (hFail != DD_OK) return hFail;
        d->m_bExclusive = true;
        d->m_hCoopWnd = hWnd;
        return DD_OK;
    }
    if ((dwFlags & DDSCL_NORMAL) == 0) return DDERR_INVALIDPARAMS;
    if (hWnd != nullptr && !IsWindow(hWnd)) return DDERR_INVALIDPARAMS;
    // A mode set earlier stays recorded but no longer counts until the exclusive level returns.
    d->m_bExclusive = false;
    d->m_hCoopWnd = hWnd;
    return DD_OK;
}

// Returns a copy, so callers can walk the list without the lock. The inner block releases the
// mutex before the real modes are asked for.
std::vector<CDrawModeEntry> DrawCurrentModes() {
    {
        std::lock_guard<std::mutex> lock(g_drawMutex);
        if (g_bFakeModes) return FakeModes();
    }
    return DrawRealModes();
}

HRESULT IDirectDraw::EnumDisplayModes(DWORD dwFlags, DDSURFACEDESC* pFilter, LPVOID pContext,
                                      LPDDENUMMODESCALLBACK pfnCallback) {
    if (pfnCallback == nullptr) return DDERR_INVALIDPARAMS;
    std::vector<CDrawModeEntry> aModes = DrawCurrentModes();
    std::vector<CDrawModeEntry> aSeen;
    for (const CDrawModeEntry& m : aModes) {
        if (pFilter != nullptr) {
            if ((pFilter->dwFlags & DDSD_WIDTH) && pFilter->dwWidth != m.m_nWidth) continue;
            if ((pFilter->dwFlags & DDSD_HEIGHT) && pFilter->dwHeight != m.m_nHeight) continue;
            if ((pFilter->dwFlags & DDSD_PIXELFORMAT) && pFilter->ddpfPixelFormat.dwRGBBitCount != m.m_nBits) continue;
        }
        // Without DDEDM_REFRESHRATES the rate is reported as 0 and ignored when comparing.
        // 640x480x16 at 60 and at 75 Hz is then one mode; with the flag it is two.
        DWORD nRefresh = (dwFlags & DDEDM_REFRESHRATES) ? m.m_nRefresh : 0;
        // The pixel format is not compared, so of two 16-bit modes of equal size and rate the
        // first in the list is reported.
        bool bDuplicate = std::any_of(aSeen.begin(), aSeen.end(), [&](const CDrawModeEntry& s) {
            return s.m_nWidth == m.m_nWidth && s.m_nHeight == m.m_nHeight && s.m_nBits == m.m_nBits &&
                   s.m_nRefresh == nRefresh;
        });
        if (bDuplicate) continue;
        CDrawModeEntry seen = m;
        seen.m_nRefresh = nRefresh;
        aSeen.push_back(seen);
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
        desc.dwWidth = m.m_nWidth;
        desc.dwHeight = m.m_nHeight;
        // Rows of a mode are counted without padding, unlike those of a surface: 800 pixels at 24
        // bits give 2400 bytes.
        desc.lPitch = static_cast<LONG>(m.m_nWidth * (m.m_nBits / 8));
        desc.dwRefreshRate = nRefresh;
        FillPixelFormat(m.m_eFormat, &desc.ddpfPixelFormat);
        // No lock is held during the callback, so it may call back into this interface.
        if (pfnCallback(&desc, pContext) == DDENUMRET_CANCEL) break;
    }
    return DD_OK;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp, DWORD dwRefreshRate,
                                    DWORD /*dwFlags*/) {
    CDrawDevice* d = m_pDevice;
    if (!d->m_bExclusive) return DDERR_NOEXCLUSIVEMODE;
    std::vector<CDrawModeEntry> aModes = DrawCurrentModes();
    const CDrawModeEntry* pFound = nullptr;
    for (const CDrawModeEntry& m : aModes) {
        // A rate of 0 accepts the first entry of the right size and depth, and that entry's own
        // rate is recorded below.
        if (m.m_nWidth == dwWidth && m.m_nHeight == dwHeight && m.m_nBits == dwBpp &&
            (dwRefreshRate == 0 || m.m_nRefresh == dwRefreshRate)) {
            // Points into the local list, which lives until the method returns.
            pFound = &m;
            break;
        }
    }
    if (pFound == nullptr) return DDERR_INVALIDMODE;
    d->m_bModeSet = true;
    d->m_nModeWidth = dwWidth;
    d->m_nModeHeight = dwHeight;
    d->m_nModeBits = dwBpp;
    d->m_nModeRefresh = pFound->m_nRefresh;
    d->m_eModeFormat = pFound->m_eFormat;
    PlatformSetWindowFramed(d->m_hCoopWnd, FALSE);
    SetWindowFullScreen(d->m_hCoopWnd, TRUE);
    return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
    CDrawDevice* d = m_pDevice;
    // The window may have been destroyed since the mode was set, so it is checked again before
    // use.
    if (d->m_bModeSet && d->m_hCoopWnd != nullptr && IsWindow(d->m_hCoopWnd)) SetWindowFullScreen(d->m_hCoopWnd, FALSE);
    d->m_bModeSet = false;
    return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC* pDesc) {
    if (pDesc == nullptr || pDesc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    CDrawDevice* d = m_pDevice;
    DWORD nWidth, nHeight;
    EDrawFormat eFormat;
    DWORD nRefresh = 0;
    if (d->m_bExclusive && d->m_bModeSet) {
        nWidth = d->m_nModeWidth;
        nHeight = d->m_nModeHeight;
        eFormat = d->m_eModeFormat;
        nRefresh = d->m_nModeRefresh;
    } else {
        // The desktop branch reports a refresh rate of 0.
        eFormat = DrawDesktopFormat(&nWidth, &nHeight);
    }
    std::memset(pDesc, 0, sizeof(*pDesc));
    pDesc->dwSize = sizeof(DDSURFACEDESC);
    pDesc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    pDesc->dwWidth = nWidth;
    pDesc->dwHeight = nHeight;
    pDesc->lPitch = static_cast<LONG>(nWidth) * FORMAT_BYTES[eFormat];
    pDesc->dwRefreshRate = nRefresh;
    FillPixelFormat(eFormat, &pDesc->ddpfPixelFormat);
    return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD /*dwFlags*/, IDirectDrawClipper** ppClipper, void* /*pUnknownOuter*/) {
    if (ppClipper == nullptr) return DDERR_INVALIDPARAMS;
    *ppClipper = new IDirectDrawClipper();
    return DD_OK;
}

// Allocates the pixels of a surface and charges them to video or system memory.
static HRESULT AllocateSurface(CDrawSurfaceData* p, DWORD dwRequested) {
    p->m_nBytes = FORMAT_BYTES[p->m_eFormat];
    // Rows are padded to 8 bytes so that callers that assume pitch = width fail.
    p->m_nPitch = static_cast<LONG>((static_cast<LONGLONG>(p->m_nWidth) * p->m_nBytes + 7) & ~7LL);
    LONGLONG nSize = static_cast<LONGLONG>(p->m_nPitch) * p->m_nHeight;
    // A request for one kind of memory gets that kind or fails. A request for neither tries video
    // memory first and falls back to system memory.
    bool bWantVideo = (dwRequested & DDSCAPS_VIDEOMEMORY) != 0;
    bool bWantSystem = (dwRequested & DDSCAPS_SYSTEMMEMORY) != 0;
    if (bWantVideo && bWantSystem) return DDERR_INVALIDPARAMS;
    if (bWantSystem) {
        if (!TakeMemory(false, nSize)) return DDERR_OUTOFMEMORY;
        p->m_bVideoMemory = false;
    } else if (TakeMemory(true, nSize)) {
        p->m_bVideoMemory = true;
    } else if (bWantVideo) {
        return DDERR_OUTOFVIDEOMEMORY;
    } else if (TakeMemory(false, nSize)) {
        p->m_bVideoMemory = false;
    } else {
        return DDERR_OUTOFMEMORY;
    }
    // Recorded only after a charge went through, so a failed surface does not return bytes it
    // never took.
    p->m_nMemory = nSize;
    p->m_aPixels.assign(static_cast<size_t>(nSize), 0);
    // The caps name the memory actually used, so a caller that left the choice open can read it
    // from GetSurfaceDesc.
    p->m_dwCaps = (dwRequested & ~(DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY)) |
                  (p->m_bVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    // Only a fully allocated surface enters the set, so PlatformLoseAllSurfaces never meets a
    // half-made one.
    std::lock_guard<std::mutex> lock(g_drawMutex);
    LiveSurfaces().insert(p);
    return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, void* /*pUnknownOuter*/) {
    if (ppSurface == nullptr) return DDERR_INVALIDPARAMS;
    *ppSurface = nullptr;
    if (pDesc == nullptr || pDesc->dwSize != sizeof(DDSURFACEDESC) || (pDesc->dwFlags & DDSD_CAPS) == 0) {
        return DDERR_INVALIDPARAMS;
    }
    CDrawDevice* d = m_pDevice;
    DWORD dwCaps = pDesc->ddsCaps.dwCaps;
    bool bPrimary = (dwCaps & DDSCAPS_PRIMARYSURFACE) != 0;
    bool bChain = bPrimary && (dwCaps & DDSCAPS_FLIP) != 0;
    DWORD nWidth = 0, nHeight = 0;
    EDrawFormat eFormat;
    if (d->m_bExclusive && d->m_bModeSet) {
        nWidth = d->m_nModeWidth;
        nHeight = d->m_nModeHeight;
        eFormat = d->m_eModeFormat;
    } else {
        // Gives a primary its size and format, and an off-screen surface the format it gets when
        // the request names none.
        eFormat = DrawDesktopFormat(&nWidth, &nHeight);
    }
    if (bPrimary) {
        // One primary per device; a new one can be made once the old one has been destroyed.
        if (d->m_pPrimary != nullptr) return DDERR_INVALIDPARAMS;
        if (bChain) {
            if (!d->m_bExclusive || !d->m_bModeSet) return DDERR_NOEXCLUSIVEMODE;
            // A chain has exactly one back buffer, which is all that Flip and GetAttachedSurface
            // handle.
            if ((pDesc->dwFlags & DDSD_BACKBUFFERCOUNT) == 0 || pDesc->dwBackBufferCount != 1) {
                return DDERR_INVALIDPARAMS;
            }
        }
    } else {
        // An off-screen surface must state both its width and its height; a primary takes them
        // from the mode instead.
        if ((pDesc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        nWidth = pDesc->dwWidth;
        nHeight = pDesc->dwHeight;
        if (pDesc->dwFlags & DDSD_PIXELFORMAT) {
            if (!FormatFromPixelFormat(pDesc->ddpfPixelFormat, &eFormat)) return DDERR_INVALIDPIXELFORMAT;
        }
    }
    // The bound keeps the sizes within range: 16384 pixels of 4 bytes make a pitch of 65536, and
    // 16384 such rows make 1 GiB.
    if (nWidth == 0 || nHeight == 0 || nWidth > 16384 || nHeight > 16384) return DDERR_INVALIDPARAMS;

    IDirectDrawSurface* pSurface = new IDirectDrawSurface();
    CDrawSurfaceData* p = pSurface->m_pData;
    p->m_nWidth = static_cast<int>(nWidth);
    p->m_nHeight = static_cast<int>(nHeight);
    p->m_eFormat = eFormat;
    DWORD dwOwnCaps = bChain ? (dwCaps | DDSCAPS_FRONTBUFFER) & ~DDSCAPS_BACKBUFFER : dwCaps;
    HRESULT hr = AllocateSurface(p, dwOwnCaps);
    if (hr == DD_OK && bChain) {
        IDirectDrawSurface* pBack = new IDirectDrawSurface();
        CDrawSurfaceData* q = pBack->m_pData;
        q->m_nWidth = p->m_nWidth;
        q->m_nHeight = p->m_nHeight;
        q->m_eFormat = eFormat;
        // The back buffer asks for the very memory the front received, as Flip expects. If the
        // front took the last video memory, the back buffer does not fall back to system memory
        // and the whole creation fails.
        DWORD dwBackCaps =
            (dwCaps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY)) |
            DDSCAPS_BACKBUFFER | (p->m_bVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
        hr = AllocateSurface(q, dwBackCaps);
        if (hr == DD_OK) {
            // The device is attached and counted only after success, so deleting a failed surface
            // does not release a hold it never took.
            q->m_pDevice = d;
            d->m_nHolders++;
            q->m_pChainFront = pSurface;
            p->m_pBack = pBack;
        } else {
            delete pBack;
        }
    }
    if (hr != DD_OK) {
        // Also returns the front's memory when it was the back buffer that failed.
        delete pSurface;
        return hr;
    }
    p->m_pDevice = d;
    d->m_nHolders++;
    if (bPrimary) d->m_pPrimary = p;
    *ppSurface = pSurface;
    return DD_OK;
}

// ---------------------------------------------------------------------------
// Test hooks

BOOL PlatformDrawFormatOfDepth(DWORD nBitsPerPixel, BOOL b555, EDrawFormat& eFormat) {
    // b555 matters at 16 bits alone. For any other depth eFormat is left unset, so callers must
    // check the result first.
    switch (nBitsPerPixel) {
        case 16:
            eFormat = b555 ? DRAWFMT_555 : DRAWFMT_565;
            return TRUE;
        case 24:
            eFormat = DRAWFMT_24;
            return TRUE;
        case 32:
            eFormat = DRAWFMT_32;
            return TRUE;
        default:
            return FALSE;
    }
}

void PlatformSetFakeDisplayModes(const PLATFORMDISPLAYMODE* pModes, int nCount) {
    std::lock_guard<std::mutex> lock(g_drawMutex);
    FakeModes().clear();
    // A null list or a count of 0 brings the real modes back.
    g_bFakeModes = pModes != nullptr && nCount > 0;
    for (int i = 0; g_bFakeModes && i < nCount; i++) {
        const PLATFORMDISPLAYMODE& m = pModes[i];
        EDrawFormat eFormat;
        // The display offers no other depth.
        if (!PlatformDrawFormatOfDepth(m.nBitsPerPixel, m.b555, eFormat)) continue;
        FakeModes().push_back({m.nWidth, m.nHeight, m.nBitsPerPixel, m.nRefreshRate, eFormat});
    }
}

void PlatformLoseAllSurfaces() {
    // Held for the whole walk, so no surface can leave the set and be deleted meanwhile.
    std::lock_guard<std::mutex> lock(g_drawMutex);
    for (CDrawSurfaceData* p : LiveSurfaces()) LoseSurface(p);
}

void PlatformRefuseSurfaceRestore(BOOL bRefuse) { g_bRefuseRestore = bRefuse != FALSE; }

void PlatformSetSurfaceMemory(LONGLONG nVideoBytes, LONGLONG nSystemBytes) {
    // Surfaces that already exceed a new limit keep their memory; only later allocations are
    // refused.
    std::lock_guard<std::mutex> lock(g_drawMutex);
    g_nVideoLimit = nVideoBytes;
    g_nSystemLimit = nSystemBytes;
}

// Stays in force for each exclusive request until DD_OK is set again.
void PlatformFailExclusiveLevel(HRESULT hResult) { g_hExclusiveFailure = hResult; }
