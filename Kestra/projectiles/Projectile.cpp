/*
 * Carries effects from a source to a target and keeps a record of what was brought. A projectile
 * collects effects while being set up, and OnArrival wakes a waiting projectile, plays the sound,
 * hands the effects over as messages, then removes and deletes the projectile. CarriesTo and
 * TakeAimedAt answer whether an effect is accounted for by a projectile, looking first at the
 * game's records of arrivals and then at projectiles still in flight. Other objects are reached by
 * id through the registry, whose shares and denies must be released on each path out.
 */
#include "projectiles/Projectile.h"

#include <cmath>
#include <cstring>

#include "KestraTalvik.h"
#include "WinTime.h"
#include "animations/GameAnimationType.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "net/TkNetwork.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "projectiles/VisualEffect.h"
#include "res/types/TkResBitmap.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidCell.h"

namespace {

CGameObjectArray* Registry() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cObjectArray : nullptr;
}

// Whether a projectile in the area answers fnWanted.
template <class Wanted>
BOOL FliesIn(CGameObjectArray& cObjects, CGameArea* pArea, Wanted fnWanted) {
    constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
    for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
        for (CPtrList* pList : {&pArea->m_lVertSort[nList], &pArea->m_lVertSortAdd[nList]}) {
            for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
                const LONG nId = SlotToId(pList->GetNext(pos));
                CGameObject* pObject = nullptr;
                // An id that can no longer be shared is passed over rather than ending the search.
                if (cObjects.GetShareWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) continue;
                const CProjectile* pProjectile = dynamic_cast<CProjectile*>(pObject);
                const BOOL bWanted = pProjectile != nullptr && fnWanted(*pProjectile);
                // The share covers only the test itself and is given back before either outcome.
                cObjects.ReleaseShare(nId, T);
                if (bWanted) return TRUE;
            }
        }
    }
    return FALSE;
}

// Whether a projectile answering fnWanted flies in the area of the source,
// where what comes from it is fired.
template <class Wanted>
BOOL FliesWhereSourceIs(CVntGame* pGame, LONG nSourceId, Wanted fnWanted) {
    CGameObjectArray* pObjects = &pGame->m_cObjectArray;
    CGameObject* pSource = nullptr;
    if (pObjects->GetShareWaiting(nSourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    // Only the area pointer is needed, so the source is released before the search takes shares of
    // its own.
    CGameArea* pArea = pSource->m_pArea;
    pObjects->ReleaseShare(nSourceId, CGameObjectArray::THREAD_ASYNCH);
    return pArea != nullptr && FliesIn(*pObjects, pArea, fnWanted);
}

// Matches a projectile by its direct source or by the origin it was given in place of that source.
BOOL IsFrom(const CProjectile& c, LONG nSourceId) { return c.m_sourceId == nSourceId || c.Origin() == nSourceId; }

}  // namespace

CProjectile::CProjectile()
    : m_wProjectileType(0),
      m_nSpeed(0),
      m_sourceId(CGameObjectArray::INVALID_INDEX),
      m_targetId(CGameObjectArray::INVALID_INDEX),
      m_originId(CGameObjectArray::INVALID_INDEX),
      m_activateId(CGameObjectArray::INVALID_INDEX),
      m_lEffects(10),
      m_wSparkleColour(0),
      m_ptExact{0, 0},
      m_ptVelocity{0, 0},
      m_ptDrift{0, 0},
      m_ptRandomMin{0, 0},
      m_ptRandomMax{0, 0},
      m_bKeepTargetHeight(FALSE),
      m_ptTarget{0, 0},
      m_wDriftDecay(0),
      m_bSparkleTrail(FALSE),
      m_dwDrawFlags(0),
      m_pFireArea(nullptr),
      m_bFireSoundLoop(FALSE),
      m_bArrivalSoundLoop(FALSE),
      m_bUseHeight(0),
      m_nHeightStart(0),
      m_nHeightCurrent(0),
      m_nDistanceSquaredStart(0),
      m_ptAim{0, 0},
      m_nPassCount(0),
      m_visualEffectId(CGameObjectArray::INVALID_INDEX) {
    memset(m_terrainTable, 0, sizeof(m_terrainTable));
}

CProjectile::~CProjectile() {
    if (CVntGame* pGame = Game()) {
        // The closing note goes under the origin with no target, before the effects are deleted.
        pGame->m_cProjectileReaches.Note(Origin(), CGameObjectArray::INVALID_INDEX, nullptr, GetTickCount());
    }
    ClearEffects();
}

// The origin, when set, takes the place of the source in the records of what was reached.
LONG CProjectile::Origin() const { return m_originId != CGameObjectArray::INVALID_INDEX ? m_originId : m_sourceId; }

void CProjectile::NoteReached(LONG nTargetId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nTargetId == CGameObjectArray::INVALID_INDEX) return;
    pGame->m_cProjectileReaches.Note(Origin(), nTargetId, nullptr, GetTickCount(), m_id);
}

// Must run while m_lHostEffects is still filled, because each effect on it gets a record of its
// own.
void CProjectile::NoteDelivered(LONG nTargetId) {
    NoteReached(nTargetId);
    for (POSITION pos = m_lHostEffects.GetHeadPosition(); pos != nullptr;) {
        NoteCarried(nTargetId, *m_lHostEffects.GetNext(pos), m_id);
    }
}

void CProjectile::NoteCarried(LONG nTargetId, const CGameEffect& cEffect, LONG nProjectileId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nTargetId == CGameObjectArray::INVALID_INDEX ||
        cEffect.m_sourceId == CGameObjectArray::INVALID_INDEX) {
        return;
    }
    // Filed under the effect's own source, which need not be the projectile's, so effects without
    // a source are left out.
    const SProjectileEffectKey cKey = SProjectileEffectKey::Of(cEffect);
    pGame->m_cProjectileCarries.Note(cEffect.m_sourceId, nTargetId, &cKey, GetTickCount(), nProjectileId);
}

// What a copy builds for itself is built as it reaches its targets, so the
// record of ours, which set out first, holds it before the copy's comes.
BOOL CProjectile::CarriesTo(LONG nSourceId, LONG nTargetId, const CGameEffect& cEffect) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nSourceId == CGameObjectArray::INVALID_INDEX ||
        nTargetId == CGameObjectArray::INVALID_INDEX) {
        return FALSE;
    }
    const SProjectileEffectKey cKey = SProjectileEffectKey::Of(cEffect);
    const DWORD nNow = GetTickCount();
    // An arrival already on record within the grace time settles it without searching the area.
    if (pGame->m_cProjectileCarries.Take(nSourceId, nTargetId, cKey, nNow, LANDING_GRACE_MS)) return TRUE;
    // One still on its way brings each of its effects once: what it brought
    // ahead is noted spent under its own name, which its arrival renews.
    return FliesWhereSourceIs(pGame, nSourceId, [&](const CProjectile& c) {
        if (c.m_targetId != nTargetId) return FALSE;
        for (POSITION pos = c.m_lHostEffects.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* p = c.m_lHostEffects.GetNext(pos);
            // The effect must come from the same source, and its key must cover the one asked for.
            if (p->m_sourceId != nSourceId || !SProjectileEffectKey::Of(*p).Covers(cKey)) continue;
            if (pGame->m_cProjectileCarries.TakeAhead(c.m_id, nSourceId, nTargetId, SProjectileEffectKey::Of(*p),
                                                      nNow)) {
                return TRUE;
            }
        }
        return FALSE;
    });
}

BOOL CProjectile::TakeAimedAt(LONG nSourceId, LONG nTargetId, const CGameEffect& cEffect) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nSourceId == CGameObjectArray::INVALID_INDEX ||
        nTargetId == CGameObjectArray::INVALID_INDEX) {
        return FALSE;
    }
    const ULONGLONG nKey = SProjectileEffectKey::Of(cEffect).Hash();
    const DWORD nNow = GetTickCount();
    if (pGame->m_cProjectileReaches.Deliver(nSourceId, nTargetId, nKey, nNow, LANDING_GRACE_MS)) return TRUE;
    CGameObjectArray* pObjects = &pGame->m_cObjectArray;
    CGameObject* pTarget = nullptr;
    if (pObjects->GetShareWaiting(nTargetId, CGameObjectArray::THREAD_ASYNCH, &pTarget) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    // Position and area are copied out so that the target's share is not held during the search.
    const POINT ptTarget = pTarget->m_pos;
    const CGameArea* pTargetArea = pTarget->m_pArea;
    pObjects->ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH);
    return FliesWhereSourceIs(pGame, nSourceId, [&](const CProjectile& c) -> BOOL {
        if (!IsFrom(c, nSourceId)) return FALSE;
        // A projectile counts if it is aimed at this target, or if it flies in the target's area
        // and its own path could touch that point.
        if (c.m_targetId != nTargetId && !(c.m_pArea == pTargetArea && c.CouldReach(ptTarget))) return FALSE;
        return pGame->m_cProjectileReaches.DeliverAhead(c.m_id, c.Origin(), nTargetId, nKey, nNow);
    });
}

// The base reaches nothing besides its named target, so for it only a matching m_targetId counts
// in TakeAimedAt.
BOOL CProjectile::CouldReach(const POINT& /*pt*/) const { return FALSE; }

// Measured as the area searches measure, with y stretched by 4/3.
BOOL CProjectile::WithinReach(const POINT& ptFrom, const POINT& ptTo, LONG nReach, const POINT& pt) {
    const double ax = ptFrom.x, ay = ptFrom.y * 4.0 / 3;
    const double dx = ptTo.x - ax, dy = ptTo.y * 4.0 / 3 - ay;
    const double px = pt.x, py = pt.y * 4.0 / 3;
    const double nLength = dx * dx + dy * dy;
    // t is the place along the path nearest to pt, held between its two ends; a path of no length
    // uses ptFrom. From (0, 0) to (100, 0), the point (50, 30) has a stretched y of 40, so t is
    // 0.5 and the distance is 40.
    double t = nLength > 0 ? ((px - ax) * dx + (py - ay) * dy) / nLength : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    const double nWithin = static_cast<double>(nReach) + REACH_SLACK;
    return ex * ex + ey * ey <= nWithin * nWithin;
}

// The bitmap's colours stand in for the cell's only while the bitmap is
// demanded, so the cell never keeps entries that may be freed. A cell given
// colour ranges of its own gets them back.
BOOL CProjectile::RenderCellOnFxInPalette(CVantorel& cView, CVidCell* pCell, CVidBitmap* pPaletteBitmap, int x, int y,
                                          DWORD dwFlags, int nTranslucency) {
    if (pCell == nullptr) return FALSE;
    // Without a usable bitmap the cell is drawn in its own colours.
    if (pPaletteBitmap == nullptr || !pPaletteBitmap->DemandResource()) {
        return cView.RenderCellOnFx(pCell, x, y, dwFlags, nTranslucency);
    }
    CResBitmap* pRes = pPaletteBitmap->m_resBitmap.GetRes();
    const BYTE* pTable = pRes != nullptr ? pRes->GetColorTable() : nullptr;
    if (pTable == nullptr || pRes->GetColorCount() <= 0) {
        // From here on the bitmap is demanded, so each way out has to release it once.
        pPaletteBitmap->ReleaseResource();
        return cView.RenderCellOnFx(pCell, x, y, dwFlags, nTranslucency);
    }
    const BOOL bOwnPalette = pCell->m_bPaletteOverride;
    // Copied before the override below replaces it.
    const CVidPalette cOwnPalette(pCell->m_cPalette);
    pCell->SetPaletteEntries(reinterpret_cast<const CVidPalEntry*>(pTable), pRes->GetColorCount(),
                             CVidPalette::TYPE_NORMAL);
    const BOOL bDrawn = cView.RenderCellOnFx(pCell, x, y, dwFlags, nTranslucency);
    if (bOwnPalette) {
        pCell->SetPalette(cOwnPalette);
    } else {
        pCell->SetPaletteEntries(nullptr, 0, CVidPalette::TYPE_NORMAL);
    }
    pPaletteBitmap->ReleaseResource();
    return bDrawn;
}

void CProjectile::Fire(CGameArea* /*pArea*/, LONG /*sourceId*/, LONG /*targetId*/, LONG /*x*/, LONG /*y*/,
                       SHORT /*nHeight*/, BYTE /*nVariant*/) {}

// Takes over the effect: it is later either passed on in a message or deleted by ClearEffects.
void CProjectile::AddEffect(CGameEffect* pEffect) {
    pEffect->m_projectileType = m_wProjectileType;
    m_lEffects.AddTail(pEffect);
}

// In a guest's session the effect goes on a separate list that is only recorded on arrival and
// then deleted. It never becomes a message, so the guest does not apply it a second time by
// itself.
void CProjectile::AddEffectIfHost(CGameEffect* pEffect) {
    CNetwork* pNetwork = Network();
    if (pNetwork != nullptr && SessionGuest()) {
        pEffect->m_projectileType = m_wProjectileType;
        m_lHostEffects.AddTail(pEffect);
        return;
    }
    AddEffect(pEffect);
}

void CProjectile::ClearEffects() {
    while (!m_lEffects.IsEmpty()) delete m_lEffects.RemoveHead();
    while (!m_lHostEffects.IsEmpty()) delete m_lHostEffects.RemoveHead();
}

// The size is 0 unless the projectile takes height into account.
SHORT CProjectile::GetTargetSize(CGameObject* pObject) const {
    if (!m_bUseHeight) return 0;
    return pObject->GetObjectType() == CGameObject::TYPE_SPRITE ? TARGET_SIZE_CREATURE : TARGET_SIZE_OBJECT;
}

// Both points have y stretched by 4/3 first, so the direction is measured on even axes.
SHORT CProjectile::GetDirection(LONG x, LONG y) const {
    const POINT ptFrom = {m_pos.x, m_pos.y * 4 / 3};
    const POINT ptTo = {x, y * 4 / 3};
    return GetDirectionBetweenPoints(ptFrom, ptTo);
}

// On success the source is returned still shared, and the caller must release sourceId. On nullptr
// nothing is held, but the ids and the firing area have been set all the same.
CGameObject* CProjectile::ShareFiringSource(CGameArea* pArea, LONG sourceId, LONG targetId) {
    m_sourceId = sourceId;
    m_targetId = targetId;
    m_pFireArea = pArea;
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr ||
        pGame->m_cObjectArray.GetShareWaiting(sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        return nullptr;
    }
    return pSource;
}

// Only places the projectile; unlike Place in the area effect objects, it does not register it.
void CProjectile::StandAt(CGameArea* pArea, const POINT& pt, LONG nHeight) {
    if (pArea != nullptr) {
        AddToArea(pArea, pt, nHeight, CGameObject::LIST_FRONT);
    } else {
        m_pos = pt;
        m_posZ = nHeight;
    }
}

void CProjectile::PlaySound(const CResRef& cName, BOOL bLoop, BOOL bKeepPlaying) {
    // Stopping comes before the check for a name, so an empty name silences the current sound.
    m_sound.Stop();
    if (cName.IsEmpty()) return;
    if (m_sound.m_resWave.GetResRef().IsNotEqual(cName)) m_sound.m_resWave.SetResRef(cName, TRUE, FALSE);
    if (bLoop) m_sound.SetLooping(TRUE);
    if (bKeepPlaying) m_sound.SetKeepPlayingOnDestroy(TRUE);
    // Uses the area noted when firing, so m_pFireArea must be set before a sound is played.
    m_sound.SetChannel(SOUND_CHANNEL, m_pFireArea);
    m_sound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
}

// TRUE also when there is nothing to wake; FALSE means only that the waiting projectile could not
// be obtained.
BOOL CProjectile::ActivateWaiting() {
    if (m_activateId == CGameObjectArray::INVALID_INDEX) return TRUE;
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return TRUE;
    CGameObject* pObject = nullptr;
    if (pObjects->GetDenyWaiting(m_activateId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    // Only projectiles name one another here.
    if (CProjectile* pWaiting = dynamic_cast<CProjectile*>(pObject)) pWaiting->Activate();
    pObjects->ReleaseDeny(m_activateId, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

void CProjectile::OnArrival() {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return;
    constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
    ActivateWaiting();
    // Asked to keep playing, because the projectile that owns the sound is deleted a few steps
    // later.
    PlaySound(m_arrivalSound, m_bArrivalSoundLoop, TRUE);
    if (m_visualEffectId != CGameObjectArray::INVALID_INDEX) {
        const LONG nId = m_visualEffectId;
        CGameObject* pObject = nullptr;
        if (pObjects->GetDenyWaiting(nId, T, &pObject) == CGameObjectArray::SUCCESS) {
            pObjects->ReleaseDeny(nId, T);
            if (CVisualEffect* pEffect = dynamic_cast<CVisualEffect*>(pObject)) pEffect->Remove();
            m_visualEffectId = CGameObjectArray::INVALID_INDEX;
        }
    }
    // The effects must go out before the removal below, since the destructor deletes those still
    // on the lists.
    ApplyEffectsToTarget();
    RemoveFromArea();
    // May delete this object, so nothing can follow it.
    UnregisterAndDelete();
}

// Ends the projectile without delivering: its effects are deleted with it.
void CProjectile::RemoveSelf() {
    RemoveFromArea();
    UnregisterAndDelete();
}

// Waits out another thread's share rather than leaving a removed projectile
// registered with nobody left to delete it.
void CProjectile::UnregisterAndDelete() {
    CGameObjectArray* pObjects = Registry();
    // A projectile that was never registered is left alone here, and CProjectileInstant::Fire
    // counts on that when it deletes itself.
    if (pObjects == nullptr || m_id == CGameObjectArray::INVALID_INDEX) return;
    if (pObjects->DeleteWaiting(m_id, CGameObjectArray::THREAD_ASYNCH, nullptr) == CGameObjectArray::SUCCESS) {
        delete this;
    }
}

void CProjectile::ApplyEffectsToTarget() {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return;
    constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
    CGameObject* pTarget = nullptr;
    // With the target gone the effects stay on their lists until the destructor clears them.
    if (pObjects->GetShareWaiting(m_targetId, T, &pTarget) != CGameObjectArray::SUCCESS) return;
    // Only targets with a TYPE_AIBASE bit take effects, and a creature immune to this projectile
    // type refuses them as well.
    BOOL bRefused = (pTarget->GetObjectType() & CGameObject::TYPE_AIBASE) == 0;
    if (!bRefused && pTarget->GetObjectType() == CGameObject::TYPE_SPRITE) {
        const CGameSprite* pSprite = static_cast<const CGameSprite*>(pTarget);
        bRefused = pSprite->m_derivedStats.m_cImmunitiesProjectile.OnList(m_wProjectileType);
    }
    if (bRefused) {
        // A refusal still counts as having reached the target, but no effect is recorded as
        // carried.
        NoteReached(m_targetId);
        ClearEffects();
        pObjects->ReleaseShare(m_targetId, T);
        return;
    }
    // Has to come before the host effects are deleted, as the records are made from them.
    NoteDelivered(m_targetId);
    while (!m_lHostEffects.IsEmpty()) delete m_lHostEffects.RemoveHead();
    if (!m_lEffects.IsEmpty()) {
        CTypedPtrList<CPtrList, CMessageAddEffect*> lMessages;
        while (!m_lEffects.IsEmpty()) {
            // RemoveHead takes the effect off the list as its message receives it, so ClearEffects
            // will not delete it too.
            lMessages.AddTail(new CMessageAddEffect(m_lEffects.RemoveHead(), m_sourceId, m_targetId));
        }
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffectBatch(lMessages, m_sourceId, m_targetId),
                                                      FALSE);
    }
    pObjects->ReleaseShare(m_targetId, T);
}

void CProjectile::GetLaunchPoint(LONG objectId, POINT& pt, BOOL bFacing) {
    CGameObjectArray* pObjects = Registry();
    if (pObjects == nullptr) return;
    constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
    CGameObject* pObject = nullptr;
    // When the object cannot be shared pt is left as it was, so the caller should fill it
    // beforehand.
    if (pObjects->GetShare(objectId, T, &pObject) != CGameObjectArray::SUCCESS) return;
    // Only the trapped kinds launch from a point of their own; every other
    // object a projectile can come from, a tiled object that a peer's
    // spell-hit names included, launches from where it stands.
    switch (pObject->GetObjectType()) {
        case CGameObject::TYPE_CONTAINER:
            pt = static_cast<CGameContainer*>(pObject)->m_ptTrapLaunch;
            break;
        case CGameObject::TYPE_DOOR: {
            const CGameDoor* pDoor = static_cast<CGameDoor*>(pObject);
            pt.x = static_cast<WORD>(pDoor->m_ptTrapLaunchX);
            pt.y = static_cast<WORD>(pDoor->m_ptTrapLaunchY);
            break;
        }
        case CGameObject::TYPE_TRIGGER:
            pt = static_cast<CGameTrigger*>(pObject)->m_ptTrapLaunch;
            break;
        default:
            pt = *pObject->GetPos();
            break;
    }
    if (bFacing && pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        TK_ASSERT(pSprite->m_animation.m_animation != nullptr);
        const RECT& rSelect = pSprite->m_animation.GetSelectionRect();
        const LONG a = rSelect.right;
        const LONG b = rSelect.bottom;
        const LONG nA = static_cast<SHORT>(a * a);
        const LONG nB = static_cast<SHORT>(b * b);
        // For a selection box with right 30 and bottom 40 this is the root of 1440000 / 2500,
        // which is 24. The test avoids dividing by zero for an empty box.
        const LONG r = nA + nB != 0 ? static_cast<LONG>(std::sqrt(static_cast<double>((nA * nB) / (nA + nB)))) : 0;
        // Directions go in pairs, starting down the screen and turning through left, up and right.
        // With r at 24, directions 2 and 3 move the point 48 left and 48 down.
        switch (pSprite->m_nDirection) {
            case 0:
            case 1:
                pt.y += b >> 1;
                break;
            case 2:
            case 3:
                pt.x -= 2 * r;
                pt.y += 2 * r;
                break;
            case 4:
            case 5:
                pt.x -= 2 * a;
                pt.y += 1;
                break;
            case 6:
            case 7:
                pt.x -= 2 * r;
                pt.y -= 2 * r;
                break;
            case 8:
            case 9:
                pt.y -= 2 * b;
                break;
            case 10:
            case 11:
                pt.x += 2 * r;
                pt.y -= 2 * r;
                break;
            case 12:
            case 13:
                pt.x += 2 * a;
                pt.y += 1;
                break;
            case 14:
            case 15:
                pt.x += 2 * r;
                pt.y += 2 * r;
                break;
            default:
                TK_ASSERT(FALSE);
                break;
        }
    }
    pObjects->ReleaseShare(objectId, T);
}

// Never placed nor registered, so nobody else will delete it.
void CProjectileInstant::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG /*x*/, LONG /*y*/, SHORT /*nHeight*/,
                              BYTE /*nVariant*/) {
    m_targetId = targetId;
    m_sourceId = sourceId;
    m_pFireArea = pArea;
    // Cleared so that OnArrival finds no waiting projectile to activate.
    m_activateId = CGameObjectArray::INVALID_INDEX;
    // The whole flight happens inside this call, so the caller's pointer is no longer valid once
    // Fire returns.
    OnArrival();
    delete this;
}
