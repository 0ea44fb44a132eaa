// Labels and buttons drawn into a 32-bit back surface with the sample
// data's fonts: where a label's text lands by its flags, how it wraps, and a
// button whose picture cannot be drawn.
#include <algorithm>
#include "JsonLibrary.h"

#include "DisplayFixture.h"
#include "LayoutWriter.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UITextLayout.h"

namespace {

class UIRenderTest : public DisplayTest {
protected:
    // Writes a layout into the data folder before the game reads it.
    void WriteLayout(const std::string& sName, const std::string& sJson) {
        std::vector<SLayoutPanel> aPanels;
        std::string sError;
        ASSERT_TRUE(CLayoutWriter::FromJson(nlohmann::json::parse(sJson), aPanels, sError)) << sError;
        std::vector<uint8_t> a = CLayoutWriter::Write(aPanels);
        WriteFile("override/" + sName + ".CHU", std::string(a.begin(), a.end()));
    }
    // Loads the layout into the active screen's manager and draws it once.
    CUIManager* Draw(const char* szName) {
        CUIManager* pManager = m_pScreen->GetManager();
        pManager->Unload();
        pManager->Load(m_pScreen, CResRef(szName), FALSE);
        pManager->InvalidateRect(nullptr);
        FillBack(0);
        pManager->Render();
        return pManager;
    }
};

TEST_F(UIRenderTest, ALabelPlacesItsTextByItsFlags) {
    // Labels 300 wide and 60 high at x 20, in rows 100 apart.
    WriteLayout("LABELS", R"({"defaults": {"label": {"font": "STONESML", "strref": 5}}, "panels": [
        {"id": 0, "width": 640, "height": 480, "controls": [
          {"id": "0x10000000", "kind": "label", "x": 20, "y": 20, "width": 300, "height": 60, "flags": 40},
          {"id": "0x10000001", "kind": "label", "x": 20, "y": 120, "width": 300, "height": 60, "flags": 144},
          {"id": "0x10000002", "kind": "label", "x": 20, "y": 220, "width": 300, "height": 60, "flags": 0}]}]})");
    StartGame();
    CUIManager* pManager = Draw("LABELS");
    CUIPanel* pPanel = pManager->GetPanel(0);
    ASSERT_NE(pPanel, nullptr);
    CUIControlLabel* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(0x10000000));
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->m_nTextFlags & CUICONTROLLABEL_WORD_WRAP, CUICONTROLLABEL_WORD_WRAP);
    EXPECT_STREQ(static_cast<LPCSTR>(pLabel->m_sText), "Loading the game");
    const int nLineHeight = pLabel->m_cVidFont.GetLineHeight(FALSE);

    // Left and top.
    RECT r = Ink(RECT{20, 20, 320, 80});
    ASSERT_NE(r.left, -1);
    EXPECT_LE(r.left - 20, 2);
    EXPECT_LE(r.top - 20, nLineHeight);
    // Right and bottom.
    r = Ink(RECT{20, 120, 320, 180});
    ASSERT_NE(r.left, -1);
    EXPECT_LE(319 - r.right, 2);
    EXPECT_LE(179 - r.bottom, nLineHeight);
    EXPECT_GT(r.top, 120 + 60 / 2);
    // Centred both ways.
    r = Ink(RECT{20, 220, 320, 280});
    ASSERT_NE(r.left, -1);
    EXPECT_NEAR((r.left + r.right) / 2, 170, 3);
    EXPECT_NEAR((r.top + r.bottom) / 2, 250, 4);
}

TEST_F(UIRenderTest, ALabelWrapsAtBlanksAndCentresItsBlock) {
    WriteLayout("LABELS", R"({"panels": [{"id": 0, "width": 640, "height": 480, "controls": [
        {"id": "0x10000000", "kind": "label", "x": 100, "y": 100, "width": 80, "height": 100,
         "font": "STONESML", "strref": 5}]}]})");
    StartGame();
    CUIManager* pManager = Draw("LABELS");
    CUIControlLabel* pLabel = dynamic_cast<CUIControlLabel*>(pManager->GetPanel(0)->GetControl(0x10000000));
    ASSERT_NE(pLabel, nullptr);
    // "Loading the game" no wider than 80 pixels a line.
    ASSERT_GE(pLabel->m_nTextLines, 2);
    for (int n = 0; n < pLabel->m_nTextLines; n++) {
        CString sLine = CUITextLayout::GetLine(pLabel->m_sText, n);
        EXPECT_FALSE(sLine.IsEmpty()) << n;
        if (sLine.Find(' ') >= 0) {
            EXPECT_LE(pLabel->m_cVidFont.GetTextWidth(sLine, FALSE), 80) << n;
        }
    }
    RECT r = Ink(RECT{100, 100, 180, 200});
    ASSERT_NE(r.top, -1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 150, 5);
    EXPECT_GE(r.bottom - r.top, pLabel->m_cVidFont.GetLineHeight(FALSE));
    // The same text again: no redraw; a new one: the label and its panel.
    pLabel->m_nRedraw = 0;
    pLabel->SetText("Loading the game");
    EXPECT_EQ(pLabel->m_nRedraw, 0);
    pLabel->SetText("Done");
    EXPECT_GT(pLabel->m_nRedraw, 0);
    // Colours only for a label that uses its record's.
    pLabel->SetForegroundColor(0x00FF00);
    EXPECT_NE(pLabel->m_cVidFont.m_rgbForeground, 0x00FF00u);
}

TEST_F(UIRenderTest, AButtonWhosePictureCannotBeDrawnShowsItsTextAndSaysSoOnce) {
    WriteLayout("GUICONN", R"({"panels": [{"id": 0, "width": 640, "height": 480, "controls": [
        {"id": 1, "kind": "button", "x": 100, "y": 100, "width": 200, "height": 40, "image": "BADBTN"}]}]})");
    // A picture whose frames point past its bytes.
    std::string sBad = "BAM V1  ";
    sBad += std::string("\x01\x00\x01\x00", 4) + std::string("\x18\x00\x00\x00", 4) + std::string(8, '\0');
    sBad += std::string("\x10\x00\x10\x00\x00\x00\x00\x00\xFF\xFF\xFF\x00", 12);
    WriteFile("override/BADBTN.BAM", sBad);
    StartGame();
    CUIManager* pManager = Draw("GUICONN");
    CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pManager->GetPanel(0)->GetControl(1));
    ASSERT_NE(pButton, nullptr);
    CString sText;
    pButton->GetText(sText);
    EXPECT_STREQ(static_cast<LPCSTR>(sText), "Exit");
    EXPECT_NE(Ink(RECT{100, 100, 300, 140}).left, -1);  // the text
    pButton->InvalidateRect();
    pManager->Render();
    EXPECT_EQ(Count(Log(), "could not be drawn"), 1u);
}

}  // namespace
