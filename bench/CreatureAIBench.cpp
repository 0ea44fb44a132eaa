// The creature's per-tick AI with its effect pass: 50, 200 and 500
// creatures with consecutive ids in one area, each with the sample
// watchdog's script (it turns and waits, on and on) and four lasting
// effects, run for 1,500 ticks of game time as the area's pass runs them.
// Each tick is timed on its own, as the update thread's processor time: on
// a shared machine the wall clock also counts the slices the system gives
// to other programs, which say nothing about this work (the wall figures
// are printed beside). The first tick is every creature's first evaluation
// of its effects, all arriving at once as an area loads; it is printed on
// its own. The ticks up to the first script pass of the last creature are
// the rest of the load: every creature arrives idle, and an idle creature
// costs two to four times a waiting one on each tick until its first
// script pass gives it something to do; those passes come by id over one
// round of the script period, so that round starts with all 200 idle
// where a settled area has a dozen. The longest of that round is printed on
// its own too, and the longest tick is taken from the ticks after it, the
// ones the staggering spreads.
//
// A tick here lasts some tens of microseconds, so one interrupt, one page
// the system takes back or a neighbour on the same core can make any tick
// several times the mean: such noise only ever adds, and on a loaded
// machine it comes in bursts that slow every creature of a few ticks alike.
// The whole run (the round after the load and more rounds of the settled
// area) is therefore made several times over, each time in a new game from
// the same seed: every replay gives each tick the same work, which the
// replays check tick by tick, and each tick's figure is the least of its
// replays. A pile-up the staggering failed to spread is in every replay, so
// it stays in that least; the machine's bursts are not.
//
// Goals, for 200 creatures: under 3 % of a tick (66 ms at 15 ticks a
// second) on average, and no tick after the first script round longer than
// three times the mean (the staggering by id spreads the script passes and the
// evaluations of the effects over the ticks).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIIdList.h"
#include "script/AIScript.h"
#include "script/AIScriptFile.h"

namespace {

const double TICK_MS = 1000.0 / 15.0;
const LONG GRID = 100;
const int TICKS = 1500;
const int EFFECTS = 4;
// Ticks between two script passes of one creature; the passes are
// staggered by id over them.
const int SCRIPT_PERIOD = 16;
// Rounds of TICKS ticks run on the settled area after the first.
const int SETTLED_ROUNDS = 4;
const int ALL_TICKS = TICKS * (1 + SETTLED_ROUNDS);
// Runs of the same ticks from the same seed, each in a new game.
const int REPLAYS = 5;

std::string ReadSource(const char* szPath) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR "/data/") + szPath, std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    return ss.str();
}

struct SFigures {
    double dMeanMs = 0;
    double dMaxMs = 0;
    double dFirstMs = 0;
    double dLoadRoundMaxMs = 0;
    double dWallMeanMs = 0;
    double dWallMaxMs = 0;
    // The first replay's own mean and longest tick, noise and all.
    double dRawMeanMs = 0;
    double dRawMaxMs = 0;
    BOOL bReplaysAgree = TRUE;
    // The creature ticks of the first replay that ended on an action.
    long long nActing = 0;
};

// One run's ticks: processor and wall time, and what each tick left the
// creatures doing, by which the replays are compared.
struct STicks {
    std::vector<double> aMs;
    std::vector<double> aWallMs;
    std::vector<unsigned long long> aState;
    long long nActing = 0;
};

// One game with an area of N creatures; built once per count.
class CCreatureCrowd {
public:
    explicit CCreatureCrowd(int nCreatures) : m_pApp(new CKestraTalvik()), m_pGame(new CVntGame()) {
        m_pApp->m_pObjectGame = m_pGame;
        PlatformSetLogFile(nullptr);
        CAIIdList::SetSourceFolder(QV_SOURCE_DIR "/data/ids");
        LoadList(m_pGame->m_cRuleTables.m_lInstant, "rules/INSTANT.IDS", TRUE);
        LoadList(m_pGame->m_cRuleTables.m_lNoDecode, "rules/NODECODE.IDS", FALSE);
        m_pArea = BenchRoomsArea(m_pGame, GRID);
        m_pGame->m_worldTime.m_active = TRUE;

        CAIScriptFile cFile;
        if (!cFile.ParseScriptString(ReadSource("scripts/QSENTRY.src").c_str())) abort();
        CString sCompiled;
        cFile.m_pScript->WriteToString(sCompiled);
        WinSrand(11);
        for (int i = 0; i < nCreatures; i++) {
            CGameSprite* p = new CGameSprite();
            p->m_animation.SetAnimationType(new CGameAnimationType());
            if (m_pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
            p->SetAITypeAll(CAIObjectType(128, 2, 0, 0, 0, 4, 0, p->m_id), TRUE, TRUE);
            const POINT pt = {16 + WinRand() % (GRID * 16 - 32), 12 + WinRand() % (GRID * 12 - 24)};
            p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
            CAIScript* pScript = new CAIScript();
            if (!pScript->ReadFromBuffer(sCompiled)) abort();
            p->SetScript(0, pScript);
            for (int n = 0; n < EFFECTS; n++) {
                CGameEffect* pEffect = new CGameEffect();
                pEffect->m_effectId = 214;
                pEffect->m_durationType = CGameEffect::TIMING_PERMANENT;
                p->m_timedEffects.AddTail(pEffect);
            }
            m_aCreatures.push_back(p);
        }
        m_pArea->UpdateSortedLists();
    }

    static void LoadList(CAIIdList& cList, const char* szPath, BOOL bIndex) {
        const std::string s = ReadSource(szPath);
        cList.LoadFromText(s.data(), static_cast<int>(s.size()), bIndex);
    }

    // The round after the load, then the settled rounds, every tick timed.
    STicks Run() {
        STicks c;
        c.aMs.reserve(ALL_TICKS);
        c.aWallMs.reserve(ALL_TICKS);
        c.aState.reserve(ALL_TICKS);
        c.nActing = 0;
        CGameObjectArray& cObjects = m_pGame->m_cObjectArray;
        for (int t = 0; t < ALL_TICKS; t++) {
            // The messages posted in one tick run first in the next, as the
            // update thread's pre-step runs them; only the creatures' turns
            // are timed.
            m_pApp->m_cMessageHandler.ProcessMessages();
            m_pGame->m_worldTime.m_gameTime++;
            const auto tStart = std::chrono::steady_clock::now();
            const std::clock_t nStart = std::clock();
            for (CGameSprite* p : m_aCreatures) {
                CGameObject* pHeld = nullptr;
                if (cObjects.GetDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pHeld) != CGameObjectArray::SUCCESS) {
                    abort();
                }
                p->AIUpdate();
                cObjects.ReleaseDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH);
            }
            c.aMs.push_back(static_cast<double>(std::clock() - nStart) * 1000.0 / CLOCKS_PER_SEC);
            c.aWallMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count());
            unsigned long long nState = 1469598103934665603ULL;
            for (CGameSprite* p : m_aCreatures) {
                const unsigned long long n = (static_cast<unsigned long long>(static_cast<USHORT>(p->m_currAction.m_nId))
                                              << 32) ^
                                             static_cast<unsigned long long>(p->m_nActionTicks) ^
                                             (static_cast<unsigned long long>(p->m_nDirection) << 48);
                nState = (nState ^ n) * 1099511628211ULL;
            }
            c.aState.push_back(nState);
            for (CGameSprite* p : m_aCreatures) c.nActing += p->m_currAction.m_nId != 0;
        }
        return c;
    }

private:
    CKestraTalvik* m_pApp;
    CVntGame* m_pGame;
    CGameArea* m_pArea;
    std::vector<CGameSprite*> m_aCreatures;
};

std::map<int, SFigures>& Figures() {
    static std::map<int, SFigures> s_mFigures;
    return s_mFigures;
}

// The figures of a count's replays: each tick's least time, the first tick
// and the first script round apart, the mean and the longest over the rest.
SFigures FiguresOf(const std::vector<STicks>& aReplays) {
    SFigures c;
    const STicks& cFirst = aReplays.front();
    double dTotal = 0;
    double dWallTotal = 0;
    double dRawTotal = 0;
    int nCounted = 0;
    for (int t = 0; t < ALL_TICKS; t++) {
        double dMs = cFirst.aMs[static_cast<size_t>(t)];
        double dWallMs = cFirst.aWallMs[static_cast<size_t>(t)];
        for (const STicks& cReplay : aReplays) {
            if (cReplay.aState[static_cast<size_t>(t)] != cFirst.aState[static_cast<size_t>(t)]) c.bReplaysAgree = FALSE;
            dMs = std::min(dMs, cReplay.aMs[static_cast<size_t>(t)]);
            dWallMs = std::min(dWallMs, cReplay.aWallMs[static_cast<size_t>(t)]);
        }
        if (t == 0) {
            c.dFirstMs = dMs;
        } else if (t <= SCRIPT_PERIOD) {
            c.dLoadRoundMaxMs = std::max(c.dLoadRoundMaxMs, dMs);
        } else {
            c.dMaxMs = std::max(c.dMaxMs, dMs);
            c.dWallMaxMs = std::max(c.dWallMaxMs, dWallMs);
            c.dRawMaxMs = std::max(c.dRawMaxMs, cFirst.aMs[static_cast<size_t>(t)]);
            dTotal += dMs;
            dWallTotal += dWallMs;
            dRawTotal += cFirst.aMs[static_cast<size_t>(t)];
            nCounted++;
        }
    }
    c.nActing = cFirst.nActing;
    c.dMeanMs = dTotal / nCounted;
    c.dWallMeanMs = dWallTotal / nCounted;
    c.dRawMeanMs = dRawTotal / nCounted;
    return c;
}

// Each replay is a crowd of its own, kept for the program's life: the
// creatures stay registered in their own game.
void BM_CreatureTicks(benchmark::State& state) {
    const int nCreatures = static_cast<int>(state.range(0));
    SFigures c;
    for (auto _ : state) {
        std::vector<STicks> aReplays;
        for (int n = 0; n < REPLAYS; n++) aReplays.push_back((new CCreatureCrowd(nCreatures))->Run());
        c = FiguresOf(aReplays);
    }
    Figures()[nCreatures] = c;
    state.counters["mean_ms"] = c.dMeanMs;
    state.counters["max_ms"] = c.dMaxMs;
    state.counters["first_ms"] = c.dFirstMs;
    state.counters["load_round_max_ms"] = c.dLoadRoundMaxMs;
    // Creatures that ended every tick idle were never driven by their
    // scripts.
    printf("%d creatures: %lld of %lld creature ticks ended on an action\n", nCreatures, c.nActing,
           static_cast<long long>(nCreatures) * ALL_TICKS);
    if (c.nActing == 0) state.SkipWithError("no creature took an action");
}
BENCHMARK(BM_CreatureTicks)->Arg(50)->Arg(200)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        for (const auto& e : Figures()) {
            const SFigures& c = e.second;
            printf("%d creatures, least of %d replays: mean %.3f ms (%.2f %% of a tick), longest tick after the first "
                   "script round %.3f ms, first tick %.3f ms, longest of the first script round %.3f ms; wall clock: "
                   "mean %.3f ms, longest %.3f ms; the first replay alone: mean %.3f ms, longest %.3f ms%s\n",
                   e.first, REPLAYS, c.dMeanMs, c.dMeanMs / TICK_MS * 100.0, c.dMaxMs, c.dFirstMs,
                   c.dLoadRoundMaxMs, c.dWallMeanMs, c.dWallMaxMs, c.dRawMeanMs, c.dRawMaxMs,
                   c.bReplaysAgree ? "" : "; the replays did not do the same work");
        }
        auto it = Figures().find(200);
        if (it == Figures().end() || it->second.dMeanMs <= 0) return;
        // Replays that went different ways measure nothing of the kind: the
        // goal is then judged on the first replay alone.
        if (!it->second.bReplaysAgree) {
            it->second.dMeanMs = it->second.dRawMeanMs;
            it->second.dMaxMs = it->second.dRawMaxMs;
        }
        RecordGoal("creature-ai-200-mean-share", it->second.dMeanMs / TICK_MS * 100.0, 3, " % of a tick");
        RecordGoal("creature-ai-200-longest-over-mean", it->second.dMaxMs / it->second.dMeanMs, 3, " times the mean");
    });
}
