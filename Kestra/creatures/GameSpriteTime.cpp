// A creature's condition over game time: morale drifting back, fatigue from
// going without rest, the jump over skipped time, the party's healing before
// it rests, and joining the game's lasting creatures.
#include <algorithm>
#include <cstring>
#include <memory>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/SearchRequest.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageSprite.h"
#include "objects/GameMarkerList.h"
#include "objects/GameObjectArray.h"
#include "rules/RuleTables.h"

namespace {

// Supplies the wizard and priest level counts that bound the loops in HealWithSpellsOf.
typedef CCreatureFileLayout L;

using MessagePosting::Post;

// Base-statistics fields (file offsets).
constexpr DWORD FATIGUE = 107;
constexpr DWORD INTOXICATION = 108;
// Turns a file offset into an index within the base statistics block by subtracting the offset
// where that block starts. The result is a reference, so callers both read and write the byte
// through it. The offset must lie inside the block, as nothing here checks it.
BYTE& BaseByte(BYTE* pBaseStats, DWORD nOffset) { return pBaseStats[nOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET]; }

constexpr BYTE MORALE_MAX = 20;
constexpr BYTE MORALE_MIDDLE = 10;
// Allegiances from here up are the party's foes.
constexpr BYTE EA_FOE = 30;

constexpr DWORD TICKS_PER_SECOND = CTimerWorld::TIMESCALE_MSEC_PER_SEC;
constexpr DWORD TICKS_PER_MINUTE = TICKS_PER_SECOND * CTimerWorld::TIMESCALE_SEC_PER_MIN;
constexpr DWORD TICKS_PER_HOUR = TICKS_PER_MINUTE * CTimerWorld::TIMESCALE_MIN_PER_HOUR;
constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;

constexpr WORD OPCODE_HEAL = 17;
constexpr WORD OPCODE_FATIGUE = 93;
// The largest signed 32-bit value, so the amount exceeds whatever hit points are lacking.
constexpr LONG HEAL_EVERYTHING = 2147483647;
constexpr LONG ICON_FATIGUE = 39;

constexpr SHORT ACTION_REST = 96;
constexpr SHORT TRIGGER_RESTED = 147;
constexpr DWORD FLAG_STAYS_DEAD = 0x4;
constexpr DWORD STATE_LYING_IN_PLACE = 0x1;
// A multiplayer party stands in this formation after a jump.
constexpr SHORT FORMATION_SESSION = 6;
constexpr WORD AREA_TYPE_FORMATION = 0x1;
// The world screen's panel of the portraits.
constexpr DWORD PORTRAIT_PANEL = 26;

// From this many periods without rest a character complains of it, showing
// the line and starting its speech countdown like any other voice request.
constexpr DWORD PERIODS_COMPLAINT = 7;
constexpr BYTE VOICE_FATIGUE = 3;
void ComplainOfFatigue(LONG nId) { Post(new CMessagePlayVoiceKind(VOICE_FATIGUE, TRUE, TRUE, nId, nId)); }

// The 48-byte entry of an effect the creature gives itself.
CGameEffect* MakeEffect(WORD nOpcode, LONG nParam1, LONG nParam2, const POINT& ptSource, LONG nSourceId) {
    // The entry is cleared first because the fields set afterwards would otherwise be lost.
    // Callers test the result for null and own the effect until they release it into a message.
    ITEM_EFFECT cEntry;
    CGameEffect::ClearItemEffect(&cEntry, nOpcode);
    cEntry.effectAmount = nParam1;
    cEntry.dwFlags = nParam2;
    cEntry.durationType = 1;
    return CGameEffect::CreateFromItemEffect(&cEntry, ptSource, nSourceId, {-1, -1});
}

// The list keeps the icon numbers themselves in its pointer slots, so each entry is converted back
// to a number and must not be followed as a pointer.
BOOL HasIcon(const CPtrList& lIcons, LONG nIcon) {
    for (POSITION pos = lIcons.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<LONG>(reinterpret_cast<intptr_t>(lIcons.GetNext(pos))) == nIcon) return TRUE;
    }
    return FALSE;
}

// A change of morale towards the middle by at most nStep.
BYTE TowardsMiddle(BYTE nMorale, unsigned long long nStep) {
    // The distance to the middle is compared with the step before anything is subtracted, so a
    // large step lands on 10 and cannot wrap the byte. Morale 14 with step 3 gives 11; with step 4
    // or more it gives 10. The wide type lets CompressTime pass a step far beyond a byte.
    const unsigned long long nAbove = nMorale > MORALE_MIDDLE ? nMorale - MORALE_MIDDLE : 0;
    const unsigned long long nBelow = nMorale < MORALE_MIDDLE ? MORALE_MIDDLE - nMorale : 0;
    if (nAbove > 0) return nAbove > nStep ? static_cast<BYTE>(nMorale - nStep) : MORALE_MIDDLE;
    if (nBelow > 0) return nBelow > nStep ? static_cast<BYTE>(nMorale + nStep) : MORALE_MIDDLE;
    return nMorale;
}

}  // namespace

// Returns FALSE only for a creature that can process scripts and whose morale is at or below its
// breaking point. In nightmare mode foes leave at once with TRUE, so their morale neither drifts
// nor breaks here.
BOOL CGameSprite::UpdateMorale() {
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_bNightmareMode && m_typeAI.m_nEA >= EA_FOE) return TRUE;
    BYTE& nMorale = BaseByte(m_baseStats, CGAMESPRITE_BASESTATS_MORALE);
    // The byte is unsigned, so whatever lies between 21 and 255 becomes 20 before the drift is
    // worked out.
    if (nMorale > MORALE_MAX) nMorale = MORALE_MAX;
    const unsigned long long nRecovery = m_derivedStats.m_nMoraleRecoveryTime;
    // A recovery time of zero means morale goes straight to the middle. It also has to be caught
    // here, since it would be the divisor of the remainder below.
    if (nRecovery == 0) {
        nMorale = MORALE_MIDDLE;
    } else if (m_nTicks % (nRecovery * TICKS_PER_SECOND) == 0) {
        // One point per recovery period, on the ticks that divide evenly by it. Morale 13
        // therefore needs three such ticks to reach 10.
        nMorale = TowardsMiddle(nMorale, 1);
    }
    if (!CanProcessScripts()) return TRUE;
    return nMorale > m_derivedStats.m_nMoraleBreak;
}

// Compares the rest periods missed since m_fatigueTime with the stored fatigue. If the clock is
// ahead, fatigue is raised by an effect; if the stored value is ahead, the clock is moved to agree
// with it; if they are equal, nothing happens, so the complaint is not repeated on every call.
void CGameSprite::UpdateFatigue() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const DWORD nNow = pGame->m_worldTime.m_gameTime;
    DWORD nPeriods = (nNow - m_fatigueTime) / CRULETABLES_TIME_FOUR_HOURS;
    const BYTE nFatigue = BaseByte(m_baseStats, FATIGUE);
    if (nPeriods > nFatigue) {
        std::unique_ptr<CGameEffect> pEffect(
            MakeEffect(OPCODE_FATIGUE, static_cast<LONG>(nPeriods), 1, m_pos, m_id));
        if (pEffect == nullptr) return;
        // An immune creature gets neither the effect, the luck change, the icon nor the complaint.
        // The effect is still held by the unique_ptr and is freed on return.
        if (m_derivedStats.m_cImmunitiesEffect.OnList(*pEffect) ||
            m_derivedStats.m_setImmuneOpcodes.count(OPCODE_FATIGUE) != 0) {
            return;
        }
        // Ownership passes to the message with release. The luck and icon changes that follow are
        // made directly on the creature, without waiting for that message.
        Post(new CMessageAddEffect(pEffect.release(), m_id, m_id));
        // The table value is narrowed to a signed byte, so 255 counts as -1. The period count is
        // capped to fit the int index.
        const LONG nLuck = static_cast<signed char>(
            pGame->m_cRuleTables.m_tFATIGMOD.GetLongAt(0, static_cast<int>(std::min<DWORD>(nPeriods, 0x7FFFFFFF))));
        m_derivedStats.m_nLuck = static_cast<SHORT>(m_derivedStats.m_nLuck + nLuck);
        if (nLuck != 0 && !HasIcon(m_portraitIcons, ICON_FATIGUE)) {
            m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(ICON_FATIGUE)));
        }
        if (nPeriods >= PERIODS_COMPLAINT) ComplainOfFatigue(m_id);
    } else if (nPeriods < nFatigue) {
        // Shifts the time of last rest so that it matches the stored fatigue. With fatigue 5 and
        // only 2 periods elapsed, the time becomes five periods ago, and the next call computes 5
        // and finds the two equal.
        nPeriods = nFatigue;
        m_fatigueTime = nNow - nPeriods * CRULETABLES_TIME_FOUR_HOURS;
        if (nPeriods >= PERIODS_COMPLAINT) ComplainOfFatigue(m_id);
    }
}

// Timed effects end by the game time their next pass sees.
void CGameSprite::AdvanceTimedLists(DWORD nTicks) {
    // Capped before the conversion, because a larger count would turn into a negative LONG.
    m_persistentEffects.AIUpdate(this, static_cast<LONG>(nTicks > 0x7FFFFFFF ? 0x7FFFFFFF : nTicks));
}

// Brings the creature to the state it would have after a jump of deltaTime ticks. FALSE is
// returned only after RemoveFromArea, and nothing further is done to the creature then.
BOOL CGameSprite::CompressTime(DWORD deltaTime) {
    CGameAIBase::CompressTime(deltaTime);
    // The base class handles every jump, but the rest applies only to jumps longer than a minute;
    // exactly one minute still stops here.
    if (deltaTime <= TICKS_PER_MINUTE) return TRUE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    const DWORD nNow = pGame->m_worldTime.m_gameTime;
    if (m_expiryTime < nNow) {
        RemoveFromArea();
        return FALSE;
    }
    CRuleTables& cRules = pGame->m_cRuleTables;
    CDerivedStats& d = m_derivedStats;

    LONG nPerHour[3] = {0, 0, 0};
    // Constitution is raised to at least 0 before the cast, since a negative value would become a
    // large byte.
    cRules.GetIntoxicationInfo(static_cast<BYTE>(std::max<SHORT>(0, d.m_nCON)), nPerHour[0], nPerHour[1], nPerHour[2]);
    BYTE& nIntoxication = BaseByte(m_baseStats, INTOXICATION);
    // Only whole hours count: two and a half hours at a rate of 5 take off 10, so an intoxication
    // of 7 ends at 0. The inner minimum keeps a negative rate from raising the value.
    const long long nSober = static_cast<long long>(deltaTime / TICKS_PER_HOUR) * nPerHour[1];
    nIntoxication = static_cast<BYTE>(std::max<long long>(0, std::min<long long>(nIntoxication, nIntoxication - nSober)));

    AdvanceTimedLists(deltaTime);
    m_bEvaluateEffects = TRUE;
    m_nHitEffectCountdown = 0;

    BYTE& nMorale = BaseByte(m_baseStats, CGAMESPRITE_BASESTATS_MORALE);
    const unsigned long long nRecovery = d.m_nMoraleRecoveryTime;
    // Half of the jump counts towards recovery. A jump of 600 seconds with a recovery time of 60
    // gives (600 / 2) / 60 = 5 points, taking morale 3 to 8. A recovery time of zero is kept away
    // from the division, as in UpdateMorale.
    nMorale = nRecovery > 0 ? TowardsMiddle(nMorale, (deltaTime / 2) / (nRecovery * TICKS_PER_SECOND)) : MORALE_MIDDLE;

    if (m_posZ < 0) {
        m_posZ = 0;
        m_nFallVelocity = 0;
    }
    SetDirectionNow(m_nDirectionWanted);
    // A creature caught dying skips to the end of its fall; all others drop whatever they were
    // showing and stand ready.
    if (m_nSequence == CGameAnimationType::SEQ_DIE || m_nSequence == CGameAnimationType::SEQ_TWITCH) {
        SetSequence(CGameAnimationType::SEQ_TWITCH);
        m_nTwitches = 0;
    } else {
        SetSequence(CGameAnimationType::SEQ_READY);
    }

    if (CanProcessScripts()) {
        // An idle creature first takes its next action, so that a rest waiting in the queue is
        // seen as the current one when the copies are made.
        if (m_currAction.m_nId == 0) {
            CAIAction cNext;
            m_currAction = GetNextAction(cNext);
        }
        // Of what the creature was about only a rest survives the jump, with
        // the event the rest gives when it is over.
        CAIAction aKept[2] = {m_currAction, m_actionQueue.IsEmpty() ? CAIAction() : *m_actionQueue.GetHead()};
        // Must follow the copying into aKept, because the queue's head is read from the list being
        // emptied here.
        ClearAllActions(TRUE);
        // The pointer, length and step are reset together, so no later step can index the freed
        // path.
        delete[] m_pPath;
        m_pPath = nullptr;
        m_nPath = 0;
        m_nPathStep = 0;
        // The game is told to abandon the request before the creature forgets it, as the pointer
        // is needed for that call.
        if (m_currentSearchRequest != nullptr) {
            pGame->AbandonSearchRequest(m_currentSearchRequest);
            m_currentSearchRequest = nullptr;
        }
        // An empty queue left a default action in the second place. If both copies are rests, both
        // return, each with its own trigger.
        for (const CAIAction& cAction : aKept) {
            if (cAction.m_nId != ACTION_REST) continue;
            InsertAction(cAction);
            m_pendingTriggers.AddTrigger(CAITrigger(TRIGGER_RESTED, 0));
        }
    }

    // Presence by the hour, without waiting for the party to look away.
    const DWORD nHour = (nNow % TICKS_PER_DAY) / TICKS_PER_HOUR;
    // One bit per hour of the day: at hour 13 bit 13 is tested.
    const BOOL bScheduled = ((m_schedule >> nHour) & 1) != 0;
    const BOOL bMarked = m_listType == LIST_FRONT ||
                         (m_listType == LIST_BACK && (d.m_generalState & STATE_LYING_IN_PLACE) != 0);
    const POINT ptCell = {m_pos.x / 16, m_pos.y / 12};
    // The signs are tested on the position, not on the cell, because division rounds towards zero:
    // x = -5 gives cell 0 and would look valid.
    const BOOL bOnGrid = m_pos.x >= 0 && m_pos.y >= 0 && ptCell.x < 320 && ptCell.y < 320;
    const BYTE nSize = m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 3;
    // Acts only when the schedule changes the creature's presence. Flipping m_bActiveBySchedule
    // along with the marks stops a further jump within the same scheduled state from adding or
    // removing them twice.
    if (m_pArea != nullptr && m_bActiveBySchedule && m_bActive && m_bPresenceAllowed && !bScheduled) {
        m_bActiveBySchedule = FALSE;
        if (bMarked) {
            if (m_pArea->m_pObjectMarker != nullptr) m_pArea->m_pObjectMarker->RemoveId(m_id);
            if (bOnGrid) m_pArea->m_cSearchBitmap.RemoveObject(ptCell, nSize, m_bCanBeShoved, &m_searchMapState);
        } else if (m_listType == LIST_BACK) {
            m_pArea->UnmarkSquare(m_pos);
        }
    } else if (m_pArea != nullptr && !m_bActiveBySchedule && bScheduled) {
        m_bActiveBySchedule = TRUE;
        if (bMarked) {
            if (bOnGrid) m_pArea->m_cSearchBitmap.AddObject(ptCell, nSize, m_bCanBeShoved, &m_searchMapState);
            if (m_pArea->m_pObjectMarker != nullptr) m_pArea->m_pObjectMarker->AddId(m_id);
            JumpToPoint(m_pos.x, m_pos.y, TRUE);
        } else if (m_listType == LIST_BACK) {
            m_pArea->MarkSquare(m_pos);
        }
    }

    // Creatures that have joined the game finish here, so the removal of the dead and the
    // long-jump recovery below apply only to the others.
    if (m_bGlobal) {
        CompressTimeInParty(pGame);
        return TRUE;
    }
    if (deltaTime > TICKS_PER_HOUR && !IsAlive()) {
        if ((GetBaseFlags() & FLAG_STAYS_DEAD) != 0) return TRUE;
        RemoveFromArea();
        return FALSE;
    }
    if (deltaTime > CRULETABLES_TIME_EIGHT_HOURS) {
        // A creature that has no range centre (built without an area
        // record) stays where it is.
        const BOOL bHasCentre = m_posRangeCentre.x != -1 || m_posRangeCentre.y != -1;
        if (bHasCentre && (m_pos.x != m_posRangeCentre.x || m_pos.y != m_posRangeCentre.y)) {
            m_nLineTotal = 0.0;
            m_nLineDone = 1.0;
            JumpToPoint(m_posRangeCentre.x, m_posRangeCentre.y, TRUE);
            m_nSightingCountdown = 0;
            // Whether the party sees it, and counts it among the area's
            // visible enemies, is decided afresh where it now stands.
            if (m_bCountedVisibleEnemy) {
                m_bCountedVisibleEnemy = FALSE;
                if (m_pArea != nullptr && m_pArea->m_nVisibleEnemies > 0) m_pArea->m_nVisibleEnemies--;
            }
            CheckSeenByParty();
        }
        // The healing is posted as a message, so hit points have not yet changed when this call
        // returns.
        if (GetBaseHitPoints() != d.m_nMaxHitPoints) {
            if (CGameEffect* pHeal = MakeEffect(OPCODE_HEAL, HEAL_EVERYTHING, 0, m_pos, m_id)) {
                Post(new CMessageAddEffect(pHeal, m_id, m_id));
            }
        }
        // Sets the ready bit on each entry and leaves its other flags alone, so spent spells can
        // be cast again.
        auto ready = [](CTypedPtrList<CPtrList, CMemorizedSpell*>& lSpells) {
            for (POSITION pos = lSpells.GetHeadPosition(); pos != nullptr;) {
                lSpells.GetNext(pos)->m_flags |= CMemorizedSpell::FLAG_MEMORIZED;
            }
        };
        for (auto& lSpells : m_memorizedSpellsPriest) ready(lSpells);
        for (auto& lSpells : m_memorizedSpellsMage) ready(lSpells);
        ready(m_memorizedSpellsInnate);
    }
    return TRUE;
}

// A party member after a jump: its effects again, and its place beside the
// protagonist when the area allows it.
void CGameSprite::CompressTimeInParty(CVntGame* pGame) {
    const BOOL bSession = SessionOpen();
    int nSlot;
    LONG nProtagonist;
    // A session looks the creature up by character slot and picks the protagonist through the
    // game; otherwise both come from the portrait order, with the first portrait as protagonist. A
    // result of -1 means the creature is not in the party, and nothing is done.
    if (bSession) {
        nSlot = pGame->GetCharacterSlotNum(m_id);
        nProtagonist = pGame->SelectProtagonist();
    } else {
        nSlot = pGame->GetCharacterPortraitNum(m_id);
        nProtagonist = pGame->GetPortraitCharacterId(0);
    }
    if (nSlot == -1) return;
    ProcessEffectList();
    pGame->UpdatePortrait(pGame->GetCharacterPortraitNum(m_id), PORTRAIT_PANEL);
    if (bSession && IsControlledHere()) {
        m_syncState.Reset(TRUE);
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
    }
    if (nProtagonist == m_id || nProtagonist == CGameObjectArray::INVALID_INDEX || m_pArea == nullptr ||
        !CanAcceptOrders(FALSE)) {
        return;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    // The share taken here is given back at the end of the method, so no path between the two may
    // return early.
    if (cObjects.GetShare(nProtagonist, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == TYPE_SPRITE && pObject->m_pArea == m_pArea &&
        (m_pArea->m_header.m_areaType & AREA_TYPE_FORMATION) != 0) {
        CGameSprite* pLeader = static_cast<CGameSprite*>(pObject);
        const SHORT nFormation = bSession ? FORMATION_SESSION : pGame->m_nCurrentFormation;
        // Directions run in sixteenths of a turn, and adding 8 turns the angle half way round.
        // Direction 4 gives 12 * 360 / 16 = 270; direction 12 gives 450, reduced to 90.
        // Multiplying first avoids cutting 22.5 degrees down to 22 for each step.
        const SHORT nAngle = static_cast<SHORT>(((pLeader->m_nDirection + 8) * 360 / 16) % 360);
        const std::vector<POINT> aOffsets = pGame->m_group.GetFormationOffsets(nFormation, nAngle, TRUE);
        const int nPlace = pGame->GetCharacterPortraitNum(m_id);
        // A place outside the formation gets no offset, which means the leader's own cell.
        const POINT ptOffset = nPlace >= 0 && static_cast<size_t>(nPlace) < aOffsets.size() ? aOffsets[nPlace] : POINT{0, 0};
        const BYTE nSize = m_animation.m_animation != nullptr ? m_animation.GetPersonalSpace() : 3;
        const POINT ptLeaderCell = {pLeader->m_pos.x / 16, pLeader->m_pos.y / 12};
        // Offsets are in thousandths of a cell, so 2500 means two cells. The formation place is
        // tried first and the leader's cell second; if neither can be reached, the creature stays
        // where it is.
        for (const POINT& ptWanted : {POINT{ptLeaderCell.x + ptOffset.x / 1000, ptLeaderCell.y + ptOffset.y / 1000},
                                      ptLeaderCell}) {
            POINT ptCell = ptWanted;
            m_pArea->m_cSearchBitmap.GetNearestOpenSquare(ptCell, ptWanted.x, ptWanted.y, m_terrainTable, nSize,
                                                          m_nDirection);
            // Aims at the middle of the 16 by 12 cell: cell (6, 8) becomes point (104, 102).
            const POINT ptTarget = {ptCell.x * 16 + 8, ptCell.y * 12 + 6};
            // Walkability is tested from the leader's position, with two added to the creature's
            // size, so a member is not put behind something that cuts it off from the leader.
            if (m_pArea->CheckWalkable(pLeader->m_pos, ptTarget, m_terrainTable, static_cast<BYTE>(nSize + 2), FALSE)) {
                JumpToPoint(ptTarget.x, ptTarget.y, TRUE);
                break;
            }
        }
    }
    cObjects.ReleaseShare(nProtagonist, CGameObjectArray::THREAD_ASYNCH);
}

// Heals this one creature, using the party's casters in portrait order. Earlier portraits spend
// their spells first, and the search ends as soon as HealWithSpellsOf reports the creature whole.
void CGameSprite::HealPartyWithSpells() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    for (int nPortrait = 0; nPortrait < pGame->m_nCharacters && nPortrait < CVNTGAME_MAX_CHARACTERS; nPortrait++) {
        const LONG nCasterId = pGame->GetPortraitCharacterId(nPortrait);
        CGameObject* pObject = nullptr;
        BYTE nResult;
        do {
            // Exclusive access is needed because the caster's spell entries and statistics are
            // changed. The request is repeated for as long as others share the object; other
            // failures skip this caster.
            nResult = cObjects.GetDeny(nCasterId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE);
        } while (nResult == CGameObjectArray::SHARED);
        if (nResult != CGameObjectArray::SUCCESS) continue;
        BOOL bWhole = FALSE;
        if (pObject->GetObjectType() == TYPE_SPRITE) {
            CGameSprite* pCaster = static_cast<CGameSprite*>(pObject);
            if (pCaster->CanAcceptOrders(FALSE)) bWhole = HealWithSpellsOf(pCaster);
        }
        // The lock is released before bWhole is looked at, so the early return cannot leave the
        // caster locked.
        cObjects.ReleaseDeny(nCasterId, CGameObjectArray::THREAD_ASYNCH);
        if (bWhole) return;
    }
}

// One caster's ready healing spells on this creature; TRUE once it is whole.
BOOL CGameSprite::HealWithSpellsOf(CGameSprite* pCaster) {
    struct SList {
        CTypedPtrList<CPtrList, CMemorizedSpell*>* pSpells;
        BOOL bRolled;
        SHORT nFailure;
    };
    // The order of the lists decides what is spent first: innate abilities, then mage spells from
    // the highest level down, then priest spells likewise. Innate abilities are not rolled for
    // failure.
    std::vector<SList> aLists;
    aLists.push_back({&pCaster->m_memorizedSpellsInnate, FALSE, 0});
    for (int i = L::WIZARD_LEVELS - 1; i >= 0; i--) {
        aLists.push_back({&pCaster->m_memorizedSpellsMage[i], TRUE, pCaster->m_derivedStats.m_nSpellFailureMage});
    }
    for (int i = L::PRIEST_LEVELS - 1; i >= 0; i--) {
        aLists.push_back({&pCaster->m_memorizedSpellsPriest[i], TRUE, pCaster->m_derivedStats.m_nSpellFailurePriest});
    }
    for (const SList& cList : aLists) {
        for (POSITION pos = cList.pSpells->GetHeadPosition(); pos != nullptr;) {
            CMemorizedSpell* pEntry = cList.pSpells->GetNext(pos);
            if ((pEntry->m_flags & CMemorizedSpell::FLAG_MEMORIZED) == 0) continue;
            CSpell cSpell;
            cSpell.SetResRef(pEntry->m_spellId, FALSE, TRUE);
            CSpellAbility cAbility;
            const LONG nAbility = cSpell.ChooseAbility(static_cast<WORD>(pCaster->GetCasterLevel(&cSpell)), &cAbility);
            if (nAbility < 0) continue;
            // One roll from 0 to 99 serves the whole spell; a failure chance of 20 fails on 0 to
            // 19. It is drawn before the effects are examined, so spells that turn out not to heal
            // also use up a random number.
            const LONG nRoll = cList.bRolled ? WinRand() % 100 : 0;
            BOOL bCast = FALSE;
            for (LONG nFeature = 0; nFeature < cAbility.GetFeatureCount(); nFeature++) {
                std::unique_ptr<CGameEffect> pEffect(cSpell.GetAbilityEffect(nAbility, nFeature, pCaster));
                // Only healing effects with a nonzero duration type and target type 1 or 2 pass.
                // If none does, bCast stays FALSE and the spell is not spent.
                if (pEffect == nullptr || pEffect->m_effectId != OPCODE_HEAL || pEffect->m_durationType == 0 ||
                    (pEffect->m_targetType != 1 && pEffect->m_targetType != 2)) {
                    continue;
                }
                const BOOL bFirst = !bCast;
                bCast = TRUE;
                // A caster whose spell fails still spends it.
                if (bFirst && cList.bRolled && nRoll < cList.nFailure) break;
                pEffect->m_source = pCaster->m_pos;
                pEffect->m_sourceId = pCaster->m_id;
                pEffect->m_target = m_pos;
                // The effect is added directly instead of being posted, since the hit points are
                // compared after each spell to decide whether another is needed. Ownership goes
                // with release.
                AddEffect(pEffect.release(), LIST_TIMED, FALSE, TRUE);
            }
            // Reached with bCast set for failed spells too. The cast is recorded, the ready bit
            // cleared so the entry is passed over next time, and the caster's quick slot count
            // lowered by one to agree.
            if (bCast) {
                pCaster->m_stats.RecordSpellCast(pEntry->m_spellId);
                pEntry->m_flags &= static_cast<WORD>(~CMemorizedSpell::FLAG_MEMORIZED);
                CButtonData cButton;
                cButton.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
                cButton.m_abilityRef.m_spellRes = pEntry->m_spellId;
                pCaster->AdjustQuickSlotCount(cButton, -1, FALSE);
            }
            if (GetBaseHitPoints() >= m_derivedStats.m_nMaxHitPoints) return TRUE;
        }
    }
    return FALSE;
}

// Can be called repeatedly: m_bGlobal lets a creature in only once, so its id is not listed twice.
// Without a game the flag stays unset, and a later call can still succeed.
void CGameSprite::JoinGame() {
    if (m_bGlobal) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    m_bGlobal = TRUE;
    // The id itself is stored in the pointer slot, as with the portrait icons, so the list owns no
    // object.
    pGame->m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(m_id)));
    CVariable cVariable;
    // Files the id under the creature's script name, so it can be found by name among the game's
    // named creatures.
    cVariable.SetName(GetScriptName());
    cVariable.m_nValue = m_id;
    pGame->GetNamedCreatures()->AddKey(cVariable);
}
