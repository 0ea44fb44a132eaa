// Message copies from a peer on arbitrary bytes, each taken in order: the
// input is copies one after another, each behind its length (16 bits,
// little-endian), and the harness puts each in a data frame of the next
// sequence number with its checksum. Coalesced copies are split, fragments
// joined, compressed messages expanded; every message is fetched, some by
// type from the middle of the list first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzNetPeer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    CNetwork net;
    FuzzHostWithPeer(net);
    WORD nSequence = 0;
    size_t nAt = 0;
    while (nAt + 2 <= nSize) {
        size_t nLength = pData[nAt] | (pData[nAt + 1] << 8);
        nAt += 2;
        if (nLength > nSize - nAt) nLength = nSize - nAt;
        std::vector<BYTE> aFrame(pData + nAt, pData + nAt + nLength);
        nAt += nLength;
        if (aFrame.size() < CNetworkWindow::FRAME_HEADER) aFrame.resize(CNetworkWindow::FRAME_HEADER, 0);
        aFrame[0] = CNetworkWindow::FRAME_DATA;
        aFrame[1] = static_cast<BYTE>(nSequence >> 8);
        aFrame[2] = static_cast<BYTE>(nSequence);
        aFrame[3] = aFrame[4] = 0xFF;
        nSequence++;
        net.UpdateChecksum(aFrame.data(), static_cast<DWORD>(aFrame.size()));
        net.DeliverFrame(FUZZ_PEER, std::move(aFrame));
    }
    DWORD nLength = 0;
    for (BYTE nType : {'R', 'M', 'C'}) {
        for (BYTE nSub : {'Q', 'J', 'A'}) {
            if (net.PeekSpecificMessage("Peer", nType, nSub)) {
                delete[] net.FetchSpecificMessage("Peer", nType, nSub, nLength);
            }
        }
    }
    FuzzFetchTheRest(net);
    return 0;
}
