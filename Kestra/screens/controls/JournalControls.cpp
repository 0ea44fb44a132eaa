/*
 * Passes clicks on the journal's text and buttons on to the journal screen, which does the actual
 * work. Each handler fetches the screen afresh and asserts that it exists before calling it. A
 * click on the text is sent as a string index with the string count, the pair EntryOfString needs
 * to work out the entry.
 */
#include "screens/controls/JournalControls.h"

#include "KestraTalvik.h"
#include "WinSync.h"
#include "base/TkAssert.h"
#include "screens/VntScreenJournal.h"

namespace {

// The captions of the previous and next chapter buttons.
constexpr LONG STRREF_PREVIOUS = 40017;
constexpr LONG STRREF_NEXT = 40018;

CScreenJournal* Journal() {
    return g_pKestraTalvik != nullptr ? static_cast<CScreenJournal*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_JOURNAL))
                                      : nullptr;
}

}  // namespace

LONG CUIControlTextDisplayJournal::EntryOfString(LONG nString, LONG nStrings, LONG nEntries) {
    if (nString < 0 || nString >= nStrings) return ENTRY_NEW;
    // With 3 entries and 6 strings, string 2 is 3 from the end, so it is entry 3 - 1 - 3 / 2 = 1.
    // If only the last 4 strings remain, the same entry is string 0, still 3 from the end.
    const LONG nFromEnd = nStrings - 1 - nString;
    // The last entry's empty string is the first empty row below it.
    if (nFromEnd == 0) return ENTRY_NEW;
    if (nFromEnd % 2 == 0) return ENTRY_NONE;
    const LONG nEntry = nEntries - 1 - nFromEnd / 2;
    return nEntry >= 0 ? nEntry : ENTRY_NONE;
}

void CUIControlTextDisplayJournal::OnItemClick(int x, int y) {
    LONG nString = -1;
    LONG nStrings = 0;
    {
        // Index and count are read under one lock so that they describe the same text. The lock is
        // released before the screen is called.
        CSingleLock lock(GetUILock(), TRUE);
        const LONG nLine = LineAtPoint(x, y);
        nString = nLine >= 0 ? GetLineStringIndex(nLine) : -1;
        nStrings = GetStringCount();
    }
    CScreenJournal* pJournal = Journal();
    TK_ASSERT(pJournal != nullptr);
    pJournal->OnEntryStringClicked(nString, nStrings);
}

CUIControlButtonJournalChapter::CUIControlButtonJournalChapter(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, TRUE) {
    SetText(FetchString(m_nID == 3 ? STRREF_PREVIOUS : STRREF_NEXT));
}

void CUIControlButtonJournalChapter::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenJournal* pJournal = Journal();
    TK_ASSERT(pJournal != nullptr);
    if (m_nID == 3) pJournal->PreviousChapter();
    if (m_nID == 4) pJournal->NextChapter();
}

CUIControlButtonJournalError::CUIControlButtonJournalError(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonJournalError::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenJournal* pJournal = Journal();
    TK_ASSERT(pJournal != nullptr);
    pJournal->OnErrorButtonClick(static_cast<int>(m_nID));
}

CUIControlButtonJournalEntry::CUIControlButtonJournalEntry(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

void CUIControlButtonJournalEntry::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenJournal* pJournal = Journal();
    TK_ASSERT(pJournal != nullptr);
    pJournal->OnEntryButtonClick(m_nID);
}
