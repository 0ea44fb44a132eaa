// The frame a player sees: the world screen of the sample area AR0100 (the
// sample data builder's folder, an 800 x 600 32-bit video mode, software
// drawing on SDL's dummy driver) with a party of six and ten foes fighting
// for 3,000 frames at 60 a second. Four members and the foes each attack
// the nearest of the other side with their fists; the two members at the
// back cast at the nearest foe whenever they are free, through the same
// action a script's CastOn gives: one the sample fireball QFIREBAL (its
// glowing missile, flame puffs and burst), the other the same spell with
// its missile made the travel missile that trails sparkles (type 53), the
// game's point particles, as the area demo's sparkle test makes it.
// Everybody has hit points enough to stand to the end, so the fight and
// its spells go on over the whole run. A frame is the world screen's whole
// frame (panels, area, pointer, flip) plus its share of the game's tick:
// the tick runs once every four frames and its time is spread over those
// four. The 50th, 99th and 99.9th percentiles of the frames are printed,
// and how many fireballs burst and how many particles the frames drew; a
// run in which either is none fails. The goals: the 99th at most half a
// 60 Hz frame, the 99.9th at most one frame, so that a frame is never late
// on a machine twice as slow.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BenchAreaView.h"
#include "BenchFightOrders.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "SpellWriter.h"
#include "animations/GameAnimationType.h"
#include "areas/AreaListSlots.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Particle.h"
#include "projectiles/ProjectileAreaPulse.h"
#include "screens/VntScreenWorld.h"
#include "script/AIAction.h"
#include "ui/UIManager.h"

namespace {

const BYTE COLORS[7] = {30, 84, 12, 10, 114, 47, 66};
const int MEMBERS = 6;
const int FOES = 10;
const int FRAMES = 3000;
const int FRAMES_PER_TICK = 4;
const BYTE EA_PARTY = 2;
const BYTE EA_ENEMY = 255;
const SHORT HIT_POINTS = 30000;
// The action a script's CastOn gives: a spell by name at an object, at a
// caster level.
const SHORT ACTION_CAST_ON = 113;
const LONG CASTER_LEVEL = 7;
// The first members cast these, one each, instead of fighting.
const char* const CASTER_SPELLS[] = {"QFIREBAL", "QSPRKMIS"};
const int CASTERS = 2;
// The travel missile that trails sparkles.
const int PROJECTILE_SPARKLE_MISSILE = 53;

std::vector<double> g_aFrameMs;
bool g_bFailed = false;

// The sample fireball with its missile made the sparkle-trailing one, named
// as the second caster's spell, in the built data's override folder.
void WriteSparkleSpell(const std::filesystem::path& sOverride) {
    nlohmann::json cSpell = BenchSource("spells/QFIREBAL.json");
    for (nlohmann::json& cAbility : cSpell["abilities"]) cAbility["projectile"] = PROJECTILE_SPARKLE_MISSILE;
    std::vector<uint8_t> a;
    std::string sError;
    if (!CSpellWriter::SpellFromJson(cSpell, a, sError)) abort();
    WriteBenchFile(sOverride / (std::string(CASTER_SPELLS[1]) + ".SPL"), a);
}

struct SFightFrameFixture : SBenchAreaView {
    CScreenWorld* pWorld = nullptr;
    // By id: a fighter that falls may be taken out of the game.
    std::vector<LONG> aFighters;
    // The fireballs whose burst was seen, by id, while they are in the area.
    std::set<LONG> aBurst;
    long long nBursts = 0;
    long long nParticlesDrawn = 0;

    SFightFrameFixture() : SBenchAreaView("qvframepercentile", true, WriteSparkleSpell) {
        pGame->m_visibleArea = 0;
        pArea->m_bLoaded = TRUE;
        pArea->m_nActivationCountdown = 0;
        for (int i = 0; i < MEMBERS + FOES; i++) {
            const bool bMember = i < MEMBERS;
            auto* p = new CGameSprite();
            p->m_animation.SetAnimationType(CGameAnimationType::Create(0x7200, COLORS, 4));
            if (p->m_animation.m_animation == nullptr) abort();
            p->m_baseStats[CGAMESPRITE_BASESTATS_ANIMATION - CGAMESPRITE_BASESTATS_FILE_OFFSET] = 0x72;
            if (pGame->m_cObjectArray.Add(&p->m_id, p) != CGameObjectArray::SUCCESS) abort();
            // The side is the creature's own from the start: each pass of its
            // effects (the first blow's among them) puts its type back to it.
            CAIObjectType cType(p->m_typeAI);
            cType.m_nEA = bMember ? EA_PARTY : EA_ENEMY;
            p->SetAITypeAll(cType, TRUE, TRUE);
            p->m_equipment.m_items[CGameSpriteEquipment::SLOT_FIST] =
                new CItem(CResRef("FIST"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
            p->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_FIST;
            p->SetBaseHitPoints(HIT_POINTS);
            // A word in the creature file's order, low byte first.
            p->BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS) = static_cast<BYTE>(HIT_POINTS & 0xFF);
            p->BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS + 1) = static_cast<BYTE>(HIT_POINTS >> 8);
            p->BaseStat(CGAMESPRITE_BASESTATS_ATTACKS) = 1;
            p->BaseStat(CGAMESPRITE_BASESTATS_THAC0) = 5;
            p->m_derivedStats.m_nNumberOfAttacks = 1;
            p->m_derivedStats.m_nTHAC0 = 5;
            p->m_derivedStats.m_nMaxHitPoints = HIT_POINTS;
            const int n = bMember ? i : i - MEMBERS;
            // The casters stand behind the fighting members.
            const POINT pt = !bMember      ? POINT{160 + 36 * n, 360 + 12 * (n % 3)}
                             : n < CASTERS ? POINT{260 + 120 * n, 150}
                                           : POINT{200 + 40 * n, 260 + 10 * (n % 2)};
            p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
            p->m_animation.SetSequence(CGameSprite::SEQ_READY);
            if (bMember && !pGame->AddCharacterToParty(p->m_id, -1)) abort();
            aFighters.push_back(p->m_id);
        }
        pArea->UpdateSortedLists();
        pGame->m_bGameLoaded = TRUE;
        pGame->m_worldTime.m_active = TRUE;
        pWorld = new CScreenWorld();
        pWorld->LoadInterface();
        if (!pWorld->GetManager()->m_bLoaded) abort();
        pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        pGame->StartSearchThread();
    }
    // A caster without an order casts its spell at the nearest living foe;
    // any other fighter without one attacks the nearest living one of the
    // other side.
    void GiveOrders() {
        const std::vector<CGameSprite*> aHeld = BenchHoldFighters(pGame, aFighters);
        for (int i = 0; i < CASTERS && i < static_cast<int>(aHeld.size()); i++) {
            CGameSprite* p = aHeld[static_cast<size_t>(i)];
            CAIObjectType cTarget;
            if (!FreeForOrder(p) || !NearestFoe(aHeld, p, cTarget)) continue;
            CAIAction cCast(ACTION_CAST_ON, cTarget, CASTER_LEVEL, 0, 0);
            cCast.SetString1(CASTER_SPELLS[i]);
            p->AddAction(cCast);
        }
        OrderNearestFoes(aHeld);
        BenchReleaseFighters(pGame, aHeld);
    }
    // Every object of the area, shared for the call.
    template <typename FVisit>
    void VisitObjects(FVisit fVisit) {
        for (CPtrList& lList : pArea->m_lVertSort) {
            for (POSITION pos = lList.GetHeadPosition(); pos != nullptr;) {
                const LONG nId = SlotToId(lList.GetNext(pos));
                CGameObject* pObject = nullptr;
                if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                    CGameObjectArray::SUCCESS) {
                    continue;
                }
                fVisit(pObject);
                pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            }
        }
    }
    // Counts the fireballs that burst since the last call: a burst is a
    // fireball that has arrived and was not seen arrived before.
    void CountBursts() {
        std::set<LONG> aNow;
        VisitObjects([&](CGameObject* pObject) {
            const auto* p = dynamic_cast<const CProjectileAreaWeapon*>(pObject);
            if (p != nullptr && p->m_bArrived) aNow.insert(p->m_id);
        });
        for (LONG nId : aNow) nBursts += aBurst.count(nId) == 0 ? 1 : 0;
        aBurst.swap(aNow);
    }
    // Counts the particles the next frame draws: those of every sparkle
    // that its own drawing does not pass over (where it is seen and its
    // bounds meet the view).
    void CountParticles() {
        const RECT rView = pArea->m_cVantorel.GetViewRect();
        VisitObjects([&](CGameObject* pObject) {
            auto* p = dynamic_cast<CGameSparkle*>(pObject);
            RECT rMeet;
            if (p == nullptr || p->m_particleList.IsEmpty() || !pArea->m_cVisibility.IsSeen(p->m_pos) ||
                !IntersectRect(&rMeet, &p->m_rBounds, &rView)) {
                return;
            }
            nParticlesDrawn += p->m_particleList.GetCount();
        });
    }
    // The game's tick, as the update thread runs it; its time in ms.
    double Tick() {
        const auto tStart = std::chrono::steady_clock::now();
        pApp->m_cMessageHandler.ProcessMessages();
        GiveOrders();
        pApp->m_nUpdateTicks++;
        pWorld->AsynchronousUpdate(TRUE);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
    }
    // One world-screen frame; its time in ms.
    double Frame() {
        const auto tStart = std::chrono::steady_clock::now();
        pWorld->RenderScreen();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
    }
};

void BM_FightFrames(benchmark::State& state) {
    static SFightFrameFixture* s_pFixture = new SFightFrameFixture();
    for (auto _ : state) {
        g_aFrameMs.clear();
        double dTickShare = 0;
        for (int n = 0; n < FRAMES; n++) {
            if (n % FRAMES_PER_TICK == 0) {
                dTickShare = s_pFixture->Tick() / FRAMES_PER_TICK;
                s_pFixture->CountBursts();
            }
            s_pFixture->CountParticles();
            g_aFrameMs.push_back(s_pFixture->Frame() + dTickShare);
        }
    }
    printf("spells of the fight over %d frames: %lld fireballs burst, %lld particles drawn\n", FRAMES,
           s_pFixture->nBursts, s_pFixture->nParticlesDrawn);
    if (s_pFixture->nBursts == 0 || s_pFixture->nParticlesDrawn == 0) {
        g_bFailed = true;
        g_aFrameMs.clear();
        state.SkipWithError(s_pFixture->nBursts == 0 ? "no fireball burst" : "no particle was drawn");
    }
    double fStanding = 0;
    double fStriking = 0;
    for (LONG nId : s_pFixture->aFighters) {
        CGameObject* pObject = nullptr;
        if (s_pFixture->pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        fStanding += static_cast<CGameSprite*>(pObject)->IsAlive() ? 1 : 0;
        fStriking += static_cast<CGameSprite*>(pObject)->m_nLastActionId == 3 ? 1 : 0;
        s_pFixture->pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    state.counters["standing"] = fStanding;
    state.counters["striking_at_end"] = fStriking;
    state.counters["fireballs_burst"] = static_cast<double>(s_pFixture->nBursts);
    state.counters["particles_drawn"] = static_cast<double>(s_pFixture->nParticlesDrawn);
    s_pFixture->pGame->StopSearchThread();
}
BENCHMARK(BM_FightFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The frame time at or below which the given share of the frames lies.
double Percentile(std::vector<double> a, double dShare) {
    if (a.empty()) return 0;
    std::sort(a.begin(), a.end());
    const size_t n = std::min(a.size() - 1, static_cast<size_t>(dShare * static_cast<double>(a.size())));
    return a[n];
}

}  // namespace

// A run whose fight shows no fireball or no particle fails, whatever its
// frames.
int main(int argc, char** argv) {
    const int nStatus = RunBenchmarks(argc, argv, [] {
        if (g_aFrameMs.empty()) return;
        const double d50 = Percentile(g_aFrameMs, 0.50);
        const double d99 = Percentile(g_aFrameMs, 0.99);
        const double d999 = Percentile(g_aFrameMs, 0.999);
        printf("whole frame of the fight over %zu frames: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n", g_aFrameMs.size(),
               d50, d99, d999);
        RecordGoal("fight-frame-p99", d99, BENCH_FRAME_MS / 2, " ms");
        RecordGoal("fight-frame-p99.9", d999, BENCH_FRAME_MS, " ms");
    });
    return g_bFailed ? 1 : nStatus;
}
