/*
 * Turns session messages into big-endian bytes and back, for UDP datagrams and for the control
 * stream. The encoders build their output from the Put helpers; the decoders pull the same fields
 * in the same order through a bounded reader whose failure sticks, so a change of layout has to be
 * made on both sides at once. Limits on counts, sizes and texts are mostly enforced while
 * decoding. Nothing is kept between calls: the caller owns the buffers, and must keep stream bytes
 * until a whole control message has arrived.
 */
#include "WinSessionWire.h"

#include <cstring>

namespace {

// Big-endian reads that refuse to pass the end; once a read is refused every
// later one is too, so a message is checked once at its end.
class CWireReader {
public:
    // Keeps only the pointer, so the buffer must outlive the reader.
    CWireReader(const BYTE* p, size_t n) : m_p(p), m_n(n), m_nPos(0), m_bFailed(false) {}
    bool Failed() const { return m_bFailed; }
    // Gives 0 after a refused read as well as at the true end, so a caller that wants to know
    // whether a message ended exactly must ask Failed() too.
    size_t Remaining() const { return m_bFailed ? 0 : m_n - m_nPos; }
    size_t Position() const { return m_nPos; }

    bool Bytes(void* pOut, size_t n) {
        // Compares with what is left instead of adding to the position, so a huge n cannot wrap
        // around. With 10 bytes and the position at 8, a read of 4 fails because 4 > 2, and the
        // position stays at 8.
        if (m_bFailed || n > m_n - m_nPos) return Fail();
        if (n != 0) memcpy(pOut, m_p + m_nPos, n);
        m_nPos += n;
        return true;
    }
    // A refused read yields 0, which looks like a real zero until Failed() is asked; the same
    // holds for the wider reads below.
    BYTE Byte() {
        BYTE b = 0;
        Bytes(&b, 1);
        return b;
    }
    WORD Word() {
        BYTE b[2] = {};
        Bytes(b, 2);
        return static_cast<WORD>((b[0] << 8) | b[1]);
    }
    DWORD Dword() {
        BYTE b[4] = {};
        Bytes(b, 4);
        // The casts come before the shifts because a BYTE is promoted to a signed int, where a
        // first byte of 0x80 or more shifted by 24 would reach the sign bit.
        return (static_cast<DWORD>(b[0]) << 24) | (static_cast<DWORD>(b[1]) << 16) | (static_cast<DWORD>(b[2]) << 8) |
               b[3];
    }
    // Reads must happen in wire order, hence one statement for each field. The first three are
    // numbers and change byte order; Data4 is plain bytes and does not.
    GUID Guid() {
        GUID g = {};
        g.Data1 = Dword();
        g.Data2 = Word();
        g.Data3 = Word();
        Bytes(g.Data4, 8);
        return g;
    }
    // A length byte and the text; a text longer than nMax, or with a zero
    // in it, breaks the message.
    std::string Text(size_t nMax) {
        // If the length byte itself is missing, n is 0 and the Bytes call below still reports the
        // earlier failure.
        size_t n = Byte();
        if (n > nMax) {
            Fail();
            return std::string();
        }
        std::string s(n, '\0');
        // Bytes moves the position past the text even if a zero is then found in it; the failure
        // set afterwards makes that position irrelevant.
        if (!Bytes(s.data(), n)) return std::string();
        if (s.find('\0') != std::string::npos) {
            Fail();
            return std::string();
        }
        return s;
    }

private:
    // Returns false so that a refusing read can set the flag and return in one statement.
    bool Fail() {
        m_bFailed = true;
        return false;
    }
    const BYTE* m_p;
    size_t m_n;
    size_t m_nPos;
    bool m_bFailed;
};

void PutByte(std::vector<BYTE>& a, BYTE b) { a.push_back(b); }
void PutWord(std::vector<BYTE>& a, WORD w) {
    a.push_back(static_cast<BYTE>(w >> 8));
    a.push_back(static_cast<BYTE>(w));
}
void PutDword(std::vector<BYTE>& a, DWORD d) {
    // Highest byte first: 0x01020304 is appended as 01 02 03 04.
    for (int i = 3; i >= 0; i--) a.push_back(static_cast<BYTE>(d >> (8 * i)));
}
void PutGuid(std::vector<BYTE>& a, const GUID& g) {
    PutDword(a, g.Data1);
    PutWord(a, g.Data2);
    PutWord(a, g.Data3);
    a.insert(a.end(), g.Data4, g.Data4 + 8);
}
// Texts longer than a length byte holds are cut; the callers keep them
// shorter already.
void PutText(std::vector<BYTE>& a, const std::string& s) {
    // The length byte and the bytes that follow must agree, so both use the cut size: a text of
    // 300 bytes goes out as 255 and its first 255 bytes.
    size_t n = s.size() < 255 ? s.size() : 255;
    a.push_back(static_cast<BYTE>(n));
    a.insert(a.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}
// The field order is the one ReadPlayer expects.
void PutPlayer(std::vector<BYTE>& a, const SWirePlayer& p) {
    PutDword(a, p.nId);
    PutDword(a, p.nFlags);
    PutDword(a, p.nAddress);
    PutWord(a, p.nPort);
    PutText(a, p.sName);
}
void PutDesc(std::vector<BYTE>& a, const SWireDesc& d) {
    PutDword(a, d.nFlags);
    PutDword(a, d.nMaxPlayers);
    PutDword(a, d.nCurrentPlayers);
    PutText(a, d.sName);
}

// Ids 0 and 1 name the system and the host's player in calls; no player
// has them.
bool ReadPlayer(CWireReader& r, SWirePlayer& p) {
    p.nId = r.Dword();
    p.nFlags = r.Dword();
    p.nAddress = r.Dword();
    p.nPort = r.Word();
    p.sName = r.Text(DPNAME_MAX_TEXT - 1);
    // A cut-off entry has zeros in its missing fields, so the failure flag is tested along with
    // the values. On false, p may be partly filled and is not to be used.
    return !r.Failed() && p.nId > DPID_SERVERPLAYER && !p.sName.empty();
}
// An empty name is accepted here, unlike in a player entry, and the player counts are not compared
// with each other.
bool ReadDesc(CWireReader& r, SWireDesc& d) {
    d.nFlags = r.Dword();
    d.nMaxPlayers = r.Dword();
    d.nCurrentPlayers = r.Dword();
    d.sName = r.Text(DPSESSION_MAX_TEXT - 1);
    return !r.Failed();
}

}  // namespace

// Comparing raw memory works because a GUID is 4 + 2 + 2 + 8 bytes with no padding between its
// fields.
bool operator==(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }

void WireEncodeControl(const SWireControl& m, std::vector<BYTE>& aOut) {
    // The body is built apart because its length goes in front and is known only at the end.
    // Appending to aOut lets several messages queue in one buffer.
    std::vector<BYTE> a;
    PutByte(a, static_cast<BYTE>(m.nType));
    switch (m.nType) {
        case WIRE_CHALLENGE:
            a.insert(a.end(), m.aNonce, m.aNonce + WIRE_NONCE_SIZE);
            break;
        case WIRE_JOIN:
            PutGuid(a, m.guidInstance);
            PutWord(a, m.nPort);
            a.insert(a.end(), m.aProof, m.aProof + WIRE_PROOF_SIZE);
            break;
        case WIRE_JOINED:
            PutDword(a, m.nTag);
            PutWord(a, m.nPort);
            PutDesc(a, m.cDesc);
            PutByte(a, static_cast<BYTE>(m.aPlayers.size()));
            for (const SWirePlayer& p : m.aPlayers) PutPlayer(a, p);
            break;
        case WIRE_REFUSED:
            // The cast keeps the bit pattern of a negative HRESULT; the decoder casts it back.
            PutDword(a, static_cast<DWORD>(m.nResult));
            break;
        case WIRE_CREATEPLAYER:
            PutDword(a, m.nFlags);
            PutText(a, m.sName);
            break;
        case WIRE_PLAYERCREATED:
        case WIRE_ADDPLAYER:
            // With no entry given, a default one is sent instead of reading past an empty list;
            // its id 0 and empty name make ReadPlayer refuse it.
            PutPlayer(a, m.aPlayers.empty() ? SWirePlayer() : m.aPlayers[0]);
            break;
        case WIRE_DESTROYPLAYER:
        case WIRE_REMOVEPLAYER:
            PutDword(a, m.nId);
            break;
        case WIRE_SESSIONDESC:
            PutDesc(a, m.cDesc);
            break;
        default:
            break;
    }
    // The length leaves out its own four bytes: a refused message is 1 type byte and 4 result
    // bytes, so 5 is written and 9 bytes are appended.
    PutDword(aOut, static_cast<DWORD>(a.size()));
    aOut.insert(aOut.end(), a.begin(), a.end());
}

int WireDecodeControl(const BYTE* pData, size_t nSize, SWireControl& m, size_t& nTaken) {
    // Stays 0 unless a whole message was read, so bytes are dropped from the stream only after
    // WIRE_PARSE_OK.
    nTaken = 0;
    if (nSize < 4) return WIRE_PARSE_MORE;
    CWireReader cHead(pData, nSize);
    DWORD nLength = cHead.Dword();
    // Tested before waiting for more data; otherwise a length such as 0xFFFFFFFF would have the
    // caller collect bytes for a message that can never be accepted. Zero is refused since the
    // type byte is always there.
    if (nLength == 0 || nLength > WIRE_MAX_CONTROL) return WIRE_PARSE_BAD;
    // The subtraction cannot wrap after the first size check. With a length of 5, 8 bytes in hand
    // give 4 < 5 and ask for more, while 9 are enough.
    if (nSize - 4 < nLength) return WIRE_PARSE_MORE;

    // Bounded by this message's length, not by the buffer, so a short body fails instead of
    // reading into the next message of the stream.
    CWireReader r(pData + 4, nLength);
    // Clears what an earlier message left, above all the roster, to which entries are appended
    // below.
    m = SWireControl();
    m.nType = r.Byte();
    bool bOk = true;
    switch (m.nType) {
        case WIRE_CHALLENGE:
            r.Bytes(m.aNonce, WIRE_NONCE_SIZE);
            break;
        case WIRE_JOIN:
            m.guidInstance = r.Guid();
            m.nPort = r.Word();
            r.Bytes(m.aProof, WIRE_PROOF_SIZE);
            break;
        case WIRE_JOINED: {
            m.nTag = r.Dword();
            m.nPort = r.Word();
            bOk = ReadDesc(r, m.cDesc);
            size_t nCount = r.Byte();
            if (nCount > WIRE_MAX_PLAYERS) bOk = false;
            // Stops at the first bad entry. That entry is still appended, but the whole message is
            // then refused.
            for (size_t i = 0; bOk && i < nCount; i++) {
                SWirePlayer p;
                bOk = ReadPlayer(r, p);
                m.aPlayers.push_back(p);
            }
            break;
        }
        case WIRE_REFUSED:
            m.nResult = static_cast<HRESULT>(r.Dword());
            break;
        case WIRE_CREATEPLAYER:
            m.nFlags = r.Dword();
            m.sName = r.Text(DPNAME_MAX_TEXT - 1);
            bOk = !m.sName.empty();
            break;
        case WIRE_PLAYERCREATED:
        case WIRE_ADDPLAYER: {
            SWirePlayer p;
            bOk = ReadPlayer(r, p);
            m.aPlayers.push_back(p);
            break;
        }
        case WIRE_DESTROYPLAYER:
        case WIRE_REMOVEPLAYER:
            // Any id passes here, including the two that ReadPlayer refuses.
            m.nId = r.Dword();
            break;
        case WIRE_SESSIONDESC:
            bOk = ReadDesc(r, m.cDesc);
            break;
        default:
            bOk = false;
            break;
    }
    // Every byte the length claims must belong to the message.
    if (!bOk || r.Failed() || r.Remaining() != 0) return WIRE_PARSE_BAD;
    // Counts the four length bytes too, so the next message starts at pData + nTaken.
    nTaken = 4 + nLength;
    return WIRE_PARSE_OK;
}

void WireEncodeFrame(DWORD nTag, DPID nReceiver, const void* pData, DWORD nSize, std::vector<BYTE>& aOut) {
    // Each datagram encoder replaces what aOut held, while the control encoder appends to it.
    aOut.clear();
    aOut.reserve(WIRE_FRAME_HEAD + nSize);
    aOut.push_back('Q');
    aOut.push_back('F');
    PutDword(aOut, nTag);
    PutDword(aOut, nReceiver);
    const BYTE* p = static_cast<const BYTE*>(pData);
    // pData may be null when nSize is 0. The decoder refuses such an empty frame, though.
    if (nSize != 0) aOut.insert(aOut.end(), p, p + nSize);
}

void WireEncodeEnumRequest(const GUID& guidApplication, DWORD nNonce, std::vector<BYTE>& aOut) {
    aOut.clear();
    aOut.push_back('Q');
    aOut.push_back('E');
    PutGuid(aOut, guidApplication);
    PutDword(aOut, nNonce);
    // Tag, GUID and nonce take 2 + 16 + 4 = 22 bytes, so 234 zeros follow.
    aOut.resize(WIRE_ENUM_REQUEST_SIZE, 0);
}

void WireEncodeEnumReply(DWORD nNonce, const GUID& guidInstance, const SWireDesc& cDesc, WORD nPort,
                         std::vector<BYTE>& aOut) {
    aOut.clear();
    aOut.push_back('Q');
    aOut.push_back('R');
    PutDword(aOut, nNonce);
    PutGuid(aOut, guidInstance);
    SWireDesc d = cDesc;
    // Cut to the longest name the decoder takes; one byte more would make it refuse the whole
    // reply.
    if (d.sName.size() > DPSESSION_MAX_TEXT - 1) d.sName.resize(DPSESSION_MAX_TEXT - 1);
    PutDword(aOut, d.nFlags);
    PutDword(aOut, d.nMaxPlayers);
    PutDword(aOut, d.nCurrentPlayers);
    // The port sits between the counts and the name, so PutDesc, which writes them together, does
    // not fit here.
    PutWord(aOut, nPort);
    PutText(aOut, d.sName);
}

// For a frame, d.pPayload points into pData and is valid only as long as that buffer is. After
// FALSE, d may be partly filled.
BOOL WireDecodeDatagram(const BYTE* pData, size_t nSize, SWireDatagram& d) {
    d = SWireDatagram();
    if (pData == nullptr || nSize < 2 || nSize > WIRE_MAX_DATAGRAM || pData[0] != 'Q') return FALSE;
    CWireReader r(pData + 2, nSize - 2);
    switch (pData[1]) {
        case 'F':
            d.nKind = WIRE_DGRAM_FRAME;
            d.nTag = r.Dword();
            d.nReceiver = r.Dword();
            if (r.Failed()) return FALSE;
            d.pPayload = pData + WIRE_FRAME_HEAD;
            // The two reads above took 8 bytes after the 2-byte mark, so nSize is at least 10 here
            // and the subtraction cannot wrap. A datagram of 12 bytes carries a message of 2.
            d.nPayloadSize = static_cast<DWORD>(nSize - WIRE_FRAME_HEAD);
            return d.nPayloadSize > 0 ? TRUE : FALSE;
        case 'E':
            // Shorter requests are refused: answering them would let a
            // forged sender have the host send more than it received.
            if (nSize < WIRE_ENUM_REQUEST_SIZE) return FALSE;
            d.nKind = WIRE_DGRAM_ENUM_REQUEST;
            d.guidApplication = r.Guid();
            d.nNonce = r.Dword();
            // The padding is neither read nor checked, and a request longer than the minimum is
            // accepted.
            return r.Failed() ? FALSE : TRUE;
        case 'R':
            d.nKind = WIRE_DGRAM_ENUM_REPLY;
            d.nNonce = r.Dword();
            d.guidInstance = r.Guid();
            d.cDesc.nFlags = r.Dword();
            d.cDesc.nMaxPlayers = r.Dword();
            d.cDesc.nCurrentPlayers = r.Dword();
            d.nPort = r.Word();
            d.cDesc.sName = r.Text(DPSESSION_MAX_TEXT - 1);
            // A listing must end exactly with its name and must carry a port other than 0.
            return !r.Failed() && r.Remaining() == 0 && d.nPort != 0 ? TRUE : FALSE;
        default:
            return FALSE;
    }
}
