// The area notes' two messages: a client's change to the host, and the
// host's change to everyone.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/GameAreaNotes.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkPeerLog.h"

namespace {

// Carries area note edits in two hops. A client sends its change to the host; the host's handler
// checks and applies it with SetNote, and SendAreaNoteToAll spreads a note from the host to the
// others, whose handler applies it under m_bReplayingAreaNote. Both handlers take the same path:
// parse the body, find the loaded area, set the note, and stop with FALSE at the first step that
// fails.
const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;

// The notes of the named loaded area; null, with a log line, for an area
// not loaded here.
CGameAreaNotes* NotesOf(const CAreaNoteBody& cBody) {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetArea(CResRef(cBody.m_sArea)) : nullptr;
    if (pArea == nullptr) {
        PeerLog("Area note for %s, which is not loaded here; dropped", static_cast<LPCSTR>(cBody.m_sArea));
        return nullptr;
    }
    return &pArea->m_cNotes;
}

BOOL ReadBody(const BYTE* pPacket, DWORD nSize, CAreaNoteBody& cBody) {
    CString sWhy;
    if (pPacket == nullptr || !cBody.Read(pPacket, nSize, sWhy)) {
        PeerLog("Area note of %u bytes dropped: %s", nSize, static_cast<LPCSTR>(sWhy));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL CKestraMessage::SendAreaNoteToServer(const CAreaNoteBody& cBody) {
    if (DecidesHere()) return FALSE;
    const std::vector<BYTE> a = cBody.Write();
    return SendToHost('A', 'n', a.data(), static_cast<DWORD>(a.size()));
}

// TRUE means this machine hosts an open session and the note was handed to Send; Send's own result
// is not passed on.
BOOL CKestraMessage::SendAreaNoteToAll(const CAreaNoteBody& cBody) {
    if (!SessionOpen() || !Hosting()) return FALSE;
    const std::vector<BYTE> a = cBody.Write();
    Send(CString(), ALL, 'A', 'a', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::OnAreaNoteRequest(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (!SessionOpen() || !Hosting()) return FALSE;
    CAreaNoteBody cBody;
    if (!ReadBody(pPacket, nSize, cBody)) return FALSE;
    CGameAreaNotes* pNotes = NotesOf(cBody);
    if (pNotes == nullptr) return FALSE;
    pNotes->SetNote(cBody.m_sArea, cBody.m_x, cBody.m_y, cBody.m_sText, cBody.m_dwFlags);
    return TRUE;
}

BOOL CKestraMessage::OnAreaNote(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (!SessionOpen()) return FALSE;
    CAreaNoteBody cBody;
    if (!ReadBody(pPacket, nSize, cBody)) return FALSE;
    CGameAreaNotes* pNotes = NotesOf(cBody);
    if (pNotes == nullptr) return FALSE;
    // The flag is up exactly while SetNote runs, which marks this change as a repeat of one
    // already announced. OnAreaNoteRequest leaves it down, since there the change is new to the
    // host.
    m_bReplayingAreaNote = 1;
    pNotes->SetNote(cBody.m_sArea, cBody.m_x, cBody.m_y, cBody.m_sText, cBody.m_dwFlags);
    m_bReplayingAreaNote = 0;
    return TRUE;
}
