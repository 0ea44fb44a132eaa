// The ids of an area's creatures that carry a marker: one object of each
// loaded area, unplaced at (-1, -1) in its back list, which draws the markers
// when the area draws that list. Made when the area is read; never written
// to the area file.
//
// What stands here is the object and its list; drawing the markers comes
// with the area's drawing.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "objects/GameObject.h"

class CGameMarkerList : public CGameObject {
public:
    CGameMarkerList();
    ~CGameMarkerList() override;

    // Registers the object, then places it; when the registry refuses it
    // (logged) it stays unregistered and unplaced.
    void AddToArea(CGameArea* pNewArea, const POINT& pos, LONG posZ, BYTE listType) override;
    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // Leaves the area, unregisters and deletes the list.
    void RemoveFromArea() override;

    // Creature ids, in the order they were added.
    CListCore<LONG, LONG> m_lstIds;
};
