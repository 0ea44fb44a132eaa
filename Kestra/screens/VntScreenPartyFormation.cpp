/*
 * Drives the screen where a party is put together: in mode 1 it leads to the start of the game, in
 * mode 2 back to the world. Clicks note a slot in m_nCharacterSlot or m_nSheetCharacterSlot before
 * opening a pop-up, and the code that fills the pop-up reads the slot from there. Questions work
 * alike: state, text and labels are set first, then OnErrorButtonClick acts on the state. A start
 * is split into BeginStart, EnterAndSaveStart and FinishStart, which share m_bStartingGame and
 * m_bStartAreaLost.
 */
#include "screens/VntScreenPartyFormation.h"

#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MessageParty.h"
#include "messages/MultiplayerSettings.h"
#include "screens/PartySheet.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenStart.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/PartyControls.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/TkVidMode.h"

// Slots begin at -1, none chosen, and the mode at 0, which is no working mode: OnCancelButtonClick
// asserts on it, so EnterFormation or other code has to set 1 or 2 before the screen is used.
CScreenPartyFormation::CScreenPartyFormation(const char* szName)
    : m_aPressedKeys{},
      m_bCtrlState(0),
      m_bShiftState(FALSE),
      m_bCapsLockState(FALSE),
      m_lOpenPopups(10),
      m_nCharacterSlot(-1),
      m_nPartyMode(0),
      m_nChatMessageCount(0),
      m_nPopupChatMessageCount(0),
      m_nErrorState(CSCREENPARTY_ERROR_MESSAGE),
      m_strErrorText(-1),
      m_nNumErrorButtons(0),
      m_strErrorButtonText{-1, -1, -1},
      m_nKickPlayerSlot(-1),
      m_nSheetCharacterSlot(-1),
      m_bGameLoadedShown(FALSE),
      m_szName(szName) {
    const int n = FillWatchedKeys(m_aWatchedKeys, StandardKeyDelay);
    // OnKeyDown cuts its count to CSCREENPARTY_KEYS, so the table of watched keys has to be
    // exactly that long.
    TK_ASSERT(n == CSCREENPARTY_KEYS);
    SelectVideoMode(0);
}

CScreenPartyFormation::~CScreenPartyFormation() {}

void CScreenPartyFormation::OnApplicationShutDown() { m_cUIManager.Unload(); }

void CScreenPartyFormation::DropFocus() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Only a keyboard capture is given up; a capture of another kind stays with its control.
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) m_cUIManager.ReleaseCapture();
}

// ---------------------------------------------------------------------------
// Input

void CScreenPartyFormation::OnKeyDown(SHORT nKeysFlags) {
    // The count bounds the reads of m_aPressedKeys. A larger one is cut down, and zero or less
    // runs no pass at all.
    if (nKeysFlags > CSCREENPARTY_KEYS) nKeysFlags = CSCREENPARTY_KEYS;
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = m_aPressedKeys[i];
        // A key that the interface manager uses goes no further, so an Enter taken by a control
        // neither answers a pop-up nor starts the game.
        if (m_cUIManager.OnKeyDown(nKey)) continue;
        switch (nKey) {
            case VK_TAB:
                m_cUIManager.ForceToolTip();
                break;
            case VK_RETURN:
                if (GetTopPopup() != nullptr) {
                    OnDonePopup();
                } else {
                    StartGame();
                }
                break;
            case VK_ESCAPE:
                if (GetTopPopup() != nullptr) {
                    OnCancelPopup();
                } else {
                    OnCancelButtonClick();
                }
                break;
            case VK_SNAPSHOT:
                if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
                break;
            default:
                OnOtherKey(nKey);
                break;
        }
    }
}

void CScreenPartyFormation::RenderScreen() { RenderPanels(); }

// Adds a line to the status text and scrolls down to it. If the main panel or its text control is
// missing, the line is dropped without notice.
void CScreenPartyFormation::AppendStatus(LONG nStrRef) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
    if (pPanel == nullptr) return;
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(CSCREENPARTY_CONTROL_STATUS));
    if (pText == nullptr) return;
    // The string is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands.
    TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
    pText->ScrollToBottom();
}

// ---------------------------------------------------------------------------
// Pop-ups and their questions

CUIPanel* CScreenPartyFormation::GetTopPopup() {
    // GetTail needs a list with something in it, hence the test for an empty one; callers take
    // null as no pop-up open.
    return m_lOpenPopups.IsEmpty() ? nullptr : static_cast<CUIPanel*>(m_lOpenPopups.GetTail());
}

CUIPanel* CScreenPartyFormation::GetTopPanel() {
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? pTop : m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
}

void CScreenPartyFormation::EnablePopupPanel(DWORD nPanel, BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel != nullptr) pPanel->SetEnabled(bEnable);
}

// Switches the main panel together with the margins beside it. This is more than a setter:
// enabling also plays the closing sound of a pop-up and calls OnMainPanelEnabled, and a missing
// main panel skips all of that.
void CScreenPartyFormation::EnableMainPanel(BOOL bEnable) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
    if (pPanel == nullptr) return;
    pPanel->SetEnabled(bEnable);
    // The margin panels only matter beside a layout narrower than the display.
    const int nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    // Doubled pixels halve the width before the comparison: 1280 doubled gives 640, so the margins
    // are left alone, while 1280 undoubled stays 1280 and they are switched too.
    if (g_nScreenWidth / nScale != 640) {
        for (LONG nMargin = -5; nMargin <= -2; nMargin++) {
            // The cast turns the negative ids into large unsigned ones, -5 into 0xFFFFFFFB. A
            // margin that the layout does not have is passed over.
            CUIPanel* pMargin = m_cUIManager.GetPanel(static_cast<DWORD>(nMargin));
            if (pMargin != nullptr) pMargin->SetEnabled(bEnable);
        }
    }
    if (bEnable) {
        PlayGuiSound(g_cSoundPopupHide);
        OnMainPanelEnabled();
    }
}

// Only stores the label; ResetErrorPanel puts it on the button, so labels have to be set before
// that runs.
void CScreenPartyFormation::SetErrorButtonText(int nButton, LONG nStrRef) {
    TK_ASSERT_MSG(0 <= nButton && nButton < CSCREENPARTY_ERROR_BUTTONS,
                  "0 <= nButton && nButton < CSCREENPARTY_ERROR_BUTTONS");
    m_strErrorButtonText[nButton] = nStrRef;
}

LONG CScreenPartyFormation::GetErrorButtonText(int nButton) {
    TK_ASSERT_MSG(0 <= nButton && nButton < CSCREENPARTY_ERROR_BUTTONS,
                  "0 <= nButton && nButton < CSCREENPARTY_ERROR_BUTTONS");
    return m_strErrorButtonText[nButton];
}

// TRUE means that the panel was one of the three error pop-ups and has been filled; FALSE means
// that nothing was touched and the panel is left to the caller.
BOOL CScreenPartyFormation::ResetErrorPopup(DWORD nPanel) {
    if (nPanel != CSCREENPARTY_PANEL_MESSAGE && nPanel != CSCREENPARTY_PANEL_NOTICE &&
        nPanel != CSCREENPARTY_PANEL_QUESTION) {
        return FALSE;
    }
    ResetErrorPanel(m_cUIManager.GetPanel(nPanel));
    return TRUE;
}

// The panel's id alone decides the number of buttons. The text is control 0 and button n is
// control n + 1, so a question puts labels 0 and 1 on controls 1 and 2. Any other id asserts and
// leaves m_nNumErrorButtons as it was.
void CScreenPartyFormation::ResetErrorPanel(CUIPanel* pPanel) {
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    switch (pPanel->m_nID) {
        case CSCREENPARTY_PANEL_MESSAGE:
            m_nNumErrorButtons = 1;
            break;
        case CSCREENPARTY_PANEL_NOTICE:
            m_nNumErrorButtons = 0;
            break;
        case CSCREENPARTY_PANEL_QUESTION:
            m_nNumErrorButtons = 2;
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            return;
    }
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0));
    if (pText != nullptr) {
        // TextAreaPrintf adds to what the display holds, so the former message has to be removed
        // first.
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(m_strErrorText)));
    }
    for (int n = 0; n < m_nNumErrorButtons; n++) {
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(n + 1)));
        if (pButton != nullptr) pButton->SetText(FetchString(m_strErrorButtonText[n]));
    }
}

// Answers the open error pop-up by m_nErrorState. Button 0 agrees and button 1 declines where
// there is a choice; button 2 does nothing in the states handled here. Other states go to
// OnOtherErrorButton, which is called with the UI lock held.
void CScreenPartyFormation::OnErrorButtonClick(int nButton) {
    TK_ASSERT_MSG(0 <= nButton && nButton < CSCREENPARTY_ERROR_BUTTONS,
                  "0 <= nButton && nButton < CSCREENPARTY_ERROR_BUTTONS");
    // Leaving is only noted under the lock. LeaveSession changes the screen and closes the
    // session, so it runs after the pop-up has closed and this block has given the lock back.
    BOOL bLeave = FALSE;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        switch (m_nErrorState) {
            case CSCREENPARTY_ERROR_MESSAGE:
                if (nButton == 0) ClosePopup();
                break;
            case CSCREENPARTY_ERROR_REFORM_PARTY:
                if (nButton == 0) StartPartyFormation();
                if (nButton <= 1) ClosePopup();
                break;
            case CSCREENPARTY_ERROR_LEAVE:
                if (nButton <= 1) ClosePopup();
                bLeave = nButton == 0;
                break;
            default:
                OnOtherErrorButton(nButton);
                break;
        }
    }
    if (bLeave) LeaveSession();
}

// Also reached by Escape when no pop-up is open. Mode 1 ignores it; the way out from there is
// OnLeaveButtonClick with its question.
void CScreenPartyFormation::OnCancelButtonClick() {
    switch (m_nPartyMode) {
        case 1:
            break;
        case 2:
            SelectScreen(CScreenWorld::Get());
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            break;
    }
}

// State, text and labels are set before the panel opens and under the same lock, so a click cannot
// meet the new question with the state of the old one.
void CScreenPartyFormation::OnLeaveButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nErrorState = CSCREENPARTY_ERROR_LEAVE;
    m_strErrorText = 11329;
    SetErrorButtonText(0, 13906);
    SetErrorButtonText(1, 13727);
    OpenPopup(CSCREENPARTY_PANEL_QUESTION);
}

// The start screen is selected before the session is closed. Without a start screen the session is
// closed all the same.
void CScreenPartyFormation::LeaveSession() {
    CScreenStart* pStart = static_cast<CScreenStart*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_START));
    if (pStart != nullptr) {
        pStart->m_nMenuPage = 0;
        SelectScreen(pStart);
    }
    Network()->CloseSession(TRUE);
}

// ---------------------------------------------------------------------------
// Party formation

BOOL CScreenPartyFormation::IsDoneEnabled() { return IsPartyFormationDone(Game(), m_nPartyMode); }

// TRUE for the host and for a player whose own location holds the leader permission. The
// permission is looked up by location and not by player id, so a local player who is not found
// (-1) must be sorted out before GetPermission.
BOOL CScreenPartyFormation::MayEdit() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CNetwork& cNetwork = *Network();
    const int nLocal = cNetwork.FindPlayerLocationByID(cNetwork.GetLocalPlayerID(), FALSE);
    const BOOL bLeader =
        nLocal != -1 && pGame->m_cMultiplayerSettings.GetPermission(nLocal, CGamePermission::LEADER) != 0;
    return bLeader || Hosting();
}

// Readies the multiplayer or single-player screen in mode 1 and returns it without selecting it,
// which is left to the caller. Null when the application or the screen does not exist.
CScreenPartyFormation* CScreenPartyFormation::EnterFormation(BOOL bNetwork) {
    if (g_pKestraTalvik == nullptr) return nullptr;
    auto* pParty = static_cast<CScreenPartyFormation*>(
        g_pKestraTalvik->GetScreen(bNetwork ? KESTRA_SCREEN_MULTIPLAYER : KESTRA_SCREEN_SINGLEPLAYER));
    if (pParty == nullptr) return nullptr;
    pParty->m_nPartyMode = 1;
    pParty->UpdateStatusText(1);
    return pParty;
}

// The result does not tell whether a character was read: it is TRUE when a game is loaded that was
// not joined. Name and portrait are filled only for a created character in such a game; otherwise
// they keep what the caller put in them.
BOOL CScreenPartyFormation::ReadSlotCharacter(CVntGame* pGame, int nSlot, CString& sName, CResRef& cPortrait) {
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    const LONG nId = pGame->GetCharacterSlot(nSlot);
    const BOOL bCreated = cSettings.GetCharacterStatus(nSlot) == 1 && nId != -1;
    // ReadPartyCharacter fills the name and portrait from within the condition, so it has to stay
    // last, behind the tests that make the read valid. Only its failure puts the substitute string
    // in the name.
    if (!cSettings.m_bJoined && bCreated && !ReadPartyCharacter(pGame, nId, sName, cPortrait)) {
        sName = FetchString(10262);
    }
    return !cSettings.m_bJoined && cSettings.m_bGameLoaded;
}

// Sends nSignal for the chosen slot if it still has the status nStatus, and hands slot and id back
// for the caller's next step. On FALSE nothing was signalled, although nSlot and nId may already
// have been written.
BOOL CScreenPartyFormation::SignalChosenSlot(BYTE nStatus, BYTE nSignal, int& nSlot, LONG& nId) {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    if (m_nCharacterSlot < 0 || m_nCharacterSlot >= CVNTGAME_MAX_CHARACTERS) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    nSlot = m_nCharacterSlot;
    nId = pGame->GetCharacterSlot(nSlot);
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Status 1 needs an object id as well: asked for 1, a slot with status 1 and id -1 is refused.
    if (cSettings.GetCharacterStatus(nSlot) != nStatus || (nStatus == 1 && nId == -1)) return FALSE;
    cSettings.SignalCharacterStatus(nSlot, nSignal, TRUE, TRUE);
    return TRUE;
}

// Refreshes one slot's button, label and portrait. With bShowable and bCharacter the button is on
// and carries the text; with bShowable alone the label does; without bShowable both are blank. A
// game must exist, and the panel must have the button and the portrait.
void CScreenPartyFormation::UpdateCharacterButton(CUIPanel* pPanel, int nSlot, BOOL bShowable, BOOL bCharacter,
                                                  const CString& sName, const CResRef& cPortrait) {
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    const BYTE nStatus = cSettings.GetCharacterStatus(nSlot);
    const LONG nId = pGame->GetCharacterSlot(nSlot);
    // Status 1 covers two cases that the id tells apart: with id 42 the character is created, with
    // id -1 it is pending.
    const BOOL bCreated = nStatus == 1 && nId != -1;
    const BOOL bPending = nStatus == 1 && nId == -1;
    const DWORD n = static_cast<DWORD>(nSlot);
    CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENPARTY_CONTROL_CHARACTER0 + n));
    TK_ASSERT_MSG(pButton != nullptr, "pButton != NULL");
    // The layout may leave the stand-in label out: the button then simply
    // goes blank while it is off.
    CUIControlBase* pLabel = pPanel->GetControl(CSCREENPARTY_LABEL_CHARACTER0 + n);
    const BOOL bOn = bShowable && bCharacter;
    // Has to be worked out before SetActive, as it compares the button's present state with the
    // new one. The log line and the redraw further down depend on it.
    const BOOL bChanged = (pButton->m_bActive != 0) != (bOn != FALSE);
    if (bChanged && bOn) PlatformLog("%s party screen: the character button of slot %d takes clicks", m_szName, nSlot);
    pButton->SetActive(bOn);
    pButton->SetInactiveRender(bOn);
    if (pLabel != nullptr) {
        pLabel->SetActive(bShowable && !bCharacter);
        pLabel->SetInactiveRender(bShowable && !bCharacter);
    }
    CString sText;
    if (bShowable) {
        if (bOn) {
            sText = nStatus == 0 ? FetchString(10264) : sName;
        } else {
            sText = sName;
            // At most one of these tests holds, so their order does not matter: status 1 with id
            // -1 gives 10265, status 2 gives 10266, status 0 gives 10267, and status 1 with an id
            // keeps the name.
            if (bPending) sText = FetchString(10265);
            if (nStatus == 2) sText = FetchString(10266);
            if (nStatus == 0) sText = FetchString(10267);
        }
    }
    CString sShown;
    pButton->GetText(sShown);
    // The text goes to the button when it is on and to the label when it is off, the other one
    // being emptied, so it never stands in both. The button is written only when its text really
    // differs.
    if (sShown != (bOn ? sText : CString())) pButton->SetText(bOn ? sText : CString());
    if (pLabel != nullptr) LabelPrintf(pPanel, pLabel->m_nID, "%s", static_cast<LPCSTR>(bOn ? CString() : sText));
    if (bChanged) {
        pButton->InvalidateRect();
        if (pLabel != nullptr) pLabel->InvalidateRect();
    }

    CUIControlButtonPartyPortrait* pPortrait =
        dynamic_cast<CUIControlButtonPartyPortrait*>(pPanel->GetControl(CSCREENPARTY_CONTROL_PORTRAIT0 + n));
    TK_ASSERT_MSG(pPortrait != nullptr, "pPortrait != NULL");
    pPortrait->SetEnabled(IsCharacterSheetEnabled(nSlot));
    // A pending character has no portrait yet, so anything but a created one gets a default
    // CResRef, which also clears the portrait of a character removed since.
    pPortrait->SetPortrait(bShowable && bCreated ? cPortrait : CResRef());
}

// Control 0 needs status 0 and control 3 a created character, so the two are never enabled
// together, and a pending slot enables neither. A slot out of range leaves both as they were.
void CScreenPartyFormation::UpdateCharacterPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_CHARACTER);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    if (m_nCharacterSlot < 0 || m_nCharacterSlot >= CVNTGAME_MAX_CHARACTERS) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = *Network();
    // In mode 2 this is FALSE for everyone, so characters can be changed only before the game
    // starts, by the player who controls the slot and has the permission.
    const BOOL bAllowed = m_nPartyMode == 1 &&
                          cSettings.GetCharacterControlledByPlayer(m_nCharacterSlot) == cNetwork.GetLocalSlot() &&
                          pGame->m_cPermission.GetPermission(CGamePermission::MODIFY_CHARACTERS);
    const BYTE nStatus = cSettings.GetCharacterStatus(m_nCharacterSlot);
    const BOOL bCreated = nStatus == 1 && pGame->GetCharacterSlot(m_nCharacterSlot) != -1;
    if (auto* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0))) p->SetEnabled(bAllowed && nStatus == 0);
    if (auto* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(3))) p->SetEnabled(bAllowed && bCreated);
}

void CScreenPartyFormation::OnCharacterButtonClick(int nSlot) {
    if (nSlot < 0 || nSlot >= CVNTGAME_MAX_CHARACTERS) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Stored before the pop-up opens because UpdateCharacterPanel takes the slot from this member.
    // An index out of range has already returned and leaves the former choice.
    m_nCharacterSlot = nSlot;
    OpenPopup(CSCREENPARTY_PANEL_CHARACTER);
    PlatformLog("%s party screen: the character pop-up of slot %d", m_szName, nSlot);
}

void CScreenPartyFormation::OpenCharacterCreation(int nSlot) {
    // The pop-up on this screen is answered before the creation screen takes over, and that screen
    // is told its slot and mode before it is selected.
    OnDonePopup();
    CScreenCreateChar* pCreate = static_cast<CScreenCreateChar*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR));
    TK_ASSERT_MSG(pCreate != nullptr, "pCreate != NULL");
    pCreate->StartCreateChar(nSlot, CSCREENCREATECHAR_MODE_PARTY);
    SelectScreen(pCreate);
}

// Takes a character out of the game: its gold is withdrawn, its slot cleared and its object
// deleted. The caller reads nId from the slot beforehand, as SignalChosenSlot does, because
// ClearCharacterSlot comes before the deletion.
void CScreenPartyFormation::RemoveSlotCharacter(int nSlot, LONG nId) {
    CVntGame* pGame = Game();
    // The next leader sets the reputation again as the party enters the
    // starting area.
    if (nSlot == 0) pGame->SetReputation(-1, FALSE);
    // If the object cannot be shared, only the gold is skipped; the slot is still cleared and the
    // deletion still tried.
    if (auto* pSprite = static_cast<CGameSprite*>(pGame->m_cObjectArray.Share(
            nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE))) {
        DWORD nGold = 0;
        memcpy(&nGold, &pSprite->BaseStat(CSCREENCREATECHAR_AT_GOLD), sizeof(nGold));
        // The share has to be returned before the loop below. Delete is repeated as long as the
        // object is shared, so a share held here would keep it from ever ending.
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        // The amount is negated to take the gold away: a sprite with 150 sends -150.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessagePartyGold(TRUE, TRUE, -static_cast<LONG>(nGold), nId, nId), 0);
    }
    pGame->ClearCharacterSlot(nSlot);
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        // SHARED and DENIED are taken as passing states and tried again at once. Any other result
        // ends the loop, but only SUCCESS leaves an object that is deleted here.
        nResult = pGame->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    if (nResult == CGameObjectArray::SUCCESS) delete pObject;
}

void CScreenPartyFormation::StartPartyFormation() {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    // The host stores the leader's area and then switches arbitration on itself; any other player
    // only sends a request and changes nothing here.
    if (Hosting()) {
        pGame->StoreLeaderAreaInSettings();
        pGame->m_cMultiplayerSettings.SetCharacterArbitration(1);
    } else {
        MessageLayer()->RequestCharacterArbitration(1);
    }
}

// ---------------------------------------------------------------------------
// The character sheet

int CScreenPartyFormation::GetSheetClassParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE* pParts) {
    return GetPartySheetClassParts(nClass, nNewClass, nOldClass, pParts);
}

void CScreenPartyFormation::PrintClassLevels(CUIControlTextDisplay* pText, CGameSprite& cSprite) {
    PrintPartyClassLevels(*this, pText, cSprite);
}

void CScreenPartyFormation::PrintClassLevel(CUIControlTextDisplay* pText, CGameSprite& cSprite, BYTE nClass,
                                            BYTE nPart) {
    PrintPartyClassLevel(*this, pText, cSprite, nClass, nPart);
}

void CScreenPartyFormation::PrintProficiency(CUIControlTextDisplay* pText, int nValue, LONG nName) {
    PrintPartyProficiency(*this, pText, nValue, nName);
}

// Where the sheet is not enabled, nothing opens and the slot shown before stays noted. Otherwise
// the slot is set first, since ResetCharacterSheet reads it.
void CScreenPartyFormation::ShowCharacterSheet(int nSlot) {
    if (!IsCharacterSheetEnabled(nSlot)) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nSheetCharacterSlot = nSlot;
    OpenPopup(CSCREENPARTY_PANEL_SHEET);
}

void CScreenPartyFormation::ResetCharacterSheet() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_SHEET);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CUIControlTextDisplay* pLeft = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(2));
    TK_ASSERT_MSG(pLeft != nullptr, "pTextLeft != NULL");
    CUIControlTextDisplay* pRight = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3));
    TK_ASSERT_MSG(pRight != nullptr, "pTextRight != NULL");
    // Both columns are emptied ahead of the early returns, so a slot whose character has gone
    // shows a blank sheet and not the previous one.
    pLeft->RemoveAll();
    pRight->RemoveAll();
    CVntGame* pGame = Game();
    if (pGame == nullptr || !IsCharacterSheetEnabled(m_nSheetCharacterSlot)) return;
    const LONG nId = pGame->GetCharacterSlot(m_nSheetCharacterSlot);
    auto* pSprite = static_cast<CGameSprite*>(pGame->m_cObjectArray.Share(
        nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) return;
    PrintPartySheetLeft(*this, pLeft, *pSprite);
    PrintPartySheetRight(*this, pRight, *pSprite);
    // The sprite stays shared just while the columns are printed. A return added between Share and
    // this line would have to release it too.
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    // Puts both columns back to their first line, wherever the printing left them.
    for (CUIControlTextDisplay* pText : {pLeft, pRight}) pText->SetTopString(pText->GetStringPosition(0));
}

// ---------------------------------------------------------------------------
// The game start

DWORD CScreenPartyFormation::BeginStart() {
    // Returns the target of the progress bar, or 0 when no start is to follow: the party is not
    // done, mode 2 merely went back to the world, or the mode is unknown. The later steps belong
    // to a result other than 0.
    if (!IsDoneEnabled()) return 0;
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    switch (m_nPartyMode) {
        case 2:
            SelectScreen(CScreenWorld::Get());
            return 0;
        case 1:
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            return 0;
    }
    PlatformLog("%s party screen: starting the game", m_szName);

    // Kept because the next line overwrites it. A single-player game passes the noted name on to
    // g_sCurrentSaveName, a network game has "default" in both places.
    const CString sNoted = pGame->m_sSaveGame;
    pGame->m_sSaveGame = "default";
    g_sCurrentSaveName = !NetworkGame() ? sNoted : CString("default");
    // The host has more steps to count. If a load weighed 10 and a start 5, the target would be 5
    // + 20 = 25 for a client and 25 + 10 + 5 = 40 for the host.
    DWORD nTarget = CSCREENPARTY_START_WEIGHT + 2 * CSCREENPARTY_LOAD_WEIGHT;
    if (Hosting()) nTarget += CSCREENPARTY_LOAD_WEIGHT + CSCREENPARTY_START_WEIGHT;
    pGame->OpenSequenceProgress(9887, nTarget);
    // Stays set until FinishStart clears it, which it does on success and failure alike.
    m_bStartingGame = 1;
    return nTarget;
}

// FALSE means either that the starting area could not be entered or that the save failed;
// m_bStartAreaLost tells FinishStart which. The join setting is handed out through pListen because
// it is switched off here and not put back on either exit.
BOOL CScreenPartyFormation::EnterAndSaveStart(BYTE* pListen) {
    CVntGame* pGame = Game();
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    pGame->PackCharacterSlots();
    *pListen = cSettings.m_bListenToJoinRequests;
    // Joining and arbitration are switched off before the area is entered, so they are already off
    // when the game is saved.
    cSettings.SetListenToJoinRequests(0, FALSE);
    cSettings.SetCharacterArbitration(0);
    m_bStartAreaLost = !pGame->EnterStartingArea(TRUE);
    if (m_bStartAreaLost) {
        PlatformLog("%s party screen: the starting area cannot be entered; the game does not start", m_szName);
        DropFocus();
        return FALSE;
    }
    for (CGameArea* pArea : pGame->m_gameAreas) {
        // The areas' lists are brought up to date before SaveGame; entries without an area are
        // skipped.
        if (pArea != nullptr) pArea->UpdateSortedLists();
    }
    const BOOL bSaved = pGame->SaveGame(0, 1, 0);
    DropFocus();
    // Sent whether or not the save worked; only the exit for a lost area leaves it out.
    MessageLayer()->SendSynchronizationSignal('C', '@');
    return bSaved;
}

// The outcome hangs on the session still being open. A missing game closes it first, so that case
// and a session lost on its own both end in the failure branch below.
void CScreenPartyFormation::FinishStart(BOOL bGameThere) {
    CVntGame* pGame = Game();
    CNetwork& cNetwork = *Network();
    pGame->WaitForRender(TRUE);
    g_pKestraTalvik->m_cProgressBar.m_bRemoteFlag = 0;
    g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
    m_bStartingGame = 0;
    // A game that could not be read back is gone: the player starts again
    // from the menu, as after a lost session.
    if (!bGameThere && SessionOpen()) cNetwork.CloseSession(TRUE);
    if (SessionOpen()) {
        SelectScreen(CScreenWorld::Get());
        // A single player gets the whole party selected, a network player only the character that
        // SelectProtagonist returns.
        if (!NetworkGame()) {
            pGame->SelectAllCharacters(FALSE);
        } else {
            pGame->SelectCharacter(pGame->SelectProtagonist(), FALSE);
        }
        pGame->UpdateActionBar();
        OnGameStarted();
        PlatformLog("%s party screen: the game has started", m_szName);
        return;
    }
    CScreenStart* pStart = static_cast<CScreenStart*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_START));
    // The start screen only has its page set back here; the screen selected is the connection
    // screen, which carries the message.
    if (pStart != nullptr) pStart->m_nMenuPage = 0;
    CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
    SelectScreen(pConnection);
    // A lost area has a message of its own in any kind of game. Other failures go to
    // ShowStartFailure, which shows the session's end message in a network game only.
    if (m_bStartAreaLost && pConnection != nullptr) {
        pConnection->ShowErrorMessage(CScreenConnection::STRREF_LOAD_FAILED);
    } else {
        ShowStartFailure(pConnection);
    }
    // Cleared once it has chosen the message, so that a later failure of another kind is not
    // reported as a lost area.
    m_bStartAreaLost = 0;
    // Comes last, when another screen has been selected and the message chosen, and only if a game
    // is loaded.
    if (pGame->m_bGameLoaded) pGame->DestroyGame(TRUE, FALSE);
}

void CScreenPartyFormation::ShowStartFailure(CScreenConnection* pConnection) {
    if (NetworkGame() && pConnection != nullptr) {
        pConnection->ShowSessionEndMessage();
    }
}
