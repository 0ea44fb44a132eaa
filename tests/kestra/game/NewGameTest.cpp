// A new game after another on the sample data, with the program's window
// and video mode up: the last game's light is not carried over, and a
// hosted session's game takes the multiplayer defaults of the settings.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "FakeSession.h"
#include "areas/GameArea.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "video/TkVidMode.h"

namespace {

class NewGameTest : public DisplayTest {
protected:
    void TearDown() override {
        if (m_pApp != nullptr) {
            m_pApp->cNetwork.m_bSessionOpen = FALSE;
            m_pApp->cNetwork.m_bSessionHosting = FALSE;
            m_pApp->cNetwork.m_nServiceProvider = 0;
        }
        DisplayTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
};

// A game played into the night leaves the screen's colours tinted by the
// night's light; the next game starts with them plain.
TEST_F(NewGameTest, TheLastGamesLightIsNotCarriedIntoTheNext) {
    StartGame();
    Game()->InitGame();
    // The sample area with a day and a night.
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CTimerWorld& cClock = Game()->m_worldTime;
    cClock.m_gameTime +=
        static_cast<DWORD>((CTimerWorld::NIGHT_START + 3000 - cClock.m_gameTime % CTimerWorld::TICKS_PER_DAY +
                            CTimerWorld::TICKS_PER_DAY) %
                           CTimerWorld::TICKS_PER_DAY);
    cClock.UpdateDayNightState();
    pArea->Render(m_pMode, CVIDVNT_SURFACE_BACK);
    ASSERT_NE(m_pMode->m_nTintColor, 0xFFFFFFu) << "the night tints the picture";
    Game()->DestroyGame(FALSE, FALSE);
    Game()->InitGame();
    EXPECT_EQ(m_pMode->m_nTintColor, 0xFFFFFFu);
}

// The host of a session starts its game with the default permissions, the
// store rule and the import rule its settings file keeps.
TEST_F(NewGameTest, AHostedGameTakesTheSessionDefaultsOfTheSettings) {
    StartGame();
    const char* szIni = m_pApp->GetIniFileName();
    WritePrivateProfileStringA("Multiplayer", "Default Permissions", "10100001", szIni);
    WritePrivateProfileStringA("Multiplayer", "Restrict Stores", "1", szIni);
    WritePrivateProfileStringA("Multiplayer", "Import Character", "3", szIni);
    FakeSessionHostedByHal(m_pApp->cNetwork);
    Game()->InitGame();
    CMultiplayerSettings* pSettings = Game()->GetMultiplayerSettings();
    EXPECT_EQ(pSettings->m_bRestrictStore, 1);
    EXPECT_EQ(pSettings->m_nImportingBitField, 3);
    const char* szPermissions = "10100001";
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(pSettings->GetPermission(CMultiplayerSettings::DEFAULT_SLOT, i) != FALSE, szPermissions[i] == '1')
            << "permission " << i;
    }
}

}  // namespace
