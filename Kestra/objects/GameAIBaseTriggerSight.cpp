// Status triggers that ask where objects are: near the caller, seen by it,
// how many of a kind it sees, inside the caller (a trigger region), between
// the caller and another object, near a point or inside a fixed zone. The
// seeing tests and the region test remember what they found.
#include <cmath>

#include "AfxList.h"
#include "GameAIBaseTriggers.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"

namespace {

// What seeing a party member sets the caller's activity countdown to.
constexpr SHORT SEEN_COUNTDOWN = 32;
// The event ids under which the seeing and region tests remember.
constexpr SHORT EVENT_SEEN = 0x401C;
constexpr SHORT EVENT_IN_REGION = 0;
// The angle at the caller below which an object lies between.
constexpr double BETWEEN_DEGREES = 30.0;
constexpr double PI = 3.1415926535;

// The visibility flag of a line of sight to an object: a creature that
// takes orders must also stand where the party sees.
BOOL SightVisibility(CGameObject* pObject) {
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) return FALSE;
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    return pSprite != nullptr && pSprite->CanAcceptOrders(FALSE);
}

// A creature keeps its countdown in its seen countdown, which its update
// counts down and copies to the object's field each tick: the field alone
// would be overwritten before anything read it.
void SetActivityCountdown(CGameAIBase* pCaller) {
    pCaller->m_nObjectValue = SEEN_COUNTDOWN;
    if (pCaller->GetObjectType() != CGameObject::TYPE_SPRITE) return;
    if (CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pCaller)) pSprite->m_nSightingCountdown = SEEN_COUNTDOWN;
}

LONGLONG DistanceSquared(const POINT& a, const POINT& b) {
    const LONGLONG dx = static_cast<LONGLONG>(a.x) - b.x;
    const LONGLONG dy = static_cast<LONGLONG>(a.y) - b.y;
    return dx * dx + dy * dy;
}

BOOL IsPartyMember(LONG nId) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetCharacterPortraitNum(nId) != -1;
}

BOOL SameOwnType(const CAIObjectType& a, const CAIObjectType& b) {
    return a.m_nEA == b.m_nEA && a.m_nGeneral == b.m_nGeneral && a.m_nRace == b.m_nRace && a.m_nClass == b.m_nClass &&
           a.m_nSpecific == b.m_nSpecific && a.m_nAlign == b.m_nAlign && a.m_nGender == b.m_nGender &&
           a.m_nInstance == b.m_nInstance;
}

}  // namespace

void CGameAIBase::RememberObject(CAIObjectType& cLast, const CAIObjectType& cObject, SHORT nEventId) {
    cLast = cObject;
    if (g_pKestraTalvik == nullptr) return;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetTriggerObject(cObject, nEventId, m_id, m_id), 0);
}

LONG CGameAIBase::EvaluateSightTrigger(CAITrigger& cTrigger) {
    const LONG nParam1 = cTrigger.m_nParam1;
    switch (cTrigger.m_nId) {
        case 0x4013:
        case 0x4018: {
            cTrigger.m_object.Decode(this);
            const BOOL bSight = cTrigger.m_nId == 0x4013;
            CTriggerShare cObject(bSight ? cTrigger.m_object.GetObjectShareOfTypeSeeInvisible(this, TYPE_AIBASE, FALSE)
                                         : cTrigger.m_object.GetObjectShareOfType(this, TYPE_AIBASE, FALSE));
            if (cObject.Get() == nullptr) return 0;
            const LONGLONG nCells = static_cast<LONGLONG>(nParam1) + 1;
            if (CellDistanceSquared(*cObject.Get()->GetPos(), *GetPos()) > nCells * nCells) return 0;
            if (!bSight) return 1;
            return m_pArea != nullptr &&
                   m_pArea->CheckLineOfSight(*cObject.Get()->GetPos(), *GetPos(), GetVisibleTerrainTable(),
                                             SightVisibility(cObject.Get()));
        }
        case 0x401C:
            return EvaluateSees(cTrigger, CanSeeInvisible());
        case 0x4074:
            return EvaluateSees(cTrigger, TRUE);
        case 0x407D:
            return EvaluateInRegion(cTrigger);
        case 0x4028:
        case 0x4029:
        case 0x402A:
        case 0x4080:
        case 0x4081:
        case 0x4082: {
            // The specifier is a pattern, not decoded.
            CListCore<LONG, LONG> lIds;
            if (m_pArea != nullptr) {
                m_pArea->GetAllInRangeFromPoint(*GetPos(), cTrigger.m_object, GetVisualRange(),
                                                GetVisibleTerrainTable(), lIds, TRUE, FALSE);
            }
            LONG nCount = lIds.GetCount();
            const BOOL bLessParty = cTrigger.m_nId >= 0x4080;
            CVntGame* pGame = Game();
            if (bLessParty && pGame != nullptr) nCount -= pGame->m_nCharacters;
            const int nHow = cTrigger.m_nId - (bLessParty ? 0x4080 : 0x4028);
            return nHow == 0 ? nCount == nParam1 : nHow == 1 ? nCount < nParam1 : nCount > nParam1;
        }
        case 0x4092:
            return EvaluateBetween(cTrigger);
        case 0x40A9: {
            CGameSprite* pSprite = nullptr;
            GetTriggerSprite(cTrigger, &pSprite);
            CTriggerShare cHeld(pSprite);
            if (pSprite == nullptr || nParam1 <= 0 || cTrigger.m_nParam2 <= 0) return 0;
            const POINT& pt = *pSprite->GetPos();
            const LONGLONG dx = (static_cast<LONGLONG>(pt.x) - nParam1) / TRIGGER_CELL_WIDTH;
            const LONGLONG dy = (static_cast<LONGLONG>(pt.y) - cTrigger.m_nParam2) / TRIGGER_CELL_HEIGHT;
            const LONGLONG nRange = cTrigger.m_nParam3;
            return dx * dx + dy * dy <= nRange * nRange;
        }
        default: {
            // 0x40B0: dead, gone, or standing in a fixed zone of the screen
            // the area was drawn for.
            CGameSprite* pSprite = nullptr;
            GetTriggerSprite(cTrigger, &pSprite);
            if (pSprite == nullptr) return 1;
            CTriggerShare cHeld(pSprite);
            if (((pSprite->GetBaseState() | pSprite->m_derivedStats.m_generalState) & CDERIVEDSTATS_STATE_DEAD) != 0) {
                return 1;
            }
            const LONG x = pSprite->GetPos()->x;
            const LONG y = pSprite->GetPos()->y;
            if (x > 1027 || y < 105 || y > 590) return 0;
            return (x < 692 && y < 590) || (x < 1018 && y < 459) || (x < 1027 && y < 301);
        }
    }
}

LONG CGameAIBase::EvaluateSees(CAITrigger& cTrigger, BOOL bSeeInvisible) {
    CAIObjectType& cObject = cTrigger.m_object;
    cObject.Decode(this);
    if (cObject.m_nInstance == -1) {
        // Any object of the kind: the nearest one the caller sees.
        if (m_pArea == nullptr) return 0;
        const LONG nId = GetVertListType() == LIST_FRONT
                             ? m_pArea->GetNearest(m_id, cObject, GetVisualRange(), GetVisibleTerrainTable(), TRUE,
                                                   bSeeInvisible, FALSE, 0)
                             : m_pArea->GetNthNearest(*GetPos(), cObject, GetVisualRange(), GetVisibleTerrainTable(),
                                                      TRUE, bSeeInvisible, 0);
        if (nId == CGameObjectArray::INVALID_INDEX) return 0;
        if (IsPartyMember(nId)) SetActivityCountdown(this);
        // Told once per newly seen object, not at every evaluation.
        if (m_lastObject8.m_nInstance != nId) {
            RememberObject(m_lastObject8, CAIObjectType(0, 0, 0, 0, 0, 0, 0, nId), EVENT_SEEN);
        }
        return 1;
    }
    CTriggerShare cSeen(cObject.GetObjectShare(this, FALSE));
    CGameObject* pSeen = cSeen.Get();
    if (pSeen == nullptr || m_pArea == nullptr || pSeen->m_pArea != m_pArea) return 0;
    const LONGLONG nRange = GetVisualRange();
    if (CellDistanceSquared(*pSeen->GetPos(), *GetPos()) > nRange * nRange ||
        !m_pArea->CheckLineOfSight(*pSeen->GetPos(), *GetPos(), GetVisibleTerrainTable(), SightVisibility(pSeen))) {
        return 0;
    }
    const CAIObjectType& cOwn = *pSeen->GetAIType();
    if (!SameOwnType(m_lastObject8, cOwn)) {
        if (IsPartyMember(pSeen->GetId())) SetActivityCountdown(this);
        RememberObject(m_lastObject8, cOwn, EVENT_SEEN);
    }
    return 1;
}

LONG CGameAIBase::EvaluateInRegion(CAITrigger& cTrigger) {
    CGameTrigger* pRegion = GetObjectType() == TYPE_TRIGGER ? dynamic_cast<CGameTrigger*>(this) : nullptr;
    if (pRegion == nullptr) return 0;
    CAIObjectType& cObject = cTrigger.m_object;
    cObject.Decode(this);
    CTriggerShare cInside;
    if (cObject.m_nInstance == -1) {
        // Any object of the kind: the nearest one, seen or not.
        if (m_pArea == nullptr) return 0;
        const LONG nId =
            GetVertListType() == LIST_FRONT
                ? m_pArea->GetNearest(m_id, cObject, GetVisualRange(), GetVisibleTerrainTable(), TRUE, TRUE, FALSE, 0)
                : m_pArea->GetNthNearest(*GetPos(), cObject, GetVisualRange(), GetVisibleTerrainTable(), TRUE, TRUE, 0);
        if (nId == CGameObjectArray::INVALID_INDEX || !cInside.Take(nId)) return 0;
    } else if (!cInside.Adopt(cObject.GetObjectShare(this, FALSE))) {
        return 0;
    }
    if (!pRegion->IsPointInside(*cInside.Get()->GetPos())) return 0;
    RememberObject(m_lastObject7, *cInside.Get()->GetAIType(), EVENT_IN_REGION);
    return 1;
}

LONG CGameAIBase::EvaluateBetween(CAITrigger& cTrigger) {
    cTrigger.m_object.Decode(this);
    POINT ptFirst;
    {
        CTriggerShare cFirst(cTrigger.m_object.GetObjectShare(this, FALSE));
        if (cFirst.Get() == nullptr) return 0;
        ptFirst = *cFirst.Get()->GetPos();
    }
    POINT ptSecond;
    {
        CAIObjectType cNamed(0, 0, 0, 0, 0, 0, 0, -1, nullptr, cTrigger.m_sParam1);
        cNamed.Decode(this);
        CTriggerShare cSecond(cNamed.GetObjectShare(this, FALSE));
        if (cSecond.Get() == nullptr) return 0;
        ptSecond = *cSecond.Get()->GetPos();
    }
    const POINT ptCaller = *GetPos();
    const double d1 = static_cast<double>(DistanceSquared(ptCaller, ptFirst));
    const double d2 = static_cast<double>(DistanceSquared(ptCaller, ptSecond));
    const double d3 = static_cast<double>(DistanceSquared(ptFirst, ptSecond));
    // The first object is no farther from the caller than the second, and no
    // farther from the second than the caller is.
    if (d1 > d2 || d3 > d2) return 0;
    const double a = std::sqrt(d1);
    const double b = std::sqrt(d2);
    const double c = std::sqrt(d3);
    // An object on the caller's own spot makes no angle there.
    if (a == 0.0 || b == 0.0) return 0;
    double dCosine = (b * b + a * a - c * c) / (2.0 * b * a);
    dCosine = dCosine > 1.0 ? 1.0 : (dCosine < -1.0 ? -1.0 : dCosine);
    const double dDegrees = std::acos(dCosine) * 360.0 / (2.0 * PI);
    return dDegrees < BETWEEN_DEGREES;
}
