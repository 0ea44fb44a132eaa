#include "messages/SessionJoiners.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenMultiPlayerDoor.h"
#include "screens/ScreenWorldDoor.h"

namespace {

struct SWatch {
    DWORD nTimeoutSeconds = CSessionJoiners::DEFAULT_TIMEOUT_SECONDS;
    // Per slot: the player not yet ready, since when, and whether it has
    // been dropped already.
    DWORD aId[CNETWORK_MAX_PLAYERS] = {};
    DWORD aSince[CNETWORK_MAX_PLAYERS] = {};
    BOOL aDropped[CNETWORK_MAX_PLAYERS] = {};
    // Per slot: the player the session was last told about, and whether it
    // was told the player is in the game.
    DWORD aToldId[CNETWORK_MAX_PLAYERS] = {};
    BOOL aToldSettled[CNETWORK_MAX_PLAYERS] = {};
    // The party formation a join started and the players it waits for.
    BOOL bForJoin = FALSE;
    DWORD aJoiners[CNETWORK_MAX_PLAYERS] = {};
};

SWatch& Watch() {
    static SWatch s_cWatch;
    return s_cWatch;
}

void CallOff(CMultiplayerSettings* pSettings, CKestraMessage* pLayer) {
    PlatformLog("The joining player left before it was ready: the party formation is called off");
    pSettings->SetCharacterArbitration(0);
    pLayer->SendCharacterArbitration(CSessionJoiners::ARBITRATION_CALLED_OFF);
    CSessionJoiners::LeaveCalledOffArbitration();
}

}  // namespace

void CSessionJoiners::SetTimeout(DWORD nSeconds) { Watch().nTimeoutSeconds = nSeconds; }

void CSessionJoiners::NoteArbitrationForJoin(CNetwork* pNet, CMultiplayerSettings* pSettings) {
    SWatch& w = Watch();
    w.bForJoin = FALSE;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        const DWORD nId = pNet->GetRawPlayerID(i);
        w.aJoiners[i] = 0;
        if (nId == 0 || i == pNet->GetLocalSlot() || pSettings->IsPlayerIdReady(nId)) continue;
        w.aJoiners[i] = nId;
        w.bForJoin = TRUE;
    }
}

void CSessionJoiners::Update(CNetwork* pNet, CVntGame* pGame, CKestraMessage* pLayer) {
    SWatch& w = Watch();
    if (pNet == nullptr || pGame == nullptr || pLayer == nullptr || !Hosting()) {
        w = SWatch{w.nTimeoutSeconds};
        return;
    }
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    const DWORD nNow = GetTickCount();
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        const DWORD nId = pNet->GetRawPlayerID(i);
        const BOOL bReady = nId != 0 && pSettings->IsPlayerIdReady(nId);
        // The session keeps the seat of a ready player whose connection
        // went for the silence limit to see; any other such seat it frees
        // within seconds, so that joins that never play hold none.
        if (nId != 0 && i != pNet->GetLocalSlot() && (w.aToldId[i] != nId || w.aToldSettled[i] != bReady)) {
            pNet->SetPlayerSettled(nId, bReady);
            w.aToldId[i] = nId;
            w.aToldSettled[i] = bReady;
        }
        if (nId == 0 || i == pNet->GetLocalSlot() || bReady) {
            w.aId[i] = 0;
            continue;
        }
        if (w.aId[i] != nId) {
            w.aId[i] = nId;
            w.aSince[i] = nNow;
            w.aDropped[i] = FALSE;
            continue;
        }
        if (w.aDropped[i] || nNow - w.aSince[i] < w.nTimeoutSeconds * 1000u) continue;
        w.aDropped[i] = TRUE;
        CString sName;
        pNet->GetRawPlayerName(i, sName);
        PlatformLog("Player %s did not become ready within %u seconds; it is dropped", static_cast<LPCSTR>(sName),
                    w.nTimeoutSeconds);
        if (!pLayer->KickPlayer(sName)) pNet->KickPlayer(nId, TRUE);
    }
    if (!w.bForJoin) return;
    if (!pSettings->m_bCharacterArbitration) {
        w.bForJoin = FALSE;
        return;
    }
    for (DWORD nId : w.aJoiners) {
        if (nId != 0 && pNet->FindPlayerLocationByID(nId, TRUE) >= 0) return;
    }
    w.bForJoin = FALSE;
    CallOff(pSettings, pLayer);
}

void CSessionJoiners::LeaveCalledOffArbitration() {
    if (g_pKestraTalvik == nullptr) return;
    CVntGame* pGame = Game();
    CKestraScreenDoor* pPartyScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MULTIPLAYER);
    auto* pParty = dynamic_cast<CScreenMultiPlayerDoor*>(pPartyScreen);
    if (pParty == nullptr) return;
    const BOOL bThere = g_pKestraTalvik->GetActiveScreen() == pPartyScreen && pParty->m_bArbitrationMode;
    pParty->m_bArbitrationMode = 0;
    if (bThere && pGame != nullptr && pGame->m_bGameLoaded)
        g_pKestraTalvik->SwitchToScreen(WorldScreen());
}
