// Messages that carry effects.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CGameEffect;

// 'C' 1: an effect for an object, run on the machine that controls it. Its
// body comes with the effect records on the wire.
class CMessageAddEffect : public CMessage {
public:
    // Takes the effect over.
    CMessageAddEffect(CGameEffect* pEffect, LONG sourceId, LONG targetId);
    ~CMessageAddEffect() override;
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 1; }
    // Takes the target exclusively and hands the effect to it when it is a
    // scripted object; the effect is dropped when the target is gone or is
    // not one.
    void Run() override;

    // Owned until Run hands it over.
    CGameEffect* m_pEffect;
};
