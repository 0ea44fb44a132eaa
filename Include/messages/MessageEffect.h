// Messages that carry effects.
#pragma once

#include "AfxList.h"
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

// 'C' 105: a projectile's payload for its target, one 'C' 1 for each effect
// in payload order, run together on the machine that controls the target.
// It travels only as its parts do not yet: a target controlled elsewhere
// receives nothing.
class CMessageAddEffectList : public CMessage {
public:
    // Takes the messages of the list over, in order; the list is emptied.
    CMessageAddEffectList(CTypedPtrList<CPtrList, CMessageAddEffect*>& lMessages, LONG sourceId, LONG targetId);
    ~CMessageAddEffectList() override;
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 105; }
    void Run() override;

    // Owned.
    CTypedPtrList<CPtrList, CMessageAddEffect*> m_lMessages;
};

// 'C' 26: a projectile to build and fire from the source at the target on
// the other machines, so that every machine flies the same one; the machine
// that posts it has fired its own already, so it does not run there.
class CMessageFireProjectile : public CMessage {
public:
    CMessageFireProjectile(WORD nType, const POINT& ptTarget, SHORT nHeight, LONG sourceId, LONG targetId,
                           DWORD nExtra);
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 26; }
    // Takes the source exclusively and fires from its area; nothing when the
    // source is gone or in no area.
    void Run() override;

    // The projectile type index plus 1.
    WORD m_nType;
    POINT m_ptTarget;
    SHORT m_nHeight;
    DWORD m_nExtra;
};
