/*
 * Moves three projectiles that affect their surroundings over time, each through a collector that
 * it updates as it goes. The wave flies a fixed distance and ends at a wall, the whirlwind wanders
 * and rebounds, and the moon stands on its point. Each launch first looks up its source and gives
 * up without it. In AIUpdate the test for a finished collector comes before further work, and any
 * path that may delete the object returns at once.
 */
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileLingering.h"
#include "res/TkResRef.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr int SOUND_CHANNEL = 15;

// Also TRUE when there is no game, so callers that return on it can rely on a game being there
// afterwards.
BOOL IsFrozenFor(LONG nId) {
    const CVntGame* pGame = Game();
    return pGame == nullptr || (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != nId);
}

// Where the object stands; FALSE when it cannot be had.
BOOL PositionOf(LONG nId, POINT& pt) {
    CVntGame* pGame = Game();
    CGameObject* p = nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.GetShareWaiting(nId, T, &p) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    // The point is copied while the share is held; on failure pt is left as it was, so callers
    // must test the result before they read it.
    pt = *p->GetPos();
    pGame->m_cObjectArray.ReleaseShare(nId, T);
    return TRUE;
}

// A box with strict limits, wider than it is high: offsets of 31 and 23 are near, while 32 across
// or 24 down is not.
BOOL IsNear(const POINT& a, const POINT& b) { return std::labs(a.x - b.x) < 32 && std::labs(a.y - b.y) < 24; }

// A sound that plays on at the point after its owner is gone.
void PlayLasting(CSound& cSound, const char* szName, CGameArea* pArea, const POINT& pt) {
    cSound.m_resWave.SetResRef(CResRef(szName), TRUE, FALSE);
    cSound.SetKeepPlayingOnDestroy(TRUE);
    cSound.SetChannel(SOUND_CHANNEL, pArea);
    cSound.PlayAtPosition(pt.x, pt.y, 0, FALSE);
}

// Shared by all moons. It goes up in Fire and comes down in the destructor, and only for moons
// that have set m_bCounted.
LONG s_nLiveMoons = 0;

}  // namespace

// ---- The wave ----

CProjectileWave::CProjectileWave(const CResRef& cAnimation)
    : CExpansionProjectileBAM(cAnimation), m_nTravelDistance(400) {
    m_collector.m_pProjectile = this;
    m_collector.m_nPeriod = 2;
    m_collector.m_nHitInterval = 33;
}

void CProjectileWave::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                           BYTE nVariant) {
    POINT ptSource;
    if (!PositionOf(sourceId, ptSource)) {
        delete this;
        return;
    }
    // The given point supplies only the direction; the distance comes from m_nTravelDistance, so
    // aiming close by does not shorten the wave.
    const POINT ptAim = GetPointAlongVector(ptSource, x - ptSource.x, y - ptSource.y, m_nTravelDistance);
    CExpansionProjectileBAM::Fire(pArea, sourceId, targetId, ptAim.x, ptAim.y, nHeight, nVariant);
}

void CProjectileWave::End() {
    RemoveFromArea();
    UnregisterAndDelete();
}

void CProjectileWave::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    if (m_collector.m_bDone) {
        End();
        return;
    }
    BOOL bIntoWall = FALSE;
    // Unlike the whirlwind, a wave does not rebound: a wall ends it just as a failed step does.
    if (!StepInArea(FALSE, bIntoWall) || bIntoWall) {
        End();
        return;
    }
    m_collector.Update();
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
    if (IsNear(m_ptTarget, m_pos)) {
        // The return matters, because the object may be gone after OnArrival.
        OnArrival();
        return;
    }
    CExpansionProjectileBAM::AIUpdate();
}

// ---- The whirlwind ----

CProjectileWhirlwind::CProjectileWhirlwind()
    : CExpansionProjectileBAM(CResRef("WhirlwX")),
      m_nTicksRemaining(LIFETIME),
      m_nWanderCountdown(LIFETIME),
      m_bFading(0),
      m_nWanderSeed(static_cast<DWORD>(WinRand())) {
    m_nSequenceMode = 1;
    m_nSpeed = 5;
    m_drawOptions.SetFlagBit9(1);
    m_bUseHeight = 0;
    m_bFollowGround = FALSE;
    m_fireSound = CResRef("EFF_P105");
    m_bFireSoundLoop = TRUE;
    m_collector.m_pProjectile = this;
    m_collector.m_nPeriod = 3;
    m_collector.m_nHitInterval = 33;
    m_collector.m_nMaxHits = 8;
    m_collector.m_nRadius = 70;
    m_collector.m_bExcludeSource = 1;
}

POINT CProjectileWhirlwind::PickWanderPoint() {
    static constexpr POINT DIRECTIONS[16] = {{0, 27},    {-10, 18},  {-19, 14}, {-25, 8},  {-20, 0},  {-25, -8},
                                             {-19, -14}, {-10, -18}, {0, -27},  {10, -18}, {19, -14}, {25, -8},
                                             {20, 0},    {25, 8},    {19, 14},  {10, 18}};
    // The game generator's formula, on a seed of its own.
    const DWORD nNext = m_nWanderSeed * 214013u + 2531011u;
    // Keeps 15 bits, which become both the choice and the next seed. A seed of 1 gives 2745024,
    // then 41; 41 % 16 is 9, the direction {10, -18}. The table entry sets only the heading, since
    // the length is WANDER_DISTANCE.
    const DWORD nValue = (nNext >> 16) & 0x7FFF;
    m_nWanderSeed = nValue;
    const POINT& v = DIRECTIONS[nValue % 16];
    return GetPointAlongVector(m_pos, v.x, v.y, WANDER_DISTANCE);
}

void CProjectileWhirlwind::NewWanderPoint() {
    m_ptTarget = PickWanderPoint();
    // Gives 50 to 99 updates before the next change of course.
    m_nWanderCountdown = 50 + WinRand() % 50;
}

// A whirlwind whose source cannot be had goes with the launch.
void CProjectileWhirlwind::Fire(CGameArea* pArea, LONG sourceId, LONG /*targetId*/, LONG x, LONG y, SHORT nHeight,
                                BYTE nVariant) {
    POINT ptSource;
    if (!PositionOf(sourceId, ptSource)) {
        delete this;
        return;
    }
    PlayLasting(m_fadeSound, "ARE_P23", pArea, ptSource);
    CExpansionProjectileBAM::Fire(pArea, sourceId, CGameObjectArray::INVALID_INDEX, x, y, nHeight, nVariant);
}

// Reaching the point does not end a whirlwind; it only picks the next one.
void CProjectileWhirlwind::OnArrival() { NewWanderPoint(); }

void CProjectileWhirlwind::End() {
    RemoveFromArea();
    UnregisterAndDelete();
}

void CProjectileWhirlwind::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    if (m_bFading) {
        // The faded whirlwind stays registered, unseen, until its closing sound has finished.
        if (!m_fadeSound.IsPlaying()) End();
        return;
    }
    // The countdown starts equal to the lifetime, so a timed turn comes during flight only after
    // an arrival or a wall has set a shorter one.
    if (m_nWanderCountdown-- == 0) NewWanderPoint();
    if (m_nTicksRemaining > 0 && !m_collector.m_bDone) {
        m_nTicksRemaining--;
        BOOL bIntoWall = FALSE;
        if (!StepInArea(TRUE, bIntoWall)) {
            End();
            return;
        }
        if (bIntoWall) {
            BounceOffWall();
            // The old target may lie beyond the wall, so the course is reset to a point ahead on
            // the rebound, and the countdown starts afresh.
            m_ptTarget = PointAhead(3);
            m_nDirection = GetDirection(m_ptTarget.x, m_ptTarget.y);
            m_nWanderCountdown = 50 + WinRand() % 50;
        }
        m_collector.Update();
        m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
        if (IsNear(m_ptTarget, m_pos)) NewWanderPoint();
        CExpansionProjectileBAM::AIUpdate();
        return;
    }
    // Reached when the lifetime is spent or the collector is done. The same sound object that
    // played at launch now plays the ending, and the next updates wait for it.
    PlayLasting(m_fadeSound, "AFT_P23", m_pFireArea, m_pos);
    m_bFading = 1;
    m_bVisible = FALSE;
}

// ---- The moon ----

CProjectileMoon::CProjectileMoon()
    : CExpansionProjectileBAM(CResRef("WoMoonX")), m_nTicksRemaining(LIFETIME), m_bStarted(0), m_bCounted(FALSE) {
    m_nSequenceMode = 16;
    m_drawOptions.SetFlagBit9(1);
    m_bVisible = FALSE;
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 3);
    m_bUseHeight = 0;
    m_bFollowGround = FALSE;
    m_bMirrorVertical = 0;
    m_fireSound = CResRef("AFT_P21");
    m_bFireSoundLoop = TRUE;
    m_collector.m_pProjectile = this;
    m_collector.m_nPeriod = 5;
    m_collector.m_nMaxHitsPerTarget = 1;
    m_collector.m_nHalfWidth = 70;
    m_collector.m_nHalfLength = 20;
}

CProjectileMoon::~CProjectileMoon() {
    // A moon turned away in Fire was never counted, so deleting it leaves the live moon's count
    // alone.
    if (m_bCounted) s_nLiveMoons--;
}

LONG CProjectileMoon::GetLiveCount() { return s_nLiveMoons; }

// A second moon, or one whose source cannot be had, is held by nobody and
// goes at once.
void CProjectileMoon::Fire(CGameArea* pArea, LONG sourceId, LONG /*targetId*/, LONG x, LONG y, SHORT nHeight,
                           BYTE nVariant) {
    if (s_nLiveMoons > 0) {
        delete this;
        return;
    }
    // Counted before the source is looked up; if that fails, the delete below lowers the count
    // again through the destructor.
    s_nLiveMoons++;
    m_bCounted = TRUE;
    POINT ptSource;
    if (!PositionOf(sourceId, ptSource)) {
        delete this;
        return;
    }
    m_collector.SetGeometry(ptSource, POINT{x, y});
    CExpansionProjectileBAM::Fire(pArea, sourceId, CGameObjectArray::INVALID_INDEX, x, y, nHeight, nVariant);
}

void CProjectileMoon::OnArrival() {
    // The flag is tested before it is set, so the sound starts once even if OnArrival is called
    // again.
    if (!m_bStarted) PlayLasting(m_moonSound, "ARE_P22", m_pFireArea, m_pos);
    m_bStarted = 1;
    m_bVisible = TRUE;
}

void CProjectileMoon::AIUpdate() {
    if (IsFrozenFor(m_id)) return;
    // The moon stands on its point.
    m_pos = m_ptTarget;
    // Keeps the exact position in step with the pinned one, with y stretched by 4/3: a y of 300 is
    // stored as 409600.
    m_ptExact = POINT{m_pos.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(m_pos.y) * 4096 / 3)};
    if (m_nTicksRemaining < 1 || m_collector.m_bDone) {
        RemoveFromArea();
        UnregisterAndDelete();
        return;
    }
    if (m_bStarted) {
        // The lifetime and the collector run only once the moon has started; before that, updates
        // do not use up any of its time.
        m_nTicksRemaining--;
        m_collector.Update();
    }
    CExpansionProjectileBAM::AIUpdate();
}
