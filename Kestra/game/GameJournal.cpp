/*
 * Keeps the journal as one list of entries per chapter and handles its display, player notes,
 * saving and text export. An entry holds a string reference, not text: the words come from the
 * talk table, where notes and edited entries exist as overrides. Adding an entry or note and
 * changing a note first check who decides: a client sends a request and stops, while the host
 * tells the players and then changes its own lists. Notes are addressed by their position among
 * the entries visible to a character mask, so whatever counts or shows entries has to skip the
 * same ones.
 */
#include "game/GameJournal.h"

#include "AfxFile.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "rules/RuleTables.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenJournalDoor.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

typedef CTypedPtrList<CPtrList, CGameJournalEntry*> CEntryList;

// The journal screen's text display: panel 2, control 1.
constexpr DWORD JOURNAL_TEXT_PANEL = 2;
constexpr DWORD JOURNAL_TEXT_CONTROL = 1;
// Feedback of a new journal entry.
constexpr SHORT FEEDBACK_JOURNAL = 9;
// The longest save name a chapter file may be written under.
constexpr size_t MAX_SAVE_NAME = 64;

// In a session the host is the journal's only writer: it tells every
// player and applies the change; a client asks the host and applies only the
// host's word, which comes back as a replay.
BOOL ClientAsksHost() {
    if (DecidesHere()) return FALSE;
    CKestraMessage* pLayer = MessageLayer();
    // While the host's word is being replayed this must be FALSE, or the client would send the
    // change back as a new request and never apply it.
    return pLayer == nullptr || !pLayer->m_bReplayingJournal;
}

// Null on a machine that isn't hosting, so callers fetch the layer and test for the host in one
// step.
CKestraMessage* HostLayer() { return Hosting() ? MessageLayer() : nullptr; }

BYTE LocalMask() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->GetLocalCharacterMask() : 0;
}

CString FetchText(LONG strRef) {
    STR_RES cRes;
    // A reference that can't be fetched reads as an empty string; callers get no other sign of it.
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(strRef), cRes)) {
        return CString();
    }
    return cRes.szText;
}

// The journal screen when it is the active screen.
CKestraScreenDoor* ActiveJournalScreen() {
    if (g_pKestraTalvik == nullptr) return nullptr;
    CKestraScreenDoor* pScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_JOURNAL);
    if (pScreen == nullptr || static_cast<CTalvikScreen*>(pScreen) != g_pKestraTalvik->GetActiveScreen()) return nullptr;
    return pScreen;
}

// The chapter the journal screen shows; 0 without the screen.
LONG JournalChapter(CKestraScreenDoor* pScreen) {
    auto* pJournal = dynamic_cast<CScreenJournalDoor*>(pScreen);
    return pJournal != nullptr ? pJournal->m_nChapter : 0;
}

// Gives null when the panel is absent or the control is of another kind, so callers test the
// result; pScreen itself must not be null.
CUIControlTextDisplay* JournalTextDisplay(CKestraScreenDoor* pScreen) {
    CUIPanel* pPanel = pScreen->GetManager()->GetPanel(JOURNAL_TEXT_PANEL);
    if (pPanel == nullptr) return nullptr;
    return dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(JOURNAL_TEXT_CONTROL));
}

}  // namespace

// ---- Entries ----

DWORD CGameJournalEntry::GetTypeColor(WORD wType) {
    // SetEntryDone turns type 1 into type 2, so a finished entry changes from the first colour to
    // the second the next time the page is drawn.
    switch (wType) {
        case 1:
            return 0x212180;
        case 2:
            return 0x80802C;
        case 4:
            return 0x21802C;
        default:
            // Types without a colour of their own read as plain entries.
            return 0x21212C;
    }
}

// Used by both the screen and the export, so a change to the line's layout shows up in both.
CString CGameJournalEntry::GetLineText() const {
    CString sTime;
    CTimerWorld::GetTimeText(m_nTime, CGameJournal::STRREF_TIME, sTime);
    return sTime + " : " + FetchText(m_strText);
}

void CGameJournalEntry::Display(CUIControlTextDisplay* pText) const {
    TK_ASSERT(pText != nullptr);
    pText->DisplayString(CString(), GetLineText(), pText->m_rgbLabelColor, GetTypeColor(m_wType), -1);
    // A second, empty string after each entry sets it apart from the next one.
    pText->DisplayString(CString(), CString(), pText->m_rgbLabelColor, pText->m_rgbTextColor, -1);
}

// ---- The journal ----

CGameJournal::CGameJournal() {
    // All chapter lists exist from the start, which lets the other methods index them without a
    // null test. The 10 is the list's allocation block, not a limit on entries.
    for (int i = 0; i < CGAMEJOURNAL_NUM_CHAPTERS; i++) m_aChapters.Add(new CEntryList(10));
}

// The lists hold bare pointers, and deleting a list frees its nodes but not the entries, so
// ClearAll has to run first.
CGameJournal::~CGameJournal() {
    ClearAll();
    for (int i = 0; i < m_aChapters.GetSize(); i++) delete m_aChapters[i];
}

// Chapters out of range go to the nearest end: -1 becomes 0, and CGAMEJOURNAL_NUM_CHAPTERS becomes
// the last chapter.
LONG CGameJournal::ClampChapter(LONG nChapter) {
    if (nChapter < 0) return 0;
    if (nChapter >= CGAMEJOURNAL_NUM_CHAPTERS) return CGAMEJOURNAL_NUM_CHAPTERS - 1;
    return nChapter;
}

// Expects a chapter already in range; methods that take one from outside pass it through
// ClampChapter first.
CEntryList* CGameJournal::GetChapter(LONG nChapter) const {
    TK_ASSERT(nChapter >= 0 && nChapter < CGAMEJOURNAL_NUM_CHAPTERS);
    return m_aChapters[static_cast<int>(nChapter)];
}

// Reads the chapter from the journal screen even when another screen is active, unlike
// RedisplayInSession, which needs it active.
LONG CGameJournal::GetShownChapter() {
    if (g_pKestraTalvik == nullptr) return 0;
    CKestraScreenDoor* pScreen = g_pKestraTalvik->GetScreen(KESTRA_SCREEN_JOURNAL);
    return pScreen != nullptr ? ClampChapter(JournalChapter(pScreen)) : 0;
}

// Redraws the page when a change, perhaps another player's, touches the chapter on view. nChapter
// must already be clamped, as it is compared with a clamped value. Outside a session nothing is
// redrawn here.
void CGameJournal::RedisplayInSession(LONG nChapter) {
    if (!SessionOpen()) return;
    CKestraScreenDoor* pScreen = ActiveJournalScreen();
    if (pScreen == nullptr || ClampChapter(JournalChapter(pScreen)) != nChapter) return;
    CUIControlTextDisplay* pText = JournalTextDisplay(pScreen);
    if (pText != nullptr) DisplayChapter(nChapter, pText);
}

// Searches all chapters, so a text counts as known wherever it was first entered.
BOOL CGameJournal::HasText(LONG strText) const {
    for (int i = 0; i < CGAMEJOURNAL_NUM_CHAPTERS; i++) {
        for (POSITION pos = m_aChapters[i]->GetHeadPosition(); pos != nullptr;) {
            if (m_aChapters[i]->GetNext(pos)->m_strText == strText) return TRUE;
        }
    }
    return FALSE;
}

// Stamps the entry with the game's current chapter and time, or with 0 for both when there is no
// game.
void CGameJournal::AddEntry(LONG strText, WORD wType) {
    CVntGame* pGame = Game();
    const LONG nChapter = pGame != nullptr ? pGame->GetCurrentChapter() : 0;
    const DWORD nTime = pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
    AddEntryToChapter(strText, nChapter, nTime, wType);
}

BOOL CGameJournal::AddEntryToChapter(LONG strText, LONG nChapter, DWORD nTime, WORD wType) {
    nChapter = ClampChapter(nChapter);
    // The request goes out before anything local changes; the entry appears here when the host's
    // word is replayed. TRUE therefore means handed on, not yet added.
    if (ClientAsksHost()) {
        MessageLayer()->RequestJournalEntry(strText, nChapter, nTime);
        return TRUE;
    }
    // The host tells everyone even of an entry it has: each skips it alike.
    if (CKestraMessage* pLayer = HostLayer()) pLayer->SendJournalEntry(strText, nChapter, nTime);
    // A known text keeps its first chapter, time and type: if it stands in chapter 2 and is added
    // again for chapter 4, it stays in chapter 2 and nothing is announced.
    if (HasText(strText)) return TRUE;
    CGameJournalEntry* pEntry = new CGameJournalEntry();
    pEntry->m_strText = strText;
    pEntry->m_nTime = nTime;
    pEntry->m_wType = wType;
    GetChapter(nChapter)->AddTail(pEntry);
    // A client replaying the host's word gets this far too, but feedback is raised just where the
    // decision is made.
    if (DecidesHere()) {
        CVntGame* pGame = Game();
        if (pGame != nullptr) pGame->DisplayFeedback(FEEDBACK_JOURNAL, 0, 1);
    }
    RedisplayInSession(nChapter);
    return TRUE;
}

void CGameJournal::RemoveEntry(LONG strText) {
    for (LONG i = 0; i < CGAMEJOURNAL_NUM_CHAPTERS; i++) {
        CEntryList* pList = GetChapter(i);
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            // GetNext moves pos on to the following entry, so the entry's own position is kept for
            // RemoveAt.
            const POSITION posEntry = pos;
            CGameJournalEntry* pEntry = pList->GetNext(pos);
            if (pEntry->m_strText == strText) {
                pList->RemoveAt(posEntry);
                delete pEntry;
                RedisplayInSession(i);
                // Stopping at the first match is enough for game entries, as AddEntryToChapter
                // refuses a text that is already present.
                return;
            }
        }
    }
}

// Looks in the shown chapter alone and changes type 1 to type 2; a matching entry of another type
// is left as it is.
void CGameJournal::SetEntryDone(LONG strText) {
    CEntryList* pList = GetChapter(GetShownChapter());
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        CGameJournalEntry* pEntry = pList->GetNext(pos);
        if (pEntry->m_strText == strText) {
            if (pEntry->m_wType == 1) pEntry->m_wType = 2;
            return;
        }
    }
}

// ---- Notes ----

POSITION CGameJournal::FindPosition(LONG nChapter, LONG nPosition, BYTE bMask) const {
    // Turns a position on a player's page into a place in the list by counting just the entries
    // visible to bMask. With entries A, B and C where B is hidden, position 1 gives C. A negative
    // position or one past the last visible entry gives null.
    CEntryList* pList = GetChapter(nChapter);
    LONG nCounted = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        const POSITION posEntry = pos;
        CGameJournalEntry* pEntry = pList->GetNext(pos);
        if (!IsVisible(pEntry, bMask)) continue;
        if (nCounted == nPosition) return posEntry;
        nCounted++;
    }
    return nullptr;
}

// A new note goes to the game's current chapter, whereas ChangeNote works on the chapter the
// screen shows.
void CGameJournal::AddNote(const CString& sText, LONG nPosition, WORD wType) {
    CVntGame* pGame = Game();
    const LONG nChapter = ClampChapter(pGame != nullptr ? pGame->GetCurrentChapter() : 0);
    const DWORD nTime = pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
    InsertNote(sText, nPosition, nChapter, nTime, LocalMask(), wType);
}

// The writer's mask travels with the note because nPosition was counted with it; counting with the
// local mask could put the note in a different place on each machine.
BOOL CGameJournal::InsertNote(const CString& sText, LONG nPosition, LONG nChapter, DWORD nTime, BYTE bMask,
                              WORD wType) {
    nChapter = ClampChapter(nChapter);
    if (g_pKestraTalvik == nullptr) return TRUE;
    if (ClientAsksHost()) {
        MessageLayer()->RequestJournalNote(sText, nPosition, nChapter, nTime, bMask);
        return TRUE;
    }
    if (CKestraMessage* pLayer = HostLayer()) pLayer->SendJournalNote(sText, nPosition, nChapter, nTime, bMask);
    STR_RES cRes;
    cRes.szText = sText;
    CGameJournalEntry* pEntry = new CGameJournalEntry();
    // A note has no text in the game's talk file, so its words are stored as an override, and the
    // reference returned lets it be read like any other entry.
    pEntry->m_strText = static_cast<LONG>(g_pKestraTalvik->m_cTlkTable.AddOverrideString(cRes));
    pEntry->m_nTime = nTime;
    pEntry->m_wType = wType;
    pEntry->m_bCharacterMask = bMask;
    // With three visible entries, position 1 puts the note before the second one, while position 3
    // or more finds nothing and the note goes to the end.
    const POSITION posBefore = FindPosition(nChapter, nPosition, bMask);
    if (posBefore != nullptr) {
        GetChapter(nChapter)->InsertBefore(posBefore, pEntry);
    } else {
        GetChapter(nChapter)->AddTail(pEntry);
    }
    // A note for other characters is still stored here, but it is neither announced nor drawn.
    const BOOL bSeenHere = (bMask & LocalMask()) != 0;
    if (bSeenHere && DecidesHere()) {
        CVntGame* pGame = Game();
        if (pGame != nullptr) pGame->DisplayFeedback(FEEDBACK_JOURNAL, 0, 1);
    }
    if (bSeenHere) RedisplayInSession(nChapter);
    return TRUE;
}

void CGameJournal::ChangeNote(LONG nPosition, const CString& sText) {
    ChangeNoteInChapter(nPosition, sText, GetShownChapter(), LocalMask());
}

// Has three outcomes: the game's own text drops the override, any other text sets one, and an
// empty text deletes the entry. As in InsertNote, nPosition is counted with the bMask of the
// player who made the change.
void CGameJournal::ChangeNoteInChapter(LONG nPosition, const CString& sText, LONG nChapter, BYTE bMask) {
    nChapter = ClampChapter(nChapter);
    if (ClientAsksHost()) {
        MessageLayer()->RequestJournalNoteChange(nPosition, sText, nChapter, bMask);
        return;
    }
    if (CKestraMessage* pLayer = HostLayer()) pLayer->SendJournalNoteChange(nPosition, sText, nChapter, bMask);
    const POSITION pos = FindPosition(nChapter, nPosition, bMask);
    if (pos == nullptr || g_pKestraTalvik == nullptr) return;
    CEntryList* pList = GetChapter(nChapter);
    CGameJournalEntry* pEntry = pList->GetAt(pos);
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    CString sGameText;
    // Without this case, typing the game's text back in would leave an override equal to it, and
    // IsNote would still report the entry as changed.
    if (!sText.IsEmpty() && GetGameText(pEntry, sGameText) && sText == sGameText) {
        // The game's own text again: the entry reads as the game wrote it,
        // and there is nothing left to revert.
        CString sHeld;
        if (cTlk.FetchOverride(static_cast<DWORD>(pEntry->m_strText), sHeld)) {
            cTlk.RemoveOverride(static_cast<DWORD>(pEntry->m_strText));
        }
    } else if (!sText.IsEmpty()) {
        STR_RES cRes;
        cRes.szText = sText;
        // The override is stored under the entry's own reference, so the entry needs no change and
        // the game's text can still be read from the talk file for a revert.
        cTlk.AddOverride(static_cast<DWORD>(pEntry->m_strText), cRes);
    } else {
        CString sHeld;
        // An unedited game entry has no override, so its presence is checked first. This has to
        // come before the delete, since the reference is read from the entry.
        if (cTlk.FetchOverride(static_cast<DWORD>(pEntry->m_strText), sHeld)) {
            cTlk.RemoveOverride(static_cast<DWORD>(pEntry->m_strText));
        }
        pList->RemoveAt(pos);
        delete pEntry;
    }
    RedisplayInSession(nChapter);
}

// The entry still belongs to its list, so the pointer is good until that entry is removed. A
// position without a visible entry gives null.
CGameJournalEntry* CGameJournal::GetShownEntry(LONG nPosition) const {
    // Counted as the page and ChangeNote count: over every entry, a note
    // hidden from this machine before the clicked entry would make the
    // editor show one entry and change another.
    const POSITION pos = FindPosition(GetShownChapter(), nPosition, LocalMask());
    return pos != nullptr ? GetChapter(GetShownChapter())->GetAt(pos) : nullptr;
}

// Reads the talk file directly, past any override, to get the words as the game wrote them.
// References from TLK_OVERRIDE_FIRST_REF up belong to notes and have no such text; they give FALSE
// and an empty sText.
BOOL CGameJournal::GetGameText(const CGameJournalEntry* pEntry, CString& sText) {
    sText.Empty();
    if (pEntry == nullptr || g_pKestraTalvik == nullptr || pEntry->m_strText < 0 ||
        static_cast<DWORD>(pEntry->m_strText) >= TLK_OVERRIDE_FIRST_REF) {
        return FALSE;
    }
    return g_pKestraTalvik->m_cTlkTable.FetchFromTalkFile(static_cast<DWORD>(pEntry->m_strText), sText);
}

BOOL CGameJournal::CanRevertEntry(LONG nPosition) {
    CGameJournalEntry* pEntry = GetShownEntry(nPosition);
    CString sGameText;
    // A game text that is empty cannot come back: an empty change deletes.
    if (!GetGameText(pEntry, sGameText) || sGameText.IsEmpty()) return FALSE;
    // A game text alone isn't enough: there must also be an override to take away, and IsNote
    // tests for that.
    return IsNote(nPosition);
}

void CGameJournal::RevertEntry(LONG nPosition) {
    if (!CanRevertEntry(nPosition)) return;
    CString sGameText;
    GetGameText(GetShownEntry(nPosition), sGameText);
    // Going through ChangeNote sends the revert to the host and the players like any other edit,
    // and matching the game's text there drops the override.
    ChangeNote(nPosition, sGameText);
}

// Counts by the same rule as FindPosition, so for the local player the valid positions in this
// chapter run from 0 to this count less one.
LONG CGameJournal::GetVisibleCount(LONG nChapter) const {
    const BYTE bMask = LocalMask();
    LONG nCount = 0;
    CEntryList* pList = GetChapter(ClampChapter(nChapter));
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        if (IsVisible(pList->GetNext(pos), bMask)) nCount++;
    }
    return nCount;
}

// Tests just whether an override exists, so it is TRUE for a player's note and equally for a game
// entry whose text was edited.
BOOL CGameJournal::IsNote(LONG nPosition) {
    CGameJournalEntry* pEntry = GetShownEntry(nPosition);
    if (pEntry == nullptr || g_pKestraTalvik == nullptr) return FALSE;
    CString sHeld;
    return g_pKestraTalvik->m_cTlkTable.FetchOverride(static_cast<DWORD>(pEntry->m_strText), sHeld);
}

CString CGameJournal::GetEntryText(LONG nPosition) {
    CGameJournalEntry* pEntry = GetShownEntry(nPosition);
    return pEntry != nullptr ? FetchText(pEntry->m_strText) : CString();
}

WORD CGameJournal::GetEntryType(LONG nPosition) {
    CGameJournalEntry* pEntry = GetShownEntry(nPosition);
    return pEntry != nullptr ? pEntry->m_wType : 0;
}

// Takes away the override but leaves the entry in its list; entries of type 0 are passed over.
void CGameJournal::ReleaseNoteText(LONG nPosition) {
    CGameJournalEntry* pEntry = GetShownEntry(nPosition);
    if (pEntry == nullptr || pEntry->m_wType == 0 || g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    CString sHeld;
    if (cTlk.FetchOverride(static_cast<DWORD>(pEntry->m_strText), sHeld)) {
        cTlk.RemoveOverride(static_cast<DWORD>(pEntry->m_strText));
    }
}

// ---- Showing, saving ----

void CGameJournal::DisplayChapter(LONG nChapter, CUIControlTextDisplay* pText) {
    nChapter = ClampChapter(nChapter);
    if (pText == nullptr) return;
    // The page is rebuilt from nothing each time, so drawing a chapter again doesn't repeat its
    // entries.
    pText->RemoveAll();
    const BYTE bMask = LocalMask();
    CEntryList* pList = GetChapter(nChapter);
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        CGameJournalEntry* pEntry = pList->GetNext(pos);
        if (IsVisible(pEntry, bMask)) pEntry->Display(pText);
    }
    // Game entries are added at the end of the list, so the bottom of the page shows the latest.
    pText->ScrollToBottom();
}

// Frees the entries but keeps the chapter lists, so the journal can be filled again straight away.
void CGameJournal::ClearAll() {
    for (int i = 0; i < m_aChapters.GetSize(); i++) {
        CEntryList* pList = m_aChapters[i];
        while (!pList->IsEmpty()) delete pList->RemoveHead();
    }
}

// Counts entries of all chapters, including those hidden from the local player, since a save holds
// them too. The sum is cut to 16 bits: 70000 entries would give 4464.
WORD CGameJournal::GetCount() const {
    DWORD nCount = 0;
    for (int i = 0; i < CGAMEJOURNAL_NUM_CHAPTERS; i++) nCount += static_cast<DWORD>(m_aChapters[i]->GetCount());
    return static_cast<WORD>(nCount);
}

// The caller provides room for GetCount() records. Chapters are written in ascending order and
// entries in list order, which UnmarshalEntries relies on to restore each page's order.
void CGameJournal::MarshalEntries(CSavedGameJournalEntry* pEntries) const {
    // As many as GetCount says: a count that ran past 16 bits stops there.
    const WORD nCount = GetCount();
    WORD n = 0;
    for (int i = 0; i < CGAMEJOURNAL_NUM_CHAPTERS; i++) {
        for (POSITION pos = m_aChapters[i]->GetHeadPosition(); pos != nullptr && n < nCount; n++) {
            const CGameJournalEntry* pEntry = m_aChapters[i]->GetNext(pos);
            CSavedGameJournalEntry& cSaved = pEntries[n];
            cSaved.m_strText = static_cast<DWORD>(pEntry->m_strText);
            cSaved.m_nTime = pEntry->m_nTime;
            cSaved.m_chapter = static_cast<WORD>(i);
            cSaved.m_bType = static_cast<BYTE>(pEntry->m_wType);
            cSaved.m_bCharacterMask = pEntry->m_bCharacterMask;
        }
    }
}

BOOL CGameJournal::UnmarshalEntries(const CSavedGameJournalEntry* pEntries, WORD nCount) {
    // Every chapter number is checked before the first entry is created, so a refused save leaves
    // the journal as it was.
    for (WORD n = 0; n < nCount; n++) {
        if (pEntries[n].m_chapter >= CGAMEJOURNAL_NUM_CHAPTERS) {
            PlatformLog("Journal: saved entry %u names chapter %u of %d; the entries are refused", n,
                        pEntries[n].m_chapter, CGAMEJOURNAL_NUM_CHAPTERS);
            return FALSE;
        }
    }
    for (WORD n = 0; n < nCount; n++) {
        CGameJournalEntry* pEntry = new CGameJournalEntry();
        pEntry->m_strText = static_cast<LONG>(pEntries[n].m_strText);
        pEntry->m_nTime = pEntries[n].m_nTime;
        pEntry->m_wType = pEntries[n].m_bType;
        // A mask of 0 has no bit to share with any player's mask, so it is read as 1; other values
        // are kept.
        pEntry->m_bCharacterMask = pEntries[n].m_bCharacterMask != 0 ? pEntries[n].m_bCharacterMask : 1;
        // Entries are added after those already in the list; clearing the journal beforehand is up
        // to the caller.
        GetChapter(pEntries[n].m_chapter)->AddTail(pEntry);
    }
    return TRUE;
}

// ---- Export ----

void CGameJournal::WriteWrappedText(const CString& sText, CString& sOut) {
    const std::string s(static_cast<LPCSTR>(sText), static_cast<size_t>(sText.GetLength()));
    size_t nAt = 0;
    for (;;) {
        // Each pass looks at one window of at most WRAP_WIDTH characters and moves nAt past what
        // it wrote. nAt never passes the end of the text, which substr requires; at the very end
        // the window is empty and the loop returns.
        const std::string sChunk = s.substr(nAt, WRAP_WIDTH);
        const size_t nFeed = sChunk.find('\n');
        // A line feed in the text wins over wrapping, and the count starts afresh after it.
        if (nFeed != std::string::npos) {
            sOut += CString(sChunk.substr(0, nFeed).c_str()) + "\n";
            nAt += nFeed + 1;
        } else if (s.size() - nAt < static_cast<size_t>(WRAP_WIDTH)) {
            sOut += sChunk.c_str();
            return;
        } else {
            // Breaks at the window's last blank, which the new line replaces. With a width of 10,
            // "find the old key" has its last blank at 8: "find the" is written, nAt becomes 9,
            // and "old key" is short enough to end the text.
            const size_t nBlank = sChunk.rfind(' ');
            if (nBlank != std::string::npos) {
                sOut += CString(sChunk.substr(0, nBlank).c_str()) + "\n";
                nAt += nBlank + 1;
            } else {
                // A word that fills the whole window has no blank to break at, so it is cut at the
                // width and no character is dropped.
                sOut += CString(sChunk.c_str()) + "\n";
                nAt += WRAP_WIDTH;
            }
        }
    }
}

CString CGameJournal::GetChapterFileName(LONG nChapter) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CString();
    // The save's name comes from a player or the command line: it may only
    // ever name one folder inside the save folder.
    const CString& sSave = g_sCurrentSaveName;
    if (!IsPlainFileName(sSave, MAX_SAVE_NAME)) {
        PlatformLog("Journal: the save name \"%.64s\" is not a plain folder name; the chapter is not exported",
                    static_cast<LPCSTR>(sSave));
        return CString();
    }
    CString sName;
    // The number is padded to two places with a blank: chapter 3 gives "Chapter 3.txt" and chapter
    // 12 gives "Chapter12.txt".
    sName.Format("%s%2d.txt", static_cast<LPCSTR>(pGame->GetSaveFolder() + sSave + "\\Chapter"),
                 static_cast<int>(nChapter));
    return sName;
}

BOOL CGameJournal::ExportChapter(LONG nChapter) {
    nChapter = ClampChapter(nChapter);
    const CString sFileName = GetChapterFileName(nChapter);
    CVntGame* pGame = Game();
    // An empty name is how GetChapterFileName refuses, and it is caught before any file is
    // created.
    if (sFileName.IsEmpty() || pGame == nullptr) return FALSE;
    CString sOut;
    std::unique_ptr<CRuleTablesStrRefList> pTitle =
        pGame->m_cRuleTables.GetChapterText(CResRef("CHAPTERS"), static_cast<BYTE>(nChapter));
    if (pTitle != nullptr && !pTitle->IsEmpty()) sOut = FetchText(pTitle->GetHead());
    sOut += ":\n\n";
    // Exports what the local player sees on the page; notes hidden from that player stay out of
    // the file.
    const BYTE bMask = LocalMask();
    CEntryList* pList = GetChapter(nChapter);
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        CGameJournalEntry* pEntry = pList->GetNext(pos);
        if (!IsVisible(pEntry, bMask)) continue;
        WriteWrappedText(pEntry->GetLineText(), sOut);
        sOut += "\n\n";
    }
    CFile cFile;
    // Creating the file empties an earlier export of the same chapter, so each export replaces the
    // last one.
    if (!cFile.Open(sFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return FALSE;
    BOOL bWritten = TRUE;
    try {
        cFile.Write(static_cast<LPCSTR>(sOut), static_cast<UINT>(sOut.GetLength()));
        // Close is inside the try because it can fail as well as Write. Abort then closes the file
        // without throwing, and the caught MFC exception has to be freed with Delete.
        cFile.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        cFile.Abort();
        bWritten = FALSE;
    }
    return bWritten;
}

void CGameJournal::ExportAllChapters() {
    for (LONG i = 0; i < CGAMEJOURNAL_NUM_CHAPTERS; i++) {
        // Chapters without entries get no file. Each export stands alone, so one that fails
        // doesn't keep the later chapters from being written.
        if (!GetChapter(i)->IsEmpty()) ExportChapter(i);
    }
}
