// A game message as the packet a peer sends ('C' and its subtype after the
// marker byte), and a body read back into a message: what the message tests
// of every subsystem share.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "WinTypes.h"
#include "messages/Message.h"

inline std::vector<BYTE> MessagePacket(CMessage& cMessage) {
    std::vector<BYTE> aBuffer(CMessage::STATICBUFFERSIZE);
    BYTE* pData = aBuffer.data();
    DWORD nSize = 0;
    cMessage.Marshal(&pData, &nSize);
    std::vector<BYTE> aPacket = {0xFF, 'C', cMessage.GetMsgSubType()};
    aPacket.insert(aPacket.end(), aBuffer.begin(), aBuffer.begin() + nSize);
    return aPacket;
}

// An empty packet reads from no buffer at all, as a peer's empty body does.
inline BOOL ReadMessage(CMessage& cMessage, const std::vector<BYTE>& aPacket) {
    return cMessage.Unmarshal(aPacket.empty() ? nullptr : aPacket.data(), static_cast<DWORD>(aPacket.size()));
}

// Bytes as upper-case hexadecimal pairs, none between.
inline std::string AsHex(const std::vector<BYTE>& a) {
    std::string s;
    char sz[4];
    for (BYTE n : a) {
        snprintf(sz, sizeof(sz), "%02X", n);
        s += sz;
    }
    return s;
}
