// The controls of the journal screen's layout "GUIJRNL": the entries' text,
// the chapter buttons, the message buttons and the entry editor's field and
// buttons.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlTextDisplay.h"

// The entries, each a string of its line and an empty string after it. A
// click on an entry opens the entry editor on it; a click on the empty rows
// below the last entry opens it for a new entry; the empty string between
// two entries opens nothing.
class CUIControlTextDisplayJournal : public CUIControlTextDisplay {
public:
    // What EntryOfString answers besides an entry's number.
    static constexpr LONG ENTRY_NEW = -1;
    static constexpr LONG ENTRY_NONE = -2;

    CUIControlTextDisplayJournal(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlTextDisplay(pPanel, pRecord, TRUE) {}
    void OnItemClick(int x, int y) override;
    void OnItemSelected(LONG /*nMarker*/) override {}

    // The entry (among those shown, nEntries of them) whose string nString
    // is of the nStrings the display holds; nString -1 for a row past the
    // last line. Counted from the end, since a long chapter's first strings
    // have left the display.
    static LONG EntryOfString(LONG nString, LONG nStrings, LONG nEntries);
};

// Control 3 the previous chapter, control 4 the next one.
class CUIControlButtonJournalChapter : public CUIControlButton {
public:
    CUIControlButtonJournalChapter(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// A message button: hands its number to the screen.
class CUIControlButtonJournalError : public CUIControlButton {
public:
    CUIControlButtonJournalError(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// The entry editor's buttons (1 done, 2 cancel, 3 revert, 4 delete): each
// acts while enabled and closes the editor.
class CUIControlButtonJournalEntry : public CUIControlButton {
public:
    CUIControlButtonJournalEntry(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

class CUIControlEditMultiLineJournal : public CUIControlEditMultiLine {
public:
    CUIControlEditMultiLineJournal(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlEditMultiLine(pPanel, pRecord, FALSE) {}
};
