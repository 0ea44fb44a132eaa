// A part of the area picture with two looks: the tiles of a tiled object of
// the tile layout (a door's leaf, a drawbridge) and the wall polygons that
// stand for each look. State 1 is the primary look, state 2 the secondary
// one. Doors and tiled objects own one each and keep it in their area's list
// of tiled objects, so that a change of tile layout (day to night) binds them
// all again.
//
// Threads: the update thread sets the wanted state; the main thread brings
// the tiles to it in the render pass, under the area's render lock.
#pragma once

#include <atomic>

#include "AfxObject.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CResWED;
class CVantorel;

class CTiledObject {
public:
    static constexpr WORD STATE_PRIMARY = 1;
    static constexpr WORD STATE_SECONDARY = 2;

    CTiledObject();
    CTiledObject(const CTiledObject&) = delete;
    CTiledObject& operator=(const CTiledObject&) = delete;

    // Binds to the layout's tiled object of that name, stands the primary
    // polygons and drops the secondary ones; the current state becomes 1.
    // FALSE, with a log line and the index -1, when the layout has no such
    // tiled object: the object then never changes the picture.
    BOOL Initialize(CResWED* pResWED, const CResRef& cId, POSITION posList, WORD nWantedState);
    // Binds again, by the same name and wanted state, to a layout that
    // replaced the old one.
    BOOL SetTileLayout(CResWED* pResWED);
    // Brings the tiles and polygons to the wanted state: each tile of the
    // object keeps the state in its cell's flag word (bit 1 shows the
    // alternate tile) and the view swaps its cached picture.
    void UpdateTiles(CVantorel* pView);
    // For each polygon of the primary or secondary list: bStand clears its
    // "not drawn" bit, otherwise sets it.
    void SetPrimaryPolygons(BOOL bStand);
    void SetSecondaryPolygons(BOOL bStand);

    WORD GetWantedState() const { return m_wWantedState.load(std::memory_order_relaxed); }
    void SetWantedState(WORD nState) { m_wWantedState.store(nState, std::memory_order_relaxed); }
    WORD GetCurrentState() const { return m_wCurrentState; }
    LONG GetIndex() const { return m_nIndex; }
    const CResRef& GetId() const { return m_resId; }

    // The node of this object in the area's list of tiled objects.
    POSITION m_posList;

private:
    void SetPolygons(BOOL bSecondary, BOOL bStand);

    // The tiled object's entry in the layout; -1 when not bound.
    LONG m_nIndex;
    CResWED* m_pResWED;
    std::atomic<WORD> m_wWantedState;
    WORD m_wCurrentState;
    CResRef m_resId;
};
