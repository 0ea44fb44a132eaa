// Exported character files (".CHR") on arbitrary bytes: a file is imported
// into a slot the first byte chooses, or refused; an imported creature is
// deleted again.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"

namespace {

using SGame = SFuzzGame;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static SGame s_cGame;
    CVntGame* pGame = s_cGame.pGame;
    const int nSlot = nSize > 0 ? pData[nSize - 1] % 7 : 0;
    const LONG nId = pGame->ImportCharacterData(pData, static_cast<DWORD>(nSize), CResRef("FUZZ"), nSlot, nullptr);
    if (nId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* p = nullptr;
        if (pGame->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &p, INFINITE) == CGameObjectArray::SUCCESS) {
            delete p;
        }
    }
    return 0;
}
