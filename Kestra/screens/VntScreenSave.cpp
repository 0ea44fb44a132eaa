/*
 * Saves the running game into a chosen list entry and then leaves for the world screen or, in
 * save-and-quit mode, for the connection screen with the game destroyed. StartSave has to run
 * first, because it sets the mode and builds the slot list that SaveGame reads, and leaving the
 * screen frees that list again. A failed save restores the previous save names and reports through
 * ShowError, which stores the text and buttons that ResetErrorPanel puts into the pop-up.
 */
#include "screens/VntScreenSave.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr LONG STRREF_DONE = 11973;
constexpr DWORD SAVED_TEXT_COLOR = 0xCFF3F;

}  // namespace

CScreenSave::CScreenSave()
    : CScreenSavedGames("Save", CSCREENSAVE_PANEL_MAIN, TRUE),
      m_aPressedKeys{},
      m_bCtrlState(0),
      m_bShiftState(0),
      m_bCapsLockState(0),
      m_nSaveMode(-1),
      m_nSelectedGameSlot(-1),
      m_strErrorText(-1),
      m_strErrorButtonText{-1, -1, -1},
      m_nNumErrorButtons(0) {
    FillWatchedKeys(m_aWatchedKeys, StandardKeyDelay);
}

CScreenSave::~CScreenSave() {}

void CScreenSave::StartSave(int nMode) {
    m_nSaveMode = nMode;
    EnumerateGameSlots(Game());
    // Needs the fresh list, since the furthest scroll position follows from the number of entries.
    SetTopGameSlot(GetMaxTopGameSlot());
}

void CScreenSave::OnThreadsStarted() {
    // The list's scroll bar takes the wheel once the list is shown.
    m_pWheelScrollBar = nullptr;
    LoadCentredLayout(CResRef("GUISAVE"));
    KeepSlotNamesOnOneLine();
    // The pop-ups start inactive, leaving only the list in use until OpenPopup brings one up.
    for (DWORD nPanel : {CSCREENSAVE_PANEL_NAME, CSCREENSAVE_PANEL_ERROR, CSCREENSAVE_PANEL_DELETE}) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetActive(FALSE);
    }
}

void CScreenSave::OnApplicationShutDown() {
    // Cleared before the unload, which takes away the controls it may point at.
    m_pWheelScrollBar = nullptr;
    m_cUIManager.Unload();
}

void CScreenSave::UpdateScreen() {
    // The game goes on while the player chooses.
    if (g_pKestraTalvik != nullptr && CScreenWorld::Get() != nullptr) {
        CScreenWorld::Get()->AsynchronousUpdate(FALSE);
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

BOOL CScreenSave::SaveGame(int nEntry, const CString& sName) {
    CVntGame* pGame = Game();
    const CSaveGameSlot* pEntry = GetGameSlot(nEntry);
    if (pGame == nullptr || pEntry == nullptr || g_pKestraTalvik == nullptr) return FALSE;
    // An empty file name means the entry is the empty slot, so there is no older save to remove
    // later.
    const CString sOld = pEntry->m_sFileName;
    const CString sFolder = MakeSaveFolderName(nEntry, sName);
    const CString sPreviousSave = pGame->m_sSaveGame;
    const CString sPreviousName = g_sCurrentSaveName;
    // Both names change before the save and both go back if it fails, so that neither is left
    // naming a folder that was not written.
    pGame->m_sSaveGame = sFolder;
    g_sCurrentSaveName = sFolder;
    if (!pGame->SaveGame(1, 0, 1)) {
        // Nothing was written over: the game, its save name and the screen
        // stay, and the player learns why.
        PlatformLog("Save screen: %s was not saved", static_cast<LPCSTR>(sFolder));
        pGame->m_sSaveGame = sPreviousSave;
        g_sCurrentSaveName = sPreviousName;
        // The game's own reason is shown when it gave one; -1 stands for none and falls back to
        // the general failure text.
        ShowError(pGame->m_nSaveRefusal != -1 ? pGame->m_nSaveRefusal : CVntGame::STRREF_SAVE_FAILED);
        return FALSE;
    }
    // An overwritten save under another name goes only now that the new
    // one is whole; under the same name the save itself replaced it.
    if (!sOld.IsEmpty() && sOld != sFolder && !pGame->DeleteSaveGame(sOld)) {
        // A failed deletion is only logged: the new save exists by now, so the method carries on
        // and still answers TRUE.
        PlatformLog("Save screen: the overwritten save %s stays beside %s", static_cast<LPCSTR>(sOld),
                    static_cast<LPCSTR>(sFolder));
    }
    PlatformLog("Save screen: saved %s", static_cast<LPCSTR>(sFolder));
    FreeGameSlots();
    DropFocus();
    if (m_nSaveMode == MODE_SAVE_AND_QUIT) {
        CNetwork& cNetwork = *Network();
        // The screen changes before the session is closed and the game destroyed, so this screen
        // is no longer the selected one when its game goes.
        SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
        if (SessionOpen()) {
            CScreenConnection* pConnection =
                static_cast<CScreenConnection*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
            // Asked before CloseSession, while the session can still tell whether others take
            // part.
            if (!PlaysAlone() && pConnection != nullptr) pConnection->ShowSessionEndMessage();
            cNetwork.CloseSession(TRUE);
            MessageLayer()->m_bSessionClosed = 0;
        }
        pGame->DestroyGame(TRUE, FALSE);
        return TRUE;
    }
    CScreenWorld* pWorld = CScreenWorld::Get();
    SelectScreen(pWorld);
    if (pWorld != nullptr) {
        pWorld->DisplayTextColored(CString(), FetchString(STRREF_SAVED), 0, SAVED_TEXT_COLOR, -1, FALSE);
        // A save can succeed and still carry a warning, which follows the saved line; -1 means
        // there is none.
        if (pGame->m_nSaveWarning != -1) {
            pWorld->DisplayTextColored(CString(), FetchString(pGame->m_nSaveWarning), 0, SAVED_TEXT_COLOR, -1, FALSE);
        }
    }
    return TRUE;
}

void CScreenSave::OnCancelButtonClick() {
    if (g_pKestraTalvik == nullptr) return;
    CVntGame* pGame = Game();
    // The mark that save images are ready would otherwise outlast this visit to the screen.
    if (pGame != nullptr) pGame->m_bSaveImagesPrepared = FALSE;
    FreeGameSlots();
    DropFocus();
    SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_OPTIONS));
}

// ---------------------------------------------------------------------------
// Pop-ups

void CScreenSave::ShowError(LONG nStrRef) {
    // The fields are filled before the pop-up opens, because ResetErrorPanel takes the text, the
    // button count and the button texts from them.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_strErrorText = nStrRef;
    m_strErrorButtonText[0] = STRREF_DONE;
    m_nNumErrorButtons = 1;
    OpenPopup(CSCREENSAVE_PANEL_ERROR);
}

// The name pop-up has its own contents. The delete question and the error notice share one set of
// text fields, so only the one opened last is described by them.
void CScreenSave::ResetErrorPanel(CUIPanel* pPanel) {
    if (pPanel->m_nID == CSCREENSAVE_PANEL_NAME) {
        ResetSaveNamePanel(pPanel);
        return;
    }
    if (pPanel->m_nID != CSCREENSAVE_PANEL_ERROR && pPanel->m_nID != CSCREENSAVE_PANEL_DELETE) return;
    FillErrorPanel(pPanel, m_strErrorText, m_nNumErrorButtons, m_strErrorButtonText);
}

