// Presenting frames and the blitter's copies, against memcpy measured in the
// same run (each iteration times both).
//
// Presenting: the game mode is brought up on a window through CVideo and
// CVidVnt as the game does, with SDL's dummy video driver, and CVidVnt::Flip
// shows the back surface: full screen at 800x600 in 16 bits (5-6-5) and 24
// bits, and at 1600x1200 in 32 bits (a flip of the chain, then the frame goes
// to SDL, scaled to the window); windowed at 800x600 on desktops of 16, 24 and
// 32 bits (the copy into the primary's client area, then the frame goes to
// SDL). The reference is memcpy of the bytes the present has to move at the
// least: the window's 32-bit pixels, or the frame's bytes where the frame is
// larger (a picture scaled down). Goal: within 3 times.
//
// Blitter: 640x480 surfaces copied onto others, plain and source-keyed with
// 0, 50 and 100 per cent of the pixels keyed, through the display's copy at
// 16, 24 and 32 bits and through the processor copies that the options select
// in 16 bits; BltFast as the game copies, and Blt mirrored left to right as
// creatures facing the other way are drawn. Half-keyed sources come twice:
// keyed pixels scattered one by one (the worst case for the key test) and in
// runs of 1 to 64 pixels, as sprites have them. The reference is memcpy of
// the surface's bytes. Goals: plain within 1.5 times, keyed within 3 times.
//
// Counters: "ratio" = time of the call over memcpy time, "us" and "memcpy
// us" the mean times of one call and one copy, "bytes" the bytes the
// reference copies. With the
// dummy driver the window is the dummy desktop's size (1024x768), so a
// full-screen frame is scaled to it.
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "BenchTalvik.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TkTalvik.h"
#include "WinDraw.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "WinRandom.h"
#include "WinWindow.h"
#include "video/TkVidMode.h"
#include "video/TkVidSoftBlt.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

DDSURFACEDESC EmptyDesc() {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof(d));
    d.dwSize = sizeof(d);
    return d;
}

// The application, its window and the display in one configuration at a time.
// Everything stays on the thread that made the window, as presenting requires.
class CBenchDisplay {
public:
    CBenchDisplay() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        char szTemplate[] = "/tmp/qvpresentbenchXXXXXX";
        if (mkdtemp(szTemplate) != nullptr) {
            s_sFolder = szTemplate;
            SetBaseFolder(s_sFolder.c_str());
            std::atexit([] { (void)system(("rm -rf '" + s_sFolder + "'").c_str()); });
        }
        g_nTileSurfaces = 8;
        g_nRefreshRateCap = 60;
        m_pApp = new CBenchTalvik();
        m_hWnd = OpenBenchWindow(*m_pApp, "PresentBenchWindow", 800, 600);
    }

    // Brings the game mode up at this size, depth and kind of display; the mode,
    // or null with the reason in *pError.
    CVidVnt* BringUp(WORD nWidth, WORD nHeight, WORD nBits, BOOL bFullScreen, std::string* pError) {
        if (m_pMode != nullptr && nWidth == m_nWidth && nHeight == m_nHeight && nBits == m_nBits &&
            bFullScreen == m_bFullScreen) {
            return m_pMode;
        }
        TakeDown();
        if (m_hWnd == nullptr) {
            *pError = "no window";
            return nullptr;
        }
        g_nScreenWidth = nWidth;
        g_nScreenHeight = nHeight;
        // A windowed mode takes the desktop's depth: the desktop is made as
        // deep as the case asks.
        PlatformSetFakeDesktopDepth(bFullScreen ? 0 : nBits, FALSE);
        // The dummy display lists only its own size: the game sizes are offered
        // as a display would.
        const PLATFORMDISPLAYMODE mode = {nWidth, nHeight, nBits, 60, FALSE};
        PlatformSetFakeDisplayModes(&mode, 1);
        WritePrivateProfileStringA("Program Options", "BitsPerPixel", std::to_string(nBits).c_str(),
                                   m_pApp->GetIniFileName());
        m_pApp->m_bFullScreen = m_pApp->m_bFullScreenRequested = bFullScreen ? 1 : 0;
        if (!m_pApp->cVideo.Initialize(m_hWnd, bFullScreen ? 1 : 0)) {
            *pError = "the display did not start";
            return nullptr;
        }
        CVidVnt* pMode = static_cast<CVidVnt*>(m_pApp->cVideo.GetVidMode(0));
        if (pMode == nullptr || !pMode->Activate(nullptr, m_hWnd, bFullScreen)) {
            *pError = "the game mode did not come up";
            m_pApp->cVideo.Shutdown();
            return nullptr;
        }
        m_pApp->cVideo.cSoftBlt.SelectRoutines();
        m_pMode = pMode;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_nBits = nBits;
        m_bFullScreen = bFullScreen;
        return m_pMode;
    }

    void TakeDown() {
        if (m_pMode == nullptr) return;
        m_pApp->cVideo.Shutdown();
        PlatformSetFakeDisplayModes(nullptr, 0);
        PlatformSetFakeDesktopDepth(0, FALSE);
        m_pMode = nullptr;
    }

    CBenchTalvik* m_pApp = nullptr;
    HWND m_hWnd = nullptr;
    CVidVnt* m_pMode = nullptr;
    WORD m_nWidth = 0;
    WORD m_nHeight = 0;
    WORD m_nBits = 0;
    BOOL m_bFullScreen = FALSE;
    static std::string s_sFolder;
};

std::string CBenchDisplay::s_sFolder;

CBenchDisplay& Display() {
    static CBenchDisplay* s_pDisplay = new CBenchDisplay();
    return *s_pDisplay;
}

// Fills a locked surface with the game's random numbers.
void FillNoise(const DDSURFACEDESC& d, unsigned nSeed) {
    WinSrand(nSeed);
    BYTE* pRow = static_cast<BYTE*>(d.lpSurface);
    const size_t nRowBytes = static_cast<size_t>(d.dwWidth) * (d.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < d.dwHeight; y++, pRow += d.lPitch) {
        for (size_t i = 0; i < nRowBytes; i++) pRow[i] = static_cast<BYTE>(WinRand());
    }
}

void Report(benchmark::State& state, const std::string& sGoal, double fSubject, double fCopy, double fGoal) {
    const double fIterations = static_cast<double>(state.iterations());
    state.counters["ratio"] = fCopy > 0 ? fSubject / fCopy : 0;
    if (fCopy > 0) RecordGoal(sGoal, fSubject / fCopy, fGoal, " times");
    state.counters["us"] = fIterations > 0 ? fSubject * 1e6 / fIterations : 0;
    state.counters["memcpy us"] = fIterations > 0 ? fCopy * 1e6 / fIterations : 0;
}

// ---- Presenting -------------------------------------------------------------

// Args: width, height, bits, full screen (1) or windowed (0).
void BM_PresentAgainstMemcpy(benchmark::State& state) {
    const WORD nWidth = static_cast<WORD>(state.range(0));
    const WORD nHeight = static_cast<WORD>(state.range(1));
    const WORD nBits = static_cast<WORD>(state.range(2));
    const BOOL bFullScreen = state.range(3) != 0;
    CBenchDisplay& display = Display();
    std::string sError;
    CVidVnt* pMode = display.BringUp(nWidth, nHeight, nBits, bFullScreen, &sError);
    if (pMode == nullptr) {
        state.SkipWithError(sError.c_str());
        return;
    }
    // Both buffers of a chain hold a picture; a windowed back surface is one.
    DDSURFACEDESC d = EmptyDesc();
    for (unsigned nSeed : {7u, 11u}) {
        if (!pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, nullptr)) {
            state.SkipWithError("the back surface did not lock");
            return;
        }
        FillNoise(d, nSeed);
        pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
        if (!pMode->Flip(FALSE)) {
            state.SkipWithError("the flip failed");
            return;
        }
    }
    // A windowed display takes the desktop's depth whatever was asked.
    const DWORD nActualBits = d.ddpfPixelFormat.dwRGBBitCount;
    if (nActualBits != nBits) {
        state.SkipWithError(("the display gave " + std::to_string(nActualBits) + " bits").c_str());
        return;
    }
    RECT rClient = {0, 0, 0, 0};
    GetClientRect(display.m_hWnd, &rClient);
    const size_t nFrameBytes = static_cast<size_t>(d.dwWidth) * d.dwHeight * (nActualBits / 8);
    const size_t nWindowBytes = static_cast<size_t>(rClient.right) * static_cast<size_t>(rClient.bottom) * 4;
    const size_t nBytes = std::max(nFrameBytes, nWindowBytes);
    std::vector<BYTE> aSource(nBytes, 0x5A), aCopy(nBytes);
    const DWORD nFramesBefore = PlatformPresentedFrameCount();
    double fPresent = 0, fCopy = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pMode->Flip(FALSE);
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(aCopy.data(), aSource.data(), nBytes);
        benchmark::DoNotOptimize(aCopy.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        fPresent += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
    }
    // A flip that shows nothing would measure nothing.
    if (PlatformPresentedFrameCount() - nFramesBefore != static_cast<DWORD>(state.iterations())) {
        state.SkipWithError("not every flip reached the window");
        return;
    }
    Report(state,
           "present-" + std::to_string(nWidth) + "x" + std::to_string(nHeight) + "-" + std::to_string(nBits) +
               (bFullScreen ? "-full" : "-window"),
           fPresent, fCopy, 3.0);
    state.counters["bytes"] = static_cast<double>(nBytes);
    state.counters["window w"] = rClient.right;
}

BENCHMARK(BM_PresentAgainstMemcpy)
    ->ArgNames({"w", "h", "bits", "full"})
    ->Args({800, 600, 16, 1})
    ->Args({800, 600, 24, 1})
    ->Args({1600, 1200, 32, 1})
    ->Args({800, 600, 16, 0})
    ->Args({800, 600, 24, 0})
    ->Args({800, 600, 32, 0})
    ->Unit(benchmark::kMicrosecond);

// ---- The blitter ------------------------------------------------------------

const DWORD BLT_WIDTH = 640;
const DWORD BLT_HEIGHT = 480;

// Two 640x480 surfaces of one depth on a display object of their own, the
// source keyed on pure green as the game keys.
struct CBltPair {
    IDirectDraw* m_pDD = nullptr;
    IDirectDrawSurface* m_pSrc = nullptr;
    IDirectDrawSurface* m_pDest = nullptr;
    DWORD m_nKey = 0;

    ~CBltPair() {
        if (m_pSrc != nullptr) m_pSrc->Release();
        if (m_pDest != nullptr) m_pDest->Release();
        if (m_pDD != nullptr) m_pDD->Release();
    }

    IDirectDrawSurface* Make(WORD nBits) {
        DDSURFACEDESC d = EmptyDesc();
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = BLT_WIDTH;
        d.dwHeight = BLT_HEIGHT;
        d.ddsCaps.dwCaps = CVIDVNT_CAPS_SYSTEM;
        d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        d.ddpfPixelFormat.dwFlags = DDPF_RGB;
        d.ddpfPixelFormat.dwRGBBitCount = nBits;
        d.ddpfPixelFormat.dwRBitMask = nBits == 16 ? 0xF800 : 0xFF0000;
        d.ddpfPixelFormat.dwGBitMask = nBits == 16 ? 0x07E0 : 0x00FF00;
        d.ddpfPixelFormat.dwBBitMask = nBits == 16 ? 0x001F : 0x0000FF;
        IDirectDrawSurface* p = nullptr;
        if (m_pDD->CreateSurface(&d, &p, nullptr) != DD_OK) return nullptr;
        return p;
    }

    // The source: nKeyedPercent of its pixels are the key, scattered or, with
    // bRuns, in runs that alternate with runs of random colours (half of the
    // pixels then); the others random colours that are not the key.
    bool Create(WORD nBits, int nKeyedPercent, bool bRuns) {
        if (DirectDrawCreate(nullptr, &m_pDD, nullptr) != DD_OK) return false;
        m_pSrc = Make(nBits);
        m_pDest = Make(nBits);
        if (m_pSrc == nullptr || m_pDest == nullptr) return false;
        m_nKey = nBits == 16 ? 0x07E0 : 0x00FF00;
        DDCOLORKEY key = {m_nKey, m_nKey};
        if (m_pSrc->SetColorKey(DDCKEY_SRCBLT, &key) != DD_OK) return false;
        DDSURFACEDESC d = EmptyDesc();
        if (m_pSrc->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return false;
        WinSrand(1234);
        bool bInKeyRun = false;
        int nRunLeft = 0;
        const DWORD nBytes = nBits / 8u;
        for (DWORD y = 0; y < BLT_HEIGHT; y++) {
            BYTE* pRow = static_cast<BYTE*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch;
            for (DWORD x = 0; x < BLT_WIDTH; x++) {
                DWORD v = (static_cast<DWORD>(WinRand()) << 15 | static_cast<DWORD>(WinRand())) &
                          (nBits == 16 ? 0xFFFFu : 0xFFFFFFu);
                if (v == m_nKey) v ^= 1;
                if (bRuns) {
                    if (nRunLeft == 0) {
                        bInKeyRun = !bInKeyRun;
                        nRunLeft = 1 + WinRand() % 64;
                    }
                    nRunLeft--;
                    if (bInKeyRun) v = m_nKey;
                } else if (WinRand() % 100 < nKeyedPercent) {
                    v = m_nKey;
                }
                for (DWORD i = 0; i < nBytes; i++) pRow[x * nBytes + i] = static_cast<BYTE>(v >> (8 * i));
            }
        }
        m_pSrc->Unlock(d.lpSurface);
        return true;
    }

    // Whether a sample of the source's pixels that are not the key (every
    // pixel of an unkeyed copy) stand in the destination where the copy puts
    // them, mirrored or not.
    bool SampleCopied(WORD nBits, bool bKeyed, bool bMirror) {
        DDSURFACEDESC s = EmptyDesc(), d = EmptyDesc();
        if (m_pSrc->Lock(nullptr, &s, DDLOCK_WAIT, nullptr) != DD_OK) return false;
        if (m_pDest->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) {
            m_pSrc->Unlock(s.lpSurface);
            return false;
        }
        // The colour bytes: a 32-bit pixel's fourth byte is no colour.
        const DWORD nBytes = nBits / 8u;
        const DWORD nCompared = nBits == 16 ? 2 : 3;
        int nChecked = 0;
        bool bMatch = true;
        for (DWORD y = 3; y < BLT_HEIGHT; y += 29) {
            const BYTE* pSrc = static_cast<const BYTE*>(s.lpSurface) + static_cast<size_t>(y) * s.lPitch;
            const BYTE* pDest = static_cast<const BYTE*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch;
            for (DWORD x = 1; x < BLT_WIDTH; x += 37) {
                DWORD v = 0;
                for (DWORD i = 0; i < nBytes; i++) v |= static_cast<DWORD>(pSrc[x * nBytes + i]) << (8 * i);
                if (bKeyed && v == m_nKey) continue;
                const DWORD xTo = bMirror ? BLT_WIDTH - 1 - x : x;
                bMatch = bMatch && std::memcmp(pDest + xTo * nBytes, pSrc + x * nBytes, nCompared) == 0;
                nChecked++;
            }
        }
        m_pDest->Unlock(d.lpSurface);
        m_pSrc->Unlock(s.lpSurface);
        return nChecked > 0 && bMatch;
    }
};

// Args: bits, processor copies (1) or the display's (0), keyed per cent (-1 for
// a plain copy), keyed pixels in runs (1) or scattered (0), mirrored left to
// right through Blt (1) or a plain BltFast (0).
void BM_BlitAgainstMemcpy(benchmark::State& state) {
    const WORD nBits = static_cast<WORD>(state.range(0));
    const bool bSoftware = state.range(1) != 0;
    const int nKeyed = static_cast<int>(state.range(2));
    const bool bKeyed = nKeyed >= 0;
    const bool bRuns = state.range(3) != 0;
    const bool bMirror = state.range(4) != 0;
    CBenchDisplay& display = Display();
    // The blitter picks its routines from the display's depth.
    display.TakeDown();
    display.m_pApp->cVideo.m_nBitsPerPixel = nBits;
    CVidSoftBlt blitter;
    blitter.m_bSoftBltFast = bSoftware ? 1 : 0;
    blitter.m_bSoftSrcKeyBltFast = bSoftware ? 1 : 0;
    blitter.m_bSoftMirrorBlt = bSoftware ? 1 : 0;
    blitter.SelectRoutines();
    const CVidSoftBlt::BLTROUTINE pfnDisplay = bMirror ? &CVidSoftBlt::DirectDrawBlt : &CVidSoftBlt::DirectDrawBltFast;
    const CVidSoftBlt::BLTROUTINE pfnWanted = !bSoftware ? pfnDisplay
                                              : bKeyed   ? &CVidSoftBlt::SoftwareKeyedBlt
                                                         : &CVidSoftBlt::SoftwareBlt;
    const CVidSoftBlt::BLTROUTINE pfnChosen = bMirror ? (bKeyed ? blitter.m_pfnBltMirrorSrcKey : blitter.m_pfnBltMirror)
                                                      : (bKeyed ? blitter.m_pfnBltFastSrcKey : blitter.m_pfnBltFast);
    if (pfnChosen != pfnWanted) {
        state.SkipWithError("the blitter did not select the routine measured");
        return;
    }
    CBltPair pair;
    if (!pair.Create(nBits, bKeyed ? nKeyed : 0, bRuns)) {
        state.SkipWithError("the surfaces could not be made");
        return;
    }
    RECT rSrc = {0, 0, static_cast<LONG>(BLT_WIDTH), static_cast<LONG>(BLT_HEIGHT)};
    RECT rDest = rSrc;
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    const DWORD dwFastFlags = DDBLTFAST_WAIT | (bKeyed ? DDBLTFAST_SRCCOLORKEY : 0);
    const DWORD dwMirrorFlags = DDBLT_WAIT | DDBLT_DDFX | (bKeyed ? DDBLT_KEYSRC : 0);
    const size_t nBytes = static_cast<size_t>(BLT_WIDTH) * BLT_HEIGHT * (nBits / 8);
    std::vector<BYTE> aSource(nBytes, 0x5A), aCopy(nBytes);
    double fBlit = 0, fCopy = 0;
    HRESULT hr = DD_OK;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (bMirror) {
            hr |= blitter.Blt(pair.m_pDest, &rDest, pair.m_pSrc, &rSrc, dwMirrorFlags, &fx);
        } else {
            hr |= blitter.BltFast(pair.m_pDest, 0, 0, pair.m_pSrc, &rSrc, dwFastFlags);
        }
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(aCopy.data(), aSource.data(), nBytes);
        benchmark::DoNotOptimize(aCopy.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        fBlit += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
    }
    if (hr != DD_OK) {
        state.SkipWithError("a copy failed");
        return;
    }
    // A keyed copy of a wholly keyed source copies no pixel: nothing to
    // sample there.
    if (nKeyed < 100 && !pair.SampleCopied(nBits, bKeyed, bMirror)) {
        state.SkipWithError("the destination does not hold the source's pixels");
        return;
    }
    if (aCopy.front() != aSource.front() || aCopy.back() != aSource.back()) {
        state.SkipWithError("the reference copy did not copy");
        return;
    }
    std::string sGoal = "blit-" + std::to_string(nBits) + (bSoftware ? "-soft" : "");
    if (bKeyed) sGoal += "-keyed" + std::to_string(nKeyed) + (bRuns ? "-runs" : "");
    if (bMirror) sGoal += "-mirror";
    Report(state, sGoal, fBlit, fCopy, bKeyed ? 3.0 : 1.5);
    state.counters["bytes"] = static_cast<double>(nBytes);
}

void BlitArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bits", "soft", "keyed%", "runs", "mirror"});
    const int aCases[][2] = {{-1, 0}, {0, 0}, {50, 0}, {50, 1}, {100, 0}};
    const int aDisplays[][2] = {{16, 0}, {16, 1}, {24, 0}, {32, 0}};
    for (int nMirror = 0; nMirror <= 1; nMirror++) {
        for (const auto& c : aCases) {
            for (const auto& d : aDisplays) b->Args({d[0], d[1], c[0], c[1], nMirror});
        }
    }
}

BENCHMARK(BM_BlitAgainstMemcpy)->Apply(BlitArgs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
