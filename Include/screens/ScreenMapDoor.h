// What the game's subsystems below the screens may use of the area map
// screen: the note markers its map page holds, under the screen's own
// names. CScreenMap (Kestra/screens/VntScreenMap.h) derives from it; the
// subsystems reach it as CKestraTalvik::GetScreen(KESTRA_SCREEN_MAP) cast
// to this class.
#pragma once

#include "WinTypes.h"

class CGameAreaNotes;

class CScreenMapDoor {
public:
    virtual ~CScreenMapDoor() = default;

    // The number of the last note marker the map page handed out, of any
    // area's notes (the markers share the page); 0 before its panels are
    // loaded.
    virtual LONG GetLastNoteMarker() = 0;
    virtual void SetLastNoteMarker(LONG nMarker) = 0;
    // A note was added to these notes: when the map page shows their area,
    // its markers are made again with the new one, and in a session the
    // page is drawn again while the screen is up.
    virtual void ShowNewNoteMarker(const CGameAreaNotes* pNotes) = 0;
};
