// The world screen's dialog mode: the game pauses, the party stops, the
// action bar gives way to the continue button and the message window to the
// dialog window, the speaker's tokens are set and the runtime picks the
// first state. Leaving it brings back the window, the input mode, the area
// and the view the conversation began with.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDialog.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteState.h"
#include "messages/MultiplayerSettings.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

using MessagePosting::Post;

// StartDialog sets the speaker's texts, halts the party and calls EnterDialogMode, which records
// where the view stood, swaps the windows and stops world time; after that the dialog is loaded
// and asked for its first state. EndDialog takes this down again: RestoreMessageWindow settles the
// window and viewport, and the recorded area and offset then lead the view back. In both
// directions the message strings move from one text display to the next, and
// m_pActiveMessageDisplay has to follow them. In a session m_bDialogIsLocal decides who announces
// the end.
constexpr DWORD PANEL_ACTION_BAR = 3;
constexpr DWORD PANEL_SMALL_MESSAGES = 4;
constexpr DWORD PANEL_CONTINUE = 9;
// No target choice pending: the game's interaction mode 0, which every click
// and pointer handler of the area and its objects knows (any other value
// there ends the game at the next hover or click).
constexpr SHORT INTERACTION_NONE = 0;
constexpr SHORT INTERACTION_NORMAL = 0;
constexpr WORD INPUT_MODE_FREE = 0xFFFF;
constexpr WORD INPUT_MODE_CUTSCENE = 322;
// An enemy by its allegiance; such a target does not talk when asked to.
constexpr BYTE EA_ENEMY = 200;
// A sleeping creature does not turn to its partner.
constexpr DWORD STATE_SLEEPING = 0x1;
constexpr SHORT VIEW_SCROLL_SPEED = 16;
constexpr LONGLONG VIEW_SCROLL_REACH = 700;


// Gives null when the panel or control is missing or the control is no text display, so callers
// test one pointer only.
CUIControlTextDisplay* TextDisplay(CUIManager& cManager, DWORD nPanel, DWORD nControl) {
    CUIPanel* pPanel = cManager.GetPanel(nPanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl)) : nullptr;
}

}  // namespace

// ---- Speaker tokens ----

LONG CScreenWorld::RaceTokenStrRef(BYTE nRace) {
    // Indexed by race less one: race 1 gives 7193 and race 6 gives 7196. Race 0 or anything above
    // 6 gives -1 instead of reading outside the table.
    static const LONG RACES[] = {7193, 7194, 7197, 7182, 7195, 7196};
    return nRace >= 1 && nRace <= 6 ? RACES[nRace - 1] : -1;
}

// Fills in the words a dialog text uses for its speaker. Gender 2 takes the female column and
// every other value the male one, so SIRMAAM becomes string 27475 or 27473.
void CScreenWorld::SetDialogSpeakerTokens(const CString& sName, BYTE nRace, BYTE nGender) {
    if (g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    static const struct {
        const char* szToken;
        LONG strFemale;
        LONG strMale;
    } GENDERED[] = {
        {"SIRMAAM", 27475, 27473},       {"GIRLBOY", 27476, 27477},    {"BROTHERSISTER", 27479, 27478},
        {"LADYLORD", 27480, 27481},      {"MALEFEMALE", 27483, 27482}, {"HESHE", 27485, 27484},
        {"HISHER", 27487, 27486},        {"HIMHER", 27487, 27488},     {"MANWOMAN", 27490, 27489},
    };
    const BOOL bFemale = nGender == 2;
    // Fetched before any token is set, so no token's text carries another's.
    CString aTexts[sizeof(GENDERED) / sizeof(GENDERED[0])];
    for (size_t i = 0; i < sizeof(GENDERED) / sizeof(GENDERED[0]); i++) {
        aTexts[i] = FetchString(bFemale ? GENDERED[i].strFemale : GENDERED[i].strMale);
    }
    const CString sRace = FetchString(RaceTokenStrRef(nRace));
    cTlk.SetToken("GABBER", sName);
    cTlk.SetToken("RACE", sRace);
    for (size_t i = 0; i < sizeof(GENDERED) / sizeof(GENDERED[0]); i++) cTlk.SetToken(GENDERED[i].szToken, aTexts[i]);
    SelectSpeakerTalkTable(nGender);
    cTlk.m_bTokensSet = TRUE;
}

// Without a table of female forms both variants name the default table, so
// the texts never go blank.
void CScreenWorldDoor::SelectSpeakerTalkTable(BYTE nGender) {
    if (g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    cTlk.SetVariant(nGender == 2 ? g_nTlkVariantFemale : g_nTlkVariantMale);
    cTlk.m_bVariantSet = TRUE;
}

// ---- The windows of dialog mode ----

void CScreenWorld::ShowDialogWindow() {
    if (!m_cUIManager.m_bLoaded) return;
    CloseBottomPanel();
    const DWORD nDialogPanel = GetDialogPanelId();
    // Recorded as the bottom panel only after CloseBottomPanel has dealt with the previous one;
    // EndDialog sets it back to -1.
    m_nBottomPanelId = static_cast<LONG>(nDialogPanel);
    ShowPanel(PANEL_ACTION_BAR, FALSE);
    ShowPanel(PANEL_CONTINUE, TRUE);
    EnableContinueControl(FALSE);
    // This must be decided before the loop below hides the panels, as the active panel is the only
    // sign of which window was in use. Whatever is neither the dialog nor the message panel counts
    // as the small window.
    if (IsPanelActive(nDialogPanel)) {
        m_nRestoreMessagePanelId = static_cast<LONG>(nDialogPanel);
    } else if (IsPanelActive(GetMessagePanelId())) {
        m_nRestoreMessagePanelId = static_cast<LONG>(GetMessagePanelId());
    } else {
        m_nRestoreMessagePanelId = static_cast<LONG>(PANEL_SMALL_MESSAGES);
    }
    for (DWORD nPanel : {nDialogPanel, GetMessagePanelId(), GetMediumMessagePanelId(), GetLargeMessagePanelId(),
                         PANEL_SMALL_MESSAGES}) {
        ShowPanel(nPanel, FALSE);
    }
    ShowPanel(nDialogPanel, TRUE);
    CUIPanel* pDialogPanel = m_cUIManager.GetPanel(nDialogPanel);
    // Its size button takes no part while the conversation runs.
    if (pDialogPanel != nullptr && !(SessionOpen() && !PlaysAlone())) {
        if (CUIControlBase* pSize = pDialogPanel->GetControl(0)) pSize->SetActive(FALSE);
    }
    // Read before the active display is replaced below, because TransferTextDisplay needs the
    // panel the lines come from. Without an active display the window just recorded stands in.
    const DWORD nOldPanel = m_pActiveMessageDisplay != nullptr ? m_pActiveMessageDisplay->m_pPanel->m_nID
                                                               : static_cast<DWORD>(m_nRestoreMessagePanelId);
    if (CUIControlTextDisplay* pDisplay = TextDisplay(m_cUIManager, nDialogPanel, 1)) {
        pDisplay->CopyFrom(m_pActiveMessageDisplay);
        m_pActiveMessageDisplay = pDisplay;
    }
    // Only a session with other players splits chat from the conversation. RestoreMessageWindow
    // merges the chat back and clears this pointer.
    if (SessionOpen() && !PlaysAlone()) m_pActiveChatDisplay = TextDisplay(m_cUIManager, nDialogPanel, 3);
    TransferTextDisplay(nOldPanel, nDialogPanel);
    SetPendingViewport(VIEWPORT_B.left, VIEWPORT_B.top, VIEWPORT_B.right, VIEWPORT_B.bottom, FALSE);
}

// Works in three sizes: 0 is the small window, 1 the message panel and 2 the dialog panel itself.
// The size picks the panel, its text display, its size button and the viewport together, so a
// change to one case must keep all four in step.
void CScreenWorld::RestoreMessageWindow(BOOL bScrollToLast) {
    if (!m_cUIManager.m_bLoaded) return;
    const DWORD nDialogPanel = GetDialogPanelId();
    // The window the conversation began in comes back, a small one grown to
    // the middle one when the chat line holds text.
    LONG nSize = m_nRestoreMessagePanelId == static_cast<LONG>(nDialogPanel)       ? 2
                 : m_nRestoreMessagePanelId == static_cast<LONG>(GetMessagePanelId()) ? 1
                                                                                     : 0;
    if (nSize == 0) {
        CString sTyped;
        int nFocus = 0;
        SaveTextEntry(sTyped, nFocus);
        // Focus in the entry line is enough to grow the window, even when nothing has been typed
        // yet.
        if (!sTyped.IsEmpty() || nFocus != 0) nSize = 1;
    }
    // The last string with text is scrolled to once the window is back.
    POSITION posLast = nullptr;
    if (m_pActiveMessageDisplay != nullptr) {
        // Searches from the newest string backwards and stops at the first with a label or a text.
        // If the last two of ten strings are blank, the position of index 7 is kept.
        for (LONG i = m_pActiveMessageDisplay->GetStringCount() - 1; i >= 0 && posLast == nullptr; i--) {
            CString sLabel;
            CString sText;
            if (m_pActiveMessageDisplay->GetString(i, sLabel, sText) && (!sLabel.IsEmpty() || !sText.IsEmpty())) {
                posLast = m_pActiveMessageDisplay->GetStringPosition(i);
            }
        }
    }
    if (SessionOpen() && !PlaysAlone()) {
        ShowPanel(GetMediumMessagePanelId(), FALSE);
        ShowPanel(GetLargeMessagePanelId(), FALSE);
    }
    // Hidden in every case, even when size 2 brings the same panel back; the ShowPanel at the end
    // shows the chosen one once its contents are ready.
    ShowPanel(nDialogPanel, FALSE);
    DWORD nPanel = PANEL_SMALL_MESSAGES;
    DWORD nDisplay = 3;
    DWORD nSizeButton = 2;
    const RECT* pView = &VIEWPORT_A;
    if (nSize == 2) {
        nPanel = nDialogPanel;
        nDisplay = 1;
        nSizeButton = 0;
        pView = &VIEWPORT_B;
    } else if (nSize == 1) {
        nPanel = GetMessagePanelId();
        nDisplay = 1;
        nSizeButton = 3;
        pView = &VIEWPORT_C;
    }
    const DWORD nOldPanel = m_pActiveMessageDisplay != nullptr ? m_pActiveMessageDisplay->m_pPanel->m_nID : nDialogPanel;
    if (CUIControlTextDisplay* pDisplay = TextDisplay(m_cUIManager, nPanel, nDisplay)) {
        // With size 2 the display may already be the active one, and it must not be copied onto
        // itself.
        if (pDisplay != m_pActiveMessageDisplay) pDisplay->CopyFrom(m_pActiveMessageDisplay);
        m_pActiveMessageDisplay = pDisplay;
    }
    TransferTextDisplay(nOldPanel, nPanel);
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) {
        if (CUIControlBase* pButton = pPanel->GetControl(nSizeButton)) {
            pButton->SetActive(TRUE);
            pButton->InvalidateRect();
        }
    }
    // EndDialog adds the corner of this rectangle to the saved offset, so it has to be set before
    // the view is moved back. With the interface hidden the full viewport counts and no new one is
    // requested.
    m_rDialogReturnViewport = IsInterfaceHidden() ? VIEWPORT_FULL : *pView;
    if (!IsInterfaceHidden()) SetPendingViewport(pView->left, pView->top, pView->right, pView->bottom, FALSE);
    // The chat of the conversation goes back among the messages.
    if (m_pActiveChatDisplay != nullptr) {
        // The chat is emptied only after each line that can be read has been passed on with its
        // own colour for both label and text.
        for (LONG i = 0; i < m_pActiveChatDisplay->GetStringCount(); i++) {
            CString sLabel;
            CString sText;
            DWORD rgb = 0;
            if (!m_pActiveChatDisplay->GetString(i, sLabel, sText)) continue;
            m_pActiveChatDisplay->GetStringTextColor(i, rgb);
            if (m_pActiveMessageDisplay != nullptr) m_pActiveMessageDisplay->DisplayString(sLabel, sText, rgb, rgb);
        }
        m_pActiveChatDisplay->RemoveAll();
        m_pActiveChatDisplay = nullptr;
    }
    if (bScrollToLast && posLast != nullptr && m_pActiveMessageDisplay != nullptr) {
        m_pActiveMessageDisplay->SetTopString(posLast);
    }
    ShowPanel(nPanel, TRUE);
}

// ---- Entering and leaving ----

void CScreenWorld::EnterDialogMode(LONG idSpeaker, BOOL bLocal) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // A call during a running conversation must not record the state again: it would save the
    // dialog's own input mode and stopped clock in place of what came before.
    if (!m_bInDialog) {
        m_nInputModeBeforeDialog = pGame->m_nInputMode;
        m_bTimeRanBeforeDialog = pGame->m_worldTime.m_active;
        // Where the view stood, to come back to it afterwards.
        CGameArea* pArea = pGame->GetVisibleArea();
        if (pArea != nullptr) {
            LONG x = 0;
            LONG y = 0;
            pArea->m_cVantorel.GetViewPosition(x, y);
            const RECT& rView = pArea->m_cVantorel.m_rViewport;
            // Stored relative to the viewport's corner, since the viewport may differ afterwards.
            // A view at x 564 with a left edge of 64 is kept as 500. It is read before
            // ShowDialogWindow asks for the dialog's viewport.
            m_ptDialogViewOffset = {x - rView.left, y - rView.top};
            m_dialogAreaResRef = pArea->m_resRef;
        } else {
            // An empty name makes EndDialog skip the way back, so an area left from an earlier
            // conversation is not used.
            m_dialogAreaResRef = CResRef();
        }
        ShowDialogWindow();
    }
    m_bInDialog = TRUE;
    m_idDialogMember = idSpeaker;
    m_bCutSceneAfterDialog = 0;
    // While this is set OnContinueDialog does nothing, so no default reply can be taken before the
    // lock is lifted.
    m_bDialogReplyLocked = TRUE;
    m_bDialogIsLocal = bLocal ? 1 : 0;
    m_bPaused = TRUE;
    pGame->m_worldTime.StopTime();
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    pGame->m_nTargetingMode = INTERACTION_NORMAL;
    pGame->m_nInputMode = m_bDialogIsLocal ? CGameDialog::INPUT_MODE_LOCAL : CGameDialog::INPUT_MODE_REMOTE;
    if (CGameArea* pArea = pGame->GetVisibleArea()) pArea->ResetPicking();
}

// Returns TRUE only when the dialog found something to say. The two refusals differ: a hostile
// target is turned away before dialog mode is entered, while a dialog without a first state has to
// be taken down through EndDialog.
BOOL CScreenWorld::StartDialog(CGameSprite* pSpeaker, CGameSprite* pTarget, BOOL bCheckHostile, BOOL bAltDialog) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pSpeaker == nullptr || pTarget == nullptr) return FALSE;
    // Kept so that a failed start can put the message display back where the player had scrolled
    // it.
    const POSITION posTopBefore = m_pActiveMessageDisplay != nullptr ? m_pActiveMessageDisplay->m_posTopString : nullptr;
    // A member in a store leaves it.
    CScreenStore::PostPartyLeaves(pGame);
    const CAIObjectType cSpeakerType(*pSpeaker->GetAIType());
    SetDialogSpeakerTokens(pSpeaker->GetName(), cSpeakerType.m_nRace, cSpeakerType.m_nGender);
    m_bDialogReplyChosen = 0;

    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    const BOOL bSession = SessionOpen();
    const BOOL bHost = bSession && Hosting();
    // The host marks the dialog as taken before the target is checked, so the refusal below has to
    // clear both fields again.
    if (bHost) {
        pSettings->m_bDialogLocked = 1;
        pSettings->m_nDialogOwner = static_cast<DWORD>(pSpeaker->m_remotePlayerID);
    }
    // Allegiance 200 and above refuses, but only when the caller asks for the check and the
    // ordinary dialog is meant; the alternative dialog skips it.
    if (bCheckHostile && !bAltDialog && pTarget->GetAIType()->m_nEA >= EA_ENEMY) {
        if (bHost) {
            pSettings->m_bDialogLocked = 0;
            pSettings->m_nDialogOwner = 0;
        }
        MessageLayer()->ReleaseDialog();
        return FALSE;
    }

    // The party stops where it stands.
    for (int nSlot = 0; nSlot < pGame->m_nCharacters; nSlot++) {
        const LONG nId = pGame->GetPortraitCharacterId(nSlot);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            // Nothing was obtained for this slot, so there is nothing to release. Every successful
            // share is released at the end of the pass, whether or not it is a sprite.
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pMember = static_cast<CGameSprite*>(pObject);
            Post(new CMessageClearPath(nId, nId));
            pMember->DropSearchRequest();
            pMember->ClearActions(0);
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }

    Post(new CMessageStartDialog(pSpeaker->GetId(), pSpeaker->GetId()));
    MessageLayer()->m_nDialogStarter = 0;
    // Outside a session the conversation is always led here; inside one, only on the machine of
    // the player who owns the speaker.
    const BOOL bLocal =
        !bSession || static_cast<DWORD>(pSpeaker->m_remotePlayerID) == Network()->GetLocalPlayerID();
    EnterDialogMode(pSpeaker->GetId(), bLocal);
    if (CGameArea* pArea = pSpeaker->m_pArea) pArea->ResetPicking();
    pGame->m_nTargetingMode = INTERACTION_NONE;

    // An empty line set before the dialog's own text. Its handle is kept because a failed start
    // takes it out again.
    void* pOpeningLine = DisplayTextColored(CString(), CString(), 0, 0, -1, TRUE);
    const CResRef cDialog = bAltDialog ? pTarget->m_secondDialog : pTarget->m_dialog;
    Post(new CMessageLoadDialog(cDialog, pTarget->GetId(), pSpeaker->GetId(), pSpeaker->GetId()));
    m_dialog.LoadDialog(cDialog, pSpeaker->GetId(), pTarget->GetId());

    // The two turn to each other, unless asleep.
    const POINT ptSpeaker = *pSpeaker->GetPos();
    const POINT ptTarget = *pTarget->GetPos();
    // A message goes out only if the facing would change. The speaker gets the same test below,
    // with the target's position.
    if (pTarget->m_nDirection != pTarget->GetDirection(ptSpeaker) &&
        (pTarget->m_derivedStats.m_generalState & STATE_SLEEPING) == 0) {
        Post(new CMessageSetDirectionToward(pTarget->GetId(), pTarget->GetId(), ptSpeaker));
    }
    if (pSpeaker->m_nDirection != pSpeaker->GetDirection(ptTarget) &&
        (pSpeaker->m_derivedStats.m_generalState & STATE_SLEEPING) == 0) {
        Post(new CMessageSetDirectionToward(pSpeaker->GetId(), pSpeaker->GetId(), ptTarget));
    }
    pGame->m_nTargetingMode = INTERACTION_NORMAL;

    if (m_dialog.StartDialog(pTarget)) {
        if (g_pKestraTalvik->GetActiveScreen() != this) SelectScreen(this);
        return TRUE;
    }
    RemoveTextLine(pOpeningLine);
    // The display may have dropped the old top string in the meantime, so the position is used
    // only if it is still in the list.
    if (m_pActiveMessageDisplay != nullptr && posTopBefore != nullptr &&
        DisplayHoldsString(m_pActiveMessageDisplay, posTopBefore)) {
        m_pActiveMessageDisplay->SetTopString(posTopBefore);
    }
    // Nothing was said: the conversation ends here, whoever would have led it.
    m_bDialogIsLocal = 1;
    EndDialog(FALSE, FALSE);
    return FALSE;
}

// Safe to repeat: a call outside dialog mode only sets the delays and ends the dialog object. On a
// machine that follows, an unforced call changes nothing but the delays; a forced one takes
// everything down without telling the peers.
void CScreenWorld::EndDialog(BOOL bForce, BOOL bScrollToLast) {
    m_nOverflowDelay = 6;
    if (!m_bCutSceneAfterDialog) m_nDialogEndDelay = 30;
    if (!m_bDialogIsLocal && !bForce) return;
    CVntGame* pGame = Game();
    // The player who leads tells the peers and gives the dialog lock back.
    if (m_bInDialog && m_bDialogIsLocal) {
        // Must come before the member is reset to -1 below, as the message carries it.
        Post(new CMessageEndDialog(m_idDialogMember, m_bDialogReplyChosen, 0));
        MessageLayer()->ReleaseDialog();
    }
    // The flag is remembered and then cleared before any window changes, so the code below already
    // runs with dialog mode off.
    const BOOL bWasInDialog = m_bInDialog;
    m_bInDialog = FALSE;
    m_idDialogMember = -1;
    m_bContinueEnabled = FALSE;
    if (pGame == nullptr || !bWasInDialog) {
        m_dialog.EndDialog();
        return;
    }
    pGame->m_nTargetingMode = INTERACTION_NONE;
    g_pKestraTalvik->m_cTlkTable.SetVariant(0);
    ShowPanel(PANEL_CONTINUE, FALSE);
    // When a cut scene follows, the action bar stays hidden and the branch below sets the cut
    // scene's input mode instead of the free one.
    if (!m_bCutSceneAfterDialog) ShowPanel(PANEL_ACTION_BAR, TRUE);
    RestoreMessageWindow(bScrollToLast);
    m_bPaused = FALSE;
    pGame->m_worldTime.StartTime();
    if (m_bCutSceneAfterDialog) {
        pGame->m_nInputMode = INPUT_MODE_CUTSCENE;
        pGame->m_bCutScene = 1;
        if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
        if (CGameArea* pArea = pGame->GetVisibleArea()) pArea->ResetPicking();
        m_bCutSceneAfterDialog = 0;
    } else {
        pGame->m_nInputMode = INPUT_MODE_FREE;
    }
    if (Hosting()) {
        m_nLastDialogInputTick = GetTickCount();
        CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
        pSettings->m_nDialogCounter = 0;
        pSettings->m_bDialogLocked = 0;
        pSettings->m_nDialogOwner = 0;
    }
    // Back to the area and the view the conversation began in.
    CGameArea* pBack = m_dialogAreaResRef.IsValid() ? pGame->GetArea(m_dialogAreaResRef) : nullptr;
    // An area that has been unloaded in the meantime is not returned to; the view then stays where
    // the conversation left it.
    if (pBack != nullptr && pBack->m_bLoaded) {
        CGameArea* pVisible = pGame->GetVisibleArea();
        if (pVisible != pBack) {
            if (pVisible != nullptr) {
                pVisible->OnDeactivation();
                pVisible->ResetPicking();
            }
            // The old area is deactivated while it is still the visible one, and the new one is
            // activated only after the index names it.
            pGame->m_visibleArea = pBack->m_nAreaIndex;
            pBack->OnActivation();
        }
        LONG x = 0;
        LONG y = 0;
        pBack->m_cVantorel.GetViewPosition(x, y);
        // Reverses the subtraction made in EnterDialogMode, now with the returning viewport: an
        // offset of 500 and a left edge of 0 lead to x 500.
        const LONG nToX = m_ptDialogViewOffset.x + m_rDialogReturnViewport.left;
        const LONG nToY = m_ptDialogViewOffset.y + m_rDialogReturnViewport.top;
        const LONGLONG dx = static_cast<LONGLONG>(nToX) - x;
        const LONGLONG dy = static_cast<LONGLONG>(nToY) - y;
        // Squares are compared, so no root is needed, and the added 1 lets a distance of exactly
        // 700 still glide. A way of 420 by 560 gives 176400 + 313600 = 490000 and scrolls at speed
        // 16; anything farther gets speed 0 and jumps.
        ScrollToPoint(nToX, nToY, dx * dx + dy * dy < VIEW_SCROLL_REACH * VIEW_SCROLL_REACH + 1 ? VIEW_SCROLL_SPEED : 0);
    }
    m_dialog.EndDialog();
    m_nBottomPanelId = -1;
}

// The flag is set even if the lock makes OnContinueDialog do nothing. It stays until the next
// StartDialog and travels to the peers in the message that ends the conversation.
void CScreenWorld::OnDialogReplyChosen() {
    m_bDialogReplyChosen = 1;
    OnContinueDialog();
}

// Looks for the position by walking the list and comparing, so a position whose string has been
// dropped is never followed.
BOOL CScreenWorld::DisplayHoldsString(CUIControlTextDisplay* pDisplay, POSITION pos) {
    if (pDisplay == nullptr || pos == nullptr || pDisplay->m_plstStrings == nullptr) return FALSE;
    CSingleLock lock(pDisplay->GetUILock(), TRUE);
    for (POSITION p = pDisplay->m_plstStrings->GetHeadPosition(); p != nullptr; pDisplay->m_plstStrings->GetNext(p)) {
        if (p == pos) return TRUE;
    }
    return FALSE;
}
