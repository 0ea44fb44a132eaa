// The action bar's clicks: a choice list's entry handed to the leader or
// stored in a quick slot, the group's orders, and the class layouts'
// buttons that start or cancel a cursor action, toggle a modal state or open
// a list. Runs on the thread that handles mouse and key input; the leader is
// changed only under exclusive access, and actions reach it as messages.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "messages/MessageBaseActions.h"
#include "screens/ButtonArraySupport.h"
#include "sound/TkSound.h"

using namespace ButtonArraySupport;

namespace {

// The game's pending cursor action and the cursors the bar starts.
constexpr SHORT MODE_NONE = 0;
// This mode is shared by the talk, attack and thieving pointers, so the mode alone does not tell
// which one is pending: tests for a particular pointer compare the cursor as well.
constexpr SHORT MODE_OBJECT = 2;
// Guarding brings no cursor value with it, which is why ToggleGuard tests and sets the mode alone
// and leaves the stored cursor as it was.
constexpr SHORT MODE_GUARD = 3;
constexpr BYTE CURSOR_ATTACK = 12;
constexpr BYTE CURSOR_TALK = 18;
constexpr BYTE CURSOR_THIEVING = 36;
constexpr BYTE CURSOR_THIEVING_BARD = 40;
// The class value whose thieving picks pockets with its own cursor.
constexpr BYTE CLASS_BARD = 5;
// The actions that keep a modal state going, and the bar's own feedback.
constexpr SHORT ACTION_HOLD = 83;
constexpr SHORT ACTION_HIDE = 18;
constexpr WORD FEEDBACK_CANNOT_SING = 51;
constexpr WORD FEEDBACK_WEAPON_FIXED = 12;
// A state bit that stops singing.
constexpr DWORD STATE_NO_SONG = 0x1000;
// The channel of the bar's sounds.
constexpr int SOUND_CHANNEL = 5;

// The entry types are twelve consecutive values and the upper bound is exclusive:
// BUTTON_ENTRY_FIRST + 11 is still an entry, BUTTON_ENTRY_FIRST + 12 is not.
bool IsEntryType(LONG t) {
    return t >= CVntButtonArray::BUTTON_ENTRY_FIRST && t < CVntButtonArray::BUTTON_ENTRY_FIRST + 12;
}

// The leader leaves its modal state, saying so when it was hiding.
void EndModal(CGameSprite* pLeader) {
    // The test has to come before the state is cleared below, or the end of hiding could no longer
    // be told from the end of another modal state.
    if (pLeader->m_nModalState == MODAL_STEALTH) {
        pLeader->FeedBack(CGameSprite::FEEDBACK_MODAL_ENDED, 0, 0, 0, -1, 0);
    }
    // Cleared whatever the state was, so callers may end a modal state without first checking that
    // there is one.
    pLeader->m_nModalState = 0;
}

// An action at the front of the leader's queue, interrupting what it does.
void PostFront(CGameSprite* pLeader, SHORT nAction, LONG nParam1) {
    if (g_pKestraTalvik == nullptr) return;
    // The action carries no target point, only the number in nParam1; the point is filled with -1,
    // -1.
    const CAIAction cAction(nAction, POINT{-1, -1}, nParam1, 0);
    // The leader is both sender and receiver. ClickLayout calls this while it still holds the
    // leader, and the action travels as a message instead of being put in the queue from here.
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageInsertAction(cAction, pLeader->GetId(), pLeader->GetId()),
                                                  0);
}

void PlayBarSound(const char* szSound) {
    CSound cSound(CResRef(szSound), 0, 0, FALSE, CSOUND_DEFAULT_PRIORITY);
    // cSound is destroyed when this function returns, so without this setting the sound would be
    // cut off almost as soon as it began.
    cSound.SetKeepPlayingOnDestroy(TRUE);
    cSound.SetChannel(SOUND_CHANNEL, nullptr);
    cSound.Play(FALSE);
}

BOOL CannotSing(CGameSprite* pLeader) {
    DWORD nBase = 0;
    // The base stat is copied out as four raw bytes, so the whole state word is read whatever type
    // BaseStat refers to.
    memcpy(&nBase, &pLeader->BaseStat(CGAMESPRITE_BASESTATS_STATE), sizeof(nBase));
    // The bit counts whether it sits in the derived state or in the base state; either one is
    // enough to stop the song.
    return ((pLeader->m_derivedStats.m_generalState | nBase) & STATE_NO_SONG) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The leader's quick slots and chosen entries

int CVntButtonArray::UseLeaderQuickSlot(SHORT nButton, int nKind) {
    // Returns 0 once the leader was reached, 1 when there is no leader and 5 when access to it
    // failed. A slot out of range or an unknown kind is ignored and still gives 0, so 0 does not
    // prove that a slot was used.
    if (LeaderId() == CGameObjectArray::INVALID_INDEX) return 1;
    // Access is taken here and held to the end of the function. A caller that already holds the
    // leader gives it back first, as ClickLayout does.
    CLeaderDeny cLeader;
    CGameSprite* p = cLeader.Get();
    if (p == nullptr) return 5;
    switch (nKind) {
        case 1:
            if (nButton >= 0 && nButton < QUICK_WEAPONS) p->SelectQuickWeapon(nButton);
            break;
        case 2:
            if (nButton >= 0 && nButton < QUICK_SPELLS) p->MakeQuickSpellCurrent(nButton, FALSE);
            break;
        case 3:
            if (nButton >= 0 && nButton < QUICK_ITEMS) p->MakeQuickItemCurrent(nButton, FALSE);
            break;
        default:
            break;
    }
    return 0;
}

int CVntButtonArray::SetQuickButton(const CButtonData& cButton, SHORT nButton, int nKind) {
    return SetCreatureQuickButton(cButton, nButton, nKind, LeaderId());
}

// Kinds and slot ranges match UseLeaderQuickSlot: 1 for weapons, 2 for spells, 3 for items. This
// only stores the button; using it is a separate call. Failed access gives 4 here, and an ignored
// slot again gives 0.
int CVntButtonArray::SetCreatureQuickButton(const CButtonData& cButton, SHORT nButton, int nKind, LONG nCreatureId) {
    if (nCreatureId == CGameObjectArray::INVALID_INDEX) return 1;
    CLeaderDeny cLeader(nCreatureId);
    CGameSprite* p = cLeader.Get();
    if (p == nullptr) return 4;
    switch (nKind) {
        case 1:
            if (nButton >= 0 && nButton < QUICK_WEAPONS) p->SetQuickWeaponButton(nButton, cButton);
            break;
        case 2:
            if (nButton >= 0 && nButton < QUICK_SPELLS) p->SetQuickSpellButton(nButton, cButton);
            break;
        case 3:
            if (nButton >= 0 && nButton < QUICK_ITEMS) p->SetQuickItemButton(nButton, cButton);
            break;
        default:
            break;
    }
    return 0;
}

BOOL CVntButtonArray::ChooseItem(const CButtonData& cButton, BOOL bUseNow) {
    CLeaderDeny cLeader;
    if (cLeader.Get() == nullptr) return FALSE;
    // The callee's flag has the opposite sense of bUseNow, so it is negated here, as in
    // ChooseSpell and UseCreatureButton. The result tells only that the leader was reached, not
    // what became of the item.
    cLeader.Get()->MakeItemButtonCurrent(cButton, !bUseNow);
    return TRUE;
}

BOOL CVntButtonArray::ChooseSpell(const CButtonData& cButton, BOOL bUseNow) {
    CLeaderDeny cLeader;
    if (cLeader.Get() == nullptr) return FALSE;
    cLeader.Get()->MakeSpellButtonCurrent(cButton, !bUseNow);
    return TRUE;
}

// Abilities take the same path as spells and are used at once, so MakeSpellButtonCurrent receives
// FALSE as its flag.
BOOL CVntButtonArray::ChooseAbility(const CButtonData& cButton) { return ChooseSpell(cButton, TRUE); }

BOOL CVntButtonArray::UseButtonData(const CButtonData& cButton, BOOL bUseNow) {
    return UseCreatureButton(cButton, bUseNow, LeaderId());
}

BOOL CVntButtonArray::UseCreatureButton(const CButtonData& cButton, BOOL bUseNow, LONG nCreatureId) {
    CLeaderDeny cLeader(nCreatureId);
    if (cLeader.Get() == nullptr) return FALSE;
    cLeader.Get()->UseButton(cButton, !bUseNow);
    return TRUE;
}

// The list is the creature's own, not the one the bar may be showing: the
// bar keeps its list while another creature (or this one) starts to sing.
void CVntButtonArray::ChooseSong(LONG nSong, LONG nCreatureId) {
    m_nQuickSlot = 0;
    m_nFirstEntry = 0;
    CButtonDataList* pSongs = GetCreatureButtonList(0, LIST_SONGS, FALSE, nCreatureId);
    if (pSongs == nullptr) return;
    // A list too long for the bar shows its first entry at position 1.
    LONG nPosition = pSongs->GetCount() > NUM_BUTTONS ? 1 : 0;
    // Entries are matched by their position on the bar. In a short list nSong 3 means the fourth
    // entry; in one too long for the bar counting starts at 1, so nSong 3 means the third and
    // nSong 0 matches nothing. With no match the function changes no quick slot.
    for (POSITION pos = pSongs->GetHeadPosition(); pos != nullptr; nPosition++) {
        const CButtonData* pSong = pSongs->GetNext(pos);
        if (nPosition != nSong) continue;
        // The song is stored as quick spell 0 before it is used. Both calls name the creature by
        // its id, since it need not be the leader.
        SetCreatureQuickButton(*pSong, 0, 2, nCreatureId);
        UseCreatureButton(*pSong, FALSE, nCreatureId);
        break;
    }
    // The list was fetched for this call and is deleted here. pSong points into it, so this must
    // stay after the loop.
    DeleteList(pSongs);
}

// ---------------------------------------------------------------------------
// Left clicks

CButtonData* CVntButtonArray::EntryAtPosition(LONG nPosition) const {
    if (!IsEntryType(m_buttonTypes[nPosition])) return nullptr;
    // The weapon ability list is not paged: the position on the bar is itself the index into the
    // list.
    if (m_nState == STATE_WEAPON_ABILITY) return EntryAt(m_pButtonList, nPosition);
    int nFirst = 0;
    int nEnd = NUM_BUTTONS;
    ListRange(nFirst, nEnd);
    if (nPosition < nFirst || nPosition >= nEnd) return nullptr;
    // Paged lists count from the first position that ListRange leaves for entries. With
    // m_nFirstEntry 10 and nFirst 1, a click on position 3 gives entry 10 + 3 - 1 = 12.
    return EntryAt(m_pButtonList, m_nFirstEntry + nPosition - nFirst);
}

// The list is freed before the bar goes back to the state it was opened from. When the leader took
// an entry the selected type is left alone, so a cursor action that follows can keep its button
// marked; otherwise the mark is removed and the buttons are refreshed.
void CVntButtonArray::CloseList(BOOL bHandedOver) {
    FreeButtonList();
    SetState(m_nPreviousState);
    if (!bHandedOver) {
        m_nSelectedType = BUTTON_NONE;
        UpdateButtons();
    }
}

BOOL CVntButtonArray::OnLButtonClick(LONG nPosition) {
    if (nPosition < 0 || nPosition >= NUM_BUTTONS) return FALSE;
    // A disabled button still consumes the click. FALSE is returned only for a position outside
    // the bar.
    if (m_buttons[nPosition].m_bDisabled) return TRUE;
    // The type is read before any handler runs, because a change of state may give this position
    // another type.
    const LONG t = m_buttonTypes[nPosition];
    CVntGame* pGame = Game();
    switch (m_nState) {
        case STATE_WEAPON_ABILITY:
        case STATE_QUICK_SPELL:
        case STATE_CAST_SPELL:
        case STATE_QUICK_ITEM:
        case STATE_USE_ITEM:
        case STATE_SPECIAL:
        case STATE_QUICK_ITEM_CHOICE:
        case STATE_SONG:
            ClickChoice(nPosition, t);
            return TRUE;
        case STATE_QUICK_FORMATION:
        case STATE_FORMATION:
            if (pGame != nullptr) {
                // Choosing for a quick slot does two things: the formation is stored in the slot
                // and also becomes the current one. The plain formation list does only the second.
                // In both, the position clicked is the formation's number.
                if (m_nState == STATE_QUICK_FORMATION && m_nQuickSlot >= 0 &&
                    m_nQuickSlot < CVntGame::NUM_QUICK_FORMATIONS) {
                    pGame->m_aQuickFormations[m_nQuickSlot] = static_cast<SHORT>(nPosition);
                }
                pGame->m_nCurrentFormation = static_cast<SHORT>(nPosition);
                PlatformLog("Action bar: formation %d chosen", static_cast<int>(nPosition));
            }
            SetState(m_nPreviousState);
            return TRUE;
        case STATE_GROUP:
            ClickGroup(t);
            return TRUE;
        default:
            ClickLayout(nPosition, t);
            return TRUE;
    }
}

void CVntButtonArray::ClickChoice(LONG nPosition, LONG t) {
    const LONG nState = m_nState;
    // Without a list there is nothing to choose from or to close, so only the mark is cleared and
    // the bar stays in its state.
    if (nState == STATE_SPECIAL && m_pButtonList == nullptr) {
        m_nSelectedType = BUTTON_NONE;
        UpdateButtons();
        return;
    }
    // A click that Page takes leaves the list open. The weapon ability list skips this step
    // because it has no pages.
    if (nState != STATE_WEAPON_ABILITY && Page(t)) return;
    CVntGame* pGame = Game();
    BOOL bHanded = FALSE;
    if (nState == STATE_SPECIAL && t == 12) {
        // The thieving button kept from the thief's own layout.
        if (pGame != nullptr) {
            pGame->m_nTargetingMode = MODE_OBJECT;
            pGame->m_nTargetingCursor = CURSOR_THIEVING;
            pGame->m_targetingResRef = CResRef();
        }
        bHanded = TRUE;
    }
    // An empty position gives null here. The click then falls through to CloseList with bHanded
    // still FALSE, so clicking beside the entries cancels the choice.
    const CButtonData* pEntry = EntryAtPosition(nPosition);
    if (pEntry != nullptr) {
        // The list may be replaced while the leader takes the entry.
        const CButtonData cEntry = *pEntry;
        const SHORT nSlot = static_cast<SHORT>(m_nQuickSlot);
        // Casting a spell, using an item and choosing among a quick item's abilities act at once.
        // The quick slot lists and the song list pass FALSE instead.
        const BOOL bUseNow =
            nState == STATE_CAST_SPELL || nState == STATE_USE_ITEM || nState == STATE_QUICK_ITEM_CHOICE;
        switch (nState) {
            case STATE_WEAPON_ABILITY:
                // The slot must hold the new entry before UseLeaderQuickSlot selects it, or the
                // leader would take up what the slot held before. The result 0 there is what
                // counts as handed over.
                SetQuickButton(cEntry, nSlot, 1);
                bHanded = UseLeaderQuickSlot(nSlot, 1) == 0;
                break;
            case STATE_QUICK_ITEM:
                SetQuickButton(cEntry, nSlot, 3);
                bHanded = ChooseItem(cEntry, bUseNow);
                break;
            case STATE_USE_ITEM:
                bHanded = ChooseItem(cEntry, bUseNow);
                break;
            case STATE_QUICK_SPELL:
                SetQuickButton(cEntry, nSlot, 2);
                bHanded = ChooseSpell(cEntry, bUseNow);
                break;
            case STATE_CAST_SPELL:
                bHanded = ChooseSpell(cEntry, bUseNow);
                break;
            case STATE_SONG:
                // The chosen song is quick spell 0.
                SetQuickButton(cEntry, 0, 2);
                bHanded = UseButtonData(cEntry, bUseNow);
                break;
            case STATE_QUICK_ITEM_CHOICE:
                bHanded = UseButtonData(cEntry, bUseNow);
                break;
            case STATE_SPECIAL:
                bHanded = ChooseAbility(cEntry);
                break;
            default:
                break;
        }
    }
    CloseList(bHanded);
}

// Clicking the pointer that is already pending turns it off; clicking another one switches
// straight to it. With the attack cursor 12 pending, a click on talk sets 18, and a second click
// on talk ends the action.
void CVntButtonArray::TogglePointer(CVntGame& cGame, BYTE nCursor, LONG nType) {
    if (cGame.m_nTargetingMode == MODE_OBJECT && cGame.m_nTargetingCursor == nCursor) {
        // The cursor value is left behind when the mode ends, so a cursor means something only
        // while the mode is MODE_OBJECT.
        cGame.m_nTargetingMode = MODE_NONE;
        m_nSelectedType = BUTTON_NONE;
    } else {
        cGame.m_nTargetingMode = MODE_OBJECT;
        cGame.m_nTargetingCursor = nCursor;
        // The resource name is emptied so that the new pointer does not carry the name set by an
        // earlier action.
        cGame.m_targetingResRef = CResRef();
        m_nSelectedType = nType;
    }
}

void CVntButtonArray::ToggleGuard(CVntGame& cGame) {
    if (cGame.m_nTargetingMode == MODE_GUARD) {
        cGame.m_nTargetingMode = MODE_NONE;
        m_nSelectedType = BUTTON_NONE;
    } else {
        cGame.m_nTargetingMode = MODE_GUARD;
        m_nSelectedType = 7;
    }
}

void CVntButtonArray::ClickGroup(LONG t) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    switch (t) {
        case 5:
            TogglePointer(*pGame, CURSOR_TALK, 5);
            break;
        case 6:
            SetState(STATE_FORMATION);
            // The mark is set after the change of state, and the refresh at the end of the
            // function then shows it.
            m_nSelectedType = 6;
            break;
        case 7:
            ToggleGuard(*pGame);
            break;
        case 8:
            TogglePointer(*pGame, CURSOR_ATTACK, 8);
            break;
        case 15:
            pGame->m_nTargetingMode = MODE_NONE;
            m_nSelectedType = BUTTON_NONE;
            pGame->GetGroup()->GroupStop();
            break;
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
            // Types 16 to 20 stand for quick formations 0 to 4, so type 18 reads slot 2.
            pGame->m_nCurrentFormation = pGame->m_aQuickFormations[t - 16];
            SetState(STATE_GROUP);
            break;
        default:
            break;
    }
    UpdateButtons();
}

void CVntButtonArray::ClickLayout(LONG nPosition, LONG t) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // The leader is held through the whole switch below, so the cases only note what needs the
    // leader free again. Nothing that takes the leader itself may be called before Release.
    CLeaderDeny cLeader;
    CGameSprite* p = cLeader.Get();
    if (p == nullptr) return;
    // What follows once the leader is given back: a list to open, or a
    // quick slot to use.
    LONG nNextState = 0;
    SHORT nQuickSlot = -1;
    int nQuickKind = 0;
    // A modal state that a second click ends, else begins with its sound and
    // its action.
    auto ToggleModal = [&](BYTE nModal, LONG nType, const char* szSound, SHORT nAction) {
        if (p->m_nModalState == nModal) {
            EndModal(p);
            m_nSelectedType = BUTTON_NONE;
        } else {
            // Any other modal state ends first, so going from hiding to singing still reports that
            // the hiding ended.
            EndModal(p);
            p->m_nModalState = nModal;
            m_nSelectedType = nType;
            if (szSound != nullptr) PlayBarSound(szSound);
            if (nAction >= 0) PostFront(p, nAction, 1);
        }
        pGame->m_nTargetingMode = MODE_NONE;
    };
    // Only notes the state to open. SetState is called after the leader has been released, since
    // the state change fetches its own list.
    auto OpenList = [&](LONG nType, LONG nState) {
        pGame->m_nTargetingMode = MODE_NONE;
        m_nSelectedType = nType;
        EndModal(p);
        nNextState = nState;
    };
    switch (t) {
        case 2:
            // Checked before toggling, so a leader who can no longer sing loses a running song
            // too, along with any pending cursor action.
            if (CannotSing(p)) {
                p->FeedBack(FEEDBACK_CANNOT_SING, 0, 0, 0, -1, 0);
                EndModal(p);
                m_nSelectedType = BUTTON_NONE;
                pGame->m_nTargetingMode = MODE_NONE;
            } else {
                ToggleModal(MODAL_SONG, 2, "ACT_01", ACTION_HOLD);
            }
            break;
        case 3:
            OpenList(3, STATE_CAST_SPELL);
            break;
        case 4:
            ToggleModal(MODAL_TRAPS, 4, nullptr, -1);
            break;
        case 5: {
            TogglePointer(*pGame, CURSOR_TALK, 5);
            // Read after the toggle, so the log reports the new situation and not the one before
            // the click.
            const BOOL bOn = pGame->m_nTargetingMode == MODE_OBJECT && pGame->m_nTargetingCursor == CURSOR_TALK;
            PlatformLog("Action bar: the talk pointer is %s", bOn ? "on" : "off");
            EndModal(p);
            break;
        }
        case 7:
            ToggleGuard(*pGame);
            EndModal(p);
            break;
        case 10:
            OpenList(10, STATE_SPECIAL);
            break;
        case 11:
            // Hiding does not go through ToggleModal because ending it also sets
            // m_nActionBarRestore, and because its action is posted with 0 instead of 1.
            if (p->m_nModalState == MODAL_STEALTH) {
                EndModal(p);
                p->m_nActionBarRestore = STEALTH_REST;
                m_nSelectedType = BUTTON_NONE;
            } else {
                EndModal(p);
                p->m_nModalState = MODAL_STEALTH;
                m_nSelectedType = 11;
                PostFront(p, ACTION_HIDE, 0);
            }
            pGame->m_nTargetingMode = MODE_NONE;
            break;
        case 12: {
            const BYTE nCursor = p->GetAIType()->m_nClass == CLASS_BARD ? CURSOR_THIEVING_BARD : CURSOR_THIEVING;
            // Either thieving cursor counts as on. If 36 is pending and the leader's own cursor
            // would be 40, TogglePointer would switch to 40; this test lets the click turn the
            // pointer off.
            if (pGame->m_nTargetingMode == MODE_OBJECT &&
                (pGame->m_nTargetingCursor == CURSOR_THIEVING || pGame->m_nTargetingCursor == CURSOR_THIEVING_BARD)) {
                pGame->m_nTargetingMode = MODE_NONE;
                m_nSelectedType = BUTTON_NONE;
                PlatformLog("Action bar: the thieving pointer is off");
            } else {
                TogglePointer(*pGame, nCursor, 12);
                PlatformLog("Action bar: the thieving pointer is on");
            }
            EndModal(p);
            break;
        }
        case 13:
            ToggleModal(MODAL_TURN_UNDEAD, 13, "ACT_06", ACTION_HOLD);
            break;
        case 14:
            OpenList(14, STATE_USE_ITEM);
            break;
        default: {
            int nKind = 0;
            SHORT n = 0;
            // 6, 8, 9 and 15 to 20 do nothing in a class layout.
            if (!QuickSlotOf(t, nKind, n)) break;
            pGame->m_nTargetingMode = MODE_NONE;
            // A second click on the marked quick slot only removes the mark. nNextState stays 0,
            // so no slot is used and the buttons are just refreshed.
            if (m_nSelectedType == t) {
                m_nSelectedType = BUTTON_NONE;
                break;
            }
            if (nKind == 1) {
                // A weapon its wearer cannot put away refuses the change, and
                // shows what it is, unless the quick weapon is the one in hand.
                const BOOL bAllowed = p->CanChangeWeapon();
                CButtonData cQuick;
                p->GetQuickWeaponButton(n, cQuick);
                // With a fixed weapon, only the quick slot that refers to the selected weapon gets
                // through. The others leave before the mark and the modal state are touched.
                if (!bAllowed && cQuick.m_abilityRef.m_slot != p->m_equipment.m_selectedWeapon) {
                    p->FeedBack(FEEDBACK_WEAPON_FIXED, 0, 0, 0, -1, 0);
                    break;
                }
            }
            m_nSelectedType = t;
            EndModal(p);
            // A quick spell with no copy left is only marked.
            if (nKind != 2 || m_buttons[nPosition].m_nCount > 0) {
                nQuickSlot = n;
                nQuickKind = nKind;
            }
            // The value -1 is no state to open: it asks for UpdateState below, once the quick slot
            // has been used.
            nNextState = -1;
            break;
        }
    }
    // UseLeaderQuickSlot and the state changes below reach for the leader themselves, so this
    // exclusive access has to end first.
    cLeader.Release();
    if (nQuickKind != 0) UseLeaderQuickSlot(nQuickSlot, nQuickKind);
    if (nNextState == -1) {
        // Using the slot may have started a cursor action. If it did, the button stays marked
        // while that is pending; if not, there is nothing left to mark.
        if (pGame->m_nTargetingMode == MODE_NONE) m_nSelectedType = BUTTON_NONE;
        UpdateState();
    } else if (nNextState != 0) {
        UpdateButtons();
        SetState(nNextState);
    } else {
        UpdateButtons();
    }
}

// ---------------------------------------------------------------------------
// Right clicks

BOOL CVntButtonArray::OnRButtonClick(LONG nPosition) {
    if (nPosition < 0 || nPosition >= NUM_BUTTONS) return FALSE;
    if (m_buttons[nPosition].m_bDisabled) return TRUE;
    if (m_nState == STATE_WEAPON_ABILITY || m_nState == STATE_QUICK_FORMATION) return TRUE;
    const LONG t = m_buttonTypes[nPosition];
    if (m_nState == STATE_GROUP) {
        if (t >= 16 && t <= 20) {
            m_nQuickSlot = t - 16;
            SetState(STATE_QUICK_FORMATION);
        }
        return TRUE;
    }
    // In a class layout only the song button and the quick slots, 21 to 30, answer a right click;
    // the others swallow it.
    if (t != 2 && (t < 21 || t > 30)) return TRUE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    // The pending action, the mark and the modal state are cancelled even if it turns out below
    // that there is no list to open.
    pGame->m_nTargetingMode = MODE_NONE;
    m_nSelectedType = BUTTON_NONE;
    {
        // This inner block ends the exclusive access before the shared access is taken further
        // down.
        CLeaderDeny cLeader;
        if (cLeader.Get() == nullptr) return TRUE;
        EndModal(cLeader.Get());
    }
    // The list is fetched only to see whether there is a choice; the state
    // change fetches its own.
    LONG nNextState = 0;
    LONG nSlot = 0;
    {
        CLeaderShare cLeader;
        CGameSprite* p = cLeader.Get();
        if (p == nullptr) return TRUE;
        if (t == 2) {
            if (HasFirstEntry(p, LIST_SONGS)) nNextState = STATE_SONG;
        } else if (t >= 24 && t <= 26) {
            if (HasFirstEntry(p, LIST_SPELLS)) {
                nNextState = STATE_QUICK_SPELL;
                nSlot = t - 24;
            }
        } else {
            const bool bItem = t <= 23;
            // Button types map to equipment slots by a fixed offset: items 21 to 23 give slots 15
            // to 17, weapons 27 to 30 give slots 35 to 38.
            CButtonDataList* pList =
                bItem ? p->GetItemAbilityButtons(static_cast<SHORT>(t - 6), CGameSprite::LOCATION_ITEM, -1)
                      : p->GetItemAbilityButtons(static_cast<SHORT>(t + 8), CGameSprite::LOCATION_WEAPON, -1);
            // With a single ability there is nothing to choose, so the list opens only from two
            // entries on.
            if (pList != nullptr && pList->GetCount() > 1) {
                nNextState = bItem ? STATE_QUICK_ITEM : STATE_WEAPON_ABILITY;
                nSlot = bItem ? t - 21 : t - 27;
            }
            DeleteList(pList);
        }
    }
    if (nNextState == 0) {
        UpdateButtons();
        return TRUE;
    }
    m_nSelectedType = t;
    // The slot must be set for the list about to open, because ClickChoice later stores the chosen
    // entry there. Type 29, for example, gives weapon slot 2.
    m_nQuickSlot = nSlot;
    SetState(nNextState);
    return TRUE;
}
