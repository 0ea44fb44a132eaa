// What the action messages ask of a creature: ending the current action that
// a path carries, and joining the party. Joining is the least form: the
// party's lists and portraits; the multiplayer slot, readiness, selection
// and action bar join with the creature actions that own them.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteState.h"
#include "script/AIAction.h"

void CGameSprite::StopCurrentAction() {
    switch (m_currAction.m_nId) {
        case 8:
        case 137:
        case 139:
        case 198:
            SetCurrAction(CAIAction::EMPTY_ACTION);
            MessagePosting::Post(new CMessageClearPath(m_id, m_id));
            break;
        default:
            break;
    }
}

void CGameSprite::JoinParty() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame != nullptr) pGame->AddCharacterToParty(m_id, -1);
}
