#include "creatures/GameSprite.h"
#include "effects/QuorvelMisc.h"
#include "objects/GameAIBase.h"
#include "projectiles/Projectile.h"

namespace {

// The types whose building shows a line over their caster, and the line.
struct SCastFeedback {
    WORD nType;
    LONG nStrRef;
};
constexpr SCastFeedback CAST_FEEDBACK[] = {{282, 4388}, {284, 4387}, {285, 4386}, {351, 27030}};

// The recipes of the base game's types come with their classes; until a
// type's class is here it flies as the plain projectile.
CProjectile* BuildRecipe(WORD /*nType*/, CGameAIBase* /*pCaster*/) { return nullptr; }

}  // namespace

CProjectile* CProjectile::CreateProjectile(WORD nType, CGameAIBase* pCaster) {
    CProjectile* pProjectile = nullptr;
    if (nType >= FIRST_EXPANSION_TYPE) {
        pProjectile = CreateExpansionProjectile(static_cast<LONG>(nType) - FIRST_EXPANSION_TYPE, nullptr);
    } else {
        if (pCaster != nullptr && pCaster->GetObjectType() == CGameObject::TYPE_SPRITE) {
            for (const SCastFeedback& c : CAST_FEEDBACK) {
                if (c.nType == nType) DisplayFeedbackWithValue(static_cast<CGameSprite*>(pCaster), c.nStrRef, 0);
            }
        }
        pProjectile = BuildRecipe(nType, pCaster);
    }
    if (pProjectile == nullptr) pProjectile = new CProjectileInstant();
    pProjectile->m_wProjectileType = static_cast<WORD>(nType - 1);
    return pProjectile;
}
