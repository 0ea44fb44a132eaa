#include "objects/GameContainer.h"

CGameContainer::CGameContainer() : m_containerType(0) { m_objectType = TYPE_CONTAINER; }

CGameContainer::~CGameContainer() {}

// The record, outline and items that make up the data come with the
// container's area-file record.
BOOL CGameContainer::MarshalForMessage(BYTE** ppData, DWORD* pnSize) {
    *ppData = nullptr;
    *pnSize = 0;
    return FALSE;
}
