// The single-player party formation screen.
#pragma once

#include "screens/VntScreen.h"

class CScreenSinglePlayer : public CKestraScreen {
public:
    CScreenSinglePlayer();
    ~CScreenSinglePlayer() override;

    // Refreshes the status lines for a mode (2: opened from the game).
    void UpdateStatusText(int nMode);

    // 2 when opened from the game through the side bar.
    int m_nPartyMode;
    int m_nStatusMode;
};
