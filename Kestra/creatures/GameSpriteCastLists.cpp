// Spending one memorised copy of a spell, and the bulk operations on a
// creature's spell lists that the character screens use: forgetting every
// spell of a kind, making every memorised copy ready again, and dropping
// every memorised copy.
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/MemorizationLevel.h"
#include "creatures/Spell.h"
#include "script/AIAction.h"

namespace {

typedef CCreatureFileLayout L;

constexpr WORD READY = 0x1;

// The list kind of a spell type; FALSE for a type without lists.
BOOL ListKind(WORD nSpellType, WORD& nKind) {
    switch (nSpellType) {
        case CSpell::TYPE_PRIEST:
            nKind = L::TYPE_PRIEST;
            return TRUE;
        case CSpell::TYPE_WIZARD:
            nKind = L::TYPE_WIZARD;
            return TRUE;
        case CSpell::TYPE_INNATE:
            nKind = L::TYPE_INNATE;
            return TRUE;
        default:
            return FALSE;
    }
}

// The index of the disabled-spell-type flag of a list kind (wizard, priest,
// innate).
int DisabledIndex(WORD nKind) {
    switch (nKind) {
        case L::TYPE_WIZARD:
            return 0;
        case L::TYPE_PRIEST:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

CString CGameSprite::GetActionSpellName() const {
    if (!m_currAction.m_sParam1.IsEmpty()) return m_currAction.m_sParam1;
    return GetSpellResRef(m_currAction.m_nParam1);
}

// The level a resource gives is data: a level that has no list finds no
// copy rather than reaching past the lists. A cast takes the highest list
// for a spell above it; spending does not. Innate abilities have one list
// whatever their level.
SHORT CGameSprite::SpendMemorizedSpell(const CString& sSpell, BOOL bCasting) {
    const CResRef cName(sSpell);
    CSpell cSpell(cName);
    if (cSpell.GetResRef().IsEmpty()) return ACTION_ERROR;
    WORD nKind = 0;
    if (!ListKind(cSpell.GetSpellType(), nKind)) return ACTION_ERROR;
    LONG nLevel = cSpell.GetLevel();
    if (nKind == L::TYPE_INNATE) {
        nLevel = 1;
    } else {
        const LONG nLevels = L::LevelsOfType(nKind);
        if (bCasting && nLevel > nLevels) nLevel = nLevels;
        if (nLevel < 1 || nLevel > nLevels) return ACTION_ERROR;
    }
    if (bCasting && m_derivedStats.m_abDisabledSpellTypes[DisabledIndex(nKind)] != 0) return ACTION_ERROR;

    CResRef cWanted = cName;
    cWanted.Normalize();
    CTypedPtrList<CPtrList, CMemorizedSpell*>* pList = MemorizedList(nKind, static_cast<SHORT>(nLevel - 1));
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        CMemorizedSpell* pEntry = pList->GetNext(pos);
        CResRef cEntry = pEntry->m_spellId;
        cEntry.Normalize();
        if (cEntry.IsNotEqual(cWanted) || (pEntry->m_flags & READY) == 0) continue;
        pEntry->m_flags &= static_cast<WORD>(~READY);
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
        cButton.m_abilityRef.m_slot = -1;
        cButton.m_abilityRef.m_abilityIndex = -1;
        cButton.m_abilityRef.m_spellRes = cName;
        AdjustQuickSlotCount(cButton, -1, FALSE);
        return ACTION_DONE;
    }
    return ACTION_ERROR;
}

SHORT CGameSprite::SpendActionSpell() { return SpendMemorizedSpell(GetActionSpellName()); }

// ---- The bulk operations, one family member a kind ----

namespace {

// A kind's lists, level by level. The bulk passes ask every level of a kind
// whether it holds anything, so they read the lists in place rather than
// asking the creature level by level.
struct SKindLists {
    CTypedPtrList<CPtrList, CKnownSpell*>* m_aKnown;
    CTypedPtrList<CPtrList, CMemorizedSpell*>* m_aMemorized;
    SHORT m_nLevels;
};

SKindLists KindLists(CGameSprite* pSprite, WORD nKind) {
    switch (nKind) {
        case L::TYPE_PRIEST:
            return {pSprite->m_knownSpellsPriest, pSprite->m_memorizedSpellsPriest, L::PRIEST_LEVELS};
        case L::TYPE_WIZARD:
            return {pSprite->m_knownSpellsMage, pSprite->m_memorizedSpellsMage, L::WIZARD_LEVELS};
        default:
            return {&pSprite->m_knownSpellsInnate, &pSprite->m_memorizedSpellsInnate, L::INNATE_LEVELS};
    }
}

// Unmemorises a level's first copy while the level's record counts any.
void UnmemorizeLevel(CGameSprite* pSprite, WORD nKind, SHORT nLevel) {
    CMemorizationLevel* pRecord = pSprite->GetMemorizationLevel(nKind, nLevel);
    while (pRecord != nullptr && pRecord->m_nSpellCount > 0) {
        BOOL bRemoved = FALSE;
        switch (nKind) {
            case L::TYPE_WIZARD:
                bRemoved = pSprite->UnmemorizeSpellMage(nLevel, 0);
                break;
            case L::TYPE_PRIEST:
                bRemoved = pSprite->UnmemorizeSpellPriest(nLevel, 0);
                break;
            default:
                bRemoved = pSprite->UnmemorizeSpellInnate(nLevel, 0);
                break;
        }
        // A count above the list's length ends with the list.
        if (!bRemoved) break;
    }
}

// Forgetting: the memorised copies while the level's record counts any,
// then every known spell of the level. A new character's levels are
// mostly empty, and its creation forgets or refreshes all three kinds.
void ForgetAll(CGameSprite* pSprite, WORD nKind) {
    const SKindLists cLists = KindLists(pSprite, nKind);
    for (SHORT nLevel = 0; nLevel < cLists.m_nLevels; nLevel++) {
        if (cLists.m_aKnown[nLevel].IsEmpty() && cLists.m_aMemorized[nLevel].IsEmpty()) continue;
        UnmemorizeLevel(pSprite, nKind, nLevel);
        for (;;) {
            CKnownSpell* pKnown = nullptr;
            switch (nKind) {
                case L::TYPE_WIZARD:
                    pKnown = pSprite->GetKnownSpellMage(nLevel, 0);
                    if (pKnown == nullptr || !pSprite->RemoveKnownSpellMage(CResRef(pKnown->m_resRef), nLevel)) {
                        pKnown = nullptr;
                    }
                    break;
                case L::TYPE_PRIEST:
                    pKnown = pSprite->GetKnownSpellPriest(nLevel, 0);
                    if (pKnown == nullptr || !pSprite->RemoveKnownSpellPriest(CResRef(pKnown->m_resRef), nLevel)) {
                        pKnown = nullptr;
                    }
                    break;
                default:
                    pKnown = pSprite->GetKnownSpellInnate(nLevel, 0);
                    if (pKnown == nullptr || !pSprite->RemoveKnownSpellInnate(CResRef(pKnown->m_resRef), 0)) {
                        pKnown = nullptr;
                    }
                    break;
            }
            if (pKnown == nullptr) break;
        }
    }
}

// Every entry of a level with a record is made ready. The list itself is
// walked: a record's count that disagrees with it (a damaged save) neither
// stops short nor reaches past the end.
void RefreshAll(CGameSprite* pSprite, WORD nKind) {
    const SKindLists cLists = KindLists(pSprite, nKind);
    for (SHORT nLevel = 0; nLevel < cLists.m_nLevels; nLevel++) {
        CTypedPtrList<CPtrList, CMemorizedSpell*>& lMemorized = cLists.m_aMemorized[nLevel];
        if (lMemorized.IsEmpty() || pSprite->GetMemorizationLevel(nKind, nLevel) == nullptr) continue;
        for (POSITION pos = lMemorized.GetHeadPosition(); pos != nullptr;) {
            lMemorized.GetNext(pos)->m_flags |= READY;
        }
    }
}

void UnmemorizeAll(CGameSprite* pSprite, WORD nKind) {
    for (SHORT nLevel = 0; nLevel < static_cast<SHORT>(L::LevelsOfType(nKind)); nLevel++) {
        UnmemorizeLevel(pSprite, nKind, nLevel);
    }
}

}  // namespace

void CGameSprite::ForgetAllMageSpells() { ForgetAll(this, L::TYPE_WIZARD); }
void CGameSprite::ForgetAllPriestSpells() { ForgetAll(this, L::TYPE_PRIEST); }
void CGameSprite::ForgetAllInnateSpells() { ForgetAll(this, L::TYPE_INNATE); }
void CGameSprite::RefreshMemorizedMageSpells() { RefreshAll(this, L::TYPE_WIZARD); }
void CGameSprite::RefreshMemorizedPriestSpells() { RefreshAll(this, L::TYPE_PRIEST); }
void CGameSprite::RefreshMemorizedInnateSpells() { RefreshAll(this, L::TYPE_INNATE); }
void CGameSprite::UnmemorizeAllMageSpells() { UnmemorizeAll(this, L::TYPE_WIZARD); }
void CGameSprite::UnmemorizeAllPriestSpells() { UnmemorizeAll(this, L::TYPE_PRIEST); }
void CGameSprite::UnmemorizeAllInnateSpells() { UnmemorizeAll(this, L::TYPE_INNATE); }

BOOL CGameSprite::HasMemorizedSpell(const CResRef& cSpell) {
    auto Ready = [&](CTypedPtrList<CPtrList, CMemorizedSpell*>& l) {
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            const CMemorizedSpell* p = l.GetNext(pos);
            if ((p->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0 && p->m_spellId.IsEqualText(cSpell.GetResRefString())) return TRUE;
        }
        return FALSE;
    };
    for (auto& l : m_memorizedSpellsMage) {
        if (Ready(l)) return TRUE;
    }
    for (auto& l : m_memorizedSpellsPriest) {
        if (Ready(l)) return TRUE;
    }
    return Ready(m_memorizedSpellsInnate);
}
