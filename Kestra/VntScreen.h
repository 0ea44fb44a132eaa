// The game-level base of every screen: the screen's user-interface manager
// and the conventions that all in-game screens share.
#pragma once

#include "TkScreen.h"
#include "UIManager.h"

class CKestraScreen : public CTalvikScreen {
public:
    CKestraScreen();
    ~CKestraScreen() override;

    void SetViewport(const RECT* pRect) override;
    void InvalidateScreen() override;

    virtual CUIManager* GetManager() { return &m_cUIManager; }

    int m_nSelectedCharacter;
    int m_nPickedCharacter;
    CUIManager m_cUIManager;
};
