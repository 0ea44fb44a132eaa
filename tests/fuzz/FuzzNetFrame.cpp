// Frames from a peer on arbitrary bytes. The input is frames one after
// another, each behind its length (16 bits, little-endian); a length with its
// top bit set has the harness write the frame's checksum, so the frame gets
// past it. Every message the network object then hands out is fetched, by
// type and in order, and a peer whose stream broke is dropped. A crash or a
// read outside the bytes is a fault; a refused frame is an answer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzNetPeer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    CNetwork net;
    FuzzHostWithPeer(net);
    size_t nAt = 0;
    while (nAt + 2 <= nSize) {
        size_t nLength = pData[nAt] | (pData[nAt + 1] << 8);
        bool bFix = (nLength & 0x8000) != 0;
        nLength &= 0x7FFF;
        nAt += 2;
        if (nLength > nSize - nAt) nLength = nSize - nAt;
        std::vector<BYTE> aFrame(pData + nAt, pData + nAt + nLength);
        nAt += nLength;
        if (bFix) net.UpdateChecksum(aFrame.data(), static_cast<DWORD>(aFrame.size()));
        net.DeliverFrame(FUZZ_PEER, std::move(aFrame));
    }
    DWORD nLength = 0;
    if (net.PeekSpecificMessage("Peer", 'M', 'J')) delete[] net.FetchSpecificMessage("Peer", 'M', 'J', nLength);
    FuzzFetchTheRest(net);
    return 0;
}
