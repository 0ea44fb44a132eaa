#include "objects/GameTrigger.h"

CGameTrigger::CGameTrigger() : m_triggerType(KIND_PROXIMITY) { m_objectType = TYPE_TRIGGER; }

CGameTrigger::~CGameTrigger() {}
