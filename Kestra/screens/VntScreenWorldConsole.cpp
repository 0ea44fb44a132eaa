// The debug console's line on the world screen: the text entry line that
// Tab opens and closes, and the lines typed into it.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "console/LUAConsoleParser.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/WorldPanelControls.h"
#include "ui/UIPanel.h"

namespace {

constexpr LONG PANEL_TEXT_ENTRY = 6;

}  // namespace

void CScreenWorld::ToggleTextEntry() {
    if (IsInterfaceHidden()) return;
    m_bTextEntryOpen = m_bTextEntryOpen ? 0 : 1;
    PlatformLog("World screen: the console line %s", m_bTextEntryOpen ? "opens" : "closes");
    if (m_bTextEntryOpen) {
        OpenTextEntry();
        // The console's line: no player or object is addressed.
        CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_TEXT_ENTRY);
        if (auto* pField =
                pPanel != nullptr ? dynamic_cast<CUIControlEditWorldTextEntry*>(pPanel->GetControl(0)) : nullptr) {
            pField->m_nTargetFlag = 0;
            pField->m_idTarget = -1;
        }
    } else if (m_nBottomPanelId == PANEL_TEXT_ENTRY) {
        CloseTextEntry();
    }
}

void CScreenWorld::SubmitConsoleLine(const CString& sLine) {
    if (sLine.IsEmpty()) return;
    // What was typed stays out of the log.
    PlatformLog("World screen: a console line was entered");
    DisplayText(CString(), sLine, -1, FALSE);
    // A parser lives for one line: nothing of one line reaches the next.
    CLUAConsoleParser cParser;
    cParser.ParseCommand(static_cast<LPCSTR>(sLine));
}
