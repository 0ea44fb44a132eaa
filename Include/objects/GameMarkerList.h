// The ids of an area's creatures that carry a marker: one object of each
// loaded area, unplaced at (-1, -1) in its back list, which draws the markers
// when the area draws that list. Made when the area is read; never written
// to the area file.
//
// Threads: creature code changes the list on the update thread while the
// main thread draws; the list's lock keeps the walk whole, and the drawing
// works on a copy so that no creature share is taken under it.
#pragma once

#include "AfxList.h"
#include "WinSync.h"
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

    // Draws the marker of each creature of the list in the area drawn.
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // The list's changes, each under its lock: at the tail, by value.
    void AddId(LONG nId);
    void RemoveId(LONG nId);

    // Creature ids, in the order they were added; changed only under the
    // lock.
    CListCore<LONG, LONG> m_lstIds;
    CCriticalSection m_critSect;
};
