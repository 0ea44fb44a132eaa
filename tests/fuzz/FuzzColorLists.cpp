// The colour range and colour effect lists from outside: a block of any size
// read into each list, appended to what it holds, written back and read
// again to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "animations/ColorEffects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > (1u << 16)) return 0;
    const LONG n = static_cast<LONG>(nSize);
    CColorRanges cRanges;
    CColorEffects cEffects;
    const BOOL bRanges = cRanges.Unmarshal(pData, n);
    const BOOL bEffects = cEffects.Unmarshal(pData, n);
    if (bRanges != (n % CColorRanges::RECORD_SIZE == 0) || bEffects != (n % CColorEffects::RECORD_SIZE == 0)) abort();
    // A second block appends.
    cRanges.Unmarshal(pData, n - n % CColorRanges::RECORD_SIZE);
    BYTE* pOut = nullptr;
    const LONG nRanges = cRanges.Marshal(&pOut);
    CColorRanges cRangesBack;
    if (!cRangesBack.Unmarshal(pOut, nRanges) || cRangesBack.GetCount() != cRanges.GetCount()) abort();
    delete[] pOut;
    const LONG nEffects = cEffects.Marshal(&pOut);
    CColorEffects cEffectsBack;
    if (!cEffectsBack.Unmarshal(pOut, nEffects) || cEffectsBack.GetCount() != cEffects.GetCount()) abort();
    BYTE* pAgain = nullptr;
    if (cEffectsBack.Marshal(&pAgain) != nEffects || (nEffects > 0 && memcmp(pOut, pAgain, nEffects) != 0)) abort();
    delete[] pOut;
    delete[] pAgain;
    cEffects.CopyFrom(cEffectsBack);
    return 0;
}
