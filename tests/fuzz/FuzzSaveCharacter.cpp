// Saved-game character records, as save files and other players give them,
// on arbitrary bytes: a 384-byte record, then the creature file it goes
// with. The record goes into the creature, restored into the game or not as
// its first byte says; a creature that took a record writes it again, and
// what it writes reads into another creature and writes itself out the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzGame.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameSaveCharacter.h"
#include "game/VntGame.h"

namespace {

struct SGame : SFuzzGame {
    SGame() {
        // A record may name the sample area: it is loaded.
        CGameArea* pArea = new CGameArea(0);
        pArea->m_resRef = CResRef("AR0100");
        pArea->m_cVantorel.m_nAreaWidth = 640;
        pArea->m_cVantorel.m_nAreaHeight = 480;
        pGame->m_gameAreas[0] = pArea;
    }
};

// A creature of the game from file bytes, or an empty one.
CGameSprite* Build(CVntGame* pGame, const BYTE* pFile, DWORD nFile) {
    CGameSprite* p = new CGameSprite();
    pGame->m_cObjectArray.Add(&p->m_id, p);
    if (nFile != 0) p->Unmarshal(pFile, nFile, 0);
    return p;
}

void Destroy(CVntGame* pGame, CGameSprite* p) {
    p->RemoveFromArea();
    pGame->m_cObjectArray.Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr, INFINITE);
    delete p;
}

// A record without the fields the game record's writer fills.
CGameSaveCharacter Comparable(CGameSaveCharacter r) {
    r.m_creatureOffset = 0;
    r.m_creatureSize = 0;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT || nSize < sizeof(CGameSaveCharacter)) return 0;
    static SGame s_cGame;
    CVntGame* pGame = s_cGame.pGame;
    CGameSaveCharacter r;
    memcpy(&r, pData, sizeof(r));
    const BYTE* pFile = pData + sizeof(r);
    const DWORD nFile = static_cast<DWORD>(nSize - sizeof(r));
    const BOOL bRestore = (pData[0] & 0x2) != 0;

    CGameSprite* pFirst = Build(pGame, pFile, nFile);
    const BOOL bRead = pFirst->m_animation.m_animation != nullptr;
    pFirst->UnmarshalSaveCharacter(r, bRestore, FALSE);
    CGameSaveCharacter rWritten;
    std::vector<BYTE> aFile;
    pFirst->MarshalSaveCharacter(rWritten, aFile, FALSE);
    Destroy(pGame, pFirst);

    // What a creature writes of itself must read again.
    CGameSprite* pSecond = Build(pGame, aFile.data(), static_cast<DWORD>(aFile.size()));
    if (bRead && pSecond->m_animation.m_animation == nullptr) abort();
    pSecond->UnmarshalSaveCharacter(rWritten, FALSE, FALSE);
    CGameSaveCharacter rAgain;
    std::vector<BYTE> aAgain;
    pSecond->MarshalSaveCharacter(rAgain, aAgain, FALSE);
    Destroy(pGame, pSecond);
    if (!bRestore) {
        const CGameSaveCharacter a = Comparable(rAgain);
        const CGameSaveCharacter b = Comparable(rWritten);
        if (memcmp(&a, &b, sizeof(a)) != 0) abort();
    }
    return 0;
}
