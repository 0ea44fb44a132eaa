// The actions that work on another object with a thief's skill or by hand:
// picking a pocket, disarming a trap, picking and forcing a lock, and a
// party member opening a container. The rolls are made on the machine that
// runs the creature; whatever every machine must see goes out as messages.
#include <algorithm>
#include <cstdlib>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

using MessagePosting::Post;

// What a picked pocket's owner is made to do: give the item to the thief.
constexpr SHORT ACTION_GIVE_ITEM = 15;

constexpr SHORT STAT_LOCKPICKING = 26;
constexpr SHORT STAT_TRAPS = 28;
constexpr SHORT STAT_PICKPOCKET = 29;
constexpr SHORT STAT_LUCK = 32;
constexpr SHORT STAT_STR = 36;
constexpr SHORT STAT_STREXTRA = 37;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr WORD OPCODE_BECOME_VISIBLE = 136;

// Triggers the objects are told of.
constexpr SHORT TRIGGER_PICKPOCKET_FAILED = 2;
constexpr SHORT TRIGGER_TRAP_TRIGGERED = 76;
constexpr SHORT TRIGGER_TRAP_SPRUNG = 82;
constexpr SHORT TRIGGER_DISARMED = 86;
constexpr SHORT TRIGGER_UNLOCKED = 87;
constexpr SHORT TRIGGER_DISARM_FAILED = 95;
constexpr SHORT TRIGGER_PICKLOCK_FAILED = 96;
constexpr SHORT TRIGGER_OPENED = 112;

// Feedback lines.
constexpr WORD FEEDBACK_LOCK_PICKED = 8;
constexpr WORD FEEDBACK_LOCK_PICK_FAILED = 9;
constexpr WORD FEEDBACK_DOOR_FORCED = 24;
constexpr WORD FEEDBACK_DOOR_FORCE_FAILED = 25;
constexpr WORD FEEDBACK_CONTAINER_FORCED = 26;
constexpr WORD FEEDBACK_CONTAINER_FORCE_FAILED = 27;
constexpr WORD FEEDBACK_NO_STEALING_FROM_FOES = 31;
constexpr WORD FEEDBACK_PICKPOCKET_FAILED = 32;
constexpr WORD FEEDBACK_NOTHING_TO_STEAL = 33;
constexpr WORD FEEDBACK_NO_ROOM = 34;
constexpr WORD FEEDBACK_PICKPOCKET_DONE = 35;
constexpr WORD FEEDBACK_TRAP_DISARM_FAILED = 39;
constexpr WORD FEEDBACK_LOCK_TOO_HARD = 49;

// A lock or trap of this difficulty can never be beaten.
constexpr DWORD DIFFICULTY_IMPOSSIBLE = 100;
// A failure by more than this springs the trap.
constexpr DWORD DISARM_SPRING_MARGIN = 25;

// Reaches are compared with CellDistanceSquared, so they are squares of search cells: 16 stands
// for four cells, 9 for three, and 32 for a little over five and a half. The container's reach is
// the exception: it is a plain length in pixels, which WithinHand squares itself.
constexpr LONG REACH_THIEVING = 16;
constexpr LONG REACH_THIEVING_CLIENT = 32;
constexpr LONG REACH_FORCE = 9;
constexpr LONG REACH_CONTAINER_PIXELS = 64;

constexpr LONG TEXT_CONTAINER_LOCKED = 19862;
constexpr LONG TEXT_FAMILIAR_OPENS = 7546;
constexpr DWORD RGB_LOCKED_SPEECH = 0xBED7D7;

constexpr SHORT NUM_SLOTS = 39;
// A door whose lock was forced; a region whose trap no hand can disarm.
constexpr DWORD DOOR_FLAG_FORCED = 0x10;
constexpr DWORD TRIGGER_FLAG_NOT_DISARMABLE = 0x100;

// The squared distance in search cells.
LONG CellDistanceSquared(const POINT& a, const POINT& b) {
    // Each coordinate is cut to its cell of 16 by 12 pixels before the difference is taken, so the
    // result moves in whole cells. Points (100, 100) and (160, 124) lie in cells (6, 8) and (10,
    // 10), which gives 4 * 4 + 2 * 2 = 20: outside a reach of 16, inside one of 32.
    const LONG dx = a.x / 16 - b.x / 16;
    const LONG dy = a.y / 12 - b.y / 12;
    return dx * dx + dy * dy;
}

// Within 64 pixels, the height counted a third more.
BOOL WithinHand(const POINT& a, const POINT& b) {
    const LONGLONG dx = a.x - b.x;
    const LONGLONG dy = a.y - b.y;
    // Scaling the squared height by 16/9 makes the reach an ellipse: 64 pixels sideways but 48 up
    // or down, as 48 * 48 * 16 / 9 is exactly 4096. A height of 49 gives 4268 and fails. The
    // products are 64 bits wide, so points far apart do not overflow them.
    return dx * dx + dy * dy * 16 / 9 <= static_cast<LONGLONG>(REACH_CONTAINER_PIXELS) * REACH_CONTAINER_PIXELS;
}

void PostTrigger(LONG nTo, LONG nFrom, SHORT nTrigger, const CAIObjectType& cActor) {
    Post(new CMessageAddTrigger(nTo, nFrom, CAITrigger(nTrigger, cActor, 0)));
}

}  // namespace

// An invisible thief shows itself when it sets to work.
void CGameSprite::RevealForThieving() {
    // A visible creature gets no effect, so callers need not test the state first.
    if ((m_derivedStats.m_generalState & STATE_INVISIBLE) == 0) return;
    PostSelfEffect(OPCODE_BECOME_VISIBLE);
}

// The trap and lock attempts share this sum of the derived skill and a random part that takes in
// the creature's luck, and compare it with a difficulty. PickPocket does not use it: it rolls
// against the skill itself.
LONG CGameSprite::ThievingRoll(SHORT nSkill) {
    return m_derivedStats.GetStat(nSkill) + RandomRange(10, m_derivedStats.GetStat(STAT_LUCK));
}

// Walks to the object when it is farther than the reach; the walk's status
// while it has not arrived, else ACTION_DONE.
SHORT CGameSprite::WalkWithinReach(CGameObject* pTarget, LONG nReach) {
    if (CellDistanceSquared(m_pos, *pTarget->GetPos()) <= nReach) return ACTION_DONE;
    // The object's position is read anew at each call, so the walk follows an object that moves.
    // ACTION_DONE also comes back when WalkToPoint itself reports it, so that status alone does
    // not prove that the creature stands within the reach.
    m_currAction.m_ptParam = *pTarget->GetPos();
    return WalkToPoint(*pTarget->GetPos());
}

// Worn things, the weapon in hand with its launcher, the quiver and the
// quick slots are out of reach, and so is an item that may not be stolen.
BOOL CGameSprite::CanBePicked(SHORT nSlot) {
    // The range is tested before anything else because the slot number indexes the item array
    // further down.
    if (nSlot < 0 || nSlot >= NUM_SLOTS) return FALSE;
    for (SHORT n : {1, 2, 3, 4, 5, 6, 9, 10, 35, 36, 37, 11, 12, 13, 15, 16, 17}) {
        if (nSlot == n) return FALSE;
    }
    if (nSlot == m_equipment.m_selectedWeapon) return FALSE;
    if (nSlot == GetLauncherSlot(m_equipment.m_selectedWeapon, m_equipment.m_selectedWeaponAbility)) return FALSE;
    const CItem* pItem = m_equipment.m_items[nSlot];
    // An empty slot cannot be picked. The two flag tests read different words: the item's own
    // m_flags must lack 0x2, while the value from GetFlags must have 0x4, and both must hold.
    return pItem != nullptr && (pItem->m_flags & 0x2) == 0 && (pItem->GetFlags() & 0x4) != 0;
}

// The action runs this again step by step until the thief is close enough; while it walks, the
// walk's status is returned. The skill roll comes only when the target is in reach and in sight,
// and from there each path ends the action: with ACTION_ERROR when the thief has no free slot,
// otherwise with ACTION_DONE.
SHORT CGameSprite::PickPocket(CGameSprite* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    if (pTarget->GetAIType()->Matches(GetAIType()->GetEnemyType())) {
        FeedBack(FEEDBACK_NO_STEALING_FROM_FOES, 0, 0, 0, -1, 0);
        return ACTION_ERROR;
    }
    // The larger of the two cell distances counts, so a diagonal costs no more than a straight
    // line. The limit of 4 below is a square, which means two cells: a target two cells across and
    // two down is still in reach.
    const LONG nCells =
        std::max(labs(m_pos.x / 16 - pTarget->m_pos.x / 16), labs(m_pos.y / 12 - pTarget->m_pos.y / 12));
    const BOOL bInSight = m_pArea != nullptr && m_pArea->CheckLineOfSight(pTarget->m_pos, m_pos, m_visibleTerrainTable,
                                                                          pTarget->CanAcceptOrders(FALSE));
    if (nCells * nCells > 4 || !bInSight) {
        const SHORT nStatus = MoveToObject(pTarget);
        // A finished approach is not a finished theft. ACTION_DONE from the walk is turned into
        // ACTION_INTERRUPTABLE, so that the action goes on and the next step tests distance and
        // sight again.
        return nStatus == ACTION_DONE ? ACTION_INTERRUPTABLE : nStatus;
    }
    // This failure comes before the reveal and the roll: the thief stays hidden if it was, and the
    // target gets no trigger.
    if (pTarget->m_bInStore == 1) {
        FeedBack(FEEDBACK_PICKPOCKET_FAILED, 0, 0, 0, -1, 0);
        return ACTION_DONE;
    }
    RevealForThieving();
    const LONG nRoll = static_cast<LONG>(static_cast<DWORD>(WinRand()) % 100) + 1;
    // The roll runs from 1 to 100 and must be below the skill: with a skill of 60, rolls 1 to 59
    // succeed. A roll of 100 fails whatever the skill, so even a skill of 150 leaves one chance in
    // a hundred to fail.
    if (nRoll == 100 || nRoll >= m_derivedStats.GetStat(STAT_PICKPOCKET)) {
        FeedBack(FEEDBACK_PICKPOCKET_FAILED, 0, 0, 0, -1, 0);
        PostTrigger(pTarget->GetId(), m_id, TRIGGER_PICKPOCKET_FAILED, *GetAIType());
        return ACTION_DONE;
    }

    CGameSpriteEquipment& cTheirs = pTarget->m_equipment;
    const SHORT nStart = static_cast<SHORT>(static_cast<DWORD>(WinRand()) % NUM_SLOTS);
    // The search goes round all 39 slots from a random start. An even start steps up by one; an
    // odd one adds 38, which modulo 39 is one step down. From 4 it visits 4, 5, 6; from 5 it
    // visits 5, 4, 3, 2, 1, 0, 38 and so on. Coming back to the start without a find leaves nSlot
    // at -1.
    const SHORT nStep = (nStart & 1) != 0 ? NUM_SLOTS - 1 : 1;
    SHORT nSlot = -1;
    SHORT s = nStart;
    do {
        if (pTarget->CanBePicked(s)) {
            nSlot = s;
            break;
        }
        s = static_cast<SHORT>((s + nStep) % NUM_SLOTS);
    } while (s != nStart);
    if (nSlot == -1) {
        FeedBack(FEEDBACK_NOTHING_TO_STEAL, 0, 0, 0, -1, 0);
        return ACTION_DONE;
    }

    CVntGame* pGame = Game();
    const BOOL bMember = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
    // This comes after the slot search, so a victim with nothing to take yields no gold either.
    // One time in three a thief outside the party gets an amount of 1 to 5 in place of the item;
    // for a party member the test never holds.
    if (static_cast<DWORD>(WinRand()) % 3 == 0 && !bMember) {
        Post(new CMessagePartyGold(TRUE, TRUE, static_cast<LONG>(static_cast<DWORD>(WinRand()) % 5) + 1, m_id, m_id));
        FeedBack(FEEDBACK_PICKPOCKET_DONE, 0, 0, 0, -1, 0);
        return ACTION_DONE;
    }
    const SHORT nFirst = bMember ? 18 : 15;
    const SHORT nLast = bMember ? 33 : 34;
    // The free slot only proves that there is room. Its number is not passed on and the slot is
    // not reserved. A party member's search covers slots 18 to 33, another creature's the wider 15
    // to 34.
    SHORT nFree = -1;
    for (SHORT n = nFirst; n <= nLast && nFree == -1; n++) {
        if (m_equipment.m_items[n] == nullptr) nFree = n;
    }
    if (nFree == -1) {
        FeedBack(FEEDBACK_NO_ROOM, 0, 0, 0, -1, 0);
        return ACTION_ERROR;
    }
    // The item leaves the victim by its controller's hand, which gives the
    // thief the very item that left: a victim controlled elsewhere may have
    // moved or lost it by then, and nothing is copied or destroyed in its
    // place.
    CAIObjectType cThief;
    // Only the instance id is filled in, which names this one creature as the receiver.
    cThief.m_nInstance = m_id;
    CAIAction cGive(ACTION_GIVE_ITEM, cThief, 0, 0, 0);
    cGive.SetString1(cTheirs.m_items[nSlot]->GetResRef().GetResRefString());
    Post(new CMessageInsertAction(cGive, pTarget->GetId(), m_id));
    if (bMember) {
        PlatformLog("Party member %s picked the pocket of %s: %s from slot %d", static_cast<LPCSTR>(GetName()),
                    static_cast<LPCSTR>(pTarget->GetName()),
                    static_cast<LPCSTR>(cTheirs.m_items[nSlot]->DescribeForLog()), nSlot);
    }
    FeedBack(FEEDBACK_PICKPOCKET_DONE, 0, 0, 0, -1, 0);
    return ACTION_DONE;
}

// One roll serves doors, regions and containers, but each keeps its trap state in its own way and
// so has its own branch. A branch changes the object first and posts the status message last, so
// that the message carries the changed values. An object without a trap ends the action before any
// status is posted.
SHORT CGameSprite::DisarmTrap(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const BYTE nType = pTarget->GetObjectType();
    if (nType != TYPE_DOOR && nType != TYPE_TRIGGER && nType != TYPE_CONTAINER) return ACTION_ERROR;
    const LONG nObject = pTarget->GetId();
    Post(new CMessageRequestScriptPass(nObject, m_id, 1));
    const SHORT nWalk = WalkWithinReach(pTarget, SessionGuest() ? REACH_THIEVING_CLIENT : REACH_THIEVING);
    if (nWalk != ACTION_DONE) return nWalk;
    // The creature can come within reach before its path is used up. The rest of the path is
    // cleared so that it does not walk on from the trap it is working at.
    if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));

    // Unsigned, so that a roll below zero beats no difficulty at all and a
    // failure against 100 or more always springs the trap.
    const DWORD nRoll = static_cast<DWORD>(ThievingRoll(STAT_TRAPS));
    const CAIObjectType& cActor = *GetAIType();
    auto beats = [nRoll](DWORD nDifficulty) { return nDifficulty < nRoll && nDifficulty < DIFFICULTY_IMPOSSIBLE; };
    // Asked only once the roll has failed to beat the difficulty. With a roll of 40, a difficulty
    // of 65 misses by exactly 25 and leaves the trap quiet, while 66 sets it off.
    auto springs = [nRoll](DWORD nDifficulty) { return nDifficulty - nRoll > DISARM_SPRING_MARGIN; };
    if (nType == TYPE_DOOR) {
        CGameDoor* pDoor = static_cast<CGameDoor*>(pTarget);
        if (pDoor->m_trapped == 0) return ACTION_DONE;
        const DWORD nDifficulty = static_cast<DWORD>(static_cast<LONG>(pDoor->m_trapRemovalDifficulty));
        if (beats(nDifficulty)) {
            PostTrigger(nObject, m_id, TRIGGER_DISARMED, cActor);
            pDoor->m_trapped = 0;
            pDoor->SetHighlightTime(0);
            FeedBack(FEEDBACK_TRAP_DISARMED, 0, 0, 0, -1, 0);
        } else {
            if (springs(nDifficulty)) {
                PostTrigger(nObject, m_id, TRIGGER_TRAP_SPRUNG, cActor);
                // A sprung trap is used up unless the door is flagged to reset; then m_trapped
                // stays set and the trap remains armed. The status message below reports whichever
                // of the two came out.
                if ((pDoor->m_dwFlags & CGameDoor::FLAG_RESET_TRAP) == 0) pDoor->m_trapped = 0;
            }
            PostTrigger(nObject, m_id, TRIGGER_DISARM_FAILED, cActor);
            FeedBack(FEEDBACK_TRAP_DISARM_FAILED, 0, 0, 0, -1, 0);
        }
        Post(new CMessageDoorStatus(nObject, pDoor->m_dwFlags, pDoor->m_trapDetected, pDoor->m_trapped,
                                    pDoor->IsOpen() ? 1 : 0));
    } else if (nType == TYPE_TRIGGER) {
        CGameTrigger* pTrigger = static_cast<CGameTrigger*>(pTarget);
        // A region flagged as not disarmable ends the action just as an untrapped one does, with
        // no feedback line and no trigger.
        if (pTrigger->m_trapped == 0 || (pTrigger->m_dwFlags & TRIGGER_FLAG_NOT_DISARMABLE) != 0) {
            return ACTION_DONE;
        }
        const DWORD nDifficulty = static_cast<DWORD>(static_cast<LONG>(pTrigger->m_trapRemovalDifficulty));
        if (beats(nDifficulty)) {
            PostTrigger(nObject, m_id, TRIGGER_DISARMED, cActor);
            pTrigger->m_trapped = 0;
            pTrigger->SetHighlightTime(0);
            FeedBack(FEEDBACK_TRAP_DISARMED, 0, 0, 0, -1, 0);
        } else {
            if (springs(nDifficulty)) PostTrigger(nObject, m_id, TRIGGER_TRAP_TRIGGERED, cActor);
            PostTrigger(nObject, m_id, TRIGGER_DISARM_FAILED, cActor);
            FeedBack(FEEDBACK_TRAP_DISARM_FAILED, 0, 0, 0, -1, 0);
        }
        Post(new CMessageTrapStatus(nObject, m_id, pTrigger->m_dwFlags, pTrigger->m_trapDetected, pTrigger->m_trapped));
    } else {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pTarget);
        if (pContainer->m_trapped == 0) return ACTION_DONE;
        const DWORD nDifficulty = pContainer->m_trapRemovalDifficulty;
        if (beats(nDifficulty)) {
            PostTrigger(nObject, m_id, TRIGGER_DISARMED, cActor);
            pContainer->SetHighlightTime(0);
            pContainer->SetTrapActivated(0);
            pContainer->SetTrapDetected(0);
            FeedBack(FEEDBACK_TRAP_DISARMED, 0, 0, 0, -1, 0);
        } else {
            if (springs(nDifficulty)) {
                PostTrigger(nObject, m_id, TRIGGER_TRAP_SPRUNG, cActor);
                if ((pContainer->m_dwFlags & CGameContainer::FLAG_RESET_TRAP) == 0) pContainer->SetTrapActivated(0);
            }
            PostTrigger(nObject, m_id, TRIGGER_DISARM_FAILED, cActor);
            FeedBack(FEEDBACK_TRAP_DISARM_FAILED, 0, 0, 0, -1, 0);
        }
        Post(new CMessageContainerStatus(nObject, pContainer->m_dwFlags, pContainer->m_trapped,
                                         pContainer->m_trapDetected));
    }
    return ACTION_DONE;
}

SHORT CGameSprite::PickLock(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const BYTE nType = pTarget->GetObjectType();
    if (nType != TYPE_DOOR && nType != TYPE_CONTAINER) return ACTION_ERROR;
    const LONG nObject = pTarget->GetId();
    Post(new CMessageRequestScriptPass(nObject, m_id, 1));
    const SHORT nWalk = WalkWithinReach(pTarget, REACH_THIEVING);
    if (nWalk != ACTION_DONE) return nWalk;
    // WalkWithinReach may report ACTION_DONE because the walk itself ended, still short of the
    // lock. The distance is measured again so that a lock is not picked from afar.
    if (CellDistanceSquared(m_pos, *pTarget->GetPos()) > REACH_THIEVING) return ACTION_ERROR;
    RevealForThieving();
    const DWORD nRoll = static_cast<DWORD>(ThievingRoll(STAT_LOCKPICKING));
    const CAIObjectType& cActor = *GetAIType();
    DWORD nDifficulty = 0;
    DWORD dwUnlocked = 0;
    if (nType == TYPE_DOOR) {
        CGameDoor* pDoor = static_cast<CGameDoor*>(pTarget);
        if ((pDoor->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0) return ACTION_DONE;
        nDifficulty = pDoor->m_lockDifficulty;
        // The flags are not changed here. The present word with only the locked bit cleared is
        // kept ready, and on success it goes out as a message, so the object's other flags keep
        // the values read at this point.
        dwUnlocked = pDoor->m_dwFlags & ~CGameDoor::FLAG_LOCKED;
    } else {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pTarget);
        if ((pContainer->m_dwFlags & CGameContainer::FLAG_LOCKED) == 0) return ACTION_DONE;
        nDifficulty = pContainer->m_lockDifficulty;
        dwUnlocked = pContainer->m_dwFlags & ~CGameContainer::FLAG_LOCKED;
    }
    // The roll must be higher than the difficulty, not equal to it: a lock of 50 needs at least
    // 51. A difficulty of 100 or more fails at any roll.
    if (nDifficulty < nRoll && nDifficulty < DIFFICULTY_IMPOSSIBLE) {
        PostTrigger(nObject, m_id, TRIGGER_UNLOCKED, cActor);
        FeedBack(FEEDBACK_LOCK_PICKED, 0, 0, 0, -1, 0);
        PlaySoundForAll(CResRef("AMB_D21D"));
        Post(new CMessageSetObjectFlags(nObject, m_id, dwUnlocked));
    } else {
        PostTrigger(nObject, m_id, TRIGGER_PICKLOCK_FAILED, cActor);
        FeedBack(nDifficulty == DIFFICULTY_IMPOSSIBLE ? FEEDBACK_LOCK_TOO_HARD : FEEDBACK_LOCK_PICK_FAILED, 0, 0, 0, -1,
                 0);
        PlaySoundForAll(CResRef("AMB_D21"));
    }
    return ACTION_DONE;
}

SHORT CGameSprite::ForceOpen(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const BYTE nType = pTarget->GetObjectType();
    if (nType != TYPE_DOOR && nType != TYPE_CONTAINER) return ACTION_ERROR;
    const LONG nObject = pTarget->GetId();
    Post(new CMessageRequestScriptPass(nObject, m_id, 1));
    const SHORT nWalk = WalkWithinReach(pTarget, REACH_FORCE);
    if (nWalk != ACTION_DONE) return nWalk;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    CRuleTables& cRules = pGame->m_cRuleTables;
    // The sum of both strength modifiers and the random part is kept signed. Should the tables
    // take it below zero, it loses to any lock that is not negative itself: -2 fails even against
    // a difficulty of 0.
    const LONG nRoll = cRules.m_tSTRMOD.GetLongAt(2, m_derivedStats.GetStat(STAT_STR)) +
                       cRules.m_tSTRMODEX.GetLongAt(2, m_derivedStats.GetStat(STAT_STREXTRA)) +
                       RandomRange(10, m_derivedStats.GetStat(STAT_LUCK));
    const CAIObjectType& cActor = *GetAIType();
    auto beats = [nRoll](LONG nDifficulty) {
        return nDifficulty < nRoll && nDifficulty < static_cast<LONG>(DIFFICULTY_IMPOSSIBLE);
    };
    if (nType == TYPE_DOOR) {
        CGameDoor* pDoor = static_cast<CGameDoor*>(pTarget);
        // A door that is not locked reports success at once, but nothing is posted to it and it is
        // not opened.
        if ((pDoor->m_dwFlags & CGameDoor::FLAG_LOCKED) == 0) {
            FeedBack(FEEDBACK_DOOR_FORCED, 0, 0, 0, -1, 0);
        } else if (beats(static_cast<LONG>(pDoor->m_lockDifficulty))) {
            PostTrigger(nObject, m_id, TRIGGER_UNLOCKED, cActor);
            const DWORD dwFlags = (pDoor->m_dwFlags & ~CGameDoor::FLAG_LOCKED) | DOOR_FLAG_FORCED;
            FeedBack(FEEDBACK_DOOR_FORCED, 0, 0, 0, -1, 0);
            Post(new CMessageSetObjectFlags(nObject, m_id, dwFlags));
            // Only a shut door is moved. Where it is controlled on this machine it is toggled at
            // once; otherwise a message asks for it, posted after the one with the new flags.
            if (!pDoor->IsOpen()) {
                if (pDoor->IsControlledHere()) {
                    // The new flags arrive by message: the lock just broken
                    // must not hold the door shut meanwhile.
                    pDoor->ToggleDoor(cActor, TRUE);
                } else {
                    Post(new CMessageToggleDoor(nObject, m_id, 1));
                }
            }
        } else {
            FeedBack(FEEDBACK_DOOR_FORCE_FAILED, 0, 0, 0, -1, 0);
        }
    } else {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pTarget);
        if ((pContainer->m_dwFlags & CGameContainer::FLAG_LOCKED) == 0) {
            FeedBack(FEEDBACK_CONTAINER_FORCED, 0, 0, 0, -1, 0);
        } else if (beats(static_cast<LONG>(pContainer->m_lockDifficulty))) {
            FeedBack(FEEDBACK_CONTAINER_FORCED, 0, 0, 0, -1, 0);
            PostTrigger(nObject, m_id, TRIGGER_UNLOCKED, cActor);
            Post(new CMessageSetObjectFlags(nObject, m_id, pContainer->m_dwFlags & ~CGameContainer::FLAG_LOCKED));
        } else {
            PostTrigger(nObject, m_id, TRIGGER_PICKLOCK_FAILED, cActor);
            FeedBack(FEEDBACK_CONTAINER_FORCE_FAILED, 0, 0, 0, -1, 0);
        }
    }
    return ACTION_DONE;
}

// Only a selected party member or familiar that takes orders gets past the first tests; for others
// the action ends with nothing done. The object is held shared from the lookup until its trap has
// been dealt with, and each way out in between has to release it.
SHORT CGameSprite::OpenContainer() {
    // The container opens on the first step; the action ends on the second.
    if (m_nActionTicks > 0) return ACTION_INTERRUPTABLE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    const BOOL bMember = pGame->GetCharacterPortraitNum(m_id) != -1;
    if ((!bMember && !pGame->IsFamiliar(m_id)) || !CanAcceptOrders(FALSE) || !m_bSelected) return ACTION_DONE;
    const LONG nId = m_currAction.m_nParam1;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    // A failed lookup leaves nothing held, so this way out has nothing to release.
    if (cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) != CGameObjectArray::SUCCESS) {
        return ACTION_ERROR;
    }
    PostTrigger(nId, m_id, TRIGGER_OPENED, *GetAIType());
    Post(new CMessageRequestScriptPass(nId, m_id, 1));
    if (!WithinHand(m_pos, *pObject->GetPos())) {
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return ACTION_DONE;
    }
    RevealForThieving();
    if (pObject->GetObjectType() == TYPE_CONTAINER) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pObject);
        const BOOL bLocked = (pContainer->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0;
        // A locked container opens only when it names a key and the party carries that key; one
        // that names none stays shut. The locked flag itself is left as it is.
        if (bLocked && (pContainer->m_keyType.IsEmpty() || !PartyHasItem(pContainer->m_keyType))) {
            DisplaySpeech(-1, TEXT_CONTAINER_LOCKED, 0, RGB_LOCKED_SPEECH);
            cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            return ACTION_DONE;
        }
        pContainer->TriggerTrap(*GetAIType());
    }
    cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    if (!bMember) {
        DisplaySpeech(-1, TEXT_FAMILIAR_OPENS, 255, 255);
    } else {
        // The panel call takes no arguments, so the ids of the container and its opener are stored
        // before it. Only the ids are kept, as the share on the object has been given back by now.
        pGame->m_idContainer = nId;
        pGame->m_idContainerOpener = m_id;
        if (CScreenWorldDoor* pWorld = World()) {
            pWorld->OpenContainerPanel();
        }
    }
    ClearActions(0);
    return ACTION_INTERRUPTABLE;
}
