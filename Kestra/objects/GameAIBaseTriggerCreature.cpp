// Status triggers that read a creature's values: hit points, morale,
// reputation, state, reaction, statistics, levels, its weapon and animation,
// and the links the game keeps between creatures.
#include "GameAIBaseTriggers.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "objects/GameAIBase.h"

namespace {

// The statistics the creature tests name by number.
constexpr SHORT STAT_MAX_HIT_POINTS = 1;
constexpr SHORT STAT_HELD = 58;
// The item whose presence in the created-weapon slot 0x40AD asks about.
const char* const CLAW_ITEM = "BCLAW";

// A field of a specifier chosen by number: 1 allegiance, 2 general, 3 race,
// 4 class, 5 specifics, 6 gender, 7 alignment; null for any other.
BYTE* TypeField(CAIObjectType& cType, LONG nField) {
    switch (nField) {
        case 1:
            return &cType.m_nEA;
        case 2:
            return &cType.m_nGeneral;
        case 3:
            return &cType.m_nRace;
        case 4:
            return &cType.m_nClass;
        case 5:
            return &cType.m_nSpecific;
        case 6:
            return &cType.m_nGender;
        case 7:
            return &cType.m_nAlign;
        default:
            return nullptr;
    }
}

}  // namespace

LONG CGameAIBase::EvaluateCreatureTrigger(CAITrigger& cTrigger) {
    CGameSprite* pSprite = nullptr;
    GetTriggerSprite(cTrigger, &pSprite);
    if (pSprite == nullptr) return 0;
    CTriggerShare cHeld(pSprite);
    CVntGame* pGame = Game();
    const CDerivedStats& cStats = pSprite->m_derivedStats;
    const LONG nParam1 = cTrigger.m_nParam1;
    const SHORT nId = cTrigger.m_nId;
    switch (nId) {
        case 0x4010:
        case 0x4011:
        case 0x4012:
            return CompareEqualGreaterLess(nId - 0x4010, pSprite->GetBaseHitPoints(), nParam1);
        case 0x4014:
        case 0x4015:
        case 0x4016:
            return CompareEqualGreaterLess(nId - 0x4014, pSprite->GetMorale(), nParam1 & 0xFF);
        case 0x4019:
        case 0x401A:
        case 0x401B: {
            // A party member's reputation is the party's (kept times ten).
            const BOOL bMember = pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1;
            const LONG nReputation = bMember ? static_cast<SHORT>(pGame->m_nReputation / 10)
                                             : static_cast<LONG>(pSprite->GetBaseReputation());
            return CompareEqualGreaterLess(nId - 0x4019, nReputation, nParam1);
        }
        case 0x402C:
        case 0x402D:
        case 0x402E: {
            // A creature without maximum hit points has no share of them:
            // the trigger does not hold.
            const LONG nMaximum = cStats.GetStat(STAT_MAX_HIT_POINTS);
            if (nMaximum == 0) return 0;
            const LONG nPercent = static_cast<LONG>(pSprite->GetBaseHitPoints()) * 100 / nMaximum;
            return nId == 0x402C ? nPercent == nParam1 : nId == 0x402D ? nPercent < nParam1 : nPercent > nParam1;
        }
        case 0x4037:
            return (cStats.m_generalState & static_cast<DWORD>(nParam1)) != 0;
        case 0x4038:
            return (cStats.m_generalState & static_cast<DWORD>(nParam1)) == 0;
        case 0x403C:
        case 0x403D:
        case 0x403E:
            return CompareEqualGreaterLess(nId - 0x403C, ComputeReaction(pSprite), nParam1);
        case 0x4044:
        case 0x4045:
        case 0x4046:
            return CompareEqualGreaterLess(nId - 0x4044, cStats.GetStat(static_cast<SHORT>(cTrigger.m_nParam2)),
                                           nParam1);
        case 0x4064:
            return pSprite->m_equipment.m_selectedWeapon != CGameSpriteEquipment::SLOT_FIST;
        case 0x4065:
        case 0x4066:
        case 0x4067:
            return CompareEqualGreaterLess(nId - 0x4065, pSprite->m_nHappiness, nParam1);
        case 0x4094:
        case 0x4095:
        case 0x4096:
            return CompareEqualGreaterLess(nId - 0x4094, cStats.GetAverageLevel(pSprite->GetAIType()->m_nClass),
                                           nParam1);
        case 0x40A7:
            return pSprite->GetDeactivated();
        case 0x40A8: {
            // The field is compared, then forgotten whether it matched or not.
            BYTE* pLast = TypeField(m_lastObject6, nParam1);
            if (pLast == nullptr) return 0;
            CAIObjectType cOwn(*pSprite->GetAIType());
            const LONG bSame = *pLast == *TypeField(cOwn, nParam1);
            *pLast = 255;
            return bSame;
        }
        case 0x40AC:
            return (cStats.GetSecondFlagWord() & static_cast<DWORD>(nParam1)) != 0;
        case 0x40AD: {
            if (nParam1 == 1) return cStats.GetStat(STAT_HELD) != 0;
            if (nParam1 != 2) return 0;
            const CItem* pItem = pSprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_CREATED_WEAPON];
            return pItem != nullptr && !pItem->GetResRef().IsEmpty() && pItem->IsNamed(CLAW_ITEM);
        }
        case 0x40AF:
            return pSprite->m_nSequence == nParam1;
        default:
            // 0x40B2 to 0x40B4: the creature itself is not asked.
            return CompareEqualGreaterLess(nId - 0x40B2, GetCreatureLinkTable()->CountOccupiedLinks(), nParam1);
    }
}
