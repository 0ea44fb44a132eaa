// 'C' 99: the view of the area that is shown shakes, on a critical hit of a
// party member or at an explosion. It names no object; its body is the
// duration in ticks, the two amplitudes and whether it interrupts a shake
// already running.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CMessageScreenShake : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 5;

    CMessageScreenShake(SHORT nDuration, signed char nAmplitudeX, signed char nAmplitudeY, BYTE bForced, LONG targetId,
                        LONG sourceId)
        : CMessage(sourceId, targetId),
          m_nDuration(nDuration),
          m_nAmplitudeX(nAmplitudeX),
          m_nAmplitudeY(nAmplitudeY),
          m_bForced(bForced) {}
    CMessageScreenShake();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 99; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Unforced, it leaves a shake that is still running alone.
    void Run() override;

    SHORT m_nDuration;
    signed char m_nAmplitudeX;
    signed char m_nAmplitudeY;
    BYTE m_bForced;
};
