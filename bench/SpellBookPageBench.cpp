// One refresh of the wizard book's page for a mage with 24 known and 6
// memorised spells at the level shown: the lists read from the creature, the
// buttons given their spells (icons only looked up when a name changes) and
// frames, the labels and the page's state. The reference, measured in the
// same run, reads the same lists from the creature alone. Goal: the refresh
// within 3 times its reference; it is also reported against one frame at 60
// frames a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "KestraTalvik.h"
#include "LayoutWriter.h"
#include "SpellWriter.h"
#include "creatures/CreatureSpells.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "screens/VntScreenWizSpell.h"
#include "screens/controls/SpellBookControls.h"

namespace {

namespace fs = std::filesystem;

// A set-up step that fails ends the program saying which.
void Require(bool bDone, const char* szWhat) {
    if (bDone) return;
    fprintf(stderr, "The benchmark cannot be set up: %s failed\n", szWhat);
    abort();
}

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameSprite* pMember = nullptr;
    CScreenWizSpell* pBook = nullptr;

    SFixture() : sFolder(MakeBenchFolder("qvspellbookbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<SLayoutPanel> aPanels;
        Require(CLayoutWriter::FromJson(BenchSource("ui/GUIMG.json"), aPanels, sError), "the layout GUIMG");
        WriteBenchFile(sFolder / "GUIMG.CHU", CLayoutWriter::Write(aPanels));
        for (int i = 0; i < 24; i++) {
            const std::string sName = "QSW" + std::to_string(100 + i);
            const nlohmann::json j = {{"name", 60}, {"type", CSpell::TYPE_WIZARD}, {"level", 1}, {"icon", sName + "B"},
                                      {"abilities", {{{"type", 1}, {"location", 2}, {"target", 1}}}}};
            std::vector<uint8_t> a;
            Require(CSpellWriter::SpellFromJson(j, a, sError), "a spell");
            WriteBenchFile(sFolder / (sName + ".SPL"), a);
        }
        UseBenchFolder(*pApp, sFolder);
        pMember = new CGameSprite();
        pMember->m_typeAI.m_nClass = 1;
        pMember->m_liveType.m_nClass = 1;
        pMember->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) = 10;
        Require(pGame->m_cObjectArray.Add(&pMember->m_id, pMember) == CGameObjectArray::SUCCESS, "the member's id");
        Require(pGame->AddCharacterToParty(pMember->m_id, -1), "the member in the party");
        pMember->SetMemorizationLevelMage(0, 6);
        pMember->m_derivedStats.m_aWizardLevels[0].m_nMaxMemorizable = 6;
        for (int i = 0; i < 24; i++) {
            pMember->AddKnownSpellMage(CResRef(("QSW" + std::to_string(100 + i)).c_str()), 0);
        }
        for (SHORT i = 0; i < 6; i++) {
            SHORT n = -1;
            pMember->MemorizeSpellMage(0, i, n);
        }
        pBook = new CScreenWizSpell();
        pBook->OnGameStarted();
        Require(pBook->GetManager()->m_bLoaded, "the book's layout loaded");
        pBook->SelectCharacter(0);
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// The page's spell buttons, by the screen's own ids.
constexpr DWORD FIRST_KNOWN = CScreenSpellBook::FIRST_KNOWN;
constexpr DWORD FIRST_MEMORIZED = CScreenSpellBook::FIRST_MEMORIZED;
constexpr int KNOWN = 24;
constexpr int MEMORIZED = 6;
constexpr int MEMORIZED_BUTTONS = static_cast<int>(CScreenSpellBook::LAST_MEMORIZED - FIRST_MEMORIZED) + 1;

// What the page's buttons show that the refresh did not: "" when they show
// the member's 24 known spells, each once, and the 6 copies in their slots,
// enabled, with the rest of the slots empty and shut.
std::string PageFault(CScreenSpellBook& cBook) {
    std::vector<int> aSeen(KNOWN, 0);
    for (int i = 0; i < KNOWN; i++) {
        CUIControlButtonSpellBookSlot* p = cBook.GetSlotButton(FIRST_KNOWN + static_cast<DWORD>(i));
        if (p == nullptr) return "a known spell's button is missing";
        for (int k = 0; k < KNOWN; k++) {
            aSeen[static_cast<size_t>(k)] += p->m_cSpell.IsEqualText(("QSW" + std::to_string(100 + k)).c_str());
        }
    }
    for (int k = 0; k < KNOWN; k++) {
        if (aSeen[static_cast<size_t>(k)] != 1) return "a known spell is not on exactly one button";
    }
    for (int i = 0; i < MEMORIZED_BUTTONS; i++) {
        CUIControlButtonSpellBookSlot* p = cBook.GetSlotButton(FIRST_MEMORIZED + static_cast<DWORD>(i));
        if (p == nullptr) return "a memorisation slot's button is missing";
        const bool bCopy = i < MEMORIZED;
        if (p->m_cSpell.IsEmpty() == bCopy || (p->m_bSlotEnabled != FALSE) != bCopy) {
            return "a memorisation slot does not show the member's copies";
        }
    }
    return "";
}

void BM_WizardPageRefresh(benchmark::State& state) {
    SFixture& f = Fixture();
    // The buttons start empty: only a refresh puts the spells on them.
    for (int i = 0; i < KNOWN; i++) {
        if (auto* p = f.pBook->GetSlotButton(FIRST_KNOWN + static_cast<DWORD>(i))) p->SetSpell(CResRef());
    }
    for (int i = 0; i < MEMORIZED_BUTTONS; i++) {
        if (auto* p = f.pBook->GetSlotButton(FIRST_MEMORIZED + static_cast<DWORD>(i))) p->SetSpell(CResRef());
    }
    for (auto _ : state) {
        f.pBook->UpdateMainPanel();
        benchmark::ClobberMemory();
    }
    const std::string sFault = PageFault(*f.pBook);
    if (!sFault.empty()) state.SkipWithError(("the page was not refreshed: " + sFault).c_str());
}
BENCHMARK(BM_WizardPageRefresh)->Unit(benchmark::kMicrosecond);

void BM_ReferenceListsAlone(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        CGameObject* pObject = nullptr;
        const LONG nId = f.pGame->GetPortraitCharacterId(0);
        f.pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        auto* pSprite = static_cast<CGameSprite*>(pObject);
        DWORD nSum = 0;
        for (SHORT i = 0; i < 24; i++) {
            if (const CKnownSpell* p = pSprite->GetKnownSpellMage(0, i)) nSum += p->m_resRef.GetData()[5];
        }
        for (SHORT i = 0; i < 12; i++) {
            if (const CMemorizedSpell* p = pSprite->GetMemorizedSpellMage(0, i)) nSum += p->m_flags;
        }
        f.pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        benchmark::DoNotOptimize(nSum);
    }
}
BENCHMARK(BM_ReferenceListsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("wizard-page-refresh", "BM_WizardPageRefresh", "BM_ReferenceListsAlone", 3.0);
        auto it = BenchTimes().find("BM_WizardPageRefresh");
        if (it != BenchTimes().end()) {
            printf("wizard page refresh: %.1f us, %.3f %% of a frame at 60 frames a second\n", it->second,
                   it->second / (BENCH_FRAME_MS * 1000.0) * 100.0);
        }
    });
}
