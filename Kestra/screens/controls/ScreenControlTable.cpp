// The screens' controls: which class of control each layout of the screens
// makes for a panel and a control id. The screens hand these tables to the
// control factory at start-up, so that the user-interface framework knows
// no screen.
#include "screens/controls/ScreenControlTable.h"

#include <new>

#include "screens/controls/CharacterControls.h"
#include "screens/controls/CharacterDualClassControls.h"
#include "screens/controls/CharacterLookControls.h"
#include "screens/controls/ConnectionControls.h"
#include "screens/controls/CreateCharControls.h"
#include "screens/controls/CreateCharLookControls.h"
#include "screens/controls/CreateCharNumberControls.h"
#include "screens/controls/InventoryControls.h"
#include "screens/controls/InventoryPopupControls.h"
#include "screens/controls/JournalControls.h"
#include "screens/controls/MapControls.h"
#include "screens/controls/OptionsControls.h"
#include "screens/controls/PartyControls.h"
#include "screens/controls/SessionControls.h"
#include "screens/controls/SpellBookControls.h"
#include "screens/controls/StartControls.h"
#include "screens/controls/StoreControls.h"
#include "screens/controls/WorldContainerControls.h"
#include "screens/controls/WorldControls.h"
#include "screens/controls/WorldMapControls.h"
#include "screens/controls/WorldPanelControls.h"
#include "ui/UIControlButtonClickArea.h"
#include "ui/UIControlButtonIcon.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlFactory.h"
#include "ui/UIControlInfo.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

// Builds one control of class T from the two arguments that a row's maker receives. T needs a
// constructor callable with a panel and a record, and its pointer must convert to CUIControlBase,
// or the table does not compile. One instance of the template can serve many ids: the one for
// CUIControlButtonStartMenu makes ids 0 to 3 of its panel, so the new object can learn which of
// them it is only from the record. A class whose constructor wants a further value needs a maker
// of its own, as the connection fields have.
template <class T>
CUIControlBase* Make(CUIPanel* pPanel, const UI_CONTROL_INFO* pInfo) {
    // The nothrow form gives a null pointer when the memory for the object cannot be had, and that
    // null goes back to the caller as an ordinary result. An exception thrown by T's own
    // constructor still passes through. No pointer to the object is kept here, so whoever receives
    // the result has to take charge of it.
    return new (std::nothrow) T(pPanel, pInfo);
}

// Builds an edit field of the connection screen and hands it SETTING as a third constructor
// argument. A row stores a plain function pointer, which has no room for an extra value, so the
// number is part of the function itself: &MakeConnectionField<3> and &MakeConnectionField<0> are
// two functions with one signature. The rows that use it are written out in braces, because ROW
// would wrap the name in Make. The connection table uses the numbers 0 to 4.
template <int SETTING>
CUIControlBase* MakeConnectionField(CUIPanel* pPanel, const UI_CONTROL_INFO* pInfo) {
    // SETTING is fixed at compile time, so the field's number comes from the row that matched and
    // not from the layout's record. A failed allocation gives null here as in Make.
    return new (std::nothrow) CUIControlEditConnectionField(pPanel, pInfo, SETTING);
}

// Written in both id places of a row to stand for whatever id the layout gives, instead of a
// numbered range. Two rows use it: the scroll bars in panel 2 of the load table and the buttons in
// panels 6 to 12 of the options table. Each is the last row of its table. In the options table it
// overlaps rows that name their id, such as the button at panel 7, id 13, so keep the named rows
// ahead of it.
const DWORD ANY = CUICONTROLFACTORY_ANY_ID;
// A row is filled by position: first and last panel, first and last control id, kind of control,
// maker. Both ends belong to a range, which is why a single place repeats its number: 5, 5, 1, 1
// is control 1 of panel 5 alone, while 1, 3, 1, 2 covers ids 1 and 2 in each of the panels 1 to 3,
// six places in all. Exchanging the panel pair and the id pair still compiles and simply moves the
// row to other places.
typedef SUIControlFactoryRow SFactoryRow;

// Writes a row whose class can be built by Make: the class name becomes the template argument and
// the row holds the address of that instance. For example, 0, 0, 0, 3, BUTTON,
// CUIControlButtonStartMenu ends in &Make<CUIControlButtonStartMenu>. There is no comma at the
// end, so the list that uses it supplies the separators. The row-list macros further down hold ROW
// unexpanded until a table uses them, so it has to stay defined up to the last table.
#define ROW(p1, p2, i1, i2, kind, cls) \
    { p1, p2, i1, i2, kind, &Make<cls> }
// The preprocessor replaces these five words everywhere below, also where the row-list macros are
// expanded, so none of them can serve as an identifier in the rest of the file. Unlike ROW, they
// are not undefined after the tables. The kind in a row has to agree with the class beside it, and
// nothing compares the two at compile time: BUTTON next to CUIControlScrollBar would build.
#define BUTTON UICONTROL_BUTTON
#define TEXT UICONTROL_TEXTDISPLAY
#define SCROLL UICONTROL_SCROLLBAR
#define EDIT UICONTROL_EDIT
// Used by the options table alone, and there with one class for every slider.
// CUIControlSliderOptions stands in panels 6 to 9 at ids that differ from panel to panel, for
// example 3 and 22 in panel 6 but 8 and 9 in panel 9. As all of them come from the same maker,
// what tells one slider from another has to be its panel and its id.
#define SLIDER UICONTROL_SLIDER

// Panels 1 to 3 share their rows: a text at id 0 and buttons of one class at ids 1 and 2. The
// maker is the same for these six buttons, so panel and id are what tells them apart. Panel 4
// cannot join that range, because its id 1 is a scroll bar and its button sits at id 2. With 1, 4
// in the pop-up rows, the same places of panel 4 would be claimed as pop-up buttons too.
const SFactoryRow s_aStart[] = {
    ROW(0, 0, 0, 3, BUTTON, CUIControlButtonStartMenu),  ROW(1, 3, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(1, 3, 1, 2, BUTTON, CUIControlButtonStartPopup), ROW(4, 4, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(4, 4, 1, 1, SCROLL, CUIControlScrollBar),        ROW(4, 4, 2, 2, BUTTON, CUIControlButtonStartPopupDone),
};

// A single panel whose ids 0 to 4 are each named by one row. The list at id 0 has a text display
// class of its own, while its neighbour at id 1 is the plain scroll bar. The three buttons have a
// class each, so the class alone settles which button was built, unlike the start screen's
// pop-ups, where one class stands for several ids.
const SFactoryRow s_aMovies[] = {
    ROW(0, 0, 0, 0, TEXT, CUIControlTextDisplayMoviesList), ROW(0, 0, 1, 1, SCROLL, CUIControlScrollBar),
    ROW(0, 0, 2, 2, BUTTON, CUIControlButtonMoviesPlay),    ROW(0, 0, 3, 3, BUTTON, CUIControlButtonMoviesCredits),
    ROW(0, 0, 4, 4, BUTTON, CUIControlButtonMoviesDone),
};

// Panel 0 is laid out in fours: ids 1 to 4, 26 to 29 and 30 to 33 give each of four slots its
// slot, load and delete buttons. The portraits fill 40 to 63, which is 24 ids or six for each
// slot. Showing more slots means moving several ranges together, since they are packed: delete
// begins at 30 right after load ends at 29, and the cancel button follows at 34.
const SFactoryRow s_aLoad[] = {
    ROW(0, 0, 1, 4, BUTTON, CUIControlButtonLoadSlot),     ROW(0, 0, 25, 25, SCROLL, CUIControlScrollBarLoadSlots),
    ROW(0, 0, 26, 29, BUTTON, CUIControlButtonLoadLoad),   ROW(0, 0, 30, 33, BUTTON, CUIControlButtonLoadDelete),
    ROW(0, 0, 34, 34, BUTTON, CUIControlButtonLoadCancel), ROW(0, 0, 40, 63, BUTTON, CUIControlButtonLoadPortrait),
    ROW(1, 1, 0, 0, TEXT, CUIControlTextDisplay),          ROW(1, 1, 1, 2, BUTTON, CUIControlButtonLoadPopup),
    ROW(2, 2, 1, 1, TEXT, CUIControlTextDisplay),          ROW(2, 2, 10, 10, BUTTON, CUIControlButtonLoadPopup),
    ROW(2, 2, ANY, ANY, SCROLL, CUIControlScrollBar),
};

// Panel 0 repeats the id ranges of the load screen with the save classes, so a change to the slot
// layout concerns both tables. Panel 1, where the name is entered, uses the slot class again at id
// 0 and the portrait class at ids 40 to 45, six portraits for one slot. The slots therefore start
// at id 1 in one panel and at id 0 in the other, and portrait 40 exists in both: an id means
// something only together with its panel.
const SFactoryRow s_aSave[] = {
    ROW(0, 0, 1, 4, BUTTON, CUIControlButtonSaveSlot),       ROW(0, 0, 25, 25, SCROLL, CUIControlScrollBarSaveSlots),
    ROW(0, 0, 26, 29, BUTTON, CUIControlButtonSaveSave),     ROW(0, 0, 30, 33, BUTTON, CUIControlButtonSaveDelete),
    ROW(0, 0, 34, 34, BUTTON, CUIControlButtonSaveCancel),   ROW(0, 0, 40, 63, BUTTON, CUIControlButtonSavePortrait),
    ROW(1, 1, 0, 0, BUTTON, CUIControlButtonSaveSlot),       ROW(1, 1, 3, 3, EDIT, CUIControlEditSaveName),
    ROW(1, 1, 7, 7, BUTTON, CUIControlButtonSaveNameAccept), ROW(1, 1, 8, 8, BUTTON, CUIControlButtonSaveNameCancel),
    ROW(1, 1, 40, 45, BUTTON, CUIControlButtonSavePortrait), ROW(2, 3, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(2, 3, 1, 2, BUTTON, CUIControlButtonSavePopup),
};

// The same three controls, ids 0, 2 and 3, are named for 22 panels: 0 to 8 are nine, 50 to 61 are
// twelve and 100 is one more. A row holds one unbroken range of panels, so each control takes
// three rows; a single row from 0 to 100 would also claim the gaps, such as panels 9 and 62.
// Adding a panel at the edge of a group means widening all three rows of that group, or some of
// its controls are left without a row.
const SFactoryRow s_aChapter[] = {
    ROW(0, 8, 0, 0, BUTTON, CUIControlButtonChapterDone),
    ROW(0, 8, 2, 2, TEXT, CUIControlTextDisplayChapter),
    ROW(0, 8, 3, 3, BUTTON, CUIControlButtonChapterReplay),
    ROW(50, 61, 0, 0, BUTTON, CUIControlButtonChapterDone),
    ROW(50, 61, 2, 2, TEXT, CUIControlTextDisplayChapter),
    ROW(50, 61, 3, 3, BUTTON, CUIControlButtonChapterReplay),
    ROW(100, 100, 0, 0, BUTTON, CUIControlButtonChapterDone),
    ROW(100, 100, 2, 2, TEXT, CUIControlTextDisplayChapter),
    ROW(100, 100, 3, 3, BUTTON, CUIControlButtonChapterReplay),
};

// Done and cancel are shared classes whose ids vary: cancel is 2 and done 3 in panel 5, but 0 and
// 1 in panel 7. An edit field's number can occur in two panels: 2 at panel 6, id 1, and at panel
// 8, id 5; 1 at panel 6, id 4, and at panel 7, id 2. The protocol buttons of panel 1 need two
// rows, because ids 5 to 9 between 3 and 10 belong to other controls. Panel 22 has the same rows
// as 19 and 20 but stands apart, since panel 21 between them holds different controls.
const SFactoryRow s_aConnection[] = {
    ROW(0, 0, 0, 0, BUTTON, CUIControlButtonConnectionProtocols),
    ROW(0, 0, 1, 1, BUTTON, CUIControlButtonConnectionExit),
    ROW(0, 0, 2, 2, BUTTON, CUIControlButtonConnectionNewGame),
    ROW(0, 0, 3, 3, BUTTON, CUIControlButtonConnectionJoinGame),
    ROW(0, 0, 7, 7, BUTTON, CUIControlButtonConnectionLoadGame),
    ROW(0, 0, 8, 8, BUTTON, CUIControlButtonConnectionMovies),
    ROW(1, 1, 0, 3, BUTTON, CUIControlButtonConnectionProtocol),
    ROW(1, 1, 10, 10, BUTTON, CUIControlButtonConnectionProtocol),
    ROW(1, 1, 5, 5, BUTTON, CUIControlButtonConnectionCancel),
    ROW(1, 1, 6, 6, BUTTON, CUIControlButtonConnectionDone),
    ROW(1, 1, 7, 7, TEXT, CUIControlTextDisplay),
    ROW(1, 1, 8, 8, SCROLL, CUIControlScrollBar),
    ROW(1, 1, 9, 9, BUTTON, CUIControlButtonConnectionSettings),
    ROW(3, 3, 2, 2, TEXT, CUIControlTextDisplayConnectionChoices),
    ROW(3, 3, 3, 3, SCROLL, CUIControlScrollBar),
    ROW(3, 3, 8, 8, SCROLL, CUIControlScrollBar),
    ROW(3, 3, 5, 5, BUTTON, CUIControlButtonConnectionCancel),
    ROW(3, 3, 6, 6, BUTTON, CUIControlButtonConnectionDone),
    ROW(3, 3, 7, 7, TEXT, CUIControlTextDisplay),
    ROW(4, 4, 0, 3, BUTTON, CUIControlButtonConnectionSerialPort),
    ROW(4, 4, 4, 11, BUTTON, CUIControlButtonConnectionBaudRate),
    ROW(4, 4, 14, 14, BUTTON, CUIControlButtonConnectionCancel),
    ROW(4, 4, 15, 15, BUTTON, CUIControlButtonConnectionDone),
    {5, 5, 1, 1, EDIT, &MakeConnectionField<3>},
    ROW(5, 5, 2, 2, BUTTON, CUIControlButtonConnectionCancel),
    ROW(5, 5, 3, 3, BUTTON, CUIControlButtonConnectionDone),
    ROW(5, 5, 6, 6, TEXT, CUIControlTextDisplayConnectionSessions),
    ROW(5, 5, 7, 7, SCROLL, CUIControlScrollBar),
    {6, 6, 0, 0, EDIT, &MakeConnectionField<0>},
    {6, 6, 1, 1, EDIT, &MakeConnectionField<2>},
    {6, 6, 4, 4, EDIT, &MakeConnectionField<1>},
    ROW(6, 6, 6, 6, BUTTON, CUIControlButtonConnectionCancel),
    ROW(6, 6, 10, 10, BUTTON, CUIControlButtonConnectionSessionAccept),
    ROW(6, 6, 13, 13, TEXT, CUIControlTextDisplay),
    ROW(6, 6, 14, 14, SCROLL, CUIControlScrollBar),
    ROW(6, 6, 15, 15, BUTTON, CUIControlButtonConnectionNewCharacter),
    ROW(7, 7, 0, 0, BUTTON, CUIControlButtonConnectionCancel),
    ROW(7, 7, 1, 1, BUTTON, CUIControlButtonConnectionDone),
    {7, 7, 2, 2, EDIT, &MakeConnectionField<1>},
    ROW(8, 8, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(8, 8, 4, 4, SCROLL, CUIControlScrollBar),
    {8, 8, 5, 5, EDIT, &MakeConnectionField<2>},
    ROW(8, 8, 6, 6, BUTTON, CUIControlButtonConnectionCancel),
    ROW(8, 8, 7, 7, BUTTON, CUIControlButtonConnectionDone),
    ROW(11, 11, 1, 1, TEXT, CUIControlTextDisplayConnectionList),
    ROW(11, 11, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(11, 11, 6, 6, SCROLL, CUIControlScrollBar),
    ROW(11, 11, 3, 3, BUTTON, CUIControlButtonConnectionCancel),
    ROW(11, 11, 4, 4, BUTTON, CUIControlButtonConnectionDone),
    ROW(11, 11, 5, 5, TEXT, CUIControlTextDisplay),
    {12, 12, 1, 1, EDIT, &MakeConnectionField<4>},
    ROW(12, 12, 2, 2, BUTTON, CUIControlButtonConnectionCancel),
    ROW(12, 12, 3, 3, BUTTON, CUIControlButtonConnectionDone),
    ROW(19, 20, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(19, 20, 1, 2, BUTTON, CUIControlButtonConnectionPopup),
    ROW(22, 22, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(22, 22, 1, 2, BUTTON, CUIControlButtonConnectionPopup),
    ROW(21, 21, 1, 3, BUTTON, CUIControlButtonConnectionGameStart),
    ROW(21, 21, 4, 4, TEXT, CUIControlTextDisplay),
    ROW(21, 21, 5, 5, SCROLL, CUIControlScrollBar),
    ROW(23, 23, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(23, 23, 1, 1, BUTTON, CUIControlButtonConnectionDone),
    ROW(23, 23, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(24, 24, 1, 1, BUTTON, CUIControlButtonConnectionCancel),
    ROW(24, 24, 2, 2, BUTTON, CUIControlButtonConnectionDone),
    ROW(24, 24, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(24, 24, 4, 6, BUTTON, CUIControlButtonConnectionGameKind),
    ROW(24, 24, 7, 7, SCROLL, CUIControlScrollBar),
    ROW(25, 25, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(25, 25, 1, 2, BUTTON, CUIControlButtonConnectionAnswer),
    ROW(25, 25, 3, 3, BUTTON, CUIControlButtonConnectionCancel),
    ROW(25, 25, 4, 4, SCROLL, CUIControlScrollBar),
};

// The party formation pages share their places: one list of rows per
// screen, written once through the screen's class names.
#define PARTY_ROWS(S)                                                                                               \
    ROW(0, 0, 0, 5, BUTTON, CUIControlButton##S##Ready), ROW(9, 9, 0, 5, BUTTON, CUIControlButton##S##Ready),       \
        ROW(0, 0, 6, 11, BUTTON, CUIControlButton##S##Portrait),                                                    \
        ROW(9, 9, 6, 11, BUTTON, CUIControlButton##S##Portrait),                                                    \
        ROW(0, 0, 12, 17, BUTTON, CUIControlButton##S##Player),                                                     \
        ROW(9, 9, 12, 17, BUTTON, CUIControlButton##S##Player),                                                     \
        ROW(0, 0, 18, 23, BUTTON, CUIControlButton##S##Character),                                                  \
        ROW(9, 9, 18, 23, BUTTON, CUIControlButton##S##Character), ROW(0, 0, 25, 25, TEXT, CUIControlTextDisplay),  \
        ROW(9, 9, 25, 25, TEXT, CUIControlTextDisplay), ROW(0, 0, 26, 26, SCROLL, CUIControlScrollBar),             \
        ROW(9, 9, 26, 26, SCROLL, CUIControlScrollBar), ROW(0, 0, 27, 27, EDIT, CUIControlEdit##S##Chat),           \
        ROW(9, 9, 27, 27, EDIT, CUIControlEdit##S##Chat), ROW(0, 0, 28, 28, BUTTON, CUIControlButton##S##Done),     \
        ROW(9, 9, 28, 28, BUTTON, CUIControlButton##S##Done),                                                       \
        ROW(0, 0, 29, 29, BUTTON, CUIControlButton##S##Permissions),                                                \
        ROW(9, 9, 29, 29, BUTTON, CUIControlButton##S##Permissions),                                                \
        ROW(0, 0, 30, 30, BUTTON, CUIControlButton##S##Exit), ROW(9, 9, 30, 30, BUTTON, CUIControlButton##S##Exit), \
        ROW(0, 0, 43, 43, BUTTON, CUIControlButton##S##Arbitration),                                                \
        ROW(9, 9, 43, 43, BUTTON, CUIControlButton##S##Arbitration),                                                \
        ROW(1, 1, 0, 5, BUTTON, CUIControlButton##S##Kick),                                                         \
        ROW(1, 1, 13, 42, BUTTON, CUIControlButton##S##Permission),                                                 \
        ROW(1, 1, 49, 60, BUTTON, CUIControlButton##S##Permission),                                                 \
        ROW(1, 1, 61, 61, BUTTON, CUIControlButton##S##ListenToJoin),                                               \
        ROW(1, 1, 62, 62, BUTTON, CUIControlButton##S##Options),                                                    \
        ROW(1, 1, 63, 63, BUTTON, CUIControlButton##S##PermissionsDone),                                            \
        ROW(1, 1, 64, 70, BUTTON, CUIControlButtonClickArea), ROW(1, 1, 72, 72, TEXT, CUIControlTextDisplay),       \
        ROW(1, 1, 73, 73, SCROLL, CUIControlScrollBar), ROW(1, 1, 74, 74, EDIT, CUIControlEdit##S##Chat),           \
        ROW(2, 2, 2, 4, BUTTON, CUIControlButton##S##Import),                                                       \
        ROW(2, 2, 7, 7, BUTTON, CUIControlButton##S##OptionsCancel),                                                \
        ROW(2, 2, 8, 8, BUTTON, CUIControlButton##S##OptionsDone),                                                  \
        ROW(2, 2, 11, 13, BUTTON, CUIControlButton##S##Help), ROW(2, 2, 17, 17, BUTTON, CUIControlButton##S##Help), \
        ROW(2, 2, 14, 14, TEXT, CUIControlTextDisplay), ROW(2, 2, 15, 15, SCROLL, CUIControlScrollBar),             \
        ROW(2, 2, 18, 18, BUTTON, CUIControlButton##S##RestrictStore),                                              \
        ROW(3, 3, 0, 0, BUTTON, CUIControlButton##S##Create), ROW(3, 3, 3, 3, BUTTON, CUIControlButton##S##Delete), \
        ROW(3, 3, 4, 4, BUTTON, CUIControlButton##S##CharacterCancel),                                              \
        ROW(4, 4, 0, 5, BUTTON, CUIControlButton##S##ModifyPlayer),                                                 \
        ROW(4, 4, 6, 6, BUTTON, CUIControlButton##S##ModifyPlayerCancel),                                           \
        ROW(5, 7, 0, 0, TEXT, CUIControlTextDisplay), ROW(5, 7, 1, 2, BUTTON, CUIControlButton##S##Popup),          \
        ROW(8, 8, 1, 1, BUTTON, CUIControlButton##S##CharacterDone), ROW(8, 8, 2, 3, TEXT, CUIControlTextDisplay),  \
        ROW(8, 8, 4, 4, SCROLL, CUIControlScrollBar)

// The world screen's panels, the container panel's among them.
const SFactoryRow s_aWorld[] = {
    ROW(0, 1, 1, 2, BUTTON, CUIControlButtonWorldErrorAnswer),
    ROW(3, 3, 0, 11, BUTTON, CUIControlButtonActionBar),
    ROW(4, 4, 0, 0, BUTTON, CUIControlButtonMessageScrollUp),
    ROW(4, 4, 1, 1, BUTTON, CUIControlButtonMessageScrollDown),
    ROW(4, 4, 2, 2, BUTTON, CUIControlButtonMessageSmallResize),
    ROW(4, 4, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(6, 6, 0, 0, EDIT, CUIControlEditWorldTextEntry),
    ROW(7, 7, 0, 0, BUTTON, CUIControlButtonDialogResize),
    ROW(7, 7, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(7, 7, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(8, 8, 0, 5, BUTTON, CUIControlButtonWorldContainerSlot),
    ROW(8, 8, 10, 13, BUTTON, CUIControlButtonWorldContainerSlot),
    ROW(8, 8, 50, 50, BUTTON, CUIControlButtonWorldContainerIcon),
    ROW(8, 8, 51, 51, BUTTON, CUIControlButtonWorldContainerDone),
    ROW(8, 8, 52, 53, SCROLL, CUIControlScrollBarWorldContainer),
    ROW(8, 8, 54, 54, BUTTON, CUIControlButtonEncumbrance),
    ROW(9, 9, 0, 0, BUTTON, CUIControlButtonWorldDialogContinue),
    ROW(12, 12, 0, 0, BUTTON, CUIControlButtonMessageExpandedResize),
    ROW(12, 12, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(12, 12, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(12, 12, 3, 3, BUTTON, CUIControlButtonMessageExpandedMinimize),
    ROW(13, 13, 0, 0, BUTTON, CUIControlButtonMessageMediumResize),
    ROW(13, 13, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(13, 13, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(13, 13, 4, 4, SCROLL, CUIControlScrollBar),
    ROW(13, 13, 3, 3, TEXT, CUIControlTextDisplayShared),
    ROW(14, 14, 0, 0, BUTTON, CUIControlButtonMessageLargeResize),
    ROW(14, 14, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(14, 14, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(14, 14, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(14, 14, 6, 6, BUTTON, CUIControlButtonMessageLargeScrollUp),
    ROW(14, 14, 7, 7, BUTTON, CUIControlButtonMessageLargeScrollDown),
    ROW(16, 16, 0, 6, BUTTON, CUIControlButtonWorldOverflowPortrait),
    ROW(16, 16, 8, 8, BUTTON, CUIControlButtonWorldOverflowDone),
    ROW(16, 16, 10, 10, TEXT, CUIControlTextDisplay),
    ROW(16, 16, 11, 11, SCROLL, CUIControlScrollBar),
    ROW(16, 16, 12, 12, EDIT, CUIControlEditMultiPlayerChat),
    ROW(16, 16, 15, 15, BUTTON, CUIControlButtonWorldOverflowAsk),
    ROW(17, 17, 1, 1, BUTTON, CUIControlButtonWorldGameOverLoad),
    ROW(17, 17, 2, 2, BUTTON, CUIControlButtonWorldGameOverQuit),
    ROW(18, 18, 0, 0, BUTTON, CUIControlButtonDialogResize),
    ROW(18, 18, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(18, 18, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(18, 18, 3, 3, EDIT, CUIControlEditMultiPlayerChat),
    ROW(19, 19, 0, 0, BUTTON, CUIControlButtonMessageMediumResize),
    ROW(19, 19, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(19, 19, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(19, 19, 4, 4, SCROLL, CUIControlScrollBar),
    ROW(19, 19, 3, 3, TEXT, CUIControlTextDisplayShared),
    ROW(19, 19, 5, 5, EDIT, CUIControlEditMultiPlayerChat),
    ROW(21, 21, 0, 0, BUTTON, CUIControlButtonMessageLargeResize),
    ROW(21, 21, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(21, 21, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(21, 21, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(21, 21, 5, 5, EDIT, CUIControlEditMultiPlayerChat),
    ROW(21, 21, 6, 6, BUTTON, CUIControlButtonMessageLargeScrollUp),
    ROW(21, 21, 7, 7, BUTTON, CUIControlButtonMessageLargeScrollDown),
    ROW(22, 22, 0, 0, BUTTON, CUIControlButtonMessageExpandedResize),
    ROW(22, 22, 1, 1, TEXT, CUIControlTextDisplayMessage),
    ROW(22, 22, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(22, 22, 3, 3, BUTTON, CUIControlButtonMessageExpandedMinimize),
    ROW(22, 22, 4, 4, EDIT, CUIControlEditMultiPlayerChat),
    ROW(24, 24, 0, 6, BUTTON, CUIControlButtonWorldOverflowPortrait),
    ROW(24, 24, 8, 8, BUTTON, CUIControlButtonWorldOverflowDone),
    ROW(24, 24, 15, 15, BUTTON, CUIControlButtonWorldOverflowAsk),
    ROW(25, 25, 0, 0, BUTTON, CUIControlButtonSideBarWorld),
    ROW(25, 25, 1, 1, BUTTON, CUIControlButtonSideBarMap),
    ROW(25, 25, 2, 2, BUTTON, CUIControlButtonSideBarJournal),
    ROW(25, 25, 3, 3, BUTTON, CUIControlButtonSideBarInventory),
    ROW(25, 25, 4, 4, BUTTON, CUIControlButtonSideBarCharacter),
    ROW(25, 25, 5, 5, BUTTON, CUIControlButtonSideBarWizSpell),
    ROW(25, 25, 6, 6, BUTTON, CUIControlButtonSideBarPriestSpell),
    ROW(25, 25, 7, 7, BUTTON, CUIControlButtonSideBarOptions),
    ROW(25, 25, 8, 8, BUTTON, CUIControlButtonSideBarParty),
    ROW(26, 26, 0, 5, BUTTON, CUIControlButtonWorldPortrait),
    ROW(27, 27, 0, 0, BUTTON, CUIControlButtonWorldClock),
    ROW(28, 28, 0, 0, BUTTON, CUIControlButtonPartyAI),
    ROW(28, 28, 1, 1, BUTTON, CUIControlButtonSelectAll),
    ROW(28, 28, 2, 2, BUTTON, CUIControlButtonSideBarRest),
};

// Character creation: its steps and every pop-up; their texts and scroll bars
// need nothing beyond the plain kinds.
const SFactoryRow s_aCreateChar[] = {
    ROW(0, 0, 0, 7, BUTTON, CUIControlButtonCharGenStep),
    ROW(0, 0, 8, 8, BUTTON, CUIControlButtonCharGenAccept),
    ROW(0, 0, 9, 9, TEXT, CUIControlTextDisplay),
    ROW(0, 0, 10, 10, SCROLL, CUIControlScrollBar),
    ROW(0, 0, 11, 11, BUTTON, CUIControlButtonCharGenStepBack),
    ROW(0, 0, 12, 12, BUTTON, CUIControlButtonCharGenPortrait),
    ROW(0, 0, 13, 13, BUTTON, CUIControlButtonCharGenImport),
    ROW(0, 0, 15, 15, BUTTON, CUIControlButtonCharGenExit),
    ROW(0, 0, 16, 16, BUTTON, CUIControlButtonCharGenDescription),
    ROW(1, 1, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(1, 1, 2, 3, BUTTON, CUIControlButtonCharGenGender),
    ROW(1, 1, 4, 4, SCROLL, CUIControlScrollBar),
    ROW(1, 1, 5, 5, TEXT, CUIControlTextDisplay),
    ROW(1, 1, 6, 6, BUTTON, CUIControlButtonCharGenCancel),
    ROW(2, 2, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(2, 2, 2, 9, BUTTON, CUIControlButtonCharGenClass),
    ROW(2, 2, 10, 10, BUTTON, CUIControlButtonCharGenChooseMultiClass),
    ROW(2, 2, 11, 11, BUTTON, CUIControlButtonCharGenChooseSchool),
    ROW(2, 2, 12, 12, SCROLL, CUIControlScrollBar),
    ROW(2, 2, 13, 13, TEXT, CUIControlTextDisplay),
    ROW(2, 2, 14, 14, BUTTON, CUIControlButtonCharGenCancel),
    ROW(3, 3, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(3, 3, 2, 10, BUTTON, CUIControlButtonCharGenAlignment),
    ROW(3, 3, 11, 11, TEXT, CUIControlTextDisplay),
    ROW(3, 3, 12, 12, SCROLL, CUIControlScrollBar),
    ROW(3, 3, 13, 13, BUTTON, CUIControlButtonCharGenCancel),
    ROW(4, 4, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(4, 4, 2, 2, BUTTON, CUIControlButtonCharGenReroll),
    ROW(4, 4, 16, 27, BUTTON, CUIControlButtonCharGenAbilityPlusMinus),
    ROW(4, 4, 28, 28, SCROLL, CUIControlScrollBar),
    ROW(4, 4, 29, 29, TEXT, CUIControlTextDisplay),
    ROW(4, 4, 30, 35, BUTTON, CUIControlButtonClickArea),
    ROW(4, 4, 36, 36, BUTTON, CUIControlButtonCharGenCancel),
    ROW(4, 4, 37, 37, BUTTON, CUIControlButtonCharGenStoreAbilities),
    ROW(4, 4, 38, 38, BUTTON, CUIControlButtonCharGenRecallAbilities),
    ROW(5, 5, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(5, 5, 2, 2, EDIT, CUIControlEditCharGenName),
    ROW(5, 5, 3, 3, BUTTON, CUIControlButtonCharGenCancel),
    ROW(6, 6, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(6, 6, 11, 18, BUTTON, CUIControlButtonCharGenSkillPlusMinus),
    ROW(6, 6, 19, 19, TEXT, CUIControlTextDisplay),
    ROW(6, 6, 20, 20, SCROLL, CUIControlScrollBar),
    ROW(6, 6, 21, 24, BUTTON, CUIControlButtonClickArea),
    ROW(6, 6, 25, 25, BUTTON, CUIControlButtonCharGenCancel),
    ROW(7, 7, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(7, 7, 2, 25, BUTTON, CUIControlButtonCharGenMageSpell),
    ROW(7, 7, 26, 26, SCROLL, CUIControlScrollBar),
    ROW(7, 7, 27, 27, TEXT, CUIControlTextDisplay),
    ROW(7, 7, 29, 29, BUTTON, CUIControlButtonCharGenCancel),
    ROW(8, 8, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(8, 8, 2, 7, BUTTON, CUIControlButtonCharGenRace),
    ROW(8, 8, 8, 8, TEXT, CUIControlTextDisplay),
    ROW(8, 8, 9, 9, SCROLL, CUIControlScrollBar),
    ROW(8, 8, 10, 10, BUTTON, CUIControlButtonCharGenCancel),
    ROW(9, 9, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(9, 9, 11, 26, BUTTON, CUIControlButtonCharGenProficiencyPlusMinus),
    ROW(9, 9, 127, 140, BUTTON, CUIControlButtonCharGenProficiencyPlusMinus),
    ROW(9, 9, 27, 66, BUTTON, CUIControlButtonCharGenProficiencyStar),
    ROW(9, 9, 92, 126, BUTTON, CUIControlButtonCharGenProficiencyStar),
    ROW(9, 9, 67, 67, SCROLL, CUIControlScrollBar),
    ROW(9, 9, 68, 68, TEXT, CUIControlTextDisplay),
    ROW(9, 9, 69, 76, BUTTON, CUIControlButtonClickArea),
    ROW(9, 9, 85, 91, BUTTON, CUIControlButtonClickArea),
    ROW(9, 9, 77, 77, BUTTON, CUIControlButtonCharGenCancel),
    ROW(10, 10, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(10, 10, 2, 11, BUTTON, CUIControlButtonCharGenMultiClass),
    ROW(10, 10, 12, 12, TEXT, CUIControlTextDisplay),
    ROW(10, 10, 13, 13, SCROLL, CUIControlScrollBar),
    ROW(10, 10, 14, 14, BUTTON, CUIControlButtonCharGenCancel),
    ROW(11, 11, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(11, 11, 1, 1, BUTTON, CUIControlButtonLargePortrait),
    ROW(11, 11, 2, 2, BUTTON, CUIControlButtonCharGenPortraitPrevious),
    ROW(11, 11, 3, 3, BUTTON, CUIControlButtonCharGenPortraitNext),
    ROW(11, 11, 5, 5, BUTTON, CUIControlButtonCharGenCancel),
    ROW(11, 11, 6, 6, BUTTON, CUIControlButtonCharGenCustomPortrait),
    ROW(12, 12, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(12, 12, 2, 9, BUTTON, CUIControlButtonCharGenSchool),
    ROW(12, 12, 10, 10, SCROLL, CUIControlScrollBar),
    ROW(12, 12, 11, 11, TEXT, CUIControlTextDisplay),
    ROW(12, 12, 12, 12, BUTTON, CUIControlButtonCharGenCancel),
    ROW(13, 13, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(13, 13, 1, 1, BUTTON, CUIControlButtonCharGenAppearance),
    ROW(13, 13, 2, 5, BUTTON, CUIControlButtonCharGenColorChoice),
    ROW(13, 13, 13, 13, BUTTON, CUIControlButtonCharGenCancel),
    ROW(14, 14, 0, 33, BUTTON, CUIControlButtonCharGenColor),
    ROW(15, 15, 1, 1, SCROLL, CUIControlScrollBarCharGenHatedRace),
    ROW(15, 15, 2, 7, BUTTON, CUIControlButtonCharGenHatedRace),
    ROW(15, 15, 8, 8, TEXT, CUIControlTextDisplay),
    ROW(15, 15, 9, 9, SCROLL, CUIControlScrollBar),
    ROW(15, 15, 10, 10, BUTTON, CUIControlButtonCharGenCancel),
    ROW(15, 15, 11, 11, BUTTON, CUIControlButtonCharGenDone),
    ROW(16, 17, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(16, 16, 2, 13, BUTTON, CUIControlButtonCharGenMemorizeMage),
    ROW(17, 17, 2, 13, BUTTON, CUIControlButtonCharGenMemorizePriest),
    ROW(16, 17, 26, 26, SCROLL, CUIControlScrollBar),
    ROW(16, 17, 27, 27, TEXT, CUIControlTextDisplay),
    ROW(16, 17, 29, 29, BUTTON, CUIControlButtonCharGenCancel),
    ROW(18, 18, 0, 1, BUTTON, CUIControlButtonCharGenPortrait),
    ROW(18, 18, 2, 2, TEXT, CUIControlTextDisplayCharGenPortraits),
    ROW(18, 18, 4, 4, TEXT, CUIControlTextDisplayCharGenPortraits),
    ROW(18, 18, 3, 3, SCROLL, CUIControlScrollBar),
    ROW(18, 18, 5, 5, SCROLL, CUIControlScrollBar),
    ROW(18, 18, 6, 6, BUTTON, CUIControlButtonCharGenDone),
    ROW(18, 18, 7, 7, BUTTON, CUIControlButtonCharGenCancel),
    ROW(19, 19, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(19, 19, 10, 10, BUTTON, CUIControlButtonCharGenCancel),
    ROW(19, 19, 45, 45, TEXT, CUIControlTextDisplayCharGenSounds),
    ROW(19, 19, 46, 46, SCROLL, CUIControlScrollBar),
    ROW(19, 19, 51, 51, SCROLL, CUIControlScrollBar),
    ROW(19, 19, 47, 47, BUTTON, CUIControlButtonCharGenPlaySound),
    ROW(19, 19, 50, 50, TEXT, CUIControlTextDisplay),
    ROW(20, 21, 0, 0, BUTTON, CUIControlButtonCharGenDone),
    ROW(20, 21, 1, 1, BUTTON, CUIControlButtonCharGenCancel),
    ROW(20, 20, 2, 2, TEXT, CUIControlTextDisplayCharGenImport),
    ROW(21, 21, 2, 2, TEXT, CUIControlTextDisplayCharGenExport),
    ROW(20, 21, 3, 3, SCROLL, CUIControlScrollBar),
    ROW(20, 21, 5, 5, SCROLL, CUIControlScrollBar),
    ROW(20, 21, 4, 4, TEXT, CUIControlTextDisplay),
    ROW(21, 21, 7, 7, EDIT, CUIControlEditCharGenName),
    ROW(51, 51, 1, 1, BUTTON, CUIControlButtonCharGenDone),
    ROW(51, 51, 2, 2, BUTTON, CUIControlButtonCharGenCancel),
    ROW(51, 51, 3, 3, SCROLL, CUIControlScrollBarMultiLine),
    ROW(51, 51, 4, 4, EDIT, CUIControlEditMultiLineScroll),
    ROW(51, 51, 5, 5, BUTTON, CUIControlButtonCharGenBiographyClear),
};

// The side bar's buttons of the in-game screens other than the world
// screen; SIDEBAR_ROWS adds the portraits most of them begin with.
#define SIDEBAR_BUTTONS                                                                                            \
    ROW(0, 0, 0, 0, BUTTON, CUIControlButtonSideBarWorld), ROW(0, 0, 1, 1, BUTTON, CUIControlButtonSideBarMap),    \
        ROW(0, 0, 2, 2, BUTTON, CUIControlButtonSideBarJournal),                                                   \
        ROW(0, 0, 3, 3, BUTTON, CUIControlButtonSideBarInventory),                                                 \
        ROW(0, 0, 4, 4, BUTTON, CUIControlButtonSideBarCharacter),                                                 \
        ROW(0, 0, 5, 5, BUTTON, CUIControlButtonSideBarWizSpell),                                                  \
        ROW(0, 0, 6, 6, BUTTON, CUIControlButtonSideBarPriestSpell),                                               \
        ROW(0, 0, 7, 7, BUTTON, CUIControlButtonSideBarOptions), ROW(0, 0, 8, 8, BUTTON, CUIControlButtonSideBarParty)
// Gives eleven rows: nine buttons in panel 0, then in panel 1 the portraits at ids 0 to 5 and the
// rest button at 6. A table that begins with it has used those two panels, and its own rows start
// at panel 2. Inventory and store take SIDEBAR_BUTTONS instead because their portraits have
// classes of their own; with this macro, two classes would claim ids 0 to 5 of panel 1. The world
// screen can use neither macro, as its side bar is panel 25 and its portraits are panel 26.
#define SIDEBAR_ROWS                                                                                               \
    SIDEBAR_BUTTONS, ROW(1, 1, 0, 5, BUTTON, CUIControlButtonPortrait),                                            \
        ROW(1, 1, 6, 6, BUTTON, CUIControlButtonSideBarRest)

// The inventory with its colour, quantity, description, abilities and error
// pop-ups; their texts and scroll bars need nothing beyond the plain kinds.
const SFactoryRow s_aInventory[] = {
    SIDEBAR_BUTTONS,
    ROW(1, 1, 0, 5, BUTTON, CUIControlButtonInventoryPortrait),
    ROW(1, 1, 6, 6, BUTTON, CUIControlButtonSideBarRest),
    ROW(2, 2, 1, 7, BUTTON, CUIControlButtonInventorySlot),
    ROW(2, 2, 11, 17, BUTTON, CUIControlButtonInventorySlot),
    ROW(2, 2, 21, 26, BUTTON, CUIControlButtonInventorySlot),
    ROW(2, 2, 30, 45, BUTTON, CUIControlButtonInventorySlot),
    ROW(2, 2, 68, 72, BUTTON, CUIControlButtonInventorySlot),
    ROW(2, 2, 50, 50, BUTTON, CUIControlButtonInventoryPaperDoll),
    ROW(2, 2, 62, 63, BUTTON, CUIControlButtonInventoryColor),
    ROW(2, 2, 66, 66, SCROLL, CUIControlScrollBarInventoryGround),
    ROW(2, 2, 67, 67, BUTTON, CUIControlButtonEncumbrance),
    ROW(3, 3, 0, 33, BUTTON, CUIControlButtonInventoryColorChoice),
    ROW(4, 4, 0, 0, BUTTON, CUIControlButtonInventoryQuantityIcon),
    ROW(4, 4, 1, 1, BUTTON, CUIControlButtonInventoryQuantityCancel),
    ROW(4, 4, 2, 2, BUTTON, CUIControlButtonInventoryQuantityDone),
    ROW(4, 4, 3, 4, BUTTON, CUIControlButtonInventoryQuantityPlusMinus),
    ROW(4, 4, 6, 6, EDIT, CUIControlEditInventoryQuantity),
    ROW(5, 5, 2, 2, BUTTON, CUIControlButtonInventoryDescriptionIcon),
    ROW(5, 5, 4, 4, BUTTON, CUIControlButtonInventoryDone),
    ROW(5, 5, 5, 5, TEXT, CUIControlTextDisplay),
    ROW(5, 5, 6, 6, SCROLL, CUIControlScrollBar),
    ROW(5, 5, 7, 7, BUTTON, CUIControlButtonInventoryDescriptionPicture),
    ROW(5, 5, 8, 8, BUTTON, CUIControlButtonInventoryAbilities),
    ROW(5, 5, 9, 9, BUTTON, CUIControlButtonInventoryUse),
    ROW(6, 6, 1, 3, BUTTON, CUIControlButtonInventoryAbility),
    ROW(6, 6, 7, 7, BUTTON, CUIControlButtonInventoryDone),
    ROW(6, 6, 8, 8, TEXT, CUIControlTextDisplay),
    ROW(6, 6, 9, 9, SCROLL, CUIControlScrollBar),
    ROW(6, 6, 10, 10, BUTTON, CUIControlButtonInventoryCancel),
    ROW(7, 9, 0, 2, BUTTON, CUIControlButtonInventoryError),
    ROW(7, 9, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(50, 50, 0, 2, BUTTON, CUIControlButtonInventoryError),
    ROW(50, 50, 3, 3, TEXT, CUIControlTextDisplay),
};

// CUIControlButtonStoreAction serves seven panels: 2, 4, 5, 7, 8, 10 and 11. Ids repeat among
// them, such as 5 in panels 4 and 5, so panel and id together identify such a button. Item rows
// start at different ids as well: the group's items begin at 13 in panel 2, at 11 in panel 6 and
// at 8 in panel 4. Panel 15 repeats the rows of panel 3 and adds a text, a scroll bar and a chat
// field. Panels 12 and 14 borrow classes from the inventory and the WizSpell controls, so changes
// to those classes reach the store.
const SFactoryRow s_aStore[] = {
    SIDEBAR_BUTTONS,
    ROW(1, 1, 0, 5, BUTTON, CUIControlButtonStorePortrait),
    ROW(2, 2, 2, 3, BUTTON, CUIControlButtonStoreAction),
    ROW(2, 2, 5, 8, BUTTON, CUIControlButtonStoreStoreItem),
    ROW(2, 2, 11, 11, SCROLL, CUIControlScrollBarStoreStock),
    ROW(2, 2, 12, 12, SCROLL, CUIControlScrollBarStoreGroup),
    ROW(2, 2, 13, 16, BUTTON, CUIControlButtonStoreGroupItem),
    ROW(2, 2, 44, 44, BUTTON, CUIControlButtonEncumbrance),
    ROW(2, 2, 50, 50, BUTTON, CUIControlButtonStoreAction),
    ROW(3, 3, 0, 0, BUTTON, CUIControlButtonStoreDone),
    ROW(3, 3, 1, 4, BUTTON, CUIControlButtonStoreButtonBar),
    ROW(3, 3, 5, 5, BUTTON, CUIControlButtonIcon),
    ROW(4, 4, 5, 5, BUTTON, CUIControlButtonStoreAction),
    ROW(4, 4, 7, 7, SCROLL, CUIControlScrollBarStoreIdentify),
    ROW(4, 4, 8, 11, BUTTON, CUIControlButtonStoreGroupItem),
    ROW(4, 5, 23, 23, TEXT, CUIControlTextDisplay),
    ROW(4, 5, 24, 24, SCROLL, CUIControlScrollBar),
    ROW(5, 5, 5, 5, BUTTON, CUIControlButtonStoreAction),
    ROW(5, 5, 7, 7, SCROLL, CUIControlScrollBarStoreSpell),
    ROW(5, 5, 8, 11, BUTTON, CUIControlButtonStoreSpellItem),
    ROW(6, 6, 1, 1, BUTTON, CUIControlButton),
    ROW(6, 6, 4, 7, BUTTON, CUIControlButtonStoreStoreItem),
    ROW(6, 6, 9, 9, SCROLL, CUIControlScrollBarStoreStock),
    ROW(6, 6, 10, 10, SCROLL, CUIControlScrollBarStoreGroup),
    ROW(6, 6, 11, 14, BUTTON, CUIControlButtonStoreGroupItem),
    ROW(6, 6, 37, 37, BUTTON, CUIControlButtonEncumbrance),
    ROW(7, 7, 0, 7, BUTTON, CUIControlButtonStoreRoom),
    ROW(7, 7, 11, 11, BUTTON, CUIControlButtonStoreAction),
    ROW(7, 7, 12, 12, TEXT, CUIControlTextDisplay),
    ROW(7, 7, 13, 13, SCROLL, CUIControlScrollBar),
    ROW(8, 8, 0, 4, BUTTON, CUIControlButtonStoreAction),
    ROW(8, 8, 5, 5, SCROLL, CUIControlScrollBarStoreDrink),
    ROW(8, 8, 11, 11, TEXT, CUIControlTextDisplay),
    ROW(8, 8, 13, 13, TEXT, CUIControlTextDisplay),
    ROW(8, 8, 12, 12, BUTTON, CUIControlButtonIcon),
    ROW(8, 8, 14, 14, SCROLL, CUIControlScrollBar),
    ROW(9, 9, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(9, 9, 1, 1, SCROLL, CUIControlScrollBar),
    ROW(9, 9, 3, 3, BUTTON, CUIControlButton),
    ROW(9, 9, 5, 5, EDIT, CUIControlEdit),
    ROW(9, 9, 6, 7, BUTTON, CUIControlButton),
    ROW(9, 9, 10, 10, BUTTON, CUIControlButtonAnimation),
    ROW(10, 11, 0, 1, BUTTON, CUIControlButtonStoreAction),
    ROW(10, 11, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(12, 12, 2, 2, BUTTON, CUIControlButtonInventoryDescriptionIcon),
    ROW(12, 12, 4, 4, BUTTON, CUIControlButtonStoreInfoDone),
    ROW(12, 12, 5, 5, TEXT, CUIControlTextDisplay),
    ROW(12, 12, 6, 6, SCROLL, CUIControlScrollBar),
    ROW(12, 12, 7, 7, BUTTON, CUIControlButtonInventoryDescriptionPicture),
    ROW(12, 12, 9, 9, BUTTON, CUIControlButtonStoreOpenBag),
    ROW(14, 14, 2, 2, BUTTON, CUIControlButtonWizSpellInfoIcon),
    ROW(14, 14, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(14, 14, 4, 4, SCROLL, CUIControlScrollBar),
    ROW(14, 14, 5, 5, BUTTON, CUIControlButtonStoreInfoDone),
    ROW(15, 15, 0, 0, BUTTON, CUIControlButtonStoreDone),
    ROW(15, 15, 1, 4, BUTTON, CUIControlButtonStoreButtonBar),
    ROW(15, 15, 5, 5, BUTTON, CUIControlButtonIcon),
    ROW(15, 15, 6, 6, TEXT, CUIControlTextDisplay),
    ROW(15, 15, 7, 7, SCROLL, CUIControlScrollBar),
    ROW(15, 15, 8, 8, EDIT, CUIControlEditMultiPlayerChat),
    ROW(20, 20, 0, 0, BUTTON, CUIControlButtonStoreQuantityIcon),
    ROW(20, 20, 1, 1, BUTTON, CUIControlButtonStoreQuantityCancel),
    ROW(20, 20, 2, 2, BUTTON, CUIControlButtonStoreQuantityDone),
    ROW(20, 20, 3, 4, BUTTON, CUIControlButtonStoreQuantityPlusMinus),
    ROW(20, 20, 6, 6, EDIT, CUIControlEditStoreQuantity),
};

// "GUIBASE" (the application's picture screen) and "GUITEST": the side bar
// alone.
const SFactoryRow s_aSideBarOnly[] = {SIDEBAR_ROWS};

// The area map. Panel 2's ids from 10 up are the notes' markers, which the
// map adds at run time; 0 and 4 to 9 are no controls.
const SFactoryRow s_aMap[] = {
    SIDEBAR_ROWS,
    ROW(2, 2, 1, 1, BUTTON, CUIControlButtonMapWorld),
    ROW(2, 2, 2, 2, BUTTON, CUIControlButtonAreaMap),
    ROW(2, 2, 3, 3, BUTTON, CUIControlButtonMapNotesToggle),
    ROW(2, 2, 10, 0xFFFFFFFE, BUTTON, CUIControlButtonMapNote),
    ROW(3, 4, 0, 1, BUTTON, CUIControlButtonMapError),
    ROW(3, 4, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(5, 5, 0, 0, BUTTON, CUIControlButtonMapNoteDone),
    ROW(5, 5, 1, 1, EDIT, CUIControlEditMultiLineMapNote),
    ROW(5, 5, 2, 2, BUTTON, CUIControlButtonMapNoteCancel),
    ROW(5, 5, 3, 3, BUTTON, CUIControlButtonMapNoteDelete),
    ROW(50, 50, 0, 2, BUTTON, CUIControlButtonMapError),
    ROW(50, 50, 3, 3, TEXT, CUIControlTextDisplay),
};

// The journal. Panels 7 and 8 are messages of one and two buttons, 50 of
// three, 9 the entry editor.
const SFactoryRow s_aJournal[] = {
    SIDEBAR_ROWS,
    ROW(2, 2, 1, 1, TEXT, CUIControlTextDisplayJournal),
    ROW(2, 2, 2, 2, SCROLL, CUIControlScrollBar),
    ROW(2, 2, 3, 4, BUTTON, CUIControlButtonJournalChapter),
    ROW(2, 2, 5, 5, TEXT, CUIControlTextDisplay),
    ROW(2, 2, 6, 6, EDIT, CUIControlEditMultiLineJournal),
    ROW(7, 8, 0, 1, BUTTON, CUIControlButtonJournalError),
    ROW(7, 8, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(9, 9, 0, 0, EDIT, CUIControlEditMultiLineJournal),
    ROW(9, 9, 1, 4, BUTTON, CUIControlButtonJournalEntry),
    ROW(50, 50, 0, 2, BUTTON, CUIControlButtonJournalError),
    ROW(50, 50, 3, 3, TEXT, CUIControlTextDisplay),
};

// The world map: panel 0 for a game without a real connection, 1 with the
// chat lines of a session over one. Control 3 is not built.
const SFactoryRow s_aWorldMap[] = {
    ROW(0, 1, 0, 0, BUTTON, CUIControlButtonWorldMapDone),
    ROW(0, 1, 1, 2, BUTTON, CUIControlButtonWorldMapScroll),
    ROW(0, 1, 4, 4, BUTTON, CUIControlButtonWorldMapMap),
    ROW(1, 1, 5, 5, TEXT, CUIControlTextDisplay),
    ROW(1, 1, 6, 6, SCROLL, CUIControlScrollBar),
    ROW(1, 1, 7, 7, EDIT, CUIControlEditMultiPlayerChat),
};

// The character record and its pop-ups, which share the Done and Cancel
// classes.
const SFactoryRow s_aCharacter[] = {
    SIDEBAR_ROWS,
    ROW(2, 2, 0, 0, BUTTON, CUIControlButtonCharacterDualClass),
    ROW(2, 2, 1, 1, BUTTON, CUIControlButtonCharacterInformation),
    ROW(2, 2, 2, 2, BUTTON, CUIControlButtonCharacterPortraitPicture),
    ROW(2, 2, 36, 36, BUTTON, CUIControlButtonCharacterExport),
    ROW(2, 2, 37, 37, BUTTON, CUIControlButtonCharacterLevelUp),
    ROW(2, 2, 45, 45, TEXT, CUIControlTextDisplay),
    ROW(2, 2, 46, 46, SCROLL, CUIControlScrollBar),
    ROW(2, 2, 50, 50, BUTTON, CUIControlButtonCharacterCustomize),
    ROW(2, 2, 51, 51, BUTTON, CUIControlButtonCharacterWriteDescription),
    ROW(3, 3, 0, 0, BUTTON, CUIControlButtonCharacterLevelUpDone),
    ROW(3, 3, 1, 16, BUTTON, CUIControlButtonCharacterLevelUpProficiency),
    ROW(3, 3, 150, 163, BUTTON, CUIControlButtonCharacterLevelUpProficiency),
    ROW(3, 3, 17, 24, BUTTON, CUIControlButtonCharacterLevelUpSkill),
    ROW(3, 3, 42, 42, TEXT, CUIControlTextDisplay),
    ROW(3, 3, 43, 43, SCROLL, CUIControlScrollBar),
    ROW(3, 3, 48, 87, BUTTON, CUIControlButtonCharacterLevelUpProficiencyLevel),
    ROW(3, 3, 115, 149, BUTTON, CUIControlButtonCharacterLevelUpProficiencyLevel),
    ROW(4, 4, 24, 24, BUTTON, CUIControlButtonCharacterInformationDone),
    ROW(4, 4, 26, 26, BUTTON, CUIControlButtonCharacterDescription),
    ROW(5, 5, 1, 1, BUTTON, CUIControlButtonCharacterCancel),
    ROW(5, 5, 2, 2, BUTTON, CUIControlButtonCharacterDone),
    ROW(5, 5, 3, 4, BUTTON, CUIControlButtonCharacterDualClassStep),
    ROW(5, 5, 5, 5, BUTTON, CUIControlButtonCharacterDualClassBack),
    ROW(5, 5, 6, 6, BUTTON, CUIControlButtonCharacterPortraitPicture),
    ROW(5, 5, 7, 7, TEXT, CUIControlTextDisplay),
    ROW(5, 5, 8, 8, SCROLL, CUIControlScrollBar),
    ROW(6, 6, 1, 6, BUTTON, CUIControlButtonCharacterDualClassChoice),
    ROW(6, 6, 7, 7, BUTTON, CUIControlButtonCharacterCancel),
    ROW(6, 6, 8, 8, BUTTON, CUIControlButtonCharacterDone),
    ROW(6, 6, 9, 9, TEXT, CUIControlTextDisplay),
    ROW(6, 6, 10, 10, SCROLL, CUIControlScrollBar),
    ROW(6, 6, 11, 11, BUTTON, CUIControlButtonCharacterMageSchool),
    ROW(7, 7, 5, 8, BUTTON, CUIControlButtonCharacterDualSkillHelp),
    ROW(7, 7, 14, 21, BUTTON, CUIControlButtonCharacterThiefSkillDualClass),
    ROW(7, 7, 22, 22, TEXT, CUIControlTextDisplay),
    ROW(7, 7, 23, 23, SCROLL, CUIControlScrollBar),
    ROW(7, 7, 24, 24, BUTTON, CUIControlButtonCharacterCancel),
    ROW(7, 7, 25, 25, BUTTON, CUIControlButtonCharacterDone),
    ROW(8, 8, 0, 23, BUTTON, CUIControlButtonCharacterMageSpell),
    ROW(8, 8, 26, 26, TEXT, CUIControlTextDisplay),
    ROW(8, 8, 27, 27, SCROLL, CUIControlScrollBar),
    ROW(8, 8, 28, 28, BUTTON, CUIControlButtonCharacterCancel),
    ROW(8, 8, 29, 29, BUTTON, CUIControlButtonCharacterDone),
    ROW(9, 10, 0, 1, BUTTON, CUIControlButtonCharacterPopup),
    ROW(9, 10, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(11, 11, 2, 2, TEXT, CUIControlTextDisplayCharacterScripts),
    ROW(11, 11, 3, 3, SCROLL, CUIControlScrollBar),
    ROW(11, 11, 7, 7, SCROLL, CUIControlScrollBar),
    ROW(11, 11, 4, 4, TEXT, CUIControlTextDisplay),
    ROW(11, 11, 5, 5, BUTTON, CUIControlButtonCharacterDone),
    ROW(11, 11, 6, 6, BUTTON, CUIControlButtonCharacterCancel),
    ROW(12, 12, 0, 0, TEXT, CUIControlTextDisplay),
    ROW(12, 12, 1, 1, SCROLL, CUIControlScrollBar),
    ROW(12, 12, 2, 2, BUTTON, CUIControlButtonCharacterDone),
    ROW(13, 13, 0, 0, TEXT, CUIControlTextDisplayCharacterExport),
    ROW(13, 13, 1, 1, SCROLL, CUIControlScrollBar),
    ROW(13, 13, 3, 3, SCROLL, CUIControlScrollBar),
    ROW(13, 13, 2, 2, TEXT, CUIControlTextDisplay),
    ROW(13, 13, 4, 4, BUTTON, CUIControlButtonCharacterDone),
    ROW(13, 13, 5, 5, BUTTON, CUIControlButtonCharacterCancel),
    ROW(13, 13, 6, 6, EDIT, CUIControlEditCharacterExport),
    ROW(14, 14, 1, 8, BUTTON, CUIControlButtonCharacterMageSchoolChoice),
    ROW(14, 14, 9, 9, TEXT, CUIControlTextDisplay),
    ROW(14, 14, 10, 10, SCROLL, CUIControlScrollBar),
    ROW(14, 14, 11, 11, BUTTON, CUIControlButtonCharacterDone),
    ROW(14, 14, 12, 12, BUTTON, CUIControlButtonCharacterCancel),
    ROW(15, 15, 0, 39, BUTTON, CUIControlButtonCharacterDualProficiencyStar),
    ROW(15, 15, 92, 126, BUTTON, CUIControlButtonCharacterDualProficiencyStar),
    ROW(15, 15, 50, 65, BUTTON, CUIControlButtonCharacterProficiencyDualClass),
    ROW(15, 15, 78, 91, BUTTON, CUIControlButtonCharacterProficiencyDualClass),
    ROW(15, 15, 66, 73, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 128, 128, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 130, 130, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 132, 132, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 134, 134, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 136, 136, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 138, 138, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 140, 140, BUTTON, CUIControlButtonCharacterDualProficiencyHelp),
    ROW(15, 15, 74, 74, TEXT, CUIControlTextDisplay),
    ROW(15, 15, 75, 75, SCROLL, CUIControlScrollBar),
    ROW(15, 15, 76, 76, BUTTON, CUIControlButtonCharacterDone),
    ROW(15, 15, 77, 77, BUTTON, CUIControlButtonCharacterCancel),
    ROW(16, 16, 1, 1, SCROLL, CUIControlScrollBarCharacterHatedRace),
    ROW(16, 16, 2, 7, BUTTON, CUIControlButtonCharacterHatedRace),
    ROW(16, 16, 8, 8, TEXT, CUIControlTextDisplay),
    ROW(16, 16, 9, 9, SCROLL, CUIControlScrollBar),
    ROW(16, 16, 10, 10, BUTTON, CUIControlButtonCharacterDone),
    ROW(16, 16, 11, 11, BUTTON, CUIControlButtonCharacterCancel),
    ROW(17, 17, 0, 3, BUTTON, CUIControlButtonCharacterCustomizeMenu),
    ROW(17, 17, 9, 9, BUTTON, CUIControlButtonCharacterCustomizeMenu),
    ROW(17, 17, 5, 5, TEXT, CUIControlTextDisplay),
    ROW(17, 17, 6, 6, SCROLL, CUIControlScrollBar),
    ROW(17, 17, 7, 7, BUTTON, CUIControlButtonCharacterDone),
    ROW(17, 17, 8, 8, BUTTON, CUIControlButtonCharacterCancel),
    ROW(18, 18, 0, 0, BUTTON, CUIControlButtonCharacterPortraitPicture),
    ROW(18, 18, 1, 1, BUTTON, CUIControlButtonPortraitPrevious),
    ROW(18, 18, 2, 2, BUTTON, CUIControlButtonPortraitNext),
    ROW(18, 18, 3, 3, BUTTON, CUIControlButtonCharacterDone),
    ROW(18, 18, 4, 4, BUTTON, CUIControlButtonCharacterCancel),
    ROW(18, 18, 5, 5, BUTTON, CUIControlButtonCharacterCustomPortraits),
    ROW(19, 19, 0, 1, BUTTON, CUIControlButtonCharacterPortraitPicture),
    ROW(19, 19, 2, 3, TEXT, CUIControlTextDisplayCharacterPortraits),
    ROW(19, 19, 4, 5, SCROLL, CUIControlScrollBar),
    ROW(19, 19, 10, 10, BUTTON, CUIControlButtonCharacterDone),
    ROW(19, 19, 11, 11, BUTTON, CUIControlButtonCharacterCancel),
    ROW(20, 20, 5, 5, TEXT, CUIControlTextDisplayCharacterSounds),
    ROW(20, 20, 6, 6, SCROLL, CUIControlScrollBar),
    ROW(20, 20, 9, 9, SCROLL, CUIControlScrollBar),
    ROW(20, 20, 7, 7, BUTTON, CUIControlButtonCharacterPlaySound),
    ROW(20, 20, 8, 8, TEXT, CUIControlTextDisplay),
    ROW(20, 20, 10, 10, BUTTON, CUIControlButtonCharacterDone),
    ROW(20, 20, 11, 11, BUTTON, CUIControlButtonCharacterCancel),
    ROW(21, 21, 0, 0, BUTTON, CUIControlButtonColorPreview),
    ROW(21, 21, 3, 6, BUTTON, CUIControlButtonCharacterColorPart),
    ROW(21, 21, 12, 12, BUTTON, CUIControlButtonCharacterDone),
    ROW(21, 21, 13, 13, BUTTON, CUIControlButtonCharacterCancel),
    ROW(22, 22, 1, 34, BUTTON, CUIControlButtonCharacterColor),
    ROW(50, 50, 0, 2, BUTTON, CUIControlButtonCharacterPopup),
    ROW(50, 50, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(51, 51, 1, 1, BUTTON, CUIControlButtonCharacterDone),
    ROW(51, 51, 2, 2, BUTTON, CUIControlButtonCharacterCancel),
    ROW(51, 51, 3, 3, SCROLL, CUIControlScrollBarMultiLine),
    ROW(51, 51, 4, 4, EDIT, CUIControlEditMultiLineScroll),
    ROW(51, 51, 5, 5, BUTTON, CUIControlButtonCharacterBiographyClear),
    ROW(51, 51, 6, 6, BUTTON, CUIControlButtonCharacterBiographyDefault),
};

// The macro pastes its argument into the class names: CUIControlButton##S##Ready becomes
// CUIControlButtonMultiPlayerReady. A class missing under the pasted name stops the build. Panels
// 0 and 9 get identical rows, written twice because a range from 0 to 9 would take in panels 1 to
// 8. In panel 1 the permission buttons fill ids 13 to 42 and 49 to 60, 42 in all, which makes
// seven for each of the six kick buttons at 0 to 5 and agrees with the seven click areas at 64 to
// 70.
const SFactoryRow s_aMultiPlayer[] = {PARTY_ROWS(MultiPlayer)};
// Comes from the same list as the table above, so both have the same length and the same panel and
// id ranges and differ in class names alone. A new row in the list needs its class under both
// names, unless it uses a plain class such as CUIControlTextDisplay. A control meant for one of
// the two screens has to stand outside the macro, as a further row of that screen's table.
const SFactoryRow s_aSinglePlayer[] = {PARTY_ROWS(SinglePlayer)};

// The spell books: the same ids in both layouts, each book its own twins.
const SFactoryRow s_aPriestSpell[] = {
    SIDEBAR_ROWS,
    ROW(2, 2, 1, 1, BUTTON, CUIControlButtonPriestSpellPreviousLevel),
    ROW(2, 2, 2, 2, BUTTON, CUIControlButtonPriestSpellNextLevel),
    ROW(2, 2, 3, 14, BUTTON, CUIControlButtonPriestSpellSlot),
    ROW(2, 2, 27, 50, BUTTON, CUIControlButtonPriestSpellSlot),
    ROW(3, 3, 2, 2, BUTTON, CUIControlButtonPriestSpellInfoIcon),
    ROW(3, 3, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(3, 3, 4, 4, SCROLL, CUIControlScrollBar),
    ROW(3, 3, 5, 5, BUTTON, CUIControlButtonPriestSpellInfoDone),
    ROW(4, 5, 0, 1, BUTTON, CUIControlButtonPriestSpellPopup),
    ROW(4, 5, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(50, 50, 0, 2, BUTTON, CUIControlButtonPriestSpellPopup),
    ROW(50, 50, 3, 3, TEXT, CUIControlTextDisplay),
};
// Matches the table before it row for row, with WizSpell in the class names in place of
// PriestSpell. No macro joins the two as in the party tables, so a control wanted in both books
// has to be entered twice. The slots take two ranges, 3 to 14 and 27 to 50, which is 12 and 24
// ids; ids 15 to 26 between them have no row. The pop-up panels 4 and 5 have buttons at 0 and 1,
// panel 50 also at 2, and the text is id 3 in all three.
const SFactoryRow s_aWizSpell[] = {
    SIDEBAR_ROWS,
    ROW(2, 2, 1, 1, BUTTON, CUIControlButtonWizSpellPreviousLevel),
    ROW(2, 2, 2, 2, BUTTON, CUIControlButtonWizSpellNextLevel),
    ROW(2, 2, 3, 14, BUTTON, CUIControlButtonWizSpellSlot),
    ROW(2, 2, 27, 50, BUTTON, CUIControlButtonWizSpellSlot),
    ROW(3, 3, 2, 2, BUTTON, CUIControlButtonWizSpellInfoIcon),
    ROW(3, 3, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(3, 3, 4, 4, SCROLL, CUIControlScrollBar),
    ROW(3, 3, 5, 5, BUTTON, CUIControlButtonWizSpellInfoDone),
    ROW(4, 5, 0, 1, BUTTON, CUIControlButtonWizSpellPopup),
    ROW(4, 5, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(50, 50, 0, 2, BUTTON, CUIControlButtonWizSpellPopup),
    ROW(50, 50, 3, 3, TEXT, CUIControlTextDisplay),
};

// The options screen; the settings panels' own buttons are found by the
// settings tables, below.
const SFactoryRow s_aOptions[] = {
    SIDEBAR_ROWS,
    ROW(2, 2, 5, 11, BUTTON, CUIControlButtonOptionsMenu),
    ROW(3, 5, 0, 2, BUTTON, CUIControlButtonOptionsError),
    ROW(3, 5, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(50, 50, 0, 2, BUTTON, CUIControlButtonOptionsError),
    ROW(50, 50, 3, 3, TEXT, CUIControlTextDisplay),
    ROW(7, 7, 13, 13, BUTTON, CUIControlButtonOptionsMenu),
    ROW(8, 8, 5, 6, BUTTON, CUIControlButtonOptionsMenu),
    ROW(8, 8, 1, 3, SLIDER, CUIControlSliderOptions),
    ROW(8, 8, 7, 7, BUTTON, CUIControlButtonOptionsDone),
    ROW(8, 8, 20, 20, BUTTON, CUIControlButtonOptionsCancel),
    ROW(8, 8, 40, 40, TEXT, CUIControlTextDisplay),
    ROW(8, 8, 41, 41, SCROLL, CUIControlScrollBar),
    ROW(6, 6, 3, 3, SLIDER, CUIControlSliderOptions),
    ROW(6, 6, 22, 22, SLIDER, CUIControlSliderOptions),
    ROW(6, 6, 33, 33, TEXT, CUIControlTextDisplay),
    ROW(6, 6, 34, 34, SCROLL, CUIControlScrollBar),
    ROW(7, 7, 1, 4, SLIDER, CUIControlSliderOptions),
    ROW(7, 7, 22, 22, SLIDER, CUIControlSliderOptions),
    ROW(7, 7, 14, 14, TEXT, CUIControlTextDisplay),
    ROW(7, 7, 15, 15, SCROLL, CUIControlScrollBar),
    ROW(8, 8, 12, 12, SLIDER, CUIControlSliderOptions),
    ROW(9, 9, 8, 9, SLIDER, CUIControlSliderOptions),
    ROW(9, 9, 28, 28, TEXT, CUIControlTextDisplay),
    ROW(9, 9, 29, 29, SCROLL, CUIControlScrollBar),
    ROW(10, 10, 15, 15, TEXT, CUIControlTextDisplay),
    ROW(10, 10, 16, 16, SCROLL, CUIControlScrollBar),
    ROW(12, 12, 16, 16, TEXT, CUIControlTextDisplay),
    ROW(12, 12, 17, 17, SCROLL, CUIControlScrollBar),
    // Every other button of a settings panel, by the settings tables.
    {6, 12, ANY, ANY, BUTTON, &CreateOptionsSettingsButton},
};

#undef PARTY_ROWS
#undef SIDEBAR_ROWS
#undef SIDEBAR_BUTTONS
#undef ROW

// Takes the table as a reference to an array, which lets the compiler count the rows: N comes from
// the type of the argument. A row can be added to a table or removed from it without a number to
// change here. A plain pointer to rows does not match the parameter and fails to compile, so a
// table cannot be handed over with a count that is not its own.
template <size_t N>
void Register(const char* szLayout, const SFactoryRow (&aRows)[N]) {
    // In this call the array turns into a pointer to its first row and loses its length, hence the
    // separate N. The tables are constants at namespace scope, so the pointer stays valid for as
    // long as the program runs, even if it is kept.
    RegisterUIControlTable(szLayout, aRows, N);
}

}  // namespace

// Makes 26 registrations from 20 tables: the world screen's table goes in under six names, the
// side bar's under two and each other table under one. No name is passed twice, and no call uses
// the result of another. The function has to run before a control of these layouts is asked for.
// It keeps no note of having run, so a second call would hand over all the tables again. A new
// screen needs both its table above and a line here; a table without a line is used by no layout.
void RegisterScreenControls() {
    // The name is a plain string and the compiler cannot check it against the table beside it. A
    // misspelt name, or a table that belongs to another screen, still builds and shows itself only
    // when the layout is used.
    Register("START", s_aStart);
    Register("GUIMOVIE", s_aMovies);
    Register("GUILOAD", s_aLoad);
    Register("GUISAVE", s_aSave);
    Register("GUICHAP", s_aChapter);
    Register("GUICONN", s_aConnection);
    Register("GUIMP", s_aMultiPlayer);
    // The arrays of GUIMP and GUISP have the same type and the same length, since both come from
    // PARTY_ROWS. Exchanging them would build, and every panel and id would still fit, but each
    // layout would get the other screen's classes.
    Register("GUISP", s_aSinglePlayer);
    // One table for the world screen's layouts of every resolution.
    Register("GUIW", s_aWorld);
    // The six names share one array, so a changed row applies to all of them. Several message
    // panels come in pairs, the second with the same ids and a chat field added: 18 repeats 7 with
    // the field at id 3, 22 repeats 12 with it at 4, and 19 and 21 repeat 13 and 14 with it at 5.
    // Panels 16 and 24 are the other way round: 16 has a text, a scroll bar and a chat field that
    // 24 lacks. When changing one panel of a pair, check its twin.
    Register("GUIW08", s_aWorld);
    Register("GUIW10", s_aWorld);
    Register("GUIW12", s_aWorld);
    Register("GUIW16", s_aWorld);
    // In the shared world table the side bar buttons keep the ids 0 to 8 and the order of
    // SIDEBAR_BUTTONS, but in panel 25 instead of 0, and the rest button is id 2 of panel 28. The
    // container slots of panel 8 are one class over two ranges, six ids from 0 to 5 and four from
    // 10 to 13, so the id has to tell the two groups apart.
    Register("GUIW20", s_aWorld);
    // Panel 9 holds fifteen proficiencies in runs of eight and seven. Two plus and minus buttons
    // for each fill 11 to 26 and 127 to 140 (16 and 14 ids), five stars for each fill 27 to 66 and
    // 92 to 126 (40 and 35), and the click areas are 69 to 76 and 85 to 91. These last ids are the
    // ones CHelpAreaTables lists for CHARGEN_PROFICIENCY, just as 30 to 35 in panel 4 match
    // CHARGEN_ABILITY and 21 to 24 in panel 6 match CHARGEN_SKILL. Renumber both places together,
    // or the lookup misses.
    Register("GUICG", s_aCreateChar);
    // Panel 15 splits the proficiencies into eight and seven as creation does. Its help areas are
    // 66 to 73 and then 128 to 140 in steps of two; the second run takes seven single rows because
    // one range would also claim the odd ids 129 to 139. These ids agree with the table for
    // CHARACTER_PROFICIENCY, and 5 to 8 in panel 7 with the one for CHARACTER_SKILL. The 34
    // colours of panel 22 are numbered 1 to 34, while creation and inventory number theirs 0 to
    // 33, so a colour button's id does not carry over between the screens.
    Register("GUIREC", s_aCharacter);
    // The slots of panel 2 are one class over five ranges, 1 to 7, 11 to 17, 21 to 26, 30 to 45
    // and 68 to 72, 41 ids in all. Merging them would claim the places between, among them the
    // paper doll at 50 and the ground's scroll bar at 66. The quantity panel, 4, has the same ids
    // as the store's panel 20, each with its own screen's classes: icon 0, cancel 1, done 2, plus
    // and minus 3 and 4, edit field 6. The rest button has a row of its own because
    // SIDEBAR_BUTTONS does not include it.
    Register("GUIINV", s_aInventory);
    // This name and the next share one table that holds SIDEBAR_ROWS and nothing else. A control
    // in a panel above 1 of either layout has no row until the table grows, and a row added for
    // one of them applies to the other as well.
    Register("GUIBASE", s_aSideBarOnly);
    Register("GUITEST", s_aSideBarOnly);
    // The note markers of panel 2 take an open range, from 10 to 0xFFFFFFFE, one below the largest
    // 32-bit value. It is given in numbers and not as ANY, which leaves the buttons at ids 1 to 3
    // outside it. A fixed button added to this panel with an id of 10 or more would fall into the
    // markers' range, so new ones have to stay below 10 or the range has to start later.
    Register("GUIMAP", s_aMap);
    // Panels 7 and 8 share a button row for ids 0 to 1 although 7 is a message with one button. A
    // row says which class belongs at a place; it does not demand that the layout has a control
    // there. The journal's edit class stands in two panels, at id 6 of panel 2 and at id 0 of
    // panel 9, so a change to it has to suit both.
    Register("GUIJRNL", s_aJournal);
    // Panel 1 of the store has portraits at ids 0 to 5 but no row for a rest button at 6, unlike
    // the inventory and the tables that use SIDEBAR_ROWS. Panels 4 and 5 share their text and
    // scroll bar at ids 23 and 24 through one range, while the scroll bar at id 7 has a different
    // class in each and needs two rows.
    Register("GUISTORE", s_aStore);
    Register("GUIPR", s_aPriestSpell);
    // The two spell book tables have equal length and therefore the same array type, so exchanging
    // them with GUIPR would build and give each book the other's buttons.
    Register("GUIMG", s_aWizSpell);
    // The world map's table has no side bar rows, and could not take them as they are: id 0 of
    // panel 0 is its own done button, where SIDEBAR_BUTTONS would place the world button. Panels 0
    // and 1 share the rows for ids 0, 1 to 2 and 4, and panel 1 adds the text, scroll bar and chat
    // field at 5 to 7. Both scroll buttons are of one class and are told apart by their id.
    Register("GUIWMAP", s_aWorldMap);
    // The last row of the options table covers the buttons of panels 6 to 12 that no other row
    // names and leaves the choice of class to CreateOptionsSettingsButton, which receives the same
    // two arguments as any maker. The buttons at panel 7, id 13, and at panel 8, ids 5 to 7 and
    // 20, fit both a named row and this one, so the named rows have to stay ahead of it. Panel 11
    // has no other row at all. The row is for buttons alone: a new slider, text or scroll bar in
    // these panels needs a row of its own.
    Register("GUIOPT", s_aOptions);
}
