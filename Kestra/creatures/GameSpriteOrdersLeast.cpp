// What the action messages ask of a creature: ending the current action that
// a path carries.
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
