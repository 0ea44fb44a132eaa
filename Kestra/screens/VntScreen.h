// The game-level base of every screen: the screen's user-interface manager,
// the party member it shows, the mouse wheel, the side bar and portrait row
// that all in-game screens share, and small helpers for texts, labels and
// interface sounds.
#pragma once

#include <atomic>
#include <functional>

#include "AfxList.h"
#include "AfxString.h"
#include "TkScreen.h"
#include "screens/KestraScreenDoor.h"
#include "ui/UIManager.h"

class CGameArea;
class CGameSprite;
class CResRef;
class CUIControlButtonAutoRepeat;
class CUIControlScrollBar;
class CUIControlTextDisplay;
class CUIPanel;

class CKestraScreen : public CKestraScreenDoor {
public:
    CKestraScreen();
    ~CKestraScreen() override;

    // ---- Engine slots ----
    void SetViewport(const RECT* pRect) override;
    // Hands a half-typed entry from the active screen to the next one.
    void SelectScreen(CTalvikScreen* pScreen) override;
    BOOL CheckMouseWheel() override;
    void OnMouseWheel(BOOL bUp, int nNotches, int nScrollLines, WORD wKeyFlags) override;
    void InvalidateScreen() override;

    // ---- Game slots (declared by CKestraScreenDoor) ----
    CUIManager* GetManager() override { return &m_cUIManager; }
    int GetSelectedCharacter() override;
    int GetPickedCharacter() override;
    void SelectCharacter(int nSlot) override;
    // The rest question's answer: button 0 rests, 1 rests until healed, any
    // other rests not; TRUE when the party rested.
    BOOL AnswerRestQuestion(int nButton);
    void UpdateCursorShape() override;
    void UpdatePortraits(DWORD nPanel) override;
    void UpdateSideBarButtons() override;
    // Buttons 0 to 7 of the side-bar panel selected for the active screen,
    // button 8 (the party) only in a session.
    void UpdateSideBarButtonsOf(CUIPanel* pPanel);
    void EnableControl(DWORD nPanel, DWORD nControl, BOOL bEnable) override;
    void OnCharacterChanged(LONG nCharacterId) override;
    void SaveTextEntry(CString& sText, int& nState) override;

    // ---- Helpers for screens ----
    // Formats into the text area. The format is the program's own text:
    // outside text goes in through "%s", never as the format.
    void TextAreaPrintf(CUIControlTextDisplay* pText, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
    // The same for one text as it stands, up to a zero byte as "%s" prints
    // it, without a pass through the formatter.
    void TextAreaLine(CUIControlTextDisplay* pText, LPCSTR szText);
    void LabelPrintf(CUIPanel* pPanel, DWORD nControl, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));
    void SetLabelColor(CUIPanel* pPanel, DWORD nControl, BOOL bUseColor, DWORD rgbColor);
    // Side-bar buttons 0..8: world, area map, journal, inventory, character
    // record, wizard and priest spell books, options, party formation.
    void SelectSideBarScreen(int nButton);
    // Runs fn on the selected party member, held exclusively (bDeny) or
    // shared, waiting while another thread holds it; FALSE when there is no
    // such member or it is not a creature.
    BOOL WithSelectedMember(BOOL bDeny, const std::function<void(CGameSprite&)>& fn);
    // The same for the creature of registry entry nId.
    BOOL WithMember(LONG nId, BOOL bDeny, const std::function<void(CGameSprite&)>& fn);
    // Runs a key-map action that every in-game screen shares (a side-bar
    // screen or resting); FALSE when the key is not such an action.
    BOOL HandleKeymapAction(BYTE nKeyCode);

    // Loads a layout of the 640 x 480 interface for the display: doubled in
    // double-size mode, centred on the screen, with the application's four
    // margin panels added.
    void LoadCentredLayout(const CResRef& cName);
    // What every screen's mouse handlers tell the pointer.
    static void SetPointerPressed(BOOL bPressed);
    // The focus pause: while the program loses the input focus, a host that
    // nHosts (KESTRASCREEN_FOCUS_PAUSE_*) names pauses the shared game
    // (unless it is paused already); while it regains the focus, it resumes
    // the game only when this pause was what stopped it, so a game the
    // players had paused stays paused. A change of screen without a change
    // of focus does nothing. Answers whether the pause changed.
    static BOOL PauseOnFocusChange(BOOL bActivating, BYTE nHosts);
    // The render of a screen of panels: the panels, the pointer's step, and
    // the frame presented.
    void RenderPanels();

    // ---- The pop-up stack (VntScreenPopups.cpp) ----
    // Pop-ups stand on one another: only the top one takes input; the one
    // below it, or the main panels under the first, stay covered while it
    // stands and come back when it goes. Each screen says what opening,
    // closing, covering and uncovering do to its panels.
    CUIPanel* GetTopPopupPanel() const { return m_lPopupPanels.IsEmpty() ? nullptr : m_lPopupPanels.GetTail(); }
    BOOL HasPopups() const { return !m_lPopupPanels.IsEmpty(); }
    // Covers what is below, stacks the layout's panel nPanel and opens it;
    // FALSE, logged, when the layout has no such panel.
    BOOL PushPopup(DWORD nPanel);
    // Closes the top pop-up and uncovers what is below; FALSE with none open.
    BOOL PopPopup();
    virtual void OnPopupOpened(CUIPanel* pPanel);
    virtual void OnPopupClosed(CUIPanel* pPanel);
    virtual void OnPopupCovered(CUIPanel* pPanel, BOOL bCovered);
    virtual void OnMainPanelCovered(BOOL /*bCovered*/) {}
    // Shows or hides a pop-up panel of the layout (nothing when pPanel is
    // null): a shown one is drawn again, a hidden one has the panel nUnder
    // below it drawn again, or the whole screen for POPUP_UNDER_SCREEN.
    // TRUE when a panel was shown, for the screen's pop-up sound.
    static constexpr DWORD POPUP_UNDER_SCREEN = 0xFFFFFFFF;
    BOOL ShowPopupOver(CUIPanel* pPanel, BOOL bShow, DWORD nUnder);
    // A field that holds the keyboard lets it go (a pop-up's change of top).
    void ReleaseKeyboardCapture();
    // A message pop-up: its text (control 3) from nStrRef with the text's
    // spoken sound started, and the texts of its first nButtons buttons.
    void FillMessagePanel(CUIPanel* pPanel, LONG nStrRef, const LONG* pButtonTexts, int nButtons);

    // ---- Keys (VntScreenKeys.cpp) ----
    // The 90 keys the in-game screens watch, in the order their handlers
    // count on, each with the delay before it repeats that fnDelay gives
    // (255: never); answers how many were written.
    static int FillWatchedKeys(CKeyInfo* pKeys, BYTE (*fnDelay)(BYTE nKey));
    // The usual delay: the keys that act once a press (Escape, space, End,
    // Home, Print Screen, Insert, the number pad, the function keys, Num
    // Lock, Enter, Tab) never repeat; the others repeat at once.
    static BYTE StandardKeyDelay(BYTE nKey);

    CUIManager m_cUIManager;
    CTypedPtrList<CPtrList, CUIPanel*> m_lPopupPanels;
    CUIControlScrollBar* m_pWheelScrollBar;
    CUIControlButtonAutoRepeat* m_pWheelUpButton;
    CUIControlButtonAutoRepeat* m_pWheelDownButton;
};
