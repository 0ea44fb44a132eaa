// Creature files on arbitrary bytes: a creature reads them whole or refuses
// them; one that reads is written back, and the written file must read again
// and write itself out the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzLoaded.h"
#include "creatures/GameSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    FuzzLogNowhere();
    CGameSprite cFirst;
    if (!cFirst.Unmarshal(pData, static_cast<DWORD>(nSize), static_cast<WORD>(nSize % 16))) return 0;
    std::vector<BYTE> aFirst;
    WORD nFacing = 0;
    cFirst.Marshal(aFirst, nFacing, TRUE, TRUE);
    CGameSprite cSecond;
    if (!cSecond.Unmarshal(aFirst.data(), static_cast<DWORD>(aFirst.size()), nFacing)) abort();
    std::vector<BYTE> aSecond;
    cSecond.Marshal(aSecond, nFacing, TRUE, TRUE);
    if (aSecond != aFirst) abort();
    // What the export leaves out must still be a creature file.
    std::vector<BYTE> aExported;
    cSecond.Marshal(aExported, nFacing, FALSE, FALSE);
    CGameSprite cThird;
    if (!cThird.Unmarshal(aExported.data(), static_cast<DWORD>(aExported.size()), nFacing)) abort();
    return 0;
}
