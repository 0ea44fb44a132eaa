// Protection from a named spell or item for as long as the creature passes
// the test that parameter 2 picks: by race, resistances, blindness,
// animation, alignment, class, sex, its side against the source's, or an
// evasion roll. The protection ends itself as soon as the test fails.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "effects/EffectStates.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "script/AIObjectType.h"

namespace {

constexpr LONG LAST_CONDITION = 67;
constexpr LONG EVADE_CONDITION = 63;
constexpr WORD OPCODE_WITH_FEEDBACK = 290;
constexpr WORD FEEDBACK_EVADED = 54;
constexpr WORD FEEDBACK_PROTECTED = 58;
constexpr DWORD STATE_BLIND = 0x40000;
constexpr DWORD STATE_HELD = 0x20;
constexpr DWORD SECOND_FLAG_TESTED = 0x20000;

BOOL In(LONG n, std::initializer_list<LONG> l) { return std::find(l.begin(), l.end(), n) != l.end(); }

// What the tests read, gathered once per ApplyEffect call. The type is a copy, and the animation
// is -1 for a creature without one: that is in no list, so A1 and A3 fail for it, while A4, which
// asks for absence from a list, can still hold.
struct SSubject {
    CGameSprite* m_pSprite;
    CAIObjectType m_cType;
    LONG m_nAnimation;
};

BOOL R1(const SSubject& s) { return IsRaceOneOf108_115_167(s.m_pSprite); }
BOOL R2(const SSubject& s) {
    return In(s.m_cType.m_nRace, {1, 2, 3, 4, 5, 6, 110, 111, 112, 120, 155, 157, 160, 163});
}
BOOL R3(const SSubject& s) { return In(s.m_cType.m_nRace, {103, 105, 117}); }
BOOL R4(const SSubject& s) { return s.m_cType.m_nRace == 152; }
BOOL R5(const SSubject& s) { return In(s.m_cType.m_nRace, {159, 162}); }
BOOL R9(const SSubject& s) { return s.m_cType.m_nRace == 156; }
BOOL Fire(const SSubject& s) { return HasFullFireResistance(s.m_pSprite); }
BOOL Cold(const SSubject& s) { return HasFullColdResistance(s.m_pSprite); }
BOOL A1(const SSubject& s) {
    return In(s.m_nAnimation, {0xA000, 0xE048, 0xE050, 0xE108, 0xE118, 0xE138, 0xE218, 0xE228, 0xE238, 0xE518, 0xE528,
                               0xE759, 0xE7F9, 0xE89A, 0xEB39, 0xEB52, 0xEB8A, 0xEC0B, 0xEC1D, 0xED09, 0xED19, 0xF308,
                               0xF41B});
}
BOOL A3(const SSubject& s) { return In(s.m_nAnimation, {0xE238, 0xE252, 0xE3A8, 0xE7E8, 0xE7F9, 0xF40B, 0xF41B}); }
BOOL A4(const SSubject& s) {
    return !R1(s) && !R9(s) &&
           !In(s.m_nAnimation, {0x7902, 0xE218, 0xE228, 0xE238, 0xE252, 0xEB08, 0xEB18, 0xEB20});
}
// Not the opposite of A4, though the lists overlap: animation 0xEB39 satisfies both when R1 and R9
// fail, so neither can be written as the other's negation.
BOOL A5(const SSubject& s) {
    return R1(s) || R4(s) || R9(s) ||
           In(s.m_nAnimation, {0xEB08, 0xEB18, 0xEB20, 0xEB39, 0xEBCD, 0xEC1D, 0xED09, 0xED19});
}
BOOL Aligned(const SSubject& s, std::initializer_list<LONG> l) { return In(s.m_cType.m_nAlign, l); }
// The values 31 to 199 are neither friendly nor hostile. For such a creature pairs 49 and 51 both
// fail, so the even conditions 50 and 52 both hold.
BOOL Friendly(BYTE nEA) { return nEA <= 30; }
BOOL Hostile(BYTE nEA) { return nEA >= 200; }

// Whether the creature, a rogue of enough experience who is not held,
// rolls its way out of the spell.
BOOL Evades(const SSubject& s) {
    const BYTE nClass = s.m_cType.GetClass();
    if (!In(nClass, {4, 9, 10, 13, 15})) return FALSE;
    const CDerivedStats& d = s.m_pSprite->m_derivedStats;
    if (d.GetClassLevel(nClass, 4) < 7) return FALSE;
    if ((d.m_generalState & STATE_HELD) != 0) return FALSE;
    // Reached only when class, level and state allow it, and rolled anew on each call. With
    // m_nSaveVSBreath at 12 the rolls 12 to 20 succeed, nine in twenty, and the first pass that
    // rolls lower ends the protection.
    return (WinRand() % 20) + 1 >= d.m_nSaveVSBreath;
}

// The creature's condition of an odd-even pair; the source's type for the
// three that compare with it.
BOOL Condition(LONG nPair, const SSubject& s, const CAIObjectType* pSource, LONG nSourceId) {
    const BYTE nEA = s.m_cType.m_nEA;
    switch (nPair) {
        case 1: return R1(s);
        case 3: return Fire(s);
        case 5: return R2(s);
        case 7: return R3(s);
        case 9: return R4(s);
        case 11: return R5(s);
        case 13: return A1(s);
        case 15: return s.m_cType.m_nRace == 2;
        case 17: return s.m_cType.m_nRace == 166;
        case 19: return s.m_cType.m_nRace == 3;
        case 21: return R2(s) || R3(s);
        case 23:
            // Blindness counts from either word, so a permanent one in the base state and one set
            // earlier in this pass both pass the test.
            return ((EffectStates::BaseState(s.m_pSprite) | s.m_pSprite->m_derivedStats.m_generalState) & STATE_BLIND) != 0;
        case 25: return Cold(s);
        case 27: return R9(s);
        case 29: return s.m_nAnimation == 0xE708;
        case 31: return R1(s) || R5(s);
        // Pairs 33 and 37 go by the low four bits, 1 and 3. Pair 35 takes a 2 in either half, so
        // 0x12 fits it and 0x11 does not. Pairs 59 and 61 go by the high four bits.
        case 33: return Aligned(s, {0x11, 0x21, 0x31});
        case 35: return Aligned(s, {0x12, 0x21, 0x22, 0x23, 0x32});
        case 37: return Aligned(s, {0x13, 0x23, 0x33});
        case 39: return s.m_cType.GetClass() == 6;
        case 41: return (s.m_cType.m_nAlign & 0xF) == (pSource->m_nAlign & 0xF);
        case 43: return s.m_pSprite->m_id == nSourceId;
        case 45: return A3(s);
        case 47: return A4(s);
        case 49: return (Friendly(nEA) && Friendly(pSource->m_nEA)) || (Hostile(nEA) && Hostile(pSource->m_nEA));
        case 51: return (Friendly(nEA) && Hostile(pSource->m_nEA)) || (Hostile(nEA) && Friendly(pSource->m_nEA));
        case 53: return Fire(s) || Cold(s);
        case 55: return A5(s);
        case 57: return s.m_cType.m_nGender == 1;
        case 59: return Aligned(s, {0x11, 0x12, 0x13});
        case 61: return Aligned(s, {0x31, 0x32, 0x33});
        default: return FALSE;
    }
}

// Has to agree with the cases of Condition that read pSource. What is left of 41 to 52 is 41, 42,
// 49, 50, 51 and 52, the conditions of pairs 41, 49 and 51; a new case that reads pSource without
// being named here would get a null pointer.
BOOL NeedsSource(LONG nCondition) { return nCondition >= 41 && nCondition <= 52 && !In(nCondition, {43, 44, 45, 46, 47, 48}); }

// An item is looked for before a spell, so a name that exists as both gives the item's. The answer
// -1 means there is no name to show.
LONG SourceName(const CResRef& cSource) {
    if (g_pKestraTalvik == nullptr || cSource.IsEmpty()) return -1;
    CKeyTable& cKeys = g_pKestraTalvik->cDimm.m_cKeyTable;
    if (cKeys.FindKey(cSource, CRES_TYPE_ITM, TRUE) != nullptr) return CItem(cSource).GetName();
    if (cKeys.FindKey(cSource, CRES_TYPE_SPL, TRUE) != nullptr) return CSpell(cSource).GetName();
    return -1;
}

}  // namespace

BOOL CGameEffectProtectionFromSpell::ApplyEffect(CGameSprite* pSprite) {
    const LONG nCondition = m_dwFlags;
    // A test the game does not have protects no one.
    if (nCondition < 0 || nCondition > LAST_CONDITION) {
        PlatformLogOnce("Spell protection of condition %d, which no test has; ended", static_cast<int>(nCondition));
        m_done = TRUE;
        return TRUE;
    }
    SSubject s{pSprite, *pSprite->GetAIType(),
               pSprite->m_animation.m_animation != nullptr ? pSprite->m_animation.m_animation->m_animationID : -1};
    if (nCondition == EVADE_CONDITION) {
        // The source is ruled out before the roll, so it never evades its own spell.
        if (pSprite->m_id == m_sourceId || !Evades(s)) {
            m_done = TRUE;
            return TRUE;
        }
        if (m_firstCall) {
            pSprite->FeedBack(FEEDBACK_EVADED, 0, 0, 0, SourceName(m_sourceRes), 0);
            // Clearing m_firstCall here also keeps the block at the end from giving its protection
            // message for the same effect.
            m_firstCall = FALSE;
        }
    } else if (nCondition >= 64) {
        const BOOL bHolds = nCondition <= 65
                                ? s.m_cType.m_nRace == 160
                                : (pSprite->m_derivedStats.GetSecondFlagWord() & SECOND_FLAG_TESTED) != 0;
        // The other way round from the pairs below: here the even number asks for the trait. So 64
        // protects race 160 and 65 the other races, while 66 wants the flag set and 67 wants it
        // clear.
        const BOOL bMustHold = nCondition == 64 || nCondition == 66;
        if (bHolds != bMustHold) {
            m_done = TRUE;
            return TRUE;
        }
    } else if (nCondition != 0) {
        // Maps both numbers of a pair to the odd one: 5 stays 5, and 6 becomes 6 - 1 = 5. An even
        // number then wants the answer FALSE. Condition 0 skips all this and protects without a
        // test.
        const LONG nPair = nCondition - ((nCondition + 1) % 2);
        BOOL bHolds;
        if (NeedsSource(nCondition)) {
            CVntGame* pGame = Game();
            CGameObject* pSource = nullptr;
            if (pGame == nullptr || pGame->m_cObjectArray.GetShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH,
                                                                   &pSource) != CGameObjectArray::SUCCESS) {
                return FALSE;
            }
            bHolds = Condition(nPair, s, pSource->GetAIType(), m_sourceId);
            pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
        } else {
            bHolds = Condition(nPair, s, nullptr, m_sourceId);
        }
        const BOOL bMustHold = (nCondition % 2) == 1;
        if (bHolds != bMustHold) {
            m_done = TRUE;
            return TRUE;
        }
    }
    if (m_res.IsEmpty()) {
        m_done = TRUE;
        return TRUE;
    }
    // Entered on every pass that gets this far. Nothing here takes the name out, so ending the
    // effect relies on the derived stats starting afresh with each pass.
    pSprite->m_derivedStats.m_setImmuneResources.insert(m_res);
    if (m_firstCall) {
        if (m_effectId == OPCODE_WITH_FEEDBACK) {
            const LONG nName = SourceName(m_sourceRes);
            if (nName != -1) pSprite->FeedBack(FEEDBACK_PROTECTED, 0, 0, 0, nName, 0);
        }
        m_firstCall = FALSE;
    }
    return TRUE;
}
