// What the game's subsystems below the screens may use of the connection
// screen: the ending after the game was finished and the notice that a
// session ended. CScreenConnection (Kestra/screens/VntScreenConnection.h)
// derives from it; the subsystems reach it as
// CKestraTalvik::GetScreen(KESTRA_SCREEN_CONNECTION) cast to this class.
#pragma once

class CScreenConnectionDoor {
public:
    virtual ~CScreenConnectionDoor() = default;

    // The ending plays the next time the screen updates: the alternate one
    // when the game was finished, then the credits.
    virtual void SetPlayEnding() = 0;
    // The notice that the session has ended, or why a version check failed.
    virtual void ShowSessionEndMessage() = 0;
};
