// Hit points back: healing, the maximum hit points, thawing, and raising the
// dead at their reviver's side.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSpriteValues.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "screens/KestraScreenDoor.h"
#include "script/Variable.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

using CreatureStates::STATE_FROZEN;
using CreatureStates::STATE_STONE;
constexpr DWORD STATE_DEATHS = 0xFC0;  // dead, the violent deaths, stone, frozen
constexpr WORD BASE_MAX_HITPOINTS = 38;
constexpr WORD BASE_ANIMATION = 40;
constexpr WORD BASE_PLACEMENT = 0x270;

// The dice of the effect, rolled with the creature's luck, into parameter 1.
void RollIntoAmount(CGameEffect& cEffect, CGameSprite* pSprite) {
    cEffect.m_effectAmount =
        ClampToLong(cEffect.m_effectAmount + CGameEffect::RollDiceWithLuck(cEffect.m_numDice, cEffect.m_diceSize,
                                                                           pSprite->m_lastDerivedStats.m_nLuck));
}

SHORT BaseMax(const CGameSprite* pSprite) {
    SHORT n;
    memcpy(&n, &pSprite->BaseStat(BASE_MAX_HITPOINTS), 2);
    return n;
}

void SetBaseMax(CGameSprite* pSprite, LONGLONG n) {
    const SHORT s = ClampToShort(n);
    memcpy(&pSprite->BaseStat(BASE_MAX_HITPOINTS), &s, 2);
}

// The seven colour ranges of the body back to the creature's own colours.
void RestoreColorRanges(CGameSprite* pSprite) {
    const BYTE* pColors = pSprite->GetColorRangeValues();
    for (BYTE i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) pSprite->m_animation.SetColorRange(i, pColors[i]);
}

// The active screen's main panel redrawn, so that a raised member's place
// in it shows the member alive.
void InvalidateScreen() {
    CKestraScreenDoor* pScreen =
        g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
    if (pScreen == nullptr) return;
    if (CUIPanel* pPanel = pScreen->GetManager()->GetPanel(1)) pPanel->InvalidateRect(nullptr);
}

// The animation id of a raised creature by its gender, race and class; 0
// for a specifier outside the tables.
WORD RaisedAnimation(const CAIObjectType& c) {
    WORD nGender;
    if (c.m_nGender == 1) {
        nGender = 0x00;
    } else if (c.m_nGender == 2) {
        nGender = 0x10;
    } else {
        return 0;
    }
    WORD nRace;
    switch (c.m_nRace) {
        case 1: nRace = 0; break;
        case 2: case 3: nRace = 1; break;
        case 4: case 6: nRace = 2; break;
        case 5: nRace = 3; break;
        default: return 0;
    }
    WORD nClass;
    switch (c.GetClass()) {
        case 1: nClass = 0x200; break;
        case 2: case 6: case 7: case 8: case 9: case 10: case 12: case 16: case 17: case 18: nClass = 0x100; break;
        case 3: case 11: case 14: case 15: nClass = 0x000; break;
        case 4: case 5: case 13: nClass = 0x300; break;
        default: return 0;
    }
    return static_cast<WORD>(0x6000 | nClass | nRace | nGender);
}

// What the raising needs of its reviver, read under one share.
struct CReviver {
    CGameArea* m_pArea = nullptr;
    POINT m_pos = {0, 0};
};

BOOL IsGone(CGameSprite* p) { return (p->m_derivedStats.m_generalState & STATE_DEATHS & ~0x700u) != 0; }

BOOL ReadReviver(LONG nId, CReviver& cReviver, BOOL bAnyState) {
    CVntGame* pGame = Game();
    CGameObject* pObject = nullptr;
    if (pGame == nullptr || nId == -1 ||
        pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    BOOL bFit = TRUE;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE && !bAnyState) {
        bFit = !IsGone(static_cast<CGameSprite*>(pObject));
    }
    cReviver.m_pArea = pObject->m_pArea;
    cReviver.m_pos = pObject->m_pos;
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return bFit;
}

}  // namespace

BOOL CGameEffectHeal::ApplyEffect(CGameSprite* pSprite) {
    RollIntoAmount(*this, pSprite);
    if (pSprite->GetBaseHitPoints() <= 0) {
        if ((static_cast<DWORD>(m_dwFlags) >> 16) != 1) {
            m_done = TRUE;
            return TRUE;
        }
        ITEM_EFFECT cEntry;
        memset(cEntry.res, 0, sizeof(cEntry.res));
        ClearItemEffect(&cEntry, 32);
        const POINT ptNone = {-1, -1};
        CGameEffect* pRaise = CreateFromItemEffect(&cEntry, ptNone, -1, ptNone);
        if (pRaise != nullptr) pRaise->ApplyEffect(pSprite);
        delete pRaise;
    }
    const LONG nMax = pSprite->m_lastDerivedStats.m_nMaxHitPoints;
    LONG nHitPoints = pSprite->GetBaseHitPoints();
    // A heal of everything comes as the largest amount there is: the sums
    // are taken wide and held to the hit points' range, so that they never
    // wrap past it (nor a negative amount from data wrap into a heal).
    switch (m_dwFlags & 0xFFFF) {
        case 0:
            nHitPoints = ClampToShort(LONGLONG{nHitPoints} + m_effectAmount);
            break;
        case 1:
            nHitPoints = ClampToShort(m_effectAmount < nMax ? m_effectAmount : nMax);
            break;
        case 2:
            nHitPoints = ClampToShort(nHitPoints + LONGLONG{nMax} * m_effectAmount / 100);
            break;
        default:
            break;
    }
    if (nHitPoints > nMax) nHitPoints = nMax;
    const LONG nBefore = pSprite->GetBaseHitPoints();
    pSprite->SetBaseHitPoints(static_cast<SHORT>(nHitPoints));
    if (nHitPoints != nBefore) {
        PlatformLog("Creature %s: healed from %ld to %ld of %ld hit points", static_cast<LPCSTR>(pSprite->GetName()),
                    static_cast<long>(nBefore), static_cast<long>(nHitPoints), static_cast<long>(nMax));
    }
    EffectSupport::ShowNewState(pSprite);
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectHitPoints::StandsForPass(const CGameSprite* pSprite) {
    return pSprite->GetBaseHitPoints() > 0 && (pSprite->m_lastDerivedStats.m_generalState & STATE_DEATHS) == 0;
}

// Mode 0 at any timing but lasting, past its first call and without dice,
// only adds to the derived maximum: the list's pass makes that change itself
// (CGameEffectPassState::m_bPassMaxHitPoints).
BOOL CGameEffectHitPoints::ApplyEffect(CGameSprite* pSprite) {
    if (!StandsForPass(pSprite)) {
        m_done = TRUE;
        return TRUE;
    }
    const LONG nMode = m_dwFlags;
    if (nMode < 0 || nMode > 5) return TRUE;
    RollIntoAmount(*this, pSprite);
    const LONG nAmount = m_effectAmount;
    SHORT& nDerived = pSprite->m_derivedStats.m_nMaxHitPoints;
    const LONG nLastMax = pSprite->m_lastDerivedStats.m_nMaxHitPoints;
    const LONG nBaseMax = static_cast<WORD>(BaseMax(pSprite));
    const LONG nPercent = static_cast<SHORT>(m_effectAmount & 0xFFFF);
    const BOOL bPermanent = m_durationType == TIMING_PERMANENT;
    // Sums wide, held to the 16 bits the hit points and their maximum have.
    auto AddHitPoints = [&](LONG n) {
        pSprite->SetBaseHitPoints(ClampToShort(pSprite->GetBaseHitPoints() + LONGLONG{n}));
    };
    LONG nNew;
    switch (nMode) {
        case 0:
        case 3:
            if (bPermanent) SetBaseMax(pSprite, LONGLONG{BaseMax(pSprite)} + nAmount);
            nDerived = ClampToShort(nDerived + LONGLONG{nAmount});
            if (nMode == 0 && (bPermanent || m_firstCall)) AddHitPoints(nAmount);
            if (!bPermanent) m_firstCall = FALSE;
            break;
        case 1:
        case 4:
            if (bPermanent) {
                SetBaseMax(pSprite, m_effectAmount & 0xFF);
            } else {
                nDerived = static_cast<SHORT>(m_effectAmount & 0xFF);
            }
            break;
        default:
            nNew = nBaseMax * nPercent / 100;
            if (nNew < 1) nNew = 1;
            if (bPermanent) {
                SetBaseMax(pSprite, nNew);
            } else {
                nDerived = ClampToShort(nNew);
            }
            if (nMode == 2 && nNew > nLastMax) AddHitPoints(nNew - nLastMax);
            break;
    }
    if (bPermanent) {
        m_done = TRUE;
        m_repass = TRUE;
    } else {
        m_done = FALSE;
    }
    return TRUE;
}

BOOL CGameEffectDefrost::ApplyEffect(CGameSprite* pSprite) {
    if ((pSprite->m_derivedStats.m_generalState & STATE_FROZEN) != 0) {
        pSprite->m_derivedStats.m_generalState &= ~STATE_FROZEN;
        pSprite->SyncGeneral();
        pSprite->SetBaseHitPoints(1);
    }
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectResurrect::ApplyEffect(CGameSprite* pSprite) {
    const DWORD nLastState = pSprite->m_lastDerivedStats.m_generalState;
    const WORD nAnimation = RaisedAnimation(*pSprite->GetAIType());
    if ((nLastState & STATE_STONE) != 0 || nAnimation == 0) {
        m_done = TRUE;
        return TRUE;
    }
    CVntGame* pGame = Game();
    if ((nLastState & CDERIVEDSTATS_STATE_DEAD) != 0) {
        // The reviver is read once, before anything changes: a creature
        // whose reviver cannot be reached stays dead and tries again.
        // Busy objects are waited for while they are read, so one that
        // cannot be read is gone: with no protagonist either, the raise has
        // nobody to raise the creature beside and ends, rather than stay
        // and hold back every later effect of the creature.
        CReviver cReviver;
        if (!ReadReviver(m_sourceId, cReviver, FALSE)) {
            const LONG nProtagonist = pGame != nullptr ? pGame->SelectProtagonist() : -1;
            if (!ReadReviver(nProtagonist, cReviver, TRUE)) {
                PlatformLog("Creature %s: the raise ends, with neither its reviver nor the protagonist to be had",
                            static_cast<LPCSTR>(pSprite->GetName()));
                m_done = TRUE;
                return TRUE;
            }
        }
        pSprite->BaseStat(BASE_PLACEMENT) = 0;
        const DWORD nAnimationId = nAnimation;
        memcpy(&pSprite->BaseStat(BASE_ANIMATION), &nAnimationId, 4);
        pSprite->SetBaseState(pSprite->GetBaseState() & ~STATE_DEATHS);
        pSprite->m_derivedStats.m_generalState &= ~STATE_DEATHS;
        if (pGame != nullptr) {
            char szScript[sizeof(pSprite->m_scriptName) + 1];
            memcpy(szScript, pSprite->m_scriptName, sizeof(pSprite->m_scriptName));
            szScript[sizeof(pSprite->m_scriptName)] = 0;
            CVariable cVariable;
            cVariable.SetName(CString("SPRITE_IS_DEAD") + szScript);
            cVariable.m_nValue = 0;
            pGame->GetVariables()->AddKey(cVariable);
        }
        pSprite->SyncGeneral();
        const BOOL bPartyMember = pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1;
        const BOOL bSameArea =
            cReviver.m_pArea == pSprite->m_pArea && !(cReviver.m_pArea == nullptr && bPartyMember);
        pSprite->m_clearColorEffectsRequested = TRUE;
        CGameAnimationType* pNew = CGameAnimationType::Create(nAnimation, pSprite->GetColorRangeValues(), 0);
        if (pNew != nullptr) pSprite->m_animation.SetAnimationType(pNew);
        RestoreColorRanges(pSprite);
        if (bSameArea) {
            pSprite->MoveToFrontList();
            pSprite->m_posZ = 0;
        } else if (cReviver.m_pArea != nullptr) {
            if (pSprite->m_pArea != nullptr) pSprite->RemoveFromArea();
            POINT ptCell = {cReviver.m_pos.x / 16, cReviver.m_pos.y / 12};
            cReviver.m_pArea->m_cSearchBitmap.GetNearestOpenSquare(ptCell, ptCell.x, ptCell.y,
                                                                  pSprite->m_terrainTable,
                                                                  pSprite->m_animation.GetPersonalSpace(), -1);
            pSprite->EnterAreaAt(cReviver.m_pArea, {ptCell.x * 16 + 8, ptCell.y * 12 + 6}, 0);
            pSprite->SetDirectionNow(pSprite->GetDirection(cReviver.m_pos));
            pSprite->m_posZ = 0;
        }
        pSprite->SetSequence(CGameAnimationType::SEQ_READY);
        CAIObjectType cType = pSprite->m_typeAI;
        cType.m_nGeneral = 1;
        pSprite->SetAITypeAll(cType, FALSE, FALSE);
        pSprite->m_startType.m_nGeneral = 1;
        // It sees for the party again.
        if (pSprite->IsControlledHere()) {
            EffectSupport::Post(new CMessageSetViewer(pSprite->GetId(), pSprite->GetId(), TRUE));
        }
        pSprite->SetBaseHitPoints(1);
    }
    EffectSupport::ShowNewState(pSprite);
    InvalidateScreen();
    m_done = TRUE;
    return TRUE;
}
