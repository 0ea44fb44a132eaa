// The creature's periodic watches: whether an enemy is in sight, hidden
// doors a party member notices, and the work of its modal state (the song,
// finding traps, hiding, turning undead). Each creature does this work once
// every hundred AI updates, at an update of its own, so that a crowded area
// spreads the searches over time.
#include <cstring>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

constexpr DWORD WATCH_PERIOD = 100;
constexpr BYTE MODAL_SONG = 1;
constexpr BYTE MODAL_FIND_TRAPS = 2;
constexpr BYTE MODAL_HIDING = 3;
constexpr BYTE MODAL_TURN_UNDEAD = 4;

constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_SILENCED = 0x1000;
// Set by a berserk effect: the creature sees an enemy whatever is near.
constexpr DWORD EXTRA_ENEMY_NEARBY = 0x2000;

constexpr SHORT HIGHLIGHT_TICKS = 400;
constexpr LONG DIFFICULTY_IMPOSSIBLE = 100;
constexpr DWORD DOOR_FLAG_TRAP_DETECTABLE = 0x8;
constexpr DWORD TRIGGER_FLAG_TRAP_DETECTABLE = 0x8;
constexpr DWORD TRIGGER_FLAG_NO_SEARCH = 0x100;
constexpr LONG AUTOPAUSE_TRAP_FOUND = 0x80;
constexpr SHORT TRIGGER_TRAP_DETECTED = 84;
constexpr SHORT TRIGGER_TURNED_BY = 8;

constexpr LONG SONG_RANGE = 400;
constexpr WORD SPELL_TYPE_SONG = 5;
constexpr const char* DEFAULT_SONG = "SpIn151";
constexpr DWORD SONG_TICKS = 100;
constexpr DWORD HIDE_TICKS = 300;
constexpr DWORD TIMING_ABSOLUTE = 4096;

constexpr WORD OPCODE_SHOW_INVISIBLE = 136;
constexpr WORD OPCODE_INVISIBLE = 20;
constexpr WORD OPCODE_TURNED = 141;
constexpr WORD OPCODE_DESTRUCTION = 13;
constexpr WORD OPCODE_CONTROL_UNDEAD = 263;
constexpr SHORT ACTION_RUN_AWAY_FROM = 184;

constexpr WORD FEEDBACK_HIDE_FAILED = 13;
constexpr WORD FEEDBACK_HIDDEN = 17;

constexpr BYTE UNDEAD_EA = 255;
constexpr BYTE UNDEAD_GENERAL = 4;
// Evil alignments control the undead they overwhelm instead of destroying them.
constexpr BYTE ALIGN_EVIL[] = {0x13, 0x23, 0x33};

using MessagePosting::Post;

DWORD GameTime() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

// A new effect of the opcode, sourced at the creature, or null.
CGameEffect* MakeEffect(CGameSprite* pSource, WORD nOpcode, LONG nParam1, LONG nParam2, DWORD nTiming,
                        DWORD nDuration) {
    ITEM_EFFECT cRecord;
    CGameEffect::ClearItemEffect(&cRecord, nOpcode);
    memset(cRecord.res, 0, sizeof(cRecord.res));
    cRecord.effectAmount = nParam1;
    cRecord.dwFlags = nParam2;
    cRecord.durationType = static_cast<WORD>(nTiming);
    cRecord.duration = nDuration;
    return CGameEffect::CreateFromItemEffect(&cRecord, *pSource->GetPos(), pSource->GetId(), POINT{-1, -1});
}

// The receiver comes first here, but the message takes the sender first.
void SendEffect(CGameEffect* pEffect, LONG nTo, LONG nFrom) {
    if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, nFrom, nTo));
}

// A trap the watcher may find: active, not yet found, of a difficulty the
// skill reaches and below the one no skill finds.
BOOL FindsTrap(LONG nTrapped, LONG nDetected, LONG nDifficulty, LONG nSkill, BOOL bDetectable) {
    // With a skill of 60, a trap of difficulty 60 is found and one of 61 is not. Difficulty 100
    // stays hidden even from a skill of 120.
    return nTrapped != 0 && nDetected == 0 && nDifficulty <= nSkill && nDifficulty != DIFFICULTY_IMPOSSIBLE &&
           bDetectable;
}

}  // namespace

// The id picks the update: a creature with id 1234 has its turn when the tick count ends in 34, so
// at 34, 134, 234 and so on.
BOOL CGameSprite::IsWatchUpdate() const {
    return m_nTicks % WATCH_PERIOD == static_cast<DWORD>(m_id) % WATCH_PERIOD;
}

// The first two tests run on every call, so losing the ability to run scripts or gaining the
// berserk flag takes effect at once. The inability to run scripts wins over the flag.
void CGameSprite::UpdateEnemyInSight() {
    if (!CanProcessScripts()) {
        m_bEnemyInSight = FALSE;
        return;
    }
    if ((static_cast<DWORD>(m_derivedStats.m_anExtraFlagWords[0]) & EXTRA_ENEMY_NEARBY) != 0) {
        m_bEnemyInSight = TRUE;
        return;
    }
    // Between watch updates the last answer stands, so the flag can lag behind the area by up to a
    // hundred updates.
    if (!IsWatchUpdate()) return;
    if (m_pArea == nullptr || GetVertListType() != LIST_FRONT) {
        m_bEnemyInSight = FALSE;
        return;
    }
    m_bEnemyInSight = m_pArea->GetNearest(m_id, m_typeAI.GetEnemyType(), GetVisualRange(), GetHearingTerrainTable(),
                                          TRUE, CanSeeInvisible(), FALSE, 0) != CGameObjectArray::INVALID_INDEX;
}

// Runs the door search and the work of the current modal state on the creature's watch update. The
// functions it calls use the game and m_pArea without testing them, so the null test here has to
// stay in front of them.
void CGameSprite::UpdateModalState() {
    if (!IsWatchUpdate()) return;
    // Counts watch updates, not single updates, and does so in every modal state.
    m_nHideTimer++;
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pArea == nullptr) return;
    // Looking for hidden doors depends on having a portrait in the party, not on a modal state, so
    // it happens alongside a song or a search for traps.
    if (pGame->GetCharacterPortraitNum(m_id) != -1) SearchForHiddenDoors();
    switch (m_nModalState) {
        case MODAL_SONG:
            SingModalSong();
            break;
        case MODAL_FIND_TRAPS:
            SearchForTraps();
            break;
        case MODAL_HIDING:
            // Every third watch is one in 300 updates, the same number as the ticks that the
            // invisibility from KeepHiding lasts.
            if (m_nHideTimer % 3 == 0) KeepHiding();
            break;
        case MODAL_TURN_UNDEAD:
            TurnUndeadNearby();
            break;
        default:
            break;
    }
}

void CGameSprite::SearchForHiddenDoors() {
    const LONG nChance = GetSecretDoorSearchChance();
    // One roll serves all doors of this search, so doors of equal difficulty are found or missed
    // together.
    const LONG nRoll = RandomRange(100, -m_derivedStats.m_nLuck);
    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRangeFromPoint(m_pos, CAIObjectType(), GetVisualRange() >> 1, GetVisibleTerrainTable(), lIds,
                                    FALSE, TRUE);
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == m_id) continue;
        CGameObject* pObject = nullptr;
        // The door's flags may be changed below, so the object is taken with deny access rather
        // than a share. A failed request holds nothing, which is why it can go on without a
        // release.
        if (cObjects.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == TYPE_DOOR) {
            CGameDoor* pDoor = static_cast<CGameDoor*>(pObject);
            if ((pDoor->m_dwFlags & CGameDoor::FLAG_SECRET) != 0) {
                if ((pDoor->m_dwFlags & CGameDoor::FLAG_SECRET_FOUND) == 0) {
                    // A secret door without a difficulty counts as 100, the hardest case of the
                    // usual scale.
                    const LONG nDifficulty =
                        pDoor->m_secretDetectionDifficulty != 0 ? pDoor->m_secretDetectionDifficulty : 100;
                    // A higher difficulty makes the door harder to find. With a roll of 40,
                    // difficulty 100 gives 39 and needs a chance of at least 40, while difficulty
                    // 60 gives -1 and succeeds even with a chance of 0.
                    if (nRoll - (101 - nDifficulty) < nChance) {
                        PlaySoundForAll(CResRef("ACT_09"));
                        pDoor->SetHighlightTime(HIGHLIGHT_TICKS);
                        pDoor->m_dwFlags |= CGameDoor::FLAG_SECRET_FOUND;
                        // Posted after the found bit is set, so the message carries the new flags.
                        Post(new CMessageDoorStatus(nId, pDoor->m_dwFlags, pDoor->m_trapDetected, pDoor->m_trapped,
                                                    pDoor->IsOpen() ? 1 : 0));
                    }
                } else {
                    // A door found earlier is lit again on each successful visit, without a new
                    // roll, sound or message.
                    pDoor->SetHighlightTime(HIGHLIGHT_TICKS);
                }
            }
        }
        cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}

// Sings one verse: picks the song, gathers the listeners, and posts each of them a batch with the
// effects of the song's first ability. Silence in either the derived or the base state stops it,
// as does a cutscene.
void CGameSprite::SingModalSong() {
    if ((m_derivedStats.m_generalState & STATE_SILENCED) != 0) return;
    DWORD nBaseState = 0;
    // The base stats are addressed as bytes, so the four bytes of the state are copied out instead
    // of being read through a cast pointer.
    memcpy(&nBaseState, &BaseStat(CGAMESPRITE_BASESTATS_STATE), 4);
    if ((nBaseState & STATE_SILENCED) != 0) return;
    CVntGame* pGame = Game();
    if (pGame->m_bCutScene == 1) return;
    if ((m_derivedStats.m_generalState & STATE_INVISIBLE) != 0) {
        PostSelfEffect(OPCODE_SHOW_INVISIBLE);
    }
    // The first quick spell slot holds the chosen song, and an empty slot falls back to the
    // default one. A spell of another type in the slot means nothing is sung.
    const CResRef cChosen = m_quickSpells[0].m_abilityRef.m_spellRes;
    CSpell cSong(cChosen.IsEmpty() ? CResRef(DEFAULT_SONG) : cChosen);
    if (!cSong.Demand() || cSong.GetSpellType() != SPELL_TYPE_SONG) return;
    CSpellAbility cAbility;
    if (!cSong.GetAbility(0, cAbility)) return;

    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRange(m_posVertList, m_pos, CAIObjectType(), SONG_RANGE, GetHearingTerrainTable(), lIds, FALSE, TRUE);
    m_pArea->GetAllInRangeAlt(m_pos, CAIObjectType(), SONG_RANGE, GetHearingTerrainTable(), lIds, FALSE, FALSE, TRUE);
    // The singer is put on the list by hand so that the verse reaches it as well.
    lIds.AddTail(m_id);
    const DWORD nNow = GameTime();
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        // The singer is handled through this without asking the object array for a share; bOther
        // therefore has to guard both the request and the release.
        CGameObject* pObject = this;
        const BOOL bOther = nId != m_id;
        if (bOther &&
            cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        if ((pObject->GetObjectType() & TYPE_SPRITE) != 0) {
            // The verse travels whole to the machine that controls the
            // listener, so its effects are applied together and in order.
            CTypedPtrList<CPtrList, CMessageAddEffect*> lVerse;
            // The effects are created anew for each listener, because every message is given an
            // effect object of its own.
            for (WORD n = 0; n < cAbility.GetFeatureCount(); n++) {
                CGameEffect* pEffect = cSong.GetAbilityEffect(0, n, this);
                if (pEffect == nullptr) continue;
                pEffect->m_source = m_pos;
                pEffect->m_sourceId = m_id;
                AdjustDamageByTypeBonus(this, pEffect);
                // An effect with a duration of exactly 7 is made to last one song period: sung at
                // time 5000, it ends at 5100. Other effects keep the timing the spell gives them.
                if (pEffect->m_durationType == CGameEffect::TIMING_DURATION && pEffect->m_duration == 7) {
                    pEffect->m_durationType = TIMING_ABSOLUTE;
                    pEffect->m_duration = nNow + SONG_TICKS;
                }
                lVerse.AddTail(new CMessageAddEffect(pEffect, m_id, nId));
            }
            if (!lVerse.IsEmpty()) Post(new CMessageAddEffectBatch(lVerse, m_id, nId));
        }
        if (bOther) cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}

// Looks for traps on doors, triggers and containers within half the visual range. All three go the
// same way: decide whether the trap is newly found, mark it, light it up, then post the new
// status.
void CGameSprite::SearchForTraps() {
    CListCore<LONG, LONG> lIds;
    const LONG nRange = GetVisualRange() >> 1;
    m_pArea->GetAllInRange(m_posVertList, m_pos, CAIObjectType(), nRange, GetVisibleTerrainTable(), lIds, FALSE, TRUE);
    m_pArea->GetAllInRangeAlt(m_pos, CAIObjectType(), nRange, GetVisibleTerrainTable(), lIds, FALSE, FALSE, TRUE);
    const LONG nSkill = m_derivedStats.m_nTraps;
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    const CAIObjectType& cSelf = *GetAIType();
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == m_id) continue;
        CGameObject* pObject = nullptr;
        if (cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        const BYTE nType = pObject->GetObjectType();
        if (nType == TYPE_DOOR) {
            CGameDoor* pDoor = static_cast<CGameDoor*>(pObject);
            if (pDoor->m_trapped != 0) {
                // The result is kept in a variable because FindsTrap requires an undetected trap;
                // once m_trapDetected is set below, asking again would give FALSE.
                const BOOL bFound = FindsTrap(pDoor->m_trapped, pDoor->m_trapDetected, pDoor->m_trapDetectionDifficulty,
                                              nSkill, (pDoor->m_dwFlags & DOOR_FLAG_TRAP_DETECTABLE) != 0);
                if (bFound) {
                    Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_TRAP_DETECTED, cSelf, 0)));
                    pDoor->m_trapDetected = 1;
                    SetAutoPauseInfo(AUTOPAUSE_TRAP_FOUND);
                }
                // Tested after the mark is set, so a trap found just now and one found on an
                // earlier watch are both lit.
                if (pDoor->m_trapDetected != 0) pDoor->SetHighlightTime(HIGHLIGHT_TICKS);
                // The status goes out on a new find alone; otherwise each watch would repeat it
                // for every known trap in range.
                if (bFound) {
                    Post(new CMessageDoorStatus(nId, pDoor->m_dwFlags, pDoor->m_trapDetected, pDoor->m_trapped,
                                                pDoor->IsOpen() ? 1 : 0));
                }
            }
        } else if (nType == TYPE_TRIGGER) {
            CGameTrigger* pTrigger = static_cast<CGameTrigger*>(pObject);
            // A trigger with the no-search flag is passed over entirely, so it is not lit here
            // even if its trap is already detected.
            if (pTrigger->m_trapped != 0 && (pTrigger->m_dwFlags & TRIGGER_FLAG_NO_SEARCH) == 0) {
                const BOOL bFound =
                    FindsTrap(pTrigger->m_trapped, pTrigger->m_trapDetected, pTrigger->m_trapDetectionDifficulty,
                              nSkill, (pTrigger->m_dwFlags & TRIGGER_FLAG_TRAP_DETECTABLE) != 0);
                if (bFound) {
                    Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_TRAP_DETECTED, cSelf, 0)));
                    pTrigger->m_trapDetected = 1;
                    SetAutoPauseInfo(AUTOPAUSE_TRAP_FOUND);
                }
                if (pTrigger->m_trapDetected != 0) pTrigger->SetHighlightTime(HIGHLIGHT_TICKS);
                if (bFound) {
                    Post(new CMessageTrapStatus(nId, m_id, pTrigger->m_dwFlags, pTrigger->m_trapDetected,
                                                pTrigger->m_trapped));
                }
            }
        } else if (nType == TYPE_CONTAINER) {
            CGameContainer* pContainer = static_cast<CGameContainer*>(pObject);
            if (pContainer->m_trapped != 0) {
                // Containers have no flag for a detectable trap in this test, so TRUE is passed
                // and difficulty against skill decides.
                const BOOL bFound = FindsTrap(pContainer->m_trapped, pContainer->m_trapDetected,
                                              pContainer->m_trapDetectionDifficulty, nSkill, TRUE);
                if (bFound) {
                    Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_TRAP_DETECTED, cSelf, 0)));
                    pContainer->SetTrapDetected(1);
                    pContainer->SetHighlightTime(HIGHLIGHT_TICKS);
                    SetAutoPauseInfo(AUTOPAUSE_TRAP_FOUND);
                }
                if (pContainer->m_trapDetected != 0) pContainer->SetHighlightTime(HIGHLIGHT_TICKS);
                if (bFound) {
                    Post(new CMessageContainerStatus(nId, pContainer->m_dwFlags, pContainer->m_trapped,
                                                     pContainer->m_trapDetected));
                }
            }
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}

// Decides whether hiding goes on. It is both the first attempt and the renewal: m_bHidden tells
// the two apart, and a success posts invisibility for another 300 ticks.
void CGameSprite::KeepHiding() {
    const LONG nRoll = RandomRange(100, -m_derivedStats.m_nLuck) + 1;
    // A roll of 100 or a disabled first button ends hiding whatever the skill, and the search for
    // enemies is then skipped.
    BOOL bEnds = nRoll == 100 || m_derivedStats.m_abDisabledButtons[0] != 0;
    if (!bEnds) {
        const LONG nEnemy = m_pArea->GetNearest(m_id, m_typeAI.GetEnemyType(), GetVisualRange(),
                                                GetVisibleTerrainTable(), TRUE, TRUE, TRUE, 0);
        const LONG m = GetLightStealthModifier();
        // The light modifier takes a percentage off the skill. A skill of 80 with a modifier of 50
        // keeps 40, so a roll of 40 still hides and 41 fails.
        const LONG nKept = static_cast<LONG>(m_derivedStats.m_nMoveSilently) * (100 - m) / 100;
        // An enemy in sight prevents going into hiding but does not end hiding that has already
        // begun.
        bEnds = nKept < nRoll || (nEnemy != CGameObjectArray::INVALID_INDEX && !m_bHidden);
    }
    if (bEnds) {
        m_bHidden = FALSE;
        FeedBack(FEEDBACK_HIDE_FAILED, 0, 0, 0, -1, 0);
        // The state's end says so and hands the action bar back.
        SetModalState(0);
        return;
    }
    // The sound belongs to the change from visible to hidden, so this must come before m_bHidden
    // is set; the renewals that follow are silent.
    if (!m_bHidden) PlaySoundForAll(CResRef("ACT_07"));
    FeedBack(FEEDBACK_HIDDEN, 0, 0, 0, -1, 0);
    SendEffect(MakeEffect(this, OPCODE_INVISIBLE, 1, 0, TIMING_ABSOLUTE, GameTime() + HIDE_TICKS), m_id, m_id);
    m_bHidden = TRUE;
}

// The stronger result has to be tested first, since any level that overwhelms would also turn.
// Against an undead of level 3 with a roll of 2, a turn level of 5 to 9 turns it and 10 or more
// overwhelms it.
BYTE CGameSprite::TurnOutcome(LONG nTurnLevel, LONG nUndeadLevel, LONG nRoll) {
    if (nTurnLevel >= nUndeadLevel + 5 + nRoll) return TURN_OVERWHELMED;
    if (nUndeadLevel + nRoll <= nTurnLevel) return TURN_TURNED;
    return TURN_NONE;
}

void CGameSprite::TurnUndeadNearby() {
    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRangeFromPoint(m_pos, CAIObjectType(UNDEAD_EA, UNDEAD_GENERAL), GetVisualRange() >> 1,
                                    GetVisibleTerrainTable(), lIds, FALSE, FALSE);
    // Two draws of 0 to 3 on top of 2 allow between 2 and 8 creatures per watch, with the middle
    // numbers more likely than the ends.
    LONG nLeft = static_cast<LONG>(WinRand() % 4) + 2;
    nLeft += static_cast<LONG>(WinRand() % 4);
    const LONG nTurnLevel = m_derivedStats.m_nTurnUndeadLevel;
    BOOL bAny = FALSE;
    BOOL bEvil = FALSE;
    for (BYTE n : ALIGN_EVIL) bEvil = bEvil || m_typeAI.m_nAlign == n;
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    // The count drops for every list entry visited, including those skipped by continue, so an
    // object that cannot be reached uses up one of the places.
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr && nLeft > 0; nLeft--) {
        const LONG nId = lIds.GetNext(pos);
        if (nId == m_id) continue;
        CGameObject* pObject = nullptr;
        if (cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == TYPE_SPRITE) {
            CGameSprite* pUndead = static_cast<CGameSprite*>(pObject);
            // Each undead gets its own roll of 0 to 3, so creatures of the same level can fare
            // differently in one pass.
            const LONG nRoll = static_cast<LONG>(WinRand() % 4);
            const BYTE nOutcome = TurnOutcome(nTurnLevel, pUndead->m_derivedStats.m_nLevel1, nRoll);
            if (nOutcome == TURN_TURNED) {
                SendEffect(MakeEffect(this, OPCODE_TURNED, 0, 0, CGameEffect::TIMING_DURATION, 0), nId, m_id);
                Post(new CMessageAddTrigger(nId, m_id, CAITrigger(TRIGGER_TURNED_BY, *GetAIType(), 0)));
                CAIAction cFlee;
                cFlee.m_nId = ACTION_RUN_AWAY_FROM;
                cFlee.m_target = *GetAIType();
                // The flight's parameter grows with the turn level: level 7 gives 700.
                cFlee.m_nParam1 = nTurnLevel * 100;
                Post(new CMessageInsertAction(cFlee, nId, m_id));
                bAny = TRUE;
            } else if (nOutcome == TURN_OVERWHELMED) {
                if (bEvil) {
                    SendEffect(MakeEffect(this, OPCODE_CONTROL_UNDEAD, 0, 4, CGameEffect::TIMING_DURATION, 60), nId,
                               m_id);
                } else {
                    SendEffect(MakeEffect(this, OPCODE_DESTRUCTION, 0, 8, CGameEffect::TIMING_DURATION, 0), nId, m_id);
                }
                bAny = TRUE;
            }
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    // Played once after the loop, however many undead were affected, and not at all when none
    // were.
    if (bAny) PlaySoundForAll(CResRef("ACT_06"));
}
