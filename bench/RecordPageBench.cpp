// Building the character record page for each member of a six-member party
// of the sample data (fighter, thief, ranger, bard, cleric and fighter/mage),
// as the record screen does when the member shown changes: the labels, the
// portrait and the page's lines of levels, statistics, bonuses, spell slots,
// resistances and proficiencies. The reference, measured in the same run,
// makes the rule-table lookups of the same lines alone, printed as a ratio.
// Goal: the six pages within 5 % of a frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraTalvik.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVideo.h"

namespace {

namespace fs = std::filesystem;

const char* const PARTY[] = {"QRFIGHT", "QRTHIEF", "QRRANGR", "QRBARD", "QRCLERC", "QRFGTMG"};
const int MEMBERS = 6;

// A set-up step that fails ends the program saying which.
void Require(bool bDone, const char* szWhat) {
    if (bDone) return;
    fprintf(stderr, "The benchmark cannot be set up: %s failed\n", szWhat);
    abort();
}

LRESULT WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp = nullptr;
    CVntGame* pGame = nullptr;
    CScreenCharacter* pScreen = nullptr;
    std::vector<CGameSprite*> aMembers;

    SFixture() : sFolder(MakeBenchFolder("qvrecordpagebench")) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The sample data in the base folder, where the game looks for it.
        Require(CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sFolder), "the sample data");
        pApp = new CKestraTalvik();
        pApp->Init(nullptr);
        pGame = pApp->GetObjectGame();
        Require(pGame != nullptr, "the game object");
        StartVideo();
        pScreen = static_cast<CScreenCharacter*>(pApp->GetScreen(KESTRA_SCREEN_CHARACTER));
        Require(pScreen != nullptr, "the record screen");
        pScreen->OnThreadsStarted();
        Require(pScreen->GetManager()->m_bLoaded, "the record screen's layout");
        pGame->InitGame();
        for (const char* szName : PARTY) {
            CGameSprite* p = CGameSprite::CreateFromResource(CResRef(szName), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                             0x7FFFFFFF, -1, -1, 0);
            Require(p != nullptr, szName);
            p->m_bGlobal = TRUE;
            pGame->m_aCharacters[pGame->m_nCharacters] = pGame->m_aCharacterPortraits[pGame->m_nCharacters] = p->m_id;
            pGame->m_nCharacters++;
            aMembers.push_back(p);
        }
        pApp->SelectScreen(pScreen);
    }

    void StartVideo() {
        g_nScreenWidth = 640;
        g_nScreenHeight = 480;
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.lpszClassName = "RecordPageBenchWindow";
        RegisterClassExA(&wc);
        HWND hWnd = CreateWindowExA(0, "RecordPageBenchWindow", "record page", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                    nullptr, nullptr, nullptr, nullptr);
        pApp->m_wnd.Attach(hWnd);
        const PLATFORMDISPLAYMODE mode = {640, 480, 32, 60, FALSE};
        PlatformSetFakeDisplayModes(&mode, 1);
        pApp->m_bFullScreen = pApp->m_bFullScreenRequested = 0;
        Require(pApp->cVideo.Initialize(hWnd, 0), "the video");
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// The record page's name and class labels and its text of lines.
constexpr DWORD LABEL_NAME = 0x1000000E;
constexpr DWORD LABEL_CLASS = 0x10000030;
constexpr DWORD TEXT_RECORD = 45;

void BM_RecordPageSixMembers(benchmark::State& state) {
    SFixture& f = Fixture();
    CUIPanel* pPanel = f.pScreen->GetManager()->GetPanel(CSCREENCHARACTER_PANEL_RECORD);
    auto* pName = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_NAME)) : nullptr;
    auto* pClass = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_CLASS)) : nullptr;
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(TEXT_RECORD)) : nullptr;
    if (pName == nullptr || pClass == nullptr || pText == nullptr) {
        state.SkipWithError("the record page has no name label, class label or text");
        return;
    }
    // The page starts blank: only a page built puts a name, a class and
    // lines on it.
    pName->SetText(CString(""));
    pClass->SetText(CString(""));
    pText->RemoveAll();
    for (auto _ : state) {
        // Choosing a member builds the page; building it again here would
        // time every page twice against one set of lookups.
        for (int i = 0; i < MEMBERS; i++) f.pScreen->SelectCharacter(i);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MEMBERS);
    // The page shown is the last member's: its name, its class and the
    // lines of its levels and statistics. Its class is what the page shows
    // when that member is chosen again, untimed, and not what it shows for
    // the member before (the sample's members share one name).
    const CString sName = pName->m_sText;
    const CString sClass = pClass->m_sText;
    const bool bLines = pText->GetStringCount() > 0;
    f.pScreen->SelectCharacter(MEMBERS - 2);
    const CString sBefore = pClass->m_sText;
    f.pScreen->SelectCharacter(MEMBERS - 1);
    if (sName != f.aMembers[MEMBERS - 1]->GetName() || sClass.IsEmpty() || sClass != pClass->m_sText ||
        sClass == sBefore || !bLines) {
        state.SkipWithError("the record page was not built for the last member chosen");
    }
}
BENCHMARK(BM_RecordPageSixMembers)->Unit(benchmark::kMicrosecond);

// The rule lookups of the page's lines, for the same members.
void BM_ReferenceRuleLookupsSixMembers(benchmark::State& state) {
    SFixture& f = Fixture();
    const CRuleTables& cRules = f.pGame->m_cRuleTables;
    for (auto _ : state) {
        LONG nSum = 0;
        for (CGameSprite* p : f.aMembers) {
            const CAIObjectType& cType = *p->GetAIType();
            const CDerivedStats& cStats = p->m_derivedStats;
            BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
            const int nParts = CRuleTables::GetClassParts(cType.GetClass(), aParts);
            for (int i = 0; i < nParts; i++) {
                CString sClass;
                CRuleTables::GetClassName(aParts[i], p->GetKit(), 0, sClass);
                nSum += sClass.GetLength();
                nSum += cRules.GetXPForLevel(aParts[i], static_cast<BYTE>(cStats.GetClassLevel(cType.GetClass(),
                                                                                             aParts[i]) + 1));
            }
            CString sDescription;
            CRuleTables::GetClassDescription(cType.GetClass(), p->GetKit(), 0, sDescription);
            nSum += sDescription.GetLength();
            const LONG nStr = cStats.GetStat(36);
            const LONG nStrExtra = cStats.GetStat(37);
            for (int c = 0; c < 4; c++) {
                nSum += CRuleTables::GetLongAt(cRules.m_tSTRMOD, c, nStr) +
                        CRuleTables::GetLongAt(cRules.m_tSTRMODEX, c, nStrExtra);
            }
            for (int c = 0; c < 3; c++) nSum += CRuleTables::GetLongAt(cRules.m_tDEXMOD, c, cStats.GetStat(40));
            LONG nBonus = 0, nMinRoll = 0;
            cRules.GetConHPBonus(cType.GetClass(), static_cast<BYTE>(cStats.GetStat(41)), nBonus, nMinRoll);
            nSum += nBonus + CRuleTables::GetLongAt(cRules.m_tINTMOD, 0, cStats.GetStat(38)) +
                    CRuleTables::GetLongAt(cRules.m_tRModCHR, cStats.GetStat(42) - 1, 0);
            LONG nWisdom = 0;
            for (LONG nLevel = 1; nLevel <= 7; nLevel++) {
                const LONG n = cRules.GetMaxMemorizedPriestSpells(cType, cStats, nLevel, nWisdom);
                if (n <= 0) break;
                nSum += n;
            }
        }
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * MEMBERS);
}
BENCHMARK(BM_ReferenceRuleLookupsSixMembers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        PrintRatio("record page against its rule lookups", "BM_RecordPageSixMembers",
                   "BM_ReferenceRuleLookupsSixMembers");
        RecordShareGoal("record-pages-of-six-members-per-frame", "BM_RecordPageSixMembers", BENCH_FRAME_MS);
    });
}
