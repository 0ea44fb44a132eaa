// The controls of the world screen's layouts: the side bar and the party's
// portraits that every in-game screen shows, the message windows' arrows,
// size buttons and text, the action bar's buttons, the clock, the party's
// script switch and the party's load.
#pragma once

#include "game/TimerWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"

class CKestraScreen;

// ---- Side bar ----
// A button that switches to its in-game screen. Its highlighted picture is
// frame (normal frame / 2 + 20) of its cells.
class CUIControlButtonSideBar : public CUIControlButtonToggle {
public:
    CUIControlButtonSideBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // Asks the active screen for the side-bar screen of this control's id;
    // the screens' side-bar update selects the button, never the click.
    void OnLButtonClick(int x, int y) override;
    static WORD SelectedFrameFor(WORD nFrameNormal) { return static_cast<WORD>(nFrameNormal / 2 + 20); }
};

#define QV_SIDEBAR_BUTTON(name, strref)                                            \
    class name : public CUIControlButtonSideBar {                                  \
    public:                                                                        \
        name(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)                     \
            : CUIControlButtonSideBar(pPanel, pRecord) {                           \
            m_nToolTipStrRef = strref;                                             \
        }                                                                          \
    };
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarWorld, 16313)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarMap, 16310)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarJournal, 16308)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarInventory, 16307)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarCharacter, 16306)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarWizSpell, 16309)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarPriestSpell, 14930)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarOptions, 16311)
QV_SIDEBAR_BUTTON(CUIControlButtonSideBarParty, 16312)
#undef QV_SIDEBAR_BUTTON

// The rest button beside the portraits: the active screen's rest.
class CUIControlButtonSideBarRest : public CUIControlButton {
public:
    CUIControlButtonSideBarRest(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// ---- Portraits ----
// A party member's portrait; the control id is its portrait slot. Every
// screen's portraits draw the member's face over the button.
class CUIControlButtonPortraitBase : public CUIControlButton {
public:
    CUIControlButtonPortraitBase(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE nMouseButtons);
    // The portrait slot holds a member.
    BOOL HasMember() const;
    BOOL Render(BOOL bForce) override;

protected:
    // Whether the portrait frames its member while selected, and lights
    // while dragged out; else only the screen's selected member is framed.
    virtual BOOL FramesSelection() const { return FALSE; }
    virtual BOOL IsLit() const { return FALSE; }
};

// The portraits of the in-game screens other than the world screen: a click
// selects the member on the active screen, a double click asks that screen
// for its view of the member, a right click goes back to the world screen
// centred on the member.
class CUIControlButtonPortrait : public CUIControlButtonPortraitBase {
public:
    CUIControlButtonPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
    void OnRButtonClick(int x, int y) override;
};

// The world screen's portraits: a click selects the member, a double click
// centres the view on it, and dragging one portrait onto another exchanges
// the two members' places in the party.
class CUIControlButtonWorldPortrait : public CUIControlButtonPortraitBase {
public:
    CUIControlButtonWorldPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnMouseMove(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnLButtonClick(int x, int y) override;
    void OnLButtonDoubleClick(int x, int y) override;
    // Set while the left button holds this portrait outside it.
    BOOL m_bDraggedOut = FALSE;

protected:
    BOOL FramesSelection() const override { return TRUE; }
    BOOL IsLit() const override { return m_bDraggedOut; }
};

// ---- Message windows ----
// The arrows of the small and large message windows: a press scrolls the
// panel's text (control 3) one line at once; held, it scrolls again at the
// twentieth hover notification and at every one after it.
class CUIControlButtonMessageScroll : public CUIControlButton {
public:
    CUIControlButtonMessageScroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bUp);
    BOOL OnLButtonDown(int x, int y) override;
    BOOL OnLButtonDblClk(int x, int y) override { return OnLButtonDown(x, y); }
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(BYTE bOver) override;
    static constexpr SHORT REPEAT_AT = 20;
    SHORT m_nRepeat = 0;

protected:
    // One line of the panel's text (control 3).
    virtual void ScrollOnce();
    BOOL m_bUp;
};

class CUIControlButtonMessageScrollUp : public CUIControlButtonMessageScroll {
public:
    CUIControlButtonMessageScrollUp(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlButtonMessageScroll(pPanel, pRecord, TRUE) {}
};
class CUIControlButtonMessageScrollDown : public CUIControlButtonMessageScroll {
public:
    CUIControlButtonMessageScrollDown(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlButtonMessageScroll(pPanel, pRecord, FALSE) {}
};
typedef CUIControlButtonMessageScrollUp CUIControlButtonMessageLargeScrollUp;
typedef CUIControlButtonMessageScrollDown CUIControlButtonMessageLargeScrollDown;

// A size button: moves the world screen's message text from its window
// (nFrom) to another one (nTo); nDisplay is the new window's text control.
// pView is the area view the new window leaves, null where the view stays;
// with bChat the window's chat display (control 3) moves along.
class CUIControlButtonMessageResize : public CUIControlButton {
public:
    CUIControlButtonMessageResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, DWORD nFrom, DWORD nTo,
                                  DWORD nDisplay, DWORD nSizeButton, BOOL bResetOwnLook, const RECT* pView,
                                  BOOL bChat = FALSE);
    void OnLButtonUp(int x, int y) override;

private:
    DWORD m_nFrom;
    DWORD m_nTo;
    DWORD m_nDisplay;
    DWORD m_nSizeButton;
    BOOL m_bResetOwnLook;
    const RECT* m_pView;
    BOOL m_bChat;
};

// The small window grows to the middle one, which shrinks back with its
// minimise button.
class CUIControlButtonMessageSmallResize : public CUIControlButtonMessageResize {
public:
    CUIControlButtonMessageSmallResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
class CUIControlButtonMessageExpandedMinimize : public CUIControlButtonMessageResize {
public:
    CUIControlButtonMessageExpandedMinimize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
// The middle window grows to the dialog window's size, which goes back to
// the middle one.
class CUIControlButtonMessageExpandedResize : public CUIControlButtonMessageResize {
public:
    CUIControlButtonMessageExpandedResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
class CUIControlButtonDialogResize : public CUIControlButtonMessageResize {
public:
    CUIControlButtonDialogResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
// The medium and large windows turn into each other, their chat with them.
class CUIControlButtonMessageMediumResize : public CUIControlButtonMessageResize {
public:
    CUIControlButtonMessageMediumResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};
class CUIControlButtonMessageLargeResize : public CUIControlButtonMessageResize {
public:
    CUIControlButtonMessageLargeResize(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
};

// The text of the message windows: it shows another display's lines and
// owns none.
class CUIControlTextDisplayMessage : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayMessage(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    // Replies light up under the pointer, and a click chooses one, only
    // while the world screen is in a conversation.
    void SetHighlight(POSITION posBossItem) override;
    void ClearHighlight() override;
    void OnItemSelected(LONG nMarker) override;
};

// The dialog's continue (or end) button: a click more than 600 ms after the
// last dialog input chooses the default reply; the button then waits for
// the next state to show it again.
class CUIControlButtonWorldDialogContinue : public CUIControlButton {
public:
    CUIControlButtonWorldDialogContinue(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// A text display that shows another display's lines.
class CUIControlTextDisplayShared : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayShared(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlTextDisplay(pPanel, pRecord, FALSE) {}
};

// ---- Action bar, clock, party ----
// One of the twelve buttons of the action bar; both mouse buttons.
class CUIControlButtonActionBar : public CUIControlButton {
public:
    CUIControlButtonActionBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void OnRButtonClick(int x, int y) override;
    // The bar's face for the position (or the control's own, greyed when
    // the position is disabled), then its icons.
    BOOL Render(BOOL bForce) override;
};

// The clock: a turning gear while the game clock runs and a dial that
// shows the hour, greyed while the clock stands; a click pauses or resumes
// play.
class CUIControlButtonWorldClock : public CUIControlButtonToggle {
public:
    CUIControlButtonWorldClock(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    // Every update: the gear turns and the dial follows the game time while
    // the clock runs.
    void OnMouseOver(BYTE bOver) override;
    // The dial's frame at a game time: the hour of the day shifted by 11.
    static LONG DialFrame(DWORD nGameTime) {
        constexpr DWORD nDay = CTimerWorld::TICKS_PER_DAY;
        return static_cast<LONG>(((nGameTime % nDay) / CTimerWorld::TICKS_PER_HOUR + 11u) % 24u);
    }
    static constexpr const char* GEAR_CELL = "CGEAR";
    static constexpr const char* DIAL_CELL = "CDIAL";
    static constexpr LONG GEAR_FRAMES = 8;
    LONG m_nGearFrame = 0;
    LONG m_nDialFrame = 11;
    // The dial is drawn grey while the clock stands.
    BOOL m_bDialGrey = TRUE;
    BOOL m_bClockRan = FALSE;
    // The button, then the gear's and the dial's frames over it.
    BOOL Render(BOOL bForce) override;
    CVidCell m_vcGear;
    CVidCell m_vcDial;
};

// Switches the party's own scripts off and on. Its cells keep the "on"
// pictures two frames after the "off" ones; the button is built showing
// the game's switch as it stands.
class CUIControlButtonPartyAI : public CUIControlButton {
public:
    CUIControlButtonPartyAI(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    static constexpr DWORD STRREF_ON = 15918;
    static constexpr DWORD STRREF_OFF = 15917;
    static constexpr WORD ON_FRAMES = 2;

private:
    // The tooltip and frames of the state, from the state shown now.
    void ShowState(BOOL bOn);
    BOOL m_bShownOn = FALSE;
};

class CUIControlButtonSelectAll : public CUIControlButton {
public:
    CUIControlButtonSelectAll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// The party's load: the value at the top left, the limit at the bottom
// right, the value's digits in a font that warns as the load nears and
// passes the limit.
class CUIControlButtonEncumbrance : public CUIControlButton {
public:
    CUIControlButtonEncumbrance(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void SetEncumbrance(LONG nValue, LONG nLimit);
    void SetIconState(LONG nValue, LONG nLimit);
    BOOL Render(BOOL bForce) override;
    // "NUMBER" up to 80 % of the limit (and without one), "NUMBER2" above,
    // "NUMBER3" past the limit.
    static const char* ValueFontFor(DWORD nValue, DWORD nLimit);
    // Frame 1 once the icon value reaches a limit.
    static WORD IconFrameFor(LONG nValue, LONG nLimit) { return nLimit != 0 && nValue >= nLimit ? 1 : 0; }
    // Decimal digits of a number; 0 has one.
    static LONG DigitCount(DWORD nNumber);
    LONG m_nValue = 0;
    LONG m_nLimit = 0;
    LONG m_nIconValue = 0;
    LONG m_nIconLimit = 0;

private:
    // Draws the digits of nNumber with the first at x and each next one a
    // step to the right.
    void RenderDigits(DWORD nNumber, LONG x, LONG y, LONG nStep, const RECT& rClip);
    // Draws the current frame of a cell with its top-left corner at (x, y).
    static void DrawFrameAt(CVidCell& cCell, LONG x, LONG y, const RECT& rClip);

    CVidFont m_cDigitFont;
    // The pair last written to the log, so that each new load is told once.
    LONG m_nLoggedValue = -1;
    LONG m_nLoggedLimit = -1;
};
