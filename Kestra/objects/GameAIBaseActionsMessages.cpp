// The dispatch cases whose whole work is one message to their target or to
// this object: switching an object on or off, a voice entry, familiars, a
// sequence, a floating text and the sight range. The message carries the
// change to every machine, this one included.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageObjectActive.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageSpriteValues.h"
#include "objects/GameAIBase.h"
#include "script/AIObjectAccess.h"
#include "script/ActionIds.h"

namespace {

// How long, and how it fades, a floating text stands over a creature.
constexpr BYTE TEXT_TIME = 10;
constexpr BYTE TEXT_FADE = 5;

BOOL IsPartyMember(LONG nId) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetCharacterPortraitNum(nId) != -1;
}

// Service provider entry 0 is no connection: the text then needs no message.
}  // namespace

BOOL CGameAIBase::ExecuteMessageAction(SHORT nId, SHORT& nStatus) {
    CGameObject* pTarget = nullptr;
    const LONG nParam1 = m_currAction.m_nParam1;
    switch (nId) {
        case ActionId::Deactivate:
        case ActionId::Activate:
            pTarget = GetTargetObjectShare();
            // A party member is never switched off by a script.
            if (pTarget != nullptr && (nId == 126 || !IsPartyMember(pTarget->GetId()))) {
                MessagePosting::Post(new CMessageSetActive(pTarget->GetId(), m_id, nId == 126 ? 1 : 0));
            }
            nStatus = ACTION_DONE;
            break;
        case ActionId::Speak:
            pTarget = GetTargetShare(TYPE_SPRITE);
            if (pTarget != nullptr) MessagePosting::Post(new CMessagePlayVoice(pTarget->GetId(), m_id, nParam1));
            nStatus = ACTION_DONE;
            break;
        case ActionId::BecomeFamiliar:
        case ActionId::LeaveFamiliars:
            MessagePosting::Post(new CMessageSetFamiliar(nId == 216 ? 1 : 0, m_id, m_id));
            nStatus = ACTION_DONE;
            break;
        case ActionId::SetSequence:
            pTarget = GetTargetObjectShare();
            if (pTarget != nullptr) {
                MessagePosting::Post(
                    new CMessageSetSequence(pTarget->GetId(), m_id, static_cast<BYTE>(nParam1 & 0xFF)));
            }
            nStatus = ACTION_DONE;
            break;
        case ActionId::FloatText:
            pTarget = GetTargetShare(TYPE_SPRITE);
            if (pTarget != nullptr) {
                if (!PlaysAlone()) {
                    MessagePosting::Post(new CMessageFloatingText(pTarget->GetId(), m_id, nParam1));
                } else {
                    pTarget->DisplayText(nParam1, TEXT_TIME, TEXT_FADE);
                }
            }
            nStatus = ACTION_DONE;
            break;
        case ActionId::SetSightRange:
            MessagePosting::Post(new CMessageSetVisualRange(m_id, m_id, nParam1));
            // Recorded as failed, as the game has always had it.
            nStatus = ACTION_ERROR;
            break;
        default:
            return FALSE;
    }
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    return TRUE;
}
