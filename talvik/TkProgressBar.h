// The engine's record of loading progress. Long operations raise its target
// and progress; the render step hands the values to the game's progress
// display; in a session the values travel to the other players and theirs are
// kept per player. Members are read and written from several threads, one
// value at a time, so each is atomic.
#pragma once

#include <atomic>

#include "WinTypes.h"

#define CPROGRESSBAR_MAX_PLAYERS 6

class CProgressBar {
public:
    CProgressBar();

    void Reset();
    // Adds work and keeps the shown fraction; on a record without work it
    // starts the record with that much work, none of it done.
    void AddActionTarget(DWORD nAmount);

    // Player numbers outside 0..5 come from the network: the setters refuse
    // them (FALSE) and the getters answer 0.
    LONG GetPlayerProgress(SHORT nPlayerNum) const;
    BOOL SetPlayerProgress(SHORT nPlayerNum, LONG nValue);
    LONG GetPlayerTarget(SHORT nPlayerNum) const;
    BOOL SetPlayerTarget(SHORT nPlayerNum, LONG nValue);
    BYTE GetPlayerStatusFlag(SHORT nPlayerNum) const;
    BOOL SetPlayerStatusFlag(SHORT nPlayerNum, BYTE bValue);
    LONG GetPlayerStatusValue(SHORT nPlayerNum) const;
    BOOL SetPlayerStatusValue(SHORT nPlayerNum, LONG nValue);

    static BOOL IsValidPlayer(SHORT nPlayerNum) { return nPlayerNum >= 0 && nPlayerNum < CPROGRESSBAR_MAX_PLAYERS; }

    std::atomic<LONG> m_nStatusCode;
    std::atomic<LONG> m_nDisplayValue1;
    std::atomic<LONG> m_nDisplayValue2;
    std::atomic<DWORD> m_nActionProgress;
    std::atomic<DWORD> m_nActionTarget;
    std::atomic<BYTE> m_bDisplayMode;
    std::atomic<BYTE> m_bStatusFlag;
    std::atomic<LONG> m_nStatusValue;
    std::atomic<BYTE> m_bWaiting;
    std::atomic<BYTE> m_bRemoteFlag;
    std::atomic<BYTE> m_bShown;
    std::atomic<BYTE> m_abPlayerStatusFlag[CPROGRESSBAR_MAX_PLAYERS];
    std::atomic<LONG> m_anPlayerProgress[CPROGRESSBAR_MAX_PLAYERS];
    std::atomic<LONG> m_anPlayerTarget[CPROGRESSBAR_MAX_PLAYERS];
    std::atomic<LONG> m_anPlayerStatusValue[CPROGRESSBAR_MAX_PLAYERS];
};
