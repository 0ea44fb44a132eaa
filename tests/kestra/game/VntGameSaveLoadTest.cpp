// The game on the sample data folder: areas loaded by name into the slots,
// a game saved and loaded again with its party where it stood, and loads
// that cannot be had abandoned.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SampleGameTestSupport.h"
#include "WinThread.h"
#include "TkProgressBar.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/TimerWorld.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenWorld.h"
#include "script/Variable.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

TEST_F(SampleGameTest, AreasAreLoadedOnceByNameAndTheSlotsAreNeverOverfilled) {
    CGameArea* pArea = Game()->LoadArea(CResRef("ar0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    EXPECT_TRUE(pArea->m_resRef.IsEqualText("AR0100"));
    EXPECT_LT(Game()->m_nLoadingHint, 5);
    EXPECT_EQ(pArea->m_nAreaLoadOwnerId, 0) << "no session, no area id";
    CProgressBar& cBar = m_pApp->m_cProgressBar;
    const DWORD nBefore = cBar.m_nActionProgress;
    EXPECT_EQ(Game()->LoadArea(CResRef("Ar0100"), 255, 0, 1), pArea);
    EXPECT_EQ(cBar.m_nActionProgress - nBefore, 3000000u) << "a loaded area counts one area's share";
    EXPECT_EQ(Game()->LoadArea(CResRef("NOSUCH"), 255, 0, 0), nullptr);
    EXPECT_EQ(LoadedAreas(), 1) << "an area without a file leaves no slot taken";

    for (BYTE i = 0; i < CVNTGAME_MAX_AREAS; i++) {
        if (Game()->m_gameAreas[i] != nullptr) continue;
        Game()->m_gameAreas[i] = new CGameArea(i);
        Game()->m_gameAreas[i]->m_resRef = CResRef(CString("QVFILL") + CString(static_cast<char>('A' + i)));
    }
    EXPECT_EQ(Game()->LoadArea(CResRef("AR0700"), 255, 0, 0), nullptr);
    EXPECT_EQ(LoadedAreas(), 12);
    EXPECT_EQ(Game()->GetArea(CResRef("AR0100")), pArea) << "no area gives way";
}

TEST_F(SampleGameTest, AreasLoadedInASessionGetTheirOwnIds) {
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    CGameArea* pFirst = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    CGameArea* pSecond = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pFirst->m_nAreaLoadOwnerId, -1);
    EXPECT_EQ(pSecond->m_nAreaLoadOwnerId, -2);
}

// With its progress screen up, an area load lets the resource thread read
// the images it queued before it returns, so that its first frames find
// them; the hold that the progress steps keep on that thread is given back.
// A load without the thread running leaves its images queued.
TEST_F(SampleGameTest, AnAreaLoadedWithItsProgressScreenWaitsForItsImages) {
    CDimm& cDimm = m_pApp->cDimm;
    auto WaitLines = [&]() {
        const std::string sLog = ReadFile("Quorvel.log");
        std::vector<std::string> a;
        for (size_t at = sLog.find("Area images: "); at != std::string::npos; at = sLog.find("Area images: ", at + 1)) {
            a.push_back(sLog.substr(at, sLog.find('\n', at) - at));
        }
        return a;
    };
    ASSERT_NE(Game()->LoadArea(CResRef("AR0200"), 255, 1, 0), nullptr);
    const int nQueued = cDimm.CountRequests(-1);
    EXPECT_GT(nQueued, 0) << "the area asks for its images in the background";
    EXPECT_TRUE(WaitLines().empty()) << "no resource thread, no wait";

    // The resource thread as the program starts it.
    uintptr_t hThread = _beginthread([](void*) { g_pTalvik->ResourceThreadLoop(); }, 0, nullptr);
    ASSERT_NE(hThread, static_cast<uintptr_t>(-1));
    m_pApp->m_hResourceThread = reinterpret_cast<HANDLE>(hThread);
    m_pApp->m_bLoaderStarted = TRUE;
    Game()->AdvanceProgressBar(0, TRUE);
    EXPECT_TRUE(Game()->IsResourceLoaderHeld()) << "a progress step holds the thread";
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 1, 0);
    ASSERT_NE(pArea, nullptr);
    const std::vector<std::string> aLines = WaitLines();
    ASSERT_EQ(aLines.size(), 1u);
    EXPECT_NE(aLines[0].find(" 0 left"), std::string::npos) << aLines[0];
    EXPECT_EQ(aLines[0].find("Area images: 0 requests"), std::string::npos) << "the area queued images";
    EXPECT_LE(cDimm.CountRequests(-1), nQueued) << "the area's own are read, ahead of the older ones";
    EXPECT_FALSE(Game()->IsResourceLoaderHeld());
    EXPECT_EQ(cDimm.m_nStopLoading.load(), 0);
    EXPECT_EQ(m_pApp->m_cProgressBar.m_bShown, 0) << "the progress screen is gone";
}

// Requests that other threads make while a load waits for its images (the
// progress screen's frames, sounds) neither take the load's bar back nor
// wrap it round to nearly full: it only grows, and never past its target.
// The resource thread is held meanwhile, so that nothing is read and the
// load waits its whole time while the requests come.
TEST_F(SampleGameTest, RequestsArrivingWhileALoadWaitsForItsImagesNeverTakeItsBarBack) {
    CDimm& cDimm = m_pApp->cDimm;
    uintptr_t hThread = _beginthread([](void*) { g_pTalvik->ResourceThreadLoop(); }, 0, nullptr);
    ASSERT_NE(hThread, static_cast<uintptr_t>(-1));
    m_pApp->m_hResourceThread = reinterpret_cast<HANDLE>(hThread);
    m_pApp->m_bLoaderStarted = TRUE;
    std::vector<CResRef> aNames;
    for (const auto& cFile : std::filesystem::directory_iterator(PathOf("override"))) {
        const std::string sName = cFile.path().filename().string();
        if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".BAM") == 0 && aNames.size() < 60) {
            aNames.push_back(CResRef(CString(sName.substr(0, sName.size() - 4).c_str())));
        }
    }
    ASSERT_EQ(aNames.size(), 60u);
    cDimm.PauseLoading();
    m_pApp->m_cProgressBar.m_nActionProgress = 0;
    std::atomic<bool> bLoaded{false};
    std::vector<CRes*> aRequested;
    // The bar's value and target as the other thread saw them.
    std::vector<std::pair<DWORD, DWORD>> aBar;
    // Another thread asks for an image now and then while the load runs,
    // and watches the bar.
    std::thread cOther([&]() {
        size_t nNext = 0;
        for (int i = 0; !bLoaded; i++) {
            const DWORD nTarget = m_pApp->m_cProgressBar.m_nActionTarget;
            aBar.push_back({m_pApp->m_cProgressBar.m_nActionProgress, nTarget});
            if (i % 20 == 0 && nNext < aNames.size()) {
                if (CRes* pRes = cDimm.GetResObject(aNames[nNext++], CRES_TYPE_BAM, FALSE)) {
                    pRes->Request();
                    aRequested.push_back(pRes);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 1, 0);
    bLoaded = true;
    cOther.join();
    cDimm.ResumeLoading();
    ASSERT_NE(pArea, nullptr);
    EXPECT_GT(aRequested.size(), 10u) << "requests came while it waited";
    for (size_t i = 1; i < aBar.size(); i++) {
        const bool bBack = aBar[i].first < aBar[i - 1].first;
        // The hidden bar has no target.
        const bool bPast = aBar[i].second != 0 && aBar[i].first > aBar[i].second;
        EXPECT_FALSE(bBack) << "the bar went back from " << aBar[i - 1].first << " to " << aBar[i].first;
        EXPECT_FALSE(bPast) << "the bar ran past its target " << aBar[i].second << " to " << aBar[i].first;
        if (bBack || bPast) break;
    }
    for (CRes* pRes : aRequested) {
        pRes->CancelRequest();
        cDimm.ReleaseResObject(pRes);
    }
}

// The sample "MastArea" table names AR0100 and AR0700, not AR0200. Each load
// marks the area's visit in the game's variables: added as 1, raised from 0,
// a value a script gave left alone.
TEST_F(SampleGameTest, TheMasterAreaTableNamesTheMasterAndEveryLoadMarksTheVisit) {
    CVariableHash* pGlobals = Game()->GetVariables();
    auto Set = [pGlobals](const char* szName, LONG nValue) {
        CVariable cVariable;
        cVariable.SetName(szName);
        cVariable.m_nValue = nValue;
        pGlobals->AddKey(cVariable);
    };
    Set("AR0100_Visited", 0);
    Set("AR0700_Visited", 5);
    Game()->m_pMasterArea = nullptr;
    CGameArea* pOther = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(Game()->m_pMasterArea, nullptr) << "an area the table does not name";
    ASSERT_NE(pGlobals->FindKey("AR0200_VISITED"), nullptr);
    EXPECT_EQ(pGlobals->FindKey("AR0200_VISITED")->m_nValue, 1);

    CGameArea* pFirst = Game()->LoadArea(CResRef("ar0100"), 255, 0, 0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Game()->m_pMasterArea, pFirst);
    EXPECT_EQ(pGlobals->FindKey("AR0100_VISITED")->m_nValue, 1);
    CGameArea* pSecond = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(Game()->m_pMasterArea, pSecond);
    EXPECT_EQ(pGlobals->FindKey("AR0700_VISITED")->m_nValue, 5);
    EXPECT_EQ(Game()->LoadArea(CResRef("NOSUCH"), 255, 0, 0), nullptr);
    EXPECT_EQ(Game()->m_pMasterArea, pSecond) << "a load that fails changes no master";
    EXPECT_EQ(pGlobals->FindKey("NOSUCH_VISITED"), nullptr);
}

// Before an area loads, the archive of the campaign's movie "INTRO" is
// looked for, so that a missing disc would be asked for. "AR2109", on every
// disc, looks for nothing; nor does an expansion area, whose movie
// "DRMSEER" the sample key does not list. Here the archive is gone from
// the hard disk and on no disc, so each look is one line of the log.
TEST_F(SampleGameTest, AnAreaLooksForTheDiscOfItsCampaignsMovieWhenTheKeyListsIt) {
    ASSERT_TRUE(std::filesystem::remove(PathOf("data/MVEfile1.duv")));
    auto looks = [&] {
        const std::string sLog = ReadFile("Quorvel.log");
        const std::string sLine = "Archive data\\MVEfile1.duv is not on the hard disk";
        size_t n = 0;
        for (size_t at = sLog.find(sLine); at != std::string::npos; at = sLog.find(sLine, at + 1)) n++;
        return n;
    };
    const size_t nBefore = looks();
    EXPECT_NE(Game()->LoadArea(CResRef("AR0200"), 255, 0, 0), nullptr);
    EXPECT_EQ(looks(), nBefore + 1) << "INTRO's archive was looked for";
    EXPECT_NE(Game()->LoadArea(CResRef("AR0200"), 255, 0, 0), nullptr);
    EXPECT_EQ(looks(), nBefore + 1) << "an area already loaded looks for nothing";
    Game()->LoadArea(CResRef("AR2109"), 255, 0, 0);
    Game()->LoadArea(CResRef("AR9100"), 255, 0, 0);
    EXPECT_EQ(looks(), nBefore + 1);
}

TEST_F(SampleGameTest, ASavedGameLoadsWithItsPartyWhereItStood) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(AddMember(pArea, POINT{300, 260}), nullptr);
    Game()->m_nPartyGold = 250;
    Game()->m_worldTime.m_gameTime = 15 * 4000;
    Game()->m_sSaveGame = "Road";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    ASSERT_TRUE(Game()->IsSaveGame("Road"));

    Game()->DestroyGame();
    EXPECT_EQ(Game()->m_nCharacters, 0);
    Game()->m_sSaveGame = "Road";
    Game()->m_cMultiplayerSettings.m_pnCharacterSlotBeingViewed[2] = 0;
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    EXPECT_EQ(Game()->m_cMultiplayerSettings.m_pnCharacterSlotBeingViewed[2], CMultiplayerSettings::NOT_VIEWING)
        << "nobody views a character of the game that went";
    ASSERT_EQ(Game()->m_nCharacters, 1);
    CGameSprite* pLoaded = Member(0);
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_NE(pLoaded->m_pArea, nullptr);
    EXPECT_TRUE(pLoaded->m_pArea->m_resRef.IsEqualText("AR0100"));
    EXPECT_EQ(pLoaded->m_pos.x, 300);
    EXPECT_EQ(pLoaded->m_pos.y, 260);
    EXPECT_EQ(Game()->m_nPartyGold, 250u);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, 15u * 4000);

    // A save that is not there, or a name that is no plain name, is
    // abandoned; the game does not go on half-built.
    for (const char* szName : {"Missing", "..\\Road", ""}) {
        Game()->m_sSaveGame = szName;
        EXPECT_FALSE(Game()->LoadGame(0, 0)) << szName;
    }
}

// The creature file keeps a member without the hit points its constitution
// adds, and the read adds them again: a constitution that takes hit points
// away gives them back in the file and takes them again on the way in. Save
// after save, a member comes back with the hit points it was saved with,
// never above its maximum, and its next evaluation leaves them so.
TEST_F(SampleGameTest, EveryLoadBringsAMemberBackWithTheHitPointsItWasSavedWith) {
    struct {
        BYTE nClass;
        BYTE nCON;
        SHORT nHitPoints;
        SHORT nMax;
    } aCases[] = {
        {10, 6, 5, 5},   // a fighter, mage and thief of level 1 in each, -1 a level in all
        {2, 3, 6, 10},   // a warrior's -2, hurt
        {2, 12, 12, 12}, // nothing
        {2, 16, 11, 14}, // +2, hurt
    };
    auto BaseMax = [](CGameSprite* p) {
        SHORT n = 0;
        memcpy(&n, &p->BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS), sizeof(n));
        return n;
    };
    auto Evaluate = [](CGameSprite* p) {
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << "class " << static_cast<int>(c.nClass) << ", constitution "
                                        << static_cast<int>(c.nCON) << ", " << c.nHitPoints << " of " << c.nMax);
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(pArea, nullptr);
        CGameSprite* pMember = AddMember(pArea, POINT{300, 260});
        ASSERT_NE(pMember, nullptr);
        CAIObjectType cType(*pMember->GetAIType());
        cType.m_nClass = c.nClass;
        pMember->SetAITypeAll(cType, TRUE, TRUE);
        for (int i = 0; i < 3; i++) {
            pMember->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1 + i) = c.nClass == 10 || i == 0 ? 1 : 0;
        }
        pMember->BaseStat(CGAMESPRITE_BASESTATS_CON) = c.nCON;
        Evaluate(pMember);
        // The constitution's share is in the hit points now; these are the
        // member's whole.
        const WORD nMaxWord = static_cast<WORD>(c.nMax);
        memcpy(&pMember->BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS), &nMaxWord, sizeof(nMaxWord));
        pMember->SetBaseHitPoints(c.nHitPoints);
        Evaluate(pMember);
        ASSERT_EQ(pMember->GetBaseHitPoints(), c.nHitPoints);
        ASSERT_EQ(pMember->m_derivedStats.m_nMaxHitPoints, c.nMax);
        for (int nLoad = 1; nLoad <= 3; nLoad++) {
            SCOPED_TRACE(testing::Message() << "load " << nLoad);
            Game()->m_sSaveGame = "Hardy";
            ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
            EXPECT_EQ(pMember->GetBaseHitPoints(), c.nHitPoints) << "the save gives back what it took";
            EXPECT_EQ(BaseMax(pMember), c.nMax);
            Game()->DestroyGame();
            Game()->m_sSaveGame = "Hardy";
            ASSERT_TRUE(Game()->LoadGame(0, 0));
            pMember = Member(0);
            ASSERT_NE(pMember, nullptr);
            EXPECT_EQ(pMember->GetBaseHitPoints(), c.nHitPoints);
            EXPECT_EQ(BaseMax(pMember), c.nMax);
            EXPECT_EQ(pMember->m_derivedStats.m_nMaxHitPoints, c.nMax);
            // Saved again before its first evaluation, as the party screen
            // saves the game it has just loaded, it stays as it was.
            if (nLoad < 3) continue;
            Evaluate(pMember);
            EXPECT_EQ(pMember->GetBaseHitPoints(), c.nHitPoints) << "evaluated after the load";
            EXPECT_EQ(pMember->m_derivedStats.m_nMaxHitPoints, c.nMax);
        }
        Game()->DestroyGame();
    }
}

// A game saved in the dark of an area with a day and a night loads in the
// dark: at dusk with the dusk's light, past it at night.
TEST_F(SampleGameTest, AGameSavedInTheDarkLoadsInTheDark) {
    struct {
        DWORD nTimeOfDay;
        BYTE nLightState;
    } aCases[] = {
        {CTimerWorld::DUSK_START + 3000, CVantorel::LIGHT_NIGHT},   // 21:40, the dusk's second half
        {CTimerWorld::NIGHT_START + 4500, CVantorel::LIGHT_NIGHT},  // 23:00
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nTimeOfDay);
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
        ASSERT_NE(pArea, nullptr);
        ASSERT_NE(AddMember(pArea, POINT{760, 400}), nullptr);
        Game()->m_visibleArea = pArea->m_nAreaIndex;
        CTimerWorld& cClock = Game()->m_worldTime;
        cClock.m_gameTime = 2 * CTimerWorld::TICKS_PER_DAY + c.nTimeOfDay;
        cClock.UpdateDayNightState();
        const DWORD rgbSaved = pArea->m_cVantorel.m_rgbDayNight;
        ASSERT_EQ(pArea->m_cVantorel.m_nLightState, c.nLightState);
        ASSERT_NE(rgbSaved, 0xFFFFFFu) << "dark before the save";
        Game()->m_sSaveGame = "Dark";
        ASSERT_TRUE(Game()->SaveGame(0, 0, 0));

        Game()->DestroyGame();
        Game()->m_sSaveGame = "Dark";
        ASSERT_TRUE(Game()->LoadGame(0, 0));
        CGameArea* pLoaded = Game()->GetVisibleArea();
        ASSERT_NE(pLoaded, nullptr);
        ASSERT_TRUE(pLoaded->m_resRef.IsEqualText("AR0700"));
        EXPECT_EQ(cClock.m_gameTime % CTimerWorld::TICKS_PER_DAY, c.nTimeOfDay);
        // The world screen's first update, as the game shows the area.
        cClock.UpdateDayNightState();
        EXPECT_EQ(pLoaded->m_cVantorel.m_nLightState, c.nLightState);
        EXPECT_EQ(pLoaded->m_cVantorel.m_rgbDayNight, rgbSaved);
        Game()->DestroyGame();
    }
}

// What the journal's editor changed is the game's: an entry whose text a
// player replaced, one deleted and one added come back from a save.
// The waits of a save may draw over the screen behind it and the progress
// display: the save draws the screen's panels whole again, and the display
// whole at its next update.
TEST_F(SampleGameTest, ASaveDrawsTheScreenBehindItAndTheProgressDisplayWholeAgain) {
    Game()->m_sSaveGame = "Redrawn";
    CScreenWorld* pWorld = CScreenWorld::Get();
    pWorld->LoadInterface();
    CUIManager* pManager = pWorld->GetManager();
    ASSERT_TRUE(pManager->m_bLoaded);
    pManager->SetActive(TRUE);
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    m_pApp->m_pActiveScreen = pWorld;
    auto countDirty = [&]() {
        int n = 0;
        for (POSITION pos = pManager->m_lPanels.GetHeadPosition(); pos != nullptr;) {
            n += static_cast<CUIPanel*>(pManager->m_lPanels.GetNext(pos))->m_nRenderCount > 0 ? 1 : 0;
        }
        return n;
    };
    for (POSITION pos = pManager->m_lPanels.GetHeadPosition(); pos != nullptr;) {
        static_cast<CUIPanel*>(pManager->m_lPanels.GetNext(pos))->m_nRenderCount = 0;
    }
    m_pApp->m_cProgressScreen.m_nDrawCount = 3;
    ASSERT_EQ(countDirty(), 0);
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    EXPECT_GT(countDirty(), 0) << "the screen's panels are drawn again";
    EXPECT_EQ(m_pApp->m_cProgressScreen.m_nDrawCount, 0) << "the display draws itself whole";
    m_pApp->m_pActiveScreen = pActive;
    pManager->SetActive(FALSE);
    pWorld->FreeInterface();
}

// An area that is never saved is neither written nor counted in the save's
// progress: the bar's work is one area's less.
TEST_F(SampleGameTest, AnAreaThatIsNeverSavedIsNeitherWrittenNorCounted) {
    ASSERT_NE(Game()->LoadArea(CResRef("AR0100"), 255, 0, 0), nullptr);
    CGameArea* pKept = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pKept, nullptr);
    Game()->m_sSaveGame = "Counted";
    DWORD aTargets[2] = {};
    for (int nRow = 0; nRow < 2; nRow++) {
        const BOOL bNeverSaved = nRow == 0;
        pKept->m_header.m_dwFlags = bNeverSaved ? CGameArea::FLAG_CANNOT_SAVE : 0;
        // As part of a longer sequence (the party screens' game start) the
        // bar keeps the save's work once it is done.
        m_pApp->m_cProgressBar.m_nActionTarget = 0;
        m_pApp->m_cProgressBar.m_nActionProgress = 0;
        ASSERT_TRUE(Game()->SaveGame(0, 1, 0));
        aTargets[nRow] = m_pApp->m_cProgressBar.m_nActionTarget;
        EXPECT_EQ(Exists("temp/AR0200.ARE"), !bNeverSaved) << nRow;
        EXPECT_TRUE(Exists("temp/AR0100.ARE")) << nRow;
    }
    EXPECT_EQ(aTargets[1] - aTargets[0], 3000000u);
}

// A load leaves no save picture in the game's working folder, where the
// next save would take it for its own; a save without some of them loads
// all the same.
TEST_F(SampleGameTest, ALoadLeavesTheSavesPicturesOutOfTheWorkingFolder) {
    ASSERT_NE(Game()->LoadArea(CResRef("AR0100"), 255, 0, 0), nullptr);
    Game()->m_sSaveGame = "Pictured";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    WriteFile("save/Pictured/QUORVEL.BMP", "the area");
    WriteFile("save/Pictured/PORTRT2.BMP", "a face");
    Game()->DestroyGame();
    Game()->m_sSaveGame = "Pictured";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    for (const char* sz : {"QUORVEL.BMP", "PORTRT0.BMP", "PORTRT2.BMP", "PORTRT5.BMP"}) {
        EXPECT_FALSE(Exists(std::string("temp/") + sz)) << sz;
    }
    EXPECT_TRUE(Exists("temp/QUORVEL.GAM"));
    EXPECT_TRUE(Exists("save/Pictured/QUORVEL.BMP")) << "the save keeps its pictures";
}

TEST_F(SampleGameTest, TheJournalsEditedEntriesComeBackAfterASaveAndALoad) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(AddMember(pArea, POINT{300, 260}), nullptr);
    CTlkTable& cTlk = m_pApp->m_cTlkTable;
    if (!cTlk.IsOverrideOpen()) {
        cTlk.OpenOverride(Game()->m_sTempDir + "default.toh", Game()->m_sTempDir + "default.tot");
    }
    CVariable cChapter;
    cChapter.SetName("CHAPTER");
    cChapter.m_nValue = 1;
    Game()->GetVariables()->AddKey(cChapter);
    static_cast<CScreenJournal*>(m_pApp->GetScreen(KESTRA_SCREEN_JOURNAL))->m_nChapter = 1;
    CGameJournal& cJournal = Game()->m_cJournal;
    cJournal.AddEntryToChapter(20391, 1, 10, 2);
    cJournal.AddEntryToChapter(20393, 1, 20, 1);
    cJournal.AddEntryToChapter(20395, 1, 30, 0);
    cJournal.ChangeNote(0, "the road, as I saw it");
    cJournal.ChangeNote(2, "");
    cJournal.AddNote("a note of my own", CGameJournal::POSITION_END, 0);
    Game()->m_sSaveGame = "Journal";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));

    Game()->DestroyGame();
    Game()->m_sSaveGame = "Journal";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    auto* pList = cJournal.GetChapter(1);
    ASSERT_EQ(pList->GetCount(), 3);
    std::vector<LONG> aRefs;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) aRefs.push_back(pList->GetNext(pos)->m_strText);
    EXPECT_EQ(aRefs[0], 20391);
    EXPECT_EQ(aRefs[1], 20393);
    EXPECT_GE(static_cast<DWORD>(aRefs[2]), TLK_OVERRIDE_FIRST_REF);
    EXPECT_STREQ(cJournal.GetEntryText(0), "the road, as I saw it");
    EXPECT_TRUE(cJournal.CanRevertEntry(0)) << "the game's own text can still come back";
    EXPECT_STREQ(cJournal.GetEntryText(2), "a note of my own");
    EXPECT_EQ(cJournal.GetEntryType(1), 1);
    cJournal.RevertEntry(0);
    EXPECT_EQ(cJournal.GetEntryText(0), FetchString(20391));
    EXPECT_FALSE(cJournal.CanRevertEntry(0));
}

TEST_F(SampleGameTest, ANewGameStartsFromTheDefaultRecordAndEntersTheStartingArea) {
    ASSERT_TRUE(Game()->NewGame(0, 0));
    EXPECT_STREQ(Game()->m_sSaveGame, "default");
    for (const char* szName : {"CHAPTER", "DREAM"}) {
        CVariable* p = Game()->m_variables.FindKey(szName);
        ASSERT_NE(p, nullptr) << szName;
        EXPECT_EQ(p->m_nValue, -1) << szName;
    }
    EXPECT_LT(Game()->m_nReputation, 0) << "the starting area gives the first reputation";
    EXPECT_EQ(Game()->m_nCharacters, 0);
    EXPECT_GT(Game()->m_cWorldMap.GetMapCount(), 0u);
    const SHORT aFormations[] = {6, 8, 1, 9, 5};
    for (int i = 0; i < 5; i++) EXPECT_EQ(Game()->m_aQuickFormations[i], aFormations[i]) << "quick formation " << i;
    ASSERT_TRUE(Game()->EnterStartingArea(0));
    CResRef cStart;
    POINT pt;
    Game()->m_cRuleTables.GetStartArea(cStart, pt);
    EXPECT_NE(Game()->GetArea(cStart), nullptr);
}

// Both starts of the sample rules lead into sample areas, and every party
// slot's start point stands on open ground there: a point in a wall or off
// the area would leave a new character stuck where it appears.
TEST_F(SampleGameTest, EverySampleStartPointStandsOnOpenGroundOfItsArea) {
    CGameSprite* pWalker = CGameSprite::CreateFromResource(CResRef("QFIGHTER"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                           CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
    ASSERT_NE(pWalker, nullptr);
    for (BYTE nExpansion : {0, 1}) {
        Game()->m_bExpansionStart = nExpansion;
        CResRef cStart;
        POINT ptView = {0, 0};
        Game()->m_cRuleTables.GetStartArea(cStart, ptView);
        CGameArea* pArea = Game()->LoadArea(cStart, 255, 0, 0);
        ASSERT_NE(pArea, nullptr) << cStart.GetResRefString() << " has no area file";
        CSearchBitmap& cSearch = pArea->m_cSearchBitmap;
        for (LONG nSlot = 0; nSlot < 6; nSlot++) {
            const POINT pt = Game()->m_cRuleTables.GetStartPoint(nSlot);
            const LONG nCellX = pt.x / CSearchBitmap::SQUARE_WIDTH;
            const LONG nCellY = pt.y / CSearchBitmap::SQUARE_HEIGHT;
            ASSERT_TRUE(cSearch.IsInGrid(nCellX, nCellY)) << cStart.GetResRefString() << " slot " << nSlot;
            SHORT nCode = 0;
            EXPECT_NE(cSearch.GetCost(POINT{nCellX, nCellY}, pWalker->m_terrainTable, nCode, FALSE),
                      CSearchBitmap::COST_IMPASSABLE)
                << cStart.GetResRefString() << " slot " << nSlot << " stands on terrain "
                << cSearch.GetTerrainCode(nCellX, nCellY);
        }
    }
    Game()->m_bExpansionStart = 0;
}

TEST_F(SampleGameTest, TheExpansionsReadyPartyJoinsInTheOrderOfItsFilesAndTavikLeadsIt) {
    Game()->m_bExpansionStart = 1;
    Game()->m_bExpansionStartChosen = 1;
    ASSERT_TRUE(Game()->NewGame(0, 0));
    // The files QVR2 to QVR5, with no QVR1: the gap before them closes.
    const char* const aNames[] = {"Tavik", "Perrin", "Hesper", "Fenn"};
    ASSERT_EQ(Game()->m_nCharacters, 4);
    EXPECT_EQ(Game()->m_aCharacters[4], CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(Game()->m_idProtagonist, Game()->m_aCharacters[0]);
    LONG nOwnGold = 0;
    for (int n = 0; n < 4; n++) {
        ASSERT_NE(Member(n), nullptr) << aNames[n];
        EXPECT_STREQ(Member(n)->m_sName, aNames[n]) << "slot " << n;
        DWORD nText = 0;
        memcpy(&nText, &Member(n)->BaseStat(416), 4);
        EXPECT_TRUE(nText == static_cast<DWORD>(62017 + n) || nText == 0xFFFFFFFFu)
            << aNames[n] << ": a text, when the file has one, as the slot's its file went into";
        // Finished as an accepted character: at its whole hit points, with
        // its own gold added to the party's, and creation no longer running.
        EXPECT_EQ(Member(n)->GetBaseHitPoints(), Member(n)->m_derivedStats.m_nMaxHitPoints) << aNames[n];
        LONG nGold = 0;
        memcpy(&nGold, &Member(n)->BaseStat(0x1C), sizeof(nGold));
        nOwnGold += nGold;
    }
    const DWORD nGoldBefore = Game()->m_nPartyGold;
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_EQ(Game()->m_nPartyGold, nGoldBefore + static_cast<DWORD>(nOwnGold));

    ASSERT_TRUE(Game()->EnterStartingArea(0));
    CResRef cStart;
    POINT pt;
    Game()->m_cRuleTables.GetStartArea(cStart, pt);
    for (int n = 0; n < 4; n++) {
        ASSERT_NE(Member(n)->m_pArea, nullptr) << aNames[n];
        EXPECT_EQ(Member(n)->m_pArea, Game()->GetArea(cStart)) << aNames[n];
        const POINT ptSlot = Game()->m_cRuleTables.GetStartPoint(n);
        EXPECT_EQ(Member(n)->m_pos.x, ptSlot.x) << aNames[n];
        EXPECT_EQ(Member(n)->m_pos.y, ptSlot.y) << aNames[n];
    }
    Game()->m_bExpansionStart = 0;
    Game()->m_bExpansionStartChosen = 0;
}

TEST_F(SampleGameTest, AStartingAreaThatCannotBeLoadedIsReported) {
    ASSERT_TRUE(Game()->NewGame(0, 0));
    Game()->m_bNewGame = 0;
    Game()->m_cMultiplayerSettings.m_sPartyArea = "NOWHERE";
    EXPECT_FALSE(Game()->EnterStartingArea(0));
}

// A game plays as the host of its own session, whose saved characters come
// back as nobody's until the load hands them to their players: the ones
// selected when the game was saved are selected once they are this player's,
// and stay so when the party enters its area, as a quick load goes on to.
TEST_F(SampleGameTest, TheMembersSelectedAtTheSaveAreSelectedAgainAfterTheLoad) {
    struct SSession {
        CNetwork& c;
        ~SSession() {
            c.m_bSessionOpen = FALSE;
            c.m_bSessionHosting = FALSE;
            c.ClearPlayers();
            c.m_idLocalPlayer = 0;
        }
    } cSession{m_pApp->cNetwork};
    cSession.c.m_bSessionOpen = TRUE;
    cSession.c.m_bSessionHosting = TRUE;
    const DWORD nHost = 7;
    cSession.c.m_idLocalPlayer = nHost;
    ASSERT_TRUE(cSession.c.AddPlayer(nHost, "Hal", TRUE, TRUE));
    const int nHostSlot = cSession.c.FindPlayerLocationByID(nHost, FALSE);
    ASSERT_GE(nHostSlot, 0);
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    for (const POINT& pt : {POINT{300, 260}, POINT{340, 300}, POINT{380, 260}}) ASSERT_NE(AddMember(pArea, pt), nullptr);
    // The host plays every member.
    for (int nSlot = 0; nSlot < 3; nSlot++) {
        Game()->m_cMultiplayerSettings.SetCharacterControlledByPlayer(nSlot, nHostSlot, FALSE, FALSE);
    }
    ASSERT_TRUE(Game()->SelectCharacter(Member(0)->GetId(), FALSE));
    ASSERT_TRUE(Game()->SelectCharacter(Member(2)->GetId(), FALSE));
    ASSERT_EQ(Game()->m_group.GetCount(), 2);
    Game()->m_sSaveGame = "Chosen";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    for (const BOOL bEnter : {FALSE, TRUE}) {
        SCOPED_TRACE(bEnter ? "loaded and entered" : "loaded");
        Game()->DestroyGame();
        Game()->m_sSaveGame = "Chosen";
        ASSERT_TRUE(Game()->LoadGame(0, 0));
        if (bEnter) {
            Game()->StoreLeaderAreaInSettings();
            ASSERT_TRUE(Game()->EnterStartingArea(0));
        }
        ASSERT_EQ(Game()->m_nCharacters, 3);
        for (int n = 0; n < 3; n++) {
            SCOPED_TRACE(n);
            CGameSprite* p = Member(n);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_bSelected != FALSE, n != 1);
            EXPECT_EQ(Game()->m_group.IsMember(p->GetId()) != FALSE, n != 1);
        }
        EXPECT_EQ(Game()->m_group.GetCount(), 2);
    }
}

// Characters new to a running session have no place yet: they join the
// party on the open squares nearest the party's point, each on its own.
TEST_F(SampleGameTest, CharactersNewToASessionStandOnOpenSquaresNearThePartysPoint) {
    struct SSession {
        CNetwork& c;
        ~SSession() {
            c.m_bSessionOpen = FALSE;
            c.m_bSessionHosting = FALSE;
        }
    } cSession{m_pApp->cNetwork};
    cSession.c.m_bSessionOpen = TRUE;
    cSession.c.m_bSessionHosting = TRUE;
    CMultiplayerSettings& cSettings = Game()->m_cMultiplayerSettings;
    cSettings.m_sPartyArea = "AR0100";
    cSettings.m_nPartyX = 300;
    cSettings.m_nPartyY = 260;
    Game()->m_bNewGame = 0;
    std::vector<CGameSprite*> aNew;
    for (int n = 0; n < 2; n++) {
        CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QFIGHTER"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                         CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->m_pos.x, -1);
        ASSERT_EQ(p->m_pos.y, -1);
        ASSERT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
        cSettings.m_pbCharacterStatus[Game()->FindCharacterSlot(p->GetId())] = CMultiplayerSettings::STATUS_PRESENT;
        aNew.push_back(p);
    }
    ASSERT_TRUE(Game()->EnterStartingArea(0));
    CGameArea* pArea = Game()->GetArea(CResRef("AR0100"));
    ASSERT_NE(pArea, nullptr);
    std::vector<POINT> aCells;
    for (CGameSprite* p : aNew) {
        ASSERT_EQ(p->m_pArea, pArea);
        const POINT ptCell = {p->m_pos.x / CSearchBitmap::SQUARE_WIDTH, p->m_pos.y / CSearchBitmap::SQUARE_HEIGHT};
        SHORT nCode = 0;
        EXPECT_NE(pArea->m_cSearchBitmap.GetCost(ptCell, p->m_terrainTable, nCode, FALSE), CSearchBitmap::COST_IMPASSABLE)
            << "on open ground at " << p->m_pos.x << ", " << p->m_pos.y;
        EXPECT_LE(std::abs(ptCell.x - 300 / CSearchBitmap::SQUARE_WIDTH), 3) << p->m_pos.x;
        EXPECT_LE(std::abs(ptCell.y - 260 / CSearchBitmap::SQUARE_HEIGHT), 3) << p->m_pos.y;
        aCells.push_back(ptCell);
    }
    EXPECT_FALSE(aCells[0].x == aCells[1].x && aCells[0].y == aCells[1].y) << "each on a square of its own";
}

// The twelve area slots and the ids the areas get: a name loaded already,
// in any case, is handed back, and a loading sequence's bar moves by one
// area's worth; with every slot taken nothing loads and nothing goes; in a
// session each new area takes the first negative id that is neither a
// loaded area's nor a player's.
TEST_F(SampleGameTest, AreasFillTwelveSlotsAndTakeIdsNoPlayerHas) {
    CGameArea* pFirst = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->m_nAreaLoadOwnerId, 0) << "no session, no id";
    CProgressBar& cBar = m_pApp->m_cProgressBar;
    cBar.m_nActionTarget = 10000000;
    cBar.m_nActionProgress = 1000;
    EXPECT_EQ(Game()->LoadArea(CResRef("ar0100"), 255, 0, 1), pFirst);
    EXPECT_EQ(Game()->LoadArea(CResRef("Ar0100"), 255, 0, 0), pFirst);
    EXPECT_EQ(cBar.m_nActionProgress, 3001000u) << "one area's worth, for the sequence's call only";

    std::vector<CGameArea*> aFillers;
    for (BYTE i = 0; i < CVNTGAME_MAX_AREAS; i++) {
        if (Game()->m_gameAreas[i] != nullptr) continue;
        Game()->m_gameAreas[i] = new CGameArea(i);
        Game()->m_gameAreas[i]->m_resRef = CResRef("FILLER");
        aFillers.push_back(Game()->m_gameAreas[i]);
    }
    const std::vector<CGameArea*> aFull(std::begin(Game()->m_gameAreas), std::end(Game()->m_gameAreas));
    EXPECT_EQ(Game()->LoadArea(CResRef("AR0200"), 255, 0, 0), nullptr) << "a thirteenth area";
    EXPECT_EQ(std::vector<CGameArea*>(std::begin(Game()->m_gameAreas), std::end(Game()->m_gameAreas)), aFull);
    for (CGameArea* p : aFillers) {
        Game()->m_gameAreas[p->m_nAreaIndex] = nullptr;
        delete p;
    }

    struct SSession {
        CNetwork& c;
        ~SSession() {
            c.m_bSessionOpen = FALSE;
            c.m_bSessionHosting = FALSE;
            c.ClearPlayers();
        }
    } cSession{m_pApp->cNetwork};
    cSession.c.m_bSessionOpen = TRUE;
    cSession.c.m_bSessionHosting = TRUE;
    ASSERT_TRUE(cSession.c.AddPlayer(static_cast<DWORD>(-2), "Ann", FALSE, TRUE));
    const struct {
        const char* szArea;
        LONG nId;
    } aCases[] = {{"AR0200", -1}, {"AR0700", -3}};
    for (const auto& c : aCases) {
        CGameArea* pArea = Game()->LoadArea(CResRef(c.szArea), 255, 0, 0);
        ASSERT_NE(pArea, nullptr) << c.szArea;
        EXPECT_EQ(pArea->m_nAreaLoadOwnerId, c.nId) << c.szArea;
    }
}

TEST_F(SampleGameTest, TheSinglePlayerDefaultGameIsReadFromTheMultiplayerFolder) {
    ASSERT_NE(Game()->LoadArea(CResRef("AR0100"), 255, 0, 0), nullptr);
    Game()->m_nPartyGold = 31;
    Game()->m_sSaveGame = "default";
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    const BOOL bSaved = Game()->SaveGame(0, 0, 0);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    ASSERT_TRUE(bSaved);
    EXPECT_TRUE(Exists("mpsave/default/QUORVEL.GAM"));
    EXPECT_FALSE(Exists("save/default"));
    Game()->DestroyGame();
    Game()->m_sSaveGame = "default";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    EXPECT_EQ(Game()->m_nPartyGold, 31u);
}

}  // namespace

namespace {

// The creatures of the area other than the party member, by their ids.
std::vector<CGameSprite*> OthersInArea(CVntGame* pGame, CGameArea* pArea, LONG nMember) {
    std::vector<CGameSprite*> a;
    pArea->UpdateSortedLists();
    for (CPtrList& lList : pArea->m_lVertSort) {
        for (POSITION pos = lList.GetHeadPosition(); pos != nullptr;) {
            const LONG nId = SlotToId(lList.GetNext(pos));
            CGameObject* p = nullptr;
            if (nId == nMember ||
                pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
                continue;
            }
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            CGameSprite* pSprite = dynamic_cast<CGameSprite*>(p);
            if (pSprite != nullptr) a.push_back(pSprite);
        }
    }
    return a;
}

std::vector<LONG> LinkedTo(LONG nOwner) {
    std::vector<LONG> a;
    for (const CCreatureLink& c : GetCreatureLinkTable()->m_aLinks) {
        if (c.m_nOwnerId == nOwner && c.m_nLinkedId != 0) a.push_back(c.m_nLinkedId);
    }
    std::sort(a.begin(), a.end());
    return a;
}

TEST_F(SampleGameTest, ATableSummonAndItsLinksComeBackAfterASaveAndALoad) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pMember = AddMember(pArea, POINT{300, 260});
    ASSERT_NE(pMember, nullptr);
    pMember->m_typeAI.m_nEA = 2;
    pMember->m_liveType = pMember->m_startType = pMember->m_typeAI;
    const std::vector<CGameSprite*> aBefore = OthersInArea(Game(), pArea, pMember->GetId());
    FreeCreatureLinkTable();

    // Two creatures of one row of the first monster table, cast beside the
    // member.
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, 240);
    e.effectAmount = 2;
    e.dwFlags = 0;
    std::unique_ptr<CGameEffect> pSummon(
        CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{340, 260}));
    pSummon->m_casterLevel = 1;
    // They stay a minute and a half, well past the save and the load.
    Game()->m_worldTime.m_gameTime = 15 * 4000;
    pSummon->m_duration = Game()->m_worldTime.m_gameTime + 90 * 15;
    pSummon->ApplyEffect(pMember);
    std::vector<CString> aSummoned;
    std::vector<POINT> aWhere;
    for (CGameSprite* p : OthersInArea(Game(), pArea, pMember->GetId())) {
        if (std::find(aBefore.begin(), aBefore.end(), p) == aBefore.end()) {
            aSummoned.push_back(p->GetResRef().GetResRefString());
            aWhere.push_back(p->m_pos);
        }
    }
    ASSERT_EQ(aSummoned.size(), 2u);
    EXPECT_EQ(aSummoned[0], aSummoned[1]) << "one row for both";
    ASSERT_EQ(LinkedTo(pMember->GetId()).size(), 2u);

    Game()->m_sSaveGame = "Summoned";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    Game()->DestroyGame();
    Game()->m_sSaveGame = "Summoned";
    ASSERT_TRUE(Game()->LoadGame(0, 0));

    CGameSprite* pLoaded = Member(0);
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_NE(pLoaded->m_pArea, nullptr);
    std::vector<LONG> aBack;
    for (CGameSprite* p : OthersInArea(Game(), pLoaded->m_pArea, pLoaded->GetId())) {
        // A creature saved with its area comes back as a record of the area,
        // where it stood.
        for (const POINT& pt : aWhere) {
            if (p->m_pos.x == pt.x && p->m_pos.y == pt.y) aBack.push_back(p->GetId());
        }
    }
    std::sort(aBack.begin(), aBack.end());
    ASSERT_EQ(aBack.size(), 2u) << "both summoned creatures are saved with the area";
    EXPECT_EQ(LinkedTo(pLoaded->GetId()), aBack) << "each link in its slot again, owned by the member";
    for (LONG nId : aBack) {
        CGameObject* p = nullptr;
        ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS);
        EXPECT_EQ(static_cast<CGameSprite*>(p)->GetAIType()->m_nEA, 4) << "still on the member's side";
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    // The member's links go with the member.
    GetCreatureLinkTable()->RemoveLinksOwnedBy(pLoaded->GetId());
    EXPECT_TRUE(LinkedTo(pLoaded->GetId()).empty());
}

}  // namespace

namespace {

// An area the party left is written back and freed; what happened there
// must reach the next save and the game loaded from it, not only a reload
// before the save.
TEST_F(SampleGameTest, AnAreaLeftAndFreedKeepsWhatHappenedThereInTheNextSave) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameArea* pNext = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pNext, nullptr);
    ASSERT_NE(AddMember(pNext, POINT{300, 260}), nullptr);
    Game()->m_visibleArea = pNext->m_nAreaIndex;
    Game()->m_pMasterArea = pNext;
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    pKeeper->JumpToPoint({150, 330}, TRUE);
    pArea->m_nCharacters = 0;
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_TRUE(pWorld->MayUnloadArea(pArea));
    ASSERT_TRUE(pWorld->UnloadArea(pArea));
    ASSERT_EQ(Game()->GetArea(CResRef("AR0100")), nullptr);
    Game()->m_sSaveGame = "Left";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));

    pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    EXPECT_EQ(pKeeper->GetPos()->x, 150) << "back in the same game after the save";
    Game()->DestroyGame();
    Game()->m_sSaveGame = "Left";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    EXPECT_EQ(pKeeper->GetPos()->x, 150) << "in the game loaded from the save";
}

// The area a creature was sent toward takes it in as the area loads, before
// any tick: the load matches the waiting creatures against the area's name.
TEST_F(SampleGameTest, ACreatureSentTowardAnAreaNotLoadedIsThereOnceTheAreaLoads) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    ASSERT_EQ(pKeeper->MoveToArea("AR0200", POINT{220, 240}, 2, 0), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(pKeeper->m_pArea, nullptr);
    ASSERT_EQ(Game()->m_lstTransitionQueue2.GetCount(), 1);
    CGameArea* pNext = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pKeeper->m_pArea, pNext);
    EXPECT_TRUE(Game()->m_lstTransitionQueue2.IsEmpty());
}

// An area file the build refuses: the refusal says which area it was.
TEST_F(SampleGameTest, AnAreaWhoseFileIsRefusedIsNamedInTheRefusal) {
    std::filesystem::create_directories(PathOf("extra"));
    WriteFile("extra/AR0777.ARE", std::string("AREAV1.0") + std::string(56, '\0'));
    ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(CString(PathOf("extra").c_str()), TRUE));
    testing::internal::CaptureStderr();
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0777"), 255, 0, 0);
    const std::string sLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pArea, nullptr);
    EXPECT_EQ(Game()->GetArea(CResRef("AR0777")), nullptr) << "no half-built area keeps a slot";
    int nRefusals = 0;
    std::istringstream cLines(sLog);
    for (std::string sLine; std::getline(cLines, sLine);) {
        if (sLine.find("refused") == std::string::npos) continue;
        nRefusals++;
        EXPECT_NE(sLine.find("AR0777"), std::string::npos) << sLine;
    }
    EXPECT_GE(nRefusals, 1) << sLog;
}

// A creature sent toward an area that is not loaded is in no area when the
// game is saved; the master area's file carries it, and after the load it
// goes on to the area it was sent to once that area is loaded.
TEST_F(SampleGameTest, ACreatureOnItsWayToAnAreaNotLoadedArrivesThereAfterASaveAndALoad) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    ASSERT_EQ(Game()->m_pMasterArea, pArea);
    ASSERT_NE(AddMember(pArea, POINT{300, 260}), nullptr);
    CGameSprite* pKeeper = Named(pArea, "KEEPER");
    ASSERT_NE(pKeeper, nullptr);
    ASSERT_FALSE(pKeeper->m_bGlobal);
    ASSERT_EQ(pKeeper->MoveToArea("AR0200", POINT{220, 240}, 2, 0), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(pKeeper->m_pArea, nullptr);
    ASSERT_EQ(Game()->m_lstTransitionQueue2.GetCount(), 1);
    Game()->m_sSaveGame = "OnTheWay";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));

    Game()->DestroyGame();
    Game()->m_sSaveGame = "OnTheWay";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    pArea = Game()->GetArea(CResRef("AR0100"));
    ASSERT_NE(pArea, nullptr);
    StartPlay(pArea);
    CGameArea* pNext = Game()->LoadArea(CResRef("AR0200"), 255, 0, 0);
    ASSERT_NE(pNext, nullptr);
    CGameSprite* pArrived = nullptr;
    for (int i = 0; i < 30 && pArrived == nullptr; i++) {
        Tick(pArea);
        Tick(pNext);
        pArrived = Named(pNext, "KEEPER");
    }
    ASSERT_NE(pArrived, nullptr) << "the keeper never reached the area it was sent to";
    EXPECT_EQ(pArrived->m_pArea, pNext);
    // Placed on open ground near the point it was sent to.
    EXPECT_LE(std::abs(pArrived->GetPos()->x - 220), 48);
    EXPECT_LE(std::abs(pArrived->GetPos()->y - 240), 48);
}

}  // namespace
