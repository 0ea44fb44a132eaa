// What the creature's placement, tick, walking and drawing sources share:
// the game and its clock as they are reached from a creature, the one-line
// refusal log, and binding a sound to a wave name.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CSound;
class CVntGame;

// The game object; null while there is no application or game.
// The world clock in ticks; 0 without a game.
DWORD WalkGameTime();
// Whether the world clock runs.
BOOL WalkTimeRuns();
// Writes one log line for a cause the first time only: data from files,
// peers and scripts can repeat a refusal every tick.
void WalkLogOnce(const char* szCause, const char* szFormat, ...);
// Binds the sound to the wave of that name (unchanged when it is the same);
// FALSE, leaving the sound without a wave, for an empty name or one whose
// wave does not exist.
BOOL BindSound(CSound& cSound, const CString& sName);
// The priority value of a sound at (x, y) for the listener: 99 beside it,
// falling with the distance, 0 far off.
BYTE SoundPriorityAt(LONG x, LONG y);
// Whether the game applies state received from the network, and whether it
// frees areas (the game ends or unloads one to make room).
BOOL WalkApplyingReceivedState();
BOOL WalkFreeingAreas();
// Whether the message layer builds or replaces an object for another
// player's message: what it places there came from that player.
BOOL WalkApplyingIncomingMessage();
