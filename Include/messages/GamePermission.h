// The eight rights one player of a multiplayer game holds. The index of a
// right is also its place wherever the set is stored or sent: the settings
// body, the "Default Permissions" ini value and the matchmaking rules reply.
#pragma once

#include "WinTypes.h"

class CGamePermission {
public:
    static constexpr int TOTAL_PERMISSIONS = 8;
    static constexpr int BUY_SELL = 0;
    static constexpr int AREA_TRANSITION = 1;
    static constexpr int DIALOG = 2;
    static constexpr int VIEW_CHARACTERS = 3;
    static constexpr int PAUSING = 4;
    // Index 5 carries no right; it is stored, sent and saved like the others.
    static constexpr int LEADER = 6;
    static constexpr int MODIFY_CHARACTERS = 7;

    // Every right granted.
    CGamePermission();

    // The flag (0 or 1) at an index 0..7; any other index is a programmer's
    // error and ends the program.
    BYTE GetPermission(int nPermission) const;
    // Stores a flag (any non-zero value is 1); the index as above.
    void SetPermission(int nPermission, BYTE bValue);

    static BOOL IsValidIndex(int nPermission) { return nPermission >= 0 && nPermission < TOTAL_PERMISSIONS; }

private:
    BYTE m_pbPermissions[TOTAL_PERMISSIONS];
};
