/*
 * Gives an object its default behaviour, which classes such as the door keep or override. Placing
 * and removal tie the object to one area at a time, and the destructor goes through the same
 * removal. Clicks and the pointer both follow the game's targeting mode, and by default the object
 * acts like plain ground for the group to walk on. Its floating text is a separate registered
 * object, linked by id and replaced through the object array. Register an object before placing
 * it, because the area is given only its m_id.
 */
#include "objects/GameObject.h"

#include "KestraTalvik.h"
#include "WinThread.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "objects/GameText.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "ui/VntCursor.h"

namespace {

// Stands for a position outside any area and, in group moves, for no facing point.
const POINT NO_POINT = {-1, -1};

// The formation number that keeps every member where it stands relative to
// the leader: a lone member simply walks.
const SHORT FORMATION_AS_IS = 12;

// Pixels a trigger region's text stands above the region's point: a few a
// line, and a margin.
const LONG REGION_TEXT_LINE_RAISE = 5;
const LONG REGION_TEXT_RAISE = 15;

BOOL SamePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

BOOL ShiftHeld() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bShiftDown;
}

void SetCursorNumber(int nCursor) {
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(nCursor, FALSE);
}

// Ends a pending spell, item or formation placement.
void EndPendingAction(CVntGame* pGame) {
    pGame->m_nTargetingMode = 0;
    pGame->m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
    pGame->m_cButtonArray.UpdateState();
}

}  // namespace

CGameObject::CGameObject()
    : m_objectType(TYPE_NONE),
      m_pos{-1, -1},
      m_posZ(0),
      m_pArea(nullptr),
      m_posVertList(nullptr),
      m_listType(LIST_FRONT),
      m_textObjectId(0),
      m_typeAI(CAIObjectType::PLAIN_OBJECT),
      m_id(CGameObjectArray::INVALID_INDEX),
      m_nObjectValue(0),
      m_remotePlayerID(0),
      m_remoteObjectID(CGameObjectArray::INVALID_INDEX),
      m_AIUpdateMask(1),
      m_bRemoteFlag(0) {}

// A subclass is gone by now, so this is the base's own removal.
CGameObject::~CGameObject() { CGameObject::RemoveFromArea(); }

void CGameObject::AddToArea(CGameArea* pNewArea, const POINT& pos, LONG posZ, BYTE listType) {
    TK_ASSERT(pNewArea != nullptr);
    // A second placing without a removal in between changes nothing. The area is tested as well as
    // the node, because the node stays null until the area merges its lists.
    if (m_posVertList != nullptr || m_pArea != nullptr) return;
    m_pos = pos;
    m_posZ = posZ;
    m_pArea = pNewArea;
    m_listType = listType;
    // The area hands the node back through SetVertListPos when it merges.
    pNewArea->AddObject(m_id, listType);
}

// m_pArea marks the object as placed, so a repeated call, such as the destructor's, returns at
// once. An object not yet merged has no node to take out, and only its fields are cleared.
void CGameObject::RemoveFromArea() {
    if (m_pArea == nullptr) return;
    if (m_posVertList != nullptr) {
        m_pArea->RemoveObject(m_posVertList, m_listType, m_id);
        m_posVertList = nullptr;
    }
    m_pArea = nullptr;
    m_pos = NO_POINT;
    m_posZ = 0;
}

LONG CGameObject::GetTargetId() { return CGameObjectArray::INVALID_INDEX; }

// The default refuses the save and names the reason through strRef; a class that may be present
// during a save overrides this, as the marker list does.
BOOL CGameObject::CanSaveGame(LONG& strRef) {
    strRef = STRREF_CANNOT_SAVE;
    return FALSE;
}

// By default an object does not outlast a long absence: it leaves its area and returns FALSE. The
// door and the marker list override this, stay and return TRUE.
BOOL CGameObject::CompressTime(DWORD deltaTime) {
    TK_ASSERT(deltaTime > CTimerWorld::TIMESCALE_MSEC_PER_SEC * CTimerWorld::TIMESCALE_SEC_PER_MIN);
    RemoveFromArea();
    return FALSE;
}

BOOL CGameObject::IsInArea() { return m_pArea != nullptr && m_pos.x >= 0 && m_pos.y >= 0; }

BOOL CGameObject::IsProcessed(BOOL bTimerRunning, DWORD nTick) {
    if (!bTimerRunning) return FALSE;
    // The low bits of the id spread the updates over the ticks. With the initial mask 1, id 5 runs
    // on odd ticks; with mask 3, id 6 gives 6 & 3 = 2 and runs on ticks 2, 6, 10. Mask 0 would run
    // it on each tick.
    return (nTick & m_AIUpdateMask) == (static_cast<DWORD>(m_id) & m_AIUpdateMask);
}

LONG CGameObject::EvaluateStatusTrigger(const CAITrigger&) { return 0; }

void CGameObject::OnActionButton(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    switch (pGame->m_nTargetingMode) {
        case 0: {
            CGameGroup* pGroup = pGame->GetGroup();
            // A repeated click on the same point is dropped unless the group has changed, so it
            // does not stop the group and start the move anew.
            if (!pGroup->m_bChanged && SamePoint(pt, pGame->m_ptLastClick)) return;
            pGroup->m_bChanged = 0;
            pGame->m_ptLastClick = pt;
            pGame->m_idLastClick = CGameObjectArray::INVALID_INDEX;
            if (pGroup->GetCount() == 0) return;
            BOOL bShift = ShiftHeld();
            if (!bShift) pGroup->GroupStop();
            if (pGroup->GetCount() == 1) {
                pGroup->GroupMove(pt, bShift, FORMATION_AS_IS, NO_POINT);
            } else if (m_pArea != nullptr && m_pArea->m_bFormationDrag) {
                // The group faces away from the click, through the press point.
                const POINT& ptStart = m_pArea->m_ptFormationStart;
                // Mirrors the click through the press point: pressed at (100, 100) and clicked at
                // (130, 90), the facing point is (70, 110).
                POINT ptFacing = {2 * ptStart.x - pt.x, 2 * ptStart.y - pt.y};
                pGroup->SetFormationMarkers(ptStart, pGame->m_nCurrentFormation, ptFacing);
                pGroup->GroupMove(ptStart, bShift, pGame->m_nCurrentFormation, ptFacing);
            } else {
                pGroup->GroupMove(pt, bShift, pGame->m_nCurrentFormation, NO_POINT);
            }
            break;
        }
        case 2:
            pGame->SetLastOrderTarget(CGameObjectArray::INVALID_INDEX);
            break;
        case 3:
            pGame->SetLastOrderTarget(CGameObjectArray::INVALID_INDEX);
            if (m_pArea != nullptr) {
                // The spot to guard is the stored press point, not pt. Without an area no order is
                // given, yet the pending action still ends.
                pGame->GetGroup()->GroupGuardPoint(m_pArea->m_ptFormationStart, pGame->m_nCurrentFormation, NO_POINT,
                                                   0);
                m_pArea->m_bFormationDrag = 0;
            }
            EndPendingAction(pGame);
            break;
        default:
            // Modes that an object does not handle reach only the classes
            // that override this.
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}

void CGameObject::OnSecondaryButton(const POINT& pt) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    switch (pGame->m_nTargetingMode) {
        case 0:
            if (m_pArea != nullptr && m_pArea->m_bFormationDrag) m_pArea->OnGroundClick(pt);
            break;
        case 1:
        case 2:
            EndPendingAction(pGame);
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}

void CGameObject::SetCursor(LONG /*nToolTip*/) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CVntCursor* pCursor = g_pKestraTalvik->m_pCursor;
    switch (pGame->m_nTargetingMode) {
        case 0:
            SetCursorNumber(pGame->GetGroup()->GetCount() > 0 ? 4 : 0);
            break;
        case 1:
            SetCursorNumber(pGame->m_nTargetingCursor == 0xFF ? 20 : pGame->m_nTargetingCursor);
            break;
        case 2:
            // 0xFF takes the pointer from m_targetingResRef instead of a number. Only a numbered
            // cursor is greyed here, after it has been set.
            if (pGame->m_nTargetingCursor == 0xFF) {
                if (pCursor != nullptr) pCursor->SetCustomCursor(pGame->m_targetingResRef, FALSE, -1);
            } else {
                SetCursorNumber(pGame->m_nTargetingCursor);
                if (pCursor != nullptr) pCursor->SetGreyScale(TRUE);
            }
            break;
        case 3:
            SetCursorNumber(16);
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}

// A guest gives the host's messages room before its own text; single
// play, on the reserved provider, has nobody to wait for.
BOOL CGameObject::TextWaitsForHost() { return !PlaysAlone() && !Hosting(); }

// The early returns differ in what they leave: with no position or a strRef of 0 the link to the
// earlier text is dropped without deleting that text, while an empty string keeps the link as
// well.
void CGameObject::DisplayText(LONG strRef, BYTE nTimeFactor, BYTE nFade) {
    if (SamePoint(m_pos, NO_POINT)) {
        m_textObjectId = 0;
        return;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (TextWaitsForHost()) SleepEx(TEXT_WAIT_MS, FALSE);
    if (strRef == 0) {
        m_textObjectId = 0;
        return;
    }
    CString sText;
    g_pKestraTalvik->FetchText(strRef, sText);
    if (sText.IsEmpty()) return;
    sText.TrimLeft();

    // A trigger region's text stands at the point the region reports, which
    // may lie away from its box; its text does not follow it afterwards.
    const BOOL bRegion = GetObjectType() == TYPE_TRIGGER;
    const POINT ptText = bRegion ? *GetPos() : m_pos;

    // DeleteWaiting retries until no other thread shares the old text, then hands over the
    // pointer, which must be deleted here. If the text is already gone the result is not SUCCESS.
    // The link is cleared either way, so a refusal below leaves no stale id.
    if (m_textObjectId != 0) {
        CGameObjectArray& cObjects = pGame->m_cObjectArray;
        CGameObject* pOld = nullptr;
        const BYTE nResult = cObjects.DeleteWaiting(m_textObjectId, CGameObjectArray::THREAD_ASYNCH, &pOld);
        if (nResult == CGameObjectArray::SUCCESS && pOld != nullptr) {
            // Unregistered already: only its place in the area goes.
            pOld->CGameObject::RemoveFromArea();
            delete pOld;
        }
        m_textObjectId = 0;
    }

    CGameText* pText = new CGameText(m_pArea, ptText, nTimeFactor, nFade, sText);
    // An id still invalid after construction means the text was not registered, so no one could
    // find it by id and it is deleted at once.
    if (pText->m_id == CGameObjectArray::INVALID_INDEX) {
        delete pText;
        return;
    }
    pText->m_textObjectId = m_id;
    m_textObjectId = pText->m_id;
    if (bRegion) {
        // Two lines give 2 * 5 + 15 = 25, so a region point at y = 300 puts the text at y = 275.
        const LONG nRaise = pText->GetNumberOfLines() * REGION_TEXT_LINE_RAISE + REGION_TEXT_RAISE;
        pText->SetPosition({ptText.x, ptText.y - nRaise});
    }
}
