// The application object the engine benchmarks run under, and the pixel
// format of a display at a given depth.
#pragma once

#include "TkTalvik.h"
#include "video/TkVidVnt.h"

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
