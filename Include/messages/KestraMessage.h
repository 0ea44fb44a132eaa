// The multiplayer message layer: the session messages that are not state
// changes of game objects, each keyed by two letters after the byte 0xFF
// (for example 'M' 'S', the settings). The host decides every game-wide
// event; clients ask it and replay what it broadcasts.
//
// Every sender addresses one player by name or all of them; a client
// addresses the host by the name of the host's player slot, and without one
// it sends nothing. Every handler takes the sender's player slot, the packet
// and its size, reads the body through a bounded reader and drops a short,
// long or lying body with one log line. A message that only the host may
// send is taken only from the host's slot, and an id that names its sender
// must be the sender's own.
//
// Threads: everything runs on the update thread, except that the network
// object's player notices (a player added or gone) reach the version, the
// Nightmare Mode, the settings and the departed-player list on the thread
// that handles the session's system messages; the departed-player list has
// a lock of its own for that.
#pragma once

#include <atomic>
#include <vector>

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "game/TimerWorld.h"
#include "messages/ChatBuffer.h"
#include "messages/ItemLedger.h"
#include "res/TkResRef.h"

class CMessage;
class CGameSettings;
class CItem;
class CAreaNoteBody;
class CNetwork;
class CProgressBar;
class CVntGame;
class CResRef;
struct CWorldMapJourney;

// Set when the game has been finished: the connection screen plays the
// alternate ending. Clients copy the host's with every synchronisation
// request.
extern BYTE g_bAlternateEnding;

class CKestraMessage {
public:
    // A handler of a two-letter message: (sender's player slot, packet,
    // size); -1 is the local notices.
    typedef BOOL (CKestraMessage::*Handler)(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);

    // Who may send a pair, as the dispatcher checks before its handler runs.
    enum EOrigin {
        ORIGIN_ANY,        // any player
        ORIGIN_HOST,       // the host only; handled on clients
        ORIGIN_CLIENT,     // a client only; handled on the host
        ORIGIN_ANY_CLIENT  // any player, handled on the host only
    };
    struct SRoute {
        BYTE nFirst;
        BYTE nSecond;
        EOrigin eOrigin;
        Handler pfnHandler;
        // Served also before the local player is ready.
        BOOL bBeforeReady;
    };
    // The routing table of every pair the dispatcher serves; null when the
    // pair is unknown.
    static const SRoute* FindRoute(BYTE nFirst, BYTE nSecond);

    static constexpr DWORD HEADER_LENGTH = 3;
    static constexpr LONG DEFAULT_CLIENT_TIMEOUT = 200;
    // The longest player name a kick request carries.
    static constexpr BYTE MAX_KICK_NAME = 32;
    static constexpr int SIGNAL_SLOTS = 24;
    static constexpr BYTE SIGNAL_FREE = 255;
    // Synchronisation values.
    static constexpr BYTE SYNC_SAVE = '1';
    static constexpr BYTE SYNC_ARRIVED = '3';
    static constexpr BYTE SYNC_RELEASE = '4';
    static constexpr BYTE SYNC_SCRIPT = '5';
    static constexpr BYTE SYNC_END_GAME = '6';
    static constexpr BYTE SIGNAL_TO_HOST = 'S';
    static constexpr BYTE SIGNAL_FROM_HOST = 'C';
    // A wait polls this often.
    static constexpr DWORD WAIT_POLL_MS = 60;
    // Kinds of version mismatch.
    static constexpr BYTE MISMATCH_VERSION = 1;
    static constexpr BYTE MISMATCH_RESERVED = 2;
    static constexpr BYTE MISMATCH_FRAME_RATE = 3;

    CKestraMessage();
    ~CKestraMessage();
    CKestraMessage(const CKestraMessage&) = delete;
    CKestraMessage& operator=(const CKestraMessage&) = delete;

    // ---- The session as the layer sees it ----
    // The host's slot, -1 when none is known.
    static int GetHostSlot();
    static DWORD GetHostId();
    // The name of the host's slot; empty when none is known.
    static CString GetHostName();
    static CString GetLocalName();
    // Whether the slot holds the host's player.
    static BOOL IsFromHost(SHORT nPlayerSlot);
    // The account in the peer log of what a packet from the slot makes the
    // game write: its player's own once it is in the game (ready, or the
    // host), else the one that every player on its way in shares.
    static void GetLogAccount(SHORT nPlayerSlot, int& nLogSlot, DWORD& nLogId);

    // ---- Frame ----
    // Sends a two-letter message; FALSE when nothing was sent.
    BOOL Send(const CString& sPlayerName, DWORD dwFlags, BYTE nFirst, BYTE nSecond, const BYTE* pBody, DWORD nSize);
    // Client: the message to the host; FALSE without a host name.
    BOOL SendToHost(BYTE nFirst, BYTE nSecond, const BYTE* pBody, DWORD nSize);
    // One waiting message of the pair from the lowest visible slot that has
    // one (new[], the caller frees it); null when none.
    BYTE* FetchMessageFromAnyPlayer(BYTE nFirst, BYTE nSecond, SHORT& nPlayerSlot, DWORD& nSize);
    // Serves the requests others may wait for while this machine waits.
    void HandleBlockingMessages();
    // Waits for the named player's message of the pair, serving requests
    // and keeping the main thread drawing meanwhile. Null when the session
    // closes, or when no answer came within the client timeout: the silent
    // peer is then dropped (the host kicks it, a client leaves the session).
    BYTE* WaitForAnswer(const CString& sPlayerName, BYTE nFirst, BYTE nSecond, DWORD& nSize);
    // A wait's pass: read ArrivalsSeen before looking for the awaited
    // message, then WaitOnePoll lets the main thread draw and sleeps one
    // poll, or less when a message arrives meanwhile (or the session ends).
    static ULONGLONG ArrivalsSeen();
    static void WaitOnePoll(ULONGLONG nSeen);
    // Hands a received two-letter packet to its handler after the origin
    // check; FALSE when it was refused or the handler did not act.
    BOOL Dispatch(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);

    // ---- Synchronisation, progress and time ----
    BOOL SendSynchronizationRequest(BYTE nValue);
    BOOL OnSynchronizationRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL SendSynchronizationSignal(BYTE nKind, BYTE nValue);
    BOOL OnSynchronizationSignal(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Stores a signal in the table; FALSE when 24 distinct signals are
    // already pending (none of them is lost) or the slot is no player's.
    BOOL AddSynchronizationSignal(SHORT nPlayerSlot, BYTE nKind, BYTE nValue);
    // TRUE (and the signals consumed) once every present player that must
    // has signalled; otherwise takes one waiting signal of the first missing
    // player into the table and answers FALSE.
    BOOL CheckSynchronizationSignals(BYTE nKind, BYTE nValue);
    // Removes the first present player that has not signalled.
    BOOL KickUnsynchronizedPlayers(BYTE nKind, BYTE nValue);
    // Waits until every signal is there; FALSE when the session closed. A
    // wait longer than the client timeout drops the missing players (the
    // host kicks them; a client missing the host's signal leaves).
    BOOL WaitForSynchronizationSignals(BYTE nKind, BYTE nValue);
    // The wait of the party-formation and travel screens: a countdown of
    // the client timeout sent as progress, late players kicked once it
    // runs out. FALSE when the session closed.
    BOOL TimedWaitForSynchronizationSignals(BYTE nKind, BYTE nValue);
    BOOL ConsumeSynchronizationSignals(BYTE nKind, BYTE nValue);
    // Pending signals, oldest first (for tests and the screens).
    int GetPendingSignalCount() const;
    BOOL SendProgressBarStatus(LONG nProgress, LONG nTarget, BYTE bFlag, LONG nStatusText, BYTE bShared,
                               LONG nCountdown);
    BOOL OnProgressBarStatus(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL SendTimeChange(DWORD nGameTime, BYTE bJump);
    BOOL OnTimeChange(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL SendTimeChangeRequest(DWORD nTicks);
    // Host: a client's jump, taken only as the script's move to an hour of
    // the day asks it (IsHourJump), and only while a script of the sender's
    // objects holds that move to the hour where the jump lands.
    BOOL OnTimeChangeRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Whether a jump of nTicks from nNow is one to an hour of the day: less
    // than a day, landing within HOUR_JUMP_TOLERANCE ticks of where an hour
    // begins (the asking client's clock keeps within that of the host's).
    static BOOL IsHourJump(DWORD nNow, DWORD nTicks);
    static constexpr DWORD HOUR_JUMP_TOLERANCE = 150;

    // ---- Settings ----
    // Host: the whole settings to one player, or to all with "".
    BOOL SendSettings(const CString& sPlayerName);
    BOOL OnSettings(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestPermission(DWORD nPlayerId, int nPermission, BYTE bValue);
    BOOL OnRequestPermission(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestPlayerReady(DWORD nPlayerId, BYTE bReady);
    BOOL OnRequestPlayerReady(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestCharacterControl(DWORD nPlayerId, int nCharacterSlot, BYTE bBroadcast, BYTE bExchange);
    BOOL OnRequestCharacterControl(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestCharacterReady(int nCharacterSlot, BYTE bReady);
    BOOL OnRequestCharacterReady(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestCharacterStatus(int nCharacterSlot, BYTE nSignal);
    BOOL OnRequestCharacterStatus(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestImportingCharacters(BYTE nBits);
    BOOL OnRequestImportingCharacters(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestRestrictStore(BYTE bValue);
    BOOL OnRequestRestrictStore(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestListenToJoinRequests(BYTE bValue);
    BOOL OnRequestListenToJoinRequests(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL RequestCharacterArbitration(BYTE bValue);
    BOOL OnRequestCharacterArbitration(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL SendCharacterArbitration(BYTE bValue);
    BOOL OnCharacterArbitration(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL SendGameLoaded(BYTE bValue);
    BOOL OnGameLoaded(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL SendLowerGameOptions(DWORD nTovaniRange, DWORD nVessikType);
    BOOL OnLowerGameOptions(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host: "Nightmare Mode" as its ini file holds it now.
    BOOL SendNightmareMode(const CString& sPlayerName);
    BOOL OnNightmareMode(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Client: asks the host, and with bWait waits for the answer.
    BOOL RequestNightmareMode(BOOL bWait);
    BOOL OnNightmareModeRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // "Multiplayer"/"Client Timeout": a value of 30 or less, or above 9999,
    // gives 200.
    void ReadClientTimeout(const CGameSettings& cSettings);

    // ---- Version check ----
    BOOL SendVersion(const CString& sPlayerName);
    BOOL OnVersion(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // "v<major>.<minor>.<build>" of this program.
    static CString GetVersionText();
    void SetMismatchRemoteValue(const CString& sValue) { m_sMismatchRemoteValue = sValue; }
    void SetMismatchLocalValue(const CString& sValue) { m_sMismatchLocalValue = sValue; }

    // ---- End of game ----
    BOOL SendEndGameRequest();
    BOOL OnEndGameRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);

    // ---- Kick, departure and chat ----
    BOOL KickPlayer(const CString& sPlayerName);
    BOOL OnKickRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL SendKickNotice(const CString& sPlayerName);
    BOOL OnKickNotice(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnKicked(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host: the player left; bInGame when it was ready, and so may have
    // changed what the game shares.
    BOOL QueuePlayerLeft(DWORD nPlayerId, BOOL bInGame = TRUE);
    BOOL ProcessPlayersLeft();
    BOOL SendChatMessage(const CString& sText);
    BOOL OnChatMessage(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);

    // ---- Objects shared between the players ----
    // Announces an object created here ('O' 'A'); FALSE without a session or
    // while an object is built for a peer.
    BOOL SendObjectAdd(LONG nObjectId, BYTE nObjectType, const BYTE* pData, DWORD nSize);
    // Tells the host that an object controlled here was deleted ('O' 'd');
    // FALSE without a session or while a copy is removed for a peer.
    BOOL SendObjectDelete(LONG nObjectId);
    // Host: sends the queued control changes to every player ('O' 'C');
    // FALSE when there was none to send.
    BOOL SendObjectControlChanges();
    BOOL OnObjectControlChanges(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host: offers the player in the slot control of the object ('O' 's'),
    // which that player then asks for; the host itself takes it at once.
    BOOL GiveObjectControl(LONG nObjectId, int nPlayerSlot);
    // Host: whether the player may take control of the object: the party
    // slot that holds it is that player's, or the host offered it that
    // player and the offer is taken up now.
    BOOL MayTakeControl(LONG nObjectId, DWORD nPlayerId);

    // ---- The party's membership ('p') and the characters' texts ('b') ----
    // A client's membership to the host ('p' 'R'); on the host the same as
    // SendPartyReform. FALSE without a session or a host.
    BOOL RequestPartyReform();
    // Host: the settings, then its membership to everyone ('p' 'A').
    BOOL SendPartyReform();
    // Host: the party-reform panel closed ('p' 'P'); 1 when the game stays
    // stopped.
    BOOL SendPartyReformDone(BYTE bStayStopped);
    // Host: a character's text to everyone ('b' 'C'); a client's to the host
    // ('b' 'c'). FALSE on the wrong side.
    BOOL SendCharacterText(BYTE nSlot, const CString& sText);
    BOOL SendCharacterTextToServer(BYTE nSlot, const CString& sText);

    // ---- The shared journal ('j') ----
    // Host: an entry, a new note or a note change to everyone; client: the
    // same to the host. FALSE on the wrong side or without a host.
    BOOL SendJournalEntry(LONG nText, LONG nChapter, DWORD nTime);
    BOOL RequestJournalEntry(LONG nText, LONG nChapter, DWORD nTime);
    BOOL SendJournalNote(const CString& sText, LONG nPosition, LONG nChapter, DWORD nTime, BYTE bMask);
    BOOL RequestJournalNote(const CString& sText, LONG nPosition, LONG nChapter, DWORD nTime, BYTE bMask);
    BOOL SendJournalNoteChange(LONG nPosition, const CString& sText, LONG nChapter, BYTE bMask);
    BOOL RequestJournalNoteChange(LONG nPosition, const CString& sText, LONG nChapter, BYTE bMask);

    // ---- Area moves ('X') and area transitions ('x') ----
    // Answers of a party move request: refused, done by the host, still
    // waiting (no answer on the wire), the area already loaded on the host
    // (the caller moves the creature itself), not now (ask again).
    static constexpr BYTE MOVE_REFUSED = 0;
    static constexpr BYTE MOVE_DONE = 1;
    static constexpr BYTE MOVE_WAITING = 2;
    static constexpr BYTE MOVE_YOURSELF = 3;
    static constexpr BYTE MOVE_NOT_NOW = 4;
    // The party to a point of an area: the host moves it at once, a client
    // asks the host ('X' 'R') and polls its answer ('X' 'r') on each call.
    BYTE RequestAreaMove(LONG nCreatureId, LONG x, LONG y, SHORT nFacing, const CString& sArea,
                         const CString& sPicture);
    // Host: the move it performs, to everyone ('X' 'A').
    BOOL SendAreaMove(LONG nCreatureId, LONG x, LONG y, SHORT nFacing, const CString& sArea, const CString& sPicture);
    void CancelAreaMoveRequest();
    // The party through a transition object: the host moves it when it is
    // free, a client asks ('x' 'R') and polls the answer ('x' 'r').
    BYTE RequestAreaTransition(LONG nCreatureId, LONG nTransitionId, const CString& sArea);
    // Host: the transition it performs, to everyone ('x' 'A').
    BOOL SendAreaTransition(LONG nCreatureId, LONG nTransitionId, const CString& sArea);
    void CancelAreaTransitionRequest();

    // ---- Objects: control and deletion ----
    // Asks for control of an object: the host takes it at once (sent with
    // the next control changes), a client asks the host ('O' 'c'). FALSE
    // when this machine controls it already or it cannot be had.
    BOOL RequestObjectControl(LONG nObjectId);
    // Host: tells everyone an object is gone ('O' 'D') and removes its copy
    // of one another player controls.
    BOOL DeleteObjectForAll(LONG nObjectId);
    // Removes this machine's copy of an object for a peer, announcing
    // nothing.
    BOOL RemoveObjectCopy(LONG nObjectId);

    // ---- Party characters ----
    // Pulls the slot's character (every slot with bAll) from the player who
    // controls it, or from the host when that player does not answer, and
    // rebuilds the copy here in place; TRUE when an answer was taken.
    BOOL RequestCharacterUpdates(BOOL bAll, int nCharacterSlot, BOOL bProgress);
    // Pushes the characters controlled here (all of them on the host) to
    // every other player ('P' 'u'); TRUE when one was sent.
    BOOL SendCharacterUpdates(BOOL bAll, int nCharacterSlot, BOOL bProgress);
    // Asks the player slot for the character of a slot ('P' 'U').
    BOOL SendCharacterUpdateRequest(SHORT nSlot, int nPlayerSlot);
    // The slot's character to one player, or to all with "" ('P' 'u'); not
    // present when the slot is empty or its character cannot be read.
    BOOL SendCharacterUpdate(const CString& sPlayerName, SHORT nSlot, BOOL bPresent);
    // The 'P' 'u' body of a slot (after the three header bytes); FALSE, with
    // a body that says not present, when there is no character to send.
    BOOL BuildCharacterUpdate(SHORT nSlot, BOOL bPresent, std::vector<BYTE>& aBody);
    // Fetches the timed effects of a creature another player controls and
    // appends them here ('P' 'F', then 'P' 'f' within five seconds); FALSE
    // for a creature controlled here or an answer that did not come.
    BOOL RequestCharacterEffects(LONG nObjectId);
    BOOL SendCharacterEffects(const CString& sPlayerName, LONG nObjectId);
    // Asks the controller of a container or party member to make an item
    // swap there ('I' 'R': kind 'G', 'g' or 'P') and waits for the outcome
    // ('I' 'r'): 1 when it was made, the item now on the cursor through
    // ppItem (the caller owns what it sent and what it got) and the swap's
    // value; 0 (value -1) otherwise.
    BYTE RequestItemSwap(BYTE nKind, LONG nObjectId, SHORT nSlot, CItem** ppItem, LONG* pValue, WORD wCount);
    BOOL SendItemSwapReply(SHORT nPlayerSlot, BYTE nResult, const CItem* pItem, LONG nValue);
    // The result of an 'I' 'r'; 0 for a body that does not hold.
    static BYTE ReadItemSwapReply(const BYTE* pPacket, DWORD nSize, CItem** ppItem, LONG* pValue);
    // The creature whose effects are awaited; -1 while none is.
    LONG m_nEffectsAskedFor = -1;
    // Asks for a slot's character ('P' 'D'): the host's with bFromHost,
    // waiting for its answer, else the player slot's without waiting.
    BOOL DemandCharacterSlot(int nCharacterSlot, BOOL bFromHost, int nPlayerSlot);
    // A slot's character to one player ('P' 'd'), or the word that the slot
    // is empty; and every slot controlled here (all on the host) to every
    // other player.
    BOOL SendCharacterSlot(const CString& sPlayerName, SHORT nSlot, BOOL bPresent);
    BOOL SendCharacterSlots(BOOL bAll, int nCharacterSlot, BOOL bProgress);
    // Per character slot, the player a demand went to (0 none): only its
    // answer, or the host's, fills the slot.
    DWORD m_anSlotDemandedFrom[6] = {};

    // ---- Resource transfers ('R') and the settings demand ('M' 'D') ----
    // A demand on a resource: by type and name (upper case), and on the
    // host the id of the demanding player.
    struct SResourceDemand {
        LONG nType;
        CString sName;
        DWORD nPlayerId;
    };
    // Types the transfers carry.
    static constexpr LONG RESOURCE_AREA = 1010;
    static constexpr LONG RESOURCE_GAME = 1013;
    static constexpr LONG RESOURCE_STORE = 1014;
    static constexpr LONG RESOURCE_WORLDMAP = 1015;
    // The longest resource name; a longer one, an empty one or one with a
    // character no resource name has is refused whole.
    static constexpr DWORD RESOURCE_NAME_MAX = 8;
    // Demands a client may have outstanding, and stores or world maps the
    // host remembers a client demanded.
    static constexpr size_t RESOURCE_DEMANDS_MAX = 32;
    // Whether the bytes are a resource name: 1 to 8 letters, digits and
    // the marks "_-#!@$&" (nothing that a path could use).
    static BOOL IsResourceName(const BYTE* pName, DWORD nLength);
    // Client: asks the host for a resource ('R' 'D') and, with bWait, waits
    // for its reply and writes it into the temp folder (bToTemp) or the
    // game's multiplayer save folder. FALSE with no session, on the host,
    // without a host, for a bad name, or when the wait ended without reply.
    BOOL DemandResourceFromServer(const CString& sName, LONG nType, BOOL bSend, BOOL bWait, BOOL bToTemp);
    // Client: writes the host's reply; only for a demand of that type and
    // name still outstanding.
    BOOL OnResourceReply(const BYTE* pPacket, DWORD nSize, BOOL bToTemp);
    // Any machine: asks every player to load an area ('R' 'S').
    BOOL SendLoadResource(const CString& sName, LONG nType, LONG nValue);
    // Client: returns a store or world map to the host ('R' 'C').
    BOOL SendResourceToServer(const CString& sName, LONG nType);
    // Client: asks the host for the settings ('M' 'D'), with bWait waiting
    // for them.
    BOOL DemandSettingsFromServer(BOOL bWait);
    // Host: answers a demand with the resource's bytes (none when this game
    // has no such resource); a store or world map is remembered as the
    // client's to send back.
    BOOL OnDemandResource(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // The dispatcher's road for a reply outside a wait: to the temp folder.
    BOOL OnResourceReply(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Loads the named area (type 1010 only; others do nothing).
    BOOL OnLoadResource(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host: writes a returned store or world map into the temp folder.
    BOOL OnResourceFromClient(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Client: demands sent and not yet answered.
    int GetOutstandingResourceDemands() const { return static_cast<int>(m_lResourceDemands.size()); }
    // Forgets every demand on both sides (a session ends or begins).
    void ClearResourceDemands();
    // Host: a client holds one more demand on the host's working copy of
    // the store (a demand the host's store slots took).
    void HoldStore(DWORD nPlayerId, const CString& sStore);
    // Host: the client gives one of its demands on the store back; FALSE,
    // and nothing released, when it holds none.
    BOOL ReleaseStoreHold(DWORD nPlayerId, const CString& sStore);
    // Host: every demand the player still holds is given back, as when it
    // leaves in the middle of a purchase.
    void ReleaseStoreHolds(DWORD nPlayerId);

    // ---- Dialog ----
    // The host asks a lock holder outside any conversation after this many
    // ticks whether it still talks.
    static constexpr LONG DIALOG_CHECK_TICKS = 30;
    // May a conversation start here (nKind 1: the party's talk order, 0: a
    // script)? 0 refused, 1 granted, 2 asked and waiting (call again next
    // tick), 3 refused for another conversation or the Dialog permission.
    // Without a session 0.
    BYTE RequestDialogStart(BYTE nKind);
    // Forgets a request still waiting for its answer (a late answer then
    // finds none waiting).
    void ResetDialogStartRequest();
    // Host, each world tick: counts the ticks the lock is held outside the
    // dialog modes and asks its holder at the 30th.
    void UpdateDialogLock();
    // Host: asks the holder of the lock whether it still talks; a holder
    // that left, and the host itself, give it back at once.
    BOOL CheckDialogOwner();
    // Gives the dialog lock back to the host.
    BOOL ReleaseDialog();
    // A client of a session over a network tells the host it took a step
    // of the shared screens ('Y''y', no body); TRUE when it was sent.
    BOOL SendEmptyMessageToServer();
    // Host: a client's request ('D''R'), answered to it ('D''r'). The
    // answer of an unbusy host is 1, taking the lock for the client; 0 when
    // busy, paused, in a conversation or locked; 3 for a talk order from a
    // player without the Dialog permission, and for a script's request from
    // such a player when no script of its objects begins a conversation.
    BOOL OnDialogStartRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // The answer itself, taking the lock when it grants it.
    BYTE AnswerDialogStartRequest(SHORT nPlayerSlot, BYTE nKind);
    // Client: the host's answer, kept until collected; returns it.
    BOOL OnDialogStartReply(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Client: the host's check ('D''K'); outside a conversation the lock
    // goes back.
    BOOL OnDialogCheck(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host: a holder gives the lock back ('D''C').
    BOOL OnDialogRelease(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Whether a dialog message (a start, a state, a dialog loaded, a reply
    // chosen, an end) from a player without the Dialog permission belongs to
    // a conversation that a script of that player's began. The host takes a
    // start from the holder of the lock it granted; a guest, which knows no
    // holder, takes it while it shows no conversation, when a script of an
    // object of the player's begins conversations. The rest of a
    // conversation shown is taken from the player whose start began it, and
    // from the controller of the member it shows, who leads it.
    BOOL TalksInScriptConversation(DWORD nSender, CMessage* pMessage);

    // ---- Matchmaking answers ----
    // The game's name and version and the player's location.
    void GetBasicQueryReply(CString& sText);
    // The session: its name, chapter, party size, players and whether it
    // takes new players.
    void GetInfoQueryReply(CString& sText);
    // Password, frame rate, reputation, difficulty, imports and the default
    // permissions.
    void GetRulesQueryReply(CString& sText);
    // One record per party character: name, controlling player, race, class
    // and levels; "\player_0\No Game Loaded" without a character.
    void GetPlayersQueryReply(CString& sText);
    // Backslashes become slashes.
    static void SanitizeQueryText(CString& sText);

    // ---- Area notes ----
    // Client: a note change to the host ('A''n'); FALSE when nothing was
    // sent (no session, hosting, or no host known).
    BOOL SendAreaNoteToServer(const CAreaNoteBody& cBody);
    // Host: a note change to everyone ('A''a'); FALSE when not hosting.
    BOOL SendAreaNoteToAll(const CAreaNoteBody& cBody);
    // Client, from the host: applies the change. Host, from a client: applies
    // it and sends it to everyone. A body that does not read, or names an
    // area that is not loaded here, is dropped with a log line.
    BOOL OnAreaNote(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaNoteRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);

    // ---- Handlers of the other families: each reads its body through the
    // bounded reader and checks its sender before it applies the change ----
    BOOL OnItemSwapRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnChapter(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnChapterRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnDemandSettings(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnMovie(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnMovieRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnObjectAdd(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnObjectDelete(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnObjectControlRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnObjectDeleteRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnGiveObjectControl(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnDemandCharacterSlot(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnCharacterEffectsRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnCharacterUpdateRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnCharacterSlot(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnCharacterEffects(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnCharacterUpdate(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnPauseState(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnPauseRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnWeather(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaMove(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // A party move a script asks for: the host's world screen performs it
    // 90 ticks of game time later; a client sends it to the host ('X' 'P').
    // FALSE outside a session and when nothing was recorded or sent.
    BOOL SendPendingAreaMove(LONG x, LONG y, SHORT nFacing, const CString& sArea, const CString& sPicture);
    BOOL OnPendingAreaMove(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaMoveRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaMoveReply(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnEmptyMessage(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnCharacterName(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnCharacterNameRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnJournalEntry(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnJournalNoteChange(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnJournalEntryRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnJournalNote(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnJournalNoteChangeRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnJournalNoteRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // ---- Pause ('Q') ----
    // Client: asks the host to pause (bWanted 1) or resume ('Q' 'R').
    BOOL RequestPause(BYTE nKind, BYTE bWanted);
    // Host: tells every player the new state and who changed it ('Q' 'A').
    BOOL SendPauseState(BYTE nKind, BYTE bPaused, DWORD nPlayerId);
    // ---- end of pause ----
    // ---- The area release vote ('k') ----
    // The host names an area ('k' 's'), each client answers whether it can
    // let it go ('k' 'r', 'y' or 'n'), the host announces release or keep
    // ('k' 'd'). A body names the area by a length byte (1..8) and the name;
    // a longer or empty name, a lying length or a wrong answer byte is
    // refused with a log line.
    static constexpr BYTE AREA_RELEASE_NAME_MAX = 8;
    static constexpr DWORD AREA_RELEASE_TIMEOUT_MS = 5000;
    // Host: starts a vote on the area (records who answers, unless bAgain
    // asks the same players once more) and sends 'k' 's'.
    BOOL SendAreaReleaseQuery(const CString& sArea, BOOL bAgain);
    BOOL SendAreaReleaseAnswer(const CString& sArea, BOOL bAgree);
    // Host: ends the vote and tells everyone.
    BOOL SendAreaReleaseDecision(const CString& sArea, BOOL bRelease);
    BOOL ResetAreaReleaseVote();
    // Host: every recorded player answered (and a party member lives), or
    // the players changed.
    BOOL IsAreaReleaseVoteDone();
    BOOL AreAllAreaReleaseAnswersYes();
    void SetAreaReleaseName(const CString& sArea) { m_sAreaReleaseName = sArea; }
    CString GetAreaReleaseName() const { return m_sAreaReleaseName; }
    BOOL OnAreaReleaseDecision(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaReleaseAnswer(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaReleaseQuery(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // A client's answer: it lets a loaded area go unless its own view is
    // there; agreeing forgets that an earlier vote kept it.
    BOOL AgreeToAreaRelease(const CString& sArea);
    // The area name of a 'k' body at offset 3, checked; FALSE with a log
    // line when the body cannot hold one. nEnd is the offset after the name.
    static BOOL ReadAreaReleaseName(const BYTE* pPacket, DWORD nSize, CString& sArea, DWORD& nEnd);
    // ---- end of the area release vote ----
    // ---- The world map in a session (KestraMessageWorldMap.cpp) ----
    // A client asks the host to open the map for an exit side; asks it to
    // close the map.
    BOOL RequestWorldMap(LONG nExitSide);
    BOOL RequestWorldMapClose();
    // The host tells every player the map opened for a player (its id) and
    // side, or closed (0, 0, 0).
    BOOL SendWorldMapScreenState(BYTE bOpen, DWORD nPlayerId, LONG nExitSide);
    // A client's chosen journey ('m' 'Q' to the host) and the host's
    // journey ('m' 'a' to all).
    BOOL RequestWorldMapTravel(const CWorldMapJourney& cJourney);
    BOOL SendWorldMapTravel(const CWorldMapJourney& cJourney);
    BOOL SendRevealWorldMapArea(const CResRef& cArea);
    // The journey body of 'm' 'Q' and 'm' 'a' (after the three header
    // bytes), and its reading: a name longer than 8 characters or not a
    // plain name, an entrance longer than 32, a side that is no side, a time
    // beyond the cap, or a length that is not the body's refuses the body.
    static void BuildWorldMapTravel(const CWorldMapJourney& cJourney, std::vector<BYTE>& aBody);
    static BOOL ReadWorldMapTravel(const BYTE* pPacket, DWORD nSize, CWorldMapJourney& cJourney);
    // The longest journey a message may carry: thirty days of game time.
    static constexpr DWORD WORLDMAP_MAX_TRAVEL_TIME = 30 * CTimerWorld::TICKS_PER_DAY;
    BOOL OnWorldMapTravelRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnRevealWorldMapArea(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnWorldMapTravel(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnWorldMapCloseRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnWorldMapRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnWorldMapScreenState(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnPartyReform(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnPartyReformDone(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnPartyReformRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // The world panel: a client asks the host for it ('q''r', no body);
    // the host opens it for every player ('q''s', body 1). FALSE on the
    // wrong side, outside a session, or when nothing was sent.
    BOOL RequestWorldPanel();
    BOOL SendWorldPanel();
    BOOL OnWorldPanelRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnWorldPanel(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host: the weather word that started or stopped ('W''w', 2 bytes).
    BOOL SendWeather(WORD nBits);
    BOOL OnRest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // The party rest: a client's request to the host (dropped, FALSE,
    // within REST_REQUEST_INTERVAL ms of the last one sent) and the host's
    // rest that every client replays.
    BOOL RequestRest(LONG nValue, BYTE nOption, BYTE nOrigin);
    BOOL SendRest(BYTE nFlag, LONG nValue, BYTE nOption, BYTE nOrigin);
    // Whether a rest request may go at nNow (ms); records it when it may.
    BOOL TakeRestRequestTurn(DWORD nNow);
    static constexpr DWORD REST_REQUEST_INTERVAL = 2500;
    BOOL m_bRestRequestTimed = FALSE;
    DWORD m_nLastRestRequest = 0;
    BOOL OnRestRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host: whether a rest request of the slot's player arriving at nNow
    // (ms) keeps to the senders' limit of one in REST_REQUEST_INTERVAL; a
    // request may come early by up to the transport's resend interval, by
    // which a lost one comes late. Records it when it does.
    BOOL TakeRestRequestFrom(SHORT nPlayerSlot, DWORD nPlayerId, DWORD nNow);
    // Per player slot: who held it and from when its next request is due.
    struct SRestSchedule {
        DWORD nPlayerId = 0;
        DWORD nDue = 0;
    };
    SRestSchedule m_aRestSchedule[6];
    // The chapter: a client asks the host ('J''r'), the host announces it
    // to every player ('J''a'); bodies are the chapter byte, the name's
    // length (at most 8) and the name. FALSE when nothing was sent.
    BOOL RequestChapter(BYTE nChapter, const CResRef& cText);
    BOOL SendChapter(BYTE nChapter, const CResRef& cText);
    // Host: the chapter text is done, every other player's closes ('C' 98).
    BOOL SendChapterDone();
    // Reads a chapter body; FALSE for a size that does not match its name's
    // length or a name over 8 characters.
    static BOOL ReadChapterBody(const BYTE* pPacket, DWORD nSize, BYTE& nChapter, CResRef& cText);
    // A movie: a client asks the host ('N''R'), the host plays it for all
    // ('N''A'); the body is the name's length (at most 8) and the name.
    BOOL RequestMovie(const CResRef& cName);
    BOOL SendMovie(const CResRef& cName);
    // FALSE for a size that does not match the length or a name over 8.
    static BOOL ReadMovieBody(const BYTE* pPacket, DWORD nSize, CResRef& cName);
    // A script's synchronisation point: a client asks the host ('s''R',
    // empty body); the host runs the '5' synchronisation and tells each
    // client that asked that the point is passed ('s''P', empty body).
    // Client only: sends 's''R'; FALSE without a host to send it to.
    BOOL RequestScriptSync();
    // Host: the asking player's request opens (or renews) the '5' cycle.
    BOOL OnScriptSyncRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    // Host only: 's''P' to every player that asked and is still present;
    // once any was asked, the cycle closes. FALSE when nobody asked.
    BOOL SendScriptSyncPassed();
    // Client: the host's 's''P' releases the waiting point.
    BOOL OnScriptSyncPassed(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaTransition(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaTransitionRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);
    BOOL OnAreaTransitionReply(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize);

    // ---- Members ----
    // Echo guards: set while a change received from another machine is
    // replayed or an object is built or removed for a peer, so that the
    // change is not sent back.
    BYTE m_bBuildingObject;
    BYTE m_bRemovingObject;
    BYTE m_bReplayingRest;
    BYTE m_bReplayingJournal;
    BYTE m_bReplayingAreaNote;
    BYTE m_bReplayingCharacterName;
    BYTE m_bReplayingReputation;
    BYTE m_bReplayingHighlight;
    // Set while HandleBlockingMessages serves a request.
    BYTE m_bInBlockingHandler;
    // What each peer let go of lately: the items its swaps may put here.
    CItemLedger m_cItemLedger;
    // Set by the network's notices; the message handler's session step acts
    // on them.
    std::atomic<BYTE> m_bSessionLost;
    std::atomic<BYTE> m_bSessionClosed;
    // Whether this machine hosted the session when it closed.
    std::atomic<BYTE> m_bClosedWhileHosting;
    CChatBuffer m_cChatBuffer;

    // Synchronisation signals: entries from the head up to, not including,
    // the tail are pending; positions wrap at 24.
    BYTE m_aSignalPlayer[SIGNAL_SLOTS];
    BYTE m_aSignalKind[SIGNAL_SLOTS];
    BYTE m_aSignalValue[SIGNAL_SLOTS];
    int m_nSignalSlots;
    int m_nSignalHead;
    int m_nSignalTail;

    // Area release vote: whether it runs, the area, the tick count after
    // which the host asks again, per player slot the answer ('p' waiting,
    // 'y' agreed, 'n' refused, 'e' empty or the host itself) and the player
    // id the slot held when the vote began.
    BYTE m_bAreaReleaseVoteActive;
    CString m_sAreaReleaseName;
    DWORD m_nAreaReleaseDeadline;
    BYTE m_anAreaReleaseAnswer[6];
    DWORD m_aidAreaReleasePlayer[6];

    // Dialog, area move and area transition requests.
    BYTE m_bDialogRequestPending;
    BYTE m_bDialogReplyReceived;
    BYTE m_nDialogReply;
    LONG m_nDialogReplyCountdown;
    // The host a waiting dialog request went to.
    CString m_sDialogRequestHost;
    // The player whose start message began the conversation shown here; 0
    // for one that this machine began.
    DWORD m_nDialogStarter = 0;
    BYTE m_bAreaMoveRequestPending;
    BYTE m_bAreaMoveReplyReceived;
    BYTE m_nAreaMoveReply;
    BYTE m_bTransitionRequestPending;
    BYTE m_bTransitionReplyReceived;
    BYTE m_nTransitionReply;
    // The host a waiting transition request went to.
    CString m_sTransitionRequestHost;

    // Script synchronisation points. A client: its 's''R' is out, the host's
    // 's''P' has come. The host: a '5' cycle runs, every player answered
    // it, the player slots that asked (one bit each: two clients may ask
    // within one cycle, and each waits for its own 's''P'), and the tick
    // count at which the cycle last asked the players.
    BYTE m_bScriptSyncRequested;
    BYTE m_bScriptSyncPassed;
    BYTE m_bScriptSyncActive;
    BYTE m_bScriptSyncComplete;
    BYTE m_nScriptSyncRequesters;
    DWORD m_nScriptSyncAskedAt;

    // The last version check: whether it failed, how, and the two values.
    BYTE m_bVersionMismatch;
    BYTE m_nVersionMismatchKind;
    CString m_sMismatchLocalValue;
    CString m_sMismatchRemoteValue;

    // Seconds a synchronisation or an answer is waited for before the
    // silent players are dropped.
    LONG m_nClientTimeout;
    // Milliseconds the host gives a kicked player's notice to leave before
    // the player is dropped (500).
    DWORD m_nKickGraceMs;

    // Host: the objects it offered players with 'O' 's', the latest offer
    // of each; an offer ends when it is taken up or the object is offered
    // again. Past CONTROL_OFFERS the oldest gives way.
    struct SControlOffer {
        LONG nObjectId;
        DWORD nPlayerId;
    };
    static constexpr int CONTROL_OFFERS = 12;
    SControlOffer m_aControlOffers[CONTROL_OFFERS];
    int m_nNextControlOffer;

private:
    // The packet's size must be exactly nSize (bAtLeast: at least); a
    // refused packet gets one log line naming the pair.
    static BOOL CheckSize(const BYTE* pPacket, DWORD nSize, DWORD nExpected, BOOL bAtLeast);
    // Whether the slot's player holds Leader.
    static BOOL HasLeader(SHORT nPlayerSlot);
    // The slots that must signal (kind 'S': every one but the host's; any
    // other kind: only the host's) marked FALSE, the others TRUE, then the
    // pending signals of (kind, value) marked TRUE.
    void MarkSignals(BYTE nKind, BYTE nValue, BOOL* pbMarked);
    // The first present slot whose signal of (kind, value) has not come, as
    // MarkSignals marks them; -1 when none.
    int FirstMissing(BYTE nKind, BYTE nValue);
    // Takes one waiting 'S' 'S' of the slot's player into the table.
    BOOL TakeWaitingSignal(int nSlot);
    // Drops a player that stayed silent past the client timeout.
    void DropSilentPeer(const CString& sPlayerName);
    // Waits for the player slot's 'P' 'u' and takes it; FALSE when the
    // player left or the session closed first.
    BOOL AwaitCharacterUpdate(int nPlayerSlot);

    // The 'R' 'R' and 'R' 'C' body: the name, the type and the data, whose
    // size must be what is left of the packet.
    static BOOL ReadResourceBody(const BYTE* pPacket, DWORD nSize, CString& sName, LONG& nType, const BYTE*& pData,
                                 DWORD& nDataSize);
    // Builds an 'R' 'R' / 'R' 'C' body.
    static std::vector<BYTE> BuildResourceBody(const CString& sName, LONG nType, const BYTE* pData, DWORD nDataSize);
    // Writes the data as the resource's file in the folder; FALSE when the
    // key table lacks the resource or the write failed.
    static BOOL WriteResourceFile(const CString& sFolder, const CString& sName, LONG nType, const BYTE* pData,
                                  DWORD nDataSize);

    // Players who left, for the host's next dispatcher pass (under the lock:
    // the network thread adds to it).
    CCriticalSection m_csPlayersLeft;

public:
    // Client: outstanding demands, oldest first.
    std::vector<SResourceDemand> m_lResourceDemands;
    // Host: stores and world maps that clients demanded, which only they
    // may send back.
    std::vector<SResourceDemand> m_lClientResourceDemands;
    // Host: the demands each client holds on the host's working copies of
    // stores; at most one entry per player and store the host's slots hold.
    struct SStoreHold {
        DWORD nPlayerId;
        CString sStore;
        DWORD nCount;
    };
    std::vector<SStoreHold> m_lStoreHolds;
    DWORD m_pnPlayersLeft[6];
    BYTE m_bPlayersLeftPending;
    // Host: one of the players that left since the last pass was ready.
    BYTE m_bLeaverWasInGame;
    // Host: the purse the log last told was sent as a player left; -1 none.
    int64_t m_nLeaverGoldLogged;
};
