// A target says a line: its sound plays on the speaker's voice channel and
// its text goes over the speaker's head on every machine.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "messages/MessageDoor.h"
#include "objects/GameAIBase.h"
#include "strings/TkTlkTable.h"

namespace {

// The allegiance of the player's own characters: their lines are heard
// wherever the view is and shown in their own colour.
constexpr BYTE EA_PARTY = 2;
constexpr DWORD TEXT_COLOR_PARTY = 0xD7C8A0;
constexpr DWORD TEXT_COLOR_OTHERS = 0xBED7D7;
// Objects without a voice of their own speak on this channel.
constexpr int CHANNEL_OBJECT_VOICE = 14;
constexpr LONG NO_NAME = -1;
constexpr LONG NO_MARKER = -1;

}  // namespace

SHORT CGameAIBase::ShowStringOverTarget(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const LONG nTextRef = m_currAction.m_nParam1;
    STR_RES cLine;
    g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nTextRef), cLine);
    CGameSprite* pSprite = pTarget->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(pTarget) : nullptr;
    const BOOL bParty = pTarget->GetAIType()->m_nEA == EA_PARTY;
    if (!cLine.cSound.m_resWave.GetResRef().IsEmpty()) {
        if (!cLine.cSound.IsLooping()) cLine.cSound.SetKeepPlayingOnDestroy(TRUE);
        cLine.cSound.SetChannel(pSprite != nullptr ? pSprite->GetVoiceChannel() : CHANNEL_OBJECT_VOICE, m_pArea);
        if (bParty) {
            cLine.cSound.Play(FALSE);
        } else {
            cLine.cSound.PlayAtPosition(GetPos()->x, GetPos()->y, 0, FALSE);
        }
    }
    if (!cLine.szText.IsEmpty()) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, pTarget->GetId(), m_id,
                                       pSprite != nullptr ? pSprite->GetNameRef() : NO_NAME, nTextRef,
                                       pSprite != nullptr ? pSprite->GetNameColor() : 0,
                                       bParty ? TEXT_COLOR_PARTY : TEXT_COLOR_OTHERS, NO_MARKER),
            0);
    }
    return ACTION_DONE;
}
