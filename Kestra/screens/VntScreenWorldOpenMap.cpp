// The world map opened for every player of a session: a player's request
// reaches the host, which opens the map for all at once, or keeps the
// request while it is in a dialog or a synchronised wait and opens it from
// the tick once free.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"

void CScreenWorld::OpenWorldMapForAll(DWORD nPlayerId, SHORT nSide) {
    m_bWorldMapPending = FALSE;
    m_idWorldMapPlayer = nPlayerId;
    m_nWorldMapArg = nSide;
    if (g_pKestraTalvik == nullptr) return;
    auto* pMap = static_cast<CScreenWorldMap*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD_MAP));
    CKestraMessage* pLayer = MessageLayer();
    if (pMap == nullptr || pLayer == nullptr) return;
    pLayer->SendWorldMapScreenState(1, nPlayerId, nSide);
    pMap->StartWorldMap(CScreenWorldMap::MODE_TRAVEL, nSide, nPlayerId == Network()->GetLocalPlayerID());
    if (g_pTalvik->GetActiveScreen() != pMap) SelectScreen(pMap);
    PlatformLog("World map: opened for every player by player %u", static_cast<unsigned>(nPlayerId));
}

void CScreenWorld::SetPendingWorldMap(DWORD nPlayerId, SHORT nSide) {
    m_bWorldMapPending = TRUE;
    m_idWorldMapPlayer = nPlayerId;
    m_nWorldMapArg = nSide;
}

// The map waits for a choice that nobody else can make now.
void CScreenWorld::PassWorldMapFrom(DWORD nPlayerId) {
    if (g_pKestraTalvik == nullptr || nPlayerId == 0 || m_idWorldMapPlayer != nPlayerId) return;
    auto* pMap = static_cast<CScreenWorldMap*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD_MAP));
    if (pMap == nullptr || g_pKestraTalvik->GetActiveScreen() != pMap) return;
    m_idWorldMapPlayer = Network()->GetLocalPlayerID();
    pMap->TakeOverChoice();
    PlatformLog("World map: player %u left; the host chooses", static_cast<unsigned>(nPlayerId));
}

void CScreenWorld::CheckPendingWorldMap() {
    if (!m_bWorldMapPending || !IsHostFree()) return;
    // The session may have ended while the request waited.
    if (!SessionOpen() || !Hosting()) {
        m_bWorldMapPending = FALSE;
        return;
    }
    OpenWorldMapForAll(m_idWorldMapPlayer, m_nWorldMapArg);
}
