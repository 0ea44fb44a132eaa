#include "screens/VntScreenWorld.h"

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenConnection.h"
#include "script/AIObjectAccess.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"

namespace {

// The creature action that takes a creature into another area.
constexpr SHORT ACTION_AREA_TRANSITION = 110;

}  // namespace

RECT CScreenWorld::VIEWPORT_A = {64, 6, 576, 390};
RECT CScreenWorld::VIEWPORT_B = {64, 6, 576, 198};
RECT CScreenWorld::VIEWPORT_C = {64, 6, 576, 326};
RECT CScreenWorld::VIEWPORT_D = {64, 6, 576, 341};
RECT CScreenWorld::VIEWPORT_E = {64, 6, 576, 370};
RECT CScreenWorld::VIEWPORT_F = {64, 6, 576, 234};
RECT CScreenWorld::VIEWPORT_CENTRED = {64, 6, 576, 390};
RECT CScreenWorld::VIEWPORT_FULL = {0, 0, 640, 480};

CScreenWorld::CScreenWorld()
    : m_pWeather(new CWeather()),
      m_bPaused(FALSE),
      m_bSavedListenFlag(0),
      m_bCtrlDown(FALSE),
      m_bShiftDown(FALSE),
      m_nChatMessageCount(0),
      m_bEndGame(FALSE),
      m_nTimeJump(0) {
    // The views draw the weather of the one world screen.
    if (CVantorel::s_pWeather == nullptr) CVantorel::s_pWeather = m_pWeather;
}

CScreenWorld::~CScreenWorld() {
    if (CVantorel::s_pWeather == m_pWeather) CVantorel::s_pWeather = nullptr;
    delete m_pWeather;
}

// The game's script object and the areas' passes run also while play is
// paused: then only the script's actions that take no time go on, and the
// areas keep their pointer, picking and music while their objects stand; the
// clock and the weather stand with play.
void CScreenWorld::UpdateScreen() {
    if (m_bEndGame) CheckEndGame();
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || !pGame->m_bGameLoaded) return;
    ProcessGameScripts(pGame);
    CheckPendingAreaMove(pGame);
    m_dialog.AsynchronousUpdate();
    const BOOL bJumped = m_nTimeJump > 0;
    UpdateAreas(pGame);
    if (bJumped) m_pWeather->CompressTime();
    if (m_bPaused) return;
    pGame->m_worldTime.Tick(g_pKestraTalvik->m_nUpdateTicks.load());
    m_pWeather->AIUpdate();
    pGame->m_lstTransitionQueue.CountDown();
}

void CScreenWorld::RenderScreen() {
    CVidMode* pMode = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetCurrentVideoMode() : nullptr;
    if (pMode == nullptr) return;
    CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
    CGameArea* pArea = pGame != nullptr && pGame->m_bGameLoaded ? pGame->GetVisibleArea() : nullptr;
    if (pArea != nullptr && pArea->m_bLoaded) {
        pArea->Render(pMode, CVIDVNT_SURFACE_BACK);
    } else {
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0);
    }
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->CursorUpdate(pMode);
    pMode->Flip(TRUE);
}

void CScreenWorld::OnActivated() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || !pGame->m_bGameLoaded) return;
    CGameArea* pArea = pGame->GetVisibleArea();
    if (pArea != nullptr && pArea->m_bLoaded) pArea->OnActivation();
}

void CScreenWorld::OnDeactivated() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || !pGame->m_bGameLoaded) return;
    CGameArea* pArea = pGame->GetVisibleArea();
    if (pArea != nullptr && pArea->m_bLoaded) pArea->OnDeactivation();
}

void CScreenWorld::UpdateAreas(CVntGame* pGame) {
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
    for (CGameArea* pArea : pGame->m_gameAreas) {
        if (pArea == nullptr || !pArea->m_bLoaded) continue;
        if (nJump > 0) pArea->CompressTime(static_cast<DWORD>(nJump));
        pArea->AIUpdate();
    }
    pGame->m_worldTime.UpdateDayNightState();
}

CGameArea* CScreenWorld::MouseArea() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || !pGame->m_bGameLoaded || (pGame->m_nInputMode & CVNTGAME_INPUT_AREA_MOUSE) == 0) {
        return nullptr;
    }
    return pGame->GetVisibleArea();
}

void CScreenWorld::OnMouseMove(int x, int y) {
    if (CGameArea* pArea = MouseArea()) pArea->OnMouseMove({x, y});
}

void CScreenWorld::OnLButtonDown(int x, int y) {
    if (CGameArea* pArea = MouseArea()) pArea->OnActionButtonDown({x, y});
}

void CScreenWorld::OnLButtonUp(int x, int y) {
    if (CGameArea* pArea = MouseArea()) pArea->OnActionButtonUp({x, y});
}

void CScreenWorld::OnLButtonDblClk(int x, int y) {
    if (CGameArea* pArea = MouseArea()) pArea->OnDoubleClick({x, y});
}

void CScreenWorld::OnRButtonDown(int x, int y) {
    if (CGameArea* pArea = MouseArea()) pArea->OnSecondaryButtonDown({x, y});
}

void CScreenWorld::OnRButtonUp(int x, int y) {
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

// Telling the other players and the pause's feedback arrive with the session
// messages and the world screen's panels.
BOOL CScreenWorld::TogglePauseGame(char /*cMode*/, char /*cBroadcast*/, LONG /*nPlayerId*/) {
    m_bPaused = !m_bPaused;
    return TRUE;
}

BOOL CScreenWorld::EndGame(BYTE /*bUnused*/) {
    if (CKestraMessage::GetSessionOpen() && !CKestraMessage::GetSessionHosting()) return FALSE;
    if (g_pKestraTalvik != nullptr)
        g_pKestraTalvik->GetKestraMessage()->SendSynchronizationRequest(CKestraMessage::SYNC_END_GAME);
    m_bEndGame = TRUE;
    return TRUE;
}

void CScreenWorld::CheckEndGame() {
    if (g_pKestraTalvik == nullptr) return;
    CKestraMessage* pLayer = g_pKestraTalvik->GetKestraMessage();
    if (!pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_END_GAME)) return;
    CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
    if (pConnection != nullptr) {
        g_pKestraTalvik->SwitchToScreen(pConnection);
        pConnection->SetPlayEnding();
    }
    if (CKestraMessage::GetSessionOpen()) {
        if (CKestraMessage::IsNetworkGame() && pConnection != nullptr) pConnection->ShowSessionEndMessage();
        g_pKestraTalvik->cNetwork.CloseSession(TRUE);
        // The session's duties must not end the game a second time.
        pLayer->m_bSessionClosed = 0;
        pLayer->m_bClosedWhileHosting = 0;
    }
    if (CVntGame* pGame = g_pKestraTalvik->GetObjectGame()) pGame->DestroyGame();
    m_bEndGame = FALSE;
}

void CScreenWorld::DisplayText(const CString& sName, const CString& sText, LONG /*nColor*/, BOOL /*bFlag*/) {
    m_lTextLines.push_back(sName.IsEmpty() ? sText : sName + ": " + sText);
    while (m_lTextLines.size() > MAX_TEXT_LINES) m_lTextLines.pop_front();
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
    if (!cMove.bPending || !CKestraMessage::GetSessionOpen() || !CKestraMessage::GetSessionHosting()) return;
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
    DisplayText(sName, sText, static_cast<LONG>(nTextColor), bFlag);
    STextLine cLine;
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
