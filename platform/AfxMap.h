// Hash maps walked by POSITION: CMapStringToPtr, CMapStringToString,
// CMapStringToOb, CMapPtrToPtr, CMapWordToPtr, CMapPtrToWord, CMapWordToOb and
// the typed wrapper CTypedPtrMap.
//
// Entries live in nodes that never move (not even when the table grows), so a
// walk with GetNextAssoc may remove the entry it has just been handed: the
// position already names the next one. String keys match case-sensitively and,
// like CString comparisons, end at the first zero byte. The order of a walk is
// the table's and means nothing; an entry added during a walk may or may not be
// visited.
#pragma once

#include "AfxObject.h"
#include "AfxPlex.h"
#include "AfxString.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// Hash of a key; string keys hash their text up to the first zero byte.
// A null string key stands for the empty one.
inline UINT HashKey(LPCSTR pszKey) {
    // Multiplies by 33 and adds the next byte, letting the unsigned value wrap: "ab" gives 97 * 33
    // + 98 = 3299. Reading the text as unsigned char keeps bytes above 127 from being added as
    // negative numbers.
    UINT nHash = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszKey ? pszKey : ""); *p; ++p) {
        nHash = (nHash << 5) + nHash + *p;
    }
    return nHash;
}

inline UINT HashKey(const void* pKey) {
    // Heap addresses share their low bits; fold the high half in as well.
    uint64_t n = reinterpret_cast<uintptr_t>(pKey);
    n ^= n >> 33;
    // The multiplication carries low bits upward; the shift after it brings them down again,
    // because the cast keeps only the low 32 bits.
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    return static_cast<UINT>(n);
}

// The key is its own hash, so in a table of 17 buckets key 20 lands in bucket 3.
inline UINT HashKey(WORD nKey) { return nKey; }

// Null compares as the empty string here just as it does in HashKey. The two must agree, since
// keys that compare equal but hash differently would not be found.
inline bool MapKeysEqual(const CString& sKey, LPCSTR pszKey) { return strcmp(sKey, pszKey ? pszKey : "") == 0; }

template <class KEY>
inline bool MapKeysEqual(const KEY& a, const KEY& b) {
    return a == b;
}

// A chained hash table. m_aTable holds the chain heads and stays empty until the first insertion
// or an allocating InitHashTable; m_blocks owns the nodes. An entry sits in the bucket given by
// its stored hash modulo the table size, so a change of size must relink the entries.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMapCore : public CObject {
public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    explicit CMapCore(int nBlockSize = 10) : m_blocks(nBlockSize) {}
    // RemoveAll has to run while the table still exists: the node store does not destroy keys and
    // values, so their strings would leak if only the blocks were freed.
    ~CMapCore() override { RemoveAll(); }
    CMapCore(const CMapCore&) = delete;
    CMapCore& operator=(const CMapCore&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    // Inserts an entry when the key is missing, so use Lookup for a plain test. The reference
    // stays good until that entry is removed, even if the table grows.
    VALUE& operator[](ARG_KEY key);
    // newValue may refer to a value held in this same map, because an insertion does not move
    // existing nodes.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    // Reports the planned size while no table is allocated yet.
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets; entries already present are spread over
    // the new table.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE);

private:
    struct CAssoc {
        CAssoc* m_pNext = nullptr;
        // The full hash, not the bucket number: Rehash can place the node again without reading
        // the key, and chain walks skip most unequal keys without comparing them.
        UINT m_nHash = 0;
        // Lets GetNextAssoc assert that a position names a live entry.
        bool m_bInUse = false;
        union {
            KEY m_key;  // key and value are constructed only while in use
        };
        union {
            VALUE m_value;
        };
        // Both bodies are empty because the unions leave key and value unconstructed; the map runs
        // their constructors and destructors by hand.
        CAssoc() {}
        ~CAssoc() {}
    };

    // kMaxLoad is the average chain length at which the table grows: with 17 buckets, the
    // insertion made when 34 entries are present enlarges it first.
    enum { kDefaultTableSize = 17, kMaxLoad = 2 };

    static POSITION ToPos(CAssoc* pAssoc) { return reinterpret_cast<POSITION>(pAssoc); }
    static CAssoc* FromPos(POSITION position) { return reinterpret_cast<CAssoc*>(position); }
    CAssoc* Find(ARG_KEY key, UINT nHash) const;
    CAssoc* FirstFrom(UINT nBucket) const;
    void Rehash(UINT nHashSize);

    std::vector<CAssoc*> m_aTable;
    UINT m_nHashTableSize = kDefaultTableSize;
    int m_nCount = 0;
    CNodeBlocks<CAssoc> m_blocks;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::Find(
    ARG_KEY key, UINT nHash) const {
    // Besides being quick, this check keeps the modulo below from dividing by zero.
    if (m_aTable.empty()) {
        return nullptr;
    }
    for (CAssoc* p = m_aTable[nHash % m_aTable.size()]; p; p = p->m_pNext) {
        // The integer test comes first, so the key comparison runs only when the full hashes
        // match.
        if (p->m_nHash == nHash && MapKeysEqual(p->m_key, key)) {
            return p;
        }
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstFrom(
    UINT nBucket) const {
    // nBucket may equal the table size, which is how a walk leaves the last bucket: the loop does
    // not run and the null result ends the walk.
    for (size_t i = nBucket; i < m_aTable.size(); ++i) {
        if (m_aTable[i]) {
            return m_aTable[i];
        }
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash(UINT nHashSize) {
    // nHashSize must not be zero. The new table is allocated before a node is touched, so a failed
    // allocation leaves the map as it was.
    std::vector<CAssoc*> aTable(nHashSize, nullptr);
    for (CAssoc* pHead : m_aTable) {
        while (pHead) {
            // The link is saved first because pushing the node onto its new chain overwrites it.
            CAssoc* pNext = pHead->m_pNext;
            CAssoc*& rBucket = aTable[pHead->m_nHash % nHashSize];
            pHead->m_pNext = rBucket;
            rBucket = pHead;
            pHead = pNext;
        }
    }
    m_aTable.swap(aTable);
    m_nHashTableSize = nHashSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT nHashSize, BOOL bAllocNow) {
    // A size of zero becomes one, since hashes are taken modulo this number.
    nHashSize = nHashSize > 0 ? nHashSize : 1;
    // With no table there is nothing to spread, so the size is only noted and the first insertion
    // allocates it.
    if (m_aTable.empty() && !bAllocNow) {
        m_nHashTableSize = nHashSize;
        return;
    }
    Rehash(nHashSize);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* pAssoc = Find(key, HashKey(key));
    // On a miss rValue keeps whatever the caller had in it.
    if (!pAssoc) {
        return FALSE;
    }
    rValue = pAssoc->m_value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
    UINT nHash = HashKey(key);
    if (CAssoc* pAssoc = Find(key, nHash)) {
        return pAssoc->m_value;
    }
    // The table is created or grown before the bucket is chosen, because either step changes the
    // divisor. Sizes run 17, 35, 71 and so on, and the upper limit keeps twice the size plus one
    // within a UINT.
    if (m_aTable.empty()) {
        Rehash(m_nHashTableSize);
    } else if (static_cast<uint64_t>(m_nCount) >= static_cast<uint64_t>(m_aTable.size()) * kMaxLoad &&
               m_aTable.size() < 0x40000000u) {
        // Long chains make every lookup slow: spread the entries over a
        // table twice the size (odd, so string hashes spread well).
        Rehash(static_cast<UINT>(m_aTable.size() * 2 + 1));
    }
    CAssoc* pAssoc = m_blocks.Take();
    // Building a CString key allocates and may throw. The node is not linked yet, so handing it
    // back leaves the entries and the count unchanged.
    try {
        new (&pAssoc->m_key) KEY(key);
    } catch (...) {
        m_blocks.Give(pAssoc);
        throw;
    }
    // The empty parentheses matter: a new pointer starts as null and a new WORD as zero instead of
    // holding leftover bytes.
    new (&pAssoc->m_value) VALUE();
    pAssoc->m_bInUse = true;
    pAssoc->m_nHash = nHash;
    CAssoc*& rBucket = m_aTable[nHash % m_aTable.size()];
    pAssoc->m_pNext = rBucket;
    rBucket = pAssoc;
    ++m_nCount;
    return pAssoc->m_value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
    if (m_aTable.empty()) {
        return FALSE;
    }
    UINT nHash = HashKey(key);
    // ppLink addresses the link that leads to the node, be it the bucket head or a predecessor's
    // m_pNext, so unlinking is the same for both.
    for (CAssoc** ppLink = &m_aTable[nHash % m_aTable.size()]; *ppLink; ppLink = &(*ppLink)->m_pNext) {
        CAssoc* pAssoc = *ppLink;
        if (pAssoc->m_nHash == nHash && MapKeysEqual(pAssoc->m_key, key)) {
            *ppLink = pAssoc->m_pNext;
            // The key argument is not read from here on, so a caller may pass text that belongs to
            // the entry being removed.
            pAssoc->m_key.~KEY();
            pAssoc->m_value.~VALUE();
            pAssoc->m_bInUse = false;
            m_blocks.Give(pAssoc);
            // Removing the last entry gives back the table and the blocks too. The chains are
            // empty by then, so RemoveAll destroys nothing a second time.
            if (--m_nCount == 0) {
                RemoveAll();
            }
            return TRUE;
        }
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
    for (CAssoc* pHead : m_aTable) {
        for (CAssoc* p = pHead; p; p = p->m_pNext) {
            // Only the key and value end here; the node's memory stays until Clear, so the loop
            // can still read m_pNext.
            p->m_key.~KEY();
            p->m_value.~VALUE();
            p->m_bInUse = false;
        }
    }
    // Swapping with a temporary frees the storage, which clear() need not do. m_nHashTableSize is
    // kept, so the next insertion builds a table of the same size.
    std::vector<CAssoc*>().swap(m_aTable);
    m_nCount = 0;
    m_blocks.Clear();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
POSITION CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetStartPosition() const {
    return m_nCount == 0 ? nullptr : ToPos(FirstFrom(0));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* pAssoc = FromPos(rNextPosition);
    assert(pAssoc && pAssoc->m_bInUse);
    // Copies are handed out, so the caller may remove the entry and go on using its key and value.
    rKey = pAssoc->m_key;
    rValue = pAssoc->m_value;
    CAssoc* pNext = pAssoc->m_pNext;
    if (!pNext) {
        // At the end of a chain the bucket is worked out again from the stored hash: hash 20 in 17
        // buckets means bucket 3, so the search goes on from bucket 4.
        pNext = FirstFrom(pAssoc->m_nHash % static_cast<UINT>(m_aTable.size()) + 1);
    }
    rNextPosition = ToPos(pNext);
}

// Stops including files from instantiating these maps themselves. Each line needs its counterpart
// in AfxMap.cpp, or the members have no definition to link to.
extern template class CMapCore<CString, LPCSTR, void*, void*>;
extern template class CMapCore<CString, LPCSTR, CString, const CString&>;
extern template class CMapCore<CString, LPCSTR, CObject*, CObject*>;
extern template class CMapCore<void*, void*, void*, void*>;
extern template class CMapCore<WORD, WORD, void*, void*>;
extern template class CMapCore<void*, void*, WORD, WORD>;
extern template class CMapCore<WORD, WORD, CObject*, CObject*>;

// An entry owns its key text but not what the pointer names; removing entries or destroying the
// map does not delete the target. The same holds for the other maps with pointer values.
class CMapStringToPtr : public CMapCore<CString, LPCSTR, void*, void*> {
public:
    explicit CMapStringToPtr(int nBlockSize = 10) : CMapCore(nBlockSize) {}
    DECLARE_DYNAMIC(CMapStringToPtr)
};

class CMapStringToString : public CMapCore<CString, LPCSTR, CString, const CString&> {
public:
    explicit CMapStringToString(int nBlockSize = 10) : CMapCore(nBlockSize) {}
    DECLARE_DYNAMIC(CMapStringToString)
};

class CMapStringToOb : public CMapCore<CString, LPCSTR, CObject*, CObject*> {
public:
    explicit CMapStringToOb(int nBlockSize = 10) : CMapCore(nBlockSize) {}
    DECLARE_DYNAMIC(CMapStringToOb)
};

class CMapPtrToPtr : public CMapCore<void*, void*, void*, void*> {
public:
    explicit CMapPtrToPtr(int nBlockSize = 10) : CMapCore(nBlockSize) {}
    DECLARE_DYNAMIC(CMapPtrToPtr)
};

class CMapWordToPtr : public CMapCore<WORD, WORD, void*, void*> {
public:
    explicit CMapWordToPtr(int nBlockSize = 10) : CMapCore(nBlockSize) {}
    DECLARE_DYNAMIC(CMapWordToPtr)
};

class CMapPtrToWord : public CMapCore<void*, void*, WORD, WORD> {
public:
    explicit CMapPtrToWord(int nBlockSize = 10) : CMapCore(nBlockSize) {}
    DECLARE_DYNAMIC(CMapPtrToWord)
};

class CMapWordToOb : public CMapCore<WORD, WORD, CObject*, CObject*> {
public:
    explicit CMapWordToOb(int nBlockSize = 10) : CMapCore(nBlockSize) {}
    DECLARE_DYNAMIC(CMapWordToOb)
};

// A pointer map that hands out typed keys and values. The reference form of
// operator[] reinterprets the stored pointer, so over a map of CObject*
// VALUE's CObject part must sit at the start of the object.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
    // Names from a base that is a template parameter are not found unqualified, so they are
    // brought in here.
    typedef typename BASE_CLASS::BASE_KEY BASE_KEY;
    typedef typename BASE_CLASS::BASE_ARG_KEY BASE_ARG_KEY;
    typedef typename BASE_CLASS::BASE_VALUE BASE_VALUE;

public:
    explicit CTypedPtrMap(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    BOOL Lookup(BASE_ARG_KEY key, VALUE& rValue) const {
        BASE_VALUE value;
        // The value is uninitialized until the base call succeeds, so it must not be converted on
        // a miss.
        if (!BASE_CLASS::Lookup(key, value)) {
            return FALSE;
        }
        rValue = static_cast<VALUE>(value);
        return TRUE;
    }
    VALUE& operator[](BASE_ARG_KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
        // The base takes references to its own exact types, so the results land in locals first
        // and are cast afterwards.
        BASE_KEY key;
        BASE_VALUE value;
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = static_cast<KEY>(key);
        rValue = static_cast<VALUE>(value);
    }
};
