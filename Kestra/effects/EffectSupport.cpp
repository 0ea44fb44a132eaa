#include "effects/EffectSupport.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"

namespace EffectSupport {

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

DWORD GameTime() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

LONG FeedbackOptions() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_cOptions.m_nEffectTextLevel : 0;
}

void Post(CMessage* pMessage) {
    if (g_pKestraTalvik == nullptr) {
        delete pMessage;
        return;
    }
    // Every message the effects post has a type the handler takes over.
    g_pKestraTalvik->m_cMessageHandler.AddMessage(pMessage, 0);
}

CString FetchText(LONG nStrRef) {
    if (g_pKestraTalvik == nullptr || nStrRef < 0) return CString();
    STR_RES cRes;
    if (!g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nStrRef), cRes)) return CString();
    return cRes.szText;
}

BYTE GetMirrorImages(const CGameSprite* pSprite) { return pSprite->m_nMirrorImages; }

void FeedbackWithResource(CGameSprite* pSprite, LONG nNameRef) {
    pSprite->FeedBack(CGameSprite::FEEDBACK_PROTECTED_FROM, 0, 0, 0, nNameRef, 0);
}

// The animations' colour effects and the creature's hit effects come with
// the creature animations; the entries that ask for them keep their own
// state meanwhile.
void SetColorEffectAll(CGameSprite* /*pSprite*/, BYTE /*nKind*/, DWORD /*nColor*/, BYTE /*nPeriod*/) {}
void ClearColorEffectsAll(CGameSprite* /*pSprite*/) {}
void PlayHitEffect(CGameSprite* /*pSprite*/, BYTE /*nKind*/, BYTE /*nSize*/, LONG /*nValue*/, BOOL /*bFlag*/) {}

void RequestEvaluation(CGameSprite* pSprite) { pSprite->m_bEvaluateEffects = TRUE; }

}  // namespace EffectSupport
