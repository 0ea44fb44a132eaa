// A container or a pile of items on the ground.
//
// Only the packing that announces a new container to the other players and
// the kind that the area's searches read stand here; the container itself
// comes with its own work.
#pragma once

#include "WinTypes.h"
#include "objects/GameAIBase.h"

class CGameContainer : public CGameAIBase {
public:
    // The kind of a pile of items on the ground.
    static constexpr WORD KIND_PILE = 4;

    CGameContainer();
    ~CGameContainer() override;

    // The container's data for the other players, in a new buffer the caller
    // frees with delete[]; FALSE when there is nothing to send.
    BOOL MarshalForMessage(BYTE** ppData, DWORD* pnSize);

    // The container's kind; KIND_PILE for a ground pile.
    WORD m_containerType;
};
