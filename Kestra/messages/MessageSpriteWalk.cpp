// The walking messages' runs on this machine.
#include <cstdlib>
#include <cstring>
#include <new>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"

#include "PathCells.h"

namespace {

// The target creature held exclusively for the run; null when it is gone or
// is no creature (the run then does nothing).
class CHeldSprite {
public:
    // Takes the deny hold at once and keeps it until the destructor, so the sprite pointer is good
    // only while this object lives.
    explicit CHeldSprite(LONG nId) : m_nId(nId) {
        CVntGame* pGame = Game();
        if (pGame == nullptr) return;
        m_pObjects = &pGame->m_cObjectArray;
        CGameObject* pObject = nullptr;
        if (m_pObjects->GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            // Forgetting the array tells the destructor that no hold was gained, so it releases
            // nothing.
            m_pObjects = nullptr;
            return;
        }
        // An object of another type stays held as well; Get() then gives null and the destructor
        // still releases it.
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) m_pSprite = static_cast<CGameSprite*>(pObject);
    }
    ~CHeldSprite() {
        if (m_pObjects != nullptr) m_pObjects->ReleaseDeny(m_nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    // A copy would release the same hold a second time.
    CHeldSprite(const CHeldSprite&) = delete;
    CHeldSprite& operator=(const CHeldSprite&) = delete;
    CGameSprite* Get() const { return m_pSprite; }

private:
    LONG m_nId;
    CGameObjectArray* m_pObjects = nullptr;
    CGameSprite* m_pSprite = nullptr;
};

using PathCells::CellDistance;
using PathCells::CellOfKey;
using PathCells::CellOfPoint;
using PathCells::PathEnd;

}  // namespace

CMessageSetPath::CMessageSetPath(LONG targetId, LONG sourceId, const CString& sArea, LONG nStartCell,
                                 const LONG* pSteps, SHORT nSteps, BYTE bFlag, const POINT& ptDest)
    : CMessage(sourceId, targetId),
      m_sArea(sArea),
      m_nStartCell(nStartCell),
      m_pSteps(nullptr),
      m_nSteps(0),
      m_bFlag(bFlag),
      m_ptDest(ptDest) {
    // The steps are copied, so the caller keeps its own array. The count is set only after the
    // copy, so a failed allocation leaves null and 0 together.
    if (pSteps == nullptr || nSteps <= 0) return;
    m_pSteps = new (std::nothrow) LONG[static_cast<size_t>(nSteps)];
    if (m_pSteps == nullptr) return;
    memcpy(m_pSteps, pSteps, sizeof(LONG) * static_cast<size_t>(nSteps));
    m_nSteps = nSteps;
}

CMessageSetPath::~CMessageSetPath() { delete[] m_pSteps; }

void CMessageSetPath::Run() {
    CHeldSprite cHeld(m_targetId);
    CGameSprite* pSprite = cHeld.Get();
    if (pSprite == nullptr || pSprite->m_pArea == nullptr) return;
    if (pSprite->m_pArea->m_resRef.IsNotEqualString(m_sArea)) return;
    // A creature controlled elsewhere that already walks here keeps its own path when both paths
    // end at most one cell apart, which spares it a jump and a restart.
    if (!pSprite->IsControlledHere() && pSprite->m_nSequence == CGameSprite::SEQ_WALK) {
        const POINT cOwnEnd = PathEnd(pSprite->m_pPath, pSprite->m_nPath, pSprite->m_posDest);
        if (CellDistance(cOwnEnd, PathEnd(m_pSteps, m_nSteps, m_ptDest)) <= 1) return;
    }
    const POINT cStart = CellOfKey(m_nStartCell);
    const POINT cHere = CellOfPoint(pSprite->m_pos);
    if (cStart.x != cHere.x || cStart.y != cHere.y) {
        // A path from elsewhere only fits a creature standing where it
        // starts.
        if (!SessionOpen()) return;
        // Cells are 16 by 12 points: cell (10, 5) puts the creature at (160, 60).
        pSprite->JumpToPoint(cStart.x * 16, cStart.y * 12, FALSE);
    }
    // The creature takes the steps over, or frees them when it refuses them.
    LONG* pSteps = m_pSteps;
    const SHORT nSteps = m_nSteps;
    // Cleared before the hand-over, since the destructor would otherwise free an array that is no
    // longer this message's.
    m_pSteps = nullptr;
    m_nSteps = 0;
    pSprite->m_posDest = m_ptDest;
    // The step is set only for an accepted path.
    if (pSprite->SetPath(pSteps, nSteps)) pSprite->m_nPathStep = m_bFlag;
    pSprite->UpdateFootstepSound();
}
