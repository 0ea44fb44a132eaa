// A block of effect records, arbitrary, read in both forms: as 264-byte
// stored records and as 48-byte item entries (whole records only, opcodes
// without a class skipped). What was read is written in both forms, and a
// block written in the form it was read in reads back to as many effects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzLoaded.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffectList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CGameSprite cOwner;
    for (BOOL bStored : {TRUE, FALSE}) {
        CGameEffectList cList;
        const DWORD nRead = cList.Unmarshal(pData, static_cast<DWORD>(nSize), &cOwner, bStored);
        if (nRead != static_cast<DWORD>(cList.GetCount())) abort();
        for (BOOL bStoredBack : {TRUE, FALSE}) {
            BYTE* pOut = nullptr;
            const DWORD nOut = cList.Marshal(&pOut, bStoredBack, FALSE);
            std::unique_ptr<BYTE[]> pOwned(nOut != 0 ? pOut : nullptr);
            if (nOut != nRead * (bStoredBack ? CGameEffectList::STORED_SIZE : CGameEffectList::ENTRY_SIZE)) abort();
            CGameEffectList cBack;
            const DWORD nBack = cBack.Unmarshal(pOwned.get(), nOut, &cOwner, bStoredBack);
            if (bStoredBack == bStored && nBack != nRead) abort();
        }
        BYTE* pMode9 = nullptr;
        const DWORD nMode9 = cList.Marshal(&pMode9, TRUE, TRUE);
        std::unique_ptr<BYTE[]> pOwned9(nMode9 != 0 ? pMode9 : nullptr);
    }
    return 0;
}
