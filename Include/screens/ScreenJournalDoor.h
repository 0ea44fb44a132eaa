// What the game's subsystems below the screens may use of the journal
// screen: the chapter it shows. CScreenJournal
// (Kestra/screens/VntScreenJournal.h) derives from it; the subsystems reach
// it as CKestraTalvik::GetScreen(KESTRA_SCREEN_JOURNAL) cast to this class,
// its text display through the screen's interface manager.
#pragma once

#include "WinTypes.h"

class CScreenJournalDoor {
public:
    virtual ~CScreenJournalDoor() = default;

    // The chapter shown, 0 to 6; set before the screen is activated.
    LONG m_nChapter = 0;
};
