// The chapter screen: the narrated texts between chapters and the dreams.
#pragma once

#include "res/TkResRef.h"
#include "screens/VntScreen.h"

class CScreenChapter : public CKestraScreen {
public:
    CScreenChapter();
    ~CScreenChapter() override;

    // When the narration is running, plays its sound again and restarts the
    // text scroll (after the music list was reloaded under it).
    void RestartNarration();
    // The narration owns the sound while it runs.
    BOOL SuppressesAreaMusic() override { return TRUE; }

    // The least that scripts need until the narration is built: the chapter
    // and the text resource it is told from are kept for the screen to show.
    // Starts the text of the current chapter.
    void StartChapter(const CResRef& cText);
    // The host's road: the chapter, then its text.
    void SetChapter(BYTE nChapter, const CResRef& cText);

    BYTE m_nChapter = 0;
    CResRef m_cChapterText;
    BOOL m_bNarrationRunning;
    int m_nNarrationStarts;
};
