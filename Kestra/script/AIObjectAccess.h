// How the script language reaches objects: through the game's object
// registry, asking again while another thread holds the object and giving
// up on any other refusal.
#pragma once

#include "WinTypes.h"
#include "objects/GameObjectArray.h"

class CGameObject;
class CVntGame;

class CAIObjectAccess {
public:
    // Shared access on a registry thread; null when the object cannot be had.
    static CGameObject* Share(LONG nId, BYTE nThread = CGameObjectArray::THREAD_ASYNCH);
    static void Release(LONG nId, BYTE nThread = CGameObjectArray::THREAD_ASYNCH);
    // Exclusive access for the update thread; null when it cannot be had.
    static CGameObject* Deny(LONG nId);
    static void ReleaseDeny(LONG nId);
};
