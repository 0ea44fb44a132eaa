// The creature update as another machine sends it, on arbitrary bytes, read
// against a game in a session that maps four creatures of player 4 (this
// machine is player 1, so every update it reads is applied): a body that is
// read runs on its creature, whatever groups it claims.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

const LONG REMOTE_PLAYER = 4;
const int CREATURES = 4;

struct SGame : SFuzzGame {
    SGame() {
        pApp->cNetwork.m_bSessionOpen = TRUE;
        pApp->cNetwork.m_idLocalPlayer = 1;
        AddRemoteObjects<CGameSprite>(REMOTE_PLAYER, CREATURES);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static SGame* s_pGame = new SGame();
    (void)s_pGame;
    CMessageSpriteUpdate cUpdate(nullptr, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
    if (!cUpdate.Unmarshal(pData, static_cast<DWORD>(nSize))) return 0;
    cUpdate.Run();
    return 0;
}
