// CNodeBlocks: the node store behind the lists and maps. Nodes come in blocks
// of a fixed count and never move, so a POSITION (a node's address) stays good
// while other nodes come and go; a freed node waits on a free chain for reuse.
//
// NODE must have a `NODE* m_pNext` link (used for the free chain while the
// node is free) and leave its element unconstructed in its own constructor:
// the container constructs and destroys elements itself.
#pragma once

#include <memory>
#include <vector>

template <class NODE>
class CNodeBlocks {
public:
    explicit CNodeBlocks(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}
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
        m_pFirstBlock.reset();
        m_aBlocks.clear();
        m_aBlocks.shrink_to_fit();
        m_pFree = nullptr;
    }

private:
    void AddBlock() {
        NODE* pBlock;
        if (!m_pFirstBlock) {
            m_pFirstBlock = std::make_unique<NODE[]>(static_cast<size_t>(m_nBlockSize));
            pBlock = m_pFirstBlock.get();
        } else {
            m_aBlocks.push_back(std::make_unique<NODE[]>(static_cast<size_t>(m_nBlockSize)));
            pBlock = m_aBlocks.back().get();
        }
        // Chained back to front so nodes are handed out in address order.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            Give(&pBlock[i]);
        }
    }

    int m_nBlockSize;
    NODE* m_pFree = nullptr;
    // Most containers never outgrow one block; it is held apart so that
    // their first element costs one allocation rather than two.
    std::unique_ptr<NODE[]> m_pFirstBlock;
    std::vector<std::unique_ptr<NODE[]>> m_aBlocks;
};
