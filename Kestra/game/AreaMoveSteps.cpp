// The steps every move of creatures into another area shares.
#include "game/AreaMoveSteps.h"

#include <cstdlib>

#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "areas/Weather.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// The size of a search cell in area coordinates; PlaceMovedCreature adds 8 and 6, half of each, to
// reach the middle of a cell.
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr LONG STRREF_LOADING_TITLE = 9891;

}  // namespace

void CAreaMoveSteps::Begin(BOOL bStopSong) {
    if (g_pKestraTalvik == nullptr) return;
    CScreenWorldDoor* pWorld = World();
    if (SessionOpen()) {
        CKestraScreenDoor* pActive = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
        CKestraScreenDoor* pMap = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MAP));
        // In a session the world screen is brought to the front when the player is on the map
        // screen, or on whatever other screen if this machine hosts. A guest on another screen
        // stays there.
        if (pWorld != nullptr && pActive != nullptr && pActive != WorldScreen() &&
            (pActive == pMap || Hosting())) {
            pActive->SelectScreen(WorldScreen());
        }
    }
    if (bStopSong) g_pKestraTalvik->cSoundMixer.StartSong(-1, 3);
    SilenceAreaLeft();
}

void CAreaMoveSteps::SilenceAreaLeft() {
    if (g_pKestraTalvik == nullptr) return;
    CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
    // End undoes this: it gives the mixer an area again and calls ResetWeather with FALSE.
    cMixer.SetCurrentArea(nullptr);
    cMixer.RefreshVoices();
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr && pWorld->m_pWeather != nullptr) pWorld->m_pWeather->ResetWeather(TRUE);
}

void CAreaMoveSteps::ChooseLoadingPicture(CVntGame* pGame, const CString& sPicture) {
    if (!sPicture.IsEmpty()) {
        pGame->m_nLoadingHint = HINT_PICTURE;
        pGame->m_cLoadingPictureName = CResRef(sPicture);
    } else {
        pGame->m_nLoadingHint = static_cast<BYTE>(WinRand() % LOADING_HINTS);
    }
}

void CAreaMoveSteps::ShowProgress(CVntGame* pGame, DWORD nTarget, const CString& sArea) {
    if (g_pKestraTalvik == nullptr) return;
    // The frame before the display is the area's last one.
    pGame->WaitForRender(TRUE);
    g_pKestraTalvik->UpdateProgress(TRUE, STRREF_LOADING_TITLE, 0, 0, 1, pGame->GetAreaLoadingHint(sArea), 0, 0, 0, 0,
                                    255);
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    // The bar starts from nothing for this move; CloseProgress later fills it to the target set
    // here.
    cBar.m_nActionProgress = 0;
    cBar.m_nActionTarget = nTarget;
    cBar.m_bShown = 0;
}

void CAreaMoveSteps::HideProgress() {
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
}

void CAreaMoveSteps::CloseProgress(CVntGame* pGame) {
    if (g_pKestraTalvik == nullptr) return;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    cBar.m_bRemoteFlag = 0;
    // The bar is set to its target and one more frame is waited for, so that the full bar is drawn
    // before it is hidden. Progress that stopped short would otherwise vanish half filled.
    cBar.m_nActionProgress = cBar.m_nActionTarget.load();
    cBar.m_bShown = 1;
    g_pKestraTalvik->m_bRenderRequested = TRUE;
    pGame->WaitForRender(TRUE);
    HideProgress();
}

void CAreaMoveSteps::End(CVntGame* pGame, CGameArea* pSoundArea, BOOL bProgressShown) {
    if (g_pKestraTalvik == nullptr) return;
    if (bProgressShown) CloseProgress(pGame);
    CSoundMixer& cMixer = g_pKestraTalvik->cSoundMixer;
    cMixer.SetCurrentArea(pSoundArea);
    cMixer.RefreshVoices();
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr && pWorld->m_pWeather != nullptr) pWorld->m_pWeather->ResetWeather(FALSE);
}

void CAreaMoveSteps::KeepAreaLeft(CVntGame* pGame, CGameArea* pFrom, CGameArea* pDest, BOOL& bKept,
                                  BOOL& bProgressShown) {
    if (bKept || pFrom == nullptr || pFrom == pDest) return;
    // Set before the question to the world screen, so an area that needs no writing is not asked
    // about again. bKept and bProgressShown belong to the caller and carry over from call to call;
    // End needs the second to know whether to close the bar.
    bKept = TRUE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || !pWorld->NeedsWriteBack(pFrom)) return;
    if (!bProgressShown) {
        ShowProgress(pGame, PROGRESS_SHARE, pDest != nullptr ? pDest->m_resRef.GetResRefString() : CString());
        bProgressShown = TRUE;
    }
    pWorld->WriteAreaBack(pFrom);
}

BOOL CAreaMoveSteps::PlaceMovedCreature(CVntGame* pGame, CGameSprite* p, CGameArea* pDest, POINT ptCell,
                                        SHORT nDirection, BYTE nList, BOOL bKeepActions) {
    if (p->m_pArea == nullptr) return FALSE;
    pGame->m_bInAreaTransition = 1;
    const LONG bDelete = p->m_bDeleteOnRemove;
    const LONG bClear = p->m_bClearActionsOnLeave;
    // The creature is only changing areas, so the removal must not delete it. The flags are set
    // aside for RemoveFromArea and put back right after, whatever values they had.
    p->m_bDeleteOnRemove = FALSE;
    if (bKeepActions) p->m_bClearActionsOnLeave = FALSE;
    p->RemoveFromArea();
    p->m_bDeleteOnRemove = bDelete;
    p->m_bClearActionsOnLeave = bClear;
    const BYTE nSize = p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : 1;
    POINT ptOpen = ptCell;
    pDest->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptCell.x, ptCell.y, p->GetHearingTerrainTable(), nSize,
                                                nDirection);
    // From the cell to its middle: cell (10, 20) becomes the point (168, 246), which is then kept
    // within the area.
    const POINT ptAt = CGameSprite::ClampToArea(pDest, POINT{ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6});
    p->AddToArea(pDest, ptAt, 0, nList);
    pGame->m_bInAreaTransition = 0;
    return TRUE;
}

void CAreaMoveSteps::FollowMovedCreature(CVntGame* pGame, CGameSprite* p, const CGameArea* pFrom, BOOL bUnselect) {
    CGameArea* pArea = p->m_pArea;
    if (pArea == nullptr) return;
    CScreenWorldDoor* pWorld = World();
    RECT rView = pArea->m_cVantorel.m_rViewport;
    // The view moves in two cases: the creature's area is not the visible one, or the creature
    // moved within the visible area. One arriving in the visible area from another leaves the view
    // alone.
    if (pGame->GetVisibleArea() != pArea) {
        if (pWorld != nullptr) {
            RECT rScreen = {0, 0, 0, 0};
            pWorld->GetViewport(rScreen);
            if (!EqualRect(&rScreen, &rView)) {
                pWorld->SetPendingViewport(rScreen.left, rScreen.top, rScreen.right, rScreen.bottom, FALSE);
                // The centring below must use the size the view will have, so the world screen's
                // rectangle replaces the area's older one. With a view 640 wide, a creature at x
                // 1000 puts the left edge at 680.
                rView = rScreen;
            }
        }
        pArea->m_cVantorel.SetViewPosition(p->m_pos.x - (rView.right - rView.left) / 2,
                                           p->m_pos.y - (rView.bottom - rView.top) / 2, TRUE);
        if (bUnselect) pGame->UnselectAll();
    } else if (pFrom == pArea) {
        pArea->m_cVantorel.SetViewPosition(p->m_pos.x - (rView.right - rView.left) / 2,
                                           p->m_pos.y - (rView.bottom - rView.top) / 2, TRUE);
    }
}
