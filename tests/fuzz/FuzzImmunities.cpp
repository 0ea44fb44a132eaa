// The projectile and weapon immunity blocks another player sends, arbitrary:
// read for their whole records, written back byte for byte, and read again
// to lists as long; weapon records are asked about one another.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzLoaded.h"
#include "effects/Immunities.h"

namespace {

volatile DWORD s_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CImmunitiesLong cLongs;
    cLongs.Unmarshal(pData, static_cast<DWORD>(nSize));
    BYTE* pOut = nullptr;
    DWORD nOut = cLongs.Marshal(pOut);
    std::unique_ptr<BYTE[]> pOwned(pOut);
    if (nOut > nSize || (nOut != 0 && memcmp(pOut, pData, nOut) != 0)) abort();
    CImmunitiesLong cLongsBack;
    cLongsBack.Unmarshal(pOut, nOut);
    if (cLongsBack.GetCount() != cLongs.GetCount()) abort();
    if (nSize != 0) s_nSink = s_nSink + cLongs.OnList(static_cast<LONG>(pData[0]));

    CImmunitiesWeapon cWeapons;
    cWeapons.Unmarshal(pData, static_cast<DWORD>(nSize));
    nOut = cWeapons.Marshal(pOut);
    pOwned.reset(pOut);
    if (nOut > nSize || (nOut != 0 && memcmp(pOut, pData, nOut) != 0)) abort();
    CImmunitiesWeapon cWeaponsBack;
    cWeaponsBack.Unmarshal(pOut, nOut);
    if (cWeaponsBack.GetCount() != cWeapons.GetCount()) abort();
    int nAsked = 0;
    for (POSITION pos = cWeapons.GetHeadPosition(); pos != nullptr && nAsked < 64; nAsked++) {
        s_nSink = s_nSink + cWeapons.OnList(*cWeapons.GetNext(pos));
    }
    return 0;
}
