// Improved invisibility: the creature is unseen outright while no enemy is
// near; with one in range only the improved bit stays, which makes it hard
// to hit but not hidden.
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

// Gives a creature that has the improved bit its invisible bit back once no opposing creature is
// in range. The cheap state checks come first, so the area search runs only for a creature that
// could gain the bit. The update only sets the bit and never clears it, and the first enemy found
// ends it.
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_IMPROVED_INVISIBLE = 0x400000;
constexpr LONG NEARBY_RANGE = 400;
constexpr BYTE GOOD_CUTOFF = 30;
constexpr BYTE EVIL_CUTOFF = 200;

// Sides from 31 to 199 oppose nobody: 30 against 200 is a match, 30 against 199 is not.
BOOL Opposing(BYTE a, BYTE b) {
    return (a <= GOOD_CUTOFF && b >= EVIL_CUTOFF) || (a >= EVIL_CUTOFF && b <= GOOD_CUTOFF);
}

}  // namespace

void CGameSprite::UpdateImprovedInvisibility() {
    DWORD& nState = m_derivedStats.m_generalState;
    if (m_pArea == nullptr || m_posVertList == nullptr || (nState & STATE_IMPROVED_INVISIBLE) == 0 ||
        (nState & STATE_INVISIBLE) != 0) {
        return;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRange(m_posVertList, m_pos, CAIObjectType(), NEARBY_RANGE, GetHearingTerrainTable(), lIds, FALSE,
                           TRUE);
    const BYTE nOwnSide = GetAIType()->m_nEA;
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == m_id) continue;
        CGameObject* pObject = ShareGameObject(nId);
        if (pObject == nullptr) continue;
        const BOOL bScripted = (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0;
        const BOOL bEnemy = bScripted && Opposing(nOwnSide, pObject->GetAIType()->m_nEA);
        // Released before the test, because the return just below would otherwise leave the object
        // shared.
        ReleaseGameObject(nId);
        if (bEnemy) return;
    }
    nState |= STATE_INVISIBLE;
}
