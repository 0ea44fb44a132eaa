// The control classes of the movies, load, save and chapter layouts
// ("GUIMOVIE", "GUILOAD", "GUISAVE", "GUICHAP"). Their screens are not built
// yet: each class is its framework kind under its own name, ready for the
// click operations of its screen.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

// ---- "GUIMOVIE" ----
class CUIControlTextDisplayMoviesList : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
};
class CUIControlButtonMoviesPlay : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonMoviesCredits : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonMoviesDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};

// ---- "GUILOAD" ----
class CUIControlButtonLoadSlot : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlScrollBarLoadSlots : public CUIControlScrollBar {
public:
    using CUIControlScrollBar::CUIControlScrollBar;
};
class CUIControlButtonLoadLoad : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonLoadDelete : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonLoadCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonLoadPortrait : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonLoadPopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};

// ---- "GUISAVE" ----
class CUIControlButtonSaveSlot : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlScrollBarSaveSlots : public CUIControlScrollBar {
public:
    using CUIControlScrollBar::CUIControlScrollBar;
};
class CUIControlButtonSaveSave : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSaveDelete : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSaveCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSavePortrait : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlEditSaveName : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
};
class CUIControlButtonSaveNameAccept : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSaveNameCancel : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlButtonSavePopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};

// ---- "GUICHAP" ----
class CUIControlButtonChapterDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
class CUIControlTextDisplayChapterText : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
};
class CUIControlButtonChapterReplay : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
};
