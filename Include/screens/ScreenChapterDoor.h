// What the game's subsystems below the screens may use of the chapter
// screen: the chapter's text, a script's text table, the dream a rest
// brings and the done button the host's message presses, under the
// screen's own names. CScreenChapter (Kestra/screens/VntScreenChapter.h)
// derives from it; the subsystems reach it as
// CKestraTalvik::GetScreen(KESTRA_SCREEN_CHAPTER) cast to this class.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CScreenChapterDoor {
public:
    virtual ~CScreenChapterDoor() = default;

    // Shows the current chapter's text of a text table. A table without
    // texts for the chapter, or a layout without the chapter's panel, is
    // refused with a log line; FALSE then, and nothing changes on screen.
    virtual BOOL StartChapter(const CResRef& cText) = 0;
    // The host's road: the chapter, then its text.
    virtual void SetChapter(BYTE nChapter, const CResRef& cText) = 0;
    // Prepares a text: the named table, or the dream of the "DREAM" number
    // when the name is empty; bStore returns to the store screen after it.
    // FALSE (logged) for a table without texts or a missing panel.
    virtual BOOL StartText(BOOL bStore, const CString& sName) = 0;
    // A script's text table shown and the screen brought up when the table
    // has lines; FALSE, and the player left where they are, otherwise. An
    // empty name is no table (the dream is not a script's to show).
    virtual BOOL OpenText(const CResRef& cText) = 0;
    // The next dream number above n, at most the "CHAPTER" number, whose
    // table "DRMTXT<n>" exists; -1 when none does.
    static void GetNextDream(LONG& nDream);
    // The done button, Enter on the host, the end of the text, the host's
    // done message.
    virtual void OnDoneButtonClick() = 0;
};
