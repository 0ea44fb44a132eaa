// Handing out the object a specifier designates: by its instance, else the
// nearest match that the asking object sees around itself, or in the
// specifier's region.
#include <utility>

#include "AfxList.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "objects/GameAIBase.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

// Type 0 accepts whatever is found. TYPE_AIBASE is tested as a bit, so every object type that
// carries this bit passes; a type of another value must be equal.
BOOL TypeAccepted(CGameObject* pObject, BYTE nType) {
    const BYTE nObjectType = pObject->GetObjectType();
    if (nType == 0) return TRUE;
    if (nType == CGameObject::TYPE_AIBASE) return (nObjectType & CGameObject::TYPE_AIBASE) != 0;
    return nObjectType == nType;
}

// Takes over the share on pObject. A rejected object is released here, so a caller that gets
// nullptr has nothing left to release.
CGameObject* OfType(CGameObject* pObject, BYTE nType) {
    if (pObject == nullptr || TypeAccepted(pObject, nType)) return pObject;
    ReleaseGameObject(pObject->GetId());
    return nullptr;
}

LONG Clamp(LONG n, LONG nLow, LONG nHigh) { return n < nLow ? nLow : (n > nHigh ? nHigh : n); }

// Ranges travel as 16-bit values; a larger one from script data stays the
// largest rather than wrapping to a negative range.
LONG ToShortRange(LONG nRange) { return Clamp(nRange, -32768, 32767); }

// The id a type names: its own instance, else what the search finds in the
// caller's area (none without an area).
template <class Search>
LONG FindId(const CAIObjectType& cType, CGameAIBase* pCaller, Search search) {
    // An instance wins over the search, so area, range, visibility and region play no part.
    // Instance 0 counts as an id too, hence the test for >= 0.
    if (cType.m_nInstance >= 0) return cType.m_nInstance;
    CGameArea* pArea = pCaller->m_pArea;
    return pArea != nullptr ? search(pArea) : CGameObjectArray::INVALID_INDEX;
}

}  // namespace

// Finds an id first and takes the share last. A front-list caller without a region searches from
// its own id; other callers search around a point, which is the caller's position or the centre of
// the region. An unresolved specifier yields nullptr without a search.
CGameObject* CAIObjectType::LookupShare(CGameAIBase* pCaller, BOOL bFallback, BOOL bSeeInvisible) const {
    if (IsUnresolved()) return nullptr;
    const LONG nId = FindId(*this, pCaller, [&](CGameArea* pArea) {
        LONG nFound = CGameObjectArray::INVALID_INDEX;
        const BYTE* pTerrain = pCaller->GetVisibleTerrainTable();
        const BOOL bSees = bSeeInvisible || pCaller->CanSeeInvisible();
        if (pCaller->GetVertListType() == CGameObject::LIST_FRONT && m_nRegionKind == REGION_NONE) {
            nFound =
                pArea->GetNearest(pCaller->GetId(), *this, pCaller->GetVisualRange(), pTerrain, TRUE, bSees, FALSE, 0);
        } else {
            // Region heights are held in area pixels scaled by 4/3 (the
            // compiled text's units); the searches want them back.
            POINT ptCentre = *pCaller->GetPos();
            LONG nRange = pCaller->GetVisualRange();
            if (m_nRegionKind == REGION_CIRCLE) {
                // A stored y of 400 becomes 300. The product is formed in 64 bits because the
                // unclamped y times 3 could overflow a LONG.
                ptCentre = POINT{m_ptCenter.x, static_cast<LONG>(static_cast<long long>(m_ptCenter.y) * 3 / 4)};
                nRange = m_nRadius;
            } else if (m_nRegionKind == REGION_RECTANGLE) {
                RECT rc = m_rcRegion;
                rc.left = Clamp(rc.left, 0, pArea->GetWidth());
                rc.right = Clamp(rc.right, 0, pArea->GetWidth());
                rc.top = Clamp(rc.top, 0, pArea->GetHeight());
                rc.bottom = Clamp(rc.bottom, 0, pArea->GetHeight());
                // A side without length gets one pixel: left = right = 50 becomes 50 to 51.
                if (rc.right < rc.left + 1) rc.right = rc.left + 1;
                if (rc.bottom < rc.top + 1) rc.bottom = rc.top + 1;
                rc.top = rc.top * 3 / 4;
                rc.bottom = rc.bottom * 3 / 4;
                if (rc.left > rc.right) std::swap(rc.left, rc.right);
                if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
                // Width plus height reaches beyond the corners from the centre. Edges 100, 300
                // across and 300, 600 down (after scaling) give range 200 + 300 = 500 around (200,
                // 450).
                nRange = (rc.right - rc.left) + (rc.bottom - rc.top);
                ptCentre = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            }
            nFound = pArea->GetNthNearest(ptCentre, *this, ToShortRange(nRange), pTerrain, FALSE, bSeeInvisible, 0);
        }
        // The fallback runs only after a failed search. It looks around the caller within its
        // visual range, even when the specifier names a region, and takes the first id of the
        // list.
        if (nFound == CGameObjectArray::INVALID_INDEX && bFallback) {
            CListCore<LONG, LONG> lIds;
            pArea->GetAllInRangeAlt(*pCaller->GetPos(), *this, pCaller->GetVisualRange(), pTerrain, lIds, TRUE, FALSE,
                                    FALSE);
            if (!lIds.IsEmpty()) nFound = lIds.GetHead();
        }
        return nFound;
    });
    return ShareGameObject(nId);
}

// FALSE does not blind the caller: in the front-list search LookupShare still adds the caller's
// own CanSeeInvisible.
CGameObject* CAIObjectType::GetObjectShare(CGameAIBase* pCaller, BOOL bFallback) const {
    return LookupShare(pCaller, bFallback, FALSE);
}

// The type is checked after the lookup, not during it. When the nearest match has the wrong type
// the result is nullptr, and no farther object is tried.
CGameObject* CAIObjectType::GetObjectShareOfType(CGameAIBase* pCaller, BYTE nType, BOOL bFallback) const {
    return OfType(LookupShare(pCaller, bFallback, FALSE), nType);
}

CGameObject* CAIObjectType::GetObjectShareSeeInvisible(CGameAIBase* pCaller, BOOL bFallback) const {
    return LookupShare(pCaller, bFallback, TRUE);
}

CGameObject* CAIObjectType::GetObjectShareOfTypeSeeInvisible(CGameAIBase* pCaller, BYTE nType, BOOL bFallback) const {
    return OfType(LookupShare(pCaller, bFallback, TRUE), nType);
}

// Like the shared lookup, but without region or fallback, and the object comes back under deny
// access. On success that access is still held, and the caller has to give it up.
CGameObject* CAIObjectType::GetObjectDeny(CGameAIBase* pCaller) const {
    if (IsUnresolved()) return nullptr;
    const LONG nId = FindId(*this, pCaller, [&](CGameArea* pArea) {
        if (pCaller->GetVertListType() == CGameObject::LIST_FRONT) {
            return pArea->GetNearest(pCaller->GetId(), *this, pCaller->GetVisualRange(),
                                     pCaller->GetVisibleTerrainTable(), TRUE, pCaller->CanSeeInvisible(), FALSE, 0);
        }
        return pArea->GetNthNearest(*pCaller->GetPos(), *this, pCaller->GetVisualRange(),
                                    pCaller->GetVisibleTerrainTable(), TRUE, pCaller->CanSeeInvisible(), 0);
    });
    CGameObject* pObject = CAIObjectAccess::Deny(nId);
    if (pObject == nullptr) return nullptr;
    // An id taken from m_nInstance was never compared with the pattern, so the object is checked
    // here. On a mismatch the deny access must be released first, since the caller sees only
    // nullptr and could not do it.
    if (!pObject->GetAIType()->Matches(*this, FALSE, FALSE)) {
        CAIObjectAccess::ReleaseDeny(nId);
        return nullptr;
    }
    return pObject;
}
