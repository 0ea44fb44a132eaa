// A game message as the packet a peer sends ('C' and its subtype after the
// marker byte), and a body read back into a message: what the message tests
// of every subsystem share.
#pragma once

#include <gtest/gtest.h>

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

// A kind's packet as it travels is read whole (bAccepts(packet) answers
// TRUE), and refused cut short at every length and with a byte left over.
template <class Accepts>
void ExpectOnlyTheWholePacketRead(const std::string& sKind, const std::vector<BYTE>& aPacket, Accepts bAccepts) {
    ASSERT_TRUE(bAccepts(aPacket)) << sKind;
    for (size_t n = 0; n < aPacket.size(); n++) {
        EXPECT_FALSE(bAccepts(std::vector<BYTE>(aPacket.begin(), aPacket.begin() + n))) << sKind << " cut to " << n;
    }
    std::vector<BYTE> aLonger = aPacket;
    aLonger.push_back(0);
    EXPECT_FALSE(bAccepts(aLonger)) << sKind << " with a byte left over";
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
