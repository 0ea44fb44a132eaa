// An effect file's bytes, arbitrary: refused (wrong header, too short, an
// opcode without a class) or read as one effect, which then gives back its
// entry and copies itself.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzLoaded.h"
#include "effects/GameEffect.h"
#include "effects/ResHandleEFF.h"

namespace {

volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    std::unique_ptr<CGameEffect> pEffect(CResHandleEFF::EffectFromFile(pData, static_cast<DWORD>(nSize), "FUZZ.EFF"));
    if (pEffect == nullptr) return 0;
    std::unique_ptr<ITEM_EFFECT> pEntry(pEffect->GetItemEffect());
    std::unique_ptr<CGameEffect> pCopy(pEffect->Copy());
    s_nSink = s_nSink + pEntry->effectID + pCopy->m_effectId + pCopy->m_res.GetData()[0];
    return 0;
}
