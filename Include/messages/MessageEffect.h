// Messages that carry effects.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "messages/Message.h"

class CGameEffect;
class CItem;
struct CItemRecord;
class CMessageBodyWriter;
class CReader;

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
// Its body: the target's address, a count byte, the element size (88) and
// the elements, each the body of its 'C' 1.
class CMessageAddEffectBatch : public CMessage {
public:
    // The body of one element.
    static constexpr DWORD ELEMENT_SIZE = CMessageAddEffect::BODY_SIZE;
    // Before the first element.
    static constexpr DWORD HEAD_SIZE = 13;

    // Takes the messages of the list over, in order; the list is emptied.
    CMessageAddEffectBatch(CTypedPtrList<CPtrList, CMessageAddEffect*>& lMessages, LONG sourceId, LONG targetId);
    // Empty, for a received message.
    CMessageAddEffectBatch();
    ~CMessageAddEffectBatch() override;
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 105; }
    // Nothing is sent when the target is gone; an element whose own target
    // is gone is left out; a list longer than a count byte or the marshal
    // buffer holds sends nothing.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a target not mapped here, an element size other than 88 or
    // elements that do not end the body exactly; an element that its own
    // reader refuses is left out and the others are kept in order.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Runs each element in order; each finds its own target.
    void Run() override;

    // Owned.
    CTypedPtrList<CPtrList, CMessageAddEffect*> m_lMessages;
};

// 'C' 2: an item for a creature, run on the machine that controls it. The
// body: the creature's address and the item record.
class CMessageAddItem : public CMessage {
public:
    // Copies the item.
    CMessageAddItem(const CItem& cItem, LONG sourceId, LONG targetId);
    CMessageAddItem();
    ~CMessageAddItem() override;
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 2; }
    // Nothing is sent when the creature is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a short body, bytes left over, a record that does not read
    // or a creature not mapped here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A copy goes to the creature's first empty backpack slot, or to a pile
    // at its feet when the backpack is full; any other object takes nothing.
    void Run() override;

    // The item record that items travel as: a name length byte (0 to 8),
    // the name, the usage counts of abilities 0 to 2, the wear word and the
    // flags. An empty name stands for no item.
    static void WriteItemRecord(CMessageBodyWriter& w, const CItem& cItem);
    static void WriteItemRecord(CMessageBodyWriter& w, const CItemRecord& cRecord);
    // Into a stored record, which CItem::CItemFromMessage makes the item of;
    // FALSE when the lengths do not hold or the name has a character no
    // file name has.
    static BOOL ReadItemRecord(CReader& r, CItemRecord& cRecord);

    CItem* m_pItem;
};

// 'C' 26: a projectile to build and fire from the caster at the target on
// the other machines, so that every machine flies the same one; the machine
// that controls the caster has fired its own already and does nothing. The
// message's source and target are the caster (it is sent by the caster's
// controller); the projectile's target is its own field. The body: the
// caster's address, the type, the projectile target's address ((0, -1) for
// none), the target point, the value and the extra value.
class CMessageFireProjectile : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 34;
    // The type index whose projectile takes the extra value as its own.
    static constexpr WORD TYPE_EXTRA_VALUE = 304;

    // sourceId is the caster, targetId the projectile's target.
    CMessageFireProjectile(WORD nType, const POINT& ptTarget, SHORT nHeight, LONG sourceId, LONG targetId,
                           DWORD nExtra);
    CMessageFireProjectile();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 26; }
    // Nothing is sent when the caster is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A caster not mapped here is none (the run then fires nothing); a
    // target not mapped here, a short body or bytes left over are refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Takes the caster exclusively and, unless this machine controls it,
    // fires from its area; nothing when it is gone or in no area.
    void Run() override;

    // The projectile type index plus 1.
    WORD m_nType;
    LONG m_nProjectileTargetId;
    POINT m_ptTarget;
    // The value handed to the projectile's launch.
    SHORT m_nHeight;
    DWORD m_nExtra;
};
