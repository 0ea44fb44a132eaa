// A test frame through the engine's display: colour bars and fills, keyed and
// mirrored copies of a small image, and the game's own pointer over it.
//
//   viddemo [--bpp 16|24|32] [--555] [--windowed] [--size 640|800|1024]
//           [--frames N] [--screenshot] [--move] [--toggle FRAME]
//           [--data FOLDER [--images]] [--3d]
//
// --frames ends the program after N frames (0: run until the window closes);
// --screenshot writes the last frame to .\ScrnShot; --move walks the pointer
// round a circle; --toggle switches full screen and windowed at that frame,
// as Alt+Enter does. --555 makes the display's 16-bit modes 5-5-5. --data runs
// in a data folder written by the sample data builder (its pointer, and with
// --images the image panel: mosaic, tiles, creatures in every drawing mode,
// text and primitives, in place of the test frame). --3d draws through OpenGL
// (the driver of "GLSetup Driver" in its settings file, else the system's).
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ImagesDemo.h"
#include "PrimitivesDemo.h"
#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDraw.h"
#include "WinFiles.h"
#include "WinInput.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

namespace {

// Filled by ParseArguments before the application object exists and only read after that.
struct CDemoOptions {
    WORD m_nDepth = 16;
    BOOL m_b555 = FALSE;
    BOOL m_bWindowed = FALSE;
    // The height isn't stored; main derives it as three quarters of the width.
    int m_nWidth = 800;
    int m_nFrames = 0;
    // Takes effect only together with a --frames count above 0, because the picture is asked for
    // on the last counted frame.
    BOOL m_bScreenShot = FALSE;
    BOOL m_bMove = FALSE;
    // Negative means no switch. 0 is a real value and switches at the first update.
    int m_nToggleFrame = -1;
    std::string m_sData;
    BOOL m_bImages = FALSE;
    BOOL m_b3d = FALSE;
};

CDemoOptions g_options;

// The engine's application with the demo's answers to its hooks: each thread loop is handed on to
// the matching Run function, and the colour depth is kept in memory.
class CDemoApp : public CTalvik {
public:
    // Runs after the CTalvik part is built. The drawing code reaches the display through
    // g_pTalvik, so this object has to be created before the screen.
    CDemoApp() { g_pTalvik = this; }
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override { RunResourceLoop(); }
    void TimerThreadLoop() override { RunTimerLoop(); }
    void SoundThreadLoop() override { RunSoundLoop(); }
    WORD GetBitsPerPixel() override { return m_nDepth; }
    void SaveBitsPerPixel(WORD nBitsPerPixel) override { m_nDepth = nBitsPerPixel; }
    void GetScreenShotPrefix(CString& sPrefix) override { sPrefix = "Demo"; }

    // Atomic, so the depth may be read and saved from different threads without a data race. main
    // overwrites the 16 with the --bpp value before Run.
    std::atomic<WORD> m_nDepth{16};
};

// Colours are RGB words: red in the low byte.
DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

// The demo's one screen. RenderScreen counts frames and UpdateScreen reads that count to time the
// mode switch and move the pointer; the count and the one-shot flags are atomic, so the two may
// run on different threads. The sprite and the images are made when first drawn and dropped on
// deactivation, so the next frame after a return makes them again.
class CDemoScreen : public CTalvikScreen {
public:
    CDemoScreen() {
        SelectVideoMode(0);
        // The sample data's pointer, when the demo runs in a data folder.
        m_cPointer.SetResRef("POINTER", FALSE, TRUE);
    }

    void OnActivated() override {
        if (m_pVidMode == nullptr) return;
        m_pVidMode->SetPointerCell(&m_cPointer, 0, 0);
        m_pVidMode->m_bPointerShown = TRUE;
    }
    void OnDeactivated() override {
        ReleaseSprite();
        m_cImages.Release();
    }
    // Repeats the releases of OnDeactivated, which are harmless if already done. They happen here,
    // while the engine is still up, because the screen's own destructor runs after Run has
    // returned.
    void OnApplicationShutDown() override {
        ReleaseSprite();
        m_cImages.Release();
    }

    void UpdateScreen() override {
        int nFrame = m_nFrame;
        // Tests >= and not ==, since updates needn't see every frame number: with --toggle 50, an
        // update at 48 followed by one at 51 still switches at 51. The exchange comes last, so the
        // flag is spent only once the frame is reached, and it returns false a single time.
        if (g_options.m_nToggleFrame >= 0 && nFrame >= g_options.m_nToggleFrame && !m_bToggled.exchange(true)) {
            m_pTalvik->m_bFullScreenRequested = !m_pTalvik->m_bFullScreen;
        }
        if (g_options.m_bMove && m_pTalvik->m_wnd.GetSafeHwnd() != nullptr) {
            // At 0.15 radians a frame one round takes about 42 frames. The radii are a quarter of
            // the width and of the height, so at 800 by 600 the pointer starts at (600, 300) and
            // moves 200 across and 150 up and down from the centre.
            double a = nFrame * 0.15;
            POINT pt = {static_cast<LONG>(g_nScreenWidth / 2 + std::cos(a) * g_nScreenWidth / 4),
                        static_cast<LONG>(g_nScreenHeight / 2 + std::sin(a) * g_nScreenHeight / 4)};
            // SetCursorPos wants screen coordinates. In a window the point is relative to the
            // client area and must be converted; in full screen it is used as it is.
            if (!m_pTalvik->m_bFullScreen) ClientToScreen(m_pTalvik->m_wnd.GetSafeHwnd(), &pt);
            SetCursorPos(pt.x, pt.y);
        }
    }

    void RenderScreen() override {
        CVidMode* pMode = m_pVidMode;
        if (pMode == nullptr) return;
        // Without OpenGL there is nothing to draw on until the back surface exists. Leaving here,
        // before the increment, keeps such calls out of the frame count.
        if (!g_options.m_b3d && pMode->GetSurface(CVIDVNT_SURFACE_BACK) == nullptr) return;
        // Frames count from 1, so --frames 10 ends after ten drawn frames.
        int nFrame = ++m_nFrame;
        if (g_options.m_bImages) {
            // The cast isn't checked at run time: the image panel needs the mode object to be a
            // CVidVnt.
            m_cImages.Draw(static_cast<CVidVnt*>(pMode), nFrame);
        } else {
            DrawScene(pMode, nFrame);
        }
        // Asked for before the Flip of the same frame. With a frame count of 0 this never matches,
        // as nFrame starts at 1.
        if (g_options.m_bScreenShot && nFrame == g_options.m_nFrames) pMode->RequestScreenShot();
        pMode->Flip(TRUE);
        // More frames may be drawn before the window handles WM_CLOSE; the exchange lets the first
        // one report and post, and later ones pass by.
        if (g_options.m_nFrames > 0 && nFrame >= g_options.m_nFrames && !m_bClosing.exchange(true)) {
            std::printf("frames %d depth %u green mask %04X full screen %d presented %u%s\n", nFrame,
                        m_pVideo->GetBitsPerPixels(), static_cast<unsigned>(pMode->m_dwGreenMask),
                        m_pTalvik->m_bFullScreen, static_cast<unsigned>(PlatformPresentedFrameCount()),
                        m_pVideo->Is3dAccelerated() ? " through OpenGL" : "");
            // Output to a pipe or a file is buffered, so the line is pushed out before the
            // shutdown starts.
            std::fflush(stdout);
            // Posted, not sent: the call returns at once and drawing doesn't wait for the window
            // to close.
            PostMessageA(m_pTalvik->m_wnd.GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    }

    std::atomic<int> m_nFrame{0};

private:
    // Clearing the pointer matters as much as the release: DrawScene takes null as the sign to
    // make the sprite again.
    void ReleaseSprite() {
        if (m_pSprite != nullptr) m_pSprite->Release();
        m_pSprite = nullptr;
    }

    // Takes an RGB word and converts it to the pixel format of the current mode. The rectangle
    // comes by value because Blt wants a pointer it may write through.
    static void FillOn(CVidMode* pMode, IDirectDrawSurface* pSurface, RECT r, DWORD nRgb) {
        DDBLTFX fx = {sizeof(DDBLTFX), 0, pMode->RGBToPixel(nRgb)};
        m_pVideo->cSoftBlt.Blt(pSurface, &r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }

    // A 64 by 64 image on the colour key: an "F", so mirroring shows.
    void MakeSprite(CVidMode* pMode) {
        if (!pMode->CreateOffscreenSurface(&m_pSprite, 64, 64, CVIDVNT_CAPS_SYSTEM)) return;
        // The colour key is already a pixel value, so it goes in without RGBToPixel. The whole
        // image gets it first and the strokes are painted over it, leaving the key wherever there
        // is no letter.
        DDBLTFX fx = {sizeof(DDBLTFX), 0, pMode->m_dwColorKey};
        m_pVideo->cSoftBlt.Blt(m_pSprite, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        FillOn(pMode, m_pSprite, {8, 4, 24, 60}, Rgb(255, 140, 0));
        FillOn(pMode, m_pSprite, {8, 4, 56, 18}, Rgb(255, 140, 0));
        FillOn(pMode, m_pSprite, {8, 26, 44, 38}, Rgb(255, 200, 60));
    }

    void DrawScene(CVidMode* pMode, int nFrame) {
        const int W = g_nScreenWidth;
        const int H = g_nScreenHeight;
        pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(24, 32, 64), 0, nullptr);
        static const DWORD s_aBars[8] = {Rgb(255, 255, 255), Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(0, 255, 0),
                                         Rgb(255, 0, 255),   Rgb(255, 0, 0),   Rgb(0, 0, 255),   Rgb(0, 0, 0)};
        for (int i = 0; i < 8; i++) {
            // Multiplying before dividing makes each bar end where the next begins, so no gap can
            // open whatever the width.
            RECT r = {i * W / 8, 0, (i + 1) * W / 8, H / 4};
            pMode->FillRect(CVIDVNT_SURFACE_BACK, s_aBars[i], 0, &r);
        }
        // A grey ramp and a checker board.
        for (int i = 0; i < 32; i++) {
            RECT r = {i * W / 32, H / 4, (i + 1) * W / 32, H / 4 + H / 12};
            // Spreads 32 steps over the full range: step 0 gives 0, step 16 gives 131 and step 31
            // gives 255.
            DWORD v = static_cast<DWORD>(i * 255 / 31);
            pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(v, v, v), 0, &r);
        }
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 8; x++) {
                // Squares with an odd sum are skipped and keep the background fill as the dark
                // half of the board.
                if ((x + y) % 2 != 0) continue;
                RECT r = {W / 16 + x * 24, H / 2 + y * 24, W / 16 + x * 24 + 24, H / 2 + y * 24 + 24};
                pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(200, 200, 200), 0, &r);
            }
        }
        // The board ends 96 pixels below the middle, so the panel starts 8 pixels under it. At 800
        // by 600 it is 400 wide and 196 high from y = 404.
        DrawPrimitivesDemo(pMode, 0, H / 2 + 104, W / 2, H / 2 - 104, nFrame);
        // The keyed and mirrored copies are of surfaces, which OpenGL has not.
        if (m_pVideo->Is3dAccelerated()) return;
        if (m_pSprite == nullptr) MakeSprite(pMode);
        // If the sprite couldn't be made, the rest is left out for this frame and the next one
        // tries again.
        if (m_pSprite == nullptr) return;
        IDirectDrawSurface* pBack = pMode->GetSurface(CVIDVNT_SURFACE_BACK);
        RECT rSprite = {0, 0, 64, 64};
        const int nBaseX = W / 2;
        const int nBaseY = H / 2;
        // The modulus keeps the row of three on the screen. At a width of 800 it is 200, so the
        // shift runs from 0 to 196 in steps of 4 and the last copy ends at 400 + 196 + 136 + 64 =
        // 796. It needs a width above 400, which the --size choices all give.
        const int nShift = (nFrame * 4) % (W / 2 - 64 * 3 - 8);
        // DDBLT_DDFX makes the blit heed the mirror field of the DDBLTFX; the first copy leaves it
        // out and is keyed only.
        struct {
            DWORD m_dwFlags;
            DWORD m_dwFx;
        } aCopies[3] = {{DDBLT_KEYSRC, 0},
                        {DDBLT_KEYSRC | DDBLT_DDFX, DDBLTFX_MIRRORLEFTRIGHT},
                        {DDBLT_KEYSRC | DDBLT_DDFX, DDBLTFX_MIRRORUPDOWN}};
        for (int i = 0; i < 3; i++) {
            RECT rDest = {nBaseX + nShift + i * 68, nBaseY, nBaseX + nShift + i * 68 + 64, nBaseY + 64};
            DDBLTFX fx = {sizeof(DDBLTFX), aCopies[i].m_dwFx, 0};
            m_pVideo->cSoftBlt.Blt(pBack, &rDest, m_pSprite, &rSprite, aCopies[i].m_dwFlags | DDBLT_WAIT, &fx);
        }
        // A plain (unkeyed) copy shows the key colour around the image.
        RECT rPlain = {nBaseX, nBaseY + 80, nBaseX + 64, nBaseY + 144};
        m_pVideo->cSoftBlt.Blt(pBack, &rPlain, m_pSprite, &rSprite, DDBLT_WAIT, nullptr);
    }

    CVidCell m_cPointer;
    CImagesDemo m_cImages;
    IDirectDrawSurface* m_pSprite = nullptr;
    std::atomic<bool> m_bClosing{false};
    std::atomic<bool> m_bToggled{false};
};

// Answers the engine's message boxes with yes at once, so a run never stops to wait for a user.
int AnswerYes(HWND, LPCSTR, LPCSTR, UINT) { return IDYES; }

void PrintUsage(FILE* pOut) {
    std::fprintf(pOut,
                 "usage: viddemo [--data FOLDER] [--bpp 16|24|32] [--555] [--windowed] [--size 640|800|1024]\n"
                 "               [--frames N] [--screenshot] [--move] [--toggle FRAME] [--images] [--3d]\n");
}

// FALSE with *pExit set: the program ends with that status (--help: 0).
BOOL ParseArguments(int argc, char** argv, int* pExit) {
    for (int i = 1; i < argc; i++) {
        std::string s = argv[i];
        // Takes the following argument as a number and steps i past it; with none left it returns
        // FALSE and i stays. Text that is no number reads as 0, which --bpp and --size refuse but
        // --frames and --toggle accept as 0.
        auto next = [&](int* pValue) -> BOOL {
            if (i + 1 >= argc) return FALSE;
            *pValue = std::atoi(argv[++i]);
            return TRUE;
        };
        int nValue = 0;
        // A value out of range fails the whole condition, matches none of the later names and ends
        // in the last branch. By then i has moved on, so for "--bpp 15" the message names 15.
        if (s == "--bpp" && next(&nValue) && (nValue == 16 || nValue == 24 || nValue == 32)) {
            g_options.m_nDepth = static_cast<WORD>(nValue);
        } else if (s == "--555") {
            g_options.m_b555 = TRUE;
        } else if (s == "--windowed") {
            g_options.m_bWindowed = TRUE;
        } else if (s == "--size" && next(&nValue) && (nValue == 640 || nValue == 800 || nValue == 1024)) {
            g_options.m_nWidth = nValue;
        } else if (s == "--frames" && next(&nValue) && nValue >= 0) {
            g_options.m_nFrames = nValue;
        } else if (s == "--screenshot") {
            g_options.m_bScreenShot = TRUE;
        } else if (s == "--move") {
            g_options.m_bMove = TRUE;
        } else if (s == "--toggle" && next(&nValue) && nValue >= 0) {
            g_options.m_nToggleFrame = nValue;
        } else if (s == "--data" && i + 1 < argc) {
            g_options.m_sData = argv[++i];
        } else if (s == "--images") {
            g_options.m_bImages = TRUE;
        } else if (s == "--3d") {
            g_options.m_b3d = TRUE;
        } else if (s == "--help" || s == "-h") {
            // Help that was asked for goes to standard output with status 0; a bad argument prints
            // the same text to the error stream with status 2.
            PrintUsage(stdout);
            *pExit = 0;
            return FALSE;
        } else {
            std::fprintf(stderr, "viddemo: unknown or bad argument %s\n", argv[i]);
            PrintUsage(stderr);
            *pExit = 2;
            return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    int nExit = 0;
    if (!ParseArguments(argc, argv, &nExit)) return nExit;
    // Checked after parsing, so --images and --data may come in either order.
    if (g_options.m_bImages && g_options.m_sData.empty()) {
        std::fprintf(stderr, "viddemo: --images needs --data\n");
        return 2;
    }
    if (!g_options.m_sData.empty()) SetBaseFolder(g_options.m_sData.c_str());
    // The screen size is settled before the application and the screen are built. The widths 640,
    // 800 and 1024 give heights of 480, 600 and 768.
    g_nScreenWidth = static_cast<WORD>(g_options.m_nWidth);
    g_nScreenHeight = static_cast<WORD>(g_options.m_nWidth * 3 / 4);
    // The image panel's grid uses tile surfaces 0 to 5, so this must not drop below 6.
    g_nTileSurfaces = 8;
    if (g_options.m_b555) {
        // Three depths of the chosen size, of which the 16-bit one alone carries TRUE in its last
        // field.
        const PLATFORMDISPLAYMODE aModes[3] = {{g_nScreenWidth, g_nScreenHeight, 16, 60, TRUE},
                                               {g_nScreenWidth, g_nScreenHeight, 24, 60, FALSE},
                                               {g_nScreenWidth, g_nScreenHeight, 32, 60, FALSE}};
        PlatformSetFakeDisplayModes(aModes, 3);
    }
    SetMessageBoxHandler(AnswerYes);
    int nResult;
    {
        // The inner block ends the lives of both objects before main returns; the screen, declared
        // second, is destroyed first.
        CDemoApp app;
        app.m_nDepth = g_options.m_nDepth;
        app.cVideo.m_b3dAccelerated = g_options.m_b3d;
        // Both flags start equal, so no switch is pending at the start; UpdateScreen asks for one
        // by making them differ.
        app.m_bFullScreen = app.m_bFullScreenRequested = g_options.m_bWindowed ? 0 : 1;
        if (!g_options.m_sData.empty()) {
            app.InitKeyTable();
            app.cDimm.AddToDirectoryList(".\\override\\", TRUE);
        }
        CDemoScreen screen;
        app.AddScreen(&screen);
        app.m_pStartScreen = &screen;
        nResult = app.Run(nullptr, nullptr, "", 1);
    }
    return nResult;
}
