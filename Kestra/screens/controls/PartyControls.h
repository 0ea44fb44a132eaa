// The control classes of the party formation layouts "GUIMP" (multiplayer)
// and "GUISP" (single player), the same places and roles under each
// screen's own names. The classes whose action is built run it on their
// screen; the others are their framework kind under their own name.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlButtonClickArea.h"
#include "ui/UIControlEdit.h"
#include "res/TkResRef.h"

// The player buttons of panel 0 and the player choices of panel 4.
#define CRESUI_CONTROLBUTTONID_MULTIPLAYER_PLAYER0 12
// The last id of the run, itself included: 12 to 17 makes six buttons, and id 15 is the player of
// index 3.
#define CRESUI_CONTROLBUTTONID_MULTIPLAYER_PLAYER5 17
// Here the ids start at 0, so an id is the player index without any subtraction. They can be this
// low because control ids are told apart by their panel.
#define CRESUI_CONTROLBUTTONID_MULTIPLAYER_MODIFYPLAYER_PLAYER0 0
// Inclusive as well, and as long as the run of player buttons, so each of the six players has a
// choice.
#define CRESUI_CONTROLBUTTONID_MULTIPLAYER_MODIFYPLAYER_PLAYER5 5

// A button of either layout whose caption is a string table text set when
// it is made.
class CUIControlButtonPartyCaption : public CUIControlButton {
public:
    // The caption's string id is a third argument, so derived classes cannot simply inherit this
    // constructor and still offer the usual two-argument form. Each writes a constructor of its
    // own that fills in its text.
    CUIControlButtonPartyCaption(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nCaption);
};

// A slot's ready toggle on either layout: its picture's first frame is the
// ticked box, then the empty one, the pressed one and the disabled one,
// which it shows whether ticked or not.
class CUIControlButtonPartyReady : public CUIControlButtonToggle {
public:
    // Sets the frame numbers after the base is built; classes derived from this one inherit the
    // constructor and with it the frames.
    CUIControlButtonPartyReady(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};

// A slot's portrait button on either layout.
class CUIControlButtonPartyPortrait : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    // The small portrait shown over the button; the same name again
    // changes nothing.
    void SetPortrait(const CResRef& cPortrait);
    // The button, then the portrait over it, 4 pixels in (8 at double size).
    BOOL Render(BOOL bForce) override;
    // Change it through SetPortrait, which also asks for the redraw; a name written here directly
    // would not show until something else redraws the button.
    CResRef m_cPortrait;
};

// ---- "GUIMP" ----
class CUIControlButtonMultiPlayerReady : public CUIControlButtonPartyReady {
public:
    using CUIControlButtonPartyReady::CUIControlButtonPartyReady;
    // Turns the slot's ready state around in the game's multiplayer settings rather than in the
    // button.
    void OnLButtonClick(int x, int y) override;
};
// Inherits the drawing and the stored picture name, and adds just the click; the single-player
// twin does the same for its own screen.
class CUIControlButtonMultiPlayerPortrait : public CUIControlButtonPartyPortrait {
public:
    using CUIControlButtonPartyPortrait::CUIControlButtonPartyPortrait;
    // Opens the slot's character sheet.
    void OnLButtonClick(int x, int y) override;
};
// One of the six player buttons, whose ids start at 12; the screen is told the index within the
// run, not the id.
class CUIControlButtonMultiPlayerPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    // Passes a player index from 0 to 5 for the ids 12 to 17.
    void OnLButtonClick(int x, int y) override;
};
// The character button of a slot; like the portrait it converts its id to a slot, but it counts
// from a first id of its own.
class CUIControlButtonMultiPlayerCharacter : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    // Leaves it to the screen what a click on this slot's character means.
    void OnLButtonClick(int x, int y) override;
};
class CUIControlEditMultiPlayerChat : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
    // Return hands the typed line to the chat and keeps the keyboard.
    void OnEditReturn(const CString& sText) override;
};
// Starts the game from the multiplayer screen. The classes that close a pop-up with the same
// caption are separate, because their click goes to OnDonePopup instead.
class CUIControlButtonMultiPlayerDone : public CUIControlButtonPartyCaption {
public:
    // The caption is the same string, 11973, as that of the pop-ups' Done buttons and of the
    // single-player twin.
    CUIControlButtonMultiPlayerDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
    void OnLButtonClick(int x, int y) override;
};
// Opens the permissions pop-up itself, under the interface lock, instead of handing the click to a
// handler of the screen.
class CUIControlButtonMultiPlayerPermissions : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerPermissions(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 10156) {}
    void OnLButtonClick(int x, int y) override;
};
// The click goes to the screen's leave handler, which decides how the screen is left.
class CUIControlButtonMultiPlayerExit : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerExit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13906) {}
    void OnLButtonClick(int x, int y) override;
};
// Named for arbitration, but its click runs the screen's handler for reforming the party.
class CUIControlButtonMultiPlayerArbitration : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerArbitration(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 18816) {}
    void OnLButtonClick(int x, int y) override;
};
// One per player; the control id is handed on as the player's number, so the ids in the layout
// must follow the player order from 0.
class CUIControlButtonMultiPlayerKick : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    // Takes no lock and checks nothing itself; the screen receives the bare number.
    void OnLButtonClick(int x, int y) override;
};
// One class for all the permission toggles: the id tells the screen which permission is meant, and
// the button's state goes along.
class CUIControlButtonMultiPlayerPermission : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    // Replaces the toggle's click without calling it, so a click by itself does not change the
    // tick.
    void OnLButtonClick(int x, int y) override;
};
// Works like the permission toggle but passes no id, as the screen's handler serves this one
// purpose.
class CUIControlButtonMultiPlayerListenToJoin : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    void OnLButtonClick(int x, int y) override;
};
// The counterpart of the permissions button for the options pop-up, with the same locking.
class CUIControlButtonMultiPlayerOptions : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerOptions(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13905) {}
    void OnLButtonClick(int x, int y) override;
};
// Closes its pop-up through OnDonePopup, the same call the Done buttons of the options and
// character pop-ups make. The screen has to know for itself which pop-up is open.
class CUIControlButtonMultiPlayerPermissionsDone : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerPermissionsDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
    void OnLButtonClick(int x, int y) override;
};
// A toggle by its look, but the click passes the id alone, without the selected state.
class CUIControlButtonMultiPlayerImport : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    void OnLButtonClick(int x, int y) override;
};
// Ends its pop-up through OnCancelPopup, which the other multiplayer Cancel buttons share.
class CUIControlButtonMultiPlayerOptionsCancel : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerOptionsCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13727) {}
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerOptionsDone : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerOptionsDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
    void OnLButtonClick(int x, int y) override;
};
// A click area, not a drawn button, so it acts on the press. It belongs on the options pop-up and
// asserts on any other panel.
class CUIControlButtonMultiPlayerHelp : public CUIControlButtonClickArea {
public:
    using CUIControlButtonClickArea::CUIControlButtonClickArea;
    void OnPress(int x, int y) override;
};
// The one multiplayer toggle that flips itself in its click handler; the permission and listen
// toggles leave their state to the screen.
class CUIControlButtonMultiPlayerRestrictStore : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    // The new state is set before the screen is called, so the screen can read it from the button.
    void OnLButtonClick(int x, int y) override;
};
// Hands the click to the screen's create handler; the single-player class of this role does the
// same on its own screen.
class CUIControlButtonMultiPlayerCreate : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerCreate(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13954) {}
    void OnLButtonClick(int x, int y) override;
};
// Shares the popup's pattern with the create button: a fixed caption and a call without arguments,
// so the screen must already know which slot is meant.
class CUIControlButtonMultiPlayerDelete : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13957) {}
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerCharacterCancel : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerCharacterCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13727) {}
    void OnLButtonClick(int x, int y) override;
};
// A player choice with an id from 0 to 5, which is passed unchanged as the player index.
class CUIControlButtonMultiPlayerModifyPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerModifyPlayerCancel : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerModifyPlayerCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13727) {}
    void OnLButtonClick(int x, int y) override;
};
// Used for numbered pop-up buttons whose layout ids start at 1; the click passes the id less one.
// No caption is set here, so the class fits any message.
class CUIControlButtonMultiPlayerPopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
// Accepts the character pop-up through OnDonePopup; its Cancel partner calls OnCancelPopup.
class CUIControlButtonMultiPlayerCharacterDone : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonMultiPlayerCharacterDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
    void OnLButtonClick(int x, int y) override;
};

// ---- "GUISP" ----
class CUIControlButtonSinglePlayerReady : public CUIControlButtonPartyReady {
public:
    using CUIControlButtonPartyReady::CUIControlButtonPartyReady;
};
// Clicks reach the single-player screen; otherwise the same as the multiplayer portrait, with the
// same first portrait id.
class CUIControlButtonSinglePlayerPortrait : public CUIControlButtonPartyPortrait {
public:
    using CUIControlButtonPartyPortrait::CUIControlButtonPartyPortrait;
    // Opens the slot's character sheet.
    void OnLButtonClick(int x, int y) override;
};
// Adds no click handler, while its multiplayer twin reports a player index; a click here does what
// the plain button does.
class CUIControlButtonSinglePlayerPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
// Uses the same first character id as the multiplayer layout, so a slot has the same control id in
// both.
class CUIControlButtonSinglePlayerCharacter : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlEditSinglePlayerChat : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
};
// Starts the game; its handler holds no lock while it calls the screen.
class CUIControlButtonSinglePlayerDone : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
    void OnLButtonClick(int x, int y) override;
};
// Opens the same permissions panel id as the multiplayer button, but on the single-player screen.
class CUIControlButtonSinglePlayerPermissions : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerPermissions(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 10156) {}
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerExit : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerExit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13906) {}
    void OnLButtonClick(int x, int y) override;
};
// Runs the reform party handler, as its multiplayer twin does.
class CUIControlButtonSinglePlayerArbitration : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerArbitration(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 18816) {}
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerKick : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
// Without a handler of its own it keeps the toggle's click, whereas the multiplayer class replaces
// that click.
class CUIControlButtonSinglePlayerPermission : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
class CUIControlButtonSinglePlayerListenToJoin : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
// Has its caption but no click of its own, so unlike the multiplayer button it opens no pop-up.
class CUIControlButtonSinglePlayerOptions : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerOptions(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13905) {}
};
class CUIControlButtonSinglePlayerPermissionsDone : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerPermissionsDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
};
class CUIControlButtonSinglePlayerImport : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
class CUIControlButtonSinglePlayerOptionsCancel : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerOptionsCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13727) {}
};
class CUIControlButtonSinglePlayerOptionsDone : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerOptionsDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
};
// Does not override OnPress, so no option text is requested from the single-player screen.
class CUIControlButtonSinglePlayerHelp : public CUIControlButtonClickArea {
public:
    using CUIControlButtonClickArea::CUIControlButtonClickArea;
};
class CUIControlButtonSinglePlayerRestrictStore : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
// Acts on the single-player screen; caption and call match the multiplayer class.
class CUIControlButtonSinglePlayerCreate : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerCreate(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13954) {}
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerDelete : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13957) {}
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerCharacterCancel : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerCharacterCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13727) {}
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerModifyPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
// Sets the Cancel caption alone; the character pop-up's Cancel is the single-player one that
// reaches OnCancelPopup.
class CUIControlButtonSinglePlayerModifyPlayerCancel : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerModifyPlayerCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 13727) {}
};
// Counts its buttons as the multiplayer pop-up does: id 1 becomes 0 for the screen.
class CUIControlButtonSinglePlayerPopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
// The single-player Done class that closes a pop-up through OnDonePopup; the permissions and
// options ones set just their caption.
class CUIControlButtonSinglePlayerCharacterDone : public CUIControlButtonPartyCaption {
public:
    CUIControlButtonSinglePlayerCharacterDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlButtonPartyCaption(pPanel, pRecord, 11973) {}
    void OnLButtonClick(int x, int y) override;
};
