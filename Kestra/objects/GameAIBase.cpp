#include "objects/GameAIBase.h"

CGameAIBase::CGameAIBase() { m_objectType = TYPE_AIBASE; }

CGameAIBase::~CGameAIBase() {}
