// The effect batch as another machine sends it, on arbitrary bytes, read
// against a game that maps eight objects of player 4: a count, an element
// size and elements that each are an effect's whole body. A batch that is
// read is written again, and what is written reads back and writes the same
// bytes once more; then it runs, each element on its own target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzGame.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    static SFuzzRemoteObjectsGame* s_pGame = new SFuzzRemoteObjectsGame();
    (void)s_pGame;
    CMessageAddEffectBatch cBatch;
    if (!cBatch.Unmarshal(pData, static_cast<DWORD>(nSize))) return 0;
    std::vector<BYTE> aFirst = FuzzWrittenPacket(cBatch);
    if (aFirst.size() <= 3) abort();  // its target is mapped, so it is sent
    CMessageAddEffectBatch cAgain;
    FuzzCheckRewritten(cAgain, aFirst);
    cBatch.Run();
    return 0;
}
