// A creature under the pointer: what a click on it orders the selection to
// do, the pointer shown over it, its tooltip with its health, and its
// selection mark.
#include <cstdio>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDialog.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIAction.h"
#include "ui/VntCursor.h"

namespace {

// Orders a click gives.
constexpr SHORT ACTION_NONE = 0;
constexpr SHORT ACTION_PICKPOCKET = 25;
constexpr SHORT ACTION_TALK = 139;
constexpr SHORT ACTION_MOVE_TO_OBJECT = 180;
// AI updates the creature clicked to talk waits for the leader, facing it.
constexpr LONG TALK_WAIT_TICKS = 150;
// Pointers.
constexpr int CURSOR_DEFAULT = 0;
constexpr int CURSOR_GUARD = 6;
constexpr int CURSOR_ATTACK = 12;
constexpr int CURSOR_TALK = 18;
constexpr int CURSOR_USE = 20;
constexpr int CURSOR_THIEVING_OTHER = 36;
constexpr int CURSOR_THIEVING = 40;
constexpr int CURSOR_REMOTE_MEMBER = 46;
// A pending value only, not a pointer to draw: SetCursor shows CURSOR_USE in its place.
constexpr int CURSOR_CUSTOM = 255;
// Allegiances.
constexpr BYTE EA_HOSTILE_FROM = 200;
// Both bounds are inclusive. Allegiances 31 to 199 lie between them: such a creature gets no
// health word in its tooltip, and a click on it talks instead of attacking.
constexpr BYTE EA_FRIENDLY_TO = 30;
// Creature-file flags: bit 0 names it by its long name in tooltips; 0x1000
// hides its health.
constexpr DWORD FLAG_LONG_NAME_TOOLTIP = 0x1;
constexpr DWORD FLAG_NO_HEALTH_WORD = 0x1000;
// Same bit value as the flag above but in another field: this one is tested against the expansion
// state flags of the derived statistics, the other against the creature's base flags.
constexpr DWORD EXPANSION_HIDDEN_HIT_POINTS = 0x1000;
// The creature-file offset of the short (tooltip) name.
constexpr int BASESTATS_SHORT_NAME = 12;
// Health words, from full to nearly dead.
constexpr LONG HEALTH_FULL = 2943;
constexpr LONG HEALTH_ABOVE_75 = 2944;
constexpr LONG HEALTH_ABOVE_50 = 2945;
constexpr LONG HEALTH_ABOVE_25 = 2946;
constexpr LONG HEALTH_LOW = 2947;

// A 32-bit field of the base statistics by its creature-file offset.
LONG BaseDword(const BYTE* pBase, int nFileOffset) {
    // The buffer begins at CGAMESPRITE_BASESTATS_FILE_OFFSET of the creature file, so that much is
    // taken off. An offset below it would read before the buffer.
    const BYTE* p = pBase + (nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET);
    // Lowest byte first, and widened to DWORD so that the top byte can be shifted into the sign
    // bit. Four bytes of 0xFF come out as -1, which GetTooltip reads as "no name".
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                             static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

CVntCursor* Cursor() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_pCursor : nullptr; }

// Without an application or a pointer object this does nothing. Grey goes on after the number is
// set, and FALSE makes no grey call at all.
void SetCursorNumber(int n, BOOL bGrey = FALSE) {
    if (CVntCursor* pCursor = Cursor()) {
        pCursor->SetCursor(n, FALSE);
        if (bGrey) pCursor->SetGreyScale(TRUE);
    }
}

// The list slots hold the ids themselves cast to pointers, so nothing is dereferenced. GetNext
// moves pos along, which is why the loop header has no step.
BOOL InIdList(CPtrList& l, LONG nId) {
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<LONG>(reinterpret_cast<intptr_t>(l.GetNext(pos))) == nId) return TRUE;
    }
    return FALSE;
}

// Without a world screen the answer is FALSE, so a click then selects as if no key were down.
BOOL ModifierHeld() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && (pWorld->m_bCtrlDown || pWorld->m_bShiftDown);
}

void ResetLastOrder(CVntGame* pGame) {
    pGame->SetLastOrderTarget(CGameObjectArray::INVALID_INDEX);
}

// Back to mode 0, in which a click is judged by who the creature is. UpdateState comes last so
// that it finds the mode and the selected type already cleared. The targeting cursor keeps its old
// value, which mode 0 does not use.
void EndPendingAction(CVntGame* pGame) {
    pGame->m_nTargetingMode = 0;
    pGame->m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
    pGame->m_cButtonArray.UpdateState();
}

// The creature stops and faces the leader while it walks up; every member
// stops, the leader goes to talk.
void TalkOrder(CVntGame* pGame, CGameSprite* pTarget) {
    if (g_pKestraTalvik != nullptr) {
        const LONG nId = pTarget->GetId();
        // The target posts this to itself, with the leader as the one to attend to. Without an
        // application only this wait is dropped; the group still gets its order below.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageSetAttention(TALK_WAIT_TICKS, pGame->GetGroup()->GetLeader(), nId, nId), FALSE);
    }
    const CAIAction cStop(ACTION_NONE, CAIObjectType::WILDCARD, 0, 0, 0);
    const CAIAction cTalk(ACTION_TALK, *pTarget->GetAIType(), 0, 0, 0);
    pGame->GetGroup()->GroupAction(cStop, TRUE, &cTalk);
}

// The group's attack order names the target by its id, so each member
// strikes this creature and not the first one of its kind it finds.
// The order is logged as the message window tells it ("Attacks ..."), so
// that one reading the log sees what the click ordered and against whom.
void Attack(CVntGame* pGame, CGameSprite* pTarget) {
    PlatformLog("Area %s: the selected members attack %s",
                pTarget->m_pArea != nullptr ? static_cast<LPCSTR>(pTarget->m_pArea->m_resRef.GetResRefString()) : "",
                static_cast<LPCSTR>(pTarget->GetLogName()));
    pGame->GetGroup()->GroupAttack(pTarget->GetId());
}

// Takes an object exclusively, asking again while another holder has it.
BYTE DenyWaiting(LONG nId, CGameObject** ppObject) {
    // With no game the answer is BAD_INDEX and ppObject is left untouched, so a caller must
    // compare with SUCCESS before using the object. Each SUCCESS has to be paired with a
    // ReleaseDeny under the same THREAD_ASYNCH.
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CGameObjectArray::BAD_INDEX;
    return pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, ppObject);
}

}  // namespace

// Gives a text reference, or -1 for no word. The bounds are strict: 31 of 40 is 77 percent and
// reads as above 75, while 30 of 40 is exactly 75 and falls to the word for above 50. A negative
// count ends as the lowest word.
LONG CGameSprite::GetHealthWordRef(SHORT nCurrent, SHORT nMax) {
    // Full health before the share, so 0 of 0 reads as full; any other
    // count over no maximum has no share to tell.
    if (nCurrent == nMax) return HEALTH_FULL;
    if (nMax <= 0) return -1;
    const LONG nPercent = static_cast<LONG>(nCurrent) * 100 / nMax;
    if (nPercent > 75) return HEALTH_ABOVE_75;
    if (nPercent > 50) return HEALTH_ABOVE_50;
    if (nPercent > 25) return HEALTH_ABOVE_25;
    return HEALTH_LOW;
}

// Party members, allies and familiars all count, whoever plays them. Whether this player may
// command the creature is a separate question, which the callers put to IsControlledHere.
BOOL CGameSprite::IsOurs() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    return pGame->GetCharacterPortraitNum(m_id) != -1 || InIdList(pGame->m_lstAllies, m_id) ||
           InIdList(pGame->m_lstFamiliars, m_id);
}

BOOL CGameSprite::IsHostile() const { return m_typeAI.m_nEA >= EA_HOSTILE_FROM; }

// In mode 0 the order follows from who the creature is; in mode 2 from the pending pointer number.
// Mode 3 swallows the click. SetCursor makes the same distinctions to show beforehand what a click
// will do, so a change to one belongs in the other too.
void CGameSprite::OnActionButton(const POINT& pt) {
    CVntGame* pGame = Game();
    // Once the sighting countdown has run out the creature is treated like a plain object and the
    // base class answers.
    if (m_nSightingCountdown <= 0 || pGame == nullptr) {
        CGameObject::OnActionButton(pt);
        return;
    }
    CGameGroup* pGroup = pGame->GetGroup();
    switch (pGame->m_nTargetingMode) {
        case 0: {
            const BOOL bOurs = IsOurs();
            if (bOurs && IsControlledHere()) {
                // Comes before the morale test, so a click on a member who refuses still forgets
                // the last target.
                ResetLastOrder(pGame);
                if (m_bMoraleBroken) return;
                // Read before UnselectAll, which would lose the answer.
                const BOOL bWasSelected = pGroup->IsMember(m_id);
                if (!ModifierHeld()) pGame->UnselectAll();
                pGame->SelectCharacter(m_id, !bWasSelected);
                pGame->UpdateActionBar();
            } else if (bOurs) {
                // With members selected and the creature in the area on view, they walk to it.
                // Otherwise the click moves the view.
                if (pGroup->GetCount() > 0 && m_pArea != nullptr && m_pArea == pGame->GetVisibleArea()) {
                    pGroup->GroupAction(CAIAction(ACTION_MOVE_TO_OBJECT, *GetAIType(), 0, 0, 0), TRUE, nullptr);
                } else {
                    // The view goes to the area of the member another player
                    // leads.
                    pGame->UnselectAll();
                    if (m_pArea != nullptr) {
                        // The old area is fetched, rid of its picked object and tooltip count, and
                        // deactivated while m_visibleArea still names it. Only then does the index
                        // change and the new area become active.
                        if (CGameArea* pVisible = pGame->GetVisibleArea()) {
                            pVisible->m_iPicked = CGameObjectArray::INVALID_INDEX;
                            pVisible->m_bPicked = 0;
                            pVisible->m_nToolTip = 0;
                            pVisible->OnDeactivation();
                        }
                        pGame->m_visibleArea = m_pArea->m_nAreaIndex;
                        m_pArea->OnActivation();
                    }
                }
            } else if (pGroup->GetCount() == 0) {
                ResetLastOrder(pGame);
                PlayVoice(VOICE_SELECT, TRUE, FALSE, FALSE);
            } else if (IsHostile()) {
                // A repeated click on the same enemy by an unchanged group attacks anew only if
                // m_bReorder is set. The flag is cleared either way, so further clicks give no
                // order until it is set again. A changed group or another target always gets the
                // order.
                if (!pGroup->m_bChanged && pGame->m_idLastClick == m_id) {
                    if (pGroup->m_bReorder) {
                        pGroup->m_bChanged = FALSE;
                        pGame->SetLastOrderTarget(m_id);
                        Attack(pGame, this);
                    }
                    pGroup->m_bReorder = FALSE;
                } else {
                    pGroup->m_bChanged = FALSE;
                    pGame->SetLastOrderTarget(m_id);
                    Attack(pGame, this);
                }
            } else if (pGroup->IsPartyLeader()) {
                // Reached for a creature neither ours nor hostile. If the selection lacks the
                // party leader, the click does nothing.
                TalkOrder(pGame, this);
            }
            return;
        }
        case 2:
            // A pending action: the choice is made in the second switch below.
            break;
        case 3:
            return;
        default:
            AssertionFailed(__LINE__, "ObjCreature", "FALSE", nullptr);
            return;
    }
    ResetLastOrder(pGame);
    const BOOL bSelected = pGroup->IsMember(m_id);
    switch (pGame->m_nTargetingCursor) {
        case CURSOR_ATTACK:
            // A lone member cannot be sent against itself. This return, like the others in this
            // switch, skips EndPendingAction, so the action stays pending and another target can
            // be clicked. With two members selected the attack on one of them goes through.
            if (bSelected && pGroup->GetCount() == 1) return;
            Attack(pGame, this);
            break;
        case CURSOR_TALK:
            if (!pGroup->IsPartyLeader()) return;
            TalkOrder(pGame, this);
            break;
        case CURSOR_USE:
        case CURSOR_CUSTOM:
            pGame->UseSelectedOnObject(m_id);
            break;
        case CURSOR_THIEVING_OTHER:
        case CURSOR_THIEVING: {
            // Stricter than the attack case: being anywhere in the selection is enough to refuse.
            if (bSelected) return;
            const CAIAction cStop(ACTION_NONE, CAIObjectType::WILDCARD, 0, 0, 0);
            const CAIAction cSteal(ACTION_PICKPOCKET, *GetAIType(), 0, 0, 0);
            // As in TalkOrder, all members stop and the leader alone gets the second action.
            pGroup->GroupAction(cStop, TRUE, &cSteal);
            break;
        }
        default:
            AssertionFailed(__LINE__, "ObjCreature", "FALSE", nullptr);
            return;
    }
    EndPendingAction(pGame);
}

void CGameSprite::OnSecondaryButton(const POINT& pt) {
    if (m_nSightingCountdown <= 0) {
        CGameObject::OnSecondaryButton(pt);
        return;
    }
    // Gives no order and leaves a pending action as it was.
    PlayVoice(VOICE_SELECT, TRUE, FALSE, TRUE);
}

void CGameSprite::SetCursor(LONG nToolTip) {
    CVntGame* pGame = Game();
    if (m_nSightingCountdown <= 0 || pGame == nullptr) {
        CGameObject::SetCursor(nToolTip);
        return;
    }
    CGameGroup* pGroup = pGame->GetGroup();
    const BOOL bSelected = pGroup->IsMember(m_id);
    const int nPending = pGame->m_nTargetingCursor;
    switch (pGame->m_nTargetingMode) {
        case 0:
            // Compared as unsigned, so an option of -1 becomes 4294967295 and the tooltip
            // practically never comes up. When it does, this call leaves the pointer's number
            // alone.
            if (static_cast<DWORD>(nToolTip) >= static_cast<DWORD>(pGame->m_cOptions.m_nTooltips)) {
                GetTooltip(0);
            } else if (pGroup->GetCount() == 0) {
                SetCursorNumber(CURSOR_DEFAULT);
            } else if (IsOurs()) {
                SetCursorNumber(IsControlledHere() ? CURSOR_DEFAULT : CURSOR_REMOTE_MEMBER);
            } else if (IsHostile()) {
                SetCursorNumber(CURSOR_ATTACK);
            } else {
                SetCursorNumber(pGroup->IsPartyLeader() ? CURSOR_TALK : CURSOR_DEFAULT);
            }
            break;
        case 1:
            SetCursorNumber(nPending == CURSOR_CUSTOM ? CURSOR_USE : nPending);
            break;
        case 2:
            switch (nPending) {
                case CURSOR_ATTACK:
                    // Grey marks the case in which OnActionButton would refuse the click; the talk
                    // and thieving cases below follow the same rule.
                    SetCursorNumber(CURSOR_ATTACK, bSelected && pGroup->GetCount() == 1);
                    break;
                case CURSOR_TALK:
                    SetCursorNumber(CURSOR_TALK, !pGroup->IsPartyLeader());
                    break;
                case CURSOR_THIEVING_OTHER:
                case CURSOR_THIEVING:
                    SetCursorNumber(CURSOR_THIEVING, bSelected);
                    break;
                case CURSOR_CUSTOM:
                    SetCursorNumber(CURSOR_USE);
                    break;
                default:
                    SetCursorNumber(nPending);
                    break;
            }
            break;
        case 3:
            SetCursorNumber(CURSOR_GUARD);
            break;
        default:
            AssertionFailed(__LINE__, "ObjCreature", "FALSE", nullptr);
    }
}

// Party members show their hit points as numbers. Others, allies and familiars among them, show at
// most a health word.
void CGameSprite::GetTooltip(CUIControlBase* pOwner) {
    CVntCursor* pCursor = Cursor();
    if (pCursor == nullptr || g_pKestraTalvik == nullptr) return;
    const SHORT nCurrent = GetBaseHitPoints();
    const SHORT nMax = m_derivedStats.m_nMaxHitPoints;
    const BOOL bHidden = (m_derivedStats.m_dwExpansionStateFlags & EXPANSION_HIDDEN_HIT_POINTS) != 0;
    const LONG nLongName = BaseDword(m_baseStats, CGAMESPRITE_BASESTATS_LONG_NAME);
    // Ample room: the longest text from two SHORTs, "-32768/-32768", takes 13 characters and the
    // terminator.
    char szText[64];
    if (m_id != CGameObjectArray::INVALID_INDEX && Game() != nullptr && Game()->GetCharacterPortraitNum(m_id) != -1) {
        if (bHidden) {
            snprintf(szText, sizeof(szText), "%c/%c", '?', '?');
        } else {
            snprintf(szText, sizeof(szText), "%d/%d", nCurrent, nMax);
        }
        // -1 stands for no text reference. The creature's own name then goes in front of the
        // numbers in one string.
        if (nLongName != -1) {
            pCursor->SetToolTip(nLongName, pOwner, CString(szText), TRUE);
        } else {
            pCursor->SetToolTip(-1, pOwner, GetName() + "\n" + szText, TRUE);
        }
        return;
    }
    const DWORD nFlags = GetBaseFlags();
    CString sHealth;
    BOOL bFetched = FALSE;
    const BYTE nEA = m_typeAI.m_nEA;
    // A creature of allegiance 128, say, shows its name alone: it is in neither band, so sHealth
    // stays empty and bFetched FALSE.
    if ((nFlags & FLAG_NO_HEALTH_WORD) == 0 && (nEA >= EA_HOSTILE_FROM || nEA <= EA_FRIENDLY_TO)) {
        const LONG nWord = GetHealthWordRef(nCurrent, nMax);
        // The test for -1 comes first so that FetchText is not asked for a missing reference.
        bFetched = nWord != -1 && g_pKestraTalvik->FetchText(nWord, sHealth);
    }
    const LONG nName = (nFlags & FLAG_LONG_NAME_TOOLTIP) != 0
                           ? nLongName
                           : BaseDword(m_baseStats, BASESTATS_SHORT_NAME);
    if (nName != -1) {
        pCursor->SetToolTip(nName, nullptr, sHealth, TRUE);
    } else if (bFetched) {
        // Decided by bFetched so that a name without a health word gets no stray line break after
        // it.
        pCursor->SetToolTip(-1, nullptr, GetName() + "\n" + sHealth, TRUE);
    } else {
        pCursor->SetToolTip(-1, nullptr, GetName(), TRUE);
    }
}

void CGameSprite::Select() {
    m_bSelected = TRUE;
    m_bJustSelected = TRUE;
    if (CVntGame* pGame = Game()) pGame->GetGroup()->Add(m_id);
    // Marker kind 0 goes with selecting, kind 1 with unselecting.
    HoldTargetMarker(0);
}

void CGameSprite::Unselect() {
    m_bSelected = FALSE;
    CVntGame* pGame = Game();
    CGameObject* pSelf = nullptr;
    // The creature is held exclusively while it leaves the group. pSelf only satisfies the call;
    // the hold is what matters.
    if (pGame != nullptr && DenyWaiting(m_id, &pSelf) == CGameObjectArray::SUCCESS) {
        pGame->GetGroup()->Remove(m_id);
        pGame->m_cObjectArray.ReleaseDeny(m_id, CGameObjectArray::THREAD_ASYNCH);
    }
    HoldTargetMarker(1);
}

void CGameSprite::HoldTargetMarker(LONG nKind) {
    // No target, itself as target, or a creature that takes no orders: nothing to mark.
    if (m_targetId == CGameObjectArray::INVALID_INDEX || m_targetId == m_id || !CanAcceptOrders(FALSE)) return;
    CGameObject* pTarget = nullptr;
    if (DenyWaiting(m_targetId, &pTarget) != CGameObjectArray::SUCCESS) return;
    // The type is checked before the cast because m_marker belongs to creatures. The target is
    // released below whatever its type.
    if (pTarget->GetObjectType() == CGameObject::TYPE_SPRITE) static_cast<CGameSprite*>(pTarget)->m_marker.Hold(nKind);
    // Game() needs no test here: DenyWaiting answers SUCCESS only when there is a game.
    Game()->m_cObjectArray.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH);
}
