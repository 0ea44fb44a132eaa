// Arbitrary stored effect records offered to a party member standing in a
// loaded area of a running game, beside a second member and a creature of
// the other side: each record is built by the factory (or refused), copied
// and turned into an entry, admitted or not against rolls taken from the
// input, and run in the member's equipped and timed lists over a few
// passes; then removed by opcode and dispelled. Opcodes whose rules are
// built apply for real here, those that summon, kill (and ask after the
// party) or launch projectiles into the area included. Each input gets a
// fresh area and party; what the effects left in the area goes with it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BitmapWriter.h"
#include "FuzzLoaded.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameObjectArray.h"
#include "res/types/TkResBitmap.h"

namespace {

const int32_t ROOM_WIDTH = 40;
const int32_t ROOM_HEIGHT = 30;

// A room with walls round it, as a 4-bit search image.
std::vector<uint8_t> RoomImage() {
    SBitmapSource c;
    c.nWidth = ROOM_WIDTH;
    c.nHeight = ROOM_HEIGHT;
    c.nBits = 4;
    c.aPixels.assign(static_cast<size_t>(c.nWidth * c.nHeight), 1);
    for (int32_t x = 0; x < c.nWidth; x++) {
        c.aPixels[static_cast<size_t>(x)] = c.aPixels[static_cast<size_t>((c.nHeight - 1) * c.nWidth + x)] = 0;
    }
    for (int32_t y = 0; y < c.nHeight; y++) {
        c.aPixels[static_cast<size_t>(y * c.nWidth)] = c.aPixels[static_cast<size_t>(y * c.nWidth + c.nWidth - 1)] = 0;
    }
    return CBitmapWriter::WriteBitmap(c);
}

struct SGame {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    // Kept for the run: a resource of the application's is not freed with it.
    std::vector<uint8_t> aRoom = RoomImage();
    CFuzzLoaded<CResBitmap>* pRoom = new CFuzzLoaded<CResBitmap>(aRoom.data(), aRoom.size());

    SGame() : pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        PlatformSetLogFile(nullptr);
        if (!pRoom->Parse(pRoom->m_pData)) __builtin_trap();
    }

    // The area the game shows, its maps loaded as an area load leaves them.
    CGameArea* Area() {
        CGameArea* pArea = new CGameArea(0);
        pArea->m_resRef = CResRef("FUZZ");
        if (!pArea->m_cSearchBitmap.LoadImage(pArea, *pRoom, CResRef("FUZZSR"))) __builtin_trap();
        pArea->m_pMarks = new BYTE[static_cast<size_t>(ROOM_WIDTH * ROOM_HEIGHT)]();
        pArea->m_cVantorel.m_nAreaWidth = ROOM_WIDTH * 16;
        pArea->m_cVantorel.m_nAreaHeight = ROOM_HEIGHT * 12;
        pArea->m_bLoaded = TRUE;
        pGame->m_gameAreas[0] = pArea;
        pGame->m_visibleArea = 0;
        return pArea;
    }

    CGameSprite* Creature(CGameArea* pArea, const POINT& pt, BYTE nAllegiance, BOOL bMember) {
        CGameSprite* p = new CGameSprite();
        // Every creature in the game has an animation, which damage and death ask.
        p->m_animation.SetAnimationType(new CGameAnimationType());
        p->m_typeAI.m_nEA = nAllegiance;
        pGame->m_cObjectArray.Add(&p->m_id, p);
        if (bMember) pGame->AddCharacterToParty(p->GetId(), -1);
        p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }

    // The area goes with what stands in it; the members, and whatever the
    // effects left outside it, go with the registry.
    void Clear() {
        delete pGame->m_gameAreas[0];
        pGame->m_gameAreas[0] = nullptr;
        CPtrList& lMessages = pApp->m_cMessageHandler.m_lMessages;
        while (!lMessages.IsEmpty()) delete static_cast<CMessage*>(lMessages.RemoveHead());
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            pGame->m_aCharacters[i] = pGame->m_aCharacterPortraits[i] = CGameObjectArray::INVALID_INDEX;
        }
        pGame->m_nCharacters = 0;
        pGame->m_bPartyDeath = 0;
        pGame->m_cObjectArray.Clean();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > (1u << 16)) return 0;
    static SGame* s_pGame = new SGame();
    CGameArea* pArea = s_pGame->Area();
    CGameSprite* pMember = s_pGame->Creature(pArea, {200, 150}, 2, TRUE);
    CGameSprite* pOther = s_pGame->Creature(pArea, {260, 150}, 2, TRUE);
    CGameSprite* pEnemy = s_pGame->Creature(pArea, {400, 250}, 255, FALSE);
    // A source that is the record's own, the other side's or the party's.
    const LONG aSources[] = {CGameObjectArray::INVALID_INDEX, pEnemy->GetId(), pOther->GetId()};

    BYTE aRolls[CGameEffect::ROLL_COUNT] = {10, 10, 10, 10, 10, 50, 50};
    if (nSize >= sizeof(aRolls)) memcpy(aRolls, pData, sizeof(aRolls));
    {
        CGameEffectList cEquipped, cTimed;
        const size_t nRecords = nSize / sizeof(CGameEffectBase);
        for (size_t i = 0; i < nRecords; i++) {
            CGameEffectBase cRecord;
            memcpy(static_cast<void*>(&cRecord), pData + i * sizeof(CGameEffectBase), sizeof(cRecord));
            CGameEffect* pEffect = CGameEffect::CreateFromStoredEffect(cRecord);
            if (pEffect == nullptr) continue;
            if (aSources[i % 3] != CGameObjectArray::INVALID_INDEX) pEffect->m_sourceId = aSources[i % 3];
            std::unique_ptr<CGameEffect> pCopy(pEffect->Copy());
            std::unique_ptr<ITEM_EFFECT> pEntry(pEffect->GetItemEffect());
            if (!pEffect->CheckAdd(pMember, aRolls)) {
                delete pEffect;
                continue;
            }
            (pEffect->m_durationType == CGameEffect::TIMING_WHILE_EQUIPPED ? cEquipped : cTimed).AddTail(pEffect);
        }
        for (int nPass = 0; nPass < 3; nPass++) {
            cEquipped.Process(pMember);
            cTimed.Process(pMember);
            cTimed.AnyDue();
        }
        if (nSize >= 2) {
            cTimed.RemoveAllOfType(pData[0], -1);
            cTimed.Dispel(nullptr, TRUE, TRUE, pData[1], 10);
        }
    }
    s_pGame->Clear();
    return 0;
}
