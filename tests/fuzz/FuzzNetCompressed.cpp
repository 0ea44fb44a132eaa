// A compressed message body from a peer on arbitrary bytes: the special form
// (0xFF, two letters, length, stream) or the plain one (length, stream). A
// body is taken only when it expands to exactly the length it claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/TkNetwork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > CNETWORK_MAX_MESSAGE) return 0;
    DWORD nLength = static_cast<DWORD>(nSize);
    BYTE* p = CNetwork::UncompressMessage(pData, nLength);
    if (p == nullptr) return 0;
    DWORD nHead = nSize >= 1 && pData[0] == 0xFF ? CNetwork::SPEC_MSG_HEADER_LENGTH : 0;
    DWORD nClaimed = (static_cast<DWORD>(pData[nHead]) << 24) | (static_cast<DWORD>(pData[nHead + 1]) << 16) |
                     (static_cast<DWORD>(pData[nHead + 2]) << 8) | pData[nHead + 3];
    if (nLength != nHead + nClaimed || nClaimed > CNETWORK_MAX_MESSAGE) abort();
    delete[] p;
    return 0;
}
