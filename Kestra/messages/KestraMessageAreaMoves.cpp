// Scripted party moves that the host performs a little later: the host's
// own script records one at once; a client's script sends it to the host
// ('X' 'P': x, y, a 16-bit facing, then the loading picture's and the
// area's names, each as one length byte and its characters).
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "net/TkPeerLog.h"
#include "screens/ScreenWorldDoor.h"

namespace {

using KestraMessageBody::PutName;
using KestraMessageBody::ReadName;

// Game-time ticks from the script's request to the party's move.
constexpr DWORD PENDING_MOVE_DELAY = 90;
// The longest name a length byte can say.
constexpr int MAX_MOVE_NAME = 255;

BOOL RecordPendingMove(LONG x, LONG y, SHORT nFacing, const CString& sArea, const CString& sPicture) {
    CVntGame* pGame = Game();
    CScreenWorldDoor* pWorld = World();
    if (pGame == nullptr || pWorld == nullptr) return FALSE;
    pWorld->SetPendingAreaMove(pGame->m_worldTime.m_gameTime + PENDING_MOVE_DELAY, {x, y}, nFacing, sArea, sPicture);
    return TRUE;
}

}  // namespace

BOOL CKestraMessage::SendPendingAreaMove(LONG x, LONG y, SHORT nFacing, const CString& sArea, const CString& sPicture) {
    if (!SessionOpen()) return FALSE;
    if (Hosting()) return RecordPendingMove(x, y, nFacing, sArea, sPicture);
    if (sArea.GetLength() > MAX_MOVE_NAME || sPicture.GetLength() > MAX_MOVE_NAME) {
        PeerLog("Party move to an area of a %d-character name not sent", sArea.GetLength());
        return FALSE;
    }
    std::vector<BYTE> aBody;
    for (DWORD n : {static_cast<DWORD>(x), static_cast<DWORD>(y)}) {
        for (int i = 0; i < 4; i++) aBody.push_back(static_cast<BYTE>(n >> (8 * i)));
    }
    aBody.push_back(static_cast<BYTE>(nFacing & 0xFF));
    aBody.push_back(static_cast<BYTE>((nFacing >> 8) & 0xFF));
    PutName(aBody, sPicture);
    PutName(aBody, sArea);
    return SendToHost('X', 'P', aBody.data(), static_cast<DWORD>(aBody.size()));
}

BOOL CKestraMessage::OnPendingAreaMove(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (!SessionOpen() || !Hosting() || pPacket == nullptr) return FALSE;
    CReader r(pPacket, nSize);
    DWORD x = 0, y = 0;
    WORD nFacing = 0;
    CString sPicture, sArea;
    if (!r.Seek(HEADER_LENGTH) || !r.ReadDword(x) || !r.ReadDword(y) || !r.ReadWord(nFacing) ||
        !ReadName(r, sPicture) || !ReadName(r, sArea) || r.GetRemaining() != 0) {
        PeerLog("Party move of %u bytes refused", nSize);
        return FALSE;
    }
    return RecordPendingMove(static_cast<LONG>(x), static_cast<LONG>(y), static_cast<SHORT>(nFacing), sArea, sPicture);
}
