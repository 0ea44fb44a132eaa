// The 'S' synchronisation points, the 'B' 'S' loading progress and the 'T'
// game time.
#include <algorithm>

#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MessageAuthority.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenConnectionDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "objects/GameAIBase.h"
#include "script/AIAction.h"
#include "script/AITrigger.h"

namespace {

using KestraMessageBody::PutDword;

const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;

// The script action that moves the clock on to an hour of the day.
constexpr SHORT ACTION_ADVANCE_TO_HOUR = 66;
constexpr DWORD HOURS_PER_DAY = 24;

// The hour of the day a jump that IsHourJump takes lands on.
DWORD LandingHour(DWORD nNow, DWORD nTicks) {
    const ULONGLONG nAt = static_cast<ULONGLONG>(nNow) + nTicks + CKestraMessage::HOUR_JUMP_TOLERANCE;
    return static_cast<DWORD>(nAt / CTimerWorld::TICKS_PER_HOUR % HOURS_PER_DAY);
}

// The hour an action 66 moves the clock to, a number past the day's hours
// taken round the clock as the action takes it.
DWORD ActionHour(const CAIAction& cAction) {
    const LONG nHours = static_cast<LONG>(HOURS_PER_DAY);
    return static_cast<DWORD>((cAction.GetParam1() % nHours + nHours) % nHours);
}

// The trigger that holds when any of the next ones does: a condition with
// one cannot be told by its parts alone.
constexpr SHORT TRIGGER_ANY_OF = 0x4089;

// Whether the triggers of a condition that test the time of day hold
// together at some game time within the tolerance of nNow, as a peer's
// clock keeps near ours; a condition whose parts the time alone does not
// decide (one of several may do) holds.
BOOL TimeOfDayHolds(const CAICondition& cCondition, DWORD nNow) {
    const DWORD nTolerance = CKestraMessage::HOUR_JUMP_TOLERANCE;
    for (POSITION pos = cCondition.GetHeadPosition(); pos != nullptr;) {
        if (cCondition.GetNext(pos)->m_nId == TRIGGER_ANY_OF) return TRUE;
    }
    for (const DWORD nAt : {nNow, nNow - std::min(nNow, nTolerance), nNow + nTolerance}) {
        BOOL bAll = TRUE;
        for (POSITION pos = cCondition.GetHeadPosition(); pos != nullptr && bAll;) {
            const CAITrigger* pTrigger = cCondition.GetNext(pos);
            LONG nHolds = 0;
            if (CGameAIBase::TestTimeOfDay(*pTrigger, nAt, nHolds)) bAll = (nHolds != 0) != (pTrigger->IsNegated() != 0);
        }
        if (bAll) return TRUE;
    }
    return FALSE;
}

// The byte at an offset of a packet whose size was checked.
BYTE ByteOf(const BYTE* pPacket, DWORD nSize, DWORD nOffset) {
    BYTE b = 0;
    CReader(pPacket, nSize).ByteAt(nOffset, b);
    return b;
}

// Removes the pending signal at that position of the layer's table, keeping
// the others in their order from the head.
void RemovePendingSignal(CKestraMessage& cLayer, int nIndex) {
    BYTE aPlayer[CKestraMessage::SIGNAL_SLOTS], aKind[CKestraMessage::SIGNAL_SLOTS],
        aValue[CKestraMessage::SIGNAL_SLOTS];
    int nKept = 0;
    for (int n = 0, i = cLayer.m_nSignalHead;
         n < cLayer.m_nSignalSlots && cLayer.m_aSignalPlayer[i] != CKestraMessage::SIGNAL_FREE;
         n++, i = (i + 1) % cLayer.m_nSignalSlots) {
        if (i == nIndex) continue;
        aPlayer[nKept] = cLayer.m_aSignalPlayer[i];
        aKind[nKept] = cLayer.m_aSignalKind[i];
        aValue[nKept] = cLayer.m_aSignalValue[i];
        nKept++;
    }
    for (int i = 0; i < cLayer.m_nSignalSlots; i++) {
        cLayer.m_aSignalPlayer[i] = i < nKept ? aPlayer[i] : CKestraMessage::SIGNAL_FREE;
        cLayer.m_aSignalKind[i] = i < nKept ? aKind[i] : 0;
        cLayer.m_aSignalValue[i] = i < nKept ? aValue[i] : 0;
    }
    cLayer.m_nSignalHead = 0;
    cLayer.m_nSignalTail = nKept % cLayer.m_nSignalSlots;
}

}  // namespace

// ---------------------------------------------------------------------------
// Synchronisation points

BOOL CKestraMessage::SendSynchronizationRequest(BYTE nValue) {
    if (!Hosting()) return FALSE;
    BYTE aBody[2] = {nValue, g_bAlternateEnding};
    Send(CString(), ALL, 'S', 'R', aBody, sizeof(aBody));
    return TRUE;
}

BOOL CKestraMessage::OnSynchronizationRequest(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (!CheckSize(pPacket, nSize, 5, FALSE)) return FALSE;
    BYTE nValue = ByteOf(pPacket, nSize, 3);
    g_bAlternateEnding = ByteOf(pPacket, nSize, 4) != 0 ? 1 : 0;
    if (nValue == SYNC_END_GAME && g_pKestraTalvik != nullptr) {
        if (auto* pConnection = dynamic_cast<CScreenConnectionDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION))) {
            pConnection->SetPlayEnding();
        }
    }
    SendSynchronizationSignal(SIGNAL_TO_HOST, nValue);
    return TRUE;
}

BOOL CKestraMessage::SendSynchronizationSignal(BYTE nKind, BYTE nValue) {
    if (!SessionOpen()) return FALSE;
    BYTE aBody[2] = {nKind, nValue};
    if (nKind == SIGNAL_TO_HOST) {
        // Without a host slot the name is empty and the signal reaches nobody.
        CString sHost = GetHostName();
        if (!sHost.IsEmpty()) Send(sHost, CNetwork::SEND_SPECIAL, 'S', 'S', aBody, sizeof(aBody));
    } else {
        Send(CString(), ALL, 'S', 'S', aBody, sizeof(aBody));
    }
    return TRUE;
}

BOOL CKestraMessage::OnSynchronizationSignal(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!CheckSize(pPacket, nSize, 5, FALSE)) return FALSE;
    BYTE nKind = ByteOf(pPacket, nSize, 3);
    // A player's signal goes to the host; every other kind is the host's.
    BOOL bToHost = nKind == SIGNAL_TO_HOST;
    if (bToHost ? !Hosting() || IsFromHost(nPlayerSlot) : Hosting() || !IsFromHost(nPlayerSlot)) {
        PeerLog("Synchronisation signal '%c' from player slot %d refused", nKind, nPlayerSlot);
        return FALSE;
    }
    return AddSynchronizationSignal(nPlayerSlot, nKind, ByteOf(pPacket, nSize, 4));
}

int CKestraMessage::GetPendingSignalCount() const {
    int nCount = 0;
    for (BYTE nPlayer : m_aSignalPlayer) nCount += nPlayer != SIGNAL_FREE ? 1 : 0;
    return nCount;
}

BOOL CKestraMessage::AddSynchronizationSignal(SHORT nPlayerSlot, BYTE nKind, BYTE nValue) {
    if (nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) return FALSE;
    // The same signal twice marks nothing more; keeping it once leaves room
    // for the others.
    for (int i = 0; i < m_nSignalSlots; i++) {
        if (m_aSignalPlayer[i] == nPlayerSlot && m_aSignalKind[i] == nKind && m_aSignalValue[i] == nValue) {
            return TRUE;
        }
    }
    // Each player holds at most its share of the table, so that signals
    // sent in a flood cost their sender, never another player's room: past
    // its share, a player's oldest pending signal gives way to its newest.
    const int nShare = m_nSignalSlots / CNETWORK_MAX_PLAYERS;
    int nOldest = -1, nHeld = 0;
    for (int n = 0, i = m_nSignalHead; n < m_nSignalSlots && m_aSignalPlayer[i] != SIGNAL_FREE;
         n++, i = (i + 1) % m_nSignalSlots) {
        if (m_aSignalPlayer[i] != nPlayerSlot) continue;
        if (nOldest < 0) nOldest = i;
        nHeld++;
    }
    if (nHeld >= nShare && nOldest >= 0) {
        PeerLog("Player slot %d sent more than %d pending synchronisation signals: its oldest give way",
                        nPlayerSlot, nShare);
        RemovePendingSignal(*this, nOldest);
    }
    // A full table keeps what it holds: the newcomer is refused rather than
    // written over the oldest pending signal.
    if (GetPendingSignalCount() >= m_nSignalSlots) {
        PeerLog("Synchronisation signal '%c' %u from player slot %d refused: %d signals are pending", nKind, nValue,
                nPlayerSlot, m_nSignalSlots);
        return FALSE;
    }
    m_aSignalPlayer[m_nSignalTail] = static_cast<BYTE>(nPlayerSlot);
    m_aSignalKind[m_nSignalTail] = nKind;
    m_aSignalValue[m_nSignalTail] = nValue;
    m_nSignalTail = (m_nSignalTail + 1) % m_nSignalSlots;
    return TRUE;
}

void CKestraMessage::MarkSignals(BYTE nKind, BYTE nValue, BOOL* pbMarked) {
    CNetwork* pNet = Network();
    int nHostSlot = GetHostSlot();
    int nLocalSlot = pNet != nullptr ? pNet->GetLocalSlot() : -1;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        // A kind-'S' wait is the host's: every player but itself signals. Any
        // other is a player's: only the host signals, and without a known
        // host there is nobody to wait for.
        pbMarked[i] = nKind == SIGNAL_TO_HOST ? i == nHostSlot || i == nLocalSlot : i != nHostSlot;
    }
    int nIndex = m_nSignalHead;
    for (int n = 0; n < m_nSignalSlots && m_aSignalPlayer[nIndex] != SIGNAL_FREE; n++) {
        if (m_aSignalKind[nIndex] == nKind && m_aSignalValue[nIndex] == nValue &&
            m_aSignalPlayer[nIndex] < CNETWORK_MAX_PLAYERS) {
            pbMarked[m_aSignalPlayer[nIndex]] = TRUE;
        }
        nIndex = (nIndex + 1) % m_nSignalSlots;
    }
}

int CKestraMessage::FirstMissing(BYTE nKind, BYTE nValue) {
    BOOL abMarked[CNETWORK_MAX_PLAYERS];
    MarkSignals(nKind, nValue, abMarked);
    CNetwork* pNet = Network();
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (!abMarked[i] && pNet != nullptr && pNet->GetPlayerID(i) != 0) return i;
    }
    return -1;
}

BOOL CKestraMessage::TakeWaitingSignal(int nSlot) {
    CNetwork* pNet = Network();
    CString sName;
    pNet->GetPlayerName(nSlot, sName);
    if (!pNet->PeekSpecificMessage(sName, 'S', 'S')) return FALSE;
    DWORD nSize = 0;
    BYTE* pPacket = pNet->FetchSpecificMessage(sName, 'S', 'S', nSize);
    if (pPacket == nullptr) return FALSE;
    int nFrom = pNet->FindPlayerLocationByName(sName, FALSE);
    if (nFrom >= 0) OnSynchronizationSignal(static_cast<SHORT>(nFrom), pPacket, nSize);
    delete[] pPacket;
    return TRUE;
}

BOOL CKestraMessage::CheckSynchronizationSignals(BYTE nKind, BYTE nValue) {
    if (!SessionOpen()) return TRUE;
    const int nMissing = FirstMissing(nKind, nValue);
    if (nMissing < 0) {
        ConsumeSynchronizationSignals(nKind, nValue);
        return TRUE;
    }
    TakeWaitingSignal(nMissing);
    return FALSE;
}

BOOL CKestraMessage::KickUnsynchronizedPlayers(BYTE nKind, BYTE nValue) {
    if (!SessionOpen()) return TRUE;
    const int nMissing = FirstMissing(nKind, nValue);
    if (nMissing >= 0) {
        CString sName;
        Network()->GetPlayerName(nMissing, sName);
        KickPlayer(sName);
    }
    return TRUE;
}

BOOL CKestraMessage::WaitForSynchronizationSignals(BYTE nKind, BYTE nValue) {
    if (!SessionOpen()) return FALSE;
    const DWORD nStart = GetTickCount();
    for (;;) {
        const ULONGLONG nSeen = ArrivalsSeen();
        if (!SessionWaitGoesOn()) return FALSE;
        const int nMissing = FirstMissing(nKind, nValue);
        if (nMissing < 0) {
            ConsumeSynchronizationSignals(nKind, nValue);
            return TRUE;
        }
        if (TakeWaitingSignal(nMissing)) continue;
        // A player that never signals would hold this machine for ever.
        if (GetTickCount() - nStart >= static_cast<DWORD>(m_nClientTimeout) * 1000u) {
            CString sName;
            Network()->GetPlayerName(nMissing, sName);
            DropSilentPeer(sName);
            continue;
        }
        WaitOnePoll(nSeen);
    }
}

BOOL CKestraMessage::TimedWaitForSynchronizationSignals(BYTE nKind, BYTE nValue) {
    if (g_pTalvik == nullptr) return FALSE;
    CProgressBar& cBar = g_pTalvik->m_cProgressBar;
    const DWORD nTimeout = static_cast<DWORD>(m_nClientTimeout);
    const DWORD nStart = GetTickCount();
    LONG nCountdown = static_cast<LONG>(nTimeout);
    cBar.m_bRemoteFlag = 1;
    cBar.m_nStatusCode = nCountdown;
    SendProgressBarStatus(static_cast<LONG>(cBar.m_nActionProgress.load()),
                          static_cast<LONG>(cBar.m_nActionTarget.load()), cBar.m_bStatusFlag, cBar.m_nStatusValue, 1,
                          nCountdown);
    BOOL bDone = TRUE;
    for (;;) {
        const ULONGLONG nSeen = ArrivalsSeen();
        if (CheckSynchronizationSignals(nKind, nValue)) break;
        if (!SessionWaitGoesOn()) {
            bDone = FALSE;
            break;
        }
        DWORD nElapsed = GetTickCount() - nStart;
        LONG nNow = 0;
        if (nElapsed >= nTimeout * 1000u) {
            KickUnsynchronizedPlayers(nKind, nValue);
        } else {
            nNow = static_cast<LONG>(nTimeout - nElapsed / 1000u);
        }
        if (nNow != nCountdown) {
            nCountdown = nNow;
            cBar.m_nStatusCode = nCountdown;
            SendProgressBarStatus(static_cast<LONG>(cBar.m_nActionProgress.load()),
                                  static_cast<LONG>(cBar.m_nActionTarget.load()), cBar.m_bStatusFlag,
                                  cBar.m_nStatusValue, 1, nCountdown);
        }
        SHORT nSlot = -1;
        DWORD nSize = 0;
        while (BYTE* pPacket = FetchMessageFromAnyPlayer('B', 'S', nSlot, nSize)) {
            OnProgressBarStatus(nSlot, pPacket, nSize);
            delete[] pPacket;
        }
        HandleBlockingMessages();
        WaitOnePoll(nSeen);
    }
    cBar.m_bRemoteFlag = 0;
    return bDone;
}

BOOL CKestraMessage::ConsumeSynchronizationSignals(BYTE nKind, BYTE nValue) {
    int nKept = 0;
    for (int i = 0; i < m_nSignalSlots; i++) {
        if (m_aSignalPlayer[i] == SIGNAL_FREE) continue;
        BYTE nPlayer = m_aSignalPlayer[i], nEntryKind = m_aSignalKind[i], nEntryValue = m_aSignalValue[i];
        m_aSignalPlayer[i] = SIGNAL_FREE;
        m_aSignalKind[i] = 0;
        m_aSignalValue[i] = 0;
        if (nEntryKind == nKind && nEntryValue == nValue) continue;
        m_aSignalPlayer[nKept] = nPlayer;
        m_aSignalKind[nKept] = nEntryKind;
        m_aSignalValue[nKept] = nEntryValue;
        nKept++;
    }
    m_nSignalHead = 0;
    m_nSignalTail = nKept % m_nSignalSlots;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Loading progress

BOOL CKestraMessage::SendProgressBarStatus(LONG nProgress, LONG nTarget, BYTE bFlag, LONG nStatusText, BYTE bShared,
                                           LONG nCountdown) {
    if (!SessionOpen()) return FALSE;
    BYTE aBody[18];
    PutDword(aBody, static_cast<DWORD>(nProgress));
    PutDword(aBody + 4, static_cast<DWORD>(nTarget));
    aBody[8] = bFlag;
    PutDword(aBody + 9, static_cast<DWORD>(nStatusText));
    aBody[13] = bShared;
    PutDword(aBody + 14, static_cast<DWORD>(nCountdown));
    Send(CString(), ALL, 'B', 'S', aBody, sizeof(aBody));
    return TRUE;
}

BOOL CKestraMessage::OnProgressBarStatus(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!CheckSize(pPacket, nSize, 21, FALSE) || g_pTalvik == nullptr) return FALSE;
    // Checked before anything is stored, so a bad message changes nothing
    // rather than half of the record.
    if (!CProgressBar::IsValidPlayer(nPlayerSlot)) {
        PeerLog("Progress message for player slot %d dropped", static_cast<int>(nPlayerSlot));
        return FALSE;
    }
    CReader r(pPacket, nSize);
    DWORD nProgress = 0, nTarget = 0, nText = 0, nCountdown = 0;
    BYTE bFlag = 0, bShared = 0;
    r.Seek(HEADER_LENGTH);
    r.ReadDword(nProgress);
    r.ReadDword(nTarget);
    r.ReadByte(bFlag);
    r.ReadDword(nText);
    r.ReadByte(bShared);
    r.ReadDword(nCountdown);
    CProgressBar& cBar = g_pTalvik->m_cProgressBar;
    cBar.SetPlayerProgress(nPlayerSlot, static_cast<LONG>(nProgress));
    cBar.SetPlayerTarget(nPlayerSlot, static_cast<LONG>(nTarget));
    cBar.SetPlayerStatusFlag(nPlayerSlot, bFlag);
    cBar.SetPlayerStatusValue(nPlayerSlot, static_cast<LONG>(nText));
    if (nPlayerSlot == GetHostSlot()) {
        // The countdown shown is one byte of what the host sends.
        cBar.m_bRemoteFlag = bShared;
        cBar.m_nStatusCode = static_cast<BYTE>(nCountdown);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Game time

BOOL CKestraMessage::SendTimeChange(DWORD nGameTime, BYTE bJump) {
    if (!Hosting()) return FALSE;
    BYTE aBody[5];
    PutDword(aBody, nGameTime);
    aBody[4] = bJump;
    Send(CString(), ALL, 'T', 't', aBody, sizeof(aBody));
    return TRUE;
}

BOOL CKestraMessage::OnTimeChange(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (DecidesHere() || pGame == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, 8, FALSE)) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nTime = 0;
    r.DwordAt(HEADER_LENGTH, nTime);
    BYTE bJump = ByteOf(pPacket, nSize, 7);
    DWORD nClock = pGame->m_worldTime.m_gameTime;
    // Clocks within five ticks of each other are left alone.
    DWORD nDistance = nClock > nTime ? nClock - nTime : nTime - nClock;
    if (bJump == 1 || nDistance > 5) {
        pGame->m_worldTime.m_gameTime = nTime;
        pGame->m_worldTime.UpdateDayNightState();
    }
    if (bJump == 1) {
        if (CScreenWorldDoor* pWorld = World()) {
            pWorld->m_nTimeJump += static_cast<LONG>(nTime - nClock);
        }
    }
    return TRUE;
}

BOOL CKestraMessage::SendTimeChangeRequest(DWORD nTicks) {
    if (DecidesHere()) return FALSE;
    BYTE aBody[4];
    PutDword(aBody, nTicks);
    return SendToHost('T', 'c', aBody, sizeof(aBody)) ? TRUE : !GetHostName().IsEmpty();
}

BOOL CKestraMessage::IsHourJump(DWORD nNow, DWORD nTicks) {
    if (nTicks >= static_cast<DWORD>(CTimerWorld::TICKS_PER_DAY)) return FALSE;
    const DWORD nPast = static_cast<DWORD>((static_cast<ULONGLONG>(nNow) + nTicks) % CTimerWorld::TICKS_PER_HOUR);
    return nPast <= HOUR_JUMP_TOLERANCE || CTimerWorld::TICKS_PER_HOUR - nPast <= HOUR_JUMP_TOLERANCE;
}

BOOL CKestraMessage::OnTimeChangeRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!Hosting() || pGame == nullptr) return FALSE;
    if (!CheckSize(pPacket, nSize, 7, FALSE)) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nTicks = 0;
    r.DwordAt(HEADER_LENGTH, nTicks);
    // A client's clock jumps only for a script that moves it on to an hour
    // of the day: by less than a day, to where an hour begins on the
    // client's clock, which keeps near the host's.
    if (!IsHourJump(pGame->m_worldTime.m_gameTime, nTicks)) {
        PeerLog("Time change request from player slot %d refused: the clock moves on only to an hour of the day",
                nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        return FALSE;
    }
    // And only for such a script of the sender's: the host sees no peer's
    // script run, but its copies of the sender's objects hold their scripts,
    // one of which must move the clock to the hour the jump lands on.
    // Its block's conditions on the time of day hold now: the script runs
    // the jump from the hours it names, not from where the last one landed.
    const DWORD nNow = pGame->m_worldTime.m_gameTime;
    const DWORD nHour = LandingHour(nNow, nTicks);
    const DWORD nSender = Network()->GetPlayerID(nPlayerSlot);
    if (!CMessageAuthority::ScriptBlocksOfPlayerHold(
            nSender, ACTION_ADVANCE_TO_HOUR, [nHour, nNow](const CAICondition& cCondition, const CAIAction& c) {
                return ActionHour(c) == nHour && TimeOfDayHolds(cCondition, nNow);
            })) {
        PeerLog(
            "Time change request from player slot %d refused: no script of the player's moves the clock to that hour",
            nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        return FALSE;
    }
    // Once a cycle: the script runs again once the clock has come round to
    // where its last jump began.
    DWORD nLast = 0;
    if (CMessageAuthority::LastHourJump(nSender, nLast) &&
        static_cast<LONGLONG>(nNow) - nLast < static_cast<LONGLONG>(CTimerWorld::TICKS_PER_DAY) - HOUR_JUMP_TOLERANCE) {
        PeerLog("Time change request from player slot %d refused: the clock has not come round since the player's "
                "last jump",
                nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        return FALSE;
    }
    pGame->m_worldTime.AdvanceTime(nTicks);
    if (pGame->m_worldTime.m_gameTime != nNow) CMessageAuthority::NoteHourJump(nSender, nNow);
    return TRUE;
}
