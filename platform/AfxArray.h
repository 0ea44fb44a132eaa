// Growable arrays indexed from 0: CPtrArray, CObArray, CDWordArray,
// CWordArray, CByteArray, CUIntArray, CStringArray and the typed wrapper
// CTypedPtrArray.
//
// Room grows in steps (SetSize's grow-by, or an eighth of the size between 4
// and 1024 when none is set), new elements start as zero or empty, and an
// index outside the array is a caller's fault. An element handed in by
// reference may live in this very array: it is copied before the array moves.
#pragma once

#include "AfxObject.h"
#include "AfxString.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// The storage shared by all the array classes. The vector's size is the array's size, and only the
// room beyond it is steered by hand, through Reserve. Copying is deleted, so contents pass between
// arrays by Copy, Append or InsertAt.
template <class TYPE, class ARG_TYPE>
class CArrayCore : public CObject {
public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    CArrayCore() = default;
    CArrayCore(const CArrayCore&) = delete;
    CArrayCore& operator=(const CArrayCore&) = delete;

    int GetSize() const { return static_cast<int>(m_aData.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // A negative nGrowBy keeps the step already set; 0 goes back to the automatic one.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra() { m_aData.shrink_to_fit(); }
    void RemoveAll() { SetSize(0); }

    TYPE GetAt(int nIndex) const { return m_aData[Checked(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_aData[Checked(nIndex)] = newElement; }
    // The reference lasts only until a call that moves the storage, such as an Add that outgrows
    // the room.
    TYPE& ElementAt(int nIndex) { return m_aData[Checked(nIndex)]; }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    // On a non-const array this overload is chosen even for plain reads.
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_aData.data(); }
    TYPE* GetData() { return m_aData.data(); }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    int Add(ARG_TYPE newElement);
    int Append(const CArrayCore& src);
    void Copy(const CArrayCore& src);
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, CArrayCore* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

private:
    // The caller keeps the index in range: the test is an assert, which is not compiled in when
    // NDEBUG is defined.
    size_t Checked(int nIndex) const {
        assert(nIndex >= 0 && nIndex < GetSize());
        return static_cast<size_t>(nIndex);
    }
    // Makes room for nSize elements by the array's growth steps.
    void Reserve(int64_t nSize);

    std::vector<TYPE> m_aData;
    // 0 means the step is worked out from the size at each growth.
    int m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
void CArrayCore<TYPE, ARG_TYPE>::Reserve(int64_t nSize) {
    // Sizes are handed out as int, so INT_MAX is the limit. Callers add in 64 bits, so a size of
    // INT_MAX + 1 arrives here as itself and not as a negative number.
    if (nSize > INT_MAX) {
        throw std::bad_alloc();
    }
    int64_t nCapacity = static_cast<int64_t>(m_aData.capacity());
    if (nSize <= nCapacity) {
        return;
    }
    int64_t nGrowBy = m_nGrowBy;
    if (nGrowBy == 0) {
        // With no step set, 10 elements give 10 / 8 = 1, raised to 4; 100 give 12; 10,000 give
        // 1250, cut to 1024.
        nGrowBy = std::min<int64_t>(1024, std::max<int64_t>(4, GetSize() / 8));
    }
    // A request larger than one step is met exactly. With 100 elements in a capacity of 100,
    // asking for 101 gives max(101, 112) = 112, while asking for 500 gives 500.
    int64_t nNewCapacity = std::min<int64_t>(std::max(nSize, nCapacity + nGrowBy), INT_MAX);
    m_aData.reserve(static_cast<size_t>(nNewCapacity));
}

template <class TYPE, class ARG_TYPE>
void CArrayCore<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy) {
    assert(nNewSize >= 0);
    if (nGrowBy >= 0) {
        m_nGrowBy = nGrowBy;
    }
    if (nNewSize <= 0) {
        // Swapping with a temporary frees the memory, which clear() would not do. The grow-by step
        // stays set.
        std::vector<TYPE>().swap(m_aData);
        return;
    }
    Reserve(nNewSize);
    // Reserve has already made the room, so resize does not apply the vector's own growth policy.
    // Shrinking to a size above 0 keeps the capacity.
    m_aData.resize(static_cast<size_t>(nNewSize));
}

template <class TYPE, class ARG_TYPE>
void CArrayCore<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement) {
    assert(nIndex >= 0);
    TYPE value(newElement);
    if (nIndex >= GetSize()) {
        SetSize(nIndex + 1);
    }
    m_aData[static_cast<size_t>(nIndex)] = std::move(value);
}

template <class TYPE, class ARG_TYPE>
int CArrayCore<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement) {
    TYPE value(newElement);
    int nIndex = GetSize();
    Reserve(static_cast<int64_t>(nIndex) + 1);
    m_aData.push_back(std::move(value));
    return nIndex;
}

template <class TYPE, class ARG_TYPE>
int CArrayCore<TYPE, ARG_TYPE>::Append(const CArrayCore& src) {
    int nOldSize = GetSize();
    // The copy is taken before anything grows, so src may be this array: [1, 2] appended to itself
    // gives [1, 2, 1, 2] and returns 2, the index of the first new element.
    std::vector<TYPE> aCopy(src.m_aData);
    Reserve(static_cast<int64_t>(nOldSize) + static_cast<int64_t>(aCopy.size()));
    m_aData.insert(m_aData.end(), aCopy.begin(), aCopy.end());
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArrayCore<TYPE, ARG_TYPE>::Copy(const CArrayCore& src) {
    if (this != &src) {
        // Only the elements are taken over; this array keeps its own grow-by step.
        m_aData = src.m_aData;
    }
}

template <class TYPE, class ARG_TYPE>
void CArrayCore<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount) {
    assert(nIndex >= 0 && nCount > 0);
    if (nIndex < 0 || nCount <= 0) {
        return;
    }
    TYPE value(newElement);
    // An index equal to the size comes this way too and is a plain append.
    if (nIndex >= GetSize()) {
        // Past the end: the gap fills with zero or empty elements.
        SetSize(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(nIndex) + nCount, INT_MAX)));
        // With 3 elements, inserting 2 at index 5 makes the size 7: indexes 3 and 4 stay zero or
        // empty, 5 and 6 get the value.
        std::fill(m_aData.begin() + nIndex, m_aData.end(), value);
        return;
    }
    Reserve(static_cast<int64_t>(GetSize()) + nCount);
    m_aData.insert(m_aData.begin() + nIndex, static_cast<size_t>(nCount), value);
}

template <class TYPE, class ARG_TYPE>
void CArrayCore<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, CArrayCore* pNewArray) {
    assert(pNewArray && nStartIndex >= 0);
    if (!pNewArray || nStartIndex < 0 || pNewArray->m_aData.empty()) {
        return;
    }
    // pNewArray may be this array, and a vector cannot insert a range of its own elements, so the
    // copy is what gets inserted.
    std::vector<TYPE> aCopy(pNewArray->m_aData);
    if (nStartIndex > GetSize()) {
        SetSize(nStartIndex);
    }
    Reserve(static_cast<int64_t>(GetSize()) + static_cast<int64_t>(aCopy.size()));
    m_aData.insert(m_aData.begin() + nStartIndex, aCopy.begin(), aCopy.end());
}

template <class TYPE, class ARG_TYPE>
void CArrayCore<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount) {
    assert(nIndex >= 0 && nCount >= 0 && static_cast<int64_t>(nIndex) + nCount <= GetSize());
    // A range that runs past the end is refused whole, not clipped: with 5 elements, index 3 and
    // count 3 remove nothing once asserts are off. A count of 0 is allowed and does nothing.
    if (nIndex < 0 || nCount <= 0 || static_cast<int64_t>(nIndex) + nCount > GetSize()) {
        return;
    }
    // Later elements move down by nCount, so indexes held for them go stale. The capacity stays.
    m_aData.erase(m_aData.begin() + nIndex, m_aData.begin() + nIndex + nCount);
}

// Files that include this header use the copies compiled in AfxArray.cpp. A type added here needs
// its matching line there, or the link fails.
extern template class CArrayCore<void*, void*>;
extern template class CArrayCore<CObject*, CObject*>;
extern template class CArrayCore<DWORD, DWORD>;
extern template class CArrayCore<WORD, WORD>;
extern template class CArrayCore<BYTE, BYTE>;
extern template class CArrayCore<CString, const CString&>;

class CPtrArray : public CArrayCore<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

class CObArray : public CArrayCore<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObArray)
};

class CDWordArray : public CArrayCore<DWORD, DWORD> {
    DECLARE_DYNAMIC(CDWordArray)
};

class CWordArray : public CArrayCore<WORD, WORD> {
    DECLARE_DYNAMIC(CWordArray)
};

class CByteArray : public CArrayCore<BYTE, BYTE> {
    DECLARE_DYNAMIC(CByteArray)
};

class CUIntArray : public CArrayCore<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};

class CStringArray : public CArrayCore<CString, const CString&> {
    DECLARE_DYNAMIC(CStringArray)
};

// A pointer array that hands out TYPE instead of void* or CObject*. The
// reference forms reinterpret the stored pointer, so over a CObArray TYPE's
// CObject part must sit at the start of the object (single inheritance, or
// CObject as the first base).
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    // Over a CObArray this is an unchecked downcast: the stored object must really be a TYPE.
    TYPE GetAt(int nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    TYPE& ElementAt(int nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(int nIndex, TYPE newElement) { BASE_CLASS::SetAt(nIndex, newElement); }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    void SetAtGrow(int nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    int Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    int Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(int nIndex, TYPE newElement, int nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    void InsertAt(int nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
};
