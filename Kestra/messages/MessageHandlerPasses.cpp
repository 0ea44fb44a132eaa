// The handler's two passes of every update step: the dispatcher before the
// active screen's update, the session's duties after it.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageHandler.h"
#include "messages/MultiplayerSettings.h"
#include "messages/SessionJoiners.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenConnectionDoor.h"
#include "screens/ScreenMultiPlayerDoor.h"

// While an area received from the host loads, state messages wait for it;
// a game without a connection has nobody to wait for.
BOOL CMessageHandler::MayRunMessages() {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    return pGame == nullptr || !pGame->m_bHoldMessages || (pNet != nullptr && !NetworkGame());
}

void CMessageHandler::ProcessMessages() {
    if (MayRunMessages()) {
        // A message that a Run posts for running here joins this same pass.
        while (!m_lMessages.IsEmpty()) {
            CMessage* pMessage = static_cast<CMessage*>(m_lMessages.RemoveHead());
            RunInSendersName(pMessage);
            delete pMessage;
        }
    }
    CNetwork* pNet = Network();
    CKestraMessage* pLayer = MessageLayer();
    if (pNet == nullptr || pLayer == nullptr) return;
    while (SessionOpen() && pNet->PeekMessage()) {
        int nSlot = -1, nLocal = -1;
        DWORD nSize = 0;
        BYTE* pPacket = pNet->FetchMessage(nSlot, nLocal, nSize);
        if (pPacket == nullptr) break;
        DispatchPacket(static_cast<SHORT>(nSlot), pPacket, nSize);
        delete[] pPacket;
    }
    // The counts of what peers caused come out once their minute is up,
    // whether or not the peer goes on.
    CPeerLog::Flush();
    if (Hosting()) {
        pLayer->ProcessPlayersLeft();
        pLayer->SendObjectControlChanges();
    }
    if (pLayer->m_bDialogRequestPending && pLayer->m_bDialogReplyReceived) {
        if (--pLayer->m_nDialogReplyCountdown < 0) pLayer->ReleaseDialog();
    }
}

BOOL CMessageHandler::RunQueuedNow(CMessage* pMessage) {
    if (pMessage == nullptr || !MayRunMessages()) return FALSE;
    POSITION pos = m_lMessages.Find(pMessage);
    if (pos == nullptr) return FALSE;
    m_lMessages.RemoveAt(pos);
    RunInSendersName(pMessage);
    delete pMessage;
    return TRUE;
}

// A received message held for later is still its sender's doing when it
// runs: what it makes the game log counts as the sender's.
void CMessageHandler::RunInSendersName(CMessage* pMessage) {
    CNetwork* pNet = Network();
    if (pMessage->m_nSenderSlot < 0 || pNet == nullptr) {
        pMessage->Run();
        return;
    }
    int nLogSlot = CPeerLog::SLOT_NONE;
    DWORD nLogId = 0;
    CKestraMessage::GetLogAccount(pMessage->m_nSenderSlot, nLogSlot, nLogId);
    CPeerLog::CScope cServing(nLogSlot, nLogId);
    pMessage->Run();
}

void CMessageHandler::DispatchPacket(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CKestraMessage* pLayer = MessageLayer();
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (pLayer == nullptr || pNet == nullptr || pPacket == nullptr || nSize == 0) return;
    // What this packet makes the game log is the sender's doing.
    int nLogSlot = CPeerLog::SLOT_NONE;
    DWORD nLogId = 0;
    CKestraMessage::GetLogAccount(nPlayerSlot, nLogSlot, nLogId);
    CPeerLog::CScope cServing(nLogSlot, nLogId);
    if (pPacket[0] != 0xFF) {
        pLayer->OnChatMessage(nPlayerSlot, pPacket, nSize);
        return;
    }
    if (nSize < CKestraMessage::HEADER_LENGTH) {
        PeerLog("A session message of %u bytes from player slot %d dropped", nSize, nPlayerSlot);
        return;
    }
    // Until this player is in the game only its entry is served: the
    // settings, the version check and its characters.
    BOOL bReady = pGame != nullptr && pGame->GetMultiplayerSettings()->IsPlayerIdReady(pNet->GetLocalPlayerID());
    if (!bReady) {
        const CKestraMessage::SRoute* pRoute =
            pPacket[1] != CMessage::MSG_TYPE_CMESSAGE ? CKestraMessage::FindRoute(pPacket[1], pPacket[2]) : nullptr;
        if (pRoute != nullptr && pRoute->bBeforeReady) pLayer->Dispatch(nPlayerSlot, pPacket, nSize);
        return;
    }
    if (!CMessageAuthority::TakesFromSender(nPlayerSlot, pPacket[1], pPacket[2])) return;
    if (pPacket[1] != CMessage::MSG_TYPE_CMESSAGE) {
        pLayer->Dispatch(nPlayerSlot, pPacket, nSize);
        return;
    }
    if (nPlayerSlot < 0 || pPacket[2] > CMessage::MAX_SUBTYPE) return;
    CMessage* pMessage = CMessage::CreateFromSubType(pPacket[2]);
    if (pMessage == nullptr) return;
    pMessage->m_nSenderSlot = nPlayerSlot;
    if (!pMessage->Unmarshal(pPacket, nSize) || !CMessageAuthority::MayRunReceived(nPlayerSlot, pMessage)) {
        delete pMessage;
        return;
    }
    if (MayRunMessages()) {
        pMessage->Run();
        delete pMessage;
    } else {
        m_lMessages.AddTail(pMessage);
    }
}

void CMessageHandler::UpdateSession() {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    if (pNet == nullptr || g_pKestraTalvik == nullptr) return;
    CKestraMessage* pLayer = MessageLayer();
    CMultiplayerSettings* pSettings = pGame != nullptr ? pGame->GetMultiplayerSettings() : nullptr;

    if (Hosting()) g_pKestraTalvik->cMatchmakingClient.Update();

    if (Hosting() && pSettings != nullptr) {
        // A joining player gets its characters from a party formation, which
        // waits until the game may be saved.
        BOOL bJoined = pGame->m_bNewPlayerJoined != 0;
        if ((bJoined && pGame->CanSaveGame()) || pSettings->m_bCharacterArbitration) {
            CKestraScreenDoor* pActive = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
            CKestraScreenDoor* pPartyScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MULTIPLAYER);
            auto* pParty = dynamic_cast<CScreenMultiPlayerDoor*>(pPartyScreen);
            BOOL bStays = pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR) ||
                          pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD) ||
                          pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_SINGLEPLAYER) ||
                          pActive == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION) ||
                          (pActive == pPartyScreen && pParty != nullptr && pParty->m_bArbitrationMode);
            if (!bStays && pParty != nullptr) {
                pGame->StoreLeaderAreaInSettings();
                pGame->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
                pParty->m_bArbitrationMode = 1;
                pParty->UpdateStatusText(1);
                g_pKestraTalvik->SwitchToScreen(pPartyScreen);
                pSettings->SetCharacterArbitration(1);
                // A join that never completes must not hold everybody here.
                if (bJoined) CSessionJoiners::NoteArbitrationForJoin(pNet, pSettings);
            }
            if (bJoined) {
                pLayer->SendSettings(CString());
                pLayer->RequestCharacterUpdates(TRUE, 0, FALSE);
            } else if (!m_bArbitrationWasRequested && pSettings->m_bCharacterArbitration) {
                pLayer->RequestCharacterUpdates(TRUE, 0, FALSE);
            }
            pGame->m_bNewPlayerJoined = 0;
        }
    }
    CSessionJoiners::Update(pNet, pGame, pLayer);
    if (pSettings != nullptr) m_bArbitrationWasRequested = pSettings->m_bCharacterArbitration;

    // A host's own close makes the network thread find the connection gone
    // and report a loss too: a close flagged before the loss is the host's.
    const BOOL bClosedFirst = pLayer->m_bSessionClosed;
    BOOL bLostHere = FALSE;
    if (pLayer->m_bSessionLost) {
        pLayer->m_bSessionLost = 0;
        bLostHere = TRUE;
        pNet->CloseSession(TRUE);
    }
    if (pLayer->m_bSessionClosed) {
        if (pGame != nullptr && pGame->m_bGameLoaded) {
            CKestraScreenDoor* pScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION);
            auto* pConnection = dynamic_cast<CScreenConnectionDoor*>(pScreen);
            if (pConnection != nullptr) {
                g_pKestraTalvik->SwitchToScreen(pScreen);
                if (NetworkGame()) pConnection->ShowSessionEndMessage();
            }
            // The session has ended by the time this step sees it: the host
            // saves when it hosted the session that closed, and not when the
            // close was the loss that this step itself just ended.
            BOOL bHosted = Hosting() ||
                           (pLayer->m_bClosedWhileHosting && (!bLostHere || bClosedFirst));
            if (bHosted) pGame->SaveGame(0, 0, 1);
            pGame->DestroyGame(TRUE, FALSE);
        }
        if (SessionOpen()) pNet->CloseSession(TRUE);
        // What was demanded in that session is owed by no one now, and
        // what its players' games did lets them ask nothing more.
        pLayer->ClearResourceDemands();
        CMessageAuthority::ForgetNotes();
        pLayer->m_bSessionClosed = 0;
        pLayer->m_bClosedWhileHosting = 0;
    }
}
