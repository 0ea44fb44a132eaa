// The log of what the other players cause: a refusal of a peer's message, a
// line its data makes the game write. A cause (the line's format) is written
// whole the first time a peer causes it, then only as a count, at most once a
// minute, so that no peer can fill the log or crowd out the host's own lines.
// Over all its causes a peer writes at most LINES_PER_MINUTE lines within a
// minute, whole lines and counts together: past them each of its lines is
// only counted, and the count is written once the minute is over. A peer
// refused past a limit within a minute is to be dropped from the session;
// CountRefusal says when.
//
// Peers are named by their player slot (0..5) and the player id in it: a new
// player in a slot starts afresh, so a player that leaves leaves nothing
// behind for the next. Senders without a slot share one account
// (SLOT_NONE, player id 0); the game puts players that are not yet in the
// game there too, so that a flood of joins, each a new player, writes no
// line each. Callable from any thread.
#pragma once

#include "WinTypes.h"

class CPeerLog {
public:
    // Refusals within a minute past which a peer is dropped.
    static constexpr DWORD REFUSALS_PER_MINUTE = 100;
    // Distinct causes remembered for one peer; lines of any other cause are
    // counted together, under a line that says so.
    static constexpr int MAX_CAUSES = 64;
    // Lines a peer writes within a minute, whole lines and counts together.
    static constexpr DWORD LINES_PER_MINUTE = 20;
    static constexpr ULONGLONG COUNT_INTERVAL_MS = 60000;
    // The slot of the account that senders without a slot of their own share.
    static constexpr int SLOT_NONE = -1;

    // Logs the line the format makes as the peer in nSlot's (player id
    // nPlayerId) doing: whole the first time for this format, kind and
    // peer, else counted. The kind tells apart the causes one format tells
    // of (a refusal of each message subtype).
    static void LogOfKind(int nSlot, DWORD nPlayerId, DWORD nKind, const char* fmt, ...)
        __attribute__((format(printf, 4, 5)));
    // Counts one refused message of the peer; TRUE for the refusal that
    // takes it past REFUSALS_PER_MINUTE within a minute.
    static BOOL CountRefusal(int nSlot, DWORD nPlayerId);
    // Writes the counts whose minute has passed.
    static void Flush();
    // The peer the calling thread serves (CScope); FALSE outside any scope.
    static BOOL GetServed(int& nSlot, DWORD& nPlayerId);
    // The clock (milliseconds) for tests; null restores the system's.
    static void SetClock(ULONGLONG (*pfnClock)());

    // The peer a thread is serving: lines written through PeerLog meanwhile
    // count as that peer's. Scopes nest; the innermost holds.
    class CScope {
    public:
        CScope(int nSlot, DWORD nPlayerId);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        int m_nKeptSlot;
        DWORD m_nKeptId;
    };
};

// A line that a received message may cause: counted as the served peer's
// (CPeerLog::CScope) when there is one, else written as PlatformLog does.
void PeerLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same for a line that tells of one of many things (a creature, a
// container): each kind is a cause of its own, so that what a peer does to
// one thing does not hide what it does to another.
void PeerLogOfKind(DWORD nKind, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// A line that tells of each granted request of the served peer (a rest it
// asked for) rather than of a cause: written every time, yet within the
// peer's LINES_PER_MINUTE; without a served peer written as PlatformLog does.
void PeerLogEach(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
