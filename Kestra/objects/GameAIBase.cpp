#include "objects/GameAIBase.h"

#include "effects/GameEffect.h"

CGameAIBase::CGameAIBase() { m_objectType = TYPE_AIBASE; }

CGameAIBase::~CGameAIBase() {}

void CGameAIBase::AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bNoSave*/, LONG /*nDelay*/) { delete pEffect; }
