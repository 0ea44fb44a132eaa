// A container or a pile of items on the ground.
//
// Only the packing that announces a new container to the other players
// stands here; the container itself comes with its own work.
#pragma once

#include "WinTypes.h"
#include "objects/GameAIBase.h"

class CGameContainer : public CGameAIBase {
public:
    CGameContainer();
    ~CGameContainer() override;

    // The container's data for the other players, in a new buffer the caller
    // frees with delete[]; FALSE when there is nothing to send.
    BOOL MarshalForMessage(BYTE** ppData, DWORD* pnSize);
};
