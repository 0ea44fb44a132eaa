#include "net/TkPeerLog.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "WinDebug.h"
#include "net/TkNetwork.h"

namespace {

// Slot CNETWORK_MAX_PLAYERS stands for a sender without a slot.
constexpr int PEER_ENTRIES = CNETWORK_MAX_PLAYERS + 1;

struct SCause {
    const char* pFormat = nullptr;  // null: the causes past MAX_CAUSES
    DWORD nKind = 0;
    std::string sLast;
    ULONGLONG nWritten = 0;  // when the line or its last count was written
    DWORD nCounted = 0;      // lines since then
    ULONGLONG nLastOrder = 0;  // the place of sLast among all counted lines
};

struct SPeer {
    DWORD nPlayerId = 0;
    std::vector<SCause> aCauses;
    // The lines of causes past MAX_CAUSES, counted together: a cause of its
    // own, so that no count is ever written under another cause's text.
    SCause cOthers;
    BOOL bOthersTold = FALSE;
    ULONGLONG nMinuteStart = 0;
    DWORD nRefusals = 0;
    // The minute of written lines, open from the first line written in it.
    BOOL bLinesMinute = FALSE;
    ULONGLONG nLinesStart = 0;
    DWORD nLines = 0;
    // Lines left out once the minute's lines were written.
    DWORD nLeftOut = 0;
};

struct SState {
    std::mutex mx;
    SPeer aPeers[PEER_ENTRIES];
    ULONGLONG (*pfnClock)() = nullptr;
    ULONGLONG nCountedLines = 0;
};

// Never destroyed: threads may log while statics go at exit.
SState& State() {
    static SState* s_pState = new SState;
    return *s_pState;
}

ULONGLONG NowMs(SState& s) {
    if (s.pfnClock != nullptr) return s.pfnClock();
    return static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

int EntryOf(int nSlot) { return nSlot >= 0 && nSlot < CNETWORK_MAX_PLAYERS ? nSlot : CNETWORK_MAX_PLAYERS; }

// The peer's entry, emptied when another player now holds the slot.
SPeer& PeerOf(SState& s, int nSlot, DWORD nPlayerId) {
    SPeer& p = s.aPeers[EntryOf(nSlot)];
    if (p.nPlayerId != nPlayerId) {
        p = SPeer();
        p.nPlayerId = nPlayerId;
    }
    return p;
}

std::string Format(const char* fmt, va_list args) {
    char sz[512];
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(sz, sizeof(sz), fmt, args);
    std::string s;
    if (n > 0 && static_cast<size_t>(n) < sizeof(sz)) {
        s.assign(sz, static_cast<size_t>(n));
    } else if (n > 0) {
        s.resize(static_cast<size_t>(n) + 1);
        vsnprintf(&s[0], s.size(), fmt, again);
        s.resize(static_cast<size_t>(n));
    }
    va_end(again);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// Ends the peer's minute of lines once it is over, with the count of what
// it left out.
void CloseLinesMinute(int nEntry, SPeer& p, ULONGLONG nNow) {
    if (!p.bLinesMinute || nNow - p.nLinesStart < CPeerLog::COUNT_INTERVAL_MS) return;
    if (p.nLeftOut != 0) {
        if (nEntry < CNETWORK_MAX_PLAYERS) {
            PlatformLog("Player slot %d: %u more lines were left out, past %u lines in a minute", nEntry, p.nLeftOut,
                        CPeerLog::LINES_PER_MINUTE);
        } else {
            PlatformLog("Players not in the game: %u more lines were left out, past %u lines in a minute", p.nLeftOut,
                        CPeerLog::LINES_PER_MINUTE);
        }
    }
    p.bLinesMinute = FALSE;
    p.nLines = 0;
    p.nLeftOut = 0;
}

// TRUE when the peer may write one more line this minute; else the nLines
// lines the line stands for are counted as left out.
BOOL TakeLine(int nEntry, SPeer& p, ULONGLONG nNow, DWORD nLines) {
    CloseLinesMinute(nEntry, p, nNow);
    if (!p.bLinesMinute) {
        p.bLinesMinute = TRUE;
        p.nLinesStart = nNow;
    }
    if (p.nLines < CPeerLog::LINES_PER_MINUTE) {
        p.nLines++;
        return TRUE;
    }
    p.nLeftOut += nLines;
    return FALSE;
}

void WriteCount(int nEntry, SPeer& p, SCause& c, ULONGLONG nNow) {
    if (!TakeLine(nEntry, p, nNow, c.nCounted)) {
        // Its lines are among those left out.
    } else if (c.pFormat == nullptr && nEntry < CNETWORK_MAX_PLAYERS) {
        PlatformLog("Player slot %d: %u more lines of causes past the first %d in the last minute; the last of them: %s",
                    nEntry, c.nCounted, CPeerLog::MAX_CAUSES, c.sLast.c_str());
    } else if (c.pFormat == nullptr) {
        PlatformLog("Players not in the game: %u more lines of causes past the first %d in the last minute; the last "
                    "of them: %s",
                    c.nCounted, CPeerLog::MAX_CAUSES, c.sLast.c_str());
    } else if (nEntry < CNETWORK_MAX_PLAYERS) {
        PlatformLog("Player slot %d: %u more lines like this in the last minute: %s", nEntry, c.nCounted,
                    c.sLast.c_str());
    } else {
        PlatformLog("Players not in the game: %u more lines like this in the last minute: %s", c.nCounted,
                    c.sLast.c_str());
    }
    c.nCounted = 0;
    c.nWritten = nNow;
}

// Logs the line as the peer's doing: whole within the peer's lines of the
// minute, once for its cause, or every time (bEach) for a line that tells of
// one more granted request rather than of a cause.
void LogAs(int nSlot, DWORD nPlayerId, const char* fmt, DWORD nKind, BOOL bEach, va_list args) {
    SState& s = State();
    std::string sLine = Format(fmt, args);
    std::lock_guard<std::mutex> lock(s.mx);
    const ULONGLONG nNow = NowMs(s);
    const int nEntry = EntryOf(nSlot);
    SPeer& p = PeerOf(s, nSlot, nPlayerId);
    CloseLinesMinute(nEntry, p, nNow);
    // Past the minute's lines every line is left out, whatever its cause:
    // the line written once the minute is over counts it.
    if (p.bLinesMinute && p.nLines >= CPeerLog::LINES_PER_MINUTE) {
        p.nLeftOut++;
        return;
    }
    if (bEach) {
        TakeLine(nEntry, p, nNow, 1);
        PlatformLog("%s", sLine.c_str());
        return;
    }
    SCause* pCause = nullptr;
    for (SCause& c : p.aCauses) {
        if (c.pFormat == fmt && c.nKind == nKind) pCause = &c;
    }
    BOOL bDue = FALSE;
    if (pCause == nullptr && static_cast<int>(p.aCauses.size()) >= CPeerLog::MAX_CAUSES) {
        pCause = &p.cOthers;
        // The first of them is told at once, as a count: it has no line of
        // its own to stand under.
        bDue = !p.bOthersTold;
        p.bOthersTold = TRUE;
    }
    if (pCause == nullptr) {
        TakeLine(nEntry, p, nNow, 1);
        p.aCauses.emplace_back();
        pCause = &p.aCauses.back();
        pCause->pFormat = fmt;
        pCause->nKind = nKind;
        pCause->nWritten = nNow;
        PlatformLog("%s", sLine.c_str());
        return;
    }
    pCause->sLast = sLine;
    pCause->nCounted++;
    pCause->nLastOrder = ++s.nCountedLines;
    if (bDue || nNow - pCause->nWritten >= CPeerLog::COUNT_INTERVAL_MS) WriteCount(nEntry, p, *pCause, nNow);
}

thread_local int t_nServedSlot = -2;
thread_local DWORD t_nServedId = 0;

}  // namespace

void CPeerLog::LogOfKind(int nSlot, DWORD nPlayerId, DWORD nKind, const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    LogAs(nSlot, nPlayerId, fmt, nKind, FALSE, args);
    va_end(args);
}

BOOL CPeerLog::CountRefusal(int nSlot, DWORD nPlayerId) {
    SState& s = State();
    std::lock_guard<std::mutex> lock(s.mx);
    const ULONGLONG nNow = NowMs(s);
    SPeer& p = PeerOf(s, nSlot, nPlayerId);
    if (p.nRefusals == 0 || nNow - p.nMinuteStart >= COUNT_INTERVAL_MS) {
        p.nMinuteStart = nNow;
        p.nRefusals = 0;
    }
    return ++p.nRefusals == REFUSALS_PER_MINUTE + 1;
}

void CPeerLog::Flush() {
    SState& s = State();
    std::lock_guard<std::mutex> lock(s.mx);
    const ULONGLONG nNow = NowMs(s);
    for (int i = 0; i < PEER_ENTRIES; i++) {
        SPeer& p = s.aPeers[i];
        CloseLinesMinute(i, p, nNow);
        // The counts come in the order of the last lines they name, so that a
        // reader who takes a thing's last line from the log finds its latest.
        std::vector<SCause*> aDue;
        for (SCause& c : p.aCauses) {
            if (c.nCounted != 0 && nNow - c.nWritten >= COUNT_INTERVAL_MS) aDue.push_back(&c);
        }
        SCause& c = p.cOthers;
        if (c.nCounted != 0 && nNow - c.nWritten >= COUNT_INTERVAL_MS) aDue.push_back(&c);
        std::sort(aDue.begin(), aDue.end(),
                  [](const SCause* a, const SCause* b) { return a->nLastOrder < b->nLastOrder; });
        for (SCause* pDue : aDue) WriteCount(i, p, *pDue, nNow);
    }
}

BOOL CPeerLog::GetServed(int& nSlot, DWORD& nPlayerId) {
    if (t_nServedSlot == -2) return FALSE;
    nSlot = t_nServedSlot;
    nPlayerId = t_nServedId;
    return TRUE;
}

void CPeerLog::SetClock(ULONGLONG (*pfnClock)()) {
    SState& s = State();
    std::lock_guard<std::mutex> lock(s.mx);
    s.pfnClock = pfnClock;
}

CPeerLog::CScope::CScope(int nSlot, DWORD nPlayerId) : m_nKeptSlot(t_nServedSlot), m_nKeptId(t_nServedId) {
    t_nServedSlot = nSlot;
    t_nServedId = nPlayerId;
}

CPeerLog::CScope::~CScope() {
    t_nServedSlot = m_nKeptSlot;
    t_nServedId = m_nKeptId;
}

namespace {

void LogServed(DWORD nKind, BOOL bEach, const char* fmt, va_list args) {
    if (t_nServedSlot == -2) {
        std::string sLine = Format(fmt, args);
        PlatformLog("%s", sLine.c_str());
    } else {
        LogAs(t_nServedSlot, t_nServedId, fmt, nKind, bEach, args);
    }
}

}  // namespace

void PeerLog(const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    LogServed(0, FALSE, fmt, args);
    va_end(args);
}

void PeerLogOfKind(DWORD nKind, const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    LogServed(nKind, FALSE, fmt, args);
    va_end(args);
}

void PeerLogEach(const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    LogServed(0, TRUE, fmt, args);
    va_end(args);
}
