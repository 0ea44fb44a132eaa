// The area's object searches: nearest and n-th nearest, every match within a
// range or a polygon, counts, the ground pile of a square, and effects for
// every object. Distances stretch vertical differences by 4/3 and compare
// squares, so an object is within range r when dx^2 + dy'^2 <= r^2.
#include <cstdint>

#include "KestraTalvik.h"
#include "areas/AreaAssert.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameContainer.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"

namespace {

// These bits are tested against GetState: the flagged bit only in GetNearest, the invisible bit in
// the two ranked searches, the dead bit only in GetAllInRangeAlt.
const DWORD STATE_FLAGGED = 0x1;
const DWORD STATE_INVISIBLE = 0x10;
const DWORD STATE_DEAD = 0x800;
// The ranking keeps n + 1 places, n a byte.
const int MAX_RANKS = 256;

// Widened to 64 bits before the multiplication, so a large y cannot overflow on the way. The
// division drops the fraction: 30 gives 40, 10 gives 13. A greater y never gives a smaller result,
// so a list sorted by y stays sorted after the stretch.
LONGLONG YPrime(LONG y) { return static_cast<LONGLONG>(y) * 4 / 3; }

// The square loses the sign, so -10 and 10 both give 100. The 64-bit product matters from about
// 46,341 upwards, where the square no longer fits in a 32-bit LONG.
LONGLONG RangeSquared(LONG nRange) { return static_cast<LONGLONG>(nRange) * nRange; }

LONGLONG DistanceSquared(const POINT& a, const POINT& b) {
    const LONGLONG dx = static_cast<LONGLONG>(b.x) - a.x;
    // Each y is stretched and rounded before the subtraction, so one row of difference counts as 1
    // between y 1 and 2 but as 2 between y 2 and 3. The walks compute their row difference in the
    // same way, which keeps their early stop in agreement with this distance.
    const LONGLONG dy = YPrime(b.y) - YPrime(a.y);
    return dx * dx + dy * dy;
}

CGameSprite* AsSprite(CGameObject* pObject) {
    // The cast rests on the type tag alone. Callers take nullptr to mean "not a creature" and skip
    // the tests that only creatures have.
    return pObject->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(pObject) : nullptr;
}

// A share of one object on the update thread, given back when it ends; an
// object that cannot be shared is simply not there.
class CAreaShare {
public:
    CAreaShare(CGameObjectArray& cObjects, LONG nId) : m_cObjects(cObjects), m_nId(nId), m_pObject(nullptr) {
        if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &m_pObject, INFINITE) !=
            CGameObjectArray::SUCCESS) {
            // A null pointer is the mark for "no share held": the destructor releases only when it
            // is set, so a failed request must leave it null.
            m_pObject = nullptr;
        }
    }
    ~CAreaShare() {
        if (m_pObject != nullptr) m_cObjects.ReleaseShare(m_nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    // A copy would release the same share a second time, so copying is ruled out.
    CAreaShare(const CAreaShare&) = delete;
    CAreaShare& operator=(const CAreaShare&) = delete;
    CGameObject* Get() const { return m_pObject; }

private:
    CGameObjectArray& m_cObjects;
    LONG m_nId;
    CGameObject* m_pObject;
};

// Visit(nId, pObject) under the object's share; an object that cannot be
// shared is passed over (answers TRUE, as if it went on).
template <typename Visit>
BOOL VisitShared(CGameObjectArray& cObjects, LONG nId, Visit& visit) {
    CAreaShare cShare(cObjects, nId);
    // The share lasts until the return expression has been worked out, so the whole visit runs
    // under it. A visitor must not keep pObject after it returns; the id is what may be kept.
    return cShare.Get() == nullptr || visit(nId, cShare.Get());
}

// Walks a sorted list out from a node (the node itself left out), one step
// toward the head, then one toward the tail. Visit answers FALSE to close the
// direction it came from.
template <typename Visit>
void WalkOutwards(CPtrList& lList, CGameObjectArray& cObjects, POSITION posStart, Visit visit) {
    POSITION posUp = posStart;
    POSITION posDown = posStart;
    // These two steps throw away the start node's own value and move one position to each side of
    // it. posStart must be a real node, so callers turn away null first.
    lList.GetPrev(posUp);
    lList.GetNext(posDown);
    while (posUp != nullptr || posDown != nullptr) {
        // GetPrev moves posUp on before the visitor runs, so setting it to null afterwards closes
        // this direction for good while the other goes on. The loop ends when both sides are
        // closed or run out.
        if (posUp != nullptr && !VisitShared(cObjects, SlotToId(lList.GetPrev(posUp)), visit)) posUp = nullptr;
        if (posDown != nullptr && !VisitShared(cObjects, SlotToId(lList.GetNext(posDown)), visit)) posDown = nullptr;
    }
}

// Walks a sorted list from its head. Visit answers FALSE to stop.
template <typename Visit>
void WalkFromHead(CPtrList& lList, CGameObjectArray& cObjects, Visit visit) {
    POSITION pos = lList.GetHeadPosition();
    while (pos != nullptr) {
        // The position already points to the next node when the visit starts, so a visit that
        // passes its object over needs no step of its own.
        if (!VisitShared(cObjects, SlotToId(lList.GetNext(pos)), visit)) return;
    }
}

// The ranking of the n + 1 nearest: distances start past the range and ids
// at none.
class CRanking {
public:
    // nNth counts from zero: 0 keeps one place, 255 fills all 256.
    CRanking(BYTE nNth, LONG nRange) : m_nLast(nNth) {
        for (int i = 0; i <= m_nLast; i++) {
            // One past the squared range acts as an empty place that any distance in range beats.
            // With range 10 the places start at 101, so 100 gets in, while 101 does not under the
            // strict comparison.
            m_anDistance[i] = RangeSquared(nRange) + 1;
            m_anId[i] = CGameObjectArray::INVALID_INDEX;
        }
    }
    // The place a distance would take: before the first kept one greater
    // (bBeforeEqual: greater or equal); -1 when it would be dropped.
    int PlaceOf(LONGLONG d, BOOL bBeforeEqual) const {
        for (int i = 0; i <= m_nLast; i++) {
            // With 25, 25 and 101 kept, a distance of 25 takes place 2 normally and place 0 with
            // bBeforeEqual. The flag thus decides whether the earlier or the later find wins a
            // tie.
            if (m_anDistance[i] > d || (bBeforeEqual && m_anDistance[i] == d)) return i;
        }
        return -1;
    }
    void Insert(int nPlace, LONGLONG d, LONG nId) {
        // Shifts from the back so that no entry is overwritten before it has been moved; the one
        // in the last place drops out. nPlace must lie between 0 and m_nLast, so a -1 from PlaceOf
        // has to be turned away before the call.
        for (int i = m_nLast; i > nPlace; i--) {
            m_anDistance[i] = m_anDistance[i - 1];
            m_anId[i] = m_anId[i - 1];
        }
        m_anDistance[nPlace] = d;
        m_anId[nPlace] = nId;
    }
    // Stays at the squared range plus one until all n + 1 places are taken, then shrinks with each
    // better find. GetNearest uses it to stop its walk sooner.
    LONGLONG Limit() const { return m_anDistance[m_nLast]; }
    // The n-th; with fewer found, the farthest found.
    LONG Answer() const {
        // With nNth 3 and only two objects found, places 3 and 2 hold no id and the answer comes
        // from place 1. INVALID_INDEX comes back only when nothing ranked at all.
        for (int i = m_nLast; i >= 0; i--) {
            if (m_anId[i] != CGameObjectArray::INVALID_INDEX) return m_anId[i];
        }
        return CGameObjectArray::INVALID_INDEX;
    }

private:
    int m_nLast;
    LONGLONG m_anDistance[MAX_RANKS];
    LONG m_anId[MAX_RANKS];
};

}  // namespace

BOOL CGameArea::IsDeactivated(CGameObject* pObject) const {
    CGameSprite* pSprite = AsSprite(pObject);
    // Anything that is not a creature answers FALSE, so this test never shuts out containers,
    // triggers and the like.
    return pSprite != nullptr && pSprite->GetDeactivated() != 0;
}

// Objects other than creatures always count as active. The searches for a single nearest object
// pass TRUE and so also require m_bPresenceAllowed; the ones that fill a list pass FALSE and do
// without it.
BOOL CGameArea::IsActive(CGameObject* pObject, BOOL bAllThree) const {
    CGameSprite* pSprite = AsSprite(pObject);
    if (pSprite == nullptr) return TRUE;
    return pSprite->m_bActiveBySchedule && pSprite->m_bActive && (!bAllThree || pSprite->m_bPresenceAllowed);
}

BOOL CGameArea::IsSelectable(CGameObject* pObject) const {
    CGameSprite* pSprite = AsSprite(pObject);
    return pSprite == nullptr || pSprite->m_animation.IsShown();
}

DWORD CGameArea::GetState(CGameObject* pObject) const {
    CGameSprite* pSprite = AsSprite(pObject);
    // Zero for other objects makes each flag test on them come out false, so callers need no type
    // check before testing a bit.
    return pSprite != nullptr ? pSprite->m_derivedStats.m_generalState : 0;
}

BOOL CGameArea::IsPartyMember(LONG nId) const {
    CVntGame* pGame = Game();
    // Portrait number -1 means the id is not in the party; without a game nobody is.
    return pGame != nullptr && pGame->GetCharacterPortraitNum(nId) != -1;
}

BOOL CGameArea::SourceCanSee(LONG nSourceId, const POINT& pt) const {
    // A party member's square must be in sight at present, while for any other source it is enough
    // that the square has been explored.
    return IsPartyMember(nSourceId) ? m_cVisibility.IsSeen(pt) : m_cVisibility.IsExplored(pt);
}

LONG CGameArea::GetNearest(LONG nSourceId, const CAIObjectType& cType, LONG nRange, const BYTE* terrainTable,
                           BOOL bCheckLOS, BOOL bSeeInvisible, BOOL bSkipFlagged, BYTE nNth) {
    AREA_ASSERT(terrainTable != nullptr, "terrainTable != NULL");
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::INVALID_INDEX;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CAIObjectType typeSource;
    POINT ptSource;
    POSITION posSource;
    {
        CAreaShare cSource(cObjects, nSourceId);
        if (cSource.Get() == nullptr) return CGameObjectArray::INVALID_INDEX;
        // The type and the position are copied because the pointers belong to the object, and its
        // share is given back at the end of this block, before the walk starts.
        typeSource = *cSource.Get()->GetAIType();
        ptSource = *cSource.Get()->GetPos();
        if (ptSource.x < 0 || ptSource.y < 0) return CGameObjectArray::INVALID_INDEX;
        // A source outside the front list has no node there to walk out from, so the search starts
        // from its position and runs from the list's head. That search takes no bSkipFlagged and
        // does not look at immunities to the source's type.
        if (cSource.Get()->GetVertListType() != CGameObject::LIST_FRONT) {
            return GetNthNearest(ptSource, cType, nRange, terrainTable, bCheckLOS, bSeeInvisible, nNth);
        }
        posSource = cSource.Get()->GetVertListPos();
    }
    // The position must fall on a tile of the visibility map before SourceCanSee may ask about it,
    // and the walk needs a node to start from.
    if (ptSource.x / CVisibilityMap::TILE_SIZE >= m_cVisibility.GetWidth() ||
        ptSource.y / CVisibilityMap::TILE_SIZE >= m_cVisibility.GetHeight() || posSource == nullptr) {
        return CGameObjectArray::INVALID_INDEX;
    }
    if (bCheckLOS && !SourceCanSee(nSourceId, ptSource)) return CGameObjectArray::INVALID_INDEX;

    CRanking cRanking(nNth, nRange);
    const LONGLONG nSourceY = YPrime(ptSource.y);
    WalkOutwards(m_lVertSort[CGameObject::LIST_FRONT], cObjects, posSource, [&](LONG nId, CGameObject* pObject) {
        const POINT pt = *pObject->GetPos();
        const LONGLONG dy = YPrime(pt.y) - nSourceY;
        // Further nodes on this side are at least as many rows away, so none of them can rank and
        // the side is closed. The limit is read afresh at each visit, so a full ranking narrows
        // the band as the walk goes on.
        if (dy * dy >= cRanking.Limit()) return FALSE;
        // An object without a list position is passed over, but the walk goes on past it.
        if (pObject->GetVertListPos() == nullptr) return TRUE;
        // One no nearer than the last ranked would not rank: the distance
        // passes over most of the row band before the creature's tests.
        const LONGLONG d = DistanceSquared(ptSource, pt);
        if (d >= cRanking.Limit()) return TRUE;
        if (CGameSprite* pSprite = AsSprite(pObject)) {
            const DWORD nState = GetState(pObject);
            // A creature is passed over when its immunity list holds the source's type, as well as
            // for being flagged, not shown, invisible, deactivated or inactive. Objects of other
            // kinds skip this block and need only match the type.
            if ((bSkipFlagged && (nState & STATE_FLAGGED)) || !IsSelectable(pObject) ||
                pSprite->m_derivedStats.m_cImmunitiesAIType.OnList(typeSource) ||
                ((nState & STATE_INVISIBLE) && !bSeeInvisible) || IsDeactivated(pObject) || !IsActive(pObject, TRUE)) {
                return TRUE;
            }
        }
        if (!pObject->GetAIType()->Matches(cType, FALSE, FALSE)) return TRUE;
        const int nPlace = cRanking.PlaceOf(d, FALSE);
        if (nPlace < 0) return TRUE;
        // The line of sight is traced only for a candidate that has already earned a place, and a
        // blocked one leaves the ranking as it was.
        if (bCheckLOS && !CheckLineOfSight(ptSource, pt, terrainTable, TRUE)) return TRUE;
        cRanking.Insert(nPlace, d, nId);
        return TRUE;
    });
    return cRanking.Answer();
}

// Ranked by distance within the range; an equal distance goes before the
// candidate found earlier. A candidate past the range never ranks, even one
// that lies exactly one beyond it.
LONG CGameArea::GetNthNearest(const POINT& pt, const CAIObjectType& cType, LONG nRange, const BYTE* terrainTable,
                              BOOL bCheckLOS, BOOL bSeeInvisible, BYTE nNth) {
    AREA_ASSERT(terrainTable != nullptr, "terrainTable != NULL");
    CVntGame* pGame = Game();
    if (pGame == nullptr || pt.x < 0 || pt.y < 0) return CGameObjectArray::INVALID_INDEX;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CRanking cRanking(nNth, nRange);
    const LONGLONG nPointY = YPrime(pt.y);
    WalkFromHead(m_lVertSort[CGameObject::LIST_FRONT], cObjects, [&](LONG nId, CGameObject* pObject) {
        const POINT ptObject = *pObject->GetPos();
        const LONGLONG nObjectY = YPrime(ptObject.y);
        // The list runs from small y to large, so the first object too far below ends the walk,
        // while one too far above is merely passed over. For a point at y 300 (stretched 400) and
        // range 50, y 338 gives 450 and is tested, and y 339 gives 452 and stops the walk.
        if (nObjectY - nPointY > nRange) return FALSE;
        if (nPointY - nObjectY > nRange) return TRUE;
        if (AsSprite(pObject) != nullptr && (!IsActive(pObject, TRUE) || !IsSelectable(pObject) ||
                                             ((GetState(pObject) & STATE_INVISIBLE) && !bSeeInvisible))) {
            return TRUE;
        }
        if (!pObject->GetAIType()->Matches(cType, FALSE, FALSE)) return TRUE;
        const LONGLONG d = DistanceSquared(pt, ptObject);
        // Needed because PlaceOf is asked to go before equal distances here. With range 10 an
        // empty place holds 101, and a candidate at exactly 101 would otherwise take it.
        if (d > RangeSquared(nRange)) return TRUE;
        const int nPlace = cRanking.PlaceOf(d, TRUE);
        if (nPlace < 0) return TRUE;
        if (bCheckLOS && !CheckLineOfSight(pt, ptObject, terrainTable, FALSE)) return TRUE;
        cRanking.Insert(nPlace, d, nId);
        return TRUE;
    });
    return cRanking.Answer();
}

LONG CGameArea::GetNearestByDialog(LONG nSourceId, const CResRef& cDialog, LONG nRange) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::INVALID_INDEX;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    POINT ptSource;
    POSITION posSource;
    {
        CAreaShare cSource(cObjects, nSourceId);
        if (cSource.Get() == nullptr) return CGameObjectArray::INVALID_INDEX;
        // The source's list position is used below as a node of the front list, so the source has
        // to be in that list.
        AREA_ASSERT(cSource.Get()->GetVertListType() == CGameObject::LIST_FRONT,
                    "pObject->GetVertListType() == CGameObject::LIST_FRONT");
        ptSource = *cSource.Get()->GetPos();
        posSource = cSource.Get()->GetVertListPos();
    }
    if (ptSource.x < 0 || ptSource.y < 0 || posSource == nullptr) return CGameObjectArray::INVALID_INDEX;
    LONGLONG nBest = RangeSquared(nRange) + 1;
    LONG nBestId = CGameObjectArray::INVALID_INDEX;
    const LONGLONG nSourceY = YPrime(ptSource.y);
    WalkOutwards(m_lVertSort[CGameObject::LIST_FRONT], cObjects, posSource, [&](LONG nId, CGameObject* pObject) {
        const POINT pt = *pObject->GetPos();
        const LONGLONG dy = YPrime(pt.y) - nSourceY;
        // nBest shrinks with each find, so the band of rows still worth visiting narrows too.
        if (dy * dy >= nBest) return FALSE;
        CGameSprite* pSprite = AsSprite(pObject);
        if (pSprite == nullptr || !IsActive(pObject, TRUE) || pObject->GetVertListPos() == nullptr) return TRUE;
        // A match on either dialog is enough; the creature is passed over only when both differ.
        if (pSprite->m_dialog.IsNotEqual(cDialog) && pSprite->m_secondDialog.IsNotEqual(cDialog)) return TRUE;
        const LONGLONG d = DistanceSquared(ptSource, pt);
        // The comparison is strict, so of two creatures equally far away the one visited first
        // stays. The walk takes the node toward the head before the one toward the tail.
        if (d < nBest) {
            nBest = d;
            nBestId = nId;
        }
        return TRUE;
    });
    return nBestId;
}

// Shared by the two region searches below. It walks the back list to its end with no early stop by
// row, looks only at triggers, and leaves the caller's own condition to test. It answers
// INVALID_INDEX when nothing within the range passes.
template <typename Test>
LONG CGameArea::GetNearestInBackList(const POINT& ptSource, LONG nRange, Test test) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::INVALID_INDEX;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    LONGLONG nBest = RangeSquared(nRange) + 1;
    LONG nBestId = CGameObjectArray::INVALID_INDEX;
    WalkFromHead(m_lVertSort[CGameObject::LIST_BACK], cObjects, [&](LONG nId, CGameObject* pObject) {
        if (pObject->GetObjectType() != CGameObject::TYPE_TRIGGER || pObject->GetVertListPos() == nullptr) {
            return TRUE;
        }
        const POINT pt = *pObject->GetPos();
        const LONGLONG d = DistanceSquared(ptSource, pt);
        // test runs only for a trigger nearer than the best so far, so a costly condition such as
        // a line of sight is not worked out for the others. On equal distances the earlier one in
        // the list stays.
        if (d >= nBest || !test(static_cast<CGameTrigger*>(pObject), pt)) return TRUE;
        nBest = d;
        nBestId = nId;
        return TRUE;
    });
    return nBestId;
}

LONG CGameArea::GetNearestRegionTo(LONG nSourceId, const CResRef& cArea, LONG nRange) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::INVALID_INDEX;
    POINT ptSource;
    {
        CAreaShare cSource(pGame->m_cObjectArray, nSourceId);
        if (cSource.Get() == nullptr) return CGameObjectArray::INVALID_INDEX;
        AREA_ASSERT(cSource.Get()->GetVertListType() == CGameObject::LIST_FRONT,
                    "pObject->GetVertListType() == CGameObject::LIST_FRONT");
        ptSource = *cSource.Get()->GetPos();
    }
    if (ptSource.x < 0 || ptSource.y < 0) return CGameObjectArray::INVALID_INDEX;
    return GetNearestInBackList(ptSource, nRange, [&](CGameTrigger* pRegion, const POINT&) {
        // Only the destination area decides here; the trigger's kind is not looked at.
        return !pRegion->m_destinationArea.IsNotEqual(cArea);
    });
}

LONG CGameArea::GetNearestTravelRegion(LONG nSourceId, LONG nRange, const BYTE* terrainTable, BOOL bCheckLOS) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::INVALID_INDEX;
    POINT ptSource;
    {
        CAreaShare cSource(pGame->m_cObjectArray, nSourceId);
        // Unlike GetNearestRegionTo, a source outside the front list is answered with
        // INVALID_INDEX instead of an assertion.
        if (cSource.Get() == nullptr || cSource.Get()->GetVertListType() != CGameObject::LIST_FRONT) {
            return CGameObjectArray::INVALID_INDEX;
        }
        ptSource = *cSource.Get()->GetPos();
    }
    if (ptSource.x < 0 || ptSource.y < 0) return CGameObjectArray::INVALID_INDEX;
    if (bCheckLOS && !SourceCanSee(nSourceId, ptSource)) return CGameObjectArray::INVALID_INDEX;
    return GetNearestInBackList(ptSource, nRange, [&](CGameTrigger* pRegion, const POINT& pt) {
        // The kind is checked first, so no line of sight is traced to other triggers, and
        // terrainTable is read only when bCheckLOS is set.
        return pRegion->m_triggerType == CGameTrigger::KIND_TRAVEL &&
               (!bCheckLOS || CheckLineOfSight(ptSource, pt, terrainTable, TRUE));
    });
}

void CGameArea::GetAllInRange(POSITION posStart, const POINT& pt, const CAIObjectType& cType, LONG nRange,
                              const BYTE* terrainTable, CListCore<LONG, LONG>& lIds, BOOL bCheckLOS,
                              BOOL bMatchOption) {
    CVntGame* pGame = Game();
    // posStart has to be a node of the front list. Its own object never gets into the result,
    // because the walk leaves the start node out.
    if (pGame == nullptr || posStart == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const LONGLONG nRangeSquared = RangeSquared(nRange);
    const LONGLONG nPointY = YPrime(pt.y);
    WalkOutwards(m_lVertSort[CGameObject::LIST_FRONT], cObjects, posStart, [&](LONG nId, CGameObject* pObject) {
        const POINT ptObject = *pObject->GetPos();
        const LONGLONG dy = YPrime(ptObject.y) - nPointY;
        // The range is fixed here, so a row difference exactly equal to it is still visited; the
        // side closes only beyond it.
        if (dy * dy > nRangeSquared) return FALSE;
        // The row band the walk covers spans the whole area's width: most of
        // it lies out of range, which the distance tells first.
        if (DistanceSquared(pt, ptObject) > nRangeSquared || IsDeactivated(pObject) ||
            pObject->GetVertListPos() == nullptr || !pObject->GetAIType()->Matches(cType, bMatchOption, FALSE) ||
            (bCheckLOS && !CheckLineOfSight(pt, ptObject, terrainTable, FALSE)) || !IsActive(pObject, FALSE)) {
            return TRUE;
        }
        // Ids are appended to whatever the caller's list already holds. They come in walk order,
        // alternating between the two sides, and not by distance.
        lIds.AddTail(nId);
        return TRUE;
    });
}

void CGameArea::GetAllInRangeFromPoint(const POINT& pt, const CAIObjectType& cType, LONG nRange,
                                       const BYTE* terrainTable, CListCore<LONG, LONG>& lIds, BOOL bCheckLOS,
                                       BOOL bMatchOption) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const LONGLONG nRangeSquared = RangeSquared(nRange);
    const LONGLONG nPointY = YPrime(pt.y);
    WalkFromHead(m_lVertSort[CGameObject::LIST_FRONT], cObjects, [&](LONG nId, CGameObject* pObject) {
        const POINT ptObject = *pObject->GetPos();
        // Only the far end is cut off by row. Objects too far above the point are visited and then
        // turned away by the distance test. With no start node to leave out, an object standing on
        // the point itself can be listed.
        if (YPrime(ptObject.y) - nPointY > nRange) return FALSE;
        if (DistanceSquared(pt, ptObject) > nRangeSquared || IsDeactivated(pObject) ||
            !pObject->GetAIType()->Matches(cType, bMatchOption, FALSE) ||
            (bCheckLOS && !CheckLineOfSight(pt, ptObject, terrainTable, FALSE)) || !IsActive(pObject, FALSE) ||
            !IsSelectable(pObject)) {
            return TRUE;
        }
        lIds.AddTail(nId);
        return TRUE;
    });
}

void CGameArea::GetAllInRangeAlt(const POINT& pt, const CAIObjectType& cType, LONG nRange, const BYTE* terrainTable,
                                 CListCore<LONG, LONG>& lIds, BOOL bCheckLOS, BOOL bIncludeDead, BOOL bMatchOption) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const LONGLONG nRangeSquared = RangeSquared(nRange);
    // Goes through the back list to its end, with no stop by row, so the distance test alone
    // decides what is too far.
    WalkFromHead(m_lVertSort[CGameObject::LIST_BACK], cObjects, [&](LONG nId, CGameObject* pObject) {
        const POINT ptObject = *pObject->GetPos();
        if (DistanceSquared(pt, ptObject) > nRangeSquared || IsDeactivated(pObject) ||
            !pObject->GetAIType()->Matches(cType, bMatchOption, FALSE) ||
            (bCheckLOS && !CheckLineOfSight(pt, ptObject, terrainTable, FALSE)) || !IsActive(pObject, FALSE) ||
            !IsSelectable(pObject)) {
            return TRUE;
        }
        // The dead bit matters only for creatures; other objects are listed whatever bIncludeDead
        // says.
        if (AsSprite(pObject) != nullptr && (GetState(pObject) & STATE_DEAD) && !bIncludeDead) return TRUE;
        lIds.AddTail(nId);
        return TRUE;
    });
}

void CGameArea::GetAllInPoly(const RECT& rBounds, const CVidPolyVertex* pPoints, WORD nPoints,
                             const BYTE* /*terrainTable*/, CListCore<LONG, LONG>& lIds) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    WalkFromHead(m_lVertSort[CGameObject::LIST_FRONT], cObjects, [&](LONG nId, CGameObject* pObject) {
        // The rectangle first: it turns away nearly every object of a large
        // area before the creature's own flags are read.
        const POINT ptObject = *pObject->GetPos();
        // rBounds has to enclose the whole polygon, since a point outside it is dropped without
        // the polygon being asked. PtInRect leaves out the right and bottom edges, so a point
        // exactly on those is dropped as well.
        if (!PtInRect(&rBounds, ptObject) || IsDeactivated(pObject)) return TRUE;
        if (!CVidPoly::ContainsPoint(pPoints, nPoints, ptObject)) return TRUE;
        if (IsActive(pObject, FALSE) && IsSelectable(pObject)) lIds.AddTail(nId);
        return TRUE;
    });
}

// Counts by position and type only: deactivated, inactive or hidden creatures are included, and so
// is an object standing on the point itself.
LONG CGameArea::CountInRange(const POINT& pt, LONG nRange, const CAIObjectType& cType) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const LONGLONG nRangeSquared = RangeSquared(nRange);
    LONG nCount = 0;
    WalkFromHead(m_lVertSort[CGameObject::LIST_FRONT], cObjects, [&](LONG, CGameObject* pObject) {
        const POINT ptObject = *pObject->GetPos();
        const LONGLONG dx = static_cast<LONGLONG>(ptObject.x) - pt.x;
        const LONGLONG dy = YPrime(ptObject.y) - YPrime(pt.y);
        // The box test comes before the circle. It also makes a negative range count nothing,
        // although its square is positive: with -5, any dx is either above -5 or below 5.
        if (dx > nRange || -dx > nRange || dy > nRange || -dy > nRange || dx * dx + dy * dy > nRangeSquared) {
            return TRUE;
        }
        if (pObject->GetAIType()->Matches(cType, FALSE, FALSE)) nCount++;
        return TRUE;
    });
    return nCount;
}

LONG CGameArea::CountInRect(const RECT& rect, const CAIObjectType& cType) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    LONG nCount = 0;
    WalkFromHead(m_lVertSort[CGameObject::LIST_FRONT], cObjects, [&](LONG, CGameObject* pObject) {
        // The rectangle is compared with the plain coordinates, without the 4/3 stretch, and again
        // no activity or visibility is asked for.
        if (PtInRect(&rect, *pObject->GetPos()) && pObject->GetAIType()->Matches(cType, FALSE, FALSE)) nCount++;
        return TRUE;
    });
    return nCount;
}

LONG CGameArea::FindGroundPile(const POINT& pt) {
    CVntGame* pGame = Game();
    // Division rounds toward zero, so -5 would land in square 0 together with 5. Negative
    // positions are therefore turned away here, and again for each pile below.
    if (pGame == nullptr || pt.x < 0 || pt.y < 0) return CGameObjectArray::INVALID_INDEX;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const LONG sx = pt.x / CSearchBitmap::SQUARE_WIDTH;
    const LONG sy = pt.y / CSearchBitmap::SQUARE_HEIGHT;
    // A pile may stand in either of these lists, so both are searched, the main one first.
    CPtrList* aLists[2] = {&m_lVertSort[CGameObject::LIST_BACK], &m_lVertSortAdd[CGameObject::LIST_BACK]};
    for (CPtrList* pList : aLists) {
        // Read from the tail: when several piles share the square, the one nearest the end of the
        // list is returned.
        POSITION pos = pList->GetTailPosition();
        while (pos != nullptr) {
            const LONG nId = SlotToId(pList->GetPrev(pos));
            // Declared inside the loop, so the share is given back on each continue and on the
            // return as well.
            CAreaShare cShare(cObjects, nId);
            CGameObject* pObject = cShare.Get();
            if (pObject == nullptr || pObject->GetObjectType() != CGameObject::TYPE_CONTAINER ||
                static_cast<CGameContainer*>(pObject)->m_containerType != CGameContainer::KIND_PILE) {
                continue;
            }
            const POINT ptPile = *pObject->GetPos();
            if (ptPile.x >= 0 && ptPile.y >= 0 && ptPile.x / CSearchBitmap::SQUARE_WIDTH == sx &&
                ptPile.y / CSearchBitmap::SQUARE_HEIGHT == sy) {
                return nId;
            }
        }
    }
    return CGameObjectArray::INVALID_INDEX;
}

void CGameArea::SendTriggerToAll(const CGameEffect* pEffect, BOOL bLeaveOutParty, BOOL bCheckSpecifics, BYTE nSpecifics,
                                 LONG nExcludedId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr || pEffect == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    const BOOL bSession = SessionOpen();
    const DWORD nLocalPlayer = Network()->m_idLocalPlayer.load();
    CPtrList& lFront = m_lVertSort[CGameObject::LIST_FRONT];
    POSITION pos = lFront.GetHeadPosition();
    while (pos != nullptr) {
        // The position moves on before any test, so each continue below goes to the next object.
        const LONG nId = SlotToId(lFront.GetNext(pos));
        CGameObject* pObject = nullptr;
        const BYTE nResult = cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        if (nResult != CGameObjectArray::SUCCESS) continue;
        BOOL bSkip = IsDeactivated(pObject);
        if (!bSkip && bLeaveOutParty && IsPartyMember(nId)) {
            // Without a session everyone counts as controlled here, and the player id is compared
            // only when a session is open.
            const BOOL bControlledHere = !bSession || static_cast<DWORD>(pObject->m_remotePlayerID) == nLocalPlayer;
            // With bLeaveOutParty set, every party member is left out as long as
            // m_bLocalEffectsOnly is off. When it is on, only members controlled here are left
            // out, and one run by another player still gets the effect.
            bSkip = !pGame->m_bLocalEffectsOnly || bControlledHere;
        }
        if (!bSkip && bCheckSpecifics && pObject->GetAIType()->m_nSpecific != nSpecifics) bSkip = TRUE;
        if (nId == nExcludedId) bSkip = TRUE;
        // Reached on every path once the share was granted, whether or not the object is skipped.
        // After this pObject must not be used; the message needs only the id.
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bSkip) continue;
        // Each recipient gets its own copy of the effect, so pEffect stays with the caller. The
        // object's id is passed for both id arguments.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect->Copy(), nId, nId), 0);
    }
}
