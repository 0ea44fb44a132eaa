// The character creation screen's test fixture: the game on the sample data
// at 640 with the creation screen loaded over a new game's state, a creation
// started and shown where a case asks, and the screen's controls reached by
// panel and id.
#pragma once

#include "DisplayFixture.h"
#include "FrameServer.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenCreateChar.h"
#include "ui/UIControlButton.h"
#include "ui/UIPanel.h"

class CreateCharScreenFixture : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame(640);
        m_pCreate = static_cast<CScreenCreateChar*>(m_pApp->GetScreen(KESTRA_SCREEN_CREATE_CHAR));
        ASSERT_NE(m_pCreate, nullptr);
        m_pCreate->OnThreadsStarted();
        ASSERT_TRUE(m_pCreate->GetManager()->m_bLoaded);
        // A game's state without a new game's folders and records; the cases
        // that accept into a new game start one themselves.
        Game()->InitGame();
    }
    void TearDown() override {
        m_cFrames.Stop();
        DisplayTest::TearDown();
    }
    // The main thread's part of a load that shows its progress.
    void StartFrames() { m_cFrames.Start(m_pApp); }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // A creation started and shown, as the new game starts it.
    void Start(int nSlot = 0, int nMode = CSCREENCREATECHAR_MODE_NEW_GAME) {
        m_pCreate->StartCreateChar(nSlot, nMode);
        ASSERT_NE(m_pCreate->m_nCharacterId, CGameObjectArray::INVALID_INDEX);
        m_pApp->SelectScreen(m_pCreate);
    }
    // The creature of that id; by default the one being made.
    CGameSprite* Sprite(LONG nId = -2) {
        if (nId == -2) nId = m_pCreate->m_nCharacterId;
        CGameObject* p = nullptr;
        if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<CGameSprite*>(p);
    }
    CUIPanel* Panel(DWORD n) { return m_pCreate->GetManager()->GetPanel(n); }
    CUIControlBase* Control(DWORD nPanel, DWORD nID) { return Panel(nPanel)->GetControl(nID); }
    LONG TopPopup() {
        CUIPanel* p = m_pCreate->GetTopPopup();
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

    CScreenCreateChar* m_pCreate = nullptr;
    CFrameServer m_cFrames;
};
