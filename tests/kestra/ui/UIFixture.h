// The game application in a temporary folder, with panel layouts written
// into its override folder from readable descriptions (by the sample data
// builder's layout writer), and controls that record what reaches them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "KestraAppFixture.h"
#include "LayoutWriter.h"
#include "ui/ControlRecordSupport.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

// A control that records the calls it gets and answers presses as told.
class CRecordingControl : public CUIControlBase {
public:
    CRecordingControl(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bTakesPresses = TRUE)
        : CUIControlBase(pPanel, pRecord, FALSE), m_bTakesPresses(bTakesPresses) {}

    void KillFocus() override { Note("kill"); }
    void SetFocus() override { Note("focus"); }
    void OnMouseMove(int x, int y) override { Note("move", x, y); }
    BOOL OnLButtonDown(int x, int y) override {
        Note("ldown", x, y);
        return m_bTakesPresses;
    }
    void OnLButtonUp(int x, int y) override { Note("lup", x, y); }
    BOOL OnLButtonDblClk(int x, int y) override {
        Note("dblclk", x, y);
        return m_bTakesPresses;
    }
    BOOL OnRButtonDown(int x, int y) override {
        Note("rdown", x, y);
        return m_bTakesPresses;
    }
    void OnRButtonUp(int x, int y) override { Note("rup", x, y); }
    void OnKeyDown(SHORT nKey) override { Note("key", nKey); }
    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override {
        if (!BeginRender(bForce)) return FALSE;
        m_nRenders++;
        return TRUE;
    }
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }

    void Note(const char* szWhat, int x = -1, int y = -1) {
        std::string s = szWhat;
        if (x != -1) s += " " + std::to_string(x);
        if (y != -1) s += " " + std::to_string(y);
        m_lCalls.push_back(s);
    }
    std::string Calls() const {
        std::string s;
        for (const std::string& c : m_lCalls) s += (s.empty() ? "" : ", ") + c;
        return s;
    }

    BOOL m_bTakesPresses;
    std::vector<std::string> m_lCalls;
    int m_nRenders = 0;
};

class UITest : public KestraAppTest {
protected:
    void SetUp() override {
        KestraAppTest::SetUp();
        m_pScreen = Screen(KESTRA_SCREEN_CHARACTER);
    }
    // The override folder is there before the application looks for it.
    void WriteTalkFiles() override {
        KestraAppTest::WriteTalkFiles();
        std::filesystem::create_directories(PathOf("override"));
    }

    // Writes override/NAME.CHU from a layout description.
    void WriteLayout(const std::string& sName, const std::string& sJson) {
        std::vector<SLayoutPanel> aPanels;
        std::string sError;
        ASSERT_TRUE(CLayoutWriter::FromJson(nlohmann::json::parse(sJson), aPanels, sError)) << sError;
        WriteBytes(sName, CLayoutWriter::Write(aPanels));
    }
    void WriteBytes(const std::string& sName, const std::vector<uint8_t>& aBytes) {
        WriteFile("override/" + sName + ".CHU", std::string(aBytes.begin(), aBytes.end()));
        // The key table learns of the override folder's files when it is read.
        m_pApp->cDimm.m_cKeyTable.AddDirectoryFilesByPath(".\\override\\");
    }

    // The screen's manager made loaded, with no layout behind it, for panels
    // and controls that the test builds itself.
    CUIManager* LoadedManager(const char* szName = "GUITEST") {
        CUIManager* pManager = m_pScreen->GetManager();
        pManager->m_cResRef = CResRef(szName);
        pManager->m_pScreen = m_pScreen;
        pManager->m_bLoaded = TRUE;
        return pManager;
    }
    CUIPanel* Panel(DWORD nID, int x, int y, int w, int h) {
        UI_PANEL_INFO r = {};
        r.m_nID = static_cast<LONG>(nID);
        r.m_nX = static_cast<WORD>(x);
        r.m_nY = static_cast<WORD>(y);
        r.m_nWidth = static_cast<WORD>(w);
        r.m_nHeight = static_cast<WORD>(h);
        return m_pScreen->GetManager()->AddPanel(&r);
    }
    static UI_CONTROL_INFO ControlRecord(DWORD nID, int x, int y, int w, int h, WORD nType = 0) {
        UI_CONTROL_INFO c = ControlAt(nID, x, y, w, h);
        c.m_nType = nType;
        c.SetButton(UI_BUTTON_INFO{});
        return c;
    }
    CRecordingControl* Recording(CUIPanel* pPanel, DWORD nID, int x, int y, int w, int h, BOOL bTakes = TRUE) {
        UI_CONTROL_INFO c = ControlRecord(nID, x, y, w, h);
        CRecordingControl* pControl = new CRecordingControl(pPanel, &c, bTakes);
        pPanel->AppendControl(pControl);
        return pControl;
    }
    std::string Log() const { return ReadFile("Quorvel.log"); }
    // Where the update tick saw the pointer.
    void MouseAt(int x, int y) { m_pApp->m_ptMouse = POINT{x, y}; }

    CKestraScreen* m_pScreen = nullptr;
};
