// A door opening and closing: its lock and key, its trap, its sounds, the
// status it tells the other machines, time passing, and the effects aimed
// at it.
#include <cstring>

#include "AreaObjectSupport.h"
#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"

namespace {

using AreaObject::Post;

// Two doors of the campaign whose lock speaks of something else.
BOOL HasSpecialLockText(const CString& sName) {
    // Eleven characters is the length of both names, so a door called ar9603_door07 still matches,
    // whatever the case of its letters.
    const CString sStart = sName.Left(11);
    return sStart.CompareNoCase("AR9603_Door") == 0 || sStart.CompareNoCase("AR9604_Exit") == 0;
}

// The sounds a door makes when its record names none.
const char* const SOUND_OPEN = "AMB_D03A";
const char* const SOUND_CLOSE = "AMB_D03B";
const char* const SOUND_OPEN_SECRET = "AMB_D04A";
const char* const SOUND_CLOSE_SECRET = "AMB_D04B";

}  // namespace

// Changes this machine's door only: flag, position, tile image and blocked squares; nothing is
// posted. Call it only when the state really changes, as the callers here do, because it withdraws
// the squares of the opposite state from the search bitmap. Without an area everything but the
// bitmap still changes.
void CGameDoor::ChangeState(BOOL bOpen) {
    CSearchBitmap* pSearch = m_pArea != nullptr ? &m_pArea->m_cSearchBitmap : nullptr;
    if (bOpen) {
        m_dwFlags |= FLAG_OPEN;
        m_pos = m_ptClosedPos;
        m_tiledObject.SetWantedState(CTiledObject::STATE_PRIMARY);
        if (pSearch != nullptr && m_nClosedSearchSquares != 0)
            pSearch->RemoveDoor(m_pClosedSearchSquares, m_nClosedSearchSquares);
        if (pSearch != nullptr && m_nOpenSearchSquares != 0)
            pSearch->AddDoor(m_pOpenSearchSquares, m_nOpenSearchSquares);
    } else {
        m_dwFlags &= ~FLAG_OPEN;
        m_pos = m_ptOpenPos;
        m_tiledObject.SetWantedState(CTiledObject::STATE_SECONDARY);
        if (pSearch != nullptr && m_nOpenSearchSquares != 0)
            pSearch->RemoveDoor(m_pOpenSearchSquares, m_nOpenSearchSquares);
        if (pSearch != nullptr && m_nClosedSearchSquares != 0)
            pSearch->AddDoor(m_pClosedSearchSquares, m_nClosedSearchSquares);
    }
}

void CGameDoor::PostStatus() {
    Post(new CMessageDoorStatus(m_id, m_dwFlags, m_trapDetected, m_trapped, IsOpen() ? 1 : 0));
}

// A key held by the party is enough; failing that, the actor must be a creature with the key in a
// slot or a bag. The object array does not count shares taken as THREAD_ASYNCH, so this belongs on
// the update thread.
BOOL CGameDoor::PassesLock(const CAIObjectType& cActor) {
    if (m_keyType.IsValid() && PartyHasItem(m_keyType)) return TRUE;
    if (m_keyType.IsEmpty()) return FALSE;
    CVntGame* pGame = Game();
    CGameObject* pActor = nullptr;
    const LONG nActor = cActor.m_nInstance;
    if (pGame == nullptr || pGame->m_cObjectArray.GetShare(nActor, CGameObjectArray::THREAD_ASYNCH, &pActor,
                                                           INFINITE) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    BOOL bPasses = FALSE;
    if (pActor->GetObjectType() == TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pActor);
        bPasses = pSprite->FindItemSlot(m_keyType.GetResRefString(), 0, FALSE) != -1 ||
                  pSprite->FindItemInBags(m_keyType.GetResRefString(), 1, FALSE) != -1;
    }
    pGame->m_cObjectArray.ReleaseShare(nActor, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return bPasses;
}

// While an earlier sound is playing this returns before anything is set, and the other machines
// are not told of the new sound either.
void CGameDoor::PlayDoorSound(const CResRef& cSound) {
    if (m_sound.IsPlaying()) return;
    m_sound.m_resWave.SetResRef(cSound, TRUE, FALSE);
    m_sound.SetChannel(2, m_pArea);
    LONG nPriority = 99;
    if (g_pKestraTalvik != nullptr) {
        POINT ptListener = {0, 0};
        LONG nZ = 0;
        g_pKestraTalvik->cSoundMixer.GetListenerPosition(ptListener, nZ);
        const LONG dx = ptListener.x - m_pos.x;
        const LONG dy = ptListener.y - m_pos.y;
        // The squared distance is in units of 16 by 12 pixels, and priority reaches 0 at 80 units,
        // or 6400. A listener 640 pixels to the side gives 409600 / 256 = 1600, then 1600 * 99 /
        // 6400 = 24, so priority 75. Farther than 1280 pixels the result is negative, and the
        // clamp keeps it from wrapping in the BYTE cast.
        const LONG d = dx * dx / 256 + dy * dy / 144;
        nPriority = 99 - d * 99 / 6400;
        if (nPriority < 0) nPriority = 0;
    }
    m_sound.SetPriority(static_cast<BYTE>(nPriority));
    m_sound.PlayAtPosition(m_pos.x, m_pos.y, m_posZ, FALSE);
    Post(new CMessagePlaySound(m_id, cSound, 2, 1));
}

// FALSE means the lock held or CanCloseDoor refused, and the door has not moved. Passing the lock
// leaves FLAG_LOCKED set, so the next toggle tests the key again, even when it closes the door.
BOOL CGameDoor::ToggleDoor(const CAIObjectType& cActor, BOOL bSkipChecks) {
    if (!bSkipChecks && (m_dwFlags & FLAG_LOCKED) != 0 && !PassesLock(cActor)) {
        const LONG nText = HasSpecialLockText(m_sName) ? STRREF_LOCKED_SPECIAL : STRREF_LOCKED;
        Post(new CMessageDisplayTextRefOwner(cActor.m_nInstance, m_id, -1, nText, 0, 0xBED7D7, -1));
        return FALSE;
    }
    const BOOL bOpening = !IsOpen();
    if (!bOpening && m_pArea != nullptr && m_nClosedSearchSquares != 0 &&
        !m_pArea->m_cSearchBitmap.CanCloseDoor(m_pClosedSearchSquares, m_nClosedSearchSquares)) {
        return FALSE;
    }
    const BOOL bSecret = (m_dwFlags & FLAG_SECRET) != 0;
    const CResRef& cOwn = bOpening ? m_openSound : m_closeSound;
    const char* szDefault =
        bOpening ? (bSecret ? SOUND_OPEN_SECRET : SOUND_OPEN) : (bSecret ? SOUND_CLOSE_SECRET : SOUND_CLOSE);
    // The sound comes first because PlayDoorSound places it at m_pos, which ChangeState then
    // rewrites.
    PlayDoorSound(cOwn.IsValid() ? cOwn : CResRef(szDefault));
    ChangeState(bOpening);
    if (!SessionOpen() || IsControlledHere()) PostStatus();
    // A trapped door queues a trigger naming the actor, then loses its trap unless FLAG_RESET_TRAP
    // is set; the second status carries the cleared trap.
    if (m_trapped != 0) {
        m_pendingTriggers.AddTrigger(CAITrigger(bOpening ? TRIGGER_OPENED : TRIGGER_CLOSED, cActor, 0));
        if ((m_dwFlags & FLAG_RESET_TRAP) == 0) {
            m_trapped = 0;
            PostStatus();
        }
    }
    return TRUE;
}

// Takes over a given state without posting it on. ChangeState edits FLAG_OPEN, so it runs first
// and dwFlags is stored whole afterwards. A bOpen other than 0 or 1 moves nothing.
void CGameDoor::SetDoorState(BYTE bOpen, DWORD dwFlags, SHORT nTrapped, SHORT nTrapDetected) {
    if (IsOpen() && bOpen == 0)
        ChangeState(FALSE);
    else if (!IsOpen() && bOpen == 1)
        ChangeState(TRUE);
    m_dwFlags = dwFlags;
    m_trapDetected = nTrapDetected;
    m_trapped = nTrapped;
}

POINT CGameDoor::GetNearestUsePoint(const POINT& pt) const {
    const LONG dx1 = pt.x - m_ptUse1.x, dy1 = pt.y - m_ptUse1.y;
    const LONG dx2 = pt.x - m_ptUse2.x, dy2 = pt.y - m_ptUse2.y;
    // Vertical distance counts 4/3 as much, which squared is 16/9: 30 pixels down weigh 900 * 16 /
    // 9 = 1600, the same as 40 across. A tie goes to m_ptUse2.
    const LONG d1 = dx1 * dx1 + dy1 * dy1 * 16 / 9;
    const LONG d2 = dx2 * dx2 + dy2 * dy2 * 16 / 9;
    return d1 < d2 ? m_ptUse1 : m_ptUse2;
}

void CGameDoor::SetHighlightTime(SHORT nTime) {
    const BOOL bReplaying = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_cKestraMessage.m_bReplayingHighlight;
    // A replayed highlight is stored but not posted again. AIUpdate counts the field down
    // directly, so the countdown itself sends no messages.
    if (nTime != m_highlightTime && !bReplaying) Post(new CMessageSetHighlightTime(m_id, nTime));
    m_highlightTime = nTime;
}

void CGameDoor::AIUpdate() {
    if (m_highlightTime > 0) m_highlightTime--;
    ProcessAI();
    if (!PlaysAlone() && Hosting()) {
        // The value before the increment is compared, so counting from 0 the status goes out on
        // update number STATUS_BROADCAST_PERIOD.
        if (m_statusBroadcastCounter++ == STATUS_BROADCAST_PERIOD - 1) {
            m_statusBroadcastCounter = 0;
            PostStatus();
        }
    }
}

// Doors left open over a long absence are mostly found closed again; the
// scripts' timers are not the door's to run down.
BOOL CGameDoor::CompressTime(DWORD deltaTime) {
    // Negative is tested first, because the cast would turn it into a huge DWORD. Past this test
    // deltaTime is at most m_highlightTime and so fits a SHORT: 20 less 5 ticks leaves 15.
    if (m_highlightTime < 0 || static_cast<DWORD>(m_highlightTime) < deltaTime) {
        m_highlightTime = 0;
    } else {
        m_highlightTime = static_cast<SHORT>(m_highlightTime - static_cast<SHORT>(deltaTime));
    }
    if (deltaTime > CLOSE_AFTER_TICKS && IsOpen() && (m_dwFlags & FLAG_NEVER_CLOSED_BY_TIME) == 0) {
        const BOOL bFree = m_pArea == nullptr || m_nClosedSearchSquares == 0 ||
                           m_pArea->m_cSearchBitmap.CanCloseDoor(m_pClosedSearchSquares, m_nClosedSearchSquares);
        // Four remainders in five close the door; a blocked door does not draw a number at all.
        if (bFree && WinRand() % 5 != 0) {
            ChangeState(FALSE);
            if (Hosting()) PostStatus();
        }
    }
    return TRUE;
}

// The door takes ownership: past the null test each path reaches the delete at the end, including
// the early break for an untrapped door. The list, save and delay arguments play no part.
void CGameDoor::AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bNoSave*/, LONG /*nDelay*/) {
    if (pEffect == nullptr) return;
    switch (pEffect->m_effectId) {
        case EFFECT_UNLOCK:
            if (m_lockDifficulty >= LOCK_DIFFICULTY_IMPOSSIBLE) {
                Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, m_id, m_id, -1,
                                                STRREF_LOCK_TOO_HARD, 0, 0xD7C8A0, -1));
            } else {
                m_dwFlags &= ~FLAG_LOCKED;
                Post(new CMessageToggleDoor(m_id, m_id, 1));
            }
            break;
        case EFFECT_DETECT_TRAPS: {
            if (m_trapped == 0) break;
            BOOL bDetectedNow = FALSE;
            // A difficulty of 100 or more, or a missing FLAG_TRAP_DETECTABLE, keeps the trap
            // hidden from this effect. A trap detected earlier only has its highlight renewed,
            // with no new trigger or status.
            if (m_trapDetected == 0 && m_trapDetectionDifficulty < 100 && (m_dwFlags & FLAG_TRAP_DETECTABLE) != 0) {
                Post(new CMessageAddTrigger(m_id, m_id, CAITrigger(TRIGGER_TRAP_DETECTED, m_typeAI, 0)));
                m_trapDetected = 1;
                bDetectedNow = TRUE;
            }
            if (m_trapDetected != 0) SetHighlightTime(HIGHLIGHT_DETECTED);
            if (bDetectedNow) PostStatus();
            break;
        }
        default:
            AreaObject::TakeSharedEffect(*pEffect, m_id, m_typeAI, m_pArea, GetHearingTerrainTable());
            break;
    }
    delete pEffect;
}
