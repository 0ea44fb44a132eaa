// The character record screen's test fixture: the game on the sample data at
// 640 with the record screen loaded over a new game, a party made of sample
// characters, and the screen's controls reached by panel and id.
#pragma once

#include <vector>

#include "ScreenControlsFixture.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenCharacter.h"
#include "ui/UIControlButton.h"

class CharacterScreenFixture : public ScreenControlsTest<CScreenCharacter> {
protected:
    CScreenCharacter* Shown() override { return m_pScreen; }
    void SetUp() override {
        ScreenControlsTest::SetUp();
        StartGame(640);
        m_pScreen = static_cast<CScreenCharacter*>(m_pApp->GetScreen(KESTRA_SCREEN_CHARACTER));
        ASSERT_NE(m_pScreen, nullptr);
        m_pScreen->OnThreadsStarted();
        ASSERT_TRUE(m_pScreen->GetManager()->m_bLoaded);
        Game()->InitGame();
    }
    void TearDown() override {
        if (m_pScreen != nullptr) m_pScreen->ClosePopups();
        ScreenControlsTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // A sample creature made global (the game frees it): its id, -1 when it
    // could not be made.
    LONG Make(const char* szName) {
        CGameSprite* p = CGameSprite::CreateFromResource(CResRef(szName), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                         0x7FFFFFFF, -1, -1, 0);
        if (p == nullptr) return -1;
        p->m_bGlobal = TRUE;
        return p->m_id;
    }
    // The party made of the sample characters named, in their order, with
    // the record screen shown; m_aIds holds their ids by slot.
    template <class TNames>
    void JoinParty(const TNames& lNames) {
        for (const char* szName : lNames) {
            const LONG nId = Make(szName);
            ASSERT_NE(nId, -1) << szName;
            Game()->m_aCharacters[Game()->m_nCharacters] = Game()->m_aCharacterPortraits[Game()->m_nCharacters] = nId;
            Game()->m_nCharacters++;
            m_aIds.push_back(nId);
        }
        m_pApp->SelectScreen(m_pScreen);
    }
    CGameSprite* Sprite(int nSlot) { return SpriteOf(m_aIds[nSlot]); }
    void Step(DWORD nPanel, DWORD nID, int nTimes = 1) {
        CUIControlButtonAutoRepeat* p = dynamic_cast<CUIControlButtonAutoRepeat*>(Control(nPanel, nID));
        ASSERT_NE(p, nullptr) << "panel " << nPanel << " id " << nID;
        for (int i = 0; i < nTimes; i++) p->OnRepeat();
    }

    CScreenCharacter* m_pScreen = nullptr;
    std::vector<LONG> m_aIds;
};
