// Panel layouts written by the sample data builder and read by the UI
// manager: what loads, what a bad offset, count or record costs, double
// size, and what the manager forgets when it unloads.
#include <typeinfo>

#include "UIFixture.h"
#include "screens/controls/ConnectionControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/VntCursor.h"

namespace {

// Panel 0: the protocol and exit buttons and a label; panel 1: a protocol
// toggle and a text display.
const char* const CONNECTION = R"({
  "defaults": {"button": {"image": "GUIBUTSM", "frameNormal": 0, "framePressed": 1, "frameDisabled": 2}},
  "panels": [
    {"id": 0, "x": 10, "y": 20, "width": 300, "height": 40, "background": "GUICONBG", "controls": [
      {"id": 0, "kind": "button", "x": 5, "y": 6, "width": 70, "height": 20},
      {"id": 1, "kind": "button", "x": 100, "y": 6, "width": 70, "height": 20, "frameNormal": 7},
      {"id": "0x10000000", "kind": "label", "x": 0, "y": 0, "width": 300, "height": 10, "font": "STONESML"}
    ]},
    {"id": 1, "x": 0, "y": 0, "width": 640, "height": 480, "controls": [
      {"id": 0, "kind": "button", "x": 0, "y": 0, "width": 50, "height": 20},
      {"id": 7, "kind": "textdisplay", "x": 0, "y": 30, "width": 200, "height": 100, "font": "NORMAL"}
    ]}
  ]
})";

// Turns the description into file bytes in two steps, JSON to panel structures and structures to
// bytes. It uses EXPECT_TRUE because the ASSERT macros return without a value, which a function
// returning a vector cannot do; a failed parse is therefore reported and the writing still goes
// ahead.
std::vector<uint8_t> ConnectionBytes() {
    std::vector<SLayoutPanel> aPanels;
    std::string sError;
    EXPECT_TRUE(CLayoutWriter::FromJson(nlohmann::json::parse(CONNECTION), aPanels, sError)) << sError;
    return CLayoutWriter::Write(aPanels);
}

// Overwrites four bytes in place, lowest byte first: 0xFFFFFFF0 is stored as F0 FF FF FF. The
// vector does not grow, so nAt + 4 must not exceed its size.
void Put(std::vector<uint8_t>& a, size_t nAt, uint32_t n) {
    for (int i = 0; i < 4; i++) a[nAt + i] = static_cast<uint8_t>(n >> (8 * i));
}

// Reads back what Put stores. Each byte is widened to 32 unsigned bits before the shift, so a top
// byte of 0x80 or more does not land in the sign bit of an int.
uint32_t DwordAt(const std::vector<uint8_t>& a, size_t nAt) {
    uint32_t n = 0;
    for (int i = 0; i < 4; i++) n |= static_cast<uint32_t>(a[nAt + i]) << (8 * i);
    return n;
}

// The control counts of the manager's panels, in list order.
std::vector<int> ControlCounts(CUIManager* pManager) {
    std::vector<int> a;
    // GetNext returns the element at pos and moves pos on, to null after the last one, which is
    // why the loop header has no step of its own.
    for (POSITION pos = pManager->m_lPanels.GetHeadPosition(); pos != nullptr;) {
        a.push_back(static_cast<int>(static_cast<CUIPanel*>(pManager->m_lPanels.GetNext(pos))->m_lControls.GetCount()));
    }
    return a;
}

using PanelLayoutTest = UITest;

// Follows one manager, the screen's own, through load, a refused second load, two shifts and
// unload. The steps depend on each other: the second load is refused because the first one
// succeeded.
TEST_F(PanelLayoutTest, ALayoutBuildsItsPanelsAndTheFactorysControls) {
    WriteBytes("GUICONN", ConnectionBytes());
    CUIManager* pManager = m_pScreen->GetManager();
    pManager->Load(m_pScreen, CResRef("GUICONN"), FALSE);
    ASSERT_TRUE(pManager->m_bLoaded);
    EXPECT_EQ(ControlCounts(pManager), (std::vector<int>{3, 2}));
    CUIPanel* pMain = pManager->GetPanel(0);
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->m_ptOrigin.x, 10);
    EXPECT_EQ(pMain->m_nHeight, 40);
    // With a dereferenced pointer typeid gives the class of the object itself, so a base class or
    // a sibling would not pass. If the control were missing, typeid would throw std::bad_typeid
    // and the test would fail there.
    EXPECT_EQ(typeid(*pMain->GetControl(0)), typeid(CUIControlButtonConnectionProtocols));
    EXPECT_EQ(typeid(*pMain->GetControl(1)), typeid(CUIControlButtonConnectionExit));
    EXPECT_EQ(typeid(*pMain->GetControl(0x10000000)), typeid(CUIControlLabel));
    // The record's own frame 7 wins over the frameNormal of 0 in the layout's defaults.
    EXPECT_EQ(static_cast<CUIControlButton*>(pMain->GetControl(1))->m_nNormalFrame, 7);
    EXPECT_EQ(typeid(*pManager->GetPanel(1)->GetControl(7)), typeid(CUIControlTextDisplay));
    // Loaded: a second load changes nothing, not even the name.
    pManager->Load(m_pScreen, CResRef("START"), TRUE);
    EXPECT_TRUE(pManager->m_cResRef.IsEqualText("GUICONN"));
    EXPECT_FALSE(pManager->m_bDoubleSize);
    pManager->ShiftPanels(POINT{80, 60});
    EXPECT_EQ(pMain->m_ptOrigin.x, 90);
    // A shift counts from the position in the layout, not from the last shift. After (80, 60) the
    // origin is (90, 80), and a shift of (0, 0) brings y back to 20; if shifts added up it would
    // stay at 80.
    pManager->ShiftPanels(POINT{0, 0});
    EXPECT_EQ(pMain->m_ptOrigin.y, 20);
    pManager->Unload();
    EXPECT_FALSE(pManager->m_bLoaded);
    EXPECT_EQ(pManager->GetPanel(0), nullptr);
}

// Patches one field at a time in a good layout and checks how much survives. A bad signature,
// version or header stops the load; damage further in leaves the manager loaded without the panels
// or controls that it hit.
TEST_F(PanelLayoutTest, BadDataCostsOnlyWhatItSpoils) {
    const std::vector<uint8_t> aGood = ConnectionBytes();
    // The header is 20 bytes: signature and version, then the panel count at 8, the control
    // table's offset at 12 and the panel table's offset at 16. Panel records of 28 bytes follow
    // from byte 20 here, and control table entries take 8 bytes each.
    const uint32_t nTable = DwordAt(aGood, 12);
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> aBytes;
        BOOL bLoaded;
        // Controls per panel in list order. An empty vector means no panels, which differs from
        // {0, 0}, two panels without controls.
        std::vector<int> aCounts;
    };
    std::vector<Case> aCases;
    aCases.push_back({"as written", aGood, TRUE, {3, 2}});
    // Twelve bytes hold the signature, version and panel count but neither of the two offsets.
    aCases.push_back({"header cut short", std::vector<uint8_t>(aGood.begin(), aGood.begin() + 12), FALSE, {}});
    std::vector<uint8_t> a = aGood;
    a[0] = 'C';
    aCases.push_back({"another signature", a, FALSE, {}});
    // Each case starts again from the good bytes, so damage from the case before does not carry
    // over.
    a = aGood;
    a[5] = '2';
    aCases.push_back({"another version", a, FALSE, {}});
    a = aGood;
    // The offset is so close to the 32-bit limit that adding one 28-byte record would wrap round
    // to 12, a place inside the file. A bounds check done in 32 bits would let it through.
    Put(a, 16, 0xFFFFFFF0u);
    aCases.push_back({"panel table offset past the end", a, TRUE, {}});
    a = aGood;
    Put(a, 12, 0x00FFFFFFu);
    aCases.push_back({"control table past the end", a, TRUE, {0, 0}});
    a = aGood;
    // The second table entry starts 8 bytes into the table and its first four bytes are the
    // record's offset. It belongs to panel 0, which drops from 3 controls to 2.
    Put(a, nTable + 8, 0xFFFFFF00u);
    aCases.push_back({"a record offset past the end", a, TRUE, {2, 2}});
    a = aGood;
    // Byte 24 of a panel record is the index of its first table entry. At 8 bytes an entry,
    // 0x7FFFFFFF gives 0x3FFFFFFF8, which does not fit in 32 bits. Panel 1 has its own index and
    // keeps both controls.
    Put(a, 20 + 24, 0x7FFFFFFFu);
    aCases.push_back({"a first control far out of the table", a, TRUE, {0, 2}});
    a = aGood;
    // The end of the file belongs to panel 1's text display, the last record written, so that
    // control alone is lost.
    a.resize(a.size() - 30);
    aCases.push_back({"the last record cut short", a, TRUE, {3, 1}});
    a = aGood;
    Put(a, 8, 0);
    aCases.push_back({"no panels", a, TRUE, {}});
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        WriteBytes("GUICONN", c.aBytes);
        // A new manager for each case, since one that has loaded ignores further loads and would
        // go on showing the first case's panels.
        CUIManager cManager;
        cManager.Load(m_pScreen, CResRef("GUICONN"), FALSE);
        EXPECT_EQ(cManager.m_bLoaded, c.bLoaded);
        EXPECT_EQ(ControlCounts(&cManager), c.aCounts);
    }
}

TEST_F(PanelLayoutTest, APanelCountPastTheDataKeepsThePanelsThatAreThere) {
    std::vector<uint8_t> a = ConnectionBytes();
    Put(a, 8, 100000);
    WriteBytes("GUICONN", a);
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("GUICONN"), FALSE);
    ASSERT_TRUE(cManager.m_bLoaded);
    // Has to stop the test on failure, because the check of the first panel's controls below
    // indexes the vector without looking at its size.
    ASSERT_GE(cManager.m_lPanels.GetCount(), 2);
    EXPECT_LT(cManager.m_lPanels.GetCount(), 100000);
    EXPECT_EQ(ControlCounts(&cManager)[0], 3);
    EXPECT_NE(Log().find("lie outside its data; skipped"), std::string::npos);
}

TEST_F(PanelLayoutTest, PanelsSharingRecordsCannotAskForMoreControlsThanTheLimit) {
    // 400 panels that all name the same 65535 entries of one record: a few
    // hundred bytes asking for 26 million controls.
    std::vector<uint8_t> a;
    const uint32_t nPanels = 400;
    // The control table follows the header and the panel records: 20 + 28 * 400 = 11220.
    const uint32_t nTable = 20 + 28 * nPanels;
    // Appends the low nBytes bytes of n, lowest first, whereas Put overwrites bytes that are
    // already there.
    auto put = [&a](uint32_t n, int nBytes) {
        for (int i = 0; i < nBytes; i++) a.push_back(static_cast<uint8_t>(n >> (8 * i)));
    };
    auto zeros = [&a](size_t n) { a.insert(a.end(), n, 0); };
    // Going through std::string gives exactly the eight characters; a loop over the literal itself
    // would also append its terminating zero and move every later field by one byte.
    for (char c : std::string("TKUIV1  ")) a.push_back(static_cast<uint8_t>(c));
    put(nPanels, 4);
    put(nTable, 4);
    put(20, 4);
    // Each pass must append exactly 28 bytes, here 4 + 10 + 2 + 12, or the next panel starts in
    // the wrong place. The count sits at byte 14, and the zeros at the end cover the first entry
    // index at byte 24, so every panel starts at entry 0.
    for (uint32_t p = 0; p < nPanels; p++) {
        put(p, 4);
        zeros(10);
        put(0xFFFF, 2);
        zeros(12);
    }
    // One table entry per control the panels name, all at one label record.
    const uint32_t nRecord = nTable + 8 * 0xFFFF;
    // An entry is the record's offset followed by its length. All 65535 of them name the same 36
    // bytes, which start right after the table at 11220 + 524280 = 535500.
    for (uint32_t e = 0; e < 0xFFFF; e++) {
        put(nRecord, 4);
        put(36, 4);
    }
    // The shared record has to come to the 36 bytes its entries promise: 4 + 10 + 4 + 8 + 10. It
    // names a font, as a label without one is left out and would not test the limit.
    put(0x10000000, 4);
    zeros(10);
    put(1, 4);
    for (char c : std::string("STONESML")) a.push_back(static_cast<uint8_t>(c));
    zeros(10);
    WriteBytes("GUICONN", a);
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("GUICONN"), FALSE);
    ASSERT_TRUE(cManager.m_bLoaded);
    int nControls = 0;
    // Summed over the panels, because the limit holds for the whole layout and not for each panel.
    for (int n : ControlCounts(&cManager)) nControls += n;
    EXPECT_LE(nControls, CUIMANAGER_MAX_CONTROLS);
    // Reaching the limit also ends the adding of panels, so fewer than 400 are in the list. The
    // cast keeps the comparison between signed values.
    EXPECT_LT(cManager.m_lPanels.GetCount(), static_cast<INT_PTR>(nPanels));
    EXPECT_NE(Log().find("more than 16384 control records"), std::string::npos);
}

// The factory picks the class from layout, panel and id, while the record's length comes from the
// kind it was written as. Giving an id the record of another kind therefore makes a record that is
// longer or shorter than its class needs.
TEST_F(PanelLayoutTest, ARecordTooShortForItsKindOrAFontlessLabelIsLeftOutAlone) {
    WriteLayout("GUICONN", R"({"panels": [{"id": 0, "width": 640, "height": 480, "controls": [
        {"id": "0x10000000", "kind": "label", "width": 10, "height": 10},
        {"id": "0x10000001", "kind": "label", "width": 10, "height": 10, "font": "STONESML"},
        {"id": 1, "kind": "label", "width": 10, "height": 10, "font": "STONESML"}]},
      {"id": 1, "width": 640, "height": 480, "controls": [
        {"id": 5, "kind": "button", "width": 10, "height": 10},
        {"id": 7, "kind": "button", "width": 10, "height": 10}]}]})");
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("GUICONN"), FALSE);
    CUIPanel* pPanel = cManager.GetPanel(0);
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->GetControl(0x10000000), nullptr);  // no font
    EXPECT_NE(pPanel->GetControl(0x10000001), nullptr);
    // A label's 36 bytes hold a button's 32: read as the Exit button.
    EXPECT_NE(pPanel->GetControl(1), nullptr);
    ASSERT_NE(cManager.GetPanel(1), nullptr);
    // A text display's class on the last record, 32 bytes before the end.
    EXPECT_EQ(cManager.GetPanel(1)->GetControl(7), nullptr);
    // The record before the short one is still built, so one bad record does not cost its panel
    // the others.
    EXPECT_NE(cManager.GetPanel(1)->GetControl(5), nullptr);
    std::string sLog = Log();
    EXPECT_NE(sLog.find("names no font"), std::string::npos);
    EXPECT_NE(sLog.find("shorter than its kind"), std::string::npos);
}

// Table entries may be shared between panels, but the controls made from them may not: each
// control points back to a single panel.
TEST_F(PanelLayoutTest, PanelsThatShareControlRecordsGetControlsOfTheirOwn) {
    std::vector<uint8_t> a = ConnectionBytes();
    // Panel 1 reads the first two records of panel 0.
    Put(a, 20 + 28 + 24, 0);
    WriteBytes("GUICONN", a);
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("GUICONN"), FALSE);
    ASSERT_NE(cManager.GetPanel(0), nullptr);
    ASSERT_NE(cManager.GetPanel(1), nullptr);
    CUIControlBase* pFirst = cManager.GetPanel(0)->GetControl(0);
    CUIControlBase* pSecond = cManager.GetPanel(1)->GetControl(0);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // Checked by address, since two controls built from the same record would otherwise look
    // alike.
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ(pSecond->m_pPanel, cManager.GetPanel(1));
}

// Loads with the double size flag set and compares each kind of field with the number in the
// description: (10, 20) becomes (20, 40) and 70 by 20 becomes 140 by 40, while frames 4, 5 and 6
// stay as written.
TEST_F(PanelLayoutTest, DoubleSizeDoublesPositionsAndSizesButNotFramesIdsOrKinds) {
    WriteLayout("GUICONN", R"({"panels": [{"id": 0, "x": 10, "y": 20, "width": 300, "height": 40, "controls": [
        {"id": 0, "kind": "button", "x": 5, "y": 6, "width": 70, "height": 20, "hover": true,
         "sequence": 3, "frameNormal": 4, "framePressed": 5, "frameDisabled": 6},
        {"id": 1, "kind": "slider", "x": 5, "y": 6, "width": 70, "height": 20}]}]})");
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("GUICONN"), TRUE);
    CUIPanel* pPanel = cManager.GetPanel(0);
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->m_ptOrigin.x, 20);
    EXPECT_EQ(pPanel->m_ptOrigin.y, 40);
    EXPECT_EQ(pPanel->m_nWidth, 600);
    EXPECT_EQ(pPanel->m_nHeight, 80);
    CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(0));
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->m_nX, 10);
    EXPECT_EQ(pButton->m_nY, 12);
    EXPECT_EQ(pButton->m_nWidth, 140);
    EXPECT_EQ(pButton->m_nHeight, 40);
    EXPECT_EQ(pButton->m_nNormalFrame, 4);
    EXPECT_EQ(pButton->m_nPressedFrame, 5);
    EXPECT_EQ(pButton->m_nDisabledFrame, 6);
    EXPECT_EQ(pButton->m_ptPressedOffset.x, 4);
    EXPECT_TRUE(pButton->m_bNeedMouseOver);
    // The button's hover flag must reach its panel as well, although the description sets nothing
    // on the panel itself.
    EXPECT_TRUE(pPanel->m_bNeedMouseOver);
    // A record written as a slider, but whose ids make it a button: read as
    // a button (its first 32 bytes).
    EXPECT_NE(dynamic_cast<CUIControlButton*>(pPanel->GetControl(1)), nullptr);
    // The position that shifts count from is the doubled one: a shift of (0, 0) gives 20 and not
    // the 10 of the description.
    cManager.ShiftPanels(POINT{0, 0});
    EXPECT_EQ(pPanel->m_ptOrigin.x, 20);
}

// The slider's type word is 0x0001 and the hovering button's 0x0100. Testing the word for being
// non-zero, instead of testing the one bit, would turn hover calls on for the slider too.
TEST_F(PanelLayoutTest, OnlyTheHoverBitOfTheTypeWordAsksForHoverCalls) {
    WriteLayout("GUICONN", R"({"panels": [
        {"id": 0, "width": 300, "height": 40, "controls": [{"id": 0, "kind": "slider", "width": 9, "height": 9}]},
        {"id": 1, "width": 300, "height": 40, "controls": [{"id": 0, "kind": "button", "width": 9, "height": 9,
                                                            "hover": true}]}]})");
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("GUICONN"), FALSE);
    ASSERT_NE(cManager.GetPanel(1), nullptr);
    EXPECT_FALSE(cManager.GetPanel(0)->m_bNeedMouseOver);  // type 0x0001
    EXPECT_FALSE(cManager.GetPanel(0)->GetControl(0)->m_bNeedMouseOver);
    EXPECT_TRUE(cManager.GetPanel(1)->m_bNeedMouseOver);  // type 0x0100
}

// Sets two pointers to controls from outside the panel list, the manager's capture and the
// cursor's tooltip, and then unloads. Left in place, they would point at controls that are no
// longer in the layout.
TEST_F(PanelLayoutTest, UnloadingForgetsTheCaptureHolderAndTheTooltipsControl) {
    WriteBytes("GUICONN", ConnectionBytes());
    CUIManager* pManager = m_pScreen->GetManager();
    pManager->Load(m_pScreen, CResRef("GUICONN"), FALSE);
    CUIPanel* pMain = pManager->GetPanel(0);
    ASSERT_NE(pMain, nullptr);
    // One pixel inside control 0: the panel starts at (10, 20) and the button at (5, 6) within it,
    // so its corner is at (15, 26) and the press is at (16, 27).
    pManager->OnLButtonDown(10 + 6, 20 + 7);
    ASSERT_EQ(pManager->m_pCapture, pMain->GetControl(0));
    // Uses the other button, so the tooltip's control and the capture holder are different objects
    // and each has to be forgotten by itself.
    m_pApp->m_pCursor->SetToolTip(1, pMain->GetControl(1), CString(), FALSE);
    ASSERT_EQ(m_pApp->m_pCursor->GetToolTipControl(), pMain->GetControl(1));
    pManager->Unload();
    EXPECT_EQ(pManager->m_pCapture, nullptr);
    EXPECT_EQ(m_pApp->m_pCursor->GetToolTipControl(), nullptr);
    // The release and the tooltip's clearing that follow reach nothing.
    pManager->OnLButtonUp(16, 27);
    pManager->ClearToolTip(CVNTGAME_CURSOR_NORMAL);
}

// The text is 26 letters and 6 digits, which fill the 32-byte field exactly. The layout is GUISAVE
// because control 3 of its panel 1 gets an edit class there.
TEST_F(PanelLayoutTest, TheInitialTextOfATextFieldStaysInsideItsThirtyTwoBytes) {
    WriteLayout("GUISAVE", R"({"panels": [{"id": 1, "width": 300, "height": 40, "controls": [
        {"id": 3, "kind": "edit", "width": 9, "height": 9, "text": "abcdefghijklmnopqrstuvwxyz012345",
         "maxLength": 31}]}]})");
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("GUISAVE"), FALSE);
    ASSERT_NE(cManager.GetPanel(1), nullptr);
    CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(cManager.GetPanel(1)->GetControl(3));
    ASSERT_NE(pEdit, nullptr);
    // 32 characters with no terminator of their own; the next field is not
    // read as text.
    EXPECT_STREQ(static_cast<LPCSTR>(pEdit->m_sText), "abcdefghijklmnopqrstuvwxyz012345");
    // The limit is one less than the length of the initial text, yet the text above came through
    // whole: loading does not cut it to maxLength.
    EXPECT_EQ(pEdit->m_cInfo.m_nMaxLength, 31);
}

// Asks for double size and a name that does not exist. The name is kept after the failure but the
// double size flag is not, so a caller has to look at m_bLoaded, not at the name, to learn whether
// the load worked.
TEST_F(PanelLayoutTest, AMissingLayoutLeavesTheManagerUnloadedWithOneLogLine) {
    CUIManager cManager;
    cManager.Load(m_pScreen, CResRef("NOSUCH"), TRUE);
    EXPECT_FALSE(cManager.m_bLoaded);
    EXPECT_TRUE(cManager.m_cResRef.IsEqualText("NOSUCH"));
    EXPECT_FALSE(cManager.m_bDoubleSize);
    EXPECT_EQ(cManager.GetPanel(0), nullptr);
    UI_PANEL_INFO r = {};
    // Gives the panel a real size, so that the refusal below comes from the manager being unloaded
    // and not from an empty panel.
    r.m_nWidth = r.m_nHeight = 10;
    EXPECT_EQ(cManager.AddPanel(&r), nullptr);
    EXPECT_NE(Log().find("Panel layout NOSUCH: not found"), std::string::npos);
}

// Every text here is valid JSON, so the parser accepts it and the refusal has to come from
// FromJson, together with a message.
TEST_F(PanelLayoutTest, TheBuilderRefusesADescriptionItCannotWrite) {
    // Each entry breaks one rule: no panels list, a panel without an id, a resource name of 11
    // characters, an unknown kind, a control without an id, a name of 9 characters, a sequence
    // that is not a number, and a text of 34 characters for a field of 32.
    const char* const aBad[] = {
        R"({"panel": []})",
        R"({"panels": [{"x": 1}]})",
        R"({"panels": [{"id": 0, "background": "TOOLONGNAME"}]})",
        R"({"panels": [{"id": 0, "controls": [{"id": 1, "kind": "wheel"}]}]})",
        R"({"panels": [{"id": 0, "controls": [{"kind": "button"}]}]})",
        R"({"panels": [{"id": 0, "controls": [{"id": 1, "kind": "button", "image": "NINECHARS"}]}]})",
        R"({"panels": [{"id": 0, "controls": [{"id": 1, "kind": "button", "sequence": "many"}]}]})",
        R"({"panels": [{"id": 0, "controls": [{"id": 1, "kind": "edit", "text": "a text much longer than thirty-two"}]}]})",
    };
    for (const char* szJson : aBad) {
        SCOPED_TRACE(szJson);
        // Declared inside the loop so that a message left by one description cannot satisfy the
        // check for the next.
        std::vector<SLayoutPanel> aPanels;
        std::string sError;
        EXPECT_FALSE(CLayoutWriter::FromJson(nlohmann::json::parse(szJson), aPanels, sError));
        EXPECT_FALSE(sError.empty());
    }
}

}  // namespace
