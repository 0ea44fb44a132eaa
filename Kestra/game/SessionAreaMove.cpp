// The steps every move between areas takes in a session: the host serving
// the players' requests for the destination's files, the meeting at the
// end with its countdown and removals, and the characters left behind.
#include <vector>

#include "KestraTalvik.h"
#include "TkProgressBar.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/SavePictures.h"
#include "game/SessionAreaMove.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageSprite.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr int AREA_REQUEST_WAITS = 40;
constexpr DWORD POLL_MS = 60;
constexpr LONG STRREF_WAITING_FOR_PLAYERS = 19715;
constexpr LONG LATE_ARRIVAL_SECONDS = 10;
constexpr SHORT ACTION_TRAVEL_TO_AREA = 110;
constexpr BYTE SUBTYPE_SPRITE_UPDATE = 57;
const char AUTO_SAVE_NAME[] = "000000000-Auto-Save";


void AskForFrame() {
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_bRenderRequested = TRUE;
}

void Poll() {
    AskForFrame();
    Sleep(POLL_MS);
}

// A pass of a wait for other machines' messages alone: it ends early when
// one arrives (nSeen read before looking for them).
void PollForMessages(ULONGLONG nSeen) { CKestraMessage::WaitOnePoll(nSeen); }

void SendBar() {
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    MessageLayer()->SendProgressBarStatus(static_cast<LONG>(cBar.m_nActionProgress.load()),
                                   static_cast<LONG>(cBar.m_nActionTarget.load()), cBar.m_bStatusFlag,
                                   cBar.m_nStatusValue, cBar.m_bRemoteFlag, cBar.m_nStatusCode);
}

int ConnectedPlayers() {
    CNetwork* pNet = Network();
    int n = 0;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) n += pNet->GetPlayerID(i) != 0 ? 1 : 0;
    return n;
}

// Every waiting message of the pair, from any player, handed to its handler.
void ServeAll(BYTE nFirst, BYTE nSecond, BOOL (CKestraMessage::*pfnHandle)(SHORT, const BYTE*, DWORD)) {
    CKestraMessage* pLayer = MessageLayer();
    SHORT nSlot = -1;
    DWORD nSize = 0;
    while (BYTE* p = pLayer->FetchMessageFromAnyPlayer(nFirst, nSecond, nSlot, nSize)) {
        (pLayer->*pfnHandle)(nSlot, p, nSize);
        delete[] p;
    }
}

void AnswerAreaRequests() { ServeAll('R', 'D', &CKestraMessage::OnDemandResource); }
void ApplyProgressMessages() { ServeAll('B', 'S', &CKestraMessage::OnProgressBarStatus); }

// The other machines' news of where their characters went; news of other
// areas is dropped, since it would place a character where the party is not.
void ApplySpriteUpdates(const CString& sArea) {
    CKestraMessage* pLayer = MessageLayer();
    SHORT nSlot = -1;
    DWORD nSize = 0;
    while (BYTE* p = pLayer->FetchMessageFromAnyPlayer(CMessage::MSG_TYPE_CMESSAGE, SUBTYPE_SPRITE_UPDATE, nSlot,
                                                       nSize)) {
        CMessageSpriteUpdate cUpdate(nullptr, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
        cUpdate.m_nSenderSlot = nSlot;
        if (cUpdate.Unmarshal(p, nSize) && cUpdate.IsForArea(sArea)) cUpdate.Run();
        delete[] p;
    }
}

CGameSprite* SpriteOf(CGameObject* p) {
    return p != nullptr && p->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(p) : nullptr;
}

// The character slots that are alive and somewhere other than the
// destination, each with the player slot that controls it.
struct SElsewhere {
    int nCharacterSlot;
    LONG nId;
};

std::vector<SElsewhere> CharactersElsewhere(CVntGame* pGame, const CGameArea* pDest) {
    std::vector<SElsewhere> a;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        const LONG nId = pGame->GetCharacterSlot(nSlot);
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        CGameObject* pObject = ShareGameObject(nId);
        CGameSprite* p = SpriteOf(pObject);
        if (p != nullptr && p->IsAlive() && p->m_pArea != nullptr && p->m_pArea != pDest) a.push_back({nSlot, nId});
        if (pObject != nullptr) ReleaseGameObject(nId);
    }
    return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// The steps every session move shares

void CSessionAreaMove::AutoSave(CVntGame* pGame) {
    pGame->m_sSaveGame = AUTO_SAVE_NAME;
    g_sCurrentSaveName = AUTO_SAVE_NAME;
    // Without a real connection the save's picture is taken as a single
    // player's is: before the save in software drawing, after it with 3D.
    const BOOL bNoConnection = PlaysAlone();
    if (bNoConnection) {
        CSavePictures::Request(*pGame);
        pGame->m_bSaveImagesPrepared = TRUE;
    }
    const BOOL bSaved = pGame->SaveGame(1, 0, 1);
    if (bNoConnection) CSavePictures::Request(*pGame, TRUE);
    pGame->TellUnattendedSave(bSaved);
}

BYTE CSessionAreaMove::CloseJoining(CVntGame* pGame) {
    const BYTE bListen = pGame->m_cMultiplayerSettings.m_bListenToJoinRequests;
    pGame->m_cMultiplayerSettings.SetListenToJoinRequests(FALSE, FALSE);
    return bListen;
}

void CSessionAreaMove::ServeAreaRequests() {
    CKestraMessage* pLayer = MessageLayer();
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    int nPlayers = ConnectedPlayers();
    if (SessionOpen() && !PlaysAlone()) {
        cBar.m_bStatusFlag = 1;
        cBar.m_nStatusValue = STRREF_WAITING_FOR_PLAYERS;
    }
    int nAnswered = 0;
    int nWait = 0;
    for (; nWait < AREA_REQUEST_WAITS && nAnswered < nPlayers - 1; nWait++) {
        SHORT nSlot = -1;
        DWORD nSize = 0;
        if (BYTE* p = pLayer->FetchMessageFromAnyPlayer('R', 'D', nSlot, nSize)) {
            pLayer->OnDemandResource(nSlot, p, nSize);
            delete[] p;
            nAnswered++;
        }
        Poll();
        nPlayers = ConnectedPlayers();
    }
    if (nPlayers > 1) {
        for (; nWait < AREA_REQUEST_WAITS; nWait++) Poll();
    }
    cBar.m_bStatusFlag = 0;
    g_pKestraTalvik->m_cProgressScreen.Reset();
}

void CSessionAreaMove::AnswerAreaRequestsMeanwhile() {
    if (g_pKestraTalvik == nullptr || MessageLayer() == nullptr || !Hosting() || !NetworkGame()) return;
    AnswerAreaRequests();
    Poll();
}

void CSessionAreaMove::FinishProgress(CVntGame* pGame) {
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    cBar.m_nActionProgress = cBar.m_nActionTarget.load() - 1;
    AskForFrame();
    pGame->WaitForRender(TRUE);
    cBar.m_nActionProgress = cBar.m_nActionTarget.load();
    if (SessionOpen()) SendBar();
}

void CSessionAreaMove::BringStragglers(CVntGame* pGame, CGameArea* pDest, POINT ptEntry, BOOL bUnassignedOnly) {
    CNetwork* pNet = Network();
    if (!Hosting() || pNet == nullptr) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    for (const SElsewhere& c : CharactersElsewhere(pGame, pDest)) {
        const int nPlayer = cSettings.GetCharacterControlledByPlayer(c.nCharacterSlot);
        if (bUnassignedOnly && nPlayer >= 0 && nPlayer < CNETWORK_MAX_PLAYERS && pNet->GetPlayerID(nPlayer) != 0) {
            continue;
        }
        if (nPlayer != pNet->GetLocalSlot()) {
            cSettings.SetCharacterControlledByPlayer(c.nCharacterSlot, pNet->GetLocalSlot(), TRUE, TRUE);
        }
        MoveStraggler(pGame, c.nId, pDest, ptEntry);
    }
}

// ---------------------------------------------------------------------------
// The meeting at the end

void CSessionAreaMove::Synchronize(CVntGame* pGame, CGameArea* pDest, POINT ptEntry, BYTE bListen,
                                   BOOL bClientTimeout) {
    CKestraMessage* pLayer = MessageLayer();
    CNetwork* pNet = Network();
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    const BOOL bParty = pDest != nullptr;
    const CString sDest = bParty ? pDest->m_resRef.GetResRefString() : CString();
    const LONG nTimeout = pLayer->m_nClientTimeout > 0 ? pLayer->m_nClientTimeout : 0;
    if (!Hosting()) {
        // The party waits until each living member has arrived; the host's
        // release follows. Both end when the session does, since a host that
        // went would otherwise hold this machine for ever.
        DWORD nStart = GetTickCount();
        auto waiting = [&]() {
            if (!SessionWaitGoesOn()) return FALSE;
            if (bClientTimeout && GetTickCount() - nStart >= static_cast<DWORD>(nTimeout) * 1000u) {
                PlatformLog("Session move: nothing from the host within %ld seconds; play goes on",
                            static_cast<long>(nTimeout));
                return FALSE;
            }
            return TRUE;
        };
        for (;;) {
            const ULONGLONG nSeen = CKestraMessage::ArrivalsSeen();
            if (!bParty || !waiting() || CharactersElsewhere(pGame, pDest).empty()) break;
            ApplyProgressMessages();
            ApplySpriteUpdates(sDest);
            PollForMessages(nSeen);
        }
        if (!SessionOpen()) return;
        pLayer->SendSynchronizationSignal(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_ARRIVED);
        nStart = GetTickCount();
        for (;;) {
            const ULONGLONG nSeen = CKestraMessage::ArrivalsSeen();
            if (!waiting() ||
                pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_FROM_HOST, CKestraMessage::SYNC_RELEASE)) {
                break;
            }
            ApplyProgressMessages();
            PollForMessages(nSeen);
        }
        return;
    }
    cBar.m_bRemoteFlag = 1;
    cBar.m_nStatusCode = nTimeout;
    LONG nShown = nTimeout;
    const DWORD nStart = GetTickCount();
    // The silent are removed once a time-out, not on every pass while their
    // leaving is under way.
    DWORD nKickedAt = nStart;
    BOOL bKicked = FALSE;
    while (SessionWaitGoesOn() &&
           !pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_ARRIVED)) {
        const DWORD nNow = GetTickCount();
        const DWORD nElapsed = nNow - nStart;
        LONG nLeft = 0;
        if (nElapsed >= static_cast<DWORD>(nTimeout) * 1000u) {
            if (!bKicked || nNow - nKickedAt >= static_cast<DWORD>(nTimeout) * 1000u) {
                pLayer->KickUnsynchronizedPlayers(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_ARRIVED);
                bKicked = TRUE;
                nKickedAt = nNow;
            }
        } else {
            nLeft = nTimeout - static_cast<LONG>(nElapsed / 1000u);
        }
        if (bParty && nShown > LATE_ARRIVAL_SECONDS && nLeft <= LATE_ARRIVAL_SECONDS) {
            // A player whose character is still on its way this late is not
            // coming: it leaves the session and the host brings the rest.
            for (const SElsewhere& c : CharactersElsewhere(pGame, pDest)) {
                const int nPlayer = pGame->m_cMultiplayerSettings.GetCharacterControlledByPlayer(c.nCharacterSlot);
                if (nPlayer < 0 || nPlayer >= CNETWORK_MAX_PLAYERS || nPlayer == pNet->GetLocalSlot()) continue;
                const DWORD nPlayerId = pNet->GetPlayerID(nPlayer);
                if (nPlayerId != 0) {
                    PlatformLog("Session party move: player slot %d is late and is removed", nPlayer);
                    pNet->KickPlayer(nPlayerId, TRUE);
                }
            }
        }
        if (nLeft != nShown) {
            nShown = nLeft;
            cBar.m_nStatusCode = nLeft;
            SendBar();
        }
        AnswerAreaRequests();
        ApplyProgressMessages();
        if (bParty) {
            ApplySpriteUpdates(sDest);
            for (const SElsewhere& c : CharactersElsewhere(pGame, pDest)) {
                if (pGame->m_cMultiplayerSettings.GetCharacterControlledByPlayer(c.nCharacterSlot) != pNet->GetLocalSlot()) {
                    continue;
                }
                MoveStraggler(pGame, c.nId, pDest, ptEntry);
            }
        }
        Poll();
    }
    if (bParty) ApplySpriteUpdates(sDest);
    pLayer->SendSynchronizationSignal(CKestraMessage::SIGNAL_FROM_HOST, CKestraMessage::SYNC_RELEASE);
    pGame->m_cMultiplayerSettings.SetListenToJoinRequests(bListen, FALSE);
}

// A character left behind is sent after the party by the same travel a
// script would order, and the screen follows it when nobody of the party
// is left where it looks.
void CSessionAreaMove::MoveStraggler(CVntGame* pGame, LONG nId, CGameArea* pDest, POINT ptEntry) {
    CGameObject* pObject = CAIObjectAccess::Deny(nId);
    CGameSprite* p = SpriteOf(pObject);
    if (p == nullptr) {
        if (pObject != nullptr) CAIObjectAccess::ReleaseDeny(nId);
        return;
    }
    p->m_syncState.Reset(TRUE);
    CAIAction cAction(ACTION_TRAVEL_TO_AREA, ptEntry, 0, 1);
    cAction.SetString1(pDest->m_resRef.GetResRefString());
    p->ClearActions(FALSE);
    p->m_posOrderMarker = {-1, -1};
    p->SetCurrAction(cAction);
    p->ExecuteAction();
    CGameArea* pVisible = pGame->GetVisibleArea();
    if (pVisible != nullptr && pVisible->m_nCharacters == 0 && p->m_pArea != nullptr && p->m_pArea != pVisible) {
        pGame->UnselectAll();
        pVisible->m_iPicked = CGameObjectArray::INVALID_INDEX;
        pVisible->m_bPicked = 0;
        pVisible->m_nToolTip = 0;
        pVisible->OnDeactivation();
        pGame->m_visibleArea = p->m_pArea->m_nAreaIndex;
        p->m_pArea->OnActivation();
    }
    CAIObjectAccess::ReleaseDeny(nId);
}
