/*
 * Drives the short-lived animated objects of an explosion: flames that move outwards and lingering
 * ones that may jump between recorded points. Both constructors share Init, but only the lingering
 * kind takes a hold on the hit list and the point it occupies. AIUpdate checks the lifetime,
 * drifts, then handles the cloud change and the jump before it advances the frame. The exact
 * position is kept in 1/1024 of a map unit, and m_pos is that value shifted right by 10.
 */
#include "WinRandom.h"
#include "animations/GameAnimationTypeEffect.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "projectiles/GameTemporal.h"
#include "res/TkResRef.h"

namespace {

constexpr LONG MAX_X = 5120;
constexpr LONG MAX_Y = 3840;
const char CLOUD_A[] = "ICloudA";
const char CLOUD_B[] = "ICloudB";

}  // namespace

CGameTemporal::CGameTemporal(const CExplosionSpread& cBlock, CGameArea* pArea, const POINT& ptExact, LONG nHeight,
                             const POINT& ptVelocity, SHORT nDuration, BYTE nFadeThreshold, BYTE nMode)
    : m_pHitList(nullptr), m_nHeldPoint(0), m_bWander(0), m_bCloud(0), m_nUpdates(0) {
    Init(cBlock, cBlock.m_bRandomSequence, 0, pArea, ptExact, ptVelocity, nDuration, nFadeThreshold, nMode);
    // The shift turns exact units into map units: 204800 becomes 200.
    Place(pArea, POINT{ptExact.x >> 10, ptExact.y >> 10}, nHeight);
}

CGameTemporal::CGameTemporal(const CExplosionLinger& cBlock, CGameArea* pArea, const POINT& ptExact, LONG nHeight,
                             const POINT& ptVelocity, SHORT nDuration, BYTE nFadeThreshold, BYTE nMode)
    : m_pHitList(nullptr), m_nHeldPoint(0), m_bWander(0), m_bCloud(0), m_nUpdates(0) {
    Init(cBlock, cBlock.m_bRandomSequence, cBlock.m_bPlayOnce, pArea, ptExact, ptVelocity, nDuration, nFadeThreshold,
         nMode);
    // The hold is taken only after the object was placed. Otherwise m_pHitList stays null, and the
    // destructor does not give back a hold that was not taken.
    if (!Place(pArea, POINT{ptExact.x >> 10, ptExact.y >> 10}, nHeight)) return;
    m_pHitList = cBlock.m_pHitList;
    CExplosionHitList::Hold(m_pHitList);
    // The index of the point just added for this object; its flag is already 1, so others pass it
    // over until Wander frees it.
    m_nHeldPoint = cBlock.m_nLastPoint;
    m_bWander = cBlock.m_bWander;
    m_bCloud = cBlock.m_bCloud;
}

void CGameTemporal::Init(const CExplosionBlock& cBlock, BYTE bRandomSequence, BYTE bPlayOnce, CGameArea* pArea,
                         const POINT& ptExact, const POINT& ptVelocity, SHORT nDuration, BYTE nFadeThreshold,
                         BYTE nMode) {
    // Facing follows the direction of travel, kept within 0 to 15.
    const SHORT nFacing = static_cast<SHORT>(GetDirectionBetweenPoints(POINT{0, 0}, ptVelocity) % 16);
    CGameAnimationEffectSettings cSettings;
    cSettings.m_sAnimation = cBlock.m_sAnimation;
    cSettings.m_sSound = cBlock.m_sSound;
    cSettings.m_drawOptions = cBlock.m_drawOptions;
    cSettings.m_bRandomSequence = bRandomSequence;
    cSettings.m_bPlayOnce = bPlayOnce;
    m_animation.SetAnimationType(new CGameAnimationTypeEffect(cSettings, nFacing));
    if (!cBlock.m_sSound.IsEmpty()) m_sound.m_resWave.SetResRef(CResRef(cBlock.m_sSound), TRUE, FALSE);
    m_sound.SetChannel(SOUND_CHANNEL, pArea);
    m_bVisible = TRUE;
    m_ptExact = ptExact;
    m_ptVelocity = ptVelocity;
    m_nDuration = nDuration;
    m_nFadeThreshold = nFadeThreshold;
    m_nMode = nMode;
}

CGameTemporal::~CGameTemporal() { CExplosionHitList::Release(m_pHitList); }

CGameAnimationTypeEffect* CGameTemporal::GetEffectAnimation() {
    // The cast is unchecked. It relies on Init having installed a CGameAnimationTypeEffect.
    return static_cast<CGameAnimationTypeEffect*>(m_animation.m_animation);
}

void CGameTemporal::AIUpdate() {
    if (IsFrozen()) return;
    m_nUpdates++;
    if (LifeOver(m_nDuration, m_animation)) {
        RemoveFromArea();
        return;
    }
    if (!DriftStep(m_animation, m_ptExact, m_ptVelocity, m_bVisible, m_nMode)) return;
    CGameAnimationTypeEffect* pEffect = GetEffectAnimation();
    if (m_bCloud == 1) {
        // Comes before the switch to CLOUD_B below, so an update that starts CLOUD_B cannot end it
        // at once. CLOUD_B runs one sequence and gives way to CLOUD_A.
        if (m_animation.IsEndOfSequence() && pEffect->m_resourceName == CLOUD_B) pEffect->SetResource(CLOUD_A);
        if (m_nUpdates == 200 || m_nUpdates == 300 || m_nUpdates == 400) pEffect->SetResource(CLOUD_B);
    }
    // The jump waits for the end of the sequence so as not to cut it short, and must be tested
    // before IncrementFrame moves on.
    if (m_bWander == 1 && m_animation.IsEndOfSequence()) Wander();
    m_animation.IncrementFrame();
}

// Picks favour the points added last; with two or more points the first
// is never picked.
void CGameTemporal::Wander() {
    if (m_pHitList == nullptr || m_pHitList->m_aPoints.empty()) return;
    std::vector<CExplosionHitList::SPoint>& a = m_pHitList->m_aPoints;
    const LONG n = static_cast<LONG>(a.size());
    for (int nTry = 0; nTry < WANDER_TRIES; nTry++) {
        const LONG r1 = WinRand() % n;
        // Two draws push the choice towards the end of the list. With n = 5 and r1 = 3, r2 is 0 to
        // 2 and the index 4 down to 2; r1 of 0 or 1 gives the last point.
        const LONG r2 = r1 != 0 ? WinRand() % r1 : 0;
        const LONG nIndex = n - r2 - 1;
        // A point with flag 1 is occupied, perhaps by this object, and uses up a try. When the
        // tries run out the object stays where it is.
        if (a[static_cast<size_t>(nIndex)].nFlag == 1) continue;
        a[static_cast<size_t>(nIndex)].nFlag = 1;
        // Frees the old point for others; the range check guards against an index that does not
        // fit the list.
        if (m_nHeldPoint >= 0 && m_nHeldPoint < n) a[static_cast<size_t>(m_nHeldPoint)].nFlag = 0;
        m_nHeldPoint = nIndex;
        m_ptExact = POINT{a[static_cast<size_t>(nIndex)].x, a[static_cast<size_t>(nIndex)].y};
        // Both positions must change together, or the next drift step would start from the old
        // place.
        m_pos = POINT{m_ptExact.x >> 10, m_ptExact.y >> 10};
        return;
    }
}

void CGameTemporal::Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) {
    TK_ASSERT(pVidMode != nullptr);
    // Positions beyond the limits are not drawn, though the object goes on living; the limits
    // themselves still count as inside.
    if (!m_bVisible || m_pos.x < 0 || m_pos.y < 0 || m_pos.x > MAX_X || m_pos.y > MAX_Y) return;
    RenderAnimation(m_animation, pArea, pVidMode, nSurface, m_nDuration < m_nFadeThreshold, 0);
}
