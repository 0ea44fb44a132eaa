// The movie's messages: a client asks the host for a movie ('N''R'); the
// host plays it for every player ('N''A').
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkPeerLog.h"
#include "screens/ScreenWorldDoor.h"

namespace {

constexpr DWORD TO_HOST = CNetwork::SEND_SPECIAL;
constexpr DWORD TO_ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
// A packet's body begins after these three bytes: the name's length is at offset 3 and its
// characters start at offset 4.
constexpr DWORD HEADER_SIZE = 3;

// Writes a length byte and the name without a terminator, and returns the bytes used: 9 for an
// 8-character name. pBody must have room for 1 + CRESREF_SIZE bytes.
DWORD MakeMovieBody(const CResRef& cName, BYTE* pBody) {
    // The extra zeroed byte ends even a name of full length, so strlen stops inside the buffer.
    char szName[CRESREF_SIZE + 1] = {};
    cName.CopyToText(szName);
    const size_t nName = strlen(szName);
    pBody[0] = static_cast<BYTE>(nName);
    memcpy(pBody + 1, szName, nName);
    return static_cast<DWORD>(1 + nName);
}

}  // namespace

// The size must match exactly: an 8-character name needs 3 + 1 + 8 = 12 bytes. A length of 0
// passes and gives an empty name, which the handlers turn away themselves. On failure cName keeps
// its old value.
BOOL CKestraMessage::ReadMovieBody(const BYTE* pPacket, DWORD nSize, CResRef& cName) {
    if (pPacket == nullptr || nSize < HEADER_SIZE + 1) return FALSE;
    const DWORD nName = pPacket[HEADER_SIZE];
    // This bounds the sender's length byte before memcpy uses it, for both the local buffer and
    // the packet.
    if (nName > CRESREF_SIZE || nSize != HEADER_SIZE + 1 + nName) return FALSE;
    char szName[CRESREF_SIZE + 1] = {};
    memcpy(szName, pPacket + HEADER_SIZE + 1, nName);
    cName = CResRef(static_cast<LPCSTR>(szName));
    return TRUE;
}

BOOL CKestraMessage::RequestMovie(const CResRef& cName) {
    if (DecidesHere()) return FALSE;
    const CString sHost = GetHostName();
    if (sHost.IsEmpty()) return FALSE;
    BYTE aBody[1 + CRESREF_SIZE];
    // The arguments may be evaluated in either order: aBody passes only its address, and
    // MakeMovieBody has filled it before Send runs.
    return Send(sHost, TO_HOST, 'N', 'R', aBody, MakeMovieBody(cName, aBody));
}

BOOL CKestraMessage::SendMovie(const CResRef& cName) {
    if (!SessionOpen() || !Hosting()) return FALSE;
    BYTE aBody[1 + CRESREF_SIZE];
    return Send(CString(), TO_ALL, 'N', 'A', aBody, MakeMovieBody(cName, aBody));
}

// The sunrise and sunset are the host's own; any other movie plays for all
// when the host is free, else once it is.
BOOL CKestraMessage::OnMovieRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CResRef cName;
    if (!Hosting() || g_pKestraTalvik == nullptr) return FALSE;
    if (!ReadMovieBody(pPacket, nSize, cName) || cName.IsEmpty()) {
        PeerLog("Movie request of %u bytes from player slot %d dropped", nSize, static_cast<int>(nPlayerSlot));
        return FALSE;
    }
    if (cName.IsEqualText("KFSUNRIS") || cName.IsEqualText("KFSUNSET")) return FALSE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return FALSE;
    if (pWorld->IsHostFree()) {
        pWorld->StartMovieForAll(cName);
    } else {
        // The request still counts as handled, so TRUE does not mean that the movie has started.
        pWorld->SetPendingMovie(cName);
    }
    return TRUE;
}

BOOL CKestraMessage::OnMovie(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CResRef cName;
    if (DecidesHere() || g_pKestraTalvik == nullptr) return FALSE;
    if (!ReadMovieBody(pPacket, nSize, cName) || cName.IsEmpty()) {
        PeerLog("Movie message of %u bytes dropped", nSize);
        return FALSE;
    }
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->PlayMovie(cName, TRUE);
}
