// What the game's subsystems below the screens may use of any screen: the
// slots through which the game tells the shown screen about the party, its
// items and its containers, and the conventions every in-game screen keeps.
// CKestraScreen (Kestra/screens/VntScreen.h) derives from it; the
// subsystems reach a screen through CKestraTalvik::GetScreen and the active
// screen cast to this class.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "TkScreen.h"

class CGameArea;
class CResRef;
class CUIManager;

// Set while the program is in the background (the main window's code).
extern std::atomic<BOOL> g_bDeactivated;

// The mixer channel of the interface sounds.
#define KESTRASCREEN_CHANNEL_INTERFACE 5

// Panel conventions of the in-game screens.
#define KESTRASCREEN_PANEL_SIDEBAR 0
#define KESTRASCREEN_PANEL_PORTRAITS 1
#define KESTRASCREEN_PANEL_WORLD_PORTRAITS 26
// The world screen's party buttons; its first switches the party's scripts.
#define KESTRASCREEN_PANEL_WORLD_PARTY_BUTTONS 28
#define KESTRASCREEN_CONTROL_PARTY_AI 0
#define KESTRASCREEN_SIDEBAR_BUTTONS 9

// The hosts whose game a screen's focus pause holds
// (CKestraScreen::PauseOnFocusChange): any session hosted here once its
// local player exists, single play included; or only a session hosted here
// over a network provider, single play's empty entry left out.
#define KESTRASCREEN_FOCUS_PAUSE_LOCAL_PLAYER 0
#define KESTRASCREEN_FOCUS_PAUSE_NETWORK 1

// The text of a string reference; "" when the string table cannot resolve it.
CString FetchString(LONG nStrRef);
// The same text, its voice (when it has one) started on a mixer channel of
// the area, at pAt or unplaced; a voice that does not loop outlives the call.
CString FetchVoicedString(LONG nStrRef, int nChannel, CGameArea* pArea, const POINT* pAt = nullptr);

class CKestraScreenDoor : public CTalvikScreen {
public:
    // ---- Game slots ----
    virtual CUIManager* GetManager() = 0;
    // The member the screen shows, repaired when the party has shrunk.
    virtual int GetSelectedCharacter() = 0;
    virtual int GetPickedCharacter() = 0;
    virtual void SetSelectedCharacter(int nSlot) { m_nSelectedCharacter = nSlot; }
    virtual void SetPickedCharacter(int nSlot) { m_nPickedCharacter = nSlot; }
    virtual void SelectCharacter(int nSlot) = 0;
    // A portrait's double click: the screen's view of that member.
    virtual void CenterOnCharacter(int /*nSlot*/) {}
    virtual void RefreshPartySlot(int /*nSlot*/) {}
    // A party member of that portrait slot stepped or jumped while a
    // session is open; a screen that shows the party's places follows it.
    virtual void OnPartyMemberMoved(int /*nSlot*/) {}
    virtual void OnContainerChanged(LONG /*nContainerId*/, int /*nItemSlot*/) {}
    virtual void OnInventoryChanged(LONG /*nCharacterId*/) {}
    virtual void OnRestButtonClick() {}
    virtual void UpdateCursorShape() = 0;
    virtual void UpdatePortraits(DWORD nPanel) = 0;
    virtual void UpdateSideBarButtons() = 0;
    // Shows or hides a control: FALSE hides it rather than greying it.
    virtual void EnableControl(DWORD nPanel, DWORD nControl, BOOL bEnable) = 0;
    virtual void ClosePopups() {}
    // Called on the screen being left, before the next one becomes active.
    virtual void OnLeaveScreen() {}
    virtual void OnCharacterChanged(LONG nCharacterId) = 0;
    virtual void OnPartyGoldChanged() {}
    virtual void SaveTextEntry(CString& sText, int& nState) = 0;
    virtual void RestoreTextEntry(const CString& /*sText*/, int /*nState*/) {}
    // TRUE keeps the visible area from restarting its music.
    virtual BOOL SuppressesAreaMusic() { return FALSE; }
    // TRUE keeps the area's picked object while this screen is active (the
    // area's per-tick pass clears it otherwise).
    virtual BOOL KeepsAreaPick() { return FALSE; }

    // Plays a sound once on the interface channel; an empty name plays nothing.
    void PlayGuiSound(const CResRef& cSound);

    int m_nSelectedCharacter = 0;
    int m_nPickedCharacter = -1;
};
