// The chat history of a multiplayer session: the last 30 lines sent or
// received. Each screen that shows chat keeps its own count of the lines it
// has shown and asks for the newer ones only.
//
// Threads: lines are added and shown on the update thread; the history is
// emptied when the session's players are reset, which may happen on the
// network thread, so the lines are kept under a lock.
#pragma once

#include "AfxColl.h"
#include "WinSync.h"

class CUIControlTextDisplay;

class CChatBuffer {
public:
    static constexpr int MAX_LINES = 30;
    // The colour of chat lines in a text display.
    static constexpr DWORD TEXT_COLOR = 0xDCA06E;

    CChatBuffer();
    ~CChatBuffer();
    CChatBuffer(const CChatBuffer&) = delete;
    CChatBuffer& operator=(const CChatBuffer&) = delete;

    // Appends a line, dropping the oldest beyond 30; the count of lines
    // added grows by one.
    void AddMessage(const CString& sLine);
    // Deletes every line; the count of lines added starts again at 0.
    void Clear();
    // Appends to the display the lines added since nShown (at most the 30
    // kept), oldest first, and returns the count to keep as shown. A count
    // above the buffer's (after a clear) shows nothing until it is passed.
    int UpdateTextDisplay(CUIControlTextDisplay* pText, int nShown);

    // Lines added since construction or the last clear.
    int GetMessageCount();
    // Lines kept.
    int GetCount();
    // A kept line, 0 the oldest; empty outside the range.
    CString GetLine(int nIndex);

private:
    CCriticalSection m_csLines;
    CStringList m_lLines;
    int m_nMessageCount;
};
