// What wearing an item does to a creature: the animation layer it shows on
// and the effects of its equipping features.
#include <cstring>

#include "KestraResTypes.h"
#include "WinDebug.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

namespace {

const POINT NO_POINT = {-1, -1};
// The stored record's flag that marks an effect of a worn item.
constexpr DWORD EFFECT_FLAG_EQUIPPED = 0x2;
// What a weapon layer is reset to: the three melee attacks' chances.
const WORD CLEARED_ATTACKS[6] = {34, 33, 33, 0, 0, 0};
// Stands in when a weapon lacks the ability its wearer has selected.
const WORD NO_ATTACKS[6] = {0, 0, 0, 0, 0, 0};
const BYTE NO_COLORS[CGAMESPRITE_BASESTATS_COLOR_COUNT] = {};

// Joins the four stored bytes, lowest first: 00 62 00 00 is 0x6200. GetEquipLayer needs the id to
// choose the armour for the body shape.
DWORD AnimationIdOf(const CGameSprite* pSprite) {
    const BYTE* p = &pSprite->BaseStat(CGAMESPRITE_BASESTATS_ANIMATION);
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

LONG CItem::GetEquippingEffectCount() const {
    LONG nCount = 0;
    if (DemandParsed() != nullptr) nCount = m_cHandle.GetRes()->GetGlobalEffectCount();
    Release();
    // A negative count comes back as 0, so the loops over the features do not run.
    return nCount > 0 ? nCount : 0;
}

// Equip adds the effects made here, and Unequip makes them again to find the ones to remove. Both
// have to come out alike, so a field set here must depend only on the item, the feature and the
// wearer. The caller owns the result, which is null for a feature that cannot be read.
CGameEffect* CItem::MakeEquippingEffect(LONG i, const CGameSprite* pSprite) const {
    CGameEffect* pEffect = nullptr;
    if (DemandParsed() != nullptr) {
        if (const BYTE* pFeature = m_cHandle.GetRes()->GetGlobalEffect(i)) {
            ITEM_EFFECT cFeature;
            memcpy(&cFeature, pFeature, sizeof(cFeature));
            pEffect = CGameEffect::CreateFromItemEffect(&cFeature, NO_POINT, -1, NO_POINT);
        }
    }
    Release();
    if (pEffect == nullptr) return nullptr;
    pEffect->m_sourceId = pSprite->GetId();
    pEffect->m_flags |= EFFECT_FLAG_EQUIPPED;
    pEffect->m_casterLevel = EFFECT_CASTING_LEVEL;
    pEffect->m_sourceRes = GetResRef();
    return pEffect;
}

void CItem::Equip(CGameSprite* pSprite, SHORT nSlot, BOOL bAppearanceOnly) {
    if (pSprite == nullptr || DemandParsed() == nullptr) {
        Release();
        return;
    }
    // One demand is held for the whole change, so the resource stays put.
    CString sCode;
    const int nLayer = GetEquipLayer(sCode, AnimationIdOf(pSprite));
    const BYTE* pColors = pSprite->GetColorRangeValues();
    CGameAnimation& cAnimation = pSprite->m_animation;
    // A creature without a loaded animation skips the drawing but still gets the effects below.
    if (cAnimation.m_animation != nullptr) {
        switch (nLayer) {
            case LAYER_ARMOR:
                // EquipArmor takes a single character, so an empty code falls back to '1'.
                cAnimation.EquipArmor(sCode.IsEmpty() ? '1' : sCode[0], pColors);
                break;
            case LAYER_HELMET:
                cAnimation.EquipHelmet(sCode, pColors);
                break;
            case LAYER_SHIELD:
                cAnimation.EquipShield(sCode, pColors);
                break;
            case LAYER_WEAPON: {
                CItemAbility cAbility;
                WORD aAttacks[6];
                // The attack chances come from the ability selected at this moment, so the
                // selection has to be set before the weapon is equipped.
                if (GetAbility(pSprite->m_equipment.m_selectedWeaponAbility, cAbility)) {
                    for (int i = 0; i < 6; i++) aAttacks[i] = cAbility.GetAttackPercentage(i);
                } else {
                    // A weapon without the ability its wearer uses is damaged
                    // data; it shows without attacks.
                    memcpy(aAttacks, NO_ATTACKS, sizeof(aAttacks));
                    PlatformLogOnce("item %s shows as a weapon but has no ability %d; it shows without attacks",
                                    static_cast<LPCSTR>(GetResRef().GetResRefString()),
                                    pSprite->m_equipment.m_selectedWeaponAbility);
                }
                DWORD nFlags = GetFlags();
                // In the shield slot a weapon is drawn in the other hand: "S1" becomes "S1O", and
                // the flag says the same.
                if (nSlot == CGameSpriteEquipment::SLOT_SHIELD) {
                    sCode += "O";
                    nFlags |= ITEM_FLAGS_OFF_HAND;
                }
                cAnimation.EquipWeapon(sCode, pColors, nFlags, aAttacks);
                break;
            }
            default:
                break;
        }
    }
    // A change of looks alone must not add the effects a second time.
    if (!bAppearanceOnly) {
        const LONG nFeatures = GetEquippingEffectCount();
        for (LONG i = 0; i < nFeatures; i++) {
            CGameEffect* pEffect = MakeEquippingEffect(i, pSprite);
            if (pEffect == nullptr) continue;
            // Effects that last while the item is worn go on the list Unequip clears them from;
            // the others run on the timed list and are left alone when the item comes off.
            const BYTE nList = pEffect->m_durationType == CGameSprite::TIMING_WHILE_EQUIPPED
                                   ? CGameSprite::LIST_EQUIPPED
                                   : CGameSprite::LIST_TIMED;
            // The effect is handed to the creature and is not deleted here.
            pSprite->AddEffect(pEffect, nList, FALSE, TRUE);
        }
    }
    Release();
}

void CItem::Unequip(CGameSprite* pSprite, SHORT nSlot, BOOL bProcessNow, BOOL bAppearanceOnly) {
    if (pSprite == nullptr || DemandParsed() == nullptr) {
        Release();
        return;
    }
    if (!bAppearanceOnly) {
        const LONG nFeatures = GetEquippingEffectCount();
        for (LONG i = 0; i < nFeatures; i++) {
            CGameEffect* pEffect = MakeEquippingEffect(i, pSprite);
            if (pEffect == nullptr) continue;
            // Only effects bound to wearing the item are taken back.
            if (pEffect->m_durationType == CGameSprite::TIMING_WHILE_EQUIPPED) {
                pSprite->RemoveMatchingEquippedEffect(*pEffect);
            }
            // This effect served only as a pattern for the match and was never added to the
            // creature, so it is freed here.
            delete pEffect;
        }
        // The creature's next pass takes the change; while the game is paused
        // there is no next pass to wait for, so a caller that asks runs it now.
        if (nFeatures > 0) {
            // Skipped for an item without features, which has changed no effects.
            pSprite->m_bEvaluateEffects = TRUE;
            CVntGame* pGame = Game();
            if (bProcessNow && pGame != nullptr && !pGame->m_worldTime.m_active) pSprite->ProcessEffectList();
        }
    }
    CString sCode;
    const int nLayer = GetEquipLayer(sCode, AnimationIdOf(pSprite));
    CGameAnimation& cAnimation = pSprite->m_animation;
    // Puts the item's layer back to bare: armour to '1', the others to an empty code, all without
    // colours.
    if (cAnimation.m_animation != nullptr) {
        switch (nLayer) {
            case LAYER_ARMOR:
                cAnimation.EquipArmor('1', NO_COLORS);
                break;
            case LAYER_HELMET:
                cAnimation.EquipHelmet(CString(), NO_COLORS);
                break;
            case LAYER_SHIELD:
                cAnimation.EquipShield(CString(), NO_COLORS);
                break;
            case LAYER_WEAPON:
                // The off-hand flag tells which hand to clear, so taking off the weapon in the
                // shield slot leaves the main one showing.
                cAnimation.EquipWeapon(CString(), NO_COLORS,
                                       nSlot == CGameSpriteEquipment::SLOT_SHIELD ? ITEM_FLAGS_OFF_HAND : 0,
                                       CLEARED_ATTACKS);
                break;
            default:
                break;
        }
    }
    Release();
}
