// What the game's subsystems below the screens may use of the party
// formation screens (single play's and a session's): whether a start of the
// game is under way. CScreenPartyFormation
// (Kestra/screens/VntScreenPartyFormation.h) derives from it; the
// subsystems reach it as CKestraTalvik::GetScreen(KESTRA_SCREEN_SINGLEPLAYER
// or KESTRA_SCREEN_MULTIPLAYER) cast to this class.
#pragma once

#include "WinTypes.h"

class CScreenPartyFormationDoor {
public:
    virtual ~CScreenPartyFormationDoor() = default;

    BYTE m_bStartingGame = 0;
};
