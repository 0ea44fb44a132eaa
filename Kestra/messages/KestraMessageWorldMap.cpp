// The world map in a session: every player sees the map together and the
// host alone makes the journey. A client asks to open the map ('m' 'r') or
// close it ('m' 'c'); the host shows or leaves it for all ('m' 's'); a
// client's chosen journey goes to the host ('m' 'Q'), whose journey every
// client follows ('m' 'a'); any player reveals an area ('m' 'R').
//
// Journey body: the destination's length and name, the link kept (-1 for
// an arrival), the entrance's length and name, the side (16 bits), the
// encounter flag and the time in ticks: 13 bytes and the two names.
#include <algorithm>
#include <cctype>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/SessionAreaMove.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "screens/ScreenWorldMapDoor.h"
#include "worldmap/WorldMap.h"

namespace {

using KestraMessageBody::Put32;

const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
constexpr DWORD NAME_LENGTH = 8;
constexpr DWORD ENTRANCE_LENGTH = 32;
constexpr DWORD SCREEN_STATE_SIZE = 9;
constexpr DWORD REQUEST_SIZE = 4;

void PutName(std::vector<BYTE>& a, const CString& s, DWORD nMax) {
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(s.GetLength()), nMax);
    a.push_back(static_cast<BYTE>(n));
    const LPCSTR p = s;
    a.insert(a.end(), p, p + n);
}

// A resource name a peer sends: letters, digits and a few marks only, so
// that it never becomes a path.
BOOL IsPlainName(const CString& s) {
    if (s.IsEmpty() || static_cast<DWORD>(s.GetLength()) > NAME_LENGTH) return FALSE;
    for (int i = 0; i < s.GetLength(); i++) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '#') return FALSE;
    }
    return TRUE;
}

BOOL ReadName(CReader& r, const BYTE* pPacket, DWORD nMax, CString& s) {
    BYTE n = 0;
    if (!r.ReadByte(n) || n > nMax || r.GetRemaining() < n) return FALSE;
    s = CString(reinterpret_cast<const char*>(pPacket + r.GetPosition()), n);
    return r.Skip(n);
}

// The world-map screen as a screen (to show it) and as the map.
CKestraScreenDoor* MapScreen() {
    return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD_MAP) : nullptr;
}

CScreenWorldMapDoor* WorldMapScreen() { return dynamic_cast<CScreenWorldMapDoor*>(MapScreen()); }

// A request that moves the whole party needs a ready player holding the
// area-transition permission, as the host's own area moves do.
BOOL MayTravel(SHORT nPlayerSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    if (!cSettings.GetPlayerReady(nPlayerSlot) ||
        !cSettings.GetPermission(nPlayerSlot, CGamePermission::AREA_TRANSITION)) {
        PeerLog("World map request from player slot %d refused: not a ready player allowed to travel", nPlayerSlot);
        return FALSE;
    }
    return TRUE;
}

// The shown or game world map must know the journey's link.
BOOL KnowsLink(CVntGame* pGame, const CWorldMapJourney& c) {
    if (c.m_nCurrentLink == -1) return TRUE;
    CWorldMap* pMap = pGame->GetWorldMapForArea(c.m_cDestination);
    if (pMap == nullptr || pMap->GetMapCount() == 0 || c.m_nCurrentLink < 0 ||
        static_cast<DWORD>(c.m_nCurrentLink) >= pMap->GetMap(0)->m_nLinks) {
        PeerLog("World map journey to %s refused: link %ld is not on the map",
                static_cast<LPCSTR>(c.m_cDestination.GetResRefString()), static_cast<long>(c.m_nCurrentLink));
        return FALSE;
    }
    return TRUE;
}

// The journey every machine makes alike: the game's place on the map, the
// arrival, and the map closed for the world screen.
void MakeJourney(const CWorldMapJourney& c) {
    CVntGame* pGame = Game();
    CScreenWorldMapDoor* pMap = WorldMapScreen();
    if (pGame == nullptr || pMap == nullptr) return;
    pGame->m_worldMapArea = c.m_cDestination;
    pGame->m_nWorldMapEntrance = c.m_nCurrentLink;
    pMap->TravelToArea(c);
    pMap->m_bCanChoose = FALSE;
    pMap->m_nMode = CScreenWorldMapDoor::MODE_TRAVEL;
    pMap->CloseWorldMap(FALSE);
    if (World() != nullptr) {
        if (g_pTalvik->GetActiveScreen() != WorldScreen()) MapScreen()->SelectScreen(WorldScreen());
    }
}

BOOL IsExitSide(LONG nSide) {
    if (CScreenWorldMapDoor::IsSideCode(nSide)) return TRUE;
    PeerLog("World map message with exit side %ld refused: none of 0, 4, 8, 12", static_cast<long>(nSide));
    return FALSE;
}

}  // namespace

// ---------------------------------------------------------------------------
// The journey body

void CKestraMessage::BuildWorldMapTravel(const CWorldMapJourney& c, std::vector<BYTE>& a) {
    a.clear();
    PutName(a, c.m_cDestination.GetResRefString(), NAME_LENGTH);
    Put32(a, static_cast<DWORD>(c.m_nCurrentLink));
    PutName(a, c.m_sEntryPoint, ENTRANCE_LENGTH);
    a.push_back(static_cast<BYTE>(c.m_nArrivalSide & 0xFF));
    a.push_back(static_cast<BYTE>((c.m_nArrivalSide >> 8) & 0xFF));
    a.push_back(c.m_bEncounter ? 1 : 0);
    Put32(a, c.m_nTravelTime);
}

BOOL CKestraMessage::ReadWorldMapTravel(const BYTE* pPacket, DWORD nSize, CWorldMapJourney& c) {
    CReader r(pPacket, nSize);
    CString sArea;
    CString sEntrance;
    DWORD nLink = 0;
    WORD nSide = 0;
    BYTE bEncounter = 0;
    DWORD nTime = 0;
    if (pPacket == nullptr || !r.Seek(HEADER_LENGTH) || !ReadName(r, pPacket, NAME_LENGTH, sArea) ||
        !r.ReadDword(nLink) || !ReadName(r, pPacket, ENTRANCE_LENGTH, sEntrance) || !r.ReadWord(nSide) ||
        !r.ReadByte(bEncounter) || !r.ReadDword(nTime) || r.GetRemaining() != 0) {
        PeerLog("World map journey of %u bytes refused: not the layout of its names", static_cast<unsigned>(nSize));
        return FALSE;
    }
    const SHORT nArrival = static_cast<SHORT>(nSide);
    if (!IsPlainName(sArea)) {
        PeerLog("World map journey refused: the destination is not a plain name of up to 8 characters");
        return FALSE;
    }
    if (bEncounter > 1 ||
        (bEncounter ? nArrival != CScreenWorldMapDoor::SIDE_ENCOUNTER : !CScreenWorldMapDoor::IsSideCode(nArrival))) {
        PeerLog("World map journey to %s refused: side %d with encounter flag %u", static_cast<LPCSTR>(sArea), nArrival,
                static_cast<unsigned>(bEncounter));
        return FALSE;
    }
    if (nTime > WORLDMAP_MAX_TRAVEL_TIME) {
        PeerLog("World map journey to %s refused: %u ticks is beyond the longest journey", static_cast<LPCSTR>(sArea),
                static_cast<unsigned>(nTime));
        return FALSE;
    }
    c = CWorldMapJourney();
    c.m_cDestination = CResRef(sArea);
    c.m_nCurrentLink = static_cast<LONG>(nLink);
    c.m_sEntryPoint = bEncounter ? CString() : sEntrance;
    c.m_nArrivalSide = nArrival;
    c.m_bEncounter = bEncounter;
    c.m_nTravelTime = nTime;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Senders

BOOL CKestraMessage::RequestWorldMap(LONG nExitSide) {
    if (DecidesHere()) return FALSE;
    std::vector<BYTE> a;
    Put32(a, static_cast<DWORD>(static_cast<SHORT>(nExitSide & 0xFFFF)));
    return SendToHost('m', 'r', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::RequestWorldMapClose() {
    if (DecidesHere()) return FALSE;
    return SendToHost('m', 'c', nullptr, 0);
}

BOOL CKestraMessage::SendWorldMapScreenState(BYTE bOpen, DWORD nPlayerId, LONG nExitSide) {
    if (!Hosting()) return FALSE;
    std::vector<BYTE> a;
    a.push_back(bOpen ? 1 : 0);
    Put32(a, nPlayerId);
    Put32(a, static_cast<DWORD>(nExitSide));
    return Send(CString(), ALL, 'm', 's', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::RequestWorldMapTravel(const CWorldMapJourney& cJourney) {
    std::vector<BYTE> a;
    BuildWorldMapTravel(cJourney, a);
    return SendToHost('m', 'Q', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::SendWorldMapTravel(const CWorldMapJourney& cJourney) {
    std::vector<BYTE> a;
    BuildWorldMapTravel(cJourney, a);
    return Send(CString(), ALL, 'm', 'a', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::SendRevealWorldMapArea(const CResRef& cArea) {
    if (!SessionOpen()) return FALSE;
    std::vector<BYTE> a;
    PutName(a, cArea.GetResRefString(), NAME_LENGTH);
    return Send(CString(), ALL, 'm', 'R', a.data(), static_cast<DWORD>(a.size()));
}

// ---------------------------------------------------------------------------
// Handlers

BOOL CKestraMessage::OnWorldMapRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CNetwork* pNet = Network();
    CScreenWorldMapDoor* pMap = WorldMapScreen();
    if (!Hosting() || pNet == nullptr || pMap == nullptr) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nValue = 0;
    if (pPacket == nullptr || nSize != HEADER_LENGTH + REQUEST_SIZE || !r.Seek(HEADER_LENGTH) || !r.ReadDword(nValue)) {
        PeerLog("World map request of %u bytes refused", static_cast<unsigned>(nSize));
        return FALSE;
    }
    const LONG nSide = static_cast<SHORT>(nValue & 0xFFFF);
    if (!IsExitSide(nSide) || !MayTravel(nPlayerSlot)) return FALSE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    // A host in a dialog or a synchronised wait opens the map once free.
    const DWORD nPlayerId = pNet->GetPlayerID(nPlayerSlot);
    if (pWorld->IsHostFree()) {
        pWorld->OpenWorldMapForAll(nPlayerId, static_cast<SHORT>(nSide));
    } else {
        pWorld->SetPendingWorldMap(nPlayerId, static_cast<SHORT>(nSide));
    }
    return TRUE;
}

BOOL CKestraMessage::OnWorldMapCloseRequest(SHORT /*nPlayerSlot*/, const BYTE* /*pPacket*/, DWORD /*nSize*/) {
    CScreenWorldMapDoor* pMap = WorldMapScreen();
    if (!Hosting() || pMap == nullptr || g_pTalvik->GetActiveScreen() != MapScreen()) return FALSE;
    SendWorldMapScreenState(0, 0, 0);
    pMap->m_bCanChoose = FALSE;
    pMap->CloseWorldMap(FALSE);
    if (World() != nullptr) {
        if (g_pTalvik->GetActiveScreen() != WorldScreen()) MapScreen()->SelectScreen(WorldScreen());
    }
    return TRUE;
}

BOOL CKestraMessage::OnWorldMapScreenState(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CNetwork* pNet = Network();
    CScreenWorldMapDoor* pMap = WorldMapScreen();
    if (Hosting() || pNet == nullptr || pMap == nullptr) return FALSE;
    CReader r(pPacket, nSize);
    BYTE bOpen = 0;
    DWORD nPlayerId = 0;
    DWORD nValue = 0;
    if (pPacket == nullptr || nSize != HEADER_LENGTH + SCREEN_STATE_SIZE || !r.Seek(HEADER_LENGTH) ||
        !r.ReadByte(bOpen) || !r.ReadDword(nPlayerId) || !r.ReadDword(nValue) || bOpen > 1) {
        PeerLog("World map state of %u bytes refused", static_cast<unsigned>(nSize));
        return FALSE;
    }
    const LONG nSide = static_cast<LONG>(nValue);
    if (bOpen && !IsExitSide(nSide)) return FALSE;
    const BOOL bChooses = nPlayerId != 0 && nPlayerId == pNet->GetLocalPlayerID();
    const BOOL bShown = g_pTalvik->GetActiveScreen() == MapScreen();
    if (!bShown) {
        // A close for a map that is not shown changes nothing.
        if (!bOpen) return TRUE;
        pMap->StartWorldMap(CScreenWorldMapDoor::MODE_TRAVEL, nSide, bChooses);
        MapScreen()->SelectScreen(MapScreen());
        return TRUE;
    }
    // The host ends the showing; this machine sends nothing back.
    pMap->m_bCanChoose = FALSE;
    pMap->CloseWorldMap(FALSE);
    if (bOpen) {
        pMap->StartWorldMap(CScreenWorldMapDoor::MODE_TRAVEL, nSide, bChooses);
        if (g_pTalvik->GetActiveScreen() != MapScreen()) MapScreen()->SelectScreen(MapScreen());
    } else if (World() != nullptr) {
        if (g_pTalvik->GetActiveScreen() != WorldScreen()) MapScreen()->SelectScreen(WorldScreen());
    }
    return TRUE;
}

BOOL CKestraMessage::OnWorldMapTravelRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || !Hosting() || pGame == nullptr) return FALSE;
    CWorldMapJourney c;
    if (!ReadWorldMapTravel(pPacket, nSize, c) || !MayTravel(nPlayerSlot) || !KnowsLink(pGame, c)) return FALSE;
    // A player's journey is saved before, as the host's own is, whatever
    // the area left allows.
    CSessionAreaMove::AutoSave(pGame);
    SendWorldMapTravel(c);
    MakeJourney(c);
    return TRUE;
}

BOOL CKestraMessage::OnWorldMapTravel(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (Hosting() || pGame == nullptr) return FALSE;
    CWorldMapJourney c;
    if (!ReadWorldMapTravel(pPacket, nSize, c) || !KnowsLink(pGame, c)) return FALSE;
    MakeJourney(c);
    return TRUE;
}

BOOL CKestraMessage::OnRevealWorldMapArea(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr) return FALSE;
    CReader r(pPacket, nSize);
    CString sArea;
    if (pPacket == nullptr || !r.Seek(HEADER_LENGTH) || !ReadName(r, pPacket, NAME_LENGTH, sArea) ||
        r.GetRemaining() != 0 || !IsPlainName(sArea)) {
        PeerLog("World map reveal of %u bytes refused", static_cast<unsigned>(nSize));
        return FALSE;
    }
    CWorldMap* pMap = pGame->GetWorldMapForArea(CResRef(sArea));
    if (pMap == nullptr || pMap->GetMapCount() == 0) return FALSE;
    pMap->SetAreaRevealed(0, CResRef(sArea), TRUE);
    return TRUE;
}
