// The options screen's graphics panel: brightness and gamma change the
// display at once; the colour depth, full screen, the software-blit choices,
// translucent blits and static animations are held by their controls from
// the panel's opening and committed at Done where they differ from what the
// display was then.
#include "KestraTalvik.h"
#include "WinSync.h"
#include "game/GameAccess.h"
#include "game/GameOptions.h"
#include "game/VntGame.h"
#include "screens/VntScreenOptions.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlSlider.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD RADIO_DEPTH16 = 5;
constexpr DWORD RADIO_DEPTH24 = 6;
constexpr DWORD RADIO_DEPTH32 = 7;
constexpr DWORD CHECK_FULL_SCREEN = 9;
constexpr DWORD CHECK_SOFT_MIRROR = 40;
constexpr DWORD CHECK_SOFT_SRCKEY = 41;
constexpr DWORD CHECK_SOFT_BLT = 42;
constexpr DWORD CHECK_TRANSLUCENT_BLTS = 56;
constexpr DWORD CHECK_STATIC_ANIMATIONS = 57;
constexpr DWORD SLIDER_BRIGHTNESS = 3;
constexpr DWORD SLIDER_GAMMA = 22;

// A missing panel, a null control and a control of another kind all come back as null, so the
// callers need only one test.
CUIControlButtonToggle* Toggle(CUIPanel* pPanel, DWORD nId) {
    return pPanel != nullptr ? dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(nId)) : nullptr;
}

// Gives exactly 1 or 0, so the result can be compared with the snapshot's BYTE flags. For the
// check boxes ApplyGraphicsSettings passes the value it compares with as bOtherwise, so a box that
// can't be found reads as unchanged and commits nothing.
BYTE IsSelected(CUIPanel* pPanel, DWORD nId, BYTE bOtherwise) {
    CUIControlButtonToggle* pButton = Toggle(pPanel, nId);
    return pButton != nullptr ? (pButton->m_bSelected ? 1 : 0) : bOtherwise;
}

void SetToggle(CUIPanel* pPanel, DWORD nId, BOOL bSelected, BOOL bEnabled) {
    if (CUIControlButtonToggle* pButton = Toggle(pPanel, nId)) {
        pButton->SetSelected(bSelected);
        pButton->SetEnabled(bEnabled);
    }
}

BOOL Is3d() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->cVideo.Is3dAccelerated(); }

}  // namespace

void CScreenOptions::SaveDisplaySettings() {
    SOptionsDisplaySnapshot& c = m_cDisplaySnapshot;
    // Cleared before the early return, so without the application object the snapshot holds its
    // defaults and not the values of an earlier opening.
    c = SOptionsDisplaySnapshot();
    CVntGame* pGame = Game();
    if (g_pKestraTalvik == nullptr) return;
    const CVideo& cVideo = g_pKestraTalvik->cVideo;
    const CVidSoftBlt& cBlt = cVideo.cSoftBlt;
    c.m_nBitsPerPixel = cVideo.GetBitsPerPixels();
    c.m_bFullScreen = g_pKestraTalvik->FullScreen();
    c.m_bSoftMirrorBlt = cBlt.m_bSoftMirrorBlt ? 1 : 0;
    // The ordinary and the fast flag share one check box, which counts as set when either is on;
    // ApplyGraphicsSettings writes both together.
    c.m_bSoftSrcKeyBlt = cBlt.m_bSoftSrcKeyBlt || cBlt.m_bSoftSrcKeyBltFast ? 1 : 0;
    c.m_bSoftBlt = cBlt.m_bSoftBlt || cBlt.m_bSoftBltFast ? 1 : 0;
    if (pGame != nullptr) {
        c.m_bTranslucentBlts = pGame->m_cOptions.m_bTranslucentBlts ? 1 : 0;
        c.m_bStaticAnimations = pGame->m_cOptions.m_bStaticAnimations ? 1 : 0;
    }
}

// Settings that take effect at once are read back on every call. The held ones are filled only
// when bFirst is set, because a click on any control of the panel also comes through here and
// would otherwise undo the choices still waiting for Done.
void CScreenOptions::UpdateGraphicsPanel(BOOL bFirst) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_GRAPHICS);
    CVntGame* pGame = Game();
    const SOptionsPanel* pSettings = FindSettingsPanel(CSCREENOPTIONS_PANEL_GRAPHICS);
    if (pPanel == nullptr || pGame == nullptr || g_pKestraTalvik == nullptr || pSettings == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(pSettings->m_nScroll));

    if (CVidMode* pMode = g_pKestraTalvik->GetCurrentVideoMode()) {
        for (DWORD nId : {SLIDER_BRIGHTNESS, SLIDER_GAMMA}) {
            auto* pSlider = dynamic_cast<CUIControlSlider*>(pPanel->GetControl(nId));
            const SOptionsSetting* pRow = FindSetting(CSCREENOPTIONS_PANEL_GRAPHICS, nId);
            if (pSlider == nullptr || pRow == nullptr) continue;
            const LONG nValue = nId == SLIDER_BRIGHTNESS ? pMode->m_nBrightness : pMode->m_nGamma;
            // With span 40, brightness 12 on an 11-position slider lands at position 3: (12 * 10 +
            // 39) / 40 in whole numbers.
            pSlider->SetPosition(SliderPosition(nValue, pSlider->m_nPositionCount, pRow->m_nSpan, pRow->m_nLow));
            pSlider->InvalidateRect();
        }
    }
    // Shadows go into the options on the click itself, so this box is read back on every pass and
    // has no place in the snapshot.
    if (CUIControlButtonToggle* pShadows = Toggle(pPanel, 51)) {
        pShadows->SetSelected(pGame->m_cOptions.m_bTranslucentShadows);
    }
    // The held choices keep the player's clicks until Done or Cancel.
    if (!bFirst) return;
    // Must come before the toggles are set, since most of them are filled from it. It is the
    // baseline that ApplyGraphicsSettings compares with, so later passes must leave it alone.
    SaveDisplaySettings();
    const SOptionsDisplaySnapshot& c = m_cDisplaySnapshot;
    const CVideo& cVideo = g_pKestraTalvik->cVideo;
    const struct {
        DWORD m_nId;
        WORD m_nDepth;
    } aDepths[] = {{RADIO_DEPTH16, 16}, {RADIO_DEPTH24, 24}, {RADIO_DEPTH32, 32}};
    for (const auto& d : aDepths) {
        // The current depth stays enabled even in a window: on a 32-bit desktop window 32 is
        // selected and enabled while 16 and 24 are disabled. In full screen each supported depth
        // can be chosen.
        const BOOL bCurrent = d.m_nDepth == c.m_nBitsPerPixel;
        // A window keeps the desktop's depth.
        const BOOL bEnabled = (c.m_bFullScreen && cVideo.IsBitDepthSupported(d.m_nDepth)) || bCurrent;
        SetToggle(pPanel, d.m_nId, bCurrent, bEnabled);
    }
    SetToggle(pPanel, CHECK_FULL_SCREEN, c.m_bFullScreen, TRUE);
    // The software blitter is not used through OpenGL.
    const BOOL b3d = Is3d();
    // Under 3D these three show clear and disabled whatever the snapshot holds, so their state
    // then says nothing about the stored choice.
    SetToggle(pPanel, CHECK_SOFT_MIRROR, !b3d && c.m_bSoftMirrorBlt, !b3d);
    SetToggle(pPanel, CHECK_SOFT_SRCKEY, !b3d && c.m_bSoftSrcKeyBlt, !b3d);
    SetToggle(pPanel, CHECK_SOFT_BLT, !b3d && c.m_bSoftBlt, !b3d);
    SetToggle(pPanel, CHECK_TRANSLUCENT_BLTS, g_bTranslucentBlts, TRUE);
    SetToggle(pPanel, CHECK_STATIC_ANIMATIONS, c.m_bStaticAnimations, TRUE);
}

void CScreenOptions::ApplyGraphicsSettings() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENOPTIONS_PANEL_GRAPHICS);
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr || g_pKestraTalvik == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    const SOptionsDisplaySnapshot& c = m_cDisplaySnapshot;
    CKestraTalvik& app = *g_pKestraTalvik;
    // With 3D on the boxes were forced clear. Comparing a clear box with a snapshot flag of 1
    // would turn off a software choice the player never touched.
    if (!Is3d()) {
        if (IsSelected(pPanel, CHECK_SOFT_MIRROR, c.m_bSoftMirrorBlt) != c.m_bSoftMirrorBlt) {
            // Both sides of the test are 0 or 1, so when they differ the opposite of the snapshot
            // is the box's state.
            app.SetSoftMirrorBlt(c.m_bSoftMirrorBlt ? 0 : 1, TRUE);
        }
        if (IsSelected(pPanel, CHECK_SOFT_SRCKEY, c.m_bSoftSrcKeyBlt) != c.m_bSoftSrcKeyBlt) {
            app.SetSoftSrcKeyBltFast(c.m_bSoftSrcKeyBlt ? 0 : 1, TRUE);
            app.SetSoftSrcKeyBlt(c.m_bSoftSrcKeyBlt ? 0 : 1, TRUE);
        }
        if (IsSelected(pPanel, CHECK_SOFT_BLT, c.m_bSoftBlt) != c.m_bSoftBlt) {
            app.SetSoftBltFast(c.m_bSoftBlt ? 0 : 1, TRUE);
            app.SetSoftBlt(c.m_bSoftBlt ? 0 : 1, TRUE);
        }
    }
    CGameOptions& o = pGame->m_cOptions;
    if (IsSelected(pPanel, CHECK_TRANSLUCENT_BLTS, c.m_bTranslucentBlts) != c.m_bTranslucentBlts) {
        // This flips the live option instead of copying the box, so it gives the box's state only
        // while the option still holds what the snapshot recorded. The global is then set from the
        // option to keep the two equal.
        o.m_bTranslucentBlts = o.m_bTranslucentBlts ? FALSE : TRUE;
        g_bTranslucentBlts = o.m_bTranslucentBlts;
    }
    if (IsSelected(pPanel, CHECK_STATIC_ANIMATIONS, c.m_bStaticAnimations) != c.m_bStaticAnimations) {
        o.m_bStaticAnimations = o.m_bStaticAnimations ? FALSE : TRUE;
    }
    // The first selected button wins, in the order 16, 24, 32. With none selected the snapshot's
    // depth is used and the test below requests nothing; going from 16 to a selected 32 requests
    // 32 if the display supports it.
    const WORD nDepth = IsSelected(pPanel, RADIO_DEPTH16, 0)   ? 16
                        : IsSelected(pPanel, RADIO_DEPTH24, 0) ? 24
                        : IsSelected(pPanel, RADIO_DEPTH32, 0) ? 32
                                                               : c.m_nBitsPerPixel;
    // The main thread switches the display at its next frame.
    if (nDepth != c.m_nBitsPerPixel && app.cVideo.IsBitDepthSupported(nDepth)) app.cVideo.RequestBitDepth(nDepth);
    // Full screen is compared with the live mode, not the snapshot. If the display has gone to
    // full screen since the panel opened and the box is still clear, a window is requested.
    const BYTE bFullScreen = app.FullScreen();
    if (IsSelected(pPanel, CHECK_FULL_SCREEN, bFullScreen) != bFullScreen) {
        app.m_bFullScreenRequested = bFullScreen ? 0 : 1;
    }
}

void CScreenOptions::RefreshFonts() {
    // The glyph textures of the OpenGL road belong to the main thread's
    // context: this thread only asks for every panel to be drawn again.
    m_cUIManager.InvalidateRect(nullptr);
}
