// Status triggers about the party and what objects carry: whether an object
// is a living party member, who holds an item of a name and how many, how
// many items an object holds, and how the party's levels compare.
#include "GameAIBaseTriggers.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"

namespace {

CGameSprite* AsSprite(CGameObject* pObject) {
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::TYPE_SPRITE
               ? dynamic_cast<CGameSprite*>(pObject)
               : nullptr;
}

CGameContainer* AsContainer(CGameObject* pObject) {
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::TYPE_CONTAINER
               ? dynamic_cast<CGameContainer*>(pObject)
               : nullptr;
}

// Walks the party in portrait order, each member held shared only while
// pVisit looks at it; pVisit answers true to stop the walk. FALSE when a
// member cannot be had (or is no creature): the walk ends there.
template <typename Visit>
BOOL WalkParty(CVntGame* pGame, Visit pVisit) {
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        CTriggerShare cMember;
        if (!cMember.Take(pGame->GetPortraitCharacterId(i))) return FALSE;
        CGameSprite* pSprite = AsSprite(cMember.Get());
        if (pSprite == nullptr) return FALSE;
        if (pVisit(pSprite)) break;
    }
    return TRUE;
}

// A living creature whose own type fits the pattern, taken by id; one that
// cannot be had does not.
BOOL IsLivingMatch(LONG nId, const CAIObjectType* pPattern) {
    CTriggerShare cObject;
    if (!cObject.Take(nId)) return FALSE;
    CGameSprite* pSprite = AsSprite(cObject.Get());
    return pSprite != nullptr && pSprite->IsAlive() &&
           (pPattern == nullptr || pSprite->GetAIType()->Matches(*pPattern, FALSE, FALSE));
}

LONG Level(const CGameSprite* pSprite, int nPart) {
    static const SHORT s_aStats[] = {CDERIVEDSTATS_STAT_LEVEL1, CDERIVEDSTATS_STAT_LEVEL2, CDERIVEDSTATS_STAT_LEVEL3};
    return pSprite->m_derivedStats.GetStat(s_aStats[nPart]);
}

LONG HighestLevel(const CGameSprite* pSprite) {
    LONG nHighest = Level(pSprite, 0);
    for (int i = 1; i < 3; i++) {
        if (Level(pSprite, i) > nHighest) nHighest = Level(pSprite, i);
    }
    return nHighest;
}

// A member's share of the party's average level: the levels above 1 that it
// has decide how many of its class parts are averaged.
LONG AverageLevelShare(const CGameSprite* pSprite) {
    int nAbove = 0;
    for (int i = 0; i < 3; i++) nAbove += Level(pSprite, i) > 1;
    switch (nAbove) {
        case 0:
            return 1;
        case 1:
            return Level(pSprite, 0);
        case 2:
            return (Level(pSprite, 0) + Level(pSprite, 1)) / 2;
        default:
            return (Level(pSprite, 0) + Level(pSprite, 1) + Level(pSprite, 2)) / 3;
    }
}

// The items an object holds, those named sExcept passed over (an empty name
// passes none over): a stack counts its size, a bag what it holds of other
// names, any other item 1. Objects that are neither creature nor container
// hold none.
LONGLONG CountHeldItems(CVntGame* pGame, CGameObject* pObject, const CString& sExcept) {
    if (CGameContainer* pContainer = AsContainer(pObject)) return pContainer->CountItemsExcept(sExcept);
    CGameSprite* pSprite = AsSprite(pObject);
    if (pSprite == nullptr) return 0;
    LONGLONG nCount = 0;
    for (SHORT nSlot = CGameSpriteEquipment::NUM_SLOTS - 1; nSlot >= 0; nSlot--) {
        const CItem* pItem = pSprite->m_equipment.m_items[nSlot];
        if (pItem == nullptr || (!sExcept.IsEmpty() && pItem->IsNamed(sExcept))) continue;
        if (pItem->GetMaxStackable() > 1) {
            nCount += pItem->m_useCount1;
        } else if (pItem->GetItemType() == CItem::TYPE_BAG) {
            nCount += pGame->GetNumberOfItemsInBag(pItem->GetResRef(), sExcept);
        } else {
            nCount++;
        }
    }
    return nCount;
}

}  // namespace

LONG CGameAIBase::EvaluatePartyTrigger(CAITrigger& cTrigger) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    const SHORT nId = cTrigger.m_nId;
    const LONG nParam1 = cTrigger.m_nParam1;
    const CString& sItem = cTrigger.m_sParam1;
    CAIObjectType& cObject = cTrigger.m_object;
    switch (nId) {
        case 0x4042: {
            BOOL bCarried = FALSE;
            const BOOL bWalked = WalkParty(pGame, [&](CGameSprite* pMember) {
                bCarried =
                    pMember->FindItemSlot(sItem, 0, FALSE) != -1 || pMember->FindItemInBags(sItem, 0, FALSE) != -1;
                return bCarried != FALSE;
            });
            return bWalked && bCarried;
        }
        case 0x4043: {
            cObject.Decode(this);
            const LONG nInstance = cObject.m_nInstance;
            if (nInstance != -1 && pGame->GetCharacterPortraitNum(nInstance) != -1) {
                return IsLivingMatch(nInstance, nullptr);
            }
            // A member that cannot be had is passed over.
            if (nInstance == -1) {
                for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
                    if (IsLivingMatch(pGame->GetPortraitCharacterId(i), &cObject)) return 1;
                }
            }
            for (int i = 0; i < pGame->m_aPendingPartyIds.GetSize(); i++) {
                if (IsLivingMatch(static_cast<LONG>(pGame->m_aPendingPartyIds[i]), &cObject)) return 1;
            }
            return 0;
        }
        case 0x4090: {
            cObject.Decode(this);
            if (cObject.m_nInstance != -1) {
                return pGame->GetCharacterSlotNum(cObject.m_nInstance) == nParam1 &&
                       IsLivingMatch(cObject.m_nInstance, nullptr);
            }
            const LONG nMember = pGame->GetSlotCharacterId(static_cast<SHORT>(nParam1));
            return nMember != CGameObjectArray::INVALID_INDEX && IsLivingMatch(nMember, &cObject);
        }
        case 0x4075: {
            cObject.Decode(this);
            CTriggerShare cHeld(cObject.GetObjectShare(this, FALSE));
            CGameContainer* pContainer = AsContainer(cHeld.Get());
            if (pContainer == nullptr) return 0;
            for (SHORT i = 0; i < pContainer->m_lstItems.GetCount(); i++) {
                const CItem* pItem = pContainer->GetItem(i);
                if (pItem != nullptr && pItem->IsNamed(sItem)) return 1;
            }
            return 0;
        }
        case 0x407A:
        case 0x407B:
        case 0x407C: {
            LONGLONG nCount = 0;
            const BOOL bWalked = WalkParty(pGame, [&](CGameSprite* pMember) {
                nCount += pMember->CountItem(sItem);
                return false;
            });
            return bWalked && CompareEqualGreaterLess(nId - 0x407A, nCount, nParam1);
        }
        case 0x40AA: {
            LONG nLowest = 255;
            const BOOL bWalked = WalkParty(pGame, [&](CGameSprite* pMember) {
                const LONG nTotal = (Level(pMember, 0) + Level(pMember, 1) + Level(pMember, 2)) % 256;
                if (nTotal < nLowest) nLowest = nTotal;
                return false;
            });
            return bWalked && nParam1 <= nLowest;
        }
        case 0x40C4: {
            LONGLONG nSum = 0;
            if (!WalkParty(pGame, [&](CGameSprite* pMember) {
                    nSum += AverageLevelShare(pMember);
                    return false;
                })) {
                return 0;
            }
            // An empty party has no average: its level counts as 0.
            const LONGLONG nAverage = pGame->m_nCharacters > 0 ? nSum / pGame->m_nCharacters : 0;
            return CompareBy(cTrigger.m_nParam2, nAverage, nParam1);
        }
        default:
            break;
    }
    // The rest ask about the object a scripted object's lookup finds.
    cObject.Decode(this);
    CTriggerShare cHeld(cObject.GetObjectShareOfType(this, TYPE_AIBASE, FALSE));
    CGameObject* pObject = cHeld.Get();
    if (pObject == nullptr) return 0;
    CGameSprite* pSprite = AsSprite(pObject);
    CGameContainer* pContainer = AsContainer(pObject);
    switch (nId) {
        case 0x407F:
            return pSprite != nullptr && pSprite->FindItemSlot(sItem, 0, FALSE) != -1;
        case 0x4061:
            if (pSprite != nullptr) {
                return pSprite->FindItemSlot(sItem, 0, FALSE) != -1 || pSprite->FindItemInBags(sItem, 0, FALSE) != -1;
            }
            return pContainer != nullptr && pContainer->FindItemIndex(CResRef(sItem)) != -1;
        case 0x4077:
        case 0x4078:
        case 0x4079: {
            if (pSprite == nullptr && pContainer == nullptr) return 0;
            const LONG nCount = pSprite != nullptr ? pSprite->CountItem(sItem) : pContainer->CountItem(sItem);
            return CompareEqualGreaterLess(nId - 0x4077, nCount, nParam1);
        }
        case 0x40B5:
        case 0x40B6:
        case 0x40B7:
            return CompareEqualGreaterLess(nId - 0x40B5, CountHeldItems(pGame, pObject, CString()), nParam1);
        case 0x40C1:
        case 0x40C2:
        case 0x40C3:
            return CompareEqualGreaterLess(nId - 0x40C1, CountHeldItems(pGame, pObject, sItem), nParam1);
        default: {
            // 0x40B8, 0x40B9, 0x40C0: the party's average highest level
            // against the object's highest.
            const LONG nObjectLevel = pSprite != nullptr ? HighestLevel(pSprite) : 0;
            cHeld.Release();
            LONGLONG nSum = 0;
            if (!WalkParty(pGame, [&](CGameSprite* pMember) {
                    nSum += HighestLevel(pMember);
                    return false;
                })) {
                return 0;
            }
            // An empty party has no average: its level counts as 0.
            const LONGLONG nAverage = pGame->m_nCharacters > 0 ? nSum / pGame->m_nCharacters : 0;
            return nId == 0x40B8   ? nAverage == nObjectLevel
                   : nId == 0x40B9 ? nAverage > nObjectLevel
                                   : nAverage < nObjectLevel;
        }
    }
}
