/*
 * Stores variables by name in a hash table that probes slot after slot and doubles when it is
 * full. Names are compared in a normal form, without spaces, in capitals and padded with zeros, so
 * adding and finding must normalize alike. A free slot ends a search, which is why variables are
 * not removed singly: ClearAll and MoveToEffects empty the whole table. Adding can replace the
 * array, and pointers from FindKey do not survive that.
 */
#include "script/VariableHash.h"

#include <cstring>

#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"

namespace {

// One weight for each position in the name, so that the order of letters counts: the sum is 93 for
// AB but 92 for BA.
const DWORD s_aWeights[CVariable::NAME_SIZE] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,  41,  43,  47,  53,
                                                59, 61, 67, 71, 73, 79, 83, 89, 91, 93, 97, 101, 103, 107, 113, 127};

// The normal form of a name, written into a zero-padded 32-byte field as the
// table stores it: the same as NormalizeName followed by truncation, without
// building a string (names are entered for every object of an area).
int NormalField(const char* pName, int nLength, char (&aField)[CVariable::NAME_SIZE]) {
    int nOut = 0;
    for (int i = 0; i < nLength && nOut < CVariable::NAME_SIZE; ++i) {
        const char c = pName[i];
        // Spaces are dropped before the size limit counts, so "My Var" gives MYVAR and length 5,
        // and a long name keeps its first characters that are not spaces.
        if (c == ' ') continue;
        aField[nOut++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    memset(aField + nOut, 0, static_cast<size_t>(CVariable::NAME_SIZE - nOut));
    return nOut;
}

// The length of a stored name: up to its first zero byte, at most the field.
int FieldLength(const char* pField) {
    const void* pZero = memchr(pField, 0, CVariable::NAME_SIZE);
    return pZero == nullptr ? CVariable::NAME_SIZE : static_cast<int>(static_cast<const char*>(pZero) - pField);
}

// AB in 100 slots: the terms are 18 * 2 = 36 and 19 * 3 = 57, the sum 93, the product 36 * 57 =
// 2052, and (93 + 2052) % 100 gives slot 45. Sum and product are unsigned and may wrap. The number
// of slots must not be 0.
LONG HashBytes(const char* p, int nLength, LONG nTableEntries) {
    DWORD nSlots = static_cast<DWORD>(nTableEntries);
    DWORD nSum = 0;
    DWORD nProduct = 1;
    if (nLength > CVariable::NAME_SIZE) nLength = CVariable::NAME_SIZE;
    for (int i = 0; i < nLength; ++i) {
        // The byte as a signed character widened to 32 bits, read unsigned.
        DWORD nByte = static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(p[i])));
        DWORD nTerm = (nByte % 47) * s_aWeights[i];
        nSum += nTerm;
        nProduct *= nTerm % nSlots;
    }
    return static_cast<LONG>((nSum + nProduct) % nSlots);
}

}  // namespace

CVariableHash::CVariableHash(LONG nSlots) : m_pHashTable(nullptr), m_nTableEntries(0) {
    TK_ASSERT(nSlots > 0);
    m_pHashTable = new CVariable[static_cast<size_t>(nSlots)];
    m_nTableEntries = nSlots;
}

CVariableHash::~CVariableHash() { delete[] m_pHashTable; }

// Does not shorten the name, unlike NormalField; HashBytes stops at NAME_SIZE characters by
// itself.
CString CVariableHash::NormalizeName(const CString& sName) {
    CString s = sName;
    s.Remove(' ');
    int nLength = s.GetLength();
    if (nLength > 0) {
        char* p = s.GetBuffer(nLength);
        for (int i = 0; i < nLength; ++i) {
            if (p[i] >= 'a' && p[i] <= 'z') {
                p[i] = static_cast<char>(p[i] - 'a' + 'A');
            }
        }
        s.ReleaseBuffer(nLength);
    }
    return s;
}

// Hashes the name as given. Only a normalized name leads to the slot where AddKey starts probing.
LONG CVariableHash::Hash(const CString& sName) const {
    return HashBytes(static_cast<LPCSTR>(sName), sName.GetLength(), m_nTableEntries);
}

const CVariable& CVariableHash::GetSlot(LONG nIndex) const {
    TK_ASSERT(nIndex >= 0 && nIndex < m_nTableEntries);
    return m_pHashTable[nIndex];
}

// Compares the full field, so pName must point to NAME_SIZE bytes padded with zeros.
BOOL CVariableHash::SlotHoldsName(LONG nSlot, const char* pName) const {
    return memcmp(m_pHashTable[nSlot].m_name, pName, CVariable::NAME_SIZE) == 0;
}

// Enters a copy, replacing a variable of the same name. The caller's variable is changed too: its
// name comes back in normal form. A name with nothing left after that, such as one of spaces only,
// is not entered.
void CVariableHash::AddKey(CVariable& cVariable) {
    char aName[CVariable::NAME_SIZE];
    const int nLength = NormalField(cVariable.m_name, FieldLength(cVariable.m_name), aName);
    memcpy(cVariable.m_name, aName, sizeof(aName));
    if (cVariable.IsFree()) {
        return;
    }
    for (;;) {
        LONG nStart = HashBytes(cVariable.m_name, nLength, m_nTableEntries);
        LONG nSlot = nStart;
        do {
            CVariable& cSlot = m_pHashTable[nSlot];
            // A free slot proves that the name is not stored further on, because an earlier AddKey
            // would have used this slot.
            if (cSlot.IsFree() || SlotHoldsName(nSlot, cVariable.m_name)) {
                cSlot = cVariable;
                return;
            }
            nSlot = nSlot + 1 < m_nTableEntries ? nSlot + 1 : 0;
        } while (nSlot != nStart);
        // The largest size allowed here doubles to 0x7FFFFFFE, which still fits a LONG.
        TK_ASSERT(m_nTableEntries <= 0x3FFFFFFF);
        // The start slot depends on the table size, so the outer loop hashes again after growing.
        Resize(m_nTableEntries * 2);
    }
}

// Returns a pointer into the table, or nullptr for an unknown or empty name. A later AddKey may
// resize the table and leave the pointer dangling.
CVariable* CVariableHash::FindKey(const CString& sName) {
    char aName[CVariable::NAME_SIZE];
    const int nLength = NormalField(static_cast<LPCSTR>(sName), sName.GetLength(), aName);
    if (aName[0] == 0) {
        return nullptr;
    }
    LONG nStart = HashBytes(aName, nLength, m_nTableEntries);
    LONG nSlot = nStart;
    do {
        if (SlotHoldsName(nSlot, aName)) {
            return &m_pHashTable[nSlot];
        }
        if (m_pHashTable[nSlot].IsFree()) {
            return nullptr;
        }
        // The probe wraps from the last slot to slot 0, and the loop stops after one full round,
        // so a full table ends the search too.
        nSlot = nSlot + 1 < m_nTableEntries ? nSlot + 1 : 0;
    } while (nSlot != nStart);
    return nullptr;
}

void CVariableHash::ClearAll() {
    for (LONG i = 0; i < m_nTableEntries; ++i) {
        if (!m_pHashTable[i].IsFree()) {
            m_pHashTable[i] = CVariable();
        }
    }
}

// Variables are entered anew because their slots depend on the size. If nSlots is too small for
// them, AddKey grows the new table during the loop; pOld and nOld are locals, so the walk is not
// disturbed.
void CVariableHash::Resize(LONG nSlots) {
    TK_ASSERT(nSlots > 0);
    CVariable* pOld = m_pHashTable;
    LONG nOld = m_nTableEntries;
    m_pHashTable = new CVariable[static_cast<size_t>(nSlots)];
    m_nTableEntries = nSlots;
    for (LONG i = 0; i < nOld; ++i) {
        if (!pOld[i].IsFree()) {
            AddKey(pOld[i]);
        }
    }
    delete[] pOld;
}

// Packs the used slots into a new array that the caller frees with delete[]. When the table is
// empty or the count does not fit, nCount is 0 and pVariables is left untouched, so the caller
// must look at nCount before using the pointer.
BOOL CVariableHash::Marshal(CVariable*& pVariables, WORD& nCount) const {
    LONG nOccupied = 0;
    for (LONG i = 0; i < m_nTableEntries; ++i) {
        if (!m_pHashTable[i].IsFree()) {
            ++nOccupied;
        }
    }
    if (nOccupied > 0xFFFF) {
        PlatformLog("Variables not exported: %d entries do not fit a 16-bit count", nOccupied);
        nCount = 0;
        return FALSE;
    }
    nCount = static_cast<WORD>(nOccupied);
    if (nOccupied == 0) {
        return TRUE;
    }
    pVariables = new CVariable[static_cast<size_t>(nOccupied)];
    LONG nOut = 0;
    for (LONG i = 0; i < m_nTableEntries; ++i) {
        if (!m_pHashTable[i].IsFree()) {
            pVariables[nOut++] = m_pHashTable[i];
        }
    }
    return TRUE;
}

// Turns each variable into an effect on the sprite and empties its slot, so a second call adds
// nothing.
void CVariableHash::MoveToEffects(CGameSprite* pSprite) {
    ITEM_EFFECT cEntry;
    memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
    CGameEffect::ClearItemEffect(&cEntry, static_cast<WORD>(CVariable::EFFECT_OPCODE));
    for (LONG i = 0; i < m_nTableEntries; i++) {
        CVariable& cSlot = m_pHashTable[i];
        if (cSlot.IsFree()) continue;
        CGameEffect* pEffect =
            CGameEffect::CreateFromItemEffect(&cEntry, *pSprite->GetPos(), pSprite->GetId(), POINT{-1, -1});
        // The record must be filled before AddEffect hands the effect to the sprite.
        cSlot.ToEffectRecord(*pEffect);
        pSprite->AddEffect(pEffect, 1, TRUE, FALSE);
        cSlot = CVariable();
    }
}
