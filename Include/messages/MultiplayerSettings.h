// What the players of a multiplayer session agree on besides the world:
// each player's permissions, who is ready, who controls each party character
// and in what state it is, the import rules, the store restriction, whether
// the session takes new players, party formation, where the party stands,
// the difficulty and the dialog and store locks.
//
// The host owns the truth: every setter runs on every machine, but only the
// host changes the object and broadcasts it whole ('M' 'S'); a client sends
// the host a request instead, and replaces its copy from each settings
// message. Without an open session the setters do nothing.
//
// Player slots are the network object's six slots (0..5); player ids are the
// session's (0 = none); character slots are the party's six (0..5).
//
// Threads: the screens and the message handlers use it on the update thread;
// the network object's player notices (a player visible, a player gone)
// reach it on the thread that handles the session's system messages, often
// the network thread. Its lock is taken before the network object's locks.
#pragma once

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "messages/GamePermission.h"

// The players of a session; the engine names the same number.
#ifndef MAX_PLAYERS
#define MAX_PLAYERS 6
#endif

class CMultiplayerSettings {
public:
    static constexpr int MAX_CHARACTERS = 6;
    // The slot that names the default permission set.
    static constexpr int DEFAULT_SLOT = -1;
    static constexpr BYTE IMPORT_STATISTICS = 1;
    static constexpr BYTE IMPORT_EXPERIENCE = 2;
    static constexpr BYTE IMPORT_ITEMS = 4;
    static constexpr BYTE IMPORT_ALL = 7;
    static constexpr BYTE STATUS_EMPTY = 0;
    static constexpr BYTE STATUS_PRESENT = 1;
    static constexpr BYTE STATUS_EDITING = 2;
    // The signals a character screen gives a character slot.
    static constexpr BYTE SIGNAL_EDITING = 8;
    static constexpr BYTE SIGNAL_EMPTY = 9;
    static constexpr BYTE SIGNAL_DONE = 10;
    static constexpr BYTE SIGNAL_RECEIVED = 11;
    static constexpr BYTE SIGNAL_GONE = 12;
    static constexpr BYTE NOT_VIEWING = 255;
    static constexpr int MAX_AREA_NAME = 8;
    // The settings body; the packet adds the three bytes of its head.
    static constexpr DWORD DATA_SIZE = 207;

    CMultiplayerSettings();
    ~CMultiplayerSettings();
    CMultiplayerSettings(const CMultiplayerSettings&) = delete;
    CMultiplayerSettings& operator=(const CMultiplayerSettings&) = delete;

    // Back to the defaults of a new session (the party location and the
    // saved controllers stay).
    void InitializeSettings();

    // ---- The settings body ----
    static DWORD GetDataSize() { return DATA_SIZE; }
    // A new[] body of DATA_SIZE bytes that the caller deletes; carries the
    // reset-characters order once and clears it.
    void Marshal(BYTE** ppData, DWORD* pnSize);
    // Applies a received settings packet (head included). A packet of any
    // other size than the head and the body, or that lies about its area
    // name or difficulty, is refused whole: FALSE, one log line.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize);

    // ---- Permissions ----
    // The flag of a player slot 0..5, or of the default set for -1 and for a
    // slot without a visible player; 0 for any other slot or index.
    BYTE GetPermission(int nPlayerSlot, int nPermission);
    // Host: sets the flag in the slot's set (the default set for -1 or an
    // empty slot); the host's own rights stay granted; Leader grants all,
    // Buy & Sell grants Dialog. Client: asks the host. The index must be
    // 0..7.
    void SetPermission(int nPlayerSlot, int nPermission, BYTE bValue, BOOL bBroadcast);
    // Host: the slot takes the default set.
    void ApplyDefaultPermissions(int nPlayerSlot, BOOL bBroadcast);

    // ---- Ready players ----
    BOOL IsPlayerIdReady(DWORD nPlayerId);
    // The slot 0..5 must be given; an empty slot (id 0) answers whether the
    // list has a free entry.
    BOOL GetPlayerReady(int nPlayerSlot);
    // Host: adds or removes the id; FALSE when the list had no room for it.
    // Client: asks the host.
    BOOL SetPlayerReady(DWORD nPlayerId, BYTE bReady, BOOL bBroadcast);

    // ---- Party characters; a character slot must be 0..5 ----
    // The visible player slot of the character's controller, -1 for none.
    int GetCharacterControlledByPlayer(int nCharacterSlot);
    DWORD GetCharacterControllerId(int nCharacterSlot);
    // Host: gives the character to a visible player (-1: none, which
    // changes nothing). Client: asks the host.
    void SetCharacterControlledByPlayer(int nCharacterSlot, int nPlayerSlot, BOOL bBroadcast, BOOL bExchange);
    BYTE GetCharacterReady(int nCharacterSlot);
    void SetCharacterReady(int nCharacterSlot, BYTE bReady, BOOL bBroadcast);
    BYTE GetCharacterStatus(int nCharacterSlot);
    // A character screen's signal 8..12 for a slot (see the constants).
    void SignalCharacterStatus(int nCharacterSlot, BYTE nSignal, BOOL bKeep, BOOL bBroadcast);
    void SaveCharacterControllers(DWORD nPlayerId);
    void RestoreCharacterControllers();
    // Player slots whose player views the character it controls.
    int GetNumPlayersViewingOwnCharacter();
    void SetCharacterSlotBeingViewed(DWORD nPlayerId, int nCharacterSlot);
    void ClearCharacterSlotsBeingViewed();
    BYTE GetCharacterSlotBeingViewed(int nPlayerSlot);

    // ---- Session values ----
    // Only 1, 3 and 7 are import rules; any other value is a programmer's
    // error.
    void SetImportingCharacters(BYTE nBits);
    void SetRestrictStore(BYTE bValue);
    void SetListenToJoinRequests(BYTE bValue, BOOL bBroadcast);
    void SetCharacterArbitration(BYTE bValue);
    void SetGameLoaded(BYTE bValue);
    // Host: where the party stands; broadcast.
    void SetPartyLocation(const CString& sArea, LONG nX, LONG nY);
    // Host: the session plays at the difficulty the game's options hold
    // now; the caller sends the settings.
    void TakeGameDifficulty();

    // A player left the session.
    void OnPlayerLeave(DWORD nPlayerId);

    // The client's values of the two game options that the session runs at
    // their lowest; the host lowers its own and broadcasts when they are.
    void LowerGameOptions(DWORD nTovaniRange, DWORD nVessikType);

    // The set of a slot 0..5, or the default set; for tests and the
    // matchmaking replies.
    CGamePermission GetPermissionSet(int nPlayerSlot);

    // ---- Members ----
    CGamePermission m_pPlayerPermissions[MAX_PLAYERS];
    CGamePermission m_cDefaultPermissions;
    DWORD m_pnPlayerReady[MAX_PLAYERS];
    DWORD m_pnCharacterControlledByPlayer[MAX_CHARACTERS];
    BYTE m_pbCharacterReady[MAX_CHARACTERS];
    BYTE m_pbCharacterStatus[MAX_CHARACTERS];
    DWORD m_pnSavedCharacterControlledByPlayer[MAX_CHARACTERS];
    BYTE m_bResetCharacters;
    BYTE m_nImportingBitField;
    BYTE m_bRestrictStore;
    BYTE m_bListenToJoinRequests;
    BYTE m_bCharacterArbitration;
    BYTE m_bGameLoaded;
    LONG m_nPartyX;
    LONG m_nPartyY;
    CString m_sPartyArea;
    DWORD m_nDialogOwner;
    LONG m_nDialogCounter;
    BYTE m_bDialogLocked;
    BYTE m_bStoreLocked;
    DWORD m_nStoreOwner;
    BYTE m_pnCharacterSlotBeingViewed[MAX_PLAYERS];
    // Set by the connection screen after this machine joined a session.
    BYTE m_bJoined;
    LONG m_nDifficultyLevel;
    LONG m_nDifficultyModifier;
    LONG m_nDifficultyModifierCopy;

private:
    // Empties a character slot of the game, when there is a game.
    static void ClearGameCharacterSlot(int nCharacterSlot);

    CCriticalSection m_csSettings;
};
