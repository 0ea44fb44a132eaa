#include "net/TkPeerLog.h"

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
    const char* pFormat = nullptr;  // null: the shared entry past MAX_CAUSES
    DWORD nKind = 0;
    std::string sLast;
    ULONGLONG nWritten = 0;  // when the line or its last count was written
    DWORD nCounted = 0;      // lines since then
};

struct SPeer {
    DWORD nPlayerId = 0;
    std::vector<SCause> aCauses;
    ULONGLONG nMinuteStart = 0;
    DWORD nRefusals = 0;
};

struct SState {
    std::mutex mx;
    SPeer aPeers[PEER_ENTRIES];
    ULONGLONG (*pfnClock)() = nullptr;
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

void WriteCount(int nEntry, SCause& c, ULONGLONG nNow) {
    if (nEntry < CNETWORK_MAX_PLAYERS) {
        PlatformLog("Player slot %d: %u more lines like this in the last minute: %s", nEntry, c.nCounted,
                    c.sLast.c_str());
    } else {
        PlatformLog("Players not in the game: %u more lines like this in the last minute: %s", c.nCounted,
                    c.sLast.c_str());
    }
    c.nCounted = 0;
    c.nWritten = nNow;
}

void LogAs(int nSlot, DWORD nPlayerId, const char* fmt, DWORD nKind, va_list args) {
    SState& s = State();
    std::string sLine = Format(fmt, args);
    std::lock_guard<std::mutex> lock(s.mx);
    const ULONGLONG nNow = NowMs(s);
    SPeer& p = PeerOf(s, nSlot, nPlayerId);
    SCause* pCause = nullptr;
    for (SCause& c : p.aCauses) {
        if (c.pFormat == fmt && c.nKind == nKind) pCause = &c;
    }
    if (pCause == nullptr && static_cast<int>(p.aCauses.size()) >= CPeerLog::MAX_CAUSES) {
        for (SCause& c : p.aCauses) {
            if (c.pFormat == nullptr) pCause = &c;
        }
        if (pCause == nullptr) {
            p.aCauses.back().pFormat = nullptr;
            pCause = &p.aCauses.back();
        }
    }
    if (pCause == nullptr) {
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
    if (nNow - pCause->nWritten >= CPeerLog::COUNT_INTERVAL_MS) WriteCount(EntryOf(nSlot), *pCause, nNow);
}

thread_local int t_nServedSlot = -2;
thread_local DWORD t_nServedId = 0;

}  // namespace

void CPeerLog::LogOfKind(int nSlot, DWORD nPlayerId, DWORD nKind, const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    LogAs(nSlot, nPlayerId, fmt, nKind, args);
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
        for (SCause& c : s.aPeers[i].aCauses) {
            if (c.nCounted != 0 && nNow - c.nWritten >= COUNT_INTERVAL_MS) WriteCount(i, c, nNow);
        }
    }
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

void LogServed(DWORD nKind, const char* fmt, va_list args) {
    if (t_nServedSlot == -2) {
        std::string sLine = Format(fmt, args);
        PlatformLog("%s", sLine.c_str());
    } else {
        LogAs(t_nServedSlot, t_nServedId, fmt, nKind, args);
    }
}

}  // namespace

void PeerLog(const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    LogServed(0, fmt, args);
    va_end(args);
}

void PeerLogOfKind(DWORD nKind, const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    LogServed(nKind, fmt, args);
    va_end(args);
}
