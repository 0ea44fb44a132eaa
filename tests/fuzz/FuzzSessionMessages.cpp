// Messages from the other players of a session, on arbitrary bytes, through
// the dispatcher: the receiver's situation from the first byte (it hosts or
// not, the senders lead or not, it is ready or not, a game runs or not,
// state messages are held or not), then messages each behind the sender's
// slot and its length, handed on as the network object hands them on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <thread>

#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

const int PLAYERS = 4;

struct SSession {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    LONG nCreature;

    SSession() : pApp(new CKestraTalvik()), pGame(new CVntGame()), nCreature(-1) {
        pApp->m_pObjectGame = pGame;
        // The program's main thread draws every frame asked for; an area
        // loaded for a peer's area move waits for one.
        std::thread([pApp = pApp]() {
            for (;;) {
                pApp->m_bRenderRequested = FALSE;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }).detach();
    }

    // A creature that messages can name; an input that ended the game took
    // the last one with it.
    void KeepCreature() {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nCreature, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
            pGame->m_cObjectArray.ReleaseShare(nCreature, CGameObjectArray::THREAD_ASYNCH);
            return;
        }
        CGameSprite* pSprite = new CGameSprite();
        // It stands in a party slot, and party members belong to the game:
        // a save some messages start writes them with the game.
        pSprite->m_bGlobal = TRUE;
        pGame->m_cObjectArray.Add(&pSprite->m_id, pSprite);
        nCreature = pSprite->m_id;
    }

    // The same session before every input, whatever the last one did to it.
    void Reset(uint8_t nSituation) {
        CNetwork& n = pApp->cNetwork;
        BOOL bHost = nSituation & 1;
        n.m_bSessionOpen = TRUE;
        n.m_bSessionHosting = bHost;
        n.m_nServiceProvider = 1;
        static const char* s_aNames[] = {"Hal", "Ann", "Bob", "Cid"};
        for (int i = 0; i < 6; i++) n.SetVisiblePlayer(i, i < PLAYERS ? 100 + i : 0, i < PLAYERS ? s_aNames[i] : "");
        for (int i = 0; i < 6; i++) n.RemoveFromKickedList(n.GetKickedId(i));
        n.SetHostSlot(0);
        n.SetLocalSlot(bHost ? 0 : 1);

        CKestraMessage& m = pApp->m_cKestraMessage;
        for (int i = 0; i < CKestraMessage::SIGNAL_SLOTS; i++) m.m_aSignalPlayer[i] = CKestraMessage::SIGNAL_FREE;
        m.m_nSignalHead = m.m_nSignalTail = 0;
        m.m_bVersionMismatch = 0;
        m.m_bSessionLost = 0;
        m.m_bSessionClosed = 0;
        m.m_cChatBuffer.Clear();
        // A kick's pause for its notice says nothing about the parsing.
        m.m_nKickGraceMs = 0;
        m.m_bScriptSyncRequested = m.m_bScriptSyncPassed = 0;
        m.m_bScriptSyncActive = m.m_bScriptSyncComplete = 0;
        m.m_nScriptSyncRequesters = 0;

        CMultiplayerSettings& s = pGame->m_cMultiplayerSettings;
        s.InitializeSettings();
        for (int i = 0; i < PLAYERS; i++) {
            s.m_pPlayerPermissions[i].SetPermission(CGamePermission::LEADER, (nSituation & 2) ? 1 : 0);
        }
        if (nSituation & 4) s.m_pnPlayerReady[0] = n.GetLocalPlayerID();
        KeepCreature();
        pGame->m_bGameLoaded = (nSituation & 8) ? TRUE : FALSE;
        pGame->m_bHoldMessages = (nSituation & 16) ? 1 : 0;
        for (int i = 0; i < 6; i++) pGame->m_aCharacters[i] = pGame->m_aCharacterPortraits[i] = i == 2 ? nCreature : CGameObjectArray::INVALID_INDEX;
        pGame->m_cRemoteObjectArray.Clear();
        pGame->m_cRemoteObjectArray.AddLocal(100, 65537, nCreature);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1 || nSize > FUZZ_MAX_INPUT) return 0;
    static SSession* s_pSession = new SSession();
    s_pSession->Reset(pData[0]);
    CMessageHandler& cHandler = s_pSession->pApp->m_cMessageHandler;
    size_t nAt = 1;
    while (nAt + 3 <= nSize) {
        SHORT nSlot = static_cast<SHORT>(pData[nAt] % 8) - 1;
        size_t nLength = pData[nAt + 1] | (static_cast<size_t>(pData[nAt + 2]) << 8);
        nAt += 3;
        if (nLength > nSize - nAt) nLength = nSize - nAt;
        // The network object hands the dispatcher a buffer of its own.
        BYTE* pPacket = new BYTE[nLength != 0 ? nLength : 1];
        if (nLength != 0) memcpy(pPacket, pData + nAt, nLength);
        cHandler.DispatchPacket(nSlot, pPacket, static_cast<DWORD>(nLength));
        delete[] pPacket;
        nAt += nLength;
    }
    s_pSession->pGame->m_bHoldMessages = 0;
    cHandler.ProcessMessages();
    cHandler.UpdateSession();
    return 0;
}
