// The multiplayer message layer: messages keyed by two letters for session
// matters (progress, settings, version, options), the session-lost and
// session-closed flags, the chat and the matchmaking answers.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "WinTypes.h"
#include "messages/ChatBuffer.h"

class CGameSettings;
class CProgressBar;

#define CKESTRAMESSAGE_MAX_PENDING_PLAYERS 6

class CKestraMessage {
public:
    CKestraMessage();
    ~CKestraMessage();

    // ---- Loading progress ----
    // Broadcasts the local progress ('B' 'S') while a session is open.
    void SendProgressBarStatus(DWORD nProgress, DWORD nTarget, BYTE bStatusFlag, LONG nStatusValue, BYTE bRemoteFlag,
                               LONG nStatusCode);
    // Another player's progress arrived. A player slot outside 0..5 comes
    // from a peer and is refused whole: FALSE, one log line, nothing stored.
    BOOL OnProgressBarStatus(SHORT nPlayerSlot, DWORD nProgress, DWORD nTarget, BYTE bStatusFlag, LONG nStatusValue,
                             BYTE bRemoteFlag, LONG nStatusCode);
    // The same on a given record.
    BOOL OnProgressBarStatus(CProgressBar& cBar, SHORT nPlayerSlot, DWORD nProgress, DWORD nTarget, BYTE bStatusFlag,
                             LONG nStatusValue, BYTE bRemoteFlag, LONG nStatusCode);

    // ---- Session settings ----
    // Host: sends the multiplayer settings to one player, or all with "".
    void SendSettings(const CString& sPlayerName);
    // Host: sends its version text and frame rate to a new player.
    void SendVersion(const CString& sPlayerName);
    // Host: sends "Nightmare Mode" to one player, or all with "".
    void SendNightmareMode(const CString& sPlayerName);
    // Records a player id in the first free entry and marks the entries changed.
    void AddPendingPlayer(DWORD nPlayerId);
    // Client: asks the host for its game options without waiting; nothing
    // when no session is open or when this machine hosts.
    void RequestHostOptions();
    // "Multiplayer"/"Client Timeout", read when the game options are loaded.
    void ReadClientTimeout(const CGameSettings& cSettings);

    // ---- Objects shared between the players ----
    // Announces an object created here ('O' 'A'); FALSE without a session or
    // while an object is built for a peer.
    BOOL SendObjectAdd(LONG nObjectId, BYTE nObjectType, const BYTE* pData, DWORD nSize);
    // Tells the host that an object controlled here was deleted ('O' 'd');
    // FALSE without a session or while a copy is removed for a peer.
    BOOL SendObjectDelete(LONG nObjectId);
    // Host: sends the queued control changes to every player ('O' 'C').
    // Always FALSE.
    BOOL SendObjectControlChanges();
    // Client: applies the host's control changes. A packet from any other
    // slot than the host's, or on the host, is ignored: FALSE.
    BOOL OnObjectControlChanges(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);

    // ---- Matchmaking answers ----
    void AnswerBasicQuery(CString& sAnswer);
    void AnswerInfoQuery(CString& sAnswer);
    void AnswerRulesQuery(CString& sAnswer);
    void AnswerPlayersQuery(CString& sAnswer);

    // Set by the network events; the message handler's session step acts on them.
    std::atomic<BOOL> m_bSessionLost;
    std::atomic<BOOL> m_bSessionClosed;
    // The host's player slot, -1 until the session tells it.
    std::atomic<SHORT> m_nHostSlot;
    DWORD m_anPendingPlayers[CKESTRAMESSAGE_MAX_PENDING_PLAYERS];
    // Set while an object is built from a peer's message, and while a copy is
    // removed at a peer's request, so that neither is announced again.
    BYTE m_bBuildingObject;
    BYTE m_bRemovingObject;
    BOOL m_bPendingPlayersChanged;
    LONG m_nClientTimeout;
    CChatBuffer m_cChatBuffer;
};
