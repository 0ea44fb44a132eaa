// Doubly linked lists walked by POSITION: CPtrList, CObList, CStringList and
// the typed wrapper CTypedPtrList.
//
// A POSITION is the address of a node, and nodes never move: it stays valid
// while other nodes are added or removed, so a walk may take the next
// position, then remove or insert around the current node. A removed node
// goes on a free chain and is reused by the next insertion. Pointer lists do
// not own what their elements point to.
#pragma once

#include "AfxObject.h"
#include "AfxPlex.h"
#include "AfxString.h"

#include <cassert>
#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE>
class CListCore : public CObject {
public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    explicit CListCore(int nBlockSize = 10) : m_blocks(nBlockSize) {}
    ~CListCore() override { RemoveAll(); }
    CListCore(const CListCore&) = delete;
    CListCore& operator=(const CListCore&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return Live(m_pNodeHead)->m_data; }
    const TYPE& GetHead() const { return Live(m_pNodeHead)->m_data; }
    TYPE& GetTail() { return Live(m_pNodeTail)->m_data; }
    const TYPE& GetTail() const { return Live(m_pNodeTail)->m_data; }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement) { return ToPos(Link(newElement, nullptr, m_pNodeHead)); }
    POSITION AddTail(ARG_TYPE newElement) { return ToPos(Link(newElement, m_pNodeTail, nullptr)); }
    void AddHead(CListCore* pNewList);
    void AddTail(CListCore* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return ToPos(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPos(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, true)->m_data; }
    const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, true)->m_data; }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, false)->m_data; }
    const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, false)->m_data; }

    TYPE& GetAt(POSITION position) { return Live(FromPos(position))->m_data; }
    const TYPE& GetAt(POSITION position) const { return Live(FromPos(position))->m_data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { Live(FromPos(position))->m_data = newElement; }
    void RemoveAt(POSITION position);

    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    POSITION FindIndex(int nIndex) const;

    // Keeps the node blocks when the list empties, for a list that empties
    // and fills again all the time: handing them back would cost an
    // allocation at every refill. RemoveAll still hands them back.
    void KeepBlocksWhenEmpty() { m_bKeepBlocks = true; }

private:
    struct CNode {
        CNode* m_pNext = nullptr;
        CNode* m_pPrev = nullptr;
        bool m_bInUse = false;
        union {
            TYPE m_data;  // constructed only while the node is in the list
        };
        CNode() {}
        ~CNode() {}
    };

    static POSITION ToPos(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
    static CNode* FromPos(POSITION position) { return reinterpret_cast<CNode*>(position); }
    // A position of a removed node, or of none, is a caller's fault.
    static CNode* Live(CNode* pNode) {
        assert(pNode && pNode->m_bInUse);
        return pNode;
    }
    static CNode* Step(POSITION& rPosition, bool bForward) {
        CNode* pNode = Live(FromPos(rPosition));
        rPosition = ToPos(bForward ? pNode->m_pNext : pNode->m_pPrev);
        return pNode;
    }

    CNode* Link(ARG_TYPE newElement, CNode* pPrev, CNode* pNext);
    void Unlink(CNode* pNode);

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    bool m_bKeepBlocks = false;
    CNodeBlocks<CNode> m_blocks;
};

// The element is constructed before the node joins the list, so a failed
// copy leaves the list as it was.
template <class TYPE, class ARG_TYPE>
typename CListCore<TYPE, ARG_TYPE>::CNode* CListCore<TYPE, ARG_TYPE>::Link(ARG_TYPE newElement, CNode* pPrev,
                                                                           CNode* pNext) {
    CNode* pNode = m_blocks.Take();
    try {
        new (&pNode->m_data) TYPE(newElement);
    } catch (...) {
        m_blocks.Give(pNode);
        throw;
    }
    pNode->m_bInUse = true;
    pNode->m_pPrev = pPrev;
    pNode->m_pNext = pNext;
    (pPrev ? pPrev->m_pNext : m_pNodeHead) = pNode;
    (pNext ? pNext->m_pPrev : m_pNodeTail) = pNode;
    ++m_nCount;
    return pNode;
}

template <class TYPE, class ARG_TYPE>
void CListCore<TYPE, ARG_TYPE>::Unlink(CNode* pNode) {
    (pNode->m_pPrev ? pNode->m_pPrev->m_pNext : m_pNodeHead) = pNode->m_pNext;
    (pNode->m_pNext ? pNode->m_pNext->m_pPrev : m_pNodeTail) = pNode->m_pPrev;
    pNode->m_data.~TYPE();
    pNode->m_bInUse = false;
    pNode->m_pPrev = nullptr;
    m_blocks.Give(pNode);
    if (--m_nCount == 0 && !m_bKeepBlocks) {
        // Nothing can point into an empty list: hand its blocks back.
        m_blocks.Clear();
    }
}

template <class TYPE, class ARG_TYPE>
TYPE CListCore<TYPE, ARG_TYPE>::RemoveHead() {
    CNode* pNode = Live(m_pNodeHead);
    TYPE value(std::move(pNode->m_data));
    Unlink(pNode);
    return value;
}

template <class TYPE, class ARG_TYPE>
TYPE CListCore<TYPE, ARG_TYPE>::RemoveTail() {
    CNode* pNode = Live(m_pNodeTail);
    TYPE value(std::move(pNode->m_data));
    Unlink(pNode);
    return value;
}

// Both take a snapshot of the count, so adding a list to itself doubles it
// rather than walking into the nodes it has just added.
template <class TYPE, class ARG_TYPE>
void CListCore<TYPE, ARG_TYPE>::AddHead(CListCore* pNewList) {
    assert(pNewList);
    CNode* pNode = pNewList->m_pNodeTail;
    for (int n = pNewList->m_nCount; n > 0; --n, pNode = pNode->m_pPrev) {
        AddHead(pNode->m_data);
    }
}

template <class TYPE, class ARG_TYPE>
void CListCore<TYPE, ARG_TYPE>::AddTail(CListCore* pNewList) {
    assert(pNewList);
    CNode* pNode = pNewList->m_pNodeHead;
    for (int n = pNewList->m_nCount; n > 0; --n, pNode = pNode->m_pNext) {
        AddTail(pNode->m_data);
    }
}

template <class TYPE, class ARG_TYPE>
void CListCore<TYPE, ARG_TYPE>::RemoveAll() {
    for (CNode* pNode = m_pNodeHead; pNode; pNode = pNode->m_pNext) {
        pNode->m_data.~TYPE();
        pNode->m_bInUse = false;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
    m_blocks.Clear();
}

template <class TYPE, class ARG_TYPE>
void CListCore<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
    Unlink(Live(FromPos(position)));
}

template <class TYPE, class ARG_TYPE>
POSITION CListCore<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (!position) {
        return AddHead(newElement);
    }
    CNode* pNode = Live(FromPos(position));
    return ToPos(Link(newElement, pNode->m_pPrev, pNode));
}

template <class TYPE, class ARG_TYPE>
POSITION CListCore<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) {
        return AddTail(newElement);
    }
    CNode* pNode = Live(FromPos(position));
    return ToPos(Link(newElement, pNode, pNode->m_pNext));
}

template <class TYPE, class ARG_TYPE>
POSITION CListCore<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
    CNode* pNode = startAfter ? Live(FromPos(startAfter))->m_pNext : m_pNodeHead;
    for (; pNode; pNode = pNode->m_pNext) {
        if (pNode->m_data == searchValue) {
            return ToPos(pNode);
        }
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CListCore<TYPE, ARG_TYPE>::FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) {
        return nullptr;
    }
    CNode* pNode = m_pNodeHead;
    while (nIndex-- > 0) {
        pNode = pNode->m_pNext;
    }
    return ToPos(pNode);
}

extern template class CListCore<void*, void*>;
extern template class CListCore<CObject*, CObject*>;
extern template class CListCore<CString, const CString&>;

class CPtrList : public CListCore<void*, void*> {
public:
    explicit CPtrList(int nBlockSize = 10) : CListCore(nBlockSize) {}
    DECLARE_DYNAMIC(CPtrList)
};

class CObList : public CListCore<CObject*, CObject*> {
public:
    explicit CObList(int nBlockSize = 10) : CListCore(nBlockSize) {}
    DECLARE_DYNAMIC(CObList)
};

class CStringList : public CListCore<CString, const CString&> {
public:
    explicit CStringList(int nBlockSize = 10) : CListCore(nBlockSize) {}
    DECLARE_DYNAMIC(CStringList)
};

// A pointer list that hands out TYPE instead of void* or CObject*. The
// reference forms reinterpret the stored pointer, so over a CObList TYPE's
// CObject part must sit at the start of the object (single inheritance, or
// CObject as the first base).
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
    typedef typename BASE_CLASS::BASE_TYPE BASE_TYPE;

public:
    explicit CTypedPtrList(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }

    void SetAt(POSITION position, TYPE newElement) { BASE_CLASS::SetAt(position, newElement); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};
