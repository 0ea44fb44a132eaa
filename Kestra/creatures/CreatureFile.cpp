/*
 * Checks a creature file's bytes and records where its sections lie, before anything is built from
 * them. Read tests the signature and the minimum size, copies the section table into the members,
 * then proves section by section that records lie inside the file and that levels and item numbers
 * are in range. A comparison of the total size comes last. On FALSE, sWhy holds a phrase that
 * continues "the file ...", and members already filled keep unchecked values.
 */
#include "creatures/CreatureFile.h"

#include "base/TkReader.h"

namespace {

const char CREATURE_SIGNATURE[] = "CRE V9.0";

// A section of nCount records of nRecord bytes at nOffset lies inside the
// file; an empty section's offset is not looked at.
BOOL SectionFits(const CReader& r, DWORD nOffset, ULONGLONG nCount, DWORD nRecord) {
    // The sum is formed in 64 bits: an offset near the top of the DWORD range would otherwise wrap
    // round to a small end and seem to fit.
    if (nCount == 0) return TRUE;
    const ULONGLONG nEnd = static_cast<ULONGLONG>(nOffset) + nCount * nRecord;
    return nEnd <= r.GetSize();
}

// The parameters widen each argument to the 64 bits that %llu reads, so callers may pass a BYTE,
// WORD or DWORD as it is.
CString Why(LPCSTR szFormat, unsigned long long n1 = 0, unsigned long long n2 = 0) {
    CString s;
    s.Format(szFormat, n1, n2);
    return s;
}

}  // namespace

BOOL CCreatureFileLayout::Read(const BYTE* pData, DWORD nSize, CString& sWhy) {
    CReader r(pData, nSize);
    if (!r.Matches(0, CREATURE_SIGNATURE, 8)) {
        sWhy = "has no creature file signature";
        return FALSE;
    }
    // This is the smallest possible file, with all other sections empty. The reads of the head and
    // the section table below rely on it.
    if (!r.HasRoom(0, HEAD_SIZE + SLOT_TABLE_SIZE)) {
        sWhy = Why("is %llu bytes, too short for a head and a slot table", nSize);
        return FALSE;
    }
    BYTE nEffectVersion = 0;
    r.ByteAt(CGAMESPRITE_BASESTATS_EFFECT_VERSION, nEffectVersion);
    // Chosen before the effects are checked, because both their range and the total size depend on
    // it.
    m_nEffectSize = nEffectVersion != 0 ? EFFECT_SIZE : ITEM_EFFECT_SIZE;
    DWORD nMemorizedCount = 0;
    r.DwordAt(SECTION_TABLE + 0, m_nKnownSpellOffset);
    r.DwordAt(SECTION_TABLE + 4, m_nKnownSpells);
    r.DwordAt(SECTION_TABLE + 8, m_nMemorizationLevelOffset);
    r.DwordAt(SECTION_TABLE + 12, m_nMemorizationLevels);
    r.DwordAt(SECTION_TABLE + 16, m_nMemorizedSpellOffset);
    // The memorised spells are counted by the level records that name them.
    r.DwordAt(SECTION_TABLE + 20, nMemorizedCount);
    r.DwordAt(SECTION_TABLE + 24, m_nSlotTableOffset);
    r.DwordAt(SECTION_TABLE + 28, m_nItemOffset);
    r.DwordAt(SECTION_TABLE + 32, m_nItems);
    r.DwordAt(SECTION_TABLE + 36, m_nEffectOffset);
    r.DwordAt(SECTION_TABLE + 40, m_nEffects);

    if (!SectionFits(r, m_nKnownSpellOffset, m_nKnownSpells, KNOWN_SPELL_SIZE)) {
        sWhy = Why("has %llu known spells at %llu, past its end", m_nKnownSpells, m_nKnownSpellOffset);
        return FALSE;
    }
    for (DWORD i = 0; i < m_nKnownSpells; i++) {
        // The section is known to fit by now, so this sum cannot wrap.
        const DWORD nAt = m_nKnownSpellOffset + i * KNOWN_SPELL_SIZE;
        WORD nLevel = 0;
        WORD nType = 0;
        r.WordAt(nAt + 8, nLevel);
        r.WordAt(nAt + 10, nType);
        // Levels count from 0: a type with n levels accepts 0 to n - 1.
        if (nLevel >= LevelsOfType(nType)) {
            sWhy = Why("has a known spell of type %llu at level %llu, which no list holds", nType, nLevel);
            return FALSE;
        }
    }

    if (!SectionFits(r, m_nMemorizationLevelOffset, m_nMemorizationLevels, MEMORIZATION_LEVEL_SIZE)) {
        sWhy = Why("has %llu memorisation levels at %llu, past its end", m_nMemorizationLevels,
                   m_nMemorizationLevelOffset);
        return FALSE;
    }
    ULONGLONG nMemorized = 0;
    for (DWORD i = 0; i < m_nMemorizationLevels; i++) {
        const DWORD nAt = m_nMemorizationLevelOffset + i * MEMORIZATION_LEVEL_SIZE;
        WORD nLevel = 0;
        WORD nType = 0;
        DWORD nFirst = 0;
        DWORD nCount = 0;
        r.WordAt(nAt + 0, nLevel);
        r.WordAt(nAt + 6, nType);
        r.DwordAt(nAt + 8, nFirst);
        r.DwordAt(nAt + 12, nCount);
        if (nLevel >= LevelsOfType(nType)) {
            sWhy = Why("has a memorisation level of type %llu at level %llu, which no list holds", nType, nLevel);
            return FALSE;
        }
        // The section has no checked length of its own, so each level must fit measured from the
        // section's start. With nFirst 3 and nCount 2, five records have to lie inside the file.
        if (!SectionFits(r, m_nMemorizedSpellOffset, static_cast<ULONGLONG>(nFirst) + nCount, MEMORIZED_SPELL_SIZE)) {
            sWhy = Why("has memorised spells %llu and on past the end of their section (%llu of them)", nFirst, nCount);
            return FALSE;
        }
        // A spell named by two levels counts twice.
        nMemorized += nCount;
    }
    // Must come before the cast below, which would cut off the high bits.
    if (nMemorized > 0xFFFFFFFFull) {
        sWhy = "names more memorised spells than a file can hold";
        return FALSE;
    }
    m_nMemorizedSpells = static_cast<DWORD>(nMemorized);

    if (!SectionFits(r, m_nSlotTableOffset, 1, SLOT_TABLE_SIZE)) {
        sWhy = Why("has its slot table at %llu, past its end", m_nSlotTableOffset);
        return FALSE;
    }
    if (!SectionFits(r, m_nItemOffset, m_nItems, ITEM_SIZE)) {
        sWhy = Why("has %llu items at %llu, past its end", m_nItems, m_nItemOffset);
        return FALSE;
    }
    for (int i = 0; i < SLOT_ENTRIES; i++) {
        WORD nEntry = 0;
        r.WordAt(m_nSlotTableOffset + 2 * static_cast<DWORD>(i), nEntry);
        // SLOT_EMPTY is exempt because it names no item. With three items, the other valid entries
        // are 0 to 2.
        if (nEntry != SLOT_EMPTY && nEntry >= m_nItems) {
            sWhy = Why("fills slot entry %llu with item %llu, which it does not hold", i, nEntry);
            return FALSE;
        }
    }
    if (!SectionFits(r, m_nEffectOffset, m_nEffects, m_nEffectSize)) {
        sWhy = Why("has %llu effects at %llu, past its end", m_nEffects, m_nEffectOffset);
        return FALSE;
    }

    // The writer puts every section right after the head, so a file holds
    // exactly its head and its sections.
    const ULONGLONG nExpected = static_cast<ULONGLONG>(HEAD_SIZE) +
                                static_cast<ULONGLONG>(m_nKnownSpells) * KNOWN_SPELL_SIZE +
                                static_cast<ULONGLONG>(m_nMemorizationLevels) * MEMORIZATION_LEVEL_SIZE +
                                nMemorized * MEMORIZED_SPELL_SIZE + SLOT_TABLE_SIZE +
                                static_cast<ULONGLONG>(m_nItems) * ITEM_SIZE +
                                static_cast<ULONGLONG>(m_nEffects) * m_nEffectSize;
    // Fitting sections are not enough: a single spare byte at the end is refused too.
    if (nExpected != nSize) {
        sWhy = Why("is %llu bytes where its head and sections add up to %llu", nSize, nExpected);
        return FALSE;
    }
    return TRUE;
}
