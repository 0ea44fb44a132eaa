// Game records ("QUORVEL.GAM") on arbitrary bytes: the record is read into
// the game object, which then writes its own record; that record must read
// again. Between inputs every creature the record made is deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzGame.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"

namespace {

using SGame = SFuzzGame;

void DeleteCreature(CVntGame* pGame, LONG nId) {
    CGameObject* p = nullptr;
    if (pGame->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &p, INFINITE) != CGameObjectArray::SUCCESS) {
        return;
    }
    static_cast<CGameSprite*>(p)->RemoveFromArea();
    delete p;
}

// The game as it was before the record.
void Reset(CKestraTalvik* pApp, CVntGame* pGame) {
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (pGame->m_aCharacters[i] != CGameObjectArray::INVALID_INDEX) DeleteCreature(pGame, pGame->m_aCharacters[i]);
        pGame->m_aCharacters[i] = CGameObjectArray::INVALID_INDEX;
        pGame->m_aCharacterPortraits[i] = CGameObjectArray::INVALID_INDEX;
    }
    pGame->m_nCharacters = 0;
    while (!pGame->m_lstGlobalCreatures.IsEmpty()) {
        DeleteCreature(pGame, static_cast<LONG>(reinterpret_cast<intptr_t>(pGame->m_lstGlobalCreatures.RemoveHead())));
    }
    pGame->m_lstFamiliars.RemoveAll();
    for (CPtrList& lPool : pGame->m_aAlignmentLevelLists) {
        while (!lPool.IsEmpty()) delete static_cast<CResRef*>(lPool.RemoveHead());
    }
    pGame->m_variables.ClearAll();
    pGame->m_namedCreatures.ClearAll();
    pGame->m_cJournal.ClearAll();
    // The notices of members left out.
    CPtrList& lMessages = pApp->m_cMessageHandler.m_lMessages;
    while (!lMessages.IsEmpty()) delete static_cast<CMessage*>(lMessages.RemoveHead());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT || nSize == 0) return 0;
    static SGame s_cGame;
    CVntGame* pGame = s_cGame.pGame;
    if (pGame->Unmarshal(pData, static_cast<LONG>(nSize), FALSE)) {
        BYTE* pWritten = nullptr;
        LONG nWritten = 0;
        if (pGame->Marshal(&pWritten, &nWritten, FALSE)) {
            Reset(s_cGame.pApp, pGame);
            if (!pGame->Unmarshal(pWritten, nWritten, FALSE)) abort();
            delete[] pWritten;
        }
    }
    Reset(s_cGame.pApp, pGame);
    return 0;
}
