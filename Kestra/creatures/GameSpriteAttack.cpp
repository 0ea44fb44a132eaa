// Attacking a named target: actions 3, 98, 105 and 134 walk into reach and
// then run the round engine, whose attack tables decide each tick of a
// round of 100 ticks: the swing, its wind-up, the strikes allowed this
// round (off hand and half attacks included) and the impact, where the
// to-hit and damage rolls are made and the weapon's effects and charges
// are spent, or a shot is fired.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "effects/Immunities.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "screens/ButtonData.h"
#include "script/AIObjectAccess.h"
#include "script/AITrigger.h"

namespace {

typedef CGameSpriteEquipment E;

constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr DWORD STATE_HELPLESS = 0x1;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_DEAD = 0x800;
constexpr SHORT ACTION_ATTACK = 3;
constexpr SHORT ACTION_ATTACK_ONE_ROUND = 105;
constexpr SHORT LAST_ACTION_STRIKE = 3;
constexpr SHORT LAST_ACTION_WALK = 22;
constexpr SHORT TRIGGER_ATTACKED = 2;
constexpr SHORT TRIGGER_NO_WEAPON_USE = 9;
constexpr SHORT TRIGGER_HIT = 32;
constexpr SHORT TRIGGER_TARGET_LOST = 38;
constexpr LONG PAUSE_WEAPON_UNUSABLE = 1;
constexpr LONG PAUSE_TARGET_GONE = 32;
constexpr LONG PAUSE_ROUND_ENDED = 64;
constexpr WORD DEPLETION_NEEDS_CHARGES = 3;
constexpr BYTE SEQ_SWING = 0;
constexpr BYTE SEQ_SHOOT = 8;
constexpr BYTE VOICE_BATTLE_CRY = 5;
constexpr WORD FEEDBACK_NEW_TARGET = 6;
constexpr WORD FEEDBACK_IMMUNE_TO_WEAPON = 37;
constexpr WORD OPCODE_BECOME_VISIBLE = 136;
constexpr WORD OPCODE_END_SANCTUARY = 160;
constexpr SHORT STAT_UNTARGETABLE_BY_ATTACK = 63;

using MessagePosting::Post;

void PostTrigger(LONG nTo, LONG nFrom, SHORT nTrigger, const CAIObjectType& cObject) {
    Post(new CMessageAddTrigger(nTo, nFrom, CAITrigger(nTrigger, cObject, 0)));
}

BYTE PersonalSpace(CGameSprite* p) {
    return p->m_animation.m_animation != nullptr ? p->m_animation.GetPersonalSpace() : 3;
}

BOOL Flies(CGameSprite* p) {
    return p->m_animation.m_animation != nullptr &&
           p->m_animation.GetMovementType() == CGameAnimationType::MOVEMENT_FLYING;
}

// An attack needs a weapon ability that strikes now: no launcher on its own,
// and no spent charges where the ability needs them.
BOOL IsSpentOrLauncher(const CItem* pItem, SHORT nAbility, const CItemAbility& cAbility) {
    if (cAbility.GetType() == CItem::ABILITY_LAUNCHER) return TRUE;
    return cAbility.GetDepletion() == DEPLETION_NEEDS_CHARGES && pItem->GetUsageCount(nAbility) == 0 &&
           cAbility.GetCharges() != 0;
}

}  // namespace

BYTE CGameSprite::GetSizeTerm(CGameSprite* pTarget) {
    const BYTE a = PersonalSpace(this);
    const BYTE b = pTarget != nullptr ? PersonalSpace(pTarget) : 3;
    return static_cast<BYTE>(((a - 1) >> 1) + ((b - 1) >> 1) - 1);
}

BOOL CGameSprite::IsTargetInReach(CGameSprite* pTarget) {
    CItem* pItem = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS];
    CItemAbility cAbility;
    GetAbilityOrBuiltIn(pItem, m_equipment.m_selectedWeaponAbility, cAbility);
    const LONG dx = m_pos.x / CELL_WIDTH - pTarget->m_pos.x / CELL_WIDTH;
    const LONG dy = m_pos.y / CELL_HEIGHT - pTarget->m_pos.y / CELL_HEIGHT;
    const BOOL bRanged = cAbility.GetType() == CItem::ABILITY_RANGED;
    const LONG nLarger = std::max(std::abs(dx), std::abs(dy));
    const LONG nDistance = bRanged ? dx * dx + dy * dy : nLarger * nLarger;
    LONG nRange = cAbility.GetRange() + 1;
    if (bRanged) {
        SHORT nSlot = 0;
        CItem* pLauncher = GetLauncher(&cAbility, nSlot);
        CItemAbility cLauncher;
        if (pLauncher != nullptr && pLauncher->GetAbility(0, cLauncher)) {
            nRange = std::max<LONG>(nRange, cLauncher.GetRange() + 1);
        }
    }
    const LONG nReach = nRange + GetSizeTerm(pTarget);
    const BOOL bNear = nDistance <= nReach * nReach || (m_bInSwing && nDistance <= (nReach + 1) * (nReach + 1));
    if (!bNear) return FALSE;
    if (m_pArea == nullptr) return TRUE;
    return m_pArea->CheckLineOfSight(pTarget->m_pos, m_pos, GetVisibleTerrainTable(), pTarget->CanAcceptOrders(FALSE));
}

// The steps of an attack once the target is known to be fit: the new
// target's notice, the battle music and cry, walking or the round.
SHORT CGameSprite::AttackStep(CGameSprite* pTarget, BOOL bRetarget) {
    if (m_lastAttackTarget != pTarget->GetId()) {
        FeedBack(FEEDBACK_NEW_TARGET, 0, 0, 0, pTarget->GetNameRef(), 0);
        m_lastAttackTarget = pTarget->GetId();
    }
    if (m_pArea != nullptr) m_pArea->PlaySong(3, 66036);
    if (m_nActionTicks == 0 && (bRetarget || m_currAction.m_nId == ACTION_ATTACK)) {
        CVntGame* pGame = Game();
        const BOOL bMember = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
        if (!bMember || WinRand() % 6 == 0) Post(new CMessagePlayVoiceKind(VOICE_BATTLE_CRY, TRUE, FALSE, m_id, m_id));
    }
    if (!IsTargetInReach(pTarget)) {
        // Close enough to walk no further is not close enough to strike
        // when a wall stands between: an attacker whose walk ended there
        // (a companion held the way beside the target, and the search
        // again went to the nearest open cell, across the wall) would wait
        // for ever. It keeps asking for a way until it sees its target.
        SHORT nStatus = MoveToObject(pTarget, TRUE);
        if (nStatus == ACTION_DONE) nStatus = ACTION_INTERRUPTABLE;
        m_nLastActionId = LAST_ACTION_WALK;
        return nStatus;
    }
    if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));
    if (m_nAttackRoundTime == -2) m_nAttackRoundTime = -1;
    const SHORT nStatus = ProcessAttackRound(pTarget);
    m_nLastActionId = LAST_ACTION_STRIKE;
    if (bRetarget) {
        if (m_nAttackRoundTime == 0 && m_nActionTicks >= 1) SetAutoPauseInfo(PAUSE_ROUND_ENDED);
        return nStatus;
    }
    if (m_nAttackRoundTime <= 0 && m_nActionTicks >= 1) {
        SetAutoPauseInfo(PAUSE_ROUND_ENDED);
        if (m_currAction.m_nId == ACTION_ATTACK_ONE_ROUND) return ACTION_DONE;
    }
    return nStatus;
}

BOOL CGameSprite::IsLostTarget(CGameSprite* pTarget) {
    return pTarget == nullptr || Flies(pTarget) ||
           ((pTarget->m_derivedStats.m_generalState & STATE_INVISIBLE) && !CanSeeInvisible()) ||
           pTarget->m_derivedStats.GetStat(STAT_UNTARGETABLE_BY_ATTACK) != 0 || pTarget->m_bUnattackable != 0;
}

SHORT CGameSprite::AttackObject(CGameSprite* pTarget) {
    if (IsLostTarget(pTarget)) {
        SetAutoPauseInfo(PAUSE_TARGET_GONE);
        PostTrigger(m_id, m_id, TRIGGER_TARGET_LOST, m_currAction.m_target);
        return ACTION_ERROR;
    }
    if (pTarget == this) return ACTION_ERROR;
    const BOOL bFist = m_equipment.m_selectedWeapon == E::SLOT_FIST;
    if ((pTarget->m_derivedStats.m_generalState & STATE_DEAD) ||
        ((pTarget->m_derivedStats.m_generalState & STATE_HELPLESS) && bFist)) {
        SetAutoPauseInfo(PAUSE_TARGET_GONE);
        return ACTION_DONE;
    }
    CItem* pItem = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS];
    CItemAbility cAbility;
    if (pItem == nullptr) {
        EquipMostDamagingMelee();
        SetAutoPauseInfo(PAUSE_WEAPON_UNUSABLE);
        return ACTION_ERROR;
    }
    if (!pItem->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility)) {
        SetAutoPauseInfo(PAUSE_WEAPON_UNUSABLE);
        return ACTION_ERROR;
    }
    if (IsSpentOrLauncher(pItem, m_equipment.m_selectedWeaponAbility, cAbility)) {
        CAITrigger cTrigger(TRIGGER_NO_WEAPON_USE, m_typeAI, 0);
        cTrigger.m_sParam1 = pItem->GetResRef().GetResRefString();
        Post(new CMessageAddTrigger(m_id, m_id, cTrigger));
        return ACTION_ERROR;
    }
    return AttackStep(pTarget, FALSE);
}

SHORT CGameSprite::AttackRetarget() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    if (m_nActionTicks == 0) {
        CAIObjectType cType(m_currAction.m_target);
        cType.Decode(this);
        m_currAction.m_third = cType;
    }
    CGameObject* pObject = GetObjectShareOfType(m_currAction.m_third, CGameObject::TYPE_SPRITE);
    CGameSprite* pTarget = static_cast<CGameSprite*>(pObject);
    const BOOL bFist = m_equipment.m_selectedWeapon == E::SLOT_FIST;
    const BOOL bInvalid =
        IsLostTarget(pTarget) || pTarget == this || (pTarget->m_derivedStats.m_generalState & STATE_DEAD) ||
        ((pTarget->m_derivedStats.m_generalState & STATE_HELPLESS) && bFist);
    SHORT nStatus;
    if (bInvalid) {
        if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
        if (m_pArea == nullptr) return ACTION_ERROR;
        CAIObjectType cType(m_currAction.m_target);
        cType.Decode(this);
        const LONG nFound = m_pArea->GetNearest(m_id, cType, GetVisualRange(), GetVisibleTerrainTable(), TRUE,
                                                CanSeeInvisible(), TRUE, 0);
        if (nFound == -1) return ACTION_DONE;
        cType.m_nInstance = nFound;
        m_currAction.m_third = cType;
        CGameObject* pFound = GetObjectShareOfType(cType, CGameObject::TYPE_SPRITE);
        if (pFound == nullptr) return ACTION_ERROR;
        ReleaseObject(pFound->GetId());
        return ACTION_INTERRUPTABLE;
    }
    CItem* pItem = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS];
    CItemAbility cAbility;
    if (pItem == nullptr) {
        EquipMostDamagingMelee();
        nStatus = ACTION_ERROR;
    } else if (!pItem->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility) ||
               IsSpentOrLauncher(pItem, m_equipment.m_selectedWeaponAbility, cAbility)) {
        CAITrigger cTrigger(TRIGGER_NO_WEAPON_USE, m_typeAI, 0);
        cTrigger.m_sParam1 = pItem->GetResRef().GetResRefString();
        Post(new CMessageAddTrigger(m_id, m_id, cTrigger));
        nStatus = ACTION_ERROR;
    } else {
        nStatus = AttackStep(pTarget, TRUE);
        if (m_nActionTicks > m_currAction.m_nParam1) nStatus = ACTION_DONE;
    }
    ReleaseObject(pTarget->GetId());
    return nStatus;
}

void CGameSprite::SetAttackSequence(BYTE nSequence) {
    if (m_nSequence != nSequence) Post(new CMessageSetSequence(m_id, m_id, nSequence));
}

// The shot for the next ranged swing, made afresh.
void CGameSprite::PrepareProjectile(const CItemAbility& cAbility) {
    delete m_pCurrentProjectile;
    m_pCurrentProjectile = CProjectile::CreateProjectile(cAbility.GetWord(0x2A), this);
}

SHORT CGameSprite::ProcessAttackRound(CGameSprite* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    SHORT nSlot = m_equipment.m_selectedWeapon % E::NUM_SLOTS;
    SHORT nAbility = m_equipment.m_selectedWeaponAbility;
    if (IsOffHandSwing(m_bOffHandSwing)) {
        nSlot = E::SLOT_SHIELD;
        nAbility = 0;
    }
    CItem* pItem = m_equipment.m_items[nSlot];
    if (pItem == nullptr) {
        EquipMostDamagingMelee();
        nSlot = E::SLOT_FIST;
        nAbility = 0;
        pItem = m_equipment.m_items[E::SLOT_FIST];
        if (pItem == nullptr) {
            // A creature file without its fist: it strikes with the bare
            // hands the built-in ability describes.
            static std::atomic<bool> s_bLogged{false};
            if (!s_bLogged.exchange(true)) PlatformLog("A creature without a fist item strikes with bare hands");
        }
    }
    if (pItem != nullptr) m_stats.RecordWeaponUse(pItem->GetResRef());
    CItemAbility cAbility;
    GetAbilityOrBuiltIn(pItem, nAbility, cAbility);
    if (cAbility.GetType() == CItem::ABILITY_LAUNCHER) return ACTION_ERROR;
    const BOOL bRanged = cAbility.GetType() == CItem::ABILITY_RANGED;
    SHORT nLauncherSlot = 0;
    CItem* pLauncher = bRanged ? GetLauncher(&cAbility, nLauncherSlot) : nullptr;

    if (m_nDirection != GetDirection(pTarget->m_pos)) {
        Post(new CMessageSetDirectionToward(m_id, m_id, pTarget->m_pos));
    }
    if (m_nAttackRoundTime == -1) {
        m_nAttackRoundTime = 0;
        LONG nRow = std::max<LONG>(cAbility.GetWord(0x12) - m_derivedStats.m_nPhysicalSpeed, 0);
        nRow += RandomRange(6, -m_derivedStats.m_nLuck) - 3;
        m_nAttackRow = static_cast<SHORT>(std::max<LONG>(0, std::min<LONG>(10, nRow)));
        m_bSwingAllowed = 0;
        m_bOffHandSwing = FALSE;
        if (bRanged) PrepareProjectile(cAbility);
    }
    const SHORT nAttacks = m_derivedStats.m_nNumberOfAttacks;
    BYTE nPhase = 0;
    if (nAttacks >= 1 && m_animation.m_animation != nullptr) {
        const BYTE nTable = static_cast<BYTE>(nAttacks <= 5 ? nAttacks : nAttacks - 5);
        nPhase = m_animation.LookupRandomBase(nTable, static_cast<BYTE>(m_nAttackRow),
                                              static_cast<BYTE>(m_nAttackRoundTime));
    }
    switch (nPhase) {
        case 0:
            m_bInSwing = FALSE;
            if (m_nSequence != SEQ_READY && m_nSequence != SEQ_SHOOT && m_nSequence != SEQ_SWING) {
                SetAttackSequence(SEQ_READY);
            }
            return ACTION_INTERRUPTABLE;
        case 6:
            if (!bRanged) {
                SetAttackSequence(SEQ_SWING);
                Post(new CMessageSetLastAttacker(pTarget->GetId(), m_id, m_typeAI));
            }
            return ACTION_INTERRUPTABLE;
        case 7:
            m_bInSwing = TRUE;
            if (!bRanged) {
                SetAttackSequence(SEQ_SWING);
            } else if (m_bSwingAllowed) {
                SetAttackSequence(SEQ_SHOOT);
            }
            return ACTION_NORMAL;
        case 8:
            m_bInSwing = FALSE;
            return ACTION_NORMAL;
        case 9:
            return StrikeAtImpact(pTarget, pItem, nSlot, nAbility, cAbility, pLauncher);
        case 15:
            m_bInSwing = FALSE;
            if (m_nSequence != SEQ_READY && m_nSequence != SEQ_SHOOT && m_nSequence != SEQ_SWING) {
                SetAttackSequence(SEQ_READY);
            }
            if (bRanged) {
                delete m_pCurrentProjectile;
                m_pCurrentProjectile = nullptr;
            }
            m_nAttackRoundTime = -2;
            return ACTION_INTERRUPTABLE;
        default:
            break;
    }
    if (nPhase > 10 && nPhase < 15) {
        const SHORT k = static_cast<SHORT>(nPhase - 10);
        BOOL bStrike = FALSE;
        BOOL bOff = FALSE;
        BOOL bSwing = FALSE;
        if (nAttacks <= 5) {
            bStrike = bSwing = k <= nAttacks;
            bOff = k == nAttacks && bStrike;
        } else if (k < nAttacks - 5) {
            bStrike = bSwing = TRUE;
            bOff = k == nAttacks - 6;
        } else if (k == nAttacks - 5) {
            bSwing = TRUE;
            bStrike = WinRand() % 2 == 0;
        }
        m_bInSwing = bSwing;
        m_bSwingAllowed = static_cast<BYTE>(bStrike);
        m_bOffHandSwing = bOff;
        if (!bRanged) {
            SetAttackSequence(SEQ_SWING);
        } else if (bStrike) {
            SetAttackSequence(SEQ_SHOOT);
        }
    }
    return ACTION_NORMAL;
}

SHORT CGameSprite::StrikeAtImpact(CGameSprite* pTarget, CItem* pItem, SHORT nSlot, SHORT nAbility,
                                  const CItemAbility& cAbility, CItem* pLauncher) {
    m_bInSwing = TRUE;
    Post(new CMessageSetLastAttacker(pTarget->GetId(), m_id, m_typeAI));
    const BOOL bRanged = cAbility.GetType() == CItem::ABILITY_RANGED;
    const BOOL bStrikes = m_bSwingAllowed != 0;
    for (WORD nOpcode : {OPCODE_BECOME_VISIBLE, OPCODE_END_SANCTUARY}) {
        const BOOL bApplies = nOpcode == OPCODE_BECOME_VISIBLE ? (m_derivedStats.m_generalState & STATE_INVISIBLE) != 0
                                                               : m_derivedStats.GetStat(STAT_UNTARGETABLE_BY_ATTACK) != 0;
        if (!bApplies) continue;
        ITEM_EFFECT cRecord;
        memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
        CGameEffect::ClearItemEffect(&cRecord, nOpcode);
        cRecord.durationType = CGameEffect::TIMING_PERMANENT;
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cRecord, m_pos, m_id, POINT{-1, -1});
        if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, m_id, m_id));
    }
    CWeaponIdentification cWeapon;
    if (pItem != nullptr) pItem->GetWeaponIdentification(&cWeapon);
    const BOOL bImmune = pItem != nullptr && pTarget->m_derivedStats.m_cImmunitiesWeapon.OnList(cWeapon);
    if (bRanged) {
        if (bStrikes) SetAttackSequence(SEQ_SHOOT);
        if (m_pCurrentProjectile == nullptr) PrepareProjectile(cAbility);
        if (m_pCurrentProjectile != nullptr && bStrikes) {
            BOOL bCritical = FALSE;
            const BOOL bHit = RollToHit(pTarget, pItem, nAbility, bCritical, m_bOffHandSwing);
            if (!bHit) {
                m_pCurrentProjectile->ClearEffects();
            } else if (bImmune) {
                FeedBack(FEEDBACK_IMMUNE_TO_WEAPON, 0, 0, 0, -1, 0);
                m_pCurrentProjectile->ClearEffects();
            } else {
                CGameEffect* pDamage = RollDamage(pItem, pLauncher, nAbility, bCritical, pTarget->m_typeAI,
                                                  pTarget->m_nDirection, GetDirection(pTarget->m_pos), pTarget,
                                                  m_bOffHandSwing);
                if (pDamage != nullptr) m_pCurrentProjectile->AddEffect(pDamage);
                UseItemAbility(m_pCurrentProjectile, pItem, nAbility, pTarget->m_pos);
            }
            CProjectile* pShot = m_pCurrentProjectile;
            m_pCurrentProjectile = nullptr;
            const SHORT nHeight = pShot->GetTargetSize(this);
            DWORD nExtra = 0;
            if (pShot->m_wProjectileType + 1 == 304) nExtra = static_cast<DWORD>(WinRand() * 32768 + WinRand()) % 1000000;
            pShot->m_nRandomValue = nExtra;
            Post(new CMessageFireProjectile(static_cast<WORD>(pShot->m_wProjectileType + 1), pTarget->m_pos, nHeight,
                                            m_id, pTarget->GetId(), nExtra));
            if (m_pArea != nullptr) {
                pShot->Fire(m_pArea, m_id, pTarget->GetId(), pTarget->m_pos.x, pTarget->m_pos.y, nHeight, 6);
            } else {
                delete pShot;
            }
            PrepareProjectile(cAbility);
        }
    } else {
        SetAttackSequence(SEQ_SWING);
        if (bStrikes) {
            BOOL bCritical = FALSE;
            if (RollToHit(pTarget, pItem, nAbility, bCritical, m_bOffHandSwing)) {
                PostTrigger(pTarget->GetId(), m_id, TRIGGER_HIT, m_typeAI);
                if (bImmune) {
                    FeedBack(FEEDBACK_IMMUNE_TO_WEAPON, 0, 0, 0, -1, 0);
                } else {
                    CGameEffect* pDamage = RollDamage(pItem, nullptr, nAbility, bCritical, pTarget->m_typeAI,
                                                      pTarget->m_nDirection, GetDirection(pTarget->m_pos), pTarget,
                                                      m_bOffHandSwing);
                    if (pDamage != nullptr) Post(new CMessageAddEffect(pDamage, m_id, pTarget->GetId()));
                }
                ApplyWeaponEffects(pTarget, pItem, nAbility, cAbility);
            }
        }
    }
    SHORT nStatus = ACTION_NORMAL;
    if (bStrikes && pItem != nullptr && cAbility.GetCharges() != 0) {
        const WORD nUses = pItem->GetUsageCount(nAbility);
        if (nUses > 0) pItem->SetUsageCount(nAbility, static_cast<WORD>(nUses - 1));
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = 2;
        cButton.m_abilityRef.m_slot = nSlot;
        cButton.m_abilityRef.m_abilityIndex = nAbility;
        AdjustQuickSlotCount(cButton, -1, FALSE);
        if (UseItemCharge(nSlot, nAbility)) {
            SetAutoPauseInfo(PAUSE_WEAPON_UNUSABLE);
            nStatus = ACTION_ERROR;
        }
    }
    PostTrigger(pTarget->GetId(), m_id, TRIGGER_ATTACKED, m_typeAI);
    return nStatus;
}

// A shot's effects, the ammunition's and then its launcher's, by whom each
// is aimed at: the shooter, the projectile's target on impact, the party or
// creatures of the area.
void CGameSprite::UseItemAbility(CProjectile* pProjectile, CItem* pItem, SHORT nAbility, const POINT& ptTarget) {
    CItemAbility cAbility;
    if (pItem == nullptr || !pItem->GetAbility(nAbility, cAbility)) return;
    SHORT nLauncherSlot = 0;
    CItem* pLauncher = GetLauncher(&cAbility, nLauncherSlot);
    CItemAbility cLauncherAbility;
    if (pLauncher != nullptr && !pLauncher->GetAbility(0, cLauncherAbility)) pLauncher = nullptr;
    struct SSource {
        CItem* pItem;
        SHORT nAbility;
        WORD nFeatures;
    };
    const SSource aSources[2] = {{pItem, nAbility, cAbility.GetFeatureCount()},
                                 {pLauncher, 0, pLauncher != nullptr ? cLauncherAbility.GetFeatureCount() : WORD(0)}};
    for (const SSource& c : aSources) {
        for (WORD n = 0; c.pItem != nullptr && n < c.nFeatures; n++) {
            CGameEffect* pEffect = c.pItem->GetAbilityEffect(c.nAbility, n, this);
            if (pEffect == nullptr) continue;
            pEffect->m_source = m_pos;
            pEffect->m_sourceId = m_id;
            pEffect->m_target = ptTarget;
            AdjustDamageByTypeBonus(this, pEffect);
            switch (pEffect->m_targetType) {
                case 1:
                    Post(new CMessageAddEffect(pEffect, m_id, m_id));
                    continue;
                case 2:
                    if (pProjectile != nullptr) {
                        pProjectile->AddEffect(pEffect);
                        continue;
                    }
                    break;
                case 3:
                    ApplyEffectToParty(*pEffect);
                    break;
                case 4:
                case 5:
                case 6:
                case 8:
                    if (m_pArea != nullptr) {
                        const BYTE nType = static_cast<BYTE>(pEffect->m_targetType);
                        m_pArea->SendTriggerToAll(pEffect, nType == 5, nType == 6, m_typeAI.m_nSpecific,
                                                  nType == 8 ? m_id : CGameObjectArray::INVALID_INDEX);
                    }
                    break;
                default:
                    break;
            }
            delete pEffect;
        }
    }
}

// The ability's own effects on a hit, by whom each is aimed at: the
// wielder, the target, the party or creatures of the area.
void CGameSprite::ApplyWeaponEffects(CGameSprite* pTarget, CItem* pItem, SHORT nAbility,
                                     const CItemAbility& cAbility) {
    if (pItem == nullptr) return;
    for (LONG n = 0; n < cAbility.GetFeatureCount(); n++) {
        CGameEffect* pEffect = pItem->GetAbilityEffect(nAbility, n, this);
        if (pEffect == nullptr) continue;
        pEffect->m_source = m_pos;
        pEffect->m_sourceId = m_id;
        pEffect->m_target = pTarget->m_pos;
        AdjustDamageByTypeBonus(this, pEffect);
        switch (pEffect->m_targetType) {
            case 1:
                Post(new CMessageAddEffect(pEffect, m_id, m_id));
                break;
            case 2:
                Post(new CMessageAddEffect(pEffect, m_id, pTarget->GetId()));
                break;
            default:
                SendEffectToMany(*pEffect, pTarget);
                delete pEffect;
                break;
        }
    }
}
