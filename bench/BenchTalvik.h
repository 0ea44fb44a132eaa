// The application object the engine benchmarks run under, the pixel format
// of a display at a given depth, and the window and full-screen 32-bit mode
// the drawing benchmarks bring up.
#pragma once

#include <cstdlib>

#include "TkTalvik.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

class CBenchTalvik : public CTalvik {
public:
    CBenchTalvik() { g_pTalvik = this; }
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override { RunResourceLoop(); }
    void TimerThreadLoop() override { RunTimerLoop(); }
    void SoundThreadLoop() override { RunSoundLoop(); }
};

// Makes the mode the application's current one at 16 (565) or 32 bits.
inline void UseBenchDepth(CTalvik& app, CVidVnt& mode, WORD nBits) {
    DDPIXELFORMAT f = {};
    f.dwSize = sizeof(f);
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = nBits;
    f.dwRBitMask = nBits == 16 ? 0xF800 : 0xFF0000;
    f.dwGBitMask = nBits == 16 ? 0x07E0 : 0x00FF00;
    f.dwBBitMask = nBits == 16 ? 0x001F : 0x0000FF;
    mode.SetPixelFormat(f);
    app.cVideo.m_nBitsPerPixel = nBits;
    app.cVideo.m_pCurrentVidMode = &mode;
}

inline LRESULT BenchWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// A shown pop-up window of the size, of a window class of its own (szName,
// also its title), made the application's window as the game's own is.
inline HWND OpenBenchWindow(CTalvik& app, const char* szName, LONG nWidth, LONG nHeight) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = BenchWindowProc;
    wc.lpszClassName = szName;
    RegisterClassExA(&wc);
    HWND hWnd = CreateWindowExA(0, szName, szName, WS_POPUP | WS_VISIBLE, 0, 0, nWidth, nHeight, nullptr, nullptr,
                                nullptr, nullptr);
    app.m_wnd.Attach(hWnd);
    return hWnd;
}

// The game's full-screen mode at the screen size and 32 bits, in such a
// window, with the blitting routines of the machine chosen; ends the
// program when it cannot be had.
inline CVidVnt* StartBenchVideo(CTalvik& app, const char* szName, LONG nWidth, LONG nHeight) {
    g_nScreenWidth = static_cast<WORD>(nWidth);
    g_nScreenHeight = static_cast<WORD>(nHeight);
    HWND hWnd = OpenBenchWindow(app, szName, nWidth, nHeight);
    const PLATFORMDISPLAYMODE mode = {static_cast<DWORD>(nWidth), static_cast<DWORD>(nHeight), 32, 60, FALSE};
    PlatformSetFakeDisplayModes(&mode, 1);
    WritePrivateProfileStringA("Program Options", "BitsPerPixel", "32", app.GetIniFileName());
    app.m_bFullScreen = app.m_bFullScreenRequested = 1;
    if (!app.cVideo.Initialize(hWnd, 1)) abort();
    CVidVnt* pMode = static_cast<CVidVnt*>(app.cVideo.GetVidMode(0));
    if (pMode == nullptr || !pMode->Activate(nullptr, hWnd, TRUE)) abort();
    app.cVideo.cSoftBlt.SelectRoutines();
    return pMode;
}
