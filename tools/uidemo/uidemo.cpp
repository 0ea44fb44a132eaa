// A screen of the game's interface controls, for a person to look at and
// try, and for the program test that types into its text field: a text
// display with its scroll bar, a one-line field, a slider, plus and minus
// buttons that repeat while held, icon and animation buttons, an icon with
// its numbers, and a multi-line field beside its scroll bar.
//
//   uidemo          (run in a data folder written by the sample data builder)
//
// It logs "UI demo: ready" once its controls are up, "UI demo: entered TEXT"
// when Enter is pressed in the one-line field, and "UI demo: slider at N"
// when the slider settles. Closing the window ends it.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinMessages.h"
#include "WinSync.h"
#include "WinSystem.h"
#include "screens/VntScreen.h"
#include "ui/Icon.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlButtonIcon.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

// main passes the address of this record, so it has to stay in static storage for the whole run.
// The last two fields take the date and time at which this source was compiled.
const STalvikVersionInfo s_versionInfo = {"Quorvel UI demo", "1.0.0", __DATE__, __TIME__};

// Colours as the fonts take them: red in the low byte.
DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

// The part common to all control records; the callers add the part for their kind of control.
// Coordinates count from the control's own panel, not the screen, and are narrowed to WORD, so a
// negative x or y would wrap to a large value.
UI_CONTROL_INFO Record(DWORD nID, int x, int y, int w, int h) {
    UI_CONTROL_INFO c;
    c.m_nID = nID;
    c.m_nX = static_cast<WORD>(x);
    c.m_nY = static_cast<WORD>(y);
    c.m_nWidth = static_cast<WORD>(w);
    c.m_nHeight = static_cast<WORD>(h);
    return c;
}

// The braces zero every field that is not set here, so a button uses frame 1 when pressed, frame 2
// when disabled and 0 for the rest.
UI_CONTROL_INFO Button(DWORD nID, int x, int y, int w, int h, const char* szImage) {
    UI_CONTROL_INFO c = Record(nID, x, y, w, h);
    UI_BUTTON_INFO b = {};
    b.m_refImage = CResRef(szImage);
    b.m_nFramePressed = 1;
    b.m_nFrameDisabled = 2;
    c.SetButton(b);
    return c;
}

// The text is not part of the record: each caller sets it on the finished control with SetText.
// The colour packs to 0xA0DCF0, with red 240 (0xF0) in the low byte.
UI_CONTROL_INFO Label(DWORD nID, int x, int y, int w, int h) {
    UI_CONTROL_INFO c = Record(nID, x, y, w, h);
    UI_LABEL_INFO l = {};
    l.m_nStrRef = 0xFFFFFFFF;
    l.m_refTextFont = CResRef("NORMAL");
    l.m_rgbForeground = Rgb(240, 220, 160);
    l.m_nFlags = 0x0001 | 0x0008;
    c.SetLabel(l);
    return c;
}

// nLinked is the ID of the control that the bar scrolls, in the bar's own panel: bar 2 names text
// display 1, and the notes panel's bar 3 names field 4. The width is fixed at 12, which a caller
// must allow for when placing the bar.
UI_CONTROL_INFO ScrollBar(DWORD nID, int x, int y, int h, DWORD nLinked) {
    UI_CONTROL_INFO c = Record(nID, x, y, 12, h);
    c.SetScrollBar(UI_SCROLLBAR_INFO{CResRef("GUISCRL"), 0, 0, 1, 2, 3, 4, 5, nLinked});
    return c;
}

// szBackground is the field's whole picture, szTextArea the picture of its
// text area (drawn at the text's offset, and measuring the area).
UI_CONTROL_INFO Edit(DWORD nID, int x, int y, int w, int h, const char* szBackground, const char* szTextArea,
                     WORD nMaxLength) {
    // Both text area pictures are the same one, so the area looks alike whichever of the two is
    // drawn. The text starts 6 pixels right of and 4 below the field's corner.
    UI_CONTROL_INFO c = Record(nID, x, y, w, h);
    UI_EDIT_INFO e = {};
    e.m_refBackground1 = CResRef(szBackground);
    e.m_refBackground2 = CResRef(szTextArea);
    e.m_refBackground3 = CResRef(szTextArea);
    e.m_refCaret = CResRef("GUICARET");
    e.m_nTextX = 6;
    e.m_nTextY = 4;
    e.m_refTextFont = CResRef("NORMAL");
    e.m_nMaxLength = nMaxLength;
    c.SetEdit(e);
    return c;
}

class CDemoScreen;

// Logs what is entered.
class CDemoEdit : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
    void OnEditReturn(const CString& sText) override { PlatformLog("UI demo: entered %s", static_cast<LPCSTR>(sText)); }
};

// A slider that shows its position in a label while it moves and logs it only once it is
// confirmed. The label is borrowed, so it must be created before the slider and live as long as it
// does.
class CDemoSlider : public CUIControlSlider {
public:
    CDemoSlider(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, CUIControlLabel* pValue)
        : CUIControlSlider(pPanel, pRecord), m_pValue(pValue) {}
    // Runs only on a change, so the label needs its first text from elsewhere: Build sets it to
    // "0".
    void OnPositionChanged() override { m_pValue->SetText(CString(std::to_string(m_nPosition).c_str())); }
    void OnPositionConfirmed() override { PlatformLog("UI demo: slider at %d", static_cast<int>(m_nPosition)); }
    CUIControlLabel* m_pValue;
};

// Plus or minus on a number its label shows.
class CDemoStep : public CUIControlButtonAutoRepeat {
public:
    // pValue is shared on purpose: the minus and plus buttons get the same address and differ only
    // in nStep, so each continues from where the other left the number.
    CDemoStep(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, int nStep, int* pValue, CUIControlLabel* pLabel)
        : CUIControlButtonAutoRepeat(pPanel, pRecord), m_nStep(nStep), m_pValue(pValue), m_pLabel(pLabel) {}
    // Each repeat adds one step and has no limit: three repeats of the minus button from 0 show
    // -3.
    void OnRepeat() override {
        *m_pValue += m_nStep;
        m_pLabel->SetText(CString(std::to_string(*m_pValue).c_str()));
    }
    int m_nStep;
    // Points at the screen's m_nCount, so the button must not be used after the screen is gone.
    int* m_pValue;
    CUIControlLabel* m_pLabel;
};

// An item icon with a stack count and a second number, as the screens draw
// them in their slots.
class CDemoIcon : public CUIControlBase {
public:
    CDemoIcon(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord) : CUIControlBase(pPanel, pRecord, TRUE) {}
    void InvalidateRect() override { SetRedrawCount(); }
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }
    // Returns FALSE when nothing was drawn, either because BeginRender refused or because the
    // control lies wholly outside m_rClip, where IntersectRect finds no overlap.
    BOOL Render(BOOL bForce) override {
        if (!BeginRender(bForce)) return FALSE;
        RECT r = GetScreenRect();
        RECT rClip;
        if (!IntersectRect(&rClip, &r, &m_rClip)) return FALSE;
        // The position is the control's full corner and only rClip is cut down, so a partly
        // covered icon loses its hidden part instead of shifting into the visible one.
        CIcon::RenderIcon(POINT{r.left, r.top}, SIZE{m_nWidth, m_nHeight}, rClip, CResRef("ICDEMO"), FALSE, 0, 120,
                          FALSE, 3, FALSE);
        return TRUE;
    }
};

// The demo's only screen. The constructor fills the key table, OnThreadsStarted builds the
// controls, and from then on mouse and key events are passed to the UI manager, which finds the
// control they are meant for. main owns the object; the application only holds a pointer to it.
class CDemoScreen : public CKestraScreen {
public:
    CDemoScreen() {
        SelectVideoMode(0);
        const BYTE aKeys[] = {VK_BACK,   VK_TAB,   VK_RETURN,   VK_ESCAPE,    VK_SPACE,     VK_PRIOR,      VK_NEXT,
                              VK_END,    VK_HOME,  VK_LEFT,     VK_UP,        VK_RIGHT,     VK_DOWN,       VK_INSERT,
                              VK_DELETE, VK_F3,    VK_F4,       VK_MULTIPLY,  VK_ADD,       VK_SUBTRACT,   VK_DECIMAL,
                              VK_DIVIDE, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2,
                              VK_OEM_3,  VK_OEM_4, VK_OEM_5,    VK_OEM_6,     VK_OEM_7};
        // The list above has 33 keys; with 26 letters, 10 digits and 10 numpad digits the table
        // holds 79 of its 96 entries. Nothing checks the limit here, so whoever adds keys must
        // keep the sum within the array size.
        for (BYTE nKey : aKeys) m_aKeys[m_nKeys++] = CKeyInfo(nKey);
        // Virtual key codes of letters and digits equal their ASCII capitals and digits, so plain
        // characters can serve as codes.
        for (BYTE c = 'A'; c <= 'Z'; c++) m_aKeys[m_nKeys++] = CKeyInfo(c);
        for (BYTE c = '0'; c <= '9'; c++) m_aKeys[m_nKeys++] = CKeyInfo(c);
        for (BYTE c = VK_NUMPAD0; c <= VK_NUMPAD9; c++) m_aKeys[m_nKeys++] = CKeyInfo(c);
    }

    // Controls exist only from here on, not from construction. Until Build has run, m_pAnimation
    // is null, which is why UpdateScreen tests it.
    void OnThreadsStarted() override {
        if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
            g_pKestraTalvik->m_pCursor->Initialize();
        }
        Build();
    }
    void OnActivated() override {
        if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
            g_pKestraTalvik->m_pCursor->SetCursor(0, TRUE);
        }
        m_cUIManager.InvalidateRect(nullptr);
    }
    // main destroys the application before this screen, so the controls are unloaded here and not
    // left to the screen's destructor.
    void OnApplicationShutDown() override { m_cUIManager.Unload(); }

    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override { m_cUIManager.OnMouseMove(x, y); }
    void OnLButtonDblClk(int x, int y) override { m_cUIManager.OnLButtonDblClk(x, y); }
    // The pressed state changes before the manager gets the event, so anything a control does in
    // answer already sees the new state. The other three button handlers keep the same order.
    void OnLButtonDown(int x, int y) override {
        SetPointerPressed(TRUE);
        m_cUIManager.OnLButtonDown(x, y);
    }
    void OnLButtonUp(int x, int y) override {
        SetPointerPressed(FALSE);
        m_cUIManager.OnLButtonUp(x, y);
    }
    void OnRButtonDown(int x, int y) override {
        SetPointerPressed(TRUE);
        m_cUIManager.OnRButtonDown(x, y);
    }
    void OnRButtonUp(int x, int y) override {
        SetPointerPressed(FALSE);
        m_cUIManager.OnRButtonUp(x, y);
    }

    // The modifier keys are only stored here and handed back: the setters write the four flags,
    // the getters return them, and nothing else in this class reads them.
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrl = bDown; }
    BOOL GetSystemKeyCtrl() override { return m_bCtrl; }
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShift = bDown; }
    BOOL GetSystemKeyShift() override { return m_bShift; }
    BOOL CheckSystemKeyMenu() override { return TRUE; }
    void SetSystemKeyMenu(BOOL bDown) override { m_bAlt = bDown; }
    BOOL GetSystemKeyMenu() override { return m_bAlt; }
    BOOL CheckSystemKeyCapsLock() override { return TRUE; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCaps = bOn; }
    BOOL GetSystemKeyCapsLock() override { return m_bCaps; }

    // Counts the filled entries, not the array size, so the unused tail of m_aKeys is never
    // offered as keys.
    SHORT GetNumVirtualKeys() override { return static_cast<SHORT>(m_nKeys); }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    // Despite its name the buffer holds key codes, not flags: OnKeyDown reads one code from each
    // entry.
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    // nKeysFlags is a count of entries, not a bit mask. With 2, entries 0 and 1 are handled in
    // that order; the second bound keeps a larger count from reading past the table's keys.
    void OnKeyDown(SHORT nKeysFlags) override {
        for (SHORT i = 0; i < nKeysFlags && i < m_nKeys; i++) {
            BYTE nKey = m_aKeysFlags[i];
            // The manager has first claim on a key. Tab brings up the tool tip only when no
            // control took it, and a key that was taken does not stop the ones after it.
            if (m_cUIManager.OnKeyDown(nKey)) continue;
            if (nKey == VK_TAB) m_cUIManager.ForceToolTip();
        }
    }

    // The tick count rises only once m_pAnimation is set, because the null test comes first in the
    // condition. The first play is therefore on the 60th update after that; two seconds for 60
    // updates means 30 updates a second.
    void UpdateScreen() override {
        UpdateCursorShape();
        m_cUIManager.UpdateMouseOver();
        // The skull plays every two seconds.
        if (m_pAnimation != nullptr && ++m_nTicks % 60 == 0) m_pAnimation->Play();
    }
    void RenderScreen() override { RenderPanels(); }

private:
    // Makes in code what would otherwise be a loaded layout: the manager's fields are filled by
    // hand, then come the panels, their controls, the shift to the middle of the screen and the
    // border panels.
    void Build() {
        // Taken at once and held until Build returns, so a thread that takes the same lock cannot
        // meet a half-built panel.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        m_cUIManager.m_cResRef = CResRef("UIDEMO");
        m_cUIManager.m_pScreen = this;
        m_cUIManager.m_bLoaded = TRUE;
        // Zeroed, so the main panel has ID 0 and stands at 0,0.
        UI_PANEL_INFO p = {};
        p.m_nWidth = 640;
        p.m_nHeight = 480;
        p.m_bHasBackground = 1;
        CResRef("GUICONBG").CopyToBytes(p.m_refBackground);
        CUIPanel* pMain = m_cUIManager.AddPanel(&p);
        // The width is the sum of what the panel holds: a field of 280, a gap of 4 and a scroll
        // bar of 12 make 296.
        UI_PANEL_INFO p1 = {};
        p1.m_nID = 1;
        p1.m_nX = 20;
        p1.m_nY = 260;
        p1.m_nWidth = 296;
        p1.m_nHeight = 120;
        p1.m_bHasBackground = 1;
        CResRef("GUIMLBG").CopyToBytes(p1.m_refBackground);
        CUIPanel* pNotes = m_cUIManager.AddPanel(&p1);

        // Returns the base pointer, so callers cast back to the class they just created. The cast
        // is unchecked: the class named must match the one after new, or be a base of it.
        auto add = [](CUIPanel* pPanel, CUIControlBase* pControl) {
            pPanel->AppendControl(pControl);
            return pControl;
        };
        // c is overwritten for control after control and ends with Build, so a control class used
        // here must take what it needs from the record in its constructor. Label IDs start at
        // 0x10000000 to stay clear of the small IDs of the other controls.
        UI_CONTROL_INFO c = Label(0x10000000, 20, 10, 600, 24);
        CUIControlLabel* pTitle = static_cast<CUIControlLabel*>(add(pMain, new CUIControlLabel(pMain, &c)));
        pTitle->SetText("Interface controls");

        UI_CONTROL_INFO cText = Record(1, 20, 40, 280, 200);
        cText.SetTextDisplay(
            UI_TEXTDISPLAY_INFO{CResRef("NORMAL"), CResRef("STONESML"), Rgb(230, 220, 190), Rgb(240, 200, 90), 0, 2});
        CUIControlTextDisplay* pText =
            static_cast<CUIControlTextDisplay*>(add(pMain, new CUIControlTextDisplay(pMain, &cText)));
        c = ScrollBar(2, 302, 40, 200, 1);
        add(pMain, new CUIControlScrollBar(pMain, &c));
        // Thirty entries of two lines each are far more than 200 pixels can show, so the scroll
        // bar has something to scroll. Entries 5, 10 and so on to 30 carry the name "Note", the
        // others none.
        for (int i = 1; i <= 30; i++) {
            std::string s = "Line " + std::to_string(i) + " of the log, long enough to be broken into two lines";
            pText->DisplayString(i % 5 == 0 ? CString("Note") : CString(), CString(s.c_str()), Rgb(240, 200, 90),
                                 Rgb(230, 220, 190), i, FALSE);
        }

        c = Edit(3, 340, 40, 200, 24, "GUIEDIT", "GUIEDTXT", 32);
        add(pMain, new CDemoEdit(pMain, &c));

        // Created before the slider because the slider's constructor takes the label's pointer;
        // the counter's label below comes before its two buttons for the same reason.
        c = Label(0x10000001, 550, 100, 60, 20);
        CUIControlLabel* pSliderValue = static_cast<CUIControlLabel*>(add(pMain, new CUIControlLabel(pMain, &c)));
        pSliderValue->SetText("0");
        c = Record(5, 340, 100, 200, 20);
        c.SetSlider(UI_SLIDER_INFO{CResRef("GUISLDBG"), CResRef("GUISLIDR"), 0, 0, 1, 5, 2, 18, 11, 0, 20, 10, 190});
        add(pMain, new CDemoSlider(pMain, &c, pSliderValue));

        c = Label(0x10000002, 440, 140, 60, 30);
        CUIControlLabel* pCount = static_cast<CUIControlLabel*>(add(pMain, new CUIControlLabel(pMain, &c)));
        pCount->SetText("0");
        c = Button(6, 340, 140, 40, 30, "GUIBUTXS");
        CUIControlButton* pMinus =
            static_cast<CUIControlButton*>(add(pMain, new CDemoStep(pMain, &c, -1, &m_nCount, pCount)));
        pMinus->SetText("-");
        c = Button(7, 390, 140, 40, 30, "GUIBUTXS");
        CUIControlButton* pPlus =
            static_cast<CUIControlButton*>(add(pMain, new CDemoStep(pMain, &c, 1, &m_nCount, pCount)));
        pPlus->SetText("+");

        c = Button(8, 340, 190, 32, 32, "GUIBUTSM");
        static_cast<CUIControlButtonIcon*>(add(pMain, new CUIControlButtonIcon(pMain, &c)))->SetIcon("ICDEMO");
        c = Button(9, 380, 190, 32, 32, "GUIBUTSM");
        static_cast<CUIControlButtonIcon*>(add(pMain, new CUIControlButtonIcon(pMain, &c)))->SetIcon("NOSUCHIC");
        c = Button(10, 420, 190, 32, 32, "GUIBUTSM");
        // Kept in a member because UpdateScreen plays it again and again; the other controls are
        // reached through their panel.
        m_pAnimation = static_cast<CUIControlButtonAnimation*>(add(pMain, new CUIControlButtonAnimation(pMain, &c)));
        m_pAnimation->SetAnimation("SKULANIM");
        // Eight pixels taller than the buttons beside it and placed 4 higher, so both share the
        // middle line at y 206.
        c = Record(11, 470, 186, 40, 40);
        add(pMain, new CDemoIcon(pMain, &c));

        // The field draws no background of its own: its panel draws it under
        // the text each time the text changes.
        c = Edit(4, 0, 0, 280, 120, "", "GUIMLBG", 0);
        CUIControlEditMultiLineScroll* pNotesField =
            static_cast<CUIControlEditMultiLineScroll*>(add(pNotes, new CUIControlEditMultiLineScroll(pNotes, &c)));
        c = ScrollBar(3, 284, 0, 120, 4);
        add(pNotes, new CUIControlScrollBarMultiLine(pNotes, &c));
        pNotesField->SetText(
            "Notes wrap at the width of their field. Click here and type; Enter starts a new line.\n\n"
            "Up and Down keep the caret's column, and the scroll bar beside follows the page keys.");
        // Comes after both the text and the scroll bar are in place, so the update works on the
        // final text with its bar already in the panel.
        pNotesField->ScrollToCaretAndUpdate();

        // Centres the 640 by 480 layout: an 800 by 600 screen gives 80,60 and a 640 by 480 one
        // 0,0. The casts keep the subtraction signed, so a smaller screen gives a negative offset,
        // not a huge one.
        POINT ptOrigin = {(static_cast<LONG>(g_nScreenWidth) - 640) / 2,
                          (static_cast<LONG>(g_nScreenHeight) - 480) / 2};
        // Must come before the border panels are added: only the two demo panels are to move,
        // while the borders keep the coordinates they came with.
        m_cUIManager.ShiftPanels(ptOrigin);
        for (const UI_PANEL_INFO& cBorder : g_pKestraTalvik->m_borderPanels) m_cUIManager.AddPanel(&cBorder);
        m_cUIManager.InvalidateRect(nullptr);
        // Logged last, so whoever waits for this line before sending input finds every control in
        // place.
        PlatformLog("UI demo: ready");
    }

    CKeyInfo m_aKeys[96];
    // Same size as m_aKeys, since every key of the table could be reported at once.
    BYTE m_aKeysFlags[96] = {};
    int m_nKeys = 0;
    BOOL m_bCtrl = FALSE;
    BOOL m_bShift = FALSE;
    BOOL m_bAlt = FALSE;
    BOOL m_bCaps = FALSE;
    int m_nCount = 0;
    int m_nTicks = 0;
    CUIControlButtonAnimation* m_pAnimation = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    // The demo takes no arguments: it runs in the data folder it starts in.
    if (argc > 1) {
        // Help counts only as the sole argument: it prints to standard output and returns 0.
        // Anything else, even --help followed by another word, prints the same line as an error
        // and returns 2.
        const bool bHelp = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
        fprintf(bHelp ? stdout : stderr, "usage: uidemo   (in a sample data folder, e.g. build/release/data)\n");
        return bHelp ? 0 : 2;
    }
    // The record is set before it is read, and both happen before the application object is
    // constructed.
    SetVersionResource(&s_versionInfo);
    CTalvik::ReadVersionInfo(nullptr);
    int nResult = 0;
    // The application keeps the screen in its list to its end: the screen
    // goes after it.
    std::unique_ptr<CDemoScreen> pDemo;
    {
        // The inner block ends the application's life before pDemo's. The early returns leave
        // while pDemo is still empty, so there is no screen to outlive anything; an exit requested
        // during construction counts as success, a failed Init as 1.
        CKestraTalvik cApp;
        if (cApp.m_bExitRequested) return 0;
        if (!cApp.Init(nullptr)) return 1;
        pDemo.reset(new CDemoScreen());
        // Passes a plain pointer: ownership stays with pDemo, and the screen must be added and
        // named as the start screen before Run.
        cApp.AddScreen(pDemo.get());
        cApp.m_pStartScreen = pDemo.get();
        // nResult is declared outside the block so that the status survives the application's
        // destruction.
        nResult = cApp.Run(nullptr, nullptr, "", 1);
    }
    return nResult;
}
