// The status triggers a creature answers itself: its spells ready to cast,
// its talk count, its selected weapon and whether that reaches a named
// creature, the order lock, the values kept with the saved character, the
// nearness of the saved location, and the alignment, class, kit, local
// counters and modal state of a named creature. Every other id goes to the
// scripted base.
#include <algorithm>

#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "script/AIObjectType.h"
#include "script/AITrigger.h"

namespace {

constexpr BYTE TYPE_CREATURE = 49;
constexpr DWORD STATE_SILENCED = 0x1000;
constexpr BYTE ABILITY_RANGED = 2;
constexpr BYTE ABILITY_LAUNCHER = 4;
constexpr WORD DEPLETION_VANISHES = 3;
constexpr BYTE DEFAULT_PERSONAL_SPACE = 3;
// Weapon reach is counted in cells of 16 by 12 position units, not in the units themselves.
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr LONG SAVED_VALUES = 24;
constexpr LONG NUM_LOCAL_COUNTERS = 5;

// Rows shorter than seven classes are filled up with zeros.
struct SClassGroup {
    LONG nGroup;
    BYTE aClasses[7];
};
// The classes that count as each group (a zero ends a row).
const SClassGroup CLASS_GROUPS[] = {
    {1, {1, 7, 10, 13, 14, 17}}, {2, {2, 7, 8, 9, 10, 16, 17}}, {3, {3, 8, 14, 15, 17, 18}},
    {4, {4, 9, 10, 13, 15}},     {5, {5}},                      {6, {6}},
    {11, {11, 16}},              {12, {12, 18}},
};

// A class may belong to several groups: class 7 counts for groups 1 and 2. A group number without
// a row, such as 7, matches nothing, not even the class of that number.
BOOL InClassGroup(BYTE nClass, LONG nGroup) {
    for (const SClassGroup& g : CLASS_GROUPS) {
        if (g.nGroup != nGroup) continue;
        for (BYTE n : g.aClasses) {
            // Without the zero test a creature of class 0 would match the filling of the short
            // rows.
            if (n != 0 && n == nClass) return TRUE;
        }
    }
    return FALSE;
}

// A value of 1 to 3 tests the low nibble alone, 0x10 to 0x30 the high nibble alone, and anything
// else the whole byte. An alignment of 0x21 therefore matches 1, 0x20 and 0x21, but not 0x22.
BOOL MatchesAlignment(BYTE nAlign, LONG n) {
    if (n == 1 || n == 2 || n == 3) return (nAlign & 0x0F) == n;
    if (n == 0x10 || n == 0x20 || n == 0x30) return (nAlign & 0xF0) == n;
    return nAlign == n;
}

// -1, 0 or 1 by the id's place in a run of equals, greater, less.
BOOL Compare(SHORT nId, SHORT nFirst, LONG nValue, LONG nWanted) {
    // The three ids of a run must be consecutive in this order. With a run starting at 0x4039, id
    // 0x403A gives 1 and tests for greater; any other difference falls to the less-than test.
    switch (nId - nFirst) {
        case 0:
            return nValue == nWanted;
        case 1:
            return nValue > nWanted;
        default:
            return nValue < nWanted;
    }
}

BYTE PersonalSpace(CGameSprite* p) {
    return p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : DEFAULT_PERSONAL_SPACE;
}

// The selected weapon's ability; FALSE for an empty slot or an ability
// the item lacks.
BOOL SelectedAbility(CGameSprite* p, CItem*& pItem, CItemAbility& cAbility) {
    // The slot is checked against the array before it is used. pItem is set even when the result
    // is FALSE, so callers must go by the result and not by the pointer alone.
    const BYTE nSlot = p->m_equipment.m_selectedWeapon;
    pItem = nSlot < CGameSpriteEquipment::NUM_SLOTS ? p->m_equipment.m_items[nSlot] : nullptr;
    return pItem != nullptr && pItem->GetAbility(p->m_equipment.m_selectedWeaponAbility, cAbility);
}

}  // namespace

// Finds the list by the spell's type and level, then looks for a ready copy of that name. Nothing
// is spent, so asking again gives the same answer while the creature is unchanged.
BOOL CGameSprite::HasSpellReady(const CString& sName) {
    CSpell cSpell{CResRef(sName)};
    if (cSpell.GetResRef().IsEmpty()) return FALSE;
    // Silence stops every spell except SPWI219 and the names that begin with SPIN, which go on to
    // the ordinary checks.
    if ((m_derivedStats.m_generalState & STATE_SILENCED) != 0 && sName != "SPWI219" && sName.Left(4) != "SPIN") {
        return FALSE;
    }
    const WORD nType = cSpell.GetSpellType();
    const LONG nLevel = cSpell.GetLevel();
    CTypedPtrList<CPtrList, CMemorizedSpell*>* pList = nullptr;
    int nDisabled = 2;
    if (nType == CSpell::TYPE_PRIEST) {
        // Spell levels count from 1 and the lists from 0. A level outside the range must leave
        // here, or the index would reach past the array.
        if (nLevel < 1 || nLevel > CCreatureFileLayout::PRIEST_LEVELS) return FALSE;
        pList = &m_memorizedSpellsPriest[nLevel - 1];
        nDisabled = 1;
    } else if (nType == CSpell::TYPE_WIZARD) {
        if (nLevel < 1 || nLevel > CCreatureFileLayout::WIZARD_LEVELS) return FALSE;
        pList = &m_memorizedSpellsMage[nLevel - 1];
        nDisabled = 0;
    } else {
        // Every type other than priest and wizard is looked up in the single innate list, whatever
        // its level, with disabled flag 2.
        pList = &m_memorizedSpellsInnate;
    }
    if (m_derivedStats.m_abDisabledSpellTypes[nDisabled] != 0) return FALSE;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        const CMemorizedSpell* pEntry = pList->GetNext(pos);
        // A spent copy stays in the list with this bit cleared, so finding the name is not enough.
        if ((pEntry->m_flags & 1) != 0 && CString(pEntry->m_spellId.GetResRefString()) == sName) return TRUE;
    }
    return FALSE;
}

BOOL CGameSprite::IsSelectedWeaponUsable() {
    CItem* pItem = nullptr;
    CItemAbility cAbility;
    if (!SelectedAbility(this, pItem, cAbility)) return FALSE;
    if (cAbility.GetType() == ABILITY_LAUNCHER) return FALSE;
    const WORD nUsage = pItem->GetUsageCount(m_equipment.m_selectedWeaponAbility);
    // All three conditions must hold to refuse the weapon: it vanishes when used up, its count is
    // 0, and its ability has charges at all. An ability without charges stays usable at a count of
    // 0.
    return !(cAbility.GetDepletion() == DEPLETION_VANISHES && nUsage == 0 && cAbility.GetCharges() != 0);
}

BOOL CGameSprite::IsInWeaponReach(CGameObject* pTarget) {
    if (!IsSelectedWeaponUsable() || pTarget == nullptr || pTarget->GetObjectType() != TYPE_SPRITE) return FALSE;
    CGameSprite* pCreature = static_cast<CGameSprite*>(pTarget);
    CItem* pItem = nullptr;
    CItemAbility cAbility;
    // The result needs no test: IsSelectedWeaponUsable has just succeeded with the same slot and
    // ability.
    SelectedAbility(this, pItem, cAbility);
    // Each position is divided before the subtraction, so the difference is between cells.
    // Positions 31 and 32 lie one cell apart, while 32 and 47 share a cell.
    const long long dx = pCreature->m_pos.x / CELL_WIDTH - m_pos.x / CELL_WIDTH;
    const long long dy = pCreature->m_pos.y / CELL_HEIGHT - m_pos.y / CELL_HEIGHT;
    long long nDistance = 0;
    long long nReach = cAbility.GetRange();
    // Ranged abilities measure in a straight line and the others by the longer axis. For 3 cells
    // across and 4 down the squared distance is 25 for a ranged ability and 16 for any other.
    if (cAbility.GetType() == ABILITY_RANGED) {
        nDistance = dx * dx + dy * dy;
        SHORT nLauncherSlot = 0;
        CItemAbility cLauncher;
        CItem* pLauncher = GetLauncher(&cAbility, nLauncherSlot);
        // A launcher can lengthen the reach of its ammunition but does not shorten it.
        if (pLauncher != nullptr && pLauncher->GetAbility(0, cLauncher) && cLauncher.GetRange() > nReach) {
            nReach = cLauncher.GetRange();
        }
    } else {
        const long long n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        nDistance = n * n;
    }
    nReach += 1;
    // Both bodies add to the reach. Two creatures of space 3 give 1 - 1 + 1 = 1, so a weapon of
    // range 1 reaches 1 + 1 + 1 = 3 cells, compared as 9 with the squared distance.
    const long long nSize = ((PersonalSpace(this) - 1) >> 1) - 1 + ((PersonalSpace(pCreature) - 1) >> 1);
    if ((nReach + nSize) * (nReach + nSize) < nDistance) return FALSE;
    return m_pArea != nullptr && m_pArea->CheckLineOfSight(pCreature->m_pos, m_pos, GetVisibleTerrainTable(),
                                                           pCreature->CanAcceptOrders(FALSE));
}

LONG CGameSprite::EvaluateStatusTrigger(const CAITrigger& cTrigger) {
    // Decoding rewrites the object it works on, so it is done on a copy and the caller's trigger
    // keeps its original form.
    CAITrigger cCopy(cTrigger);
    const SHORT nId = cCopy.m_nId;
    const LONG n = cCopy.m_nParam1;
    // The creature the trigger names, shared until the test is done.
    auto Named = [this, &cCopy]() -> CGameSprite* {
        cCopy.m_object.Decode(this);
        return static_cast<CGameSprite*>(GetObjectShareOfType(cCopy.m_object, TYPE_CREATURE));
    };
    // Pairs the share taken by Named with its release, and answers 0 when no creature is found. A
    // new test on a named creature should go through here, so that the share is given back on
    // every result.
    auto Test = [&Named](auto fnTest) -> LONG {
        CGameSprite* p = Named();
        if (p == nullptr) return 0;
        const BOOL b = fnTest(p);
        ReleaseObject(p->GetId());
        return b ? 1 : 0;
    };
    switch (nId) {
        case 0x400A:
            cCopy.m_object.Decode(this);
            return MatchesAlignment(cCopy.m_object.m_nAlign, n) ? 1 : 0;
        case 0x4031:
            return HasSpellReady(GetSpellResRef(n)) ? 1 : 0;
        case 0x4032: {
            for (auto* pLists : {m_memorizedSpellsPriest, m_memorizedSpellsMage}) {
                // The array lengths are lost once the arrays are held as pointers, so the number
                // of levels is chosen by comparing the pointer.
                const int nLevels = pLists == m_memorizedSpellsPriest ? CCreatureFileLayout::PRIEST_LEVELS
                                                                      : CCreatureFileLayout::WIZARD_LEVELS;
                for (int i = 0; i < nLevels; i++) {
                    for (POSITION pos = pLists[i].GetHeadPosition(); pos != nullptr;) {
                        if ((pLists[i].GetNext(pos)->m_flags & 1) != 0) return 1;
                    }
                }
            }
            for (POSITION pos = m_memorizedSpellsInnate.GetHeadPosition(); pos != nullptr;) {
                if ((m_memorizedSpellsInnate.GetNext(pos)->m_flags & 1) != 0) return 1;
            }
            return 0;
        }
        case 0x4039:
        case 0x403A:
        case 0x403B:
            return Compare(nId, 0x4039, m_nTimesTalkedTo, n) ? 1 : 0;
        case 0x4058:
            return IsSelectedWeaponUsable() ? 1 : 0;
        case 0x4059:
        case 0x405A:
        case 0x405B:
            // The number comes from a script: only the 24 kept values exist.
            if (n < 0 || n >= SAVED_VALUES) return 0;
            // The first parameter picks the kept value and the second is the number it is compared
            // with.
            return Compare(nId, 0x4059, m_saveCharacterValues[n], cCopy.m_nParam2) ? 1 : 0;
        case 0x4062:
            // The partner of the last second dialog, found again where it
            // stands now.
            m_secondDialogPartner.Decode(this);
            return m_secondDialogPartner.Matches(cCopy.m_object, FALSE, FALSE) ? 1 : 0;
        case 0x4063:
            return Test([this](CGameSprite* p) { return IsInWeaponReach(p); });
        case 0x406D:
        case 0x406E:
        case 0x406F:
            return Compare(nId, 0x406D, m_nOrdersLockTicks, n) ? 1 : 0;
        case 0x4098:
            cCopy.m_object.Decode(this);
            return InClassGroup(cCopy.m_object.m_nClass, n) ? 1 : 0;
        case 0x4099: {
            POINT pt;
            SHORT nFacing;
            GetSavedLocation(pt, nFacing);
            // A zero in either coordinate is taken as no saved location.
            if (pt.x == 0 || pt.y == 0) return 0;
            const long long dx = m_pos.x - pt.x;
            const long long dy = m_pos.y - pt.y;
            // Squares are compared in 64 bits, which avoids a root and an overflow. The edge
            // counts as near: 30 across and 40 down gives 2500, which passes for a distance of 50.
            return dx * dx + dy * dy <= static_cast<long long>(n) * n ? 1 : 0;
        }
        case 0x40A0:
        case 0x40A1:
        case 0x40A2:
            // The index comes with the trigger, so it is limited to 0 to 4 before any creature is
            // looked up.
            if (n < 0 || n >= NUM_LOCAL_COUNTERS) return 0;
            return Test([nId, n, &cCopy](CGameSprite* p) {
                return Compare(nId, 0x40A0, p->GetLocalCounter(n), cCopy.m_nParam2);
            });
        case 0x40A3:
            return Test([n](CGameSprite* p) { return p->GetKit() == n; });
        case 0x40A4:
            return Test([](CGameSprite* p) {
                CItem* pItem = nullptr;
                CItemAbility cAbility;
                if (!SelectedAbility(p, pItem, cAbility)) return FALSE;
                return cAbility.GetType() == ABILITY_LAUNCHER || cAbility.GetType() == ABILITY_RANGED ? TRUE : FALSE;
            });
        case 0x40B1:
            return Test([n](CGameSprite* p) { return p->m_nModalState == n ? TRUE : FALSE; });
        default:
            // The base gets the untouched trigger, not the working copy.
            return CGameAIBase::EvaluateStatusTrigger(cTrigger);
    }
}
