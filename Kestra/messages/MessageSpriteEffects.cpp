/*
 * Repeats on the other machines the outcome of a death or state effect that the controller has
 * already applied to a creature. The messages carry just the target and one value, and leave
 * address handling, size checks and finding the creature to ObjectMessageBody. Both Run methods
 * end in ApplyOnce, which builds a throwaway effect from an opcode and a parameter.
 */
#include "messages/MessageSpriteEffects.h"

#include <cstring>

#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "objects/GameObjectArray.h"

#include "ObjectMessageBody.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;
constexpr WORD OPCODE_DEATH = 13;

// A temporary effect of the opcode from no object, applied to the creature
// at once and deleted: the controller's own effect already sits in its
// lists, so the copy only has to take on its outcome.
void ApplyOnce(CGameSprite* pSprite, WORD nOpcode, LONG nParam2) {
    ITEM_EFFECT e;
    // The whole structure is zeroed first, so fields not set below hold no stray stack contents.
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, nOpcode);
    // The effect's second parameter travels in dwFlags.
    e.dwFlags = nParam2;
    e.durationType = static_cast<WORD>(CGameEffect::TIMING_DURATION);
    const POINT ptNone = {-1, -1};
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, ptNone, NO_OBJECT, ptNone);
    // With no effect created there is nothing to apply, and the creature stays as it is.
    if (pEffect == nullptr) return;
    pEffect->ApplyEffect(pSprite);
    // The effect belongs to this function and is never added to the creature's lists here, so it
    // has to be deleted after its one use.
    delete pEffect;
}

}  // namespace

// ---- C/54 ----

CMessageApplyDeathEffect::CMessageApplyDeathEffect(LONG targetId, LONG sourceId, LONG nKind)
    : CMessage(sourceId, targetId), m_nKind(nKind) {}

CMessageApplyDeathEffect::CMessageApplyDeathEffect() : CMessage(NO_OBJECT, NO_OBJECT), m_nKind(0) {}

void CMessageApplyDeathEffect::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId,
                               [this](CMessageBodyWriter& w) { w.Dword(static_cast<DWORD>(m_nKind)); });
}

BOOL CMessageApplyDeathEffect::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Death-effect",
                                        [this](CReader& r) { return ObjectMessageBody::ReadLong(r, m_nKind); });
}

void CMessageApplyDeathEffect::Run() {
    // The kind from the message becomes the effect's second parameter. RunOn is given the sprite
    // type along with the class, and the two must agree.
    ObjectMessageBody::RunOn<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE,
                                          [this](CGameSprite* p) { ApplyOnce(p, OPCODE_DEATH, m_nKind); });
}

// ---- C/56 ----

CMessageApplyStateEffect::CMessageApplyStateEffect(LONG targetId, LONG sourceId, BYTE nSelector)
    : CMessage(sourceId, targetId), m_nSelector(nSelector) {}

// The selector is only a starting value until Unmarshal reads the real one.
CMessageApplyStateEffect::CMessageApplyStateEffect() : CMessage(NO_OBJECT, NO_OBJECT), m_nSelector(SELECT_FLESH) {}

void CMessageApplyStateEffect::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) { w.Byte(m_nSelector); });
}

BOOL CMessageApplyStateEffect::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Petrify",
                                        [this](CReader& r) { return r.ReadByte(m_nSelector); });
}

void CMessageApplyStateEffect::Run() {
    // Here the message chooses the opcode through GetOpcode, while the parameter is always 0; the
    // death message does the reverse, with a fixed opcode and a varying parameter.
    ObjectMessageBody::RunOn<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE,
                                          [this](CGameSprite* p) { ApplyOnce(p, GetOpcode(), 0); });
}
