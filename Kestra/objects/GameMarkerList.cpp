#include "objects/GameMarkerList.h"

#include <vector>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

CGameMarkerList::CGameMarkerList() { m_objectType = TYPE_OBJITEM; }

CGameMarkerList::~CGameMarkerList() { m_lstIds.RemoveAll(); }

void CGameMarkerList::AddToArea(CGameArea* pNewArea, const POINT& pos, LONG posZ, BYTE listType) {
    CVntGame* pGame = Game();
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

void CGameMarkerList::AddId(LONG nId) {
    CSingleLock lock(&m_critSect, TRUE);
    m_lstIds.AddTail(nId);
}

void CGameMarkerList::RemoveId(LONG nId) {
    CSingleLock lock(&m_critSect, TRUE);
    POSITION pos = m_lstIds.Find(nId);
    if (pos != nullptr) m_lstIds.RemoveAt(pos);
}

void CGameMarkerList::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // A snapshot: the update thread may add or remove ids while the markers
    // are drawn, and a removed creature is simply not found below.
    std::vector<LONG> aIds;
    {
        CSingleLock lock(&m_critSect, TRUE);
        aIds.reserve(static_cast<size_t>(m_lstIds.GetCount()));
        POSITION pos = m_lstIds.GetHeadPosition();
        while (pos != nullptr) aIds.push_back(m_lstIds.GetNext(pos));
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    for (LONG nId : aIds) {
        CGameObject* pObject = nullptr;
        // One try: the list is drawn with the area's render lock held, which
        // a creature held exclusively by the update thread may be waiting
        // for; its marker is drawn again next frame.
        if (cObjects.GetShare(nId, CGameObjectArray::THREAD_SYNCH, &pObject) != CGameObjectArray::SUCCESS) continue;
        if (pObject->GetObjectType() == TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            if (pSprite->HasMarker() && pSprite->m_nObjectValue > 0 && pSprite->m_pArea == pArea) {
                pSprite->RenderMarker(pVidMode, nSurface);
            }
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
    }
}
