// The connection screen: where the player begins, choosing how to play.
#pragma once

#include "screens/VntScreen.h"

class CScreenConnection : public CKestraScreen {
public:
    CScreenConnection();
    ~CScreenConnection() override;

    // Prepares the screen's timed opening.
    void PrepareStart(int nMode);
    void OnActivated() override;
    void RenderScreen() override;

    BOOL m_bStartPending;
    int m_nStartMode;
    DWORD m_nStartTime;
};
