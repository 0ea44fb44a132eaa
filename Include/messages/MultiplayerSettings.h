// The host's settings of a multiplayer session: per-player permissions, the
// default permission set new players get, the store restriction and the
// character-import bits.
#pragma once

#include "WinTypes.h"

#define CMULTIPLAYERSETTINGS_MAX_PLAYERS 6
#define CMULTIPLAYERSETTINGS_NUM_PERMISSIONS 8

// Permission numbers.
#define CMULTIPLAYERSETTINGS_PERMISSION_PURCHASING 0
#define CMULTIPLAYERSETTINGS_PERMISSION_DIALOG 2
#define CMULTIPLAYERSETTINGS_PERMISSION_LEADER 6

// The slot that names the default permission set.
#define CMULTIPLAYERSETTINGS_DEFAULT_SLOT (-1)

class CMultiplayerSettings {
public:
    CMultiplayerSettings();

    // One permission of a player slot 0..5, or of the default set with -1;
    // FALSE for any other slot or permission number.
    BOOL GetPermission(int nSlot, int nPermission) const;
    // Granting leader grants all eight; granting buying and selling grants
    // dialog too. A slot or permission number out of range changes nothing.
    void SetPermission(int nSlot, int nPermission, BOOL bValue, BOOL bBroadcast);
    void SetRestrictStore(BOOL bValue);
    void SetImportingCharacters(BYTE nBits);
    // Copies the default set into the slot's permissions.
    void ResetPlayerPermissions(int nSlot, BOOL bBroadcast);
    // Removes the player from the party slots' controller entries.
    void OnPlayerLeave(DWORD nPlayerId);
    // The player slot 0..5 of the session player that controls a character
    // slot; -1 when nobody (visible) does.
    int GetCharacterControlledByPlayer(int nCharacterSlot) const;

    BYTE m_nImportingBitField;
    BYTE m_bRestrictStore;
    // The player id that controls each character slot; 0 for none.
    DWORD m_pnCharacterControlledByPlayer[CMULTIPLAYERSETTINGS_MAX_PLAYERS];

private:
    BOOL* PermissionsOf(int nSlot);

    BOOL m_abPermissions[CMULTIPLAYERSETTINGS_MAX_PLAYERS][CMULTIPLAYERSETTINGS_NUM_PERMISSIONS];
    BOOL m_abDefaultPermissions[CMULTIPLAYERSETTINGS_NUM_PERMISSIONS];
};
