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

BOOL CGameStatic::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameStatic::CompressTime(DWORD /*deltaTime*/) { return TRUE; }

void CGameStatic::RemoveFromArea() { AreaObject::LeaveForGood(this); }
