// A trigger region: a polygon of the ground that fires a trap or an event
// when walked into (proximity), shows a text when clicked (information) or
// leads to another area (travel).
//
// Only what the area's searches read stands here: its kind and the area a
// travel region leads to. The record, the polygon, clicks and traps come
// with the region's area-file record.
#pragma once

#include "WinTypes.h"
#include "objects/GameAIBase.h"
#include "res/TkResRef.h"

class CGameTrigger : public CGameAIBase {
public:
    // Kinds.
    static constexpr SHORT KIND_PROXIMITY = 0;
    static constexpr SHORT KIND_INFORMATION = 1;
    static constexpr SHORT KIND_TRAVEL = 2;

    CGameTrigger();
    ~CGameTrigger() override;

    SHORT m_triggerType;
    // The area a travel region leads to.
    CResRef m_destinationArea;
};
