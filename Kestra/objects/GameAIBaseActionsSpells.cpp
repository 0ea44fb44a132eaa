// Spells that any scripted object works without memorising them: cast at an
// object (113, and at once 181), at a point (114), applied straight to the
// target (160), and the immediate casts the game and the action bar ask for.
// A creature caster goes through its casting time; any other object
// releases in the same tick. Each effect goes where its target type says.
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"

namespace {

using MessagePosting::Post;

// Set in an effect's flags so the receiver's magic resistance is not rolled.
constexpr DWORD FLAG_BYPASS_RESISTANCE = 0x2;
constexpr BYTE GENERAL_NO_CASTING = 3;
constexpr DWORD STATE_DEAD = 0x800;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr SHORT STAT_CASTER_LEVEL = 34;
constexpr SHORT STAT_SANCTUARY = 63;
constexpr WORD OPCODE_END_INVISIBILITY = 136;
constexpr WORD OPCODE_END_SANCTUARY = 160;
// An ability with this target value is refused on a dead creature unless the spell is one of those
// listed below.
constexpr WORD ABILITY_TARGET_LIVING = 1;
// Spells a dead creature may still be the target of.
constexpr LONG RAISING_SPELLS[] = {12117, 25765, 32393};
constexpr WORD FEEDBACK_SPELL_CAST = 5;
constexpr WORD SEEDED_TYPE_INDEX = 304;
constexpr DWORD SEED_RANGE = 1000000;
constexpr SHORT LAUNCH_HEIGHT = 30;

// Spell data with an unknown target type is reported once per spell.
void ReportBadTarget(const CResRef& cSpell, DWORD nType) {
    // The set is shared by all calls, so the lock covers both the lookup and the insertion. Names
    // are still added at a size of 256, so at most 257 spells are reported, and after that the
    // function stays silent. This keeps the set from growing without end.
    static std::mutex s_lock;
    static std::set<std::string> s_reported;
    std::lock_guard<std::mutex> cGuard(s_lock);
    const std::string sName = static_cast<LPCSTR>(cSpell.GetResRefString());
    if (s_reported.size() > 256 || !s_reported.insert(sName).second) return;
    PlatformLog("%s: an effect of target type %u has no receivers; dropped", sName.c_str(), nType);
}

// Builds an effect from a cleared record that carries just the opcode, with the caster as both
// source and receiver. It goes out as a message like the spell's own effects, and nothing is
// posted when no effect could be made.
void PostSelfEffect(CGameAIBase* pCaster, WORD nOpcode) {
    ITEM_EFFECT cRecord;
    CGameEffect::ClearItemEffect(&cRecord, nOpcode);
    memset(cRecord.res, 0, sizeof(cRecord.res));
    CGameEffect* pEffect =
        CGameEffect::CreateFromItemEffect(&cRecord, *pCaster->GetPos(), pCaster->GetId(), POINT{-1, -1});
    if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, pCaster->GetId(), pCaster->GetId()));
}

// Holds one demand of a spell for the rest of a call.
class CSpellDemand {
public:
    // Demand and release are tied to the scope, so each early return in the casting methods gives
    // the spell back without a call of its own.
    explicit CSpellDemand(CSpell& cSpell) : m_cSpell(cSpell) { m_cSpell.Demand(); }
    ~CSpellDemand() { m_cSpell.Release(); }
    // A copy would release a second time for a single demand, so copying is ruled out.
    CSpellDemand(const CSpellDemand&) = delete;
    CSpellDemand& operator=(const CSpellDemand&) = delete;

private:
    // Only a reference is kept, so the spell must outlive the holder. Declaring the holder after a
    // local spell ensures this, since locals are destroyed in reverse order.
    CSpell& m_cSpell;
};

}  // namespace

// Refuses only one case: a dead creature as the target of a spell meant for the living. No target,
// or one that is not a creature, passes before the spell is even loaded. The first ability
// decides, whatever level the caster has.
BOOL CGameAIBase::CanCastSpell(CSpell& cSpell, CGameObject* pObject) {
    if (pObject == nullptr || pObject->GetObjectType() != TYPE_SPRITE) return TRUE;
    CSpellDemand cDemand(cSpell);
    CSpellAbility cFirst;
    if (!cSpell.GetAbility(0, cFirst)) return FALSE;
    if (cFirst.GetTarget() != ABILITY_TARGET_LIVING ||
        (static_cast<CGameSprite*>(pObject)->m_derivedStats.m_generalState & STATE_DEAD) == 0) {
        return TRUE;
    }
    // The exceptions are matched by the spell's name number, not by its resource name.
    const LONG nName = cSpell.GetName();
    for (LONG n : RAISING_SPELLS) {
        if (n == nName) return TRUE;
    }
    return FALSE;
}

// The first number of the action has two meanings. With a resource name given it is the caster
// level; without one it is the spell number, and the level comes from the creature's stats, or is
// 1 for other objects. So 12 beside a name means level 12, but 12 alone picks a spell.
CResRef CGameAIBase::GetScriptedSpell(LONG& nLevel) {
    if (!m_currAction.m_sParam1.IsEmpty()) {
        nLevel = m_currAction.m_nParam1;
    } else {
        nLevel = GetObjectType() == TYPE_SPRITE
                     ? static_cast<CGameSprite*>(this)->m_derivedStats.GetStat(STAT_CASTER_LEVEL)
                     : 1;
    }
    if (nLevel < 1) nLevel = 1;
    return CResRef(m_currAction.m_sParam1.IsEmpty() ? GetSpellResRef(m_currAction.m_nParam1) : m_currAction.m_sParam1);
}

// Takes ownership of the effect: each path either hands it to a message or projectile or deletes
// it, so the caller must not touch it afterwards. A null projectile means that the effect goes to
// the target directly.
void CGameAIBase::RouteSpellEffect(CGameEffect* pEffect, CProjectile* pProjectile, CGameObject* pTarget,
                                   const CResRef& cSpell) {
    const BOOL bAtSelf = pTarget != nullptr && pTarget->GetId() == m_id;
    switch (pEffect->m_targetType) {
        // Goes to the acting object itself, whoever the target is, and is posted at once instead
        // of waiting for the projectile to arrive.
        case 1:
            pEffect->m_flags |= FLAG_BYPASS_RESISTANCE;
            Post(new CMessageAddEffect(pEffect, m_id, m_id));
            return;
        case 2:
            if (bAtSelf) pEffect->m_flags |= FLAG_BYPASS_RESISTANCE;
            // The projectile has priority, so the effect arrives with it. With neither a
            // projectile nor a target there is no receiver, and the effect is deleted here.
            if (pProjectile != nullptr) {
                pProjectile->AddEffect(pEffect);
            } else if (pTarget != nullptr) {
                Post(new CMessageAddEffect(pEffect, m_id, pTarget->GetId()));
            } else {
                delete pEffect;
            }
            return;
        default:
            // The effect is passed by reference and stays owned here, which is why this path alone
            // reaches the delete at the end.
            if (!SendEffectToMany(*pEffect, pTarget)) ReportBadTarget(cSpell, pEffect->m_targetType);
            break;
    }
    delete pEffect;
}

// Expects the caller to hold a demand on the spell and to have chosen the ability. Effects are
// routed first, so those that travel are on the projectile before it is fired.
SHORT CGameAIBase::ReleaseSpell(CSpell& cSpell, LONG nAbility, const CSpellAbility& cAbility, CGameObject* pTarget,
                                const POINT& ptTarget) {
    const WORD nType = cAbility.GetProjectileType();
    CProjectile* pProjectile = CProjectile::CreateProjectile(nType, this);
    const WORD nFeatures = cAbility.GetFeatureCount();
    for (WORD i = 0; i < nFeatures; i++) {
        CGameEffect* pEffect = cSpell.GetAbilityEffect(nAbility, i, this);
        if (pEffect == nullptr) continue;
        // The origin fields must be set before routing, because the effect may already belong to a
        // message or a projectile when that call returns.
        pEffect->m_source = m_pos;
        pEffect->m_sourceId = m_id;
        pEffect->m_target = ptTarget;
        RouteSpellEffect(pEffect, pProjectile, pTarget, cSpell.GetResRef());
    }
    if (GetObjectType() == TYPE_SPRITE) {
        static_cast<CGameSprite*>(this)->FeedBack(FEEDBACK_SPELL_CAST, 0, 0, 0, cSpell.GetName(), 0);
    }
    const LONG nTargetId = pTarget != nullptr ? pTarget->GetId() : CGameObjectArray::INVALID_INDEX;
    DWORD nSeed = 0;
    // The seed is drawn once and used for both this projectile and the message, so the two agree.
    // Draws of 31 and 0 give 1015808, which the remainder brings down to 15808.
    if (pProjectile->m_wProjectileType == SEEDED_TYPE_INDEX) {
        // Two draws: one gives only 0..32767.
        nSeed = (static_cast<DWORD>(WinRand()) * 32768u + static_cast<DWORD>(WinRand())) % SEED_RANGE;
        pProjectile->m_nRandomValue = nSeed;
        pProjectile->SetWanderSeed(nSeed);
    }
    // Posted while the projectile is still held here, since its target size is read for the
    // message and the pointer is given up just below.
    Post(new CMessageFireProjectile(nType, ptTarget, pProjectile->GetTargetSize(this), m_id, nTargetId, nSeed));
    if (m_pArea != nullptr) {
        pProjectile->Fire(m_pArea, m_id, nTargetId, ptTarget.x, ptTarget.y, LAUNCH_HEIGHT, 0);
    } else {
        delete pProjectile;
    }
    return ACTION_DONE;
}

// Called again on each tick while it returns ACTION_NORMAL, with m_nActionTicks as its clock. The
// spell, level and ability are worked out afresh each time, so nothing is kept between calls. For
// 113 the check on the target is repeated too, so a target that dies midway can end the cast.
SHORT CGameAIBase::InvokeSpell(CGameObject* pTarget, BOOL bAtPoint) {
    const SHORT nId = m_currAction.m_nId;
    if (GetAIType()->m_nGeneral == GENERAL_NO_CASTING) return ACTION_DONE;
    if (!bAtPoint && pTarget == nullptr) return ACTION_ERROR;
    LONG nLevel = 1;
    CSpell cSpell(GetScriptedSpell(nLevel));
    CSpellDemand cDemand(cSpell);
    if (nId == 113 && !CanCastSpell(cSpell, pTarget)) return ACTION_ERROR;
    CSpellAbility cAbility;
    // The level is capped before the cast to WORD, where 65537 would otherwise wrap to 1.
    const LONG nAbility = cSpell.ChooseAbility(static_cast<WORD>(nLevel > 0xFFFF ? 0xFFFF : nLevel), &cAbility);
    if (nAbility < 0) return ACTION_ERROR;
    const POINT ptTarget = bAtPoint ? m_currAction.m_ptParam : *pTarget->GetPos();
    if (GetObjectType() == TYPE_SPRITE && nId != 181) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(this);
        // The chant and the end of hiding belong to the first tick alone. A spell on oneself
        // leaves invisibility and sanctuary in place. bAtPoint is tested first because there is no
        // target object to ask in that case.
        if (m_nActionTicks == 0) {
            pSprite->PlayCastingChant(&cSpell, &cAbility, ptTarget);
            if (bAtPoint || pTarget->GetId() != m_id) {
                if ((pSprite->m_derivedStats.m_generalState & STATE_INVISIBLE) != 0) {
                    PostSelfEffect(this, OPCODE_END_INVISIBILITY);
                }
                if (pSprite->m_derivedStats.GetStat(STAT_SANCTUARY) != 0) PostSelfEffect(this, OPCODE_END_SANCTUARY);
            }
        }
        // One unit of casting time is ten ticks. A time of 5 gives 50: the creature conjures
        // through tick 45, changes to the cast sequence at 46 and releases at 50. A time of 0
        // skips conjuring and releases on the first call.
        const LONG nTime = static_cast<LONG>(cAbility.GetCastingTime()) * 100 / 10;
        if (m_nActionTicks < nTime - 4) {
            if (pSprite->m_nSequence != CGameAnimationType::SEQ_CONJURE)
                Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_CONJURE));
            return ACTION_NORMAL;
        }
        // The comparison keeps the message and the sound from being repeated on each of the last
        // ticks once the sequence has changed.
        if (pSprite->m_nSequence != CGameAnimationType::SEQ_CAST) {
            Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_CAST));
            pSprite->PlayCastingSound(&cSpell, &cAbility);
        }
        if (m_nActionTicks < nTime) return ACTION_NORMAL;
    }
    return ReleaseSpell(cSpell, nAbility, cAbility, bAtPoint ? nullptr : pTarget, ptTarget);
}

SHORT CGameAIBase::InvokeSpellOnObject(CGameObject* pTarget) { return InvokeSpell(pTarget, FALSE); }

SHORT CGameAIBase::InvokeSpellAtPoint() { return InvokeSpell(nullptr, TRUE); }

// Works without a projectile, a casting time or a choice by level: the effects of ability 0 are
// routed at once. Those aimed at the caster still go to the acting object, not to pTarget.
SHORT CGameAIBase::ApplySpellDirectly(CGameObject* pTarget) {
    LONG nLevel = 1;
    CSpell cSpell(GetScriptedSpell(nLevel));
    if (pTarget == nullptr) return ACTION_ERROR;
    CSpellDemand cDemand(cSpell);
    if (!CanCastSpell(cSpell, pTarget)) return ACTION_ERROR;
    CSpellAbility cAbility;
    if (!cSpell.GetAbility(0, cAbility)) return ACTION_ERROR;
    const WORD nFeatures = cAbility.GetFeatureCount();
    for (WORD i = 0; i < nFeatures; i++) {
        CGameEffect* pEffect = cSpell.GetAbilityEffect(0, i, this);
        if (pEffect == nullptr) continue;
        pEffect->m_source = m_pos;
        pEffect->m_sourceId = m_id;
        pEffect->m_target = *pTarget->GetPos();
        RouteSpellEffect(pEffect, nullptr, pTarget, cSpell.GetResRef());
    }
    PlatformLog("Spell %s: applied to object %ld", static_cast<LPCSTR>(cSpell.GetResRef().GetResRefString()),
                static_cast<long>(pTarget->GetId()));
    return ACTION_DONE;
}

SHORT CGameAIBase::CastSpellImmediate(const CResRef& cName, CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    return CastSpellImmediateAt(cName, pTarget, *pTarget->GetPos());
}

SHORT CGameAIBase::CastSpellImmediateAtPoint(const CResRef& cName, const POINT& pt) {
    return CastSpellImmediateAt(cName, nullptr, pt);
}

// Goes from name to release in a single call, with no chant or waiting ticks. A null target means
// a cast at the point. The level is asked for with the spell itself, and is at least 1 before an
// ability is chosen.
SHORT CGameAIBase::CastSpellImmediateAt(const CResRef& cName, CGameObject* pTarget, const POINT& ptTarget) {
    CSpell cSpell(cName);
    CSpellDemand cDemand(cSpell);
    LONG nLevel = GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(this)->GetCasterLevel(&cSpell) : 1;
    if (nLevel < 1) nLevel = 1;
    CSpellAbility cAbility;
    const LONG nAbility = cSpell.ChooseAbility(static_cast<WORD>(nLevel > 0xFFFF ? 0xFFFF : nLevel), &cAbility);
    if (nAbility < 0) return ACTION_ERROR;
    return ReleaseSpell(cSpell, nAbility, cAbility, pTarget, ptTarget);
}
