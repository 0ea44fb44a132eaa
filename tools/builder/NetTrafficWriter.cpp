/*
 * Builds network traffic from a JSON list of messages, or a fixed run of control messages for a
 * session. ReadMessage makes the bytes of a message, ToTransport compresses the long ones, and
 * WriteFromManifest cuts the result into copies and, for frames, writes a frame header and
 * checksum over them. The "compressed" form stops at the first compressed message, and "control"
 * does not read the messages at all. The generated bytes and the session's numbers come from fixed
 * rules, so they do not change from run to run.
 */
#include "NetTrafficWriter.h"

#include <zlib.h>

#include <string>

#include "JsonSource.h"
#include "WinSessionWire.h"
#include "net/TkNetwork.h"

namespace {

// The flag goes with the bytes because the copy messages made from them must state it.
struct SMessage {
    std::vector<uint8_t> aBytes;
    bool bCompressed = false;
};

// Highest byte first: 300 is written as 00 00 01 2C. The vector must already hold nAt + 4 bytes.
void PutBig32(std::vector<uint8_t>& a, size_t nAt, uint32_t n) {
    for (int i = 0; i < 4; i++) a[nAt + static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (24 - 8 * i));
}

// The message as the transport queues it: compressed from 128 bytes, with
// the special head kept in front of the length.
bool ToTransport(const std::vector<uint8_t>& aMessage, bool bSpecial, SMessage& cOut) {
    cOut.aBytes = aMessage;
    cOut.bCompressed = false;
    // The head counts towards this limit, although it is not compressed itself.
    if (aMessage.size() < CNetwork::COMPRESS_FROM) return true;
    size_t nHead = bSpecial ? CNetwork::SPEC_MSG_HEADER_LENGTH : 0;
    // compressBound gives the worst case to allocate. compress2 then replaces nStream with the
    // real length, which the resize below relies on.
    uLongf nStream = compressBound(static_cast<uLong>(aMessage.size() - nHead));
    std::vector<uint8_t> a(nHead + 4 + nStream);
    if (compress2(a.data() + nHead + 4, &nStream, aMessage.data() + nHead, static_cast<uLong>(aMessage.size() - nHead),
                  7) != Z_OK) {
        return false;
    }
    std::copy(aMessage.begin(), aMessage.begin() + static_cast<std::ptrdiff_t>(nHead), a.begin());
    // This is the expanded length without the head, not the stream's length: a plain message of
    // 500 bytes stores 00 00 01 F4.
    PutBig32(a, nHead, static_cast<uint32_t>(aMessage.size() - nHead));
    a.resize(nHead + 4 + nStream);
    cOut.aBytes = a;
    cOut.bCompressed = true;
    return true;
}

// The first key found of text, repeat, noise and pattern gives the body, so a message with both
// text and noise uses the text. A false return comes with sError filled.
bool ReadMessage(const nlohmann::json& j, std::vector<uint8_t>& aMessage, bool& bSpecial, std::string& sError) {
    std::vector<uint8_t> aBody;
    if (j.contains("text")) {
        std::string s = j.at("text").get<std::string>();
        aBody.assign(s.begin(), s.end());
    } else if (j.contains("repeat")) {
        std::string s = j.at("repeat").get<std::string>();
        size_t n = j.value("length", s.size());
        // An empty text would never make the body grow, and the loop below would not end.
        if (s.empty()) {
            sError = "an empty text to repeat";
            return false;
        }
        while (aBody.size() < n) aBody.insert(aBody.end(), s.begin(), s.end());
        // The loop adds whole texts, so the last is cut here: "abc" with length 7 grows to 9 bytes
        // and ends as "abcabca".
        aBody.resize(n);
    } else if (j.contains("noise")) {
        // Bytes that do not compress, from the game's generator.
        size_t n = j.at("noise").get<size_t>();
        uint32_t nState = j.value("seed", 1u);
        for (size_t i = 0; i < n; i++) {
            // The 32-bit state wraps around by design. Bits 16 to 23 are taken because the low
            // bits of such a generator repeat quickly; seed 1 gives 2745024 and a first byte of
            // 0x29.
            nState = nState * 214013u + 2531011u;
            aBody.push_back(static_cast<uint8_t>(nState >> 16));
        }
    } else if (j.contains("pattern")) {
        size_t n = j.at("pattern").get<size_t>();
        // Gives 3, 10, 17 and so on modulo 256. The run repeats after 256 bytes, so a long pattern
        // compresses well, unlike noise.
        for (size_t i = 0; i < n; i++) aBody.push_back(static_cast<uint8_t>(i * 7 + 3));
    } else {
        sError = "a message needs a text, a repeat, noise or a pattern";
        return false;
    }
    bSpecial = j.contains("type");
    aMessage.clear();
    if (bSpecial) {
        std::string sType = j.at("type").get<std::string>();
        if (sType.size() != 2) {
            sError = "a type is two letters";
            return false;
        }
        // The type "ab" with the body "hi" becomes FF 61 62 68 69.
        aMessage = {0xFF, static_cast<uint8_t>(sType[0]), static_cast<uint8_t>(sType[1])};
    }
    aMessage.insert(aMessage.end(), aBody.begin(), aBody.end());
    return true;
}

// The length has 16 bits, so a record must stay below 65536 bytes.
void AppendRecord(std::vector<uint8_t>& aOut, const std::vector<uint8_t>& aRecord) {
    AppendWord(aOut, static_cast<uint16_t>(aRecord.size()));
    aOut.insert(aOut.end(), aRecord.begin(), aRecord.end());
}

}  // namespace

// The control messages of a session's life: the host's challenge, the
// join, the roster, a player created, added and gone, a new description.
static std::vector<uint8_t> ControlTraffic(const nlohmann::json& cJson) {
    std::vector<uint8_t> aOut;
    std::vector<SWirePlayer> aPlayers;
    DPID nId = 0x10;
    for (const nlohmann::json& j : cJson.value("players", nlohmann::json::array())) {
        SWirePlayer p;
        p.nId = nId++;
        // The first player listed is the host: it has the server flag and address 0, while later
        // ones get the loopback address. Ids and ports count up together, so the third player is
        // 0x12 on port 23832.
        p.nFlags = aPlayers.empty() ? DPPLAYER_SERVERPLAYER : 0;
        p.nAddress = aPlayers.empty() ? 0 : 0x7F000001;
        p.nPort = static_cast<WORD>(23830 + aPlayers.size());
        p.sName = j.get<std::string>();
        aPlayers.push_back(p);
    }
    SWireDesc cDesc;
    cDesc.sName = cJson.value("session", "");
    cDesc.nMaxPlayers = 6;
    cDesc.nCurrentPlayers = static_cast<DWORD>(aPlayers.size());
    SWireControl m;
    m.nType = WIRE_CHALLENGE;
    // Fixed bytes 0, 13, 26 and so on in place of random ones keep the output the same for the
    // same source.
    for (int i = 0; i < WIRE_NONCE_SIZE; i++) m.aNonce[i] = static_cast<BYTE>(i * 13);
    WireEncodeControl(m, aOut);
    // A new SWireControl before each message keeps fields of the last one, such as the nonce, out
    // of it.
    m = SWireControl();
    m.nType = WIRE_JOIN;
    m.nPort = 40000;
    WireEncodeControl(m, aOut);
    m = SWireControl();
    m.nType = WIRE_JOINED;
    m.nTag = 0x51A7C0DE;
    m.nPort = 23830;
    m.cDesc = cDesc;
    m.aPlayers = aPlayers;
    WireEncodeControl(m, aOut);
    // The next three messages are about the last player in the list, and back() needs a list that
    // is not empty.
    if (!aPlayers.empty()) {
        for (int nType : {WIRE_PLAYERCREATED, WIRE_ADDPLAYER}) {
            m = SWireControl();
            m.nType = nType;
            m.aPlayers.push_back(aPlayers.back());
            WireEncodeControl(m, aOut);
        }
        m = SWireControl();
        m.nType = WIRE_REMOVEPLAYER;
        m.nId = aPlayers.back().nId;
        WireEncodeControl(m, aOut);
    }
    m = SWireControl();
    m.nType = WIRE_SESSIONDESC;
    m.cDesc = cDesc;
    WireEncodeControl(m, aOut);
    return aOut;
}

bool CNetTrafficWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "network traffic", cJson, sTarget)) return false;
    std::string sForm = cEntry.value("form", "frames");
    if (sForm == "control") return cContext.WriteOutput(sTarget, ControlTraffic(cJson));
    if (sForm != "frames" && sForm != "copies" && sForm != "compressed") {
        cContext.Error("network traffic " + sTarget + ": no form \"" + sForm + "\"");
        return false;
    }
    CNetwork cNetwork;
    std::vector<uint8_t> aOut;
    // Counts frames over the whole output, not per message, and wraps to 0 after 65535.
    uint16_t nSequence = 0;
    for (const nlohmann::json& j : cJson.value("messages", nlohmann::json::array())) {
        std::vector<uint8_t> aMessage;
        bool bSpecial = false;
        std::string sError;
        SMessage cMessage;
        if (!ReadMessage(j, aMessage, bSpecial, sError) || !ToTransport(aMessage, bSpecial, cMessage)) {
            cContext.Error("network traffic " + cEntry.value("source", "") + ": " +
                           (sError.empty() ? "cannot compress" : sError));
            return false;
        }
        // This form writes the message bare, without a record length or copy header.
        if (sForm == "compressed") {
            if (!cMessage.bCompressed) continue;
            return cContext.WriteOutput(sTarget, cMessage.aBytes);
        }
        const DWORD nLength = static_cast<DWORD>(cMessage.aBytes.size());
        const int nFragments = CNetwork::CountFragments(nLength);
        DWORD nAt = 0;
        for (int f = 0; f < nFragments; f++) {
            // The last fragment takes what is left: if fragments held 1000 bytes, 2500 would be
            // cut into 1000, 1000 and 500.
            DWORD nSize = f + 1 < nFragments ? CNETWORK_FRAGMENT_SIZE : nLength - nAt;
            // Only the first copy carries the number of fragments; those after it pass 0. The
            // compressed flag is given for all of them.
            std::vector<BYTE> aCopy =
                CNetwork::CreateCopyMessage(cMessage.aBytes.data() + nAt, nSize, cMessage.bCompressed ? 1 : 0, TRUE,
                                            f == 0 ? static_cast<WORD>(nFragments) : 0);
            nAt += nSize;
            if (sForm == "frames") {
                // The frame header goes over the first five bytes of the copy, with the sequence
                // number high byte first: 300 becomes 01 2C. The "copies" form leaves these bytes
                // as they were made.
                aCopy[0] = CNetworkWindow::FRAME_DATA;
                aCopy[1] = static_cast<BYTE>(nSequence >> 8);
                aCopy[2] = static_cast<BYTE>(nSequence);
                aCopy[3] = aCopy[4] = 0xFF;
                nSequence++;
                // The checksum is given the whole frame, so it must come after the header bytes
                // are set.
                cNetwork.UpdateChecksum(aCopy.data(), static_cast<DWORD>(aCopy.size()));
            }
            AppendRecord(aOut, aCopy);
        }
    }
    // Reached in this form only when the loop found nothing to write, since a compressed message
    // returns at once.
    if (sForm == "compressed") {
        cContext.Error("network traffic " + sTarget + ": no message is long enough to be compressed");
        return false;
    }
    if (sForm == "frames") {
        // An acknowledgement and a nak close the exchange.
        for (BYTE nKind : {CNetworkWindow::FRAME_ACK, CNetworkWindow::FRAME_NAK}) {
            // These frames are a bare header without data and take no sequence number from the
            // count.
            std::vector<BYTE> aFrame(CNetworkWindow::FRAME_HEADER, 0);
            aFrame[0] = nKind;
            aFrame[4] = 1;
            cNetwork.UpdateChecksum(aFrame.data(), CNetworkWindow::FRAME_HEADER);
            AppendRecord(aOut, aFrame);
        }
    }
    return cContext.WriteOutput(sTarget, aOut);
}
