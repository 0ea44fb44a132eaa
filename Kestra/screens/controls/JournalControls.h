// The controls of the journal screen's layout "GUIJRNL": the entries' text,
// the chapter buttons, the message buttons and the entry editor's field and
// buttons.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlTextDisplay.h"

// The entries; clicking a line selects nothing.
class CUIControlTextDisplayJournal : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayJournal(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlTextDisplay(pPanel, pRecord, TRUE) {}
    void OnItemClick(int /*x*/, int /*y*/) override {}
    void OnItemSelected(LONG /*nMarker*/) override {}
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

// The entry editor's buttons (1 done, 2 cancel, 3 revert, 4 delete). Nothing
// opens the editor yet; each closes it.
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
