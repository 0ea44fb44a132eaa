// A trigger region's record: building the region from it and writing it
// back.
#include "objects/GameTrigger.h"

#include <cstring>
#include <vector>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "objects/GameObjectArray.h"
#include "script/AIScript.h"
#include "video/TkVidPoly.h"

// Sets up a region with no outline, trap or text; -1 is the text number that means none. The
// constructor below delegates here, so a region it refuses still has a null polygon for the
// destructor to delete.
CGameTrigger::CGameTrigger()
    : m_triggerType(KIND_PROXIMITY),
      m_rBounds{0, 0, 0, 0},
      m_cursorType(0),
      m_entranceName{},
      m_dwFlags(0),
      m_infoText(-1),
      m_pPolygon(nullptr),
      m_nPolygon(0),
      m_range(0),
      m_scriptName{},
      m_trapDetectionDifficulty(0),
      m_trapRemovalDifficulty(0),
      m_trapped(0),
      m_trapDetected(0),
      m_ptTrapLaunch{0, 0},
      m_highlightTime(0),
      m_ptAlternative{0, 0} {
    m_objectType = TYPE_TRIGGER;
}

CGameTrigger::CGameTrigger(CGameArea* pArea, const CAreaFileTrigger& cRecord, const CAreaFilePoint* pPoints,
                           WORD maxPts)
    : CGameTrigger() {
    m_triggerType = cRecord.m_triggerType;
    m_rBounds = AreaObject::BoundsOf(cRecord.m_bounds);
    m_cursorType = cRecord.m_cursorType == CURSOR_REPLACED ? CURSOR_REPLACEMENT : cRecord.m_cursorType;
    m_destinationArea.AssignBytes(cRecord.m_destinationArea);
    memcpy(m_entranceName, cRecord.m_entranceName, sizeof(m_entranceName));
    m_dwFlags = cRecord.m_dwFlags;
    m_infoText = cRecord.m_infoText;
    memcpy(m_scriptName, cRecord.m_scriptName, sizeof(m_scriptName));
    m_sName = AreaObject::NameOf(cRecord.m_name);
    AreaObject::TakeTrap(*this, cRecord);
    m_keyType.AssignBytes(cRecord.m_keyType);
    m_ptAlternative = {cRecord.m_alternativeX, cRecord.m_alternativeY};
    // The range is how far around the centre IsProcessed gathers creatures, the larger of half the
    // width and two thirds of the height. Bounds of 100, 200, 300, 500 give 100 and 200, so the
    // range is 200. It is a coarse reach; IsPointInside makes the exact decision.
    const LONG nHalfWidth = (static_cast<LONG>(cRecord.m_bounds[2]) - cRecord.m_bounds[0]) / 2;
    const LONG nStretchedHeight = (static_cast<LONG>(cRecord.m_bounds[3]) - cRecord.m_bounds[1]) * 2 / 3;
    m_range = static_cast<SHORT>(nHalfWidth > nStretchedHeight ? nHalfWidth : nStretchedHeight);
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return;
    const DWORD nStart = cRecord.m_pickPointStart;
    const DWORD nCount = cRecord.m_pickPointCount;
    // The count is held against what is left after the start, so a huge count cannot wrap past the
    // test. With 50 points, start 48 and count 3 are refused because two points remain.
    if ((nCount != 0 && (nStart > maxPts || nCount > maxPts - nStart)) || (pPoints == nullptr && maxPts != 0)) {
        PlatformLog("Trigger region %s: its outline lies beyond the area's vertex table; refused",
                    static_cast<LPCSTR>(m_sName));
        return;
    }
    SetScript(0, new CAIScript(CResRef(m_scriptName)));
    m_pPolygon = AreaObject::LoadPolygon(pPoints, nStart, cRecord.m_pickPointCount, m_nPolygon);
    // On refusal the polygon is already loaded and stays with the object until it is destroyed,
    // but the region does not enter the area and its outline data is not built.
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("Trigger region %s: the object registry is full; refused", static_cast<LPCSTR>(m_sName));
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    const POINT ptCentre = {(cRecord.m_bounds[0] + cRecord.m_bounds[2]) / 2,
                            (cRecord.m_bounds[1] + cRecord.m_bounds[3]) / 2};
    AddToArea(pArea, ptCentre, 0, m_triggerType == KIND_PROXIMITY ? LIST_FRONT : LIST_BACK);
    m_typeAI.m_sName = m_sName;
    AreaObject::EnterName(pArea, m_sName, m_id);
    // These two are worked out once from the bounds and the polygon and used at each filled
    // drawing, so code that changes either shape later has to rebuild them.
    m_outlineRects = AreaObject::BuildOutlineRects(m_rBounds);
    m_outline = AreaObject::BuildOutlineVertices(m_pPolygon, m_nPolygon);
}

CGameTrigger::~CGameTrigger() { delete[] m_pPolygon; }

void CGameTrigger::Marshal(CAreaFileTrigger& cRecord, std::vector<CAreaFilePoint>& aPolygon) const {
    // The zeros left by this clearing end the name, which is copied below without its terminator.
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    AreaObject::PutPoints(m_pPolygon, m_nPolygon, aPolygon);
    cRecord.m_pickPointCount = m_nPolygon;
    AreaObject::PutBounds(m_rBounds, cRecord.m_bounds);
    // Where the region is reported to stand, for whoever reads the file.
    const BOOL bAlternative = (m_dwFlags & FLAG_ALTERNATIVE_POINT) != 0;
    cRecord.m_activationX = static_cast<SHORT>(bAlternative ? m_ptAlternative.x : m_pos.x);
    cRecord.m_activationY = static_cast<SHORT>(bAlternative ? m_ptAlternative.y : m_pos.y);
    cRecord.m_triggerType = m_triggerType;
    cRecord.m_cursorType = m_cursorType == CURSOR_REPLACED ? CURSOR_REPLACEMENT : m_cursorType;
    m_destinationArea.CopyToBytes(cRecord.m_destinationArea);
    memcpy(cRecord.m_entranceName, m_entranceName, sizeof(m_entranceName));
    cRecord.m_dwFlags = m_dwFlags;
    cRecord.m_infoText = m_infoText;
    memcpy(cRecord.m_scriptName, m_scriptName, sizeof(m_scriptName));
    memcpy(cRecord.m_name, static_cast<LPCSTR>(m_sName), static_cast<size_t>(m_sName.GetLength()));
    AreaObject::PutTrap(*this, cRecord);
    m_keyType.CopyToBytes(cRecord.m_keyType);
    cRecord.m_alternativeX = m_ptAlternative.x;
    cRecord.m_alternativeY = m_ptAlternative.y;
}

// Gives the point that others deal with: where a clicked travel region sends the party and around
// which Fire looks for hearers. m_pos stays at the centre of the bounds, and the search for
// entering creatures goes by that.
POINT* CGameTrigger::GetPos() { return (m_dwFlags & FLAG_ALTERNATIVE_POINT) != 0 ? &m_ptAlternative : &m_pos; }

BOOL CGameTrigger::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameTrigger::CompressTime(DWORD deltaTime) {
    if (m_triggerType != KIND_PROXIMITY) return TRUE;
    // The sign is tested first because a negative time turned into a DWORD would look enormous. A
    // highlight of 100 falls to 70 after 30 ticks and to 0 after 200. In the other branch
    // deltaTime is no larger than the highlight, so it fits a SHORT.
    if (m_highlightTime < 0 || static_cast<DWORD>(m_highlightTime) < deltaTime) {
        m_highlightTime = 0;
    } else {
        m_highlightTime = static_cast<SHORT>(m_highlightTime - static_cast<SHORT>(deltaTime));
    }
    return TRUE;
}

void CGameTrigger::RemoveFromArea() { AreaObject::LeaveForGood(this); }

BOOL CGameTrigger::IsPointInside(const POINT& pt) {
    // The cheap test of the bounds spares most points the copy of the outline made below. PtInRect
    // leaves out the right and bottom edges.
    if (!PtInRect(&m_rBounds, pt)) return FALSE;
    // Without an outline the bounds alone are the region.
    if (m_pPolygon == nullptr || m_nPolygon == 0) return TRUE;
    // The polygon test works on the 16-bit vertices outlines are stored in.
    std::vector<CVidPolyVertex> aPoly(m_nPolygon);
    for (WORD i = 0; i < m_nPolygon; i++) {
        aPoly[i].x = static_cast<WORD>(m_pPolygon[i].x);
        aPoly[i].y = static_cast<WORD>(m_pPolygon[i].y);
    }
    return CVidPoly::ContainsPoint(aPoly.data(), m_nPolygon, pt);
}

// Passes a changed highlight on to the other machines, then sets it here. While such a message is
// being replayed nothing is sent, which stops it from echoing back. The countdown in AIUpdate
// writes the field directly, so it costs no message per tick.
void CGameTrigger::SetHighlightTime(SHORT nTime) {
    const BOOL bReplaying = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_cKestraMessage.m_bReplayingHighlight;
    if (nTime != m_highlightTime && !bReplaying && g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetHighlightTime(m_id, nTime), 0);
    }
    m_highlightTime = nTime;
}
