// The world map screen: travel between areas.
#pragma once

#include "AfxString.h"
#include "res/TkResRef.h"
#include "screens/VntScreen.h"

class CWorldMap;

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

class CScreenWorldMap : public CKestraScreen {
public:
    CScreenWorldMap();
    ~CScreenWorldMap() override;

    // Showing modes: looking at the map, and choosing where to travel.
    enum { MODE_VIEW = 0, MODE_TRAVEL = 1 };
    // Prepares one showing; the caller then makes the screen active. The
    // exit direction is the side the party leaves by (0, 4, 8, 12);
    // canChoose says this machine's player may pick the destination.
    void StartWorldMap(int nMode, int nExitDirection, BOOL bCanChoose);

    // ---- Travel (VntScreenWorldMapTravel.cpp) ----
    // Game ticks in one unit of a link's travel time (four game hours), and
    // in one hour as the tooltip counts them.
    static constexpr DWORD TICKS_PER_UNIT = 18000;
    static constexpr DWORD TICKS_PER_HOUR = 4500;
    // The side code of an arrival from an encounter.
    static constexpr SHORT SIDE_ENCOUNTER = 10;
    static constexpr LONG STRREF_ENCOUNTER = 16493;
    // Ticks from the party's place to area nArea of the map, without
    // encounters; 0 when the party is there or no route leads there.
    DWORD GetTravelTime(int nArea);
    // The journey to area nArea, encounters rolled on the game's
    // generator. FALSE when there is none: the party already stands there
    // (bHere set) or no route leads there, or the last link names no side.
    BOOL PlanJourney(int nArea, CWorldMapJourney& cJourney, BOOL& bHere);
    // The player's choice of a destination: the journey is planned and
    // made, or nothing happens when the map is not choosing or the area is
    // not both shown and reachable.
    void ChooseDestination(int nArea);
    // Carries the party to the journey's end. The least form: the time
    // passes and an encounter is announced; the area itself is loaded by
    // the arrival, which the world map does not have yet.
    void TravelToArea(const CWorldMapJourney& cJourney);
    void CloseWorldMap(BOOL bTravelled);
    // The side code of a link's arrival flags (1 top 0, 4 bottom 8, 8 left
    // 12, 2 right 4, in that order); -1 for flags naming none.
    static SHORT SideOfArrivalFlags(DWORD dwFlags);

    int m_nMode;
    int m_nExitDirection;
    BOOL m_bCanChoose;
    BOOL m_bRequestSent;
    // The map shown (the world map of the party's area) and the party's
    // place on it: its area, and the link an encounter left it on.
    CWorldMap* m_pWorldMap;
    CResRef m_cPartyArea;
    LONG m_nCurrentLink;
    // The last journey made from this machine.
    CWorldMapJourney m_cLastJourney;

    // Lines of the session chat already shown.
    int m_nChatMessageCount;

private:
    // Where a journey to nArea starts: the source area, the time already
    // owed for walking on from the middle of a link, and the link back
    // from the far end (-1 none). FALSE when the party's area is not on the
    // map.
    BOOL FindJourneySource(DWORD nArea, DWORD& nSource, DWORD& nTime, LONG& nBackLink);
};
