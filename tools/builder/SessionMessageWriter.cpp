/*
 * Builds session messages from JSON: a situation byte followed by packets, each behind its slot
 * and length. WriteFromManifest makes each packet from a letter pair and a body, and Write joins
 * them. AppendBody also serves other writers that need the same notation for bytes.
 */
#include "SessionMessageWriter.h"

#include "JsonLibrary.h"

#include "JsonSource.h"

std::vector<uint8_t> CSessionMessageWriter::Write(uint8_t nSituation, const std::vector<SSessionPacket>& aPackets) {
    std::vector<uint8_t> aBytes = {nSituation};
    for (const SSessionPacket& c : aPackets) {
        // The slot is sent one higher than it is given. With situation 0, a packet FF 43 05 from
        // slot 0 gives 00 01 03 00 FF 43 05.
        aBytes.push_back(static_cast<uint8_t>(c.nSlot + 1));
        AppendWord(aBytes, static_cast<uint16_t>(c.aPacket.size()));
        aBytes.insert(aBytes.end(), c.aPacket.begin(), c.aPacket.end());
    }
    return aBytes;
}

// Items are appended in the order given. On a bad item the bytes before it stay in aBytes, so a
// caller must drop the vector on false.
bool CSessionMessageWriter::AppendBody(CBuildContext& cContext, const nlohmann::json& cBody,
                                       std::vector<uint8_t>& aBytes) {
    for (const nlohmann::json& cItem : cBody) {
        if (cItem.is_number_integer()) {
            // A bare integer is one byte and keeps its low eight bits; wider numbers need the
            // "u16" or "u32" form.
            aBytes.push_back(static_cast<uint8_t>(cItem.get<int>()));
        } else if (cItem.is_string()) {
            // The characters go in bare, without length or terminator; a body that needs either
            // spells it out.
            std::string s = cItem.get<std::string>();
            aBytes.insert(aBytes.end(), s.begin(), s.end());
        } else if (cItem.is_object() && cItem.contains("u16")) {
            AppendWord(aBytes, static_cast<uint16_t>(cItem["u16"].get<int64_t>()));
        } else if (cItem.is_object() && cItem.contains("u32")) {
            AppendDword(aBytes, static_cast<uint32_t>(cItem["u32"].get<int64_t>()));
        } else if (cItem.is_object() && cItem.contains("zeros")) {
            aBytes.insert(aBytes.end(), cItem["zeros"].get<size_t>(), 0);
        } else {
            cContext.Error("a session message body holds an item that is no byte, text or number");
            return false;
        }
    }
    return true;
}

bool CSessionMessageWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sTarget;
    nlohmann::json cSource;
    if (!ReadJsonSource(cContext, cEntry, "session-message", cSource, sTarget)) return false;
    const std::string sSource = cEntry.value("source", "");
    if (!cSource.is_object()) {
        cContext.Error(sSource + ": not a JSON object");
        return false;
    }
    std::vector<SSessionPacket> aPackets;
    for (const nlohmann::json& cMessage : cSource.value("messages", nlohmann::json::array())) {
        SSessionPacket c;
        c.nSlot = cMessage.value("from", 0);
        std::string sPair = cMessage.value("pair", "");
        // A lone C takes its third byte from "subtype", which may be no printable letter. An empty
        // pair passes every branch and leaves the packet without a header, so its body starts it.
        if (sPair == "C") {
            c.aPacket = {0xFF, 'C', static_cast<uint8_t>(cMessage.value("subtype", 0))};
        } else if (sPair.size() == 2) {
            c.aPacket = {0xFF, static_cast<uint8_t>(sPair[0]), static_cast<uint8_t>(sPair[1])};
        } else if (!sPair.empty()) {
            cContext.Error(sSource + ": a pair is two letters, or C with a subtype");
            return false;
        }
        if (!AppendBody(cContext, cMessage.value("body", nlohmann::json::array()), c.aPacket)) return false;
        aPackets.push_back(c);
    }
    return cContext.WriteOutput(sTarget, Write(static_cast<uint8_t>(cSource.value("situation", 0)), aPackets));
}
