// What the game's subsystems below the screens may use of the load screen:
// whether a saved game is being read. CScreenLoad
// (Kestra/screens/VntScreenLoad.h) derives from it; the subsystems reach it
// as CKestraTalvik::GetScreen(KESTRA_SCREEN_LOAD) cast to this class.
#pragma once

#include "WinTypes.h"

class CScreenLoadDoor {
public:
    virtual ~CScreenLoadDoor() = default;

    // Set while a saved game is being read: its areas bring back their
    // creatures, so their spawn settings' enter sections are not run.
    BYTE m_bLoadInProgress = 0;
};
