// A screen of the game on the sample data, loaded by a test: its panels and
// controls reached by panel and id, its buttons clicked as a player clicks
// them, its top pop-up, and the creatures it shows reached by id.
#pragma once

#include "DisplayFixture.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "ui/UIControlButton.h"
#include "ui/UIPanel.h"

template <class TScreen>
class ScreenControlsTest : public DisplayTest {
protected:
    // The screen the case drives.
    virtual TScreen* Shown() = 0;

    // The creature of that id; null when there is none.
    CGameSprite* SpriteOf(LONG nId) {
        CVntGame* pGame = m_pApp->GetObjectGame();
        CGameObject* p = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<CGameSprite*>(p);
    }
    CUIPanel* Panel(DWORD n) { return Shown()->GetManager()->GetPanel(n); }
    CUIControlBase* Control(DWORD nPanel, DWORD nID) { return Panel(nPanel)->GetControl(nID); }
    LONG TopPopup() {
        CUIPanel* p = Shown()->GetTopPopup();
        return p != nullptr ? static_cast<LONG>(p->m_nID) : -1;
    }
    void Click(DWORD nPanel, DWORD nID) {
        CUIControlButton* p = dynamic_cast<CUIControlButton*>(Control(nPanel, nID));
        ASSERT_NE(p, nullptr) << "panel " << nPanel << " id " << nID;
        p->OnLButtonClick(0, 0);
    }
    BOOL Enabled(DWORD nPanel, DWORD nID) {
        CUIControlButton* p = dynamic_cast<CUIControlButton*>(Control(nPanel, nID));
        return p != nullptr && p->m_bEnabled;
    }
};
