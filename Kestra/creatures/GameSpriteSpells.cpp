// A creature's spells: the spells it knows by kind and level, how many it may
// memorise per level, the copies it has memorised, and what it brings to the
// spells it casts.
#include <cstring>

#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "script/AIObjectType.h"

namespace {

// Keeps a creature's known spells, memorised copies and level records in step, by kind and
// zero-based level. The typed members pass their kind to general ones, which check it with IsLevel
// and then reach storage through LevelSlot, KnownList and MemorizedList. Memorising goes from an
// index in the known list to a new copy in the memorised list, and needs a level record made
// beforehand by SetMemorizationLevel. The lists own their entries, so removal deletes them, and a
// record's m_nSpellCount has to follow each copy added or removed. Granting an innate ability runs
// through the same steps in a fixed order.
typedef CCreatureFileLayout L;

// The level records share one array: priest levels first, then wizard levels, then a single innate
// record. These two indexes must follow that order.
constexpr int FIRST_WIZARD_SLOT = L::PRIEST_LEVELS;
constexpr int INNATE_SLOT = L::PRIEST_LEVELS + L::WIZARD_LEVELS;

// The range check for the unchecked lookups below. Levels count from zero, so a first-level spell
// has nLevel 0, and a level equal to the kind's level count is already out of range.
BOOL IsLevel(WORD nType, SHORT nLevel) { return nLevel >= 0 && nLevel < L::LevelsOfType(nType); }

// Names are compared as resource names: upper case up to the first zero.
CResRef Normalized(const CResRef& cName) {
    // Works on a copy, so the name held in a list or passed by a caller keeps its own spelling.
    CResRef c = cName;
    c.Normalize();
    return c;
}

// The innate abilities that only a class that is active may use.
struct SClassAbility {
    // CheckClassSpells matches this name against the memorised innate copies. An ability missing
    // from the table is open to every class.
    const char* szName;
    BYTE nClass;
};
constexpr BYTE CLASS_PALADIN = 6;
constexpr BYTE CLASS_DRUID = 11;
constexpr BYTE CLASS_RANGER = 12;
const SClassAbility CLASS_ABILITIES[] = {
    {"SPIN107", CLASS_DRUID},  {"SPIN110", CLASS_DRUID},  {"SPIN111", CLASS_DRUID},   {"SPIN141", CLASS_DRUID},
    {"SPIN142", CLASS_DRUID},  {"SPIN143", CLASS_DRUID},  {"SPIN108", CLASS_RANGER},  {"SPIN139", CLASS_RANGER},
    {"SPIN109", CLASS_PALADIN}, {"SPIN152", CLASS_PALADIN},
};

// Fills in only the kind and the spell name; a caller that needs particular slot or ability
// indexes sets them itself, as RemoveInnateSpell does.
CButtonData SpellButton(const CResRef& cName) {
    CButtonData cButton;
    cButton.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
    cButton.m_abilityRef.m_spellRes = cName;
    return cButton;
}

}  // namespace

// Returns a reference to the stored pointer, so that SetMemorizationLevel can create a record in
// place and ClearSpells can null it. The pointer may be null, and nLevel is not checked here:
// callers test IsLevel first or pass a fixed level. With FIRST_WIZARD_SLOT, wizard level 2 lands
// two places after the last priest record.
CMemorizationLevel*& CGameSprite::LevelSlot(WORD nType, SHORT nLevel) {
    switch (nType) {
        case L::TYPE_PRIEST:
            return m_memorizationLevels[nLevel];
        case L::TYPE_WIZARD:
            return m_memorizationLevels[FIRST_WIZARD_SLOT + nLevel];
        default:
            return m_memorizationLevels[INNATE_SLOT];
    }
}

// Expects a level that IsLevel accepts, since nLevel indexes the arrays directly. Innate spells
// have one list, whatever the level.
CTypedPtrList<CPtrList, CKnownSpell*>* CGameSprite::KnownList(WORD nType, SHORT nLevel) {
    switch (nType) {
        case L::TYPE_PRIEST:
            return &m_knownSpellsPriest[nLevel];
        case L::TYPE_WIZARD:
            return &m_knownSpellsMage[nLevel];
        default:
            return &m_knownSpellsInnate;
    }
}

// Mirrors KnownList and has the same precondition. An index into this list is not an index into
// the known list, because one known spell may have several copies here.
CTypedPtrList<CPtrList, CMemorizedSpell*>* CGameSprite::MemorizedList(WORD nType, SHORT nLevel) {
    switch (nType) {
        case L::TYPE_PRIEST:
            return &m_memorizedSpellsPriest[nLevel];
        case L::TYPE_WIZARD:
            return &m_memorizedSpellsMage[nLevel];
        default:
            return &m_memorizedSpellsInnate;
    }
}

// Priest and wizard levels are limited by the derived statistics' copies of
// their records (which effects raise); the innate level by its own record.
CMemorizationLevel* CGameSprite::LimitRecord(WORD nType, SHORT nLevel) {
    // Priest and wizard results point into m_derivedStats and are never null, while the innate
    // result is null until its record exists. MemorizeSpell therefore tests the base record before
    // it reads the limit.
    switch (nType) {
        case L::TYPE_PRIEST:
            return &m_derivedStats.m_aPriestLevels[nLevel];
        case L::TYPE_WIZARD:
            return &m_derivedStats.m_aWizardLevels[nLevel];
        default:
            return LevelSlot(nType, nLevel);
    }
}

// Null means either a level outside the kind's range or a record not yet created.
CMemorizationLevel* CGameSprite::GetMemorizationLevel(WORD nType, SHORT nLevel) {
    return IsLevel(nType, nLevel) ? LevelSlot(nType, nLevel) : nullptr;
}

// Leaves each list empty and each record null, so a later SetMemorizationLevel starts from a new
// record. The derived copies of the records are not touched.
void CGameSprite::ClearSpells() {
    for (WORD nType : {L::TYPE_PRIEST, L::TYPE_WIZARD, L::TYPE_INNATE}) {
        for (SHORT nLevel = 0; nLevel < static_cast<SHORT>(L::LevelsOfType(nType)); nLevel++) {
            CTypedPtrList<CPtrList, CKnownSpell*>* pKnown = KnownList(nType, nLevel);
            while (!pKnown->IsEmpty()) delete pKnown->RemoveHead();
            // A reference, not a copy of the pointer: the null assigned below must reach the
            // array, or the slot would keep pointing at the deleted record.
            CMemorizationLevel*& pLevel = LevelSlot(nType, nLevel);
            delete pLevel;
            pLevel = nullptr;
            CTypedPtrList<CPtrList, CMemorizedSpell*>* pMemorized = MemorizedList(nType, nLevel);
            while (!pMemorized->IsEmpty()) delete pMemorized->RemoveHead();
        }
    }
}

// ---- The general members ----

SHORT CGameSprite::FindKnownSpell(WORD nType, const CResRef& cName, SHORT nLevel) {
    // Gives -1 for a bad level as well as for an absent name. Any other result is the zero-based
    // position that MemorizeSpell takes as n, and it holds only until the known list changes.
    if (!IsLevel(nType, nLevel)) return -1;
    const CResRef cWanted = Normalized(cName);
    CTypedPtrList<CPtrList, CKnownSpell*>* pList = KnownList(nType, nLevel);
    SHORT n = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr; n++) {
        if (!Normalized(pList->GetNext(pos)->m_resRef).IsNotEqual(cWanted)) return n;
    }
    return -1;
}

BOOL CGameSprite::AddKnownSpell(WORD nType, const CResRef& cName, SHORT nLevel) {
    if (!IsLevel(nType, nLevel)) return FALSE;
    // A spell already known counts as success and is not added twice, so TRUE means that the spell
    // is known afterwards, not that an entry was made.
    if (FindKnownSpell(nType, cName, nLevel) != -1) return TRUE;
    CKnownSpell* pSpell = new CKnownSpell;
    // The name is stored as given; lookups normalise both sides when they compare.
    pSpell->m_resRef = cName;
    pSpell->m_spellLevel = static_cast<WORD>(nLevel);
    pSpell->m_type = nType;
    KnownList(nType, nLevel)->AddTail(pSpell);
    return TRUE;
}

// Deletes the first entry with this name and returns FALSE if there is none. Memorised copies of
// the spell stay; RemoveInnateSpell clears those itself.
BOOL CGameSprite::RemoveKnownSpell(WORD nType, const CResRef& cName, SHORT nLevel) {
    if (!IsLevel(nType, nLevel)) return FALSE;
    const CResRef cWanted = Normalized(cName);
    CTypedPtrList<CPtrList, CKnownSpell*>* pList = KnownList(nType, nLevel);
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on, so the node's own position has to be kept for RemoveAt.
        const POSITION posThis = pos;
        CKnownSpell* pSpell = pList->GetNext(pos);
        if (Normalized(pSpell->m_resRef).IsNotEqual(cWanted)) continue;
        pList->RemoveAt(posThis);
        delete pSpell;
        return TRUE;
    }
    return FALSE;
}

// Here n picks a spell in the known list, while nIndex receives the new copy's place in the
// memorised list. nIndex is written only on success, so callers must look at the result first.
BOOL CGameSprite::MemorizeSpell(WORD nType, SHORT nLevel, SHORT n, SHORT& nIndex) {
    if (!IsLevel(nType, nLevel)) return FALSE;
    CMemorizationLevel* pLevel = LevelSlot(nType, nLevel);
    if (pLevel == nullptr) return FALSE;
    CTypedPtrList<CPtrList, CMemorizedSpell*>* pMemorized = MemorizedList(nType, nLevel);
    // The limit is tested against the length of the list, not m_nSpellCount. With a maximum of 3
    // and 3 copies held, nAfter is 4 and the call fails; with 2 held it is 3 and passes. Spent
    // copies count too.
    const DWORD nAfter = static_cast<DWORD>(pMemorized->GetCount()) + 1;
    if (nAfter > LimitRecord(nType, nLevel)->m_nMaxMemorizable) return FALSE;
    CTypedPtrList<CPtrList, CKnownSpell*>* pKnown = KnownList(nType, nLevel);
    if (n < 0 || n >= pKnown->GetCount()) return FALSE;
    const CKnownSpell* pSpell = pKnown->GetAt(pKnown->FindIndex(n));
    // A new copy waits for the creature's rest to become ready.
    CMemorizedSpell* pCopy = new CMemorizedSpell;
    // Stored normalised, unlike the known entry, which keeps the spelling it was added with.
    pCopy->m_spellId = Normalized(pSpell->m_resRef);
    pCopy->m_flags = 0;
    pCopy->m_reserved = 0;
    pMemorized->AddTail(pCopy);
    // The copy went to the tail, so its index is the new count less one.
    nIndex = static_cast<SHORT>(pMemorized->GetCount() - 1);
    pLevel->m_nSpellCount++;
    return TRUE;
}

// Takes an index into the memorised list. Removing a copy moves later ones down by one, so indexes
// held by a caller go stale.
BOOL CGameSprite::UnmemorizeSpell(WORD nType, SHORT nLevel, SHORT n) {
    if (!IsLevel(nType, nLevel)) return FALSE;
    CTypedPtrList<CPtrList, CMemorizedSpell*>* pMemorized = MemorizedList(nType, nLevel);
    if (n < 0 || n >= pMemorized->GetCount()) return FALSE;
    const POSITION pos = pMemorized->FindIndex(n);
    // The list holds pointers: deleting the copy does not remove its node, and the pointer must be
    // read before RemoveAt frees that node.
    delete pMemorized->GetAt(pos);
    pMemorized->RemoveAt(pos);
    if (CMemorizationLevel* pLevel = LevelSlot(nType, nLevel)) pLevel->m_nSpellCount--;
    return TRUE;
}

// Sets the base maximum and creates the record on first use. An existing record keeps its
// m_nSpellCount, and copies above a lowered maximum are not removed here; AdjustMemorization does
// that.
void CGameSprite::SetMemorizationLevel(WORD nType, SHORT nLevel, WORD nMax) {
    if (!IsLevel(nType, nLevel)) return;
    CMemorizationLevel*& pLevel = LevelSlot(nType, nLevel);
    if (pLevel == nullptr) pLevel = new CMemorizationLevel{};
    pLevel->m_nMaxMemorizable = nMax;
    pLevel->m_nMaxMemorizableAfterEffects = nMax;
    pLevel->m_spellLevel = static_cast<WORD>(nLevel);
    pLevel->m_type = nType;
}

// Spent copies go first, from the tail; then ready ones, each also taken
// from its quick slots.
void CGameSprite::AdjustMemorization(WORD nType, SHORT nLevel, SHORT n) {
    // n is how many copies to take away, not how many to keep. For n = 2 on ready A, spent B,
    // ready C, the first pass removes B and the second removes C, leaving A.
    if (n <= 0 || !IsLevel(nType, nLevel)) return;
    CTypedPtrList<CPtrList, CMemorizedSpell*>* pList = MemorizedList(nType, nLevel);
    CMemorizationLevel* pLevel = LevelSlot(nType, nLevel);
    SHORT nLeft = n;
    for (POSITION pos = pList->GetTailPosition(); pos != nullptr && nLeft > 0;) {
        const POSITION posThis = pos;
        CMemorizedSpell* pSpell = pList->GetPrev(pos);
        if ((pSpell->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0) continue;
        pList->RemoveAt(posThis);
        delete pSpell;
        if (pLevel != nullptr) pLevel->m_nSpellCount--;
        nLeft--;
    }
    // Reached with work left only when no spent copy remains, so whatever this pass meets is
    // ready.
    for (POSITION pos = pList->GetTailPosition(); pos != nullptr && nLeft > 0;) {
        const POSITION posThis = pos;
        CMemorizedSpell* pSpell = pList->GetPrev(pos);
        // The button is built from the copy's name, so this has to come before the delete.
        if (nType == L::TYPE_WIZARD) AdjustQuickSlotCount(SpellButton(pSpell->m_spellId), -1, FALSE);
        pList->RemoveAt(posThis);
        delete pSpell;
        if (pLevel != nullptr) pLevel->m_nSpellCount--;
        nLeft--;
    }
}

// ---- The typed members ----

namespace {

template <typename T>
T* EntryOf(CTypedPtrList<CPtrList, T*>* pList, SHORT n) {
    // Lets callers probe with any index: one outside the list gives null instead of reaching
    // FindIndex.
    if (n < 0 || n >= pList->GetCount()) return nullptr;
    return pList->GetAt(pList->FindIndex(n));
}

}  // namespace

// The typed getters return null for a bad level or index. The entry still belongs to its list, so
// callers must not delete it or hold it past a removal.
CKnownSpell* CGameSprite::GetKnownSpellPriest(SHORT nLevel, SHORT n) {
    return IsLevel(L::TYPE_PRIEST, nLevel) ? EntryOf(KnownList(L::TYPE_PRIEST, nLevel), n) : nullptr;
}
CKnownSpell* CGameSprite::GetKnownSpellMage(SHORT nLevel, SHORT n) {
    return IsLevel(L::TYPE_WIZARD, nLevel) ? EntryOf(KnownList(L::TYPE_WIZARD, nLevel), n) : nullptr;
}
CKnownSpell* CGameSprite::GetKnownSpellInnate(SHORT nLevel, SHORT n) {
    return IsLevel(L::TYPE_INNATE, nLevel) ? EntryOf(KnownList(L::TYPE_INNATE, nLevel), n) : nullptr;
}
CMemorizedSpell* CGameSprite::GetMemorizedSpellPriest(SHORT nLevel, SHORT n) {
    return IsLevel(L::TYPE_PRIEST, nLevel) ? EntryOf(MemorizedList(L::TYPE_PRIEST, nLevel), n) : nullptr;
}
CMemorizedSpell* CGameSprite::GetMemorizedSpellMage(SHORT nLevel, SHORT n) {
    return IsLevel(L::TYPE_WIZARD, nLevel) ? EntryOf(MemorizedList(L::TYPE_WIZARD, nLevel), n) : nullptr;
}
CMemorizedSpell* CGameSprite::GetMemorizedSpellInnate(SHORT nLevel, SHORT n) {
    return IsLevel(L::TYPE_INNATE, nLevel) ? EntryOf(MemorizedList(L::TYPE_INNATE, nLevel), n) : nullptr;
}
BOOL CGameSprite::MemorizeSpellPriest(SHORT nLevel, SHORT n, SHORT& nIndex) {
    return MemorizeSpell(L::TYPE_PRIEST, nLevel, n, nIndex);
}
BOOL CGameSprite::MemorizeSpellMage(SHORT nLevel, SHORT n, SHORT& nIndex) {
    return MemorizeSpell(L::TYPE_WIZARD, nLevel, n, nIndex);
}
BOOL CGameSprite::MemorizeSpellInnate(SHORT nLevel, SHORT n, SHORT& nIndex) {
    return MemorizeSpell(L::TYPE_INNATE, nLevel, n, nIndex);
}
BOOL CGameSprite::UnmemorizeSpellPriest(SHORT nLevel, SHORT n) { return UnmemorizeSpell(L::TYPE_PRIEST, nLevel, n); }
BOOL CGameSprite::UnmemorizeSpellMage(SHORT nLevel, SHORT n) { return UnmemorizeSpell(L::TYPE_WIZARD, nLevel, n); }
BOOL CGameSprite::UnmemorizeSpellInnate(SHORT nLevel, SHORT n) { return UnmemorizeSpell(L::TYPE_INNATE, nLevel, n); }
void CGameSprite::UnmemorizeMageLevel1() {
    // Level 0 is the first spell level. The head is removed until none is left, and the break ends
    // the loop should a removal ever fail.
    while (GetMemorizedSpellMage(0, 0) != nullptr) {
        if (!UnmemorizeSpellMage(0, 0)) break;
    }
}
SHORT CGameSprite::FindKnownSpellPriest(const CResRef& cName, SHORT nLevel) {
    return FindKnownSpell(L::TYPE_PRIEST, cName, nLevel);
}
SHORT CGameSprite::FindKnownSpellMage(const CResRef& cName, SHORT nLevel) {
    return FindKnownSpell(L::TYPE_WIZARD, cName, nLevel);
}
SHORT CGameSprite::FindKnownSpellInnate(const CResRef& cName, SHORT nLevel) {
    return FindKnownSpell(L::TYPE_INNATE, cName, nLevel);
}
BOOL CGameSprite::AddKnownSpellPriest(const CResRef& cName, SHORT nLevel) {
    return AddKnownSpell(L::TYPE_PRIEST, cName, nLevel);
}
BOOL CGameSprite::AddKnownSpellMage(const CResRef& cName, SHORT nLevel) {
    return AddKnownSpell(L::TYPE_WIZARD, cName, nLevel);
}
BOOL CGameSprite::AddKnownSpellInnate(const CResRef& cName, SHORT nLevel) {
    return AddKnownSpell(L::TYPE_INNATE, cName, nLevel);
}
BOOL CGameSprite::RemoveKnownSpellPriest(const CResRef& cName, SHORT nLevel) {
    return RemoveKnownSpell(L::TYPE_PRIEST, cName, nLevel);
}
BOOL CGameSprite::RemoveKnownSpellMage(const CResRef& cName, SHORT nLevel) {
    return RemoveKnownSpell(L::TYPE_WIZARD, cName, nLevel);
}
BOOL CGameSprite::RemoveKnownSpellInnate(const CResRef& cName, SHORT nLevel) {
    return RemoveKnownSpell(L::TYPE_INNATE, cName, nLevel);
}
void CGameSprite::SetMemorizationLevelPriest(SHORT nLevel, WORD nMax) {
    SetMemorizationLevel(L::TYPE_PRIEST, nLevel, nMax);
}
void CGameSprite::SetMemorizationLevelMage(SHORT nLevel, WORD nMax) { SetMemorizationLevel(L::TYPE_WIZARD, nLevel, nMax); }
void CGameSprite::SetMemorizationLevelInnate(SHORT nLevel, WORD nMax) {
    SetMemorizationLevel(L::TYPE_INNATE, nLevel, nMax);
}
void CGameSprite::AdjustMemorizationMage(SHORT nLevel, SHORT n) { AdjustMemorization(L::TYPE_WIZARD, nLevel, n); }
void CGameSprite::AdjustMemorizationPriest(SHORT nLevel, SHORT n) { AdjustMemorization(L::TYPE_PRIEST, nLevel, n); }

// ---- Innate abilities ----

void CGameSprite::AddInnateSpell(const CResRef& cName, BOOL bFeedback) {
    // Only an ability whose spell exists is granted.
    CSpell cSpell;
    cSpell.SetResRef(cName, FALSE, TRUE);
    if (cSpell.GetResRef().IsEmpty()) return;
    const CMemorizationLevel* pLevel = LevelSlot(L::TYPE_INNATE, 0);
    // The maximum has to rise before MemorizeSpellInnate, which checks this same record. Without a
    // record it becomes 1, so the first copy fits; granting the same ability again makes it 2 and
    // adds a second copy, while the known list keeps one entry.
    SetMemorizationLevelInnate(0, pLevel != nullptr ? static_cast<WORD>(pLevel->m_nMaxMemorizable + 1) : 1);
    AddKnownSpellInnate(cName, 0);
    // AddKnownSpellInnate does not tell where the entry is, and it may have been there before, so
    // its index is looked up.
    const SHORT nKnown = FindKnownSpellInnate(cName, 0);
    SHORT nIndex = 0;
    // A level that holds more copies than its maximum allows (from a damaged
    // file) takes no more.
    if (nKnown < 0 || !MemorizeSpellInnate(0, nKnown, nIndex)) return;
    // A granted ability is ready at once.
    if (CMemorizedSpell* pCopy = GetMemorizedSpellInnate(0, nIndex)) pCopy->m_flags |= CMemorizedSpell::FLAG_MEMORIZED;
    if (bFeedback) FeedBack(FEEDBACK_ABILITY_GAINED, 0, 0, 0, cSpell.GetName(), 0);
}

// Undoes every grant of the ability at once: each copy found lowers both the count and the maximum
// by one. With a maximum of 5 and two copies of this ability, 3 remains for the others.
void CGameSprite::RemoveInnateSpell(const CResRef& cName) {
    RemoveKnownSpellInnate(cName, 0);
    const CResRef cWanted = Normalized(cName);
    CMemorizationLevel* pLevel = LevelSlot(L::TYPE_INNATE, 0);
    for (POSITION pos = m_memorizedSpellsInnate.GetHeadPosition(); pos != nullptr;) {
        const POSITION posThis = pos;
        CMemorizedSpell* pSpell = m_memorizedSpellsInnate.GetNext(pos);
        if (Normalized(pSpell->m_spellId).IsNotEqual(cWanted)) continue;
        m_memorizedSpellsInnate.RemoveAt(posThis);
        delete pSpell;
        if (pLevel != nullptr) {
            // Both decrements stop at zero, so a record that disagrees with the list cannot be
            // taken below it.
            if (pLevel->m_nSpellCount > 0) pLevel->m_nSpellCount--;
            if (pLevel->m_nMaxMemorizable > 0) pLevel->m_nMaxMemorizable--;
        }
    }
    // Built from cWanted because the copies that carried the name are already deleted.
    CButtonData cButton = SpellButton(cWanted);
    cButton.m_abilityRef.m_slot = cButton.m_abilityRef.m_abilityIndex = -1;
    AdjustQuickSlotCount(cButton, -1, FALSE);
}

// Disables class abilities instead of removing them, so they return when the class becomes active
// again. It has to run again after a change of class or level for the flags to match.
void CGameSprite::CheckClassSpells() {
    // Both start as the creature's own class, which gives the call below defined values to work
    // on.
    BYTE nNew = m_startType.m_nClass;
    BYTE nOld = m_startType.m_nClass;
    CAIObjectType::GetDualClassesFromFlags(m_startType.m_nClass, GetBaseFlags(), nNew, nOld);
    auto active = [&](BYTE nClass) {
        return CAIObjectType::HasActiveClass(m_startType.m_nClass, nNew, nOld, &m_derivedStats, nClass);
    };
    const BOOL bDruid = active(CLASS_DRUID);
    const BOOL bRanger = active(CLASS_RANGER);
    const BOOL bPaladin = active(CLASS_PALADIN);
    for (POSITION pos = m_memorizedSpellsInnate.GetHeadPosition(); pos != nullptr;) {
        CMemorizedSpell* pSpell = m_memorizedSpellsInnate.GetNext(pos);
        BOOL bAllowed = TRUE;
        for (const SClassAbility& c : CLASS_ABILITIES) {
            if (!pSpell->m_spellId.IsEqualText(c.szName)) continue;
            // A class other than druid or ranger falls to the paladin test, so a row for a fourth
            // class would need its own branch. For SPIN109 with no active paladin class, bAllowed
            // becomes FALSE and the copy is disabled.
            bAllowed = c.nClass == CLASS_DRUID ? bDruid : c.nClass == CLASS_RANGER ? bRanger : bPaladin;
        }
        if (bAllowed) {
            // Only the disabled bit changes; whether the copy is ready or spent is kept.
            pSpell->m_flags &= static_cast<WORD>(~CMemorizedSpell::FLAG_DISABLED);
        } else {
            pSpell->m_flags |= CMemorizedSpell::FLAG_DISABLED;
        }
    }
}

SHORT CGameSprite::CountKnownSpellInnate(const CResRef& cName) {
    SHORT n = 0;
    for (POSITION pos = m_knownSpellsInnate.GetHeadPosition(); pos != nullptr;) {
        // Compares the names as they stand, without the Normalized step that FindKnownSpell uses.
        if (!m_knownSpellsInnate.GetNext(pos)->m_resRef.IsNotEqual(cName)) n++;
    }
    return n;
}

// ---- What a caster brings to a spell ----

WORD CGameSprite::GetKit() const {
    const BYTE* p = &BaseStat(CGAMESPRITE_BASESTATS_KIT);
    // The low byte is stored first: bytes 0x34, 0x12 give 0x1234. Joining single bytes needs no
    // alignment of the field.
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

SHORT CGameSprite::GetCasterLevel(CSpell* pSpell) {
    // Without a spell the level is 1, so callers get a usable number.
    if (pSpell == nullptr) return 1;
    const BYTE nClass = m_typeAI.GetClass();
    BYTE nLevel;
    switch (pSpell->GetSpellType()) {
        case CSpell::TYPE_PRIEST:
            nLevel = m_derivedStats.GetPriestCastingLevel(nClass);
            break;
        case CSpell::TYPE_WIZARD:
            nLevel = m_derivedStats.GetWizardCastingLevel(nClass);
            break;
        default:
            // Innate abilities and any other kind that is neither priest nor wizard use the
            // average level.
            nLevel = m_derivedStats.GetAverageLevel(nClass);
            break;
    }
    return nLevel;
}
