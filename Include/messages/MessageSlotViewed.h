// 'C' 103: which party member a player looks at on a character screen, for
// the host's record of viewed slots. The least form of the message: it is
// built and queued as every message is, and its run on the host records the
// slot; its body joins the session's traffic with the messages between
// stretches of play.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CMessageCharacterSlotBeingViewed : public CMessage {
public:
    CMessageCharacterSlotBeingViewed(BOOL bViewing, DWORD nPlayerId, int nSlot, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_bViewing(bViewing ? 1 : 0), m_nPlayerId(nPlayerId), m_nSlot(nSlot) {}
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 103; }
    // On the host only: the player's viewed slot; a slot outside -1..5 is
    // refused with a line.
    void Run() override;
    BYTE m_bViewing;
    DWORD m_nPlayerId;
    int m_nSlot;
};
