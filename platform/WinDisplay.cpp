// Display settings over the display's mode list.
#include "WinDisplay.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "WinDrawInternal.h"

namespace {

// Answers mode queries from the list DrawCurrentModes returns, and records a requested change
// without applying it to the display. ChangeDisplaySettingsA looks for a listed mode that fits the
// request and stores it; from then on EnumDisplaySettingsA and PlatformChangedDisplayDepth report
// that mode, until a null request clears the flag. The flag and the stored mode change together
// under the mutex, while the refusal mask and the change counter are atomics read without it.
std::mutex g_displayMutex;
bool g_bChanged = false;   // guarded by g_displayMutex
CDrawModeEntry g_changed;  // guarded by g_displayMutex
std::atomic<DWORD> g_dwRefused{0};
std::atomic<DWORD> g_nChanges{0};

void Describe(const CDrawModeEntry& m, DEVMODEA* pMode) {
    pMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    pMode->dmBitsPerPel = m.m_nBits;
    pMode->dmPelsWidth = m.m_nWidth;
    pMode->dmPelsHeight = m.m_nHeight;
    pMode->dmDisplayFrequency = m.m_nRefresh;
}

// A field that dmFields does not name matches anything: a request for 640 by 480 alone takes the
// first such entry of the list, whatever its depth and rate.
bool Agrees(const CDrawModeEntry& m, const DEVMODEA& d) {
    return ((d.dmFields & DM_BITSPERPEL) == 0 || d.dmBitsPerPel == m.m_nBits) &&
           ((d.dmFields & DM_PELSWIDTH) == 0 || d.dmPelsWidth == m.m_nWidth) &&
           ((d.dmFields & DM_PELSHEIGHT) == 0 || d.dmPelsHeight == m.m_nHeight) &&
           ((d.dmFields & DM_DISPLAYFREQUENCY) == 0 || d.dmDisplayFrequency == m.m_nRefresh);
}

}  // namespace

BOOL EnumDisplaySettingsA(LPCSTR lpszDeviceName, DWORD nMode, DEVMODEA* pMode) {
    if (pMode == nullptr || lpszDeviceName != nullptr) return FALSE;
    if (nMode == ENUM_CURRENT_SETTINGS) {
        {
            std::lock_guard<std::mutex> lock(g_displayMutex);
            if (g_bChanged) {
                Describe(g_changed, pMode);
                return TRUE;
            }
        }
        // The refresh rate stays 0 here, since DrawDesktopFormat yields only a size and a format.
        CDrawModeEntry desktop = {0, 0, 0, 0, DRAWFMT_32};
        EDrawFormat eFormat = DrawDesktopFormat(&desktop.m_nWidth, &desktop.m_nHeight);
        desktop.m_nBits = eFormat == DRAWFMT_32 ? 32 : eFormat == DRAWFMT_24 ? 24 : 16;
        Describe(desktop, pMode);
        return TRUE;
    }
    std::vector<CDrawModeEntry> aModes = DrawCurrentModes();
    if (nMode >= aModes.size()) return FALSE;
    Describe(aModes[nMode], pMode);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* pMode, DWORD dwFlags) {
    if (pMode == nullptr) {
        std::lock_guard<std::mutex> lock(g_displayMutex);
        g_bChanged = false;
        g_nChanges++;
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Comes before the list is searched, so a refused field fails under CDS_TEST as well.
    if ((pMode->dmFields & g_dwRefused) != 0) return DISP_CHANGE_BADMODE;
    std::vector<CDrawModeEntry> aModes = DrawCurrentModes();
    for (const CDrawModeEntry& m : aModes) {
        if (!Agrees(m, *pMode)) continue;
        // A test leaves the stored mode and the counter as they were.
        if (dwFlags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
        std::lock_guard<std::mutex> lock(g_displayMutex);
        g_changed = m;
        g_bChanged = true;
        g_nChanges++;
        return DISP_CHANGE_SUCCESSFUL;
    }
    return DISP_CHANGE_BADMODE;
}

void PlatformRefuseDisplayChanges(DWORD dwFields) { g_dwRefused = dwFields; }

DWORD PlatformDisplayChangeCount() { return g_nChanges; }

BOOL PlatformChangedDisplayDepth(int* pBits) {
    std::lock_guard<std::mutex> lock(g_displayMutex);
    if (!g_bChanged) return FALSE;
    if (pBits != nullptr) *pBits = static_cast<int>(g_changed.m_nBits);
    return TRUE;
}
