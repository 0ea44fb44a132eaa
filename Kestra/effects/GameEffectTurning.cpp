// The expansion's strikes by what a creature is: a priest's turning of the
// undead, a drain that rewards its caster when it kills, and two strikes
// that slay or hurt creatures of some races. Each applies once; what it
// starts travels as messages, so that every machine applies it.
#include <cstring>

#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptState.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "script/AIAction.h"
#include "script/AITrigger.h"

namespace {

constexpr WORD OPCODE_STR = 44;
constexpr WORD OPCODE_DEX = 15;
constexpr WORD OPCODE_CON = 10;
constexpr WORD OPCODE_DEATH = 13;
constexpr WORD OPCODE_VISUAL_SPELL_HIT = 141;
constexpr WORD OPCODE_CHANGE_ALLEGIANCE = 263;
constexpr WORD OPCODE_SUMMON_NAMED = 259;
constexpr LONG DEATH_KIND = 8;
constexpr LONG COMMAND_MODE = 4;
constexpr DWORD COMMAND_SECONDS = 60;
constexpr SHORT TRIGGER_TURNED_BY = 8;
constexpr SHORT ACTION_RUN_AWAY = 184;
constexpr LONG DRAIN_REWARD_SECONDS = 1000;
constexpr DWORD RAISED_SECONDS = 100000;
constexpr LONG DRAIN_TYPE = 0x10000000;
constexpr LONG SLAY_PROJECTILE = 84;
constexpr BYTE LIST_TIMED = 1;

// The caster taken for reading for the length of an application.
class CCasterShare {
public:
    // m_pRegistry records that a share was granted, even when the object turns out not to be a
    // creature. The destructor therefore gives back exactly what was taken, while Get answers null
    // both for a missing object and for one of another type.
    explicit CCasterShare(LONG nId) : m_nId(nId) {
        CVntGame* pGame = Game();
        CGameObject* pObject = nullptr;
        if (pGame != nullptr && pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH,
                                                                      &pObject) == CGameObjectArray::SUCCESS) {
            m_pRegistry = &pGame->m_cObjectArray;
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) m_pCaster = static_cast<CGameSprite*>(pObject);
        }
    }
    ~CCasterShare() {
        if (m_pRegistry != nullptr) m_pRegistry->ReleaseShare(m_nId, CGameObjectArray::THREAD_ASYNCH);
    }
    // A copy would release the same share a second time.
    CCasterShare(const CCasterShare&) = delete;
    CCasterShare& operator=(const CCasterShare&) = delete;
    CGameSprite* Get() const { return m_pCaster; }

private:
    LONG m_nId;
    CGameObjectArray* m_pRegistry = nullptr;
    CGameSprite* m_pCaster = nullptr;
};

// A new effect of the factory from its entry, at a point, from a source.
CGameEffect* Made(ITEM_EFFECT& e, const POINT& ptSource, LONG nSourceId) {
    return CGameEffect::CreateFromItemEffect(&e, ptSource, nSourceId, POINT{-1, -1});
}

// The whole entry is zeroed before ClearItemEffect sets up the opcode, so the fields a caller does
// not fill have a defined value.
ITEM_EFFECT Entry(WORD nOpcode) {
    ITEM_EFFECT e;
    memset(static_cast<void*>(&e), 0, sizeof(e));
    CGameEffect::ClearItemEffect(&e, nOpcode);
    e.targetType = 2;
    return e;
}

// Takes the factory's answer directly: a null effect is dropped here, which is why callers can
// pass the result of Made unchecked.
void PostTo(CGameSprite* pSprite, CGameEffect* pEffect) {
    if (pEffect != nullptr) EffectSupport::Post(new CMessageAddEffect(pEffect, pSprite->m_id, pSprite->m_id));
}

BOOL IsEvil(CGameSprite* pSprite) {
    const BYTE n = pSprite->GetAIType()->m_nAlign;
    return n == 0x13 || n == 0x23 || n == 0x33;
}

// The slaying chance of races 108, 115 and 167 by level; level 4 takes the
// chance of level 3.
LONG SlayChance(WORD nLevel) {
    // The levels are tested in rising order, so each line needs only its upper bound: level 8
    // falls through to the 50 shared with level 9, and from level 11 on the chance stays at 20.
    if (nLevel <= 4) return 100;
    if (nLevel == 5) return 95;
    if (nLevel == 6) return 80;
    if (nLevel == 7) return 65;
    if (nLevel <= 9) return 50;
    if (nLevel == 10) return 35;
    return 20;
}

// A death of kind 8 made at the target, posted with this effect's source.
void PostDeath(CGameSprite* pSprite, LONG nSourceId, DWORD nFlags) {
    ITEM_EFFECT e = Entry(OPCODE_DEATH);
    e.dwFlags = DEATH_KIND;
    e.durationType = static_cast<WORD>(CGameEffect::TIMING_PERMANENT);
    // The factory is given the target as the source; only the copy gets the caller's source id.
    // The first effect is deleted here, and the copy alone goes into the message.
    CGameEffect* pDeath = Made(e, pSprite->m_pos, pSprite->m_id);
    if (pDeath == nullptr) return;
    pDeath->m_flags |= nFlags;
    CGameEffect* pCopy = pDeath->Copy();
    pCopy->m_sourceId = nSourceId;
    delete pDeath;
    PostTo(pSprite, pCopy);
}

}  // namespace

BOOL CGameEffectTurnUndead::ApplyEffect(CGameSprite* pSprite) {
    // Set before the caster is looked up, so the effect also ends when its caster can no longer be
    // found.
    m_done = TRUE;
    CCasterShare cCaster(m_sourceId);
    CGameSprite* pCaster = cCaster.Get();
    if (pCaster == nullptr) return FALSE;
    // The roll d is 0 to 3 and raises both thresholds. With T 12 and L 5 the strong result needs
    // 10 to 13, so it comes for d 0 to 2, and d 3 still gives the flight. With T 6 and L 5 only d
    // 0 or 1 makes the creature flee, and otherwise nothing happens.
    const LONG d = WinRand() % 4;
    const LONG T = pCaster->m_derivedStats.m_nTurnUndeadLevel;
    const LONG L = pSprite->m_derivedStats.m_nLevel1;
    BOOL bActed = TRUE;
    if (T >= L + d + 5) {
        // An evil caster takes command of the creature for COMMAND_SECONDS; any other caster
        // destroys it.
        if (IsEvil(pCaster)) {
            ITEM_EFFECT e = Entry(OPCODE_CHANGE_ALLEGIANCE);
            e.dwFlags = COMMAND_MODE;
            e.durationType = static_cast<WORD>(TIMING_DURATION);
            e.duration = COMMAND_SECONDS;
            PostTo(pSprite, Made(e, pCaster->m_pos, pCaster->m_id));
        } else {
            ITEM_EFFECT e = Entry(OPCODE_DEATH);
            e.dwFlags = DEATH_KIND;
            PostTo(pSprite, Made(e, POINT{-1, -1}, pCaster->m_id));
        }
    } else if (T >= L + d) {
        ITEM_EFFECT e = Entry(OPCODE_VISUAL_SPELL_HIT);
        PostTo(pSprite, Made(e, pCaster->m_pos, pCaster->m_id));
        const CAIObjectType& cCasterType = *pCaster->GetAIType();
        EffectSupport::Post(
            new CMessageAddTrigger(pSprite->m_id, pSprite->m_id, CAITrigger(TRIGGER_TURNED_BY, cCasterType, 0)));
        // The action's number grows with the turning level: level 12 gives 1200.
        EffectSupport::Post(new CMessageInsertAction(CAIAction(ACTION_RUN_AWAY, cCasterType, 100 * T, 0, 0),
                                                     pSprite->m_id, pSprite->m_id));
    } else {
        bActed = FALSE;
    }
    if (bActed) PlaySound(CResRef("ACT_06"), pSprite);
    return TRUE;
}

BOOL CGameEffectSoulDrain::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CCasterShare cCaster(m_sourceId);
    CGameSprite* pCaster = cCaster.Get();
    if (pCaster == nullptr) return FALSE;
    // Read before the damage, as the summoning below needs the place where the victim stood.
    const POINT ptVictim = pSprite->m_pos;
    // Added to the creature directly instead of being posted, because the test on the next line
    // needs the outcome of the damage within this call.
    pSprite->AddEffect(CreateDamageEffect(pCaster, DRAIN_TYPE, 3, 8, 0, static_cast<BYTE>(m_spellLevel), 0),
                       LIST_TIMED, FALSE, 1);
    if (!IsCreatureDead(pSprite)) return TRUE;
    // The reward is three separate effects of amount 1 on the caster, one for each opcode.
    for (WORD nOpcode : {OPCODE_STR, OPCODE_DEX, OPCODE_CON}) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.effectAmount = 1;
        e.duration = DRAIN_REWARD_SECONDS;
        e.spellLevel = static_cast<BYTE>(m_spellLevel);
        PostTo(pCaster, Made(e, pCaster->m_pos, pCaster->m_id));
    }
    ITEM_EFFECT e = Entry(OPCODE_SUMMON_NAMED);
    CResRef("AD3Sklm").CopyToBytes(e.res);
    e.effectAmount = 1;
    e.dwFlags = 1;
    e.duration = RAISED_SECONDS;
    e.durationType = static_cast<WORD>(TIMING_DURATION | 0x200);
    // Calls the factory itself because Made always passes -1,-1 as the target point, while this
    // effect is aimed at the victim's place.
    PostTo(pCaster, CGameEffect::CreateFromItemEffect(&e, pCaster->m_pos, pCaster->m_id, ptVictim));
    return TRUE;
}

BOOL CGameEffectSlayByKind::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    const BYTE nRace = pSprite->GetAIType()->m_nRace;
    // The roll below is 0 to 99. A chance of 0 therefore never slays, so other races are left
    // alone, and 100 always does; at level 6 the rolls 0 to 79 slay.
    LONG nChance = 0;
    if (IsRaceOneOf108_115_167(pSprite)) {
        // The chance goes by the base level, where turning uses the derived one.
        nChance = SlayChance(pSprite->BaseStat(CGAMESPRITE_BASESTATS_LEVEL1));
    } else if (nRace == 164) {
        nChance = 5;
    }
    if (WinRand() % 100 >= nChance) return TRUE;
    CCasterShare cCaster(m_sourceId);
    // The projectile needs the caster, so without one there is no death either. The caster is
    // taken only after the roll, so a miss holds no share.
    if (cCaster.Get() == nullptr) return TRUE;
    PostTo(pSprite,
           CreateFireExpansionProjectileEffect(cCaster.Get(), SLAY_PROJECTILE, static_cast<BYTE>(m_spellLevel), 0));
    PostDeath(pSprite, m_sourceId, 0);
    return TRUE;
}

BOOL CGameEffectRaceStrike::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    const BYTE nRace = pSprite->GetAIType()->m_nRace;
    // Race 156 is always struck: rolls 0 to 4 kill and the other 95 do damage. Race 164 is only
    // hurt, and only on rolls 0 to 4.
    if (nRace == 156) {
        if (WinRand() % 100 < 5) {
            PostDeath(pSprite, m_sourceId, FLAG_BYPASS_RESISTANCE);
        } else if (CGameEffect* pDamage = CreateCrushingDamageEffect(pSprite, 1, 8, 3, 0, 0)) {
            // The flag and the source resource are set before PostTo, which hands the effect over
            // to the message.
            pDamage->m_flags |= FLAG_BYPASS_RESISTANCE;
            pDamage->m_sourceRes = m_sourceRes;
            PostTo(pSprite, pDamage);
        }
    } else if (nRace == 164 && WinRand() % 100 < 5) {
        if (CGameEffect* pDamage = CreateCrushingDamageEffect(pSprite, 8, 3, 0, 0, 0)) {
            pDamage->m_flags |= FLAG_BYPASS_RESISTANCE;
            pDamage->m_sourceRes = m_sourceRes;
            PostTo(pSprite, pDamage);
        }
    }
    return TRUE;
}
