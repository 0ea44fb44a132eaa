#include "creatures/GameSprite.h"

#include <cstring>

CGameSprite::CGameSprite() {
    m_objectType = TYPE_SPRITE;
    memset(m_baseStats, 0, sizeof(m_baseStats));
}

CGameSprite::~CGameSprite() {}
