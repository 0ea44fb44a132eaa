// Joining and leaving the party. The least form that leaving the area off
// screen needs: the creature leaves the roster.
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "script/AIObjectAccess.h"

void CGameSprite::LeaveParty() {
    CVntGame* pGame = CAIObjectAccess::Game();
    if (pGame == nullptr || pGame->GetCharacterPortraitNum(m_id) == -1) return;
    pGame->RemoveCharacterFromParty(m_id, nullptr);
}
