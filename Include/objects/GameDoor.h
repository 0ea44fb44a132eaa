// A door: two clickable outlines (open and closed leaf), the search squares
// it blocks in each state, two use points, an optional lock and trap, an
// optional secret state, and its tiles in the area's tile layout. Built from
// a door record of the area file and written back to one; it registers
// itself, stands in its area's front list at the anchor of its state and is
// named in the area's table of named objects.
//
// What stands here is the record, its reading and writing and the door's
// state; opening, closing, locks, traps, effects and the mouse come with the
// doors' behaviour.
#pragma once

#include <vector>

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "areas/TiledObject.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"

class CGameArea;

class CGameDoor : public CGameAIBase {
public:
    static constexpr DWORD FLAG_OPEN = 0x1;
    static constexpr DWORD FLAG_LOCKED = 0x2;
    static constexpr DWORD FLAG_RESET_TRAP = 0x4;
    static constexpr DWORD FLAG_TRAP_DETECTABLE = 0x8;
    static constexpr DWORD FLAG_NEVER_CLOSED_BY_TIME = 0x20;
    static constexpr DWORD FLAG_SECRET = 0x80;
    static constexpr DWORD FLAG_SECRET_FOUND = 0x100;
    // A stored first word of 0 stands for this.
    static constexpr SHORT STORED_WORD1_DEFAULT = 20;
    // The four point lists in the order the area writer stores them.
    enum { POINTS_OPEN_OUTLINE, POINTS_CLOSED_OUTLINE, POINTS_OPEN_SQUARES, POINTS_CLOSED_SQUARES, NUM_POINT_LISTS };

    // Builds the door from its record and the area file's vertex table,
    // registers it, places it and names it. When a list lies beyond the
    // table or the registry refuses the door, m_id stays INVALID_INDEX, the
    // area is left as it was and the caller deletes the door.
    CGameDoor(CGameArea* pArea, const CAreaFileDoorObject& cRecord, const CAreaFilePoint* pPoints, WORD maxPts);
    ~CGameDoor() override;

    // The record, with the point lists beside it for the area writer to put
    // into its vertex table (their start fields are left for it).
    void Marshal(CAreaFileDoorObject& cRecord, std::vector<CAreaFilePoint> (&aLists)[NUM_POINT_LISTS]) const;

    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // Takes the door's tiles out of the area's list, leaves the area,
    // unregisters and deletes the door.
    void RemoveFromArea() override;

    CString GetName() const { return m_sName; }
    BOOL IsOpen() const { return (m_dwFlags & FLAG_OPEN) != 0; }

    CString m_sName;
    CResRef m_tiledDoorName;
    RECT m_rOpenBounds;
    RECT m_rClosedBounds;
    LONG m_cursorType;
    DWORD m_dwFlags;
    // Owned.
    POINT* m_pOpenPolygon;
    WORD m_nOpenPolygon;
    POINT* m_pClosedPolygon;
    WORD m_nClosedPolygon;
    POINT* m_pOpenSearchSquares;
    WORD m_nOpenSearchSquares;
    POINT* m_pClosedSearchSquares;
    WORD m_nClosedSearchSquares;
    POINT m_ptUse1;
    POINT m_ptUse2;
    BYTE m_trapScriptName[8];
    CTiledObject m_tiledObject;
    SHORT m_storedWord1;
    SHORT m_storedWord2;
    CResRef m_openSound;
    CResRef m_closeSound;
    WORD m_trapDetectionDifficulty;
    SHORT m_trapRemovalDifficulty;
    SHORT m_trapped;
    SHORT m_trapDetected;
    SHORT m_ptTrapLaunchX;
    SHORT m_ptTrapLaunchY;
    CResRef m_keyType;
    LONG m_secretDetectionDifficulty;
    DWORD m_lockDifficulty;
    // A countdown in AI updates while the door is shown highlighted.
    SHORT m_highlightTime;
    // Where the door stands: below the middle of each box.
    POINT m_ptOpenPos;
    POINT m_ptClosedPos;

private:
    void FreePoints();
};
