/*
 * Drives lightning in several forms: a bolt that rebounds from walls and strikes what it passes, a
 * chain that jumps between creatures, and a cross of four waves. Two launchers copy their payload
 * into a bolt and fire it, one at the moment of casting and one when its own effects fall due. The
 * bolt then lives on its own ticks, sending fresh copies of its effects to the objects near it.
 * Payloads are copied and not shared, so each projectile can be deleted without regard to the
 * others. Objects reached through the object array are used only while a share is held.
 */
#include <cmath>
#include <cstdlib>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Particle.h"
#include "projectiles/ProjectileFireball.h"
#include "effects/QuorvelMisc.h"
#include "projectiles/ProjectileLightning.h"
#include "projectiles/ProjectileLingering.h"
#include "script/AIObjectType.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr WORD SPARKLE_REPEAT_COUNT = 25;

}  // namespace

// Takes its speed from the base and doubles it. The lifetime is a count of updates, and the wall
// count starts as unlimited until a launcher replaces it.
CProjectileLightningBolt::CProjectileLightningBolt()
    : CExpansionProjectileBAM(CResRef("LightnT")), m_nTicksRemaining(LIFETIME), m_nBouncesLeft(UNLIMITED) {
    m_pCell->SetSequence(0);
    m_bTint = FALSE;
    m_bFollowGround = FALSE;
    m_bShadow = FALSE;
    m_dwDrawFlags |= 0x8;
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_09b");
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 2);
    m_activateId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectName = CString();
    m_drawOptions.SetFlagBit9(1);
}

// The launcher is the object the bolt starts from; the caster is the one its effects are sent in
// the name of. They differ when a flying projectile releases the bolt.
void CProjectileLightningBolt::Fire(CGameArea* pArea, LONG launcherId, LONG casterId, LONG x, LONG y, SHORT nHeight,
                                    BYTE /*nVariant*/) {
    m_targetId = CGameObjectArray::INVALID_INDEX;
    m_sourceId = casterId;
    m_pFireArea = pArea;
    CVntGame* pGame = Game();
    CGameObject* pLauncher = nullptr;
    if (pGame == nullptr ||
        pGame->m_cObjectArray.GetShareWaiting(launcherId, T, &pLauncher) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    POINT ptLaunch = *pLauncher->GetPos();
    cObjects.ReleaseShare(launcherId, T);
    GetLaunchPoint(launcherId, ptLaunch, TRUE);
    if (cObjects.Add(&m_id, this) != CGameObjectArray::SUCCESS) {
        delete this;
        return;
    }
    CGameObject* pCaster = nullptr;
    POINT ptCaster = ptLaunch;
    if (cObjects.GetShareWaiting(casterId, T, &pCaster) == CGameObjectArray::SUCCESS) {
        ptCaster = *pCaster->GetPos();
        cObjects.ReleaseShare(casterId, T);
    }
    // Makes Strike pass over the first even game tick after launch.
    m_nPassCount = 1;
    StandAt(pArea, ptLaunch, nHeight);
    PlaySound(m_fireSound, m_bFireSoundLoop, FALSE);
    // The y axis is stretched by 4/3 as well as given ten fractional bits, since 4096/3 is 1024
    // times 4/3. A y of 300 becomes 409600, which is 400 in the stretched scale. The product is
    // formed in 64 bits so that it cannot overflow first.
    m_ptExact = POINT{ptLaunch.x * 1024, static_cast<LONG>(static_cast<LONGLONG>(ptLaunch.y) * 4096 / 3)};
    m_nDirection = GetDirection(x, y);
    POINT ptOrigin = ptLaunch;
    // Measures in the stretched scale, rounded to the nearest whole number: 30 across and 30 down
    // count as 30 and 40, which gives 50.
    auto distance = [&](const POINT& a) {
        const double dx = x - a.x;
        const double dy = (y - a.y) * 4.0 / 3.0;
        return static_cast<LONGLONG>(std::sqrt(dx * dx + dy * dy) + 0.5);
    };
    LONGLONG d = distance(ptOrigin);
    // An aim point on the launch point gives no direction, so the line from the caster is used
    // instead. This also keeps the divisions below from dividing by zero.
    if (d == 0) {
        ptOrigin = ptCaster;
        d = distance(ptOrigin);
        if (d == 0) {
            // No direction can be had at all. The bolt is already registered and in the area, so
            // it is not deleted here; zero ticks make its next AIUpdate end it through End.
            m_nTicksRemaining = 0;
            return;
        }
    }
    const LONGLONG dx = x - ptOrigin.x;
    const LONGLONG dy = static_cast<LONGLONG>(y) * 4 / 3 - static_cast<LONGLONG>(ptOrigin.y) * 4 / 3;
    // Scales the direction to the bolt's speed. With dx 30, dy 40, d 50 and a speed of 20, the
    // velocity is 12288 and 16384, or 12 and 16 units per step, which together make 20.
    m_ptVelocity = POINT{static_cast<LONG>(dx * 1024 * m_nSpeed / d), static_cast<LONG>(dy * 1024 * m_nSpeed / d)};
}

// The object no longer exists after this, so callers must return at once without touching a
// member.
void CProjectileLightningBolt::End() {
    RemoveFromArea();
    UnregisterAndDelete();
}

void CProjectileLightningBolt::AIUpdate() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (pGame->m_nExclusiveActorCountdown != 0 && pGame->m_nExclusiveActorId != m_id) return;
    if (m_nTicksRemaining == 0) {
        End();
        return;
    }
    m_nTicksRemaining--;
    m_pCell->NextFrame();
    BOOL bIntoWall = FALSE;
    if (!StepInArea(TRUE, bIntoWall)) {
        End();
        return;
    }
    if (bIntoWall) {
        // A count of 3 allows two rebounds and ends the bolt at the third wall. A count of 0 is
        // never spent, so walls do not end such a bolt.
        if (m_nBouncesLeft > 0 && --m_nBouncesLeft == 0) {
            End();
            return;
        }
        BounceOffWall();
        // The rebound changes the velocity, so the target is moved to a point ahead on the new
        // course and the facing is worked out from it.
        m_ptTarget = PointAhead(1);
        m_nDirection = GetDirection(m_ptTarget.x, m_ptTarget.y);
    }
    if (m_bSparkleTrail && m_pFireArea != nullptr) {
        CGameSparkle* pSparkle = new CGameSparkle(m_wSparkleColour, CGameSparkle::TYPE_PUFF, SPARKLE_REPEAT_COUNT);
        pSparkle->AddToArea(m_pFireArea, m_pos, m_posZ, CGameObject::LIST_FRONT);
    }
    // Strikes fall on even game ticks only. For a bolt with updates at 7, 8, 9 and 10, tick 8 uses
    // up the pass count and tick 10 is the first to strike.
    if ((pGame->m_worldTime.m_gameTime & 1) == 0) {
        if (m_nPassCount > 0) {
            m_nPassCount--;
        } else {
            Strike();
        }
    }
    m_sound.SetPosition(m_pos.x, m_pos.y, m_posZ);
}

// Sends the payload to everything in reach of the bolt's present position. It keeps no list of
// earlier victims of its own, so an object that stays in reach is considered again at the next
// strike.
void CProjectileLightningBolt::Strike() {
    if (m_pFireArea == nullptr || m_pArea == nullptr) return;
    CListCore<LONG, LONG> lIds;
    const CAIObjectType cAny;
    // Both searches fill the same list, with a radius of one less than the speed.
    m_pFireArea->GetAllInRange(m_posVertList, m_pos, cAny, m_nSpeed - 1, m_terrainTable, lIds, TRUE, FALSE);
    m_pFireArea->GetAllInRangeAlt(m_pos, cAny, m_nSpeed - 1, m_terrainTable, lIds, TRUE, FALSE, FALSE);
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        CGameObject* pObject = nullptr;
        if (cObjects.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
        // Only objects with the AI base type bits can be struck. Of these, only sprites have a
        // list of projectile immunities, and the exact type test must come before the cast.
        BOOL bStruck = (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0;
        if (bStruck && pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            bStruck =
                !static_cast<CGameSprite*>(pObject)->m_derivedStats.m_cImmunitiesProjectile.OnList(m_wProjectileType);
        }
        // The share is given back before any message is queued. From here on only the id is used.
        cObjects.ReleaseShare(nId, T);
        if (!bStruck) continue;
        NoteDelivered(nId);
        for (POSITION posEffect = m_lEffects.GetHeadPosition(); posEffect != nullptr;) {
            // Each target gets its own copy, which leaves the bolt's list whole for the next
            // target and the next strike.
            g_pKestraTalvik->m_cMessageHandler.AddMessage(
                new CMessageAddEffect(m_lEffects.GetNext(posEffect)->Copy(), m_sourceId, nId), FALSE);
        }
    }
}

// ---- The base game's lightning launcher ----

CProjectileLightning::CProjectileLightning() : CProjectileBAM(CResRef("SPLightB")), m_nBoltMode(-1) {}

// The bolt takes the launcher's type index before it takes the payload,
// so that its effects and the immunity test name the type fired.
void CProjectileLightning::Fire(CGameArea* pArea, LONG sourceId, LONG /*targetId*/, LONG x, LONG y, SHORT nHeight,
                                BYTE nVariant) {
    CProjectileLightningBolt* pBolt = new CProjectileLightningBolt();
    pBolt->m_wProjectileType = m_wProjectileType;
    for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr;)
        pBolt->AddEffect(m_lEffects.GetNext(pos)->Copy());
    // The wall count has to be in place before the bolt starts to move; it replaces the one set by
    // the bolt's constructor.
    pBolt->m_nBouncesLeft = m_nBoltMode;
    pBolt->Fire(pArea, sourceId, sourceId, x, y, nHeight, nVariant);
    // The launcher was never registered or placed in an area, so it can delete itself directly.
    // The bolt may also have deleted itself inside Fire and is not touched again.
    delete this;
}

// ---- The chain ----

CProjectileChainLightning::CProjectileChainLightning(const std::set<LONG>& setStruck)
    : CExpansionProjectileBAM(CResRef("CLightT")), m_setStruck(setStruck) {
    m_pCell->SetSequence(0);
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_09");
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 2);
    m_drawOptions.SetFlagBit9(1);
    m_bUseHeight = 0;
    m_bFollowGround = FALSE;
}

// Prepares the next jump before this bolt delivers its own effects. The target joins the set
// first, so that it cannot be chosen again and so that the set's size counts the creatures struck
// so far, this one included.
void CProjectileChainLightning::ApplyEffectsToTarget() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    m_setStruck.insert(m_targetId);
    CGameObject* pTarget = nullptr;
    if (cObjects.GetShareWaiting(m_targetId, T, &pTarget) == CGameObjectArray::SUCCESS) {
        CGameArea* pArea = pTarget->m_pArea;
        cObjects.ReleaseShare(m_targetId, T);
        LONG nNext = CGameObjectArray::INVALID_INDEX;
        if (pArea != nullptr) {
            CAIObjectType cEvery;
            cEvery.m_nInstance = -1;
            LONG nPrevious = CGameObjectArray::INVALID_INDEX;
            // Asks for the nearest object, then the second nearest and so on, until one is found
            // that has not been struck. If B is nearest but already in the set, n = 0 is passed
            // over and n = 1 may give C. An invalid id, or the same id twice running, means there
            // are no more candidates.
            for (BYTE n = 0; n <= LAST_CANDIDATE; n++) {
                const LONG nCandidate = pArea->GetNearest(m_targetId, cEvery, 32767, pArea->m_terrainTable, TRUE,
                                                          TRUE, TRUE, n);
                if (nCandidate == CGameObjectArray::INVALID_INDEX || nCandidate == nPrevious) break;
                nPrevious = nCandidate;
                if (m_setStruck.count(nCandidate) == 0) {
                    nNext = nCandidate;
                    break;
                }
            }
        }
        CGameObject* pNext = nullptr;
        if (nNext != CGameObjectArray::INVALID_INDEX &&
            cObjects.GetShareWaiting(nNext, T, &pNext) == CGameObjectArray::SUCCESS) {
            const POINT pt = *pNext->GetPos();
            cObjects.ReleaseShare(nNext, T);
            // The new bolt takes its own copy of the set, so the record of struck creatures
            // travels down the chain.
            CProjectileChainLightning* pBolt = new CProjectileChainLightning(m_setStruck);
            const BOOL bEven = m_setStruck.size() % 2 == 0;
            BOOL bSpent = FALSE;
            for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr && !bSpent;) {
                CGameEffect* pCopy = m_lEffects.GetNext(pos)->Copy();
                // Two kinds of damage effect, told apart by their saving throw value, lose a die
                // on alternate jumps. If the set starts empty and both have 6 dice, the first
                // target (size 1) cuts the value-1 effect to 5, and the second (size 2) cuts the
                // value-0 effect to 5.
                if (pCopy->m_effectId == CGameEffect::OPCODE_DAMAGE && pCopy->m_savingThrow == (bEven ? 0u : 1u)) {
                    pCopy->m_numDice--;
                    // The chain stops only when an effect of the even turn has no dice left; the
                    // odd turn does not test for it.
                    if (bEven && pCopy->m_numDice <= 0) bSpent = TRUE;
                }
                pBolt->AddEffect(pCopy);
            }
            // The jump leaves from the creature struck: this bolt is held
            // exclusively by the area's pass while it arrives, so it cannot
            // be the launch's source.
            if (bSpent) {
                // This bolt was never fired, so neither the object array nor an area knows of it
                // and a plain delete is enough.
                delete pBolt;
            } else {
                pBolt->m_originId = Origin();
                pBolt->Fire(m_pFireArea, m_targetId, nNext, pt.x, pt.y, m_posZ, 0);
            }
        }
    }
    // Comes last, so that the next bolt is copied from the payload while it is still complete.
    CExpansionProjectileBAM::ApplyEffectsToTarget();
}

// ---- The launcher ----

CProjectileLightningLauncher::CProjectileLightningLauncher() : CExpansionProjectileBAM(CResRef("LightnT")) {
    m_pCell->SetSequence(0);
    m_bTint = FALSE;
    m_bShadow = FALSE;
    m_bFollowGround = TRUE;
    m_dwDrawFlags |= 0x8;
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_09");
    m_activateId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectId = CGameObjectArray::INVALID_INDEX;
    m_visualEffectName = CString();
    // The carrier itself is not shown; the bolt it releases has an animation of its own.
    m_bVisible = FALSE;
    m_nSpeed = static_cast<SHORT>(m_nSpeed * 3);
    m_drawOptions.SetFlagBit9(1);
}

// The bolt flies on as the type that was cast, as the base game's
// launcher's bolt does: its effects and the immunity test name that type.
void CProjectileLightningLauncher::ApplyEffectsToTarget() {
    CProjectileLightningBolt* pBolt = new CProjectileLightningBolt();
    pBolt->m_wProjectileType = m_wProjectileType;
    for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr;) pBolt->AddEffect(m_lEffects.GetNext(pos)->Copy());
    // Aims one velocity step ahead of the present position, so the bolt keeps the carrier's
    // course. The shift drops the fractional bits and 3/4 undoes the stretched y: 409600 becomes
    // 307200 and then 300.
    const LONG x = (m_ptExact.x + m_ptVelocity.x) >> 10;
    const LONG y = static_cast<LONG>((static_cast<LONGLONG>(m_ptExact.y + m_ptVelocity.y) * 3 / 4) >> 10);
    pBolt->m_originId = Origin();
    // The carrier's own id is passed as the launcher, so the bolt starts where the carrier is,
    // while the effects still name the original source.
    pBolt->Fire(m_pFireArea, m_id, m_sourceId, x, y, m_posZ, 0);
    // The bolt holds copies, so the originals still need an end: they go to the target if there is
    // one and are cleared if not.
    if (m_targetId != CGameObjectArray::INVALID_INDEX) {
        CExpansionProjectileBAM::ApplyEffectsToTarget();
    } else {
        ClearEffects();
    }
}

// ---- The cross ----

void CProjectileLightningCross::Fire(CGameArea* pArea, LONG sourceId, LONG /*targetId*/, LONG x, LONG y,
                                     SHORT /*nHeight*/, BYTE /*nVariant*/) {
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame != nullptr && pGame->m_cObjectArray.GetShareWaiting(sourceId, T, &pSource) == CGameObjectArray::SUCCESS) {
        const POINT P = *pSource->GetPos();
        const LONG dx = x - P.x;
        const LONG dy = y - P.y;
        const LONG d = static_cast<LONG>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
        // The aim direction, its two perpendiculars and its reverse, each at the aim distance.
        // With dx 60 and dy 80, d is 100 and the other three vectors are (-80, 60), (80, -60) and
        // (-60, -80).
        const POINT aPoints[4] = {POINT{x, y}, GetPointAlongVector(P, -dy, dx, d), GetPointAlongVector(P, dy, -dx, d),
                                  GetPointAlongVector(P, -dx, -dy, d)};
        CGameArea* pSourceArea = pSource->m_pArea;
        for (const POINT& pt : aPoints) {
            CProjectileWave* pWave = new CProjectileWave(CResRef("LightnT"));
            // Set before Fire, which reads it to work out the end point. Each wave therefore
            // travels 300 whatever the aim distance was; the four points only give directions.
            pWave->m_nTravelDistance = 300;
            pWave->m_collector.m_nRadius = 50;
            pWave->m_nSpeed = 20;
            pWave->m_nSequenceMode = 16;
            pWave->m_drawOptions.SetFlagBit9(1);
            pWave->SetUseHeight(1);
            pWave->m_fireSound = CResRef("TRA_09");
            for (POSITION pos = m_lEffects.GetHeadPosition(); pos != nullptr;) {
                pWave->AddEffect(m_lEffects.GetNext(pos)->Copy());
            }
            pWave->Fire(pSourceArea != nullptr ? pSourceArea : pArea, sourceId, CGameObjectArray::INVALID_INDEX, pt.x,
                        pt.y, 0, 0);
        }
        // The source stays shared during all four launches, and each wave's Fire takes and
        // releases a further share of it.
        pGame->m_cObjectArray.ReleaseShare(sourceId, T);
    }
    // It never enters an area and nobody else holds it.
    delete this;
}
