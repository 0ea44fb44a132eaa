// The image base: the shared tables, the factors of true-colour drawing, and
// the 16-bit member of the cell drawing family.
#include "video/image/TkVidImage.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

#include "TkTalvik.h"
#include "video/TkVidMode.h"
#include "video/image/TkVidImagePixel.h"
#include "video/image/TkVidImageRows.h"

// Turns an image's tint, lighten and brighten settings, the mode's brightness and gamma and the
// pulsing affects into integer factors per channel, and applies them to a colour.
// GetTrueColorFactors resets a factor block to neutral and lets the three factor methods fill it;
// ApplyTrueColorFactors then uses it in the order grey, tint, lighten, brighten. The constructor
// and destructor count the living images, and the count's steps between 0 and 1 happen under the
// mutex that also guards building and freeing the blend table. The row and cell functions at the
// end fix shared templates at two bytes a pixel.
DWORD g_rgbPixelTable[256];
BYTE* g_pBlendTable = nullptr;
std::atomic<int> g_nVidImageCount{0};
BOOL g_bTranslucentShadows = TRUE;
BOOL g_bTranslucentBlts = TRUE;

namespace {

// Images come and go on several threads; the table is built and freed under it.
std::mutex& BlendTableMutex() {
    // Allocated once and never deleted, so an image destroyed during program exit can still lock
    // it, whatever the order of static destruction.
    static std::mutex* s_pMutex = new std::mutex;
    return *s_pMutex;
}

// Null while there is no application object. The factor methods then fall back to a white mode
// tint, no brightness and no gamma.
CVidMode* CurrentMode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

// Channel 0 is the lowest byte, which is red in the layout SetBrightenColor packs; 1 is green and
// 2 is blue.
DWORD Channel(DWORD rgb, int n) { return (rgb >> (8 * n)) & 0xFF; }

// The caller must hold the mutex. A table that already exists is kept and counts as success.
BOOL BuildBlendTableLocked() {
    if (g_pBlendTable != nullptr) return TRUE;
    BYTE* pTable = new (std::nothrow) BYTE[CVIDIMG_BLEND_TABLE_SIZE];
    if (pTable == nullptr) return FALSE;
    BYTE* p = pTable;
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            // The loop order gives the index a * 2048 + b * 32 + l. The weights 2l and 64 - 2l add
            // up to 64, so the result stays within 0 to 63: a = 40, b = 8, l = 16 gives (1280 +
            // 256) >> 6 = 24. Level 0 is pure b, while level 31 still keeps 2/64 of b.
            for (int l = 0; l < 32; l++) *p++ = static_cast<BYTE>((a * 2 * l + b * (64 - 2 * l)) >> 6);
        }
    }
    g_pBlendTable = pTable;
    return TRUE;
}

// A triangle wave from 0 up to nPeriod and back. With period 10, clock 3 gives 3, 10 gives 10, 13
// gives 7 and 20 gives 0 again. nPeriod must not be 0; the callers here come only with periods
// above 1.
DWORD PulsePhase(DWORD nClock, DWORD nPeriod) {
    DWORD v = nClock % (2 * nPeriod);
    return v > nPeriod ? 2 * nPeriod - v : v;
}

}  // namespace

CVidImage::CVidImage() : CVidColorAffects(), m_nFxSurface(-1), m_cPalette(CVidPalette::TYPE_NORMAL) {
    m_rgbTintColor = 0x00FFFFFF;
    m_rgbLightenColor = 0;
    // Brighten counts in eighths on top of a neutral 8, so this default makes 16 eighths: an image
    // drawn with CVIDPAL_BRIGHTEN and no colour of its own doubles its channels.
    m_rgbBrightenColor = 0x00080808;
    // A creature makes dozens of images: while another image keeps the table
    // this one is counted without the lock. The count leaves 0 only after
    // the table is built, so a count seen above 0 means a finished table.
    int n = g_nVidImageCount.load();
    // A failed exchange reloads n, so the loop ends either with this image counted or with n at 0,
    // which leads on to the lock.
    while (n > 0) {
        if (g_nVidImageCount.compare_exchange_weak(n, n + 1)) return;
    }
    std::lock_guard<std::mutex> lock(BlendTableMutex());
    // A failed build leaves the table null; translucent drawing tries again.
    if (g_nVidImageCount.load() == 0) BuildBlendTableLocked();
    // Raised inside the lock, so a second thread that also saw 0 finds 1 when its turn comes and
    // does not build again.
    g_nVidImageCount++;
}

CVidImage::~CVidImage() {
    // Only the last image frees the table, and only under the lock.
    int n = g_nVidImageCount.load();
    while (n > 1) {
        if (g_nVidImageCount.compare_exchange_weak(n, n - 1)) return;
    }
    std::lock_guard<std::mutex> lock(BlendTableMutex());
    // The decrement and the test are one atomic step. Another constructor may have raised the
    // count from 1 to 2 without the lock since the loop ended; the result is then 1 and the table
    // stays.
    if (--g_nVidImageCount == 0 && g_pBlendTable != nullptr) {
        delete[] g_pBlendTable;
        g_pBlendTable = nullptr;
    }
}

// Lets a caller retry after a failed build. The mutex is not recursive, so this must not be called
// with it held. The image count is left alone.
BOOL CVidImage::BuildBlendTable() {
    std::lock_guard<std::mutex> lock(BlendTableMutex());
    return BuildBlendTableLocked();
}

DWORD CVidImage::PulseClock() const {
    DWORD nTicks = g_pTalvik != nullptr ? static_cast<DWORD>(g_pTalvik->m_nUpdateTicks.load()) : 0;
    // The address adds a fixed offset for each image: two images 16 bytes apart are one tick out
    // of step. Tint, lighten and brighten pulses of one image share the offset, so equal periods
    // keep them together.
    return nTicks + static_cast<DWORD>(reinterpret_cast<uintptr_t>(this) >> 4);
}

// Builds each factor as a product of 0 to 255 strengths and adds 8 to the shift for each one.
// Image tint 200 with mode tint 128 gives 25600 at shift 16, which turns a channel of 100 into 39.
// When nothing applies the result is FALSE and the caller's values stay untouched.
BOOL CVidImage::GetTintFactors(DWORD aFactor[3], DWORD* pShift, DWORD dwFlags) const {
    CVidMode* pMode = CurrentMode();
    DWORD rgbMode = pMode != nullptr ? pMode->GetTintColor() : 0xFFFFFF;
    BOOL bApplies = FALSE;
    DWORD nFull = 255;
    BOOL bImage = (dwFlags & CVIDPAL_IMAGE_TINT) != 0;
    BOOL bMode = (dwFlags & CVIDPAL_MODE_TINT) != 0;
    if (bImage || bMode) {
        for (int c = 0; c < 3; c++) {
            aFactor[c] = bImage && bMode ? Channel(m_rgbTintColor, c) * Channel(rgbMode, c)
                         : bImage        ? Channel(m_rgbTintColor, c)
                                         : Channel(rgbMode, c);
        }
        *pShift = bImage && bMode ? 16 : 8;
        // nFull is what a factor would be with every strength at 255. It has to grow with the
        // factors, because the range affects below measure the remaining distance to it.
        nFull = bImage && bMode ? 65025 : 255;
        bApplies = TRUE;
    }
    if (m_pTintAffect[0] != nullptr) {
        DWORD p = std::max<DWORD>(m_nTintPeriod[0], 1);
        DWORD v = p > 1 ? PulsePhase(PulseClock(), p) : 0;
        if (!bApplies) {
            // Nothing tinted yet: start from the caller's neutral factors.
            nFull = 1;
            for (int c = 0; c < 3; c++) aFactor[c] = 1;
            *pShift = 0;
        }
        for (int c = 0; c < 3; c++) {
            DWORD r = Channel(*m_pTintAffect[0], c);
            // The phase fades the tint in from white: r = 55 at phase 5 of 10 gives 255 - 200 * 5
            // / 10 = 155. Phase 0 gives 255, and the full period gives r itself.
            aFactor[c] *= p == 1 ? r : 255 - (255 - r) * v / p;
        }
        *pShift += 8;
        // Three strengths make at most 255 * 255 * 255 = 16581375, which still fits a DWORD.
        nFull *= 255;
        bApplies = TRUE;
    }
    if (bApplies && (m_nRangeAffectMask & 1)) {
        DWORD nLighten = 0, nLightenPeriod = 0, nBrighten = 0, nBrightenPeriod = 0;
        if (m_pLightenAffect[0] != nullptr) {
            nLightenPeriod = m_nLightenPeriod[0];
            // A period of 0 or 1 stands for itself as the phase: 1 means full strength (1 of 1)
            // and 0 means none.
            nLighten = nLightenPeriod > 1 ? PulsePhase(PulseClock(), nLightenPeriod) : nLightenPeriod;
        }
        if (m_pBrightenAffect[0] != nullptr) {
            nBrightenPeriod = m_nBrightenPeriod[0];
            nBrighten = nBrightenPeriod > 1 ? PulsePhase(PulseClock(), nBrightenPeriod) : nBrightenPeriod;
        }
        if (nLighten != 0 || nBrighten != 0) {
            DWORD p = nLighten, q = nLightenPeriod;
            if (nBrighten > nLighten) {
                p = nBrighten;
                q = nBrightenPeriod;
            }
            if (q == 0) q = 1;
            for (int c = 0; c < 3; c++) {
                // Pulls the tint back towards full strength as the lighten or brighten pulse
                // rises: factor 100 of 255 at phase 5 of 10 becomes 177, and at 10 of 10 the tint
                // is gone. The min stops the unsigned subtraction from wrapping, and the product
                // needs 64 bits because a long period times nFull can pass 32.
                aFactor[c] += static_cast<DWORD>(static_cast<uint64_t>(p) * (nFull - std::min(aFactor[c], nFull)) / q);
            }
        }
    }
    return bApplies;
}

BOOL CVidImage::GetLightenFactors(DWORD aFactor[3], DWORD* pShift, DWORD dwFlags) const {
    CVidMode* pMode = CurrentMode();
    DWORD nBrightness = pMode != nullptr ? pMode->m_nBrightness : 0;
    BOOL bApplies = FALSE;
    if (dwFlags & CVIDPAL_LIGHTEN) {
        for (int c = 0; c < 3; c++) {
            DWORD nInverse = 255 - Channel(m_rgbLightenColor, c);
            // Factors here scale the distance to white, hence the inverses. Lighten 55 with
            // brightness 55 gives 200 * 200 = 40000 at shift 16; a channel of 100 has the distance
            // 155, which shrinks to 94, and so becomes 161.
            aFactor[c] = nBrightness != 0 ? nInverse * (255 - nBrightness) : nInverse;
        }
        *pShift = nBrightness != 0 ? 16 : 8;
        bApplies = TRUE;
    } else if (nBrightness != 0) {
        // The mode's brightness applies even when the flags do not ask for the image's own
        // lightening.
        for (int c = 0; c < 3; c++) aFactor[c] = 255 - nBrightness;
        *pShift = 8;
        bApplies = TRUE;
    }
    if (m_pLightenAffect[0] != nullptr) {
        DWORD p = m_nLightenPeriod[0];
        DWORD v = p > 1 ? PulsePhase(PulseClock(), p) : p;
        for (int c = 0; c < 3; c++) {
            DWORD l = Channel(*m_pLightenAffect[0], c);
            // Multiplies what is already there, so with no other lightening it depends on the
            // caller's start of 1 at shift 0.
            aFactor[c] *= p <= 1 ? 255 - l : 255 - l * v / p;
        }
        *pShift += 8;
        bApplies = TRUE;
    }
    return bApplies;
}

BOOL CVidImage::GetBrightenFactors(DWORD aFactor[3], DWORD dwFlags) const {
    CVidMode* pMode = CurrentMode();
    DWORD nGamma = pMode != nullptr ? pMode->m_nGamma : 0;
    BOOL bApplies = FALSE;
    if (dwFlags & CVIDPAL_BRIGHTEN) {
        // Adds eighths to the caller's 8: brighten 4 and gamma 2 make 14, and a channel of 100
        // becomes 100 * 14 >> 3 = 175. The divisor is fixed, so no shift is returned.
        for (int c = 0; c < 3; c++) aFactor[c] += Channel(m_rgbBrightenColor, c) + nGamma;
        bApplies = TRUE;
    } else if (nGamma != 0) {
        for (int c = 0; c < 3; c++) aFactor[c] += nGamma;
        bApplies = TRUE;
    }
    if (m_pBrightenAffect[0] != nullptr) {
        DWORD p = std::max<DWORD>(m_nBrightenPeriod[0], 1);
        DWORD v = p > 1 ? PulsePhase(PulseClock(), p) : 1;
        for (int c = 0; c < 3; c++) {
            DWORD b = Channel(*m_pBrightenAffect[0], c);
            aFactor[c] += p == 1 ? b : b * v / p;
        }
        bApplies = TRUE;
    }
    return bApplies;
}

void CVidImage::GetTrueColorFactors(CTrueColorFactors* pFactors, DWORD dwFlags) const {
    CTrueColorFactors& f = *pFactors;
    // The reset matters for a reused block, since the factor methods add to or multiply the values
    // they find.
    f = CTrueColorFactors();
    f.m_bGrey = (dwFlags & CVIDPAL_GREY) != 0;
    f.m_bTint = GetTintFactors(f.m_aTint, &f.m_nTintShift, dwFlags);
    f.m_bLighten = GetLightenFactors(f.m_aLighten, &f.m_nLightenShift, dwFlags);
    f.m_bBrighten = GetBrightenFactors(f.m_aBrighten, dwFlags);
}

void CVidImage::ApplyTrueColorFactors(const CTrueColorFactors& f, DWORD* pRed, DWORD* pGreen, DWORD* pBlue) {
    DWORD* aC[3] = {pRed, pGreen, pBlue};
    // The sum is divided by four, not three, so white turns into a grey of 191.
    if (f.m_bGrey) *pRed = *pGreen = *pBlue = (*pRed + *pGreen + *pBlue) >> 2;
    for (int k = 0; k < 3; k++) {
        DWORD c = *aC[k];
        if (f.m_bTint) c = static_cast<DWORD>((static_cast<uint64_t>(c) * f.m_aTint[k]) >> f.m_nTintShift);
        if (f.m_bLighten) {
            // Expects the channel within 0 to 255. A factor of 0 leaves no distance to white and
            // gives 255.
            c = 255 -
                (static_cast<DWORD>((static_cast<uint64_t>((255 - c) & 0xFF) * f.m_aLighten[k]) >> f.m_nLightenShift) &
                 0xFF);
        }
        if (f.m_bBrighten) c = std::min<DWORD>(255, (c * f.m_aBrighten[k]) >> 3);
        *aC[k] = std::min<DWORD>(c, 255);
    }
}

// Takes the same parameters as the 24- and 32-bit members, so a caller can choose among them by
// pixel depth.
bool VidDrawCell16(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                   const CVidCellDraw& d) {
    return VidDrawCell<2>(f, pBuffer, nPitch, x0, y0, rVisible, d);
}

bool VidTileRows16(BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h, int nSrcSkip,
                   bool bDither, DWORD dwKey, const DWORD* pTable) {
    return VidTileRows<2>(pDst, nPitch, pSrc, pStencil, w, h, nSrcSkip, bDither, dwKey, pTable);
}

void VidIndexedRows16(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, const DWORD* pTable) {
    VidIndexedRows<2>(pDst, nPitch, pSrc, w, h, nSrcSkip, pTable);
}

void VidRgbRows16(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, DWORD dwFlags,
                  const CVidRgbPacking& pack, DWORD nHalfMask, const CVidImage::CTrueColorFactors* pFactors,
                  DWORD rgbShadow) {
    VidRgbRows<2>(pDst, nPitch, pSrc, w, h, nSrcSkip, dwFlags, pack, nHalfMask, pFactors, rgbShadow);
}

CVidRgbPacking VidRgbPackingOf(const CVidMode& cMode) {
    CVidRgbPacking pack;
    // Index 0 is red, 1 green and 2 blue, the same order as in the factor arrays. The result is a
    // copy and does not follow later changes of the mode.
    pack.m_aShift[0] = cMode.m_nShiftRed;
    pack.m_aShift[1] = cMode.m_nShiftGreen;
    pack.m_aShift[2] = cMode.m_nShiftBlue;
    pack.m_aLoss[0] = cMode.m_nLossRed;
    pack.m_aLoss[1] = cMode.m_nLossGreen;
    pack.m_aLoss[2] = cMode.m_nLossBlue;
    pack.m_aMask[0] = cMode.m_dwRedMask;
    pack.m_aMask[1] = cMode.m_dwGreenMask;
    pack.m_aMask[2] = cMode.m_dwBlueMask;
    return pack;
}
