// A creature casting a spell at an object or a point: it walks into range,
// turns, waits for its casting cycle, starts the chant, holds the casting
// pose for the casting time, and releases the spell's projectile with the
// effects of the ability its level reaches. Everyone in hearing learns of
// the cast. Only the spell's name is held between calls: the resource is
// demanded and given back within each call.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "script/AIAction.h"
#include "script/AITrigger.h"

namespace {

// Casts a spell as a sequence of repeated calls: CastSpell runs again and again for one action,
// and each run either returns early to wait or moves on a stage. Both public entries lead into it,
// one with a target object and one with the point stored in the current action. Progress between
// runs lies in m_nCastingTicks, m_bCastingStarted, m_pCurrentSpell and m_pCurrentProjectile. The
// counter is read here and set only to -1 or 0, not counted up. At the release the ability's
// effects are routed first, and FireCurrentProjectile then takes the projectile from the creature,
// so that order must stay.
constexpr SHORT ACTION_CAST_AT_OBJECT_UNSPENT = 191;
constexpr SHORT ACTION_CAST_AT_POINT_UNSPENT = 192;
constexpr BYTE GENERAL_UNCASTING = 3;
constexpr BYTE EA_PARTY_SIDE = 30;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_IMPROVED_INVISIBLE = 0x400000;
constexpr DWORD STATE_DEAD = 0x800;
constexpr DWORD STATE_SILENCED = 0x1000;
constexpr DWORD STATE_HASTED = 0x8000;
constexpr SHORT STAT_SANCTUARY = 63;
constexpr SHORT STAT_CAST_AT_ONCE = 76;
constexpr WORD OPCODE_END_INVISIBILITY = 136;
constexpr WORD OPCODE_END_SANCTUARY = 160;
constexpr DWORD TIMING_PERMANENT = 1;
constexpr DWORD TIMING_DURATION = 0;
constexpr WORD FEEDBACK_SPELL_CAST = 5;
constexpr WORD FEEDBACK_AREA_FORBIDS = 22;
constexpr WORD FEEDBACK_CAST_AT_ONCE = 41;
constexpr WORD FEEDBACK_DISTURBED = 55;
constexpr SHORT TRIGGER_UNREACHABLE = 38;
constexpr SHORT TRIGGER_SPELL_CAST = 145;
constexpr LONG PAUSE_TARGET_GONE = 32;
constexpr LONG PAUSE_SPELL_CAST = 64;
constexpr LONG PAUSE_SPELL_RELEASED = 1024;
constexpr BYTE SEQUENCE_RELEASE = 2;
constexpr BYTE SEQUENCE_CASTING = 3;
constexpr LONG RELEASE_POSE_TICKS = 4;
constexpr WORD SEEDED_PROJECTILE = 304;
// The whirlwind, whose course the seed sets.
constexpr WORD WANDERING_TYPE_INDEX = 304;
constexpr LONG SEED_RANGE = 1000000;
constexpr WORD AREA_TYPE_OUTDOORS = 0x1;
constexpr WORD ABILITY_TARGET_LIVING = 1;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;

// A spell leaves its caster once: who cast what at whom is what a player
// reads in the message window and a developer looks for in the log.
void LogRelease(CGameSprite* pCaster, const CString& sSpell, CGameObject* pTarget, const POINT& ptTarget) {
    CString sAt;
    // Only a creature is logged by name. A point cast arrives with a null target and, like any
    // other object, is logged by its coordinates.
    if (pTarget != nullptr && pTarget->GetObjectType() == CGameObject::TYPE_SPRITE) {
        sAt = static_cast<CGameSprite*>(pTarget)->GetLogName();
    } else {
        // Two 32-bit numbers take at most 11 characters each, so with the comma and the terminator
        // 24 of the 32 bytes are used.
        char szPoint[32];
        snprintf(szPoint, sizeof(szPoint), "%ld,%ld", static_cast<long>(ptTarget.x), static_cast<long>(ptTarget.y));
        sAt = szPoint;
    }
    PlatformLog("Creature %s: casts %s at %s", static_cast<LPCSTR>(pCaster->GetLogName()), static_cast<LPCSTR>(sSpell),
                static_cast<LPCSTR>(sAt));
}

const char SPELL_SILENT[] = "SPWI219";
const char SPELL_SELF_SANCTUARY[] = "SPWI519";
const char* const SPELLS_NEEDING_SKY[] = {"SPPR302", "SPWI301"};
// Spells cast from any distance and without sight (by their name's string
// reference).
const LONG SPELLS_FROM_ANYWHERE[] = {12117, 25765, 32393};

using MessagePosting::Post;

BOOL NameIs(const CString& sName, const char* szName) { return sName.CompareNoCase(szName) == 0; }

// Compares the string reference of the spell's name, not its resource name, so two spells that
// share a name reference are treated alike.
BOOL FromAnywhere(LONG nNameRef) {
    for (LONG n : SPELLS_FROM_ANYWHERE) {
        if (n == nNameRef) return TRUE;
    }
    return FALSE;
}

// A spell aimed at the living may not be cast at the dead.
BOOL CanCastSpellAt(CSpell* pSpell, CGameObject* pTarget) {
    // A point or an object that is not a creature has no state of life to test, so it passes.
    if (pTarget == nullptr || pTarget->GetObjectType() != CGameObject::TYPE_SPRITE) return TRUE;
    // Stands before the test for death, so these spells may also be cast at a dead creature.
    if (FromAnywhere(pSpell->GetName())) return TRUE;
    CSpellAbility cFirst;
    // Only the first ability is looked at, whatever the caster's level. A spell without one is let
    // through here.
    if (!pSpell->GetAbility(0, cFirst) || cFirst.GetTarget() != ABILITY_TARGET_LIVING) return TRUE;
    return (static_cast<CGameSprite*>(pTarget)->m_derivedStats.m_generalState & STATE_DEAD) == 0;
}

// Holds one demand of a spell's resource for the rest of a call.
class CSpellDemand {
public:
    // Demand and release are tied to the scope, so every early return gives the resource back.
    explicit CSpellDemand(CSpell* pSpell) : m_pSpell(pSpell) { m_pSpell->Demand(); }
    ~CSpellDemand() { m_pSpell->Release(); }
    // A copy would release the same demand a second time.
    CSpellDemand(const CSpellDemand&) = delete;
    CSpellDemand& operator=(const CSpellDemand&) = delete;

private:
    // Not owned: the spell must outlive this object, so it may not be deleted while a hold on it
    // is in scope.
    CSpell* m_pSpell;
};

}  // namespace

BOOL CGameSprite::IsInSpellRange(CSpell* pSpell, const POINT& pt) {
    if (pSpell == nullptr) return FALSE;
    CSpellDemand cHold(pSpell);
    CSpellAbility cAbility;
    // With no ability for this level the answer is "out of range", which makes CastSpell walk
    // instead of cast.
    if (pSpell->ChooseAbility(static_cast<WORD>(GetCasterLevel(pSpell)), &cAbility) < 0) return FALSE;
    // Distance is counted in whole cells of 16 by 12, each position being divided before the
    // subtraction. From x 100 to x 420 is 26 - 6 = 20 cells; a range of 18 plus 2 just reaches
    // that (400 <= 400), while x 432 lies in cell 27 and is out (441 > 400).
    const long long dx = pt.x / CELL_WIDTH - m_pos.x / CELL_WIDTH;
    const long long dy = pt.y / CELL_HEIGHT - m_pos.y / CELL_HEIGHT;
    const long long nRange = static_cast<long long>(cAbility.GetRange()) + 2;
    return dx * dx + dy * dy <= nRange * nRange;
}

// A lasting effect the creature sends itself, such as the end of its
// invisibility or sanctuary when it acts.
void CGameSprite::PostSelfEffect(WORD nOpcode) {
    ITEM_EFFECT cRecord;
    CGameEffect::ClearItemEffect(&cRecord, nOpcode);
    memset(cRecord.res, 0, sizeof(cRecord.res));
    cRecord.durationType = TIMING_PERMANENT;
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cRecord, m_pos, m_id, POINT{-1, -1});
    if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, m_id, m_id));
}

// The prepared projectile leaves here and on every other machine.
void CGameSprite::FireCurrentProjectile(WORD nProjectile, LONG nTargetId, const POINT& ptTarget) {
    // The projectile must already be prepared in m_pCurrentProjectile, since it is used without a
    // test.
    const SHORT nHeight = m_pCurrentProjectile->GetTargetSize(this);
    DWORD nSeed = 0;
    // Other projectiles keep seed 0 and draw no random number. The seed goes into the message as
    // well, so the other machines can follow the same course.
    if (nProjectile == SEEDED_PROJECTILE || m_pCurrentProjectile->m_wProjectileType == WANDERING_TYPE_INDEX) {
        nSeed = static_cast<DWORD>(WinRand() % SEED_RANGE);
    }
    m_pCurrentProjectile->m_nRandomValue = nSeed;
    m_pCurrentProjectile->SetWanderSeed(nSeed);
    Post(new CMessageFireProjectile(nProjectile, ptTarget, nHeight, m_id, nTargetId, nSeed));
    // The member is cleared before the launch, so that the deletes in CastSpell can't reach a
    // projectile already in flight.
    CProjectile* pProjectile = m_pCurrentProjectile;
    m_pCurrentProjectile = nullptr;
    if (m_pArea != nullptr) {
        pProjectile->Fire(m_pArea, m_id, nTargetId, ptTarget.x, ptTarget.y, nHeight, 0);
    } else {
        // Without an area there is nowhere to fly, and the creature has given up its pointer, so
        // the projectile is destroyed here.
        delete pProjectile;
    }
}

SHORT CGameSprite::CastSpellAtObject(CGameObject* pTarget) { return CastSpell(pTarget, FALSE); }

SHORT CGameSprite::CastSpellAtPoint() { return CastSpell(nullptr, TRUE); }

SHORT CGameSprite::CastSpell(CGameObject* pTarget, BOOL bAtPoint) {
    if (m_typeAI.m_nGeneral == GENERAL_UNCASTING) return ACTION_DONE;
    // On the action's first tick a projectile left from an earlier cast is dropped. A creature
    // with the cast-at-once stat also has its counter set to -1, which skips the wait further
    // down; if it is already -1, no feedback is given.
    if (m_nActionTicks == 0) {
        delete m_pCurrentProjectile;
        m_pCurrentProjectile = nullptr;
        if (m_derivedStats.GetStat(STAT_CAST_AT_ONCE) != 0 && m_nCastingTicks != -1) {
            FeedBack(FEEDBACK_CAST_AT_ONCE, 0, 0, 0, -1, 0);
            m_nCastingTicks = -1;
        }
    }
    // Must come before the target's position is read below.
    if (!bAtPoint && pTarget == nullptr) return ACTION_ERROR;
    const BOOL bSelf = !bAtPoint && pTarget == this;
    if (!bAtPoint && !bSelf && pTarget->GetObjectType() == TYPE_SPRITE) {
        CGameSprite* pCreature = static_cast<CGameSprite*>(pTarget);
        const DWORD nState = pCreature->m_derivedStats.m_generalState;
        // Seeing the invisible helps against both kinds of invisibility but not against sanctuary.
        // The test runs on every call, so a target that vanishes in the middle of the casting ends
        // the cast too.
        const BOOL bUnseen = !CanSeeInvisible() && (nState & (STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE)) != 0;
        if (bUnseen || pCreature->m_derivedStats.GetStat(STAT_SANCTUARY) != 0 ||
            pCreature->m_overlaysFirst[OVERLAY_SANCTUARY].m_bOn) {
            SetAutoPauseInfo(PAUSE_TARGET_GONE);
            Post(new CMessageAddTrigger(m_id, m_id, CAITrigger(TRIGGER_UNREACHABLE, m_currAction.m_target, 0)));
            return ACTION_ERROR;
        }
    }
    // An object's position is read anew on each call, so the caster keeps turning after a moving
    // target.
    const POINT ptTarget = bAtPoint ? m_currAction.m_ptParam : pTarget->m_pos;
    if ((bAtPoint || !bSelf) && m_nDirection != GetDirection(ptTarget)) {
        Post(new CMessageSetDirectionToward(m_id, m_id, ptTarget));
        return ACTION_NORMAL;
    }
    const CString sName = GetActionSpellName();
    // Silence stops every point cast, and every object cast except the one named spell.
    if ((m_derivedStats.m_generalState & STATE_SILENCED) != 0 && (bAtPoint || !NameIs(sName, SPELL_SILENT))) {
        return ACTION_ERROR;
    }

    // Reach is tested only until the chant has started; a target that moves away afterwards
    // doesn't stop the cast.
    if (!m_bCastingStarted) {
        CSpell* pOwn = nullptr;
        CSpell* pSpell = m_pCurrentSpell;
        if (pSpell == nullptr) {
            // A spell made just for this test is owned by pOwn and deleted on each way out. When
            // m_pCurrentSpell is used, pOwn stays null and the deletes do nothing.
            pOwn = pSpell = new CSpell(CResRef(sName));
            if (pSpell->GetResRef().IsEmpty()) {
                delete pOwn;
                return ACTION_ERROR;
            }
        }
        if (!bAtPoint && !CanCastSpellAt(pSpell, pTarget)) {
            delete pOwn;
            return ACTION_ERROR;
        }
        BOOL bInReach = !bAtPoint && FromAnywhere(pSpell->GetName());
        if (!bInReach && IsInSpellRange(pSpell, ptTarget)) {
            // Spells with this flag need the range but no line of sight.
            bInReach = (pSpell->GetFlags() & 0x800) != 0 ||
                       (m_pArea != nullptr && m_pArea->CheckLineOfSight(m_pos, ptTarget, GetVisibleTerrainTable(), FALSE));
        }
        delete pOwn;
        if (!bInReach) {
            const SHORT nWalk = bAtPoint ? WalkToPoint(ptTarget) : MoveToObject(pTarget);
            // A walk still under way, or failed, is passed on as the result. A finished walk goes
            // straight on to the cast without another range test.
            if (nWalk != ACTION_DONE) return nWalk;
        } else {
            Post(new CMessageClearPath(m_id, m_id));
        }
    }

    // The value -1 means ready: it becomes 0 here, so the start below follows in the same call.
    if (m_nCastingTicks == -1) {
        m_nCastingTicks = 0;
        m_bCastingActive = TRUE;
    }
    const BOOL bSpends = m_currAction.m_nId != (bAtPoint ? ACTION_CAST_AT_POINT_UNSPENT : ACTION_CAST_AT_OBJECT_UNSPENT);
    if (m_nCastingTicks == 0) {
        if ((m_derivedStats.m_generalState & STATE_INVISIBLE) != 0) PostSelfEffect(OPCODE_END_INVISIBILITY);
        // Sanctuary survives only a spell cast at oneself, and even then not the one named spell.
        if (m_derivedStats.GetStat(STAT_SANCTUARY) != 0 && (!bSelf || NameIs(sName, SPELL_SELF_SANCTUARY))) {
            PostSelfEffect(OPCODE_END_SANCTUARY);
        }
        // The last cast's spell is still held after its release and goes here, before this call
        // takes its own hold on the new one.
        delete m_pCurrentSpell;
        m_pCurrentSpell = new CSpell(CResRef(sName));
        m_stats.RecordSpellCast(CResRef(sName));
        if (m_pCurrentSpell->GetResRef().IsEmpty()) {
            delete m_pCurrentSpell;
            m_pCurrentSpell = nullptr;
            return ACTION_ERROR;
        }
        // The memorized spell is spent at the start, so a cast that is disturbed or fails later
        // has still used it up.
        if (bSpends && SpendMemorizedSpell(sName, TRUE) != ACTION_DONE) {
            delete m_pCurrentSpell;
            m_pCurrentSpell = nullptr;
            return ACTION_ERROR;
        }
    }

    // No spell has been started because the counter is not yet at 0, so the creature waits. Only
    // the party's side may be interrupted meanwhile.
    if (m_pCurrentSpell == nullptr) return m_typeAI.m_nEA <= EA_PARTY_SIDE ? ACTION_INTERRUPTABLE : ACTION_NORMAL;
    CSpell* pSpell = m_pCurrentSpell;
    CSpellDemand cHold(pSpell);
    CSpellAbility cAbility;
    const LONG nAbility = pSpell->ChooseAbility(static_cast<WORD>(GetCasterLevel(pSpell)), &cAbility);
    if (nAbility < 0) return ACTION_ERROR;
    if (!m_bCastingStarted) {
        PlayCastingChant(pSpell, &cAbility, ptTarget);
        m_bCastingStarted = TRUE;
    }
    const WORD nType = pSpell->GetSpellType();
    const BOOL bInnate = nType == CSpell::TYPE_INNATE;
    const LONG nSpeed = m_derivedStats.m_nMentalSpeed;
    // Casting time 5 with speed 2 gives 3, doubled to 6 under the haste state, hence 60 ticks: the
    // casting pose for 0 to 55, the release pose for 56 to 59, the release from 60. A speed above
    // the casting time gives 0 ticks and an immediate release.
    LONG t = static_cast<LONG>(cAbility.GetCastingTime()) - nSpeed;
    if (t < 0) t = 0;
    m_nAttackRow = static_cast<SHORT>(std::max<LONG>(m_nAttackRow - nSpeed, 0));
    if ((m_derivedStats.m_generalState & STATE_HASTED) != 0) t *= 2;
    const LONG nCastTicks = t * 100 / 10;
    // Read once, so the tests below all judge the pose the creature had on entry.
    const SHORT nSequenceOnEntry = m_nSequence;
    if (m_nCastingTicks < nCastTicks) {
        if (m_bCastingDisturbed && !bInnate) {
            FeedBack(FEEDBACK_DISTURBED, 0, 0, 0, -1, 0);
            return ACTION_DONE;
        }
        if (m_nCastingTicks < nCastTicks - RELEASE_POSE_TICKS) {
            if (nSequenceOnEntry != SEQUENCE_CASTING) Post(new CMessageSetSequence(m_id, m_id, SEQUENCE_CASTING));
        } else if (nSequenceOnEntry != SEQUENCE_RELEASE) {
            Post(new CMessageSetSequence(m_id, m_id, SEQUENCE_RELEASE));
            PlayCastingSound(pSpell, &cAbility);
        }
        return ACTION_NORMAL;
    }

    // The release.
    const SHORT nFailed = bAtPoint ? ACTION_ERROR : ACTION_DONE;
    // The roll is 0 to 99, so a failure value of 20 fails on 0 to 19, 0 never fails and 100 always
    // does. Innate spells have no such chance.
    const LONG r = static_cast<LONG>(WinRand() % 100);
    if ((nType == CSpell::TYPE_WIZARD && r < m_derivedStats.m_nSpellFailureMage) ||
        (nType == CSpell::TYPE_PRIEST && r < m_derivedStats.m_nSpellFailurePriest)) {
        return nFailed;
    }
    // Applies to object casts in an area not marked as outdoors.
    if (!bAtPoint && m_pArea != nullptr && (m_pArea->m_header.m_areaType & AREA_TYPE_OUTDOORS) == 0) {
        for (const char* szName : SPELLS_NEEDING_SKY) {
            if (NameIs(sName, szName)) {
                FeedBack(FEEDBACK_AREA_FORBIDS, 0, 0, 0, -1, 0);
                return nFailed;
            }
        }
    }
    // Catches a disturbance that came after the last casting tick, or a cast that had no casting
    // ticks at all.
    if (m_bCastingDisturbed && !bInnate) {
        FeedBack(FEEDBACK_DISTURBED, 0, 0, 0, -1, 0);
        return nFailed;
    }
    FeedBack(FEEDBACK_SPELL_CAST, bInnate ? 0 : 1, 0, 0, pSpell->GetName(), 0);
    LogRelease(this, sName, bAtPoint ? nullptr : pTarget, ptTarget);
    // Needed for casts of 0 ticks, which never passed through the poses above.
    if (nSequenceOnEntry != SEQUENCE_RELEASE) Post(new CMessageSetSequence(m_id, m_id, SEQUENCE_RELEASE));

    const WORD nProjectile = cAbility.GetProjectileType();
    delete m_pCurrentProjectile;
    m_pCurrentProjectile = CProjectile::CreateProjectile(nProjectile, this);
    const LONG nTargetId = bAtPoint ? CGameObjectArray::INVALID_INDEX : pTarget->GetId();
    const WORD nFeatures = cAbility.GetFeatureCount();
    for (WORD i = 0; i < nFeatures; i++) {
        CGameEffect* pEffect = pSpell->GetAbilityEffect(nAbility, i, this);
        if (pEffect == nullptr) continue;
        pEffect->m_source = m_pos;
        pEffect->m_sourceId = m_id;
        pEffect->m_target = ptTarget;
        AdjustDamageByTypeBonus(this, pEffect);
        if (pEffect->m_durationType == TIMING_DURATION) {
            const SHORT nMod = nType == CSpell::TYPE_WIZARD   ? m_derivedStats.m_nSpellDurationModMage
                               : nType == CSpell::TYPE_PRIEST ? m_derivedStats.m_nSpellDurationModPriest
                                                              : 100;
            // The modifier is a percentage: a duration of 30 at 75 becomes 22, the fraction being
            // dropped. The product is taken in 64 bits so that a long duration can't overflow
            // before the division.
            pEffect->m_duration = static_cast<DWORD>(
                static_cast<unsigned long long>(pEffect->m_duration) * static_cast<WORD>(nMod) / 100);
        }
        RouteSpellEffect(pEffect, m_pCurrentProjectile, bAtPoint ? nullptr : pTarget, pSpell->GetResRef());
    }

    FireCurrentProjectile(nProjectile, nTargetId, ptTarget);

    if (m_pArea != nullptr) {
        CString sId = sName;
        const CAITrigger cCast(TRIGGER_SPELL_CAST, m_typeAI, GetSpellIdFromResRef(sId, pSpell->GetLevel()));
        CListCore<LONG, LONG> lHearing;
        // The listeners are gathered around the caster, not around the target.
        m_pArea->GetAllInRangeFromPoint(m_pos, CAIObjectType(), GetHearingRange(), GetHearingTerrainTable(), lHearing,
                                        FALSE, FALSE);
        // GetNext returns the entry and moves the position on, so the loop has no step of its own.
        for (POSITION pos = lHearing.GetHeadPosition(); pos != nullptr;) {
            Post(new CMessageAddTrigger(lHearing.GetNext(pos), m_id, cCast));
        }
        Post(new CMessageAddTrigger(m_pArea->m_nAIScriptId, m_id, cCast));
    }
    SetAutoPauseInfo(PAUSE_SPELL_CAST);
    SetAutoPauseInfo(PAUSE_SPELL_RELEASED);
    return ACTION_DONE;
}
