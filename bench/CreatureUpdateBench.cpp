// The creature updates of one tick, measured in one run: 50 creatures walk
// paths to and fro across the large sample area's search map (AR1000) as
// the area's pass gives them their tick; each is matched by a copy that
// another player's machine would keep. The reference is the pass alone; the
// measured run is the pass followed by every walker's update: marshalled
// against what it sent last, read back as a receiver reads it and run on
// the copy. The goal: the updates cost under 20 % of the pass. Both parts are
// timed in the same iterations: the difference of two runs swings with the
// machine by more than the updates cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "BitmapWriter.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

const int WALKERS = 50;
const LONG PATH_CELLS = 24;
const LONG SENDER = 4;
const DWORD RECEIVER = 1;

struct SUpdateFixture : SBenchLaneWalkers {
    std::vector<CGameSprite*> aCopies;
    std::vector<BYTE> aBuffer = std::vector<BYTE>(CMessage::STATICBUFFERSIZE + CMessage::BODY_OFFSET);

    CGameSprite* NewCreature(const POINT& pt, LONG nRemoteId) {
        CGameSprite* p = NewWalker();
        p->SetBaseHitPoints(10);
        p->m_remotePlayerID = SENDER;
        p->m_remoteObjectID = nRemoteId;
        p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }

    SUpdateFixture() : SBenchLaneWalkers(PATH_CELLS, 11) {
        while (static_cast<int>(aHomes.size()) < WALKERS) aHomes.push_back(BenchOpenLane(pArea, PATH_CELLS));
        for (LONG n = 0; n < WALKERS; n++) {
            const POINT home = aHomes[static_cast<size_t>(n)];
            // The walker's packets name it as its controller's; the copy is
            // what the receiver maps that address to. A copy stands in the
            // area apart from every lane and the rows beside them: on its
            // walker's spot it would block the walker's every step.
            aWalkers.push_back(NewCreature({home.x * 16 + 8, home.y * 12 + 6}, n));
            const POINT spot = OffTheLanes();
            CGameSprite* pCopy = NewCreature({spot.x * 16 + 8, spot.y * 12 + 6}, WALKERS + n);
            pGame->m_cRemoteObjectArray.Add(SENDER, n, pCopy->m_id, 0);
            aCopies.push_back(pCopy);
        }
        pArea->UpdateSortedLists();
    }
    // An open cell in no walker's lane, nor in a row beside one.
    POINT OffTheLanes() {
        for (;;) {
            const POINT cell = BenchOpenLane(pArea, 1);
            bool bClear = true;
            for (const POINT& home : aHomes) {
                bClear = bClear && (cell.y < home.y - 1 || cell.y > home.y + 1 || cell.x < home.x - 1 ||
                                    cell.x > home.x + PATH_CELLS);
            }
            if (bClear) return cell;
        }
    }
    // The area's pass for the walkers, this machine controlling them.
    void Pass() {
        pApp->cNetwork.m_bSessionOpen = FALSE;
        Tick();
    }
    // Each walker's update sent, then read and run where this machine is
    // the receiving player.
    void Updates() {
        for (CGameSprite* p : aWalkers) {
            CMessageSpriteUpdate cSent(p, p->m_id, p->m_id);
            BYTE* pBody = aBuffer.data() + CMessage::BODY_OFFSET;
            DWORD nBody = 0;
            cSent.Marshal(&pBody, &nBody);
            if (nBody == 0) continue;
            pApp->cNetwork.m_bSessionOpen = TRUE;
            pApp->cNetwork.m_idLocalPlayer = RECEIVER;
            CMessageSpriteUpdate cReceived(nullptr, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
            if (!cReceived.Unmarshal(aBuffer.data(), nBody + CMessage::BODY_OFFSET)) abort();
            cReceived.Run();
            pApp->cNetwork.m_bSessionOpen = FALSE;
        }
    }
};

SUpdateFixture& Fixture() {
    static SUpdateFixture* s_pFixture = new SUpdateFixture();
    return *s_pFixture;
}

void BM_AreaPass(benchmark::State& state) {
    SUpdateFixture& f = Fixture();
    std::vector<POINT> aBefore;
    for (CGameSprite* p : f.aWalkers) aBefore.push_back(p->m_pos);
    for (auto _ : state) f.Pass();
    // Passes in which nobody took a step measure no walk.
    int nMoved = 0;
    for (size_t i = 0; i < f.aWalkers.size(); i++)
        nMoved += f.aWalkers[i]->m_pos.x != aBefore[i].x || f.aWalkers[i]->m_pos.y != aBefore[i].y;
    if (nMoved == 0) state.SkipWithError("no walker took a step");
}
BENCHMARK(BM_AreaPass)->Unit(benchmark::kMicrosecond);

// The pass and the updates that follow it, each part timed on its own.
double s_dPassSeconds = 0;
double s_dUpdateSeconds = 0;

void BM_AreaPassWithUpdates(benchmark::State& state) {
    SUpdateFixture& f = Fixture();
    double dPass = 0;
    double dUpdates = 0;
    std::vector<POINT> aBefore;
    for (CGameSprite* p : f.aWalkers) aBefore.push_back(p->m_pos);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        f.Pass();
        const auto t1 = std::chrono::steady_clock::now();
        f.Updates();
        const auto t2 = std::chrono::steady_clock::now();
        dPass += std::chrono::duration<double>(t1 - t0).count();
        dUpdates += std::chrono::duration<double>(t2 - t1).count();
    }
    // Updates of walkers that never took a step carry no walk.
    int nMoved = 0;
    for (size_t i = 0; i < f.aWalkers.size(); i++)
        nMoved += f.aWalkers[i]->m_pos.x != aBefore[i].x || f.aWalkers[i]->m_pos.y != aBefore[i].y;
    if (nMoved == 0) {
        state.SkipWithError("no walker took a step");
        s_dPassSeconds = 0;
        return;
    }
    // The last run of the benchmark is the one reported.
    s_dPassSeconds = dPass;
    s_dUpdateSeconds = dUpdates;
}
BENCHMARK(BM_AreaPassWithUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        if (s_dPassSeconds > 0) {
            RecordGoal("creature-updates-50-walkers", s_dUpdateSeconds / s_dPassSeconds * 100.0, 20, " % of the pass");
        }
    });
}
