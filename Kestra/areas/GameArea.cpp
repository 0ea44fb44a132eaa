#include "areas/GameArea.h"

#include <cstdint>

#include "KestraTalvik.h"
#include "base/TkAssert.h"

namespace {

// Lists hold object ids in their pointer-sized slots.
void* IdToSlot(LONG nId) { return reinterpret_cast<void*>(static_cast<intptr_t>(nId)); }

}  // namespace

CGameArea::CGameArea(BYTE nAreaIndex)
    : m_nAreaIndex(nAreaIndex),
      m_nAreaLoadOwnerId(0),
      m_nFirstObjectInstance(-1),
      m_ptFormationStart{-1, -1},
      m_bFormationDrag(0) {}

CGameArea::~CGameArea() {}

POSITION CGameArea::AddObject(LONG nId, BYTE nListType) {
    TK_ASSERT_MSG(nListType < NUM_LISTS, "FALSE");
    return m_lVertSortAdd[nListType].AddTail(IdToSlot(nId));
}

void CGameArea::RemoveObject(POSITION posVertList, BYTE nListType, LONG nId) {
    TK_ASSERT_MSG(nListType < NUM_LISTS, "FALSE");
    if (g_pTalvik != nullptr && g_pTalvik->cNetwork.GetSessionOpen()) {
        POSITION pos = m_lVertSortAdd[nListType].Find(IdToSlot(nId));
        if (pos != nullptr) {
            m_lVertSortAdd[nListType].RemoveAt(pos);
            return;
        }
    }
    if (m_lVertSortRemove[nListType].Find(posVertList) == nullptr) {
        m_lVertSortRemove[nListType].AddTail(posVertList);
    }
}

void CGameArea::OnGroundClick(const POINT& /*pt*/) {}
