// A creature stopped at once on every machine ('C' 60) and every machine's
// view taken to one area and scrolled from one point to another ('C' 59).
// Each body starts with the target's remote address; nothing is sent for a
// target that is gone, and one not mapped here is refused.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "messages/Message.h"

class CGameAIBase;

// 'C' 60: no body past the address.
class CMessageStopCreature : public CMessage {
public:
    // Stops the object here at once, as the run does on the others.
    CMessageStopCreature(CGameAIBase* pObject, LONG nId);
    // For a caller that has stopped its object itself.
    CMessageStopCreature(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageStopCreature();
    CMESSAGE_BODY(COMM_BROADCAST_OTHERS, 60)

    // A creature drops its path, its search, its actions, its marker and
    // stands; another scripted object drops its actions.
    static void Stop(CGameAIBase* pObject);
};

// 'C' 59: the area's name (at most eight characters, as a length byte and
// its characters), the start point, the target point and the speed.
class CMessageMoveView : public CMessage {
public:
    static constexpr int NAME_LENGTH = 8;
    // The speed is given for this frame rate.
    static constexpr UINT SPEED_FRAME_RATE = 24;

    CMessageMoveView(LONG targetId, LONG sourceId, const CString& sArea, const POINT& ptStart, const POINT& ptTarget,
                     BYTE nSpeed);
    CMessageMoveView();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 59; }
    // Nothing is sent for a name of more than eight characters.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A named area is made visible (loaded first when it exists but is not
    // loaded) and its view set to the start point; the visible area then
    // scrolls to the target point.
    void Run() override;

    // The scroll speed of a message speed at a frame rate.
    static SHORT ScrollSpeed(UINT nSpeed, UINT nFrameRate) {
        return static_cast<SHORT>(nSpeed * nFrameRate / SPEED_FRAME_RATE);
    }

    CString m_sArea;
    POINT m_ptStart;
    POINT m_ptTarget;
    BYTE m_nSpeed;
};
