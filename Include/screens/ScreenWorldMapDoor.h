// What the game's subsystems below the screens may use of the world-map
// screen: a journey over the map, the showing that lets the party travel,
// and the side codes a journey arrives by, under the screen's own names.
// CScreenWorldMap (Kestra/screens/VntScreenWorldMap.h) derives from it; the
// subsystems reach it as CKestraTalvik::GetScreen(KESTRA_SCREEN_WORLD_MAP)
// cast to this class.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

// One journey over the world map: where the party arrives, by which side or
// entrance, whether an encounter stopped it, how long it took, and the link
// the party is left on (-1 when it reached an area).
struct CWorldMapJourney {
    CResRef m_cDestination;
    CString m_sEntryPoint;
    SHORT m_nArrivalSide = 0;
    BYTE m_bEncounter = 0;
    DWORD m_nTravelTime = 0;
    LONG m_nCurrentLink = -1;
};

class CScreenWorldMapDoor {
public:
    virtual ~CScreenWorldMapDoor() = default;

    // Showing modes: looking at the map, and choosing where to travel.
    enum { MODE_VIEW = 0, MODE_TRAVEL = 1 };
    // The side code of an arrival from an encounter.
    static constexpr SHORT SIDE_ENCOUNTER = 10;

    // Prepares one showing; the caller then makes the screen active. The
    // exit direction is the side the party leaves by (0, 4, 8, 12);
    // canChoose says this machine's player may pick the destination.
    virtual void StartWorldMap(int nMode, int nExitDirection, BOOL bCanChoose) = 0;
    // Carries the party to the journey's end: the destination is loaded,
    // the members controlled here are set down in formation at the
    // entrance, side or middle, and the time passes. FALSE, with nobody
    // moved, for a side none of 0, 4, 8, 12 (without entrance or
    // encounter) or an area that does not load.
    virtual BOOL TravelToArea(const CWorldMapJourney& cJourney) = 0;
    virtual void CloseWorldMap(BOOL bTravelled) = 0;
    // The player who was to choose left: this machine chooses now.
    virtual void TakeOverChoice() = 0;
    static BOOL IsSideCode(LONG nSide);

    int m_nMode = MODE_VIEW;
    BOOL m_bCanChoose = FALSE;
};
