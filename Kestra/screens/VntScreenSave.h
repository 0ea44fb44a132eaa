// The save screen: the running game saved into a new slot or over a saved
// game, in the slot list it shares with the load screen, whose last entry is
// the empty slot. Layout "GUISAVE": panel 0 the list, 1 the save name, 2 the
// delete question, 3 a name refused or a save that failed.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"
#include "screens/VntScreenSavedGames.h"

class CUIPanel;

#define CSCREENSAVE_PANEL_MAIN 0
#define CSCREENSAVE_PANEL_NAME 1
#define CSCREENSAVE_PANEL_DELETE 2
#define CSCREENSAVE_PANEL_ERROR 3
#define CSCREENSAVE_ERROR_BUTTONS 3

class CScreenSave : public CScreenSavedGames {
public:
    // Save (back to the world screen), save and quit (to the connection
    // screen, the game ended).
    enum { MODE_SAVE = 0, MODE_SAVE_AND_QUIT = 1 };
    static constexpr LONG STRREF_SAVED = 1682;

    CScreenSave();
    ~CScreenSave() override;

    // Prepares the screen for a mode: the list rebuilt, the newest saves and
    // the empty slot shown.
    void StartSave(int nMode);

    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void UpdateScreen() override;
    void RenderScreen() override;

    // Checks a typed name and saves under it into the selected entry: a
    // refused name opens the name error and saves nothing.
    void SubmitSaveName(const CString& sTyped);
    // Saves the running game into list entry nEntry under a trimmed name.
    // The new save is written whole before an overwritten one's folder
    // goes; a save that fails keeps the game and the screen, says why, and
    // leaves every saved game as it was. FALSE when nothing was saved.
    BOOL SaveGame(int nEntry, const CString& sName);
    // Deletes the folder of a list entry; FALSE (logged) when it stays.
    BOOL DeleteGame(int nEntry);
    void OnCancelButtonClick();

    // ---- Pop-ups ----
    // Opens pop-up 3 with a text and its one button.
    void ShowError(LONG nStrRef);

    int m_nSaveMode;
    int m_nSelectedGameSlot;
    LONG m_strErrorText;
    LONG m_strErrorButtonText[CSCREENSAVE_ERROR_BUTTONS];
    int m_nNumErrorButtons;

private:
    void ResetErrorPanel(CUIPanel* pPanel) override;
};
