// The single-player party screen's slot rules, its create and delete
// actions and the start of the game.
#include <chrono>
#include <cstring>
#include <thread>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MessagePartyLeast.h"
#include "messages/MultiplayerSettings.h"
#include "screens/PartySheet.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenSinglePlayer.h"
#include "screens/VntScreenStart.h"
#include "screens/controls/PartyControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

CGameSprite* ShareCreature(CVntGame* pGame, LONG nId) { return SharePartyCreature(pGame, nId); }

void ReleaseCreature(CVntGame* pGame, LONG nId) { ReleasePartyCreature(pGame, nId); }

BOOL ReadCharacter(CVntGame* pGame, LONG nId, CString& sName, CResRef& cPortrait) {
    return ReadPartyCharacter(pGame, nId, sName, cPortrait);
}

void RequestFrame() {
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_bRenderRequested = TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Slot rows

void CScreenSinglePlayer::GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter) {
    TK_ASSERT_MSG(0 <= nSlot && nSlot < CVNTGAME_MAX_CHARACTERS,
                  "0 <= nCharacterSlot && nCharacterSlot < CVNTGAME_MAXCHARACTERS");
    bReady = FALSE;
    bPlayer = FALSE;
    switch (m_nPartyMode) {
        case 1:
            bCharacter = TRUE;
            break;
        case 2:
            bCharacter = FALSE;
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            bCharacter = FALSE;
            break;
    }
}

void CScreenSinglePlayer::UpdateCharacterSlot(CUIPanel* pPanel, int nSlot) {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    const BOOL bShowable = !cSettings.m_bJoined && cSettings.m_bGameLoaded;
    const BYTE nStatus = cSettings.GetCharacterStatus(nSlot);
    const LONG nId = pGame->GetCharacterSlot(nSlot);
    const BOOL bCreated = nStatus == 1 && nId != -1;
    const BOOL bPending = nStatus == 1 && nId == -1;
    CString sName;
    CResRef cPortrait;
    if (!cSettings.m_bJoined && bCreated && !ReadCharacter(pGame, nId, sName, cPortrait)) sName = FetchString(10262);
    BOOL bReady = FALSE;
    BOOL bPlayer = FALSE;
    BOOL bCharacter = FALSE;
    GetCharacterSlotButtonStates(nSlot, bReady, bPlayer, bCharacter);

    CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(
        pPanel->GetControl(CSCREENSINGLEPLAYER_CONTROL_CHARACTER0 + static_cast<DWORD>(nSlot)));
    TK_ASSERT_MSG(pButton != nullptr, "pButton != NULL");
    // The layout may leave the stand-in label out: the button then simply
    // goes blank while it is off.
    CUIControlBase* pLabel = pPanel->GetControl(CSCREENSINGLEPLAYER_LABEL_CHARACTER0 + static_cast<DWORD>(nSlot));
    const BOOL bOn = bShowable && bCharacter;
    const BOOL bChanged = (pButton->m_bActive != 0) != (bOn != FALSE);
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
            if (bPending) sText = FetchString(10265);
            if (nStatus == 2) sText = FetchString(10266);
            if (nStatus == 0) sText = FetchString(10267);
        }
    }
    CString sShown;
    pButton->GetText(sShown);
    if (sShown != (bOn ? sText : CString())) pButton->SetText(bOn ? sText : CString());
    if (pLabel != nullptr) {
        LabelPrintf(pPanel, pLabel->m_nID, "%s", static_cast<LPCSTR>(bOn ? CString() : sText));
    }
    if (bChanged) {
        pButton->InvalidateRect();
        if (pLabel != nullptr) pLabel->InvalidateRect();
    }

    CUIControlButtonSinglePlayerPortrait* pPortrait = dynamic_cast<CUIControlButtonSinglePlayerPortrait*>(
        pPanel->GetControl(CSCREENSINGLEPLAYER_CONTROL_PORTRAIT0 + static_cast<DWORD>(nSlot)));
    TK_ASSERT_MSG(pPortrait != nullptr, "pPortrait != NULL");
    pPortrait->SetEnabled(IsCharacterSheetEnabled(nSlot));
    pPortrait->SetPortrait(bShowable && bCreated ? cPortrait : CResRef());
}

void CScreenSinglePlayer::UpdateMainPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_MAIN);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(26));
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) UpdateCharacterSlot(pPanel, nSlot);
    if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENSINGLEPLAYER_CONTROL_REFORM_PARTY))) {
        p->SetEnabled(IsReformPartyEnabled());
    }
    if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENSINGLEPLAYER_CONTROL_DONE))) {
        p->SetEnabled(IsDoneEnabled());
    }
}

BOOL CScreenSinglePlayer::IsDoneEnabled() {
    return IsPartyFormationDone(Game(), m_nPartyMode);
}

BOOL CScreenSinglePlayer::IsCharacterSheetEnabled(int nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    return !cSettings.m_bJoined && cSettings.GetCharacterStatus(nSlot) == 1 && pGame->GetCharacterSlot(nSlot) != -1;
}

// ---------------------------------------------------------------------------
// The character pop-up

void CScreenSinglePlayer::UpdateCharacterPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSINGLEPLAYER_PANEL_CHARACTER);
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    if (m_nCharacterSlot < 0 || m_nCharacterSlot >= CVNTGAME_MAX_CHARACTERS) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = g_pKestraTalvik->cNetwork;
    const BOOL bAllowed = m_nPartyMode == 1 &&
                          cSettings.GetCharacterControlledByPlayer(m_nCharacterSlot) == cNetwork.GetLocalSlot() &&
                          pGame->m_cPermission.GetPermission(CGamePermission::MODIFY_CHARACTERS);
    const BYTE nStatus = cSettings.GetCharacterStatus(m_nCharacterSlot);
    const BOOL bCreated = nStatus == 1 && pGame->GetCharacterSlot(m_nCharacterSlot) != -1;
    if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0))) {
        p->SetEnabled(bAllowed && nStatus == 0);
    }
    if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(3))) p->SetEnabled(bAllowed && bCreated);
}

void CScreenSinglePlayer::OnCharacterButtonClick(int nSlot) {
    if (nSlot < 0 || nSlot >= CVNTGAME_MAX_CHARACTERS) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nCharacterSlot = nSlot;
    OpenPopup(CSCREENSINGLEPLAYER_PANEL_CHARACTER);
}

void CScreenSinglePlayer::OnCreateButtonClick() {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    if (m_nCharacterSlot < 0 || m_nCharacterSlot >= CVNTGAME_MAX_CHARACTERS) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    const int nSlot = m_nCharacterSlot;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        if (cSettings.GetCharacterStatus(nSlot) != 0) return;
        // This machine hosts its single-player session: the settings answer
        // at once, so there is nothing to wait for.
        cSettings.SignalCharacterStatus(nSlot, 8, TRUE, TRUE);
        if (cSettings.GetCharacterStatus(nSlot) != 2) {
            PlatformLog("Single-player party screen: slot %d cannot be taken for a new character", nSlot);
            return;
        }
    }
    OnDonePopup();
    CScreenCreateChar* pCreate = static_cast<CScreenCreateChar*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CREATE_CHAR));
    TK_ASSERT_MSG(pCreate != nullptr, "pCreate != NULL");
    pCreate->StartCreateChar(nSlot, CSCREENCREATECHAR_MODE_PARTY);
    SelectScreen(pCreate);
}

void CScreenSinglePlayer::OnDeleteButtonClick() {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    if (m_nCharacterSlot < 0 || m_nCharacterSlot >= CVNTGAME_MAX_CHARACTERS) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    const int nSlot = m_nCharacterSlot;
    const LONG nId = pGame->GetCharacterSlot(nSlot);
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        if (cSettings.GetCharacterStatus(nSlot) != 1 || nId == -1) return;
        cSettings.SignalCharacterStatus(nSlot, 12, TRUE, TRUE);
        if (cSettings.GetCharacterStatus(nSlot) != 0) {
            PlatformLog("Single-player party screen: the character of slot %d is not released", nSlot);
            return;
        }
    }
    OnDonePopup();
    // The next leader sets the reputation again as the party enters the
    // starting area.
    if (nSlot == 0) pGame->SetReputation(-1, FALSE);
    if (CGameSprite* pSprite = ShareCreature(pGame, nId)) {
        DWORD nGold = 0;
        memcpy(&nGold, &pSprite->BaseStat(CSCREENCREATECHAR_AT_GOLD), sizeof(nGold));
        ReleaseCreature(pGame, nId);
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageAddPartyGold(TRUE, TRUE, -static_cast<LONG>(nGold), nId, nId), 0);
    }
    pGame->ClearCharacterSlot(nSlot);
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        nResult = pGame->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    if (nResult == CGameObjectArray::SUCCESS) delete pObject;
}

// ---------------------------------------------------------------------------
// Party formation during a game

BOOL CScreenSinglePlayer::IsReformPartyEnabled() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CNetwork& cNetwork = g_pKestraTalvik->cNetwork;
    const int nLocal = cNetwork.FindPlayerLocationByID(cNetwork.GetLocalPlayerID(), FALSE);
    const BOOL bLeader =
        nLocal != -1 && cSettings.GetPermission(nLocal, CGamePermission::LEADER) != 0;
    return !cSettings.m_bJoined && (bLeader || cNetwork.GetSessionHosting()) && m_nPartyMode == 2 &&
           cSettings.m_bGameLoaded;
}

void CScreenSinglePlayer::OnReformPartyButtonClick() {
    if (!IsReformPartyEnabled()) return;
    CVntGame* pGame = Game();
    if (pGame->CanSaveGame()) {
        StartPartyFormation();
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nErrorState = CSCREENSINGLEPLAYER_ERROR_MESSAGE;
    m_strErrorText = 10133;
    SetErrorButtonText(0, 11973);
    OpenPopup(CSCREENSINGLEPLAYER_PANEL_MESSAGE);
}

void CScreenSinglePlayer::StartPartyFormation() {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    if (g_pKestraTalvik->cNetwork.GetSessionHosting()) {
        pGame->StoreLeaderAreaInSettings();
        pGame->m_cMultiplayerSettings.SetCharacterArbitration(1);
    }
}

// ---------------------------------------------------------------------------
// The game start

void CScreenSinglePlayer::StartGame() {
    if (!IsDoneEnabled()) return;
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    switch (m_nPartyMode) {
        case 2:
            SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD));
            return;
        case 1:
            break;
        default:
            TK_ASSERT_MSG(FALSE, "FALSE");
            return;
    }
    CNetwork& cNetwork = g_pKestraTalvik->cNetwork;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    CKestraMessage& cMessage = *g_pKestraTalvik->GetKestraMessage();
    PlatformLog("Single-player party screen: starting the game");

    // The preparation; the display's last value 255 picks its picture at
    // random.
    const CString sNoted = pGame->m_sSaveGame;
    pGame->m_sSaveGame = "default";
    g_sCurrentSaveName = cNetwork.m_nServiceProvider == 0 ? sNoted : CString("default");
    pGame->WaitForRender(TRUE);
    const BOOL bHost = cNetwork.GetSessionHosting();
    DWORD nTarget = CSCREENSINGLEPLAYER_START_WEIGHT + 2 * CSCREENSINGLEPLAYER_LOAD_WEIGHT;
    if (bHost) nTarget += CSCREENSINGLEPLAYER_LOAD_WEIGHT + CSCREENSINGLEPLAYER_START_WEIGHT;
    m_bStartingGame = 1;
    g_pKestraTalvik->UpdateProgress(TRUE, 9887, 0, 0, 0, 0, 0, 0, 0, 0, 255);
    cBar.m_nActionProgress = 0;
    cBar.m_nActionTarget = nTarget;
    cBar.m_bShown = 1;

    BOOL bGameThere = TRUE;
    if (bHost) {
        pGame->PackCharacterSlots();
        const BYTE bListen = cSettings.m_bListenToJoinRequests;
        cSettings.SetListenToJoinRequests(0, FALSE);
        cSettings.SetCharacterArbitration(0);
        pGame->EnterStartingArea(TRUE);
        for (CGameArea* pArea : pGame->m_gameAreas) {
            if (pArea != nullptr) pArea->UpdateSortedLists();
        }
        const BOOL bSaved = pGame->SaveGame(0, 1, 0);
        DropFocus();
        cMessage.SendSynchronizationSignal('C', '@');
        // A single-player session has no one to serve: no player but this
        // one is visible, so no demand is waited for.
        RequestFrame();
        cBar.m_bWaiting = 0;
        g_pKestraTalvik->m_cProgressScreen.Reset();
        // The game is read back from what was saved only when the save
        // worked: ending it after a failed save would lose the party.
        if (bSaved) {
            pGame->DestroyGame(FALSE, TRUE);
            bGameThere = pGame->LoadGame(0, 1);
            if (!bGameThere) PlatformLog("Single-player party screen: the started game cannot be read back");
        } else {
            PlatformLog("Single-player party screen: the started game is not saved; it goes on as it stands");
        }
        cBar.m_nActionProgress = nTarget - 1;
        RequestFrame();
        pGame->WaitForRender(TRUE);
        cBar.m_nActionProgress = nTarget;
        cMessage.SendSynchronizationSignal('C', 'B');
        cSettings.SetListenToJoinRequests(bListen, FALSE);
    }
    FinishStart(bGameThere);
}

void CScreenSinglePlayer::FinishStart(BOOL bGameThere) {
    CVntGame* pGame = Game();
    CNetwork& cNetwork = g_pKestraTalvik->cNetwork;
    pGame->WaitForRender(TRUE);
    g_pKestraTalvik->UpdateProgress(FALSE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255);
    m_bStartingGame = 0;
    // A game that could not be read back is gone: the player starts again
    // from the menu, as after a lost session.
    if (!bGameThere && cNetwork.GetSessionOpen()) cNetwork.CloseSession(TRUE);
    if (cNetwork.GetSessionOpen()) {
        SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD));
        if (cNetwork.m_nServiceProvider == 0) {
            pGame->SelectAllCharacters(FALSE);
        } else {
            pGame->SelectCharacter(pGame->SelectProtagonist(), FALSE);
        }
        pGame->UpdateActionBar();
        PlatformLog("Single-player party screen: the game has started");
        return;
    }
    CScreenStart* pStart = static_cast<CScreenStart*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_START));
    if (pStart != nullptr) pStart->m_nMenuPage = 0;
    CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
    SelectScreen(pConnection);
    if (cNetwork.m_nServiceProvider != 0 && pConnection != nullptr) pConnection->ShowSessionEndMessage();
    if (pGame->m_bGameLoaded) pGame->DestroyGame(TRUE, FALSE);
}
