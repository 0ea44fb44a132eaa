// The lines of the session's chat, shared by the screens that show it.
#pragma once

#include "AfxColl.h"
#include "WinSync.h"

class CChatBuffer {
public:
    CChatBuffer();
    ~CChatBuffer();

    void AddMessage(const CString& sLine);
    // Deletes every line.
    void ClearMessages();
    int GetCount();

private:
    CCriticalSection m_csLines;
    CStringList m_lLines;
};
