// The colour range and colour effect lists from outside: a block of any size
// read into each list (taken only when whole and every code names a colour
// range, or every range for an effect), appended to what it holds, written
// back and read again to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "animations/ColorEffects.h"

namespace {

// Layer 0 to 3 in the high four bits, range 0 to 6 in the low four.
bool CodesName(const uint8_t* pData, LONG n, LONG nRecord, LONG nCodeAt, bool bEvery) {
    for (LONG i = 0; i + nRecord <= n; i += nRecord) {
        const uint8_t c = pData[i + nCodeAt];
        if ((c >> 4) <= 3 && (c & 0x0F) <= 6) continue;
        if (bEvery && c == 0xFF) continue;
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > (1u << 16)) return 0;
    const LONG n = static_cast<LONG>(nSize);
    CColorRanges cRanges;
    CColorEffects cEffects;
    const BOOL bRanges = cRanges.Unmarshal(pData, n, "FUZZ");
    const BOOL bEffects = cEffects.Unmarshal(pData, n, "FUZZ");
    const bool bRangesWhole = n % CColorRanges::RECORD_SIZE == 0 && CodesName(pData, n, CColorRanges::RECORD_SIZE, 0, false);
    const bool bEffectsWhole =
        n % CColorEffects::RECORD_SIZE == 0 && CodesName(pData, n, CColorEffects::RECORD_SIZE, 1, true);
    if ((bRanges != FALSE) != bRangesWhole || (bEffects != FALSE) != bEffectsWhole) abort();
    // A second block appends.
    cRanges.Unmarshal(pData, n - n % CColorRanges::RECORD_SIZE, "FUZZ");
    BYTE* pOut = nullptr;
    const LONG nRanges = cRanges.Marshal(&pOut);
    CColorRanges cRangesBack;
    if (!cRangesBack.Unmarshal(pOut, nRanges, "FUZZ") || cRangesBack.GetCount() != cRanges.GetCount()) abort();
    delete[] pOut;
    const LONG nEffects = cEffects.Marshal(&pOut);
    CColorEffects cEffectsBack;
    if (!cEffectsBack.Unmarshal(pOut, nEffects, "FUZZ") || cEffectsBack.GetCount() != cEffects.GetCount()) abort();
    BYTE* pAgain = nullptr;
    if (cEffectsBack.Marshal(&pAgain) != nEffects || (nEffects > 0 && memcmp(pOut, pAgain, nEffects) != 0)) abort();
    delete[] pOut;
    delete[] pAgain;
    cEffects.CopyFrom(cEffectsBack);
    return 0;
}
