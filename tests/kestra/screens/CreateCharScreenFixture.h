// The character creation screen's test fixture: the game on the sample data
// at 640 with the creation screen loaded over a new game's state, a creation
// started and shown where a case asks, and the screen's controls reached by
// panel and id.
#pragma once

#include "FrameServer.h"
#include "ScreenControlsFixture.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenCreateChar.h"

class CreateCharScreenFixture : public ScreenControlsTest<CScreenCreateChar> {
protected:
    CScreenCreateChar* Shown() override { return m_pCreate; }
    void SetUp() override {
        ScreenControlsTest::SetUp();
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
        ScreenControlsTest::TearDown();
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
    CGameSprite* Sprite(LONG nId = -2) { return SpriteOf(nId == -2 ? m_pCreate->m_nCharacterId : nId); }

    CScreenCreateChar* m_pCreate = nullptr;
    CFrameServer m_cFrames;
};
