// The chapter screen: the narrated texts between chapters and the dreams.
#pragma once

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

    BOOL m_bNarrationRunning;
    int m_nNarrationStarts;
};
