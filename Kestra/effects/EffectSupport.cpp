#include "effects/EffectSupport.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"

namespace EffectSupport {

namespace {

// The feedback text about a spell or item that a creature refuses.
constexpr LONG STRREF_PROTECTED_FROM = 26818;

}  // namespace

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

// The creature's own feedback events come with its AI; until then the line
// goes out as a text, with the token filled here so that every machine shows
// the same words.
void FeedbackWithResource(CGameSprite* pSprite, LONG nNameRef) {
    if (g_pKestraTalvik == nullptr) return;
    g_pKestraTalvik->m_cTlkTable.SetToken("RESOURCE", FetchText(nNameRef));
    const CString sText = FetchText(STRREF_PROTECTED_FROM);
    if (sText.IsEmpty()) return;
    Post(new CMessageDisplayText(pSprite->GetId(), pSprite->GetId(), pSprite->GetName(), sText,
                                 pSprite->GetNameColor(), CGameEffect::TEXT_COLOR, -1, 0));
}

// The animations' colour effects and the creature's hit effects come with
// the creature animations; the entries that ask for them keep their own
// state meanwhile.
void SetColorEffectAll(CGameSprite* /*pSprite*/, BYTE /*nKind*/, DWORD /*nColor*/, BYTE /*nPeriod*/) {}
void ClearColorEffectsAll(CGameSprite* /*pSprite*/) {}
void PlayHitEffect(CGameSprite* /*pSprite*/, BYTE /*nKind*/, BYTE /*nSize*/, LONG /*nValue*/, BOOL /*bFlag*/) {}
void ShowHitBlood(CGameSprite* /*pSprite*/, LONG /*nKind*/, SHORT /*nFacing*/, LONG /*nSize*/) {}

// The per-character statistics keep the kills when they come.
void RecordDeath(CGameSprite* /*pSprite*/) {}

LONG Gore() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_cOptions.m_nTovaniRange : 0;
}

// The creature evaluates its effects on every pass until it keeps the flag
// that asks for one.
void RequestEvaluation(CGameSprite* /*pSprite*/) {}

}  // namespace EffectSupport
