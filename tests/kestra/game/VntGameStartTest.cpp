// A game's start and end on the game object, the wait for the main thread's
// frame, and the queue of items the frame deletes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "SampleAppFixture.h"
#include "GameStateTestSupport.h"
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "ProgressRecordingApp.h"
#include "sound/TkSound.h"
#include "creatures/Item.h"
#include "screens/VntScreen.h"

namespace {

class GameStartTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        m_pApp = new CProgressRecordingApp();
        m_pApp->m_pObjectGame = new CVntGame();
    }
    void TearDown() override {
        m_pApp->m_nThreads = 0;
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CVntGame& Game() { return *m_pApp->m_pObjectGame; }
    CProgressRecordingApp* m_pApp = nullptr;
};

// The program's main thread, drawing every frame asked for while it lives:
// a game's path-search thread counts among the program's threads, so the
// end waits for the frames it asks for.
class CFrameThread {
public:
    explicit CFrameThread(CKestraTalvik& cApp)
        : m_cThread([this, &cApp]() {
              while (!m_bStop) {
                  cApp.m_bRenderRequested = FALSE;
                  std::this_thread::yield();
              }
          }) {}
    ~CFrameThread() {
        m_bStop = true;
        m_cThread.join();
    }

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_cThread;
};

// The main thread of a test: draws (counts, running fnDraw as the frame's
// work) every frame asked for until bStop.
template <typename F>
std::thread DrawFrames(CKestraTalvik& cApp, std::atomic<bool>& bStop, std::atomic<int>& nFrames, F fnDraw) {
    return std::thread([&cApp, &bStop, &nFrames, fnDraw]() {
        while (!bStop) {
            if (cApp.m_bRenderRequested.exchange(FALSE)) {
                cApp.m_bRendering = TRUE;
                fnDraw();
                nFrames++;
                cApp.m_bRendering = FALSE;
            }
            std::this_thread::yield();
        }
    });
}

TEST_F(GameStartTest, ConstructionEmptiesTheTemporaryFolders) {
    for (const char* szFile : {"temp/AR0100.ARE", "tempsave/QUORVEL.GAM", "temp/old.txt"}) WriteFile(szFile, "x");
    std::filesystem::create_directories(PathOf("temp/kept"));
    delete m_pApp->m_pObjectGame;
    m_pApp->m_pObjectGame = new CVntGame();
    for (const char* szFile : {"temp/AR0100.ARE", "tempsave/QUORVEL.GAM", "temp/old.txt"}) EXPECT_FALSE(Exists(szFile));
    EXPECT_TRUE(Exists("temp/kept")) << "folders inside stay";
    EXPECT_TRUE(Exists("tempsave"));
}

// A file the game cannot delete from a temporary folder, when the game
// object is built, when a game starts and when it ends, stops the program
// with the folder the player has to clear. Its name holds the other
// system's separator: the game's paths cannot reach it, whoever runs it.
TEST_F(GameStartTest, AFileThatStaysInATemporaryFolderStopsTheProgram) {
    enum EWhen { BUILT, STARTED, ENDED };
    const struct {
        EWhen eWhen;
        const char* szFile;
        const char* szFolder;
    } aCases[] = {
        {BUILT, "temp/held\\AR0100.ARE", "Temp"},
        {BUILT, "tempsave/held\\QUORVEL.GAM", "TempSave"},
        {STARTED, "temp/held\\AR0100.ARE", "Temp"},
        {STARTED, "tempsave/held\\QUORVEL.GAM", "TempSave"},
        {ENDED, "temp/held\\AR0100.ARE", "Temp"},
        {ENDED, "tempsave/held\\QUORVEL.GAM", "TempSave"},
    };
    for (const auto& c : aCases) {
        const std::string sText = std::string("Programmer says: Problems removing files from ") + c.szFolder +
                                  " directory, delete the directory and try again";
        EXPECT_EXIT(
            {
                CFrameThread cFrames(*m_pApp);
                if (c.eWhen == ENDED) Game().InitGame();
                WriteFile(c.szFile, "x");
                if (c.eWhen == BUILT) {
                    delete m_pApp->m_pObjectGame;
                    m_pApp->m_pObjectGame = new CVntGame();
                } else if (c.eWhen == STARTED) {
                    Game().InitGame();
                } else {
                    Game().DestroyGame(FALSE, FALSE);
                }
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), sText)
            << c.szFile << " when " << c.eWhen;
        std::filesystem::remove(PathOf(c.szFile));
    }
}

TEST_F(GameStartTest, AGameStartsAtTheFirstTickOfTheDayPlusOne) {
    Game().m_worldTime.m_gameTime = 7;
    Game().m_bScriptsEnabled = 0;
    Game().InitGame();
    EXPECT_EQ(Game().m_worldTime.m_gameTime, 31501u);
    EXPECT_TRUE(Game().m_bGameLoaded);
    EXPECT_TRUE(Game().m_bScriptsEnabled);
    EXPECT_NE(Game().m_idGameAI, CGameObjectArray::INVALID_INDEX) << "the game's script object";
}

TEST_F(GameStartTest, TheEndDoesProgressWorkOnlyWhenAskedAndASecondEndIsHarmless) {
    const struct {
        BOOL bShow;
        BOOL bShown;
        size_t nScreenCalls;
        DWORD nAdvanced;
    } aCases[] = {
        {FALSE, FALSE, 0, 0},
        {FALSE, TRUE, 0, 9 * 555555},
        {TRUE, FALSE, 2, 0},
    };
    CFrameThread cFrames(*m_pApp);
    for (const auto& c : aCases) {
        Game().InitGame();
        CGameSprite* p = new CGameSprite();
        Game().m_cObjectArray.Add(&p->m_id, p);
        const LONG nId = p->GetId();
        ASSERT_TRUE(Game().AddCharacterToParty(nId, -1));
        m_pApp->m_aShown.clear();
        m_pApp->m_cProgressBar.m_nActionProgress = 0;
        m_pApp->m_cProgressBar.m_nActionTarget = 0;
        Game().DestroyGame(c.bShow, c.bShown);
        EXPECT_EQ(m_pApp->m_aShown.size(), c.nScreenCalls) << c.bShow << c.bShown;
        if (c.nScreenCalls == 2) {
            EXPECT_TRUE(m_pApp->m_aShown[0].first);
            EXPECT_EQ(m_pApp->m_aShown[0].second, 11831);
            EXPECT_FALSE(m_pApp->m_aShown[1].first);
        } else {
            EXPECT_EQ(m_pApp->m_cProgressBar.m_nActionProgress.load(), c.nAdvanced) << c.bShow << c.bShown;
        }
        EXPECT_EQ(Game().m_nCharacters, 0);
        EXPECT_EQ(Game().GetCharacterPortraitNum(nId), -1);
        EXPECT_FALSE(Game().m_bGameLoaded);
        EXPECT_FALSE(Game().m_bInDestroyGame);
        Game().DestroyGame(FALSE, FALSE);
        EXPECT_EQ(Game().m_nCharacters, 0);
    }
}

// The main thread of the test clears every frame asked for; the update
// thread's wait ends once none is wanted.
TEST_F(GameStartTest, TheWaitForTheFrameEndsWhenTheMainThreadHasDrawnIt) {
    m_pApp->m_nThreads = 1;
    std::atomic<bool> bStop{false};
    std::atomic<int> nFrames{0};
    std::thread cMain = DrawFrames(*m_pApp, bStop, nFrames, []() {});
    for (int i = 0; i < 20; i++) {
        m_pApp->m_bRenderRequested = TRUE;
        Game().WaitForRender(TRUE);
        EXPECT_FALSE(m_pApp->m_bRenderRequested);
    }
    bStop = true;
    cMain.join();
    EXPECT_EQ(nFrames, 20);
}

// A click's handler (starting the game from the party screen) holds its
// screen's panels when it waits for the frame, and the frame draws those
// panels: the wait lets them go and takes them again, as often as held.
TEST_F(GameStartTest, AWaitForTheFrameLetsGoThePanelsTheWaitingClickHolds) {
    CKestraScreen cScreen;
    m_pApp->m_pActiveScreen = &cScreen;
    m_pApp->m_nThreads = 1;
    CCriticalSection* pPanels = cScreen.GetManager()->GetUILock();
    std::atomic<bool> bStop{false};
    std::atomic<int> nFrames{0};
    std::thread cMain = DrawFrames(*m_pApp, bStop, nFrames, [pPanels]() {
        pPanels->Lock();
        pPanels->Unlock();
    });
    std::atomic<bool> bWaited{false};
    unsigned nHeldAfter = 0;
    std::thread cUpdate([&]() {
        pPanels->Lock();
        pPanels->Lock();
        m_pApp->m_bRenderRequested = TRUE;
        Game().WaitForRender(TRUE);
        bWaited = true;
        nHeldAfter = pPanels->UnlockAllHeld();
    });
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!bWaited && std::chrono::steady_clock::now() < tEnd) std::this_thread::yield();
    if (!bWaited) {
        // Neither thread can be freed from here: the case ends the process.
        fprintf(stderr, "deadlock: the wait for the frame kept the panels the frame waits for\n");
        std::_Exit(1);
    }
    cUpdate.join();
    bStop = true;
    cMain.join();
    EXPECT_EQ(nFrames, 1);
    EXPECT_EQ(nHeldAfter, 2u) << "the panels held again as often as before the wait";
    m_pApp->m_pActiveScreen = nullptr;
    m_pApp->m_nThreads = 0;
}

// A key's handler (the rest that puts up a dream) switches screens holding
// its screen's panels, while the frame already holds the screen lock and
// goes on to take those panels: the switch lets them go till it is made.
TEST_F(GameStartTest, AScreenSwitchLetsGoThePanelsTheFrameTakes) {
    CKestraScreen cOld;
    CKestraScreen cNew;
    m_pApp->m_pActiveScreen = &cOld;
    CCriticalSection* pPanels = cOld.GetManager()->GetUILock();
    std::atomic<bool> bFrameBegun{false};
    std::atomic<bool> bPanelsHeld{false};
    std::atomic<bool> bFrameDrawn{false};
    std::atomic<bool> bSwitched{false};
    unsigned nHeldAfter = 0;
    std::thread cMain([&]() {
        EnterCriticalSection(&m_pApp->m_csScreen);
        bFrameBegun = true;
        while (!bPanelsHeld) std::this_thread::yield();
        pPanels->Lock();
        pPanels->Unlock();
        LeaveCriticalSection(&m_pApp->m_csScreen);
        bFrameDrawn = true;
    });
    std::thread cUpdate([&]() {
        while (!bFrameBegun) std::this_thread::yield();
        pPanels->Lock();
        pPanels->Lock();
        bPanelsHeld = true;
        cOld.SelectScreen(&cNew);
        bSwitched = true;
        nHeldAfter = pPanels->UnlockAllHeld();
    });
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(bSwitched && bFrameDrawn) && std::chrono::steady_clock::now() < tEnd) std::this_thread::yield();
    if (!(bSwitched && bFrameDrawn)) {
        // Neither thread can be freed from here: the case ends the process.
        fprintf(stderr, "deadlock: the screen switch kept the panels the frame waits for\n");
        std::_Exit(1);
    }
    cUpdate.join();
    cMain.join();
    EXPECT_EQ(m_pApp->GetActiveScreen(), &cNew);
    EXPECT_EQ(nHeldAfter, 2u) << "the panels held again as often as before the switch";
    m_pApp->m_pActiveScreen = nullptr;
}

TEST_F(GameStartTest, ItemsHandedOverFromManyThreadsAreDeletedByTheFrame) {
    std::atomic<int> nAdded{0};
    std::vector<std::thread> aThreads;
    for (int t = 0; t < 4; t++) {
        aThreads.emplace_back([&]() {
            for (int i = 0; i < 200; i++) {
                Game().AddDisposableItem(new CItem());
                Game().AddDisposableItem(nullptr);
                nAdded++;
            }
        });
    }
    while (nAdded < 800) Game().SynchronousUpdate();
    for (std::thread& t : aThreads) t.join();
    Game().SynchronousUpdate();
    EXPECT_TRUE(Game().m_lstDisposableItems.IsEmpty());
}

// A game on the sample data, as the program starts it.
class GameEndFoldersTest : public SampleAppTest {
protected:
    void TearDown() override {
        if (m_pApp != nullptr) m_pApp->m_nThreads = 0;
        SampleAppTest::TearDown();
    }
    // Whether the sample can be read from wherever its folder now is.
    static BOOL Readable(const char* szSample) {
        CSound cSound(CResRef(szSample), 0, 0, FALSE, CSOUND_DEFAULT_PRIORITY);
        CRes* pRes = cSound.m_resWave.GetRes();
        if (pRes == nullptr || pRes->Demand() == nullptr) return FALSE;
        pRes->Release();
        return TRUE;
    }
};

// A sound set's folder, listed (as creation lists it) after the game's
// temporary folder, keeps its files when the end of the game takes the
// temporary folder out: they were looked for one folder further on.
TEST_F(GameEndFoldersTest, AFolderListedAfterTheTemporaryOneKeepsItsFilesWhenTheGameEnds) {
    CVntGame* pGame = m_pApp->GetObjectGame();
    CDimm& cDimm = m_pApp->cDimm;
    ASSERT_FALSE(pGame->m_sTempDir.IsEmpty());
    // As a loaded game lists it.
    cDimm.AddToDirectoryList(pGame->m_sTempDir, TRUE);
    const int nTemp = cDimm.GetDirectoryIndex(pGame->m_sTempDir);
    ASSERT_NE(nTemp, DIMM_NOT_IN_DIRECTORY_LIST);
    const CString sSet = pGame->GetSoundsFolder() + "MYSET\\";
    ASSERT_TRUE(cDimm.AddToDirectoryList(sSet, TRUE));
    ASSERT_GT(cDimm.GetDirectoryIndex(sSet), nTemp);
    ASSERT_TRUE(Readable("MYSETA01"));
    CFrameThread cFrames(*m_pApp);
    pGame->DestroyGame(FALSE, FALSE);
    EXPECT_EQ(cDimm.GetDirectoryIndex(pGame->m_sTempDir), DIMM_NOT_IN_DIRECTORY_LIST);
    EXPECT_TRUE(Readable("MYSETA01"));
    EXPECT_TRUE(Readable("MYSETA05"));
}

}  // namespace
