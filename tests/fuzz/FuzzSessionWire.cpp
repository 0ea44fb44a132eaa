// What another process's session object can send on arbitrary bytes: the
// input read as a stream of control messages, and as one datagram. A
// message that breaks the format is refused; a crash or a read outside the
// bytes is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "WinSessionWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    size_t nAt = 0;
    while (nAt < nSize) {
        SWireControl cMessage;
        size_t nTaken = 0;
        if (WireDecodeControl(pData + nAt, nSize - nAt, cMessage, nTaken) != WIRE_PARSE_OK) break;
        if (nTaken == 0 || nTaken > nSize - nAt) abort();
        nAt += nTaken;
    }
    SWireDatagram cDatagram;
    if (WireDecodeDatagram(pData, nSize, cDatagram) && cDatagram.pPayload != nullptr &&
        (cDatagram.pPayload < pData || cDatagram.pPayload + cDatagram.nPayloadSize > pData + nSize)) {
        abort();
    }
    return 0;
}
