// 'C' 106: a script on the host hid the world screen's interface (flag 1)
// or showed it again (0); the players' screens follow. Body: the flag byte.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CMessageHideInterface : public CMessage {
public:
    CMessageHideInterface(LONG targetId, LONG sourceId, BOOL bHide)
        : CMessage(sourceId, targetId), m_bHide(bHide ? 1 : 0) {}
    CMessageHideInterface();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return SUBTYPE; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body that is not the one byte.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // On a client of a network session, from the host only: a hide the
    // screen may make counts, and a show undoes one counted hide; a show
    // with none counted does nothing.
    void Run() override;
    static constexpr BYTE SUBTYPE = 106;
    BYTE m_bHide;
};
