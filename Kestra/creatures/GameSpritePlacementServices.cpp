// What placement, the tick and walking share: deactivation, the home
// point, leaving the allies, and the game's states that keep a creature's
// moves from being sent to the other players.
#include "KestraTalvik.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteValues.h"

// The creature's object-add body for the other players, in the creature's
// shared buffer (the update thread alone announces creatures); no body
// outside every area.
void CGameSprite::MarshalPlacement(BYTE** ppBody, DWORD* pnSize) {
    static BYTE s_aBody[STATICBUFFERSIZE_CGAMESPRITE];
    DWORD nSize = 0;
    *ppBody = MarshalPlacement(s_aBody, nSize) ? s_aBody : nullptr;
    *pnSize = nSize;
}

void CGameSprite::JumpToPoint(const POINT& pt, BOOL bSend) { JumpToPoint(pt.x, pt.y, bSend); }

// Deactivation takes the creature off the search map and the marker list,
// and back; the other players of a multiplayer game are told once per
// change, by the machine that controls the creature. A creature in no area
// has nothing to leave or take back.
SHORT CGameSprite::SetDeactivated(BYTE nFlag) {
    if (nFlag > 1 || m_pArea == nullptr) return ACTION_ERROR;
    BYTE& nStored = BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED);
    if ((nFlag != 0) == (nStored != 0)) return ACTION_DONE;
    if (nFlag != 0) {
        if (m_listType == LIST_FRONT && IsPresent()) MarksOut(IsAlive());
        nStored = 1;
    } else {
        nStored = 0;
        if (m_listType == LIST_FRONT && IsPresent() && IsAlive()) MarksIn();
    }
    if (g_pKestraTalvik != nullptr && !PlaysAlone() && IsControlledHere()) {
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
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CPtrList& lAllies = pGame->m_lstAllies;
    for (POSITION pos = lAllies.GetHeadPosition(); pos != nullptr;) {
        const POSITION posAt = pos;
        if (SlotToId(lAllies.GetNext(pos)) == m_id) lAllies.RemoveAt(posAt);
    }
}

// Whether a received creature update is being applied, or the game ends or
// frees an area: a creature's own moves then post nothing.
BOOL WalkApplyingReceivedState() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_bNoSpriteUpdate != 0;
}
BOOL WalkApplyingIncomingMessage() {
    return g_pKestraTalvik != nullptr && g_pKestraTalvik->m_cKestraMessage.m_bBuildingObject != 0;
}
BOOL WalkFreeingAreas() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_bInDestroyGame != 0;
}
