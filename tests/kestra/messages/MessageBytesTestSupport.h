// A game message as the packet a peer sends ('C' and its subtype after the
// marker byte), a body read back into a message, and the refusal of a body
// cut short or overlong: what the message tests of every subsystem share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WinTypes.h"
#include "messages/Message.h"

inline std::vector<BYTE> MessagePacket(CMessage& cMessage) {
    std::vector<BYTE> aBuffer(CMessage::STATICBUFFERSIZE);
    BYTE* pData = aBuffer.data();
    DWORD nSize = 0;
    cMessage.Marshal(&pData, &nSize);
    // Sized whole before the body is copied in: GCC 12, optimising, takes
    // an insert after the three bytes of the head for a copy out of bounds.
    std::vector<BYTE> aPacket(3 + nSize);
    aPacket[0] = 0xFF;
    aPacket[1] = 'C';
    aPacket[2] = cMessage.GetMsgSubType();
    std::copy_n(aBuffer.begin(), nSize, aPacket.begin() + 3);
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

// A lie told in a packet: its bytes written at an offset, the packet made
// longer where they reach past its end.
struct SPacketLie {
    const char* szName;
    size_t nAt;
    std::vector<BYTE> aValue;
};

// The packet cut short at every length, and the packet with each lie told
// in it, are refused: bReads(packet) answers FALSE.
template <class Reads>
void ExpectCutsAndLiesRefused(const std::vector<BYTE>& aPacket, const std::vector<SPacketLie>& aLies, Reads bReads) {
    for (size_t n = 0; n < aPacket.size(); n++) {
        EXPECT_FALSE(bReads(std::vector<BYTE>(aPacket.begin(), aPacket.begin() + n))) << "cut to " << n;
    }
    for (const SPacketLie& k : aLies) {
        std::vector<BYTE> aLying = aPacket;
        if (k.nAt + k.aValue.size() > aLying.size()) aLying.resize(k.nAt + k.aValue.size());
        for (size_t i = 0; i < k.aValue.size(); i++) aLying[k.nAt + i] = k.aValue[i];
        EXPECT_FALSE(bReads(aLying)) << k.szName;
    }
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

// A kind of message travelling between the players: a well-formed packet of
// it and a maker of an empty receiver.
struct SMessageKind {
    const char* szName;
    std::vector<BYTE> aPacket;
    std::function<CMessage*()> fnMake;
};

// Whether a fresh receiver of the kind reads the packet.
inline BOOL Accepts(const SMessageKind& k, const std::vector<BYTE>& aPacket) {
    std::unique_ptr<CMessage> p(k.fnMake());
    return ReadMessage(*p, aPacket);
}

// The kind's packet is read whole; cut short anywhere, or with a byte left
// over, it is refused.
inline void ExpectOnlyTheWholeBodyRead(const SMessageKind& k) {
    ExpectOnlyTheWholePacketRead(k.szName, k.aPacket, [&k](const std::vector<BYTE>& a) { return Accepts(k, a); });
}

// Each kind is made from its subtype by the dispatcher and reads its packet;
// an empty one of the kind reads only the whole packet.
inline void ExpectEachKindReadWholeOnly(const std::vector<SMessageKind>& aKinds) {
    for (const SMessageKind& k : aKinds) {
        std::unique_ptr<CMessage> pMade(CMessage::CreateFromSubType(k.aPacket[2]));
        ASSERT_NE(pMade, nullptr) << k.szName;
        EXPECT_TRUE(ReadMessage(*pMade, k.aPacket)) << k.szName;
        ExpectOnlyTheWholeBodyRead(k);
    }
}
