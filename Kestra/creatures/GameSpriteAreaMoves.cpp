// A single creature sent into another area without the party: at once when
// the area is loaded, when it loads (the creature waits outside every area
// on the game's list of moves waiting for an area), or after a delay that
// stands for its walk (the game's timed list). Every machine keeps a global
// creature's area in step through the area-move message.
#include <cstdint>
#include <cstring>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "game/AreaMoveSteps.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"
#include "objects/GameTrigger.h"
#include "objects/MoveList.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "script/VariableHash.h"

namespace {

constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
// How far a creature looks for the region that leads toward an area.
constexpr LONG EXIT_REGION_RANGE = 320 * 16;

using MessagePosting::Post;

// A move record for one of the game's lists.
CMoveListEntry* MoveEntry(LONG nId, const CResRef& cArea, const POINT& pt, SHORT nFacing, LONG nDelay) {
    CMoveListEntry* pEntry = new CMoveListEntry();
    pEntry->m_spriteId = nId;
    pEntry->m_area = cArea;
    pEntry->m_ptDest = pt;
    pEntry->m_nFace = static_cast<BYTE>(nFacing & 15);
    pEntry->m_nCountDown = nDelay;
    return pEntry;
}

}  // namespace

POINT CGameSprite::ClampToArea(CGameArea* pArea, const POINT& pt) {
    if (pArea == nullptr) return pt;
    // The search map's grid, else the area's size; an area with neither
    // has no map to keep the point on.
    const SIZE cGrid = pArea->m_cSearchBitmap.GetGridSize();
    const LONG nWidth = cGrid.cx > 0 ? cGrid.cx * CELL_WIDTH : pArea->GetWidth();
    const LONG nHeight = cGrid.cy > 0 ? cGrid.cy * CELL_HEIGHT : pArea->GetHeight();
    if (nWidth <= 0 || nHeight <= 0) return pt;
    return POINT{pt.x < 0 ? 0 : pt.x >= nWidth ? nWidth - 1 : pt.x, pt.y < 0 ? 0 : pt.y >= nHeight ? nHeight - 1 : pt.y};
}

void CGameSprite::PlaceInArea(CGameArea* pArea, const POINT& ptWanted, SHORT nFacing) {
    if (pArea == nullptr) return;
    // The point may come from a script, an effect or another player.
    const POINT pt = ClampToArea(pArea, ptWanted);
    POINT ptCell = {pt.x / CELL_WIDTH, pt.y / CELL_HEIGHT};
    POINT ptOpen = ptCell;
    pArea->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptCell.x, ptCell.y, GetHearingTerrainTable(),
                                                m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 1,
                                                static_cast<SHORT>(nFacing & 15));
    const POINT ptAt = ClampToArea(pArea, POINT{ptOpen.x * CELL_WIDTH + 8, ptOpen.y * CELL_HEIGHT + 6});
    // A body that can lie down arrives lying, as it left.
    const BOOL bLying = !IsAlive() && m_animation.m_animation != nullptr && m_animation.CanLieDown();
    AddToArea(pArea, ptAt, 0, bLying ? LIST_BACK : LIST_FRONT);
    SetDirectionNow(nFacing);
    PostFacingUpdate();
    CVariable cName;
    cName.SetName(GetScriptName());
    cName.m_nValue = m_id;
    if (!cName.GetName().IsEmpty()) pArea->GetNamedCreatures()->AddKey(cName);
    // Its home is where it now stands; the location its scripts saved goes
    // with it unchanged.
    m_posRangeCentre = m_pos;
}

SHORT CGameSprite::MoveToArea(const CString& sAreaIn, const POINT& pt, SHORT nFacing, SHORT nDelay) {
    CString sArea(sAreaIn);
    sArea.MakeUpper();
    // A creature in no area moves nowhere: the other machines are not told
    // of a move that does not happen here.
    if (m_pArea == nullptr) return ACTION_ERROR;
    if (m_bGlobal) Post(new CMessageMoveToArea(m_id, m_id, sArea, pt));
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    const CResRef cArea(sArea);
    CGameArea* pArea = pGame->GetArea(cArea);
    if (nDelay > 0 || pArea == nullptr) {
        CMoveList& lList = nDelay > 0 ? pGame->m_lstTransitionQueue : pGame->m_lstTransitionQueue2;
        lList.AddEntry(MoveEntry(m_id, cArea, pt, nFacing, nDelay > 0 ? nDelay : 0));
        const LONG bDelete = m_bDeleteOnRemove;
        m_bDeleteOnRemove = FALSE;
        ClearActions(FALSE);
        RemoveFromArea();
        m_bDeleteOnRemove = bDelete;
        return ACTION_DONE;
    }
    const LONG bDelete = m_bDeleteOnRemove;
    const LONG bClear = m_bClearActionsOnLeave;
    m_bDeleteOnRemove = FALSE;
    m_bClearActionsOnLeave = FALSE;
    RemoveFromArea();
    m_bDeleteOnRemove = bDelete;
    m_bClearActionsOnLeave = bClear;
    PlaceInArea(pArea, pt, nFacing);
    return ACTION_DONE;
}

SHORT CGameSprite::MoveThroughRegion(CGameObject* pRegion, SHORT nDelay) {
    if (pRegion == nullptr || pRegion->GetObjectType() != TYPE_TRIGGER) return ACTION_ERROR;
    CGameTrigger* pTrigger = static_cast<CGameTrigger*>(pRegion);
    const CResRef cArea = pTrigger->m_destinationArea;
    char szEntrance[sizeof(pTrigger->m_entranceName) + 1] = {};
    memcpy(szEntrance, pTrigger->m_entranceName, sizeof(pTrigger->m_entranceName));
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetArea(cArea) : nullptr;
    POINT pt = {0, 0};
    SHORT nFacing = 0;
    const BOOL bFound = pArea != nullptr ? pArea->GetEntryPoint(szEntrance, pt, nFacing)
                                         : CGameArea::GetEntryPointFromFile(cArea, szEntrance, pt, nFacing);
    if (!bFound) return ACTION_ERROR;
    return MoveToArea(cArea.GetResRefString(), pt, nFacing, nDelay);
}

CGameObject* CGameSprite::ShareExitRegionTo(const CResRef& cArea) {
    if (m_nExitRegionId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pRegion = ShareGameObject(m_nExitRegionId);
        if (pRegion != nullptr && pRegion->GetObjectType() == TYPE_TRIGGER &&
            !static_cast<CGameTrigger*>(pRegion)->m_destinationArea.IsNotEqual(cArea)) {
            return pRegion;
        }
        if (pRegion != nullptr) ReleaseGameObject(m_nExitRegionId);
    }
    m_nExitRegionId = m_pArea != nullptr ? m_pArea->GetNearestRegionTo(m_id, cArea, EXIT_REGION_RANGE)
                                         : CGameObjectArray::INVALID_INDEX;
    if (m_nExitRegionId == CGameObjectArray::INVALID_INDEX) return nullptr;
    CGameObject* pRegion = ShareGameObject(m_nExitRegionId);
    if (pRegion != nullptr && pRegion->GetObjectType() != TYPE_TRIGGER) {
        ReleaseGameObject(m_nExitRegionId);
        return nullptr;
    }
    return pRegion;
}

SHORT CGameSprite::LeaveTowardArea(const CString& sArea) {
    CGameObject* pRegion = ShareExitRegionTo(CResRef(sArea));
    if (pRegion == nullptr) return ACTION_ERROR;
    const LONG nRegionId = pRegion->GetId();
    const POINT ptRegion = *pRegion->GetPos();
    const LONG dx = std::abs(ptRegion.x / CELL_WIDTH - m_pos.x / CELL_WIDTH);
    const LONG dy = std::abs(ptRegion.y / CELL_HEIGHT - m_pos.y / CELL_HEIGHT);
    // A move scale of 0 (an effect may set it) walks at the default pace.
    BYTE nScale = m_animation.m_animation != nullptr ? m_animation.GetMoveScale() : 0;
    if (nScale == 0 && m_animation.m_animation != nullptr) nScale = m_animation.GetMoveScaleDefault();
    if (nScale == 0) nScale = 1;
    const long long nDelay = static_cast<long long>(dx > dy ? dx : dy) * CELL_WIDTH / nScale;
    const SHORT nStatus = MoveThroughRegion(pRegion, static_cast<SHORT>(nDelay > INT16_MAX ? INT16_MAX : nDelay));
    ReleaseGameObject(nRegionId);
    return nStatus;
}

SHORT CGameSprite::TravelToArea() {
    if (m_pArea != nullptr) m_pArea->SaveSongPosition();
    if (!m_bGlobal) return ACTION_ERROR;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    CString sArea(m_currAction.m_sParam1);
    sArea.MakeUpper();
    const CResRef cArea(sArea);
    const CString sPicture(m_currAction.m_sParam2);
    const SHORT nFacing = static_cast<SHORT>(m_currAction.m_nParam1 & 15);
    const BOOL bSession = SessionOpen();
    CKestraMessage* pLayer = bSession ? MessageLayer() : nullptr;
    // An area the host may not have loaded either is the host's to load: it
    // moves the creature on every machine, or lets this one go on.
    if (pLayer != nullptr && m_currAction.m_nParam2 == 0 && pGame->GetArea(cArea) == nullptr) {
        const BYTE nAnswer = pLayer->RequestAreaMove(m_id, m_currAction.m_ptParam.x, m_currAction.m_ptParam.y, nFacing,
                                                     sArea, sPicture);
        switch (nAnswer) {
            case CKestraMessage::MOVE_WAITING:
            case CKestraMessage::MOVE_NOT_NOW:
                if (m_nActionTicks < HOST_ANSWER_TIMEOUT_TICKS) return ACTION_NORMAL;
                PlatformLog("Area move of object %d to %s: the host never answered", m_id,
                            static_cast<LPCSTR>(sArea));
                pLayer->CancelAreaMoveRequest();
                return ACTION_ERROR;
            case CKestraMessage::MOVE_DONE:
                return ACTION_DONE;
            case CKestraMessage::MOVE_YOURSELF:
                break;
            default:
                return ACTION_ERROR;
        }
    }
    // A loaded area that may not be entered yet is waited for.
    const BOOL bControlled = IsControlledHere();
    if (CGameArea* pLoaded = pGame->GetArea(cArea)) {
        if (bControlled && pLoaded->m_bLoaded == 0) return ACTION_NORMAL;
    }
    if (pLayer != nullptr) pLayer->CancelAreaMoveRequest();
    CAreaMoveSteps::Begin(FALSE);
    GetCreatureLinkTable()->RemoveLinksOwnedBy(m_id);
    const BOOL bNotLoaded = pGame->GetArea(cArea) == nullptr;
    CAreaMoveSteps::ChooseLoadingPicture(pGame, sPicture);
    BOOL bProgressShown = FALSE;
    if (bNotLoaded) {
        CAreaMoveSteps::ShowProgress(pGame, CAreaMoveSteps::PROGRESS_LOAD_AND_SAVE, cArea.GetResRefString());
        bProgressShown = TRUE;
    }
    CGameArea* pArea = pGame->LoadArea(cArea, pGame->m_nLoadingHint, 0, static_cast<BYTE>(bNotLoaded));
    if (pArea == nullptr) {
        // The creature stays; what this move set aside comes back.
        CAreaMoveSteps::End(pGame, pGame->GetVisibleArea(), bProgressShown);
        return ACTION_ERROR;
    }
    const POINT pt = ClampToArea(pArea, m_currAction.m_ptParam);
    CGameArea* pFrom = m_pArea;
    // The area left is kept as it stands; the world screen knows which
    // machine writes it and which areas never are.
    BOOL bKept = FALSE;
    CAreaMoveSteps::KeepAreaLeft(pGame, pFrom, pArea, bKept, bProgressShown);
    if (CAreaMoveSteps::PlaceMovedCreature(pGame, this, pArea, POINT{pt.x / CELL_WIDTH, pt.y / CELL_HEIGHT}, nFacing,
                                           LIST_FRONT, TRUE)) {
        SetDirectionNow(nFacing);
        CAreaMoveSteps::FollowMovedCreature(pGame, this, pFrom, bControlled);
    } else {
        SetDirectionNow(nFacing);
    }
    pGame->SelectCharacter(m_id, FALSE);
    pGame->UpdateActionBar();
    PostFacingUpdate();
    CAreaMoveSteps::End(pGame, pGame->GetVisibleArea(), bProgressShown);
    return ACTION_DONE;
}

SHORT CGameSprite::SaveCurrentLocation() {
    SetHome(m_pos, m_nDirection);
    return ACTION_DONE;
}
