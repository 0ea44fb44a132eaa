#include "objects/GameObject.h"

CGameObject::CGameObject() : m_objectType(TYPE_NONE), m_pos{0, 0}, m_typeAI(CAIObjectType::PLAIN_OBJECT), m_id(-1) {}

CGameObject::~CGameObject() {}

LONG CGameObject::EvaluateStatusTrigger(const CAITrigger&) { return 0; }
