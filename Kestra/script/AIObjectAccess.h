// How the script language holds an object exclusively: through the game's
// object registry, asking again while another thread holds the object and
// giving up on any other refusal. Shared access is ShareGameObject's
// (game/GameAccess.h).
#pragma once

#include "WinTypes.h"
#include "objects/GameObjectArray.h"

class CGameObject;
class CVntGame;

class CAIObjectAccess {
public:
    // Exclusive access for the update thread; null when it cannot be had.
    static CGameObject* Deny(LONG nId);
    static void ReleaseDeny(LONG nId);
};
