// 'C' 103: which party member a player looks at on a character screen, for
// the host's record of viewed slots. Body (17 bytes): the remote address of
// the member shown ((0, -1) for none), the viewing flag (1 shows, 0 left),
// the viewing player's id and the slot (-1 none).
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CMessageSlotBeingViewed : public CMessage {
public:
    CMessageSlotBeingViewed(BOOL bViewing, DWORD nPlayerId, int nSlot, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_bViewing(bViewing ? 1 : 0), m_nPlayerId(nPlayerId), m_nSlot(nSlot) {}
    CMessageSlotBeingViewed();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return SUBTYPE; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size or a member not known here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // On the host only: the player's viewed slot. A slot outside -1..5, or
    // a player id that is not the sender's own, is refused with a line.
    void Run() override;
    static constexpr BYTE SUBTYPE = 103;
    static constexpr DWORD BODY_SIZE = 17;
    BYTE m_bViewing;
    DWORD m_nPlayerId;
    int m_nSlot;
};
