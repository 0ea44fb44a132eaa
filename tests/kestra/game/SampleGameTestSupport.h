// The game on the sample data folder as the sample data builder writes it,
// with the program's main thread standing by to draw the frames that loads
// ask for.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Builder.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "script/Variable.h"

class SampleGameTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        ASSERT_NE(Game(), nullptr);
        Game()->m_pfnFreeDiskBytes = Plenty;
        // The program's main thread, drawing every frame the loads ask for.
        m_cFrames = std::thread([this]() {
            while (!m_bStop) {
                m_pApp->m_bRenderRequested = FALSE;
                // A short wait, not a spin: on a machine running many
                // tests at once a spinning thread starves the load it serves.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        Game()->InitGame();
    }
    void TearDown() override {
        m_bStop = true;
        if (m_cFrames.joinable()) m_cFrames.join();
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // The creature of the area's named list, or null.
    CGameSprite* Named(CGameArea* pArea, const char* szName) {
        CVariable* pEntry = pArea->GetNamedCreatures()->FindKey(CString(szName));
        if (pEntry == nullptr) return nullptr;
        CGameObject* p = nullptr;
        if (Game()->m_cObjectArray.GetShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH, &p) !=
            CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH);
        return dynamic_cast<CGameSprite*>(p);
    }
    // The area runs as in play, not being the area on screen, so that it
    // runs without waiting for a first frame; each tick delivers the
    // messages the last one posted.
    void StartPlay(CGameArea* pArea) {
        pArea->m_cVisibility.SetAreaExplored();
        Game()->m_worldTime.m_active = TRUE;
        Game()->m_visibleArea = static_cast<BYTE>((pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    }
    void Tick(CGameArea* pArea) {
        Game()->m_worldTime.m_gameTime++;
        pArea->AIUpdate();
        m_pApp->m_cMessageHandler.ProcessMessages();
    }
    static ULONGLONG Plenty(const CString&) { return 1ull << 34; }
    int LoadedAreas() {
        int n = 0;
        for (CGameArea* p : Game()->m_gameAreas) n += p != nullptr ? 1 : 0;
        return n;
    }
    CGameSprite* Member(int nPortrait) {
        CGameObject* p = nullptr;
        const LONG nId = Game()->GetPortraitCharacterId(nPortrait);
        if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return static_cast<CGameSprite*>(p);
    }

    // The sample rules start in areas the sample data does not have: these
    // start in its own.
    void StartInSampleAreas() {
        Game()->m_cRuleTables.m_tSTARTARE.ParseText(
            "2DA V1.0\n0\n                      VALUE\nSTART_AREA            AR0100\nSTART_XPOS            320\n"
            "START_YPOS            240\nSTART_AREA_EXPANSION  AR0700\nSTART_XPOS_EXPANSION  300\n"
            "START_YPOS_EXPANSION  200\n");
    }

    CKestraTalvik* m_pApp = nullptr;
    std::atomic<bool> m_bStop{false};
    std::thread m_cFrames;
};
