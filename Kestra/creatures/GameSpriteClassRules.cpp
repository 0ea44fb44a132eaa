// What a creature's classes and levels add to its statistics: the rule
// tables applied after every rebuild of its derived statistics, the class
// abilities of new levels, the priest spells it learns, and the small
// class-dependent numbers the action bar and the effects ask for.
#include <algorithm>
#include <set>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "rules/RuleTables.h"

namespace {

typedef CCreatureFileLayout L;

// Derived states in which hit points are not given: dead, ice, stone.
constexpr DWORD STATE_NO_HIT_POINTS = 0x800 | 0x80 | 0x40;
constexpr SHORT FEEDBACK_LEVEL_UP = 21;
constexpr WORD FEEDBACK_ABILITY = 36;
constexpr WORD FEEDBACK_SLOTS = 56;
constexpr BYTE STRENGTH_EXCEPTIONAL = 18;
constexpr BYTE MODAL_SEARCH = 2;

// Effects the class makes the creature immune to at a level.
constexpr LONG OPCODE_PANIC = 24;
constexpr LONG OPCODE_POISON = 25;
constexpr LONG OPCODE_FATIGUE = 93;
// What a druid of the highest threshold takes on.
constexpr WORD OPCODE_SHAPE_IMMUNITY = 292;

// Pairs an innate ability with the druid level from which it is held.
struct SThreshold {
    BYTE nLevel;
    const char* szAbility;
};
const SThreshold DRUID_ABILITIES[] = {{5, "SPIN110"}, {7, "SPIN111"},  {9, "SPIN107"},
                                      {11, "SPIN141"}, {13, "SPIN142"}, {15, "SPIN143"}};
const char* const PALADIN_ABILITIES[] = {"SPIN109", "SPIN121", "SPIN125", "SPIN152"};
// Kept apart from the other paladin abilities because it is granted again for each level, while
// those are held once.
const char PALADIN_LAY_ON_HANDS[] = "SPIN120";
const char RANGER_ABILITY[] = "SPIN139";
const char RANGER_CHARM[] = "SPIN108";
// These are single bytes, so sizeof gives the number of entries, and the loop in
// GrantClassAbilities depends on that. BARD_TEXTS must keep the same length and order.
const BYTE BARD_THRESHOLDS[] = {3, 5, 7, 9, 11};
const LONG BARD_TEXTS[] = {26266, 26265, 26264, 26263, 26262};

// True on the one step that crosses the threshold. For threshold 5, going from 4 to 6 passes,
// while 5 to 6 does not, since the level was already reached.
BOOL Passes(LONG nOld, LONG nNew, LONG nThreshold) { return nOld < nThreshold && nNew >= nThreshold; }

// The alignment byte's tests: law in the high nibble, good in the low.
BOOL IsGood(BYTE n) { return n == 0x11 || n == 0x21 || n == 0x31; }
BOOL IsEvil(BYTE n) { return n == 0x13 || n == 0x23 || n == 0x33; }
// Neutral means a 2 in either nibble, so it overlaps the other tests: 0x21 is both good and
// neutral, and 0x12 both lawful and neutral.
BOOL IsNeutral(BYTE n) { return n == 0x12 || n == 0x21 || n == 0x22 || n == 0x23 || n == 0x32; }
BOOL IsLawful(BYTE n) { return n >= 0x11 && n <= 0x13; }
BOOL IsChaotic(BYTE n) { return n >= 0x31 && n <= 0x33; }

// Spells of the priest book that exclude one kind of caster, or an
// alignment.
constexpr DWORD EXCLUDE_CHAOTIC = 0x1;
constexpr DWORD EXCLUDE_EVIL = 0x2;
constexpr DWORD EXCLUDE_GOOD = 0x4;
constexpr DWORD EXCLUDE_NEUTRAL_SIDED = 0x8;
constexpr DWORD EXCLUDE_LAWFUL = 0x10;
constexpr DWORD EXCLUDE_TRUE_NEUTRAL = 0x20;
// The two caster bits are weighed together in LearnPriestSpells: a creature with both a cleric and
// a druid side loses a spell when both sides are barred.
constexpr DWORD EXCLUDE_CLERIC = 0x40000000;
constexpr DWORD EXCLUDE_DRUID = 0x80000000;

// A plain cast would wrap around: 40000 would become -25536, where this gives 32767.
SHORT ClampShort(LONG n) { return static_cast<SHORT>(std::max<LONG>(-32768, std::min<LONG>(32767, n))); }

}  // namespace

void CGameSprite::GetDualClassesOf(const CAIObjectType& cType, BYTE& nNewClass, BYTE& nOldClass) const {
    CAIObjectType::GetDualClassesFromFlags(cType.m_nClass, GetBaseFlags(), nNewClass, nOldClass);
}

// The creature's own flags and levels answer, so the test never needs the
// registry to find the creature again.
BOOL CGameSprite::HasClass(const CAIObjectType& cType, BYTE nClass) const {
    BYTE nNew = cType.m_nClass;
    BYTE nOld = cType.m_nClass;
    GetDualClassesOf(cType, nNew, nOld);
    return CAIObjectType::HasActiveClass(cType.m_nClass, nNew, nOld, &m_derivedStats, nClass);
}

// Expects freshly rebuilt derived statistics. Armor class, skills, lore and priest slots are
// adjusted in place, so a second run on the same statistics would add them twice. The constitution
// bonus is the exception, as it is remembered between passes.
void CGameSprite::ApplyClassTables() {
    if (m_bLoading) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    CDerivedStats& d = m_derivedStats;
    // Must come first, since a fall changes the class and the experience that the steps below
    // read.
    CheckFallenStatus();

    d.m_nArmorClass = ClampShort(d.m_nArmorClass + cRules.m_tDEXMOD.GetLongAt(2, d.m_nDEX));

    // The order here has to agree with the CRULETABLES index constants used to read the results
    // back. Signed values pass through WORD and return to SHORT with their bits unchanged, so a
    // negative skill survives.
    WORD aSkills[CRULETABLES_THIEF_SKILL_COUNT] = {
        static_cast<WORD>(d.m_nPickPocket), static_cast<WORD>(d.m_nLockPicking), static_cast<WORD>(d.m_nTraps),
        static_cast<WORD>(d.m_nMoveSilently)};
    cRules.GetThiefSkillModifiers(m_typeAI, d, aSkills);
    d.m_nPickPocket = static_cast<SHORT>(aSkills[CRULETABLES_PICK_POCKETS]);
    d.m_nLockPicking = static_cast<SHORT>(aSkills[CRULETABLES_OPEN_LOCKS]);
    d.m_nTraps = static_cast<SHORT>(aSkills[CRULETABLES_FIND_TRAPS]);
    d.m_nMoveSilently = static_cast<SHORT>(aSkills[CRULETABLES_STEALTH]);

    const LONG nLore = d.m_nLore + cRules.GetLoreBonus(static_cast<BYTE>(d.m_nWIS), static_cast<BYTE>(d.m_nINT));
    // Lore is held between 0 and 32767, so a penalty larger than the lore itself leaves 0.
    d.m_nLore = nLore < 0 ? 0 : ClampShort(nLore);

    BYTE nStartNew = m_startType.m_nClass;
    BYTE nStartOld = m_startType.m_nClass;
    GetDualClassesOf(m_startType, nStartNew, nStartOld);
    if (HasClass(m_startType, CRULETABLES_CLERIC) || HasClass(m_startType, CRULETABLES_DRUID)) {
        for (SHORT i = 0; i < L::PRIEST_LEVELS; i++) {
            // The bonus enlarges levels that already have slots and does not open a new one: a
            // level with 0 slots stays at 0 whatever the bonus would be.
            if (LevelSlot(L::TYPE_PRIEST, i) == nullptr || d.m_aPriestLevels[i].m_nMaxMemorizable == 0) continue;
            LONG nBonus = 0;
            cRules.GetMaxMemorizedPriestSpells(m_startType.m_nClass, nStartNew, nStartOld, d, i + 1, nBonus);
            const LONG nMax = d.m_aPriestLevels[i].m_nMaxMemorizable + nBonus;
            // The sum is limited before it is stored in a WORD, where a negative total would turn
            // into a very large number of slots.
            d.m_aPriestLevels[i].m_nMaxMemorizable = static_cast<WORD>(std::max<LONG>(0, std::min<LONG>(0xFFFF, nMax)));
        }
    }

    // The constitution's hit points: only the change since the last pass.
    BYTE nNew = m_typeAI.m_nClass;
    BYTE nOld = m_typeAI.m_nClass;
    GetDualClassesOf(m_typeAI, nNew, nOld);
    // The constitution is raised to at least 0 before the cast, because -1 as a byte would be
    // looked up as 255.
    const LONG nBonus =
        cRules.GetConHPBonusTotal(m_typeAI.m_nClass, nNew, nOld, d, static_cast<BYTE>(std::max<SHORT>(0, d.m_nCON)));
    // The total given earlier is subtracted: 10 before and 15 now gives a change of 5, and the
    // next pass with the same constitution gives 0.
    const LONG nChange = nBonus - m_nConHPBonus;
    const BOOL bHelpless = (d.m_generalState & STATE_NO_HIT_POINTS) != 0;
    BYTE* pMaxHP = &BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS);
    const SHORT nBaseMax = static_cast<SHORT>(pMaxHP[0] | (pMaxHP[1] << 8));
    if (nChange > 0) {
        // A gain raises the current hit points too, but a creature that is dead, ice or stone is
        // put at 0 instead.
        SetBaseHitPoints(bHelpless ? 0 : ClampShort(GetBaseHitPoints() + nChange));
    } else if (nChange < 0 && !bHelpless) {
        const LONG nHitPoints = GetBaseHitPoints() + nChange;
        // A loss leaves at least 1 hit point, so a falling constitution does not kill: 4 hit
        // points with a change of -6 become 1.
        SetBaseHitPoints(nHitPoints <= 0 ? 1 : ClampShort(nHitPoints));
    }
    if (nChange != 0) {
        // The change goes into both the derived and the base maximum. The next pass sees no change
        // and would not add it again, so the base record has to carry it.
        d.m_nMaxHitPoints = ClampShort(d.m_nMaxHitPoints + nChange);
        const WORD nMax = static_cast<WORD>(ClampShort(nBaseMax + nChange));
        pMaxHP[0] = static_cast<BYTE>(nMax);
        pMaxHP[1] = static_cast<BYTE>(nMax >> 8);
    }
    // The maximum is at least the average level: a creature of average level 8 with a maximum of 5
    // gets 8. This floor is set in the derived statistics and not in the base record.
    const SHORT nAverage = d.GetAverageLevel(m_typeAI.m_nClass);
    if (d.m_nMaxHitPoints < nAverage) d.m_nMaxHitPoints = nAverage;
    m_nConHPBonus = nBonus;
    m_bConHPBonusNew = FALSE;
    // Comes after every change to the maximum, so the current hit points are cut to the final
    // value.
    if (GetBaseHitPoints() > d.m_nMaxHitPoints) SetBaseHitPoints(d.m_nMaxHitPoints);
    if (GetBaseHitPoints() > m_nLastHitPoints) m_nLastHitPoints = GetBaseHitPoints();

    // The experience cap and the level-up notice apply to creatures that have a portrait.
    if (pGame->GetCharacterPortraitNum(m_id) != -1) {
        const DWORD nCap = static_cast<DWORD>(cRules.GetXPCap(m_startType.m_nClass, nStartNew));
        if (d.m_nXP > nCap) d.m_nXP = nCap;
        // Levels are worked out on a copy, so the creature shows that a new level is waiting
        // without receiving it here.
        CDerivedStats cNext;
        cNext.Copy(d);
        cRules.ComputeLevelsFromXP(m_startType.m_nClass, nStartNew, nStartOld, cNext);
        const BOOL bLevelUp =
            cNext.m_nLevel1 != d.m_nLevel1 || cNext.m_nLevel2 != d.m_nLevel2 || cNext.m_nLevel3 != d.m_nLevel3;
        // The notice comes once, on the machine of the player who leads the
        // creature.
        if (bLevelUp && !m_bLevelUpPending && IsControlledHere()) FeedBack(FEEDBACK_LEVEL_UP, 0, 0, 0, -1, 0);
        // Set on every machine, whoever leads the creature. It clears once the levels agree with
        // the experience, which lets the next level bring a new notice.
        m_bLevelUpPending = bLevelUp;
    }

    // The extra strength has a meaning at a strength of exactly 18, so it is dropped when the
    // strength is higher or lower.
    if (d.m_nSTR != STRENGTH_EXCEPTIONAL) d.m_nSTRExtra = 0;
    ApplyWeaponModifiers();
}

// A class ability granted once more, or granted when it is missing.
void CGameSprite::GrantClassAbilities(const CDerivedStats& cOld) {
    // cOld holds the statistics from before the level change and m_derivedStats those after it.
    // Abilities earned by the change are added with TRUE even if already known, while ensure fills
    // in a missing one with FALSE and leaves a known one alone.
    const BYTE nClass = m_startType.m_nClass;
    const CDerivedStats& d = m_derivedStats;
    auto ensure = [this](const char* szName) {
        if (CountKnownSpellInnate(CResRef(szName)) == 0) AddInnateSpell(CResRef(szName), FALSE);
    };
    switch (nClass) {
        case CRULETABLES_DRUID:
        case CRULETABLES_FIGHTER_DRUID: {
            const LONG nOld = cOld.GetPriestLevel(nClass);
            const LONG nNew = d.GetPriestLevel(nClass);
            for (const SThreshold& c : DRUID_ABILITIES) {
                // Going from level 6 to 9, SPIN110 is restored if missing, SPIN111 and SPIN107 are
                // added, and the abilities from level 11 up are skipped.
                if (nNew < c.nLevel) continue;
                if (nOld < c.nLevel) {
                    AddInnateSpell(CResRef(c.szAbility), TRUE);
                } else {
                    ensure(c.szAbility);
                }
            }
            if (Passes(nOld, nNew, 9)) {
                FeedBack(FEEDBACK_ABILITY, 0, 0, 0, 24896, 0);
                m_derivedStats.m_setImmuneOpcodes.insert(OPCODE_POISON);
            }
            if (Passes(nOld, nNew, 15)) {
                FeedBack(FEEDBACK_ABILITY, 0, 0, 0, 24895, 0);
                m_derivedStats.m_setImmuneOpcodes.insert(OPCODE_FATIGUE);
                ITEM_EFFECT cEntry;
                CGameEffect::ClearItemEffect(&cEntry, OPCODE_SHAPE_IMMUNITY);
                cEntry.durationType = 1;
                CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, m_pos, m_id, {-1, -1});
                // Once a message carries the effect it must not be deleted here. Without an effect
                // or an application the other branch runs, and deleting a null pointer does
                // nothing.
                if (pEffect != nullptr && g_pKestraTalvik != nullptr) {
                    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, m_id, m_id), 0);
                } else {
                    delete pEffect;
                }
            }
            break;
        }
        case CRULETABLES_PALADIN: {
            const LONG nOld = cOld.GetClassLevel(nClass, CRULETABLES_PALADIN);
            const LONG nNew = d.GetClassLevel(nClass, CRULETABLES_PALADIN);
            for (const char* szName : PALADIN_ABILITIES) ensure(szName);
            // The first paladin level brings four uses on top of the one for each level added
            // below: 0 to 1 gives 5 in all, 0 to 3 gives 7, and 3 to 5 gives 2.
            if (nOld <= 0 && nNew >= 1) {
                for (int i = 0; i < 4; i++) AddInnateSpell(CResRef(PALADIN_LAY_ON_HANDS), TRUE);
            }
            for (LONG i = nOld; i < nNew; i++) AddInnateSpell(CResRef(PALADIN_LAY_ON_HANDS), TRUE);
            if (Passes(nOld, nNew, 3)) {
                FeedBack(FEEDBACK_ABILITY, 0, 0, 0, 24894, 0);
                m_derivedStats.m_setImmuneOpcodes.insert(OPCODE_PANIC);
            }
            break;
        }
        case CRULETABLES_RANGER:
        case CRULETABLES_CLERIC_RANGER: {
            // Half the level, rounded up, is the number of uses due, and the difference is added.
            // From 0 to 5 this gives 3 uses, and from 2 to 4 it gives 1, for level 3.
            const LONG nOld = cOld.GetWarriorLevel(nClass);
            const LONG nNew = d.GetWarriorLevel(nClass);
            ensure(RANGER_ABILITY);
            // One use at levels 1, 3, 5 and every second level after.
            for (LONG i = (nOld + 1) / 2; i < (nNew + 1) / 2; i++) AddInnateSpell(CResRef(RANGER_CHARM), TRUE);
            break;
        }
        case CRULETABLES_THIEF:
        case CRULETABLES_FIGHTER_THIEF:
        case CRULETABLES_FIGHTER_MAGE_THIEF:
        case CRULETABLES_MAGE_THIEF:
        case CRULETABLES_CLERIC_THIEF:
            // This branch gives a notice and adds no innate ability.
            if (Passes(cOld.GetRogueLevel(nClass), d.GetRogueLevel(nClass), 5)) {
                FeedBack(FEEDBACK_ABILITY, 0, 0, 0, 24897, 0);
            }
            break;
        case CRULETABLES_BARD:
            // Each threshold is tested by itself, so a jump over several gives several notices: 2
            // to 6 passes both 3 and 5.
            for (size_t i = 0; i < sizeof(BARD_THRESHOLDS); i++) {
                if (Passes(cOld.GetRogueLevel(nClass), d.GetRogueLevel(nClass), BARD_THRESHOLDS[i])) {
                    FeedBack(FEEDBACK_SLOTS, 0, 0, 0, BARD_TEXTS[i], 0);
                }
            }
            break;
        // Listed so that these classes grant nothing quietly and do not reach the log entry in the
        // default case.
        case CRULETABLES_MAGE:
        case CRULETABLES_FIGHTER:
        case CRULETABLES_CLERIC:
        case CRULETABLES_FIGHTER_MAGE:
        case CRULETABLES_FIGHTER_CLERIC:
        case CRULETABLES_CLERIC_MAGE:
        case CRULETABLES_FIGHTER_MAGE_CLERIC:
            break;
        default: {
            // A class byte from a creature file that names no class.
            static std::set<BYTE> s_setLogged;
            // The set lives as long as the program, so each unknown class byte is logged once,
            // however many creatures carry it.
            if (s_setLogged.insert(nClass).second) {
                PlatformLog("Creature %s: class %u has no class abilities; none granted",
                            static_cast<LPCSTR>(m_resRef.GetResRefString()), static_cast<unsigned>(nClass));
            }
            break;
        }
    }
}

// Goes through the rule tables' spells for each priest level the creature can memorize and adds
// those its class and alignment allow. Known spells are skipped, so a repeated call adds no
// duplicates, and nothing is removed when a spell is no longer allowed.
void CGameSprite::LearnPriestSpells() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const CRuleTables& cRules = pGame->m_cRuleTables;
    // A paladin learns as a cleric does, and a ranger as a druid does.
    const BOOL bClericLike = HasClass(m_startType, CRULETABLES_CLERIC) || HasClass(m_startType, CRULETABLES_PALADIN);
    const BOOL bDruidLike = HasClass(m_startType, CRULETABLES_DRUID) || HasClass(m_startType, CRULETABLES_RANGER);
    const BYTE nAlign = m_typeAI.m_nAlign;
    // Used for class CLERIC_RANGER alone. A spell with EXCLUDE_CLERIC set can reach that class
    // through its druid side, and is held back until m_tMxSplRan gives at least 1 slot for this
    // level.
    const BYTE nWarriorLevel = m_derivedStats.GetWarriorLevel(m_typeAI.m_nClass);
    for (SHORT i = 0; i < L::PRIEST_LEVELS; i++) {
        // The rule tables count spell levels from 1, while the creature's lists and slots count
        // from 0, so both i and nLevel are needed.
        const LONG nLevel = i + 1;
        if (LevelSlot(L::TYPE_PRIEST, i) == nullptr || m_derivedStats.m_aPriestLevels[i].m_nMaxMemorizable == 0) {
            continue;
        }
        const LONG nSpells = cRules.GetPriestSpellCount(nLevel);
        for (LONG n = 0; n < nSpells; n++) {
            const CResRef cName = CRuleTables::GetPriestSpellResRef(nLevel, n);
            CSpell cSpell;
            cSpell.SetResRef(cName, FALSE, TRUE);
            if (cSpell.GetResRef().IsEmpty() || FindKnownSpellPriest(cName, i) >= 0) continue;
            const DWORD nExclude = cSpell.GetExclusionFlags();
            // One permitted side is enough. A creature with both sides keeps a spell that bars
            // druids, because its cleric side still allows it.
            if (!((bClericLike && (nExclude & EXCLUDE_CLERIC) == 0) || (bDruidLike && (nExclude & EXCLUDE_DRUID) == 0))) {
                continue;
            }
            const BOOL bGood = IsGood(nAlign);
            const BOOL bEvil = IsEvil(nAlign);
            const BOOL bNeutral = IsNeutral(nAlign);
            // By these tests 0x21 is barred by EXCLUDE_GOOD or EXCLUDE_NEUTRAL_SIDED, while 0x12,
            // 0x22 and 0x32 all fall under EXCLUDE_TRUE_NEUTRAL. One matching bit is enough to
            // refuse the spell.
            if (((nExclude & EXCLUDE_GOOD) && bGood) || ((nExclude & EXCLUDE_EVIL) && bEvil) ||
                ((nExclude & EXCLUDE_NEUTRAL_SIDED) && bNeutral && (bGood || bEvil)) ||
                ((nExclude & EXCLUDE_TRUE_NEUTRAL) && bNeutral && !bGood && !bEvil) ||
                ((nExclude & EXCLUDE_CHAOTIC) && IsChaotic(nAlign)) || ((nExclude & EXCLUDE_LAWFUL) && IsLawful(nAlign))) {
                continue;
            }
            // A cleric-ranger's cleric spells wait for the ranger's own slots.
            if (m_typeAI.m_nClass == CRULETABLES_CLERIC_RANGER && (nExclude & EXCLUDE_CLERIC) != 0 &&
                CRuleTables::GetLong(cRules.m_tMxSplRan, CRuleTables::NumberText(nLevel),
                                     CRuleTables::NumberText(nWarriorLevel)) < 1) {
                continue;
            }
            AddKnownSpellPriest(cName, i);
        }
    }
}

SHORT CGameSprite::GetTurnUndeadLevel() {
    const BYTE nClass = m_typeAI.m_nClass;
    if (nClass == CRULETABLES_PALADIN) {
        // A paladin turns as if two levels lower, with a floor of 0: levels 1 and 2 give 0, and
        // level 3 gives 1.
        const SHORT nLevel = static_cast<SHORT>(m_derivedStats.GetClassLevel(nClass, CRULETABLES_PALADIN) - 2);
        return nLevel < 0 ? 0 : nLevel;
    }
    return m_derivedStats.GetPriestLevel(nClass);
}

SHORT CGameSprite::GetBackstabMultiplier() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 0;
    // The columns are the levels from 1: a creature of no rogue level falls
    // outside them and gets the table's default.
    const int nLevel = m_derivedStats.GetRogueLevel(m_typeAI.m_nClass);
    // Level 1 reads column 0, hence the subtraction.
    return ClampShort(pGame->m_cRuleTables.m_tBackstab.GetLongAt(nLevel - 1, 0));
}

LONG CGameSprite::GetLayOnHandsAmount() { return CRuleTables::GetLayOnHandsAmount(m_typeAI, m_derivedStats); }

SHORT CGameSprite::GetNumQuickWeaponSlots() {
    BYTE nNew = m_typeAI.m_nClass;
    BYTE nOld = m_typeAI.m_nClass;
    GetDualClassesOf(m_typeAI, nNew, nOld);
    // The slot count depends on whether the former class of a dual-classed creature is active
    // again, so that is worked out from its levels first.
    const BOOL bOldActive = CAIObjectType::HasActiveClass(m_typeAI.m_nClass, nNew, nOld, &m_derivedStats, nOld);
    return static_cast<SHORT>(CRuleTables::GetQuickWeaponSlotCount(m_typeAI.m_nClass, nNew, nOld, bOldActive));
}

// Adds a class part and a race part: an elven thief has 15 + 20 = 35 and a dwarven fighter 10 + 10
// = 20. Search mode replaces the whole sum with 100.
SHORT CGameSprite::GetSecretDoorSearchChance() {
    if (m_nModalState == MODAL_SEARCH) return 100;
    SHORT nChance = 0;
    switch (m_typeAI.m_nClass) {
        case CRULETABLES_THIEF:
        case CRULETABLES_BARD:
        case CRULETABLES_FIGHTER_THIEF:
        case CRULETABLES_FIGHTER_MAGE_THIEF:
        case CRULETABLES_MAGE_THIEF:
        case CRULETABLES_CLERIC_THIEF:
            nChance = 15;
            break;
        case CRULETABLES_MAGE:
            nChance = 5;
            break;
        default:
            // The remaining known classes get 10. A class byte outside the range gets 0, but the
            // race part is still added to it.
            nChance = m_typeAI.m_nClass >= 2 && m_typeAI.m_nClass <= CRULETABLES_CLASS_COUNT ? 10 : 0;
            break;
    }
    switch (m_typeAI.m_nRace) {
        case 2:  // elf
            nChance += 20;
            break;
        case 4:  // dwarf
            nChance += 10;
            break;
        case 5:  // halfling
            nChance += 5;
            break;
        default:
            break;
    }
    return nChance;
}
