// The control classes of the connection screen's layout "GUICONN". Buttons
// take their captions from the string table when they are built.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"

class CScreenConnection;

// A button of the connection screen with a caption from the string table
// (none for -1), and the way to its screen.
class CUIControlButtonConnection : public CUIControlButton {
public:
    CUIControlButtonConnection(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, LONG nCaption);

protected:
    CScreenConnection* GetScreen() const;
};

// The choice toggles draw the chosen one in a frame of their own: the
// protocol and game-kind toggles frame 0 chosen and 1 not, the serial
// port and rate toggles the other way round (bChosenFirst clear).
class CUIControlButtonConnectionToggle : public CUIControlButtonToggle {
public:
    CUIControlButtonConnectionToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, const CString& sCaption,
                                     BOOL bChosenFirst = TRUE);
};

// ---- Main panel 0 ----
// Opens the protocol pop-up (panel 1).
class CUIControlButtonConnectionProtocols : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionProtocols(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Asks whether to quit.
class CUIControlButtonConnectionExit : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionExit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Opens the game-kind pop-up (panel 24), the first step of a new game.
class CUIControlButtonConnectionNewGame : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionNewGame(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonConnectionJoinGame : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionJoinGame(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonConnectionLoadGame : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionLoadGame(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonConnectionMovies : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionMovies(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // The movies screen with the seen movies listed.
    void OnLButtonClick(int x, int y) override;
};

// ---- Pop-ups ----
// Closes the current pop-up.
class CUIControlButtonConnectionCancel : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Accepts the current pop-up.
class CUIControlButtonConnectionDone : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// An answer of a message pop-up: hands its number (its id - 1) to the screen.
class CUIControlButtonConnectionPopup : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionPopup(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonConnectionProtocol : public CUIControlButtonConnectionToggle {
public:
    CUIControlButtonConnectionProtocol(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonConnectionSettings : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionSettings(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
class CUIControlButtonConnectionSerialPort : public CUIControlButtonConnectionToggle {
public:
    CUIControlButtonConnectionSerialPort(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
class CUIControlButtonConnectionBaudRate : public CUIControlButtonConnectionToggle {
public:
    CUIControlButtonConnectionBaudRate(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
class CUIControlButtonConnectionSessionAccept : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionSessionAccept(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // Hosts the session for the game chosen: a new one, or the saved game
    // picked on the load screen.
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonConnectionNewCharacter : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionNewCharacter(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // Character creation for no party slot, to be written to a file.
    void OnLButtonClick(int x, int y) override;
};
// The three choices of the game-start panel 21, which no road of the screen
// opens: built with the layout so that the panel is whole, they act on
// nothing.
class CUIControlButtonConnectionGameStart : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionGameStart(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
class CUIControlButtonConnectionGameKind : public CUIControlButtonConnectionToggle {
public:
    CUIControlButtonConnectionGameKind(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonConnectionAnswer : public CUIControlButtonConnection {
public:
    CUIControlButtonConnectionAnswer(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // The ready-party pop-up's answer of this button (control 1 or 2).
    void OnLButtonClick(int x, int y) override;
};

// A text field of the connection pop-ups; the setting it edits: 0 the
// session name, 1 the session password, 2 the player name, 3 the address,
// 4 the phone number.
class CUIControlEditConnectionField : public CUIControlEdit {
public:
    CUIControlEditConnectionField(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, int nSetting);
    void OnKeyDown(SHORT nKey) override;

    int m_nSetting;
};

// The lists of the pop-ups: modems (panel 3), sessions (panel 5) and the
// session list of panel 11.
class CUIControlTextDisplayConnectionChoices : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
};
// A clicked line of the two session lists reports its marker, the
// session's place in the session layer's list.
class CUIControlTextDisplayConnectionSessions : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
    void OnItemSelected(LONG nMarker) override;
};
class CUIControlTextDisplayConnectionList : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
    void OnItemSelected(LONG nMarker) override;
};
