#include "creatures/GameSprite.h"

#include <cstring>

#include "KestraTalvik.h"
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
      m_pLocalVariables(new CVariableHash(16)),
      m_bActiveBySchedule(TRUE),
      m_bActive2(TRUE),
      m_bActive3(TRUE),
      m_bCanBeShoved(FALSE),
      m_searchMapState(0) {
    m_objectType = TYPE_SPRITE;
    memset(m_baseStats, 0, sizeof(m_baseStats));
    memcpy(m_terrainTable, MOVEMENT_TERRAIN_TABLE, sizeof(m_terrainTable));
    memcpy(m_visibleTerrainTable, SIGHT_TERRAIN_TABLE, sizeof(m_visibleTerrainTable));
}

CGameSprite::~CGameSprite() {
    delete m_pLocalVariables;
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

void CGameSprite::RemoveFromArea() { CGameObject::RemoveFromArea(); }

void CGameSprite::SetAITypeAll(const CAIObjectType& cType, BOOL bLive, BOOL bStart) {
    m_typeAI = cType;
    if (bLive) m_liveType = cType;
    if (bStart) m_startType = cType;
}

SHORT CGameSprite::GetBaseHitPoints() const {
    const BYTE* p = m_baseStats + CGAMESPRITE_BASESTATS_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET;
    return static_cast<SHORT>(p[0] | (p[1] << 8));
}

void CGameSprite::SetBaseHitPoints(SHORT nHitPoints) {
    BYTE* p = m_baseStats + CGAMESPRITE_BASESTATS_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET;
    p[0] = static_cast<BYTE>(nHitPoints & 0xFF);
    p[1] = static_cast<BYTE>((nHitPoints >> 8) & 0xFF);
}

DWORD CGameSprite::GetBaseFlags() const {
    const BYTE* p = m_baseStats + CGAMESPRITE_BASESTATS_FLAGS - CGAMESPRITE_BASESTATS_FILE_OFFSET;
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

CString CGameSprite::GetName() const {
    LONG nStrRef =
        static_cast<LONG>(static_cast<DWORD>(m_baseStats[0]) | static_cast<DWORD>(m_baseStats[1]) << 8 |
                          static_cast<DWORD>(m_baseStats[2]) << 16 | static_cast<DWORD>(m_baseStats[3]) << 24);
    CString sName;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->FetchText(nStrRef, sName);
    return sName;
}
