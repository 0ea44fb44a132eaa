// CNodeBlocks: the node store behind the lists and maps. Nodes come in blocks
// of a fixed count and never move, so a POSITION (a node's address) stays good
// while other nodes come and go; a freed node waits on a free chain for reuse.
//
// NODE must have a `NODE* m_pNext` link (used for the free chain while the
// node is free) and leave its element unconstructed in its own constructor:
// the container constructs and destroys elements itself.
//
// Each block is one allocation, a link to the next block followed by its
// nodes, so that the store is three words in every container (game objects
// hold dozens of lists) and a container's first element costs one allocation.
#pragma once

#include <cstddef>
#include <new>

template <class NODE>
class CNodeBlocks {
public:
    explicit CNodeBlocks(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}
    ~CNodeBlocks() { Clear(); }
    CNodeBlocks(const CNodeBlocks&) = delete;
    CNodeBlocks& operator=(const CNodeBlocks&) = delete;

    NODE* Take() {
        if (!m_pFree) {
            AddBlock();
        }
        NODE* pNode = m_pFree;
        m_pFree = pNode->m_pNext;
        pNode->m_pNext = nullptr;
        return pNode;
    }

    void Give(NODE* pNode) {
        pNode->m_pNext = m_pFree;
        m_pFree = pNode;
    }

    // Drops every block; the caller has destroyed the elements first.
    void Clear() {
        while (m_pBlocks != nullptr) {
            SBlock* pBlock = m_pBlocks;
            m_pBlocks = pBlock->pNext;
            NODE* pNodes = NodesOf(pBlock);
            for (int i = 0; i < m_nBlockSize; ++i) {
                pNodes[i].~NODE();
            }
            pBlock->~SBlock();
            ::operator delete(static_cast<void*>(pBlock));
        }
        m_pFree = nullptr;
    }

private:
    struct SBlock {
        SBlock* pNext;
    };
    static_assert(alignof(NODE) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "nodes fit the default alignment");
    // Where the nodes start after the link, at their own alignment.
    static constexpr size_t NODES_OFFSET = (sizeof(SBlock) + alignof(NODE) - 1) / alignof(NODE) * alignof(NODE);

    static NODE* NodesOf(SBlock* pBlock) {
        return reinterpret_cast<NODE*>(reinterpret_cast<unsigned char*>(pBlock) + NODES_OFFSET);
    }

    void AddBlock() {
        void* pMemory = ::operator new(NODES_OFFSET + sizeof(NODE) * static_cast<size_t>(m_nBlockSize));
        SBlock* pBlock = new (pMemory) SBlock{m_pBlocks};
        m_pBlocks = pBlock;
        NODE* pNodes = NodesOf(pBlock);
        for (int i = 0; i < m_nBlockSize; ++i) {
            new (&pNodes[i]) NODE();
        }
        // Chained back to front so nodes are handed out in address order.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            Give(&pNodes[i]);
        }
    }

    int m_nBlockSize;
    NODE* m_pFree = nullptr;
    SBlock* m_pBlocks = nullptr;
};
