/*
 * Paints one picture with the interface panels over it and hands mouse and key input to the
 * interface manager. The panels last as long as a game: OnGameStarted loads and centres them, and
 * OnGameEnded unloads them. Activation and deactivation are a pair that switches the focus pause
 * on and off. UpdateScreen looks after the cursor, while RenderScreen first updates the game, if
 * there is one, and then draws and flips.
 */
#include "screens/VntScreenScriptMosaic.h"

#include "KestraTalvik.h"
#include "WinMessages.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorld.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

// The key list has to keep CSCREENSCRIPTMOSAIC_KEYS entries, as OnKeyDown and the key getters use
// that constant for its length.
CScreenScriptMosaic::CScreenScriptMosaic()
    : m_aKeys{CKeyInfo(VK_SNAPSHOT, 255), CKeyInfo('8'), CKeyInfo(VK_ESCAPE, 255)},
      m_aKeysFlags{},
      m_bCtrlKeyDown(FALSE) {
    SelectVideoMode(0);
    m_cPicture.SetResRef(CResRef("SCRIPT"), g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize, FALSE);
}

CScreenScriptMosaic::~CScreenScriptMosaic() {}

void CScreenScriptMosaic::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    UpdateCursorShape();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenScriptMosaic::OnDeactivated() { PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK); }

void CScreenScriptMosaic::OnGameStarted() {
    BOOL bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    m_cUIManager.Load(this, CResRef("GUIBASE"), bDoubleSize);
    POINT ptOrigin;
    // The layout measures 640 by 480, or 1280 by 960 in double size, and half of that is taken off
    // the screen's middle. On a 1920 by 1080 screen the double-size origin is 960 - 640 = 320 and
    // 540 - 480 = 60.
    if (bDoubleSize) {
        ptOrigin.x = g_nScreenWidth / 2 - 640;
        ptOrigin.y = g_nScreenHeight / 2 - 480;
    } else {
        ptOrigin.x = (g_nScreenWidth - 640) / 2;
        ptOrigin.y = (g_nScreenHeight - 480) / 2;
    }
    m_cUIManager.ShiftPanels(ptOrigin);
    if (g_pKestraTalvik != nullptr) {
        // The border panels are added after ShiftPanels, so the centring does not move them.
        for (const UI_PANEL_INFO& cBorder : g_pKestraTalvik->m_borderPanels) m_cUIManager.AddPanel(&cBorder);
    }
    m_nSelectedCharacter = 0;
}

void CScreenScriptMosaic::OnGameEnded() { m_cUIManager.Unload(); }

// One flag serves both mouse buttons, so the latest press or release decides it.
static void SetPressed(BOOL bPressed) {
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->m_bPressed = bPressed;
    }
}

void CScreenScriptMosaic::OnMouseMove(int x, int y) { m_cUIManager.OnMouseMove(x, y); }
void CScreenScriptMosaic::OnLButtonDblClk(int x, int y) { m_cUIManager.OnLButtonDblClk(x, y); }

void CScreenScriptMosaic::OnLButtonDown(int x, int y) {
    SetPressed(TRUE);
    m_cUIManager.OnLButtonDown(x, y);
}

void CScreenScriptMosaic::OnLButtonUp(int x, int y) {
    SetPressed(FALSE);
    m_cUIManager.OnLButtonUp(x, y);
}

void CScreenScriptMosaic::OnRButtonDown(int x, int y) {
    SetPressed(TRUE);
    m_cUIManager.OnRButtonDown(x, y);
}

void CScreenScriptMosaic::OnRButtonUp(int x, int y) {
    SetPressed(FALSE);
    m_cUIManager.OnRButtonUp(x, y);
}

void CScreenScriptMosaic::OnKeyDown(SHORT nKeysFlags) {
    if (nKeysFlags > CSCREENSCRIPTMOSAIC_KEYS) nKeysFlags = CSCREENSCRIPTMOSAIC_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        BYTE nKey = m_aKeysFlags[i];
        // The interface manager is asked first; a key it takes, even Escape, has no further effect
        // here.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        if (nKey == VK_ESCAPE) {
            if (g_pKestraTalvik == nullptr) continue;
            CVntGame* pGame = Game();
            // Without a game there is no character to select, but the world screen is still
            // brought up.
            if (pGame != nullptr) {
                int nSlot = GetSelectedCharacter();
                pGame->OnPortraitLClick(nSlot);
                pGame->CenterViewOnCharacter(nSlot);
            }
            SelectScreen(CScreenWorld::Get());
        } else if (nKey == VK_SNAPSHOT) {
            CTalvikScreen* pActive = g_pTalvik != nullptr ? g_pTalvik->GetActiveScreen() : nullptr;
            if (pActive != nullptr && pActive->m_pVidMode != nullptr) pActive->m_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenScriptMosaic::UpdateScreen() {
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->CursorUpdate(m_pVidMode);
    }
}

// The picture fills the screen left of the portrait column, whatever the
// interface origin.
void CScreenScriptMosaic::RenderScreen() {
    // The update comes before the drawing, so the frame shows the state it leaves behind.
    if (Game() != nullptr) {
        Game()->SynchronousUpdate();
    }
    const int W = g_nScreenWidth;
    const int H = g_nScreenHeight;
    // At 800 by 600 the source rectangle ends at 671 and 599, while the clip covers the whole
    // screen.
    RECT rSource = {0, 0, W - 129, H - 1};
    RECT rClip = {0, 0, W, H};
    m_cPicture.Render(0, 64, 0, rSource, rClip, 0, FALSE);
    // The panels come after the picture so that they lie over it, and the flip comes last so that
    // both are shown together.
    m_cUIManager.Render();
    if (m_pVidMode != nullptr) m_pVidMode->Flip(TRUE);
}
