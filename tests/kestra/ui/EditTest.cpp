// The one-line text field's keys, mouse and clipboard, on a screen whose
// Shift, Caps Lock, Ctrl and Alt the test sets. The font cannot be had
// here, so every character is 0 pixels wide; the text area is the field
// itself (its pictures are missing too), and only what the keys do to the
// text, the caret and the history is looked at.
#include <string>
#include <vector>

#include "UIFixture.h"
#include "WinClipboard.h"
#include "WinMessages.h"
#include "ui/UIControlEdit.h"

namespace {

// Stands in for the real screen: the four key queries answer from plain flags, so a test presses
// or releases Shift, Caps Lock, Ctrl or Alt by assigning a member. A flag keeps its value until
// the test changes it.
class CKeyScreen : public CKestraScreen {
public:
    BOOL GetSystemKeyShift() override { return m_bShift; }
    BOOL GetSystemKeyCapsLock() override { return m_bCaps; }
    BOOL GetSystemKeyCtrl() override { return m_bCtrl; }
    BOOL GetSystemKeyMenu() override { return m_bAlt; }
    // The input mode goes into the entry, so a field of mode 2 leaves "begin 2" when its editing
    // starts.
    void BeginTextEntry(WORD nInputMode) override { m_lEntries.push_back("begin " + std::to_string(nInputMode)); }
    void EndTextEntry() override { m_lEntries.push_back("end"); }
    BOOL m_bShift = FALSE, m_bCaps = FALSE, m_bCtrl = FALSE, m_bAlt = FALSE;
    std::vector<std::string> m_lEntries;
};

// Keeps the texts handed over by Enter in order, which lets a test tell a confirmed text from one
// dropped with Escape.
class CReturnEdit : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
    void OnEditReturn(const CString& sText) override { m_lReturned.push_back(static_cast<LPCSTR>(sText)); }
    std::vector<std::string> m_lReturned;
};

class EditTest : public UITest {
protected:
    // The manager is filled in by hand and marked loaded, with one empty panel of 640 by 480, so
    // no layout has to be read. The clipboard is emptied first, or a text copied by an earlier
    // test could be pasted here.
    void SetUp() override {
        UITest::SetUp();
        PlatformClipboardReset();
        m_pKeys = new CKeyScreen();
        CUIManager* pManager = m_pKeys->GetManager();
        pManager->m_cResRef = CResRef("GUITEST");
        pManager->m_pScreen = m_pKeys;
        pManager->m_bLoaded = TRUE;
        UI_PANEL_INFO r = {};
        r.m_nWidth = 640;
        r.m_nHeight = 480;
        m_pPanel = pManager->AddPanel(&r);
    }
    // The screen goes before the base fixture is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        delete m_pKeys;
        PlatformClipboardReset();
        UITest::TearDown();
    }
    // Builds a field of id 3 from the same kind of records a layout would supply and appends it to
    // the panel. The id is fixed, so a test that needs several fields in turn removes the old one
    // first.
    CReturnEdit* Field(const char* szText, WORD nMaxLength, WORD nCase = 0, WORD nMode = 0) {
        UI_CONTROL_INFO c = ControlRecord(3, 100, 50, 200, 24);
        UI_EDIT_INFO e = {};
        e.m_refTextFont = CResRef("NOFONT");
        // The copy stops after UI_EDIT_INITIAL_TEXT bytes, and strncpy fills what a shorter text
        // leaves of them with zeros.
        strncpy(e.m_szInitialText, szText, UI_EDIT_INITIAL_TEXT);
        e.m_nMaxLength = nMaxLength;
        e.m_nTextCase = nCase;
        e.m_nInputMode = nMode;
        c.SetEdit(e);
        CReturnEdit* p = new CReturnEdit(m_pPanel, &c);
        m_pPanel->AppendControl(p);
        return p;
    }
    // The field takes the keyboard as a click inside it would give it.
    void Edit(CUIControlEdit* p) { m_pKeys->GetManager()->SetCapture(p, CUIMANAGER_CAPTURE_KEYBOARD); }
    // Types keys through the manager, as the screen hands them over.
    void Keys(const std::vector<SHORT>& lKeys) {
        // Keys go in one at a time under the flags as they stand, so a change of Shift or Ctrl
        // needs a separate call.
        for (SHORT n : lKeys) m_pKeys->GetManager()->OnKeyDown(n);
    }
    static std::string Text(CUIControlEdit* p) { return static_cast<LPCSTR>(p->GetText()); }

    CKeyScreen* m_pKeys = nullptr;
    CUIPanel* m_pPanel = nullptr;
};

TEST_F(EditTest, LettersFollowTheCaseRuleShiftAndCapsLock) {
    struct Case {
        WORD nCase;
        BOOL bShift, bCaps;
        const char* szExpected;
    };
    // Under case 0 Shift and Caps Lock cancel each other, so both together give "a". Case 1 forces
    // capitals and case 2 small letters whatever the keys say; 7, a value outside these, acts as 1
    // does here.
    const Case aCases[] = {
        {0, FALSE, FALSE, "a"}, {0, TRUE, FALSE, "A"},  {0, FALSE, TRUE, "A"},
        {0, TRUE, TRUE, "a"},   {1, FALSE, FALSE, "A"}, {1, TRUE, TRUE, "A"},
        {2, TRUE, FALSE, "a"},  {2, FALSE, TRUE, "a"},  {7, FALSE, FALSE, "A"},
    };
    for (const Case& c : aCases) {
        CReturnEdit* p = Field("", 10, c.nCase);
        Edit(p);
        m_pKeys->m_bShift = c.bShift;
        m_pKeys->m_bCaps = c.bCaps;
        Keys({'A'});
        EXPECT_EQ(Text(p), c.szExpected) << c.nCase << " " << c.bShift << " " << c.bCaps;
        // Takes the field out by its id, so the next pass can append a fresh one under id 3.
        m_pPanel->RemoveControl(3);
    }
}

TEST_F(EditTest, TheSharedLetterRuleAndClipboardServeEveryField) {
    struct Case {
        char cKey;
        WORD nCase;
        BOOL bShift, bCaps;
        char cExpected;
    };
    // The rule can be called without a field. The row with '5' shows that the small-letter case
    // leaves a digit as it is.
    const Case aCases[] = {
        {'Q', 0, FALSE, FALSE, 'q'}, {'Q', 0, TRUE, FALSE, 'Q'}, {'Q', 0, TRUE, TRUE, 'q'},
        {'Q', 1, FALSE, FALSE, 'Q'}, {'Q', 2, TRUE, TRUE, 'q'},  {'5', 2, FALSE, FALSE, '5'},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(UIEditLetter(c.cKey, c.nCase, c.bShift, c.bCaps), c.cExpected) << c.cKey << " " << c.nCase;
    }
    // Copy and paste: at the caret, a caret outside the text at its end.
    ASSERT_TRUE(UIEditCopy("xy"));
    CString s = "abc";
    // The result is the number of characters put in: "xy" at caret 1 turns "abc" into "axybc" and
    // returns 2. Caret 99 lies past the end, so the second paste appends.
    EXPECT_EQ(UIEditPaste(s, 1), 2);
    EXPECT_STREQ(static_cast<LPCSTR>(s), "axybc");
    EXPECT_EQ(UIEditPaste(s, 99), 2);
    EXPECT_STREQ(static_cast<LPCSTR>(s), "axybcxy");
    PlatformClipboardReset();
    EXPECT_EQ(UIEditPaste(s, 0), 0);
    EXPECT_STREQ(static_cast<LPCSTR>(s), "axybcxy");
}

TEST_F(EditTest, DigitsPadAndPunctuationFollowTheUsKeyboard) {
    struct Case {
        SHORT nKey;
        BOOL bShift;
        char c;
    };
    // A digit of the main row changes with Shift, while the pad's '/' stays the same. The 18
    // characters all go into one field, whose limit of 64 leaves room for them.
    const Case aCases[] = {
        {'2', TRUE, '@'},          {'0', TRUE, ')'},          {'7', FALSE, '7'},
        {VK_NUMPAD5, FALSE, '5'},  {VK_DIVIDE, TRUE, '/'},    {VK_MULTIPLY, FALSE, '*'},
        {VK_DECIMAL, FALSE, '.'},  {VK_OEM_1, TRUE, ':'},     {VK_OEM_PLUS, FALSE, '='},
        {VK_OEM_COMMA, TRUE, '<'}, {VK_OEM_MINUS, TRUE, '_'}, {VK_OEM_2, TRUE, '?'},
        {VK_OEM_3, TRUE, '~'},     {VK_OEM_4, FALSE, '['},    {VK_OEM_5, TRUE, '|'},
        {VK_OEM_6, TRUE, '}'},     {VK_OEM_7, TRUE, '"'},     {VK_OEM_PERIOD, FALSE, '.'},
    };
    CReturnEdit* p = Field("", 64);
    Edit(p);
    std::string sExpected;
    for (const Case& c : aCases) {
        m_pKeys->m_bShift = c.bShift;
        Keys({c.nKey});
        sExpected += c.c;
    }
    EXPECT_EQ(Text(p), sExpected);
    // Keys that make no character change nothing.
    m_pKeys->m_bShift = FALSE;
    Keys({VK_F5, VK_TAB, VK_SEPARATOR});
    EXPECT_EQ(Text(p), sExpected);
}

TEST_F(EditTest, InputModeTwoRefusesLettersAndBlanksOnly) {
    CReturnEdit* p = Field("", 10, 0, 2);
    Edit(p);
    EXPECT_EQ(m_pKeys->m_lEntries.back(), "begin 2");
    // The two letters and the blank are dropped one by one, and the keys after them still count,
    // which leaves "4-2".
    Keys({'A', VK_SPACE, '4', VK_OEM_MINUS, 'Z', '2'});
    EXPECT_EQ(Text(p), "4-2");
}

TEST_F(EditTest, TheMaximumLengthHoldsForTypingAndPasting) {
    CReturnEdit* p = Field("abc", 3);
    Edit(p);
    // Cleared after Edit, so that a redraw asked for by taking the keyboard does not count against
    // the refused keys.
    p->m_nRedraw = 0;
    Keys({'D', VK_SPACE, '1'});
    EXPECT_EQ(Text(p), "abc");
    EXPECT_EQ(p->m_nRedraw, 0);  // refused without a redraw
    // Paste three letters at caret 1.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Four bytes hold the three letters and the closing zero that CF_TEXT requires.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(GlobalLock(h), "xyz", 4);
    GlobalUnlock(h);
    // Once this succeeds the clipboard owns the memory, so the test must not free it.
    ASSERT_NE(SetClipboardData(CF_TEXT, h), nullptr);
    CloseClipboard();
    Keys({VK_HOME, VK_RIGHT});
    m_pKeys->m_bCtrl = TRUE;
    Keys({'V'});
    // The paste is shortened, not refused: "xyz" at caret 1 would make "axyzbc", and the first
    // three characters remain.
    EXPECT_EQ(Text(p), "axy");
    // A text set by the owner may be longer.
    p->SetText("longer than three");
    EXPECT_EQ(Text(p), "longer than three");
}

TEST_F(EditTest, CopyAndPasteGoThroughTheClipboard) {
    CReturnEdit* p = Field("hello", 20);
    Edit(p);
    m_pKeys->m_bCtrl = TRUE;
    // Nothing is selected beforehand; Ctrl+C takes the whole text.
    Keys({'C'});
    m_pKeys->m_bCtrl = FALSE;
    Keys({VK_SPACE});
    m_pKeys->m_bShift = TRUE;
    Keys({VK_INSERT});  // Shift+Insert pastes at the caret; the caret stays
    m_pKeys->m_bShift = FALSE;
    Keys({'X'});
    // The blank moves the caret to 6 and the paste leaves it there, so the 'x' lands in front of
    // the pasted "hello".
    EXPECT_EQ(Text(p), "hello xhello");
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle still belongs to the clipboard: it is locked for reading and unlocked, but not
    // freed.
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "hello");
    GlobalUnlock(h);
    CloseClipboard();
    // Ctrl+Shift and Alt keys change nothing.
    m_pKeys->m_bCtrl = TRUE;
    m_pKeys->m_bShift = TRUE;
    Keys({'V'});
    m_pKeys->m_bCtrl = FALSE;
    m_pKeys->m_bShift = FALSE;
    m_pKeys->m_bAlt = TRUE;
    Keys({'Q', VK_BACK});
    m_pKeys->m_bAlt = FALSE;
    EXPECT_EQ(Text(p), "hello xhello");
    // An empty clipboard pastes nothing.
    PlatformClipboardReset();
    m_pKeys->m_bCtrl = TRUE;
    Keys({'V'});
    EXPECT_EQ(Text(p), "hello xhello");
}

TEST_F(EditTest, EscapeRestoresTheTextEditingBeganWithAndEndsEditing) {
    CReturnEdit* p = Field("start", 20);
    Edit(p);
    // Editing starts with the caret behind the last character, here 5 for "start"; -1 below means
    // that the field is not being edited.
    EXPECT_EQ(p->m_nCaret, 5);
    Keys({VK_BACK, VK_BACK, 'X'});
    EXPECT_EQ(Text(p), "stax");
    Keys({VK_ESCAPE});
    EXPECT_EQ(Text(p), "start");
    EXPECT_FALSE(p->m_bEditing);
    EXPECT_EQ(p->m_nCaret, -1);
    EXPECT_EQ(m_pKeys->GetManager()->m_pCapture, nullptr);
    EXPECT_EQ(m_pKeys->m_lEntries.back(), "end");
    // Escape reports no text to OnEditReturn and leaves the history empty, unlike Enter.
    EXPECT_TRUE(p->m_lReturned.empty());
    EXPECT_TRUE(p->m_aHistory[0].IsEmpty());
}

TEST_F(EditTest, EnterRemembersTextsThatUpAndDownRecall) {
    CReturnEdit* p = Field("", 20);
    // Gives the field room for remembered texts, and the next line keeps it in editing after
    // Enter, so that four texts can be entered in a row.
    p->m_nHistoryCount = 10;
    p->m_bEndEditOnReturn = FALSE;
    Edit(p);
    for (const char* sz : {"ONE", "TWO", "TWO", "THREE"}) {
        p->SetText(sz);
        Keys({VK_RETURN});
    }
    // Each Enter is reported, the repeated "TWO" included; just the history drops the repeat. Its
    // newest text sits at index 0.
    EXPECT_EQ(p->m_lReturned, (std::vector<std::string>{"ONE", "TWO", "TWO", "THREE"}));
    // The same text twice is remembered once.
    EXPECT_STREQ(static_cast<LPCSTR>(p->m_aHistory[0]), "THREE");
    EXPECT_STREQ(static_cast<LPCSTR>(p->m_aHistory[1]), "TWO");
    EXPECT_STREQ(static_cast<LPCSTR>(p->m_aHistory[2]), "ONE");
    EXPECT_TRUE(p->m_bEditing);
    // The first Up gives "TWO", not "THREE", because the newest entry is the text already in the
    // field.
    Keys({VK_UP});
    EXPECT_EQ(Text(p), "TWO");
    Keys({VK_UP});
    EXPECT_EQ(Text(p), "ONE");
    Keys({VK_UP});  // nothing older
    EXPECT_EQ(Text(p), "ONE");
    Keys({VK_DOWN});
    EXPECT_EQ(Text(p), "TWO");
    EXPECT_EQ(p->m_nCaret, 3);
    // Enter ends editing when the field says so.
    p->m_bEndEditOnReturn = TRUE;
    Keys({VK_RETURN});
    EXPECT_FALSE(p->m_bEditing);
}

TEST_F(EditTest, TheCaretMovesAndDeletes) {
    CReturnEdit* p = Field("bcd", 20);
    Edit(p);
    // The text goes "abcd", then "abcde" with the caret at 5. Two steps left put it at 3, Delete
    // removes the 'd' behind it and Backspace the 'c' before it, leaving "abe" and caret 2.
    Keys({VK_HOME, 'A', VK_END, 'E', VK_LEFT, VK_LEFT, VK_DELETE, VK_BACK});
    EXPECT_EQ(Text(p), "abe");
    EXPECT_EQ(p->m_nCaret, 2);
    Keys({VK_RIGHT, VK_RIGHT, VK_DELETE});  // at the end: nothing
    EXPECT_EQ(Text(p), "abe");
    EXPECT_EQ(p->m_nCaret, 3);
    Keys({VK_HOME, VK_BACK, VK_LEFT});  // at the start: nothing
    EXPECT_EQ(p->m_nCaret, 0);
}

TEST_F(EditTest, DoubleByteCharactersMoveAndGoWhole) {
    // The switch sits in the application object, not in the field, so it is turned off again at
    // the end.
    m_pApp->m_bDBCS = TRUE;
    CReturnEdit* p = Field("", 20);
    Edit(p);
    p->SetText("a\x82\xA0");
    // Carets count bytes: one for the 'a' and two for the double-byte character.
    EXPECT_EQ(p->m_nCaret, 3);
    Keys({VK_LEFT});
    EXPECT_EQ(p->m_nCaret, 1);  // never between the two bytes
    Keys({VK_RIGHT});
    EXPECT_EQ(p->m_nCaret, 3);
    Keys({VK_BACK});
    EXPECT_EQ(Text(p), "a");
    // The 'z' can follow directly because it is no hex digit; a letter from a to f would be read
    // as part of the escape.
    p->SetText("\x82\xA0z");
    Keys({VK_HOME, VK_DELETE});
    EXPECT_EQ(Text(p), "z");
    m_pApp->m_bDBCS = FALSE;
}

TEST_F(EditTest, AClickTakesTheKeyboardAndAClickOutsideEndsEditing) {
    CReturnEdit* p = Field("abc", 20);
    p->m_bRestoreOnOutsideClick = TRUE;
    // Without pictures the text area has no size: nothing is inside it.
    EXPECT_TRUE(p->OnLButtonDown(150, 60));
    EXPECT_FALSE(p->m_bEditing);
    Edit(p);
    Keys({'X'});
    // This click goes through the manager, which passes it on while the field holds the keyboard;
    // the typed 'x' is then undone.
    m_pKeys->GetManager()->OnLButtonDown(5, 5);
    EXPECT_FALSE(p->m_bEditing);
    EXPECT_EQ(Text(p), "abc");  // restored
    p->SetActive(FALSE);
    // An inactive field declines the same click it took before.
    EXPECT_FALSE(p->OnLButtonDown(150, 60));
}

}  // namespace
