#include "creatures/GameSprite.h"

#include <cstring>

#include "effects/GameEffect.h"
#include "objects/GameObject.h"

// The record is the creature update message's; until that exists nothing has
// been sent that a reset could forget.
void CSpriteSyncState::Reset(BOOL /*bFull*/) {}

namespace {

const BYTE MOVEMENT_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const BYTE SIGHT_TERRAIN_TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

}  // namespace

CGameSprite::CGameSprite()
    : m_nDirection(0),
      m_bInStore(0),
      m_bLocalControl(TRUE),
      m_bActiveBySchedule(TRUE),
      m_bActive2(TRUE),
      m_bActive3(TRUE),
      m_bCanBeShoved(FALSE),
      m_searchMapState(0),
      m_nSequence(-1) {
    m_objectType = TYPE_SPRITE;
    memset(m_baseStats, 0, sizeof(m_baseStats));
    memcpy(m_terrainTable, MOVEMENT_TERRAIN_TABLE, sizeof(m_terrainTable));
    memcpy(m_visibleTerrainTable, SIGHT_TERRAIN_TABLE, sizeof(m_visibleTerrainTable));
}

CGameSprite::~CGameSprite() {
    while (!m_timedEffects.IsEmpty()) delete static_cast<CGameEffect*>(m_timedEffects.RemoveHead());
}

// Placement rules (the list by animation, search-map marks, visibility) come
// with the creatures; the creature goes to the front list.
void CGameSprite::EnterAreaAt(CGameArea* pArea, const POINT& pt, SHORT nFacing) {
    RemoveFromArea();
    m_nDirection = static_cast<SHORT>(((nFacing % 16) + 16) % 16);
    AddToArea(pArea, pt, 0, LIST_FRONT);
}

// The effect lists and their evaluation come with the effects; the creature
// keeps what it is given.
void CGameSprite::AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bNoSave*/, LONG /*nDelay*/) {
    if (pEffect != nullptr) m_timedEffects.AddTail(pEffect);
}

// The count of party members in a store comes with the store screen.
void CGameSprite::SetInStore(BYTE bInStore, BYTE /*bLeaveScreen*/) { m_bInStore = bInStore; }
