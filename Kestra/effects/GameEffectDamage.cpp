// Damage: the hit points a hit takes by its type, the target's resistance
// and the game's difficulty, what a hit wakes or breaks, and the death that
// follows when the hit points run out.
#include <cstdio>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "effects/DamageTypes.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "ui/VntCursor.h"

namespace {

// The voice kinds of a hurt creature: its cry and its warning that it is
// near death.
constexpr BYTE VOICE_HURT = 6;
constexpr BYTE VOICE_BADLY_WOUNDED = 8;
using namespace DamageTypes;
using CreatureStates::STATE_FROZEN;
using CreatureStates::STATE_STONE;
using CreatureStates::STATE_STUNNED;
constexpr DWORD STATE_SLEEPING = CreatureStates::STATE_ASLEEP;
// The two bits work in opposite senses: a hit ends sleep unless the first is set, and leaves stun
// in place unless the second is set.
constexpr DWORD SECOND_KEEPS_SLEEPING = 0x10;
constexpr DWORD SECOND_STUN_BREAKS = 0x10000;

constexpr DWORD OPCODE_DEATH = 13;
constexpr DWORD OPCODE_SLEEP = 39;
constexpr DWORD OPCODE_STUN = 45;
constexpr DWORD OPCODE_HOLD = 109;
constexpr WORD OPCODE_REMOVE_BY_SOURCE = 254;
constexpr BYTE DISPLAY_MIRROR_IMAGES = 3;
// The spells whose images and layers a blow takes.
const char* const SPELL_MIRROR_IMAGE = "SpWi212";
const char* const SPELL_STONE_SKIN = "SpWi408";

// One row ties a damage type, as it stands in the high 16 bits of an effect's flags, to the stat
// that resists it and to the text that names it. The stat is a pointer to a member, so the caller
// chooses which set of stats to read it from.
struct CDamageType {
    DWORD m_nType;
    SHORT CDerivedStatsTemplate::*m_pResistance;  // null: none
    LONG m_nNameRef;
};

// The last two types have no resisting stat, so resistance never lessens them. They borrow the
// name texts of crushing and magic damage.
const CDamageType s_aTypes[] = {
    {TYPE_CRUSHING, &CDerivedStatsTemplate::m_nResistCrushing, 25023},
    {TYPE_ACID, &CDerivedStatsTemplate::m_nResistAcid, 25027},
    {TYPE_COLD, &CDerivedStatsTemplate::m_nResistCold, 25026},
    {TYPE_ELECTRICITY, &CDerivedStatsTemplate::m_nResistElectricity, 25025},
    {TYPE_FIRE, &CDerivedStatsTemplate::m_nResistFire, 25024},
    {TYPE_PIERCING, &CDerivedStatsTemplate::m_nResistPiercing, 25022},
    {TYPE_POISON, &CDerivedStatsTemplate::m_nResistPoison, 25018},
    {TYPE_MAGIC, &CDerivedStatsTemplate::m_nMagicDamageResistance, 25019},
    {TYPE_MISSILE, &CDerivedStatsTemplate::m_nResistMissile, 25020},
    {TYPE_SLASHING, &CDerivedStatsTemplate::m_nResistSlashing, 25021},
    {TYPE_NON_LETHAL, nullptr, 25023},
    {TYPE_HIGH, nullptr, 25019},
};

// The whole value must match a row. Callers have to expect null: ApplyEffect then skips
// resistance, and GetDamageTypeName gives an empty string.
const CDamageType* FindType(DWORD nType) {
    for (const CDamageType& c : s_aTypes) {
        if (c.m_nType == nType) return &c;
    }
    return nullptr;
}

BOOL IsPartyMember(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1;
}

// The source's position and whether it is a creature of EA 30 or less;
// FALSE when it cannot be had.
BOOL ReadSource(LONG nSourceId, POINT& ptSource, BOOL& bFriendly) {
    // On failure neither output is touched, so the values the caller put there beforehand still
    // stand.
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr || nSourceId == -1 ||
        pGame->m_cObjectArray.GetShareWaiting(nSourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    // Everything needed is copied out while the share is held, as pSource must not be used once it
    // is released.
    ptSource = pSource->m_pos;
    bFriendly = pSource->GetObjectType() == CGameObject::TYPE_SPRITE && pSource->GetAIType()->m_nEA <= 30;
    pGame->m_cObjectArray.ReleaseShare(nSourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return TRUE;
}

// What the harm's log line names as its source: the creature that dealt
// it, and the spell or item it came with. Harm that no creature dealt, or
// whose creature is gone, is named by what the game still knows of it: a
// lasting poison or other lasting harm (a sickness a creature's own file
// gives it has no dealer), else "nothing".
CString SourceText(LONG nSourceId, const CResRef& cSourceRes, BOOL bLasting, DWORD nType) {
    CString sText = !bLasting ? "nothing" : nType == TYPE_POISON ? "a lasting poison" : "a lasting harm";
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame != nullptr && nSourceId != -1 &&
        pGame->m_cObjectArray.GetShareWaiting(nSourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) ==
            CGameObjectArray::SUCCESS) {
        if (pSource->GetObjectType() == CGameObject::TYPE_SPRITE) {
            sText = static_cast<CGameSprite*>(pSource)->GetLogName();
        } else {
            sText = "an object";
        }
        pGame->m_cObjectArray.ReleaseShare(nSourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    // The spell or item is added whether or not the creature was found, so a line can read "a
    // lasting poison with" and then its name.
    if (cSourceRes.IsValid()) {
        sText += " with ";
        sText += cSourceRes.GetResRefString();
    }
    return sText;
}

// A death effect of a kind from this effect's source.
CGameEffect* MakeDeath(const CGameEffect& cFrom, LONG nKind) {
    // The kind travels in dwFlags, and the effect is made directly with new, so callers need not
    // test the result for null.
    ITEM_EFFECT cEntry;
    memset(cEntry.res, 0, sizeof(cEntry.res));
    CGameEffect::ClearItemEffect(&cEntry, static_cast<WORD>(OPCODE_DEATH));
    cEntry.dwFlags = nKind;
    return new CGameEffectDeath(&cEntry, cFrom.m_source, cFrom.m_sourceId, -1, -1);
}

// Takes hold at once, without admission: started, shown (the death's line
// in the world's text) and applied now, kept only while it lasts.
void AddAtOnce(CGameSprite* pSprite, CGameEffect* pEffect) {
    // Takes over pEffect, which must not be null: it is deleted here if applying it finished it,
    // and otherwise handed to the timed list. The caller must not use the pointer afterwards.
    pEffect->StartEffect(pSprite);
    pEffect->DisplayEffectText(pSprite);
    pEffect->ApplyEffect(pSprite);
    if (pEffect->m_done) {
        delete pEffect;
    } else {
        pSprite->AddEffect(pEffect, CGameSprite::LIST_TIMED, TRUE, 0);
    }
}

}  // namespace

CGameEffect* CGameEffectDamage::Copy() const {
    CGameEffect* pCopy = CopyAs<CGameEffectDamage>();
    // The lasting mark is set on the copy by hand. SourceText reads it to tell lasting harm from
    // "nothing" when the dealer is unknown, so a copy without it would be logged wrongly.
    static_cast<CGameEffectDamage*>(pCopy)->m_bLasting = m_bLasting;
    return pCopy;
}

// Works in a fixed order: immunities, waking the target, instant death for stone or frozen
// creatures, the final amount, the new hit points, sound and blood, the minimum hit points, then
// death or sleep, and last the warning cry. Later steps read the hit points that earlier ones
// stored, so moving one changes the outcome.
BOOL CGameEffectDamage::ApplyEffect(CGameSprite* pSprite) {
    // Set first, so that each early return below also ends the effect.
    m_done = TRUE;
    pSprite->m_clearColorEffectsRequested = TRUE;
    // The flags hold two values: the damage type in the high 16 bits and, in the low 16, the mode
    // that says how the amount changes the hit points.
    const DWORD nType = static_cast<DWORD>(m_dwFlags) & 0xFFFF0000;
    const DWORD nMode = static_cast<DWORD>(m_dwFlags) & 0xFFFF;
    CDerivedStats& cStats = pSprite->m_derivedStats;
    const CDerivedStats& cLast = pSprite->m_lastDerivedStats;
    const BYTE nClass = pSprite->m_typeAI.GetClass();
    // Classes 11 and 16 with a priest level of 9 or more are immune to poison. Since this returns
    // so early, poison does not even wake them.
    if (nType == TYPE_POISON && (nClass == 11 || nClass == 16) && cStats.GetPriestLevel(nClass) >= 9) return TRUE;
    if (pSprite->m_animation.GetDeathFlag() != 0) return TRUE;
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_bPartyDeath) return TRUE;

    // Kept from before the blow, because the loss, the log line and the warning cry all compare
    // against it.
    const SHORT nHitPointsBefore = pSprite->GetBaseHitPoints();
    // The direction is taken from the stored position when the effect has no source id, and from
    // the source's present position when it has one. Only a source that has an id but cannot be
    // had gives facing 0.
    POINT ptFrom = m_source;
    BOOL bSourceFriendly = FALSE;
    const BOOL bHaveSource = m_sourceId == -1 || ReadSource(m_sourceId, ptFrom, bSourceFriendly);
    const SHORT nFacing = bHaveSource ? pSprite->GetDirection(ptFrom) : 0;

    // The base state is four bytes inside a byte array, so it is copied out and back with memcpy.
    // Changes are made to the local copy and count only once it is written back below.
    BYTE* pBase = &pSprite->BaseStat(CGAMESPRITE_BASESTATS_STATE);
    DWORD nBaseState;
    memcpy(&nBaseState, pBase, 4);
    const DWORD nSecond = cStats.GetSecondFlagWord();
    // The state bit is cleared in both base and derived stats, and the sleep effects and their
    // portrait icon leave both lists. An effect left behind could put the creature back to sleep
    // at a later pass.
    if (((nBaseState | cStats.m_generalState) & STATE_SLEEPING) != 0 && (nSecond & SECOND_KEEPS_SLEEPING) == 0) {
        nBaseState &= ~STATE_SLEEPING;
        cStats.m_generalState &= ~STATE_SLEEPING;
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_SLEEP, -1);
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_SLEEP, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 14);
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 14);
    }
    // Only the derived state is tested here. Breaking the stun also takes the hold effects, their
    // portrait icon and the first flag word with it.
    if ((cStats.m_generalState & STATE_STUNNED) != 0 && (nSecond & SECOND_STUN_BREAKS) != 0) {
        nBaseState &= ~STATE_STUNNED;
        cStats.m_generalState &= ~STATE_STUNNED;
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_STUN, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_STUN, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 44);
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 44);
        cStats.m_anFlagWords[0] = 0;
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_HOLD, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_HOLD, -1);
        pSprite->m_equippedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 13);
        pSprite->m_timedEffects.RemoveAllOfType(OPCODE_PORTRAIT_ICON, 13);
    }
    // Written back before any death is applied, so that the death effect finds the woken state.
    memcpy(pBase, &nBaseState, 4);

    // Any hit that gets this far kills a creature turned to stone, and likewise a frozen one
    // below. The dice have not been rolled yet, so even a hit that would do no damage is enough.
    if ((nBaseState & STATE_STONE) != 0) {
        AddAtOnce(pSprite, MakeDeath(*this, 64));
        return TRUE;
    }
    if ((nBaseState & STATE_FROZEN) != 0) {
        AddAtOnce(pSprite, MakeDeath(*this, 128));
        return TRUE;
    }
    // A creature at 0 to -9 that lacks the dead state can still be hurt. At -10 or less nothing
    // more happens.
    if (pSprite->GetBaseHitPoints() <= -10 || (nBaseState & CDERIVEDSTATS_STATE_DEAD) != 0) return TRUE;

    // The amount, its dice and every share of it are worked out wide and
    // held to what the field takes, and the hit points to their 16 bits: a
    // blow too large for them kills rather than wrap into healing.
    m_effectAmount = ClampToLong(m_effectAmount + RollDiceWithLuck(m_numDice, m_diceSize, -cLast.m_nLuck));
    // No cry, flash or log line follows a hit that comes to nothing, but sleep and stun have
    // already been broken by now.
    if (m_effectAmount <= 0) return TRUE;

    const SHORT nSequence = pSprite->m_nSequence;
    const CDamageType* pType = FindType(nType);
    const BOOL bPartyMember = IsPartyMember(pSprite);
    LONG nResisted = 0;
    // Difficulty, resistance and the cap for weak party members count only in mode 0. The other
    // modes use the rolled amount as it is.
    if (nMode == 0) {
        if (bPartyMember && pGame != nullptr) {
            // A session plays at the host's difficulty, held with its settings.
            const LONG nPercent = SessionOpen()
                                      ? pGame->GetMultiplayerSettings()->m_nDifficultyModifier
                                      : pGame->m_cOptions.m_nDifficultyMultiplier;
            // Only an increase can be skipped, either for harm between friendly creatures or by
            // the option. A percentage below zero applies regardless.
            const BOOL bSkip = nPercent > 0 && ((bHaveSource && m_sourceId != -1 && bSourceFriendly &&
                                                 pSprite->m_typeAI.m_nEA <= 30) ||
                                                pGame->m_cOptions.m_bSuppressExtraDifficultyDamage);
            // At 50 percent 20 points become 30, and at -50 percent they become 10.
            if (!bSkip) m_effectAmount = ClampToLong(m_effectAmount + LONGLONG{m_effectAmount} * nPercent / 100);
        }
        const LONG nBeforeResistance = m_effectAmount;
        // A resistance of 25 turns 40 points into 30, and one of -50 turns them into 60. Above 100
        // the amount goes negative, so 150 gives -20, which the subtraction in mode 0 turns into a
        // gain. The last stats are read here, not the ones being built.
        if (pType != nullptr && pType->m_pResistance != nullptr) {
            m_effectAmount =
                ClampToLong(m_effectAmount - LONGLONG{m_effectAmount} * (cLast.*pType->m_pResistance) / 100);
        }
        // A party member with a maximum below 14 cannot lose all of it to one hit: with a maximum
        // of 9, a hit of 12 is cut to 8. The cap comes after difficulty and resistance, so neither
        // can lift the hit above it.
        if (bPartyMember && m_effectAmount > cLast.m_nMaxHitPoints && cLast.m_nMaxHitPoints < 14) {
            m_effectAmount = cLast.m_nMaxHitPoints - 1;
        }
        // The resisted share includes what the cap took off, and it is negative when a negative
        // resistance raised the damage.
        nResisted = ClampToLong(LONGLONG{nBeforeResistance} - m_effectAmount);
    }
    pSprite->m_actionBreak = TRUE;
    // Poison hurts every pass: its cry is held back by the countdown.
    BOOL bHurtVoice = TRUE;
    if (nType == TYPE_POISON) {
        bHurtVoice = pSprite->m_nPoisonVoiceCountdown <= 0;
        if (bHurtVoice) pSprite->m_nPoisonVoiceCountdown = 100;
    }
    if (bHurtVoice) {
        EffectSupport::Post(new CMessagePlayVoiceKind(VOICE_HURT, TRUE, TRUE, pSprite->GetId(), pSprite->GetId()));
    }

    SHORT nHitPoints = pSprite->GetBaseHitPoints();
    const LONG nMax = cLast.m_nMaxHitPoints;
    // Mode 0 subtracts the amount, and mode 1 sets the hit points to it, up to the maximum. Mode 2
    // leaves that percentage of the current points, so 25 turns 40 into 10. Mode 4 takes that
    // percentage of the maximum, so 25 with a maximum of 60 costs 15. Any other mode leaves the
    // points alone but still goes through the steps below.
    switch (nMode) {
        case 0:
            ReportDamage(pSprite, nResisted);
            nHitPoints = ClampToShort(LONGLONG{nHitPoints} - m_effectAmount);
            break;
        case 1:
            nHitPoints = ClampToShort(m_effectAmount < nMax ? m_effectAmount : nMax);
            break;
        case 2:
            nHitPoints = ClampToShort(LONGLONG{nHitPoints} * m_effectAmount / 100);
            break;
        case 4:
            nHitPoints = ClampToShort(nHitPoints - LONGLONG{nMax} * m_effectAmount / 100);
            break;
        default:
            break;
    }
    pSprite->SetBaseHitPoints(nHitPoints);
    pSprite->m_bFlash = TRUE;
    pSprite->m_nDamageFlash = 128;
    pSprite->m_nFlashTicks = 128;
    PlayHitSound(nType, pSprite);

    // The loss is what the hit points really changed by, not the amount. It is taken before the
    // minimum below can lift them again, so the blood and the hit effects show the full blow.
    const LONG nLoss = nHitPointsBefore - nHitPoints;
    switch (nType) {
        case TYPE_CRUSHING:
        case TYPE_PIERCING:
        case TYPE_MISSILE:
        case TYPE_SLASHING:
            // A loss of 5 or less passes 5 to the blood effect, and 6 or more passes 4.
            EffectSupport::ShowHitBlood(pSprite, nFacing, nLoss < 6 ? 5 : 4);
            break;
        case TYPE_COLD:
            PlaySound(CResRef("EFF_M46"), pSprite);
            EffectSupport::PlayHitEffect(pSprite, 3, 0, nLoss * 3, TRUE);
            break;
        case TYPE_FIRE:
            PlaySound(CResRef("MISC_01C"), pSprite);
            EffectSupport::PlayHitEffect(pSprite, 1, 0, nLoss * 3, TRUE);
            break;
        case TYPE_ELECTRICITY:
            PlaySound(CResRef("MISC_02C"), pSprite);
            EffectSupport::PlayHitEffect(pSprite, 2, 0, nLoss * 3, TRUE);
            break;
        case TYPE_ACID:
            PlaySound(CResRef("EFF_M47"), pSprite);
            EffectSupport::PlayHitEffect(pSprite, 4, 0, nLoss * 3, TRUE);
            break;
        case TYPE_MAGIC:
            PlaySound(CResRef("HIT_07"), pSprite);
            break;
        default:
            break;
    }
    // This looks at the sequence from before the blow, so a creature already reeling, dying,
    // twitching or asleep does not start the damage animation again.
    if (nSequence != CGameAnimationType::SEQ_DAMAGE && nSequence != CGameAnimationType::SEQ_DIE &&
        nSequence != CGameAnimationType::SEQ_TWITCH && nSequence != CGameAnimationType::SEQ_SLEEP) {
        pSprite->SetSequence(CGameAnimationType::SEQ_DAMAGE);
    }
    // This must come before the death check, which a creature with a minimum then does not meet:
    // with a minimum of 1, a blow down to -7 leaves 1. Points still above 0 are not raised, so 3
    // stays 3 even with a minimum of 10.
    if (cStats.m_nMinHitPoints > 0 && pSprite->GetBaseHitPoints() <= 0) {
        pSprite->SetBaseHitPoints(ClampToShort(cStats.m_nMinHitPoints));
    }

    // Read again, because the minimum may have replaced the value worked out above.
    nHitPoints = pSprite->GetBaseHitPoints();
    const CString sWho = pSprite->GetLogName();
    const CString sSource = SourceText(m_sourceId, m_sourceRes, m_bLasting, nType);
    PlatformLog("Creature %s: hurt from %d to %d of %ld hit points by %s", static_cast<LPCSTR>(sWho),
                static_cast<int>(nHitPointsBefore), static_cast<int>(nHitPoints), static_cast<long>(nMax),
                static_cast<LPCSTR>(sSource));
    if (nHitPoints <= 0) {
        DWORD nKind = nType;
        const BYTE nRace = pSprite->m_typeAI.m_nRace;
        // For these three races non-lethal damage counts as crushing, so they die where others
        // would fall asleep.
        if (nKind == TYPE_NON_LETHAL && (nRace == 108 || nRace == 115 || nRace == 167)) nKind = TYPE_CRUSHING;
        LONG nDeath = 4;
        switch (nKind) {
            case TYPE_CRUSHING:
            case TYPE_PIERCING:
            case TYPE_SLASHING:
                // The limit itself still gives the plain kind: -10 gives 4 and -11 gives 8. For a
                // creature of EA 2 the change comes between -30 and -31.
                nDeath = nHitPoints < (pSprite->m_typeAI.m_nEA == 2 ? -30 : -10) ? 8 : 4;
                break;
            case TYPE_ACID:
                // Acid, cold, electricity and fire share one limit: at -5 the death is still of
                // kind 4, and from -6 on it is the kind that belongs to the element.
                nDeath = nHitPoints < -5 ? 0 : 4;
                break;
            case TYPE_COLD:
                nDeath = nHitPoints < -5 ? 32 : 4;
                break;
            case TYPE_ELECTRICITY:
                nDeath = nHitPoints < -5 ? 256 : 4;
                break;
            case TYPE_FIRE:
                nDeath = nHitPoints < -5 ? 1 : 4;
                break;
            case TYPE_HIGH:
                nDeath = 8;
                break;
            default:
                // Poison, magic, missile, and types outside the table.
                nDeath = 4;
                break;
        }
        // Non-lethal damage puts the creature to sleep instead of killing it, and longer the
        // deeper the blow went: 0 hit points give a duration of 15, and -3 gives 60.
        if (nKind == TYPE_NON_LETHAL) {
            ITEM_EFFECT cEntry;
            memset(cEntry.res, 0, sizeof(cEntry.res));
            ClearItemEffect(&cEntry, static_cast<WORD>(OPCODE_SLEEP));
            cEntry.durationType = 0;
            cEntry.duration = static_cast<DWORD>((1 - nHitPoints) * 15);
            const POINT ptNone = {-1, -1};
            CGameEffect* pSleep = CreateFromItemEffect(&cEntry, ptNone, -1, ptNone);
            // The creature is brought back to 1 hit point before the sleep is applied, so it does
            // not lie there with none left.
            pSprite->SetBaseHitPoints(1);
            AddAtOnce(pSprite, pSleep);
        } else {
            AddAtOnce(pSprite, MakeDeath(*this, nDeath));
        }
    }

    // A tooltip open on the creature shows its new hit points.
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr &&
        g_pKestraTalvik->m_pCursor->m_nCurrentCursor == CVNTCURSOR_TOOLTIP && pSprite->m_pArea != nullptr &&
        pSprite->m_pArea->m_iPicked == pSprite->GetId()) {
        pSprite->GetTooltip(nullptr);
    }

    // The wounded warning: a creature without a maximum has no share of it
    // to fall below.
    const LONG nMaxNow = cLast.m_nMaxHitPoints;
    if (nMaxNow > 0) {
        const LONG p0 = nHitPointsBefore * 100 / nMaxNow;
        // The hit points are read from the creature again, because the sleep or death above may
        // have changed them since the local value was taken.
        const LONG p1 = pSprite->GetBaseHitPoints() * 100 / nMaxNow;
        // The cry is certain when a blow crosses the 30 percent line: with a maximum of 50, going
        // from 20 to 10 is a drop from 40 to 20 percent. Further blows below the line bring it one
        // time in ten. The shares are whole numbers, so 1 point of 200 counts as 0 and stays
        // silent.
        if ((p0 > 30 && p1 < 30 && p1 > 0) || (p1 < 30 && p1 > 0 && WinRand() % 10 == 0)) {
            EffectSupport::Post(
                new CMessagePlayVoiceKind(VOICE_BADLY_WOUNDED, TRUE, FALSE, pSprite->GetId(), pSprite->GetId()));
            pSprite->SetAutoPauseInfo(8);
        }
    }
    return TRUE;
}

void CGameEffectDamage::OnStart(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    // Without a source that can be had, the creature's scripts get no trigger from this hit.
    if (m_sourceId == -1 || pGame == nullptr ||
        pGame->m_cObjectArray.GetShareWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        return;
    }
    // Copied by value, because both triggers are made after the share has been released.
    const CAIObjectType cSource = *pSource->GetAIType();
    pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    // The first trigger carries the damage type, moved down from the high half of the flags. The
    // second names only the source.
    EffectSupport::Post(new CMessageAddTrigger(pSprite->GetId(), m_sourceId,
                                               CAITrigger(32, cSource, static_cast<LONG>(
                                                                           static_cast<DWORD>(m_dwFlags) >> 16))));
    EffectSupport::Post(new CMessageAddTrigger(pSprite->GetId(), m_sourceId, CAITrigger(2, cSource, 0)));
}

namespace {

// The last image or layer gone, the spell that gave them ends on the
// creature: its other effects, by their source, leave the timed list.
// FALSE when the blow's source cannot be had.
BOOL EndSpellOfLast(const CGameEffect& cBlow, CGameSprite* pSprite, const char* szSpell) {
    // The result says only whether the source could be had: it is TRUE even when the ending effect
    // could not be made. CheckSave relies on this to decide whether a blow at the last layer goes
    // further.
    CVntGame* pGame = Game();
    CGameObject* pSource = nullptr;
    if (pGame == nullptr || cBlow.m_sourceId == -1 ||
        pGame->m_cObjectArray.GetShareWaiting(cBlow.m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) !=
            CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    const POINT ptSource = pSource->m_pos;
    pGame->m_cObjectArray.ReleaseShare(cBlow.m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    CGameEffect* pEnd = EffectSupport::MakeEffect(OPCODE_REMOVE_BY_SOURCE, 0, 2, 0, ptSource, cBlow.m_sourceId);
    if (pEnd == nullptr) return TRUE;
    // The spell's name tells the removing effect whose effects to take away, so it must be set
    // before the effect is added.
    pEnd->m_res = CResRef(szSpell);
    pSprite->AddEffect(pEnd, CGameSprite::LIST_TIMED, TRUE, TRUE);
    return TRUE;
}

}  // namespace

// Mirror images are tried first, then the protective layers, and only then the ordinary saving
// throw. FALSE means the blow was stopped on the way, and a blow taken by an image costs no layer.
BOOL CGameEffectDamage::CheckSave(CGameSprite* pSprite, BYTE* pRolls) {
    const LONG nImages = pSprite->m_nMirrorImages;
    // With 3 images the draw is over a range of 4, and only 0 lets the blow through to the
    // creature. The target's luck has a part in the draw.
    if (nImages > 0 && RandomRange(nImages + 1, pSprite->m_lastDerivedStats.m_nLuck) != 0) {
        // Every machine's copy loses the image together.
        EffectSupport::Post(new CMessageSetOverlay(pSprite->GetId(), pSprite->GetId(), DISPLAY_MIRROR_IMAGES,
                                                   static_cast<BYTE>(nImages - 1)));
        // This is the count that CGameEffectMirrorImageCount reads at each pass. It is lowered in
        // both lists, and at 0 that effect ends by itself.
        pSprite->m_timedEffects.SetParam1ForOpcode(159, nImages - 1, FALSE);
        pSprite->m_equippedEffects.SetParam1ForOpcode(159, nImages - 1, FALSE);
        EffectSupport::RequestEvaluation(pSprite);
        // The result can be ignored here, since an image has taken the blow either way.
        if (nImages == 1) EndSpellOfLast(*this, pSprite, SPELL_MIRROR_IMAGE);
        return FALSE;
    }
    const LONG nLayers = pSprite->m_derivedStats.m_nSaveCheckValue;
    if (nLayers > 0) {
        // Each blow that gets past the images costs a layer, even one of a type that the layers do
        // not stop.
        pSprite->m_timedEffects.SetParam1ForOpcode(218, nLayers - 1, FALSE);
        pSprite->m_equippedEffects.SetParam1ForOpcode(218, nLayers - 1, FALSE);
        // If this was the last layer and the blow's source cannot be had, the blow stops here
        // whatever its type.
        if (nLayers == 1 && !EndSpellOfLast(*this, pSprite, SPELL_STONE_SKIN)) return FALSE;
        const DWORD nType = static_cast<DWORD>(m_dwFlags) & 0xFFFF0000;
        // Blows of these six types go on to the saving throw although a layer was spent. The rest
        // stop here, non-lethal and TYPE_HIGH damage among them.
        const BOOL bElemental = nType == TYPE_ACID || nType == TYPE_COLD || nType == TYPE_ELECTRICITY ||
                                nType == TYPE_FIRE || nType == TYPE_POISON || nType == TYPE_MAGIC;
        if (!bElemental) {
            EffectSupport::RequestEvaluation(pSprite);
            return FALSE;
        }
    }
    return CGameEffect::CheckSave(pSprite, pRolls);
}

CString CGameEffectDamage::GetDamageTypeName() const {
    // The mode bits are masked off first, as the table holds only the type half of the flags.
    const CDamageType* p = FindType(static_cast<DWORD>(m_dwFlags) & 0xFFFF0000);
    return p != nullptr ? EffectSupport::FetchText(p->m_nNameRef) : CString();
}
