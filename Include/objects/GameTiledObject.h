// A tiled object of an area: a scripted object that switches a part of the
// area picture (its CTiledObject) and the search squares that each look
// blocks between two states. Built from a tiled object record of the area
// file and written back to one with its current state; it registers itself,
// stands in its area's front list at (0, 0) and is named in the area's table
// of named objects.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "areas/TiledObject.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"

class CGameArea;

class CGameTiledObject : public CGameAIBase {
public:
    // Set: the object is in its secondary state.
    static constexpr DWORD FLAG_SECONDARY = 0x1;
    enum { SQUARES_PRIMARY, SQUARES_SECONDARY, NUM_SQUARE_LISTS };

    // Builds the object from its record and the area file's vertex table,
    // binds its tiles, blocks the squares of its state, registers it, places
    // it and names it. A tile layout without a tiled object of its name
    // leaves the picture as it is (logged); the squares still switch. When
    // its squares lie beyond the table or the registry refuses it, m_id
    // stays INVALID_INDEX (logged), the area is left as it was and the
    // caller deletes it.
    CGameTiledObject(CGameArea* pArea, const CAreaFileTiledObject& cRecord, const CAreaFilePoint* pPoints, WORD maxPts);
    ~CGameTiledObject() override;

    // The record with its current state, with the square lists beside it
    // for the area writer.
    void Marshal(CAreaFileTiledObject& cRecord, std::vector<CAreaFilePoint> (&aSquares)[NUM_SQUARE_LISTS]) const;
    // Switches to the other state: the squares at once, the tiles at the
    // next drawn frame.
    void ToggleState();
    BOOL IsSecondary() const { return (m_dwFlags & FLAG_SECONDARY) != 0; }

    // A tiled object never prevents saving.
    BOOL CanSaveGame(LONG& strRef) override;
    // Takes the tiles out of the area's list, leaves the area, unregisters
    // and deletes the object.
    void RemoveFromArea() override;

    CResRef m_resId;
    DWORD m_dwFlags;
    // Owned.
    POINT* m_pPrimarySearch;
    WORD m_nPrimarySearch;
    POINT* m_pSecondarySearch;
    WORD m_nSecondarySearch;
    CTiledObject m_tiledObject;
    CString m_sName;
};
