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
#define CRESUI_CONTROLBUTTONID_MULTIPLAYER_PLAYER5 17
#define CRESUI_CONTROLBUTTONID_MULTIPLAYER_MODIFYPLAYER_PLAYER0 0
#define CRESUI_CONTROLBUTTONID_MULTIPLAYER_MODIFYPLAYER_PLAYER5 5

// A slot's portrait button on either layout.
class CUIControlButtonPartyPortrait : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    // The small portrait shown over the button; the same name again
    // changes nothing.
    void SetPortrait(const CResRef& cPortrait);
    CResRef m_cPortrait;
};

// ---- "GUIMP" ----
class CUIControlButtonMultiPlayerReady : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerPortrait : public CUIControlButtonPartyPortrait {
public:
    using CUIControlButtonPartyPortrait::CUIControlButtonPartyPortrait;
    // Opens the slot's character sheet.
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerCharacter : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlEditMultiPlayerChat : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
    // Return hands the typed line to the chat and keeps the keyboard.
    void OnEditReturn(const CString& sText) override;
};
class CUIControlButtonMultiPlayerDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerPermissions : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerExit : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerArbitration : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerKick : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerPermission : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerListenToJoin : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerOptions : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerPermissionsDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerImport : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerOptionsCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerOptionsDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerHelp : public CUIControlButtonClickArea {
public:
    using CUIControlButtonClickArea::CUIControlButtonClickArea;
    void OnPress(int x, int y) override;
};
class CUIControlButtonMultiPlayerRestrictStore : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerCreate : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerDelete : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerCharacterCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerModifyPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerModifyPlayerCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerPopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMultiPlayerCharacterDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};

// ---- "GUISP" ----
class CUIControlButtonSinglePlayerReady : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
class CUIControlButtonSinglePlayerPortrait : public CUIControlButtonPartyPortrait {
public:
    using CUIControlButtonPartyPortrait::CUIControlButtonPartyPortrait;
    // Opens the slot's character sheet.
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerCharacter : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlEditSinglePlayerChat : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
};
class CUIControlButtonSinglePlayerDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerPermissions : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerExit : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerArbitration : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerKick : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerPermission : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
class CUIControlButtonSinglePlayerListenToJoin : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
class CUIControlButtonSinglePlayerOptions : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerPermissionsDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerImport : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
class CUIControlButtonSinglePlayerOptionsCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerOptionsDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerHelp : public CUIControlButtonClickArea {
public:
    using CUIControlButtonClickArea::CUIControlButtonClickArea;
};
class CUIControlButtonSinglePlayerRestrictStore : public CUIControlButtonToggle {
public:
    using CUIControlButtonToggle::CUIControlButtonToggle;
};
class CUIControlButtonSinglePlayerCreate : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerDelete : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerCharacterCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerModifyPlayer : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerModifyPlayerCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSinglePlayerPopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSinglePlayerCharacterDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
