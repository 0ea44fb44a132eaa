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
#include "screens/ScreenChapterDoor.h"
#include "screens/VntScreenPanels.h"
#include "sound/TkSound.h"
#include "video/TkVidFont.h"

class CRuleTablesStrRefList;
class CUIControlTextDisplay;
class CUIPanel;

#define CSCREENCHAPTER_KEYS 5
#define CSCREENCHAPTER_LAST_CHAPTER 8
#define CSCREENCHAPTER_TEXT_PANELS 50

class CScreenChapter : public CScreenPanels, public CScreenChapterDoor {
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
    // Updates after activation before the screen's song starts; the songs
    // of odd chapters, of the others and of dreams and named texts.
    static constexpr LONG MUSIC_DELAY = 10;
    static constexpr int SONG_CHAPTER_ODD = 42;
    static constexpr int SONG_CHAPTER = 41;
    static constexpr int SONG_TEXT = 5;
    static constexpr int SONG_TRANSITION = 5;
    // The host's poll while the players finish a store-bound text.
    static constexpr DWORD SIGNAL_POLL_MS = 60;

    CScreenChapter();
    ~CScreenChapter() override;

    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void OnGameStarted() override;
    // Fonts, cursor and music; the host of a network game pauses or resumes
    // with the window's focus.
    void OnActivated() override;
    void OnDeactivated() override;
    void SelectCharacter(int nSlot) override;
    void OnKeyDown(SHORT nKeysFlags) override;
    SHORT GetNumVirtualKeys() override { return CSCREENCHAPTER_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }
    void UpdateScreen() override;
    void RenderScreen() override;
    void ClosePopups() override { StopText(TRUE); }

    // The shown text from its start again, narration and scroll (after the
    // music list was reloaded under it); nothing without a text.
    void ReplayText();
    // The narration owns the sound while it runs.
    BOOL SuppressesAreaMusic() override { return TRUE; }

    BOOL StartChapter(const CResRef& cText) override;
    void SetChapter(BYTE nChapter, const CResRef& cText) override;
    BOOL StartText(BOOL bStore, const CString& sName) override;
    BOOL OpenText(const CResRef& cText) override;
    void OnDoneButtonClick() override;
    void OnReplayButtonClick();
    // A store-bound text ends: on the host of a network game once every
    // player has finished it (a silent one is removed after the client
    // time-out).
    void EndText();
    // Replay is for a game without a network provider.
    static BOOL IsReplayButtonEnabled();
    // The timed scroll of the text area's top line (its per-update hook):
    // one line a time-per-line, moved up pixel by pixel in between.
    void ScrollText(CUIControlTextDisplay* pText);
    // The lines of the text area and their timing (public for the tests).
    void LayOutText();
    void StopText(BOOL bSignal);
    // The done button only on the host; replay without a network provider.
    void UpdateButtons();
    // The screen's song for a kind of text and a chapter.
    static int GetSong(int nTextType, LONG nChapter);
    // The time per line for a text of nTotal ms over nSpan lines.
    static DWORD GetTimePerLine(DWORD nTotal, LONG nSpan);

    // -1 until the first chapter.
    LONG m_nChapter = -1;
    LONG m_nTextNumber = 0;
    CResRef m_cResText;
    // Plays the paragraphs' sounds one after the other; the index of the
    // next one to play, -1 none.
    CSound m_cNarration;
    LONG m_nNextNarration = -1;
    LONG m_nMusicDelay = MUSIC_DELAY;
    CVidFont m_fontVirazo;
    // What the host's chapter changed for the session, given back when the
    // chapter or a store-bound text ends.
    BOOL m_bTextScreenMarker = FALSE;
    BYTE m_bSavedListenToJoin = 1;
    BOOL m_bSavedPaused = FALSE;
    // The done button was pressed; the next update ends the text.
    BOOL m_bDoneRequested = FALSE;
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
    // Plays the next paragraph's narration once the one before has ended.
    void UpdateNarration();
};
