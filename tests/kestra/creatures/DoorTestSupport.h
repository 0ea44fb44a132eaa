// A closed door for the creature action tests: over square (5, 5), used from
// (60, 72), opening to the east.
#pragma once

#include <cstring>

#include "areas/AreaFileRecords.h"
#include "objects/GameDoor.h"

inline CGameDoor* MakeTestDoor(CGameArea* pArea) {
    CAreaFileDoorObject r;
    memset(static_cast<void*>(&r), 0, sizeof(r));
    memcpy(r.m_name, "Door01", 6);
    const WORD aOpen[4] = {96, 60, 111, 71};
    const WORD aClosed[4] = {80, 60, 95, 83};
    memcpy(r.m_openBounds, aOpen, sizeof(aOpen));
    memcpy(r.m_closedBounds, aClosed, sizeof(aClosed));
    r.m_closedSearchSquaresCount = 1;
    r.m_use1X = r.m_use2X = 60;
    r.m_use1Y = r.m_use2Y = 72;
    static const CAreaFilePoint aPoints[1] = {{5, 5}};
    return new CGameDoor(pArea, r, aPoints, 1);
}
