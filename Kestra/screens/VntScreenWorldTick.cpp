// The world screen's tick steps around the party and the interface: the
// clock told to the players now and then, the side panels refreshed, party
// members outside every area kept alive, the portrait under the pointer
// picked in the visible area and the game-over buttons; and the order of
// the frame's drawing.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

constexpr DWORD PANEL_SIDEBAR = 25;
constexpr DWORD PANEL_PORTRAITS = KESTRASCREEN_PANEL_WORLD_PORTRAITS;
constexpr DWORD PANEL_CLOCK = 27;
constexpr DWORD PANEL_PARTY_BUTTONS = 28;
constexpr DWORD PANEL_GAME_OVER = 17;

BOOL HitsRect(const RECT& r, const POINT& pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

void CScreenWorld::UpdateSideBarButtons() {
    // A layout without the side bar loses the highlight, not the game.
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_SIDEBAR)) UpdateSideBarButtonsOf(pPanel);
}

void CScreenWorld::RefreshInterfacePanels(CVntGame* pGame) {
    if (!m_cUIManager.m_bLoaded) return;
    EnablePanelsForInputMode(pGame);
    if (m_cUIManager.GetPanel(PANEL_PORTRAITS) != nullptr) UpdatePortraits(PANEL_PORTRAITS);
    UpdateSideBarButtons();
    for (DWORD nPanel : {PANEL_CLOCK, PANEL_PARTY_BUTTONS}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->InvalidateRect(nullptr);
    }
    m_cUIManager.UpdateMouseOver();
}

// Every 30 seconds of game time the clients' clocks are brought back to the
// host's, so that a slow machine never drifts far. The tick calls this only
// on updates that moved the clock.
void CScreenWorld::TellTimeToPlayers(CVntGame* pGame) {
    if (!SessionOpen() || !Hosting()) return;
    const DWORD nTime = pGame->m_worldTime.m_gameTime;
    if (nTime % TIME_TELL_TICKS != 0 || g_pKestraTalvik == nullptr) return;
    MessageLayer()->SendTimeChange(nTime, 0);
}

// A member left in no area (dead on the way between areas, or carried over
// the world map) has no area pass to run it, so its effects and its death
// would stand still: the screen runs it itself.
void CScreenWorld::UpdateMembersWithoutArea(CVntGame* pGame) {
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const BOOL bRunning = pGame->m_worldTime.m_active;
    const DWORD nTick = g_pKestraTalvik != nullptr ? static_cast<DWORD>(g_pKestraTalvik->m_nUpdateTicks.load()) : 0;
    for (int nPortrait = 0; nPortrait < CVNTGAME_MAX_CHARACTERS; nPortrait++) {
        const LONG nId = pGame->GetPortraitCharacterId(nPortrait);
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = nullptr;
        if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) continue;
        BOOL bDue = FALSE;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            const CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            bDue = pSprite->m_pArea == nullptr && !pSprite->IsAlive() && pObject->IsProcessed(bRunning, nTick);
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (!bDue) continue;
        BYTE nResult;
        do {
            nResult = cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        } while (nResult == CGameObjectArray::SHARED);
        if (nResult != CGameObjectArray::SUCCESS) continue;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE && pObject->m_pArea == nullptr) {
            static_cast<CGameSprite*>(pObject)->ProcessAI();
        }
        cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
}

// A member's portrait under the pointer picks the member in the area, as if
// the pointer stood on it there: its marker lights and an order given now
// names it.
void CScreenWorld::PickPortraitTarget(CVntGame* pGame, CGameArea* pArea) {
    if (pArea->m_nActivationCountdown != 0) return;
    pArea->m_bPicked = FALSE;
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_PORTRAITS);
    if (pPanel == nullptr || !pPanel->m_bActive || m_cUIManager.m_bHidden || g_pKestraTalvik == nullptr) return;
    POINT pt;
    {
        CSingleLock lock(&g_pKestraTalvik->m_csMouse, TRUE);
        pt = g_pKestraTalvik->m_ptMouse;
    }
    if (!pPanel->IsOver(pt)) return;
    for (int nPortrait = 0; nPortrait < pGame->m_nCharacters && nPortrait < CVNTGAME_MAX_CHARACTERS; nPortrait++) {
        CUIControlBase* pButton = pPanel->GetControl(static_cast<DWORD>(nPortrait));
        if (pButton == nullptr || !HitsRect(pPanel->GetControlRect(pButton), pt)) continue;
        const LONG nId = pGame->GetPortraitCharacterId(nPortrait);
        CGameObject* pObject = nullptr;
        BYTE nResult;
        do {
            nResult = pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        } while (nResult == CGameObjectArray::DENIED);
        if (nResult != CGameObjectArray::SUCCESS) return;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            if (pSprite->m_pArea == pArea || !pSprite->IsAlive()) {
                pArea->m_iPicked = nId;
                pArea->m_nToolTip = 0;
                if (pSprite->CanAcceptOrders(FALSE)) pArea->m_iPickedTarget = pSprite->GetTargetId();
                pArea->m_bPicked = TRUE;
            }
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return;
    }
}

// Nobody leaves the defeat while the host still waits for the players; a
// client never loads, the host's game being the one it plays.
void CScreenWorld::UpdateGameOverButtons() {
    if (m_nBottomPanelId != static_cast<LONG>(PANEL_GAME_OVER)) return;
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_GAME_OVER);
    if (pPanel == nullptr) return;
    const BOOL bClient = SessionGuest();
    for (DWORD nButton : {1u, 2u}) {
        auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nButton));
        if (pButton == nullptr) continue;
        pButton->SetEnabled(!m_bWaitingForSync && !(nButton == 1 && bClient));
    }
}

// The message windows' scroll bar that the wheel turns: the last shown of
// the dialog and message windows'.
void CScreenWorld::UpdateWheelTarget() {
    for (DWORD nPanel : {7u, 18u, 12u, 22u}) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel == nullptr || !pPanel->m_bActive) continue;
        m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(2));
    }
}

void CScreenWorld::RenderScreen() {
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode == nullptr) return;
    if (m_cUIManager.m_bLoaded) UpdateWheelTarget();
    // This video mode draws the fog from each area's visibility map and
    // keeps no picture of it, so there is nothing to load again.
    m_bReloadFogImage = 0;
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->SynchronousUpdate();
    CGameArea* pArea = pGame != nullptr && pGame->m_bGameLoaded ? pGame->GetVisibleArea() : nullptr;
    // An area that just became visible is not shown half made: its first
    // passes place and sort its objects.
    if (pArea != nullptr && pArea->m_bLoaded && pArea->m_nActivationCountdown > 1) return;
    // The panels draw only what changed since the frames before: a change
    // marks its control or panel, and the view's part is drawn each frame.
    if (m_cUIManager.m_bLoaded && !m_cUIManager.m_bHidden) m_cUIManager.Render();
    const BOOL bAreaShown = pArea != nullptr && pArea->m_bLoaded;
    // Read before the frame is drawn: the frame shows at least these ticks,
    // and whether a fade still darkens it.
    const DWORD nTicks = m_nVisibleAreaTicks;
    const BOOL bFaded = pMode->m_nFadeLevel != g_nFadeFullLevel;
    if (bAreaShown) {
        pArea->Render(pMode, CVIDVNT_SURFACE_BACK);
    } else {
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0);
    }
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->CursorUpdate(pMode);
    pMode->Flip(TRUE);
    if (bAreaShown) {
        CString sArea = pArea->m_resRef.GetResRefString();
        if (sArea != m_sAreaDrawn) {
            if (sArea != m_sAreaFirstFrame) {
                m_sAreaFirstFrame = sArea;
                m_nTicksAtFirstFrame = nTicks;
            } else if (nTicks - m_nTicksAtFirstFrame >= 2 && !bFaded) {
                m_sAreaDrawn = sArea;
                PlatformLog("World screen: a frame of %s is drawn", static_cast<LPCSTR>(sArea));
            }
        }
    }
}
