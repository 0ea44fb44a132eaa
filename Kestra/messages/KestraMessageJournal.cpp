// The shared journal: the host is its only writer. A client's new entry,
// new note or note change goes to the host ('j' 'E', 'j' 'u', 'j' 'c'); the
// host applies it, which sends it to everyone ('j' 'A', 'j' 'U', 'j' 'C'),
// and every client applies it again as a replay.
//
// Bodies: an entry is its text reference, chapter and game time (12 bytes);
// a note is its 32-bit length n, the n bytes of text, the flags byte, the
// chapter, the time and the position (17 + n); a note change the same
// without the time (13 + n). A length that is not what the body holds is
// refused.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/GameJournal.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"

namespace {

using KestraMessageBody::Put32;
using KestraMessageBody::PutText;

const DWORD ALL = CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL;
constexpr DWORD ENTRY_SIZE = 12;

// What a note body carries; bTimed for the new note's time field.
struct SNote {
    CString sText;
    BYTE bMask = 0;
    LONG nChapter = 0;
    DWORD nTime = 0;
    LONG nPosition = 0;
};

std::vector<BYTE> BuildNote(const SNote& c, BOOL bTimed) {
    std::vector<BYTE> a;
    PutText(a, c.sText);
    a.push_back(c.bMask);
    Put32(a, static_cast<DWORD>(c.nChapter));
    if (bTimed) Put32(a, c.nTime);
    Put32(a, static_cast<DWORD>(c.nPosition));
    return a;
}

BOOL ReadNote(const BYTE* pPacket, DWORD nSize, BOOL bTimed, SNote& c) {
    CReader r(pPacket, nSize);
    const DWORD nFixed = bTimed ? 13 : 9;
    DWORD nLength = 0;
    if (pPacket == nullptr || !r.Seek(CKestraMessage::HEADER_LENGTH) || !r.ReadDword(nLength) ||
        r.GetRemaining() < nFixed || nLength != r.GetRemaining() - nFixed) {
        PeerLog("Journal note of %u bytes refused", nSize);
        return FALSE;
    }
    c.sText = CString(reinterpret_cast<const char*>(pPacket + r.GetPosition()), static_cast<int>(nLength));
    r.Skip(nLength);
    DWORD nChapter = 0, nPosition = 0;
    r.ReadByte(c.bMask);
    r.ReadDword(nChapter);
    if (bTimed) r.ReadDword(c.nTime);
    r.ReadDword(nPosition);
    c.nChapter = static_cast<LONG>(nChapter);
    c.nPosition = static_cast<LONG>(nPosition);
    return TRUE;
}

BOOL ReadEntry(const BYTE* pPacket, DWORD nSize, LONG& nText, LONG& nChapter, DWORD& nTime) {
    CReader r(pPacket, nSize);
    DWORD a = 0, b = 0;
    if (pPacket == nullptr || nSize != CKestraMessage::HEADER_LENGTH + ENTRY_SIZE ||
        !r.Seek(CKestraMessage::HEADER_LENGTH) || !r.ReadDword(a) || !r.ReadDword(b) || !r.ReadDword(nTime)) {
        PeerLog("Journal entry of %u bytes refused", nSize);
        return FALSE;
    }
    nText = static_cast<LONG>(a);
    nChapter = static_cast<LONG>(b);
    return TRUE;
}

CGameJournal* Journal() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cJournal : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Senders

BOOL CKestraMessage::SendJournalEntry(LONG nText, LONG nChapter, DWORD nTime) {
    if (!Hosting()) return FALSE;
    std::vector<BYTE> a;
    Put32(a, static_cast<DWORD>(nText));
    Put32(a, static_cast<DWORD>(nChapter));
    Put32(a, nTime);
    Send(CString(), ALL, 'j', 'A', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::RequestJournalEntry(LONG nText, LONG nChapter, DWORD nTime) {
    if (DecidesHere()) return FALSE;
    std::vector<BYTE> a;
    Put32(a, static_cast<DWORD>(nText));
    Put32(a, static_cast<DWORD>(nChapter));
    Put32(a, nTime);
    return SendToHost('j', 'E', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::SendJournalNote(const CString& sText, LONG nPosition, LONG nChapter, DWORD nTime, BYTE bMask) {
    if (!Hosting()) return FALSE;
    const std::vector<BYTE> a = BuildNote({sText, bMask, nChapter, nTime, nPosition}, TRUE);
    Send(CString(), ALL, 'j', 'U', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::RequestJournalNote(const CString& sText, LONG nPosition, LONG nChapter, DWORD nTime, BYTE bMask) {
    if (DecidesHere()) return FALSE;
    const std::vector<BYTE> a = BuildNote({sText, bMask, nChapter, nTime, nPosition}, TRUE);
    return SendToHost('j', 'u', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::SendJournalNoteChange(LONG nPosition, const CString& sText, LONG nChapter, BYTE bMask) {
    if (!Hosting()) return FALSE;
    const std::vector<BYTE> a = BuildNote({sText, bMask, nChapter, 0, nPosition}, FALSE);
    Send(CString(), ALL, 'j', 'C', a.data(), static_cast<DWORD>(a.size()));
    return TRUE;
}

BOOL CKestraMessage::RequestJournalNoteChange(LONG nPosition, const CString& sText, LONG nChapter, BYTE bMask) {
    if (DecidesHere()) return FALSE;
    const std::vector<BYTE> a = BuildNote({sText, bMask, nChapter, 0, nPosition}, FALSE);
    return SendToHost('j', 'c', a.data(), static_cast<DWORD>(a.size()));
}

// ---------------------------------------------------------------------------
// Handlers: the host's of a client's request, a client's of the host's word

BOOL CKestraMessage::OnJournalEntryRequest(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CGameJournal* pJournal = Journal();
    LONG nText = 0, nChapter = 0;
    DWORD nTime = 0;
    if (!Hosting() || pJournal == nullptr || !ReadEntry(pPacket, nSize, nText, nChapter, nTime)) return FALSE;
    pJournal->AddEntryToChapter(nText, nChapter, nTime, 0);
    return TRUE;
}

BOOL CKestraMessage::OnJournalEntry(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CGameJournal* pJournal = Journal();
    LONG nText = 0, nChapter = 0;
    DWORD nTime = 0;
    if (!SessionOpen() || pJournal == nullptr || !ReadEntry(pPacket, nSize, nText, nChapter, nTime)) return FALSE;
    m_bReplayingJournal = 1;
    pJournal->AddEntryToChapter(nText, nChapter, nTime, 0);
    m_bReplayingJournal = 0;
    return TRUE;
}

BOOL CKestraMessage::OnJournalNoteRequest(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CGameJournal* pJournal = Journal();
    SNote c;
    if (!Hosting() || pJournal == nullptr || !ReadNote(pPacket, nSize, TRUE, c)) return FALSE;
    pJournal->InsertNote(c.sText, c.nPosition, c.nChapter, c.nTime, c.bMask, 0);
    return TRUE;
}

BOOL CKestraMessage::OnJournalNote(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CGameJournal* pJournal = Journal();
    SNote c;
    if (!SessionOpen() || pJournal == nullptr || !ReadNote(pPacket, nSize, TRUE, c)) return FALSE;
    m_bReplayingJournal = 1;
    pJournal->InsertNote(c.sText, c.nPosition, c.nChapter, c.nTime, c.bMask, 0);
    m_bReplayingJournal = 0;
    return TRUE;
}

BOOL CKestraMessage::OnJournalNoteChangeRequest(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CGameJournal* pJournal = Journal();
    SNote c;
    if (!Hosting() || pJournal == nullptr || !ReadNote(pPacket, nSize, FALSE, c)) return FALSE;
    pJournal->ChangeNoteInChapter(c.nPosition, c.sText, c.nChapter, c.bMask);
    return TRUE;
}

BOOL CKestraMessage::OnJournalNoteChange(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CGameJournal* pJournal = Journal();
    SNote c;
    if (!SessionOpen() || pJournal == nullptr || !ReadNote(pPacket, nSize, FALSE, c)) return FALSE;
    m_bReplayingJournal = 1;
    pJournal->ChangeNoteInChapter(c.nPosition, c.sText, c.nChapter, c.bMask);
    m_bReplayingJournal = 0;
    return TRUE;
}
