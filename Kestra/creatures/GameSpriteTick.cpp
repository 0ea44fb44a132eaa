// The creature's tick: what it does each time the area's pass reaches it,
// in a fixed order, and the sight test that says whether the party sees it.
#include "KestraBytes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteWalk.h"
#include "creatures/Item.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSprite.h"
#include "objects/GameMarkerList.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Particle.h"
#include "rules/DerivedStats.h"
#include "screens/KestraScreenDoor.h"
#include "script/AITrigger.h"

namespace {

constexpr DWORD BASE_FADING_OUT = 0x4000000;
constexpr DWORD BASE_FADING_IN = 0x2000000;
using CreatureStates::STATE_HELD;
using CreatureStates::STATE_INVISIBLE;
using CreatureStates::STATE_LYING_IN_PLACE;
using CreatureStates::STATE_STONE;
constexpr DWORD STATE_SEES_IN_DARK = CreatureStates::STATE_INFRAVISION;
// A creature stays seen for this many counted steps after the last sighting. CheckSeenByParty
// refills the countdown and CountDownSighting runs it down, so a short gap in the line of sight
// does not end the sighting.
constexpr SHORT SEEN_TICKS = 32;
// The auto-pause reason of the first enemy the party sees.
constexpr LONG AUTOPAUSE_ENEMY_SIGHTED = 0x200;
constexpr LONG PROJECTILE_FLUSH_TICKS = 25;
constexpr BYTE EA_HOSTILE = 199;
constexpr BYTE MOVEMENT_FLIES = 2;
constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
constexpr DWORD DAWN_START = CTimerWorld::DAWN_START;
constexpr DWORD NIGHT_START = CTimerWorld::NIGHT_START;
constexpr DWORD AREA_DARK = 0x20;
constexpr DWORD AREA_DAY_NIGHT = 0x2;
constexpr LONG DARK_LIMIT = 43;
// Action bar states in which the player is choosing on the bar.
constexpr LONG KEPT_BAR_STATES[] = {101, 102, 103, 104, 105, 106, 111};

// Animations from this id up play their getting up forwards to its end.
constexpr WORD ANIMATION_GETS_UP_FORWARDS = 0xE000;

// The animation's own sounds: flags, lists and pending sounds by place.
constexpr int FLAG_DEATH = 3;
constexpr int FLAG_FIDGET = 4;
constexpr int FLAG_FALL = 6;
constexpr int LIST_DEATH = 6;
constexpr int LIST_FIDGET = 7;
constexpr int LIST_FALL = 9;
constexpr int PENDING_ATTACK = 0;
constexpr int PENDING_DAMAGE = 1;
constexpr int PENDING_DEATH = 2;
constexpr int PENDING_FIDGET = 3;
constexpr int PENDING_FALL = 4;
constexpr int CHANNEL_SWING = 3;
constexpr int CHANNEL_FIDGET = 13;
constexpr int CHANNEL_BODY = 14;
constexpr LONG SOUND_PITCH_VARIANCE = 5;
// The one animation that fires expansion projectiles at itself: one as it
// is hurt, another as it dies.
const char* const ANIMATION_WAVE = "MWAV";
constexpr LONG EXPANSION_HURT_WAVE = 99;
constexpr LONG EXPANSION_DYING_WAVE = 97;

using MessagePosting::Post;

using KestraBytes::DwordAt;
using KestraBytes::PutDword;

}  // namespace

BOOL CGameSprite::IsInVisibleArea() {
    CVntGame* pGame = Game();
    return pGame != nullptr && m_pArea != nullptr && pGame->GetVisibleArea() == m_pArea;
}

void CGameSprite::PlayArmorSound() {
    if (m_animation.m_animation == nullptr) return;
    // The sound is stopped before it is bound anew, since the same sound object is used each time.
    m_sndArmor[0].Stop();
    if (!BindSound(m_sndArmor[0], m_animation.GetArmorSound())) return;
    m_sndArmor[0].SetPriority(SoundPriorityAt(m_pos.x, m_pos.y));
    m_sndArmor[0].PlayAtPosition(m_pos.x, m_pos.y, m_posZ, FALSE);
}

BOOL CGameSprite::IsProcessed(BOOL /*bTimerRunning*/, DWORD nTick) {
    // The id spreads the creatures over the ticks. With a mask of 3, id 6 gives 2, so the creature
    // is processed on ticks 2, 6, 10 and so on; a mask of 0 lets it through on each tick.
    return (nTick & m_AIUpdateMask) == (static_cast<DWORD>(m_id) & m_AIUpdateMask);
}

void CGameSprite::AIUpdate() {
    CVntGame* pGame = Game();
    const BOOL bRuns = WalkTimeRuns();
    const DWORD nTime = WalkGameTime();

    const BOOL bLocal = IsControlledHere();
    // When control passes to or from this machine, the creature is set down again at the place
    // where it stands. Both flags are reduced to 0 or 1 first, so that two different nonzero
    // values do not count as a change.
    if ((bLocal ? 1 : 0) != (m_bLocalControl ? 1 : 0)) JumpToPoint(m_pos, TRUE);
    m_bLocalControl = bLocal ? 1 : 0;

    if (bRuns) {
        // TRUE means that the creature has left its area, and nothing below may run for it.
        if (UpdateTimedBookkeeping(nTime)) return;
    }

    // The animation runs unless the creature is held where it stands; a
    // dead one only while it dies.
    const DWORD nState = m_derivedStats.m_generalState;
    if ((nState & STATE_HELD) != 0 && (nState & STATE_LYING_IN_PLACE) == 0) {
        m_bAnimating = FALSE;
    } else if (!IsAlive()) {
        // Outside its dying sequence a dead creature keeps the flag it had; this branch never
        // clears it.
        if (m_nSequence == CGameAnimationType::SEQ_DIE) m_bAnimating = TRUE;
    } else {
        m_bAnimating = TRUE;
    }

    // This runs while the game is paused as well. The removal flag is looked at only afterwards,
    // so a removal asked for in this call takes effect in the same tick.
    ProcessAI();
    if (m_nSpeechCountdown > 0) m_nSpeechCountdown--;

    if (m_bRemovePending) {
        if (m_bSelected) {
            Unselect();
            if (pGame != nullptr) pGame->UpdateActionBar();
        }
        RemoveFromArea();
        return;
    }
    // The rest of the tick uses the area without asking again, so a creature without one stops
    // here.
    if (m_pArea == nullptr) return;

    const BOOL bPicked = m_pArea->m_iPicked == m_id;
    if (bPicked) {
        m_bPicked = TRUE;
        RedrawPortrait();
    } else if (m_bPicked) {
        m_bPicked = FALSE;
        RedrawPortrait();
    }
    // The markers pulse and fade while the game is paused as well.
    m_marker.Update(this);
    if (CanAcceptOrders(FALSE) && (m_bSelected || bPicked) && m_posOrderMarker.x != -1) m_marker2.Update(this);
    UpdateDarknessCount(nTime);

    // In a paused game only a change in the number of characters in the area calls for a new sight
    // test. The countdown does not run, so a creature that was seen stays seen for as long as the
    // pause lasts.
    if (!bRuns) {
        if (IsPresent() && m_pArea->m_nCharacters != m_nLastPartyCount) CheckSeenByParty();
        m_nLastPartyCount = m_pArea->m_nCharacters;
        m_nObjectValue = m_nSightingCountdown;
        return;
    }
    UpdateOccupancy();
    if (m_nDamageFlash > 0) {
        // The flash fades by 5 a step and stops at 0 rather than below it: from 128 it reaches 3
        // after 25 steps and 0 on the 26th.
        m_nDamageFlash = static_cast<SHORT>(m_nDamageFlash > 5 ? m_nDamageFlash - 5 : 0);
        RedrawPortrait();
    }
    if (m_nFlashTicks > 0) {
        const LONG g = (g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_nUpdateTicks.load() : 0) % 20;
        m_rgbFlash = FlashColour(g);
        m_nFlashTicks--;
    }
    UpdateParticles();

    const BOOL bPartyChanged = m_pArea->m_nCharacters != m_nLastPartyCount;
    if (IsPresent()) {
        // The sight test is costly, so it is spread by id. With a mask of 3, id 6 is due when the
        // time modulo 16 is 6 or 7; with other masks it is due when the time modulo 8 is 6. A
        // change in the area's character count brings the test forward for present creatures.
        const BOOL bDue = m_AIUpdateMask == 3 ? ((nTime >> 1) & 7) == ((static_cast<DWORD>(m_id) / 2) & 7)
                                               : (nTime & 7) == (static_cast<DWORD>(m_id) & 7);
        if (bDue || bPartyChanged) CheckSeenByParty();
    }
    m_nLastPartyCount = m_pArea->m_nCharacters;
    // Counted down after the sight test, so a sighting renewed in this tick already stands at 31
    // when it is copied below.
    CountDownSighting();
    // The area's marker list shows the markers of the creatures the party
    // sees.
    m_nObjectValue = m_nSightingCountdown;
    UpdateOverlays();
    LogSettledLook();
    if (!m_bAnimating) return;

    // Heights above the ground are negative, and a negative velocity brings the creature down.
    // From -10 with velocity 0 the steps give -10, -9, -7, -4 and 0, so it lands on the fifth.
    if (m_posZ < 0) {
        m_posZ -= m_nFallVelocity;
        m_nFallVelocity--;
        if (m_posZ >= 0) {
            m_posZ = 0;
            if (m_nBounces != 0) {
                const LONG b = m_nBounces;
                // A height of -1 keeps the creature in the falling branch, and the positive
                // velocity throws it up again. With 2 bounces left the velocity is 2, 4 or 6; the
                // count then drops, so the next throw is drawn from a lower range.
                m_posZ = -1;
                m_nFallVelocity = b * static_cast<LONG>(static_cast<DWORD>(WinRand()) % 3) + b;
                m_nBounces--;
            } else {
                m_bAnimating = FALSE;
            }
        }
    }
    if (!m_bActiveBySchedule) return;
    // While one creature has the stage to itself, the others neither turn nor advance their
    // animation, though the bookkeeping above still runs for them.
    if (pGame != nullptr && pGame->m_nExclusiveActorCountdown > 0 && pGame->m_nExclusiveActorId != m_id) return;
    if (m_animation.m_animation == nullptr) return;
    UpdateFacing();
    // This has to come before StepSequence, which advances the frame: afterwards the sequence
    // would no longer be at its beginning and no sound would be chosen.
    ChooseSwingSound();
    StepSequence();
}

// The swing's sound is chosen as its animation begins, so that it comes at
// the frame the blow lands on.
void CGameSprite::ChooseSwingSound() {
    const SHORT nSequence = m_nSequence;
    if (nSequence != CGameAnimationType::SEQ_ATTACK && nSequence != CGameAnimationType::SEQ_SHOOT &&
        nSequence != CGameAnimationType::SEQ_ATTACK_SLASH && nSequence != CGameAnimationType::SEQ_ATTACK_BACKSLASH &&
        nSequence != CGameAnimationType::SEQ_ATTACK_JAB) {
        return;
    }
    if (!m_animation.IsBeginningOfSequence()) return;
    // The remainder keeps the index inside the item array even when the selected slot number is
    // out of range.
    const CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon % CGameSpriteEquipment::NUM_SLOTS];
    const CItem* pLauncher = nullptr;
    CItemAbility cAbility;
    if (pWeapon != nullptr && pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility)) {
        SHORT nSlot = 0;
        pLauncher = GetLauncher(&cAbility, nSlot);
    }
    ChooseAttackSound(pWeapon, pLauncher);
}

// One alternative of a list, at random, becomes the pending sound.
void CGameSprite::PickAnimationSound(int nFlag, int nList, int nPending) {
    const std::vector<CSpriteAnimationSound>& a = m_animationSounds[nList];
    // Without the flag or with an empty list the pending entry stays as it was. The test for empty
    // also keeps the remainder below from dividing by zero.
    if (!m_animationSoundFlags[nFlag] || a.empty()) return;
    m_animationSoundFrames[nPending] = a[static_cast<size_t>(static_cast<DWORD>(WinRand())) % a.size()];
}

// A pending sound plays once its frame comes, where the creature stands.
void CGameSprite::PlayAnimationSoundAtFrame(int nPending, int nChannel) {
    const CSpriteAnimationSound& c = m_animationSoundFrames[nPending];
    // The frame must match exactly, so callers ask before they advance the animation; asked
    // afterwards, a sound on the first frame would be missed.
    if (c.m_sName.IsEmpty() || m_animation.GetCurrentFrame() != c.m_nFrame) return;
    CSound cSound;
    if (!BindSound(cSound, c.m_sName)) return;
    cSound.m_nPitchVariance = SOUND_PITCH_VARIANCE;
    cSound.SetChannel(nChannel, m_pArea);
    // The sound object is local and ends with this call. A sound that does not loop is told to
    // play on without it.
    if (!cSound.IsLooping()) cSound.SetKeepPlayingOnDestroy(TRUE);
    cSound.PlayAtPosition(m_pos.x, m_pos.y, 0, FALSE);
}

void CGameSprite::FireOwnExpansionProjectile(LONG nIndex) {
    if (m_animation.GetAnimationResRef(0).CompareNoCase(ANIMATION_WAVE) != 0) return;
    AddEffect(CreateFireExpansionProjectileEffect(this, nIndex, 0, 0), 1, TRUE, TRUE);
}

// Fading, dice, pending projectiles, countdowns, schedule and expiry; TRUE
// when the creature has left its area (the tick then ends).
BOOL CGameSprite::UpdateTimedBookkeeping(DWORD nTime) {
    // The reference writes straight into the base stats, while the sums below are made in LONG, so
    // they can pass 255 or fall below 0 before they are cut. A level of 250 with a step of 10
    // gives 260: the fade is over, the level is held at 255 and the flag goes out. Reaching
    // exactly 255 leaves the flag set for one more step.
    BYTE& nFade = BaseStat(CGAMESPRITE_BASESTATS_FADE_LEVEL);
    const LONG nFadeStep = BaseStat(CGAMESPRITE_BASESTATS_FADE_STEP);
    BYTE* pState = &BaseStat(CGAMESPRITE_BASESTATS_STATE);
    const DWORD nBaseState = DwordAt(pState);
    if ((nBaseState & BASE_FADING_OUT) != 0) {
        if (nFade + nFadeStep > 255) {
            PutDword(pState, nBaseState & ~BASE_FADING_OUT);
            // The flag is cleared in the derived state as well as in the base state, so that the
            // rest of this tick already sees the fade as over.
            m_derivedStats.m_generalState &= ~BASE_FADING_OUT;
            nFade = 255;
        } else {
            nFade = static_cast<BYTE>(nFade + nFadeStep);
        }
    } else if ((nBaseState & BASE_FADING_IN) != 0) {
        if (nFade - nFadeStep < 0) {
            PutDword(pState, nBaseState & ~BASE_FADING_IN);
            m_derivedStats.m_generalState &= ~BASE_FADING_IN;
            nFade = 0;
        } else {
            nFade = static_cast<BYTE>(nFade - nFadeStep);
        }
    }
    // The dice are thrown anew on each running tick, whether or not anything reads them: saves
    // from 1 to 20, percentages from 0 to 99.
    for (BYTE& n : m_saveRolls) n = static_cast<BYTE>(static_cast<DWORD>(WinRand()) % 20 + 1);
    for (BYTE& n : m_percentRolls) n = static_cast<BYTE>(static_cast<DWORD>(WinRand()) % 100);
    // The countdown is refilled and then lowered in the same step, so the flushes come 25 steps
    // apart.
    if (m_nProjectileFlush <= 0) {
        m_nProjectileFlush = PROJECTILE_FLUSH_TICKS;
        m_pendingProjectiles.Flush(this);
    }
    m_nProjectileFlush--;
    if (m_nActionBarRestore > 0) {
        m_nActionBarRestore--;
        RestoreActionBar();
    }
    if (m_nBattleCryCountdown > 0) m_nBattleCryCountdown--;

    // The divisions make an hour 4500 ticks long: a time of 31500 into the day gives hour 7. The
    // hour is used below as a bit number in the schedule, so hour 7 tests 0x80.
    const DWORD nHour = (nTime % TICKS_PER_DAY) / 15 / 60 / 5;
    const BOOL bSeen = m_nSightingCountdown > 0;
    // A creature past its expiry stays for as long as it is both active and seen, so it does not
    // vanish before the party's eyes.
    if (m_expiryTime < nTime && !(m_bActiveBySchedule && bSeen)) {
        RemoveFromArea();
        return TRUE;
    }
    if (m_pArea == nullptr) return FALSE;
    const BOOL bScheduled = ((m_schedule >> nHour) & 1) != 0;
    // The hour alone does not send a creature away: it goes once it is out of sight. Its path and
    // any search under way are dropped along with its marks on the map.
    if (m_bActiveBySchedule && !bScheduled && !bSeen) {
        m_bActiveBySchedule = FALSE;
        FreeCurrentPath();
        DropSearchRequest();
        WithdrawByList();
    } else if (!m_bActiveBySchedule && bScheduled) {
        // An inactive creature whose hour has come appears only while nobody sees its place. The
        // sight test may refill the countdown, which puts the return off until the sighting has
        // run out.
        CountDownSighting();
        if ((nTime & 7) == (static_cast<DWORD>(m_id) & 7)) CheckSeenByParty();
        if (m_nSightingCountdown <= 0) {
            m_bActiveBySchedule = TRUE;
            if (GetDeactivated() != 1) ReturnByList();
        }
    }
    return FALSE;
}

// The bar goes back to what it showed for this member, unless the player
// is choosing an ability or a spell on it.
void CGameSprite::RestoreActionBar() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    CKestraScreenDoor* pScreen = static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
    const int nPortrait = pGame->GetCharacterPortraitNum(m_id);
    // The bar belongs to the selected character, so it is touched only when this creature is the
    // one the active screen shows.
    if (pScreen == nullptr || nPortrait == -1 || pScreen->GetSelectedCharacter() != nPortrait) return;
    CVntButtonArray& cBar = pGame->m_cButtonArray;
    for (const LONG nKept : KEPT_BAR_STATES) {
        if (cBar.m_nState == nKept) return;
    }
    cBar.SetPreviousState();
}

void CGameSprite::WithdrawByList() {
    switch (m_listType) {
        case LIST_FRONT:
            // Takes back, list by list, what ReturnByList puts on the map. The two have to stay
            // paired, or a creature that goes by its schedule leaves marks behind or comes back
            // without them.
            MarksOut(IsAlive());
            break;
        case LIST_BACK:
            if ((m_derivedStats.m_generalState & STATE_LYING_IN_PLACE) != 0) {
                MarksOut(TRUE);
            } else {
                m_pArea->UnmarkSquare(m_pos);
            }
            break;
        case LIST_TEXT:
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}

void CGameSprite::ReturnByList() {
    switch (m_listType) {
        case LIST_FRONT:
            // A dead creature in the front list gets its search mark back but not its place in the
            // area's marker list.
            if (IsAlive() && m_pArea->m_pObjectMarker != nullptr) m_pArea->m_pObjectMarker->AddId(m_id);
            AddSearchMark();
            JumpToPoint(m_pos, TRUE);
            break;
        case LIST_BACK:
            if ((m_derivedStats.m_generalState & STATE_LYING_IN_PLACE) != 0) {
                MarksIn();
                JumpToPoint(m_pos, TRUE);
            } else {
                m_pArea->MarkSquare(m_pos);
            }
            break;
        case LIST_TEXT:
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}

void CGameSprite::CountDownSighting() {
    if (m_nSightingCountdown <= 0) return;
    m_nSightingCountdown--;
    // The area counts each visible enemy once, and the creature remembers that it was counted. Its
    // share is given back only as the countdown reaches 0, and the flag is cleared so that it is
    // not given back twice.
    if (m_nSightingCountdown == 0 && m_bCountedVisibleEnemy) {
        m_bCountedVisibleEnemy = FALSE;
        if (m_pArea != nullptr && m_pArea->m_nVisibleEnemies > 0) m_pArea->m_nVisibleEnemies--;
    }
}

void CGameSprite::UpdateDarknessCount(DWORD nTime) {
    CVntGame* pGame = Game();
    const DWORD nFlags = m_pArea->m_header.m_areaType;
    const DWORD nDay = nTime % TICKS_PER_DAY;
    // Night runs over midnight, so it is the two ends of the day rather than one range between two
    // times.
    const BOOL bNight = nDay < DAWN_START || nDay >= NIGHT_START;
    const BOOL bDark = (nFlags & AREA_DARK) != 0 || ((nFlags & AREA_DAY_NIGHT) != 0 && bNight);
    BOOL bCount = FALSE;
    if (bDark && pGame != nullptr && m_bSelected && IsPartyMember() &&
        (pGame->m_cOptions.m_bInfravision || pGame->GetGroup()->GetCount() == 1) &&
        (m_derivedStats.m_generalState & STATE_LYING_IN_PLACE) == 0) {
        const BYTE nRace = m_typeAI.m_nRace;
        if (nRace == 2 || nRace == 3 || nRace == 4 || nRace == 6 ||
            (m_derivedStats.m_generalState & STATE_SEES_IN_DARK) != 0) {
            // The light is read where the creature is drawn, with the ground's height and its own
            // height above it added to y.
            const POINT pt = {m_pos.x, m_pos.y + m_pArea->GetHeight(m_pos, m_listType) + m_posZ};
            DWORD c = m_pArea->GetTintColor(pt, m_listType);
            LONG r = c & 0xFF;
            LONG g = (c >> 8) & 0xFF;
            LONG b = (c >> 16) & 0xFF;
            if (IsDayLit(m_pArea)) {
                // Where the day and night cycle lights the area, the global tint scales the local
                // one channel by channel: a red of 200 under a tint of 128 becomes 100.
                const DWORD t = m_pArea->m_cVantorel.GetGlobalTint();
                r = r * static_cast<LONG>(t & 0xFF) / 255;
                g = g * static_cast<LONG>((t >> 8) & 0xFF) / 255;
                b = b * static_cast<LONG>((t >> 16) & 0xFF) / 255;
            }
            // The weights add up to 1000, so the quotient is a brightness from 0 to 100. A grey of
            // 112 gives 43 and still counts as dark; 113 gives 44 and does not.
            bCount = (r * 299 + g * 587 + b * 114) / 2550 <= DARK_LIMIT;
        }
    }
    if (bCount) {
        // The flag ties the creature to one share of the area's count, so staying in the dark adds
        // nothing more and leaving it takes off just that share.
        if (!m_bCountedInDark) {
            m_bCountedInDark = 1;
            m_pArea->m_nInfravisionCount++;
        }
    } else if (m_bCountedInDark) {
        m_bCountedInDark = 0;
        if (m_pArea->m_nInfravisionCount > 0) m_pArea->m_nInfravisionCount--;
    }
}

// The mark's kind follows whether others may push the creature now, and a
// pushed creature goes back to its cell as soon as that is free.
void CGameSprite::UpdateOccupancy() {
    const BOOL bShove = CanBeShoved();
    if ((bShove ? 1 : 0) != (m_bCanBeShoved ? 1 : 0) && IsAlive() && GetDeactivated() == 0) {
        if (!bShove) {
            m_bPushedAside = FALSE;
            m_cellPushedFrom = {-1, -1};
        }
        // The old mark is taken off while the flag still says what kind it was, and the new one is
        // set after the change. A creature that had no mark gets none.
        const BOOL bMarked = m_searchMapState != 0;
        RemoveSearchMark();
        m_bCanBeShoved = bShove;
        if (bMarked) AddSearchMark();
    }
    if (m_bPushedAside && GetDeactivated() == 0 && m_animation.m_animation != nullptr) {
        const BOOL bMarked = m_searchMapState != 0;
        // The creature's own mark is lifted for the test so that it does not stand in its own way,
        // and is put back whatever the answer.
        RemoveSearchMark();
        SHORT nCode = 0;
        const BYTE nCost = m_pArea->m_cSearchBitmap.GetCostForSize(m_cellPushedFrom, m_terrainTable,
                                                                   m_animation.GetPersonalSpace(), nCode, TRUE);
        if (bMarked) AddSearchMark();
        if (nCost != 255) {
            // A cell becomes the point at its middle: cell (10, 5) gives (168, 66). The return
            // itself counts as a jump, after which the remembered cell is cleared to (-1, -1).
            JumpToPoint({m_cellPushedFrom.x * 16 + 8, m_cellPushedFrom.y * 12 + 6}, TRUE);
            m_bPushedAside = FALSE;
            m_cellPushedFrom = {-1, -1};
        }
    }
}

DWORD CGameSprite::FlashColour(LONG g) {
    const LONG aBase[3] = {255, 30, 30};
    LONG aOut[3];
    for (int i = 0; i < 3; i++) {
        const LONG c = aBase[i];
        // Twenty steps make one pulse: from black up to the base colour, on to white, back to the
        // base colour and down to black. For green, with a base of 30, step 7 gives 30 + 2 * 225 /
        // 5 = 120 and step 17 gives 30 - 12 = 18. Red goes into the lowest byte.
        if (g < 5) {
            aOut[i] = c * g / 5;
        } else if (g < 10) {
            aOut[i] = c + (g - 5) * (255 - c) / 5;
        } else if (g < 15) {
            aOut[i] = 255 - (g - 10) * (255 - c) / 5;
        } else {
            aOut[i] = c - (g - 15) * c / 5;
        }
    }
    return static_cast<DWORD>(aOut[0]) | (static_cast<DWORD>(aOut[1]) << 8) | (static_cast<DWORD>(aOut[2]) << 16);
}

void CGameSprite::UpdateParticles() {
    for (POSITION pos = m_particles.GetHeadPosition(); pos != nullptr;) {
        // The position is kept before GetNext moves on, so the finished system can be taken out
        // without breaking the walk through the list. The list owns its systems, so the system is
        // deleted here too.
        const POSITION posSystem = pos;
        CParticle* pSystem = m_particles.GetNext(pos);
        if (pSystem->Update()) continue;
        m_particles.RemoveAt(posSystem);
        delete pSystem;
    }
}

void CGameSprite::CheckSeenByParty() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pArea == nullptr) return;
    const BOOL bFlies = m_animation.m_animation != nullptr && m_animation.GetMovementType() == MOVEMENT_FLIES;
    // Living party members and living flyers count as seen without a test of sight. They leave
    // before the enemy count and the trigger, so a flying enemy neither raises the count nor
    // pauses the game here.
    if (IsAlive() && (IsPartyMember() || bFlies)) {
        m_nSightingCountdown = SEEN_TICKS;
        return;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = pGame->GetCharacterSlot(i);
        if (nId == CGameObjectArray::INVALID_INDEX || nId == m_id) continue;
        CGameObject* pObject = nullptr;
        // A timeout of 0 means a member held elsewhere is passed over rather than waited for;
        // another member or a later test may still see the creature.
        if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, 0) != CGameObjectArray::SUCCESS) {
            continue;
        }
        BOOL bSees = FALSE;
        if (pObject->GetObjectType() == TYPE_SPRITE) {
            CGameSprite* pMember = static_cast<CGameSprite*>(pObject);
            bSees = pMember->m_pArea == m_pArea && pMember->IsAlive() &&
                    m_pArea->CheckLineOfSight(m_pos, pMember->m_pos, m_visibleTerrainTable, TRUE);
        }
        if (bSees) {
            // The flag keeps an enemy that stays in sight from being counted again on each test.
            // The count is compared with zero before this enemy is added, so only the first one
            // finds it empty.
            if (!m_bCountedVisibleEnemy && m_typeAI.m_nEA > EA_HOSTILE && IsAlive() &&
                (m_derivedStats.m_generalState & STATE_INVISIBLE) == 0 && GetDeactivated() == 0) {
                // Only the first enemy in sight pauses the game; the member
                // who sees it is the one the notice names.
                if (m_pArea->m_nVisibleEnemies == 0) {
                    static_cast<CGameSprite*>(pObject)->SetAutoPauseInfo(AUTOPAUSE_ENEMY_SIGHTED);
                }
                m_bCountedVisibleEnemy = TRUE;
                m_pArea->m_nVisibleEnemies++;
            }
            // The member is told only when the earlier sighting had run out completely. While the
            // countdown is still above 0 a new sighting just refills it, so the trigger does not
            // repeat.
            if (m_nSightingCountdown == 0) {
                m_bSeen = TRUE;
                Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_SEEN, 0)));
            }
            m_nSightingCountdown = SEEN_TICKS;
        }
        // The share is released before the loop can be left, as one member who sees the creature
        // is enough and the rest are not asked.
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (bSees) return;
    }
}

// The AI's own test, so that the walk stands for the same talker as the
// actions do.
BOOL CGameSprite::WaitsForTalker() const { return const_cast<CGameSprite*>(this)->FacingPauseHolds(); }

// The present sequence's step: the frame advances and the sequence ends
// where its animation does; walking happens in Ready and Walk.
void CGameSprite::StepSequence() {
    CGameAnimation& a = m_animation;
    // A creature hurt as it fell or fell asleep flashes once more as that
    // animation ends; the flag is spent, so that it does not flash again.
    auto restartFlashIfHurt = [this] {
        if (!m_bFlash) return;
        m_bFlash = FALSE;
        m_nDamageFlash = 128;
        m_nFlashTicks = 128;
        RedrawPortrait();
    };
    switch (m_nSequence) {
        case CGameAnimationType::SEQ_ATTACK:
        case CGameAnimationType::SEQ_SHOOT:
        case CGameAnimationType::SEQ_CAST:
            if (a.IsEndOfSequence()) {
                SetSequence(SEQ_READY);
            } else {
                if (m_nSequence != CGameAnimationType::SEQ_CAST)
                    PlayAnimationSoundAtFrame(PENDING_ATTACK, CHANNEL_SWING);
                a.IncrementFrame();
            }
            break;
        case CGameAnimationType::SEQ_AWAKE:
            if (a.GetAnimationId() >= ANIMATION_GETS_UP_FORWARDS) {
                if (a.IsEndOfSequence()) {
                    SetSequence(SEQ_READY);
                } else {
                    a.IncrementFrame();
                }
            } else if (a.IsBeginningOfSequence()) {
                // Animations below that id have no getting up of their own here: the frames run
                // backwards, so the sequence is over at its beginning.
                SetSequence(SEQ_READY);
            } else {
                a.DecrementFrame();
            }
            break;
        case CGameAnimationType::SEQ_CONJURE:
            a.IncrementFrame();
            break;
        case CGameAnimationType::SEQ_DAMAGE:
            if (a.IsBeginningOfSequence()) FireOwnExpansionProjectile(EXPANSION_HURT_WAVE);
            if (a.IsEndOfSequence()) {
                m_bDamaged = TRUE;
                m_bSequenceEnded = TRUE;
                // A creature hurt on its way takes up its walk again if it still has a path.
                SetSequence(m_pPath != nullptr ? SEQ_WALK : SEQ_READY);
            } else {
                PlayAnimationSoundAtFrame(PENDING_DAMAGE, CHANNEL_BODY);
                a.IncrementFrame();
            }
            break;
        case CGameAnimationType::SEQ_DIE:
            // What belongs to the start of dying is done on the first frame only. The sounds are
            // picked now so that the frames that follow can play them when their turn comes.
            if (a.IsBeginningOfSequence()) {
                FireOwnExpansionProjectile(EXPANSION_DYING_WAVE);
                PickAnimationSound(FLAG_DEATH, LIST_DEATH, PENDING_DEATH);
                PickAnimationSound(FLAG_FALL, LIST_FALL, PENDING_FALL);
                RemoveFloatingText();
            }
            if (a.IsEndOfSequence()) {
                restartFlashIfHurt();
                m_nTwitches = static_cast<BYTE>(static_cast<DWORD>(WinRand()) % 4 + static_cast<DWORD>(WinRand()) % 4);
                // The count, from 0 to 6, is kept aside and written back after SetSequence, so
                // that it stands whatever the change of sequence does to it.
                const BYTE nTwitches = m_nTwitches;
                SetSequence(CGameAnimationType::SEQ_TWITCH);
                m_nTwitches = nTwitches;
            } else {
                PlayAnimationSoundAtFrame(PENDING_DEATH, CHANNEL_BODY);
                PlayAnimationSoundAtFrame(PENDING_FALL, CHANNEL_BODY);
                a.IncrementFrame();
            }
            break;
        case SEQ_TURN:
            if (a.IsBeginningOfSequence()) PickAnimationSound(FLAG_FIDGET, LIST_FIDGET, PENDING_FIDGET);
            PlayAnimationSoundAtFrame(PENDING_FIDGET, CHANNEL_FIDGET);
            a.IncrementFrame();
            break;
        case CGameAnimationType::SEQ_EMERGE:
        case CGameAnimationType::SEQ_HIDE:
            if (a.IsEndOfSequence()) {
                SetSequence(m_nSequence == CGameAnimationType::SEQ_EMERGE ? SEQ_READY : SEQ_TURN);
            } else {
                a.IncrementFrame();
            }
            break;
        case SEQ_READY:
            if (!WaitsForTalker()) FollowPath();
            a.IncrementFrame();
            break;
        case CGameAnimationType::SEQ_TWITCH:
            StepTwitch();
            break;
        case SEQ_WALK:
            FollowLineOrArc();
            if (!WaitsForTalker()) {
                FollowPath();
            } else if (m_nSequence != SEQ_READY) {
                // A creature that waits for its talker is sent to Ready by a message, not by a
                // direct change, and only if the step along the line has not left it there
                // already.
                Post(new CMessageSetSequence(m_id, m_id, static_cast<BYTE>(SEQ_READY)));
            }
            // Following the path may have cost the creature its area or its animation, so both are
            // tested again before the frame moves.
            if (m_pArea == nullptr || m_animation.m_animation == nullptr) break;
            if (m_bShortPath || m_bWalkBackwards) {
                a.DecrementFrame();
            } else {
                a.IncrementFrame();
            }
            break;
        case CGameAnimationType::SEQ_SLEEP:
            RemoveFloatingText();
            if (a.IsEndOfSequence()) {
                restartFlashIfHurt();
                // This branch is reached again on each step for as long as the creature sleeps.
                // The spent flag keeps the flash from starting over.
                m_nTwitches = 0;
            } else {
                a.IncrementFrame();
            }
            break;
        default:
            // SetSequence lets no other sequence in; one that got here all
            // the same stops rather than ends the program.
            WalkLogOnce("step", "A creature: no step for sequence %d", static_cast<int>(m_nSequence));
            SetSequence(SEQ_READY);
            break;
    }
}

void CGameSprite::StepTwitch() {
    RemoveFloatingText();
    if (m_nTwitches != 0) {
        if (m_animation.IsEndOfSequence()) {
            // On its last frame the body lies still until a one in ten chance comes up, which
            // makes the pauses between twitches uneven. Only then is a twitch used up and the
            // animation moved on.
            if (static_cast<DWORD>(WinRand()) % 10 != 0) return;
            m_nTwitches--;
        }
        m_animation.IncrementFrame();
        return;
    }
    const DWORD nState = m_derivedStats.m_generalState;
    // With no twitches left, only a party member who is dead or turned to stone, and who is
    // controlled on this machine, goes on to leave the area.
    if (!IsPartyMember() || (IsAlive() && (nState & STATE_STONE) == 0) || !IsControlledHere()) return;
    // The area is read before the creature leaves it.
    CGameArea* pArea = m_pArea;
    const int nSlot = Game() != nullptr ? Game()->GetCharacterPortraitNum(m_id) : -1;
    RemoveFromArea();
    // The view moves to the protagonist only when the fallen member was the last character in its
    // area; otherwise the selection stays as it is.
    if (pArea == nullptr || pArea->m_nCharacters != 0) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const LONG nProtagonist = pGame->SelectProtagonist();
    pGame->SelectCharacter(nProtagonist, FALSE);
    pGame->UpdateActionBar();
    // A screen over the area (the inventory, the record) that showed the
    // fallen member shows the protagonist instead.
    if (g_pKestraTalvik == nullptr || nSlot == -1) return;
    CKestraScreenDoor* pScreen = dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen());
    if (pScreen == nullptr || pScreen == WorldScreen() || pScreen->GetSelectedCharacter() != nSlot) return;
    const int nProtagonistSlot = pGame->GetCharacterPortraitNum(nProtagonist);
    if (nProtagonistSlot != -1) pScreen->SelectCharacter(nProtagonistSlot);
}

// A creature that dies or sleeps says nothing more: the text over it goes,
// out of the registry and out of its area, as a text replaced by another.
void CGameSprite::RemoveFloatingText() {
    if (m_textObjectId == 0) return;
    const LONG nText = m_textObjectId;
    // The id is cleared before the lookup, so later calls, which come on each step of sleeping or
    // twitching, return at once even if the text could not be had.
    m_textObjectId = 0;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pText = nullptr;
    if (pGame->m_cObjectArray.DeleteWaiting(nText, CGameObjectArray::THREAD_ASYNCH, &pText) !=
            CGameObjectArray::SUCCESS ||
        pText == nullptr) {
        return;
    }
    // Unregistered already: only its place in the area goes.
    pText->CGameObject::RemoveFromArea();
    delete pText;
}

// Lit by the day and night cycle, and not showing its night tiles.
BOOL CGameSprite::IsDayLit(CGameArea* pArea) {
    const CVantorel& v = pArea->m_cVantorel;
    // Both parts are needed: an area of the extended night kind counts as showing night tiles only
    // while the night set is the one loaded.
    const BOOL bNightTiles =
        (v.m_wAreaType & CGameArea::TYPE_EXTENDED_NIGHT) != 0 && v.m_nTileSetLoaded == CVantorel::TILESET_NIGHT;
    return (pArea->m_header.m_areaType & AREA_DAY_NIGHT) != 0 && !bNightTiles;
}
