/*
 * Holds one byte for each permission index, 1 for granted and 0 for denied, with everything
 * granted at construction and both accessors asserting the index range.
 */
#include "messages/GamePermission.h"

#include "base/TkAssert.h"

CGamePermission::CGamePermission() {
    for (BYTE& b : m_pbPermissions) b = 1;
}

BYTE CGamePermission::GetPermission(int nPermission) const {
    TK_ASSERT_MSG(nPermission >= 0 && nPermission < TOTAL_PERMISSIONS,
                  "CGamePermission::GetPermission:  Bad Permission requested.");
    return m_pbPermissions[nPermission];
}

void CGamePermission::SetPermission(int nPermission, BYTE bValue) {
    TK_ASSERT_MSG(nPermission >= 0 && nPermission < TOTAL_PERMISSIONS,
                  "CGamePermission::SetPermission:  Bad Permission requested.");
    // Any nonzero value is stored as 1, so SetPermission(n, 7) reads back as 1.
    m_pbPermissions[nPermission] = bValue != 0 ? 1 : 0;
}
