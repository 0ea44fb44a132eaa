// A store's bytes, arbitrary: read as a whole store (or refused), then every
// line of stock asked for its name and units; a store that reads is written
// back and must read again, with the lines that ran out left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzLoaded.h"
#include "creatures/Store.h"

namespace {

volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CStore cStore;
    const BOOL bRead = cStore.UnmarshalData(pData, static_cast<DWORD>(nSize));
    s_nSink = s_nSink + cStore.GetType();
    for (LONG i = -1; i <= cStore.GetNumUniqueItems(); i++) {
        s_nSink = s_nSink + cStore.GetItemStock(i) + cStore.GetItemResRef(i).GetResRefString().GetLength();
    }
    if (bRead) {
        std::vector<BYTE> aWritten;
        cStore.MarshalData(aWritten);
        CStore cBack;
        if (!cBack.UnmarshalData(aWritten.data(), static_cast<DWORD>(aWritten.size())) ||
            cBack.GetNumUniqueItems() != cStore.GetNumUniqueItems() || cBack.GetTotalStock() != cStore.GetTotalStock()) {
            abort();
        }
    }
    return 0;
}
