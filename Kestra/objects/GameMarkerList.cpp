#include "objects/GameMarkerList.h"

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

CGameMarkerList::CGameMarkerList() { m_objectType = TYPE_OBJITEM; }

CGameMarkerList::~CGameMarkerList() { m_lstIds.RemoveAll(); }

void CGameMarkerList::AddToArea(CGameArea* pNewArea, const POINT& pos, LONG posZ, BYTE listType) {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        PlatformLog("An area's marker list: the object registry is full; refused");
        m_id = CGameObjectArray::INVALID_INDEX;
        return;
    }
    CGameObject::AddToArea(pNewArea, pos, posZ, listType);
}

BOOL CGameMarkerList::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameMarkerList::CompressTime(DWORD /*deltaTime*/) { return TRUE; }

void CGameMarkerList::RemoveFromArea() { AreaObject::LeaveForGood(this); }
