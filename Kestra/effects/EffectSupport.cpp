/*
 * Gives the effect classes short calls into the game, the text table and the creature, so that
 * they need not repeat the checks for a missing game or body. The functions keep no state of their
 * own; they read the current game or act on the creature passed in, which must not be null.
 */
#include "effects/EffectSupport.h"

#include "KestraTalvik.h"
#include <cstring>

#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"

namespace EffectSupport {

DWORD GameTime() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

LONG FeedbackOptions() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_cOptions.m_nEffectTextLevel : 0;
}

CString FetchText(LONG nStrRef) {
    // A negative reference, such as the -1 used for no text, stops here, before the cast to DWORD
    // would make it a huge index.
    if (g_pKestraTalvik == nullptr || nStrRef < 0) return CString();
    STR_RES cRes;
    if (!g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nStrRef), cRes)) return CString();
    return cRes.szText;
}

BYTE GetMirrorImages(const CGameSprite* pSprite) { return pSprite->m_nMirrorImages; }

void FeedbackWithResource(CGameSprite* pSprite, LONG nNameRef) {
    pSprite->FeedBack(CGameSprite::FEEDBACK_PROTECTED_FROM, 0, 0, 0, nNameRef, 0);
}

// A creature without a body (a test fixture, a failed animation) shows no
// colour effect; its entries keep their own state regardless.
void SetColorEffectAll(CGameSprite* pSprite, BYTE nKind, DWORD nColor, BYTE nPeriod) {
    if (pSprite->m_animation.m_animation != nullptr) pSprite->m_animation.SetColorEffectAll(nKind, nColor, nPeriod);
}
void ClearColorEffectsAll(CGameSprite* pSprite) {
    if (pSprite->m_animation.m_animation != nullptr) pSprite->m_animation.ClearColorEffectsAll();
}
void PlayHitEffect(CGameSprite* pSprite, BYTE nKind, BYTE nSize, LONG nExtraTicks, BOOL bFlag) {
    // The creature takes the ticks as a byte, so they are held to 0 to 255 first; a bare cast
    // would turn 300 into 44.
    const LONG nTicks = nExtraTicks < 0 ? 0 : (nExtraTicks > 255 ? 255 : nExtraTicks);
    pSprite->PlayHitEffect(nKind, nSize, static_cast<BYTE>(nTicks), bFlag ? 1 : 0);
}
void ShowHitBlood(CGameSprite* pSprite, SHORT nFacing, SHORT nSize) { pSprite->ShowHitBlood(nFacing, nSize); }

void RecordDeath(CGameSprite* pSprite) { pSprite->RecordDeath(); }

void ShowNewState(CGameSprite* pSprite) {
    // The panel of the party's portraits.
    constexpr DWORD PORTRAIT_PANEL = 26;
    if (CVntGame* pGame = Game()) pGame->UpdatePortrait(pGame->GetCharacterPortraitNum(pSprite->GetId()), PORTRAIT_PANEL);
    // Only the machine that controls the creature sends its state, so the copies elsewhere do not
    // send theirs back.
    if (pSprite->IsControlledHere()) Post(new CMessageSpriteUpdate(pSprite, pSprite->GetId(), pSprite->GetId()));
}

LONG Gore() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_cOptions.m_nTovaniRange : 0;
}

CGameEffect* MakeEffect(WORD nOpcode, LONG nParam1, LONG nParam2, WORD nTiming, const POINT& ptSource,
                        LONG nSourceId) {
    ITEM_EFFECT e;
    // Zeroed before ClearItemEffect, which reads the resource name out of the record and keeps it.
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, nOpcode);
    e.effectAmount = nParam1;
    e.dwFlags = nParam2;
    e.durationType = nTiming;
    return CGameEffect::CreateFromItemEffect(&e, ptSource, nSourceId, POINT{-1, -1});
}

// This only sets the flag; no evaluation happens inside the call, so the caller cannot count on
// new values when it returns.
void RequestEvaluation(CGameSprite* pSprite) { pSprite->m_bEvaluateEffects = TRUE; }

}  // namespace EffectSupport
