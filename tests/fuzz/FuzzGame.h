// What the fuzz targets that run game code stand on: an application with its
// game, logging nowhere (a refusal is a line each, not a file in the folder
// the target runs in), and the packet a message sends.
#pragma once

#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

struct SFuzzGame {
    CKestraTalvik* pApp;
    CVntGame* pGame;

    SFuzzGame() : pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        PlatformSetLogFile(nullptr);
    }

    // nCount new objects of type T, mapped as player nPlayer's objects 0 to
    // nCount - 1, as a session maps another machine's.
    template <class T>
    void AddRemoteObjects(LONG nPlayer, int nCount) {
        for (int n = 0; n < nCount; n++) {
            T* pObject = new T();
            pGame->m_cObjectArray.Add(&pObject->m_id, pObject);
            pObject->m_remotePlayerID = nPlayer;
            pObject->m_remoteObjectID = n;
            pGame->m_cRemoteObjectArray.Add(nPlayer, n, pObject->m_id, 0);
        }
    }
};

// A game in which another machine's player REMOTE_PLAYER has eight objects of
// the base AI type, its objects 0 to 7.
struct SFuzzRemoteObjectsGame : SFuzzGame {
    static constexpr LONG REMOTE_PLAYER = 4;
    SFuzzRemoteObjectsGame() { AddRemoteObjects<CGameAIBase>(REMOTE_PLAYER, 8); }
};

// The packet a 'C' message sends: 0xFF, the type, the subtype and its body.
inline std::vector<BYTE> FuzzWrittenPacket(CMessage& cMessage) {
    std::vector<BYTE> aBuffer(CMessage::STATICBUFFERSIZE);
    BYTE* pBody = aBuffer.data();
    DWORD nBody = 0;
    cMessage.Marshal(&pBody, &nBody);
    std::vector<BYTE> aPacket = {0xFF, 'C', cMessage.GetMsgSubType()};
    aPacket.insert(aPacket.end(), aBuffer.begin(), aBuffer.begin() + nBody);
    return aPacket;
}

// A packet the game wrote must read back whole into cAgain and be written the
// same again; the fuzzer stops at the first that does not.
inline void FuzzCheckRewritten(CMessage& cAgain, const std::vector<BYTE>& aWritten) {
    if (!cAgain.Unmarshal(aWritten.data(), static_cast<DWORD>(aWritten.size()))) abort();
    if (FuzzWrittenPacket(cAgain) != aWritten) abort();
}
