// The journal screen: the party's notes, one chapter at a time.
#pragma once

#include "screens/VntScreen.h"

#define CSCREENJOURNAL_CHAPTERS 7

class CScreenJournal : public CKestraScreen {
public:
    CScreenJournal();
    ~CScreenJournal() override;

    // The chapter shown, 0 to 6; set before the screen is activated.
    LONG m_nChapter;
};
