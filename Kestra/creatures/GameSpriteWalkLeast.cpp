// The least of what placement, the tick and walking call on other parts of
// the creature and the game that are not built yet: each does the part the
// walking code relies on, under the name its own part will keep.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/AreaListSlots.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteValues.h"

// The creature's placement body for the other players comes with the
// creature's records; until then it is sent without one.
void CGameSprite::MarshalPlacement(BYTE** ppBody, DWORD* pnSize) {
    *ppBody = nullptr;
    *pnSize = 0;
}

// The footstep choice by the ground comes with the animation sounds; the
// walk keeps the sound it has.
// Moves the creature at once, with its search-map mark and its view.
void CGameSprite::JumpToPoint(const POINT& pt, BOOL /*bMoveMarks*/) {
    if (m_pArea == nullptr) {
        m_pos = pt;
        return;
    }
    const BOOL bMarked = m_searchMapState != 0;
    RemoveSearchMark();
    const POINT ptOld = m_pos;
    m_pos = pt;
    m_posFixed = {m_pos.x * 1024, (m_pos.y * 4096) / 3};
    m_posLast = m_pos;
    if (bMarked && GetDeactivated() == 0) AddSearchMark();
    if (IsPartyMember() && IsAlive()) {
        m_pArea->m_cVisibility.UpdateCharacter(ptOld, m_pos, m_id, m_visibleTerrainTable);
        m_posLastVisibility = m_pos;
    }
}

// Deactivation takes the creature off the search map and the marker list,
// and back; the other players of a multiplayer game are told once per
// change, by the machine that controls the creature.
SHORT CGameSprite::SetDeactivated(BYTE nFlag) {
    if (nFlag > 1) return ACTION_ERROR;
    BYTE& nStored = BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED);
    if ((nFlag != 0) == (nStored != 0)) return ACTION_DONE;
    if (nFlag != 0) {
        if (m_listType == LIST_FRONT && IsPresent()) MarksOut(IsAlive());
        nStored = 1;
    } else {
        nStored = 0;
        if (m_listType == LIST_FRONT && IsPresent() && IsAlive()) MarksIn();
    }
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->cNetwork.m_nServiceProvider.load() > 0 && IsControlledHere()) {
        MessagePosting::Post(new CMessageSetDeactivated(m_id, m_id, nFlag));
    }
    return ACTION_DONE;
}

void CGameSprite::SetHome(const POINT& pt, SHORT nFacing) {
    const WORD x = static_cast<WORD>(pt.x);
    const WORD y = static_cast<WORD>(pt.y);
    BaseStat(CGAMESPRITE_BASESTATS_HOME_X) = static_cast<BYTE>(x);
    BaseStat(CGAMESPRITE_BASESTATS_HOME_X + 1) = static_cast<BYTE>(x >> 8);
    BaseStat(CGAMESPRITE_BASESTATS_HOME_Y) = static_cast<BYTE>(y);
    BaseStat(CGAMESPRITE_BASESTATS_HOME_Y + 1) = static_cast<BYTE>(y >> 8);
    BaseStat(CGAMESPRITE_BASESTATS_HOME_FACING) = static_cast<BYTE>(nFacing);
}

// The game's allies lose a creature that leaves.
void CGameSprite::LeaveAllies() {
    CVntGame* pGame = WalkGame();
    if (pGame == nullptr) return;
    CPtrList& lAllies = pGame->m_lstAllies;
    for (POSITION pos = lAllies.GetHeadPosition(); pos != nullptr;) {
        const POSITION posAt = pos;
        if (SlotToId(lAllies.GetNext(pos)) == m_id) lAllies.RemoveAt(posAt);
    }
}

// Whether a received creature update is being applied (its own moves post
// nothing), or areas freed: nothing sets the second until the game's saved
// state and session code do.
BOOL WalkApplyingReceivedState() {
    CVntGame* pGame = WalkGame();
    return pGame != nullptr && pGame->m_bNoSpriteUpdate != 0;
}
BOOL WalkFreeingAreas() { return FALSE; }
