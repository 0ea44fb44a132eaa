// Arbitrary stored effect records offered to a test creature: each is built
// by the factory (or refused), copied and turned into an entry, admitted or
// not against rolls taken from the input, and run in the creature's equipped
// and timed lists over a few passes; then removed by opcode and dispelled.
// Opcodes whose rules are built apply for real here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzLoaded.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > (1u << 16)) return 0;
    CGameSprite cSprite;
    cSprite.m_typeAI.m_nEA = 128;
    // Every creature in the game has an animation, which damage and death ask.
    cSprite.m_animation.SetAnimationType(new CGameAnimationType());
    BYTE aRolls[CGameEffect::ROLL_COUNT] = {10, 10, 10, 10, 10, 50, 50};
    if (nSize >= sizeof(aRolls)) memcpy(aRolls, pData, sizeof(aRolls));
    CGameEffectList cEquipped, cTimed;
    const size_t nRecords = nSize / sizeof(CGameEffectBase);
    for (size_t i = 0; i < nRecords; i++) {
        CGameEffectBase cRecord;
        memcpy(static_cast<void*>(&cRecord), pData + i * sizeof(CGameEffectBase), sizeof(cRecord));
        CGameEffect* pEffect = CGameEffect::CreateFromStoredEffect(cRecord);
        if (pEffect == nullptr) continue;
        std::unique_ptr<CGameEffect> pCopy(pEffect->Copy());
        std::unique_ptr<ITEM_EFFECT> pEntry(pEffect->GetItemEffect());
        if (!pEffect->CheckAdd(&cSprite, aRolls)) {
            delete pEffect;
            continue;
        }
        (pEffect->m_durationType == CGameEffect::TIMING_WHILE_EQUIPPED ? cEquipped : cTimed).AddTail(pEffect);
    }
    for (int nPass = 0; nPass < 3; nPass++) {
        cEquipped.Process(&cSprite);
        cTimed.Process(&cSprite);
        cTimed.AnyDue();
    }
    if (nSize >= 2) {
        cTimed.RemoveAllOfType(pData[0], -1);
        cTimed.Dispel(nullptr, TRUE, TRUE, pData[1], 10);
    }
    return 0;
}
