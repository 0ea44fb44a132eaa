// A small in-game screen that shows the picture "SCRIPT" left of the
// portraits, with the base interface panels around it; Escape returns to the
// world screen.
#pragma once

#include "screens/VntScreenPanels.h"
#include "video/image/TkVidMosaic.h"

#define CSCREENSCRIPTMOSAIC_KEYS 3

class CScreenScriptMosaic : public CScreenPanels {
public:
    CScreenScriptMosaic();
    ~CScreenScriptMosaic() override;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnApplicationShutDown() override {}
    void OnThreadsStarted() override {}
    void OnGameStarted() override;
    void OnGameEnded() override;
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlKeyDown = bDown; }
    SHORT GetNumVirtualKeys() override { return CSCREENSCRIPTMOSAIC_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;

    CKeyInfo m_aKeys[CSCREENSCRIPTMOSAIC_KEYS];
    BYTE m_aKeysFlags[CSCREENSCRIPTMOSAIC_KEYS];
    CVidMosaic m_cPicture;
    BOOL m_bCtrlKeyDown;
};
