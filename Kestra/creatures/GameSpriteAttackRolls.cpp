// The rolls of a swing: whether it hits (the number to reach, the die with
// the attacker's luck, armour by damage type, unseen attackers and targets,
// distance for shots, racial and bane bonuses, criticals) and, on a hit,
// the damage effect it deals (dice, strength, strikes from behind, bonuses,
// the damage type by the weapon and the target's resistances).
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/DamageTypes.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScreenShake.h"
#include "rules/RuleTables.h"
#include "script/AIObjectAccess.h"

namespace {

// Each swing passes through two separate steps that read the same ability record and the derived
// statistics of both creatures. RollToHit gathers bonuses onto a die and compares the sum with a
// number to reach, handing the critical back through a reference, and RollDamage takes that flag,
// asks DamageAmount for a number and wraps it in a damage effect. DamageAmount has a second mode,
// used by GetMostDamage, that replaces the dice and several conditions with their greatest values
// and leaves out feedback and effects on the target. A change to a damage bonus therefore has to
// be weighed in both modes, or the upper bound stops covering real strikes.
typedef CGameSpriteEquipment E;

constexpr DWORD STATE_BLESSED = 0x2;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_ALWAYS_HIT = 0x20;
constexpr DWORD STATE_UNSEEN = 0x400000;
constexpr DWORD SNEAK_IMMUNE = 0x4000;
// A marker compared with the ability's to-hit bonus, not a number to be added: RollToHit returns a
// hit as soon as it sees it.
constexpr SHORT TO_HIT_ALWAYS = 0x7FFF;
constexpr DWORD ABILITY_FLAG_STRENGTH = 0x1;
constexpr DWORD USABILITY_NO_BACKSTAB = 0x400000;
constexpr BYTE ALLEGIANCE_PARTY = 2;
constexpr BYTE ALLEGIANCE_PARTY_SIDE = 6;
// Attackers with an allegiance of this value or above need no particular facing for a strike from
// behind.
constexpr BYTE ALLEGIANCE_FRIENDLY_HALF = 31;
// Positions are divided by these before distances are squared, so the limits in
// GetRangedDistanceModifier count cells, not pixels.
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr WORD FEEDBACK_BACKSTAB = 1;
constexpr WORD FEEDBACK_CRITICAL = 2;
constexpr WORD FEEDBACK_CRITICAL_MISS = 3;
constexpr WORD FEEDBACK_NO_BACKSTAB = 28;
constexpr WORD FEEDBACK_CRITICAL_AVERTED = 40;
constexpr WORD FEEDBACK_SNEAK_ATTACK = 52;
constexpr WORD FEEDBACK_NO_SNEAK_ATTACK = 53;
constexpr SHORT STAT_NUMBER_OF_ATTACKS = 8;
// This and the next are rows of the two strength tables, used in place of the attacker's own
// statistics when the greatest damage is asked for.
constexpr int MOST_STRENGTH = 25;
constexpr int MOST_EXTRA_STRENGTH = 100;

// The race each bane letter A..Z is bane to.
constexpr BYTE BANE_RACES[26] = {156, 157, 164, 152, 160, 161, 165, 153, 168, 167, 166, 155, 2,
                                 4,   6,   5,   3,   1,   116, 150, 108, 159, 162, 117, 113, 115};
// The alignment digits 0..5: mask and value. The law-axis rows pair the
// mask 0xF0 with values no alignment byte holds, so they never apply; the
// files rely on the rows as they are, and they are kept so.
struct SBaneAlignment {
    BYTE nMask;
    BYTE nValue;
};
constexpr SBaneAlignment BANE_ALIGNMENTS[6] = {{0xF0, 1}, {0xF0, 2}, {0xF0, 3}, {0x0F, 1}, {0x0F, 2}, {0x0F, 3}};

// These categories can fill the off hand without being swung, so IsOffHandSwing turns them down.
BOOL IsShield(WORD nCategory) { return nCategory == 41 || nCategory == 47 || nCategory == 49 || nCategory == 53; }

LONG Stat(const CGameSprite* p, SHORT nStat) { return p->m_derivedStats.GetStat(nStat); }

// The table takes the column first and the row second; callers pass the statistic as the row.
LONG TableValue(const C2DArray& cTable, int nColumn, int nRow) { return cTable.GetLongAt(nColumn, nRow); }

}  // namespace

// Fills the record even with no item, a negative ability or a failed lookup, so callers can read
// it without a test. The fallback is zero but for two bytes, so its word at 0x1C matches no case
// in the armour and damage type switches.
void CGameSprite::GetAbilityOrBuiltIn(const CItem* pItem, SHORT nAbility, CItemAbility& cAbility) {
    if (pItem != nullptr && nAbility >= 0 && pItem->GetAbility(nAbility, cAbility)) return;
    memset(cAbility.m_data, 0, sizeof(cAbility.m_data));
    cAbility.m_data[0x00] = 1;
    cAbility.m_data[0x0E] = 2;
}

// The flag alone is not enough: with an empty shield slot or a shield in it, the swing takes the
// right hand's bonuses.
BOOL CGameSprite::IsOffHandSwing(BOOL bOffHand) const {
    const CItem* pOff = m_equipment.m_items[E::SLOT_SHIELD];
    return bOffHand && pOff != nullptr && !IsShield(pOff->GetItemType());
}

// Reads the bonus out of the item's name: two Zs, a letter for a race or a digit for an alignment,
// then a digit for the size. ZZC7 applies to race 164 and gives 7 - 5 + 1 = 3. The bonus is zero
// whenever the answer is FALSE.
BOOL CGameSprite::GetBaneBonus(const CResRef& cWeapon, BYTE nRace, BYTE nAlignment, SHORT& nBonus) {
    nBonus = 0;
    const BYTE* p = cWeapon.GetData();
    if (std::toupper(p[0]) != 'Z' || std::toupper(p[1]) != 'Z') return FALSE;
    const int c = std::toupper(p[2]);
    const int d = p[3];
    if (!std::isdigit(d) || !(std::isupper(c) || std::isdigit(c))) {
        // A misnamed item in the data: it simply has no bane.
        static std::atomic<bool> s_bLogged{false};
        // The exchange lets a single caller through, so one bad name does not fill the log on
        // every swing.
        if (!s_bLogged.exchange(true)) PlatformLog("Item %s: a bane name needs a letter or digit and a digit", p);
        return FALSE;
    }
    BOOL bApplies = FALSE;
    if (std::isupper(c)) {
        bApplies = nRace == BANE_RACES[c - 'A'];
    } else if (c - '0' < 6) {
        const SBaneAlignment& a = BANE_ALIGNMENTS[c - '0'];
        bApplies = (nAlignment & a.nMask) == a.nValue;
    }
    if (!bApplies) return FALSE;
    const SHORT nDigit = static_cast<SHORT>(d - '0');
    // The step at 5 leaves out zero: digits 0 to 4 give -5 to -1, and 5 to 9 give 1 to 5.
    nBonus = static_cast<SHORT>(nDigit - 5 + (nDigit >= 5 ? 1 : 0));
    return TRUE;
}

// Compares two facings on a circle of sixteen. Facings 15 and 1 differ by 14, but the way round is
// 16 - 14 = 2, so a limit of 2 accepts them.
BOOL CGameSprite::IsStrikeFromBehind(SHORT nTargetFacing, SHORT nDirection, SHORT nLimit) {
    const SHORT nDiff = static_cast<SHORT>(std::abs((nTargetFacing & 15) - (nDirection & 15)));
    return std::min<SHORT>(nDiff, static_cast<SHORT>(16 - nDiff)) <= nLimit;
}

// Works on the squared distance in cells, less a term for the target's size, and so needs no root.
// A target 40 cells away along one axis, with a size term of 0, gives 1600 and a modifier of -2.
LONG CGameSprite::GetRangedDistanceModifier(const CGameSprite* pTarget) {
    const LONG dx = m_pos.x / CELL_WIDTH - pTarget->m_pos.x / CELL_WIDTH;
    const LONG dy = m_pos.y / CELL_HEIGHT - pTarget->m_pos.y / CELL_HEIGHT;
    const LONG d = dx * dx + dy * dy - GetSizeTerm(const_cast<CGameSprite*>(pTarget));
    if (d < 9) return -8;
    // This has to come before the test for 1024, which would otherwise catch the farthest shots as
    // well.
    if (d > 4096) return -5;
    if (d > 1024) return -2;
    return 0;
}

BOOL CGameSprite::RollToHit(CGameSprite* pTarget, CItem* pItem, SHORT nAbility, BOOL& bCritical, BOOL bOffHand) {
    // Cleared before the first return, so every early way out reports no critical.
    bCritical = FALSE;
    if (pTarget == nullptr) return FALSE;
    CVntGame* pGame = Game();
    const BOOL bOff = IsOffHandSwing(bOffHand);
    const BOOL bNightmare = pGame != nullptr && pGame->m_bNightmareMode;
    const BYTE nMine = m_typeAI.m_nEA;
    const BYTE nTheirs = pTarget->m_typeAI.m_nEA;

    // The number to reach.
    LONG nNeed;
    if (bNightmare && nTheirs > ALLEGIANCE_PARTY_SIDE && nMine == ALLEGIANCE_PARTY) {
        // Scales the target's statistic before subtracting it. With 20 and 10 the number is 20 -
        // (6.67 - 8.33) = 21.67, cut to 21, where the plain difference would be 10; at -25 the two
        // formulas nearly meet.
        nNeed = static_cast<LONG>(Stat(this, 7) - (Stat(pTarget, 2) * 0.666667 - 8.333334));
    } else {
        nNeed = Stat(this, 7) - Stat(pTarget, 2);
        // The difficulty shift is left out in nightmare mode. Lowering the number to reach makes
        // the hit easier for an attacker above the party's side.
        if (!bNightmare && pGame != nullptr && nMine > ALLEGIANCE_PARTY_SIDE && nTheirs < ALLEGIANCE_PARTY_SIDE) {
            if (pGame->m_cOptions.m_nDifficultyLevel == 4) nNeed -= 3;
            if (pGame->m_cOptions.m_nDifficultyLevel == 5) nNeed -= 9;
        }
    }

    // The bare die is kept apart from the total, because the rules for 20 and 1 further down look
    // at the die and not at the sum.
    const LONG nRoll = 1 + RandomRange(20, static_cast<int>(Stat(this, 32)));
    LONG nTotal = nRoll;
    CItemAbility cAbility;
    GetAbilityOrBuiltIn(pItem, nAbility, cAbility);
    // Returns before any feedback and before the die is judged, so such a hit is not critical and
    // a 1 does not spoil it.
    if (cAbility.GetToHitBonus() == TO_HIT_ALWAYS) return TRUE;

    // Armour against the weapon's kind of damage.
    const LONG nCrushing = Stat(pTarget, 3);
    const LONG nMissile = Stat(pTarget, 4);
    const LONG nPiercing = Stat(pTarget, 5);
    const LONG nSlashing = Stat(pTarget, 6);
    // The target's modifiers are added to the attacker's total, so a higher one makes it easier to
    // hit. Kinds 6 to 8 take the better of two for the attacker: crushing 2 and piercing -3 add 2.
    switch (cAbility.GetWord(0x1C)) {
        case 1: nTotal += nPiercing; break;
        case 2: nTotal += nCrushing; break;
        case 3: nTotal += nSlashing; break;
        case 4: nTotal += nMissile; break;
        case 5: nTotal += nCrushing; break;
        case 6: nTotal += std::max(nCrushing, nPiercing); break;
        case 7: nTotal += std::max(nSlashing, nPiercing); break;
        case 8: nTotal += std::max(nSlashing, nCrushing); break;
        default: break;
    }
    if (m_derivedStats.m_generalState & STATE_BLESSED) nTotal += 2;
    nTotal += bOff ? m_derivedStats.m_nTHAC0BonusLeft : m_derivedStats.m_nTHAC0BonusRight;

    const BOOL bRanged = cAbility.GetType() == CItem::ABILITY_RANGED;
    if (!bRanged && (m_derivedStats.m_generalState & (STATE_INVISIBLE | STATE_UNSEEN))) {
        nTotal += 4;
        // Statistic 56 is the one DamageAmount multiplies by for strikes from behind. The target's
        // table value changes the number to reach, not the total.
        if (Stat(this, 56) > 1 && pGame != nullptr) {
            nNeed += TableValue(pGame->m_cRuleTables.m_tDEXMOD, 2, static_cast<int>(Stat(pTarget, 40)));
        }
    }
    // Unlike the attacker's own bonus for being unseen, this penalty applies to shots as well as
    // to melee.
    if (!CanSeeInvisible() && (pTarget->m_derivedStats.m_generalState & (STATE_INVISIBLE | STATE_UNSEEN))) nTotal -= 4;

    if (pTarget->m_derivedStats.m_generalState & STATE_ALWAYS_HIT) return TRUE;
    // While the cut scene lock is on, a swing at a creature other than the one whose id the lock
    // holds hits without further sums.
    if (pGame != nullptr && pGame->m_bCutSceneLock && pGame->m_idCutSceneLock != pTarget->GetId()) return TRUE;

    if (bRanged) nTotal += GetRangedDistanceModifier(pTarget);

    const BYTE nTargetRace = pTarget->m_typeAI.m_nRace;
    const BYTE nRace = m_typeAI.m_nRace;
    const BYTE nClass = m_typeAI.GetClass();
    // DamageAmount tests the same statistic and the same two classes for its own +4, so the two
    // conditions should be changed together.
    if (nTargetRace == Stat(this, 49) && (nClass == 12 || nClass == 18)) nTotal += 4;
    if (nRace == 4 && nTargetRace == 111) nTotal += 1;
    if (nRace == 6 && nTargetRace == 112) nTotal += 1;
    if ((nRace == 153 || nRace == 113 || nRace == 165) && (nTargetRace == 6 || nTargetRace == 4)) nTotal -= 4;

    SHORT nBane = 0;
    const BYTE nAlign = pTarget->m_typeAI.m_nAlign;
    // For a shot the item and its launcher are asked separately, and both bonuses can add up.
    // GetBaneBonus clears nBane first, so the item's bonus does not leak into the launcher's.
    if (pItem != nullptr && GetBaneBonus(pItem->GetResRef(), nTargetRace, nAlign, nBane)) nTotal += nBane;
    SHORT nLauncherSlot = 0;
    CItem* pLauncher = bRanged ? GetLauncher(&cAbility, nLauncherSlot) : nullptr;
    if (pLauncher != nullptr && GetBaneBonus(pLauncher->GetResRef(), nTargetRace, nAlign, nBane)) nTotal += nBane;
    nTotal += m_derivedStats.m_cToHitBonusList.GetBonus(pTarget->m_typeAI);

    BOOL bHit = nTotal >= nNeed;
    // A 20 hits even if the total falls short: die 20, total 22 against 30 is still a hit. A
    // helmet on the target takes away the critical but not the hit.
    if (nRoll == 20) {
        bHit = TRUE;
        bCritical = TRUE;
        if (pTarget->m_equipment.m_items[E::SLOT_HELMET] != nullptr) {
            bCritical = FALSE;
            FeedBack(FEEDBACK_CRITICAL_AVERTED, 0, 0, 0, -1, 0);
        } else {
            ShakeOnCritical();
            FeedBack(FEEDBACK_CRITICAL, 0, 0, 0, -1, 0);
        }
    } else if (nRoll == 1) {
        // A 1 misses however high the total is, though the early returns above have already let
        // their hits through.
        bHit = FALSE;
        FeedBack(FEEDBACK_CRITICAL_MISS, 0, 0, 0, -1, 0);
    }
    // Sends the total and the bare die together; swings settled by an early return do not reach
    // this message.
    FeedBack(FEEDBACK_TO_HIT, static_cast<SHORT>(nTotal), static_cast<SHORT>(bHit), static_cast<SHORT>(nRoll), -1,
             bOff);
    return bHit;
}

// A sneak attack's target is kept from the next one for a while, and a
// skilled attacker's strike leaves it worse at hitting and harming for a
// few seconds.
void CGameSprite::MarkSneakAttack(CGameSprite* pTarget) {
    constexpr DWORD FLAG_DISPELLABLE = 0x1;
    constexpr DWORD FLAG_BYPASS_RESISTANCE = 0x2;
    // The effect that marks the target is added whatever the modifier below turns out to be.
    if (CGameEffect* pEffect = CreateSneakAttackEffect(this, GetSneakAttackEffectDuration())) {
        pTarget->AddEffect(pEffect, 1, TRUE, TRUE);
    }
    const LONG nModifier = GetSneakAttackEffectModifier(this);
    if (nModifier == 0) return;
    for (CGameEffect* pEffect : {CreateToHitModifierEffect(this, nModifier, GetSneakAttackModifierDuration(), 0),
                                 CreateDamageModifierEffect(this, nModifier, GetSneakAttackModifierDuration(), 0)}) {
        // One effect that could not be made does not hold back the other.
        if (pEffect == nullptr) continue;
        // Sets one bit, clears the other and keeps the rest: flags of 0x5 become 0x6.
        pEffect->m_flags = (pEffect->m_flags | FLAG_BYPASS_RESISTANCE) & ~FLAG_DISPELLABLE;
        pTarget->AddEffect(pEffect, 1, TRUE, TRUE);
    }
}

// A party member's critical hit shakes this player's view when the player
// sees it strike; the other machines shake for their own members only.
void CGameSprite::ShakeOnCritical() {
    CVntGame* pGame = Game();
    // The null test on the game stands first, since the later conditions read its options and its
    // visible area.
    if (pGame == nullptr || !pGame->m_cOptions.m_bCriticalHitScreenShake || m_pArea == nullptr ||
        m_pArea != pGame->GetVisibleArea() || !IsOnScreen() || !IsPartyMember() || g_pKestraTalvik == nullptr) {
        return;
    }
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageScreenShake(5, 10, -10, 0, m_id, m_id), 1);
}

// The order of the sums is the rule here: dice, launcher and strength come first, a strike from
// behind multiplies them, flat bonuses follow, then the minimum, and a critical doubles last. Dice
// and strength of 8 times 3, plus a bonus of 2, make 26, or 52 on a critical. With bMost it rolls
// nothing, sends no feedback and leaves the target as it was.
LONG CGameSprite::DamageAmount(CItem* pItem, CItem* pLauncher, SHORT nAbility, BOOL bCritical,
                               const CAIObjectType& cTargetType, SHORT nTargetFacing, SHORT nDirection,
                               CGameSprite* pTarget, BOOL bOffHand, BOOL bMost) {
    CVntGame* pGame = Game();
    const BOOL bOff = IsOffHandSwing(bOffHand);
    CItemAbility cAbility;
    GetAbilityOrBuiltIn(pItem, nAbility, cAbility);
    CItemAbility cLauncher;
    const BOOL bLauncher = pLauncher != nullptr && pLauncher->GetAbility(0, cLauncher);
    const int nLuck = static_cast<int>(Stat(this, 32));
    // A die as it falls, or at its most.
    auto fnDie = [bMost, nLuck](LONG nSides) -> LONG {
        return bMost ? std::max<LONG>(nSides, 1) : 1 + RandomRange(static_cast<int>(nSides), nLuck);
    };

    // An ability with dice does at least 1 before doubling: a roll of 2 with a penalty of 5 gives
    // -3 and is raised to 1.
    const LONG nMinimum = cAbility.GetDiceCount() != 0 ? 1 : 0;
    LONG nDamage = 0;
    for (int n = 0; n < cAbility.GetDiceCount(); n++) nDamage += fnDie(cAbility.GetDiceSides());
    // Without dice or a bonus from the ability or the launcher, this stays FALSE and strength,
    // strikes from behind and the attacker's own weapon bonuses are left out.
    BOOL bWeapon = (cAbility.GetDiceCount() != 0 && cAbility.GetDiceSides() != 0) || cAbility.GetDamageBonus() != 0;
    if (bLauncher) {
        for (int n = 0; n < cLauncher.GetDiceCount(); n++) {
            nDamage += fnDie(cLauncher.GetDiceSides());
            bWeapon = TRUE;
        }
        // Added before the multiplication for strikes from behind, while the ability's own bonus
        // waits until after it.
        nDamage += cLauncher.GetDamageBonus();
        if (cLauncher.GetDamageBonus() != 0) bWeapon = TRUE;
    }
    // Either half of a shot can grant strength: the flag on the ability or the one on its launcher
    // is enough.
    const BOOL bStrength = (cAbility.GetFlags() & ABILITY_FLAG_STRENGTH) != 0 ||
                           (bLauncher && (cLauncher.GetFlags() & ABILITY_FLAG_STRENGTH) != 0);
    // At its most the arm is as strong as a creature grows: what raises it
    // for a while (a potion, a spell) is seen on its controller's machine
    // alone.
    if (bWeapon && bStrength && pGame != nullptr) {
        nDamage += TableValue(pGame->m_cRuleTables.m_tSTRMOD, 1, static_cast<int>(bMost ? MOST_STRENGTH : Stat(this, 36)));
        nDamage += TableValue(pGame->m_cRuleTables.m_tSTRMODEX, 1,
                              static_cast<int>(bMost ? MOST_EXTRA_STRENGTH : Stat(this, 37)));
    }

    // Strikes from behind. At its most a strike comes from behind, and from
    // an attacker unseen: its state here may trail its controller's.
    const BOOL bCanBackstab = pItem == nullptr || (pItem->GetUsability() & USABILITY_NO_BACKSTAB) == 0;
    const BYTE nClass = m_typeAI.GetClass();
    if (bWeapon && cAbility.GetType() != CItem::ABILITY_RANGED) {
        const BOOL bAnySide = bMost || m_typeAI.m_nEA >= ALLEGIANCE_FRIENDLY_HALF;
        const BOOL bUnseen = bMost || (m_derivedStats.m_generalState & (STATE_INVISIBLE | STATE_UNSEEN)) != 0;
        // The option chooses between two rules: extra dice for certain classes within 3 facings,
        // or a multiplier for unseen attackers within 2 facings.
        if (pGame != nullptr && pGame->m_cOptions.m_b3EThiefSneakAttack) {
            const BOOL bThief = nClass == 4 || nClass == 9 || nClass == 10 || nClass == 13 || nClass == 15;
            const BOOL bImmune = pTarget != nullptr && (pTarget->m_derivedStats.m_dwExpansionStateFlags & SNEAK_IMMUNE);
            if (bThief && !bImmune && (bAnySide || IsStrikeFromBehind(nTargetFacing, nDirection, 3))) {
                if (bCanBackstab) {
                    const LONG nSides = GetSneakAttackDieSize();
                    for (LONG n = GetSneakAttackDiceCount(this); n > 0; n--) {
                        // The condition covers both cases, so a die with no sides counts 1 and the
                        // remainder is not taken by zero. These dice do not use the attacker's
                        // luck.
                        nDamage += bMost || nSides == 0 ? std::max<LONG>(nSides, 1) : WinRand() % nSides + 1;
                    }
                    // Only a real strike speaks and marks the target; an estimate must not put
                    // effects on it.
                    if (!bMost) {
                        FeedBack(FEEDBACK_SNEAK_ATTACK, 0, 0, 0, -1, 0);
                        if (pTarget != nullptr) MarkSneakAttack(pTarget);
                    }
                } else if (!bMost) {
                    FeedBack(FEEDBACK_NO_SNEAK_ATTACK, 0, 0, 0, -1, 0);
                }
            }
        } else if (bUnseen && Stat(this, 56) != 1 && (bAnySide || IsStrikeFromBehind(nTargetFacing, nDirection, 2))) {
            if (bCanBackstab) {
                // A multiplier below 1 is raised to 1, so the damage gathered so far is not wiped
                // out.
                nDamage *= std::max<LONG>(Stat(this, 56), 1);
                if (!bMost) FeedBack(FEEDBACK_BACKSTAB, 0, 0, 0, -1, 0);
            } else if (!bMost) {
                FeedBack(FEEDBACK_NO_BACKSTAB, 0, 0, 0, -1, 0);
            }
        }
    }
    if (bWeapon && (bMost || (m_derivedStats.m_generalState & STATE_BLESSED))) nDamage += 2;
    nDamage += cAbility.GetDamageBonus();
    if (bWeapon) {
        nDamage += m_derivedStats.m_nDamageBonus;
        const LONG nLeft = m_derivedStats.m_nDamageBonusLeft;
        const LONG nRight = m_derivedStats.m_nDamageBonusRight;
        // The estimate is not told which hand swings, so it takes the larger of the two bonuses.
        nDamage += bMost ? std::max(nLeft, nRight) : (bOff ? nLeft : nRight);
        if (cTargetType.m_nRace == Stat(this, 49) && (nClass == 12 || nClass == 18)) nDamage += 4;
    }
    SHORT nBane = 0;
    if (pItem != nullptr && GetBaneBonus(pItem->GetResRef(), cTargetType.m_nRace, cTargetType.m_nAlign, nBane)) {
        nDamage += nBane;
    }
    nDamage += m_derivedStats.m_cDamageBonusList.GetBonus(cTargetType);
    nDamage = std::max(nDamage, nMinimum);
    // One doubling serves both conditions, so an estimate that also asks for a critical is not
    // doubled twice.
    if (bCritical || bMost) nDamage *= 2;
    return nDamage;
}

// Tries each ability in the fist, shield, created weapon, weapon and ammunition slots and keeps
// the greatest result. It starts from 0, so the answer is not negative.
LONG CGameSprite::GetMostDamage(CGameSprite* pTarget) {
    // Stands in for the type of a null target, and is static so that the reference outlives the
    // choice.
    static const CAIObjectType s_cNobody;
    const CAIObjectType& cTargetType = pTarget != nullptr ? pTarget->m_typeAI : s_cNobody;
    LONG nMost = 0;
    auto fnWeapon = [&](SHORT nSlot) {
        CItem* pItem = m_equipment.m_items[nSlot];
        // An empty slot is passed over, except the fist, which is then reckoned with the built-in
        // record.
        if (pItem == nullptr && nSlot != E::SLOT_FIST) return;
        const LONG nAbilities = pItem != nullptr ? std::max<LONG>(pItem->GetAbilityCount(), 1) : 1;
        for (LONG n = 0; n < nAbilities; n++) {
            CItemAbility cAbility;
            GetAbilityOrBuiltIn(pItem, static_cast<SHORT>(n), cAbility);
            // A launcher does no damage by itself here; its dice and bonus are counted with the
            // ranged ability that GetLauncher pairs with it.
            if (cAbility.GetType() == CItem::ABILITY_LAUNCHER) continue;
            SHORT nLauncherSlot = 0;
            CItem* pLauncher =
                cAbility.GetType() == CItem::ABILITY_RANGED ? GetLauncher(&cAbility, nLauncherSlot) : nullptr;
            // The zero facings do not matter, because bMost skips the test for striking from
            // behind.
            nMost = std::max(nMost, DamageAmount(pItem, pLauncher, static_cast<SHORT>(n), TRUE, cTargetType, 0, 0,
                                                 pTarget, FALSE, TRUE));
        }
    };
    fnWeapon(E::SLOT_FIST);
    fnWeapon(E::SLOT_SHIELD);
    fnWeapon(E::SLOT_CREATED_WEAPON);
    for (SHORT n = 0; n < E::NUM_WEAPON_SLOTS; n++) fnWeapon(static_cast<SHORT>(E::SLOT_WEAPON + n));
    for (SHORT n = 0; n < E::NUM_AMMO_SLOTS; n++) fnWeapon(static_cast<SHORT>(E::SLOT_AMMO + n));
    return nMost;
}

DWORD CGameSprite::GetMostStrikesPerRound() const {
    // Up to five attacks a round strike each; six and more stand for one
    // more each second round, struck or not by a coin.
    const LONG nAttacks = m_derivedStats.GetStat(STAT_NUMBER_OF_ATTACKS);
    // Statistics of 3, 6 and 7 give 3, 1 and 2; zero or less is raised to 1 below.
    const LONG nStrikes = nAttacks <= 5 ? nAttacks : nAttacks - 5;
    return static_cast<DWORD>(std::max<LONG>(nStrikes, 1));
}

// Rolls the amount first, which may already send feedback and mark the target, then picks the
// damage type and builds the effect.
CGameEffect* CGameSprite::RollDamage(CItem* pItem, CItem* pLauncher, SHORT nAbility, BOOL bCritical,
                                     const CAIObjectType& cTargetType, SHORT nTargetFacing, SHORT nDirection,
                                     CGameSprite* pTarget, BOOL bOffHand) {
    const LONG nDamage = DamageAmount(pItem, pLauncher, nAbility, bCritical, cTargetType, nTargetFacing, nDirection,
                                      pTarget, bOffHand, FALSE);
    CItemAbility cAbility;
    GetAbilityOrBuiltIn(pItem, nAbility, cAbility);

    LONG nType = 0;
    // Without a target the resistances read 0, and the paired weapon kinds below test for the null
    // target themselves.
    const LONG nSlashing = pTarget != nullptr ? Stat(pTarget, 21) : 0;
    const LONG nCrushing = pTarget != nullptr ? Stat(pTarget, 22) : 0;
    const LONG nPiercing = pTarget != nullptr ? Stat(pTarget, 23) : 0;
    switch (cAbility.GetWord(0x1C)) {
        case 1:
            nType = DamageTypes::TYPE_PIERCING;
            break;
        case 2:
            nType = DamageTypes::TYPE_CRUSHING;
            break;
        case 3:
            nType = DamageTypes::TYPE_SLASHING;
            break;
        case 4:
            nType = DamageTypes::TYPE_MISSILE;
            break;
        case 5:
            nType = DamageTypes::TYPE_NON_LETHAL;
            break;
        case 6:
            // Takes crushing only when the target resists it less: crushing 10 against piercing 40
            // gives crushing, and a tie stays piercing.
            nType =
                pTarget != nullptr && nCrushing < nPiercing ? DamageTypes::TYPE_CRUSHING : DamageTypes::TYPE_PIERCING;
            break;
        case 7:
            nType =
                pTarget != nullptr && nSlashing < nPiercing ? DamageTypes::TYPE_SLASHING : DamageTypes::TYPE_PIERCING;
            break;
        case 8:
            nType =
                pTarget != nullptr && nSlashing >= nCrushing ? DamageTypes::TYPE_SLASHING : DamageTypes::TYPE_CRUSHING;
            break;
        default: break;
    }

    ITEM_EFFECT cRecord;
    // The record starts from zero, so no stray stack bytes reach the effect; ClearItemEffect comes
    // before the amount and type so that it cannot undo them.
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    CGameEffect::ClearItemEffect(&cRecord, static_cast<WORD>(CGameEffect::OPCODE_DAMAGE));
    cRecord.effectAmount = static_cast<SHORT>(nDamage);
    cRecord.dwFlags = nType;
    // The effect carries the attacker's position and id as its source, not the target's.
    return CGameEffect::CreateFromItemEffect(&cRecord, m_pos, m_id, POINT{-1, -1});
}
