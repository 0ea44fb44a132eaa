// A store's bytes, arbitrary: read as a whole store (or refused), then every
// line of stock asked for its name and units.
#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "creatures/Store.h"

namespace {

volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CStore cStore;
    cStore.UnmarshalData(pData, static_cast<DWORD>(nSize));
    s_nSink = s_nSink + cStore.GetType();
    for (LONG i = -1; i <= cStore.GetNumUniqueItems(); i++) {
        s_nSink = s_nSink + cStore.GetItemStock(i) + cStore.GetItemResRef(i).GetResRefString().GetLength();
    }
    return 0;
}
