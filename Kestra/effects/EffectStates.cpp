/*
 * Gives the effects one way to read and change a creature's states, flags, overlays and effect
 * lists. State bits live in two words, the stored base state and the derived m_generalState, and
 * the setters here decide whether a change reaches both or only the derived one. Effects are
 * removed from the creature's timed and equipped lists, while overlays are changed by posting
 * messages.
 */
#include "effects/EffectStates.h"

#include <cstring>

#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSpriteState.h"
#include "rules/DerivedStats.h"

#include "script/AIObjectType.h"

namespace EffectStates {

namespace {

// The items whose equipped effects hold a creature's hit points above zero.
const char* const MIN_HIT_POINT_ITEMS[] = {"REG1HP2", "MIN1HP", "MINHPAM", "RINGTOM", "MINHPN9"};

}  // namespace

DWORD BaseState(const CGameSprite* pSprite) { return pSprite->GetBaseState(); }

void SetBaseState(CGameSprite* pSprite, DWORD nState) { pSprite->SetBaseState(nState); }

void SetBoth(CGameSprite* pSprite, DWORD nBits) {
    SetBaseState(pSprite, BaseState(pSprite) | nBits);
    pSprite->m_derivedStats.m_generalState |= nBits;
}

void ClearBoth(CGameSprite* pSprite, DWORD nBits) {
    SetBaseState(pSprite, BaseState(pSprite) & ~nBits);
    pSprite->m_derivedStats.m_generalState &= ~nBits;
}

BOOL IsPermanent(const CGameEffect& cEffect) { return cEffect.m_durationType == CGameEffect::TIMING_PERMANENT; }

// A permanent effect is marked done because the stored word now carries its bits. Any other timing
// leaves the stored word alone, so its bits last only as long as the derived word does and the
// effect has to set them again on a later pass.
void SetByTiming(CGameEffect& cEffect, CGameSprite* pSprite, DWORD nBits) {
    if (IsPermanent(cEffect)) {
        SetBoth(pSprite, nBits);
        cEffect.m_done = TRUE;
    } else {
        pSprite->m_derivedStats.m_generalState |= nBits;
    }
}

// Packs the scattered statistic numbers into ten consecutive words: 58 and 59 go to 0 and 1, 61 to
// 67 go to 2 to 8, and 70 goes to 9. STAT_WEB, 67, thus lands in word 67 - 59 = 8. The result is a
// reference, so assigning to it changes the record.
LONG& FlagStat(CDerivedStats& cStats, SHORT nStat) {
    int n;
    if (nStat == 58 || nStat == 59) {
        n = nStat - 58;
    } else if (nStat >= 61 && nStat <= 67) {
        n = nStat - 59;
    } else {
        TK_ASSERT(nStat == 70);
        n = 9;
    }
    return cStats.m_anFlagWords[n];
}

DWORD& SecondFlags(CDerivedStats& cStats) { return reinterpret_cast<DWORD&>(cStats.m_anExtraFlagWords[0]); }

void RemoveOpcode(CGameSprite* pSprite, DWORD nOpcode, BOOL bTimedFirst, LONG nParam2) {
    if (bTimedFirst) {
        pSprite->m_timedEffects.RemoveAllOfType(nOpcode, nParam2);
        pSprite->m_equippedEffects.RemoveAllOfType(nOpcode, nParam2);
    } else {
        pSprite->m_equippedEffects.RemoveAllOfType(nOpcode, nParam2);
        pSprite->m_timedEffects.RemoveAllOfType(nOpcode, nParam2);
    }
}

// The icon number is matched against parameter 2, so an nIcon of -1 would remove the effects of
// every icon.
void RemoveIcon(CGameSprite* pSprite, LONG nIcon, BOOL bTimedFirst) {
    RemoveOpcode(pSprite, CGameEffect::OPCODE_PORTRAIT_ICON, bTimedFirst, nIcon);
}

void RemoveMinHitPointItemEffects(CGameSprite* pSprite) {
    for (const char* szItem : MIN_HIT_POINT_ITEMS) pSprite->m_equippedEffects.RemoveAllFromSource(szItem);
}

BOOL ShowOverlay(CGameSprite* pSprite, BYTE nKind) {
    // The request is dropped only when the overlay is already on and the creature has not yet been
    // evaluated.
    if (pSprite->GetDisplayState(nKind) != 0 && !pSprite->m_effectsEvaluated) return FALSE;
    EffectSupport::Post(new CMessageSetOverlay(pSprite->GetId(), pSprite->GetId(), nKind, 1));
    return TRUE;
}

void HideOverlay(CGameSprite* pSprite, BYTE nKind) {
    EffectSupport::Post(new CMessageSetOverlay(pSprite->GetId(), pSprite->GetId(), nKind, 0));
}

BOOL InParty(const CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1;
}

// Whether the creature is of the kind parameter 2 picks (2 allegiance, 3
// general, 4 race, 5 class, 6 specifics, 7 gender, 8 alignment) with the
// value of parameter 1, 0 naming every value; bOtherKinds answers for any
// other parameter 2. The alignment also takes 1, 2 or 3 for every
// alignment of that low nibble and 16, 32 or 48 for that high nibble.
BOOL IsOfKind(const CAIObjectType& c, LONG nKind, LONG nValue, BOOL bOtherKinds) {
    BYTE nByte;
    switch (nKind) {
        case 2: nByte = c.m_nEA; break;
        case 3: nByte = c.m_nGeneral; break;
        case 4: nByte = c.m_nRace; break;
        case 5: {
            nByte = c.GetClass();
            BYTE nNew;
            BYTE nOld;
            c.GetDualClasses(&nNew, &nOld);
            // A dual-classed creature whose old class is not active counts as its new class alone;
            // once the old class is active, the value from GetClass is compared instead.
            if (nNew != nOld && !c.HasActiveClass(nOld, TRUE)) nByte = nNew;
            break;
        }
        case 6: nByte = c.m_nSpecific; break;
        case 7: nByte = c.m_nGender; break;
        case 8:
            nByte = c.m_nAlign;
            // An alignment of 0x21 matches 1 by its low nibble and 0x20 by its high one. A full
            // value such as 0x21 passes both tests by and is compared whole at the end.
            if ((nValue == 1 || nValue == 2 || nValue == 3) && (nByte & 0x0F) == nValue) return TRUE;
            if ((nValue == 0x10 || nValue == 0x20 || nValue == 0x30) && (nByte & 0xF0) == nValue) return TRUE;
            break;
        default:
            return bOtherKinds;
    }
    return nValue == 0 || nByte == nValue;
}

}  // namespace EffectStates
