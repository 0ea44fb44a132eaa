// The application's program options: read when the application is built and
// when the engine asks, written at a normal exit and when a setting changes.
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "areas/PathSearch.h"
#include "base/TkUtil.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenWorld.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

// Set from the settings file by ReadProgramOptions; SaveOptions does not write it back.
BOOL g_bStrrefOn = FALSE;
// LoadOptions passes the current value as the default, so a missing key leaves this flag as it is
// instead of resetting it.
BOOL g_bSpriteMirror = FALSE;

// The buffer starts zeroed, so a string that cannot be loaded gives an empty message box, not
// stray characters. Texts longer than 511 characters are cut by LoadStringA.
void CKestraTalvik::ShowOptionMessage(UINT nStringId) {
    char szText[512] = {0};
    LoadStringA(nullptr, nStringId, szText, sizeof(szText));
    MessageBoxA(m_wnd.GetSafeHwnd(), szText, g_sProductName, MB_OK);
}

// The order matters here. Font, texture depth and desktop depth can each overrule 3D or windowed
// mode, and the resolution has to be applied before the window position, whose default depends on
// the layout's size. Nothing in this method needs the game object; the options that do are read in
// LoadOptions.
void CKestraTalvik::ReadProgramOptions(const CGameSettings& s) {
    m_sFontName = s.ReadText(SETTING_FONT_NAME);
    // Choosing a double-byte face by the system's language needs the
    // system's language, which the platform does not report: the name stays
    // as the file gives it.
    m_bDBCS = s.ReadFlag(SETTING_DOUBLE_BYTE);
    m_bImeActive = m_bDBCS;

    // Held in a local until both vetoes below have run, so cVideo only receives the final answer.
    BOOL b3d = s.ReadFlag(SETTING_3D_ACCELERATION);
    // A named font and 3D exclude each other, and the font wins: the user is told, and 3D stays
    // off for this run whatever the file says.
    if (!m_sFontName.IsEmpty() && b3d) {
        b3d = FALSE;
        ShowOptionMessage(GetErrorIdWindowsFonts3d());
    }
    m_b16BitTextures = s.ReadFlag(SETTING_16BIT_TEXTURES);
    const int nDesktopDepth = GetDesktopBitDepth();
    // In this case the full-screen key is not read at all: 3D with 16-bit textures on, say, a
    // 32-bit desktop runs full screen even if the file asks for a window.
    if (b3d && m_b16BitTextures && nDesktopDepth != 16) {
        m_bFullScreen = 1;
        m_bForceFullScreen = TRUE;
    } else {
        m_bFullScreen = s.ReadFlag(SETTING_FULL_SCREEN) ? 1 : 0;
    }
    // A desktop below 16 bits overrides the choice just made: 3D is dropped with a message, and
    // full screen is forced even without 3D.
    if (nDesktopDepth < 16) {
        if (b3d) {
            b3d = FALSE;
            ShowOptionMessage(GetErrorIdDesktopBitDepth3d());
        }
        m_bFullScreen = 1;
        m_bForceFullScreen = TRUE;
    }
    // Copied only after the depth rules have settled the mode; the resolution test below has to
    // set both fields again for the same reason.
    m_bFullScreenRequested = m_bFullScreen;
    g_nRefreshRateCap = static_cast<DWORD>(s.ReadInt(SETTING_DISPLAY_FREQUENCY));
    cVideo.m_b3dAccelerated = b3d;

    WORD nResolution = static_cast<WORD>(s.ReadInt(SETTING_RESOLUTION));
    // The setting is a width in pixels. A width that fills or exceeds the primary screen's client
    // width leaves no room for a window: 1920 on a 1920-wide screen forces full screen, 1024 does
    // not.
    if (nResolution >= GetSystemMetrics(SM_CXFULLSCREEN)) {
        m_bForceFullScreen = TRUE;
        m_bFullScreenRequested = 1;
        m_bFullScreen = 1;
    }
    ApplyResolutionLayout(nResolution);

    // Must follow ApplyResolutionLayout, which sets g_nScreenWidth and g_nScreenHeight. Without a
    // stored position the window is centred: a client width of 1920 and a layout 800 wide give x =
    // 560.
    m_nWindowX = s.ReadInt(SETTING_SCREEN_POSITION_X, (GetSystemMetrics(SM_CXFULLSCREEN) - g_nScreenWidth) / 2);
    m_nWindowY = s.ReadInt(SETTING_SCREEN_POSITION_Y, (GetSystemMetrics(SM_CYFULLSCREEN) - g_nScreenHeight) / 2);

    CVidSoftBlt& cBlt = cVideo.cSoftBlt;
    // The flags are set directly and not through SetSoftBltFlag, which would write each value
    // straight back to the file it came from. The changed mark is cleared because values just
    // loaded are not a change.
    cBlt.m_bSoftBlt = s.ReadFlag(SETTING_SOFT_BLT) ? 1 : 0;
    cBlt.m_bSettingsChanged = FALSE;
    cBlt.m_bSoftBltFast = s.ReadFlag(SETTING_SOFT_BLT_FAST) ? 1 : 0;
    cBlt.m_bSettingsChanged = FALSE;
    cBlt.m_bSoftMirrorBlt = s.ReadFlag(SETTING_SOFT_MIRROR_BLT) ? 1 : 0;
    cBlt.m_bSettingsChanged = FALSE;
    cBlt.m_bSoftSrcKeyBlt = s.ReadFlag(SETTING_SOFT_SRCKEY_BLT) ? 1 : 0;
    cBlt.m_bSettingsChanged = FALSE;
    cBlt.m_bSoftSrcKeyBltFast = s.ReadFlag(SETTING_SOFT_SRCKEY_BLT_FAST) ? 1 : 0;
    cBlt.m_bSettingsChanged = FALSE;
    g_bUseMirrorFx = s.ReadInt(SETTING_USE_MIRROR_FX) != 0;
    g_bStrrefOn = s.ReadFlag(SETTING_STRREF_ON);
}

// Computes the whole layout first and then copies it into the globals, the application's fields
// and CScreenWorld's static viewports. These describe one resolution together, so a value added to
// the layout has to be copied here as well or it keeps its previous setting.
void CKestraTalvik::ApplyResolutionLayout(WORD nResolution) {
    CResolutionLayout cLayout;
    cLayout.Compute(nResolution);
    m_bHideInterfaceEnabled = TRUE;
    g_nScreenWidth = cLayout.m_nScreenWidth;
    g_nScreenHeight = cLayout.m_nScreenHeight;
    m_bDoubleSize = cLayout.m_bDoubleSize;
    m_bDoubleSizePanels = cLayout.m_bDoubleSizePanels;
    g_sWorldPanelSuffix = cLayout.m_sWorldPanelSuffix;
    g_nTileSurfaces = cLayout.m_nTileCacheCount;
    CScreenWorld::VIEWPORT_A = cLayout.m_aViewports[VIEWPORT_INDEX_A];
    CScreenWorld::VIEWPORT_B = cLayout.m_aViewports[VIEWPORT_INDEX_B];
    CScreenWorld::VIEWPORT_C = cLayout.m_aViewports[VIEWPORT_INDEX_C];
    CScreenWorld::VIEWPORT_D = cLayout.m_aViewports[VIEWPORT_INDEX_D];
    CScreenWorld::VIEWPORT_E = cLayout.m_aViewports[VIEWPORT_INDEX_E];
    CScreenWorld::VIEWPORT_F = cLayout.m_aViewports[VIEWPORT_INDEX_F];
    CScreenWorld::VIEWPORT_CENTRED = cLayout.m_aViewports[VIEWPORT_INDEX_CENTRED];
    CScreenWorld::VIEWPORT_FULL = cLayout.m_aViewports[VIEWPORT_INDEX_FULL];
    for (int i = 0; i < 4; i++) m_borderPanels[i] = cLayout.m_aBorderPanels[i];
}

// Reads the options that live in the game object, so it does nothing until that object exists.
// ReadProgramOptions covers what is needed before then.
void CKestraTalvik::LoadOptions() {
    if (m_pObjectGame == nullptr) return;
    CGameSettings s(GetIniFileName());
    CGameOptions& o = m_pObjectGame->m_cOptions;
    o.m_nTooltips = s.ReadInt(SETTING_TOOLTIPS);
    o.m_bTranslucentShadows = s.ReadFlag(SETTING_TRANSLUCENT_SHADOWS);
    g_bTranslucentShadows = o.m_bTranslucentShadows;
    CVidMode* pMode = GetCurrentVideoMode();
    BYTE nGamma = static_cast<BYTE>(s.ReadInt(SETTING_GAMMA_CORRECTION));
    BYTE nBrightness = static_cast<BYTE>(s.ReadInt(SETTING_BRIGHTNESS_CORRECTION));
    // Gamma and brightness belong to a video mode; with no current mode the two values read are
    // dropped.
    if (pMode != nullptr) {
        pMode->m_nGamma = nGamma;
        pMode->m_nBrightness = nBrightness;
    }
    cVideo.m_bBackwardsCompatible3d = s.ReadFlag(SETTING_BACKWARDS_COMPATIBLE_3D) ? 1 : 0;
    g_bSpriteMirror = s.ReadInt(SETTING_SPRITE_MIRROR, g_bSpriteMirror) != 0;
    o.m_nVolumeMovie = s.ReadInt(SETTING_VOLUME_MOVIE);
    o.m_nVolumeMusic = s.ReadInt(SETTING_VOLUME_MUSIC);
    o.m_nVolumeVoices = s.ReadInt(SETTING_VOLUME_VOICES);
    o.m_nVolumeAmbients = s.ReadInt(SETTING_VOLUME_AMBIENTS);
    o.m_nVolumeSFX = s.ReadInt(SETTING_VOLUME_SFX);
    // Called after all five volumes are stored, so that none is applied with its old value.
    m_pObjectGame->ApplyVolumes(TRUE);
    o.m_bDisplayMovieSubtitles = s.ReadFlag(SETTING_DISPLAY_MOVIE_SUBTITLES);
    m_nSingleMedia = s.ReadInt(SETTING_SINGLE_MEDIA);
}

// Writes the options as they stand in memory. The full-screen choice is not among them:
// ToggleFullScreen stores that key, so full screen forced at startup does not replace the user's
// choice in the file.
void CKestraTalvik::SaveOptions() {
    CGameSettings s(GetIniFileName());
    // Each mode saves only what it owns: full screen the colour depth, a window its position. A
    // full-screen window's corner would otherwise overwrite the remembered position.
    if (m_bFullScreen) {
        SaveBitsPerPixel(cVideo.GetBitsPerPixels());
    } else {
        RECT r;
        HWND hWnd = m_wnd.GetSafeHwnd();
        // If the window is gone or its rectangle cannot be read, the last known position is
        // written instead.
        if (hWnd != nullptr && GetWindowRect(hWnd, &r)) {
            m_nWindowX = r.left;
            m_nWindowY = r.top;
        }
        s.WriteInt(SETTING_SCREEN_POSITION_X, m_nWindowX);
        s.WriteInt(SETTING_SCREEN_POSITION_Y, m_nWindowY);
    }
    s.WriteText(SETTING_FONT_NAME, m_sFontName);
    s.WriteFlag(SETTING_DOUBLE_BYTE, m_bDBCS);
    s.WriteFlag(SETTING_3D_ACCELERATION, cVideo.m_b3dAccelerated);
    s.WriteFlag(SETTING_16BIT_TEXTURES, m_b16BitTextures);
    s.WriteInt(SETTING_DISPLAY_FREQUENCY, static_cast<LONG>(g_nRefreshRateCap));
    s.WriteInt(SETTING_RESOLUTION, g_nScreenWidth);
    s.WriteInt(SETTING_MAXIMUM_FRAME_RATE, g_nFrameRate);
    s.WriteInt(SETTING_PATH_SEARCH_NODES, CPathSearch::GetNodeSetting(s));

    // Null when the game object does not exist; the keys it owns are then skipped and keep their
    // values in the file.
    const CGameOptions* pOptions = m_pObjectGame != nullptr ? &m_pObjectGame->m_cOptions : nullptr;
    if (pOptions != nullptr) {
        s.WriteInt(SETTING_TOOLTIPS, pOptions->m_nTooltips);
        s.WriteFlag(SETTING_TRANSLUCENT_SHADOWS, pOptions->m_bTranslucentShadows);
    }
    s.WriteFlag(SETTING_SPRITE_MIRROR, g_bSpriteMirror);

    CTalvikScreen* pActive = GetActiveScreen();
    // The values come from the active screen's mode. When there is no current mode, no active
    // screen or no mode on it, the stored gamma and brightness stay untouched.
    if (GetCurrentVideoMode() != nullptr && pActive != nullptr && pActive->m_pVidMode != nullptr) {
        s.WriteInt(SETTING_GAMMA_CORRECTION, pActive->m_pVidMode->m_nGamma);
        s.WriteInt(SETTING_BRIGHTNESS_CORRECTION, pActive->m_pVidMode->m_nBrightness);
    }

    s.WriteFlag(SETTING_BACKWARDS_COMPATIBLE_3D, cVideo.m_bBackwardsCompatible3d);
    if (pOptions != nullptr) {
        s.WriteInt(SETTING_VOLUME_MOVIE, pOptions->m_nVolumeMovie);
        s.WriteInt(SETTING_VOLUME_MUSIC, pOptions->m_nVolumeMusic);
        s.WriteInt(SETTING_VOLUME_VOICES, pOptions->m_nVolumeVoices);
        s.WriteInt(SETTING_VOLUME_AMBIENTS, pOptions->m_nVolumeAmbients);
        s.WriteInt(SETTING_VOLUME_SFX, pOptions->m_nVolumeSFX);
    }
    const CVidSoftBlt& cBlt = cVideo.cSoftBlt;
    s.WriteFlag(SETTING_SOFT_SRCKEY_BLT_FAST, cBlt.m_bSoftSrcKeyBltFast);
    s.WriteFlag(SETTING_SOFT_BLT_FAST, cBlt.m_bSoftBltFast);
    s.WriteFlag(SETTING_SOFT_SRCKEY_BLT, cBlt.m_bSoftSrcKeyBlt);
    s.WriteFlag(SETTING_SOFT_BLT, cBlt.m_bSoftBlt);
    s.WriteFlag(SETTING_SOFT_MIRROR_BLT, cBlt.m_bSoftMirrorBlt);
    if (pOptions != nullptr) s.WriteFlag(SETTING_DISPLAY_MOVIE_SUBTITLES, pOptions->m_bDisplayMovieSubtitles);
}

// Flips the mode fields and returns the new state; with bWrite zero the change stays in memory and
// the file keeps its old choice.
BYTE CKestraTalvik::ToggleFullScreen(BYTE bWrite) {
    m_bFullScreen = m_bFullScreen ? 0 : 1;
    m_bFullScreenRequested = m_bFullScreen;
    if (bWrite) {
        CGameSettings s(GetIniFileName());
        // Going to full screen stores the window position now, because SaveOptions skips it for as
        // long as full screen is on.
        if (m_bFullScreen) {
            s.WriteInt(SETTING_SCREEN_POSITION_X, m_nWindowX);
            s.WriteInt(SETTING_SCREEN_POSITION_Y, m_nWindowY);
        }
        s.WriteFlag(SETTING_FULL_SCREEN, m_bFullScreen);
    }
    return m_bFullScreen;
}

void CKestraTalvik::SaveBitsPerPixel(WORD nBitsPerPixel) {
    // Only 24 and 32 are stored as they are; any other depth becomes 16, so 8 and 15 are both
    // saved as 16.
    LONG nValue = nBitsPerPixel == 24 || nBitsPerPixel == 32 ? nBitsPerPixel : 16;
    CGameSettings(GetIniFileName()).WriteInt(SETTING_BITS_PER_PIXEL, nValue);
}

WORD CKestraTalvik::GetBitsPerPixel() {
    return static_cast<WORD>(CGameSettings(GetIniFileName()).ReadInt(SETTING_BITS_PER_PIXEL));
}

// Changes one flag in memory and writes it to the settings file at once. bFlag must be a field of
// cVideo.cSoftBlt. Memory keeps bValue as given while the file gets only on or off, and bChanged
// is assigned, not merged, so passing 0 clears a mark left by an earlier call.
void CKestraTalvik::SetSoftBltFlag(BYTE& bFlag, EGameSetting eId, BYTE bValue, BYTE bChanged) {
    bFlag = bValue;
    cVideo.cSoftBlt.m_bSettingsChanged = bChanged;
    CGameSettings(GetIniFileName()).WriteFlag(eId, bValue != 0);
}

// This setter and the four below differ only in the field and key they pair. The pairs must match
// those in ReadProgramOptions and SaveOptions, or a flag would come back as another one at the
// next start.
void CKestraTalvik::SetSoftSrcKeyBltFast(BYTE bValue, BYTE bChanged) {
    SetSoftBltFlag(cVideo.cSoftBlt.m_bSoftSrcKeyBltFast, SETTING_SOFT_SRCKEY_BLT_FAST, bValue, bChanged);
}
void CKestraTalvik::SetSoftBltFast(BYTE bValue, BYTE bChanged) {
    SetSoftBltFlag(cVideo.cSoftBlt.m_bSoftBltFast, SETTING_SOFT_BLT_FAST, bValue, bChanged);
}
void CKestraTalvik::SetSoftSrcKeyBlt(BYTE bValue, BYTE bChanged) {
    SetSoftBltFlag(cVideo.cSoftBlt.m_bSoftSrcKeyBlt, SETTING_SOFT_SRCKEY_BLT, bValue, bChanged);
}
void CKestraTalvik::SetSoftBlt(BYTE bValue, BYTE bChanged) {
    SetSoftBltFlag(cVideo.cSoftBlt.m_bSoftBlt, SETTING_SOFT_BLT, bValue, bChanged);
}
void CKestraTalvik::SetSoftMirrorBlt(BYTE bValue, BYTE bChanged) {
    SetSoftBltFlag(cVideo.cSoftBlt.m_bSoftMirrorBlt, SETTING_SOFT_MIRROR_BLT, bValue, bChanged);
}
