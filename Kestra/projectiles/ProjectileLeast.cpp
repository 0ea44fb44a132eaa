// The projectile and chunk stand-ins the creatures launch until the
// projectiles' own classes come.
#include <new>

#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "projectiles/Projectile.h"

// The type comes in plus one so that 0 can mean no projectile: 23 makes type 22. Null also results
// when memory runs out.
CProjectile* CProjectile::CreateProjectile(WORD nTypePlusOne, CGameObject* /*pCaster*/) {
    if (nTypePlusOne == 0) return nullptr;
    return new (std::nothrow) CProjectile(static_cast<WORD>(nTypePlusOne - 1));
}

// Falls back to size 1 for null, for anything but a sprite, and for a sprite whose animation is
// not loaded.
LONG CProjectile::GetTargetSize(CGameObject* pObject) {
    if (pObject == nullptr || pObject->GetObjectType() != CGameObject::TYPE_SPRITE) return 1;
    CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
    return pSprite->m_animation.m_animation != nullptr ? pSprite->m_animation.GetPersonalSpace() : 1;
}

std::vector<CProjectile::SFired>& CProjectile::FiredLog() {
    static std::vector<SFired> s_aFired;
    return s_aFired;
}

// The projectile owns the effects in its payload, so whatever AddEffect took in is freed here.
CProjectile::~CProjectile() {
    while (!m_payload.IsEmpty()) delete m_payload.RemoveHead();
}

void CProjectile::AddEffect(CGameEffect* pEffect) {
    if (pEffect == nullptr) return;
    pEffect->m_projectileType = m_projectileType;
    m_payload.AddTail(pEffect);
}

void CProjectile::Fire(CGameArea* /*pArea*/, LONG nSourceId, LONG nTargetId, LONG x, LONG y, LONG /*nTargetSize*/,
                       BYTE /*nFlag*/) {
    // The payload is counted before the object deletes itself, since the destructor empties the
    // list. The caller's pointer is dead after Fire.
    FiredLog().push_back({m_projectileType, m_sourceId, nSourceId, nTargetId, {x, y},
                          static_cast<LONG>(m_payload.GetCount())});
    delete this;
}

std::vector<WORD>& CGameChunk::MadeLog() {
    static std::vector<WORD> s_aMade;
    return s_aMade;
}

void CGameChunk::Make(WORD nAnimationId, BYTE /*nColor*/, CGameArea* /*pArea*/, const POINT& /*pt*/,
                      const POINT& /*ptOffset*/, LONG /*nHeight*/, LONG /*nSpeed*/) {
    MadeLog().push_back(nAnimationId);
}
