// Polymorph: the creature takes the body of another, its animation and its
// physical statistics, while keeping its mind and its hit points; an empty
// resource name ends every shape.
#include <cstring>

#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/EffectIdentity.h"
#include "effects/EffectItems.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"

namespace {

constexpr WORD OPCODE_POLYMORPH = 135;
constexpr SHORT STAT_POLYMORPHED = 59;
constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;
const int DISABLED_BUTTONS[] = {2, 3, 4, 5};
const int DISABLED_SPELL_TYPES[] = {0, 1};

// The statistics a body brings: armour classes, attacks, resistances and
// the physical abilities.
SHORT* ShapeStat(CDerivedStats& c, int i) {
    SHORT* const a[CGameEffectPolymorph::NUM_SHAPE_STATS] = {
        &c.m_nArmorClass,     &c.m_nACCrushingMod,    &c.m_nACMissileMod,   &c.m_nACPiercingMod,
        &c.m_nACSlashingMod,  &c.m_nCON,              &c.m_nDEX,            &c.m_nSTR,
        &c.m_nSTRExtra,       &c.m_nNumberOfAttacks,  &c.m_nResistFire,     &c.m_nResistCold,
        &c.m_nResistElectricity, &c.m_nResistAcid,    &c.m_nResistMagic,    &c.m_nResistMagicFire,
        &c.m_nResistMagicCold, &c.m_nResistSlashing,  &c.m_nResistCrushing, &c.m_nResistPiercing,
        &c.m_nResistMissile,  &c.m_nMagicDamageResistance, &c.m_nResistPoison,
    };
    return a[i];
}

}  // namespace

BOOL CGameEffectPolymorph::ReadShape() {
    CGameSprite* pShape =
        CGameSprite::CreateFromResource(m_res, 0, CGameSprite::NO_REMOVAL, 0, 0, EVERY_HOUR, 0, 0, 0);
    if (pShape == nullptr) return FALSE;
    m_nShapeAnimation = pShape->m_animation.m_animation != nullptr ? pShape->m_animation.m_animation->m_animationID : 0;
    for (int i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) {
        m_aShapeColors[i] = pShape->BaseStat(CGAMESPRITE_BASESTATS_COLORS + i);
    }
    for (int i = 0; i < NUM_SHAPE_STATS; i++) m_anShapeStats[i] = *ShapeStat(pShape->m_derivedStats, i);
    CVntGame* pGame = Game();
    const LONG nId = pShape->m_id;
    if (pGame != nullptr && nId != CGameObjectArray::INVALID_INDEX) {
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) ==
            CGameObjectArray::SUCCESS) {
            delete pShape;
        }
    } else {
        delete pShape;
    }
    m_bShapeRead = TRUE;
    return TRUE;
}

// The shape is read from its creature file once; every pass then sets the
// animation (when it is not the shape's already) and the statistics again.
BOOL CGameEffectPolymorph::ApplyEffect(CGameSprite* pSprite) {
    if (m_res.IsEmpty()) {
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_POLYMORPH, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_POLYMORPH, -1);
        EffectItems::RemoveSlotItem(pSprite, CGameSpriteEquipment::SLOT_CREATED_WEAPON);
        // The shape ends with its body: the creature's own animation, from
        // its base animation id, comes back, or it would keep the shape's
        // body with its own statistics for good.
        DWORD nBase = 0;
        memcpy(&nBase, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION), sizeof(nBase));
        const WORD nOwn = static_cast<WORD>(nBase & 0xFFFF);
        const CGameAnimationType* pNow = pSprite->m_animation.m_animation;
        if (pNow != nullptr && pNow->m_animationID != nOwn && RebuildSpriteAnimation(pSprite, nOwn, TRUE)) {
            EffectSupport::Post(new CMessageChangeAnimation(nOwn, pSprite->GetId(), pSprite->GetId()));
            pSprite->JumpToPoint(pSprite->m_pos, TRUE);
            pSprite->SetSequence(CGameAnimationType::SEQ_READY);
        }
        m_repass = TRUE;
        m_done = TRUE;
        return TRUE;
    }
    const BOOL bTakingShape = !m_bShapeRead;
    if (!m_bShapeRead && !ReadShape()) return TRUE;
    CDerivedStats& c = pSprite->m_derivedStats;
    for (int n : DISABLED_BUTTONS) c.m_abDisabledButtons[n] = TRUE;
    for (int n : DISABLED_SPELL_TYPES) c.m_abDisabledSpellTypes[n] = TRUE;
    const CGameAnimationType* pNow = pSprite->m_animation.m_animation;
    if (pNow == nullptr || pNow->m_animationID != m_nShapeAnimation) {
        pSprite->SetSequence(CGameAnimationType::SEQ_READY);
        if (pSprite->m_pPath != nullptr) {
            EffectSupport::Post(new CMessageClearPath(pSprite->GetId(), pSprite->GetId()));
        }
        // A shape no animation draws leaves the creature its own body.
        if (RebuildSpriteAnimation(pSprite, m_nShapeAnimation, TRUE, m_aShapeColors)) {
            // The other players' copies take the same body.
            EffectSupport::Post(new CMessageChangeAnimation(m_nShapeAnimation, pSprite->GetId(), pSprite->GetId()));
            pSprite->JumpToPoint(pSprite->m_pos, TRUE);
            pSprite->SetSequence(CGameAnimationType::SEQ_READY);
        }
    }
    EffectStates::FlagStat(c, STAT_POLYMORPHED) = 1;
    for (int i = 0; i < NUM_SHAPE_STATS; i++) *ShapeStat(c, i) = m_anShapeStats[i];
    // The action bar leaves a list of the buttons the shape has taken away.
    // Only on the pass that takes the shape: the bar's return flips between
    // its last two states, so a return on every pass would never let it rest.
    if (bTakingShape) {
        if (CVntGame* pGame = Game()) pGame->m_cButtonArray.SetPreviousState();
    }
    return TRUE;
}
