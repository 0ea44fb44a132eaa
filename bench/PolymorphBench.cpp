// A party's effect pass with six polymorphed members against the same pass
// without the polymorphs. A polymorph reads its shape from the shape's
// creature file; were that done on every pass it would build and register a
// temporary creature and a new animation for each member each time. Goal:
// the polymorphed pass within 2 times the plain one.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <cstring>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "CreatureWriter.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"

namespace {

namespace fs = std::filesystem;

constexpr int MEMBERS = 6;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp;
    CVntGame* pGame;
    std::vector<CGameSprite*> aPlain;
    std::vector<CGameSprite*> aShaped;

    SFixture() : sFolder(MakeBenchFolder("qvpolymorphbench")), pApp(new CKestraTalvik()), pGame(new CVntGame()) {
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        for (const char* szCreature : {"QRANGER", "QGOBLIN"}) {
            if (!CCreatureWriter::CreatureFromJson(BenchSource(std::string("creatures/") + szCreature + ".json"), a,
                                                   sError)) {
                abort();
            }
            WriteBenchFile(sFolder / (std::string(szCreature) + ".CRE"), a);
        }
        UseBenchFolder(*pApp, sFolder);
        for (int i = 0; i < 2 * MEMBERS; i++) {
            CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QRANGER"), 0, CGameSprite::NO_REMOVAL, 0, 0,
                                                             0x7FFFFFFF, 0, 0, 0);
            if (p == nullptr) abort();
            (i < MEMBERS ? aPlain : aShaped).push_back(p);
        }
        for (CGameSprite* p : aShaped) {
            ITEM_EFFECT e;
            memset(static_cast<void*>(&e), 0, sizeof(e));
            CGameEffect::ClearItemEffect(&e, 135);
            memcpy(e.res, "QGOBLIN", 7);
            e.durationType = 1;
            p->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, 0);
        }
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void Pass(const std::vector<CGameSprite*>& a) {
    for (CGameSprite* p : a) {
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
    }
}

void BM_PartyPassPolymorphed(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) Pass(f.aShaped);
    // Every shaped member wears the shape's body, not its own.
    auto Body = [](const CGameSprite* p) {
        return p->m_animation.m_animation != nullptr ? static_cast<int>(p->m_animation.m_animation->m_animationID) : -1;
    };
    int nShaped = 0;
    for (const CGameSprite* p : f.aShaped) nShaped += Body(p) != Body(f.aPlain.front());
    printf("polymorph: %d of %zu members in the shape's body\n", nShaped, f.aShaped.size());
    if (nShaped != static_cast<int>(f.aShaped.size())) state.SkipWithError("a member kept its own body");
}
BENCHMARK(BM_PartyPassPolymorphed)->Unit(benchmark::kMicrosecond);

void BM_ReferencePartyPass(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) Pass(f.aPlain);
}
BENCHMARK(BM_ReferencePartyPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("polymorphed-party-pass-against-plain-party-pass", "BM_PartyPassPolymorphed",
                        "BM_ReferencePartyPass", 2);
    });
}
