// The focus pause of every in-game screen: a host pauses the shared game
// while its program loses the input focus and resumes it as the focus comes
// back. Some screens serve any session hosted here once its player exists
// (single play too), others only a session over a network provider; a
// change of screen, a player's own pause and a screen taking over while the
// program is in the background leave the pause as it is.
#include "../messages/MessagesTestSupport.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr BYTE LOCAL = KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER;
constexpr BYTE NETWORK = KESTRASCREEN_FOCUS_PAUSE_NETWORK;

const struct SFocusScreen {
    int nScreen;
    const char* szName;
    BYTE nHosts;
} s_aScreens[] = {
    {KESTRA_SCREEN_WORLD, "world", NETWORK},
    {KESTRA_SCREEN_WORLD_MAP, "world map", NETWORK},
    {KESTRA_SCREEN_JOURNAL, "journal", LOCAL},
    {KESTRA_SCREEN_MAP, "area map", LOCAL},
    {KESTRA_SCREEN_CHARACTER, "character record", NETWORK},
    {KESTRA_SCREEN_INVENTORY, "inventory", NETWORK},
    {KESTRA_SCREEN_WIZ_SPELL, "wizard spell book", LOCAL},
    {KESTRA_SCREEN_PRIEST_SPELL, "priest spell book", LOCAL},
    {KESTRA_SCREEN_OPTIONS, "options", NETWORK},
    {KESTRA_SCREEN_CHAPTER, "chapter", NETWORK},
    {KESTRA_SCREEN_STORE, "store", LOCAL},
    {KESTRA_SCREEN_SCRIPT_MOSAIC, "script mosaic", NETWORK},
    {KESTRA_SCREEN_LOAD, "load", NETWORK},
    {KESTRA_SCREEN_SAVE, "save", NETWORK},
    {KESTRA_SCREEN_STARTUP, "start-up", LOCAL},
};

// Who this machine is: whether it hosts, over which provider (0 is single
// play's empty entry) and whether its own player exists yet.
const struct SFocusHost {
    const char* szWho;
    BOOL bSession;
    BOOL bHosting;
    int nProvider;
    BOOL bLocalPlayer;
    BOOL bLocalScreensPause;
    BOOL bNetworkScreensPause;
} s_aHosts[] = {
    {"the host of a session", TRUE, TRUE, 1, TRUE, TRUE, TRUE},
    {"a host before its player exists", TRUE, TRUE, 1, FALSE, FALSE, TRUE},
    {"single play", TRUE, TRUE, 0, TRUE, TRUE, FALSE},
    {"a player not the host", TRUE, FALSE, 1, TRUE, FALSE, FALSE},
    {"no session", FALSE, FALSE, -1, FALSE, FALSE, FALSE},
};

class FocusPauseTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        Game()->m_bGameLoaded = TRUE;
        Game()->m_worldTime.StartTime();
    }
    void TearDown() override {
        g_bDeactivated = FALSE;
        m_pApp->m_bAppActive = 1;
        Net().m_bSessionOpen = FALSE;
        Net().m_bSessionHosting = FALSE;
        MessagesTest::TearDown();
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    BOOL Paused() { return World()->m_bPaused; }
    void Become(const SFocusHost& c) {
        OpenSession(0, c.bHosting ? 0 : 1);
        Net().m_bSessionOpen = c.bSession;
        Net().m_nServiceProvider = c.nProvider;
        Net().m_idLocalPlayer = c.bLocalPlayer ? IdOf(0) : 0;
    }
    // The order the application keeps as the program loses and regains the
    // input focus.
    void LoseFocus(CTalvikScreen* p) {
        g_bDeactivated = TRUE;
        m_pApp->m_bAppActive = 0;
        p->OnDeactivated();
    }
    void RegainFocus(CTalvikScreen* p) {
        m_pApp->m_bAppActive = 1;
        p->OnActivated();
        g_bDeactivated = FALSE;
    }
    // A pause of the players' own, as the pause key makes it alone.
    void PauseByPlayer() {
        World()->TogglePauseGame(FALSE, FALSE, 0);
        ASSERT_TRUE(Paused());
    }
    void ResumeIfPaused() {
        if (Paused()) World()->TogglePauseGame(FALSE, FALSE, 0);
        World()->m_bPausedOnDeactivate = 0;
        ASSERT_FALSE(Paused());
    }
};

TEST_F(FocusPauseTest, EachScreenPausesForItsHostsOnlyOnAChangeOfFocus) {
    for (const auto& h : s_aHosts) {
        for (const auto& s : s_aScreens) {
            SCOPED_TRACE(std::string(s.szName) + " screen, " + h.szWho);
            CTalvikScreen* p = m_pApp->GetScreen(s.nScreen);
            ASSERT_NE(p, nullptr);
            Become(h);
            ResumeIfPaused();
            const BOOL bPauses = s.nHosts == LOCAL ? h.bLocalScreensPause : h.bNetworkScreensPause;

            p->OnDeactivated();
            EXPECT_FALSE(Paused()) << "a change of screen";
            p->OnActivated();
            EXPECT_FALSE(Paused()) << "a change of screen";

            LoseFocus(p);
            EXPECT_EQ(Paused(), bPauses) << "the focus is lost";
            RegainFocus(p);
            EXPECT_FALSE(Paused()) << "the focus comes back";

            RegainFocus(p);
            EXPECT_FALSE(Paused()) << "a return of the focus with no pause of its own";

            PauseByPlayer();
            LoseFocus(p);
            EXPECT_TRUE(Paused()) << "already paused";
            RegainFocus(p);
            EXPECT_TRUE(Paused()) << "the players' own pause outlasts the focus's return";
            ResumeIfPaused();
        }
    }
}

// In the background another screen may take over (a peer's message opens
// the world map for everyone): the game stays paused until the program
// itself comes back.
TEST_F(FocusPauseTest, AScreenTakingOverInTheBackgroundKeepsThePauseForTheReturn) {
    Become(s_aHosts[0]);
    CTalvikScreen* pJournal = m_pApp->GetScreen(KESTRA_SCREEN_JOURNAL);
    CTalvikScreen* pMap = m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP);
    LoseFocus(pJournal);
    ASSERT_TRUE(Paused());
    pMap->OnActivated();
    EXPECT_TRUE(Paused()) << "still in the background";
    pMap->OnDeactivated();
    pJournal->OnActivated();
    EXPECT_TRUE(Paused()) << "still in the background";
    RegainFocus(pJournal);
    EXPECT_FALSE(Paused()) << "the program is back";
}

// A focus pause the world refuses (the host talks in a dialog) is nothing
// to undo: a pause made later in the dialog by someone else stays.
TEST_F(FocusPauseTest, APauseTheWorldRefusedIsNotUndoneOnTheReturn) {
    Become(s_aHosts[0]);
    CTalvikScreen* pJournal = m_pApp->GetScreen(KESTRA_SCREEN_JOURNAL);
    const WORD nMode = Game()->m_nInputMode;
    Game()->m_nInputMode = 386;
    LoseFocus(pJournal);
    ASSERT_FALSE(Paused()) << "a dialog holds the game running";
    EXPECT_FALSE(World()->m_bPausedOnDeactivate);
    Game()->m_nInputMode = nMode;
    PauseByPlayer();
    RegainFocus(pJournal);
    EXPECT_TRUE(Paused());
}

}  // namespace
