// Stone to flesh: a petrified creature becomes flesh again with its own
// colours and a single hit point, and is raised.
#include <cstring>

#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteEffects.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageSpriteValues.h"
#include "rules/DerivedStats.h"

namespace {

using namespace EffectStates;

constexpr WORD OPCODE_RAISE = 32;
constexpr LONG ICON_PETRIFIED = 71;
// The creature file's flag for a character who joined from another game:
// it talks through the joining dialog again.
constexpr DWORD FILE_FLAG_JOINED = 0x800;
const char* const JOINED_DIALOG = "MULTIJ";

void PostRaise(CGameSprite* pSprite) {
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, OPCODE_RAISE);
    e.durationType = CGameEffect::TIMING_PERMANENT;
    const POINT ptNone = {-1, -1};
    CGameEffect* pRaise = CGameEffect::CreateFromItemEffect(&e, pSprite->m_pos, pSprite->GetId(), ptNone);
    if (pRaise == nullptr) return;
    EffectSupport::Post(new CMessageAddEffect(pRaise->Copy(), pSprite->GetId(), pSprite->GetId()));
    delete pRaise;
}

DWORD FileFlags(const CGameSprite* pSprite) {
    DWORD n;
    memcpy(&n, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_FLAGS), sizeof(n));
    return n;
}

}  // namespace

BOOL CGameEffectStoneToFlesh::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if ((pSprite->m_derivedStats.m_generalState & STATE_STONE) == 0) return TRUE;
    PostRaise(pSprite);
    // The raised body comes down to the ground on its own ticks; another
    // player's copy falls by its controller's updates.
    if (pSprite->IsControlledHere()) pSprite->m_bAnimating = TRUE;
    if (((pSprite->m_derivedStats.m_generalState | BaseState(pSprite)) & STATE_STONE) == 0) return TRUE;
    // The other players turn their copy to flesh the same way; where the
    // copy runs this, it is not controlled here and sends nothing.
    if (SessionOpen() && pSprite->IsControlledHere()) {
        EffectSupport::Post(
            new CMessageApplyStateEffect(pSprite->GetId(), pSprite->GetId(), CMessageApplyStateEffect::SELECT_FLESH));
    }
    pSprite->m_clearColorEffectsRequested = 1;
    if (pSprite->m_animation.m_animation != nullptr) {
        for (BYTE i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) {
            pSprite->m_animation.SetColorRange(i, pSprite->BaseStat(CGAMESPRITE_BASESTATS_COLORS + i));
        }
    }
    ClearBoth(pSprite, STATE_STONE);
    pSprite->SyncGeneral();
    pSprite->SetBaseHitPoints(1);
    RemoveIcon(pSprite, ICON_PETRIFIED, FALSE);
    if ((FileFlags(pSprite) & FILE_FLAG_JOINED) != 0) {
        const CResRef cDialog(JOINED_DIALOG);
        pSprite->m_dialog = cDialog;
        if (pSprite->IsControlledHere()) {
            EffectSupport::Post(new CMessageSetDialog(pSprite->GetId(), pSprite->GetId(), cDialog));
        }
        if (InParty(pSprite)) EffectSupport::Post(new CMessageSetViewer(pSprite->GetId(), pSprite->GetId(), 1));
    }
    return TRUE;
}
