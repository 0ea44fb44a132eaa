// The party rest's messages: a client asks the host ('r''R', at most once
// per 2500 ms, which the host holds it to), the host's rest is replayed by
// every client ('r''A'); and the host's weather, which every client takes
// over ('W''w').
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "areas/Weather.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageAuthority.h"
#include "net/TkNetwork.h"
#include "net/TkNetworkWindow.h"
#include "net/TkPeerLog.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr DWORD TO_HOST = CNetwork::SEND_SPECIAL;
constexpr DWORD TO_ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
// Packet sizes: the 3-byte header and the bodies.
constexpr DWORD REST_REQUEST_SIZE = 3 + 6;
// One byte more than a request, because the host's answer leads with a flag: its LONG starts at
// packet offset 4, where a request has it at 3.
constexpr DWORD REST_SIZE = 3 + 7;
constexpr DWORD WEATHER_SIZE = 3 + 2;

// Stores the value low byte first whatever the machine's own order, so 2500 (0x9C4) becomes C4 09
// 00 00. GetLong reads the same order back.
void PutLong(BYTE* p, LONG n) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(static_cast<DWORD>(n) >> (8 * i));
}

LONG GetLong(const BYTE* p) {
    // Each byte is widened to DWORD before its shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                             static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

BOOL CKestraMessage::TakeRestRequestTurn(DWORD nNow) {
    if (!m_bRestRequestTimed) {
        m_bRestRequestTimed = TRUE;
        // Backdating the last request by one whole interval makes the difference below exactly
        // 2500, which is not less than the interval, so the first request passes.
        m_nLastRestRequest = nNow - REST_REQUEST_INTERVAL;
    }
    // The unsigned subtraction still gives the elapsed time when the tick count has wrapped past
    // zero between the two readings.
    if (nNow - m_nLastRestRequest < REST_REQUEST_INTERVAL) return FALSE;
    m_nLastRestRequest = nNow;
    return TRUE;
}

BOOL CKestraMessage::TakeRestRequestFrom(SHORT nPlayerSlot, DWORD nPlayerId, DWORD nNow) {
    if (nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) return FALSE;
    SRestSchedule& r = m_aRestSchedule[nPlayerSlot];
    // A new player id in the slot gets a fresh schedule that is due at once, so it does not
    // inherit the wait of the player before it.
    if (r.nPlayerId != nPlayerId) r = {nPlayerId, nNow};
    // Read as signed, the difference is positive for a request ahead of its time and negative for
    // a late one, also across a tick wrap.
    const LONG nEarly = static_cast<LONG>(r.nDue - nNow);
    if (nEarly > static_cast<LONG>(CNetworkWindow::RESEND_INTERVAL)) return FALSE;
    // An accepted early request moves the schedule on from its due time, not from its arrival. Due
    // at 10000 and arriving at 9900, it makes the next one due at 12500, not 12400, so the
    // tolerance cannot add up to a faster rate. One arriving late, at 11000, makes it 13500.
    r.nDue = (nEarly > 0 ? r.nDue : nNow) + REST_REQUEST_INTERVAL;
    return TRUE;
}

BOOL CKestraMessage::RequestRest(LONG nValue, BYTE nOption, BYTE nOrigin) {
    if (DecidesHere()) return FALSE;
    const CString sHost = GetHostName();
    if (sHost.IsEmpty()) return FALSE;
    // Asked last because it spends the turn: a missing host name costs nothing, but a failed Send
    // still uses up the interval.
    if (!TakeRestRequestTurn(GetTickCount())) return FALSE;
    BYTE aBody[6];
    PutLong(aBody, nValue);
    aBody[4] = nOption;
    aBody[5] = nOrigin;
    return Send(sHost, TO_HOST, 'r', 'R', aBody, sizeof(aBody));
}

BOOL CKestraMessage::SendRest(BYTE nFlag, LONG nValue, BYTE nOption, BYTE nOrigin) {
    if (!SessionOpen() || !Hosting()) return FALSE;
    BYTE aBody[7];
    aBody[0] = nFlag;
    PutLong(aBody + 1, nValue);
    aBody[5] = nOption;
    aBody[6] = nOrigin;
    return Send(CString(), TO_ALL, 'r', 'A', aBody, sizeof(aBody));
}

// The host rests now when it is free, else when the world screen finds it
// free.
BOOL CKestraMessage::OnRestRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!Hosting() || pGame == nullptr || pNet == nullptr ||
        !CheckSize(pPacket, nSize, REST_REQUEST_SIZE, FALSE)) {
        return FALSE;
    }
    if (!TakeRestRequestFrom(nPlayerSlot, pNet->GetPlayerID(nPlayerSlot), GetTickCount())) {
        PeerLog("Rest request from player slot %d refused: it came sooner than a client asks", nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        return FALSE;
    }
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    const LONG nValue = GetLong(pPacket + 3);
    if (pWorld->IsHostFree()) {
        pWorld->RestForAll(nValue, pPacket[7], pPacket[8]);
    } else {
        pWorld->SetPendingRest(nValue, pPacket[7], pPacket[8]);
    }
    return TRUE;
}

// A client replays the host's rest.
BOOL CKestraMessage::OnRest(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (DecidesHere() || pGame == nullptr || !CheckSize(pPacket, nSize, REST_SIZE, FALSE)) {
        return FALSE;
    }
    // The origin byte, last in the body, becomes this global only for the length of the RestParty
    // call. Both it and the replay mark have to be set before the call and are cleared after it.
    g_bRestUntilHealed = pPacket[9] != 0;
    m_bReplayingRest = 1;
    pGame->RestParty(pPacket[3], GetLong(pPacket + 4), pPacket[8]);
    m_bReplayingRest = 0;
    g_bRestUntilHealed = FALSE;
    return TRUE;
}

// The weather that started or stopped on the host, in the visible area.
BOOL CKestraMessage::OnWeather(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (DecidesHere() || pGame == nullptr || !CheckSize(pPacket, nSize, WEATHER_SIZE, FALSE)) {
        return FALSE;
    }
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || pWorld->m_pWeather == nullptr) return FALSE;
    const WORD nBits = static_cast<WORD>(pPacket[3] | pPacket[4] << 8);
    pWorld->m_pWeather->SetWeather(pGame->GetVisibleArea(), nBits);
    return TRUE;
}

BOOL CKestraMessage::SendWeather(WORD nBits) {
    if (!SessionOpen() || !Hosting()) return FALSE;
    // Low byte first, as OnWeather puts the word together again: 0x0102 travels as 02 01.
    const BYTE aBody[2] = {static_cast<BYTE>(nBits), static_cast<BYTE>(nBits >> 8)};
    return Send(CString(), TO_ALL, 'W', 'w', aBody, sizeof(aBody));
}
