/*
 * Runs projectiles that affect an area: they go to a point, open there and hit what stands within
 * a radius, in pulses, until their duration runs out. Fire registers the object and sets up its
 * flight, AIUpdate moves it until OnArrival, and later updates collect ids and pass them to
 * ApplyToTarget. Each hit is a separate delivery projectile with copies of the payload. m_bArrived
 * divides the two phases, and m_insideCounts remembers between pulses how long a target has been
 * inside.
 */
#include <cmath>

#include "KestraTalvik.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/GameFireball.h"
#include "projectiles/Particle.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr WORD SPARKLE_REPEAT_COUNT = 25;
constexpr int AREA_SOUND_CHANNEL = 14;
// m_nEA values up to and including 30 take the good side in the two SetTarget methods, and 31 and
// above the evil side.
constexpr BYTE GOOD_CUTOFF = 30;

// Binds a sound to a resource name; an empty name leaves it silent.
void BindSound(CSound& cSound, const CString& sName) {
    if (sName.IsEmpty()) return;
    const CResRef cName(sName);
    if (cSound.m_resWave.GetResRef().IsNotEqual(cName)) cSound.m_resWave.SetResRef(cName, TRUE, FALSE);
}

// Stretches a screen y into ground units, 4 for every 3 pixels, so 300 gives 400. The 64-bit
// product keeps y * 4 from overflowing.
LONG Scaled(LONG y) { return static_cast<LONG>(static_cast<LONGLONG>(y) * 4 / 3); }

}  // namespace

CExpansionProjectileArea::CExpansionProjectileArea(SHORT nRadius)
    : CExpansionProjectileBAM(CResRef("SPMAGMIS")),
      m_nRadius(nRadius),
      m_wDeliveryType(DELIVERY_TYPE_DEFAULT),
      m_bArrived(FALSE),
      m_bExcludeUntyped(FALSE),
      m_nDuration(DURATION_DEFAULT),
      m_nPeriod(PERIOD_DEFAULT),
      m_nCountdown(0),
      m_nHitInterval(HIT_INTERVAL_DEFAULT),
      m_bTravels(0) {
    m_bVisible = FALSE;
    m_targetType.m_nInstance = -1;
}

// Given up at once while another thread holds the object.

void CExpansionProjectileArea::ReleaseObject(LONG nId) { ReleaseGameObject(nId, T); }

// Without a game the area counts as held. While the exclusive countdown runs it is held too,
// unless it is itself the exclusive actor.
BOOL CExpansionProjectileArea::IsHeld() const {
    const CVntGame* pGame = Game();
    return pGame == nullptr || (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id);
}

LONG CExpansionProjectileArea::PayloadLevel(BOOL bFirst) const {
    if (m_lEffects.IsEmpty()) return -1;
    const CGameEffect* p = bFirst ? m_lEffects.GetHead() : m_lEffects.GetTail();
    return p->m_casterLevel;
}

// Fire stores the result back in m_nDuration. This version ignores the level, so the duration
// already set stands.
LONG CExpansionProjectileArea::GetDuration(LONG /*nLevel*/) { return m_nDuration; }

// Has to be called before Fire, which starts a travelling area at the launch point and one without
// an animation on its target.
void CExpansionProjectileArea::SetTravelAnimation(const CResRef& cAnimation) {
    if (cAnimation.IsEmpty()) {
        m_bVisible = FALSE;
        m_bTravels = 0;
        return;
    }
    SetAnimation(cAnimation);
    m_bVisible = TRUE;
    m_bTravels = 1;
}

void CExpansionProjectileArea::SetTargetOwnSide(CGameAIBase* pSource) {
    if (pSource == nullptr) return;
    CAIObjectType cType;
    cType.m_nInstance = -1;
    cType.m_nEA = pSource->GetAIType()->m_nEA <= GOOD_CUTOFF ? SIDE_GOOD : SIDE_EVIL;
    m_targetType = cType;
}

void CExpansionProjectileArea::SetTargetOpposingSide(CGameAIBase* pSource) {
    if (pSource == nullptr) return;
    CAIObjectType cType;
    cType.m_nInstance = -1;
    cType.m_nEA = pSource->GetAIType()->m_nEA <= GOOD_CUTOFF ? SIDE_EVIL : SIDE_GOOD;
    m_targetType = cType;
}

// An area that cannot be placed is held by nobody, so it goes here.
void CExpansionProjectileArea::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT /*nHeight*/,
                                    BYTE /*nVariant*/) {
    CVntGame* pGame = Game();
    // The failing ways out of Fire delete the object, so a caller cannot rely on its pointer after
    // the call.
    if (pArea == nullptr || pGame == nullptr) {
        delete this;
        return;
    }
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_pFireArea = pArea;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pSource = nullptr;
    if (cObjects.GetShareWaiting(sourceId, T, &pSource) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    if (!m_lEffects.IsEmpty()) m_nDuration = GetDuration(PayloadLevel(FALSE));
    POINT ptLaunch = *pSource->GetPos();
    GetLaunchPoint(sourceId, ptLaunch, TRUE);
    const POINT ptStart = m_bTravels ? ptLaunch : POINT{x, y};
    const SHORT nHeight = GetTargetSize(pSource);
    // Once added, the area is known to the object array by m_id and is no longer deleted here. The
    // failing path also has to give back the share on the source.
    if (cObjects.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        cObjects.ReleaseShare(sourceId, T);
        delete this;
        return;
    }
    AddToArea(pArea, ptStart, nHeight, CGameObject::LIST_FRONT);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // The exact position is kept in 1024ths, with y stretched by 4/3 as in Scaled: pixel (300,
    // 300) becomes (307200, 409600).
    m_ptExact = POINT{ptStart.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(ptStart.y) * 4096 / 3)};
    m_pos = ptStart;
    m_ptTarget = POINT{x, y};
    const LONGLONG dx = x - ptStart.x;
    const LONGLONG dy = Scaled(y) - Scaled(ptStart.y);
    const LONGLONG d = static_cast<LONGLONG>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
    cObjects.ReleaseShare(sourceId, T);
    // An area that does not travel starts on its target, so it arrives here, within Fire. The
    // return also keeps a zero d out of the divisions below.
    if (d == 0) {
        OnArrival();
        return;
    }
    // Splits the speed along the line to the target. For 300 pixels across and 300 down, dx is
    // 300, dy 400 and d 500; speed 10 then gives 6144 and 8192, which is 6 pixels each way per
    // step.
    m_ptVelocity = POINT{static_cast<LONG>(dx * 1024 * m_nSpeed / d), static_cast<LONG>(dy * 1024 * m_nSpeed / d)};
    m_nDirection = GetDirection(x, y);
}

BOOL CExpansionProjectileArea::TravelStep() {
    if (m_pCell != nullptr) m_pCell->NextFrame();
    const LONGLONG dx = m_ptTarget.x - m_pos.x;
    const LONGLONG dy = m_ptTarget.y - m_pos.y;
    const LONGLONG nReach = m_nSpeed + 1;
    // Distances are compared squared, with y stretched by 4/3, hence 16/9. At speed 10 the reach
    // is 11: 6 across and 6 down give 36 + 64 = 100, within 121, so the area arrives where it is,
    // without a last step.
    if (dx * dx + (dy * dy * 16) / 9 <= nReach * nReach) {
        OnArrival();
        return TRUE;
    }
    MoveToward(m_ptTarget.x, m_ptTarget.y);
    if (m_bSparkleTrail && m_pFireArea != nullptr) {
        CGameSparkle* pSparkle = new CGameSparkle(m_wSparkleColour, CGameSparkle::TYPE_PUFF, SPARKLE_REPEAT_COUNT);
        pSparkle->AddToArea(m_pFireArea, m_pos, m_posZ, CGameObject::LIST_FRONT);
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
    return FALSE;
}

void CExpansionProjectileArea::AIUpdate() {
    if (IsHeld()) return;
    if (!m_bArrived) {
        if (!m_bTravels) {
            m_pos = m_ptTarget;
            OnArrival();
            return;
        }
        TravelStep();
        return;
    }
    // The countdown starts at 0, so the first update after arrival pulses at once. With a period
    // of 15 the pulses fall on updates 1, 16 and 31.
    if (--m_nCountdown <= 0) {
        std::vector<LONG> aIds;
        CollectTargets(aIds);
        ApplyToTargets(aIds);
        m_nCountdown = m_nPeriod;
    }
    if (!m_linger.m_sSound.IsEmpty() && !m_lingerSound.IsPlaying()) {
        m_lingerSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    }
    // Counted after the pulse, so even a duration of 1 gives one pulse.
    if (--m_nDuration <= 0) RemoveSelf();
}

void CExpansionProjectileArea::OnArrival() {
    if (m_activateId != CGameObjectArray::INVALID_INDEX) {
        CVntGame* pGame = Game();
        CGameObject* pObject = nullptr;
        if (pGame == nullptr ||
            pGame->m_cObjectArray.GetDenyWaiting(m_activateId, T, &pObject) != CGameObjectArray::SUCCESS) {
            // m_bArrived is still FALSE here, so a later AIUpdate tries the arrival again.
            return;
        }
        if (CProjectile* pWaiting = dynamic_cast<CProjectile*>(pObject)) pWaiting->Activate();
        pGame->m_cObjectArray.ReleaseDeny(m_activateId, T);
    }
    m_bArrived = TRUE;
    m_bVisible = FALSE;
    PlaySound(m_arrivalSound, m_bArrivalSoundLoop, TRUE);
    // The explosion and each cloud hold a reference to the hit list, and the
    // last of them to go frees it, also when no cloud ever takes it.
    if (!m_linger.m_sAnimation.IsEmpty()) m_linger.m_pHitList = new CExplosionHitList();
    if (!m_spread.m_sAnimation.IsEmpty() || !m_linger.m_sAnimation.IsEmpty() || !m_centre.m_sAnimation.IsEmpty()) {
        new CGameFireball(m_centre, m_spread, m_linger, m_pFireArea, m_pos, m_nRadius,
                          static_cast<BYTE>(m_nSpeed & 0xFF), CGameFireball::MODE_STOP,
                          static_cast<SHORT>(m_nDuration));
    } else if (m_linger.m_pHitList != nullptr) {
        delete m_linger.m_pHitList;
    }
    // The explosion holds the list now; the area itself never reads it.
    m_linger.m_pHitList = nullptr;
    if (!m_centre.m_sSound.IsEmpty()) {
        BindSound(m_centreSound, m_centre.m_sSound);
        m_centreSound.SetChannel(AREA_SOUND_CHANNEL, m_pFireArea);
        m_centreSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
    }
    // The lingering sound is just prepared here; AIUpdate starts it, and starts it again when it
    // has stopped.
    if (!m_linger.m_sSound.IsEmpty()) {
        BindSound(m_lingerSound, m_linger.m_sSound);
        m_lingerSound.SetLooping(TRUE);
        m_lingerSound.SetChannel(AREA_SOUND_CHANNEL, m_pFireArea);
    }
}

// Adds to aIds without clearing it. Both searches fill the same list, and the ids found are noted
// as reached under this area's origin, whether or not a hit follows.
void CExpansionProjectileArea::CollectInRange(std::vector<LONG>& aIds, BOOL bCheckLOS) {
    if (m_pFireArea == nullptr || m_pArea == nullptr) return;
    CListCore<LONG, LONG> lIds;
    m_pFireArea->GetAllInRange(m_posVertList, m_pos, m_targetType, m_nRadius, m_terrainTable, lIds, bCheckLOS,
                               m_bExcludeUntyped);
    m_pFireArea->GetAllInRangeAlt(m_pos, m_targetType, m_nRadius, m_terrainTable, lIds, bCheckLOS, FALSE,
                                  m_bExcludeUntyped);
    // A pulse reaches everyone inside at one moment: the clock and the
    // origin are read once for it, not once a creature (as NoteReached
    // would), since a pulse over a crowd reaches many.
    CVntGame* pGame = Game();
    const DWORD nNow = GetTickCount();
    const LONG nOrigin = Origin();
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        if (pGame != nullptr && nId != CGameObjectArray::INVALID_INDEX) {
            pGame->m_cProjectileReaches.Note(nOrigin, nId, nullptr, nNow, m_id);
        }
        aIds.push_back(nId);
    }
}

void CExpansionProjectileArea::CollectTargets(std::vector<LONG>& aIds) {
    std::vector<LONG> aCandidates;
    CollectInRange(aCandidates, TRUE);
    const std::set<LONG> setInside(aCandidates.begin(), aCandidates.end());
    for (auto it = m_insideCounts.begin(); it != m_insideCounts.end();) {
        // Whoever has left loses the count, so after stepping back in the next pulse hits again.
        // erase returns the next element, which keeps the iterator valid.
        it = setInside.count(it->first) == 0 ? m_insideCounts.erase(it) : std::next(it);
    }
    // An interval below 1 from data hits on every pulse rather than divide
    // by nothing.
    const LONG nInterval = m_nHitInterval > 0 ? m_nHitInterval : 1;
    for (LONG nId : aCandidates) {
        LONG& nCount = m_insideCounts[nId];
        // A new id starts at 0 and is hit on its first pulse. With an interval of 3 the hits fall
        // on pulses 1, 4 and 7 of an unbroken stay.
        if (nCount % nInterval == 0) aIds.push_back(nId);
        nCount++;
    }
}

void CExpansionProjectileArea::ApplyToTargets(std::vector<LONG>& aIds) {
    for (LONG nId : aIds) ApplyToTarget(nId);
}

CProjectile* CExpansionProjectileArea::NewDelivery() {
    // m_wDeliveryType is one below the number CreateProjectile takes. The fire sound is cleared,
    // so a pulse over a crowd does not play it once for each hit.
    CProjectile* p = CreateProjectile(static_cast<WORD>(m_wDeliveryType + 1), nullptr);
    p->m_fireSound = CResRef();
    return p;
}

void CExpansionProjectileArea::AddPayloadCopies(CProjectile* pDelivery) {
    for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr;) {
        // The area keeps its own effects for the pulses still to come, so a delivery gets copies.
        pDelivery->AddEffect(m_lEffects.GetNext(pos)->Copy());
    }
    for (POSITION pos = m_lHostEffects.GetHeadPosition(); pos != nullptr;) {
        pDelivery->AddEffectIfHost(m_lHostEffects.GetNext(pos)->Copy());
    }
}

void CExpansionProjectileArea::FireDelivery(CProjectile* pDelivery, LONG nId, const POINT& pt) {
    // The area itself is the source of the shot, so the origin is handed on separately, before
    // Fire.
    pDelivery->m_originId = Origin();
    pDelivery->Fire(m_pFireArea, m_id, nId, pt.x, pt.y, DELIVERY_HEIGHT, 0);
}

void CExpansionProjectileArea::ApplyToTarget(LONG nId) {
    CGameObject* pObject = ShareGameObject(nId, CGameObjectArray::SHARE_ONCE);
    if (pObject == nullptr) return;
    const BYTE nType = pObject->GetObjectType();
    // Passes over objects without the AIBASE bit and over dead creatures. Each way out has to
    // release the share, which is otherwise held until the delivery has been fired.
    if ((nType & CGameObject::TYPE_AIBASE) == 0 ||
        (nType == CGameObject::TYPE_SPRITE && IsCreatureDead(static_cast<CGameSprite*>(pObject)))) {
        Release(nId);
        return;
    }
    // No images of a creature trail behind it while it is hit.
    if (nType == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        pSprite->m_posLast = pSprite->m_pos;
    }
    const POINT pt = *pObject->GetPos();
    CProjectile* pDelivery = NewDelivery();
    AddPayloadCopies(pDelivery);
    FireDelivery(pDelivery, nId, pt);
    Release(nId);
}
