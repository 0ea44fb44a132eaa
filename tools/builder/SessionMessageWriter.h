// Writes a sequence of session messages as one peer sends them to another,
// for the dispatcher's fuzz target: one byte of the receiver's situation
// (bit 0 it hosts, bit 1 the senders hold Leader, bit 2 it is among the
// ready players, bit 3 a game runs, bit 4 state messages are held), then per
// message the sender's slot (a byte: the slot plus one, 0 for the local
// notices), its 16-bit length and the packet.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SSessionPacket {
    int nSlot = 0;
    std::vector<uint8_t> aPacket;
};

class CSessionMessageWriter {
public:
    static std::vector<uint8_t> Write(uint8_t nSituation, const std::vector<SSessionPacket>& aPackets);
    // {"kind": "sessionmessages", "source": "messages/SESSION.json",
    //  "target": "seeds\\Session.msg"}; the source holds "situation" and
    // "messages", each with "from" (a slot, -1 for a notice), an optional
    // two-letter "pair" (0xFF and the pair go first; "C" followed by a
    // "subtype" for a state message) and a "body": a list of bytes (numbers),
    // texts, {"u16": n}, {"u32": n} and {"zeros": n}.
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
    // Appends a body of that form: bytes (numbers), texts, {"u16": n},
    // {"u32": n} and {"zeros": n}; false (reported) for any other item.
    static bool AppendBody(CBuildContext& cContext, const nlohmann::json& cBody, std::vector<uint8_t>& aBytes);
};
