/*
 * Keeps a singly linked list of byte ranges, sorted by start and without overlaps, in which a
 * later insert replaces whatever it covers. Insert trims, splits or unlinks the ranges it touches,
 * then links the new node at its place; Find and the rangeList functions read the result. Unlinked
 * nodes go to a free list that NewNode uses before allocating. Nothing here takes a lock.
 */
#include "sound/TkRangeList.h"

#include <algorithm>
#include <new>

// The sum is made in 64 bits and then clamped, so 0x7FFFFFF0 moved on by 32 gives 0x7FFFFFFF
// instead of wrapping below zero.
int rangeOffsetAfter(int nOffset, long long nBytes) {
    return static_cast<int>(std::clamp<long long>(nOffset + nBytes, 0, 0x7FFFFFFF));
}

RangeList::~RangeList() {
    // Clear only moves nodes to the free list, so it has to run before the loop that deletes them.
    Clear();
    while (m_pFree != nullptr) {
        RangeNode* pNext = m_pFree->m_pNext;
        delete m_pFree;
        m_pFree = pNext;
    }
}

RangeNode* RangeList::NewNode() {
    if (m_pFree == nullptr) return new RangeNode();
    RangeNode* pNode = m_pFree;
    m_pFree = pNode->m_pNext;
    return pNode;
}

void RangeList::FreeNode(RangeNode* pNode) {
    pNode->m_pNext = m_pFree;
    m_pFree = pNode;
}

void RangeList::Clear() {
    while (m_pHead != nullptr) {
        RangeNode* pNext = m_pHead->m_pNext;
        FreeNode(m_pHead);
        m_pHead = pNext;
    }
}

void RangeList::Insert(int nSong, int nSection, int nStart, int nSize, int nOffset) {
    if (nSize <= 0) return;
    const long long S = nStart;
    const long long E = S + nSize - 1;
    // Trim every range against the new one; the list stays sorted and
    // without overlaps.
    RangeNode** ppLink = &m_pHead;
    // ppLink is the address of the link leading to p, so the head needs no special case. After an
    // unlink it stays put, as it already leads to the next node.
    while (*ppLink != nullptr) {
        RangeNode* p = *ppLink;
        const long long A = p->m_nStart;
        const long long B = A + p->m_nSize - 1;
        if (A <= S && B >= E) {
            if (S == A && nSize == p->m_nSize) {
                *ppLink = p->m_pNext;
                FreeNode(p);
                continue;
            }
            if (S > A && E < B) {
                // Split: a node before keeps the head, this one the tail.
                RangeNode* pHead = NewNode();
                *pHead = {p->m_nSong, p->m_nSection, p->m_nStart, static_cast<int>(S - A), p->m_nOffset, p};
                *ppLink = pHead;
                ppLink = &pHead->m_pNext;
                // A range 0..99 with offset 0, cut by 40..59, leaves 40 bytes from 0 and 40 bytes
                // from 60, the latter with offset 60.
                p->m_nStart = static_cast<int>(E + 1);
                p->m_nSize = static_cast<int>(B - E);
                p->m_nOffset = rangeOffsetAfter(p->m_nOffset, E + 1 - A);
            } else if (S == A) {
                p->m_nStart += static_cast<int>(E + 1 - A);
                p->m_nSize -= static_cast<int>(E + 1 - A);
                p->m_nOffset = rangeOffsetAfter(p->m_nOffset, E + 1 - A);
            } else {
                p->m_nSize = static_cast<int>(S - A);
            }
            ppLink = &p->m_pNext;
            continue;
        }
        // Cuts the front of a range that starts inside the new one. A range wholly covered ends
        // with a size of 0 or less and is unlinked below.
        if (S <= A && A <= E && p->m_nSize > 0) {
            int nCut = static_cast<int>(E + 1 - A);
            p->m_nStart += nCut;
            p->m_nSize -= nCut;
            p->m_nOffset = rangeOffsetAfter(p->m_nOffset, nCut);
        }
        const long long nLast = static_cast<long long>(p->m_nStart) + p->m_nSize - 1;
        if (S <= nLast && nLast <= E && p->m_nSize > 0) p->m_nSize = static_cast<int>(S - p->m_nStart);
        if (p->m_nSize <= 0) {
            *ppLink = p->m_pNext;
            FreeNode(p);
            continue;
        }
        ppLink = &p->m_pNext;
    }
    RangeNode* pNew = NewNode();
    *pNew = {nSong, nSection, nStart, nSize, nOffset, nullptr};
    // The trimming pass left ppLink at the end, so the place is looked for again from the head.
    ppLink = &m_pHead;
    while (*ppLink != nullptr && (*ppLink)->m_nStart <= E) ppLink = &(*ppLink)->m_pNext;
    pNew->m_pNext = *ppLink;
    *ppLink = pNew;
}

const RangeNode* RangeList::Find(int nOffset) const {
    for (const RangeNode* p = m_pHead; p != nullptr; p = p->m_pNext) {
        if (p->m_nStart <= nOffset &&
            static_cast<long long>(nOffset) < static_cast<long long>(p->m_nStart) + p->m_nSize) {
            return p;
        }
    }
    return nullptr;
}

RangeList* rangeListCreate() { return new (std::nothrow) RangeList(); }

void rangeListDestroy(RangeList* pList) { delete pList; }

void rangeListClear(RangeList* pList) {
    if (pList != nullptr) pList->Clear();
}

void rangeListInsert(RangeList* pList, int nSong, int nSection, int nStart, int nSize, int nOffset) {
    if (pList != nullptr) pList->Insert(nSong, nSection, nStart, nSize, nOffset);
}

int rangeListSongAt(const RangeList* pList, int nOffset) {
    const RangeNode* p = pList != nullptr ? pList->Find(nOffset) : nullptr;
    return p != nullptr && p->m_nSection >= 0 ? p->m_nSong : -1;
}

int rangeListSectionAt(const RangeList* pList, int nOffset) {
    const RangeNode* p = pList != nullptr ? pList->Find(nOffset) : nullptr;
    // A bridging range also answers -1 here, so the value alone does not tell it from an empty
    // place.
    return p != nullptr ? p->m_nSection : -1;
}

int rangeListOffsetAt(const RangeList* pList, int nOffset) {
    const RangeNode* p = pList != nullptr ? pList->Find(nOffset) : nullptr;
    return p != nullptr ? rangeOffsetAfter(p->m_nOffset, static_cast<long long>(nOffset) - p->m_nStart) : -1;
}
