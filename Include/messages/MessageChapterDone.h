// 'C' 98: the host's player ended the chapter text; every other player's
// chapter screen closes with it. Body: the remote address of the first
// party member ((0, -1) when the party has none).
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CMessageLeaveChapterScreen : public CMessage {
public:
    CMessageLeaveChapterScreen(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageLeaveChapterScreen();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 98; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size; an object not known here is none.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Only the host ends the text for everybody: from any other sender it
    // is refused with a line. Closes the chapter screen when it shows.
    void Run() override;
};
