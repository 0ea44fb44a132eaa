#include "screens/VntScreenWorld.h"

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenConnection.h"
#include "script/AIObjectAccess.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "WinTime.h"

namespace {

// The creature action that takes a creature into another area.
constexpr WORD INPUT_MODE_CUT_SCENE = 322;
constexpr SHORT ACTION_AREA_TRANSITION = 110;

}  // namespace

RECT CScreenWorldDoor::VIEWPORT_A = {64, 6, 576, 390};
RECT CScreenWorldDoor::VIEWPORT_B = {64, 6, 576, 198};
RECT CScreenWorldDoor::VIEWPORT_C = {64, 6, 576, 326};
RECT CScreenWorldDoor::VIEWPORT_D = {64, 6, 576, 341};
RECT CScreenWorldDoor::VIEWPORT_E = {64, 6, 576, 370};
RECT CScreenWorldDoor::VIEWPORT_F = {64, 6, 576, 234};
RECT CScreenWorldDoor::VIEWPORT_CENTRED = {64, 6, 576, 390};
RECT CScreenWorldDoor::VIEWPORT_FULL = {0, 0, 640, 480};

CScreenWorld::CScreenWorld() : m_nChatMessageCount(0) {
    m_pWeather = new CWeather();
    // Without a video mode of its own the screen would draw nothing when
    // the game selects it.
    SelectVideoMode(0);
    FillKeyList();
    // The views draw the weather of the one world screen.
    if (CVantorel::s_pWeather == nullptr) CVantorel::s_pWeather = m_pWeather;
}

CScreenWorld::~CScreenWorld() {
    if (CVantorel::s_pWeather == m_pWeather) CVantorel::s_pWeather = nullptr;
    delete m_pWeather;
}

CScreenWorld* CScreenWorld::Get() {
    return g_pKestraTalvik != nullptr ? static_cast<CScreenWorld*>(g_pKestraTalvik->GetScreenWorld()) : nullptr;
}

void CScreenWorld::UpdateScreen() { AsynchronousUpdate(TRUE); }

// The game's script object and the areas' passes run also while play is
// paused: then only the script's actions that take no time go on, and the
// areas keep their pointer, picking and music while their objects stand; the
// clock, the weather, the exclusive actor's turn and the delayed transfers
// stand with play.
void CScreenWorld::AsynchronousUpdate(BOOL bActiveScreen) {
    CVntGame* pGame = Game();
    const BOOL bLoaded = pGame != nullptr && pGame->m_bGameLoaded;
    if (bLoaded && !m_bPaused && pGame->m_nExclusiveActorCountdown > 0 && --pGame->m_nExclusiveActorCountdown == 0) {
        pGame->m_nExclusiveActorId = CGameObjectArray::INVALID_INDEX;
    }
    // Until every player confirmed the end, nothing else runs.
    if (m_bEndGame) {
        CheckEndGame();
        return;
    }
    if (!bLoaded) return;
    // A loading sequence runs within one update: a hold it left on the
    // resource thread ends with it.
    pGame->ReleaseResourceLoader();
    if (bActiveScreen) RefreshInterfacePanels(pGame);
    UpdateMembersWithoutArea(pGame);
    ProcessGameScripts(pGame);
    CheckPendingAreaMove(pGame);
    UpdateRestAndDeath(pGame);
    CheckPendingChapter();
    CheckPendingMovie();
    CheckPendingWorldMap();
    UpdateOverflow(pGame);
    m_dialog.AsynchronousUpdate();
    MessageLayer()->UpdateDialogLock();
    const BOOL bJumped = m_nTimeJump > 0;
    UpdateAreas(pGame, bActiveScreen);
    if (bJumped) m_pWeather->CompressTime();
    if (bActiveScreen) UpdateIdleVoice(pGame);
    UpdateFollowObject(pGame);
    UpdateChat();
    UpdateReactionVoices(pGame);
    UpdateAutoPauseNotice(pGame);
    UpdateGameOverButtons();
    if (m_bWaitingForSync) EndSyncWait();
    CheckScriptSync();
    if (m_nVoiceCooldown > 0) m_nVoiceCooldown--;
    // The cut-scene a dialog ended into lasts while its mode does.
    if (m_nDialogEndDelay > 0 && --m_nDialogEndDelay == 0 && pGame->m_nInputMode != INPUT_MODE_CUT_SCENE) {
        pGame->m_bCutScene = 0;
    }
    UpdateFadeWatchdog(pGame->m_worldTime.m_active && !m_bPaused);
    if (m_bPaused) return;
    const DWORD nTimeBefore = pGame->m_worldTime.m_gameTime;
    pGame->m_worldTime.Tick(g_pKestraTalvik->m_nUpdateTicks.load());
    // The clock moves every second update only; the update after a multiple
    // still shows it, and telling it again would only cost the players a
    // message.
    if (pGame->m_worldTime.m_gameTime != nTimeBefore) TellTimeToPlayers(pGame);
    m_pWeather->AIUpdate();
    pGame->m_lstTransitionQueue.CountDown();
}

void CScreenWorld::OnActivated() {
    // The game's own toggle, not a player's: a player's is taken for a key
    // repeat within a second and a half, and a quick switch away and back
    // would leave everyone paused.
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    m_sAreaDrawn.Empty();
    m_sAreaFirstFrame.Empty();
    CVntGame* pGame = Game();
    if (pGame == nullptr || !pGame->m_bGameLoaded) return;
    // Back in play: a pointer action begun before another screen was shown
    // ends, and a choice list the bar showed gives way to its buttons.
    pGame->OnWorldScreenActivated();
    ApplyMovieFollowUps();
    if (!m_cUIManager.m_bLoaded) return;
    m_bReloadFogImage = 1;
    m_cUIManager.InvalidateRect(nullptr);
    RECT r;
    GetViewport(r);
    SetPendingViewport(r.left, r.top, r.right, r.bottom, TRUE);
    // A container, a pause or a script showed the hidden interface: it goes
    // again, but never in the middle of a dialog.
    const BOOL bDialog = pGame->m_nInputMode == 386 || pGame->m_nInputMode == 1282;
    if (!m_bWaitingForSync && m_nHideAfterContainer > 0 && !bDialog) {
        CloseBottomPanel();
        // A container's closing may have counted its own hiding already.
        if (m_nHideAfterContainer > 0) m_nHideAfterContainer--;
        HideInterface();
    }
}

void CScreenWorld::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    CVntGame* pGame = Game();
    if (pGame == nullptr || !pGame->m_bGameLoaded) return;
    pGame->OnWorldScreenDeactivated();
}

void CScreenWorld::UpdateAreas(CVntGame* pGame, BOOL bActiveScreen) {
    CGameArea* pVisible = pGame->GetVisibleArea();
    if (pVisible != nullptr) {
        pVisible->m_bPicked = FALSE;
        if ((pGame->m_nInputMode & CVNTGAME_INPUT_AREA_MOUSE) != 0) {
            POINT pt;
            {
                CSingleLock lock(&g_pKestraTalvik->m_csMouse, TRUE);
                pt = g_pKestraTalvik->m_ptMouse;
            }
            pVisible->OnMouseMove(pt);
        }
    }
    const LONG nJump = m_nTimeJump;
    m_nTimeJump = 0;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_AREAS; nSlot++) {
        CGameArea* pArea = pGame->m_gameAreas[nSlot];
        if (pArea == nullptr || !pArea->m_bLoaded) continue;
        if (nJump > 0) pArea->CompressTime(static_cast<DWORD>(nJump));
        if (bActiveScreen && pArea == pVisible) PickPortraitTarget(pGame, pArea);
        pArea->AIUpdate();
        if (pArea == pVisible && pArea->m_nActivationCountdown == 0) m_nVisibleAreaTicks++;
        // In a session the host's vote frees areas; alone, the party's
        // leaving is enough.
        if (!SessionOpen() && MayUnloadArea(pArea)) {
            // A retry after a failed write-back has run the leave hooks.
            if (!pArea->m_bWriteBackFailed) {
                pArea->ProcessSpawnExit();
                pArea->ApplySpawnLocals();
            }
            UnloadArea(pArea);
        }
    }
    UpdateAreaUnloading(pGame);
    ApplyPendingViewport(pGame);
    pGame->m_worldTime.UpdateDayNightState();
}

// The view keeps the spot of the area it shows when its rectangle changes.
void CScreenWorld::ApplyPendingViewport(CVntGame* pGame) {
    if (m_nPendingViewportTicks == 0) return;
    CGameArea* pArea = pGame->GetVisibleArea();
    if (pArea != nullptr && pArea->m_bLoaded) {
        CSingleLock lock(&pArea->m_critSectRender, TRUE);
        CVantorel& cView = pArea->m_cVantorel;
        const RECT& r = cView.m_rViewport;
        const RECT& p = m_rPendingViewport;
        if (m_bForceViewport || r.left != p.left || r.top != p.top || r.right != p.right || r.bottom != p.bottom) {
            LONG x = 0, y = 0;
            cView.GetViewPosition(x, y);
            cView.SetViewport(p);
            cView.SetViewPosition(x, y, TRUE);
        }
    }
    if (--m_nPendingViewportTicks == 0) m_bForceViewport = FALSE;
}

CGameArea* CScreenWorld::MouseArea() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !pGame->m_bGameLoaded || (pGame->m_nInputMode & CVNTGAME_INPUT_AREA_MOUSE) == 0) {
        return nullptr;
    }
    return pGame->GetVisibleArea();
}

void CScreenWorld::OnMouseMove(int x, int y) {
    if (m_cUIManager.m_bLoaded) m_cUIManager.OnMouseMove(x, y);
    if (CGameArea* pArea = MouseArea()) pArea->OnMouseMove({x, y});
}

void CScreenWorld::OnLButtonDown(int x, int y) {
    if (m_cUIManager.m_bLoaded) m_cUIManager.OnLButtonDown(x, y);
    if (CGameArea* pArea = MouseArea()) pArea->OnActionButtonDown({x, y});
}

void CScreenWorld::OnLButtonUp(int x, int y) {
    if (m_cUIManager.m_bLoaded) m_cUIManager.OnLButtonUp(x, y);
    if (CGameArea* pArea = MouseArea()) pArea->OnActionButtonUp({x, y});
}

void CScreenWorld::OnLButtonDblClk(int x, int y) {
    if (m_cUIManager.m_bLoaded) m_cUIManager.OnLButtonDblClk(x, y);
    if (CGameArea* pArea = MouseArea()) pArea->OnDoubleClick({x, y});
}

void CScreenWorld::OnRButtonDown(int x, int y) {
    if (m_cUIManager.m_bLoaded) m_cUIManager.OnRButtonDown(x, y);
    if (CGameArea* pArea = MouseArea()) pArea->OnSecondaryButtonDown({x, y});
}

void CScreenWorld::OnRButtonUp(int x, int y) {
    if (m_cUIManager.m_bLoaded) m_cUIManager.OnRButtonUp(x, y);
    if (CGameArea* pArea = MouseArea()) pArea->OnSecondaryButtonUp({x, y});
}

void CScreenWorld::ProcessGameScripts(CVntGame* pGame) {
    const LONG nId = pGame->m_idGameAI;
    if (nId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pObject = nullptr;
    const BYTE nResult = pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return;
    if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0) static_cast<CGameAIBase*>(pObject)->ProcessAI();
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

BOOL CScreenWorld::EndGame(BYTE /*bUnused*/) {
    if (SessionGuest()) return FALSE;
    if (g_pKestraTalvik != nullptr)
        MessageLayer()->SendSynchronizationRequest(CKestraMessage::SYNC_END_GAME);
    m_bEndGame = TRUE;
    m_nEndGameWaitStart = GetTickCount();
    return TRUE;
}

void CScreenWorld::CheckEndGame() {
    if (g_pKestraTalvik == nullptr) return;
    CKestraMessage* pLayer = MessageLayer();
    if (!pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_END_GAME)) {
        // A connected player that never answers would hold every other
        // player at the end for ever: past the client time-out it goes.
        const LONG nSeconds = pLayer->m_nClientTimeout > 0 ? pLayer->m_nClientTimeout : 0;
        if (GetTickCount() - m_nEndGameWaitStart >= static_cast<DWORD>(nSeconds) * 1000u) {
            pLayer->KickUnsynchronizedPlayers(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_END_GAME);
            m_nEndGameWaitStart = GetTickCount();
        }
        return;
    }
    CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
    if (pConnection != nullptr) {
        g_pKestraTalvik->SwitchToScreen(pConnection);
        pConnection->SetPlayEnding();
    }
    if (SessionOpen()) {
        if (SessionOpen() && !PlaysAlone() && pConnection != nullptr) pConnection->ShowSessionEndMessage();
        Network()->CloseSession(TRUE);
        // The session's duties must not end the game a second time.
        pLayer->m_bSessionClosed = 0;
        pLayer->m_bClosedWhileHosting = 0;
    }
    if (CVntGame* pGame = Game()) pGame->DestroyGame();
    m_bEndGame = FALSE;
}

void CScreenWorld::DisplayText(const CString& sName, const CString& sText, LONG /*nColor*/, BOOL /*bFlag*/) {
    m_lTextLines.push_back(sName.IsEmpty() ? sText : sName + ": " + sText);
    while (m_lTextLines.size() > MAX_TEXT_LINES) m_lTextLines.pop_front();
    if (m_pActiveMessageDisplay != nullptr) {
        ShowInMessageDisplay(sName, sText, m_pActiveMessageDisplay->m_rgbLabelColor,
                             m_pActiveMessageDisplay->m_rgbTextColor, -1, FALSE);
    }
}

// A message of more than two lines does not fit the small window: the
// middle one takes over its lines and the view shrinks to make room.
POSITION CScreenWorld::ShowInMessageDisplay(const CString& sName, const CString& sText, DWORD nNameColor,
                                            DWORD nTextColor, LONG nMarker, BOOL bToTop) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !pGame->m_bGameLoaded || m_pActiveMessageDisplay == nullptr) return nullptr;
    POSITION pos = m_pActiveMessageDisplay->DisplayString(sName, sText, nNameColor, nTextColor, nMarker);
    if (pos == nullptr || m_pActiveMessageDisplay->GetStringLineCount(pos) <= 2 || !IsPanelActive(4) ||
        m_cUIManager.m_bHidden) {
        return pos;
    }
    CUIPanel* pWindow = m_cUIManager.GetPanel(GetMessagePanelId());
    CUIControlTextDisplay* pWide =
        pWindow != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pWindow->GetControl(1)) : nullptr;
    if (pWide == nullptr) return pos;
    ShowPanel(4, FALSE);
    ShowPanel(GetMessagePanelId(), TRUE);
    pWide->CopyFrom(m_pActiveMessageDisplay);
    m_pActiveMessageDisplay = pWide;
    SetPendingViewport(VIEWPORT_C.left, VIEWPORT_C.top, VIEWPORT_C.right, VIEWPORT_C.bottom, FALSE);
    if (bToTop) pWide->SetTopString(pos);
    return pos;
}

void CScreenWorld::SetPendingAreaMove(DWORD nDueTime, const POINT& pt, SHORT nFacing, const CString& sArea,
                                      const CString& sPicture) {
    m_pendingAreaMove.bPending = TRUE;
    m_pendingAreaMove.nDueTime = nDueTime;
    m_pendingAreaMove.pt = pt;
    m_pendingAreaMove.nFacing = nFacing;
    m_pendingAreaMove.sArea = sArea;
    m_pendingAreaMove.sPicture = sPicture;
}

// Each member leaves by its own area-transition action, so that the move
// takes the road of every other area change; members already there stay.
void CScreenWorld::CheckPendingAreaMove(CVntGame* pGame) {
    SPendingAreaMove& cMove = m_pendingAreaMove;
    if (!cMove.bPending || !SessionOpen() || !Hosting()) return;
    // Compared as a difference, so that the move is due also across a wrap
    // of the clock.
    if (static_cast<LONG>(pGame->m_worldTime.m_gameTime - cMove.nDueTime) < 0) return;
    cMove.bPending = FALSE;
    CAIAction cTravel;
    cTravel.m_nId = ACTION_AREA_TRANSITION;
    cTravel.m_sParam1 = cMove.sArea;
    cTravel.m_ptParam = cMove.pt;
    const CResRef cArea(cMove.sArea);
    const int nHostSlot = CKestraMessage::GetHostSlot();
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        const LONG nId = pGame->GetCharacterSlot(nSlot);
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = CAIObjectAccess::Deny(nId);
        if (pObject == nullptr) continue;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
            (pObject->m_pArea == nullptr || pObject->m_pArea->m_resRef.IsNotEqual(cArea))) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
            if (nHostSlot >= 0 && pSettings->GetCharacterControllerId(nSlot) != CKestraMessage::GetHostId()) {
                pSettings->SetCharacterControlledByPlayer(nSlot, nHostSlot, TRUE, FALSE);
            }
            pSprite->FeedBack(CGameSprite::FEEDBACK_PARTY_MOVED, 0, 0, 0, -1, 0);
            pSprite->m_syncState.Reset(TRUE);
            pSprite->ClearActions(0);
            pSprite->SetCurrAction(cTravel);
            pSprite->m_bInterruptPending = TRUE;
            pSprite->ProcessAction();
        }
        CAIObjectAccess::ReleaseDeny(nId);
    }
}

// The display keeps its lines as text; the colours are the message window's
// to draw, which keeps none of its own yet.
void* CScreenWorld::DisplayTextColored(const CString& sName, const CString& sText, DWORD nNameColor,
                                       DWORD nTextColor, LONG nMarker, BOOL bFlag) {
    m_lTextLines.push_back(sName.IsEmpty() ? sText : sName + ": " + sText);
    while (m_lTextLines.size() > MAX_TEXT_LINES) m_lTextLines.pop_front();
    const POSITION pos = ShowInMessageDisplay(sName, sText, nNameColor, nTextColor, nMarker, TRUE);
    STextLine cLine;
    cLine.pos = pos;
    cLine.sName = sName;
    cLine.sText = sText;
    cLine.nNameColor = nNameColor;
    cLine.nTextColor = nTextColor;
    cLine.nMarker = nMarker;
    cLine.bFlag = bFlag;
    cLine.nHandle = ++m_nLastTextLineHandle;
    m_lTextDisplay.push_back(cLine);
    while (m_lTextDisplay.size() > MAX_TEXT_LINES) m_lTextDisplay.pop_front();
    return reinterpret_cast<void*>(cLine.nHandle);
}
