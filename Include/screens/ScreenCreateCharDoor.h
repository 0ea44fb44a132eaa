// What the game's subsystems below the screens may use of the character
// creation screen: the start of a new game makes its party with it, under
// the screen's own names. CScreenCreateChar
// (Kestra/screens/VntScreenCreateChar.h) derives from it; the subsystems
// reach it as CKestraTalvik::GetScreen(KESTRA_SCREEN_CREATE_CHAR) cast to
// this class.
#pragma once

#include "WinTypes.h"

class CGameSprite;

// Why creation runs: a new game, a party screen's slot, a character made
// only to be written to a file.
#define CSCREENCREATECHAR_MODE_NONE 0
#define CSCREENCREATECHAR_MODE_NEW_GAME 1
#define CSCREENCREATECHAR_MODE_PARTY 3
#define CSCREENCREATECHAR_MODE_EXPORT 4

// The creature file offset of a character's gold (the screen's other
// offsets are its own), which the party gains when the character joins.
#define CSCREENCREATECHAR_AT_GOLD 0x1C

class CScreenCreateCharDoor {
public:
    virtual ~CScreenCreateCharDoor() = default;

    virtual void StartCreateChar(int nSlot, int nMode) = 0;
    virtual void EndCreateChar() = 0;
    // FALSE (logged, nothing changed) for a class outside 1..18.
    virtual BOOL FinishCharacter(CGameSprite& cSprite) = 0;
    // The healing and the lasting effect every accepted character starts with.
    virtual void GiveAcceptEffects(CGameSprite& cSprite) = 0;
};
