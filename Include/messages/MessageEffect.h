// Messages that carry effects.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

class CGameEffect;

// 'C' 1: an effect for an object, run on the machine that controls it. The
// body is the effect's entry as items and spells store it, its source's
// name, its points and its source object.
class CMessageAddEffect : public CMessage {
public:
    // The body's size.
    static constexpr DWORD BODY_SIZE = 88;

    // Takes the effect over.
    CMessageAddEffect(CGameEffect* pEffect, LONG sourceId, LONG targetId);
    // Without an effect, for a received message.
    CMessageAddEffect();
    ~CMessageAddEffect() override;
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 1; }
    // Nothing is sent without an effect or when the target is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of any other size, or a target or source not mapped
    // here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Takes the target exclusively and hands the effect to it when it is a
    // scripted object; the effect is dropped when the target is gone or is
    // not one.
    void Run() override;

    // Owned until Run hands it over.
    CGameEffect* m_pEffect;
};
