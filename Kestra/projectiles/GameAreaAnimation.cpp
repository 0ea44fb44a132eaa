/*
 * Shows area effects as short-lived objects in two layers. A spreading emitter steps a fan of rays
 * outwards and creates drifting puffs along it, flames when a ray makes a claim and smoke by
 * chance; it draws nothing itself. A puff then moves, animates and now and then sounds on its own
 * until its life is over. Both place themselves in the area from their constructors and take
 * themselves out from AIUpdate, so the emitter keeps no pointer to the puffs it makes.
 */
#include "projectiles/GameAreaAnimation.h"

#include <cstdlib>
#include <cstring>

#include "WinRandom.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "projectiles/AreaObjectAnimation.h"
#include "res/TkResRef.h"

namespace {

void BindSound(CSound& cSound, const CString& sName, CGameArea* pArea, int nChannel) {
    if (!sName.IsEmpty()) cSound.m_resWave.SetResRef(CResRef(sName), TRUE, FALSE);
    cSound.SetChannel(nChannel, pArea);
}

struct SSpreadKind {
    const char* szSound;
    const char* szPuffSound;
    WORD nFlameId;
    WORD nSmokeId;
    const char* szTimer;
    BOOL bTimerAtEnd;
};

// Entries marked TRUE start their timer cell on its last frame, so the steps of the rays alone
// decide when the spread ends; the others also wait for the cell to play out. A flame id of 0
// turns the smoke off.
constexpr SSpreadKind SPREAD_KINDS[6] = {
    {"EFF_M21", "", 0x000, 0x000, "SPFIREPI", FALSE},        {"EFF_M18a", "EFF_M18c", 0x500, 0x510, "SPBOOM", FALSE},
    {"EFF_M18a", "EFF_M18c", 0x500, 0x510, "SPBOOM", FALSE}, {"EFF_M34", "", 0x600, 0x610, "SPBOOM", FALSE},
    {"EFF_M31b", "", 0x700, 0x710, "SPBOOM", TRUE},          {"EFF_M19", "", 0x800, 0x810, "SPBOOM", TRUE},
};

}  // namespace

// ---- The drifting puff ----

CGameDriftingAnimation::CGameDriftingAnimation(WORD nAnimationId, const BYTE* pColors, const CString& sSound,
                                               CGameArea* pArea, const POINT& ptExact, LONG nHeight,
                                               const POINT& ptVelocity, LONG nLifetime, BYTE nFadeThreshold, BYTE nMode)
    : m_bVisible(TRUE),
      m_ptExact(ptExact),
      m_ptVelocity(ptVelocity),
      m_nLifetime(nLifetime),
      m_nFadeThreshold(nFadeThreshold),
      m_nMode(nMode) {
    const SHORT nFacing = GetDirectionBetweenPoints(POINT{0, 0}, ptVelocity);
    m_animation.SetAnimationType(AnimationOf(nAnimationId, pColors, static_cast<WORD>(nFacing & 0xF)));
    BindSound(m_sound, sSound, pArea, SOUND_CHANNEL);
    // Exact positions are in 1024ths of a pixel: 5120 is pixel 5.
    Place(pArea, POINT{ptExact.x >> 10, ptExact.y >> 10}, nHeight);
}

void CGameDriftingAnimation::AIUpdate() {
    if (IsFrozen()) return;
    if (LifeOver(m_nLifetime, m_animation)) {
        RemoveFromArea();
        return;
    }
    if (!DriftStep(m_animation, m_ptExact, m_ptVelocity, m_bVisible, m_nMode)) return;
    m_animation.IncrementFrame();
    if (WinRand() % 200 == 0 && !m_sound.IsPlaying()) m_sound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
}

void CGameDriftingAnimation::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    if (!m_bVisible) return;
    RenderAnimation(m_animation, pArea, pVidMode, nSurface, m_nLifetime < m_nFadeThreshold, 0);
}

// ---- The spreading emitter ----

CGameSpreadingAnimation::CGameSpreadingAnimation(BYTE nKind, const BYTE* pColors, CGameArea* pArea, const POINT& pt,
                                                 SHORT nRadius, BYTE nSpeed, BYTE nMode, SHORT nDurationBase)
    : m_nFlameId(0), m_nSmokeId(0), m_nDurationBase(nDurationBase), m_nMode(nMode), m_cFan(nRadius, nSpeed) {
    TK_ASSERT(nKind <= KIND_LAST);
    // A kind out of range falls back to entry 0 even where the assertion lets it pass.
    const SSpreadKind& c = SPREAD_KINDS[nKind <= KIND_LAST ? nKind : 0];
    memcpy(m_aColors, pColors, sizeof(m_aColors));
    m_nFlameId = c.nFlameId;
    m_nSmokeId = c.nSmokeId;
    m_sPuffSound = c.szPuffSound;
    m_nStepsLeft = m_cFan.GetSteps();
    BindSound(m_sound, CString(c.szSound), pArea, SOUND_CHANNEL);
    m_sound.PlayAtPosition(pt.x, pt.y, 0, FALSE);
    m_timerCell.SetResRef(CResRef(c.szTimer), FALSE, TRUE);
    m_timerCell.SetSequence(0);
    const SHORT nFrames = static_cast<SHORT>(m_timerCell.GetFrameCount(0, FALSE));
    m_timerCell.SetFrame(c.bTimerAtEnd && nFrames > 0 ? static_cast<SHORT>(nFrames - 1) : 0);
    Place(pArea, pt, 0);
}

void CGameSpreadingAnimation::AIUpdate() {
    if (IsFrozen()) return;
    if (--m_nStepsLeft == 0) {
        if (m_timerCell.IsLastFrame()) {
            RemoveFromArea();
            return;
        }
        // Back to 1 so that the next update counts down to 0 and comes here again, until the timer
        // cell is on its last frame; otherwise the count would go below 0 and the rays would be
        // stepped again.
        m_nStepsLeft = 1;
        AdvanceTimer();
        return;
    }
    const POINT ptCentre = m_pos;
    auto fnCost = [this](const POINT& ptPixel) { return CostAt(ptPixel); };
    auto fnRoll = [&](CRayFan::SRay& r) {
        if (m_nFlameId == 0) return;
        const LONG s = m_nStepsLeft;
        // Smoke grows likelier as the steps run out: with 20 left it is one chance in (8 + 10) * 3
        // / 2 = 27, with 10 left one in 16.
        const LONG n = (s * s * s / 1000 + 10) * 3 / 2;
        if (WinRand() % n != 0) return;
        new CGameDriftingAnimation(m_nSmokeId, m_aColors, m_sPuffSound, m_pArea, m_cFan.MapPoint(ptCentre, r), 0,
                                   POINT{0, 0}, m_nDurationBase + 2 * s, 0, m_nMode);
    };
    auto fnClaim = [&](CRayFan::SRay& r) {
        // A flame gets the steps still left as its lifetime, so those made late are given shorter
        // lives. Its y speed is cut to three quarters, 40 becoming 30.
        new CGameDriftingAnimation(m_nFlameId, m_aColors, m_sPuffSound, m_pArea, m_cFan.MapPoint(ptCentre, r), 0,
                                   POINT{r.nVelocityX, (3 * r.nVelocityY) / 4}, m_nStepsLeft, 0, m_nMode);
    };
    const BOOL bDone = m_cFan.Step(ptCentre, m_nMode, fnCost, fnRoll, fnClaim);
    if (bDone && m_timerCell.IsLastFrame()) {
        RemoveFromArea();
        return;
    }
    AdvanceTimer();
}

// The timer holds on its last frame: a cell carried past it would never be
// on its last frame again, and the spread would stay in the area for good.
void CGameSpreadingAnimation::AdvanceTimer() {
    if (!m_timerCell.IsLastFrame()) m_timerCell.NextFrame();
}

void CGameSpreadingAnimation::Render(CGameArea* /*pArea*/, CVidMode* pVidMode, INT /*nSurface*/) {
    TK_ASSERT(pVidMode != nullptr);
}
