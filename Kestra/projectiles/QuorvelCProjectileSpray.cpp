/*
 * Fires an area attack as a carrier projectile that sends out waves of smaller parts and applies
 * its effects to a cone. Fire works out the cone's corners and the points the parts fly to, then
 * launches the carrier. AIUpdate counts ticks, spawns the waves and moves the carrier until
 * OnArrival delivers. Delivery strikes the objects in the cone, whichever parts were drawn, and
 * sets m_bDelivered; the carrier goes once that flag is set and the wave time is over.
 */
#include <algorithm>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "projectiles/ProjectileSpray.h"
#include "projectiles/VisualEffect.h"
#include "video/TkVidPoly.h"
#include "video/image/TkVidCell.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;

// Null when there is no game. The array belongs to the game, so callers check the pointer and do
// not free it.
CGameObjectArray* Registry() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cObjectArray : nullptr;
}


}  // namespace

CProjectileSpray::CProjectileSpray(const CResRef& cCarrier, const CString& sPartCell)
    : CExpansionProjectileBAM(cCarrier.IsEmpty() ? CResRef("MMissiT") : cCarrier),
      m_aConeCorners{},
      m_nConeWidth(200),
      m_nConeLength(350),
      m_nHalfCount(0),
      m_nStartOffset(25),
      m_sPartCell(sPartCell),
      m_nPartSequenceMode(1),
      m_nSpacing(20),
      m_nPartSpeedBase(35),
      m_nPartSpeedRange(45),
      m_nWaveTicks(15),
      m_nWavePeriod(5),
      m_bRandomFrame(0),
      m_bSprayFlag(1),
      m_ptLaunch{},
      m_ptFar{},
      m_nLaunchHeight(0),
      m_nLaunchVariant(0),
      m_nTickCount(0),
      m_bDelivered(0) {
    if (cCarrier.IsEmpty()) m_bVisible = FALSE;
    m_bUseHeight = 1;
}

void CProjectileSpray::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                            BYTE nVariant) {
    m_nLaunchHeight = nHeight;
    m_nLaunchVariant = nVariant;
    m_sourceId = sourceId;
    m_pFireArea = pArea;
    CGameObjectArray* pObjects = Registry();
    CGameObject* pSource = nullptr;
    if (pObjects == nullptr || pObjects->GetShareWaiting(sourceId, T, &pSource) != CGameObjectArray::SUCCESS) {
        // Without a source there is no launch point, so the projectile deletes itself and the
        // caller must not use it after Fire.
        delete this;
        return;
    }
    m_ptLaunch = *pSource->GetPos();
    pObjects->ReleaseShare(sourceId, T);
    // A spacing below 1 would divide by nothing; it spreads no parts.
    const LONG nSpacing = std::max<LONG>(m_nSpacing, 1);
    m_nHalfCount = m_nConeWidth / nSpacing / 2;
    const LONG dx = x - m_ptLaunch.x;
    const LONG dy = y - m_ptLaunch.y;
    // The vectors (-dy, dx) and (dy, -dx) point to the two sides of the aim. With the
    // constructor's values the near edge reaches 25 to each side of the launch point, and the far
    // edge, 375 out, reaches 100 + 25 = 125 to each side. The corners are stored in order round
    // the outline, as the polygon search takes them.
    m_aConeCorners[0] = GetPointAlongVector(m_ptLaunch, -dy, dx, m_nStartOffset);
    m_aConeCorners[1] = GetPointAlongVector(m_ptLaunch, dy, -dx, m_nStartOffset);
    const POINT ptFarther = GetPointAlongVector(m_ptLaunch, dx, dy, m_nConeLength + m_nStartOffset);
    m_ptFar = GetPointAlongVector(m_ptLaunch, dx, dy, m_nConeLength);
    m_aConeCorners[2] = GetPointAlongVector(ptFarther, dy, -dx, m_nConeWidth / 2 + m_nStartOffset);
    m_aConeCorners[3] = GetPointAlongVector(ptFarther, -dy, dx, m_nConeWidth / 2 + m_nStartOffset);
    m_aPartTargets.clear();
    // Width 200 and spacing 20 give a half count of 5: five points on one side, the centre and
    // four on the other. The push after the loop adds the centre again, eleven in all, and is the
    // sole target when the half count is 0.
    for (LONG i = -m_nHalfCount; i < m_nHalfCount; i++) {
        if (i < 0) {
            m_aPartTargets.push_back(GetPointAlongVector(m_ptFar, -dy, dx, -i * nSpacing));
        } else if (i == 0) {
            m_aPartTargets.push_back(m_ptFar);
        } else {
            m_aPartTargets.push_back(GetPointAlongVector(m_ptFar, dy, -dx, i * nSpacing));
        }
    }
    m_aPartTargets.push_back(m_ptFar);
    // Called last, so cone and part targets are complete before the carrier is launched.
    CExpansionProjectileBAM::Fire(pArea, sourceId, targetId, x, y, nHeight, nVariant);
}

void CProjectileSpray::SpawnParts() {
    if (m_sPartCell.IsEmpty()) return;
    for (const POINT& pt : m_aPartTargets) {
        CProjectileSprayPart* p = new CProjectileSprayPart(CResRef(m_sPartCell), m_drawOptions, m_bRandomFrame);
        p->m_bMirrorVertical = m_bMirrorVertical;
        p->m_nSequenceMode = static_cast<SHORT>(m_nPartSequenceMode);
        // The modulo needs a range above zero. Base 35 and range 45 give 35 to 79 percent of the
        // carrier's speed, so at speed 20 a part flies at 7 to 15.
        const LONG nPercent = m_nPartSpeedBase + (m_nPartSpeedRange > 0 ? WinRand() % m_nPartSpeedRange : 0);
        p->m_nSpeed = static_cast<SHORT>(nPercent * m_nSpeed / 100);
        // The parts aim at a point and have no target object. Their settings are made before Fire,
        // and the pointer is not used after it.
        p->Fire(m_pFireArea, m_sourceId, CGameObjectArray::INVALID_INDEX, pt.x, pt.y, m_nLaunchHeight,
                m_nLaunchVariant);
    }
}

void CProjectileSpray::AIUpdate() {
    m_nTickCount++;
    // With 15 wave ticks and a period of 5, waves leave at ticks 1, 6 and 11.
    if (m_nTickCount <= m_nWaveTicks && m_nWavePeriod != 0 && m_nTickCount % m_nWavePeriod == 1) SpawnParts();
    // Both conditions are needed. A carrier that delivers at tick 8 stays for the wave at 11 and
    // goes at 16; one that delivers at tick 30 goes at 31.
    if (m_nTickCount > m_nWaveTicks && m_bDelivered) {
        RemoveFromArea();
        UnregisterAndDelete();
        return;
    }
    if (!m_bDelivered) CExpansionProjectileBAM::AIUpdate();
}

void CProjectileSpray::OnArrival() {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return;
    ActivateWaiting();
    PlaySound(m_arrivalSound, m_bArrivalSoundLoop, TRUE);
    if (m_visualEffectId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pObject = nullptr;
        if (pObjects->GetDenyWaiting(m_visualEffectId, T, &pObject) == CGameObjectArray::SUCCESS) {
            pObjects->ReleaseDeny(m_visualEffectId, T);
            if (CVisualEffect* pEffect = dynamic_cast<CVisualEffect*>(pObject)) pEffect->Remove();
            // Forgotten once handled, so the visual effect is not looked up again; when the lock
            // fails the id is kept.
            m_visualEffectId = CGameObjectArray::INVALID_INDEX;
        }
    }
    ApplyEffectsToTarget();
}

void CProjectileSpray::ApplyEffectsToTarget() {
    // Set before the early return below, so a delivery that finds no game or area still lets
    // AIUpdate remove the carrier.
    m_bDelivered = 1;
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr || m_pFireArea == nullptr) return;
    RECT rBounds = {m_aConeCorners[0].x, m_aConeCorners[0].y, m_aConeCorners[0].x, m_aConeCorners[0].y};
    CVidPolyVertex aVertices[4];
    for (int i = 0; i < 4; i++) {
        const POINT& a = m_aConeCorners[i];
        rBounds.left = std::min(rBounds.left, a.x);
        rBounds.top = std::min(rBounds.top, a.y);
        rBounds.right = std::max(rBounds.right, a.x);
        rBounds.bottom = std::max(rBounds.bottom, a.y);
        // The vertices are unsigned 16-bit values. Unclamped, a corner at -25 would wrap to 65511
        // and throw the polygon across the map; clamped, it lies on the edge at 0.
        aVertices[i] = CVidPolyVertex{static_cast<WORD>(std::clamp<LONG>(a.x, 0, 0xFFFF)),
                                      static_cast<WORD>(std::clamp<LONG>(a.y, 0, 0xFFFF))};
    }
    CListCore<LONG, LONG> lIds;
    m_pFireArea->GetAllInPoly(rBounds, aVertices, 4, m_terrainTable, lIds);
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == m_sourceId) continue;
        CGameObject* pObject = nullptr;
        if (pObjects->GetShare(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
        const BOOL bHit = (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0 &&
                          m_pFireArea->CheckLineOfSight(m_ptLaunch, *pObject->GetPos(), m_terrainTable, FALSE);
        pObjects->ReleaseShare(nId, T);
        if (!bHit) continue;
        NoteDelivered(nId);
        for (POSITION posEffect = m_lEffects.GetHeadPosition(); posEffect != nullptr;) {
            // The list keeps its own effects, and each object hit is sent fresh copies.
            CGameEffect* pCopy = m_lEffects.GetNext(posEffect)->Copy();
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pCopy, m_sourceId, nId), FALSE);
        }
    }
}

CProjectileSprayPart::CProjectileSprayPart(const CResRef& cCell, const CVidCellDrawOptions& cOptions,
                                           BYTE bRandomFrame)
    : CExpansionProjectileBAM(cCell) {
    m_drawOptions = cOptions;
    m_bUseHeight = 1;
    if (bRandomFrame && m_pCell != nullptr) {
        const BYTE nFrames = m_pCell->GetFrameCount(m_pCell->m_nCurrentSequence, FALSE);
        // Picks from 0 to nFrames - 1; a sequence without frames takes frame 0, since the modulo
        // would divide by zero.
        m_pCell->SetFrame(static_cast<SHORT>(nFrames > 0 ? WinRand() % nFrames : 0));
    }
}
