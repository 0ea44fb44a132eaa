// The messages of the scripted objects and of the area's objects as another
// machine sends them, on arbitrary bytes: the packet's subtype chooses the
// message as the receiving game does; its body is read against a game
// that maps eight objects of player 4. A body that is read is written again,
// and what is written reads back and writes the same bytes once more (names
// may come back upper-cased, so the first body need not be the input).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzGame.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageArea.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MessageScriptState.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT || nSize < 3) return 0;
    static SFuzzRemoteObjectsGame* s_pGame = new SFuzzRemoteObjectsGame();
    (void)s_pGame;
    std::unique_ptr<CMessage> pMessage(CMessage::CreateFromSubType(pData[2]));
    if (pMessage == nullptr || !pMessage->Unmarshal(pData, static_cast<DWORD>(nSize))) return 0;
    std::vector<BYTE> aFirst = FuzzWrittenPacket(*pMessage);
    // A target not mapped here is none: only a variable is read without one,
    // and nothing is sent for it again.
    if (aFirst.size() <= 3) return 0;
    std::unique_ptr<CMessage> pAgain(CMessage::CreateFromSubType(pData[2]));
    FuzzCheckRewritten(*pAgain, aFirst);
    return 0;
}
