// The game object: party, areas, stores, world maps, journal, variables,
// options and the object registry.
#pragma once

#include "WinTypes.h"

class CVntGame {
public:
    CVntGame();
    ~CVntGame();

    // Starts the path-search thread; when it cannot start, the game goes on
    // without it.
    void StartSearchThread();
};
