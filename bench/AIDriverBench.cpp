// The per-tick driver of 200 scripted creatures in a 100 by 100 square area
// (1600 by 1200 pixels, rooms written by the sample data builder's bitmap
// writer), half of them on each side, with six viewers lighting the fog of
// war. Each creature holds a script of 40 blocks compiled from source over
// the sample data's identifier lists: 37 that fail on a status trigger or on
// an event that is not pending, one that answers a blow from its last
// assailant, one that strikes the nearest enemy it sees, and a last one that
// lets time pass. Chosen actions start with their objects resolved relative
// to the creature (the nearest enemy's search included) and go through the
// dispatch. Status triggers are answered by the creature from its fields;
// their real bodies come with the status triggers.
//
// Two ticks are measured: a staggered tick, as the game runs, in which each
// creature takes its turn when the tick count meets its id (one in sixteen
// run their scripts), averaged over 16 ticks; and a tick in which every
// creature runs its scripts at once. Both are printed as a share of the
// update tick (66 ms at 15 ticks a second; the goal is under 10 %). The
// reference, measured in the same run, evaluates the same 200 scripts for
// the same creatures directly, without queue, actions or dispatch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "BitmapWriter.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "res/types/TkResBitmap.h"
#include "script/AIIdList.h"
#include "script/AIScript.h"
#include "script/AIScriptFile.h"

namespace {

const double TICK_MS = 1000.0 / 15.0;
const LONG GRID = 100;
const int CREATURES = 200;
const int VIEWERS = 6;
const int FAILING_BLOCKS = 37;
const BYTE SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
const SHORT TRIGGER_SEES = 0x401C;
const SHORT TRIGGER_HOUR_IS = 0x401E;
const SHORT TRIGGER_VARIABLE_EQUALS = 0x400F;
const SHORT TRIGGER_HEALTH_BELOW = 0x4012;

std::string ReadSource(const char* szPath) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR "/data/") + szPath, std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    return ss.str();
}

// A creature that answers its status triggers from its own fields: it sees
// an enemy whenever one is near, it is at full health and the hour is 0.
class CBenchCreature : public CGameSprite {
public:
    LONG EvaluateStatusTrigger(const CAITrigger& cTrigger) override {
        // Counted so that a run can tell its scripts were asked at all; the
        // reference asks through here too.
        ++m_nAsked;
        switch (cTrigger.m_nId) {
            case TRIGGER_SEES:
                return m_bEnemyNear;
            case TRIGGER_HOUR_IS:
                return cTrigger.m_nParam1 == 0;
            case TRIGGER_HEALTH_BELOW:
                return 0;
            case TRIGGER_VARIABLE_EQUALS:
                return 0;
            default:
                return 0;
        }
    }
    BOOL m_bEnemyNear = TRUE;
    long long m_nAsked = 0;
};

std::string ScriptSource() {
    std::string s;
    auto block = [&s](const std::string& sCondition, const std::string& sResponses) {
        s += "IF\n" + sCondition + "THEN\n" + sResponses + "END\n";
    };
    for (int b = 1; b <= FAILING_BLOCKS; b++) {
        const std::string n = std::to_string(b);
        switch (b % 3) {
            case 0:
                block(" VariableEquals(\"Step" + n + "\",\"GLOBAL\",1)\n Sees([HOSTILE])\n",
                      " RESPONSE #100\n  SetVariable(\"Step" + n + "\",\"GLOBAL\",2)\n");
                break;
            case 1:
                block(" HourIs(" + n + ")\n", " RESPONSE #100\n  WalkTo([" + n + "." + n + "])\n");
                break;
            default:
                block(" Summoned(LastProvoker(Myself))\n HealthBelow(Myself,5)\n",
                      " RESPONSE #100\n  Strike(LastSummoner)\n");
                break;
        }
    }
    block(" StruckBy([ANYBODY])\n", " RESPONSE #100\n  Strike(LastAssailant)\n");
    block(" Sees(ClosestFoe(Myself))\n",
          " RESPONSE #60\n  Strike(ClosestFoe(Myself))\n RESPONSE #40\n  Signal(FoeRankTwo(Myself),2)\n");
    block("", " RESPONSE #100\n  HoldPosition(1)\n");
    return s;
}

struct SFixture {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    std::vector<CBenchCreature*> aCreatures;
    DWORD nTick = 0;

    SFixture() : pApp(new CKestraTalvik()), pGame(new CVntGame()), pArea(nullptr) {
        pApp->m_pObjectGame = pGame;
        // Refusals are logged one line each: not into a file in the folder
        // this runs in.
        PlatformSetLogFile(nullptr);
        CAIIdList::SetSourceFolder(QV_SOURCE_DIR "/data/ids");
        LoadList(pGame->m_cRuleTables.m_lInstant, "rules/INSTANT.IDS", TRUE);
        LoadList(pGame->m_cRuleTables.m_lNoDecode, "rules/NODECODE.IDS", FALSE);
        LoadList(pGame->m_cTriggerObjectIds, "ids/SVTRIOBJ.IDS", FALSE);
        pArea = BenchRoomsArea(pGame, GRID);
        pGame->m_worldTime.m_active = TRUE;
        // Every message that the creatures post (last objects, reaction
        // resets) runs in the pre-step of each measured tick.
        std::string sText;
        CAIScriptFile cFile;
        if (!cFile.ParseScriptString(ScriptSource().c_str())) {
            fprintf(stderr, "%s", static_cast<LPCSTR>(cFile.GetErrors()));
            abort();
        }
        CString sCompiled;
        cFile.m_pScript->WriteToString(sCompiled);
        WinSrand(23);
        for (int i = 0; i < CREATURES; i++) {
            CBenchCreature* p = new CBenchCreature();
            p->m_animation.SetAnimationType(new CGameAnimationType());
            if (pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
            p->m_typeAI = CAIObjectType(i % 2 == 0 ? 2 : 255, 1, 1, 2, 0, 1, 0, p->m_id);
            const POINT pt = {16 + WinRand() % (GRID * 16 - 32), 12 + WinRand() % (GRID * 12 - 24)};
            p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
            CAIScript* pScript = new CAIScript();
            if (!pScript->ReadFromBuffer(sCompiled)) abort();
            p->SetScript(0, pScript);
            aCreatures.push_back(p);
        }
        pArea->UpdateSortedLists();
        for (int i = 0; i < VIEWERS; i++) {
            pArea->m_cVisibility.AddCharacter({200 + i * 200, 300 + (i % 2) * 400}, 1000 + i, SIGHT);
        }
        pArea->m_cVisibility.SetAreaExplored();
        // The first turns: every creature takes its first pass.
        Tick(FALSE);
    }
    static void LoadList(CAIIdList& cList, const char* szPath, BOOL bIndex) {
        const std::string s = ReadSource(szPath);
        cList.LoadFromText(s.data(), static_cast<int>(s.size()), bIndex);
    }
    // One update: the messages posted in the last one run, then every
    // creature's driver under exclusive access, as the area's pass gives it.
    void Tick(BOOL bEveryScript) {
        pApp->m_cMessageHandler.ProcessMessages();
        pGame->m_worldTime.m_gameTime = ++nTick;
        CGameObjectArray& cObjects = pGame->m_cObjectArray;
        for (CBenchCreature* p : aCreatures) {
            CGameObject* pHeld = nullptr;
            if (cObjects.GetDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pHeld) != CGameObjectArray::SUCCESS)
                abort();
            if (bEveryScript) {
                p->m_bForceScripts = 1;
                p->m_nLastActionStatus = CGameAIBase::ACTION_DONE;
                p->m_nSkippedPasses = CGameAIBase::MAX_SKIPPED_PASSES;
            }
            // A blow now and then, so that events are matched and remembered.
            if ((nTick + static_cast<DWORD>(p->m_id)) % 48 == 0) {
                CGameObject* pEnemy = aCreatures[(p->m_id + 1) % CREATURES];
                p->m_pendingTriggers.AddTrigger(CAITrigger(2, *pEnemy->GetAIType(), 0));
            }
            p->ProcessAI();
            cObjects.ReleaseDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH);
        }
    }
};

SFixture& Fixture() {
    static SFixture s_cFixture;
    return s_cFixture;
}

long long StatusAsks(const SFixture& f) {
    long long n = 0;
    for (const CBenchCreature* p : f.aCreatures) n += p->m_nAsked;
    return n;
}

// Ticks in which no script asked its creature a thing ran no script.
void CheckAsked(benchmark::State& state, long long nAsks) {
    printf("ai driver: %lld status triggers asked\n", nAsks);
    if (nAsks == 0) state.SkipWithError("no script was evaluated");
}

void BM_DriverStaggeredTick(benchmark::State& state) {
    SFixture& f = Fixture();
    const long long nBefore = StatusAsks(f);
    for (auto _ : state) f.Tick(FALSE);
    CheckAsked(state, StatusAsks(f) - nBefore);
}
BENCHMARK(BM_DriverStaggeredTick)->Unit(benchmark::kMicrosecond);

void BM_DriverEveryScriptTick(benchmark::State& state) {
    SFixture& f = Fixture();
    const long long nBefore = StatusAsks(f);
    for (auto _ : state) f.Tick(TRUE);
    CheckAsked(state, StatusAsks(f) - nBefore);
}
BENCHMARK(BM_DriverEveryScriptTick)->Unit(benchmark::kMicrosecond);

// The reference: the same scripts evaluated for the same creatures, nothing
// queued and nothing started.
void BM_ReferenceEvaluateEveryScript(benchmark::State& state) {
    SFixture& f = Fixture();
    LONG nActions = 0;
    for (auto _ : state) {
        nActions = 0;
        for (CBenchCreature* p : f.aCreatures) {
            CAIResponse* pResponse = p->GetScript(0)->Evaluate(p->m_pendingTriggers, p);
            nActions += pResponse->m_actions.GetCount();
            delete pResponse;
        }
        benchmark::DoNotOptimize(nActions);
    }
    // Every script ends in a block with no condition: a pass returns actions.
    if (nActions == 0) state.SkipWithError("the scripts returned no actions");
}
BENCHMARK(BM_ReferenceEvaluateEveryScript)->Unit(benchmark::kMicrosecond);

// Every benchmark here reports in microseconds.
// The share of a tick is a goal: under 10 %.
void RecordShare(const char* szGoal, const char* szName) {
    auto it = BenchTimes().find(szName);
    if (it == BenchTimes().end()) return;
    RecordGoal(szGoal, it->second / 1000.0 / TICK_MS * 100.0, 10, " % of a tick");
}

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordShare("ai-driver-staggered-tick", "BM_DriverStaggeredTick");
        RecordShare("ai-driver-every-script-at-once", "BM_DriverEveryScriptTick");
        PrintRatio("every script at once through the driver, against evaluating them alone", "BM_DriverEveryScriptTick",
                   "BM_ReferenceEvaluateEveryScript");
    });
}
