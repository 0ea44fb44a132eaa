// A party of six crossing the sample area AR0100's travel region "To_AR0200"
// into AR0200, loaded already: the whole crossing as one member's use of the
// region runs it on one machine (the gathering test, the auto-save, the area
// left written to the game's working folder, every member placed in
// formation at the entrance). The reference, measured in the same run: the
// area left written to that folder alone, as the crossing writes it, printed
// as a ratio. Goal: the crossing within the 10 ms a player waits unnoticed
// for one area. The auto-save alone is measured as
// well and the crossing printed as a multiple of it, since on one machine
// the crossing saves the game before it moves anyone.
//
// Between two crossings the members are put back beside the region, which
// is no part of a crossing: that is left outside the timing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraTalvik.h"
#include "WinSystem.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/VntScreenWorld.h"

namespace {

namespace fs = std::filesystem;

constexpr int MEMBERS = 6;
constexpr SHORT ACTION_USE_REGION = 93;

int AnswerBox(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
ULONGLONG Plenty(const CString&) { return 1ull << 34; }

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp = nullptr;
    std::atomic<bool> bStop{false};
    std::thread cFrames;
    CGameArea* pFrom = nullptr;
    CGameArea* pTo = nullptr;
    CGameTrigger* pRegion = nullptr;
    std::vector<CGameSprite*> aMembers;

    SFixture() : sFolder(MakeBenchFolder("qvcrossbench")) {
        SetMessageBoxHandler(AnswerBox);
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sFolder)) abort();
        pApp = new CKestraTalvik();
        pApp->Init(nullptr);
        CVntGame* pGame = Game();
        if (pGame == nullptr) abort();
        pGame->m_pfnFreeDiskBytes = Plenty;
        // The main thread: every frame a crossing asks for is drawn at once.
        cFrames = std::thread([this] {
            while (!bStop) {
                pApp->m_bRenderRequested = FALSE;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        if (pGame->m_bGameLoaded) pGame->DestroyGame();
        pGame->InitGame();
        pGame->m_bGameLoaded = TRUE;
        pGame->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, TRUE);
        pFrom = pGame->LoadArea(CResRef("AR0100"), 255, 0, 0);
        pTo = pGame->LoadArea(CResRef("AR0200"), 255, 0, 0);
        if (pFrom == nullptr || pTo == nullptr) abort();
        pRegion = Region(pFrom, "To_AR0200");
        if (pRegion == nullptr) abort();
        for (int i = 0; i < MEMBERS; i++) {
            CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QFIGHTER"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                             CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
            if (p == nullptr) abort();
            p->AddToArea(pFrom, Beside(i), 0, CGameObject::LIST_FRONT);
            p->JoinGame();
            if (!pGame->AddCharacterToParty(p->GetId(), -1)) abort();
            aMembers.push_back(p);
        }
        pGame->m_sSaveGame = "Bench";
    }
    CVntGame* Game() { return pApp->GetObjectGame(); }

    CGameTrigger* Region(CGameArea* pArea, const char* szName) {
        for (CPtrList& lList : pArea->m_lVertSort) {
            for (POSITION pos = lList.GetHeadPosition(); pos != nullptr;) {
                CGameObject* p = nullptr;
                const LONG nId = SlotToId(lList.GetNext(pos));
                if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) !=
                    CGameObjectArray::SUCCESS) {
                    continue;
                }
                Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                CGameTrigger* pTrigger = dynamic_cast<CGameTrigger*>(p);
                if (pTrigger != nullptr && pTrigger->m_sName.CompareNoCase(szName) == 0) return pTrigger;
            }
        }
        return nullptr;
    }
    // The i-th member's place beside the region's point, near enough for
    // the crossing.
    POINT Beside(int i) const {
        const POINT pt = *pRegion->GetPos();
        return POINT{pt.x - 30 + 12 * i, pt.y};
    }
    // Every member back beside the region, the area left not written yet.
    void Return() {
        for (int i = 0; i < MEMBERS; i++) {
            CGameSprite* p = aMembers[static_cast<size_t>(i)];
            if (p->m_pArea != nullptr) {
                const LONG bDelete = p->m_bDeleteOnRemove;
                p->m_bDeleteOnRemove = FALSE;
                p->RemoveFromArea();
                p->m_bDeleteOnRemove = bDelete;
            }
            p->ClearActions(FALSE);
            p->AddToArea(pFrom, Beside(i), 0, CGameObject::LIST_FRONT);
        }
        pFrom->m_bWrittenBack = 0;
        CGameSprite::ResetGatherMessage();
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_PartyCrossing(benchmark::State& state) {
    SFixture& f = Fixture();
    CGameSprite* pActor = f.aMembers[0];
    for (auto _ : state) {
        f.Return();
        pActor->m_currAction = CAIAction(ACTION_USE_REGION, CAIObjectType(), f.pRegion->m_id, 0, 0);
        pActor->m_nActionTicks = 0;
        const auto tStart = std::chrono::steady_clock::now();
        const SHORT nStatus = pActor->ExecuteAction();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count());
        if (nStatus != CGameAIBase::ACTION_DONE || pActor->m_pArea != f.pTo) {
            state.SkipWithError("the party did not cross");
            break;
        }
    }
}

// The area left, written to the game's working folder as the crossing does.
void BM_AreaWriteAlone(benchmark::State& state) {
    SFixture& f = Fixture();
    f.Return();
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(f.pApp->GetScreenWorld());
    for (auto _ : state) {
        f.pFrom->m_bWrittenBack = 0;
        const auto tStart = std::chrono::steady_clock::now();
        const BOOL bWritten = pWorld->WriteAreaBack(f.pFrom);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count());
        if (!bWritten) {
            state.SkipWithError("the area was not written");
            break;
        }
    }
}

// The auto-save that the crossing makes first, alone.
void BM_AutoSaveAlone(benchmark::State& state) {
    SFixture& f = Fixture();
    f.Return();
    for (auto _ : state) {
        f.Game()->m_sSaveGame = "000000000-Auto-Save";
        if (!f.Game()->SaveGame(0, 0, 1)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

BENCHMARK(BM_PartyCrossing)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaWriteAlone)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSaveAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("party crossing of six against writing the area left", "BM_PartyCrossing/manual_time",
                   "BM_AreaWriteAlone/manual_time");
        RecordWaitGoal("party crossing of six", "BM_PartyCrossing/manual_time", BENCH_WAIT_COMMON_MS);
        PrintRatio("the crossing against its auto-save alone", "BM_PartyCrossing/manual_time", "BM_AutoSaveAlone");
    });
}
