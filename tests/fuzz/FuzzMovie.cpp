// Movie files on arbitrary bytes, played to their end through the player and
// its decoders: once for a host with high colour (16-bit frames in 5-5-5)
// and a sound device, once for one without either (16-bit frames refused,
// palettes shown in two steps). Every frame handed out is read whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzLoaded.h"
#include "WinSound.h"
#include "movie/TkMovie.h"

namespace {

struct SInput {
    const uint8_t* pData;
    size_t nSize;
    size_t nPosition;
};

BOOL Read(void* hFile, void* pBuffer, DWORD nCount) {
    SInput* p = static_cast<SInput*>(hFile);
    if (p->nPosition > p->nSize || nCount > p->nSize - p->nPosition) return FALSE;
    memcpy(pBuffer, p->pData + p->nPosition, nCount);
    p->nPosition += nCount;
    return TRUE;
}

volatile DWORD s_nSeen;

DWORD Frame(const BYTE* pBuffer, DWORD nRowBytes, DWORD /*nHeight*/, DWORD nSourceX, DWORD nSourceY, DWORD nWidth,
            DWORD nRows, DWORD /*nDestX*/, DWORD /*nDestY*/, BOOL /*b16Bit*/) {
    DWORD nSum = 0;
    for (DWORD y = 0; y < nRows; y++) {
        const BYTE* pRow = pBuffer + static_cast<size_t>(nSourceY + y) * nRowBytes + nSourceX;
        for (DWORD x = 0; x < nWidth; x++) nSum += pRow[x];
    }
    s_nSeen = nSum;
    return 0;
}

void Palette(const BYTE* pPalette, DWORD nFirst, DWORD nCount) {
    DWORD nSum = 0;
    for (DWORD i = 3 * nFirst; i < 3 * (nFirst + nCount); i++) nSum += pPalette[i];
    s_nSeen = nSum;
}

DWORD s_nClock = 0;
DWORD Clock() { return s_nClock += 5; }

IDirectSound* Device() {
    static IDirectSound* s_pDevice = [] {
        IDirectSound* p = nullptr;
        DirectSoundUseDevicesWithoutOutput(TRUE);
        if (DirectSoundCreate(nullptr, &p, nullptr) == DS_OK) p->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        return p;
    }();
    return s_pDevice;
}

void Play(const uint8_t* pData, size_t nSize, BOOL bHighColor) {
    static const DDPIXELFORMAT s_f555 = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0x7C00, 0x3E0, 0x1F, 0};
    static const DDPIXELFORMAT s_f565 = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0};
    MveSetMemoryCallbacks([](DWORD n) { return malloc(n); }, [](void* p) { free(p); });
    MveSetReadCallback(Read);
    MveSetFrameCallback(Frame);
    MveSetPaletteCallback(Palette);
    MveSetClock(Clock);
    MveSetSoundDevice(bHighColor ? Device() : nullptr);
    MveSetScreen(640, 480, 640, 0, nullptr, 0, 0, nullptr, bHighColor);
    MveSetPixelFormat(bHighColor ? &s_f555 : &s_f565);
    SInput cInput = {pData, nSize, 0};
    if (MvePrepareMovie(&cInput, -1, -1, 0) == MVE_OK) {
        for (int n = 0; n < 4000 && MveStepMovie() == MVE_OK; n++) {
        }
    }
    MveEndMovie();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    Play(pData, nSize, TRUE);
    Play(pData, nSize, FALSE);
    return 0;
}
