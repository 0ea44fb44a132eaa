// A static animation's record: building the animation from it and writing it
// back.
#include "objects/GameStatic.h"

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

// Copies of one animation standing side by side start on different frames.
const LONG FRAME_SPREAD = 64;
const DWORD TICKS_PER_DAY = 108000;
const DWORD TICKS_PER_HOUR = 4500;

CVntGame* GameOf() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

}  // namespace

CGameStatic::CGameStatic(CGameArea* pArea, const CAreaFileStaticObject& cRecord) : m_staticObject(cRecord) {
    m_objectType = TYPE_STATIC;
    m_staticObject.m_posY = static_cast<WORD>(m_staticObject.m_posY + m_staticObject.m_height);
    m_cell.SetResRef(CResRef(m_staticObject.m_cellName), FALSE, TRUE);
    m_cell.SetSequence(static_cast<SHORT>(m_staticObject.m_sequence));
    BYTE nFrames = m_cell.GetFrameCount(static_cast<SHORT>(m_staticObject.m_sequence), FALSE);
    if (nFrames <= 1) nFrames = 1;
    m_cell.SetFrame(static_cast<SHORT>(((m_staticObject.m_posX + m_staticObject.m_posY) % FRAME_SPREAD) % nFrames));
    const CString sName = AreaObject::NameOf(m_staticObject.m_name);
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pArea == nullptr || pGame == nullptr) return;
    if (pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("Static animation %s: the object registry is full; refused", static_cast<LPCSTR>(sName));
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    AreaObject::EnterName(pArea, sName, m_id);
    AddToArea(pArea, {m_staticObject.m_posX, m_staticObject.m_posY}, m_staticObject.m_height, LIST_FRONT);
}

CGameStatic::~CGameStatic() {}

void CGameStatic::Marshal(CAreaFileStaticObject& cRecord) const {
    cRecord = m_staticObject;
    cRecord.m_posY = static_cast<WORD>(cRecord.m_posY - cRecord.m_height);
}

BOOL CGameStatic::IsActiveNow() const {
    CVntGame* pGame = GameOf();
    if (pGame == nullptr) return FALSE;
    const DWORD nHour = (pGame->m_worldTime.m_gameTime % TICKS_PER_DAY) / TICKS_PER_HOUR;
    return (m_staticObject.m_hourMask & (1u << nHour)) != 0;
}

BOOL CGameStatic::IsProcessed(BOOL bTimerRunning, DWORD nTick) {
    if (!bTimerRunning || (nTick & m_AIUpdateMask) != (static_cast<DWORD>(m_id) & m_AIUpdateMask)) return FALSE;
    return (m_staticObject.m_dwFlags & FLAG_SHOWN) != 0 && IsActiveNow();
}

void CGameStatic::AIUpdate() {
    CVntGame* pGame = GameOf();
    if (pGame != nullptr && pGame->m_nExclusiveActorCountdown > 0 && pGame->m_nExclusiveActorId != m_id) return;
    if ((m_staticObject.m_dwFlags & FLAG_FROZEN) == 0) m_cell.NextFrame();
}

void CGameStatic::Render(CGameArea* pArea, CVidMode* /*pVidMode*/, INT /*nSurface*/) {
    if (pArea == nullptr || (m_staticObject.m_dwFlags & FLAG_SHOWN) == 0 || !IsActiveNow()) return;
    const POINT ptDrawn = {m_pos.x, m_pos.y - m_posZ};
    if (!pArea->m_cVisibility.IsExplored(ptDrawn)) return;
    // The frame is not drawn yet: its picture through the view's effect
    // surface, tinted by the area's light and darkened where no party
    // member sees, is still to be built.
}

BOOL CGameStatic::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameStatic::CompressTime(DWORD /*deltaTime*/) { return TRUE; }

void CGameStatic::RemoveFromArea() { AreaObject::LeaveForGood(this); }
