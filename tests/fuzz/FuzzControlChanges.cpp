// The host's control changes as a client receives them, on arbitrary bytes,
// against a game with two loaded areas whose objects are mapped the way an
// area load maps them.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

const LONG LOCAL_PLAYER = 2002;

struct SGame {
    CKestraTalvik* pApp;
    CVntGame* pGame;

    SGame() : pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        pApp->cNetwork.m_bSessionOpen = TRUE;
        pApp->cNetwork.m_idLocalPlayer = LOCAL_PLAYER;
        const char* aszNames[] = {"AR0602", "AR1000"};
        for (BYTE i = 0; i < 2; i++) {
            CGameArea* pArea = new CGameArea(i);
            pArea->m_resRef = CResRef(aszNames[i]);
            // Gives each area its own load owner, -3 for the first and -4 for the second. The
            // reset after each input repeats these two values.
            pArea->m_nAreaLoadOwnerId = -3 - i;
            pGame->m_gameAreas[i] = pArea;
            // The load fields must be set before the objects are added. The first instance is put
            // back to 0xFFFFFFFF for each area and copied into the area only once its eight
            // objects are in.
            pGame->m_bInLoadArea = 1;
            pGame->m_nLoadAreaPlayerId = pArea->m_nAreaLoadOwnerId;
            pGame->m_nLoadAreaFirstInstance = 0xFFFFFFFF;
            for (int n = 0; n < 8; n++) {
                CGameObject* pObject = new CGameObject();
                pGame->m_cObjectArray.Add(&pObject->m_id, pObject);
            }
            pGame->m_bInLoadArea = 0;
            pArea->m_nFirstObjectInstance = static_cast<LONG>(pGame->m_nLoadAreaFirstInstance);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    // Built on the first input and kept for the whole run, so whatever one input changes in the
    // mappings has to be undone before the next.
    static SGame* s_pGame = new SGame();
    CGameRemoteObjectArray& cMap = s_pGame->pGame->m_cRemoteObjectArray;
    cMap.UnmarshalControlChanges(pData, static_cast<DWORD>(nSize));
    // Back to the mappings of the load for the next input.
    cMap.Clear();
    CGameObjectArray& cObjects = s_pGame->pGame->m_cObjectArray;
    for (SHORT i = 0; i <= cObjects.GetArrayMax(); i++) {
        CGameObject* pObject = nullptr;
        LONG nId = cObjects.FindIdByInstance(i);
        if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) continue;
        // Eight objects were added per area, so indexes 0 to 7 go back to owner -3 and 8 to 15 to
        // -4. The remote id is set to the local one, and the map entry is added from the same
        // values so that object and map agree.
        pObject->m_remotePlayerID = i < 8 ? -3 : -4;
        pObject->m_remoteObjectID = nId;
        cMap.AddLocal(pObject->m_remotePlayerID, nId, nId);
    }
    return 0;
}
