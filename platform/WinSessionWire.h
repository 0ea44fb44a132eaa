// What session objects say to each other: the datagrams on the UDP sockets
// (messages between players, session listings) and the messages on the
// control connection between a joined process and the host. Every number is
// big-endian (network order); this file is the one place that reads them.
//
// Datagrams:
//   'Q' 'F', session tag (4), receiver id (4), the message
//   'Q' 'E', application GUID (16), nonce (4), zeros up to 256 bytes in all
//   'Q' 'R', nonce (4), instance GUID (16), session flags (4), maximum players
//       (4), current players (4), host's port (2), session name
// A listing request is at least as long as any answer, so a forged sender
// address cannot make a host send more than it was sent.
//
// Control messages: length of what follows (4), type (1), body. Texts are a
// length byte and that many bytes, without zeros. A player entry is id (4),
// flags (4), IPv4 address (4, 0 = the host's own), UDP port (2), name. A
// description is flags (4), maximum (4), current (4), name.
//   1 challenge       host to joiner: nonce (16)
//   2 join            joiner to host: instance GUID (16), joiner's UDP port (2),
//                     HMAC-SHA-256 of nonce and instance GUID keyed by the
//                     password (32)
//   3 joined          host: session tag (4), host's UDP port (2), description,
//                     player count (1), entries
//   4 refused         host: result (4)
//   5 create player   joiner: flags (4), name
//   6 player created  host: the new entry
//   7 destroy player  joiner: id (4)
//   8 add player      host: entry
//   9 remove player   host: id (4)
//   10 description    host: description
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "WinSession.h"

#define WIRE_FRAME_HEAD 10
#define WIRE_ENUM_REQUEST_SIZE 256
#define WIRE_MAX_CONTROL 4096
#define WIRE_MAX_PLAYERS 64
#define WIRE_NONCE_SIZE 16
#define WIRE_PROOF_SIZE 32
// The largest datagram read: any longer one is not from a session object.
#define WIRE_MAX_DATAGRAM (WIRE_FRAME_HEAD + DPSEND_MAX_SIZE)

enum EWireControl {
    WIRE_CHALLENGE = 1,
    WIRE_JOIN,
    WIRE_JOINED,
    WIRE_REFUSED,
    WIRE_CREATEPLAYER,
    WIRE_PLAYERCREATED,
    WIRE_DESTROYPLAYER,
    WIRE_ADDPLAYER,
    WIRE_REMOVEPLAYER,
    WIRE_SESSIONDESC,
};

enum EWireDatagram { WIRE_DGRAM_FRAME, WIRE_DGRAM_ENUM_REQUEST, WIRE_DGRAM_ENUM_REPLY };

struct SWirePlayer {
    DPID nId = 0;
    DWORD nFlags = 0;
    DWORD nAddress = 0;
    WORD nPort = 0;
    std::string sName;
};

struct SWireDesc {
    DWORD nFlags = 0;
    DWORD nMaxPlayers = 0;
    DWORD nCurrentPlayers = 0;
    std::string sName;
};

// One control message; the fields its type uses are filled.
struct SWireControl {
    int nType = 0;
    BYTE aNonce[WIRE_NONCE_SIZE] = {};
    GUID guidInstance = {};
    WORD nPort = 0;
    BYTE aProof[WIRE_PROOF_SIZE] = {};
    DWORD nTag = 0;
    SWireDesc cDesc;
    std::vector<SWirePlayer> aPlayers;  // joined: the roster; created, add: one entry
    HRESULT nResult = 0;
    DPID nId = 0;  // destroy, remove
    DWORD nFlags = 0;
    std::string sName;  // create
};

struct SWireDatagram {
    int nKind = 0;
    DWORD nTag = 0;
    DPID nReceiver = 0;
    const BYTE* pPayload = nullptr;  // a frame's message, inside the datagram
    DWORD nPayloadSize = 0;
    GUID guidApplication = {};
    DWORD nNonce = 0;
    GUID guidInstance = {};
    SWireDesc cDesc;
    WORD nPort = 0;
};

enum EWireParse { WIRE_PARSE_BAD = -1, WIRE_PARSE_MORE = 0, WIRE_PARSE_OK = 1 };

// Appends the message with its length.
void WireEncodeControl(const SWireControl& cMessage, std::vector<BYTE>& aOut);
// Reads the message at the head of a stream: WIRE_PARSE_OK with the bytes it
// took, WIRE_PARSE_MORE when it is not whole yet, WIRE_PARSE_BAD for a
// message that breaks the format (the connection is then dropped).
int WireDecodeControl(const BYTE* pData, size_t nSize, SWireControl& cMessage, size_t& nTaken);

void WireEncodeFrame(DWORD nTag, DPID nReceiver, const void* pData, DWORD nSize, std::vector<BYTE>& aOut);
void WireEncodeEnumRequest(const GUID& guidApplication, DWORD nNonce, std::vector<BYTE>& aOut);
void WireEncodeEnumReply(DWORD nNonce, const GUID& guidInstance, const SWireDesc& cDesc, WORD nPort,
                         std::vector<BYTE>& aOut);
BOOL WireDecodeDatagram(const BYTE* pData, size_t nSize, SWireDatagram& cDatagram);

bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
