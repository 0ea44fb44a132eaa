// The creature's overlays by name. They are drawn by a visual effect of the
// creature's own, made from the VEF of the first name added and kept by id;
// before each pass over its effects the creature finishes them all, so that
// only the overlays something adds again stay.
#include "creatures/GameSpriteVisualEffect.h"

#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageResourceNotes.h"
#include "objects/GameObjectArray.h"
#include "projectiles/VisualEffect.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr BYTE T = CGameObjectArray::THREAD_ASYNCH;
constexpr LONG VISUAL_EFFECT_HEIGHT = 32;

CGameObjectArray* Objects() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cObjectArray : nullptr;
}

// Runs fn on the creature's visual effect under exclusive access; FALSE when
// it has none or it cannot be had.
template <class F>
BOOL WithVisualEffect(LONG nId, F fn) {
    CGameObjectArray* pObjects = Objects();
    if (pObjects == nullptr || nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    if (pObjects->GetDenyWaiting(nId, T, &pObject) != CGameObjectArray::SUCCESS) return FALSE;
    if (CVisualEffect* pEffect = dynamic_cast<CVisualEffect*>(pObject)) fn(*pEffect);
    pObjects->ReleaseDeny(nId, T);
    return TRUE;
}

}  // namespace

namespace SpriteVisualEffect {

BOOL AddOverlay(CGameSprite& cSprite, const CResRef& cName) {
    const LONG nSprite = cSprite.GetId();
    if (cSprite.m_visualEffectId == CGameObjectArray::INVALID_INDEX) {
        CResHandleVEF cHolder;
        cHolder.SetResRef(cName, FALSE, FALSE);
        CVisualEffect* pEffect = cHolder.GetRes() != nullptr ? cHolder.CreateVisualEffect() : nullptr;
        if (pEffect == nullptr) return FALSE;
        pEffect->m_nValue = nSprite;
        pEffect->m_nHeaderValue1 = 1;
        // It stands where the creature stands, and follows it from there.
        pEffect->m_ptDestination = cSprite.m_pos;
        if (!pEffect->Place(cSprite.m_pArea, cSprite.m_pos, VISUAL_EFFECT_HEIGHT, 0)) return FALSE;
        cSprite.m_visualEffectId = pEffect->GetId();
    }
    BOOL bMade = FALSE;
    BOOL bRestarted = FALSE;
    if (!WithVisualEffect(cSprite.m_visualEffectId, [&](CVisualEffect& c) {
            const int nBefore = c.m_lChildren.GetCount();
            bRestarted = c.AddVVC(cName);
            bMade = c.m_lChildren.GetCount() > nBefore;
        })) {
        return FALSE;
    }
    if (bMade) MessagePosting::Post(new CMessageResourceNote(nSprite, nSprite, cName));
    return bMade || bRestarted;
}

void RemoveOverlay(CGameSprite& cSprite, const CResRef& cName) {
    WithVisualEffect(cSprite.m_visualEffectId, [&](CVisualEffect& c) { c.RemoveVVC(cName); });
}

void FinishOverlays(CGameSprite& cSprite) {
    WithVisualEffect(cSprite.m_visualEffectId, [](CVisualEffect& c) { c.FinishVVCs(); });
}

}  // namespace SpriteVisualEffect
