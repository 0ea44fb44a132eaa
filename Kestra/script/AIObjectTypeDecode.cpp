// Resolving a specifier relative to the object that runs the script: a
// script name through the named-object tables of the caller's area and of
// the game, then a chain of up to five selectors that move from object to
// object (a party member, an object the current one remembers, the nearest
// enemy) or stay on the caller.
#include "script/AIObjectTypeDecode.h"

#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

// The last-object specifier each remembering selector reads.
int LastObjectOfSelector(BYTE nSelector) {
    switch (nSelector) {
        case 8:
            return 2;
        case 9:
            return 3;
        case 10:
            return 0;
        case 11:
            return 4;
        case 13:
            return 1;
        default:
            return nSelector >= 16 && nSelector <= 20 ? nSelector - 10 : -1;
    }
}

// The party member criterion of a selector; 0 for none.
SHORT PartyCriterionOfSelector(BYTE nSelector) {
    switch (nSelector) {
        case 4:
        case 5:
        case 6:
        case 7:
            return static_cast<SHORT>(nSelector - 3);
        case 28:
            return 5;
        case 47:
            return 6;
        case 48:
            return 7;
        default:
            return 0;
    }
}

// The pattern of the other side: FALSE for an allegiance on neither side.
BOOL EnemyPattern(CAIObjectType& cWorking) {
    if (cWorking.m_nEA <= 30) {
        cWorking = CAIObjectType::WILDCARD;
        cWorking.m_nEA = 200;
    } else if (cWorking.m_nEA >= 200) {
        cWorking = CAIObjectType::WILDCARD;
        cWorking.m_nEA = 30;
    } else {
        return FALSE;
    }
    return TRUE;
}

// The id of the (n+1)-th nearest object matching the pattern that the
// caller sees, around the caller; -1 when none.
LONG NthNearest(CGameAIBase* pCaller, const CAIObjectType& cPattern, BYTE nNth) {
    CGameArea* pArea = pCaller->m_pArea;
    if (pArea == nullptr) return CGameObjectArray::INVALID_INDEX;
    if (pCaller->GetVertListType() == CGameObject::LIST_FRONT) {
        return pArea->GetNearest(pCaller->GetId(), cPattern, pCaller->GetVisualRange(),
                                 pCaller->GetVisibleTerrainTable(), TRUE, pCaller->CanSeeInvisible(), FALSE, nNth);
    }
    return pArea->GetNthNearest(*pCaller->GetPos(), cPattern, pCaller->GetVisualRange(),
                                pCaller->GetVisibleTerrainTable(), TRUE, pCaller->CanSeeInvisible(), nNth);
}

}  // namespace

BOOL CAIObjectTypeDecoder::Start(CAIObjectType& cSpecifier) {
    if (!cSpecifier.m_sName.IsEmpty() && cSpecifier.m_nInstance == -1) {
        CString sName = cSpecifier.m_sName;
        sName.MakeUpper();
        CVariable* pEntry = nullptr;
        if (m_pCaller->m_pArea != nullptr) pEntry = m_pCaller->m_pArea->GetNamedCreatures()->FindKey(sName);
        CVntGame* pGame = Game();
        if (pEntry == nullptr && pGame != nullptr) pEntry = pGame->GetNamedCreatures()->FindKey(sName);
        if (pEntry == nullptr) return FALSE;
        if (pEntry->m_nValue >= 0) {
            m_bFound = TRUE;
            if (!Move(pEntry->m_nValue)) return FALSE;
            m_cWorking.m_sName = sName;
        }
    }
    return TRUE;
}

BOOL CAIObjectTypeDecoder::Move(LONG nId) {
    ReleaseCurrent();
    m_pCurrent = ShareGameObject(nId);
    if (m_pCurrent == nullptr) return FALSE;
    m_nCurrentId = nId;
    m_cWorking = *m_pCurrent->GetAIType();
    m_cWorking.m_nInstance = nId;
    return TRUE;
}

void CAIObjectTypeDecoder::ReleaseCurrent() {
    if (m_pCurrent != nullptr) ReleaseGameObject(m_nCurrentId);
    m_pCurrent = nullptr;
    m_nCurrentId = CGameObjectArray::INVALID_INDEX;
}

// A selector that moves looks its object up as a scripted object; the
// searching selectors accept a match that the caller does not see.
BOOL CAIObjectTypeDecoder::MoveTo(const CAIObjectType& cPattern, BOOL bFallback) {
    ReleaseCurrent();
    CGameObject* pObject = cPattern.GetObjectShareOfType(m_pCaller, CGameObject::TYPE_AIBASE, bFallback);
    if (pObject == nullptr) return FALSE;
    m_pCurrent = pObject;
    m_nCurrentId = pObject->GetId();
    m_cWorking = *pObject->GetAIType();
    m_cWorking.m_nInstance = m_nCurrentId;
    return TRUE;
}

BOOL CAIObjectTypeDecoder::MoveToId(LONG nId) {
    if (nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CAIObjectType cPattern(CAIObjectType::WILDCARD);
    cPattern.m_nInstance = nId;
    return MoveTo(cPattern, FALSE);
}

BOOL CAIObjectTypeDecoder::Apply(BYTE nSelector) {
    CVntGame* pGame = Game();
    const int nLast = LastObjectOfSelector(nSelector);
    const SHORT nCriterion = PartyCriterionOfSelector(nSelector);
    if (nSelector == 1) {
        m_cWorking = *m_pCaller->GetAIType();
        m_cWorking.m_nInstance = m_pCaller->GetId();
        return TRUE;
    }
    if (nSelector == 3 || nSelector == 14 || nSelector == 15 || nSelector >= 49) {
        m_cWorking = *m_pCaller->GetAIType();
        return TRUE;
    }
    if (nLast >= 0) {
        CAIObjectType cLast(CAIObjectType::UNRESOLVED);
        if (m_pCurrent != nullptr && (m_pCurrent->GetObjectType() & CGameObject::TYPE_AIBASE) != 0) {
            cLast = *static_cast<CGameAIBase*>(m_pCurrent)->GetLastObject(nLast);
        }
        return MoveTo(cLast, FALSE);
    }
    if (nCriterion != 0) return pGame != nullptr && MoveToId(pGame->FindPartyMember(nCriterion));
    if (nSelector == 2 || (nSelector >= 21 && nSelector <= 26)) {
        return pGame != nullptr && MoveToId(pGame->GetCharacterSlot(nSelector == 2 ? 0 : nSelector - 21));
    }
    if (nSelector == 27) return pGame != nullptr && MoveToId(pGame->SelectProtagonist());
    if (nSelector == 12) return EnemyPattern(m_cWorking) && MoveTo(m_cWorking, TRUE);
    if (nSelector >= 29 && nSelector <= 37) {
        if (!EnemyPattern(m_cWorking)) return FALSE;
        m_cWorking.m_nInstance = NthNearest(m_pCaller, m_cWorking, static_cast<BYTE>(nSelector - 28));
        return MoveTo(m_cWorking, TRUE);
    }
    // 38 to 46: the n-th nearest match of the working pattern.
    m_cWorking.m_nInstance = -1;
    m_cWorking.m_nInstance = NthNearest(m_pCaller, m_cWorking, static_cast<BYTE>(nSelector - 37));
    return MoveTo(m_cWorking, TRUE);
}

void CAIObjectTypeDecoder::Decode(CAIObjectType& cSpecifier) {
    if (!Start(cSpecifier)) {
        ReleaseCurrent();
        cSpecifier = CAIObjectType::UNRESOLVED;
        return;
    }
    if (cSpecifier.m_identifiers[0] == 0) {
        if (m_bFound) cSpecifier = m_cWorking;
        ReleaseCurrent();
        return;
    }
    if (!m_bFound) {
        m_pCurrent = ShareGameObject(m_pCaller->GetId());
        if (m_pCurrent == nullptr) {
            cSpecifier = CAIObjectType::UNRESOLVED;
            return;
        }
        m_nCurrentId = m_pCaller->GetId();
    }
    if (cSpecifier.m_nInstance >= 0) {
        ReleaseCurrent();
        return;
    }
    m_cWorking = cSpecifier;
    m_cWorking.m_nInstance = m_pCaller->GetId();
    for (BYTE nSelector : cSpecifier.m_identifiers) {
        if (m_pCurrent == nullptr) break;
        if (nSelector == 0) {
            cSpecifier = m_cWorking;
            ReleaseCurrent();
            return;
        }
        if (!Apply(nSelector)) {
            ReleaseCurrent();
            cSpecifier = CAIObjectType::UNRESOLVED;
            return;
        }
    }
    if (m_pCurrent == nullptr) {
        cSpecifier = CAIObjectType::UNRESOLVED;
        return;
    }
    cSpecifier = m_cWorking;
    ReleaseCurrent();
}

void CAIObjectType::Decode(CGameAIBase* pCaller) {
    TK_ASSERT(pCaller != nullptr);
    // The cheap case first: nothing to look up and nothing to follow.
    const BOOL bLookUpName = !m_sName.IsEmpty() && m_nInstance == -1;
    if (!bLookUpName && m_identifiers[0] == 0) return;
    CAIObjectTypeDecoder cDecoder(pCaller);
    cDecoder.Decode(*this);
}
