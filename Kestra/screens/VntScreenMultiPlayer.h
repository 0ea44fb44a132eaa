// The multiplayer party formation screen, with the session's chat.
#pragma once

#include "screens/VntScreen.h"

class CScreenMultiPlayer : public CKestraScreen {
public:
    CScreenMultiPlayer();
    ~CScreenMultiPlayer() override;

    // Refreshes the status lines for a mode (2: opened from the game).
    void UpdateStatusText(int nMode);
    // Empties both chat text areas.
    void ClearChat();

    // The screen runs as the party formation of a game in progress.
    BYTE m_bArbitrationMode;
    int m_nPartyMode;
    int m_nStatusMode;
    // Lines of the session chat already shown in each of the two chat areas.
    int m_nChatMessageCount;
    int m_nChatMessageCountSmall;
};
