// The script engine's two hot paths, in operations per second.
//
// A creature's script of 200 condition-response blocks, evaluated for that
// creature as its script pass does: compiled from source text over
// identifier lists written to a temporary folder, written out as compiled
// text and read back the way the game loads a script. Most blocks fail on
// their first or their last trigger, one waits for an event that is not
// pending, and three of the last four fire, the first two ending in CarryOn()
// so that the pass walks every block. The reference is the status-trigger
// answers of one such pass alone, asked of the same creature in the same
// order: what is left is the cost of the walk itself.
//
// The script-variable table with 10,000 names: inserted into a table of the
// size a new game gives its global variables (it doubles each time it fills),
// looked up at random (one lookup in ten for a name that is not there), and
// set. The reference is a standard unordered map of the same names, and the
// ratios of the times are printed after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRatio.h"
#include "WinRandom.h"
#include "objects/GameAIBase.h"
#include "script/AIIdList.h"
#include "script/AIScript.h"
#include "script/AIScriptFile.h"
#include "script/VariableHash.h"

namespace {

const int SCRIPT_BLOCKS = 200;
const int TABLE_NAMES = 10000;
const int TABLE_MISSING = 1000;
const int TABLE_LOOKUPS = 100000;
// A new game's global variables; a creature's locals.
const LONG GAME_TABLE_SLOTS = 2048;
const LONG LOCAL_TABLE_SLOTS = 16;
// The power of two that holds 10,000 names without growing.
const LONG PRESIZED_TABLE_SLOTS = 16384;

// A number below n from the game's own generator (seeded by the caller), so
// every run draws the same names.
int RandomBelow(int n) { return ((WinRand() << 15) | WinRand()) % n; }

// ---- The script ----

// The declarations the bench script uses, with the ids of the project's lists.
const char* const s_aIdLists[][2] = {
    {"TRIGGER",
     "0x0002 StruckBy(O:Attacker*)\n"
     "0x0007 Perished(O:Victim*)\n"
     "0x0020 HeardCall(O:Caller*,I:Call*)\n"
     "0x002F Greeted(O:Speaker*)\n"
     "0x400F VariableEquals(S:Name*,S:Scope*,I:Value*)\n"
     "0x4011 HealthAbove(O:Object*,I:Points*)\n"
     "0x4012 HealthBelow(O:Object*,I:Points*)\n"
     "0x401C Sees(O:Object*)\n"
     "0x401E HourIs(I:Hour*)\n"
     "0x4023 Always()\n"
     "0x4089 AnyOf(I:Count*)\n"},
    {"ACTION",
     "3 Strike(O:Target*)\n"
     "7 HoldPosition(I:Ticks*)\n"
     "23 WalkTo(P:Point*)\n"
     "30 SetVariable(S:Name*,S:Scope*,I:Value*)\n"
     "36 CarryOn()\n"
     "68 PlaySound(S:Sound*)\n"
     "133 Interrupt()\n"},
    {"OBJECT", "0 Nobody\n1 Myself\n10 LastAssailant\n12 ClosestFoe\n"},
    {"EA", "0 ANYBODY\n2 COMPANION\n255 HOSTILE\n"},
};

const SHORT TRIGGER_STRUCK_BY = 0x0002;
const SHORT TRIGGER_PERISHED = 0x0007;
const SHORT TRIGGER_HEARD_CALL = 0x0020;
const SHORT TRIGGER_GREETED = 0x002F;
const SHORT TRIGGER_VARIABLE_EQUALS = 0x400F;
const SHORT TRIGGER_HEALTH_ABOVE = 0x4011;
const SHORT TRIGGER_HEALTH_BELOW = 0x4012;
const SHORT TRIGGER_SEES = 0x401C;
const SHORT TRIGGER_HOUR_IS = 0x401E;
const SHORT TRIGGER_ALWAYS = 0x4023;
const BYTE EA_COMPANION = 2;
const BYTE EA_HOSTILE = 255;

// A creature that answers status triggers from a few fields and from its
// local and the game's global variables, as the scope in the first six
// characters of the name says.
class CBenchCreature : public CGameAIBase {
public:
    explicit CBenchCreature(CVariableHash& cGlobals) : m_cLocals(LOCAL_TABLE_SLOTS), m_pGlobals(&cGlobals) {}

    LONG EvaluateStatusTrigger(const CAITrigger& cTrigger) override {
        if (m_pRecord != nullptr) m_pRecord->push_back(&cTrigger);
        ++m_nAsked;
        switch (cTrigger.m_nId) {
            case TRIGGER_ALWAYS:
                return 1;
            case TRIGGER_HEALTH_ABOVE:
                return m_nHealth > cTrigger.m_nParam1;
            case TRIGGER_HEALTH_BELOW:
                return m_nHealth < cTrigger.m_nParam1;
            case TRIGGER_HOUR_IS:
                return m_nHour == cTrigger.m_nParam1;
            case TRIGGER_SEES:
                // Companions in sight, no enemy.
                return cTrigger.m_object.m_nEA == EA_COMPANION;
            case TRIGGER_VARIABLE_EQUALS:
                return VariableValue(cTrigger.m_sParam1) == cTrigger.m_nParam1;
            default:
                return 0;
        }
    }

    LONG VariableValue(const CString& sScopedName) {
        if (sScopedName.GetLength() < 6) return 0;
        CVariableHash* pTable = strncmp(static_cast<LPCSTR>(sScopedName), "LOCALS", 6) == 0 ? &m_cLocals : m_pGlobals;
        CVariable* pVariable = pTable->FindKey(sScopedName.Mid(6));
        return pVariable == nullptr ? 0 : pVariable->m_nValue;
    }

    CVariableHash m_cLocals;
    CVariableHash* m_pGlobals;
    LONG m_nHealth = 40;
    LONG m_nHour = 0;
    long long m_nAsked = 0;
    std::vector<const CAITrigger*>* m_pRecord = nullptr;
};

void AddVariable(CVariableHash& cTable, const std::string& sName, LONG nValue) {
    CVariable cVariable;
    cVariable.SetName(sName.c_str());
    cVariable.m_nValue = nValue;
    cTable.AddKey(cVariable);
}

// Blocks 1 to 196 in five kinds that fail, then the four last blocks, of
// which 197, 198 and 200 hold.
std::string ScriptSource() {
    std::string sSource;
    auto Block = [&sSource](const std::string& sCondition, const std::string& sResponses) {
        sSource += "IF\n" + sCondition + "THEN\n" + sResponses + "END\n\n";
    };
    for (int b = 1; b <= SCRIPT_BLOCKS - 4; b++) {
        std::string n = std::to_string(b);
        switch (b % 5) {
            case 0:  // a local flag that is not set: fails on its first trigger
                Block("  VariableEquals(\"Quest" + n + "Done\",\"LOCALS\",1)\n  Sees([HOSTILE])\n",
                      "  RESPONSE #100\n    SetVariable(\"Quest" + n +
                          "Done\",\"LOCALS\",1)\n"
                          "    PlaySound(\"QDONE\")\n");
                break;
            case 1:  // two that hold, then the wrong hour
                Block(
                    "  Always()\n  HealthAbove(Myself,10)\n  HourIs(" + std::to_string(b % 23 + 1) + ")\n",
                    "  RESPONSE #50\n    WalkTo([" + n + "." + n + "])\n  RESPONSE #50\n    HoldPosition(" + n + ")\n");
                break;
            case 2:  // an event that is not pending
                Block("  StruckBy([HOSTILE])\n  HealthBelow(Myself,20)\n", "  RESPONSE #100\n    Strike([HOSTILE])\n");
                break;
            case 3:  // a group of which no member holds
                Block("  AnyOf(2)\n  Sees([HOSTILE])\n  HealthBelow(Myself,5)\n  Always()\n",
                      "  RESPONSE #100\n    Interrupt()\n");
                break;
            default:  // two that hold, then a global stage that is not this one
                Block(
                    "  HealthBelow(Myself,50)\n  !Sees([HOSTILE])\n  VariableEquals(\"Stage\",\"GLOBAL\"," + n + ")\n",
                    "  RESPONSE #80\n    SetVariable(\"Stage\",\"GLOBAL\"," + std::to_string(b + 1) +
                        ")\n  RESPONSE #20\n    HoldPosition(3)\n");
                break;
        }
    }
    Block("  HeardCall([COMPANION],7)\n  Always()\n", "  RESPONSE #100\n    PlaySound(\"ALARM\")\n    CarryOn()\n");
    Block("  Greeted([COMPANION])\n  !VariableEquals(\"Greeted\",\"LOCALS\",1)\n",
          "  RESPONSE #60\n    SetVariable(\"Greeted\",\"LOCALS\",1)\n    CarryOn()\n"
          "  RESPONSE #40\n    PlaySound(\"HELLO\")\n    CarryOn()\n");
    Block("  StruckBy([HOSTILE])\n", "  RESPONSE #100\n    Strike([HOSTILE])\n");
    Block("  VariableEquals(\"Stage\",\"GLOBAL\",3)\n  HealthAbove(Myself,10)\n",
          "  RESPONSE #70\n    SetVariable(\"Stage\",\"GLOBAL\",4)\n    WalkTo([420.310])\n"
          "  RESPONSE #30\n    HoldPosition(5)\n");
    return sSource;
}

struct SScriptFixture {
    std::string sError;
    CVariableHash cGlobals{GAME_TABLE_SLOTS};
    CBenchCreature* pCreature = nullptr;
    CAIScript cScript;
    CAICondition cPending;
    // The status triggers that one pass asks, in order.
    std::vector<const CAITrigger*> aAsked;
    LONG nFiredBlock = 0;
    int nActions = 0;

    SScriptFixture() {
        std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "qv-bench-ids-XXXXXX";
        std::string sTemplate = cFolder.string();
        if (mkdtemp(sTemplate.data()) == nullptr) {
            sError = "no temporary folder";
            return;
        }
        for (const auto& aList : s_aIdLists) {
            std::ofstream cOut(sTemplate + "/" + aList[0] + ".IDS", std::ios::binary);
            cOut << "IDS V1.0\n" << aList[1];
        }
        CString sCompiled;
        {
            CAIIdList::SetSourceFolder(sTemplate.c_str());
            CAIScriptFile cCompiler;
            BOOL bClean = cCompiler.ParseScriptString(ScriptSource().c_str());
            CAIIdList::SetSourceFolder(CString());
            if (!bClean) {
                sError =
                    std::string("the bench script does not compile: ") + static_cast<LPCSTR>(cCompiler.GetErrors());
            } else {
                cCompiler.m_pScript->WriteToString(sCompiled);
            }
        }
        std::error_code cRemoveError;
        std::filesystem::remove_all(sTemplate, cRemoveError);
        if (!sError.empty()) return;
        if (!cScript.ReadFromBuffer(sCompiled) || cScript.m_blocks.GetCount() != SCRIPT_BLOCKS) {
            sError = "the compiled bench script does not read back";
            return;
        }

        // A game some hours in: a few hundred globals, the stage among them.
        for (int i = 0; i < 300; i++) AddVariable(cGlobals, "Chapter1Flag" + std::to_string(i), i & 1);
        AddVariable(cGlobals, "Stage", 3);
        pCreature = new CBenchCreature(cGlobals);
        pCreature->m_typeAI = CAIObjectType(EA_COMPANION);
        AddVariable(pCreature->m_cLocals, "Quest1Started", 1);
        AddVariable(pCreature->m_cLocals, "TalkedToElder", 1);

        // Heard a companion's call and was greeted; a foe fell somewhere.
        cPending.AddTrigger(CAITrigger(TRIGGER_GREETED, CAIObjectType(EA_COMPANION), 0));
        cPending.AddTrigger(CAITrigger(TRIGGER_HEARD_CALL, CAIObjectType(EA_COMPANION), 7));
        cPending.AddTrigger(CAITrigger(TRIGGER_PERISHED, CAIObjectType(EA_HOSTILE), 0));

        WinSrand(1);
        pCreature->m_pRecord = &aAsked;
        CAIResponse* pResult = cScript.Evaluate(cPending, pCreature);
        pCreature->m_pRecord = nullptr;
        nFiredBlock = pResult->m_nBlockIndex;
        nActions = pResult->m_actions.GetCount();
        delete pResult;
        if (nFiredBlock != SCRIPT_BLOCKS) {
            sError = "the bench script stopped at block " + std::to_string(nFiredBlock);
        }
    }
};

SScriptFixture& ScriptFixture() {
    static SScriptFixture* s_pFixture = new SScriptFixture();
    return *s_pFixture;
}

void BM_ScriptEvaluate200Blocks(benchmark::State& state) {
    SScriptFixture& cFixture = ScriptFixture();
    if (!cFixture.sError.empty()) {
        state.SkipWithError(cFixture.sError.c_str());
        return;
    }
    long long nAskedBefore = cFixture.pCreature->m_nAsked;
    for (auto _ : state) {
        CAIResponse* pResult = cFixture.cScript.Evaluate(cFixture.cPending, cFixture.pCreature);
        benchmark::DoNotOptimize(pResult->m_actions.GetCount());
        delete pResult;
    }
    double dPasses = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks_per_second"] = benchmark::Counter(dPasses * SCRIPT_BLOCKS, benchmark::Counter::kIsRate);
    state.counters["status_asks_per_pass"] =
        static_cast<double>(cFixture.pCreature->m_nAsked - nAskedBefore) / (dPasses > 0 ? dPasses : 1);
    state.counters["actions_taken"] = cFixture.nActions;
    // Passes that asked the creature nothing walked no conditions.
    if (cFixture.pCreature->m_nAsked == nAskedBefore) state.SkipWithError("no pass asked a status trigger");
}
BENCHMARK(BM_ScriptEvaluate200Blocks)->Unit(benchmark::kMicrosecond);

// The reference: the same creature answers the same status triggers, in the
// order one pass asks them, without the walk around them.
void BM_ScriptReferenceStatusAnswers(benchmark::State& state) {
    SScriptFixture& cFixture = ScriptFixture();
    if (!cFixture.sError.empty()) {
        state.SkipWithError(cFixture.sError.c_str());
        return;
    }
    CGameObject* pObject = cFixture.pCreature;
    if (cFixture.aAsked.empty()) {
        state.SkipWithError("the script asked no status triggers to answer again");
        return;
    }
    for (auto _ : state) {
        LONG nHeld = 0;
        for (const CAITrigger* pTrigger : cFixture.aAsked) nHeld += pObject->EvaluateStatusTrigger(*pTrigger) != 0;
        benchmark::DoNotOptimize(nHeld);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * SCRIPT_BLOCKS, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptReferenceStatusAnswers)->Unit(benchmark::kMicrosecond);

// ---- The variable table ----

// Names in the style of a game's quest flags: QUEST_MIRA_0, KILLED_OGRE_12.
std::string VariableName(int i) {
    static const char* const s_aVerbs[] = {"QUEST", "MET",   "KILLED", "TALKED", "FOUND",  "OPENED", "SAVED", "TOLD",
                                           "PAID",  "STOLE", "JOINED", "LEFT",   "WARNED", "HELPED", "BEAT"};
    static const char* const s_aNouns[] = {"MIRA",    "BANDIT",   "GATE",   "ELDER",   "SMITH", "WITCH", "GUARD",
                                           "MAYOR",   "TROLL",    "SHRINE", "BRIDGE",  "MINE",  "TOWER", "WOLF",
                                           "CULTIST", "MERCHANT", "PRIEST", "CAPTAIN", "OGRE",  "HERMIT"};
    const int nVerbs = static_cast<int>(sizeof(s_aVerbs) / sizeof(s_aVerbs[0]));
    const int nNouns = static_cast<int>(sizeof(s_aNouns) / sizeof(s_aNouns[0]));
    return std::string(s_aVerbs[i % nVerbs]) + "_" + s_aNouns[(i / nVerbs) % nNouns] + "_" +
           std::to_string(i / (nVerbs * nNouns));
}

struct STableFixture {
    std::vector<std::string> aNames;       // TABLE_NAMES names, then TABLE_MISSING that are never inserted
    std::vector<CString> aQueries;         // TABLE_LOOKUPS draws, one in ten missing
    std::vector<std::string> aStdQueries;  // the same draws
    std::vector<CString> aSetNames;        // TABLE_LOOKUPS draws of present names
    std::vector<std::string> aStdSetNames;
    CVariableHash cTable{GAME_TABLE_SLOTS};
    std::unordered_map<std::string, int> mapReference;
    double dMeanProbe = 0;
    LONG nLongestProbe = 0;
    LONG nStartSlots = 0;

    STableFixture() {
        for (int i = 0; i < TABLE_NAMES + TABLE_MISSING; i++) aNames.push_back(VariableName(i));
        for (int i = 0; i < TABLE_NAMES; i++) {
            AddVariable(cTable, aNames[i], i);
            mapReference.emplace(aNames[i], i);
        }
        WinSrand(5);
        for (int i = 0; i < TABLE_LOOKUPS; i++) {
            int n = RandomBelow(10) == 0 ? TABLE_NAMES + RandomBelow(TABLE_MISSING) : RandomBelow(TABLE_NAMES);
            aQueries.push_back(aNames[n].c_str());
            aStdQueries.push_back(aNames[n]);
            int m = RandomBelow(TABLE_NAMES);
            aSetNames.push_back(aNames[m].c_str());
            aStdSetNames.push_back(aNames[m]);
        }
        // How far each entry sits from the slot its search starts at.
        LONG nSlots = cTable.GetSlotCount();
        std::vector<bool> aStart(static_cast<size_t>(nSlots), false);
        long long nTotal = 0;
        LONG nEntries = 0;
        for (LONG i = 0; i < nSlots; i++) {
            const CVariable& cSlot = cTable.GetSlot(i);
            if (cSlot.IsFree()) continue;
            LONG nStart = cTable.Hash(cSlot.GetName());
            LONG nDistance = (i - nStart + nSlots) % nSlots;
            nTotal += nDistance;
            nLongestProbe = nDistance > nLongestProbe ? nDistance : nLongestProbe;
            if (!aStart[static_cast<size_t>(nStart)]) nStartSlots++;
            aStart[static_cast<size_t>(nStart)] = true;
            nEntries++;
        }
        dMeanProbe = nEntries > 0 ? static_cast<double>(nTotal) / nEntries : 0;
    }
};

STableFixture& TableFixture() {
    static STableFixture* s_pFixture = new STableFixture();
    return *s_pFixture;
}

void InsertAll(benchmark::State& state, LONG nSlots) {
    const std::vector<std::string>& aNames = TableFixture().aNames;
    LONG nFinalSlots = 0;
    for (auto _ : state) {
        CVariableHash cTable(nSlots);
        for (int i = 0; i < TABLE_NAMES; i++) AddVariable(cTable, aNames[i], i);
        nFinalSlots = cTable.GetSlotCount();
        benchmark::DoNotOptimize(cTable.m_pHashTable);
    }
    state.SetItemsProcessed(state.iterations() * TABLE_NAMES);
    state.counters["slots_after"] = nFinalSlots;
    // One more table, untimed: every name inserted is found in it.
    CVariableHash cTable(nSlots);
    for (int i = 0; i < TABLE_NAMES; i++) AddVariable(cTable, aNames[i], i);
    int nFound = 0;
    for (int i = 0; i < TABLE_NAMES; i++) {
        const CVariable* p = cTable.FindKey(CString(aNames[i].c_str()));
        nFound += p != nullptr && p->m_nValue == i;
    }
    if (nFound != TABLE_NAMES) state.SkipWithError("a name inserted was not found with its value");
}

// From a new game's 2048 slots; the table doubles whenever it is full.
void BM_VariableTableInsert(benchmark::State& state) { InsertAll(state, GAME_TABLE_SLOTS); }
BENCHMARK(BM_VariableTableInsert)->Unit(benchmark::kMillisecond);

// Into a table that holds them all without growing: what is left is the
// hashing and the probing.
void BM_VariableTableInsertPresized(benchmark::State& state) { InsertAll(state, PRESIZED_TABLE_SLOTS); }
BENCHMARK(BM_VariableTableInsertPresized)->Unit(benchmark::kMillisecond);

void BM_VariableTableReferenceInsert(benchmark::State& state) {
    const std::vector<std::string>& aNames = TableFixture().aNames;
    for (auto _ : state) {
        std::unordered_map<std::string, int> mapNames;
        for (int i = 0; i < TABLE_NAMES; i++) mapNames.emplace(aNames[i], i);
        benchmark::DoNotOptimize(mapNames.size());
    }
    state.SetItemsProcessed(state.iterations() * TABLE_NAMES);
}
BENCHMARK(BM_VariableTableReferenceInsert)->Unit(benchmark::kMillisecond);

void BM_VariableTableLookup(benchmark::State& state) {
    STableFixture& cFixture = TableFixture();
    LONG nFound = 0;
    for (auto _ : state) {
        nFound = 0;
        for (const CString& sName : cFixture.aQueries) nFound += cFixture.cTable.FindKey(sName) != nullptr;
        benchmark::DoNotOptimize(nFound);
    }
    state.SetItemsProcessed(state.iterations() * TABLE_LOOKUPS);
    state.counters["found"] = nFound;
    // The table finds what the reference map finds: the names inserted.
    LONG nExpected = 0;
    for (const std::string& sName : cFixture.aStdQueries) nExpected += cFixture.mapReference.count(sName) != 0;
    if (nFound != nExpected) state.SkipWithError("the lookups did not find the names inserted");
    state.counters["slots"] = cFixture.cTable.GetSlotCount();
    state.counters["mean_probe"] = cFixture.dMeanProbe;
    state.counters["longest_probe"] = cFixture.nLongestProbe;
    state.counters["start_slots_used"] = cFixture.nStartSlots;
}
BENCHMARK(BM_VariableTableLookup)->Unit(benchmark::kMillisecond);

void BM_VariableTableReferenceLookup(benchmark::State& state) {
    STableFixture& cFixture = TableFixture();
    LONG nFound = 0;
    for (auto _ : state) {
        nFound = 0;
        for (const std::string& sName : cFixture.aStdQueries) {
            nFound += cFixture.mapReference.find(sName) != cFixture.mapReference.end();
        }
        benchmark::DoNotOptimize(nFound);
    }
    state.SetItemsProcessed(state.iterations() * TABLE_LOOKUPS);
    state.counters["found"] = nFound;
}
BENCHMARK(BM_VariableTableReferenceLookup)->Unit(benchmark::kMillisecond);

// Setting a variable that exists, as a script's SetVariable does.
void BM_VariableTableSet(benchmark::State& state) {
    STableFixture& cFixture = TableFixture();
    for (auto _ : state) {
        LONG nValue = 0;
        for (const CString& sName : cFixture.aSetNames) {
            CVariable* pVariable = cFixture.cTable.FindKey(sName);
            if (pVariable != nullptr) pVariable->m_nValue = ++nValue;
        }
    }
    state.SetItemsProcessed(state.iterations() * TABLE_LOOKUPS);
    // The last name set holds the last value of a pass.
    const CVariable* pLast = cFixture.cTable.FindKey(cFixture.aSetNames.back());
    if (pLast == nullptr || pLast->m_nValue != TABLE_LOOKUPS) state.SkipWithError("the variables were not set");
}
BENCHMARK(BM_VariableTableSet)->Unit(benchmark::kMillisecond);

void BM_VariableTableReferenceSet(benchmark::State& state) {
    STableFixture& cFixture = TableFixture();
    for (auto _ : state) {
        int nValue = 0;
        for (const std::string& sName : cFixture.aStdSetNames) {
            auto it = cFixture.mapReference.find(sName);
            if (it != cFixture.mapReference.end()) it->second = ++nValue;
        }
        benchmark::DoNotOptimize(cFixture.mapReference);
    }
    state.SetItemsProcessed(state.iterations() * TABLE_LOOKUPS);
}
BENCHMARK(BM_VariableTableReferenceSet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("script pass over 200 blocks against its status answers alone", "BM_ScriptEvaluate200Blocks",
                   "BM_ScriptReferenceStatusAnswers");
        PrintRatio("variable table insert of 10000 names (from 2048 slots) against unordered_map",
                   "BM_VariableTableInsert", "BM_VariableTableReferenceInsert");
        PrintRatio("variable table insert of 10000 names (presized) against unordered_map",
                   "BM_VariableTableInsertPresized", "BM_VariableTableReferenceInsert");
        PrintRatio("variable table lookup against unordered_map", "BM_VariableTableLookup",
                   "BM_VariableTableReferenceLookup");
        PrintRatio("variable table set against unordered_map", "BM_VariableTableSet", "BM_VariableTableReferenceSet");
    });
}
