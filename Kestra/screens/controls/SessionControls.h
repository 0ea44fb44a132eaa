// The control classes of the movies, load, save and chapter layouts
// ("GUIMOVIE", "GUILOAD", "GUISAVE", "GUICHAP"). Those of the movies, load
// and save screens act on them; the others are still their framework kind
// under their own name, ready for the click operations of their screens.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

// ---- "GUIMOVIE" ----
// Each finds the movies screen through its manager.
class CUIControlTextDisplayMoviesList : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
    // A line's marker is its movie's place in the list.
    void OnItemSelected(LONG nMarker) override;
};
class CUIControlButtonMoviesPlay : public CUIControlButton {
public:
    CUIControlButtonMoviesPlay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMoviesCredits : public CUIControlButton {
public:
    CUIControlButtonMoviesCredits(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonMoviesDone : public CUIControlButton {
public:
    CUIControlButtonMoviesDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// ---- "GUILOAD" and "GUISAVE" ----
// The slot list's bar: each step, page and drag moves the list of the load
// or save screen that owns its manager.
class CUIControlScrollBarGameSlots : public CUIControlScrollBar {
public:
    using CUIControlScrollBar::CUIControlScrollBar;
    void OnKnobMoved() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnPageUp(SHORT nLines) override;
    void OnPageDown(SHORT nLines) override;
};

// ---- "GUILOAD" ----
// Each finds the load screen through its manager; a control of another
// screen's manager does nothing.
class CUIControlButtonLoadSlot : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    // The button, then its slot's screen picture.
    BOOL Render(BOOL bForce) override;
    // The slot's picture: a double click loads its game.
    void OnLButtonDoubleClick(int x, int y) override;
};
class CUIControlScrollBarLoadSlots : public CUIControlScrollBarGameSlots {
public:
    using CUIControlScrollBarGameSlots::CUIControlScrollBarGameSlots;
};
class CUIControlButtonLoadLoad : public CUIControlButton {
public:
    CUIControlButtonLoadLoad(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonLoadDelete : public CUIControlButton {
public:
    CUIControlButtonLoadDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonLoadCancel : public CUIControlButton {
public:
    CUIControlButtonLoadCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// Id 40 + 6n + m: portrait m of slot n.
class CUIControlButtonLoadPortrait : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    BOOL Render(BOOL bForce) override;
};
// The pop-ups' buttons: the error pop-up's answer, or the notice closed.
class CUIControlButtonLoadPopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};

// ---- "GUISAVE" ----
// Each finds the save screen through its manager, as the load screen's do.
class CUIControlButtonSaveSlot : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    // The list's picture: a double click chooses the slot (the name
    // pop-up's picture does nothing).
    void OnLButtonDoubleClick(int x, int y) override;
    // The name pop-up's shows the chosen slot's.
    BOOL Render(BOOL bForce) override;
};
class CUIControlScrollBarSaveSlots : public CUIControlScrollBarGameSlots {
public:
    using CUIControlScrollBarGameSlots::CUIControlScrollBarGameSlots;
};
class CUIControlButtonSaveSave : public CUIControlButton {
public:
    CUIControlButtonSaveSave(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSaveDelete : public CUIControlButton {
public:
    CUIControlButtonSaveDelete(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSaveCancel : public CUIControlButton {
public:
    CUIControlButtonSaveCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSavePortrait : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    BOOL Render(BOOL bForce) override;
};
// The save name: Enter is the screen's, which saves.
class CUIControlEditSaveName : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
};
class CUIControlButtonSaveNameAccept : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonSaveNameCancel : public CUIControlButton {
public:
    CUIControlButtonSaveNameCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// The delete question's and the error notice's buttons.
class CUIControlButtonSavePopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};

// ---- "GUICHAP" (ChapterControls.cpp) ----
// Done: the chapter screen ends the text at its next update, outside the
// lock the click holds (a store-bound text may wait there for the players).
class CUIControlButtonChapterDone : public CUIControlButton {
public:
    CUIControlButtonChapterDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
// The text area scrolls by the chapter screen's clock.
class CUIControlTextDisplayChapter : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
    void OnMouseOver(BYTE bOver) override;
};
class CUIControlButtonChapterReplay : public CUIControlButton {
public:
    CUIControlButtonChapterReplay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
