// The running conversation: opening it, showing states and replies, the
// per-tick step that carries out the player's choice, switching to another
// dialog's speaker, and its end.
#include <set>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageDialog.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

// Captions of the end and the continue control.
constexpr DWORD STRREF_END_DIALOG = 9371;
constexpr DWORD STRREF_CONTINUE_DIALOG = 9372;
// The action that begins a cut-scene: the world screen then leaves the
// interface to it.
constexpr SHORT ACTION_BEGIN_CUTSCENE = 121;
// The speaker's scripts wait this many ticks after a reply's actions.
constexpr WORD SCRIPT_PAUSE_AFTER_REPLY = 75;
// The view jumps to a speaker farther than this, else it scrolls.
constexpr LONGLONG VIEW_JUMP_DISTANCE = 700;
constexpr SHORT VIEW_SCROLL_SPEED = 16;
// The understudy that speaks a dialog nobody near speaks, and how it stands.
const char UNDERSTUDY[] = "DIALOGEK";
// The mixer channel of dialog voices.
constexpr int CHANNEL_DIALOG = 6;
// The notice over the view that a conversation took it elsewhere.
constexpr LONG STRREF_DIALOG_NOTICE = 10467;
constexpr LONG DIALOG_NOTICE_MS = 1000;
// The panel of the continue control.
constexpr DWORD PANEL_CONTINUE = 9;
// Ticks of a session between two steps of the idle countdown.
constexpr LONG IDLE_SESSION_TICKS = 10;

using MessagePosting::Post;


WORD InputMode() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_nInputMode : 0;
}

BOOL LocalControl() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr && pWorld->m_bDialogIsLocal;
}

// Worked out at each call, so lines already drawn keep their old colour when control changes
// hands, until UpdateReplyColors repaints them.
DWORD ReplyColor() { return LocalControl() ? CGameDialog::COLOR_REPLY_LOCAL : CGameDialog::COLOR_REPLY_REMOTE; }

// The text, with its voice started on the dialog channel of the area.
CString FetchVoiced(LONG strRef, CGameArea* pArea) { return FetchVoicedString(strRef, CHANNEL_DIALOG, pArea); }

void* Line(const CString& sLabel, const CString& sText, DWORD rgbLabel, DWORD rgbText, LONG nMarker, BOOL bFlag) {
    // nMarker ties the line to a reply: its index in the entry, -1 for none, -2 for the notice
    // that no reply is valid. The returned handle is what later recolours, unmarks or removes the
    // line; it is null without a world screen.
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr ? pWorld->DisplayTextColored(sLabel, sText, rgbLabel, rgbText, nMarker, bFlag) : nullptr;
}

// The continue control follows the input mode: only a player who leads
// the conversation may press it.
void ShowContinueControl(CScreenWorldDoor* pWorld, LONG nReply) {
    if (pWorld == nullptr) return;
    // nReply is the index of the textless reply the control stands for, or -2 when there is none.
    // As a choice, -2 makes ChooseReply return no link, which ends the conversation.
    pWorld->m_nDialogDefaultReply = static_cast<SHORT>(nReply);
    pWorld->m_bDialogReplyLocked = FALSE;
    pWorld->EnableContinueControl(InputMode() == CGameDialog::INPUT_MODE_LOCAL);
}

// The new speaker and the protagonist name each other at once, so that the
// first replies of the new file find LastGreeter before the message that
// loads it has run. pHeld is the current speaker, held by the caller.
void RememberPartners(CGameSprite* pHeld, LONG idSpeaker, LONG idProtagonist) {
    // The protagonist is locked by id below, so one who is the sprite the caller already holds is
    // left out here.
    if (idSpeaker == CGameObjectArray::INVALID_INDEX || idProtagonist == CGameObjectArray::INVALID_INDEX ||
        idSpeaker == idProtagonist || idProtagonist == pHeld->GetId()) {
        return;
    }
    // The caller's hold on the current speaker is reused: it is neither taken a second time nor
    // released here.
    const BOOL bHeld = idSpeaker == pHeld->GetId();
    CGameObject* pSpeaker = bHeld ? pHeld : CAIObjectAccess::Deny(idSpeaker);
    if (pSpeaker == nullptr) return;
    if (CGameObject* pProtagonist = CAIObjectAccess::Deny(idProtagonist)) {
        if (pSpeaker->GetObjectType() == CGameObject::TYPE_SPRITE &&
            pProtagonist->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CMessageLoadDialog::RememberPartners(*static_cast<CGameSprite*>(pSpeaker),
                                                 *static_cast<CGameSprite*>(pProtagonist));
        }
        CAIObjectAccess::ReleaseDeny(idProtagonist);
    }
    // Only a hold taken in this function is given back, after that of the protagonist.
    if (!bHeld) CAIObjectAccess::ReleaseDeny(idSpeaker);
}

}  // namespace

// ---- Starting, switching, entering ----

BOOL CGameDialog::StartDialog(CGameSprite* pSpeaker) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->DisableNumberKeyRepeat();
    // The first state whose condition holds wins, in ascending order of the starting condition's
    // index and not in file order. Moving entries in m_aSortedEntries therefore changes which
    // opening is heard.
    for (int i = 0; i < m_aSortedEntries.GetSize(); i++) {
        CGameDialogEntry* pEntry = m_aSortedEntries[i];
        if (!pEntry->IsStartingConditionTrue(pSpeaker)) continue;
        CVntGame* pGame = Game();
        if (pGame != nullptr) pGame->SetProtagonist(pGame->SelectProtagonist());
        // The state is shown when the message is handled, not here. It carries m_nEntryIndex, the
        // position in m_aEntries that EnterState expects, not the loop's position in the sorted
        // array. The 1 marks an opening; states reached through a link send 0.
        Post(new CMessageDialogState(pEntry->m_nEntryIndex, 1, pSpeaker->GetId(), pSpeaker->GetId()));
        m_bInProgress = 1;
        return TRUE;
    }
    return FALSE;
}

BOOL CGameDialog::SetDialogSpeaker(const CResRef& cDialog, CGameSprite* pSpeaker) {
    CVntGame* pGame = Game();
    LONG idSpeaker = pSpeaker->GetId();
    // True only if the name is valid and differs from both dialogs of the speaker. A speaker whose
    // m_dialog or m_secondDialog is the wanted file keeps talking, and no search is made.
    if (cDialog.IsValid() && !(!pSpeaker->m_dialog.IsNotEqual(cDialog) || !pSpeaker->m_secondDialog.IsNotEqual(cDialog))) {
        CGameArea* pArea = pSpeaker->m_pArea;
        LONG idFound = CGameObjectArray::INVALID_INDEX;
        // The search walks the front list out from the speaker; a speaker
        // on another list has nobody near to hand over to.
        if (pArea != nullptr && pSpeaker->GetVertListType() == CGameObject::LIST_FRONT) {
            // The longer side of the area serves as the search range.
            const LONG nRange = pArea->GetWidth() > pArea->GetHeight() ? pArea->GetWidth() : pArea->GetHeight();
            idFound = pArea->GetNearestByDialog(idSpeaker, cDialog, nRange);
        }
        if (idFound == CGameObjectArray::INVALID_INDEX) {
            // Nobody near speaks it: a stand-in speaker is made beside the
            // current one.
            CGameSprite* pUnderstudy =
                CGameSprite::CreateFromResource(CResRef(UNDERSTUDY), 0, -1, 0, 0, 0x7FFFFFFF, 0xFFFF, 0xFFFF, 0);
            if (pUnderstudy == nullptr || pArea == nullptr || pGame == nullptr) {
                static std::set<std::string> s_setReported;
                if (s_setReported.insert(std::string(cDialog.GetResRefString())).second) {
                    PlatformLog("Dialog %s: nobody speaks it and no understudy %s can be made; the conversation ends",
                                static_cast<LPCSTR>(cDialog.GetResRefString()), UNDERSTUDY);
                }
                if (pUnderstudy != nullptr && pGame != nullptr) {
                    CGameObject* pGone = nullptr;
                    if (pGame->m_cObjectArray.DeleteWaiting(pUnderstudy->GetId(), CGameObjectArray::THREAD_ASYNCH,
                                                            &pGone) == CGameObjectArray::SUCCESS) {
                        delete pGone;
                    }
                }
                // m_idSpeaker is still the old speaker here and nothing has been posted.
                // AsynchronousUpdate takes FALSE as the end of the conversation.
                return FALSE;
            }
            pUnderstudy->SetResRef(CResRef(UNDERSTUDY));
            const POINT ptSpeaker = *pSpeaker->GetPos();
            // The search map counts in squares and sprites stand in world units, so the position
            // is divided on the way in and multiplied on the way out. The nearest open square
            // comes back in ptOpen itself.
            POINT ptOpen = {ptSpeaker.x / CSearchBitmap::SQUARE_WIDTH, ptSpeaker.y / CSearchBitmap::SQUARE_HEIGHT};
            // The square is the one the current speaker would take beside
            // itself: its size and the ground it walks on.
            const BYTE nSize = pSpeaker->m_animation.m_animation != nullptr ? pSpeaker->m_animation.GetPersonalSpace() : 1;
            pArea->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptOpen.x, ptOpen.y, pSpeaker->GetHearingTerrainTable(),
                                                        nSize, -1);
            const POINT ptAt = {ptOpen.x * CSearchBitmap::SQUARE_WIDTH, ptOpen.y * CSearchBitmap::SQUARE_HEIGHT};
            pUnderstudy->EnterAreaAt(pArea, ptAt, 0);
            pUnderstudy->m_dialog = cDialog;
            pUnderstudy->SetSequence(CGameAnimationType::SEQ_READY);
            idFound = pUnderstudy->GetId();
            DismissUnderstudy();
            m_idUnderstudy = idFound;
        }
        idSpeaker = idFound;
    }
    m_idSpeaker = idSpeaker;
    RememberPartners(pSpeaker, m_idSpeaker, m_idProtagonist);
    if (pGame != nullptr) pGame->SetProtagonist(m_idProtagonist);
    // Only the host of a session tells the other machines who the protagonist is, and it does so
    // ahead of the load that follows.
    if (!PlaysAlone() && Hosting()) {
        Post(new CMessageSetProtagonist(m_idProtagonist, m_idProtagonist, m_idProtagonist));
    }
    // Loading goes through a message as well. It is posted before the state message that
    // AsynchronousUpdate sends after this returns, because that state number belongs to the new
    // file.
    Post(new CMessageLoadDialog(cDialog, m_idSpeaker, m_idProtagonist, m_idProtagonist));
    return TRUE;
}

BOOL CGameDialog::EnterState(LONG nState, CGameSprite* pSpeaker, BYTE bOpening) {
    // State numbers come from the link of a reply and were not checked when the file was read. For
    // one out of range nothing is displayed and m_bStateShown is not touched.
    if (nState < 0 || nState >= m_aEntries.GetSize()) {
        m_nCurrentEntryIndex = 0;
        return FALSE;
    }
    m_nCurrentEntryIndex = nState;
    m_bStateShown = TRUE;
    // A choice left from the previous state would otherwise be taken as a reply to this one on the
    // next tick.
    m_nChosenReply = -1;
    // The speaker's name says whose words another machine shows.
    PlatformLog("Dialog %s: state %ld, spoken by %s", static_cast<LPCSTR>(m_cName.GetResRefString()),
                static_cast<long>(nState), static_cast<LPCSTR>(pSpeaker->GetName()));
    m_aEntries[nState]->Enter(pSpeaker, m_rgbProtagonistColor, bOpening);
    return TRUE;
}

SHORT CGameDialog::GetViewSpeed(const POINT& ptView, const POINT& ptTarget) {
    // The differences are widened before they are squared: 50,000 squared is already too large for
    // 32 bits. Comparing squares avoids a root. An offset of 600 by 400 gives 520,000, above 700
    // squared (490,000), so the view jumps; 500 by 400 gives 410,000 and it scrolls.
    const LONGLONG dx = static_cast<LONGLONG>(ptTarget.x) - ptView.x;
    const LONGLONG dy = static_cast<LONGLONG>(ptTarget.y) - ptView.y;
    return dx * dx + dy * dy > VIEW_JUMP_DISTANCE * VIEW_JUMP_DISTANCE ? 0 : VIEW_SCROLL_SPEED;
}

// ---- Showing a state ----

LONG CGameDialogEntry::Enter(CGameSprite* pSpeaker, DWORD rgbProtagonistColor, BYTE /*bOpening*/) {
    Display(pSpeaker, rgbProtagonistColor);
    return 0;
}

void CGameDialogEntry::Display(CGameSprite* pSpeaker, DWORD rgbProtagonistColor) {
    CScreenWorldDoor* pWorld = World();
    CVntGame* pGame = Game();
    // The same entry can be shown more than once in a conversation, so what the last showing left
    // behind is reset first.
    m_bContinueShown = FALSE;
    m_bReplyTaken = FALSE;
    CGameArea* pArea = pSpeaker->m_pArea;
    const CString sText = FetchVoiced(m_strText, pArea);

    // The view turns to the speaker, into its area when another one shows.
    if (pGame != nullptr && pWorld != nullptr && pArea != nullptr) {
        CGameArea* pVisible = pGame->GetVisibleArea();
        const BOOL bAreaChanged = pVisible != pArea;
        if (bAreaChanged) {
            // The old area is deactivated while it is still the visible one; then the index
            // changes, and only then is the new area activated.
            if (pVisible != nullptr) pVisible->OnDeactivation();
            pGame->m_visibleArea = pArea->m_nAreaIndex;
            pArea->OnActivation();
        }
        const RECT& rView = pArea->m_cVantorel.m_rViewport;
        POINT ptSpeaker = *pSpeaker->GetPos();
        // The view centres on the speaker's body, not its feet.
        if (pSpeaker->m_animation.m_animation != nullptr) {
            RECT rFrame = {0, 0, 0, 0};
            POINT ptCentre = {0, 0};
            pSpeaker->m_animation.GetCurrentFrameRect(rFrame, ptCentre, pSpeaker->m_posZ);
            ptSpeaker.y -= ptCentre.y / 2;
        }
        // The target is the top left corner of the view that puts the speaker in its middle: for a
        // speaker at 1000, 800 and a view of 640 by 480 it is 680, 560.
        const POINT ptTarget = {ptSpeaker.x - (rView.right - rView.left) / 2, ptSpeaker.y - (rView.bottom - rView.top) / 2};
        POINT ptView = {0, 0};
        pArea->m_cVantorel.GetViewPosition(ptView.x, ptView.y);
        const SHORT nSpeed = CGameDialog::GetViewSpeed(ptView, ptTarget);
        pWorld->ScrollToPoint(ptTarget.x, ptTarget.y, nSpeed);
        // In a session the players whose view was carried off to the
        // speaker are told whose conversation it is.
        if ((bAreaChanged || nSpeed == 0) && SessionOpen()) {
            pArea->m_cVantorel.ShowPicture(CResRef(), STRREF_DIALOG_NOTICE, DIALOG_NOTICE_MS);
        }
    }

    // Locked first; ShowContinueControl lifts the lock further down if a textless reply or the
    // lack of any valid reply calls for the control.
    if (pWorld != nullptr) pWorld->m_bDialogReplyLocked = TRUE;
    if (!sText.IsEmpty()) {
        // What the window shows, with the protagonist's tokens filled in.
        PlatformLog("Dialog: %s says \"%s\"", static_cast<LPCSTR>(pSpeaker->GetName()), static_cast<LPCSTR>(sText));
        // TRUE when playing alone or when this player controls the conversation. Only the first
        // blank line carries the flag.
        const BOOL bFirstFlag = !(!PlaysAlone() && !LocalControl());
        Line(CString(), CString(), 0, 0, -1, bFirstFlag);
        Line(pSpeaker->GetName(), sText, pSpeaker->GetNameColor(), CGameDialog::COLOR_SPEECH, -1, FALSE);
        Line(CString(), CString(), 0, 0, -1, FALSE);
    }
    // Line handles from an earlier showing must not survive: RemoveReplies and UpdateReplyColors
    // act on every handle that is not null, and replies that are invalid this time get no new one.
    for (int i = 0; i < GetSize(); i++) {
        GetAt(i)->m_pDisplayLine = nullptr;
        GetAt(i)->m_nShownNumber = CGameDialogReply::NOT_SHOWN;
    }

    // Valid interruptions first, under their own numbers.
    int nCounter = 0;
    CString sLabel;
    CString sReplyText;
    for (int i = 0; i < GetSize(); i++) {
        CGameDialogReply* pReply = GetAt(i);
        if ((pReply->m_dwFlags & CGAMEDIALOGREPLY_INTERRUPT) == 0 || !pReply->IsValid(pSpeaker)) continue;
        nCounter++;
        if ((pReply->m_dwFlags & CGAMEDIALOGREPLY_HAS_TEXT) != 0) {
            sReplyText = FetchVoiced(pReply->m_strText, pArea);
            sLabel.Format("INTERRUPTION %d:", nCounter);
            pReply->m_bNoTextShown = FALSE;
            pReply->m_nShownNumber = static_cast<BYTE>(nCounter);
        }
        pReply->m_pDisplayLine = Line(sLabel, sReplyText, rgbProtagonistColor, ReplyColor(), i, FALSE);
    }

    // Then every valid reply, numbered from 1.
    nCounter = 0;
    for (int i = 0; i < GetSize(); i++) {
        CGameDialogReply* pReply = GetAt(i);
        if (!pReply->IsValid(pSpeaker)) continue;
        // Only valid replies are counted, so the number shown and the index differ once one is
        // left out: with replies 0, 1 and 2, of which 1 is invalid, the player sees 1 and 2 while
        // the markers are 0 and 2.
        nCounter++;
        if ((pReply->m_dwFlags & CGAMEDIALOGREPLY_HAS_TEXT) != 0) {
            sReplyText = FetchVoiced(pReply->m_strText, pArea);
            sLabel.Format("    %d:", nCounter);
            pReply->m_bNoTextShown = FALSE;
            pReply->m_nShownNumber = static_cast<BYTE>(nCounter);
        } else {
            const BOOL bEnds = (pReply->m_dwFlags & CGAMEDIALOGREPLY_ENDS) != 0;
            m_bContinueShown = TRUE;
            const CString sCaption = FetchVoiced(bEnds ? STRREF_END_DIALOG : STRREF_CONTINUE_DIALOG, pArea);
            sLabel.Empty();
            sReplyText.Empty();
            pReply->m_bNoTextShown = TRUE;
            // If several valid replies have no text, the last one becomes the default of the
            // control and sets its caption.
            ShowContinueControl(pWorld, i);
            if (pWorld != nullptr) {
                pWorld->SetContinueCaption(sCaption);
                // Both parts are needed: a reply that goes on to another state does not set the
                // flag, even if its actions begin a cut-scene.
                if (bEnds && pReply->m_actions.ContainsAction(ACTION_BEGIN_CUTSCENE)) pWorld->m_bCutSceneAfterDialog = 1;
            }
        }
        pReply->m_pDisplayLine = Line(sLabel, sReplyText, rgbProtagonistColor, ReplyColor(), i, FALSE);
    }

    // Without this a state whose triggers all fail would leave the player with nothing to press.
    if (nCounter == 0) {
        m_bContinueShown = TRUE;
        ShowContinueControl(pWorld, -2);
        Line(CString(), "NO VALID REPLIES OR LINKS", rgbProtagonistColor, CGameDialog::COLOR_NO_REPLIES, -2, FALSE);
    }
}

// ---- The choice ----

CGameDialogLink* CGameDialogEntry::ChooseReply(CGameSprite* pSpeaker, LONG nReply, DWORD /*rgbColor*/,
                                               const CString& /*sName*/) {
    // -1 means that the player has not chosen yet, which is the case on most ticks. It clears
    // m_bReplyTaken so that the caller does nothing further.
    if (nReply == -1) {
        m_bReplyTaken = FALSE;
        return nullptr;
    }
    m_bReplyTaken = TRUE;
    // Any other index outside the array, such as the -2 of the control shown when no reply is
    // valid, counts as taken but has no link, and the caller ends the conversation.
    if (nReply < 0 || nReply >= GetSize()) return nullptr;
    return GetAt(static_cast<int>(nReply))->Execute(pSpeaker);
}

CGameDialogLink* CGameDialogReply::Execute(CGameSprite* pSpeaker) {
    const LONG nId = pSpeaker->GetId();
    if ((m_dwFlags & CGAMEDIALOGREPLY_HAS_ACTIONS) != 0) {
        // An empty action list posts neither the response nor the pause for the scripts, but the
        // attention message below goes out whenever the flag is set.
        if (!m_actions.m_actions.IsEmpty()) {
            Post(new CMessageInsertResponse(m_actions, 0, 1, nId, nId));
            Post(new CMessageSetDialogCountdown(SCRIPT_PAUSE_AFTER_REPLY, nId, nId));
        }
        Post(new CMessageSetAttention(0, CGameObjectArray::INVALID_INDEX, nId, nId));
    }
    if ((m_dwFlags & CGAMEDIALOGREPLY_HAS_JOURNAL) != 0) {
        CVntGame* pGame = Game();
        if (pGame != nullptr) pGame->m_cJournal.AddEntry(m_strJournalEntry, 0);
    }
    CScreenWorldDoor* pWorld = World();
    // The chosen line stops referring to a reply.
    if (m_pDisplayLine != nullptr && pWorld != nullptr) pWorld->SetTextLineMarker(m_pDisplayLine, -1);
    if ((m_dwFlags & CGAMEDIALOGREPLY_ENDS) != 0) return nullptr;
    // The caller owns the link and must delete it. Null, by contrast, means that the conversation
    // is over.
    return new CGameDialogLink{m_nextDialog, m_nNextEntryIndex};
}

void CGameDialogEntry::RemoveReplies(LONG nReply, DWORD rgbColor, const CString& sName) {
    CScreenWorldDoor* pWorld = World();
    BOOL bRepeat = FALSE;
    for (int i = 0; i < GetSize(); i++) {
        CGameDialogReply* pReply = GetAt(i);
        // Interruption lines stay in the window, and replies that were not shown have no line to
        // remove.
        if ((pReply->m_dwFlags & CGAMEDIALOGREPLY_INTERRUPT) != 0 || pReply->m_pDisplayLine == nullptr) continue;
        // Set only when the loop meets nReply among the lines it removes, so a TRUE here also
        // proves that the index is valid for GetAt below. A choice of -2, or a textless reply, is
        // not repeated.
        if (i == nReply) bRepeat = !pReply->m_bNoTextShown;
        if (pWorld != nullptr) pWorld->RemoveTextLine(pReply->m_pDisplayLine);
        pReply->m_pDisplayLine = nullptr;
    }
    if (bRepeat && pWorld != nullptr) {
        // The chosen words now appear under the protagonist's name. The text is fetched without a
        // voice channel, unlike when the reply was first listed.
        pWorld->DisplayTextColored(sName, FetchString(GetAt(static_cast<int>(nReply))->m_strText), rgbColor,
                                   CGameDialog::COLOR_CHOSEN, -1, FALSE);
        pWorld->DisplayText(CString(), CString(), -1, FALSE);
    }
}

// ---- The per-tick step ----

void CGameDialog::AsynchronousUpdate() {
    CScreenWorldDoor* pWorld = World();
    CVntGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr) return;
    const WORD nMode = pGame->m_nInputMode;
    // While a state is shown this branch waits for a choice. Otherwise the code below it waits for
    // a state to arrive and gives up after a while.
    if (m_bStateShown) {
        m_nIdleCountdown = IDLE_COUNTDOWN;
        if (m_nCurrentEntryIndex < 0 || m_nCurrentEntryIndex >= m_aEntries.GetSize()) return;
        CGameDialogEntry* pEntry = m_aEntries[m_nCurrentEntryIndex];
        if (nMode != INPUT_MODE_LOCAL) {
            // Repeated each tick, so a player who loses the lead loses the control too.
            pWorld->EnableContinueControl(FALSE);
        } else if (pEntry->m_bContinueShown != pWorld->m_bContinueEnabled) {
            pWorld->EnableContinueControl(pEntry->m_bContinueShown);
        }
        CGameObject* pObject = nullptr;
        // Kept in a local because SetDialogSpeaker may change m_idSpeaker before the release
        // below. The hold must be given back under the id it was taken with.
        const LONG idSpeaker = m_idSpeaker;
        if (pGame->m_cObjectArray.GetDenyWaiting(idSpeaker, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            // The speaker is gone or cannot be locked, so nobody is left to say the next line.
            pWorld->EndDialog(0, 1);
            return;
        }
        if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
            pGame->m_cObjectArray.ReleaseDeny(idSpeaker, CGameObjectArray::THREAD_ASYNCH, INFINITE);
            pWorld->EndDialog(0, 1);
            return;
        }
        CGameSprite* pSpeaker = static_cast<CGameSprite*>(pObject);
        const LONG nChosen = m_nChosenReply;
        // If a choice was made, Execute posts its actions in here, ahead of the messages for the
        // reply and for the next dialog.
        CGameDialogLink* pLink = pEntry->ChooseReply(pSpeaker, nChosen, m_rgbProtagonistColor, m_sProtagonistName);
        if (pEntry->m_bReplyTaken) {
            // Taken once: the next state, or the end, follows.
            m_nChosenReply = -1;
            // Sent before the next dialog is loaded, since the state and reply numbers refer to
            // the entries of the current one. It also names the speaker of this state, not the
            // next.
            Post(new CMessageDialogReply(m_nCurrentEntryIndex, nChosen, m_rgbProtagonistColor, m_sProtagonistName,
                                         idSpeaker, idSpeaker));
            if (pLink != nullptr) {
                if (SetDialogSpeaker(pLink->m_dialog, pSpeaker)) {
                    // m_idSpeaker is read again on purpose: SetDialogSpeaker has just set it to
                    // the one who speaks the next state.
                    Post(new CMessageDialogState(pLink->m_nState, 0, m_idSpeaker, m_idSpeaker));
                } else {
                    pWorld->EndDialog(0, 1);
                }
                delete pLink;
            } else {
                pWorld->EndDialog(0, 1);
            }
        }
        pGame->m_cObjectArray.ReleaseDeny(idSpeaker, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return;
    }
    // Only the player who leads the conversation counts down to its end.
    if (nMode != INPUT_MODE_LOCAL) return;
    if (SessionOpen()) {
        // Slower in a session, where the next state may still be on its way.
        if (m_nIdleTicks++ < IDLE_SESSION_TICKS) return;
        m_nIdleTicks = 0;
    }
    // The test sees the value before it is lowered: from 3, three steps pass and the fourth finds
    // 0 and ends the dialog. Showing a state refills the countdown.
    if (m_nIdleCountdown-- <= 0) {
        m_nIdleCountdown = IDLE_COUNTDOWN;
        pWorld->EndDialog(0, 1);
    }
}

void CGameDialog::DismissUnderstudy() {
    const LONG nId = m_idUnderstudy;
    m_idUnderstudy = CGameObjectArray::INVALID_INDEX;
    CVntGame* pGame = Game();
    if (nId == CGameObjectArray::INVALID_INDEX || pGame == nullptr) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        // Out of its schedule and past its time, it leaves its area, and the
        // game, at its next update, as any creature whose time has run out.
        CGameSprite* pUnderstudy = static_cast<CGameSprite*>(pObject);
        pUnderstudy->m_bActiveBySchedule = FALSE;
        pUnderstudy->m_expiryTime = 0;
    }
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    PlatformLog("Dialog %s: the stand-in speaker leaves with the conversation",
                static_cast<LPCSTR>(m_cName.GetResRefString()));
}

void CGameDialog::EndDialog() {
    // The call may come when nothing is running; then only the log line is left out, and the
    // resets below do no harm.
    if (m_bInProgress || m_bStateShown) {
        PlatformLog("Dialog %s: the conversation ends", static_cast<LPCSTR>(m_cName.GetResRefString()));
    }
    DismissUnderstudy();
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->EnableNumberKeyRepeat();
    // The entries are not freed here. They stay until the next load or the destructor calls
    // CleanUp, but with no state shown AsynchronousUpdate leaves them alone.
    m_bStateShown = FALSE;
    m_nChosenReply = -1;
    m_bInProgress = 0;
}

void CGameDialog::OnReplyControlPassedHere() {
    CScreenWorldDoor* pWorld = World();
    CVntGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr || pGame->m_nInputMode != INPUT_MODE_REMOTE) return;
    // Set before the repaint, because ReplyColor asks LocalControl, which reads this flag. In the
    // other order the lines would be drawn again in the remote colour.
    pWorld->m_bDialogIsLocal = 1;
    pWorld->m_dialog.UpdateReplyColors();
    pGame->m_nInputMode = INPUT_MODE_LOCAL;
    pWorld->ShowPanel(PANEL_CONTINUE, TRUE);
    CGameDialog& cDialog = pWorld->m_dialog;
    // The state was displayed while another player led, so the control was disabled then. Whether
    // it is needed is looked up again from the state on show.
    const BOOL bContinue = cDialog.m_bStateShown && cDialog.m_nCurrentEntryIndex >= 0 &&
                           cDialog.m_nCurrentEntryIndex < cDialog.m_aEntries.GetSize() &&
                           cDialog.m_aEntries[cDialog.m_nCurrentEntryIndex]->m_bContinueShown;
    pWorld->EnableContinueControl(bContinue);
}

void CGameDialog::UpdateReplyColors() {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || !m_bStateShown || m_nCurrentEntryIndex < 0 || m_nCurrentEntryIndex >= m_aEntries.GetSize()) {
        return;
    }
    CGameDialogEntry* pEntry = m_aEntries[m_nCurrentEntryIndex];
    for (int i = 0; i < pEntry->GetSize(); i++) {
        // Only the colour changes. The lines keep their text, number and marker, so triggers are
        // not evaluated again and no voice is restarted.
        if (pEntry->GetAt(i)->m_pDisplayLine != nullptr) pWorld->SetTextLineColor(pEntry->GetAt(i)->m_pDisplayLine, ReplyColor());
    }
}
