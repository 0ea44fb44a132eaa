// The world screen's interface: loading its layout for a game, the
// selected character, the pending viewport and hiding the panels.
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObject.h"
#include "screens/VntScreenWorld.h"
#include "script/AIObjectAccess.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD PANEL_SMALL_MESSAGES = 4;
constexpr DWORD PANEL_LEFT_SIDE = 25;
constexpr DWORD PANEL_RIGHT_SIDE = 26;
constexpr DWORD CONTROL_SMALL_MESSAGES = 3;
constexpr WORD INPUT_MODE_DIALOG_WATCHED = 386;
constexpr WORD INPUT_MODE_DIALOG_OWNED = 1282;


// The six layout viewports: the side panels move their edges together.
void SetLayoutEdge(BOOL bLeft, LONG nEdge) {
    // VIEWPORT_FULL is left out on purpose of the loop: it is the fixed outer frame from which
    // ToggleSidePanel works out the edge of a closed side. These rectangles are static, so a moved
    // edge outlives the loaded layout.
    RECT* a[] = {&CScreenWorld::VIEWPORT_A, &CScreenWorld::VIEWPORT_B, &CScreenWorld::VIEWPORT_C,
                 &CScreenWorld::VIEWPORT_D, &CScreenWorld::VIEWPORT_E, &CScreenWorld::VIEWPORT_F};
    for (RECT* p : a) (bLeft ? p->left : p->right) = nEdge;
}

}  // namespace

void CScreenWorld::LoadInterface() {
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->m_bGamePaused = 0;
    // The name is built from the panel suffix in force at this moment, so a changed suffix takes
    // effect at the next load.
    const CResRef cLayout(LayoutName(g_sWorldPanelSuffix));
    // The panels of a game before this one go first, with the lines of its
    // message windows. They go here rather than when that game ends: the
    // end may come from a click on one of them (the game-over panel's
    // Quit), and the control must outlive its own click.
    if (m_cUIManager.m_bLoaded) FreeInterface();
    m_cUIManager.Load(this, cLayout, g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_bDoubleSize : FALSE);
    m_nIdleTicks = 0;
    m_bIdleArmed = FALSE;
    m_bPaused = FALSE;
    m_bPausedByPlayer = 0;
    m_pActiveChatDisplay = nullptr;
    m_bTextEntryOpen = 0;
    // With the tick count at zero GetViewport ignores this rectangle, so the one-pixel value is
    // never taken for a real view.
    m_rPendingViewport = {0, 0, 1, 1};
    m_bForceViewport = FALSE;
    m_nPendingViewportTicks = 0;
    m_nViewFollowId = CGameObjectArray::INVALID_INDEX;
    m_nBottomPanelId = -1;
    m_nDialogDefaultReply = -1;
    m_bDialogReplyLocked = FALSE;
    m_nChatMessageCount = 0;
    m_bSunsetFollowUp = 0;
    m_bSunriseFollowUp = 0;
    m_bSavedListenFlag = 0;
    m_bPausedBeforeSync = 0;
    m_nVoiceCooldown = 0;
    m_nOverflowDelay = 0;
    m_bEndGame = FALSE;
    m_nLastPauseTick = 0xFFFFFFFF;
    // All bits set means no input yet: AcceptDialogInput tests for it, so the first reply key of a
    // game is not held back by the 600 ms gap.
    m_nLastDialogInputTick = 0xFFFFFFFF;
    m_autoPauseInfo = SAutoPauseInfo();
    // Panels outside this list, such as the small messages (4) and the two side panels (25 and
    // 26), keep the state the load gave them.
    for (DWORD nPanel : {13u, 19u, 14u, 21u, 7u, 18u, 12u, 22u, 6u, 8u, 9u, 24u, 16u, 17u, 0u, 1u}) {
        ShowPanel(nPanel, FALSE);
    }
    m_pActiveMessageDisplay = nullptr;
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_SMALL_MESSAGES)) {
        // The display stays null when the control is missing or of another class.
        m_pActiveMessageDisplay = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(CONTROL_SMALL_MESSAGES));
    }
    m_nHideAfterContainer = 0;
    m_nScriptHideCount = 0;
    m_bCutSceneAfterDialog = 0;
    // A side panel that is shown keeps the layout's edge: the edges follow
    // the resolution the viewports were set for.
    if (m_bLeftPanelShown) m_nLeftEdge = VIEWPORT_A.left;
    if (m_bRightPanelShown) m_nRightEdge = VIEWPORT_A.right;
    // ToggleSidePanel stored this edge when it closed the panel, and the static viewports still
    // carry the closed one. Putting it back makes every load start with both sides open and the
    // viewports to match.
    if (!m_bLeftPanelShown) {
        m_bLeftPanelShown = TRUE;
        SetLayoutEdge(TRUE, m_nLeftEdge);
    }
    if (!m_bRightPanelShown) {
        m_bRightPanelShown = TRUE;
        SetLayoutEdge(FALSE, m_nRightEdge);
    }
    m_lVoiceQueue.clear();
}

// Drops the pointers into the panels' controls before the manager unloads them, so none is left
// pointing at a control that is gone. LoadInterface finds the message display again; the others
// wait for their next use.
void CScreenWorld::FreeInterface() {
    m_pWheelScrollBar = nullptr;
    m_pWheelUpButton = nullptr;
    m_pWheelDownButton = nullptr;
    m_pActiveMessageDisplay = nullptr;
    m_pActiveChatDisplay = nullptr;
    m_cUIManager.Unload();
}

// The group's leader decides when he has a portrait. Otherwise the first portrait whose object can
// be shared wins, in a session only one of the local player's: with slots 0 and 1 another player's
// and slot 2 ours, the answer is 2. The answer is also stored in m_nSelectedCharacter, except on
// the paths that ask the base class.
int CScreenWorld::GetSelectedCharacter() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CKestraScreen::GetSelectedCharacter();
    const LONG idLeader = pGame->m_group.GetLeader();
    if (idLeader != CGameObjectArray::INVALID_INDEX) {
        const int nPortrait = pGame->GetCharacterPortraitNum(idLeader);
        if (nPortrait >= 0) {
            m_nSelectedCharacter = nPortrait;
            return nPortrait;
        }
    }
    const BOOL bSession = SessionOpen();
    const DWORD idLocal = bSession ? Network()->GetLocalPlayerID() : 0;
    int nSelected = 0;
    BOOL bAnyMember = FALSE;
    for (int nPortrait = 0; nPortrait < CVNTGAME_MAX_CHARACTERS; nPortrait++) {
        const LONG nId = pGame->GetPortraitCharacterId(nPortrait);
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = ShareGameObject(nId);
        // An object that can't be shared counts as no member, and there is nothing to release for
        // it.
        if (pObject == nullptr) continue;
        bAnyMember = TRUE;
        // The owner is read before the release, as the pointer is not to be used after it.
        const BOOL bMine = !bSession || static_cast<DWORD>(pObject->m_remotePlayerID) == idLocal;
        ReleaseGameObject(nId);
        if (bMine) {
            nSelected = nPortrait;
            break;
        }
    }
    // Without any member to ask, the slot chosen last stands.
    if (!bAnyMember) return CKestraScreen::GetSelectedCharacter();
    // When members exist but none is the local player's, nSelected is still 0, so the first slot
    // is chosen.
    m_nSelectedCharacter = nSelected;
    return nSelected;
}

// Only records the request. While the tick count is above zero GetViewport already answers with
// this rectangle, so callers must read the old view before they call this.
void CScreenWorld::SetPendingViewport(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, BOOL bForce) {
    m_rPendingViewport = {nLeft, nTop, nRight, nBottom};
    m_bForceViewport = bForce;
    m_nPendingViewportTicks = 2;
}

void CScreenWorld::GetViewport(RECT& r) {
    if (m_nPendingViewportTicks > 0) {
        r = m_rPendingViewport;
        return;
    }
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    r = pArea != nullptr ? pArea->m_cVantorel.m_rViewport : VIEWPORT_A;
}

void CScreenWorld::ToggleSidePanel(BOOL bLeft) {
    // While the interface is hidden the view is the full one, and closing a panel would keep that
    // edge as the panel's own.
    if (IsInterfaceHidden()) return;
    RECT v;
    GetViewport(v);
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    // Both are references, so the writes below reach the members of the chosen side.
    BOOL& bShown = bLeft ? m_bLeftPanelShown : m_bRightPanelShown;
    LONG& nKept = bLeft ? m_nLeftEdge : m_nRightEdge;
    LONG nEdge = nKept;
    if (bShown) {
        nKept = bLeft ? v.left : v.right;
        // A closed side keeps a margin as wide as the top one: with a full view from 0 to 1000 and
        // VIEWPORT_A.top at 10, the edges become 10 and 990.
        nEdge = bLeft ? VIEWPORT_FULL.left + VIEWPORT_A.top : VIEWPORT_FULL.right - VIEWPORT_A.top;
    }
    bShown = !bShown;
    PlatformLog("World screen: the %s side panel %s", bLeft ? "left" : "right", bShown ? "opens" : "closes");
    // Only the panel's own flag: its controls keep theirs for its return.
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(bLeft ? PANEL_LEFT_SIDE : PANEL_RIGHT_SIDE)) {
        pPanel->m_bActive = bShown;
    }
    m_cUIManager.InvalidateRect(nullptr);
    SetLayoutEdge(bLeft, nEdge);
    if (bLeft) {
        SetPendingViewport(nEdge, v.top, v.right, v.bottom, FALSE);
        if (pArea != nullptr) {
            LONG x = 0, y = 0;
            pArea->m_cVantorel.GetViewPosition(x, y);
            // Moving the left edge would shift the picture, so the view position moves along: from
            // edge 70 to 10, x 500 becomes 440 and the area point at screen x 100 stays 530. The
            // right edge needs no such step, since the view's origin stays put.
            pArea->m_cVantorel.SetViewPosition(x - v.left + nEdge, y, TRUE);
        }
    } else {
        SetPendingViewport(v.left, v.top, nEdge, v.bottom, FALSE);
    }
}

void CScreenWorld::HideInterface() {
    if (g_pKestraTalvik != nullptr && !g_pKestraTalvik->m_bHideInterfaceEnabled) return;
    // A second call would overwrite the saved viewport with the full one, and UnhideInterface
    // could not bring the old view back.
    if (m_cUIManager.m_bHidden) return;
    CloseBottomPanel();
    GetViewport(m_rSavedViewport);
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    SetPendingViewport(VIEWPORT_FULL.left, VIEWPORT_FULL.top, VIEWPORT_FULL.right, VIEWPORT_FULL.bottom, FALSE);
    if (pArea != nullptr) {
        // The same spot of the area stays under the same point of the screen.
        LONG x = 0, y = 0;
        pArea->m_cVantorel.GetViewPosition(x, y);
        pArea->m_cVantorel.SetViewPosition(x + VIEWPORT_FULL.left - m_rSavedViewport.left,
                                           y + VIEWPORT_FULL.top - m_rSavedViewport.top, TRUE);
    }
    m_cUIManager.m_bHidden = TRUE;
    PlatformLog("World screen: the interface is hidden");
    if (pGame != nullptr &&
        (pGame->m_nInputMode == INPUT_MODE_DIALOG_WATCHED || pGame->m_nInputMode == INPUT_MODE_DIALOG_OWNED)) {
        m_cUIManager.InvalidateRect(nullptr);
    }
}

void CScreenWorld::UnhideInterface() {
    if (g_pKestraTalvik != nullptr && !g_pKestraTalvik->m_bHideInterfaceEnabled) return;
    if (!m_cUIManager.m_bHidden) return;
    m_cUIManager.m_bHidden = FALSE;
    PlatformLog("World screen: the interface is shown");
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea != nullptr) {
        RECT rNow;
        // Read before the pending viewport is set; afterwards it would return the saved rectangle
        // and the shift below would be zero. The shift is the reverse of the one in HideInterface:
        // with a saved left of 70 and a present one of 0, x grows by 70.
        GetViewport(rNow);
        LONG x = 0, y = 0;
        pArea->m_cVantorel.GetViewPosition(x, y);
        pArea->m_cVantorel.SetViewPosition(x + m_rSavedViewport.left - rNow.left, y + m_rSavedViewport.top - rNow.top,
                                           TRUE);
    }
    SetPendingViewport(m_rSavedViewport.left, m_rSavedViewport.top, m_rSavedViewport.right, m_rSavedViewport.bottom,
                       FALSE);
    m_cUIManager.InvalidateRect(nullptr);
}
