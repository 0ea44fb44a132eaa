// The chapter screen: the narrated texts between chapters and the dreams.
// Layout "GUICHAP": a panel per chapter (0 to 8) and per dream or named
// text (50 plus its number), each with the done button 0, the scrolling text
// area 2 and the replay button 3.
//
// Threads: entries, keys and ticks on the update thread, the render on the
// main thread; the shown panel changes under the UI manager's lock.
#pragma once

#include <memory>

#include "AfxString.h"
#include "TkScreen.h"
#include "res/TkResRef.h"
#include "screens/VntScreen.h"

class CRuleTablesStrRefList;
class CUIControlTextDisplay;
class CUIPanel;

#define CSCREENCHAPTER_KEYS 5
#define CSCREENCHAPTER_LAST_CHAPTER 8
#define CSCREENCHAPTER_TEXT_PANELS 50

class CScreenChapter : public CKestraScreen {
public:
    // A chapter, a text that returns to the world screen, one that returns
    // to the store screen.
    enum { TEXT_CHAPTER = 0, TEXT_WORLD = 1, TEXT_STORE = 2 };
    // Narration time per character of a text without sound; the slowest
    // scroll.
    static constexpr DWORD MS_PER_CHARACTER = 50;
    static constexpr DWORD MIN_MS_PER_LINE = 833;
    // A text that has gone ends the screen by itself this long after.
    static constexpr DWORD END_DELAY = 2000;

    CScreenChapter();
    ~CScreenChapter() override;

    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void OnKeyDown(SHORT nKeysFlags) override;
    SHORT GetNumVirtualKeys() override { return CSCREENCHAPTER_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }
    void UpdateScreen() override;
    void RenderScreen() override;
    void ClosePopups() override { StopText(TRUE); }

    // When the narration is running, plays its sound again and restarts the
    // text scroll (after the music list was reloaded under it).
    void RestartNarration();
    // The narration owns the sound while it runs.
    BOOL SuppressesAreaMusic() override { return TRUE; }

    // Shows the current chapter's text of a text table. A table without
    // texts for the chapter, or a layout without the chapter's panel, is
    // refused with a log line; FALSE then, and nothing changes on screen.
    BOOL StartChapter(const CResRef& cText);
    // The host's road: the chapter, then its text.
    void SetChapter(BYTE nChapter, const CResRef& cText);
    // Prepares a text: the named table, or the dream of the "DREAM" number
    // when the name is empty; bStore returns to the store screen after it.
    // FALSE (logged) for a table without texts or a missing panel.
    BOOL StartText(BOOL bStore, const CString& sName);
    // The next dream number above n, at most the "CHAPTER" number, whose
    // table "DRMTXT<n>" exists; -1 when none does.
    static void GetNextDream(LONG& nDream);
    // The done button, Enter on the host, the end of the text.
    void OnDoneButtonClick();
    void OnReplayButtonClick();
    // The lines of the text area and their timing (public for the tests).
    void LayOutText();
    void StopText(BOOL bSignal);
    // The done button only on the host; replay without a network provider.
    void UpdateButtons();
    // The time per line for a text of nTotal ms over nSpan lines.
    static DWORD GetTimePerLine(DWORD nTotal, LONG nSpan);

    BYTE m_nChapter = 0;
    LONG m_nTextNumber = 0;
    CResRef m_cChapterText;
    BOOL m_bNarrationRunning;
    int m_nNarrationStarts;
    int m_nTextType = TEXT_CHAPTER;
    CUIPanel* m_pMainPanel = nullptr;
    CUIControlTextDisplay* m_pTextControl = nullptr;
    std::unique_ptr<CRuleTablesStrRefList> m_pTextList;
    BOOL m_bTextRunning = FALSE;
    BOOL m_bTextEnded = FALSE;
    DWORD m_nStartTime = 0;
    DWORD m_nEndTime = 0;
    DWORD m_nTotalTime = 0;
    DWORD m_nTimePerLine = 0;
    LONG m_nLinesScrolled = 1;
    CKeyInfo m_aKeys[CSCREENCHAPTER_KEYS];
    BYTE m_aKeyFlags[CSCREENCHAPTER_KEYS];

private:
    // The text list of a table for the current chapter; FALSE when empty.
    BOOL LoadText(const CResRef& cText);
    // Shows panel n; FALSE (logged) when the layout has none.
    BOOL SetMainPanel(DWORD nPanel);
};
