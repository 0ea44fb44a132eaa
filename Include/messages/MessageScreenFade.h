// 'C' 73: the screen fades out (towards dark) or in, on every machine. The
// body carries no object: the fade kind, the full fade level and two bytes
// that travel unused.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CMessageScreenFade : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 4;
    // A full level below this fades in one go, step by step.
    static constexpr BYTE STEPPED_BELOW = 10;
    static constexpr int STEPS = 20;
    static constexpr DWORD STEP_MS = 60;

    CMessageScreenFade(BYTE nMode, BYTE nSteps, BYTE nByte2, BYTE nByte3, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_nMode(nMode), m_nSteps(nSteps), m_nByte2(nByte2), m_nByte3(nByte3) {}
    CMessageScreenFade();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 73; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of any size but 4.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // The active screen's video mode fades by the kind: out from the full
    // level, in from 0; a message level below 10 is stepped through at once,
    // 20 steps 60 ms apart. The steps hold the update thread, so a peer's
    // fade is taken only from the host or a player who controls a party
    // member (whose scripts may fade), and one that follows a peer's stepped
    // fade within its own length takes its end level at once.
    void Run() override;
    // Whether a fade from that player slot is taken here.
    static BOOL IsAcceptedSender(SHORT nSenderSlot);
    // System ticks when the last stepped fade from a peer ended.
    static DWORD s_nLastPeerStepsEnd;
    static BOOL s_bPeerStepsRan;

    // 0 fades in; 1 and 255 fade out.
    BYTE m_nMode;
    // Above 0: the new full fade level.
    BYTE m_nSteps;
    BYTE m_nByte2;
    BYTE m_nByte3;
};
